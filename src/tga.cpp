// The TGA image library: reading every image type with run-length decoding
// and colour maps, writing with per-row run-length encoding and the TGA 2.0
// footer, and in-place pixel conversions. Sizes are computed in size_t and
// every count in a file is bounded by the bytes the file really holds.
#include "tga.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Packet counts are stored in 7 bits as count minus one, so one packet holds at most 128 pixels: a
// count byte of 127 means 128 raw pixels, and 255 means a run of 128.
const int kMaxRunLength = 128;
// The widest pixel is 32 bits. The encoder's packet buffer is sized by it, so a raw packet of 128
// such pixels plus its count byte fits in 513 bytes.
const int kMaxPixelBytes = 4;
// Width, height and colour-map fields are 16-bit in the header, so 65535 is the largest side that
// can be written unchanged.
const size_t kHeaderFieldMax = 0xFFFF;

const char kFooterSignature[] = "TRUEVISION-XFILE.";

// Types 1 and 9 are colour-mapped, 2 and 10 true-colour, and 3 and 11 monochrome. The second of
// each pair is the run-length form, as the targaIs* tests below read them.
bool isValidImageType(int type)
{
    return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
}

// Only whole-byte depths are taken; every size computation below divides the depth by 8 and relies
// on it being exact.
bool isValidPixelDepth(int depth)
{
    return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

bool isTrueColorDepth(int depth)
{
    return depth == 16 || depth == 24 || depth == 32;
}

// The header checks a file must pass to be read and a record to be written.
int checkImageType(const TargaImage& image)
{
    // Type 0 gets its own error, distinct from an unknown type, so that a caller can tell an image
    // with no data from one it cannot read.
    if (image.imageType == 0)
        return kTargaErrNoImageData;
    if (!isValidImageType(image.imageType))
        return kTargaErrImageType;
    return kTargaOk;
}

int checkColorMapFields(const TargaImage& image)
{
    // The map fields are judged only when a map is present. A missing map leaves its length and
    // depth unchecked, because nothing is read or written from them.
    if (image.colorMapType == 1)
    {
        if (image.colorMapLength == 0)
            return kTargaErrColorMapLength;
        if (!isTrueColorDepth(image.colorMapDepth))
            return kTargaErrColorMapDepth;
    }
    return kTargaOk;
}

// Colour-mapped pixels are 8-bit indices.
bool isValidImagePixelDepth(const TargaImage& image)
{
    return isValidPixelDepth(image.pixelDepth) && (!targaIsColorMapped(image) || image.pixelDepth == 8);
}

size_t pixelCount(const TargaImage& image)
{
    // Both sides are 16-bit, so the product is at most 65535 × 65535 = 4294836225. That still fits
    // a 32-bit size_t.
    return static_cast<size_t>(image.width) * image.height;
}

size_t colorMapBytes(const TargaImage& image)
{
    // Room for every index up to origin plus length, not just the stored entries. For example,
    // origin 16, length 240 and depth 24 give (16 + 240) × 3 = 768 bytes.
    return (static_cast<size_t>(image.colorMapOrigin) + image.colorMapLength) * (image.colorMapDepth / 8);
}

// Conversions walk the whole pixel buffer; a record without one, or with an
// empty size, has nothing they could safely touch.
int checkPixelBuffer(const TargaImage& image)
{
    if (!image.pixels)
        return kTargaErrNoImageData;
    if (image.width == 0 || image.height == 0)
        return kTargaErrDimensions;
    return kTargaOk;
}

// Pixels of any depth the library handles, present in their buffer.
int checkPixels(const TargaImage& image)
{
    if (!isValidPixelDepth(image.pixelDepth))
        return kTargaErrPixelDepth;
    return checkPixelBuffer(image);
}

// Per-pixel colour edits work on unmapped true-colour pixels only.
int checkTrueColorPixels(const TargaImage& image)
{
    if (!isTrueColorDepth(image.pixelDepth))
        return kTargaErrPixelDepth;
    return checkPixelBuffer(image);
}

// Every reader and writer here reports success only when all the bytes it asked for moved; a short
// count is treated as the end of the file or a write error.
bool readByte(FILE* file, uint8_t& value)
{
    return std::fread(&value, 1, 1, file) == 1;
}

bool readWord(FILE* file, uint16_t& value)
{
    uint8_t bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2)
        return false;
    // Header words are little-endian: the bytes 0x00 0x01 read as 256.
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool writeByte(FILE* file, uint8_t value)
{
    return std::fwrite(&value, 1, 1, file) == 1;
}

bool writeWord(FILE* file, uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return std::fwrite(bytes, 1, 2, file) == 2;
}

// The bytes left between the stream's position and its end; false when the
// stream cannot seek (a pipe), in which case nothing can be measured.
bool remainingBytes(FILE* file, size_t& remaining, bool& restored)
{
    // The position is put back after measuring. When that fails, restored is false and the
    // stream's position can no longer be trusted.
    restored = true;
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file);
    restored = std::fseek(file, position, SEEK_SET) == 0;
    if (end < position)
        return false;
    remaining = static_cast<size_t>(end - position);
    return true;
}

