// The node's side of transform evaluation: local T, R, S of the current or
// default take (with limits), and the global matrix composed down the parent
// chain, each cached until something they depend on changes. This runs for
// every drawn node every frame: it allocates nothing on the usual path, and
// each curve keeps its own key-index hint.
#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/scene/kfbxlimits.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

const char* const kChannelNames[3] = {"T", "R", "S"};
const char* const kPropertyNames[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
const int kFixedValues = 16;
const int kFixedChain = 32;

// Room for a channel tree's values: on the stack unless the tree is unusually large.
class ValueRoom
{
public:
    explicit ValueRoom(int pCount)
        : mHeap(pCount > kFixedValues ? new (std::nothrow) double[size_t(pCount)]() : nullptr),
          mData(pCount > kFixedValues ? mHeap : mFixed)
    {
    }
    ~ValueRoom() { delete[] mHeap; }
    ValueRoom(const ValueRoom&) = delete;
    ValueRoom& operator=(const ValueRoom&) = delete;

    double* Data() { return mData; }

private:
    double mFixed[kFixedValues] = {};
    double* mHeap;
    double* mData;
};

// A component that is one curve and nothing else can be evaluated on its own hint.
KFCurve* PlainCurve(const KFCurveNode* pComponent)
{
    if (!pComponent || pComponent->GetCount() != 0 || pComponent->GetTimeWarp() || pComponent->GetNextLayer())
    {
        return nullptr;
    }
    return pComponent->FCurveGet();
}

bool IsPlainVectorChannel(const KFCurveNode* pChannel)
{
    if (pChannel->GetCount() != 3 || pChannel->FCurveGet() || pChannel->GetTimeWarp() || pChannel->GetNextLayer() ||
        pChannel->GetQuaternionInterpolation())
    {
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!PlainCurve(pChannel->Get(i)))
        {
            return false;
        }
    }
    return true;
}

void CopyValues(KVector4& pOut, const double* pValues, int pCount)
{
    for (int i = 0; i < 3 && i < pCount; ++i)
    {
        pOut[i] = pValues[i];
    }
}

KFCurveNode* FindChannel(KFbxTakeNode* pTakeNode, int pChannel)
{
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    return lRoot ? lRoot->FindByPath(kChannelNames[pChannel]) : nullptr;
}

} // namespace

KFbxNodeTransformCache::KFbxNodeTransformCache()
    : mKeyIndex(), mLocalTime(), mLocalValid(), mLocalLimits(), mLocalPivotSet(), mGlobalValid(false), mGlobalTime(0),
      mGlobalPivotSet(0)
{
}

void KFbxNodeTransformCache::Invalidate()
{
    for (int& lIndex : mKeyIndex)
    {
        lIndex = 0;
    }
    for (bool& lValid : mLocalValid)
    {
        lValid = false;
    }
    mGlobalValid = false;
}

KFbxNodeMatrixCache::KFbxNodeMatrixCache() : mValid(-1) {}

KFbxNodeTransformCache& KFbxNode::TransformCache(bool pCurrentTake)
{
    if (!mTransformCaches)
    {
        mTransformCaches.reset(new (std::nothrow) TransformCaches);
    }
    if (!mTransformCaches)
    {
        // Out of memory: the caller computes into a cache that holds nothing
        // from one call to the next.
        static thread_local KFbxNodeTransformCache sScratch[2];
        sScratch[0].Invalidate();
        sScratch[1].Invalidate();
        return sScratch[pCurrentTake ? 0 : 1];
    }
    return mTransformCaches->mTakes[pCurrentTake ? 0 : 1];
}

bool KFbxNode::HasValidGlobal() const
{
    return mTransformCaches && (mTransformCaches->mTakes[0].mGlobalValid || mTransformCaches->mTakes[1].mGlobalValid);
}

