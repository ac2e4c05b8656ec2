// Tests of the NURBS surface attributes and the patch: knot-vector lengths per
// type, grids and knots that stay in step with orders and counts, defaults,
// file type words and copies.
#include "fbxfilesdk/geometry/kfbxnurb.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using NurbTest = objtest::ManagerTest;

// Expected: open holds count plus order knots (6 + 4 = 10), closed one more (11), periodic count +
// 2 * order - 1 (6 + 8 - 1 = 13); type 7 counts as open, zero or negative orders give 0, and a
// result past the int range stops at INT32_MAX.
TEST(NurbKnotCount, FollowsTheTypeRule)
{
    struct Case
    {
        int mCount, mOrder, mType, mExpected;
    };
    const Case kCases[] = {
        {6, 4, KFbxNurb::eOPEN, 10},
        {6, 4, KFbxNurb::eCLOSED, 11},
        {6, 4, KFbxNurb::ePERIODIC, 13},
        {6, 4, 7, 10},
        {0, 0, KFbxNurb::eOPEN, 0},
        {0, -5, KFbxNurb::eOPEN, 0},
        {INT32_MAX, INT32_MAX, KFbxNurb::ePERIODIC, INT32_MAX},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(lCase.mExpected, KFbxNurb::GetKnotCount(lCase.mCount, lCase.mOrder, lCase.mType))
            << lCase.mCount << " " << lCase.mOrder << " " << lCase.mType;
    }
}

// An order far past any grid asks for billions of knots: the request is
// refused and the surface or curve keeps no knots, instead of an exception
// leaving the library.
TEST_F(NurbTest, KnotVectorsPastTheMemoryAtHandAreLeftEmpty)
{
    // Four open points at this order ask for 2^30 + 4 knots in U, about eight gigabytes of
    // doubles, far past the one-mebibyte limit below.
    const int kHugeOrder = 1 << 30;
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "nurb");
    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "surface");
    KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "curve");
    // Taken before the limit, so the check after the block proves an allocation was refused.
    const size_t lFailures = KMemoryGetFailureCount();
    {
        // lLimit lives only inside these braces, so the checks and the recovery at the end run
        // after it is gone.
        KMemoryLimitScope lLimit(1 << 20);
        lNurb->SetOrder(kHugeOrder, 4);
        lNurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
        lSurface->SetOrder(4, kHugeOrder);
        lSurface->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
        lCurve->SetOrder(kHugeOrder);
        lCurve->InitControlPoints(4, KFbxNurbsCurve::eOPEN);
    }
    EXPECT_EQ(nullptr, lNurb->GetUKnotVector());
    EXPECT_EQ(nullptr, lNurb->GetVKnotVector());
    EXPECT_EQ(nullptr, lSurface->GetUKnotVector());
    EXPECT_EQ(nullptr, lSurface->GetVKnotVector());
    EXPECT_EQ(nullptr, lCurve->GetKnotVector());
    EXPECT_LT(lFailures, KMemoryGetFailureCount());

    // With a sound order the same calls make the vectors again.
    lNurb->SetOrder(4, 4);
    // Order 4 over four open points needs only 4 + 4 = 8 knots a direction, so non-null vectors
    // show the refusal left nothing stuck.
    lNurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
    EXPECT_NE(nullptr, lNurb->GetUKnotVector());
    EXPECT_NE(nullptr, lNurb->GetUMultiplicityVector());
}

TEST_F(NurbTest, NewNurbHasOpenTypesDisplayModeFourAndNoData)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "n");
    ASSERT_NE(nullptr, lNurb);
    EXPECT_EQ(KFbxNodeAttribute::eNURB, lNurb->GetAttributeType());
    EXPECT_STREQ("Nurb", lNurb->GetTypeName().Buffer());
    EXPECT_EQ(KFbxNurb::eOPEN, lNurb->GetNurbUType());
    EXPECT_EQ(KFbxNurb::eOPEN, lNurb->GetNurbVType());
    EXPECT_EQ(4, lNurb->GetSurfaceDisplayMode());
    EXPECT_EQ(nullptr, lNurb->GetUKnotVector());
    EXPECT_EQ(nullptr, lNurb->GetVMultiplicityVector());
    // No grid exists yet, so there are no points and no knot or multiplicity vectors.
    EXPECT_EQ(0, lNurb->GetControlPointsCount());

    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "s");
    ASSERT_NE(nullptr, lSurface);
    EXPECT_EQ(KFbxNodeAttribute::eNURBS_SURFACE, lSurface->GetAttributeType());
    EXPECT_STREQ("NurbsSurface", lSurface->GetTypeName().Buffer());
    EXPECT_EQ(KFbxNurb::eOPEN, lSurface->GetNurbUType());
    EXPECT_FALSE(lSurface->GetFlipNormals());
}

