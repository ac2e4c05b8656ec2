// The curve-filter base with its span and status, the constant-key reducer, the
// key synchroniser, the time shift and scale, and the import's filter switches.
#include "fbxfilesdk/animation/kfcurvefilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvefilterunroll.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

namespace {

// Each table is indexed by the status code given to SetStatus. The count each constructor passes
// to the base matches its table's length: 2, 5 and 2.
const char* const kReducerStatus[] = {"No key", "Left unchanged"};
const char* const kKeySyncStatus[] = {"No key", "Left unchanged", "Multiple key count", "Unsynched keys",
                                      "Too many curves"};
const char* const kTimeShiftStatus[] = {"No key", "Left unchanged"};
const char* const kKeySyncUnchangedText = "KeySyncFilter, No key were changed by filter.";
const char* const kTooManyCurvesText = "KeySyncFilter, Curve count is too mush. No support above 20 curves..";
const char* const kTimeShiftUnchangedText = "TimeShiftAndScaleFilter, No key were changed by filter.";

// The key synchroniser handles fewer curves than this.
const int kMaxCurves = 20;

// The import switches: the defaults of the unroll filter and whether the
// constant-key reducer follows the rotation filter.
const double kUnrollTolerance = 0.25;
const bool kUnrollAngularTest = false;
const bool kConstantKeyReducerOnImport = true;

// KeyFind gives a fractional index for a time between keys. Truncation toward zero keeps the key
// at or before that time, so 2.6 becomes 2, and anything between -1 and 0 becomes 0.
int TruncatedKeyIndex(double pIndex)
{
    return static_cast<int>(std::trunc(pIndex));
}

// A null node matches no name, so ChannelNamed can ask about the parent of a root without a check
// of its own.
bool NamedAs(const KFCurveNode* pNode, const char* pShort, const char* pLong)
{
    if (!pNode)
    {
        return false;
    }
    const char* lName = pNode->GetName();
    return std::strcmp(lName, pShort) == 0 || std::strcmp(lName, pLong) == 0;
}

// pNode itself must not be null, since its parent is read unconditionally. A channel matches when
// it or its parent carries the short or long name, so a child under "Lcl Rotation" counts as
// rotation.
bool ChannelNamed(const KFCurveNode* pNode, const char* pShort, const char* pLong)
{
    return NamedAs(pNode, pShort, pLong) || NamedAs(pNode->GetParent(), pShort, pLong);
}

} // namespace

// The span starts as 0 to 0, not the infinite one. The reducer and the key synchroniser set their
// own span; the time shift leaves it as it is.
KFCurveFilter::KFCurveFilter(const char* pName, const char* const* pStatusTexts, int pStatusCount)
    : mFilterName(pName), mStart(0), mStop(0), mError(pStatusTexts, pStatusCount)
{
}

KFCurveFilter::~KFCurveFilter()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFCurveFilter::GetClassInfo() const
{
    return &gPlugClassInfo_KFCurveFilter;
}

bool KFCurveFilter::NeedApplyToCurve(KFCurve*)
{
    return true;
}

// The answers of NeedApplyToCurve are not combined: the result is true for any count, zero
// included.
bool KFCurveFilter::NeedApplyToCurves(KFCurve** pCurves, int pCount)
{
    for (int i = 0; i < pCount; i++)
    {
        NeedApplyToCurve(pCurves[i]);
    }
    return true;
}

// Children are visited before the node's own curve. The result is false only for a null node.
bool KFCurveFilter::NeedApplyToNode(KFCurveNode* pNode, bool pRecursive)
{
    if (!pNode)
    {
        return false;
    }
    if (pRecursive)
    {
        for (int i = 0; i < pNode->GetCount(); i++)
        {
            NeedApplyToNode(pNode->Get(i), pRecursive);
        }
    }
    KFCurve* lCurve = pNode->FCurveGet();
    if (lCurve)
    {
        NeedApplyToCurves(&lCurve, 1);
    }
    return true;
}

// Null entries are skipped and each ApplyToCurve result is dropped, so one refused curve does not
// stop the rest.
bool KFCurveFilter::ApplyToCurves(KFCurve** pCurves, int pCount)
{
    for (int i = 0; i < pCount; i++)
    {
        if (pCurves[i])
        {
            ApplyToCurve(pCurves[i]);
        }
    }
    return true;
}

