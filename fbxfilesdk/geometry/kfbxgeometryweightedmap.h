// A weighted mapping between the points of two geometries.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRYWEIGHTEDMAP_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRYWEIGHTEDMAP_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxGeometryWeightedMap : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxGeometryWeightedMap, KFbxObject)
};

#endif
