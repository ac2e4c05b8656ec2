// KObject: the named object of the model. A plug that owns properties (its
// children), has names, belongs to a world, and turns the raw connection
// events of its plug into object-level records and container notifications.
#ifndef FBXFILESDK_OBJECT_KOBJECT_H
#define FBXFILESDK_OBJECT_KOBJECT_H

#include <cstdint>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kplug.h"
#include "fbxfilesdk/object/kproperty.h"

class KDataType;
class KEventCallbackList;
class KWorld;

// Object flag bits.
enum
{
    eKObjectMerged = 2,
    eKObjectRefusesUserProperties = 32
};
const uint32_t kKObjectDefaultFlags = 0x2B3DF;

// Life flag: set when the destruct step starts.
const uint32_t kKObjectLifeDestroying = 8;

// State flag bits.
enum
{
    eKObjectStateSelected = 1,
    eKObjectStateSecond = 2
};

// Notification kinds of NotifyContainer.
enum
{
    eKObjectNotifyDestroyed = 1,
    eKObjectNotifySourceConnected = 4,
    eKObjectNotifySourceDisconnected = 5,
    eKObjectNotifyStateSet = 6,
    eKObjectNotifyStateCleared = 7,
    eKObjectNotifyBeforeSetInitialName = 8,
    eKObjectNotifyBeforeSetName = 10,
    eKObjectNotifyAfterSetInitialName = 12,
    eKObjectNotifyAfterSetName = 14,
    eKObjectNotifySecondStateSet = 16,
    eKObjectNotifySecondStateCleared = 17,
    eKObjectNotifyStateRenewed = 27,
    eKObjectNotifySourceConnecting = 30,
    eKObjectNotifySourceDisconnecting = 31,
    eKObjectNotifySourceChanged = 33,
    eKObjectNotifyConnect14 = 34,
    eKObjectNotifyConnect15 = 35
};

// Notification kinds of PropertyNotify.
enum
{
    eKObjectPropertyAdding = 8,
    eKObjectPropertyRemoving = 9,
    eKObjectPropertyAdded = 11,
    eKObjectPropertyRemoved = 12
};

// The record dispatched on an object's event callback list for each of its
// own connection changes.
struct KEventRecord
{
    uint32_t mType;
    // The low byte is the consumed flag: a callback sets it to stop the dispatch.
    uint32_t mConsumed;
};

const uint32_t kKObjectConnectionEventType = 336738;

struct KObjectConnectionEvent : KEventRecord
{
    KPlug* mSender;
    HdlKObject mObject;
    HdlKObject mOther;
    int mKind;
};

// Composes "class::namespace:name" from its non-empty parts.
KString KObjectComposeName(const char* pOuter, const char* pClass, const char* pNameSpace, const char* pName);

class KObject : public KPlug
{
public:
    KObject();
    ~KObject() override;

