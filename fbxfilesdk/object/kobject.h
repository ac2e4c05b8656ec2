// KObject: the named object of the model. A plug that owns properties (its
// children), has names in a name hierarchy, belongs to a world, turns the raw
// connection events of its plug into object-level records and container
// notifications, and copies, merges and hands over connections to others.
#ifndef FBXFILESDK_OBJECT_KOBJECT_H
#define FBXFILESDK_OBJECT_KOBJECT_H

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kobjectname.h"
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
    eKObjectNotifyBeforeSetInitialNameSpace = 9,
    eKObjectNotifyBeforeSetName = 10,
    eKObjectNotifyBeforeSetNameSpace = 11,
    eKObjectNotifyAfterSetInitialName = 12,
    eKObjectNotifyAfterSetInitialNameSpace = 13,
    eKObjectNotifyAfterSetName = 14,
    eKObjectNotifyAfterSetNameSpace = 15,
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

// A property an object class promises without making it: its name, and
// whether it is made animatable, answered without making it.
struct KPromisedProperty
{
    const char* mName;
    bool mAnimatable;
};

class KObjectList;
class KGenericObjectList;
class KObjectPropertyIndex;

// Parts of KObject::CopyFrom.
enum
{
    eKObjectCopyPropertyValues = 1,
    eKObjectCopyUserProperties = 4,
    eKObjectCopyUserPropertyValues = 8,
    eKObjectCopyPropertyHook = 16
};

// Parts of KObject::MergeInto.
enum
{
    eKObjectMergePropertyValues = 2,
    eKObjectMergeDestinations = 4,
    eKObjectMergeSources = 8,
    // Clears this object's state, as the two connection parts also do.
    eKObjectMergeState = 16,
    eKObjectMergeNames = 64
};

// Kinds of KObject::TransferConnectionsTo.
enum
{
    eKObjectTransferSources = 1,
    eKObjectTransferDestinations = 2
};

// Objects at the far end of a transferred connection whose top object is
// listed, by full name, in either list lose the connection instead.
struct KObjectExclusions
{
    KGenericObjectList* mFirst;
    KGenericObjectList* mSecond;
};

