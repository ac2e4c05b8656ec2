// Key insertion on a KFCurve that keeps what the curve evaluates to: the new key
// takes the curve's slope, weighted segments are split exactly, and the auto
// values and TCB parameters of the neighbours are recomputed so that their slopes
// survive the change of neighbours. Layer merges and time warps rely on it.
#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvemath.h"

using namespace kfcurve;

namespace {

const double kTcbEpsilon = 1e-10;

// A quotient whose denominator vanishes (or that overflows) would store a NaN or
// an infinity into a key; such a parameter falls back to 0 instead.
double GuardedQuotient(double pNumerator, double pDenominator)
{
    if (pDenominator == 0.0)
    {
        return 0.0;
    }
    double lResult = pNumerator / pDenominator;
    return std::isfinite(lResult) ? lResult : 0.0;
}

} // namespace

void ComputeTcbFromDerivatives(double& pTension, double& pContinuity, double& pBias, double pLeftDerivative,
                               double pRightDerivative, const KFCurve& pCurve, int pIndex)
{
    int lCount = pCurve.KeyGetCount();
    double lSlopeLeft = 0.0;
    double lSlopeRight = 0.0;
    double lLeft = pLeftDerivative;
    double lRight = pRightDerivative;
    const KFCurveKey* lKey = pCurve.KeyGetPtr(pIndex);
    if (pIndex > 0)
    {
        const KFCurveKey* lPrevious = pCurve.KeyGetPtr(pIndex - 1);
        lSlopeLeft = GuardedQuotient(static_cast<double>(lKey->GetValue()) - lPrevious->GetValue(),
                                     SecondsBetween(lKey->GetTime(), lPrevious->GetTime()));
    }
    if (pIndex < lCount - 1)
    {
        const KFCurveKey* lNext = pCurve.KeyGetPtr(pIndex + 1);
        lSlopeRight = GuardedQuotient(static_cast<double>(lNext->GetValue()) - lKey->GetValue(),
                                      SecondsBetween(lNext->GetTime(), lKey->GetTime()));
    }
    if (pIndex == 0)
    {
        lSlopeLeft = 0.0;
        lLeft = 0.0;
        lRight = lRight / 2.0;
    }
    if (pIndex == lCount - 1)
    {
        lSlopeRight = 0.0;
        lRight = 0.0;
        lLeft = lLeft / 2.0;
    }
    if (std::fabs(lSlopeRight - lSlopeLeft) < kTcbEpsilon)
    {
        if (std::fabs(lRight - lLeft) < kTcbEpsilon)
        {
            pTension = 0.0;
            pContinuity = 0.0;
            pBias = 0.0;
            return;
        }
        pContinuity = GuardedQuotient(lRight + lLeft, lRight - lLeft);
        pBias = 1.0;
        pTension = 1.0 - GuardedQuotient(lLeft, (lSlopeLeft + lSlopeRight) * (1.0 - pContinuity));
        return;
    }
    if (std::fabs(1.0 - pTension) < 0.01)
    {
        pTension = 0.0;
    }
    double lOneMinusT = 1.0 - pTension;
    double lSum = lSlopeLeft + lSlopeRight;
    double lDiff = lSlopeLeft - lSlopeRight;
    pBias = GuardedQuotient(GuardedQuotient(lLeft + lRight, lOneMinusT) - lSum, lDiff);
    double lM = GuardedQuotient(2.0 * lRight, lOneMinusT) - lSum - pBias * lDiff;
    pContinuity = std::fabs(lM) <= kTcbEpsilon ? lM : GuardedQuotient(lM, lDiff + pBias * lSum);
}

// What one insertion works with: the key it makes, where it lands between the
// keys around it, and the sides of those keys and of the new key, read before
// anything changes and written back once the key is in place.
struct KFCurve::InsertPlan
{
    KTime mTime;
    float mValue;
    uint32_t mInterpolation;
    uint32_t mTangentMode;
    bool mCorner;
    bool mKeepShape;
    bool mCubic;
    bool mTcb;
    float mTension;
    float mContinuity;
    KFCurveKey mRecord;
    // The fractional index of the time among the keys before the insertion.
    double mFound;
    // The key before (a), the key after (b) and the key at the time (e).
    int mA;
    int mB;
    int mE;
    bool mExisting;
    bool mHasA;
    bool mHasB;
    KFCurveTangent mLeftA;
    KFCurveTangent mRightA;
    KFCurveTangent mLeftB;
    KFCurveTangent mRightB;
    KFCurveTangent mLeftE;
    KFCurveTangent mRightE;
};

