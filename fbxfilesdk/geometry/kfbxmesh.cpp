// KFbxMesh: polygon records and polygon vertices, the layer-0 shortcuts for
// UVs, material and texture indices and normals, edges and copies.
#include "fbxfilesdk/geometry/kfbxmesh.h"

#include <algorithm>
#include <climits>
#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// Small blocks, as for the control points: a mesh of one triangle must not
// hold room for hundreds, and the arrays grow by half their size anyway.
const int kPolygonStep = 16;
const int kPolygonVertexStep = 16;
const int kEdgeStep = 16;

// Grows or cuts an int array to pCount items (new ones zero) and stores
// pValue from item pFirst on.
void SetIndicesFrom(KDynamicArray& pIndices, int pFirst, int pCount, int pValue)
{
    // A count below one leaves the array as it is, and a failed SetCount returns before the fill,
    // so the fill only runs on an array of pCount items. Items from pFirst to pCount - 1 get
    // pValue. With pFirst 4 and pCount 5, the array grows to five items and only item 4 is set;
    // items added below 4 stay zero.
    if (pCount < 1 || !pIndices.SetCount(pCount))
    {
        return;
    }
    std::fill(static_cast<int*>(pIndices.GetData()) + pFirst, static_cast<int*>(pIndices.GetData()) + pCount, pValue);
}

// Both modes read through the index array, so either one lets per-polygon indices be written into
// it.
bool IsIndexed(const KFbxLayerElement* pElement)
{
    return pElement->GetReferenceMode() == KFbxLayerElement::eINDEX ||
           pElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT;
}
} // namespace

KFbxMesh_internal::KFbxMesh_internal(KFbxMesh* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxMesh_internal::~KFbxMesh_internal() = default;

KPlugClassInfo* KFbxMesh_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxMesh_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxMesh)

KFbxMesh::KFbxMesh(KFbxSdkManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName), mPolygons(kPolygonStep, int(sizeof(KFbxPolygon))),
      mPolygonVertices(kPolygonVertexStep, int(sizeof(int32_t))), mEdges(kEdgeStep, int(sizeof(int32_t)))
{
    // Starting from Reset() gives a new mesh no polygons, vertices, edges, control points or
    // layers, which is the empty state the Begin/Add methods build on.
    Reset();
}

KFbxMesh::~KFbxMesh() = default;

void KFbxMesh::Construct()
{
    // The geometry's own construction runs only once the mesh's internal part is made in the
    // shared slot. When that fails, Construct stops and KFbxGeometry::Construct() is never called.
    if (!MakeOwnPartInSharedSlot<KFbxMesh_internal>(mInternal, this))
    {
        return;
    }
    KFbxGeometry::Construct();
}

KFbxNodeAttribute::EAttributeType KFbxMesh::GetAttributeType() const
{
    return eMESH;
}

KString KFbxMesh::GetTypeName() const
{
    return KString("Mesh");
}

void KFbxMesh::Reset()
{
    // The three arrays are emptied together because polygon records point into the vertex array.
    // Control points go to zero and the layers are cleared, which also drops the layer-0 elements
    // the shortcuts below create.
    mPolygons.Clear();
    mPolygonVertices.Clear();
    mEdges.Clear();
    InitControlPoints(0);
    ClearLayers();
}

// ---------------------------------------------------------------------------
// Polygons

void KFbxMesh::BeginPolygon(int pMaterial, int pTexture, int pGroup, bool pLegacyTexture)
{
    // The new record starts at the current end of the polygon-vertex array with size 0, and each
    // AddPolygon() then grows the last record by one. Example: after one triangle, the next record
    // is {3, 0, group}.
    const KFbxPolygon lPolygon = {int32_t(mPolygonVertices.GetCount()), 0, int32_t(pGroup)};
    // A failed append returns before any layer index is touched, so the index arrays never count a
    // polygon that was not stored.
    if (mPolygons.AddPointer(&lPolygon) < 0)
    {
        return;
    }
    IndexPolygonsBegun(GetPolygonCount() - 1, pMaterial, pTexture, pLegacyTexture);
}

