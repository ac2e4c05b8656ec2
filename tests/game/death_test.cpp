// After the player's death, ghosts that still swoop through take no more hit
// points and say nothing.
#include "world_fixture.h"
#include "text_count.h"

#include <algorithm>
#include <string>

namespace {

using DeathTest = WorldTest;

TEST_F(DeathTest, GhostsTakeNoHitPointsFromADeadPlayer)
{
    // Seven swoops through the player, each by a ghost of its own, for a
    // player with five hit points; the frame loop marks it dead in between.
    testing::internal::CaptureStdout();
    for (int swoop = 0; swoop < 7; ++swoop)
    {
        Ghost ghost(1, gPlayer, 0.0f, gPlayer->position().y(), 1.0f, 0.2f, &mModel, 2, 1.0f);
        for (int frame = 0; frame < 4; ++frame)
            ghost.update(0.01);
        ASSERT_EQ(ghost.state(), Ghost::Swooping);
        updateWorld();
        EXPECT_EQ(gPlayer->hitPoints(), std::max(0, 4 - swoop)) << swoop;
        EXPECT_EQ(gPlayerDead, swoop >= 4) << swoop;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "you've been hit by a ghost!"), 5) << out;
}

} // namespace
