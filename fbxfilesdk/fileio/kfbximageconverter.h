// The converter of media embedded in a file.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_FILEIO_KFBXIMAGECONVERTER_H
#define FBXFILESDK_FILEIO_KFBXIMAGECONVERTER_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxImageConverter : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxImageConverter, KFbxObject)
};

#endif
