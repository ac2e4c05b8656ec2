// Tests of KFCurve slopes per tangent mode, auto values and their inverse, the
// clamp, weights, velocities, Bezier handles and the tangent setters.
#include "fbxfilesdk/animation/kfcurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/animation/kfcurvetesting.h"

namespace {

// One key for AddKey: time in seconds, value, interpolation, tangent mode and two data floats.
struct KeyRow
{
    double mSeconds;
    float mValue;
    uint32_t mInterpolation;
    uint32_t mMode;
    // Going by the cases below, on a user or break key mData0 is the key's right slope and mData1
    // the next key's left slope; on an auto key they are the auto values of those same two sides.
    float mData0;
    float mData1;
};

// Adds the rows in list order, each at its own time, so the keys end up in the order written.
void Fill(KFCurve& pCurve, std::initializer_list<KeyRow> pKeys)
{
    for (const KeyRow& lRow : pKeys)
    {
        AddKey(pCurve, lRow.mSeconds, lRow.mValue, lRow.mInterpolation, lRow.mMode, lRow.mData0, lRow.mData1);
    }
}

// Short names keep each row of the case tables on one line.
const uint32_t kCubic = KFCURVE_INTERPOLATION_CUBIC;
const uint32_t kLinear = KFCURVE_INTERPOLATION_LINEAR;
const uint32_t kConstant = KFCURVE_INTERPOLATION_CONSTANT;
const uint32_t kAuto = KFCURVE_TANGEANT_AUTO;
const uint32_t kUser = KFCURVE_TANGEANT_USER;
const uint32_t kBreak = KFCURVE_TANGEANT_BREAK;

TEST(KFCurveTangentTest, SlopesOfThreeKeyCurvesPerTangentMode)
{
    // One three-key curve and the left and right slope expected at each key; for example "auto 0"
    // has chords 10 and 0 around the middle key, which averages them to 5. In "linear" the middle
    // key takes each segment's chord (1 in, 2 out), and each end key repeats the chord it has on
    // both sides.
    struct Case
    {
        const char* mName;
        KeyRow mKeys[3];
        float mLeft[3];
        float mRight[3];
    };
    // An auto first or last key is flat; the chords shape only the keys between.
    const Case lCases[] = {
        {"auto ends rising, user middle",
         {{0, 0, kCubic, kAuto, 0, 7}, {1, 10, kCubic, kUser, 7, 7}, {3, 30, kCubic, kAuto, 0, 0}},
         {0, 7, 0},
         {0, 7, 0}},
        {"auto 0",
         {{0, 0, kCubic, kAuto, 0, 0}, {1, 10, kCubic, kAuto, 0, 0}, {2, 10, kCubic, kAuto, 0, 0}},
         {0, 5, 0},
         {0, 5, 0}},
        {"clamped middle",
         {{0, 0, kCubic, kAuto, 0, 0},
          {1, 10, kCubic, kAuto | KFCURVE_GENERIC_CLAMP, 0, 0},
          {2, 10, kCubic, kAuto, 0, 0}},
         {0, 0, 0},
         {0, 0, 0}},
        // The clamp takes values within 0.0001 of each other as equal, and no more.
        {"clamped middle, values 0.00005 apart",
         {{0, 0, kCubic, kAuto, 0, 0},
          {1, 10, kCubic, kAuto | KFCURVE_GENERIC_CLAMP, 0, 0},
          {2, 10.00005f, kCubic, kAuto, 0, 0}},
         {0, 0, 0},
         {0, 0, 0}},
        {"unclamped middle, values 0.0002 apart",
         {{0, 0, kCubic, kAuto, 0, 0},
          {1, 10, kCubic, kAuto | KFCURVE_GENERIC_CLAMP, 0, 0},
          {2, 10.0002f, kCubic, kAuto, 0, 0}},
         {0, (10.0f + (10.0002f - 10.0f)) / 2, 0},
         {0, (10.0f + (10.0002f - 10.0f)) / 2, 0}},
        // With no cubic segment before it, only the equal key after it clamps
        // the right side: the curve holds from there.
        {"clamped after a linear segment, equal key after",
         {{0, 0, kLinear, kAuto, 0, 0},
          {1, 10, kCubic, kAuto | KFCURVE_GENERIC_CLAMP, 0, 0},
          {2, 10, kCubic, kAuto, 0, 0}},
         {10, 10, 0},
         {10, 0, 0}},
        {"clamped after a constant segment, equal key after",
         {{0, 0, kConstant, kAuto, 0, 0},
          {1, 10, kCubic, kAuto | KFCURVE_GENERIC_CLAMP, 0, 0},
          {2, 10, kCubic, kAuto, 0, 0}},
         {0, 0, 0},
         {0, 0, 0}},
        // Beyond 500 the flat chords alone would give slopes of -40 and 40.
        {"clamped break between equal values",
         {{0, 10, kCubic, kAuto, 0, 600},
          {1, 10, kCubic, kAuto | KFCURVE_GENERIC_BREAK | KFCURVE_GENERIC_CLAMP, 600, 0},
          {2, 10, kCubic, kAuto, 0, 0}},
         {0, 0, 0},
         {0, 0, 0}},
        {"auto +-100",
         {{0, 0, kCubic, kAuto, 0, 0}, {1, 10, kCubic, kAuto, 100, 0}, {2, 10, kCubic, kAuto, 0, 0}},
         {0, 5, 0},
         {0, 0, 0}},
        {"auto -100 right",
         {{0, 0, kCubic, kAuto, 0, -100}, {1, 10, kCubic, kAuto, -100, 0}, {2, 10, kCubic, kAuto, 0, 0}},
         {0, 0, 0},
         {0, 10, 0}},
        {"user",
         {{0, 0, kCubic, kUser, 1, 2}, {1, 1, kCubic, kUser, 3, 4}, {2, 4, kCubic, kUser, 5, 6}},
         {1, 2, 4},
         {1, 3, 4}},
        {"break",
         {{0, 0, kCubic, kBreak, 1, 2}, {1, 1, kCubic, kBreak, 3, 4}, {2, 4, kCubic, kBreak, 5, 6}},
         {1, 2, 4},
         {1, 3, 4}},
        {"linear",
         {{0, 0, kLinear, kAuto, 0, 0}, {1, 1, kLinear, kAuto, 0, 0}, {3, 5, kLinear, kAuto, 0, 0}},
         {1, 1, 2},
         {1, 2, 2}},
        {"constant",
         {{0, 0, kConstant, kAuto, 0, 0}, {1, 1, kConstant, kAuto, 0, 0}, {3, 5, kConstant, kAuto, 0, 0}},
         {0, 0, 0},
         {0, 0, 0}},
    };
    // Each case builds a fresh curve, so no key or flag carries over from one case to the next.
    for (const Case& lCase : lCases)
    {
        KFCurve lCurve;
        Fill(lCurve, {lCase.mKeys[0], lCase.mKeys[1], lCase.mKeys[2]});
        for (int lIndex = 0; lIndex < 3; ++lIndex)
        {
            // EXPECT_FLOAT_EQ allows a few ULPs, which the 10.0002f case needs: its expected value
            // is computed in float the same way as the average of the chords 10 and 0.0002.
            EXPECT_FLOAT_EQ(lCurve.KeyGetLeftDerivative(lIndex), lCase.mLeft[lIndex])
                << lCase.mName << " key " << lIndex;
            EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(lIndex), lCase.mRight[lIndex])
                << lCase.mName << " key " << lIndex;
        }
    }
}

