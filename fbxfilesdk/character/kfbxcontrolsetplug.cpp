// The control-set plug of a character.
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxControlSetPlug)

KFbxControlSetPlug::KFbxControlSetPlug(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName)
{
    AddDefaultTakeNode();
}

KFbxControlSetPlug::~KFbxControlSetPlug() = default;
