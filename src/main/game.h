// The game's program-wide state and its frame loop: the objects main creates
// once and keeps for the whole run, the model state of the one-time import,
// and the GLUT callbacks other than input.
#pragma once

#include "platform.h"

#include <cstdint>

class Frustum;
class Ghost;
class KFbxSdkManager;
class Model;
class Player;
class SkyBox;
class Terrain;
class TextureLoader;

extern Player* gPlayer;
extern Frustum* gFrustum;
extern Terrain* gTerrain;
extern Ghost* gGhost1;
extern Ghost* gGhost2;
extern Ghost* gGhost3;
extern SkyBox* gSkyBox;
extern KFbxSdkManager* gSdkManager;

enum
{
    ModelsNone = 0,
    ModelsPending = 1,
    ModelsLoaded = 2
};
extern int gModelState;

extern Model gCharacterModel;
extern Model gGhostModel;
extern Model gVelmarckModel;
extern Model gGunModel;
extern TextureLoader gTextureLoader;

extern bool gPlayerDead;
extern int64_t gCounterNow;
extern int64_t gCounterLast;
extern WindowHandle gGameWindow;
extern float gWindowWidth;
extern float gWindowHeight;
extern const char* gTerrainFile;
extern int gTerrainHeightScale;
extern float gTerrainScale;

// Opens the 1024 x 768 game window and sets up GL in it; no callbacks yet.
void openGameWindow(int* argc, char** argv);
// Creates the manager, the models (left pending import) and the world objects
// in their fixed order; needs the window's GL context.
void buildWorld();
void initGl();
void onReshape(int width, int height);
void onIdle();
void onDisplay();
void onVisibility(int state);
void drawWorld();
void importAllModels();

// The world update of one idle pass (everything but the redisplay request).
void updateWorld();
