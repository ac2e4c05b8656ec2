// The scene with geometry: clearing a scene whose nodes carry meshes, and
// the fix-ups after a read that fill the meshes' material and texture layer
// elements from their nodes.
#include <gtest/gtest.h>

#include <vector>

#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxglobalsettings.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/scene/scenetesting.h"

namespace {

using scenetest::SceneTest;

// Clear keeps the root node, the camera switcher node and its switcher as the same objects but
// resets what was set on them: the extra take, the switcher's name, visibility and default camera
// index. The mesh child is destroyed and the scene information leaves the manager.
TEST_F(SceneTest, ClearKeepsTheFixedNodesWithTheirDefaultTakeOnly)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lSwitcherNode = mScene->GetCameraSwitcherNode();
    KFbxCameraSwitcher* lSwitcher = lSwitcherNode->GetCameraSwitcher();
    KFbxNode* lChild = Child(lRoot, "child");
    lChild->SetNodeAttribute(KFbxMesh::Create(mManager, "mesh"));
    // Both fixed nodes get a second take, so the counts of 1 after Clear show each is cut back to
    // its default take alone.
    lRoot->AddTakeNode("Walk");
    lSwitcherNode->AddTakeNode("Walk");
    lSwitcherNode->SetName("switcher");
    lSwitcherNode->SetVisibility(true);
    lSwitcher->SetDefaultCameraIndex(3);
    mScene->SetCurrentTake("Walk");
    KFbxTakeInfo lInfo;
    lInfo.mName = "Walk";
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
    mScene->SetSceneInfo(KFbxSceneInfo::Create(mManager, "info"));
    // The scene information may also be a source; it still goes only once.
    EXPECT_TRUE(mScene->ConnectSrcObject(mScene->GetSceneInfo()));
    // Time mode 11 differs from the 6 expected after Clear, so that check shows the settings were
    // reset.
    mScene->GetGlobalTimeSettings()->SetTimeMode(11);

    mScene->Clear();

    EXPECT_EQ(mScene->GetRootNode(), lRoot);
    EXPECT_EQ(mScene->GetCameraSwitcherNode(), lSwitcherNode);
    EXPECT_EQ(lSwitcherNode->GetCameraSwitcher(), lSwitcher);
    EXPECT_EQ(lRoot->GetChildCount(), 0);
    // The child is gone from the manager, not just unlinked from the root.
    EXPECT_EQ(mManager->FindNode("child"), nullptr);
    EXPECT_EQ(lRoot->GetTakeNodeCount(), 1);
    EXPECT_EQ(lSwitcherNode->GetTakeNodeCount(), 1);
    EXPECT_STREQ(lSwitcherNode->GetName(), "Camera Switcher");
    EXPECT_FALSE(lSwitcherNode->GetVisibility());
    EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 0);
    EXPECT_EQ(mScene->GetSceneInfo(), nullptr);
    // Zero here shows that the scene information, reached through two links, is destroyed and not
    // merely disconnected.
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSceneInfo::ClassId), 0);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "");
    EXPECT_EQ(mScene->GetTakeInfoArray().GetCount(), 0);
    EXPECT_EQ(mScene->GetGlobalTimeSettings()->GetTimeMode(), 6);
    ASSERT_NE(mScene->GetGlobalSettings(), nullptr);
    EXPECT_STREQ(mScene->GetGlobalSettings()->GetName(), "GlobalSettings");
    // Exactly one global settings object exists after Clear, carrying the default name.
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxGlobalSettings::ClassId), 1);
    EXPECT_EQ(mScene->GetSrcObjectCount(), 4);
}

// A mesh on a node with its own materials and textures, and one layer whose
// elements the test fills as a reader would.
class LayerResolutionTest : public SceneTest
{
protected:
    // Every test in this fixture starts from one mesh on a node under the root, with layer 0
    // created and empty for the test to fill.
    void SetUp() override
    {
        SceneTest::SetUp();
        mNode = Child(mScene->GetRootNode(), "node");
        mMesh = KFbxMesh::Create(mManager, "mesh");
        mNode->SetNodeAttribute(mMesh);
        mMesh->CreateLayer();
    }

    // Connects the new material to the node as a source; the tests expect the resolver to number
    // the node's materials in this connection order, so call order matters.
    KFbxSurfaceMaterial* Material(const char* pName)
    {
        KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, pName);
        EXPECT_TRUE(mNode->ConnectSrcObject(lMaterial));
        return lMaterial;
    }
    KFbxTexture* Texture(const char* pName)
    {
        KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
        EXPECT_TRUE(mNode->ConnectSrcObject(lTexture));
        return lTexture;
    }

    // Sets the reference mode, then appends each pointer and each index at the array's current
    // count, keeping the given order.
    static void Fill(KFbxLayerElementTemplate* pElement, KFbxLayerElement::EReferenceMode pMode,
                     const std::vector<KFbxObject*>& pDirect, const std::vector<int>& pIndices)
    {
        pElement->SetReferenceMode(pMode);
        for (KFbxObject* lObject : pDirect)
        {
            pElement->GetDirectArray().InsertAt(pElement->GetDirectArray().GetCount(), &lObject);
        }
        for (int lIndex : pIndices)
        {
            pElement->GetIndexArray().InsertAt(pElement->GetIndexArray().GetCount(), &lIndex);
        }
    }
    // Reads the direct array's raw storage as object pointers in stored order, so tests can
    // compare whole arrays at once.
    static std::vector<KFbxObject*> Direct(const KFbxLayerElementTemplate* pElement)
    {
        const KDynamicArray& lArray = pElement->GetDirectArray();
        KFbxObject* const* lItems = static_cast<KFbxObject* const*>(lArray.GetData());
        return std::vector<KFbxObject*>(lItems, lItems + lArray.GetCount());
    }
    static std::vector<int> Indices(const KFbxLayerElementTemplate* pElement)
    {
        const KDynamicArray& lArray = pElement->GetIndexArray();
        const int* lItems = static_cast<const int*>(lArray.GetData());
        return std::vector<int>(lItems, lItems + lArray.GetCount());
    }

    KFbxNode* mNode = nullptr;
    KFbxMesh* mMesh = nullptr;
};

