// Tangents of KFCurve keys: the slopes of every tangent mode (auto, user, break,
// TCB, clamp), weights, velocities and Bezier handles, the conversion between
// slopes and auto values, and the setters that respect the segment-oriented
// storage (the left side of key i lives on key i-1).
#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvemath.h"

using namespace kfcurve;

namespace {

// Tolerance for auto values: an auto within it of +100 or -100 takes the chord exactly, slopes
// smaller than it count as zero when inverting, and chords closer than it count as equal.
const double kAutoEpsilon = 0.00001;
const double kClampEpsilon = 0.0001;

// Value change per second from key pFrom to key pTo, with rise and run each rounded to float
// before dividing; keys (0 s, 1) and (0.5 s, 3) give 2 / 0.5 = 4.
double ChordSlope(const KFCurve& pCurve, int pFrom, int pTo)
{
    const KFCurveKey* lFrom = pCurve.KeyGetPtr(pFrom);
    const KFCurveKey* lTo = pCurve.KeyGetPtr(pTo);
    double lRise = RoundToFloat(static_cast<double>(lTo->GetValue()) - lFrom->GetValue());
    double lRun = RoundToFloat(SecondsBetween(lTo->GetTime(), lFrom->GetTime()));
    return lRise / lRun;
}

// Square of the quotient times the signed amount, the term that grows an auto slope beyond the
// +-500 band; auto 750 gives quotient 0.5 and, with 1000, adds 250.
double SignedTerm(double pQuotient, double pSigned)
{
    return pQuotient * pQuotient * pSigned;
}

// Left slope of key i as a TCB key with the given tension, continuity and bias.
float TcbLeft(const KFCurve& pCurve, int pIndex, double pT, double pK, double pB)
{
    // The incoming chord term, weighted by (1 + bias)(1 - continuity); the right-side formula uses
    // the opposite signs on its outgoing term.
    float lD0 = ScaledChordSlope(pCurve, pIndex - 1, pIndex, (1.0 + pB) * (1.0 - pK));
    // With no key after, only the incoming term counts, scaled down by tension: tension 0.5 halves
    // it.
    if (!HasKeyAfter(pCurve, pIndex))
    {
        return RoundToFloat(lD0 * (1.0 - pT));
    }
    float lD1 = ScaledChordSlope(pCurve, pIndex, pIndex + 1, (1.0 + pK) * (1.0 - pB));
    // The mean of the two weighted terms, scaled by (1 - tension); tension 1 makes the slope 0
    // whatever the chords.
    return RoundToFloat((static_cast<double>(lD0) + lD1) * ((1.0 - pT) * 0.5));
}

// The quadratic of the auto-slope formula beyond +-500 has a slightly negative
// discriminant when rounding puts the wanted slope just past its extreme; that is
// the extreme itself, not a missing solution.
double Discriminant(double pA, double pB, double pC)
{
    // Clamping to 0 makes both roots equal -pB / (2 pA), the extreme of the parabola, instead of
    // sqrt giving NaN.
    double lDisc = pB * pB - 4.0 * pA * pC;
    return lDisc < 0.0 ? 0.0 : lDisc;
}

// The larger or the smaller root of pA x^2 + pB x + pC.
double QuadraticRoot(double pA, double pB, double pC, bool pLarger)
{
    // Both roots are formed and compared because the sign of pA decides which formula gives the
    // larger root: with pA negative, (-pB + root) / (2 pA) is the smaller one.
    double lRoot = std::sqrt(Discriminant(pA, pB, pC));
    double lP1 = (-pB + lRoot) / (2.0 * pA);
    double lP2 = (-pB - lRoot) / (2.0 * pA);
    if (pLarger)
    {
        return lP1 > lP2 ? lP1 : lP2;
    }
    return lP1 < lP2 ? lP1 : lP2;
}

// Rounding noise below 1e-5 becomes 0, so a slope at a band edge does not land on the wrong side
// of it in the comparisons that follow.
double ZeroIfTiny(double pValue)
{
    return std::fabs(pValue) < kAutoEpsilon ? 0.0 : pValue;
}

// A function of one side's slope maths applied to the chord slopes around key
// pIndex; an empty curve gives 0.
typedef void (*SideFunction)(double& pResult, double pInput, double pLeftSlope, double pRightSlope);

void ApplyAtKey(SideFunction pFunction, double& pResult, double pInput, const KFCurve& pCurve, int pIndex)
{
    if (pCurve.KeyGetCount() == 0)
    {
        pResult = 0.0;
        return;
    }
    double lLeft, lRight;
    // The chords around the key are worked out once here and handed to the side function with the
    // input value.
    ComputeNeighbourSlopes(lLeft, lRight, pCurve, pIndex);
    pFunction(pResult, pInput, lLeft, lRight);
}

// The right side of key pIndex is a cubic segment: the key is cubic and has a
// key after it.
bool HasCubicRight(const KFCurve& pCurve, int pIndex)
{
    // The last key has no segment after it, so pIndex must stop one short of the count.
    return pIndex >= 0 && pIndex < pCurve.KeyGetCount() - 1 && IsCubic(*pCurve.KeyGetPtr(pIndex));
}

// The left side of key pIndex (stored on key pIndex - 1, which may be the last
// key) is a cubic segment.
bool HasCubicLeft(const KFCurve& pCurve, int pIndex)
{
    // Key 0 has no stored key before it, so pIndex must be at least 1; pIndex equal to the count
    // reads the last key's trailing segment.
    return pIndex > 0 && pIndex <= pCurve.KeyGetCount() && IsCubic(*pCurve.KeyGetPtr(pIndex - 1));
}

// A weight or velocity flag of the right side counts only on a cubic auto or
// user key with a key after it.
bool IsRightSideFlagged(const KFCurve& pCurve, int pIndex, uint32_t pFlag)
{
    // The last key and any index past it have no right segment, so they are never flagged.
    if (pIndex >= pCurve.KeyGetCount() - 1)
    {
        return false;
    }
    const KFCurveKey* lKey = pCurve.KeyGetPtr(pIndex);
    // The key must be cubic, its tangent mode must carry the auto or the break bit, and the flag
    // itself must be set.
    return IsCubic(*lKey) && (TangentOf(*lKey) & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_BREAK)) &&
           (lKey->GetFlags() & pFlag);
}

