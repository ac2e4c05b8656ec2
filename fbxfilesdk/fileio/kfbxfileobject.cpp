// The FBX file object: name table, old-layout flag and property blocks.
#include "fbxfilesdk/fileio/kfbxfileobject.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "fbxfilesdk/fileio/ktemporaryfilemanager.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/object/kproperty.h"

namespace {
constexpr int kNameTableGrowth = 20;
// The '&'-framed suffix some writers put after a full object name.
constexpr int kNameSuffixLength = 5;
// Property blocks older than this version are not read.
constexpr int kOldPropertiesVersion = 100;
// Property flag 16: left out of the old layout's property block.
constexpr uint32_t kNotStoredFlag = 16;
// Property flag 8: the "+" of a property's flag text.
constexpr uint32_t kPlusFlag = 8;

} // namespace

IFbxObject* IFbxObject::Create()
{
    return new (std::nothrow) IFbxObject;
}

IFbxObject::IFbxObject() : mOwnNameTable(kNameTableGrowth), mNameTable(&mOwnNameTable), mOldLayout(false)
{
    mOwnNameTable.SetCaseSensitive(true);
}

IFbxObject::~IFbxObject() = default;

void* IFbxObject::GetInterface(uint32_t pInterfaceId, int)
{
    switch (pInterfaceId)
    {
    case kInterfaceIKObject:
    case kInterfaceIFbxObject: return this;
    case kInterfaceIFBObjectHolder: return static_cast<IFBObjectHolder*>(this);
    default: return nullptr;
    }
}

void IFbxObject::Destroy(int)
{
    delete this;
}

size_t IFbxObject::LengthWithoutSuffix(const char* pName)
{
    const size_t lLength = std::strlen(pName);
    if (lLength > kNameSuffixLength - 1 && pName[lLength - 1] == '&' && pName[lLength - kNameSuffixLength] == '&' &&
        std::strstr(pName, "::"))
    {
        return lLength - kNameSuffixLength;
    }
    return lLength;
}

KString IFbxObject::StripNameSuffix(const char* pName)
{
    const size_t lLength = LengthWithoutSuffix(pName);
    return pName[lLength] ? KString(pName, int(lLength)) : KString();
}

void IFbxObject::RegisterObject(const char* pName, IKObject* pObject)
{
    if (!pName)
    {
        return;
    }
    if (!std::strstr(pName, "::"))
    {
        mNameTable->Add(pName, pObject);
        return;
    }
    const KString lStripped = StripNameSuffix(pName);
    if (!lStripped.IsEmpty())
    {
        mNameTable->Add(lStripped.Buffer(), pObject);
    }
    if (KObject* lObject = pObject ? static_cast<KObject*>(pObject->GetInterface(kInterfaceKObject, 0)) : nullptr)
    {
        // Composed only when it is kept: most objects read have an empty one.
        // A name refused its memory comes back empty and is not kept either.
        const size_t lFullLength = lObject->GetFullNameLength();
        const KString lFullName =
            lFullLength > 0 && lFullLength < std::strlen(pName) ? lObject->GetFullName(true) : KString();
        if (!lFullName.IsEmpty())
        {
            int lIndex = -1;
            mNameTable->Find(lFullName.Buffer(), &lIndex);
            if (lIndex < 0)
            {
                mNameTable->Add(lFullName.Buffer(), pObject);
            }
        }
    }
    if (lStripped.IsEmpty())
    {
        mNameTable->Add(pName, pObject);
    }
}

IKObject* IFbxObject::FindObject(const char* pName) const
{
    if (!pName)
    {
        return nullptr;
    }
    const KString lStripped = StripNameSuffix(pName);
    return static_cast<IKObject*>(mNameTable->Find(lStripped.IsEmpty() ? pName : lStripped.Buffer()));
}

namespace {
// A hash of the first pLength bytes, taken eight at a time: the names of a
// file's objects are long and share their type prefix.
uint32_t NameHash(const char* pName, size_t pLength)
{
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;
    uint64_t lHash = 0x9E3779B97F4A7C15ull ^ pLength;
    for (; pLength >= sizeof(uint64_t); pName += sizeof(uint64_t), pLength -= sizeof(uint64_t))
    {
        uint64_t lWord;
        std::memcpy(&lWord, pName, sizeof(lWord));
        lHash = (lHash ^ lWord) * kMultiplier;
        lHash ^= lHash >> 32;
    }
    uint64_t lTail = 0;
    std::memcpy(&lTail, pName, pLength);
    lHash = (lHash ^ lTail) * kMultiplier;
    return uint32_t(lHash ^ (lHash >> 32));
}
} // namespace

