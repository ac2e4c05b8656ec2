// KProperty: a named, typed value owned by an object. It is a plug whose
// parent is its object, so its value, name and flag events climb there. The
// value lives in KPropertyTemplate<T>, stored in the property or bound to a
// getter and setter of the owner (plain functions, or a Set/Get pair of the
// owner's operations); KProperty converts it to and from numbers, arrays of
// doubles and text.
#ifndef FBXFILESDK_OBJECT_KPROPERTY_H
#define FBXFILESDK_OBJECT_KPROPERTY_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kplug.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

class KDataType;
class KObject;
class KStringList;

enum KPropertyValueType
{
    eKPropertyUnknown = 0,
    eKPropertyInt = 1,
    eKPropertyBool = 2,
    eKPropertyFloat = 3,
    eKPropertyDouble = 4,
    eKPropertyCharPtr = 5,
    eKPropertyEnum = 6,
    eKPropertyTime = 7,
    eKPropertyString = 8,
    eKPropertyObject = 9,
    eKPropertyEvent = 10,
    eKPropertyStringList = 11,
    eKPropertyVector4D = 12,
    eKPropertyVector3D = 13,
    eKPropertyColorRGB = 14,
    eKPropertyColorRGBA = 15,
    eKPropertyAction = 16,
    eKPropertyReference = 17,
    eKPropertyMatrix4x4 = 18
};

bool KPropertyValueTypeIsNumeric(KPropertyValueType pKind);
// A double truncated toward zero and held within the int range (NaN gives 0),
// so that no conversion overflows.
int KPropertyTruncateToInt(double pValue);
bool KPropertyValueTypeIsVector(KPropertyValueType pKind);
// A copy of the text from the library allocator (KMemoryFree releases it);
// null when memory runs out.
char* KPropertyCopyText(const char* pText);
// The kind whose name equals pName exactly; unknown (0) when none does.
KPropertyValueType KPropertyValueTypeFromName(const char* pName);
KPropertyValueType KPropertyValueTypeFromDataType(const KDataType* pDataType);

// Info flag bits of a property.
enum
{
    eKPropertyInfoOwned = 1,
    eKPropertyInfoAnimatable = 2,
    eKPropertyInfoList = 4,
    eKPropertyInfoObjectList = 8,
    eKPropertyInfoRegistered = 16,
    eKPropertyInfoOwnedName = 32,
    eKPropertyInfoUser = 64,
    eKPropertyInfoPublic = 128,
    eKPropertyInfoNamedReference = 256,
    eKPropertyInfoEnumCallback = 512
};

// Owner callbacks are stored in this generic form and called through the
// typed form of the property's value type.
typedef void (*KPropertyCallback)();
typedef const char* (*KPropertyEnumTextCallback)(KPlug* pOwner, int pIndex);

struct KPropertyInfo
{
    void SetFlag(uint32_t pBits, bool pOn) { mFlags = pOn ? (mFlags | pBits) : (mFlags & ~pBits); }
    // A callback that gives the text of an enum index; null clears it.
    void SetUserTag(KPropertyEnumTextCallback pCallback);

    // The small fields side by side, so that they share one padded slot
    // rather than each being padded to a pointer's width.
    uint32_t mFlags = 0;
    KPropertyValueType mValueType = eKPropertyUnknown;
    uint16_t mWorldId = 0xFFFF;
    const char* mName = "";
    char* mLabel = nullptr;
    const KDataType* mDataType = nullptr;
    KPropertyCallback mGetter = nullptr;
    KPropertyCallback mSetter = nullptr;
    double mMin = 0.0;
    double mMax = 100.0;
    KStringList* mEnumList = nullptr;
    KPropertyEnumTextCallback mEnumCallback = nullptr;
};

// Four doubles; the tag keeps vectors and the two colours apart as value types.
template <int Tag>
struct KPropertyDoubles4
{
    double mData[4];
};
typedef KPropertyDoubles4<eKPropertyVector3D> KPropertyVector;
typedef KPropertyDoubles4<eKPropertyColorRGB> KPropertyColor;
typedef KPropertyDoubles4<eKPropertyColorRGBA> KPropertyColorAlpha;

struct KPropertyMatrix
{
    double mData[16];
};

class KProperty : public KPlug
{
public:
    KProperty();
    ~KProperty() override;