// Keys (0 s, 0), (1 s, 1), (2 s, 4) give chords 1 and 3 around key 1. With tension, continuity and
// bias at 0 both sides are their average, 2. Tension 0.5 scales that by 1 - 0.5, giving 1. Bias 1
// puts all weight on the incoming chord in the formula of the next test, (1·1·2 + 3·1·0)/2 = 1.
TEST(KFCurveTangentTest, TcbSlopes)
{
    KFCurve lCurve;
    Fill(lCurve, {{0, 0, kCubic, kAuto, 0, 0}, {1, 1, kCubic, kAuto, 0, 0}, {2, 4, kCubic, kAuto, 0, 0}});
    // KeySetTCB rewrites key 1 in place with its time, value and then tension, continuity and
    // bias, in that order.
    lCurve.KeySetTCB(1, Seconds(1), 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), 2.0f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 2.0f);

    lCurve.KeySetTCB(1, Seconds(1), 1.0f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 1.0f) << "tension 0.5 halves the slope";
    lCurve.KeySetTCB(1, Seconds(1), 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 1.0f) << "bias 1 takes the incoming chord twice, halved";
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), 1.0f);
}

// Keys (0 s, 0), (1 s, 1), (2 s, 4) around a TCB key: incoming chord 1, outgoing
// chord 3. Continuity and bias weigh the chords differently on the two sides:
// right = (1 (1+C)(1+B) + 3 (1-C)(1-B)) (1-T)/2, left = (1 (1+B)(1-C) + 3 (1+C)(1-B)) (1-T)/2.
// The end keys take their one chord: right of key 0 and left of key 2.
TEST(KFCurveTangentTest, TcbSlopesWithContinuityAndBias)
{
    struct Case
    {
        float mTension, mContinuity, mBias;
        float mLeft, mRight;
    };
    // Rows are tension, continuity, bias, expected left and expected right. For example T 0.2, C
    // 0.25, B -0.5 gives right (1·1.25·0.5 + 3·0.75·1.5)·0.8/2 = 1.6 and left (1·0.5·0.75 +
    // 3·1.25·1.5)·0.4 = 2.4.
    const Case lCases[] = {
        {0.0f, 0.5f, 0.0f, 2.5f, 1.5f},   {0.0f, -0.5f, 0.0f, 1.5f, 2.5f},  {0.5f, 0.5f, 0.0f, 1.25f, 0.75f},
        {0.0f, 0.25f, -0.5f, 3.0f, 2.0f}, {0.2f, 0.25f, -0.5f, 2.4f, 1.6f},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(testing::Message() << "T " << lCase.mTension << " C " << lCase.mContinuity << " B "
                                        << lCase.mBias);
        KFCurve lCurve;
        // The buffer gets three slots and KeySetTCB then writes each key by index, instead of
        // going through KeyAdd.
        lCurve.ResizeKeyBuffer(3);
        for (int lIndex = 0; lIndex < 3; ++lIndex)
        {
            // Key i sits at i seconds with value i², giving the chords 1 and 3 named above. Every
            // key, the end keys too, gets the case's TCB parameters.
            lCurve.KeySetTCB(lIndex, Seconds(lIndex), float(lIndex * lIndex), lCase.mTension, lCase.mContinuity,
                             lCase.mBias);
        }
        EXPECT_FLOAT_EQ(lCurve.KeyGetLeftDerivative(1), lCase.mLeft);
        EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(1), lCase.mRight);
        // An end key takes its single chord times that side's continuity and bias factor and (1 -
        // T), with no halving. For T 0, C 0.5, B 0 that is 1·0.5 = 0.5 right of key 0 and 3·1·0.5
        // = 1.5 left of key 2.
        const double lOneMinusT = 1.0 - lCase.mTension;
        EXPECT_FLOAT_EQ(lCurve.KeyGetRightDerivative(0),
                        float(1 * (1 - lCase.mContinuity) * (1 - lCase.mBias) * lOneMinusT));
        EXPECT_FLOAT_EQ(lCurve.KeyGetLeftDerivative(2),
                        float(3 * (1 + lCase.mBias) * (1 - lCase.mContinuity) * lOneMinusT));
    }
}

