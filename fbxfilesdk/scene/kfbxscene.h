// The scene: the object whose sources are the objects that belong to it.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXSCENE_H
#define FBXFILESDK_SCENE_KFBXSCENE_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxScene : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxScene, KFbxObject)

public:
    // Refuses a source that is already one: an object joins a scene once.
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
};

#endif
