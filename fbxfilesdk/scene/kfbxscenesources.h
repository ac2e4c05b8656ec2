// Typed access to a scene's sources, shared by the scene and by the layers
// above it that define the scene's lookups of their own classes.
#ifndef FBXFILESDK_SCENE_KFBXSCENESOURCES_H
#define FBXFILESDK_SCENE_KFBXSCENESOURCES_H

#include "fbxfilesdk/scene/kfbxscene.h"

// The object's source of class T at the index, when it really is a T.
template <class T>
T* KFbxSourceOf(const KFbxObject* pObject, int pIndex)
{
    KFbxObject* lSource = pObject ? pObject->GetSrcObject(T::ClassId, pIndex) : nullptr;
    return lSource && lSource->Is(T::ClassId) ? static_cast<T*>(lSource) : nullptr;
}

template <class T>
T* KFbxSourceByName(const KFbxObject* pObject, const char* pName)
{
    KFbxObject* lSource = pObject->FindSrcObject(T::ClassId, pName, 0);
    return lSource && lSource->Is(T::ClassId) ? static_cast<T*>(lSource) : nullptr;
}

// Creates a T through the scene's manager and connects it to the scene.
template <class T>
int KFbxCreateSource(KFbxScene* pScene, const char* pName)
{
    T* lObject = T::Create(pScene->GetFbxSdkManager(), pName);
    if (!lObject)
    {
        return -1;
    }
    if (!pScene->ConnectSrcObject(lObject))
    {
        lObject->Destroy();
        return -1;
    }
    return pScene->GetSrcObjectCount(T::ClassId) - 1;
}

#endif