void KFbxNode::InvalidateTransformCaches()
{
    if (mTransformCaches)
    {
        mTransformCaches->mTakes[0].Invalidate();
        mTransformCaches->mTakes[1].Invalidate();
    }
    // A global result depends on every ancestor's: the descendants' results go too.
    // A descendant whose results are already gone has none below it either, so it
    // is not even stacked: re-parenting under nodes never evaluated takes no memory.
    KPointerArray lStack;
    const auto lStackValidChildren = [&lStack](const KFbxNode* pNode) {
        for (int i = 0; i < pNode->GetChildCount(); ++i)
        {
            KFbxNode* lChild = pNode->GetChild(i);
            if (lChild->HasValidGlobal())
            {
                lStack.Add(lChild);
            }
        }
    };
    lStackValidChildren(this);
    while (lStack.GetCount() > 0)
    {
        KFbxNode* lNode = static_cast<KFbxNode*>(lStack.RemoveLast());
        // A node under two parents may have been stacked twice.
        if (!lNode->HasValidGlobal())
        {
            continue;
        }
        lNode->mTransformCaches->mTakes[0].mGlobalValid = false;
        lNode->mTransformCaches->mTakes[1].mGlobalValid = false;
        lStackValidChildren(lNode);
    }
}

// ---------------------------------------------------------------------------
// Local values

void KFbxNode::ApplyLimits(EChannel pChannel, KVector4& pValue) const
{
    const KFbxNodeActivePivots& lActive = mInternal->ReadActivePivots();
    switch (pChannel)
    {
    case eT: KFbxLimits::Apply(lActive.mTranslationLimits, pValue, pValue); break;
    case eS: KFbxLimits::Apply(lActive.mScalingLimits, pValue, pValue); break;
    case eR:
    {
        // Pivot set 0 says whether the limits apply in the rotation space; the
        // active record says how that space is built.
        KVector4 lTranslation;
        KVector4 lScaling(1.0, 1.0, 1.0, 0.0);
        KFbxApplyLocalLimits(lActive, mInternal->ReadPivotSet(0).mRotationSpaceForLimitOnly, lTranslation, pValue,
                             lScaling);
        break;
    }
    }
}

// A node without the take node or the channel reads its property values.
static void ReadPropertyValue(KFbxNode_internal* pInternal, int pChannel, KVector4& pOut)
{
    const double lDefault = pChannel == 2 ? 1.0 : 0.0;
    double lValues[4] = {lDefault, lDefault, lDefault, 0.0};
    if (KProperty* lProperty = pInternal ? pInternal->FindProperty(kPropertyNames[pChannel]) : nullptr)
    {
        lProperty->GetDoubles(lValues);
    }
    CopyValues(pOut, lValues, 3);
}

KVector4& KFbxNode::GetLocalFromCurrentTake(EChannel pChannel, KTime pTime, bool pApplyLimits)
{
    KFbxNodeTransformCache& lCache = TransformCache(true);
    KVector4& lValue = lCache.mLocal[pChannel];
    if (lCache.HoldsLocal(pChannel, pTime, pApplyLimits, mEvaluatedPivotSet, true))
    {
        return lValue;
    }
    // A promised take 0 is the current take: it is read without being made,
    // as most nodes of a file never have a take of their own.
    if (!ReadPromisedTransform(pChannel, lValue))
    {
        KFbxTakeNode* lTakeNode = GetCurrentTakeNodeIndex() >= 0 ? GetCurrentTakeNode() : nullptr;
        KFCurveNode* lChannel = FindChannel(lTakeNode, pChannel);
        int* lHints = &lCache.mKeyIndex[3 * pChannel];
        if (!lChannel)
        {
            ReadPropertyValue(mInternal, pChannel, lValue);
        }
        else if (IsPlainVectorChannel(lChannel))
        {
            for (int i = 0; i < 3; ++i)
            {
                lValue[i] = PlainCurve(lChannel->Get(i))->Evaluate(pTime, &lHints[i]);
            }
        }
        else
        {
            const int lCount = lChannel->GetValueCount();
            ValueRoom lRoom(lCount);
            if (lRoom.Data())
            {
                lChannel->Evaluate(lRoom.Data(), pTime, &lHints[0]);
                CopyValues(lValue, lRoom.Data(), lCount);
            }
        }
    }
    if (pApplyLimits)
    {
        ApplyLimits(pChannel, lValue);
    }
    lCache.mLocalTime[pChannel] = pTime;
    lCache.mLocalValid[pChannel] = true;
    lCache.mLocalLimits[pChannel] = pApplyLimits;
    lCache.mLocalPivotSet[pChannel] = mEvaluatedPivotSet;
    return lValue;
}

