// Tests of shape-keeping key insertion on KFCurve: the curve evaluates the same
// before and after for every tangent kind, weighted segments are split exactly,
// TCB neighbours keep their slopes, and the refusals change nothing.
#include "fbxfilesdk/animation/kfcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/animation/kfcurvetesting.h"

namespace {

// Takes 201 evenly spaced samples from pFrom to pTo, both ends included. For the span -0.5 s to
// 3.5 s used below they are 0.02 s apart and reach half a second past the first and last keys, so
// the extrapolated ends are compared too.
std::vector<float> Sample(KFCurve& pCurve, double pFrom, double pTo)
{
    std::vector<float> lValues;
    for (int lStep = 0; lStep <= 200; ++lStep)
    {
        lValues.push_back(pCurve.Evaluate(Seconds(pFrom + (pTo - pFrom) * lStep / 200.0)));
    }
    return lValues;
}

// KeyInsert is given no slot pointer and takes its time from the evaluation cache, so the curve is
// evaluated at the wanted time first. Without a cached time the insertion is refused, as
// RefusalsChangeNothing checks. The result says whether a key was inserted.
bool InsertKeepingShape(KFCurve& pCurve, double pSeconds, uint32_t pMode)
{
    pCurve.EvaluateCached(Seconds(pSeconds));
    return pCurve.KeyInsert(nullptr, KFCURVE_INTERPOLATION_CUBIC, pMode, KFCURVE_CONTINUITY_INSERT, true,
                            KTIME_INFINITE, 0.0);
}

// Adds a cubic key. pData0 and pData1 go to AddKey as the key's two tangent items and are flat by
// default.
void AddCubic(KFCurve& pCurve, double pSeconds, float pValue, uint32_t pMode, float pData0 = 0.0f, float pData1 = 0.0f)
{
    AddKey(pCurve, pSeconds, pValue, KFCURVE_INTERPOLATION_CUBIC, pMode, pData0, pData1);
}

TEST(KFCurveInsertTest, KeepShapeLeavesTheCurveUnchangedForEveryTangentKind)
{
    struct Case
    {
        const char* mName;
        uint32_t mMode;
        bool mWeighted;
        double mInsertAt;
    };
    // Every insertion time lies between the keys at 1 s and 2 s, so the new key takes index 2 and
    // the old key 2 moves to index 3. The time 1.95 s puts the new key close to the key at 2 s.
    const Case lCases[] = {
        {"auto", KFCURVE_TANGEANT_AUTO, false, 1.3},
        {"auto far", KFCURVE_TANGEANT_AUTO, false, 1.95},
        {"auto break", KFCURVE_TANGEANT_AUTO_BREAK, false, 1.5},
        {"user", KFCURVE_TANGEANT_USER, false, 1.7},
        {"user break", KFCURVE_TANGEANT_BREAK, false, 1.2},
        {"tcb", KFCURVE_TANGEANT_TCB, false, 1.4},
        {"weighted auto", KFCURVE_TANGEANT_AUTO, true, 1.35},
        {"weighted user", KFCURVE_TANGEANT_USER, true, 1.8},
    };
    for (const Case& lCase : lCases)
    {
        // Item 1 of a key holds the next key's left side: for unbroken user keys
        // it equals that key's right slope (item 0).
        KFCurve lCurve;
        // The keys hold values 0, 2, 1 and 3.5 at 0 to 3 s. Each key's second item repeats the
        // next key's first, so the user cases start unbroken.
        AddCubic(lCurve, 0.0, 0.0f, lCase.mMode, 1.5f, 30.0f);
        AddCubic(lCurve, 1.0, 2.0f, lCase.mMode, 30.0f, -1.0f);
        AddCubic(lCurve, 2.0, 1.0f, lCase.mMode, -1.0f, 0.5f);
        AddCubic(lCurve, 3.0, 3.5f, lCase.mMode, 0.5f, 0.0f);
        if (lCase.mMode == KFCURVE_TANGEANT_TCB)
        {
            // The two inner keys get unlike tension, continuity and bias, with a tension of 0.99
            // on key 2, so the split has more than default TCB slopes to keep.
            lCurve.KeySetTCB(1, Seconds(1), 2.0f, 0.2f, 0.3f, -0.1f);
            lCurve.KeySetTCB(2, Seconds(2), 1.0f, 0.99f, -0.2f, 0.4f);
        }
        if (lCase.mWeighted)
        {
            // Weights on the right side of key 1 and the left side of key 2 make the segment that
            // receives the new key a weighted one.
            lCurve.KeySetRightTangentWeight(1, 0.6f);
            lCurve.KeySetLeftTangentWeight(2, 0.15f);
        }
        std::vector<float> lBefore = Sample(lCurve, -0.5, 3.5);
        // The outer sides of the two keys around the insertion are read now. Inserting between
        // them must leave key 1's left slope and the moved key's right slope as they were.
        float lLeftOfOne = lCurve.KeyGetLeftDerivative(1);
        float lRightOfTwo = lCurve.KeyGetRightDerivative(2);
        ASSERT_TRUE(InsertKeepingShape(lCurve, lCase.mInsertAt, lCase.mMode)) << lCase.mName;
        // The four keys plus the inserted one.
        ASSERT_EQ(lCurve.KeyGetCount(), 5) << lCase.mName;
        std::vector<float> lAfter = Sample(lCurve, -0.5, 3.5);
        // Split weights are stored to 1/9999, which moves a long handle by a little.
        const float lTolerance = lCase.mWeighted ? 2e-3f : 2e-5f;
        for (size_t lIndex = 0; lIndex < lBefore.size(); ++lIndex)
        {
            EXPECT_NEAR(lAfter[lIndex], lBefore[lIndex], lTolerance) << lCase.mName << " sample " << lIndex;
        }
        EXPECT_NEAR(lCurve.KeyGetLeftDerivative(1), lLeftOfOne, 1e-4f) << lCase.mName;
        // The old key 2 is key 3 after the insertion, so its right slope is compared there.
        EXPECT_NEAR(lCurve.KeyGetRightDerivative(3), lRightOfTwo, 1e-4f) << lCase.mName;
        // Checks the first three raw float items of every key, the new one included, for NaN and
        // infinity.
        for (int lKey = 0; lKey < lCurve.KeyGetCount(); ++lKey)
        {
            for (int lWord = 0; lWord < 3; ++lWord)
            {
                EXPECT_TRUE(std::isfinite(lCurve.KeyGetRawDataFloat(lKey, lWord))) << lCase.mName << " " << lKey;
            }
        }
    }
}

TEST(KFCurveInsertTest, TcbNeighboursKeepTheirTension)
{
    KFCurve lCurve;
    AddCubic(lCurve, 0.0, 0.0f, KFCURVE_TANGEANT_AUTO);
    AddCubic(lCurve, 3.0, 3.0f, KFCURVE_TANGEANT_AUTO);
    // KeySetTCB is given each key's time and value along with its three TCB parameters; the key at
    // index 1 gets a tension of 0.995.
    lCurve.KeySetTCB(0, Seconds(0), 0.0f, 0.4f, 0.0f, 0.0f);
    lCurve.KeySetTCB(1, Seconds(1), 2.0f, 0.995f, 0.0f, 0.0f);
    AddCubic(lCurve, 2.0, 1.0f, KFCURVE_TANGEANT_AUTO);
    lCurve.KeySetTCB(2, Seconds(2), 1.0f, 0.3f, 0.1f, 0.0f);
    ASSERT_TRUE(InsertKeepingShape(lCurve, 1.5, KFCURVE_TANGEANT_TCB));
    EXPECT_EQ(lCurve.KeyGetRawDataFloat(1, KFCURVEKEY_TCB_TENSION), 0.0f) << "tension near 1 becomes 0";
    // The key given tension 0.3 at 2 s is read at index 3 because the key inserted at 1.5 s lands
    // before it, and its tension must come through unchanged.
    EXPECT_EQ(lCurve.KeyGetRawDataFloat(3, KFCURVEKEY_TCB_TENSION), 0.3f);
}

TEST(KFCurveInsertTest, TcbFromDerivativesNeverStoresNaN)
{
    KFCurve lFlat;
    // Three level keys of value 1 give zero chords on both sides of each key. The cases pair them
    // with opposite slopes, equal slopes, a zero slope on one side, and tension 1.
    AddCubic(lFlat, 0.0, 1.0f, KFCURVE_TANGEANT_TCB);
    AddCubic(lFlat, 1.0, 1.0f, KFCURVE_TANGEANT_TCB);
    AddCubic(lFlat, 2.0, 1.0f, KFCURVE_TANGEANT_TCB);
    struct Case
    {
        double mTension;
        double mLeft;
        double mRight;
    };
    const Case lCases[] = {{0.0, 1.0, -1.0}, {0.0, 1.0, 1.0}, {0.5, 0.0, 2.0}, {1.0, 3.0, 3.0}};
    for (int lKey = 0; lKey < 3; ++lKey)
    {
        for (const Case& lCase : lCases)
        {
            double lT = lCase.mTension, lK = 7.0, lB = 7.0;
            // Runs for each key, the two end keys included, and each of those has a neighbour on
            // one side only.
            ComputeTcbFromDerivatives(lT, lK, lB, lCase.mLeft, lCase.mRight, lFlat, lKey);
            EXPECT_TRUE(std::isfinite(lT) && std::isfinite(lK) && std::isfinite(lB))
                << lKey << " " << lCase.mLeft << " " << lCase.mRight;
        }
    }

    KFCurve lCurve;
    AddCubic(lCurve, 0.0, 0.0f, KFCURVE_TANGEANT_TCB);
    AddCubic(lCurve, 1.0, 1.0f, KFCURVE_TANGEANT_TCB);
    AddCubic(lCurve, 2.0, 4.0f, KFCURVE_TANGEANT_TCB);
    // Key 1 of the values 0, 1, 4 has chords 1 and 3 on its two sides. Asking for slope 1.5 on
    // both sides keeps the given tension 0.25, and the parameters found, written back with
    // KeySetTCB, must give those slopes back.
    double lT = 0.25, lK = 0.0, lB = 0.0;
    ComputeTcbFromDerivatives(lT, lK, lB, 1.5, 1.5, lCurve, 1);
    lCurve.KeySetTCB(1, Seconds(1), 1.0f, float(lT), float(lK), float(lB));
    EXPECT_EQ(lT, 0.25);
    EXPECT_NEAR(lCurve.KeyGetLeftDerivative(1), 1.5f, 1e-5f);
    EXPECT_NEAR(lCurve.KeyGetRightDerivative(1), 1.5f, 1e-5f);
}

TEST(KFCurveInsertTest, RefusalsChangeNothing)
{
    KFCurve lCurve;
    AddCubic(lCurve, 0.0, 0.0f, KFCURVE_TANGEANT_AUTO);
    AddCubic(lCurve, 1.0, 1.0f, KFCURVE_TANGEANT_AUTO);
    // A fresh curve has evaluated nothing, so KeyInsert has no time to insert at.
    EXPECT_FALSE(lCurve.KeyInsert(nullptr, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO,
                                  KFCURVE_CONTINUITY_INSERT, true, KTIME_INFINITE, 0.0))
        << "no cached time";
    // 0.999 s lies 0.001 s from key 1, which is less than the tolerance 0.01 passed below.
    lCurve.EvaluateCached(Seconds(0.999));
    EXPECT_FALSE(lCurve.KeyInsert(nullptr, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO,
                                  KFCURVE_CONTINUITY_INSERT, true, KTIME_INFINITE, 0.01))
        << "within the tolerance of key 1";
    // At 0.5 s both keys are exactly 0.5 s away, so a tolerance of 0.5 already reaches them and
    // 3.0 spans the whole curve. A negative tolerance and a NaN tolerance must be refused as well.
    for (double lTolerance : {-0.1, 0.5, 3.0, std::nan("")})
    {
        // The time is cached again on each pass, so every refusal comes from the tolerance and not
        // from a missing cached time.
        lCurve.EvaluateCached(Seconds(0.5));
        EXPECT_FALSE(lCurve.KeyInsert(nullptr, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, KFCURVE_CONTINUITY,
                                      true, KTIME_INFINITE, lTolerance))
            << lTolerance;
    }
    // None of the refusals added or moved a key.
    EXPECT_EQ(lCurve.KeyGetCount(), 2);
    EXPECT_EQ(lCurve.KeyGetTime(1), Seconds(1));
}

// A corner gives user keys flat sides and auto keys broken sides along the chords.
TEST(KFCurveInsertTest, CornerInsertion)
{
    for (uint32_t lMode : {KFCURVE_TANGEANT_AUTO, KFCURVE_TANGEANT_USER})
    {
        KFCurve lCurve;
        AddCubic(lCurve, 0.0, 0.0f, lMode, 2.0f, 5.0f);
        AddCubic(lCurve, 2.0, 4.0f, lMode, 5.0f, 2.0f);
        // The value cached at 1 s becomes the new key's value, and the slot pointer receives the
        // new key's index.
        lCurve.EvaluateCached(Seconds(1));
        float lValue = lCurve.GetEvaluationCacheValue();
        int lSlot = -1;
        ASSERT_TRUE(lCurve.KeyInsert(&lSlot, KFCURVE_INTERPOLATION_CUBIC, lMode, KFCURVE_CONTINUITY_FLAT, true,
                                     KTIME_INFINITE, 0.0));
        EXPECT_EQ(lSlot, 1);
        EXPECT_EQ(lCurve.KeyGetValue(1), lValue);
        // The insertion leaves the evaluation cache invalid, so a later evaluation cannot serve
        // the value cached before it.
        EXPECT_FALSE(lCurve.IsEvaluationCacheValid());
        if (lMode == KFCURVE_TANGEANT_USER)
        {
            EXPECT_EQ(lCurve.KeyGetTangentMode(1), KFCURVE_TANGEANT_USER);
            EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), 0.0f);
            EXPECT_EQ(lCurve.KeyGetRightDerivative(1), 0.0f);
        }
        else
        {
            EXPECT_EQ(lCurve.KeyGetTangentMode(1), KFCURVE_TANGEANT_AUTO_BREAK);
            // Both chords span 1 s, from (0, 0) to (1, lValue) and from (1, lValue) to (2, 4), so
            // the auto key's broken sides equal lValue and 4 - lValue.
            EXPECT_NEAR(lCurve.KeyGetLeftDerivative(1), lValue, 1e-5f);
            EXPECT_NEAR(lCurve.KeyGetRightDerivative(1), 4.0f - lValue, 1e-5f);
        }
    }
}