bool IsLeftSideFlagged(const KFCurve& pCurve, int pIndex, uint32_t pFlag)
{
    // Reads the flag on key pIndex - 1, where the left side is stored; unlike the right side, it
    // checks neither interpolation nor tangent mode.
    return pIndex >= 1 && pIndex <= pCurve.KeyGetCount() && (pCurve.KeyGetPtr(pIndex - 1)->GetFlags() & pFlag);
}

} // namespace

// ---------------------------------------------------------------------------
// Free functions of the tangent maths

void ComputeNeighbourSlopes(double& pLeftSlope, double& pRightSlope, const KFCurve& pCurve, int pIndex)
{
    // Each side's chord is computed only where the neighbour exists; an end key then copies the
    // chord it has to the missing side, so keys (0 s, 0) and (1 s, 2) give key 0 a left and a
    // right slope of 2, and a lone key gets 0 on both.
    bool lBefore = HasKeyBefore(pCurve, pIndex);
    bool lAfter = HasKeyAfter(pCurve, pIndex);
    pLeftSlope = 0.0;
    pRightSlope = 0.0;
    if (lAfter)
    {
        pRightSlope = ChordSlope(pCurve, pIndex, pIndex + 1);
    }
    if (lBefore)
    {
        pLeftSlope = ChordSlope(pCurve, pIndex - 1, pIndex);
    }
    // The right chord is filled before these copies, so a first key can take it; the left copy to
    // the right runs afterwards for the last key.
    if (!lBefore)
    {
        pLeftSlope = pRightSlope;
    }
    if (!lAfter)
    {
        pRightSlope = pLeftSlope;
    }
}

double AutoBlendSlopes(double pAuto, double pFirst, double pSecond)
{
    // A weighted mean of the two chords: auto 0 gives their average, +100 gives pFirst, -100 gives
    // pSecond; auto 50 with 4 and 0 gives (1.5 * 4 + 0.5 * 0) * 0.5 = 3.
    return ((100.0 + pAuto) / 100.0 * pFirst + (100.0 - pAuto) / 100.0 * pSecond) * 0.5;
}

// The left side's own chord is pLeftSlope; inside [-500, 500] the slope is the linear blend,
// beyond it a quadratic term is added whose sign follows which chord is larger.
void AutoLeftDerivative(double& pResult, double pAuto, double pLeftSlope, double pRightSlope)
{
    // Exact +-100 bypass the blend so the slope equals the chord with no rounding.
    if (std::fabs(pAuto - 100.0) < kAutoEpsilon)
    {
        pResult = pLeftSlope;
    }
    else if (std::fabs(pAuto + 100.0) < kAutoEpsilon)
    {
        pResult = pRightSlope;
    }
    else if (pAuto > 500.0)
    {
        // Auto 750 with chords 2 and 0: the blend gives (8.5 * 2 - 6.5 * 0) * 0.5 = 8.5, and (250
        // / 500)^2 * 1000 = 250 is added, for 258.5.
        pResult = AutoBlendSlopes(pAuto, pLeftSlope, pRightSlope) +
                  SignedTerm((pAuto - 500.0) / 500.0, pLeftSlope > pRightSlope ? 1000.0 : -1000.0);
    }
    else if (pAuto < -500.0)
    {
        // Below -500 the quotient (auto + 500) / -500 is positive and the sign is the reverse of
        // the +500 side's.
        pResult = AutoBlendSlopes(pAuto, pLeftSlope, pRightSlope) +
                  SignedTerm((pAuto + 500.0) / -500.0, pLeftSlope > pRightSlope ? -1000.0 : 1000.0);
    }
    else
    {
        pResult = AutoBlendSlopes(pAuto, pLeftSlope, pRightSlope);
    }
}

// Mirror of the left function with pRightSlope as the own chord; ties differ: the right side's >=
// gives +1000 for equal chords where the left side's > gives -1000.
void AutoRightDerivative(double& pResult, double pAuto, double pLeftSlope, double pRightSlope)
{
    if (std::fabs(pAuto - 100.0) < kAutoEpsilon)
    {
        pResult = pRightSlope;
    }
    else if (std::fabs(pAuto + 100.0) < kAutoEpsilon)
    {
        pResult = pLeftSlope;
    }
    else if (pAuto > 500.0)
    {
        pResult = AutoBlendSlopes(pAuto, pRightSlope, pLeftSlope) +
                  SignedTerm((pAuto - 500.0) / 500.0, pRightSlope >= pLeftSlope ? 1000.0 : -1000.0);
    }
    else if (pAuto < -500.0)
    {
        pResult = AutoBlendSlopes(pAuto, pRightSlope, pLeftSlope) +
                  SignedTerm((pAuto + 500.0) / -500.0, pRightSlope >= pLeftSlope ? -1000.0 : 1000.0);
    }
    else
    {
        pResult = AutoBlendSlopes(pAuto, pRightSlope, pLeftSlope);
    }
}

void AutoLeftDerivativeAt(double& pResult, double pAuto, const KFCurve& pCurve, int pIndex)
{
    ApplyAtKey(AutoLeftDerivative, pResult, pAuto, pCurve, pIndex);
}

void AutoRightDerivativeAt(double& pResult, double pAuto, const KFCurve& pCurve, int pIndex)
{
    ApplyAtKey(AutoRightDerivative, pResult, pAuto, pCurve, pIndex);
}

