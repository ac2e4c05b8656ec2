// Mesh blocks and shapes of the FBX readers: control points, polygons and
// edges of a mesh, the layer-0 fields that files of the old layout write into
// the mesh's model block, the blend shapes of any geometry, and the pass that
// checks every geometry once the objects of a file are connected.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"

namespace {
// Meshes of files before this geometry version refer to the model's textures
// by position without listing them in their texture elements.
constexpr int32_t kListedTexturesVersion = 124;

// The int values of the current field, in order.
std::vector<int32_t> ReadInts(KFbx& pFile)
{
    std::vector<int32_t> lValues(static_cast<size_t>(pFile.FieldReadGetCount()));
    pFile.FieldReadIn(lValues.data(), static_cast<int>(lValues.size()));
    return lValues;
}

// Replaces an int array's items by the values of the current field.
void ReadIntArray(KFbx& pFile, KDynamicArray& pArray)
{
    const std::vector<int32_t> lValues = ReadInts(pFile);
    pArray.SetCount(0);
    if (lValues.empty() || !pArray.SetCount(int(lValues.size())))
    {
        return;
    }
    std::memcpy(pArray.GetData(), lValues.data(), lValues.size() * sizeof(int32_t));
}

void AppendInt(KDynamicArray& pArray, int32_t pValue)
{
    pArray.AddPointer(&pValue);
}

KFbxLayer* Layer0(KFbxLayerContainer* pContainer)
{
    if (pContainer->GetLayerCount() == 0)
    {
        pContainer->CreateLayer();
    }
    return pContainer->GetLayer(0);
}

// The triples of the current field, added to the items (KVector4) that the
// indices name; a triple without an index, or whose index names no item, is
// passed over.
void AddOffsets(KFbx& pFile, const std::vector<int32_t>& pIndices, KVector4* pItems, int pItemCount)
{
    const size_t lTriples = static_cast<size_t>(pFile.FieldReadGetCount() / 3);
    for (size_t k = 0; k < lTriples; ++k)
    {
        double lOffset[3];
        pFile.FieldReadDn(lOffset, 3);
        if (k >= pIndices.size() || pIndices[k] < 0 || pIndices[k] >= pItemCount)
        {
            continue;
        }
        for (int c = 0; c < 3; ++c)
        {
            pItems[pIndices[k]].mData[c] += lOffset[c];
        }
    }
}

// The normal offsets of a shape: per control point for normals mapped by
// control point, and to every polygon vertex of that control point for
// normals mapped by polygon vertex. Normals reached through an index array
// may be shared, so they keep the mesh's values.
void AddNormalOffsets(KFbx& pFile, const std::vector<int32_t>& pIndices, const KFbxMesh* pMesh,
                      KFbxLayerElementNormal* pNormals)
{
    if (pNormals->GetReferenceMode() != KFbxLayerElement::eDIRECT)
    {
        return;
    }
    KDynamicArray& lDirect = pNormals->GetDirectArray();
    KVector4* lItems = static_cast<KVector4*>(lDirect.GetData());
    if (pNormals->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT)
    {
        AddOffsets(pFile, pIndices, lItems, lDirect.GetCount());
        return;
    }
    if (pNormals->GetMappingMode() != KFbxLayerElement::eBY_POLYGON_VERTEX)
    {
        return;
    }
    // The offsets are summed per control point first, so that each polygon
    // vertex is visited once however many points the shape moves.
    const int lPointCount = pMesh->GetControlPointsCount();
    std::vector<double> lOffsets(size_t(lPointCount) * 3, 0.0);
    std::vector<bool> lMoved(size_t(lPointCount), false);
    const size_t lTriples = static_cast<size_t>(pFile.FieldReadGetCount() / 3);
    for (size_t k = 0; k < lTriples && k < pIndices.size(); ++k)
    {
        double lOffset[3];
        pFile.FieldReadDn(lOffset, 3);
        if (pIndices[k] < 0 || pIndices[k] >= lPointCount)
        {
            continue;
        }
        for (int c = 0; c < 3; ++c)
        {
            lOffsets[size_t(pIndices[k]) * 3 + size_t(c)] += lOffset[c];
        }
        lMoved[size_t(pIndices[k])] = true;
    }
    const int lCount =
        pMesh->GetPolygonVertexCount() < lDirect.GetCount() ? pMesh->GetPolygonVertexCount() : lDirect.GetCount();
    const int* lVertices = pMesh->GetPolygonVertices();
    for (int v = 0; v < lCount; ++v)
    {
        if (lVertices[v] < 0 || lVertices[v] >= lPointCount || !lMoved[size_t(lVertices[v])])
        {
            continue;
        }
        for (int c = 0; c < 3; ++c)
        {
            lItems[v].mData[c] += lOffsets[size_t(lVertices[v]) * 3 + size_t(c)];
        }
    }
}

// A shape's normals: a copy of the mesh's layer-0 normals, mapped as the
// mesh maps them. A mesh without normals gives its shapes none.
void ReadShapeNormals(KFbx& pFile, const std::vector<int32_t>& pIndices, KFbxShape* pShape, const KFbxMesh* pMesh)
{
    const KFbxLayer* lMeshLayer = pMesh->GetLayer(0);
    const KFbxLayerElementNormal* lMeshNormals = lMeshLayer ? lMeshLayer->GetNormals() : nullptr;
    KFbxSdkManager* lManager = pShape->GetFbxSdkManager();
    if (!lMeshNormals || lMeshNormals->GetDirectArray().GetCount() == 0 || !lManager)
    {
        return;
    }
    KFbxLayer* lLayer = Layer0(pShape);
    if (!lLayer)
    {
        return;
    }
    if (!lLayer->GetNormals())
    {
        lLayer->SetNormals(lManager->CreateLayerElementNormal(""));
    }
    KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
    if (!lNormals || !lNormals->CopyFrom(*lMeshNormals))
    {
        lLayer->SetNormals(nullptr);
        return;
    }
    if (pFile.FieldReadBegin("Normals"))
    {
        AddNormalOffsets(pFile, pIndices, pMesh, lNormals);
        pFile.FieldReadEnd();
    }
}

KFbxLayerElement::EMappingMode MaterialMappingOf(const char* pText)
{
    if (std::strcmp(pText, "ByVertice") == 0)
    {
        return KFbxLayerElement::eBY_CONTROL_POINT;
    }
    if (std::strcmp(pText, "ByPolygon") == 0)
    {
        return KFbxLayerElement::eBY_POLYGON;
    }
    if (std::strcmp(pText, "AllSame") == 0)
    {
        return KFbxLayerElement::eALL_SAME;
    }
    return KFbxLayerElement::eNONE;
}

// The UV mapping an old mesh block asks for, by its mapping, UV type and
// texture type fields in that order.
int RequestedUVMode(KFbx& pFile)
{
    if (pFile.FieldReadBegin("MappingInformationType"))
    {
        const KString lText(pFile.FieldReadC());
        pFile.FieldReadEnd();
        return lText == "ByVertice" ? 1 : lText == "ByPolygon" ? 2 : 5;
    }
    const int32_t lUVType = pFile.FieldReadNamedI("UVType", 0);
    if (lUVType == 1 || lUVType == 2)
    {
        return lUVType + 1;
    }
    return std::strcmp(pFile.FieldReadNamedC("TextureType", ""), "ByFace") == 0 ? 3 : 2;
}

// Keeps the items whose flag is set, in order, and the items past the flags
// after them; an array shorter than the flags is left to the element check,
// which drops it.
void KeepFlagged(KDynamicArray& pArray, const KMemoryVector<bool>& pKeep)
{
    const size_t lCount = size_t(pArray.GetCount());
    if (lCount < pKeep.size())
    {
        return;
    }
    const size_t lItemSize = size_t(pArray.GetItemSize());
    char* lData = static_cast<char*>(pArray.GetData());
    size_t lKept = 0;
    for (size_t i = 0; i < lCount; ++i)
    {
        if (i < pKeep.size() && !pKeep[i])
        {
            continue;
        }
        if (lKept != i)
        {
            std::memmove(lData + lKept * lItemSize, lData + i * lItemSize, lItemSize);
        }
        ++lKept;
    }
    pArray.SetCount(int(lKept));
}

// The flags of the element's mapping, or null for a mapping that polygons do
// not number.
const KMemoryVector<bool>* FlagsOf(const KFbxLayerElement& pElement, const KMemoryVector<bool>& pPolygonKept,
                                   const KMemoryVector<bool>& pVertexKept)
{
    switch (pElement.GetMappingMode())
    {
    case KFbxLayerElement::eBY_POLYGON_VERTEX: return &pVertexKept;
    case KFbxLayerElement::eBY_POLYGON: return &pPolygonKept;
    default: return nullptr;
    }
}

// Drops from the mesh's elements (a user-data element in each of its columns)
// the items of the polygons that name a vertex outside the control points,
// so that the data of the kept polygons stays theirs; true when there are
// such polygons.
bool DropItemsOfPolygonsOutOfRange(KFbxMesh* pMesh)
{
    const int lPointCount = pMesh->GetControlPointsCount();
    // Every polygon vertex lies in the vertex array: when all of the array
    // is in range, every polygon is kept.
    const int* lVertices = pMesh->GetPolygonVertices();
    const int lVertexCount = lVertices ? pMesh->GetPolygonVertexCount() : 0;
    // Compared unsigned, a negative index is out of range too; the flags are
    // gathered without a branch, so that the loop takes many at a time.
    unsigned lOutOfRange = 0;
    for (int i = 0; i < lVertexCount; ++i)
    {
        lOutOfRange |= static_cast<unsigned>(static_cast<unsigned>(lVertices[i]) >= static_cast<unsigned>(lPointCount));
    }
    if (lOutOfRange == 0)
    {
        return false;
    }
    KMemoryVector<bool> lPolygonKept;
    KMemoryVector<bool> lVertexKept;
    bool lAllKept = true;
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        const int lSize = pMesh->GetPolygonSize(p);
        bool lKept = true;
        for (int k = 0; k < lSize && lKept; ++k)
        {
            const int lVertex = pMesh->GetPolygonVertex(p, k);
            lKept = lVertex >= 0 && lVertex < lPointCount;
        }
        lPolygonKept.push_back(lKept);
        lVertexKept.insert(lVertexKept.end(), size_t(lSize), lKept);
        lAllKept = lAllKept && lKept;
    }
    if (lAllKept)
    {
        return false;
    }
    // Layers may share an element, whose items go once.
    // Room for every slot before any array changes, so that the items go
    // from every element or from none.
    KMemoryVector<const KFbxLayerElementTemplate*> lFiltered;
    lFiltered.reserve(size_t(pMesh->GetLayerCount()) * KFbxLayer::eSLOT_COUNT);
    for (int l = 0; l < pMesh->GetLayerCount(); ++l)
    {
        const KFbxLayer* lLayer = pMesh->GetLayer(l);
        for (int lSlot = 0; lSlot < KFbxLayer::eSLOT_COUNT; ++lSlot)
        {
            KFbxLayerElementTemplate* lElement = lLayer->GetSlot(lSlot);
            const KMemoryVector<bool>* lFlags = lElement ? FlagsOf(*lElement, lPolygonKept, lVertexKept) : nullptr;
            if (!lFlags || std::find(lFiltered.begin(), lFiltered.end(), lElement) != lFiltered.end())
            {
                continue;
            }
            lFiltered.push_back(lElement);
            if (lElement->GetReferenceMode() != KFbxLayerElement::eDIRECT)
            {
                KeepFlagged(lElement->GetIndexArray(), *lFlags);
            }
            else if (lSlot == KFbxLayer::eSLOT_USER_DATA)
            {
                KFbxLayerElementUserData* lUserData = static_cast<KFbxLayerElementUserData*>(lElement);
                for (int c = 0; c < lUserData->GetColumnCount(); ++c)
                {
                    if (KDynamicArray* lColumn = lUserData->GetColumnData(c))
                    {
                        KeepFlagged(*lColumn, *lFlags);
                    }
                }
            }
            else
            {
                KeepFlagged(lElement->GetDirectArray(), *lFlags);
            }
        }
    }
    // Shapes copy the mesh's normals as they are mapped.
    for (int s = 0; s < pMesh->GetShapeCount(); ++s)
    {
        const KFbxLayer* lLayer = pMesh->GetShape(s) ? pMesh->GetShape(s)->GetLayer(0) : nullptr;
        KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
        if (lNormals && lNormals->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX &&
            lNormals->GetReferenceMode() == KFbxLayerElement::eDIRECT)
        {
            KeepFlagged(lNormals->GetDirectArray(), lVertexKept);
        }
    }
    return true;
}

