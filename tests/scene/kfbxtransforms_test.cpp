// Node transform steps against a reference built here from elementary
// matrices: M = Mparent * T * Ro * Rp * Rl * Rp^-1 * So * Sp * S * Sp^-1 with
// Rl = Pre * E_order(R) * Post^-1 while rotation is active, and the per-axis
// (type 0) and parent-scale-free (type 2) inherit rules.
#include "fbxfilesdk/scene/kfbxtransforms.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/scene/referencematrix.h"

namespace {
using namespace scenetest;

// Zeroes elements 12 to 14, where Mat holds the translation, and keeps only the linear 3x3 part.
Mat Linear(const Mat& pA)
{
    Mat lOut = pA;
    lOut.m[12] = lOut.m[13] = lOut.m[14] = 0.0;
    return lOut;
}

// The linear part comes from one matrix and the translation from another. Inherit types 0 and 2
// change only the linear part, and the position still comes from the full product.
Mat WithTranslation(const Mat& pLinear, const Mat& pFrom)
{
    Mat lOut = pLinear;
    lOut.m[12] = pFrom.m[12];
    lOut.m[13] = pFrom.m[13];
    lOut.m[14] = pFrom.m[14];
    return lOut;
}

// One node's parameters, applied to an active-pivot record.
struct NodeSetup
{
    KVector4 mT;
    KVector4 mR;
    KVector4 mS = KVector4(1, 1, 1, 1);
    KVector4 mRotationOffset;
    KVector4 mRotationPivot;
    KVector4 mScalingOffset;
    KVector4 mScalingPivot;
    KVector4 mPre;
    KVector4 mPost;
    // The axis order and the record's code for it.
    const char* mOrder = "XYZ";
    // The record's code for mOrder: 0 goes with "XYZ", and 10 goes with "ZYX" in the rows below.
    int mOrderCode = 0;
    // Sets the eActive flag on the rotation limits. Only that flag turns on the axis order and the
    // pre- and post-rotation in the reference.
    bool mRotationActive = false;
    // Copied to mRotationSpaceForLimitOnly. When set, the reference drops the order, pre and post
    // even while active.
    bool mLimitOnly = false;
    int mInherit = eINHERIT_RrSs;

    KFbxNodeActivePivots Record() const
    {
        KFbxNodeActivePivots lPivots;
        lPivots.SetRotationOffset(mRotationOffset);
        lPivots.SetRotationPivot(mRotationPivot);
        lPivots.SetScalingOffset(mScalingOffset);
        lPivots.SetScalingPivot(mScalingPivot);
        lPivots.mRotation.SetPreRotation(mPre);
        lPivots.mRotation.SetPostRotation(mPost);
        lPivots.mRotation.mRotationOrder = mOrderCode;
        lPivots.mRotation.mLimits.mFlags = mRotationActive ? KFbxLimitRecord::eActive : 0;
        lPivots.mRotationSpaceForLimitOnly = mLimitOnly;
        lPivots.mInheritType = mInherit;
        return lPivots;
    }

    Mat RotationReference() const
    {
        if (mRotationActive && !mLimitOnly)
        {
            // Post^-1 is taken as the transpose, because Euler gives a pure rotation matrix.
            return Euler(mPre) * Euler(mR, mOrder) * Transpose3(Euler(mPost));
        }
        // Without active rotation, the reference uses the default order and ignores mOrder, mPre
        // and mPost.
        return Euler(mR);
    }

    Mat LocalReference() const
    {
        return Translate(mT) * Translate(mRotationOffset) * Translate(mRotationPivot) * RotationReference() *
               Translate(mRotationPivot, -1) * Translate(mScalingOffset) * Translate(mScalingPivot) *
               Scale(mS[0], mS[1], mS[2]) * Translate(mScalingPivot, -1);
    }

    KFbxGlobalTransform Root() const
    {
        KFbxGlobalTransform lOut;
        // A root has no parent, so its global transform comes from the record and the node's own
        // T, R and S.
        KFbxComputeRootTransform(lOut, Record(), mT, mR, mS);
        return lOut;
    }

