// Tests of node transform evaluation: a reference table of global matrices
// checked against the independent reference matrices of the scene tests, and
// the rules of the transform caches.
#include <gtest/gtest.h>

#include <cmath>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxlimits.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/referencematrix.h"

namespace {

using namespace scenetest;

// The 3x3 part with the given translation.
Mat WithTranslation(const Mat& pM, double pX, double pY, double pZ)
{
    // Entries 12 to 14 are the translation column, and entries 3, 7 and 11 are cleared so the
    // bottom row reads 0, 0, 0, 1.
    Mat lOut = pM;
    lOut.m[12] = pX;
    lOut.m[13] = pY;
    lOut.m[14] = pZ;
    lOut.m[3] = lOut.m[7] = lOut.m[11] = 0.0;
    lOut.m[15] = 1.0;
    return lOut;
}

// This applies pM to a point with w taken as 1. Entry r + 4c is row r of column c, so row r adds
// the translation entry r + 12.
void Apply(const Mat& pM, const double* pIn, double* pOut)
{
    for (int r = 0; r < 3; ++r)
    {
        pOut[r] = pM.m[r] * pIn[0] + pM.m[r + 4] * pIn[1] + pM.m[r + 8] * pIn[2] + pM.m[r + 12];
    }
}

void ExpectMatrix(const Mat& pExpected, const KTransformMatrix& pActual, const char* pCase)
{
    // Of turns the SDK matrix into the reference Mat, and pCase labels any failure.
    ExpectNear(Of(pActual), pExpected, pCase);
}

// ---------------------------------------------------------------------------

struct Trs
{
    double mT[3];
    double mR[3];
    double mS[3];
};

class TransformTest : public objtest::ManagerTest
{
protected:
    // Each call makes a new node named "n". Only pParent ties it into a hierarchy.
    KFbxNode* Node(const Trs& pTrs, KFbxNode* pParent = nullptr)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, "n");
        SetTrs(lNode, pTrs);
        if (pParent)
        {
            pParent->AddChild(lNode);
        }
        return lNode;
    }
    static void SetTrs(KFbxNode* pNode, const Trs& pTrs)
    {
        // The nine default-take curves go in T, R, S order, each X, Y, Z. i / 3 picks the vector
        // and i % 3 the axis, so i = 5 writes mR[2] into rotation Z. Values pass through float on
        // the way into the curves.
        KFbxTakeNode* lTake = pNode->GetDefaultTakeNode();
        KFCurve* const lCurves[9] = {lTake->GetTranslationX(), lTake->GetTranslationY(), lTake->GetTranslationZ(),
                                     lTake->GetRotationX(),    lTake->GetRotationY(),    lTake->GetRotationZ(),
                                     lTake->GetScalingX(),     lTake->GetScalingY(),     lTake->GetScalingZ()};
        const double* const lValues[3] = {pTrs.mT, pTrs.mR, pTrs.mS};
        for (int i = 0; i < 9; ++i)
        {
            lCurves[i]->SetValue(static_cast<float>(lValues[i / 3][i % 3]));
        }
        // Setting a curve value alone does not refresh a result already cached, as
        // SameTimeAnswersFromTheCacheUntilInvalidated shows, so the caches are dropped here.
        pNode->InvalidateTransformCaches();
    }
};

// kRoot translates by (1, 2, 3), rotates 90 degrees about Z and scales uniformly by 2.
const Trs kRoot = {{1, 2, 3}, {0, 0, 90}, {2, 2, 2}};
const Trs kUnit = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};

