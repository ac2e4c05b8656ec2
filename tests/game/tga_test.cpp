// The TGA library: byte-exact round trips of every image type, malformed and
// truncated files, run-length packets, pixel addressing and the conversions.
#include "foundation/tempfolder.h"
#include "process_memory.h"
#include "tga.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// An image whose buffers are the library's to free.
struct OwnedImage
{
    OwnedImage() = default;
    // Copying is deleted so two owners can never hand the same buffers to freeTargaBuffers.
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;
    // Every buffer put into image is released here, which is why the tests fill the pointers with
    // copyToHeap rather than with vector storage.
    ~OwnedImage() { freeTargaBuffers(image); }
    // Value-initialised, so every pointer starts null and every header field zero until a test or
    // a read fills it in.
    TargaImage image{};
};

// Returns a malloc'd copy of the bytes, for passing into an image whose buffers the library frees
// later.
uint8_t* copyToHeap(const Bytes& bytes)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

// Field values for an 18-byte TGA header. The defaults describe a 1 x 1, 24-bit, uncompressed
// true-colour image (type 2), so a case changes only what it tests.
struct Header
{
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t colorMapOrigin = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapDepth = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t pixelDepth = 24;
    uint8_t descriptor = 0;

    // Lays the fields out little-endian: 3 single bytes, 2 words, 1 byte, 4 words, 2 bytes, 18 in
    // all. For example, width 300 becomes 0x2C, 0x01.
    Bytes bytes() const
    {
        Bytes out = {idLength, colorMapType, imageType};
        for (uint16_t word : {colorMapOrigin, colorMapLength})
            out.insert(out.end(), {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)});
        out.push_back(colorMapDepth);
        // The two leading zero words are the image's x and y origin, which this struct always
        // writes as zero.
        for (uint16_t word : {uint16_t{0}, uint16_t{0}, width, height})
            out.insert(out.end(), {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)});
        out.insert(out.end(), {pixelDepth, descriptor});
        return out;
    }
};

// Takes the left operand by value, so chains like header.bytes() + payload + kFooter build a new
// vector and leave the operands alone.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The 26-byte TGA 2.0 footer: zero extension and developer offsets, then the signature and its
// terminating zero. Written files are checked to end with exactly these bytes.
const Bytes kFooter = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                       'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