KVector4& KFbxNode::GetLocalFromDefaultTake(EChannel pChannel, bool pApplyLimits)
{
    KFbxNodeTransformCache& lCache = TransformCache(false);
    KVector4& lValue = lCache.mLocal[pChannel];
    if (lCache.HoldsLocal(pChannel, KTime(0), pApplyLimits, mEvaluatedPivotSet, false))
    {
        return lValue;
    }
    if (!ReadPromisedTransform(pChannel, lValue))
    {
        KFCurveNode* lChannel = FindChannel(GetDefaultTakeNode(), pChannel);
        if (!lChannel)
        {
            ReadPropertyValue(mInternal, pChannel, lValue);
        }
        else
        {
            const int lCount = lChannel->GetValueCount();
            ValueRoom lRoom(lCount);
            if (lRoom.Data())
            {
                lChannel->GetDefaultValues(lRoom.Data());
                CopyValues(lValue, lRoom.Data(), lCount);
            }
        }
    }
    if (pApplyLimits)
    {
        ApplyLimits(pChannel, lValue);
    }
    lCache.mLocalValid[pChannel] = true;
    lCache.mLocalLimits[pChannel] = pApplyLimits;
    lCache.mLocalPivotSet[pChannel] = mEvaluatedPivotSet;
    return lValue;
}

KVector4& KFbxNode::GetLocalTFromCurrentTake(KTime pTime, bool pApplyLimits)
{
    return GetLocalFromCurrentTake(eT, pTime, pApplyLimits);
}

KVector4& KFbxNode::GetLocalRFromCurrentTake(KTime pTime, bool pApplyLimits)
{
    return GetLocalFromCurrentTake(eR, pTime, pApplyLimits);
}

KVector4& KFbxNode::GetLocalSFromCurrentTake(KTime pTime, bool pApplyLimits)
{
    return GetLocalFromCurrentTake(eS, pTime, pApplyLimits);
}

KVector4& KFbxNode::GetLocalTFromDefaultTake(bool pApplyLimits)
{
    return GetLocalFromDefaultTake(eT, pApplyLimits);
}

KVector4& KFbxNode::GetLocalRFromDefaultTake(bool pApplyLimits)
{
    return GetLocalFromDefaultTake(eR, pApplyLimits);
}

KVector4& KFbxNode::GetLocalSFromDefaultTake(bool pApplyLimits)
{
    return GetLocalFromDefaultTake(eS, pApplyLimits);
}

void KFbxNode::UpdateLocalTRSFromCurrentTake(KTime pTime, bool pApplyLimits)
{
    GetLocalFromCurrentTake(eT, pTime, pApplyLimits);
    GetLocalFromCurrentTake(eR, pTime, pApplyLimits);
    GetLocalFromCurrentTake(eS, pTime, pApplyLimits);
}

void KFbxNode::UpdateLocalTRSFromDefaultTake(bool pApplyLimits)
{
    GetLocalFromDefaultTake(eT, pApplyLimits);
    GetLocalFromDefaultTake(eR, pApplyLimits);
    GetLocalFromDefaultTake(eS, pApplyLimits);
}

// ---------------------------------------------------------------------------
// Global values

void KFbxNode::ComposeGlobal(KFbxNodeTransformCache& pCache, KFbxNodeTransformCache* pParent, bool pCurrentTake,
                             KTime pTime)
{
    // The property may have been set without the record (a reader does so):
    // both takes read it, so that no answer depends on which ran first.
    const int lInheritType = mInternal->GetInheritType();
    if (mInternal->ReadActivePivots().mInheritType != lInheritType)
    {
        mInternal->ActivePivots().mInheritType = lInheritType;
    }
    // The parent's values are taken first and by copy: when neither node had
    // memory for its caches, both compute in the same scratch.
    KVector4 lParentScaling;
    const KFbxGlobalTransform* lParentGlobal = pParent ? &pParent->mGlobal : nullptr;
    if (pParent)
    {
        KFbxNode* lParentNode = GetParent();
        lParentScaling = pCurrentTake ? lParentNode->GetLocalSFromCurrentTake(pTime, true)
                                      : lParentNode->GetLocalSFromDefaultTake(true);
        if (pParent == &pCache)
        {
            // Per thread: nodes of two threads' scenes may be evaluated at once.
            static thread_local KFbxGlobalTransform sParentGlobal;
            sParentGlobal = pParent->mGlobal;
            lParentGlobal = &sParentGlobal;
        }
    }
    if (pCurrentTake)
    {
        UpdateLocalTRSFromCurrentTake(pTime, true);
    }
    else
    {
        UpdateLocalTRSFromDefaultTake(true);
    }
    const KFbxNodeActivePivots& lActive = mInternal->ReadActivePivots();
    const KVector4& lT = pCache.mLocal[eT];
    const KVector4& lR = pCache.mLocal[eR];
    const KVector4& lS = pCache.mLocal[eS];
    if (lParentGlobal)
    {
        KFbxComposeGlobalTransform(pCache.mGlobal, lActive, lT, lR, lS, *lParentGlobal, lParentScaling);
    }
    else
    {
        KFbxComputeRootTransform(pCache.mGlobal, lActive, lT, lR, lS);
    }
    pCache.mGlobalTime = pTime;
    pCache.mGlobalValid = true;
    pCache.mGlobalPivotSet = mEvaluatedPivotSet;
}