// Refuses pixel data that the rest of the file cannot hold before the buffer
// for it is allocated: a header may claim four billion pixels in a few bytes.
int checkPixelDataPresent(FILE* file, const TargaImage& image, size_t pixelBytes)
{
    size_t remaining = 0;
    bool restored = true;
    const bool measured = remainingBytes(file, remaining, restored);
    // A stream whose position was lost mid-measure cannot go on reading pixels from the right
    // place, so this is reported as a failed read.
    if (!restored)
        return kTargaErrEndOfFile;
    // An unseekable stream skips the check and reads as far as its data goes, where a short read
    // is still caught.
    if (!measured)
        return kTargaOk;
    size_t needed = pixelBytes;
    if (targaIsRunLength(image))
    {
        // The densest packet holds 128 pixels in a count byte and one pixel.
        const size_t packets = (pixelCount(image) + kMaxRunLength - 1) / kMaxRunLength;
        // Each packet is the count byte plus one pixel. For a 1000 × 1000 24-bit run-length image:
        // ceil(1000000 / 128) = 7813 packets × 4 = 31252 bytes at least.
        needed = packets * (1 + image.pixelDepth / 8);
    }
    return needed > remaining ? kTargaErrEndOfFile : kTargaOk;
}

int decodeRunLength(FILE* file, TargaImage& image)
{
    const size_t total = pixelCount(image);
    const size_t n = image.pixelDepth / 8;
    size_t decoded = 0;
    while (decoded < total)
    {
        uint8_t packet = 0;
        if (!readByte(file, packet))
            return kTargaErrEndOfFile;
        // The low 7 bits hold the count minus one; the top bit marks a run. For example, packet
        // 0x85 = 133 is a run of 6, and 0x05 is 6 raw pixels.
        const size_t count = (packet & 127u) + 1;
        uint8_t* out = image.pixels + decoded * n;
        if (packet < 128)
        {
            // Judged before the read, so raw data never lands past the end of the pixel buffer.
            if (decoded + count > total)
                return kTargaErrCorruptRunLength;
            if (std::fread(out, 1, count * n, file) != count * n)
                return kTargaErrEndOfFile;
        }
        else
        {
            // The run's pixel is read before its length is judged, so a file
            // that ends there is short rather than corrupt. One pixel always
            // fits: fewer than total pixels are decoded.
            if (std::fread(out, 1, n, file) != n)
                return kTargaErrEndOfFile;
            if (decoded + count > total)
                return kTargaErrCorruptRunLength;
            // Copies the one pixel read into the rest of the run, each from the first so no copy
            // depends on another.
            for (size_t i = 1; i < count; ++i)
                std::memcpy(out + i * n, out, n);
        }
        // Packets may cross row boundaries; only the total pixel count is tracked.
        decoded += count;
    }
    return kTargaOk;
}

// The 18 header bytes, each field checked as it is read; nothing allocated.
int readHeader(TargaImage& image, FILE* file)
{
    // Fields are read in file order and each is checked as soon as it arrives. The first bad field
    // stops the read, and no later byte is consumed.
    if (!readByte(file, image.idLength) || !readByte(file, image.colorMapType))
        return kTargaErrEndOfFile;
    if (image.colorMapType > 1)
        return kTargaErrColorMapType;

    if (!readByte(file, image.imageType))
        return kTargaErrEndOfFile;
    const int type = checkImageType(image);
    if (type != kTargaOk)
        return type;
    // The map flag must agree with the type in both directions: a mapped type needs a map, and an
    // unmapped one may not carry one.
    if (targaIsColorMapped(image) && image.colorMapType == 0)
        return kTargaErrMissingColorMap;
    if (!targaIsColorMapped(image) && image.colorMapType == 1)
        return kTargaErrExtraColorMap;

    if (!readWord(file, image.colorMapOrigin) || !readWord(file, image.colorMapLength) ||
        !readByte(file, image.colorMapDepth))
        return kTargaErrEndOfFile;
    const int colorMap = checkColorMapFields(image);
    if (colorMap != kTargaOk)
        return colorMap;

    if (!readWord(file, image.xOrigin) || !readWord(file, image.yOrigin) || !readWord(file, image.width) ||
        !readWord(file, image.height))
        return kTargaErrEndOfFile;
    // Zero sides are refused here so that every later pixel count is at least one.
    if (image.width == 0 || image.height == 0)
        return kTargaErrDimensions;

    if (!readByte(file, image.pixelDepth))
        return kTargaErrEndOfFile;
    // Depth is checked after the map fields because a mapped image must use 8-bit indices whatever
    // its map depth.
    if (!isValidImagePixelDepth(image))
        return kTargaErrPixelDepth;
    if (!readByte(file, image.descriptor))
        return kTargaErrEndOfFile;
    return kTargaOk;
}

