// Public properties: the private part with its value buffer, creation and
// registration, the mirror in the owner's internal object, typed value
// access with the numeric and vector conversions, limits, flags and enums.
#include "fbxfilesdk/object/kfbxproperty.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxregistryhooks.h"
#include "fbxfilesdk/object/kproperty.h"

// The conversions and mirror reads below copy these types with memcpy as flat runs of doubles or
// raw bytes, and these checks hold that layout.
static_assert(sizeof(fbxDouble3) == 3 * sizeof(double), "three doubles are exchanged raw");
static_assert(sizeof(fbxDouble4) == 4 * sizeof(double), "four doubles are exchanged raw");
static_assert(sizeof(fbxDouble44) == 16 * sizeof(double), "a 4x4 matrix is exchanged raw");
static_assert(std::is_trivially_copyable<KTime>::value, "times are stored as their bytes");
static_assert(sizeof(KPropertyMatrix) == 16 * sizeof(double), "the mirror's matrix is sixteen doubles");

namespace {
// These are the types ReadScalar and WriteScalar convert through a double. An enum is stored as an
// int.
bool IsScalar(EFbxType pType)
{
    return pType == eFbxBool || pType == eFbxInt || pType == eFbxFloat || pType == eFbxDouble || pType == eFbxEnum;
}

// Every scalar is widened to a double. A bool is read as one byte, so any non-zero byte gives 1.0.
// Each type not named falls to the double case, so callers pass only scalar types.
double ReadScalar(const void* pValue, EFbxType pType)
{
    switch (pType)
    {
    case eFbxBool: return *static_cast<const unsigned char*>(pValue) != 0 ? 1.0 : 0.0;
    case eFbxInt:
    case eFbxEnum:
    {
        int lValue;
        std::memcpy(&lValue, pValue, sizeof(lValue));
        return lValue;
    }
    case eFbxFloat:
    {
        float lValue;
        std::memcpy(&lValue, pValue, sizeof(lValue));
        return lValue;
    }
    default:
    {
        double lValue;
        std::memcpy(&lValue, pValue, sizeof(lValue));
        return lValue;
    }
    }
}

// A double beyond the float range becomes an infinity rather than undefined.
float ToFloat(double pValue)
{
    // For example 1e39 becomes +infinity. A NaN fails both tests and goes through the plain
    // conversion.
    if (pValue > double(FLT_MAX))
    {
        return std::numeric_limits<float>::infinity();
    }
    if (pValue < -double(FLT_MAX))
    {
        return -std::numeric_limits<float>::infinity();
    }
    return float(pValue);
}

// This is the reverse of ReadScalar. An int or enum takes KPropertyTruncateToInt's answer, a float
// takes ToFloat's, and a bool takes whether the double is non-zero. For example 0.5 written as a
// bool gives true.
void WriteScalar(void* pValue, EFbxType pType, double pScalar)
{
    switch (pType)
    {
    case eFbxBool: *static_cast<bool*>(pValue) = pScalar != 0.0; break;
    case eFbxInt:
    case eFbxEnum:
    {
        const int lValue = KPropertyTruncateToInt(pScalar);
        std::memcpy(pValue, &lValue, sizeof(lValue));
        break;
    }
    case eFbxFloat:
    {
        const float lValue = ToFloat(pScalar);
        std::memcpy(pValue, &lValue, sizeof(lValue));
        break;
    }
    default: std::memcpy(pValue, &pScalar, sizeof(pScalar)); break;
    }
}

// Copies between two types; never reads or writes past either value.
bool ConvertValue(void* pDst, EFbxType pDstType, const void* pSrc, EFbxType pSrcType)
{
    // A value of the same type is a plain copy. Only this path carries strings, times, matrices
    // and streams.
    if (pDstType == pSrcType)
    {
        return KFbxCopyValue(pDst, pDstType, pSrc);
    }
    // Any scalar goes to any other through a double. For example a float 2.5 written as a bool
    // gives true, and a double 3e40 written as a float gives infinity.
    if (IsScalar(pDstType) && IsScalar(pSrcType))
    {
        WriteScalar(pDst, pDstType, ReadScalar(pSrc, pSrcType));
        return true;
    }
    const bool lDstVector = pDstType == eFbxDouble3 || pDstType == eFbxDouble4;
    const bool lSrcVector = pSrcType == eFbxDouble3 || pSrcType == eFbxDouble4;
    // Only the first three doubles are read from either width. A four-double destination takes 1.0
    // as its fourth, so (1, 2, 3) becomes (1, 2, 3, 1). A four-to-four copy never gets here, since
    // the same-type case answered first.
    if (lDstVector && lSrcVector)
    {
        double lValues[4] = {0.0, 0.0, 0.0, 1.0};
        std::memcpy(lValues, pSrc, 3 * sizeof(double));
        std::memcpy(pDst, lValues, (pDstType == eFbxDouble4 ? 4 : 3) * sizeof(double));
        return true;
    }
    // Any other pair is refused, such as a string into a number, and the destination is left as it
    // was.
    return false;
}

// The mirrors of vectors and colours hold four doubles whatever the
// property's own width, so they are read and written through four.
bool ReadMirror4(KProperty* pMirror, double* pValues)
{
    // Only vector, colour and colour-with-alpha mirrors answer. Any other mirror returns false and
    // leaves pValues unwritten.
    if (!pMirror)
    {
        return false;
    }
    // The exact classes are told by their type first: that costs far less
    // than the casts, which are left for the classes derived from them.
    const std::type_info& lClass = typeid(*pMirror);
    if (lClass == typeid(KPropertyTemplate<KPropertyVector>) || lClass == typeid(KPropertyTemplate<KPropertyColor>) ||
        lClass == typeid(KPropertyTemplate<KPropertyColorAlpha>) ||
        dynamic_cast<KPropertyTemplate<KPropertyVector>*>(pMirror) ||
        dynamic_cast<KPropertyTemplate<KPropertyColor>*>(pMirror) ||
        dynamic_cast<KPropertyTemplate<KPropertyColorAlpha>*>(pMirror))
    {
        pMirror->GetValue(pValues);
        return true;
    }
    return false;
}

// The mirror is read first so that a three-double write keeps its fourth value. Writing (1, 2, 3)
// over a mirror holding (0, 0, 0, 0.5) leaves (1, 2, 3, 0.5). A mirror of any other class is left
// alone.
void WriteMirror4(KProperty* pMirror, const double* pValues, int pCount)
{
    double lValues[4];
    if (ReadMirror4(pMirror, lValues))
    {
        std::memcpy(lValues, pValues, size_t(pCount) * sizeof(double));
        pMirror->SetValue(lValues);
    }
}

// The comparison uses ==, so 0.0 equals -0.0, and a NaN equals nothing, not even itself, which
// stops the loop with false.
bool DoublesEqual(const double* pA, const double* pB, int pCount)
{
    for (int i = 0; i < pCount; ++i)
    {
        if (!(pA[i] == pB[i]))
        {
            return false;
        }
    }
    return true;
}

bool KFbxDouble3Equal(const fbxDouble3& pA, const fbxDouble3& pB)
{
    return DoublesEqual(pA.mData, pB.mData, 3);
}

bool KFbxDouble4Equal(const fbxDouble4& pA, const fbxDouble4& pB)
{
    return DoublesEqual(pA.mData, pB.mData, 4);
}

bool KFbxDouble44Equal(const fbxDouble44& pA, const fbxDouble44& pB)
{
    // The matrix is walked as sixteen consecutive doubles, the layout checked by the size
    // assertion at the top.
    return DoublesEqual(&pA.mData[0].mData[0], &pB.mData[0].mData[0], 16);
}

// The data type of a KProperty's value kind; none for the matrix.
KFbxDataType DataTypeOfKind(KPropertyValueType pKind)
{
    // The names are indexed by the value kind. The bounds check rejects every kind up to unknown
    // and every kind past the end of the table, and each of those gives an invalid data type.
    static const char* const kNames[] = {nullptr,   "Integer", "Bool",    "Float",         "Number", "charptr",
                                         "Enum",    "Time",    "KString", "object",        "event",  "stringlist",
                                         "Vector4", "Vector",  "Color",   "ColorAndAlpha", "Action", "Reference"};
    if (pKind <= eKPropertyUnknown || pKind >= int(sizeof(kNames) / sizeof(kNames[0])))
    {
        return KFbxDataType();
    }
    return KFbxGetDataTypeOfStableName(kNames[pKind]);
}

// This is a cast, not an exact type test, so classes derived from the template count too.
bool IsMatrixMirror(KProperty* pMirror)
{
    return dynamic_cast<KPropertyTemplate<KPropertyMatrix>*>(pMirror) != nullptr;
}

bool IsTimeMirror(KProperty* pMirror)
{
    // This is a cast as well, so a class derived from the time template is accepted.
    return dynamic_cast<KPropertyTemplate<KTime>*>(pMirror) != nullptr;
}

// A handle's value of pType refreshed from its mirror; a mirror that cannot
// give that type leaves the value as it was.
void ReadMirrorValue(KProperty* pMirror, EFbxType pType, void* pValue)
{
    switch (pType)
    {
    case eFbxBool:
    case eFbxInt:
    case eFbxEnum:
    case eFbxFloat:
    case eFbxDouble:
        // By the mirror's own kind: an int data type may be mirrored by a
        // number ("Camera Index"), which the int calls refuse.
        if (KPropertyValueTypeIsNumeric(pMirror->GetValueType()))
        {
            WriteScalar(pValue, pType, pMirror->GetDouble());
        }
        break;
    // Only the handle's own width is copied. A three-double handle takes the mirror's first three
    // values and leaves its fourth.
    case eFbxDouble3:
    case eFbxDouble4:
    {
        double lValues[4];
        if (ReadMirror4(pMirror, lValues))
        {
            std::memcpy(pValue, lValues, size_t(KFbxTypeSizeOf(pType)));
        }
        break;
    }
    // Any mirror other than a matrix mirror leaves the handle's matrix unchanged.
    case eFbxDouble44:
        if (IsMatrixMirror(pMirror))
        {
            pMirror->GetValue(pValue);
        }
        break;
    // Every mirror gives its text form, so a string handle is always refreshed, whatever the
    // mirror's kind.
    case eFbxString: *static_cast<KString*>(pValue) = pMirror->ToString(); break;
    case eFbxTime:
        if (IsTimeMirror(pMirror))
        {
            KTime lTime;
            pMirror->GetValue(&lTime);
            std::memcpy(pValue, &lTime, sizeof(lTime));
        }
        break;
    default: break;
    }
}

// A handle's value of pType written into its mirror.
void WriteMirrorValue(KProperty* pMirror, EFbxType pType, const void* pValue)
{
    switch (pType)
    {
    case eFbxBool:
    case eFbxInt:
    case eFbxEnum:
    case eFbxFloat:
    case eFbxDouble:
        // The number calls serve every numeric mirror, whatever its kind.
        pMirror->SetDouble(ReadScalar(pValue, pType));
        break;
    // WriteMirror4 reads the mirror first, so a three-double handle leaves the mirror's fourth
    // value as it was.
    case eFbxDouble3:
    case eFbxDouble4:
    {
        double lValues[4];
        std::memcpy(lValues, pValue, size_t(KFbxTypeSizeOf(pType)));
        WriteMirror4(pMirror, lValues, pType == eFbxDouble4 ? 4 : 3);
        break;
    }
    case eFbxDouble44:
        if (IsMatrixMirror(pMirror))
        {
            pMirror->SetValue(pValue);
        }
        break;
    // The mirror parses the text by its own kind. The string handle does not check what the mirror
    // made of it.
    case eFbxString: pMirror->FromString(static_cast<const KString*>(pValue)->Buffer()); break;
    case eFbxTime:
        if (IsTimeMirror(pMirror))
        {
            KTime lTime;
            std::memcpy(&lTime, pValue, sizeof(lTime));
            pMirror->SetValue(&lTime);
        }
        break;
    default: break;
    }
}

// One value of a handle's type, outside any handle: a string is constructed
// in place, every other type fits the doubles.
class HandleValue
{
public:
    // The buffer starts zeroed, so a read that writes only part of the value, such as three of
    // four doubles, converts the rest as zeros.
    explicit HandleValue(EFbxType pType) : mType(pType)
    {
        std::memset(mBuffer, 0, sizeof(mBuffer));
        if (mType == eFbxString)
        {
            // Only a string needs constructing. The destructor repeats the same test, so mType
            // must stay fixed for the object's life.
            new (mBuffer) KString;
        }
    }
    ~HandleValue()
    {
        if (mType == eFbxString)
        {
            reinterpret_cast<KString*>(mBuffer)->~KString();
        }
    }
    HandleValue(const HandleValue&) = delete;
    HandleValue& operator=(const HandleValue&) = delete;
    void* Get() { return mBuffer; }

private:
    EFbxType mType;
    // The buffer is sized for the largest fixed type, the 4x4 matrix, and the assertion below
    // checks that a KString fits it too.
    alignas(double) unsigned char mBuffer[sizeof(fbxDouble44)];
};
static_assert(sizeof(KString) <= sizeof(fbxDouble44) && alignof(KString) <= alignof(double),
              "a string fits the value outside a handle");
} // namespace

