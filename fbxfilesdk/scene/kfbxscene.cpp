// KFbxScene: its fixed parts, the typed lookups over its sources, take
// selection and take descriptions, clearing before a read and the fix-ups
// that the readers run after one.
#include "fbxfilesdk/scene/kfbxscene.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>
#include <unordered_set>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplug.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxgenericnode.h"
#include "fbxfilesdk/scene/kfbxglobalcamerasettings.h"
#include "fbxfilesdk/scene/kfbxgloballightsettings.h"
#include "fbxfilesdk/scene/kfbxglobalsettings.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxnodefinder.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxscenesources.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"

namespace {

const char* const kSceneErrors[] = {"Take error.", "KFbx object is null.", "KFbx object is already owned by the Scene.",
                                    "KFbx object does not belong to the Scene."};
const int kSceneErrorCount = int(sizeof(kSceneErrors) / sizeof(kSceneErrors[0]));
const int kTakeError = 0;
const int kSceneNameSpace = 17;
const int kCameraSwitcherShadingMode = 1;
const char* const kRootNodeName = "RootNode";
const char* const kCameraSwitcherNodeName = "Camera Switcher";
const char* const kGlobalSettingsName = "GlobalSettings";

void RemoveTakeNodesButDefault(KFbxNode* pNode)
{
    while (pNode && pNode->GetTakeNodeCount() > 1)
    {
        pNode->RemoveTakeNode(pNode->GetTakeNodeCount() - 1);
    }
}

bool CarriesAttributeType(const KFbxNode* pNode, int pType)
{
    for (int i = 0; i < pNode->GetNodeAttributeCount(); ++i)
    {
        const KFbxNodeAttribute* lAttribute = pNode->GetNodeAttributeByIndex(i);
        if (lAttribute && lAttribute->GetAttributeType() == pType)
        {
            return true;
        }
    }
    return false;
}

// The object of a connection entry; null for a plug that is none. The walks
// of a clear read the connection lists themselves: a view of the sources by
// class needs memory, and a refused one would end a walk that empties the
// list before its end.
KFbxObject* EntryObject(const KPlug* pPlug)
{
    KFbxPlug* lPublic = KFbxGetPublicPlug(pPlug);
    return lPublic && lPublic->Is(KFbxObject::ClassId) ? static_cast<KFbxObject*>(lPublic) : nullptr;
}

// The first source of pObject that is an object and none of the kept ones.
template <size_t N>
KFbxObject* FirstSourceObjectBut(const KFbxObject* pObject, const KFbxWatched<KFbxObject> (&pKept)[N])
{
    const KPlug* lPlug = pObject->GetInternalPlug();
    for (int i = 0, lCount = lPlug ? lPlug->GetSrcCount() : 0; i < lCount; ++i)
    {
        KFbxObject* lSource = EntryObject(lPlug->GetSrc(i));
        bool lKept = false;
        for (const KFbxWatched<KFbxObject>& lObject : pKept)
        {
            lKept = lKept || lObject.Get() == lSource;
        }
        if (lSource && !lKept)
        {
            return lSource;
        }
    }
    return nullptr;
}

// Whether pObject is the root or camera-switcher node of a scene it is a
// source of, other than pScene.
bool IsFixedNodeOfSceneOtherThan(const KFbxObject* pObject, const KFbxScene* pScene)
{
    const KPlug* lPlug = pObject->GetInternalPlug();
    for (int i = 0, lCount = lPlug ? lPlug->GetDstCount() : 0; i < lCount; ++i)
    {
        KFbxObject* lDestination = EntryObject(lPlug->GetDst(i));
        if (lDestination && lDestination != pScene && lDestination->Is(KFbxScene::ClassId))
        {
            const KFbxScene* lScene = static_cast<const KFbxScene*>(lDestination);
            if (lScene->GetRootNode() == pObject || lScene->GetCameraSwitcherNode() == pObject)
            {
                return true;
            }
        }
    }
    return false;
}

// Whether a scene of pScene's manager other than pScene holds pInfo as its
// scene information. The information is stored, not connected, so the
// manager's scenes are asked; a list whose view is refused is read in place,
// never short.
bool IsSceneInfoOfSceneOtherThan(const KFbxObject* pInfo, const KFbxScene* pScene)
{
    const KFbxSdkManager* lManager = pScene->GetFbxSdkManager();
    for (int i = 0, lCount = lManager ? lManager->GetSrcObjectCount(KFbxScene::ClassId) : 0; i < lCount; ++i)
    {
        const KFbxObject* lScene = lManager->GetSrcObject(KFbxScene::ClassId, i);
        if (lScene && lScene != pScene && static_cast<const KFbxScene*>(lScene)->GetSceneInfo() == pInfo)
        {
            return true;
        }
    }
    return false;
}

// A part the scene made for itself and that a refusal kept from joining it
// would stay in the manager outside the scene: it goes, and the answer is
// null. pJoined tells whether it joined.
template <class T>
T* JoinedOrDestroyed(T* pObject, bool pJoined)
{
    if (pObject && !pJoined)
    {
        pObject->Destroy();
        return nullptr;
    }
    return pObject;
}

// The scene's settings object, made anew; none when memory ran out.
void AddGlobalSettings(KFbxScene* pScene)
{
    KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(pScene->GetFbxSdkManager(), kGlobalSettingsName);
    JoinedOrDestroyed(lSettings, lSettings && pScene->ConnectSrcObject(lSettings));
}

// Brings every property of pKept back to what pFresh, a new object of the
// same class, holds: the same values and flags, and no property that pFresh
// lacks (user properties, and those a file made). What a property links to
// is left alone: a clear has let those objects go already.
void TakePropertiesOf(KFbxObject& pKept, const KFbxObject& pFresh)
{
    const int kFlags[] = {eKFbxPropertyAnimatable, eKFbxPropertyUser, eKFbxPropertyPublic, eKFbxPropertyFlag8,
                          eKFbxPropertyFoundOrCreated};
    // From the back: a property that goes leaves those before it in place.
    for (int i = pKept.GetPropertyCount(); i-- > 0;)
    {
        if (i >= pKept.GetPropertyCount())
        {
            continue;
        }
        // Read first: a handle or a copy of its name refused its memory
        // reads as none, which the new object lacks too.
        const size_t lFailures = KMemoryGetFailureCount();
        KFbxProperty lProperty = pKept.GetProperty(i);
        const KString lName = lProperty.GetName();
        const KFbxProperty lFresh = pFresh.FindProperty(lName.Buffer());
        if (!lFresh.IsValid())
        {
            // Only a property the new object lacks goes, not one it could
            // not make for want of memory.
            if (KMemoryGetFailureCount() == lFailures)
            {
                lProperty.Destroy();
            }
            continue;
        }
        // A second property of a name the class has is one a caller or a file added.
        if (pKept.FindProperty(lName.Buffer()) != lProperty)
        {
            lProperty.Destroy();
            continue;
        }
        for (const int lFlag : kFlags)
        {
            if (lProperty.GetFlag(lFlag) != lFresh.GetFlag(lFlag))
            {
                lProperty.ModifyFlag(lFlag, lFresh.GetFlag(lFlag));
            }
        }
        if (!lProperty.CompareValue(lFresh))
        {
            // Refused only for memory or for a value that is a link, which
            // is kept as it is.
            (void)lProperty.CopyValue(lFresh);
        }
    }
}

// The nodes of a tree that carry an attribute of one type.
class AttributeTypeFinder : public KFbxNodeFinder
{
public:
    explicit AttributeTypeFinder(int pType) : mType(pType) {}
    void Reset() override { ClearResult(); }

protected:
    bool CheckNode(KFbxNode* pNode) override { return CarriesAttributeType(pNode, mType); }

private:
    int mType;
};

// Gives a skeleton root read from an old model (below the search root) the
// inherit type it was drawn with; accepts no node.
class OldSkeletonRootFixer : public KFbxNodeFinder
{
public:
    void Reset() override { ClearResult(); }

protected:
    bool CheckNode(KFbxNode* pNode) override
    {
        if (pNode == GetSearchRoot() || !pNode->IsOldVersion() || !pNode->GetSkeleton())
        {
            return false;
        }
        ETransformInheritType lType;
        pNode->GetTransformationInheritType(lType);
        const KFbxNode* lParent = pNode->GetParent();
        if (lType == eINHERIT_Rrs && lParent && !lParent->GetSkeleton())
        {
            pNode->SetTransformationInheritType(eINHERIT_RSrs);
        }
        return false;
    }
};

} // namespace

