// KFbxGeometryUpwardCalls: what the geometry layer calls in the vertex-cache
// layer, whose cache class the vertex-cache deformer names but does not
// link. The class registry (fbxfilesdk/kfbxregistry.cpp) fills the one
// instance from the vertex-cache layer, or with calls that find nothing when
// it is built without that layer.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRYUPWARDCALLS_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRYUPWARDCALLS_H

class KFbxCache;
class KFbxObject;

struct KFbxGeometryUpwardCalls
{
    // The object as a cache; null for null or a non-cache.
    KFbxCache* (*mAsCache)(KFbxObject* pObject);
};

// The calls, constant from before the first manager to the process's end.
const KFbxGeometryUpwardCalls& KFbxGetGeometryUpwardCalls();

#endif
