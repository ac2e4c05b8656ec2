// KFbxNode: construction and teardown, hierarchy, attributes, targets,
// display state, character links and copies. All structure lives in
// connections; walks over the hierarchy use explicit stacks, never recursion
// as deep as a file's tree.
#include "fbxfilesdk/scene/kfbxnode.h"

#include <atomic>
#include <new>
#include <vector>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxlimits.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"

namespace {

const char* const kNodeErrors[KFbxNode::eERROR_COUNT] = {
    "Take node error",
    "Node name clash",
    "Material name clash",
    "Texture name clash",
    "Target node is not a child of this object",
    "Operation with a target of the entity would generate a cyclic graph",
    "Node is not a child of this object",
    "Index out of range",
    "Attribute not connected"};

// Both are shared by the nodes of every thread's managers: the releaser is set
// by every character made, and each walk of any thread takes a stamp of its
// own, which a lost increment would hand to two walks of one thread.
std::atomic<KFbxNode::CharacterLinkReleaser> gCharacterLinkReleaser{nullptr};
std::atomic<uint64_t> gLastWalkStamp{0};

uint64_t NextWalkStamp()
{
    return gLastWalkStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

KFbxNode* AsNode(KFbxObject* pObject)
{
    return static_cast<KFbxNode*>(pObject);
}

KFbxNodeAttribute* DefaultOfType(const KFbxNode* pNode, int pType)
{
    KFbxNodeAttribute* lDefault = pNode->GetNodeAttribute();
    return lDefault && lDefault->GetAttributeType() == pType ? lDefault : nullptr;
}

bool IsAlive(KFbxSdkManager* pManager, const KFbxObject* pObject)
{
    if (!pManager || !pObject)
    {
        return false;
    }
    for (int i = 0; i < pManager->GetSrcObjectCount(); ++i)
    {
        if (pManager->GetSrcObject(KFbxClassId(), i) == pObject)
        {
            return true;
        }
    }
    return false;
}

} // namespace

KFBXOBJECT_IMPLEMENT(KFbxNode)

KFbxNode::KFbxNode(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mInternal(nullptr), mWalkStamp(0), mLimits(nullptr),
      mDescendantFlag(false), mShadingMode(3), mChildNames(16), mCharacterLinks(16, int(sizeof(KFbxNodeCharacterLink))),
      mError(kNodeErrors, eERROR_COUNT), mEvaluatedPivotSet(0), mChannelDefaults()
{
    RestoreDefaultModelFields();
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxNode_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    // Most nodes are never animated: their take 0 is made when first asked for.
    ReadChannelDefaults(mChannelDefaults);
    DeferDefaultTakeNode();
    // A new node is visible: its Show value and its Visibility property start so.
    SetShadingMode(3);
    MirrorInternalProperties();
}

KFbxNode::~KFbxNode()
{
    delete mLimits;
    for (int i = 0; i < mChildNames.GetCount(); ++i)
    {
        delete static_cast<KString*>(mChildNames[i]);
    }
}

void KFbxNode::RestoreDefaultModelFields()
{
    mOldVersion = false;
    mMultiLayer = false;
    mMultiTakeMode = 1;
    mCullingMode = 0;
    mPostTargetRotation = KVector4();
    mUpTargetRotation = KVector4();
}

KFbxNode::Walk::Walk() : mStamp(NextWalkStamp()) {}

bool KFbxNode::Walk::Visit(const KFbxNode* pNode) const
{
    if (pNode->mWalkStamp == mStamp)
    {
        return false;
    }
    pNode->mWalkStamp = mStamp;
    return true;
}

void KFbxNode::SetCharacterLinkReleaser(CharacterLinkReleaser pReleaser)
{
    gCharacterLinkReleaser.store(pReleaser, std::memory_order_relaxed);
}

KFbxNodeLimits* KFbxNode::GetLimits() const
{
    if (!mLimits && mInternal && !mLimitsReleased)
    {
        // The handles point into the node's own record, made now if need be.
        KFbxNodeActivePivots& lActive = mInternal->ActivePivots();
        if (!mInternal->HasOwnActivePivots())
        {
            return nullptr;
        }
        // Made with every limit bit cleared, as a new node's record has them;
        // the record may hold others by now, which stay.
        const KFbxLimitRecord lTranslation = lActive.mTranslationLimits;
        const KFbxLimitRecord lRotation = lActive.mRotation.mLimits;
        const KFbxLimitRecord lScaling = lActive.mScalingLimits;
        mLimits = new (std::nothrow) KFbxNodeLimits(const_cast<KFbxNode*>(this), lActive);
        lActive.mTranslationLimits = lTranslation;
        lActive.mRotation.mLimits = lRotation;
        lActive.mScalingLimits = lScaling;
    }
    return mLimits;
}

KFbxObject_internal* KFbxNode::GetInternal() const
{
    return mInternal;
}

int KFbxNode::GetNameSpaceType() const
{
    return 1;
}

KString KFbxNode::GetTypeName() const
{
    KFbxNodeAttribute* lAttribute = GetNodeAttribute();
    return lAttribute ? lAttribute->GetTypeName() : KString("Null");
}

void KFbxNode::GetTypeFlags(KStringList& pFlags) const
{
    if (KFbxNodeAttribute* lAttribute = GetNodeAttribute())
    {
        lAttribute->GetTypeFlags(pFlags);
        return;
    }
    pFlags.Add("Null", 0);
}

// ---------------------------------------------------------------------------
// Teardown

void KFbxNode::ReleaseCharacterLinks()
{
    // A character may have gone before this node; only live ones are told.
    for (int i = 0; i < mCharacterLinks.GetCount(); ++i)
    {
        const KFbxNodeCharacterLink lLink = *static_cast<const KFbxNodeCharacterLink*>(mCharacterLinks.ItemAt(i));
        const KFbxNode::CharacterLinkReleaser lReleaser = gCharacterLinkReleaser.load(std::memory_order_relaxed);
        if (lReleaser && IsAlive(GetFbxSdkManager(), lLink.mCharacter))
        {
            lReleaser(this, lLink);
        }
    }
    mCharacterLinks.Clear();
}

void KFbxNode::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The take is never made now: its promised channels go with it.
    mPromisedChannelsOf = nullptr;
    ReleaseCharacterLinks();
    KFbxPose::RemoveNodeFromAllPoses(GetFbxSdkManager(), this);
    delete mLimits;
    mLimits = nullptr;
    mLimitsReleased = true;
    for (int i = mChildNames.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<KString*>(mChildNames[i]);
    }
    mChildNames.Clear();

    // An attribute that another node still holds stays with that node.
    for (int i = GetNodeAttributeCount() - 1; i >= 0; --i)
    {
        KFbxNodeAttribute* lAttribute = GetNodeAttributeByIndex(i);
        if (lAttribute && lAttribute->GetDstObjectCount(KFbxNode::ClassId) > 1)
        {
            DisconnectSrcObject(lAttribute);
        }
    }

    // The object model's walk destroys the attributes and, when recursive,
    // the child nodes, depth first and without recursion however deep the tree.
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

// ---------------------------------------------------------------------------
// Hierarchy

KFbxNode* KFbxNode::GetParent() const
{
    return AsNode(KFbxPlug::GetFirstDst(GetInternalPlug(), KFbxNode::ClassId));
}

namespace {
// One side of the search of KFbxNode::IsAboveOrSelf: the nodes still to
// expand, and the stamp that marks the nodes it has reached.
struct SearchSide
{
    KMemoryVector<const KFbxNode*> mPending;
    uint64_t mStamp;
    bool mUpwards;
};
} // namespace

bool KFbxNode::IsAboveOrSelf(const KFbxNode* pUpper, const KFbxNode* pLower)
{
    if (!pUpper || !pLower)
    {
        return false;
    }
    if (pUpper == pLower)
    {
        return true;
    }
    // A node without child nodes is above no other: the common case of a node
    // given its parent as a file is read.
    if (pUpper->GetSrcObjectCount(KFbxNode::ClassId) == 0)
    {
        return false;
    }
    // Each side marks what it reaches with its own stamp, so a node carrying
    // the other side's stamp is where the two meet: a path down from pUpper
    // to pLower.
    SearchSide lUp{{}, NextWalkStamp(), true};
    SearchSide lDown{{}, NextWalkStamp(), false};
    pLower->mWalkStamp = lUp.mStamp;
    pUpper->mWalkStamp = lDown.mStamp;
    // Expands the two sides in turns until they meet (true) or either has
    // nothing left (false).
    const auto lMeet = [&]() -> bool {
        lUp.mPending.push_back(pLower);
        lDown.mPending.push_back(pUpper);
        for (;;)
        {
            for (SearchSide* lSide : {&lUp, &lDown})
            {
                if (lSide->mPending.empty())
                {
                    return false;
                }
                const uint64_t lOther = lSide == &lUp ? lDown.mStamp : lUp.mStamp;
                const KFbxNode* lNode = lSide->mPending.back();
                lSide->mPending.pop_back();
                const int lCount = lSide->mUpwards ? lNode->GetDstObjectCount(KFbxNode::ClassId)
                                                   : lNode->GetSrcObjectCount(KFbxNode::ClassId);
                for (int i = 0; i < lCount; ++i)
                {
                    const KFbxNode* lNext = AsNode(lSide->mUpwards ? lNode->GetDstObject(KFbxNode::ClassId, i)
                                                                   : lNode->GetSrcObject(KFbxNode::ClassId, i));
                    if (!lNext || lNext->mWalkStamp == lSide->mStamp)
                    {
                        continue;
                    }
                    if (lNext->mWalkStamp == lOther)
                    {
                        return true;
                    }
                    lNext->mWalkStamp = lSide->mStamp;
                    lSide->mPending.push_back(lNext);
                }
            }
        }
    };
    bool lAbove = false;
    // Refused the memory of its lists, the search cannot rule a path out: it
    // answers true, with the failure counted, so that no caller joins two
    // nodes on a guess.
    const bool lSearched = KMemoryTry([&] { lAbove = lMeet(); });
    return !lSearched || lAbove;
}

bool KFbxNode::AddChild(KFbxNode* pNode)
{
    if (!pNode)
    {
        return false;
    }
    // A node without children can only be an ancestor by being this node,
    // and a child of this node is none of its ancestors.
    KFbxNode* lParent = pNode->GetParent();
    if (pNode == this || (lParent != this && pNode->GetChildCount() > 0 && IsAboveOrSelf(pNode, this)))
    {
        mError.SetLastErrorId(eCYCLIC_GRAPH);
        return false;
    }
    if (lParent)
    {
        lParent->RemoveChild(pNode);
    }
    const bool lConnected = ConnectSrcObject(pNode);
    pNode->InvalidateTransformCaches();
    return lConnected;
}

KFbxNode* KFbxNode::RemoveChild(KFbxNode* pNode)
{
    if (!pNode)
    {
        return nullptr;
    }
    DisconnectSrcObject(pNode);
    pNode->InvalidateTransformCaches();
    return pNode;
}

int KFbxNode::GetChildCount(bool pRecursive) const
{
    const int lDirect = GetSrcObjectCount(KFbxNode::ClassId);
    if (!pRecursive)
    {
        return lDirect;
    }
    int lCount = 0;
    FindDescendant([&lCount](KFbxNode*) {
        ++lCount;
        return false;
    });
    return lCount;
}

KFbxNode* KFbxNode::GetChild(int pIndex) const
{
    return GetSrcNode(this, pIndex);
}

KFbxNode* KFbxNode::GetSrcNode(const KFbxObject* pObject, int pIndex)
{
    return pObject ? AsNode(pObject->GetSrcObject(KFbxNode::ClassId, pIndex)) : nullptr;
}

KFbxNode* KFbxNode::FindChild(const char* pName, bool pRecursive, bool pInitialName) const
{
    if (!pName)
    {
        return nullptr;
    }
    return FindDescendant(
        [pName, pInitialName](KFbxNode* pNode) {
            return KString(pInitialName ? pNode->GetInitialName() : pNode->GetName()) == pName;
        },
        pRecursive);
}

bool KFbxNode::IsAnyDescendantFlagSet(bool pRecursive) const
{
    if (mDescendantFlag || !pRecursive)
    {
        return mDescendantFlag;
    }
    return FindDescendant([](KFbxNode* pNode) { return pNode->mDescendantFlag; }) != nullptr;
}

// ---------------------------------------------------------------------------
// Attributes

int KFbxNode::GetNodeAttributeCount() const
{
    return GetSrcObjectCount(KFbxNodeAttribute::ClassId);
}

KFbxNodeAttribute* KFbxNode::GetNodeAttributeByIndex(int pIndex) const
{
    return static_cast<KFbxNodeAttribute*>(GetSrcObject(KFbxNodeAttribute::ClassId, pIndex));
}

int KFbxNode::GetNodeAttributeIndex(const KFbxNodeAttribute* pAttribute) const
{
    if (pAttribute)
    {
        for (int i = GetNodeAttributeCount() - 1; i >= 0; --i)
        {
            if (GetNodeAttributeByIndex(i) == pAttribute)
            {
                return i;
            }
        }
    }
    mError.SetLastErrorId(eATTRIBUTE_NOT_CONNECTED);
    return -1;
}

int KFbxNode::GetDefaultNodeAttributeIndex() const
{
    return mInternal ? mInternal->GetDefaultAttributeIndex() : -1;
}

bool KFbxNode::SetDefaultNodeAttributeIndex(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetNodeAttributeCount())
    {
        mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return false;
    }
    if (!mInternal)
    {
        return false;
    }
    mInternal->SetDefaultAttributeIndex(pIndex);
    return true;
}

KFbxNodeAttribute* KFbxNode::GetNodeAttribute() const
{
    return GetNodeAttributeByIndex(GetDefaultNodeAttributeIndex());
}

KFbxNodeAttribute* KFbxNode::SetNodeAttribute(KFbxNodeAttribute* pAttribute)
{
    // GetNodeAttributeIndex's search, with the count it reads kept for the
    // detaching below: nothing runs between the two.
    const int lCount = GetNodeAttributeCount();
    for (int i = pAttribute ? lCount - 1 : -1; i >= 0; --i)
    {
        if (GetNodeAttributeByIndex(i) == pAttribute)
        {
            SetDefaultNodeAttributeIndex(i);
            return nullptr;
        }
    }
    mError.SetLastErrorId(eATTRIBUTE_NOT_CONNECTED);
    KFbxNodeAttribute* lFormerDefault = nullptr;
    const int lDefault = GetDefaultNodeAttributeIndex();
    for (int i = lCount - 1; i >= 0; --i)
    {
        KFbxNodeAttribute* lAttribute = GetNodeAttributeByIndex(i);
        DisconnectSrcObject(lAttribute);
        if (i == lDefault)
        {
            lFormerDefault = lAttribute;
        }
        else if (lAttribute->GetDstObjectCount(KFbxNode::ClassId) == 0)
        {
            // An attribute that another node still holds stays alive with it.
            lAttribute->Destroy(false, false);
        }
    }
    // Effectors are animated in layers; lights, cameras and optical markers
    // keep a single take of their own. The default attribute is fetched once
    // for the three questions.
    const KFbxNodeAttribute* lNowDefault = nullptr;
    if (!pAttribute)
    {
        // Nothing is left to point at.
        SetDefaultNodeAttributeIndex(-1);
        if (mInternal)
        {
            mInternal->SetDefaultAttributeIndex(-1);
        }
        lNowDefault = GetNodeAttribute();
    }
    else
    {
        // A refused attribute is not linked; the call still answers the former one.
        (void)ConnectSrcObject(pAttribute);
        // SetDefaultNodeAttributeIndex(0), then GetNodeAttribute(), answered
        // from one reading of a short list of sources.
        KPlug* lPlugs[kReadInPlaceUpTo];
        const KFbxClassIdInfo* lClasses[kReadInPlaceUpTo];
        int lNowCount = 0;
        if (mInternal &&
            ReadSrcEntriesInPlace(GetInternalPlug(), KFbxNodeAttribute::ClassId, lNowCount, lPlugs, lClasses))
        {
            if (lNowCount > 0)
            {
                mInternal->SetDefaultAttributeIndex(0);
                lNowDefault = static_cast<KFbxNodeAttribute*>(KFbxGetEntryObject(lPlugs[0], lClasses[0]));
            }
            else
            {
                mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
            }
        }
        else
        {
            SetDefaultNodeAttributeIndex(0);
            lNowDefault = GetNodeAttribute();
        }
    }
    const int lType = lNowDefault ? lNowDefault->GetAttributeType() : -1;
    const int lMarkerType =
        lType == KFbxNodeAttribute::eMARKER ? static_cast<const KFbxMarker*>(lNowDefault)->GetType() : -1;
    SetMultiLayer(lMarkerType == KFbxMarker::eIK_EFFECTOR || lMarkerType == KFbxMarker::eFK_EFFECTOR);
    SetMultiTakeMode(lType == KFbxNodeAttribute::eLIGHT || lType == KFbxNodeAttribute::eCAMERA ||
                             lMarkerType == KFbxMarker::eOPTICAL
                         ? 0
                         : 1);
    return lFormerDefault;
}

bool KFbxNode::AddNodeAttribute(KFbxNodeAttribute* pAttribute)
{
    if (!pAttribute || GetNodeAttributeIndex(pAttribute) >= 0)
    {
        return false;
    }
    const bool lConnected = ConnectSrcObject(pAttribute);
    if (lConnected && GetDefaultNodeAttributeIndex() < 0)
    {
        SetDefaultNodeAttributeIndex(0);
    }
    return lConnected;
}

KFbxNull* KFbxNode::GetNull() const
{
    return static_cast<KFbxNull*>(DefaultOfType(this, KFbxNodeAttribute::eNULL));
}

KFbxMarker* KFbxNode::GetMarker() const
{
    return static_cast<KFbxMarker*>(DefaultOfType(this, KFbxNodeAttribute::eMARKER));
}

KFbxSkeleton* KFbxNode::GetSkeleton() const
{
    return static_cast<KFbxSkeleton*>(DefaultOfType(this, KFbxNodeAttribute::eSKELETON));
}

KFbxCamera* KFbxNode::GetCamera() const
{
    return static_cast<KFbxCamera*>(DefaultOfType(this, KFbxNodeAttribute::eCAMERA));
}

KFbxCameraSwitcher* KFbxNode::GetCameraSwitcher() const
{
    return static_cast<KFbxCameraSwitcher*>(DefaultOfType(this, KFbxNodeAttribute::eCAMERA_SWITCHER));
}

KFbxLight* KFbxNode::GetLight() const
{
    return static_cast<KFbxLight*>(DefaultOfType(this, KFbxNodeAttribute::eLIGHT));
}

// ---------------------------------------------------------------------------
// Targets

void KFbxNode::SetTarget(bool pLookAt, KFbxNode* pNode)
{
    KFbxProperty lProperty = FindProperty(pLookAt ? "LookAtProperty" : "UpVectorProperty");
    if (!lProperty.IsValid())
    {
        return;
    }
    lProperty.DisconnectAllSrcObject();
    if (pNode && !lProperty.IsConnectedSrcObject(pNode))
    {
        // A refused node leaves the link empty, as a null node does.
        (void)lProperty.ConnectSrcObject(pNode);
    }
}

KFbxNode* KFbxNode::GetTarget(bool pLookAt) const
{
    KFbxProperty lProperty = FindProperty(pLookAt ? "LookAtProperty" : "UpVectorProperty");
    return lProperty.IsValid() ? AsNode(lProperty.GetSrcObject(KFbxNode::ClassId, 0)) : nullptr;
}

void KFbxNode::SetLookAtTarget(KFbxNode* pNode)
{
    SetTarget(true, pNode);
}

KFbxNode* KFbxNode::GetLookAtTarget() const
{
    return GetTarget(true);
}

void KFbxNode::SetUpVectorTarget(KFbxNode* pNode)
{
    SetTarget(false, pNode);
}

KFbxNode* KFbxNode::GetUpVectorTarget() const
{
    return GetTarget(false);
}

// ---------------------------------------------------------------------------
// Display state

void KFbxNode::SetVisibility(bool pVisible)
{
    if (mInternal)
    {
        mInternal->SetShow(pVisible);
    }
    const double lValue = pVisible ? 1.0 : 0.0;
    bool lSet = false;
    if (SetPromisedValue("Visibility", &lValue, eFbxDouble, lSet))
    {
        return;
    }
    KFbxProperty lVisibility = FindProperty("Visibility");
    if (lVisibility.IsValid())
    {
        lVisibility.Set(&lValue, eFbxDouble);
    }
    else if (KProperty* lProperty = mInternal ? mInternal->FindProperty("Visibility") : nullptr)
    {
        // Before the public mirrors exist, the private property takes the value.
        lProperty->SetDouble(pVisible ? 1.0 : 0.0);
    }
}

bool KFbxNode::GetVisibility() const
{
    KFbxProperty lVisibility = FindProperty("Visibility");
    if (!lVisibility.IsValid())
    {
        return false;
    }
    double lValue = 0.0;
    lVisibility.Get(&lValue, eFbxDouble);
    return lValue != 0.0;
}

// ---------------------------------------------------------------------------
// Child names

int KFbxNode::AddChildName(const char* pName)
{
    KString* lName = new (std::nothrow) KString(pName);
    if (!lName)
    {
        return -1;
    }
    const int lIndex = mChildNames.Add(lName);
    if (lIndex < 0)
    {
        delete lName;
    }
    return lIndex;
}

const char* KFbxNode::GetChildName(int pIndex) const
{
    const KString* lName = static_cast<const KString*>(mChildNames.GetAt(pIndex));
    return lName ? lName->Buffer() : nullptr;
}

// ---------------------------------------------------------------------------
// Character links

int KFbxNode::AddCharacterLink(KFbxObject* pCharacter, int pKind, int pNodeId, int pSubIndex)
{
    const KFbxNodeCharacterLink lLink = {pCharacter, pKind, pNodeId, pSubIndex};
    return mCharacterLinks.InsertAt(mCharacterLinks.GetCount(), &lLink);
}

int KFbxNode::FindCharacterLink(KFbxObject* pCharacter, int pKind, int pNodeId, int pSubIndex) const
{
    if (!pCharacter)
    {
        return -1;
    }
    const KFbxNodeCharacterLink lLink = {pCharacter, pKind, pNodeId, pSubIndex};
    for (int i = 0; i < mCharacterLinks.GetCount(); ++i)
    {
        if (*static_cast<const KFbxNodeCharacterLink*>(mCharacterLinks.ItemAt(i)) == lLink)
        {
            return i;
        }
    }
    return -1;
}

int KFbxNode::RemoveCharacterLink(KFbxObject* pCharacter, int pKind, int pNodeId, int pSubIndex)
{
    const int lIndex = FindCharacterLink(pCharacter, pKind, pNodeId, pSubIndex);
    if (lIndex >= 0)
    {
        mCharacterLinks.RemoveAt(lIndex);
    }
    return lIndex;
}

// ---------------------------------------------------------------------------
// Copies

void KFbxNode::CopyPivotSet(int pSet, const KFbxNode& pOther)
{
    const KFbxNodePivotSet& lSource = pOther.mInternal->ReadPivotSet(pSet);
    SetRotationOffset(pSet, lSource.mRotationOffset);
    SetRotationPivot(pSet, lSource.mRotationPivot);
    SetPreRotation(pSet, lSource.mPreRotation);
    SetPostRotation(pSet, lSource.mPostRotation);
    SetScalingPivot(pSet, lSource.mScalingPivot);
    SetQuaternionInterpolate(pSet, lSource.mQuaternionInterpolate);
}

KFbxNode& KFbxNode::Assign(const KFbxNode& pOther)
{
    if (&pOther == this || !mInternal || !pOther.mInternal)
    {
        return *this;
    }
    SetLookAtTarget(pOther.GetLookAtTarget());
    mPostTargetRotation = pOther.mPostTargetRotation;
    mUpTargetRotation = pOther.mUpTargetRotation;

    if (KFbxNodeAttribute* lFormer = SetNodeAttribute(nullptr))
    {
        if (lFormer->GetDstObjectCount(KFbxNode::ClassId) == 0)
        {
            lFormer->Destroy(false, false);
        }
    }
    for (int i = 0; i < pOther.GetNodeAttributeCount(); ++i)
    {
        if (KFbxObject* lCopy = pOther.GetNodeAttributeByIndex(i)->Clone(2))
        {
            AddNodeAttribute(static_cast<KFbxNodeAttribute*>(lCopy));
        }
    }

    SetVisibility(pOther.GetVisibility());
    mShadingMode = pOther.mShadingMode;
    mMultiLayer = pOther.mMultiLayer;
    mMultiTakeMode = pOther.mMultiTakeMode;

    CopyPivotSet(0, pOther);
    CopyPivotSet(1, pOther);

    InvalidateTransformCaches();
    if (mMatrixCaches)
    {
        mMatrixCaches[0].Invalidate();
        mMatrixCaches[1].Invalidate();
    }

    // The whole record, copied through the limit handles, which stay on this node.
    KFbxNodeLimits* lLimits = GetLimits();
    KFbxNodeLimits* lOtherLimits = pOther.GetLimits();
    if (lLimits && lOtherLimits)
    {
        lLimits->mTranslationLimits = lOtherLimits->mTranslationLimits;
    }
    mCullingMode = pOther.mCullingMode;

    // The copied take nodes bring curves but no property links: the default
    // take's transform and visibility curves are linked to this node's own
    // properties again, so that they drive this node and not the original.
    RemoveAllPropertyCurveLinks();
    CopyFrom(&pOther);
    LinkDefaultTakeChannels();
    return *this;
}

KFbxObject* KFbxNode::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxNode* lCopy = KFbxNode::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->Assign(*this);
    }
    return lCopy;
}
