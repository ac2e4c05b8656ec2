// Limits: handles on the limit records of an active-pivot record, the clamp,
// whole-block copies, a node's three handles, and the older files' accessor
// over a node's pivot set 0.
#include "fbxfilesdk/scene/kfbxlimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// The pivot-set operations the accessor uses, as the node offers them.
struct PivotSetNode
{
    void SetRotationSpaceForLimitOnly(int pSet, bool pOn) { mLimitOnly[pSet] = pOn; }
    void SetPreRotation(int pSet, const KVector4& pValue) { mPre[pSet] = pValue; }
    KVector4& GetPreRotation(int pSet) { return mPre[pSet]; }
    void SetPostRotation(int pSet, const KVector4& pValue) { mPost[pSet] = pValue; }
    KVector4& GetPostRotation(int pSet) { return mPost[pSet]; }
    void SetRotationOrder(int pSet, ERotationOrder pOrder) { mOrder[pSet] = pOrder; }
    void GetRotationOrder(int pSet, ERotationOrder& pOrder) const { pOrder = mOrder[pSet]; }

    bool mLimitOnly[2] = {false, false};
    KVector4 mPre[2];
    KVector4 mPost[2];
    ERotationOrder mOrder[2] = {eEULER_XYZ, eEULER_XYZ};
};

typedef KFbxNodeLimitsAccessorTemplate<PivotSetNode> Accessor;

void ExpectXYZW(const KVector4& pActual, double pX, double pY, double pZ, double pW)
{
    EXPECT_EQ(pActual[0], pX);
    EXPECT_EQ(pActual[1], pY);
    EXPECT_EQ(pActual[2], pZ);
    EXPECT_EQ(pActual[3], pW);
}
} // namespace