void KFbxMesh::IndexPolygonsBegun(int pFirst, int pMaterial, int pTexture, bool pLegacyTexture)
{
    KFbxLayer* lLayer = GetOrCreateLayer0();
    KFbxSdkManager* lManager = GetFbxSdkManager();
    if (!lLayer || !lManager)
    {
        return;
    }
    // Elements are created only when the first polygon is begun. For later polygons a missing
    // element stays missing and no index is recorded.
    const bool lFirst = pFirst == 0;
    // The index arrays are sized to the polygon count, so after BeginPolygon() they hold one index
    // per polygon.
    const int lCount = GetPolygonCount();

    if (!lLayer->GetMaterials() && lFirst && pMaterial != -1)
    {
        lLayer->SetMaterials(lManager->CreateLayerElementMaterial(""));
    }
    KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    // Only an indexed "ByPolygon" element gets indices. With another mapping, such as the
    // "AllSame" set by InitMaterialIndices(), its array is left as it is.
    if (lMaterials && lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON && IsIndexed(lMaterials))
    {
        // Grows the index array to lCount and writes pMaterial into every slot from pFirst on.
        SetIndicesFrom(lMaterials->GetIndexArray(), pFirst, lCount, pMaterial);
    }

    // Without pLegacyTexture, the diffuse-texture element is neither made nor indexed.
    if (!pLegacyTexture)
    {
        return;
    }
    if (!lLayer->GetDiffuseTextures() && lFirst && pTexture != -1)
    {
        lLayer->SetDiffuseTextures(lManager->CreateLayerElementTexture(""));
    }
    KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
    if (lTextures && lTextures->GetMappingMode() == KFbxLayerElement::eBY_POLYGON && IsIndexed(lTextures))
    {
        SetIndicesFrom(lTextures->GetIndexArray(), pFirst, lCount, pTexture);
    }
}

bool KFbxMesh::AddPolygons(const int32_t* pIndices, int pCount)
{
    // A null or empty list adds nothing and counts as success.
    if (!pIndices || pCount <= 0)
    {
        return true;
    }
    // A polygon begins before the first value and after every negative one
    // that another value follows.
    int lNewPolygons = 1;
    // The last value is left out of the count, so a negative last value ends the final polygon
    // without starting another. Example: {0, 1, -3, 3, 4, -6} has negatives at 2 and 5, which
    // gives two polygons.
    for (int i = 0; i + 1 < pCount; ++i)
    {
        lNewPolygons += pIndices[i] < 0 ? 1 : 0;
    }
    const int lFirstPolygon = GetPolygonCount();
    const int lFirstVertex = GetPolygonVertexCount();
    // Rejects a list that would push the vertex total past INT_MAX, before anything is allocated.
    if (lFirstVertex > INT_MAX - pCount)
    {
        return false;
    }
    auto* lPolygon = static_cast<KFbxPolygon*>(mPolygons.AddUnfilled(lNewPolygons));
    if (!lPolygon)
    {
        return false;
    }
    auto* lVertices = static_cast<int32_t*>(mPolygonVertices.AddUnfilled(pCount));
    if (!lVertices)
    {
        // Undoes the polygon records just appended, so the mesh is left as it was when the vertex
        // array cannot grow.
        mPolygons.SetCount(lFirstPolygon);
        return false;
    }
    *lPolygon = {int32_t(lFirstVertex), 0, -1};
    // Each negative value is stored complemented and closes its polygon; the next record starts at
    // the following vertex. Traced on {0, 1, -3, 3, 4, -6} with no earlier vertices: the vertices
    // become 0 to 5, the first record is {0, 3, -1}, and the second starts at 3.
    for (int i = 0; i < pCount; ++i)
    {
        // ~ has no overflow where -v - 1 would at the most negative value.
        const int32_t lValue = pIndices[i];
        lVertices[i] = lValue < 0 ? ~lValue : lValue;
        if (lValue < 0 && i + 1 < pCount)
        {
            const int32_t lNext = int32_t(lFirstVertex + i + 1);
            lPolygon->mSize = lNext - lPolygon->mIndex;
            *++lPolygon = {lNext, 0, -1};
        }
    }
    // The last record is closed at the end of the list whether or not its last value was negative.
    // In the example its size is 6 - 3 = 3.
    lPolygon->mSize = int32_t(lFirstVertex + pCount) - lPolygon->mIndex;
    // With -1 for material and texture, -1 is written into any indexed "ByPolygon" array for the
    // new polygons. Because the index is -1, no element is ever made here.
    IndexPolygonsBegun(lFirstPolygon, -1, -1, true);
    return true;
}

