// Small image files written by the tests themselves: binary PPM (RGB) and
// PGM (grey) with rows top to bottom, and an 8-bit paletted BMP.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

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

// A paletted BMP of one colour.
inline std::string writePalettedImage(const std::string& name, int width, int height, uint8_t r, uint8_t g,
                                      uint8_t b)
{
    std::string path = testImagePath(name + ".bmp");
    const int stride = (width + 3) & ~3;
    const uint32_t paletteSize = 256 * 4, dataSize = static_cast<uint32_t>(stride * height);
    const uint32_t offset = 14 + 40 + paletteSize;
    std::vector<uint8_t> file;
    auto u16 = [&](uint32_t v) { file.push_back(v & 0xFF); file.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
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
    for (int i = 0; i < 256; ++i) {
        bool used = i == 7;
        file.push_back(used ? b : 0);
        file.push_back(used ? g : 0);
        file.push_back(used ? r : 0);
        file.push_back(0);
    }
    file.insert(file.end(), dataSize, 7);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
    return path;
}
