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

// The filtered bytes of an image and the rows they come in: each row a
// filter byte and its pixels packed to whole bytes. An interlaced image's
// rows are those of Adam7's seven passes; a pass without columns has none.
struct FilteredImage
{
    uint64_t bytes = 0;
    uint64_t rows = 0;
};

FilteredImage filteredImage(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced)
{
    struct Pass
    {
        uint64_t column, row, columnStep, rowStep;
    };
    static const Pass kWhole[1] = {{0, 0, 1, 1}};
    static const Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const Pass* passes = interlaced ? kAdam7 : kWhole;
    const int passCount = interlaced ? 7 : 1;
    FilteredImage image;
    for (int i = 0; i < passCount; ++i)
    {
        const Pass& p = passes[i];
        const uint64_t columns = (width + p.columnStep - 1 - p.column) / p.columnStep;
        const uint64_t rows = (height + p.rowStep - 1 - p.row) / p.rowStep;
        if (columns == 0)
            continue;
        image.rows += rows;
        image.bytes += rows * (1 + (columns * bitsPerPixel + 7) / 8);
    }
    return image;
}

// What a flush after one row may add to the stream; see imageDataBound.
constexpr uint64_t kRowFlushBytes = 10;

// The most IDAT bytes an image of this header can need; 0 for a header no
// PNG may have. Stored deflate blocks, what an encoder writes when coding
// gains nothing, take the filtered bytes, 5 more for each block of at most
// 65,535 and 6 for the zlib header and check. Coded blocks may legally spend
// up to 15 bits on a byte, under twice that; a kilobyte more leaves room for
// the code tables of a few blocks.
//
// An encoder may also flush the stream after every row (PNG writers do when
// asked to, through a sync flush; a full flush writes the same bytes). A
// flush ends the row's block and writes an empty stored block:
// - Ending the row's block early costs one more block's framing, which the
//   65,535-byte blocks above leave out: 5 bytes for a stored block (3 header
//   bits padded to the byte, then LEN and NLEN). Encoders write a coded block
//   only where it is the smaller, so its framing costs no more.
// - The empty block is 3 header bits, padding to the byte, then 4 bytes of
//   LEN and NLEN. After a block ending on a byte boundary (every stored one)
//   its bits take a byte of their own: 1 + 4 = 5 bytes. After one ending 1 to
//   5 bits into its last byte they fit in that byte: 4 bytes; 6 or 7 bits in,
//   they spill into one more byte: 5 again. So it adds at most 5.
// Each row thus adds at most 10 bytes: a stored row of one grey pixel,
// flushed, is 2 + 5 + 5 = 12 bytes.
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
    const FilteredImage image = filteredImage(width, height, static_cast<uint64_t>(count * bitDepth), interlace == 1);
    const uint64_t stored = image.bytes + 5 * ((image.bytes + 65534) / 65535) + 6;
    return 2 * stored + 1024 + kRowFlushBytes * image.rows;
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
