// Tests of meshes: polygons built from index lists closed by negative
// values, the layer-0 material, texture and UV elements that polygon
// building fills or creates, the UV shortcuts, edges and clones.
#include "fbxfilesdk/geometry/kfbxmesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using MeshTest = objtest::ManagerTest;

// Builds polygons the way the readers do from "PolygonVertexIndex": a
// negative value v closes the polygon with control point -v - 1.
void BuildFromIndexList(KFbxMesh* pMesh, const std::vector<int>& pIndices, int pUV = -1)
{
    // The first polygon is opened before the loop. Later ones open only after a negative value
    // that is not the last, so a trailing negative never leaves an empty polygon open. A list
    // without a final negative leaves its last polygon open, still holding its vertices.
    pMesh->BeginPolygon();
    for (size_t i = 0; i < pIndices.size(); ++i)
    {
        const int lValue = pIndices[i];
        // ~v equals -v - 1, so -3 gives control point 2 and -1 gives 0. The UV index is pUV plus
        // the position in the whole list, not in the polygon. For example, with pUV 10 the sixth
        // entry gets 15.
        pMesh->AddPolygon(lValue < 0 ? ~lValue : lValue, pUV < 0 ? -1 : pUV + int(i));
        if (lValue < 0 && i + 1 < pIndices.size())
        {
            pMesh->BeginPolygon();
        }
    }
}

// Refuses the polygon-vertex array's first block (16 four-byte items, a
// size the other arrays of these meshes never ask for) and anything of 4 KiB
// or more; other requests go to the allocator in place.
KMemoryFunctions gSavedMemory;
void* RefuseVertexBlocks(void* pBlock, size_t pSize)
{
    // The two limits are 64 bytes and 4096 bytes. Every other request is forwarded to
    // gSavedMemory's realloc, so gSavedMemory must be filled before this hook is installed.
    return pSize == 16 * sizeof(int) || pSize >= 1024 * sizeof(int) ? nullptr : gSavedMemory.mRealloc(pBlock, pSize);
}

// The array's data is read as ints, so this suits only arrays of 4-byte integer items, such as
// index arrays.
std::vector<int> Items(const KDynamicArray& pArray)
{
    const int* lData = static_cast<const int*>(pArray.GetData());
    return std::vector<int>(lData, lData + pArray.GetCount());
}

TEST_F(MeshTest, PolygonsFromAnIndexList)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
    EXPECT_EQ(KFbxNodeAttribute::eMESH, lMesh->GetAttributeType());
    EXPECT_STREQ("Mesh", lMesh->GetTypeName().Buffer());
    // An AddPolygon with no BeginPolygon before it adds nothing: the polygon count stays 0.
    lMesh->AddPolygon(7);
    EXPECT_EQ(0, lMesh->GetPolygonCount());

    // The list closes at -3 and -1, giving triangles (0, 1, 2) and (2, 3, 0).
    BuildFromIndexList(lMesh, {0, 1, -3, 2, 3, -1});
    ASSERT_EQ(2, lMesh->GetPolygonCount());
    const int kExpected[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (int p = 0; p < 2; ++p)
    {
        ASSERT_EQ(3, lMesh->GetPolygonSize(p));
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(kExpected[p][k], lMesh->GetPolygonVertex(p, k)) << p << "," << k;
        }
    }
    // GetPolygonVertices is the flat list of all polygons' vertices. Entry 3 is the first vertex
    // of the second polygon.
    EXPECT_EQ(2, lMesh->GetPolygonVertices()[3]);
    // Every out-of-range query returns -1: a negative polygon, polygon 2 of 2, vertex 3 of a
    // triangle, and a negative vertex.
    EXPECT_EQ(-1, lMesh->GetPolygonSize(-1));
    EXPECT_EQ(-1, lMesh->GetPolygonSize(2));
    EXPECT_EQ(-1, lMesh->GetPolygonVertex(1, 3));
    EXPECT_EQ(-1, lMesh->GetPolygonVertex(1, -1));
    EXPECT_EQ(-1, lMesh->GetPolygonVertex(2, 0));
    // No index or UV given: neither element was made.
    ASSERT_EQ(1, lMesh->GetLayerCount());
    EXPECT_EQ(nullptr, lMesh->GetLayer(0)->GetMaterials());
    EXPECT_EQ(nullptr, lMesh->GetLayer(0)->GetUVs());
}

