// The null node attribute.
#include "fbxfilesdk/scene/kfbxnull.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxNull)

KFbxNull::KFbxNull(KFbxSdkManager* pManager, const char* pName) : KFbxNodeAttribute(pManager, pName) {}

KFbxNull::~KFbxNull() = default;
