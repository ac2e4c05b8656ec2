// The converter of geometry into triangle meshes: in-place attribute
// exchange that keeps shape animation, surface tessellation through the
// surface evaluators, NURBS-surface conversion and U/V exchange, mesh
// triangulation with edges and layer data, the split of a mesh per polygon
// vertex, and the transfer of the first skin through a weighted mapping.
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <new>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kweightedmapping.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxnurbsurfaceevaluator.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxsurfaceevaluator.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"

KFBXOBJECT_IMPLEMENT(KFbxGeometryConverter)

namespace {
// Polygons up to this many triangle indices are triangulated without a heap
// block.
constexpr int kStackIndexCount = 512;

// Sums the sizes of all polygons, which is how many entries the polygon-vertex array covers and
// how many items a per-polygon-vertex layer element needs; a mesh of one triangle and one quad
// gives 3 + 4 = 7.
int PolygonVertexCount(const KFbxMesh* pMesh)
{
    int lCount = 0;
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        lCount += pMesh->GetPolygonSize(p);
    }
    return lCount;
}

// Both index modes read their items through the index array, so the triangulation copies index
// entries for them and copies direct values only for eDIRECT.
bool IsIndexed(const KFbxLayerElement* pElement)
{
    return pElement->GetReferenceMode() == KFbxLayerElement::eINDEX ||
           pElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT;
}

// Only these two mappings tie items to polygons or polygon corners, so only such elements must be
// emptied and rebuilt when the polygons change.
bool IsPolygonMapped(const KFbxLayerElement* pElement)
{
    return pElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX ||
           pElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON;
}

// The element kinds whose items follow polygons: normals, materials, polygon
// groups, vertex colours, and the textures and UVs of every channel. Calls
// pVisit (element kind, UV set) for each.
template <typename F>
void ForEachPolygonElementKind(F pVisit)
{
    // Normals, materials, polygon groups and vertex colours are visited once, with the UV-set flag
    // off; each texture kind is visited a second time with the flag set, for its UV set.
    pVisit(KFbxLayerElement::eNORMAL, false);
    pVisit(KFbxLayerElement::eMATERIAL, false);
    pVisit(KFbxLayerElement::ePOLYGON_GROUP, false);
    pVisit(KFbxLayerElement::eVERTEX_COLOR, false);
    pVisit(KFbxLayerElement::eDIFFUSE_TEXTURES, false);
    pVisit(KFbxLayerElement::eDIFFUSE_TEXTURES, true);
    // Covers every element kind numbered from the emissive textures up to and including the
    // reflection-factor textures, each as a texture element and as a UV set.
    for (int k = KFbxLayerElement::eEMISSIVE_TEXTURES; k <= KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES; ++k)
    {
        pVisit(KFbxLayerElementType(k), false);
        pVisit(KFbxLayerElementType(k), true);
    }
}

// Counting first keeps the look-up from recording error 0 in the geometry's error state when it
// has no skin; with skins present, the skin at index 0 of that type is returned.
KFbxSkin* FirstSkin(KFbxGeometry* pGeometry)
{
    if (pGeometry->GetDeformerCountOfType(KFbxDeformer::eSKIN) == 0)
    {
        return nullptr;
    }
    return static_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(0, KFbxDeformer::eSKIN));
}

// Counts the direct normals of the first layer holding a normal element. It gives -1 when no layer
// holds one, a value no polygon-vertex or control-point count can equal, so a caller that compares
// it with such a count also learns that normals exist.
int NormalCount(const KFbxLayerContainer* pContainer)
{
    const KFbxLayer* lLayer = pContainer->GetLayerOfType(0, KFbxLayerElement::eNORMAL);
    return lLayer ? lLayer->GetNormals()->GetDirectArray().GetCount() : -1;
}
} // namespace

// Writes 3 * (pCount - 2) corner indices into pOut, which must hold that many; each index is local
// to the polygon. Nothing is written for fewer than three vertices. For three or more, the first
// triangle is 0, 1, 2.
void BuildPolygonTriangleIndices(int pOut[], int pCount)
{
    if (pCount < 3)
    {
        return;
    }
    const int lTriangles = pCount - 2;
    pOut[0] = 0;
    pOut[1] = 1;
    pOut[2] = 2;
    // Left side climbs from vertex 2, right side descends from vertex n - 1;
    // the strip alternates between the two so each triangle shares an edge
    // with the one before it.
    int lWritten = 1;
    // Traced for a pentagon: (0, 1, 2), then with m = 1 come (2, 3, 0) and (0, 3, 4). A hexagon
    // goes on with m = 2 and gets (0, 1, 2), (2, 3, 0), (0, 3, 5), (3, 4, 5). Each pass writes up
    // to two triangles and stops at pCount - 2.
    for (int m = 1; lWritten < lTriangles; ++m)
    {
        const int lLeft = m + 2;
        // On the first pass the previous right-side vertex is 0, where the strip starts; later it
        // is the vertex the pass before took as lRight, e.g. pCount - 1 when m = 2.
        const int lRightBefore = m == 1 ? 0 : pCount - (m - 1);
        const int lRight = pCount - m;
        int* lOut = pOut + 3 * lWritten;
        lOut[0] = lLeft - 1;
        lOut[1] = lLeft;
        lOut[2] = lRightBefore;
        // An even triangle count ends here, after the first triangle of a pass: a quad gives (0,
        // 1, 2) and (2, 3, 0).
        if (++lWritten == lTriangles)
        {
            break;
        }
        lOut += 3;
        lOut[0] = lRightBefore;
        lOut[1] = lLeft;
        lOut[2] = lRight;
        ++lWritten;
    }
}

KFbxGeometryConverter::KFbxGeometryConverter(KFbxSdkManager* pManager, const char* pName) : KFbxObject(pManager, pName)
{
}

KFbxGeometryConverter::~KFbxGeometryConverter() = default;

// ---------------------------------------------------------------------------
// In-place exchange

bool KFbxGeometryConverter::TriangulateInPlaceCore(KFbxNode* pNode)
{
    // A null node, or a node with no geometry, gives false and leaves the node untouched.
    KFbxGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    if (!lGeometry)
    {
        return false;
    }
    KFbxMesh* lMesh = nullptr;
    switch (lGeometry->GetAttributeType())
    {
    // Meshes are triangulated. NURBs and patches are tessellated, which also yields triangles.
    case KFbxNodeAttribute::eMESH: lMesh = TriangulateMesh(pNode->GetMesh()); break;
    case KFbxNodeAttribute::eNURB: lMesh = TessellateNurb(pNode->GetNurb()); break;
    case KFbxNodeAttribute::ePATCH: lMesh = TessellatePatch(pNode->GetPatch()); break;
    case KFbxNodeAttribute::eNURBS_SURFACE:
    {
        // The surface becomes a NURB, which then is tessellated; the NURB
        // stays off the node so that a refused surface leaves it untouched.
        // The NURB keeps the surface's shapes in order, so the surface's
        // shape channels still match the mesh's shapes.
        KFbxNurb* lNurb = ConvertNurbsSurfaceToNurb(pNode->GetNurbsSurface());
        lMesh = TessellateNurb(lNurb);
        if (lNurb)
        {
            // The NURB is only a step on the way to the mesh, so it is destroyed whether or not a
            // mesh came out of it.
            lNurb->Destroy(false, false);
        }
        break;
    }
    // Any other attribute type stays on the node, and the call reports false.
    default: return false;
    }
    if (!lMesh)
    {
        return false;
    }
    // The new mesh takes the old geometry's place, carrying the shape curves of the non-default
    // takes over.
    return ReplaceNodeAttribute(pNode, lMesh);
}

// Runs the core through KMemoryTry and keeps the core's result only when KMemoryTry returns true;
// otherwise the answer is false. The other public conversions below wrap their Core methods the
// same way and give null or false.
bool KFbxGeometryConverter::TriangulateInPlace(KFbxNode* pNode)
{
    bool lResult = false;
    return KMemoryTry([&] { lResult = TriangulateInPlaceCore(pNode); }) ? lResult : false;
}