// Inverts a side's auto-slope function. pOwn is the chord slope that the side
// reaches at +100 and pOther the one it reaches at -100; pA and pBm are its slopes
// at +500 and -500, and the signs those of its quadratic terms beyond them. Which
// side of the band a slope lies on follows the direction the function takes there:
// with equal chords the right side's terms point the other way than the left's.
static void AutoValueFromSlope(double& pAuto, double pDerivative, double pOwn, double pOther, double pA, double pBm,
                               double pPlusSign, double pMinusSign)
{
    // Band edges and the wanted slope lose their rounding noise first, so a slope equal to an edge
    // is treated as inside the band.
    double lA = ZeroIfTiny(pA);
    double lBm = ZeroIfTiny(pBm);
    double lD = ZeroIfTiny(pDerivative);
    // A slope is beyond an edge when it lies past it in the direction that side's quadratic term
    // pushes; with a negative sign, beyond means below.
    bool lBeyondPlus = pPlusSign > 0.0 ? lD > lA : lD < lA;
    bool lBeyondMinus = pMinusSign < 0.0 ? lD < lBm : lD > lBm;
    if (lBeyondPlus)
    {
        double lQ = pPlusSign;
        // For auto u above 500 the slope is q u^2 / 250000 + u ((own - other) / 200 - 2q / 500) +
        // (own + other) / 2 + q; equating it to the wanted slope and taking the larger root keeps
        // u on the side above 500.
        pAuto = QuadraticRoot(lQ / 250000.0, (pOwn - pOther) / 200.0 - 2.0 * lQ / 500.0,
                              (pOwn + pOther) / 2.0 + lQ - lD, true);
    }
    else if (lBeyondMinus)
    {
        double lQ = pMinusSign;
        // Below -500 the square expands to (u^2 + 1000 u + 250000) / 250000, which flips the sign
        // of the 2q / 500 term; the smaller root keeps u below -500.
        pAuto = QuadraticRoot(lQ / 250000.0, (pOwn - pOther) / 200.0 + 2.0 * lQ / 500.0,
                              (pOwn + pOther) / 2.0 + lQ - lD, false);
    }
    else if (std::fabs(pOwn - pOther) < kAutoEpsilon)
    {
        // Equal chords give the same slope for every auto inside the band, so 0 is chosen.
        pAuto = 0.0;
    }
    else
    {
        // Inverse of the blend: own 4, other 0 and slope 3 give (600 - 400) / 4 = 50, the auto
        // that produced 3.
        pAuto = (200.0 * lD - 100.0 * (pOwn + pOther)) / (pOwn - pOther);
    }
}

void AutoValueFromLeftDerivative(double& pAuto, double pDerivative, double pLeftSlope, double pRightSlope)
{
    double lA, lBm;
    // The band edges are the slopes at +500 and -500; chords 2 and 0 give 6 and -4, so a wanted
    // slope of 8 takes the quadratic branch with sign +1000.
    AutoLeftDerivative(lA, 500.0, pLeftSlope, pRightSlope);
    AutoLeftDerivative(lBm, -500.0, pLeftSlope, pRightSlope);
    // The signs come from the same strict comparison AutoLeftDerivative uses, so the inverse
    // follows the forward function's branch.
    bool lLeftAbove = pLeftSlope > pRightSlope;
    AutoValueFromSlope(pAuto, pDerivative, pLeftSlope, pRightSlope, lA, lBm, lLeftAbove ? 1000.0 : -1000.0,
                       lLeftAbove ? -1000.0 : 1000.0);
}

void AutoValueFromRightDerivative(double& pAuto, double pDerivative, double pLeftSlope, double pRightSlope)
{
    double lA, lBm;
    AutoRightDerivative(lA, 500.0, pLeftSlope, pRightSlope);
    AutoRightDerivative(lBm, -500.0, pLeftSlope, pRightSlope);
    // The right side uses >= as AutoRightDerivative does, so equal chords pick the same signs in
    // both directions.
    bool lRightAbove = pRightSlope >= pLeftSlope;
    AutoValueFromSlope(pAuto, pDerivative, pRightSlope, pLeftSlope, lA, lBm, lRightAbove ? 1000.0 : -1000.0,
                       lRightAbove ? -1000.0 : 1000.0);
}

void AutoValueFromLeftDerivativeAt(double& pAuto, double pDerivative, const KFCurve& pCurve, int pIndex)
{
    ApplyAtKey(AutoValueFromLeftDerivative, pAuto, pDerivative, pCurve, pIndex);
}

void AutoValueFromRightDerivativeAt(double& pAuto, double pDerivative, const KFCurve& pCurve, int pIndex)
{
    ApplyAtKey(AutoValueFromRightDerivative, pAuto, pDerivative, pCurve, pIndex);
}

void AutoValuesFromDerivatives(double& pLeftAuto, double& pRightAuto, double pLeftDerivative, double pRightDerivative,
                               double pLeftSlope, double pRightSlope)
{
    // Both sides are inverted against the same pair of chords, each through its own side's
    // function.
    AutoValueFromLeftDerivative(pLeftAuto, pLeftDerivative, pLeftSlope, pRightSlope);
    AutoValueFromRightDerivative(pRightAuto, pRightDerivative, pLeftSlope, pRightSlope);
}

void AutoValuesFromDerivativesAt(double& pLeftAuto, double& pRightAuto, double pLeftDerivative, double pRightDerivative,
                                 const KFCurve& pCurve, int pIndex)
{
    // An empty curve has no chords, so both auto values are 0.
    if (pCurve.KeyGetCount() == 0)
    {
        pLeftAuto = 0.0;
        pRightAuto = 0.0;
        return;
    }
    double lLeft, lRight;
    ComputeNeighbourSlopes(lLeft, lRight, pCurve, pIndex);
    AutoValuesFromDerivatives(pLeftAuto, pRightAuto, pLeftDerivative, pRightDerivative, lLeft, lRight);
}

// ---------------------------------------------------------------------------
// Slopes of the keys

float KFCurve::KeyGetRightDerivative(int pIndex) const
{
    int lCount = mKeyCount;
    // With no key after, the right side takes the left derivative; a lone key gets 0. The left
    // getter recurses back only when there is no key before, so the two never call each other in a
    // loop.
    if (!HasKeyAfter(*this, pIndex))
    {
        return HasKeyBefore(*this, pIndex) ? KeyGetLeftDerivative(pIndex) : 0.0f;
    }
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    // The key's own interpolation shapes its outgoing segment: constant is flat and linear follows
    // the chord to the next key.
    switch (lKey->GetInterpolation())
    {
    case KFCURVE_INTERPOLATION_CONSTANT: return 0.0f;
    case KFCURVE_INTERPOLATION_LINEAR: return ScaledChordSlope(*this, pIndex, pIndex + 1, 1.0);
    case KFCURVE_INTERPOLATION_CUBIC: break;
    default: return 0.0f;
    }
    uint32_t lMode = TangentOf(*lKey);
    if (IsUserMode(lMode))
    {
        // User keys keep their right slope as stored data.
        return lKey->GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
    }
    if (IsAutoMode(lMode))
    {
        bool lLeftClamped, lRightClamped;
        KeyGetClampState(pIndex, lLeftClamped, lRightClamped);
        // An auto first key is flat, as the tools that write these curves
        // evaluate it: the curve eases out of its first key.
        if (lCount <= 1 || lRightClamped || !HasKeyBefore(*this, pIndex))
        {
            return 0.0f;
        }
        double lSlope;
        // The stored right auto value is turned into a slope against the chords around this key.
        AutoRightDerivativeAt(lSlope, lKey->GetDataFloat(KFCURVEKEY_RIGHT_AUTO), *this, pIndex);
        return RoundToFloat(lSlope);
    }
    if (IsTcbMode(lMode))
    {
        // Tension, continuity and bias are read raw from the key's data.
        double lT = lKey->GetRawDataFloat(KFCURVEKEY_TCB_TENSION);
        double lK = lKey->GetRawDataFloat(KFCURVEKEY_TCB_CONTINUITY);
        double lB = lKey->GetRawDataFloat(KFCURVEKEY_TCB_BIAS);
        // The outgoing term uses (1 - continuity)(1 - bias), the opposite signs of the incoming
        // term in TcbLeft.
        float lD1 = ScaledChordSlope(*this, pIndex, pIndex + 1, (1.0 - lK) * (1.0 - lB));
        if (!HasKeyBefore(*this, pIndex))
        {
            // A first key has only the outgoing term, scaled by (1 - tension).
            return RoundToFloat(lD1 * (1.0 - lT));
        }
        float lD0 = ScaledChordSlope(*this, pIndex - 1, pIndex, (1.0 + lK) * (1.0 + lB));
        return RoundToFloat((static_cast<double>(lD0) + lD1) * ((1.0 - lT) * 0.5));
    }
    // Any other tangent mode gives a flat slope.
    return 0.0f;
}

