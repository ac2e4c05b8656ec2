// A guard for tests of code that must never wait on a FIFO.
#ifndef TESTS_FOUNDATION_FIFORELEASER_H
#define TESTS_FOUNDATION_FIFORELEASER_H

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

// While it lives, lets every open of the FIFO at pPath that waits for a
// writer through, and ends what it reads at once: code that should not wait
// on the FIFO fails its test instead of hanging it.
class FifoReleaser
{
public:
    explicit FifoReleaser(std::string pPath) : mPath(std::move(pPath)), mThread([this] { Run(); }) {}
    ~FifoReleaser()
    {
        mStopping = true;
        mThread.join();
    }
    FifoReleaser(const FifoReleaser&) = delete;
    FifoReleaser& operator=(const FifoReleaser&) = delete;

private:
    void Run()
    {
        while (!mStopping)
        {
            // Without a reader waiting the open fails at once.
            const int lWriter = open(mPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (lWriter >= 0)
            {
                close(lWriter);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    const std::string mPath;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};

#endif
