// Locks of the vertex-cache file layer: re-entrant mutexes, scoped locks that release
// exactly once, releases by threads that do not hold the lock, and semaphores.
#include "fbxfilesdk/components/awCache/awmutex.h"

#include "fbxfilesdk/components/awCache/awerror.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using awOS::Mutex;
using awOS::MutexLock;

namespace {

// Whether another thread may take the mutex now; it waits for it when not, so this is
// only asked when the answer is expected to be yes, or through Destroy (which never waits).
void TakeOnOtherThread(Mutex& m)
{
    std::thread([&m] {
        m.Lock();
        m.Unlock();
    }).join();
}

bool DestroyRefusedOnOtherThread(Mutex& m)
{
    bool refused = false;
    std::thread([&] {
        try
        {
            m.Destroy();
        }
        catch (const awUtil::Error& e)
        {
            refused = e.code == 1 && e.message != nullptr;
        }
    }).join();
    return refused;
}

} // namespace

TEST(AwMutex, ReentrantAndReleasedByItsOwnerOnly)
{
    Mutex m;
    m.Create();
    m.Lock();
    m.Lock();
    m.Unlock();
    std::thread([&m] { m.Unlock(); }).join();
    EXPECT_TRUE(DestroyRefusedOnOtherThread(m));
    m.Unlock();
    TakeOnOtherThread(m);
    m.Destroy();
    EXPECT_FALSE(m.IsValid());
}

TEST(AwMutex, ScopedLockUnlockedEarlyDoesNotUnlockAgain)
{
    Mutex m;
    m.Create();
    m.Lock();
    {
        MutexLock lock(&m, true);
        lock.Lock();
        lock.Unlock();
    }
    EXPECT_TRUE(DestroyRefusedOnOtherThread(m));
    m.Unlock();
    TakeOnOtherThread(m);
}

TEST(AwMutex, ExceptionReleasesScopedLock)
{
    Mutex m;
    m.Create();
    try
    {
        MutexLock lock(&m, true);
        lock.Lock();
        throw std::runtime_error("work failed");
    }
    catch (const std::runtime_error&)
    {
    }
    TakeOnOtherThread(m);
}

TEST(AwMutex, DestroyingOwnHeldMutexReleasesIt)
{
    Mutex m;
    m.Create();
    m.Lock();
    m.Lock();
    m.Destroy();
    EXPECT_FALSE(m.IsValid());
    m.Create();
    m.Lock();
    m.CloseHandle();
    EXPECT_FALSE(m.IsValid());
}

TEST(AwMutex, SemaphoreWakesAWaiter)
{
    Mutex s;
    s.CreateSemaphore(0, 1);
    std::thread waiter([&s] { s.Lock(); });
    s.ReleaseSemaphore();
    waiter.join();
    s.CreateSemaphore(1, 1);
    s.Unlock();
    s.Lock();
    s.Destroy();
    EXPECT_FALSE(s.IsValid());
}
