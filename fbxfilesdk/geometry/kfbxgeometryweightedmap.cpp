// A weighted mapping between the points of two geometries.
#include "fbxfilesdk/geometry/kfbxgeometryweightedmap.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxGeometryWeightedMap)

KFbxGeometryWeightedMap::KFbxGeometryWeightedMap(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName)
{
}

KFbxGeometryWeightedMap::~KFbxGeometryWeightedMap() = default;
