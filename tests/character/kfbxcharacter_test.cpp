// Tests of the character object: construction, link properties, link slots
// with the records they keep on nodes, the connection events between them,
// and clearing.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kplugclass.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// Each test gets a fresh character named "rig" from the manager fixture.
class CharacterTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mCharacter = KFbxCharacter::Create(mManager, "rig");
        ASSERT_NE(nullptr, mCharacter);
    }

    // Builds a link with only a node and a name set; every other field keeps its default.
    KFbxCharacterLink LinkTo(KFbxNode* pNode, const char* pName = "")
    {
        KFbxCharacterLink lLink;
        lLink.node = pNode;
        lLink.name = pName;
        return lLink;
    }

    KFbxProperty LinkProperty(const char* pName) { return mCharacter->FindProperty(pName); }

    KFbxCharacter* mCharacter = nullptr;
};

// A new character reports namespace type 8, the character constraint type and the type name
// "Character" with one matching type flag. It also has a value store and starts with exactly one
// take node.
TEST_F(CharacterTest, IdentifiesItself)
{
    EXPECT_STREQ("rig", mCharacter->GetName());
    EXPECT_EQ(8, mCharacter->GetNameSpaceType());
    EXPECT_EQ(KFbxConstraint::eCHARACTER, mCharacter->GetConstraintType());
    EXPECT_STREQ("Character", mCharacter->GetTypeName().Buffer());
    KStringList lFlags;
    mCharacter->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Character", lFlags.GetStringAt(0));
    EXPECT_TRUE(mCharacter->Is(KFbxConstraint::ClassId));
    EXPECT_NE(nullptr, mCharacter->GetPropertyValues());
    EXPECT_EQ(1, mCharacter->GetTakeNodeCount());
}

// Link properties are found by user tag. Subtracting 1000 gives a node id in
// 0..kCharacterLastNodeId, and the property's name is that node's name followed by "Link". Other
// tags are skipped. For example, ReferenceLink has tag 1067, so node id 67.
TEST_F(CharacterTest, NamedIdsGetLinkPropertiesTaggedWithTheirId)
{
    int lLinkProperties = 0;
    for (int i = 0; i < mCharacter->GetPropertyCount(); ++i)
    {
        KFbxProperty lProperty = mCharacter->GetProperty(i);
        const int lNodeId = lProperty.GetUserTag() - 1000;
        if (lNodeId < 0 || lNodeId > kCharacterLastNodeId)
        {
            continue;
        }
        ++lLinkProperties;
        KString lName;
        ASSERT_TRUE(KFbxCharacter::GetNodeNameFromNodeId(lNodeId, lName));
        lName += "Link";
        EXPECT_STREQ(lName.Buffer(), lProperty.GetName().Buffer());
        EXPECT_EQ(DTObject, lProperty.GetPropertyDataType());
    }
    EXPECT_EQ(187, lLinkProperties);
    EXPECT_TRUE(LinkProperty("HipsLink").IsValid());
    EXPECT_TRUE(LinkProperty("ReferenceLink").IsValid());
    EXPECT_EQ(1067, LinkProperty("ReferenceLink").GetUserTag());
}