    void* GetInterface(uint32_t pInterfaceId, int pReserved) override;
    void Construct(KWorld* pWorld) override;
    void Destruct() override;
    void ResetStateFlag() override;
    KPlugClassInfo* GetClassInfo() const override;
    int GetTypeId() const override;
    bool IsConnectionPending(KPlug* pA, KPlug* pB) override;
    bool IsUnused(int pWord) override;
    bool NotifyValueEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                          const void* pWord2, const void* pWord3) override;
    bool NotifyPlugEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                         const void* pWord2, const void* pWord3) override;
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override;
    void OnChildChanged(KPlug* pPlug) override;
    int GetChildCount() const override;
    KPlug* GetChild(int pIndex) const override;

    virtual void DestroyAllProperties();
    virtual void DisconnectAll();
    virtual bool ClearState();
    virtual void SetContainer(KObject* pContainer);
    virtual int GetNameHierarchyClassId() const;
    virtual void SetInitialName(const char* pName);
    virtual const char* GetName() const;
    virtual void SetName(const char* pName);
    virtual void SetDirtyRecursive(bool pRecursive);
    virtual bool NotifyContainer(int pKind, KObject* pObject, const void* pWord, int pIndex);
    virtual bool OnSourceNotify(int pKind, KObject* pSource, KObject* pObject, const void* pWord);
    virtual bool NotifyEvent25();
    virtual bool NotifyEvent26();
    virtual bool SetStateFlags(uint32_t pFlags);
    virtual bool ObjectListNotify(KObject* pList, int pKind, KObject* pObject, int pIndex);
    virtual bool RecordConnection(KPlug* pSender, int pKind, KObject* pOther, int pIndex);
    virtual bool ConnectNotify(int pKind, KObject* pOther, int pWord);
    virtual bool DstConnectNotify(int pKind, KObject* pOther, int pIndex);
    virtual bool PropertyNotify(int pKind, KProperty* pProperty, bool pOwned, int pWord);
    virtual KProperty* CreateProperty(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                      bool pAnimatable, bool pUserProperty, KPlug* pSource, bool pReturnExisting);
    virtual int AddProperty(KProperty* pProperty);
    virtual bool RemovePropertyAt(int pIndex);
    virtual bool DestroyPropertyAt(int pIndex);
    virtual void DestroyReferencingProperties(KProperty* pProperty);

    // Hooks for subclasses and clients; no connection or disconnection
    // consults them.
    virtual void* GetReference(int pWord1, int pWord2, int pWord3);
    virtual bool AllowPropertyChange(int pWord1, int pWord2);
    virtual bool IsSystemObject() const;
    virtual bool AllowDisconnect(int pWord1, int pWord2, int pWord3);
    virtual bool AllowReplace(int pWord1, int pWord2, int pWord3);
    virtual bool IsLocked() const;

    // What a container is told of its members' events; all answer true here.
    virtual bool OnMemberPlugEvent(KObject* pMember, const KPlugRoute* pRoute, int pKind, KPlug* pSender,
                                   const void* pWord1, const void* pWord2, const void* pWord3);
    virtual bool OnMemberValueEvent(KObject* pMember, const KPlugRoute* pRoute, int pKind, KPlug* pSender,
                                    const void* pWord1, const void* pWord2, const void* pWord3);
    virtual bool OnMemberConnectionEvent(KObject* pMember, const KPlugRoute* pRoute, int pKind, KPlug* pSender,
                                         int pIndex, KPlug* pOther, uint8_t pFlags, KPlug* pExtra);
    virtual bool OnMemberNotify(KObject* pMember, int pKind, KObject* pObject, const void* pWord, int pIndex);

    // The plug as a KObject, or null when it is none.
    static KObject* Cast(KPlug* pPlug);

    KObject* GetSrcObjectFiltered(int pIndex, int pClassIndex);
    KObject* GetDstObjectFiltered(int pIndex, int pClassIndex);

    bool HasObjectFlag(uint32_t pBits) const { return (mObjectFlags & pBits) != 0; }
    void SetObjectFlags(uint32_t pBits) { mObjectFlags |= pBits; }
    void SetLifeFlag(uint32_t pBits, bool pOn);
    bool HasLifeFlag(uint32_t pBits) const { return (mLifeFlags & pBits) != 0; }
    uint32_t GetStateStamp() const { return mStateStamp; }

    // The container while it is alive, else null.
    KObject* GetContainer() const;

    KWorld* GetWorld() const { return mWorld; }
    int GetWorldId() const { return mWorldId; }
    // Kept by the world when it registers or releases the object.
    void SetWorldRecord(KWorld* pWorld, int pId);

    int GetPropertyCount() const { return mProperties.GetCount(); }
    KProperty* GetProperty(int pIndex) const { return static_cast<KProperty*>(mProperties.GetAt(pIndex)); }
    KProperty* FindProperty(const char* pName) const;
    bool DestroyProperty(KProperty* pProperty);
    void DestroyUserProperty(KProperty* pProperty);

    const char* GetNameSpace() const;
    // "type::namespace:name", rebuilt after a rename.
    const char* GetFullNameCached();

    // The list records of this object's connections go to; created on request.
    KEventCallbackList* GetEventCallbackList(bool pCreate);

private:
    struct PendingReplace
    {
        KPlug* mA;
        KPlug* mB;
        KPlug* mReplacing;
        uint8_t mSide;
    };

    int FindPropertyIndex(const KProperty* pProperty) const;
    void RemovePendingReplace(KPlug* pA, KPlug* pB, uint8_t pSide);
    bool RunConnectionRecords(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther);

    KWorld* mWorld;
    int mWorldId;
    HdlKObject mContainer;
    KString* mName;
    KString* mInitialName;
    KString* mNameSpace;
    KString* mFullNameCache;
    bool mFullNameDirty;
    KEventCallbackList* mEventCallbacks;
    uint32_t mObjectFlags;
    uint32_t mLifeFlags;
    uint32_t mStateFlags;
    uint32_t mStateStamp;
    KDynamicArray mPendingReplaces;
    KPointerArray mProperties;
};

#endif
