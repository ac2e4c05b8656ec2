// KFbxNodeAttribute: attaching to and detaching from nodes through the
// connection events, the attribute's "Color" property, and KFbxColor.
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

const double kDefaultColor = 0.8;

} // namespace

double ClampDouble(double pValue, double pMin, double pMax)
{
    if (pValue < pMin)
    {
        return pMin;
    }
    if (pValue > pMax)
    {
        return pMax;
    }
    return pValue;
}

// ---------------------------------------------------------------------------
// KFbxColor

KFbxColor::KFbxColor() : mRed(1.0), mGreen(1.0), mBlue(1.0), mAlpha(1.0) {}

KFbxColor::KFbxColor(double pRed, double pGreen, double pBlue, double pAlpha)
{
    Set(pRed, pGreen, pBlue, pAlpha);
}

KFbxColor::KFbxColor(const KFbxColor& pOther)
{
    Set(pOther.mRed, pOther.mGreen, pOther.mBlue, pOther.mAlpha);
}

KFbxColor& KFbxColor::operator=(const KFbxColor& pOther)
{
    Set(pOther.mRed, pOther.mGreen, pOther.mBlue, pOther.mAlpha);
    return *this;
}

void KFbxColor::Set(double pRed, double pGreen, double pBlue, double pAlpha)
{
    mRed = ClampDouble(pRed, 0.0, 1.0);
    mGreen = ClampDouble(pGreen, 0.0, 1.0);
    mBlue = ClampDouble(pBlue, 0.0, 1.0);
    mAlpha = ClampDouble(pAlpha, 0.0, 1.0);
}

// ---------------------------------------------------------------------------
// The private part

namespace {

const KPromisedProperty kColorPromised[] = {{"Color", true}};
const int kColorSlot = 0;

} // namespace

KFbxNodeAttribute_internal::KFbxNodeAttribute_internal(KFbxNodeAttribute* pOwner)
    : KFbxNodeAttribute_internal(pOwner, kColorPromised, 1)
{
}

KFbxNodeAttribute_internal::KFbxNodeAttribute_internal(KFbxNodeAttribute* pOwner, const KPromisedProperty* pTable,
                                                       int pCount)
    : KFbxObject_internal(pOwner), mColorValue(kDefaultColor, kDefaultColor, kDefaultColor)
{
    DeferProperties(pTable, pCount);
}

void KFbxNodeAttribute_internal::MakePromisedProperty(int pSlot)
{
    if (pSlot != kColorSlot || mColor)
    {
        return;
    }
    mColor.reset(new (std::nothrow) KPropertyTemplate<KgeRGBVector>());
    if (!mColor)
    {
        return;
    }
    mColor->InitCallbackProperty<&KFbxNodeAttribute_internal::SetColor, &KFbxNodeAttribute_internal::GetColor>("Color",
                                                                                                               this);
    AddProperty(mColor.get());
    mColor->GetInfo().SetFlag(eKPropertyInfoAnimatable, true);
}

KPropertyTemplate<KgeRGBVector>* KFbxNodeAttribute_internal::GetColorProperty()
{
    MakePromisedSlot(kColorSlot);
    return mColor.get();
}

KFbxNodeAttribute_internal::~KFbxNodeAttribute_internal()
{
    // The colour property goes after this, with the members.
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxNodeAttribute_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxNodeAttribute_internal;
}

void KFbxNodeAttribute_internal::PropertyDescriptionChanging(KProperty* pProperty)
{
    // Properties being made from a promise are only being named.
    KFbxObject* lObject = GetFbxObject();
    if (lObject && !HasLifeFlag(kKObjectLifeDestroying) && !IsMakingDeferredProperties())
    {
        static_cast<KFbxNodeAttribute*>(lObject)->MakePromisedChannels();
    }
    KFbxObject_internal::PropertyDescriptionChanging(pProperty);
}

KProperty* KFbxNodeAttribute_internal::AddAnimatableProperty(const char* pName, const char* pDataTypeName)
{
    const KDataType* lDataType = KDataTypeFindByName(pDataTypeName);
    if (!lDataType)
    {
        return nullptr;
    }
    KProperty* lProperty = CreatePropertyAnimatable(pName, KPropertyValueTypeFromDataType(lDataType), lDataType, true);
    if (lProperty)
    {
        lProperty->SetFlag(eKFbxPropertyFlag8, true);
    }
    return lProperty;
}

void KFbxNodeAttribute_internal::SetColor(KgeRGBVector pValue, double)
{
    mColorValue = pValue;
}

KgeRGBVector KFbxNodeAttribute_internal::GetColor()
{
    return mColorValue;
}

void KFbxNodeAttribute_internal::SetColorFromKFbxColor(const KFbxColor& pColor)
{
    SetColor(KgeRGBVector(pColor.mRed, pColor.mGreen, pColor.mBlue), 1.0);
}