TEST_F(MeshTest, PolygonsRecordTheirMaterialAndTexture)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->InitDiffuseTextureElement(KFbxLayerElement::eBY_POLYGON);
    const int kMaterials[] = {4, 0, 2};
    for (int lMaterial : kMaterials)
    {
        // Each polygon appends one entry to both by-polygon index arrays: material 4, 0 and 2,
        // with textures one higher at 5, 1 and 3.
        lMesh->BeginPolygon(lMaterial, lMaterial + 1);
        lMesh->AddPolygon(0);
    }
    const KFbxLayerElementMaterial* lElement = lMesh->GetLayer(0)->GetMaterials();
    EXPECT_EQ(KFbxLayerElement::eBY_POLYGON, lMesh->GetMaterialMappingMode());
    EXPECT_EQ(KFbxLayerElement::eINDEX_TO_DIRECT, lElement->GetReferenceMode());
    EXPECT_EQ((std::vector<int>{4, 0, 2}), Items(lElement->GetIndexArray()));
    EXPECT_EQ(2, lMesh->GetMaterialIndices()[2]);
    EXPECT_EQ(KFbxLayerElement::eBY_POLYGON, lMesh->GetTextureMappingMode());
    EXPECT_EQ((std::vector<int>{5, 1, 3}), Items(lMesh->GetLayer(0)->GetDiffuseTextures()->GetIndexArray()));

    // Without the legacy flag the texture indices are left alone.
    lMesh->BeginPolygon(1, 9, -1, false);
    // The material index is still appended, giving 4 entries, while the texture array stays at 3.
    EXPECT_EQ(4, lElement->GetIndexArray().GetCount());
    EXPECT_EQ(3, lMesh->GetLayer(0)->GetDiffuseTextures()->GetIndexArray().GetCount());
}

TEST_F(MeshTest, FirstPolygonMakesMissingElements)
{
    struct Case
    {
        int mMaterial;
        int mTexture;
        bool mLegacy;
        bool mMaterials;
        bool mTextures;
    };
    // Read from the rows: a non-negative material makes the material element. A texture element is
    // made only for a non-negative texture with the legacy flag set.
    const Case kCases[] = {{5, 2, true, true, true},
                           {-1, -1, true, false, false},
                           {5, -1, true, true, false},
                           {-1, 2, false, false, false}};
    for (const Case& lCase : kCases)
    {
        // The trace folds both indices into one number, for example 5 * 10 + 2 = 52, or -1 * 10 -
        // 1 = -11.
        SCOPED_TRACE(lCase.mMaterial * 10 + lCase.mTexture);
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
        lMesh->BeginPolygon(lCase.mMaterial, lCase.mTexture, -1, lCase.mLegacy);
        const KFbxLayer* lLayer = lMesh->GetLayer(0);
        ASSERT_NE(nullptr, lLayer);
        ASSERT_EQ(lCase.mMaterials, lLayer->GetMaterials() != nullptr);
        ASSERT_EQ(lCase.mTextures, lLayer->GetDiffuseTextures() != nullptr);
        if (lCase.mMaterials)
        {
            // A newly made element is mapped nowhere, so the first polygon's index is not stored
            // in it.
            EXPECT_EQ(KFbxLayerElement::eNONE, lLayer->GetMaterials()->GetMappingMode());
            EXPECT_EQ(0, lLayer->GetMaterials()->GetIndexArray().GetCount());
        }
        if (lCase.mTextures)
        {
            EXPECT_EQ(0, lLayer->GetDiffuseTextures()->GetIndexArray().GetCount());
        }
        // Only the first polygon makes them.
        lMesh->BeginPolygon(3, 3);
        // When the first polygon made no material element, a later polygon with material 3 still
        // makes none.
        EXPECT_EQ(lCase.mMaterials, lLayer->GetMaterials() != nullptr);
    }
}