KFbxScene_internal::KFbxScene_internal(KFbxScene* pOwner) : KFbxObject_internal(pOwner) {}

KFbxScene_internal::~KFbxScene_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxScene_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxScene_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxScene)

KFbxScene::KFbxScene(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mInternal(nullptr), mLightSettings(nullptr), mCameraSettings(nullptr),
      mTimeSettings(nullptr), mTakeInfos(16), mError(kSceneErrors, kSceneErrorCount)
{
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxScene_internal(this));
    if (!mInternal)
    {
        // The scene is taken apart and answers null: it makes nothing more.
        return;
    }
    mInternal->Construct(KWorldGetCurrent());
    MakeMissingFixedNodes();
    mLightSettings = new (std::nothrow) KFbxGlobalLightSettings;
    mCameraSettings = new (std::nothrow) KFbxGlobalCameraSettings(pManager, this);
    mTimeSettings = new (std::nothrow) KFbxGlobalTimeSettings;
    AddGlobalSettings(this);
}

void KFbxScene::MakeMissingFixedNodes()
{
    KFbxSdkManager* lManager = GetFbxSdkManager();
    if (!mRootNode.Get())
    {
        KFbxNode* lRoot = KFbxNode::Create(lManager, kRootNodeName);
        if (lRoot)
        {
            lRoot->SetScene(this);
            mRootNode.Set(JoinedOrDestroyed(lRoot, IsConnectedSrcObject(lRoot)));
        }
    }
    if (!mCameraSwitcherNode.Get())
    {
        KFbxNode* lNode = KFbxNode::Create(lManager, kCameraSwitcherNodeName);
        if (lNode)
        {
            lNode->SetScene(this);
            lNode = JoinedOrDestroyed(lNode, IsConnectedSrcObject(lNode));
        }
        if (lNode)
        {
            lNode->SetVisibility(false);
            lNode->SetShadingMode(kCameraSwitcherShadingMode);
            KFbxCameraSwitcher* lSwitcher = KFbxCameraSwitcher::CreateUnnamed(lManager);
            if (lSwitcher)
            {
                lNode->SetNodeAttribute(lSwitcher);
                JoinedOrDestroyed(lSwitcher, lNode->IsConnectedSrcObject(lSwitcher));
            }
        }
        mCameraSwitcherNode.Set(lNode);
    }
}