// Drops the polygons that name a vertex outside the control points, with
// their items. Refused the memory for their flags, the elements keep their
// items (the failure counted) but the polygons still go, so that nothing
// reads past the control points.
void DropPolygonsOutOfRange(KFbxMesh* pMesh)
{
    bool lDrop = false;
    if (!KMemoryTry([pMesh, &lDrop] { lDrop = DropItemsOfPolygonsOutOfRange(pMesh); }) || lDrop)
    {
        pMesh->RemovePolygonsOutside(pMesh->GetControlPointsCount());
    }
}

// The geometry's shapes whose point or normal counts no longer match it lose
// them: drawing blends a shape's points and normals item by item with the
// geometry's.
void ValidateShapes(KFbxGeometry* pGeometry)
{
    const int lPointCount = pGeometry->GetControlPointsCount();
    const KFbxLayer* lLayer = pGeometry->GetLayer(0);
    const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    for (int s = 0; s < pGeometry->GetShapeCount(); ++s)
    {
        KFbxShape* lShape = pGeometry->GetShape(s);
        if (!lShape)
        {
            continue;
        }
        if (lShape->GetControlPointsCount() != lPointCount)
        {
            lShape->InitControlPoints(0);
        }
        KFbxLayer* lShapeLayer = lShape->GetLayer(0);
        const KFbxLayerElementNormal* lShapeNormals = lShapeLayer ? lShapeLayer->GetNormals() : nullptr;
        if (lShapeNormals && (!lNormals || lNormals->GetMappingMode() != lShapeNormals->GetMappingMode() ||
                              lNormals->GetDirectArray().GetCount() != lShapeNormals->GetDirectArray().GetCount()))
        {
            lShapeLayer->SetNormals(nullptr);
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Shared by both readers

bool KFbxReaderFbx6::ReadVertices(KFbx& pFile, KFbxGeometryBase* pGeometry)
{
    if (!pGeometry || !pFile.FieldReadBegin("Vertices"))
    {
        return true;
    }
    pGeometry->InitControlPoints(pFile.FieldReadGetCount() / 3);
    KVector4* lPoints = pGeometry->GetControlPoints();
    const int lCount = lPoints ? pGeometry->GetControlPointsCount() : 0;
    if (lCount > 0)
    {
        pFile.FieldReadDnItems(lPoints[0].mData, lCount, 3, 4);
    }
    for (int i = 0; i < lCount; ++i)
    {
        lPoints[i].mData[3] = 0.0;
    }
    pFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::ReadPolygonVertexIndex(KFbx& pFile, KFbxMesh* pMesh)
{
    if (!pMesh || !pFile.FieldReadBegin("PolygonVertexIndex"))
    {
        return true;
    }
    // The count is that of the values the field holds, so the list is no
    // larger than the file. It is held through the library's allocator, so
    // that the import's memory limit covers it and a refusal is reported.
    const int lCount = pFile.FieldReadGetCount();
    if (lCount > 0)
    {
        const std::unique_ptr<int32_t, void (*)(void*)> lIndices(
            static_cast<int32_t*>(KMemoryAlloc(sizeof(int32_t) * size_t(lCount))), &KMemoryFree);
        if (lIndices)
        {
            pFile.FieldReadIn(lIndices.get(), lCount);
            // A list the mesh cannot take is dropped and counted as a failure:
            // its memory refusal is counted where it was asked for, a polygon
            // vertex count past INT_MAX is counted here.
            const size_t lFailures = KMemoryGetFailureCount();
            if (!pMesh->AddPolygons(lIndices.get(), lCount) && KMemoryGetFailureCount() == lFailures)
            {
                KMemoryNoteFailure();
            }
        }
    }
    pFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx6::ReadEdges(KFbx& pFile, KFbxMesh* pMesh)
{
    if (!pMesh || !pFile.FieldReadBegin("Edges"))
    {
        return true;
    }
    const int lCount = pFile.FieldReadGetCount();
    if (lCount > 0)
    {
        pMesh->SetEdgeCount(lCount);
        for (int i = 0; i < lCount; ++i)
        {
            pMesh->SetEdgeAt(i, pFile.FieldReadI());
        }
    }
    pFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx6::ReadShapes(KFbx& pFile, const KFbxStreamOptionsFbxReader* pOptions, KFbxGeometry* pGeometry)
{
    if (!pGeometry || !KFbxStreamOptionsFbxReader::IsOptionOn(pOptions, "SHAPE"))
    {
        return true;
    }
    const int lCount = pFile.FieldGetInstanceCount("Shape");
    for (int i = 0; i < lCount; ++i)
    {
        if (!pFile.FieldReadBeginAt("Shape", i))
        {
            continue;
        }
        if (KFbxShape* lShape = KFbxShape::Create(pGeometry->GetFbxSdkManager(), ""))
        {
            const KString lName = KFbxObject::StripPrefixFromName(pFile.FieldReadC());
            ReadShapeData(pFile, lShape, pGeometry);
            if (pGeometry->AddShape(lShape, lName.Buffer()) < 0)
            {
                lShape->Destroy();
            }
        }
        pFile.FieldReadEnd();
    }
    return true;
}

bool KFbxReaderFbx6::ReadShapeData(KFbx& pFile, KFbxShape* pShape, KFbxGeometry* pGeometry)
{
    if (!pShape || !pGeometry || !pFile.FieldReadBlockBegin())
    {
        return true;
    }
    std::vector<int32_t> lIndices;
    if (pFile.FieldReadBegin("Indexes"))
    {
        lIndices = ReadInts(pFile);
        pFile.FieldReadEnd();
    }
    if (pFile.FieldReadBegin("Vertices"))
    {
        const int lCount = pGeometry->GetControlPointsCount();
        pShape->InitControlPoints(lCount);
        KVector4* lPoints = pShape->GetControlPoints();
        const KVector4* lSource = pGeometry->GetControlPoints();
        if (lPoints && lSource && pShape->GetControlPointsCount() == lCount)
        {
            std::memcpy(static_cast<void*>(lPoints), lSource, size_t(lCount) * sizeof(KVector4));
            AddOffsets(pFile, lIndices, lPoints, lCount);
        }
        pFile.FieldReadEnd();
    }
    if (pGeometry->Is(KFbxMesh::ClassId))
    {
        ReadShapeNormals(pFile, lIndices, pShape, static_cast<KFbxMesh*>(pGeometry));
    }
    pFile.FieldReadBlockEnd();
    return true;
}

void KFbxReaderFbx6::ValidateGeometry(KFbxGeometry* pGeometry)
{
    if (!pGeometry)
    {
        return;
    }
    if (pGeometry->Is(KFbxMesh::ClassId))
    {
        DropPolygonsOutOfRange(static_cast<KFbxMesh*>(pGeometry));
    }
    // The elements are sized against the polygons as they are kept, and the
    // shapes' normals against the elements as they are kept.
    ValidateLayerElements(pGeometry);
    ValidateShapes(pGeometry);
    ValidateClusterIndices(pGeometry);
}

void KFbxReaderFbx6::ValidateGeometries(KFbxScene* pScene)
{
    if (!pScene)
    {
        return;
    }
    // Checking a geometry again finds nothing more: each is checked once.
    // Refused the memory to remember them, every geometry the scene lists is
    // still checked, but those of nodes only are not, the failure counted.
    std::unordered_set<const KFbxGeometry*> lChecked;
    bool lRemembered = true;
    for (int i = 0; i < pScene->GetGeometryCount(); ++i)
    {
        KFbxGeometry* lGeometry = pScene->GetGeometry(i);
        lRemembered = lRemembered && KMemoryTry([&] { lChecked.insert(lGeometry); });
        ValidateGeometry(lGeometry);
    }
    if (!lRemembered)
    {
        return;
    }
    // Geometries of files before version 6 are reached through their nodes
    // only.
    (void)KMemoryTry([&] {
        FindNodeOnce(pScene->GetRootNode(), [&lChecked](KFbxNode* pNode) {
            KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
            if (lAttribute && lAttribute->Is(KFbxGeometry::ClassId) &&
                lChecked.insert(static_cast<KFbxGeometry*>(lAttribute)).second)
            {
                ValidateGeometry(static_cast<KFbxGeometry*>(lAttribute));
            }
            return false;
        });
    });
}

// ---------------------------------------------------------------------------
// FBX 6

bool KFbxReaderFbx6::ReadGeometry(KFbxMesh* pMesh)
{
    if (!mFileObject || !pMesh)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    lFile.FieldReadNamedI("GeometryVersion", 0);
    ReadVertices(lFile, pMesh);
    KFbxReaderFbx::ReadPolygonVertexIndex(lFile, pMesh);
    ReadEdges(lFile, pMesh);
    ReadLayers(pMesh);
    ReadLinks(lFile, mReadOptions, pMesh);
    ReadShapes(lFile, mReadOptions, pMesh);
    return true;
}

// ---------------------------------------------------------------------------
// Files before version 6

bool KFbxReaderFbx::ReadMesh(KFbxMesh* pMesh)
{
    if (!mFileObject || !pMesh)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    const int32_t lVersion = lFile.FieldReadNamedI("GeometryVersion", 0);
    KFbxReaderFbx6::ReadVertices(lFile, pMesh);
    ReadPolygonVertexIndex(lFile, pMesh);
    if (!mFileObject->IsOldLayout())
    {
        ReadLayers(pMesh);
        KFbxReaderFbx6::ReadLinks(lFile, mReadOptions, pMesh);
        KFbxReaderFbx6::ReadShapes(lFile, mReadOptions, pMesh);
        return true;
    }
    ReadMeshNormals(pMesh);
    ReadPolygonGroup(pMesh);
    // Colours that fit no mapping are dropped (their element stays, empty);
    // the mesh itself is sound and is kept.
    (void)ReadVertexColorInfo(pMesh);
    ReadGeometryReferences(pMesh);
    ReadMeshMaterialAssignation(pMesh);
    ReadMaterialIds(pMesh);
    ReadTextureId(pMesh);
    ReadNurbExtents(pMesh);
    const bool lUVInfo = lFile.FieldReadBegin("GeometryUVInfo");
    const bool lInBlock = lUVInfo && lFile.FieldReadBlockBegin();
    if (lUVInfo && !lInBlock)
    {
        lFile.FieldReadEnd();
    }
    // Coordinates are kept even when no texture is linked to the mesh: a
    // texture may be applied later, and dropping them loses data.
    const bool lHasUVs = lFile.FieldGetInstanceCount("TextureUV") > 0 || lFile.FieldGetInstanceCount("TexturePUV") > 0;
    if (mTextureList.GetCount() > 0 || lHasUVs)
    {
        ReadMeshTextureMapping(pMesh);
        ReadMeshTextureUV(pMesh);
        ReadTextureVertexIndex(pMesh);
    }
    if (lInBlock)
    {
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
    }
    if (lVersion < kListedTexturesVersion)
    {
        FillTextureDirectArrays(pMesh);
    }
    return true;
}

bool KFbxReaderFbx::ReadMeshNormals(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("Normals"))
    {
        return true;
    }
    pMesh->InitNormals(lFile.FieldReadGetCount() / 3);
    KVector4* lNormals = pMesh->GetNormals();
    const KFbxLayerElementNormal* lElement = pMesh->GetLayer(0) ? pMesh->GetLayer(0)->GetNormals() : nullptr;
    const int lCount = lNormals && lElement ? lElement->GetDirectArray().GetCount() : 0;
    for (int i = 0; i < lCount; ++i)
    {
        lFile.FieldReadDn(lNormals[i].mData, 3);
    }
    lFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::ReadPolygonGroup(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    const int lPolygonCount = pMesh->GetPolygonCount();
    std::vector<int32_t> lGroups;
    const bool lPresent = lFile.FieldReadBegin("PolygonGroup");
    if (lPresent)
    {
        lGroups = ReadInts(lFile);
        lFile.FieldReadEnd();
    }
    KFbxLayer* lLayer = lPresent && int(lGroups.size()) == lPolygonCount ? Layer0(pMesh) : nullptr;
    KFbxSdkManager* lManager = pMesh->GetFbxSdkManager();
    if (lLayer && !lLayer->GetPolygonGroups() && lManager)
    {
        lLayer->SetPolygonGroups(lManager->CreateLayerElementPolygonGroup(""));
    }
    KFbxLayerElementPolygonGroup* lElement = lLayer ? lLayer->GetPolygonGroups() : nullptr;
    if (!lElement || !lElement->GetIndexArray().SetCount(lPolygonCount))
    {
        for (int p = 0; p < lPolygonCount; ++p)
        {
            pMesh->SetPolygonGroup(p, 0);
        }
        return true;
    }
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX);
    int* lIndices = static_cast<int*>(lElement->GetIndexArray().GetData());
    for (int p = 0; p < lPolygonCount; ++p)
    {
        pMesh->SetPolygonGroup(p, lGroups[size_t(p)]);
        lIndices[p] = lGroups[size_t(p)];
    }
    return true;
}

bool KFbxReaderFbx::ReadVertexColorInfo(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("VertexColorInfo"))
    {
        return true;
    }
    KFbxLayer* lLayer = Layer0(pMesh);
    KFbxSdkManager* lManager = pMesh->GetFbxSdkManager();
    if (lLayer && !lLayer->GetVertexColors() && lManager)
    {
        lLayer->SetVertexColors(lManager->CreateLayerElementVertexColor(""));
    }
    KFbxLayerElementVertexColor* lColors = lLayer ? lLayer->GetVertexColors() : nullptr;
    if (!lColors)
    {
        lFile.FieldReadEnd();
        return false;
    }
    KDynamicArray& lDirect = lColors->GetDirectArray();
    KDynamicArray& lIndices = lColors->GetIndexArray();
    KString lMapping;
    if (lFile.FieldReadBlockBegin())
    {
        lFile.FieldReadNamedI("Version", 0);
        lMapping = lFile.FieldReadNamedC("MappingInformationType", "");
        if (lFile.FieldReadBegin("Colors"))
        {
            const int lCount = lFile.FieldReadGetCount() / 4;
            lDirect.SetCount(0);
            if (lDirect.SetCount(lCount))
            {
                KColorRGBA* lItems = static_cast<KColorRGBA*>(lDirect.GetData());
                for (int i = 0; i < lCount; ++i)
                {
                    double lValue[4];
                    lFile.FieldReadDn(lValue, 4);
                    const KFbxColor lColor(lValue[0], lValue[1], lValue[2], lValue[3]);
                    lItems[i] = KColorRGBA(lColor.mRed, lColor.mGreen, lColor.mBlue, lColor.mAlpha);
                }
            }
            lFile.FieldReadEnd();
        }
        if (lFile.FieldReadBegin("ColorIndex"))
        {
            ReadIntArray(lFile, lIndices);
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();

    bool lAccepted = false;
    if (lDirect.GetCount() > 0)
    {
        const bool lIndexed = lIndices.GetCount() > 0;
        lColors->SetReferenceMode(lIndexed ? KFbxLayerElement::eINDEX_TO_DIRECT : KFbxLayerElement::eDIRECT);
        const int lCount = lIndexed ? lIndices.GetCount() : lDirect.GetCount();
        if (lMapping == "ByVertice")
        {
            lColors->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
            lAccepted = lCount == pMesh->GetControlPointsCount();
        }
        else if (lMapping == "ByPolygonVertex")
        {
            lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
            lAccepted = lCount == pMesh->GetPolygonVertexCount();
        }
    }
    if (!lAccepted)
    {
        lDirect.Clear();
        lIndices.Clear();
    }
    return lAccepted;
}

bool KFbxReaderFbx::ReadGeometryReferences(KFbxGeometry* pGeometry)
{
    if (mFileObject && pGeometry)
    {
        ReadGeometryMaterials(pGeometry);
        ReadGeometryTextures(pGeometry);
        KFbxReaderFbx6::ReadLinks(*mFileObject, mReadOptions, pGeometry);
        KFbxReaderFbx6::ReadShapes(*mFileObject, mReadOptions, pGeometry);
        // False means a texture value was out of range and replaced, or an
        // element could not be made; the geometry itself is sound and is kept.
        (void)ReadGeometryLayerTextureInfo(pGeometry, mTextureList);
    }
    return true;
}

bool KFbxReaderFbx::ReadMeshMaterialAssignation(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    if (lFile.FieldReadBegin("MaterialAssignation"))
    {
        const KFbxLayerElement::EMappingMode lMode = MaterialMappingOf(lFile.FieldReadC());
        lFile.FieldReadEnd();
        if (lMode != KFbxLayerElement::eNONE)
        {
            pMesh->InitMaterialIndices(lMode);
        }
    }
    if (mTextureList.GetCount() > 0 && lFile.FieldReadBegin("TextureMode"))
    {
        const KString lMode(lFile.FieldReadC());
        lFile.FieldReadEnd();
        if (lMode == "ByPolygon")
        {
            pMesh->InitDiffuseTextureElement(KFbxLayerElement::eBY_POLYGON);
        }
        else if (lMode == "ByModel")
        {
            pMesh->InitDiffuseTextureElement(KFbxLayerElement::eALL_SAME);
        }
    }
    return true;
}

bool KFbxReaderFbx::ReadMaterialIds(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    if (lFile.FieldReadBegin("Materials"))
    {
        KFbxLayer* lLayer = Layer0(pMesh);
        KFbxSdkManager* lManager = pMesh->GetFbxSdkManager();
        if (lLayer && !lLayer->GetMaterials() && lManager)
        {
            lLayer->SetMaterials(lManager->CreateLayerElementMaterial(""));
        }
        KFbxLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
        if (lMaterials && lMaterials->GetReferenceMode() != KFbxLayerElement::eDIRECT)
        {
            ReadIntArray(lFile, lMaterials->GetIndexArray());
        }
        lFile.FieldReadEnd();
    }
    // An element that would refer into an empty material list is taken out
    // of the layer; the manager still owns it.
    KFbxLayer* lLayer = pMesh->GetLayer(0);
    const KFbxLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
    if (lMaterials && lMaterials->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT &&
        lMaterials->GetDirectArray().GetCount() == 0)
    {
        lLayer->SetMaterials(nullptr);
    }
    return true;
}

bool KFbxReaderFbx::ReadTextureId(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    KFbxLayer* lLayer = Layer0(pMesh);
    if (!lLayer)
    {
        return true;
    }
    if (lFile.FieldReadBegin("TextureId"))
    {
        KFbxSdkManager* lManager = pMesh->GetFbxSdkManager();
        if (!lLayer->GetDiffuseTextures() && lManager)
        {
            lLayer->SetDiffuseTextures(lManager->CreateLayerElementTexture(""));
        }
        const std::vector<int32_t> lIds = ReadInts(lFile);
        lFile.FieldReadEnd();
        if (KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures())
        {
            for (const int32_t lId : lIds)
            {
                AppendInt(lTextures->GetIndexArray(), lId);
            }
        }
        return true;
    }
    KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
    const int lCount = pMesh->GetTextureCount(0);
    if (lTextures && lCount > 0)
    {
        AppendInt(lTextures->GetIndexArray(), lCount - 1);
    }
    return true;
}

bool KFbxReaderFbx::ReadNurbExtents(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    const struct
    {
        const char* mField;
        int32_t KFbxMesh::*mValue;
    } kCounts[] = {{"UCount", &KFbxMesh::mUCount},
                   {"VCount", &KFbxMesh::mVCount},
                   {"UExtendedCount", &KFbxMesh::mUExtendedCount},
                   {"VExtendedCount", &KFbxMesh::mVExtendedCount},
                   {"UStep", &KFbxMesh::mUStep},
                   {"VStep", &KFbxMesh::mVStep}};
    for (const auto& lCount : kCounts)
    {
        pMesh->*lCount.mValue = lFile.FieldReadNamedI(lCount.mField, pMesh->*lCount.mValue);
    }
    const struct
    {
        const char* mField;
        bool KFbxMesh::*mValue;
    } kFlags[] = {{"UClosed", &KFbxMesh::mUClosed},
                  {"VClosed", &KFbxMesh::mVClosed},
                  {"UTopCap", &KFbxMesh::mUTopCap},
                  {"VTopCap", &KFbxMesh::mVTopCap}};
    for (const auto& lFlag : kFlags)
    {
        if (lFile.FieldReadBegin(lFlag.mField))
        {
            pMesh->*lFlag.mValue = lFile.FieldReadI() == 1;
            lFile.FieldReadEnd();
        }
    }
    return true;
}

bool KFbxReaderFbx::ReadMeshTextureMapping(KFbxMesh* pMesh)
{
    pMesh->InitTextureUVIndices(static_cast<KFbxLayerElement::EMappingMode>(RequestedUVMode(*mFileObject)));
    return true;
}

bool KFbxReaderFbx::ReadMeshTextureUV(KFbxMesh* pMesh)
{
    KFbx& lFile = *mFileObject;
    if (!lFile.FieldReadBegin("TextureUV") && !lFile.FieldReadBegin("TexturePUV"))
    {
        return true;
    }
    const int lCount = pMesh->GetTextureUVMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX
                           ? lFile.FieldReadGetCount() / 2
                           : pMesh->GetControlPointsCount();
    pMesh->InitTextureUV(lCount);
    KVector2* lUVs = pMesh->GetTextureUVs();
    const int lRead = lUVs ? pMesh->GetTextureUVCount() : 0;
    for (int i = 0; i < lRead; ++i)
    {
        lUVs[i].mData[0] = lFile.FieldReadD();
        lUVs[i].mData[1] = lFile.FieldReadD();
    }
    lFile.FieldReadEnd();
    return true;
}

bool KFbxReaderFbx::ReadTextureVertexIndex(KFbxMesh* pMesh)
{
    if (pMesh->GetTextureUVMappingMode() != KFbxLayerElement::eBY_POLYGON_VERTEX)
    {
        return true;
    }
    KFbx& lFile = *mFileObject;
    KFbxLayerElementUV* lUVs = pMesh->GetLayer(0) ? pMesh->GetLayer(0)->GetUVs() : nullptr;
    if (!lUVs)
    {
        return true;
    }
    KDynamicArray& lIndices = lUVs->GetIndexArray();
    if (lFile.FieldReadBegin("TextureVertexIndex") || lFile.FieldReadBegin("TextureUVVerticeIndex"))
    {
        ReadIntArray(lFile, lIndices);
        lFile.FieldReadEnd();
        return true;
    }
    lIndices.SetCount(0);
    for (int i = 0; i < pMesh->GetTextureUVCount(); ++i)
    {
        AppendInt(lIndices, i);
    }
    return true;
}

bool KFbxReaderFbx::FillTextureDirectArrays(KFbxMesh* pMesh)
{
    const int lTextureCount = mTextureList.GetCount();
    const int lLayerCount = pMesh->GetLayerCountOfType(KFbxLayerElement::eDIFFUSE_TEXTURES);
    if (lLayerCount < 2 || lTextureCount == 0)
    {
        return true;
    }
    for (int l = 0; l < lLayerCount; ++l)
    {
        KFbxLayer* lLayer = pMesh->GetLayerOfType(l, KFbxLayerElement::eDIFFUSE_TEXTURES);
        KFbxLayerElementTexture* lTextures = lLayer ? lLayer->GetDiffuseTextures() : nullptr;
        if (!lTextures || lTextures->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT)
        {
            continue;
        }
        const KDynamicArray& lIndices = lTextures->GetIndexArray();
        KDynamicArray& lDirect = lTextures->GetDirectArray();
        for (int i = 0; i < lIndices.GetCount(); ++i)
        {
            const int lIndex = static_cast<const int*>(lIndices.GetData())[i];
            // Past the model's textures the array grows with copies of the
            // first one, bounded by what the file holds: an index beyond the
            // textures and indices together is left to the check after the
            // connections, which drops it.
            while (lDirect.GetCount() <= lIndex && lDirect.GetCount() < int64_t(lTextureCount) + lIndices.GetCount())
            {
                const int lNext = lDirect.GetCount();
                void* lTexture = mTextureList.GetAt(lNext < lTextureCount ? lNext : 0);
                if (lDirect.AddPointer(&lTexture) < 0)
                {
                    break;
                }
            }
        }
    }
    return true;
}
