// Height-map reading: red values to heights, walls, and images that are not
// 8-bit RGB (grey, paletted), are too large, cannot be read at all or are
// no regular files; PNG chunks the picture does not need, image data longer
// than the picture can need or flushed after every row, pictures that end
// before they are whole, palettes shorter than their pixels and BMPs cut
// short.
#include "fifo_guard.h"
#include "image_files.h"
#include "png_chunks.h"
#include "process_memory.h"
#include "texture_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Grid
{
    float** rows = nullptr;
    int width = 0, height = 0;
    ~Grid() { freeHeightGrid(rows, height); }
};

bool load(const std::string& file, Grid& grid, ImageFault* fault = nullptr)
{
    TextureLoader loader;
    int scale = 8;
    return loader.loadHeightMap(file.c_str(), &grid.rows, &grid.width, &grid.height, &scale, fault);
}

float heightOfRed(int red)
{
    return 8.0f * (static_cast<float>(red / 255.0) - 0.5f);
}

TEST(HeightMap, RedValuesBecomeHeightsAndWalls)
{
    const struct
    {
        int red;
        float low, high;
    } cases[] = {
        {0, -4.0f, -4.0f},           {127, 8.0f * (127.0f / 255.0f - 0.5f), 8.0f * (127.0f / 255.0f - 0.5f)},
        {140, 0.392157f, 0.392157f}, {141, 10.0f, 11.0f},
        {255, 10.0f, 11.0f},
    };
    std::vector<int> reds;
    for (const auto& c : cases)
        reds.push_back(c.red);
    std::string file = writeRedImage("reds", static_cast<int>(reds.size()), 1, reds);
    Grid grid;
    ASSERT_TRUE(load(file, grid));
    ASSERT_EQ(grid.width, 5);
    ASSERT_EQ(grid.height, 1);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(cases[i].red);
        EXPECT_GE(grid.rows[0][i], cases[i].low - 1e-5f);
        EXPECT_LE(grid.rows[0][i], cases[i].high + 1e-5f);
        if (cases[i].red > 140)
        {
            EXPECT_EQ(grid.rows[0][i], static_cast<float>(static_cast<int>(grid.rows[0][i])));
        }
    }
    std::remove(file.c_str());
}

TEST(HeightMap, RowsAreTakenInTheOrderTheImageGivesThem)
{
    std::string file = writeRedImage("rows", 2, 3, {0, 0, 255, 255, 0, 0});
    Grid grid;
    ASSERT_TRUE(load(file, grid));
    EXPECT_EQ(grid.rows[0][0], -4.0f);
    EXPECT_GE(grid.rows[1][1], 10.0f);
    EXPECT_EQ(grid.rows[2][0], -4.0f);
    std::remove(file.c_str());
}

TEST(HeightMap, GreyAndPalettedImagesAreReadAsRgb)
{
    // A grey image has one byte per pixel; read with an RGB stride it would
    // run past its data and mix neighbours.
    std::vector<int> greys(16 * 16, 0);
    greys[1] = 255;
    std::string grey = writeGreyImage("grey", 16, 16, greys);
    Grid g;
    ASSERT_TRUE(load(grey, g));
    EXPECT_EQ(g.width, 16);
    EXPECT_EQ(g.rows[0][0], -4.0f);
    EXPECT_GE(g.rows[0][1], 10.0f);
    EXPECT_EQ(g.rows[0][2], -4.0f);
    EXPECT_EQ(g.rows[15][15], -4.0f);

    std::string paletted = writePalettedImage("paletted", 5, 3, 0, 200, 200);
    Grid p;
    ASSERT_TRUE(load(paletted, p));
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.height, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(p.rows[r][c], -4.0f) << r << ", " << c;
    std::remove(grey.c_str());
    std::remove(paletted.c_str());
}