void KFbxNode::EvaluateGlobal(KTime pTime, bool pCurrentTake, int pPivotSet)
{
    // The chain of nodes whose result is stale, from this node up; the first
    // ancestor with a valid result ends it, and so does a node met again in
    // a parent cycle that direct connections made.
    KFbxNode* lFixed[kFixedChain];
    KPointerArray lMore;
    int lCount = 0;
    const Walk lWalk;
    for (KFbxNode* lNode = this; lNode && lWalk.Visit(lNode); lNode = lNode->GetParent())
    {
        if (lNode != this && lNode->mTransformCaches &&
            lNode->mTransformCaches->mTakes[pCurrentTake ? 0 : 1].HoldsGlobal(pTime, pPivotSet, pCurrentTake))
        {
            break;
        }
        if (lCount < kFixedChain)
        {
            lFixed[lCount] = lNode;
        }
        else
        {
            lMore.Add(lNode);
        }
        ++lCount;
    }
    for (int i = lCount - 1; i >= 0; --i)
    {
        KFbxNode* lNode = i < kFixedChain ? lFixed[i] : static_cast<KFbxNode*>(lMore[i - kFixedChain]);
        KFbxNode* lParent = lNode->GetParent();
        if (pPivotSet == 1)
        {
            lNode->ActivatePivotSet(1);
            lNode->mEvaluatedPivotSet = 1;
        }
        lNode->ComposeGlobal(lNode->TransformCache(pCurrentTake),
                             lParent ? &lParent->TransformCache(pCurrentTake) : nullptr, pCurrentTake, pTime);
        if (pPivotSet == 1)
        {
            lNode->ActivatePivotSet(0);
            lNode->mEvaluatedPivotSet = 0;
        }
    }
}

KTransformMatrix& KFbxNode::GetGlobalFromCurrentTake(KTime pTime, int pPivotSet)
{
    KFbxNodeTransformCache& lCache = TransformCache(true);
    if (!lCache.HoldsGlobal(pTime, pPivotSet, true))
    {
        EvaluateGlobal(pTime, true, pPivotSet);
    }
    return lCache.mGlobal.mMatrix;
}

KTransformMatrix& KFbxNode::GetGlobalFromDefaultTake(int pPivotSet)
{
    KFbxNodeTransformCache& lCache = TransformCache(false);
    if (!lCache.HoldsGlobal(KTime(0), pPivotSet, false))
    {
        EvaluateGlobal(KTime(0), false, pPivotSet);
    }
    return lCache.mGlobal.mMatrix;
}

void KFbxNode::SetMatrixCacheFromMatrix(const KTransformMatrix& pMatrix)
{
    if (!mMatrixCaches)
    {
        mMatrixCaches.reset(new (std::nothrow) KFbxNodeMatrixCache[2]);
        if (!mMatrixCaches)
        {
            return;
        }
    }
    KFbxNodeMatrixCache& lCache = mMatrixCaches[1];
    lCache.mMatrix = pMatrix;
    double lScale[3];
    lCache.mRotation.SetIdentity();
    DecomposeAffineMatrix(lCache.mTranslation.mData, lCache.mRotation.mData, lScale, pMatrix.mData);
    lCache.mScaling.SetIdentity();
    lCache.mScaling.mData[0] = lScale[0];
    lCache.mScaling.mData[5] = lScale[1];
    lCache.mScaling.mData[10] = lScale[2];
}
