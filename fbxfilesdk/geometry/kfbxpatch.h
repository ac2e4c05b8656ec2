// A patch surface.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXPATCH_H
#define FBXFILESDK_GEOMETRY_KFBXPATCH_H

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxPatch : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxPatch, KFbxGeometry)
};

#endif
