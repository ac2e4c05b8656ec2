// The export entry; its writers come from outside this library.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_FILEIO_KFBXEXPORTER_H
#define FBXFILESDK_FILEIO_KFBXEXPORTER_H

#include "fbxfilesdk/fileio/kfbxio.h"

class KFbxExporter : public KFbxIO
{
    KFBXOBJECT_DECLARE(KFbxExporter, KFbxIO)
};

#endif
