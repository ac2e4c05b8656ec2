// The base of the options a reader or writer takes.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_FILEIO_KFBXSTREAMOPTIONS_H
#define FBXFILESDK_FILEIO_KFBXSTREAMOPTIONS_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxStreamOptions : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxStreamOptions, KFbxObject)
};

#endif
