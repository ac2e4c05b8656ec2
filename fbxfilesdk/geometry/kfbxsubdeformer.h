// The base of sub-deformers.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXSUBDEFORMER_H
#define FBXFILESDK_GEOMETRY_KFBXSUBDEFORMER_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxSubDeformer : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxSubDeformer, KFbxTakeNodeContainer)
};

#endif
