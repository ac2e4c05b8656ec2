// Linked with one layer of the library, whole, and the layers below it: the
// program builds only when nothing in that layer calls a layer above. The
// registry's tables are the one way up; here they stand in, never called.
#include "fbxfilesdk/geometry/kfbxgeometryupwardcalls.h"
#include "fbxfilesdk/object/kfbxregistryhooks.h"
#include "fbxfilesdk/scene/kfbxsceneupwardcalls.h"

const KFbxRegistryHooks& KFbxGetRegistryHooks()
{
    static const KFbxRegistryHooks sNone = {};
    return sNone;
}

const KFbxSceneUpwardCalls& KFbxGetSceneUpwardCalls()
{
    static const KFbxSceneUpwardCalls sNone = {};
    return sNone;
}

const KFbxGeometryUpwardCalls& KFbxGetGeometryUpwardCalls()
{
    static const KFbxGeometryUpwardCalls sNone = {};
    return sNone;
}

int main()
{
    return 0;
}
