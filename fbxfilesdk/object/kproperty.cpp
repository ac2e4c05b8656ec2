// Properties: binding to an owner, value conversions, text forms, names,
// flags, limits and enum texts. Conversions read and write through GetValue
// and SetValue, so getters, setters and value events always take part.
#include "fbxfilesdk/object/kproperty.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

namespace {
// FromName returns the index of the matching entry as the kind, so these names must follow the
// order of KPropertyValueType.
const char* const kValueTypeNames[] = {"unknown",   "int",        "bool",      "float",    "double",
                                       "charptr",   "enum",       "KTime",     "KString",  "object",
                                       "event",     "stringlist", "Vector4D",  "Vector3D", "ColorRGB",
                                       "ColorRGBA", "Action",     "Reference", "Matrix4x4"};
const int kValueTypeCount = int(sizeof(kValueTypeNames) / sizeof(kValueTypeNames[0]));

bool IsBlank(char pChar)
{
    // Only space and tab count as blanks; a newline or any other character ends the skipping.
    return pChar == ' ' || pChar == '\t';
}

// Blanks, an optional sign, then digits up to the first other character;
// saturates at the int range.
int ParseDecimalInt(const char* pText)
{
    while (IsBlank(*pText))
    {
        ++pText;
    }
    bool lNegative = false;
    if (*pText == '+' || *pText == '-')
    {
        lNegative = *pText == '-';
        ++pText;
    }
    long long lValue = 0;
    for (; *pText >= '0' && *pText <= '9'; ++pText)
    {
        // Once the value passes INT_MAX, further digits are skipped, so the long long cannot
        // overflow. Example: "99999999999" stops at 9999999999 and returns INT_MAX, while
        // "-2147483648" ends at 2147483648 and, once negated, gives exactly INT_MIN.
        if (lValue <= INT_MAX)
        {
            lValue = lValue * 10 + (*pText - '0');
        }
    }
    if (lNegative)
    {
        lValue = -lValue;
    }
    if (lValue > INT_MAX)
    {
        return INT_MAX;
    }
    if (lValue < INT_MIN)
    {
        return INT_MIN;
    }
    return int(lValue);
}

// Blanks, an optional sign, digits, an optional fraction and exponent; reading
// stops at the first other character, and nothing readable gives 0.0. Only
// that decimal span reaches strtod, which would also read hexadecimal, "inf"
// and "nan".
double ParseDecimalDouble(const char* pText)
{
    while (IsBlank(*pText))
    {
        ++pText;
    }
    // pText stays on the sign, so the span that is copied below keeps it.
    const char* lEnd = pText;
    if (*lEnd == '+' || *lEnd == '-')
    {
        ++lEnd;
    }
    bool lDigits = false;
    for (; *lEnd >= '0' && *lEnd <= '9'; ++lEnd)
    {
        lDigits = true;
    }
    if (*lEnd == '.')
    {
        for (++lEnd; *lEnd >= '0' && *lEnd <= '9'; ++lEnd)
        {
            lDigits = true;
        }
    }
    // A sign or a point with no digit, such as "-", "." or "e5", gives 0.0.
    if (!lDigits)
    {
        return 0.0;
    }
    if (*lEnd == 'e' || *lEnd == 'E')
    {
        const char* lExponent = lEnd + 1;
        if (*lExponent == '+' || *lExponent == '-')
        {
            ++lExponent;
        }
        // The exponent counts only when a digit follows the 'e' and its sign, so "1e" and "1e+"
        // read as 1.
        if (*lExponent >= '0' && *lExponent <= '9')
        {
            lEnd = lExponent;
            while (*lEnd >= '0' && *lEnd <= '9')
            {
                ++lEnd;
            }
        }
    }
    // Copying only the scanned span makes strtod stop where this scan stopped; "0x10" gives the
    // span "0" and returns 0.
    const KString lNumber(pText, int(lEnd - pText));
    return std::strtod(lNumber.Buffer(), nullptr);
}

} // namespace

char* KPropertyCopyText(const char* pText)
{
    const size_t lLength = std::strlen(pText);
    // The caller owns the copy and frees it with KMemoryFree; the result is null when the
    // allocation fails. pText must not be null.
    char* lCopy = static_cast<char*>(KMemoryAlloc(lLength + 1));
    if (lCopy)
    {
        std::memcpy(lCopy, pText, lLength + 1);
    }
    return lCopy;
}