    void Destruct() override;
    KPlugClassInfo* GetClassInfo() const override;

    // The value setters answer false, storing nothing, only for a value the
    // property's type cannot take (a number into a text, a null array) or a
    // base KProperty, which holds no value; the typed ones always store. A
    // caller that writes a value of the property's own kind may drop it.
    virtual int GetInt();
    virtual bool SetInt(int pValue);
    virtual double GetDouble();
    virtual bool SetDouble(double pValue);
    virtual bool GetDoubles(double* pOut);
    virtual bool SetDoubles(const double* pIn);
    // Answers false when the rename is refused (event 27 answered false) or
    // memory runs out; the name is then kept.
    virtual bool SetName(const char* pName, bool pMakeUnique);
    // Copies the value (read through the getter when bound) to pOut, which
    // must hold the property's value type. Returns pOut.
    virtual void* GetValue(void* pOut);
    // Stores the value (or hands it to the setter), between events 20 and 21.
    virtual bool SetValue(const void* pValue);
    virtual KProperty* CloneInto(KObject* pObject);
    // Run on a property whose object copies the property hook from another
    // object's matching property; nothing here.
    virtual void ReservedHook(KProperty* pOther);
    virtual void CopyValue(KProperty* pOther);
    virtual void Assign(KProperty* pOther);

    // pNameFromTable: the name outlives the property and has no double
    // quotes, so it is kept without a copy (SetOwnedNameFromTable).
    void Init(KObject* pOwner, const char* pName, const KDataType* pDataType, bool pUserProperty, KPlug* pSource,
              uint32_t pPropertyFlags, bool pNameFromTable = false);
    void InitCallbackProperty(const char* pName, KPlug* pOwner, KPropertyCallback pGetter, KPropertyCallback pSetter);
    // The name is borrowed: it must outlive the property.
    void SetNameAndValueType(const char* pName, KPropertyValueType pKind);
    void SetValueType(KPropertyValueType pKind) { mInfo.mValueType = pKind; }
    KPropertyValueType GetValueType() const { return mInfo.mValueType; }

    KPropertyInfo& GetInfo() { return mInfo; }
    const char* GetName() const { return mInfo.mName; }
    const char* GetLabel() const { return mInfo.mLabel; }
    // Null or "" clears the label.
    void SetLabel(const char* pLabel);
    bool HasInfoFlag(uint32_t pBits) const { return (mInfo.mFlags & pBits) != 0; }
    bool IsAnimatable() const { return HasInfoFlag(eKPropertyInfoAnimatable); }
    bool IsInfoFlag1() const { return HasInfoFlag(eKPropertyInfoOwned); }
    bool IsInfoFlag8() const { return HasInfoFlag(eKPropertyInfoObjectList); }
    bool IsInfoFlag64() const { return HasInfoFlag(eKPropertyInfoUser); }
    void SetInfoFlagsListOrUser() { mInfo.SetFlag(eKPropertyInfoList | eKPropertyInfoObjectList, true); }
    // Stores an owned copy of pName without its double quotes; false (and the
    // name kept) when memory runs out.
    bool SetOwnedName(const char* pName);
    // What SetOwnedName gives for a name without double quotes that outlives
    // the property (a class's table of promised properties), without the
    // copy: the name reads and is flagged as an owned one, but is not freed.
    void SetOwnedNameFromTable(const char* pName);
    // Lets the owning object keep its look-up by name right.
    void TellOwnerOfRename() const;
    // Lets the owning object act before the name, label, limits or flags change.
    void TellOwnerOfDescriptionChange();

    // Property flags belong to the owning classes; a change sends event 31.
    void SetFlag(uint32_t pBits, bool pOn);
    void SetFlag32(bool pOn) { SetFlag(32, pOn); }
    bool GetFlag(uint32_t pBits) const { return (mPropertyFlags & pBits) != 0; }

    double GetMin() const { return mInfo.mMin; }
    double GetMax() const { return mInfo.mMax; }
    // A value equal to the stored one changes nothing and sends nothing.
    // Always true.
    bool SetMin(double pMin);
    bool SetMax(double pMax);
    bool SetMinMax(double pMin, double pMax);

    KStringList* GetEnumList(bool pCreate);
    const char* GetEnumText(int pIndex);
    // The index of pText among the enum texts; -1 when absent.
    int GetEnumValue(const char* pText);

