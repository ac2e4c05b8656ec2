// A NURBS surface.
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxNurbsSurface)

KFbxNurbsSurface::KFbxNurbsSurface(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
}

KFbxNurbsSurface::~KFbxNurbsSurface() = default;