TEST(KFCurveInsertTest, KeyAddKeepingShape)
{
    KFCurve lCurve;
    // An empty curve takes the key at index 0.
    EXPECT_EQ(lCurve.KeyAddKeepingShape(Seconds(1)), 0);
    EXPECT_EQ(lCurve.KeyGetCount(), 1);
    lCurve.KeySetValue(0, 2.0f);
    KFCurveKey lKey;
    lKey.Init();
    lKey.Set(Seconds(2), 6.0f, KFCURVE_INTERPOLATION_LINEAR, KFCURVE_TANGEANT_USER);
    lCurve.KeyAdd(Seconds(2), lKey);
    // Both keys are now linear, so the curve runs straight from 2 at 1 s to 6 at 2 s.
    lCurve.KeySetInterpolation(0, KFCURVE_INTERPOLATION_LINEAR);

    Recorder lRecorder;
    lCurve.CallbackRegister(&Recorder::Callback, &lRecorder);
    // A time that already has a key returns that key's index, adds nothing and sends no notice.
    EXPECT_EQ(lCurve.KeyAddKeepingShape(Seconds(2)), 1) << "an existing key";
    EXPECT_EQ(lCurve.KeyGetCount(), 2);
    EXPECT_TRUE(lRecorder.mEvents.empty());

    EXPECT_EQ(lCurve.KeyAddKeepingShape(Seconds(1.5)), 1);
    ASSERT_EQ(lCurve.KeyGetCount(), 3);
    // Halfway along the linear segment the value is 2 + (6 - 2) * 0.5 = 4, and the new key takes
    // the segment's interpolation.
    EXPECT_EQ(lCurve.KeyGetValue(1), 4.0f);
    EXPECT_EQ(lCurve.KeyGetInterpolation(1), KFCURVE_INTERPOLATION_LINEAR);
    ASSERT_EQ(lRecorder.mEvents.size(), 1u) << "one notice for the whole insertion";
    EXPECT_TRUE(lRecorder.mEvents[0].mType & KFCURVEEVENT_KEYADD);

    // Beyond the last key the curve stays at that key's value of 6, so the appended key takes 6.
    EXPECT_EQ(lCurve.KeyAddKeepingShape(Seconds(5)), 3) << "after the last key: the old count";
    ASSERT_EQ(lCurve.KeyGetCount(), 4);
    EXPECT_EQ(lCurve.KeyGetInterpolation(3), KFCURVE_INTERPOLATION_LINEAR);
    EXPECT_EQ(lCurve.KeyGetTangentMode(3), KFCURVE_TANGEANT_USER) << "copies the last key's kind";
    EXPECT_EQ(lCurve.KeyGetValue(3), 6.0f);

    EXPECT_EQ(lCurve.KeyAddKeepingShape(KTIME_INFINITE), -1) << "no key can stand at the infinite time";
    EXPECT_EQ(lCurve.KeyGetCount(), 4);
    lCurve.CallbackUnregister(&Recorder::Callback, &lRecorder);

    // The kind copied is the tangent mode proper; the clamp is not part of it.
    KFCurve lClamped;
    // Both keys carry the clamp bit along with auto-break.
    AddCubic(lClamped, 0.0, 1.0f, KFCURVE_TANGEANT_AUTO_BREAK | KFCURVE_GENERIC_CLAMP);
    AddCubic(lClamped, 1.0, 3.0f, KFCURVE_TANGEANT_AUTO_BREAK | KFCURVE_GENERIC_CLAMP);
    ASSERT_EQ(lClamped.KeyAddKeepingShape(Seconds(0.5)), 1);
    EXPECT_EQ(lClamped.KeyGetTangentMode(1, true), KFCURVE_TANGEANT_AUTO_BREAK);
}

