// KFbxObject, the base of every scene object: a thin public front whose
// connections and low-level properties live in a private KFbxObject_internal.
// It holds the object's names with their name-space prefixes, its public
// property handles, the connection API by class id and the scene link.
#ifndef FBXFILESDK_OBJECT_KFBXOBJECT_H
#define FBXFILESDK_OBJECT_KFBXOBJECT_H

#include <memory>
#include <new>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxplug.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/object/kworld.h"

class KFbxObject;
class KFbxObjectWatch;
class KFbxPropertyNameIndex;
class KFbxScene;
class KFbxTakeNode;
class KStringList;

// The private part of a public object.
class KFbxObject_internal : public KObject
{
public:
    explicit KFbxObject_internal(KFbxObject* pObject);
    ~KFbxObject_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
    // The object's run-time class; the object tells the plug when it changes.
    const KFbxClassIdInfo* GetPublicClass() const override;
    KFbxObject* GetFbxObject() const { return mObject; }

    // KObject's property creation; an animatable property also gets info flag 2.
    virtual KProperty* CreatePropertyAnimatable(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                                bool pAnimatable);
    // The public object makes its pending handles before a property leaves,
    // while the positions they were promised for still hold.
    bool PropertyNotify(int pKind, KProperty* pProperty, bool pOwned, int pWord) override;
    // A handle still to be made copies the description the property has
    // then: made first, it copies the one it was promised with.
    void PropertyDescriptionChanging(KProperty* pProperty) override;

private:
    KFbxObject* mObject;
};

// The plug when it is a KFbxObject_internal, else null.
KFbxObject_internal* KFbxObjectInternalCast(KPlug* pPlug);

// The initial name, the current name (which may carry a prefix such as
// "Model::") and the name space. Copies take both names but no name space.
class KFbxObjectName
{
public:
    explicit KFbxObjectName(const char* pName);
    KFbxObjectName(const KFbxObjectName& pOther);
    KFbxObjectName& operator=(const KFbxObjectName& pOther);

    void SetInitialAndCurrentName(const char* pName);
    void SetCurrentName(const char* pName);
    void SetNameSpace(const KString& pNameSpace);
    const KString& GetInitialName() const { return mInitialName; }
    const KString& GetCurrentName() const { return mCurrentName; }
    const KString& GetNameSpace() const;

private:
    // Nearly every object keeps the empty name space: one is made only when
    // set, so that every object does not carry a string for it. First, so
    // that it shares a cache line with the initial name's buffer pointer,
    // which a destroy reads too.
    struct NameSpace : KMemoryCounted
    {
        KString mText;
    };
    std::unique_ptr<NameSpace> mNameSpace;
    KString mInitialName;
    KString mCurrentName;
};

// pName without everything up to its first "::", with pPrefix in front when
// both are non-empty.
KString KFbxMakePrefixedName(const char* pPrefix, const KString& pName);

class KFbxObject : public KFbxPlug
{
public:
    static KFbxClassId ClassId;
    static KFbxObject* Create(KFbxSdkManager* pManager, const char* pName);
    static KFbxPlug* Allocate(KFbxSdkManager* pManager, const char* pName);

    KFbxClassId GetClassId() const override;
    void Destroy(bool pRecursive = false, bool pDependents = false) override;
    KFbxSdkManager* GetFbxSdkManager() const override;
    bool SetRuntimeClassId(const KFbxClassId& pClassId) override;
    KFbxClassId GetRuntimeClassId() const override;
    void SetUserDataPtr(void* pData) override;
    void* GetUserDataPtr() const override;
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KPlug* GetInternalPlug() const override;
    KObject* GetInternalObject() const override;