// A lone key has no chords, so every slope is 0 and its right Bezier handle sits at the key's own
// value.
TEST(KFCurveTangentTest, OneKeyAndEmptyNeighbourhoods)
{
    KFCurve lCurve;
    Fill(lCurve, {{0, 3, kCubic, kAuto, 0, 0}});
    // The 99 presets make a call that fails to write its output show up as a failure.
    double lLeft = 99.0;
    double lRight = 99.0;
    ComputeNeighbourSlopes(lLeft, lRight, lCurve, 0);
    EXPECT_EQ(lLeft, 0.0);
    EXPECT_EQ(lRight, 0.0);
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(0), 0.0f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(0), 0.0f);
    EXPECT_EQ(lCurve.KeyGetRightBezierValue(0), 3.0f);

    KFCurve lEmpty;
    double lSlope = 99.0;
    // On an empty curve both the auto slope at index 0 and the left Bezier value read 0; the auto
    // value 50 has no chord to act on.
    AutoLeftDerivativeAt(lSlope, 50.0, lEmpty, 0);
    EXPECT_EQ(lSlope, 0.0);
    EXPECT_EQ(lEmpty.KeyGetLeftBezierValue(0), 0.0f);
}

// Each auto value is turned into a slope from a pair of chords and back again, and must return
// within 1e-6, on both sides. The set includes values beyond ±500 and chord pairs that are
// reversed, of mixed sign or include a zero.
TEST(KFCurveTangentTest, AutoValuesRoundTripThroughTheSlopeFormulas)
{
    const double lAutos[] = {-600.0, -300.0, 0.0, 250.0, 600.0, 900.0};
    const double lChords[][2] = {{1.0, 3.0}, {3.0, 1.0}, {-2.0, 5.0}, {0.0, -4.0}};
    for (const auto& lChord : lChords)
    {
        for (double lAuto : lAutos)
        {
            double lSlope, lBack;
            AutoLeftDerivative(lSlope, lAuto, lChord[0], lChord[1]);
            AutoValueFromLeftDerivative(lBack, lSlope, lChord[0], lChord[1]);
            EXPECT_NEAR(lBack, lAuto, 1e-6) << "left " << lAuto << " chords " << lChord[0] << "," << lChord[1];
            AutoRightDerivative(lSlope, lAuto, lChord[0], lChord[1]);
            AutoValueFromRightDerivative(lBack, lSlope, lChord[0], lChord[1]);
            EXPECT_NEAR(lBack, lAuto, 1e-6) << "right " << lAuto << " chords " << lChord[0] << "," << lChord[1];
        }
    }
    // Equal chords: only the quadratic terms beyond +-500 move the slope.
    for (double lAuto : {-900.0, -600.0, 600.0, 900.0})
    {
        double lSlope, lBack;
        AutoLeftDerivative(lSlope, lAuto, 2.0, 2.0);
        AutoValueFromLeftDerivative(lBack, lSlope, 2.0, 2.0);
        EXPECT_NEAR(lBack, lAuto, 1e-6) << "left, equal chords, " << lAuto;
        AutoRightDerivative(lSlope, lAuto, 2.0, 2.0);
        AutoValueFromRightDerivative(lBack, lSlope, 2.0, 2.0);
        EXPECT_NEAR(lBack, lAuto, 1e-6) << "right, equal chords, " << lAuto;
    }
    double lBack = 99.0;
    // Slope 2 between chords 2 and 2 maps back to 0, the same answer as with no auto adjustment at
    // all.
    AutoValueFromLeftDerivative(lBack, 2.0, 2.0, 2.0);
    EXPECT_EQ(lBack, 0.0) << "equal chords give auto value 0";
    // Right slope 0 between chords 0 and 1 is the first chord, which the right auto value -100
    // selects. This matches the "auto -100 right" case, where the right slope of key 1 is its
    // incoming chord 10.
    AutoValueFromRightDerivative(lBack, 0.000009, 0.0, 1.0);
    EXPECT_NEAR(lBack, -100.0, 1e-9) << "a wanted slope below 0.00001 counts as 0";
}

