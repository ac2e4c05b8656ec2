// KFbxConstraintScale: its private part, which names the shared offset
// "Scaling", and the public handles over it.
#include "fbxfilesdk/character/kfbxconstraintscale.h"

#include <new>

#include "fbxfilesdk/animation/kplugdestructonce.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintScale_internal::KFbxConstraintScale_internal(KFbxConstraintScale* pOwner)
    : KFbxConstraintTransfer_internal(pOwner, "Scaling")
{
}

KFbxConstraintScale_internal::~KFbxConstraintScale_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintScale_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintScale_internal;
}

// ---------------------------------------------------------------------------
// KFbxConstraintScale

KFBXOBJECT_IMPLEMENT(KFbxConstraintScale)

KFbxConstraintScale::KFbxConstraintScale(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mInternal(nullptr)
{
    mInternal = new (std::nothrow) KFbxConstraintScale_internal(this);
    ConstructKind(mInternal, pName);
    Lock = FindHandle("Lock", DTBool);
    Lock.Set(false);
    Active = FindHandle("Active", DTBool);
    Active.Set(true);
    AffectX = FindHandle("AffectX", DTBool);
    AffectX.Set(true);
    AffectY = FindHandle("AffectY", DTBool);
    AffectY.Set(true);
    AffectZ = FindHandle("AffectZ", DTBool);
    AffectZ.Set(true);
    Scaling = FindHandle("Scaling", DTVector);
    Scaling.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    ConstraintSources = FindHandle("Source", DTObject);
}

KFbxConstraintScale::~KFbxConstraintScale() = default;

KFbxConstraint::EConstraintType KFbxConstraintScale::GetConstraintType() const
{
    return eSCALE;
}

void KFbxConstraintScale::SetOffset(KVector4 pOffset)
{
    Scaling.Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

void KFbxConstraintScale::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject* KFbxConstraintScale::Clone(int pCloneType) const
{
    return CloneKind(pCloneType);
}

KFbxObject_internal* KFbxConstraintScale::GetInternal() const
{
    return mInternal;
}

KString KFbxConstraintScale::GetTypeName() const
{
    return KString("Scale From Scales");
}

void KFbxConstraintScale::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