// ApplyToNode and ApplyToCurve are virtual, so each child goes through the subclass's override.
// When recursive, a node's curve is filtered only after its whole subtree.
bool KFCurveFilter::ApplyToNode(KFCurveNode* pNode, bool pRecursive)
{
    if (!pNode)
    {
        return false;
    }
    if (pRecursive)
    {
        for (int i = 0; i < pNode->GetCount(); i++)
        {
            ApplyToNode(pNode->Get(i), pRecursive);
        }
    }
    if (pNode->FCurveGet())
    {
        ApplyToCurve(pNode->FCurveGet());
        // The keys changed behind the node's back.
        pNode->InvalidateCaches();
    }
    return true;
}

void KFCurveFilter::Reset()
{
    mStart = KTIME_MINUS_INFINITE;
    mStop = KTIME_INFINITE;
}

void KFCurveFilter::OnTimeSpan(KTime, KTime) {}

// The start is clamped up to the first key's time before KeyFind, and truncation picks the key at
// or before it, so the key just before the span start is included. For keys at 0, 10 and 20 with a
// start of 15, KeyFind gives a fraction between 1 and 2, and the index is 1.
int KFCurveFilter::GetFirstKeyIndexInSpan(KFCurve* pCurve) const
{
    if (!pCurve || pCurve->KeyGetCount() == 0)
    {
        return -1;
    }
    KTime lFirst = pCurve->KeyGetTime(0);
    int lIndex = TruncatedKeyIndex(pCurve->KeyFind(mStart > lFirst ? mStart : lFirst));
    return lIndex < 0 ? 0 : lIndex;
}

// The stop is clamped down to the last key's time. Truncation keeps the key at or before it, and
// the index is capped at the last key.
int KFCurveFilter::GetLastKeyIndexInSpan(KFCurve* pCurve) const
{
    if (!pCurve || pCurve->KeyGetCount() == 0)
    {
        return -1;
    }
    KTime lLast = pCurve->KeyGetTime(pCurve->KeyGetCount() - 1);
    int lIndex = TruncatedKeyIndex(pCurve->KeyFind(mStop < lLast ? mStop : lLast));
    return lIndex > pCurve->KeyGetCount() - 1 ? pCurve->KeyGetCount() - 1 : lIndex;
}

KFCurveFilterConstantKeyReducer::KFCurveFilterConstantKeyReducer()
    : KFCurveFilter("Constant Key Reducer", kReducerStatus, 2), mValueTolerance(0.0), mTranslationTolerance(0.0),
      mRotationTolerance(0.0), mScalingTolerance(0.0), mOtherTolerance(0.0), mKeepFirstAndLast(false),
      mKeepOneKey(false)
{
    // The qualified call runs this class's Reset. It replaces the zero tolerances from the
    // initialiser list with the defaults, then sets the infinite span through the base.
    KFCurveFilterConstantKeyReducer::Reset();
}

KFCurveFilterConstantKeyReducer::~KFCurveFilterConstantKeyReducer() = default;

KPlugClassInfo* KFCurveFilterConstantKeyReducer::GetClassInfo() const
{
    return &gPlugClassInfo_KFCurveFilterConstantKeyReducer;
}

void KFCurveFilterConstantKeyReducer::Reset()
{
    // mValueTolerance is the band ApplyToCurve works with. ApplyToNode swaps one of the other four
    // into it for each channel; translation gets the narrowest band.
    mValueTolerance = 0.009;
    mTranslationTolerance = 0.00009;
    mRotationTolerance = 0.009;
    mScalingTolerance = 0.004;
    mOtherTolerance = 0.009;
    mKeepFirstAndLast = false;
    mKeepOneKey = false;
    KFCurveFilter::Reset();
}

// A key is removable when every key from two below to two above it, clipped to pFirst..pLast, has
// its value inside pLow..pHigh. None of those keys may be a cubic key whose tangents differ from
// the default auto ones. For pIndex 5 the window is keys 3 to 7.
bool KFCurveFilterConstantKeyReducer::IsRemovable(const KFCurve* pCurve, int pIndex, int pFirst, int pLast, float pLow,
                                                  float pHigh) const
{
    for (int j = pIndex + 2; j >= pIndex - 2; j--)
    {
        if (j < pFirst || j > pLast)
        {
            continue;
        }
        // A shaped cubic key carries more than its value.
        if ((pCurve->KeyGetInterpolation(j) & KFCURVE_INTERPOLATION_CUBIC) && !pCurve->KeyHasDefaultAutoTangents(j))
        {
            return false;
        }
        float lValue = pCurve->KeyGetValue(j);
        if (lValue < pLow || lValue > pHigh)
        {
            return false;
        }
    }
    return true;
}

