// A NURBS surface of the older kind.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXNURB_H
#define FBXFILESDK_GEOMETRY_KFBXNURB_H

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxNurb : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxNurb, KFbxGeometry)
};

#endif