TEST(HeightMap, UnreadableFilesAnswerFalseAndLeaveTheOutputs)
{
    std::string garbage = testImagePath("garbage.png");
    FILE* f = std::fopen(garbage.c_str(), "wb");
    std::fputs("not an image", f);
    std::fclose(f);
    for (const std::string& file : {std::string("/nonexistent/level.png"), garbage})
    {
        Grid grid;
        grid.width = -7;
        EXPECT_FALSE(load(file, grid)) << file;
        EXPECT_EQ(grid.rows, nullptr);
        EXPECT_EQ(grid.width, -7);
        grid.width = 0;
    }
    std::remove(garbage.c_str());
}

TEST(HeightMap, SidesAboveTheLimitAreRefusedBeforeAnyGridIsMade)
{
    const struct
    {
        int width, height;
        bool taken;
    } cases[] = {
        {kMaxHeightMapSide, 2, true},
        {2, kMaxHeightMapSide, true},
        {kMaxHeightMapSide + 1, 2, false},
        {2, kMaxHeightMapSide + 1, false},
    };
    for (const auto& c : cases)
    {
        // A PNG's size is checked in its header, any other format's once decoded.
        const std::string files[] = {
            writeGreyImage("limit", c.width, c.height, std::vector<int>(c.width * c.height, 0)),
            writeGreyPng("limit", c.width, c.height, 0)};
        for (const std::string& file : files)
        {
            SCOPED_TRACE(testing::Message() << file << " " << c.width << " by " << c.height);
            Grid grid;
            grid.width = -7;
            EXPECT_EQ(load(file, grid), c.taken);
            EXPECT_EQ(grid.rows != nullptr, c.taken);
            EXPECT_EQ(grid.width, c.taken ? c.width : -7);
            std::remove(file.c_str());
        }
    }
}

TEST(HeightMap, AnOversizedPngIsRefusedWithoutDecodingIt)
{
    // 4097 by 4097 grey pixels: 16 MB decoded, a few kilobytes on disk. The
    // refusal must come from the file's header, so the peak memory of the
    // process (reset just before) stays far below the image's size.
    const std::string file = writeGreyPng("oversized", 2 * kMaxHeightMapSide - 1, 2 * kMaxHeightMapSide - 1, 0);
    if (!resetPeakMemory())
    {
        std::remove(file.c_str());
        GTEST_SKIP() << "the peak memory of the process cannot be reset here";
    }
    const long before = statusKilobytes("VmRSS:");
    ASSERT_GT(before, 0);
    Grid grid;
    EXPECT_FALSE(load(file, grid));
    EXPECT_LT(statusKilobytes("VmHWM:") - before, 4096);
    std::remove(file.c_str());
}

// A compressed text chunk (or a colour profile of the same layout: a name,
// the method and the stream) that inflates to nearly the 8 MB the PNG
// library allows one chunk, from 8 KB on disk.
std::vector<uint8_t> compressedChunk(const std::string& type)
{
    static const std::vector<uint8_t> text = zlibStream(std::vector<uint8_t>(7900000, 'a'), 9);
    std::vector<uint8_t> data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    // iTXt: compressed, by deflate, with no language or translated keyword.
    const std::vector<uint8_t> method = type == "iTXt" ? std::vector<uint8_t>{1, 0, 0, 0} : std::vector<uint8_t>{0};
    data.insert(data.end(), method.begin(), method.end());
    data.insert(data.end(), text.begin(), text.end());
    return data;
}