// Runs are found from the top of the span downward, so removing a run, which lies wholly above the
// cursor, never shifts the keys still to be examined. Example with tolerance 0.009 and values 1,
// 1, 1, 1, 5: keys 4, 3 and 2 each see the 5 in their window and stay. Keys 1 and 0 form a run of
// two and are removed, leaving 1, 1, 5.
bool KFCurveFilterConstantKeyReducer::ApplyToCurve(KFCurve* pCurve)
{
    if (!pCurve || pCurve->KeyGetCount() == 0)
    {
        SetStatus(0, "ConstantKeyReducer, No key to be filtered.");
        return false;
    }
    const int lFirst = GetFirstKeyIndexInSpan(pCurve);
    int lLast = GetLastKeyIndexInSpan(pCurve);
    int lBottom = lFirst;
    int lTop = lLast;
    // With the span's end keys kept, they are left out of the runs. They still serve as neighbours
    // in IsRemovable, because pFirst and pLast stay lFirst and lLast.
    if (mKeepFirstAndLast)
    {
        if (lLast - 1 < 0)
        {
            // lLast is at least 0 here, since an empty curve returned above. A span ending at key
            // 0 leaves nothing between its ends, so the curve is returned unchanged with true and
            // no status.
            return true;
        }
        lBottom = lFirst + 1;
        lTop = lLast - 1;
    }
    int i = lTop;
    while (i >= lBottom)
    {
        // Each run is measured against the value of the key it starts from. An anchor of 1.0 with
        // the default 0.009 gives the band 0.991 to 1.009, and the band moves only when a new
        // anchor is taken.
        const float lAnchor = pCurve->KeyGetValue(i);
        const float lLow = static_cast<float>(double(lAnchor) - mValueTolerance);
        const float lHigh = static_cast<float>(double(lAnchor) + mValueTolerance);
        int lRunStart = i;
        int lRunCount = 0;
        while (i >= lBottom && IsRemovable(pCurve, i, lFirst, lLast, lLow, lHigh))
        {
            lRunStart = i;
            lRunCount++;
            i--;
        }
        // The key that ended the run stays, and the next anchor is below it.
        i--;
        // No run means the anchor key itself failed IsRemovable.
        if (lRunCount == 0)
        {
            continue;
        }
        // The run covers lRunStart through lRunStart + lRunCount - 1. When it is as long as the
        // whole curve, the two branches below handle the loss of every key.
        if (lRunCount < pCurve->KeyGetCount())
        {
            pCurve->KeyRemove(lRunStart, lRunStart + lRunCount - 1);
        }
        else if (mKeepOneKey)
        {
            // Only key lFirst is kept, so the curve still holds one key.
            pCurve->KeyRemove(lFirst + 1, lLast);
        }
        else
        {
            // Key 0's value is read before the keys are cleared and becomes the curve's own value.
            float lValue = pCurve->KeyGetValue(0);
            pCurve->KeyClear();
            pCurve->SetValue(lValue);
        }
        // lLast tracks the removal, so later IsRemovable windows stay inside the keys that remain.
        lLast -= lRunCount;
    }
    return true;
}

bool KFCurveFilterConstantKeyReducer::ApplyToCurves(KFCurve** pCurves, int pCount)
{
    return KFCurveFilter::ApplyToCurves(pCurves, pCount);
}