// Destroys the objects of a list: KObject::MergeInto hands it the object
// that was merged away.
class KObjectListDestroyer
{
public:
    virtual ~KObjectListDestroyer() = default;
    virtual void DestroyObjects(KObjectList* pList, int pWord1, int pWord2) = 0;
};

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
    KObject* AsKObject() override { return this; }
    // An object stands for no public object, unless a class says otherwise.
    const KFbxClassIdInfo* GetPublicClass() const override;
    bool IsConnectionPending(KPlug* pA, KPlug* pB) override;
    bool IsUnused(int pWord) override;
    bool NotifyValueEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1, const void* pWord2,
                          const void* pWord3) override;
    bool NotifyPlugEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1, const void* pWord2,
                         const void* pWord3) override;
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override;
    // Without a container, a parent or a listener to hear it, only the
    // object's own reading of the event is run.
    bool TakeUnheardConnectionEvent(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags, bool& pAnswer) override;
    // Quiet: an object the library made with KObject's own connection hooks
    // (KeepingOwnHooks), unheard, without event callbacks or views, not a
    // view, filtering with the library's plain class filter, and, as a
    // destination, with no destination of its own whose hooks are a class's.
    bool IsQuietEnd(bool pAsDestination) const override;
    bool TakeQuietConnectionEvent(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags) override;
    // Marks pObject, just made by the library as a T, as one whose connection
    // hooks are KObject's own, so that connections may pass it by quietly
    // (IsQuietEnd). A class that overrides a hook cannot be marked, and an
    // object of a class derived from T is left unmarked.
    template <class T>
    static T* KeepingOwnHooks(T* pObject);
    void OnChildChanged(KPlug* pPlug) override;
    int GetChildCount() const override;
    KPlug* GetChild(int pIndex) const override;

    virtual void DestroyAllProperties();
    virtual void DisconnectAll();
    virtual bool ClearState();
    virtual void SetContainer(KObject* pContainer);
    // The class whose first destination is this object's parent in the name
    // hierarchy, and whose sources are its children; -1 for none.
    virtual int GetNameHierarchyClassId() const;
    // Sets the initial and the current name; blanks alone give "1".
    virtual void SetInitialName(const char* pName);
    virtual const char* GetName() const;
    // Sets the initial and the current name space, without the part the
    // hierarchy above already gives.
    virtual void SetInitialNameSpace(const char* pNameSpace);
    // Sets the current name; the initial name stays.
    virtual void SetName(const char* pName);
    virtual void SetNameSpace(const char* pNameSpace);
    // "outer:::class::namespace:name": sets the initial name space and name.
    virtual void SetInitialFullName(const char* pFullName);
    // Marks the full name for rebuilding; recursively also below in the hierarchy.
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
    // Run before a property of this object changes its name, label, limits
    // or flags; nothing here.
    virtual void PropertyDescriptionChanging(KProperty* pProperty);
    // A property of the kind under the name, numbered (" 0", " 1", ...) when
    // the name is taken and pReturnExisting is false; null for a kind no
    // property holds, or a user property the object refuses.
    virtual KProperty* CreateProperty(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                      bool pAnimatable, bool pUserProperty, KPlug* pSource, bool pReturnExisting);
    // CreateProperty for a name the caller has just found no property of
    // (FindPropertyIndexByName answered -1, and no property has come, gone or
    // been renamed since): the same property, without looking the name up again.
    KProperty* CreatePropertyOfUnusedName(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                          bool pAnimatable, bool pUserProperty);
    // The form the file readers use: the existing property of that name,
    // whatever its kind, else a new one.
    KProperty* CreateProperty(const char* pName, KPropertyValueType pKind, const KDataType* pDataType, bool pAnimatable,
                              bool pUserProperty)
    {
        return CreateProperty(pName, pKind, pDataType, pAnimatable, pUserProperty, nullptr, true);
    }
    // Appends the property; its index, or -1 when it could not be added.
    virtual int AddProperty(KProperty* pProperty);
    // Takes the property out of the array after destroying the properties
    // that refer to it; it is neither destroyed nor disconnected.
    virtual bool RemovePropertyAt(int pIndex);
    // Removes the property, then destroys it when the object owns it, or
    // only disconnects it.
    virtual bool DestroyPropertyAt(int pIndex);
    // Destroys, in their own objects, the properties that have this one as a source.
    virtual void DestroyReferencingProperties(KProperty* pProperty);
    // A user reference property that has pProperty as its source, named
    // pName or "owner.property"; null when the connection is refused.
    virtual KProperty* CreateReferenceProperty(KProperty* pProperty, const char* pName);
    // A property like pProperty, with its limits but not its value.
    virtual KProperty* CloneProperty(KProperty* pProperty);

    // Hooks for subclasses and clients; no connection or disconnection
    // consults them.
    virtual void* GetReference(int pWord1, int pWord2, int pWord3);
    virtual bool AllowPropertyChange(int pWord1, int pWord2);
    virtual bool IsSystemObject() const;
    virtual bool AllowDisconnect(int pWord1, int pWord2, int pWord3);
    virtual bool AllowReplace(int pWord1, int pWord2, int pWord3);
    virtual bool IsLocked() const;

    // Copying and merging. Values pass only between properties that are not
    // animatable, and only into an object of the other's class.
    virtual void CopyFrom(KObject* pObject, uint32_t pParts);
    virtual void CopyPropertyValuesFrom(KObject* pObject);
    virtual void ApplyPropertyHookFrom(KObject* pObject);
    // The values of the other's user properties into this object's user
    // properties of the same names.
    virtual void CopyFlaggedPropertiesFrom(KObject* pObject);
    // Moves this object's sources or destinations (and those of its
    // properties, to the target's properties of the same names) onto the
    // target, after the target's own and in their former order.
    virtual bool TransferConnectionsTo(int pKind, int pWord, KObject* pTarget, const KObjectExclusions* pExclusions);
    // False when an object reached through a destination refuses to let go.
    virtual bool CanTransferDestinations();
    virtual bool MergeInto(KObject* pOther, uint32_t pParts, KObjectListDestroyer* pDestroyer,
                           const KObjectExclusions* pExclusions);
    // Refusals of a transfer, for subclasses; all allow in KObject.
    virtual bool AllowTransferSource(KPlug* pPlug);
    virtual bool AllowTransferDestination(KPlug* pPlug);
    virtual bool IsNotEntity(KPlug* pPlug);
    virtual void MergeHook(KObjectListDestroyer* pDestroyer);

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

    // The count includes the promised properties not made yet: each has its
    // index from the start.
    int GetPropertyCount() const { return mProperties.GetCount() + mUnlaidSlots; }
    // A promised property is made, alone, when first reached by index. One
    // refused its memory leaves the list, which may then end before pIndex:
    // null comes back.
    KProperty* GetProperty(int pIndex) const
    {
        MakePromisedAt(pIndex);
        return GetMadeProperty(pIndex);
    }
    // The count the list has once the deferred properties are made, without making them.
    int GetPromisedPropertyCount() const { return GetPropertyCount(); }
    // The made properties lie below this count, with null at the index of one
    // still promised; every index from it on is promised.
    int GetMadePropertyCount() const
    {
        return mProperties.GetCount() + (mProperties.GetCount() > mPromisedFrom ? mUnlaidSlots : 0);
    }
    KProperty* GetMadeProperty(int pIndex) const
    {
        return static_cast<KProperty*>(mProperties.GetAt(ListIndex(pIndex)));
    }
    // What the class promised at that index while it is not made; else null.
    const KPromisedProperty* GetPromisedProperty(int pIndex) const
    {
        if (mDeferredPropertyCount == 0 || pIndex < mPromisedFrom || pIndex >= mPromisedFrom + mPromisedCount ||
            GetMadeProperty(pIndex))
        {
            return nullptr;
        }
        return &mPromised[pIndex - mPromisedFrom];
    }
    bool HasDeferredProperties() const { return mDeferredPropertyCount > 0; }
    bool IsMakingDeferredProperties() const { return mMakingDeferredProperties; }
    // While set, the object's container and listeners hear no value or plug
    // event: what is made on first use (a public part's promised handles) is
    // made as silently as at construction, before anyone could listen.
    // Answers the setting it replaces, for the caller to put back.
    bool SetMakingQuietly(bool pQuiet)
    {
        const bool lOuter = mMakingQuietly;
        mMakingQuietly = pQuiet;
        return lOuter;
    }
    // The same, made quiet only when nothing would hear an event raised here
    // (no parent, container or active listener): sparing such events cannot
    // be told. Answers the setting it replaces, to be put back.
    bool SetQuietWhileUnheard() { return SetMakingQuietly(mMakingQuietly || IsUnheard()); }
    // The name of the property at that index, made or promised, without
    // making it; null for none (or the one being made).
    const char* GetPropertyNameAt(int pIndex) const
    {
        if (const KProperty* lProperty = GetMadeProperty(pIndex))
        {
            return lProperty->GetName();
        }
        // The slot being made is not there yet.
        const KPromisedProperty* lPromised = pIndex == mMakingSlot ? nullptr : GetPromisedProperty(pIndex);
        return lPromised ? lPromised->mName : nullptr;
    }
    // The index of the first property of that name, made or promised, without
    // making it; -1 when there is none.
    int FindPropertyIndexByName(const char* pName) const;
    KProperty* FindProperty(const char* pName) const;
    // Told by a property of this object that its name changed.
    void PropertyRenamed(const KProperty* pProperty);
    bool DestroyProperty(KProperty* pProperty);
    void DestroyUserProperty(KProperty* pProperty);
    // User properties, in array order.
    int GetFlaggedPropertyCount() const;
    KProperty* GetFlaggedPropertyAt(int pIndex) const;
    void CloneUserPropertiesFrom(KObject* pObject);

    const char* GetNameSpace() const;
    const char* GetInitialNameSpace() const;
    // The first destination of the hierarchy class, when it is an object.
    KObject* GetNameHierarchyParent();
    // The name spaces from the top of the hierarchy down to this object's own.
    void BuildHierarchyName(KString& pName);
    // "namespace:name", the name space taken from the hierarchy when asked.
    void GetFullName(KString& pName, bool pWithHierarchy);
    KString GetFullName(bool pWithHierarchy);
    // The length of GetFullName(true), composed only under a hierarchy parent.
    size_t GetFullNameLength();
    // "type::hierarchy:name", rebuilt after a rename or a name-space change above.
    const char* GetFullNameCached();
    // Plug event pKind with the text, here and on every object below in the hierarchy.
    void NotifyNameSpaceChanged(const char* pNameSpace, int pKind);

    // The list records of this object's connections go to; created on request.
    KEventCallbackList* GetEventCallbackList(bool pCreate);

