// The marker node attribute.
#include "fbxfilesdk/scene/kfbxmarker.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxMarker)

KFbxMarker::KFbxMarker(KFbxSdkManager* pManager, const char* pName) : KFbxNodeAttribute(pManager, pName) {}

KFbxMarker::~KFbxMarker() = default;
