// Tests of KFCurveNode evaluation: the node cache, rotations on the Euler and the
// quaternion paths, time warps, layer combination of every layer type, layer and
// neutral values, the combination routines and the Euler continuity filter.
#include "fbxfilesdk/animation/kfcurvenode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/krotationorder.h"
#include "tests/animation/kfcurvenodetesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

// Builds KFCurveNode trees with the helpers from the testing headers and checks the doubles each
// evaluation call writes: per-time caching, Euler and quaternion rotation paths, time warps, layer
// combination, neutral values, and the free array and angle routines. Each test owns its root node
// through NodePtr, so the node is deleted when the test's scope ends. A typical check sets keys or
// constant curve values, evaluates at a time given by Seconds, then compares the written values.
// Many buffers carry a -1 sentinel one past the last expected value, so an overrun fails the test,
// and the returned pointer is checked to sit just past the values written.
typedef std::unique_ptr<KFCurveNode> NodePtr;

// Writes pValues[i] into child i's curve as its constant value, narrowed to float. pValues needs
// at least GetCount() entries, and every child must already have a curve.
void SetValues(KFCurveNode* pNode, const double* pValues)
{
    for (int i = 0; i < pNode->GetCount(); ++i)
    {
        pNode->Get(i)->FCurveGet()->SetValue(float(pValues[i]));
    }
}

// A rotation from (0, 0, 0) at 0 s to (0, 0, 90) at 1 s.
KFCurveNode* QuarterTurnAboutZ(uint32_t pInterpolation)
{
    // Keys go on all three channels so X and Y interpolate too but stay at 0; only Z moves. The
    // caller owns the returned node.
    KFCurveNode* lR = Vector("R", KFCL_EULER_XYZ);
    for (int i = 0; i < 3; ++i)
    {
        AddKey(lR->Get(i)->FCurveGet(), Seconds(0.0), 0.0f, pInterpolation);
        AddKey(lR->Get(i)->FCurveGet(), Seconds(1.0), i == 2 ? 90.0f : 0.0f, pInterpolation);
    }
    return lR;
}

TEST(KFCurveNodeEvaluateTest, TranslationIsCachedPerTime)
{
    // Each channel runs from 0 at 0 s to 2(i + 1) at 2 s, so at 1 s it sits halfway: 1, 2 and 3.
    NodePtr lT(Vector("T", KFCL_ADD));
    for (int i = 0; i < 3; ++i)
    {
        AddKey(lT->Get(i)->FCurveGet(), Seconds(0.0), 0.0f);
        AddKey(lT->Get(i)->FCurveGet(), Seconds(2.0), float(2 * (i + 1)));
    }
    double lValues[4] = {0.0, 0.0, 0.0, -1.0};
    // EvaluateTree returns the slot just past the last value written, here lValues + 3, and
    // lValues[3] must keep its sentinel.
    EXPECT_EQ(lT->EvaluateTree(lValues, Seconds(1.0), nullptr, true), lValues + 3);
    EXPECT_DOUBLE_EQ(lValues[0], 1.0);
    EXPECT_DOUBLE_EQ(lValues[1], 2.0);
    EXPECT_DOUBLE_EQ(lValues[2], 3.0);
    EXPECT_EQ(lValues[3], -1.0);

    // Key edits do not reach the node cache: the same time is served from it.
    lT->Get(0)->FCurveGet()->KeySetValue(1, 100.0f);
    double lAgain[3];
    EXPECT_EQ(lT->EvaluateTree(lAgain, Seconds(1.0), nullptr, true), lAgain + 3);
    EXPECT_DOUBLE_EQ(lAgain[0], 1.0);
    // At the new time 1.5 s the edited key is used: 0 + 0.75 × (100 - 0) = 75.
    lT->Evaluate(lAgain, Seconds(1.5));
    EXPECT_DOUBLE_EQ(lAgain[0], 75.0);
    lT->EvaluateTree(lAgain, Seconds(1.0), nullptr, false);
    // At 1 s the edited key gives 0.5 × 100 = 50, so the earlier 1.0 came from the cache.
    EXPECT_DOUBLE_EQ(lAgain[0], 50.0);
}

