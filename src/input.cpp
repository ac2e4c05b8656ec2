// Input callbacks and mouse look. The cursor is only recentred when it leaves
// the window, and only while the game window is in front; one pixel of motion
// turns the view by one degree.
#include "input.h"

#include "main/game.h"
#include "platform.h"
#include "player.h"

#include <GL/glut.h>
#include <cstdio>
#include <cstdlib>

// Render switches set by the F-keys below; each holds 0 or 1 except gPolygonMode, which cycles 0,
// 1, 2 and indexes the F3 tables.
int gShowFrameRate = 0;
int gPolygonMode = 0;
int gSkyTextureFilter = 0;
int gSkyMipmap = 0;
int gTerrainVertexArrays = 0;
int gTerrainDisplayLists = 0;
int gFrustumCulling = 0;

char gMessageText[41] = "";
int64_t gMessageTime = 0;
bool gMessageVisible = false;

float gLastCursorX = 0.0f;
float gLastCursorY = 0.0f;
bool gMouseLookReady = false;

namespace {

constexpr unsigned char kEscape = 27;

int toggled(int value)
{
    return value == 0 ? 1 : 0;
}

} // namespace

void onKeyDown(unsigned char key, int x, int y)
{
    // Esc ends the process even while the player is dead; other keys reach the player only while
    // alive.
    if (key == kEscape)
        std::exit(0);
    if (!gPlayerDead)
        gPlayer->keyDown(key, x, y);
}

void onKeyUp(unsigned char key, int x, int y)
{
    if (!gPlayerDead)
        gPlayer->keyUp(key, x, y);
}

void onMouse(int button, int state, int, int)
{
    // Only a press of the left button fires; releases and other buttons do nothing.
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN)
        gPlayer->fire();
}

void onSpecialKey(int key, int, int)
{
    // Time stamp and visibility are set for every key; the default case takes visibility back,
    // leaving the previous text in the buffer.
    gMessageTime = platform().counter();
    gMessageVisible = true;
    char* text = gMessageText;
    const size_t size = sizeof gMessageText;
    switch (key)
    {
    case GLUT_KEY_F2:
        gShowFrameRate = toggled(gShowFrameRate);
        std::snprintf(text, size, "Show framerate = %d", gShowFrameRate);
        break;
    case GLUT_KEY_F3:
    {
        // Steps 0, 1, 2, 0 through GL_FILL, GL_LINE, GL_POINT and applies the new mode at once to
        // both faces.
        gPolygonMode = gPolygonMode < 2 ? gPolygonMode + 1 : 0;
        const GLenum modes[3] = {GL_FILL, GL_LINE, GL_POINT};
        const char* const texts[3] = {"Polygon Mode = GL_FILL", "Polygon Mode  = GL_LINE", "Polygon Mode  = GL_POINT"};
        glPolygonMode(GL_FRONT_AND_BACK, modes[gPolygonMode]);
        std::snprintf(text, size, "%s", texts[gPolygonMode]);
        break;
    }
    case GLUT_KEY_F4:
        // Only the value is stored here; the sky box receives it when drawn.
        gSkyTextureFilter = toggled(gSkyTextureFilter);
        std::snprintf(text, size, "%s",
                      gSkyTextureFilter == 1 ? "Texture Filter = GL_NEAREST" : "Texture Filter = GL_LINEAR");
        break;
    case GLUT_KEY_F5:
        gSkyMipmap = toggled(gSkyMipmap);
        std::snprintf(text, size, "%s",
                      gSkyMipmap == 1 ? "Mipmapfilter = GL_LINEAR_MIPMAP_LINEAR"
                                      : "Mipmapfilter = GL_NEAREST_MIPMAP_NEAREST");
        break;
    case GLUT_KEY_F6:
        gTerrainVertexArrays = toggled(gTerrainVertexArrays);
        // Vertex arrays and display lists exclude each other: switching one on clears the other,
        // and both may be 0.
        gTerrainDisplayLists = 0;
        std::snprintf(text, size, "Vertex Arrays = %d, Display Lists = 0", gTerrainVertexArrays);
        break;
    case GLUT_KEY_F7:
        gTerrainDisplayLists = toggled(gTerrainDisplayLists);
        gTerrainVertexArrays = 0;
        std::snprintf(text, size, "Display Lists = %d, Vertex Arrays = 0", gTerrainDisplayLists);
        break;
    case GLUT_KEY_F8:
        gFrustumCulling = toggled(gFrustumCulling);
        std::snprintf(text, size, "Frustum Culling = %d", gFrustumCulling);
        break;
    default: gMessageVisible = false; break;
    }
}

void noteGameWindow()
{
    // Asks the platform only while gGameWindow is still 0; later calls keep the stored handle.
    if (gGameWindow == 0)
        gGameWindow = platform().gameWindow();
}

void updateMouseLook()
{
    const Platform& p = platform();
    WindowHandle foreground = p.foregroundWindow();
    bool inFront = gGameWindow != 0 && gGameWindow == foreground;
    int cx, cy, x, y, w, h;
    p.cursorPosition(&cx, &cy);
    p.windowRect(&x, &y, &w, &h);

    // Past a corner both axes come back to the centre in one warp: warped one
    // axis at a time, the second warp would put the cursor back outside on the
    // first axis and turn the view by that whole distance.
    const int centreX = x + w / 2, centreY = y + h / 2;
    // Edges count as inside: with x = 30 and w = 1024 the cursor is outside only left of 30 or
    // right of 1054.
    const bool outsideX = cx < x || cx > x + w;
    const bool outsideY = cy < y || cy > y + h;
    // The last position moves to the centre on each outside axis, so the warp back there is not
    // read as motion.
    if (outsideX)
        gLastCursorX = static_cast<float>(centreX);
    if (outsideY)
        gLastCursorY = static_cast<float>(centreY);
    if (inFront && (outsideX || outsideY))
        p.warpCursor(outsideX ? centreX : cx, outsideY ? centreY : cy);

    p.cursorPosition(&cx, &cy);
    int dx = static_cast<int>(static_cast<float>(cx) - gLastCursorX);
    int dy = static_cast<int>(static_cast<float>(cy) - gLastCursorY);
    gLastCursorX = static_cast<float>(cx);
    gLastCursorY = static_cast<float>(cy);

    Vector3& angles = gPlayer->angles();
    float pitch = angles.x() + static_cast<float>(dy);
    float yaw = angles.y() + static_cast<float>(dx);
    // Only one 360 is added: -5 becomes 355, but -400 becomes -40.
    if (yaw < 0.0f)
        yaw += 360.0f;

    // The bounds are tested on the value before the modulo.
    int ip = static_cast<int>(pitch), iy = static_cast<int>(yaw);
    // The int remainder keeps its sign: 370 becomes 10, -370 becomes -10, and exactly 360 or -360
    // is left as it is.
    if (ip > 360 || ip < -360)
        pitch = static_cast<float>(ip % 360);
    if (iy > 360 || iy < -360)
        yaw = static_cast<float>(iy % 360);
    // Pitch stays within -22 to 73 degrees; the clamp also reads the truncated ip, so 73.5 (ip 73)
    // is kept as 73.5.
    if (ip < -22)
        pitch = -22.0f;
    if (ip > 73)
        pitch = 73.0f;

    // On the first pass the view starts level at yaw 0 and any motion before it is dropped.
    if (!gMouseLookReady)
    {
        gMouseLookReady = true;
        pitch = 0.0f;
        yaw = 0.0f;
    }
    angles.setX(pitch);
    angles.setY(yaw);
}