IFbxObject::NameIndex::~NameIndex()
{
    KMemoryFree(mSlots);
}

bool IFbxObject::NameIndex::IsCurrent() const
{
    return mSlots && mTable == mFile.mNameTable && mKeyChanges == mTable->GetKeyChanges();
}

// Of equal keys the table answers with the first added, which is the first
// met in the order the entries lie: the walk keeps it, and sorts nothing, so
// that the names of a large file are not sorted for a hash. A table that
// compares without regard to case is left to its own search.
bool IFbxObject::NameIndex::Build()
{
    KMemoryFree(mSlots);
    mSlots = nullptr;
    mTable = mFile.mNameTable;
    mKeyChanges = mTable->GetKeyChanges();
    if (!mTable->IsCaseSensitive())
    {
        return false;
    }
    size_t lCapacity = 16;
    const int lCount = mTable->GetCount();
    while (lCapacity < 2 * size_t(lCount))
    {
        lCapacity *= 2;
    }
    // The table's own search gives the same answers: a refusal is no failure.
    mSlots = static_cast<Slot*>(KMemoryAllocOptional(lCapacity * sizeof(Slot)));
    if (!mSlots)
    {
        return false;
    }
    mMask = lCapacity - 1;
    for (size_t i = 0; i < lCapacity; ++i)
    {
        mSlots[i] = {0, -1};
    }
    for (int i = 0; i < lCount; ++i)
    {
        const char* lKey = nullptr;
        mTable->GetStoredAt(i, &lKey);
        const size_t lLength = std::strlen(lKey);
        const uint32_t lHash = NameHash(lKey, lLength);
        size_t lAt = lHash & mMask;
        bool lKnown = false;
        for (; mSlots[lAt].mEntry >= 0 && !lKnown; lAt = (lAt + 1) & mMask)
        {
            const char* lOther = nullptr;
            mTable->GetStoredAt(mSlots[lAt].mEntry, &lOther);
            lKnown = mSlots[lAt].mHash == lHash && std::strcmp(lOther, lKey) == 0;
        }
        if (!lKnown)
        {
            mSlots[lAt] = {lHash, i};
        }
    }
    return true;
}

IKObject* IFbxObject::NameIndex::Find(const char* pName)
{
    if (!pName)
    {
        return nullptr;
    }
    if (!IsCurrent() && !Build())
    {
        return mFile.FindObject(pName);
    }
    size_t lLength = LengthWithoutSuffix(pName);
    if (lLength == 0)
    {
        // Nothing is left once the suffix goes: the whole name is looked up.
        lLength = std::strlen(pName);
    }
    const uint32_t lHash = NameHash(pName, lLength);
    for (size_t lAt = lHash & mMask; mSlots[lAt].mEntry >= 0; lAt = (lAt + 1) & mMask)
    {
        if (mSlots[lAt].mHash != lHash)
        {
            continue;
        }
        const char* lKey = nullptr;
        void* lValue = mTable->GetStoredAt(mSlots[lAt].mEntry, &lKey);
        if (std::strncmp(lKey, pName, lLength) == 0 && lKey[lLength] == '\0')
        {
            return static_cast<IKObject*>(lValue);
        }
    }
    return nullptr;
}

bool IFbxObject::RemoveObject(const char* pName)
{
    return pName && mNameTable->Remove(pName);
}

void IFbxObject::RemoveObjectsNamed(const char* pName)
{
    // One pass over the names as they lie: a look-up would sort them all.
    (void)mNameTable->RemoveKey(pName);
}

void IFbxObject::RemoveObjectNames(const IKObject* pObject)
{
    (void)mNameTable->RemoveValue(pObject);
}

void IFbxObject::RemoveObjectNames(const IKObject* const* pSorted, size_t pCount)
{
    struct Gone
    {
        const IKObject* const* mFirst;
        const IKObject* const* mLast;
    } lGone{pSorted, pSorted + pCount};
    mNameTable->RemoveValues(
        [](const void* pValue, void* pContext) {
            const Gone& lList = *static_cast<const Gone*>(pContext);
            return std::binary_search(lList.mFirst, lList.mLast, static_cast<const IKObject*>(pValue),
                                      std::less<const IKObject*>());
        },
        &lGone);
}

