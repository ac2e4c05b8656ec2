// Tests of the NURBS surface evaluator: spans and sample counts from knot
// vectors, a rational quarter cylinder, polynomial surfaces at unit weights,
// mapping weights and refusals.
#include "fbxfilesdk/geometry/kfbxnurbsurfaceevaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fbxfilesdk/foundation/kweightedmapping.h"

namespace {
// A NURBS evaluator over caller-owned arrays, as the converter drives it.
struct NurbsSampler
{
    std::unique_ptr<KFBXNURBSurfaceEvaluator> mEvaluator;
    std::vector<KVector4> mControls;
    std::vector<double> mWeights;
    std::vector<double> mUKnots;
    std::vector<double> mVKnots;
    std::vector<double> mWork;
    std::vector<KVector4> mPoints;
    std::vector<KVector4> mNormals;
    unsigned mU = 0;
    unsigned mV = 0;

    NurbsSampler(unsigned pUOrder, unsigned pVOrder, unsigned pUCount, unsigned pVCount, std::vector<double> pUKnots,
                 std::vector<double> pVKnots, unsigned pStep = 4, int pUType = 0)
        : mEvaluator(KFBXNURBSurfaceEvaluator::Create(pUOrder, pVOrder)), mControls(size_t(pUCount) * pVCount),
          mWeights(mControls.size(), 1.0), mUKnots(std::move(pUKnots)), mVKnots(std::move(pVKnots)),
          mWork(3 * mControls.size())
    {
        mEvaluator->SetUType(pUType);
        mEvaluator->SetUStep(pStep);
        mEvaluator->SetVStep(pStep);
        for (unsigned v = 0; v < pVCount; ++v)
        {
            for (unsigned u = 0; u < pUCount; ++u)
            {
                mControls[v * pUCount + u] = KVector4(u, v, 0.0, 1.0);
            }
        }
        mEvaluator->SetControlPoints(mControls.data(), pUCount, pVCount);
        mEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eU_KNOTS, mUKnots.data());
        mEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eV_KNOTS, mVKnots.data());
        mEvaluator->SetUKnotCount(unsigned(mUKnots.size()));
        mEvaluator->SetVKnotCount(unsigned(mVKnots.size()));
        mEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eWEIGHTS, mWeights.data());
        mEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eWEIGHTED_POINTS, mWork.data());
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

const std::vector<double> kBezierKnots = {0, 0, 0, 0, 1, 1, 1, 1};

TEST(NurbsSurfaceEvaluator, SamplesEveryKnotIntervalOfNonzeroLength)
{
    struct Case
    {
        unsigned mOrder, mCount, mStep;
        int mType;
        std::vector<double> mKnots;
        unsigned mExpected;
    };
    const Case kCases[] = {
        {4, 4, 4, 0, kBezierKnots, 5},
        {4, 6, 2, 0, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, 5},          // [1, 1) skipped
        {4, 5, 4, 0, {0, 0, 0, 0, 1e-8, 1, 1, 1, 1}, 5},          // exactly 1e-8 is empty
        {4, 5, 4, 0, {0, 0, 0, 0, 2e-8, 1, 1, 1, 1}, 9},          // 2e-8 is a span
        {4, 5, 2, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10}, // closed: one span a point
        {4, 4, 0, 0, kBezierKnots, 2},                            // step 0 is taken as 1
        {4, 4, 4, 0, {1, 1, 1, 1, 1, 1, 1, 1}, 0},                // one point only: refused
        {5, 5, 4, 0, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 0},          // order above 4
        {4, 3, 4, 0, {0, 0, 0, 0, 1, 1, 1}, 0},                   // fewer points than the order
    };
    for (const Case& c : kCases)
    {
        NurbsSampler s(c.mOrder, 4, c.mCount, 4, c.mKnots, kBezierKnots, c.mStep, c.mType);
        const unsigned lCount = s.mEvaluator->GetUPointCount();
        EXPECT_EQ(c.mExpected, lCount == 1 ? 0u : lCount) << c.mOrder << " " << c.mCount << " " << c.mType;
        EXPECT_EQ(c.mExpected >= 2, s.Run());
    }
}