TEST_F(CharacterTest, LinkKeepsOneRecordOnTheCurrentNode)
{
    KFbxNode* lFirst = KFbxNode::Create(mManager, "first");
    KFbxNode* lSecond = KFbxNode::Create(mManager, "second");
    KFbxProperty lProperty = LinkProperty("LeftArmLink");

    // Slot 12 is the LeftArmLink slot. Setting it puts one record on the node and connects the
    // node as the property's single source.
    ASSERT_TRUE(mCharacter->SetCharacterLink(12, LinkTo(lFirst), true));
    EXPECT_EQ(1, lFirst->GetCharacterLinkCount());
    EXPECT_EQ(0, lFirst->FindCharacterLink(mCharacter, 0, 12, 0));
    ASSERT_EQ(1, lProperty.GetSrcObjectCount());
    EXPECT_EQ(lFirst, lProperty.GetSrcObject(KFbxClassId(), 0));

    // Moving the slot to another node removes the first node's record and replaces the property's
    // source, so the count stays at 1.
    ASSERT_TRUE(mCharacter->SetCharacterLink(12, LinkTo(lSecond), true));
    EXPECT_EQ(0, lFirst->GetCharacterLinkCount());
    EXPECT_EQ(1, lSecond->GetCharacterLinkCount());
    ASSERT_EQ(1, lProperty.GetSrcObjectCount());
    EXPECT_EQ(lSecond, lProperty.GetSrcObject(KFbxClassId(), 0));

    // The same node again still leaves one record.
    ASSERT_TRUE(mCharacter->SetCharacterLink(12, LinkTo(lSecond), true));
    EXPECT_EQ(1, lSecond->GetCharacterLinkCount());

    KFbxCharacterLink lOut;
    // GetCharacterLink copies the slot into the out link, node included.
    ASSERT_TRUE(mCharacter->GetCharacterLink(12, &lOut));
    EXPECT_EQ(lSecond, lOut.node);
}

// A slot's record is held against an import's memory limit; refused at any
// request, a link is either kept whole or answered false with the failure
// counted, so that a reader cannot lose it unnoticed.
TEST_F(CharacterTest, ALinkRefusedItsMemoryIsKeptOrCounted)
{
    // With a memory limit of zero the set is refused and the failure count rises; afterwards the
    // node has no record.
    KFbxNode* lNode = KFbxNode::Create(mManager, "hips");
    {
        KMemoryLimitScope lNothing(0);
        const size_t lFailures = KMemoryGetFailureCount();
        EXPECT_FALSE(mCharacter->SetCharacterLink(0, LinkTo(lNode), false));
        EXPECT_LT(lFailures, KMemoryGetFailureCount());
    }
    EXPECT_EQ(0, lNode->GetCharacterLinkCount());
    // Each round sets slot 12 on a fresh character under an AllocationMeter built with the round
    // number. A round either leaves the link readable with its node or raises the failure count.
    // The loop ends at the first round whose meter reports no failure, and that round must have
    // succeeded.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "refused");
        ASSERT_NE(nullptr, lCharacter);
        const size_t lFailures = KMemoryGetFailureCount();
        bool lSet = false;
        bool lFailed = false;
        {
            AllocationMeter lMeter(lRequest);
            lSet = lCharacter->SetCharacterLink(12, LinkTo(lNode), true);
            lFailed = lMeter.Failed();
        }
        KFbxCharacterLink lOut;
        if (lSet)
        {
            ASSERT_TRUE(lCharacter->GetCharacterLink(12, &lOut)) << "request " << lRequest;
            EXPECT_EQ(lNode, lOut.node) << "request " << lRequest;
        }
        else
        {
            EXPECT_LT(lFailures, KMemoryGetFailureCount()) << "request " << lRequest;
        }
        // Destroying the round's character removes its record from the shared node (see
        // DestroyedCharacterLeavesNoRecordOnItsNodes), so later rounds start from the same node
        // state.
        lCharacter->Destroy();
        if (!lFailed)
        {
            EXPECT_TRUE(lSet);
            break;
        }
    }
}

TEST_F(CharacterTest, LinkWithoutNodeDropsTheRecordButKeepsTheName)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "hips");
    ASSERT_TRUE(mCharacter->SetCharacterLink(0, LinkTo(lNode), true));
    // Setting the slot with a null node removes the node's record and disconnects HipsLink. The
    // slot itself stays readable with a null node and the new name.
    ASSERT_TRUE(mCharacter->SetCharacterLink(0, LinkTo(nullptr, "HipsTemplate"), true));
    EXPECT_EQ(0, lNode->GetCharacterLinkCount());
    EXPECT_EQ(0, LinkProperty("HipsLink").GetSrcObjectCount());
    KFbxCharacterLink lOut;
    ASSERT_TRUE(mCharacter->GetCharacterLink(0, &lOut));
    EXPECT_EQ(nullptr, lOut.node);
    EXPECT_STREQ("HipsTemplate", lOut.name.Buffer());
}

