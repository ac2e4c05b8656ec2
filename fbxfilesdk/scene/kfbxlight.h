// The light node attribute.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXLIGHT_H
#define FBXFILESDK_SCENE_KFBXLIGHT_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxLight : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxLight, KFbxNodeAttribute)
};

#endif