TEST_F(TransformTest, RootCombinesTranslationRotationScaling)
{
    KFbxNode* lRoot = Node(kRoot);
    const KTransformMatrix& lM = lRoot->GetGlobalFromCurrentTake(KTime(0));
    // Column 0 is (0, 2, 0) because X turns to Y and doubles. Column 1 is (-2, 0, 0) and column 2
    // is (0, 0, 2). The translation is (1, 2, 3).
    const double lExpected[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(lExpected[i], lM.mData[i], 1e-12) << i;
    }
    // The child's local point (1, 0, 0) scales to (2, 0, 0), rotates to (0, 2, 0) and moves to (1,
    // 4, 3).
    KFbxNode* lChild = Node({{1, 0, 0}, {0, 0, 0}, {1, 1, 1}}, lRoot);
    const KTransformMatrix& lChildM = lChild->GetGlobalFromCurrentTake(KTime(0));
    EXPECT_NEAR(1.0, lChildM.mData[12], 1e-12);
    EXPECT_NEAR(4.0, lChildM.mData[13], 1e-12);
    EXPECT_NEAR(3.0, lChildM.mData[14], 1e-12);
}

TEST_F(TransformTest, PivotsMoveTheOrigin)
{
    struct Case
    {
        const char* mName;
        Trs mTrs;
        bool mScalingPivot;
        KVector4 mPivot;
        double mOrigin[3];
    };
    // For the rotation pivot, the origin goes to (0, -1, 0), is rotated 90 degrees about Z to (1,
    // 0, 0), then is moved back by (0, 1, 0) to give (1, 1, 0). For the scaling pivot, (-1, 0, 0)
    // scaled by 2 in X is (-2, 0, 0), and adding back (1, 0, 0) gives (-1, 0, 0).
    const Case kCases[] = {
        {"rotation pivot", {{0, 0, 0}, {0, 0, 90}, {1, 1, 1}}, false, KVector4(0, 1, 0, 1), {1, 1, 0}},
        {"scaling pivot", {{0, 0, 0}, {0, 0, 0}, {2, 1, 1}}, true, KVector4(1, 0, 0, 1), {-1, 0, 0}},
    };
    for (const Case& lCase : kCases)
    {
        KFbxNode* lNode = Node(lCase.mTrs);
        if (lCase.mScalingPivot)
        {
            // The first argument chooses pivot set 0, the set GetGlobalFromCurrentTake reads by
            // default.
            lNode->SetScalingPivot(0, lCase.mPivot);
        }
        else
        {
            lNode->SetRotationPivot(0, lCase.mPivot);
        }
        const KTransformMatrix& lM = lNode->GetGlobalFromCurrentTake(KTime(0));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(lCase.mOrigin[i], lM.mData[12 + i], 1e-12) << lCase.mName;
        }
    }
}

TEST_F(TransformTest, FullPivotChainMatchesTheMatrixProduct)
{
    // Inherit type 1 is the plain product of every factor.
    const Trs kParent = {{1, -2, 0.5}, {10, 20, 30}, {2, 1, 0.5}};
    const Trs kChild = {{0.5, 1, -1}, {-15, 40, 5}, {1, 3, 2}};
    KFbxNode* lParent = Node(kParent);
    KFbxNode* lChild = Node(kChild, lParent);
    lChild->SetTransformationInheritType(eINHERIT_RSrs);
    lChild->SetRotationOffset(0, KVector4(0.25, 0, 1, 1));
    lChild->SetRotationPivot(0, KVector4(1, 2, 0, 1));
    lChild->SetScalingOffset(0, KVector4(0, -1, 0.5, 1));
    lChild->SetScalingPivot(0, KVector4(-1, 0, 2, 1));

    // The parent has no pivots, so its global matrix is just T * R * S.
    const Mat lParentM = Translate(1, -2, 0.5) * Euler(10, 20, 30) * Scale(2, 1, 0.5);
    // After the child's translation comes the rotation offset, then the rotation pivot around the
    // rotation, then the scaling offset, then the scaling pivot around the scaling. Translate(-1,
    // -2, 0) and Translate(1, 0, -2) are the inverses of the two pivots.
    const Mat lExpected = lParentM * Translate(0.5, 1, -1) * Translate(0.25, 0, 1) * Translate(1, 2, 0) *
                          Euler(-15, 40, 5) * Translate(-1, -2, 0) * Translate(0, -1, 0.5) * Translate(-1, 0, 2) *
                          Scale(1, 3, 2) * Translate(1, 0, -2);
    ExpectMatrix(lExpected, lChild->GetGlobalFromCurrentTake(KTime(0)), "RSrs");
}

