// Tests of character poses: the private scene and its character, copies of
// node hierarchies and of character settings through node names, and copies
// and clones that outlive their source.
#include <gtest/gtest.h>

#include <vector>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

class CharacterPoseTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mPose = KFbxCharacterPose::Create(mManager, "pose");
        ASSERT_NE(mPose, nullptr);
        ASSERT_NE(mPose->GetRootNode(), nullptr);
        ASSERT_NE(mPose->GetCharacter(), nullptr);
    }

    KFbxNode* Child(KFbxNode* pParent, const char* pName)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, pName);
        pParent->AddChild(lNode);
        return lNode;
    }

    static KFbxCharacterLink LinkTo(KFbxNode* pNode)
    {
        KFbxCharacterLink lLink;
        lLink.node = pNode;
        return lLink;
    }

    KFbxCharacterPose* mPose = nullptr;
};

TEST_F(CharacterPoseTest, ANewPoseHasAnEmptySceneWithOnePoseCharacter)
{
    KFbxScene* lScene = mPose->GetRootNode()->GetScene();
    ASSERT_NE(lScene, nullptr);
    EXPECT_STREQ(lScene->GetName(), "");
    EXPECT_EQ(lScene->GetCharacterCount(), 1);
    EXPECT_EQ(lScene->GetCharacter(0), mPose->GetCharacter());
    EXPECT_STREQ(mPose->GetCharacter()->GetName(), "PoseCharacter");
    EXPECT_EQ(mPose->GetRootNode()->GetChildCount(), 0);
    EXPECT_EQ(mPose->GetNameSpaceType(), 9);
    EXPECT_EQ(mPose->Clone(1), nullptr);
}

TEST_F(CharacterPoseTest, CopyNodeHierarchyClonesTheSubtreeBelowTheSourceInOrder)
{
    KFbxNode* lSource = KFbxNode::Create(mManager, "source");
    KFbxNode* lA = Child(lSource, "A");
    Child(lA, "A1");
    Child(lSource, "B");

    EXPECT_TRUE(mPose->CopyNodeHierarchy(lSource, mPose->GetRootNode()));
    KFbxNode* lRoot = mPose->GetRootNode();
    ASSERT_EQ(lRoot->GetChildCount(), 2);
    EXPECT_STREQ(lRoot->GetChild(0)->GetName(), "A");
    EXPECT_NE(lRoot->GetChild(0), lA);
    ASSERT_EQ(lRoot->GetChild(0)->GetChildCount(), 1);
    EXPECT_STREQ(lRoot->GetChild(0)->GetChild(0)->GetName(), "A1");
    EXPECT_STREQ(lRoot->GetChild(1)->GetName(), "B");
    EXPECT_EQ(lRoot->FindChild("source"), nullptr);
    EXPECT_EQ(lSource->GetChildCount(), 2);

    // A destination inside the source's own subtree gets one copy of the
    // subtree as it was, not copies of its copies.
    EXPECT_TRUE(mPose->CopyNodeHierarchy(lSource, lA));
    EXPECT_EQ(lA->GetChildCount(), 3);
    EXPECT_EQ(lSource->GetChildCount(true), 6);
}

// 40 levels of two nodes, each under both nodes above as a file may connect
// them: every node is copied once, under the first parent it is met below.
TEST_F(CharacterPoseTest, CopyNodeHierarchyCopiesANodeOfSeveralParentsOnce)
{
    const int kLevels = 40;
    KFbxNode* lSource = KFbxNode::Create(mManager, "source");
    std::vector<KFbxNode*> lAbove{lSource};
    for (int lLevel = 0; lLevel < kLevels; ++lLevel)
    {
        std::vector<KFbxNode*> lLevelNodes;
        for (int lSide = 0; lSide < 2; ++lSide)
        {
            KFbxNode* lNode = KFbxNode::Create(mManager, "node");
            for (KFbxNode* lParent : lAbove)
            {
                EXPECT_TRUE(lParent->ConnectSrcObject(lNode));
            }
            lLevelNodes.push_back(lNode);
        }
        lAbove = lLevelNodes;
    }
    EXPECT_TRUE(mPose->CopyNodeHierarchy(lSource, mPose->GetRootNode()));
    EXPECT_EQ(mPose->GetRootNode()->GetChildCount(true), 2 * kLevels);
}

