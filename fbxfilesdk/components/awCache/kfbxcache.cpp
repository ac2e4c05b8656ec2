// The scene object that stands for a vertex-cache file set.
#include "fbxfilesdk/components/awCache/kfbxcache.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

KFBXOBJECT_IMPLEMENT(KFbxCache)

KFbxCache::KFbxCache(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName) {}

KFbxCache::~KFbxCache() = default;