bool KFCurveFilterConstantKeyReducer::ApplyToNode(KFCurveNode* pNode, bool pRecursive)
{
    // Quaternion-interpolated nodes, and nodes for which AllKeysHaveInterpolation reports constant
    // interpolation, are not touched and give false.
    if (!pNode || pNode->GetQuaternionInterpolation() ||
        KFCurveNode::AllKeysHaveInterpolation(pNode, KFCURVE_INTERPOLATION_CONSTANT, false))
    {
        return false;
    }
    double lTolerance = mOtherTolerance;
    // Rotation is tested first, then scaling, then translation. A node whose name and parent's
    // name match different kinds takes the first match in that order, and a node matching none
    // takes mOtherTolerance.
    if (ChannelNamed(pNode, "R", "Lcl Rotation"))
    {
        lTolerance = mRotationTolerance;
    }
    else if (ChannelNamed(pNode, "S", "Lcl Scaling"))
    {
        lTolerance = mScalingTolerance;
    }
    else if (ChannelNamed(pNode, "T", "Lcl Translation"))
    {
        lTolerance = mTranslationTolerance;
    }
    // The base walk calls ApplyToNode on each child virtually, so every child re-enters here and
    // picks its own tolerance. Restoring afterwards leaves mValueTolerance as it was for a later
    // direct ApplyToCurve.
    const double lSaved = mValueTolerance;
    mValueTolerance = lTolerance;
    bool lResult = KFCurveFilter::ApplyToNode(pNode, pRecursive);
    mValueTolerance = lSaved;
    return lResult;
}

// The base constructor leaves the span at 0 to 0, so the infinite span is set here.
KFCurveFilterKeySync::KFCurveFilterKeySync() : KFCurveFilter("FCurve Key Synchronizer", kKeySyncStatus, 5)
{
    SetStartTime(KTIME_MINUS_INFINITE);
    SetStopTime(KTIME_INFINITE);
}

KFCurveFilterKeySync::~KFCurveFilterKeySync() = default;

KPlugClassInfo* KFCurveFilterKeySync::GetClassInfo() const
{
    return &gPlugClassInfo_KFCurveFilterKeySync;
}

bool KFCurveFilterKeySync::NeedApplyToCurve(KFCurve*)
{
    SetStatus(1, kKeySyncUnchangedText);
    return false;
}

bool KFCurveFilterKeySync::ApplyToCurve(KFCurve*)
{
    SetStatus(1, kKeySyncUnchangedText);
    return false;
}

// The result is false for no curves or any null curve. It is also false when all key counts match
// and every key index has the same time on all curves; in that case no status is set. Curves with
// keys at 0, 10 and 0, 12 have equal counts but differ at key 1, giving status 3 and true.
bool KFCurveFilterKeySync::NeedApplyToCurves(KFCurve** pCurves, int pCount)
{
    if (pCount < 1)
    {
        return false;
    }
    for (int i = 0; i < pCount; i++)
    {
        if (!pCurves[i])
        {
            return false;
        }
    }
    const int lKeyCount = pCurves[0]->KeyGetCount();
    for (int i = 1; i < pCount; i++)
    {
        if (pCurves[i]->KeyGetCount() != lKeyCount)
        {
            SetStatus(2, "KeySyncFilter, Key count is different in the Curves to be filtered.");
            return true;
        }
    }
    for (int k = 0; k < lKeyCount; k++)
    {
        for (int i = 1; i < pCount; i++)
        {
            if (pCurves[i]->KeyGetTime(k) != pCurves[0]->KeyGetTime(k))
            {
                SetStatus(3, "KeySyncFilter, keys are not synchronized.");
                return true;
            }
        }
    }
    return false;
}

// The limit is tested on the child count, so the caller's array of kMaxCurves is never overrun.
// Children without a curve are skipped, so pCount can end up smaller than the child count. pNode
// must not be null, and pCount is 0 on failure.
bool KFCurveFilterKeySync::CollectChildCurves(KFCurveNode* pNode, KFCurve** pCurves, int& pCount)
{
    pCount = 0;
    if (pNode->GetCount() >= kMaxCurves)
    {
        SetStatus(4, kTooManyCurvesText);
        return false;
    }
    for (int i = 0; i < pNode->GetCount(); i++)
    {
        if (pNode->Get(i)->FCurveGet())
        {
            pCurves[pCount++] = pNode->Get(i)->FCurveGet();
        }
    }
    return true;
}

bool KFCurveFilterKeySync::NeedApplyToNode(KFCurveNode* pNode, bool)
{
    KFCurve* lCurves[kMaxCurves];
    int lCount = 0;
    if (!pNode || !CollectChildCurves(pNode, lCurves, lCount))
    {
        return false;
    }
    // With no child curves the count is 0 and NeedApplyToCurves returns false.
    return NeedApplyToCurves(lCurves, lCount);
}

