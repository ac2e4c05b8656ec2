// Small image files written by the tests themselves: binary PPM (RGB) and
// PGM (grey) with rows top to bottom, PNGs of any chunks (with image data
// flushed after every row or not), uncompressed BMPs of every depth, 8-bit
// paletted ones with palettes as long as their headers say or not, and a
// run-length BMP far larger decoded than on disk.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

inline std::string testImagePath(const std::string& name)
{
    return "/tmp/korvalen-test-" + std::to_string(::getpid()) + "-" + name;
}

// An RGB image whose pixel (x, y) has the given red value and green = blue = 0.
inline std::string writeRedImage(const std::string& name, int width, int height, const std::vector<int>& reds)
{
    std::string path = testImagePath(name + ".ppm");
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int red : reds)
        out.put(static_cast<char>(red)).put(0).put(0);
    return path;
}

inline std::string writeGreyImage(const std::string& name, int width, int height, const std::vector<int>& greys)
{
    std::string path = testImagePath(name + ".pgm");
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    for (int grey : greys)
        out.put(static_cast<char>(grey));
    return path;
}

// A PNG chunk: its four-letter type and its data.
struct PngChunk
{
    std::string type;
    std::vector<uint8_t> data;
};

inline void appendBigEndian(std::vector<uint8_t>& bytes, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(v >> shift));
}

// The data of an IHDR chunk.
inline std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height, int bitDepth, int colourType, int interlace = 0)
{
    std::vector<uint8_t> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    for (int v : {bitDepth, colourType, 0, 0, interlace})
        header.push_back(static_cast<uint8_t>(v));
    return header;
}

// The bytes as one zlib stream; level 0 writes stored blocks.
inline std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& bytes, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()), level);
    packed.resize(packedSize);
    return packed;
}

