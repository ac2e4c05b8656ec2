// DevIL-based image loading. Every image is converted to 8-bit RGB or RGBA
// before its bytes are read, so grey, paletted or 16-bit files are never read
// with the wrong stride, and every DevIL image is released on every path.
#include "texture_loader.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A bound DevIL image that is deleted when the scope ends.
class ScopedImage
{
public:
    ScopedImage()
    {
        ilGenImages(1, &mName);
        ilBindImage(mName);
    }
    ~ScopedImage() { ilDeleteImages(1, &mName); }
    ScopedImage(const ScopedImage&) = delete;
    ScopedImage& operator=(const ScopedImage&) = delete;

private:
    ILuint mName = 0;
};

bool withinHeightMapLimit(long width, long height)
{
    return width <= kMaxHeightMapSide && height <= kMaxHeightMapSide;
}

// The size a PNG file states in its header, read without decoding anything;
// false when the file is not a PNG.
bool pngSize(const char* file, long* width, long* height)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[24];
    std::FILE* stream = std::fopen(file, "rb");
    if (!stream)
        return false;
    const size_t got = std::fread(header, 1, sizeof header, stream);
    std::fclose(stream);
    if (got != sizeof header || std::memcmp(header, signature, sizeof signature) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    auto bigEndian = [&header](int at) {
        return static_cast<long>(header[at]) << 24 | static_cast<long>(header[at + 1]) << 16 |
               static_cast<long>(header[at + 2]) << 8 | static_cast<long>(header[at + 3]);
    };
    *width = bigEndian(16);
    *height = bigEndian(20);
    return true;
}

bool canOpen(const char* file)
{
    std::FILE* stream = file ? std::fopen(file, "rb") : nullptr;
    if (!stream)
        return false;
    std::fclose(stream);
    return true;
}

bool hasAlpha(ILint format)
{
    return format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA;
}

} // namespace

TextureLoader::TextureLoader()
{
    initImageLibrary();
}

void TextureLoader::initImageLibrary()
{
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
}

bool TextureLoader::loadHeightMap(const char* file, float*** heights, int* width, int* height, const int* heightScale,
                                  HeightMapFault* fault)
{
    HeightMapFault unused = HeightMapFault::None;
    HeightMapFault& why = fault ? *fault : unused;
    why = HeightMapFault::CannotOpen;
    if (!canOpen(file))
        return false;
    // An oversized PNG (the game's format) is refused before the image
    // library decodes it: a small file can state a huge image. Any other
    // format is checked once decoded, before the conversion and the grid.
    why = HeightMapFault::TooLarge;
    long statedWidth = 0, statedHeight = 0;
    if (pngSize(file, &statedWidth, &statedHeight) && !withinHeightMapLimit(statedWidth, statedHeight))
        return false;
    why = HeightMapFault::NotAnImage;
    ScopedImage image;
    if (!ilLoadImage(file))
        return false;
    int w = ilGetInteger(IL_IMAGE_WIDTH);
    int h = ilGetInteger(IL_IMAGE_HEIGHT);
    if (w <= 0 || h <= 0)
        return false;
    if (!withinHeightMapLimit(w, h))
    {
        why = HeightMapFault::TooLarge;
        return false;
    }
    if (!ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE))
        return false;
    const unsigned char* data = ilGetData();
    if (!data)
        return false;
    why = HeightMapFault::None;

    float** grid = new float*[h];
    for (int r = 0; r < h; ++r)
    {
        grid[r] = new float[w];
        for (int c = 0; c < w; ++c)
        {
            size_t k = static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c);
            int v = data[3 * k];
            if (v > 140)
            {
                // Walls get a little unevenness: 10 or 11.
                grid[r][c] = static_cast<float>(10 + (std::rand() % 10) / 6);
            }
            else
            {
                float fraction = static_cast<float>(v / 255.0);
                grid[r][c] = static_cast<float>(*heightScale) * (fraction - 0.5f);
            }
        }
    }
    *heights = grid;
    *width = w;
    *height = h;
    return true;
}

unsigned int TextureLoader::loadTexture(const char* file, int filter)
{
    ScopedImage image;
    if (!ilLoadImage(file))
        return kNoTexture;
    // GL takes only plain RGB or RGBA bytes here; convert paletted, grey,
    // BGR or wider images first.
    ILenum format = hasAlpha(ilGetInteger(IL_IMAGE_FORMAT)) ? IL_RGBA : IL_RGB;
    if (!ilConvertImage(format, IL_UNSIGNED_BYTE))
        return kNoTexture;
    int width = ilGetInteger(IL_IMAGE_WIDTH);
    int height = ilGetInteger(IL_IMAGE_HEIGHT);
    int bytesPerPixel = ilGetInteger(IL_IMAGE_BPP);
    const unsigned char* data = ilGetData();
    if (width <= 0 || height <= 0 || !data)
        return kNoTexture;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // DevIL rows are tightly packed; GL must not expect padded rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (filter == GL_NEAREST || filter == GL_LINEAR)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexImage2D(GL_TEXTURE_2D, 0, bytesPerPixel, width, height, 0, format, GL_UNSIGNED_BYTE, data);
    }
    else
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        filter == GL_LINEAR_MIPMAP_LINEAR ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gluBuild2DMipmaps(GL_TEXTURE_2D, bytesPerPixel, width, height, format, GL_UNSIGNED_BYTE, data);
    }
    return texture;
}

void TextureLoader::deleteTexture(unsigned int texture)
{
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

void freeHeightGrid(float** heights, int rows)
{
    if (!heights)
        return;
    for (int r = 0; r < rows; ++r)
        delete[] heights[r];
    delete[] heights;
}