TEST_F(NurbTest, InitControlPointsMakesGridKnotsAndMultiplicities)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "n");
    lNurb->SetOrder(3, 4);
    // U: 5 open points of order 3 give 5 + 3 = 8 knots; V: 3 periodic points of order 4 give 3 + 2
    // * 4 - 1 = 10; the grid is 5 * 3 = 15 points.
    lNurb->InitControlPoints(5, KFbxNurb::eOPEN, 3, KFbxNurb::ePERIODIC);
    EXPECT_EQ(15, lNurb->GetControlPointsCount());
    EXPECT_EQ(8, lNurb->GetUKnotCount());
    EXPECT_EQ(10, lNurb->GetVKnotCount());
    ASSERT_NE(nullptr, lNurb->GetUKnotVector());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(1, lNurb->GetUMultiplicityVector()[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(1, lNurb->GetVMultiplicityVector()[i]);
    }
    // Writing slot count - 1 of each vector catches one allocated shorter than the count the
    // getters report.
    lNurb->GetUKnotVector()[7] = 2.0;
    lNurb->GetVKnotVector()[9] = 3.0;
}

// An order changed after the grid must not leave knot vectors shorter than
// the lengths every reader of them computes.
TEST_F(NurbTest, OrderChangedAfterTheGridRecreatesTheKnots)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "n");
    lNurb->SetOrder(2, 2);
    lNurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
    // The 4 x 4 open grid had 4 + 2 = 6 knots each way; the new orders need 4 + 4 = 8 in U and 4 +
    // 3 = 7 in V, whose last slots are written below.
    lNurb->SetOrder(4, 3);
    EXPECT_EQ(8, lNurb->GetUKnotCount());
    lNurb->GetUKnotVector()[7] = 1.0;
    lNurb->GetVKnotVector()[6] = 1.0;

    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "s");
    lSurface->SetOrder(2, 2);
    lSurface->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::ePERIODIC);
    // V is periodic: order 4 over 4 points needs 4 + 2 * 4 - 1 = 11 knots, up from 7 at order 2,
    // so slot 10 is the last.
    lSurface->SetOrder(4, 4);
    EXPECT_EQ(11, lSurface->GetVKnotCount());
    lSurface->GetUKnotVector()[7] = 1.0;
    lSurface->GetVKnotVector()[10] = 1.0;
}

TEST_F(NurbTest, NegativeCountsGiveAnEmptyGrid)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "n");
    lNurb->SetOrder(4, 4);
    // A negative U count is taken as zero points, while the U knot count stays count plus order, 0
    // + 4 = 4.
    lNurb->InitControlPoints(-3, KFbxNurb::eOPEN, 5, KFbxNurb::eOPEN);
    EXPECT_EQ(0, lNurb->GetUCount());
    EXPECT_EQ(0, lNurb->GetControlPointsCount());
    EXPECT_EQ(4, lNurb->GetUKnotCount());
}

TEST_F(NurbTest, CloneCopiesFieldsKnotsAndPoints)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "n");
    lNurb->SetOrder(2, 3);
    lNurb->SetStep(5, 6);
    lNurb->SetUVSwapFlag(true);
    lNurb->SetSurfaceDisplayMode(2);
    // 2 x 3 gives six points; the closed V direction of order 3 gets 3 + 3 + 1 = 7 knots, so slot
    // 6 and point 5 written below are the last.
    lNurb->InitControlPoints(2, KFbxNurb::eOPEN, 3, KFbxNurb::eCLOSED);
    lNurb->GetVKnotVector()[6] = 7.5;
    lNurb->GetUMultiplicityVector()[1] = 2;
    lNurb->GetControlPoints()[5] = KVector4(1.0, 2.0, 3.0, 0.5);

    // Clone with 2 copies every field, knot and point checked below, into storage distinct from
    // the source's; with 1 it returns null.
    KFbxNurb* lCopy = static_cast<KFbxNurb*>(lNurb->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_STREQ("n", lCopy->GetName());
    EXPECT_EQ(3, lCopy->GetVOrder());
    EXPECT_EQ(6, lCopy->GetVStep());
    EXPECT_TRUE(lCopy->GetUVSwapFlag());
    EXPECT_FALSE(lCopy->GetLinkSwapFlag());
    EXPECT_EQ(2, lCopy->GetSurfaceDisplayMode());
    EXPECT_EQ(KFbxNurb::eCLOSED, lCopy->GetNurbVType());
    ASSERT_EQ(7, lCopy->GetVKnotCount());
    EXPECT_NE(lNurb->GetVKnotVector(), lCopy->GetVKnotVector());
    EXPECT_EQ(7.5, lCopy->GetVKnotVector()[6]);
    EXPECT_EQ(2, lCopy->GetUMultiplicityVector()[1]);
    ASSERT_EQ(6, lCopy->GetControlPointsCount());
    EXPECT_EQ(0.5, lCopy->GetControlPoints()[5][3]);
    EXPECT_EQ(nullptr, lNurb->Clone(1));
}