void KFbxMesh::AddPolygon(int pIndex, int pTextureUVIndex)
{
    // Without a polygon to grow, the vertex would belong to none.
    if (GetPolygonCount() == 0 || mPolygonVertices.AddPointer(&pIndex) < 0)
    {
        return;
    }
    // The vertex is stored before its UV index, so the index array is sized by the new vertex
    // count.
    if (pTextureUVIndex != -1)
    {
        KFbxLayerElementUV* lUVs = GetOrCreateUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
        if (lUVs && lUVs->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX &&
            lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT)
        {
            // Grows the UV index array to one entry per polygon vertex and sets only the last one;
            // vertices added without a UV index get zero. Example: with 5 vertices and an index
            // array of 2, items 2 and 3 become 0 and item 4 gets the given index.
            SetIndicesFrom(lUVs->GetIndexArray(), mPolygonVertices.GetCount() - 1, mPolygonVertices.GetCount(),
                           pTextureUVIndex);
        }
    }
    // The vertex always joins the polygon begun last, whose run ends at the end of the array.
    static_cast<KFbxPolygon*>(mPolygons.GetData())[GetPolygonCount() - 1].mSize++;
}

int KFbxMesh::GetPolygonSize(int pPolygon) const
{
    if (pPolygon < 0 || pPolygon >= GetPolygonCount())
    {
        return -1;
    }
    return static_cast<const KFbxPolygon*>(mPolygons.GetData())[pPolygon].mSize;
}

int KFbxMesh::GetPolygonVertex(int pPolygon, int pPositionInPolygon) const
{
    // An invalid polygon gives size -1, so every position fails the check below and -1 is
    // returned.
    const int lSize = GetPolygonSize(pPolygon);
    if (pPositionInPolygon < 0 || pPositionInPolygon >= lSize)
    {
        return -1;
    }
    // The record's start plus the position locates the vertex in the shared polygon-vertex array.
    const int lStart = static_cast<const KFbxPolygon*>(mPolygons.GetData())[pPolygon].mIndex;
    return static_cast<const int*>(mPolygonVertices.GetData())[lStart + pPositionInPolygon];
}

int* KFbxMesh::GetPolygonVertices() const
{
    return static_cast<int*>(const_cast<void*>(mPolygonVertices.GetData()));
}

int KFbxMesh::GetPolygonGroup(int pPolygon) const
{
    if (pPolygon < 0 || pPolygon >= GetPolygonCount())
    {
        return -1;
    }
    return static_cast<const KFbxPolygon*>(mPolygons.GetData())[pPolygon].mGroup;
}

void KFbxMesh::SetPolygonGroup(int pPolygon, int pGroup)
{
    if (pPolygon >= 0 && pPolygon < GetPolygonCount())
    {
        static_cast<KFbxPolygon*>(mPolygons.GetData())[pPolygon].mGroup = pGroup;
    }
}

