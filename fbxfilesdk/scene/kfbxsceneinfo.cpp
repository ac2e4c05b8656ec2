// The document information of a scene.
#include "fbxfilesdk/scene/kfbxsceneinfo.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxSceneInfo)

KFbxSceneInfo::KFbxSceneInfo(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxSceneInfo::~KFbxSceneInfo() = default;
