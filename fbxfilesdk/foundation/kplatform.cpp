// Platform layer of the scene library: the POSIX forms of the system services
// that the library needs (locks, case-insensitive comparison, host name, file
// status, opens that do not wait, resolved paths and huge-page memory).
#include "fbxfilesdk/foundation/kplatform.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <malloc.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// std::mutex is not recursive: a thread must not enter again before it has left, and only the
// thread that entered may leave.
void KCriticalSection::Enter()
{
    mMutex.lock();
}

void KCriticalSection::Leave()
{
    mMutex.unlock();
}

int KStrCaseCmp(const char* pA, const char* pB)
{
    return strcasecmp(pA, pB);
}

int KStrNCaseCmp(const char* pA, const char* pB, size_t pCount)
{
    return strncasecmp(pA, pB, pCount);
}

bool KGetComputerName(char* pBuffer, size_t pSize)
{
    // Host names are at most 255 bytes; the extra byte guarantees a terminator.
    char lName[257] = {0};
    // With pSize 0 the terminator write below would index far outside pBuffer, so that case is
    // refused before anything is written.
    if (pSize == 0 || gethostname(lName, sizeof(lName) - 1) != 0)
    {
        return false;
    }
    // strncpy leaves a cut copy unterminated, hence the explicit zero. With pSize 4 and the name
    // "buildhost", the buffer gets "bui".
    strncpy(pBuffer, lName, pSize - 1);
    pBuffer[pSize - 1] = 0;
    return true;
}

bool KIsRegularFile(const char* pPath)
{
    struct stat lStatus;
    return pPath && *pPath && stat(pPath, &lStatus) == 0 && S_ISREG(lStatus.st_mode);
}

bool KPathExists(const char* pPath)
{
    struct stat lStatus;
    return pPath && *pPath && stat(pPath, &lStatus) == 0;
}

int64_t KGetFileSize(const char* pPath)
{
    struct stat lStatus;
    // -1 keeps a failure apart from an empty file, whose size is 0.
    return pPath && *pPath && stat(pPath, &lStatus) == 0 ? int64_t(lStatus.st_size) : -1;
}

FILE* KOpenWithoutWaiting(const char* pPath, const char* pMode)
{
    if (!pPath || !pMode || pMode[0] != 'r')
    {
        errno = EINVAL;
        return nullptr;
    }
    const int lAccess = strchr(pMode, '+') ? O_RDWR : O_RDONLY;
    const int lDescriptor = open(pPath, lAccess | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (lDescriptor < 0)
    {
        return nullptr;
    }
    const int lFlags = fcntl(lDescriptor, F_GETFL);
    FILE* lFile = nullptr;
    // Clearing O_NONBLOCK again through F_GETFL and F_SETFL is what makes later reads wait. If
    // either call fails, no stream is made and the descriptor is closed below.
    if (lFlags != -1 && fcntl(lDescriptor, F_SETFL, lFlags & ~O_NONBLOCK) != -1)
    {
        lFile = fdopen(lDescriptor, pMode);
    }
    if (!lFile)
    {
        // close can overwrite errno, so the error of the failed step is kept for the caller.
        const int lError = errno;
        close(lDescriptor);
        errno = lError;
    }
    return lFile;
}

FILE* KOpenRegularFile(const char* pPath, const char* pMode)
{
    FILE* lFile = KOpenWithoutWaiting(pPath, pMode);
    if (!lFile)
    {
        return nullptr;
    }
    struct stat lStatus;
    const bool lKnown = fstat(fileno(lFile), &lStatus) == 0;
    if (lKnown && S_ISREG(lStatus.st_mode))
    {
        return lFile;
    }
    // An fstat failure keeps fstat's own errno. The value is chosen before fclose, which could
    // change errno.
    const int lError = !lKnown ? errno : (S_ISDIR(lStatus.st_mode) ? EISDIR : EINVAL);
    fclose(lFile);
    errno = lError;
    return nullptr;
}

size_t KGetBlockSize(void* pBlock)
{
    return pBlock ? malloc_usable_size(pBlock) : 0;
}

size_t KGetBlockFootprint(void* pBlock)
{
    // glibc keeps the size of a block in use in the word before it.
    return pBlock ? malloc_usable_size(pBlock) + sizeof(size_t) : 0;
}

std::string KGetRealPath(const char* pPath)
{
    if (!pPath || !*pPath)
    {
        return std::string();
    }
    // realpath with a null buffer returns memory from malloc, so it is copied into the string and
    // then freed. Null, empty or unresolvable paths give an empty string.
    char* lResolved = realpath(pPath, nullptr);
    if (!lResolved)
    {
        return std::string();
    }
    std::string lResult(lResolved);
    free(lResolved);
    return lResult;
}

void KAdviseHugePages(void* pBlock, size_t pSize)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t lHuge = uintptr_t(2) << 20;
    const uintptr_t lStart = reinterpret_cast<uintptr_t>(pBlock);
    // The start is rounded up and the end rounded down to 2 MiB boundaries. A block at 0x1F0000 of
    // 0x500000 bytes ends at 0x6F0000, so 0x200000 to 0x600000 (4 MiB) is advised. A block holding
    // no whole huge page gives lFirst >= lEnd and is skipped.
    const uintptr_t lFirst = (lStart + lHuge - 1) & ~(lHuge - 1);
    const uintptr_t lEnd = (lStart + pSize) & ~(lHuge - 1);
    if (pBlock && lFirst < lEnd)
    {
        madvise(reinterpret_cast<void*>(lFirst), size_t(lEnd - lFirst), MADV_HUGEPAGE);
    }
#else
    (void)pBlock;
    (void)pSize;
#endif
}
