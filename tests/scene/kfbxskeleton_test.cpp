// Tests of the skeleton attribute: defaults, which values each type may hold,
// the readers' skip flag on the colour, and clones.
#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using SkeletonTest = objtest::ManagerTest;

// Reads flag 16 of the skeleton's private colour property; the tests treat it as the readers' skip
// flag, so true means the limb node colour is not taken in.
bool ColorSkipped(const KFbxSkeleton* pSkeleton)
{
    KFbxSkeleton_internal* lInternal = static_cast<KFbxSkeleton_internal*>(pSkeleton->GetInternal());
    return lInternal->GetColorProperty()->GetFlag(16);
}

KString JoinedFlags(const KFbxSkeleton* pSkeleton)
{
    // Collects the type flags in the order the skeleton reports them, then joins them with a comma
    // before each flag but the first. Three flags give "Null,Skeleton,Root" and an empty list
    // gives "".
    KStringList lFlags;
    pSkeleton->GetTypeFlags(lFlags);
    KString lJoined;
    for (int i = 0; i < lFlags.GetCount(); ++i)
    {
        lJoined += i ? "," : "";
        lJoined += lFlags.GetStringAt(i);
    }
    return lJoined;
}

TEST_F(SkeletonTest, NewSkeletonIsAnUnsetRoot)
{
    // A fresh skeleton is a root with size 100, limb length 1 and a grey colour of 0.8 at full
    // alpha, and none of its values counts as set.
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "bone");
    EXPECT_EQ(KFbxNodeAttribute::eSKELETON, lSkeleton->GetAttributeType());
    EXPECT_EQ(KFbxSkeleton::eROOT, lSkeleton->GetSkeletonType());
    EXPECT_DOUBLE_EQ(100.0, lSkeleton->GetSize());
    EXPECT_DOUBLE_EQ(1.0, lSkeleton->GetLimbLength());
    const KFbxColor lColor = lSkeleton->GetLimbNodeColor();
    EXPECT_DOUBLE_EQ(0.8, lColor.mRed);
    EXPECT_DOUBLE_EQ(0.8, lColor.mBlue);
    EXPECT_DOUBLE_EQ(1.0, lColor.mAlpha);
    EXPECT_FALSE(lSkeleton->IsSkeletonTypeSet() || lSkeleton->IsSizeSet() || lSkeleton->IsLimbLengthSet() ||
                 lSkeleton->IsLimbNodeColorSet());
    // The colour is skipped while the type is root, which is the starting type.
    EXPECT_TRUE(ColorSkipped(lSkeleton));
    // The public handles mirror the private values.
    double lSize = 0.0;
    // Reads the same size through the public property found by name, to check that it matches the
    // value the getter returns.
    lSkeleton->FindProperty("Size").Get(&lSize, eFbxDouble);
    EXPECT_DOUBLE_EQ(100.0, lSize);
}