// The identification, colour map and pixels that follow a read header.
int readData(TargaImage& image, FILE* file)
{
    if (image.idLength != 0)
    {
        // idLength is a byte, so at most 255 bytes are allocated here.
        image.idData = static_cast<uint8_t*>(std::malloc(image.idLength));
        if (!image.idData)
            return kTargaErrNoMemory;
        if (std::fread(image.idData, 1, image.idLength, file) != image.idLength)
            return kTargaErrEndOfFile;
    }

    if (image.colorMapType == 1)
    {
        // Entries below the first index are not in the file; they read as zero.
        const size_t entryBytes = image.colorMapDepth / 8;
        // The buffer is zeroed so entries below the origin, absent from the file, read as zero.
        // With origin 16, the file's first entry goes to index 16.
        image.colorMap = static_cast<uint8_t*>(std::calloc(colorMapBytes(image), 1));
        if (!image.colorMap)
            return kTargaErrNoMemory;
        const size_t stored = static_cast<size_t>(image.colorMapLength) * entryBytes;
        uint8_t* first = image.colorMap + static_cast<size_t>(image.colorMapOrigin) * entryBytes;
        if (std::fread(first, 1, stored, file) != stored)
            return kTargaErrEndOfFile;
    }

    const size_t pixelBytes = pixelCount(image) * (image.pixelDepth / 8);
    // The check comes before the allocation below, so a short file with huge stated sides fails
    // without allocating its pixel buffer.
    const int present = checkPixelDataPresent(file, image, pixelBytes);
    if (present != kTargaOk)
        return present;
    image.pixels = static_cast<uint8_t*>(std::malloc(pixelBytes));
    if (!image.pixels)
        return kTargaErrNoMemory;
    // Run-length data is expanded into the same buffer, which holds exactly width × height pixels
    // at the stated depth.
    if (targaIsRunLength(image))
        return decodeRunLength(file, image);
    if (std::fread(image.pixels, 1, pixelBytes, file) != pixelBytes)
        return kTargaErrEndOfFile;
    return kTargaOk;
}

bool samePixel(const uint8_t* row, size_t n, int a, int b)
{
    return std::memcmp(row + static_cast<size_t>(a) * n, row + static_cast<size_t>(b) * n, n) == 0;
}

// One-byte pixels need three equal pixels for a run to pay off: a run of two
// costs as much as a raw packet of two.
bool runStartsAt(const uint8_t* row, size_t n, int width, int x)
{
    // A run needs at least two equal pixels starting at x; the last pixel of a row can never start
    // one.
    if (x >= width - 1 || !samePixel(row, n, x, x + 1))
        return false;
    if (n == 1)
        return x < width - 2 && samePixel(row, n, x + 1, x + 2);
    return true;
}

bool encodeRow(FILE* file, const uint8_t* row, size_t n, int width)
{
    // Packets never span rows; each row starts fresh at x = 0.
    uint8_t packet[1 + kMaxRunLength * kMaxPixelBytes];
    int x = 0;
    while (x < width)
    {
        const bool run = runStartsAt(row, n, width, x);
        int length = 0;
        // The last one or two pixels of a row are sent as one packet of their own. Two equal
        // pixels there become a run, and otherwise a raw pair.
        if (x == width - 1)
            length = 1;
        else if (x == width - 2)
            length = 2;
        else
        {
            length = 2;
            if (run)
            {
                // Extends the run while the next pixel equals the first, up to 128. For example,
                // pixels A A A B at x = 0 give a run of 3, count byte 130, followed by A's bytes
                // once.
                while (x + length < width && length < kMaxRunLength && samePixel(row, n, x + length, x))
                    ++length;
            }
            else
            {
                // Extends the raw packet until a run would start at its next pixel, so that run
                // begins the following packet.
                while (x + length < width && length < kMaxRunLength && !runStartsAt(row, n, width, x + length))
                    ++length;
            }
        }
        const size_t dataBytes = run ? n : static_cast<size_t>(length) * n;
        // The count byte is length minus one, with 128 added for a run.
        packet[0] = static_cast<uint8_t>((length - 1) + (run ? 128 : 0));
        std::memcpy(packet + 1, row + static_cast<size_t>(x) * n, dataBytes);
        if (std::fwrite(packet, 1, 1 + dataBytes, file) != 1 + dataBytes)
            return false;
        // Every packet advances x by the number of pixels it covers, so the loop ends exactly at
        // width.
        x += length;
    }
    return true;
}

