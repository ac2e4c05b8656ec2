// The OpenGL end of model drawing: a deformed mesh as textured polygons or
// outlines, and the line glyphs of markers, limbs, cameras, lights and empty
// nodes, each under a transform multiplied onto the model-view matrix.
#pragma once

#include "fbxfilesdk/foundation/kmatrix.h"

class KFbxColor;
class KFbxLight;
class KFbxMesh;
class KPointerArray;
class KVector4;

// Shading modes of drawMeshPolygons; any other value draws outlines.
constexpr int kShadingTextured = 2;

// points: one entry per control point of the mesh.
void drawMeshPolygons(const KTransformMatrix& transform, KFbxMesh* mesh, const KVector4* points, int shadingMode,
                      KPointerArray* records);
void drawMarkerGlyph(const KTransformMatrix& transform);
void drawLimbLine(const KTransformMatrix& parent, const KTransformMatrix& node);
void drawCameraGlyph(const KTransformMatrix& transform, double roll);
void drawLightGlyph(const KTransformMatrix& transform, KFbxLight* light, const KFbxColor& colour, double coneAngle);
void drawCrossGlyph(const KTransformMatrix& transform);

void renderReferenceGrid(const KTransformMatrix& transform);
void drawLabelledGrid(const KTransformMatrix& transform);
void setPerspectiveCamera(double fieldOfView, double aspect, double nearPlane, double farPlane, const KVector4& eye,
                          const KVector4& centre, const KVector4& up);
void setOrthogonalCamera(double left, double right, double bottom, double top, double nearPlane, double farPlane,
                         const KVector4& eye, const KVector4& centre, const KVector4& up);
void getWindowSize(int& width, int& height);
