// A video clip used by textures.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXVIDEO_H
#define FBXFILESDK_SCENE_KFBXVIDEO_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxVideo : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxVideo, KFbxTakeNodeContainer)
};

#endif
