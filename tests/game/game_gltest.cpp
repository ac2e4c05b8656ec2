// The built game end to end, on an X server of its own: it starts in the data
// folder, imports once on the first frame and ends with code 0 on Esc,
// destroying each of its four models.
#include "game_session.h"

#include <gtest/gtest.h>

namespace {

int countOf(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

TEST(Game, StartsDrawsAndEndsOnEscape)
{
    GameSession game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForOutput("importFunction END", 30)) << game.output();
    ASSERT_FALSE(game.window().empty());
    // A few more frames after the import.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game.keys("key Escape"));
    EXPECT_EQ(game.waitForExit(20), 0);

    std::string out = game.output();
    EXPECT_EQ(countOf(out, "MUST BE LOADED!\n"), 1) << out;
    EXPECT_EQ(countOf(out, "importFunction\n"), 1) << out;
    EXPECT_EQ(countOf(out, "importFunction END\n"), 1) << out;
    // Four temporaries in main, then the four globals at exit.
    EXPECT_EQ(countOf(out, "DESTROYED!\n"), 8) << out;
    size_t end = out.find("importFunction END\n");
    EXPECT_EQ(countOf(out.substr(end), "DESTROYED!\n"), 4) << out;
}

} // namespace