KFbxScene::~KFbxScene()
{
    ClearTakeInfoArray(mTakeInfos);
}

KFbxObject_internal* KFbxScene::GetInternal() const
{
    return mInternal;
}

int KFbxScene::GetNameSpaceType() const
{
    return kSceneNameSpace;
}

bool KFbxScene::ConnectNotify(const KFbxConnectEvent& pEvent)
{
    if (pEvent.mType == eKFbxConnectAskDst && pEvent.mDst == this && pEvent.mSrc &&
        pEvent.mSrc->Is(KFbxObject::ClassId) && IsConnectedSrcObject(static_cast<KFbxObject*>(pEvent.mSrc)))
    {
        return false;
    }
    return KFbxObject::ConnectNotify(pEvent);
}

void KFbxScene::SetSceneInfo(KFbxSceneInfo* pSceneInfo)
{
    // Watched: a caller may destroy the information it was handed.
    mSceneInfo.Set(pSceneInfo);
}

void KFbxScene::DestroySceneInfo()
{
    KFbxSceneInfo* lSceneInfo = mSceneInfo.Get();
    mSceneInfo.Set(nullptr);
    // Information that another scene holds (stored there too, or one of its
    // objects) is only forgotten.
    if (lSceneInfo && IsOwnSource(lSceneInfo))
    {
        lSceneInfo->Destroy(false, false);
    }
}

void KFbxScene::DestroySettings()
{
    if (mLightSettings)
    {
        mLightSettings->Destroy();
        delete mLightSettings;
        mLightSettings = nullptr;
    }
    if (mCameraSettings)
    {
        mCameraSettings->Destroy();
        delete mCameraSettings;
        mCameraSettings = nullptr;
    }
    if (mTimeSettings)
    {
        mTimeSettings->Destroy();
        delete mTimeSettings;
        mTimeSettings = nullptr;
    }
}

