// The stream options of the other file formats, whose readers and
// writers come from outside this library.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_FILEIO_KFBXSTREAMOPTIONSFORMATS_H
#define FBXFILESDK_FILEIO_KFBXSTREAMOPTIONSFORMATS_H

#include "fbxfilesdk/fileio/kfbxstreamoptions.h"

class KFbxStreamOptionsMotionReader : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsMotionReader, KFbxStreamOptions)
};

class KFbxStreamOptionsMotionWriter : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsMotionWriter, KFbxStreamOptions)
};

class KFbxStreamOptions3dsReader : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptions3dsReader, KFbxStreamOptions)
};

class KFbxStreamOptions3dsWriter : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptions3dsWriter, KFbxStreamOptions)
};

class KFbxStreamOptionsDxfReader : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsDxfReader, KFbxStreamOptions)
};

class KFbxStreamOptionsDxfWriter : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsDxfWriter, KFbxStreamOptions)
};

class KFbxStreamOptionsObjReader : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsObjReader, KFbxStreamOptions)
};

class KFbxStreamOptionsObjWriter : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsObjWriter, KFbxStreamOptions)
};

class KFbxStreamOptionsColladaReader : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsColladaReader, KFbxStreamOptions)
};

class KFbxStreamOptionsColladaWriter : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsColladaWriter, KFbxStreamOptions)
};

#endif
