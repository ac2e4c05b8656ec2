// The base of sub-deformers.
#include "fbxfilesdk/geometry/kfbxsubdeformer.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxSubDeformer)

KFbxSubDeformer::KFbxSubDeformer(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName)
{
}

KFbxSubDeformer::~KFbxSubDeformer() = default;
