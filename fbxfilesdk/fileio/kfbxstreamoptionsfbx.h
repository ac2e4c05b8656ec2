// The stream options of the FBX reader and writer; the writer's come
// from the FBX writers outside this library.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_FILEIO_KFBXSTREAMOPTIONSFBX_H
#define FBXFILESDK_FILEIO_KFBXSTREAMOPTIONSFBX_H

#include "fbxfilesdk/fileio/kfbxstreamoptions.h"

class KFbxStreamOptionsFbxReader : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsFbxReader, KFbxStreamOptions)
};

class KFbxStreamOptionsFbxWriter : public KFbxStreamOptions
{
    KFBXOBJECT_DECLARE(KFbxStreamOptionsFbxWriter, KFbxStreamOptions)
};

#endif