int KPropertyTruncateToInt(double pValue)
{
    // NaN gives 0 and values at or past the int range saturate; any other value truncates toward
    // zero, so 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(pValue))
    {
        return 0;
    }
    if (pValue >= double(INT_MAX))
    {
        return INT_MAX;
    }
    if (pValue <= double(INT_MIN))
    {
        return INT_MIN;
    }
    return int(pValue);
}

bool KPropertyValueTypeIsNumeric(KPropertyValueType pKind)
{
    switch (pKind)
    {
    case eKPropertyInt:
    case eKPropertyBool:
    case eKPropertyFloat:
    case eKPropertyDouble:
    case eKPropertyEnum:
    case eKPropertyAction: return true;
    default: return false;
    }
}

bool KPropertyValueTypeIsVector(KPropertyValueType pKind)
{
    // This depends on the vector kinds being contiguous, from Vector4D through ColorRGBA, as in
    // the name table.
    return pKind >= eKPropertyVector4D && pKind <= eKPropertyColorRGBA;
}

KPropertyValueType KPropertyValueTypeFromName(const char* pName)
{
    if (!pName)
    {
        return eKPropertyUnknown;
    }
    for (int i = 0; i < kValueTypeCount; ++i)
    {
        if (std::strcmp(kValueTypeNames[i], pName) == 0)
        {
            return KPropertyValueType(i);
        }
    }
    return eKPropertyUnknown;
}

KPropertyValueType KPropertyValueTypeFromDataType(const KDataType* pDataType)
{
    if (!pDataType)
    {
        return eKPropertyUnknown;
    }
    struct Identity
    {
        const KDataType* mType;
        KPropertyValueType mKind;
    };
    // Exact type identities are checked first, so a color type maps to ColorRGB before its base
    // type could map it to something else.
    const Identity kIdentities[] = {{KDataTypeAction, eKPropertyAction},
                                    {KDataTypeBool, eKPropertyBool},
                                    {KDataTypeInteger, eKPropertyInt},
                                    {KDataTypeColor, eKPropertyColorRGB},
                                    {KDataTypeColorAndAlpha, eKPropertyColorRGBA},
                                    {KDataTypeEnum, eKPropertyEnum},
                                    {gDataTypeMatrix, eKPropertyMatrix4x4}};
    for (const Identity& lIdentity : kIdentities)
    {
        if (pDataType == lIdentity.mType)
        {
            return lIdentity.mKind;
        }
    }
    // A type that matched no exact identity is classified by its base type; for example, a type
    // whose base is the number type becomes a double.
    const KDataType* lBase = pDataType->GetBaseType();
    const Identity kBases[] = {{gDataTypeTime, eKPropertyTime},
                               {gDataTypeNumber, eKPropertyDouble},
                               {gDataTypeVector, eKPropertyVector3D},
                               {gDataTypeVector4, eKPropertyVector4D},
                               {gDataTypeMatrix, eKPropertyMatrix4x4}};
    for (const Identity& lBaseKind : kBases)
    {
        if (lBase == lBaseKind.mType)
        {
            return lBaseKind.mKind;
        }
    }
    return eKPropertyUnknown;
}

void KPropertyInfo::SetUserTag(KPropertyEnumTextCallback pCallback)
{
    mEnumCallback = pCallback;
    // The flag follows the callback, so clearing the callback with null also turns off
    // callback-based enum texts.
    SetFlag(eKPropertyInfoEnumCallback, pCallback != nullptr);
}

KProperty::KProperty() : mStorage(eKPropertyUnknown), mPropertyFlags(0) {}

KProperty::~KProperty()
{
    // When the destruct step has not run yet, it runs here and frees the enum list; the name and
    // the label are freed after it.
    KPlugDestructOnce(*this);
    // A name taken from a table is only borrowed, so only the property's own copy is freed.
    if (HasInfoFlag(eKPropertyInfoOwnedName) && !mNameFromTable)
    {
        KMemoryFree(const_cast<char*>(mInfo.mName));
    }
    // A label that shares the name's text was covered by the name's release, so it is not freed
    // separately.
    if (!mLabelIsName)
    {
        KMemoryFree(mInfo.mLabel);
    }
}

// The property owns any enum list it holds: only GetEnumList creates one, so
// a list left behind by a property that is not a user property would leak.
void KProperty::Destruct()
{
    delete mInfo.mEnumList;
    mInfo.mEnumList = nullptr;
    // The property's own cleanup runs before the plug-level destruct step.
    KPlug::Destruct();
}

