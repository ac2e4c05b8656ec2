// The base of every animatable object, holding its take nodes.
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxTakeNodeContainer)

KFbxTakeNodeContainer::KFbxTakeNodeContainer(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName)
{
}

KFbxTakeNodeContainer::~KFbxTakeNodeContainer() = default;
