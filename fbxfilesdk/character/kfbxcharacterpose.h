// A character pose.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCHARACTERPOSE_H
#define FBXFILESDK_CHARACTER_KFBXCHARACTERPOSE_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxCharacterPose : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxCharacterPose, KFbxObject)
};

#endif