// The rows as one zlib stream flushed after each row with the given flush
// (Z_SYNC_FLUSH or Z_FULL_FLUSH), as an encoder asked to flush every row
// writes it.
inline std::vector<uint8_t> flushedZlibStream(const std::vector<std::vector<uint8_t>>& rows, int level, int flush)
{
    z_stream stream{};
    deflateInit(&stream, level);
    std::vector<uint8_t> packed;
    uint8_t out[4096];
    auto deflateAll = [&](const std::vector<uint8_t>& in, int mode) {
        stream.next_in = const_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        do
        {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, mode);
            packed.insert(packed.end(), out, out + (sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    for (const std::vector<uint8_t>& row : rows)
        deflateAll(row, flush);
    deflateAll({}, Z_FINISH);
    deflateEnd(&stream);
    return packed;
}

// The PNG signature and the chunks, each framed by its length and CRC.
inline std::vector<uint8_t> pngFile(const std::vector<PngChunk>& chunks)
{
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const PngChunk& chunk : chunks)
    {
        appendBigEndian(file, static_cast<uint32_t>(chunk.data.size()));
        std::vector<uint8_t> body(chunk.type.begin(), chunk.type.end());
        body.insert(body.end(), chunk.data.begin(), chunk.data.end());
        file.insert(file.end(), body.begin(), body.end());
        appendBigEndian(file, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    }
    return file;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A grey PNG of one value: tiny on disk however large it states it is.
inline std::string writeGreyPng(const std::string& name, int width, int height, uint8_t grey)
{
    std::string path = testImagePath(name + ".png");
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0);
        raw.insert(raw.end(), static_cast<size_t>(width), grey);
    }
    writeBytes(path, pngFile({{"IHDR", pngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, 0)},
                              {"IDAT", zlibStream(raw)},
                              {"IEND", {}}}));
    return path;
}

// A 16 by 16 grey PNG whose image data, stored, runs extra bytes past its
// rows.
inline std::string writeOverlongPng(const std::string& name, size_t extra)
{
    std::string path = testImagePath(name + ".png");
    std::vector<uint8_t> raw(16 * 17 + extra, 0);
    writeBytes(path, pngFile({{"IHDR", pngHeader(16, 16, 8, 0)}, {"IDAT", zlibStream(raw, 0)}, {"IEND", {}}}));
    return path;
}

// The file and info headers of a BMP (54 bytes) whose palette of
// paletteEntries colours and dataSize bytes of pixels follow.
inline std::vector<uint8_t> bmpHeaders(int width, int height, uint32_t bitsPerPixel, uint32_t compression,
                                       uint32_t paletteEntries, uint32_t dataSize)
{
    std::vector<uint8_t> file = {'B', 'M'};
    auto u16 = [&](uint32_t v) {
        file.push_back(v & 0xFF);
        file.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    for (uint32_t v : {offset + dataSize, 0u, offset, 40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        u32(v);
    u16(1);
    u16(bitsPerPixel);
    for (uint32_t v : {compression, dataSize, 2835u, 2835u, paletteEntries, 0u})
        u32(v);
    return file;
}

// An uncompressed BMP of width by height pixels (height negative for rows
// stored top down) at 1, 4, 8, 16, 24 or 32 bits. Up to 8 bits the pixel in
// column x has index x modulo the palette's colours, entry i having red 8i
// (modulo 256); deeper pixels are black. Compression 3 (bit fields) puts the
// three masks of 32-bit pixels before them.
inline std::vector<uint8_t> uncompressedBmp(int width, int height, uint32_t bits, uint32_t compression = 0)
{
    const uint32_t colours = bits <= 8 ? 1u << bits : 0;
    const uint32_t masks = compression == 3 ? 3 : 0;
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
    std::vector<uint8_t> file =
        bmpHeaders(width, height, bits, compression, colours + masks, static_cast<uint32_t>(stride * rows));
    // The masks take the palette's place; the header states no colours.
    const size_t colourCount = 46;
    for (int b = 0; b < 4; ++b)
        file[colourCount + static_cast<size_t>(b)] = static_cast<uint8_t>(colours >> (8 * b));
    if (masks)
        for (uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu})
            for (int b = 0; b < 4; ++b)
                file.push_back(static_cast<uint8_t>(mask >> (8 * b)));
    for (uint32_t i = 0; i < colours; ++i)
        file.insert(file.end(), {0, 0, static_cast<uint8_t>(8 * i), 0});
    for (size_t row = 0; row < rows; ++row)
    {
        std::vector<uint8_t> bytes(stride, 0);
        if (bits <= 8)
            for (int x = 0; x < width; ++x)
            {
                const size_t bit = static_cast<size_t>(x) * bits;
                bytes[bit / 8] |= static_cast<uint8_t>((x % colours) << (8 - bits - bit % 8));
            }
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

// A 24-bit BMP at the given path whose pixel (x, row) comes from colour(x,
// row, rgb); rows are counted in the order the file stores them.
template <class Colour>
inline void writeRgbBmp(const std::string& path, int width, int height, Colour colour)
{
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> file = bmpHeaders(width, height, 24, 0, 0, static_cast<uint32_t>(stride * height));
    for (int row = 0; row < height; ++row)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t rgb[3];
            colour(x, row, rgb);
            file.push_back(rgb[2]);
            file.push_back(rgb[1]);
            file.push_back(rgb[0]);
        }
        file.insert(file.end(), static_cast<size_t>(stride - width * 3), 0);
    }
    writeBytes(path, file);
}

// A paletted BMP of one colour.
inline std::string writePalettedImage(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::string path = testImagePath(name + ".bmp");
    const int stride = (width + 3) & ~3;
    const uint32_t dataSize = static_cast<uint32_t>(stride * height);
    std::vector<uint8_t> file = bmpHeaders(width, height, 8, 0, 256, dataSize);
    for (int i = 0; i < 256; ++i)
    {
        bool used = i == 7;
        file.push_back(used ? b : 0);
        file.push_back(used ? g : 0);
        file.push_back(used ? r : 0);
        file.push_back(0);
    }
    file.insert(file.end(), dataSize, 7);
    writeBytes(path, file);
    return path;
}

// An 8-bit BMP of width by height pixels all of one index, holding
// heldColours palette entries (entry i has red i) while its header states
// statedColours.
inline std::string writeIndexedBmp(const std::string& name, int width, int height, uint32_t statedColours,
                                   uint32_t heldColours, uint8_t index)
{
    std::string path = testImagePath(name + ".bmp");
    const int stride = (width + 3) & ~3;
    const uint32_t dataSize = static_cast<uint32_t>(stride * height);
    std::vector<uint8_t> file = bmpHeaders(width, height, 8, 0, heldColours, dataSize);
    const size_t colourCount = 46;
    for (int i = 0; i < 4; ++i)
        file[colourCount + static_cast<size_t>(i)] = static_cast<uint8_t>(statedColours >> (8 * i));
    for (uint32_t i = 0; i < heldColours; ++i)
        file.insert(file.end(), {0, 0, static_cast<uint8_t>(i), 0});
    file.insert(file.end(), dataSize, index);
    writeBytes(path, file);
    return path;
}

// A run-length 8-bit BMP at the path stating width by height pixels whose
// data is only the end of the picture: about a kilobyte on disk, all of it
// decoded as colour 0.
inline std::string writeRunLengthBmp(const std::string& path, int width, int height)
{
    const uint32_t runLength8 = 1;
    std::vector<uint8_t> file = bmpHeaders(width, height, 8, runLength8, 256, 2);
    file.insert(file.end(), 256 * 4, 0);
    file.insert(file.end(), {0, 1});
    writeBytes(path, file);
    return path;
}
