// The one way the game opens an image file. The name is opened without
// waiting (a FIFO with no writer would otherwise hold the open until one
// comes) and judged by what was opened, not by an earlier look at the name,
// so a file swapped in between cannot slip past.
#include "image_file.h"

#include "fbxfilesdk/foundation/kplatform.h"

#include <cerrno>
#include <sys/stat.h>

std::string imageFaultText(ImageFault fault, int maxSide)
{
    switch (fault)
    {
    case ImageFault::CannotOpen: return "cannot be opened";
    case ImageFault::NotRegularFile: return "is not a regular file";
    case ImageFault::TooLarge:
        return "is larger than the " + std::to_string(maxSide) + " by " + std::to_string(maxSide) +
               " pixels the game takes";
    case ImageFault::CutShort: return "is cut short";
    case ImageFault::TooMuchImageData: return "holds more image data than an image of its size can need";
    case ImageFault::PaletteOverrun: return "has pixels that index past the end of its palette";
    case ImageFault::NotAnImage:
    case ImageFault::None: break;
    }
    return "is not an image the game can read";
}

ImageFile openImageFile(const char* file, ImageFault* fault, ImageFileIdentity* identity)
{
    ImageFault unused = ImageFault::None;
    ImageFault& why = fault ? *fault : unused;
    why = ImageFault::CannotOpen;
    if (!file || !*file)
        return nullptr;
    ImageFile stream(KOpenRegularFile(file, "rb"));
    if (!stream)
    {
        // What opened but was no regular file is told apart from what did
        // not open at all.
        if (errno == EINVAL || errno == EISDIR)
            why = ImageFault::NotRegularFile;
        return nullptr;
    }
    if (identity)
    {
        struct stat status;
        if (::fstat(::fileno(stream.get()), &status) != 0)
            return nullptr;
        identity->device = static_cast<uint64_t>(status.st_dev);
        identity->inode = static_cast<uint64_t>(status.st_ino);
    }
    why = ImageFault::None;
    return stream;
}

bool imageFileSize(std::FILE* stream, uint64_t* size)
{
    struct stat status;
    if (::fstat(::fileno(stream), &status) != 0 || status.st_size < 0)
        return false;
    *size = static_cast<uint64_t>(status.st_size);
    return true;
}
