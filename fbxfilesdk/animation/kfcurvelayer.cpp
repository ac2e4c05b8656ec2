// Layer accumulation over a node's layer chain, key-interpolation scans, the exact
// merge of stepped layers, the extraction of what one layer must hold for the chain
// to give a target value, and the key cursors of key-aware merging.
#include "fbxfilesdk/animation/kfcurvelayer.h"

#include <algorithm>
#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvemath.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/krotationorder.h"

namespace {

// Refused the room for the layer's own values (the failure counted), the
// layer is left out.
void CombineNodeValues(KFCurveNode* pLayer, double* pValues, KTime pTime, int* pKeyIndex)
{
    // Sized by LayerValueCapacity, so there are at least four values, and zeroed, so any slot that
    // EvaluateLayer does not write reads as 0.
    KMemoryVector<double> lOwn;
    if (!KMemoryTry([&] { lOwn.assign(LayerValueCapacity(pLayer), 0.0); }))
    {
        return;
    }
    // The layer is evaluated under its own id. pKeyIndex is the same pointer for every layer of
    // one accumulation, so one key index passes from call to call.
    pLayer->EvaluateLayer(lOwn.data(), pTime, pLayer->GetLayerID(), pKeyIndex);
    // The result overwrites pValues in place. What the earlier layers gave is the first operand
    // and this layer's values are the second; ExtractLayerValues relies on this order when it
    // undoes layers.
    KFCurveNode::CombineLayer(pLayer, pValues, pValues, lOwn.data());
}

// The curve of channel pChannel of one layer: the layer's own curve for a node
// without children.
KFCurve* ChannelCurve(const KFCurveNode* pLayer, bool pHasChildren, int pChannel)
{
    // A leaf layer has one channel, its own curve, whatever pChannel is.
    if (!pHasChildren)
    {
        return pLayer->FCurveGet();
    }
    // A channel past this layer's children gives null, and callers skip it.
    return pChannel < pLayer->GetCount() ? pLayer->Get(pChannel)->FCurveGet() : nullptr;
}

// Adds a key of value pValue at pTime and makes it a constant (stepped) key with mode
// pConstantMode. The value is narrowed to float, and if KeyAdd reports a negative index nothing
// else changes.
void AddConstantKey(KFCurve* pCurve, KTime pTime, double pValue, uint32_t pConstantMode)
{
    KFCurveKey lKey;
    lKey.Init();
    // The key is built as cubic with auto tangents and zero slopes; interpolation and constant
    // mode are set afterwards on the stored key at lIndex.
    lKey.Set(pTime, static_cast<float>(pValue), KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
             KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
    int lIndex = pCurve->KeyAdd(pTime, lKey);
    if (lIndex < 0)
    {
        return;
    }
    pCurve->KeySetInterpolation(lIndex, KFCURVE_INTERPOLATION_CONSTANT);
    pCurve->KeySetConstantMode(lIndex, pConstantMode);
}

// Gives in pValues the result of the layers of pLayers alone, combined in list order from the
// node's neutral values. With an empty list, pValues holds just those neutral values.
void CombineList(KFCurveNode* pNode, double* pValues, KTime pTime, const KPointerArray& pLayers, int* pKeyIndex)
{
    pNode->GetNeutralValues(pValues);
    for (int i = 0; i < pLayers.GetCount(); i++)
    {
        CombineNodeValues(static_cast<KFCurveNode*>(pLayers.GetAt(i)), pValues, pTime, pKeyIndex);
    }
}

} // namespace

// Counts one slot for every curve in the tree and adds four at every node, the children included.
// Example: a node with no curve whose three children each have one gets (1 + 4) * 3 + 4 = 19.
size_t LayerValueCapacity(const KFCurveNode* pNode)
{
    size_t lCount = pNode->FCurveGet() ? 1 : 0;
    for (int i = 0; i < pNode->GetCount(); i++)
    {
        lCount += LayerValueCapacity(pNode->Get(i));
    }
    return lCount + 4;
}

int LayerIdAt(const KDynamicArray* pLayerIds, int pPosition)
{
    // Each item of the list is read as an int32_t.
    return *static_cast<const int32_t*>(pLayerIds->ItemAt(pPosition));
}

// Without a list, every layer from pLayer along the chain is combined. With one, the chain and the
// list are walked together from pPosition (a negative position counts as 0), both taken as
// ascending ids, and a layer is combined only where its id is listed. Example: chain 0, 2, 5 with
// list 2, 3, 5 combines layers 2 and 5; layer 0 is passed over, and id 3 is skipped because the
// next layer's id 5 is above it.
void KFCurveNode::AccumulateLayers(KFCurveNode* pLayer, double* pValues, KTime pTime, const KDynamicArray* pLayerIds,
                                   int pPosition, int* pKeyIndex)
{
    if (!pLayerIds)
    {
        for (KFCurveNode* lLayer = pLayer; lLayer; lLayer = lLayer->GetNextLayer())
        {
            CombineNodeValues(lLayer, pValues, pTime, pKeyIndex);
        }
        return;
    }
    KFCurveNode* lLayer = pLayer;
    int lPosition = pPosition < 0 ? 0 : pPosition;
    // The walk ends as soon as either the chain or the list runs out.
    while (lLayer && lPosition < pLayerIds->GetCount())
    {
        int lListed = LayerIdAt(pLayerIds, lPosition);
        if (lListed == lLayer->GetLayerID())
        {
            CombineNodeValues(lLayer, pValues, pTime, pKeyIndex);
            lLayer = lLayer->GetNextLayer();
            lPosition++;
        }
        else if (lLayer->GetLayerID() > lListed)
        {
            lPosition++;
        }
        else
        {
            lLayer = lLayer->GetNextLayer();
        }
    }
}

// The layers after the node (with pWithLayers) and its children are scanned before its own curve.
// Every key seen sets pAnyKey, and a key whose interpolation shares no bit with pMask clears
// pAllMatch. Neither flag is set back, so the caller supplies their starting values.
void KFCurveNode::ScanKeyInterpolation(const KFCurveNode* pNode, uint32_t pMask, bool pWithLayers, bool& pAllMatch,
                                       bool& pAnyKey)
{
    if (!pNode)
    {
        return;
    }
    if (pWithLayers && pNode->GetNextLayer())
    {
        ScanKeyInterpolation(pNode->GetNextLayer(), pMask, pWithLayers, pAllMatch, pAnyKey);
    }
    for (int i = 0; i < pNode->GetCount(); i++)
    {
        ScanKeyInterpolation(pNode->Get(i), pMask, pWithLayers, pAllMatch, pAnyKey);
    }
    const KFCurve* lCurve = pNode->FCurveGet();
    if (!lCurve)
    {
        return;
    }
    for (int k = 0; k < lCurve->KeyGetCount(); k++)
    {
        pAnyKey = true;
        if ((lCurve->KeyGetInterpolation(k) & pMask) == 0)
        {
            pAllMatch = false;
        }
    }
}

bool KFCurveNode::AllKeysHaveInterpolation(const KFCurveNode* pNode, uint32_t pMask, bool pWithLayers)
{
    bool lAllMatch = true;
    bool lAnyKey = false;
    ScanKeyInterpolation(pNode, pMask, pWithLayers, lAllMatch, lAnyKey);
    // A tree with no key at all answers false, even though no key fails the mask.
    return lAllMatch && lAnyKey;
}

// Writes constant keys into pClone's curves at every key time of pNode's layer chain within
// [pStart, pStop], each key holding the combined value of all layers at that time, so that one
// stepped curve gives what the stepped chain gave.
void KFCurveNode::MergeConstantLayers(KFCurveNode* pClone, KFCurveNode* pNode, KTime pStart, KTime pStop)
{
    if (!pClone || !pNode)
    {
        return;
    }
    // One tick before pStart, because the search gives only keys strictly after its argument and a
    // key at pStart must be found.
    const KTime lBeforeStart = pStart - KTime(1);
    KTime lTime = pNode->GetNextKeyTime(lBeforeStart, nullptr, true);
    // The search answers its own argument when no key lies after it: then there is
    // no key in the span and nothing to write.
    if (lTime == lBeforeStart)
    {
        return;
    }
    // With children there is one channel per child; a leaf node is one channel, its own curve.
    const bool lHasChildren = pNode->GetCount() > 0;
    const int lChannels = lHasChildren ? pNode->GetCount() : 1;
    const size_t lCapacity = LayerValueCapacity(pNode);
    // Refused the room for the values, nothing is written; the failure is
    // counted.
    KMemoryVector<double> lValues;
    KMemoryVector<double> lAfterValues;
    if (!KMemoryTry([&] {
            lValues.resize(lCapacity);
            lAfterValues.resize(lCapacity);
        }))
    {
        return;
    }
    int lKeyIndex = 0;
    while (lTime <= pStop)
    {
        // Cleared first, so that slots GetNeutralValues leaves alone do not keep the previous
        // time's results.
        std::fill(lValues.begin(), lValues.end(), 0.0);
        pNode->GetNeutralValues(lValues.data());
        // pNode heads the chain, so its own values are part of the sum.
        AccumulateLayers(pNode, lValues.data(), lTime, nullptr, 0, &lKeyIndex);

        // Counts by constant mode, over every layer and channel, the curves keyed exactly at
        // lTime, and notes whether any curve has no key there.
        bool lAllKeyed = true;
        int lStandard = 0;
        int lNext = 0;
        for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer())
        {
            for (int c = 0; c < lChannels; c++)
            {
                KFCurve* lCurve = ChannelCurve(lLayer, lHasChildren, c);
                if (!lCurve)
                {
                    continue;
                }
                double lFound = lCurve->KeyFind(lTime);
                // KeyFind gives a fractional index. A whole number is a key at lTime, a value in
                // [-1, 0) lies before the first key, and anything else lies between keys; for
                // example 3.0 is key 3 and 2.5 lies between keys 2 and 3.
                if (std::floor(lFound) == -1.0 || std::floor(lFound) != lFound)
                {
                    lAllKeyed = false;
                    continue;
                }
                uint32_t lMode = lCurve->KeyGetConstantMode(static_cast<int>(lFound));
                if (lMode == KFCURVE_CONSTANT_STANDARD)
                {
                    lStandard++;
                }
                else if (lMode == KFCURVE_CONSTANT_NEXT)
                {
                    lNext++;
                }
            }
        }

        // Next to the largest time there is no room for a second key: the time after
        // is clamped there, where the search below then ends the loop instead of
        // wrapping back to the first key.
        // Stepped keys that take the next key's value get a second key one step later.
        const bool lRoomAfter = lTime <= KTIME_INFINITE - kfcurve::kStep120;
        const KTime lAfter = lRoomAfter ? lTime + kfcurve::kStep120 : KTIME_INFINITE;
        std::fill(lAfterValues.begin(), lAfterValues.end(), 0.0);
        // The value one step later is evaluated only when some key takes the next key's value
        // while some curve either has no key here or is keyed in standard mode.
        if (lNext > 0 && (!lAllKeyed || lStandard > 0))
        {
            pNode->GetNeutralValues(lAfterValues.data());
            AccumulateLayers(pNode, lAfterValues.data(), lAfter, nullptr, 0, &lKeyIndex);
        }
        // Standard keys and no next-mode key: the value holds until the next time, so one standard
        // key is enough.
        const bool lStandardOnly = lStandard > 0 && lNext == 0;
        // Every curve is keyed here and all in next mode: one next-mode key reproduces the
        // combined jump.
        const bool lNextOnly = lNext > 0 && lStandard == 0 && lAllKeyed;
        for (int c = 0; c < lChannels; c++)
        {
            KFCurve* lCurve = ChannelCurve(pClone, lHasChildren, c);
            if (!lCurve)
            {
                continue;
            }
            if (lStandardOnly)
            {
                AddConstantKey(lCurve, lTime, lValues[size_t(c)], KFCURVE_CONSTANT_STANDARD);
            }
            else if (lNextOnly)
            {
                AddConstantKey(lCurve, lTime, lValues[size_t(c)], KFCURVE_CONSTANT_NEXT);
            }
            else
            {
                // Any other mix gives a standard key with the value at lTime and, where there is
                // room, a second standard key one 120 fps step later that takes lAfterValues.
                AddConstantKey(lCurve, lTime, lValues[size_t(c)], KFCURVE_CONSTANT_STANDARD);
                if (lRoomAfter)
                {
                    AddConstantKey(lCurve, lAfter, lAfterValues[size_t(c)], KFCURVE_CONSTANT_STANDARD);
                }
            }
        }

        // The search resumes after lAfter, so a chain key less than one step after lTime is never
        // visited. An answer equal to lAfter means no key is left.
        KTime lNextTime = pNode->GetNextKeyTime(lAfter, nullptr, true);
        if (lNextTime == lAfter)
        {
            break;
        }
        lTime = lNextTime;
    }
}

