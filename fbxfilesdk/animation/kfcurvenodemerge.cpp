// Layer merging over a span: samples the combined value of a node's layer chain
// (or, for key-aware merging, also at the layers' key times) into fresh curves,
// then hands them to a destination tree or a target layer and neutralises or
// removes the merged layers.
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvefit.h"
#include "fbxfilesdk/animation/kfcurvelayer.h"
#include "fbxfilesdk/animation/kfcurvenode.h"

namespace {

const int kRemoveLayers = 2;
const int kNeutraliseLayers = 4;
const int kWriteOverSpan = 8;
const int kReplaceTargetCurves = 16;

// A curveless copy of the node's layout, one empty curve on every leaf.
KFCurveNode* MakeWorkingTree(KFCurveNode* pNode)
{
    KFCurveNode* lTree = pNode->CloneTree(false, false, false, -1);
    lTree->CreateMissingFCurves();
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

void TakeResultCurves(std::vector<KFCurve*>& pResults, KFCurveNode* pTree, bool pHasChildren, int pChannels)
{
    for (int i = 0; i < pChannels; i++)
    {
        KFCurveNode* lNode = ChannelNode(pTree, pHasChildren, i);
        pResults.push_back(lNode ? lNode->FCurveSet(nullptr, false) : nullptr);
    }
}

KTime KeyOffset(KTime pKey, KTime pOffset, bool pAfter)
{
    if (pKey == KTIME_INFINITE)
    {
        return KTIME_INFINITE;
    }
    return pAfter ? pKey + pOffset : pKey - pOffset;
}

void NeutraliseLayer(KFCurveNode* pLayer, KFCurve* pScratch, const std::vector<double>& pNeutral, int pChannels,
                     KTime pStart, KTime pStop)
{
    for (int c = 0; c < pLayer->GetCount() && c < pChannels; c++)
    {
        KFCurve* lCurve = pLayer->Get(c)->FCurveGet();
        if (!lCurve)
        {
            continue;
        }
        pScratch->SetValue(static_cast<float>(pNeutral[size_t(c)]));
        pScratch->SetEvaluationCache(KTime(0), pNeutral[size_t(c)]);
        lCurve->ReplaceKeysOverSpan(*pScratch, pStart, pStop, false, true, KTime(0));
    }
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
    const bool lKeyAware = pOptions && pOptions->keyAware;
    const bool lNoTarget = pEvaluationTarget == nullptr;
    const bool lHasChildren = pNode->GetCount() > 0;
    const int lChannels = lHasChildren ? pNode->GetCount() : (pNode->FCurveGet() ? 1 : 0);
    const size_t lCapacity = LayerValueCapacity(pNode);
    const bool lKeyless = pNode->KeyGetCount(true) == 0;

    std::vector<KFCurve*> lResults;
    KFCurveNode* lSparse = nullptr;
    KFCurveNode* lDense = nullptr;

    if (lKeyAware && !pLayerIds && AllKeysHaveInterpolation(pNode, KFCURVE_INTERPOLATION_CONSTANT, lNoTarget))
    {
        KFCurveNode* lWork = MakeWorkingTree(pNode);
        MergeConstantLayers(lWork, pNode, pStart, pStop);
        TakeResultCurves(lResults, lWork, lHasChildren, lChannels);
        delete lWork;
    }
    else
    {
        int lLayerCount = 0;
        for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer())
        {
            lLayerCount++;
        }
        std::vector<KFCurveCursor> lCursorStore;
        std::vector<KFCurveCursor*> lCursors;
        if (lKeyAware)
        {
            lCursorStore.resize(size_t(lLayerCount) * 4);
            int l = 0;
            for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer(), l++)
            {
                KFCurveCursor* lOwn = &lCursorStore[size_t(l) * 4];
                lCursors.push_back(lOwn);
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
            lSparse = MakeWorkingTree(pNode);
        }
        lDense = MakeWorkingTree(pNode);

        KFCurveNode* lWarp = pUseTimeWarp ? pNode->GetTimeWarp() : nullptr;

        std::vector<double> lPrevious(lCapacity, 0.0);
        lPrevious[3] = 1.0;
        KPointerArray lBelow(16);
        KPointerArray lAbove(16);
        if (!lNoTarget)
        {
            CollectLayersAroundTarget(pNode, pLayerIds, pTargetLayerId, lBelow, lAbove);
        }
        KDynamicArray lChannelList(16, int(sizeof(int32_t)));
        for (int32_t c = 0; c < (lHasChildren ? lChannels : 1); c++)
        {
            lChannelList.AddPointer(&c);
        }

        const KTime lMargin = lKeyAware ? pOptions->keyMargin : KTime(0);
        KTime lGrid = pStart;
        KTime lLast = pStart;
        KTime lKey = pStart;
        KTime lBeforeKey = lKey - lMargin;
        KTime lAfterKey = pStart + lMargin;
        KTime lPreviousSample = pStart - lMargin;
        int lKeyIndex = 0;
        int lWarpKeyIndex = 0;
        bool lGridEnded = false;
        std::vector<double> lValues(lCapacity);
        std::vector<double> lTargetValues(lCapacity);
        std::vector<double> lWarpValues(lWarp ? LayerValueCapacity(lWarp) : 0);

        while (!(lLast > pStop) && !lGridEnded)
        {
            KTime lSample = lGrid;
            if (lKeyAware)
            {
                const KTime lCandidates[3] = {lBeforeKey, lKey, lAfterKey};
                for (const KTime& lCandidate : lCandidates)
                {
                    if (lCandidate > lPreviousSample && lCandidate < lGrid)
                    {
                        lSample = lCandidate;
                        break;
                    }
                }
            }

            KTime lEvaluation = lSample;
            if (lWarp)
            {
                lWarpValues.assign(lWarpValues.size(), 0.0);
                lWarp->EvaluatePlain(lWarpValues.data(), lSample, &lWarpKeyIndex);
                lEvaluation.SetSecondDouble(lWarpValues[0]);
            }

            lValues.assign(lCapacity, 0.0);
            if (lNoTarget)
            {
                pNode->GetNeutralValues(lValues.data());
                AccumulateLayers(pNode, lValues.data(), lEvaluation, pLayerIds, 0, &lKeyIndex);
            }
            else
            {
                lTargetValues.assign(lCapacity, 0.0);
                pEvaluationTarget->EvaluateLayer(lTargetValues.data(), lEvaluation, pEvaluationTarget->GetLayerID(),
                                                 &lKeyIndex);
                ExtractLayerValues(pNode, lValues.data(), lTargetValues.data(), lEvaluation, lBelow, lAbove, &lKeyIndex,
                                   lPrevious.data());
                for (size_t i = 0; i < 4; i++)
                {
                    lPrevious[i] = lValues[i];
                }
            }

            const bool lOnKey = lKeyAware && lSample == lKey;
            if (!lHasChildren)
            {
                if (lOnKey)
                {
                    lSparse->FCurveGet()->KeyAppendFast(lSample, static_cast<float>(lValues[0]));
                }
                lDense->FCurveGet()->KeyAppendFast(lSample, static_cast<float>(lValues[0]));
            }
            else
            {
                if (lNoTarget && lDense->GetLayerType() == KFCL_EULER_XYZ)
                {
                    double lUnrolled[3] = {lValues[0], lValues[1], lValues[2]};
                    lDense->UnrollAgainstPreviousKey(lUnrolled, lValues.data(), lSample);
                    for (size_t i = 0; i < 3; i++)
                    {
                        lValues[i] = lUnrolled[i];
                    }
                }
                if (lOnKey)
                {
                    for (int i = 0; i < lChannelList.GetCount(); i++)
                    {
                        int lChannel = *static_cast<const int32_t*>(lChannelList.ItemAt(i));
                        if (lChannel < lSparse->GetCount() && lSparse->Get(lChannel)->FCurveGet())
                        {
                            lSparse->Get(lChannel)->FCurveGet()->KeyAppendFast(
                                lSample, static_cast<float>(lValues[size_t(lChannel)]));
                        }
                    }
                }
                lDense->KeyAppendValues(lSample, lValues.data());
            }

            if (lKeyAware)
            {
                if (lSample >= lKey)
                {
                    NextKeyTimeOfCursors(lKey, lSample, lCursors.data(), lLayerCount, lChannelList);
                    lBeforeKey = KeyOffset(lKey, lMargin, false);
                }
                if (lSample >= lAfterKey)
                {
                    lAfterKey = KeyOffset(lKey, lMargin, true);
                }
            }
            if (lSample >= lGrid)
            {
                // A grid that would step past the largest time has nothing left to reach.
                if (lGrid > KTIME_INFINITE - pStep)
                {
                    lGridEnded = true;
                }
                else
                {
                    lGrid += pStep;
                }
            }
            lPreviousSample = lSample;
            lLast = lSample;
        }

        if (lKeyAware)
        {
            if (pOptions->fitTangents)
            {
                FitNodeTangents(lSparse, lDense, pOptions->keyMargin, pOptions->tangentTolerance);
            }
            if (pOptions->refine)
            {
                RefineNodeAgainstReference(lSparse, lDense, pOptions->refineTolerance, pOptions->refineSubdivisions,
                                           pOptions->refineFitTangents, pOptions->keyMargin, pOptions->tangentTolerance,
                                           false, nullptr, nullptr);
            }
        }
        KFCurveNode* lSource = lKeyAware && !pOptions->keepDenseResult ? lSparse : lDense;
        TakeResultCurves(lResults, lSource, lHasChildren, lChannels);
    }

    std::vector<double> lNeutral(lCapacity, 0.0);
    pNode->GetNeutralValues(lNeutral.data());

    if (pFlags & kNeutraliseLayers)
    {
        KFCurve* lScratch = KFCurve::Create();
        if (pLayerIds)
        {
            KFCurveNode* lLayer = pNode;
            for (int i = 0; i < pLayerIds->GetCount() && lLayer; i++)
            {
                int lListed = LayerIdAt(pLayerIds, i);
                while (lLayer && lLayer->GetLayerID() < lListed)
                {
                    lLayer = lLayer->GetNextLayer();
                }
                if (lLayer && lLayer->GetLayerID() == lListed)
                {
                    NeutraliseLayer(lLayer, lScratch, lNeutral, lChannels, pStart, pStop);
                }
            }
        }
        else
        {
            const bool lSkipTarget = (pFlags & (kWriteOverSpan | kReplaceTargetCurves)) != 0;
            for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer())
            {
                if (!(lSkipTarget && lLayer->GetLayerID() == pTargetLayerId))
                {
                    NeutraliseLayer(lLayer, lScratch, lNeutral, lChannels, pStart, pStop);
                }
            }
        }
        KFCurve::Destroy(lScratch);
    }
    else if ((pFlags & kRemoveLayers) && pLayerIds)
    {
        KFCurveNode* lPreviousLayer = nullptr;
        KFCurveNode* lLayer = pNode;
        for (int i = 0; i < pLayerIds->GetCount() && lLayer; i++)
        {
            int lListed = LayerIdAt(pLayerIds, i);
            while (lLayer && lLayer->GetLayerID() < lListed)
            {
                lPreviousLayer = lLayer;
                lLayer = lLayer->GetNextLayer();
            }
            if (!lLayer || lLayer->GetLayerID() != lListed || ((pFlags & kWriteOverSpan) && lListed == pTargetLayerId))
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
                delete lLayer;
                lLayer = lNext;
            }
        }
    }

    std::vector<bool> lHanded(lResults.size(), false);
    if (pDestination)
    {
        for (int i = 0; i < lChannels; i++)
        {
            KFCurveNode* lSlot = ChannelNode(pDestination, lHasChildren, i);
            if (lSlot && lResults[size_t(i)])
            {
                lSlot->FCurveReplace(lResults[size_t(i)]);
                lHanded[size_t(i)] = true;
            }
        }
    }
    else if (pFlags & (kWriteOverSpan | kReplaceTargetCurves))
    {
        KFCurveNode* lLayer = pNode;
        while (lLayer->GetLayerID() < pTargetLayerId && lLayer->GetNextLayer())
        {
            lLayer = lLayer->GetNextLayer();
        }
        // A target above every layer id is appended, so the results always get an owner.
        if (lLayer->GetLayerID() != pTargetLayerId)
        {
            pNode->AddLayer(pTargetLayerId);
            lLayer = pNode->GetLayerNode(pTargetLayerId);
        }
        if (lLayer && lLayer->GetLayerID() == pTargetLayerId)
        {
            if (pFlags & kWriteOverSpan)
            {
                KFCurveNode* lCopy = lLayer->CloneTree(false, false, false, -1);
                for (int i = 0; i < lChannels; i++)
                {
                    KFCurveNode* lSlot = ChannelNode(lCopy, lHasChildren, i);
                    if (lSlot && !lSlot->FCurveGet() && lResults[size_t(i)])
                    {
                        lSlot->FCurveSet(lResults[size_t(i)], false);
                        lHanded[size_t(i)] = true;
                    }
                }
                lLayer->ReplaceKeysOverSpan(lCopy, pStart, pStop, false, true, KTime(0));
                delete lCopy;
            }
            else
            {
                for (int i = 0; i < lChannels; i++)
                {
                    KFCurveNode* lSlot = ChannelNode(lLayer, lHasChildren, i);
                    KFCurve* lResult = lResults[size_t(i)];
                    if (!lSlot || !lResult)
                    {
                        continue;
                    }
                    if (KFCurve* lOld = lSlot->FCurveGet())
                    {
                        lResult->SetColor(lOld->GetColor());
                        lResult->SetUserWord(lOld->GetUserWord());
                        // Sampling a tree without keys loses nothing but what the
                        // old curve says outside its keys: keep that.
                        if (lKeyless)
                        {
                            lResult->SetValue(lOld->GetValue());
                            lResult->SetPreExtrapolation(lOld->GetPreExtrapolation());
                            lResult->SetPreExtrapolationCount(lOld->GetPreExtrapolationCount());
                            lResult->SetPostExtrapolation(lOld->GetPostExtrapolation());
                            lResult->SetPostExtrapolationCount(lOld->GetPostExtrapolationCount());
                        }
                    }
                    lSlot->FCurveReplace(lResult);
                    lHanded[size_t(i)] = true;
                }
            }
        }
    }

    for (size_t i = 0; i < lResults.size(); i++)
    {
        if (!lHanded[i] && lResults[i])
        {
            KFCurve::Destroy(lResults[i]);
        }
    }
    delete lSparse;
    delete lDense;
}
