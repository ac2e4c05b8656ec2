// The scene: the object whose sources are the objects that belong to it.
#include "fbxfilesdk/scene/kfbxscene.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxScene)

KFbxScene::KFbxScene(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxScene::~KFbxScene() = default;

bool KFbxScene::ConnectNotify(const KFbxConnectEvent& pEvent)
{
    if (pEvent.mType == eKFbxConnectAskDst && pEvent.mDst == this && pEvent.mSrc &&
        pEvent.mSrc->Is(KFbxObject::ClassId) && IsConnectedSrcObject(static_cast<KFbxObject*>(pEvent.mSrc)))
    {
        return false;
    }
    return KFbxObject::ConnectNotify(pEvent);
}
