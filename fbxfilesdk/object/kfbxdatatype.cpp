// Public data types: their descriptors, the map from names to data types, the
// library's registered data types and the tables that tie them to value codes,
// file type names and property type codes.
#include "fbxfilesdk/object/kfbxdatatype.h"

#include <cstdint>
#include <cstring>
#include <forward_list>
#include <iterator>
#include <map>
#include <new>
#include <vector>

#include "fbxfilesdk/foundation/kstring.h"

// One descriptor per registration, holding a data type's storage kind and name. Handles point at
// it directly.
struct KFbxDataTypeDescriptor
{
    KFbxDataTypeDescriptor(const char* pName, EFbxType pType) : mType(pType), mName(pName) {}

    EFbxType mType;
    KString mName;
};

namespace {
// Orders keys by their text rather than by address, so a look-up with any pointer to equal text
// finds the entry.
struct NameLess
{
    bool operator()(const char* pA, const char* pB) const { return std::strcmp(pA, pB) < 0; }
};

// Descriptors are never freed and the map is never torn down: handles are
// plain pointers that other objects keep and may still read while the
// process exits.
struct KFbxDataTypeStore
{
    // emplace_front never moves the existing elements, so every descriptor, and the name buffer it
    // holds, keeps its address for as long as the store lives. This is why mMap may use those
    // buffers as its keys.
    std::forward_list<KFbxDataTypeDescriptor> mDescriptors;
    // In name order, for the walk by index.
    std::map<const char*, KFbxDataType, NameLess> mMap;
    // The same data types by name for look-ups: open addressing over a power
    // of two, at most half full, an invalid data type for an empty slot.
    struct Named
    {
        // The full hash is kept so that probing compares hashes before calling strcmp.
        size_t mHash;
        KFbxDataType mDataType;
    };
    std::vector<Named> mByName;
    // Counts the registrations, so that an answer kept from before one is not trusted.
    unsigned mGeneration = 1;

    // The slot of that name, or the empty slot where it would go.
    size_t SlotOf(const char* pName, size_t pHash) const
    {
        // The table size is a power of two, so the mask turns the hash into a slot index. For
        // example, with 64 slots the mask is 63.
        const size_t lMask = mByName.size() - 1;
        size_t i = pHash & lMask;
        // Linear probing stops at the first empty slot or at a slot holding the same hash and
        // name. It always stops because the table never fills beyond half.
        while (mByName[i].mDataType.IsValid() &&
               (mByName[i].mHash != pHash || std::strcmp(mByName[i].mDataType.GetName(), pName) != 0))
        {
            i = (i + 1) & lMask;
        }
        return i;
    }
    void Put(const KFbxDataType& pDataType)
    {
        // The same store can be reached again from Find, which hashes the searched name with the
        // same KTextHash, so both sides must use this function.
        const size_t lHash = KTextHash(pDataType.GetName());
        mByName[SlotOf(pDataType.GetName(), lHash)] = {lHash, pDataType};
    }

    // Takes in a data type just put in the map. Should the table find no
    // memory to grow, it is given up and the look-ups use the map.
    void AddByName(const KFbxDataType& pDataType)
    {
        if (!mByNameUsable)
        {
            return;
        }
        // The map already holds the new type here. The first registration finds 2 > 0 and makes 64
        // slots. The 33rd registration finds 66 > 64; the loop doubles 64 to 128, keeping the
        // table at most half full.
        if (2 * mMap.size() > mByName.size())
        {
            size_t lSize = 64;
            while (lSize < 2 * mMap.size())
            {
                lSize *= 2;
            }
            // The old entries are swapped out so that resize yields a fresh, all-empty table. Each
            // entry is then re-placed under the new mask, since its slot depends on the size.
            std::vector<Named> lOld;
            lOld.swap(mByName);
            try
            {
                mByName.resize(lSize);
            }
            catch (const std::bad_alloc&)
            {
                // After a failed growth, the old entries are dropped as well: swapping with an
                // empty vector releases the storage. Find then uses the map, and every later call
                // returns at once.
                mByNameUsable = false;
                std::vector<Named>().swap(mByName);
                return;
            }
            for (const Named& lNamed : lOld)
            {
                if (lNamed.mDataType.IsValid())
                {
                    Put(lNamed.mDataType);
                }
            }
        }
        // A name that is already present lands on its own slot and replaces it, matching the map's
        // replacement.
        Put(pDataType);
    }