TEST(PngHeightMap, CompressedTextAndProfilesNeverReachTheDecoder)
{
    std::vector<uint8_t> raw;
    for (int row = 0; row < 16; ++row)
    {
        raw.push_back(0);
        raw.insert(raw.end(), 16, static_cast<uint8_t>(row));
    }
    const std::vector<PngChunk> picture = {{"IHDR", pngHeader(16, 16, 8, 0)}, {"IDAT", zlibStream(raw)}, {"IEND", {}}};
    const bool peakReset = resetPeakMemory();
    for (const char* type : {"zTXt", "iTXt", "iCCP"})
    {
        SCOPED_TRACE(type);
        // Eight chunks before the pixels and one after, each inflating to
        // 7.9 MB.
        std::vector<PngChunk> chunks(9, {type, compressedChunk(type)});
        chunks.insert(chunks.begin(), picture[0]);
        chunks.insert(chunks.end() - 1, picture[1]);
        chunks.push_back(picture[2]);
        const std::string file = testImagePath("text.png");
        writeBytes(file, pngFile(chunks));
        // The decoder is handed the picture's chunks alone, which holds
        // wherever the peak memory below cannot be told.
        std::vector<unsigned char> handed;
        ImageFile stream = openImageFile(file.c_str(), nullptr);
        EXPECT_EQ(stream ? readPngPicture(stream.get(), &handed) : ImageFault::CannotOpen, ImageFault::None);
        EXPECT_EQ(handed, pngFile(picture));
        resetPeakMemory();
        const long before = statusKilobytes("VmRSS:");
        Grid grid;
        ImageFault fault = ImageFault::NotAnImage;
        EXPECT_TRUE(load(file, grid, &fault));
        EXPECT_EQ(fault, ImageFault::None);
        const long peak = statusKilobytes("VmHWM:");
        if (grid.rows)
        {
            EXPECT_EQ(grid.rows[15][0], heightOfRed(15));
        }
        if (peakReset)
        {
            EXPECT_LT(peak - before, 16 * 1024);
        }
        std::remove(file.c_str());
    }
    if (!peakReset)
        GTEST_SKIP() << "the peak memory of the process cannot be reset here";
}

// The pixels in each filtered row of an image, in the order they are
// stored: of each of Adam7's seven passes when interlaced, a pass without
// columns having no rows.
std::vector<int> rowWidths(int width, int height, bool interlaced)
{
    struct Pass
    {
        int column, row, columnStep, rowStep;
    };
    const std::vector<Pass> passes = interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    std::vector<int> widths;
    for (const Pass& pass : passes)
    {
        int columns = 0;
        for (int x = pass.column; x < width; x += pass.columnStep)
            ++columns;
        if (columns > 0)
            for (int y = pass.row; y < height; y += pass.rowStep)
                widths.push_back(columns);
    }
    return widths;
}

// The filtered bytes of an image, all zero: a filter byte before each row.
std::vector<uint8_t> zeroRows(int width, int height, int bitsPerPixel, bool interlaced)
{
    size_t size = 0;
    for (int columns : rowWidths(width, height, interlaced))
        size += 1 + (static_cast<size_t>(columns * bitsPerPixel) + 7) / 8;
    return std::vector<uint8_t>(size, 0);
}

TEST(PngHeightMap, ImageDataIsBoundedByWhatTheStatedPictureNeeds)
{
    // Every kind of pixel, interlaced or not, in stored blocks as the game's
    // own data writes them and in the encoder's best compression.
    const struct
    {
        int colourType, bitDepth, channels, width, height;
        bool interlaced;
    } honest[] = {
        {0, 1, 1, 13, 7, true}, {0, 16, 1, 5, 9, false},  {2, 8, 3, 17, 3, true},     {3, 4, 1, 9, 9, true},
        {4, 8, 2, 1, 1, true},  {6, 16, 4, 33, 2, false}, {2, 8, 3, 300, 300, false},
    };
    for (const auto& h : honest)
    {
        for (int level : {0, 9})
        {
            SCOPED_TRACE(testing::Message() << "colour type " << h.colourType << ", depth " << h.bitDepth << ", "
                                            << h.width << " by " << h.height << ", level " << level);
            const std::vector<uint8_t> rows = zeroRows(h.width, h.height, h.channels * h.bitDepth, h.interlaced);
            std::vector<PngChunk> chunks = {
                {"IHDR", pngHeader(static_cast<uint32_t>(h.width), static_cast<uint32_t>(h.height), h.bitDepth,
                                   h.colourType, h.interlaced ? 1 : 0)}};
            if (h.colourType == 3)
                chunks.push_back({"PLTE", {0, 0, 0}});
            chunks.push_back({"IDAT", zlibStream(rows, level)});
            chunks.push_back({"IEND", {}});
            const std::string file = testImagePath("honest.png");
            writeBytes(file, pngFile(chunks));
            Grid grid;
            ImageFault fault = ImageFault::NotAnImage;
            EXPECT_TRUE(load(file, grid, &fault));
            EXPECT_EQ(fault, ImageFault::None);
            EXPECT_EQ(grid.width, h.width);
            std::remove(file.c_str());
        }
    }
    // A 16 by 16 picture needs 272 filtered bytes; a stream running 64 KB
    // past them is refused before the decoder inflates any of it.
    const std::string overlong = writeOverlongPng("overlong", 65536);
    Grid grid;
    grid.width = -7;
    ImageFault fault = ImageFault::None;
    EXPECT_FALSE(load(overlong, grid, &fault));
    EXPECT_EQ(fault, ImageFault::TooMuchImageData);
    EXPECT_EQ(grid.width, -7);
    grid.width = 0;
    std::remove(overlong.c_str());
}

