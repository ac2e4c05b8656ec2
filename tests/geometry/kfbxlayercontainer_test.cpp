// Tests of layer containers and geometry bases: finding layers by element
// type, the material and texture slots in their reference modes, joining a
// scene, and control points with their layer-0 normals.
#include "fbxfilesdk/geometry/kfbxlayercontainer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fbxfilesdk/geometry/kfbxgeometrybase.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using ContainerTest = objtest::ManagerTest;

const KFbxLayerElementType kDiffuse = KFbxLayerElement::eDIFFUSE_TEXTURES;

// The comparison is exact, because new points and normals are expected to be zero-filled.
bool IsZero(const KVector4& pVector)
{
    return pVector[0] == 0.0 && pVector[1] == 0.0 && pVector[2] == 0.0 && pVector[3] == 0.0;
}

TEST_F(ContainerTest, LayersOfATypeAreCountedInListOrder)
{
    KFbxLayerContainer* lContainer = KFbxLayerContainer::Create(mManager, "c");
    // CreateLayer returns the new layer's index, counting from 0.
    EXPECT_EQ(0, lContainer->CreateLayer());
    EXPECT_EQ(1, lContainer->CreateLayer());
    EXPECT_EQ(2, lContainer->CreateLayer());
    lContainer->GetLayer(2)->SetNormals(mManager->CreateLayerElementNormal(""));
    lContainer->GetLayer(0)->SetUVs(mManager->CreateLayerElementUV(""), KFbxLayerElement::eBUMP_TEXTURES);

    // The first argument is which match is wanted, counting from 0. With normals only in layer 2,
    // match 0 is layer 2 and match 1 is -1.
    EXPECT_EQ(2, lContainer->GetLayerIndexOfType(0, KFbxLayerElement::eNORMAL));
    EXPECT_EQ(lContainer->GetLayer(2), lContainer->GetLayerOfType(0, KFbxLayerElement::eNORMAL));
    EXPECT_EQ(-1, lContainer->GetLayerIndexOfType(1, KFbxLayerElement::eNORMAL));
    EXPECT_EQ(nullptr, lContainer->GetLayerOfType(1, KFbxLayerElement::eNORMAL));
    EXPECT_EQ(1, lContainer->GetLayerCountOfType(KFbxLayerElement::eNORMAL));
    // The bool selects UV elements: layer 0's bump UVs count with true, but not with false, where
    // bump textures are sought.
    EXPECT_EQ(1, lContainer->GetLayerCountOfType(KFbxLayerElement::eBUMP_TEXTURES, true));
    EXPECT_EQ(0, lContainer->GetLayerCountOfType(KFbxLayerElement::eBUMP_TEXTURES, false));
    EXPECT_EQ(0, lContainer->GetLayerIndexOfType(0, KFbxLayerElement::eBUMP_TEXTURES, true));
    // Indices outside 0 to 2 give null.
    EXPECT_EQ(nullptr, lContainer->GetLayer(-1));
    EXPECT_EQ(nullptr, lContainer->GetLayer(3));

    lContainer->ClearLayers();
    EXPECT_EQ(0, lContainer->GetLayerCount());
}

