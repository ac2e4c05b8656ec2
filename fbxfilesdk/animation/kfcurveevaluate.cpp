// Evaluation of a KFCurve at a time: keep-slope extrapolation, folding of times
// outside the keys by repetition or mirroring, the search for a fractional key
// index, and interpolation of constant, linear, cubic and weighted segments.
#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvemath.h"

using namespace kfcurve;

namespace {

// Caps the secant steps of SolveWeightedTimeBezier; the tolerance ends the search once a step
// moves the parameter by less than it.
const int kSolverIterations = 15;
const double kSolverTolerance = 0.000001;

// Periods counted from a key can exceed 64 bits when times sit near the two
// infinities; the fold is done in 128-bit integers so that the count and the
// offset are exact for every time.
typedef __int128 Wide;

// The search walks from the remembered key towards the time. It gallops (steps
// of 1, 2, 4, ... then halving) so that a jump across many keys costs their
// logarithm; while key times never decrease it stops on the very key a walk of
// one key at a time would.

// The first key at or after pFrom that is the last key or whose next key is not
// before pTime.
int WalkForward(const KFCurve& pCurve, int pFrom, KTime pTime)
{
    // An index passes when the time lies after the next key's time, so the walk must go past it;
    // the last key never passes, which bounds the search.
    const int lLast = pCurve.KeyGetCount() - 1;
    auto lPasses = [&](int pIndex) { return pIndex < lLast && pTime > pCurve.KeyGetPtr(pIndex + 1)->GetTime(); };
    if (!lPasses(pFrom))
    {
        return pFrom;
    }
    // lLow always passes and lHigh never does; the gallop moves lLow by 1, 2, 4, ... (to pFrom +
    // 1, + 3, + 7, ...) until a probe fails or would reach the last key.
    int lLow = pFrom;
    int lHigh = lLast;
    // lStep is 64-bit so that doubling it cannot overflow int before the bound stops the loop.
    for (int64_t lStep = 1; lLow + lStep < lLast; lStep *= 2)
    {
        int lProbe = static_cast<int>(lLow + lStep);
        if (!lPasses(lProbe))
        {
            lHigh = lProbe;
            break;
        }
        lLow = lProbe;
    }
    // Halves the gap between a passing and a failing index; with never-decreasing key times,
    // passing holds for a run of indices and then stops, so lHigh ends on the first that fails.
    // Keys at 0, 10, 20, 30, 40, starting from key 0, time 25: the gallop passes 1 and fails at 3,
    // the halving fails at 2, and key 2 (segment 20 to 30) is returned.
    while (lHigh - lLow > 1)
    {
        int lMiddle = lLow + (lHigh - lLow) / 2;
        if (lPasses(lMiddle))
        {
            lLow = lMiddle;
        }
        else
        {
            lHigh = lMiddle;
        }
    }
    return lHigh;
}

// The first key at or before pFrom that is key 0 or whose previous key is not
// after pTime.
int WalkBackward(const KFCurve& pCurve, int pFrom, KTime pTime)
{
    // Mirror of WalkForward: an index moves when the time lies before the previous key's time; key
    // 0 never moves.
    auto lMoves = [&](int pIndex) { return pIndex > 0 && pTime < pCurve.KeyGetPtr(pIndex - 1)->GetTime(); };
    if (!lMoves(pFrom))
    {
        return pFrom;
    }
    // lHigh always moves and lLow never does, so the halving leaves lLow on the first index,
    // counting down, that stays.
    int lHigh = pFrom;
    int lLow = 0;
    for (int64_t lStep = 1; lHigh - lStep > 0; lStep *= 2)
    {
        int lProbe = static_cast<int>(lHigh - lStep);
        if (!lMoves(lProbe))
        {
            lLow = lProbe;
            break;
        }
        lHigh = lProbe;
    }
    while (lHigh - lLow > 1)
    {
        int lMiddle = lLow + (lHigh - lLow) / 2;
        if (lMoves(lMiddle))
        {
            lHigh = lMiddle;
        }
        else
        {
            lLow = lMiddle;
        }
    }
    return lLow;
}

} // namespace

// ---------------------------------------------------------------------------
// Cache and extrapolation settings

