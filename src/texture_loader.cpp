// DevIL-based image loading. Files are opened as regular files only and an
// image too large is refused by its header's stated size where the kind has
// one, before the decoder allocates anything; a PNG reaches the decoder only
// whole and with the chunks its picture needs alone, a BMP only when the file
// holds the palette and pixels its headers state. Every image is converted to
// 8-bit RGB or RGBA before its bytes are read, so grey, paletted or 16-bit
// files are never read with the wrong stride, and every DevIL image is
// released on every path.
#include "texture_loader.h"

#include "png_chunks.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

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

bool withinSide(long width, long height, int maxSide)
{
    return width <= maxSide && height <= maxSide;
}

uint32_t bigEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

uint32_t littleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The size in the frame header of a JPEG stream: the segments before it are
// stepped over by their lengths. False when no frame header comes before the
// scan data or the end of the file.
bool jpegSize(std::FILE* stream, long* width, long* height)
{
    unsigned char bytes[5];
    if (std::fread(bytes, 1, 2, stream) != 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    for (;;)
    {
        if (std::fgetc(stream) != 0xFF)
            return false;
        int marker = 0xFF;
        while (marker == 0xFF)
            marker = std::fgetc(stream);
        // Markers without a length: restarts, the start of the image, the
        // temporary marker.
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01)
            continue;
        // The scan, the end of the image or the end of the file come first.
        if (marker == EOF || marker == 0xDA || marker == 0xD9 || std::fread(bytes, 1, 2, stream) != 2)
            return false;
        const long length = static_cast<long>(bigEndian(bytes, 2));
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            if (std::fread(bytes, 1, 5, stream) != 5)
                return false;
            *height = static_cast<long>(bigEndian(bytes + 1, 2));
            *width = static_cast<long>(bigEndian(bytes + 3, 2));
            return true;
        }
        if (length < 2 || std::fseek(stream, length - 2, SEEK_CUR) != 0)
            return false;
    }
}

// What a BMP's headers say about the bytes that follow them.
struct BmpLayout
{
    // The oldest header: 16-bit sides, 3-byte colours and no colour count.
    bool oldest = false;
    uint64_t infoSize = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    // The palette colours stated; 0 for all that the bits can index.
    uint64_t colours = 0;
    uint64_t pixelOffset = 0;
    uint64_t fileSize = 0;
    // Whether the headers hold all the fields above, not only the sides.
    bool complete = false;
};

// Reads a BMP's file and info headers; false for a file that is no BMP or
// too short to state its sides. A header too short to say more states its
// sides alone, and is left to the decoder to refuse.
bool readBmpLayout(std::FILE* stream, BmpLayout* layout)
{
    unsigned char header[50];
    if (!imageFileSize(stream, &layout->fileSize) || std::fseek(stream, 0, SEEK_SET) != 0)
        return false;
    const size_t got = std::fread(header, 1, sizeof header, stream);
    if (got < 22 || header[0] != 'B' || header[1] != 'M')
        return false;
    layout->infoSize = littleEndian(header + 14, 4);
    layout->oldest = layout->infoSize == 12;
    layout->pixelOffset = littleEndian(header + 10, 4);
    if (layout->oldest)
    {
        layout->width = littleEndian(header + 18, 2);
        layout->height = littleEndian(header + 20, 2);
        layout->complete = got >= 26;
        layout->bits = layout->complete ? littleEndian(header + 24, 2) : 0;
        return true;
    }
    if (got < 26)
        return false;
    // Sides are signed, the height negative for rows stored top down.
    layout->width = static_cast<int32_t>(littleEndian(header + 18, 4));
    layout->height = static_cast<int32_t>(littleEndian(header + 22, 4));
    layout->complete = got == sizeof header;
    if (!layout->complete)
        return true;
    layout->bits = littleEndian(header + 28, 2);
    layout->compression = littleEndian(header + 30, 4);
    layout->colours = littleEndian(header + 46, 4);
    return true;
}

