// The global settings of a scene.
#include "fbxfilesdk/scene/kfbxglobalsettings.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxGlobalSettings)

KFbxGlobalSettings::KFbxGlobalSettings(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxGlobalSettings::~KFbxGlobalSettings() = default;