KPlugClassInfo* KProperty::GetClassInfo() const
{
    return &gPlugClassInfo_KProperty;
}

int KProperty::GetInt()
{
    switch (GetValueType())
    {
    case eKPropertyInt:
    case eKPropertyEnum:
        // Both the kind and the storage must match: an int-kind property whose value is stored as
        // another type returns 0 and reads nothing.
        if (mStorage == eKPropertyInt)
        {
            int lValue = 0;
            GetValue(&lValue);
            return lValue;
        }
        return 0;
    case eKPropertyBool:
    case eKPropertyAction:
        if (mStorage == eKPropertyBool)
        {
            bool lValue = false;
            GetValue(&lValue);
            return lValue ? 1 : 0;
        }
        return 0;
    default: return 0;
    }
}

bool KProperty::SetInt(int pValue)
{
    switch (GetValueType())
    {
    case eKPropertyInt:
    case eKPropertyEnum:
        if (mStorage == eKPropertyInt)
        {
            return SetValue(&pValue);
        }
        return false;
    case eKPropertyBool:
    case eKPropertyAction:
        if (mStorage == eKPropertyBool)
        {
            // Any nonzero int stores true: 5 and -1 both become true.
            const bool lValue = pValue != 0;
            return SetValue(&lValue);
        }
        return false;
    default: return false;
    }
}

double KProperty::GetDouble()
{
    switch (GetValueType())
    {
    case eKPropertyInt:
    case eKPropertyEnum:
    case eKPropertyBool:
    // Int-like kinds go through GetInt, so enum index 3 gives 3.0 and true gives 1.0.
    case eKPropertyAction: return GetInt();
    case eKPropertyFloat:
    case eKPropertyDouble:
        if (mStorage == eKPropertyDouble)
        {
            double lValue = 0.0;
            GetValue(&lValue);
            return lValue;
        }
        return 0.0;
    default: return 0.0;
    }
}

bool KProperty::SetDouble(double pValue)
{
    switch (GetValueType())
    {
    case eKPropertyInt:
    case eKPropertyEnum:
    case eKPropertyBool:
    // A double goes through the saturating truncation: 1e12 stores INT_MAX, and 0.5 stores 0,
    // which is false for a bool.
    case eKPropertyAction: return SetInt(KPropertyTruncateToInt(pValue));
    case eKPropertyFloat:
    // SetValue runs only when the storage is double; other storage returns false and leaves the
    // value as it was.
    case eKPropertyDouble: return mStorage == eKPropertyDouble && SetValue(&pValue);
    default: return false;
    }
}

// Animatable values are exchanged raw when they are made of doubles; an
// animatable int, bool or time follows its kind, since its raw bytes are no
// double.
bool KProperty::ExchangesRawDoubles() const
{
    const bool lStoresDoubles =
        mStorage == eKPropertyDouble || KPropertyValueTypeIsVector(mStorage) || mStorage == eKPropertyMatrix4x4;
    // A vector kind is exchanged raw even when it is not animatable, provided its storage is made
    // of doubles.
    return (IsAnimatable() || KPropertyValueTypeIsVector(GetValueType())) && lStoresDoubles;
}

bool KProperty::GetDoubles(double* pOut)
{
    if (!pOut)
    {
        return false;
    }
    if (ExchangesRawDoubles())
    {
        // pOut must have room for as many doubles as the stored value holds.
        GetValue(pOut);
        return true;
    }
    if (KPropertyValueTypeIsNumeric(GetValueType()))
    {
        // A numeric kind fills one double only.
        pOut[0] = GetDouble();
        return true;
    }
    return false;
}

bool KProperty::SetDoubles(const double* pIn)
{
    if (!pIn)
    {
        return false;
    }
    if (ExchangesRawDoubles())
    {
        return SetValue(pIn);
    }
    if (KPropertyValueTypeIsNumeric(GetValueType()))
    {
        SetDouble(pIn[0]);
        return true;
    }
    return false;
}

void* KProperty::GetValue(void* pOut)
{
    // The base property holds no value: it writes nothing into pOut and refuses every SetValue, so
    // conversions on it give their defaults.
    return pOut;
}

bool KProperty::SetValue(const void*)
{
    return false;
}

