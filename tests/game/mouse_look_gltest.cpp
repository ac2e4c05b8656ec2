// Mouse look on a bare X server (no window manager, as Xvfb starts): the game
// knows the window GLUT made for it, whatever held the focus at its first
// frame, and brings a cursor that left it back to its centre, without turning
// the view, while its window has the focus; while another window, the root or
// no window has it, or it follows the pointer, the cursor is left where it is.
#include "gl_window.h"
#include "world_fixture.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <vector>

namespace {

// The first window named `name` anywhere under the root, or None.
Window windowNamed(Display* display, const char* name)
{
    std::vector<Window> stack = {DefaultRootWindow(display)};
    while (!stack.empty())
    {
        const Window window = stack.back();
        stack.pop_back();
        char* title = nullptr;
        const bool found = XFetchName(display, window, &title) && title && std::strcmp(title, name) == 0;
        if (title)
            XFree(title);
        if (found)
            return window;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
        {
            stack.insert(stack.end(), children, children + count);
            XFree(children);
        }
    }
    return None;
}

// Whether a window manager runs on the display (it names itself on the root).
bool hasWindowManager(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                       &after, &data);
    if (data)
        XFree(data);
    return items > 0;
}

class MouseLookOnXTest : public WorldTest
{
protected:
    void SetUp() override
    {
        ensureGlWindow();
        WorldTest::SetUp();
        // The system's own window services, not the fake ones.
        setPlatform(nullptr);
        mDisplay = glXGetCurrentDisplay();
        ASSERT_NE(mDisplay, nullptr);
        if (hasWindowManager(mDisplay))
            GTEST_SKIP() << "needs a bare X server; this one has a window manager";
        mRoot = DefaultRootWindow(mDisplay);
    }
    void TearDown() override
    {
        if (mOther != None)
        {
            XSetInputFocus(mDisplay, PointerRoot, RevertToPointerRoot, CurrentTime);
            XDestroyWindow(mDisplay, mOther);
            XSync(mDisplay, False);
        }
        WorldTest::TearDown();
    }

    void warp(int x, int y)
    {
        XWarpPointer(mDisplay, None, mRoot, 0, 0, 0, 0, x, y);
        XSync(mDisplay, False);
    }
    std::pair<int, int> pointer() const
    {
        Window root = None, child = None;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        XQueryPointer(mDisplay, mRoot, &root, &child, &x, &y, &windowX, &windowY, &mask);
        return {x, y};
    }

    Display* mDisplay = nullptr;
    Window mRoot = None;
    Window mOther = None;
};

TEST_F(MouseLookOnXTest, TheGameRecentresTheCursorOnlyWhileItsOwnWindowHasTheFocus)
{
    const Window glutWindow = windowNamed(mDisplay, "Korvalen test");
    ASSERT_NE(glutWindow, None);
    noteGameWindow();
    EXPECT_EQ(gGameWindow, glutWindow);

    // The window's centre and the screen's far corner, well outside it.
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(mDisplay, glutWindow, &attributes));
    int left = 0, top = 0;
    Window child = None;
    XTranslateCoordinates(mDisplay, glutWindow, mRoot, 0, 0, &left, &top, &child);
    const std::pair<int, int> centre = {left + attributes.width / 2, top + attributes.height / 2};
    const std::pair<int, int> corner = {DisplayWidth(mDisplay, DefaultScreen(mDisplay)) - 1,
                                        DisplayHeight(mDisplay, DefaultScreen(mDisplay)) - 1};
    ASSERT_GT(corner.first, left + attributes.width + 100);
    ASSERT_GT(corner.second, top + attributes.height + 100);

    mOther = XCreateSimpleWindow(mDisplay, mRoot, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(mDisplay, mOther);
    XSync(mDisplay, False);

    const struct
    {
        const char* what;
        Window focus;
        bool recentred;
    } cases[] = {
        {"the focus on the game's window", glutWindow, true},
        {"the focus on another window", mOther, false},
        // The root lies around the game's window but is no frame of it: a
        // bare desktop in front.
        {"the focus on the root", mRoot, false},
        // With the focus following the pointer, a pointer outside the game's
        // window takes the keys to another window.
        {"the focus following the pointer, as the server starts", PointerRoot, false},
        {"the focus on no window", None, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        XSetInputFocus(mDisplay, c.focus, RevertToPointerRoot, CurrentTime);
        // A first frame with the cursor at the centre levels the view.
        warp(centre.first, centre.second);
        gMouseLookReady = false;
        updateMouseLook();
        ASSERT_EQ(gPlayer->angles().y(), 0.0f);

        warp(corner.first, corner.second);
        for (int frame = 0; frame < 3; ++frame)
        {
            updateMouseLook();
            EXPECT_EQ(pointer(), c.recentred ? centre : corner) << frame;
            // Brought back, the cursor turns nothing; left outside, it turns
            // the view by its distance from the centre every frame, which
            // far below the window tilts it down as far as it goes.
            EXPECT_EQ(gPlayer->angles().x(), c.recentred ? 0.0f : 73.0f) << frame;
            if (c.recentred)
            {
                EXPECT_EQ(gPlayer->angles().y(), 0.0f) << frame;
            }
        }
    }
}

} // namespace
