// Tests of the scene: what a new scene holds, take selection and take names,
// clearing before a read, and the fix-ups after one (material and texture
// layer elements, old skeleton roots).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxglobalsettings.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

class SceneTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
    }

    KFbxNode* Child(KFbxNode* pParent, const char* pName)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, pName);
        pParent->AddChild(lNode);
        return lNode;
    }

    std::vector<std::string> TakeNames() const
    {
        KStringPointerArray lNames;
        mScene->FillTakeNameArray(lNames);
        std::vector<std::string> lResult;
        for (int i = 0; i < lNames.GetCount(); ++i)
        {
            lResult.push_back(lNames.GetAt(i)->Buffer());
        }
        lNames.DeleteAndClear();
        return lResult;
    }

    KFbxScene* mScene = nullptr;
};

TEST_F(SceneTest, ANewSceneHoldsItsFixedNodesAndSettings)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lSwitcher = mScene->GetCameraSwitcherNode();
    ASSERT_NE(lRoot, nullptr);
    ASSERT_NE(lSwitcher, nullptr);
    EXPECT_STREQ(lRoot->GetName(), "RootNode");
    EXPECT_STREQ(lSwitcher->GetName(), "Camera Switcher");
    EXPECT_FALSE(lSwitcher->GetVisibility());
    EXPECT_EQ(lSwitcher->GetShadingMode(), 1);
    EXPECT_NE(lSwitcher->GetCameraSwitcher(), nullptr);
    ASSERT_NE(mScene->GetGlobalSettings(), nullptr);
    EXPECT_STREQ(mScene->GetGlobalSettings()->GetName(), "GlobalSettings");
    EXPECT_NE(mScene->GetGlobalLightSettings(), nullptr);
    EXPECT_NE(mScene->GetGlobalCameraSettings(), nullptr);
    EXPECT_NE(mScene->GetGlobalTimeSettings(), nullptr);
    EXPECT_EQ(mScene->GetSceneInfo(), nullptr);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "");
    EXPECT_EQ(TakeNames(), std::vector<std::string>{"Default"});

    // An object joins once: a second connection is refused.
    const int lCount = mScene->GetSrcObjectCount();
    EXPECT_FALSE(mScene->ConnectSrcObject(lRoot));
    EXPECT_EQ(mScene->GetSrcObjectCount(), lCount);

    // Setting the current camera-switcher node again, or none, keeps it.
    mScene->SetCameraSwitcherNode(lSwitcher);
    mScene->SetCameraSwitcherNode(nullptr);
    EXPECT_EQ(mScene->GetCameraSwitcherNode(), lSwitcher);
    EXPECT_STREQ(lSwitcher->GetName(), "Camera Switcher");
}

TEST_F(SceneTest, TakeNamesAreListedOnceInTheOrderFirstMet)
{
    KFbxNode* lA = Child(mScene->GetRootNode(), "a");
    KFbxNode* lB = Child(mScene->GetRootNode(), "b");
    lA->AddTakeNode("Walk");
    lB->AddTakeNode("Run");
    lB->AddTakeNode("Walk");
    EXPECT_EQ(TakeNames(), (std::vector<std::string>{"Default", "Walk", "Run"}));
    EXPECT_TRUE(mScene->TakeExists(KString("Run")));
    EXPECT_FALSE(mScene->TakeExists(KString("run")));
}

TEST_F(SceneTest, SelectingATakeThatSomeContainersLackFailsButAsksThemAll)
{
    KFbxNode* lA = Child(mScene->GetRootNode(), "a");
    KFbxNode* lB = Child(mScene->GetRootNode(), "b");
    lB->AddTakeNode("Walk");

    EXPECT_FALSE(mScene->SetCurrentTake("Walk"));
    EXPECT_STREQ(mScene->GetLastErrorString(), "Not all nodes have a take node called Walk");
    EXPECT_EQ(mScene->GetLastErrorID(), 0);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "Walk");
    EXPECT_STREQ(lB->GetCurrentTakeNode()->GetName(), "Walk");
    EXPECT_EQ(lA->GetCurrentTakeNodeIndex(), 0);

    EXPECT_TRUE(mScene->SetCurrentTake("Default"));
    EXPECT_EQ(lB->GetCurrentTakeNodeIndex(), 0);
}

