// The ghosts' state machine: noticing, approaching, swooping through the
// player, one hit point per contact, the hit sphere, and a ghost standing
// exactly on its target.
#include "world_fixture.h"

#include "projectile.h"

#include <cmath>

namespace {

using GhostTest = WorldTest;

// The player stands at the origin at height h; ghosts are placed on +z.
Ghost& placed(std::unique_ptr<Ghost>& ghost, float x, float z)
{
    ghost->position().set(x, gPlayer->position().y(), z);
    return *ghost;
}

TEST_F(GhostTest, NoticesThePlayerWithinTwentyFiveUnitsWithoutMovingYet)
{
    const struct
    {
        float distance;
        int state;
    } cases[] = {{25.0f, Ghost::Approaching}, {25.01f, Ghost::Idle}, {3.0f, Ghost::Approaching}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Ghost fresh(1, gPlayer, 0.0f, gPlayer->position().y(), c.distance, 0.2f, &mModel, 2, 1.0f);
        fresh.update(0.1);
        EXPECT_EQ(fresh.state(), c.state);
        EXPECT_EQ(fresh.position().z(), c.distance);
    }
}

TEST_F(GhostTest, ApproachesThenSwoopsThroughAndPastThePlayer)
{
    Ghost& g = placed(mGhosts[0], 0.0f, 20.0f);
    g.update(0.1);
    ASSERT_EQ(g.state(), Ghost::Approaching);
    g.update(0.5);
    // Moved 6 units towards the player, facing it.
    EXPECT_NEAR(g.position().z(), 14.0f, 1e-4f);
    EXPECT_NEAR(g.position().x(), 0.0f, 1e-4f);
    EXPECT_NEAR(g.facing().y(), 0.0f, 1e-3f);
    EXPECT_EQ(g.state(), Ghost::Approaching);
    // The decision uses the distance before the move: 14, so no swoop yet.
    g.update(0.1);
    EXPECT_EQ(g.state(), Ghost::Approaching);
    g.update(0.1);
    ASSERT_EQ(g.state(), Ghost::Swooping);
    // The target lies almost as far beyond the player as the ghost was.
    EXPECT_NEAR(g.swoopTarget().z(), -0.99f * 12.8f, 1e-3f);
}

TEST_F(GhostTest, GoesBackToIdleWhenThePlayerGetsAway)
{
    Ghost& g = placed(mGhosts[0], 0.0f, 24.0f);
    g.update(0.1);
    ASSERT_EQ(g.state(), Ghost::Approaching);
    g.position().setZ(30.0f);
    g.update(0.1);
    EXPECT_EQ(g.state(), Ghost::Idle);
}

TEST_F(GhostTest, OneSwoopCostsOneHitPointWhateverTheOtherGhostsDo)
{
    Ghost& near = placed(mGhosts[0], 0.5f, 12.0f);
    Ghost& far = placed(mGhosts[1], 0.0f, -12.0f);
    near.update(0.01);
    far.update(0.01);
    near.update(0.01);
    far.update(0.01);
    ASSERT_EQ(near.state(), Ghost::Swooping);
    ASSERT_EQ(far.state(), Ghost::Swooping);

    testing::internal::CaptureStdout();
    // Small steps: the near ghost spends many frames within 2.5 units, while
    // the far one swoops too but never comes close in that time.
    int frames = 0;
    while (near.position().z() > -3.0f && frames < 10000)
    {
        near.update(0.005);
        far.position().set(0.0f, gPlayer->position().y(), -20.0f);
        far.update(0.005);
        ++frames;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gPlayer->hitPoints(), 4);
    EXPECT_EQ(out, "\nyou've been hit by a ghost! \n\n");

    // The next pass costs one more.
    Ghost& again = placed(mGhosts[2], 0.0f, 1.0f);
    again.update(0.01);
    again.update(0.01);
    testing::internal::CaptureStdout();
    again.update(0.01);
    again.update(0.01);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(gPlayer->hitPoints(), 3);
}

TEST_F(GhostTest, SwoopStepStopsAtTheTarget)
{
    Ghost& g = placed(mGhosts[0], 0.0f, 10.0f);
    g.update(0.01);
    g.update(0.01);
    ASSERT_EQ(g.state(), Ghost::Swooping);
    const Vector3 target = g.swoopTarget();
    // A very slow frame would carry the ghost far past its target.
    testing::internal::CaptureStdout();
    g.update(10.0);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(g.position().x(), target.x(), 1e-4f);
    EXPECT_NEAR(g.position().z(), target.z(), 1e-4f);
    // Reached with the player within 13: a new target 13 beyond the player.
    g.update(0.01);
    EXPECT_EQ(g.state(), Ghost::Swooping);
    EXPECT_NEAR(g.swoopTarget().z(), 13.0f, 1e-3f);
}

TEST_F(GhostTest, NextSwoopTargetIsTheOffsetScaledByThirteenOverTheDistance)
{
    // Player places (x, z) within 13 of a ghost standing on its reached
    // target; the new target is P + (dx, dy, dz) x 13 / dist, computed in
    // that order.
    const struct
    {
        float x, z;
    } players[] = {{1.3f, -3.7f}, {-2.9f, 0.7f}, {3.1f, 1.9f}, {-0.3f, -7.1f}, {2.2f, -1.1f}};
    for (const auto& p : players)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        gPlayer->position().set(0.0f, -0.86f, 0.0f);
        Ghost g(1, gPlayer, 0.0f, 0.37f, 10.0f, 0.2f, &mModel, 2, 1.0f);
        g.update(0.01);
        g.update(0.01);
        ASSERT_EQ(g.state(), Ghost::Swooping);
        g.position().set(g.swoopTarget().x(), 0.37f, g.swoopTarget().z());

        gPlayer->position().set(p.x, -0.86f, p.z);
        const Vector3 gp = g.position(), pp = gPlayer->position();
        const Vector3 offset(pp.x() - gp.x(), pp.y() - (gp.y() - 1.0f), pp.z() - gp.z());
        const float dist = std::sqrt(offset.x() * offset.x() + offset.z() * offset.z());
        ASSERT_LE(dist, 13.0f);
        ASSERT_GE(dist, 2.5f);
        const Vector3 expected = pp + offset * 13.0f / dist;
        g.update(0.01);
        EXPECT_EQ(g.state(), Ghost::Swooping);
        EXPECT_EQ(g.swoopTarget().x(), expected.x());
        EXPECT_EQ(g.swoopTarget().y(), expected.y());
        EXPECT_EQ(g.swoopTarget().z(), expected.z());
    }
}
TEST_F(GhostTest, ReachingTheTargetFarFromThePlayerResumesTheApproach)
{
    Ghost& g = placed(mGhosts[0], 0.0f, 10.0f);
    g.update(0.01);
    g.update(0.01);
    ASSERT_EQ(g.state(), Ghost::Swooping);
    g.position().set(g.swoopTarget().x(), g.position().y(), g.swoopTarget().z());
    gPlayer->position().setZ(30.0f);
    g.update(0.01);
    EXPECT_EQ(g.state(), Ghost::Approaching);
}