TEST_F(NurbTest, SurfaceCopyReplacesSourceNodesByClonesOfTheOthers)
{
    KFbxNurbsSurface* lSource = KFbxNurbsSurface::Create(mManager, "a");
    KFbxNurbsSurface* lTarget = KFbxNurbsSurface::Create(mManager, "b");
    lSource->SetFlipNormals(true);
    KFbxNode* lSourceNodes[2] = {KFbxNode::Create(mManager, "p"), KFbxNode::Create(mManager, "q")};
    for (KFbxNode* lNode : lSourceNodes)
    {
        ASSERT_TRUE(lSource->ConnectSrcOnce(lNode));
    }
    // Connecting a node that is already linked still reports success, but the count stays at two,
    // so no duplicate link is added.
    EXPECT_TRUE(lSource->ConnectSrcOnce(lSourceNodes[0]));
    EXPECT_EQ(2, GetSrcNodeCount(lSource));
    for (const char* lName : {"x", "y", "z"})
    {
        lTarget->ConnectSrcOnce(KFbxNode::Create(mManager, lName));
    }

    // The target's three nodes are dropped and it links clones of the source's two: new objects
    // with the same names, in the same order.
    ASSERT_TRUE(lTarget->CopyFrom(*lSource));
    EXPECT_TRUE(lTarget->GetFlipNormals());
    ASSERT_EQ(2, GetSrcNodeCount(lTarget));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NE(lSourceNodes[i], GetSrcNode(lTarget, i));
        EXPECT_STREQ(lSourceNodes[i]->GetName(), GetSrcNode(lTarget, i)->GetName());
    }
    EXPECT_EQ(0, GetSrcNodeCount(nullptr));
    EXPECT_EQ(nullptr, GetSrcNode(lTarget, 2));
}

TEST_F(NurbTest, PatchDefaultsTypeWordsAndCopy)
{
    KFbxPatch* lPatch = KFbxPatch::Create(mManager, "p");
    ASSERT_NE(nullptr, lPatch);
    EXPECT_EQ(KFbxNodeAttribute::ePATCH, lPatch->GetAttributeType());
    EXPECT_EQ(4, lPatch->GetSurfaceDisplayMode());
    EXPECT_EQ(KFbxPatch::eLINEAR, lPatch->GetPatchUType());
    EXPECT_EQ(KFbxPatch::eLINEAR, lPatch->GetPatchVType());

    EXPECT_EQ(KFbxPatch::eBEZIER, KFbxPatch::TypeFromName("Bezier"));
    EXPECT_EQ(KFbxPatch::eCARDINAL, KFbxPatch::TypeFromName("Cardinal"));
    // The lookup is case-sensitive: the same name in lower case, or a null pointer, falls back to
    // linear.
    EXPECT_EQ(KFbxPatch::eLINEAR, KFbxPatch::TypeFromName("bezier"));
    EXPECT_EQ(KFbxPatch::eLINEAR, KFbxPatch::TypeFromName(nullptr));

    // 4 * 7 = 28 points, so index 27 written below is the last.
    lPatch->InitControlPoints(4, KFbxPatch::eBEZIER, 7, KFbxPatch::eBSPLINE);
    EXPECT_EQ(28, lPatch->GetControlPointsCount());
    EXPECT_EQ(KFbxPatch::eBSPLINE, lPatch->GetPatchVType());
    lPatch->SetStep(3, 0);
    lPatch->SetClosed(false, true);
    // SetVCapped takes bottom then top, as the copy's checks read them back.
    lPatch->SetVCapped(true, false);
    lPatch->GetControlPoints()[27] = KVector4(1.0, 1.0, 1.0, 1.0);

    KFbxPatch* lCopy = static_cast<KFbxPatch*>(lPatch->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_EQ(KFbxPatch::eBEZIER, lCopy->GetPatchUType());
    EXPECT_EQ(7, lCopy->GetVCount());
    EXPECT_EQ(3, lCopy->GetUStep());
    EXPECT_TRUE(lCopy->GetVClosed());
    EXPECT_TRUE(lCopy->GetVCappedBottom());
    EXPECT_FALSE(lCopy->GetVCappedTop());
    ASSERT_EQ(28, lCopy->GetControlPointsCount());
    EXPECT_EQ(1.0, lCopy->GetControlPoints()[27][2]);
}
} // namespace
