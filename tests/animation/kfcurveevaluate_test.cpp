// Tests of KFCurve evaluation: interpolation kinds, extrapolation modes and counts
// on both sides (also at times near the infinities), the key search with its
// remembered index, the weighted-time solver and the evaluation cache.
#include "fbxfilesdk/animation/kfcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "tests/animation/kfcurvetesting.h"

namespace {

// Two linear keys: (0 s, 0) and (1 s, 10).
void MakeRamp(KFCurve& pCurve)
{
    // Both keys are linear, so the ramp's value between them is 10 per second of time. For
    // example, 0.25 s gives 2.5, and the tests below rely on that.
    AddKey(pCurve, 0.0, 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    AddKey(pCurve, 1.0, 10.0f, KFCURVE_INTERPOLATION_LINEAR);
}

// Covers three cases. A keyless curve returns its default value, which is 0 until SetValue. The
// ramp interpolates linearly. A one-key curve must give its lone value at any time.
TEST(KFCurveEvaluateTest, ValuesInsideTheKeys)
{
    KFCurve lCurve;
    EXPECT_EQ(lCurve.Evaluate(Seconds(3)), 0.0f);
    lCurve.SetValue(4.0f);
    EXPECT_EQ(lCurve.Evaluate(Seconds(3)), 4.0f) << "no keys: the default value";

    MakeRamp(lCurve);
    EXPECT_EQ(lCurve.Evaluate(Seconds(0.25)), 2.5f);
    EXPECT_EQ(lCurve.Evaluate(Seconds(1)), 10.0f);
    // KeyFind returns a fractional key index, and at the second key's exact time it is the whole
    // number 1.0.
    EXPECT_EQ(lCurve.KeyFind(Seconds(1)), 1.0);

    KFCurve lSingle;
    AddKey(lSingle, 2.0, 7.0f, KFCURVE_INTERPOLATION_CUBIC);
    // With a single key, each extrapolation setting from 1 to 4 with counts of -1 must still
    // return the key's value 7, both far before and far after it.
    for (int lMode = 1; lMode <= 4; ++lMode)
    {
        lSingle.SetPreExtrapolation(lMode);
        lSingle.SetPostExtrapolation(lMode);
        lSingle.SetPreExtrapolationCount(-1);
        lSingle.SetPostExtrapolationCount(-1);
        EXPECT_EQ(lSingle.Evaluate(Seconds(-5)), 7.0f) << lMode;
        EXPECT_EQ(lSingle.Evaluate(Seconds(50)), 7.0f) << lMode;
    }
}

TEST(KFCurveEvaluateTest, AutoEndKeysEaseInAndOut)
{
    // 0 to 79.82 over 0.8 s: auto end keys are flat, user chord slopes a line.
    const float lChord = 79.82f / 0.8f;
    // With user slopes equal to the chord, 99.775 per second, the cubic is a straight line, so 0.1
    // s gives 99.775 × 0.1 = 9.9775. Auto end keys start and stop flat, so 0.1 s gives only
    // 3.42969.
    const struct
    {
        const char* mName;
        uint32_t mMode;
        float mSlope;
        float mExpected;
    } lCases[] = {
        {"auto", KFCURVE_TANGEANT_AUTO, 0.0f, 3.42969f},
        {"user chord", KFCURVE_TANGEANT_USER, lChord, 9.9775f},
    };
    for (const auto& lCase : lCases)
    {
        KFCurve lCurve;
        AddKey(lCurve, 0.0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, lCase.mMode, lCase.mSlope, lCase.mSlope);
        AddKey(lCurve, 0.8, 79.82f, KFCURVE_INTERPOLATION_CUBIC, lCase.mMode, lCase.mSlope, lCase.mSlope);
        EXPECT_NEAR(lCurve.Evaluate(Seconds(0.1)), lCase.mExpected, 1e-4) << lCase.mName;
        // Both segments are point-symmetric about their midpoint, so the value at 0.7 s must be
        // 79.82 minus the value at 0.1 s.
        EXPECT_NEAR(lCurve.Evaluate(Seconds(0.7)), 79.82f - lCase.mExpected, 1e-4) << lCase.mName;
    }
}

TEST(KFCurveEvaluateTest, ConstantSegmentsAndExactKeyTimes)
{
    KFCurve lCurve;
    AddKey(lCurve, 0.0, 1.0f, KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_CONSTANT_STANDARD);
    // The steep user slope of 50 pulls the cubic between 1 s and 2 s far from the key values. Even
    // so, the exact key time 2 s must return key 2's stored 3.
    AddKey(lCurve, 1.0, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 50.0f, 50.0f);
    AddKey(lCurve, 2.0, 3.0f, KFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(lCurve.Evaluate(Seconds(0.5)), 1.0f);
    EXPECT_EQ(lCurve.Evaluate(Seconds(1)), 2.0f);
    EXPECT_EQ(lCurve.Evaluate(Seconds(2)), 3.0f) << "an exact key time is never interpolated";
    // Next-value mode makes the inside of key 0's constant segment take key 1's value 2. The exact
    // time of key 0 still yields key 0's own value 1.
    lCurve.KeySetConstantMode(0, KFCURVE_CONSTANT_NEXT);
    EXPECT_EQ(lCurve.Evaluate(Seconds(0.5)), 2.0f) << "next-value mode";
    EXPECT_EQ(lCurve.Evaluate(Seconds(0)), 1.0f);
    EXPECT_EQ(lCurve.Evaluate(Seconds(1)), 2.0f);
}

TEST(KFCurveEvaluateTest, ExtrapolationModesAndCounts)
{
    // One row per check on a fresh ramp from (0 s, 0) to (1 s, 10). mPre picks which side's
    // setting and count are written, and mSeconds is the time evaluated.
    struct Case
    {
        bool mPre;
        int mMode;
        int mCount;
        double mSeconds;
        float mExpected;
    };
    // Worked rows with post setting 2: count -1 at 1.25 s folds back one 1 s period to 0.25 s,
    // giving 2.5. Count 1 holds the end value 10 from 2 s on. Post setting 3 at 1.25 s gives 7.5,
    // the value at 0.75 s, so that period runs backwards. Post setting 4 extends the slope: count
    // -1 gives 20 at 2 s, while count 2 stops at 30. Count -2 at 1000.25 s still folds to 2.5.
    const Case lCases[] = {
        {false, 1, 0, 5.0, 10.0f},     {false, 2, -1, 1.25, 2.5f},    {false, 2, -1, 7.75, 7.5f},
        {false, 3, -1, 1.25, 7.5f},    {false, 3, -1, 2.25, 2.5f},    {false, 3, -1, 3.75, 2.5f},
        {false, 2, 1, 1.5, 5.0f},      {false, 2, 1, 2.0, 10.0f},     {false, 2, 1, 9.0, 10.0f},
        {false, 2, -2, 1000.25, 2.5f}, {false, 4, 0, 3.0, 10.0f},     {false, 4, -1, 2.0, 20.0f},
        {false, 4, 2, 9.0, 30.0f},     {false, 7, 0, 2.0, 10.0f},     {true, 1, 0, -5.0, 0.0f},
        {true, 2, -1, -0.25, 7.5f},    {true, 3, -1, -0.25, 2.5f},    {true, 3, -1, -1.25, 7.5f},
        {true, 2, 1, -0.5, 5.0f},      {true, 2, 1, -1.0, 0.0f},      {true, 2, 1, -3.0, 0.0f},
        {true, 4, 0, -2.0, 0.0f},      {true, 4, -1, -1.0, -10.0f},   {true, 4, 1, -3.0, -10.0f},
        {true, 7, 0, -2.0, 0.0f},      {true, 2, -5, -2000.75, 2.5f},
    };
    // A new curve for each row keeps one row's extrapolation settings from carrying into the next.
    for (const Case& lCase : lCases)
    {
        KFCurve lCurve;
        MakeRamp(lCurve);
        if (lCase.mPre)
        {
            lCurve.SetPreExtrapolation(lCase.mMode);
            lCurve.SetPreExtrapolationCount(lCase.mCount);
        }
        else
        {
            lCurve.SetPostExtrapolation(lCase.mMode);
            lCurve.SetPostExtrapolationCount(lCase.mCount);
        }
        EXPECT_FLOAT_EQ(lCurve.Evaluate(Seconds(lCase.mSeconds)), lCase.mExpected)
            << (lCase.mPre ? "pre" : "post") << " mode " << lCase.mMode << " count " << lCase.mCount << " at "
            << lCase.mSeconds;
    }
}

TEST(KFCurveEvaluateTest, ConstantExtrapolationStoresTheEndIndex)
{
    KFCurve lCurve;
    MakeRamp(lCurve);
    AddKey(lCurve, 2.0, 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    int lSlot = 1;
    // The slot starts at 1 to show it is overwritten. A time before the keys yields the first
    // key's whole index 0 and stores 0. A time after the keys yields 2 and stores 2.
    EXPECT_EQ(lCurve.KeyFindExtrapolated(Seconds(-1), &lSlot), 0.0);
    EXPECT_EQ(lSlot, 0);
    EXPECT_EQ(lCurve.KeyFindExtrapolated(Seconds(9), &lSlot), 2.0);
    EXPECT_EQ(lSlot, 2);
}

// Settings 2 to 4 on both sides are evaluated at the extreme tick values. Each must give a finite
// float. Setting 4 is left out of the 0 to 10 range check because it follows the end slopes beyond
// the key values.
TEST(KFCurveEvaluateTest, RepetitionNearTheInfinities)
{
    const int64_t lMax = std::numeric_limits<int64_t>::max();
    const int64_t lMin = std::numeric_limits<int64_t>::min();
    KFCurve lCurve;
    MakeRamp(lCurve);
    for (int lMode = 2; lMode <= 4; ++lMode)
    {
        lCurve.SetPreExtrapolation(lMode);
        lCurve.SetPostExtrapolation(lMode);
        lCurve.SetPreExtrapolationCount(-1);
        lCurve.SetPostExtrapolationCount(-1);
        // The checked ticks are the int64 extremes and their nearest neighbours inside the range.
        for (int64_t lTicks : {lMax, lMax - 1, lMin, lMin + 1, lMin + 2})
        {
            float lValue = lCurve.Evaluate(KTime(lTicks));
            EXPECT_TRUE(std::isfinite(lValue)) << lMode << " " << lTicks;
            if (lMode != 4)
            {
                EXPECT_GE(lValue, 0.0f);
                EXPECT_LE(lValue, 10.0f);
            }
        }
        // The largest int count must also stay finite at both extremes, not only the counts of -1.
        lCurve.SetPreExtrapolationCount(2147483647);
        lCurve.SetPostExtrapolationCount(2147483647);
        EXPECT_TRUE(std::isfinite(lCurve.Evaluate(KTime(lMax))));
        EXPECT_TRUE(std::isfinite(lCurve.Evaluate(KTime(lMin))));
    }

    // Keys spread over more than half the tick range: the period itself overflows
    // 64 bits unless the fold is done wider.
    KFCurve lWide;
    KFCurveKey lKey;
    lKey.Init();
    // The keys sit 10 ticks inside each extreme, so their span exceeds the int64 maximum.
    lKey.Set(KTime(lMin + 10), 0.0f, KFCURVE_INTERPOLATION_LINEAR);
    lWide.KeyAdd(lKey.GetTime(), lKey);
    lKey.Set(KTime(lMax - 10), 10.0f, KFCURVE_INTERPOLATION_LINEAR);
    lWide.KeyAdd(lKey.GetTime(), lKey);
    lWide.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
    lWide.SetPostExtrapolationCount(-1);
    lWide.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
    lWide.SetPreExtrapolationCount(-1);
    // lMax is 10 ticks past the last key, and lMin is 10 ticks before the first. Folding by mirror
    // or by plain repetition brings both to 10 ticks before the last key, where the float rounds
    // to 10. Tick 0 is near the span's middle, so it gives about 5.
    EXPECT_EQ(lWide.Evaluate(KTime(lMax)), 10.0f);
    EXPECT_EQ(lWide.Evaluate(KTime(lMin)), 10.0f);
    EXPECT_NEAR(lWide.Evaluate(KTime(0)), 5.0f, 1e-5f);
}

TEST(KFCurveEvaluateTest, KeyFindUsesAndUpdatesTheRememberedIndex)
{
    KFCurve lCurve;
    for (int lIndex = 0; lIndex < 5; ++lIndex)
    {
        AddKey(lCurve, lIndex, float(lIndex), KFCURVE_INTERPOLATION_LINEAR);
    }
    struct Case
    {
        int mStart;
        double mSeconds;
        double mFound;
        int mStored;
    };
    // Keys sit one per second with values equal to their index, so a time inside them yields
    // itself. For example, 2.25 s gives 2.25. A time past the last key gives 4.5 and stores the
    // count 5. One before the first gives -0.5 and stores 0. Start slots out of range (99, -7) are
    // still accepted.
    const Case lCases[] = {
        {99, 3.5, 3.5, 3}, {-7, 0.5, 0.5, 1}, {0, 2.25, 2.25, 3}, {4, 1.5, 1.5, 1},
        {2, 2.0, 2.0, 2},  {2, 9.0, 4.5, 5},  {3, -1.0, -0.5, 0}, {5, 4.0, 4.0, 4},
    };
    for (const Case& lCase : lCases)
    {
        int lSlot = lCase.mStart;
        EXPECT_DOUBLE_EQ(lCurve.KeyFind(Seconds(lCase.mSeconds), &lSlot), lCase.mFound)
            << lCase.mStart << " " << lCase.mSeconds;
        EXPECT_EQ(lSlot, lCase.mStored) << lCase.mStart << " " << lCase.mSeconds;
    }
    KFCurve lEmpty;
    int lSlot = 3;
    // With no keys, KeyFind returns -1 and leaves the caller's slot untouched at 3.
    EXPECT_EQ(lEmpty.KeyFind(Seconds(1), &lSlot), -1.0);
    EXPECT_EQ(lSlot, 3);
}

// The unweighted cubic path rounds the inner control values v0 + R and v1 - L to
// float and builds every de Casteljau point from the rounded points; the result
// must match that rule to the bit and stay within a few ULP of the exact cubic.
TEST(KFCurveEvaluateTest, UnweightedCubicRoundingRule)
{
    KFCurve lCurve;
    AddKey(lCurve, 0.0, 0.1f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 1.7f, 0.3f);
    AddKey(lCurve, 0.7, 1.3f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 0.0f, 0.0f);
    const double lV0 = 0.1f;
    const double lV1 = 1.3f;
    // The segment length in seconds is rounded to float from the key's tick count, so the expected
    // values use the same dt as the curve.
    const float lDt = static_cast<float>(static_cast<double>(Seconds(0.7).Get()) / static_cast<double>(kSecond));
    // R and L are key 0's right slope and key 1's left slope, each times a third of the segment
    // length. They set the inner control values v0 + R and v1 - L.
    const float lR = static_cast<float>(1.7f * static_cast<double>(lDt) / 3.0);
    const float lL = static_cast<float>(0.3f * static_cast<double>(lDt) / 3.0);
    for (int lStep = 1; lStep < 20; ++lStep)
    {
        double lU = lStep / 20.0;
        KTime lTime(static_cast<int64_t>(lU * 0.7 * static_cast<double>(kSecond)));
        int lSlot = 0;
        double lIndex = lCurve.KeyFind(lTime, &lSlot);
        // The segment starts at key 0, so the fractional index KeyFind returns is the curve's own
        // parameter. Using it avoids the rounding of the tick time divided by 0.7.
        lU = lIndex;
        float lC1 = static_cast<float>(lV0 + lR);
        float lC2 = static_cast<float>(lV1 - lL);
        // The outer first-level points use R and L directly instead of the rounded C1 - v0 and v1
        // - C2. Every level blends in double and rounds to float before the next.
        float lP01 = static_cast<float>(lV0 + lR * lU);
        float lP12 = static_cast<float>(lC1 + (static_cast<double>(lC2) - lC1) * lU);
        float lP23 = static_cast<float>(lC2 + lL * lU);
        float lP012 = static_cast<float>(lP01 + (static_cast<double>(lP12) - lP01) * lU);
        float lP123 = static_cast<float>(lP12 + (static_cast<double>(lP23) - lP12) * lU);
        float lExpected = static_cast<float>(lP012 + (static_cast<double>(lP123) - lP012) * lU);
        float lValue = lCurve.Evaluate(lTime);
        EXPECT_EQ(lValue, lExpected) << lU;

        double lW = 1.0 - lU;
        double lExact =
            lW * lW * lW * lV0 + 3 * lW * lW * lU * (lV0 + lR) + 3 * lW * lU * lU * (lV1 - lL) + lU * lU * lU * lV1;
        // The value must stay within four float epsilons of the exact double cubic. Values here
        // lie between 0.1 and 1.3, so that is a few ULP.
        EXPECT_NEAR(lValue, lExact, 4 * std::numeric_limits<float>::epsilon()) << lU;
    }
}

// Both curves get the same keys. Setting only key 0's right weight and key 1's left weight to the
// default turns weighting on for their one shared segment.
TEST(KFCurveEvaluateTest, WeightsOfOneThirdMatchTheUnweightedSegment)
{
    KFCurve lPlain;
    KFCurve lWeighted;
    for (KFCurve* lCurve : {&lPlain, &lWeighted})
    {
        AddKey(*lCurve, 0.0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 4.0f, -2.0f);
        AddKey(*lCurve, 1.5, 3.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 0.0f, 0.0f);
    }
    lWeighted.KeySetRightTangentWeight(0, KFCURVE_DEFAULT_WEIGHT);
    lWeighted.KeySetLeftTangentWeight(1, KFCURVE_DEFAULT_WEIGHT);
    ASSERT_TRUE(lWeighted.KeyIsRightTangentWeighted(0));
    for (int lStep = 1; lStep < 30; ++lStep)
    {
        KTime lTime = Seconds(1.5 * lStep / 30.0);
        EXPECT_NEAR(lWeighted.Evaluate(lTime), lPlain.Evaluate(lTime), 2e-5f) << lStep;
    }

    // Other weights change the inside of the segment but keep its ends.
    lWeighted.KeySetRightTangentWeight(0, 0.9f);
    // A right weight of 0.9 must move the value at 0.3 s by more than 1e-3. The segment's end at
    // 1.5 s stays exactly 3, and its first tick stays near 0.
    EXPECT_GT(std::fabs(lWeighted.Evaluate(Seconds(0.3)) - lPlain.Evaluate(Seconds(0.3))), 1e-3f);
    EXPECT_EQ(lWeighted.Evaluate(Seconds(1.5)), 3.0f);
    EXPECT_NEAR(lWeighted.Evaluate(KTime(1)), 0.0f, 1e-6f);
}

// Returns 0.5 whatever its inputs, so both ends of the solver's bracket get equal values.
float ConstantFunction(float, float, float, float)
{
    return 0.5f;
}

TEST(KFCurveEvaluateTest, WeightedTimeSolver)
{
    // For target 0.25, the residual is 0.75 at parameter 0 and -0.25 at parameter 1, so the
    // bracket ends have opposite signs.
    EXPECT_EQ(KFCurve::EvaluateWeightedTimeBezier(0.0f, 0.25f, 0.3f, 0.3f), 0.75f);
    EXPECT_EQ(KFCurve::EvaluateWeightedTimeBezier(1.0f, 0.25f, 0.3f, 0.3f), -0.25f);
    for (float lTarget : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
    {
        // For each target, including the ends 0 and 1, the solver's parameter must bring the
        // residual within 1e-5 of zero.
        float lS =
            KFCurve::SolveWeightedTimeBezier(KFCurve::EvaluateWeightedTimeBezier, 0.0f, 1.0f, lTarget, 0.6f, 0.05f);
        EXPECT_NEAR(KFCurve::EvaluateWeightedTimeBezier(lS, lTarget, 0.6f, 0.05f), 0.0f, 1e-5f) << lTarget;
    }
    float lFlat = KFCurve::SolveWeightedTimeBezier(ConstantFunction, 0.0f, 1.0f, 0.5f, 0.3f, 0.3f);
    EXPECT_TRUE(std::isfinite(lFlat)) << "equal bracket values stop the solver";
}

TEST(KFCurveEvaluateTest, CacheServesRepeatsUntilABracketEnds)
{
    KFCurve lCurve;
    MakeRamp(lCurve);
    // A new curve starts with an invalid cache, and the first cached call fills it.
    EXPECT_FALSE(lCurve.IsEvaluationCacheValid());
    EXPECT_EQ(lCurve.EvaluateCached(Seconds(0.5)), 5.0f);
    EXPECT_TRUE(lCurve.IsEvaluationCacheValid());
    // Writing the value through the key pointer does not invalidate the cache. That is why the
    // cached call still returns the old 5.
    lCurve.KeyGetPtr(1)->SetValue(20.0f);
    EXPECT_EQ(lCurve.EvaluateCached(Seconds(0.5)), 5.0f) << "served from the cache";
    EXPECT_EQ(lCurve.Evaluate(Seconds(0.5)), 10.0f) << "plain evaluation ignores the cache";
    // A modify begin/end pair invalidates the cache even with nothing done between the two calls.
    // The next cached call then recomputes from key 1's new value 20, giving 10 at 0.5 s.
    lCurve.KeyModifyBegin();
    lCurve.KeyModifyEnd();
    EXPECT_FALSE(lCurve.IsEvaluationCacheValid());
    EXPECT_EQ(lCurve.EvaluateCached(Seconds(0.5)), 10.0f);

    // A stored time and value are served as given for that time, with no evaluation.
    lCurve.SetEvaluationCache(Seconds(3), 1.25);
    EXPECT_EQ(lCurve.EvaluateCached(Seconds(3)), 1.25f);
    lCurve.ResetEvaluationCache();
    EXPECT_FALSE(lCurve.IsEvaluationCacheValid());
    EXPECT_EQ(lCurve.GetEvaluationCacheValue(), 0.0f);
    // KTIME_INFINITE lies past the last key, so the expected 20 is key 1's value held beyond the
    // end.
    EXPECT_EQ(lCurve.EvaluateCached(KTIME_INFINITE), 20.0f) << "the empty cache's own time is evaluated too";
}

// A weighted segment with flat tangents from (0 s, 0) to (1 s, 10): the value
// curve has the control values 0, 0, 10, 10 and reaches 5 at parameter 1/2, where
// the time curve (control values 0, wR, 1 - wL, 1) stands at (3 wR + 3 (1 - wL) + 1) / 8.
// Unequal weights tell the right weight of key 0 from the left weight of key 1.
TEST(KFCurveEvaluateTest, UnequalWeightsStretchTheirOwnSide)
{
    for (float lRight : {0.6f, 0.2f})
    {
        float lLeft = lRight == 0.6f ? 0.2f : 0.6f;
        KFCurve lCurve;
        AddKey(lCurve, 0.0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER);
        AddKey(lCurve, 1.0, 10.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER);
        lCurve.KeySetRightTangentWeight(0, lRight);
        lCurve.KeySetLeftTangentWeight(1, lLeft);
        // The weights are stored in steps of 1/9999.
        double lStoredRight = lCurve.KeyGetRightTangentWeight(0);
        double lStoredLeft = lCurve.KeyGetLeftTangentWeight(1);
        // Worked: right 0.6 and left 0.2 give (1.8 + 2.4 + 1) / 8 = 0.65 s. The swapped weights
        // give (0.6 + 1.2 + 1) / 8 = 0.35 s. The value at that time must be 5, so each weight must
        // act on its own side.
        double lHalfway = (3.0 * lStoredRight + 3.0 * (1.0 - lStoredLeft) + 1.0) / 8.0;
        EXPECT_NEAR(lCurve.Evaluate(Seconds(lHalfway)), 5.0f, 1e-4) << lRight << " " << lLeft;
    }
}

// Keys at equal times make a jump. Each side of it evaluates as a curve that ends
// at the jump would: finite, and with the key on that side holding its value.
struct JumpCase
{
    const char* mName;
    // Writes key pIndex at the given time and value into a buffer already sized, in one of the key
    // styles below.
    void (*mWrite)(KFCurve& pCurve, int pIndex, double pSeconds, float pValue);
};

// Four key styles: cubic auto, cubic auto with explicit slopes 40 and -30, TCB with three fixed
// parameters, and linear.
const JumpCase kJumpCases[] = {
    {"auto",
     [](KFCurve& pCurve, int pIndex, double pSeconds, float pValue) {
         pCurve.KeySet(pIndex, Seconds(pSeconds), pValue, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO);
     }},
    {"auto with a right auto value",
     [](KFCurve& pCurve, int pIndex, double pSeconds, float pValue) {
         pCurve.KeySet(pIndex, Seconds(pSeconds), pValue, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, 40.0f,
                       -30.0f);
     }},
    {"TCB", [](KFCurve& pCurve, int pIndex, double pSeconds,
               float pValue) { pCurve.KeySetTCB(pIndex, Seconds(pSeconds), pValue, 0.2f, 0.3f, -0.4f); }},
    {"linear",
     [](KFCurve& pCurve, int pIndex, double pSeconds, float pValue) {
         pCurve.KeySet(pIndex, Seconds(pSeconds), pValue, KFCURVE_INTERPOLATION_LINEAR, KFCURVE_TANGEANT_AUTO);
     }},
};

// Sizes the key buffer to the list first, then writes each key by index in list order. The lists
// below are already in time order.
void WriteKeys(KFCurve& pCurve, const JumpCase& pCase, const std::vector<std::pair<double, float>>& pKeys)
{
    pCurve.ResizeKeyBuffer(static_cast<int>(pKeys.size()));
    for (size_t lIndex = 0; lIndex < pKeys.size(); ++lIndex)
    {
        pCase.mWrite(pCurve, static_cast<int>(lIndex), pKeys[lIndex].first, pKeys[lIndex].second);
    }
}

TEST(KFCurveEvaluateTest, KeysAtEqualTimesMakeAJump)
{
    for (const JumpCase& lCase : kJumpCases)
    {
        SCOPED_TRACE(lCase.mName);
        KFCurve lJump, lBefore, lAfter;
        // The jump curve holds two keys at 1 s, with values 1 and 5. lBefore and lAfter are its
        // two halves as separate curves.
        WriteKeys(lJump, lCase, {{0.0, 0.0f}, {1.0, 1.0f}, {1.0, 5.0f}, {2.0, 6.0f}});
        WriteKeys(lBefore, lCase, {{0.0, 0.0f}, {1.0, 1.0f}});
        WriteKeys(lAfter, lCase, {{1.0, 5.0f}, {2.0, 6.0f}});
        for (double lSeconds : {0.25, 0.5, 0.75})
        {
            float lValue = lJump.Evaluate(Seconds(lSeconds));
            EXPECT_TRUE(std::isfinite(lValue)) << lSeconds;
            // EXPECT_EQ needs bit-identical values, so the jump must not change the segment's
            // interpolation in any way.
            EXPECT_EQ(lValue, lBefore.Evaluate(Seconds(lSeconds))) << lSeconds;
        }
        for (double lSeconds : {1.25, 1.5, 1.75})
        {
            float lValue = lJump.Evaluate(Seconds(lSeconds));
            EXPECT_TRUE(std::isfinite(lValue)) << lSeconds;
            EXPECT_EQ(lValue, lAfter.Evaluate(Seconds(lSeconds))) << lSeconds;
        }
        // The derivatives at the jump keys must match those of the half curves' end keys at the
        // same time.
        EXPECT_EQ(lJump.KeyGetLeftDerivative(1), lBefore.KeyGetLeftDerivative(1));
        EXPECT_EQ(lJump.KeyGetRightDerivative(1), lBefore.KeyGetRightDerivative(1));
        EXPECT_EQ(lJump.KeyGetLeftDerivative(2), lAfter.KeyGetLeftDerivative(0));
        EXPECT_EQ(lJump.KeyGetRightDerivative(2), lAfter.KeyGetRightDerivative(0));
        EXPECT_TRUE(std::isfinite(lJump.EvaluateRightDerivative(Seconds(1.5))));
    }

    // Keys that all share one time, also at the ends, under keep-slope
    // extrapolation, which reads the end keys' slopes.
    KFCurve lStacked;
    // Three keys appended at the same 1 s, so the first and last keys are both part of the stack.
    for (float lValue : {1.0f, 2.0f, 3.0f})
    {
        lStacked.KeyAppendFast(Seconds(1), lValue);
    }
    lStacked.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    lStacked.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    lStacked.SetPreExtrapolationCount(-1);
    lStacked.SetPostExtrapolationCount(-1);
    // Before the stack, the value is the first key's 1. After it, the value is the last key's 3.
    // The zero derivatives checked below keep both sides flat.
    EXPECT_EQ(lStacked.Evaluate(Seconds(0)), 1.0f);
    EXPECT_EQ(lStacked.Evaluate(Seconds(2)), 3.0f);
    for (int lIndex = 0; lIndex < 3; ++lIndex)
    {
        EXPECT_EQ(lStacked.KeyGetLeftDerivative(lIndex), 0.0f) << lIndex;
        EXPECT_EQ(lStacked.KeyGetRightDerivative(lIndex), 0.0f) << lIndex;
    }
}

} // namespace