class Tga : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return mFolder.Path() + "/" + name; }

    // The ofstream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before its path is returned.
    std::string writeBytes(const std::string& name, const Bytes& bytes) const
    {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // Reads the whole file as bytes. A file that cannot be opened gives an empty vector, which the
    // refused-write test counts as zero bytes left.
    static Bytes readBytes(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Each test gets its own temporary folder, and every path() lands inside it.
    TempFolder mFolder{"korvalen-tga-"};
};

// Pixels with long runs (past the 128-pixel packet limit), short runs and
// noise, so that every packet kind and length boundary occurs in a row.
Bytes patternPixels(size_t count, size_t bytesPerPixel, int values)
{
    Bytes pixels;
    for (size_t i = 0; i < count; ++i)
    {
        // The pattern repeats every 300 pixels, so with the 300-pixel rows used below every row
        // starts with the same runs.
        const size_t column = i % 300;
        // Columns 0 to 139 form a 140-pixel run, 140 to 142 a 3-pixel run, 143 and 144 a 2-pixel
        // run, and the rest are noise. For example, i = 150 gives seed 1050 + 30 = 1080.
        const size_t seed = column < 140 ? 1 : column < 143 ? 2 : column < 145 ? 3 : i * 7 + i / 5;
        // Adding 3 per byte keeps the bytes of one pixel apart, and the modulo caps every byte
        // below values, so colour indexes stay inside the map.
        for (size_t b = 0; b < bytesPerPixel; ++b)
            pixels.push_back(static_cast<uint8_t>((seed + b * 3) % static_cast<size_t>(values)));
    }
    return pixels;
}

TEST_F(Tga, EveryImageTypeRoundTripsByteExact)
{
    // Types 1, 2 and 3 are uncompressed colour-mapped, true-colour and grey. Types 9, 10 and 11
    // are their run-length forms. A non-zero colorMapDepth marks a mapped case.
    const struct
    {
        uint8_t type;
        uint8_t depth;
        uint8_t colorMapDepth;
        uint16_t colorMapOrigin;
    } cases[] = {
        {1, 8, 24, 3}, {2, 16, 0, 0},  {2, 24, 0, 0},  {2, 32, 0, 0},  {3, 8, 0, 0},
        {9, 8, 16, 0}, {10, 16, 0, 0}, {10, 24, 0, 0}, {10, 32, 0, 0}, {11, 8, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + " depth " + std::to_string(c.depth));
        const bool mapped = c.colorMapDepth != 0;
        const uint16_t width = 300;
        const uint16_t height = 3;
        const uint16_t mapLength = 5;
        OwnedImage written;
        TargaImage& image = written.image;
        // A 4-byte ID field with known text checks that idLength and idData survive the round
        // trip.
        image.idLength = 4;
        image.colorMapType = mapped ? 1 : 0;
        image.imageType = c.type;
        image.colorMapOrigin = c.colorMapOrigin;
        image.colorMapLength = mapped ? mapLength : 0;
        image.colorMapDepth = c.colorMapDepth;
        image.width = width;
        image.height = height;
        image.pixelDepth = c.depth;
        // Bit 5 set with the value 8 in the low four bits. The test only requires the whole byte
        // to come back unchanged at every depth.
        image.descriptor = 0x28;
        image.idData = copyToHeap({'k', 'o', 'r', 'v'});
        if (mapped)
        {
            const size_t entryBytes = c.colorMapDepth / 8;
            Bytes map(c.colorMapOrigin * entryBytes, 0);
            map = map + patternPixels(mapLength, entryBytes, 256);
            image.colorMap = copyToHeap(map);
        }
        // Colour indexes stay inside the map (origin + length entries).
        const int values = mapped ? c.colorMapOrigin + mapLength : 256;
        // The pixels cover 300 x 3 = 900 pixels of depth / 8 bytes each. For example, 24 bits
        // gives 2700 bytes.
        const Bytes pixels = patternPixels(size_t{width} * height, c.depth / 8u, values);
        image.pixels = copyToHeap(pixels);

        const std::string first = path("first.tga");
        ASSERT_EQ(kTargaOk, writeTargaFile(first.c_str(), image));
        const Bytes firstBytes = readBytes(first);
        // The file must hold more than the 18-byte header and the footer, or the footer slice
        // below would run before the start.
        ASSERT_GT(firstBytes.size(), 18 + kFooter.size());
        EXPECT_EQ(kFooter, Bytes(firstBytes.end() - static_cast<long>(kFooter.size()), firstBytes.end()));
        // For the run-length types the whole file, header and footer included, must be smaller
        // than the raw pixel data. The 140-pixel runs make that possible.
        if (targaIsRunLength(image))
        {
            EXPECT_LT(firstBytes.size(), pixels.size());
        }

        OwnedImage read;
        ASSERT_EQ(kTargaOk, readTargaFile(read.image, first.c_str()));
        const TargaImage& back = read.image;
        EXPECT_EQ(c.type, back.imageType);
        EXPECT_EQ(image.colorMapType, back.colorMapType);
        EXPECT_EQ(image.colorMapOrigin, back.colorMapOrigin);
        EXPECT_EQ(image.colorMapLength, back.colorMapLength);
        EXPECT_EQ(width, back.width);
        EXPECT_EQ(height, back.height);
        EXPECT_EQ(c.depth, back.pixelDepth);
        EXPECT_EQ(0x28, back.descriptor);
        ASSERT_NE(nullptr, back.idData);
        EXPECT_EQ(0, std::memcmp("korv", back.idData, 4));
        EXPECT_EQ(pixels, Bytes(back.pixels, back.pixels + pixels.size()));
        if (mapped)
        {
            const size_t mapBytes = (c.colorMapOrigin + mapLength) * (c.colorMapDepth / 8u);
            // Compares origin + length entries, so the zero lead-in below the origin must
            // round-trip too.
            EXPECT_EQ(Bytes(image.colorMap, image.colorMap + mapBytes), Bytes(back.colorMap, back.colorMap + mapBytes));
        }

        const std::string second = path("second.tga");
        // Writing back what was read must give the same bytes. That shows the reader keeps every
        // field and buffer the writer uses.
        ASSERT_EQ(kTargaOk, writeTargaFile(second.c_str(), back));
        EXPECT_EQ(firstBytes, readBytes(second));
    }
}

TEST_F(Tga, MalformedFilesFailWithTheirCodeAndFreeEverything)
{
    // Builds the default header with one change applied, so each case differs from a valid file by
    // a single field.
    auto with = [](void (*change)(Header&)) {
        Header header;
        change(header);
        return header.bytes();
    };
    // Exactly one 24-bit pixel, the whole pixel data of the default 1 x 1 image.
    const Bytes onePixel = {1, 2, 3};
    const Bytes fullHeader = Header{}.bytes();
    const struct
    {
        const char* what;
        Bytes file;
        int code;
    } cases[] = {
        {"empty file", {}, kTargaErrEndOfFile},
        {"header cut short", Bytes(fullHeader.begin(), fullHeader.begin() + 10), kTargaErrEndOfFile},
        {"colour-map type 2", with([](Header& h) { h.colorMapType = 2; }) + onePixel, kTargaErrColorMapType},
        {"image type 0", with([](Header& h) { h.imageType = 0; }) + onePixel, kTargaErrNoImageData},
        {"image type 4", with([](Header& h) { h.imageType = 4; }) + onePixel, kTargaErrImageType},
        {"mapped without map", with([](Header& h) { h.imageType = 1; }) + onePixel, kTargaErrMissingColorMap},
        {"true colour with map", with([](Header& h) { h.colorMapType = 1; }) + onePixel, kTargaErrExtraColorMap},
        {"map length 0", with([](Header& h) {
             // This case ends right after the header, so the length fault is found from the header
             // alone.
             h.imageType = 1;
             h.colorMapType = 1;
             h.colorMapDepth = 24;
             h.pixelDepth = 8;
         }),
         kTargaErrColorMapLength},
        {"map depth 15", with([](Header& h) {
             h.imageType = 1;
             h.colorMapType = 1;
             h.colorMapLength = 1;
             // A 15-bit map depth is refused with the map-depth code, while the map length here is
             // valid.
             h.colorMapDepth = 15;
             h.pixelDepth = 8;
         }),
         kTargaErrColorMapDepth},
        {"width 0", with([](Header& h) { h.width = 0; }), kTargaErrDimensions},
        {"height 0", with([](Header& h) { h.height = 0; }), kTargaErrDimensions},
        {"depth 7", with([](Header& h) { h.pixelDepth = 7; }) + onePixel, kTargaErrPixelDepth},
        {"mapped depth 16", with([](Header& h) {
                                h.imageType = 1;
                                h.colorMapType = 1;
                                h.colorMapLength = 1;
                                h.colorMapDepth = 24;
                                // A valid 24-bit map with 16-bit indexes: the pixel depth is
                                // refused for a mapped image.
                                h.pixelDepth = 16;
                            }) + onePixel,
         kTargaErrPixelDepth},
        {"id cut short", with([](Header& h) { h.idLength = 9; }) + Bytes{1, 2}, kTargaErrEndOfFile},
        {"map cut short", with([](Header& h) {
                              h.imageType = 1;
                              h.colorMapType = 1;
                              // Two 24-bit entries need 6 bytes, and only 4 follow the header.
                              h.colorMapLength = 2;
                              h.colorMapDepth = 24;
                              h.pixelDepth = 8;
                          }) + Bytes{1, 2, 3, 4},
         kTargaErrEndOfFile},
        {"pixels short by a byte", with([](Header& h) { h.width = 2; }) + Bytes{1, 2, 3, 4, 5}, kTargaErrEndOfFile},
        {"id and map read, pixels missing", with([](Header& h) {
                                                // The two 7s fill the ID field and 1, 2, 3 fill the
                                                // one map entry, leaving no byte for the single
                                                // 8-bit index.
                                                h.idLength = 2;
                                                h.imageType = 1;
                                                h.colorMapType = 1;
                                                h.colorMapLength = 1;
                                                h.colorMapDepth = 24;
                                                h.pixelDepth = 8;
                                            }) + Bytes{7, 7, 1, 2, 3},
         kTargaErrEndOfFile},
        {"run packet past the last pixel", with([](Header& h) {
                                               // 0x82 is a run packet of 3 pixels, but the image
                                               // has only 2, so the packet is corrupt.
                                               h.imageType = 10;
                                               // The packet's one 24-bit pixel is present, so the
                                               // failure comes from the count and not from a short
                                               // file.
                                               h.width = 2;
                                           }) + Bytes{0x82, 1, 2, 3},
         kTargaErrCorruptRunLength},
        {"raw packet past the last pixel", with([](Header& h) { h.imageType = 10; }) + Bytes{0x01, 1, 2, 3, 4, 5, 6},
         kTargaErrCorruptRunLength},
        // A run packet's pixel is read before its length is judged: a file that
        // ends there is short, whatever the packet claims.
        {"run past the last pixel without its pixel", with([](Header& h) {
                                                          // In a 200-pixel row, 0xFF runs 128 pixels and 0x80
                                                          // runs 1 more, 129 so far. The last 0xFF claims 128
                                                          // past the end but has no pixel byte after it.
                                                          h.imageType = 11;
                                                          h.pixelDepth = 8;
                                                          h.width = 200;
                                                      }) + Bytes{0xFF, 5, 0x80, 5, 0xFF},
         kTargaErrEndOfFile},
        {"run-length data ends early", with([](Header& h) {
                                           // 0x81 runs 2 pixels of value 9, and the file ends with
                                           // 2 of the 4 pixels still unfilled.
                                           h.imageType = 11;
                                           h.pixelDepth = 8;
                                           h.width = 4;
                                       }) + Bytes{0x81, 9},
         kTargaErrEndOfFile},
        {"raw packet cut short", with([](Header& h) {
                                     // 0x03 is a raw packet of 4 pixels, and only 2 of its bytes
                                     // follow.
                                     h.imageType = 11;
                                     h.pixelDepth = 8;
                                     h.width = 4;
                                 }) + Bytes{0x03, 9, 9},
         kTargaErrEndOfFile},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = writeBytes("bad.tga", c.file);
        TargaImage image;
        // Filling the image with 0xAB makes a pointer the reader left alone show up as non-null.
        // The checks below then show all three buffers are null after every failure.
        std::memset(&image, 0xAB, sizeof image);
        EXPECT_EQ(c.code, readTargaFile(image, file.c_str()));
        EXPECT_EQ(nullptr, image.idData);
        EXPECT_EQ(nullptr, image.colorMap);
        EXPECT_EQ(nullptr, image.pixels);
    }
    TargaImage image{};
    // A path that does not exist gives the open error and not an end-of-file error.
    EXPECT_EQ(kTargaErrOpen, readTargaFile(image, path("missing.tga").c_str()));
}

TEST_F(Tga, HugeHeaderFailsBeforeAllocating)
{
    // 65535 x 65535 pixels of 32 bits would be 17 GB: the few bytes after the
    // header cannot hold them, raw or run-length encoded.
    for (uint8_t type : {uint8_t{2}, uint8_t{10}})
    {
        SCOPED_TRACE(static_cast<int>(type));
        Header header;
        header.imageType = type;
        header.width = 0xFFFF;
        header.height = 0xFFFF;
        header.pixelDepth = 32;
        // 64 bytes of 0xFF follow the header. As run-length data those are packets of 128 pixels
        // with 4-byte pixels, about 1,500 pixels at most, far short of the 65535 x 65535 stated.
        const std::string file = writeBytes("huge.tga", header.bytes() + Bytes(64, 0xFF));
        // Even an untouched allocation of that size would raise the peak of
        // the address space by gigabytes.
        const long peakBefore = statusKilobytes("VmPeak:");
        // A positive peak confirms the VmPeak field was found, so the difference below measures
        // something.
        ASSERT_GT(peakBefore, 0);
        OwnedImage image;
        EXPECT_EQ(kTargaErrEndOfFile, readTargaFile(image.image, file.c_str()));
        EXPECT_EQ(nullptr, image.image.pixels);
        // VmPeak is counted in kilobytes, so 1L << 20 allows less than a gigabyte of growth across
        // the read.
        EXPECT_LT(statusKilobytes("VmPeak:") - peakBefore, 1L << 20);
    }
}

TEST_F(Tga, TheHeaderAloneIsReadAndCheckedWithoutThePixels)
{
    // The stated size is there to judge, though no pixel follows; a fault in
    // the header gives the code the whole read gives.
    Header huge;
    // 0xFFFF x 0x1234 at 24 bits is far more than the file holds, yet reading just the header
    // succeeds.
    huge.width = 0xFFFF;
    huge.height = 0x1234;
    const Bytes hugeBytes = huge.bytes();
    Header badType;
    badType.imageType = 4;
    const struct
    {
        const char* what;
        Bytes file;
        int code;
    } cases[] = {
        {"no pixels", hugeBytes, kTargaOk},
        {"image type 4", badType.bytes() + Bytes{1, 2, 3}, kTargaErrImageType},
        {"header cut short", Bytes(hugeBytes.begin(), hugeBytes.begin() + 10), kTargaErrEndOfFile},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The header reader works on an already open stream, so the test opens it and closes it
        // itself.
        FILE* stream = std::fopen(writeBytes("header.tga", c.file).c_str(), "rb");
        ASSERT_NE(nullptr, stream);
        TargaImage image;
        // As in the malformed-file test, 0xAB bytes reveal any pointer the header read does not
        // null.
        std::memset(&image, 0xAB, sizeof image);
        EXPECT_EQ(c.code, readTargaHeader(image, stream));
        if (c.code == kTargaOk)
        {
            EXPECT_EQ(0xFFFF, image.width);
            EXPECT_EQ(0x1234, image.height);
            // With an idLength of 0, exactly the 18 header bytes were consumed and nothing past
            // them.
            EXPECT_EQ(18, std::ftell(stream));
        }
        std::fclose(stream);
        // The pointers are null on success too: reading the header allocates nothing.
        EXPECT_EQ(nullptr, image.idData);
        EXPECT_EQ(nullptr, image.colorMap);
        EXPECT_EQ(nullptr, image.pixels);
    }
    TargaImage image{};
    // A null stream is reported with the same open error a missing file gives.
    EXPECT_EQ(kTargaErrOpen, readTargaHeader(image, nullptr));
}

TEST_F(Tga, ReadsFromAStreamThatCannotSeek)
{
    Header header;
    header.imageType = 10;
    header.width = 3;
    // A 3 x 1 true-colour run-length image: packet 0x82 repeats the pixel 4, 5, 6 three times,
    // then comes the footer.
    const Bytes file = header.bytes() + Bytes{0x82, 4, 5, 6} + kFooter;
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    // The whole 48-byte file is written into the pipe before reading starts.
    ASSERT_EQ(static_cast<ssize_t>(file.size()), ::write(ends[1], file.data(), file.size()));
    ::close(ends[1]);
    FILE* stream = ::fdopen(ends[0], "rb");
    ASSERT_NE(nullptr, stream);
    OwnedImage image;
    // A pipe cannot seek or tell, so this passes only if readTargaStream reads straight through.
    EXPECT_EQ(kTargaOk, readTargaStream(image.image, stream));
    std::fclose(stream);
    EXPECT_EQ((Bytes{4, 5, 6, 4, 5, 6, 4, 5, 6}), Bytes(image.image.pixels, image.image.pixels + 9));
}

TEST_F(Tga, RunLengthPacketsPerRow)
{
    const struct
    {
        const char* what;
        int depth;
        int width;
        int height;
        Bytes pixels;
        Bytes packets;
    } cases[] = {
        {"two equal 24-bit pixels are a run", 24, 2, 1, {1, 2, 3, 1, 2, 3}, {129, 1, 2, 3}},
        {"two equal 8-bit pixels stay raw", 8, 2, 1, {5, 5}, {1, 5, 5}},
        {"three equal 8-bit pixels are a run", 8, 3, 1, {5, 5, 5}, {130, 5}},
        {"a raw packet stops where a run starts", 8, 6, 1, {1, 2, 3, 3, 3, 4}, {1, 1, 2, 130, 3, 0, 4}},
        {"rows are encoded apart", 8, 2, 2, {6, 6, 6, 6}, {1, 6, 6, 1, 6, 6}},
        {"a run stops at 128 pixels", 16, 130, 1, Bytes(260, 9), {255, 9, 9, 129, 9, 9}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = path("rle.tga");
        Bytes pixels = c.pixels;
        // 8-bit cases go to the grey writer and all others to the colour writer.
        const int result = c.depth == 8
                               ? writeTargaMonoRunLength(file.c_str(), pixels.data(), c.width, c.height)
                               : writeTargaColorRunLength(file.c_str(), pixels.data(), c.width, c.height, c.depth);
        ASSERT_EQ(kTargaOk, result);
        const Bytes bytes = readBytes(file);
        // The file must be exactly header, expected packets and footer, with nothing else in
        // between.
        ASSERT_EQ(18 + c.packets.size() + kFooter.size(), bytes.size());
        EXPECT_EQ(c.packets, Bytes(bytes.begin() + 18, bytes.end() - static_cast<long>(kFooter.size())));
        OwnedImage back;
        ASSERT_EQ(kTargaOk, readTargaFile(back.image, file.c_str()));
        EXPECT_EQ(c.pixels, Bytes(back.image.pixels, back.image.pixels + c.pixels.size()));
    }
}

TEST_F(Tga, RunPacketsMayCrossRowEndsWhenRead)
{
    Header header;
    header.imageType = 11;
    header.pixelDepth = 8;
    header.width = 2;
    header.height = 2;
    // 0x82 gives three 7s, crossing from row 1 into row 2, then raw packet 0x00 gives one 8. The
    // reader accepts a run across rows even though the writer never emits one.
    const std::string file = writeBytes("cross.tga", header.bytes() + Bytes{0x82, 7, 0x00, 8});
    OwnedImage image;
    ASSERT_EQ(kTargaOk, readTargaFile(image.image, file.c_str()));
    EXPECT_EQ((Bytes{7, 7, 7, 8}), Bytes(image.image.pixels, image.image.pixels + 4));
}

TEST_F(Tga, PixelAddressFollowsTheDescriptorAndSurvivesFlips)
{
    // A 3 x 2 grey image stored bottom row first: the picture's top-left is
    // the first pixel of the last stored row.
    Bytes pixels = {10, 11, 12, 20, 21, 22};
    const struct
    {
        uint8_t descriptor;
        uint8_t topLeft;
        uint8_t bottomRight;
    } cases[] = {{0x00, 20, 12}, {0x20, 10, 22}, {0x10, 22, 10}, {0x30, 12, 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.descriptor));
        TargaImage image;
        // This plain TargaImage is never freed, so the pixels vector keeps ownership of its
        // buffer.
        ASSERT_EQ(kTargaOk, initTargaHeader(image, pixels.data(), 3, 2, 8));
        image.descriptor = c.descriptor;
        EXPECT_EQ(c.topLeft, *targaPixelAddress(image, 0, 0));
        EXPECT_EQ(c.bottomRight, *targaPixelAddress(image, 2, 1));
        // One step past either edge on either side gives a null address rather than a pointer.
        for (auto outside : {std::make_pair(3, 0), std::make_pair(0, 2), std::make_pair(-1, 0), std::make_pair(0, -1)})
            EXPECT_EQ(nullptr, targaPixelAddress(image, outside.first, outside.second));
    }

    // Flipping changes the stored order and the descriptor together, so the
    // picture as seen stays the same.
    OwnedImage image;
    Bytes distinct;
    for (int i = 0; i < 45; ++i)
        distinct.push_back(static_cast<uint8_t>(i));
    // 15 pixels with distinct bytes 0 to 44, owned through OwnedImage because the buffer comes
    // from copyToHeap.
    ASSERT_EQ(kTargaOk, initTargaHeader(image.image, copyToHeap(distinct), 5, 3, 24));
    image.image.descriptor = 0;
    // Collects the picture in view order through the descriptor-aware addressing, independent of
    // how the rows are stored.
    auto seen = [&image] {
        Bytes out;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                out.insert(out.end(), targaPixelAddress(image.image, x, y), targaPixelAddress(image.image, x, y) + 3);
        return out;
    };
    const Bytes before = seen();
    const Bytes stored(image.image.pixels, image.image.pixels + 45);
    ASSERT_EQ(kTargaOk, flipTargaHorizontally(image.image));
    EXPECT_EQ(0x10, image.image.descriptor);
    // The horizontal flip sets bit 4 and reverses each stored row, so the first stored pixel is
    // now the old fifth, bytes 12 to 14.
    EXPECT_EQ((Bytes{stored[12], stored[13], stored[14]}), Bytes(image.image.pixels, image.image.pixels + 3));
    ASSERT_EQ(kTargaOk, flipTargaVertically(image.image));
    // The vertical flip adds bit 5, giving 0x30.
    EXPECT_EQ(0x30, image.image.descriptor);
    EXPECT_EQ(before, seen());
    // The view is unchanged while the stored order differs, so both flips really moved the pixels.
    EXPECT_NE(stored, Bytes(image.image.pixels, image.image.pixels + 45));
}

TEST(TgaPixels, UnpackAndPackEveryDepth)
{
    uint8_t b = 0, g = 0, r = 0, a = 0;
    const uint8_t grey[] = {77};
    ASSERT_EQ(kTargaOk, unpackTargaPixel(grey, 8, &b, &g, &r, &a));
    // A grey byte is copied into blue, green and red, with alpha 0.
    EXPECT_EQ((Bytes{77, 77, 77, 0}), (Bytes{b, g, r, a}));

    // 16 bits: blue 1, green 2, red 3 in five-bit fields, alpha bit set.
    const uint16_t word = 1 | 2 << 5 | 3 << 10 | 0x8000;
    const uint8_t packed16[] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    ASSERT_EQ(kTargaOk, unpackTargaPixel(packed16, 16, &b, &g, &r, &a));
    EXPECT_EQ((Bytes{8, 16, 24, 255}), (Bytes{b, g, r, a}));
    uint8_t out[4] = {};
    ASSERT_EQ(kTargaOk, packTargaPixel(out, 16, 8, 16, 24, 128));
    EXPECT_EQ((Bytes{packed16[0], packed16[1]}), Bytes(out, out + 2));
    ASSERT_EQ(kTargaOk, packTargaPixel(out, 16, 8, 16, 24, 127));
    EXPECT_EQ(0, out[1] & 0x80);

    const uint8_t packed32[] = {1, 2, 3, 4};
    // Null outputs skip channels. The byte order is blue, green, red, alpha, so red is the third
    // byte, 3.
    EXPECT_EQ(kTargaOk, unpackTargaPixel(packed32, 32, nullptr, nullptr, &r, nullptr));
    EXPECT_EQ(3, r);
    EXPECT_EQ(kTargaErrPixelDepth, unpackTargaPixel(packed32, 15, &b, &g, &r, &a));
    // Packing into 8 bits is refused, like unpacking at 15 bits.
    EXPECT_EQ(kTargaErrPixelDepth, packTargaPixel(out, 8, 1, 2, 3, 4));
}

TEST(TgaConvert, SixteenAndThirtyTwoBitsKeepTheAlphaBit)
{
    OwnedImage image;
    // Two pixels: the first with its alpha bit, the second without.
    ASSERT_EQ(kTargaOk, initTargaHeader(image.image, copyToHeap({0x21, 0x84, 0x21, 0x04}), 2, 1, 16));
    ASSERT_EQ(kTargaOk, convertTargaDepth(image.image, 32));
    EXPECT_EQ(32, image.image.pixelDepth);
    // Each 1 becomes 8, and the alpha bit becomes 255 or 0 in the fourth byte.
    EXPECT_EQ((Bytes{8, 8, 8, 255, 8, 8, 8, 0}), Bytes(image.image.pixels, image.image.pixels + 8));
    ASSERT_EQ(kTargaOk, convertTargaDepth(image.image, 16));
    // Going back to 16 bits restores the original words exactly, alpha bits included.
    EXPECT_EQ((Bytes{0x21, 0x84, 0x21, 0x04}), Bytes(image.image.pixels, image.image.pixels + 4));
    ASSERT_EQ(kTargaOk, convertTargaDepth(image.image, 24));
    // 24 bits drops alpha, and converting down to 8 bits is refused.
    EXPECT_EQ((Bytes{8, 8, 8, 8, 8, 8}), Bytes(image.image.pixels, image.image.pixels + 6));
    EXPECT_EQ(kTargaErrPixelDepth, convertTargaDepth(image.image, 8));
}

TEST(TgaConvert, MonochromeWidensButKeepsItsType)
{
    OwnedImage image;
    ASSERT_EQ(kTargaOk, initTargaHeader(image.image, copyToHeap({5, 200}), 2, 1, 8));
    image.image.imageType = 3;
    ASSERT_EQ(kTargaOk, convertTargaDepth(image.image, 24));
    EXPECT_EQ(3, image.image.imageType);
    // Each grey value is copied into all three channels, yet the type stays 3 (grey).
    EXPECT_EQ((Bytes{5, 5, 5, 200, 200, 200}), Bytes(image.image.pixels, image.image.pixels + 6));
    // The image is now 24 bits deep but still type 3, and desaturation refuses it as mono.
    EXPECT_EQ(kTargaErrMono, desaturateTargaAverage(image.image));
}

// A one-row colour-mapped image whose entry i is (i, i + 100, 50).
void fillMappedImage(OwnedImage& owned, const Bytes& indexes, uint16_t origin, uint16_t length)
{
    TargaImage& image = owned.image;
    image.imageType = 1;
    image.colorMapType = 1;
    image.colorMapOrigin = origin;
    image.colorMapLength = length;
    image.colorMapDepth = 24;
    // One row, one pixel per index, with 8-bit indexes into 24-bit entries.
    image.width = static_cast<uint16_t>(indexes.size());
    image.height = 1;
    image.pixelDepth = 8;
    Bytes map;
    // The buffer holds origin + length entries, counting the ones below the origin.
    for (int i = 0; i < origin + length; ++i)
    {
        map.push_back(static_cast<uint8_t>(i));
        map.push_back(static_cast<uint8_t>(i + 100));
        map.push_back(50);
    }
    image.colorMap = copyToHeap(map);
    image.pixels = copyToHeap(indexes);
}

TEST(TgaConvert, ColourMapExpansion)
{
    OwnedImage owned;
    // Origin 1 and length 2 make indexes 1 and 2 valid. They expand to entries (1, 101, 50) and
    // (2, 102, 50).
    fillMappedImage(owned, {2, 1, 2}, 1, 2);
    TargaImage& image = owned.image;
    ASSERT_EQ(kTargaOk, expandTargaColorMap(image));
    EXPECT_EQ(2, image.imageType);
    EXPECT_EQ(24, image.pixelDepth);
    EXPECT_EQ(nullptr, image.colorMap);
    // After expansion all four map fields are zero and the map buffer is gone.
    EXPECT_EQ(0, image.colorMapType + image.colorMapOrigin + image.colorMapLength + image.colorMapDepth);
    EXPECT_EQ((Bytes{2, 102, 50, 1, 101, 50, 2, 102, 50}), Bytes(image.pixels, image.pixels + 9));
    // A second expansion finds no map and reports that instead of succeeding.
    EXPECT_EQ(kTargaErrNotColorMapped, expandTargaColorMap(image));

    OwnedImage outOfRange;
    // Index 0 lies below the origin and 3 lies past the last entry. The failed expansion leaves
    // the image colour-mapped.
    fillMappedImage(outOfRange, {0, 3}, 1, 2);
    EXPECT_EQ(kTargaErrColorIndex, expandTargaColorMap(outOfRange.image));
    EXPECT_TRUE(targaIsColorMapped(outOfRange.image));

    // Converting or desaturating a mapped image expands it first.
    OwnedImage converted;
    fillMappedImage(converted, {1}, 0, 2);
    ASSERT_EQ(kTargaOk, convertTargaDepth(converted.image, 32));
    // Entry 1 expands to 1, 101, 50, and the added alpha byte is 0.
    EXPECT_EQ((Bytes{1, 101, 50, 0}), Bytes(converted.image.pixels, converted.image.pixels + 4));
}

TEST(TgaConvert, Desaturation)
{
    const struct
    {
        const char* what;
        int (*desaturate)(TargaImage&);
        Bytes pixel;
        uint8_t grey;
    } cases[] = {
        {"average", desaturateTargaAverage, {30, 60, 90}, 60},
        {"luma A, pure red", desaturateTargaLumaA, {0, 0, 255}, 76},
        {"luma B, pure green", desaturateTargaLumaB, {0, 255, 0}, 182},
        {"luma C, pure blue", desaturateTargaLumaC, {255, 0, 0}, 18},
        {"luma A, white", desaturateTargaLumaA, {255, 255, 255}, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OwnedImage image;
        // Two copies of the same pixel, so both grey results must match.
        Bytes pixels = c.pixel + c.pixel;
        ASSERT_EQ(kTargaOk, initTargaHeader(image.image, copyToHeap(pixels), 2, 1, 24));
        image.image.imageType = 2;
        ASSERT_EQ(kTargaOk, c.desaturate(image.image));
        // A desaturated image ends as 8-bit grey (type 3), one byte per pixel.
        EXPECT_EQ(8, image.image.pixelDepth);
        EXPECT_EQ(3, image.image.imageType);
        EXPECT_EQ((Bytes{c.grey, c.grey}), Bytes(image.image.pixels, image.image.pixels + 2));
    }

    OwnedImage mapped;
    fillMappedImage(mapped, {1}, 0, 2);
    ASSERT_EQ(kTargaOk, desaturateTargaAverage(mapped.image));
    // The mapped image is expanded first, then averaged: (1 + 101 + 50) / 3 = 50.
    EXPECT_EQ((1 + 101 + 50) / 3, mapped.image.pixels[0]);

    OwnedImage image;
    ASSERT_EQ(kTargaOk, initTargaHeader(image.image, copyToHeap({1, 2, 3}), 1, 1, 24));
    image.image.imageType = 2;
    // Weights 1, 1, 1 with divisor 0 are refused, and the image keeps its 24-bit depth.
    EXPECT_EQ(kTargaErrDivisor, desaturateTarga(image.image, 1, 1, 1, 0));
    EXPECT_EQ(24, image.image.pixelDepth);
}

TEST_F(Tga, SwappedWritersLeaveTheCallersBufferSwapped)
{
    Bytes pixels = {1, 2, 3, 4, 5, 6};
    const std::string file = path("swapped.tga");
    ASSERT_EQ(kTargaOk, writeTargaColorSwapped(file.c_str(), pixels.data(), 2, 1, 24));
    // Red and blue are swapped in the caller's own buffer, and it stays swapped after the write.
    EXPECT_EQ((Bytes{3, 2, 1, 6, 5, 4}), pixels);
    const Bytes bytes = readBytes(file);
    // The file holds the swapped bytes, right after the 18-byte header.
    EXPECT_EQ(pixels, Bytes(bytes.begin() + 18, bytes.begin() + 24));
    // Descriptor 0x20 (top-down rows) and type 2 (uncompressed true colour).
    EXPECT_EQ(0x20, bytes[17]);
    EXPECT_EQ(2, bytes[2]);

    Bytes grey = {1, 2};
    // The swapped run-length colour writer refuses 8-bit pixels.
    EXPECT_EQ(kTargaErrPixelDepth, writeTargaColorRunLengthSwapped(file.c_str(), grey.data(), 2, 1, 8));
}

TEST_F(Tga, WritesRefuseImpossibleImages)
{
    Bytes pixels(3, 0);
    TargaImage image;
    // Width 70000 does not fit the 16-bit field, and -1 is negative. Depth 280 is refused too.
    EXPECT_EQ(kTargaErrDimensions, initTargaHeader(image, pixels.data(), 70000, 1, 24));
    EXPECT_EQ(kTargaErrDimensions, initTargaHeader(image, pixels.data(), -1, 1, 24));
    EXPECT_EQ(kTargaErrPixelDepth, initTargaHeader(image, pixels.data(), 1, 1, 280));

    const struct
    {
        const char* what;
        void (*change)(TargaImage&);
        int code;
        // The size of the file a refused write leaves behind. The counts show the write stops
        // partway: 1 byte for colour-map type 2, 12 for width 0, 16 for depth 12.
        size_t bytesLeft;
    } cases[] = {
        {"colour-map type 2", [](TargaImage& i) { i.colorMapType = 2; }, kTargaErrColorMapType, 1},
        {"image type 0", [](TargaImage& i) { i.imageType = 0; }, kTargaErrNoImageData, 2},
        {"mapped without map", [](TargaImage& i) { i.imageType = 1; }, kTargaErrMissingColorMap, 3},
        {"no pixels", [](TargaImage& i) { i.pixels = nullptr; }, kTargaErrNoImageData, 2},
        {"width 0", [](TargaImage& i) { i.width = 0; }, kTargaErrDimensions, 12},
        {"depth 12", [](TargaImage& i) { i.pixelDepth = 12; }, kTargaErrPixelDepth, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts again from a valid 1 x 1, 24-bit, type-2 image and changes one field.
        ASSERT_EQ(kTargaOk, initTargaHeader(image, pixels.data(), 1, 1, 24));
        image.imageType = 2;
        c.change(image);
        const std::string file = path("refused.tga");
        EXPECT_EQ(c.code, writeTargaFile(file.c_str(), image));
        EXPECT_EQ(c.bytesLeft, readBytes(file).size());
    }
    // A folder that does not exist gives the open error.
    EXPECT_EQ(kTargaErrOpen, writeTargaFile(path("no/such/folder.tga").c_str(), image));
}

TEST(TgaErrors, EveryCodeHasItsText)
{
    EXPECT_STREQ("no error", targaErrorText(kTargaOk));
    EXPECT_STREQ("premature end of file", targaErrorText(kTargaErrEndOfFile));
    EXPECT_STREQ("image is mono", targaErrorText(kTargaErrMono));
    EXPECT_STREQ("desaturation divisor is zero", targaErrorText(kTargaErrDivisor));
    EXPECT_STREQ("unknown error code", targaErrorText(-1));
    // kTargaErrDivisor + 1 has no text, so the divisor error is the highest code, and -1 falls
    // below the lowest.
    EXPECT_STREQ("unknown error code", targaErrorText(kTargaErrDivisor + 1));
}

} // namespace
