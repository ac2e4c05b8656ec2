// The import entry of a file into a scene.
#include "fbxfilesdk/fileio/kfbximporter.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxImporter)

KFbxImporter::KFbxImporter(KFbxSdkManager* pManager, const char* pName) : KFbxIO(pManager, pName) {}

KFbxImporter::~KFbxImporter() = default;
