// Tests of NURBS curves, boundaries and trimmed surfaces: knot counts and
// rationality, boundary regions built by adding and by rebuilding, copies,
// and the trimmed surface's forwarding to the surface it trims.
#include "fbxfilesdk/geometry/kfbxtrimnurbssurface.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using TrimTest = objtest::ManagerTest;

// A new curve has order -1 and dimension 3. With order 4 and 7 control points, an open curve has
// 11 knots (7 + 4), a closed one 12, and a periodic one 14 (7 + 2 × 4 − 1). The unknown type −1
// falls back to the open count of 11. Writing the last knot touches the far end of the vector that
// the count claims.
TEST_F(TrimTest, CurveKnotCountsFollowTheType)
{
    KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "c");
    ASSERT_NE(nullptr, lCurve);
    EXPECT_EQ(KFbxNodeAttribute::eNURBS_CURVE, lCurve->GetAttributeType());
    EXPECT_EQ(-1, lCurve->GetOrder());
    EXPECT_EQ(3, lCurve->GetDimension());
    lCurve->SetOrder(4);
    const struct
    {
        int mType, mKnots;
    } kCases[] = {
        {KFbxNurbsCurve::eOPEN, 11}, {KFbxNurbsCurve::eCLOSED, 12}, {KFbxNurbsCurve::ePERIODIC, 14}, {-1, 11}};
    for (const auto& c : kCases)
    {
        lCurve->InitControlPoints(7, c.mType);
        EXPECT_EQ(c.mKnots, lCurve->GetKnotCount()) << c.mType;
        ASSERT_NE(nullptr, lCurve->GetKnotVector());
        lCurve->GetKnotVector()[c.mKnots - 1] = 1.0;
    }
    // The knots follow an order set late.
    lCurve->SetOrder(5);
    EXPECT_EQ(12, lCurve->GetKnotCount());
    lCurve->GetKnotVector()[11] = 1.0;
}

TEST_F(TrimTest, CurvePointSetPastTheEndGrowsTheKnotsWithIt)
{
    KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "c");
    lCurve->SetOrder(3);
    lCurve->InitControlPoints(4, KFbxNurbsCurve::ePERIODIC);
    lCurve->InitNormals();
    // Knot 8 is the last of the periodic layout's 4 + 2 × 3 − 1 = 9 knots.
    lCurve->GetKnotVector()[8] = 5.0;
    // Setting point 9 past the end grows the curve to 10 points and its knots to 10 + 2 × 3 − 1 =
    // 15. Knot 8 keeps its value and the new knots are left at zero.
    lCurve->SetControlPointAt(KVector4(1.0, 2.0, 3.0, 1.0), KVector4(0.0, 0.0, 1.0, 0.0), 9);
    ASSERT_EQ(10, lCurve->GetControlPointsCount());
    ASSERT_EQ(15, lCurve->GetKnotCount());
    const double* lKnots = lCurve->GetKnotVector();
    EXPECT_EQ(5.0, lKnots[8]);
    EXPECT_EQ(0.0, lKnots[14]);
    // Clone(2) copies the grown knot vector, not the first 9 knots.
    KFbxNurbsCurve* lCopy = static_cast<KFbxNurbsCurve*>(lCurve->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    ASSERT_EQ(15, lCopy->GetKnotCount());
    EXPECT_EQ(0.0, lCopy->GetKnotVector()[14]);
}