TEST_F(ContainerTest, AddingTexturesAndMaterialsToLayers)
{
    KFbxLayerContainer* lContainer = KFbxLayerContainer::Create(mManager, "c");
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    KFbxTexture* lOther = KFbxTexture::Create(mManager, "u");
    KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, "m");

    // The return value is the texture's index in layer 0's diffuse element. Adding lTexture again
    // gives its existing index 0 without a new entry, so the count stays 2.
    EXPECT_EQ(0, lContainer->AddTextureToLayer(lTexture, 0));
    EXPECT_EQ(1, lContainer->AddTextureToLayer(lOther, 0));
    EXPECT_EQ(0, lContainer->AddTextureToLayer(lTexture, 0));
    EXPECT_EQ(2, lContainer->GetTextureCount(0));
    KFbxLayerElementTexture* lElement = lContainer->GetLayer(0)->GetDiffuseTextures();
    ASSERT_NE(nullptr, lElement);
    // The element created on demand uses index-to-direct and carries the diffuse stamp.
    EXPECT_EQ(KFbxLayerElement::eINDEX_TO_DIRECT, lElement->GetReferenceMode());
    EXPECT_EQ(&DTDiffuse, lElement->GetChannelDataType());
    EXPECT_EQ(lOther, lContainer->GetTexture(1, 0));
    EXPECT_EQ(nullptr, lContainer->GetTexture(2, 0));
    EXPECT_EQ(1, lContainer->GetTextureIndex("u", 0));
    // The name lookup is case-sensitive, so "U" misses "u". A null name, or a channel where
    // nothing was added, gives -1.
    EXPECT_EQ(-1, lContainer->GetTextureIndex("U", 0));
    EXPECT_EQ(-1, lContainer->GetTextureIndex(nullptr, 0));
    EXPECT_EQ(-1, lContainer->GetTextureIndex("t", 0, KFbxLayerElement::eBUMP_TEXTURES));
    EXPECT_EQ(-1, lContainer->AddTextureToLayer(nullptr, 0));
    // eNORMAL is not a texture channel, so the add is refused.
    EXPECT_EQ(-1, lContainer->AddTextureToLayer(lTexture, 0, KFbxLayerElement::eNORMAL));

    // A material is refused the second time; layers are made up to the index.
    EXPECT_EQ(0, lContainer->AddMaterialToLayer(lMaterial, 2));
    EXPECT_EQ(-1, lContainer->AddMaterialToLayer(lMaterial, 2));
    // Adding to layer 2 created layers 0 and 1, and they hold no materials.
    ASSERT_EQ(3, lContainer->GetLayerCount());
    EXPECT_EQ(nullptr, lContainer->GetLayer(0)->GetMaterials());
    EXPECT_EQ(nullptr, lContainer->GetLayer(1)->GetMaterials());
    EXPECT_EQ(1, lContainer->GetMaterialCount(2));
    EXPECT_EQ(lMaterial, lContainer->GetMaterial(0, 2));
    EXPECT_EQ(0, lContainer->GetMaterialIndex("m", 2));
    EXPECT_EQ(0, lContainer->GetMaterialCount(1));
    EXPECT_EQ(nullptr, lContainer->GetMaterial(0, 5));
}

TEST_F(ContainerTest, IndexModeCountsTheNodesObjects)
{
    KFbxLayerContainer* lContainer = KFbxLayerContainer::Create(mManager, "c");
    lContainer->InitDiffuseTextureElement(KFbxLayerElement::eBY_POLYGON);
    KFbxLayerElementTexture* lElement = lContainer->GetLayer(0)->GetDiffuseTextures();
    ASSERT_NE(nullptr, lElement);
    EXPECT_EQ(KFbxLayerElement::eBY_POLYGON, lElement->GetMappingMode());
    // In eINDEX mode the entries are counted against objects connected to the node that holds the
    // container. With no node yet, the count is 0.
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX);
    // The distinct indices here are 0, 2 and 5, so three of them.
    for (int lIndex : {2, 0, 2, 5})
    {
        lElement->GetIndexArray().AddPointer(&lIndex);
    }
    EXPECT_EQ(0, lContainer->GetTextureCount(0));
    EXPECT_EQ(nullptr, lContainer->GetTexture(0, 0));

    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxTexture* lTextures[4];
    for (KFbxTexture*& lTexture : lTextures)
    {
        // All four textures share the name "t".
        lTexture = KFbxTexture::Create(mManager, "t");
        EXPECT_TRUE(lNode->ConnectSrcObject(lTexture));
    }
    lNode->SetNodeAttribute(lContainer);
    // Three distinct indices and four connected textures give 3. GetTexture(3, 0) is still
    // expected to return the fourth connected texture.
    EXPECT_EQ(3, lContainer->GetTextureCount(0));
    EXPECT_EQ(lTextures[3], lContainer->GetTexture(3, 0));

    // Fewer connected objects than distinct indices bound the count.
    lNode->DisconnectSrcObject(lTextures[0]);
    lNode->DisconnectSrcObject(lTextures[1]);
    EXPECT_EQ(2, lContainer->GetTextureCount(0));
}

