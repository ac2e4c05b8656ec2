// The SDK manager: library start and end, the registration of the public
// classes, object creation by class id, the object list and its lookups, the
// layer-element pools and the user notification. What names the classes above
// the object layer (the class table, the typed finders, the destroy rule, the
// layer-element kinds) is in fbxfilesdk/kfbxregistry.cpp.
#include "fbxfilesdk/object/kfbxsdkmanager.h"

#include <mutex>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxdatatype.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxregistryhooks.h"
#include "fbxfilesdk/object/kfbxusernotification.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// What the managers of every thread share is changed only under this lock:
// the counts below, the library's start and stop, the format registry's use
// count and the one-time registration of the public classes and the data
// types. It is taken while a manager comes or goes, never on the paths that
// make or read objects.
std::mutex gLibraryLock;
int gSdkManagerCount = 0;
int gLibraryInitCount = 0;
// Set by the first manager; the data types stay registered for the process.
int gDataTypesRegistered = 0;

const char* const gSdkManagerMessages[] = {"Object not found", ""};

// The public classes by name, as every manager starts with them: made once
// all of their records exist (one refused its memory is made again by a
// later manager, which meanwhile names the classes itself), never changed
// after, so that managers of any thread read it unguarded. Reachable to the
// process's end like the records it names.
const KFbxClassRegistry::NameMap* SharedPublicClassNames()
{
    static std::mutex sLock;
    static const KFbxClassRegistry::NameMap* sNames = nullptr;
    std::lock_guard<std::mutex> lLock(sLock);
    if (sNames)
    {
        return sNames;
    }
    const KFbxRegistryHooks& lHooks = KFbxGetRegistryHooks();
    if (!KFbxPlug::ClassId.IsValid())
    {
        return nullptr;
    }
    for (size_t i = 0; i < lHooks.mPublicClassCount; ++i)
    {
        if (!lHooks.mPublicClasses[i].mClassId->IsValid())
        {
            return nullptr;
        }
    }
    KFbxClassRegistry::NameMap* lNames = new (std::nothrow) KFbxClassRegistry::NameMap;
    if (!lNames)
    {
        return nullptr;
    }
    // In registration order: a later class of the same name replaces the earlier.
    (*lNames)[KFbxPlug::ClassId.GetName()] = KFbxPlug::ClassId;
    for (size_t i = 0; i < lHooks.mPublicClassCount; ++i)
    {
        const KFbxClassId& lClassId = *lHooks.mPublicClasses[i].mClassId;
        (*lNames)[lClassId.GetName()] = lClassId;
    }
    sNames = lNames;
    return sNames;
}

KFbxObject* FirstOf(const KFbxSdkManager* pManager, const KFbxClassId& pClassId)
{
    return pManager->GetSrcObject(pClassId, 0);
}

// The library's start and stop, called with the library lock held.
void LibraryInitLocked()
{
    if (gLibraryInitCount++ == 0)
    {
        KPlugSystemInit();
        KMemoryReusePool::Initialize();
        KWorldSetCurrent(KWorld::Create());
    }
}

void LibraryReleaseLocked()
{
    if (gLibraryInitCount > 0 && --gLibraryInitCount == 0)
    {
        KWorldDestroy(KWorldGetCurrent());
        KWorldSetCurrent(nullptr);
        KMemoryReusePool::Shutdown();
        KPlugSystemRelease();
    }
}
} // namespace

void KFbxLibraryInit()
{
    std::lock_guard<std::mutex> lLock(gLibraryLock);
    LibraryInitLocked();
}

void KFbxLibraryRelease()
{
    std::lock_guard<std::mutex> lLock(gLibraryLock);
    LibraryReleaseLocked();
}

KFbxSdkManager* KFbxSdkManager::Create()
{
    KFbxSdkManager* lManager = new (std::nothrow) KFbxSdkManager;
    if (lManager && (!lManager->mObjectList || !lManager->mRegistry))
    {
        lManager->Destroy();
        return nullptr;
    }
    return lManager;
}