// A new key before the first key gives that key back its left side as a new
// key after the last key gives that key back its right side: a curve and its
// mirror image in time end with mirrored neighbours, for every kind of
// neighbour.
TEST(KFCurveInsertTest, ANewKeyAtEitherEndGivesItsNeighbourItsOuterSideBack)
{
    // Covers neighbour kinds set through explicit slopes as well as those set through auto values.
    for (uint32_t lMode : {KFCURVE_TANGEANT_USER, KFCURVE_TANGEANT_BREAK, KFCURVE_TANGEANT_AUTO,
                           KFCURVE_TANGEANT_AUTO_BREAK})
    {
        SCOPED_TRACE(lMode);
        // The neighbour at 0 s, a plain auto key one second further out.
        KFCurve lCurves[2];
        for (int lSide = 0; lSide < 2; ++lSide)
        {
            // Side 0 puts the auto key at +1 s, so the neighbour at 0 s is the first key. Side 1
            // puts it at -1 s, so the neighbour is the last key.
            const double lSign = lSide == 0 ? 1.0 : -1.0;
            AddCubic(lCurves[lSide], lSign * 1.0, 3.0f, KFCURVE_TANGEANT_AUTO);
            AddCubic(lCurves[lSide], 0.0, 1.0f, lMode);
            const int lNeighbour = lSide == 0 ? 0 : 1;
            // Mirroring time negates slopes and swaps sides. Side 0's left 0.75 and right 0.5
            // become side 1's right -0.75 and left -0.5, while the auto values 20 and 30 only
            // swap.
            const float lIn = lSide == 0 ? 0.75f : -0.5f;
            const float lOut = lSide == 0 ? 0.5f : -0.75f;
            // Modes whose bits include the user bit take explicit slopes; the others take auto
            // values.
            if (lMode & KFCURVE_TANGEANT_USER)
            {
                lCurves[lSide].KeySetLeftDerivative(lNeighbour, lIn);
                lCurves[lSide].KeySetRightDerivative(lNeighbour, lOut);
            }
            else
            {
                lCurves[lSide].KeySetLeftAuto(lNeighbour, lSide == 0 ? 20.0f : 30.0f);
                lCurves[lSide].KeySetRightAuto(lNeighbour, lSide == 0 ? 30.0f : 20.0f);
            }
            // The cached time lies one second beyond the neighbour on its outer side, before the
            // first key or after the last, with a value of 5.
            lCurves[lSide].SetEvaluationCache(Seconds(-lSign * 1.0), 5.0);
            ASSERT_TRUE(lCurves[lSide].KeyInsert(nullptr, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO,
                                                 KFCURVE_CONTINUITY, true, KTIME_INFINITE, 0.0));
            ASSERT_EQ(lCurves[lSide].KeyGetCount(), 3);
        }
        // The old first key is now key 1 of the first curve, the old last key
        // key 1 of the second.
        EXPECT_EQ(lCurves[0].KeyGetTangentMode(1), lCurves[1].KeyGetTangentMode(1));
        // Left is compared with negated right and right with negated left, as the mirror requires;
        // the auto values below compare without negation.
        EXPECT_NEAR(lCurves[0].KeyGetLeftDerivative(1), -lCurves[1].KeyGetRightDerivative(1), 1e-4f);
        EXPECT_NEAR(lCurves[0].KeyGetRightDerivative(1), -lCurves[1].KeyGetLeftDerivative(1), 1e-4f);
        EXPECT_NEAR(lCurves[0].KeyGetLeftAuto(1), lCurves[1].KeyGetRightAuto(1), 1e-4f);
        EXPECT_NEAR(lCurves[0].KeyGetRightAuto(1), lCurves[1].KeyGetLeftAuto(1), 1e-4f);
    }
}

