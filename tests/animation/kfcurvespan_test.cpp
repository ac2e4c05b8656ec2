// Tests of replacing a KFCurve's keys over a span by another curve's keys: plain,
// Euler and quaternion forms, seam slopes, the flat fill of an empty source, and
// spans that reach the infinities.
#include "fbxfilesdk/animation/kfcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "tests/animation/kfcurvetesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

// Tick count of one frame. FramesOf divides key times by it with integer division, so these tests
// keep every key on a whole frame.
const int64_t kFrame = 1539538600LL;

KTime Frames(int64_t pFrames)
{
    return KTime(pFrames * kFrame);
}

// A cubic key with its right slope and next-left slope given directly.
void AddUser(KFCurve& pCurve, KTime pTime, float pValue, float pRight = 0.0f, float pNextLeft = 0.0f,
             uint32_t pMode = KFCURVE_TANGEANT_USER)
{
    pCurve.KeyAdd(pTime, MakeKeyAt(pTime, pValue, KFCURVE_INTERPOLATION_CUBIC, pMode, pRight, pNextLeft));
}

std::vector<int64_t> FramesOf(const KFCurve& pCurve)
{
    std::vector<int64_t> lFrames;
    for (int lIndex = 0; lIndex < pCurve.KeyGetCount(); ++lIndex)
    {
        lFrames.push_back(pCurve.KeyGetTime(lIndex).Get() / kFrame);
    }
    return lFrames;
}

TEST(KFCurveSpanTest, PlainReplacementOverAFiniteSpan)
{
    struct Case
    {
        int64_t mOffsetFrames;
        std::vector<int64_t> mDestination;
        std::vector<int64_t> mExpected;
    };
    // With offset 0 the keys at 12 and 18 inside [10, 20] give way to the source keys at 10 and
    // 20. With offset 100 the copies land at 110 and 120, and the keys at 105 and 125 around them
    // stay.
    const Case lCases[] = {
        {0, {0, 12, 18, 40}, {0, 10, 20, 40}},
        {100, {0, 12, 18, 40, 105, 115, 125}, {0, 12, 18, 40, 105, 110, 120, 125}},
    };
    for (const Case& lCase : lCases)
    {
        KFCurve lSource;
        for (int64_t lFrame : {0, 10, 20, 30})
        {
            AddUser(lSource, Frames(lFrame), float(lFrame) + 0.5f);
        }
        KFCurve lDestination;
        for (int64_t lFrame : lCase.mDestination)
        {
            AddUser(lDestination, Frames(lFrame), -float(lFrame));
        }
        // The copied source keys take the values frame + 0.5.
        lDestination.ReplaceKeysOverSpan(lSource, Frames(10), Frames(20), true, false, Frames(lCase.mOffsetFrames));
        EXPECT_EQ(FramesOf(lDestination), lCase.mExpected) << lCase.mOffsetFrames;
        int lSlot = 0;
        // KeyFind returns a fractional index; a whole number means a key lies exactly at the
        // shifted span start.
        double lFound = lDestination.KeyFind(Frames(10 + lCase.mOffsetFrames), &lSlot);
        ASSERT_EQ(lFound, std::floor(lFound));
        EXPECT_EQ(lDestination.KeyGetValue(int(lFound)), 10.5f);
        // The key after it is the copy of the source key at 20.
        EXPECT_EQ(lDestination.KeyGetValue(int(lFound) + 1), 20.5f);
    }
}