TEST_F(ContainerTest, JoiningASceneOnlyFromNone)
{
    KFbxScene* lSceneA = KFbxScene::Create(mManager, "a");
    KFbxScene* lSceneB = KFbxScene::Create(mManager, "b");
    KFbxLayerContainer* lContainer = KFbxLayerContainer::Create(mManager, "c");
    KFbxTexture* lBump = KFbxTexture::Create(mManager, "bump");
    KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, "m");
    KFbxTexture* lIndexed = KFbxTexture::Create(mManager, "indexed");
    // Layer 1 gets a bump texture, and layer 0 gets a material and a diffuse texture.
    lContainer->AddTextureToLayer(lBump, 1, KFbxLayerElement::eBUMP_TEXTURES);
    lContainer->AddMaterialToLayer(lMaterial, 0);
    lContainer->AddTextureToLayer(lIndexed, 0);
    // Switching the diffuse element to eINDEX keeps lIndexed from following the container into the
    // scene, as checked below.
    lContainer->GetLayer(0)->GetDiffuseTextures()->SetReferenceMode(KFbxLayerElement::eINDEX);

    lContainer->SetScene(lSceneA);
    EXPECT_EQ(lSceneA, lContainer->GetScene());
    EXPECT_EQ(lSceneA, lBump->GetScene());
    EXPECT_EQ(lSceneA, lMaterial->GetScene());
    EXPECT_EQ(nullptr, lIndexed->GetScene());

    // A container already in a scene keeps it when given another.
    lContainer->SetScene(lSceneB);
    EXPECT_EQ(lSceneA, lContainer->GetScene());

    lContainer->SetScene(nullptr);
    EXPECT_EQ(nullptr, lContainer->GetScene());
    // The listed objects are detached by hand before joining lSceneB. The test then expects them
    // to follow the container into it.
    lBump->SetScene(nullptr);
    lMaterial->SetScene(nullptr);
    lContainer->SetScene(lSceneB);
    EXPECT_EQ(lSceneB, lContainer->GetScene());
    EXPECT_EQ(lSceneB, lBump->GetScene());
    EXPECT_EQ(lSceneB, lMaterial->GetScene());

    // A texture added while in a scene joins it.
    KFbxTexture* lLate = KFbxTexture::Create(mManager, "late");
    // This texture is added after the container joined lSceneB, and it is expected in lSceneB
    // without another SetScene.
    lContainer->AddTextureToLayer(lLate, 0, KFbxLayerElement::eSPECULAR_TEXTURES);
    EXPECT_EQ(lSceneB, lLate->GetScene());
}

TEST_F(ContainerTest, DestroyedMaterialsAndTexturesLeaveEveryLayerThatListedThem)
{
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    KFbxLayerContainer* lFirst = KFbxLayerContainer::Create(mManager, "first");
    KFbxLayerContainer* lSecond = KFbxLayerContainer::Create(mManager, "second");
    KFbxSurfaceMaterial* lGone = KFbxSurfaceMaterial::Create(mManager, "gone");
    KFbxSurfaceMaterial* lKept = KFbxSurfaceMaterial::Create(mManager, "kept");
    KFbxTexture* lBump = KFbxTexture::Create(mManager, "bump");
    // Both containers list the same material and the same texture, so destroying each must affect
    // both lists.
    for (KFbxLayerContainer* lContainer : {lFirst, lSecond})
    {
        lContainer->AddMaterialToLayer(lGone, 0);
        lContainer->AddMaterialToLayer(lKept, 0);
        lContainer->AddTextureToLayer(lBump, 1, KFbxLayerElement::eBUMP_TEXTURES);
    }

    lGone->Destroy();
    lBump->Destroy();

    for (KFbxLayerContainer* lContainer : {lFirst, lSecond})
    {
        SCOPED_TRACE(lContainer->GetName());
        // The places stay, so that the indices into them keep their meaning.
        EXPECT_EQ(2, lContainer->GetMaterialCount(0));
        EXPECT_EQ(nullptr, lContainer->GetMaterial(0, 0));
        EXPECT_EQ(lKept, lContainer->GetMaterial(1, 0));
        // The destroyed material no longer matches by name, while lKept keeps index 1.
        EXPECT_EQ(-1, lContainer->GetMaterialIndex("gone", 0));
        EXPECT_EQ(1, lContainer->GetMaterialIndex("kept", 0));
        EXPECT_EQ(nullptr, lContainer->GetTexture(0, 1, KFbxLayerElement::eBUMP_TEXTURES));
        EXPECT_EQ(-1, lContainer->GetTextureIndex("bump", 1, KFbxLayerElement::eBUMP_TEXTURES));
    }
    // Joining a scene after the destruction still carries the surviving material along.
    lFirst->SetScene(lScene);
    EXPECT_EQ(lScene, lKept->GetScene());
}