// Splits the layers of pNode's chain into those with ids below pTargetLayerId (pBelow) and those
// above it (pAbove), keeping sequence order. The sequence is the layers listed by pLayerIds, or
// the whole chain when there is no list, and listed ids that GetLayerNode cannot find are dropped.
// The split assumes that ids ascend along the sequence.
void KFCurveNode::CollectLayersAroundTarget(KFCurveNode* pNode, const KDynamicArray* pLayerIds, int pTargetLayerId,
                                            KPointerArray& pBelow, KPointerArray& pAbove)
{
    if (!pNode)
    {
        return;
    }
    // Refused the memory for the sequence, no layer is listed; the failure
    // is counted.
    KMemoryVector<KFCurveNode*> lSequence;
    const bool lListed = KMemoryTry([&] {
        if (pLayerIds)
        {
            for (int i = 0; i < pLayerIds->GetCount(); i++)
            {
                KFCurveNode* lLayer = pNode->GetLayerNode(LayerIdAt(pLayerIds, i));
                if (lLayer)
                {
                    lSequence.push_back(lLayer);
                }
            }
        }
        else
        {
            for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer())
            {
                lSequence.push_back(lLayer);
            }
        }
    });
    if (!lListed)
    {
        return;
    }
    size_t i = 0;
    while (i < lSequence.size() && lSequence[i]->GetLayerID() < pTargetLayerId)
    {
        pBelow.Add(lSequence[i++]);
    }
    // Passes over the target layer itself.
    while (i < lSequence.size() && lSequence[i]->GetLayerID() <= pTargetLayerId)
    {
        i++;
    }
    // The layers above stop at the first one whose id is 0; that layer and every one after it are
    // left out.
    while (i < lSequence.size() && lSequence[i]->GetLayerID() != 0)
    {
        pAbove.Add(lSequence[i++]);
    }
}

