// A NURBS curve.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXNURBSCURVE_H
#define FBXFILESDK_GEOMETRY_KFBXNURBSCURVE_H

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxNurbsCurve : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxNurbsCurve, KFbxGeometry)
};

#endif