TEST(KFbxLimitsTest, NodeLimitsClearEveryBitAndReachTheirOwnRecords)
{
    KFbxNodeActivePivots lPivots;
    // Setting all seven low bits in each of the three records makes it visible that building the
    // handles clears them.
    lPivots.mTranslationLimits.mFlags = 0x7F;
    lPivots.mRotation.mLimits.mFlags = 0x7F;
    lPivots.mScalingLimits.mFlags = 0x7F;
    // Building the handles over lPivots with no node clears the flags of the translation, rotation
    // and scaling records; each handle then refers to lPivots as its block.
    KFbxNodeLimits lLimits(nullptr, lPivots);
    EXPECT_EQ(lPivots.mTranslationLimits.mFlags, 0u);
    EXPECT_EQ(lPivots.mRotation.mLimits.mFlags, 0u);
    EXPECT_EQ(lPivots.mScalingLimits.mFlags, 0u);
    // Each of the three handles starts with no minimum or maximum bit set and points at the same
    // block.
    for (const KFbxLimits* lHandle : {&lLimits.mTranslationLimits, &lLimits.mRotationLimits, &lLimits.mScalingLimits})
    {
        EXPECT_FALSE(lHandle->GetLimitSomethingActive());
        EXPECT_EQ(lHandle->GetBlock(), &lPivots);
    }

    lLimits.mScalingLimits.SetLimitActive(true);
    lLimits.mScalingLimits.SetLimitMinActive(true, false, true);
    // From these expectations the minimum X bit is 2 and the minimum Z bit is 8; SetLimitActive
    // adds eActive alongside them.
    EXPECT_EQ(lPivots.mScalingLimits.mFlags, uint32_t(KFbxLimitRecord::eActive | 2 | 8));
    bool lX, lY, lZ;
    lLimits.mScalingLimits.GetLimitMinActive(lX, lY, lZ);
    EXPECT_TRUE(lX && !lY && lZ);
    // The maximum Y bit is 32. Clearing every minimum bit afterwards leaves eActive | 32, and a
    // maximum bit alone still counts as something active.
    lLimits.mScalingLimits.SetLimitMaxActive(false, true, false);
    lLimits.mScalingLimits.SetLimitMinActive(false, false, false);
    EXPECT_EQ(lPivots.mScalingLimits.mFlags, uint32_t(KFbxLimitRecord::eActive | 32));
    EXPECT_TRUE(lLimits.mScalingLimits.GetLimitSomethingActive());

    lLimits.SetRotationLimitActive(true);
    EXPECT_TRUE(lLimits.GetRotationLimitActive());
    // eActive by itself is not counted by GetLimitSomethingActive: only the per-axis minimum and
    // maximum bits are.
    EXPECT_FALSE(lLimits.mRotationLimits.GetLimitSomethingActive());
    EXPECT_EQ(lPivots.mRotation.mLimits.mFlags, uint32_t(KFbxLimitRecord::eActive));
    // Switching rotation on leaves the translation record at zero.
    EXPECT_FALSE(lLimits.GetTranslationLimitActive());
    EXPECT_EQ(lPivots.mTranslationLimits.mFlags, 0u);

    // The vectors: x, y, z stored, w kept; read back with w 0.
    lLimits.mRotationLimits.SetLimitMin(KVector4(-10, -20, -30, 5));
    // x, y and z are stored, and the stored w reads 1 whatever w was passed in (here 5). The
    // getters hand w back as 0.
    lLimits.mRotationLimits.SetLimitMax(KVector4(10, 20, 30, 5));
    ExpectXYZW(lPivots.mRotation.mLimits.mMin, -10, -20, -30, 1);
    ExpectXYZW(lLimits.mRotationLimits.GetLimitMin(), -10, -20, -30, 0);
    ExpectXYZW(lLimits.mRotationLimits.GetLimitMax(), 10, 20, 30, 0);
    // The scaling record was never written, so this reads its initial minimum of 1 on each axis.
    ExpectXYZW(lLimits.mScalingLimits.GetLimitMin(), 1, 1, 1, 0);

    // A kind that names no record reads as nothing and changes nothing.
    KFbxLimits lStray(&lPivots);
    lStray.SetKind(3);
    lStray.SetLimitMinActive(true, true, true);
    lStray.SetLimitMin(KVector4(7, 7, 7, 7));
    lStray.SetLimitActive(true);
    EXPECT_FALSE(lStray.GetLimitSomethingActive());
    EXPECT_FALSE(lStray.GetLimitActive());
    ExpectXYZW(lStray.GetLimitMin(), 0, 0, 0, 0);
    EXPECT_EQ(lPivots.mTranslationLimits.mFlags, 0u);
}

TEST(KFbxLimitsTest, ApplyClampsByTheMinimumThenTheMaximumBits)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        uint32_t mFlags;
        KVector4 mIn;
        KVector4 mOut;
    };
    // Minimum (-1, 0, 2), maximum (1, 3, 1): Z's minimum lies above its maximum.
    const Case kCases[] = {
        {0, KVector4(-5, 9, 0, 4), KVector4(-5, 9, 0, 4)},
        {KFbxLimitRecord::eActive, KVector4(-5, 9, 0, 4), KVector4(-5, 9, 0, 4)},
        {KFbxLimitRecord::eMinMaxMask, KVector4(-5, 9, 0, 4), KVector4(-1, 3, 1, 4)},
        {KFbxLimitRecord::eMinX | KFbxLimitRecord::eMaxY, KVector4(-5, 9, 0, 4), KVector4(-1, 3, 0, 4)},
        {KFbxLimitRecord::eMaxX, KVector4(-5, 9, 0, 4), KVector4(-5, 9, 0, 4)},
        {KFbxLimitRecord::eMinZ, KVector4(0, 0, 1.5, 0), KVector4(0, 0, 2, 0)},
        {KFbxLimitRecord::eMinMaxMask, KVector4(0.5, 1, 1.5, 0), KVector4(0.5, 1, 1, 0)},
    };
    KFbxLimitRecord lRecord(0.0);
    lRecord.mMin = KVector4(-1, 0, 2, 0);
    lRecord.mMax = KVector4(1, 3, 1, 0);
    for (const Case& lCase : kCases)
    {
        lRecord.mFlags = lCase.mFlags;
        // The output is prefilled with 7s, so each expected component proves that Apply wrote it.
        // w is always copied from the input.
        KVector4 lOut(7, 7, 7, 7);
        KFbxLimits::Apply(lRecord, lOut, lCase.mIn);
        ExpectXYZW(lOut, lCase.mOut[0], lCase.mOut[1], lCase.mOut[2], lCase.mOut[3]);
    }

    // In place, and a NaN passes every comparison untouched.
    lRecord.mFlags = KFbxLimitRecord::eMinMaxMask;
    KVector4 lValue(kNaN, 10, -10, 0);
    // Here the input and the output are the same vector. NaN fails both comparisons and stays, 10
    // falls to 3, and -10 rises to 2 and then falls to 1.
    KFbxLimits::Apply(lRecord, lValue, lValue);
    EXPECT_TRUE(std::isnan(lValue[0]));
    EXPECT_EQ(lValue[1], 3);
    EXPECT_EQ(lValue[2], 1);
}