// Gives in pValues what the target layer must hold so that the layers below, then this layer, then
// the layers above combine to pTargetValues at pTime. For additive layers this is the target minus
// both sums: target 10, with 3 added below and 2 added above, gives 5.
void KFCurveNode::ExtractLayerValues(KFCurveNode* pNode, double* pValues, const double* pTargetValues, KTime pTime,
                                     const KPointerArray& pBelow, const KPointerArray& pAbove, int* pKeyIndex,
                                     const double* pPrevious)
{
    if (!pNode)
    {
        return;
    }
    const size_t lCapacity = LayerValueCapacity(pNode);
    // Refused the room for the combined values, pValues is not written; the
    // failure is counted.
    KMemoryVector<double> lBelow;
    KMemoryVector<double> lAbove;
    KMemoryVector<double> lInverse;
    if (!KMemoryTry([&] {
            lBelow.assign(lCapacity, 0.0);
            lAbove.assign(lCapacity, 0.0);
            lInverse.assign(lCapacity, 0.0);
        }))
    {
        return;
    }
    CombineList(pNode, lBelow.data(), pTime, pBelow, pKeyIndex);
    CombineList(pNode, lAbove.data(), pTime, pAbove, pKeyIndex);

    // Only as many target values are copied as the node has channels: one for a node with its own
    // curve, otherwise one per child.
    const int lCount = pNode->FCurveGet() ? 1 : pNode->GetCount();
    for (int i = 0; i < lCount; i++)
    {
        pValues[i] = pTargetValues[i];
    }
    if (pBelow.GetCount() > 0)
    {
        InvertLayerValues(pNode, lInverse.data(), lBelow.data());
        // The inverse of the layers below goes first, undoing them on the side where they were
        // applied first.
        CombineLayer(pNode, pValues, lInverse.data(), pValues);
    }
    if (pAbove.GetCount() > 0)
    {
        InvertLayerValues(pNode, lInverse.data(), lAbove.data());
        // The inverse of the layers above goes last, where those layers were applied.
        CombineLayer(pNode, pValues, pValues, lInverse.data());
    }
    if (pNode->GetLayerType() == KFCL_EULER_XYZ)
    {
        // A copy, so that ClosestEuler reads from a different array than the one it writes; it
        // then picks the angles nearest pPrevious.
        double lAngles[3] = {pValues[0], pValues[1], pValues[2]};
        ClosestEuler(KRotationOrder(pNode->GetRotationOrder()), pValues, lAngles, pPrevious);
    }
}

