// The import entry of a file into a scene.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_FILEIO_KFBXIMPORTER_H
#define FBXFILESDK_FILEIO_KFBXIMPORTER_H

#include "fbxfilesdk/fileio/kfbxio.h"

class KFbxImporter : public KFbxIO
{
    KFBXOBJECT_DECLARE(KFbxImporter, KFbxIO)
};

#endif