    // The stored data type, else the family its kind implies.
    const KDataType* GetDataType() const;

    KObject* GetObject() const;
    KProperty* GetReferencedProperty();
    KProperty* GetSrcProperty(int pIndex) const;
    KProperty* GetDstProperty(int pIndex) const;
    int GetDstPropertyCount() const;
    bool IsReference() const { return GetValueType() == eKPropertyReference; }

    bool FromString(const char* pText);
    KString ToString();

    // Trims pName and, while another property of the owner has it, numbers it.
    void MakeNameUnique(KString& pName) const;

    // Set for the moment an object checks which of its properties have a
    // public handle already, so that each is checked in constant time.
    void SetMirrorMark(bool pOn) { mMirrorMark = pOn; }
    bool HasMirrorMark() const { return mMirrorMark; }
    // Set once the owner's name index has covered the property, so that the
    // owner knows at once whether a rename may concern its index.
    void SetIndexMark(bool pOn) { mIndexMark = pOn; }
    bool HasIndexMark() const { return mIndexMark; }
    // Set when the property takes the slot its owner promised for it.
    void SetSlotMark() { mSlotMark = true; }
    bool HasSlotMark() const { return mSlotMark; }

protected:
    // The last step of a typed constructor: the owner takes the property.
    void AddToOwner(KObject* pOwner);

    // The C++ type the value is stored as, by the kind it is natural for; the
    // conversions only read and write through a matching type.
    KPropertyValueType mStorage;

private:
    // Takes pName as the owned name, freeing the old one unless a table lent it.
    void TakeOwnedName(const char* pName, bool pFromTable);
    // Lets the owned name go: freed, unless a table lent it or the label
    // shares it (the label then keeps it).
    void ReleaseOwnedName();
    bool ExchangesRawDoubles() const;
    bool ReadDoubles4(double* pOut, double pFourthDefault);

    KPropertyInfo mInfo;
    uint32_t mPropertyFlags;
    bool mMirrorMark = false;
    bool mIndexMark = false;
    bool mSlotMark = false;
    // The owned name is not a copy of its own (a class's table lends it, or
    // it lies in the property's own block): it is never freed.
    bool mNameFromTable = false;
    // The label is a name's text, not a copy of its own: most labels repeat
    // the name. A rename hands a copied name to the label that shares it; a
    // name that is not a copy outlives the property, so a label can go on
    // borrowing it after renames.
    bool mLabelIsName = false;
};

// A list property; its kind of value is the list of what it is connected to.
class KPropertyList : public KProperty
{
public:
    KPropertyList();
    virtual bool IsValidList() const { return true; }
};

template <class T, class Enable = void>
struct KPropertyValueTraits;

#define KPROPERTY_VALUE_TRAITS(pType, pKind, pDefault)                                                                 \
    template <>                                                                                                        \
    struct KPropertyValueTraits<pType>                                                                                 \
    {                                                                                                                  \
        static const KPropertyValueType kKind = pKind;                                                                 \
        static pType Default() { return pDefault; }                                                                    \
    };
KPROPERTY_VALUE_TRAITS(bool, eKPropertyBool, false)
KPROPERTY_VALUE_TRAITS(int, eKPropertyInt, 0)
KPROPERTY_VALUE_TRAITS(double, eKPropertyDouble, 0.0)
KPROPERTY_VALUE_TRAITS(KTime, eKPropertyTime, KTime(0))
KPROPERTY_VALUE_TRAITS(KPropertyVector, eKPropertyVector3D, (KPropertyVector{{0.0, 0.0, 0.0, 1.0}}))
KPROPERTY_VALUE_TRAITS(KPropertyColor, eKPropertyColorRGB, (KPropertyColor{{0.0, 0.0, 0.0, 1.0}}))
KPROPERTY_VALUE_TRAITS(KPropertyColorAlpha, eKPropertyColorRGBA, (KPropertyColorAlpha{{0.0, 0.0, 0.0, 0.0}}))
KPROPERTY_VALUE_TRAITS(KString, eKPropertyString, KString())
KPROPERTY_VALUE_TRAITS(KProperty*, eKPropertyReference, nullptr)
KPROPERTY_VALUE_TRAITS(KObject*, eKPropertyObject, nullptr)
KPROPERTY_VALUE_TRAITS(const char*, eKPropertyCharPtr, nullptr)
#undef KPROPERTY_VALUE_TRAITS