TEST_F(CharacterTest, OutOfRangeAndEmptySlotsAreRefused)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    // Id 191 and id -1 are outside the slots and are refused; the node gets no record.
    EXPECT_FALSE(mCharacter->SetCharacterLink(191, LinkTo(lNode), true));
    EXPECT_FALSE(mCharacter->SetCharacterLink(-1, LinkTo(lNode), true));
    EXPECT_EQ(0, lNode->GetCharacterLinkCount());
    KFbxCharacterLink lOut = LinkTo(lNode, "kept");
    // A refused read, whether out of range or of the never-set slot 5, leaves the out link exactly
    // as it was.
    EXPECT_FALSE(mCharacter->GetCharacterLink(191, &lOut));
    EXPECT_FALSE(mCharacter->GetCharacterLink(5, &lOut));
    EXPECT_EQ(lNode, lOut.node);
    EXPECT_STREQ("kept", lOut.name.Buffer());
}

TEST_F(CharacterTest, UnnamedIdsLinkWithoutAProperty)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "floor");
    // The left floor id has no link property, but its slot still holds the node and records it on
    // the node.
    ASSERT_TRUE(mCharacter->SetCharacterLink(kCharacterLeftFloorNodeId, LinkTo(lNode), true));
    EXPECT_EQ(1, lNode->GetCharacterLinkCount());
    KFbxCharacterLink lOut;
    ASSERT_TRUE(mCharacter->GetCharacterLink(kCharacterLeftFloorNodeId, &lOut));
    EXPECT_EQ(lNode, lOut.node);
}

TEST_F(CharacterTest, SlotKeepsItsOwnLinkProperty)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    ASSERT_TRUE(mCharacter->SetCharacterLink(1, LinkTo(lNode), true));
    KFbxCharacterLink lRead;
    ASSERT_TRUE(mCharacter->GetCharacterLink(1, &lRead));
    // A copy into another slot keeps that slot's own property.
    KFbxCharacterLink lCopy(lRead);
    // Copying a link does not carry its link property along.
    EXPECT_FALSE(lCopy.linkProperty.IsValid());
    // Setting slot 2 from a link read out of slot 1 connects the node to slot 2's property,
    // LeftLegLink. Slot 1's property, LeftUpLegLink, keeps the node too.
    ASSERT_TRUE(mCharacter->SetCharacterLink(2, lRead, true));
    EXPECT_EQ(lNode, LinkProperty("LeftLegLink").GetSrcObject(KFbxClassId(), 0));
    EXPECT_EQ(lNode, LinkProperty("LeftUpLegLink").GetSrcObject(KFbxClassId(), 0));
}

TEST_F(CharacterTest, ConnectingTheLinkPropertyLinksTheSlot)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "head");
    KFbxCharacterLink lLink = LinkTo(nullptr, "HeadTemplate");
    lLink.tOffset = KVector4(1.0, 2.0, 3.0, 1.0);
    // The slot holds a name and an offset but no node before the property is connected.
    ASSERT_TRUE(mCharacter->SetCharacterLink(20, lLink, false));

    KFbxProperty lProperty = LinkProperty("HeadLink");
    // Connecting a node to HeadLink fills the slot's node and adds the record. Disconnecting
    // clears only the node, keeping the name and the offset.
    ASSERT_TRUE(lProperty.ConnectSrcObject(lNode));
    KFbxCharacterLink lOut;
    ASSERT_TRUE(mCharacter->GetCharacterLink(20, &lOut));
    EXPECT_EQ(lNode, lOut.node);
    EXPECT_EQ(1, lNode->GetCharacterLinkCount());

    ASSERT_TRUE(lProperty.DisconnectSrcObject(lNode));
    ASSERT_TRUE(mCharacter->GetCharacterLink(20, &lOut));
    EXPECT_EQ(nullptr, lOut.node);
    EXPECT_STREQ("HeadTemplate", lOut.name.Buffer());
    EXPECT_DOUBLE_EQ(2.0, lOut.tOffset[1]);
    EXPECT_EQ(0, lNode->GetCharacterLinkCount());
}

