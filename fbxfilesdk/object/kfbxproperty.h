// KFbxProperty: the public handle of a named, typed value of an object. The
// property itself is a private KFbxProperty_internal holding the name, label,
// data type, limits, flags, enum texts and a value buffer; a property
// registered with an object is mirrored by a KProperty of the object's
// internal object, which carries the low-level value and its events.
#ifndef FBXFILESDK_OBJECT_KFBXPROPERTY_H
#define FBXFILESDK_OBJECT_KFBXPROPERTY_H

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/object/kfbxdatatype.h"
#include "fbxfilesdk/object/kfbxplug.h"

class KFbxObject;
class KFbxObject_internal;
class KProperty;
class KStringList;

template <class T>
struct fbxVectorTemplate3
{
    T mData[3];
    T& operator[](int pIndex) { return mData[pIndex]; }
    const T& operator[](int pIndex) const { return mData[pIndex]; }
};

template <class T>
struct fbxVectorTemplate4
{
    T mData[4];
    T& operator[](int pIndex) { return mData[pIndex]; }
    const T& operator[](int pIndex) const { return mData[pIndex]; }
};

typedef fbxVectorTemplate3<double> fbxDouble3;
typedef fbxVectorTemplate4<double> fbxDouble4;
typedef fbxVectorTemplate4<fbxDouble4> fbxDouble44;
// A reference value: what the property is connected to, not a stored value.
typedef KFbxObject* fbxReference;

// Property flag bits.
enum
{
    eKFbxPropertyAnimatable = 1,
    eKFbxPropertyUser = 2,
    eKFbxPropertyPublic = 4,
    eKFbxPropertyFlag8 = 8,
    eKFbxPropertyFoundOrCreated = 16
};

class KFbxProperty;

// The private part of a property.
class KFbxProperty_internal : public KFbxPlug_internal
{
public:
    KFbxProperty_internal(KFbxProperty* pHandle, KFbxSdkManager* pManager, const char* pName,
                          const KFbxDataType& pDataType, const char* pLabel);
    // Destroys the value (a string or a memory block in place first) and the
    // enum texts.
    ~KFbxProperty_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
    KFbxPlug* GetPublicPlug() const override;

    // The handle that created the property.
    KFbxProperty* mHandle;
    // An exact copy, in mShortName when it fits there (most names do), else
    // from the library allocator.
    char* mName;
    // Made only for a label that is not empty: most properties have none, and
    // an inline string here would add its buffer to every property.
    KString* mLabel;
    double mMin;
    double mMax;
    int mFlags;
    KFbxDataType mDataType;
    // One value of the data type's EFbxType, in mSmallValue when it fits
    // there; null for the undefined type.
    void* mValue;
    void* mUserData;
    KStringList* mEnumList;
    int mUserTag;
    KFbxObject* mOwner;
    KProperty* mMirror;
    KFbxSdkManager* mManager;
    // The handle the library allocated for the property (by Create,
    // FindOrCreate or the mirroring of an internal property); freed with it.
    KFbxProperty* mAllocatedHandle;
    // How many objects' lists hold the property, and the one that does when
    // that is known (null when several did): an object asks before listing it.
    int mListings;
    KFbxObject* mListedIn;

private:
    // A node's dozens of properties each saved two allocations.
    static const size_t kShortNameSize = 24;
    static const size_t kSmallValueSize = 4 * sizeof(double);
    char mShortName[kShortNameSize];
    alignas(double) unsigned char mSmallValue[kSmallValueSize];
};

class KFbxProperty : public KFbxPlug
{
public:
    static KFbxClassId ClassId;

    // The invalid handle.
    KFbxProperty() : mInternal(nullptr) {}
    KFbxProperty(const KFbxProperty& pOther) : KFbxPlug(pOther), mInternal(pOther.mInternal) {}
    KFbxProperty& operator=(const KFbxProperty& pOther);
    // A new property that belongs to no object.
    KFbxProperty(KFbxSdkManager* pManager, const char* pName, const KFbxDataType& pDataType, const char* pLabel = "");
    // A new property registered with pOwner.
    KFbxProperty(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType, const char* pLabel = "");
    // A property that mirrors an existing KProperty of an internal object.
    KFbxProperty(KFbxSdkManager* pManager, KProperty* pProperty);
    // Deletes the handle only.
    ~KFbxProperty() override = default;

