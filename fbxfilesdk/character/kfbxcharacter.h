// A character rig, held as a constraint.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCHARACTER_H
#define FBXFILESDK_CHARACTER_KFBXCHARACTER_H

#include "fbxfilesdk/character/kfbxconstraint.h"

class KFbxCharacter : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxCharacter, KFbxConstraint)
};

#endif