// The result is false for a null buffer or source, and for any type not listed, streams aside.
// Fixed-size types are moved byte for byte with memmove, which is correct even when the two
// overlap. A string is assigned, so pBuffer must already hold a constructed KString. A stream goes
// through the registry's assign hook, whose answer is returned.
bool KFbxCopyValue(void* pBuffer, EFbxType pType, const void* pSource)
{
    if (!pBuffer || !pSource)
    {
        return false;
    }
    switch (pType)
    {
    // The source bool is read as a byte, so any non-zero byte stores true and the stored bool is
    // always 0 or 1.
    case eFbxBool: *static_cast<bool*>(pBuffer) = *static_cast<const unsigned char*>(pSource) != 0; return true;
    case eFbxInt:
    case eFbxEnum:
    case eFbxFloat:
    case eFbxDouble:
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44:
    case eFbxTime: std::memmove(pBuffer, pSource, size_t(KFbxTypeSizeOf(pType))); return true;
    case eFbxString: *static_cast<KString*>(pBuffer) = *static_cast<const KString*>(pSource); return true;
    case eFbxStream:
        return KFbxGetRegistryHooks().mAssignStream(pBuffer, pSource);
    default: return false;
    }
}

// The mirror's KDataType is tried first, by its stable name. When it has none, or that name gives
// no valid public type, the data type comes from the value kind, which gives an invalid type for a
// matrix.
KFbxDataType KFbxHandleDataTypeOf(KProperty* pProperty)
{
    KFbxDataType lDataType;
    if (const KDataType* lKDataType = pProperty->GetInfo().mDataType)
    {
        lDataType = KFbxGetDataTypeOfStableName(lKDataType->GetName());
    }
    return lDataType.IsValid() ? lDataType : DataTypeOfKind(pProperty->GetValueType());
}