KFbxSdkManager::KFbxSdkManager()
    : mUserNotification(nullptr), mObjectList(nullptr), mError(gSdkManagerMessages, 2), mRegistry(nullptr)
{
    // Held to the end: a manager of another thread neither stops the library
    // under this one nor sees the classes half registered.
    std::lock_guard<std::mutex> lLock(gLibraryLock);
    if (gSdkManagerCount == 0)
    {
        LibraryInitLocked();
    }
    ++gSdkManagerCount;
    mRegistry = new (std::nothrow) KFbxClassRegistry;
    mObjectList = KObject::KeepingOwnHooks(new (std::nothrow) KObjectList);
    if (mObjectList)
    {
        mObjectList->Construct(KWorldGetCurrent());
    }
    KFbxGetRegistryHooks().mAcquireFormats();
    RegisterClasses();
    if (gDataTypesRegistered == 0)
    {
        KFbxRegisterDataTypes(this);
        gDataTypesRegistered = 1;
    }
}

KFbxSdkManager::~KFbxSdkManager()
{
    // Objects first: a geometry's layers may still point at pooled elements.
    DestroyAllObjects();
    DeleteLayerElements();
    if (mObjectList)
    {
        mObjectList->Destruct();
        mObjectList->Destroy(0);
        mObjectList = nullptr;
    }
    if (mRegistry)
    {
        mRegistry->Clear();
        delete mRegistry;
        mRegistry = nullptr;
    }
    DeleteClassRecords();
    std::lock_guard<std::mutex> lLock(gLibraryLock);
    if (--gSdkManagerCount == 0)
    {
        LibraryReleaseLocked();
    }
    KFbxGetRegistryHooks().mReleaseFormats();
}

void KFbxSdkManager::Destroy()
{
    delete this;
}

void KFbxSdkManager::DeleteLayerElements()
{
    const KFbxLayerElementKind* lKinds = KFbxGetRegistryHooks().mLayerElementKinds;
    for (int lPool = 0; lPool < eLayerElementPoolCount; ++lPool)
    {
        KPointerArray& lElements = mLayerElementPools[lPool];
        for (int i = lElements.GetCount() - 1; i >= 0; --i)
        {
            lKinds[lPool].mDelete(lElements[i]);
            lElements[i] = nullptr;
        }
        lElements.Clear();
    }
}

void KFbxSdkManager::DeleteClassRecords()
{
    // No object of these classes is left, and no other manager knows them.
    while (void* lRecord = mClassRecords.RemoveLast())
    {
        delete static_cast<KFbxClassIdInfo*>(lRecord);
    }
    mClassRecords.Clear();
}

template <class T>
T* KFbxSdkManager::KeepLayerElement(T* pElement, const char* pName, ELayerElementPool pPool)
{
    if (!pElement)
    {
        return nullptr;
    }
    const KFbxLayerElementKind& lKind = KFbxGetRegistryHooks().mLayerElementKinds[pPool];
    if (mLayerElementPools[pPool].Add(pElement) < 0)
    {
        lKind.mDelete(pElement);
        return nullptr;
    }
    lKind.mName(pElement, pName ? pName : "");
    return pElement;
}

template <class T>
T* KFbxSdkManager::CreateLayerElement(const char* pName, ELayerElementPool pPool)
{
    // The kind makes an element of the pool's own class.
    return KeepLayerElement(static_cast<T*>(KFbxGetRegistryHooks().mLayerElementKinds[pPool].mNew()), pName, pPool);
}

KFbxLayerElementNormal* KFbxSdkManager::CreateLayerElementNormal(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementNormal>(pName, eLayerElementNormal);
}

KFbxLayerElementMaterial* KFbxSdkManager::CreateLayerElementMaterial(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementMaterial>(pName, eLayerElementMaterial);
}