// Every pair of chords from -3 to 3 is tried with the same wanted slope on both sides. ASSERT
// stops at the first non-finite result instead of reporting thousands.
TEST(KFCurveTangentTest, AutoValuesAreFiniteForAnyWantedSlope)
{
    // The 0.75 step is exact in binary, so 3.0 is reached exactly. The 7.3 step is not, and the
    // last wanted value comes out near 1993.1.
    for (double lLeft = -3.0; lLeft <= 3.0; lLeft += 0.75)
    {
        for (double lRight = -3.0; lRight <= 3.0; lRight += 0.75)
        {
            for (double lWanted = -2000.0; lWanted <= 2000.0; lWanted += 7.3)
            {
                double lLeftAuto, lRightAuto;
                AutoValuesFromDerivatives(lLeftAuto, lRightAuto, lWanted, lWanted, lLeft, lRight);
                ASSERT_TRUE(std::isfinite(lLeftAuto)) << lLeft << " " << lRight << " " << lWanted;
                ASSERT_TRUE(std::isfinite(lRightAuto)) << lLeft << " " << lRight << " " << lWanted;
            }
        }
    }
}

// An unweighted side reads the default weight 1/3 as a float, and a side with no velocity set
// reads 0.
TEST(KFCurveTangentTest, WeightsAndVelocities)
{
    KFCurve lCurve;
    Fill(lCurve, {{0, 0, kCubic, kAuto, 0, 0}, {1, 1, kCubic, kAuto, 0, 0}, {2, 4, kCubic, kAuto, 0, 0}});
    EXPECT_EQ(lCurve.KeyGetRightTangentWeight(0), 0.33333334f);
    EXPECT_EQ(lCurve.KeyGetLeftTangentWeight(1), 0.33333334f);
    EXPECT_EQ(lCurve.KeyGetRightTangentVelocity(0), 0.0f);
    EXPECT_EQ(lCurve.KeyGetLeftTangentVelocity(1), 0.0f);

    lCurve.KeySetRightTangentWeight(0, 0.5f);
    lCurve.KeySetLeftTangentWeight(1, 0.25f);
    lCurve.KeySetRightTangentVelocity(1, 0.75f);
    EXPECT_TRUE(lCurve.KeyIsRightTangentWeighted(0));
    EXPECT_TRUE(lCurve.KeyIsLeftTangentWeighted(1));
    // A set weight reads back truncated to steps of 1/9999: 0.5·9999 = 4999.5 becomes 4999, 0.25
    // becomes 2499 and 0.75 becomes 7499.
    EXPECT_EQ(lCurve.KeyGetRightTangentWeight(0), static_cast<float>(4999 / 9999.0));
    EXPECT_EQ(lCurve.KeyGetLeftTangentWeight(1), static_cast<float>(2499 / 9999.0));
    EXPECT_EQ(lCurve.KeyGetRightTangentVelocity(1), static_cast<float>(7499 / 9999.0));
    // Key 2 is the last key, so its right weight is refused and the flag stays clear.
    lCurve.KeySetRightTangentWeight(2, 0.5f);
    EXPECT_FALSE(lCurve.KeyIsRightTangentWeighted(2)) << "the last key has no right side";
    // Clearing the weighted mode makes the side read the default 1/3 again, not the 0.25 that was
    // set.
    lCurve.KeySetLeftTangentWeightedMode(1, false);
    EXPECT_EQ(lCurve.KeyGetLeftTangentWeight(1), 0.33333334f);

    // A TCB key refuses a right weight, and its stored bias is still 0.3 afterwards.
    lCurve.KeySetTCB(1, Seconds(1), 1.0f, 0.1f, 0.2f, 0.3f);
    lCurve.KeySetRightTangentWeight(1, 0.5f);
    EXPECT_FALSE(lCurve.KeyIsRightTangentWeighted(1));
    EXPECT_EQ(lCurve.KeyGetRawDataFloat(1, KFCURVEKEY_TCB_BIAS), 0.3f) << "a TCB key keeps its bias";
}