TEST_F(TransformTest, InheritTypesUnderANonUniformlyScaledParent)
{
    const Trs kParent = {{1, 2, 0}, {0, 0, 30}, {2, 1, 1}};
    const Trs kChild = {{1, 1, 0}, {0, 0, 45}, {1, 3, 1}};
    const Mat lParentR = Euler(0, 0, 30);
    const Mat lParentS = Scale(2, 1, 1);
    const Mat lParentM = Translate(1, 2, 0) * lParentR * lParentS;
    const Mat lChildR = Euler(0, 0, 45);
    const Mat lChildS = Scale(1, 3, 1);
    // Under all three types the child's origin is the parent's full matrix applied to the child's
    // translation (1, 1, 0). Only the 3x3 part differs between types.
    const double lLocal[3] = {1, 1, 0};
    double lOrigin[3];
    Apply(lParentM, lLocal, lOrigin);

    // 0: the parent's scaling per axis, without shear.
    const Mat lType0 = WithTranslation(lParentR * lChildR * Scale(2 * 1, 1 * 3, 1), lOrigin[0], lOrigin[1], lOrigin[2]);
    // 1: the parent's scaling fully, shear included.
    const Mat lType1 = lParentM * Translate(1, 1, 0) * lChildR * lChildS;
    // 2: the parent's own scaling left out.
    const Mat lType2 = WithTranslation(lParentR * lChildR * lChildS, lOrigin[0], lOrigin[1], lOrigin[2]);

    const Mat* const lExpected[3] = {&lType0, &lType1, &lType2};
    for (int lType = 0; lType < 3; ++lType)
    {
        // Fresh nodes are made for each type so that no result cached under an earlier type is
        // reused.
        KFbxNode* lParent = Node(kParent);
        KFbxNode* lChild = Node(kChild, lParent);
        lChild->SetTransformationInheritType(ETransformInheritType(lType));
        ExpectMatrix(*lExpected[lType], lChild->GetGlobalFromCurrentTake(KTime(0)),
                     KFbxNode::GetTransformInheritTypeName(lType));
    }
}

TEST_F(TransformTest, DefaultTakeReadsTheInheritTypeWhicheverTakeRunsFirst)
{
    // A reader sets the property, not the active record. Parent scaled (2, 1, 1)
    // and rotated; child with inherit type 1; grandchild with inherit type 2,
    // which drops the child's own scaling from the sheared product.
    const Trs kParent = {{1, 2, 0}, {0, 0, 30}, {2, 1, 1}};
    const Trs kChild = {{1, 1, 0}, {0, 0, 45}, {1, 3, 1}};
    const Trs kGrandchild = {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    const Mat lParentRS = Euler(0, 0, 30) * Scale(2, 1, 1);
    const Mat lChildM = Translate(1, 2, 0) * lParentRS * Translate(1, 1, 0) * Euler(0, 0, 45) * Scale(1, 3, 1);
    const double lLocal[3] = {1, 0, 0};
    double lOrigin[3];
    Apply(lChildM, lLocal, lOrigin);
    // The grandchild's 3x3 part keeps the parent's rotation and scaling and the child's rotation,
    // but not the child's scaling. Its origin is the child's full matrix applied to the local
    // point (1, 0, 0).
    const Mat lGrandchildM = WithTranslation(lParentRS * Euler(0, 0, 45), lOrigin[0], lOrigin[1], lOrigin[2]);

    // The run is repeated with the default take evaluated first and then with the current take
    // evaluated first. Each take must read the property itself and must not rely on the other
    // having read it.
    for (bool lDefaultFirst : {true, false})
    {
        KFbxNode* lParent = Node(kParent);
        KFbxNode* lChild = Node(kChild, lParent);
        KFbxNode* lGrandchild = Node(kGrandchild, lChild);
        const int lTypes[2] = {eINHERIT_RSrs, eINHERIT_Rrs};
        KFbxNode* const lNodes[2] = {lChild, lGrandchild};
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(lNodes[i]->FindProperty("InheritType").Set(&lTypes[i], eFbxEnum));
        }
        const char* lOrder = lDefaultFirst ? "default take first" : "current take first";
        if (lDefaultFirst)
        {
            ExpectMatrix(lGrandchildM, lGrandchild->GetGlobalFromDefaultTake(), lOrder);
            ExpectMatrix(lChildM, lChild->GetGlobalFromDefaultTake(), lOrder);
        }
        ExpectMatrix(lGrandchildM, lGrandchild->GetGlobalFromCurrentTake(KTime(0)), lOrder);
        ExpectMatrix(lGrandchildM, lGrandchild->GetGlobalFromDefaultTake(), lOrder);
        ExpectMatrix(lChildM, lChild->GetGlobalFromDefaultTake(), lOrder);
    }
}

