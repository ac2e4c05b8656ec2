// Platform layer of the scene library: the few services whose form differs
// between operating systems. Everything else in the library stays portable and
// calls these instead of system functions.
#ifndef FBXFILESDK_FOUNDATION_KPLATFORM_H
#define FBXFILESDK_FOUNDATION_KPLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// A lock that one thread holds at a time; entered and left in pairs.
class KCriticalSection
{
public:
    KCriticalSection() = default;
    KCriticalSection(const KCriticalSection&) = delete;
    KCriticalSection& operator=(const KCriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    std::mutex mMutex;
};

// Holds a critical section for the life of the scope.
class KCriticalSectionLock
{
public:
    explicit KCriticalSectionLock(KCriticalSection& pSection) : mSection(pSection) { mSection.Enter(); }
    ~KCriticalSectionLock() { mSection.Leave(); }
    KCriticalSectionLock(const KCriticalSectionLock&) = delete;
    KCriticalSectionLock& operator=(const KCriticalSectionLock&) = delete;

private:
    KCriticalSection& mSection;
};

// Case-insensitive comparison of two zero-terminated texts: negative, 0 or positive.
int KStrCaseCmp(const char* pA, const char* pB);
// The same over at most pCount characters.
int KStrNCaseCmp(const char* pA, const char* pB, size_t pCount);

// The computer's network name, cut to fit pSize bytes with its terminator;
// false when the system cannot tell it or pSize is 0.
bool KGetComputerName(char* pBuffer, size_t pSize);

// Whether pPath names a regular file, symbolic links followed; the file is
// only looked at, never opened.
bool KIsRegularFile(const char* pPath);
// Whether something of any kind (file, folder, FIFO, device) has that name,
// symbolic links followed.
bool KPathExists(const char* pPath);

// The size in bytes of the file that pPath names, links followed; -1 when it
// cannot be told.
int64_t KGetFileSize(const char* pPath);

// Opens a file in a reading mode ("r", "rb", "r+b", ...) without waiting:
// opening a FIFO for reading otherwise waits for a writer, for ever if none
// comes. Reads then wait as usual. A terminal opened so never becomes the
// process's own, and the file is not passed on to programs it starts. Null
// with errno set (EINVAL for another mode).
FILE* KOpenWithoutWaiting(const char* pPath, const char* pMode);
// The same, keeping only a regular file: anything else that opened is closed
// again and refused, with errno EISDIR for a folder and EINVAL otherwise. The
// kind is that of what was opened, not of what the name named a moment before.
FILE* KOpenRegularFile(const char* pPath, const char* pMode);

// The bytes that a block of the runtime's malloc really holds (at least the
// size asked for); 0 for null.
size_t KGetBlockSize(void* pBlock);
// The heap such a block costs: its bytes and the allocator's own word kept
// before them; 0 for null.
size_t KGetBlockFootprint(void* pBlock);

// The absolute form of an existing path with ".", ".." and symbolic links
// resolved; empty when the path does not exist.
std::string KGetRealPath(const char* pPath);

// Asks for the huge pages that lie wholly inside the pSize bytes at pBlock
// (a block of the runtime's malloc not yet written) to be backed by huge
// pages: one fault then maps 2 MiB instead of 4 KiB. Only a hint; nothing
// happens for a block smaller than a huge page or where the system has none.
void KAdviseHugePages(void* pBlock, size_t pSize);

#endif
