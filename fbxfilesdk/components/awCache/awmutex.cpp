// The locks of the vertex-cache file layer over the standard library: a re-entrant mutex
// that also records its owner, so that a release by a thread not holding it fails quietly
// as the layer expects, and a semaphore made of a count and a condition variable.
#include "fbxfilesdk/components/awCache/awmutex.h"

#include "fbxfilesdk/components/awCache/awerror.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace awOS {

// What a semaphore adds to a handle. A mutex handle carries none of it.
struct SemaphoreState
{
    std::mutex countLock;
    std::condition_variable countChanged;
    int32_t count = 0;
    int32_t maximum = 0;
};

struct MutexHandle
{
    // Null for a mutex.
    std::unique_ptr<SemaphoreState> semaphore;

    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{};
    int32_t depth = 0;

    // Threads inside Lock that do not yet hold the handle.
    std::atomic<int32_t> waiters{0};
};

namespace {

[[noreturn]] void ThrowSystemError(int errorNumber)
{
    awString::IString text;
    GetWin32ErrorText(text, errorNumber);
    throw awUtil::Error(awUtil::Error::kNotImplemented, text);
}

MutexHandle* NewHandle(bool semaphore)
{
    try
    {
        std::unique_ptr<MutexHandle> handle(new MutexHandle);
        if (semaphore)
        {
            handle->semaphore.reset(new SemaphoreState);
        }
        return handle.release();
    }
    catch (const std::system_error& e)
    {
        ThrowSystemError(e.code().value());
    }
    catch (const std::bad_alloc&)
    {
        ThrowSystemError(ENOMEM);
    }
}

// A handle may be freed unless another thread holds it or waits for it. The calling
// thread's own hold is given up first, as closing an owned mutex does.
bool ReleaseForClose(MutexHandle* handle)
{
    if (handle->waiters.load() > 0)
    {
        return false;
    }
    if (handle->semaphore)
    {
        return true;
    }
    const std::thread::id owner = handle->owner.load();
    if (owner == std::thread::id())
    {
        return true;
    }
    if (owner != std::this_thread::get_id())
    {
        return false;
    }
    handle->owner.store(std::thread::id());
    for (; handle->depth > 0; --handle->depth)
    {
        handle->mutex.unlock();
    }
    return true;
}

} // namespace

Mutex::~Mutex()
{
    CloseHandle();
}

void Mutex::Create()
{
    CloseHandle();
    mHandle = NewHandle(false);
}

void Mutex::CreateSemaphore(int32_t initialCount, int32_t maximumCount)
{
    CloseHandle();
    MutexHandle* handle = NewHandle(true);
    SemaphoreState& state = *handle->semaphore;
    state.maximum = maximumCount < 0 ? 0 : maximumCount;
    state.count = initialCount < 0 ? 0 : (initialCount > state.maximum ? state.maximum : initialCount);
    mHandle = handle;
}

void Mutex::Lock()
{
    if (mHandle == nullptr)
    {
        return;
    }
    ++mHandle->waiters;
    if (SemaphoreState* state = mHandle->semaphore.get())
    {
        std::unique_lock<std::mutex> guard(state->countLock);
        state->countChanged.wait(guard, [state] { return state->count > 0; });
        --state->count;
    }
    else
    {
        mHandle->mutex.lock();
        mHandle->owner.store(std::this_thread::get_id());
        ++mHandle->depth;
    }
    --mHandle->waiters;
}

void Mutex::Unlock()
{
    if (mHandle == nullptr || mHandle->semaphore || mHandle->owner.load() != std::this_thread::get_id())
    {
        return;
    }
    if (--mHandle->depth == 0)
    {
        mHandle->owner.store(std::thread::id());
    }
    mHandle->mutex.unlock();
}

void Mutex::ReleaseSemaphore()
{
    if (mHandle == nullptr || !mHandle->semaphore)
    {
        return;
    }
    SemaphoreState& state = *mHandle->semaphore;
    {
        std::lock_guard<std::mutex> guard(state.countLock);
        if (state.count >= state.maximum)
        {
            return;
        }
        ++state.count;
    }
    state.countChanged.notify_one();
}

void Mutex::Destroy()
{
    if (mHandle == nullptr)
    {
        return;
    }
    if (!ReleaseForClose(mHandle))
    {
        ThrowSystemError(EBUSY);
    }
    delete mHandle;
    mHandle = nullptr;
}

void Mutex::CloseHandle()
{
    if (mHandle != nullptr && ReleaseForClose(mHandle))
    {
        delete mHandle;
        mHandle = nullptr;
    }
}

bool Mutex::IsValid() const
{
    return mHandle != nullptr;
}

MutexLock::MutexLock(Mutex* mutex, bool releaseOnDestroy) : mMutex(mutex), mReleaseOnDestroy(releaseOnDestroy) {}

MutexLock::~MutexLock()
{
    if (mReleaseOnDestroy && mHeld)
    {
        Unlock();
    }
}

void MutexLock::Lock()
{
    mMutex->Lock();
    mHeld = true;
}

void MutexLock::Unlock()
{
    mMutex->Unlock();
    mHeld = false;
}

} // namespace awOS