TEST_F(CharacterTest, LowLevelConnectionsOfTheLinkPropertyLinkTheSlot)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "neck");
    // A slot without node and name still keeps what else it was given.
    KFbxCharacterLink lLink;
    lLink.tOffset = KVector4(4.0, 5.0, 6.0, 1.0);
    ASSERT_TRUE(mCharacter->SetCharacterLink(19, lLink, false));
    // The same follows from connecting the property's plug directly at the low level.
    KPlug* lMirror = LinkProperty("NeckLink").GetConnectionPlug();
    ASSERT_NE(nullptr, lMirror);
    ASSERT_TRUE(lMirror->ConnectSrc(lNode->GetConnectionPlug()));
    KFbxCharacterLink lOut;
    ASSERT_TRUE(mCharacter->GetCharacterLink(19, &lOut));
    EXPECT_EQ(lNode, lOut.node);
    EXPECT_DOUBLE_EQ(4.0, lOut.tOffset[0]);
    EXPECT_EQ(1, lNode->GetCharacterLinkCount());

    ASSERT_TRUE(lMirror->DisconnectSrc(lNode->GetConnectionPlug()));
    // Once the node is disconnected, this slot has neither node nor name and reads as empty,
    // unlike the named HeadLink slot above.
    EXPECT_FALSE(mCharacter->GetCharacterLink(19, &lOut));
    EXPECT_EQ(0, lNode->GetCharacterLinkCount());
}

TEST_F(CharacterTest, PropertiesWithOtherTagsLeaveTheLinksAlone)
{
    // These tags fall outside 1000 to 1000 plus the last node id (1191 is 1000 plus 191) or are
    // the int extremes, so connecting a node to a property carrying them must add no link record.
    const int kTags[] = {999, 1191, INT_MIN, INT_MAX, 0};
    for (int lTag : kTags)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, "n");
        KFbxProperty lProperty = KFbxProperty::Create(mCharacter, "Extra", DTObject, "");
        lProperty.SetUserTag(lTag);
        ASSERT_TRUE(lProperty.ConnectSrcObject(lNode)) << lTag;
        EXPECT_EQ(0, lNode->GetCharacterLinkCount()) << lTag;
        // Each round adds another property named Extra; disconnecting keeps the node from
        // lingering as a source.
        lProperty.DisconnectAllSrcObject();
    }
    for (int lNodeId = 0; lNodeId < kCharacterNodeIdCount; ++lNodeId)
    {
        // A null out pointer is accepted, and no slot was filled by any of the tagged properties.
        EXPECT_FALSE(mCharacter->GetCharacterLink(lNodeId, nullptr)) << lNodeId;
    }
}

TEST_F(CharacterTest, CharacterRefusesASourceTwice)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    ASSERT_TRUE(mCharacter->ConnectSrcObject(lNode));
    // A second connection of the same node is refused, and the character keeps one node source.
    EXPECT_FALSE(mCharacter->ConnectSrcObject(lNode));
    EXPECT_EQ(1, mCharacter->GetSrcObjectCount(KFbxNode::ClassId));
}

TEST_F(CharacterTest, ConnectedCharacterOrPlugBecomesTheInput)
{
    KFbxCharacter* lSource = KFbxCharacter::Create(mManager, "source");
    // A connected character becomes the input.
    ASSERT_TRUE(mCharacter->ConnectSrcObject(lSource));
    EXPECT_EQ(eCharacterInput, mCharacter->GetInputType());
    EXPECT_EQ(lSource, mCharacter->GetInputObject());

    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "rig_Ctrl");
    lPlug->GetPlugInternal()->SetControlSetType(KFbxControlSet::EType(2));
    KFbxNode* lHips = KFbxNode::Create(mManager, "hips");
    ASSERT_TRUE(lPlug->FindProperty("Hips").ConnectSrcObject(lHips));
    // A control-set plug connected afterwards becomes the input instead. Its type (2) and its Hips
    // connection are copied into the character's control set, which becomes link 0 with a record
    // on the hips node.
    ASSERT_TRUE(mCharacter->ConnectSrcObject(lPlug));
    EXPECT_EQ(eControlSetInput, mCharacter->GetInputType());
    EXPECT_EQ(2, mCharacter->GetControlSet()->GetType());
    KFbxControlSetLink lLink;
    ASSERT_TRUE(mCharacter->GetControlSet()->GetControlSetLink(0, &lLink));
    EXPECT_EQ(lHips, lLink.node);
    EXPECT_EQ(1, lHips->GetCharacterLinkCount());
}