    virtual int GetNameSpaceType() const;
    // Run after one of the object's properties was set.
    virtual void CreateCurveNodeForProperty(KFbxProperty& pProperty);
    virtual KFbxObject* Clone(int pCloneType) const;
    virtual KFbxObject_internal* GetInternal() const;
    virtual KFbxObject* GetTakeNodeContainer();
    virtual KString GetTypeName() const;
    // Appends the type flags to pFlags; none in the base.
    virtual void GetTypeFlags(KStringList& pFlags) const;
    // Binds the property and creates its mirror; PropertyRemoved undoes it.
    virtual void PropertyAdded(KFbxProperty& pProperty);
    virtual void PropertyRemoved(KFbxProperty& pProperty);
    virtual void AddChannels(KFbxTakeNode* pTakeNode);
    virtual void LinkPropertiesToChannels(KFbxTakeNode* pTakeNode);
    virtual void SetScene(KFbxScene* pScene);

    // Connections, on the internal plugs.
    [[nodiscard]] bool ConnectSrcObject(KFbxObject* pObject);
    [[nodiscard]] bool ConnectDstObject(KFbxObject* pObject);
    bool DisconnectSrcObject(KFbxObject* pObject);
    bool DisconnectDstObject(KFbxObject* pObject);
    bool IsConnectedSrcObject(const KFbxObject* pObject) const;
    bool IsConnectedDstObject(const KFbxObject* pObject) const;
    // A null class id means every KFbxObject.
    int GetSrcObjectCount(const KFbxClassId& pClassId = KFbxClassId()) const;
    KFbxObject* GetSrcObject(const KFbxClassId& pClassId, int pIndex) const;
    KFbxObject* FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart = 0) const;
    int GetDstObjectCount(const KFbxClassId& pClassId = KFbxClassId()) const;
    KFbxObject* GetDstObject(const KFbxClassId& pClassId, int pIndex) const;
    // The same over the connections a filter passes (all for a null filter).
    int GetSrcObjectCountFiltered(KPlugFilter* pFilter) const;
    KFbxObject* GetSrcObjectFiltered(KPlugFilter* pFilter, int pIndex) const;
    KFbxObject* FindSrcObjectFiltered(KPlugFilter* pFilter, const char* pName, int pStart = 0) const;
    int GetDstObjectCountFiltered(KPlugFilter* pFilter) const;
    KFbxObject* GetDstObjectFiltered(KPlugFilter* pFilter, int pIndex) const;
    bool DisconnectAllSrcObjects(const KFbxClassId& pClassId);
    bool DisconnectAllSrcObjectsOfAnyClass();

    // Names.
    const char* GetName() const { return mName.GetCurrentName().Buffer(); }
    KString GetNameAsString() const { return mName.GetCurrentName(); }
    const char* GetInitialName() const { return mName.GetInitialName().Buffer(); }
    void SetInitialName(const char* pName);
    // With pWithPrefix, the name gets this object's own prefix instead of its own.
    void SetName(const char* pName, bool pWithPrefix = false);
    static KString GetNameSpacePrefix(int pCode);
    KString GetOwnNameSpacePrefix() const;
    KString GetNameWithPrefix() const;
    static KString StripPrefixFromName(const char* pName);
    static KString StripPrefix(const KString& pName);
    void SetNameSpace(const KString& pNameSpace);
    KString GetNameSpace() const { return mName.GetNameSpace(); }
    // Only between objects of the same name-space type.
    void CopyName(const KFbxObject* pOther);

    // The first scene this object is a source of.
    KFbxScene* GetScene() const;

    // The public properties, in registration order.
    int GetPropertyCount() const
    {
        MakePendingMirrors();
        return mProperties.GetCount();
    }
    // No range check: the caller keeps the index below the count.
    KFbxProperty GetProperty(int pIndex) const;
    KFbxProperty FindProperty(const char* pName, bool pCaseSensitive = true) const;
    KFbxProperty FindPropertyOfType(const char* pName, const KFbxDataType& pType, bool pCaseSensitive = true) const;
    // From pStart up, wrapping from pEnd to 0, until back at pStart.
    KFbxProperty FindPropertyInRange(const char* pName, int pStart, int pEnd) const;
    KFbxProperty* FindPropertyOfKProperty(const KProperty* pProperty) const;
    // False when the property is invalid or the list has no room for it.
    bool RegisterProperty(KFbxProperty& pProperty);
    void UnregisterProperty(KFbxProperty& pProperty);
    // Gives each internal property without a public handle one. The handles
    // are made when the property list is next used (most objects are never
    // asked for theirs), as they would have been made now.
    void MirrorInternalProperties();
    // A reader may write the private properties as their handles would be
    // written while the handles are all promised, none made (the i-th private
    // property then has the i-th handle to come) and nothing listens to the
    // private part. While it writes, a description change does not make the
    // handles; the handles of the properties below SettleHandlesUpTo's count,
    // whose PropertyAdded work the reader did, are later only listed.
    bool AreHandlesOnlyPromised() const;
    void SetWritingPrivately(bool pOn) { mWritingPrivately = pOn; }
    void SettleHandlesUpTo(int pCount) { mHandlesSettledUpTo = pCount; }
    int GetHandlesSettledUpTo() const { return mHandlesSettledUpTo; }

    bool IsBeingDestroyed() const { return mDestroying; }

