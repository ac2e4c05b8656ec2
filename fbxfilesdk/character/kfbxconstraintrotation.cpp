// KFbxConstraintRotation: its private part, which names the shared offset
// "Rotation", and the public handles over it.
#include "fbxfilesdk/character/kfbxconstraintrotation.h"

#include <new>

#include "fbxfilesdk/animation/kplugdestructonce.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintRotation_internal::KFbxConstraintRotation_internal(KFbxConstraintRotation* pOwner)
    : KFbxConstraintTransfer_internal(pOwner, "Rotation")
{
}

KFbxConstraintRotation_internal::~KFbxConstraintRotation_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintRotation_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintRotation_internal;
}

// ---------------------------------------------------------------------------
// KFbxConstraintRotation

KFBXOBJECT_IMPLEMENT(KFbxConstraintRotation)

KFbxConstraintRotation::KFbxConstraintRotation(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mInternal(nullptr)
{
    mInternal = new (std::nothrow) KFbxConstraintRotation_internal(this);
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
    Rotation = FindHandle("Rotation", DTVector);
    Rotation.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    ConstraintSources = FindHandle("Source", DTObject);
}

KFbxConstraintRotation::~KFbxConstraintRotation() = default;

KFbxConstraint::EConstraintType KFbxConstraintRotation::GetConstraintType() const
{
    return eROTATION;
}

void KFbxConstraintRotation::SetOffset(KVector4 pOffset)
{
    Rotation.Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

void KFbxConstraintRotation::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject* KFbxConstraintRotation::Clone(int pCloneType) const
{
    return CloneKind(pCloneType);
}

KFbxObject_internal* KFbxConstraintRotation::GetInternal() const
{
    return mInternal;
}

KString KFbxConstraintRotation::GetTypeName() const
{
    return KString("Rotation From Rotations");
}

void KFbxConstraintRotation::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
