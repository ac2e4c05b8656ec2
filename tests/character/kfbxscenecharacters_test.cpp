// The scene's characters, control-set plugs and character poses.
#include <gtest/gtest.h>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "tests/scene/scenetesting.h"

namespace {

using scenetest::SceneTest;

// Each Create call returns the new item's index within its own kind, so characters, plugs and
// poses each count from zero on their own.
TEST_F(SceneTest, CharactersPlugsAndCharacterPosesAreCreatedCountedAndFound)
{
    EXPECT_EQ(mScene->CreateCharacter("first"), 0);
    EXPECT_EQ(mScene->CreateCharacter("second"), 1);
    EXPECT_EQ(mScene->CreateControlSetPlug("plug"), 0);
    EXPECT_EQ(mScene->CreateCharacterPose("pose"), 0);
    EXPECT_EQ(mScene->CreateCharacterPose("other pose"), 1);

    // The poses' own characters live in their private scenes, not here.
    EXPECT_EQ(mScene->GetCharacterCount(), 2);
    EXPECT_EQ(mScene->GetControlSetPlugCount(), 1);
    EXPECT_EQ(mScene->GetCharacterPoseCount(), 2);
    ASSERT_NE(mScene->GetCharacter(1), nullptr);
    EXPECT_STREQ(mScene->GetCharacter(1)->GetName(), "second");
    EXPECT_EQ(mScene->GetCharacter(1)->GetScene(), mScene);
    EXPECT_STREQ(mScene->GetControlSetPlug(0)->GetName(), "plug");
    EXPECT_STREQ(mScene->GetCharacterPose(1)->GetName(), "other pose");
    // An index above the last item or below zero gives null rather than failing.
    EXPECT_EQ(mScene->GetCharacter(2), nullptr);
    EXPECT_EQ(mScene->GetCharacter(-1), nullptr);
    EXPECT_EQ(mScene->GetControlSetPlug(1), nullptr);
    EXPECT_EQ(mScene->GetCharacterPose(2), nullptr);

    // Index 2 is past the last pose, so this call leaves both poses in place; destroying index 0
    // then moves "other pose" down to index 0.
    mScene->DestroyCharacterPose(2);
    mScene->DestroyCharacterPose(0);
    ASSERT_EQ(mScene->GetCharacterPoseCount(), 1);
    EXPECT_STREQ(mScene->GetCharacterPose(0)->GetName(), "other pose");
    // Destroying a pose leaves the scene's character count as it was.
    EXPECT_EQ(mScene->GetCharacterCount(), 2);
}

} // namespace
