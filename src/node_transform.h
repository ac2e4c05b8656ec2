// A node's global transform for drawing: at the clock's time in the current
// take, or in a pose, and its geometric offset. Shared by the scene walk and
// the mesh deformation, which both place nodes.
#pragma once

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFbxNode;
class KFbxPose;

KTransformMatrix globalTransformAtTime(KFbxNode* node, KTime time);
// parent may be null: the pose's own transform of the node's parent is used.
KTransformMatrix globalTransformInPose(KFbxNode* node, KTime time, KFbxPose* pose, const KTransformMatrix* parent);
KTransformMatrix poseEntryMatrix(KFbxPose* pose, int index);
KTransformMatrix geometricOffsetMatrix(KFbxNode* node);