TEST(KFCurveNodeEvaluateTest, RotationOnTheEulerAndQuaternionPaths)
{
    struct Case
    {
        uint32_t mInterpolation;
        bool mQuaternion;
        double mTime;
        double mZ;
        // Cubic and off-midpoint quaternion cases get loose tolerances because the quaternion path
        // does not move linearly in the angle.
        double mTolerance;
    };
    const Case lCases[] = {
        {KFCURVE_INTERPOLATION_LINEAR, false, 0.5, 45.0, 1e-9}, {KFCURVE_INTERPOLATION_LINEAR, true, 0.5, 45.0, 1e-9},
        {KFCURVE_INTERPOLATION_LINEAR, true, 0.25, 22.5, 1.5}, // not linear in the angle
        {KFCURVE_INTERPOLATION_LINEAR, true, 1.0, 90.0, 1e-9}, // on a key
        {KFCURVE_INTERPOLATION_CUBIC, true, 0.5, 45.0, 2.0},    {KFCURVE_INTERPOLATION_CUBIC, true, 1.0, 90.0, 1e-9},
        {KFCURVE_INTERPOLATION_CONSTANT, true, 0.5, 0.0, 1e-9},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lR(QuarterTurnAboutZ(lCase.mInterpolation));
        // Flag 1 selects the quaternion path on every layer and 0 the Euler path, as the
        // tolerances of the cases show.
        lR->SetFlagOnAllLayers(lCase.mQuaternion ? 1 : 0);
        double lValues[4] = {0.0, 0.0, 0.0, -1.0};
        EXPECT_EQ(lR->EvaluateTree(lValues, Seconds(lCase.mTime), nullptr, true), lValues + 3);
        EXPECT_NEAR(lValues[0], 0.0, 1e-9);
        EXPECT_NEAR(lValues[1], 0.0, 1e-9);
        EXPECT_NEAR(lValues[2], lCase.mZ, lCase.mTolerance) << lCase.mTime;
        EXPECT_EQ(lValues[3], -1.0);
        // The leaves serve the rotation's values from their caches.
        double lZ;
        lR->Get(2)->Evaluate(&lZ, Seconds(lCase.mTime));
        EXPECT_DOUBLE_EQ(lZ, lValues[2]);
    }

    // A linear quaternion between the keys is a true rotation about Z; off the key
    // its angle differs from the linear Euler value.
    // Switching the interpolation drops the Euler values cached for that time.
    NodePtr lR(QuarterTurnAboutZ(KFCURVE_INTERPOLATION_LINEAR));
    double lValues[3];
    lR->Evaluate(lValues, Seconds(0.25));
    EXPECT_DOUBLE_EQ(lValues[2], 22.5);
    lR->SetFlagOnAllLayers(1);
    EXPECT_FALSE(lR->IsCacheValid());
    lR->Evaluate(lValues, Seconds(0.25));
    // Quaternion components are lerped from identity to 90° about Z at t = 0.25: w = 0.75 + 0.25
    // cos 45°, z = 0.25 sin 45°. The angle 2 atan2(z, w) comes to about 21.6°, against 22.5° for
    // the linear Euler value.
    double lExpected = std::atan2(0.25 * std::sin(M_PI / 4), 0.75 + 0.25 * std::cos(M_PI / 4)) * 2.0 * 180.0 / M_PI;
    EXPECT_NEAR(lValues[2], lExpected, 1e-9);
}

