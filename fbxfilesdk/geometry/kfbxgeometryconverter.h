// KFbxGeometryConverter: the scene object that turns a node's mesh, NURB,
// patch or NURBS surface into a triangle mesh in place, triangulates meshes
// with their edges and per-polygon layer data, splits a mesh per polygon
// vertex, exchanges U and V of NURBS, and carries the first skin of a
// geometry over to the geometry made from it.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRYCONVERTER_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRYCONVERTER_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/object/kfbxobject.h"

class KFbxCluster;
class KFbxGeometry;
class KFbxGeometryBase;
class KFBXSurfaceEvaluator;
class KFbxLayerElementTemplate;
class KFbxMesh;
class KFbxNode;
class KFbxNodeAttribute;
class KFbxNurb;
class KFbxNurbsCurve;
class KFbxNurbsSurface;
class KFbxShape;
class KFbxPatch;
class KVector4;
class KWeightedMapping;

// Writes the 3 x (n - 2) polygon-local vertex numbers of a zig-zag strip of
// triangles over an n-gon (n >= 3); every triangle keeps the polygon's winding
// and shares one edge with the one before it.
void BuildPolygonTriangleIndices(int pOut[], int pCount);

class KFbxGeometryConverter : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxGeometryConverter, KFbxObject)

public:
    // Replaces a mesh, NURB or patch attribute by a triangle mesh; false,
    // with the node unchanged, for any other attribute and for a surface
    // that cannot be sampled.
    bool TriangulateInPlace(KFbxNode* pNode);
    // Replaces a NURBS surface attribute by the NURB made of it; false
    // (nothing changed) for any other attribute.
    bool ConvertNurbsSurfaceInPlace(KFbxNode* pNode);
    // Makes the new attribute the node's attribute, keeping the shape
    // channels of every take but the default one, and destroys the old one;
    // false (nothing changed) when the node has no geometry attribute.
    bool ReplaceNodeAttribute(KFbxNode* pNode, KFbxNodeAttribute* pNewAttribute);

    // A new, unattached triangle mesh sampled from the surface, with its
    // layers, pivot, shapes and first skin; the surface is not changed. Null,
    // after one diagnostic line, for a surface that cannot be sampled (fewer
    // control points than its order, an order above 4, fewer than two
    // samples in a direction).
    KFbxMesh* TessellatePatch(KFbxPatch* pPatch);
    KFbxMesh* TessellateNurb(KFbxNurb* pNurb);

    // A new, unattached NURB of the surface's layout, exchanged in U and V
    // unless the surface flips its normals; all its weights are 1.
    KFbxNurb* ConvertNurbsSurfaceToNurb(KFbxNurbsSurface* pSurface);
    // Fills the NURB with the surface's orders, grid, knots, steps, swap
    // flags, deformers, shapes, layers and pivot.
    void CopyNurbsSurfaceToNurb(KFbxNurb* pNurb, const KFbxNurbsSurface* pSurface);
    // New copies; with pExchange U and V change places (orders, steps,
    // types, counts, knots, multiplicities), with pTransposeSkin the first
    // skin's indices follow a transposed grid. With either flag the control
    // grid and every shape are transposed. Null for null.
    KFbxNurbsSurface* SwapNurbsSurfaceUV(const KFbxNurbsSurface* pSurface, bool pExchange, bool pTransposeSkin);
    KFbxNurb* SwapNurbUV(const KFbxNurb* pNurb, bool pExchange, bool pTransposeSkin);
    // Point r x U + c of the shape becomes its former point c x V + r, with
    // U and V the new counts; nothing unless the shape has U x V points.
    static void TransposeShapeControlPoints(KFbxShape* pShape, int pUCount, int pVCount);
    // A trim curve in the surface's parameter space (dimension 2) follows the
    // exchange of U and V: x and y of its points change places. Always false.
    static bool SwapCurveUV(KFbxNurbsCurve* pCurve);

    // A new, unattached mesh whose polygons are the triangles of the source's;
    // polygons of fewer than three vertices are dropped. Null for a null mesh.
    KFbxMesh* TriangulateMesh(const KFbxMesh* pMesh);
    // Gives every polygon vertex its own control point, so that normals
    // stored per polygon vertex become normals per control point; shapes and
    // the skin follow. False (nothing changed) unless the mesh and every
    // shape have one normal per polygon vertex.
    bool SplitMeshPerPolygonVertex(KFbxMesh* pMesh);

    // Carries the first skin of the old geometry over to the new one through
    // the point mapping (old control points to new points), which is
    // normalised on the way. Every skin the new geometry had is destroyed.
    void ConvertSkin(KFbxGeometry* pOld, KFbxGeometry* pNew, KWeightedMapping& pPointMapping);
    // Appends to pNewClusters one new cluster per old cluster, bound like it,
    // with its weights pushed through the point mapping.
    void ConvertClusters(const KPointerArray& pOldClusters, int pOldPointCount, KPointerArray& pNewClusters,
                         int pNewPointCount, KWeightedMapping& pPointMapping);

