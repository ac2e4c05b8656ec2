// A character pose.
#include "fbxfilesdk/character/kfbxcharacterpose.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxCharacterPose)

KFbxCharacterPose::KFbxCharacterPose(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxCharacterPose::~KFbxCharacterPose() = default;
