// The camera switcher node attribute.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXCAMERASWITCHER_H
#define FBXFILESDK_SCENE_KFBXCAMERASWITCHER_H

#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxCameraSwitcher : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxCameraSwitcher, KFbxNodeAttribute)

public:
    // A camera switcher with an empty name.
    static KFbxCameraSwitcher* CreateUnnamed(KFbxSdkManager* pManager);
};

#endif
