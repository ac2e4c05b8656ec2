// A skin deformer made of clusters.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXSKIN_H
#define FBXFILESDK_GEOMETRY_KFBXSKIN_H

#include "fbxfilesdk/geometry/kfbxdeformer.h"

class KFbxSkin : public KFbxDeformer
{
    KFBXOBJECT_DECLARE(KFbxSkin, KFbxDeformer)
};

#endif
