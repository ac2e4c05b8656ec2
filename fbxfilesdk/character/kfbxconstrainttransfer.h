// KFbxConstraintTransfer_internal: the private part that the position, rotation
// and scale constraints share. The three copy one channel of their sources onto
// their constrained object per axis and differ only in the name of the offset.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTTRANSFER_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTTRANSFER_H

#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/object/kobjectlist.h"

// Never made on its own: each kind derives from it for its class identity.
class KFbxConstraintTransfer_internal : public KFbxConstraint_internal
{
public:
    ~KFbxConstraintTransfer_internal() override;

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
    // "Translation", "Rotation" or "Scaling".
    KProperty* Offset;
    KProperty* Weight;

protected:
    KFbxConstraintTransfer_internal(KFbxConstraint* pOwner, const char* pOffsetName);

private:
    bool mAffectXValue;
    bool mAffectYValue;
    bool mAffectZValue;
    bool mActiveValue;
    bool mLockValue;
};

#endif
