// The base of importers and exporters.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_FILEIO_KFBXIO_H
#define FBXFILESDK_FILEIO_KFBXIO_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxIO : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxIO, KFbxObject)
};

#endif
