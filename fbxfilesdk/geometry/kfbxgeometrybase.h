// Control points and normals shared by geometries and shapes.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRYBASE_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRYBASE_H

#include "fbxfilesdk/geometry/kfbxlayercontainer.h"

class KFbxGeometryBase : public KFbxLayerContainer
{
    KFBXOBJECT_DECLARE(KFbxGeometryBase, KFbxLayerContainer)
};

#endif
