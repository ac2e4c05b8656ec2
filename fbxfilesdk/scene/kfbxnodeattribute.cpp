// The base of what a node carries.
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxNodeAttribute)

KFbxNodeAttribute::KFbxNodeAttribute(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName)
{
}

KFbxNodeAttribute::~KFbxNodeAttribute() = default;
