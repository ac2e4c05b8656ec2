// KFbxConstraintScale, the scale constraint ("Scale From Scales"):
// it copies the scaling of its sources onto its one constrained object, per
// axis, with a scaling offset and one weight for all the sources.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTSCALE_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTSCALE_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

class KFbxConstraintScale_internal;

class KFbxConstraintScale : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintScale, KFbxConstraint)

public:
    KFbxTypedProperty<bool> Lock;
    KFbxTypedProperty<bool> Active;
    KFbxTypedProperty<bool> AffectX;
    KFbxTypedProperty<bool> AffectY;
    KFbxTypedProperty<bool> AffectZ;
    KFbxTypedProperty<fbxDouble3> Scaling;
    KFbxTypedProperty<double> Weight;
    // The sources, connected to the list.
    KFbxTypedProperty<fbxReference> ConstraintSources;
    // The constrained object: the list is connected to it as its source.
    KFbxTypedProperty<fbxReference> ConstrainedObject;

    // KFbxConstraint: the offset goes into "Scaling".
    EConstraintType GetConstraintType() const override;
    void SetOffset(KVector4 pOffset) override;

    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    // "Scaling" and "Weight".
    void AddChannels(KFbxTakeNode* pTakeNode) override;

private:
    KFbxConstraintScale_internal* mInternal;
};

class KFbxConstraintScale_internal : public KFbxConstraint_internal
{
public:
    explicit KFbxConstraintScale_internal(KFbxConstraintScale* pOwner);
    ~KFbxConstraintScale_internal() override;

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
    KProperty* Scaling;
    KProperty* Weight;

private:
    bool mAffectXValue;
    bool mAffectYValue;
    bool mAffectZValue;
    bool mActiveValue;
    bool mLockValue;
};

#endif