int writeShortcut(const char* fileName, uint8_t* pixels, int width, int height, int depth, uint8_t type,
                  bool swapRedBlue)
{
    // The record points at the caller's buffer rather than a copy, so a red-blue swap below
    // changes the caller's pixels, and they stay swapped after the write.
    TargaImage image;
    const int init = initTargaHeader(image, pixels, width, height, depth);
    if (init != kTargaOk)
        return init;
    // Types 2, 3, 10 and 11 are passed by the shortcuts below: true-colour and monochrome, each
    // plain or run-length.
    image.imageType = type;
    if (swapRedBlue)
    {
        const int swapped = swapTargaRedBlue(image);
        if (swapped != kTargaOk)
            return swapped;
    }
    return writeTargaFile(fileName, image);
}

// Grows or shrinks the pixel buffer; the old buffer stays valid on failure.
bool resizePixels(TargaImage& image, size_t bytes)
{
    // realloc leaves the old block in place when it fails, which is why image.pixels is updated
    // only on success.
    uint8_t* resized = static_cast<uint8_t*>(std::realloc(image.pixels, bytes));
    if (!resized)
        return false;
    image.pixels = resized;
    return true;
}

} // namespace

int targaAttributeBits(const TargaImage& image)
{
    // The low four bits of the descriptor count the attribute (alpha) bits per pixel.
    return image.descriptor & 15;
}

bool targaIsRightToLeft(const TargaImage& image)
{
    return (image.descriptor & 0x10) != 0;
}

bool targaIsTopToBottom(const TargaImage& image)
{
    return (image.descriptor & 0x20) != 0;
}

bool targaIsColorMapped(const TargaImage& image)
{
    return image.imageType == 1 || image.imageType == 9;
}

bool targaIsRunLength(const TargaImage& image)
{
    return image.imageType == 9 || image.imageType == 10 || image.imageType == 11;
}

bool targaIsMonochrome(const TargaImage& image)
{
    return image.imageType == 3 || image.imageType == 11;
}

uint8_t* targaPixelAddress(const TargaImage& image, int x, int y)
{
    // Out-of-range coordinates or a record without pixels give null rather than an address.
    if (!image.pixels || x < 0 || y < 0 || x >= image.width || y >= image.height)
        return nullptr;
    // Coordinates are logical, with the top-left at (0, 0). For a bottom-up image of height 10, y
    // = 0 maps to stored row 9.
    if (!targaIsTopToBottom(image))
        y = image.height - 1 - y;
    if (targaIsRightToLeft(image))
        x = image.width - 1 - x;
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * image.width;
    return image.pixels + index * (image.pixelDepth / 8);
}

const char* targaErrorText(int code)
{
    static const char* const texts[] = {
        "no error",
        "error opening file",
        "premature end of file",
        "error writing to file",
        "invalid color map type",
        "invalid image type",
        "no image data included",
        "color-mapped image without color map",
        "non-color-mapped image with extraneous color map",
        "color map has zero length",
        "invalid color map depth",
        "the image dimensions are zero",
        "invalid pixel depth",
        "out of memory",
        "image is not color mapped",
        "RLE data is corrupt",
        "color map index out of range",
        "image is mono",
        "desaturation divisor is zero",
    };
    // Any code outside the table, negative ones included, gets the fallback text rather than
    // reading past it.
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0]))
        return "unknown error code";
    return texts[code];
}

int readTargaFile(TargaImage& image, const char* fileName)
{
    // A null name is treated like a file that cannot be opened.
    FILE* file = fileName ? std::fopen(fileName, "rb") : nullptr;
    if (!file)
        return kTargaErrOpen;
    const int result = readTargaStream(image, file);
    // The file is closed whatever the read's result; a failed read has already freed its buffers.
    std::fclose(file);
    return result;
}

