// Tests of the solver parameter table and the per-character store: scaling of
// percentages, name look-ups, mode kinds and bounds.
#include <gtest/gtest.h>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"

namespace {

TEST(CharacterPropertyInfoTest, TableScalesPercentagesOnly)
{
    // The table is expected to hold 177 entries; entry 67 has bounds 0 and 100 while entry 45
    // reaches 10000 and entry 51 starts at 10, so these checks show which entries report bounds on
    // a 0 to 100 scale and which keep their own.
    EXPECT_EQ(177, KFbxCharacter::GetPropertyInfoCount());
    EXPECT_FLOAT_EQ(100.0f, KFbxCharacter::GetPropertyInfoMaximum(67));
    EXPECT_FLOAT_EQ(0.0f, KFbxCharacter::GetPropertyInfoMinimum(67));
    EXPECT_FLOAT_EQ(10000.0f, KFbxCharacter::GetPropertyInfoMaximum(45));
    EXPECT_FLOAT_EQ(10.0f, KFbxCharacter::GetPropertyInfoMinimum(51));
    const KFbxCharacterPropertyInfo* lTable = KFbxCharacter::GetPropertyInfoTable();
    // Two calls must return the same pointer, so callers can keep the table pointer rather than
    // fetch it again.
    EXPECT_EQ(lTable, KFbxCharacter::GetPropertyInfoTable());
    EXPECT_FLOAT_EQ(60.0f, lTable[67].defaultValue);
    EXPECT_FLOAT_EQ(50.0f, lTable[109].defaultValue);
    EXPECT_EQ(44, lTable[45].parentIndex);
    EXPECT_EQ(-1, lTable[0].parentIndex);

    // Each entry's mode kind indexes this four-slot counter, so every kind must lie in 0..3; the
    // expected counts 135 + 26 + 10 + 6 add up to the 177 entries.
    int lModeKinds[4] = {0, 0, 0, 0};
    for (int i = 0; i < KFbxCharacter::GetPropertyInfoCount(); ++i)
    {
        ++lModeKinds[KFbxCharacter::GetPropertyInfoModeKind(i)];
        // Every name must look up to its own index, which holds only if no two entries share a
        // name.
        EXPECT_EQ(i, KFbxCharacter::FindPropertyInfo(KFbxCharacter::GetPropertyInfoName(i))) << i;
    }
    EXPECT_EQ(135, lModeKinds[0]);
    EXPECT_EQ(26, lModeKinds[1]);
    EXPECT_EQ(10, lModeKinds[2]);
    EXPECT_EQ(6, lModeKinds[3]);
}

// The lookup matches whole names with case: a name that is only a prefix of an entry gives -1, a
// lower-case spelling gives -1, and a null pointer gives -1 rather than failing.
TEST(CharacterPropertyInfoTest, FindsNamesExactly)
{
    EXPECT_EQ(-1, KFbxCharacter::FindPropertyInfo("ReachActorLeftAnkleRotation"));
    EXPECT_EQ(31, KFbxCharacter::FindPropertyInfo("ReachActorLeftAnkleRotationRotation"));
    EXPECT_EQ(-1, KFbxCharacter::FindPropertyInfo("syncmode"));
    EXPECT_EQ(176, KFbxCharacter::FindPropertyInfo("SyncMode"));
    EXPECT_EQ(-1, KFbxCharacter::FindPropertyInfo(nullptr));
}

// Indexes outside 0..176 answer with a null name, mode kind 0 and a bound of 0 instead of reading
// outside the table.
TEST(CharacterPropertyInfoTest, OutOfRangeIndexesAnswerNothing)
{
    EXPECT_EQ(nullptr, KFbxCharacter::GetPropertyInfoName(177));
    EXPECT_EQ(nullptr, KFbxCharacter::GetPropertyInfoName(-1));
    EXPECT_EQ(0u, KFbxCharacter::GetPropertyInfoModeKind(177));
    EXPECT_FLOAT_EQ(0.0f, KFbxCharacter::GetPropertyInfoMaximum(-1));
}

// Each case pairs an entry with the mode and the first value that a new store must hold; entry 176
// holds mode 1 with value 0.
TEST(CharacterPropertyValuesTest, NewStoreHoldsTheDefaults)
{
    KFbxCharacterPropertyValues lStore;
    ASSERT_TRUE(lStore.IsValid());
    const struct
    {
        int mEntry;
        unsigned int mMode;
        double mValue;
    } kCases[] = {{3, 1, 100.0}, {67, 0, 60.0}, {45, 1, 7.5}, {176, 1, 0.0}, {105, 0, 60.0}, {0, 0, 10.0}};
    for (const auto& lCase : kCases)
    {
        EXPECT_EQ(lCase.mMode, lStore.GetMode(lCase.mEntry)) << lCase.mEntry;
        EXPECT_DOUBLE_EQ(lCase.mValue, lStore.GetValue(lCase.mEntry, 0)) << lCase.mEntry;
    }
}

// A mode that the entry's kind does not allow is dropped and the default stays: entry 3 keeps 1
// when given 3, entry 2 stays at 0 when given 2, entry 0 takes no mode, and entry 78 stays at 0
// when given 2.
TEST(CharacterPropertyValuesTest, ModesMustSuitTheEntrysKind)
{
    const struct
    {
        int mEntry;
        unsigned int mMode;
        unsigned int mStored;
    } kCases[] = {
        {3, 2, 2},  // Off/Auto/User
        {3, 3, 1},  // beyond User
        {2, 2, 0},  // on/off
        {2, 1, 1},  // on/off
        {0, 1, 0},  // no mode at all
        {78, 1, 1}, // Auto/User
        {78, 2, 0}, // beyond User
    };
    for (const auto& lCase : kCases)
    {
        // A fresh store per case, so a refused mode shows the default and not the value left by an
        // earlier case.
        KFbxCharacterPropertyValues lStore;
        lStore.SetMode(lCase.mEntry, lCase.mMode);
        EXPECT_EQ(lCase.mStored, lStore.GetMode(lCase.mEntry)) << lCase.mEntry << " " << lCase.mMode;
    }
}

TEST(CharacterPropertyValuesTest, ValuesAreStoredUncheckedAndIndexesBounded)
{
    KFbxCharacterPropertyValues lStore;
    // Any value is accepted for a valid entry; reading entry 0 with 2 as the last argument still
    // gives the 99 just written there with 0.
    lStore.SetValue(0, 99.0, 0);
    EXPECT_DOUBLE_EQ(99.0, lStore.GetValue(0, 2));
    // Writes to entries 177 and -1 are ignored, and reads there give 0 or mode 0.
    lStore.SetValue(177, 5.0, 0);
    lStore.SetValue(-1, 5.0, 0);
    lStore.SetMode(177, 1);
    EXPECT_DOUBLE_EQ(0.0, lStore.GetValue(177, 0));
    EXPECT_EQ(0u, lStore.GetMode(-1));
    // SetDefaults puts entry 0 back to its default of 10 after the 99 written above.
    lStore.SetDefaults();
    EXPECT_DOUBLE_EQ(10.0, lStore.GetValue(0, 0));
}

} // namespace