protected:
    KFbxObject(KFbxSdkManager* pManager, const char* pName);
    ~KFbxObject() override;
    // Empties a class's own private-part slot once the object's private part
    // is destroyed. A part the slot holds that is not the object's was made by
    // the class's construction after the object's own was refused: it goes too.
    template <class T>
    void ReleaseInternalSlot(T*& pSlot)
    {
        KFbxObject_internal* lPart = pSlot;
        const bool lStray = lPart && lPart != GetInternal();
        pSlot = nullptr;
        if (lStray)
        {
            DestroyPart(lPart);
        }
    }
    // Makes a class's own private part in a slot it shares with its base
    // classes, unless the slot holds one already. False when the part is
    // refused: the class's construction then stops before its base's, which
    // would fill the slot with a part of the base's kind and let the object
    // pass for whole; without a part, the object is refused.
    template <class Part, class Slot, class Owner>
    static bool MakeOwnPartInSharedSlot(Slot*& pSlot, Owner* pOwner)
    {
        if (pSlot)
        {
            return true;
        }
        Part* lPart = KObject::KeepingOwnHooks(new (std::nothrow) Part(pOwner));
        if (!lPart)
        {
            return false;
        }
        lPart->Construct(KWorldGetCurrent());
        pSlot = lPart;
        return true;
    }
    KFbxObject(const KFbxObject&) = delete;
    KFbxObject& operator=(const KFbxObject&) = delete;

private:
    friend class KFbxObject_internal;
    friend class KFbxObjectWatch;

    bool MatchesName(const KFbxProperty* pProperty, const char* pName, bool pCaseSensitive) const;
    // Whether the list holds the property (a valid one).
    bool IsListed(const KFbxProperty& pProperty) const;
    // Makes the handles the last MirrorInternalProperties promised.
    void MakePendingMirrors() const
    {
        if (mMirrorsPendingUpTo > 0)
        {
            const_cast<KFbxObject*>(this)->MirrorInternalPropertiesUpTo();
        }
    }
    // Gives a handle to each internal property below mMirrorsPendingUpTo that
    // has none, in their order.
    void MirrorInternalPropertiesUpTo();
    // Lists the property; a settled one is only bound to its mirror.
    bool ListProperty(KFbxProperty& pProperty, bool pSettled);
    // Sets or clears the mark of the mirrors of the listed handles from pFrom on.
    void MarkMirrors(int pFrom, bool pOn) const;
    // The first registered property of that exact name, through the name
    // index when the object has one; null when there is none.
    KFbxProperty* FindRegisteredByName(const char* pName) const;
    // The last part of destroying dependents: the properties, then the
    // private part given (the object's own, which a class may have let go).
    void DestroyOwnParts(KFbxObject_internal* pInternal);
    static void DestroyPart(KFbxObject_internal* pInternal);

    // Every connection reads the private part and the run-time class (the
    // class its entries keep), and a destroy the manager and the marks: kept
    // beside the object's first word, in the one cache line these paths
    // reach anyway, rather than past the names.
    KFbxObject_internal* mInternal;
    KFbxClassId mRuntimeClassId;
    KFbxSdkManager* mManager;
    bool mDestroying;
    // Set when a deep destroy walk took over the object's sources; the walk
    // then deletes the object.
    bool mDestroyDeferred;
    bool mWritingPrivately;
    // A destroy reads the properties and the name index as well: they come
    // before the names, whose inline buffers a destroy does not read, so that
    // the fields it reads take as few cache lines as they can.
    KPointerArray mProperties;
    // The internal properties, from the first, that are promised a handle;
    // 0 when none is pending.
    int mMirrorsPendingUpTo;
    int mHandlesSettledUpTo;
    // The first property of each name, kept only for objects with many
    // properties (a few dozen are found faster by a scan) and dropped, to be
    // made again when next needed, whenever a property leaves.
    mutable KFbxPropertyNameIndex* mNameIndex;
    // The holders' pointers that empty as the object goes (kfbxobjectwatch.h).
    KFbxObjectWatch* mWatches;
    void* mUserData;
    KFbxObjectName mName;
};

