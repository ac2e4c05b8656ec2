// KFbxSceneUpwardCalls: what the scene layer calls in the geometry layer,
// which stands on it and so cannot be linked from it. The class registry
// (fbxfilesdk/kfbxregistry.cpp) fills the one instance from the geometry
// layer, or with calls that do nothing when it is built without that layer.
#ifndef FBXFILESDK_SCENE_KFBXSCENEUPWARDCALLS_H
#define FBXFILESDK_SCENE_KFBXSCENEUPWARDCALLS_H

class KFbxObject;
class KFbxSdkManager;

struct KFbxSceneUpwardCalls
{
    // Takes a dying material or texture out of every geometry layer that
    // holds it.
    void (*mForgetObjectInAllLayers)(KFbxSdkManager* pManager, const KFbxObject* pObject);
};

// The calls, constant from before the first manager to the process's end.
const KFbxSceneUpwardCalls& KFbxGetSceneUpwardCalls();

#endif