// Refused any one request, a copy answers false and leaves no copied node
// behind, under the destination or in the manager; or it answers true and
// the copy is whole. A pose's clone is then either whole or not made.
TEST_F(CharacterPoseTest, ACopyRefusedMemoryPartWaySaysSoAndLeavesNoHalfCopy)
{
    KFbxNode* lSource = KFbxNode::Create(mManager, "source");
    KFbxNode* lBelow = lSource;
    const int kChain = 4;
    for (int i = 0; i < kChain; ++i)
    {
        lBelow = Child(lBelow, "link");
    }
    Child(lSource, "side");
    KFbxNode* lDestination = mPose->GetRootNode();
    const int lNodesBefore = mManager->GetSrcObjectCount(KFbxNode::ClassId);
    ForEachRefusedRequest([&] { return mPose->CopyNodeHierarchy(lSource, lDestination); },
                          [&](bool pCopied, bool pRefused, uint64_t pRequest) {
                              SCOPED_TRACE(pRequest);
                              const int lCopies = lDestination->GetChildCount(true);
                              if (!pCopied)
                              {
                                  EXPECT_TRUE(pRefused);
                                  EXPECT_EQ(0, lCopies);
                                  EXPECT_EQ(lNodesBefore, mManager->GetSrcObjectCount(KFbxNode::ClassId));
                                  return;
                              }
                              EXPECT_EQ(kChain + 1, lCopies);
                              while (lDestination->GetChildCount() > 0)
                              {
                                  lDestination->GetChild(0)->Destroy(true);
                              }
                          });
    ASSERT_TRUE(mPose->CopyNodeHierarchy(lSource, lDestination));
    // A clone's making asks for many requests: one in every few is refused,
    // and each of the last hundred, where the nodes are copied.
    const int lPosesBefore = mManager->GetSrcObjectCount(KFbxCharacterPose::ClassId);
    uint64_t lRequests = 0;
    {
        const AllocationMeter lMeter;
        KFbxObject* lWhole = mPose->Clone(2);
        lRequests = lMeter.Requests();
        ASSERT_NE(nullptr, lWhole);
        lWhole->Destroy();
    }
    const uint64_t kStride = 41;
    for (uint64_t lRequest = 1; lRequest <= lRequests; lRequest += lRequest + 100 < lRequests ? kStride : 1)
    {
        SCOPED_TRACE(lRequest);
        KFbxObject* lClone = nullptr;
        {
            const AllocationMeter lMeter(lRequest);
            lClone = mPose->Clone(2);
        }
        if (!lClone)
        {
            EXPECT_EQ(lPosesBefore, mManager->GetSrcObjectCount(KFbxCharacterPose::ClassId));
            continue;
        }
        auto* lPose = static_cast<KFbxCharacterPose*>(lClone);
        EXPECT_NE(nullptr, lPose->GetCharacter());
        KFbxNode* lRoot = lPose->GetRootNode();
        EXPECT_EQ(kChain + 1, lRoot ? lRoot->GetChildCount(true) : -1);
        lClone->Destroy();
    }
    EXPECT_EQ(lPosesBefore, mManager->GetSrcObjectCount(KFbxCharacterPose::ClassId));
}

