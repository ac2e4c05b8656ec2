// Tests of the scene: what a new scene holds, take selection and take names,
// clearing before a read, and the fix-up of old skeleton roots after one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxglobalsettings.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/scenetesting.h"

namespace {

using scenetest::SceneTest;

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

// Refused at any request, the take names are never listed short of one: the
// answer is false with the list emptied, and every name made for it deleted.
TEST_F(SceneTest, TakeNamesRefusedAtAnyRequestAreNeverListedShort)
{
    // More names than the list's first block holds, half of them longer
    // than a string keeps in place.
    std::vector<std::string> lExpected = {"Default"};
    KFbxNode* lNode = Child(mScene->GetRootNode(), "a");
    for (int i = 0; i < 20; ++i)
    {
        lExpected.push_back(
            (i % 2 ? "Take "
                   : "A take whose name is longer than the characters a string keeps inside itself, number ") +
            std::to_string(i));
        lNode->AddTakeNode(lExpected.back().c_str());
    }
    KStringPointerArray lNames;
    ForEachRefusedRequest([&] { return mScene->FillTakeNameArray(lNames); },
                          [&](bool pListed, bool pRefused, uint64_t pRequest) {
                              std::vector<std::string> lListed;
                              for (int i = 0; i < lNames.GetCount(); ++i)
                              {
                                  lListed.push_back(lNames.GetAt(i)->Buffer());
                              }
                              EXPECT_EQ(pListed ? lExpected : std::vector<std::string>(), lListed)
                                  << "request " << pRequest;
                              EXPECT_TRUE(pListed || pRefused) << "request " << pRequest;
                              lNames.DeleteAndClear();
                          });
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

// What a caller or a file gives the camera-switcher node and its switcher:
// transform and limit properties, a pivot, property flags as a file's line
// sets them, the fields of a model block, the camera index property, a
// camera name and a user property on each.
void MeddleWithSwitcher(KFbxNode* pNode)
{
    pNode->SetDefaultTranslation(KVector4(5.0, 6.0, 7.0, 1.0));
    pNode->SetDefaultScaling(KVector4(2.0, 2.0, 2.0, 1.0));
    pNode->SetRotationOffset(0, KVector4(1.0, 2.0, 3.0, 1.0));
    const fbxDouble3 lOnes = {{1.0, 1.0, 1.0}};
    for (const char* lName : {"ScalingMin", "ScalingMax"})
    {
        EXPECT_TRUE(pNode->FindProperty(lName).Set(&lOnes, eFbxDouble3));
    }
    pNode->FindProperty("ScalingMin")
        .ModifyFlag(eKFbxPropertyAnimatable | eKFbxPropertyUser | eKFbxPropertyFlag8, true);
    pNode->FindProperty("Lcl Translation").ModifyFlag(eKFbxPropertyFlag8, false);
    pNode->SetCullingMode(2);
    pNode->SetMultiLayer(true);
    pNode->SetMultiTakeMode(0);
    pNode->SetOldVersion(true);
    pNode->SetPostTargetRotation(KVector4(1.0, 2.0, 3.0, 1.0));
    pNode->SetUpTargetRotation(KVector4(4.0, 5.0, 6.0, 1.0));
    KFbxCameraSwitcher* lSwitcher = pNode->GetCameraSwitcher();
    const int lIndex = 7;
    EXPECT_TRUE(lSwitcher->FindProperty("Camera Index").Set(&lIndex, eFbxInt));
    lSwitcher->FindProperty("Camera Index").ModifyFlag(eKFbxPropertyFlag8, false);
    lSwitcher->AddCameraName("Camera01");
    const double lValue = 3.0;
    for (KFbxObject* lObject : {static_cast<KFbxObject*>(pNode), static_cast<KFbxObject*>(lSwitcher)})
    {
        KFbxProperty lUser = KFbxProperty::Create(lObject, "Mine", DTNumber);
        lUser.ModifyFlag(eKFbxPropertyUser, true);
        EXPECT_TRUE(lUser.Set(&lValue, eFbxDouble));
    }
}

// The next read writes only what its file has: after a clear, the kept
// switcher node and its switcher hold what those of a new scene hold, also
// after a clear that was refused a request and one with memory after it.
TEST_F(SceneTest, ClearGivesTheKeptSwitcherWhatANewScenesHolds)
{
    KFbxNode* lNode = mScene->GetCameraSwitcherNode();
    KFbxCameraSwitcher* lSwitcher = lNode->GetCameraSwitcher();
    MeddleWithSwitcher(lNode);
    mScene->Clear();
    ASSERT_EQ(mScene->GetCameraSwitcherNode(), lNode);
    ASSERT_EQ(lNode->GetCameraSwitcher(), lSwitcher);
    KFbxScene* lNew = KFbxScene::Create(mManager, "new");
    scenetest::ExpectSameSwitcherAs(*lNode, *lNew->GetCameraSwitcherNode());

    for (uint64_t lRequest = 1;; ++lRequest)
    {
        SCOPED_TRACE("request " + std::to_string(lRequest));
        MeddleWithSwitcher(mScene->GetCameraSwitcherNode());
        bool lFailed = false;
        {
            AllocationMeter lMeter(lRequest);
            mScene->Clear();
            lFailed = lMeter.Failed();
        }
        if (lFailed)
        {
            mScene->Clear();
        }
        ASSERT_NE(mScene->GetCameraSwitcherNode(), nullptr);
        scenetest::ExpectSameSwitcherAs(*mScene->GetCameraSwitcherNode(), *lNew->GetCameraSwitcherNode());
        if (!lFailed || HasFailure())
        {
            break;
        }
    }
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

// However a node came to be the scene's camera switcher or root, in the scene
// or not, its destruction leaves the scene without a pointer to it: the
// scene answers null, a clear makes a new one, and destroying the scene or
// the manager afterwards reaches nothing that went.
TEST_F(SceneTest, AFixedNodeDestroyedHoweverItCameIsForgotten)
{
    enum EEnd
    {
        eClear,
        eDestroyScene,
        eDestroyManager
    };
    const struct
    {
        const char* mWhat;
        bool mRoot;
        // The node that becomes the fixed node, from a fresh scene; it is destroyed next.
        KFbxNode* (*mMake)(KFbxSdkManager*, KFbxScene*);
        EEnd mEnd;
    } kCases[] = {
        {"switcher from outside, then clear", false,
         [](KFbxSdkManager* pManager, KFbxScene* pScene) {
             KFbxNode* lNode = KFbxNode::Create(pManager, "outside");
             pScene->SetCameraSwitcherNode(lNode);
             return lNode;
         },
         eClear},
        {"switcher from outside set twice, then clear", false,
         [](KFbxSdkManager* pManager, KFbxScene* pScene) {
             KFbxNode* lNode = KFbxNode::Create(pManager, "outside");
             pScene->SetCameraSwitcherNode(lNode);
             pScene->SetCameraSwitcherNode(lNode);
             return lNode;
         },
         eClear},
        {"switcher from outside, then the scene goes", false,
         [](KFbxSdkManager* pManager, KFbxScene* pScene) {
             KFbxNode* lNode = KFbxNode::Create(pManager, "outside");
             pScene->SetCameraSwitcherNode(lNode);
             return lNode;
         },
         eDestroyScene},
        {"switcher that joined another scene, then the manager goes", false,
         [](KFbxSdkManager* pManager, KFbxScene* pScene) {
             KFbxNode* lNode = KFbxNode::Create(pManager, "other's");
             pScene->SetCameraSwitcherNode(lNode);
             KFbxScene::Create(pManager, "other")->GetRootNode()->AddChild(lNode);
             return lNode;
         },
         eDestroyManager},
        {"root taken out of the scene, then clear", true,
         [](KFbxSdkManager*, KFbxScene* pScene) {
             KFbxNode* lRoot = pScene->GetRootNode();
             pScene->DisconnectSrcObject(lRoot);
             return lRoot;
         },
         eClear},
        {"switcher taken out of the scene, then the scene goes", false,
         [](KFbxSdkManager*, KFbxScene* pScene) {
             KFbxNode* lNode = pScene->GetCameraSwitcherNode();
             pScene->DisconnectSrcObject(lNode);
             return lNode;
         },
         eDestroyScene},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
        KFbxNode* lFixed = lCase.mMake(lManager, lScene);
        ASSERT_EQ(lFixed, lCase.mRoot ? lScene->GetRootNode() : lScene->GetCameraSwitcherNode());
        lFixed->Destroy();
        EXPECT_EQ(nullptr, lCase.mRoot ? lScene->GetRootNode() : lScene->GetCameraSwitcherNode());
        switch (lCase.mEnd)
        {
        case eClear:
            lScene->Clear();
            ASSERT_NE(nullptr, lScene->GetRootNode());
            ASSERT_NE(nullptr, lScene->GetCameraSwitcherNode());
            EXPECT_TRUE(lScene->IsConnectedSrcObject(lScene->GetCameraSwitcherNode()));
            EXPECT_TRUE(lScene->IsConnectedSrcObject(lScene->GetRootNode()));
            break;
        case eDestroyScene: lScene->Destroy(true); break;
        case eDestroyManager: break;
        }
        lManager->Destroy();
    }
}

// Whatever tree a caller built around the fixed nodes (each connected below
// several models, below one of its own children, below each other), a clear
// keeps them, detached from every parent, and can be run again.
TEST_F(SceneTest, ClearKeepsFixedNodesConnectedBelowSeveralModels)
{
    const struct
    {
        const char* mWhat;
        void (*mBuild)(KFbxSdkManager*, KFbxNode* pRoot, KFbxNode* pSwitcher);
    } kCases[] = {
        {"root below two models",
         [](KFbxSdkManager* pManager, KFbxNode* pRoot, KFbxNode*) {
             for (const char* lName : {"first", "second"})
             {
                 KFbxNode* lModel = KFbxNode::Create(pManager, lName);
                 EXPECT_TRUE(pRoot->GetScene()->ConnectSrcObject(lModel));
                 EXPECT_TRUE(lModel->ConnectSrcObject(pRoot));
             }
         }},
        {"root below its own child and another model",
         [](KFbxSdkManager* pManager, KFbxNode* pRoot, KFbxNode*) {
             KFbxNode* lChild = KFbxNode::Create(pManager, "child");
             EXPECT_TRUE(pRoot->AddChild(lChild));
             KFbxNode* lOther = KFbxNode::Create(pManager, "other");
             EXPECT_TRUE(lChild->AddChild(lOther));
             EXPECT_TRUE(lChild->ConnectSrcObject(pRoot));
             EXPECT_TRUE(lOther->ConnectSrcObject(pRoot));
         }},
        {"switcher below two models, root below the switcher",
         [](KFbxSdkManager* pManager, KFbxNode* pRoot, KFbxNode* pSwitcher) {
             for (const char* lName : {"first", "second"})
             {
                 KFbxNode* lModel = KFbxNode::Create(pManager, lName);
                 EXPECT_TRUE(pRoot->AddChild(lModel));
                 EXPECT_TRUE(lModel->ConnectSrcObject(pSwitcher));
             }
             EXPECT_TRUE(pSwitcher->ConnectSrcObject(pRoot));
         }},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        KFbxNode* lRoot = lScene->GetRootNode();
        KFbxNode* lSwitcher = lScene->GetCameraSwitcherNode();
        lCase.mBuild(mManager, lRoot, lSwitcher);
        for (int lClear = 0; lClear < 2; ++lClear)
        {
            lScene->Clear();
            ASSERT_EQ(lRoot, lScene->GetRootNode());
            ASSERT_EQ(lSwitcher, lScene->GetCameraSwitcherNode());
            for (KFbxNode* lFixed : {lRoot, lSwitcher})
            {
                EXPECT_EQ(0, lFixed->GetDstObjectCount(KFbxNode::ClassId));
                EXPECT_TRUE(lScene->IsConnectedSrcObject(lFixed));
            }
            EXPECT_EQ(0, lRoot->GetChildCount());
            EXPECT_EQ(nullptr, mManager->FindNode("first"));
            EXPECT_EQ(nullptr, mManager->FindNode("child"));
        }
        lScene->Destroy(true);
    }
}

// The scene information is handed out: whatever a caller does with it, the
// scene never reaches it after its destruction, and a clear, a new one
// stored, the scene's or the manager's destruction afterwards run clean.
TEST_F(SceneTest, SceneInformationDestroyedByACallerIsForgotten)
{
    enum EEnd
    {
        eClear,
        eStoreAnother,
        eDestroyScene,
        eDestroyManager
    };
    const struct
    {
        const char* mWhat;
        EEnd mEnd;
    } kCases[] = {{"clear", eClear},
                  {"another stored", eStoreAnother},
                  {"the scene goes", eDestroyScene},
                  {"the manager goes", eDestroyManager}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
        KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(lManager, "info");
        lScene->SetSceneInfo(lInfo);
        ASSERT_EQ(lInfo, lScene->GetSceneInfo());
        lInfo->Destroy();
        EXPECT_EQ(nullptr, lScene->GetSceneInfo());
        switch (lCase.mEnd)
        {
        case eClear: lScene->Clear(); break;
        case eStoreAnother:
        {
            // Storing does not destroy what was stored before.
            KFbxSceneInfo* lFirst = KFbxSceneInfo::Create(lManager, "first");
            lScene->SetSceneInfo(lFirst);
            lScene->SetSceneInfo(KFbxSceneInfo::Create(lManager, "second"));
            EXPECT_STREQ("first", lFirst->GetName());
            lScene->Clear();
            EXPECT_EQ(nullptr, lScene->GetSceneInfo());
            break;
        }
        case eDestroyScene: lScene->Destroy(true); break;
        case eDestroyManager: break;
        }
        lManager->Destroy();
    }
}

// Scene information that another scene holds too (stored there as well, or
// one of its objects) is only forgotten by a clear or by the scene's
// destruction, whether or not it is also a source of the scene: the other
// scene keeps it, and destroys it when it is the last to hold it.
TEST_F(SceneTest, SceneInformationAnotherSceneHoldsIsOnlyForgotten)
{
    enum EHeld
    {
        eStoredInBoth,
        eStoredInBothAndASource,
        eAnObjectOfTheOther
    };
    const struct
    {
        const char* mWhat;
        EHeld mHeld;
        bool mDestroyScene;
    } kCases[] = {{"stored in both, clear", eStoredInBoth, false},
                  {"stored in both, the scene goes", eStoredInBoth, true},
                  {"stored in both and a source of the cleared scene, clear", eStoredInBothAndASource, false},
                  {"an object of the other scene, clear", eAnObjectOfTheOther, false}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
        KFbxScene* lOther = KFbxScene::Create(lManager, "other");
        KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(lManager, "info");
        if (lCase.mHeld == eAnObjectOfTheOther)
        {
            ASSERT_TRUE(lOther->ConnectSrcObject(lInfo));
        }
        else
        {
            lOther->SetSceneInfo(lInfo);
        }
        if (lCase.mHeld == eStoredInBothAndASource)
        {
            ASSERT_TRUE(lScene->ConnectSrcObject(lInfo));
        }
        lScene->SetSceneInfo(lInfo);
        if (lCase.mDestroyScene)
        {
            lScene->Destroy(true);
        }
        else
        {
            lScene->Clear();
            EXPECT_EQ(nullptr, lScene->GetSceneInfo());
            EXPECT_FALSE(lScene->IsConnectedSrcObject(lInfo));
        }
        ASSERT_EQ(1, lManager->GetSrcObjectCount(KFbxSceneInfo::ClassId));
        EXPECT_EQ(lCase.mHeld == eAnObjectOfTheOther ? nullptr : lInfo, lOther->GetSceneInfo());
        lOther->Clear();
        EXPECT_EQ(0, lManager->GetSrcObjectCount(KFbxSceneInfo::ClassId));
        lManager->Destroy();
    }
}

// The root is never the camera switcher, nor is a node of another scene:
// the setter refuses them, so that setting the switcher later, as a read
// does, never destroys a root, and a clear or a later setting never takes a
// node from another scene. A switcher that joined another scene after it
// was set is let go, not destroyed, when the next one is set.
TEST_F(SceneTest, TheSwitcherSetterRefusesEveryScenesRootAndAnotherScenesNodes)
{
    KFbxScene* lOther = KFbxScene::Create(mManager, "other");
    KFbxNode* lOthers = Child(lOther->GetRootNode(), "other's");
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lSwitcher = mScene->GetCameraSwitcherNode();
    for (KFbxNode* lRefused : {lRoot, lOther->GetRootNode(), lOther->GetCameraSwitcherNode(), lOthers})
    {
        mScene->SetCameraSwitcherNode(lRefused);
        EXPECT_EQ(lSwitcher, mScene->GetCameraSwitcherNode());
    }
    KFbxNode* lRead = Child(lRoot, "Camera Switcher");
    mScene->SetCameraSwitcherNode(lRead);
    EXPECT_EQ(lRead, mScene->GetCameraSwitcherNode());
    EXPECT_EQ(lRoot, mScene->GetRootNode());
    EXPECT_NE(nullptr, lOther->GetRootNode());
    EXPECT_NE(nullptr, lOther->GetCameraSwitcherNode());
    mScene->Clear();
    EXPECT_EQ(lRoot, mScene->GetRootNode());
    EXPECT_EQ(lRead, mScene->GetCameraSwitcherNode());
    EXPECT_EQ(lOther->GetRootNode(), lOthers->GetParent());

    KFbxNode* lJoined = KFbxNode::Create(mManager, "joined");
    mScene->SetCameraSwitcherNode(lJoined);
    ASSERT_EQ(lJoined, mScene->GetCameraSwitcherNode());
    ASSERT_TRUE(lOther->GetRootNode()->AddChild(lJoined));
    mScene->SetCameraSwitcherNode(Child(lRoot, "Camera Switcher"));
    EXPECT_EQ(lJoined, mManager->FindNode("joined"));
    EXPECT_EQ(lOther->GetRootNode(), lJoined->GetParent());
}

// A clear takes only what is the scene's own: never the scene itself,
// another scene, another scene's root or camera switcher, or another scene's
// object, however they were connected to it or hung below its kept nodes,
// which hold nothing of another scene afterwards, nor a switcher node or
// attribute that became another scene's; each scene keeps its fixed nodes
// and its content, and each can be cleared and destroyed afterwards.
TEST_F(SceneTest, AClearLeavesOtherScenesAndTheirFixedNodesAlone)
{
    const struct
    {
        const char* mWhat;
        // Connects pOther (or its parts) to pCleared, the scene to be cleared.
        void (*mConnect)(KFbxScene* pCleared, KFbxScene* pOther);
    } kCases[] = {
        {"each scene a source of the other",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             EXPECT_TRUE(pCleared->ConnectSrcObject(pOther));
             EXPECT_TRUE(pOther->ConnectSrcObject(pCleared));
         }},
        {"the other scene's root a source",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             EXPECT_TRUE(pCleared->ConnectSrcObject(pOther->GetRootNode()));
         }},
        {"the other scene's switcher a source",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             EXPECT_TRUE(pCleared->ConnectSrcObject(pOther->GetCameraSwitcherNode()));
         }},
        {"the other scene's root a child of a model",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxNode* lModel = KFbxNode::Create(pCleared->GetFbxSdkManager(), "model");
             EXPECT_TRUE(pCleared->GetRootNode()->AddChild(lModel));
             EXPECT_TRUE(lModel->AddChild(pOther->GetRootNode()));
         }},
        {"the other scene's root below a node taken out of the scene",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxNode* lModel = KFbxNode::Create(pCleared->GetFbxSdkManager(), "model");
             KFbxNode* lLoose = KFbxNode::Create(pCleared->GetFbxSdkManager(), "loose");
             EXPECT_TRUE(pCleared->GetRootNode()->AddChild(lModel));
             EXPECT_TRUE(lModel->AddChild(lLoose));
             EXPECT_TRUE(pCleared->DisconnectSrcObject(lLoose));
             EXPECT_TRUE(lLoose->AddChild(pOther->GetRootNode()));
         }},
        {"a cycle through a node of the other scene",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxNode* lNode = pOther->GetRootNode()->GetChild(0);
             EXPECT_TRUE(pCleared->ConnectSrcObject(lNode));
             EXPECT_TRUE(lNode->ConnectSrcObject(pCleared));
         }},
        {"a node of the other scene moved below the root",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxNode* lNode = KFbxNode::Create(pOther->GetFbxSdkManager(), "moved");
             EXPECT_TRUE(pOther->GetRootNode()->AddChild(lNode));
             EXPECT_TRUE(pCleared->GetRootNode()->AddChild(lNode));
         }},
        {"a node of the other scene listed below the root too",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             EXPECT_TRUE(pCleared->GetRootNode()->ConnectSrcObject(pOther->GetRootNode()->GetChild(0)));
         }},
        {"a node of the other scene moved below the switcher",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxNode* lNode = KFbxNode::Create(pOther->GetFbxSdkManager(), "moved");
             EXPECT_TRUE(pOther->GetRootNode()->AddChild(lNode));
             EXPECT_TRUE(pCleared->GetCameraSwitcherNode()->AddChild(lNode));
         }},
        {"an object of the other scene a source of the root",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(pOther->GetFbxSdkManager(), "material");
             EXPECT_TRUE(pOther->ConnectSrcObject(lMaterial));
             EXPECT_TRUE(pCleared->GetRootNode()->ConnectSrcObject(lMaterial));
         }},
        {"the switcher, set from no scene, joined the other scene",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxNode* lJoined = KFbxNode::Create(pOther->GetFbxSdkManager(), "joined");
             pCleared->SetCameraSwitcherNode(lJoined);
             EXPECT_TRUE(pOther->GetRootNode()->GetChild(0)->AddChild(lJoined));
         }},
        {"an attribute of the other scene the switcher's, with a source of its own",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             KFbxNull* lAttribute = KFbxNull::Create(pOther->GetFbxSdkManager(), "attribute");
             EXPECT_TRUE(pOther->ConnectSrcObject(lAttribute));
             EXPECT_TRUE(lAttribute->ConnectSrcObject(KFbxNull::Create(pOther->GetFbxSdkManager(), "below")));
             pCleared->GetCameraSwitcherNode()->SetNodeAttribute(lAttribute);
         }},
        {"a node of no scene below the root (the cleared scene's to destroy)",
         [](KFbxScene* pCleared, KFbxScene*) {
             KFbxNode* lLoose = KFbxNode::Create(pCleared->GetFbxSdkManager(), "loose");
             EXPECT_TRUE(pCleared->GetRootNode()->AddChild(lLoose));
             EXPECT_TRUE(pCleared->DisconnectSrcObject(lLoose));
         }},
        {"a cycle through the other scene's root, cleared after it",
         [](KFbxScene* pCleared, KFbxScene* pOther) {
             EXPECT_TRUE(pCleared->ConnectSrcObject(pOther->GetRootNode()));
             EXPECT_TRUE(pOther->ConnectSrcObject(pCleared));
             // The other's clear takes its root out and puts it back, after
             // this scene in the root's destinations.
             pOther->Clear();
             EXPECT_TRUE(pOther->GetRootNode()->AddChild(KFbxNode::Create(pOther->GetFbxSdkManager(), "kept")));
         }},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxScene* lCleared = KFbxScene::Create(mManager, "cleared");
        KFbxScene* lOther = KFbxScene::Create(mManager, "other");
        KFbxNode* lOwn = Child(lCleared->GetRootNode(), "own");
        Child(lOther->GetRootNode(), "kept");
        KFbxNode* lOtherRoot = lOther->GetRootNode();
        KFbxNode* lOtherSwitcher = lOther->GetCameraSwitcherNode();
        lCase.mConnect(lCleared, lOther);
        EXPECT_EQ(lOwn, mManager->FindNode("own"));
        const int lOtherSources = lOther->GetSrcObjectCount();
        // The sources the other scene's objects hold, its tree included.
        const auto lOtherLinks = [lOther] {
            int lLinks = 0;
            for (int i = 0; i < lOther->GetSrcObjectCount(); ++i)
            {
                const KFbxObject* lObject = lOther->GetSrcObject(KFbxObject::ClassId, i);
                lLinks += lObject->Is(KFbxScene::ClassId) ? 0 : lObject->GetSrcObjectCount();
            }
            return lLinks;
        };
        const int lOtherLinksBefore = lOtherLinks();

        lCleared->Clear();

        EXPECT_EQ(nullptr, mManager->FindNode("own"));
        EXPECT_EQ(nullptr, mManager->FindNode("loose"));
        EXPECT_EQ(lOtherSources, lOther->GetSrcObjectCount());
        EXPECT_EQ(lOtherLinksBefore, lOtherLinks());
        for (int i = 0; i < lCleared->GetSrcObjectCount(); ++i)
        {
            EXPECT_EQ(lCleared, lCleared->GetSrcObject(KFbxObject::ClassId, i)->GetScene()) << i;
        }
        ASSERT_NE(nullptr, lCleared->GetRootNode());
        ASSERT_NE(nullptr, lCleared->GetCameraSwitcherNode());
        // The kept nodes hold nothing but the switcher's attribute, when it
        // was the scene's own.
        EXPECT_EQ(0, lCleared->GetRootNode()->GetSrcObjectCount());
        EXPECT_EQ(lCleared->GetCameraSwitcherNode()->GetCameraSwitcher() ? 1 : 0,
                  lCleared->GetCameraSwitcherNode()->GetSrcObjectCount());
        EXPECT_EQ(lOtherRoot, lOther->GetRootNode());
        EXPECT_EQ(lOtherSwitcher, lOther->GetCameraSwitcherNode());
        ASSERT_NE(nullptr, lOtherRoot);
        ASSERT_EQ(1, lOtherRoot->GetChildCount());
        EXPECT_STREQ("kept", lOtherRoot->GetChild(0)->GetName());
        EXPECT_EQ(lOtherRoot, lOtherRoot->GetChild(0)->GetParent());
        EXPECT_TRUE(lOther->IsConnectedSrcObject(lOtherRoot));
        lOther->Clear();
        EXPECT_EQ(lOtherRoot, lOther->GetRootNode());
        lCleared->Clear();
        lOther->Destroy(true);
        lCleared->Destroy(true);
    }
}