// Writes into pOut the value that cancels pIn under the node's layer type; an unknown type leaves
// pOut as it was.
void KFCurveNode::InvertLayerValues(const KFCurveNode* pNode, double* pOut, const double* pIn)
{
    if (!pNode)
    {
        return;
    }
    // One value per child, one for a leaf with a curve, and none otherwise.
    const int lCount = pNode->GetCount() > 0 ? pNode->GetCount() : (pNode->FCurveGet() ? 1 : 0);
    switch (pNode->GetLayerType())
    {
    case KFCL_NOLAYER:
    case KFCL_ADD:
        for (int i = 0; i < lCount; i++)
        {
            pOut[i] = -pIn[i];
        }
        break;
    case KFCL_EULER_XYZ:
    {
        double lMatrix[16];
        // The rotation's inverse is the transpose of its 3x3 part, which is then turned back into
        // angles.
        EulerToMatrix(lMatrix, pIn[0], pIn[1], pIn[2]);
        Matrix3Transpose(lMatrix, lMatrix);
        AffineMatrixToEuler(pOut, lMatrix);
        break;
    }
    case KFCL_MULT:
        for (int i = 0; i < lCount; i++)
        {
            // Multiplying layers are undone by reciprocals; under IEEE arithmetic a zero gives an
            // infinity.
            pOut[i] = 1.0 / pIn[i];
        }
        break;
    case KFCL_QUAT:
        // The conjugate, with the vector part negated and w kept; it is the inverse only for a
        // unit quaternion.
        pOut[0] = -pIn[0];
        pOut[1] = -pIn[1];
        pOut[2] = -pIn[2];
        pOut[3] = pIn[3];
        break;
    default: break;
    }
}