float KFCurve::KeyGetLeftDerivative(int pIndex) const
{
    int lCount = mKeyCount;
    if (!HasKeyBefore(*this, pIndex))
    {
        return HasKeyAfter(*this, pIndex) ? KeyGetRightDerivative(pIndex) : 0.0f;
    }
    const KFCurveKey* lPrevious = KeyGetPtr(pIndex - 1);
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    // The segment into this key belongs to the key before it, so that key's interpolation decides
    // constant (flat), linear (chord) or cubic.
    switch (lPrevious->GetInterpolation())
    {
    case KFCURVE_INTERPOLATION_CONSTANT: return 0.0f;
    case KFCURVE_INTERPOLATION_LINEAR: return ScaledChordSlope(*this, pIndex - 1, pIndex, 1.0);
    case KFCURVE_INTERPOLATION_CUBIC: break;
    default: return 0.0f;
    }
    uint32_t lPreviousMode = TangentOf(*lPrevious);
    bool lLast = pIndex == lCount - 1;
    // After a cubic previous key, this key's own interpolation and mode choose where the left
    // slope comes from.
    switch (lKey->GetInterpolation())
    {
    case KFCURVE_INTERPOLATION_CUBIC:
    {
        uint32_t lMode = TangentOf(*lKey);
        if (IsTcbMode(lMode))
        {
            // A TCB key computes its left slope from its own tension, continuity and bias.
            return TcbLeft(*this, pIndex, lKey->GetRawDataFloat(KFCURVEKEY_TCB_TENSION),
                           lKey->GetRawDataFloat(KFCURVEKEY_TCB_CONTINUITY),
                           lKey->GetRawDataFloat(KFCURVEKEY_TCB_BIAS));
        }
        if (lMode == KFCURVE_TANGEANT_USER)
        {
            // After a TCB key the slope stored on the previous key is not used; this key's right
            // slope is read instead, and the last key gets 0.
            if (IsTcbMode(lPreviousMode))
            {
                return lLast ? 0.0f : lKey->GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
            }
            return lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE);
        }
        if (lMode == KFCURVE_TANGEANT_BREAK)
        {
            if (IsTcbMode(lPreviousMode))
            {
                // A break key after a TCB key takes the TCB left slope computed from the previous
                // key's parameters.
                return TcbLeft(*this, pIndex, lPrevious->GetRawDataFloat(KFCURVEKEY_TCB_TENSION),
                               lPrevious->GetRawDataFloat(KFCURVEKEY_TCB_CONTINUITY),
                               lPrevious->GetRawDataFloat(KFCURVEKEY_TCB_BIAS));
            }
            return lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE);
        }
        if (IsAutoMode(lMode))
        {
            bool lLeftClamped, lRightClamped;
            KeyGetClampState(pIndex, lLeftClamped, lRightClamped);
            // An auto last key is flat, as its first-key twin; a jump ends a
            // curve as the last key does.
            if (lCount <= 1 || lLeftClamped || !HasKeyAfter(*this, pIndex))
            {
                return 0.0f;
            }
            double lAuto;
            if (IsTcbMode(lPreviousMode))
            {
                if (lMode == KFCURVE_TANGEANT_AUTO_BREAK)
                {
                    // Auto 100 makes the left slope the left chord exactly.
                    lAuto = 100.0;
                }
                else
                {
                    // The negated right auto gives the same slope on both sides: within +-500,
                    // AutoLeftDerivative at -a and AutoRightDerivative at a reduce to the same
                    // blend of the two chords.
                    lAuto = lLast ? 0.0 : -static_cast<double>(lKey->GetDataFloat(KFCURVEKEY_RIGHT_AUTO));
                }
            }
            else
            {
                // Otherwise the left auto value is stored on the previous key.
                lAuto = lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_AUTO);
            }
            double lSlope;
            AutoLeftDerivativeAt(lSlope, lAuto, *this, pIndex);
            return RoundToFloat(lSlope);
        }
        return 0.0f;
    }
    case KFCURVE_INTERPOLATION_LINEAR:
    case KFCURVE_INTERPOLATION_CONSTANT:
    {
        // A linear or constant key after a cubic one takes its left side from the previous key's
        // mode and stored data.
        bool lLinear = lKey->GetInterpolation() == KFCURVE_INTERPOLATION_LINEAR;
        if (IsUserMode(lPreviousMode))
        {
            return lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE);
        }
        if (IsAutoMode(lPreviousMode))
        {
            double lSlope;
            AutoLeftDerivativeAt(lSlope, lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_AUTO), *this, pIndex);
            return RoundToFloat(lSlope);
        }
        if (lLinear && IsTcbMode(lPreviousMode))
        {
            // A linear key after a TCB key uses its own right derivative, the chord to the next
            // key; the last key gets 0.
            return lLast ? 0.0f : KeyGetRightDerivative(pIndex);
        }
        return 0.0f;
    }
    default: return 0.0f;
    }
}