// Indices 1, 0, 1, 7, -1 point into the node's materials A, B. Resolving lists each used material
// once, in order of first use (B, then A), and rewrites each index to its slot there: 1 to 0, 0 to
// 1, 1 to 0. Both 7, past the two materials, and -1 become -1.
TEST_F(LayerResolutionTest, MaterialIndicesBecomeIndexToDirectWithMinusOneForMissingMaterials)
{
    KFbxSurfaceMaterial* lA = Material("A");
    KFbxSurfaceMaterial* lB = Material("B");
    KFbxLayerElementMaterial* lElement = mManager->CreateLayerElementMaterial("");
    Fill(lElement, KFbxLayerElement::eINDEX, {}, {1, 0, 1, 7, -1});
    mMesh->GetLayer(0)->SetMaterials(lElement);

    mScene->ResolveMaterialLayerElements();
    EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(Direct(lElement), (std::vector<KFbxObject*>{lB, lA}));
    EXPECT_EQ(Indices(lElement), (std::vector<int>{0, 1, 0, -1, -1}));
    // The layer's consumers take -1 as no material.
    EXPECT_EQ(mMesh->GetMaterial(-1, 0), nullptr);
}

// A direct element already holding B and A keeps them in place and gets only C, the node's
// material it lacked, appended.
TEST_F(LayerResolutionTest, ADirectMaterialElementGetsOnlyTheMaterialsItLacks)
{
    KFbxSurfaceMaterial* lA = Material("A");
    KFbxSurfaceMaterial* lB = Material("B");
    KFbxSurfaceMaterial* lC = Material("C");
    KFbxLayerElementMaterial* lElement = mManager->CreateLayerElementMaterial("");
    Fill(lElement, KFbxLayerElement::eDIRECT, {lB, lA}, {});
    mMesh->GetLayer(0)->SetMaterials(lElement);

    mScene->ResolveMaterialLayerElements();
    EXPECT_EQ(lElement->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    EXPECT_EQ(Direct(lElement), (std::vector<KFbxObject*>{lB, lA, lC}));
}

// The direct diffuse element takes the node's textures in connection order, while the direct bump
// element stays empty. The specular index element is still remapped: index 1 becomes slot 0
// holding t1, and index 2, past the two textures, becomes -1.
TEST_F(LayerResolutionTest, OnlyDiffuseDirectTextureElementsTakeTheNodesTextures)
{
    KFbxTexture* lT0 = Texture("t0");
    KFbxTexture* lT1 = Texture("t1");
    KFbxLayerElementTexture* lDiffuse = mManager->CreateLayerElementTexture("");
    KFbxLayerElementTexture* lBump = mManager->CreateLayerElementTexture("");
    KFbxLayerElementTexture* lSpecular = mManager->CreateLayerElementTexture("");
    Fill(lDiffuse, KFbxLayerElement::eDIRECT, {}, {});
    Fill(lBump, KFbxLayerElement::eDIRECT, {}, {});
    Fill(lSpecular, KFbxLayerElement::eINDEX_TO_DIRECT, {}, {1, 2});
    mMesh->GetLayer(0)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lDiffuse);
    mMesh->GetLayer(0)->SetTextures(KFbxLayerElement::eBUMP_TEXTURES, lBump);
    mMesh->GetLayer(0)->SetTextures(KFbxLayerElement::eSPECULAR_TEXTURES, lSpecular);

    mScene->ResolveTextureLayerElements();
    EXPECT_EQ(Direct(lDiffuse), (std::vector<KFbxObject*>{lT0, lT1}));
    EXPECT_TRUE(Direct(lBump).empty());
    EXPECT_EQ(Direct(lSpecular), (std::vector<KFbxObject*>{lT1}));
    EXPECT_EQ(Indices(lSpecular), (std::vector<int>{0, -1}));

    // Without a node there is nothing to refer to.
    KFbxMesh* lLoose = KFbxMesh::Create(mManager, "loose");
    lLoose->CreateLayer();
    KFbxLayerElementTexture* lLooseElement = mManager->CreateLayerElementTexture("");
    Fill(lLooseElement, KFbxLayerElement::eINDEX, {}, {0, 1});
    lLoose->GetLayer(0)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lLooseElement);
    // The static per-channel call works on a mesh that was never given a node and turns both
    // indices to -1.
    KFbxScene::ResolveTextureLayerElement(lLoose, KFbxLayerElement::eDIFFUSE_TEXTURES);
    EXPECT_EQ(Indices(lLooseElement), (std::vector<int>{-1, -1}));
}

} // namespace