TEST_F(TrimTest, CurveIsRationalWhenAWeightDiffersFromOne)
{
    KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(mManager, "c");
    // With no control points, the curve is not rational.
    EXPECT_FALSE(lCurve->IsRational());
    lCurve->SetOrder(2);
    lCurve->InitControlPoints(3, KFbxNurbsCurve::eOPEN);
    for (int i = 0; i < 3; ++i)
    {
        lCurve->GetControlPoints()[i] = KVector4(i, 0.0, 0.0, 1.0);
    }
    EXPECT_FALSE(lCurve->IsRational());
    // A weight of 1 + 5e-7 still counts as 1, so weights are compared within a tolerance; 1.5 does
    // not count as 1.
    lCurve->GetControlPoints()[1][3] = 1.0 + 5e-7;
    EXPECT_FALSE(lCurve->IsRational());
    lCurve->GetControlPoints()[1][3] = 1.5;
    EXPECT_TRUE(lCurve->IsRational());

    // Order 2 with 3 open points gives 5 knots, so index 4 is the last.
    lCurve->GetKnotVector()[4] = 2.0;
    // The source's flag is cleared, yet the clone comes out flagged rational, matching its 1.5
    // weight.
    lCurve->SetRationalFlag(false);
    KFbxNurbsCurve* lCopy = static_cast<KFbxNurbsCurve*>(lCurve->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_EQ(2, lCopy->GetOrder());
    EXPECT_EQ(5, lCopy->GetKnotCount());
    EXPECT_EQ(2.0, lCopy->GetKnotVector()[4]);
    EXPECT_TRUE(lCopy->GetRationalFlag());
    EXPECT_TRUE(lCopy->IsRational());
}

// AddBoundary puts every boundary in region 0 and marks only the first one outer; null is refused.
TEST_F(TrimTest, AddedBoundariesFormOneRegionOpenedByTheFirst)
{
    KFbxTrimNurbsSurface* lTrim = KFbxTrimNurbsSurface::Create(mManager, "t");
    KFbxBoundary* lBoundaries[3];
    for (KFbxBoundary*& b : lBoundaries)
    {
        b = KFbxBoundary::Create(mManager, "b");
        ASSERT_TRUE(lTrim->AddBoundary(b));
    }
    EXPECT_FALSE(lTrim->AddBoundary(nullptr));
    EXPECT_EQ(1, lTrim->GetRegionCount());
    EXPECT_EQ(3, lTrim->GetBoundaryCount(0));
    // For a region that does not exist, the boundary count is −1, not 0.
    EXPECT_EQ(-1, lTrim->GetBoundaryCount(1));
    EXPECT_TRUE(lBoundaries[0]->IsOuter());
    EXPECT_FALSE(lBoundaries[1]->IsOuter());
    EXPECT_FALSE(lBoundaries[2]->IsOuter());
    // GetBoundary takes the boundary index first and the region second.
    EXPECT_EQ(lBoundaries[2], lTrim->GetBoundary(2, 0));
    EXPECT_EQ(nullptr, lTrim->GetBoundary(3, 0));
    EXPECT_EQ(nullptr, lTrim->GetBoundary(0, 1));
}

// RebuildBoundaryRegions starts a region at each outer boundary and forces boundary 0 to be outer.
// Flags F, F, F, T, F give regions {0, 1, 2} and {3, 4}.
TEST_F(TrimTest, RebuiltRegionsFollowTheOuterFlags)
{
    KFbxTrimNurbsSurface* lTrim = KFbxTrimNurbsSurface::Create(mManager, "t");
    const bool kOuter[] = {false, false, false, true, false};
    KFbxBoundary* lBoundaries[5];
    for (int i = 0; i < 5; ++i)
    {
        lBoundaries[i] = KFbxBoundary::Create(mManager, "b");
        lBoundaries[i]->SetOuter(kOuter[i]);
        ASSERT_TRUE(ConnectSrc(lTrim, lBoundaries[i]));
    }
    // ConnectSrc refuses a null source.
    EXPECT_FALSE(ConnectSrc(lTrim, nullptr));
    lTrim->RebuildBoundaryRegions();
    ASSERT_EQ(2, lTrim->GetRegionCount());
    EXPECT_TRUE(lBoundaries[0]->IsOuter());
    EXPECT_EQ(3, lTrim->GetBoundaryCount(0));
    EXPECT_EQ(2, lTrim->GetBoundaryCount(1));
    // Region 1 starts with boundary 3, and boundary 4 follows it.
    EXPECT_EQ(lBoundaries[3], lTrim->GetBoundary(0, 1));
    EXPECT_EQ(lBoundaries[4], lTrim->GetBoundary(1, 1));

    // A copy clones every region's boundaries with their flags.
    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "s");
    lTrim->SetNurbsSurface(lSurface);
    lBoundaries[4]->AddCurve(KFbxNurbsCurve::Create(mManager, "c"));
    // Clone(2) shares the trimmed surface but clones each boundary and the curves inside it,
    // keeping the outer flags.
    KFbxTrimNurbsSurface* lCopy = static_cast<KFbxTrimNurbsSurface*>(lTrim->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_EQ(lSurface, lCopy->GetNurbsSurface());
    ASSERT_EQ(2, lCopy->GetRegionCount());
    EXPECT_EQ(2, lCopy->GetBoundaryCount(1));
    const KFbxBoundary* lCloned = lCopy->GetBoundary(1, 1);
    ASSERT_NE(nullptr, lCloned);
    EXPECT_NE(lBoundaries[4], lCloned);
    ASSERT_EQ(1, lCloned->GetCurveCount());
    EXPECT_NE(lBoundaries[4]->GetCurve(0), lCloned->GetCurve(0));
    EXPECT_TRUE(lCopy->GetBoundary(0, 1)->IsOuter());
}

TEST_F(TrimTest, ShapesAndPointsAreTheTrimmedSurfaces)
{
    KFbxTrimNurbsSurface* lTrim = KFbxTrimNurbsSurface::Create(mManager, "t");
    // Without a surface to trim, shapes and control points are empty, AddShape returns −1, and the
    // last error id reads eUNKNOWN_ERROR.
    EXPECT_EQ(0, lTrim->GetShapeCount());
    EXPECT_EQ(KFbxGeometry::eUNKNOWN_ERROR, lTrim->GetLastErrorID());
    EXPECT_EQ(-1, lTrim->AddShape(KFbxShape::Create(mManager, "k"), "Smile"));
    EXPECT_EQ(nullptr, lTrim->GetControlPoints());
    EXPECT_EQ(0, lTrim->GetControlPointsCount());

    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "s");
    lSurface->SetOrder(2, 2);
    lSurface->InitControlPoints(2, 2, 2, 2);
    lTrim->SetNurbsSurface(lSurface);
    // Once a surface is set, the points are the surface's own buffer: order 2 by 2 with 2 × 2
    // points gives 4.
    EXPECT_EQ(4, lTrim->GetControlPointsCount());
    EXPECT_EQ(lSurface->GetControlPoints(), lTrim->GetControlPoints());
    // The shape lands on the surface at index 0, and ClearShape empties the surface's shapes.
    ASSERT_EQ(0, lTrim->AddShape(KFbxShape::Create(mManager, "k"), "Smile"));
    EXPECT_EQ(1, lSurface->GetShapeCount());
    EXPECT_STREQ("Smile", lTrim->GetShapeName(0));
    lTrim->ClearShape();
    EXPECT_EQ(0, lSurface->GetShapeCount());
}
} // namespace
