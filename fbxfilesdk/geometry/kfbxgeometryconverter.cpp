// The converter of geometry into triangle meshes: in-place attribute
// exchange that keeps shape animation, mesh triangulation with edges and
// layer data, the split of a mesh per polygon vertex, and the transfer of
// the first skin through a weighted mapping of points.
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"

#include <cmath>
#include <new>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/kweightedmapping.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"

KFBXOBJECT_IMPLEMENT(KFbxGeometryConverter)

namespace {
// Polygons up to this many triangle indices are triangulated without a heap
// block.
constexpr int kStackIndexCount = 512;

int PolygonVertexCount(const KFbxMesh* pMesh)
{
    int lCount = 0;
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        lCount += pMesh->GetPolygonSize(p);
    }
    return lCount;
}

bool IsIndexed(const KFbxLayerElement* pElement)
{
    return pElement->GetReferenceMode() == KFbxLayerElement::eINDEX ||
           pElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT;
}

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
    pVisit(KFbxLayerElement::eNORMAL, false);
    pVisit(KFbxLayerElement::eMATERIAL, false);
    pVisit(KFbxLayerElement::ePOLYGON_GROUP, false);
    pVisit(KFbxLayerElement::eVERTEX_COLOR, false);
    pVisit(KFbxLayerElement::eDIFFUSE_TEXTURES, false);
    pVisit(KFbxLayerElement::eDIFFUSE_TEXTURES, true);
    for (int k = KFbxLayerElement::eEMISSIVE_TEXTURES; k <= KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES; ++k)
    {
        pVisit(KFbxLayerElementType(k), false);
        pVisit(KFbxLayerElementType(k), true);
    }
}

KFbxSkin* FirstSkin(KFbxGeometry* pGeometry)
{
    if (pGeometry->GetDeformerCountOfType(KFbxDeformer::eSKIN) == 0)
    {
        return nullptr;
    }
    return static_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(0, KFbxDeformer::eSKIN));
}

