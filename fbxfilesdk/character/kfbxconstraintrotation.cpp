// KFbxConstraintRotation: its private part, which names the shared offset
// "Rotation", and the public handles over it.
#include "fbxfilesdk/character/kfbxconstraintrotation.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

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
    : KFbxConstraintTransfer(pManager, pName)
{
    // Passes the new private part, the Rotation handle and the "Rotation" name into the shared
    // transfer setup. The name is the same string handed to the private part's constructor, and a
    // null part from the nothrow allocation goes in as it is.
    ConstructTransfer(new (std::nothrow) KFbxConstraintRotation_internal(this), pName, Rotation, "Rotation");
}

KFbxConstraintRotation::~KFbxConstraintRotation() = default;

KFbxConstraint::EConstraintType KFbxConstraintRotation::GetConstraintType() const
{
    // eROTATION, value 2 of EConstraintType, identifies this kind.
    return eROTATION;
}

KString KFbxConstraintRotation::GetTypeName() const
{
    // The type name "Rotation From Rotations" is what GetTypeName answers for every rotation
    // constraint.
    return KString("Rotation From Rotations");
}