bool KFCurve::ResetEvaluationCache()
{
    // The infinite time is the empty-cache mark that IsEvaluationCacheValid tests; the value is
    // cleared along with it.
    mCacheTime = KTIME_INFINITE;
    mCacheValue = 0.0f;
    return true;
}

bool KFCurve::SetEvaluationCache(KTime pTime, double pValue)
{
    mCacheTime = pTime;
    mCacheValue = RoundToFloat(pValue);
    return true;
}

bool KFCurve::IsEvaluationCacheValid() const
{
    return !IsInfinite(mCacheTime);
}

void KFCurve::SetPreExtrapolation(int pMode)
{
    // The mode is stored unchecked; a mode that no evaluation branch names ends up with key 0's
    // value before the keys, through KeyFind and EvaluateIndex.
    mPreExtrapolation = pMode;
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, -1);
}

void KFCurve::SetPreExtrapolationCount(int pCount)
{
    // A negative count lifts the limit on repetitions and keep-slope lines; zero stops them at the
    // end key.
    mPreExtrapolationCount = pCount;
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, -1);
}

void KFCurve::SetPostExtrapolation(int pMode)
{
    mPostExtrapolation = pMode;
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, -1);
}

void KFCurve::SetPostExtrapolationCount(int pCount)
{
    mPostExtrapolationCount = pCount;
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, -1);
}

// ---------------------------------------------------------------------------
// Evaluation

float KFCurve::Evaluate(KTime pTime, int* pLast)
{
    // Keep-slope extrapolation is applied only with two or more keys; with fewer keys, and for
    // every other mode, the value comes from the folded index.
    int lCount = mKeyCount;
    if (lCount > 1)
    {
        const KFCurveKey* lFirst = KeyGetPtr(0);
        const KFCurveKey* lLastKey = KeyGetPtr(lCount - 1);
        // Saturating arithmetic keeps the period, the reach of the line and its limit from
        // wrapping when key times sit near the infinities.
        int64_t lPeriod = SaturatingSub(Ticks(lLastKey->GetTime()), Ticks(lFirst->GetTime()));
        if (mPreExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE && pTime < lFirst->GetTime())
        {
            double lSlope = KeyGetRightDerivative(0);
            double lSeconds;
            // The line runs for mPreExtrapolationCount periods and then holds. Keys at 0 s and 2
            // s, first value 5, right slope 1.5, count 1: at -1 s the value is 5 - 1.5 = 3.5; at
            // -3 s the time is past the -2 s limit, so the value stays 5 - 3 = 2.
            int64_t lReach = SaturatingMul(lPeriod, mPreExtrapolationCount);
            int64_t lLimit = SaturatingSub(Ticks(lFirst->GetTime()), lReach);
            // Every negative count means an unlimited line.
            if (mPreExtrapolationCount >= 0 && Ticks(pTime) < lLimit)
            {
                lSeconds = -KTime(lReach).GetSecondDouble();
            }
            else
            {
                lSeconds = SecondsBetween(pTime, lFirst->GetTime());
            }
            // The step along the line is rounded to float before it is added, and the sum is
            // rounded again.
            return RoundToFloat(static_cast<double>(lFirst->GetValue()) + RoundToFloat(lSlope * lSeconds));
        }
        if (mPostExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE && pTime > lLastKey->GetTime())
        {
            // Past the last key the slope is the last key's left derivative, and the line holds
            // beyond last + count periods in the same way.
            double lSlope = KeyGetLeftDerivative(lCount - 1);
            double lSeconds;
            int64_t lReach = SaturatingMul(lPeriod, mPostExtrapolationCount);
            int64_t lLimit = SaturatingAdd(Ticks(lLastKey->GetTime()), lReach);
            if (mPostExtrapolationCount >= 0 && Ticks(pTime) > lLimit)
            {
                lSeconds = KTime(lReach).GetSecondDouble();
            }
            else
            {
                lSeconds = SecondsBetween(pTime, lLastKey->GetTime());
            }
            return RoundToFloat(static_cast<double>(RoundToFloat(lSlope * lSeconds)) + lLastKey->GetValue());
        }
    }
    // Folding also moves the search hint, in pLast or in the curve's own.
    return EvaluateIndex(KeyFindExtrapolated(pTime, pLast));
}