TEST(KFCurveNodeEvaluateTest, CubicQuaternionTangentsKeepARotationOnItsAxis)
{
    // Keys about Z at 0, 60 and 120 degrees, one second apart, with each kind of
    // tangent: the interpolated rotation stays about Z and between its keys.
    const uint32_t lModes[] = {KFCURVE_TANGEANT_AUTO, KFCURVE_TANGEANT_TCB, KFCURVE_TANGEANT_USER,
                               KFCURVE_TANGEANT_BREAK};
    for (uint32_t lMode : lModes)
    {
        NodePtr lR(Vector("R", KFCL_EULER_XYZ));
        for (int i = 0; i < 3; ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                KFCurveKey lKey;
                lKey.Init();
                float lValue = i == 2 ? 60.0f * k : 0.0f;
                if (lMode == KFCURVE_TANGEANT_TCB)
                {
                    lKey.SetTCB(Seconds(k), lValue, 0.2f, 0.1f, -0.3f);
                }
                else
                {
                    // For user and break tangents only Z gets a slope of 50; X and Y stay flat at
                    // 0.
                    lKey.Set(Seconds(k), lValue, KFCURVE_INTERPOLATION_CUBIC, lMode, i == 2 ? 50.0f : 0.0f,
                             i == 2 ? 50.0f : 0.0f);
                }
                lR->Get(i)->FCurveGet()->KeyAdd(Seconds(k), lKey);
            }
        }
        lR->SetFlagOnAllLayers(1);
        // Starting below 0 lets the first sample, 0 at 0 s, pass the strictly increasing check.
        double lPrevious = -1.0;
        for (double lTime : {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0})
        {
            double lValues[3];
            lR->Evaluate(lValues, Seconds(lTime));
            EXPECT_NEAR(lValues[0], 0.0, 1e-9) << lMode << " " << lTime;
            EXPECT_NEAR(lValues[1], 0.0, 1e-9) << lMode << " " << lTime;
            // Strictly rising Z means the interpolation never overshoots back between keys.
            EXPECT_GT(lValues[2], lPrevious) << lMode << " " << lTime;
            lPrevious = lValues[2];
            if (lTime == 1.0)
            {
                EXPECT_NEAR(lValues[2], 60.0, 1e-4);
            }
        }
        // The last sample, at 2 s, lands on the third key.
        EXPECT_NEAR(lPrevious, 120.0, 1e-4);
    }
}

// TCB keys about Z at 0, 0, 90 and 90 degrees, one second apart. Relative to key 1
// the key quaternions are q0 = q1 = 1 and q2 = q3 = (0, 0, s, s) with s = sin 45,
// so only the chord b = q2 - q1 feeds the tangents of the middle segment, scaled
// by (1 - C)(1 - B)(1 - T) / 2 on both sides (bias 0). The Bezier then runs along
// q1 + lambda b with lambda = 3k u(1-u)^2 + 3(1-k) u^2 (1-u) + u^3, k = (1 - C)(1 - T) / 6.
TEST(KFCurveNodeEvaluateTest, QuaternionTcbTangentsFollowContinuityAndTension)
{
    struct Case
    {
        float mTension, mContinuity;
        double mU;
    };
    const Case lCases[] = {{0.0f, 0.5f, 0.25}, {0.0f, -0.5f, 0.25}, {0.3f, 0.5f, 0.6}, {0.3f, -0.5f, 0.6}};
    for (const Case& lCase : lCases)
    {
        NodePtr lR(Vector("R", KFCL_EULER_XYZ));
        const float lZ[] = {0.0f, 0.0f, 90.0f, 90.0f};
        for (int i = 0; i < 3; ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                KFCurveKey lKey;
                lKey.Init();
                lKey.SetTCB(Seconds(k), i == 2 ? lZ[k] : 0.0f, lCase.mTension, lCase.mContinuity, 0.0f);
                lR->Get(i)->FCurveGet()->KeyAdd(Seconds(k), lKey);
            }
        }
        lR->SetFlagOnAllLayers(1);
        double lValues[3];
        lR->Evaluate(lValues, Seconds(1.0 + lCase.mU));

        // For tension 0 and continuity 0.5, k = 0.5/6 ≈ 0.0833. At u = 0.25 this gives lambda ≈
        // 0.0352 + 0.1289 + 0.0156 ≈ 0.180.
        const double lK = (1.0 - lCase.mContinuity) * (1.0 - lCase.mTension) / 6.0;
        const double lU = lCase.mU;
        const double lLambda = 3.0 * lK * lU * (1 - lU) * (1 - lU) + 3.0 * (1 - lK) * lU * lU * (1 - lU) + lU * lU * lU;
        const double lS = std::sqrt(0.5);
        // q1 + lambda b has w = 1 + lambda(s - 1) and z = lambda s, so the angle is twice atan2 of
        // these. For lambda ≈ 0.180 that is about 15.3°.
        const double lExpected = 2.0 * std::atan2(lLambda * lS, 1.0 + lLambda * (lS - 1.0)) * 180.0 / M_PI;
        EXPECT_NEAR(lValues[2], lExpected, 1e-6) << lCase.mTension << " " << lCase.mContinuity;
    }
}

