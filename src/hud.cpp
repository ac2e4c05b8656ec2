// HUD drawing. Text and cross-hair use an orthographic projection with the
// origin at the window's bottom-left corner; the HUD is drawn unlit and
// untextured right after the sky box.
#include "hud.h"

#include "input.h"
#include "main/game.h"
#include "platform.h"
#include "player.h"

#include <GL/glut.h>
#include <cstdio>

// Frames counted since the last refresh, the latest elapsed time, and the elapsed time at that
// refresh, all in milliseconds.
int gFpsFrames = 0;
int gFpsNowMs = 0;
int gFpsBaseMs = 0;
char gFpsText[32] = "";
char gHitPointBar[64] = "";

namespace {

constexpr double kMessageSeconds = 1.5;

// Puts a window-sized orthographic projection over the current one, leaving
// the model-view matrix current; popWindowOrtho restores the projection.
void pushWindowOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, glutGet(GLUT_WINDOW_WIDTH), 0, glutGet(GLUT_WINDOW_HEIGHT), -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void popWindowOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void countFrame(int nowMs)
{
    ++gFpsFrames;
    gFpsNowMs = nowMs;
    if (gFpsNowMs - gFpsBaseMs > 1000)
    {
        // For example, 61 frames counted 1016 ms after the base gives 61 × 1000 / 1016 ≈ 60.04,
        // shown as "FPS:60.04". The base starts at 0, so the first refresh follows the first
        // second of elapsed time.
        double rate = gFpsFrames * 1000.0 / (gFpsNowMs - gFpsBaseMs);
        std::snprintf(gFpsText, sizeof gFpsText, "FPS:%4.2f", rate);
        gFpsBaseMs = gFpsNowMs;
        gFpsFrames = 0;
    }
}

void updateHitPointBar(int hitPoints)
{
    int n = 0;
    // The cap of 63 leaves room for the terminator. Zero or negative hit points exit the loop at
    // once, leaving an empty string.
    for (; n < hitPoints && n < static_cast<int>(sizeof gHitPointBar) - 1; ++n)
        gHitPointBar[n] = 'O';
    gHitPointBar[n] = '\0';
}

bool messageShowing()
{
    if (!gMessageVisible)
        return false;
    return counterSeconds(gMessageTime, gCounterNow) < kMessageSeconds;
}

void crosshairLines(float width, float height, int lines[8])
{
    float cx = width / 2.0f, cy = height / 2.0f;
    // For an 800 by 600 window this gives (396, 300, 404, 300) and (400, 296, 400, 304); values
    // are truncated toward zero.
    const int values[8] = {static_cast<int>(cx - 4.0f), static_cast<int>(cy),       static_cast<int>(cx + 4.0f),
                           static_cast<int>(cy),        static_cast<int>(cx),       static_cast<int>(cy - 4.0f),
                           static_cast<int>(cx),        static_cast<int>(cy + 4.0f)};
    for (int i = 0; i < 8; ++i)
        lines[i] = values[i];
}

void drawText(int x, int y, const char* text, float red, float green, float blue)
{
    pushWindowOrtho();
    glPushMatrix();
    // The model-view is cleared to identity, so the text lands at window coordinates whatever the
    // scene transforms are.
    glLoadIdentity();
    glColor3f(red, green, blue);
    glRasterPos2i(x, y);
    int line = 0;
    for (const char* c = text; *c; ++c)
    {
        if (*c == '\n')
        {
            ++line;
            // Each newline moves the raster position 18 pixels below the first line's start.
            glRasterPos2i(x, y - 18 * line);
        }
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, *c);
    }
    glPopMatrix();
    popWindowOrtho();
}

void drawCrosshair(float width, float height)
{
    int l[8];
    crosshairLines(width, height, l);
    glPushMatrix();
    // Only the model-view is reset; the window projection must already be in place, as drawHud
    // sets it.
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glVertex2i(l[0], l[1]);
    glVertex2i(l[2], l[3]);
    glVertex2i(l[4], l[5]);
    glVertex2i(l[6], l[7]);
    glEnd();
    glPopMatrix();
}

void drawHud()
{
    if (gPlayerDead)
        drawText(static_cast<int>(gWindowWidth / 2.0f - 20.0f), static_cast<int>(gWindowHeight / 2.0f), "You are dead!",
                 1.0f, 1.0f, 1.0f);
    countFrame(glutGet(GLUT_ELAPSED_TIME));
    updateHitPointBar(gPlayer->hitPoints());
    drawText(40, 60, gHitPointBar, 1.0f, 1.0f, 1.0f);
    if (messageShowing())
        drawText(40, 20, gMessageText, 1.0f, 1.0f, 1.0f);
    if (gShowFrameRate == 1)
        drawText(40, 40, gFpsText, 1.0f, 1.0f, 1.0f);

    // Once the player is dead the cross-hair would cut through "You are
    // dead!" at the window centre.
    if (!gPlayerDead)
    {
        int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
        pushWindowOrtho();
        drawCrosshair(static_cast<float>(width), static_cast<float>(height));
        popWindowOrtho();
    }
}