TEST(KFCurveTangentTest, WeightAndVelocitySettersAcceptOnlyTheirSides)
{
    // Key 1 is TCB and key 3 linear; the left side of key i is stored on key i-1,
    // and the last key's left side is reached through index 5.
    typedef void (KFCurve::*ModeSetter)(int, bool);
    typedef void (KFCurve::*ValueSetter)(int, float);
    struct Case
    {
        const char* mName;
        ModeSetter mMode;
        ValueSetter mValue;
        int mIndex;
        int mStoredOn;
        uint32_t mFlag;
        bool mAccepted;
    };
    // Reading the rows: a TCB key refuses weights but takes velocities, and its right weighted
    // mode is accepted even though a weight value is not. A linear key refuses both weights and
    // velocities. The last key has no right side and key 0 has no left side.
    const Case lCases[] = {
        {"right weight", nullptr, &KFCurve::KeySetRightTangentWeight, 0, 0, KFCURVE_WEIGHTED_RIGHT, true},
        {"right weight on TCB", nullptr, &KFCurve::KeySetRightTangentWeight, 1, 1, KFCURVE_WEIGHTED_RIGHT, false},
        {"right weight on linear", nullptr, &KFCurve::KeySetRightTangentWeight, 3, 3, KFCURVE_WEIGHTED_RIGHT, false},
        {"right weight on the last key", nullptr, &KFCurve::KeySetRightTangentWeight, 4, 4, KFCURVE_WEIGHTED_RIGHT,
         false},
        {"left weight", nullptr, &KFCurve::KeySetLeftTangentWeight, 1, 0, KFCURVE_WEIGHTED_NEXT_LEFT, true},
        {"left weight after TCB", nullptr, &KFCurve::KeySetLeftTangentWeight, 2, 1, KFCURVE_WEIGHTED_NEXT_LEFT, false},
        {"left weight after linear", nullptr, &KFCurve::KeySetLeftTangentWeight, 4, 3, KFCURVE_WEIGHTED_NEXT_LEFT,
         false},
        {"left weight past the last key", nullptr, &KFCurve::KeySetLeftTangentWeight, 5, 4, KFCURVE_WEIGHTED_NEXT_LEFT,
         true},
        {"right velocity on TCB", nullptr, &KFCurve::KeySetRightTangentVelocity, 1, 1, KFCURVE_VELOCITY_RIGHT, true},
        {"right velocity on linear", nullptr, &KFCurve::KeySetRightTangentVelocity, 3, 3, KFCURVE_VELOCITY_RIGHT,
         false},
        {"left velocity", nullptr, &KFCurve::KeySetLeftTangentVelocity, 1, 0, KFCURVE_VELOCITY_NEXT_LEFT, true},
        {"left velocity after TCB", nullptr, &KFCurve::KeySetLeftTangentVelocity, 2, 1, KFCURVE_VELOCITY_NEXT_LEFT,
         false},
        {"right weighted mode on TCB", &KFCurve::KeySetRightTangentWeightedMode, nullptr, 1, 1, KFCURVE_WEIGHTED_RIGHT,
         true},
        {"right weighted mode on the last key", &KFCurve::KeySetRightTangentWeightedMode, nullptr, 4, 4,
         KFCURVE_WEIGHTED_RIGHT, false},
        {"left weighted mode after TCB", &KFCurve::KeySetLeftTangentWeightedMode, nullptr, 2, 1,
         KFCURVE_WEIGHTED_NEXT_LEFT, true},
        {"left weighted mode at key 0", &KFCurve::KeySetLeftTangentWeightedMode, nullptr, 0, 0,
         KFCURVE_WEIGHTED_NEXT_LEFT, false},
        {"right velocity mode on linear", &KFCurve::KeySetRightTangentVelocityMode, nullptr, 3, 3,
         KFCURVE_VELOCITY_RIGHT, false},
        {"left velocity mode after TCB", &KFCurve::KeySetLeftTangentVelocityMode, nullptr, 2, 1,
         KFCURVE_VELOCITY_NEXT_LEFT, true},
        {"left velocity mode after linear", &KFCurve::KeySetLeftTangentVelocityMode, nullptr, 4, 3,
         KFCURVE_VELOCITY_NEXT_LEFT, false},
    };
    for (const Case& lCase : lCases)
    {
        KFCurve lCurve;
        // Key 1 is TCB and key 3 linear, matching the row names; the other keys are auto cubic, so
        // only the tangent type of the key storing a side decides.
        Fill(lCurve, {{0, 0, kCubic, kAuto, 0, 0},
                      {1, 1, kCubic, KFCURVE_TANGEANT_TCB, 0, 0},
                      {2, 4, kCubic, kAuto, 0, 0},
                      {3, 2, kLinear, kAuto, 0, 0},
                      {4, 3, kCubic, kAuto, 0, 0}});
        // Mode setters are called with true and value setters with 0.5.
        if (lCase.mMode)
        {
            (lCurve.*lCase.mMode)(lCase.mIndex, true);
        }
        else
        {
            (lCurve.*lCase.mValue)(lCase.mIndex, 0.5f);
        }
        // The weight and velocity flags are ORed, so one mask test covers either kind of row.
        const uint32_t lFlags =
            lCurve.KeyGetTangentWeightMode(lCase.mStoredOn) | lCurve.KeyGetTangentVelocityMode(lCase.mStoredOn);
        EXPECT_EQ((lFlags & lCase.mFlag) != 0, lCase.mAccepted) << lCase.mName;
    }
}