// Compacts in place in one pass. Each polygon's vertices are tested against the bound, and kept
// polygons and their vertices move to the front in order. Example: with sizes 3, 4, 3 and the
// middle polygon out of range, the third polygon moves from vertex 7 to vertex 3, six vertices
// remain, and 1 is returned.
int KFbxMesh::RemovePolygonsOutside(int pControlPointCount)
{
    KFbxPolygon* lPolygons = static_cast<KFbxPolygon*>(mPolygons.GetData());
    int* lVertices = GetPolygonVertices();
    const int lCount = GetPolygonCount();
    int lKept = 0;
    int lKeptVertices = 0;
    for (int p = 0; p < lCount; ++p)
    {
        const KFbxPolygon lPolygon = lPolygons[p];
        bool lInside = true;
        // The test stops at the first vertex outside the bound. A polygon of size 0 counts as
        // inside and is kept.
        for (int k = 0; k < lPolygon.mSize && lInside; ++k)
        {
            const int lVertex = lVertices[lPolygon.mIndex + k];
            lInside = lVertex >= 0 && lVertex < pControlPointCount;
        }
        if (!lInside)
        {
            continue;
        }
        // Kept runs only move towards the front, never over one not yet seen.
        for (int k = 0; k < lPolygon.mSize; ++k)
        {
            lVertices[lKeptVertices + k] = lVertices[lPolygon.mIndex + k];
        }
        // The record is rewritten with its new start and keeps its size and group.
        lPolygons[lKept] = {int32_t(lKeptVertices), lPolygon.mSize, lPolygon.mGroup};
        lKeptVertices += lPolygon.mSize;
        ++lKept;
    }
    // Cutting the counts drops the tail left behind by the moves.
    mPolygons.SetCount(lKept);
    mPolygonVertices.SetCount(lKeptVertices);
    return lCount - lKept;
}

// ---------------------------------------------------------------------------
// Layer 0: texture coordinates

KFbxLayerElementUV* KFbxMesh::GetUVElement(KFbxLayerElementType pChannel) const
{
    // Only reads. With no layer 0 or no element in the channel, null is returned and nothing is
    // made.
    const KFbxLayer* lLayer = GetLayer(0);
    return lLayer ? lLayer->GetUVs(pChannel) : nullptr;
}

KFbxLayerElementUV* KFbxMesh::GetOrCreateUVs(KFbxLayerElementType pChannel)
{
    KFbxLayer* lLayer = GetOrCreateLayer0();
    if (!lLayer)
    {
        return nullptr;
    }
    // The element is made only when the SDK manager is there; otherwise a missing element gives
    // null.
    if (!lLayer->GetUVs(pChannel) && GetFbxSdkManager())
    {
        lLayer->SetUVs(GetFbxSdkManager()->CreateLayerElementUV(""), pChannel);
    }
    return lLayer->GetUVs(pChannel);
}

void KFbxMesh::InitTextureUV(int pCount, KFbxLayerElementType pChannel)
{
    KFbxLayerElementUV* lUVs = GetOrCreateUVs(pChannel);
    if (!lUVs)
    {
        return;
    }
    // Old UVs are dropped. With pCount above zero, the direct array then holds pCount entries;
    // otherwise it stays empty.
    lUVs->GetDirectArray().Clear();
    if (pCount > 0)
    {
        lUVs->GetDirectArray().SetCount(pCount);
    }
}

void KFbxMesh::InitTextureUVIndices(KFbxLayerElement::EMappingMode pMode, KFbxLayerElementType pChannel)
{
    KFbxLayerElementUV* lUVs = GetOrCreateUVs(pChannel);
    if (!lUVs)
    {
        return;
    }
    // Both arrays are emptied before the modes change, so no old UV or index outlives a new
    // mapping.
    lUVs->GetDirectArray().Clear();
    lUVs->GetIndexArray().Clear();
    KFbxLayerElement::EMappingMode lMapping = KFbxLayerElement::eNONE;
    KFbxLayerElement::EReferenceMode lReference = KFbxLayerElement::eDIRECT;
    // Only "ByPolygonVertex" is indexed. Control-point and all-same mappings use the direct array
    // alone, and any other mode leaves no mapping.
    switch (pMode)
    {
    case KFbxLayerElement::eBY_CONTROL_POINT:
    case KFbxLayerElement::eALL_SAME: lMapping = pMode; break;
    case KFbxLayerElement::eBY_POLYGON_VERTEX:
        lMapping = pMode;
        lReference = KFbxLayerElement::eINDEX_TO_DIRECT;
        break;
    default: break;
    }
    lUVs->SetMappingMode(lMapping);
    lUVs->SetReferenceMode(lReference);
}

KVector2* KFbxMesh::GetTextureUVs(KFbxLayerElementType pChannel) const
{
    KFbxLayerElementUV* lUVs = GetUVElement(pChannel);
    return lUVs ? static_cast<KVector2*>(lUVs->GetDirectArray().GetData()) : nullptr;
}

