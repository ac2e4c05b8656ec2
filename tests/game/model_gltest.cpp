// Drawing a model through its wrapper: a model that never loaded draws
// nothing, and a loaded one is drawn at the shared clock's time, so moving
// the clock moves what is drawn.
#include "ghost_folder.h"
#include "gl_window.h"
#include "model.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void ignoreTimer(unsigned int, void (*)(int), int) {}

// The feedback values of one draw of the model, seen from ten units away.
std::vector<float> drawnValues(Model& model)
{
    beginGlFrame();
    glTranslatef(0.0f, -1.0f, -10.0f);
    std::vector<float> buffer(1 << 16);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    model.draw();
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflow";
    buffer.resize(count > 0 ? size_t(count) : 0);
    return buffer;
}

TEST(ModelDrawing, DrawsTheLoadedSceneAtTheClockTime)
{
    ensureGlWindow();
    TimerArmFunction previousArm = setAnimationTimerArm(ignoreTimer);
    const KTime savedCurrent = gAnimCurrent;
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    testing::internal::CaptureStdout();
    {
        GhostFolder folder;
        Model notLoaded;
        EXPECT_TRUE(drawnValues(notLoaded).empty());

        Model ghost(KString("ghost.fbx"), manager);
        ASSERT_TRUE(ghost.load());

        // The ghost's take bends its spine and blends in its shape over two seconds.
        gAnimCurrent = KTime(0);
        const std::vector<float> atStart = drawnValues(ghost);
        gAnimCurrent.SetMilliSeconds(2000);
        const std::vector<float> atEnd = drawnValues(ghost);
        EXPECT_FALSE(atStart.empty());
        EXPECT_NE(atStart, atEnd);
        gAnimCurrent = KTime(0);
        EXPECT_EQ(drawnValues(ghost), atStart);
    }
    testing::internal::GetCapturedStdout();
    manager->Destroy();
    gAnimCurrent = savedCurrent;
    setAnimationTimerArm(previousArm);
}

} // namespace