KFbxPlug* KFbxObjectCreateCallback(KFbxSdkManager* pManager, const char* pName);

// The class members every registered object class declares: its class id,
// its create function for the registry and Create through the manager.
#define KFBXOBJECT_DECLARE(pClass, pParent)                                                                            \
public:                                                                                                                \
    static KFbxClassId ClassId;                                                                                        \
    KFbxClassId GetClassId() const override                                                                            \
    {                                                                                                                  \
        return ClassId;                                                                                                \
    }                                                                                                                  \
    static pClass* Create(KFbxSdkManager* pManager, const char* pName);                                                \
    static KFbxPlug* Allocate(KFbxSdkManager* pManager, const char* pName);                                            \
                                                                                                                       \
protected:                                                                                                             \
    pClass(KFbxSdkManager* pManager, const char* pName);                                                               \
    ~pClass() override;                                                                                                \
    pClass(const pClass&) = delete;                                                                                    \
    pClass& operator=(const pClass&) = delete;                                                                         \
                                                                                                                       \
private:

// Definitions for KFBXOBJECT_DECLARE; the source includes kfbxsdkmanager.h and <new>.
// Runs the construction hook of a new object; null, with the object deleted,
// when memory for its private part was refused.
KFbxPlug* KFbxObjectConstructed(KFbxPlug* pObject);

#define KFBXOBJECT_IMPLEMENT(pClass)                                                                                   \
    KFbxClassId pClass::ClassId;                                                                                       \
    pClass* pClass::Create(KFbxSdkManager* pManager, const char* pName)                                                \
    {                                                                                                                  \
        return pManager ? static_cast<pClass*>(pManager->CreateObject(ClassId, pName)) : nullptr;                      \
    }                                                                                                                  \
    KFbxPlug* pClass::Allocate(KFbxSdkManager* pManager, const char* pName)                                            \
    {                                                                                                                  \
        pClass* lObject = new (std::nothrow) pClass(pManager, pName);                                                  \
        return lObject ? KFbxObjectConstructed(lObject) : nullptr;                                                     \
    }

// For the classes whose objects only the readers and writers of other file
// formats make: their create function answers null, so that no ancestor's
// function makes an object whose run-time class would disagree with its type.
#define KFBXOBJECT_IMPLEMENT_EXTERNAL(pClass)                                                                          \
    KFbxClassId pClass::ClassId;                                                                                       \
    pClass* pClass::Create(KFbxSdkManager* pManager, const char* pName)                                                \
    {                                                                                                                  \
        return pManager ? static_cast<pClass*>(pManager->CreateObject(ClassId, pName)) : nullptr;                      \
    }                                                                                                                  \
    KFbxPlug* pClass::Allocate(KFbxSdkManager*, const char*)                                                           \
    {                                                                                                                  \
        return nullptr;                                                                                                \
    }

#endif