    KFbxDataType Find(const char* pName) const
    {
        // An empty slot found by SlotOf holds an invalid data type, so a miss needs no separate
        // test.
        if (mByNameUsable && !mByName.empty())
        {
            return mByName[SlotOf(pName, KTextHash(pName))].mDataType;
        }
        const auto lFound = mMap.find(pName);
        return lFound != mMap.end() ? lFound->second : KFbxDataType();
    }

private:
    bool mByNameUsable = true;
};

KFbxDataTypeStore& GetStore()
{
    // Allocated on the first call and never deleted, so no destructor runs at exit.
    static KFbxDataTypeStore* sStore = new KFbxDataTypeStore;
    return *sStore;
}

const int kTypeSizes[eFbxTypeCount] = {
    0,                                 // undefined
    1,                                 // bool
    4,                                 // int
    4,                                 // float
    8,                                 // double
    24,                                // three doubles
    32,                                // four doubles
    128,                               // 4x4 doubles
    4,                                 // enum index
    static_cast<int>(sizeof(KString)), // the string is constructed in the value
    8,                                 // time
    1,                                 // reference
    static_cast<int>(sizeof(void*)),   // a memory-block handle
};

struct FileTypeName
{
    const KFbxDataType* mDataType;
    const char* mName;
};

const FileTypeName kFileTypeNames[] = {
    {&DTAction, "Action"},
    {&DTBool, "bool"},
    {&DTInteger, "int"},
    {&DTColor, "ColorRGB"},
    {&DTColorAndAlpha, "ColorRGBA"},
    {&DTTime, "KTime"},
    {&DTEnum, "enum"},
    {&DTNumber, "double"},
    {&DTVector, "Vector3D"},
    {&DTVector4, "Vector4D"},
    {&DTReference, "Reference"},
    {&DTKString, "KString"},
    {&DTObject, "object"},
    {&DTEvent, "event"},
    {&DTStringList, "stringlist"},
    {&DTFloat, "float"},
    {&DTCharPtr, "charptr"},
    {&DTMatrix, "matrix4x4"},
};
} // namespace

int KFbxTypeSizeOf(EFbxType pType)
{
    // Any code outside the enumeration, negative ones included, gives size 0.
    return pType >= 0 && pType < eFbxTypeCount ? kTypeSizes[pType] : 0;
}

// Each construction adds a descriptor, even for a name already registered.
KFbxDataType::KFbxDataType(const char* pName, EFbxType pType)
    : mDescriptor(&GetStore().mDescriptors.emplace_front(pName, pType))
{
}

EFbxType KFbxDataType::GetType() const
{
    // A handle with no descriptor answers eFbxUndefined and, below, an empty name.
    return mDescriptor ? mDescriptor->mType : eFbxUndefined;
}

const char* KFbxDataType::GetName() const
{
    return mDescriptor ? mDescriptor->mName.Buffer() : "";
}

KFbxDataType KFbxRegisterDataType(const char* pName, EFbxType pType)
{
    const KFbxDataType lDataType(pName, pType);
    KFbxDataTypeStore& lStore = GetStore();
    // The key is the new descriptor's own buffer. For a repeated name, operator[] keeps the first
    // key and replaces only the value. The raised generation makes every answer cached before this
    // registration stale.
    lStore.mMap[lDataType.GetName()] = lDataType;
    lStore.AddByName(lDataType);
    ++lStore.mGeneration;
    return lDataType;
}

