// FLIB's platform services on Linux, through POSIX status, access and sync calls.
#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace flibPlatform {

bool FindReadable(const char* name, bool forUpdate)
{
    if (name == nullptr || name[0] == '\0')
    {
        errno = ENOENT;
        return false;
    }
    if (access(name, forUpdate ? (R_OK | W_OK) : R_OK) != 0)
    {
        return false;
    }
    // A final separator is left out of the status query unless it follows a drive colon.
    std::string path(name);
    const size_t length = path.size();
    if (length > 1 && (path[length - 1] == '/' || path[length - 1] == '\\') && path[length - 2] != ':')
    {
        path.pop_back();
    }
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
    {
        return false;
    }
    if (S_ISDIR(status.st_mode))
    {
        errno = EISDIR;
        return false;
    }
    return true;
}

bool QueryFile(FILE* file, FileKind* kind, int64_t* size)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
    {
        return false;
    }
    *size = 0;
    if (S_ISREG(status.st_mode))
    {
        *kind = FileKind::Regular;
        *size = static_cast<int64_t>(status.st_size);
    }
    else if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
    {
        *kind = FileKind::Stream;
    }
    else
    {
        *kind = FileKind::Other;
    }
    return true;
}

bool SeekFile(FILE* file, int64_t offset)
{
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool CommitFile(FILE* file)
{
    if (fflush(file) != 0)
    {
        return false;
    }
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode))
    {
        return fsync(fileno(file)) == 0;
    }
    return true;
}

} // namespace flibPlatform
