// The base of every animatable object, holding its take nodes.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_ANIMATION_KFBXTAKENODECONTAINER_H
#define FBXFILESDK_ANIMATION_KFBXTAKENODECONTAINER_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxTakeNodeContainer : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxTakeNodeContainer, KFbxObject)
};

#endif
