// The aim constraint.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTAIM_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTAIM_H

#include "fbxfilesdk/character/kfbxconstraint.h"

class KFbxConstraintAim : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintAim, KFbxConstraint)
};

#endif