TEST(KFbxLimitsTest, AssignmentCopiesTheWholeBlockAndKeepsBlockAndKind)
{
    KFbxLimits lSource;
    // Calling GetBlock on a handle with no block of its own hands back a block the test can fill
    // directly.
    KFbxNodeActivePivots& lFrom = *lSource.GetBlock();
    // The pivot's w of 9 is stored as 1 and the eRotationPivot flag is set, as checked on the
    // target below.
    lFrom.SetRotationPivot(KVector4(1, 2, 3, 9));
    lFrom.mInheritType = eINHERIT_Rrs;
    lFrom.mRotationSpaceForLimitOnly = true;
    // SetPreRotation sets ePreRotation in the rotation flags and fills the 16-entry pre-rotation
    // matrix, which is compared entry by entry below.
    lFrom.mRotation.SetPreRotation(KVector4(90, 0, 0, 1));
    lFrom.mRotation.mRotationOrder = 8;
    lFrom.mRotation.mLimits.mFlags = 3;
    lFrom.mTranslationLimits.mMax = KVector4(4, 5, 6, 9);
    lFrom.mScalingLimits.mFlags = 64;

    KFbxLimits lTarget;
    lTarget.SetKind(KFbxLimits::eScaling);
    KFbxNodeActivePivots* lBlock = lTarget.GetBlock();
    // Assignment copies every field of the source block into the target's own block. The target
    // keeps its block pointer and its kind (eScaling).
    lTarget = lSource;
    EXPECT_EQ(lTarget.GetBlock(), lBlock);
    EXPECT_EQ(lTarget.GetKind(), KFbxLimits::eScaling);
    EXPECT_NE(lBlock, &lFrom);
    EXPECT_EQ(lBlock->mFlags, uint32_t(KFbxNodeActivePivots::eRotationPivot));
    ExpectXYZW(lBlock->mRotationPivot, 1, 2, 3, 1);
    EXPECT_EQ(lBlock->mInheritType, eINHERIT_Rrs);
    EXPECT_TRUE(lBlock->mRotationSpaceForLimitOnly);
    EXPECT_EQ(lBlock->mRotation.mFlags, uint32_t(KFbxNodeRotationRecord::ePreRotation));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(lBlock->mRotation.mPreRotation.mData[i], lFrom.mRotation.mPreRotation.mData[i]) << i;
    }
    EXPECT_EQ(lBlock->mRotation.mRotationOrder, 8);
    EXPECT_EQ(lBlock->mRotation.mLimits.mFlags, 3u);
    ExpectXYZW(lBlock->mTranslationLimits.mMax, 4, 5, 6, 1);
    // The target's kind is scaling and the copied scaling flags are 64, which counts as a limit
    // bit.
    EXPECT_TRUE(lTarget.GetLimitSomethingActive());

    // Changing the copy leaves the source alone.
    lTarget.SetLimitMaxActive(false, false, false);
    EXPECT_EQ(lFrom.mScalingLimits.mFlags, 64u);
}

