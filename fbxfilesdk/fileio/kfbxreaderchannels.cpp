// The default channels of a model block: the "Channel" fields that give the
// node's animated channels their values before any take is read, and, for
// files of the old layout, the node's properties taken from those values.
#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

double CurveDefault(const KFCurveNode* pChannel, double pMissing)
{
    const KFCurve* lCurve = pChannel->FCurveGet();
    return lCurve ? static_cast<double>(lCurve->GetValue()) : pMissing;
}

// The defaults of the three components of a vector channel.
fbxDouble3 VectorDefault(const KFCurveNode* pChannel, double pMissing)
{
    fbxDouble3 lValue;
    for (int i = 0; i < 3; ++i)
    {
        lValue[i] = CurveDefault(pChannel->Get(i), pMissing);
    }
    return lValue;
}

} // namespace

bool KFbxReaderFbx::ReadDefaultChannels(KFbx& pFile, KFbxNode* pNode)
{
    // Without channel fields the node's default take stays unmade: the
    // values its properties were given are kept for it until it is asked for.
    if (!pNode || pFile.FieldGetInstanceCount("Channel") == 0)
    {
        return true;
    }
    KFbxTakeNode* lTake = pNode->GetDefaultTakeNode();
    KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
    if (!lRoot)
    {
        return true;
    }
    while (KFCurveNode::FbxRetrieveChannel(pFile, lRoot, true, true, false))
    {
    }
    return true;
}

bool KFbxReaderFbx::ReadLocalTransform(KFbxNode* pNode)
{
    KFbxTakeNode* lTake = pNode ? pNode->GetCurrentTakeNode() : nullptr;
    KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
    if (!lRoot)
    {
        return true;
    }
    for (int i = 0; i < pNode->GetPropertyCount(); ++i)
    {
        KFbxProperty lProperty = pNode->GetProperty(i);
        const KFCurveNode* lChannel = lRoot->FindByPath(lProperty.GetName().Buffer());
        if (!lChannel)
        {
            continue;
        }
        if (lChannel->GetCount() == 3)
        {
            const fbxDouble3 lValue = VectorDefault(lChannel, 0.0);
            lProperty.Set(&lValue, eFbxDouble3);
        }
        else if (const KFCurve* lCurve = lChannel->FCurveGet())
        {
            const double lValue = lCurve->GetValue();
            lProperty.Set(&lValue, eFbxDouble);
        }
    }
    static const struct
    {
        const char* mProperty;
        const char* mPath;
        double mMissing;
    } kTransform[] = {{"Lcl Translation", "Transform/T", 0.0},
                      {"Lcl Rotation", "Transform/R", 0.0},
                      {"Lcl Scaling", "Transform/S", 1.0}};
    for (const auto& lEntry : kTransform)
    {
        KFbxProperty lProperty = pNode->FindProperty(lEntry.mProperty);
        const KFCurveNode* lChannel = lProperty.IsValid() ? lRoot->FindByPath(lEntry.mPath) : nullptr;
        if (lChannel && lChannel->GetCount() == 3)
        {
            const fbxDouble3 lValue = VectorDefault(lChannel, lEntry.mMissing);
            lProperty.Set(&lValue, eFbxDouble3);
        }
    }
    return true;
}
