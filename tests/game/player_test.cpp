// Player movement over a small terrain with a wall, key handling, firing and
// the camera placed behind the player.
#include "image_files.h"
#include "model.h"
#include "player.h"
#include "projectile.h"
#include "terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// A 21 by 21 field of open ground (height -0.86) with a wall over grid
// columns 12 and up, that is world x >= 2 once centred.
class PlayerTest : public testing::Test
{
protected:
    // Red value 100 is open ground and 200 is wall. Columns 12 to 20 of all 21 rows are wall,
    // which is world x from 2 upward once the grid is centred on the origin.
    void SetUp() override
    {
        std::vector<int> reds(21 * 21, 100);
        for (int z = 0; z < 21; ++z)
            for (int x = 12; x < 21; ++x)
                reds[static_cast<size_t>(z) * 21 + x] = 200;
        mFile = writeRedImage("field", 21, 21, reds);
        TextureLoader loader;
        mTerrain = std::make_unique<Terrain>(mFile.c_str(), 8, 1.0f, &loader, nullptr);
        // The player is built over a default Model and the terrain, so movement and animation
        // state can be read back.
        mPlayer = std::make_unique<Player>(&mModel, mTerrain.get());
    }
    void TearDown() override { std::remove(mFile.c_str()); }

    // Each character is sent as its own key press, with the mouse at (0, 0).
    void press(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            mPlayer->keyDown(static_cast<unsigned char>(*k), 0, 0);
    }

    std::string mFile;
    Model mModel;
    std::unique_ptr<Terrain> mTerrain;
    std::unique_ptr<Player> mPlayer;
};

TEST_F(PlayerTest, StartsOnTheGroundAtTheOrigin)
{
    EXPECT_EQ(mPlayer->position().x(), 0.0f);
    EXPECT_EQ(mPlayer->position().z(), 0.0f);
    EXPECT_FLOAT_EQ(mPlayer->position().y(), mTerrain->getHeight(10, 10));
    EXPECT_EQ(mPlayer->hitPoints(), 5);
    EXPECT_FALSE(mPlayer->projectile()->isActive());
}

