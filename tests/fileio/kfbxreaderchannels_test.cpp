// The default channels of model blocks: "Channel" fields read into the
// node's default take node by both readers, and, in the old layout, the
// node's transform properties taken from their default values.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::ReaderTest;

namespace {

const char* const kChannels = R"(
    Channel: "Transform" {
        Channel: "T" {
            Channel: "X" {
                Default: 1.5
                KeyVer: 4005
                KeyCount: 1
                Key: 100,7,L
            }
            Channel: "Y" {
                Default: 2
            }
            Channel: "Z" {
                Default: 3
            }
        }
        Channel: "S" {
            Channel: "X" {
                Default: 2
            }
            Channel: "Y" {
            }
            Channel: "Z" {
                Default: 4
            }
        }
    }
)";

class KFbxReaderChannelsTest : public ReaderTest
{
protected:
    // The node of a model block read by either reader; the older one reads
    // it in the old layout.
    KFbxNode* ReadModel(const std::string& pFields, bool pFbx6)
    {
        if (!Open("Model: \"Model::A\", \"Null\" {\n" + pFields + "\n}\n", pFbx6 ? 6100 : 5000))
        {
            return nullptr;
        }
        IFbxObject& lFile = pFbx6 ? mReader6->File() : mReader->File();
        lFile.SetOldLayoutFlag(!pFbx6);
        KFbxNode* lNode = KFbxNode::Create(mManager, "A");
        if (lFile.FieldReadBegin("Model") && lFile.FieldReadBlockBegin())
        {
            EXPECT_TRUE(pFbx6 ? mReader6->ReadModel(lNode, "Null") : mReader->ReadModelCommon(lNode));
            lFile.FieldReadBlockEnd();
            lFile.FieldReadEnd();
        }
        return lNode;
    }
};

float DefaultAt(KFbxNode* pNode, const char* pPath)
{
    KFCurveNode* lRoot = pNode->GetDefaultTakeNode()->GetKFCurveNode();
    KFCurveNode* lChannel = lRoot ? lRoot->FindByPath(pPath) : nullptr;
    return lChannel && lChannel->FCurveGet() ? lChannel->FCurveGet()->GetValue() : -1.0f;
}

TEST_F(KFbxReaderChannelsTest, BothReadersReadOnlyTheDefaults)
{
    for (bool lFbx6 : {true, false})
    {
        SCOPED_TRACE(lFbx6);
        KFbxNode* lNode = ReadModel(kChannels, lFbx6);
        ASSERT_NE(lNode, nullptr);
        EXPECT_FLOAT_EQ(DefaultAt(lNode, "Transform/T/X"), 1.5f);
        EXPECT_FLOAT_EQ(DefaultAt(lNode, "Transform/T/Z"), 3.0f);
        EXPECT_FLOAT_EQ(DefaultAt(lNode, "Transform/S/Z"), 4.0f);
        KFCurveNode* lX = lNode->GetDefaultTakeNode()->GetKFCurveNode()->FindByPath("Transform/T/X");
        ASSERT_NE(lX, nullptr);
        EXPECT_EQ(lX->FCurveGet()->KeyGetCount(), 0);
        EXPECT_TRUE(lX->FCurveGet()->IsCallbackEnabled());
    }
}

TEST_F(KFbxReaderChannelsTest, OldLayoutTakesTheTransformFromTheChannels)
{
    KFbxNode* lNode = ReadModel(kChannels, false);
    ASSERT_NE(lNode, nullptr);
    fbxDouble3 lTranslation = lNode->FindProperty("Lcl Translation").GetDouble3();
    EXPECT_DOUBLE_EQ(lTranslation[0], 1.5);
    EXPECT_DOUBLE_EQ(lTranslation[1], 2.0);
    EXPECT_DOUBLE_EQ(lTranslation[2], 3.0);
    // A component without a curve scales by 1.
    fbxDouble3 lScaling = lNode->FindProperty("Lcl Scaling").GetDouble3();
    EXPECT_DOUBLE_EQ(lScaling[0], 2.0);
    EXPECT_DOUBLE_EQ(lScaling[1], 1.0);
    EXPECT_DOUBLE_EQ(lScaling[2], 4.0);
}

TEST_F(KFbxReaderChannelsTest, HostileChannelsEndTheLoop)
{
    // A negative key count, a channel without a block and one with an empty
    // block: each is read as far as it goes and the loop ends after them.
    KFbxNode* lNode = ReadModel(R"(
        Channel: "Transform" {
            Channel: "T" {
                Channel: "X" {
                    Default: 5
                    KeyVer: 4005
                    KeyCount: -3
                }
            }
        }
        Channel: "Bare"
        Channel: "Empty" {
        }
    )",
                                true);
    ASSERT_NE(lNode, nullptr);
    EXPECT_FLOAT_EQ(DefaultAt(lNode, "Transform/T/X"), 5.0f);
    KFCurveNode* lRoot = lNode->GetDefaultTakeNode()->GetKFCurveNode();
    EXPECT_NE(lRoot->FindByPath("Bare"), nullptr);
    EXPECT_NE(lRoot->FindByPath("Empty"), nullptr);
}

} // namespace
