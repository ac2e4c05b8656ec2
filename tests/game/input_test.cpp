// Keys, function keys and mouse look, with the fake platform standing in for
// the counter, the cursor and the windows.
#include "world_fixture.h"

#include "projectile.h"

#include <GL/glut.h>
#include <cstring>
#include <vector>

namespace {

using InputTest = WorldTest;

TEST_F(InputTest, FunctionKeysToggleOptionsAndLeaveTheirMessage)
{
    gShowFrameRate = gPolygonMode = gSkyTextureFilter = gSkyMipmap = 0;
    gTerrainVertexArrays = gTerrainDisplayLists = gFrustumCulling = 0;
    const struct
    {
        int key;
        const char* message;
    } presses[] = {
        {GLUT_KEY_F2, "Show framerate = 1"},
        {GLUT_KEY_F2, "Show framerate = 0"},
        {GLUT_KEY_F3, "Polygon Mode  = GL_LINE"},
        {GLUT_KEY_F3, "Polygon Mode  = GL_POINT"},
        {GLUT_KEY_F3, "Polygon Mode = GL_FILL"},
        {GLUT_KEY_F4, "Texture Filter = GL_NEAREST"},
        {GLUT_KEY_F4, "Texture Filter = GL_LINEAR"},
        {GLUT_KEY_F5, "Mipmapfilter = GL_LINEAR_MIPMAP_LINEAR"},
        {GLUT_KEY_F5, "Mipmapfilter = GL_NEAREST_MIPMAP_NEAREST"},
        {GLUT_KEY_F6, "Vertex Arrays = 1, Display Lists = 0"},
        {GLUT_KEY_F7, "Display Lists = 1, Vertex Arrays = 0"},
        {GLUT_KEY_F6, "Vertex Arrays = 1, Display Lists = 0"},
        {GLUT_KEY_F6, "Vertex Arrays = 0, Display Lists = 0"},
        {GLUT_KEY_F8, "Frustum Culling = 1"},
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE(p.message);
        FakePlatform::counter += 7;
        onSpecialKey(p.key, 0, 0);
        EXPECT_STREQ(gMessageText, p.message);
        EXPECT_TRUE(gMessageVisible);
        EXPECT_EQ(gMessageTime, FakePlatform::counter);
    }
    EXPECT_EQ(gShowFrameRate, 0);
    EXPECT_EQ(gPolygonMode, 0);
    EXPECT_EQ(gSkyTextureFilter, 0);
    EXPECT_EQ(gSkyMipmap, 0);
    EXPECT_EQ(gTerrainVertexArrays, 0);
    EXPECT_EQ(gTerrainDisplayLists, 0);
    EXPECT_EQ(gFrustumCulling, 1);
    gFrustumCulling = 0;

    // F7 then F6 leaves vertex arrays on and display lists off.
    onSpecialKey(GLUT_KEY_F7, 0, 0);
    onSpecialKey(GLUT_KEY_F6, 0, 0);
    EXPECT_EQ(gTerrainVertexArrays, 1);
    EXPECT_EQ(gTerrainDisplayLists, 0);
    gTerrainVertexArrays = 0;

    for (int other : {GLUT_KEY_F1, GLUT_KEY_F9, GLUT_KEY_UP})
    {
        onSpecialKey(GLUT_KEY_F2, 0, 0);
        onSpecialKey(other, 0, 0);
        EXPECT_FALSE(gMessageVisible) << other;
    }
    gShowFrameRate = 0;
}

TEST_F(InputTest, KeysReachThePlayerOnlyWhileItLives)
{
    onKeyDown('w', 0, 0);
    onKeyDown('r', 0, 0);
    EXPECT_TRUE(gPlayer->forward());
    EXPECT_EQ(gPlayer->speed(), 30.0f);

    gPlayerDead = true;
    // Held movement stays, and its release is ignored too.
    onKeyUp('w', 0, 0);
    onKeyDown('a', 0, 0);
    onKeyDown('r', 0, 0);
    EXPECT_TRUE(gPlayer->forward());
    EXPECT_FALSE(gPlayer->left());
    EXPECT_EQ(gPlayer->speed(), 30.0f);
    // The left button still fires.
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    EXPECT_TRUE(gPlayer->projectile()->isActive());
}

TEST_F(InputTest, OnlyTheLeftButtonGoingDownFires)
{
    const struct
    {
        int button, state;
        bool fires;
    } cases[] = {{GLUT_LEFT_BUTTON, GLUT_UP, false},
                 {GLUT_RIGHT_BUTTON, GLUT_DOWN, false},
                 {GLUT_MIDDLE_BUTTON, GLUT_DOWN, false},
                 {GLUT_LEFT_BUTTON, GLUT_DOWN, true}};
    for (const auto& c : cases)
    {
        onMouse(c.button, c.state, 0, 0);
        EXPECT_EQ(gPlayer->projectile()->isActive(), c.fires) << c.button << " " << c.state;
    }
}

TEST_F(InputTest, EscapeEndsTheProcessWithCodeZeroDeadOrAlive)
{
    EXPECT_EXIT(onKeyDown(27, 0, 0), testing::ExitedWithCode(0), "");
    gPlayerDead = true;
    EXPECT_EXIT(onKeyDown(27, 0, 0), testing::ExitedWithCode(0), "");
}

TEST_F(InputTest, MouseLookStartsLevelThenTurnsOneDegreePerPixel)
{
    FakePlatform::cursorX = 350;
    updateMouseLook();
    EXPECT_TRUE(gMouseLookReady);
    EXPECT_EQ(gPlayer->angles().x(), 0.0f);
    EXPECT_EQ(gPlayer->angles().y(), 0.0f);

    const struct
    {
        int dx, dy;
        float pitch, yaw;
    } moves[] = {
        {10, -5, -5, 10},   {-30, 0, -5, 340}, // below 0 wraps to 340
        {0, -40, -22, 340},                    // pitch held at -22
        {0, 120, 73, 340},                     // and at 73
        {25, -3, 70, 5},                       // past 360 wraps
        {1, 0, 70, 6},
    };
    for (const auto& m : moves)
    {
        SCOPED_TRACE(testing::Message() << m.dx << ", " << m.dy);
        FakePlatform::cursorX += m.dx;
        FakePlatform::cursorY += m.dy;
        // Keep the cursor inside the window: only the motion counts.
        ASSERT_GE(FakePlatform::cursorX, 100);
        ASSERT_LE(FakePlatform::cursorX, 500);
        updateMouseLook();
        EXPECT_EQ(gPlayer->angles().x(), m.pitch);
        EXPECT_EQ(gPlayer->angles().y(), m.yaw);
    }
    EXPECT_TRUE(FakePlatform::warps.empty());
}

TEST_F(InputTest, TheGameWindowIsTheOneGlutMadeNotTheOneInFront)
{
    FakePlatform::foreground = 7;
    noteGameWindow();
    EXPECT_EQ(gGameWindow, 42u);
    // Noted once: later calls keep it.
    FakePlatform::game = 43;
    noteGameWindow();
    EXPECT_EQ(gGameWindow, 42u);
}

TEST_F(InputTest, CursorOutsideIsRecentredOnlyWhileTheGameIsInFront)
{
    updateMouseLook();
    // Window x 100..500, y 50..350; centre (300, 200).
    gGameWindow = 42;
    FakePlatform::foreground = 7;
    FakePlatform::cursorX = 560;
    FakePlatform::cursorY = 200;
    // Behind another window the cursor is not warped: every frame turns by
    // its distance from the centre.
    for (float yaw : {260.0f, 160.0f, 60.0f})
    {
        updateMouseLook();
        EXPECT_EQ(gPlayer->angles().y(), yaw);
    }
    EXPECT_TRUE(FakePlatform::warps.empty());

    // In front, one warp brings the cursor back to the centre on the axes it
    // left by, and that frame turns only by the motion along the other axis.
    FakePlatform::foreground = 42;
    const struct
    {
        const char* what;
        int x, y;
        float pitch;
        std::pair<int, int> warp;
    } cases[] = {
        {"right of the window", 560, 210, 10, {300, 210}},
        {"past a corner", 90, 400, 0, {300, 200}},
        {"far past a corner", 5000, -3000, 0, {300, 200}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        gPlayer->angles().set(0, 0, 0);
        gLastCursorX = 300;
        gLastCursorY = 200;
        FakePlatform::warps.clear();
        FakePlatform::cursorX = c.x;
        FakePlatform::cursorY = c.y;
        updateMouseLook();
        EXPECT_EQ(gPlayer->angles().x(), c.pitch);
        EXPECT_EQ(gPlayer->angles().y(), 0.0f);
        EXPECT_EQ(FakePlatform::warps, (std::vector<std::pair<int, int>>{c.warp}));
    }
}

} // namespace
