// The built game end to end, on an X server of its own: it starts in the data
// folder, prepares its four models through its SDK manager, imports once on
// the first frame, walks while w is held, shows the message of a render
// option, and ends with code 0 on Esc, destroying each of its four models.
#include "game_session.h"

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
    // Each model gets an importer and a scene from the one manager, in order;
    // no importer can be initialised while the library has no FBX reader.
    size_t at = 0;
    int objects = 1;
    for (const char* file : {"velmarck.fbx", "ghost.fbx", "gun.fbx", "character.fbx"})
    {
        std::string lines = std::string("ERROR: Couldn't initialize Importer for ") + file +
                            "\nCOUNT: " + std::to_string(objects) + "\nCOUNT: 0\nSCENE CREATED\n";
        at = out.find(lines, at);
        ASSERT_NE(at, std::string::npos) << lines << out;
        objects += 1 + sceneObjects();
    }
    EXPECT_EQ(countOf(out, "MUST BE LOADED!\n"), 1) << out;
    EXPECT_EQ(countOf(out, "importFunction\n"), 1) << out;
    EXPECT_EQ(countOf(out, "importFunction END\n"), 1) << out;
    // Four temporaries in main, then the four globals at exit.
    EXPECT_EQ(countOf(out, "DESTROYED!\n"), 8) << out;
    size_t end = out.find("importFunction END\n");
    EXPECT_EQ(countOf(out.substr(end), "DESTROYED!\n"), 4) << out;
}

TEST(Game, WalksWithWAndShowsTheRenderOptionMessage)
{
    GameSession game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForOutput("importFunction END", 30)) << game.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Nothing moves while no key is held.
    GameSession::Picture first = game.screenshot();
    ASSERT_EQ(first.width, 1024);
    ASSERT_EQ(first.height, 768);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    GameSession::Picture still = game.screenshot();
    EXPECT_TRUE(first == still);

    ASSERT_TRUE(game.keys("keydown w"));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(game.keys("keyup w"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    GameSession::Picture walked = game.screenshot();
    EXPECT_FALSE(walked == still) << "holding w should move the view";

    // The message line sits 20 pixels above the bottom, 40 from the left.
    const int top = 768 - 20 - 14, bottom = 768 - 20 + 4;
    EXPECT_EQ(walked.whiteIn(40, top, 300, bottom), 0);
    ASSERT_TRUE(game.keys("key F3"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    GameSession::Picture message = game.screenshot();
    EXPECT_GT(message.whiteIn(40, top, 300, bottom), 40);

    ASSERT_TRUE(game.keys("key Escape"));
    EXPECT_EQ(game.waitForExit(20), 0);
}

} // namespace