TEST(KFCurveSpanTest, InfiniteSpanSeamsDependOnSnapping)
{
    for (bool lExact : {true, false})
    {
        KFCurve lDestination;
        // A rising curve whose stored slopes are 1 and 7 at 0 s and 7 and 0 at 10 s.
        AddUser(lDestination, Seconds(0), 0.0f, 1.0f, 7.0f);
        AddUser(lDestination, Seconds(10), 10.0f, 7.0f, 0.0f);
        KFCurve lSource;
        AddUser(lSource, Seconds(2), 5.0f, 0.0f, 0.0f, KFCURVE_TANGEANT_BREAK);
        AddUser(lSource, Seconds(4), 5.0f, 0.0f, 0.0f, KFCURVE_TANGEANT_BREAK);
        // Slopes are read before the replacement, since it changes the curve.
        float lInSlope = lDestination.EvaluateLeftDerivative(Seconds(2));
        float lOutSlope = lDestination.EvaluateRightDerivative(Seconds(4));
        lDestination.ReplaceKeysOverSpan(lSource, KTIME_MINUS_INFINITE, KTIME_INFINITE, lExact, false, KTime(0));
        // The destination keys at 0 s and 10 s stay, with the two copies between them.
        ASSERT_EQ(lDestination.KeyGetCount(), 4);
        EXPECT_EQ(lDestination.KeyGetValue(1), 5.0f);
        EXPECT_EQ(lDestination.KeyGetValue(2), 5.0f);
        if (lExact)
        {
            // Exactly on the span, the copy keeps the incoming slope 7 stored on the key at 0 s.
            EXPECT_EQ(lDestination.KeyGetLeftDerivative(1), 7.0f) << "no start seam";
            EXPECT_EQ(lDestination.KeyGetRightDerivative(2), 0.0f) << "no stop seam";
        }
        else
        {
            // Off the exact span, the seams take the slopes the destination had at 2 s and 4 s.
            EXPECT_EQ(lDestination.KeyGetLeftDerivative(1), lInSlope);
            EXPECT_EQ(lDestination.KeyGetRightDerivative(2), lOutSlope);
        }
    }
}

TEST(KFCurveSpanTest, NoCopiedKeyWritesNoSeamSlope)
{
    KFCurve lDestination;
    AddUser(lDestination, Seconds(0), 0.0f, 3.0f, 3.0f);
    AddUser(lDestination, Seconds(1), 3.0f, 3.0f, 3.0f);
    AddUser(lDestination, Seconds(10), 1.0f, 3.0f, 3.0f);
    KFCurve lSource;
    AddUser(lSource, Seconds(0), 1.0f);
    AddUser(lSource, Seconds(10), 1.0f);
    // Neither the span [4 s, 6 s] nor its surroundings hold a source key, so nothing is copied.
    lDestination.ReplaceKeysOverSpan(lSource, Seconds(4), Seconds(6), true, false, KTime(0));
    ASSERT_EQ(lDestination.KeyGetCount(), 3);
    // The stored slopes of 3 are unchanged.
    EXPECT_EQ(lDestination.KeyGetRightDerivative(0), 3.0f);
    EXPECT_EQ(lDestination.KeyGetRightDerivative(1), 3.0f);
}

TEST(KFCurveSpanTest, EmptySourceFillsTheSpanFlat)
{
    KFCurve lDestination;
    AddUser(lDestination, Seconds(0), 0.0f, 2.0f, 2.0f);
    AddUser(lDestination, Seconds(1.5), 3.0f, 2.0f, 2.0f);
    AddUser(lDestination, Seconds(3), 6.0f, 2.0f, 2.0f);
    // Keys one tick outside the span hold the old course of the curve.
    const KTime lBefore = Seconds(1) - KTime(1);
    const KTime lAfter = Seconds(2) + KTime(1);
    // Values are taken before the replacement changes the curve.
    const float lValueBefore = lDestination.Evaluate(lBefore);
    const float lValueAfter = lDestination.Evaluate(lAfter);
    KFCurve lSource;
    lSource.SetValue(5.0f);
    // The source has no keys, so the span is filled with its default 5.
    lDestination.ReplaceKeysOverSpan(lSource, Seconds(1), Seconds(2), true, true, KTime(0));

    // The key at 1.5 s is replaced by the guards, the two flat span keys and the outer keys.
    ASSERT_EQ(lDestination.KeyGetCount(), 6);
    const KTime lTimes[] = {Seconds(0), lBefore, Seconds(1), Seconds(2), lAfter, Seconds(3)};
    for (int lIndex = 0; lIndex < 6; ++lIndex)
    {
        EXPECT_EQ(lDestination.KeyGetTime(lIndex), lTimes[lIndex]) << lIndex;
    }
    EXPECT_NEAR(lDestination.KeyGetValue(1), lValueBefore, 1e-5f);
    EXPECT_NEAR(lDestination.KeyGetValue(4), lValueAfter, 1e-5f);
    for (int lIndex : {2, 3})
    {
        EXPECT_EQ(lDestination.KeyGetValue(lIndex), 5.0f);
        EXPECT_EQ(lDestination.KeyGetLeftDerivative(lIndex), 0.0f) << lIndex;
        EXPECT_EQ(lDestination.KeyGetRightDerivative(lIndex), 0.0f) << lIndex;
    }
    // Halfway through the span the fill reads exactly 5.
    EXPECT_EQ(lDestination.Evaluate(Seconds(1.5)), 5.0f);

    KFCurve lEmptied;
    AddUser(lEmptied, Seconds(0), 0.0f);
    AddUser(lEmptied, Seconds(1.5), 3.0f);
    lEmptied.ReplaceKeysOverSpan(lSource, Seconds(1), Seconds(2), true, false, KTime(0));
    // Only the key at 0 s is left; the key at 1.5 s inside the span is removed.
    EXPECT_EQ(lEmptied.KeyGetCount(), 1) << "without the fill the span is only emptied";
}

