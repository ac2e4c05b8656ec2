// Head-up display: hit points as letters O, the frame rate when F2 is on, the
// last render-option message for 1.5 seconds, "You are dead!" and, while the
// player lives, a cross-hair, all in white in window coordinates.
#pragma once

extern int gFpsFrames;
extern int gFpsNowMs;
extern int gFpsBaseMs;
extern char gFpsText[32];
extern char gHitPointBar[64];

void drawHud();
void drawText(int x, int y, const char* text, float red, float green, float blue);
void drawCrosshair(float width, float height);

// The pieces drawHud is made of, apart from the drawing.
// Counts one frame at nowMs and refreshes gFpsText once more than a second
// has passed since the last refresh.
void countFrame(int nowMs);
// One "O" per hit point (as many as the buffer holds), none at 0 or fewer.
void updateHitPointBar(int hitPoints);
// Whether the last render-option message is younger than 1.5 seconds at the
// last idle pass's counter reading.
bool messageShowing();
// The two cross-hair lines as (x1, y1, x2, y2) pairs.
void crosshairLines(float width, float height, int lines[8]);