// Only a node whose attribute is a NURBS surface is converted. Anything else returns false and is
// left untouched.
bool KFbxGeometryConverter::ConvertNurbsSurfaceInPlaceCore(KFbxNode* pNode)
{
    KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
    if (!lAttribute || lAttribute->GetAttributeType() != KFbxNodeAttribute::eNURBS_SURFACE)
    {
        return false;
    }
    KFbxNurb* lNurb = ConvertNurbsSurfaceToNurb(pNode->GetNurbsSurface());
    if (!lNurb)
    {
        return false;
    }
    // When the replacement is refused, the new NURB is destroyed, so a failed call leaves no new
    // object behind.
    if (!ReplaceNodeAttribute(pNode, lNurb))
    {
        lNurb->Destroy(false, false);
        return false;
    }
    return true;
}

bool KFbxGeometryConverter::ConvertNurbsSurfaceInPlace(KFbxNode* pNode)
{
    bool lResult = false;
    return KMemoryTry([&] { lResult = ConvertNurbsSurfaceInPlaceCore(pNode); }) ? lResult : false;
}

// Saves a copy of each shape curve of every take but the first, hands the node its new attribute,
// then copies the saved keys into the new attribute's shape curves with the same take and shape
// index. The copies are taken before the attribute changes, and the old geometry is destroyed
// afterwards.
bool KFbxGeometryConverter::ReplaceNodeAttribute(KFbxNode* pNode, KFbxNodeAttribute* pNewAttribute)
{
    KFbxGeometry* lOld = pNode ? pNode->GetGeometry() : nullptr;
    if (!lOld || !pNewAttribute)
    {
        return false;
    }
    // The default take node is left out: the new attribute gets fresh
    // channels there when it is attached.
    const int lTakes = pNode->GetTakeNodeCount();
    const int lShapes = lOld->GetShapeCount();
    // Laid out take by take, at entry (t - 1) * shapes + s. With three takes and two shapes there
    // are four entries, and take 2, shape 1 sits at index 3.
    std::vector<KFCurve*> lSaved;
    for (int t = 1; t < lTakes; ++t)
    {
        KFbxTakeNode* lTake = pNode->GetTakeNode(t);
        for (int s = 0; s < lShapes; ++s)
        {
            KFCurve* lCurve = lOld->GetShapeChannel(lTake, s);
            // A shape with no curve in a take still gets a null entry, so every later entry keeps
            // its position.
            KFCurve* lCopy = lCurve ? KFCurve::Create() : nullptr;
            if (lCopy)
            {
                lCopy->CopyFrom(*lCurve, true);
            }
            lSaved.push_back(lCopy);
        }
    }

    pNode->SetNodeAttribute(pNewAttribute);

    KFbxGeometry* lNew = pNode->GetGeometry();
    // Keys are restored only when the node really holds the new attribute; its shape channels are
    // looked up by the same take and shape index as before.
    if (lNew == pNewAttribute)
    {
        for (int t = 1; t < lTakes; ++t)
        {
            KFbxTakeNode* lTake = pNode->GetTakeNode(t);
            for (int s = 0; s < lShapes; ++s)
            {
                const KFCurve* lCopy = lSaved[size_t(t - 1) * size_t(lShapes) + size_t(s)];
                // The new attribute may list fewer shapes than the old one, for example when a
                // shape failed to convert. The index check keeps the look-up inside the new
                // attribute's shape list.
                KFCurve* lCurve = (lCopy && s < lNew->GetShapeCount()) ? lNew->GetShapeChannel(lTake, s) : nullptr;
                if (lCurve)
                {
                    lCurve->CopyFrom(*lCopy, true);
                }
            }
        }
    }
    lOld->Destroy(false, false);
    // Every saved copy, used or not, is released once the keys have been copied.
    for (auto lIt = lSaved.rbegin(); lIt != lSaved.rend(); ++lIt)
    {
        KFCurve::Destroy(*lIt);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Surface tessellation

KFbxMesh* KFbxGeometryConverter::TessellatePatchCore(KFbxPatch* pPatch)
{
    // A null patch gives null. The patch's U and V basis types choose the evaluator. Its closed
    // flags set the evaluator's types and, passed on to Tessellate, make the polygons wrap round.
    if (!pPatch)
    {
        return nullptr;
    }
    KFBXSurfaceEvaluator* lEvaluator =
        KFBXSurfaceEvaluator::CreatePlain(pPatch->GetPatchUType(), pPatch->GetPatchVType());
    if (!lEvaluator)
    {
        return nullptr;
    }
    const bool lClosedU = pPatch->GetUClosed();
    const bool lClosedV = pPatch->GetVClosed();
    lEvaluator->SetUType(lClosedU ? KFBXSurfaceEvaluator::eCLOSED : KFBXSurfaceEvaluator::eOPEN);
    lEvaluator->SetVType(lClosedV ? KFBXSurfaceEvaluator::eCLOSED : KFBXSurfaceEvaluator::eOPEN);
    // Negative steps become 0 before the unsigned cast, so -1 turns into 0 rather than a huge
    // step.
    lEvaluator->SetUStep(unsigned(std::max(pPatch->GetUStep(), 0)));
    lEvaluator->SetVStep(unsigned(std::max(pPatch->GetVStep(), 0)));
    KFbxMesh* lMesh = Tessellate(pPatch, lEvaluator, pPatch->GetUCount(), pPatch->GetVCount(), lClosedU, lClosedV);
    // The evaluator is needed only while Tessellate runs; the mesh keeps its own points, normals
    // and polygons.
    delete lEvaluator;
    return lMesh;
}

KFbxMesh* KFbxGeometryConverter::TessellatePatch(KFbxPatch* pPatch)
{
    KFbxMesh* lResult = nullptr;
    return KMemoryTry([&] { lResult = TessellatePatchCore(pPatch); }) ? lResult : nullptr;
}

KFbxMesh* KFbxGeometryConverter::TessellateNurbCore(KFbxNurb* pNurb)
{
    if (!pNurb)
    {
        return nullptr;
    }
    // Orders are clamped at 0 like the steps, so a negative order cannot turn into a huge unsigned
    // value.
    KFBXNURBSurfaceEvaluator* lEvaluator = KFBXNURBSurfaceEvaluator::Create(unsigned(std::max(pNurb->GetUOrder(), 0)),
                                                                            unsigned(std::max(pNurb->GetVOrder(), 0)));
    if (!lEvaluator)
    {
        return nullptr;
    }
    // Periodic and closed NURBS are both sampled as closed.
    const bool lClosedU = pNurb->GetNurbUType() != KFbxNurb::eOPEN;
    const bool lClosedV = pNurb->GetNurbVType() != KFbxNurb::eOPEN;
    lEvaluator->SetUType(lClosedU ? KFBXSurfaceEvaluator::eCLOSED : KFBXSurfaceEvaluator::eOPEN);
    lEvaluator->SetVType(lClosedV ? KFBXSurfaceEvaluator::eCLOSED : KFBXSurfaceEvaluator::eOPEN);
    lEvaluator->SetUStep(unsigned(std::max(pNurb->GetUStep(), 0)));
    lEvaluator->SetVStep(unsigned(std::max(pNurb->GetVStep(), 0)));
    lEvaluator->SetUKnotCount(unsigned(std::max(pNurb->GetUKnotCount(), 0)));
    lEvaluator->SetVKnotCount(unsigned(std::max(pNurb->GetVKnotCount(), 0)));
    lEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eU_KNOTS, pNurb->GetUKnotVector());
    lEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eV_KNOTS, pNurb->GetVKnotVector());
    const int lCount = pNurb->GetControlPointsCount();
    const KVector4* lPoints = pNurb->GetControlPoints();
    // The evaluator takes each control point's w as its weight: a point (1, 2, 3, 0.5) contributes
    // 0.5 here.
    std::vector<double> lWeights(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
    {
        lWeights[size_t(i)] = lPoints[i][3];
    }
    // Scratch room of three doubles per control point, for the weighted points. Both vectors stay
    // alive until Tessellate has returned, which covers the whole time the evaluator works on
    // them.
    std::vector<double> lWork(size_t(3) * size_t(lCount));
    lEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eWEIGHTS, lWeights.data());
    lEvaluator->SetNurbsArray(KFBXSurfaceEvaluator::eWEIGHTED_POINTS, lWork.data());
    KFbxMesh* lMesh = Tessellate(pNurb, lEvaluator, pNurb->GetUCount(), pNurb->GetVCount(), lClosedU, lClosedV);
    delete lEvaluator;
    return lMesh;
}