protected:
    // Promises the pCount properties of the class's table (which outlives the
    // object) at the indices after the properties there now, before any added
    // later. Each is made alone, at its index, by MakePromisedProperty the
    // first time it is reached by name or index; a walk of the list makes all
    // it passes, in order. For properties most objects never look at. Their
    // making sends no value or plug events, as the constructor that would have
    // made them sent none anyone could hear.
    void DeferProperties(const KPromisedProperty* pTable, int pCount);
    // Makes the promised property pSlot of the table; the first property it
    // adds takes the slot's index.
    virtual void MakePromisedProperty(int pSlot);
    // Makes the promised property pSlot when it is not made yet.
    void MakePromisedSlot(int pSlot) { MakePromisedAt(mPromisedFrom + pSlot); }
    // CreateProperty once the name is settled: a property of the kind named
    // pName, added to the list, with the value range 0 to 100 and the
    // animatable flag as asked. Null for a kind no property holds, or when
    // the property, the copy of its name or its place in the list finds no
    // memory.
    KProperty* MakeNamedProperty(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                 bool pAnimatable, bool pUserProperty, KPlug* pSource);

public:
    // Makes every promised property not made yet, in order.
    void KeepPropertyPromise();
    // Lets every promised property not made yet go, as a destroy unheard does.
    void DropPropertyPromise() { DropUnmadeSlots(); }

