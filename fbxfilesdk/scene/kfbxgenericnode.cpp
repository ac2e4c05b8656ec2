// A generic node outside the node tree.
#include "fbxfilesdk/scene/kfbxgenericnode.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxGenericNode)

KFbxGenericNode::KFbxGenericNode(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxGenericNode::~KFbxGenericNode() = default;