void KFCurve::KeyGetClampState(int pIndex, bool& pLeftClamped, bool& pRightClamped) const
{
    pLeftClamped = false;
    pRightClamped = false;
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    // Only keys whose mode has both the auto and the clamp bits can clamp; for any other key both
    // flags stay false.
    uint32_t lMode = lKey->GetTangentMode(true);
    if (!(lMode & KFCURVE_TANGEANT_AUTO) || !(lMode & KFCURVE_GENERIC_CLAMP))
    {
        return;
    }
    bool lBreak = (lMode & KFCURVE_GENERIC_BREAK) != 0;
    // The left neighbour counts only when the segment from it is cubic.
    bool lPreviousCubic = pIndex > 0 && IsCubic(*KeyGetPtr(pIndex - 1));
    if (lPreviousCubic)
    {
        // Values 5, 5.00005 and 7: the left gap 0.00005 is within 0.0001, so key 1 clamps on the
        // left and, being unbroken, on the right too, even though 7 is far.
        float lDiff = RoundToFloat(static_cast<double>(lKey->GetValue()) - KeyGetPtr(pIndex - 1)->GetValue());
        if (RoundToFloat(std::fabs(lDiff)) <= kClampEpsilon)
        {
            pLeftClamped = true;
            // An unbroken key has one slope, so a flat left side settles both; a
            // broken key's right side is judged on its own next neighbour.
            if (!lBreak)
            {
                pRightClamped = true;
                return;
            }
        }
    }
    // The right neighbour is checked when the left one did not settle both sides, which includes
    // every broken key.
    if (pIndex < mKeyCount - 1)
    {
        float lDiff = RoundToFloat(static_cast<double>(lKey->GetValue()) - KeyGetPtr(pIndex + 1)->GetValue());
        if (RoundToFloat(std::fabs(lDiff)) <= kClampEpsilon)
        {
            pRightClamped = true;
            // An unbroken key flat on the right is flat on the left too, but only when a cubic
            // segment comes into it.
            if (!lBreak && lPreviousCubic)
            {
                pLeftClamped = true;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Weights, velocities and Bezier handles

bool KFCurve::KeyIsRightTangentWeighted(int pIndex) const
{
    return IsRightSideFlagged(*this, pIndex, KFCURVE_WEIGHTED_RIGHT);
}

bool KFCurve::KeyIsLeftTangentWeighted(int pIndex) const
{
    return IsLeftSideFlagged(*this, pIndex, KFCURVE_WEIGHTED_NEXT_LEFT);
}

float KFCurve::KeyGetRightTangentWeight(int pIndex) const
{
    // An unweighted side reports the default weight, not the stored data.
    return KeyIsRightTangentWeighted(pIndex) ? KeyGetPtr(pIndex)->GetDataFloat(KFCURVEKEY_RIGHT_WEIGHT)
                                             : KFCURVE_DEFAULT_WEIGHT;
}

float KFCurve::KeyGetLeftTangentWeight(int pIndex) const
{
    // The left weight lives on key pIndex - 1, next to the flag IsLeftSideFlagged read.
    return KeyIsLeftTangentWeighted(pIndex) ? KeyGetPtr(pIndex - 1)->GetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT)
                                            : KFCURVE_DEFAULT_WEIGHT;
}

bool KFCurve::KeyIsRightTangentVelocity(int pIndex) const
{
    return IsRightSideFlagged(*this, pIndex, KFCURVE_VELOCITY_RIGHT);
}

bool KFCurve::KeyIsLeftTangentVelocity(int pIndex) const
{
    return IsLeftSideFlagged(*this, pIndex, KFCURVE_VELOCITY_NEXT_LEFT);
}

float KFCurve::KeyGetRightTangentVelocity(int pIndex) const
{
    // A side without the velocity flag reports 0.
    return KeyIsRightTangentVelocity(pIndex) ? KeyGetPtr(pIndex)->GetDataFloat(KFCURVEKEY_RIGHT_VELOCITY) : 0.0f;
}

float KFCurve::KeyGetLeftTangentVelocity(int pIndex) const
{
    return KeyIsLeftTangentVelocity(pIndex) ? KeyGetPtr(pIndex - 1)->GetDataFloat(KFCURVEKEY_NEXT_LEFT_VELOCITY) : 0.0f;
}

float KFCurve::KeyGetRightBezierValue(int pIndex) const
{
    // The right handle sits a third of the way along the segment: value plus slope times duration
    // / 3; value 1, slope 6 and a 0.5 s segment give 1 + 6 * 0.5 / 3 = 2.
    if (mKeyCount == 0)
    {
        return 0.0f;
    }
    if (mKeyCount == 1)
    {
        return KeyGetPtr(0)->GetValue();
    }
    // The last key and indices past it have no segment after them and return the last key's value.
    if (pIndex >= mKeyCount - 1)
    {
        return KeyGetPtr(mKeyCount - 1)->GetValue();
    }
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    switch (lKey->GetInterpolation())
    {
    // A constant segment has its handle at the key's own value.
    case KFCURVE_INTERPOLATION_CONSTANT: return lKey->GetValue();
    case KFCURVE_INTERPOLATION_LINEAR:
    case KFCURVE_INTERPOLATION_CUBIC:
    {
        float lDt = RoundToFloat(SecondsBetween(KeyGetPtr(pIndex + 1)->GetTime(), lKey->GetTime()));
        float lHandle = RoundToFloat(static_cast<double>(KeyGetRightDerivative(pIndex)) * lDt / 3.0);
        return RoundToFloat(static_cast<double>(lKey->GetValue()) + lHandle);
    }
    default: return 0.0f;
    }
}

float KFCurve::KeyGetLeftBezierValue(int pIndex) const
{
    if (mKeyCount == 0)
    {
        return 0.0f;
    }
    // Key 0 and indices below it have no segment before them and return key 0's value.
    if (mKeyCount == 1 || pIndex <= 0)
    {
        return KeyGetPtr(0)->GetValue();
    }
    const KFCurveKey* lPrevious = KeyGetPtr(pIndex - 1);
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    switch (lPrevious->GetInterpolation())
    {
    case KFCURVE_INTERPOLATION_CONSTANT: return lKey->GetValue();
    case KFCURVE_INTERPOLATION_LINEAR:
    case KFCURVE_INTERPOLATION_CUBIC:
    {
        float lDt = RoundToFloat(SecondsBetween(lKey->GetTime(), lPrevious->GetTime()));
        float lHandle = RoundToFloat(static_cast<double>(KeyGetLeftDerivative(pIndex)) * lDt / 3.0);
        // The left handle lies before the key, so the third of the slope times duration is
        // subtracted.
        return RoundToFloat(static_cast<double>(lKey->GetValue()) - lHandle);
    }
    default: return 0.0f;
    }
}

// ---------------------------------------------------------------------------
// Auto values read back

float KFCurve::KeyGetRightAuto(int pIndex, bool pApplyClamp) const
{
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    if (IsCubicAuto(*lKey))
    {
        bool lLeftClamped, lRightClamped;
        KeyGetClampState(pIndex, lLeftClamped, lRightClamped);
        // A stored auto value is returned unless clamping is asked for and the right side is
        // clamped; then the clamped key falls through to the value derived from its slope.
        if (!(pApplyClamp && lRightClamped))
        {
            return lKey->GetDataFloat(KFCURVEKEY_RIGHT_AUTO);
        }
    }
    else if (pIndex >= mKeyCount - 1)
    {
        // A non-auto last key has no right segment, so its auto is 0.
        return 0.0f;
    }
    double lAuto;
    // Other cases invert the slope against the neighbour chords to find the auto value that
    // reproduces it.
    AutoValueFromRightDerivativeAt(lAuto, KeyGetRightDerivative(pIndex), *this, pIndex);
    return RoundToFloat(lAuto);
}

float KFCurve::KeyGetLeftAuto(int pIndex, bool pApplyClamp) const
{
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    if (pIndex == 0)
    {
        // The first key has no left segment; an auto first key reports its right auto value.
        return IsCubicAuto(*lKey) ? lKey->GetDataFloat(KFCURVEKEY_RIGHT_AUTO) : 0.0f;
    }
    const KFCurveKey* lPrevious = KeyGetPtr(pIndex - 1);
    if (lPrevious->GetInterpolation() == KFCURVE_INTERPOLATION_CONSTANT)
    {
        return 0.0f;
    }
    if (lPrevious->GetInterpolation() == KFCURVE_INTERPOLATION_LINEAR)
    {
        // A linear segment is the chord, which is auto 100.
        return 100.0f;
    }
    if (IsCubicAuto(*lKey))
    {
        bool lLeftClamped, lRightClamped;
        KeyGetClampState(pIndex, lLeftClamped, lRightClamped);
        if (!(pApplyClamp && lLeftClamped))
        {
            if (IsCubicTcb(*lPrevious))
            {
                // After a TCB key, these values match what KeyGetLeftDerivative uses: 100 for a
                // broken key, the negated right auto otherwise.
                if (TangentOf(*lKey) & KFCURVE_GENERIC_BREAK)
                {
                    return 100.0f;
                }
                return -lKey->GetDataFloat(KFCURVEKEY_RIGHT_AUTO);
            }
            return lPrevious->GetDataFloat(KFCURVEKEY_NEXT_LEFT_AUTO);
        }
    }
    double lAuto;
    // Otherwise the left derivative is inverted into the auto value that produces it.
    AutoValueFromLeftDerivativeAt(lAuto, KeyGetLeftDerivative(pIndex), *this, pIndex);
    return RoundToFloat(lAuto);
}

// ---------------------------------------------------------------------------
// Setting one side

void KFCurve::KeySetRightDerivative(int pIndex, float pValue)
{
    // Only a cubic key with a key after it has a right segment to set; other keys are left
    // unchanged.
    if (!HasCubicRight(*this, pIndex))
    {
        return;
    }
    ResetCacheTime();
    uint32_t lMode = TangentOf(*KeyGetPtr(pIndex));
    // An auto key stores the auto value whose slope is pValue against the current chords, a user
    // key the slope itself; other modes are left unchanged.
    if (IsAutoMode(lMode))
    {
        double lAuto;
        AutoValueFromRightDerivativeAt(lAuto, pValue, *this, pIndex);
        KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_AUTO, RoundToFloat(lAuto));
    }
    else if (IsUserMode(lMode))
    {
        KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE, pValue);
    }
}

void KFCurve::KeySetRightAuto(int pIndex, float pValue)
{
    KeyModifyBegin();
    ResetCacheTime();
    // Setting runs between KeyModifyBegin and KeyModifyEnd so the change is handled as one
    // modification.
    if (HasCubicRight(*this, pIndex))
    {
        uint32_t lMode = TangentOf(*KeyGetPtr(pIndex));
        if (IsAutoMode(lMode))
        {
            KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_AUTO, pValue);
        }
        else if (IsUserMode(lMode))
        {
            double lSlope;
            // A user key stores the slope this auto value gives against the current chords.
            AutoRightDerivativeAt(lSlope, pValue, *this, pIndex);
            KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_SLOPE, RoundToFloat(lSlope));
        }
    }
    else if (pIndex >= 0 && pIndex == mKeyCount - 1 && IsCubicAuto(*KeyGetPtr(pIndex)))
    {
        KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_AUTO, pValue);
    }
    KeyModifyEnd();
}