TEST(NurbsSurfaceEvaluator, LastSampleOfAnOpenSpanStaysBelowItsEnd)
{
    NurbsSampler s(4, 4, 4, 4, kBezierKnots, kBezierKnots);
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(5u, s.mU);
    // Unit weights over an evenly spaced grid: x = 3t, with t the running
    // sum of 1 / (4 + 1e-8).
    const double dt = 1.0 / (4.0 + 1e-8);
    double t = 0.0;
    for (unsigned u = 0; u < 5; ++u, t += dt)
    {
        EXPECT_NEAR(3.0 * t, s.mPoints[u][0], 1e-12) << u;
        EXPECT_NEAR(0.0, s.mPoints[u][1], 1e-12) << u;
    }
    EXPECT_LT(s.mPoints[4][0], 3.0);
    EXPECT_GT(s.mPoints[4][0], 3.0 - 1e-7);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(c == 0 ? 1.0 : 0.0, s.mWork[3 + c], 1e-15);
    }
}

TEST(NurbsSurfaceEvaluator, RationalQuarterCylinderLiesOnTheUnitCircle)
{
    // U: a quadratic arc from (1, 0) to (0, 1); V: a straight line in z.
    NurbsSampler s(3, 2, 3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, 8);
    const double kCorner = std::sqrt(0.5);
    for (unsigned v = 0; v < 2; ++v)
    {
        s.mControls[v * 3 + 0] = KVector4(1.0, 0.0, v, 1.0);
        s.mControls[v * 3 + 1] = KVector4(1.0, 1.0, v, 1.0);
        s.mControls[v * 3 + 2] = KVector4(0.0, 1.0, v, 1.0);
        s.mWeights[v * 3 + 1] = kCorner;
    }
    KWeightedMapping lMapping(6, 9 * 9);
    ASSERT_TRUE(s.Run(&lMapping));
    ASSERT_EQ(9u, s.mU);
    ASSERT_EQ(9u, s.mV);
    for (size_t i = 0; i < s.mPoints.size(); ++i)
    {
        const KVector4& p = s.mPoints[i];
        EXPECT_NEAR(1.0, p[0] * p[0] + p[1] * p[1], 1e-9) << i;
        // Tv x Tu points into the cylinder, along the radius.
        const KVector4& n = s.mNormals[i];
        const double lLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        ASSERT_GT(lLength, 1e-6) << i;
        EXPECT_NEAR(-p[0], n[0] / lLength, 1e-9) << i;
        EXPECT_NEAR(-p[1], n[1] / lLength, 1e-9) << i;
        EXPECT_NEAR(0.0, n[2], 1e-12) << i;
        // The relations carry basis times control weight: they add up to the
        // sample's weight sum, not to 1.
        const double lSum = lMapping.GetWeightSum(KWeightedMapping::eDestination, int(i), false);
        EXPECT_LE(lSum, 1.0 + 1e-12) << i;
        EXPECT_GE(lSum, kCorner - 1e-12) << i;
    }
    EXPECT_NEAR(1.0, lMapping.GetWeightSum(KWeightedMapping::eDestination, 0, false), 1e-12);
    EXPECT_LT(lMapping.GetWeightSum(KWeightedMapping::eDestination, 4, false), 0.9);
}

TEST(NurbsSurfaceEvaluator, ClosedDirectionWrapsToItsFirstColumns)
{
    // Five columns on a circle-like loop; the last span reads columns
    // 4, 0, 1, 2, so it ends near where the first began.
    NurbsSampler s(4, 2, 5, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 0, 1, 1}, 2, 1);
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(10u, s.mU);
    // On the evenly spaced row x = u the wrapped span runs from 4 back
    // towards 0: its samples lie left of the span before it.
    EXPECT_LT(s.mPoints[9][0], s.mPoints[7][0]);
    for (const KVector4& p : s.mPoints)
    {
        EXPECT_GE(p[0], 0.0);
        EXPECT_LE(p[0], 4.0);
    }
}

TEST(NurbsSurfaceEvaluator, KnotsPastTheEndCountAsZero)
{
    const double K[] = {0, 0, 1, 1};
    EXPECT_EQ(0.0, KFBXNURBSurfaceEvaluator::BasisFunction(0.5, 2, 2, K, 4));
    EXPECT_EQ(0.0, KFBXNURBSurfaceEvaluator::BasisDerivative(0.5, 3, 2, K, 4));
    EXPECT_DOUBLE_EQ(0.5, KFBXNURBSurfaceEvaluator::BasisFunction(0.5, 1, 2, K, 4));
    EXPECT_DOUBLE_EQ(-1.0, KFBXNURBSurfaceEvaluator::BasisDerivative(0.5, 0, 2, K, 4));
}
} // namespace
