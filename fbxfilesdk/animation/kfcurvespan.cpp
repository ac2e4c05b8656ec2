// Replacement of a KFCurve's keys over a span by the keys another curve has there,
// joined to the keys on both sides by seam slopes: the plain form, the Euler form
// that offsets or mirrors angles, and the quaternion form that rescales components.
#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvemath.h"

using namespace kfcurve;

namespace {

const double kOffsetEpsilon = 1e-7;
const KTime kOneTick(1);

enum SpanForm
{
    ePlain,
    eEuler,
    eQuaternion
};

int CeilIndex(double pFound)
{
    return static_cast<int>(std::ceil(pFound));
}

int FloorIndex(double pFound)
{
    return static_cast<int>(std::floor(pFound));
}

void NegateItem(KFCurve& pCurve, int pIndex, int pItem)
{
    pCurve.KeySetDataFloat(pIndex, pItem, -pCurve.KeyGetDataFloat(pIndex, pItem));
}

// Gives key pIndex the value pValue shifted by pOffset, or mirrored about it; a
// mirrored user key's slopes turn with it.
void OffsetOrMirrorKey(KFCurve& pCurve, int pIndex, float pValue, float pOffset, bool pMirror)
{
    if (pMirror)
    {
        pCurve.KeySetValue(pIndex, RoundToFloat(static_cast<double>(pOffset) - pValue));
        if (IsUserMode(pCurve.KeyGetTangentMode(pIndex)))
        {
            NegateItem(pCurve, pIndex, 0);
            NegateItem(pCurve, pIndex, 1);
        }
    }
    else
    {
        pCurve.KeySetValue(pIndex, RoundToFloat(static_cast<double>(pValue) + pOffset));
    }
}

} // namespace

struct KFCurve::SpanVariant
{
    SpanForm mForm;
    float mValueOffset;
    float mAfterOffset;
    bool mMirrorValues;
    bool mMirrorAfter;
    float mScaleAtStart;
    float mScaleAtStop;
};

void KFCurve::ReplaceKeysOverSpan(const KFCurve& pSource, KTime pStart, KTime pStop, bool pExactSpan,
                                  bool pFillWhenEmpty, KTime pOffset)
{
    SpanVariant lVariant = {ePlain, 0.0f, 0.0f, false, false, 1.0f, 1.0f};
    ReplaceKeysOverSpanImpl(pSource, pStart, pStop, pExactSpan, pFillWhenEmpty, pOffset, lVariant);
}

void KFCurve::ReplaceKeysOverSpanEuler(const KFCurve& pSource, KTime pStart, KTime pStop, float pValueOffset,
                                       float pAfterOffset, bool pMirrorValues, bool pMirrorAfter, bool pExactSpan,
                                       bool pFillWhenEmpty, KTime pOffset)
{
    SpanVariant lVariant = {eEuler, pValueOffset, pAfterOffset, pMirrorValues, pMirrorAfter, 1.0f, 1.0f};
    ReplaceKeysOverSpanImpl(pSource, pStart, pStop, pExactSpan, pFillWhenEmpty, pOffset, lVariant);
}

void KFCurve::ReplaceKeysOverSpanQuaternion(const KFCurve& pSource, KTime pStart, KTime pStop, float pScaleAtStart,
                                            float pScaleAtStop, bool pExactSpan, bool pFillWhenEmpty, KTime pOffset)
{
    SpanVariant lVariant = {eQuaternion, 0.0f, 0.0f, false, false, pScaleAtStart, pScaleAtStop};
    ReplaceKeysOverSpanImpl(pSource, pStart, pStop, pExactSpan, pFillWhenEmpty, pOffset, lVariant);
}