TEST(PngHeightMap, ChunkLengthsAreBoundedByTheFile)
{
    const std::vector<uint8_t> header = pngHeader(2, 2, 8, 0);
    const std::vector<uint8_t> data = zlibStream(std::vector<uint8_t>(6, 0));
    const std::vector<uint8_t> whole = pngFile({{"IHDR", header}, {"IDAT", data}, {"IEND", {}}});
    // A skipped chunk stating more than the file holds, or more than any
    // chunk may.
    auto withText = [&](uint32_t statedLength) {
        std::vector<uint8_t> file = pngFile({{"IHDR", header}, {"tEXt", {'a', 0, 'b'}}, {"IDAT", data}});
        const size_t textLength = 8 + 25;
        for (int i = 0; i < 4; ++i)
            file[textLength + static_cast<size_t>(i)] = static_cast<uint8_t>(statedLength >> (24 - 8 * i));
        return file;
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
        ImageFault fault;
    } cases[] = {
        {"whole", whole, ImageFault::None},
        {"without its end", pngFile({{"IHDR", header}, {"IDAT", data}}), ImageFault::CutShort},
        {"cut inside its end", std::vector<uint8_t>(whole.begin(), whole.end() - 1), ImageFault::CutShort},
        {"cut inside a chunk's length", std::vector<uint8_t>(whole.begin(), whole.end() - 10), ImageFault::CutShort},
        {"text past the end", withText(1000), ImageFault::CutShort},
        {"text past any chunk", withText(0x80000000u), ImageFault::NotAnImage},
        {"no header first", pngFile({{"tEXt", {'a', 0}}, {"IHDR", header}, {"IDAT", data}}), ImageFault::NotAnImage},
        {"an unknown critical chunk", pngFile({{"IHDR", header}, {"ZZZZ", {}}, {"IDAT", data}}),
         ImageFault::NotAnImage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = testImagePath("chunks.png");
        writeBytes(file, c.file);
        Grid grid;
        ImageFault fault = ImageFault::TooLarge;
        EXPECT_EQ(load(file, grid, &fault), c.fault == ImageFault::None);
        EXPECT_EQ(fault, c.fault);
        std::remove(file.c_str());
    }
}

TEST(PngHeightMap, PicturesThatAreNotWholeNeverReachTheDecoder)
{
    // Grey with a transparent value before its image data, which comes in two
    // chunks with a text chunk before them.
    std::vector<uint8_t> raw;
    for (int row = 0; row < 3; ++row)
    {
        raw.push_back(0);
        for (int x = 0; x < 4; ++x)
            raw.push_back(static_cast<uint8_t>(40 * row + 10 * x));
    }
    const std::vector<uint8_t> data = zlibStream(raw);
    const auto half = data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2);
    const std::vector<PngChunk> chunks = {{"IHDR", pngHeader(4, 3, 8, 0)}, {"tRNS", {0, 0}},
                                          {"tEXt", {'a', 0, 'b'}},         {"IDAT", {data.begin(), half}},
                                          {"IDAT", {half, data.end()}},    {"IEND", {}}};
    struct Case
    {
        std::string name;
        std::vector<uint8_t> file;
        ImageFault fault;
    };
    // Cut at every chunk boundary before the IEND, from the signature alone
    // on.
    std::vector<Case> cases;
    for (size_t kept = 0; kept + 1 < chunks.size(); ++kept)
        cases.push_back({"cut after " + std::to_string(kept) + " chunks",
                         pngFile({chunks.begin(), chunks.begin() + static_cast<std::ptrdiff_t>(kept)}),
                         ImageFault::CutShort});
    // 47 bytes: a header of 257 by 257 grey pixels and a transparent grey.
    cases.push_back({"a header and a transparent grey alone",
                     pngFile({{"IHDR", pngHeader(257, 257, 8, 0)}, {"tRNS", {0, 0}}}), ImageFault::CutShort});
    ASSERT_EQ(cases.back().file.size(), 47u);
    cases.push_back({"no image data", pngFile({chunks[0], chunks[1], chunks[5]}), ImageFault::NotAnImage});
    cases.push_back({"whole", pngFile(chunks), ImageFault::None});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = testImagePath("cut.png");
        writeBytes(file, c.file);
        // The walk is asked first: the decoder, handed a picture that is not
        // whole, may never return.
        std::vector<unsigned char> handed;
        ImageFile stream = openImageFile(file.c_str(), nullptr);
        ASSERT_TRUE(stream);
        const ImageFault walked = readPngPicture(stream.get(), &handed);
        EXPECT_EQ(walked, c.fault);
        if (walked == c.fault)
        {
            Grid grid;
            grid.width = -7;
            ImageFault fault = ImageFault::TooLarge;
            EXPECT_EQ(load(file, grid, &fault), c.fault == ImageFault::None);
            EXPECT_EQ(fault, c.fault);
            EXPECT_EQ(grid.width, c.fault == ImageFault::None ? 4 : -7);
            for (int row = 0; grid.rows && row < 3; ++row)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(grid.rows[row][x], heightOfRed(40 * row + 10 * x)) << row << ", " << x;
        }
        std::remove(file.c_str());
    }
}

