// The world drawing of the frame loop: the landmark is drawn in its own
// material whether or not a ghost was drawn before it, so its lit colours do
// not depend on which ghosts are alive or culled.
#include "ghost_folder.h"
#include "gl_window.h"
#include "world_fixture.h"

#include "lighting.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

#include <utility>

namespace {

void ignoreTimer(unsigned int, void (*)(int), int) {}

class WorldDrawingTest : public WorldTest
{
protected:
    void SetUp() override
    {
        ensureGlWindow();
        WorldTest::SetUp();
        mPreviousArm = setAnimationTimerArm(ignoreTimer);
        mManager = KFbxSdkManager::Create();
        testing::internal::CaptureStdout();
        {
            // The landmark is the fixture ghost: a lit, textured mesh.
            GhostFolder folder;
            gVelmarckModel = Model(KString("ghost.fbx"), mManager);
            mLoaded = gVelmarckModel.load();
        }
        testing::internal::GetCapturedStdout();
        gModelState = ModelsLoaded;
        gFrustumCulling = 0;
    }
    void TearDown() override
    {
        gModelState = ModelsNone;
        testing::internal::CaptureStdout();
        gVelmarckModel = Model();
        testing::internal::GetCapturedStdout();
        mManager->Destroy();
        setAnimationTimerArm(mPreviousArm);
        WorldTest::TearDown();
    }

    // The colours of every vertex drawWorld sends, lit as the frame lights
    // them, after the player has been drawn in its grey.
    std::vector<float> drawnColours()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1000, 1000, -1000, 1000, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        setUpLights();
        glEnable(GL_LIGHTING);
        gPlayer->applyMaterial();
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        drawWorld();
        const GLint count = glRenderMode(GL_RENDER);
        glDisable(GL_LIGHTING);
        EXPECT_GT(count, 0);
        buffer.resize(count > 0 ? static_cast<size_t>(count) : 0);
        return buffer;
    }

    TimerArmFunction mPreviousArm = nullptr;
    KFbxSdkManager* mManager = nullptr;
    bool mLoaded = false;
};

TEST_F(WorldDrawingTest, TheLandmarksColoursDoNotDependOnWhetherAGhostWasDrawn)
{
    ASSERT_TRUE(mLoaded);
    const std::vector<float> withGhosts = drawnColours();
    for (int i = 0; i < 3; ++i)
        while (mGhosts[i]->hitPoints() > 0)
            mGhosts[i]->loseHitPoint();
    const std::vector<float> withoutGhosts = drawnColours();
    ASSERT_FALSE(withGhosts.empty());
    EXPECT_EQ(withGhosts, withoutGhosts);

    // Gold, not the player's grey: the diffuse material is yellow, so the
    // first vertex drawn has more red than blue.
    ASSERT_GT(withoutGhosts.size(), 9u);
    const bool polygon = withoutGhosts[0] == GL_POLYGON_TOKEN;
    const size_t colour = polygon ? 5 : 4;
    const float red = withoutGhosts[colour], blue = withoutGhosts[colour + 2];
    EXPECT_GT(red, blue);
}

} // namespace
