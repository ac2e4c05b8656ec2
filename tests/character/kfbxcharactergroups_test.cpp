// Tests of the character's node groups: every id in one place, the ids that
// no group holds, and the searches by name and by node id.
#include <gtest/gtest.h>

#include <set>

#include "fbxfilesdk/character/kfbxcharacter.h"

namespace {

TEST(CharacterGroupsTest, EveryNamedIdIsInExactlyOneGroup)
{
    // The twelve counts add up to 186 (15+7+9+8+1+30+30+5+12+9+30+30), the same total that the
    // last check expects from the collected ids.
    const int kCounts[kCharacterGroupCount] = {15, 7, 9, 8, 1, 30, 30, 5, 12, 9, 30, 30};
    // A multiset keeps duplicates, so an id held by two groups shows up as a count of 2 below
    // rather than being hidden.
    std::multiset<int> lIds;
    for (int lGroup = 0; lGroup < kCharacterGroupCount; ++lGroup)
    {
        // ASSERT stops the test here, so the inner loop never reads indexes from a group whose
        // size differs from the expected count.
        ASSERT_EQ(kCounts[lGroup], KFbxCharacter::GetGroupElementCount(lGroup)) << lGroup;
        for (int i = 0; i < kCounts[lGroup]; ++i)
        {
            const int lId = KFbxCharacter::GetGroupElementNodeId(lGroup, i);
            lIds.insert(lId);
            // The name leads back to this very element.
            int lFoundGroup = -1;
            int lFoundIndex = -1;
            // An unlimited search returns the first element with that name; getting back this
            // exact group and index shows that no earlier element uses the same name.
            ASSERT_TRUE(KFbxCharacter::FindGroupElementByName(KFbxCharacter::GetGroupElementName(lGroup, i), false,
                                                              lFoundGroup, lFoundIndex));
            EXPECT_EQ(lGroup, lFoundGroup);
            EXPECT_EQ(i, lFoundIndex);
        }
    }
    // Every id in the range is checked, so an id that no group holds fails just as an id held
    // twice does.
    for (int lId = 0; lId < kCharacterNodeIdCount; ++lId)
    {
        // Only the reference id and the four floor ids are meant to sit outside every group.
        const bool lUngrouped = lId == kCharacterReferenceNodeId || lId == kCharacterLeftFloorNodeId ||
                                lId == kCharacterRightFloorNodeId || lId == kCharacterLeftHandFloorNodeId ||
                                lId == kCharacterRightHandFloorNodeId;
        // The 0u and 1u literals match the unsigned size that multiset::count returns.
        EXPECT_EQ(lUngrouped ? 0u : 1u, lIds.count(lId)) << lId;
    }
    // The size counts every insertion, including ids outside the range that the loop above never
    // checks.
    EXPECT_EQ(186u, lIds.size());
}

TEST(CharacterGroupsTest, NamesOfNodeIds)
{
    const struct
    {
        int mId;
        const char* mName;
    } kCases[] = {{0, "Hips"},    {67, "Reference"}, {68, nullptr},           {69, nullptr},
                  {88, nullptr},  {89, nullptr},     {70, "HipsTranslation"}, {190, "RightFootExtraFinger4"},
                  {191, nullptr}, {-1, nullptr}};
    // 67 and 70 have names even though 67 is in no group; 68, 69, 88, 89, 191 and -1 have none.
    for (const auto& lCase : kCases)
    {
        // The sentinel text shows whether a failed lookup leaves the output string alone: it must
        // come back unchanged.
        KString lName("unchanged");
        EXPECT_EQ(lCase.mName != nullptr, KFbxCharacter::GetNodeNameFromNodeId(lCase.mId, lName)) << lCase.mId;
        EXPECT_STREQ(lCase.mName ? lCase.mName : "unchanged", lName.Buffer()) << lCase.mId;
    }
}

TEST(CharacterGroupsTest, VersionsMarkTheLaterElements)
{
    EXPECT_EQ(4000, KFbxCharacter::GetGroupElementVersion(0, 0));
    // Version 4500 also appears inside early groups, so versions do not rise by group.
    EXPECT_EQ(4500, KFbxCharacter::GetGroupElementVersion(1, 5));  // LeftFingerBase
    EXPECT_EQ(4000, KFbxCharacter::GetGroupElementVersion(5, 14)); // LeftHandPinky3
    // Indexes 14 and 15 of group 5 sit on either side of the change from 4000 to 4500.
    EXPECT_EQ(4500, KFbxCharacter::GetGroupElementVersion(5, 15)); // LeftInHandThumb
    // Index 29 is the last element of group 11, which holds 30.
    EXPECT_EQ(4500, KFbxCharacter::GetGroupElementVersion(11, 29));
}

TEST(CharacterGroupsTest, LimitedSearchCoversTheGroupsUpToTheOneGiven)
{
    const struct
    {
        const char* mName;
        bool mLimit;
        int mGroupIn;
        bool mFound;
        int mGroup;
        int mIndex;
    } kCases[] = {
        {"Spine1", true, 1, false, 1, -7}, {"Spine1", true, 2, true, 2, 0},   {"Spine1", false, 0, true, 2, 0},
        {"Head", true, 5, true, 0, 14},    {"Head", true, -1, false, -1, -7}, {"head", false, 0, false, 0, -7},
        {nullptr, false, 3, false, 3, -7}, {"Hips", true, 40, true, 0, 0},
    };
    for (const auto& lCase : kCases)
    {
        int lGroup = lCase.mGroupIn;
        // -7 is a sentinel: every failing case expects it back, which shows a miss never writes
        // the index.
        int lIndex = -7;
        EXPECT_EQ(lCase.mFound, KFbxCharacter::FindGroupElementByName(lCase.mName, lCase.mLimit, lGroup, lIndex))
            << (lCase.mName ? lCase.mName : "null");
        EXPECT_EQ(lCase.mGroup, lGroup);
        EXPECT_EQ(lCase.mIndex, lIndex);
    }
}

TEST(CharacterGroupsTest, SearchByNodeId)
{
    int lGroup = -1;
    int lIndex = -1;
    ASSERT_TRUE(KFbxCharacter::FindGroupElementByNodeId(70, lGroup, lIndex));
    // Id 70 is the only element of group 4, whose count is 1.
    EXPECT_EQ(4, lGroup);
    EXPECT_EQ(0, lIndex);
    // Both outputs are set to 9 so the test can show that a miss leaves them untouched; id 67 is
    // the ungrouped reference.
    lGroup = lIndex = 9;
    EXPECT_FALSE(KFbxCharacter::FindGroupElementByNodeId(67, lGroup, lIndex));
    EXPECT_EQ(9, lGroup);
    EXPECT_EQ(9, lIndex);
}

TEST(CharacterGroupsTest, OutOfRangeGroupsAndIndexesAnswerNothing)
{
    EXPECT_EQ(0, KFbxCharacter::GetGroupElementCount(-1));
    // Group 12 is one past the last, since there are twelve groups.
    EXPECT_EQ(0, KFbxCharacter::GetGroupElementCount(12));
    EXPECT_EQ(-1, KFbxCharacter::GetGroupElementNodeId(4, 1));
    EXPECT_EQ(nullptr, KFbxCharacter::GetGroupElementName(12, 0));
    EXPECT_EQ(nullptr, KFbxCharacter::GetGroupElementName(0, -1));
    // Group 0 holds 15 elements, so index 15 is one past its end.
    EXPECT_EQ(0, KFbxCharacter::GetGroupElementVersion(0, 15));
}

} // namespace
