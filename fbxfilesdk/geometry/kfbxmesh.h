// A polygon mesh.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXMESH_H
#define FBXFILESDK_GEOMETRY_KFBXMESH_H

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxMesh : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxMesh, KFbxGeometry)
};

#endif