void KFCurve::KeySetLeftDerivative(int pIndex, float pValue)
{
    // pIndex may equal the count: then the trailing side of the last key is set.
    if (pIndex <= 0 || pIndex > mKeyCount)
    {
        return;
    }
    KeyModifyBegin();
    ResetCacheTime();
    const KFCurveKey* lPrevious = KeyGetPtr(pIndex - 1);
    bool lBeyond = pIndex >= mKeyCount;
    const KFCurveKey* lKey = lBeyond ? nullptr : KeyGetPtr(pIndex);
    bool lKeyCubic = lKey && IsCubic(*lKey);
    bool lKeyCubicUser = lKeyCubic && (TangentOf(*lKey) & KFCURVE_TANGEANT_USER);
    uint32_t lPreviousMode = TangentOf(*lPrevious);
    bool lStoreSlope = false;
    bool lStoreAuto = false;
    // A non-cubic previous key stores a slope; an auto previous key stores a slope only before a
    // cubic user key or past the end, else an auto value; a user previous key stores an auto value
    // only before a cubic non-user key.
    if (!IsCubic(*lPrevious))
    {
        lStoreSlope = true;
    }
    else if (IsAutoMode(lPreviousMode))
    {
        lStoreSlope = lKeyCubicUser || lBeyond;
        lStoreAuto = !lStoreSlope;
    }
    else if (IsUserMode(lPreviousMode))
    {
        lStoreSlope = lBeyond || lKeyCubicUser || !lKeyCubic;
        lStoreAuto = !lStoreSlope;
    }
    if (lStoreSlope)
    {
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, pValue);
    }
    else if (lStoreAuto)
    {
        double lAuto;
        // The auto value is found from the chords around pIndex, so it reproduces pValue at that
        // key.
        AutoValueFromLeftDerivativeAt(lAuto, pValue, *this, pIndex);
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_AUTO, RoundToFloat(lAuto));
    }
    // An unbroken user key has one slope on both sides.
    if (lKeyCubic && TangentOf(*lKey) == KFCURVE_TANGEANT_USER)
    {
        // The right side is set after the left one, from the same unchanged neighbour values.
        KeySetRightDerivative(pIndex, pValue);
    }
    KeyModifyEnd();
}

