// The node's channels in each take node ("Transform" with "T", "R", "S", and
// "Visibility"), take selection, animation intervals over a hierarchy, and the
// default translation, rotation and scaling.
#include <cstring>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

namespace {

const char* const kAxisNames[3] = {"X", "Y", "Z"};
const float kAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

struct TransformChannel
{
    const char* mName;
    const char* mProperty;
    const KDataType* const* mDataType;
    int mLayerType;
    double mDefault;
};

const TransformChannel kTransformChannels[3] = {{"T", "Lcl Translation", &KDataTypeLclTranslation, KFCL_ADD, 0.0},
                                                {"R", "Lcl Rotation", &KDataTypeLclRotation, KFCL_EULER_XYZ, 0.0},
                                                {"S", "Lcl Scaling", &KDataTypeLclScaling, KFCL_MULT, 1.0}};

bool IsNodeChannelProperty(const char* pName)
{
    return std::strcmp(pName, "Lcl Translation") == 0 || std::strcmp(pName, "Lcl Rotation") == 0 ||
           std::strcmp(pName, "Lcl Scaling") == 0 || std::strcmp(pName, "Visibility") == 0;
}

// A channel its parent cannot hold (no memory to list it) goes at once, with
// its curves, instead of being lost.
void AddOrDelete(KFCurveNode* pParent, KFCurveNode* pChild)
{
    if (pParent->Add(pChild) < 0)
    {
        delete pChild;
    }
}

KFCurve* NewCurve(double pValue, const float* pColor)
{
    KFCurve* lCurve = KFCurve::Create();
    lCurve->SetValue(static_cast<float>(pValue));
    lCurve->SetColor(pColor[0], pColor[1], pColor[2]);
    return lCurve;
}

bool SetVectorProperty(const KFbxNode* pNode, const char* pName, const KVector4& pVector)
{
    KFbxProperty lProperty = pNode->FindProperty(pName);
    if (!lProperty.IsValid())
    {
        return false;
    }
    fbxDouble3 lValue = {{pVector[0], pVector[1], pVector[2]}};
    return lProperty.Set(&lValue, eFbxDouble3);
}

KVector4& GetVectorProperty(const KFbxNode* pNode, const char* pName, KVector4& pVector)
{
    KFbxProperty lProperty = pNode->FindProperty(pName);
    if (lProperty.IsValid())
    {
        const fbxDouble3 lValue = KFbxPropertyGetDouble3(lProperty);
        pVector[0] = lValue[0];
        pVector[1] = lValue[1];
        pVector[2] = lValue[2];
    }
    return pVector;
}

} // namespace

void KFbxNode::AddChannels(KFbxTakeNode* pTakeNode)
{
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot || !mInternal)
    {
        return;
    }
    // Only the default take's curves drive the properties.
    const bool lDefaultTake = std::strcmp(pTakeNode->GetName(), "Default") == 0;

    KFCurveNode* lTransform = KFCurveNode::Create("Transform", nullptr);
    for (const TransformChannel& lChannelKind : kTransformChannels)
    {
        KProperty* lProperty = mInternal->FindProperty(lChannelKind.mProperty);
        double lValues[4] = {lChannelKind.mDefault, lChannelKind.mDefault, lChannelKind.mDefault, 0.0};
        if (lProperty)
        {
            lProperty->GetDoubles(lValues);
        }
        KFCurveNode* lChannel =
            KFCurveNode::Create(lChannelKind.mName, *lChannelKind.mDataType, lChannelKind.mLayerType);
        for (int i = 0; i < 3; ++i)
        {
            KFCurveNode* lComponent = KFCurveNode::Create(kAxisNames[i], nullptr);
            KFCurve* lCurve = NewCurve(lValues[i], kAxisColors[i]);
            lComponent->FCurveSet(lCurve);
            if (lDefaultTake && lProperty)
            {
                AddPropertyCurveLink(lProperty, i, lCurve);
            }
            AddOrDelete(lChannel, lComponent);
        }
        AddOrDelete(lTransform, lChannel);
    }

    KProperty* lVisibility = mInternal->FindProperty("Visibility");
    const float kVisibilityColor[3] = {0.75f, 0.0f, 0.0f};
    KFCurveNode* lVisibilityChannel = KFCurveNode::Create("Visibility", KDataTypeVisibility, KFCL_ADD);
    KFCurve* lVisibilityCurve = NewCurve(lVisibility ? lVisibility->GetDouble() : 1.0, kVisibilityColor);
    lVisibilityChannel->FCurveSet(lVisibilityCurve);
    if (lDefaultTake && lVisibility)
    {
        AddPropertyCurveLink(lVisibility, 0, lVisibilityCurve);
    }

    AddOrDelete(lRoot, lTransform);
    AddOrDelete(lRoot, lVisibilityChannel);

    for (int i = 0; i < mInternal->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = mInternal->GetProperty(i);
        if (lProperty && lProperty->IsAnimatable() && !IsNodeChannelProperty(lProperty->GetName()))
        {
            CreatePropertyChannel(lProperty, pTakeNode);
        }
    }
    if (KFbxNodeAttribute* lAttribute = GetNodeAttribute())
    {
        lAttribute->AddChannels(pTakeNode);
    }
}

