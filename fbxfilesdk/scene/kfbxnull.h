// The null node attribute.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXNULL_H
#define FBXFILESDK_SCENE_KFBXNULL_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxNull : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxNull, KFbxNodeAttribute)
};

#endif
