// Control points and normals shared by geometries and shapes.
#include "fbxfilesdk/geometry/kfbxgeometrybase.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxGeometryBase)

KFbxGeometryBase::KFbxGeometryBase(KFbxSdkManager* pManager, const char* pName) : KFbxLayerContainer(pManager, pName)
{
}

KFbxGeometryBase::~KFbxGeometryBase() = default;
