// Tests of bind and rest poses: adding entries, the consistency check between
// bind poses, reads out of range and the entries of destroyed nodes.
#include <gtest/gtest.h>

#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// A default matrix, the identity as the out-of-range reads expect, with element 12 set to pX;
// Translation(1.0) and Translation(2.0) differ by 1.0 in that element alone.
KMatrix4x4 Translation(double pX)
{
    KMatrix4x4 lMatrix;
    lMatrix.mData[12] = pX;
    return lMatrix;
}

class PoseTest : public objtest::ManagerTest
{
protected:
    // The base SetUp runs first so that mManager exists; mNode goes below the root so the node
    // belongs to mScene.
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
        mNode = KFbxNode::Create(mManager, "node");
        mScene->GetRootNode()->AddChild(mNode);
    }

    // Connecting the pose as a source of mScene puts it among the scene's poses; the loose-pose
    // case shows that other bind poses check only those.
    KFbxPose* ScenePose(const char* pName, bool pBind)
    {
        KFbxPose* lPose = KFbxPose::Create(mManager, pName);
        lPose->SetIsBindPose(pBind);
        EXPECT_TRUE(mScene->ConnectSrcObject(lPose));
        return lPose;
    }

    KFbxScene* mScene = nullptr;
    KFbxNode* mNode = nullptr;
};

TEST_F(PoseTest, ANewPoseIsARestPoseUntilMadeABindPose)
{
    KFbxPose* lPose = KFbxPose::Create(mManager, "pose");
    EXPECT_FALSE(lPose->IsBindPose());
    EXPECT_STREQ(lPose->GetTypeName().Buffer(), "RestPose");
    lPose->SetIsBindPose(true);
    EXPECT_STREQ(lPose->GetTypeName().Buffer(), "BindPose");

    // Unlike the optical reference clone, this copy keeps both the bind flag and the name.
    KFbxPose* lCopy = static_cast<KFbxPose*>(lPose->Clone(2));
    ASSERT_NE(lCopy, nullptr);
    EXPECT_TRUE(lCopy->IsBindPose());
    EXPECT_STREQ(lCopy->GetName(), "pose");
    EXPECT_EQ(lPose->Clone(1), nullptr);
}

TEST_F(PoseTest, AddingANodeAgainKeepsOneEntryAndRefusesAnotherMatrix)
{
    KFbxPose* lPose = ScenePose("rest", false);
    // The second Add differs by 1e-7 in element 12, so it matches the existing entry and returns
    // index 0; IsLocalMatrix(0) shows that its false flag does not replace the first true.
    EXPECT_EQ(lPose->Add(mNode, Translation(1.0), true), 0);
    // Within 1e-6 in every element counts as the same matrix.
    EXPECT_EQ(lPose->Add(mNode, Translation(1.0 + 1e-7), false), 0);
    // A difference of 1.0 exceeds the tolerance, so the call gives -1 and adds no second entry; a
    // null node also gives -1.
    EXPECT_EQ(lPose->Add(mNode, Translation(2.0)), -1);
    EXPECT_EQ(lPose->Add(nullptr, Translation(1.0)), -1);
    EXPECT_EQ(lPose->GetCount(), 1);
    EXPECT_TRUE(lPose->IsLocalMatrix(0));
    EXPECT_EQ(lPose->GetMatrix(0), Translation(1.0));
}

TEST_F(PoseTest, ABindPoseRefusesAMatrixThatAnotherBindPoseContradicts)
{
    KFbxPose* lFirst = ScenePose("first", true);
    KFbxPose* lSecond = ScenePose("second", true);
    KFbxPose* lRest = ScenePose("rest", false);
    ASSERT_EQ(lFirst->Add(mNode, Translation(1.0)), 0);

    // mNode already has 1.0 in the first bind pose, so the second bind pose refuses 2.0 but takes
    // 1.0 at index 0.
    EXPECT_EQ(lSecond->Add(mNode, Translation(2.0)), -1);
    EXPECT_EQ(lSecond->Add(mNode, Translation(1.0)), 0);
    // Rest poses are not held to the bind poses, nor the bind poses to them.
    EXPECT_EQ(lRest->Add(mNode, Translation(2.0)), 0);
    KFbxNode* lOther = KFbxNode::Create(mManager, "other");
    ASSERT_EQ(lRest->Add(lOther, Translation(3.0)), 1);
    // lOther appears only in the rest pose, so the bind pose takes 4.0 for it at its next index,
    // 1.
    EXPECT_EQ(lFirst->Add(lOther, Translation(4.0)), 1);

    // A bind pose outside every scene is not consulted.
    KFbxPose* lLoose = KFbxPose::Create(mManager, "loose");
    lLoose->SetIsBindPose(true);
    KFbxNode* lThird = KFbxNode::Create(mManager, "third");
    ASSERT_EQ(lLoose->Add(lThird, Translation(5.0)), 0);
    // lThird is held only by the loose pose, which is outside the scene, so the first bind pose
    // takes 6.0 at index 2.
    EXPECT_EQ(lFirst->Add(lThird, Translation(6.0)), 2);
    // Seeded with 7 so the test can show that FindNodeEntry writes -1 for a node the pose lacks,
    // while still returning true.
    int lIndex = 7;
    EXPECT_FALSE(lLoose->IsNodeAddable(mNode, Translation(5.0), lIndex));
    EXPECT_TRUE(lLoose->FindNodeEntry(lOther, Translation(9.0), lIndex));
    EXPECT_EQ(lIndex, -1);
}

