// KFbxConstraintRotation, the rotation constraint ("Rotation From Rotations"):
// it copies the rotation of its sources onto its one constrained object, per
// axis, with a rotation offset and one weight for all the sources.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTROTATION_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTROTATION_H

#include "fbxfilesdk/character/kfbxconstrainttransfer.h"

class KFbxConstraintRotation : public KFbxConstraintTransfer
{
    KFBXOBJECT_DECLARE(KFbxConstraintRotation, KFbxConstraint)

public:
    // The offset that SetOffset writes, "Rotation".
    KFbxTypedProperty<fbxDouble3> Rotation;

    // KFbxConstraint.
    EConstraintType GetConstraintType() const override;

    // KFbxObject.
    KString GetTypeName() const override;
};

class KFbxConstraintRotation_internal : public KFbxConstraintTransfer_internal
{
public:
    explicit KFbxConstraintRotation_internal(KFbxConstraintRotation* pOwner);
    ~KFbxConstraintRotation_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

#endif