// A hit returns the stored value and leaves pLast untouched; a miss evaluates, which moves the
// hint, and replaces the cache.
float KFCurve::EvaluateCached(KTime pTime, int* pLast)
{
    // The infinite time marks an empty cache, so a request for that time is evaluated.
    if (pTime == mCacheTime && IsEvaluationCacheValid())
    {
        return mCacheValue;
    }
    float lValue = Evaluate(pTime, pLast);
    // Storing the infinite time here leaves the cache marked empty, so such a request is never
    // answered from it.
    mCacheTime = pTime;
    mCacheValue = lValue;
    return lValue;
}

// Returns a fractional index: whole on a key, a key plus the elapsed share of its segment between
// keys, -0.5 before the first key and count - 0.5 after the last. The hint comes from pLast, or
// from mLastKeyIndex when pLast is null, and is written back for the next call.
double KFCurve::KeyFind(KTime pTime, int* pLast)
{
    int lCount = mKeyCount;
    if (lCount == 0)
    {
        return -1.0;
    }
    int* lSlot = pLast ? pLast : &mLastKeyIndex;
    int lIndex = *lSlot;
    // A hint out of range, such as the count left by a time past the end, is clamped onto a key.
    if (lIndex < 0)
    {
        lIndex = 0;
    }
    else if (lIndex >= lCount)
    {
        lIndex = lCount - 1;
    }
    KTime lKeyTime = KeyGetPtr(lIndex)->GetTime();
    if (pTime >= lKeyTime)
    {
        if (pTime == lKeyTime)
        {
            *lSlot = lIndex;
            return lIndex;
        }
        lIndex = WalkForward(*this, lIndex, pTime);
        // pTime is after the hint key's time, so a walk that stops on the last key means the time
        // lies past it; the hint becomes the count, which the next call clamps back.
        if (lIndex == lCount - 1)
        {
            *lSlot = lCount;
            return lCount - 0.5;
        }
        KTime lFrom = KeyGetPtr(lIndex)->GetTime();
        KTime lTo = KeyGetPtr(lIndex + 1)->GetTime();
        *lSlot = lIndex + 1;
        // The walk leaves pTime after key lIndex and no later than key lIndex + 1, so the share
        // lies in (0, 1]; keys at 10 s and 20 s with a time of 15 s give lIndex + 0.5.
        return lIndex + SecondsBetween(pTime, lFrom) / SecondsBetween(lTo, lFrom);
    }
    lIndex = WalkBackward(*this, lIndex, pTime);
    // Key 0 is reached only when the time is before it.
    if (lIndex == 0)
    {
        *lSlot = 0;
        return -0.5;
    }
    int lBefore = lIndex - 1;
    KTime lFrom = KeyGetPtr(lBefore)->GetTime();
    KTime lTo = KeyGetPtr(lIndex)->GetTime();
    *lSlot = lBefore;
    // Here the share lies in [0, 1), since the time is before key lIndex and not before key
    // lBefore.
    return lBefore + SecondsBetween(pTime, lFrom) / SecondsBetween(lTo, lFrom);
}

