// A NURBS surface of the older kind.
#include "fbxfilesdk/geometry/kfbxnurb.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxNurb)

KFbxNurb::KFbxNurb(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
}

KFbxNurb::~KFbxNurb() = default;
