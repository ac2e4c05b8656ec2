// Tests of the node attribute base and the clamped colour.
#include <gtest/gtest.h>

#include <cmath>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using AttributeTest = objtest::ManagerTest;

// A fresh attribute has no node and no take-node container, and ClearNode on such an attribute
// leaves GetNode null.
TEST_F(AttributeTest, NewAttributeIsDetachedWithItsDefaults)
{
    KFbxNodeAttribute* lAttribute = KFbxNodeAttribute::Create(mManager, "a");
    EXPECT_EQ(KFbxNodeAttribute::eUNIDENTIFIED, lAttribute->GetAttributeType());
    EXPECT_EQ(nullptr, lAttribute->GetNode());
    EXPECT_EQ(nullptr, lAttribute->GetTakeNodeContainer());
    EXPECT_STREQ("NodeAttribute", lAttribute->GetTypeName().Buffer());
    KFbxProperty lColor = lAttribute->FindProperty("Color");
    ASSERT_TRUE(lColor.IsValid());
    const fbxDouble3 lValue = KFbxPropertyGetDouble3(lColor);
    // The default Color reads 0.8 in its first and third components.
    EXPECT_EQ(0.8, lValue[0]);
    EXPECT_EQ(0.8, lValue[2]);
    lAttribute->ClearNode();
    EXPECT_EQ(nullptr, lAttribute->GetNode());
}

// Connecting as a source to the scene does not make the scene the attribute's node; connecting to
// a KFbxNode does. Dropping the scene connection afterwards leaves the node link in place.
TEST_F(AttributeTest, OnlyANodeDestinationAttaches)
{
    KFbxNodeAttribute* lAttribute = KFbxNodeAttribute::Create(mManager, "a");
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    ASSERT_TRUE(lScene->ConnectSrcObject(lAttribute));
    EXPECT_EQ(nullptr, lAttribute->GetNode());

    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    ASSERT_TRUE(lNode->ConnectSrcObject(lAttribute));
    EXPECT_EQ(lNode, lAttribute->GetNode());
    EXPECT_EQ(lNode, lAttribute->GetTakeNodeContainer());
    lScene->DisconnectSrcObject(lAttribute);
    EXPECT_EQ(lNode, lAttribute->GetNode());
}

TEST_F(AttributeTest, ColorComponentsAreHeldInRange)
{
    struct Case
    {
        double mIn;
        double mOut;
    };
    // Values below 0 go to 0, values above 1 go to 1, and the bounds themselves pass through
    // unchanged.
    const Case kCases[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.5, 0.5}, {0.0, 0.0}, {1.0, 1.0}};
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(lCase.mOut, ClampDouble(lCase.mIn, 0.0, 1.0)) << lCase.mIn;
    }
    // NaN is returned as NaN, not pulled to a bound.
    EXPECT_TRUE(std::isnan(ClampDouble(std::nan(""), 0.0, 1.0)));

    // The constructor clamps every component, the alpha of 2.0 included.
    const KFbxColor lColor(1.5, -0.2, 0.5, 2.0);
    KFbxColor lCopy;
    // A default colour has red 1.0, so the later checks only show the assignment if the clamped
    // values arrive.
    EXPECT_EQ(1.0, lCopy.mRed);
    lCopy = lColor;
    EXPECT_EQ(1.0, lCopy.mRed);
    EXPECT_EQ(0.0, lCopy.mGreen);
    EXPECT_EQ(0.5, lCopy.mBlue);
    EXPECT_EQ(1.0, lCopy.mAlpha);
}

} // namespace
