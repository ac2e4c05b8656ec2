// Walks a PNG file's chunks by their stated lengths, each bounded by the
// bytes really in the file, and keeps what the image library reads of them.
// The cost grows with the file, never with what its compressed chunks would
// inflate to.
#include "png_chunks.h"

#include <cstdint>
#include <cstring>

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk's length, type and CRC around its data.
constexpr uint64_t kChunkFraming = 12;

// No chunk may state a length past 2^31 - 1.
constexpr uint32_t kLongestChunk = 0x7FFFFFFF;

// Sides beyond any image the game takes, and beyond what the image library
// decodes; below them the sums of the bound fit easily in 64 bits.
constexpr uint32_t kLargestSide = 1u << 24;

uint32_t bigEndian32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Channels of a PNG colour type at a bit depth it allows; 0 for any other
// pair.
int channels(int colourType, int bitDepth)
{
    const bool wide = bitDepth == 8 || bitDepth == 16;
    switch (colourType)
    {
    case 0: return wide || bitDepth == 1 || bitDepth == 2 || bitDepth == 4 ? 1 : 0;
    case 2: return wide ? 3 : 0;
    case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ? 1 : 0;
    case 4: return wide ? 2 : 0;
    case 6: return wide ? 4 : 0;
    default: return 0;
    }
}

// Filtered bytes of a pass of width by height pixels: each row a filter byte
// and its pixels packed to whole bytes.
uint64_t passBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel)
{
    return width == 0 ? 0 : height * (1 + (width * bitsPerPixel + 7) / 8);
}

uint64_t filteredBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced)
{
    if (!interlaced)
        return passBytes(width, height, bitsPerPixel);
    // Adam7's seven passes: first column and row, then column and row steps.
    const uint64_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : passes)
        total += passBytes((width + p[2] - 1 - p[0]) / p[2], (height + p[3] - 1 - p[1]) / p[3], bitsPerPixel);
    return total;
}

// The most IDAT bytes an image of this header can need; 0 for a header no
// PNG may have. Stored deflate blocks, what an encoder writes when coding
// gains nothing, take the filtered bytes, 5 more for each block of at most
// 65,535 and 6 for the zlib header and check. Coded blocks may legally spend
// up to 15 bits on a byte, under twice that; a kilobyte more leaves room for
// the code tables of a few blocks.
uint64_t imageDataBound(const unsigned char* header)
{
    const uint32_t width = bigEndian32(header);
    const uint32_t height = bigEndian32(header + 4);
    const int bitDepth = header[8];
    const int colourType = header[9];
    const int interlace = header[12];
    const int count = channels(colourType, bitDepth);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide || count == 0 || interlace > 1)
        return 0;
    const uint64_t raw = filteredBytes(width, height, static_cast<uint64_t>(count * bitDepth), interlace == 1);
    const uint64_t stored = raw + 5 * ((raw + 65534) / 65535) + 6;
    return 2 * stored + 1024;
}

bool isType(const unsigned char* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

} // namespace

ImageFault readPngPicture(std::FILE* stream, std::vector<unsigned char>* picture)
{
    uint64_t fileSize = 0;
    unsigned char head[8];
    if (!imageFileSize(stream, &fileSize) || std::fseek(stream, 0, SEEK_SET) != 0 ||
        std::fread(head, 1, sizeof head, stream) != sizeof head || std::memcmp(head, kSignature, sizeof head) != 0)
        return ImageFault::NotAnImage;
    picture->assign(head, head + sizeof head);
    uint64_t offset = sizeof head;
    // Zero until the IHDR, which must come first, states the image.
    uint64_t bound = 0;
    uint64_t imageData = 0;
    bool anyImageData = false;
    // The decoder is handed only a whole picture: reading from memory it is
    // not told where the bytes end, and a picture that stops before its IEND
    // has it read the last chunk header again forever, or read bytes nobody
    // wrote.
    for (;;)
    {
        if (fileSize - offset < kChunkFraming || std::fread(head, 1, sizeof head, stream) != sizeof head)
            return ImageFault::CutShort;
        const uint32_t length = bigEndian32(head);
        const unsigned char* type = head + 4;
        if (length > kLongestChunk)
            return ImageFault::NotAnImage;
        if (length > fileSize - offset - kChunkFraming)
            return ImageFault::CutShort;
        offset += kChunkFraming + length;
        const bool header = isType(type, "IHDR");
        if (header != (bound == 0) || (header && length != 13))
            return ImageFault::NotAnImage;
        // The image library reads nothing else of a PNG: text and colour
        // profiles would only be inflated to be thrown away.
        const bool imageChunk = isType(type, "IDAT");
        const bool end = isType(type, "IEND");
        const bool kept = header || imageChunk || end || isType(type, "PLTE") || isType(type, "tRNS");
        // An unknown chunk whose name starts with a capital is one the
        // picture cannot be drawn without.
        if (!kept && !(type[0] & 0x20))
            return ImageFault::NotAnImage;
        if (!kept)
        {
            if (std::fseek(stream, static_cast<long>(length) + 4, SEEK_CUR) != 0)
                return ImageFault::NotAnImage;
            continue;
        }
        // A picture without image data has nothing to decode.
        if (end && !anyImageData)
            return ImageFault::NotAnImage;
        if (imageChunk)
        {
            anyImageData = true;
            imageData += length;
            if (imageData > bound)
                return ImageFault::TooMuchImageData;
        }
        const size_t start = picture->size();
        picture->insert(picture->end(), head, head + sizeof head);
        picture->resize(start + kChunkFraming + length);
        unsigned char* data = picture->data() + start + sizeof head;
        if (std::fread(data, 1, length + 4, stream) != length + 4)
            return ImageFault::CutShort;
        if (header)
        {
            bound = imageDataBound(data);
            if (bound == 0)
                return ImageFault::NotAnImage;
        }
        if (end)
            return ImageFault::None;
    }
}
