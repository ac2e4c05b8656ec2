// KFbxConstraintTransfer_internal: the bound flags, object lists and animatable
// offset and weight of the position, rotation and scale constraints.
#include "fbxfilesdk/character/kfbxconstrainttransfer.h"

#include "fbxfilesdk/animation/kplugdestructonce.h"
#include "fbxfilesdk/object/kdatatype.h"

KFbxConstraintTransfer_internal::KFbxConstraintTransfer_internal(KFbxConstraint* pOwner, const char* pOffsetName)
    : KFbxConstraint_internal(pOwner), Offset(nullptr), Weight(nullptr), mAffectXValue(false), mAffectYValue(false),
      mAffectZValue(false), mActiveValue(false), mLockValue(false)
{
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, Active);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, Lock);
    AddObjectList(ConstrainedObject, "Constrained Object", false, 1);
    AddObjectList(Source, "Source", true, -1);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, AffectX);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, AffectY);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, AffectZ);
    Offset = AddDynamicProperty(pOffsetName, gDataTypeVector);
    Weight = AddDynamicProperty("Weight", KDataTypeWeight);
    if (Offset)
    {
        const double lZero[4] = {0.0, 0.0, 0.0, 1.0};
        Offset->SetDoubles(lZero);
    }
    if (Weight)
    {
        Weight->SetDouble(KFbxConstraint::kDefaultWeight);
    }
}

KFbxConstraintTransfer_internal::~KFbxConstraintTransfer_internal()
{
    KPlugDestructOnce(*this);
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, AffectX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, AffectY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, AffectZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, Active)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, Lock)
