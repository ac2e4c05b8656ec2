// A texture with its file name and mapping.
#include "fbxfilesdk/scene/kfbxtexture.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxTexture)

KFbxTexture::KFbxTexture(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxTexture::~KFbxTexture() = default;
