// Tests of tangent fitting and of the recursive refinement of a sparse curve
// against a dense reference.
#include "fbxfilesdk/animation/kfcurvefit.h"

#include <gtest/gtest.h>

#include <memory>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenodetesting.h"
#include "tests/animation/kfcurvetesting.h"

namespace {

// Test-local overload that builds a key through MakeKeyAt; the tangent mode defaults to auto and
// both slopes to zero.
void AddKey(KFCurve& pCurve, KTime pTime, float pValue, uint32_t pInterpolation, uint32_t pMode = KFCURVE_TANGEANT_AUTO,
            float pRightSlope = 0.0f, float pNextLeftSlope = 0.0f)
{
    pCurve.KeyAdd(pTime, MakeKeyAt(pTime, pValue, pInterpolation, pMode, pRightSlope, pNextLeftSlope));
}

TEST(KFCurveFitTest, RefinementInsertsKeysWhereTheCurveStraysAndStopsAtTheMinimumStep)
{
    const int64_t lMinimumStep = 384884650; // 1/120 s
    struct Case
    {
        const char* mName;
        KTime mEnd;
        int mSubdivisions;
        int mExpectedKeys;
    };
    // The reference peaks at 1 midway while the sparse curve is flat at 0, so an error of 1
    // against a tolerance of 0.1 calls for a key unless one subdivision or the minimum step
    // forbids it. With 2 * step the halves are exactly one step long and nothing is added; with 2
    // * step + 2 the halves are step + 1 ticks and the middle key is added.
    const Case lCases[] = {
        {"one second, halves", Seconds(1.0), 2, 3},
        {"one subdivision", Seconds(1.0), 1, 2},
        {"parts of exactly 1/120 s", KTime(2 * lMinimumStep), 2, 2},
        {"parts one tick longer", KTime(2 * lMinimumStep + 2), 2, 3},
    };
    for (const Case& lCase : lCases)
    {
        // Integer halving of the tick count; the +2 in the last case keeps the middle on a whole
        // tick, at step + 1.
        KTime lMiddle = KTime(lCase.mEnd.Get() / 2);
        KFCurve lSparse;
        AddKey(lSparse, KTime(0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
        AddKey(lSparse, lCase.mEnd, 0.0f, KFCURVE_INTERPOLATION_LINEAR);
        KFCurve lDense;
        AddKey(lDense, KTime(0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
        AddKey(lDense, lMiddle, 1.0f, KFCURVE_INTERPOLATION_LINEAR);
        AddKey(lDense, lCase.mEnd, 0.0f, KFCURVE_INTERPOLATION_LINEAR);

        RefineCurveSegment(KTime(0), lCase.mEnd, &lSparse, &lDense, 0.1, lCase.mSubdivisions, false, Seconds(0.1), 0.0,
                           false, nullptr, nullptr);

        ASSERT_EQ(lSparse.KeyGetCount(), lCase.mExpectedKeys) << lCase.mName;
        if (lCase.mExpectedKeys == 3)
        {
            EXPECT_EQ(lSparse.KeyGetTime(1), lMiddle) << lCase.mName;
            EXPECT_EQ(lSparse.KeyGetValue(1), 1.0f) << lCase.mName;
            // The halves follow the linear reference, so no further key is needed.
            EXPECT_NEAR(lSparse.Evaluate(KTime(lMiddle.Get() / 2)), 0.5, 1e-6) << lCase.mName;
        }
    }
}

TEST(KFCurveFitTest, RefinementOfACurvedReferenceStaysWithinToleranceAtEveryCutPoint)
{
    KFCurve lSparse;
    AddKey(lSparse, KTime(0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(lSparse, Seconds(1.0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    KFCurve lDense;
    for (int i = 0; i <= 30; i++)
    {
        double lX = i / 30.0;
        // A parabola 4x(1 - x) sampled at 31 keys, peaking at 1 at 0.5 s; a single middle key
        // cannot follow it within 0.05, so refinement has to recurse.
        AddKey(lDense, Seconds(lX), static_cast<float>(4.0 * lX * (1.0 - lX)), KFCURVE_INTERPOLATION_LINEAR);
    }

    RefineCurveSegment(KTime(0), Seconds(1.0), &lSparse, &lDense, 0.05, 2, false, Seconds(0.1), 0.0, false, nullptr,
                       nullptr);

    EXPECT_GT(lSparse.KeyGetCount(), 4);
    for (int i = 1; i < lSparse.KeyGetCount(); i++)
    {
        // Inserted keys must keep strictly increasing times; a duplicate or out-of-order insertion
        // would fail here.
        ASSERT_LT(lSparse.KeyGetTime(i - 1), lSparse.KeyGetTime(i));
    }
    for (int i = 1; i < 8; i++)
    {
        KTime lTime = Seconds(i / 8.0);
        EXPECT_NEAR(lSparse.Evaluate(lTime), lDense.Evaluate(lTime), 0.05) << i;
    }
}

TEST(KFCurveFitTest, SiblingChannelsReceiveTheRefiningKeyWithTheirReferenceValues)
{
    KFCurve lSparse;
    AddKey(lSparse, KTime(0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(lSparse, Seconds(1.0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    KFCurve lDense;
    AddKey(lDense, KTime(0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(lDense, Seconds(0.5), 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(lDense, Seconds(1.0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    KFCurve lSibling;
    AddKey(lSibling, KTime(0), 2.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(lSibling, Seconds(1.0), 2.0f, KFCURVE_INTERPOLATION_LINEAR);
    KFCurve lSiblingDense;
    AddKey(lSiblingDense, KTime(0), 2.0f, KFCURVE_INTERPOLATION_LINEAR);
    // The sibling's reference ramps from 2 to 4, so the key it gains at 0.5 s, where the primary
    // curve strays, takes the ramp's value there, 3, not its own flat 2.
    AddKey(lSiblingDense, Seconds(1.0), 4.0f, KFCURVE_INTERPOLATION_LINEAR);
    KPointerArray lCurves;
    KPointerArray lReferences;
    lCurves.Add(&lSibling);
    lReferences.Add(&lSiblingDense);

    RefineCurveSegment(KTime(0), Seconds(1.0), &lSparse, &lDense, 0.1, 2, false, Seconds(0.1), 0.0, true, &lCurves,
                       &lReferences);

    ASSERT_EQ(lSibling.KeyGetCount(), 3);
    EXPECT_EQ(lSibling.KeyGetTime(1), Seconds(0.5));
    EXPECT_FLOAT_EQ(lSibling.KeyGetValue(1), 3.0f);
}

TEST(KFCurveFitTest, KeyTangentsFollowTheReferenceOnlyBeyondTheTolerance)
{
    KFCurve lReference;
    AddKey(lReference, KTime(0), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(lReference, Seconds(1.0), 1.0f, KFCURVE_INTERPOLATION_LINEAR);

    // A flat first key under a reference of slope 1: its right side changes.
    KFCurve lFlat;
    // The reference has a slope of 1, and this key's right slope of 0 is off by more than 0.5, so
    // the key is switched to break mode with a right derivative of 1.
    AddKey(lFlat, KTime(0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 0.0f, 0.0f);
    AddKey(lFlat, Seconds(1.0), 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER);
    FitKeyTangents(0, &lFlat, &lReference, Seconds(0.1), 0.5);
    EXPECT_EQ(lFlat.KeyGetTangentMode(0), KFCURVE_TANGEANT_BREAK);
    EXPECT_NEAR(lFlat.KeyGetRightDerivative(0), 1.0, 1e-5);

    // Slopes already within the tolerance are left alone.
    KFCurve lMatching;
    AddKey(lMatching, KTime(0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 1.0f, 1.0f);
    AddKey(lMatching, Seconds(1.0), 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 1.0f, 0.0f);
    // Both slopes are already 1, within 0.01 of the reference, so both keys keep user mode and
    // their derivatives.
    FitKeyTangents(0, &lMatching, &lReference, Seconds(0.1), 0.01);
    FitKeyTangents(1, &lMatching, &lReference, Seconds(0.1), 0.01);
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ(lMatching.KeyGetTangentMode(i), KFCURVE_TANGEANT_USER) << i;
    }
    EXPECT_EQ(lMatching.KeyGetRightDerivative(0), 1.0f);

    // Out-of-range indices, a missing reference and a step of zero do nothing.
    FitKeyTangents(2, &lFlat, &lReference, Seconds(0.1), 0.0);
    FitKeyTangents(1, &lFlat, nullptr, Seconds(0.1), 0.0);
    FitKeyTangents(1, &lFlat, &lReference, KTime(0), 0.0);
    EXPECT_EQ(lFlat.KeyGetTangentMode(1), KFCURVE_TANGEANT_USER);
}

// A "T" tree whose channels run linearly through the given values at 0, 0.5 and 1 s.
KFCurveNode* Translation(const float (&pValues)[3][3])
{
    // pValues[c] holds the values of channel c at 0, 0.5 and 1 s, with linear keys.
    KFCurveNode* lNode = KFCurveNode::Create("T", nullptr);
    const char* lNames[3] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; c++)
    {
        KFCurveNode* lLeaf = Leaf(lNames[c]);
        for (int k = 0; k < 3; k++)
        {
            AddKey(*lLeaf->FCurveGet(), Seconds(0.5 * k), pValues[c][k], KFCURVE_INTERPOLATION_LINEAR);
        }
        lNode->Add(lLeaf);
    }
    return lNode;
}

TEST(KFCurveFitTest, NodeRefinementKeysEveryChannelWhenSiblingsAreAsked)
{
    // Dense X peaks at 1 while sparse X is flat at 0; Y and Z are identical in both trees, so only
    // X strays.
    const float lDenseValues[3][3] = {{0, 1, 0}, {0, 1, 2}, {5, 5, 5}};
    const float lSparseValues[3][3] = {{0, 0, 0}, {0, 1, 2}, {5, 5, 5}};
    for (bool lSiblings : {false, true})
    {
        std::unique_ptr<KFCurveNode> lDense(Translation(lDenseValues));
        std::unique_ptr<KFCurveNode> lSparse(Translation(lSparseValues));
        for (int c = 0; c < 3; c++)
        {
            // Removing the middle key leaves each sparse channel with keys at 0 and 1 s only.
            lSparse->Get(c)->FCurveGet()->KeyRemoveAt(1);
        }

        RefineNodeAgainstReference(lSparse.get(), lDense.get(), 0.1, 2, false, Seconds(0.1), 0.0, lSiblings, nullptr,
                                   nullptr);

        ASSERT_EQ(lSparse->Get(0)->FCurveGet()->KeyGetCount(), 3);
        EXPECT_EQ(lSparse->Get(0)->FCurveGet()->KeyGetValue(1), 1.0f);
        // Y and Z gain the 0.5 s key, with dense values 1 and 5, only when siblings are requested;
        // otherwise they keep their two keys.
        const int lOthers = lSiblings ? 3 : 2;
        for (int c = 1; c < 3; c++)
        {
            KFCurve* lCurve = lSparse->Get(c)->FCurveGet();
            ASSERT_EQ(lCurve->KeyGetCount(), lOthers) << "siblings " << lSiblings << " channel " << c;
            if (lSiblings)
            {
                EXPECT_EQ(lCurve->KeyGetTime(1), Seconds(0.5));
                EXPECT_EQ(lCurve->KeyGetValue(1), lDenseValues[c][1]);
            }
        }
    }
}

TEST(KFCurveFitTest, NodeTangentFittingVisitsEveryKeyOfMatchingTrees)
{
    // The dense X rises by 1 every 0.5 s, a slope of 2. The sparse copy's keys are set to cubic
    // with zero user slopes, so every X key differs by 2 against a tolerance of 0.5.
    const float lDenseValues[3][3] = {{0, 1, 2}, {0, 0, 0}, {0, 0, 0}};
    std::unique_ptr<KFCurveNode> lDense(Translation(lDenseValues));
    std::unique_ptr<KFCurveNode> lSparse(Translation(lDenseValues));
    for (int c = 0; c < 3; c++)
    {
        KFCurve* lCurve = lSparse->Get(c)->FCurveGet();
        for (int k = 0; k < 3; k++)
        {
            lCurve->KeySetInterpolation(k, KFCURVE_INTERPOLATION_CUBIC);
            lCurve->KeySetTangentMode(k, KFCURVE_TANGEANT_USER);
            lCurve->KeySetLeftDerivative(k, 0.0f);
            lCurve->KeySetRightDerivative(k, 0.0f);
        }
    }
    FitNodeTangents(lSparse.get(), lDense.get(), Seconds(0.1), 0.5);
    KFCurve* lX = lSparse->Get(0)->FCurveGet();
    for (int k = 0; k < 3; k++)
    {
        EXPECT_EQ(lX->KeyGetTangentMode(k), KFCURVE_TANGEANT_BREAK) << k;
    }
    EXPECT_NEAR(lX->KeyGetLeftDerivative(1), 2.0, 1e-4);
    EXPECT_NEAR(lX->KeyGetRightDerivative(1), 2.0, 1e-4);
    // Flat channels already match their flat reference.
    EXPECT_EQ(lSparse->Get(1)->FCurveGet()->KeyGetTangentMode(1), KFCURVE_TANGEANT_USER);

    // Trees of different layouts are left alone.
    std::unique_ptr<KFCurveNode> lOther(KFCurveNode::Create("T", nullptr));
    FitNodeTangents(lSparse.get(), lOther.get(), Seconds(0.1), 0.0);
    RefineNodeAgainstReference(lSparse.get(), lOther.get(), 0.0, 2, false, Seconds(0.1), 0.0, true, nullptr, nullptr);
    EXPECT_EQ(lSparse->Get(1)->FCurveGet()->KeyGetTangentMode(1), KFCURVE_TANGEANT_USER);
}

} // namespace