int readTargaStream(TargaImage& image, FILE* file)
{
    int result = readTargaHeader(image, file);
    if (result == kTargaOk)
        result = readData(image, file);
    // On any failure, the id, map and pixel buffers read so far are freed, so the caller owns
    // buffers only after success.
    if (result != kTargaOk)
        freeTargaBuffers(image);
    return result;
}

int readTargaHeader(TargaImage& image, FILE* file)
{
    // The buffers are nulled first, so a later freeTargaBuffers after a failed header frees
    // nothing it should not.
    image.idData = nullptr;
    image.colorMap = nullptr;
    image.pixels = nullptr;
    if (!file)
        return kTargaErrOpen;
    return readHeader(image, file);
}

int writeTargaFile(const char* fileName, const TargaImage& image)
{
    FILE* file = fileName ? std::fopen(fileName, "wb") : nullptr;
    if (!file)
        return kTargaErrOpen;
    int result = writeTargaStream(file, image);
    // A failed close can lose buffered bytes; it turns success into a write error but never hides
    // an earlier error code.
    if (std::fclose(file) != 0 && result == kTargaOk)
        result = kTargaErrWrite;
    return result;
}

int writeTargaStream(FILE* file, const TargaImage& image)
{
    if (!file)
        return kTargaErrOpen;
    if (!writeByte(file, image.idLength))
        return kTargaErrWrite;
    // Checks are interleaved with writes in header order, so the error reported is the one for the
    // first bad field.
    if (image.colorMapType > 1)
        return kTargaErrColorMapType;
    if (!writeByte(file, image.colorMapType))
        return kTargaErrWrite;

    const int type = checkImageType(image);
    if (type != kTargaOk)
        return type;
    if (!image.pixels)
        return kTargaErrNoImageData;
    if (!writeByte(file, image.imageType))
        return kTargaErrWrite;
    // Unlike the reader, this also needs the map buffer itself, because its entries are written
    // from memory.
    if (targaIsColorMapped(image) && (image.colorMapType == 0 || !image.colorMap))
        return kTargaErrMissingColorMap;
    if (!targaIsColorMapped(image) && image.colorMapType == 1)
        return kTargaErrExtraColorMap;
    const int colorMap = checkColorMapFields(image);
    if (colorMap != kTargaOk)
        return colorMap;

    if (!writeWord(file, image.colorMapOrigin) || !writeWord(file, image.colorMapLength) ||
        !writeByte(file, image.colorMapDepth) || !writeWord(file, image.xOrigin) || !writeWord(file, image.yOrigin))
        return kTargaErrWrite;
    if (image.width == 0 || image.height == 0)
        return kTargaErrDimensions;
    if (!writeWord(file, image.width) || !writeWord(file, image.height))
        return kTargaErrWrite;
    if (!isValidImagePixelDepth(image))
        return kTargaErrPixelDepth;
    if (!writeByte(file, image.pixelDepth) || !writeByte(file, image.descriptor))
        return kTargaErrWrite;

    if (image.idLength != 0)
    {
        // A record without its id bytes still gets as many bytes as its header
        // announces, so that the pixels start where a reader looks for them.
        static const uint8_t zeros[255] = {};
        // idLength is one byte, so 255 zeros always cover it.
        const uint8_t* id = image.idData ? image.idData : zeros;
        if (std::fwrite(id, 1, image.idLength, file) != image.idLength)
            return kTargaErrWrite;
    }
    if (image.colorMapType == 1)
    {
        const size_t entryBytes = image.colorMapDepth / 8;
        const size_t stored = static_cast<size_t>(image.colorMapLength) * entryBytes;
        // Only the stored entries from the origin on are written, matching what readData places in
        // memory.
        const uint8_t* first = image.colorMap + static_cast<size_t>(image.colorMapOrigin) * entryBytes;
        if (std::fwrite(first, 1, stored, file) != stored)
            return kTargaErrWrite;
    }

    const size_t n = image.pixelDepth / 8;
    if (targaIsRunLength(image))
    {
        const size_t rowBytes = static_cast<size_t>(image.width) * n;
        // Rows are encoded separately, so no packet crosses from one row into the next.
        for (size_t y = 0; y < image.height; ++y)
        {
            if (!encodeRow(file, image.pixels + y * rowBytes, n, image.width))
                return kTargaErrWrite;
        }
    }
    else
    {
        const size_t pixelBytes = pixelCount(image) * n;
        if (std::fwrite(image.pixels, 1, pixelBytes, file) != pixelBytes)
            return kTargaErrWrite;
    }

    // The footer has two 4-byte offsets left at zero, meaning no extension or developer area, then
    // the signature. The signature is copied with its terminating null, filling bytes 8 to 25.
    uint8_t footer[26] = {};
    std::memcpy(footer + 8, kFooterSignature, sizeof kFooterSignature);
    if (std::fwrite(footer, 1, sizeof footer, file) != sizeof footer)
        return kTargaErrWrite;
    return kTargaOk;
}

