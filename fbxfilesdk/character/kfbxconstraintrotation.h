// The rotation constraint.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTROTATION_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTROTATION_H

#include "fbxfilesdk/character/kfbxconstraint.h"

class KFbxConstraintRotation : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintRotation, KFbxConstraint)
};

#endif