TEST_F(TransformTest, InheritTypeTwoKeepsTheGrandparentsScalingAndSurvivesAZeroScale)
{
    KFbxNode* lGrandparent = Node({{0, 0, 0}, {0, 0, 0}, {3, 3, 3}});
    KFbxNode* lParent = Node({{0, 0, 0}, {0, 0, 0}, {2, 2, 2}}, lGrandparent);
    KFbxNode* lChild = Node({{1, 0, 0}, {0, 0, 0}, {1, 2, 1}}, lParent);
    lChild->SetTransformationInheritType(eINHERIT_Rrs);
    const KTransformMatrix& lM = lChild->GetGlobalFromCurrentTake(KTime(0));
    // Type 2 drops only the parent's own scaling of 2, so X keeps the grandparent's 3 and Y gets 3
    // * 2 = 6. The origin still comes from the parent's full uniform scale of 6, so local X = 1
    // lands at 6.
    EXPECT_NEAR(3.0, lM.mData[0], 1e-12);
    EXPECT_NEAR(6.0, lM.mData[5], 1e-12);
    EXPECT_NEAR(6.0, lM.mData[12], 1e-12);

    // A zero X scale on the parent must still leave every entry of the child's matrix a number
    // rather than NaN.
    SetTrs(lParent, {{0, 0, 0}, {0, 0, 0}, {0, 2, 2}});
    const KTransformMatrix& lZero = lChild->GetGlobalFromCurrentTake(KTime(0));
    for (double lValue : lZero.mData)
    {
        EXPECT_FALSE(std::isnan(lValue));
    }
}

TEST_F(TransformTest, PreAndPostRotationActOnlyWhileRotationIsActive)
{
    const Trs kTrs = {{0, 0, 0}, {0, 0, 30}, {1, 1, 1}};
    const Mat lPre = Euler(90, 0, 0);
    const Mat lPost = Euler(0, 90, 0);
    struct Case
    {
        const char* mName;
        bool mActive;
        bool mLimitSpaceOnly;
        Mat mExpected;
    };
    const Case kCases[] = {
        {"inactive", false, false, Euler(0, 0, 30)},
        {"active", true, false, lPre * Euler(0, 0, 30) * Transpose3(lPost)},
        {"limit space only", true, true, Euler(0, 0, 30)},
    };
    for (const Case& lCase : kCases)
    {
        KFbxNode* lNode = Node(kTrs);
        lNode->SetPreRotation(0, KVector4(90, 0, 0, 1));
        lNode->SetPostRotation(0, KVector4(0, 90, 0, 1));
        lNode->SetRotationSpaceForLimitOnly(0, lCase.mLimitSpaceOnly);
        // This call is made in all three cases, so the cases differ only in SetRotationActive and
        // the limit-space flag.
        lNode->SetRotationActiveValue(true);
        if (lCase.mActive)
        {
            lNode->SetRotationActive(true);
        }
        ExpectMatrix(lCase.mExpected, lNode->GetGlobalFromCurrentTake(KTime(0)), lCase.mName);
    }
}

