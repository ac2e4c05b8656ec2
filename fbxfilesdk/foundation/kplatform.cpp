// Platform layer of the scene library: the POSIX forms of the system services
// that the library needs (locks, case-insensitive comparison).
#include "fbxfilesdk/foundation/kplatform.h"

#include <cstring>

#include <strings.h>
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