KFbxColor KFbxNodeAttribute_internal::GetKFbxColor()
{
    const KgeRGBVector lColor = GetColor();
    return KFbxColor(lColor.mData[0], lColor.mData[1], lColor.mData[2], 1.0);
}

// ---------------------------------------------------------------------------
// KFbxNodeAttribute

KFBXOBJECT_IMPLEMENT(KFbxNodeAttribute)

KFbxNodeAttribute::KFbxNodeAttribute(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mNode(nullptr), mInternal(nullptr)
{
}

KFbxNodeAttribute::~KFbxNodeAttribute() = default;

void KFbxNodeAttribute::Construct()
{
    if (!GetInternal())
    {
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxNodeAttribute_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxObject::Construct();
    MirrorInternalProperties();
}

void KFbxNodeAttribute::DestroyDependents(bool pRecursive, bool pDependents)
{
    // Destroying sends no disconnection: the nodes still holding the attribute
    // lose its channels and every link into the properties about to go here.
    for (int i = 0; i < GetDstObjectCount(KFbxNode::ClassId); ++i)
    {
        KFbxNode* lNode = static_cast<KFbxNode*>(GetDstObject(KFbxNode::ClassId, i));
        if (!lNode || lNode->IsBeingDestroyed())
        {
            continue;
        }
        // Channels this attribute promised are made first, to go as made
        // ones do.
        if (lNode->GetAttributeOfPromisedChannels() == this)
        {
            lNode->GetDefaultTakeNode();
        }
        // A take 0 still promised holds no channel and no link of the attribute.
        if (lNode->IsDefaultTakeNodeDeferred())
        {
            continue;
        }
        RemoveChannelsFromTakes(lNode);
        for (int l = lNode->GetPropertyCurveLinkCount() - 1; l >= 0; --l)
        {
            KFbxPropertyCurveLink* lLink = lNode->GetPropertyCurveLink(l);
            if (lLink && lLink->mProperty && GetInternal() && lLink->mProperty->GetObject() == GetInternal())
            {
                lNode->RemovePropertyCurveLink(&lLink);
            }
        }
    }
    mNode = nullptr;
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    // The base has destroyed the private part through GetInternal.
    ReleaseInternalSlot(mInternal);
}

KFbxObject_internal* KFbxNodeAttribute::GetInternal() const
{
    return mInternal;
}

KFbxNodeAttribute::EAttributeType KFbxNodeAttribute::GetAttributeType() const
{
    return eUNIDENTIFIED;
}

namespace {

// Attributes of these types add no channels of their own and none of their
// own properties is named as a channel of a node's take.
bool HasNoOwnChannels(KFbxNodeAttribute::EAttributeType pType)
{
    return pType == KFbxNodeAttribute::eNULL || pType == KFbxNodeAttribute::eSKELETON ||
           pType == KFbxNodeAttribute::eOPTICAL_REFERENCE;
}

} // namespace

bool KFbxNodeAttribute::AddsOwnChannels() const
{
    return !HasNoOwnChannels(GetAttributeType());
}

bool KFbxNodeAttribute::PromiseChannels(KFbxNode&)
{
    return false;
}

void KFbxNodeAttribute::AddPromisedChannels(KFbxTakeNode* pTakeNode)
{
    AddChannels(pTakeNode);
    LinkPropertiesToChannels(pTakeNode);
}

bool KFbxNodeAttribute::NamesPromisedChannel(const char*) const
{
    return true;
}

bool KFbxNodeAttribute::AreChannelsPromised() const
{
    return mNode && mNode->GetAttributeOfPromisedChannels() == this;
}

void KFbxNodeAttribute::MakePromisedChannels()
{
    if (AreChannelsPromised())
    {
        mNode->GetDefaultTakeNode();
    }
}

bool KFbxNodeAttribute::StaysOutOfDeferredTakeNode(KFbxNode& pNode)
{
    // Beside another attribute's promised channels, only the take knows
    // which of them a property of this one would reach.
    if (!pNode.IsDefaultTakeNodeDeferred() || AddsOwnChannels() || pNode.GetAttributeOfPromisedChannels())
    {
        return false;
    }
    // Handles still only promised stay so (listing them would do nothing
    // more): the node is shown each private property through a passing one,
    // unless its name alone says the node keeps the take.
    if (AreHandlesOnlyPromised())
    {
        KFbxObject_internal* lInternal = GetInternal();
        for (int i = 0; i < lInternal->GetPropertyCount(); ++i)
        {
            // Told by the name first, so that promised properties stay unmade.
            const char* lName = lInternal->GetPropertyNameAt(i);
            KProperty* lProperty =
                lName && KFbxNode::NameReachesStartingChannels(lName) ? lInternal->GetProperty(i) : nullptr;
            if (!lProperty)
            {
                continue;
            }
            KFbxPassingHandle lHandle(this, lProperty);
            if (!pNode.KeepDeferredTakeNode(lHandle.Get(), false))
            {
                return false;
            }
        }
        return true;
    }
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        KFbxProperty lProperty = GetProperty(i);
        if (!pNode.KeepDeferredTakeNode(lProperty, false))
        {
            return false;
        }
    }
    return true;
}

void KFbxNodeAttribute::SetNode(KFbxNode* pNode)
{
    // Channels promised to the node left behind are made there first, as
    // they would have been at the attach.
    if (mNode && mNode != pNode && AreChannelsPromised())
    {
        mNode->GetDefaultTakeNode();
    }
    mNode = pNode;
    // Attached to a node whose take 0 is still only promised, an attribute
    // that would add nothing to it leaves it unmade, and one that keeps what
    // its channels would hold leaves it promised.
    if (!pNode || StaysOutOfDeferredTakeNode(*pNode))
    {
        return;
    }
    if (pNode->IsDefaultTakeNodeDeferred() && !pNode->GetAttributeOfPromisedChannels() && PromiseChannels(*pNode))
    {
        pNode->PromiseAttributeChannels(this);
        return;
    }
    for (int i = 0; i < pNode->GetTakeNodeCount(); ++i)
    {
        // A promised take 0 is counted but may be refused memory as it is made.
        KFbxTakeNode* lTakeNode = pNode->GetTakeNode(i);
        if (!lTakeNode)
        {
            continue;
        }
        AddChannels(lTakeNode);
        LinkPropertiesToChannels(lTakeNode);
    }
}

void KFbxNodeAttribute::ClearNode()
{
    if (!mNode)
    {
        return;
    }
    RemoveChannelsFromTakes(mNode);
    mNode = nullptr;
}

void KFbxNodeAttribute::RemoveChannels(KFbxTakeNode*) {}

KFCurve* KFbxNodeAttribute::GetDefaultCurve(KFCurve* (KFbxTakeNode::*pChannel)()) const
{
    KFbxTakeNode* lDefault = mNode ? mNode->GetDefaultTakeNode() : nullptr;
    return lDefault ? (lDefault->*pChannel)() : nullptr;
}

void KFbxNodeAttribute::RemoveChannelsFromTakes(KFbxNode* pNode)
{
    // A take 0 still promised holds no channel of an attribute: one that
    // would have added some has made it, or made a promise that is kept by
    // making them now, to remove them as made ones are.
    if (pNode->GetAttributeOfPromisedChannels() == this)
    {
        if (pNode->IsBeingDestroyed())
        {
            pNode->PromiseAttributeChannels(nullptr);
            return;
        }
        pNode->GetDefaultTakeNode();
    }
    if (pNode->IsDefaultTakeNodeDeferred())
    {
        return;
    }
    for (int i = 0; i < pNode->GetTakeNodeCount(); ++i)
    {
        RemoveChannels(pNode->GetTakeNode(i));
    }
}

void KFbxNodeAttribute::DetachFrom(KFbxNode* pNode)
{
    if (pNode == mNode)
    {
        ClearNode();
        // A node that still holds the attribute keeps it attached.
        if (KFbxObject* lNext = GetDstObject(KFbxNode::ClassId, 0))
        {
            mNode = static_cast<KFbxNode*>(lNext);
        }
        return;
    }
    RemoveChannelsFromTakes(pNode);
}

bool KFbxNodeAttribute::ConnectNotify(const KFbxConnectEvent& pEvent)
{
    // Only the two after-events of this attribute's own side matter: the
    // class test is left for them.
    const bool lAfter = pEvent.mType == eKFbxConnectAfterSrc || pEvent.mType == eKFbxDisconnectAfterSrc;
    if (lAfter && pEvent.mSrc == this && pEvent.mDst && pEvent.mDst->Is(KFbxNode::ClassId))
    {
        KFbxNode* lNode = static_cast<KFbxNode*>(pEvent.mDst);
        if (pEvent.mType == eKFbxConnectAfterSrc)
        {
            SetNode(lNode);
        }
        else if (pEvent.mType == eKFbxDisconnectAfterSrc)
        {
            DetachFrom(lNode);
        }
    }
    return KFbxObject::ConnectNotify(pEvent);
}

int KFbxNodeAttribute::GetNameSpaceType() const
{
    return 14;
}

KFbxObject* KFbxNodeAttribute::GetTakeNodeContainer()
{
    return mNode;
}

void KFbxNodeAttribute::LinkPropertiesToChannels(KFbxTakeNode* pTakeNode)
{
    // Handles still only promised stay so: an attribute that joins a node
    // (a scene's seven producer cameras among them) would otherwise make a
    // handle for each of its properties to link the few that have channels.
    if (AreHandlesOnlyPromised())
    {
        if (mNode && mNode->LinkPrivatePropertiesToChannels(GetInternal(), pTakeNode))
        {
            return;
        }
    }
    KFbxObject::LinkPropertiesToChannels(pTakeNode);
}

KString KFbxNodeAttribute::GetTypeName() const
{
    return KString("NodeAttribute");
}
