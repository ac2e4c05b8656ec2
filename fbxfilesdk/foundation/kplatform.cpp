// Platform layer of the scene library: the POSIX forms of the system services
// that the library needs (locks, case-insensitive comparison, host name, file
// status and resolved paths).
#include "fbxfilesdk/foundation/kplatform.h"

#include <cstdlib>
#include <cstring>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool KGetComputerName(char* pBuffer, size_t pSize)
{
    // Host names are at most 255 bytes; the extra byte guarantees a terminator.
    char lName[257] = {0};
    if (pSize == 0 || gethostname(lName, sizeof(lName) - 1) != 0)
    {
        return false;
    }
    strncpy(pBuffer, lName, pSize - 1);
    pBuffer[pSize - 1] = 0;
    return true;
}

bool KIsRegularFile(const char* pPath)
{
    struct stat lStatus;
    return pPath && *pPath && stat(pPath, &lStatus) == 0 && S_ISREG(lStatus.st_mode);
}

std::string KGetRealPath(const char* pPath)
{
    if (!pPath || !*pPath)
    {
        return std::string();
    }
    char* lResolved = realpath(pPath, nullptr);
    if (!lResolved)
    {
        return std::string();
    }
    std::string lResult(lResolved);
    free(lResolved);
    return lResult;
}
