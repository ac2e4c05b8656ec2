// The game's frame rate: the world as the game sets it up and draws it, in a
// 1024 x 768 window, with the four models loaded from data/ and the character
// playing its walk clip. Prints the frames per second and, timed apart from
// drawing, the milliseconds per frame the models' mesh deformation takes.
#include "main/game.h"
#include "mesh_deform.h"
#include "model.h"
#include "node_transform.h"

#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxscene.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int kWarmUpFrames = 30;
const int kTimedFrames = 300;
const double kGoalFps = 60.0;

// The mesh nodes of a model's scene, found with a stack of our own.
std::vector<KFbxNode*> meshNodes(const Model& model)
{
    std::vector<KFbxNode*> meshes;
    std::vector<KFbxNode*> pending;
    if (model.scene() && model.scene()->GetRootNode())
        pending.push_back(model.scene()->GetRootNode());
    while (!pending.empty())
    {
        KFbxNode* node = pending.back();
        pending.pop_back();
        KFbxNodeAttribute* attribute = node->GetNodeAttribute();
        if (attribute && attribute->GetAttributeType() == KFbxNodeAttribute::eMESH)
            meshes.push_back(node);
        for (int i = 0; i < node->GetChildCount(); ++i)
            pending.push_back(node->GetChild(i));
    }
    return meshes;
}

// Sets up what main sets up, without entering GLUT's loop.
void setUpGame()
{
    int argc = 1;
    char name[] = "korvalen_frame_bench";
    char* argv[] = {name, nullptr};
    openGameWindow(&argc, argv);
    glutDisplayFunc([] {});
    buildWorld();
    onReshape(1024, 768);
}

// One frame as the game's loop runs it: pending window events and the clock's
// timers, then the display, finished before the next frame starts.
void frame()
{
    glutMainLoopEvent();
    onDisplay();
    glFinish();
}

// The deformation one frame of the world asks for at the clock's time (the
// ghost model is drawn once per ghost), without the nodes' transforms.
double deformationSeconds(const std::vector<KFbxNode*>& meshes, const std::vector<KFbxNode*>& ghost, int ghostCount)
{
    std::vector<KTransformMatrix> globals;
    for (KFbxNode* node : meshes)
        globals.push_back(globalTransformAtTime(node, gAnimCurrent));
    for (KFbxNode* node : ghost)
        globals.push_back(globalTransformAtTime(node, gAnimCurrent));

    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < meshes.size(); ++i)
        deformedControlPoints(meshes[i], gAnimCurrent, globals[i], nullptr);
    for (int n = 0; n < ghostCount; ++n)
        for (size_t i = 0; i < ghost.size(); ++i)
            deformedControlPoints(ghost[i], gAnimCurrent, globals[meshes.size() + i], nullptr);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main()
{
    if (chdir(KORVALEN_DATA_DIR) != 0)
    {
        std::perror(KORVALEN_DATA_DIR);
        return 1;
    }
    // The game reports its progress on standard output; the figures alone go there.
    std::cout.rdbuf(nullptr);
    setUpGame();
    frame();
    if (gModelState != ModelsLoaded)
    {
        std::fprintf(stderr, "The models did not load from %s\n", KORVALEN_DATA_DIR);
        return 1;
    }
    // Walking: the clock plays the character's walk clip.
    gCharacterModel.setAnimationState(0);
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();

    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kTimedFrames; ++i)
        frame();
    const double drawing = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<KFbxNode*> meshes;
    for (const Model* model : {&gCharacterModel, &gVelmarckModel, &gGunModel})
        for (KFbxNode* node : meshNodes(*model))
            meshes.push_back(node);
    const std::vector<KFbxNode*> ghost = meshNodes(gGhostModel);
    double deforming = 0.0;
    for (int i = 0; i < kTimedFrames; ++i)
    {
        glutMainLoopEvent();
        deforming += deformationSeconds(meshes, ghost, 3);
    }

    const double fps = kTimedFrames / drawing;
    std::printf("%-48s %8.1f fps %8.3f ms/frame deformation%s\n", "game frame 1024x768, four models", fps,
                1000.0 * deforming / kTimedFrames, fps < kGoalFps ? "  below 60 fps" : "");
    std::fflush(stdout);
    return 0;
}