int KFbxMesh::GetTextureUVCount(KFbxLayerElementType pChannel) const
{
    const KFbxLayerElementUV* lUVs = GetUVElement(pChannel);
    return lUVs ? lUVs->GetDirectArray().GetCount() : 0;
}

int KFbxMesh::AddTextureUV(const KVector2& pUV, KFbxLayerElementType pChannel)
{
    KFbxLayerElementUV* lUVs = GetUVElement(pChannel);
    // Uses GetUVElement(), so the element must already exist (InitTextureUV() or
    // InitTextureUVIndices() make it). A failed add reports 0.
    const int lIndex = lUVs ? lUVs->GetDirectArray().AddPointer(&pUV) : -1;
    return lIndex < 0 ? 0 : lIndex;
}

int KFbxMesh::GetTextureUVIndex(int pPolygon, int pPositionInPolygon, KFbxLayerElementType pChannel) const
{
    const KFbxLayerElementUV* lUVs = GetUVElement(pChannel);
    // Per-vertex UV indices exist only under this mapping and reference mode.
    if (!lUVs || lUVs->GetMappingMode() != KFbxLayerElement::eBY_POLYGON_VERTEX ||
        lUVs->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT)
    {
        return -1;
    }
    const int lSize = GetPolygonSize(pPolygon);
    if (pPositionInPolygon < 0 || pPositionInPolygon >= lSize)
    {
        return -1;
    }
    // The polygon's start plus the position gives the entry in the index array, which runs
    // parallel to the polygon-vertex array.
    const int lEntry = static_cast<const KFbxPolygon*>(mPolygons.GetData())[pPolygon].mIndex + pPositionInPolygon;
    const KDynamicArray& lIndices = lUVs->GetIndexArray();
    // The index array may be shorter than the vertices, since AddPolygon() only grows it when
    // given a UV index. Entries past its end give -1.
    return lEntry < lIndices.GetCount() ? static_cast<const int*>(lIndices.GetData())[lEntry] : -1;
}

KFbxLayerElement::EMappingMode KFbxMesh::GetTextureUVMappingMode(KFbxLayerElementType pChannel) const
{
    const KFbxLayerElementUV* lUVs = GetUVElement(pChannel);
    const KFbxLayerElement::EMappingMode lMode = lUVs ? lUVs->GetMappingMode() : KFbxLayerElement::eNONE;
    // Only the two modes the shortcuts use come through. "AllSame" and any other mode read as
    // eNONE.
    return lMode == KFbxLayerElement::eBY_CONTROL_POINT || lMode == KFbxLayerElement::eBY_POLYGON_VERTEX
               ? lMode
               : KFbxLayerElement::eNONE;
}

// ---------------------------------------------------------------------------
// Layer 0: materials, textures and normals

void KFbxMesh::InitMaterialIndices(KFbxLayerElement::EMappingMode pMode)
{
    KFbxLayer* lLayer = GetOrCreateLayer0();
    if (!lLayer)
    {
        return;
    }
    if (!lLayer->GetMaterials() && GetFbxSdkManager())
    {
        lLayer->SetMaterials(GetFbxSdkManager()->CreateLayerElementMaterial(""));
    }
    KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    if (!lMaterials)
    {
        return;
    }
    // The reference mode is set and the index array emptied for every mode, before the mapping is
    // chosen.
    lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KDynamicArray& lIndices = lMaterials->GetIndexArray();
    lIndices.Clear();
    if (pMode == KFbxLayerElement::eBY_CONTROL_POINT)
    {
        // Without control points, the function stops after emptying the indices and leaves the
        // mapping mode as it was.
        if (GetControlPointsCount() == 0)
        {
            return;
        }
        lMaterials->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
        lIndices.SetCount(GetControlPointsCount());
    }
    else if (pMode == KFbxLayerElement::eBY_POLYGON)
    {
        // No indices are added here; BeginPolygon() adds one per polygon through
        // IndexPolygonsBegun().
        lMaterials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    }
    else
    {
        lMaterials->SetMappingMode(KFbxLayerElement::eALL_SAME);
        // Any other mode falls back to a single shared index.
        lIndices.SetCount(1);
    }
}

