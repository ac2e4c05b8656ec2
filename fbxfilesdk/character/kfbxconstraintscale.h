// KFbxConstraintScale, the scale constraint ("Scale From Scales"):
// it copies the scaling of its sources onto its one constrained object, per
// axis, with a scaling offset and one weight for all the sources.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTSCALE_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTSCALE_H

#include "fbxfilesdk/character/kfbxconstrainttransfer.h"

class KFbxConstraintScale : public KFbxConstraintTransfer
{
    KFBXOBJECT_DECLARE(KFbxConstraintScale, KFbxConstraint)

public:
    // The offset that SetOffset writes, "Scaling".
    KFbxTypedProperty<fbxDouble3> Scaling;

    // KFbxConstraint.
    EConstraintType GetConstraintType() const override;

    // KFbxObject.
    KString GetTypeName() const override;
};

class KFbxConstraintScale_internal : public KFbxConstraintTransfer_internal
{
public:
    explicit KFbxConstraintScale_internal(KFbxConstraintScale* pOwner);
    ~KFbxConstraintScale_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

#endif