bool KFCurve::KeyInsert(int* pLast, uint32_t pInterpolation, uint32_t pTangentMode, int pInsertMode, bool pOverwrite,
                        KTime pTime, double pIndexTolerance)
{
    // A tolerance of half a key or more would make the key before and the key after
    // the same key.
    if (!(pIndexTolerance >= 0.0 && pIndexTolerance < 0.5))
    {
        return false;
    }
    if (!IsInfinite(pTime))
    {
        mCacheTime = pTime;
    }
    if (!IsEvaluationCacheValid())
    {
        return false;
    }
    KeyModifyBegin();
    InsertPlan lPlan;
    PlanInsertedKey(lPlan, pInterpolation, pTangentMode, pInsertMode);
    bool lInserted = true;
    if (mKeyCount == 0)
    {
        KeyAdd(lPlan.mTime, lPlan.mRecord, pLast);
    }
    else if (!FindInsertNeighbours(lPlan, pIndexTolerance) || !PlaceInsertedKey(lPlan, pLast, pOverwrite))
    {
        lInserted = false;
    }
    else
    {
        if (lPlan.mCorner)
        {
            MakeInsertedKeyCorner(lPlan);
        }
        JoinInsertedKey(lPlan);
        if (lPlan.mKeepShape)
        {
            KeepShapeAroundInsertedKey(lPlan);
        }
    }
    KeyModifyEnd();
    return lInserted;
}

