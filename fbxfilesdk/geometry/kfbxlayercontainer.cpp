// A node attribute that holds geometry layers.
#include "fbxfilesdk/geometry/kfbxlayercontainer.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxLayerContainer)

KFbxLayerContainer::KFbxLayerContainer(KFbxSdkManager* pManager, const char* pName) : KFbxNodeAttribute(pManager, pName)
{
}

KFbxLayerContainer::~KFbxLayerContainer() = default;
