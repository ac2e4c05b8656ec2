// Tests of the marker attribute: defaults, names, colour, the channels each
// type adds to its node's take nodes, type switching, reach defaults, clones.
#include <gtest/gtest.h>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using MarkerTest = objtest::ManagerTest;

// How many direct channels of each marker data type the take holds.
struct ChannelCounts
{
    int mOcclusion = 0;
    int mReachTranslation = 0;
    int mReachRotation = 0;
};

// Only the direct children of the take's root curve node are counted, each matched by data-type
// pointer. Nested channels are not counted.
ChannelCounts CountChannels(KFbxTakeNode* pTake)
{
    ChannelCounts lCounts;
    KFCurveNode* lRoot = pTake->GetKFCurveNode();
    for (int i = 0; i < lRoot->GetCount(); ++i)
    {
        const KDataType* lType = lRoot->Get(i)->GetDataType();
        // Each comparison adds 1 on a match and 0 otherwise.
        lCounts.mOcclusion += lType == KDataTypeOcclusion;
        lCounts.mReachTranslation += lType == KDataTypeIKReachTranslation;
        lCounts.mReachRotation += lType == KDataTypeIKReachRotation;
    }
    return lCounts;
}

TEST_F(MarkerTest, NewMarkerHasItsDefaults)
{
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
    EXPECT_EQ(KFbxNodeAttribute::eMARKER, lMarker->GetAttributeType());
    EXPECT_EQ(KFbxMarker::eSTANDARD, lMarker->GetType());
    EXPECT_EQ(KFbxMarker::eCUBE, lMarker->GetLook());
    EXPECT_EQ(100.0, lMarker->GetSize());
    EXPECT_FALSE(lMarker->GetShowLabel());
    const KFbxColor lColor = lMarker->GetColor();
    EXPECT_EQ(1.0, lColor.mRed);
    EXPECT_EQ(0.0, lColor.mGreen);
    EXPECT_EQ(0.0, lColor.mBlue);
    KStringList lFlags;
    lMarker->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Marker", lFlags.GetStringAt(0));

    EXPECT_STREQ("Light Cross", KFbxMarker::GetLookName(2));
    // Look index 4 has no name and gives null.
    EXPECT_EQ(nullptr, KFbxMarker::GetLookName(4));

    // The pivot's w of 0 is stored as 1 in the "IKPivot" property.
    lMarker->SetIKPivot(KVector4(1.0, 2.0, 3.0, 0.0));
    const fbxDouble4 lPivot = lMarker->FindProperty("IKPivot").GetDouble4();
    EXPECT_EQ(3.0, lPivot[2]);
    EXPECT_EQ(1.0, lPivot[3]);
}

TEST_F(MarkerTest, TypeNamesFallBackToMarker)
{
    const struct
    {
        int mType;
        const char* mName;
    } kCases[] = {{0, "Marker"}, {1, "OpticalMarker"}, {2, "IKEffector"}, {3, "FKEffector"}, {7, "Marker"}};
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
    for (const auto& lCase : kCases)
    {
        lMarker->SetType(static_cast<KFbxMarker::EType>(lCase.mType));
        EXPECT_EQ(lCase.mType, lMarker->GetType());
        EXPECT_STREQ(lCase.mName, lMarker->GetTypeName().Buffer()) << lCase.mType;
    }
}

TEST_F(MarkerTest, ColourKeepsOnlyRedGreenAndBlue)
{
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
    // Only red, green and blue are kept: an alpha of 0.5 reads back as 1.0, and the "Color"
    // property holds three doubles.
    lMarker->SetColor(KFbxColor(0.2, 0.4, 0.6, 0.5));
    const KFbxColor lColor = lMarker->GetColor();
    EXPECT_EQ(0.4, lColor.mGreen);
    EXPECT_EQ(1.0, lColor.mAlpha);
    EXPECT_EQ(0.6, KFbxPropertyGetDouble3(lMarker->FindProperty("Color"))[2]);
}

