// The base of geometries: deformers and shapes.
#include "fbxfilesdk/geometry/kfbxgeometry.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxGeometry)

KFbxGeometry::KFbxGeometry(KFbxSdkManager* pManager, const char* pName) : KFbxGeometryBase(pManager, pName)
{
}

KFbxGeometry::~KFbxGeometry() = default;
