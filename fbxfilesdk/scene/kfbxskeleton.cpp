// The skeleton node attribute.
#include "fbxfilesdk/scene/kfbxskeleton.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxSkeleton)

KFbxSkeleton::KFbxSkeleton(KFbxSdkManager* pManager, const char* pName) : KFbxNodeAttribute(pManager, pName) {}

KFbxSkeleton::~KFbxSkeleton() = default;