// The manager is not used. Each call overwrites the globals with newly registered data types, so a
// second call replaces every map entry while the old descriptors stay readable.
bool KFbxRegisterDataTypes(KFbxSdkManager*)
{
    struct Entry
    {
        KFbxDataType* mGlobal;
        const char* mName;
        EFbxType mType;
    };
    const Entry kEntries[] = {
        {&DTBool, "Bool", eFbxBool},
        {&DTInteger, "Integer", eFbxInt},
        {&DTFloat, "Float", eFbxFloat},
        {&DTNumber, "Number", eFbxDouble},
        {&DTVector, "Vector", eFbxDouble3},
        {&DTVector4, "Vector4", eFbxDouble4},
        {&DTMatrix, "Matrix", eFbxDouble44},
        {&DTEnum, "Enum", eFbxEnum},
        {&DTStringList, "stringlist", eFbxEnum},
        {&DTTime, "Time", eFbxTime},
        {&DTRef, "Ref", eFbxReference},
        {&DTStream, "Stream", eFbxStream},
        {&DTKString, "KString", eFbxString},
        {&DTCharPtr, "charptr", eFbxString},
        {&DTAction, "Action", eFbxUndefined},
        {&DTEvent, "event", eFbxUndefined},
        {&DTColor, "Color", eFbxDouble3},
        {&DTColorAndAlpha, "ColorAndAlpha", eFbxDouble4},
        {&DTObject, "object", eFbxReference},
        {&DTReference, "Reference", eFbxReference},
        {&DTReal, "Real", eFbxDouble},
        {&DTVector3D, "Vector3D", eFbxDouble3},
        {&DTVector4D, "Vector4D", eFbxDouble4},
        {&DTTranslation, "Translation", eFbxDouble3},
        {&DTRotation, "Rotation", eFbxDouble3},
        {&DTScaling, "Scaling", eFbxDouble3},
        {&DTQuaternion, "Quaternion", eFbxDouble4},
        {&DTLclTranslation, "Lcl Translation", eFbxDouble3},
        {&DTLclRotation, "Lcl Rotation", eFbxDouble3},
        {&DTLclScaling, "Lcl Scaling", eFbxDouble3},
        {&DTLclQuaternion, "Lcl Quaternion", eFbxDouble4},
        {&DTMatrixTransformation, "Matrix Transformation", eFbxDouble44},
        {&DTMatrixTranslation, "Matrix Translation", eFbxDouble44},
        {&DTMatrixRotation, "Matrix Rotation", eFbxDouble44},
        {&DTMatrixScaling, "Matrix Scaling", eFbxDouble44},
        {&DTEmissive, "Emissive", eFbxDouble3},
        {&DTEmissiveFactor, "EmissiveFactor", eFbxDouble},
        {&DTAmbient, "Ambient", eFbxDouble3},
        {&DTAmbientFactor, "AmbientFactor", eFbxDouble},
        {&DTDiffuse, "Diffuse", eFbxDouble3},
        {&DTDiffuseFactor, "DiffuseFactor", eFbxDouble},
        {&DTNormalMap, "NormalMap", eFbxDouble3},
        {&DTBump, "Bump", eFbxDouble},
        {&DTTransparent, "Transparent", eFbxDouble3},
        {&DTTransparencyFactor, "TransparencyFactor", eFbxDouble},
        {&DTSpecular, "Specular", eFbxDouble3},
        {&DTSpecularFactor, "SpecularFactor", eFbxDouble},
        {&DTShininess, "Shininess", eFbxDouble},
        {&DTReflection, "Reflection", eFbxDouble3},
        {&DTReflectionFactor, "ReflectionFactor", eFbxDouble},
        {&DTIntensity, "Intensity", eFbxDouble},
        {&DTConeAngle, "Cone angle", eFbxDouble},
        {&DTFog, "Fog", eFbxDouble},
        {&DTShape, "Shape", eFbxDouble},
        {&DTFieldOfView, "FieldOfView", eFbxDouble},
        {&DTFieldOfViewX, "FieldOfViewX", eFbxDouble},
        {&DTFieldOfViewY, "FieldOfViewY", eFbxDouble},
        {&DTOpticalCenterX, "OpticalCenterX", eFbxDouble},
        {&DTOpticalCenterY, "OpticalCenterY", eFbxDouble},
        {&DTRoll, "Roll", eFbxDouble},
        {&DTCameraIndex, "Camera Index", eFbxInt},
        {&DTTimeWarp, "TimeWarp", eFbxDouble},
        {&DTVisibility, "Visibility", eFbxDouble},
        {&DTTranslationUV, "Translation UV", eFbxDouble3},
        {&DTScalingUV, "Scaling UV", eFbxDouble3},
        {&DTHSB, "HSB", eFbxDouble3},
        {&DTOrientation, "Orientation", eFbxDouble3},
        {&DTLookAt, "Look at", eFbxDouble3},
        {&DTOcclusion, "Occlusion", eFbxDouble},
        {&DTWeight, "Weight", eFbxDouble},
        {&DTIKReachTranslation, "IK Reach Translation", eFbxDouble},
        {&DTIKReachRotation, "IK Reach Rotation", eFbxDouble},
    };
    // Registration runs in table order, so a later entry of an equal name would replace an earlier
    // one.
    for (const Entry& lEntry : kEntries)
    {
        *lEntry.mGlobal = KFbxRegisterDataType(lEntry.mName, lEntry.mType);
    }
    return true;
}

