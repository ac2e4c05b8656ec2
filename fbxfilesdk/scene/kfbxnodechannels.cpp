// The node's channels in each take node ("Transform" with "T", "R", "S", and
// "Visibility"), take selection, animation intervals over a hierarchy, and the
// default translation, rotation and scaling.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxdatatype.h"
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

// Property type codes of vectors, colours and matrices (KFbxGetPropertyTypeFromDataType).
constexpr int kTypeCodeColor = 3;
constexpr int kTypeCodeVector = 5;
constexpr int kTypeCodeMatrix = 7;
constexpr int kVisibilitySlot = 9;
constexpr double kVisibilityDefault = 1.0;
// Every name a path may hold to find a channel of a new take 0: its channels,
// the transform's group and the components.
const char* const kStartingChannelNames[] = {"Transform", "T", "R", "S", "X", "Y", "Z", "Visibility"};

// The channel a property of that name feeds: 0 to 2 the transform's, in
// the order of kTransformChannels, kVisibilityChannel the visibility, -1
// none. The first letter turns most names away.
constexpr int kVisibilityChannel = 3;
int ChannelOfProperty(const char* pName)
{
    if (pName[0] == 'L')
    {
        for (int k = 0; k < 3; ++k)
        {
            if (std::strcmp(pName, kTransformChannels[k].mProperty) == 0)
            {
                return k;
            }
        }
    }
    return pName[0] == 'V' && std::strcmp(pName, "Visibility") == 0 ? kVisibilityChannel : -1;
}

bool IsNodeChannelProperty(const char* pName)
{
    return ChannelOfProperty(pName) >= 0;
}

// A channel its parent cannot hold (no memory to list it) goes at once, with
// its curves, instead of being lost.
void AddOrDelete(KFCurveNode* pParent, KFCurveNode* pChild)
{
    if (pParent)
    {
        pParent->AddOrDelete(pChild);
    }
    else
    {
        delete pChild;
    }
}

KFCurve* NewCurve(double pValue, const float* pColor)
{
    KFCurve* lCurve = KFCurve::Create();
    if (!lCurve)
    {
        return nullptr;
    }
    lCurve->SetValue(static_cast<float>(pValue));
    lCurve->SetColor(pColor[0], pColor[1], pColor[2]);
    return lCurve;
}