TEST(KFCurveNodeEvaluateTest, RotationWithMissingOrExtraChannelsWritesThreeValues)
{
    NodePtr lMissing(QuarterTurnAboutZ(KFCURVE_INTERPOLATION_LINEAR));
    lMissing->SetFlagOnAllLayers(1);
    // Removes the Y channel's curve. Evaluation must still write three values, with 0 in place of
    // Y.
    lMissing->Get(1)->FCurveSet(nullptr, true);
    double lValues[4] = {-1.0, -1.0, -1.0, -1.0};
    EXPECT_EQ(lMissing->EvaluateTree(lValues, Seconds(0.5), nullptr, true), lValues + 3);
    EXPECT_DOUBLE_EQ(lValues[1], 0.0);
    EXPECT_DOUBLE_EQ(lValues[2], 45.0);
    EXPECT_EQ(lValues[3], -1.0);

    // A fourth child under an Euler rotation is not counted as a value. Only X, Y and Z are
    // written, and the sentinel at [3] survives.
    NodePtr lFour(Vector("R", KFCL_NOLAYER, 1.0, 2.0, 3.0));
    lFour->Add(Leaf("W", 4.0f));
    lFour->SetLayerType(KFCL_EULER_XYZ);
    ASSERT_EQ(lFour->GetCount(), 4);
    EXPECT_EQ(lFour->GetValueCount(), 3);
    double lFourValues[4] = {0.0, 0.0, 0.0, -1.0};
    EXPECT_EQ(lFour->EvaluateTree(lFourValues, Seconds(0.0), nullptr, true), lFourValues + 3);
    EXPECT_EQ(lFourValues[2], 3.0);
    EXPECT_EQ(lFourValues[3], -1.0);

    // A rotation node with only an X child writes 0 for the absent Y and Z instead of leaving the
    // -1s.
    NodePtr lTwo(KFCurveNode::Create("R", nullptr, KFCL_EULER_XYZ));
    lTwo->Add(Leaf("X", 5.0f));
    double lTwoValues[3] = {-1.0, -1.0, -1.0};
    lTwo->Evaluate(lTwoValues, Seconds(0.0));
    EXPECT_EQ(lTwoValues[0], 5.0);
    EXPECT_EQ(lTwoValues[1], 0.0);
    EXPECT_EQ(lTwoValues[2], 0.0);
}

TEST(KFCurveNodeEvaluateTest, AConstantTimeWarpFreezesTime)
{
    NodePtr lT(Vector("T", KFCL_ADD));
    AddKey(lT->Get(0)->FCurveGet(), Seconds(0.0), 0.0f);
    AddKey(lT->Get(0)->FCurveGet(), Seconds(4.0), 8.0f);
    KFCurveNode* lWarp = Leaf("Warp", 2.0f);
    // The warp's constant value 2 becomes the evaluation time at every requested time. The curve
    // from 0 to 8 over 4 s then gives 8 × 2/4 = 4.
    lT->SetTimeWarp(lWarp);
    for (double lTime : {0.0, 1.0, 3.5})
    {
        double lValues[3];
        lT->Evaluate(lValues, Seconds(lTime));
        EXPECT_DOUBLE_EQ(lValues[0], 4.0) << lTime;
    }

    // A warp with several values warps by its first without overrunning anything.
    lWarp->Add(Leaf("A", 9.0f));
    lWarp->Add(Leaf("B", 9.0f));
    double lValues[3];
    lT->Evaluate(lValues, Seconds(0.0));
    EXPECT_DOUBLE_EQ(lValues[0], 4.0);
}

