// A NURBS surface.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXNURBSSURFACE_H
#define FBXFILESDK_GEOMETRY_KFBXNURBSSURFACE_H

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxNurbsSurface : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxNurbsSurface, KFbxGeometry)
};

#endif