bool SetVectorProperty(KFbxNode* pNode, const char* pName, const KVector4& pVector)
{
    const fbxDouble3 lValue = {{pVector[0], pVector[1], pVector[2]}};
    bool lAnswer = false;
    if (pNode->SetPromisedValue(pName, &lValue, eFbxDouble3, lAnswer))
    {
        return lAnswer;
    }
    KFbxProperty lProperty = pNode->FindProperty(pName);
    if (!lProperty.IsValid())
    {
        return false;
    }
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

// While the handles are only promised, the private property is written as
// its handle would be, and only it is made: a camera sets its node's
// translation as its block is read, and the producer cameras' nodes are made
// invisible as they are built; making every handle then would cost more than
// the rest of the camera.
bool KFbxNode::SetPromisedValue(const char* pName, const void* pValue, EFbxType pType, bool& pAnswer)
{
    if (!mInternal || !AreHandlesOnlyPromised())
    {
        return false;
    }
    SetWritingPrivately(true);
    const int lIndex = SettlePromisedHandles() ? mInternal->FindPropertyIndexByName(pName) : -1;
    KProperty* lProperty = lIndex >= 0 ? mInternal->GetProperty(lIndex) : nullptr;
    const EFbxType lType = lProperty ? KFbxHandleDataTypeOf(lProperty).GetType() : eFbxUndefined;
    if (!lProperty || !KFbxMirrorHoldsValue(lProperty, lType) || !AreHandlesOnlyPromised())
    {
        SetWritingPrivately(false);
        return false;
    }
    pAnswer = KFbxSetMirrorAsHandle(lProperty, lType, pValue, pType);
    if (pAnswer && lProperty->IsAnimatable() && !CreateCurveNodeForPrivate(lProperty))
    {
        KFbxPassingHandle lHandle(this, lProperty);
        CreateCurveNodeForProperty(lHandle.Get());
    }
    SetWritingPrivately(false);
    return true;
}

void KFbxNode::ReadChannelDefaults(float* pDefaults) const
{
    // Properties not made yet hold the defaults: they are not made to be read.
    // A node fresh from its constructor has made none: it takes the defaults
    // whole, without a name looked up.
    const bool lAnyMade = mInternal && mInternal->GetMadePropertyCount() > 0;
    if (!lAnyMade)
    {
        static const std::array<float, eChannelDefaultCount> sDefaults = [] {
            std::array<float, eChannelDefaultCount> lDefaults{};
            for (int k = 0; k < 3; ++k)
            {
                std::fill_n(lDefaults.begin() + 3 * k, 3, static_cast<float>(kTransformChannels[k].mDefault));
            }
            lDefaults[kVisibilitySlot] = static_cast<float>(kVisibilityDefault);
            return lDefaults;
        }();
        std::copy(sDefaults.begin(), sDefaults.end(), pDefaults);
        return;
    }
    const auto lMade = [this](const char* pName) -> KProperty* {
        const int lIndex = mInternal->FindPropertyIndexByName(pName);
        return lIndex >= 0 ? mInternal->GetMadeProperty(lIndex) : nullptr;
    };
    for (int k = 0; k < 3; ++k)
    {
        const TransformChannel& lChannelKind = kTransformChannels[k];
        double lValues[4] = {lChannelKind.mDefault, lChannelKind.mDefault, lChannelKind.mDefault, 0.0};
        if (KProperty* lProperty = lMade(lChannelKind.mProperty))
        {
            lProperty->GetDoubles(lValues);
        }
        for (int i = 0; i < 3; ++i)
        {
            pDefaults[3 * k + i] = static_cast<float>(lValues[i]);
        }
    }
    KProperty* lVisibility = lMade("Visibility");
    pDefaults[kVisibilitySlot] = static_cast<float>(lVisibility ? lVisibility->GetDouble() : kVisibilityDefault);
}

bool KFbxNode::ReadPromisedTransform(EChannel pChannel, KVector4& pValue) const
{
    if (!IsDefaultTakeNodeDeferred())
    {
        return false;
    }
    // A curve without keys gives its default at every time.
    for (int i = 0; i < 3; ++i)
    {
        pValue[i] = mChannelDefaults[3 * pChannel + i];
    }
    return true;
}

bool KFbxNode::KeepDeferredTakeNode(KFbxProperty& pProperty, bool pCreatesChannel)
{
    const KString lName = pProperty.GetName();
    return KeepChannelDefault(
        lName.Buffer(), ChannelOfProperty(lName.Buffer()), pProperty.GetPropertyDataType(),
        [&pProperty](void* pValue, EFbxType pType) { return pProperty.Get(pValue, pType); }, pCreatesChannel);
}

bool KFbxNode::KeepDeferredTakeNodeOfPrivate(KProperty* pMirror, bool pCreatesChannel)
{
    const KFbxDataType lDataType = KFbxHandleDataTypeOf(pMirror);
    const EFbxType lHandleType = lDataType.GetType();
    return KeepChannelDefault(
        pMirror->GetName(), ChannelOfProperty(pMirror->GetName()), lDataType,
        [pMirror, lHandleType](void* pValue, EFbxType pType) {
            return KFbxGetMirrorAsHandle(pMirror, lHandleType, pValue, pType);
        },
        pCreatesChannel);
}

int KFbxNode::PromisedChannelAt(int pIndex) const
{
    return mInternal && IsDefaultTakeNodeDeferred() ? mInternal->PromisedChannel(pIndex) : -1;
}

bool KFbxNode::KeepPromisedChannelDefault(int pIndex)
{
    const int lChannel = PromisedChannelAt(pIndex);
    if (lChannel < 0)
    {
        return false;
    }
    KeepHeldChannelDefault(lChannel);
    return true;
}

void KFbxNode::KeepHeldChannelDefault(int pChannel)
{
    // The property is made with the value held for it, if any.
    const double* lHeld = mInternal->HeldChannelValue(pChannel);
    if (pChannel == kVisibilityChannel)
    {
        mChannelDefaults[kVisibilitySlot] = static_cast<float>(lHeld ? lHeld[0] : kVisibilityDefault);
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        mChannelDefaults[3 * pChannel + i] =
            static_cast<float>(lHeld ? lHeld[i] : kTransformChannels[pChannel].mDefault);
    }
}

bool KFbxNode::SettlePromisedHandles()
{
    if (!mInternal)
    {
        return AreHandlesOnlyPromised();
    }
    const int lCount = mInternal->GetPropertyCount();
    // A node that made no property yet, with take 0 still promised (nearly
    // every node a file gives): its animatable properties are all promised,
    // and are its channels, whose work is only to keep their defaults.
    if (GetHandlesSettledUpTo() == 0 && mInternal->GetMadePropertyCount() == 0 && IsDefaultTakeNodeDeferred())
    {
        for (int lChannel = 0; lChannel <= kVisibilityChannel; ++lChannel)
        {
            KeepHeldChannelDefault(lChannel);
        }
        SettleHandlesUpTo(lCount);
        return true;
    }
    // Those an earlier settling did, theirs then.
    for (int i = GetHandlesSettledUpTo(); i < lCount; ++i)
    {
        // A promised property is made only when it will be animatable, and
        // not even then while the promised take 0 keeps its default.
        const KPromisedProperty* lPromised = mInternal->GetPromisedProperty(i);
        // Past the made properties every one is promised, in table order:
        // the table alone passes those that are not animatable, and may tell
        // that none is left.
        if (lPromised && i >= mInternal->GetMadePropertyCount())
        {
            i = mInternal->NextAnimatablePromised(i);
            if (i < 0 || i >= lCount)
            {
                break;
            }
            lPromised = mInternal->GetPromisedProperty(i);
        }
        if (lPromised && lPromised->mAnimatable && KeepPromisedChannelDefault(i))
        {
            continue;
        }
        KProperty* lProperty = !lPromised || lPromised->mAnimatable ? mInternal->GetProperty(i) : nullptr;
        if (lProperty && lProperty->IsAnimatable())
        {
            // Should that work make the handles, those made are settled up to
            // the property whose work is under way, and the others do theirs.
            SettleHandlesUpTo(i + 1);
            if (PrivatePropertyAdded(lProperty))
            {
                continue;
            }
            KFbxPassingHandle lHandle(this, lProperty);
            PropertyAdded(lHandle.Get());
            if (!AreHandlesOnlyPromised())
            {
                return false;
            }
        }
    }
    SettleHandlesUpTo(lCount);
    return true;
}

EFbxType KFbxNode::PromisedChannelValueType(int pIndex) const
{
    const int lChannel = PromisedChannelAt(pIndex);
    return lChannel < 0 ? eFbxUndefined : lChannel == kVisibilityChannel ? eFbxDouble : eFbxDouble3;
}

bool KFbxNode::PromisedChannelKeeps(int pIndex, const void* pValue)
{
    const int lChannel = PromisedChannelAt(pIndex);
    if (lChannel < 0 || !pValue)
    {
        return false;
    }
    const bool lVisibility = lChannel == kVisibilityChannel;
    const EFbxType lType = lVisibility ? eFbxDouble : eFbxDouble3;
    const size_t lSize = (lVisibility ? 1 : 3) * sizeof(double);
    double lValue[3] = {0.0, 0.0, 0.0};
    std::memcpy(lValue, pValue, lSize);
    // The channel defaults as the property's curve-node work leaves them
    // once the value is written.
    const KDataType* lDataType = lVisibility ? KDataTypeVisibility : *kTransformChannels[lChannel].mDataType;
    const auto lGet = [&lValue, lType, lSize](void* pOut, EFbxType pType) {
        if (pType != lType)
        {
            return false;
        }
        std::memcpy(pOut, lValue, lSize);
        return true;
    };
    const char* lName = mInternal->GetPromisedProperty(pIndex)->mName;
    if (!KeepChannelDefault(lName, lChannel, KFbxGetDataTypeOfStableName(lDataType->GetName()), lGet, false))
    {
        return false;
    }
    mInternal->HoldChannelValue(lChannel, lValue);
    return true;
}

template <class GetValue>
bool KFbxNode::KeepChannelDefault(const char* pName, int pChannel, const KFbxDataType& pDataType, GetValue pGet,
                                  bool pCreatesChannel)
{
    const int lTypeCode = KFbxGetPropertyTypeFromDataType(pDataType);
    const bool lVector = lTypeCode == kTypeCodeColor || lTypeCode == kTypeCodeVector;
    const bool lScalar = !lVector && lTypeCode != kTypeCodeMatrix;
    // The value these curves would take, as the channel defaults are written.
    if (pChannel >= 0 && pChannel < kVisibilityChannel)
    {
        // A local transform of another kind is still written into the
        // channel, in a shape the promised take cannot keep.
        if (!lVector)
        {
            return false;
        }
        fbxDouble3 lValue = {{0.0, 0.0, 0.0}};
        if (!pGet(&lValue, eFbxDouble3))
        {
            lValue = fbxDouble3{{0.0, 0.0, 0.0}};
        }
        for (int i = 0; i < 3; ++i)
        {
            mChannelDefaults[3 * pChannel + i] = static_cast<float>(lValue[i]);
        }
        return true;
    }
    if (lScalar && pChannel == kVisibilityChannel)
    {
        double lValue = 0.0;
        pGet(&lValue, eFbxDouble);
        mChannelDefaults[kVisibilitySlot] = static_cast<float>(lValue);
        return true;
    }
    if (pCreatesChannel)
    {
        return false;
    }
    // Any other property reaches the take's curves only where its name finds
    // one of the channels take 0 starts with, or one an attribute's promise
    // adds to them.
    KFbxNodeAttribute* lPromised = GetAttributeOfPromisedChannels();
    return !FindsStartingChannel(pName, kStartingChannelNames, std::size(kStartingChannelNames)) &&
           !(lPromised && lPromised->NamesPromisedChannel(pName));
}

namespace {
// One bit per length (below 64) of the names a property is compared with
// below: equal names, with or without regard to case, are equally long.
uint64_t StartingNameLengths()
{
    uint64_t lLengths = 0;
    const auto lAdd = [&lLengths](const char* pName) {
        const size_t lLength = std::strlen(pName);
        lLengths |= lLength < 64 ? uint64_t(1) << lLength : 0;
    };
    for (const TransformChannel& lChannel : kTransformChannels)
    {
        lAdd(lChannel.mProperty);
    }
    std::for_each(std::begin(kStartingChannelNames), std::end(kStartingChannelNames), lAdd);
    return lLengths;
}
} // namespace

bool KFbxNode::NameReachesStartingChannels(const char* pName)
{
    const size_t lLength = std::strlen(pName);
    return std::memchr(pName, '/', lLength) || PlainNameReachesStartingChannels(pName, lLength);
}

bool KFbxNode::PlainNameReachesStartingChannels(const char* pName, size_t pLength)
{
    // Asked of every property of each attribute that joins a node: a name
    // without a path whose length is none of theirs is answered at once.
    static const uint64_t sLengths = StartingNameLengths();
    if (pLength >= 64 || !(sLengths & (uint64_t(1) << pLength)))
    {
        return false;
    }
    for (const TransformChannel& lChannel : kTransformChannels)
    {
        if (std::strcmp(pName, lChannel.mProperty) == 0)
        {
            return true;
        }
    }
    return FindsStartingChannel(pName, kStartingChannelNames, std::size(kStartingChannelNames));
}

void KFbxNode::AddChannels(KFbxTakeNode* pTakeNode)
{
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot || !mInternal)
    {
        return;
    }
    // Only the default take's curves drive the properties.
    const bool lDefaultTake = std::strcmp(pTakeNode->GetName(), "Default") == 0;
    // The take promised at construction holds what it would have held had it
    // been made then, with the defaults kept for it since.
    const bool lDeferred = IsMakingDeferredTakeNode();
    float lDefaults[eChannelDefaultCount];
    if (lDeferred)
    {
        std::copy(mChannelDefaults, mChannelDefaults + eChannelDefaultCount, lDefaults);
    }
    else
    {
        ReadChannelDefaults(lDefaults);
    }

    KFCurveNode* lTransform = KFCurveNode::Create("Transform", nullptr);
    for (int k = 0; k < 3; ++k)
    {
        const TransformChannel& lChannelKind = kTransformChannels[k];
        KProperty* lProperty = mInternal->FindProperty(lChannelKind.mProperty);
        KFCurveNode* lChannel =
            KFCurveNode::Create(lChannelKind.mName, *lChannelKind.mDataType, lChannelKind.mLayerType);
        for (int i = 0; lChannel && i < 3; ++i)
        {
            KFCurveNode* lComponent = KFCurveNode::Create(kAxisNames[i], nullptr);
            if (!lComponent)
            {
                continue;
            }
            KFCurve* lCurve = NewCurve(lDefaults[3 * k + i], kAxisColors[i]);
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
    if (lVisibilityChannel)
    {
        KFCurve* lVisibilityCurve = NewCurve(lDefaults[kVisibilitySlot], kVisibilityColor);
        lVisibilityChannel->FCurveSet(lVisibilityCurve);
        if (lDefaultTake && lVisibility)
        {
            AddPropertyCurveLink(lVisibility, 0, lVisibilityCurve);
        }
    }

    AddOrDelete(lRoot, lTransform);
    AddOrDelete(lRoot, lVisibilityChannel);
    if (lDeferred)
    {
        // At construction no other property was animatable and no attribute
        // was attached; what came since has made the take already, but for
        // an attribute that would have added nothing to it, or one that kept
        // what its channels would hold for the take.
        if (KFbxNodeAttribute* lPromised = mPromisedChannelsOf)
        {
            mPromisedChannelsOf = nullptr;
            lPromised->AddPromisedChannels(pTakeNode);
        }
        return;
    }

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