// The size an image's header states, read without decoding any pixel, for
// the kinds in which a small file can state a large image: PNG, BMP (run
// lengths), TGA (run lengths) and JPEG. False for other kinds and for a
// header that cannot be read, which are left to the decoder.
bool statedSize(std::FILE* stream, ILenum type, long* width, long* height)
{
    if (type == IL_JPG)
        return jpegSize(stream, width, height);
    if (type == IL_BMP)
    {
        BmpLayout layout;
        if (!readBmpLayout(stream, &layout))
            return false;
        *width = static_cast<long>(layout.width < 0 ? -layout.width : layout.width);
        *height = static_cast<long>(layout.height < 0 ? -layout.height : layout.height);
        return true;
    }
    unsigned char header[26];
    const size_t got = std::fread(header, 1, sizeof header, stream);
    switch (type)
    {
    case IL_PNG:
        if (got < 24 || std::memcmp(header + 12, "IHDR", 4) != 0)
            return false;
        *width = static_cast<long>(bigEndian(header + 16, 4));
        *height = static_cast<long>(bigEndian(header + 20, 4));
        return true;
    case IL_TGA:
        if (got < 16)
            return false;
        *width = static_cast<long>(littleEndian(header + 12, 2));
        *height = static_cast<long>(littleEndian(header + 14, 2));
        return true;
    default: return false;
    }
}

// Whether a colour-indexed BMP's header states no more palette colours than
// the file holds between its headers and its pixels: the image library takes
// the stated count (wrapped to 32 bits) and later reads the palette at every
// index the pixels hold. True for other BMPs.
bool bmpPaletteFits(const BmpLayout& layout)
{
    if (layout.bits == 0 || layout.bits > 8)
        return true;
    const uint64_t colours = layout.colours != 0 ? layout.colours : uint64_t{1} << layout.bits;
    const uint64_t paletteStart = 14 + layout.infoSize;
    const uint64_t paletteEnd = std::min(layout.pixelOffset, layout.fileSize);
    return paletteEnd >= paletteStart && colours * (layout.oldest ? 3 : 4) <= paletteEnd - paletteStart;
}

// Whether an uncompressed BMP holds, from its pixel offset to its end, every
// row its sides and depth state, each padded to 4 bytes but the last, whose
// padding no pixel is read from and which some writers leave out. The image
// library reads a cut 1, 4, 16 or 32-bit one without noticing and leaves the
// missing rows as whatever its read cache held. True for run-length BMPs,
// whose decoder stops at the end of the file, and for sides or depths the
// decoder refuses itself.
bool bmpPixelsFit(const BmpLayout& layout)
{
    // Bit fields only say which bits of each pixel hold which colour.
    const uint32_t uncompressed = 0, bitFields = 3;
    const bool depthRead = layout.bits == 1 || layout.bits == 4 || layout.bits == 8 || layout.bits == 16 ||
                           layout.bits == 24 || layout.bits == 32;
    if ((layout.compression != uncompressed && layout.compression != bitFields) || !depthRead || layout.width <= 0 ||
        layout.height == 0)
        return true;
    const uint64_t rowBits = static_cast<uint64_t>(layout.width) * layout.bits;
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    const uint64_t lastRow = (rowBits + 7) / 8;
    const uint64_t rows = static_cast<uint64_t>(layout.height < 0 ? -layout.height : layout.height);
    const uint64_t held = layout.fileSize > layout.pixelOffset ? layout.fileSize - layout.pixelOffset : 0;
    // Divided rather than multiplied: the stated sides may be absurd.
    return lastRow <= held && rows - 1 <= (held - lastRow) / stride;
}

