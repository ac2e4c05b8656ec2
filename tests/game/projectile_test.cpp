// Projectile flight: the first step from the origin, the drift per update and
// the range limit.
#include "projectile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Projectile, FirstUpdateFromTheOrigin)
{
    // The step at 0.1 s is 5 along z, plus a fixed drift of 0.01 on x and z and 0.03 on y per
    // update.
    Projectile p(0, 0, 0, 0, 0, 0, 0.1f, 1.0f);
    EXPECT_FALSE(p.isActive());
    p.setActive(true);
    p.update(0.1);
    EXPECT_NEAR(p.position().x(), 0.01f, 1e-6f);
    EXPECT_NEAR(p.position().y(), 0.03f, 1e-6f);
    EXPECT_NEAR(p.position().z(), 5.01f, 1e-5f);
    // Drawn (and hit-tested) 3 units above its position.
    EXPECT_NEAR(p.position().y() + p.getDrawOffsetY(), 3.03f, 1e-5f);
    EXPECT_EQ(p.getDrawOffsetX(), 0.0f);
    EXPECT_TRUE(p.isActive());
}

TEST(Projectile, FliesAlongYawAndPitch)
{
    // Yaw 90 flies towards -x; a positive pitch sends it down.
    Projectile p(0, 0, 0, 30, 90, 0, 0.1f, 1.0f);
    // The projectile was never set active, yet the update still moves it.
    p.update(1.0);
    // It moves the full 50 on x, and 50 · sin 30 = 25 down on y, each plus one drift step.
    EXPECT_NEAR(p.position().x(), -50.0f + 0.01f, 1e-4f);
    EXPECT_NEAR(p.position().y(), -25.0f + 0.03f, 1e-4f);
    EXPECT_NEAR(p.position().z(), 0.01f, 1e-4f);
}

TEST(Projectile, DriftIsPerUpdateWhateverTheFrameTime)
{
    Projectile fast(0, 0, 0, 0, 0, 0, 0.1f, 1.0f), slow(0, 0, 0, 0, 0, 0, 0.1f, 1.0f);
    for (int i = 0; i < 60; ++i)
        fast.update(1.0 / 60);
    for (int i = 0; i < 30; ++i)
        slow.update(1.0 / 30);
    EXPECT_NEAR(fast.position().y(), 1.8f, 1e-4f);
    EXPECT_NEAR(slow.position().y(), 0.9f, 1e-4f);
    // In one second fast takes 30 more updates than slow, and each adds 0.01 to z, so fast ends
    // 0.3 further.
    EXPECT_NEAR(fast.position().z(), slow.position().z() + 0.3f, 1e-3f);
}

TEST(Projectile, BecomesInactiveBeyondTheRangeAfterOneMoreStep)
{
    const struct
    {
        float z;
        bool active;
    } cases[] = {{249.0f, true}, {250.0f, true}, {251.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        Projectile p(0, 0, c.z, 0, 0, 0, 0.1f, 1.0f);
        p.setActive(true);
        p.update(0.1);
        EXPECT_EQ(p.isActive(), c.active);
        EXPECT_NEAR(p.position().z(), c.z + 5.01f, 1e-3f);
    }
}

} // namespace