KFbxDataType KFbxGetDataType(const char* pName)
{
    if (!pName)
    {
        return DTNone;
    }
    // Find answers an invalid data type on a miss; the caller gets DTNone instead.
    const KFbxDataType lFound = GetStore().Find(pName);
    return lFound.IsValid() ? lFound : DTNone;
}

KFbxDataType KFbxGetDataTypeOfStableName(const char* pName)
{
    if (!pName)
    {
        return DTNone;
    }
    // One answer per slot, kept with the registrations it was found under; a
    // text changed in place, or another name at a freed name's address, is
    // told apart by comparing the text.
    struct Kept
    {
        const char* mName;
        unsigned mGeneration;
        KFbxDataType mDataType;
    };
    // Each thread has its own 64 slots, so one thread's look-ups never overwrite another's.
    static const uintptr_t kSlots = 64;
    thread_local Kept tKept[kSlots] = {};
    const unsigned lGeneration = GetStore().mGeneration;
    const uintptr_t lAddress = reinterpret_cast<uintptr_t>(pName);
    // The slot mixes in address bits above the lowest six. For example, address 0x1040 gives
    // 0x1040 ^ 0x41 = 0x1001, which is 4097 modulo 64 = slot 1.
    Kept& lKept = tKept[(lAddress ^ (lAddress >> 6)) % kSlots];
    // A hit needs the same address, no registration since the answer was kept, and the same text
    // still at that address. An unused slot has a null name, which never equals the non-null
    // pName.
    if (lKept.mName == pName && lKept.mGeneration == lGeneration && std::strcmp(lKept.mDataType.GetName(), pName) == 0)
    {
        return lKept.mDataType;
    }
    const KFbxDataType lDataType = KFbxGetDataType(pName);
    // Only found names are kept, so an unknown name is searched again on every call.
    if (lDataType.IsValid())
    {
        lKept = {pName, lGeneration, lDataType};
    }
    return lDataType;
}

unsigned KFbxDataTypeRegistryGeneration()
{
    return GetStore().mGeneration;
}

int KFbxGetDataTypeCount()
{
    return int(GetStore().mMap.size());
}

// The index follows strcmp byte order, so capitalised names come first; for example, "charptr",
// "event", "object" and "stringlist" sort after "Weight". std::next steps through the map node by
// node, so each call costs pIndex steps.
KFbxDataType KFbxGetDataTypeAt(int pIndex)
{
    const KFbxDataTypeStore& lStore = GetStore();
    if (pIndex < 0 || pIndex >= int(lStore.mMap.size()))
    {
        return DTNone;
    }
    return std::next(lStore.mMap.begin(), pIndex)->second;
}

KFbxDataType KFbxGetDataTypeFromEnum(EFbxType pType)
{
    // The entries follow the order of EFbxType, the same order as kTypeSizes; for example,
    // eFbxDouble3 maps to DTVector. The table is built on each call, so it reads the globals'
    // current values.
    const KFbxDataType* const kByType[eFbxTypeCount] = {&DTNone,   &DTBool,    &DTInteger, &DTFloat, &DTNumber,
                                                        &DTVector, &DTVector4, &DTMatrix,  &DTEnum,  &DTKString,
                                                        &DTTime,   &DTRef,     &DTStream};
    return pType >= 0 && pType < eFbxTypeCount ? *kByType[pType] : DTNone;
}

const char* KFbxGetDataTypeName(const KFbxDataType& pDataType)
{
    // The first pass looks for the data type itself. The second falls back to the first entry with
    // the same storage kind; for example, DTTranslation is stored as three doubles and is first
    // matched by DTColor, giving "ColorRGB".
    for (const FileTypeName& lEntry : kFileTypeNames)
    {
        if (*lEntry.mDataType == pDataType)
        {
            return lEntry.mName;
        }
    }
    for (const FileTypeName& lEntry : kFileTypeNames)
    {
        if (lEntry.mDataType->GetType() == pDataType.GetType())
        {
            return lEntry.mName;
        }
    }
    return "unknown";
}

KFbxDataType KFbxGetDataTypeFromName(const char* pTypeName)
{
    if (!pTypeName)
    {
        return DTNone;
    }
    for (const FileTypeName& lEntry : kFileTypeNames)
    {
        // The first letters tell most names apart without a call.
        if (lEntry.mName[0] == pTypeName[0] && std::strcmp(lEntry.mName, pTypeName) == 0)
        {
            return *lEntry.mDataType;
        }
    }
    return DTNone;
}

