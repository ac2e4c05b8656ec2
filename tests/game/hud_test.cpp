// The HUD's pieces apart from drawing: the hit-point bar, the frame-rate text,
// the message lifetime and the cross-hair.
#include "world_fixture.h"

#include "hud.h"

#include <cstring>

namespace {

using HudTest = WorldTest;

TEST_F(HudTest, HitPointBarHasOneLetterPerHitPoint)
{
    const struct
    {
        int hitPoints;
        const char* bar;
    } cases[] = {{5, "OOOOO"}, {1, "O"}, {0, ""}, {-2, ""}};
    for (const auto& c : cases)
    {
        // Each call rewrites the whole bar, so one letter after five must leave no stale letters
        // behind.
        updateHitPointBar(c.hitPoints);
        EXPECT_STREQ(gHitPointBar, c.bar) << c.hitPoints;
    }
    // A count beyond the buffer fills it exactly, leaving room only for the terminating null.
    updateHitPointBar(1000);
    EXPECT_EQ(std::strlen(gHitPointBar), sizeof gHitPointBar - 1);
}

TEST_F(HudTest, FrameRateAppearsOnlyAfterMoreThanASecond)
{
    // These counters are globals, so each is reset before counting.
    gFpsFrames = gFpsNowMs = gFpsBaseMs = 0;
    gFpsText[0] = '\0';
    for (int ms = 100; ms <= 1000; ms += 100)
    {
        countFrame(ms);
        EXPECT_STREQ(gFpsText, "") << ms;
    }
    // The eleventh frame, 1100 ms after base 0, gives 11 x 1000 / 1100 = 10.00 and restarts the
    // count from here.
    countFrame(1100);
    EXPECT_STREQ(gFpsText, "FPS:10.00");
    EXPECT_EQ(gFpsFrames, 0);
    EXPECT_EQ(gFpsBaseMs, 1100);
    // Three frames over 1.6 seconds: a fractional rate.
    countFrame(1500);
    countFrame(2000);
    countFrame(2700);
    EXPECT_STREQ(gFpsText, "FPS:1.88");
}

TEST_F(HudTest, MessageShowsForOnePointFiveSeconds)
{
    // At a million counts per second, 1.5 s is 1,500,000 counts: the message is shown through
    // 6,499,999 and hidden from 6,500,000.
    FakePlatform::frequency = 1000000;
    gMessageVisible = true;
    gMessageTime = 5000000;
    const struct
    {
        int64_t now;
        bool showing;
    } cases[] = {{5000000, true}, {6400000, true}, {6499999, true}, {6500000, false}, {9000000, false}};
    for (const auto& c : cases)
    {
        gCounterNow = c.now;
        EXPECT_EQ(messageShowing(), c.showing) << c.now;
    }
    gCounterNow = 5000000;
    gMessageVisible = false;
    EXPECT_FALSE(messageShowing());
}

TEST_F(HudTest, CrosshairSitsInTheWindowCentre)
{
    int lines[8];
    crosshairLines(1024, 768, lines);
    // Two strokes as x1, y1, x2, y2: horizontal then vertical, each reaching 4 pixels either side
    // of (512, 384).
    const int expected[8] = {508, 384, 516, 384, 512, 380, 512, 388};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
    // Odd sizes halve with truncation: 801 / 2 = 400 and 601 / 2 = 300.
    crosshairLines(801, 601, lines);
    EXPECT_EQ(lines[0], 396);
    EXPECT_EQ(lines[2], 404);
    EXPECT_EQ(lines[5], 296);
}

} // namespace
