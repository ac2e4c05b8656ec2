// Layer merging over a span: samples the combined value of a node's layer chain
// (or, for key-aware merging, also at the layers' key times) into fresh curves,
// then hands them to a destination tree or a target layer and neutralises or
// removes the merged layers. Curves and working trees are held by owners that
// destroy whatever is not handed on.
#include <memory>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvebackup.h"
#include "fbxfilesdk/animation/kfcurvefit.h"
#include "fbxfilesdk/animation/kfcurvelayer.h"
#include "fbxfilesdk/animation/kfcurvenode.h"

namespace {

const int kRemoveLayers = 2;
const int kNeutraliseLayers = 4;
const int kWriteOverSpan = 8;
const int kReplaceTargetCurves = 16;

// A curve's own destroy as the deleter of its owner.
struct KFCurveDestroyer
{
    void operator()(KFCurve* pCurve) const { KFCurve::Destroy(pCurve); }
};
using KFCurveOwner = std::unique_ptr<KFCurve, KFCurveDestroyer>;
// A curve node's destroy is its destructor, which also frees its children.
using KFCurveNodeOwner = std::unique_ptr<KFCurveNode>;
// One result curve per channel; null where a channel has none.
using ResultCurves = KMemoryVector<KFCurveOwner>;

// The merge's arguments and what follows from them about the node.
struct MergeRequest
{
    KFCurveNode* mNode;
    const KDynamicArray* mLayerIds;
    int mTargetLayerId;
    int mFlags;
    KTime mStart;
    KTime mStop;
    KTime mStep;
    KFCurveNode* mEvaluationTarget;
    bool mUseTimeWarp;
    const KMergeLayersOptions* mOptions;
    bool mKeyAware;
    bool mHasChildren;
    // Channels written: the children, or the node's own curve.
    int mChannels;
    size_t mCapacity;
};

bool EveryLeafHasACurve(const KFCurveNode* pNode)
{
    if (pNode->GetCount() == 0)
    {
        return pNode->FCurveGet() != nullptr;
    }
    for (int i = 0; i < pNode->GetCount(); i++)
    {
        if (!EveryLeafHasACurve(pNode->Get(i)))
        {
            return false;
        }
    }
    return true;
}

// A curveless copy of the node's layout, one empty curve on every leaf; null
// when memory for the copy or one of its curves is refused.
KFCurveNodeOwner MakeWorkingTree(KFCurveNode* pNode)
{
    KFCurveNodeOwner lTree(pNode->CloneTree(false, false, false, -1));
    if (!lTree)
    {
        return nullptr;
    }
    lTree->CreateMissingFCurves();
    if (!EveryLeafHasACurve(lTree.get()))
    {
        return nullptr;
    }
    return lTree;
}

// The node of pTree that holds channel pChannel: the tree itself for a node
// without children.
KFCurveNode* ChannelNode(KFCurveNode* pTree, bool pHasChildren, int pChannel)
{
    if (!pHasChildren)
    {
        return pTree;
    }
    return pChannel < pTree->GetCount() ? pTree->Get(pChannel) : nullptr;
}

// Detaches the channels' curves from the working tree into owners.
ResultCurves TakeResultCurves(KFCurveNode* pTree, const MergeRequest& pRequest)
{
    ResultCurves lResults;
    // Room first, so that no curve is taken from its tree and then lost to
    // a refused growth.
    lResults.reserve(size_t(pRequest.mChannels));
    for (int i = 0; i < pRequest.mChannels; i++)
    {
        KFCurveNode* lNode = ChannelNode(pTree, pRequest.mHasChildren, i);
        lResults.emplace_back(lNode ? lNode->FCurveSet(nullptr, false) : nullptr);
    }
    return lResults;
}

KTime KeyOffset(KTime pKey, KTime pOffset, bool pAfter)
{
    if (pKey == KTIME_INFINITE)
    {
        return KTIME_INFINITE;
    }
    return pAfter ? pKey + pOffset : pKey - pOffset;
}

// Samples the layers' combined values on the step grid into a dense working
// tree and, when merging key-aware, also at and around every key time of the
// layers, those samples on the keys going into a sparse tree as well.
class LayerSampler
{
public:
    explicit LayerSampler(const MergeRequest& pRequest);

