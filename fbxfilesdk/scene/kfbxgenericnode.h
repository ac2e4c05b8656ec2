// A generic node outside the node tree.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXGENERICNODE_H
#define FBXFILESDK_SCENE_KFBXGENERICNODE_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxGenericNode : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxGenericNode, KFbxTakeNodeContainer)
};

#endif
