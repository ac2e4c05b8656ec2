// A deformer that plays a vertex cache.
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxVertexCacheDeformer)

KFbxVertexCacheDeformer::KFbxVertexCacheDeformer(KFbxSdkManager* pManager, const char* pName)
    : KFbxDeformer(pManager, pName)
{
}

KFbxVertexCacheDeformer::~KFbxVertexCacheDeformer() = default;
