// KFbxConstraintRotation, the rotation constraint ("Rotation From Rotations"):
// it copies the rotation of its sources onto its one constrained object, per
// axis, with a rotation offset and one weight for all the sources.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTROTATION_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTROTATION_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

class KFbxConstraintRotation_internal;

class KFbxConstraintRotation : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintRotation, KFbxConstraint)

public:
    KFbxTypedProperty<bool> Lock;
    KFbxTypedProperty<bool> Active;
    KFbxTypedProperty<bool> AffectX;
    KFbxTypedProperty<bool> AffectY;
    KFbxTypedProperty<bool> AffectZ;
    KFbxTypedProperty<double> Weight;
    KFbxTypedProperty<fbxDouble3> Rotation;
    // The sources, connected to the list.
    KFbxTypedProperty<fbxReference> ConstraintSources;
    // The constrained object: the list is connected to it as its source.
    KFbxTypedProperty<fbxReference> ConstrainedObject;

    // KFbxConstraint: the offset goes into "Rotation".
    EConstraintType GetConstraintType() const override;
    void SetOffset(KVector4 pOffset) override;

    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    // "Rotation" and "Weight".
    void AddChannels(KFbxTakeNode* pTakeNode) override;

private:
    KFbxConstraintRotation_internal* mInternal;
};

class KFbxConstraintRotation_internal : public KFbxConstraint_internal
{
public:
    explicit KFbxConstraintRotation_internal(KFbxConstraintRotation* pOwner);
    ~KFbxConstraintRotation_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    KFBXCONSTRAINT_DECLARE_PAIR(bool, AffectX)
    KFBXCONSTRAINT_DECLARE_PAIR(bool, AffectY)
    KFBXCONSTRAINT_DECLARE_PAIR(bool, AffectZ)
    KFBXCONSTRAINT_DECLARE_PAIR(bool, Active)
    KFBXCONSTRAINT_DECLARE_PAIR(bool, Lock)

    KPropertyTemplate<bool> Active;
    KPropertyTemplate<bool> Lock;
    KPropertyObjectList ConstrainedObject;
    KPropertyObjectList Source;
    KPropertyTemplate<bool> AffectX;
    KPropertyTemplate<bool> AffectY;
    KPropertyTemplate<bool> AffectZ;
    KProperty* Rotation;
    KProperty* Weight;

private:
    bool mAffectXValue;
    bool mAffectYValue;
    bool mAffectZValue;
    bool mActiveValue;
    bool mLockValue;
};

#endif
