// The frame callbacks under a real GL context: a zero height is drawn as
// height 1 while the HUD still sees the size it was given, and one display
// pass lets a shot hit every ghost it touches.
#include "frustum.h"
#include "gl_window.h"
#include "main/game.h"
#include "projectile.h"
#include "skybox.h"
#include "world_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

TEST(Reshape, ZeroHeightUsesOneForViewportAndAspect)
{
    ensureGlWindow();
    Frustum frustum;
    gFrustum = &frustum;
    onReshape(800, 0);

    EXPECT_EQ(gWindowWidth, 800.0f);
    EXPECT_EQ(gWindowHeight, 0.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 1);
    EXPECT_FLOAT_EQ(frustum.ratio(), 800.0f);
    EXPECT_FLOAT_EQ(frustum.angle(), 45.0f);
    EXPECT_FLOAT_EQ(frustum.nearDistance(), 1.0f);
    EXPECT_FLOAT_EQ(frustum.farDistance(), 400.0f);

    // The projection matrix stays selected, with a 45-degree perspective.
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[5], 1.0 / std::tan(22.5 * 3.14159265358979 / 180.0), 1e-4);
    EXPECT_NEAR(m[0], m[5] / 800.0f, 1e-6);
    gFrustum = nullptr;
}

using DisplayTest = WorldTest;

TEST_F(DisplayTest, OneShotHitsEveryLivingGhostItTouchesInThePass)
{
    ensureGlWindow();
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(KORVALEN_SOURCE_DIR "/data");
    Frustum frustum;
    gFrustum = &frustum;
    onReshape(320, 240);
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    gSkyBox = &sky;
    gModelState = ModelsNone;

    // Ghosts 1 and 3 stand where the shot is, ghost 2 far away.
    const Vector3 feet = gPlayer->position();
    gGhost1->position() = feet;
    gGhost2->position().set(feet.x() + 30.0f, feet.y(), feet.z());
    gGhost3->position() = feet;
    gPlayer->fire();
    onDisplay();
    EXPECT_EQ(gGhost1->hitPoints(), 1);
    EXPECT_EQ(gGhost2->hitPoints(), 2);
    EXPECT_EQ(gGhost3->hitPoints(), 1);
    EXPECT_FALSE(gPlayer->projectile()->isActive());

    // An inactive shot hits nothing; a ghost without hit points is not tested.
    onDisplay();
    EXPECT_EQ(gGhost1->hitPoints(), 1);
    gGhost3->loseHitPoint();
    gPlayer->fire();
    onDisplay();
    EXPECT_EQ(gGhost1->hitPoints(), 0);
    EXPECT_EQ(gGhost3->hitPoints(), 0);
    EXPECT_FALSE(gPlayer->projectile()->isActive());

    gSkyBox = nullptr;
    gFrustum = nullptr;
    std::filesystem::current_path(start);
}

} // namespace
