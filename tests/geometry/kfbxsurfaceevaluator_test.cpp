// Tests of the plain surface evaluator: sample counts per kind and type, flat
// grids sampled as Bezier, B-spline and closed cardinal surfaces with exact
// points and normals, tensions, collapsed edges, mappings and refusals.
#include "fbxfilesdk/geometry/kfbxsurfaceevaluator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fbxfilesdk/foundation/kweightedmapping.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
const double kTolerance = 1e-12;

// An evaluator over a U count x V count grid with buffers sized by its counts.
struct Sampler
{
    std::unique_ptr<KFBXSurfaceEvaluator> mEvaluator;
    std::vector<KVector4> mControls;
    std::vector<KVector4> mPoints;
    std::vector<KVector4> mNormals;
    unsigned mU = 0;
    unsigned mV = 0;

    Sampler(int pKind, int pType, unsigned pStep, unsigned pUCount, unsigned pVCount)
        : mEvaluator(KFBXSurfaceEvaluator::CreatePlain(pKind, pKind)), mControls(size_t(pUCount) * pVCount)
    {
        mEvaluator->SetUType(pType);
        mEvaluator->SetVType(pType);
        mEvaluator->SetUStep(pStep);
        mEvaluator->SetVStep(pStep);
        // A flat grid with control point (u, v) at x = u, y = v.
        for (unsigned v = 0; v < pVCount; ++v)
        {
            for (unsigned u = 0; u < pUCount; ++u)
            {
                mControls[v * pUCount + u] = KVector4(u, v, 0.0, 1.0);
            }
        }
        mEvaluator->SetControlPoints(mControls.data(), pUCount, pVCount);
    }

    bool Run(KWeightedMapping* pMapping = nullptr)
    {
        mU = mEvaluator->GetUPointCount();
        mV = mEvaluator->GetVPointCount();
        mPoints.assign(size_t(mU) * mV, KVector4());
        mNormals.assign(size_t(mU) * mV, KVector4());
        mEvaluator->SetPointBuffer(mPoints.data());
        mEvaluator->SetNormalBuffer(mNormals.data());
        return mEvaluator->Evaluate(pMapping);
    }
};

void ExpectXYZ(const KVector4& pActual, double pX, double pY, double pZ, const char* pWhat, size_t pIndex)
{
    EXPECT_NEAR(pX, pActual[0], kTolerance) << pWhat << " " << pIndex;
    EXPECT_NEAR(pY, pActual[1], kTolerance) << pWhat << " " << pIndex;
    EXPECT_NEAR(pZ, pActual[2], kTolerance) << pWhat << " " << pIndex;
}

TEST(SurfaceEvaluator, SampleCountsPerKindAndType)
{
    struct Case
    {
        int mKind, mType;
        unsigned mStep, mControls, mExpected;
    };
    const Case kCases[] = {
        {0, 0, 1, 4, 4},  // one cubic Bezier span, step times stride 3
        {0, 0, 2, 7, 13}, // two spans of six samples and the closing one
        {0, 1, 1, 6, 6},  // closed Bezier: one span per three points
        {1, 0, 1, 5, 5},  // quadratic Bezier, stride 2
        {3, 0, 2, 5, 5},  // two B-spline spans
        {3, 1, 2, 5, 10}, // closed: one span per control point
        {2, 1, 1, 4, 4},  // closed cardinal
        {4, 0, 3, 2, 4},  // one linear span
        {3, 0, 0, 5, 3},  // step 0 is taken as 1
        {2, 0, 4, 3, 0},  // fewer control points than the order
        {4, 1, 1, 1, 0},  // closed, still fewer than the order
        {7, 0, 4, 8, 0},  // no basis for an unknown kind
    };
    for (const Case& c : kCases)
    {
        Sampler lSampler(c.mKind, c.mType, c.mStep, c.mControls, c.mControls);
        EXPECT_EQ(c.mExpected, lSampler.mEvaluator->GetUPointCount())
            << "kind " << c.mKind << " type " << c.mType << " step " << c.mStep << " controls " << c.mControls;
        EXPECT_EQ(c.mExpected >= 2, lSampler.Run());
    }
}

TEST(SurfaceEvaluator, FlatGridAsBezierHasExactPointsAndNormals)
{
    Sampler s(0, 0, 1, 4, 4);
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(4u, s.mU);
    for (size_t i = 0; i < s.mPoints.size(); ++i)
    {
        // Evenly spaced Bezier points give x = 3t; the tangents are the
        // parameter derivatives 3 scaled by half a sample step (1/3).
        ExpectXYZ(s.mPoints[i], double(i % 4), double(i / 4), 0.0, "point", i);
        ExpectXYZ(s.mNormals[i], 0.0, 0.0, -0.25, "normal", i);
    }
}

TEST(SurfaceEvaluator, FlatGridAsBSplineHasExactPointsAndNormals)
{
    Sampler s(3, 0, 2, 4, 4);
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(3u, s.mU);
    for (size_t i = 0; i < s.mPoints.size(); ++i)
    {
        ExpectXYZ(s.mPoints[i], 1.0 + 0.5 * double(i % 3), 1.0 + 0.5 * double(i / 3), 0.0, "point", i);
        ExpectXYZ(s.mNormals[i], 0.0, 0.0, -0.0625, "normal", i);
    }
}

