// The thumbnail image of a scene.
#include "fbxfilesdk/scene/kfbxthumbnail.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxThumbnail)

KFbxThumbnail::KFbxThumbnail(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxThumbnail::~KFbxThumbnail() = default;