// This tells whether ReadMirrorValue and WriteMirrorValue actually reach the mirror for pType.
// lValues is only scratch for ReadMirror4's test read. Streams and every unlisted type answer
// false.
bool KFbxMirrorHoldsValue(KProperty* pMirror, EFbxType pType)
{
    double lValues[4];
    switch (pType)
    {
    case eFbxBool:
    case eFbxInt:
    case eFbxEnum:
    case eFbxFloat:
    case eFbxDouble: return KPropertyValueTypeIsNumeric(pMirror->GetValueType());
    case eFbxDouble3:
    case eFbxDouble4: return ReadMirror4(pMirror, lValues);
    case eFbxDouble44: return IsMatrixMirror(pMirror);
    case eFbxString: return true;
    case eFbxTime: return IsTimeMirror(pMirror);
    default: return false;
    }
}

// pMask may carry several bits at once. Only these four reach the mirror, and every other public
// flag stays on the handle alone.
void KFbxSetMirrorFlag(KProperty* pMirror, int pMask, bool pOn)
{
    // The mirror's flag 8 follows the public one, so that a reader that
    // clears flags leaves both sides agreeing.
    if (pMask & eKFbxPropertyFlag8)
    {
        pMirror->SetFlag(eKFbxPropertyFlag8, pOn);
    }
    if (pMask & eKFbxPropertyAnimatable)
    {
        pMirror->GetInfo().SetFlag(eKPropertyInfoAnimatable, pOn);
    }
    if (pMask & eKFbxPropertyUser)
    {
        pMirror->GetInfo().SetFlag(eKPropertyInfoUser, pOn);
    }
    if (pMask & eKFbxPropertyPublic)
    {
        pMirror->GetInfo().SetFlag(eKPropertyInfoPublic, pOn);
    }
}

// The public flags are rebuilt from the mirror: three info flags and flag 8, each mapped to its
// public bit. Every other public flag reads as clear.
int KFbxMirrorFlags(const KProperty* pMirror)
{
    int lFlags = 0;
    lFlags |= pMirror->HasInfoFlag(eKPropertyInfoAnimatable) ? eKFbxPropertyAnimatable : 0;
    lFlags |= pMirror->HasInfoFlag(eKPropertyInfoUser) ? eKFbxPropertyUser : 0;
    lFlags |= pMirror->HasInfoFlag(eKPropertyInfoPublic) ? eKFbxPropertyPublic : 0;
    lFlags |= pMirror->GetFlag(eKFbxPropertyFlag8) ? eKFbxPropertyFlag8 : 0;
    return lFlags;
}

// This is the checking form. KFbxSetHoldingMirrorAsHandle skips the check, for callers that
// already know the mirror holds the handle's type.
bool KFbxSetMirrorAsHandle(KProperty* pMirror, EFbxType pHandleType, const void* pValue, EFbxType pType)
{
    return pMirror && KFbxMirrorHoldsValue(pMirror, pHandleType) &&
           KFbxSetHoldingMirrorAsHandle(pMirror, pHandleType, pValue, pType);
}

bool KFbxSetHoldingMirrorAsHandle(KProperty* pMirror, EFbxType pHandleType, const void* pValue, EFbxType pType)
{
    if (!pMirror || !pValue)
    {
        return false;
    }
    // A value of the handle's own type needs no copy first; a bool is still
    // copied, which reads any byte as true or false.
    if (pType == pHandleType && pType != eFbxBool && pType != eFbxStream)
    {
        WriteMirrorValue(pMirror, pHandleType, pValue);
        return true;
    }
    // Only the types a mirror holds whole (never a stream) pass through the value.
    HandleValue lValue(pHandleType);
    // When the conversion fails, nothing reaches the mirror, for example when a string is given to
    // an int handle.
    if (!ConvertValue(lValue.Get(), pHandleType, pValue, pType))
    {
        return false;
    }
    WriteMirrorValue(pMirror, pHandleType, lValue.Get());
    return true;
}

