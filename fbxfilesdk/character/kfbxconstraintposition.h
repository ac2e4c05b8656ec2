// KFbxConstraintPosition, the position constraint ("Position From Positions"):
// it copies the translation of its sources onto its one constrained object, per
// axis, with a translation offset and one weight for all the sources.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTPOSITION_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTPOSITION_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

class KFbxConstraintPosition_internal;

class KFbxConstraintPosition : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintPosition, KFbxConstraint)

public:
    KFbxTypedProperty<bool> Lock;
    KFbxTypedProperty<bool> Active;
    KFbxTypedProperty<bool> AffectX;
    KFbxTypedProperty<bool> AffectY;
    KFbxTypedProperty<bool> AffectZ;
    KFbxTypedProperty<fbxDouble3> Translation;
    KFbxTypedProperty<double> Weight;
    // The sources, connected to the list.
    KFbxTypedProperty<fbxReference> ConstraintSources;
    // The constrained object: the list is connected to it as its source.
    KFbxTypedProperty<fbxReference> ConstrainedObject;

    // KFbxConstraint: the offset goes into "Translation".
    EConstraintType GetConstraintType() const override;
    void SetOffset(KVector4 pOffset) override;

    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    // "Translation" and "Weight".
    void AddChannels(KFbxTakeNode* pTakeNode) override;

private:
    KFbxConstraintPosition_internal* mInternal;
};

class KFbxConstraintPosition_internal : public KFbxConstraint_internal
{
public:
    explicit KFbxConstraintPosition_internal(KFbxConstraintPosition* pOwner);
    ~KFbxConstraintPosition_internal() override;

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
    KProperty* Translation;
    KProperty* Weight;

private:
    bool mAffectXValue;
    bool mAffectYValue;
    bool mAffectZValue;
    bool mActiveValue;
    bool mLockValue;
};

#endif