// Refused any one request, a pose's copy from another answers null and
// leaves the pose as it found it, name included; or it takes the other's
// name and nodes.
TEST_F(CharacterPoseTest, APoseCopyRefusedMemoryLeavesThePoseAsItWas)
{
    KFbxCharacterPose* lOther = KFbxCharacterPose::Create(mManager, "a rather long name for the other pose");
    ASSERT_NE(nullptr, lOther);
    Child(Child(lOther->GetRootNode(), "Hips"), "Spine");
    ForEachRefusedRequest([&] { return mPose->CopyFrom(*lOther); },
                          [&](KFbxCharacterPose* pCopied, bool pRefused, uint64_t pRequest) {
                              SCOPED_TRACE(pRequest);
                              KFbxNode* lRoot = mPose->GetRootNode();
                              if (!pCopied)
                              {
                                  EXPECT_TRUE(pRefused);
                                  EXPECT_STREQ("pose", mPose->GetName());
                                  EXPECT_STREQ("pose", mPose->GetInitialName());
                                  EXPECT_EQ(0, lRoot->GetChildCount(true));
                                  return;
                              }
                              EXPECT_EQ(mPose, pCopied);
                              EXPECT_STREQ(lOther->GetName(), mPose->GetName());
                              EXPECT_EQ(2, lRoot->GetChildCount(true));
                              mPose->SetInitialName("pose");
                              while (lRoot->GetChildCount() > 0)
                              {
                                  lRoot->GetChild(0)->Destroy(true);
                              }
                          });
}

// A pose destroyed right after a refused copy gives back all it holds: its
// character's link properties still promised are not made for the object on
// its way out (the sanitizer build finds what such a making leaves behind).
// Each link property's making asks for more than two requests, so refusing
// one in every two still refuses each making part way, the first included.
TEST_F(CharacterPoseTest, APoseDestroyedAfterARefusedCopyLeavesNothingBehind)
{
    KFbxCharacterPose* lOther = KFbxCharacterPose::Create(mManager, "other");
    ASSERT_NE(nullptr, lOther);
    KFbxNode* lHips = Child(lOther->GetRootNode(), "Hips");
    ASSERT_TRUE(lOther->GetCharacter()->SetCharacterLink(0, LinkTo(lHips), true));
    const int lPosesBefore = mManager->GetSrcObjectCount(KFbxCharacterPose::ClassId);
    uint64_t lRequests = 0;
    {
        KFbxCharacterPose* lWhole = KFbxCharacterPose::Create(mManager, "copy");
        ASSERT_NE(nullptr, lWhole);
        const AllocationMeter lMeter;
        ASSERT_EQ(lWhole, lWhole->CopyFrom(*lOther));
        lRequests = lMeter.Requests();
        lWhole->Destroy();
    }
    for (uint64_t lRequest = 1; lRequest <= lRequests; lRequest += 2)
    {
        SCOPED_TRACE(lRequest);
        KFbxCharacterPose* lPose = KFbxCharacterPose::Create(mManager, "copy");
        ASSERT_NE(nullptr, lPose);
        {
            const AllocationMeter lMeter(lRequest);
            lPose->CopyFrom(*lOther);
        }
        lPose->Destroy();
    }
    EXPECT_EQ(lPosesBefore, mManager->GetSrcObjectCount(KFbxCharacterPose::ClassId));
}