bool KFbxGetMirrorAsHandle(KProperty* pMirror, EFbxType pHandleType, void* pValue, EFbxType pType)
{
    // The false cases leave pValue untouched, and so does a refused conversion further down.
    if (!pMirror || !pValue || !KFbxMirrorHoldsValue(pMirror, pHandleType))
    {
        return false;
    }
    // A mirror that holds the type writes all of a value of it: one asked
    // for in that type needs no copy.
    if (pType == pHandleType)
    {
        ReadMirrorValue(pMirror, pHandleType, pValue);
        return true;
    }
    // The value is read in the handle's type first and then converted. A float handle asked for a
    // double rounds the mirror's number to float on the way. For example a mirror holding 0.1
    // yields 0.100000001490116 rather than 0.1.
    HandleValue lValue(pHandleType);
    ReadMirrorValue(pMirror, pHandleType, lValue.Get());
    return ConvertValue(pValue, pType, lValue.Get(), pHandleType);
}

// This makes the private property that mirrors a public one on pInternal. The result is null for a
// null object, an invalid type, a stream, or a type name no value kind matches.
KProperty* KFbxCreateMirror(KFbxObject_internal* pInternal, const char* pName, const KFbxDataType& pDataType,
                            bool pNameUnused)
{
    if (!pInternal || !pDataType.IsValid() || pDataType.GetType() == eFbxStream)
    {
        return nullptr;
    }
    // A public data type's name stays at its address: the last answers are
    // kept by that address, with the registry changes they were found under.
    // An object's properties mix a few types, so a few answers are kept, the
    // oldest giving way.
    struct Kept
    {
        const char* mName;
        unsigned mGeneration;
        const KDataType* mFound;
        // The kind mFound gives, which the same registrations keep too.
        KPropertyValueType mKind;
    };
    constexpr int kKeptCount = 4;
    // The entries are kept per thread, so no lock guards them. A change of the registry generation
    // makes every entry a miss.
    thread_local Kept tKept[kKeptCount] = {};
    thread_local int tNextKept = 0;
    const char* lName = pDataType.GetName();
    const unsigned lGeneration = KDataTypeRegistryGeneration();
    const Kept* lKept = nullptr;
    for (const Kept& lEntry : tKept)
    {
        if (lEntry.mName == lName && lEntry.mGeneration == lGeneration)
        {
            lKept = &lEntry;
            break;
        }
    }
    if (!lKept)
    {
        // A miss overwrites slots in turn, so a fifth distinct type replaces the entry made first.
        Kept& lEntry = tKept[tNextKept];
        tNextKept = (tNextKept + 1) % kKeptCount;
        const KDataType* lFound = KDataTypeFindByName(lName);
        lEntry = {lName, lGeneration, lFound, lFound ? KPropertyValueTypeFromDataType(lFound) : eKPropertyUnknown};
        lKept = &lEntry;
    }
    const KDataType* lKDataType = lKept->mFound;
    KPropertyValueType lKind = lKept->mKind;
    // With no registered KDataType the kind is taken from the name alone, and the mirror is
    // created with a null data type.
    if (lKind == eKPropertyUnknown)
    {
        lKind = KPropertyValueTypeFromName(pDataType.GetName());
    }
    // A charptr type is mirrored as a string property.
    if (lKind == eKPropertyCharPtr)
    {
        lKind = eKPropertyString;
    }
    if (lKind == eKPropertyUnknown)
    {
        return nullptr;
    }
    // The choice between the two creation calls rests only on pNameUnused.
    return pNameUnused ? pInternal->CreatePropertyOfUnusedName(pName, lKind, lKDataType, false, false)
                       : pInternal->CreateProperty(pName, lKind, lKDataType, false, false, nullptr, false);
}

// This is a temporary handle over an existing private property. It is bound to pObject so that
// calls which go through the owner work, but it is never registered in that object's property
// list.
KFbxPassingHandle::KFbxPassingHandle(KFbxObject* pObject, KProperty* pProperty)
    : mHandle(pObject->GetFbxSdkManager(), pProperty)
{
    mHandle.SetObject(pObject);
}

KFbxPassingHandle::~KFbxPassingHandle()
{
    // Unbound first: the object's list never held it.
    mHandle.SetObject(nullptr);
    // This handle was never recorded as allocated, so Destroy frees only the private part made for
    // it and deletes no handle.
    mHandle.Destroy();
}

fbxDouble3 KFbxPropertyGetDouble3(const KFbxProperty& pProperty)
{
    return pProperty.GetDouble3();
}

// The handle has no owner and a default data type. Recording it as allocated makes its Destroy
// delete the heap handle along with the private part.
KFbxPlug* KFbxPropertyCreateCallback(KFbxSdkManager* pManager, const char* pName)
{
    KFbxProperty* lHandle = new (std::nothrow) KFbxProperty(pManager, pName, KFbxDataType(), "");
    if (!lHandle)
    {
        return nullptr;
    }
    if (KFbxProperty_internal* lInternal = static_cast<KFbxProperty_internal*>(lHandle->GetInternalPlug()))
    {
        lInternal->mAllocatedHandle = lHandle;
    }
    // Construct runs only after the handle is complete and recorded.
    lHandle->Construct();
    return lHandle;
}

