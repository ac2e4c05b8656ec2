// A video clip used by textures.
#include "fbxfilesdk/scene/kfbxvideo.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxVideo)

KFbxVideo::KFbxVideo(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxVideo::~KFbxVideo() = default;
