// KFbxConstraintAim, the aim constraint ("Aim"): it turns its one constrained
// object towards its aim-at objects, with an up direction taken from the
// scene, a world-up object or a vector. Apart from its object lists and the
// world-up type, its properties live on the public object.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTAIM_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTAIM_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

class KFbxConstraintAim_internal;

class KFbxConstraintAim : public KFbxConstraintKind
{
    KFBXOBJECT_DECLARE(KFbxConstraintAim, KFbxConstraint)

public:
    // The values of "WorldUpType".
    enum EAimConstraintWoldUpType : int
    {
        eAimAtSceneUp = 0,
        eAimAtObjectUp = 1,
        eAimAtObjectRotationUp = 2,
        eAimAtVector = 3,
        eAimAtNone = 4
    };

    // Null for a value not listed.
    static const char* GetWorldUpTypeName(int pValue);

    KFbxTypedProperty<bool> Lock;
    KFbxTypedProperty<bool> Active;
    KFbxTypedProperty<double> Weight;
    KFbxTypedProperty<fbxDouble3> RotationOffset;
    // The aim-at objects, connected to the list.
    KFbxTypedProperty<fbxReference> AimAtObjects;
    // The constrained object: the list is connected to it as its source.
    KFbxTypedProperty<fbxReference> ConstrainedObject;
    KFbxTypedProperty<int> WorldUpType;
    KFbxTypedProperty<fbxReference> WorldUpObject;
    KFbxTypedProperty<fbxDouble3> WorldUpVector;
    KFbxTypedProperty<fbxDouble3> UpVector;
    KFbxTypedProperty<fbxDouble3> AimVector;
    KFbxTypedProperty<bool> AffectX;
    KFbxTypedProperty<bool> AffectY;
    KFbxTypedProperty<bool> AffectZ;

    // KFbxConstraint: the offset goes into "RotationOffset".
    EConstraintType GetConstraintType() const override;
    void SetOffset(KVector4 pOffset) override;

    // KFbxObject.
    KString GetTypeName() const override;
    // None: the animatable properties are the public object's own.
    void AddChannels(KFbxTakeNode* pTakeNode) override;
};

class KFbxConstraintAim_internal : public KFbxConstraint_internal
{
public:
    explicit KFbxConstraintAim_internal(KFbxConstraintAim* pOwner);
    ~KFbxConstraintAim_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual KFbxConstraintAim::EAimConstraintWoldUpType
    SetWorldUpType(KFbxConstraintAim::EAimConstraintWoldUpType pValue);
    virtual KFbxConstraintAim::EAimConstraintWoldUpType GetWorldUpType();

    KPropertyObjectList ConstrainedObject;
    KPropertyObjectList AimAtObject;
    KPropertyObjectList WorldUpObject;
    KPropertyTemplate<KFbxConstraintAim::EAimConstraintWoldUpType> WorldUpType;

private:
    KFbxConstraintAim::EAimConstraintWoldUpType mWorldUpTypeValue;
};

#endif