    // Unless pNoCheck, pOwner's property of that name, whatever its type.
    static KFbxProperty Create(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType,
                               const char* pLabel = "", bool pNoCheck = false);
    // pOwner's property of that name, else a new one with flag 16.
    static KFbxProperty FindOrCreate(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType,
                                     const char* pLabel = "");
    static KFbxProperty* CreateFromKProperty(KFbxSdkManager* pManager, KProperty* pProperty);

    bool IsValid() const { return mInternal != nullptr; }
    bool operator==(const KFbxProperty& pOther) const { return mInternal == pOther.mInternal; }
    bool operator!=(const KFbxProperty& pOther) const { return mInternal != pOther.mInternal; }

    KFbxClassId GetClassId() const override;
    // Unregisters, frees the value and the private part, and frees the
    // handle the library allocated for it. The handle becomes invalid.
    void Destroy(bool pRecursive = false, bool pDependents = false) override;
    KFbxSdkManager* GetFbxSdkManager() const override;
    void SetUserDataPtr(void* pData) override;
    void* GetUserDataPtr() const override;
    // Passes the event to the owner; refused without one.
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
    KPlug* GetInternalPlug() const override;
    // The mirror when there is one, so that the internal property sees what
    // is connected through the handle (and its filter decides), else the
    // private part.
    KPlug* GetConnectionPlug() const override;

    // The mirror.
    bool CreateKProperty();
    bool DestroyKProperty();
    KProperty* GetKProperty() const;
    bool IsMirrorOf(const KProperty* pProperty) const;
    KFbxObject* GetObject() const;
    void SetObject(KFbxObject* pObject);

    // Stores a value given as pType: the property's own type, or one that
    // converts to it (bool, int, float, double and enum among themselves,
    // three and four doubles). Also writes the mirror. False, the value
    // unchanged, for an invalid handle, a type that does not convert, or
    // memory refused for a text or a block (which the allocator counts and
    // an import reports): a caller that only fills a property it found or
    // made may drop the answer, the property then keeping its value.
    bool Set(const void* pValue, EFbxType pType);
    // Reads the value (refreshed from the mirror) as pType, with the same
    // conversions. pValue must hold a value of pType. False for the same
    // reasons; a scalar pValue is then untouched, so a caller that gave it
    // its default first may drop the answer.
    bool Get(void* pValue, EFbxType pType) const;
    fbxDouble3 GetDouble3() const;
    fbxDouble4 GetDouble4() const;
    fbxDouble44 GetDouble44() const;
    KString GetString() const;
    KTime GetTime() const;
    // Equal values of this property's own type; a NaN equals nothing.
    bool CompareValue(const KFbxProperty& pOther) const;
    // From a property of the same data type.
    bool CopyValue(const KFbxProperty& pOther);

    KString GetName() const;
    // The label, or the name when the label is empty.
    KString GetLabel() const;
    KFbxDataType GetPropertyDataType() const;
    // The limit and flag setters answer false only for an invalid handle,
    // which they leave as it is: a caller holding a valid one may drop it.
    bool SetMinLimit(double pMin);
    bool SetMaxLimit(double pMax);
    double GetMinLimit() const;
    double GetMaxLimit() const;
    bool ModifyFlag(int pMask, bool pOn);
    bool GetFlag(int pMask) const;
    void SetUserTag(int pTag);
    int GetUserTag() const;

    // Enum texts, for enum properties only.
    int AddEnumValue(const char* pText);
    int GetEnumCount() const;
    const char* GetEnumValue(int pIndex) const;

    // The same connection calls as objects, over the property's own sources;
    // the owner is told with this handle as the destination.
    [[nodiscard]] bool ConnectSrcObject(KFbxObject* pObject);
    bool DisconnectSrcObject(KFbxObject* pObject);
    bool IsConnectedSrcObject(const KFbxObject* pObject) const;
    int GetSrcObjectCount(const KFbxClassId& pClassId = KFbxClassId()) const;
    KFbxObject* GetSrcObject(const KFbxClassId& pClassId, int pIndex) const;
    KFbxObject* FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart = 0) const;
    bool DisconnectAllSrcObject(const KFbxClassId& pClassId = KFbxClassId());
    // The property as a source of an object: both ends are asked first and
    // may refuse.
    [[nodiscard]] bool ConnectDstObject(KFbxObject* pObject);
    bool IsConnectedDstObject(const KFbxObject* pObject) const;

private:
    void CreateInternal(KFbxSdkManager* pManager, const char* pName, const KFbxDataType& pDataType, const char* pLabel);
    void RefreshFromMirror() const;
    void WriteMirror();

    KFbxProperty_internal* mInternal;
};