TEST_F(MeshTest, MaterialIndicesByMode)
{
    struct Case
    {
        KFbxLayerElement::EMappingMode mMode;
        int mControlPoints;
        KFbxLayerElement::EMappingMode mMapping;
        int mIndices;
    };
    // Rows: by control point gives one zero index per control point, or falls back to no mapping
    // and no indices when there are no control points. By polygon starts empty, to be filled as
    // polygons begin. By edge becomes all-same with a single index.
    const Case kCases[] = {{KFbxLayerElement::eBY_CONTROL_POINT, 6, KFbxLayerElement::eBY_CONTROL_POINT, 6},
                           {KFbxLayerElement::eBY_CONTROL_POINT, 0, KFbxLayerElement::eNONE, 0},
                           {KFbxLayerElement::eBY_POLYGON, 6, KFbxLayerElement::eBY_POLYGON, 0},
                           {KFbxLayerElement::eBY_EDGE, 6, KFbxLayerElement::eALL_SAME, 1}};
    for (const Case& lCase : kCases)
    {
        // The trace folds mode and control-point count into one number, mode * 10 + count.
        SCOPED_TRACE(int(lCase.mMode) * 10 + lCase.mControlPoints);
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
        lMesh->InitControlPoints(lCase.mControlPoints);
        lMesh->InitMaterialIndices(lCase.mMode);
        EXPECT_EQ(lCase.mMapping, lMesh->GetMaterialMappingMode());
        const KFbxLayerElementMaterial* lElement = lMesh->GetLayer(0)->GetMaterials();
        EXPECT_EQ(KFbxLayerElement::eINDEX_TO_DIRECT, lElement->GetReferenceMode());
        // Every index starts at 0, and the reference mode is index-to-direct in every row.
        EXPECT_EQ(std::vector<int>(size_t(lCase.mIndices), 0), Items(lElement->GetIndexArray()));
    }
}

TEST_F(MeshTest, TextureCoordinatesOfLayerZero)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
    // A fresh mesh with no normals still reports its normals as mapped by control point.
    EXPECT_EQ(KFbxLayerElement::eBY_CONTROL_POINT, lMesh->GetNormalsMappingMode());
    EXPECT_EQ(nullptr, lMesh->GetTextureUVs());
    // With no UV element, AddTextureUV returns 0 and the UV mapping stays none.
    EXPECT_EQ(0, lMesh->AddTextureUV(KVector2(1, 1)));
    EXPECT_EQ(KFbxLayerElement::eNONE, lMesh->GetTextureUVMappingMode());

    // Only the emissive channel gets the 4 zeroed UVs. The diffuse UVs stay absent with a count of
    // 0, and no new layer is made.
    lMesh->InitTextureUV(4, KFbxLayerElement::eEMISSIVE_TEXTURES);
    ASSERT_EQ(1, lMesh->GetLayerCount());
    EXPECT_EQ(nullptr, lMesh->GetLayer(0)->GetUVs());
    EXPECT_EQ(4, lMesh->GetTextureUVCount(KFbxLayerElement::eEMISSIVE_TEXTURES));
    EXPECT_EQ(0.0, lMesh->GetTextureUVs(KFbxLayerElement::eEMISSIVE_TEXTURES)[3][1]);
    EXPECT_EQ(0, lMesh->GetTextureUVCount());

    // Mapped per polygon vertex through indices, each vertex keeps its UV index.
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    // AddTextureUV returns the index of the UV just added.
    EXPECT_EQ(0, lMesh->AddTextureUV(KVector2(0.5, 0.25)));
    EXPECT_EQ(1, lMesh->AddTextureUV(KVector2(1, 0)));
    EXPECT_EQ(0.25, lMesh->GetTextureUVs()[0][1]);
    // With pUV 10, the vertex at list position i gets UV index 10 + i. Polygon 1's vertex 2 sits
    // at position 5, so its index is 15.
    BuildFromIndexList(lMesh, {0, 1, -3, 2, 3, -1}, 10);
    EXPECT_EQ(KFbxLayerElement::eBY_POLYGON_VERTEX, lMesh->GetTextureUVMappingMode());
    EXPECT_EQ(10, lMesh->GetTextureUVIndex(0, 0));
    EXPECT_EQ(15, lMesh->GetTextureUVIndex(1, 2));
    EXPECT_EQ(-1, lMesh->GetTextureUVIndex(1, 3));
    EXPECT_EQ(-1, lMesh->GetTextureUVIndex(2, 0));
    // The emissive channel has UVs but no indices, so its index query returns -1.
    EXPECT_EQ(-1, lMesh->GetTextureUVIndex(0, 0, KFbxLayerElement::eEMISSIVE_TEXTURES));

    // Each row gives the mode passed in, what the element stores, its reference mode, and what the
    // mesh reports. All-same is stored but reported as none, and by polygon is stored as none.
    struct Case
    {
        KFbxLayerElement::EMappingMode mMode;
        KFbxLayerElement::EMappingMode mMapping;
        KFbxLayerElement::EReferenceMode mReference;
        KFbxLayerElement::EMappingMode mReported;
    };
    const Case kCases[] = {
        {KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eDIRECT,
         KFbxLayerElement::eBY_CONTROL_POINT},
        {KFbxLayerElement::eALL_SAME, KFbxLayerElement::eALL_SAME, KFbxLayerElement::eDIRECT, KFbxLayerElement::eNONE},
        {KFbxLayerElement::eBY_POLYGON, KFbxLayerElement::eNONE, KFbxLayerElement::eDIRECT, KFbxLayerElement::eNONE}};
    // The rows reuse one mesh, so each InitTextureUVIndices is seen to empty the UVs and indices
    // left by earlier calls.
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(int(lCase.mMode));
        lMesh->InitTextureUVIndices(lCase.mMode);
        const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
        EXPECT_EQ(lCase.mMapping, lUVs->GetMappingMode());
        EXPECT_EQ(lCase.mReference, lUVs->GetReferenceMode());
        EXPECT_EQ(0, lUVs->GetDirectArray().GetCount());
        EXPECT_EQ(0, lUVs->GetIndexArray().GetCount());
        EXPECT_EQ(lCase.mReported, lMesh->GetTextureUVMappingMode());
        EXPECT_EQ(-1, lMesh->GetTextureUVIndex(0, 0));
    }
}