TEST_F(CharacterPoseTest, CopyPoseFollowsNodeNamesAndSkipsWhatHasNoNamesake)
{
    KFbxCharacter* lSource = KFbxCharacter::Create(mManager, "source");
    KFbxNode* lSourceRoot = KFbxNode::Create(mManager, "root");
    KFbxNode* lHips = Child(lSourceRoot, "Hips");
    KFbxNode* lHead = Child(lHips, "Head");
    KFbxNode* lLonely = Child(lSourceRoot, "Lonely");
    KFbxCharacterLink lHipsLink = LinkTo(lHips);
    lHipsLink.name = "template";
    lHipsLink.tOffset = KVector4(1.0, 2.0, 3.0, 1.0);
    lHipsLink.rotationOrder = 2;
    lSource->SetCharacterLink(0, lHipsLink, true);
    lSource->SetCharacterLink(15, LinkTo(lHead), true);
    lSource->SetCharacterLink(9, LinkTo(lLonely), true);
    KFbxCharacterLink lNameOnly;
    lNameOnly.name = "no node";
    lSource->SetCharacterLink(12, lNameOnly, true);
    lSource->GetPropertyValues()->SetValue(0, 25.0, 0);
    KFbxControlSet* lSet = lSource->GetControlSet();
    lSet->SetType(2);
    lSet->SetLockTransform(true);
    lSet->SetUseAxis(false);
    KFbxControlSetLink lSetLink;
    lSetLink.node = lLonely;
    lSetLink.templateName = "lonely template";
    lSet->SetControlSetLink(9, lSetLink);
    KFbxEffector lEffector;
    lEffector.node = lHead;
    lEffector.rotationActive = true;
    lSet->SetEffector(15, lEffector);
    lEffector.node = lLonely;
    lSet->SetEffector(16, lEffector);
    lSet->SetEffectorAux(15, lHips, 1);
    lSet->SetEffectorAux(15, lHips, 2);

    // The destination has namesakes of the hips and head only; its link 9
    // was set before and stays.
    KFbxCharacter* lDestination = mPose->GetCharacter();
    KFbxNode* lRoot = mPose->GetRootNode();
    KFbxNode* lOwnHips = Child(lRoot, "Hips");
    KFbxNode* lOwnHead = Child(lOwnHips, "Head");
    KFbxNode* lKept = Child(lRoot, "Kept");
    lDestination->SetCharacterLink(9, LinkTo(lKept), true);

    KFbxCharacterPose::CopyPose(lSource, lDestination, lRoot);

    KFbxCharacterLink lLink;
    ASSERT_TRUE(lDestination->GetCharacterLink(0, &lLink));
    EXPECT_EQ(lLink.node, lOwnHips);
    EXPECT_TRUE(lLink.name.IsEmpty());
    EXPECT_EQ(lLink.tOffset[1], 2.0);
    EXPECT_EQ(lLink.rotationOrder, 2);
    ASSERT_TRUE(lDestination->GetCharacterLink(15, &lLink));
    EXPECT_EQ(lLink.node, lOwnHead);
    ASSERT_TRUE(lDestination->GetCharacterLink(9, &lLink));
    EXPECT_EQ(lLink.node, lKept);
    EXPECT_FALSE(lDestination->GetCharacterLink(12, nullptr));
    EXPECT_EQ(lDestination->GetPropertyValues()->GetValue(0, 0), 25.0);

    const KFbxControlSet* lOwnSet = lDestination->GetControlSet();
    EXPECT_EQ(lOwnSet->GetType(), 2);
    EXPECT_TRUE(lOwnSet->GetLockTransform());
    EXPECT_TRUE(lOwnSet->GetUseAxis());
    // A control-set link is stored even without a namesake, with its template name.
    KFbxControlSetLink lOwnLink;
    ASSERT_TRUE(lOwnSet->GetControlSetLink(9, &lOwnLink));
    EXPECT_EQ(lOwnLink.node, nullptr);
    EXPECT_STREQ(lOwnLink.templateName.Buffer(), "lonely template");
    KFbxEffector lOwnEffector;
    ASSERT_TRUE(lOwnSet->GetEffector(15, &lOwnEffector));
    EXPECT_EQ(lOwnEffector.node, lOwnHead);
    EXPECT_TRUE(lOwnEffector.rotationActive);
    EXPECT_FALSE(lOwnSet->GetEffector(16, nullptr));
    KFbxNode* lAux = nullptr;
    ASSERT_TRUE(lOwnSet->GetEffectorAux(15, &lAux, 1));
    EXPECT_EQ(lAux, lOwnHips);
    EXPECT_FALSE(lOwnSet->GetEffectorAux(15, nullptr, 2));

    // Without a character on either side nothing happens.
    KFbxCharacterPose::CopyPose(nullptr, lDestination, lRoot);
    KFbxCharacterPose::CopyPose(lSource, nullptr, lRoot);
}

