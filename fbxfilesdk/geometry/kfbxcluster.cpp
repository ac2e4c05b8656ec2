// A cluster of a skin: a link node and weighted points.
#include "fbxfilesdk/geometry/kfbxcluster.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxCluster)

KFbxCluster::KFbxCluster(KFbxSdkManager* pManager, const char* pName) : KFbxSubDeformer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxCluster::~KFbxCluster() = default;
