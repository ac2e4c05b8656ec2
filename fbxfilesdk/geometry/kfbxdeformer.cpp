// The base of deformers.
#include "fbxfilesdk/geometry/kfbxdeformer.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxDeformer)

KFbxDeformer::KFbxDeformer(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName)
{
}

KFbxDeformer::~KFbxDeformer() = default;
