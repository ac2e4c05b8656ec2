// The scene object that stands for a vertex-cache file set.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_KFBXCACHE_H
#define FBXFILESDK_COMPONENTS_AWCACHE_KFBXCACHE_H

#include "fbxfilesdk/object/kfbxobject.h"

class KFbxCache : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxCache, KFbxObject)
};

#endif
