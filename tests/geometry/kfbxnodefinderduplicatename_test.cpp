// Tests of the duplicate-name node finder: node names in walk order, a
// comparison scene, the options, and the materials, textures and videos of
// a node's geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodefinderduplicatename.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

class NodeFinderTest : public objtest::ManagerTest
{
protected:
    KFbxNode* Node(const char* pName, KFbxNode* pParent = nullptr)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, pName);
        if (pParent)
        {
            pParent->AddChild(lNode);
        }
        return lNode;
    }

    static std::vector<std::string> Names(const KPointerArray& pNodes)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pNodes.GetCount(); ++i)
        {
            lNames.push_back(static_cast<KFbxNode*>(pNodes[i])->GetName());
        }
        return lNames;
    }

    // A mesh of that many layers, carried by a new node.
    KFbxMesh* MeshNode(const char* pName, KFbxNode* pParent, int pLayerCount)
    {
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
        Node(pName, pParent)->SetNodeAttribute(lMesh);
        for (int i = 0; i < pLayerCount; ++i)
        {
            lMesh->CreateLayer();
        }
        return lMesh;
    }

    // A node carrying a mesh whose first layer holds the materials.
    void NodeWithMaterials(const char* pName, KFbxNode* pParent, const std::vector<KFbxSurfaceMaterial*>& pMaterials,
                           KFbxLayerElement::EReferenceMode pMode = KFbxLayerElement::eDIRECT)
    {
        KFbxLayerElementMaterial* lElement = mManager->CreateLayerElementMaterial("");
        lElement->SetReferenceMode(pMode);
        for (KFbxSurfaceMaterial* lMaterial : pMaterials)
        {
            lElement->GetDirectArray().InsertAt(lElement->GetDirectArray().GetCount(), &lMaterial);
        }
        MeshNode(pName, pParent, 1)->GetLayer(0)->SetMaterials(lElement);
    }

    // A node carrying a mesh whose layer pLayer holds the texture directly in that channel.
    void NodeWithTexture(const char* pName, KFbxNode* pParent, int pLayer, KFbxLayerElementType pChannel,
                         KFbxTexture* pTexture)
    {
        KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
        lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
        lElement->GetDirectArray().InsertAt(0, &pTexture);
        MeshNode(pName, pParent, pLayer + 1)->GetLayer(pLayer)->SetTextures(pChannel, lElement);
    }
};

TEST_F(NodeFinderTest, LaterNodesOfANameAreTheDuplicatesInWalkOrder)
{
    KFbxNode* lHip = Node("Hip");
    KFbxNode* lLeg = Node("Leg", lHip);
    Node("Hip", lLeg);
    Node("hip", lHip);
    Node("Arm", lHip);
    Node("Leg", lHip);

    KFbxNodeFinderDuplicateName lFinder(nullptr);
    EXPECT_EQ(Names(lFinder.Find(lHip)), (std::vector<std::string>{"Hip", "Leg"}));
    EXPECT_EQ(Names(lFinder.GetNodeArray()), (std::vector<std::string>{"Hip", "Leg"}));

    // After a reset, another tree's results owe nothing to the first.
    lFinder.Reset();
    KFbxNode* lOther = Node("Other");
    Node("Hip", lOther);
    EXPECT_EQ(lFinder.Find(lOther).GetCount(), 0);
    EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 0);
}

// A node is never its own duplicate: not when it sits in the comparison
// scene, nor when the same tree is searched twice without a reset.
TEST_F(NodeFinderTest, AComparisonSceneNamesAreMetBeforeButANodeIsNotItsOwnDuplicate)
{
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    KFbxNode* lBody = Node("Body", lScene->GetRootNode());
    Node("Head", lBody);

    KFbxNode* lTree = Node("Tree");
    Node("Head", lTree);
    KFbxNodeFinderDuplicateName lWithScene(lScene);
    EXPECT_EQ(Names(lWithScene.Find(lTree)), std::vector<std::string>{"Head"});

    KFbxNodeFinderDuplicateName lInScene(lScene);
    EXPECT_EQ(lInScene.Find(lBody).GetCount(), 0);

    KFbxNodeFinderDuplicateName lTwice(nullptr);
    lTwice.Find(lTree);
    lTwice.Find(lTree);
    EXPECT_EQ(lTwice.GetNodeArray().GetCount(), 0);
}