bool KFCurveFilterKeySync::ApplyToNode(KFCurveNode* pNode, bool)
{
    KFCurve* lCurves[kMaxCurves];
    int lCount = 0;
    if (!pNode || !CollectChildCurves(pNode, lCurves, lCount))
    {
        return false;
    }
    // The caches of every child are invalidated whatever ApplyToCurves returned, including
    // children that have no curve.
    bool lResult = ApplyToCurves(lCurves, lCount);
    for (int i = 0; i < pNode->GetCount(); i++)
    {
        pNode->Get(i)->InvalidateCaches();
    }
    return lResult;
}

namespace {

// The times every curve gets a key at, in order: from the span start on, the
// earliest key time of any curve after the previous one, while it lies in the span.
std::vector<KTime> SyncTimes(KFCurve** pCurves, int pCount, KTime pStart, KTime pStop)
{
    std::vector<KTime> lTimes;
    // One slot per curve is handed to KeyFind on every round and kept between rounds.
    std::vector<int> lKeyIndex(size_t(pCount), 0);
    // Starting one tick before the span start lets a key exactly at the start pass the strict test
    // below: a start of 100 puts the cursor at 99, so a key at 100 qualifies. Minus infinity is
    // kept as it is, and then each curve's first key is taken directly.
    KTime lCursor = pStart == KTIME_MINUS_INFINITE ? KTIME_MINUS_INFINITE : pStart - KTime(1);
    while (lCursor < pStop)
    {
        bool lFound = false;
        KTime lNext = KTIME_INFINITE;
        for (int i = 0; i < pCount; i++)
        {
            KFCurve* lCurve = pCurves[i];
            const int lCount = lCurve->KeyGetCount();
            if (lCount == 0)
            {
                continue;
            }
            int lIndex = 0;
            if (lCursor != KTIME_MINUS_INFINITE)
            {
                // Rounding the fractional index up gives the first key at or after the cursor.
                // Past the last key the index is clamped, and the test below rejects that key when
                // it is not after the cursor.
                lIndex = static_cast<int>(std::ceil(lCurve->KeyFind(lCursor, &lKeyIndex[size_t(i)])));
                if (lIndex > lCount - 1)
                {
                    lIndex = lCount - 1;
                }
            }
            KTime lKeyTime = lCurve->KeyGetTime(lIndex);
            // Across all curves, the earliest key strictly after the cursor wins.
            if (lKeyTime > lCursor && (!lFound || lKeyTime < lNext))
            {
                lNext = lKeyTime;
                lFound = true;
            }
        }
        // A key exactly at the stop is still taken. The walk ends when no curve has a key after
        // the cursor, or when the earliest one lies past the stop.
        if (!lFound || lNext > pStop)
        {
            break;
        }
        lTimes.push_back(lNext);
        // Past a key at the largest time the cursor would wrap to the far past.
        if (lNext == KTIME_INFINITE)
        {
            break;
        }
        lCursor = lNext + KTime(1);
    }
    return lTimes;
}

// Gives pCurve a key at each of pTimes holding pReference's value there: a key
// already at the time keeps its record and takes the value, any other time gets a
// cubic auto key. The keys are added in time order before any key is read again,
// so that they join the curve in one merge; the change events are those of adding
// each key and then setting its value.
void SyncCurve(KFCurve* pCurve, KFCurve* pReference, const std::vector<KTime>& pTimes)
{
    // Existing keys are looked up before anything is added, while their indices are still the
    // original ones. A whole-number KeyFind result marks a key exactly at that time.
    std::vector<int> lExisting(pTimes.size(), -1);
    int lSlot = 0;
    for (size_t k = 0; k < pTimes.size(); k++)
    {
        double lFound = pCurve->KeyFind(pTimes[k], &lSlot);
        if (lFound >= 0.0 && std::floor(lFound) == lFound)
        {
            lExisting[k] = static_cast<int>(lFound);
        }
    }
    std::vector<std::pair<int, float>> lValues;
    int lReferenceIndex = 0;
    int lAdded = 0;
    for (size_t k = 0; k < pTimes.size(); k++)
    {
        // Values come from the untouched copy, so a key added earlier in this loop never shapes a
        // later value. lReferenceIndex is one slot passed to Evaluate for every time.
        float lValue = pReference->Evaluate(pTimes[k], &lReferenceIndex);
        if (lExisting[k] >= 0)
        {
            // Times are in ascending order, so every key added so far lies before this existing
            // key and shifts it by lAdded. A key found at index 1, after one key was added at an
            // earlier time, is now at index 2.
            lValues.push_back(std::make_pair(lExisting[k] + lAdded, lValue));
            continue;
        }
        KFCurveKey lKey;
        lKey.Init();
        // A new key is cubic with auto tangents and KFCURVE_DEFAULT_WEIGHT weights, with its other
        // parameters zero.
        lKey.Set(pTimes[k], lValue, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                 KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
        int lIndex = pCurve->KeyAdd(pTimes[k], lKey, &lSlot);
        // A refused add raises no event and does not count toward lAdded, so the recorded indices
        // of later existing keys are shifted only by keys that were really added.
        if (lIndex >= 0)
        {
            pCurve->CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITVALUE, lIndex);
            lAdded++;
        }
    }
    for (const std::pair<int, float>& lValue : lValues)
    {
        pCurve->KeySetValue(lValue.first, lValue.second);
    }
}

} // namespace

