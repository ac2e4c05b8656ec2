// The base of the options a reader or writer takes.
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxStreamOptions)

KFbxStreamOptions::KFbxStreamOptions(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName)
{
}

KFbxStreamOptions::~KFbxStreamOptions() = default;