TEST(PngHeightMap, ImageDataFlushedAfterEveryRowIsTaken)
{
    // An encoder asked to flush after every row ends a block there and
    // writes an empty stored one: a stored row of one grey pixel then takes
    // 2 + 5 + 5 = 12 bytes, six times what it holds. Interlaced images are
    // flushed after every row of every pass.
    const struct
    {
        int width, height;
        bool interlaced;
        int level, flush;
    } cases[] = {
        {1, 300, false, 9, Z_SYNC_FLUSH},  {1, 2000, false, 0, Z_SYNC_FLUSH}, {2, 2000, false, 0, Z_FULL_FLUSH},
        {3, 2000, false, 0, Z_SYNC_FLUSH}, {4, 2000, false, 0, Z_FULL_FLUSH}, {5, 2000, false, 0, Z_SYNC_FLUSH},
        {6, 2000, false, 0, Z_FULL_FLUSH}, {7, 2000, false, 0, Z_SYNC_FLUSH}, {8, 2000, false, 0, Z_FULL_FLUSH},
        {8, 2000, false, 9, Z_FULL_FLUSH}, {1, 300, true, 9, Z_SYNC_FLUSH},   {1, 2000, true, 0, Z_SYNC_FLUSH},
        {8, 2000, true, 0, Z_FULL_FLUSH},
    };
    // Grey (row, column) of a stored row; the same for every pixel of an
    // interlaced image, whose rows are its passes'.
    auto grey = [](bool interlaced, int row, int x) { return interlaced ? 100 : (3 * row + x) % 141; };
    auto flushedPng = [&](int width, int height, bool interlaced, int level, int flush, size_t extra) {
        std::vector<std::vector<uint8_t>> rows;
        for (int columns : rowWidths(width, height, interlaced))
        {
            std::vector<uint8_t> row = {0};
            for (int x = 0; x < columns; ++x)
                row.push_back(static_cast<uint8_t>(grey(interlaced, static_cast<int>(rows.size()), x)));
            rows.push_back(row);
        }
        if (extra)
            rows.push_back(std::vector<uint8_t>(extra, 0));
        const std::string path = testImagePath("flushed.png");
        writeBytes(path, pngFile({{"IHDR", pngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, 0,
                                                     interlaced ? 1 : 0)},
                                  {"IDAT", flushedZlibStream(rows, level, flush)},
                                  {"IEND", {}}}));
        return path;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.height << (c.interlaced ? " interlaced" : "")
                                        << ", level " << c.level << ", flush " << c.flush);
        const std::string file = flushedPng(c.width, c.height, c.interlaced, c.level, c.flush, 0);
        Grid grid;
        ImageFault fault = ImageFault::TooLarge;
        EXPECT_TRUE(load(file, grid, &fault));
        EXPECT_EQ(fault, ImageFault::None);
        EXPECT_EQ(grid.width, c.width);
        EXPECT_EQ(grid.height, c.height);
        int wrong = 0;
        for (int row = 0; grid.rows && row < grid.height; ++row)
            for (int x = 0; x < grid.width; ++x)
                wrong += grid.rows[row][x] != heightOfRed(grey(c.interlaced, row, x));
        EXPECT_EQ(wrong, 0);
        std::remove(file.c_str());
    }
    // The allowance is per row: flushed rows followed by 64 KB more are
    // still refused before the decoder inflates any of them.
    const std::string overrun = flushedPng(1, 2000, false, 0, Z_SYNC_FLUSH, 65536);
    Grid grid;
    ImageFault fault = ImageFault::None;
    EXPECT_FALSE(load(overrun, grid, &fault));
    EXPECT_EQ(fault, ImageFault::TooMuchImageData);
    std::remove(overrun.c_str());
}