void KFbxScene::DestroyDependents(bool pRecursive, bool pDependents)
{
    DestroySceneInfo();
    DestroySettings();
    ClearTakeInfoArray(mTakeInfos);
    // The sources, fixed nodes included, go through the object model's walk,
    // which takes deep graphs on a stack of its own.
    mRootNode.Set(nullptr);
    mCameraSwitcherNode.Set(nullptr);
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

void KFbxScene::ResetCameraSwitcherNode()
{
    KFbxNode* lNode = mCameraSwitcherNode.Get();
    RemoveTakeNodesButDefault(lNode);
    // A read writes only the lines its file has: whatever the last file gave
    // the kept node and its switcher would pass into the next, so both go
    // back to what a new switcher node holds.
    lNode->RestoreDefaultProperties();
    lNode->RestoreDefaultModelFields();
    lNode->SetName(kCameraSwitcherNodeName);
    lNode->SetVisibility(false);
    lNode->SetShadingMode(kCameraSwitcherShadingMode);
    if (KFbxCameraSwitcher* lSwitcher = lNode->GetCameraSwitcher())
    {
        // A new switcher, made only to be read from. One that was refused
        // any memory may lack a property: the kept one then keeps its own.
        const size_t lFailures = KMemoryGetFailureCount();
        if (KFbxCameraSwitcher* lFresh = KFbxCameraSwitcher::CreateUnnamed(GetFbxSdkManager()))
        {
            if (KMemoryGetFailureCount() == lFailures)
            {
                TakePropertiesOf(*lSwitcher, *lFresh);
            }
            lFresh->Destroy();
        }
        lSwitcher->SetDefaultCameraIndex(0);
        // The names the next file's camera indices would be mapped through.
        lSwitcher->ClearCameraNames();
    }
}

namespace {
// Takes the node out from under every node that holds it as a child: a caller
// may have connected it below several, and the recursive destruction of any
// of them would take the node along.
void DetachFromEveryParent(KFbxNode* pNode)
{
    for (int i = pNode ? pNode->GetDstObjectCount(KFbxNode::ClassId) : 0; i-- > 0;)
    {
        if (KFbxNode* lParent = static_cast<KFbxNode*>(pNode->GetDstObject(KFbxNode::ClassId, i)))
        {
            lParent->RemoveChild(pNode);
        }
    }
}
} // namespace

bool KFbxScene::IsOwnSource(const KFbxObject* pSource) const
{
    if (pSource->Is(KFbxScene::ClassId))
    {
        return false;
    }
    // An object in no scene is below one of the scene's own, which takes it.
    const KFbxScene* lScene = pSource->GetScene();
    return (!lScene || lScene == this) &&
           !(pSource->Is(KFbxNode::ClassId) && IsFixedNodeOfSceneOtherThan(pSource, this)) &&
           !(pSource->Is(KFbxSceneInfo::ClassId) && IsSceneInfoOfSceneOtherThan(pSource, this));
}

void KFbxScene::DetachForeignSources(const KFbxWatched<KFbxObject> (&pKept)[3])
{
    // From the back: a source let go leaves those before it in place. A kept
    // part lets go of everything that is not the scene's own; a part that
    // goes, of what its destruction would take along.
    const auto lLetGo = [this](KFbxObject* pOwner, bool pKept) {
        const KPlug* lOwnerPlug = pOwner->GetInternalPlug();
        for (int j = lOwnerPlug ? lOwnerPlug->GetSrcCount() : 0; j-- > 0;)
        {
            KFbxObject* lSource = EntryObject(lOwnerPlug->GetSrc(j));
            if (!lSource || IsOwnSource(lSource) || (!pKept && !KFbxShouldDestroySource(pOwner, lSource, true, true)))
            {
                continue;
            }
            if (pOwner->Is(KFbxNode::ClassId) && lSource->Is(KFbxNode::ClassId))
            {
                static_cast<KFbxNode*>(pOwner)->RemoveChild(static_cast<KFbxNode*>(lSource));
            }
            else
            {
                pOwner->DisconnectSrcObject(lSource);
            }
        }
    };
    const auto lIsKept = [&pKept](const KFbxObject* pObject) {
        return std::any_of(std::begin(pKept), std::end(pKept),
                           [pObject](const KFbxWatched<KFbxObject>& pKeptOne) { return pKeptOne.Get() == pObject; });
    };
    for (const KFbxWatched<KFbxObject>& lKept : pKept)
    {
        if (KFbxObject* lObject = lKept.Get())
        {
            // What hangs below a part in no scene is the scene's, and goes
            // with the rest: joined, it comes at the end of the list.
            lObject->SetScene(this);
            lLetGo(lObject, true);
        }
    }
    const KPlug* lPlug = GetInternalPlug();
    for (int i = 0; lPlug && i < lPlug->GetSrcCount(); ++i)
    {
        KFbxObject* lOwner = EntryObject(lPlug->GetSrc(i));
        if (!lOwner || lIsKept(lOwner) || !IsOwnSource(lOwner))
        {
            continue;
        }
        // Joined, what hangs below it in no scene is looked at here too.
        lOwner->SetScene(this);
        lLetGo(lOwner, false);
    }
}

void KFbxScene::Clear()
{
    // The scene information may be a source too; when it is the scene's
    // own it is destroyed once, here.
    DestroySceneInfo();
    KFbxNode* lSwitcherNode = mCameraSwitcherNode.Get();
    // A switcher that joined another scene after it was set is that scene's
    // node, and so is the attribute of another scene that a switcher carries:
    // they are let go, never kept, and a missing switcher is made anew below.
    if (lSwitcherNode && !IsOwnSource(lSwitcherNode))
    {
        mCameraSwitcherNode.Set(nullptr);
        lSwitcherNode = nullptr;
    }
    KFbxNodeAttribute* lSwitcher = lSwitcherNode ? lSwitcherNode->GetNodeAttribute() : nullptr;
    // Watched: whatever a caller hung them on, the destruction below may still
    // reach one of them, which is then made anew rather than reconnected.
    // They stay connected: taken out and put back, they would come after any
    // other scene they are a source of, which would then count them its own.
    KFbxWatched<KFbxObject> lKept[3];
    lKept[0].Set(mRootNode.Get());
    lKept[1].Set(lSwitcherNode);
    lKept[2].Set(lSwitcher && IsOwnSource(lSwitcher) ? lSwitcher : nullptr);
    DetachFromEveryParent(mRootNode.Get());
    DetachFromEveryParent(lSwitcherNode);
    DetachForeignSources(lKept);
    while (KFbxObject* lSource = FirstSourceObjectBut(this, lKept))
    {
        if (lSource->IsBeingDestroyed() || !IsOwnSource(lSource))
        {
            DisconnectSrcObject(lSource);
        }
        else
        {
            lSource->Destroy(true, true);
        }
    }
    bool lRefused[std::size(lKept)] = {};
    for (size_t i = 0; i < std::size(lKept); ++i)
    {
        // A kept object the caller had taken out of the scene comes back; the
        // switcher may have come back with its node already.
        KFbxObject* lObject = lKept[i].Get();
        lRefused[i] = lObject && !IsConnectedSrcObject(lObject) && !ConnectSrcObject(lObject);
    }
    // A kept object that refused to come back would stay in the manager
    // outside the cleared scene: it goes (the switcher before its node), and
    // a fixed node is made anew below.
    for (size_t i = std::size(lKept); i-- > 0;)
    {
        if (lRefused[i] && lKept[i].Get())
        {
            lKept[i].Get()->Destroy();
        }
    }
    RemoveTakeNodesButDefault(mRootNode.Get());
    if (mCameraSwitcherNode.Get())
    {
        ResetCameraSwitcherNode();
    }
    if (mLightSettings)
    {
        mLightSettings->RestoreDefaultSettings();
    }
    if (mCameraSettings)
    {
        mCameraSettings->RestoreDefaultSettings();
    }
    if (mTimeSettings)
    {
        mTimeSettings->RestoreDefaultSettings();
    }
    AddGlobalSettings(this);
    MakeMissingFixedNodes();
    mCurrentTakeName = "";
    ClearTakeInfoArray(mTakeInfos);
}

void KFbxScene::SetCameraSwitcherNode(KFbxNode* pNode)
{
    KFbxNode* lCurrent = mCameraSwitcherNode.Get();
    if (!pNode || pNode == lCurrent || pNode == mRootNode.Get() || !IsOwnSource(pNode))
    {
        return;
    }
    if (lCurrent && IsOwnSource(lCurrent))
    {
        lCurrent->Destroy(false, false);
    }
    // Watched: the node may be one the scene does not hold, whose destruction
    // the scene would otherwise not hear of.
    mCameraSwitcherNode.Set(pNode);
}

KFbxGlobalSettings* KFbxScene::GetGlobalSettings() const
{
    return KFbxSourceOf<KFbxGlobalSettings>(this, 0);
}

// ---------------------------------------------------------------------------
// Sources by class

int KFbxScene::GetMaterialCount() const
{
    return GetSrcObjectCount(KFbxSurfaceMaterial::ClassId);
}

KFbxSurfaceMaterial* KFbxScene::GetMaterial(int pIndex) const
{
    return KFbxSourceOf<KFbxSurfaceMaterial>(this, pIndex);
}

KFbxSurfaceMaterial* KFbxScene::GetMaterialByName(const char* pName) const
{
    return KFbxSourceByName<KFbxSurfaceMaterial>(this, pName);
}

int KFbxScene::GetTextureCount() const
{
    return GetSrcObjectCount(KFbxTexture::ClassId);
}

KFbxTexture* KFbxScene::GetTexture(int pIndex) const
{
    return KFbxSourceOf<KFbxTexture>(this, pIndex);
}

KFbxTexture* KFbxScene::GetTextureByName(const char* pName) const
{
    return KFbxSourceByName<KFbxTexture>(this, pName);
}

int KFbxScene::GetVideoCount() const
{
    return GetSrcObjectCount(KFbxVideo::ClassId);
}

KFbxVideo* KFbxScene::GetVideo(int pIndex) const
{
    return KFbxSourceOf<KFbxVideo>(this, pIndex);
}

int KFbxScene::GetTakeNodeContainerCount() const
{
    return GetSrcObjectCount(KFbxTakeNodeContainer::ClassId);
}

KFbxTakeNodeContainer* KFbxScene::GetTakeNodeContainer(int pIndex) const
{
    return KFbxSourceOf<KFbxTakeNodeContainer>(this, pIndex);
}

int KFbxScene::GetGenericNodeCount() const
{
    return GetSrcObjectCount(KFbxGenericNode::ClassId);
}

KFbxGenericNode* KFbxScene::GetGenericNode(int pIndex) const
{
    return KFbxSourceOf<KFbxGenericNode>(this, pIndex);
}

KFbxGenericNode* KFbxScene::GetGenericNodeByName(const char* pName) const
{
    return KFbxSourceByName<KFbxGenericNode>(this, pName);
}

int KFbxScene::GetPoseCount() const
{
    return GetSrcObjectCount(KFbxPose::ClassId);
}

KFbxPose* KFbxScene::GetPose(int pIndex) const
{
    return KFbxSourceOf<KFbxPose>(this, pIndex);
}

KFbxSurfaceMaterial* KFbxGetSrcSurfaceMaterial(const KFbxObject* pObject, int pIndex)
{
    return KFbxSourceOf<KFbxSurfaceMaterial>(pObject, pIndex);
}

KFbxTexture* KFbxGetSrcTexture(const KFbxObject* pObject, int pIndex)
{
    return KFbxSourceOf<KFbxTexture>(pObject, pIndex);
}

// ---------------------------------------------------------------------------
// Node queries

KFbxNode* KFbxScene::FindNodeByName(const KString& pName) const
{
    for (int i = 0; i < GetSrcObjectCount(KFbxNode::ClassId); ++i)
    {
        KFbxNode* lNode = KFbxSourceOf<KFbxNode>(this, i);
        if (lNode && lNode->GetNameAsString() == pName)
        {
            return lNode;
        }
    }
    return nullptr;
}

void KFbxScene::FillNodeArrayByAttributeType(KPointerArray& pNodes, int pAttributeType, bool pRecursive) const
{
    pNodes.Clear();
    if (pRecursive)
    {
        AttributeTypeFinder lFinder(pAttributeType);
        pNodes = lFinder.Find(mRootNode.Get());
        return;
    }
    for (int i = 0; i < GetSrcObjectCount(KFbxNode::ClassId); ++i)
    {
        KFbxNode* lNode = KFbxSourceOf<KFbxNode>(this, i);
        if (lNode && CarriesAttributeType(lNode, pAttributeType))
        {
            pNodes.Add(lNode);
        }
    }
}

void KFbxScene::FillTextureArray(KPointerArray& pTextures) const
{
    pTextures.Clear();
    for (int i = 0; i < GetTextureCount(); ++i)
    {
        pTextures.Add(GetTexture(i));
    }
}

void KFbxScene::FillMaterialArray(KPointerArray& pMaterials) const
{
    pMaterials.Clear();
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        pMaterials.Add(GetMaterial(i));
    }
}

