// Texture loading into GL: every filter gives a texture of its own, paletted
// images arrive as their RGB colours even with rows that are not 4-byte
// multiples, an unreadable file gives no texture, and images larger than the
// limit are refused by the size their headers state.
#include "gl_window.h"
#include "image_files.h"
#include "process_memory.h"
#include "texture_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Each filter loads the same file again, so every load must make a new texture rather than reuse
// an earlier one.
TEST(TextureLoading, EachFilterGivesItsOwnTextureOfThePalettedColour)
{
    ensureGlWindow();
    // A 5 by 3 paletted image of the single colour 10, 200, 90; its 5-pixel rows are not a
    // multiple of 4 bytes.
    std::string file = writePalettedImage("texture", 5, 3, 10, 200, 90);
    TextureLoader loader;
    std::set<unsigned int> names;
    for (int filter : {GL_LINEAR, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR})
    {
        SCOPED_TRACE(filter);
        unsigned int name = loader.loadTexture(file.c_str(), filter);
        ASSERT_NE(name, kNoTexture);
        names.insert(name);
        glBindTexture(GL_TEXTURE_2D, name);
        GLint minFilter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(minFilter, filter);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        // Size and colour are read back only for the two filters without mipmaps; the mipmapped
        // ones are checked by their filter and wrap alone.
        if (filter == GL_LINEAR || filter == GL_NEAREST)
        {
            GLint width = 0, height = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            EXPECT_EQ(width, 5);
            EXPECT_EQ(height, 3);
            std::vector<unsigned char> pixels(5 * 3 * 3);
            // With an alignment of 1, each row comes back as 15 bytes with no padding, so the
            // 45-byte buffer holds exactly 5 by 3 RGB pixels; at the default of 4, rows would be
            // padded to 16 bytes and overrun it.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
            for (size_t i = 0; i < pixels.size(); i += 3)
            {
                EXPECT_EQ(pixels[i], 10) << i;
                EXPECT_EQ(pixels[i + 1], 200) << i;
                EXPECT_EQ(pixels[i + 2], 90) << i;
            }
        }
    }
    // Four distinct names prove that no load returned a texture an earlier filter had made.
    EXPECT_EQ(names.size(), 4u);
    for (unsigned int name : names)
        loader.deleteTexture(name);
    std::remove(file.c_str());
    // Checked after the deletes, so an error raised by any call in the test shows here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureLoading, UnreadableFileGivesNoTexture)
{
    ensureGlWindow();
    TextureLoader loader;
    // The two values start unlike, so the comparison fails if either query leaves its value
    // unwritten.
    GLint before = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
    // A failed load must leave the 2D binding as it found it.
    EXPECT_EQ(loader.loadTexture("/nonexistent/face.bmp", GL_LINEAR), kNoTexture);
    GLint after = -2;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
    EXPECT_EQ(after, before);
}

std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = testImagePath(name);
    writeBytes(path, bytes);
    return path;
}

TEST(TextureLoading, ImagesLargerThanTheLimitAreRefusedByTheSizeTheirHeadersState)
{
    ensureGlWindow();
    // High byte first, the order of the JPEG frame header below; the TGA header instead stores
    // 8000 low byte first.
    const uint8_t side[2] = {0x1F, 0x40}; // 8000
    // A run-length TGA's header and one packet; a JPEG's start, an
    // application segment to step over and its frame header.
    const std::vector<uint8_t> targa = {0, 0,    10,   0,    0,    0,  0, 0,    0, 0, 0,
                                        0, 0x40, 0x1F, 0x40, 0x1F, 24, 0, 0xFF, 1, 2, 3};
    // The frame header states 8-bit samples, a height and width of 8000, and three components.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0,    0,       16,      'J',     'F', 'I', 'F',  0,
                                       1,    1,    0,    0,       1,       0,       1,       0,   0,   0xFF, 0xC0,
                                       0,    17,   8,    side[0], side[1], side[0], side[1], 3,   1,   0x22, 0,
                                       2,    0x11, 1,    3,       0x11,    1,       0xFF,    0xD9};
    // Writes a single row of the given width, every pixel 9, so the side limit is tried at exactly
    // its value and one past it.
    auto rgbBmp = [](const std::string& name, int width) {
        const std::string path = testImagePath(name + ".bmp");
        writeRgbBmp(path, width, 1, [](int, int, uint8_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 9; });
        return path;
    };
    // Whether a texture is expected; a refused case must report TooLarge and a taken one None.
    const struct
    {
        std::string file;
        bool taken;
    } cases[] = {
        {writeRunLengthBmp(testImagePath("huge.bmp"), 8000, 8000), false},
        {writeFile("huge.tga", targa), false},
        {writeFile("huge.jpg", jpeg), false},
        {rgbBmp("widest", kMaxLoadedTextureSide), true},
        {rgbBmp("too_wide", kMaxLoadedTextureSide + 1), false},
    };
    // None may cost what its stated size would (192 MB at 8000 by 8000): the
    // peak memory of the process, reset just before, stays far below.
    const bool peakReset = resetPeakMemory();
    const long before = statusKilobytes("VmRSS:");
    TextureLoader loader;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Starts at a value neither case expects, so a loader that never writes the fault fails.
        ImageFault fault = ImageFault::NotAnImage;
        const unsigned int name = loader.loadTexture(c.file.c_str(), GL_NEAREST, &fault);
        EXPECT_EQ(name != kNoTexture, c.taken);
        EXPECT_EQ(fault, c.taken ? ImageFault::None : ImageFault::TooLarge);
        if (name != kNoTexture)
            loader.deleteTexture(name);
        std::remove(c.file.c_str());
    }
    const long peak = statusKilobytes("VmHWM:");
    // The skip comes after the loop, so the refusals are still checked where the peak cannot be
    // reset; only the memory bound is dropped.
    if (!peakReset)
        GTEST_SKIP() << "the peak memory of the process cannot be reset here";
    ASSERT_GT(before, 0);
    // The peak may rise at most 16 MB over the resident size before, against the 192 MB that a
    // decoded 8000 by 8000 image would take.
    EXPECT_LT(peak - before, 16 * 1024);
}

} // namespace
