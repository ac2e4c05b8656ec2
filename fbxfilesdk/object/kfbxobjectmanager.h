// KFbxObjectManager: the process-wide broadcaster of the library's object
// event. The temporary-file manager of the FBX import registers for it; the
// FBX reader posts it when a file's password check fails. Also IRegister, the
// interface through which callbacks are registered for an object's events.
#ifndef FBXFILESDK_OBJECT_KFBXOBJECTMANAGER_H
#define FBXFILESDK_OBJECT_KFBXOBJECTMANAGER_H

#include <cstdint>

#include "fbxfilesdk/object/keventcallbacklist.h"
#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/object/kplug.h"

// Registration of callbacks for the events of an object (interface id 3).
class IRegister : public IKObject
{
public:
    virtual bool Register(uint32_t pEventId, void* pUserData, KEventCallback pCallback, int pPriority) = 0;
    virtual bool Unregister(uint32_t pEventId, void* pUserData, KEventCallback pCallback) = 0;
};

// The one event id of the object manager.
const uint32_t kFbxObjectManagerEventId = 0x34538402u;

// The record its callbacks receive: the two values given to the post.
struct KFbxObjectManagerEvent : KEventRecord
{
    void* mObject;
    int mKind;
};

class KFbxObjectManager : public ICallback, public IRegister
{
public:
    // The instance, created on the first call; null when it could not be
    // created or once it has been destroyed (it is never created twice).
    static KFbxObjectManager* GetInstance();

    // Ids 0 and 2 give the ICallback part, 3 the IRegister part; others null.
    void* GetInterface(uint32_t pInterfaceId, int pReserved) override;
    void Destroy(int pReserved) override;
    // Only the object manager's event id is accepted; every callback gets the
    // same priority, whatever is asked.
    bool Register(uint32_t pEventId, void* pUserData, KEventCallback pCallback, int pPriority) override;
    // Removes the pair when it is registered; false only for another event id.
    bool Unregister(uint32_t pEventId, void* pUserData, KEventCallback pCallback) override;

    // Dispatches one event with the two values to every registered callback,
    // with the IRegister part as the sender.
    void PostEvent(void* pObject, int pKind);

private:
    KFbxObjectManager() = default;
    ~KFbxObjectManager() override;
    KFbxObjectManager(const KFbxObjectManager&) = delete;
    KFbxObjectManager& operator=(const KFbxObjectManager&) = delete;

    KEventCallbackList mCallbacks;
};

// Registers or unregisters a callback for the object manager's event,
// creating the manager when needed; false when there is no manager.
bool KFbxObjectManagerRegister(void* pUserData, KEventCallback pCallback);
bool KFbxObjectManagerUnregister(void* pUserData, KEventCallback pCallback);
// Posts the event when the object manager exists; it is not created for it.
void KFbxObjectManagerNotify(void* pObject, int pKind);

#endif
