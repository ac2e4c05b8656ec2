// The stream options of the other file formats, whose readers and
// writers come from outside this library.
#include "fbxfilesdk/fileio/kfbxstreamoptionsformats.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

// The ten classes here, a reader and a writer for each of Motion, 3ds, Dxf, Obj and Collada, all
// follow the same three steps: the implement macro, a constructor that only passes the manager and
// name to KFbxStreamOptions, and a defaulted destructor. None adds options or state in this file,
// so what each object holds, resets or clones is the base's.
KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsMotionReader)

KFbxStreamOptionsMotionReader::KFbxStreamOptionsMotionReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

// Defaulted: with no members added in this file, the whole teardown is done by KFbxStreamOptions.
KFbxStreamOptionsMotionReader::~KFbxStreamOptionsMotionReader() = default;

// The writer is its own class rather than the reader's, so the two are distinct types even though
// both carry only the base's options.
KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsMotionWriter)

KFbxStreamOptionsMotionWriter::KFbxStreamOptionsMotionWriter(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsMotionWriter::~KFbxStreamOptionsMotionWriter() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptions3dsReader)

KFbxStreamOptions3dsReader::KFbxStreamOptions3dsReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptions3dsReader::~KFbxStreamOptions3dsReader() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptions3dsWriter)

KFbxStreamOptions3dsWriter::KFbxStreamOptions3dsWriter(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptions3dsWriter::~KFbxStreamOptions3dsWriter() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsDxfReader)

KFbxStreamOptionsDxfReader::KFbxStreamOptionsDxfReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsDxfReader::~KFbxStreamOptionsDxfReader() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsDxfWriter)

KFbxStreamOptionsDxfWriter::KFbxStreamOptionsDxfWriter(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsDxfWriter::~KFbxStreamOptionsDxfWriter() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsObjReader)

KFbxStreamOptionsObjReader::KFbxStreamOptionsObjReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsObjReader::~KFbxStreamOptionsObjReader() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsObjWriter)

KFbxStreamOptionsObjWriter::KFbxStreamOptionsObjWriter(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsObjWriter::~KFbxStreamOptionsObjWriter() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsColladaReader)

KFbxStreamOptionsColladaReader::KFbxStreamOptionsColladaReader(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

KFbxStreamOptionsColladaReader::~KFbxStreamOptionsColladaReader() = default;

KFBXOBJECT_IMPLEMENT_EXTERNAL(KFbxStreamOptionsColladaWriter)

KFbxStreamOptionsColladaWriter::KFbxStreamOptionsColladaWriter(KFbxSdkManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName)
{
}

// Last of the ten; a further format follows the same block here and a matching declaration in the
// header.
KFbxStreamOptionsColladaWriter::~KFbxStreamOptionsColladaWriter() = default;
