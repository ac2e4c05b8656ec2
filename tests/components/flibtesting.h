// Helpers of the FLIB and IFF tests: whole files as byte strings, and pipes opened through
// their /proc path, which FLIB treats as streams that cannot seek.
#ifndef TESTS_COMPONENTS_FLIBTESTING_H
#define TESTS_COMPONENTS_FLIBTESTING_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace flibtesting {

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Big-endian 32-bit value as four bytes, for building chunk files by hand.
inline std::string Big32(uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// A pipe whose ends are named by path. Its capacity (64 KiB) holds everything a test sends.
class Pipe
{
public:
    Pipe()
    {
        if (pipe(mFds) != 0)
        {
            mFds[0] = mFds[1] = -1;
        }
    }
    ~Pipe()
    {
        CloseWriteEnd();
        if (mFds[0] >= 0)
        {
            close(mFds[0]);
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    std::string ReadPath() const { return "/proc/self/fd/" + std::to_string(mFds[0]); }
    std::string WritePath() const { return "/proc/self/fd/" + std::to_string(mFds[1]); }

    void Send(const std::string& bytes)
    {
        const ssize_t n = write(mFds[1], bytes.data(), bytes.size());
        (void)n;
    }
    // Closing our write end lets a reader see the end once other writers have gone.
    void CloseWriteEnd()
    {
        if (mFds[1] >= 0)
        {
            close(mFds[1]);
            mFds[1] = -1;
        }
    }
    // Everything written so far; call after every write end is closed.
    std::string Drain()
    {
        std::string out;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(mFds[0], buffer, sizeof buffer)) > 0)
        {
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

private:
    int mFds[2];
};

// The answer of an open run on a thread of its own, for opens of a FIFO that nothing
// writes. An open still waiting after a long while fails the test instead of hanging it:
// the FIFO's write side is then opened and closed again until the open goes on, meeting
// an empty file.
inline bool OpenWithoutHanging(const std::function<bool()>& open, const std::string& fifo, const std::string& what)
{
    std::future<bool> answer = std::async(std::launch::async, open);
    if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        ADD_FAILURE() << what << ": the open waits for a writer";
        do
        {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
            {
                close(writer);
            }
        } while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
    }
    return answer.get();
}

} // namespace flibtesting

#endif
