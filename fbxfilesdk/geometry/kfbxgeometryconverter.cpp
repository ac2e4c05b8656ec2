// The converter of surfaces into meshes.
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxGeometryConverter)

KFbxGeometryConverter::KFbxGeometryConverter(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName)
{
}

KFbxGeometryConverter::~KFbxGeometryConverter() = default;