TEST_F(CharacterTest, PlugConnectedToTheControlSetListRefillsTheControlSet)
{
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    lPlug->GetPlugInternal()->SetControlSetType(KFbxControlSet::EType(1));
    // Connecting through the ControlSet list still copies the plug's type (1) into the control
    // set.
    ASSERT_TRUE(mCharacter->FindProperty("ControlSet").ConnectSrcObject(lPlug));
    EXPECT_EQ(1, mCharacter->GetControlSet()->GetType());
    // The list alone does not make the plug the input.
    EXPECT_EQ(eNoInput, mCharacter->GetInputType());
}

TEST_F(CharacterTest, ClearLinksEmptiesNameAndSlotsButKeepsLinkProperties)
{
    KFbxNode* lFirst = KFbxNode::Create(mManager, "first");
    KFbxNode* lSecond = KFbxNode::Create(mManager, "second");
    ASSERT_TRUE(mCharacter->SetCharacterLink(0, LinkTo(lFirst, "Hips"), true));
    // ClearLinks also empties the character's name. It removes every node record and slot and
    // disconnects the link properties without deleting them.
    mCharacter->ClearLinks();
    EXPECT_STREQ("", mCharacter->GetName());
    EXPECT_EQ(0, lFirst->GetCharacterLinkCount());
    EXPECT_FALSE(mCharacter->GetCharacterLink(0, nullptr));
    EXPECT_EQ(0, LinkProperty("HipsLink").GetSrcObjectCount());

    // A later link still reaches the property.
    ASSERT_TRUE(mCharacter->SetCharacterLink(0, LinkTo(lSecond), true));
    EXPECT_EQ(lSecond, LinkProperty("HipsLink").GetSrcObject(KFbxClassId(), 0));
    EXPECT_EQ(1, lSecond->GetCharacterLinkCount());
}

TEST_F(CharacterTest, SlotNeverSetOrClearedReadsAsAResetLink)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "chest");
    KFbxCharacterLink lLink = LinkTo(nullptr, "ChestTemplate");
    lLink.tOffset = KVector4(7.0, 8.0, 9.0, 1.0);
    lLink.axisLength = 3.0;
    // Slot 10 is given a name, an offset and an axis length, then cleared.
    ASSERT_TRUE(mCharacter->SetCharacterLink(10, lLink, false));
    mCharacter->ClearLinks();

    // Slot 10 was cleared, slot 11 never set: both take a connected node
    // with every other field at its reset value.
    const struct
    {
        int mNodeId;
        const char* mProperty;
    } kCases[] = {{10, "Spine1Link"}, {11, "LeftShoulderLink"}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mProperty);
        KFbxProperty lProperty = LinkProperty(lCase.mProperty);
        // Connecting a node through the property gives the cleared slot and the never-set slot 11
        // the same result: the node with an empty name, zero offset and axis length 1.
        // Disconnecting empties the slot again.
        ASSERT_TRUE(lProperty.ConnectSrcObject(lNode));
        KFbxCharacterLink lOut;
        ASSERT_TRUE(mCharacter->GetCharacterLink(lCase.mNodeId, &lOut));
        EXPECT_EQ(lNode, lOut.node);
        EXPECT_STREQ("", lOut.name.Buffer());
        EXPECT_DOUBLE_EQ(0.0, lOut.tOffset[0]);
        EXPECT_DOUBLE_EQ(1.0, lOut.axisLength);
        ASSERT_TRUE(lProperty.DisconnectSrcObject(lNode));
        EXPECT_FALSE(mCharacter->GetCharacterLink(lCase.mNodeId, &lOut));
    }
    EXPECT_EQ(0, lNode->GetCharacterLinkCount());
}