// The limits start at the infinities, so a property whose limits were never set is bounded by
// nothing.
KFbxProperty_internal::KFbxProperty_internal(KFbxProperty* pHandle, KFbxSdkManager* pManager, const char* pName,
                                             const KFbxDataType& pDataType, const char* pLabel)
    : mHandle(pHandle), mName(nullptr), mLabel(pLabel && *pLabel ? new (std::nothrow) KString(pLabel) : nullptr),
      mMin(-std::numeric_limits<double>::infinity()), mMax(std::numeric_limits<double>::infinity()), mFlags(0),
      mDataType(pDataType), mValue(nullptr), mUserData(nullptr), mEnumList(nullptr), mUserTag(0), mOwner(nullptr),
      mMirror(nullptr), mManager(pManager), mAllocatedHandle(nullptr), mListings(0), mListedIn(nullptr)
{
    const char* lName = pName ? pName : "";
    const size_t lNameSize = std::strlen(lName) + 1;
    // A name whose text and terminator fit in kShortNameSize bytes is kept inline. A longer one is
    // copied out, and if that copy fails mName stays null, which CreateInternal checks.
    if (lNameSize <= kShortNameSize)
    {
        mName = static_cast<char*>(std::memcpy(mShortName, lName, lNameSize));
    }
    else
    {
        mName = KPropertyCopyText(lName);
    }
    // A type whose size is not positive gets no value buffer, and every Get and Set on the handle
    // then fails.
    const int lSize = KFbxTypeSizeOf(pDataType.GetType());
    if (lSize > 0)
    {
        // A stream's memory block is one pointer (checked where it is made).
        static_assert(alignof(KString) <= alignof(double) && alignof(void*) <= alignof(double),
                      "every value fits the alignment of the small buffer");
        // A small value lives in the zeroed inline buffer, and a larger one is allocated zeroed. A
        // refused allocation leaves mValue null.
        mValue = size_t(lSize) <= kSmallValueSize ? std::memset(mSmallValue, 0, sizeof(mSmallValue))
                                                  : KMemoryCalloc(1, size_t(lSize));
        if (mValue && pDataType.GetType() == eFbxString)
        {
            new (mValue) KString;
        }
        else if (mValue && pDataType.GetType() == eFbxStream)
        {
            // A stream's block is built through the registry hook, and the destructor takes it
            // down through the matching hook.
            KFbxGetRegistryHooks().mConstructStream(mValue);
        }
    }
}

// The data type chooses how the value is torn down, so mDataType must not change after
// construction. Heap memory is freed only when the value or name is not in an inline buffer.
KFbxProperty_internal::~KFbxProperty_internal()
{
    if (mValue)
    {
        if (mDataType.GetType() == eFbxString)
        {
            static_cast<KString*>(mValue)->~KString();
        }
        else if (mDataType.GetType() == eFbxStream)
        {
            KFbxGetRegistryHooks().mDestructStream(mValue);
        }
        if (mValue != mSmallValue)
        {
            KMemoryFree(mValue);
        }
    }
    delete mEnumList;
    delete mLabel;
    if (mName != mShortName)
    {
        KMemoryFree(mName);
    }
}

KPlugClassInfo* KFbxProperty_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxProperty_internal;
}

KFbxPlug* KFbxProperty_internal::GetPublicPlug() const
{
    return mHandle;
}

KFbxClassId KFbxProperty::ClassId;

// Only the private part pointer is taken, so both handles then read and write the same property.
KFbxProperty& KFbxProperty::operator=(const KFbxProperty& pOther)
{
    mInternal = pOther.mInternal;
    return *this;
}

KFbxProperty::KFbxProperty(KFbxSdkManager* pManager, const char* pName, const KFbxDataType& pDataType,
                           const char* pLabel)
    : mInternal(nullptr)
{
    CreateInternal(pManager, pName, pDataType, pLabel);
}

KFbxProperty::KFbxProperty(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType, const char* pLabel)
    : mInternal(nullptr)
{
    // The handle registers itself with pOwner. Create checks afterwards whether the owner actually
    // took it.
    CreateInternal(pOwner ? pOwner->GetFbxSdkManager() : nullptr, pName, pDataType, pLabel);
    if (pOwner)
    {
        pOwner->RegisterProperty(*this);
    }
}

// This wraps an existing private property. Name, label, limits, flags and enum texts are copied
// from it once, while the value is read from it again on every Get.
KFbxProperty::KFbxProperty(KFbxSdkManager* pManager, KProperty* pProperty) : mInternal(nullptr)
{
    if (!pProperty)
    {
        return;
    }
    CreateInternal(pManager, pProperty->GetName(), KFbxHandleDataTypeOf(pProperty), pProperty->GetLabel());
    if (!mInternal)
    {
        return;
    }
    mInternal->mMirror = pProperty;
    mInternal->mMin = pProperty->GetMin();
    mInternal->mMax = pProperty->GetMax();
    mInternal->mFlags = KFbxMirrorFlags(pProperty);
    if (KStringList* lEnums = pProperty->GetInfo().mEnumList)
    {
        // When the list cannot be allocated the texts are skipped, leaving the handle with fewer
        // or no enum texts rather than failing.
        for (int i = 0; i < lEnums->GetCount(); ++i)
        {
            if (!mInternal->mEnumList)
            {
                mInternal->mEnumList = new (std::nothrow) KStringList;
            }
            if (mInternal->mEnumList)
            {
                mInternal->mEnumList->Add(lEnums->GetStringAt(i), 0);
            }
        }
    }
}

void KFbxProperty::CreateInternal(KFbxSdkManager* pManager, const char* pName, const KFbxDataType& pDataType,
                                  const char* pLabel)
{
    mInternal = new (std::nothrow) KFbxProperty_internal(this, pManager, pName, pDataType, pLabel);
    // A label is required only when a non-empty one was asked for.
    if (mInternal && (!mInternal->mName || (pLabel && *pLabel && !mInternal->mLabel)))
    {
        // Out of memory for the name or label: no property rather than one without it.
        delete mInternal;
        mInternal = nullptr;
    }
    if (mInternal)
    {
        // Construct runs only on a private part that has all its text.
        mInternal->Construct(nullptr);
    }
}

KFbxProperty KFbxProperty::Create(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType,
                                  const char* pLabel, bool pNoCheck)
{
    if (!pOwner)
    {
        return KFbxProperty();
    }
    // Without pNoCheck, a property found under that name is returned in place of a new one.
    if (!pNoCheck)
    {
        KFbxProperty lExisting = pOwner->FindProperty(pName, true);
        if (lExisting.IsValid())
        {
            return lExisting;
        }
    }
    // The failure count is compared after creation. A rise with no mirror made means an allocation
    // failed during registration.
    const size_t lFailures = KMemoryGetFailureCount();
    KFbxProperty* lHandle = new (std::nothrow) KFbxProperty(pOwner, pName, pDataType, pLabel);
    if (!lHandle)
    {
        return KFbxProperty();
    }
    if (!lHandle->mInternal)
    {
        delete lHandle;
        return KFbxProperty();
    }
    // The handle is recorded before any Destroy below, so that Destroy deletes the heap handle as
    // well.
    lHandle->mInternal->mAllocatedHandle = lHandle;
    // The owner binds the handle once its list has room for it; one it could
    // not take would be owned by nobody. One whose private property was
    // refused would hold its value apart from the object's private part.
    if (lHandle->mInternal->mOwner != pOwner ||
        (!lHandle->mInternal->mMirror && KMemoryGetFailureCount() != lFailures))
    {
        // The handle is unregistered, its private part freed and the heap handle deleted, and an
        // empty handle is returned.
        lHandle->Destroy();
        return KFbxProperty();
    }
    return *lHandle;
}