// Decodes the opened file of the given kind into the bound image. A PNG is
// walked first and handed over from memory without the chunks the picture
// does not need.
ImageFault loadImage(std::FILE* stream, ILenum type)
{
    BmpLayout bmp;
    if (type == IL_BMP && readBmpLayout(stream, &bmp) && bmp.complete)
    {
        if (!bmpPaletteFits(bmp))
            return ImageFault::NotAnImage;
        if (!bmpPixelsFit(bmp))
            return ImageFault::CutShort;
    }
    if (type == IL_PNG)
    {
        std::vector<unsigned char> picture;
        const ImageFault fault = readPngPicture(stream, &picture);
        if (fault != ImageFault::None)
            return fault;
        return picture.size() <= std::numeric_limits<ILuint>::max() &&
                       ilLoadL(IL_PNG, picture.data(), static_cast<ILuint>(picture.size()))
                   ? ImageFault::None
                   : ImageFault::NotAnImage;
    }
    return type != IL_TYPE_UNKNOWN && std::fseek(stream, 0, SEEK_SET) == 0 && ilLoadF(type, stream)
               ? ImageFault::None
               : ImageFault::NotAnImage;
}

// Whether every pixel of the bound image, when colour-indexed, names an
// entry its palette holds: converting it reads the palette at each index,
// past its end for an index beyond it.
bool indexesWithinPalette()
{
    if (ilGetInteger(IL_IMAGE_FORMAT) != IL_COLOUR_INDEX)
        return true;
    const ILint colours = ilGetInteger(IL_PALETTE_NUM_COLS);
    const ILint size = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
    const ILubyte* data = ilGetData();
    if (ilGetInteger(IL_IMAGE_BPP) != 1 || !data || size < 0)
        return false;
    for (ILint i = 0; i < size; ++i)
        if (data[i] >= colours)
            return false;
    return true;
}

// Decodes an image file into the bound image. The file must be a regular
// one; an image whose header states more than maxSide pixels on a side is
// refused before any of its pixels are read, any other once decoded. A
// colour-indexed image is refused when a pixel indexes past its palette.
ImageFault decodeImage(const char* file, int maxSide)
{
    ImageFault fault = ImageFault::None;
    ImageFile stream = openImageFile(file, &fault);
    if (!stream)
        return fault;
    // The kind the name says, as the library judges a named file, else the
    // kind the bytes say.
    ILenum type = ilTypeFromExt(file);
    if (type == IL_TYPE_UNKNOWN)
        type = ilDetermineTypeF(stream.get());
    long statedWidth = 0, statedHeight = 0;
    if (std::fseek(stream.get(), 0, SEEK_SET) == 0 && statedSize(stream.get(), type, &statedWidth, &statedHeight) &&
        !withinSide(statedWidth, statedHeight, maxSide))
        return ImageFault::TooLarge;
    fault = loadImage(stream.get(), type);
    if (fault != ImageFault::None)
        return fault;
    const ILint width = ilGetInteger(IL_IMAGE_WIDTH);
    const ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
    if (width <= 0 || height <= 0)
        return ImageFault::NotAnImage;
    if (!withinSide(width, height, maxSide))
        return ImageFault::TooLarge;
    return indexesWithinPalette() ? ImageFault::None : ImageFault::PaletteOverrun;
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
                                  ImageFault* fault)
{
    ImageFault unused = ImageFault::None;
    ImageFault& why = fault ? *fault : unused;
    ScopedImage image;
    why = decodeImage(file, kMaxHeightMapSide);
    if (why != ImageFault::None)
        return false;
    why = ImageFault::NotAnImage;
    if (!ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE))
        return false;
    const int w = ilGetInteger(IL_IMAGE_WIDTH);
    const int h = ilGetInteger(IL_IMAGE_HEIGHT);
    const unsigned char* data = ilGetData();
    if (!data)
        return false;
    why = ImageFault::None;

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

unsigned int TextureLoader::loadTexture(const char* file, int filter, ImageFault* fault)
{
    ImageFault unused = ImageFault::None;
    ImageFault& why = fault ? *fault : unused;
    ScopedImage image;
    why = decodeImage(file, kMaxLoadedTextureSide);
    if (why != ImageFault::None)
        return kNoTexture;
    why = ImageFault::NotAnImage;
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
    why = ImageFault::None;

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
