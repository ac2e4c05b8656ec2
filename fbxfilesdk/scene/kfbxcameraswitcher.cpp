// The camera switcher node attribute.
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxCameraSwitcher)

KFbxCameraSwitcher::KFbxCameraSwitcher(KFbxSdkManager* pManager, const char* pName) : KFbxNodeAttribute(pManager, pName)
{
}

KFbxCameraSwitcher::~KFbxCameraSwitcher() = default;

KFbxCameraSwitcher* KFbxCameraSwitcher::CreateUnnamed(KFbxSdkManager* pManager)
{
    return Create(pManager, "");
}
