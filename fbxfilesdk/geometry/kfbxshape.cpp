// A shape: target control points of a geometry.
#include "fbxfilesdk/geometry/kfbxshape.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxShape)

KFbxShape::KFbxShape(KFbxSdkManager* pManager, const char* pName) : KFbxGeometryBase(pManager, pName)
{
}

KFbxShape::~KFbxShape() = default;
