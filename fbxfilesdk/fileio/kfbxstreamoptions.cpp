// The base of the options a reader or writer takes.
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugclass.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// Copies one value through a temporary of type T, which must be the C++ type the property layer
// pairs with pType.
template <typename T>
bool CopyValueAs(KFbxProperty& pTarget, const KFbxProperty& pSource, EFbxType pType)
{
    // Value-initialized, so the temporary is defined even when the read below fails; the && skips
    // the write in that case, leaving the target unchanged.
    T lValue{};
    return pSource.Get(&lValue, pType) && pTarget.Set(&lValue, pType);
}
} // namespace

KFbxStreamOptions_internal::KFbxStreamOptions_internal(KFbxStreamOptions* pOwner) : KFbxObject_internal(pOwner) {}

KFbxStreamOptions_internal::~KFbxStreamOptions_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxStreamOptions_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxStreamOptions_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxStreamOptions)

KFbxStreamOptions::KFbxStreamOptions(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mInternal(nullptr)
{
    // With std::nothrow a failed allocation gives null instead of throwing; the object then has no
    // private part, and GetInternal returns null.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxStreamOptions_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
}

KFbxStreamOptions::~KFbxStreamOptions() = default;

KFbxObject_internal* KFbxStreamOptions::GetInternal() const
{
    return mInternal;
}

void KFbxStreamOptions::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base call, so GetInternal no longer hands out the private part once
    // dependents are destroyed.
    mInternal = nullptr;
}

KFbxProperty KFbxStreamOptions::GetOption(const char* pName) const
{
    return FindProperty(pName, true);
}

bool KFbxStreamOptions::SetOptionValue(const char* pName, bool pValue)
{
    KFbxProperty lOption = GetOption(pName);
    // Only bool options are set here; for an int option named pName the call returns false and the
    // option keeps its value.
    if (!lOption.IsValid() || lOption.GetPropertyDataType().GetType() != eFbxBool)
    {
        return false;
    }
    return lOption.Set(&pValue, eFbxBool);
}

bool KFbxStreamOptions::CopyOptionValue(int pIndex, const KFbxProperty& pSource)
{
    // Rejects indexes outside 0..count-1 and invalid sources before any property is fetched.
    if (pIndex < 0 || pIndex >= GetPropertyCount() || !pSource.IsValid())
    {
        return false;
    }
    KFbxProperty lOption = GetProperty(pIndex);
    const EFbxType lType = lOption.GetPropertyDataType().GetType();
    // Types must match exactly; no conversion is tried, so an int source never fills a double
    // option.
    if (pSource.GetPropertyDataType().GetType() != lType)
    {
        return false;
    }
    // Each listed type goes through the template with its matching C++ type; any other type
    // returns false without touching the option.
    switch (lType)
    {
    case eFbxBool: return CopyValueAs<bool>(lOption, pSource, lType);
    case eFbxInt: return CopyValueAs<int>(lOption, pSource, lType);
    case eFbxDouble: return CopyValueAs<double>(lOption, pSource, lType);
    case eFbxFloat: return CopyValueAs<float>(lOption, pSource, lType);
    case eFbxString: return CopyValueAs<KString>(lOption, pSource, lType);
    case eFbxTime: return CopyValueAs<KTime>(lOption, pSource, lType);
    default: return false;
    }
}

void KFbxStreamOptions::CopyOptionsFrom(const KFbxStreamOptions& pSource)
{
    // Options are paired by position, not by name, so the copy expects both objects to list shared
    // options in the same order.
    for (int i = 0; i < pSource.GetPropertyCount(); ++i)
    {
        const KFbxProperty lSource = pSource.GetProperty(i);
        if (i >= GetPropertyCount())
        {
            // Without the check, a second option of one name still lands at
            // the index the copy expects.
            KFbxProperty::Create(this, lSource.GetName().Buffer(), lSource.GetPropertyDataType(),
                                 lSource.GetLabel().Buffer(), true);
        }
        // An option whose type differs from the source's keeps its own value.
        CopyOptionValue(i, lSource);
    }
}

KFbxObject* KFbxStreamOptions::Clone(int pCloneType) const
{
    if (pCloneType != eDeepClone)
    {
        return nullptr;
    }
    // The new object's missing options are created by CopyOptionsFrom, which then copies each
    // value by index.
    KFbxStreamOptions* lClone = KFbxStreamOptions::Create(GetFbxSdkManager(), GetName());
    if (lClone)
    {
        lClone->CopyOptionsFrom(*this);
    }
    return lClone;
}

void KFbxStreamOptions::Reset()
{
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        KFbxProperty lOption = GetProperty(i);
        // Options of types outside these six cases are skipped and keep their current values.
        switch (lOption.GetPropertyDataType().GetType())
        {
        case eFbxBool:
        {
            const bool lValue = false;
            lOption.Set(&lValue, eFbxBool);
            break;
        }
        case eFbxInt:
        {
            const int lValue = 0;
            lOption.Set(&lValue, eFbxInt);
            break;
        }
        case eFbxFloat:
        {
            const float lValue = 0.0f;
            lOption.Set(&lValue, eFbxFloat);
            break;
        }
        case eFbxDouble:
        {
            const double lValue = 0.0;
            lOption.Set(&lValue, eFbxDouble);
            break;
        }
        case eFbxString:
        {
            // A default-constructed KString; the same pattern gives the default KTime below.
            const KString lValue;
            lOption.Set(&lValue, eFbxString);
            break;
        }
        case eFbxTime:
        {
            const KTime lValue;
            lOption.Set(&lValue, eFbxTime);
            break;
        }
        default: break;
        }
    }
}

KString GetPropertyString(const KFbxProperty& pProperty)
{
    KString lValue;
    // An invalid handle and a failed read both give a default-constructed string, so callers
    // cannot tell these apart from a stored empty text.
    if (!pProperty.IsValid() || !pProperty.Get(&lValue, eFbxString))
    {
        return KString();
    }
    return lValue;
}

KTime GetPropertyTime(const KFbxProperty& pProperty)
{
    KTime lValue;
    // As with strings, an invalid property or a failed read gives a default-constructed KTime.
    if (!pProperty.IsValid() || !pProperty.Get(&lValue, eFbxTime))
    {
        return KTime();
    }
    return lValue;
}