int writeTargaMono(const char* fileName, uint8_t* pixels, int width, int height)
{
    return writeShortcut(fileName, pixels, width, height, 8, 3, false);
}

int writeTargaMonoRunLength(const char* fileName, uint8_t* pixels, int width, int height)
{
    return writeShortcut(fileName, pixels, width, height, 8, 11, false);
}

int writeTargaColor(const char* fileName, uint8_t* pixels, int width, int height, int depth)
{
    return writeShortcut(fileName, pixels, width, height, depth, 2, false);
}

int writeTargaColorRunLength(const char* fileName, uint8_t* pixels, int width, int height, int depth)
{
    return writeShortcut(fileName, pixels, width, height, depth, 10, false);
}

int writeTargaColorSwapped(const char* fileName, uint8_t* pixels, int width, int height, int depth)
{
    return writeShortcut(fileName, pixels, width, height, depth, 2, true);
}

int writeTargaColorRunLengthSwapped(const char* fileName, uint8_t* pixels, int width, int height, int depth)
{
    return writeShortcut(fileName, pixels, width, height, depth, 10, true);
}

int initTargaHeader(TargaImage& image, uint8_t* pixels, int width, int height, int depth)
{
    // The record is reset first, so a refused size leaves a blank record with no pixels, never a
    // half-filled one.
    image = TargaImage{};
    // The header holds 16-bit sizes and an 8-bit depth: anything that would
    // not survive the narrowing is refused rather than written as another size.
    if (width <= 0 || height <= 0 || static_cast<size_t>(width) > kHeaderFieldMax ||
        static_cast<size_t>(height) > kHeaderFieldMax)
        return kTargaErrDimensions;
    if (!isValidPixelDepth(depth))
        return kTargaErrPixelDepth;
    image.width = static_cast<uint16_t>(width);
    image.height = static_cast<uint16_t>(height);
    image.pixelDepth = static_cast<uint8_t>(depth);
    // Bit 0x20 marks rows as stored top first, so the caller's buffer is taken with its first row
    // at the top.
    image.descriptor = 0x20;
    image.pixels = pixels;
    return kTargaOk;
}

int flipTargaHorizontally(TargaImage& image)
{
    const int pixels = checkPixels(image);
    if (pixels != kTargaOk)
        return pixels;
    const size_t n = image.pixelDepth / 8;
    const size_t rowBytes = static_cast<size_t>(image.width) * n;
    for (size_t y = 0; y < image.height; ++y)
    {
        uint8_t* row = image.pixels + y * rowBytes;
        // Swaps pixels from both ends toward the middle; with an odd width, the middle pixel stays
        // put.
        for (size_t left = 0, right = image.width - 1u; left < right; ++left, --right)
            std::swap_ranges(row + left * n, row + (left + 1) * n, row + right * n);
    }
    // Toggling the right-to-left bit keeps targaPixelAddress returning the same logical pixel for
    // each (x, y). Only the storage order changes.
    image.descriptor ^= 0x10;
    return kTargaOk;
}

int flipTargaVertically(TargaImage& image)
{
    const int pixels = checkPixels(image);
    if (pixels != kTargaOk)
        return pixels;
    const size_t rowBytes = static_cast<size_t>(image.width) * (image.pixelDepth / 8);
    for (size_t top = 0, bottom = image.height - 1u; top < bottom; ++top, --bottom)
        std::swap_ranges(image.pixels + top * rowBytes, image.pixels + (top + 1) * rowBytes,
                         image.pixels + bottom * rowBytes);
    // As for the horizontal flip: the stored rows are reversed and the descriptor says so, so
    // logical coordinates still name the same pixels.
    image.descriptor ^= 0x20;
    return kTargaOk;
}

