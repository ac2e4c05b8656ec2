// Linux/X11 form of the window-system services: a monotonic clock in
// nanoseconds stands in for the high-resolution counter, and the cursor and
// focus calls go to the X display that GLUT's GL context uses; the game's
// window is the one that context draws into.
#include "platform.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <time.h>

namespace {

int64_t systemCounter()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t systemFrequency()
{
    return 1000000000;
}

// Window managers nest a window a few levels deep (frames, decorations); a
// chain longer than this is not followed further.
constexpr int kMaxWindowDepth = 64;

// GLUT makes its window's context current on that very window, so the current
// drawable is the game's window.
WindowHandle systemGameWindow()
{
    return glXGetCurrentDrawable();
}

// Whether `outer` is `window` or one of the windows a window manager put
// around it (its frame and decorations). The root lies around every window
// and is no frame of the game's. Only the game's own window and its parents
// are queried, never another client's window, which could go away meanwhile.
bool windowOrFrameAround(Display* display, Window window, Window outer)
{
    for (int depth = 0; depth < kMaxWindowDepth && window != None; ++depth)
    {
        if (window == outer)
            return true;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        window = parent;
    }
    return false;
}

WindowHandle systemForegroundWindow()
{
    Display* display = glXGetCurrentDisplay();
    if (!display)
        return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // With the focus on no window, or following the pointer, no window holds
    // it. On the root it goes to whatever window lies under the pointer, like
    // the pointer-following focus: either way the game has the keys only
    // while the pointer is over its window, never once the pointer has left.
    if (focus == None || focus == PointerRoot)
        return 0;
    const Window game = systemGameWindow();
    if (game != None && windowOrFrameAround(display, game, focus))
        return game;
    return focus;
}

void systemCursorPosition(int* x, int* y)
{
    *x = 0;
    *y = 0;
    Display* display = glXGetCurrentDisplay();
    if (!display)
        return;
    Window root, child;
    int rootX, rootY, winX, winY;
    unsigned int mask;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
    {
        *x = rootX;
        *y = rootY;
    }
}

void systemWarpCursor(int x, int y)
{
    Display* display = glXGetCurrentDisplay();
    if (!display)
        return;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XFlush(display);
}

void systemWindowRect(int* x, int* y, int* width, int* height)
{
    *x = glutGet(GLUT_WINDOW_X);
    *y = glutGet(GLUT_WINDOW_Y);
    *width = glutGet(GLUT_WINDOW_WIDTH);
    *height = glutGet(GLUT_WINDOW_HEIGHT);
}

constexpr Platform kSystemPlatform = {systemCounter,        systemFrequency,  systemForegroundWindow, systemGameWindow,
                                      systemCursorPosition, systemWarpCursor, systemWindowRect};

const Platform* gCurrentPlatform = &kSystemPlatform;

} // namespace

const Platform& platform()
{
    return *gCurrentPlatform;
}

const Platform* setPlatform(const Platform* replacement)
{
    const Platform* previous = gCurrentPlatform;
    gCurrentPlatform = replacement ? replacement : &kSystemPlatform;
    return previous;
}

double counterSeconds(int64_t earlier, int64_t later)
{
    return static_cast<double>(later - earlier) / static_cast<double>(platform().counterFrequency());
}