TEST_F(CharacterPoseTest, ACloneHasItsOwnSceneAndSurvivesTheSource)
{
    KFbxNode* lHips = Child(mPose->GetRootNode(), "Hips");
    KFbxNode* lSpine = Child(lHips, "Spine");
    mPose->GetCharacter()->SetCharacterLink(0, LinkTo(lHips), true);
    KFbxControlSet* lSet = mPose->GetCharacter()->GetControlSet();
    KFbxControlSetLink lSetLink;
    lSetLink.node = lSpine;
    lSet->SetControlSetLink(8, lSetLink);
    KFbxEffector lEffector;
    lEffector.node = lHips;
    lSet->SetEffector(0, lEffector);
    lSet->SetEffectorAux(0, lSpine, 1);

    KFbxCharacterPose* lClone = static_cast<KFbxCharacterPose*>(mPose->Clone(2));
    ASSERT_NE(lClone, nullptr);
    mPose->Destroy();
    mPose = nullptr;

    EXPECT_STREQ(lClone->GetName(), "pose");
    KFbxNode* lCopy = lClone->GetRootNode()->FindChild("Hips");
    ASSERT_NE(lCopy, nullptr);
    EXPECT_NE(lCopy->FindChild("Spine"), nullptr);
    ASSERT_NE(lClone->GetCharacter(), nullptr);
    EXPECT_EQ(lClone->GetRootNode()->GetScene()->GetCharacterCount(), 1);
    KFbxCharacterLink lLink;
    ASSERT_TRUE(lClone->GetCharacter()->GetCharacterLink(0, &lLink));
    EXPECT_EQ(lLink.node, lCopy);
    // The control set also points at the copies, which carry its records.
    const KFbxControlSet* lCopySet = lClone->GetCharacter()->GetControlSet();
    KFbxNode* lSpineCopy = lCopy->FindChild("Spine");
    ASSERT_TRUE(lCopySet->GetControlSetLink(8, &lSetLink));
    EXPECT_EQ(lSetLink.node, lSpineCopy);
    ASSERT_TRUE(lCopySet->GetEffector(0, &lEffector));
    EXPECT_EQ(lEffector.node, lCopy);
    KFbxNode* lAux = nullptr;
    ASSERT_TRUE(lCopySet->GetEffectorAux(0, &lAux, 1));
    EXPECT_EQ(lAux, lSpineCopy);
    EXPECT_EQ(lSpineCopy->GetCharacterLinkCount(), 2);

    // Resetting empties the scene and brings a new character.
    lClone->ResetScene();
    EXPECT_EQ(lClone->GetRootNode()->GetChildCount(), 0);
    ASSERT_NE(lClone->GetCharacter(), nullptr);
    EXPECT_STREQ(lClone->GetCharacter()->GetName(), "PoseCharacter");
    EXPECT_EQ(lClone->GetRootNode()->GetScene()->GetCharacterCount(), 1);
}

TEST_F(CharacterPoseTest, CopyingIntoAPoseWithoutCharacterDoesNothing)
{
    KFbxNode* lHips = Child(mPose->GetRootNode(), "Hips");
    mPose->GetCharacter()->SetCharacterLink(0, LinkTo(lHips), true);
    // A reader imports into the private scene after clearing it: an embedded
    // scene without character leaves the pose without one.
    KFbxCharacterPose* lTarget = KFbxCharacterPose::Create(mManager, "target");
    KFbxScene* lScene = lTarget->GetPoseScene();
    ASSERT_NE(lScene, nullptr);
    EXPECT_EQ(lScene, lTarget->GetRootNode()->GetScene());
    lScene->Clear();
    ASSERT_EQ(lTarget->GetCharacter(), nullptr);

    lTarget->CopyFrom(*mPose);
    EXPECT_STREQ(lTarget->GetName(), "target");
    EXPECT_EQ(lTarget->GetRootNode()->GetChildCount(), 0);
    EXPECT_EQ(lTarget->GetCharacter(), nullptr);
}

TEST(CharacterPoseTeardown, TheManagerMayTearDownAPoseSceneBeforeThePose)
{
    // Scenes go first when a manager is destroyed: a pose outside every
    // scene then finds its private scene gone.
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxCharacterPose* lPose = KFbxCharacterPose::Create(lManager, "pose");
    ASSERT_NE(lPose, nullptr);
    lPose->GetRootNode()->AddChild(KFbxNode::Create(lManager, "Hips"));
    KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
    lScene->CreateCharacterPose("inside");
    lManager->Destroy();
}

} // namespace
