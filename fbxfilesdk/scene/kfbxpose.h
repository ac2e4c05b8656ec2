// Bind and rest poses: nodes listed with matrices.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXPOSE_H
#define FBXFILESDK_SCENE_KFBXPOSE_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxPose : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxPose, KFbxObject)
};

#endif
