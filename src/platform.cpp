// Linux/X11 form of the window-system services: a monotonic clock in
// nanoseconds stands in for the high-resolution counter, and the cursor and
// focus calls go to the X display that GLUT's GL context uses.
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

WindowHandle systemForegroundWindow()
{
    Display* display = glXGetCurrentDisplay();
    if (!display)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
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

constexpr Platform kSystemPlatform = {systemCounter,        systemFrequency,  systemForegroundWindow,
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