    // False when a working tree was refused its memory: nothing can be sampled.
    bool HasWorkingTrees() const { return mDense && (mSparse || !mRequest.mKeyAware); }
    void Run();
    // The fitted sparse result, or the dense one.
    ResultCurves TakeResults();

private:
    void SetUpKeyCursors();
    KTime NextSampleTime() const;
    void EvaluateAt(KTime pSample);
    void Append(KTime pSample);
    void Advance(KTime pSample);

    const MergeRequest& mRequest;
    KFCurveNode* mWarp;
    KFCurveNodeOwner mSparse;
    KFCurveNodeOwner mDense;
    // Key cursors, four to a layer, of key-aware merging.
    int mLayerCount;
    KMemoryVector<KFCurveCursor> mCursorStore;
    KMemoryVector<KFCurveCursor*> mCursors;
    // Channels with a key at the current key time (int32_t items).
    KDynamicArray mChannelList;
    KPointerArray mBelow;
    KPointerArray mAbove;
    KMemoryVector<double> mPrevious;
    KMemoryVector<double> mValues;
    KMemoryVector<double> mTargetValues;
    KMemoryVector<double> mWarpValues;
    KTime mMargin;
    KTime mGrid;
    KTime mLast;
    KTime mKey;
    KTime mBeforeKey;
    KTime mAfterKey;
    KTime mPreviousSample;
    int mKeyIndex;
    int mWarpKeyIndex;
    bool mGridEnded;
};

LayerSampler::LayerSampler(const MergeRequest& pRequest)
    : mRequest(pRequest), mWarp(pRequest.mUseTimeWarp ? pRequest.mNode->GetTimeWarp() : nullptr), mLayerCount(0),
      mChannelList(16, int(sizeof(int32_t))), mBelow(16), mAbove(16), mPrevious(pRequest.mCapacity, 0.0),
      mValues(pRequest.mCapacity), mTargetValues(pRequest.mCapacity),
      mWarpValues(mWarp ? LayerValueCapacity(mWarp) : 0),
      mMargin(pRequest.mKeyAware ? pRequest.mOptions->keyMargin : 0), mGrid(pRequest.mStart), mLast(pRequest.mStart),
      mKey(pRequest.mStart), mBeforeKey(pRequest.mStart - mMargin), mAfterKey(pRequest.mStart + mMargin),
      mPreviousSample(pRequest.mStart - mMargin), mKeyIndex(0), mWarpKeyIndex(0), mGridEnded(false)
{
    for (KFCurveNode* lLayer = mRequest.mNode; lLayer; lLayer = lLayer->GetNextLayer())
    {
        mLayerCount++;
    }
    if (mRequest.mKeyAware)
    {
        SetUpKeyCursors();
        mSparse = MakeWorkingTree(mRequest.mNode);
    }
    mDense = MakeWorkingTree(mRequest.mNode);
    mPrevious[3] = 1.0;
    if (mRequest.mEvaluationTarget)
    {
        KFCurveNode::CollectLayersAroundTarget(mRequest.mNode, mRequest.mLayerIds, mRequest.mTargetLayerId, mBelow,
                                               mAbove);
    }
    for (int32_t c = 0; c < (mRequest.mHasChildren ? mRequest.mChannels : 1); c++)
    {
        mChannelList.AddPointer(&c);
    }
}

void LayerSampler::SetUpKeyCursors()
{
    mCursorStore.resize(size_t(mLayerCount) * 4);
    int l = 0;
    for (KFCurveNode* lLayer = mRequest.mNode; lLayer; lLayer = lLayer->GetNextLayer(), l++)
    {
        KFCurveCursor* lOwn = &mCursorStore[size_t(l) * 4];
        mCursors.push_back(lOwn);
        if (lLayer->GetCount() == 0)
        {
            lOwn[0].mCurve = lLayer->FCurveGet();
        }
        else if (lLayer->GetCount() <= 4)
        {
            for (int c = 0; c < lLayer->GetCount(); c++)
            {
                lOwn[c].mCurve = lLayer->Get(c)->FCurveGet();
            }
        }
    }
}

void LayerSampler::Run()
{
    while (!(mLast > mRequest.mStop) && !mGridEnded)
    {
        const KTime lSample = NextSampleTime();
        EvaluateAt(lSample);
        Append(lSample);
        Advance(lSample);
    }
}

// The next grid time, or, merging key-aware, an earlier time just before, on or
// just after the current key.
KTime LayerSampler::NextSampleTime() const
{
    if (mRequest.mKeyAware)
    {
        const KTime lCandidates[3] = {mBeforeKey, mKey, mAfterKey};
        for (const KTime& lCandidate : lCandidates)
        {
            if (lCandidate > mPreviousSample && lCandidate < mGrid)
            {
                return lCandidate;
            }
        }
    }
    return mGrid;
}

// The merged values at the sample time, through the time warp when there is
// one: the layers accumulated, or a target's values with the layers around it
// taken out.
void LayerSampler::EvaluateAt(KTime pSample)
{
    KTime lEvaluation = pSample;
    if (mWarp)
    {
        mWarpValues.assign(mWarpValues.size(), 0.0);
        mWarp->EvaluatePlain(mWarpValues.data(), pSample, &mWarpKeyIndex);
        lEvaluation.SetSecondDouble(mWarpValues[0]);
    }

    KFCurveNode* lNode = mRequest.mNode;
    mValues.assign(mRequest.mCapacity, 0.0);
    KFCurveNode* lTarget = mRequest.mEvaluationTarget;
    if (!lTarget)
    {
        lNode->GetNeutralValues(mValues.data());
        KFCurveNode::AccumulateLayers(lNode, mValues.data(), lEvaluation, mRequest.mLayerIds, 0, &mKeyIndex);
        return;
    }
    mTargetValues.assign(mRequest.mCapacity, 0.0);
    lTarget->EvaluateLayer(mTargetValues.data(), lEvaluation, lTarget->GetLayerID(), &mKeyIndex);
    KFCurveNode::ExtractLayerValues(lNode, mValues.data(), mTargetValues.data(), lEvaluation, mBelow, mAbove,
                                    &mKeyIndex, mPrevious.data());
    for (size_t i = 0; i < 4; i++)
    {
        mPrevious[i] = mValues[i];
    }
}

void LayerSampler::Append(KTime pSample)
{
    const bool lOnKey = mRequest.mKeyAware && pSample == mKey;
    if (!mRequest.mHasChildren)
    {
        if (lOnKey)
        {
            mSparse->FCurveGet()->KeyAppendFast(pSample, static_cast<float>(mValues[0]));
        }
        mDense->FCurveGet()->KeyAppendFast(pSample, static_cast<float>(mValues[0]));
        return;
    }
    if (!mRequest.mEvaluationTarget && mDense->GetLayerType() == KFCL_EULER_XYZ)
    {
        double lUnrolled[3] = {mValues[0], mValues[1], mValues[2]};
        mDense->UnrollAgainstPreviousKey(lUnrolled, mValues.data(), pSample);
        for (size_t i = 0; i < 3; i++)
        {
            mValues[i] = lUnrolled[i];
        }
    }
    if (lOnKey)
    {
        for (int i = 0; i < mChannelList.GetCount(); i++)
        {
            int lChannel = *static_cast<const int32_t*>(mChannelList.ItemAt(i));
            if (lChannel < mSparse->GetCount() && mSparse->Get(lChannel)->FCurveGet())
            {
                mSparse->Get(lChannel)->FCurveGet()->KeyAppendFast(pSample,
                                                                   static_cast<float>(mValues[size_t(lChannel)]));
            }
        }
    }
    mDense->KeyAppendValues(pSample, mValues.data());
}

// Moves the key cursors past a reached key and the grid past a reached grid time.
void LayerSampler::Advance(KTime pSample)
{
    if (mRequest.mKeyAware)
    {
        if (pSample >= mKey)
        {
            NextKeyTimeOfCursors(mKey, pSample, mCursors.data(), mLayerCount, mChannelList);
            mBeforeKey = KeyOffset(mKey, mMargin, false);
        }
        if (pSample >= mAfterKey)
        {
            mAfterKey = KeyOffset(mKey, mMargin, true);
        }
    }
    if (pSample >= mGrid)
    {
        // A grid that would step past the largest time has nothing left to reach.
        if (mGrid > KTIME_INFINITE - mRequest.mStep)
        {
            mGridEnded = true;
        }
        else
        {
            mGrid += mRequest.mStep;
        }
    }
    mPreviousSample = pSample;
    mLast = pSample;
}

ResultCurves LayerSampler::TakeResults()
{
    const KMergeLayersOptions* lOptions = mRequest.mOptions;
    if (mRequest.mKeyAware)
    {
        if (lOptions->fitTangents)
        {
            FitNodeTangents(mSparse.get(), mDense.get(), lOptions->keyMargin, lOptions->tangentTolerance);
        }
        if (lOptions->refine)
        {
            RefineNodeAgainstReference(mSparse.get(), mDense.get(), lOptions->refineTolerance,
                                       lOptions->refineSubdivisions, lOptions->refineFitTangents, lOptions->keyMargin,
                                       lOptions->tangentTolerance, false, nullptr, nullptr);
        }
    }
    KFCurveNode* lSource = mRequest.mKeyAware && !lOptions->keepDenseResult ? mSparse.get() : mDense.get();
    return TakeResultCurves(lSource, mRequest);
}

// The merged curves: layers whose keys are all constant merge key by key,
// everything else is sampled. False when memory for the work was refused.
bool MergedCurves(const MergeRequest& pRequest, ResultCurves& pResults)
{
    KFCurveNode* lNode = pRequest.mNode;
    if (pRequest.mKeyAware && !pRequest.mLayerIds &&
        KFCurveNode::AllKeysHaveInterpolation(lNode, KFCURVE_INTERPOLATION_CONSTANT, !pRequest.mEvaluationTarget))
    {
        KFCurveNodeOwner lWork = MakeWorkingTree(lNode);
        if (!lWork)
        {
            return false;
        }
        KFCurveNode::MergeConstantLayers(lWork.get(), lNode, pRequest.mStart, pRequest.mStop);
        pResults = TakeResultCurves(lWork.get(), pRequest);
        return true;
    }
    LayerSampler lSampler(pRequest);
    if (!lSampler.HasWorkingTrees())
    {
        return false;
    }
    lSampler.Run();
    pResults = lSampler.TakeResults();
    return true;
}

void NeutraliseLayer(KFCurveNode* pLayer, KFCurve* pScratch, const KMemoryVector<double>& pNeutral,
                     const MergeRequest& pRequest)
{
    for (int c = 0; c < pLayer->GetCount() && c < pRequest.mChannels; c++)
    {
        KFCurve* lCurve = pLayer->Get(c)->FCurveGet();
        if (!lCurve)
        {
            continue;
        }
        pScratch->SetValue(static_cast<float>(pNeutral[size_t(c)]));
        pScratch->SetEvaluationCache(KTime(0), pNeutral[size_t(c)]);
        lCurve->ReplaceKeysOverSpan(*pScratch, pRequest.mStart, pRequest.mStop, false, true, KTime(0));
    }
}

// Sets the merged layers (the listed ones, or all but a target that receives
// the result) to their neutral values over the span.
void NeutraliseMergedLayers(const MergeRequest& pRequest)
{
    KFCurveNode* lNode = pRequest.mNode;
    KMemoryVector<double> lNeutral(pRequest.mCapacity, 0.0);
    lNode->GetNeutralValues(lNeutral.data());
    const KFCurveOwner lScratch(KFCurve::Create());
    if (!lScratch)
    {
        // Refused its memory, the layers keep their keys.
        return;
    }
    if (pRequest.mLayerIds)
    {
        KFCurveNode* lLayer = lNode;
        for (int i = 0; i < pRequest.mLayerIds->GetCount() && lLayer; i++)
        {
            int lListed = LayerIdAt(pRequest.mLayerIds, i);
            while (lLayer && lLayer->GetLayerID() < lListed)
            {
                lLayer = lLayer->GetNextLayer();
            }
            if (lLayer && lLayer->GetLayerID() == lListed)
            {
                NeutraliseLayer(lLayer, lScratch.get(), lNeutral, pRequest);
            }
        }
        return;
    }
    const bool lSkipTarget = (pRequest.mFlags & (kWriteOverSpan | kReplaceTargetCurves)) != 0;
    for (KFCurveNode* lLayer = lNode; lLayer; lLayer = lLayer->GetNextLayer())
    {
        if (!(lSkipTarget && lLayer->GetLayerID() == pRequest.mTargetLayerId))
        {
            NeutraliseLayer(lLayer, lScratch.get(), lNeutral, pRequest);
        }
    }
}

// Removes the listed layers from the chain; the base layer, which cannot go,
// loses its keys instead, and a target written over the span stays.
void RemoveMergedLayers(const MergeRequest& pRequest)
{
    KFCurveNode* lPreviousLayer = nullptr;
    KFCurveNode* lLayer = pRequest.mNode;
    for (int i = 0; i < pRequest.mLayerIds->GetCount() && lLayer; i++)
    {
        int lListed = LayerIdAt(pRequest.mLayerIds, i);
        while (lLayer && lLayer->GetLayerID() < lListed)
        {
            lPreviousLayer = lLayer;
            lLayer = lLayer->GetNextLayer();
        }
        if (!lLayer || lLayer->GetLayerID() != lListed ||
            ((pRequest.mFlags & kWriteOverSpan) && lListed == pRequest.mTargetLayerId))
        {
            continue;
        }
        if (lListed == 0)
        {
            for (int c = 0; c < lLayer->GetCount(); c++)
            {
                if (lLayer->Get(c)->FCurveGet())
                {
                    lLayer->Get(c)->FCurveGet()->KeyClear();
                }
            }
        }
        else if (lPreviousLayer)
        {
            KFCurveNode* lNext = lLayer->GetNextLayer();
            lLayer->SetNextLayer(nullptr, false);
            lPreviousLayer->SetNextLayer(lNext, false);
            const KFCurveNodeOwner lRemoved(lLayer);
            lLayer = lNext;
        }
    }
}

void HandToDestination(KFCurveNode* pDestination, ResultCurves& pResults, const MergeRequest& pRequest)
{
    for (int i = 0; i < pRequest.mChannels; i++)
    {
        KFCurveNode* lSlot = ChannelNode(pDestination, pRequest.mHasChildren, i);
        if (lSlot && pResults[size_t(i)])
        {
            lSlot->FCurveReplace(pResults[size_t(i)].release());
        }
    }
}

// A curveless copy of the target layer's layout (the node's when the target is
// still to be added), through which the results are written over the span.
KFCurveNodeOwner MakeSpanCopy(const MergeRequest& pRequest)
{
    KFCurveNode* lTarget = pRequest.mNode->GetLayerNode(pRequest.mTargetLayerId);
    return KFCurveNodeOwner((lTarget ? lTarget : pRequest.mNode)->CloneTree(false, false, false, -1));
}

// Writes the results over the span of the target layer's curves through the
// span copy: only the channels the target lacks take a result curve whole.
// False as the replacement answers.
bool WriteOverSpan(KFCurveNode* pLayer, KFCurveNode* pCopy, ResultCurves& pResults, const MergeRequest& pRequest)
{
    for (int i = 0; i < pRequest.mChannels; i++)
    {
        KFCurveNode* lSlot = ChannelNode(pCopy, pRequest.mHasChildren, i);
        if (lSlot && !lSlot->FCurveGet() && pResults[size_t(i)])
        {
            lSlot->FCurveSet(pResults[size_t(i)].release(), false);
        }
    }
    return pLayer->ReplaceKeysOverSpan(pCopy, pRequest.mStart, pRequest.mStop, false, true, KTime(0));
}

// Replaces the target layer's curves by the results, keeping each old curve's
// colour and user word.
void ReplaceTargetCurves(KFCurveNode* pLayer, ResultCurves& pResults, const MergeRequest& pRequest, bool pKeyless)
{
    for (int i = 0; i < pRequest.mChannels; i++)
    {
        KFCurveNode* lSlot = ChannelNode(pLayer, pRequest.mHasChildren, i);
        KFCurve* lResult = pResults[size_t(i)].get();
        if (!lSlot || !lResult)
        {
            continue;
        }
        if (KFCurve* lOld = lSlot->FCurveGet())
        {
            lResult->SetColor(lOld->GetColor());
            lResult->SetUserWord(lOld->GetUserWord());
            // Sampling a tree without keys loses nothing but what the old curve
            // says outside its keys: keep that.
            if (pKeyless)
            {
                lResult->SetValue(lOld->GetValue());
                lResult->SetPreExtrapolation(lOld->GetPreExtrapolation());
                lResult->SetPreExtrapolationCount(lOld->GetPreExtrapolationCount());
                lResult->SetPostExtrapolation(lOld->GetPostExtrapolation());
                lResult->SetPostExtrapolationCount(lOld->GetPostExtrapolationCount());
            }
        }
        lSlot->FCurveReplace(pResults[size_t(i)].release());
    }
}

// Takes the layer pLayer, which the merge added, out of the node's chain again.
void RemoveAddedLayer(KFCurveNode* pNode, KFCurveNode* pLayer)
{
    for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer())
    {
        if (lLayer->GetNextLayer() == pLayer)
        {
            lLayer->SetNextLayer(pLayer->GetNextLayer(), false);
            pLayer->SetNextLayer(nullptr, false);
            const KFCurveNodeOwner lRemoved(pLayer);
            return;
        }
    }
}