TEST(KFCurveNodeEvaluateTest, LayersCombineByLayerType)
{
    struct Case
    {
        int mLayerType;
        double mBase[3];
        double mLayer[3];
        double mExpected[3];
    };
    // Euler layers about a single axis compose to a plain sum: 30 + 60 about Z is 90. A
    // multiplicative layer scales each component.
    const Case lCases[] = {
        {KFCL_ADD, {1, 2, 3}, {10, 20, 30}, {11, 22, 33}},    {KFCL_NOLAYER, {1, 2, 3}, {10, 20, 30}, {11, 22, 33}},
        {KFCL_MULT, {1, 2, 3}, {2, 2, 2}, {2, 4, 6}},         {KFCL_EULER_XYZ, {0, 0, 30}, {0, 0, 60}, {0, 0, 90}},
        {KFCL_EULER_XYZ, {30, 0, 0}, {15, 0, 0}, {45, 0, 0}},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Vector("V", lCase.mLayerType));
        SetValues(lNode.get(), lCase.mBase);
        lNode->AddLayer(1);
        SetValues(lNode->GetLayerNode(1), lCase.mLayer);
        double lValues[3];
        lNode->Evaluate(lValues, Seconds(0.0));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(lValues[i], lCase.mExpected[i], 1e-9) << lCase.mLayerType << " " << i;
        }
    }

    // Two layers: each combines with the combination of those after it.
    NodePtr lT(Vector("T", KFCL_ADD, 1, 1, 1));
    lT->AddLayer(1);
    lT->AddLayer(2);
    const double lOne[] = {1, 2, 3};
    const double lTwo[] = {100, 200, 300};
    SetValues(lT->GetLayerNode(1), lOne);
    SetValues(lT->GetLayerNode(2), lTwo);
    double lValues[3];
    lT->Evaluate(lValues, Seconds(0.0));
    EXPECT_DOUBLE_EQ(lValues[2], 304.0);

    // A leaf under a scaling layer is multiplied by the layer's value.
    NodePtr lLeaf(Leaf("Intensity", 3.0f));
    lLeaf->SetLayerType(KFCL_MULT);
    lLeaf->AddLayer(1);
    // A new multiplicative layer starts at 1, its neutral value, so adding it leaves the result
    // unchanged until it is set.
    EXPECT_EQ(lLeaf->GetLayerNode(1)->FCurveGet()->GetValue(), 1.0f);
    lLeaf->GetLayerNode(1)->FCurveGet()->SetValue(4.0f);
    double lLeafValue;
    EXPECT_EQ(lLeaf->EvaluateTree(&lLeafValue, Seconds(0.0), nullptr, true), &lLeafValue + 1);
    // 3 × 4 = 12. A single leaf returns the slot one past its value.
    EXPECT_DOUBLE_EQ(lLeafValue, 12.0);
}

TEST(KFCurveNodeEvaluateTest, FourComponentRotationYieldsEulerAnglesAndComposesQuaternions)
{
    NodePtr lQ(Vector("R", KFCL_EULER_XYZ));
    // With the quaternion layer type the four children hold x, y, z, w. sin 15° and cos 15° in z
    // and w make a 30° turn about Z.
    lQ->SetLayerType(KFCL_QUAT);
    const double lThirty[] = {0.0, 0.0, std::sin(M_PI / 12), std::cos(M_PI / 12)};
    const double lSixty[] = {0.0, 0.0, std::sin(M_PI / 6), std::cos(M_PI / 6)};
    SetValues(lQ.get(), lThirty);
    double lValues[4] = {0.0, 0.0, 0.0, -1.0};
    // Four quaternion components come back as three Euler angles, so only lValues[0..2] are
    // written.
    EXPECT_EQ(lQ->EvaluateTree(lValues, Seconds(0.0), nullptr, true), lValues + 3);
    EXPECT_NEAR(lValues[2], 30.0, 1e-5); // components are stored as floats
    EXPECT_EQ(lValues[3], -1.0);

    lQ->AddLayer(1);
    KFCurveNode* lLayer = lQ->GetLayerNode(1);
    ASSERT_EQ(lLayer->GetCount(), 4);
    EXPECT_EQ(lLayer->Get(3)->FCurveGet()->GetValue(), 1.0f) << "the identity quaternion";
    SetValues(lLayer, lSixty);
    lQ->Evaluate(lValues, Seconds(1.0));
    EXPECT_NEAR(lValues[0], 0.0, 1e-9);
    // The 60° layer composed with the 30° base gives 90° about Z.
    EXPECT_NEAR(lValues[2], 90.0, 1e-5);
}

TEST(KFCurveNodeEvaluateTest, WideNodesAreCombinedInFullAndNotCached)
{
    NodePtr lWide(KFCurveNode::Create("Wide", nullptr, KFCL_ADD));
    for (int i = 0; i < 6; ++i)
    {
        lWide->Add(Leaf("C", float(i)));
    }
    lWide->AddLayer(1);
    for (int i = 0; i < 6; ++i)
    {
        lWide->GetLayerNode(1)->Get(i)->FCurveGet()->SetValue(10.0f);
    }
    double lValues[7];
    lValues[6] = -1.0;
    // Six values, each base i plus 10, are all written and the seventh slot is untouched.
    // Afterwards IsCacheValid reports false.
    EXPECT_EQ(lWide->EvaluateTree(lValues, Seconds(0.0), nullptr, true), lValues + 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_DOUBLE_EQ(lValues[i], 10.0 + i);
    }
    EXPECT_EQ(lValues[6], -1.0);
    EXPECT_FALSE(lWide->IsCacheValid());
}

