// The single-chain IK constraint.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINTSINGLECHAINIK_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINTSINGLECHAINIK_H

#include "fbxfilesdk/character/kfbxconstraint.h"

class KFbxConstraintSingleChainIK : public KFbxConstraint
{
    KFBXOBJECT_DECLARE(KFbxConstraintSingleChainIK, KFbxConstraint)
};

#endif
