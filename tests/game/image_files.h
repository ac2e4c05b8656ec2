// Small image files written by the tests themselves: binary PPM (RGB) and
// PGM (grey) with rows top to bottom, a grey PNG, 24-bit and 8-bit paletted BMPs.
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
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) {
        const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                               static_cast<char>(v)};
        out.write(bytes, 4);
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        u32(static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        u32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    std::vector<uint8_t> header = {static_cast<uint8_t>(width >> 24),
                                   static_cast<uint8_t>(width >> 16),
                                   static_cast<uint8_t>(width >> 8),
                                   static_cast<uint8_t>(width),
                                   static_cast<uint8_t>(height >> 24),
                                   static_cast<uint8_t>(height >> 16),
                                   static_cast<uint8_t>(height >> 8),
                                   static_cast<uint8_t>(height),
                                   8,
                                   0,
                                   0,
                                   0,
                                   0};
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return path;
}

// A 24-bit BMP at the given path whose pixel (x, row) comes from colour(x,
// row, rgb); rows are counted in the order the file stores them.
template <class Colour>
inline void writeRgbBmp(const std::string& path, int width, int height, Colour colour)
{
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t dataSize = static_cast<uint32_t>(stride * height), offset = 14 + 40;
    std::vector<uint8_t> file;
    auto u16 = [&](uint32_t v) {
        file.push_back(v & 0xFF);
        file.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    file.push_back('B');
    file.push_back('M');
    for (uint32_t v : {offset + dataSize, 0u, offset, 40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        u32(v);
    u16(1);
    u16(24);
    for (uint32_t v : {0u, dataSize, 2835u, 2835u, 0u, 0u})
        u32(v);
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
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// A paletted BMP of one colour.
inline std::string writePalettedImage(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::string path = testImagePath(name + ".bmp");
    const int stride = (width + 3) & ~3;
    const uint32_t paletteSize = 256 * 4, dataSize = static_cast<uint32_t>(stride * height);
    const uint32_t offset = 14 + 40 + paletteSize;
    std::vector<uint8_t> file;
    auto u16 = [&](uint32_t v) {
        file.push_back(v & 0xFF);
        file.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    file.push_back('B');
    file.push_back('M');
    u32(offset + dataSize);
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<uint32_t>(width));
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(8);
    u32(0);
    u32(dataSize);
    u32(2835);
    u32(2835);
    u32(256);
    u32(0);
    for (int i = 0; i < 256; ++i)
    {
        bool used = i == 7;
        file.push_back(used ? b : 0);
        file.push_back(used ? g : 0);
        file.push_back(used ? r : 0);
        file.push_back(0);
    }
    file.insert(file.end(), dataSize, 7);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
}