// A layer too wide for the values kept on the stack is evaluated into counted
// memory. Refused it, the node gives its base values alone, counts the
// failure, and writes no more than its values.
TEST(KFCurveNodeEvaluateTest, AWideLayerRefusedItsRoomLeavesTheBaseValues)
{
    const int kWide = 20;
    NodePtr lWide(KFCurveNode::Create("Wide", nullptr, KFCL_ADD));
    for (int i = 0; i < kWide; ++i)
    {
        lWide->Add(Leaf("C", float(i)));
    }
    lWide->AddLayer(1);
    for (int i = 0; i < kWide; ++i)
    {
        lWide->GetLayerNode(1)->Get(i)->FCurveGet()->SetValue(10.0f);
    }
    uint64_t lRefusals = 0;
    // lRequest goes up until the meter built from it reports no failure. Each refused pass must
    // leave the base values 0..19 and nothing past slot kWide.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        double lValues[kWide + 1];
        lValues[kWide] = -1.0;
        const size_t lFailures = KMemoryGetFailureCount();
        bool lRefused = false;
        {
            const AllocationMeter lMeter(lRequest);
            // Passing false as the last argument keeps every pass from being served the previous
            // pass's values from the cache.
            EXPECT_EQ(lWide->EvaluateTree(lValues, Seconds(0.0), nullptr, false), lValues + kWide);
            lRefused = lMeter.Failed();
        }
        // The global failure count must change exactly on passes the meter reports as refused.
        EXPECT_EQ(KMemoryGetFailureCount() != lFailures, lRefused) << lRequest;
        for (int i = 0; i < kWide; ++i)
        {
            ASSERT_DOUBLE_EQ(lValues[i], (lRefused ? 0.0 : 10.0) + i) << lRequest;
        }
        EXPECT_EQ(lValues[kWide], -1.0);
        if (!lRefused)
        {
            break;
        }
        ++lRefusals;
    }
    // At least one pass must have been refused, or the refusal path was never exercised.
    EXPECT_GT(lRefusals, 0u);
}

TEST(KFCurveNodeEvaluateTest, EvaluateLayerAndPlainValues)
{
    NodePtr lT(Vector("T", KFCL_ADD, 1, 2, 3));
    lT->AddLayer(2);
    const double lLayer[] = {10, 20, 30};
    SetValues(lT->GetLayerNode(2), lLayer);

    double lValues[3] = {-1.0, -1.0, -1.0};
    // Layer 1 was never added and layer 5 is out of range. Both calls write nothing and return
    // pValues unchanged.
    EXPECT_EQ(lT->EvaluateLayer(lValues, Seconds(0.0), 1), lValues);
    EXPECT_EQ(lT->EvaluateLayer(lValues, Seconds(0.0), 5), lValues);
    EXPECT_EQ(lValues[0], -1.0);
    // Layer 2 yields its own values, 10, 20 and 30, without the base added.
    EXPECT_EQ(lT->EvaluateLayer(lValues, Seconds(0.0), 2), lValues + 3);
    EXPECT_EQ(lValues[1], 20.0);
    // Layer 0 is the base alone: 1, 2 and 3.
    EXPECT_EQ(lT->EvaluateLayer(lValues, Seconds(0.0), 0), lValues + 3);
    EXPECT_EQ(lValues[1], 2.0);

    EXPECT_EQ(lT->EvaluatePlain(lValues, Seconds(0.0)), lValues + 3);
    EXPECT_EQ(lValues[2], 3.0);
    // GetDefaultValues writes the base's values, here 1, 2 and 3, and returns the slot past them.
    EXPECT_EQ(lT->GetDefaultValues(lValues), lValues + 3);
    EXPECT_EQ(lValues[0], 1.0);
}

