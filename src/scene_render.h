// Drawing a model's scene: the walk over its node tree at the clock's time or
// in a pose, each node's global transform, and the glyphs or meshes that each
// kind of node attribute is drawn as.
#pragma once

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFbxNode;
class KFbxPose;
class KFbxScene;
class KPointerArray;

// The texture records of the model being drawn; set by each scene draw and
// read by the mesh drawing.
extern KPointerArray* gCurrentTextures;

void renderSceneAtTime(KFbxScene* scene, KTime time, KPointerArray* records);
void renderSceneInPose(KFbxScene* scene, KTime time, int poseIndex, KPointerArray* records);
void renderNodeTree(KFbxNode* node, KTime time, const KTransformMatrix& parent);
void renderNodeTreeInPose(KFbxNode* node, KTime time, const KTransformMatrix& parent, KFbxPose* pose);
void renderNodeByType(KFbxNode* node, KTime time, const KTransformMatrix& parent, const KTransformMatrix& global,
                      KFbxPose* pose);

KTransformMatrix globalTransformAtTime(KFbxNode* node, KTime time);
// parent may be null: the pose's own transform of the node's parent is used.
KTransformMatrix globalTransformInPose(KFbxNode* node, KTime time, KFbxPose* pose, const KTransformMatrix* parent);
KTransformMatrix poseEntryMatrix(KFbxPose* pose, int index);
KTransformMatrix geometricOffsetMatrix(KFbxNode* node);

void renderMarkerNode(const KTransformMatrix& global);
void renderNullNode(const KTransformMatrix& global);
void renderSkeletonNode(KFbxNode* node, const KTransformMatrix& parent, const KTransformMatrix& global);
void renderCameraNode(KFbxNode* node, KTime time, const KTransformMatrix& global);
void renderLightNode(KFbxNode* node, KTime time, const KTransformMatrix& global);
