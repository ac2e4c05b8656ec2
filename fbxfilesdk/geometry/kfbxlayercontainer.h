// A node attribute that holds geometry layers.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXLAYERCONTAINER_H
#define FBXFILESDK_GEOMETRY_KFBXLAYERCONTAINER_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxLayerContainer : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxLayerContainer, KFbxNodeAttribute)
};

#endif