KFbxLayerElementPolygonGroup* KFbxSdkManager::CreateLayerElementPolygonGroup(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementPolygonGroup>(pName, eLayerElementPolygonGroup);
}

KFbxLayerElementUV* KFbxSdkManager::CreateLayerElementUV(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementUV>(pName, eLayerElementUV);
}

KFbxLayerElementVertexColor* KFbxSdkManager::CreateLayerElementVertexColor(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementVertexColor>(pName, eLayerElementVertexColor);
}

KFbxLayerElementSmoothing* KFbxSdkManager::CreateLayerElementSmoothing(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementSmoothing>(pName, eLayerElementSmoothing);
}

KFbxLayerElementVisibility* KFbxSdkManager::CreateLayerElementVisibility(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementVisibility>(pName, eLayerElementVisibility);
}

KFbxLayerElementTexture* KFbxSdkManager::CreateLayerElementTexture(const char* pName)
{
    return CreateLayerElement<KFbxLayerElementTexture>(pName, eLayerElementTexture);
}

KFbxLayerElementUserData* KFbxSdkManager::CreateLayerElementUserData(const char* pName, int pId,
                                                                     const KTypedArray<KFbxDataType>& pDataTypes,
                                                                     const KStringPointerArray& pNames)
{
    return KeepLayerElement(KFbxGetRegistryHooks().mNewUserData(pId, pDataTypes, pNames), pName,
                            eLayerElementUserData);
}

KFbxLayerElementUserData* KFbxSdkManager::CopyLayerElementUserData(const char* pName,
                                                                   const KFbxLayerElementUserData* pOther)
{
    return KeepLayerElement(KFbxGetRegistryHooks().mCopyUserData(pOther), pName, eLayerElementUserData);
}

int KFbxSdkManager::GetLayerElementCount(int pPool) const
{
    return pPool >= 0 && pPool < eLayerElementPoolCount ? mLayerElementPools[pPool].GetCount() : 0;
}

KFbxUserNotification* KFbxSdkManager::CreateUserNotification(const KString& pLogFileName,
                                                             const KString& pSessionDescription)
{
    if (mUserNotification)
    {
        return nullptr;
    }
    mUserNotification = new (std::nothrow) KFbxUserNotification(pLogFileName, pSessionDescription);
    return mUserNotification;
}

bool KFbxSdkManager::DestroyUserNotification()
{
    if (mUserNotification)
    {
        mUserNotification->Flush();
        delete mUserNotification;
        mUserNotification = nullptr;
    }
    return true;
}

KFbxPlug* KFbxSdkManager::CreateObject(const KFbxClassId& pClassId, const char* pName)
{
    KFbxPlug* lObject = pClassId.Create(this, pName);
    if (lObject)
    {
        lObject->SetRuntimeClassId(pClassId);
        // An object the list had no room for would outlive the manager's
        // shut-down: it goes at once, as a refused allocation.
        if (!AddObject(lObject) && lObject->Is(KFbxObject::ClassId))
        {
            lObject->Destroy();
            return nullptr;
        }
    }
    return lObject;
}

KFbxConstraint* KFbxSdkManager::CreateConstraint(const char* pName, int pType)
{
    return KFbxGetRegistryHooks().mCreateConstraint(this, pName, pType);
}

bool KFbxSdkManager::AddObject(KFbxPlug* pObject)
{
    if (!pObject || !pObject->Is(KFbxObject::ClassId) || !mObjectList)
    {
        return false;
    }
    // An object's internal object is its own private part.
    KFbxObject_internal* lInternal = static_cast<KFbxObject*>(pObject)->GetInternal();
    // Listed twice, an object would leave a dangling entry behind when it
    // removes itself on destruction. One without destinations (every new
    // object) is in no list: the search is left for the others.
    if (!lInternal || (lInternal->GetDstCount() > 0 && mObjectList->IsConnectedSrc(lInternal)))
    {
        return false;
    }
    // An object on its way out has left the list for good: listed again, it
    // would be found by a shut-down that cannot destroy it a second time.
    if (lInternal->GetFbxObject() && lInternal->GetFbxObject()->IsBeingDestroyed())
    {
        return false;
    }
    return mObjectList->ConnectSrc(lInternal);
}