// Cursors that are exhausted or have no curve are skipped. When no cursor has a key to give, pOut
// stays KTIME_INFINITE and pChannels keeps what it held. Example: with pTime 10, layer 0 channel 0
// sitting on its key at 10 moves on to its key at 20, and layer 1 channel 2 sits at 20; pOut is
// then 20 and pChannels holds 0 and 2.
KTime& NextKeyTimeOfCursors(KTime& pOut, KTime pTime, KFCurveCursor** pCursors, int pLayerCount,
                            KDynamicArray& pChannels)
{
    pOut = KTIME_INFINITE;
    bool lMarked[4] = {false, false, false, false};
    for (int l = 0; l < pLayerCount; l++)
    {
        for (int c = 0; c < 4; c++)
        {
            KFCurveCursor& lCursor = pCursors[l][c];
            if (!lCursor.mCurve || lCursor.mKeyIndex >= lCursor.mCurve->KeyGetCount())
            {
                continue;
            }
            KTime lKeyTime = lCursor.mCurve->KeyGetTime(lCursor.mKeyIndex);
            // A cursor at or before pTime moves on by just one key.
            if (lKeyTime <= pTime)
            {
                lCursor.mKeyIndex++;
                if (lCursor.mKeyIndex >= lCursor.mCurve->KeyGetCount())
                {
                    continue;
                }
                lKeyTime = lCursor.mCurve->KeyGetTime(lCursor.mKeyIndex);
            }
            // A strictly earlier time starts the channel list over.
            if (lKeyTime < pOut)
            {
                pOut = lKeyTime;
                pChannels.ResetCount();
                for (bool& lMark : lMarked)
                {
                    lMark = false;
                }
            }
            // A channel is listed only once, however many layers key it at that time.
            if (lKeyTime == pOut && !lMarked[c])
            {
                int32_t lChannel = c;
                pChannels.AddPointer(&lChannel);
                lMarked[c] = true;
            }
        }
    }
    return pOut;
}
