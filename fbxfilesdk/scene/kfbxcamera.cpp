// The camera node attribute.
#include "fbxfilesdk/scene/kfbxcamera.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxCamera)

KFbxCamera::KFbxCamera(KFbxSdkManager* pManager, const char* pName) : KFbxNodeAttribute(pManager, pName)
{
}

KFbxCamera::~KFbxCamera() = default;