TEST_F(MeshTest, UVIndexOnAPolygonMakesTheDiffuseUVs)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
    BuildFromIndexList(lMesh, {0, 1, -3}, 0);
    const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    ASSERT_NE(nullptr, lUVs);
    // A fresh element is mapped nowhere, so no index goes in.
    EXPECT_EQ(0, lUVs->GetIndexArray().GetCount());
    // With no index stored, the query for the first vertex returns -1.
    EXPECT_EQ(-1, lMesh->GetTextureUVIndex(0, 0));
}

TEST_F(MeshTest, EdgesAndNormalsMode)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
    // After the count is set to 3, writes at index 3 and at -1 fall outside it, and a count of -2
    // leaves it at 3. Only shrinking to 2 changes the count.
    lMesh->SetEdgeCount(3);
    lMesh->SetEdgeAt(1, 42);
    lMesh->SetEdgeAt(3, 9);
    lMesh->SetEdgeAt(-1, 9);
    lMesh->SetEdgeCount(-2);
    ASSERT_EQ(3, lMesh->GetEdgeCount());
    lMesh->SetEdgeCount(2);
    EXPECT_EQ(2, lMesh->GetEdgeCount());

    lMesh->InitControlPoints(3);
    // With normals initialised to 12, against 3 control points, the mesh reports them by polygon
    // vertex. Once the element is set to all-same, the mesh reports by control point.
    lMesh->InitNormals(12);
    EXPECT_EQ(KFbxLayerElement::eBY_POLYGON_VERTEX, lMesh->GetNormalsMappingMode());
    lMesh->GetLayer(0)->GetNormals()->SetMappingMode(KFbxLayerElement::eALL_SAME);
    EXPECT_EQ(KFbxLayerElement::eBY_CONTROL_POINT, lMesh->GetNormalsMappingMode());
}