void KProperty::Init(KObject* pOwner, const char* pName, const KDataType* pDataType, bool pUserProperty, KPlug* pSource,
                     uint32_t pPropertyFlags, bool pNameFromTable)
{
    mPropertyFlags = pPropertyFlags;
    if (pOwner)
    {
        // The property becomes a child of its owner before it is named, so the rename notice sent
        // while naming reaches that owner.
        pOwner->AddChild(this);
    }
    if (pNameFromTable && pName)
    {
        // A table name is borrowed rather than copied, so it must outlive the property.
        SetOwnedNameFromTable(pName);
    }
    else
    {
        SetOwnedName(pName);
    }
    mInfo.SetFlag(eKPropertyInfoUser, pUserProperty);
    mInfo.SetFlag(eKPropertyInfoOwned, true);
    mInfo.mDataType = pDataType;
    if (pSource)
    {
        // The source is connected last, after the name, flags and data type are in place.
        ConnectSrc(pSource, 0);
    }
}

void KProperty::AddToOwner(KObject* pOwner)
{
    if (pOwner)
    {
        pOwner->AddProperty(this);
    }
}

void KProperty::InitCallbackProperty(const char* pName, KPlug* pOwner, KPropertyCallback pGetter,
                                     KPropertyCallback pSetter)
{
    if (pOwner)
    {
        pOwner->AddChild(this);
    }
    // The current kind is kept; only the name changes, and this name is borrowed, not copied.
    SetNameAndValueType(pName, GetValueType());
    mInfo.mGetter = pGetter;
    mInfo.mSetter = pSetter;
}

void KProperty::SetNameAndValueType(const char* pName, KPropertyValueType pKind)
{
    if (HasInfoFlag(eKPropertyInfoOwnedName))
    {
        // Any earlier owned copy is released before the borrowed name replaces it.
        ReleaseOwnedName();
        mInfo.SetFlag(eKPropertyInfoOwnedName, false);
    }
    mNameFromTable = false;
    mInfo.mName = pName ? pName : "";
    mInfo.mValueType = pKind;
    TellOwnerOfRename();
}

void KProperty::TellOwnerOfRename() const
{
    KPlug* lParent = GetParent();
    if (KObject* lOwner = lParent ? lParent->AsKObject() : nullptr)
    {
        lOwner->PropertyRenamed(this);
    }
}

bool KProperty::SetOwnedName(const char* pName)
{
    const char* lSource = pName ? pName : "";
    char* lCopy = static_cast<char*>(KMemoryAlloc(std::strlen(lSource) + 1));
    if (!lCopy)
    {
        return false;
    }
    char* lOut = lCopy;
    // Double quotes are dropped, so a"b"c becomes abc; the copy can only get shorter, so strlen
    // plus one bytes is always enough.
    for (const char* lIn = lSource; *lIn; ++lIn)
    {
        if (*lIn != '"')
        {
            *lOut++ = *lIn;
        }
    }
    *lOut = '\0';
    TakeOwnedName(lCopy, false);
    return true;
}

void KProperty::SetOwnedNameFromTable(const char* pName)
{
    TakeOwnedName(pName, true);
}

void KProperty::ReleaseOwnedName()
{
    // A name that is not a copy of its own outlives the property, and a
    // label that shares it can go on doing so.
    if (mNameFromTable)
    {
        return;
    }
    // A label that shares the copy keeps it as its own. One that still
    // repeats an earlier name that was not a copy goes on borrowing that
    // text, and the copy goes.
    if (mLabelIsName && mInfo.mLabel == mInfo.mName)
    {
        mLabelIsName = false;
        return;
    }
    KMemoryFree(const_cast<char*>(mInfo.mName));
}

void KProperty::TakeOwnedName(const char* pName, bool pFromTable)
{
    // The previous owned name is released before the new one takes its place.
    if (HasInfoFlag(eKPropertyInfoOwnedName))
    {
        ReleaseOwnedName();
    }
    mNameFromTable = pFromTable;
    mInfo.mName = pName;
    mInfo.SetFlag(eKPropertyInfoOwnedName, true);
    TellOwnerOfRename();
}

// The copy is made before the old label goes: the text may be that label.
void KProperty::TellOwnerOfDescriptionChange()
{
    if (KObject* lOwner = GetObject())
    {
        lOwner->PropertyDescriptionChanging(this);
    }
}