TEST(KFCurveInsertTest, SlopeAtAnyTime)
{
    KFCurve lCurve;
    // A curve with no keys has slope 0 everywhere.
    EXPECT_EQ(lCurve.EvaluateLeftDerivative(Seconds(1)), 0.0f);
    AddCubic(lCurve, 0.0, 0.0f, KFCURVE_TANGEANT_USER, 1.0f, 3.0f);
    AddCubic(lCurve, 2.0, 4.0f, KFCURVE_TANGEANT_USER, 3.0f, 0.0f);
    // Outside the keys, left of the first and right of the last, the slope is 0.
    EXPECT_EQ(lCurve.EvaluateLeftDerivative(Seconds(-1)), 0.0f);
    EXPECT_EQ(lCurve.EvaluateRightDerivative(Seconds(3)), 0.0f);
    // At a key the slope is the key's own: key 0's right item of 1 and, through key 0's second
    // item, key 1's left slope of 3.
    EXPECT_EQ(lCurve.EvaluateRightDerivative(Seconds(0)), 1.0f);
    EXPECT_EQ(lCurve.EvaluateLeftDerivative(Seconds(2)), 3.0f);
    // Numerical slope of the evaluated curve in the middle of the segment.
    const double lStep = 1e-3;
    // A central difference over ±1 ms around 1 s, compared within 0.01.
    double lNumeric = (lCurve.Evaluate(Seconds(1.0 + lStep)) - lCurve.Evaluate(Seconds(1.0 - lStep))) / (2 * lStep);
    EXPECT_NEAR(lCurve.EvaluateLeftDerivative(Seconds(1)), lNumeric, 1e-2);
    // Inside a segment the curve is smooth, so the left and right slopes at 1 s are equal.
    EXPECT_EQ(lCurve.EvaluateLeftDerivative(Seconds(1)), lCurve.EvaluateRightDerivative(Seconds(1)));
}

} // namespace
