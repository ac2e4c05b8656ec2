// The active-pivot record: initial values, the pivot setters' flags under the
// non-zero test, and pre- and post-rotation matrices.
#include "fbxfilesdk/scene/kfbxnodeactivepivots.h"

#include <gtest/gtest.h>

#include <limits>

// A record built with no arguments has no pivot or rotation flags, inherit type RrSs, rotation
// order 0, zero translation and rotation limits, and scaling limits of 1 at both ends, so an
// unused scaling limit leaves a scale of 1 alone.
TEST(KFbxNodeActivePivotsTest, StartsWithoutFlagsAndWithUnitScalingLimits)
{
    const KFbxNodeActivePivots lPivots;
    EXPECT_EQ(lPivots.mFlags, 0u);
    EXPECT_EQ(lPivots.mInheritType, eINHERIT_RrSs);
    EXPECT_FALSE(lPivots.mRotationSpaceForLimitOnly);
    EXPECT_EQ(lPivots.mRotation.mFlags, 0u);
    EXPECT_EQ(lPivots.mRotation.mRotationOrder, 0);
    EXPECT_EQ(lPivots.mRotationPivot[3], 1.0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lPivots.mTranslationLimits.mMax[i], 0.0);
        EXPECT_EQ(lPivots.mRotation.mLimits.mMin[i], 0.0);
        EXPECT_EQ(lPivots.mScalingLimits.mMin[i], 1.0);
        EXPECT_EQ(lPivots.mScalingLimits.mMax[i], 1.0);
    }
    // i % 5 == 0 holds for indices 0, 5, 10 and 15, the diagonal of the 16 entries, so the
    // pre-rotation matrix must start as the identity.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(lPivots.mRotation.mPreRotation.mData[i], i % 5 == 0 ? 1.0 : 0.0);
    }
}

// The four setters share one rule, and each owns one bit of mFlags: 1, 2, 4 and 8.
TEST(KFbxNodeActivePivotsTest, PivotSettersFlagNonZeroVectorsOnly)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    typedef void (KFbxNodeActivePivots::*Setter)(const KVector4&);
    const struct
    {
        Setter mSetter;
        KVector4 KFbxNodeActivePivots::*mVector;
        uint32_t mFlag;
    } kSetters[] = {
        {&KFbxNodeActivePivots::SetRotationOffset, &KFbxNodeActivePivots::mRotationOffset, 1},
        {&KFbxNodeActivePivots::SetRotationPivot, &KFbxNodeActivePivots::mRotationPivot, 2},
        {&KFbxNodeActivePivots::SetScalingOffset, &KFbxNodeActivePivots::mScalingOffset, 4},
        {&KFbxNodeActivePivots::SetScalingPivot, &KFbxNodeActivePivots::mScalingPivot, 8},
    };
    // A vector counts as non-zero if any of x, y or z compares unequal to 0. -0.0 equals 0, so it
    // clears the bit. NaN never equals 0, so it sets it. 1e-300 sets it too, which shows no
    // tolerance is applied.
    const struct
    {
        KVector4 mValue;
        bool mFlagged;
    } kValues[] = {
        {KVector4(0, 0, 5, 1), true},     {KVector4(0, 0, 0, 7), false}, // w is not looked at
        {KVector4(-0.0, 0, 0, 1), false}, {KVector4(kNaN, 0, 0, 1), true}, {KVector4(0, 1e-300, 0, 1), true},
    };
    for (const auto& lSetter : kSetters)
    {
        for (const auto& lValue : kValues)
        {
            KFbxNodeActivePivots lPivots;
            // The high bits 0xF0 must come through untouched. Setting (1, 1, 1, 1) first turns the
            // setter's own bit on, so a zero value must actively turn it off again.
            lPivots.mFlags = 0xF0;
            (lPivots.*lSetter.mSetter)(KVector4(1, 1, 1, 1));
            (lPivots.*lSetter.mSetter)(lValue.mValue);
            EXPECT_EQ(lPivots.mFlags, 0xF0u | (lValue.mFlagged ? lSetter.mFlag : 0u)) << lSetter.mFlag;
            EXPECT_EQ((lPivots.*lSetter.mVector)[2], lValue.mValue[2]);
            // The stored w reads 1 even when 7 was passed in.
            EXPECT_EQ((lPivots.*lSetter.mVector)[3], 1.0);
        }
    }
}

TEST(KFbxNodeActivePivotsTest, PreAndPostRotationSetTheirFlagAndMatrix)
{
    KFbxNodeRotationRecord lRecord;
    lRecord.SetPreRotation(KVector4(90, 0, 0, 1));
    lRecord.SetPostRotation(KVector4(0, 0, 90, 1));
    // Pre-rotation owns bit 1 and post-rotation bit 2.
    EXPECT_EQ(lRecord.mFlags, 3u);
    // X by 90 degrees takes Y to Z; Z by 90 degrees takes X to Y.
    EXPECT_NEAR(lRecord.mPreRotation.mData[6], 1.0, 1e-12);
    EXPECT_NEAR(lRecord.mPostRotation.mData[1], 1.0, 1e-12);

    lRecord.SetPreRotation(KVector4(0, 0, 0, 1));
    // A zero pre-rotation clears its bit and puts the identity back into its matrix. The
    // post-rotation bit stays.
    EXPECT_EQ(lRecord.mFlags, 2u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(lRecord.mPreRotation.mData[i], i % 5 == 0 ? 1.0 : 0.0);
    }

    // The angles back from a matrix undo pre- and post-rotation.
    lRecord.SetPreRotation(KVector4(30, 0, 0, 1));
    lRecord.mRotationOrder = 10;
    const KVector4 lAngles(10, 20, 30, 0);
    KTransformMatrix lMatrix;
    // This is a round trip with a 30-degree pre-rotation still set: angles (10, 20, 30) go to a
    // matrix under rotation order 10, and GetEulerFromMatrix must return them to within 1e-9.
    lRecord.GetRotationMatrix(lMatrix, lAngles);
    KVector4 lBack;
    lRecord.GetEulerFromMatrix(lBack, lMatrix);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(lBack[i], lAngles[i], 1e-9);
    }
}