void KProperty::SetLabel(const char* pLabel)
{
    // The owner is told before anything changes, while the old description can still be read.
    TellOwnerOfDescriptionChange();
    // A label that repeats the owned name shares its text.
    const bool lIsName =
        pLabel && *pLabel && HasInfoFlag(eKPropertyInfoOwnedName) && std::strcmp(pLabel, mInfo.mName) == 0;
    // A label equal to the owned name shares that text; an empty or null label becomes null; any
    // other label is copied.
    char* lLabel = lIsName ? const_cast<char*>(mInfo.mName)
                           : (pLabel && *pLabel ? KPropertyCopyText(pLabel) : nullptr);
    // The old label is freed only after the new one is built, since pLabel may point at that old
    // label.
    if (!mLabelIsName)
    {
        KMemoryFree(mInfo.mLabel);
    }
    mInfo.mLabel = lLabel;
    mLabelIsName = lIsName;
}

void KProperty::SetFlag(uint32_t pBits, bool pOn)
{
    // The owner hears of the change only when a bit actually flips, but the flags event below is
    // sent on every call.
    const uint32_t lFlags = pOn ? (mPropertyFlags | pBits) : (mPropertyFlags & ~pBits);
    if (lFlags != mPropertyFlags)
    {
        TellOwnerOfDescriptionChange();
    }
    mPropertyFlags = lFlags;
    NotifyPlugEvent(nullptr, eKPlugFlagsChanged, this, nullptr, nullptr, nullptr);
}

bool KProperty::SetMin(double pMin)
{
    // NaN never compares equal, so setting NaN always notifies, even when the limit is already
    // NaN.
    if (pMin != mInfo.mMin)
    {
        TellOwnerOfDescriptionChange();
        mInfo.mMin = pMin;
        NotifyPlugEvent(nullptr, eKPlugFlagsChanged, this, nullptr, nullptr, nullptr);
    }
    return true;
}

bool KProperty::SetMax(double pMax)
{
    if (pMax != mInfo.mMax)
    {
        TellOwnerOfDescriptionChange();
        mInfo.mMax = pMax;
        NotifyPlugEvent(nullptr, eKPlugFlagsChanged, this, nullptr, nullptr, nullptr);
    }
    return true;
}

bool KProperty::SetMinMax(double pMin, double pMax)
{
    if (pMin != mInfo.mMin || pMax != mInfo.mMax)
    {
        TellOwnerOfDescriptionChange();
        mInfo.mMin = pMin;
        mInfo.mMax = pMax;
        NotifyPlugEvent(nullptr, eKPlugFlagsChanged, this, nullptr, nullptr, nullptr);
    }
    return true;
}

KStringList* KProperty::GetEnumList(bool pCreate)
{
    if (!mInfo.mEnumList && pCreate)
    {
        // The list is created only on request; with nothrow, null comes back when memory runs out.
        // Destruct deletes it.
        mInfo.mEnumList = new (std::nothrow) KStringList;
    }
    return mInfo.mEnumList;
}

const char* KProperty::GetEnumText(int pIndex)
{
    // A non-user property with a callback asks the callback for the text, passing its parent plug;
    // all others read the list.
    if (!HasInfoFlag(eKPropertyInfoUser) && HasInfoFlag(eKPropertyInfoEnumCallback) && mInfo.mEnumCallback)
    {
        return mInfo.mEnumCallback(GetParent(), pIndex);
    }
    return mInfo.mEnumList ? mInfo.mEnumList->GetStringAt(pIndex) : nullptr;
}

int KProperty::GetEnumValue(const char* pText)
{
    // Without a list, every text gives -1.
    return mInfo.mEnumList ? mInfo.mEnumList->Find(pText) : -1;
}

const KDataType* KProperty::GetDataType() const
{
    if (mInfo.mDataType)
    {
        return mInfo.mDataType;
    }
    // An explicit data type wins; otherwise one is derived from the kind, and int, bool, enum and
    // the other kinds not listed give null.
    switch (GetValueType())
    {
    case eKPropertyDouble: return gDataTypeNumber;
    case eKPropertyTime: return gDataTypeTime;
    case eKPropertyVector4D: return gDataTypeVector4;
    case eKPropertyVector3D: return gDataTypeVector;
    case eKPropertyColorRGB: return KDataTypeColor;
    case eKPropertyColorRGBA: return KDataTypeColorAndAlpha;
    case eKPropertyMatrix4x4: return gDataTypeMatrix;
    default: return nullptr;
    }
}

KObject* KProperty::GetObject() const
{
    // This is null when there is no parent or when the parent does not answer to the KObject
    // interface.
    return GetParent() ? static_cast<KObject*>(GetParent()->GetInterface(kInterfaceKObject, 0)) : nullptr;
}