TEST_F(NodeFinderTest, MaterialsAreCheckedOnlyWhenAskedAndOnlyInDirectElements)
{
    KFbxSurfaceMaterial* lWood = KFbxSurfaceMaterial::Create(mManager, "wood");
    KFbxSurfaceMaterial* lOtherWood = KFbxSurfaceMaterial::Create(mManager, "wood");
    KFbxNode* lRoot = Node("root");
    // The same material twice is no clash; one of the same name is.
    NodeWithMaterials("a", lRoot, {lWood, lWood});
    NodeWithMaterials("b", lRoot, {lOtherWood}, KFbxLayerElement::eINDEX);
    NodeWithMaterials("c", lRoot, {nullptr, lOtherWood});

    struct Row
    {
        bool mNodes;
        bool mMaterials;
        std::vector<std::string> mFound;
    };
    const Row kRows[] = {{true, false, {}}, {false, false, {}}, {true, true, {"c"}}, {false, true, {"c"}}};
    for (const Row& lRow : kRows)
    {
        KFbxNodeFinderDuplicateName lFinder(nullptr);
        lFinder.SetOption(KFbxNodeFinderDuplicateName::eCHECK_NODE_NAME, lRow.mNodes);
        lFinder.SetOption(KFbxNodeFinderDuplicateName::eCHECK_MATERIAL_NAME, lRow.mMaterials);
        EXPECT_EQ(Names(lFinder.Find(lRoot)), lRow.mFound) << lRow.mNodes << lRow.mMaterials;
        EXPECT_EQ(lFinder.GetNodeArray().GetCount(), 0);
    }
}

TEST_F(NodeFinderTest, TexturesAndTheirVideosAreCheckedInEveryLayerAndCheckedChannel)
{
    KFbxTexture* lFirst = KFbxTexture::Create(mManager, "wood");
    KFbxTexture* lSecond = KFbxTexture::Create(mManager, "wood");
    KFbxTexture* lThird = KFbxTexture::Create(mManager, "stone");
    KFbxTexture* lHidden = KFbxTexture::Create(mManager, "wood");
    // Two textures of other names share a video name; the normal map is not looked at.
    KFbxVideo* lClip = KFbxVideo::Create(mManager, "clip");
    KFbxVideo* lOtherClip = KFbxVideo::Create(mManager, "clip");
    ASSERT_TRUE(lFirst->ConnectSrcObject(lClip));
    ASSERT_TRUE(lThird->ConnectSrcObject(lOtherClip));
    KFbxNode* lRoot = Node("root");
    NodeWithTexture("a", lRoot, 0, KFbxLayerElement::eDIFFUSE_TEXTURES, lFirst);
    NodeWithTexture("b", lRoot, 0, KFbxLayerElement::eNORMALMAP_TEXTURES, lHidden);
    NodeWithTexture("c", lRoot, 1, KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES, lSecond);
    NodeWithTexture("d", lRoot, 1, KFbxLayerElement::eEMISSIVE_TEXTURES, lThird);

    struct Row
    {
        int mOption;
        std::vector<std::string> mFound;
    };
    const Row kRows[] = {{KFbxNodeFinderDuplicateName::eCHECK_TEXTURE_NAME, {"c"}},
                         {KFbxNodeFinderDuplicateName::eCHECK_VIDEO_NAME, {"d"}}};
    for (const Row& lRow : kRows)
    {
        KFbxNodeFinderDuplicateName lFinder(nullptr);
        lFinder.SetOption(KFbxNodeFinderDuplicateName::eCHECK_NODE_NAME, false);
        lFinder.SetOption(lRow.mOption, true);
        EXPECT_EQ(Names(lFinder.Find(lRoot)), lRow.mFound) << lRow.mOption;
    }
}

} // namespace