void KFbxNode::LinkDefaultTakeChannels()
{
    KFbxTakeNode* lDefault = GetDefaultTakeNode();
    KFCurveNode* lRoot = lDefault ? lDefault->GetKFCurveNode() : nullptr;
    if (!lRoot || !mInternal)
    {
        return;
    }
    for (const TransformChannel& lChannelKind : kTransformChannels)
    {
        KProperty* lProperty = mInternal->FindProperty(lChannelKind.mProperty);
        KFCurveNode* lChannel = lRoot->FindByPath(lChannelKind.mName);
        if (!lProperty || !lChannel)
        {
            continue;
        }
        for (int i = 0; i < 3 && i < lChannel->GetCount(); ++i)
        {
            if (KFCurve* lCurve = lChannel->Get(i)->FCurveGet())
            {
                AddPropertyCurveLink(lProperty, i, lCurve);
            }
        }
    }
    KProperty* lVisibility = mInternal->FindProperty("Visibility");
    KFCurveNode* lVisibilityChannel = lRoot->FindByPath("Visibility");
    if (lVisibility && lVisibilityChannel && lVisibilityChannel->FCurveGet())
    {
        AddPropertyCurveLink(lVisibility, 0, lVisibilityChannel->FCurveGet());
    }
}

bool KFbxNode::SetCurrentTakeNode(const char* pName)
{
    InvalidateTransformCaches();
    return KFbxTakeNodeContainer::SetCurrentTakeNode(pName);
}

bool KFbxNode::SetCurrentTakeNodeByIndex(int pIndex)
{
    InvalidateTransformCaches();
    return KFbxTakeNodeContainer::SetCurrentTakeNodeByIndex(pIndex);
}

bool KFbxNode::GetAnimationIntervalRecursive(KTime& pStart, KTime& pStop)
{
    bool lFound = KFbxTakeNodeContainer::GetAnimationInterval(pStart, pStop);
    FindDescendant([&](KFbxNode* pNode) {
        if (pNode->KFbxTakeNodeContainer::GetAnimationInterval(pStart, pStop))
        {
            lFound = true;
        }
        return false;
    });
    return lFound;
}

bool KFbxNode::GetAnimationInterval(KTime& pStart, KTime& pStop)
{
    KTime lStart = KTIME_INFINITE;
    KTime lStop = KTIME_MINUS_INFINITE;
    if (!GetAnimationIntervalRecursive(lStart, lStop))
    {
        return false;
    }
    if (lStart < pStart)
    {
        pStart = lStart;
    }
    if (lStop > pStop)
    {
        pStop = lStop;
    }
    return true;
}

bool KFbxNode::SetDefaultTranslation(const KVector4& pVector)
{
    InvalidateTransformCaches();
    return SetVectorProperty(this, "Lcl Translation", pVector);
}

bool KFbxNode::SetDefaultRotation(const KVector4& pVector)
{
    InvalidateTransformCaches();
    return SetVectorProperty(this, "Lcl Rotation", pVector);
}

bool KFbxNode::SetDefaultScaling(const KVector4& pVector)
{
    InvalidateTransformCaches();
    return SetVectorProperty(this, "Lcl Scaling", pVector);
}

KVector4& KFbxNode::GetDefaultTranslation(KVector4& pVector) const
{
    return GetVectorProperty(this, "Lcl Translation", pVector);
}

KVector4& KFbxNode::GetDefaultRotation(KVector4& pVector) const
{
    return GetVectorProperty(this, "Lcl Rotation", pVector);
}

KVector4& KFbxNode::GetDefaultScaling(KVector4& pVector) const
{
    return GetVectorProperty(this, "Lcl Scaling", pVector);
}