KProperty* KProperty::GetReferencedProperty()
{
    if (!IsReference())
    {
        return this;
    }
    // A reference resolves to its first source property, which is null when it has none.
    return GetSrcProperty(0);
}

KProperty* KProperty::GetSrcProperty(int pIndex) const
{
    int lSeen = 0;
    for (int i = 0; i < GetSrcCount(); ++i)
    {
        KPlug* lPlug = GetSrc(i);
        // lSeen counts only sources that are properties: with sources plug A, property B and
        // property C, index 1 gives C.
        if (lPlug && lPlug->Is(gPlugClassIndex_KProperty) && lSeen++ == pIndex)
        {
            return static_cast<KProperty*>(lPlug);
        }
    }
    return nullptr;
}

KProperty* KProperty::GetDstProperty(int pIndex) const
{
    int lSeen = 0;
    for (int i = 0; i < GetDstCount(); ++i)
    {
        KPlug* lPlug = GetDst(i);
        if (lPlug && lPlug->Is(gPlugClassIndex_KProperty) && lSeen++ == pIndex)
        {
            return static_cast<KProperty*>(lPlug);
        }
    }
    return nullptr;
}

int KProperty::GetDstPropertyCount() const
{
    // A view plug reports no destination properties at all.
    if (HasStateFlag(eKPlugView))
    {
        return 0;
    }
    int lCount = 0;
    for (int i = 0; i < GetDstCount(); ++i)
    {
        if (GetDst(i) && GetDst(i)->Is(gPlugClassIndex_KProperty))
        {
            ++lCount;
        }
    }
    return lCount;
}

bool KProperty::FromString(const char* pText)
{
    if (!pText)
    {
        return false;
    }
    switch (GetValueType())
    {
    case eKPropertyInt: return mStorage == eKPropertyInt && SetInt(ParseDecimalInt(pText));
    case eKPropertyBool:
        // Only "true" and "false", in any case, are accepted; "1" is refused.
        if (KStrCaseCmp(pText, "true") == 0)
        {
            return SetInt(1);
        }
        if (KStrCaseCmp(pText, "false") == 0)
        {
            return SetInt(0);
        }
        return false;
    case eKPropertyFloat:
    case eKPropertyDouble: return mStorage == eKPropertyDouble && SetDouble(ParseDecimalDouble(pText));
    case eKPropertyCharPtr: return mStorage == eKPropertyCharPtr && SetValue(&pText);
    case eKPropertyTime:
    {
        if (mStorage != eKPropertyTime)
        {
            return false;
        }
        KTime lTime;
        // The current time is read first, so SetTimeString parses into the existing value before
        // it is stored back.
        GetValue(&lTime);
        lTime.SetTimeString(pText, 0, 2);
        return SetValue(&lTime);
    }
    case eKPropertyString:
    {
        if (mStorage != eKPropertyString)
        {
            return false;
        }
        const KString lText(pText);
        return SetValue(&lText);
    }
    default: return false;
    }
}

// Vectors are read into four doubles preset to (0, 0, 0, pFourthDefault).
bool KProperty::ReadDoubles4(double* pOut, double pFourthDefault)
{
    pOut[0] = pOut[1] = pOut[2] = 0.0;
    pOut[3] = pFourthDefault;
    if (!KPropertyValueTypeIsVector(mStorage))
    {
        return false;
    }
    GetValue(pOut);
    return true;
}

