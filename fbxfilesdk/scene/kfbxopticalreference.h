// The optical reference node attribute.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXOPTICALREFERENCE_H
#define FBXFILESDK_SCENE_KFBXOPTICALREFERENCE_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxOpticalReference : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxOpticalReference, KFbxNodeAttribute)
};

#endif