KFbxMesh* KFbxGeometryConverter::TessellateNurb(KFbxNurb* pNurb)
{
    KFbxMesh* lResult = nullptr;
    return KMemoryTry([&] { lResult = TessellateNurbCore(pNurb); }) ? lResult : nullptr;
}

// Samples the surface into a new mesh. The evaluator fills the mesh's points and normals and
// records, through the mapping, which surface points feed each mesh point. The shapes are then
// sampled the same way, the first skin is carried over through that mapping, and the grid is cut
// into triangles. The result is null when the counts give no grid, the mesh cannot be made, or
// sampling fails.
KFbxMesh* KFbxGeometryConverter::Tessellate(KFbxGeometry* pSurface, KFBXSurfaceEvaluator* pEvaluator, int pUCount,
                                            int pVCount, bool pClosedU, bool pClosedV)
{
    // The grid must hold exactly the surface's points, or the evaluator
    // would read past them.
    const bool lGrid =
        pUCount > 0 && pVCount > 0 && int64_t(pUCount) * int64_t(pVCount) == int64_t(pSurface->GetControlPointsCount());
    // A 4 by 3 grid needs exactly 12 control points. With 11 nothing is set and both point counts
    // stay 0, which the next check reports.
    if (lGrid)
    {
        pEvaluator->SetControlPoints(pSurface->GetControlPoints(), unsigned(pUCount), unsigned(pVCount));
    }
    const int lUPoints = lGrid ? int(pEvaluator->GetUPointCount()) : 0;
    const int lVPoints = lGrid ? int(pEvaluator->GetVPointCount()) : 0;
    // Fewer than two samples in a direction would leave no cell to triangulate.
    if (lUPoints < 2 || lVPoints < 2)
    {
        std::printf("Cannot tessellate surface \"%s\": its order, control points or steps give no sample grid.\n",
                    pSurface->GetName());
        return nullptr;
    }
    KFbxMesh* lMesh = CreateMeshFrom(pSurface);
    if (!lMesh)
    {
        return nullptr;
    }
    // One mesh point per sample, with normals mapped one per point; the evaluator then writes
    // straight into these two buffers.
    lMesh->InitControlPoints(lUPoints * lVPoints);
    lMesh->InitNormals(0);
    pEvaluator->SetPointBuffer(lMesh->GetControlPoints());
    pEvaluator->SetNormalBuffer(lMesh->GetNormals());
    // The new points and normals start as zero, so these calls set each w to 1.0 before sampling.
    ResetControlPointWeights(lMesh);
    ResetNormalWeights(lMesh);
    KWeightedMapping lMapping(pSurface->GetControlPointsCount(), lMesh->GetControlPointsCount());
    // The count and normal checks catch InitControlPoints or InitNormals running out of memory,
    // which leaves fewer points or no normal storage; the half-built mesh is then destroyed.
    if (lMesh->GetControlPointsCount() != lUPoints * lVPoints || !lMesh->GetNormals() ||
        !pEvaluator->Evaluate(&lMapping))
    {
        std::printf("Cannot tessellate surface \"%s\": sampling failed.\n", pSurface->GetName());
        lMesh->Destroy(false, false);
        return nullptr;
    }
    // Shapes come first: ConvertShapes points the evaluator at each shape in turn and puts the
    // surface's points back when it is done.
    ConvertShapes(pSurface, lMesh, pEvaluator, pUCount, pVCount);
    ConvertSkin(pSurface, lMesh, lMapping);
    BuildGridPolygons(lMesh, pClosedU, pClosedV, lUPoints, lVPoints, false);
    return lMesh;
}

// Makes a new, empty mesh carrying the geometry's layers and pivot; the control points and
// polygons are added later.
KFbxMesh* KFbxGeometryConverter::CreateMeshFrom(KFbxGeometry* pGeometry)
{
    KFbxMesh* lMesh = KFbxMesh::Create(GetFbxSdkManager(), "");
    if (lMesh)
    {
        lMesh->CopyLayers(*pGeometry);
        lMesh->CopyPivot(*pGeometry);
    }
    return lMesh;
}

// Sets w of every control point to 1.0, so a point stored as (1, 2, 3, 0.25) becomes (1, 2, 3, 1).
void KFbxGeometryConverter::ResetControlPointWeights(KFbxGeometryBase* pGeometry)
{
    KVector4* lPoints = pGeometry->GetControlPoints();
    for (int i = 0; i < pGeometry->GetControlPointsCount(); ++i)
    {
        lPoints[i][3] = 1.0;
    }
}

// Does the same to the direct normals of the first layer that has a normal element; nothing
// happens without one.
void KFbxGeometryConverter::ResetNormalWeights(KFbxGeometryBase* pGeometry)
{
    const KFbxLayer* lLayer = pGeometry->GetLayerOfType(0, KFbxLayerElement::eNORMAL);
    if (!lLayer)
    {
        return;
    }
    KDynamicArray& lNormals = lLayer->GetNormals()->GetDirectArray();
    for (int i = 0; i < lNormals.GetCount(); ++i)
    {
        static_cast<KVector4*>(lNormals.ItemAt(i))->SetAt(3, 1.0);
    }
}

// Samples each shape of the surface into a copy of that shape, sized like the mesh, and adds it to
// the mesh under the surface's shape name. A copy that cannot be sized, sampled or added is
// destroyed, and that shape is left out.
void KFbxGeometryConverter::ConvertShapes(KFbxGeometry* pSurface, KFbxMesh* pMesh, KFBXSurfaceEvaluator* pEvaluator,
                                          int pUCount, int pVCount)
{
    const int lPoints = pMesh->GetControlPointsCount();
    for (int s = 0; s < pSurface->GetShapeCount(); ++s)
    {
        KFbxShape* lShape = pSurface->GetShape(s);
        // A shape that does not match the grid is sampled from the surface
        // itself: a shape with no offset keeps the later shapes' indices.
        KVector4* lGrid = lShape->GetControlPointsCount() == pSurface->GetControlPointsCount()
                              ? lShape->GetControlPoints()
                              : pSurface->GetControlPoints();
        pEvaluator->SetControlPoints(lGrid, unsigned(pUCount), unsigned(pVCount));
        // Kind 2 gives a copy under the same name; its points are then replaced by the samples.
        KFbxShape* lNew = static_cast<KFbxShape*>(lShape->Clone(2));
        if (!lNew)
        {
            continue;
        }
        lNew->InitControlPoints(lPoints);
        lNew->InitNormals(0);
        pEvaluator->SetPointBuffer(lNew->GetControlPoints());
        pEvaluator->SetNormalBuffer(lNew->GetNormals());
        ResetControlPointWeights(lNew);
        ResetNormalWeights(lNew);
        // No mapping is passed: the skin follows the base surface, whose mapping Tessellate has
        // already filled.
        if (lNew->GetControlPointsCount() != lPoints || !lNew->GetNormals() || !pEvaluator->Evaluate(nullptr) ||
            pMesh->AddShape(lNew, pSurface->GetShapeName(s)) < 0)
        {
            lNew->Destroy(false, false);
        }
    }
    // Leaves the evaluator on the surface's points, as Tessellate had set it.
    pEvaluator->SetControlPoints(pSurface->GetControlPoints(), unsigned(pUCount), unsigned(pVCount));
}

