// The position constraint.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTPOSITION_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTPOSITION_H

#include "fbxfilesdk/character/kfbxconstraint.h"

class KFbxConstraintPosition : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintPosition, KFbxConstraint)
};

#endif