// Folds a time outside the keys back into them by the extrapolation mode, then searches it with
// KeyFind; -1 for an empty curve.
double KFCurve::KeyFindExtrapolated(KTime pTime, int* pLast)
{
    int lCount = mKeyCount;
    if (lCount == 0)
    {
        return -1.0;
    }
    int64_t lTime = Ticks(pTime);
    int64_t lFirst = Ticks(KeyGetPtr(0)->GetTime());
    int64_t lLast = Ticks(KeyGetPtr(lCount - 1)->GetTime());
    // The period is taken in 128 bits so that the counts and products below cannot wrap.
    Wide lPeriod = static_cast<Wide>(lLast) - lFirst;

    if (lTime < lFirst)
    {
        int lMode = mPreExtrapolation;
        int lRepeats = mPreExtrapolationCount;
        // The time holds on key 0 for the constant mode, for keys without a positive span, and at
        // or beyond mPreExtrapolationCount periods before the first key when that count is not
        // negative; only pLast, not the curve's hint, is set then.
        bool lHolds = lMode == KFCURVE_EXTRAPOLATION_CONST || lPeriod <= 0 ||
                      (lRepeats >= 0 && static_cast<Wide>(lTime) <= static_cast<Wide>(lFirst) - lPeriod * lRepeats);
        if (lHolds)
        {
            if (pLast)
            {
                *pLast = 0;
            }
            return 0.0;
        }
        Wide lDistance = static_cast<Wide>(lTime) - lFirst;
        // Division truncates toward zero, so lPeriods is zero or negative and lOffset lies in
        // (-period, 0]; the folded times stay between the first and last keys, which is why the
        // offset fits 64 bits.
        Wide lPeriods = lDistance / lPeriod;
        int64_t lOffset = static_cast<int64_t>(lDistance - lPeriods * lPeriod);
        if (lMode == KFCURVE_EXTRAPOLATION_REPETITION)
        {
            // Keys at 0 and 100 ticks, time -130: lPeriods is -1, lOffset -30, and repetition
            // searches 70.
            return KeyFind(KTime(lLast + lOffset), pLast);
        }
        if (lMode == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION)
        {
            // Odd counts of periods back from the first key repeat plainly and even counts
            // reflect: -130 searches 70, while -30 (zero periods) searches 0 + 30 = 30.
            if ((-lPeriods) % 2 != 0)
            {
                return KeyFind(KTime(lLast + lOffset), pLast);
            }
            return KeyFind(KTime(lFirst - lOffset), pLast);
        }
        // Any other mode, keep-slope among them, searches the unfolded time, and KeyFind answers
        // -0.5.
        return KeyFind(pTime, pLast);
    }

    if (lTime > lLast)
    {
        int lMode = mPostExtrapolation;
        int lRepeats = mPostExtrapolationCount;
        // After the last key the time holds on the last key in the same three cases, counted in
        // periods after the last key.
        bool lHolds = lMode == KFCURVE_EXTRAPOLATION_CONST || lPeriod <= 0 ||
                      (lRepeats >= 0 && static_cast<Wide>(lTime) >= static_cast<Wide>(lLast) + lPeriod * lRepeats);
        if (lHolds)
        {
            if (pLast)
            {
                *pLast = lCount - 1;
            }
            return lCount - 1;
        }
        Wide lDistance = static_cast<Wide>(lTime) - lLast;
        Wide lPeriods = lDistance / lPeriod;
        // Here lPeriods is zero or positive and lOffset lies in [0, period).
        int64_t lOffset = static_cast<int64_t>(lDistance - lPeriods * lPeriod);
        if (lMode == KFCURVE_EXTRAPOLATION_REPETITION)
        {
            return KeyFind(KTime(lFirst + lOffset), pLast);
        }
        if (lMode == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION)
        {
            // Even counts reflect: with keys at 0 and 100, time 130 searches 100 - 30 = 70, and
            // time 230 (one period) searches 0 + 30 = 30.
            if (lPeriods % 2 == 0)
            {
                return KeyFind(KTime(lLast - lOffset), pLast);
            }
            return KeyFind(KTime(lFirst + lOffset), pLast);
        }
        return KeyFind(pTime, pLast);
    }

    return KeyFind(pTime, pLast);
}