// At 10 units per second, 0.1 s gives 1 unit forward, and backward moves 0.9 of that. Two keys at
// right angles share the step, with 1/sqrt(2) on each axis. Opposite keys cancel into the standing
// state 4, and uppercase W does nothing. A single r triples the step (rw gives 3), while a second
// r takes it back to 1. States are 0 for forward, backward and diagonals, 2 for left, and 3 for
// right.
TEST_F(PlayerTest, MovesAtItsSpeedInTheDirectionsOfTheKeysHeld)
{
    const float d = 1.0f / std::sqrt(2.0f);
    // Yaw 0 faces +z; left is +x. One update of 0.1 s at 10 units per second.
    const struct
    {
        const char* keys;
        float dx, dz;
        int state;
    } cases[] = {
        {"w", 0, 1, 0},
        {"s", 0, -0.9f, 0},
        {"a", 1, 0, 2},
        {"d", -1, 0, 3},
        {"wd", -d, d, 0},
        {"sa", 0.9f * d, -0.9f * d, 0},
        {"ws", 0, 0, 4},
        {"ad", 0, 0, 4},
        {"wad", 0, 1, 0},
        {"", 0, 0, 4},
        {"W", 0, 0, 4},
        {"rw", 0, 3, 0},
        {"rsd", -3 * 0.9f * d, -3 * 0.9f * d, 0},
        {"rrw", 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        // The world is rebuilt for every row, so each row starts at the origin with no keys held.
        SetUp();
        press(c.keys);
        mPlayer->update(0.1);
        EXPECT_NEAR(mPlayer->position().x(), c.dx, 1e-5f);
        EXPECT_NEAR(mPlayer->position().z(), c.dz, 1e-5f);
        // The animation state is global and read through the static accessor, not the player.
        EXPECT_EQ(Model::currentAnimationState(), c.state);
        TearDown();
    }
}

TEST_F(PlayerTest, MovementFollowsTheYaw)
{
    // Yaw 90 turns forward from +z to -x.
    mPlayer->angles().setY(90.0f);
    press("w");
    mPlayer->update(0.1);
    // Yaw 90 faces -x.
    EXPECT_NEAR(mPlayer->position().x(), -1.0f, 1e-5f);
    EXPECT_NEAR(mPlayer->position().z(), 0.0f, 1e-5f);
}

TEST_F(PlayerTest, KeyReleasesStopMovementAndPauseLastsWhileHeld)
{
    // Pause lasts only while p is held. Releasing w leaves no movement, and releasing r, never
    // pressed, changes nothing.
    press("wp");
    EXPECT_TRUE(mPlayer->isPaused());
    mPlayer->keyUp('w', 0, 0);
    mPlayer->keyUp('p', 0, 0);
    mPlayer->keyUp('r', 0, 0);
    EXPECT_FALSE(mPlayer->forward());
    EXPECT_FALSE(mPlayer->isPaused());
    mPlayer->update(0.1);
    EXPECT_EQ(mPlayer->position().z(), 0.0f);
}

// The first step of 1 unit lands at x = 1, still on ground. The second would end at x = 2 on the
// wall, so it is refused whole and x, y and z all stay as before.
TEST_F(PlayerTest, AWallRefusesTheStepAndKeepsTheHeight)
{
    press("a");
    mPlayer->update(0.1);
    const Vector3 before = mPlayer->position();
    EXPECT_NEAR(before.x(), 1.0f, 1e-5f);
    // The next step would end at x = 2, on the wall.
    mPlayer->update(0.1);
    EXPECT_EQ(mPlayer->position().x(), before.x());
    EXPECT_EQ(mPlayer->position().y(), before.y());
    EXPECT_EQ(mPlayer->position().z(), before.z());
}

TEST_F(PlayerTest, ALongFrameStaysOnTheGrid)
{
    // A pause of an hour: the step leaves the grid, and the lookup clamps.
    press("d");
    // 3600 s at 10 units per second is 36000 units toward -x. The height is then read at grid
    // column 0 of the centre row.
    mPlayer->update(3600.0);
    EXPECT_NEAR(mPlayer->position().x(), -36000.0f, 1.0f);
    EXPECT_FLOAT_EQ(mPlayer->position().y(), mTerrain->getHeight(0, 10));
}

// Firing again after the projectile has flown restarts it at the player's feet, with the player's
// pitch and yaw, radius 0.1 and extra value 1.
TEST_F(PlayerTest, FiringRestartsTheProjectileFromTheFeet)
{
    mPlayer->angles().set(10.0f, 45.0f, 0.0f);
    mPlayer->fire();
    Projectile* first = mPlayer->projectile();
    ASSERT_TRUE(first->isActive());
    first->update(0.5);
    mPlayer->fire();
    const Projectile* second = mPlayer->projectile();
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(second->position().x(), mPlayer->position().x());
    EXPECT_EQ(second->position().y(), mPlayer->position().y());
    EXPECT_EQ(second->position().z(), mPlayer->position().z());
    EXPECT_EQ(second->angles().x(), 10.0f);
    EXPECT_EQ(second->angles().y(), 45.0f);
    EXPECT_EQ(second->getRadius(), 0.1f);
    EXPECT_EQ(second->getExtraValue(), 1.0f);
}

// The target is 4 above the feet, and the eye sits 8 behind it. At pitch 30 the eye rises 8 sin 30
// = 4 and comes within 8 cos 30, about 6.93, horizontally. Up tilts toward the facing direction.
// At yaw 90, facing -x, behind means +x.
TEST_F(PlayerTest, CameraSitsBehindAndAboveTheTarget)
{
    const float y = mPlayer->position().y();
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
    const struct
    {
        float pitch, yaw;
        Vector3 eye, up;
    } cases[] = {
        {0, 0, {0, y + 4, -8}, {0, 1, 0}},
        {0, 90, {8, y + 4, 0}, {0, 1, 0}},
        {0, 180, {0, y + 4, 8}, {0, 1, 0}},
        {30, 0, {0, y + 4 + 8 * s30, -8 * c30}, {0, c30, s30}},
        {30, 90, {8 * c30, y + 4 + 8 * s30, 0}, {-s30, c30, 0}},
        {-22,
         270,
         {-8 * std::cos(22 * kPi / 180), y + 4 - 8 * std::sin(22 * kPi / 180), 0},
         {-std::sin(22 * kPi / 180), std::cos(22 * kPi / 180), 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw);
        mPlayer->angles().set(c.pitch, c.yaw, 0);
        // The second argument is the distance from target to eye, 8 in every row.
        CameraPlacement camera = placeCamera(*mPlayer, 8.0f);
        EXPECT_NEAR(camera.target.y(), y + 4, 1e-5f);
        EXPECT_NEAR(camera.eye.x(), c.eye.x(), 1e-4f);
        EXPECT_NEAR(camera.eye.y(), c.eye.y(), 1e-4f);
        EXPECT_NEAR(camera.eye.z(), c.eye.z(), 1e-4f);
        EXPECT_NEAR(camera.up.x(), c.up.x(), 1e-5f);
        EXPECT_NEAR(camera.up.y(), c.up.y(), 1e-5f);
        EXPECT_NEAR(camera.up.z(), c.up.z(), 1e-5f);
    }
}

} // namespace