TEST_F(ContainerTest, NormalsFollowTheControlPointCount)
{
    struct Case
    {
        int mCount;
        KFbxLayerElement::EMappingMode mMapping;
        int mNormals;
    };
    // Counts of 0 and -3 fall back to the 8 control points, mapped by control point. A count of 8
    // matches the points and is also by control point. A count of 24 differs from 8 and becomes by
    // polygon vertex.
    const Case kCases[] = {{0, KFbxLayerElement::eBY_CONTROL_POINT, 8},
                           {24, KFbxLayerElement::eBY_POLYGON_VERTEX, 24},
                           {8, KFbxLayerElement::eBY_CONTROL_POINT, 8},
                           {-3, KFbxLayerElement::eBY_CONTROL_POINT, 8}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mCount);
        KFbxGeometryBase* lGeometry = KFbxGeometryBase::Create(mManager, "g");
        lGeometry->InitControlPoints(8);
        lGeometry->InitNormals(3);
        lGeometry->GetNormals()[0].Set(1, 2, 3, 4);
        // The normals were sized to 3 with a nonzero first entry. Re-initializing must zero every
        // normal and reuse layer 0 instead of adding a layer.
        lGeometry->InitNormals(lCase.mCount);
        const KFbxLayerElementNormal* lNormals = lGeometry->GetLayer(0)->GetNormals();
        EXPECT_EQ(1, lGeometry->GetLayerCount());
        EXPECT_EQ(lCase.mMapping, lNormals->GetMappingMode());
        EXPECT_EQ(KFbxLayerElement::eDIRECT, lNormals->GetReferenceMode());
        ASSERT_EQ(lCase.mNormals, lNormals->GetDirectArray().GetCount());
        for (int i = 0; i < lCase.mNormals; ++i)
        {
            EXPECT_TRUE(IsZero(lGeometry->GetNormals()[i])) << i;
        }
    }
}

TEST_F(ContainerTest, SettingAControlPointGrowsPointsAndNormals)
{
    KFbxGeometryBase* lGeometry = KFbxGeometryBase::Create(mManager, "g");
    EXPECT_EQ(nullptr, lGeometry->GetControlPoints());
    EXPECT_EQ(nullptr, lGeometry->GetNormals());
    const KVector4 lPoint(1, 2, 3, 1);
    const KVector4 lNormal(0, 1, 0, 0);
    // With no control points, index 0 is out of range and nothing is stored, so the count stays 0.
    lGeometry->SetControlPointAt(lPoint, lNormal, 0);
    EXPECT_EQ(0, lGeometry->GetControlPointsCount());

    lGeometry->InitControlPoints(4);
    lGeometry->InitNormals();
    // Index 10 lies past the 4 points, so points and normals both grow to 11 and entries 4 to 9
    // are zero-filled. The negative index on the next line changes nothing.
    lGeometry->SetControlPointAt(lPoint, lNormal, 10);
    lGeometry->SetControlPointAt(lPoint, lNormal, -1);
    ASSERT_EQ(11, lGeometry->GetControlPointsCount());
    ASSERT_EQ(11, lGeometry->GetLayer(0)->GetNormals()->GetDirectArray().GetCount());
    for (int i = 4; i < 10; ++i)
    {
        EXPECT_TRUE(IsZero(lGeometry->GetControlPoints()[i])) << i;
        EXPECT_TRUE(IsZero(lGeometry->GetNormals()[i])) << i;
    }
    EXPECT_EQ(3.0, lGeometry->GetControlPoints()[10][2]);
    EXPECT_EQ(1.0, lGeometry->GetNormals()[10][1]);

    // Storing inside both arrays changes neither count.
    lGeometry->SetControlPointAt(lNormal, lPoint, 2);
    EXPECT_EQ(11, lGeometry->GetControlPointsCount());
    EXPECT_EQ(1.0, lGeometry->GetControlPoints()[2][1]);
}