TEST(KFCurveNodeEvaluateTest, NeutralValues)
{
    struct Case
    {
        int mLayerType;
        int mChildren;
        int mCount;
        double mExpected[4];
    };
    // The neutral value depends on the layer type: 1 for multiplicative, 0 for additive and Euler,
    // and the identity (0, 0, 0, 1) for quaternions. A leaf writes a single value.
    const Case lCases[] = {
        {KFCL_MULT, 3, 3, {1, 1, 1, -1}}, {KFCL_ADD, 3, 3, {0, 0, 0, -1}},    {KFCL_EULER_XYZ, 3, 3, {0, 0, 0, -1}},
        {KFCL_QUAT, 3, 4, {0, 0, 0, 1}},  {KFCL_MULT, 0, 1, {1, -1, -1, -1}},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(lCase.mChildren ? Vector("V", KFCL_NOLAYER) : Leaf("L"));
        lNode->SetLayerType(lCase.mLayerType);
        double lValues[4] = {-1, -1, -1, -1};
        lNode->GetNeutralValues(lValues);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(lValues[i], lCase.mExpected[i]) << lCase.mLayerType << " " << i;
        }
    }
}

// Rotations about two axes do not commute, so these catch a layer composed on the
// wrong side. The base turns 90 degrees about X and the layer 90 degrees about Y;
// the layer applies first: (x, y, z) goes to (z, x, y), which is X 90 then Z 90.
TEST(KFCurveNodeEvaluateTest, RotationLayersApplyBeforeTheBase)
{
    const double lBase[] = {90.0, 0.0, 0.0};
    const double lLayer[] = {0.0, 90.0, 0.0};
    const double lExpected[] = {90.0, 0.0, 90.0};

    NodePtr lR(Vector("R", KFCL_EULER_XYZ));
    SetValues(lR.get(), lBase);
    lR->AddLayer(1);
    SetValues(lR->GetLayerNode(1), lLayer);
    double lEvaluated[3];
    lR->Evaluate(lEvaluated, Seconds(0.0));

    double lCombined[3];
    // The static CombineLayer, given the base and layer values directly, must match what full
    // evaluation produced.
    KFCurveNode::CombineLayer(lR.get(), lCombined, lBase, lLayer);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(lEvaluated[i], lExpected[i], 1e-9) << i;
        EXPECT_NEAR(lCombined[i], lExpected[i], 1e-9) << i;
    }
}

TEST(KFCurveNodeEvaluateTest, CombinationRoutinesWorkInPlace)
{
    NodePtr lLeaf(Leaf("L"));
    double lValue[] = {2.0};
    const double lLayerValue[] = {3.0};
    // Output aliases the base, so 2 + 3 gives 5 in place.
    KFCurveNode::CombineLayerAdd(lLeaf.get(), lValue, lValue, lLayerValue);
    EXPECT_EQ(lValue[0], 5.0);
    lLeaf->SetLayerType(KFCL_MULT);
    // With the multiplicative type, CombineLayer gives 5 × 3 = 15 in place.
    KFCurveNode::CombineLayer(lLeaf.get(), lValue, lValue, lLayerValue);
    EXPECT_EQ(lValue[0], 15.0);

    NodePtr lT(Vector("T", KFCL_ADD));
    // A curve on the vector node itself must not make slot 0 combine twice: 1 + 1 = 2, not 3.
    lT->FCurveSet(KFCurve::Create());
    double lBase[] = {1.0, 2.0, 3.0, 4.0};
    const double lAdd[] = {1.0, 1.0, 1.0, 1.0};
    KFCurveNode::CombineLayer(lT.get(), lBase, lBase, lAdd);
    EXPECT_EQ(lBase[0], 2.0) << "slot 0 is combined once";
    EXPECT_EQ(lBase[2], 4.0);

    NodePtr lR(Vector("R", KFCL_EULER_XYZ));
    lR->SetRotationOrder(10); // the combination is in XYZ whatever the node's order
    double lAngles[] = {0.0, 0.0, 45.0};
    const double lTurn[] = {0.0, 0.0, 45.0};
    // Two 45° turns about Z compose to 90° even with the node's rotation order changed.
    KFCurveNode::CombineLayer(lR.get(), lAngles, lAngles, lTurn);
    EXPECT_NEAR(lAngles[0], 0.0, 1e-9);
    EXPECT_NEAR(lAngles[1], 0.0, 1e-9);
    EXPECT_NEAR(lAngles[2], 90.0, 1e-9);

    NodePtr lQ(Vector("Q", KFCL_QUAT));
    double lI[] = {1.0, 0.0, 0.0, 0.0};
    const double lJ[] = {0.0, 1.0, 0.0, 0.0};
    // Components are ordered x, y, z, w, so (1, 0, 0, 0) is i. The product i × j = k becomes (0,
    // 0, 1, 0), written over lI.
    KFCurveNode::CombineLayer(lQ.get(), lI, lI, lJ);
    EXPECT_EQ(lI[2], 1.0) << "i times j is k";
    EXPECT_EQ(lI[3], 0.0);
}