void KFCurve::ReplaceKeysOverSpanImpl(const KFCurve& pSource, KTime pStart, KTime pStop, bool pExactSpan,
                                      bool pFillWhenEmpty, KTime pOffset, const SpanVariant& pVariant)
{
    // The source is only read: its searches run on slots of their own, never on
    // its remembered key index.
    KFCurve& lSource = const_cast<KFCurve&>(pSource);
    const bool lQuaternion = pVariant.mForm == eQuaternion;
    KeyModifyBegin();

    const int lSourceCount = pSource.KeyGetCount();
    KTime lStart = pStart;
    KTime lStop = pStop;
    KTime lSpanStart = pStart;
    KTime lSpanStop = pStop;
    if (lSourceCount > 0)
    {
        if (IsMinusInfinite(pStart))
        {
            lSpanStart = pSource.KeyGetTime(0);
        }
        if (IsInfinite(pStop))
        {
            lSpanStop = pSource.KeyGetTime(lSourceCount - 1);
        }
    }
    KTime lDestStart = lSpanStart;
    KTime lDestStop = lSpanStop;
    if (lSourceCount > 0)
    {
        lDestStart = TimeAdd(lSpanStart, pOffset);
        lDestStop = TimeAdd(lSpanStop, pOffset);
    }

    int lFirstSource;
    int lLastSource;
    if (lQuaternion)
    {
        int lSlot = 0;
        lSource.KeyFind(TimeSub(lSpanStart, kOneTick), &lSlot);
        lFirstSource = lSlot;
        lSlot = 0;
        lSource.KeyFind(lSpanStop, &lSlot);
        lLastSource = lSlot < lSourceCount - 1 ? lSlot : lSourceCount - 1;
    }
    else
    {
        int lSlot = 0;
        lFirstSource = CeilIndex(lSource.KeyFind(lSpanStart, &lSlot));
        lSlot = 0;
        lLastSource = FloorIndex(lSource.KeyFind(lSpanStop, &lSlot));
        if (lLastSource > lSourceCount - 1)
        {
            lLastSource = lSourceCount - 1;
        }
    }
    if (!pExactSpan)
    {
        if (lFirstSource >= 0 && lFirstSource < lSourceCount)
        {
            lStart = pSource.KeyGetTime(lFirstSource);
        }
        if (lLastSource >= 0)
        {
            lStop = pSource.KeyGetTime(lLastSource);
        }
    }

    int lFirstDest;
    {
        int lSlot = 0;
        double lFound = KeyFind(lDestStart, &lSlot);
        if (lQuaternion)
        {
            lFirstDest = lSlot;
        }
        else
        {
            lFirstDest = lFound == -1.0 ? 0 : CeilIndex(lFound);
        }
    }
    int lSlopeSlot = 0;
    float lInSlope = EvaluateLeftDerivative(lDestStart, &lSlopeSlot);
    lSlopeSlot = 0;
    float lOutSlope = EvaluateRightDerivative(lDestStop, &lSlopeSlot);

    KeyRemoveInsideSpan(TimeSub(lDestStart, kOneTick), TimeAdd(lDestStop, kOneTick));

    if (lSourceCount > 0)
    {
        ResetEvaluationCache();
        int lRemembered = 0;
        int lFirstCopied = -1;
        int lSearch = 0;
        int lKey = CeilIndex(lSource.KeyFind(lStart, &lSearch));
        if (lKey < 0)
        {
            lKey = 0;
        }
        const bool lEulerValues = pVariant.mForm == eEuler && std::fabs(pVariant.mValueOffset) > kOffsetEpsilon;
        for (; lKey < lSourceCount && !(pSource.KeyGetTime(lKey) > lStop); ++lKey)
        {
            const KFCurveKey* lRecord = pSource.KeyGetPtr(lKey);
            int lAdded = KeyAdd(TimeAdd(lRecord->GetTime(), pOffset), *lRecord, &lRemembered);
            if (lAdded < 0)
            {
                break;
            }
            lRemembered = lAdded;
            if (lFirstCopied < 0)
            {
                lFirstCopied = lAdded;
            }
            if (lEulerValues)
            {
                OffsetOrMirrorKey(*this, lAdded, lRecord->GetValue(), pVariant.mValueOffset, pVariant.mMirrorValues);
            }
            else if (lQuaternion)
            {
                double lSpan = static_cast<double>(Ticks(lStop)) - static_cast<double>(Ticks(lStart));
                // Where the span has no length the start's scale applies.
                double lU =
                    lSpan == 0.0
                        ? 0.0
                        : (static_cast<double>(Ticks(lRecord->GetTime())) - static_cast<double>(Ticks(lStart))) / lSpan;
                float lFactor = RoundToFloat((1.0 - lU) * pVariant.mScaleAtStart + lU * pVariant.mScaleAtStop);
                KeySetValue(lAdded, RoundToFloat(static_cast<double>(KeyGetValue(lAdded)) * lFactor));
            }
        }
        if (lEulerValues && pVariant.mMirrorValues && lFirstCopied > 0 &&
            IsUserMode(KeyGetTangentMode(lFirstCopied - 1)))
        {
            NegateItem(*this, lFirstCopied - 1, 1);
        }

        if (!IsMinusInfinite(lStart) && mKeyCount > 0)
        {
            int lSeam = lFirstDest;
            if (lQuaternion)
            {
                if (lSeam < mKeyCount && KeyGetTime(lSeam) < lDestStart)
                {
                    lSeam++;
                }
                if (lSeam < mKeyCount)
                {
                    KeySetLeftDerivative(lSeam, lInSlope);
                }
            }
            else if (lSeam < mKeyCount && !(KeyGetTime(lSeam) > lDestStop))
            {
                if (KeyGetTime(lSeam) < lDestStart)
                {
                    lSeam++;
                }
                if (lSeam < mKeyCount && (KeyGetTangentMode(lSeam) & (KFCURVE_TANGEANT_USER | KFCURVE_TANGEANT_AUTO)))
                {
                    KeySetLeftDerivative(lSeam, lInSlope);
                }
            }
        }
        // Without a copied key there is no key that ends the span: the seam slope
        // belongs to no key, and key 0 keeps its own.
        if (!IsInfinite(lStop) && mKeyCount > 0 && lFirstCopied >= 0 &&
            (KeyGetTangentMode(lRemembered) & (KFCURVE_TANGEANT_USER | KFCURVE_TANGEANT_AUTO)))
        {
            KeySetRightDerivative(lRemembered, lOutSlope);
        }

        if (pVariant.mForm == eEuler && lFirstCopied >= 0 && std::fabs(pVariant.mAfterOffset) > kOffsetEpsilon)
        {
            for (int lIndex = lRemembered + 1; lIndex < mKeyCount; ++lIndex)
            {
                OffsetOrMirrorKey(*this, lIndex, KeyGetValue(lIndex), pVariant.mAfterOffset, pVariant.mMirrorAfter);
            }
            if (pVariant.mMirrorAfter && lRemembered < mKeyCount && IsUserMode(KeyGetTangentMode(lRemembered)))
            {
                NegateItem(*this, lRemembered, 1);
            }
        }
    }
    else if (pFillWhenEmpty && !lQuaternion)
    {
        // The span becomes flat at the source's default value; keys one tick
        // outside it keep the destination's shape up to the span.
        const float lFlat = pSource.GetValue();
        const bool lOpenStart = IsMinusInfinite(pStart);
        const bool lOpenStop = IsInfinite(pStop);
        // Inserts a user key with the time and value of the evaluation cache;
        // pSlot is the search slot the insertion starts from.
        auto lInsertCachedKey = [this](int* pSlot) {
            KeyInsert(pSlot, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, KFCURVE_CONTINUITY, true,
                      KTIME_INFINITE, 0.0);
        };
        int lRemembered = 0;
        int lStartKey = lFirstDest;
        if (!lOpenStart)
        {
            KTime lBefore = TimeSub(lDestStart, kOneTick);
            EvaluateCached(lBefore, &lRemembered);
            lInsertCachedKey(&lRemembered);
            lStartKey = KeyIndexAt(lBefore);
        }
        if (!lOpenStop)
        {
            EvaluateCached(TimeAdd(lDestStop, kOneTick), &lRemembered);
            lInsertCachedKey(&lRemembered);
        }
        SetEvaluationCache(lDestStart, lFlat);
        lInsertCachedKey(&lStartKey);
        lStartKey = KeyIndexAt(lDestStart);
        SetEvaluationCache(lDestStop, lFlat);
        int lStopKey = lStartKey;
        lInsertCachedKey(&lStopKey);
        lStopKey = KeyIndexAt(lDestStop);
        if (!lOpenStart && lStartKey >= 0)
        {
            if (lStartKey - 1 >= 0)
            {
                KeySetDataFloat(lStartKey - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
            }
            KeySetDataFloat(lStartKey, KFCURVEKEY_RIGHT_SLOPE, 0.0f);
        }
        if (!lOpenStop && lStopKey >= 0)
        {
            KeySetDataFloat(lStopKey, KFCURVEKEY_RIGHT_SLOPE, 0.0f);
            if (lStopKey - 1 >= 0)
            {
                KeySetDataFloat(lStopKey - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
            }
        }
    }

    KeyModifyEnd();
}
