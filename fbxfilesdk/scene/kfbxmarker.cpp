// KFbxMarker: the marker's private part, its look names, the channels each
// type adds to its node's take nodes, the reach defaults, copies and clones.
#include "fbxfilesdk/scene/kfbxmarker.h"

#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

// The size of a new or reset marker, and what GetSize answers when the private part is missing.
const double kDefaultSize = 100.0;
// Indexed by ELook value, so eCUBE (0) gives "Cube" and eSPHERE (3) gives "Sphere"; GetLookName's
// bound of 4 must follow this list's length.
const char* const kLookNames[] = {"Cube", "Hard Cross", "Light Cross", "Sphere"};
// The red, green and blue given to every curve AppendChannel makes.
const float kChannelColor[3] = {0.75f, 0.0f, 0.0f};

// The Look property's user tag: maps an index to its look name, or null outside 0..3; the plug
// argument is not used.
const char* LookText(KPlug*, int pIndex)
{
    return KFbxMarker::GetLookName(pIndex);
}

// A new channel with a curve of its own at 0, appended to the root; the
// marker's channels are always added, never looked up first.
void AppendChannel(KFCurveNode* pRoot, const char* pName, const KDataType* pDataType, int pLayerType)
{
    // If the channel cannot be made, nothing is appended.
    KFCurveNode* lChannel = KFCurveNode::Create(pName, pDataType, pLayerType, 0);
    if (!lChannel)
    {
        return;
    }
    // A curve that cannot be made leaves the channel without one, but the channel is still
    // appended.
    if (KFCurve* lCurve = KFCurve::Create())
    {
        lCurve->SetValue(0.0f);
        lCurve->SetColor(kChannelColor[0], kChannelColor[1], kChannelColor[2]);
        lChannel->FCurveSet(lCurve, true);
    }
    pRoot->AddOrDelete(lChannel);
}

