// FLIB, the small procedural file library under the IFF chunk files: stream records over the
// C runtime's buffered files with a large write buffer of their own, pushback, seeking that
// avoids file operations where it can, tracked memory blocks, and an error code of the calling
// thread. A stream is used from one thread at a time; different streams may be used in
// different threads at once.
#ifndef FBXFILESDK_COMPONENTS_IFF_FLIB_FLIB_H
#define FBXFILESDK_COMPONENTS_IFF_FLIB_FLIB_H

#include "fbxfilesdk/components/iff/FLIB/iffcontext.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// FLIB error codes, left in gFlibErrorCode.
constexpr int32_t kFlibErrNone = 0;
constexpr int32_t kFlibErrTypeTag = 3;          // a group begun with a type tag whose top bit is set
constexpr int32_t kFlibErrGroupEnd = 5;         // fewer than 8 bytes left in the group for a header
constexpr int32_t kFlibErrShortStreamRead = 7;  // a chunk read came back short from a stream that cannot seek
constexpr int32_t kFlibErrNoData = 8;           // a chunk read returned no byte at all
constexpr int32_t kFlibErrShortRead = 9;        // a chunk read came back short from a seekable stream
constexpr int32_t kFlibErrInclude = 10;         // an "INCL" or "PATH" chunk met while reading
constexpr int32_t kFlibErrNotFile = 11;         // the path is not a regular file or stream (as asked)
constexpr int32_t kFlibErrNotTopLevel = 12;     // a chunk that may not stand at the top level
constexpr int32_t kFlibErrPastChunk = 13;       // a transfer or a chunk past its bounds; a stream ran dry
constexpr int32_t kFlibErrPropOutsideList = 14; // a property group outside a list group
constexpr int32_t kFlibErrNoEndMarker = 15;     // the end marker of a chunk of undetermined size is missing
constexpr int32_t kFlibErrBadSize = 16;         // a negative or oversized chunk size, or a size/data mismatch
constexpr int32_t kFlibErrGroupSize = 19;       // a "GEND" marker that disagrees with its group's size
constexpr int32_t kFlibErrSeekBack = 20;        // a backward seek on a stream that cannot seek
constexpr int32_t kFlibErrBadOpen = 24;         // a missing name or mode, or a mode not beginning with r or w
constexpr int32_t kFlibErrNoGroup = 25;         // a chunk read while no group is open
constexpr int32_t kFlibErrSeekUnsized = 27;     // the end of a chunk of negative size sought on a seekable stream
constexpr int32_t kFlibErrSeekFromEnd = 28;     // a seek from the end while the size is undetermined
constexpr int32_t kFlibErrNoMemory = 33;        // a tracked block could not be allocated
constexpr int32_t kFlibErrBadFamily = 34;       // a group-family tag whose fourth character is another digit
constexpr int32_t kFlibErrSystem = 40;          // a runtime call failed; the runtime error number tells why
constexpr int32_t kFlibErrTooDeep = 41;         // groups nested deeper than a reader follows

// The FLIB error code of the calling thread; 0 when there is none. Each thread has its own, so
// a thread reads the last error of its own calls, never one that another thread's stream set.
extern thread_local int32_t gFlibErrorCode;

// Mode codes, also the low bits of the stream flags.
constexpr uint32_t kFlibModeRead = 1;
constexpr uint32_t kFlibModeWrite = 2;

// Stream flags, kept in the base context's flags word.
constexpr uint32_t kFlibFlagRead = kFlibModeRead;
constexpr uint32_t kFlibFlagWrite = kFlibModeWrite;
constexpr uint32_t kFlibFlagCannotSeek = 16;             // a device or a pipe: no seeking, size undetermined
constexpr uint32_t kFlibFlagSyncBeforeRead = 0x04000000; // the runtime file lags the stream position
constexpr uint32_t kFlibFlagLastWasRead = 0x08000000;    // reposition before the next write

constexpr int32_t kFlibRecordSize = 180;       // the size of a stream record without extra bytes
constexpr int32_t kFlibSizeUndetermined = -16; // the size of a stream that cannot seek
constexpr uint32_t kFlibWriteBufferSize = 0x500000;

// Tracked blocks: a list-node header in front of the data, linkable into an allocation list
// that frees all its blocks at once.
struct FlibNode
{
    FlibNode* next = nullptr;
    FlibNode* previous = nullptr;
    size_t size = 0;
    const char* name = nullptr;
};

// A doubly linked list between two sentinel nodes, so that a node unlinks itself without
// knowing its list. A list must stay where it was initialised while nodes are linked in it.
struct FlibList
{
    FlibNode head;
    FlibNode tail;
};

struct FlibStream
{
    FlibStream* next = nullptr;
    FlibStream* previous = nullptr;
    uint32_t modeCode = 0;
    const char* name = nullptr; // a tracked copy of the name given at open
    FILE* file = nullptr;
    int32_t highMark = 0;
    int32_t size = 0;
    IffContext* current = nullptr;
    IffContext base;
    void* chunkBuffer = nullptr; // where whole chunks are loaded, a tracked block
    FlibList allocations;        // tracked blocks owned by the stream, freed when it closes
    uint8_t* pushback = nullptr; // bytes pushed back into a stream that cannot seek
    uint32_t pushbackCount = 0;
    uint32_t extra = 0;
    uint8_t* extraBytes = nullptr; // the extra bytes asked for at open, zero-filled
    uint8_t* writeBuffer = nullptr;
    uint32_t writeFill = 0;
    uint32_t writeOffset = 0;
    uint32_t writeSize = 0;
};

uint32_t FlibModeFromString(const char* mode);

FlibStream* FlibOpen(const char* name, const char* mode);
// FlibOpen for a reader that seeks and measures its file: a pipe, a device or a directory is
// refused with kFlibErrNotFile before a byte is read from it.
FlibStream* FlibOpenRegular(const char* name, const char* mode);
FlibStream* FlibOpenWithRecordSize(const char* name, const char* mode, int32_t recordSize);
int FlibClose(FlibStream* stream);

size_t FlibReadRaw(FlibStream* stream, void* buffer, size_t count);
size_t FlibUnread(FlibStream* stream, const void* bytes, size_t count);
size_t FlibWriteRaw(FlibStream* stream, const void* bytes, size_t count);
// whence 0 from the start, 1 from the current position, 2 backwards from the end.
int32_t FlibSeek(FlibStream* stream, int64_t offset, int whence);
void FlibFlush(FlibStream* stream);
void FlibSetBuffer(FlibStream* stream, uint32_t size);

// The stream's current position (that of its innermost context).
int32_t FlibTell(const FlibStream* stream);

void* FlibAlloc(size_t size, FlibList* list);
void FlibFree(void* block);
void* FlibRealloc(void* block, size_t size, FlibList* list);
// The block when it holds size bytes, else a new one in its place (contents not kept).
void* FlibBufferEnsure(void* block, size_t size, FlibList* list);
// The same keeping the contents.
void* FlibBufferGrow(void* block, size_t size, FlibList* list);
size_t FlibBlockSize(const void* block);
void FlibFreeList(FlibList* list);

void FlibListInit(FlibList* list);
void FlibListAddHead(FlibList* list, FlibNode* node);
void FlibListAddTail(FlibList* list, FlibNode* node);
void FlibNodeUnlink(FlibNode* node);

int FlibGetErrno();
void FlibSetSystemError(int number);
void FlibSaveErrno();
void FlibRestoreErrno();

#endif
