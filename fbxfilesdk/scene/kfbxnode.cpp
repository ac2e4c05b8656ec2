// A node of the scene graph.
#include "fbxfilesdk/scene/kfbxnode.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxNode)

KFbxNode::KFbxNode(KFbxSdkManager* pManager, const char* pName) : KFbxTakeNodeContainer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxNode::~KFbxNode() = default;