TEST_F(MeshTest, CloneCopiesPolygonsLayersAndEdges)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "box");
    lMesh->InitControlPoints(4);
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    lMesh->BeginPolygon(1);
    for (int i = 0; i < 4; ++i)
    {
        // The vertices go in reversed, 3, 2, 1, 0, so vertex 3 of the polygon is control point 0.
        lMesh->AddPolygon(3 - i);
    }
    lMesh->SetEdgeCount(2);
    lMesh->SetEdgeAt(1, 7);

    // Only Clone(2) is expected to return a mesh; Clone(1) returns null.
    EXPECT_EQ(nullptr, lMesh->Clone(1));
    KFbxMesh* lCopy = static_cast<KFbxMesh*>(lMesh->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_TRUE(lCopy->Is(KFbxMesh::ClassId));
    EXPECT_STREQ(lMesh->GetName(), lCopy->GetName());
    ASSERT_EQ(1, lCopy->GetPolygonCount());
    EXPECT_EQ(0, lCopy->GetPolygonVertex(0, 3));
    EXPECT_EQ(2, lCopy->GetEdgeCount());
    EXPECT_EQ(4, lCopy->GetControlPointsCount());
    // The copy has its own material element, and it still holds the polygon's material 1.
    EXPECT_NE(lMesh->GetLayer(0)->GetMaterials(), lCopy->GetLayer(0)->GetMaterials());
    EXPECT_EQ(1, lCopy->GetMaterialIndices()[0]);

    // The copy grows on its own.
    lCopy->AddPolygon(1);
    // The source polygon keeps its 4 vertices.
    EXPECT_EQ(4, lMesh->GetPolygonSize(0));
    // Reset empties the copy's polygons, layers and edges, while the source keeps its polygon.
    lCopy->Reset();
    EXPECT_EQ(0, lCopy->GetPolygonCount());
    EXPECT_EQ(0, lCopy->GetLayerCount());
    EXPECT_EQ(0, lCopy->GetEdgeCount());
    EXPECT_EQ(1, lMesh->GetPolygonCount());
}
TEST_F(MeshTest, AFailedCopyLeavesNoPolygonReachingPastTheVertices)
{
    KFbxMesh* lSource = KFbxMesh::Create(mManager, "source");
    BuildFromIndexList(lSource, {0, 1, -3, 2, 3, -1});
    KFbxMesh* lTarget = KFbxMesh::Create(mManager, "target");

    // The saved functions must be captured before the hook goes in, because the hook forwards
    // through gSavedMemory.
    gSavedMemory = KMemoryGetFunctions();
    KMemoryFunctions lRefusing = gSavedMemory;
    lRefusing.mRealloc = &RefuseVertexBlocks;
    KMemorySetFunctions(lRefusing);
    const bool lCopied = lTarget->CopyFrom(*lSource);
    KMemorySetFunctions(gSavedMemory);

    EXPECT_FALSE(lCopied);
    // The failed copy keeps no polygons, so no polygon can point past its vertex data. Polygon 1's
    // vertex 2 existed in the source, yet here it reads -1.
    EXPECT_EQ(0, lTarget->GetPolygonCount());
    EXPECT_EQ(-1, lTarget->GetPolygonVertex(1, 2));
}

// What a mesh holds that polygon building writes.
struct PolygonState
{
    std::vector<int> mSizes;
    std::vector<int> mGroups;
    std::vector<int> mVertices;
    std::vector<int> mMaterials;
    std::vector<int> mTextures;
    // Two states are equal only when all five lists match.
    bool operator==(const PolygonState& pOther) const
    {
        return mSizes == pOther.mSizes && mGroups == pOther.mGroups && mVertices == pOther.mVertices &&
               mMaterials == pOther.mMaterials && mTextures == pOther.mTextures;
    }
};

PolygonState StateOf(const KFbxMesh* pMesh)
{
    // Sizes, groups and flattened vertices are gathered polygon by polygon. The layer-0 material
    // and diffuse index arrays are read only when present, so a missing element compares equal to
    // an empty one.
    PolygonState lState;
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        lState.mSizes.push_back(pMesh->GetPolygonSize(p));
        lState.mGroups.push_back(pMesh->GetPolygonGroup(p));
        for (int k = 0; k < pMesh->GetPolygonSize(p); ++k)
        {
            lState.mVertices.push_back(pMesh->GetPolygonVertex(p, k));
        }
    }
    const KFbxLayer* lLayer = pMesh->GetLayer(0);
    if (lLayer && lLayer->GetMaterials())
    {
        lState.mMaterials = Items(lLayer->GetMaterials()->GetIndexArray());
    }
    if (lLayer && lLayer->GetDiffuseTextures())
    {
        lState.mTextures = Items(lLayer->GetDiffuseTextures()->GetIndexArray());
    }
    return lState;
}