bool KFbxSdkManager::RemoveObject(KFbxPlug* pObject)
{
    if (!pObject || !pObject->Is(KFbxObject::ClassId))
    {
        return false;
    }
    KObject* lInternal = pObject->GetInternalObject();
    if (!lInternal || !mObjectList || !mObjectList->DisconnectSrc(lInternal))
    {
        mError.SetLastErrorId(eKFbxSdkManagerObjectNotFound);
        return false;
    }
    return true;
}

int KFbxSdkManager::GetSrcObjectCount(const KFbxClassId& pClassId) const
{
    return KFbxPlug::GetSrcCount(mObjectList, KFbxPlug::GetClassFilter(pClassId));
}

KFbxObject* KFbxSdkManager::GetSrcObject(const KFbxClassId& pClassId, int pIndex) const
{
    return KFbxPlug::GetSrc(mObjectList, KFbxPlug::GetClassFilter(pClassId), pIndex);
}

KFbxObject* KFbxSdkManager::FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart) const
{
    return KFbxPlug::FindSrc(mObjectList, KFbxPlug::GetClassFilter(pClassId), pName, pStart);
}

KFbxNode* KFbxSdkManager::FindNode(const char* pName, int pStart) const
{
    return KFbxGetRegistryHooks().mFindNode(this, pName, pStart);
}

KFbxSurfaceMaterial* KFbxSdkManager::FindSurfaceMaterial(const char* pName, int pStart) const
{
    return KFbxGetRegistryHooks().mFindSurfaceMaterial(this, pName, pStart);
}

KFbxTexture* KFbxSdkManager::FindTexture(const char* pName, int pStart) const
{
    return KFbxGetRegistryHooks().mFindTexture(this, pName, pStart);
}

KFbxVideo* KFbxSdkManager::FindVideo(const char* pName, int pStart) const
{
    return KFbxGetRegistryHooks().mFindVideo(this, pName, pStart);
}

KFbxPose* KFbxSdkManager::FindPose(const char* pName, int pStart) const
{
    return KFbxGetRegistryHooks().mFindPose(this, pName, pStart);
}

KFbxGenericNode* KFbxSdkManager::FindGenericNode(const char* pName, int pStart) const
{
    return KFbxGetRegistryHooks().mFindGenericNode(this, pName, pStart);
}

bool KFbxSdkManager::DestroyObject(KFbxPlug* pObject)
{
    return DestroyObjectRecursive(pObject, false);
}

bool KFbxSdkManager::DestroyObjectRecursive(KFbxPlug* pObject, bool pRecursive)
{
    if (pObject)
    {
        pObject->Destroy(pRecursive, false);
    }
    return true;
}

void KFbxSdkManager::DestroyAllObjects()
{
    while (KFbxObject* lScene = FirstOf(this, *KFbxGetRegistryHooks().mSceneClassId))
    {
        lScene->Destroy(true, false);
    }
    while (KFbxObject* lNode = FirstOf(this, *KFbxGetRegistryHooks().mNodeClassId))
    {
        lNode->Destroy(true, false);
    }
    // The rest by the list itself, not by a class view: an object whose
    // run-time class was registered outside the object classes is in no view
    // of them but is listed all the same.
    while (mObjectList && mObjectList->GetSrcCount() > 0)
    {
        if (KFbxPlug* lObject = KFbxGetPublicPlug(mObjectList->GetSrc(0)))
        {
            lObject->Destroy(false, false);
        }
        else
        {
            mObjectList->DisconnectSrcAt(0);
        }
    }
    DestroyUserNotification();
}

