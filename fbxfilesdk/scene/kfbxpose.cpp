// Bind and rest poses: nodes listed with matrices.
#include "fbxfilesdk/scene/kfbxpose.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxPose)

KFbxPose::KFbxPose(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxPose::~KFbxPose() = default;
