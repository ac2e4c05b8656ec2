// A polygon mesh.
#include "fbxfilesdk/geometry/kfbxmesh.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxMesh)

KFbxMesh::KFbxMesh(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
}

KFbxMesh::~KFbxMesh() = default;
