// KFbxOpticalReference: its private part, type names and clones.
#include "fbxfilesdk/scene/kfbxopticalreference.h"

#include <new>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

KFbxOpticalReference_internal::KFbxOpticalReference_internal(KFbxOpticalReference* pOwner)
    : KFbxNodeAttribute_internal(pOwner)
{
}

KFbxOpticalReference_internal::~KFbxOpticalReference_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxOpticalReference_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxOpticalReference_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxOpticalReference)

KFbxOpticalReference::KFbxOpticalReference(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mInternal(nullptr)
{
    // If the nothrow allocation fails, mInternal stays null and GetInternal answers null.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxOpticalReference_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
}

KFbxOpticalReference::~KFbxOpticalReference() = default;

void KFbxOpticalReference::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxNodeAttribute::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base has destroyed the dependents, so GetInternal answers null from then
    // on.
    mInternal = nullptr;
}

KFbxObject* KFbxOpticalReference::Clone(int pCloneType) const
{
    // Only clone type 2 is handled, and the copy gets an empty name because there is no data to
    // copy. Any other type gives null.
    return pCloneType == 2 ? KFbxOpticalReference::Create(GetFbxSdkManager(), "") : nullptr;
}

KFbxObject_internal* KFbxOpticalReference::GetInternal() const
{
    return mInternal;
}

KString KFbxOpticalReference::GetTypeName() const
{
    return KString("Optical");
}

void KFbxOpticalReference::GetTypeFlags(KStringList& pFlags) const
{
    // The flag is "Marker" while GetTypeName gives "Optical"; callers that match on one of these
    // will not match the other.
    pFlags.Add("Marker", 0);
}

KFbxNodeAttribute::EAttributeType KFbxOpticalReference::GetAttributeType() const
{
    return eOPTICAL_REFERENCE;
}