TEST_F(GhostTest, AGhostOnThePlayerNeitherMovesNorDividesByZero)
{
    Ghost& g = placed(mGhosts[0], 0.0f, 0.0f);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i)
        g.update(0.1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.state(), Ghost::Swooping);
    EXPECT_EQ(g.position().x(), 0.0f);
    EXPECT_EQ(g.position().z(), 0.0f);
    EXPECT_TRUE(std::isfinite(g.facing().y()));
    EXPECT_TRUE(std::isfinite(g.swoopTarget().x()));
    EXPECT_TRUE(std::isfinite(g.swoopTarget().z()));
}

TEST_F(GhostTest, HeadingPointsFromTheGhostToItsTarget)
{
    // Ghost offsets from the player and the heading the ghost turns to.
    const struct
    {
        float x, z, heading;
    } cases[] = {{0, 20, 0},   {0, -20, 180},  {20, 0, 90},    {-20, 0, -90},
                 {10, 10, 45}, {-10, 10, -45}, {10, -10, 135}, {-10, -10, 225}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        Ghost g(1, gPlayer, c.x, gPlayer->position().y(), c.z, 0.2f, &mModel, 2, 1.0f);
        g.update(0.1);
        g.update(0.1);
        EXPECT_NEAR(g.facing().y(), c.heading, 1e-3f);
        EXPECT_LT(g.position().distance(gPlayer->position()),
                  Vector3(c.x, gPlayer->position().y(), c.z).distance(gPlayer->position()));
    }
}

TEST_F(GhostTest, HitSphereSitsOneRadiusAboveTheBody)
{
    Ghost& g = placed(mGhosts[0], 50.0f, 50.0f);
    const float base = g.position().y() + 1.0f;
    // The shot is drawn 3 units above its position; the sphere's centre is
    // the body base plus the radius 2.2.
    const struct
    {
        float x, y, z;
        bool hit;
    } cases[] = {
        {50, base + 2.2f - 3.0f, 50, true},     {52.1f, base + 2.2f - 3.0f, 50, true},
        {52.3f, base + 2.2f - 3.0f, 50, false}, {50, base + 4.3f - 3.0f, 50, true},
        {50, base + 4.5f - 3.0f, 50, false},    {50, base - 3.0f - 0.1f, 50, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        // Fire from where the case wants the shot.
        gPlayer->position().set(c.x, c.y, c.z);
        gPlayer->fire();
        EXPECT_EQ(g.containsProjectile(), c.hit);
    }
    EXPECT_FLOAT_EQ(g.getRadius(), 2.2f);
}

} // namespace
