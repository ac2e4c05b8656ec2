// KFbxMesh: the polygon mesh attribute. Polygons are runs of control-point
// indices; shortcuts reach the layer-0 texture coordinates, material and
// texture indices and normals that drawing a mesh needs. The readers build
// meshes polygon by polygon, the converter triangulates and copies them.
#ifndef FBXFILESDK_GEOMETRY_KFBXMESH_H
#define FBXFILESDK_GEOMETRY_KFBXMESH_H

#include <cstdint>

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxMesh;

class KFbxMesh_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxMesh_internal(KFbxMesh* pOwner);
    ~KFbxMesh_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxMesh : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxMesh, KFbxGeometry)

public:
    // One polygon: where its vertices start in the polygon-vertex array, how
    // many there are, and the group it was begun with (-1 for none).
    struct KFbxPolygon
    {
        int32_t mIndex;
        int32_t mSize;
        int32_t mGroup;
    };

    // Starts a polygon; with a material element of layer 0 mapped
    // "ByPolygon" the polygon's material index is recorded, and with
    // pLegacyTexture its diffuse texture index the same way. On the first
    // polygon a missing element is made for an index other than -1.
    void BeginPolygon(int pMaterial = -1, int pTexture = -1, int pGroup = -1, bool pLegacyTexture = true);
    // Adds a vertex to the polygon begun last (nothing before any polygon).
    // A UV index other than -1 goes into layer 0's diffuse UV indices when
    // they are mapped "ByPolygonVertex" through "IndexToDirect".
    void AddPolygon(int pIndex, int pTextureUVIndex = -1);
    // Adds the polygons of a list of control-point indices as the files store
    // it, the last vertex of each polygon complemented (~index, negative): what
    // BeginPolygon() before the first value and after each negative value but
    // the last, and AddPolygon() of every value, give, in one pass. A list
    // without a negative last value leaves its last polygon open. False, with
    // the mesh unchanged, when memory runs out.
    bool AddPolygons(const int32_t* pIndices, int pCount);
    int GetPolygonCount() const { return mPolygons.GetCount(); }
    // -1 out of range.
    int GetPolygonSize(int pPolygon) const;
    int GetPolygonVertex(int pPolygon, int pPositionInPolygon) const;
    int* GetPolygonVertices() const;
    int GetPolygonVertexCount() const { return mPolygonVertices.GetCount(); }
    // -1 out of range; setting out of range changes nothing.
    int GetPolygonGroup(int pPolygon) const;
    void SetPolygonGroup(int pPolygon, int pGroup);
    // Drops every polygon holding a vertex outside 0 .. pControlPointCount - 1
    // and closes the gaps it leaves; the number of polygons dropped.
    int RemovePolygonsOutside(int pControlPointCount);

    // Layer 0 shortcuts; pChannel names the texture channel (3 diffuse).
    void InitTextureUV(int pCount, KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES);
    // Mode 1 "ByVertice" direct, 2 "ByPolygonVertex" indexed to direct,
    // 5 "AllSame" direct, anything else no mapping.
    void InitTextureUVIndices(KFbxLayerElement::EMappingMode pMode,
                              KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES);
    KVector2* GetTextureUVs(KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    int GetTextureUVCount(KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    // The new UV's index; 0 without layer 0 or the UV element (or when
    // memory runs out).
    int AddTextureUV(const KVector2& pUV, KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES);
    // -1 unless the UVs are mapped "ByPolygonVertex" through "IndexToDirect"
    // and the polygon vertex has an index.
    int GetTextureUVIndex(int pPolygon, int pPositionInPolygon,
                          KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    // 1 or 2 as set, else 0.
    KFbxLayerElement::EMappingMode
    GetTextureUVMappingMode(KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;

    // Mode 1: one zero index per control point (nothing more without
    // control points); 3: "ByPolygon", filled by BeginPolygon; anything else
    // "AllSame" with one zero index. Always indexed to direct.
    void InitMaterialIndices(KFbxLayerElement::EMappingMode pMode);
    int* GetMaterialIndices() const;
    KFbxLayerElement::EMappingMode GetMaterialMappingMode() const;
    int* GetTextureIndices() const;
    // 3 or 5 as set, else 0.
    KFbxLayerElement::EMappingMode GetTextureMappingMode() const;
    // 1 or 2 as set, else 1.
    KFbxLayerElement::EMappingMode GetNormalsMappingMode() const;

    // Edges as the file gives them; the mesh does not interpret them.
    // A negative count or one memory cannot hold changes nothing.
    void SetEdgeCount(int pCount);
    void SetEdgeAt(int pEdgeIndex, int pValue);
    int GetEdgeCount() const { return mEdges.GetCount(); }
    // -1 outside the edges.
    int GetEdgeAt(int pEdgeIndex) const;

    // Empties the polygons, polygon vertices, edges, control points and layers.
    void Reset();
    // The geometry copy, then the polygons, polygon vertices and edges.
    bool CopyFrom(const KFbxMesh& pOther);

    // The surface grid that files before version 6 describe a mesh with,
    // kept as read.
    int32_t mUCount = 0;
    int32_t mVCount = 0;
    int32_t mUExtendedCount = 0;
    int32_t mVExtendedCount = 0;
    int32_t mUStep = 0;
    int32_t mVStep = 0;
    bool mUClosed = false;
    bool mVClosed = false;
    bool mUTopCap = false;
    bool mVTopCap = false;

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;

private:
    // Layer 0's per-polygon material and texture indices of the polygons from
    // pFirst on, just begun with those indices.
    void IndexPolygonsBegun(int pFirst, int pMaterial, int pTexture, bool pLegacyTexture);
    // Layer 0's UV element of the channel, made (with layer 0) when missing.
    KFbxLayerElementUV* GetOrCreateUVs(KFbxLayerElementType pChannel);
    KFbxLayerElementUV* GetUVElement(KFbxLayerElementType pChannel) const;

    KDynamicArray mPolygons;
    KDynamicArray mPolygonVertices;
    KDynamicArray mEdges;
};

#endif