TEST(KFCurveNodeEvaluateTest, ArrayMathAllowsAliasing)
{
    const double lP0[] = {0.0, 0.0};
    const double lP1[] = {1.0, 3.0};
    const double lP2[] = {2.0, 3.0};
    double lP3[] = {3.0, 0.0};
    // Cubic Bezier at t = 0.5 with weights 1/8, 3/8, 3/8 and 1/8: x = 3/8 + 6/8 + 3/8 = 1.5 and y
    // = 9/8 + 9/8 = 2.25. The output overwrites lP3, which is also an input.
    BezierArrayd(lP3, lP0, lP1, lP2, lP3, 0.5, 2);
    EXPECT_DOUBLE_EQ(lP3[0], 1.5);
    EXPECT_DOUBLE_EQ(lP3[1], 2.25);

    double lA[] = {1.0, 2.0, 2.0, 4.0};
    // sqrt(1 + 4 + 4 + 16) = 5.
    EXPECT_DOUBLE_EQ(Length4d(lA), 5.0);
    // Component 1 goes from 2 halfway toward 3, giving 2.5, in place.
    LerpArrayd(lA, lA, lP1, 0.5, 2);
    EXPECT_DOUBLE_EQ(lA[1], 2.5);
    // Adding lA to itself doubles it, so 4 becomes 8.
    Add4d(lA, lA, lA);
    EXPECT_DOUBLE_EQ(lA[3], 8.0);
}

TEST(KFCurveNodeEvaluateTest, EulerContinuity)
{
    struct AngleCase
    {
        double mA;
        double mB;
        double mExpected;
    };
    // The first angle is moved by whole turns to lie within half a turn of the second. For
    // example, -170 becomes 190 next to 170, and 10 becomes -350 next to -171.
    const AngleCase lAngles[] = {
        {10.0, 370.0, 370.0},   {-170.0, 170.0, 190.0}, {10.0, 190.0, 10.0}, // exactly half a turn stays
        {10.0, -171.0, -350.0}, {720.0, 0.0, 0.0},
    };
    for (const AngleCase& lCase : lAngles)
    {
        EXPECT_DOUBLE_EQ(NearestEquivalentAngle(lCase.mA, lCase.mB), lCase.mExpected) << lCase.mA;
    }

    struct EulerCase
    {
        int mOrder;
        double mAngles[3];
        double mReference[3];
        double mExpected[3];
        bool mAlternate;
    };
    const EulerCase lCases[] = {
        {0, {10, 20, 30}, {0, 0, 0}, {10, 20, 30}, false},
        {0, {180, 180, 180}, {0, 0, 0}, {0, 0, 0}, true},
        {0, {-170, 20, 350}, {170, 10, 0}, {190, 20, -10}, false},
        {12, {180, 180, 180}, {0, 0, 0}, {180, 180, 180}, false},
        // Gimbal lock: the outer angles share the way to the reference.
        {0, {0, 90, 0}, {10, 80, 30}, {20, 90, 20}, false},
    };
    for (const EulerCase& lCase : lCases)
    {
        double lOut[3];
        // The return value reports whether the alternate Euler triple was chosen. In XYZ, (180,
        // 180, 180) is the same rotation as (0, 0, 0), so the result is 0s and true.
        EXPECT_EQ(ClosestEuler(KRotationOrder(lCase.mOrder), lOut, lCase.mAngles, lCase.mReference), lCase.mAlternate);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(lOut[i], lCase.mExpected[i], 1e-9) << lCase.mAngles[0] << " " << i;
        }
    }
}

} // namespace