// Create runs with pNoCheck, since the search has just been made. Only a newly created property
// gets the FoundOrCreated flag; a found one keeps its flags.
KFbxProperty KFbxProperty::FindOrCreate(KFbxObject* pOwner, const char* pName, const KFbxDataType& pDataType,
                                        const char* pLabel)
{
    if (!pOwner)
    {
        return KFbxProperty();
    }
    KFbxProperty lExisting = pOwner->FindProperty(pName, true);
    if (lExisting.IsValid())
    {
        return lExisting;
    }
    KFbxProperty lCreated = Create(pOwner, pName, pDataType, pLabel, true);
    if (lCreated.mInternal)
    {
        lCreated.mInternal->mFlags |= eKFbxPropertyFoundOrCreated;
    }
    return lCreated;
}

// The result is null for a null property or refused memory. The handle is recorded as allocated so
// that its Destroy deletes it.
KFbxProperty* KFbxProperty::CreateFromKProperty(KFbxSdkManager* pManager, KProperty* pProperty)
{
    KFbxProperty* lHandle = new (std::nothrow) KFbxProperty(pManager, pProperty);
    if (lHandle && !lHandle->mInternal)
    {
        delete lHandle;
        return nullptr;
    }
    if (lHandle)
    {
        lHandle->mInternal->mAllocatedHandle = lHandle;
    }
    return lHandle;
}

KFbxClassId KFbxProperty::GetClassId() const
{
    return ClassId;
}

// The handle is unregistered from its owner first. The allocated handle is read before the private
// part holding that pointer is torn down.
void KFbxProperty::Destroy(bool, bool)
{
    KFbxProperty_internal* lInternal = mInternal;
    if (!lInternal)
    {
        return;
    }
    if (lInternal->mOwner)
    {
        lInternal->mOwner->UnregisterProperty(*this);
    }
    KFbxProperty* lAllocated = lInternal->mAllocatedHandle;
    lInternal->Destruct();
    lInternal->Destroy(0);
    mInternal = nullptr;
    if (lAllocated)
    {
        // The heap handle may be this very handle, so nothing of this object is touched after the
        // delete. Its private pointer is cleared before it goes.
        lAllocated->mInternal = nullptr;
        delete lAllocated;
    }
}

KFbxSdkManager* KFbxProperty::GetFbxSdkManager() const
{
    return mInternal ? mInternal->mManager : nullptr;
}

void KFbxProperty::SetUserDataPtr(void* pData)
{
    if (mInternal)
    {
        mInternal->mUserData = pData;
    }
}

void* KFbxProperty::GetUserDataPtr() const
{
    return mInternal ? mInternal->mUserData : nullptr;
}

// Every step is passed to the owner. An unowned handle refuses each ask, and RunProtocol ignores
// the answers to the before and after steps.
bool KFbxProperty::ConnectNotify(const KFbxConnectEvent& pEvent)
{
    return mInternal && mInternal->mOwner && mInternal->mOwner->ConnectNotify(pEvent);
}

KPlug* KFbxProperty::GetInternalPlug() const
{
    return mInternal;
}

KPlug* KFbxProperty::GetConnectionPlug() const
{
    if (!mInternal)
    {
        return nullptr;
    }
    // Once a mirror exists, connections are made on and read from it, not from the private part.
    // Connections made before the mirror was created stay on the private part.
    return mInternal->mMirror ? static_cast<KPlug*>(mInternal->mMirror) : mInternal;
}

bool KFbxProperty::CreateKProperty()
{
    // The result is false when a mirror already exists, and when the owner or its private object
    // is missing.
    if (!mInternal || mInternal->mMirror || !mInternal->mOwner || !mInternal->mOwner->GetInternal())
    {
        return false;
    }
    // The handle's current value is not written into the new mirror. The next Get refreshes the
    // buffer with the mirror's value instead.
    KProperty* lMirror = KFbxCreateMirror(mInternal->mOwner->GetInternal(), mInternal->mName, mInternal->mDataType);
    if (!lMirror)
    {
        return false;
    }
    mInternal->mMirror = lMirror;
    // Animatable raises both the mirror's info flag and its flag 8.
    if (mInternal->mFlags & eKFbxPropertyAnimatable)
    {
        lMirror->GetInfo().SetFlag(eKPropertyInfoAnimatable, true);
        lMirror->SetFlag(eKFbxPropertyFlag8, true);
    }
    if (mInternal->mFlags & eKFbxPropertyUser)
    {
        lMirror->GetInfo().SetFlag(eKPropertyInfoUser, true);
    }
    if (mInternal->mFlags & eKFbxPropertyPublic)
    {
        lMirror->GetInfo().SetFlag(eKPropertyInfoPublic, true);
    }
    // The label as GetLabel gives it (the name when none was set), without
    // copying it first.
    const char* lLabel =
        mInternal->mLabel && !mInternal->mLabel->IsEmpty() ? mInternal->mLabel->Buffer() : mInternal->mName;
    if (lLabel && *lLabel)
    {
        lMirror->SetLabel(lLabel);
    }
    // The texts are appended to whatever list the mirror already has.
    if (mInternal->mEnumList)
    {
        if (KStringList* lEnums = lMirror->GetEnumList(true))
        {
            for (int i = 0; i < mInternal->mEnumList->GetCount(); ++i)
            {
                lEnums->Add(mInternal->mEnumList->GetStringAt(i), 0);
            }
        }
    }
    return true;
}

bool KFbxProperty::DestroyKProperty()
{
    if (!mInternal || !mInternal->mOwner || !mInternal->mMirror || !mInternal->mOwner->GetInternal())
    {
        return false;
    }
    // From here on, Get and Set work on the handle's own buffer alone, which holds the value last
    // read or written through it.
    mInternal->mOwner->GetInternal()->DestroyProperty(mInternal->mMirror);
    mInternal->mMirror = nullptr;
    return true;
}