TEST_F(SceneTest, TakeInfosAreKeptOnlyForTakesThatExist)
{
    KFbxTakeInfo lInfo;
    lInfo.mName = "Walk";
    lInfo.mDescription = "first";
    EXPECT_FALSE(mScene->SetTakeInfo(lInfo));
    EXPECT_EQ(mScene->GetTakeInfo(KString("Walk")), nullptr);

    Child(mScene->GetRootNode(), "a")->AddTakeNode("Walk");
    EXPECT_TRUE(mScene->SetTakeInfo(lInfo));
    lInfo.mDescription = "second";
    EXPECT_TRUE(mScene->SetTakeInfo(lInfo));
    EXPECT_EQ(mScene->GetTakeInfoArray().GetCount(), 1);
    ASSERT_NE(mScene->GetTakeInfo(KString("Walk")), nullptr);
    EXPECT_STREQ(mScene->GetTakeInfo(KString("Walk"))->mDescription.Buffer(), "second");
}

TEST_F(SceneTest, ClearKeepsTheFixedNodesWithTheirDefaultTakeOnly)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lSwitcherNode = mScene->GetCameraSwitcherNode();
    KFbxCameraSwitcher* lSwitcher = lSwitcherNode->GetCameraSwitcher();
    KFbxNode* lChild = Child(lRoot, "child");
    lChild->SetNodeAttribute(KFbxMesh::Create(mManager, "mesh"));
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
    mScene->GetGlobalTimeSettings()->SetTimeMode(11);

    mScene->Clear();

    EXPECT_EQ(mScene->GetRootNode(), lRoot);
    EXPECT_EQ(mScene->GetCameraSwitcherNode(), lSwitcherNode);
    EXPECT_EQ(lSwitcherNode->GetCameraSwitcher(), lSwitcher);
    EXPECT_EQ(lRoot->GetChildCount(), 0);
    EXPECT_EQ(mManager->FindNode("child"), nullptr);
    EXPECT_EQ(lRoot->GetTakeNodeCount(), 1);
    EXPECT_EQ(lSwitcherNode->GetTakeNodeCount(), 1);
    EXPECT_STREQ(lSwitcherNode->GetName(), "Camera Switcher");
    EXPECT_FALSE(lSwitcherNode->GetVisibility());
    EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 0);
    EXPECT_EQ(mScene->GetSceneInfo(), nullptr);
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSceneInfo::ClassId), 0);
    EXPECT_STREQ(mScene->GetCurrentTakeName(), "");
    EXPECT_EQ(mScene->GetTakeInfoArray().GetCount(), 0);
    EXPECT_EQ(mScene->GetGlobalTimeSettings()->GetTimeMode(), 6);
    ASSERT_NE(mScene->GetGlobalSettings(), nullptr);
    EXPECT_STREQ(mScene->GetGlobalSettings()->GetName(), "GlobalSettings");
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxGlobalSettings::ClassId), 1);
    EXPECT_EQ(mScene->GetSrcObjectCount(), 4);
}

TEST_F(SceneTest, ClearKeepsFixedNodesThatAReadPutUnderOtherNodes)
{
    // A file may hang the camera switcher, or even the root, below a model of
    // its own; clearing that model must not take the fixed node with it.
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lGroup = Child(lRoot, "group");
    KFbxNode* lSwitcherNode = Child(lGroup, "Camera Switcher");
    lSwitcherNode->SetNodeAttribute(KFbxCameraSwitcher::Create(mManager, ""));
    mScene->SetCameraSwitcherNode(lSwitcherNode);
    KFbxNode* lHolder = KFbxNode::Create(mManager, "holder");
    EXPECT_TRUE(mScene->ConnectSrcObject(lHolder));
    ASSERT_TRUE(lHolder->AddChild(lRoot));

    mScene->Clear();

    EXPECT_EQ(mScene->GetRootNode(), lRoot);
    EXPECT_EQ(lRoot->GetParent(), nullptr);
    EXPECT_EQ(mManager->FindNode("holder"), nullptr);
    EXPECT_EQ(mScene->GetCameraSwitcherNode(), lSwitcherNode);
    EXPECT_EQ(lSwitcherNode->GetParent(), nullptr);
    ASSERT_NE(lSwitcherNode->GetCameraSwitcher(), nullptr);
    EXPECT_EQ(lSwitcherNode->GetCameraSwitcher()->GetDefaultCameraIndex(), 0);
    EXPECT_EQ(mManager->FindNode("group"), nullptr);
    EXPECT_TRUE(mScene->IsConnectedSrcObject(lSwitcherNode));
}