TEST_F(CharacterTest, DestroyedNodeLeavesTheSlotWithoutNode)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "gone");
    KFbxCharacterLink lLink = LinkTo(lNode, "Spine");
    ASSERT_TRUE(mCharacter->SetCharacterLink(9, lLink, true));
    // Destroying the linked node clears the slot's node but keeps its name.
    lNode->Destroy();
    KFbxCharacterLink lOut;
    ASSERT_TRUE(mCharacter->GetCharacterLink(9, &lOut));
    EXPECT_EQ(nullptr, lOut.node);
    EXPECT_STREQ("Spine", lOut.name.Buffer());
}

TEST_F(CharacterTest, DestroyedCharacterLeavesNoRecordOnItsNodes)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    ASSERT_TRUE(mCharacter->SetCharacterLink(3, LinkTo(lNode), true));
    mCharacter->Destroy();
    // The pointer is nulled so nothing later in the test touches the destroyed character.
    mCharacter = nullptr;
    EXPECT_EQ(0, lNode->GetCharacterLinkCount());
}

TEST(CharacterLinkTest, ResetGivesTheInitialValuesAndCopiesKeepTheirProperty)
{
    // A default link has a null node, a fourth offset component of 1, scale 1, axis length 1, no
    // rotation space and no active minimum limits.
    KFbxCharacterLink lLink;
    EXPECT_EQ(nullptr, lLink.node);
    EXPECT_DOUBLE_EQ(1.0, lLink.tOffset[3]);
    EXPECT_DOUBLE_EQ(1.0, lLink.sOffset[0]);
    EXPECT_DOUBLE_EQ(1.0, lLink.axisLength);
    EXPECT_FALSE(lLink.rotationSpace);
    bool lX = true, lY = true, lZ = true;
    lLink.rotationLimits.GetLimitMinActive(lX, lY, lZ);
    EXPECT_FALSE(lX || lY || lZ);

    KFbxCharacterLink lSource;
    lSource.name = "n";
    lSource.rotationOrder = 3;
    lSource.rotationLimits.SetLimitMaxActive(true, false, true);
    lSource.rotationLimits.SetLimitMax(KVector4(10.0, 20.0, 30.0, 0.0));
    // Assignment copies the name, the rotation order and the rotation limits, including which
    // maximum limits are active.
    lLink = lSource;
    EXPECT_STREQ("n", lLink.name.Buffer());
    EXPECT_EQ(3, lLink.rotationOrder);
    lLink.rotationLimits.GetLimitMaxActive(lX, lY, lZ);
    EXPECT_TRUE(lX && !lY && lZ);
    EXPECT_DOUBLE_EQ(20.0, lLink.rotationLimits.GetLimitMax()[1]);
    // Reset empties the name and zeroes the maximum limits.
    lLink.Reset();
    EXPECT_TRUE(lLink.name.IsEmpty());
    EXPECT_DOUBLE_EQ(0.0, lLink.rotationLimits.GetLimitMax()[1]);
}

