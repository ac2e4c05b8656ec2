// KFbxConstraintPosition, the position constraint ("Position From Positions"):
// it copies the translation of its sources onto its one constrained object, per
// axis, with a translation offset and one weight for all the sources.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTPOSITION_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTPOSITION_H

#include "fbxfilesdk/character/kfbxconstrainttransfer.h"

class KFbxConstraintPosition : public KFbxConstraintTransfer
{
    KFBXOBJECT_DECLARE(KFbxConstraintPosition, KFbxConstraint)

public:
    // The offset that SetOffset writes, "Translation".
    KFbxTypedProperty<fbxDouble3> Translation;

    // KFbxConstraint.
    EConstraintType GetConstraintType() const override;

    // KFbxObject.
    KString GetTypeName() const override;
};

class KFbxConstraintPosition_internal : public KFbxConstraintTransfer_internal
{
public:
    explicit KFbxConstraintPosition_internal(KFbxConstraintPosition* pOwner);
    ~KFbxConstraintPosition_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

#endif
