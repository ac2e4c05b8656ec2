// A deformer that plays a vertex cache.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXVERTEXCACHEDEFORMER_H
#define FBXFILESDK_GEOMETRY_KFBXVERTEXCACHEDEFORMER_H

#include "fbxfilesdk/geometry/kfbxdeformer.h"

class KFbxVertexCacheDeformer : public KFbxDeformer
{
    KFBXOBJECT_DECLARE(KFbxVertexCacheDeformer, KFbxDeformer)
};

#endif