int* KFbxMesh::GetMaterialIndices() const
{
    const KFbxLayer* lLayer = GetLayer(0);
    return lLayer ? KFbxLayerElement::GetIndices(lLayer->GetMaterials()) : nullptr;
}

KFbxLayerElement::EMappingMode KFbxMesh::GetMaterialMappingMode() const
{
    const KFbxLayer* lLayer = GetLayer(0);
    const KFbxLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
    return lMaterials ? lMaterials->GetMappingMode() : KFbxLayerElement::eNONE;
}

int* KFbxMesh::GetTextureIndices() const
{
    const KFbxLayer* lLayer = GetLayer(0);
    return lLayer ? KFbxLayerElement::GetIndices(lLayer->GetDiffuseTextures()) : nullptr;
}

KFbxLayerElement::EMappingMode KFbxMesh::GetTextureMappingMode() const
{
    const KFbxLayer* lLayer = GetLayer(0);
    const KFbxLayerElementTexture* lTextures = lLayer ? lLayer->GetDiffuseTextures() : nullptr;
    const KFbxLayerElement::EMappingMode lMode = lTextures ? lTextures->GetMappingMode() : KFbxLayerElement::eNONE;
    return lMode == KFbxLayerElement::eBY_POLYGON || lMode == KFbxLayerElement::eALL_SAME ? lMode
                                                                                          : KFbxLayerElement::eNONE;
}

KFbxLayerElement::EMappingMode KFbxMesh::GetNormalsMappingMode() const
{
    const KFbxLayer* lLayer = GetLayer(0);
    const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    const KFbxLayerElement::EMappingMode lMode = lNormals ? lNormals->GetMappingMode() : KFbxLayerElement::eNONE;
    // A missing layer 0, missing normals and every mode except "ByPolygonVertex" all read as
    // "ByControlPoint".
    return lMode == KFbxLayerElement::eBY_POLYGON_VERTEX ? lMode : KFbxLayerElement::eBY_CONTROL_POINT;
}

// ---------------------------------------------------------------------------
// Edges

void KFbxMesh::SetEdgeCount(int pCount)
{
    // A negative count is ignored.
    if (pCount >= 0)
    {
        mEdges.Resize(pCount);
    }
}

void KFbxMesh::SetEdgeAt(int pEdgeIndex, int pValue)
{
    // Writes outside 0 .. count - 1 are dropped.
    if (pEdgeIndex >= 0 && pEdgeIndex < GetEdgeCount())
    {
        static_cast<int*>(mEdges.GetData())[pEdgeIndex] = pValue;
    }
}

int KFbxMesh::GetEdgeAt(int pEdgeIndex) const
{
    if (pEdgeIndex < 0 || pEdgeIndex >= GetEdgeCount())
    {
        return -1;
    }
    return static_cast<const int*>(mEdges.GetData())[pEdgeIndex];
}

// ---------------------------------------------------------------------------
// Copies

bool KFbxMesh::CopyFrom(const KFbxMesh& pOther)
{
    // Copying onto itself changes nothing and reports success.
    if (this == &pOther)
    {
        return true;
    }
    // The geometry copy runs first and its result is kept, so a failure there does not stop the
    // mesh arrays from being copied.
    const bool lGeometry = KFbxGeometry::CopyFrom(pOther);
    // The polygon records and the vertices they point into go together: when
    // either copy fails, none of the old runs may reach into new vertices (or
    // the reverse), so the mesh is left without polygons.
    if (!mPolygons.CopyFrom4ByteItems(pOther.mPolygons) ||
        !mPolygonVertices.CopyFrom4ByteItems(pOther.mPolygonVertices))
    {
        mPolygons.Clear();
        mPolygonVertices.Clear();
        return false;
    }
    // The edges are copied before lGeometry is looked at, so they are copied even when the
    // geometry copy failed. The result is true only when both worked.
    return mEdges.CopyFrom4ByteItems(pOther.mEdges) && lGeometry;
}

KFbxObject* KFbxMesh::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // The copy is made with this mesh's manager and name, then filled through CopyFrom().
    KFbxMesh* lCopy = KFbxMesh::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}