// With the default weight 1/3 over 1 s, key 0's right handle is 0 + 3/3 = 1 and key 1's left
// handle is 1 - 6/3 = -1. A constant key and the key after it get handles at their own values. The
// first key's left side and the last key's right side have no segment and also sit at the key's
// value.
TEST(KFCurveTangentTest, BezierHandles)
{
    KFCurve lCurve;
    Fill(lCurve, {{0, 0, kCubic, kUser, 3, 6}, {1, 1, kConstant, kUser, 0, 0}, {2, 4, kCubic, kUser, 0, 0}});
    EXPECT_EQ(lCurve.KeyGetRightBezierValue(0), 1.0f);
    EXPECT_EQ(lCurve.KeyGetLeftBezierValue(1), -1.0f);
    EXPECT_EQ(lCurve.KeyGetRightBezierValue(1), 1.0f) << "a constant key";
    EXPECT_EQ(lCurve.KeyGetLeftBezierValue(2), 4.0f) << "after a constant key";
    EXPECT_EQ(lCurve.KeyGetRightBezierValue(2), 4.0f) << "at the last key";
    EXPECT_EQ(lCurve.KeyGetLeftBezierValue(0), 0.0f);
}

// Keys 0 and 1 are user keys; keys 2 and 3 are auto.
TEST(KFCurveTangentTest, SettingSlopesRespectsTheStorageOfEachSide)
{
    KFCurve lCurve;
    Fill(lCurve, {{0, 0, kCubic, kUser, 0, 0},
                  {1, 1, kCubic, kUser, 0, 0},
                  {2, 4, kCubic, kAuto, 0, 0},
                  {3, 4.5f, kCubic, kAuto, 0, 0}});
    lCurve.KeySetLeftDerivative(1, 2.5f);
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), 2.5f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 2.5f) << "an unbroken user key keeps both sides equal";

    // Key 2 is auto, so its left slope is stored as an auto value on key 1. It reads back only
    // within 1e-5, while the stored float matches AutoValueFromLeftDerivativeAt exactly.
    lCurve.KeySetLeftDerivative(2, 1.75f);
    EXPECT_NEAR(lCurve.KeyGetLeftDerivative(2), 1.75f, 1e-5) << "stored as an auto value on key 1";
    double lAuto;
    AutoValueFromLeftDerivativeAt(lAuto, 1.75, lCurve, 2);
    EXPECT_EQ(lCurve.KeyGetDataFloat(1, KFCURVEKEY_NEXT_LEFT_AUTO), static_cast<float>(lAuto));

    // Once key 1 is broken, setting its left slope leaves the right slope at the 2.5 set before.
    lCurve.KeySetTangentMode(1, kBreak);
    lCurve.KeySetLeftDerivative(1, -1.0f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 2.5f) << "a broken key keeps its other side";

    // Key 0's outgoing chord is (1 - 0)/1 s = 1, and auto 100 on the right side selects that
    // chord.
    lCurve.KeySetRightAuto(0, 100.0f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(0), 1.0f) << "auto 100 on a user key stores the chord slope";

    // Scaling by 2 acts on the segment after key 0: its right slope goes from 1 to 2, and the left
    // slope of key 1 from -1 to -2.
    lCurve.KeyMultDerivative(0, 2.0f);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(0), 2.0f);
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), -2.0f);
}