// An enumeration is held as an int, so the int calls read and write it. Give
// it a fixed underlying type (enum E : int) so that any int is a valid value.
template <class T>
struct KPropertyValueTraits<T, typename std::enable_if<std::is_enum<T>::value>::type>
{
    static_assert(sizeof(T) == sizeof(int), "an enumeration property holds an int");
    static const KPropertyValueType kKind = eKPropertyEnum;
    static T Default() { return T(0); }
};

// The matrix reads as kind 0 (unknown); it is stored as sixteen doubles.
template <>
struct KPropertyValueTraits<KPropertyMatrix>
{
    static const KPropertyValueType kKind = eKPropertyUnknown;
    static KPropertyMatrix Default()
    {
        return KPropertyMatrix{{1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}};
    }
};

// The storage kind of a value type: the matrix has one of its own.
template <class T>
inline KPropertyValueType KPropertyStorageKind()
{
    if (std::is_enum<T>::value)
    {
        return eKPropertyInt;
    }
    return std::is_same<T, KPropertyMatrix>::value ? eKPropertyMatrix4x4 : KPropertyValueTraits<T>::kKind;
}

// The class that declares a member operation, for binding a property to it.
template <class M>
struct KPropertyOwnerOf;
template <class C, class R, class... A>
struct KPropertyOwnerOf<R (C::*)(A...)>
{
    typedef C Type;
};
template <class C, class R, class... A>
struct KPropertyOwnerOf<R (C::*)(A...) const>
{
    typedef C Type;
};

template <class T>
class KPropertyTemplate : public KProperty
{
public:
    typedef T (*Getter)(KPlug* pOwner);
    typedef void (*Setter)(KPlug* pOwner, T pValue);

    // An embedded property, bound later with InitCallbackProperty.
    KPropertyTemplate() : mValue(KPropertyValueTraits<T>::Default())
    {
        mStorage = KPropertyStorageKind<T>();
        SetValueType(KPropertyValueTraits<T>::kKind);
    }

    // A property of pOwner, added to it.
    KPropertyTemplate(KObject* pOwner, const char* pName, const KDataType* pDataType, bool pUserProperty,
                      KPlug* pSource, uint32_t pPropertyFlags)
        : mValue(KPropertyValueTraits<T>::Default())
    {
        mStorage = KPropertyStorageKind<T>();
        Init(pOwner, pName, pDataType, pUserProperty, pSource, pPropertyFlags);
        SetValueType(KPropertyValueTraits<T>::kKind);
        AddToOwner(pOwner);
    }

    ~KPropertyTemplate() override
    {
        KPlugDestructOnce(*this);
    }

    void InitCallbackProperty(const char* pName, KPlug* pOwner, Getter pGetter, Setter pSetter)
    {
        KProperty::InitCallbackProperty(pName, pOwner, reinterpret_cast<KPropertyCallback>(pGetter),
                                        reinterpret_cast<KPropertyCallback>(pSetter));
    }

    // Binds the property to its owner's Set and Get operations (usually
    // virtual): InitCallbackProperty<&Owner::SetX, &Owner::GetX>("X", this).
    template <auto pSet, auto pGet>
    void InitCallbackProperty(const char* pName, typename KPropertyOwnerOf<decltype(pGet)>::Type* pOwner)
    {
        InitCallbackProperty(pName, pOwner, &CallGet<pGet>, &CallSet<pSet>);
    }

    void* GetValue(void* pOut) override
    {
        if (GetInfo().mGetter)
        {
            mValue = reinterpret_cast<Getter>(GetInfo().mGetter)(GetParent());
        }
        Copy(pOut, &mValue);
        return pOut;
    }

    bool SetValue(const void* pValue) override
    {
        NotifyValueEvent(nullptr, eKPlugValueChanging, this, pValue, &mValue, nullptr);
        if (GetInfo().mSetter)
        {
            T lCopy = mValue;
            Copy(&lCopy, pValue);
            reinterpret_cast<Setter>(GetInfo().mSetter)(GetParent(), lCopy);
        }
        else
        {
            Copy(&mValue, pValue);
        }
        NotifyValueEvent(nullptr, eKPlugValueChanged, this, pValue, nullptr, nullptr);
        return true;
    }