// False when the target layer could not be made, or the write over its span
// was refused (the target then as it was, and a target the merge added gone
// again): no curve of the target was replaced.
bool HandToTargetLayer(ResultCurves& pResults, const MergeRequest& pRequest, bool pKeyless, KFCurveNode* pSpanCopy)
{
    KFCurveNode* lNode = pRequest.mNode;
    KFCurveNode* lLayer = lNode;
    while (lLayer->GetLayerID() < pRequest.mTargetLayerId && lLayer->GetNextLayer())
    {
        lLayer = lLayer->GetNextLayer();
    }
    // A missing target is added, so the results always get an owner; one
    // made without some of its curves goes again.
    const bool lAdded = lLayer->GetLayerID() != pRequest.mTargetLayerId;
    if (lAdded)
    {
        const size_t lFailures = KMemoryGetFailureCount();
        lNode->AddLayer(pRequest.mTargetLayerId);
        lLayer = lNode->GetLayerNode(pRequest.mTargetLayerId);
        if (lLayer && KMemoryGetFailureCount() != lFailures)
        {
            RemoveAddedLayer(lNode, lLayer);
            return false;
        }
    }
    if (!lLayer || lLayer->GetLayerID() != pRequest.mTargetLayerId)
    {
        return false;
    }
    if (pRequest.mFlags & kWriteOverSpan)
    {
        if (WriteOverSpan(lLayer, pSpanCopy, pResults, pRequest))
        {
            return true;
        }
        if (lAdded)
        {
            RemoveAddedLayer(lNode, lLayer);
        }
        return false;
    }
    ReplaceTargetCurves(lLayer, pResults, pRequest, pKeyless);
    return true;
}

} // namespace