void IFbxObject::ReplaceObjectNames(const IKObject* pOld, IKObject* pNew)
{
    for (int i = 0; i < mNameTable->GetCount(); ++i)
    {
        void** lValue = mNameTable->GetValueRefAt(i);
        if (*lValue == pOld)
        {
            *lValue = pNew;
        }
    }
}

bool IFbxObject::ReadProperties(KObject* pProperties, KObject* pObject)
{
    const char* lBlockName = mOldLayout ? "Properties" : "Properties60";
    if (!FieldReadBegin(lBlockName))
    {
        return true;
    }
    if (EnterFieldBlock() == eBlockEntered)
    {
        if (mOldLayout)
        {
            if (FieldReadNamedI("Version", 0) >= kOldPropertiesVersion && pProperties)
            {
                for (int i = 0; i < pProperties->GetPropertyCount(); ++i)
                {
                    KProperty* lProperty = pProperties->GetProperty(i);
                    if (lProperty && !lProperty->GetFlag(kNotStoredFlag))
                    {
                        FieldReadProperty(lProperty);
                    }
                }
            }
        }
        else
        {
            // Without any "Property" field every field of the block is one
            // property, named like the field.
            const int lByName = FieldGetInstanceCount("Property");
            const int lCount = lByName > 0 ? lByName : FieldGetCount();
            for (int i = 0; i < lCount; ++i)
            {
                KString lName;
                if (lByName > 0)
                {
                    if (!FieldReadBeginAt("Property", i))
                    {
                        continue;
                    }
                    lName = FieldReadC();
                }
                else
                {
                    lName = FieldGetName(i);
                    if (!FieldReadBeginIndex(i, 0))
                    {
                        continue;
                    }
                }
                ReadPropertyEntry(lName, pProperties, pObject);
                FieldReadEnd();
            }
        }
        FieldReadBlockEnd();
    }
    FieldReadEnd();
    return true;
}

// Over 100 lines: one switch over the kinds of value, a few lines each,
// between finding the property and reading a user property's extras; in
// pieces, each would need the property, its kind and its flags again.
void IFbxObject::ReadPropertyEntry(const KString& pName, KObject* pProperties, KObject* pObject)
{
    const KString lTypeName = FieldReadC();
    const KString lFlags = FieldReadC();
    const bool lAnimatable = lFlags.FindChar('A') >= 0;
    const bool lUser = lFlags.FindChar('U') >= 0;
    const KDataType* lDataType = nullptr;
    KPropertyValueType lKind;
    if (lAnimatable)
    {
        lDataType = KDataTypeFindByName(lTypeName.Buffer());
        lKind = KPropertyValueTypeFromDataType(lDataType);
    }
    else
    {
        lKind = KPropertyValueTypeFromName(lTypeName.Buffer());
    }

    KProperty* lProperty = pProperties ? pProperties->FindProperty(pName.Buffer()) : nullptr;
    if (!lProperty && pObject)
    {
        lProperty = pObject->CreateProperty(pName.Buffer(), lKind, lDataType, lAnimatable, lUser);
        if (!lProperty && lAnimatable)
        {
            lProperty = pObject->CreateProperty(pName.Buffer(), lKind, lDataType, false, lUser);
        }
        if (lProperty && !lUser)
        {
            lProperty->GetInfo().SetFlag(eKPropertyInfoPublic, true);
        }
    }
    if (!lProperty)
    {
        return;
    }
    if (lFlags.FindChar('+') >= 0)
    {
        lProperty->SetFlag(kPlusFlag, true);
    }

    // Values go in through the property's own layout only: a value of
    // another kind than the property's is converted as a number or dropped.
    const bool lSameKind = lProperty->GetValueType() == lKind;
    double lValues[4] = {0.0, 0.0, 0.0, 0.0};
    switch (lKind)
    {
    case eKPropertyInt:
    case eKPropertyEnum: lProperty->SetDouble(FieldReadI()); break;
    case eKPropertyBool:
    case eKPropertyAction: lProperty->SetDouble(FieldReadI() != 0 ? 1.0 : 0.0); break;
    case eKPropertyDouble:
        lValues[0] = FieldReadD();
        if (lProperty->IsAnimatable())
        {
            lProperty->SetDoubles(lValues);
        }
        else
        {
            lProperty->SetDouble(lValues[0]);
        }
        break;
    case eKPropertyCharPtr:
    case eKPropertyString: lProperty->FromString(FieldReadC()); break;
    case eKPropertyTime:
    {
        const KTime lTime = FieldReadT();
        if (lSameKind)
        {
            lProperty->SetValue(&lTime);
        }
        break;
    }
    case eKPropertyVector3D:
    case eKPropertyColorRGB:
    case eKPropertyColorRGBA:
        FieldReadDn(lValues, lKind == eKPropertyColorRGBA ? 4 : 3);
        lProperty->SetDoubles(lValues);
        break;
    case eKPropertyObject:
        if (lSameKind && lProperty->IsAnimatable())
        {
            KObject* const lNone = nullptr;
            lProperty->SetValue(&lNone);
        }
        break;
    case eKPropertyReference:
        if (lSameKind && lProperty->IsAnimatable())
        {
            KProperty* const lNone = nullptr;
            lProperty->SetValue(&lNone);
        }
        break;
    default: break;
    }

    if (lUser)
    {
        if (lProperty->GetDataType() == KDataTypeEnum)
        {
            if (KStringList* lEnums = lProperty->GetEnumList(true))
            {
                lEnums->SetText(FieldReadC());
            }
        }
        else
        {
            const double lMin = FieldReadD();
            const double lMax = FieldReadD();
            lProperty->SetMinMax(lMin, lMax);
        }
    }
}

