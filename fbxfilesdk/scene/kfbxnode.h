// A node of the scene graph.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXNODE_H
#define FBXFILESDK_SCENE_KFBXNODE_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxNode : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxNode, KFbxTakeNodeContainer)
};

#endif
