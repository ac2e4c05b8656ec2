// The converter of media embedded in a file.
#include "fbxfilesdk/fileio/kfbximageconverter.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxImageConverter)

KFbxImageConverter::KFbxImageConverter(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxImageConverter::~KFbxImageConverter() = default;
