// The game's window-system services in one place: the high-resolution
// counter, the game's own window and the window in front, the cursor position
// and warp, and the game window's placement. Tests install their own table to
// fake them.
#pragma once

#include <cstdint>

// An X window id; 0 means none.
using WindowHandle = unsigned long;

struct Platform
{
    int64_t (*counter)();
    int64_t (*counterFrequency)();
    // The window that holds the keyboard focus, 0 when none does (the focus
    // following the pointer, or none). When the focus is set on the game's
    // window or on a window manager's frame around it, this is the game's
    // window; the root is no frame of the game's.
    WindowHandle (*foregroundWindow)();
    // The window GLUT made for the game, whatever holds the focus.
    WindowHandle (*gameWindow)();
    // Cursor position in screen pixels.
    void (*cursorPosition)(int* x, int* y);
    void (*warpCursor)(int x, int y);
    // The current window's position and size in screen pixels.
    void (*windowRect)(int* x, int* y, int* width, int* height);
};

// The services in use: the system's unless a test has installed others.
const Platform& platform();
// Installs a table (null restores the system's) and returns the previous one.
const Platform* setPlatform(const Platform* replacement);
// The seconds between two readings of the counter in use.
double counterSeconds(int64_t earlier, int64_t later);