int NormalCount(const KFbxLayerContainer* pContainer)
{
    const KFbxLayer* lLayer = pContainer->GetLayerOfType(0, KFbxLayerElement::eNORMAL);
    return lLayer ? lLayer->GetNormals()->GetDirectArray().GetCount() : -1;
}
} // namespace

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
    for (int m = 1; lWritten < lTriangles; ++m)
    {
        const int lLeft = m + 2;
        const int lRightBefore = m == 1 ? 0 : pCount - (m - 1);
        const int lRight = pCount - m;
        int* lOut = pOut + 3 * lWritten;
        lOut[0] = lLeft - 1;
        lOut[1] = lLeft;
        lOut[2] = lRightBefore;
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

bool KFbxGeometryConverter::TriangulateInPlace(KFbxNode* pNode)
{
    KFbxGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    if (!lGeometry || lGeometry->GetAttributeType() != KFbxNodeAttribute::eMESH)
    {
        return false;
    }
    KFbxMesh* lMesh = TriangulateMesh(pNode->GetMesh());
    if (!lMesh)
    {
        return false;
    }
    return ReplaceNodeAttribute(pNode, lMesh);
}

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
    std::vector<KFCurve*> lSaved;
    for (int t = 1; t < lTakes; ++t)
    {
        KFbxTakeNode* lTake = pNode->GetTakeNode(t);
        for (int s = 0; s < lShapes; ++s)
        {
            KFCurve* lCurve = lOld->GetShapeChannel(lTake, s);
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
    if (lNew == pNewAttribute)
    {
        for (int t = 1; t < lTakes; ++t)
        {
            KFbxTakeNode* lTake = pNode->GetTakeNode(t);
            for (int s = 0; s < lShapes; ++s)
            {
                const KFCurve* lCopy = lSaved[size_t(t - 1) * size_t(lShapes) + size_t(s)];
                KFCurve* lCurve = (lCopy && s < lNew->GetShapeCount()) ? lNew->GetShapeChannel(lTake, s) : nullptr;
                if (lCurve)
                {
                    lCurve->CopyFrom(*lCopy, true);
                }
            }
        }
    }
    lOld->Destroy(false, false);
    for (auto lIt = lSaved.rbegin(); lIt != lSaved.rend(); ++lIt)
    {
        KFCurve::Destroy(*lIt);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Mesh triangulation

KFbxMesh* KFbxGeometryConverter::TriangulateMesh(const KFbxMesh* pMesh)
{
    if (!pMesh)
    {
        return nullptr;
    }
    KFbxMesh* lMesh = KFbxMesh::Create(GetFbxSdkManager(), "");
    if (!lMesh)
    {
        return nullptr;
    }
    lMesh->KFbxGeometry::CopyFrom(*pMesh);
    ClearPolygonMappedElements(lMesh);

    const int lVertexCount = PolygonVertexCount(pMesh);
    const int* lVertices = pMesh->GetPolygonVertices();
    const int lEdgeCount = pMesh->GetEdgeCount();
    // For the edge starting at each source polygon vertex, where the same
    // edge starts in the new mesh; -1 for edges of dropped polygons.
    std::vector<int> lEdgeMap;
    std::vector<int> lDiagonals;
    if (lEdgeCount > 0)
    {
        lEdgeMap.assign(size_t(lVertexCount), -1);
    }

    const KFbxLayer* lLayer0 = pMesh->GetLayer(0);
    const KFbxLayerElementMaterial* lMaterials = lLayer0 ? lLayer0->GetMaterials() : nullptr;
    const int* lMaterialIndices = pMesh->GetMaterialIndices();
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
        const int lMaterial =
            (lMaterialPerPolygon && p < lMaterials->GetIndexArray().GetCount()) ? lMaterialIndices[p] : -1;
        const int lTriangles = lSize - 2;
        int* lIndices = lStackIndices;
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
                if (lTo == (lFrom + 1) % lSize)
                {
                    lEdgeMap[size_t(lStart + lFrom)] = lBase + i;
                }
            }
            if (lSize >= 4)
            {
                lDiagonals.push_back(lBase + 2);
                for (int i = 1; i <= lSize - 4; ++i)
                {
                    lDiagonals.push_back(lBase + 3 * i + 1);
                }
            }
        }
        TriangulatePolygonLayers(lMesh, pMesh, p, lStart, lSize, lIndices);
        lBase += 3 * lTriangles;
    }

    if (lEdgeCount > 0)
    {
        lMesh->SetEdgeCount(lEdgeCount + int(lDiagonals.size()));
        for (int e = 0; e < lEdgeCount; ++e)
        {
            // An edge that names no polygon vertex of the source is kept as
            // the file gave it.
            const int lEdge = pMesh->GetEdgeAt(e);
            const bool lKnown = lEdge >= 0 && lEdge < lVertexCount && lEdgeMap[size_t(lEdge)] >= 0;
            lMesh->SetEdgeAt(e, lKnown ? lEdgeMap[size_t(lEdge)] : lEdge);
        }
        for (size_t d = 0; d < lDiagonals.size(); ++d)
        {
            lMesh->SetEdgeAt(lEdgeCount + int(d), lDiagonals[d]);
        }
    }
    return lMesh;
}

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
        if (pItem >= 0 && pItem < lFrom.GetCount())
        {
            lTo.AddPointer(lFrom.ItemAt(pItem));
        }
    };
    switch (pSource->GetMappingMode())
    {
    case KFbxLayerElement::eBY_POLYGON_VERTEX:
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

bool KFbxGeometryConverter::SplitMeshPerPolygonVertex(KFbxMesh* pMesh)
{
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
        ExpandPointsPerPolygonVertex(lShape, lVertices, lVertexCount);
    }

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
            lSkin->ConnectSrcObject(static_cast<KFbxCluster*>(lNew.GetAt(c)));
        }
    }

    for (int i = 0; i < lVertexCount; ++i)
    {
        lVertices[i] = i;
    }
    return true;
}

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
    KFbxSkin* lOldSkin = FirstSkin(pOld);
    KPointerArray lOldClusters;
    if (lOldSkin)
    {
        for (int c = 0; c < lOldSkin->GetClusterCount(); ++c)
        {
            lOldClusters.Add(lOldSkin->GetCluster(c));
        }
    }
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
        for (int c = 0; c < lNewClusters.GetCount(); ++c)
        {
            static_cast<KFbxCluster*>(lNewClusters.GetAt(c))->Destroy(false, false);
        }
        return;
    }
    for (int c = 0; c < lNewClusters.GetCount(); ++c)
    {
        lNewSkin->ConnectSrcObject(static_cast<KFbxCluster*>(lNewClusters.GetAt(c)));
    }
    pNew->AddDeformer(lNewSkin);
}

void KFbxGeometryConverter::ConvertClusters(const KPointerArray& pOldClusters, int pOldPointCount,
                                            KPointerArray& pNewClusters, int pNewPointCount,
                                            KWeightedMapping& pPointMapping)
{
    if (pOldClusters.GetCount() == 0 || pPointMapping.GetElementCount(KWeightedMapping::eDestination) != pNewPointCount)
    {
        return;
    }
    const KFbxCluster::ELinkMode lMode = static_cast<const KFbxCluster*>(pOldClusters.GetAt(0))->GetLinkMode();
    // Absolute values: cardinal bases weigh some control points negatively,
    // and their magnitude is what binds a point to a cluster.
    pPointMapping.Normalize(KWeightedMapping::eDestination, true);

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
        lNew->SetTransformMatrix(lOld->GetTransformMatrix(lMatrix));
        lNew->SetTransformLinkMatrix(lOld->GetTransformLinkMatrix(lMatrix));
        lNew->SetTransformAssociateModelMatrix(lOld->GetTransformAssociateModelMatrix(lMatrix));
        ComputeClusterWeights(i, lClusterMapping, pPointMapping, lNew);
        pNewClusters.Add(lNew);
    }
}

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