TEST_F(TransformTest, RotationOrderAppliesOnlyWhileRotationIsActive)
{
    const Trs kTrs = {{0, 0, 0}, {20, 30, 40}, {1, 1, 1}};
    for (bool lActive : {false, true})
    {
        KFbxNode* lNode = Node(kTrs);
        lNode->SetRotationOrder(0, eEULER_ZYX);
        lNode->SetRotationActive(lActive);
        const Mat lExpected =
            lActive ? AxisRotation(0, 20) * AxisRotation(1, 30) * AxisRotation(2, 40) : Euler(20, 30, 40);
        ExpectMatrix(lExpected, lNode->GetGlobalFromCurrentTake(KTime(0)), lActive ? "ZYX" : "XYZ");
    }
}

TEST_F(TransformTest, LimitsClampTheLocalValues)
{
    // Limits clamp these values: translation Y 5 goes to max 1, translation Z -5 goes to min -2,
    // rotation Z 120 goes to max 90, and scaling Y 4 goes to max 2.
    KFbxNode* lNode = Node({{0, 5, -5}, {0, 0, 120}, {1, 4, 1}});
    KFbxNodeActivePivots& lActive = lNode->GetActivePivots();
    lActive.mTranslationLimits.mFlags = KFbxLimitRecord::eMaxY | KFbxLimitRecord::eMinZ;
    lActive.mTranslationLimits.mMax[1] = 1.0;
    lActive.mTranslationLimits.mMin[2] = -2.0;
    lActive.mRotation.mLimits.mFlags = KFbxLimitRecord::eMaxZ;
    lActive.mRotation.mLimits.mMax[2] = 90.0;
    lActive.mScalingLimits.mFlags = KFbxLimitRecord::eMaxY;
    lActive.mScalingLimits.mMax[1] = 2.0;
    // The limits were written straight into the record, so the caches must be dropped by hand.
    lNode->InvalidateTransformCaches();
    const Mat lExpected = Translate(0, 1, -2) * Euler(0, 0, 90) * Scale(1, 2, 1);
    ExpectMatrix(lExpected, lNode->GetGlobalFromCurrentTake(KTime(0)), "limits");
    // Passing true asks for the local translation with limits applied.
    EXPECT_EQ(1.0, lNode->GetLocalTFromCurrentTake(KTime(0), true)[1]);
}

TEST_F(TransformTest, DefaultTakeReadsTheCurveDefaults)
{
    KFbxNode* lRoot = Node(kRoot);
    KFbxNode* lChild = Node({{1, 0, 0}, {0, 0, 0}, {1, 1, 1}}, lRoot);
    KFCurve* lX = lChild->GetDefaultTakeNode()->GetTranslationX();
    KTime lOne;
    lOne.SetSecondDouble(1.0);
    lX->KeyAppendFast(KTime(0), 1.0f);
    lX->KeyAppendFast(lOne, 3.0f);
    const KTransformMatrix& lM = lChild->GetGlobalFromDefaultTake();
    // The root maps the child's X of 1 to y = 4, so the default take reads 1, the value SetTrs
    // gave the curve.
    EXPECT_NEAR(4.0, lM.mData[13], 1e-12);
}