// The whole list at once builds what the polygon-by-polygon calls build, on
// an empty mesh and after polygons already there, with per-polygon material
// and texture indices shorter or longer than the polygons.
TEST_F(MeshTest, AWholeIndexListBuildsWhatPolygonByPolygonBuilds)
{
    // Lists: two closed triangles; one closed single vertex; an open polygon with no terminator; a
    // pair (0, 1) and then an open (4); three single-vertex polygons; and a list ending in the
    // smallest int. That last value is written as -2147483647 - 1 because 2147483648 does not fit
    // an int, and its complement ~INT_MIN is 2147483647.
    const std::vector<std::vector<int>> kLists = {
        {0, 1, -3, 2, 3, -1}, {-1}, {0, 1, 2}, {0, -2, 4}, {-1, -2, -3}, {5, 6, 7, -9, -2147483647 - 1}};
    // lStart 0 uses an empty mesh. lStart 1 first adds the closed polygon (3, 1) and an open
    // polygon with material 7 and texture 8 holding vertex 4. lStart 2 also stretches the material
    // index array to 9 entries.
    for (int lStart = 0; lStart < 3; ++lStart)
    {
        for (const std::vector<int>& lList : kLists)
        {
            SCOPED_TRACE(::testing::Message() << lStart << " " << lList.size());
            // Both meshes are prepared the same way, so any difference comes from how the list is
            // added.
            KFbxMesh* lMeshes[2] = {KFbxMesh::Create(mManager, "one by one"), KFbxMesh::Create(mManager, "at once")};
            for (KFbxMesh* lMesh : lMeshes)
            {
                if (lStart > 0)
                {
                    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
                    lMesh->InitDiffuseTextureElement(KFbxLayerElement::eBY_POLYGON);
                    BuildFromIndexList(lMesh, {3, -2});
                    lMesh->BeginPolygon(7, 8, 2);
                    lMesh->AddPolygon(4);
                }
                if (lStart > 1)
                {
                    // Longer than the polygons: the new ones cut it.
                    lMesh->GetLayer(0)->GetMaterials()->GetIndexArray().SetCount(9);
                }
            }
            BuildFromIndexList(lMeshes[0], lList);
            // This is an assertion because comparing states is meaningless if AddPolygons failed.
            ASSERT_TRUE(lMeshes[1]->AddPolygons(lList.data(), int(lList.size())));
            EXPECT_TRUE(StateOf(lMeshes[0]) == StateOf(lMeshes[1]));
            // The layer counts are compared too, so AddPolygons must create no layer that the
            // one-by-one calls do not.
            EXPECT_EQ(lMeshes[0]->GetLayerCount(), lMeshes[1]->GetLayerCount());
        }
    }
}

TEST_F(MeshTest, AnIndexListThatFindsNoMemoryLeavesTheMeshAsItWas)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
    BuildFromIndexList(lMesh, {0, 1, -3});
    const PolygonState lBefore = StateOf(lMesh);
    // 2000 entries with no terminator make one open polygon. Growing the vertex array to hold them
    // must at some point ask for 4 KiB or more, which the hook refuses.
    const std::vector<int> lList(2000, 1);

    gSavedMemory = KMemoryGetFunctions();
    KMemoryFunctions lRefusing = gSavedMemory;
    lRefusing.mRealloc = &RefuseVertexBlocks;
    KMemorySetFunctions(lRefusing);
    const bool lAdded = lMesh->AddPolygons(lList.data(), int(lList.size()));
    KMemorySetFunctions(gSavedMemory);

    EXPECT_FALSE(lAdded);
    // The failure is all or nothing: sizes, vertices and index arrays are exactly as before.
    EXPECT_TRUE(lBefore == StateOf(lMesh));
}
} // namespace