// The record of the new key, from the evaluation cache and the kind asked for.
void KFCurve::PlanInsertedKey(InsertPlan& pPlan, uint32_t pInterpolation, uint32_t pTangentMode, int pInsertMode) const
{
    pPlan.mTime = mCacheTime;
    pPlan.mValue = mCacheValue;
    pPlan.mInterpolation = pInterpolation;
    pPlan.mTangentMode = pTangentMode;
    pPlan.mCorner = pInsertMode == KFCURVE_CONTINUITY_FLAT || pInsertMode == KFCURVE_CONTINUITY_BREAK;
    pPlan.mKeepShape = pInsertMode == KFCURVE_CONTINUITY_INSERT;
    pPlan.mCubic = (pInterpolation & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC;
    pPlan.mTcb = pPlan.mCubic && (pTangentMode & KFCURVE_TANGEANT_ALL) == KFCURVE_TANGEANT_TCB;
    const bool lAuto = pPlan.mCubic && (pTangentMode & KFCURVE_TANGEANT_AUTO);
    pPlan.mTension = pInsertMode == KFCURVE_CONTINUITY_FLAT ? 1.0f : 0.0f;
    pPlan.mContinuity = pInsertMode == KFCURVE_CONTINUITY_BREAK ? -1.0f : 0.0f;

    KFCurveKey& lRecord = pPlan.mRecord;
    lRecord.Init();
    if (pPlan.mTcb)
    {
        lRecord.SetTCB(pPlan.mTime, pPlan.mValue, pPlan.mTension, pPlan.mContinuity, 0.0f);
    }
    else if (lAuto)
    {
        uint32_t lMode = pPlan.mCorner ? (pTangentMode | KFCURVE_GENERIC_BREAK) : pTangentMode;
        lRecord.Set(pPlan.mTime, pPlan.mValue, KFCURVE_INTERPOLATION_CUBIC, lMode, pPlan.mCorner ? 100.0f : 0.0f, 0.0f,
                    KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
    }
    else
    {
        lRecord.Set(pPlan.mTime, pPlan.mValue, pInterpolation, pTangentMode, 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE,
                    KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
    }
}

// The keys around the time and their sides, read before anything changes;
// false when the shape is to be kept and a key is already at the time.
bool KFCurve::FindInsertNeighbours(InsertPlan& pPlan, double pIndexTolerance)
{
    const int lOldCount = mKeyCount;
    pPlan.mFound = KeyFind(pPlan.mTime, nullptr);
    pPlan.mA = static_cast<int>(std::floor(pPlan.mFound + pIndexTolerance));
    pPlan.mB = static_cast<int>(std::ceil(pPlan.mFound - pIndexTolerance));
    pPlan.mExisting = pPlan.mA == pPlan.mB;
    pPlan.mE = -1;
    if (pPlan.mExisting)
    {
        if (pPlan.mKeepShape)
        {
            return false;
        }
        pPlan.mE = pPlan.mA;
        pPlan.mA = pPlan.mE - 1;
        pPlan.mB = pPlan.mE + 1;
    }
    pPlan.mHasA = pPlan.mA >= 0;
    pPlan.mHasB = pPlan.mB < lOldCount;

    if (pPlan.mHasA)
    {
        pPlan.mLeftA = KeyGetLeftTangentInfo(pPlan.mA);
    }
    if (pPlan.mHasB)
    {
        pPlan.mRightB = KeyGetRightTangentInfo(pPlan.mB);
    }
    if (pPlan.mHasA && pPlan.mHasB)
    {
        pPlan.mRightA = KeyGetRightTangentInfo(pPlan.mA);
        pPlan.mLeftB = KeyGetLeftTangentInfo(pPlan.mB);
    }
    else if (pPlan.mHasA)
    {
        pPlan.mRightA = KeyGetLeftTangentInfo(pPlan.mA);
        pPlan.mLeftB = pPlan.mRightA;
    }
    else if (pPlan.mHasB)
    {
        pPlan.mRightA = KeyGetRightTangentInfo(pPlan.mB);
        pPlan.mLeftB = pPlan.mRightA;
    }
    return true;
}

// Adds the new key with the curve's slope at the time, or rewrites the key
// already there; false when no key could be added.
bool KFCurve::PlaceInsertedKey(InsertPlan& pPlan, int* pLast, bool pOverwrite)
{
    if (!pPlan.mExisting)
    {
        pPlan.mLeftE.mDerivative = EvaluateLeftDerivative(pPlan.mTime, nullptr);
        pPlan.mRightE.mDerivative = pPlan.mLeftE.mDerivative;
        pPlan.mE = KeyAdd(pPlan.mTime, pPlan.mRecord, pLast);
        if (pPlan.mE < 0)
        {
            return false;
        }
        pPlan.mB = pPlan.mE + 1;
        return true;
    }
    const int lE = pPlan.mE;
    pPlan.mLeftE = KeyGetLeftTangentInfo(lE);
    pPlan.mRightE = KeyGetRightTangentInfo(lE);
    if (!pOverwrite)
    {
        KeySetValue(lE, pPlan.mValue);
        KeySetTime(lE, pPlan.mTime);
    }
    else if (pPlan.mTcb)
    {
        KeySetTCB(lE, pPlan.mTime, pPlan.mValue, pPlan.mTension, pPlan.mContinuity, 0.0f);
    }
    else
    {
        KeySet(lE, pPlan.mTime, pPlan.mValue, pPlan.mInterpolation, pPlan.mTangentMode, 0.0f, 0.0f,
               KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
    }
    return true;
}

// Both sides of a corner key are flat.
void KFCurve::MakeInsertedKeyCorner(InsertPlan& pPlan)
{
    const int lE = pPlan.mE;
    pPlan.mLeftE.mDerivative = pPlan.mRightE.mDerivative = 0.0f;
    pPlan.mLeftE.mAuto = pPlan.mRightE.mAuto = 100.0f;
    if (!IsCubic(*KeyGetPtr(lE)))
    {
        return;
    }
    if (pPlan.mTcb)
    {
        KeySetTangentMode(lE, KFCURVE_TANGEANT_TCB);
        KeySetRawDataFloat(lE, KFCURVEKEY_TCB_TENSION, pPlan.mTension);
        KeySetRawDataFloat(lE, KFCURVEKEY_TCB_CONTINUITY, pPlan.mContinuity);
        KeySetRawDataFloat(lE, KFCURVEKEY_TCB_BIAS, 0.0f);
    }
    else if (pPlan.mTangentMode & KFCURVE_TANGEANT_AUTO)
    {
        KeySetTangentMode(lE, KFCURVE_TANGEANT_AUTO_BREAK);
    }
    else if (pPlan.mTangentMode & KFCURVE_TANGEANT_USER)
    {
        KeySetTangentMode(lE, KFCURVE_TANGEANT_USER);
    }
}

// The key's sides go onto it; the key after hands its left side to it, and a
// new key at an end of the curve gives the neighbour its outer side back.
void KFCurve::JoinInsertedKey(InsertPlan& pPlan)
{
    const int lE = pPlan.mE;
    ApplyLeftTangent(lE, pPlan.mLeftE, false);
    ApplyRightTangent(lE, pPlan.mRightE, false);
    const int lCount = mKeyCount;
    if (!pPlan.mExisting && pPlan.mB < lCount)
    {
        // The left side of the key after now lives on the new key.
        ApplyLeftTangent(pPlan.mB, pPlan.mLeftB, false);
    }
    if (pPlan.mExisting || lCount <= 1)
    {
        return;
    }
    if (lE == lCount - 1)
    {
        GiveBackOuterSide(lE - 1, pPlan.mRightA, true);
    }
    else if (lE == 0)
    {
        GiveBackOuterSide(1, pPlan.mLeftB, false);
    }
}

// The neighbour of a new key at an end of the curve gets back its outer side:
// the right side of the key before a new last key, the left side of the key
// after a new first key. A user key, or an auto key whose inner auto value is
// not 0, takes the slope as it is, on both sides unless it has a break.
void KFCurve::GiveBackOuterSide(int pNeighbour, const KFCurveTangent& pSide, bool pBefore)
{
    using ApplySide = void (KFCurve::*)(int, const KFCurveTangent&, bool);
    const ApplySide lOuter = pBefore ? &KFCurve::ApplyRightTangent : &KFCurve::ApplyLeftTangent;
    const ApplySide lInner = pBefore ? &KFCurve::ApplyLeftTangent : &KFCurve::ApplyRightTangent;
    const uint32_t lMode = KeyGetTangentMode(pNeighbour);
    const float lInnerAuto = pBefore ? KeyGetLeftAuto(pNeighbour, false) : KeyGetRightAuto(pNeighbour, false);
    const bool lForced = (lMode & KFCURVE_TANGEANT_USER) || ((lMode & KFCURVE_TANGEANT_AUTO) && lInnerAuto != 0.0f);
    (this->*lOuter)(pNeighbour, pSide, lForced);
    if (lMode == KFCURVE_TANGEANT_AUTO_BREAK)
    {
        if (pBefore)
        {
            KeySetRightAuto(pNeighbour, 100.0f);
        }
        else
        {
            KeySetLeftAuto(pNeighbour, 100.0f);
        }
    }
    if (lForced && !(lMode & KFCURVE_GENERIC_BREAK))
    {
        (this->*lInner)(pNeighbour, pSide, lForced);
    }
}

// Splits a weighted segment with de Casteljau's construction on its time
// curve: the two halves put together are the segment as it was. False when
// the segment is not one to split.
bool KFCurve::SplitWeightedSegment(InsertPlan& pPlan)
{
    const int lA = pPlan.mA;
    const int lE = pPlan.mE;
    if (!(pPlan.mHasA && pPlan.mB < mKeyCount && pPlan.mCubic && !pPlan.mTcb && IsCubic(*KeyGetPtr(lA)) &&
          !IsCubicTcb(*KeyGetPtr(lA)) &&
          ((KeyGetPtr(lA)->GetFlags() & KFCURVE_WEIGHTED_ALL) || (KeyGetPtr(lE)->GetFlags() & KFCURVE_WEIGHTED_ALL))))
    {
        return false;
    }
    KeySetTangentWeightMode(lA, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
    KeySetTangentWeightMode(lE, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
    double lU = pPlan.mFound - lA;
    double lWr = pPlan.mRightA.mWeight;
    double lWl = pPlan.mLeftB.mWeight;
    double lS = SolveWeightedTimeBezier(EvaluateWeightedTimeBezier, 0.0f, 1.0f, RoundToFloat(lU),
                                        pPlan.mRightA.mWeight, pPlan.mLeftB.mWeight);
    double lW = 1.0 - lS;
    double lX01 = lWr * lW;
    double lX12 = lWr + (1.0 - lWl - lWr) * lW;
    double lX23 = 1.0 - lS * lWl;
    double lX012 = lX01 + (lX12 - lX01) * lW;
    double lX123 = lX12 + (lX23 - lX12) * lW;
    double lX = lX012 + (lX123 - lX012) * lW;
    pPlan.mRightA.mWeight = RoundToFloat(GuardedQuotient(lX01, lU));
    pPlan.mLeftE.mWeight = RoundToFloat(GuardedQuotient(lX - lX012, lU));
    pPlan.mRightE.mWeight = RoundToFloat(GuardedQuotient(lX123 - lX, 1.0 - lU));
    pPlan.mLeftB.mWeight = RoundToFloat(GuardedQuotient(1.0 - lX23, 1.0 - lU));
    pPlan.mRightA.mWeighted = pPlan.mLeftE.mWeighted = pPlan.mRightE.mWeighted = pPlan.mLeftB.mWeighted = true;
    return true;
}

// The new key and its neighbours keep the slopes they had: weights are split,
// auto values and TCB parameters worked out again for the new neighbours.
void KFCurve::KeepShapeAroundInsertedKey(InsertPlan& pPlan)
{
    const int lCount = mKeyCount;
    const bool lNewWeights = SplitWeightedSegment(pPlan);

    struct Sides
    {
        int mIndex;
        KFCurveTangent* mLeft;
        KFCurveTangent* mRight;
        bool mLeftWeights;
        bool mRightWeights;
    };
    Sides lKeys[3] = {{pPlan.mE, &pPlan.mLeftE, &pPlan.mRightE, lNewWeights, lNewWeights},
                      {pPlan.mHasA ? pPlan.mA : -1, &pPlan.mLeftA, &pPlan.mRightA, false, lNewWeights},
                      {pPlan.mB < lCount ? pPlan.mB : -1, &pPlan.mLeftB, &pPlan.mRightB, lNewWeights, false}};
    for (Sides& lSides : lKeys)
    {
        if (lSides.mIndex < 0)
        {
            continue;
        }
        if (IsCubicAuto(*KeyGetPtr(lSides.mIndex)))
        {
            double lLeftAuto, lRightAuto;
            AutoValuesFromDerivativesAt(lLeftAuto, lRightAuto, lSides.mLeft->mDerivative, lSides.mRight->mDerivative,
                                        *this, lSides.mIndex);
            lSides.mLeft->mAuto = RoundToFloat(lLeftAuto);
            lSides.mRight->mAuto = RoundToFloat(lRightAuto);
            ApplyLeftTangent(lSides.mIndex, *lSides.mLeft, false);
            ApplyRightTangent(lSides.mIndex, *lSides.mRight, false);
        }
        else
        {
            if (lSides.mLeftWeights)
            {
                ApplyLeftTangent(lSides.mIndex, *lSides.mLeft, false);
            }
            if (lSides.mRightWeights)
            {
                ApplyRightTangent(lSides.mIndex, *lSides.mRight, false);
            }
        }
    }
    for (Sides& lSides : lKeys)
    {
        if (lSides.mIndex < 0 || !IsCubicTcb(*KeyGetPtr(lSides.mIndex)))
        {
            continue;
        }
        double lT = KeyGetRawDataFloat(lSides.mIndex, KFCURVEKEY_TCB_TENSION);
        double lK = 0.0;
        double lBias = 0.0;
        ComputeTcbFromDerivatives(lT, lK, lBias, lSides.mLeft->mDerivative, lSides.mRight->mDerivative, *this,
                                  lSides.mIndex);
        KeySetRawDataFloat(lSides.mIndex, KFCURVEKEY_TCB_TENSION, RoundToFloat(lT));
        KeySetRawDataFloat(lSides.mIndex, KFCURVEKEY_TCB_CONTINUITY, RoundToFloat(lK));
        KeySetRawDataFloat(lSides.mIndex, KFCURVEKEY_TCB_BIAS, RoundToFloat(lBias));
    }
}

int KFCurve::KeyAddKeepingShape(KTime pTime, int* pLast)
{
    if (mKeyCount == 0)
    {
        return KeyAddFromCurveEvaluation(pTime, pLast);
    }
    int lIndex = static_cast<int>(std::ceil(KeyFind(pTime, pLast)));
    if (lIndex < mKeyCount && KeyGetPtr(lIndex)->GetTime() == pTime)
    {
        return lIndex;
    }
    const KFCurveKey* lModel = KeyGetPtr(lIndex > 0 ? lIndex - 1 : 0);
    uint32_t lInterpolation = lModel->GetInterpolation();
    uint32_t lMode = lModel->GetTangentMode();
    EvaluateCached(pTime, pLast);
    // The infinite time is the empty cache's mark, so no key can be inserted there.
    if (!KeyInsert(pLast, lInterpolation, lMode, KFCURVE_CONTINUITY, true, KTIME_INFINITE, 0.0))
    {
        return -1;
    }
    return lIndex;
}
