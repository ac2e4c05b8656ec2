// A cluster of a skin: a link node and weighted points.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXCLUSTER_H
#define FBXFILESDK_GEOMETRY_KFBXCLUSTER_H

#include "fbxfilesdk/geometry/kfbxsubdeformer.h"

class KFbxCluster : public KFbxSubDeformer
{
    KFBXOBJECT_DECLARE(KFbxCluster, KFbxSubDeformer)
};

#endif