    // The stored value, without the getter.
    const T& GetStoredValue() const { return mValue; }

protected:
    T& StoredValue() { return mValue; }

private:
    template <auto pGet>
    static T CallGet(KPlug* pOwner)
    {
        return (static_cast<typename KPropertyOwnerOf<decltype(pGet)>::Type*>(pOwner)->*pGet)();
    }
    template <auto pSet>
    static void CallSet(KPlug* pOwner, T pValue)
    {
        (static_cast<typename KPropertyOwnerOf<decltype(pSet)>::Type*>(pOwner)->*pSet)(pValue);
    }

    static void Copy(void* pTo, const void* pFrom)
    {
        if constexpr (std::is_trivially_copyable<T>::value)
        {
            std::memcpy(pTo, pFrom, sizeof(T));
        }
        else
        {
            *static_cast<T*>(pTo) = *static_cast<const T*>(pFrom);
        }
    }

    T mValue;
};

// A property of three doubles (a vector or a colour) bound to its owner as
// such: it stores four doubles like the other vector properties, so it reads
// and writes as they do, and its setter receives the three doubles with the
// fourth component 1.0 beside them.
template <class T, class Stored>
class KPropertyTripleTemplate : public KPropertyTemplate<Stored>
{
public:
    typedef T (*Getter)(KPlug* pOwner);
    typedef void (*Setter)(KPlug* pOwner, T pValue, double pFourth);

    using KPropertyTemplate<Stored>::KPropertyTemplate;

    void InitCallbackProperty(const char* pName, KPlug* pOwner, Getter pGetter, Setter pSetter)
    {
        KProperty::InitCallbackProperty(pName, pOwner, reinterpret_cast<KPropertyCallback>(pGetter),
                                        reinterpret_cast<KPropertyCallback>(pSetter));
    }

    template <auto pSet, auto pGet>
    void InitCallbackProperty(const char* pName, typename KPropertyOwnerOf<decltype(pGet)>::Type* pOwner)
    {
        InitCallbackProperty(pName, pOwner, &CallGet<pGet>, &CallSet<pSet>);
    }

    void* GetValue(void* pOut) override
    {
        Stored& lStored = this->StoredValue();
        if (this->GetInfo().mGetter)
        {
            const T lValue = reinterpret_cast<Getter>(this->GetInfo().mGetter)(this->GetParent());
            std::memcpy(lStored.mData, lValue.mData, sizeof(lValue.mData));
        }
        std::memcpy(pOut, &lStored, sizeof(lStored));
        return pOut;
    }

    bool SetValue(const void* pValue) override
    {
        this->NotifyValueEvent(nullptr, eKPlugValueChanging, this, pValue, &this->StoredValue(), nullptr);
        if (this->GetInfo().mSetter)
        {
            T lValue;
            std::memcpy(lValue.mData, pValue, sizeof(lValue.mData));
            reinterpret_cast<Setter>(this->GetInfo().mSetter)(this->GetParent(), lValue, 1.0);
        }
        else
        {
            std::memcpy(&this->StoredValue(), pValue, sizeof(Stored));
        }
        this->NotifyValueEvent(nullptr, eKPlugValueChanged, this, pValue, nullptr, nullptr);
        return true;
    }

private:
    static_assert(sizeof(T::mData) == 3 * sizeof(double), "three doubles");

    template <auto pGet>
    static T CallGet(KPlug* pOwner)
    {
        return (static_cast<typename KPropertyOwnerOf<decltype(pGet)>::Type*>(pOwner)->*pGet)();
    }
    template <auto pSet>
    static void CallSet(KPlug* pOwner, T pValue, double pFourth)
    {
        (static_cast<typename KPropertyOwnerOf<decltype(pSet)>::Type*>(pOwner)->*pSet)(pValue, pFourth);
    }
};

template <>
class KPropertyTemplate<KgeTVector> : public KPropertyTripleTemplate<KgeTVector, KPropertyVector>
{
public:
    using KPropertyTripleTemplate<KgeTVector, KPropertyVector>::KPropertyTripleTemplate;
};

template <>
class KPropertyTemplate<KgeRGBVector> : public KPropertyTripleTemplate<KgeRGBVector, KPropertyColor>
{
public:
    using KPropertyTripleTemplate<KgeRGBVector, KPropertyColor>::KPropertyTripleTemplate;
};

#endif
