// Opening the game's image files: the height map, the sky faces and the model
// textures all come through openImageFile, which takes regular files only and
// never blocks on a FIFO or a device, and tells which file it opened so that
// a file named twice is read once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Why an image file was refused.
enum class ImageFault
{
    None,
    // The file cannot be opened for reading (missing, or not allowed).
    CannotOpen,
    // A FIFO, device or folder: its read could wait forever or never end.
    NotRegularFile,
    // The file opens but holds no image the game can decode (empty, or
    // another kind of file).
    NotAnImage,
    // The file ends before the picture its header states: an interrupted
    // copy. Its decoder would read past the end, or never stop reading.
    CutShort,
    // The image states more pixels on a side than the game takes.
    TooLarge,
    // A PNG whose image data runs past what an image of its stated size can
    // need compressed: decoding it would cost far more than its pixels.
    TooMuchImageData,
    // A colour-indexed image with pixels past the end of its palette.
    PaletteOverrun,
};

// What follows a quoted file name to say what is wrong with it; maxSide is
// the limit a TooLarge image passed.
std::string imageFaultText(ImageFault fault, int maxSide);

// The file an opened name resolves to, the same however it is named.
struct ImageFileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const ImageFileIdentity& other) const { return device == other.device && inode == other.inode; }
};

struct ImageFileCloser
{
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using ImageFile = std::unique_ptr<std::FILE, ImageFileCloser>;

// Opens a regular file for reading in binary. Answers null with the fault
// (CannotOpen or NotRegularFile) for anything else, and for a name given with
// errno as the failed call set it; identity, when given, receives the opened
// file's.
ImageFile openImageFile(const char* file, ImageFault* fault, ImageFileIdentity* identity = nullptr);

// The size in bytes of an opened image file; false when it cannot be told.
bool imageFileSize(std::FILE* stream, uint64_t* size);