// A handle of its own holds its block only once a write changes it; reads,
// writes back to the initial values and copies in either direction must not
// tell the difference.
TEST(KFbxLimitsTest, AHandleOfItsOwnReadsAndCopiesAlikeBeforeAndAfterItsBlockIsMade)
{
    KFbxLimits lMade;
    // A default handle's block supplies the initial translation maximum. The default kind reads
    // the translation record, since lFresh is compared with it.
    const KVector4 lInitialMax = lMade.GetBlock()->mTranslationLimits.mMax;
    KFbxLimits lFresh;
    // Each write here only restates an initial value, so the reads below must match a handle that
    // was never written.
    lFresh.SetLimitMinActive(false, false, false);
    lFresh.SetLimitMin(KVector4(0, 0, 0, 0));
    lFresh.SetLimitActive(false);
    EXPECT_FALSE(lFresh.GetLimitSomethingActive());
    EXPECT_FALSE(lFresh.GetLimitActive());
    ExpectXYZW(lFresh.GetLimitMax(), lInitialMax[0], lInitialMax[1], lInitialMax[2], 0);

    KFbxLimits lChanged;
    lChanged.SetLimitMaxActive(false, true, false);
    lChanged.SetLimitMax(KVector4(1, 2, 3, 0));
    lChanged.SetLimitActive(true);

    KFbxLimits lCopy;
    lCopy = lChanged;
    bool lX = false, lY = false, lZ = false;
    lCopy.GetLimitMaxActive(lX, lY, lZ);
    EXPECT_TRUE(lY);
    EXPECT_TRUE(lCopy.GetLimitActive());
    ExpectXYZW(lCopy.GetLimitMax(), 1, 2, 3, 0);

    // An unchanged source resets a changed target.
    lCopy = lFresh;
    EXPECT_FALSE(lCopy.GetLimitSomethingActive());
    EXPECT_FALSE(lCopy.GetLimitActive());
    ExpectXYZW(lCopy.GetLimitMax(), lInitialMax[0], lInitialMax[1], lInitialMax[2], 0);
    lFresh = KFbxLimits();
    EXPECT_FALSE(lFresh.GetLimitActive());
}