int expandTargaColorMap(TargaImage& image)
{
    if (!targaIsColorMapped(image))
        return kTargaErrNotColorMapped;
    if (image.pixelDepth != 8)
        return kTargaErrPixelDepth;
    // A map depth of 8 passes this test, so expansion can yield an 8-bit true-colour record.
    if (!isValidPixelDepth(image.colorMapDepth))
        return kTargaErrColorMapDepth;
    if (!image.colorMap)
        return kTargaErrMissingColorMap;
    const int buffer = checkPixelBuffer(image);
    if (buffer != kTargaOk)
        return buffer;

    const size_t entryBytes = image.colorMapDepth / 8;
    const size_t count = pixelCount(image);
    if (!resizePixels(image, count * entryBytes))
        return kTargaErrNoMemory;
    // From the last pixel back, so that no index is overwritten before it is read.
    const size_t entries = static_cast<size_t>(image.colorMapOrigin) + image.colorMapLength;
    for (size_t i = count; i-- > 0;)
    {
        const size_t index = image.pixels[i];
        if (index >= entries)
            return kTargaErrColorIndex;
        std::memmove(image.pixels + i * entryBytes, image.colorMap + index * entryBytes, entryBytes);
    }
    // The record becomes plain true-colour at the map's depth, and its map is freed and described
    // as absent.
    image.imageType = 2;
    image.pixelDepth = image.colorMapDepth;
    std::free(image.colorMap);
    image.colorMap = nullptr;
    image.colorMapType = 0;
    image.colorMapOrigin = 0;
    image.colorMapLength = 0;
    image.colorMapDepth = 0;
    return kTargaOk;
}

int unpackTargaPixel(const uint8_t* pixel, int depth, uint8_t* blue, uint8_t* green, uint8_t* red, uint8_t* alpha)
{
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;
    switch (depth)
    {
    case 8: b = g = r = pixel[0]; break;
    case 16:
    {
        const unsigned value = pixel[0] | pixel[1] << 8;
        // Each 5-bit channel is shifted up by 3, so a channel value of 31 becomes 248, not 255.
        // Bit 15 gives full or no alpha.
        b = static_cast<uint8_t>((value & 31u) << 3);
        g = static_cast<uint8_t>((value >> 5 & 31u) << 3);
        r = static_cast<uint8_t>((value >> 10 & 31u) << 3);
        a = (value & 0x8000u) ? 255 : 0;
        break;
    }
    case 24:
        b = pixel[0];
        g = pixel[1];
        r = pixel[2];
        break;
    case 32:
        b = pixel[0];
        g = pixel[1];
        r = pixel[2];
        a = pixel[3];
        break;
    default: return kTargaErrPixelDepth;
    }
    // Null outputs are skipped, so callers can ask for only the channels they need.
    if (blue)
        *blue = b;
    if (green)
        *green = g;
    if (red)
        *red = r;
    if (alpha)
        *alpha = a;
    return kTargaOk;
}

int packTargaPixel(uint8_t* pixel, int depth, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha)
{
    switch (depth)
    {
    case 16:
    {
        // Each channel keeps its top 5 bits: 255 becomes 31, which unpacks back to 248.
        unsigned value = (blue >> 3) | (green >> 3) << 5 | (red >> 3) << 10;
        // Alpha above 127 sets the one attribute bit; anything else clears it.
        if (alpha > 127)
            value |= 0x8000u;
        pixel[0] = static_cast<uint8_t>(value & 0xFF);
        pixel[1] = static_cast<uint8_t>(value >> 8);
        return kTargaOk;
    }
    case 24:
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        return kTargaOk;
    case 32:
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        pixel[3] = alpha;
        return kTargaOk;
    // Depth 8 is refused here: the packer cannot write grey or index pixels, only unpack them.
    default: return kTargaErrPixelDepth;
    }
}

