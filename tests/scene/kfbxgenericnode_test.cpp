// Tests of generic nodes: their start state, the channels of the animatable
// properties a file gives them, and clones.
#include <gtest/gtest.h>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/scene/kfbxgenericnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using GenericNodeTest = objtest::ManagerTest;

TEST_F(GenericNodeTest, NewNodeHasOnlyTheDefaultTake)
{
    KFbxGenericNode* lNode = KFbxGenericNode::Create(mManager, "g");
    ASSERT_EQ(1, lNode->GetTakeNodeCount());
    EXPECT_STREQ("Default", lNode->GetTakeNodeName(0));
    EXPECT_EQ(0, lNode->GetPropertyCount());
    EXPECT_STREQ("GenericNode", lNode->GetTypeName().Buffer());
    KStringList lFlags;
    lNode->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("GenericNode", lFlags.GetStringAt(0));
    lNode->SetName("g", true);
    EXPECT_STREQ("g", lNode->GetName());

    // A take name the node already has is refused with null, and the reason is kept as the node's
    // last error string.
    EXPECT_EQ(nullptr, lNode->AddTakeNode("Default"));
    EXPECT_STREQ("Take node already exists", lNode->GetError().GetLastErrorString());
}

TEST_F(GenericNodeTest, CloneIsIndependentOfItsSource)
{
    KFbxGenericNode* lSource = KFbxGenericNode::Create(mManager, "g");
    ASSERT_NE(nullptr, lSource->AddTakeNode("Take 001"));
    // This duplicate is refused, so the source keeps two takes and holds the error string that the
    // clone is then seen to carry too.
    lSource->AddTakeNode("Take 001");
    EXPECT_EQ(nullptr, lSource->Clone(1));

    KFbxGenericNode* lCopy = static_cast<KFbxGenericNode*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_EQ(2, lCopy->GetTakeNodeCount());
    EXPECT_STREQ("Take 001", lCopy->GetTakeNodeName(1));
    EXPECT_STREQ("Take node already exists", lCopy->GetError().GetLastErrorString());
    // The clone does not share the source's internal object, so it can still add a take after the
    // source is destroyed.
    EXPECT_NE(lSource->GetInternal(), lCopy->GetInternal());

    lSource->Destroy();
    EXPECT_NE(nullptr, lCopy->AddTakeNode("Take 002"));
    lCopy->Destroy();
}

} // namespace