// ---------------------------------------------------------------------------
// Takes

bool KFbxScene::SetCurrentTake(const char* pName)
{
    mCurrentTakeName = pName ? pName : "";
    bool lAll = true;
    // Choosing a take connects nothing to the scene: the containers are
    // counted once, not again at every step.
    const int lCount = GetTakeNodeContainerCount();
    for (int i = 0; i < lCount; ++i)
    {
        KFbxTakeNodeContainer* lContainer = GetTakeNodeContainer(i);
        // Every container is asked, even after one has refused.
        if (lContainer && !lContainer->SetCurrentTakeNode(mCurrentTakeName.Buffer()))
        {
            lAll = false;
        }
    }
    if (!lAll)
    {
        KString lMessage("Not all nodes have a take node called ");
        lMessage += mCurrentTakeName;
        mError.SetLastError(kTakeError, lMessage.Buffer());
    }
    return lAll;
}

bool KFbxScene::FillTakeNameArray(KStringPointerArray& pNames) const
{
    pNames.DeleteAndClear();
    // The names met are looked up in the copies listed, which stay in place:
    // a file may name many takes, each on a model of its own.
    std::unordered_set<std::string_view, std::hash<std::string_view>, std::equal_to<std::string_view>,
                       KMemoryAllocator<std::string_view>>
        lListed;
    bool lAll = true;
    const bool lTried = KMemoryTry([&] {
        for (int i = 0; i < GetTakeNodeContainerCount(); ++i)
        {
            const KFbxTakeNodeContainer* lContainer = GetTakeNodeContainer(i);
            for (int t = 0; lContainer && t < lContainer->GetTakeNodeCount(); ++t)
            {
                const char* lName = lContainer->GetTakeNodeName(t);
                if (!lName || lListed.count(lName) > 0)
                {
                    continue;
                }
                KString* lCopy = new (std::nothrow) KString(lName);
                if (!lCopy || !lCopy->IsOK() || pNames.Add(lCopy) < 0)
                {
                    KString::Destroy(lCopy);
                    lAll = false;
                    return;
                }
                lListed.insert(lCopy->Buffer());
            }
        }
    });
    if (!lTried || !lAll)
    {
        // A list short of a name would pass for the scene's takes.
        pNames.DeleteAndClear();
        return false;
    }
    return true;
}

