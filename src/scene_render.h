// Drawing a model's scene: the walk over its node tree at the clock's time or
// in a pose, and the glyphs or meshes that each kind of node attribute is drawn
// as. The transforms come from node_transform.h, the meshes from mesh_deform.h.
#pragma once

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFbxNode;
class KFbxPose;
class KFbxScene;
class KPointerArray;

void renderSceneAtTime(KFbxScene* scene, KTime time, KPointerArray* records);
void renderSceneInPose(KFbxScene* scene, KTime time, int poseIndex, KPointerArray* records);
void renderNodeTree(KFbxNode* node, KTime time, const KTransformMatrix& parent);
void renderNodeTreeInPose(KFbxNode* node, KTime time, const KTransformMatrix& parent, KFbxPose* pose);
void renderNodeByType(KFbxNode* node, KTime time, const KTransformMatrix& parent, const KTransformMatrix& global,
                      KFbxPose* pose);

void renderMarkerNode(const KTransformMatrix& global);
void renderNullNode(const KTransformMatrix& global);
void renderSkeletonNode(KFbxNode* node, const KTransformMatrix& parent, const KTransformMatrix& global);
void renderCameraNode(KFbxNode* node, KTime time, const KTransformMatrix& global);
void renderLightNode(KFbxNode* node, KTime time, const KTransformMatrix& global);
