// The program-wide state and the frame loop. The model globals and the image
// loader are defined here together, in construction order, so no static
// object depends on another file's statics.
#include "main/game.h"

#include "frustum.h"
#include "ghost.h"
#include "hud.h"
#include "input.h"
#include "lighting.h"
#include "main/import_chain.h"
#include "model.h"
#include "player.h"
#include "projectile.h"
#include "skybox.h"
#include "terrain.h"
#include "texture_loader.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

#include <GL/glut.h>
#include <algorithm>
#include <cmath>
#include <iostream>

Player* gPlayer = nullptr;
Frustum* gFrustum = nullptr;
Terrain* gTerrain = nullptr;
Ghost* gGhost1 = nullptr;
Ghost* gGhost2 = nullptr;
Ghost* gGhost3 = nullptr;
SkyBox* gSkyBox = nullptr;
KFbxSdkManager* gSdkManager = nullptr;
int gModelState = ModelsNone;

// Constructed in this order and destroyed at exit in the reverse one.
Model gCharacterModel;
Model gGhostModel;
Model gVelmarckModel;
Model gGunModel;
TextureLoader gTextureLoader;

bool gPlayerDead = false;
int64_t gCounterNow = 0;
int64_t gCounterLast = 0;
WindowHandle gGameWindow = 0;
float gWindowWidth = 0.0f;
float gWindowHeight = 0.0f;
const char* gTerrainFile = "terrains/level1.png";
int gTerrainHeightScale = 8;
float gTerrainScale = 1.0f;

namespace {

// The longest step one frame may take: a stall or a slow import must not
// carry the player across a wall in one jump (at running speed it is under
// two units, less than a wall is thick).
constexpr double kLongestFrameSeconds = 0.05;

Ghost* const* ghosts()
{
    static Ghost* list[3];
    list[0] = gGhost1;
    list[1] = gGhost2;
    list[2] = gGhost3;
    return list;
}

} // namespace

void openGameWindow(int* argc, char** argv)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ACCUM | GLUT_DEPTH);
    glutInitWindowSize(1024, 768);
    glutInitWindowPosition(30, 30);
    glutCreateWindow("Korvalen");
    initGl();
}

void buildWorld()
{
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
}

void initGl()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    int x = glutGet(GLUT_WINDOW_X), y = glutGet(GLUT_WINDOW_Y);
    int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    initShading();
    enableTexturing();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    platform().warpCursor(x + width / 2, y + height / 2);
}

void onReshape(int width, int height)
{
    gWindowWidth = static_cast<float>(width);
    gWindowHeight = static_cast<float>(height);
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double aspect = static_cast<double>(width) / static_cast<double>(height);
    gluPerspective(45.0, aspect, 1.0, 400.0);
    gFrustum->setProjection(45.0f, static_cast<float>(aspect), 1.0f, 400.0f);
}

void updateWorld()
{
    if (gPlayer->hitPoints() <= 0)
        gPlayerDead = true;
    if (gPlayer->isPaused())
    {
        // Forget the last reading, so the world resumes from the moment the
        // pause ends rather than catching up with it in one step.
        gCounterLast = 0;
        return;
    }
    updateMouseLook();

    gCounterNow = platform().counter();
    // Before the first frame there is no previous reading (0): the first frame
    // time is 0, not the whole time since the counter's origin.
    if (gCounterLast == 0)
        gCounterLast = gCounterNow;
    const double dt = std::min(counterSeconds(gCounterLast, gCounterNow), kLongestFrameSeconds);
    gCounterLast = gCounterNow;

    Ghost* const* list = ghosts();
    for (int i = 0; i < 3; ++i)
        if (list[i]->hitPoints() > 0)
        {
            Vector3& g = list[i]->position();
            g.setY(gTerrain->worldHeight(g.x(), g.z()));
        }

    gPlayer->update(dt);
    for (int i = 0; i < 3; ++i)
        if (list[i]->hitPoints() > 0)
            list[i]->update(dt);
    if (gPlayer->projectile()->isActive())
        gPlayer->projectile()->update(dt);
}

void onIdle()
{
    updateWorld();
    glutPostRedisplay();
}

void onDisplay()
{
    noteGameWindow();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    CameraPlacement camera = placeCamera(*gPlayer, gCameraDistance);
    gluLookAt(camera.eye.x(), camera.eye.y(), camera.eye.z(), camera.target.x(), camera.target.y(), camera.target.z(),
              0.0, 1.0, 0.0);
    gFrustum->setView(camera.eye, camera.target, camera.up);
    gFrustum->drawPlanes();

    if (!gPlayerDead)
        gPlayer->draw();

    glDisable(GL_LIGHTING);
    gSkyBox->draw(gSkyTextureFilter, gSkyMipmap);
    drawHud();
    glEnable(GL_LIGHTING);
    setUpLights();
    drawWorld();

    glPushMatrix();
    glScalef(gTerrainScale, gTerrainScale, gTerrainScale);
    const Vector3 offset = gTerrain->drawnGridOffset();
    glTranslatef(offset.x(), offset.y(), offset.z());
    gTerrain->draw(gTerrainVertexArrays, gTerrainDisplayLists);
    glPopMatrix();

    Projectile* shot = gPlayer->projectile();
    if (shot->isActive())
    {
        shot->draw();
        // Every ghost is tested against the same shot, so one shot can hit
        // two ghosts it touches at once.
        Ghost* const* list = ghosts();
        for (int i = 0; i < 3; ++i)
            if (list[i]->hitPoints() > 0 && list[i]->isHitBy())
            {
                list[i]->loseHitPoint();
                shot->setActive(false);
            }
    }
    glutSwapBuffers();
}

void drawWorld()
{
    if (gModelState == ModelsLoaded)
    {
        Ghost* const* list = ghosts();
        for (int i = 0; i < 3; ++i)
        {
            Ghost* ghost = list[i];
            if (ghost->hitPoints() <= 0)
                continue;
            if (gFrustumCulling == 0 ||
                gFrustum->classifySphere(ghost->position(), ghost->getRadius()) != Frustum::Outside)
                ghost->draw();
        }

        // The models carry no material of their own: each is drawn in the gold
        // set here, not in whatever the last object drawn left behind (a
        // ghost's gold, or the player's grey once no ghost is drawn).
        applyGoldMaterial();
        glPushMatrix();
        glTranslatef(-68.0f, 7.0f, 40.0f);
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        gVelmarckModel.draw();
        glPopMatrix();

        if (!gPlayerDead)
        {
            const Vector3& p = gPlayer->position();
            float yaw = gPlayer->angles().y();
            float a = degreesToRadians(yaw);
            glPushMatrix();
            glTranslatef(-0.8f * std::sin(a), 0.0f, 0.8f * std::cos(a));
            glTranslatef(p.x(), p.y() + 3.5f, p.z());
            glRotatef(-yaw, 0.0f, 1.0f, 0.0f);
            glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
            glScalef(0.1f, 0.1f, 0.1f);
            applyGoldMaterial();
            gGunModel.draw();
            glPopMatrix();
        }
    }
    else if (gModelState == ModelsPending)
    {
        std::cout << "MUST BE LOADED!" << std::endl;
        importAllModels();
    }
}

void importAllModels()
{
    Model* const models[4] = {&gCharacterModel, &gVelmarckModel, &gGhostModel, &gGunModel};
    runImportChain(gModelState, models);
}

void onVisibility(int state)
{
    std::cout << "vis:" << state << std::endl;
}