// Nodes whose caches were refused their memory compute all the same, even a
// child and its parent that both compute in the one scratch, and the refusal
// is counted; once memory is back they keep nothing from the scratch.
TEST_F(TransformTest, CachesRefusedTheirMemoryGiveTheSameMatricesAndAreCounted)
{
    const Trs kParent = {{1, 2, 3}, {0, 0, 90}, {2, 3, 4}};
    const Trs kChild = {{5, 0, 0}, {30, 0, 0}, {1, 1, 2}};
    KFbxNode* lRoot = Node(kParent);
    KFbxNode* lChild = Node(kChild, lRoot);
    // These reference results come from nodes evaluated while memory is available.
    const Mat lDefault = Of(lChild->GetGlobalFromDefaultTake());
    const Mat lCurrent = Of(lChild->GetGlobalFromCurrentTake(KTime(0)));
    const Mat lRootGlobal = Of(lRoot->GetGlobalFromDefaultTake());

    // These copies are not evaluated before the refusal starts, so their caches would first need
    // memory under the failing allocator.
    KFbxNode* lBareRoot = Node(kParent);
    KFbxNode* lBareChild = Node(kChild, lBareRoot);
    ASSERT_NE(nullptr, lBareChild->GetCurrentTakeNode());
    ASSERT_NE(nullptr, lBareRoot->GetCurrentTakeNode());
    const size_t lFailures = KMemoryGetFailureCount();
    {
        // For this block the failing allocator replaces the normal one.
        const ScopedMemoryFunctions lRefused(&FailingAlloc, &FailingRealloc);
        ExpectMatrix(lDefault, lBareChild->GetGlobalFromDefaultTake(), "default take, refused");
        ExpectMatrix(lCurrent, lBareChild->GetGlobalFromCurrentTake(KTime(0)), "current take, refused");
        ExpectMatrix(lRootGlobal, lBareRoot->GetGlobalFromDefaultTake(), "parent, refused");
    }
    // Refused requests must show up in the failure count.
    EXPECT_LT(lFailures, KMemoryGetFailureCount());
    // With memory back, the bare nodes must match the references again, so nothing from the
    // scratch was kept as a result.
    ExpectMatrix(lDefault, lBareChild->GetGlobalFromDefaultTake(), "default take");
    ExpectMatrix(lRootGlobal, lBareRoot->GetGlobalFromDefaultTake(), "parent");
}

