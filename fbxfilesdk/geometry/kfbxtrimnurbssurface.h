// Trimmed NURBS surfaces and their boundaries.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXTRIMNURBSSURFACE_H
#define FBXFILESDK_GEOMETRY_KFBXTRIMNURBSSURFACE_H

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxTrimNurbsSurface : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxTrimNurbsSurface, KFbxGeometry)
};

class KFbxBoundary : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxBoundary, KFbxGeometry)
};

#endif
