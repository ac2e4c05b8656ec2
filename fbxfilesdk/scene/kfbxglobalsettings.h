// The global settings of a scene.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXGLOBALSETTINGS_H
#define FBXFILESDK_SCENE_KFBXGLOBALSETTINGS_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxGlobalSettings : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxGlobalSettings, KFbxObject)
};

#endif
