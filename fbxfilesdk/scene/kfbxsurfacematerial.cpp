// Surface materials: the base, Lambert and Phong.
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxSurfaceMaterial)

KFbxSurfaceMaterial::KFbxSurfaceMaterial(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxSurfaceMaterial::~KFbxSurfaceMaterial() = default;

KFBXOBJECT_IMPLEMENT(KFbxSurfaceLambert)

KFbxSurfaceLambert::KFbxSurfaceLambert(KFbxSdkManager* pManager, const char* pName)
    : KFbxSurfaceMaterial(pManager, pName)
{
}

KFbxSurfaceLambert::~KFbxSurfaceLambert() = default;

KFBXOBJECT_IMPLEMENT(KFbxSurfacePhong)

KFbxSurfacePhong::KFbxSurfacePhong(KFbxSdkManager* pManager, const char* pName) : KFbxSurfaceMaterial(pManager, pName)
{
}

KFbxSurfacePhong::~KFbxSurfacePhong() = default;