TEST(HeightMap, UncompressedBmpsCutShortAreRefusedBeforeDecoding)
{
    // Cut files of depths the image library reads without noticing the end
    // (1, 4, 16 and 32 bits), and of those it notices; whole ones load, as do
    // ones without the padding of their last row, which holds no pixel.
    const struct
    {
        const char* name;
        int width, height;
        uint32_t bits, compression;
        // Bytes kept; 0 for the whole file.
        size_t kept;
        ImageFault fault;
    } cases[] = {
        {"4-bit", 128, 128, 4, 0, 0, ImageFault::None},
        {"4-bit cut to its first quarter", 128, 128, 4, 0, 2077, ImageFault::CutShort},
        {"4-bit top down", 128, -128, 4, 0, 0, ImageFault::None},
        {"4-bit top down cut", 128, -128, 4, 0, 2077, ImageFault::CutShort},
        {"1-bit", 128, 128, 1, 0, 0, ImageFault::None},
        {"1-bit cut to its first quarter", 128, 128, 1, 0, 527, ImageFault::CutShort},
        {"1-bit short of its last byte", 128, 128, 1, 0, 2109, ImageFault::CutShort},
        // 13 bytes of pixels in rows of 16.
        {"1-bit without its last padding", 100, 128, 1, 0, 2107, ImageFault::None},
        {"1-bit short of its last pixel byte", 100, 128, 1, 0, 2106, ImageFault::CutShort},
        {"24-bit without its last padding", 127, 128, 24, 0, 49203, ImageFault::None},
        {"16-bit cut", 128, 128, 16, 0, 8000, ImageFault::CutShort},
        {"32-bit bit fields cut", 128, 128, 32, 3, 16000, ImageFault::CutShort},
        {"24-bit cut", 128, 128, 24, 0, 12000, ImageFault::CutShort},
        {"pixels only in the header", 128, 128, 4, 0, 118, ImageFault::CutShort},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = uncompressedBmp(c.width, c.height, c.bits, c.compression);
        if (c.kept)
            bytes.resize(c.kept);
        const std::string file = testImagePath("cut.bmp");
        writeBytes(file, bytes);
        Grid grid;
        grid.width = -7;
        ImageFault fault = ImageFault::TooLarge;
        EXPECT_EQ(load(file, grid, &fault), c.fault == ImageFault::None);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(grid.width, c.fault == ImageFault::None ? c.width : -7);
        // Column x holds palette index x modulo the colours, whose red is
        // 8 times the index; only paletted files load here.
        const int colours = c.bits <= 8 ? 1 << c.bits : 1;
        int wrong = 0;
        for (int row = 0; grid.rows && row < grid.height; ++row)
            for (int x = 0; x < grid.width; ++x)
                wrong += grid.rows[row][x] != heightOfRed(8 * (x % colours));
        EXPECT_EQ(wrong, 0);
        std::remove(file.c_str());
    }
}