TEST_F(SceneTest, DestroyedFixedNodesAreForgottenAndMadeAnewByClear)
{
    const struct
    {
        const char* mWhat;
        bool mRoot;
    } kCases[] = {{"root", true}, {"camera switcher", false}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxNode* lFixed = lCase.mRoot ? mScene->GetRootNode() : mScene->GetCameraSwitcherNode();
        ASSERT_NE(nullptr, lFixed);
        lFixed->Destroy();
        EXPECT_EQ(nullptr, lCase.mRoot ? mScene->GetRootNode() : mScene->GetCameraSwitcherNode());

        mScene->Clear();

        KFbxNode* lNew = lCase.mRoot ? mScene->GetRootNode() : mScene->GetCameraSwitcherNode();
        ASSERT_NE(nullptr, lNew);
        EXPECT_EQ(mScene, lNew->GetScene());
        EXPECT_TRUE(mScene->IsConnectedSrcObject(lNew));
    }
    EXPECT_NE(nullptr, mScene->GetCameraSwitcherNode()->GetCameraSwitcher());
}

// Refused at any request, a clear leaves the manager with the objects it had:
// a kept node or a new settings object the scene refuses is not left behind
// outside it, what the scene held before goes all the same, and the scene
// still has its fixed nodes.
TEST_F(SceneTest, AClearRefusedAtAnyRequestLeavesNoObjectOutsideTheScene)
{
    mScene->Clear();
    const int lObjects = mManager->GetSrcObjectCount();
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        // Content of a read: nodes under the root, and sources of the scene
        // of several classes, more than a connection list holds in place.
        KFbxNode* lNode = Child(mScene->GetRootNode(), "node");
        Child(lNode, "child")->SetNodeAttribute(KFbxMesh::Create(mManager, "mesh"));
        for (int i = 0; i < 6; ++i)
        {
            ASSERT_TRUE(mScene->ConnectSrcObject(KFbxSurfaceMaterial::Create(mManager, "material")));
            ASSERT_TRUE(mScene->ConnectSrcObject(KFbxTexture::Create(mManager, "texture")));
        }
        bool lFailed = false;
        {
            AllocationMeter lMeter(lRequest);
            mScene->Clear();
            lFailed = lMeter.Failed();
        }
        EXPECT_EQ(mScene->GetMaterialCount() + mScene->GetTextureCount(), 0) << "request " << lRequest;
        EXPECT_EQ(mScene->GetRootNode() ? mScene->GetRootNode()->GetChildCount() : 0, 0) << "request " << lRequest;
        if (lFailed)
        {
            // What the refusal cost is made anew by a clear with memory.
            mScene->Clear();
        }
        EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects) << "request " << lRequest;
        ASSERT_NE(mScene->GetRootNode(), nullptr) << "request " << lRequest;
        ASSERT_NE(mScene->GetCameraSwitcherNode(), nullptr) << "request " << lRequest;
        if (!lFailed)
        {
            break;
        }
    }
}

// A scene refused at any request is none, and leaves the manager with the
// objects it had; one that is made, whole or short of a part the refusal
// cost, takes everything it made with it when it is destroyed.
TEST_F(SceneTest, ASceneRefusedAtAnyRequestLeavesNothingBehind)
{
    const int lObjects = mManager->GetSrcObjectCount();
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        KFbxScene* lScene = nullptr;
        bool lFailed = false;
        {
            AllocationMeter lMeter(lRequest);
            lScene = KFbxScene::Create(mManager, "refused");
            lFailed = lMeter.Failed();
        }
        if (lScene)
        {
            lScene->Destroy();
        }
        EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects) << "request " << lRequest;
        if (!lFailed)
        {
            ASSERT_NE(lScene, nullptr);
            break;
        }
    }
}

// A mesh on a node with its own materials and textures, and one layer whose
// elements the test fills as a reader would.
class LayerResolutionTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mNode = Child(mScene->GetRootNode(), "node");
        mMesh = KFbxMesh::Create(mManager, "mesh");
        mNode->SetNodeAttribute(mMesh);
        mMesh->CreateLayer();
    }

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
    KFbxScene::ResolveTextureLayerElement(lLoose, KFbxLayerElement::eDIFFUSE_TEXTURES);
    EXPECT_EQ(Indices(lLooseElement), (std::vector<int>{-1, -1}));
}

KFbxSkeleton* Skeleton(KFbxSdkManager* pManager, KFbxNode* pNode)
{
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(pManager, "");
    pNode->SetNodeAttribute(lSkeleton);
    return lSkeleton;
}