TEST(KFCurveSpanTest, SpansReachingTheInfinitiesDoNotOverflow)
{
    KFCurve lSource;
    lSource.SetValue(2.0f);
    KFCurve lDestination;
    AddUser(lDestination, Seconds(0), 0.0f, 1.0f, 1.0f);
    AddUser(lDestination, Seconds(5), 5.0f, 1.0f, 1.0f);
    // The stop is the positive infinity, with the flat fill.
    lDestination.ReplaceKeysOverSpan(lSource, Seconds(1), KTIME_INFINITE, true, true, KTime(0));
    // Far after the start the curve holds the fill value 2, while the key at 0 s before the span
    // stays 0.
    EXPECT_EQ(lDestination.Evaluate(Seconds(100)), 2.0f);
    EXPECT_EQ(lDestination.Evaluate(Seconds(0)), 0.0f);

    KFCurve lKeyed;
    AddUser(lKeyed, Seconds(1), 9.0f);
    AddUser(lKeyed, Seconds(2), 9.0f);
    KFCurve lTarget;
    AddUser(lTarget, Seconds(0), 0.0f);
    // The offset is itself the infinity, so both copied times saturate to KTIME_INFINITE.
    lTarget.ReplaceKeysOverSpan(lKeyed, Seconds(1), KTIME_INFINITE, false, false, KTIME_INFINITE);
    ASSERT_EQ(lTarget.KeyGetCount(), 2) << "both copies land on the saturated time";
    EXPECT_EQ(lTarget.KeyGetTime(1), KTIME_INFINITE);
    // The two copies meet on one time and leave a single key.
    EXPECT_EQ(lTarget.KeyGetValue(1), 9.0f);
}

