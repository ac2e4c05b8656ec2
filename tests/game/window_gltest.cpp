// The reshape callback under a real GL context: a zero height is drawn as
// height 1 while the HUD still sees the size it was given.
#include "frustum.h"
#include "gl_window.h"
#include "main/game.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