void DeleteChannel(KFCurveNode* pRoot, const KDataType* pDataType)
{
    // No channel of that data type means nothing is deleted.
    if (KFCurveNode* lChannel = pRoot->FindByDataType(pDataType))
    {
        pRoot->DeleteChild(lChannel);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxMarker_internal::KFbxMarker_internal(KFbxMarker* pOwner)
    : KFbxNodeAttribute_internal(pOwner), mLookValue(KFbxMarker::eCUBE), mSizeValue(kDefaultSize),
      mShowLabelValue(false), mIKPivotValue(0.0, 0.0, 0.0)
{
    // Each setting is bound to its Set/Get pair, and then registered with AddProperty.
    Look.InitCallbackProperty<&KFbxMarker_internal::SetLook, &KFbxMarker_internal::GetLook>("Look", this);
    AddProperty(&Look);
    Look.GetInfo().SetUserTag(&LookText);
    Size.InitCallbackProperty<&KFbxMarker_internal::SetSize, &KFbxMarker_internal::GetSize>("Size", this);
    AddProperty(&Size);
    ShowLabel.InitCallbackProperty<&KFbxMarker_internal::SetShowLabel, &KFbxMarker_internal::GetShowLabel>("ShowLabel",
                                                                                                           this);
    AddProperty(&ShowLabel);
    IKPivot.InitCallbackProperty<&KFbxMarker_internal::SetIKPivot, &KFbxMarker_internal::GetIKPivot>("IKPivot", this);
    AddProperty(&IKPivot);
}

KFbxMarker_internal::~KFbxMarker_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxMarker_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxMarker_internal;
}

void KFbxMarker_internal::SetLook(KFbxMarker::ELook pValue)
{
    mLookValue = pValue;
}

KFbxMarker::ELook KFbxMarker_internal::GetLook()
{
    return mLookValue;
}

void KFbxMarker_internal::SetSize(double pValue)
{
    mSizeValue = pValue;
}

double KFbxMarker_internal::GetSize()
{
    return mSizeValue;
}

void KFbxMarker_internal::SetShowLabel(bool pValue)
{
    mShowLabelValue = pValue;
}

bool KFbxMarker_internal::GetShowLabel()
{
    return mShowLabelValue;
}

void KFbxMarker_internal::SetIKPivot(KgeTVector pValue, double)
{
    mIKPivotValue = pValue;
}

KgeTVector KFbxMarker_internal::GetIKPivot()
{
    return mIKPivotValue;
}

// ---------------------------------------------------------------------------
// KFbxMarker

KFBXOBJECT_IMPLEMENT(KFbxMarker)

KFbxMarker::KFbxMarker(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mType(eSTANDARD), mInternal(nullptr)
{
    // With nothrow, mInternal may stay null; every setter then does nothing and every getter
    // answers its default (cube, 100, no label, opaque red).
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxMarker_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    // The defaults are stored in the private part before MirrorInternalProperties runs.
    Reset();
    MirrorInternalProperties();
}

KFbxMarker::~KFbxMarker() = default;

const char* KFbxMarker::GetLookName(int pLook)
{
    // For example, 2 gives "Light Cross", while -1 or 4 gives null.
    return pLook >= 0 && pLook < 4 ? kLookNames[pLook] : nullptr;
}

void KFbxMarker::SetType(EType pType)
{
    // The same type returns early, so no take loses and regains its channels.
    if (pType == mType)
    {
        return;
    }
    // The channels of the old type leave every take before those of the new one come.
    KFbxNode* lNode = GetNode();
    if (lNode)
    {
        // mType changes only between detaching and reattaching, because RemoveChannels and
        // AddChannels each choose the channels to handle by mType.
        ClearNode();
    }
    mType = pType;
    if (lNode)
    {
        SetNode(lNode);
    }
}

void KFbxMarker::SetLook(ELook pLook)
{
    if (mInternal)
    {
        mInternal->SetLook(pLook);
    }
}

KFbxMarker::ELook KFbxMarker::GetLook() const
{
    return mInternal ? mInternal->GetLook() : eCUBE;
}

void KFbxMarker::SetSize(double pSize)
{
    if (mInternal)
    {
        mInternal->SetSize(pSize);
    }
}

double KFbxMarker::GetSize() const
{
    return mInternal ? mInternal->GetSize() : kDefaultSize;
}

void KFbxMarker::SetShowLabel(bool pShow)
{
    if (mInternal)
    {
        mInternal->SetShowLabel(pShow);
    }
}

bool KFbxMarker::GetShowLabel() const
{
    return mInternal && mInternal->GetShowLabel();
}

void KFbxMarker::SetIKPivot(const KVector4& pPivot)
{
    if (mInternal)
    {
        // Only x, y and z are passed; the vector's w is dropped.
        mInternal->SetIKPivot(KgeTVector(pPivot.GetAt(0), pPivot.GetAt(1), pPivot.GetAt(2)), 1.0);
    }
}

void KFbxMarker::SetColor(KFbxColor pColor)
{
    SetColorFromKFbxColor(pColor);
}

void KFbxMarker::SetColorFromKFbxColor(const KFbxColor& pColor)
{
    if (mInternal)
    {
        mInternal->SetColorFromKFbxColor(pColor);
    }
}

KFbxColor KFbxMarker::GetColor() const
{
    // Without a private part the colour reads as opaque red, the same colour Reset stores.
    return mInternal ? mInternal->GetKFbxColor() : KFbxColor(1.0, 0.0, 0.0, 1.0);
}

KFCurve* KFbxMarker::GetReachCurve(KFCurve* (KFbxTakeNode::*pChannel)()) const
{
    // Only an IK effector has reach curves, so for any other type the reach getters answer 0 and
    // the setters change nothing.
    return mType == eIK_EFFECTOR ? GetDefaultCurve(pChannel) : nullptr;
}

double KFbxMarker::GetDefaultIKReachTranslation() const
{
    KFCurve* lCurve = GetReachCurve(&KFbxTakeNode::GetIKReachTranslation);
    return lCurve ? lCurve->GetValue() : 0.0;
}

double KFbxMarker::GetDefaultIKReachRotation() const
{
    KFCurve* lCurve = GetReachCurve(&KFbxTakeNode::GetIKReachRotation);
    return lCurve ? lCurve->GetValue() : 0.0;
}

void KFbxMarker::SetDefaultIKReachTranslation(double pValue)
{
    if (KFCurve* lCurve = GetReachCurve(&KFbxTakeNode::GetIKReachTranslation))
    {
        // The curve holds a float, so the value is narrowed; for example, 0.1 reads back as about
        // 0.10000000149.
        lCurve->SetValue(static_cast<float>(pValue));
    }
}

void KFbxMarker::SetDefaultIKReachRotation(double pValue)
{
    if (KFCurve* lCurve = GetReachCurve(&KFbxTakeNode::GetIKReachRotation))
    {
        lCurve->SetValue(static_cast<float>(pValue));
    }
}

void KFbxMarker::Reset()
{
    // mType is written directly, so channels already in the node's takes are not renewed as
    // SetType would renew them.
    mType = eSTANDARD;
    if (mInternal)
    {
        mInternal->SetLook(eCUBE);
        mInternal->SetSize(kDefaultSize);
        mInternal->SetColor(KgeRGBVector(1.0, 0.0, 0.0), 1.0);
        mInternal->SetShowLabel(false);
        mInternal->SetIKPivot(KgeTVector(0.0, 0.0, 0.0), 1.0);
    }
}

KFbxMarker* KFbxMarker::CopyFrom(const KFbxMarker& pOther)
{
    // A copy onto itself changes nothing.
    if (&pOther == this)
    {
        return this;
    }
    // The type is assigned without renewing channels; the IK pivot is not copied.
    mType = pOther.mType;
    SetLook(pOther.GetLook());
    SetSize(pOther.GetSize());
    SetColor(pOther.GetColor());
    SetShowLabel(pOther.GetShowLabel());
    return this;
}

void KFbxMarker::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxNodeAttribute::DestroyDependents(pRecursive, pDependents);
    // After the base teardown, the marker acts as if it had no private part: setters do nothing
    // and getters answer defaults.
    mInternal = nullptr;
}

KFbxObject* KFbxMarker::Clone(int pCloneType) const
{
    // Only clone type 2 is supported. The copy is unnamed and attached to no node, and it gets its
    // settings through CopyFrom.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxMarker* lCopy = KFbxMarker::Create(GetFbxSdkManager(), "");
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

KFbxObject_internal* KFbxMarker::GetInternal() const
{
    return mInternal;
}

KString KFbxMarker::GetTypeName() const
{
    switch (mType)
    {
    // Standard markers, and any value not listed, are named "Marker".
    case eOPTICAL: return KString("OpticalMarker");
    case eIK_EFFECTOR: return KString("IKEffector");
    case eFK_EFFECTOR: return KString("FKEffector");
    default: return KString("Marker");
    }
}

void KFbxMarker::GetTypeFlags(KStringList& pFlags) const
{
    // Every type adds the same flag.
    pFlags.Add("Marker", 0);
}

void KFbxMarker::AddChannels(KFbxTakeNode* pTakeNode)
{
    // The base's channels are added first, and the marker's channels are appended after them.
    KFbxNodeAttribute::AddChannels(pTakeNode);
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot)
    {
        return;
    }
    // Standard and FK-effector markers add no channels of their own.
    if (mType == eOPTICAL)
    {
        AppendChannel(lRoot, "Occlusion", KDataTypeOcclusion, KFCL_NOLAYER);
    }
    else if (mType == eIK_EFFECTOR)
    {
        // The reach channels are made with layer type KFCL_ADD; occlusion is made with
        // KFCL_NOLAYER.
        AppendChannel(lRoot, "IK Reach Translation", KDataTypeIKReachTranslation, KFCL_ADD);
        AppendChannel(lRoot, "IK Reach Rotation", KDataTypeIKReachRotation, KFCL_ADD);
    }
}

KFbxNodeAttribute::EAttributeType KFbxMarker::GetAttributeType() const
{
    return eMARKER;
}

void KFbxMarker::RemoveChannels(KFbxTakeNode* pTakeNode)
{
    if (KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr)
    {
        // This is the reverse of AddChannels: the marker's channels go first, chosen by the
        // current mType, and the base removes its own afterwards.
        if (mType == eIK_EFFECTOR)
        {
            DeleteChannel(lRoot, KDataTypeIKReachTranslation);
            DeleteChannel(lRoot, KDataTypeIKReachRotation);
        }
        else if (mType == eOPTICAL)
        {
            DeleteChannel(lRoot, KDataTypeOcclusion);
        }
    }
    KFbxNodeAttribute::RemoveChannels(pTakeNode);
}
