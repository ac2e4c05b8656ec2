// The stream options of the FBX reader and writer; the writer's come
// from the FBX writers outside this library.
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxStreamOptionsFbxReader)

KFbxStreamOptionsFbxReader::KFbxStreamOptionsFbxReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsFbxReader::~KFbxStreamOptionsFbxReader() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsFbxWriter)

KFbxStreamOptionsFbxWriter::KFbxStreamOptionsFbxWriter(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsFbxWriter::~KFbxStreamOptionsFbxWriter() = default;
