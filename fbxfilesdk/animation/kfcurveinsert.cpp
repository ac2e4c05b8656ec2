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
    const KTime lTime = mCacheTime;
    const float lValue = mCacheValue;
    const bool lCorner = pInsertMode == KFCURVE_CONTINUITY_FLAT || pInsertMode == KFCURVE_CONTINUITY_BREAK;
    const bool lKeepShape = pInsertMode == KFCURVE_CONTINUITY_INSERT;
    const bool lCubic = (pInterpolation & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC;
    const bool lTcb = lCubic && (pTangentMode & KFCURVE_TANGEANT_ALL) == KFCURVE_TANGEANT_TCB;
    const bool lAuto = lCubic && (pTangentMode & KFCURVE_TANGEANT_AUTO);
    float lTension = 0.0f;
    float lContinuity = 0.0f;
    if (pInsertMode == KFCURVE_CONTINUITY_FLAT)
    {
        lTension = 1.0f;
    }
    else if (pInsertMode == KFCURVE_CONTINUITY_BREAK)
    {
        lContinuity = -1.0f;
    }

    KeyModifyBegin();

    KFCurveKey lRecord;
    lRecord.Init();
    if (lTcb)
    {
        lRecord.SetTCB(lTime, lValue, lTension, lContinuity, 0.0f);
    }
    else if (lAuto)
    {
        uint32_t lMode = lCorner ? (pTangentMode | KFCURVE_GENERIC_BREAK) : pTangentMode;
        lRecord.Set(lTime, lValue, KFCURVE_INTERPOLATION_CUBIC, lMode, lCorner ? 100.0f : 0.0f, 0.0f,
                    KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
    }
    else
    {
        lRecord.Set(lTime, lValue, pInterpolation, pTangentMode, 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE,
                    KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
    }

    if (mKeyCount == 0)
    {
        KeyAdd(lTime, lRecord, pLast);
        KeyModifyEnd();
        return true;
    }

    const int lOldCount = mKeyCount;
    const double lFound = KeyFind(lTime, nullptr);
    int lA = static_cast<int>(std::floor(lFound + pIndexTolerance));
    int lB = static_cast<int>(std::ceil(lFound - pIndexTolerance));
    const bool lExisting = lA == lB;
    int lE = -1;
    if (lExisting)
    {
        if (lKeepShape)
        {
            KeyModifyEnd();
            return false;
        }
        lE = lA;
        lA = lE - 1;
        lB = lE + 1;
    }
    const bool lHasA = lA >= 0;
    const bool lHasB = lB < lOldCount;

    KFCurveTangent lLeftA, lRightA, lLeftB, lRightB;
    if (lHasA)
    {
        lLeftA = KeyGetLeftTangentInfo(lA);
    }
    if (lHasB)
    {
        lRightB = KeyGetRightTangentInfo(lB);
    }
    if (lHasA && lHasB)
    {
        lRightA = KeyGetRightTangentInfo(lA);
        lLeftB = KeyGetLeftTangentInfo(lB);
    }
    else if (lHasA)
    {
        lRightA = KeyGetLeftTangentInfo(lA);
        lLeftB = lRightA;
    }
    else if (lHasB)
    {
        lRightA = KeyGetRightTangentInfo(lB);
        lLeftB = lRightA;
    }

    KFCurveTangent lLeftE, lRightE;
    if (!lExisting)
    {
        lLeftE.mDerivative = EvaluateLeftDerivative(lTime, nullptr);
        lRightE.mDerivative = lLeftE.mDerivative;
        lE = KeyAdd(lTime, lRecord, pLast);
        if (lE < 0)
        {
            KeyModifyEnd();
            return false;
        }
        lB = lE + 1;
    }
    else
    {
        lLeftE = KeyGetLeftTangentInfo(lE);
        lRightE = KeyGetRightTangentInfo(lE);
        if (pOverwrite)
        {
            if (lTcb)
            {
                KeySetTCB(lE, lTime, lValue, lTension, lContinuity, 0.0f);
            }
            else
            {
                KeySet(lE, lTime, lValue, pInterpolation, pTangentMode, 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE,
                       KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
            }
        }
        else
        {
            KeySetValue(lE, lValue);
            KeySetTime(lE, lTime);
        }
    }

    if (lCorner)
    {
        lLeftE.mDerivative = lRightE.mDerivative = 0.0f;
        lLeftE.mAuto = lRightE.mAuto = 100.0f;
        if (IsCubic(*KeyGetPtr(lE)))
        {
            if (lTcb)
            {
                KeySetTangentMode(lE, KFCURVE_TANGEANT_TCB);
                KeySetRawDataFloat(lE, KFCURVEKEY_TCB_TENSION, lTension);
                KeySetRawDataFloat(lE, KFCURVEKEY_TCB_CONTINUITY, lContinuity);
                KeySetRawDataFloat(lE, KFCURVEKEY_TCB_BIAS, 0.0f);
            }
            else if (pTangentMode & KFCURVE_TANGEANT_AUTO)
            {
                KeySetTangentMode(lE, KFCURVE_TANGEANT_AUTO_BREAK);
            }
            else if (pTangentMode & KFCURVE_TANGEANT_USER)
            {
                KeySetTangentMode(lE, KFCURVE_TANGEANT_USER);
            }
        }
    }

    ApplyLeftTangent(lE, lLeftE, false);
    ApplyRightTangent(lE, lRightE, false);
    const int lCount = mKeyCount;
    if (!lExisting && lB < lCount)
    {
        // The left side of the key after now lives on the new key.
        ApplyLeftTangent(lB, lLeftB, false);
    }

    if (!lExisting && lCount > 1)
    {
        if (lE == lCount - 1)
        {
            int lBefore = lE - 1;
            uint32_t lMode = KeyGetTangentMode(lBefore);
            bool lForced = (lMode & KFCURVE_TANGEANT_USER) ||
                           ((lMode & KFCURVE_TANGEANT_AUTO) && KeyGetLeftAuto(lBefore, false) != 0.0f);
            ApplyRightTangent(lBefore, lRightA, lForced);
            if (lMode == KFCURVE_TANGEANT_AUTO_BREAK)
            {
                KeySetRightAuto(lBefore, 100.0f);
            }
            if (lForced && !(lMode & KFCURVE_GENERIC_BREAK))
            {
                ApplyLeftTangent(lBefore, lRightA, lForced);
            }
        }
        else if (lE == 0)
        {
            int lAfter = 1;
            uint32_t lMode = KeyGetTangentMode(lAfter);
            bool lForced = (lMode & KFCURVE_TANGEANT_USER) ||
                           ((lMode & KFCURVE_TANGEANT_AUTO) && KeyGetRightAuto(lAfter, false) != 0.0f);
            ApplyLeftTangent(lAfter, lLeftB, lForced);
            if (lMode == KFCURVE_TANGEANT_AUTO_BREAK)
            {
                KeySetLeftAuto(lAfter, 100.0f);
            }
            if (lForced && !(lMode & KFCURVE_GENERIC_BREAK))
            {
                ApplyRightTangent(lAfter, lLeftB, lForced);
            }
        }
    }

    if (lKeepShape)
    {
        const bool lBoth = lHasA && lB < lCount;
        bool lNewWeights = false;
        if (lBoth && lCubic && !lTcb && IsCubic(*KeyGetPtr(lA)) && !IsCubicTcb(*KeyGetPtr(lA)) &&
            ((KeyGetPtr(lA)->GetFlags() & KFCURVE_WEIGHTED_ALL) || (KeyGetPtr(lE)->GetFlags() & KFCURVE_WEIGHTED_ALL)))
        {
            // Split the weighted segment with de Casteljau's construction on its time
            // curve: the two halves put together are the segment as it was.
            KeySetTangentWeightMode(lA, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
            KeySetTangentWeightMode(lE, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
            double lU = lFound - lA;
            double lWr = lRightA.mWeight;
            double lWl = lLeftB.mWeight;
            double lS = SolveWeightedTimeBezier(EvaluateWeightedTimeBezier, 0.0f, 1.0f, RoundToFloat(lU),
                                                lRightA.mWeight, lLeftB.mWeight);
            double lW = 1.0 - lS;
            double lX01 = lWr * lW;
            double lX12 = lWr + (1.0 - lWl - lWr) * lW;
            double lX23 = 1.0 - lS * lWl;
            double lX012 = lX01 + (lX12 - lX01) * lW;
            double lX123 = lX12 + (lX23 - lX12) * lW;
            double lX = lX012 + (lX123 - lX012) * lW;
            lRightA.mWeight = RoundToFloat(GuardedQuotient(lX01, lU));
            lLeftE.mWeight = RoundToFloat(GuardedQuotient(lX - lX012, lU));
            lRightE.mWeight = RoundToFloat(GuardedQuotient(lX123 - lX, 1.0 - lU));
            lLeftB.mWeight = RoundToFloat(GuardedQuotient(1.0 - lX23, 1.0 - lU));
            lRightA.mWeighted = lLeftE.mWeighted = lRightE.mWeighted = lLeftB.mWeighted = true;
            lNewWeights = true;
        }

        struct Sides
        {
            int mIndex;
            KFCurveTangent* mLeft;
            KFCurveTangent* mRight;
            bool mLeftWeights;
            bool mRightWeights;
        };
        Sides lKeys[3] = {{lE, &lLeftE, &lRightE, lNewWeights, lNewWeights},
                          {lHasA ? lA : -1, &lLeftA, &lRightA, false, lNewWeights},
                          {lB < lCount ? lB : -1, &lLeftB, &lRightB, lNewWeights, false}};
        for (Sides& lSides : lKeys)
        {
            if (lSides.mIndex < 0)
            {
                continue;
            }
            if (IsCubicAuto(*KeyGetPtr(lSides.mIndex)))
            {
                double lLeftAuto, lRightAuto;
                AutoValuesFromDerivativesAt(lLeftAuto, lRightAuto, lSides.mLeft->mDerivative,
                                            lSides.mRight->mDerivative, *this, lSides.mIndex);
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

    KeyModifyEnd();
    return true;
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