void KFCurveNode::MergeLayersOverSpan(KFCurveNode* pNode, const KDynamicArray* pLayerIds, int pTargetLayerId,
                                      int pFlags, KTime pStart, KTime pStop, KTime pStep, KFCurveNode* pDestination,
                                      KFCurveNode* pEvaluationTarget, bool pUseTimeWarp,
                                      const KMergeLayersOptions* pOptions)
{
    // A destination together with a target-layer write would give the result
    // curves two owners; a step that is not positive would never end the sampling.
    if (!pNode || pStep <= KTime(0) || (pDestination && (pFlags & (kWriteOverSpan | kReplaceTargetCurves)) != 0))
    {
        return;
    }
    const bool lHasChildren = pNode->GetCount() > 0;
    const MergeRequest lRequest{pNode,
                                pLayerIds,
                                pTargetLayerId,
                                pFlags,
                                pStart,
                                pStop,
                                pStep,
                                pEvaluationTarget,
                                pUseTimeWarp,
                                pOptions,
                                pOptions && pOptions->keyAware,
                                lHasChildren,
                                lHasChildren ? pNode->GetCount() : (pNode->FCurveGet() ? 1 : 0),
                                LayerValueCapacity(pNode)};
    const bool lKeyless = pNode->KeyGetCount(true) == 0;

    // Refused its working memory, the merge changes nothing; nor does it
    // hand over results whose sampling was refused part-way.
    const size_t lFailures = KMemoryGetFailureCount();
    ResultCurves lResults;
    bool lMerged = false;
    if (!KMemoryTry([&] { lMerged = MergedCurves(lRequest, lResults); }) || !lMerged ||
        KMemoryGetFailureCount() != lFailures)
    {
        return;
    }
    // The copy a write over the span goes through is made before any layer
    // changes: refused, the merge changes nothing, rather than neutralising or
    // removing layers and then dropping the result that stands for them.
    KFCurveNodeOwner lSpanCopy;
    if (!pDestination && (pFlags & kWriteOverSpan))
    {
        lSpanCopy = MakeSpanCopy(lRequest);
        if (!lSpanCopy)
        {
            return;
        }
    }

    // Neutralising changes the curves of several layers, and the results must
    // still find their place after it: the layers' curves are kept aside
    // first, and put back when memory is refused on the way, so that the
    // merged layers never lose their keys to a result that is then dropped.
    KFCurveBackup lBackup;
    if (pFlags & kNeutraliseLayers)
    {
        for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer())
        {
            if (!lBackup.AddTree(lLayer))
            {
                return;
            }
        }
        // The backup puts the layers back, so a span replacement of theirs
        // needs no copy of its own.
        lBackup.MarkKeptAside(true);
        const bool lNeutralised = KMemoryTry([&] { NeutraliseMergedLayers(lRequest); });
        lBackup.MarkKeptAside(false);
        if (!lNeutralised || KMemoryGetFailureCount() != lFailures)
        {
            lBackup.Restore();
            return;
        }
    }
    else if ((pFlags & kRemoveLayers) && pLayerIds)
    {
        RemoveMergedLayers(lRequest);
    }

    if (pDestination)
    {
        HandToDestination(pDestination, lResults, lRequest);
    }
    else if (pFlags & (kWriteOverSpan | kReplaceTargetCurves))
    {
        // Refused, the target took nothing and no curve it held was replaced.
        if (!HandToTargetLayer(lResults, lRequest, lKeyless, lSpanCopy.get()) && KMemoryGetFailureCount() != lFailures)
        {
            lBackup.Restore();
        }
    }
    // Result curves that no tree took are destroyed with lResults.
}