private:
    struct PendingReplace
    {
        KPlug* mA;
        KPlug* mB;
        KPlug* mReplacing;
        uint8_t mSide;
    };

    // Marks of the walks over the name hierarchy in progress through this object.
    enum
    {
        eNameWalkClimb = 1,
        eNameWalkDirty = 2,
        eNameWalkNotify = 4
    };

    // A walk down the name hierarchy with a stack of its own.
    class NameWalk;

    void MakePromisedAt(int pIndex) const
    {
        if (mDeferredPropertyCount > 0 && pIndex >= mPromisedFrom && pIndex < mPromisedFrom + mPromisedCount &&
            !GetMadeProperty(pIndex))
        {
            const_cast<KObject*>(this)->MakeOnePromised(pIndex);
        }
    }
    void MakeOnePromised(int pIndex);
    // False when the property could not be made.
    bool MakeSlot(int pIndex);
    // Puts the promised slots held as a count into the list; false when the
    // list has no room for them.
    bool LaySlots();
    // Takes the slots of properties that could not be made out of the list.
    void DropUnmadeSlots();
    int FindPropertyIndex(const KProperty* pProperty) const;
    // The name index, brought up to the end of the list first, or made when
    // the object has pIndexFrom properties besides the promised ones; null
    // without it, while a promised property is made, or when memory ran out
    // (the caller scans).
    KObjectPropertyIndex* ReadyPropertyIndex(int pIndexFrom) const;
    void DropPropertyIndex() const;
    // FindPropertyIndexByName from the index and the promised names; -2 when
    // they cannot answer (the caller scans).
    int FindIndexedName(const char* pName, int pIndexFrom) const;
    // FindPropertyIndexByName by a walk of the names.
    int ScanPropertyNames(const char* pName) const;
    void StripAdoptedNameSpace(KObject* pChild);
    bool CanCopyFrom(KObject* pObject) const;
    KProperty* MatchProperty(KObject* pOther, int pIndex, KProperty*& pOtherProperty) const;
    // Calls pAction on each of this object's properties with its match in pObject.
    void ApplyToMatchedProperties(KObject* pObject, void (KProperty::*pAction)(KProperty*));
    void RemovePendingReplace(KPlug* pA, KPlug* pB, uint8_t pSide);
    bool RunConnectionRecords(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther);
    // The container's and the listeners' part of a connection event, after
    // the object's own reading of it.
    bool PassConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                             uint8_t pFlags, KPlug* pExtra);
    // No parent, container or active listener would hear an event raised here.
    bool IsUnheard() const;

    KWorld* mWorld;
    KMemoryOwner<KString> mName;
    KMemoryOwner<KString> mInitialName;
    KMemoryOwner<KString> mNameSpace;
    KMemoryOwner<KString> mInitialNameSpace;
    KMemoryOwner<KString> mFullNameCache;
    bool mFullNameDirty;
    uint8_t mNameWalks;
    bool mMakingDeferredProperties = false;
    bool mMakingQuietly = false;
    // The promised properties not made yet; their slots in the list are null.
    int mDeferredPropertyCount = 0;
    const KPromisedProperty* mPromised = nullptr;
    int mPromisedFrom = 0;
    int mPromisedCount = 0;
    // Promised slots counted but not yet in the list: the properties added
    // after them follow those before them there, and they are laid when the
    // first of them is made, so that an object nobody looks into holds no
    // array, nor one for them when it is only given properties of its own.
    int mUnlaidSlots = 0;
    // Where the property at that index stands in the list; -1 for an unlaid slot.
    int ListIndex(int pIndex) const
    {
        if (mUnlaidSlots == 0 || pIndex < mPromisedFrom)
        {
            return pIndex;
        }
        return pIndex < mPromisedFrom + mUnlaidSlots ? -1 : pIndex - mUnlaidSlots;
    }
    // The slot the property being made takes; -1 when none is being made.
    int mMakingSlot = -1;
    uint32_t mObjectFlags;
    uint32_t mStateFlags;
    uint32_t mStateStamp;
    int mWorldId;
    KPointerArray mProperties;
    // The first property of each name, for an object with many properties;
    // dropped, to be made again when next needed, when an indexed property
    // leaves or changes its name.
    mutable KMemoryOwner<KObjectPropertyIndex> mPropertyIndex;
    // What every connection event asks of the object (whether anybody hears
    // it, whether a replacement is pending, whether it is being destroyed):
    // last, so that they share a cache line with the first members of a
    // derived class, where the public object's part keeps its object.
    KDynamicArray mPendingReplaces;
    KMemoryOwner<KEventCallbackList> mEventCallbacks;
    HdlKObject mContainer;
    uint32_t mLifeFlags;
    // Set by KeepingOwnHooks; in the padding after the life flags.
    bool mKeepsOwnHooks = false;
};