TEST(KFCurveSpanTest, EulerOffsetsAndMirrors)
{
    KFCurve lSource;
    // Source slopes 2 and 4 on the first key, 4 and 1 on the second.
    AddUser(lSource, Seconds(1), 30.0f, 2.0f, 4.0f);
    AddUser(lSource, Seconds(2), 40.0f, 4.0f, 1.0f);

    KFCurve lShifted;
    AddUser(lShifted, Seconds(0), 0.0f);
    AddUser(lShifted, Seconds(3), 50.0f);
    AddUser(lShifted, Seconds(4), 60.0f);
    // In this call 360 is added both to the copies, 30 and 40 giving 390 and 400, and to the keys
    // after them, 50 and 60 giving 410 and 420.
    lShifted.ReplaceKeysOverSpanEuler(lSource, Seconds(1), Seconds(2), 360.0f, 360.0f, false, false, true, false,
                                      KTime(0));
    ASSERT_EQ(lShifted.KeyGetCount(), 5);
    const float lShiftedValues[] = {0.0f, 390.0f, 400.0f, 410.0f, 420.0f};
    for (int lIndex = 0; lIndex < 5; ++lIndex)
    {
        EXPECT_EQ(lShifted.KeyGetValue(lIndex), lShiftedValues[lIndex]) << lIndex;
    }

    KFCurve lMirrored;
    AddUser(lMirrored, Seconds(0), 0.0f, 1.0f, 1.0f);
    AddUser(lMirrored, Seconds(3), 50.0f);
    // An open start: no seam slope overwrites the negated one before the copy.
    lMirrored.ReplaceKeysOverSpanEuler(lSource, KTIME_MINUS_INFINITE, Seconds(2), 180.0f, 0.0f, true, false, true,
                                       false, KTime(0));
    ASSERT_EQ(lMirrored.KeyGetCount(), 4);
    EXPECT_EQ(lMirrored.KeyGetValue(1), 150.0f);
    EXPECT_EQ(lMirrored.KeyGetValue(2), 140.0f);
    EXPECT_EQ(lMirrored.KeyGetDataFloat(1, 0), -2.0f) << "user slopes change sign";
    EXPECT_EQ(lMirrored.KeyGetDataFloat(1, 1), -4.0f);
    EXPECT_EQ(lMirrored.KeyGetDataFloat(0, 1), -1.0f) << "the key before the copy has its next-left slope negated";
    EXPECT_EQ(lMirrored.KeyGetValue(3), 50.0f) << "no after offset";

    // Keys after the copy are mirrored about the after offset; only user keys
    // turn their slopes, and the last copied key its next-left slope.
    KFCurve lMirroredAfter;
    AddUser(lMirroredAfter, Seconds(0), 0.0f);
    AddUser(lMirroredAfter, Seconds(3), 50.0f, 3.0f, 5.0f);
    AddUser(lMirroredAfter, Seconds(4), 60.0f, 0.5f, 0.0f, KFCURVE_TANGEANT_AUTO);
    // Worked values: after offset 360 turns 50 into 310 and 60 into 300; the copies keep 30 and
    // 40.
    lMirroredAfter.ReplaceKeysOverSpanEuler(lSource, Seconds(1), Seconds(2), 0.0f, 360.0f, false, true, true, false,
                                            KTime(0));
    ASSERT_EQ(lMirroredAfter.KeyGetCount(), 5);
    EXPECT_EQ(lMirroredAfter.KeyGetValue(2), 40.0f) << "no value offset";
    // The last copy's next-left slope 1 turns negative.
    EXPECT_EQ(lMirroredAfter.KeyGetDataFloat(2, 1), -1.0f);
    EXPECT_EQ(lMirroredAfter.KeyGetValue(3), 310.0f);
    EXPECT_EQ(lMirroredAfter.KeyGetDataFloat(3, 0), -3.0f);
    EXPECT_EQ(lMirroredAfter.KeyGetDataFloat(3, 1), -5.0f);
    EXPECT_EQ(lMirroredAfter.KeyGetValue(4), 300.0f);
    EXPECT_EQ(lMirroredAfter.KeyGetDataFloat(4, KFCURVEKEY_RIGHT_AUTO), 0.5f) << "an auto key keeps its data";
}

TEST(KFCurveSpanTest, QuaternionScalesTheCopiedKeys)
{
    KFCurve lSource;
    AddUser(lSource, Seconds(0), 2.0f);
    AddUser(lSource, Seconds(0.5), 2.0f);
    AddUser(lSource, Seconds(1), 2.0f);
    KFCurve lDestination;
    AddUser(lDestination, Seconds(-1), 1.0f);
    AddUser(lDestination, Seconds(3), 1.0f);
    // The scale runs from 1 at the span start to 2 at its stop, so the copies become 2 × 1, 2 ×
    // 1.5 and 2 × 2.
    lDestination.ReplaceKeysOverSpanQuaternion(lSource, Seconds(0), Seconds(1), 1.0f, 2.0f, true, false, KTime(0));
    ASSERT_EQ(lDestination.KeyGetCount(), 5);
    EXPECT_EQ(lDestination.KeyGetValue(1), 2.0f);
    EXPECT_EQ(lDestination.KeyGetValue(2), 3.0f);
    EXPECT_EQ(lDestination.KeyGetValue(3), 4.0f);

    KFCurve lPoint;
    AddUser(lPoint, Seconds(0), 1.0f);
    // A span of zero length with scales 3 and 5.
    lPoint.ReplaceKeysOverSpanQuaternion(lSource, Seconds(0.5), Seconds(0.5), 3.0f, 5.0f, true, false, KTime(0));
    ASSERT_EQ(lPoint.KeyGetCount(), 2);
    EXPECT_EQ(lPoint.KeyGetValue(1), 6.0f) << "a span without length uses the start's scale";
}

