// The base of what a node carries.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXNODEATTRIBUTE_H
#define FBXFILESDK_SCENE_KFBXNODEATTRIBUTE_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxNodeAttribute : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxNodeAttribute, KFbxObject)
};

#endif