TEST_F(PoseTest, ReadsOutOfRangeGiveIdentityFalseAndNull)
{
    KFbxPose* lPose = ScenePose("pose", false);
    lPose->Add(mNode, Translation(1.0), true);
    // -1 and 1 lie on either side of the only valid index, 0.
    for (int lIndex : {-1, 1})
    {
        EXPECT_EQ(lPose->GetMatrix(lIndex), KMatrix4x4()) << lIndex;
        EXPECT_FALSE(lPose->IsLocalMatrix(lIndex)) << lIndex;
        EXPECT_EQ(lPose->GetNode(lIndex), nullptr) << lIndex;
        EXPECT_EQ(lPose->GetEntry(lIndex), nullptr) << lIndex;
    }
    // Remove ignores both out-of-range indices, so the count stays at 1.
    lPose->Remove(1);
    lPose->Remove(-1);
    EXPECT_EQ(lPose->GetCount(), 1);
}

TEST_F(PoseTest, RemovingAnEntryMovesTheLaterOnesDown)
{
    KFbxPose* lPose = ScenePose("pose", false);
    KFbxNode* lNodes[3] = {mNode, KFbxNode::Create(mManager, "b"), KFbxNode::Create(mManager, "c")};
    // Translation(i) converts i to double, so node i gets 0.0, 1.0 or 2.0 and index i.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(lPose->Add(lNodes[i], Translation(i)), i);
    }
    // Removing index 1 moves "c" and its matrix from index 2 to 1, and Find no longer sees "b".
    lPose->Remove(1);
    ASSERT_EQ(lPose->GetCount(), 2);
    EXPECT_EQ(lPose->GetNode(0), lNodes[0]);
    EXPECT_EQ(lPose->GetNode(1), lNodes[2]);
    EXPECT_EQ(lPose->GetMatrix(1), Translation(2));
    EXPECT_EQ(lPose->Find(lNodes[1]), -1);
}

TEST_F(PoseTest, PosesContainingANodeAreFoundByKind)
{
    KFbxPose* lBind = ScenePose("bind", true);
    KFbxPose* lRest = ScenePose("rest", false);
    KFbxNode* lOther = KFbxNode::Create(mManager, "other");
    lBind->Add(mNode, Translation(1.0));
    lRest->Add(lOther, Translation(1.0));
    lRest->Add(mNode, Translation(2.0));

    // mNode sits in one bind pose and one rest pose, so filter 0 finds 2, filters 1 and 2 find one
    // each, and filter 3 finds none; the return value is true exactly when a pose is found.
    struct Row
    {
        int mFilter;
        int mCount;
    };
    for (const Row& lRow : {Row{0, 2}, Row{1, 1}, Row{2, 1}, Row{3, 0}})
    {
        KPointerArray lPoses;
        KTypedArray<int> lIndices;
        EXPECT_EQ(KFbxPose::GetPosesContainingInScene(lRow.mFilter, mScene, mNode, lPoses, lIndices), lRow.mCount > 0)
            << lRow.mFilter;
        EXPECT_EQ(lPoses.GetCount(), lRow.mCount) << lRow.mFilter;
    }
    KPointerArray lPoses;
    KTypedArray<int> lIndices;
    // Searched through the manager, lRest comes second and holds mNode at index 1, after lOther.
    ASSERT_TRUE(KFbxPose::GetPosesContaining(mManager, mNode, lPoses, lIndices));
    ASSERT_EQ(lPoses.GetCount(), 2);
    EXPECT_EQ(lPoses[1], lRest);
    EXPECT_EQ(lIndices.GetAt(1), 1);
    EXPECT_FALSE(KFbxPose::GetPosesContainingInScene(0, nullptr, mNode, lPoses, lIndices));
}

// A pose never keeps a node that is gone, whether or not it is in a scene.
TEST_F(PoseTest, ADestroyedNodeLeavesEveryPose)
{
    KFbxPose* lInScene = ScenePose("bind", true);
    KFbxPose* lLoose = KFbxPose::Create(mManager, "loose");
    KFbxNode* lKept = KFbxNode::Create(mManager, "kept");
    for (KFbxPose* lPose : {lInScene, lLoose})
    {
        lPose->Add(mNode, Translation(1.0));
        lPose->Add(lKept, Translation(2.0));
    }

    // Destroying mNode drops its entry from both poses, in the scene or loose, and lKept moves to
    // index 0.
    mNode->Destroy();
    for (KFbxPose* lPose : {lInScene, lLoose})
    {
        ASSERT_EQ(lPose->GetCount(), 1);
        EXPECT_EQ(lPose->GetNode(0), lKept);
    }

    // Destroying the pose first leaves the node alone.
    lLoose->Destroy();
    // lLoose is already gone, so lKept's destruction clears only the scene pose, whose count falls
    // to 0.
    lKept->Destroy();
    EXPECT_EQ(lInScene->GetCount(), 0);
}

} // namespace
