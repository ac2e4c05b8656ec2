// The base of geometries: deformers and shapes.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRY_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRY_H

#include "fbxfilesdk/geometry/kfbxgeometrybase.h"

class KFbxGeometry : public KFbxGeometryBase
{
    KFBXOBJECT_DECLARE(KFbxGeometry, KFbxGeometryBase)
};

#endif