// Time, value and both stored slopes of every key: enough to tell whether a
// replacement changed a curve, and how.
std::vector<std::tuple<int64_t, float, float, float>> KeysOf(const KFCurve& pCurve)
{
    // The slopes are data floats 0 and 1, the right and next-left slopes that AddUser stores.
    std::vector<std::tuple<int64_t, float, float, float>> lKeys;
    for (int lIndex = 0; lIndex < pCurve.KeyGetCount(); ++lIndex)
    {
        lKeys.emplace_back(pCurve.KeyGetTime(lIndex).Get(), pCurve.KeyGetValue(lIndex),
                           pCurve.KeyGetDataFloat(lIndex, 0), pCurve.KeyGetDataFloat(lIndex, 1));
    }
    return lKeys;
}

// Each request of a replacement refused in turn: the curve keeps every key it
// had, or takes the whole replacement, never a span emptied and half filled.
// The destination has keys on both sides of the span, so the copied keys go
// in among stored ones, and keys after the span that the Euler form shifts.
TEST(KFCurveSpanTest, AReplacementRefusedAnyRequestLeavesTheCurveAsItWasOrWhole)
{
    KFCurve lSource;
    // Source keys every two frames across [10, 20], each with slopes 1 and 2.
    for (int64_t lFrame : {10, 12, 14, 16, 18, 20})
    {
        AddUser(lSource, Frames(lFrame), float(lFrame), 1.0f, 2.0f);
    }
    const KFCurve lEmpty;
    using Replace = std::function<void(KFCurve&)>;
    const struct
    {
        const char* mName;
        Replace mReplace;
    } lCases[] = {
        {"plain",
         [&](KFCurve& pCurve) { pCurve.ReplaceKeysOverSpan(lSource, Frames(10), Frames(20), false, false, KTime(0)); }},
        {"plain, offset",
         [&](KFCurve& pCurve) { pCurve.ReplaceKeysOverSpan(lSource, Frames(10), Frames(20), true, false, Frames(5)); }},
        {"empty source fills flat",
         [&](KFCurve& pCurve) { pCurve.ReplaceKeysOverSpan(lEmpty, Frames(10), Frames(20), false, true, KTime(0)); }},
        {"euler",
         [&](KFCurve& pCurve) {
             pCurve.ReplaceKeysOverSpanEuler(lSource, Frames(10), Frames(20), 360.0f, 180.0f, true, true, false, false,
                                             KTime(0));
         }},
        {"quaternion",
         [&](KFCurve& pCurve) {
             pCurve.ReplaceKeysOverSpanQuaternion(lSource, Frames(10), Frames(20), 1.0f, 2.0f, false, false, KTime(0));
         }},
    };
    // Destination keys at 11, 15 and 19 fall inside the span, and keys after it are shifted by the
    // Euler form.
    const auto lMakeDestination = [](KFCurve& pCurve) {
        for (int64_t lFrame : {0, 5, 11, 15, 19, 25, 30, 35})
        {
            AddUser(pCurve, Frames(lFrame), -float(lFrame), 0.5f, 0.25f);
        }
    };
    for (const auto& lCase : lCases)
    {
        KFCurve lReference;
        lMakeDestination(lReference);
        const auto lBefore = KeysOf(lReference);
        lCase.mReplace(lReference);
        const auto lWhole = KeysOf(lReference);
        // A fatal failure here ends the whole test, not only this case.
        ASSERT_NE(lWhole, lBefore) << lCase.mName;
        uint64_t lRefusals = 0;
        // There is no upper bound: the loop ends only at the first pass whose meter reports no
        // failure.
        for (uint64_t lRequest = 1;; ++lRequest)
        {
            KFCurve lCurve;
            lMakeDestination(lCurve);
            bool lRefused = false;
            {
                // The meter lives only in this block, so building the curve and reading its keys
                // run outside it.
                const AllocationMeter lMeter(lRequest);
                lCase.mReplace(lCurve);
                lRefused = lMeter.Failed();
            }
            const auto lAfter = KeysOf(lCurve);
            // A refused pass must leave the old keys or the whole replacement, never a mix.
            EXPECT_TRUE(lAfter == lBefore || lAfter == lWhole) << lCase.mName << ", request " << lRequest;
            if (!lRefused)
            {
                EXPECT_EQ(lAfter, lWhole) << lCase.mName;
                break;
            }
            ++lRefusals;
        }
        // At least one refused pass per case, so each form's refusal path actually runs.
        EXPECT_GT(lRefusals, 0u) << lCase.mName;
    }
}

} // namespace
