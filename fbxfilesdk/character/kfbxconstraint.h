// The base of constraints.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONSTRAINT_H
#define FBXFILESDK_CHARACTER_KFBXCONSTRAINT_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxConstraint : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxConstraint, KFbxTakeNodeContainer)
};

#endif