    KFbxGlobalTransform Under(const KFbxGlobalTransform& pParent, const NodeSetup& pParentSetup) const
    {
        KFbxGlobalTransform lOut;
        // The parent's global transform and its raw scale vector are both passed, because some
        // inherit types take the parent's scaling out again.
        KFbxComposeGlobalTransform(lOut, Record(), mT, mR, mS, pParent, pParentSetup.mS);
        return lOut;
    }
};
} // namespace

// A root has no parent, so each row must match the same local reference under all three inherit
// types.
TEST(KFbxTransformsTest, RootMatricesMatchTheReference)
{
    struct Row
    {
        const char* mName;
        NodeSetup mSetup;
    };
    std::vector<Row> lRows(11);
    lRows[0].mName = "translation, rotation, scaling";
    lRows[0].mSetup.mT = KVector4(1, 2, 3, 1);
    lRows[0].mSetup.mR = KVector4(0, 0, 90, 0);
    lRows[0].mSetup.mS = KVector4(2, 2, 2, 1);
    lRows[1].mName = "rotation pivot";
    lRows[1].mSetup.mR = KVector4(0, 0, 90, 0);
    lRows[1].mSetup.mRotationPivot = KVector4(0, 1, 0, 1);
    lRows[2].mName = "scaling pivot";
    lRows[2].mSetup.mS = KVector4(2, 1, 1, 1);
    lRows[2].mSetup.mScalingPivot = KVector4(1, 0, 0, 1);
    lRows[3].mName = "every pivot and offset";
    lRows[3].mSetup.mT = KVector4(-1, 4, 2, 1);
    lRows[3].mSetup.mR = KVector4(10, -20, 30, 0);
    lRows[3].mSetup.mS = KVector4(1, 2, 3, 1);
    lRows[3].mSetup.mRotationOffset = KVector4(0.5, 0, -1, 1);
    lRows[3].mSetup.mRotationPivot = KVector4(1, 2, 3, 1);
    lRows[3].mSetup.mScalingOffset = KVector4(0, -2, 0.25, 1);
    lRows[3].mSetup.mScalingPivot = KVector4(-3, 1, 2, 1);
    lRows[4].mName = "scaling offset without pivots";
    lRows[4].mSetup.mR = KVector4(0, 45, 0, 0);
    lRows[4].mSetup.mScalingOffset = KVector4(1, 1, 1, 1);
    // Rows 5 to 10 share an odd rotation, order ZYX and an X offset, so that the order and the
    // pre/post terms change the result.
    for (int i = 5; i < 11; ++i)
    {
        lRows[i].mSetup.mR = KVector4(30, 40, 50, 0);
        lRows[i].mSetup.mT = KVector4(1, 0, 0, 1);
        lRows[i].mSetup.mOrder = "ZYX";
        lRows[i].mSetup.mOrderCode = 10;
    }
    lRows[5].mName = "rotation order while rotation is inactive";
    lRows[6].mName = "rotation order while rotation is active";
    lRows[6].mSetup.mRotationActive = true;
    lRows[7].mName = "pre- and post-rotation while active";
    lRows[7].mSetup.mRotationActive = true;
    lRows[7].mSetup.mPre = KVector4(90, 0, 0, 1);
    lRows[7].mSetup.mPost = KVector4(0, 30, 15, 1);
    lRows[8].mName = "pre- and post-rotation with the rotation space kept for limits";
    // A whole copy of row 7, then one flag changed, so that the two rows differ only in that flag.
    lRows[8].mSetup = lRows[7].mSetup;
    lRows[8].mSetup.mLimitOnly = true;
    lRows[9].mName = "pre- and post-rotation while inactive";
    lRows[9].mSetup = lRows[7].mSetup;
    lRows[9].mSetup.mRotationActive = false;
    lRows[10].mName = "post-rotation and a rotation pivot";
    lRows[10].mSetup.mRotationActive = true;
    lRows[10].mSetup.mPost = KVector4(0, 0, 90, 1);
    lRows[10].mSetup.mRotationPivot = KVector4(0, 1, 0, 1);
    for (int lInherit = 0; lInherit < 3; ++lInherit)
    {
        for (Row& lRow : lRows)
        {
            lRow.mSetup.mInherit = lInherit;
            const KFbxGlobalTransform lRoot = lRow.mSetup.Root();
            ExpectNear(Of(lRoot.mMatrix), lRow.mSetup.LocalReference(),
                       std::string(lRow.mName) + ", inherit type " + std::to_string(lInherit));
        }
    }

    // The reference's own figures for the first three rows.
    const KFbxGlobalTransform lFirst = lRows[0].mSetup.Root();
    // A 90-degree Z rotation sends X to Y, and a scale of 2 doubles it: column 0 is (0, 2, 0) and
    // column 1 is (-2, 0, 0).
    ExpectNear(Of(lFirst.mMatrix), Translate(1, 2, 3) * Mat{{0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
               "worked example");
    // With a rotation pivot at (0, 1, 0), the origin moves to (0, -1, 0), rotates to (1, 0, 0),
    // then shifts back to (1, 1, 0).
    EXPECT_NEAR(lRows[1].mSetup.Root().mTranslation[0], 1.0, kTolerance);
    EXPECT_NEAR(lRows[1].mSetup.Root().mTranslation[1], 1.0, kTolerance);
    // With a scaling pivot at (1, 0, 0), the origin moves to (-1, 0, 0), scales by 2 to (-2, 0,
    // 0), then shifts back to (-1, 0, 0).
    EXPECT_NEAR(lRows[2].mSetup.Root().mTranslation[0], -1.0, kTolerance);
}

TEST(KFbxTransformsTest, ChildrenFollowTheirInheritTypeUnderANonUniformlyScaledParent)
{
    // A non-uniform parent scale of (1, 2, 3) with a 90-degree Z rotation makes the type 1 product
    // shear, so the three types give different results.
    NodeSetup lParent;
    lParent.mT = KVector4(1, 2, 3, 1);
    lParent.mR = KVector4(0, 0, 90, 0);
    lParent.mS = KVector4(1, 2, 3, 1);
    const KFbxGlobalTransform lParentGlobal = lParent.Root();
    const Mat lParentMatrix = lParent.LocalReference();

    NodeSetup lChild;
    lChild.mT = KVector4(1, -1, 2, 1);
    lChild.mR = KVector4(0, 30, 0, 0);
    lChild.mS = KVector4(2, 1, 0.5, 1);
    lChild.mRotationPivot = KVector4(0, 0, 1, 1);
    const Mat lLocal = lChild.LocalReference();
    const Mat lOrigin = lParentMatrix * lLocal;

    // Type 1: the whole parent matrix, shear included.
    lChild.mInherit = eINHERIT_RSrs;
    ExpectNear(Of(lChild.Under(lParentGlobal, lParent).mMatrix), lOrigin, "inherit type 1");
    // Type 0: the rotations chain, the scalings multiply per axis.
    lChild.mInherit = eINHERIT_RrSs;
    // Per-axis products of child and parent scale: 2 * 1, 1 * 2 and 0.5 * 3 give (2, 2, 1.5).
    const Mat lPerAxis = Euler(lParent.mR) * Euler(lChild.mR) * Scale(2 * 1, 1 * 2, 0.5 * 3);
    ExpectNear(Of(lChild.Under(lParentGlobal, lParent).mMatrix), WithTranslation(lPerAxis, lOrigin), "inherit type 0");
    // Type 2: the parent's own scaling is left out; its translation still scales.
    lChild.mInherit = eINHERIT_Rrs;
    const Mat lWithoutParentScale = Euler(lParent.mR) * Euler(lChild.mR) * Scale(2, 1, 0.5);
    const KFbxGlobalTransform lRrs = lChild.Under(lParentGlobal, lParent);
    ExpectNear(Of(lRrs.mMatrix), WithTranslation(lWithoutParentScale, lOrigin), "inherit type 2");
    // For type 2, mScaling holds only the child's own scale.
    ExpectNear(Of(lRrs.mScaling), Scale(2, 1, 0.5), "inherit type 2 scaling");

    // Worked example: under T (1, 2, 3), R (0, 0, 90), S (2, 2, 2), a child at
    // (1, 0, 0) lies at (1, 4, 3).
    NodeSetup lRoot;
    lRoot.mT = KVector4(1, 2, 3, 1);
    lRoot.mR = KVector4(0, 0, 90, 0);
    lRoot.mS = KVector4(2, 2, 2, 1);
    NodeSetup lOffset;
    lOffset.mT = KVector4(1, 0, 0, 1);
    // The child at (1, 0, 0) scales by 2 to (2, 0, 0), rotates to (0, 2, 0), then translates to
    // (1, 4, 3).
    const KVector4 lAt = lOffset.Under(lRoot.Root(), lRoot).mTranslation;
    EXPECT_NEAR(lAt[0], 1.0, kTolerance);
    EXPECT_NEAR(lAt[1], 4.0, kTolerance);
    EXPECT_NEAR(lAt[2], 3.0, kTolerance);
}

TEST(KFbxTransformsTest, TypeTwoKeepsTheGrandparentsScalingAndSurvivesAZeroParentScale)
{
    NodeSetup lGrandparent;
    lGrandparent.mR = KVector4(0, 0, 30, 0);
    lGrandparent.mS = KVector4(3, 1, 2, 1);
    NodeSetup lParent;
    // The parent uses type 1, so its global matrix is the full product and carries its own scale
    // of (2, 5, 1).
    lParent.mInherit = eINHERIT_RSrs;
    lParent.mT = KVector4(0, 1, 0, 1);
    lParent.mR = KVector4(45, 0, 0, 0);
    lParent.mS = KVector4(2, 5, 1, 1);
    NodeSetup lChild;
    lChild.mInherit = eINHERIT_Rrs;
    lChild.mT = KVector4(1, 1, 1, 1);
    lChild.mR = KVector4(0, 20, 0, 0);
    lChild.mS = KVector4(1, 2, 1, 1);

    const KFbxGlobalTransform lGrandparentGlobal = lGrandparent.Root();
    const KFbxGlobalTransform lParentGlobal = lParent.Under(lGrandparentGlobal, lGrandparent);
    const Mat lParentMatrix = lGrandparent.LocalReference() * lParent.LocalReference();
    ExpectNear(Of(lParentGlobal.mMatrix), lParentMatrix, "parent of type 1");
    // The child sees the grandparent's scaling and the parent's rotation only.
    const Mat lExpected = Linear(lGrandparent.LocalReference()) * Euler(lParent.mR) * Euler(lChild.mR) *
                          Scale(lChild.mS[0], lChild.mS[1], lChild.mS[2]);
    ExpectNear(Of(lChild.Under(lParentGlobal, lParent).mMatrix),
               WithTranslation(lExpected, lParentMatrix * lChild.LocalReference()), "child of type 2");

    // A zero parent scale cannot be taken out: that axis stays collapsed and
    // nothing turns into NaN or infinity.
    NodeSetup lFlat;
    lFlat.mS = KVector4(0, 2, 1, 1);
    NodeSetup lOnFlat;
    lOnFlat.mInherit = eINHERIT_Rrs;
    lOnFlat.mT = KVector4(1, 1, 1, 1);
    const KFbxGlobalTransform lOnFlatGlobal = lOnFlat.Under(lFlat.Root(), lFlat);
    for (double lElement : lOnFlatGlobal.mMatrix.mData)
    {
        EXPECT_TRUE(std::isfinite(lElement));
    }
    // The child at (1, 1, 1) lands at (0, 2, 1). The Y and Z parent scales are taken out, but X
    // stays 0.
    ExpectNear(Of(lOnFlatGlobal.mMatrix), Translate(0, 2, 1) * Scale(0, 1, 1), "zero parent scale");

    // So is a scale whose inverse overflows.
    lFlat.mS = KVector4(std::numeric_limits<double>::denorm_min(), 2, 1, 1);
    // With a denormal X scale, 1/x overflows to infinity, and the matrix must still be finite.
    for (double lElement : lOnFlat.Under(lFlat.Root(), lFlat).mMatrix.mData)
    {
        EXPECT_TRUE(std::isfinite(lElement));
    }
}

// Sentinel values are put in the output first, so the test can tell that an unknown type writes
// neither the matrix nor the scaling.
TEST(KFbxTransformsTest, AnUnknownInheritTypeLeavesScalingAndMatrixAsTheyWere)
{
    NodeSetup lParent;
    lParent.mS = KVector4(2, 2, 2, 1);
    NodeSetup lChild;
    lChild.mInherit = 7;
    lChild.mT = KVector4(1, 0, 0, 1);
    KFbxGlobalTransform lOut;
    lOut.mMatrix.mData[12] = 42.0;
    lOut.mScaling.mData[0] = 9.0;
    KFbxComposeGlobalTransform(lOut, lChild.Record(), lChild.mT, lChild.mR, lChild.mS, lParent.Root(), lParent.mS);
    EXPECT_EQ(lOut.mMatrix.mData[12], 42.0);
    EXPECT_EQ(lOut.mScaling.mData[0], 9.0);
    // The translation is still computed: the parent scale of 2 times the child's X of 1 gives 2.
    EXPECT_NEAR(lOut.mTranslation[0], 2.0, kTolerance);
}

TEST(KFbxTransformsTest, LocalLimitsClampDirectlyOrInTheRotationSpace)
{
    // Translation: the maximum-Y bit alone clamps, the active bit is not needed.
    KFbxNodeActivePivots lPivots;
    // Only the maximum-Y bit is set, so Y is clamped from 5 to 1, and X, with no bit, stays 3.
    lPivots.mTranslationLimits.mFlags = KFbxLimitRecord::eMaxY;
    lPivots.mTranslationLimits.mMax = KVector4(0, 1, 0, 1);
    lPivots.mScalingLimits.mFlags = KFbxLimitRecord::eMinX;
    // The minimum-X scale lifts 0.25 to 0.5, and Y, with no bit, stays 0.25.
    lPivots.mScalingLimits.mMin = KVector4(0.5, 1, 1, 1);
    lPivots.mRotation.mLimits.mFlags = KFbxLimitRecord::eMaxZ;
    lPivots.mRotation.mLimits.mMax = KVector4(0, 0, 90, 1);
    KVector4 lT(3, 5, 7, 1);
    KVector4 lR(0, 0, 120, 0);
    KVector4 lS(0.25, 0.25, 4, 1);
    KFbxApplyLocalLimits(lPivots, false, lT, lR, lS);
    EXPECT_EQ(lT[1], 1.0);
    EXPECT_EQ(lT[0], 3.0);
    EXPECT_EQ(lS[0], 0.5);
    EXPECT_EQ(lS[1], 0.25);
    EXPECT_EQ(lR[2], 90.0);

    struct Case
    {
        const char* mName;
        int mOrderCode;
        const char* mOrder;
        bool mRecordLimitOnly;
        KVector4 mPre;
        KVector4 mIn;
        bool mClampedToZ90;
    };
    // Limits that bite only on Z above 90; the result is compared as the
    // plain Euler rotation it stands for.
    const Case kCases[] = {
        {"a Z rotation beyond the limit", 0, "XYZ", true, KVector4(), KVector4(0, 0, 120, 0), true},
        {"order ZYX, space kept for limits", 10, "ZYX", true, KVector4(), KVector4(0, 0, 120, 0), true},
        {"within the limit, order ZYX with pre-rotation", 10, "ZYX", false, KVector4(30, 0, 0, 1),
         KVector4(20, -10, 40, 0), false},
    };
    for (const Case& lCase : kCases)
    {
        NodeSetup lSetup;
        lSetup.mRotationActive = true;
        lSetup.mOrderCode = lCase.mOrderCode;
        lSetup.mOrder = lCase.mOrder;
        lSetup.mLimitOnly = lCase.mRecordLimitOnly;
        lSetup.mPre = lCase.mPre;
        lSetup.mR = lCase.mIn;
        KFbxNodeActivePivots lRecord = lSetup.Record();
        // OR keeps the eActive flag that Record set from mRotationActive.
        lRecord.mRotation.mLimits.mFlags |= KFbxLimitRecord::eMaxZ;
        lRecord.mRotation.mLimits.mMax = KVector4(0, 0, 90, 1);
        KVector4 lTranslation;
        KVector4 lAngles = lCase.mIn;
        KVector4 lScaling(1, 1, 1, 1);
        KFbxApplyLocalLimits(lRecord, true, lTranslation, lAngles, lScaling);
        // What the angles mean is read back the way the evaluation reads them.
        NodeSetup lResult = lSetup;
        lResult.mR = lAngles;
        // The clamped cases are compared with a plain 90-degree Z rotation, and the unclamped case
        // with the setup's own reference.
        const Mat lExpected = lCase.mClampedToZ90 ? AxisRotation(2, 90) : lSetup.RotationReference();
        ExpectNear(lResult.RotationReference(), lExpected, lCase.mName);
    }
}