TEST(HeightMap, ImagesIndexingPastTheirPalettesAreRefusedBeforeConversion)
{
    std::vector<uint8_t> indices;
    for (int row = 0; row < 16; ++row)
    {
        indices.push_back(0);
        for (int x = 0; x < 16; ++x)
            indices.push_back(static_cast<uint8_t>(x));
    }
    auto palettedPng = [&](const std::string& name, int colours) {
        std::vector<uint8_t> palette;
        for (int i = 0; i < colours; ++i)
            palette.insert(palette.end(), {static_cast<uint8_t>(i), 0, 0});
        const std::string path = testImagePath(name + ".png");
        writeBytes(
            path,
            pngFile(
                {{"IHDR", pngHeader(16, 16, 8, 3)}, {"PLTE", palette}, {"IDAT", zlibStream(indices)}, {"IEND", {}}}));
        return path;
    };
    // red: the last pixel's red, for an image taken.
    const struct
    {
        std::string file;
        ImageFault fault;
        int red;
    } cases[] = {
        // A 1,334-byte sky face: 256 colours held, one stated and used.
        {writeIndexedBmp("one_of_256", 16, 16, 1, 256, 5), ImageFault::PaletteOverrun, 0},
        {writeIndexedBmp("one_held", 16, 16, 1, 1, 5), ImageFault::PaletteOverrun, 0},
        {writeIndexedBmp("two", 16, 16, 2, 2, 1), ImageFault::None, 1},
        {writeIndexedBmp("all_256", 16, 16, 0, 256, 100), ImageFault::None, 100},
        // Headers stating more colours than the file holds: 2^30 + 1 (four
        // bytes each wrap to one colour in 32 bits), and 0 for all 256.
        {writeIndexedBmp("wrapped", 16, 16, 0x40000001, 256, 0), ImageFault::NotAnImage, 0},
        {writeIndexedBmp("all_stated", 16, 16, 0, 1, 0), ImageFault::NotAnImage, 0},
        {palettedPng("one_entry", 1), ImageFault::PaletteOverrun, 0},
        {palettedPng("sixteen_entries", 16), ImageFault::None, 15},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        Grid grid;
        ImageFault fault = ImageFault::TooLarge;
        EXPECT_EQ(load(c.file, grid, &fault), c.fault == ImageFault::None);
        EXPECT_EQ(fault, c.fault);
        if (grid.rows)
        {
            EXPECT_EQ(grid.rows[15][15], heightOfRed(c.red));
        }
        std::remove(c.file.c_str());
    }
}

TEST(HeightMap, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string fifo = testImagePath("level.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Grid grid;
    ImageFault fault = ImageFault::None;
    bool loaded = true;
    const bool waited = waitedOnFifo(fifo, [&] {
        TextureLoader loader;
        int scale = 8;
        loaded = loader.loadHeightMap(fifo.c_str(), &grid.rows, &grid.width, &grid.height, &scale, &fault);
    });
    std::remove(fifo.c_str());
    EXPECT_FALSE(waited) << "the height map's open waited for a writer";
    EXPECT_FALSE(loaded);
    EXPECT_EQ(fault, ImageFault::NotRegularFile);
}

} // namespace
