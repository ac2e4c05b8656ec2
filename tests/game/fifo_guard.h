// A guard for tests that hand the game a FIFO in place of a file: the work
// runs on the calling thread (GL calls need the thread whose context is
// current), and if it has not returned after a few seconds it is taken to
// wait on the FIFO, which a watchdog then keeps opening and closing for
// writing so that the waiting open returns and its reads see an empty file.
#pragma once

#include "tests/foundation/fiforeleaser.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Runs the work; answers whether it waited on the FIFO and had to be let go.
template <class Work>
bool waitedOnFifo(const std::string& fifo, Work work)
{
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    bool waited = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finishedChanged.wait_for(lock, std::chrono::seconds(10), [&] { return finished; }))
            return;
        waited = true;
        lock.unlock();
        const FifoReleaser releaser(fifo);
        lock.lock();
        finishedChanged.wait(lock, [&] { return finished; });
    });
    work();
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    finishedChanged.notify_all();
    watchdog.join();
    return waited;
}