bool IFbxObject::FieldReadProperty(KProperty* pProperty)
{
    if (!pProperty || pProperty->GetFlag(kNotStoredFlag) || pProperty->IsAnimatable())
    {
        return false;
    }
    const char* lName = pProperty->GetName();
    if (!FieldReadBegin(lName))
    {
        return false;
    }
    // The field is begun once and ended once, so that a property takes one
    // occurrence of its name and leaves the next one for the next reader.
    bool lRead = true;
    double lValues[4] = {0.0, 0.0, 0.0, 0.0};
    switch (pProperty->GetValueType())
    {
    case eKPropertyInt:
    case eKPropertyBool:
    case eKPropertyEnum: pProperty->SetInt(FieldReadI()); break;
    case eKPropertyDouble: pProperty->SetDouble(FieldReadD()); break;
    case eKPropertyTime:
    {
        const KTime lTime = FieldReadT();
        pProperty->SetValue(&lTime);
        break;
    }
    case eKPropertyString:
    {
        const KString lValue(FieldReadC());
        pProperty->SetValue(&lValue);
        break;
    }
    case eKPropertyVector4D:
    case eKPropertyVector3D:
    case eKPropertyColorRGB:
    case eKPropertyColorRGBA:
    {
        const int lCount =
            pProperty->GetValueType() == eKPropertyVector4D || pProperty->GetValueType() == eKPropertyColorRGBA ? 4 : 3;
        FieldReadDn(lValues, lCount);
        pProperty->SetDoubles(lValues);
        break;
    }
    case eKPropertyObject:
    case eKPropertyReference: break;
    default: lRead = false; break;
    }
    FieldReadEnd();
    return lRead;
}

bool IFbxObject::FieldReadEmbeddedFile(KString& pFileName, KString& pRelativeFileName, const char* pFolder,
                                       bool* pCreated)
{
    bool lCreated = false;
    const bool lResult = KFbx::FieldReadEmbeddedFile(pFileName, pRelativeFileName, pFolder, &lCreated);
    if (lResult && !IsMediaStaged())
    {
        KTemporaryFileManager::Get().Add(pFileName.Buffer(), lCreated);
    }
    if (pCreated)
    {
        *pCreated = lCreated;
    }
    return lResult;
}

void IFbxObject::PublishMedia(KString& pPath, bool* pCreated)
{
    const bool lStaged = IsMediaStaged();
    bool lCreated = false;
    KFbx::PublishMedia(pPath, &lCreated);
    if (lStaged)
    {
        KTemporaryFileManager::Get().Add(pPath.Buffer(), lCreated);
    }
    if (pCreated)
    {
        *pCreated = lCreated;
    }
}
