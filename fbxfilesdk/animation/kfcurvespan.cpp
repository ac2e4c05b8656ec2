// Replacement of a KFCurve's keys over a span by the keys another curve has there,
// joined to the keys on both sides by seam slopes: the plain form, the Euler form
// that offsets or mirrors angles, and the quaternion form that rescales components.
#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvemath.h"
#include "fbxfilesdk/foundation/kmemory.h"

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

// Where one replacement copies from and to, the seam slopes read before the
// destination changes, and the keys the copy added.
struct KFCurve::SpanPlan
{
    // The span in the source, snapped to its keys unless the span is exact.
    KTime mStart;
    KTime mStop;
    // The span in the destination.
    KTime mDestStart;
    KTime mDestStop;
    // The first destination key at or after the span's start.
    int mFirstDest;
    float mInSlope;
    float mOutSlope;
    // The source's key count before anything changes (the source may be
    // this curve).
    int mSourceCount;
    // The first and the last key the copy added (-1 and 0 when none).
    int mFirstCopied;
    int mLastCopied;
};

void KFCurve::ReplaceKeysOverSpanImpl(const KFCurve& pSource, KTime pStart, KTime pStop, bool pExactSpan,
                                      bool pFillWhenEmpty, KTime pOffset, const SpanVariant& pVariant)
{
    // The span is emptied before the copy fills it, so a request refused
    // part-way would lose keys: the curve as it was is kept aside and put back
    // then, unless a backup that its owner restores holds it already. Without
    // the memory for that copy nothing changes.
    const size_t lFailures = KMemoryGetFailureCount();
    KFCurve lBefore;
    if (!mKeptAside)
    {
        lBefore.CopyFrom(*this, true);
        if (KMemoryGetFailureCount() != lFailures)
        {
            return;
        }
    }
    KeyModifyBegin();
    SpanPlan lPlan;
    PlanSpan(pSource, pStart, pStop, pExactSpan, pOffset, pVariant.mForm == eQuaternion, lPlan);
    KeyRemoveInsideSpan(TimeSub(lPlan.mDestStart, kOneTick), TimeAdd(lPlan.mDestStop, kOneTick));
    if (lPlan.mSourceCount > 0)
    {
        CopySpanKeys(pSource, pOffset, pVariant, lPlan);
        JoinSpanSeams(lPlan, pVariant.mForm == eQuaternion);
        if (pVariant.mForm == eEuler && lPlan.mFirstCopied >= 0 && std::fabs(pVariant.mAfterOffset) > kOffsetEpsilon)
        {
            ShiftKeysAfterSpan(lPlan, pVariant.mAfterOffset, pVariant.mMirrorAfter);
        }
    }
    else if (pFillWhenEmpty && pVariant.mForm != eQuaternion)
    {
        FillEmptySpan(pSource.GetValue(), IsMinusInfinite(pStart), IsInfinite(pStop), lPlan);
    }
    if (!mKeptAside && KMemoryGetFailureCount() != lFailures)
    {
        // The keys as they were come back; the copy's keys go.
        CopyFrom(lBefore, true);
    }
    KeyModifyEnd();
}

// The spans in both curves, the first destination key, and the slopes at
// both ends of the destination's span before anything changes.
void KFCurve::PlanSpan(const KFCurve& pSource, KTime pStart, KTime pStop, bool pExactSpan, KTime pOffset,
                       bool pQuaternion, SpanPlan& pPlan)
{
    // The source is only read: its searches run on slots of their own, never on
    // its remembered key index.
    KFCurve& lSource = const_cast<KFCurve&>(pSource);
    const int lSourceCount = pSource.KeyGetCount();
    pPlan.mSourceCount = lSourceCount;
    pPlan.mStart = pStart;
    pPlan.mStop = pStop;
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
    pPlan.mDestStart = lSpanStart;
    pPlan.mDestStop = lSpanStop;
    if (lSourceCount > 0)
    {
        pPlan.mDestStart = TimeAdd(lSpanStart, pOffset);
        pPlan.mDestStop = TimeAdd(lSpanStop, pOffset);
    }

    int lFirstSource;
    int lLastSource;
    if (pQuaternion)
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
            pPlan.mStart = pSource.KeyGetTime(lFirstSource);
        }
        if (lLastSource >= 0)
        {
            pPlan.mStop = pSource.KeyGetTime(lLastSource);
        }
    }

    int lSlot = 0;
    const double lFound = KeyFind(pPlan.mDestStart, &lSlot);
    if (pQuaternion)
    {
        pPlan.mFirstDest = lSlot;
    }
    else
    {
        pPlan.mFirstDest = lFound == -1.0 ? 0 : CeilIndex(lFound);
    }
    int lSlopeSlot = 0;
    pPlan.mInSlope = EvaluateLeftDerivative(pPlan.mDestStart, &lSlopeSlot);
    lSlopeSlot = 0;
    pPlan.mOutSlope = EvaluateRightDerivative(pPlan.mDestStop, &lSlopeSlot);
    pPlan.mFirstCopied = -1;
    pPlan.mLastCopied = 0;
}