KFbxClassId KFbxSdkManager::RegisterClass(const char* pName, const KFbxClassId& pParent, kFbxPlugConstructor pCreate,
                                          const char* pTypeName, const char* pSubTypeName)
{
    KFbxClassId lClassId(pName, pParent, pCreate);
    if (!lClassId.IsValid())
    {
        return lClassId;
    }
    lClassId.GetClassIdInfo()->mGoesWithManager = true;
    if (mClassRecords.Add(lClassId.GetClassIdInfo()) < 0)
    {
        delete lClassId.GetClassIdInfo();
        return KFbxClassId();
    }
    const bool lTyped = pTypeName && pSubTypeName;
    if (lTyped)
    {
        lClassId.SetObjectTypeName(pTypeName);
        lClassId.SetObjectSubTypeName(pSubTypeName);
    }
    if (!mRegistry)
    {
        return lClassId;
    }
    mRegistry->AddByName(lClassId);
    if (lTyped)
    {
        mRegistry->AddByTypeNames(lClassId);
    }
    return lClassId;
}

bool KFbxSdkManager::AddRegisteredClass(const KFbxClassId& pClassId)
{
    if (!pClassId.IsValid() || !mRegistry)
    {
        return false;
    }
    mRegistry->AddByName(pClassId);
    return true;
}

bool KFbxSdkManager::RegisterClasses()
{
    // The public classes are registered once per process and their records
    // live as long as their class-id globals; a later manager registers
    // nothing again but can name every class that is registered.
    if (!KFbxPlug::ClassId.IsValid())
    {
        KFbxPlug::ClassId = KFbxClassId("KFbxPlug", KFbxClassId(), nullptr);
    }
    const KFbxRegistryHooks& lHooks = KFbxGetRegistryHooks();
    for (size_t i = 0; i < lHooks.mPublicClassCount; ++i)
    {
        const KFbxPublicClass& lEntry = lHooks.mPublicClasses[i];
        if (!lEntry.mClassId->IsValid())
        {
            *lEntry.mClassId = KFbxClassId(lEntry.mName, *lEntry.mParent, lEntry.mCreate);
        }
    }
    // The public names are shared by every manager rather than copied into
    // each; without the shared map they are added one by one, as valid.
    const KFbxClassRegistry::NameMap* lShared = mRegistry ? SharedPublicClassNames() : nullptr;
    if (lShared)
    {
        mRegistry->ShareNames(lShared);
    }
    else
    {
        AddRegisteredClass(KFbxPlug::ClassId);
        for (size_t i = 0; i < lHooks.mPublicClassCount; ++i)
        {
            AddRegisteredClass(*lHooks.mPublicClasses[i].mClassId);
        }
    }
    // This manager's own classes come after the public ones, as registered.
    for (int i = 0; i < mClassRecords.GetCount(); ++i)
    {
        AddRegisteredClass(KFbxClassId(static_cast<KFbxClassIdInfo*>(mClassRecords[i])));
    }
    return true;
}

KFbxClassId KFbxSdkManager::FindClassIdByTypeNames(const char* pTypeName, const char* pSubTypeName) const
{
    return mRegistry ? mRegistry->FindByTypeNames(pTypeName, pSubTypeName) : KFbxClassId();
}

KFbxClassId KFbxSdkManager::FindClassIdByName(const char* pName) const
{
    return mRegistry ? mRegistry->FindByName(pName) : KFbxClassId();
}

int KFbxSdkManager::GetTypeNamedClassCount() const
{
    return mRegistry ? mRegistry->GetTypeNamedCount() : 0;
}

bool KFbxShouldDestroySource(KFbxObject* pOwner, KFbxObject* pSource, bool pRecursive, bool)
{
    return KFbxGetRegistryHooks().mShouldDestroySource(pOwner, pSource, pRecursive);
}
