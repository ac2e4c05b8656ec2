// A skin deformer made of clusters.
#include "fbxfilesdk/geometry/kfbxskin.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxSkin)

KFbxSkin::KFbxSkin(KFbxSdkManager* pManager, const char* pName) : KFbxDeformer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxSkin::~KFbxSkin() = default;
