// The export entry; its writers come from outside this library.
#include "fbxfilesdk/fileio/kfbxexporter.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxExporter)

KFbxExporter::KFbxExporter(KFbxSdkManager* pManager, const char* pName) : KFbxIO(pManager, pName) {}

KFbxExporter::~KFbxExporter() = default;