void KFCurve::KeySetLeftAuto(int pIndex, float pValue)
{
    if (pIndex <= 0 || pIndex > mKeyCount)
    {
        return;
    }
    KeyModifyBegin();
    ResetCacheTime();
    const KFCurveKey* lPrevious = KeyGetPtr(pIndex - 1);
    bool lBeyond = pIndex >= mKeyCount;
    const KFCurveKey* lKey = lBeyond ? nullptr : KeyGetPtr(pIndex);
    bool lKeyCubic = lKey && IsCubic(*lKey);
    bool lKeyCubicAuto = lKeyCubic && IsAutoMode(TangentOf(*lKey));
    uint32_t lPreviousMode = TangentOf(*lPrevious);
    bool lStoreAuto = false;
    bool lStoreSlope = false;
    // Mirror of the left-slope setter: an auto is stored as is where that side keeps auto values,
    // and turned into a slope where it keeps slopes.
    if (!IsCubic(*lPrevious))
    {
        lStoreAuto = true;
    }
    else if (IsAutoMode(lPreviousMode))
    {
        lStoreAuto = lBeyond || lKeyCubicAuto || !lKeyCubic;
        lStoreSlope = !lStoreAuto;
    }
    else if (IsUserMode(lPreviousMode))
    {
        lStoreAuto = lBeyond || lKeyCubicAuto;
        lStoreSlope = !lStoreAuto;
    }
    if (lStoreAuto)
    {
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_AUTO, pValue);
    }
    else if (lStoreSlope)
    {
        double lSlope;
        AutoLeftDerivativeAt(lSlope, pValue, *this, pIndex);
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, RoundToFloat(lSlope));
    }
    if (lKeyCubic && TangentOf(*lKey) == KFCURVE_TANGEANT_USER)
    {
        // An unbroken user key passes the auto value to its right side too, where KeySetRightAuto
        // turns it into a slope.
        KeySetRightAuto(pIndex, pValue);
    }
    KeyModifyEnd();
}

// ---------------------------------------------------------------------------
// Weight and velocity setters

void KFCurve::KeySetRightTangentWeightedMode(int pIndex, bool pWeighted)
{
    if (HasCubicRight(*this, pIndex))
    {
        // The same flag is passed as the second argument whether weighting is switched on or off;
        // NONE turns it off.
        KeySetTangentWeightMode(pIndex, pWeighted ? KFCURVE_WEIGHTED_RIGHT : KFCURVE_WEIGHTED_NONE,
                                KFCURVE_WEIGHTED_RIGHT);
    }
}

void KFCurve::KeySetLeftTangentWeightedMode(int pIndex, bool pWeighted)
{
    if (HasCubicLeft(*this, pIndex))
    {
        // The left side's flag is set on key pIndex - 1, where that side is stored.
        KeySetTangentWeightMode(pIndex - 1, pWeighted ? KFCURVE_WEIGHTED_NEXT_LEFT : KFCURVE_WEIGHTED_NONE,
                                KFCURVE_WEIGHTED_NEXT_LEFT);
    }
}

void KFCurve::KeySetRightTangentWeight(int pIndex, float pWeight)
{
    // TCB keys take no weights; setting a weight also turns the weighted flag on.
    if (HasCubicRight(*this, pIndex) && !IsCubicTcb(*KeyGetPtr(pIndex)))
    {
        KeyModifyBegin();
        KeySetTangentWeightMode(pIndex, KFCURVE_WEIGHTED_RIGHT, KFCURVE_WEIGHTED_RIGHT);
        KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_WEIGHT, pWeight);
        KeyModifyEnd();
    }
}

void KFCurve::KeySetLeftTangentWeight(int pIndex, float pWeight)
{
    // The left weight is refused when the key before, which stores it, is TCB.
    if (HasCubicLeft(*this, pIndex) && !IsCubicTcb(*KeyGetPtr(pIndex - 1)))
    {
        KeyModifyBegin();
        KeySetTangentWeightMode(pIndex - 1, KFCURVE_WEIGHTED_NEXT_LEFT, KFCURVE_WEIGHTED_NEXT_LEFT);
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_WEIGHT, pWeight);
        KeyModifyEnd();
    }
}

void KFCurve::KeySetRightTangentVelocityMode(int pIndex, bool pVelocity)
{
    if (HasCubicRight(*this, pIndex))
    {
        KeySetTangentVelocityMode(pIndex, pVelocity ? KFCURVE_VELOCITY_RIGHT : KFCURVE_VELOCITY_NONE,
                                  KFCURVE_VELOCITY_RIGHT);
    }
}

void KFCurve::KeySetLeftTangentVelocityMode(int pIndex, bool pVelocity)
{
    if (HasCubicLeft(*this, pIndex))
    {
        KeySetTangentVelocityMode(pIndex - 1, pVelocity ? KFCURVE_VELOCITY_NEXT_LEFT : KFCURVE_VELOCITY_NONE,
                                  KFCURVE_VELOCITY_NEXT_LEFT);
    }
}

// Setting a velocity also turns the velocity flag on.
void KFCurve::KeySetRightTangentVelocity(int pIndex, float pVelocity)
{
    if (HasCubicRight(*this, pIndex))
    {
        KeyModifyBegin();
        KeySetTangentVelocityMode(pIndex, KFCURVE_VELOCITY_RIGHT, KFCURVE_VELOCITY_RIGHT);
        KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_VELOCITY, pVelocity);
        KeyModifyEnd();
    }
}