// Scenes that are sources of each other, directly or through a node of one
// of them: destroying one takes the other with it as the destroy rule says,
// and the manager's destruction runs clean.
TEST_F(SceneTest, ScenesThatAreSourcesOfEachOtherAreDestroyedCleanly)
{
    enum EEnd
    {
        eDestroyOne,
        eDestroyManager
    };
    for (EEnd lEnd : {eDestroyOne, eDestroyManager})
    {
        for (bool lThroughNode : {false, true})
        {
            SCOPED_TRACE(lThroughNode ? "through a node" : "directly");
            KFbxSdkManager* lManager = KFbxSdkManager::Create();
            KFbxScene* lA = KFbxScene::Create(lManager, "a");
            KFbxScene* lB = KFbxScene::Create(lManager, "b");
            EXPECT_TRUE(lA->ConnectSrcObject(lB));
            KFbxObject* lBack = lB;
            if (lThroughNode)
            {
                lBack = KFbxNode::Create(lManager, "node");
                EXPECT_TRUE(lB->GetRootNode()->AddChild(static_cast<KFbxNode*>(lBack)));
            }
            EXPECT_TRUE(lBack->ConnectSrcObject(lA));
            if (lEnd == eDestroyOne)
            {
                lA->Destroy(true);
                EXPECT_EQ(0, lManager->GetSrcObjectCount(KFbxScene::ClassId));
            }
            lManager->Destroy();
        }
    }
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
        Child(lNode, "child")->SetNodeAttribute(KFbxNull::Create(mManager, "null"));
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

} // namespace