// Adds the source's keys inside the span, moved by the offset, with the
// Euler form's angle offset or the quaternion form's scale.
void KFCurve::CopySpanKeys(const KFCurve& pSource, KTime pOffset, const SpanVariant& pVariant, SpanPlan& pPlan)
{
    KFCurve& lSource = const_cast<KFCurve&>(pSource);
    const int lSourceCount = pPlan.mSourceCount;
    const KTime lStart = pPlan.mStart;
    const KTime lStop = pPlan.mStop;
    ResetEvaluationCache();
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
        int lAdded = KeyAdd(TimeAdd(lRecord->GetTime(), pOffset), *lRecord, &pPlan.mLastCopied);
        if (lAdded < 0)
        {
            break;
        }
        pPlan.mLastCopied = lAdded;
        if (pPlan.mFirstCopied < 0)
        {
            pPlan.mFirstCopied = lAdded;
        }
        if (lEulerValues)
        {
            OffsetOrMirrorKey(*this, lAdded, lRecord->GetValue(), pVariant.mValueOffset, pVariant.mMirrorValues);
        }
        else if (pVariant.mForm == eQuaternion)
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
    if (lEulerValues && pVariant.mMirrorValues && pPlan.mFirstCopied > 0 &&
        IsUserMode(KeyGetTangentMode(pPlan.mFirstCopied - 1)))
    {
        NegateItem(*this, pPlan.mFirstCopied - 1, 1);
    }
}

// The slopes the destination had at the span's ends go to the keys that now
// meet the copied ones.
void KFCurve::JoinSpanSeams(const SpanPlan& pPlan, bool pQuaternion)
{
    if (!IsMinusInfinite(pPlan.mStart) && mKeyCount > 0)
    {
        int lSeam = pPlan.mFirstDest;
        if (pQuaternion)
        {
            if (lSeam < mKeyCount && KeyGetTime(lSeam) < pPlan.mDestStart)
            {
                lSeam++;
            }
            if (lSeam < mKeyCount)
            {
                KeySetLeftDerivative(lSeam, pPlan.mInSlope);
            }
        }
        else if (lSeam < mKeyCount && !(KeyGetTime(lSeam) > pPlan.mDestStop))
        {
            if (KeyGetTime(lSeam) < pPlan.mDestStart)
            {
                lSeam++;
            }
            if (lSeam < mKeyCount && (KeyGetTangentMode(lSeam) & (KFCURVE_TANGEANT_USER | KFCURVE_TANGEANT_AUTO)))
            {
                KeySetLeftDerivative(lSeam, pPlan.mInSlope);
            }
        }
    }
    // Without a copied key there is no key that ends the span: the seam slope
    // belongs to no key, and key 0 keeps its own.
    if (!IsInfinite(pPlan.mStop) && mKeyCount > 0 && pPlan.mFirstCopied >= 0 &&
        (KeyGetTangentMode(pPlan.mLastCopied) & (KFCURVE_TANGEANT_USER | KFCURVE_TANGEANT_AUTO)))
    {
        KeySetRightDerivative(pPlan.mLastCopied, pPlan.mOutSlope);
    }
}

// The Euler form's offset, or mirror, of every key after the copied ones.
void KFCurve::ShiftKeysAfterSpan(const SpanPlan& pPlan, float pAfterOffset, bool pMirrorAfter)
{
    const int lLast = pPlan.mLastCopied;
    for (int lIndex = lLast + 1; lIndex < mKeyCount; ++lIndex)
    {
        OffsetOrMirrorKey(*this, lIndex, KeyGetValue(lIndex), pAfterOffset, pMirrorAfter);
    }
    if (pMirrorAfter && lLast < mKeyCount && IsUserMode(KeyGetTangentMode(lLast)))
    {
        NegateItem(*this, lLast, 1);
    }
}

// The span becomes flat at pFlat; keys one tick outside it keep the
// destination's shape up to the span.
void KFCurve::FillEmptySpan(float pFlat, bool pOpenStart, bool pOpenStop, const SpanPlan& pPlan)
{
    // Inserts a user key with the time and value of the evaluation cache;
    // pSlot is the search slot the insertion starts from.
    auto lInsertCachedKey = [this](int* pSlot) {
        KeyInsert(pSlot, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, KFCURVE_CONTINUITY, true, KTIME_INFINITE,
                  0.0);
    };
    int lRemembered = 0;
    int lStartKey = pPlan.mFirstDest;
    if (!pOpenStart)
    {
        KTime lBefore = TimeSub(pPlan.mDestStart, kOneTick);
        EvaluateCached(lBefore, &lRemembered);
        lInsertCachedKey(&lRemembered);
        lStartKey = KeyIndexAt(lBefore);
    }
    if (!pOpenStop)
    {
        EvaluateCached(TimeAdd(pPlan.mDestStop, kOneTick), &lRemembered);
        lInsertCachedKey(&lRemembered);
    }
    SetEvaluationCache(pPlan.mDestStart, pFlat);
    lInsertCachedKey(&lStartKey);
    lStartKey = KeyIndexAt(pPlan.mDestStart);
    SetEvaluationCache(pPlan.mDestStop, pFlat);
    int lStopKey = lStartKey;
    lInsertCachedKey(&lStopKey);
    lStopKey = KeyIndexAt(pPlan.mDestStop);
    if (!pOpenStart && lStartKey >= 0)
    {
        if (lStartKey - 1 >= 0)
        {
            KeySetDataFloat(lStartKey - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
        }
        KeySetDataFloat(lStartKey, KFCURVEKEY_RIGHT_SLOPE, 0.0f);
    }
    if (!pOpenStop && lStopKey >= 0)
    {
        KeySetDataFloat(lStopKey, KFCURVEKEY_RIGHT_SLOPE, 0.0f);
        if (lStopKey - 1 >= 0)
        {
            KeySetDataFloat(lStopKey - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
        }
    }
}
