// The thumbnail image of a scene.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXTHUMBNAIL_H
#define FBXFILESDK_SCENE_KFBXTHUMBNAIL_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxThumbnail : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxThumbnail, KFbxObject)
};

#endif