// Points and normals grow together or not at all: a refused growth of either
// leaves both counts as they were.
TEST_F(ContainerTest, AControlPointThatFindsNoMemoryLeavesBothCountsAsTheyWere)
{
    // Each pass gives AllocationMeter a larger request number. The loop ends at the first pass
    // where the meter reports no failure.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        KFbxGeometryBase* lGeometry = KFbxGeometryBase::Create(mManager, "g");
        lGeometry->InitControlPoints(4);
        lGeometry->InitNormals();
        bool lFailed = false;
        {
            // The meter is scoped to the call, so it is gone before the counts are read and the
            // geometry is destroyed.
            AllocationMeter lMeter(lRequest);
            lGeometry->SetControlPointAt(KVector4(1, 2, 3, 1), KVector4(0, 1, 0, 0), 40);
            lFailed = lMeter.Failed();
        }
        const int lPoints = lGeometry->GetControlPointsCount();
        // Either both counts reach 41 (index 40 plus one), or both stay at 4.
        EXPECT_EQ(lFailed ? 4 : 41, lPoints) << "request " << lRequest;
        EXPECT_EQ(lPoints, lGeometry->GetLayer(0)->GetNormals()->GetDirectArray().GetCount()) << "request " << lRequest;
        lGeometry->Destroy();
        if (!lFailed)
        {
            break;
        }
    }
}

TEST_F(ContainerTest, GeometryBaseCopyMakesItsOwnElements)
{
    KFbxGeometryBase* lSource = KFbxGeometryBase::Create(mManager, "s");
    lSource->InitControlPoints(3);
    lSource->InitNormals();
    lSource->GetControlPoints()[2].Set(5, 6, 7, 1);
    lSource->CreateLayer();
    lSource->GetLayer(1)->SetVertexColors(mManager->CreateLayerElementVertexColor("rgba"));

    KFbxGeometryBase* lCopy = KFbxGeometryBase::Create(mManager, "c");
    // The target's 9 points and 3 layers must be replaced, not merged. The copy ends with the
    // source's 3 points and 2 layers.
    lCopy->InitControlPoints(9);
    lCopy->CreateLayer();
    lCopy->CreateLayer();
    lCopy->CreateLayer();
    ASSERT_TRUE(lCopy->CopyFrom(*lSource));
    ASSERT_EQ(3, lCopy->GetControlPointsCount());
    EXPECT_EQ(6.0, lCopy->GetControlPoints()[2][1]);
    ASSERT_EQ(2, lCopy->GetLayerCount());
    // The copy's normals are a separate element that still holds 3 entries.
    EXPECT_NE(lSource->GetLayer(0)->GetNormals(), lCopy->GetLayer(0)->GetNormals());
    EXPECT_EQ(3, lCopy->GetLayer(0)->GetNormals()->GetDirectArray().GetCount());
    ASSERT_NE(nullptr, lCopy->GetLayer(1)->GetVertexColors());
    EXPECT_STREQ("rgba", lCopy->GetLayer(1)->GetVertexColors()->GetName());

    // Zeroing the copy's point 2 leaves the source's y value at 6, so the point arrays are
    // separate.
    lCopy->GetControlPoints()[2].Set(0, 0, 0, 0);
    EXPECT_EQ(6.0, lSource->GetControlPoints()[2][1]);
}
} // namespace
