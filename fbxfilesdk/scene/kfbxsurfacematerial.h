// Surface materials: the base, Lambert and Phong.
// The class is registered with its parent, class id and create function;
// its own behaviour grows in its subsystem.
#ifndef FBXFILESDK_SCENE_KFBXSURFACEMATERIAL_H
#define FBXFILESDK_SCENE_KFBXSURFACEMATERIAL_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"

class KFbxSurfaceMaterial : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxSurfaceMaterial, KFbxTakeNodeContainer)
};

class KFbxSurfaceLambert : public KFbxSurfaceMaterial
{
    KFBXOBJECT_DECLARE(KFbxSurfaceLambert, KFbxSurfaceMaterial)
};

class KFbxSurfacePhong : public KFbxSurfaceMaterial
{
    KFBXOBJECT_DECLARE(KFbxSurfacePhong, KFbxSurfaceMaterial)
};

#endif
