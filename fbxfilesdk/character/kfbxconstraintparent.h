// The parent constraint.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTPARENT_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTPARENT_H

#include "fbxfilesdk/character/kfbxconstraint.h"

class KFbxConstraintParent : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintParent, KFbxConstraint)
};

#endif