bool KFCurveFilterKeySync::ApplyToCurves(KFCurve** pCurves, int pCount)
{
    // Fewer than two curves, too many curves or any null curve is refused before any curve is
    // touched.
    if (pCount < 2)
    {
        SetStatus(1, kKeySyncUnchangedText);
        return false;
    }
    if (pCount >= kMaxCurves)
    {
        SetStatus(4, kTooManyCurvesText);
        return false;
    }
    for (int i = 0; i < pCount; i++)
    {
        if (!pCurves[i])
        {
            SetStatus(1, kKeySyncUnchangedText);
            return false;
        }
    }
    // Every curve's key buffer is sized to the largest key count before editing starts.
    int lMostKeys = 0;
    for (int i = 0; i < pCount; i++)
    {
        if (pCurves[i]->KeyGetCount() > lMostKeys)
        {
            lMostKeys = pCurves[i]->KeyGetCount();
        }
    }
    // The allocator's failure count is sampled, so any allocation failure during cloning or
    // syncing shows up as a change in the count.
    const size_t lFailures = KMemoryGetFailureCount();
    KFCurve* lReferences[kMaxCurves] = {};
    for (int i = 0; i < pCount; i++)
    {
        pCurves[i]->ResizeKeyBuffer(lMostKeys);
        pCurves[i]->KeyModifyBegin();
        // Each copy spans all time and is taken after KeyModifyBegin, before any key is changed.
        lReferences[i] = pCurves[i]->Clone(KTIME_MINUS_INFINITE, KTIME_INFINITE);
    }
    // Without a whole copy of every curve as it was there is nothing to read
    // the values from: refused, no curve changes.
    if (std::find(lReferences, lReferences + pCount, nullptr) != lReferences + pCount ||
        KMemoryGetFailureCount() != lFailures)
    {
        // Every curve had KeyModifyBegin called, so each gets its KeyModifyEnd here. No status is
        // set on this path.
        for (int i = 0; i < pCount; i++)
        {
            pCurves[i]->KeyModifyEnd();
            if (lReferences[i])
            {
                KFCurve::Destroy(lReferences[i]);
            }
        }
        return false;
    }

    // A key refused part-way would leave the curves out of step: refused,
    // every curve takes back the copy it was read from.
    const bool lSynced = KMemoryTry([&] {
                             const std::vector<KTime> lTimes =
                                 SyncTimes(pCurves, pCount, GetStartTime(), GetStopTime());
                             for (int i = 0; i < pCount; i++)
                             {
                                 SyncCurve(pCurves[i], lReferences[i], lTimes);
                             }
                         }) &&
                         KMemoryGetFailureCount() == lFailures;
    // On failure each curve takes back its copy before its modify bracket closes. On both paths
    // every copy is destroyed, and success returns true with no status set.
    for (int i = 0; i < pCount; i++)
    {
        if (!lSynced)
        {
            pCurves[i]->CopyFrom(*lReferences[i], true);
        }
        pCurves[i]->KeyModifyEnd();
        KFCurve::Destroy(lReferences[i]);
    }
    return lSynced;
}

// A shift of 0 and a scale of 1 make ApplyToCurve refuse with status 1 until one of them is
// changed.
KFCurveFilterTimeShiftAndScale::KFCurveFilterTimeShiftAndScale()
    : KFCurveFilter("TimeShiftAndScaleFilter", kTimeShiftStatus, 2), mShift(0), mScale(1.0)
{
}

