// The skeleton node attribute.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXSKELETON_H
#define FBXFILESDK_SCENE_KFBXSKELETON_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxSkeleton : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxSkeleton, KFbxNodeAttribute)
};

#endif