// Stores a value of pType into pBuffer, which holds one of that type (a
// constructed KString for strings, a constructed KFbxMemoryBlock for streams,
// whose bytes are copied). False for the types it cannot store, and for a
// block that cannot be copied for want of memory.
bool KFbxCopyValue(void* pBuffer, EFbxType pType, const void* pSource);
// The three doubles of a property, zeros when it cannot be read that way.
fbxDouble3 KFbxPropertyGetDouble3(const KFbxProperty& pProperty);
// Writing a private property as its handle would, while the handle is
// only promised. The data type the handle made for pProperty takes:
KFbxDataType KFbxHandleDataTypeOf(KProperty* pProperty);
// whether such a handle of pType reads its whole value back from pMirror
// (else it keeps a value of its own, and only the handle can be written);
bool KFbxMirrorHoldsValue(KProperty* pMirror, EFbxType pType);
// Set and Get of such a handle of pHandleType, with the same conversions and
// answers, but no curve-node work;
bool KFbxSetMirrorAsHandle(KProperty* pMirror, EFbxType pHandleType, const void* pValue, EFbxType pType);
bool KFbxGetMirrorAsHandle(KProperty* pMirror, EFbxType pHandleType, void* pValue, EFbxType pType);
// The Set for a mirror already known to hold a value of pHandleType.
bool KFbxSetHoldingMirrorAsHandle(KProperty* pMirror, EFbxType pHandleType, const void* pValue, EFbxType pType);
// the private side of ModifyFlag: the animatable, user, public and flag-8
// bits of pMask set or cleared in pMirror;
void KFbxSetMirrorFlag(KProperty* pMirror, int pMask, bool pOn);
// those four bits as pMirror holds them, which a handle made for it starts
// with;
int KFbxMirrorFlags(const KProperty* pMirror);
// and the private property a handle of that name and data type makes when it
// is listed (null when it makes none). pNameUnused: the caller has just found
// no private property of that name, and none has come, gone or been renamed
// since, so the name is not looked up again.
KProperty* KFbxCreateMirror(KFbxObject_internal* pInternal, const char* pName, const KFbxDataType& pDataType,
                            bool pNameUnused = false);
// A handle of a private property for the work its object does with a
// handle (channels, curve nodes) while the property's own handle is only
// promised: bound to the object, never listed, gone with this.
class KFbxPassingHandle
{
public:
    KFbxPassingHandle(KFbxObject* pObject, KProperty* pProperty);
    ~KFbxPassingHandle();
    KFbxPassingHandle(const KFbxPassingHandle&) = delete;
    KFbxPassingHandle& operator=(const KFbxPassingHandle&) = delete;
    KFbxProperty& Get() { return mHandle; }

private:
    KFbxProperty mHandle;
};
// The create function of the class registry: an unregistered property.
KFbxPlug* KFbxPropertyCreateCallback(KFbxSdkManager* pManager, const char* pName);

template <class T>
struct KFbxTypedPropertyCode;
template <>
struct KFbxTypedPropertyCode<bool>
{
    static const EFbxType kType = eFbxBool;
};
template <>
struct KFbxTypedPropertyCode<int>
{
    static const EFbxType kType = eFbxInt;
};
template <>
struct KFbxTypedPropertyCode<double>
{
    static const EFbxType kType = eFbxDouble;
};
template <>
struct KFbxTypedPropertyCode<fbxDouble3>
{
    static const EFbxType kType = eFbxDouble3;
};
template <>
struct KFbxTypedPropertyCode<KString>
{
    static const EFbxType kType = eFbxString;
};
template <>
struct KFbxTypedPropertyCode<fbxReference>
{
    static const EFbxType kType = eFbxReference;
};

// A handle with typed access; the value code comes from T.
template <class T>
class KFbxTypedProperty : public KFbxProperty
{
public:
    KFbxTypedProperty() = default;
    KFbxTypedProperty(const KFbxProperty& pProperty) : KFbxProperty(pProperty) {}
    KFbxTypedProperty(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType, const char* pLabel = "")
        : KFbxProperty(pOwner, pName, pDataType, pLabel)
    {
    }
    ~KFbxTypedProperty() override = default;

    KFbxTypedProperty& operator=(const KFbxProperty& pProperty)
    {
        KFbxProperty::operator=(pProperty);
        return *this;
    }

    bool Set(const T& pValue) { return KFbxProperty::Set(&pValue, KFbxTypedPropertyCode<T>::kType); }
    // The value, or T's zero when it cannot be read.
    T Get() const
    {
        T lValue{};
        KFbxProperty::Get(&lValue, KFbxTypedPropertyCode<T>::kType);
        return lValue;
    }
};

#endif