KString KProperty::ToString()
{
    // "%f" of the largest double takes 317 characters: four of them, their
    // commas and braces always fit.
    char lBuffer[4 * 320 + 8];
    double lValues[4];
    switch (GetValueType())
    {
    case eKPropertyInt: return KString(GetInt());
    case eKPropertyBool:
    case eKPropertyAction: return KString(GetInt() != 0 ? "True" : "False");
    case eKPropertyFloat:
    case eKPropertyDouble: return KString(GetDouble());
    case eKPropertyCharPtr:
    {
        const char* lText = nullptr;
        if (mStorage == eKPropertyCharPtr)
        {
            GetValue(&lText);
        }
        return KString(lText ? lText : "");
    }
    case eKPropertyEnum:
    {
        // The stored index is looked up as an enum text; an index with no text prints as "".
        const char* lText = GetEnumText(GetInt());
        return KString(lText ? lText : "");
    }
    case eKPropertyTime:
    {
        KTime lTime;
        if (mStorage == eKPropertyTime)
        {
            GetValue(&lTime);
        }
        return KString(lTime.GetTimeString(lBuffer, sizeof(lBuffer), 5, 0, 2));
    }
    case eKPropertyString:
    {
        KString lText;
        if (mStorage == eKPropertyString)
        {
            GetValue(&lText);
        }
        return lText;
    }
    case eKPropertyObject:
    {
        KObject* lObject = nullptr;
        if (mStorage == eKPropertyObject)
        {
            GetValue(&lObject);
        }
        if (lObject)
        {
            return KString(lObject->GetFullNameCached());
        }
        // With no object, a placeholder text is returned, chosen by the object-list flag.
        return KString(HasInfoFlag(eKPropertyInfoObjectList) ? "ObjectList!" : "Object!");
    }
    case eKPropertyVector4D:
    case eKPropertyColorRGB:
        // RGB prints four values, the fourth preset to 1.0; storage that is not a vector prints as
        // {0,0,0,1}.
        ReadDoubles4(lValues, 1.0);
        std::snprintf(lBuffer, sizeof(lBuffer), "{%f,%f,%f,%f}", lValues[0], lValues[1], lValues[2], lValues[3]);
        return KString(lBuffer);
    case eKPropertyVector3D:
        ReadDoubles4(lValues, 1.0);
        std::snprintf(lBuffer, sizeof(lBuffer), "{%f,%f,%f}", lValues[0], lValues[1], lValues[2]);
        return KString(lBuffer);
    case eKPropertyColorRGBA:
        ReadDoubles4(lValues, 0.0);
        std::snprintf(lBuffer, sizeof(lBuffer), "{%f,%f,%f,%f}", lValues[0], lValues[1], lValues[2], lValues[3]);
        return KString(lBuffer);
    default: return KString("?");
    }
}

void KProperty::CopyValue(KProperty* pOther)
{
    // Event properties carry no value, so nothing is copied.
    if (!pOther || pOther == this || GetValueType() == eKPropertyEvent)
    {
        return;
    }
    // Between different kinds, or values stored as different types, there is
    // no settled conversion: nothing is stored.
    if (pOther->GetValueType() != GetValueType() || pOther->mStorage != mStorage || mStorage == eKPropertyUnknown)
    {
        return;
    }
    if (mStorage == eKPropertyString)
    {
        KString lText;
        pOther->GetValue(&lText);
        SetValue(&lText);
        return;
    }
    // The buffer is sized for the largest raw value, the matrix, and zero-filled; a KString is
    // copied above through its own type instead.
    alignas(KPropertyMatrix) unsigned char lBuffer[sizeof(KPropertyMatrix)] = {};
    pOther->GetValue(lBuffer);
    SetValue(lBuffer);
}

void KProperty::ReservedHook(KProperty*) {}

void KProperty::Assign(KProperty* pOther)
{
    CopyValue(pOther);
}

bool KProperty::SetName(const char* pName, bool pMakeUnique)
{
    KString lName(pName ? pName : "");
    if (pMakeUnique)
    {
        // The name is made unique before the change is announced, so listeners see the final name.
        MakeNameUnique(lName);
    }
    // Any listener can refuse the rename by returning false; nothing has changed at that point.
    if (!NotifyPlugEvent(nullptr, eKPlugNameChanging, this, lName.Buffer(), mInfo.mName, nullptr))
    {
        return false;
    }
    TellOwnerOfDescriptionChange();
    if (!SetOwnedName(lName.Buffer()))
    {
        return false;
    }
    NotifyPlugEvent(nullptr, eKPlugNameChanged, this, lName.Buffer(), mInfo.mName, nullptr);
    return true;
}

