// The light node attribute.
#include "fbxfilesdk/scene/kfbxlight.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxLight)

KFbxLight::KFbxLight(KFbxSdkManager* pManager, const char* pName) : KFbxNodeAttribute(pManager, pName) {}

KFbxLight::~KFbxLight() = default;