// Cuts the sample grid into two triangles per cell and gives every triangle corner its own UV in
// layer 0's diffuse UV element, which is made when missing. A closed direction has as many cells
// as points, and its last cell joins back to point 0; pReversed flips the winding.
void KFbxGeometryConverter::BuildGridPolygons(KFbxMesh* pMesh, bool pClosedU, bool pClosedV, int pUPoints, int pVPoints,
                                              bool pReversed)
{
    KFbxLayer* lLayer = pMesh->GetLayerOfType(0, KFbxLayerElement::eUV);
    KFbxLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
    if (!lUVs)
    {
        lUVs = GetFbxSdkManager()->CreateLayerElementUV("");
        if (!lUVs || !pMesh->GetLayer(0))
        {
            return;
        }
        pMesh->GetLayer(0)->SetUVs(lUVs, KFbxLayerElement::eDIFFUSE_TEXTURES);
    }
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KDynamicArray& lDirect = lUVs->GetDirectArray();

    // With 4 points in U, an open surface has 3 cells and divides by 3. A closed one has 4 cells
    // and divides by 4, and its cell 3 joins columns 3 and 0.
    const int lCellsU = pClosedU ? pUPoints : pUPoints - 1;
    const int lCellsV = pClosedV ? pVPoints : pVPoints - 1;
    const double lDivU = pClosedU ? pUPoints : pUPoints - 1;
    const double lDivV = pClosedV ? pVPoints : pVPoints - 1;
    for (int v = 0; v < lCellsV; ++v)
    {
        for (int u = 0; u < lCellsU; ++u)
        {
            const int lNextU = u + 1 == pUPoints ? 0 : u + 1;
            const int lNextV = v + 1 == pVPoints ? 0 : v + 1;
            // Corners of cell (u, v): A and B lie on row v, C and D on the next row, and B and D
            // in the next column. With 4 points per row, cell (1, 2) uses points 9, 10, 13 and 14.
            const int lA = v * pUPoints + u;
            const int lB = v * pUPoints + lNextU;
            const int lC = lNextV * pUPoints + u;
            const int lD = lNextV * pUPoints + lNextU;
            // One quotient each, so the closing cell of a closed direction
            // reaches 1.0 while its corner is point 0.
            const KVector2 lUVA(u / lDivU, v / lDivV);
            const KVector2 lUVB((u + 1) / lDivU, v / lDivV);
            const KVector2 lUVC(u / lDivU, (v + 1) / lDivV);
            const KVector2 lUVD((u + 1) / lDivU, (v + 1) / lDivV);
            // Each cell appends four UVs of its own, so neighbouring cells share no UV entries.
            // This lets the closing cell use 1.0 where its neighbour at point 0 used 0.0.
            const int lBase = lDirect.GetCount();
            int lIndexA = lBase;
            int lIndexB = lBase + 1;
            const int lIndexC = lBase + 2;
            int lIndexD = lBase + 3;
            lDirect.AddPointer(&lUVA);
            // On a closing column the UVs go in as A, D, C, B, and the B and D indices follow
            // them, so every corner still points at its own UV.
            if (lNextU == 0)
            {
                lDirect.AddPointer(&lUVD);
                lDirect.AddPointer(&lUVC);
                lDirect.AddPointer(&lUVB);
                lIndexD = lBase + 1;
                lIndexB = lBase + 3;
            }
            else
            {
                lDirect.AddPointer(&lUVB);
                lDirect.AddPointer(&lUVC);
                lDirect.AddPointer(&lUVD);
            }
            // The unreversed triangles are A, C, B and B, C, D; the reversed ones wind the other
            // way, as A, B, C and B, D, C.
            const int lFirst[3][2] = {{lA, lIndexA}, {lC, lIndexC}, {lB, lIndexB}};
            const int lFirstReversed[3][2] = {{lA, lIndexA}, {lB, lIndexB}, {lC, lIndexC}};
            const int lSecond[3][2] = {{lB, lIndexB}, {lC, lIndexC}, {lD, lIndexD}};
            const int lSecondReversed[3][2] = {{lB, lIndexB}, {lD, lIndexD}, {lC, lIndexC}};
            for (const auto* lTriangle : {pReversed ? lFirstReversed : lFirst, pReversed ? lSecondReversed : lSecond})
            {
                pMesh->BeginPolygon(-1, -1, -1, true);
                for (int c = 0; c < 3; ++c)
                {
                    pMesh->AddPolygon(lTriangle[c][0], lTriangle[c][1]);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// NURBS surface conversion and U/V exchange

namespace {
// Taken out of a geometry before its U and V change places.
struct Direction
{
    // One parametric direction of a surface: its order, step, type and point count, plus a copy of
    // its knots, so that it outlives the surface's re-initialisation.
    int mOrder;
    int mStep;
    int mType;
    int mCount;
    std::vector<double> mKnots;
};

// A null knot vector gives an empty copy, whatever the knot count says.
template <typename T>
Direction TakeU(const T* pSurface)
{
    const double* lKnots = pSurface->GetUKnotVector();
    const int lCount = lKnots ? pSurface->GetUKnotCount() : 0;
    return {pSurface->GetUOrder(), pSurface->GetUStep(), pSurface->GetNurbUType(), pSurface->GetUCount(),
            std::vector<double>(lKnots, lKnots + lCount)};
}

template <typename T>
Direction TakeV(const T* pSurface)
{
    const double* lKnots = pSurface->GetVKnotVector();
    const int lCount = lKnots ? pSurface->GetVKnotCount() : 0;
    return {pSurface->GetVOrder(), pSurface->GetVStep(), pSurface->GetNurbVType(), pSurface->GetVCount(),
            std::vector<double>(lKnots, lKnots + lCount)};
}

// Writes as many knots as both the target count and the saved vector allow: a target of 7 knots
// given 5 saved keeps its last 2 as the re-initialisation left them. Nothing is written for a null
// target.
void PutKnots(double* pTo, int pCount, const std::vector<double>& pFrom)
{
    for (int k = 0; pTo && k < pCount && size_t(k) < pFrom.size(); ++k)
    {
        pTo[k] = pFrom[size_t(k)];
    }
}

// Gives the surface the two directions as its U and V, keeping its points.
template <typename T>
void SetDirections(T* pSurface, const Direction& pU, const Direction& pV)
{
    // The points are saved first, since InitControlPoints empties them, and are written back in
    // the same order, as many as fit.
    const KVector4* lPoints = pSurface->GetControlPoints();
    const std::vector<KVector4> lSaved(lPoints, lPoints + pSurface->GetControlPointsCount());
    pSurface->SetOrder(pU.mOrder, pV.mOrder);
    pSurface->InitControlPoints(pU.mCount, pU.mType, pV.mCount, pV.mType);
    KVector4* lNew = pSurface->GetControlPoints();
    for (int i = 0; i < pSurface->GetControlPointsCount() && size_t(i) < lSaved.size(); ++i)
    {
        lNew[i] = lSaved[size_t(i)];
    }
    pSurface->SetStep(pU.mStep, pV.mStep);
    PutKnots(pSurface->GetUKnotVector(), pSurface->GetUKnotCount(), pU.mKnots);
    PutKnots(pSurface->GetVKnotVector(), pSurface->GetVKnotCount(), pV.mKnots);
}

// A new surface of the source's class holding a copy of it; null for no
// source.
template <typename T>
T* CreateCopy(KFbxSdkManager* pManager, const T* pSource, const char* pName)
{
    // A null source gives null without creating anything.
    T* lCopy = pSource ? T::Create(pManager, pName) : nullptr;
    if (lCopy)
    {
        lCopy->CopyFrom(*pSource);
    }
    return lCopy;
}

// Exchanges the U and V fields of a surface; the grid is transposed apart.
void ExchangeDirections(KFbxNurbsSurface* pSurface)
{
    // TakeV goes in as the new U, and TakeU as the new V.
    SetDirections(pSurface, TakeV(pSurface), TakeU(pSurface));
}

// A NURB also exchanges its multiplicity vectors, one item per control point
// of their direction.
void ExchangeDirections(KFbxNurb* pNurb)
{
    // The vectors are saved with one item per control point of their direction. For a NURB with 4
    // points in U and 6 in V, that is 4 and 6 items, and the new U vector then takes the 6 old V
    // items.
    const int* lUMult = pNurb->GetUMultiplicityVector();
    const int* lVMult = pNurb->GetVMultiplicityVector();
    const std::vector<int> lUMultiplicity(lUMult, lUMult + (lUMult ? pNurb->GetUCount() : 0));
    const std::vector<int> lVMultiplicity(lVMult, lVMult + (lVMult ? pNurb->GetVCount() : 0));
    SetDirections(pNurb, TakeV(pNurb), TakeU(pNurb));
    int* lNewU = pNurb->GetUMultiplicityVector();
    int* lNewV = pNurb->GetVMultiplicityVector();
    for (size_t i = 0; lNewU && i < lVMultiplicity.size(); ++i)
    {
        lNewU[i] = lVMultiplicity[i];
    }
    for (size_t i = 0; lNewV && i < lUMultiplicity.size(); ++i)
    {
        lNewV[i] = lUMultiplicity[i];
    }
}

// Keeps 0 and 1 and turns any other type into 2, so 3 becomes 2, before the NURB is initialised
// with it.
int ClampType(int pType)
{
    return pType == 0 || pType == 1 ? pType : 2;
}
} // namespace

// Creates a NURB named after the surface and fills it from the surface itself or from a
// U/V-exchanged copy of it. The result is null for a null surface, or when the NURB or the copy
// cannot be made.
KFbxNurb* KFbxGeometryConverter::ConvertNurbsSurfaceToNurbCore(KFbxNurbsSurface* pSurface)
{
    if (!pSurface)
    {
        return nullptr;
    }
    KFbxNurb* lNurb = KFbxNurb::Create(GetFbxSdkManager(), pSurface->GetName());
    if (!lNurb)
    {
        return nullptr;
    }
    // The two classes face opposite ways: a surface that does not flip its
    // normals is exchanged in U and V on the way.
    if (pSurface->GetFlipNormals())
    {
        CopyNurbsSurfaceToNurb(lNurb, pSurface);
    }
    else
    {
        // The copy has U and V exchanged and the first skin's indices transposed, so the NURB
        // receives an aligned grid. The copy is only a step and is destroyed afterwards.
        KFbxNurbsSurface* lSwapped = SwapNurbsSurfaceUV(pSurface, true, true);
        if (!lSwapped)
        {
            lNurb->Destroy(false, false);
            return nullptr;
        }
        CopyNurbsSurfaceToNurb(lNurb, lSwapped);
        lSwapped->Destroy(false, false);
    }
    // After this every NURB point has w equal to 1.0, so TessellateNurbCore later hands the
    // evaluator a weight of 1.0 for each point.
    ResetControlPointWeights(lNurb);
    return lNurb;
}

KFbxNurb* KFbxGeometryConverter::ConvertNurbsSurfaceToNurb(KFbxNurbsSurface* pSurface)
{
    KFbxNurb* lResult = nullptr;
    return KMemoryTry([&] { lResult = ConvertNurbsSurfaceToNurbCore(pSurface); }) ? lResult : nullptr;
}

// Sets the order first, then the grid, with types clamped to 0, 1 or 2, and copies the points up
// to the smaller of the two counts. Knots, steps and swap flags follow, then deformers (as
// clones), shapes (as copies), layers and pivot.
void KFbxGeometryConverter::CopyNurbsSurfaceToNurb(KFbxNurb* pNurb, const KFbxNurbsSurface* pSurface)
{
    pNurb->SetOrder(pSurface->GetUOrder(), pSurface->GetVOrder());
    pNurb->InitControlPoints(pSurface->GetUCount(), ClampType(pSurface->GetNurbUType()), pSurface->GetVCount(),
                             ClampType(pSurface->GetNurbVType()));
    const KVector4* lFrom = pSurface->GetControlPoints();
    KVector4* lTo = pNurb->GetControlPoints();
    const int lCount = std::min(pNurb->GetControlPointsCount(), pSurface->GetControlPointsCount());
    for (int i = 0; i < lCount; ++i)
    {
        lTo[i] = lFrom[i];
    }
    PutKnots(pNurb->GetUKnotVector(), pNurb->GetUKnotCount(), TakeU(pSurface).mKnots);
    PutKnots(pNurb->GetVKnotVector(), pNurb->GetVKnotCount(), TakeV(pSurface).mKnots);
    pNurb->SetStep(pSurface->GetUStep(), pSurface->GetVStep());
    pNurb->SetLinkSwapFlag(pSurface->GetLinkSwapFlag());
    pNurb->SetUVSwapFlag(pSurface->GetUVSwapFlag());
    pNurb->CopyDeformers(*pSurface);
    pNurb->CopyShapes(*pSurface);
    pNurb->CopyLayers(*pSurface);
    pNurb->CopyPivot(*pSurface);
}

// The counts are read before the exchange, so the skin indices are mapped from the old layout,
// while the grid and shapes are transposed with the new counts. For U = 3, V = 2, point (u 1, v 1)
// at old index 4 goes to 1 * 2 + 1 = 3 in the new 2 by 3 layout, for the skin and the grid alike.
template <typename T>
void KFbxGeometryConverter::ExchangeAndTranspose(T* pCopy, bool pExchange, bool pTransposeSkin)
{
    const int lUCount = pCopy->GetUCount();
    const int lVCount = pCopy->GetVCount();
    if (pExchange)
    {
        ExchangeDirections(pCopy);
    }
    if (pTransposeSkin)
    {
        TransposeSkinIndices(pCopy, lUCount, lVCount);
    }
    // The grid turns with the shapes so that both stay aligned.
    TransposeGrid(pCopy, pCopy->GetUCount(), pCopy->GetVCount());
    for (int s = 0; s < pCopy->GetShapeCount(); ++s)
    {
        // Each shape is transposed with the same counts, so its points stay paired with the
        // surface's.
        TransposeShapeControlPoints(pCopy->GetShape(s), pCopy->GetUCount(), pCopy->GetVCount());
    }
}

// Returns a copy of the surface with the same name; with neither flag set the copy comes back
// unchanged. The result is null for a null surface or when the copy cannot be made.
KFbxNurbsSurface* KFbxGeometryConverter::SwapNurbsSurfaceUVCore(const KFbxNurbsSurface* pSurface, bool pExchange,
                                                                bool pTransposeSkin)
{
    KFbxNurbsSurface* lCopy = CreateCopy(GetFbxSdkManager(), pSurface, pSurface ? pSurface->GetName() : "");
    if (!lCopy || (!pExchange && !pTransposeSkin))
    {
        return lCopy;
    }
    ExchangeAndTranspose(lCopy, pExchange, pTransposeSkin);
    // The copy's trim curves are the clones the surface copy made.
    for (int n = 0; n < GetSrcNodeCount(lCopy); ++n)
    {
        if (KFbxNurbsCurve* lCurve = GetSrcNode(lCopy, n)->GetNurbsCurve())
        {
            // Each 2D trim curve gets its x and y exchanged, to follow the surface's exchanged
            // parameters.
            SwapCurveUV(lCurve);
        }
    }
    return lCopy;
}

KFbxNurbsSurface* KFbxGeometryConverter::SwapNurbsSurfaceUV(const KFbxNurbsSurface* pSurface, bool pExchange,
                                                            bool pTransposeSkin)
{
    KFbxNurbsSurface* lResult = nullptr;
    return KMemoryTry([&] { lResult = SwapNurbsSurfaceUVCore(pSurface, pExchange, pTransposeSkin); }) ? lResult
                                                                                                      : nullptr;
}

// Works as for NURBS surfaces, but the copy is unnamed and has no trim curves to visit.
KFbxNurb* KFbxGeometryConverter::SwapNurbUVCore(const KFbxNurb* pNurb, bool pExchange, bool pTransposeSkin)
{
    KFbxNurb* lCopy = CreateCopy(GetFbxSdkManager(), pNurb, "");
    if (!lCopy || (!pExchange && !pTransposeSkin))
    {
        return lCopy;
    }
    ExchangeAndTranspose(lCopy, pExchange, pTransposeSkin);
    return lCopy;
}

KFbxNurb* KFbxGeometryConverter::SwapNurbUV(const KFbxNurb* pNurb, bool pExchange, bool pTransposeSkin)
{
    KFbxNurb* lResult = nullptr;
    return KMemoryTry([&] { lResult = SwapNurbUVCore(pNurb, pExchange, pTransposeSkin); }) ? lResult : nullptr;
}

void KFbxGeometryConverter::TransposeShapeControlPoints(KFbxShape* pShape, int pUCount, int pVCount)
{
    if (pShape)
    {
        TransposeGrid(pShape, pUCount, pVCount);
    }
}

// Exchanges x and y of every control point of a curve of dimension 2; other curves are left alone.
bool KFbxGeometryConverter::SwapCurveUV(KFbxNurbsCurve* pCurve)
{
    if (pCurve && pCurve->GetDimension() == 2)
    {
        KVector4* lPoints = pCurve->GetControlPoints();
        for (int i = 0; i < pCurve->GetControlPointsCount(); ++i)
        {
            std::swap(lPoints[i][0], lPoints[i][1]);
        }
    }
    return false;
}

// Point r * U + c takes old point c * V + r, so with U = 2 and V = 3, point 3 (r 1, c 1) takes old
// point 4. Nothing happens unless U times V equals the point count, a product taken in 64 bits so
// it cannot overflow. The old points are copied first, since every slot is overwritten.
void KFbxGeometryConverter::TransposeGrid(KFbxGeometryBase* pGeometry, int pUCount, int pVCount)
{
    if (pUCount <= 0 || pVCount <= 0 ||
        int64_t(pUCount) * int64_t(pVCount) != int64_t(pGeometry->GetControlPointsCount()))
    {
        return;
    }
    KVector4* lPoints = pGeometry->GetControlPoints();
    const std::vector<KVector4> lOld(lPoints, lPoints + pGeometry->GetControlPointsCount());
    for (int r = 0; r < pVCount; ++r)
    {
        for (int c = 0; c < pUCount; ++c)
        {
            lPoints[r * pUCount + c] = lOld[size_t(c) * size_t(pVCount) + size_t(r)];
        }
    }
}

// Only the first skin's clusters are remapped, with the same rule as the grid: index i becomes (i
// % U) * V + i / U, so 4 with U 3 and V 2 becomes 3. Indices outside the grid keep their value.
void KFbxGeometryConverter::TransposeSkinIndices(KFbxGeometry* pGeometry, int pUCount, int pVCount)
{
    KFbxSkin* lSkin = FirstSkin(pGeometry);
    if (!lSkin || pUCount <= 0 || pVCount <= 0)
    {
        return;
    }
    const int64_t lPoints = int64_t(pUCount) * int64_t(pVCount);
    for (int c = 0; c < lSkin->GetClusterCount(); ++c)
    {
        KFbxCluster* lCluster = lSkin->GetCluster(c);
        int* lIndices = lCluster->GetControlPointIndices();
        for (int k = 0; k < lCluster->GetControlPointIndicesCount(); ++k)
        {
            if (lIndices[k] >= 0 && lIndices[k] < lPoints)
            {
                lIndices[k] = (lIndices[k] % pUCount) * pVCount + lIndices[k] / pUCount;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Mesh triangulation

KFbxMesh* KFbxGeometryConverter::TriangulateMeshCore(const KFbxMesh* pMesh)
{
    // Builds a new mesh from the source. Layers, points, deformers, shapes and pivot come through
    // the geometry copy, the polygons are rebuilt as triangles, and each polygon-mapped layer
    // element and each edge is rebuilt to follow them. Polygons with fewer than three vertices are
    // dropped.
    if (!pMesh)
    {
        return nullptr;
    }
    KFbxMesh* lMesh = KFbxMesh::Create(GetFbxSdkManager(), "");
    if (!lMesh)
    {
        return nullptr;
    }
    // The qualified call runs the geometry-level copy, so the polygons are added below rather than
    // copied.
    lMesh->KFbxGeometry::CopyFrom(*pMesh);
    // The copy's polygon-mapped items still match the old polygons, so they are emptied here and
    // refilled triangle by triangle.
    ClearPolygonMappedElements(lMesh);

    const int lVertexCount = PolygonVertexCount(pMesh);
    const int* lVertices = pMesh->GetPolygonVertices();
    const int lEdgeCount = pMesh->GetEdgeCount();
    // For the edge starting at each source polygon vertex, where the same
    // edge starts in the new mesh; -1 for edges of dropped polygons.
    std::vector<int> lEdgeMap;
    // New-mesh positions where a triangle corner starts a diagonal; they become extra edges after
    // the source's own.
    std::vector<int> lDiagonals;
    if (lEdgeCount > 0)
    {
        lEdgeMap.assign(size_t(lVertexCount), -1);
    }

    const KFbxLayer* lLayer0 = pMesh->GetLayer(0);
    const KFbxLayerElementMaterial* lMaterials = lLayer0 ? lLayer0->GetMaterials() : nullptr;
    const int* lMaterialIndices = pMesh->GetMaterialIndices();
    // Per-polygon material indices are passed to BeginPolygon, so each triangle takes its
    // polygon's material.
    const bool lMaterialPerPolygon =
        lMaterials && lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON && lMaterialIndices;

    int lStackIndices[kStackIndexCount];
    std::vector<int> lHeapIndices;
    std::vector<int> lEdgeStarts;
    int lStart = 0;
    int lBase = 0;
    for (int p = 0; p < pMesh->GetPolygonCount(); lStart += pMesh->GetPolygonSize(p), ++p)
    {
        const int lSize = pMesh->GetPolygonSize(p);
        if (lSize < 3)
        {
            continue;
        }
        // A polygon past the material index array, or a mesh without per-polygon materials, gets
        // -1.
        const int lMaterial =
            (lMaterialPerPolygon && p < lMaterials->GetIndexArray().GetCount()) ? lMaterialIndices[p] : -1;
        const int lTriangles = lSize - 2;
        int* lIndices = lStackIndices;
        // A polygon of up to 172 vertices needs at most 510 indices and stays on the stack. One of
        // 173 vertices needs 513 and uses the heap vector, which is kept for later large polygons.
        if (3 * lTriangles >= kStackIndexCount)
        {
            lHeapIndices.resize(size_t(3) * size_t(lTriangles));
            lIndices = lHeapIndices.data();
        }
        BuildPolygonTriangleIndices(lIndices, lSize);
        for (int t = 0; t < lTriangles; ++t)
        {
            lMesh->BeginPolygon(lMaterial, -1, -1, false);
            for (int c = 0; c < 3; ++c)
            {
                // lStart is where the polygon's corners begin in the source's polygon-vertex
                // array; the local index picks one of them.
                lMesh->AddPolygon(lVertices[lStart + lIndices[3 * t + c]], -1);
            }
        }
        if (!lEdgeMap.empty())
        {
            // Each polygon edge j -> j + 1 is the triangle corner at vertex j
            // whose next corner is vertex j + 1.
            for (int i = 0; i < 3 * lTriangles; ++i)
            {
                const int lFrom = lIndices[i];
                const int lTo = lIndices[i % 3 == 2 ? i - 2 : i + 1];
                // For a pentagon, the triangles (0, 1, 2), (2, 3, 0), (0, 3, 4) give corners 0, 1,
                // 3, 7 and 8 as the edges 0-1, 1-2, 2-3, 3-4 and 4-0. A corner whose next corner
                // is not the next polygon vertex starts a diagonal or a closing side instead.
                if (lTo == (lFrom + 1) % lSize)
                {
                    lEdgeMap[size_t(lStart + lFrom)] = lBase + i;
                }
            }
            if (lSize >= 4)
            {
                // A polygon's n - 3 diagonals start at corner 2 of its first triangle and at
                // corner 1 of each later triangle up to n - 4. For the pentagon these are corners
                // 2 (edge 2-0) and 4 (edge 3-0).
                lDiagonals.push_back(lBase + 2);
                for (int i = 1; i <= lSize - 4; ++i)
                {
                    lDiagonals.push_back(lBase + 3 * i + 1);
                }
            }
        }
        // Layer items are appended in the same triangle order as the polygons, so item positions
        // line up with the triangles.
        TriangulatePolygonLayers(lMesh, pMesh, p, lStart, lSize, lIndices);
        // lBase counts the corners written so far, which is the new polygon-vertex position of the
        // next polygon's first corner.
        lBase += 3 * lTriangles;
    }

    if (lEdgeCount > 0)
    {
        // The source's edges keep their order and are followed by the diagonals, so 5 edges and
        // one pentagon give 5 + 2 = 7.
        lMesh->SetEdgeCount(lEdgeCount + int(lDiagonals.size()));
        for (int e = 0; e < lEdgeCount; ++e)
        {
            // An edge that names no polygon vertex of the source is kept as
            // the file gave it; one of a dropped polygon becomes -1, since
            // its old position would now fall inside another polygon.
            const int lEdge = pMesh->GetEdgeAt(e);
            const bool lKnown = lEdge >= 0 && lEdge < lVertexCount;
            lMesh->SetEdgeAt(e, lKnown ? lEdgeMap[size_t(lEdge)] : lEdge);
        }
        for (size_t d = 0; d < lDiagonals.size(); ++d)
        {
            lMesh->SetEdgeAt(lEdgeCount + int(d), lDiagonals[d]);
        }
    }
    return lMesh;
}

KFbxMesh* KFbxGeometryConverter::TriangulateMesh(const KFbxMesh* pMesh)
{
    KFbxMesh* lResult = nullptr;
    return KMemoryTry([&] { lResult = TriangulateMeshCore(pMesh); }) ? lResult : nullptr;
}

// Empties the polygon-mapped element data in every layer. An indexed element loses only its index
// array and keeps its direct values, for the new indices to point into.
void KFbxGeometryConverter::ClearPolygonMappedElements(KFbxMesh* pMesh)
{
    for (int l = 0; l < pMesh->GetLayerCount(); ++l)
    {
        const KFbxLayer* lLayer = pMesh->GetLayer(l);
        ForEachPolygonElementKind([lLayer](KFbxLayerElementType pType, bool pUVSet) {
            if (KFbxLayerElementTemplate* lElement = lLayer->GetLayerElementOfType(pType, pUVSet))
            {
                ClearPolygonMappedElement(lElement);
            }
        });
    }
}

void KFbxGeometryConverter::ClearPolygonMappedElement(KFbxLayerElementTemplate* pElement)
{
    if (!IsPolygonMapped(pElement))
    {
        return;
    }
    if (IsIndexed(pElement))
    {
        pElement->GetIndexArray().Clear();
    }
    else
    {
        pElement->GetDirectArray().Clear();
    }
}

// For each layer of the new mesh, appends to its polygon-mapped elements the items of one source
// polygon's triangles. It stops at the first layer the source lacks.
void KFbxGeometryConverter::TriangulatePolygonLayers(KFbxMesh* pNew, const KFbxMesh* pSource, int pPolygon, int pStart,
                                                     int pCount, const int* pTriangles)
{
    for (int l = 0; l < pNew->GetLayerCount(); ++l)
    {
        const KFbxLayer* lNewLayer = pNew->GetLayer(l);
        const KFbxLayer* lSourceLayer = pSource->GetLayer(l);
        if (!lSourceLayer)
        {
            return;
        }
        ForEachPolygonElementKind([&](KFbxLayerElementType pType, bool pUVSet) {
            KFbxLayerElementTemplate* lNew = lNewLayer->GetLayerElementOfType(pType, pUVSet);
            const KFbxLayerElementTemplate* lSource = lSourceLayer->GetLayerElementOfType(pType, pUVSet);
            if (!lNew || !lSource)
            {
                return;
            }
            // BeginPolygon already keeps layer 0's per-polygon material
            // indices, one per triangle; appending here would add n - 2 more.
            if (l == 0 && pType == KFbxLayerElement::eMATERIAL &&
                lNew->GetMappingMode() == KFbxLayerElement::eBY_POLYGON && IsIndexed(lNew))
            {
                return;
            }
            TriangulateElement(lNew, lSource, pCount, pStart, pPolygon, pTriangles);
        });
    }
}

// Copies the items of one source polygon into the new element. Per polygon vertex, it adds one
// item per triangle corner; per polygon, it adds the polygon's item once per triangle. Indexed
// elements copy index entries and direct ones copy values; other reference modes and mismatched
// item sizes add nothing.
void KFbxGeometryConverter::TriangulateElement(KFbxLayerElementTemplate* pNew, const KFbxLayerElementTemplate* pSource,
                                               int pCount, int pStart, int pPolygon, const int* pTriangles)
{
    if (pCount < 3)
    {
        return;
    }
    const bool lIndexed = IsIndexed(pSource);
    if (!lIndexed && pSource->GetReferenceMode() != KFbxLayerElement::eDIRECT)
    {
        return;
    }
    const KDynamicArray& lFrom = lIndexed ? pSource->GetIndexArray() : pSource->GetDirectArray();
    KDynamicArray& lTo = lIndexed ? pNew->GetIndexArray() : pNew->GetDirectArray();
    if (lFrom.GetItemSize() != lTo.GetItemSize())
    {
        return;
    }
    const int lTriangles = pCount - 2;
    auto lAppend = [&](int pItem) {
        // A position outside the source array is skipped rather than read.
        if (pItem >= 0 && pItem < lFrom.GetCount())
        {
            lTo.AddPointer(lFrom.ItemAt(pItem));
        }
    };
    switch (pSource->GetMappingMode())
    {
    case KFbxLayerElement::eBY_POLYGON_VERTEX:
        // A quad starting at source position 10, with triangles (0, 1, 2) and (2, 3, 0), appends
        // items 10, 11, 12, 12, 13, 10.
        for (int i = 0; i < 3 * lTriangles; ++i)
        {
            lAppend(pStart + pTriangles[i]);
        }
        break;
    case KFbxLayerElement::eBY_POLYGON:
        for (int t = 0; t < lTriangles; ++t)
        {
            lAppend(pPolygon);
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Split per polygon vertex

bool KFbxGeometryConverter::SplitMeshPerPolygonVertexCore(KFbxMesh* pMesh)
{
    // Gives every polygon vertex its own control point, so normals stored per polygon vertex
    // become per control point. The call refuses and leaves the mesh untouched unless the normals
    // number as many as the polygon vertices, every shape has the mesh's point count and as many
    // normals, and every polygon vertex names an existing point.
    if (!pMesh)
    {
        return false;
    }
    const int lPointCount = pMesh->GetControlPointsCount();
    const int lVertexCount = PolygonVertexCount(pMesh);
    if (NormalCount(pMesh) != lVertexCount)
    {
        return false;
    }
    for (int s = 0; s < pMesh->GetShapeCount(); ++s)
    {
        const KFbxShape* lShape = pMesh->GetShape(s);
        if (lShape->GetControlPointsCount() != lPointCount || NormalCount(lShape) != lVertexCount)
        {
            return false;
        }
    }
    int* lVertices = pMesh->GetPolygonVertices();
    for (int i = 0; i < lVertexCount; ++i)
    {
        if (lVertices[i] < 0 || lVertices[i] >= lPointCount)
        {
            return false;
        }
    }

    // The normal count check proved this layer exists. Once point i is polygon vertex i, normal i
    // belongs to point i, so the mapping becomes by control point without moving any normal.
    pMesh->GetLayerOfType(0, KFbxLayerElement::eNORMAL)
        ->GetNormals()
        ->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    if (!ExpandPointsPerPolygonVertex(pMesh, lVertices, lVertexCount))
    {
        return false;
    }
    for (int s = 0; s < pMesh->GetShapeCount(); ++s)
    {
        KFbxShape* lShape = pMesh->GetShape(s);
        lShape->GetLayerOfType(0, KFbxLayerElement::eNORMAL)
            ->GetNormals()
            ->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
        // Shapes are expanded with the mesh's polygon vertices, since their points match the
        // mesh's one for one.
        ExpandPointsPerPolygonVertex(lShape, lVertices, lVertexCount);
    }

    // Each old point relates with weight 1.0 to each polygon vertex that used it. So a cluster
    // weight on old point 2, used by polygon vertices 2 and 3, lands in absolute value on new
    // points 2 and 3. The old clusters are removed, destroyed and replaced by the converted ones.
    if (KFbxSkin* lSkin = FirstSkin(pMesh))
    {
        KPointerArray lOld;
        for (int c = 0; c < lSkin->GetClusterCount(); ++c)
        {
            lOld.Add(lSkin->GetCluster(c));
        }
        KWeightedMapping lMapping(lPointCount, lVertexCount);
        for (int i = 0; i < lVertexCount; ++i)
        {
            lMapping.AddRelation(lVertices[i], i, 1.0);
        }
        KPointerArray lNew;
        ConvertClusters(lOld, lPointCount, lNew, lVertexCount, lMapping);
        for (int c = 0; c < lOld.GetCount(); ++c)
        {
            KFbxCluster* lCluster = static_cast<KFbxCluster*>(lOld.GetAt(c));
            lSkin->RemoveCluster(lCluster);
            lCluster->Destroy(false, false);
        }
        for (int c = 0; c < lNew.GetCount(); ++c)
        {
            // A cluster the skin refuses is left out of it; the conversion goes on.
            (void)lSkin->ConnectSrcObject(static_cast<KFbxCluster*>(lNew.GetAt(c)));
        }
    }

    // Polygon vertex i now is point i, so the array becomes 0, 1, 2 and so on.
    for (int i = 0; i < lVertexCount; ++i)
    {
        lVertices[i] = i;
    }
    return true;
}

bool KFbxGeometryConverter::SplitMeshPerPolygonVertex(KFbxMesh* pMesh)
{
    bool lResult = false;
    return KMemoryTry([&] { lResult = SplitMeshPerPolygonVertexCore(pMesh); }) ? lResult : false;
}

// Point i becomes a copy of the old point named by polygon vertex i: polygon vertices 0, 1, 2, 2,
// 1, 3 give six points copied from old points 0, 1, 2, 2, 1 and 3. The indices must lie within the
// old points. The result is false when the new storage cannot be had.
bool KFbxGeometryConverter::ExpandPointsPerPolygonVertex(KFbxGeometryBase* pGeometry, const int* pPolygonVertices,
                                                         int pCount)
{
    const KVector4* lPoints = pGeometry->GetControlPoints();
    std::vector<KVector4> lOld(lPoints, lPoints + pGeometry->GetControlPointsCount());
    pGeometry->InitControlPoints(pCount);
    if (pGeometry->GetControlPointsCount() != pCount)
    {
        return false;
    }
    KVector4* lNew = pGeometry->GetControlPoints();
    for (int i = 0; i < pCount; ++i)
    {
        lNew[i] = lOld[size_t(pPolygonVertices[i])];
    }
    return true;
}

// ---------------------------------------------------------------------------
// Skin transfer

void KFbxGeometryConverter::ConvertSkin(KFbxGeometry* pOld, KFbxGeometry* pNew, KWeightedMapping& pPointMapping)
{
    // Rebuilds the old geometry's first skin on the new one: the clusters are converted through
    // the point mapping and connected to a clone of that skin, which is added as a deformer. When
    // the old geometry has no skin, the new one ends up with none.
    KFbxSkin* lOldSkin = FirstSkin(pOld);
    KPointerArray lOldClusters;
    if (lOldSkin)
    {
        for (int c = 0; c < lOldSkin->GetClusterCount(); ++c)
        {
            lOldClusters.Add(lOldSkin->GetCluster(c));
        }
    }
    // Every skin already on the new geometry is destroyed, so the clone will be its only skin.
    while (KFbxSkin* lSkin = FirstSkin(pNew))
    {
        lSkin->Destroy(false, false);
    }
    if (!lOldSkin)
    {
        return;
    }
    KPointerArray lNewClusters;
    ConvertClusters(lOldClusters, pOld->GetControlPointsCount(), lNewClusters, pNew->GetControlPointsCount(),
                    pPointMapping);
    KFbxSkin* lNewSkin = static_cast<KFbxSkin*>(lOldSkin->Clone(0));
    if (!lNewSkin)
    {
        // Without a skin to hold them, the converted clusters are destroyed, so none is left
        // unconnected.
        for (int c = 0; c < lNewClusters.GetCount(); ++c)
        {
            static_cast<KFbxCluster*>(lNewClusters.GetAt(c))->Destroy(false, false);
        }
        return;
    }
    for (int c = 0; c < lNewClusters.GetCount(); ++c)
    {
        // A cluster the skin refuses is left out of it; the conversion goes on.
        (void)lNewSkin->ConnectSrcObject(static_cast<KFbxCluster*>(lNewClusters.GetAt(c)));
    }
    pNew->AddDeformer(lNewSkin);
}

// Makes one new cluster per old cluster, with the old link, model, user data and matrices,
// weighted on the new points. Nothing is made when there are no old clusters, or when the
// mapping's destination count differs from the new point count.
void KFbxGeometryConverter::ConvertClusters(const KPointerArray& pOldClusters, int pOldPointCount,
                                            KPointerArray& pNewClusters, int pNewPointCount,
                                            KWeightedMapping& pPointMapping)
{
    if (pOldClusters.GetCount() == 0 || pPointMapping.GetElementCount(KWeightedMapping::eDestination) != pNewPointCount)
    {
        return;
    }
    // The first cluster's link mode decides normalisation for all of them.
    const KFbxCluster::ELinkMode lMode = static_cast<const KFbxCluster*>(pOldClusters.GetAt(0))->GetLinkMode();
    // Absolute values: cardinal bases weigh some control points negatively,
    // and their magnitude is what binds a point to a cluster.
    pPointMapping.Normalize(KWeightedMapping::eDestination, true);

    // Relates each old cluster to the old points it binds, with the cluster's weights, normalised
    // over each point when the mode asks for it.
    KWeightedMapping lClusterMapping(pOldClusters.GetCount(), pOldPointCount);
    FillClusterMapping(pOldClusters, lClusterMapping);
    if (lMode == KFbxCluster::eNORMALIZE)
    {
        lClusterMapping.Normalize(KWeightedMapping::eDestination, true);
    }

    for (int i = 0; i < pOldClusters.GetCount(); ++i)
    {
        const KFbxCluster* lOld = static_cast<const KFbxCluster*>(pOldClusters.GetAt(i));
        KFbxCluster* lNew = KFbxCluster::Create(GetFbxSdkManager(), "");
        if (!lNew)
        {
            continue;
        }
        lNew->SetLink(lOld->GetLink());
        lNew->SetAssociateModel(lOld->GetAssociateModel());
        lNew->SetUserData(lOld->GetUserDataID().Buffer(), lOld->GetUserData().Buffer());
        // Normalised weights sum to one per point, which "Total1" states.
        lNew->SetLinkMode(lMode == KFbxCluster::eNORMALIZE ? KFbxCluster::eTOTAL1 : lMode);
        KTransformMatrix lMatrix;
        // The same matrix serves as output for each getter in turn; each setter reads it before
        // the next getter overwrites it.
        lNew->SetTransformMatrix(lOld->GetTransformMatrix(lMatrix));
        lNew->SetTransformLinkMatrix(lOld->GetTransformLinkMatrix(lMatrix));
        lNew->SetTransformAssociateModelMatrix(lOld->GetTransformAssociateModelMatrix(lMatrix));
        ComputeClusterWeights(i, lClusterMapping, pPointMapping, lNew);
        pNewClusters.Add(lNew);
    }
}

// Indices outside the old point range are dropped, so a cluster naming point 12 of a 10-point
// geometry binds nothing there.
void KFbxGeometryConverter::FillClusterMapping(const KPointerArray& pOldClusters, KWeightedMapping& pClusterMapping)
{
    const int lPointCount = pClusterMapping.GetElementCount(KWeightedMapping::eDestination);
    for (int i = 0; i < pOldClusters.GetCount(); ++i)
    {
        const KFbxCluster* lCluster = static_cast<const KFbxCluster*>(pOldClusters.GetAt(i));
        const int* lIndices = lCluster->GetControlPointIndices();
        const double* lWeights = lCluster->GetControlPointWeights();
        for (int k = 0; k < lCluster->GetControlPointIndicesCount(); ++k)
        {
            if (lIndices[k] >= 0 && lIndices[k] < lPointCount)
            {
                pClusterMapping.AddRelation(i, lIndices[k], lWeights[k]);
            }
        }
    }
}

// The weight of new point j is the sum, over the old points k the cluster binds, of |point weight
// k to j * cluster weight on k|. A cluster binding old point 5 with 0.8, where point 5 feeds new
// points 10 and 11 with 0.25 and 0.75, gives 0.2 and 0.6. New points left at 0.0 get no entry.
void KFbxGeometryConverter::ComputeClusterWeights(int pCluster, KWeightedMapping& pClusterMapping,
                                                  KWeightedMapping& pPointMapping, KFbxCluster* pNewCluster)
{
    const int lOldCount = pPointMapping.GetElementCount(KWeightedMapping::eSource);
    const int lNewCount = pPointMapping.GetElementCount(KWeightedMapping::eDestination);
    std::vector<double> lWeights(size_t(lNewCount), 0.0);
    const int lPoints = pClusterMapping.GetRelationCount(KWeightedMapping::eSource, pCluster);
    for (int r = 0; r < lPoints; ++r)
    {
        const KWeightedMapping::KRelation& lBinding =
            pClusterMapping.GetRelation(KWeightedMapping::eSource, pCluster, r);
        if (lBinding.mIndex < 0 || lBinding.mIndex >= lOldCount)
        {
            continue;
        }
        const int lTargets = pPointMapping.GetRelationCount(KWeightedMapping::eSource, lBinding.mIndex);
        for (int q = 0; q < lTargets; ++q)
        {
            const KWeightedMapping::KRelation& lTarget =
                pPointMapping.GetRelation(KWeightedMapping::eSource, lBinding.mIndex, q);
            if (lTarget.mIndex >= 0 && lTarget.mIndex < lNewCount)
            {
                lWeights[size_t(lTarget.mIndex)] += std::fabs(lTarget.mWeight * lBinding.mWeight);
            }
        }
    }
    for (int j = 0; j < lNewCount; ++j)
    {
        if (lWeights[size_t(j)] != 0.0)
        {
            pNewCluster->AddControlPointIndex(j, lWeights[size_t(j)]);
        }
    }
}