void KProperty::MakeNameUnique(KString& pName) const
{
    const char* lText = pName.Buffer();
    int lStart = 0;
    int lEnd = pName.GetLen();
    while (lStart < lEnd && IsBlank(lText[lStart]))
    {
        ++lStart;
    }
    while (lEnd > lStart && IsBlank(lText[lEnd - 1]))
    {
        --lEnd;
    }
    // A name that is all blanks becomes "1".
    KString lTrimmed = lStart < lEnd ? pName.Mid(lStart, lEnd - lStart) : KString("1");

    // A name that ends in digits counts on from them; any other gets " 1", " 2", ...
    int lDigits = lTrimmed.GetLen();
    // "Size12" gives base "Size" and counter 13; "Size" gives base "Size " and counter 1, which
    // tries "Size 1", then "Size 2".
    while (lDigits > 0 && lTrimmed.Buffer()[lDigits - 1] >= '0' && lTrimmed.Buffer()[lDigits - 1] <= '9')
    {
        --lDigits;
    }
    KString lBase;
    unsigned long long lCounter = 1;
    if (lDigits < lTrimmed.GetLen())
    {
        lBase = lTrimmed.Left(lDigits);
        lCounter = std::strtoull(lTrimmed.Buffer() + lDigits, nullptr, 10) + 1;
    }
    else
    {
        lBase = lTrimmed + " ";
    }

    // The trimmed name is kept unchanged when there is no owner or no other property already uses
    // it.
    pName = lTrimmed;
    KObject* lOwner = GetObject();
    if (!lOwner)
    {
        return;
    }
    for (;;)
    {
        bool lClash = false;
        // Every other property of the owner is compared with the candidate, and the outer loop
        // keeps trying new numbers until none matches.
        for (int i = 0; i < lOwner->GetPropertyCount() && !lClash; ++i)
        {
            KProperty* lOther = lOwner->GetProperty(i);
            lClash = lOther && lOther != this && std::strcmp(lOther->GetName(), pName.Buffer()) == 0;
        }
        if (!lClash)
        {
            return;
        }
        char lNumber[32];
        std::snprintf(lNumber, sizeof(lNumber), "%llu", lCounter++);
        pName = lBase + lNumber;
    }
}

KProperty* KProperty::CloneInto(KObject* pObject)
{
    // Animatable properties are never cloned here.
    if (!pObject || IsAnimatable())
    {
        return nullptr;
    }
    KString lName(GetName());
    // Suffixes pile up: when "Color" is taken, "Color 0" is tried, then "Color 0 1", and so on.
    for (unsigned long long lCounter = 0; pObject->FindProperty(lName.Buffer()); ++lCounter)
    {
        char lNumber[32];
        std::snprintf(lNumber, sizeof(lNumber), " %llu", lCounter);
        lName += lNumber;
    }
    const bool lUser = IsInfoFlag64();
    const char* lText = lName.Buffer();
    KProperty* lClone = nullptr;
    switch (GetValueType())
    {
    case eKPropertyInt:
        lClone = new (std::nothrow) KPropertyTemplate<int>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyBool:
        lClone = new (std::nothrow) KPropertyTemplate<bool>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyDouble:
        lClone = new (std::nothrow) KPropertyTemplate<double>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyTime:
        lClone = new (std::nothrow) KPropertyTemplate<KTime>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyObject:
        lClone = new (std::nothrow) KPropertyTemplate<KObject*>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyVector3D:
        lClone = new (std::nothrow) KPropertyTemplate<KPropertyVector>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyColorRGB:
        lClone = new (std::nothrow) KPropertyTemplate<KPropertyColor>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyColorRGBA:
        lClone = new (std::nothrow) KPropertyTemplate<KPropertyColorAlpha>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyReference:
        // A reference clone gets the property this one refers to as its source.
        lClone = new (std::nothrow)
            KPropertyTemplate<KProperty*>(pObject, lText, nullptr, lUser, GetReferencedProperty(), 0);
        break;
    case eKPropertyCharPtr:
    // Char-pointer and string kinds are both cloned with KString storage.
    case eKPropertyString:
        lClone = new (std::nothrow) KPropertyTemplate<KString>(pObject, lText, nullptr, lUser, nullptr, 0);
        break;
    case eKPropertyEnum:
        lClone = new (std::nothrow) KPropertyTemplate<int>(pObject, lText, nullptr, lUser, nullptr, 0);
        if (lClone)
        {
            // An enum is stored as an int, with its kind then changed to enum.
            lClone->SetValueType(eKPropertyEnum);
        }
        break;
    case eKPropertyAction:
        lClone = new (std::nothrow) KPropertyTemplate<bool>(pObject, lText, nullptr, lUser, nullptr, 0);
        if (lClone)
        {
            lClone->SetValueType(eKPropertyAction);
        }
        break;
    default: return nullptr;
    }
    if (lClone)
    {
        // Only the limits are copied; the value itself is not copied here.
        lClone->SetMinMax(GetMin(), GetMax());
    }
    return lClone;
}

KPropertyList::KPropertyList()
{
    GetInfo().SetFlag(eKPropertyInfoList, true);
}
