// Platform layer of the scene library: the POSIX forms of the system services
// that the library needs (locks, case-insensitive comparison).
#include "fbxfilesdk/foundation/kplatform.h"

#include <strings.h>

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
