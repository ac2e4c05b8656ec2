// A mesh node drawn from a per-draw copy of its control points, moved for the
// clock's time by its vertex cache, or else by its shapes and then its skins.
#pragma once

#include <vector>

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/foundation/kvector.h"

class KFbxMesh;
class KFbxNode;
class KFbxPose;
class KPointerArray;

// The texture records of the model being drawn; set by each scene draw and
// read by the mesh drawing.
extern KPointerArray* gCurrentTextures;

void renderMeshNode(KFbxNode* node, KTime time, const KTransformMatrix& global, KFbxPose* pose);
// The control points renderMeshNode draws: the mesh's own, moved by its active
// vertex cache or else by its shapes and then its skins. Empty when the node
// holds no mesh or the mesh no point.
std::vector<KVector4> deformedControlPoints(KFbxNode* node, KTime time, const KTransformMatrix& global, KFbxPose* pose);
// points holds one entry per control point of the mesh.
void readCachedVertices(KFbxMesh* mesh, KTime time, KVector4* points);
void applyShapeBlending(KFbxNode* node, KFbxMesh* mesh, KTime time, KVector4* points);
void applySkinDeformation(const KTransformMatrix& global, KFbxMesh* mesh, KTime time, KVector4* points, KFbxPose* pose);

// The matrix seen as 16 doubles.
void multiplyAllElements(KTransformMatrix& matrix, double factor);
void increaseDiagonal(KTransformMatrix& matrix, double value);
void accumulateMatrix(KTransformMatrix& matrix, const KTransformMatrix& other);
