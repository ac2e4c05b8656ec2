// Keyboard, mouse and function-key input: movement keys go to the player,
// Esc ends the game, the left button fires, F2 to F8 switch render options and
// leave a message for the HUD; mouse look turns cursor motion into pitch and yaw.
#pragma once

#include <cstdint>

extern int gShowFrameRate;
extern int gPolygonMode;
extern int gSkyTextureFilter;
extern int gSkyMipmap;
extern int gTerrainVertexArrays;
extern int gTerrainDisplayLists;
extern int gFrustumCulling;

// Holds the longest message (40 characters) and its terminator.
extern char gMessageText[41];
extern int64_t gMessageTime;
extern bool gMessageVisible;

extern float gLastCursorX;
extern float gLastCursorY;
extern bool gMouseLookReady;

void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onMouse(int button, int state, int x, int y);
void onSpecialKey(int key, int x, int y);
// Remembers the window GLUT made for the game as gGameWindow, on the first
// call only; mouse look recentres the cursor only while that window is in
// front.
void noteGameWindow();
void updateMouseLook();