// Maps a fractional index to a value; the curve's own value stands in for an empty curve, and a
// lone key's value serves for every index.
float KFCurve::EvaluateIndex(double pIndex) const
{
    int lCount = mKeyCount;
    if (lCount == 0)
    {
        return mValue;
    }
    if (lCount == 1)
    {
        return KeyGetPtr(0)->GetValue();
    }
    // A time left unfolded outside the keys (an unknown extrapolation mode) takes
    // the nearest end key's value.
    if (!(pIndex > 0.0))
    {
        // Index 0, the -0.5 KeyFind gives before the first key, and NaN all land here.
        return KeyGetPtr(0)->GetValue();
    }
    if (!(pIndex < lCount - 1))
    {
        // The last key's own index and the count - 0.5 given after the last key land here.
        return KeyGetPtr(lCount - 1)->GetValue();
    }
    double lA = std::floor(pIndex);
    double lB = std::ceil(pIndex);
    int lI0 = static_cast<int>(lA);
    int lI1 = static_cast<int>(lB);
    const KFCurveKey* lKey0 = KeyGetPtr(lI0);
    if (lA == lB)
    {
        return lKey0->GetValue();
    }
    const KFCurveKey* lKey1 = KeyGetPtr(lI1);
    double lV0 = lKey0->GetValue();
    double lV1 = lKey1->GetValue();
    // The left key's interpolation decides the segment's shape; an unknown kind gives 0.
    switch (lKey0->GetInterpolation())
    {
    case KFCURVE_INTERPOLATION_CONSTANT:
        return (lKey0->GetConstantMode() == KFCURVE_CONSTANT_NEXT) ? lKey1->GetValue() : lKey0->GetValue();
    // Index 1.25 between values 2 and 6 gives 2 + 4 × 0.25 = 3.
    case KFCURVE_INTERPOLATION_LINEAR: return RoundToFloat(lV0 + (lV1 - lV0) * (pIndex - lA));
    case KFCURVE_INTERPOLATION_CUBIC: break;
    default: return 0.0f;
    }

    // The segment length in seconds turns the keys' per-second derivatives into control-value
    // offsets.
    float lDt = RoundToFloat(SecondsBetween(lKey1->GetTime(), lKey0->GetTime()));
    if (lKey0->GetFlags() & KFCURVE_WEIGHTED_ALL)
    {
        // Time along the segment is itself a cubic Bézier with control times 0, the left key's
        // right weight, 1 minus the right key's left weight, and 1; the solver finds the parameter
        // whose time equals the index fraction.
        float lWeightRight = KeyGetRightTangentWeight(lI0);
        float lWeightLeft = KeyGetLeftTangentWeight(lI1);
        float lS = RoundToFloat(SolveWeightedTimeBezier(EvaluateWeightedTimeBezier, 0.0f, 1.0f,
                                                        RoundToFloat(pIndex - lA), lWeightRight, lWeightLeft));
        // This construction and EvaluateWeightedTimeBezier both weight the earlier control point
        // by the parameter, so parameter 1 is the segment's start and 0 its end; lS and lW must
        // stay paired as written.
        double lW = 1.0 - lS;
        float lRight = RoundToFloat(static_cast<double>(KeyGetRightDerivative(lI0)) * lDt * lWeightRight);
        float lLeft = RoundToFloat(static_cast<double>(KeyGetLeftDerivative(lI1)) * lDt * lWeightLeft);
        float lB1 = RoundToFloat(lV0 + lRight);
        float lB2 = RoundToFloat(lV1 - lLeft);
        float lQ01 = RoundToFloat(lV0 * lS + lB1 * lW);
        float lQ12 = RoundToFloat(static_cast<double>(lB1) * lS + lB2 * lW);
        float lQ23 = RoundToFloat(static_cast<double>(lB2) * lS + lV1 * lW);
        float lQ012 = RoundToFloat(static_cast<double>(lQ01) * lS + lQ12 * lW);
        float lQ123 = RoundToFloat(static_cast<double>(lQ12) * lS + lQ23 * lW);
        return RoundToFloat(static_cast<double>(lQ012) * lS + lQ123 * lW);
    }

    // Unweighted cubic: the two inner control values are points of the control
    // polygon and are rounded to float like every point of the construction; the
    // middle edge runs between those rounded points, its difference taken in double.
    double lU = pIndex - lA;
    // Without weights the inner controls sit a third of the segment along each tangent, and the
    // parameter is the index fraction itself. With flat tangents, values 0 and 1, fraction 0.5:
    // the points 0, 0.5, 1 reduce to 0.25 and 0.75, then to 0.5.
    float lRight = RoundToFloat(static_cast<double>(KeyGetRightDerivative(lI0)) * lDt / 3.0);
    float lLeft = RoundToFloat(static_cast<double>(KeyGetLeftDerivative(lI1)) * lDt / 3.0);
    float lC1 = RoundToFloat(lV0 + lRight);
    float lC2 = RoundToFloat(lV1 - lLeft);
    float lP01 = RoundToFloat(lV0 + lRight * lU);
    float lP12 = RoundToFloat(lC1 + (static_cast<double>(lC2) - lC1) * lU);
    float lP23 = RoundToFloat(lC2 + lLeft * lU);
    float lP012 = RoundToFloat(lP01 + (static_cast<double>(lP12) - lP01) * lU);
    float lP123 = RoundToFloat(lP12 + (static_cast<double>(lP23) - lP12) * lU);
    return RoundToFloat(lP012 + (static_cast<double>(lP123) - lP012) * lU);
}

