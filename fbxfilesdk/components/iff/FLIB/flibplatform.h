// The platform services of the FLIB stream library: the path checks made before a file is
// opened for reading, the kind and size of an open file, 64-bit repositioning and committing
// written data to the disk. On Linux the runtime has no text translation to switch off.
#ifndef FBXFILESDK_COMPONENTS_IFF_FLIB_FLIBPLATFORM_H
#define FBXFILESDK_COMPONENTS_IFF_FLIB_FLIBPLATFORM_H

#include <cstdint>
#include <cstdio>

namespace flibPlatform {

enum class FileKind
{
    Regular, // seekable, with a size
    Stream,  // a character device, a pipe or a socket: no seeking, no size
    Other    // a directory or a block device
};

// The name is not empty, passes the access test for reading (and writing for an update
// mode), and its status is found and is not a directory. Sets errno when not.
bool FindReadable(const char* name, bool forUpdate);

// The kind and, for a regular file, the size of an open file; false with errno set.
bool QueryFile(FILE* file, FileKind* kind, int64_t* size);

// Opens a file in a reading mode ("r", "rb", "r+", ...) without waiting: opening a FIFO
// for reading otherwise waits for a writer, for ever if none comes. Reads then wait as
// usual. Null with errno set.
FILE* OpenWithoutWaiting(const char* name, const char* mode);

// The same for a reader that seeks and measures its file: anything but a regular file is
// closed again and refused, with errno EISDIR for a directory and EINVAL otherwise.
FILE* OpenRegularFile(const char* name, const char* mode);

// What tells one state of a named file from another: the file the name leads to, its size
// and the times of its last changes.
struct FileStamp
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified[2] = {0, 0}; // seconds, nanoseconds
    int64_t changed[2] = {0, 0};
};
bool operator==(const FileStamp& a, const FileStamp& b);

// The stamp of the file the name leads to now; false with errno set.
bool StampFile(const char* name, FileStamp* stamp);

// Moves the runtime file to an absolute offset; false with errno set.
bool SeekFile(FILE* file, int64_t offset);

// Hands the runtime's buffered bytes to the system and the system's to the disk.
bool CommitFile(FILE* file);

} // namespace flibPlatform

#endif
