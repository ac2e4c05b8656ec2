// Locks of the vertex-cache file layer: awOS::Mutex, a handle that holds either a
// re-entrant mutex or a counting semaphore, and the scoped awOS::MutexLock that releases
// what it took when it goes out of scope (also when an exception passes through).
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWMUTEX_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWMUTEX_H

#include <cstdint>

namespace awOS {

struct MutexHandle;

class Mutex
{
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    // A mutex still holding a handle closes it without a check.
    ~Mutex();

    // Creates an unowned re-entrant mutex; throws awUtil::Error code 1 with the system's
    // text when the system refuses one.
    void Create();
    // Creates a semaphore with the given count, released up to the maximum count.
    void CreateSemaphore(int32_t initialCount, int32_t maximumCount);

    // On a mutex: waits for it (the owning thread may take it again). On a semaphore:
    // waits until the count is positive and takes one.
    void Lock();
    // Releases one level of a mutex held by the calling thread; does nothing otherwise.
    void Unlock();
    // Adds one to a semaphore's count, short of its maximum; does nothing otherwise.
    void ReleaseSemaphore();

    // Closes the handle. Throws awUtil::Error code 1 when another thread still holds or
    // waits on it; the handle then stays, as freeing it under that thread is not safe.
    void Destroy();
    // Closes the handle when that is safe; a refused close is ignored.
    void CloseHandle();

    bool IsValid() const;

private:
    MutexHandle* mHandle = nullptr;
};

class MutexLock
{
public:
    MutexLock(Mutex* mutex, bool releaseOnDestroy);
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    ~MutexLock();

    void Lock();
    void Unlock();

private:
    Mutex* mMutex;
    bool mHeld = false;
    bool mReleaseOnDestroy;
};

} // namespace awOS

#endif