ETransformInheritType InheritType(const KFbxNode* pNode)
{
    ETransformInheritType lType;
    pNode->GetTransformationInheritType(lType);
    return lType;
}

TEST_F(SceneTest, OnlyOldSkeletonRootsUnderANonSkeletonGetTheirInheritTypeFixed)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lOldRoot = Child(lRoot, "oldRoot");
    KFbxNode* lOldBone = Child(lOldRoot, "oldBone");
    KFbxNode* lNewRoot = Child(lRoot, "newRoot");
    for (KFbxNode* lNode : {lOldRoot, lOldBone, lNewRoot})
    {
        Skeleton(mManager, lNode);
        lNode->SetTransformationInheritType(eINHERIT_Rrs);
    }
    lOldRoot->SetOldVersion(true);
    lOldBone->SetOldVersion(true);

    mScene->FixSkeletonRootInheritType(lRoot);
    EXPECT_EQ(InheritType(lOldRoot), eINHERIT_RSrs);
    EXPECT_EQ(InheritType(lOldBone), eINHERIT_Rrs);
    EXPECT_EQ(InheritType(lNewRoot), eINHERIT_Rrs);
}

TEST_F(SceneTest, NodesByAttributeTypeComeFromTheTreeOrFromTheSources)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    Skeleton(mManager, lRoot);
    KFbxNode* lArm = Child(lRoot, "arm");
    KFbxNode* lHand = Child(lArm, "hand");
    KFbxNode* lLeg = Child(lRoot, "leg");
    Skeleton(mManager, lHand);
    Skeleton(mManager, lLeg);
    // A second skeleton on one node lists it once.
    lLeg->AddNodeAttribute(KFbxSkeleton::Create(mManager, ""));

    KPointerArray lNodes;
    lNodes.Add(lArm);
    mScene->FillNodeArrayByAttributeType(lNodes, KFbxNodeAttribute::eSKELETON, true);
    ASSERT_EQ(lNodes.GetCount(), 3);
    EXPECT_EQ(lNodes[0], lRoot);
    EXPECT_EQ(lNodes[1], lHand);
    EXPECT_EQ(lNodes[2], lLeg);

    // The sources in connection order: the root first, then as the nodes joined.
    mScene->FillNodeArrayByAttributeType(lNodes, KFbxNodeAttribute::eSKELETON, false);
    ASSERT_EQ(lNodes.GetCount(), 3);
    EXPECT_EQ(lNodes[0], lRoot);
    EXPECT_EQ(mScene->FindNodeByName(KString("hand")), lHand);
    EXPECT_EQ(mScene->FindNodeByName(KString("Hand")), nullptr);
}

TEST_F(SceneTest, CharactersPlugsAndCharacterPosesAreCreatedCountedAndFound)
{
    EXPECT_EQ(mScene->CreateCharacter("first"), 0);
    EXPECT_EQ(mScene->CreateCharacter("second"), 1);
    EXPECT_EQ(mScene->CreateControlSetPlug("plug"), 0);
    EXPECT_EQ(mScene->CreateCharacterPose("pose"), 0);
    EXPECT_EQ(mScene->CreateCharacterPose("other pose"), 1);

    // The poses' own characters live in their private scenes, not here.
    EXPECT_EQ(mScene->GetCharacterCount(), 2);
    EXPECT_EQ(mScene->GetControlSetPlugCount(), 1);
    EXPECT_EQ(mScene->GetCharacterPoseCount(), 2);
    ASSERT_NE(mScene->GetCharacter(1), nullptr);
    EXPECT_STREQ(mScene->GetCharacter(1)->GetName(), "second");
    EXPECT_EQ(mScene->GetCharacter(1)->GetScene(), mScene);
    EXPECT_STREQ(mScene->GetControlSetPlug(0)->GetName(), "plug");
    EXPECT_STREQ(mScene->GetCharacterPose(1)->GetName(), "other pose");
    EXPECT_EQ(mScene->GetCharacter(2), nullptr);
    EXPECT_EQ(mScene->GetCharacter(-1), nullptr);
    EXPECT_EQ(mScene->GetControlSetPlug(1), nullptr);
    EXPECT_EQ(mScene->GetCharacterPose(2), nullptr);

    mScene->DestroyCharacterPose(2);
    mScene->DestroyCharacterPose(0);
    ASSERT_EQ(mScene->GetCharacterPoseCount(), 1);
    EXPECT_STREQ(mScene->GetCharacterPose(0)->GetName(), "other pose");
    EXPECT_EQ(mScene->GetCharacterCount(), 2);
}

} // namespace