// The link properties are made when the character's properties are first
// used, through either list or a link; whichever comes first, both lists
// hold the same order: the links' handles before the private part's, and
// their private properties after the private part's own.
TEST_F(CharacterTest, PropertyListsReadAlikeWhicheverUseComesFirst)
{
    // Lists each public property as name/tag, then "|", then each private property's name, so both
    // order and tags are compared.
    const auto lDescribe = [](KFbxCharacter* pCharacter) {
        std::string lText;
        for (int i = 0; i < pCharacter->GetPropertyCount(); ++i)
        {
            const KFbxProperty lProperty = pCharacter->GetProperty(i);
            lText += std::string(lProperty.GetName().Buffer()) + "/" + std::to_string(lProperty.GetUserTag()) + " ";
        }
        lText += "| ";
        const KObject* lInternal = pCharacter->GetInternal();
        for (int i = 0; i < lInternal->GetPropertyCount(); ++i)
        {
            lText += std::string(lInternal->GetProperty(i)->GetName()) + " ";
        }
        return lText;
    };
    KFbxNode* lNode = KFbxNode::Create(mManager, "hips");
    const struct
    {
        const char* mFirstUse;
        std::function<void(KFbxCharacter*)> mUse;
    } kCases[] = {
        {"public count", [](KFbxCharacter* pCharacter) { pCharacter->GetPropertyCount(); }},
        {"public find", [](KFbxCharacter* pCharacter) { pCharacter->FindProperty("HipsLink"); }},
        {"private count", [](KFbxCharacter* pCharacter) { pCharacter->GetInternal()->GetPropertyCount(); }},
        {"private find", [](KFbxCharacter* pCharacter) { pCharacter->GetInternal()->FindProperty("Weight"); }},
        {"take", [](KFbxCharacter* pCharacter) { pCharacter->GetTakeNodeCount(); }},
        {"link",
         [&](KFbxCharacter* pCharacter) {
             KFbxCharacterLink lLink;
             lLink.node = lNode;
             EXPECT_TRUE(pCharacter->SetCharacterLink(0, lLink, true));
             EXPECT_EQ(lNode, pCharacter->FindProperty("HipsLink").GetSrcObject(KFbxClassId(), 0));
             // Puts an empty default link back into slot 0, so the node's connection does not
             // carry into the description.
             pCharacter->SetCharacterLink(0, KFbxCharacterLink(), true);
         }},
        {"clear", [](KFbxCharacter* pCharacter) { pCharacter->ClearLinks(); }},
    };
    // The fixture character is first used here by the public count. HipsLink with tag 1000 must
    // come first in its public list.
    const std::string lExpected = lDescribe(mCharacter);
    EXPECT_EQ(0u, lExpected.find("HipsLink/1000 "));
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFirstUse);
        KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "rig");
        ASSERT_NE(nullptr, lCharacter);
        // Each case applies one kind of first use to a fresh character and must produce the same
        // description as the fixture's.
        lCase.mUse(lCharacter);
        EXPECT_EQ(lExpected, lDescribe(lCharacter));
        lCharacter->Destroy();
    }
}

// A listener on the private part hears the link properties go with the
// rest when the character is destroyed, whether or not they had been used,
// and none of them outlives the character.
TEST_F(CharacterTest, ListenerHearsTheLinkPropertiesGoWhetherOrNotTheyWereUsed)
{
    // One counter per round: index 0 for a character whose properties were never used, 1 for one
    // whose public count was read first.
    int lHeard[2] = {};
    for (int lUsed = 0; lUsed < 2; ++lUsed)
    {
        // The live plug count before creation must return after Destroy, so no plug of the
        // character outlives it.
        const int lLiveBefore = KPlugGetLiveCount();
        KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "heard");
        ASSERT_NE(nullptr, lCharacter);
        if (lUsed)
        {
            lCharacter->GetPropertyCount();
        }
        // The receiver pointer is the round's counter, and the callback adds 1 for each destroyed
        // event it hears.
        lCharacter->GetInternal()->AddListener(
            &lHeard[lUsed], nullptr,
            [](void* pReceiver, const KPlugRoute*, int pKind, KPlug*, const void*, const void*, const void*) {
                *static_cast<int*>(pReceiver) += pKind == eKPlugDestroyed ? 1 : 0;
            },
            nullptr);
        lCharacter->Destroy();
        EXPECT_EQ(lLiveBefore, KPlugGetLiveCount()) << lUsed;
    }
    // Round 1 hears more than 187 destroyed events, the number of link properties, and round 0
    // hears exactly as many.
    EXPECT_LT(187, lHeard[1]);
    EXPECT_EQ(lHeard[1], lHeard[0]);
}

} // namespace
