// The marker node attribute.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXMARKER_H
#define FBXFILESDK_SCENE_KFBXMARKER_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxMarker : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxMarker, KFbxNodeAttribute)
};

#endif
