// The converter of surfaces into meshes.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRYCONVERTER_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRYCONVERTER_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxGeometryConverter : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxGeometryConverter, KFbxObject)
};

#endif
