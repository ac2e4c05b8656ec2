// Texture loading into GL: every filter gives a texture of its own, paletted
// images arrive as their RGB colours even with rows that are not 4-byte
// multiples, and an unreadable file gives no texture.
#include "gl_window.h"
#include "image_files.h"
#include "texture_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <vector>

namespace {

TEST(TextureLoading, EachFilterGivesItsOwnTextureOfThePalettedColour)
{
    ensureGlWindow();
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
        if (filter == GL_LINEAR || filter == GL_NEAREST)
        {
            GLint width = 0, height = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            EXPECT_EQ(width, 5);
            EXPECT_EQ(height, 3);
            std::vector<unsigned char> pixels(5 * 3 * 3);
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
    EXPECT_EQ(names.size(), 4u);
    for (unsigned int name : names)
        loader.deleteTexture(name);
    std::remove(file.c_str());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureLoading, UnreadableFileGivesNoTexture)
{
    ensureGlWindow();
    TextureLoader loader;
    GLint before = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
    EXPECT_EQ(loader.loadTexture("/nonexistent/face.bmp", GL_LINEAR), kNoTexture);
    GLint after = -2;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
    EXPECT_EQ(after, before);
}

} // namespace
