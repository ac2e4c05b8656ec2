// The object manager: one instance per process at most, created on first use
// and kept to the end unless a caller destroys it; registered callbacks are
// called for each posted event.
#include "fbxfilesdk/object/kfbxobjectmanager.h"

#include <mutex>
#include <new>

namespace {
// Constant-initialised, so ready before any static constructor runs.
KFbxObjectManager* gInstance = nullptr;
bool gMayCreate = true;
// Readers of any thread post events and register with the one instance: the
// instance and its callback list are made, changed and walked under this
// lock. A callback may register, unregister or post again from its own
// thread, hence a recursive lock.
std::recursive_mutex gLock;

const int kCallbackPriority = 0x7fffffff;
} // namespace

KFbxObjectManager* KFbxObjectManager::GetInstance()
{
    std::lock_guard<std::recursive_mutex> lLock(gLock);
    if (!gInstance && gMayCreate)
    {
        gInstance = new (std::nothrow) KFbxObjectManager;
        gMayCreate = false;
    }
    return gInstance;
}

KFbxObjectManager::~KFbxObjectManager()
{
    // A destroyed instance must not be handed out again.
    std::lock_guard<std::recursive_mutex> lLock(gLock);
    if (gInstance == this)
    {
        gInstance = nullptr;
    }
}

void* KFbxObjectManager::GetInterface(uint32_t pInterfaceId, int)
{
    switch (pInterfaceId)
    {
    case kInterfaceIKObject:
    case kInterfaceICallback: return static_cast<ICallback*>(this);
    case kInterfaceIRegister: return static_cast<IRegister*>(this);
    default: return nullptr;
    }
}

void KFbxObjectManager::Destroy(int)
{
    delete this;
}

bool KFbxObjectManager::Register(uint32_t pEventId, void* pUserData, KEventCallback pCallback, int)
{
    std::lock_guard<std::recursive_mutex> lLock(gLock);
    return pEventId == kFbxObjectManagerEventId && mCallbacks.Add(pUserData, pCallback, kCallbackPriority);
}

bool KFbxObjectManager::Unregister(uint32_t pEventId, void* pUserData, KEventCallback pCallback)
{
    if (pEventId != kFbxObjectManagerEventId)
    {
        return false;
    }
    // Afterwards the pair is not registered, whether it was before or not.
    std::lock_guard<std::recursive_mutex> lLock(gLock);
    mCallbacks.Remove(pUserData, pCallback);
    return true;
}

void KFbxObjectManager::PostEvent(void* pObject, int pKind)
{
    KFbxObjectManagerEvent lEvent;
    lEvent.mType = kFbxObjectManagerEventId;
    lEvent.mConsumed = 0;
    lEvent.mObject = pObject;
    lEvent.mKind = pKind;
    std::lock_guard<std::recursive_mutex> lLock(gLock);
    mCallbacks.Dispatch(static_cast<IRegister*>(this), &lEvent);
}

bool KFbxObjectManagerRegister(void* pUserData, KEventCallback pCallback)
{
    KFbxObjectManager* lManager = KFbxObjectManager::GetInstance();
    return lManager && lManager->Register(kFbxObjectManagerEventId, pUserData, pCallback, 0);
}

bool KFbxObjectManagerUnregister(void* pUserData, KEventCallback pCallback)
{
    KFbxObjectManager* lManager = KFbxObjectManager::GetInstance();
    return lManager && lManager->Unregister(kFbxObjectManagerEventId, pUserData, pCallback);
}

void KFbxObjectManagerNotify(void* pObject, int pKind)
{
    std::lock_guard<std::recursive_mutex> lLock(gLock);
    if (gInstance)
    {
        gInstance->PostEvent(pObject, pKind);
    }
}