TEST(KFbxLimitsTest, AccessorTurnsTheOlderLimitsSectionIntoLimitsAndPivotSetZero)
{
    KFbxNodeActivePivots lPivots;
    KFbxNodeLimits lLimits(nullptr, lPivots);
    PivotSetNode lNode;
    Accessor lAccessor(&lLimits, &lNode);
    EXPECT_EQ(lAccessor.GetAxisLength(), 1.0);

    // "TXDefault" 1, "TYDefault" 2, "TZDefault" 3.
    lAccessor.SetDefault(0, KVector4(1, 2, 3, 0));
    ExpectXYZW(lAccessor.GetMin(0), 1, 2, 3, 0);
    ExpectXYZW(lAccessor.GetMax(0), 1, 2, 3, 0);
    ExpectXYZW(lAccessor.GetDefault(0), 1, 2, 3, 0);
    // "RXDefault" 10 is a pre-rotation, not a limit.
    lAccessor.SetDefault(1, KVector4(10, 0, 0, 0));
    ExpectXYZW(lNode.mPre[0], 10, 0, 0, 0);
    ExpectXYZW(lAccessor.GetDefault(1), 10, 0, 0, 0);
    ExpectXYZW(lAccessor.GetMin(1), 0, 0, 0, 0);
    // Scaling defaults then the maximum again.
    lAccessor.SetDefault(2, KVector4(2, 2, 2, 0));
    // SetMax after SetDefault replaces only the maximum, so the scaling minimum stays at 2.
    lAccessor.SetMax(2, KVector4(3, 3, 3, 0));
    ExpectXYZW(lAccessor.GetMin(2), 2, 2, 2, 0);
    ExpectXYZW(lAccessor.GetMax(2), 3, 3, 3, 0);

    // Auto is the inverse of the limit being active. Turning it off for rotation also sets the
    // node's limit-only rotation space on pivot set 0.
    lAccessor.SetAuto(1, false);
    EXPECT_TRUE(lLimits.GetRotationLimitActive());
    EXPECT_FALSE(lAccessor.GetAuto(1));
    EXPECT_TRUE(lNode.mLimitOnly[0]);
    lNode.mLimitOnly[0] = false;
    // Turning auto back on deactivates rotation but does not clear the node flag the test reset by
    // hand.
    lAccessor.SetAuto(1, true);
    EXPECT_FALSE(lLimits.GetRotationLimitActive());
    EXPECT_FALSE(lNode.mLimitOnly[0]);
    // Only the rotation index reaches the node's limit-only flag. Translation just becomes active.
    lAccessor.SetAuto(0, false);
    EXPECT_TRUE(lLimits.GetTranslationLimitActive());
    EXPECT_FALSE(lNode.mLimitOnly[0]);

    lAccessor.SetRotationType(0);
    EXPECT_TRUE(lAccessor.IsRotationTypeSpheric());
    EXPECT_FALSE(lAccessor.IsRotationTypeEuler());
    lAccessor.SetRotationType(1);
    EXPECT_EQ(lNode.mOrder[0], eEULER_XYZ);
    lAccessor.SetRotationAxis(KVector4(0, 45, 0, 0));
    ExpectXYZW(lAccessor.GetRotationAxis(), 0, 45, 0, 0);
    lAccessor.SetAxisLength(3.5);
    EXPECT_EQ(lAccessor.GetAxisLength(), 3.5);

    // An index beyond scaling does nothing.
    lAccessor.SetAuto(3, false);
    lAccessor.SetEnable(3, true);
    lAccessor.SetDefault(3, KVector4(9, 9, 9, 9));
    EXPECT_FALSE(lAccessor.GetEnable(3));
    EXPECT_FALSE(lAccessor.GetAuto(3));
    ExpectXYZW(lAccessor.GetDefault(3), 0, 0, 0, 0);
    ExpectXYZW(lNode.mPre[0], 10, 0, 0, 0);
}

TEST(KFbxLimitsTest, AccessorEnableSetsAllSixBitsAndDisableClearsThem)
{
    struct Case
    {
        uint32_t mBefore;
        bool mEnable;
        uint32_t mAfter;
    };
    const Case kCases[] = {
        {0, true, KFbxLimitRecord::eMinMaxMask},
        {KFbxLimitRecord::eActive, true, KFbxLimitRecord::eActive | KFbxLimitRecord::eMinMaxMask},
        {KFbxLimitRecord::eMinMaxMask, false, 0},
        // Partly set: enabling leaves them, disabling clears all six.
        {KFbxLimitRecord::eMinY | KFbxLimitRecord::eMaxZ, true, KFbxLimitRecord::eMinY | KFbxLimitRecord::eMaxZ},
        {KFbxLimitRecord::eActive | KFbxLimitRecord::eMinY, false, KFbxLimitRecord::eActive},
        {0, false, 0},
    };
    for (const Case& lCase : kCases)
    {
        KFbxNodeActivePivots lPivots;
        KFbxNodeLimits lLimits(nullptr, lPivots);
        lPivots.mScalingLimits.mFlags = lCase.mBefore;
        // No node is given, since enabling scaling is only expected to touch the scaling record.
        Accessor lAccessor(&lLimits, nullptr);
        lAccessor.SetEnable(2, lCase.mEnable);
        EXPECT_EQ(lPivots.mScalingLimits.mFlags, lCase.mAfter) << lCase.mBefore << " " << lCase.mEnable;
        // GetEnable reads true when any minimum or maximum bit remains.
        EXPECT_EQ(lAccessor.GetEnable(2), (lCase.mAfter & KFbxLimitRecord::eMinMaxMask) != 0);
        // The translation record is checked to show that index 2 writes only the scaling record.
        EXPECT_EQ(lPivots.mTranslationLimits.mFlags, 0u);
    }
}
