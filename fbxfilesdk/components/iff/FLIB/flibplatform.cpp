// FLIB's platform services on Linux, through POSIX status, access and sync calls.
#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "fbxfilesdk/foundation/kplatform.h"

namespace flibPlatform {

// Checks run in order: access, then the status query, then the directory test. errno comes from
// the failing call, except for an empty name (ENOENT) and a directory (EISDIR), which are set
// here.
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
    // For example, "data/" is queried as "data" and "C:/" stays whole. A lone "/" also stays,
    // since its length is 1.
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

// Kind and size are written only after the status query succeeds. Every kind other than Regular
// reports size 0.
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

FILE* OpenWithoutWaiting(const char* name, const char* mode)
{
    return KOpenWithoutWaiting(name, mode);
}

FILE* OpenRegularFile(const char* name, const char* mode)
{
    return KOpenRegularFile(name, mode);
}

bool operator==(const FileStamp& a, const FileStamp& b)
{
    // All seven fields must match. Another file put at the same name differs in device or inode
    // even when its size and times agree.
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified[0] == b.modified[0] &&
           a.modified[1] == b.modified[1] && a.changed[0] == b.changed[0] && a.changed[1] == b.changed[1];
}

bool StampFile(const char* name, FileStamp* stamp)
{
    struct stat status;
    if (name == nullptr || stat(name, &status) != 0)
    {
        return false;
    }
    stamp->device = static_cast<uint64_t>(status.st_dev);
    stamp->inode = static_cast<uint64_t>(status.st_ino);
    stamp->size = static_cast<int64_t>(status.st_size);
    stamp->modified[0] = static_cast<int64_t>(status.st_mtim.tv_sec);
    stamp->modified[1] = static_cast<int64_t>(status.st_mtim.tv_nsec);
    stamp->changed[0] = static_cast<int64_t>(status.st_ctim.tv_sec);
    stamp->changed[1] = static_cast<int64_t>(status.st_ctim.tv_nsec);
    return true;
}

bool SeekFile(FILE* file, int64_t offset)
{
    // fseeko with off_t takes offsets past the 32-bit range.
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Only a regular file is synced to the disk. For a pipe or device, or when the status query fails,
// the flush alone decides the result.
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
