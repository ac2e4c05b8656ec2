// The one way the game opens an image file. The name is opened without
// waiting (a FIFO with no writer would otherwise hold the open until one
// comes) and judged by what was opened, not by an earlier look at the name,
// so a file swapped in between cannot slip past.
#include "image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string imageFaultText(ImageFault fault, int maxSide)
{
    switch (fault)
    {
    case ImageFault::CannotOpen: return "cannot be opened";
    case ImageFault::NotRegularFile: return "is not a regular file";
    case ImageFault::TooLarge:
        return "is larger than the " + std::to_string(maxSide) + " by " + std::to_string(maxSide) +
               " pixels the game takes";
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
    const int descriptor = ::open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return nullptr;
    struct stat status;
    const bool known = ::fstat(descriptor, &status) == 0;
    if (!known || !S_ISREG(status.st_mode))
    {
        if (known)
            why = ImageFault::NotRegularFile;
        ::close(descriptor);
        return nullptr;
    }
    // Reads of a regular file never wait; the flag goes all the same, so the
    // stream reads as any other.
    const int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* stream =
        flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(descriptor, "rb");
    if (!stream)
    {
        ::close(descriptor);
        return nullptr;
    }
    if (identity)
    {
        identity->device = static_cast<uint64_t>(status.st_dev);
        identity->inode = static_cast<uint64_t>(status.st_ino);
    }
    why = ImageFault::None;
    return ImageFile(stream);
}
