// One idle pass of the frame loop: the first frame time, the pause that
// freezes everything and the frame after it, the bound on one frame's step,
// ghosts kept on the ground, and the player's death.
#include "world_fixture.h"

#include "projectile.h"

#include <cmath>

namespace {

class FrameLoopTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        gCounterNow = gCounterLast = 0;
    }
};

TEST_F(FrameLoopTest, FirstFrameTakesNoTimeAndLaterFramesTheCounterDifference)
{
    FakePlatform::counter = 123456;
    onKeyDown('w', 0, 0);
    updateWorld();
    EXPECT_EQ(gCounterLast, 123456);
    EXPECT_EQ(gPlayer->position().z(), 0.0f);

    FakePlatform::counter += 40;
    updateWorld();
    EXPECT_NEAR(gPlayer->position().z(), 0.4f, 1e-5f);
}

TEST_F(FrameLoopTest, PauseFreezesTheWorldWhichResumesFromThePausesEnd)
{
    updateWorld();
    onKeyDown('w', 0, 0);
    gPlayer->fire();
    onKeyDown('p', 0, 0);
    const Vector3 shot = gPlayer->projectile()->position();
    FakePlatform::counter += 2000;
    FakePlatform::cursorX += 50;
    updateWorld();
    EXPECT_EQ(gPlayer->position().z(), 0.0f);
    EXPECT_EQ(gPlayer->angles().y(), 0.0f);
    EXPECT_EQ(gPlayer->projectile()->position().z(), shot.z());

    // Walking on with w still held: the mouse turns the player, and the two
    // seconds of the pause carry nobody anywhere.
    onKeyUp('p', 0, 0);
    updateWorld();
    EXPECT_EQ(gPlayer->angles().y(), 50.0f);
    EXPECT_NEAR(gPlayer->position().x(), 0.0f, 1e-6f);
    EXPECT_NEAR(gPlayer->position().z(), 0.0f, 1e-6f);
    EXPECT_NEAR(gPlayer->projectile()->position().z(), shot.z(), 0.1f);

    // From there on the frames count again.
    FakePlatform::counter += 20;
    updateWorld();
    const float a = degreesToRadians(50.0f);
    EXPECT_NEAR(gPlayer->position().x(), -0.2f * std::sin(a), 1e-5f);
    EXPECT_NEAR(gPlayer->position().z(), 0.2f * std::cos(a), 1e-5f);
}

TEST_F(FrameLoopTest, ALongFrameTakesNoLongerAStepThanAShortOne)
{
    updateWorld();
    onKeyDown('r', 0, 0);
    onKeyDown('w', 0, 0);
    // A two-second stall: running at 30 units a second, the step stays at
    // that of a twentieth of a second.
    FakePlatform::counter += 2000;
    updateWorld();
    EXPECT_NEAR(gPlayer->position().z(), 1.5f, 1e-5f);
}

TEST_F(FrameLoopTest, LivingGhostsAreSetOnTheGroundAndUpdated)
{
    gGhost1->position().set(0.0f, 50.0f, 20.0f);
    gGhost2->position().setY(50.0f);
    gGhost2->loseHitPoint();
    gGhost2->loseHitPoint();
    updateWorld();
    EXPECT_FLOAT_EQ(gGhost1->position().y(), mTerrain->getHeight(30, 30));
    EXPECT_EQ(gGhost1->state(), Ghost::Approaching);
    EXPECT_EQ(gGhost2->position().y(), 50.0f);
}

TEST_F(FrameLoopTest, PlayerWithoutHitPointsIsMarkedDead)
{
    for (int i = 0; i < 4; ++i)
        gPlayer->loseHitPoint();
    updateWorld();
    EXPECT_FALSE(gPlayerDead);
    gPlayer->loseHitPoint();
    updateWorld();
    EXPECT_TRUE(gPlayerDead);
}

} // namespace