TEST_F(TransformTest, AMissingChannelReadsThePropertyValue)
{
    KFbxNode* lNode = Node(kUnit);
    ASSERT_TRUE(lNode->SetDefaultTranslation(KVector4(3, 0, 0, 0)));
    KFCurveNode* lTransform = lNode->GetCurrentTakeNode()->GetKFCurveNode()->Get(0);
    // With the "T" channel deleted, both takes must fall back to the property value 3.
    lTransform->Delete(lTransform->FindIndexByName("T"));
    // Deleting the channel does not drop the cached results by itself.
    lNode->InvalidateTransformCaches();
    EXPECT_EQ(3.0, lNode->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    EXPECT_EQ(3.0, lNode->GetGlobalFromDefaultTake().mData[12]);
}

// ---------------------------------------------------------------------------
// Caches

TEST_F(TransformTest, SameTimeAnswersFromTheCacheUntilInvalidated)
{
    KFbxNode* lNode = Node(kUnit);
    KFCurve* lX = lNode->GetDefaultTakeNode()->GetTranslationX();
    EXPECT_EQ(0.0, lNode->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    lX->SetValue(5.0f);
    // The curve now says 5, but time 0 is still answered from the cache. A new time recomputes and
    // sees 5.
    EXPECT_EQ(0.0, lNode->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    EXPECT_EQ(5.0, lNode->GetGlobalFromCurrentTake(KTime(1)).mData[12]);
}

TEST_F(TransformTest, DefaultValueChangeReachesTheDescendants)
{
    KFbxNode* lParent = Node(kUnit);
    KFbxNode* lChild = Node(kUnit, lParent);
    EXPECT_EQ(0.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    EXPECT_EQ(0.0, lChild->GetGlobalFromDefaultTake().mData[12]);
    // Changing the parent's default translation must drop the child's results in both takes.
    ASSERT_TRUE(lParent->SetDefaultTranslation(KVector4(2, 0, 0, 0)));
    EXPECT_EQ(2.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    EXPECT_EQ(2.0, lChild->GetGlobalFromDefaultTake().mData[12]);
}

TEST_F(TransformTest, TakeChangeReachesTheDescendants)
{
    KFbxNode* lParent = Node(kUnit);
    KFbxNode* lChild = Node(kUnit, lParent);
    KFbxTakeNode* lWalk = lParent->AddTakeNode("walk");
    lWalk->GetTranslationX()->SetValue(7.0f);
    EXPECT_EQ(0.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    // Before the switch, the parent's "walk" value of 7 has no effect. After the switch, the
    // child's cached result must be replaced.
    ASSERT_TRUE(lParent->SetCurrentTakeNode("walk"));
    EXPECT_EQ(7.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
}

TEST_F(TransformTest, ReparentingRecomputes)
{
    KFbxNode* lFirst = Node({{1, 0, 0}, {0, 0, 0}, {1, 1, 1}});
    KFbxNode* lSecond = Node({{0, 2, 0}, {0, 0, 0}, {1, 1, 1}});
    KFbxNode* lChild = Node(kUnit, lFirst);
    KFbxNode* lGrandchild = Node(kUnit, Node(kUnit, lChild));
    EXPECT_EQ(1.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[12]);
    EXPECT_EQ(1.0, lGrandchild->GetGlobalFromDefaultTake().mData[12]);
    // Moving the child from the parent at x = 1 to the parent at y = 2 must change its origin from
    // (1, 0) to (0, 2).
    lSecond->AddChild(lChild);
    const KTransformMatrix& lM = lChild->GetGlobalFromCurrentTake(KTime(0));
    EXPECT_EQ(0.0, lM.mData[12]);
    EXPECT_EQ(2.0, lM.mData[13]);
    // Results two levels below the moved node go too.
    const KTransformMatrix& lG = lGrandchild->GetGlobalFromDefaultTake();
    EXPECT_EQ(0.0, lG.mData[12]);
    EXPECT_EQ(2.0, lG.mData[13]);
}

TEST_F(TransformTest, PivotSetIsPartOfTheCacheKey)
{
    KFbxNode* lParent = Node(kUnit);
    KFbxNode* lNode = Node({{0, 0, 0}, {0, 0, 90}, {1, 1, 1}}, lParent);
    lNode->SetRotationPivot(1, KVector4(0, 1, 0, 1));
    // Pivot set 1 holds the rotation pivot (0, 1, 0), so only set 1 gives the origin (1, 1) traced
    // in PivotsMoveTheOrigin. Set 0 stays at 0.
    EXPECT_NEAR(0.0, lNode->GetGlobalFromCurrentTake(KTime(0), 0).mData[12], 1e-12);
    const KTransformMatrix& lM = lNode->GetGlobalFromCurrentTake(KTime(0), 1);
    EXPECT_NEAR(1.0, lM.mData[12], 1e-12);
    EXPECT_NEAR(1.0, lM.mData[13], 1e-12);
    // Evaluating set 1 does not leave its pivot flags in the active record, and set 0 still
    // answers 0 afterwards, so the set index belongs to the cache key.
    EXPECT_EQ(0u, lNode->GetActivePivots().mFlags);
    EXPECT_NEAR(0.0, lNode->GetGlobalFromCurrentTake(KTime(0), 0).mData[12], 1e-12);
}

TEST_F(TransformTest, LimitsFlagIsPartOfTheLocalKey)
{
    KFbxNode* lNode = Node({{0, 5, 0}, {0, 0, 0}, {1, 1, 1}});
    KFbxLimitRecord& lLimits = lNode->GetActivePivots().mTranslationLimits;
    lLimits.mFlags = KFbxLimitRecord::eMaxY;
    lLimits.mMax[1] = 1.0;
    // With limits the clamped Y of 1 is returned, and without them the raw 5, in both takes.
    EXPECT_EQ(1.0, lNode->GetLocalTFromCurrentTake(KTime(0), true)[1]);
    EXPECT_EQ(5.0, lNode->GetLocalTFromCurrentTake(KTime(0), false)[1]);
    EXPECT_EQ(1.0, lNode->GetLocalTFromDefaultTake(true)[1]);
    EXPECT_EQ(5.0, lNode->GetLocalTFromDefaultTake(false)[1]);
}

TEST_F(TransformTest, LimitChangedThroughTheNodesHandlesReachesTheDescendants)
{
    KFbxNode* lParent = Node({{0, 5, 0}, {0, 0, 0}, {1, 1, 1}});
    KFbxNode* lChild = Node(kUnit, lParent);
    EXPECT_EQ(5.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[13]);
    EXPECT_EQ(5.0, lChild->GetGlobalFromDefaultTake().mData[13]);

    KFbxLimits& lTranslation = lParent->GetLimits()->mTranslationLimits;
    // Only Y is activated, with a maximum of 1.
    lTranslation.SetLimitMax(KVector4(0, 1, 0, 0));
    lTranslation.SetLimitMaxActive(false, true, false);
    EXPECT_EQ(1.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[13]);
    EXPECT_EQ(1.0, lChild->GetGlobalFromDefaultTake().mData[13]);

    // The older files' accessor works through the same handles.
    KFbxNodeLimitsAccessor lAccessor(lParent->GetLimits());
    // Disabling the translation limits through the accessor must bring the child back to 5.
    lAccessor.SetEnable(KFbxLimits::eTranslation, false);
    EXPECT_EQ(5.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[13]);

    // A node copy brings the copied limits into the copy's results too.
    KFbxNode* lSource = Node(kUnit);
    lSource->GetLimits()->mTranslationLimits.SetLimitMaxActive(false, true, false);
    lSource->GetLimits()->mTranslationLimits.SetLimitMax(KVector4(0, 2, 0, 0));
    // Assigning the source's limits must reach the parent's active record, giving the source's
    // maximum of 2.
    lParent->GetLimits()->mTranslationLimits = lSource->GetLimits()->mTranslationLimits;
    EXPECT_EQ(2.0, lChild->GetGlobalFromCurrentTake(KTime(0)).mData[13]);
}

TEST_F(TransformTest, EachCurveKeepsItsOwnKeyIndex)
{
    // Curves of different key counts, read at increasing and then decreasing
    // times, give what each curve gives on its own.
    KFbxNode* lNode = Node(kUnit);
    KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
    KFCurve* lX = lTake->GetTranslationX();
    KFCurve* lY = lTake->GetTranslationY();
    KTime lStep;
    lStep.SetSecondDouble(0.1);
    // X has 200 keys 0.1 s apart, with values cycling through 0 to 6. Y has only two keys, 0 at
    // time 0 and 10 at 20 s.
    for (int i = 0; i < 200; ++i)
    {
        lX->KeyAppendFast(KTime(lStep.Get() * i), float(i % 7));
    }
    lY->KeyAppendFast(KTime(0), 0.0f);
    lY->KeyAppendFast(KTime(lStep.Get() * 200), 10.0f);
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        for (int i = 0; i < 400; ++i)
        {
            // Frames run 0 to 399 and then back down. Each frame is half a step, so frame 399 is
            // about 19.95 s. This moves each curve's key search both forward and backward.
            const int lFrame = lPass == 0 ? i : 399 - i;
            const KTime lTime(lStep.Get() * lFrame / 2);
            const KVector4& lT = lNode->GetLocalTFromCurrentTake(lTime);
            // ASSERT stops at the first frame where the node's value differs from the curve's own
            // Evaluate.
            ASSERT_EQ(lX->Evaluate(lTime), float(lT[0])) << lFrame;
            ASSERT_EQ(lY->Evaluate(lTime), float(lT[1])) << lFrame;
        }
    }
}

} // namespace