bool KFbxScene::TakeExists(const KString& pName) const
{
    for (int i = 0; i < GetTakeNodeContainerCount(); ++i)
    {
        const KFbxTakeNodeContainer* lContainer = GetTakeNodeContainer(i);
        for (int t = 0; lContainer && t < lContainer->GetTakeNodeCount(); ++t)
        {
            if (pName == lContainer->GetTakeNodeName(t))
            {
                return true;
            }
        }
    }
    return false;
}

KFbxTakeInfo* KFbxScene::GetTakeInfo(const KString& pName) const
{
    for (int i = 0; i < mTakeInfos.GetCount(); ++i)
    {
        KFbxTakeInfo* lInfo = static_cast<KFbxTakeInfo*>(mTakeInfos[i]);
        if (lInfo->mName == pName)
        {
            return lInfo;
        }
    }
    return nullptr;
}

bool KFbxScene::SetTakeInfo(const KFbxTakeInfo& pTakeInfo)
{
    if (!TakeExists(pTakeInfo.mName))
    {
        return false;
    }
    if (KFbxTakeInfo* lInfo = GetTakeInfo(pTakeInfo.mName))
    {
        *lInfo = pTakeInfo;
        return true;
    }
    KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(pTakeInfo);
    if (!lCopy || mTakeInfos.Add(lCopy) < 0)
    {
        delete lCopy;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Fix-ups after a read

void KFbxScene::FixSkeletonRootInheritType(KFbxNode* pNode)
{
    OldSkeletonRootFixer lFixer;
    lFixer.Find(pNode);
}