private:
    // The conversions themselves; the public calls above turn memory that
    // their standard containers were refused into a false or null answer.
    bool TriangulateInPlaceCore(KFbxNode* pNode);
    bool ConvertNurbsSurfaceInPlaceCore(KFbxNode* pNode);
    KFbxMesh* TessellatePatchCore(KFbxPatch* pPatch);
    KFbxMesh* TessellateNurbCore(KFbxNurb* pNurb);
    KFbxNurb* ConvertNurbsSurfaceToNurbCore(KFbxNurbsSurface* pSurface);
    KFbxNurbsSurface* SwapNurbsSurfaceUVCore(const KFbxNurbsSurface* pSurface, bool pExchange, bool pTransposeSkin);
    KFbxNurb* SwapNurbUVCore(const KFbxNurb* pNurb, bool pExchange, bool pTransposeSkin);
    KFbxMesh* TriangulateMeshCore(const KFbxMesh* pMesh);
    bool SplitMeshPerPolygonVertexCore(KFbxMesh* pMesh);
    // Transposes a grid of U x V points as TransposeShapeControlPoints does.
    static void TransposeGrid(KFbxGeometryBase* pGeometry, int pUCount, int pVCount);
    // Cluster indices of the first skin follow the transposition of a grid of
    // U x V points; indices outside the grid are left alone.
    static void TransposeSkinIndices(KFbxGeometry* pGeometry, int pUCount, int pVCount);
    // On a fresh copy: exchanges U and V when asked, then transposes the
    // skin indices (when asked) over the old grid, and the grid and the
    // shapes over the new one.
    template <typename T>
    static void ExchangeAndTranspose(T* pCopy, bool pExchange, bool pTransposeSkin);
    // The steps shared by both tessellations, on an evaluator set up for
    // the surface.
    KFbxMesh* Tessellate(KFbxGeometry* pSurface, KFBXSurfaceEvaluator* pEvaluator, int pUCount, int pVCount,
                         bool pClosedU, bool pClosedV);
    KFbxMesh* CreateMeshFrom(KFbxGeometry* pGeometry);
    static void ResetControlPointWeights(KFbxGeometryBase* pGeometry);
    static void ResetNormalWeights(KFbxGeometryBase* pGeometry);
    static void ConvertShapes(KFbxGeometry* pSurface, KFbxMesh* pMesh, KFBXSurfaceEvaluator* pEvaluator, int pUCount,
                              int pVCount);
    // Two triangles per grid cell, with texture coordinates from 0 to 1
    // over the surface; a closed direction gets the cell that joins its last
    // samples to its first.
    void BuildGridPolygons(KFbxMesh* pMesh, bool pClosedU, bool pClosedV, int pUPoints, int pVPoints, bool pReversed);

    // Cluster index space to old control points; indices outside the control
    // points are skipped.
    static void FillClusterMapping(const KPointerArray& pOldClusters, KWeightedMapping& pClusterMapping);
    static void ComputeClusterWeights(int pCluster, KWeightedMapping& pClusterMapping, KWeightedMapping& pPointMapping,
                                      KFbxCluster* pNewCluster);

    static void ClearPolygonMappedElements(KFbxMesh* pMesh);
    static void ClearPolygonMappedElement(KFbxLayerElementTemplate* pElement);
    // Appends to every polygon-mapped element of the new mesh the items of
    // the source polygon's triangles.
    static void TriangulatePolygonLayers(KFbxMesh* pNew, const KFbxMesh* pSource, int pPolygon, int pStart, int pCount,
                                         const int* pTriangles);
    static void TriangulateElement(KFbxLayerElementTemplate* pNew, const KFbxLayerElementTemplate* pSource, int pCount,
                                   int pStart, int pPolygon, const int* pTriangles);
    // The points become, in polygon-vertex order, copies of the point each
    // polygon vertex names; false when memory runs out.
    static bool ExpandPointsPerPolygonVertex(KFbxGeometryBase* pGeometry, const int* pPolygonVertices, int pCount);
};

#endif
