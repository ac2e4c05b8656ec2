// The base of deformers.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_GEOMETRY_KFBXDEFORMER_H
#define FBXFILESDK_GEOMETRY_KFBXDEFORMER_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxDeformer : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxDeformer, KFbxTakeNodeContainer)
};

#endif
