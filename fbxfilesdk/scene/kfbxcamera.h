// The camera node attribute.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXCAMERA_H
#define FBXFILESDK_SCENE_KFBXCAMERA_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxCamera : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxCamera, KFbxNodeAttribute)
};

#endif
