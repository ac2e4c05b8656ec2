// A texture with its file name and mapping.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXTEXTURE_H
#define FBXFILESDK_SCENE_KFBXTEXTURE_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxTexture : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxTexture, KFbxTakeNodeContainer)
};

#endif
