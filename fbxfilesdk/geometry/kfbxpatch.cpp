// A patch surface.
#include "fbxfilesdk/geometry/kfbxpatch.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxPatch)

KFbxPatch::KFbxPatch(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
}

KFbxPatch::~KFbxPatch() = default;
