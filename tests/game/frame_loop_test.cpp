// One idle pass of the frame loop: the first frame time, the pause that
// freezes everything and the frame after it, ghosts kept on the ground, and
// the player's death.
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

    FakePlatform::counter += 100;
    updateWorld();
    EXPECT_NEAR(gPlayer->position().z(), 1.0f, 1e-5f);
}

TEST_F(FrameLoopTest, PauseFreezesTheWorldAndTheNextFrameSpansIt)
{
    updateWorld();
    onKeyDown('w', 0, 0);
    gPlayer->fire();
    onKeyDown('p', 0, 0);
    const Vector3 shot = gPlayer->projectile()->position();
    const int64_t before = gCounterNow;
    FakePlatform::counter += 2000;
    FakePlatform::cursorX += 50;
    updateWorld();
    EXPECT_EQ(gCounterNow, before);
    EXPECT_EQ(gPlayer->position().z(), 0.0f);
    EXPECT_EQ(gPlayer->angles().y(), 0.0f);
    EXPECT_EQ(gPlayer->projectile()->position().z(), shot.z());

    onKeyUp('p', 0, 0);
    updateWorld();
    // The mouse turned the player first; then two seconds of walking and of
    // flight in one step, the lookups staying on the grid.
    EXPECT_EQ(gPlayer->angles().y(), 50.0f);
    const float a = degreesToRadians(50.0f);
    EXPECT_NEAR(gPlayer->position().x(), -20.0f * std::sin(a), 1e-4f);
    EXPECT_NEAR(gPlayer->position().z(), 20.0f * std::cos(a), 1e-4f);
    EXPECT_NEAR(gPlayer->projectile()->position().z(), 100.01f, 1e-3f);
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
