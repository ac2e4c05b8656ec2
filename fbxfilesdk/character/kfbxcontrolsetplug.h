// The control-set plug of a character.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_CHARACTER_KFBXCONTROLSETPLUG_H
#define FBXFILESDK_CHARACTER_KFBXCONTROLSETPLUG_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxControlSetPlug : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxControlSetPlug, KFbxTakeNodeContainer)
};

#endif