int KFbxGetPropertyTypeFromDataType(const KFbxDataType& pDataType)
{
    // The colour types are tested first because their storage kind, three or four doubles, would
    // otherwise give 5, the code of vectors.
    if (pDataType.IsValid() && (pDataType == DTColor || pDataType == DTColorAndAlpha))
    {
        return 3;
    }
    // The codes index the names in KFbxGetPropertyTypeName, for example 2 is "Real" and 6 is
    // "Enum". Any storage kind not listed gives 0.
    switch (pDataType.GetType())
    {
    case eFbxBool: return 1;
    case eFbxInt: return 4;
    case eFbxFloat:
    case eFbxDouble: return 2;
    case eFbxDouble3:
    case eFbxDouble4: return 5;
    case eFbxDouble44: return 7;
    case eFbxEnum: return 6;
    default: return 0;
    }
}

const char* KFbxGetPropertyTypeName(int pCode)
{
    const char* const kNames[] = {"Unidentified", "Bool", "Real", "Color", "Integer", "Vector", "Enum"};
    // Codes 0 to 6 give a name; any other code gives null.
    return pCode >= 0 && pCode < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) ? kNames[pCode] : nullptr;
}

// DTNone is the answer for any name or index that is not found.
const KFbxDataType DTNone;
// These globals stay default-constructed until KFbxRegisterDataTypes assigns each of them.
KFbxDataType DTBool;
KFbxDataType DTInteger;
KFbxDataType DTFloat;
KFbxDataType DTNumber;
KFbxDataType DTVector;
KFbxDataType DTVector4;
KFbxDataType DTMatrix;
KFbxDataType DTEnum;
KFbxDataType DTStringList;
KFbxDataType DTTime;
KFbxDataType DTRef;
KFbxDataType DTStream;
KFbxDataType DTKString;
KFbxDataType DTCharPtr;
KFbxDataType DTAction;
KFbxDataType DTEvent;
KFbxDataType DTColor;
KFbxDataType DTColorAndAlpha;
KFbxDataType DTObject;
KFbxDataType DTReference;
KFbxDataType DTReal;
KFbxDataType DTVector3D;
KFbxDataType DTVector4D;
KFbxDataType DTTranslation;
KFbxDataType DTRotation;
KFbxDataType DTScaling;
KFbxDataType DTQuaternion;
KFbxDataType DTLclTranslation;
KFbxDataType DTLclRotation;
KFbxDataType DTLclScaling;
KFbxDataType DTLclQuaternion;
KFbxDataType DTMatrixTransformation;
KFbxDataType DTMatrixTranslation;
KFbxDataType DTMatrixRotation;
KFbxDataType DTMatrixScaling;
KFbxDataType DTEmissive;
KFbxDataType DTEmissiveFactor;
KFbxDataType DTAmbient;
KFbxDataType DTAmbientFactor;
KFbxDataType DTDiffuse;
KFbxDataType DTDiffuseFactor;
KFbxDataType DTNormalMap;
KFbxDataType DTBump;
KFbxDataType DTTransparent;
KFbxDataType DTTransparencyFactor;
KFbxDataType DTSpecular;
KFbxDataType DTSpecularFactor;
KFbxDataType DTShininess;
KFbxDataType DTReflection;
KFbxDataType DTReflectionFactor;
KFbxDataType DTIntensity;
KFbxDataType DTConeAngle;
KFbxDataType DTFog;
KFbxDataType DTShape;
KFbxDataType DTFieldOfView;
KFbxDataType DTFieldOfViewX;
KFbxDataType DTFieldOfViewY;
KFbxDataType DTOpticalCenterX;
KFbxDataType DTOpticalCenterY;
KFbxDataType DTRoll;
KFbxDataType DTCameraIndex;
KFbxDataType DTTimeWarp;
KFbxDataType DTVisibility;
KFbxDataType DTTranslationUV;
KFbxDataType DTScalingUV;
KFbxDataType DTHSB;
KFbxDataType DTOrientation;
KFbxDataType DTLookAt;
KFbxDataType DTOcclusion;
KFbxDataType DTWeight;
KFbxDataType DTIKReachTranslation;
KFbxDataType DTIKReachRotation;
