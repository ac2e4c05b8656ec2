// A watchdog for tests that run untrusted input through the library: while it
// is armed with a description, a second thread waits for it to be disarmed and
// ends the test program with that description when the time runs out, so that
// a hang fails the test instead of stalling the run.
#ifndef TESTS_FOUNDATION_WATCHDOG_H
#define TESTS_FOUNDATION_WATCHDOG_H

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds pLimit) : mLimit(pLimit), mThread([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lLock(mMutex);
            mStopping = true;
        }
        mWake.notify_one();
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(const std::string& pWhat)
    {
        std::lock_guard<std::mutex> lLock(mMutex);
        mWhat = pWhat;
        mDeadline = std::chrono::steady_clock::now() + mLimit;
        mArmed = true;
        ++mGeneration;
        mWake.notify_one();
    }

    void Disarm()
    {
        std::lock_guard<std::mutex> lLock(mMutex);
        mArmed = false;
        mWake.notify_one();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lLock(mMutex);
        while (!mStopping)
        {
            if (!mArmed)
            {
                mWake.wait(lLock);
                continue;
            }
            const unsigned long lGeneration = mGeneration;
            if (!mWake.wait_until(lLock, mDeadline, [&] { return mStopping || !mArmed || mGeneration != lGeneration; }))
            {
                std::fprintf(stderr, "Watchdog: no answer within %lld s: %s\n", static_cast<long long>(mLimit.count()),
                             mWhat.c_str());
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    const std::chrono::seconds mLimit;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mArmed = false;
    bool mStopping = false;
    unsigned long mGeneration = 0;
    std::string mWhat;
    std::chrono::steady_clock::time_point mDeadline;
    std::thread mThread;
};

#endif