template <class T>
T* KObject::KeepingOwnHooks(T* pObject)
{
    static_assert(std::is_same_v<decltype(&T::ConnectNotify), bool (KObject::*)(int, KObject*, int)> &&
                      std::is_same_v<decltype(&T::DstConnectNotify), bool (KObject::*)(int, KObject*, int)> &&
                      std::is_same_v<decltype(&T::OnSourceNotify),
                                     bool (KObject::*)(int, KObject*, KObject*, const void*)> &&
                      std::is_same_v<decltype(&T::NotifyContainer),
                                     bool (KObject::*)(int, KObject*, const void*, int)> &&
                      std::is_same_v<decltype(&T::RecordConnection), bool (KObject::*)(KPlug*, int, KObject*, int)> &&
                      std::is_same_v<decltype(&T::TakeUnheardConnectionEvent),
                                     bool (KObject::*)(int, int, KPlug*, uint8_t, bool&)> &&
                      std::is_same_v<decltype(&T::TakeQuietConnectionEvent),
                                     bool (KObject::*)(int, int, KPlug*, uint8_t)> &&
                      std::is_same_v<decltype(&T::IsQuietEnd), bool (KObject::*)(bool) const>,
                  "a class that overrides a connection hook is heard through it");
    if (pObject && typeid(*pObject) == typeid(T))
    {
        pObject->mKeepsOwnHooks = true;
    }
    return pObject;
}

#endif