TEST(SurfaceEvaluator, FlatGridAsClosedCardinalInterpolatesAndWraps)
{
    Sampler s(2, 1, 1, 4, 4);
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(4u, s.mU);
    // Span i starts at its second control point i + 1, where the tangent is
    // the central difference (P(i + 2) - P(i)) / 2 around the wrapped grid,
    // times the half-step scale 0.5.
    const double kTangent[4] = {0.5, 0.5, -0.5, -0.5};
    for (size_t i = 0; i < s.mPoints.size(); ++i)
    {
        ExpectXYZ(s.mPoints[i], double((i % 4 + 1) % 4), double((i / 4 + 1) % 4), 0.0, "point", i);
        ExpectXYZ(s.mNormals[i], 0.0, 0.0, -kTangent[i % 4] * kTangent[i / 4], "normal", i);
    }
}

TEST(SurfaceEvaluator, LinearSpanIsTheStraightLine)
{
    Sampler s(4, 0, 3, 2, 2);
    s.mControls[1] = KVector4(3.0, 0.0, 6.0, 1.0);
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(4u, s.mU);
    for (unsigned u = 0; u < 4; ++u)
    {
        ExpectXYZ(s.mPoints[u], u, 0.0, 2.0 * u, "point", u);
    }
}

TEST(SurfaceEvaluator, TypeChangedBetweenEvaluationsRebuildsTheTables)
{
    // Linear at step 1: open and closed U both give three samples, but the
    // closed direction's last span runs from column 2 back to column 0.
    Sampler s(4, 0, 1, 3, 2);
    ASSERT_TRUE(s.Run());
    ExpectXYZ(s.mNormals[2], 0.0, 0.0, -0.25, "open normal", 2);
    s.mEvaluator->SetUType(KFBXSurfaceEvaluator::eCLOSED);
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(3u, s.mU);
    ExpectXYZ(s.mPoints[2], 2.0, 0.0, 0.0, "closed point", 2);
    ExpectXYZ(s.mNormals[2], 0.0, 0.0, 0.5, "closed normal", 2);
}

TEST(SurfaceEvaluator, TensionOneIsCatmullRomWhateverKindCameBefore)
{
    Sampler lCardinal(2, 0, 3, 5, 4);
    Sampler lTensed(0, 0, 3, 5, 4);
    lTensed.mEvaluator->SetUTension(1.0);
    lTensed.mEvaluator->SetVTension(1.0);
    for (Sampler* s : {&lCardinal, &lTensed})
    {
        s->mControls[7] = KVector4(1.0, 2.0, 3.0, 1.0);
    }
    ASSERT_TRUE(lCardinal.Run());
    ASSERT_TRUE(lTensed.Run());
    ASSERT_EQ(lCardinal.mPoints.size(), lTensed.mPoints.size());
    for (size_t i = 0; i < lCardinal.mPoints.size(); ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(lCardinal.mPoints[i][c], lTensed.mPoints[i][c]);
            EXPECT_EQ(lCardinal.mNormals[i][c], lTensed.mNormals[i][c]);
        }
    }
}

TEST(SurfaceEvaluator, CollapsedRowIsFoundAndItsNormalsRepaired)
{
    Sampler s(3, 0, 2, 4, 4);
    for (unsigned u = 0; u < 4; ++u)
    {
        s.mControls[u] = KVector4(1.0, 0.0, 0.0, 1.0);
    }
    ASSERT_TRUE(s.Run());
    EXPECT_TRUE(s.mEvaluator->IsVStartCollapsed());
    EXPECT_FALSE(s.mEvaluator->IsVEndCollapsed());
    EXPECT_FALSE(s.mEvaluator->IsUStartCollapsed());
    for (unsigned u = 1; u < s.mU; ++u)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(s.mNormals[0][c], s.mNormals[u][c]);
        }
    }
    EXPECT_GT(std::abs(s.mNormals[0][2]), 1e-3);

    // Below the tolerance in every coordinate, the line counts as one point;
    // a sum just above it in one coordinate does not.
    struct Case
    {
        int mAxis;
        double mDelta;
        bool mCollapsed;
    };
    const Case kCases[] = {{0, 3e-9, true}, {2, 3.4e-9, false}};
    for (const Case& c : kCases)
    {
        Sampler t(3, 0, 2, 4, 4);
        for (unsigned u = 0; u < 4; ++u)
        {
            t.mControls[u] = KVector4(0.0, 0.0, 0.0, 1.0);
            t.mControls[u][c.mAxis] = c.mDelta * u;
        }
        t.mEvaluator->SetControlPoints(t.mControls.data(), 4, 4);
        EXPECT_EQ(c.mCollapsed, t.mEvaluator->IsVStartCollapsed()) << c.mAxis;
    }
}

