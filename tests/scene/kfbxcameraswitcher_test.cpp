// Tests of the camera switcher: its camera index property and channel, the
// default index through the node's default take, and its camera names.
#include <gtest/gtest.h>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using CameraSwitcherTest = objtest::ManagerTest;

TEST_F(CameraSwitcherTest, AttachedSwitcherReadsItsIndexFromTheChannel)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "Camera Switcher");
    lNode->AddTakeNode("Take 001");
    KFbxCameraSwitcher* lSwitcher = KFbxCameraSwitcher::CreateUnnamed(mManager);
    EXPECT_STREQ("", lSwitcher->GetName());
    EXPECT_EQ(KFbxNodeAttribute::eCAMERA_SWITCHER, lSwitcher->GetAttributeType());
    EXPECT_STREQ("CameraSwitcher", lSwitcher->GetTypeName().Buffer());
    lNode->SetNodeAttribute(lSwitcher);

    KFbxProperty lIndex = lSwitcher->FindProperty("Camera Index");
    ASSERT_TRUE(lIndex.IsValid());
    int lValue = 0;
    lIndex.Get(&lValue, eFbxInt);
    EXPECT_EQ(100, lValue);
    EXPECT_TRUE(lIndex.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_EQ(1, lSwitcher->GetDefaultCameraIndex());
    EXPECT_EQ(0, lSwitcher->GetCameraNameCount());
    ASSERT_NE(nullptr, lNode->GetTakeNode(1)->GetCameraIndex());
    EXPECT_EQ(1.0f, lNode->GetTakeNode(1)->GetCameraIndex()->GetValue());

    lSwitcher->SetDefaultCameraIndex(3);
    EXPECT_EQ(3, lSwitcher->GetDefaultCameraIndex());
    EXPECT_EQ(1.0f, lNode->GetTakeNode(1)->GetCameraIndex()->GetValue());

    // The curve's value is truncated toward zero.
    const struct
    {
        float mCurve;
        int mIndex;
    } kTruncations[] = {{2.9f, 2}, {-2.9f, -2}, {0.5f, 0}, {1e12f, 2147483647}};
    for (const auto& lCase : kTruncations)
    {
        lNode->GetDefaultTakeNode()->GetCameraIndex()->SetValue(lCase.mCurve);
        EXPECT_EQ(lCase.mIndex, lSwitcher->GetDefaultCameraIndex()) << lCase.mCurve;
    }

    lNode->DisconnectSrcObject(lSwitcher);
    EXPECT_EQ(nullptr, lNode->GetDefaultTakeNode()->GetCameraIndex());
    EXPECT_EQ(nullptr, lNode->GetTakeNode(1)->GetCameraIndex());
}

TEST_F(CameraSwitcherTest, UnattachedSwitcherAndBadIndexesAnswerZeroOrNull)
{
    KFbxCameraSwitcher* lSwitcher = KFbxCameraSwitcher::Create(mManager, "s");
    lSwitcher->SetDefaultCameraIndex(4);
    EXPECT_EQ(0, lSwitcher->GetDefaultCameraIndex());
    lSwitcher->AddCameraName("Producer Perspective");
    EXPECT_STREQ("Producer Perspective", lSwitcher->GetCameraName(0));
    EXPECT_EQ(nullptr, lSwitcher->GetCameraName(1));
    EXPECT_EQ(nullptr, lSwitcher->GetCameraName(-1));
}

TEST_F(CameraSwitcherTest, CopiesAppendTheNames)
{
    KFbxCameraSwitcher* lSource = KFbxCameraSwitcher::Create(mManager, "s");
    lSource->AddCameraName("a");
    lSource->AddCameraName("b");
    KFbxCameraSwitcher* lTarget = KFbxCameraSwitcher::Create(mManager, "t");
    lTarget->CopyFrom(*lSource);
    lTarget->CopyFrom(*lSource);
    ASSERT_EQ(4, lTarget->GetCameraNameCount());
    EXPECT_STREQ("b", lTarget->GetCameraName(3));

    lSource->CopyFrom(*lSource);
    ASSERT_EQ(4, lSource->GetCameraNameCount());
    EXPECT_STREQ("a", lSource->GetCameraName(2));

    EXPECT_EQ(nullptr, lSource->Clone(1));
    KFbxCameraSwitcher* lClone = static_cast<KFbxCameraSwitcher*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lClone);
    EXPECT_STREQ("", lClone->GetName());
    EXPECT_EQ(4, lClone->GetCameraNameCount());
}

} // namespace
