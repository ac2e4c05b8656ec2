// Runs the built game as a user would: on an Xvfb server of its own, in the
// data folder, with standard output kept in a file, driven with xdotool and
// looked at through screenshots.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class GameSession
{
public:
    GameSession() : mOutput("/tmp/korvalen-e2e-" + std::to_string(::getpid()) + ".txt") {}
    ~GameSession()
    {
        stopProcess(mGame);
        stopProcess(mServer);
        std::remove(mOutput.c_str());
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Starts the server and the game; false if either could not start.
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        mServer = fork();
        if (mServer == 0)
        {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        mDisplay = ":" + number;

        mGame = fork();
        if (mGame == 0)
        {
            if (chdir(KORVALEN_SOURCE_DIR "/data") != 0)
                _exit(126);
            setenv("DISPLAY", mDisplay.c_str(), 1);
            // Preloaded, Mesa's driver stays loaded until the leak check of a
            // sanitizer build, which then can name it.
            if (*KORVALEN_GL_DRIVER)
            {
                setenv("LD_PRELOAD", KORVALEN_GL_DRIVER, 1);
                std::string options = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
                setenv("ASAN_OPTIONS", (options + ":verify_asan_link_order=0").c_str(), 1);
            }
            if (!std::freopen(mOutput.c_str(), "w", stdout) || !std::freopen(mOutput.c_str(), "a", stderr))
                _exit(126);
            execl(KORVALEN_BINARY_DIR "/src/korvalen", "korvalen", static_cast<char*>(nullptr));
            _exit(127);
        }
        return mGame > 0;
    }

    // Runs a command with this session's display; answers its exit status.
    int run(const std::string& command) const { return std::system(("DISPLAY=" + mDisplay + " " + command).c_str()); }

    std::string output() const
    {
        std::ifstream in(mOutput);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool waitForOutput(const std::string& text, double seconds) const
    {
        return poll(seconds, [&] { return output().find(text) != std::string::npos; });
    }

    // The game window's id, once it is mapped.
    std::string window(double seconds = 20) const
    {
        std::string id;
        poll(seconds, [&] {
            id = capture("xdotool search --name '^Korvalen$'");
            return !id.empty();
        });
        return id.substr(0, id.find('\n'));
    }

    // Sends xdotool key actions (for example "key Escape") to the game window.
    bool keys(const std::string& actions) const
    {
        std::string id = window();
        return !id.empty() && run("xdotool windowfocus --sync " + id + " " + actions) == 0;
    }

    // The game window as rows of RGB bytes, top row first.
    struct Picture
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
        bool operator==(const Picture& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
        // Whether both pictures hold the same pixels inside a rectangle.
        bool sameIn(const Picture& o, int left, int top, int right, int bottom) const
        {
            if (width != o.width || height != o.height)
                return false;
            for (int y = top; y < bottom && y < height; ++y)
                for (int x = left; x < right && x < width; ++x)
                    if (!std::equal(at(x, y), at(x, y) + 3, o.at(x, y)))
                        return false;
            return true;
        }
        // Pure white pixels inside a rectangle.
        int whiteIn(int left, int top, int right, int bottom) const
        {
            int n = 0;
            for (int y = top; y < bottom && y < height; ++y)
                for (int x = left; x < right && x < width; ++x)
                {
                    const unsigned char* c = at(x, y);
                    n += c[0] == 255 && c[1] == 255 && c[2] == 255;
                }
            return n;
        }
    };
    Picture screenshot() const
    {
        Picture p;
        std::string file = mOutput + ".ppm";
        std::string id = window();
        if (id.empty() || run("import -window " + id + " -depth 8 '" + file + "'") != 0)
            return p;
        std::ifstream in(file, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> p.width >> p.height >> maxValue;
        in.get();
        p.rgb.resize(3 * static_cast<size_t>(p.width) * p.height);
        in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
        std::remove(file.c_str());
        if (magic != "P6" || maxValue != 255 || !in)
            p = Picture();
        return p;
    }

    // Takes a screenshot every `interval` seconds until `ready` accepts one
    // or `seconds` have passed; answers the last one taken.
    template <class Ready>
    Picture screenshotWhen(double seconds, double interval, Ready ready) const
    {
        Picture p;
        poll(seconds, [&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(interval));
            p = screenshot();
            return ready(p);
        });
        return p;
    }

    // Waits for the game to end; answers its exit code, or -1 if it did not end.
    int waitForExit(double seconds)
    {
        int code = -1;
        poll(seconds, [&] {
            int status = 0;
            if (waitpid(mGame, &status, WNOHANG) != mGame)
                return false;
            mGame = 0;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        });
        return code;
    }

private:
    template <class Ready>
    static bool poll(double seconds, Ready ready)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!ready())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    std::string capture(const std::string& command) const
    {
        std::string text;
        if (FILE* pipe = popen(("DISPLAY=" + mDisplay + " " + command + " 2>/dev/null").c_str(), "r"))
        {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            pclose(pipe);
        }
        return text;
    }

    static void stopProcess(pid_t& pid)
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    std::string mOutput;
    std::string mDisplay;
    pid_t mServer = 0;
    pid_t mGame = 0;
};