float KFCurve::EvaluateWeightedTimeBezier(float pX, float pTarget, float pP1, float pP2)
{
    // Returns the segment time at parameter pX minus pTarget, so its root is the parameter for
    // that time; pX 1 gives time 0 and pX 0 gives time 1, and pP2 enters as the third control time
    // 1 - pP2.
    double lX = pX;
    double lW = RoundToFloat(1.0 - lX);
    double lC = RoundToFloat(1.0 - pP2);
    double lX01 = RoundToFloat(pP1 * lW);
    double lX12 = RoundToFloat(lX * pP1 + lC * lW);
    double lX23 = RoundToFloat(lC * lX + lW);
    double lX012 = RoundToFloat(lX01 * lX + lX12 * lW);
    double lX123 = RoundToFloat(lX12 * lX + lX23 * lW);
    return RoundToFloat(static_cast<double>(RoundToFloat(lX012 * lX + lX123 * lW)) - pTarget);
}

float KFCurve::SolveWeightedTimeBezier(WeightedTimeFunction pFunction, float pLow, float pHigh, float pTarget,
                                       float pP1, float pP2)
{
    // Secant search for a root of pFunction, starting from the end with the smaller residue as the
    // newer point. Weights of one third make time linear: for target 0.5 the residues at 0 and 1
    // are 0.5 and -0.5, and the first step lands at 0.5, where the residue is zero up to float
    // rounding.
    float lLowValue = pFunction(pLow, pTarget, pP1, pP2);
    float lHighValue = pFunction(pHigh, pTarget, pP1, pP2);
    float lA, lFA, lB, lFB;
    if (std::fabs(lHighValue) > std::fabs(lLowValue))
    {
        lA = pLow;
        lFA = lLowValue;
        lB = pHigh;
        lFB = lHighValue;
    }
    else
    {
        lA = pHigh;
        lFA = lHighValue;
        lB = pLow;
        lFB = lLowValue;
    }
    for (int lStep = 0; lStep < kSolverIterations; ++lStep)
    {
        // Equal values give no secant; the current end is as good as it gets.
        if (lFA == lFB)
        {
            break;
        }
        // Steps from A to where the line through both points crosses zero; the older point is
        // dropped.
        float lDelta = RoundToFloat((static_cast<double>(lB) - lA) * lFA / (static_cast<double>(lFA) - lFB));
        lB = lA;
        lFB = lFA;
        lA = RoundToFloat(static_cast<double>(lA) + lDelta);
        lFA = pFunction(lA, pTarget, pP1, pP2);
        // Stops on a step below the tolerance or an exact root, or else after kSolverIterations
        // steps, returning the latest point.
        if (std::fabs(static_cast<double>(lDelta)) < kSolverTolerance || lFA == 0.0f)
        {
            break;
        }
    }
    return lA;
}

// ---------------------------------------------------------------------------
// Slope of the curve at any time