void KFCurve::KeySetLeftTangentVelocity(int pIndex, float pVelocity)
{
    // As with the left weight, a TCB key before refuses the left velocity.
    if (HasCubicLeft(*this, pIndex) && !IsCubicTcb(*KeyGetPtr(pIndex - 1)))
    {
        KeyModifyBegin();
        KeySetTangentVelocityMode(pIndex - 1, KFCURVE_VELOCITY_NEXT_LEFT, KFCURVE_VELOCITY_NEXT_LEFT);
        KeySetDataFloat(pIndex - 1, KFCURVEKEY_NEXT_LEFT_VELOCITY, pVelocity);
        KeyModifyEnd();
    }
}

// ---------------------------------------------------------------------------
// Tangent information records

KFCurveTangent KFCurve::KeyGetRightTangentInfo(int pIndex) const
{
    KFCurveTangent lTangent;
    lTangent.mDerivative = KeyGetRightDerivative(pIndex);
    lTangent.mWeight = KeyGetRightTangentWeight(pIndex);
    lTangent.mWeighted = KeyIsRightTangentWeighted(pIndex);
    lTangent.mVelocity = KeyGetRightTangentVelocity(pIndex);
    lTangent.mHasVelocity = KeyIsRightTangentVelocity(pIndex);
    // The auto value is read without clamping, so a clamped key reports its stored auto.
    lTangent.mAuto = KeyGetRightAuto(pIndex, false);
    return lTangent;
}

KFCurveTangent KFCurve::KeyGetLeftTangentInfo(int pIndex) const
{
    KFCurveTangent lTangent;
    lTangent.mDerivative = KeyGetLeftDerivative(pIndex);
    lTangent.mWeight = KeyGetLeftTangentWeight(pIndex);
    lTangent.mWeighted = KeyIsLeftTangentWeighted(pIndex);
    lTangent.mVelocity = KeyGetLeftTangentVelocity(pIndex);
    lTangent.mHasVelocity = KeyIsLeftTangentVelocity(pIndex);
    // The left side is read the same way, from the storage on the key before.
    lTangent.mAuto = KeyGetLeftAuto(pIndex, false);
    return lTangent;
}

void KFCurve::KeySetRightTangentInfo(int pIndex, float pDerivative, float pWeight, bool pWeighted, float pVelocity,
                                     bool pHasVelocity, float pAuto, bool pForceDerivative)
{
    // TCB keys and indices out of range are left unchanged.
    if (pIndex < 0 || pIndex >= mKeyCount || IsCubicTcb(*KeyGetPtr(pIndex)))
    {
        return;
    }
    ResetCacheTime();
    KeyModifyBegin();
    if (pIndex < mKeyCount - 1)
    {
        // Each value is set before its mode, because setting a weight or velocity turns its flag
        // on; the mode call then leaves the flag as pWeighted or pHasVelocity says.
        KeySetRightTangentWeight(pIndex, pWeight);
        KeySetRightTangentWeightedMode(pIndex, pWeighted);
        KeySetRightTangentVelocity(pIndex, pVelocity);
        KeySetRightTangentVelocityMode(pIndex, pHasVelocity);
        // A cubic auto key takes the auto value unless the derivative is forced.
        if (!pForceDerivative && IsCubicAuto(*KeyGetPtr(pIndex)))
        {
            KeySetRightAuto(pIndex, pAuto);
        }
        else
        {
            KeySetRightDerivative(pIndex, pDerivative);
        }
    }
    else if (IsCubicAuto(*KeyGetPtr(pIndex)))
    {
        // A last key has no right segment; only a cubic auto key keeps its auto value.
        KeySetDataFloat(pIndex, KFCURVEKEY_RIGHT_AUTO, pAuto);
    }
    KeyModifyEnd();
}

void KFCurve::KeySetLeftTangentInfo(int pIndex, float pDerivative, float pWeight, bool pWeighted, float pVelocity,
                                    bool pHasVelocity, float pAuto, bool pForceDerivative)
{
    // Key 0 has no left side; TCB keys and indices past the last key are left unchanged.
    if (pIndex < 1 || pIndex >= mKeyCount || IsCubicTcb(*KeyGetPtr(pIndex)))
    {
        return;
    }
    KeyModifyBegin();
    KeySetLeftTangentWeight(pIndex, pWeight);
    KeySetLeftTangentWeightedMode(pIndex, pWeighted);
    KeySetLeftTangentVelocity(pIndex, pVelocity);
    KeySetLeftTangentVelocityMode(pIndex, pHasVelocity);
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    // The left side keeps an auto value when the key is cubic auto, or when a non-cubic key
    // follows a cubic auto key, the storage KeyGetLeftDerivative reads for linear and constant
    // keys.
    bool lAutoStorage = IsCubicAuto(*lKey) || (!IsCubic(*lKey) && IsCubicAuto(*KeyGetPtr(pIndex - 1)));
    if (!pForceDerivative && lAutoStorage)
    {
        KeySetLeftAuto(pIndex, pAuto);
    }
    else
    {
        KeySetLeftDerivative(pIndex, pDerivative);
    }
    KeyModifyEnd();
}

void KFCurve::ApplyRightTangent(int pIndex, const KFCurveTangent& pTangent, bool pForceDerivative)
{
    // Forwards the record's fields to the right-side setter in its parameter order.
    KeySetRightTangentInfo(pIndex, pTangent.mDerivative, pTangent.mWeight, pTangent.mWeighted, pTangent.mVelocity,
                           pTangent.mHasVelocity, pTangent.mAuto, pForceDerivative);
}

void KFCurve::ApplyLeftTangent(int pIndex, const KFCurveTangent& pTangent, bool pForceDerivative)
{
    // Forwards the record's fields to the left-side setter in its parameter order.
    KeySetLeftTangentInfo(pIndex, pTangent.mDerivative, pTangent.mWeight, pTangent.mWeighted, pTangent.mVelocity,
                          pTangent.mHasVelocity, pTangent.mAuto, pForceDerivative);
}

bool KFCurve::KeyHasDefaultAutoTangents(int pIndex) const
{
    const KFCurveKey* lKey = KeyGetPtr(pIndex);
    // Default means a cubic key with the auto bit, both auto values exactly 0 unclamped, and
    // neither side weighted; the auto values are read only when the mode test passes.
    return IsCubic(*lKey) && (TangentOf(*lKey) & KFCURVE_TANGEANT_AUTO) && KeyGetLeftAuto(pIndex, false) == 0.0f &&
           KeyGetRightAuto(pIndex, false) == 0.0f && !KeyIsLeftTangentWeighted(pIndex) &&
           !KeyIsRightTangentWeighted(pIndex);
}
