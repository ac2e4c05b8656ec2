// The scale constraint.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTSCALE_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTSCALE_H

#include "fbxfilesdk/character/kfbxconstraint.h"

class KFbxConstraintScale : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintScale, KFbxConstraint)
};

#endif
