// KFbxConstraintPosition: its private part, which names the shared offset
// "Translation", and the public handles over it.
#include "fbxfilesdk/character/kfbxconstraintposition.h"

#include <new>

#include "fbxfilesdk/animation/kplugdestructonce.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintPosition_internal::KFbxConstraintPosition_internal(KFbxConstraintPosition* pOwner)
    : KFbxConstraintTransfer_internal(pOwner, "Translation")
{
}

KFbxConstraintPosition_internal::~KFbxConstraintPosition_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintPosition_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintPosition_internal;
}

// ---------------------------------------------------------------------------
// KFbxConstraintPosition

KFBXOBJECT_IMPLEMENT(KFbxConstraintPosition)

KFbxConstraintPosition::KFbxConstraintPosition(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mInternal(nullptr)
{
    mInternal = new (std::nothrow) KFbxConstraintPosition_internal(this);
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
    Translation = FindHandle("Translation", DTVector);
    Translation.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    ConstraintSources = FindHandle("Source", DTObject);
}

KFbxConstraintPosition::~KFbxConstraintPosition() = default;

KFbxConstraint::EConstraintType KFbxConstraintPosition::GetConstraintType() const
{
    return ePOSITION;
}

void KFbxConstraintPosition::SetOffset(KVector4 pOffset)
{
    Translation.Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

void KFbxConstraintPosition::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject* KFbxConstraintPosition::Clone(int pCloneType) const
{
    return CloneKind(pCloneType);
}

KFbxObject_internal* KFbxConstraintPosition::GetInternal() const
{
    return mInternal;
}

KString KFbxConstraintPosition::GetTypeName() const
{
    return KString("Position From Positions");
}

void KFbxConstraintPosition::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
