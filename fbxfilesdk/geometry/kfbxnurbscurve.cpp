// A NURBS curve.
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxNurbsCurve)

KFbxNurbsCurve::KFbxNurbsCurve(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
}

KFbxNurbsCurve::~KFbxNurbsCurve() = default;