// On an empty curve the right setters add no key.
TEST(KFCurveTangentTest, RightSettersWithoutARightSideDoNothing)
{
    KFCurve lEmpty;
    lEmpty.KeySetRightAuto(0, 50.0f);
    lEmpty.KeySetRightDerivative(0, 1.0f);
    lEmpty.KeySetRightTangentWeight(0, 0.5f);
    EXPECT_EQ(lEmpty.KeyGetCount(), 0);

    KFCurve lCurve;
    Fill(lCurve, {{0, 0, kCubic, kUser, 1, 2}, {1, 1, kCubic, kUser, 3, 4}});
    // Index -1 is before the first key, and index 2 is past key 1, which is the last key and has
    // no right side.
    for (int lIndex : {-1, 2})
    {
        lCurve.KeySetRightAuto(lIndex, 50.0f);
        lCurve.KeySetRightDerivative(lIndex, 9.0f);
        lCurve.KeySetRightTangentWeight(lIndex, 0.5f);
        lCurve.KeySetRightTangentVelocity(lIndex, 0.5f);
    }
    // All three slopes still hold the values from Fill: 1 right of key 0, 2 left of key 1, and 3
    // stored as key 1's right slope.
    EXPECT_EQ(lCurve.KeyGetRightDerivative(0), 1.0f);
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), 2.0f);
    EXPECT_EQ(lCurve.KeyGetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE), 3.0f);
}