TEST_F(SkeletonTest, EachTypeHoldsOnlyItsOwnValues)
{
    // One row per type: mName and mFlags are the expected type name and joined flags, mLength
    // tells whether the limb length is accepted and mColor whether the colour is accepted, which
    // also clears the skip flag. The effector reports the same name and flags as a root. Type 9
    // lies outside the named values and yields an empty name and no flags.
    const struct
    {
        KFbxSkeleton::ESkeletonType mType;
        const char* mName;
        const char* mFlags;
        bool mLength;
        bool mColor;
    } kCases[] = {{KFbxSkeleton::eROOT, "Root", "Null,Skeleton,Root", false, false},
                  {KFbxSkeleton::eLIMB, "Limb", "Skeleton", true, true},
                  {KFbxSkeleton::eLIMB_NODE, "LimbNode", "Skeleton", false, true},
                  {KFbxSkeleton::eEFFECTOR, "Root", "Null,Skeleton,Root", false, false},
                  {static_cast<KFbxSkeleton::ESkeletonType>(9), "", "", false, false}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "bone");
        lSkeleton->SetSkeletonType(lCase.mType);
        // Any call to SetSkeletonType marks the type as set, even for the value outside the named
        // types.
        EXPECT_TRUE(lSkeleton->IsSkeletonTypeSet());
        EXPECT_STREQ(lCase.mName, lSkeleton->GetTypeName().Buffer());
        EXPECT_STREQ(lCase.mFlags, JoinedFlags(lSkeleton).Buffer());
        EXPECT_EQ(!lCase.mColor, ColorSkipped(lSkeleton));

        // SetLimbLength returns whether it took the value. A refused value leaves the length at
        // its default of 1 and not set.
        EXPECT_EQ(lCase.mLength, lSkeleton->SetLimbLength(5.0));
        EXPECT_DOUBLE_EQ(lCase.mLength ? 5.0 : 1.0, lSkeleton->GetLimbLength());
        EXPECT_EQ(lCase.mLength, lSkeleton->IsLimbLengthSet());

        // A refused colour leaves green at its 0.8 default. Alpha stays 1.0 either way, even
        // though the colour passed in has alpha 0.5.
        EXPECT_EQ(lCase.mColor, lSkeleton->SetLimbNodeColor(KFbxColor(0.1, 0.2, 0.3, 0.5)));
        EXPECT_DOUBLE_EQ(lCase.mColor ? 0.2 : 0.8, lSkeleton->GetLimbNodeColor().mGreen);
        EXPECT_DOUBLE_EQ(1.0, lSkeleton->GetLimbNodeColor().mAlpha);

        // The size belongs to every type; setting the default still counts.
        lSkeleton->SetSize(100.0);
        EXPECT_TRUE(lSkeleton->IsSizeSet());
    }
}

TEST_F(SkeletonTest, ResetRestoresTheColourFlagAndDefaults)
{
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "bone");
    lSkeleton->SetSkeletonType(KFbxSkeleton::eLIMB);
    lSkeleton->SetLimbLength(3.0);
    lSkeleton->SetSize(7.0);
    EXPECT_FALSE(ColorSkipped(lSkeleton));
    // Reset returns the skip flag, the length, the size and every set flag to the state of a new
    // skeleton, even after a limb type cleared the flag.
    lSkeleton->Reset();
    EXPECT_TRUE(ColorSkipped(lSkeleton));
    EXPECT_DOUBLE_EQ(1.0, lSkeleton->GetLimbLength());
    EXPECT_DOUBLE_EQ(100.0, lSkeleton->GetSize());
    EXPECT_FALSE(lSkeleton->IsSizeSet() || lSkeleton->IsLimbLengthSet() || lSkeleton->IsSkeletonTypeSet());
}

TEST_F(SkeletonTest, CloneKeepsValuesAndSetFlagsAsTheyStand)
{
    KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "limb");
    lLimb->SetSkeletonType(KFbxSkeleton::eLIMB);
    lLimb->SetLimbLength(4.0);
    lLimb->SetLimbNodeColor(KFbxColor(0.0, 0.5, 1.0));

    // Clone with argument 2 yields a copy. Argument 1 yields null, as the last check shows.
    KFbxSkeleton* lCopy = static_cast<KFbxSkeleton*>(lLimb->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    // The copy of a skeleton has an empty name, while a cloned material keeps its name.
    EXPECT_STREQ("", lCopy->GetName());
    EXPECT_EQ(KFbxSkeleton::eLIMB, lCopy->GetSkeletonType());
    EXPECT_DOUBLE_EQ(4.0, lCopy->GetLimbLength());
    EXPECT_DOUBLE_EQ(0.5, lCopy->GetLimbNodeColor().mGreen);
    EXPECT_DOUBLE_EQ(100.0, lCopy->GetSize());
    // The size went through the setter but was never set on the original.
    EXPECT_FALSE(lCopy->IsSizeSet());
    // Each set flag is copied as it stands, so only values set on the original count as set on the
    // copy.
    EXPECT_TRUE(lCopy->IsLimbLengthSet() && lCopy->IsLimbNodeColorSet() && lCopy->IsSkeletonTypeSet());

    EXPECT_EQ(nullptr, lLimb->Clone(1));
}

} // namespace