int convertTargaDepth(TargaImage& image, int depth)
{
    if (!isTrueColorDepth(depth) || !isValidPixelDepth(image.pixelDepth))
        return kTargaErrPixelDepth;
    // Mapped images are expanded first, so the conversion below always works on true-colour
    // pixels.
    if (targaIsColorMapped(image))
    {
        const int expanded = expandTargaColorMap(image);
        if (expanded != kTargaOk)
            return expanded;
    }
    // Reached after expansion, so a mapped image whose map already has the target depth is done.
    if (image.pixelDepth == depth)
        return kTargaOk;
    const int buffer = checkPixelBuffer(image);
    if (buffer != kTargaOk)
        return buffer;

    const int oldDepth = image.pixelDepth;
    const size_t oldBytes = static_cast<size_t>(oldDepth / 8);
    const size_t newBytes = static_cast<size_t>(depth / 8);
    const size_t count = pixelCount(image);
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;
    if (newBytes >= oldBytes)
    {
        if (!resizePixels(image, count * newBytes))
            return kTargaErrNoMemory;
        // Backwards: each wider pixel lands on bytes already converted or its own.
        for (size_t i = count; i-- > 0;)
        {
            // Each pixel is unpacked into locals before packing, so its own old bytes may be
            // overwritten safely.
            unpackTargaPixel(image.pixels + i * oldBytes, oldDepth, &b, &g, &r, &a);
            packTargaPixel(image.pixels + i * newBytes, depth, b, g, r, a);
        }
        image.pixelDepth = static_cast<uint8_t>(depth);
        return kTargaOk;
    }
    // Narrowing runs forward: pixel i is written at i × newBytes, never past where unread pixels
    // start.
    for (size_t i = 0; i < count; ++i)
    {
        unpackTargaPixel(image.pixels + i * oldBytes, oldDepth, &b, &g, &r, &a);
        packTargaPixel(image.pixels + i * newBytes, depth, b, g, r, a);
    }
    // The pixels are converted now, so the record says so even if the buffer
    // could not be shrunk: the larger buffer stays valid.
    image.pixelDepth = static_cast<uint8_t>(depth);
    return resizePixels(image, count * newBytes) ? kTargaOk : kTargaErrNoMemory;
}

int swapTargaRedBlue(TargaImage& image)
{
    const int pixels = checkTrueColorPixels(image);
    if (pixels != kTargaOk)
        return pixels;
    const size_t n = image.pixelDepth / 8;
    const size_t count = pixelCount(image);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t b = 0;
        uint8_t g = 0;
        uint8_t r = 0;
        uint8_t a = 0;
        unpackTargaPixel(image.pixels + i * n, image.pixelDepth, &b, &g, &r, &a);
        // Packs red into the blue slot and blue into the red slot, keeping green and alpha. At 16
        // bits, channels lose their low 3 bits on the round trip.
        packTargaPixel(image.pixels + i * n, image.pixelDepth, r, g, b, a);
    }
    return kTargaOk;
}

int desaturateTarga(TargaImage& image, int redWeight, int greenWeight, int blueWeight, int divisor)
{
    // Monochrome images are refused outright, and 8-bit mapped images are expanded before the
    // weighting.
    if (targaIsMonochrome(image))
        return kTargaErrMono;
    if (divisor == 0)
        return kTargaErrDivisor;
    if (targaIsColorMapped(image))
    {
        const int expanded = expandTargaColorMap(image);
        if (expanded != kTargaOk)
            return expanded;
    }
    const int pixels = checkTrueColorPixels(image);
    if (pixels != kTargaOk)
        return pixels;

    const size_t n = image.pixelDepth / 8;
    const size_t count = pixelCount(image);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t b = 0;
        uint8_t g = 0;
        uint8_t r = 0;
        unpackTargaPixel(image.pixels + i * n, image.pixelDepth, &b, &g, &r, nullptr);
        // 64-bit sums: any int weights times a byte fit without overflow.
        const int64_t sum = int64_t{b} * blueWeight + int64_t{g} * greenWeight + int64_t{r} * redWeight;
        // Each grey byte goes to index i, which is never beyond the pixel still to be read at i ×
        // n. Alpha is dropped.
        image.pixels[i] = static_cast<uint8_t>(sum / divisor);
    }
    // The record is 8-bit monochrome from here on, even if shrinking the buffer below fails.
    image.pixelDepth = 8;
    image.imageType = 3;
    return resizePixels(image, count) ? kTargaOk : kTargaErrNoMemory;
}

int desaturateTargaLumaA(TargaImage& image)
{
    // These weights, like the next two sets, sum to 10000, so a white pixel (255, 255, 255) stays
    // 255 after the division.
    return desaturateTarga(image, 2989, 5866, 1145, 10000);
}

int desaturateTargaLumaB(TargaImage& image)
{
    return desaturateTarga(image, 2126, 7152, 722, 10000);
}

int desaturateTargaLumaC(TargaImage& image)
{
    return desaturateTarga(image, 2220, 7067, 713, 10000);
}

int desaturateTargaAverage(TargaImage& image)
{
    // An unweighted mean: for example, (30, 60, 90) becomes 180 / 3 = 60.
    return desaturateTarga(image, 1, 1, 1, 3);
}

void freeTargaBuffers(TargaImage& image)
{
    std::free(image.idData);
    std::free(image.colorMap);
    std::free(image.pixels);
    // The pointers are nulled so a second call, or a later read into the same record, never frees
    // them twice.
    image.idData = nullptr;
    image.colorMap = nullptr;
    image.pixels = nullptr;
}