KProperty* KFbxProperty::GetKProperty() const
{
    return mInternal ? mInternal->mMirror : nullptr;
}

bool KFbxProperty::IsMirrorOf(const KProperty* pProperty) const
{
    return pProperty && mInternal && mInternal->mMirror == pProperty;
}

KFbxObject* KFbxProperty::GetObject() const
{
    return mInternal ? mInternal->mOwner : nullptr;
}

void KFbxProperty::SetObject(KFbxObject* pObject)
{
    if (mInternal)
    {
        mInternal->mOwner = pObject;
    }
}

// Although const, this rewrites the value buffer. It needs mInternal to be non-null, which Get
// checks before calling it.
void KFbxProperty::RefreshFromMirror() const
{
    if (mInternal->mMirror && mInternal->mValue)
    {
        ReadMirrorValue(mInternal->mMirror, mInternal->mDataType.GetType(), mInternal->mValue);
    }
}

void KFbxProperty::WriteMirror()
{
    if (mInternal->mMirror && mInternal->mValue)
    {
        WriteMirrorValue(mInternal->mMirror, mInternal->mDataType.GetType(), mInternal->mValue);
    }
}

// The value is converted into the handle's own type, then pushed to the mirror, then the owner is
// asked for a curve node. For example an int 3 set on a double property stores 3.0. A refused
// conversion changes nothing.
bool KFbxProperty::Set(const void* pValue, EFbxType pType)
{
    if (!mInternal || !mInternal->mValue || !pValue ||
        !ConvertValue(mInternal->mValue, mInternal->mDataType.GetType(), pValue, pType))
    {
        return false;
    }
    WriteMirror();
    if (mInternal->mOwner)
    {
        mInternal->mOwner->CreateCurveNodeForProperty(*this);
    }
    return true;
}

bool KFbxProperty::Get(void* pValue, EFbxType pType) const
{
    if (!mInternal || !mInternal->mValue || !pValue)
    {
        return false;
    }
    // The mirror's value overwrites the buffer before conversion, so a value changed on the mirror
    // directly is seen here.
    RefreshFromMirror();
    return ConvertValue(pValue, pType, mInternal->mValue, mInternal->mDataType.GetType());
}

fbxDouble3 KFbxProperty::GetDouble3() const
{
    fbxDouble3 lValue = {{0.0, 0.0, 0.0}};
    // When the read fails the result is (0, 0, 0), for example for a string property.
    if (!Get(&lValue, eFbxDouble3))
    {
        lValue = fbxDouble3{{0.0, 0.0, 0.0}};
    }
    return lValue;
}

fbxDouble4 KFbxProperty::GetDouble4() const
{
    fbxDouble4 lValue = {{0.0, 0.0, 0.0, 0.0}};
    if (!Get(&lValue, eFbxDouble4))
    {
        lValue = fbxDouble4{{0.0, 0.0, 0.0, 0.0}};
    }
    return lValue;
}

fbxDouble44 KFbxProperty::GetDouble44() const
{
    fbxDouble44 lValue{};
    if (!Get(&lValue, eFbxDouble44))
    {
        lValue = fbxDouble44{};
    }
    return lValue;
}

KString KFbxProperty::GetString() const
{
    KString lValue;
    if (!Get(&lValue, eFbxString))
    {
        return KString();
    }
    return lValue;
}

KTime KFbxProperty::GetTime() const
{
    KTime lValue(0);
    if (!Get(&lValue, eFbxTime))
    {
        return KTime(0);
    }
    return lValue;
}

// Both values are read in this handle's type, so the other side is converted. A float 1.5 here
// equals a double 1.5 there. A pair that Get refuses compares unequal, and so does any stream.
bool KFbxProperty::CompareValue(const KFbxProperty& pOther) const
{
    if (!mInternal)
    {
        return false;
    }
    const EFbxType lType = mInternal->mDataType.GetType();
    switch (lType)
    {
    case eFbxBool:
    {
        bool lA = false;
        bool lB = false;
        return Get(&lA, lType) && pOther.Get(&lB, lType) && lA == lB;
    }
    case eFbxInt:
    case eFbxEnum:
    {
        int lA = 0;
        int lB = 0;
        return Get(&lA, lType) && pOther.Get(&lB, lType) && lA == lB;
    }
    case eFbxFloat:
    {
        float lA = 0.0f;
        float lB = 0.0f;
        return Get(&lA, lType) && pOther.Get(&lB, lType) && lA == lB;
    }
    case eFbxDouble:
    {
        double lA = 0.0;
        double lB = 0.0;
        return Get(&lA, lType) && pOther.Get(&lB, lType) && lA == lB;
    }
    case eFbxDouble3:
    {
        fbxDouble3 lA{};
        fbxDouble3 lB{};
        return Get(&lA, lType) && pOther.Get(&lB, lType) && KFbxDouble3Equal(lA, lB);
    }
    case eFbxDouble4:
    {
        fbxDouble4 lA{};
        fbxDouble4 lB{};
        return Get(&lA, lType) && pOther.Get(&lB, lType) && KFbxDouble4Equal(lA, lB);
    }
    case eFbxDouble44:
    {
        fbxDouble44 lA{};
        fbxDouble44 lB{};
        return Get(&lA, lType) && pOther.Get(&lB, lType) && KFbxDouble44Equal(lA, lB);
    }
    case eFbxString:
    {
        KString lA;
        KString lB;
        return Get(&lA, lType) && pOther.Get(&lB, lType) && lA == lB;
    }
    case eFbxTime:
    {
        KTime lA(0);
        KTime lB(0);
        // Times are compared by their raw values.
        return Get(&lA, lType) && pOther.Get(&lB, lType) && lA.Get() == lB.Get();
    }
    default: return false;
    }
}

bool KFbxProperty::CopyValue(const KFbxProperty& pOther)
{
    // Copying works only between equal data types.
    if (!mInternal || !pOther.mInternal || mInternal->mDataType != pOther.mInternal->mDataType)
    {
        return false;
    }
    const EFbxType lType = mInternal->mDataType.GetType();
    if (lType == eFbxString)
    {
        KString lValue;
        return pOther.Get(&lValue, lType) && Set(&lValue, lType);
    }
    // Types outside the range from bool to time are refused, streams included.
    if (lType < eFbxBool || lType > eFbxTime)
    {
        return false;
    }
    // Sixteen zeroed doubles hold any fixed type up to the 4x4 matrix.
    double lValue[16] = {};
    return pOther.Get(lValue, lType) && Set(lValue, lType);
}

