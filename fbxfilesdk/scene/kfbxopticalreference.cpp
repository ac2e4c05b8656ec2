// The optical reference node attribute.
#include "fbxfilesdk/scene/kfbxopticalreference.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxOpticalReference)

KFbxOpticalReference::KFbxOpticalReference(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName)
{
}

KFbxOpticalReference::~KFbxOpticalReference() = default;