KFCurveFilterTimeShiftAndScale::~KFCurveFilterTimeShiftAndScale() = default;

KPlugClassInfo* KFCurveFilterTimeShiftAndScale::GetClassInfo() const
{
    return &gPlugClassInfo_KFCurveFilterTimeShiftAndScale;
}

// The reference lets a caller change the shift in place.
KTime& KFCurveFilterTimeShiftAndScale::GetShift()
{
    return mShift;
}

void KFCurveFilterTimeShiftAndScale::SetShift(KTime pShift)
{
    mShift = pShift;
}

double KFCurveFilterTimeShiftAndScale::GetScale()
{
    return mScale;
}

void KFCurveFilterTimeShiftAndScale::SetScale(double pScale)
{
    mScale = pScale;
}

bool KFCurveFilterTimeShiftAndScale::ApplyToCurve(KFCurve* pCurve)
{
    // A scale of zero or below is ignored, as is 1, and with no shift either the curve is left
    // alone. This test comes before the null test, so a null curve with nothing to do reports
    // status 1, not 0.
    const bool lScales = mScale > 0.0 && mScale != 1.0;
    if (mShift == KTime(0) && !lScales)
    {
        SetStatus(1, kTimeShiftUnchangedText);
        return false;
    }
    if (!pCurve || pCurve->KeyGetCount() == 0)
    {
        SetStatus(0, "TimeShiftAndScaleFilter, No key to be filtered.");
        return false;
    }
    const int lCount = pCurve->KeyGetCount();
    KMemoryVector<KTime> lTimes;
    // A failed allocation of the time buffer leaves the curve unchanged with status 1.
    if (!KMemoryTry([&] { lTimes.resize(static_cast<size_t>(lCount)); }))
    {
        SetStatus(1, kTimeShiftUnchangedText);
        return false;
    }
    for (int i = 0; i < lCount; i++)
    {
        // The shift comes first and the scale multiplies the shifted time: keys at 1 s and 2 s
        // with a shift of 1 s and a scale of 2 go to 4 s and 6 s.
        KTime lTime = pCurve->KeyGetTime(i) + mShift;
        if (lScales)
        {
            lTime.SetSecondDouble(lTime.GetSecondDouble() * mScale);
        }
        lTimes[size_t(i)] = lTime;
        // Keys that would meet on one tick, or pass each other, would break the
        // key order: leave the curve as it is.
        if (i > 0 && !(lTimes[size_t(i - 1)] < lTime))
        {
            SetStatus(1, kTimeShiftUnchangedText);
            return false;
        }
    }
    // All new times are checked before the first one is written, so a refusal never leaves the
    // curve half moved. The writes happen inside one modify bracket.
    pCurve->KeyModifyBegin();
    for (int i = 0; i < lCount; i++)
    {
        pCurve->KeySetTime(i, lTimes[size_t(i)]);
    }
    pCurve->KeyModifyEnd();
    return true;
}

bool KFCurveFilterTimeShiftAndScale::ApplyToCurves(KFCurve** pCurves, int pCount)
{
    return KFCurveFilter::ApplyToCurves(pCurves, pCount);
}

// The base walk also invalidates each visited node's caches after its curve is moved.
bool KFCurveFilterTimeShiftAndScale::ApplyToNode(KFCurveNode* pNode, bool pRecursive)
{
    return KFCurveFilter::ApplyToNode(pNode, pRecursive);
}

void ApplyRotationFilter(KFCurveNode* pNode, KTime pStart, KTime pStop)
{
    // The import's rotation filter mode is the unroll filter; the gimbal-killer
    // mode names a filter that exists only on other platforms.
    KFCurveFilterUnroll lFilter;
    lFilter.SetStartTime(pStart);
    lFilter.SetStopTime(pStop);
    // The whole tree under pNode is filtered, and the unroll filter's own result is not returned.
    lFilter.ApplyToNode(pNode, true);
}

// These three return the fixed constants above; nothing in this code changes them.
double GetUnrollTolerance()
{
    return kUnrollTolerance;
}

bool GetUnrollAngularTest()
{
    return kUnrollAngularTest;
}

bool IsConstantKeyReducerOnImport()
{
    return kConstantKeyReducerOnImport;
}
