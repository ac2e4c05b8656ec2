// The built game end to end, on an X server of its own: it starts in the data
// folder, prepares its four models through its SDK manager, imports them once
// on the first frame, walks while w is held with the character animated,
// shows the message of a render option, and ends with code 0 on Esc,
// destroying each of its four models.
#include "game_session.h"
#include "text_count.h"

#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {

// The objects that a new scene brings into its manager: itself, its nodes,
// cameras and settings object.
int sceneObjects()
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    KFbxScene::Create(manager, "");
    const int count = manager->GetSrcObjectCount();
    manager->Destroy();
    return count;
}

TEST(Game, StartsDrawsAndEndsOnEscape)
{
    GameSession game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForOutput("importFunction END", 60)) << game.output();
    ASSERT_FALSE(game.window().empty());
    // A few more frames after the import.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game.keys("key Escape"));
    EXPECT_EQ(game.waitForExit(20), 0);

    std::string out = game.output();
    // Each model gets an importer initialised with its file and a scene from
    // the one manager, in order; the temporary is destroyed after the copy.
    size_t at = 0;
    int objects = 1;
    for (const char* file : {"velmarck.fbx", "ghost.fbx", "gun.fbx", "character.fbx"})
    {
        std::string lines = std::string("Importer initialized for ") + file + "\nCOUNT: " + std::to_string(objects) +
                            "\nCOUNT: 0\nSCENE CREATED\nDESTROYED!\n";
        at = out.find(lines, at);
        ASSERT_NE(at, std::string::npos) << lines << out;
        objects += 1 + sceneObjects();
    }
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(countOf(out, "MUST BE LOADED!\n"), 1) << out;
    EXPECT_EQ(countOf(out, "importFunction\n"), 1) << out;
    EXPECT_EQ(countOf(out, "importFunction END\n"), 1) << out;
    // Every model loads (a model prints its texture count only once its scene
    // is imported and prepared), so the game draws them from then on.
    size_t begin = out.find("importFunction\n"), end = out.find("importFunction END\n");
    EXPECT_EQ(countOf(out.substr(begin, end - begin), "TEEEEEX "), 4) << out;
    // Four temporaries in main, then the four globals at exit.
    EXPECT_EQ(countOf(out, "DESTROYED!\n"), 8) << out;
    EXPECT_EQ(countOf(out.substr(end), "DESTROYED!\n"), 4) << out;
}

TEST(Game, WalksWithWAndShowsTheRenderOptionMessage)
{
    // Where the player's character stands in the 1024 x 768 window, and the
    // far walls on the right, which no ghost covers at the start.
    const int character[4] = {330, 470, 600, 768};
    const int walls[4] = {600, 250, 1024, 460};
    auto same = [](const GameSession::Picture& a, const GameSession::Picture& b, const int(&r)[4]) {
        return a.sameIn(b, r[0], r[1], r[2], r[3]);
    };

    GameSession game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForOutput("importFunction END", 60)) << game.output();

    // Standing, the clock holds the character still: once drawn, two pictures
    // a second apart agree where it stands.
    GameSession::Picture still = game.screenshot();
    ASSERT_EQ(still.width, 1024);
    ASSERT_EQ(still.height, 768);
    bool stands = false;
    still = game.screenshotWhen(20, 1.0, [&](const GameSession::Picture& next) {
        stands = same(next, still, character);
        still = next;
        return stands;
    });
    ASSERT_TRUE(stands);

    // Walking moves the view; holding p then freezes the world while w keeps
    // the walk clip playing, so only the character's own animation changes
    // what is drawn where it stands.
    ASSERT_TRUE(game.keys("keydown w"));
    GameSession::Picture walked =
        game.screenshotWhen(20, 0.1, [&](const GameSession::Picture& p) { return !same(p, still, walls); });
    EXPECT_FALSE(same(walked, still, walls)) << "holding w should move the view";
    ASSERT_TRUE(game.keys("keydown p"));
    // The pause holds once the view stops moving (a second apart, the walk
    // would have moved it).
    GameSession::Picture paused = walked;
    bool holds = false;
    paused = game.screenshotWhen(20, 1.0, [&](const GameSession::Picture& next) {
        holds = same(next, paused, walls);
        paused = next;
        return holds;
    });
    ASSERT_TRUE(holds) << "holding p should stop the walk";
    GameSession::Picture animated =
        game.screenshotWhen(20, 1.0, [&](const GameSession::Picture& p) { return !same(p, paused, character); });
    EXPECT_FALSE(same(animated, paused, character)) << "the walk clip should animate the character";
    EXPECT_TRUE(same(animated, paused, walls)) << "nothing but the character should move while paused";

    // The message line sits 20 pixels above the bottom, 40 from the left. The
    // message's age is counted in frame times, which the pause holds, so it
    // stays up until it is seen.
    const int top = 768 - 20 - 14, bottom = 768 - 20 + 4;
    EXPECT_EQ(animated.whiteIn(40, top, 300, bottom), 0);
    ASSERT_TRUE(game.keys("key F3"));
    GameSession::Picture message = game.screenshotWhen(
        20, 0.1, [&](const GameSession::Picture& p) { return p.whiteIn(40, top, 300, bottom) > 40; });
    EXPECT_GT(message.whiteIn(40, top, 300, bottom), 40);

    ASSERT_TRUE(game.keys("keyup p keyup w key Escape"));
    EXPECT_EQ(game.waitForExit(20), 0);
}

} // namespace
