// A shape: target control points of a geometry.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXSHAPE_H
#define FBXFILESDK_GEOMETRY_KFBXSHAPE_H

#include "fbxfilesdk/geometry/kfbxgeometrybase.h"

class KFbxShape : public KFbxGeometryBase
{
    KFBXOBJECT_DECLARE(KFbxShape, KFbxGeometryBase)
};

#endif