KString KFbxProperty::GetName() const
{
    return mInternal ? KString(mInternal->mName) : KString();
}

KString KFbxProperty::GetLabel() const
{
    if (!mInternal)
    {
        return KString();
    }
    // When no label was given, or an empty one, the label is the name.
    return mInternal->mLabel && !mInternal->mLabel->IsEmpty() ? *mInternal->mLabel : KString(mInternal->mName);
}

KFbxDataType KFbxProperty::GetPropertyDataType() const
{
    return mInternal ? mInternal->mDataType : KFbxDataType();
}

bool KFbxProperty::SetMinLimit(double pMin)
{
    if (!mInternal)
    {
        return false;
    }
    // The limits are only stored and handed to the mirror. Set does not clamp the value to them.
    mInternal->mMin = pMin;
    if (mInternal->mMirror)
    {
        mInternal->mMirror->SetMin(pMin);
    }
    return true;
}

bool KFbxProperty::SetMaxLimit(double pMax)
{
    if (!mInternal)
    {
        return false;
    }
    mInternal->mMax = pMax;
    if (mInternal->mMirror)
    {
        mInternal->mMirror->SetMax(pMax);
    }
    return true;
}

double KFbxProperty::GetMinLimit() const
{
    return mInternal ? mInternal->mMin : 0.0;
}

double KFbxProperty::GetMaxLimit() const
{
    return mInternal ? mInternal->mMax : 0.0;
}

bool KFbxProperty::ModifyFlag(int pMask, bool pOn)
{
    if (!mInternal)
    {
        return false;
    }
    // pMask may carry several bits. They all change on the handle, but only those
    // KFbxSetMirrorFlag knows reach the mirror.
    mInternal->mFlags = pOn ? (mInternal->mFlags | pMask) : (mInternal->mFlags & ~pMask);
    if (KProperty* lMirror = mInternal->mMirror)
    {
        KFbxSetMirrorFlag(lMirror, pMask, pOn);
    }
    return true;
}

bool KFbxProperty::GetFlag(int pMask) const
{
    // True when any bit of pMask is set.
    return mInternal && (mInternal->mFlags & pMask) != 0;
}

void KFbxProperty::SetUserTag(int pTag)
{
    if (mInternal)
    {
        mInternal->mUserTag = pTag;
    }
}

int KFbxProperty::GetUserTag() const
{
    return mInternal ? mInternal->mUserTag : 0;
}

int KFbxProperty::AddEnumValue(const char* pText)
{
    // This works only on enum properties. The result is -1 for any other type and for refused
    // memory.
    if (!mInternal || mInternal->mDataType.GetType() != eFbxEnum)
    {
        return -1;
    }
    if (!mInternal->mEnumList)
    {
        mInternal->mEnumList = new (std::nothrow) KStringList;
        if (!mInternal->mEnumList)
        {
            return -1;
        }
    }
    // A null text is added as an empty one. The mirror gets the same text, so both lists stay in
    // step only if they matched before.
    const int lIndex = mInternal->mEnumList->Add(pText ? pText : "", 0);
    if (lIndex >= 0 && mInternal->mMirror)
    {
        if (KStringList* lMirrorEnums = mInternal->mMirror->GetEnumList(true))
        {
            lMirrorEnums->Add(pText ? pText : "", 0);
        }
    }
    return lIndex;
}

int KFbxProperty::GetEnumCount() const
{
    return mInternal && mInternal->mEnumList ? mInternal->mEnumList->GetCount() : 0;
}

const char* KFbxProperty::GetEnumValue(int pIndex) const
{
    // A null answer covers a non-enum type, an empty list and any index outside zero up to the
    // count minus one.
    if (!mInternal || mInternal->mDataType.GetType() != eFbxEnum || !mInternal->mEnumList || pIndex < 0 ||
        pIndex >= mInternal->mEnumList->GetCount())
    {
        return nullptr;
    }
    return mInternal->mEnumList->GetStringAt(pIndex);
}

bool KFbxProperty::ConnectSrcObject(KFbxObject* pObject)
{
    // The property is the destination and the object is the source.
    return ConnectSrc(this, pObject);
}

bool KFbxProperty::DisconnectSrcObject(KFbxObject* pObject)
{
    return DisconnectSrc(this, pObject);
}

bool KFbxProperty::IsConnectedSrcObject(const KFbxObject* pObject) const
{
    KPlug* lPlug = GetConnectionPlug();
    return lPlug && pObject && pObject->GetConnectionPlug() && lPlug->IsConnectedSrc(pObject->GetConnectionPlug());
}

bool KFbxProperty::ConnectDstObject(KFbxObject* pObject)
{
    // The roles are reversed here: the object is the destination and the property is its source.
    return ConnectSrc(pObject, this);
}

bool KFbxProperty::IsConnectedDstObject(const KFbxObject* pObject) const
{
    KPlug* lPlug = GetConnectionPlug();
    // The object's plug is asked whether this property is one of its sources.
    return lPlug && pObject && pObject->GetConnectionPlug() && pObject->GetConnectionPlug()->IsConnectedSrc(lPlug);
}

int KFbxProperty::GetSrcObjectCount(const KFbxClassId& pClassId) const
{
    // The count is read on the connection plug, so on the mirror when one exists.
    return GetSrcCount(GetConnectionPlug(), GetClassFilter(pClassId));
}

KFbxObject* KFbxProperty::GetSrcObject(const KFbxClassId& pClassId, int pIndex) const
{
    return GetSrc(GetConnectionPlug(), GetClassFilter(pClassId), pIndex);
}

KFbxObject* KFbxProperty::FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart) const
{
    return FindSrc(GetConnectionPlug(), GetClassFilter(pClassId), pName, pStart);
}

bool KFbxProperty::DisconnectAllSrcObject(const KFbxClassId& pClassId)
{
    // The walk runs from the last index down, so each disconnection leaves the indices still to be
    // visited where they were. The answer is true whether or not every disconnection was accepted.
    for (int i = GetSrcObjectCount(pClassId) - 1; i >= 0; --i)
    {
        DisconnectSrcObject(GetSrcObject(pClassId, i));
    }
    return true;
}
