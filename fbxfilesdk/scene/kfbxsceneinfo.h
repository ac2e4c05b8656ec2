// The document information of a scene.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXSCENEINFO_H
#define FBXFILESDK_SCENE_KFBXSCENEINFO_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxSceneInfo : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxSceneInfo, KFbxObject)
};

#endif
