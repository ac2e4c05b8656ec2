// The base of importers and exporters.
#include "fbxfilesdk/fileio/kfbxio.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxIO)

KFbxIO::KFbxIO(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxIO::~KFbxIO() = default;