TEST(SurfaceEvaluator, NewControlPointsReuseTheSetUp)
{
    Sampler s(3, 0, 2, 4, 4);
    ASSERT_TRUE(s.Run());
    const std::vector<KVector4> lFirst = s.mPoints;
    std::vector<KVector4> lMoved = s.mControls;
    for (KVector4& p : lMoved)
    {
        p[2] = 2.0;
    }
    s.mEvaluator->SetControlPoints(lMoved.data(), 4, 4);
    ASSERT_TRUE(s.mEvaluator->Evaluate(nullptr));
    for (size_t i = 0; i < lFirst.size(); ++i)
    {
        EXPECT_NEAR(lFirst[i][0], s.mPoints[i][0], kTolerance);
        EXPECT_NEAR(2.0, s.mPoints[i][2], kTolerance);
    }
}

TEST(SurfaceEvaluator, MappingHoldsTheNonzeroBasisWeights)
{
    // B-spline, step 2: sample (1, 1) lies mid-span, every function is nonzero.
    Sampler lSpline(3, 0, 2, 4, 4);
    KWeightedMapping lSplineMap(16, 9);
    ASSERT_TRUE(lSpline.Run(&lSplineMap));
    EXPECT_EQ(16, lSplineMap.GetRelationCount(KWeightedMapping::eDestination, 4));
    EXPECT_NEAR(1.0, lSplineMap.GetWeightSum(KWeightedMapping::eDestination, 4, false), kTolerance);

    // Bezier at t = 0 in both directions: only the corner point.
    Sampler lBezier(0, 0, 1, 4, 4);
    KWeightedMapping lBezierMap(16, 16);
    ASSERT_TRUE(lBezier.Run(&lBezierMap));
    ASSERT_EQ(1, lBezierMap.GetRelationCount(KWeightedMapping::eDestination, 0));
    const KWeightedMapping::KRelation& r = lBezierMap.GetRelation(KWeightedMapping::eDestination, 0, 0);
    EXPECT_EQ(0, r.mIndex);
    EXPECT_EQ(1.0, r.mWeight);
}

using SurfaceEvaluatorPatch = objtest::ManagerTest;

// A linear 2 x 2 patch with step 2, driven from the patch as the converter
// does: 3 x 3 samples on the bilinear surface, each mapped to its corners.
TEST_F(SurfaceEvaluatorPatch, LinearPatchGivesNinePoints)
{
    KFbxPatch* lPatch = KFbxPatch::Create(mManager, "p");
    lPatch->InitControlPoints(2, KFbxPatch::eLINEAR, 2, KFbxPatch::eLINEAR);
    lPatch->SetStep(2, 2);
    KVector4* lControls = lPatch->GetControlPoints();
    lControls[0] = KVector4(0.0, 0.0, 0.0, 1.0);
    lControls[1] = KVector4(2.0, 0.0, 0.0, 1.0);
    lControls[2] = KVector4(0.0, 2.0, 0.0, 1.0);
    lControls[3] = KVector4(2.0, 2.0, 2.0, 1.0);

    std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(
        KFBXSurfaceEvaluator::CreatePlain(lPatch->GetPatchUType(), lPatch->GetPatchVType()));
    lEvaluator->SetUStep(unsigned(lPatch->GetUStep()));
    lEvaluator->SetVStep(unsigned(lPatch->GetVStep()));
    lEvaluator->SetControlPoints(lControls, unsigned(lPatch->GetUCount()), unsigned(lPatch->GetVCount()));
    ASSERT_EQ(3u, lEvaluator->GetUPointCount());
    ASSERT_EQ(3u, lEvaluator->GetVPointCount());
    std::vector<KVector4> lPoints(9);
    std::vector<KVector4> lNormals(9);
    lEvaluator->SetPointBuffer(lPoints.data());
    lEvaluator->SetNormalBuffer(lNormals.data());
    KWeightedMapping lMapping(4, 9);
    ASSERT_TRUE(lEvaluator->Evaluate(&lMapping));
    for (size_t i = 0; i < 9; ++i)
    {
        const double u = 0.5 * double(i % 3);
        const double v = 0.5 * double(i / 3);
        ExpectXYZ(lPoints[i], 2.0 * u, 2.0 * v, 2.0 * u * v, "point", i);
        EXPECT_NEAR(1.0, lMapping.GetWeightSum(KWeightedMapping::eDestination, int(i), false), kTolerance);
    }
    EXPECT_EQ(4, lMapping.GetRelationCount(KWeightedMapping::eDestination, 4));
    EXPECT_EQ(1, lMapping.GetRelationCount(KWeightedMapping::eDestination, 8));
}

TEST(SurfaceEvaluator, RefusesWithoutBuffersOrGrid)
{
    Sampler s(3, 0, 2, 4, 4);
    ASSERT_TRUE(s.Run());
    s.mEvaluator->SetNormalBuffer(nullptr);
    EXPECT_FALSE(s.mEvaluator->Evaluate(nullptr));
    s.mEvaluator->SetNormalBuffer(s.mNormals.data());
    s.mEvaluator->SetControlPoints(nullptr, 4, 4);
    EXPECT_FALSE(s.mEvaluator->Evaluate(nullptr));
}
} // namespace