TEST(KFCurveTangentTest, TangentInfoCarriesOneSide)
{
    KFCurve lCurve;
    Fill(lCurve, {{0, 0, kCubic, kAuto, 0, 0}, {1, 1, kCubic, kAuto, 0, 0}, {2, 4, kCubic, kAuto, 0, 0}});
    // Left of key 1 the chords 1 and 3 average to 2, with auto 0 and no weight, which counts as
    // default auto tangents.
    KFCurveTangent lLeft = lCurve.KeyGetLeftTangentInfo(1);
    EXPECT_EQ(lLeft.mDerivative, 2.0f);
    EXPECT_EQ(lLeft.mAuto, 0.0f);
    EXPECT_FALSE(lLeft.mWeighted);
    EXPECT_TRUE(lCurve.KeyHasDefaultAutoTangents(1));

    // Key 1 is auto, so the left slope still reads 2 and the derivative 1.5 is not used. The
    // weighted flag still sets, and after this call the key no longer counts as having default
    // auto tangents.
    lCurve.KeySetLeftTangentInfo(1, 1.5f, 0.5f, true, 0.0f, false, 0.0f, false);
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), 2.0f) << "an auto key takes the auto value";
    EXPECT_TRUE(lCurve.KeyIsLeftTangentWeighted(1));
    EXPECT_FALSE(lCurve.KeyHasDefaultAutoTangents(1));

    // With the last flag true, the derivative 1.5 is applied anyway, by converting it to an auto
    // value stored on key 0. The weighted flag false also clears the weight.
    lCurve.KeySetLeftTangentInfo(1, 1.5f, 0.5f, false, 0.0f, false, 0.0f, true);
    EXPECT_NEAR(lCurve.KeyGetLeftDerivative(1), 1.5f, 1e-5) << "forced: the derivative, as an auto value";
    EXPECT_NE(lCurve.KeyGetDataFloat(0, KFCURVEKEY_NEXT_LEFT_AUTO), 0.0f);
    EXPECT_FALSE(lCurve.KeyIsLeftTangentWeighted(1));

    // The right slope of key 1 reads 3, its outgoing chord from 1 to 4.
    lCurve.KeySetRightTangentInfo(1, 0.0f, 0.3f, false, 0.0f, false, 100.0f, false);
    EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 3.0f);
}

} // namespace