TEST_F(MarkerTest, TypeSwitchingRenewsTheChannelsOfEveryTake)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    // With the added take the node has two take nodes, the default one and "Take 001", and both
    // are checked in each loop.
    ASSERT_NE(nullptr, lNode->AddTakeNode("Take 001"));
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
    lMarker->SetType(KFbxMarker::eIK_EFFECTOR);
    lNode->SetNodeAttribute(lMarker);
    for (int i = 0; i < 2; ++i)
    {
        // An IK effector adds exactly one reach translation channel and one reach rotation channel
        // to every take. Its reach rotation curve's first colour component is 0.75.
        const ChannelCounts lCounts = CountChannels(lNode->GetTakeNode(i));
        EXPECT_EQ(0, lCounts.mOcclusion);
        EXPECT_EQ(1, lCounts.mReachTranslation);
        EXPECT_EQ(1, lCounts.mReachRotation);
        KFCurve* lCurve = lNode->GetTakeNode(i)->GetIKReachRotation();
        ASSERT_NE(nullptr, lCurve);
        EXPECT_EQ(0.75f, lCurve->GetColor()[0]);
    }

    lMarker->SetType(KFbxMarker::eOPTICAL);
    // Setting optical twice still leaves one occlusion channel per take, and the reach channels of
    // the previous type are gone.
    lMarker->SetType(KFbxMarker::eOPTICAL);
    for (int i = 0; i < 2; ++i)
    {
        const ChannelCounts lCounts = CountChannels(lNode->GetTakeNode(i));
        EXPECT_EQ(1, lCounts.mOcclusion);
        EXPECT_EQ(0, lCounts.mReachTranslation);
        EXPECT_EQ(0, lCounts.mReachRotation);
    }

    lMarker->SetType(KFbxMarker::eFK_EFFECTOR);
    const ChannelCounts lCounts = CountChannels(lNode->GetDefaultTakeNode());
    // An FK effector contributes none of the three channel kinds.
    EXPECT_EQ(0, lCounts.mOcclusion + lCounts.mReachTranslation + lCounts.mReachRotation);

    // Detached, a new type touches no take.
    lMarker->SetType(KFbxMarker::eOPTICAL);
    // Disconnecting removes the occlusion channel. A later type change while detached adds nothing
    // to the node's takes.
    lNode->DisconnectSrcObject(lMarker);
    EXPECT_EQ(0, CountChannels(lNode->GetDefaultTakeNode()).mOcclusion);
    lMarker->SetType(KFbxMarker::eIK_EFFECTOR);
    EXPECT_EQ(0, CountChannels(lNode->GetDefaultTakeNode()).mReachRotation);
}

TEST_F(MarkerTest, ReachDefaultsBelongToAttachedEffectorsOnly)
{
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
    lMarker->SetType(KFbxMarker::eIK_EFFECTOR);
    // Not attached: there is no curve to hold the value.
    lMarker->SetDefaultIKReachTranslation(3.0);
    EXPECT_EQ(0.0, lMarker->GetDefaultIKReachTranslation());

    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    lNode->SetNodeAttribute(lMarker);
    lMarker->SetDefaultIKReachTranslation(0.1);
    lMarker->SetDefaultIKReachRotation(5.0);
    // The value sits on a float curve, so 0.1 reads back as its float rounding.
    EXPECT_EQ(static_cast<double>(0.1f), lMarker->GetDefaultIKReachTranslation());
    EXPECT_EQ(5.0, lMarker->GetDefaultIKReachRotation());
    EXPECT_EQ(5.0f, lNode->GetDefaultTakeNode()->GetIKReachRotation()->GetValue());

    // A missing curve reads as 0 and takes no value.
    KFCurveNode* lRoot = lNode->GetDefaultTakeNode()->GetKFCurveNode();
    // With its curve deleted, the reach rotation ignores writes and reads 0.
    lRoot->DeleteChild(lRoot->FindByDataType(KDataTypeIKReachRotation));
    lMarker->SetDefaultIKReachRotation(6.0);
    EXPECT_EQ(0.0, lMarker->GetDefaultIKReachRotation());

    KFbxMarker* lStandard = KFbxMarker::Create(mManager, "s");
    KFbxNode* lOther = KFbxNode::Create(mManager, "o");
    lOther->SetNodeAttribute(lStandard);
    // A standard marker has no reach curves, so the write is dropped even though it is attached.
    lStandard->SetDefaultIKReachRotation(5.0);
    EXPECT_EQ(0.0, lStandard->GetDefaultIKReachRotation());
}

TEST_F(MarkerTest, CloneCopiesAllButThePivotUnderAnEmptyName)
{
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, "m");
    lMarker->SetType(KFbxMarker::eFK_EFFECTOR);
    lMarker->SetLook(KFbxMarker::eSPHERE);
    lMarker->SetSize(3.0);
    lMarker->SetShowLabel(true);
    lMarker->SetColor(KFbxColor(0.0, 1.0, 0.0));
    lMarker->SetIKPivot(KVector4(1.0, 1.0, 1.0, 1.0));

    // Clone(2) copies type, look, size, label and colour under an empty name. The IK pivot is not
    // copied and reads 0, while Clone(3) gives null.
    KFbxMarker* lCopy = static_cast<KFbxMarker*>(lMarker->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_STREQ("", lCopy->GetName());
    EXPECT_EQ(KFbxMarker::eFK_EFFECTOR, lCopy->GetType());
    EXPECT_EQ(KFbxMarker::eSPHERE, lCopy->GetLook());
    EXPECT_EQ(3.0, lCopy->GetSize());
    EXPECT_TRUE(lCopy->GetShowLabel());
    EXPECT_EQ(1.0, lCopy->GetColor().mGreen);
    EXPECT_EQ(0.0, lCopy->FindProperty("IKPivot").GetDouble4()[0]);
    EXPECT_EQ(nullptr, lMarker->Clone(3));
}

} // namespace
