// KFbxConstraint: the constraint base, its private part with the helpers that
// register the kinds' object lists and animatable properties, and the parts of
// construction and cloning that every kind shares.
#include "fbxfilesdk/character/kfbxconstraint.h"

#include <new>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// The only error text. mError is built over this one string.
const char* const kConstraintErrors[] = {"Error"};
// Name space type that GetNameSpaceType answers for every constraint.
const int kConstraintNameSpace = 13;
// Property flags of the animatable handles: animatable, and flag 8.
const int kAnimatableHandleFlags = eKFbxPropertyAnimatable | eKFbxPropertyFlag8;
} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxConstraint_internal::KFbxConstraint_internal(KFbxConstraint* pOwner) : KFbxTakeNodeContainer_internal(pOwner) {}

KFbxConstraint_internal::~KFbxConstraint_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraint_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraint_internal;
}

// Registers pList as a property of the private part and limits it to the class pLimit.
// pHoldsSources chooses the one direction the list accepts. For example, true accepts sources and
// refuses destinations and one-sided targets; false is the reverse.
void KFbxConstraint_internal::AddObjectList(KPropertyObjectList& pList, const char* pName, bool pHoldsSources,
                                            int pLimit)
{
    pList.KProperty::InitCallbackProperty(pName, this, nullptr, nullptr);
    AddProperty(&pList);
    pList.SetClassFilter(pLimit, -1);
    pList.SetValueType(eKPropertyObject);
    pList.SetStateFlag(pHoldsSources ? eKPlugAcceptsSources : eKPlugAcceptsDestinations, true);
    pList.SetStateFlag((pHoldsSources ? eKPlugAcceptsDestinations : eKPlugAcceptsSources) | eKPlugOneSidedTarget,
                       false);
}

KProperty* KFbxConstraint_internal::AddDynamicProperty(const char* pName, const KDataType* pDataType)
{
    // Animatable, with its value type derived from pDataType. It is then given flag 8, like the
    // handles. Null when creation fails, and the flag step is skipped then.
    KProperty* lProperty = CreatePropertyAnimatable(pName, KPropertyValueTypeFromDataType(pDataType), pDataType, true);
    if (lProperty)
    {
        lProperty->SetFlag(eKFbxPropertyFlag8, true);
    }
    return lProperty;
}

void KFbxConstraint_internal::MakeEnum(KProperty& pProperty, KPropertyEnumTextCallback pNames)
{
    pProperty.SetValueType(eKPropertyEnum);
    // The enumeration's names are reached through the property info's user tag.
    pProperty.GetInfo().SetUserTag(pNames);
}

// ---------------------------------------------------------------------------
// KFbxConstraint

KFBXOBJECT_IMPLEMENT(KFbxConstraint)

KFbxConstraint::KFbxConstraint(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kConstraintErrors, 1)
{
}

KFbxConstraint::~KFbxConstraint() = default;

KFbxConstraint::EConstraintType KFbxConstraint::GetConstraintType() const
{
    return eUNIDENTIFIED;
}

void KFbxConstraint::SetOffset(KVector4) {}

int KFbxConstraint::GetNameSpaceType() const
{
    return kConstraintNameSpace;
}

// The base class clones nothing. KFbxConstraintKind routes Clone to CloneKind instead.
KFbxObject* KFbxConstraint::Clone(int) const
{
    return nullptr;
}

KString KFbxConstraint::GetTypeName() const
{
    return KString("Constraint");
}

void KFbxConstraint::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("", 0);
}

// The order matters. The private part is built in the current world before the default take node
// and the name are added. Mirroring runs last, so it sees everything set before it. With a null
// private part, nothing is done.
void KFbxConstraint::ConstructKind(KFbxConstraint_internal* pInternal, const char* pName)
{
    if (!pInternal)
    {
        return;
    }
    pInternal->Construct(KWorldGetCurrent());
    AddDefaultTakeNode();
    pInternal->SetInitialName(pName);
    MirrorInternalProperties();
}

KFbxProperty KFbxConstraint::FindHandle(const char* pName, const KFbxDataType& pDataType)
{
    KFbxProperty lHandle = KFbxProperty::Create(this, pName, pDataType, "");
    // Only weight, vector and number handles are made animatable. Other types keep their default
    // flags.
    if (pDataType == DTWeight || pDataType == DTVector || pDataType == DTNumber)
    {
        lHandle.ModifyFlag(kAnimatableHandleFlags, true);
    }
    return lHandle;
}

KFbxObject* KFbxConstraint::CloneKind(int pCloneType) const
{
    KFbxSdkManager* lManager = GetFbxSdkManager();
    // Only clone kind 2 is served. Any other kind, or an object without a manager, yields null.
    if (pCloneType != 2 || !lManager)
    {
        return nullptr;
    }
    KFbxConstraint* lCopy = static_cast<KFbxConstraint*>(lManager->CreateObject(GetClassId(), GetName()));
    if (!lCopy)
    {
        return nullptr;
    }
    lCopy->CopyFrom(this);
    // A negative last error id means no error, so the copy's error is cleared. Otherwise the copy
    // gets the same id and text as this object.
    if (mError.GetLastErrorID() < 0)
    {
        lCopy->mError.Clear();
    }
    else
    {
        lCopy->mError.SetLastError(mError.GetLastErrorID(), mError.GetLastErrorString());
    }
    return lCopy;
}

// ---------------------------------------------------------------------------
// KFbxConstraintKind

KFbxConstraintKind::KFbxConstraintKind(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mInternal(nullptr)
{
}

KFbxConstraintKind::~KFbxConstraintKind() = default;

void KFbxConstraintKind::ConstructKind(KFbxConstraint_internal* pInternal, const char* pName)
{
    // Set before the base steps run, so GetInternal already answers the private part during
    // construction.
    mInternal = pInternal;
    KFbxConstraint::ConstructKind(pInternal, pName);
}

void KFbxConstraintKind::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    // Cleared after the dependents are destroyed, so GetInternal answers null from then on.
    mInternal = nullptr;
}

KFbxObject* KFbxConstraintKind::Clone(int pCloneType) const
{
    return CloneKind(pCloneType);
}

KFbxObject_internal* KFbxConstraintKind::GetInternal() const
{
    return mInternal;
}
