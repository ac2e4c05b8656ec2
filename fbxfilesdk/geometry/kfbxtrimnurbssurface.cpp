// Trimmed NURBS surfaces and their boundaries.
#include "fbxfilesdk/geometry/kfbxtrimnurbssurface.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxTrimNurbsSurface)

KFbxTrimNurbsSurface::KFbxTrimNurbsSurface(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
}

KFbxTrimNurbsSurface::~KFbxTrimNurbsSurface() = default;

KFBXOBJECT_IMPLEMENT(KFbxBoundary)

KFbxBoundary::KFbxBoundary(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
}

KFbxBoundary::~KFbxBoundary() = default;
