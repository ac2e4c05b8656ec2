// Program entry: opens the Korvalen window, registers the callbacks, builds
// the models and the world objects in their fixed order and enters GLUT's
// loop, which never returns; the game ends through exit() on Esc.
#include "frustum.h"
#include "ghost.h"
#include "input.h"
#include "main/game.h"
#include "model.h"
#include "player.h"
#include "skybox.h"
#include "terrain.h"
#include "texture_loader.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

#include <GL/glut.h>

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ACCUM | GLUT_DEPTH);
    glutInitWindowSize(1024, 768);
    glutInitWindowPosition(30, 30);
    glutCreateWindow("Korvalen");
    initGl();

    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutIgnoreKeyRepeat(1);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutIdleFunc(onIdle);
    glutMouseFunc(onMouse);
    glutVisibilityFunc(onVisibility);
    glutSpecialFunc(onSpecialKey);
    glutSetCursor(GLUT_CURSOR_NONE);

    gFrustum = new Frustum;

    // The manager lives to the end of the process; it is never destroyed.
    gSdkManager = KFbxSdkManager::Create();
    gModelState = ModelsNone;

    const struct
    {
        const char* file;
        Model* global;
    } models[4] = {{"velmarck.fbx", &gVelmarckModel},
                   {"ghost.fbx", &gGhostModel},
                   {"gun.fbx", &gGunModel},
                   {"character.fbx", &gCharacterModel}};
    // The temporary hands its lists to the global and then frees nothing.
    for (const auto& m : models)
        *m.global = Model(KString(m.file), gSdkManager);
    gCharacterModel.setTake(1);
    gModelState = ModelsPending;

    gTerrain = new Terrain(gTerrainFile, gTerrainHeightScale, gTerrainScale, &gTextureLoader, gFrustum);
    gPlayer = new Player(&gCharacterModel, gTerrain);
    gGhost1 = new Ghost(1, gPlayer, 5.0f, 5.0f, 50.0f, 0.2f, &gGhostModel, 2, 1.0f);
    gGhost2 = new Ghost(2, gPlayer, 100.0f, 5.0f, -89.0f, 0.2f, &gGhostModel, 2, 1.0f);
    gGhost3 = new Ghost(3, gPlayer, -70.0f, 5.0f, -29.0f, 0.2f, &gGhostModel, 2, 1.0f);

    // A loader made now initialises the image library with the window's GL
    // context in place.
    gTextureLoader = TextureLoader();
    gSkyBox = new SkyBox(400.0f, gPlayer, &gTextureLoader);

    glutMainLoop();
    return 0;
}