float KFCurve::SlopeInsideSegment(double pIndex, int pA, int pB) const
{
    // Slope in value per second at a fractional index between keys pA and pB, shaped by pA's
    // interpolation; constant and unknown kinds are flat.
    const KFCurveKey* lKeyA = KeyGetPtr(pA);
    const KFCurveKey* lKeyB = KeyGetPtr(pB);
    double lVa = lKeyA->GetValue();
    double lVb = lKeyB->GetValue();
    switch (lKeyA->GetInterpolation())
    {
    case KFCURVE_INTERPOLATION_LINEAR: return ScaledChordSlope(*this, pA, pB, 1.0);
    case KFCURVE_INTERPOLATION_CUBIC: break;
    default: return 0.0f;
    }
    float lDt = RoundToFloat(SecondsBetween(lKeyB->GetTime(), lKeyA->GetTime()));
    float lU = RoundToFloat(pIndex - pA);
    if (!(lKeyA->GetFlags() & KFCURVE_WEIGHTED_ALL))
    {
        // The cubic's derivative is three times the Bézier of its control differences, per unit of
        // parameter; dividing by the segment length gives it per second.
        double lP0 = lVa;
        double lP1 = RoundToFloat(lVa + static_cast<double>(KeyGetRightDerivative(pA)) * lDt / 3.0);
        double lP2 = RoundToFloat(lVb - static_cast<double>(KeyGetLeftDerivative(pB)) * lDt / 3.0);
        double lP3 = lVb;
        double lD0 = RoundToFloat(lP1 - lP0);
        double lD1 = RoundToFloat(lP2 - lP1);
        double lD2 = RoundToFloat(lP3 - lP2);
        double lE0 = RoundToFloat((1.0 - lU) * lD0 + lU * lD1);
        double lE1 = RoundToFloat((1.0 - lU) * lD1 + lU * lD2);
        double lF = RoundToFloat((1.0 - lU) * lE0 + lU * lE1);
        return RoundToFloat(3.0 * lF / lDt);
    }
    KFCurveTangent lRight = KeyGetRightTangentInfo(pA);
    KFCurveTangent lLeft = KeyGetLeftTangentInfo(pB);
    double lWr = lRight.mWeight;
    double lWl = lLeft.mWeight;
    // The time and value controls are reduced together by two de Casteljau levels, leaving the
    // edge tangent to the curve at the solved parameter; its value rise over its time run in
    // seconds is the slope.
    double lTimes[4] = {0.0, lWr, RoundToFloat(1.0 - lWl), 1.0};
    double lValues[4] = {lVa, RoundToFloat(lVa + lWr * lRight.mDerivative * lDt),
                         RoundToFloat(lVb - lWl * lLeft.mDerivative * lDt), lVb};
    float lS = SolveWeightedTimeBezier(EvaluateWeightedTimeBezier, 0.0f, 1.0f, lU, lRight.mWeight, lLeft.mWeight);
    double lW = 1.0 - lS;
    for (int lLevel = 3; lLevel > 1; --lLevel)
    {
        for (int lPoint = 0; lPoint < lLevel; ++lPoint)
        {
            // Interpolating by lW = 1 - lS keeps the parameter sense of the weighted evaluation.
            lTimes[lPoint] = RoundToFloat(lTimes[lPoint] + (lTimes[lPoint + 1] - lTimes[lPoint]) * lW);
            lValues[lPoint] = RoundToFloat(lValues[lPoint] + (lValues[lPoint + 1] - lValues[lPoint]) * lW);
        }
    }
    return RoundToFloat((lValues[1] - lValues[0]) / ((lTimes[1] - lTimes[0]) * lDt));
}

float KFCurve::EvaluateLeftDerivative(KTime pTime, int* pLast)
{
    return EvaluateDerivative(pTime, pLast, &KFCurve::KeyGetLeftDerivative);
}

float KFCurve::EvaluateRightDerivative(KTime pTime, int* pLast)
{
    return EvaluateDerivative(pTime, pLast, &KFCurve::KeyGetRightDerivative);
}

// Inside a segment both sides have the one slope of the curve there; only on a
// key do the sides differ, and pKeySide picks the one asked for.
float KFCurve::EvaluateDerivative(KTime pTime, int* pLast, float (KFCurve::*pKeySide)(int) const)
{
    if (mKeyCount <= 1)
    {
        return 0.0f;
    }
    // The unfolded search is used, so times outside the keys (-0.5 or count - 0.5) give 0 whatever
    // the extrapolation; it still moves the hint.
    double lFound = KeyFind(pTime, pLast);
    double lA = std::floor(lFound);
    double lB = std::ceil(lFound);
    if (lA < 0.0 || lB > mKeyCount - 1)
    {
        return 0.0f;
    }
    if (lA == lB)
    {
        // Exactly on a key, the side asked for gives the key's own derivative.
        return (this->*pKeySide)(static_cast<int>(lA));
    }
    return SlopeInsideSegment(lFound, static_cast<int>(lA), static_cast<int>(lB));
}
