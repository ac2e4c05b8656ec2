// The HUD drawn in a real window: once the player is dead, "You are dead!"
// stands at the window centre with no cross-hair drawn through it.
#include "gl_window.h"
#include "world_fixture.h"

#include "hud.h"
#include "input.h"

namespace {

class HudDrawingTest : public WorldTest
{
protected:
    void SetUp() override
    {
        ensureGlWindow();
        WorldTest::SetUp();
        gWindowWidth = static_cast<float>(glutGet(GLUT_WINDOW_WIDTH));
        gWindowHeight = static_cast<float>(glutGet(GLUT_WINDOW_HEIGHT));
        gMessageVisible = false;
        gShowFrameRate = 0;
    }

    // The lit pixels of a block, `left` and `bottom` taken from the window
    // centre, after drawing the HUD alone on black.
    int litPixelsAroundCentre(int left, int bottom, int width, int height) const
    {
        const int w = static_cast<int>(gWindowWidth), h = static_cast<int>(gWindowHeight);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawHud();
        int lit = 0;
        for (unsigned char value : readBackPixels(w / 2 + left, h / 2 + bottom, width, height))
            lit += value > 0;
        return lit;
    }
};

TEST_F(HudDrawingTest, NoCrosshairCutsThroughYouAreDead)
{
    // Just below the text's baseline, where only the cross-hair's vertical
    // line reaches: it has no letter reaching below the baseline.
    EXPECT_GT(litPixelsAroundCentre(-3, -6, 7, 6), 0);
    gPlayerDead = true;
    EXPECT_EQ(litPixelsAroundCentre(-3, -6, 7, 6), 0);
    // The text itself is there, above the baseline.
    EXPECT_GT(litPixelsAroundCentre(-20, 0, 60, 12), 0);
}

} // namespace
