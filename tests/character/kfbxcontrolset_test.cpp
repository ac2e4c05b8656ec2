// Tests of control sets and control-set plugs: defaults and bounds, the node
// records that follow links and effectors, and the conversion to and from a
// plug, with the gaps that the connection form cannot keep.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// Each test gets a character and the control set it returns; writes to this set put records on
// nodes, unlike a free-standing KFbxControlSet.
class ControlSetTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mCharacter = KFbxCharacter::Create(mManager, "character");
        ASSERT_NE(mCharacter, nullptr);
        mSet = mCharacter->GetControlSet();
        ASSERT_NE(mSet, nullptr);
    }

    KFbxNode* Node(const char* pName) { return KFbxNode::Create(mManager, pName); }

    // Whether the node carries a record of this test's character.
    bool HasRecord(KFbxNode* pNode, int pKind, int pId, int pSubIndex = 0) const
    {
        // FindCharacterLink gives an index of 0 or more when the node has a record with this
        // character, kind, id and sub-index.
        return pNode->FindCharacterLink(mCharacter, pKind, pId, pSubIndex) >= 0;
    }

    KFbxCharacter* mCharacter = nullptr;
    KFbxControlSet* mSet = nullptr;
};

// An effector with only its node set; every other field keeps the value a default KFbxEffector
// holds.
KFbxEffector EffectorOn(KFbxNode* pNode)
{
    KFbxEffector lEffector;
    lEffector.node = pNode;
    return lEffector;
}

KFbxControlSetLink LinkTo(KFbxNode* pNode, const char* pTemplateName = "")
{
    KFbxControlSetLink lLink;
    lLink.node = pNode;
    lLink.templateName = pTemplateName;
    return lLink;
}

// Starts at null and stays null when GetEffectorAux fails, since a failed call leaves its output
// untouched.
KFbxNode* AuxOf(const KFbxControlSet& pSet, int pId, int pAux)
{
    KFbxNode* lNode = nullptr;
    pSet.GetEffectorAux(pId, &lNode, pAux);
    return lNode;
}

KFbxNode* EffectorNode(const KFbxControlSet& pSet, int pId)
{
    KFbxEffector lEffector;
    // Null when the slot has no effector.
    return pSet.GetEffector(pId, &lEffector) ? lEffector.node : nullptr;
}

// The four activity flags of an effector as TRCR letters, '-' for off.
std::string ActivityOf(const KFbxControlSet& pSet, int pId)
{
    KFbxEffector lEffector;
    // Flags of ids outside 0..43 can't be read and give "bad id"; an active id 1 reads "TRTR".
    if (!pSet.GetEffectorFlags(pId, &lEffector))
    {
        return "bad id";
    }
    std::string lFlags;
    lFlags += lEffector.translationActive ? 'T' : '-';
    lFlags += lEffector.rotationActive ? 'R' : '-';
    lFlags += lEffector.candidateTranslationActive ? 'T' : '-';
    lFlags += lEffector.candidateRotationActive ? 'R' : '-';
    return lEffector.shown ? lFlags : lFlags + " hidden";
}

// Hips, ankles and wrists start active; every other effector starts idle.
void ExpectDefaultActivity(const KFbxControlSet& pSet)
{
    // Ids 0 to 4 start with these flags: id 0 with translation and rotation only, ids 1 and 2 with
    // all four, ids 3 and 4 with the two translation flags.
    const char* const kActive[] = {"TR--", "TRTR", "TRTR", "T-T-", "T-T-"};
    for (int lId = 0; lId < KFbxControlSet::kEffectorCount; ++lId)
    {
        EXPECT_EQ(ActivityOf(pSet, lId), lId < 5 ? kActive[lId] : "----") << lId;
    }
}

TEST(ControlSetDefaults, ANewControlSetHasNoNodesAndTheDefaultFlags)
{
    KFbxControlSet lSet;
    EXPECT_EQ(lSet.GetOwner(), nullptr);
    EXPECT_EQ(lSet.GetType(), 0);
    EXPECT_TRUE(lSet.GetUseAxis());
    EXPECT_FALSE(lSet.GetLockTransform());
    EXPECT_FALSE(lSet.GetLockPick());
    for (int lId = 0; lId < kCharacterNodeIdCount; ++lId)
    {
        // A null output pointer still tells whether the slot holds anything.
        EXPECT_FALSE(lSet.GetControlSetLink(lId, nullptr)) << lId;
    }
    for (int lId = 0; lId < KFbxControlSet::kEffectorCount; ++lId)
    {
        EXPECT_FALSE(lSet.GetEffector(lId, nullptr)) << lId;
        // Auxiliary indexes start at 1; index 0 is not a valid slot.
        for (int lAux = 1; lAux <= KFbxControlSet::kAuxEffectorCount; ++lAux)
        {
            EXPECT_FALSE(lSet.GetEffectorAux(lId, nullptr, lAux)) << lId << " " << lAux;
        }
    }

    const KFbxEffector lEffector;
    EXPECT_EQ(lEffector.node, nullptr);
    EXPECT_TRUE(lEffector.shown);
    EXPECT_FALSE(lEffector.translationActive || lEffector.rotationActive || lEffector.candidateTranslationActive ||
                 lEffector.candidateRotationActive);
    EXPECT_TRUE(KFbxControlSetLink().IsEmpty());

    // The flags of effectors without node can be read, but only for real ids.
    ExpectDefaultActivity(lSet);
    // Ids 44 and -1 lie outside the effector range, so their flags can't be read.
    EXPECT_EQ(ActivityOf(lSet, 44), "bad id");
    EXPECT_EQ(ActivityOf(lSet, -1), "bad id");
}

TEST(ControlSetDefaults, EffectorNamesAndIds)
{
    // Names are looked up with case and in full: "headeffector" and null give -1, and every id
    // maps back to itself.
    EXPECT_STREQ(KFbxControlSet::GetEffectorName(0), "HipsEffector");
    EXPECT_STREQ(KFbxControlSet::GetEffectorName(15), "HeadEffector");
    EXPECT_STREQ(KFbxControlSet::GetEffectorName(43), "RightFootExtraFingerEffector");
    EXPECT_EQ(KFbxControlSet::GetEffectorName(44), nullptr);
    EXPECT_EQ(KFbxControlSet::GetEffectorName(-1), nullptr);
    EXPECT_EQ(KFbxControlSet::GetEffectorIdFromName("HeadEffector"), 15);
    EXPECT_EQ(KFbxControlSet::GetEffectorIdFromName("headeffector"), -1);
    EXPECT_EQ(KFbxControlSet::GetEffectorIdFromName(nullptr), -1);
    for (int lId = 0; lId < KFbxControlSet::kEffectorCount; ++lId)
    {
        EXPECT_EQ(KFbxControlSet::GetEffectorIdFromName(KFbxControlSet::GetEffectorName(lId)), lId);
    }
}

TEST_F(ControlSetTest, IdsAndAuxiliaryIndexesOutOfRangeAreRefusedAndLeaveTheOutputAlone)
{
    KFbxNode* lNode = Node("node");
    // Link ids 191 and -1 and effector ids 44 and -1 are refused.
    EXPECT_FALSE(mSet->SetControlSetLink(191, LinkTo(lNode)));
    EXPECT_FALSE(mSet->SetControlSetLink(-1, LinkTo(lNode)));
    EXPECT_FALSE(mSet->SetEffector(44, EffectorOn(lNode)));
    EXPECT_FALSE(mSet->SetEffector(-1, EffectorOn(lNode)));
    const struct
    {
        int mId;
        int mAux;
    } kBadAux[] = {{0, 0}, {0, 15}, {0, -1}, {44, 1}, {-1, 1}};
    for (const auto& lCase : kBadAux)
    {
        EXPECT_FALSE(mSet->SetEffectorAux(lCase.mId, lNode, lCase.mAux)) << lCase.mId << " " << lCase.mAux;
        KFbxNode* lOut = lNode;
        EXPECT_FALSE(mSet->GetEffectorAux(lCase.mId, &lOut, lCase.mAux));
        // A failed read leaves the caller's value as it was.
        EXPECT_EQ(lOut, lNode);
    }
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 0);

    KFbxControlSetLink lLink = LinkTo(lNode, "kept");
    EXPECT_FALSE(mSet->GetControlSetLink(191, &lLink));
    // Slot 0 is valid but empty, and the failed read keeps the node and template name already in
    // lLink.
    EXPECT_FALSE(mSet->GetControlSetLink(0, &lLink));
    EXPECT_EQ(lLink.node, lNode);
    EXPECT_STREQ(lLink.templateName.Buffer(), "kept");
    KFbxEffector lEffector = EffectorOn(lNode);
    EXPECT_FALSE(mSet->GetEffector(44, &lEffector));
    EXPECT_FALSE(mSet->GetEffector(0, &lEffector));
    EXPECT_EQ(lEffector.node, lNode);
}

TEST_F(ControlSetTest, LinksAndEffectorsKeepTheirNodesRecords)
{
    KFbxNode* lA = Node("a");
    KFbxNode* lB = Node("b");

    ASSERT_TRUE(mSet->SetControlSetLink(5, LinkTo(lA, "template")));
    EXPECT_TRUE(HasRecord(lA, KFbxControlSet::eLinkRecord, 5));
    // Giving a slot a new node moves its record from the old node to the new one.
    ASSERT_TRUE(mSet->SetControlSetLink(5, LinkTo(lB)));
    EXPECT_FALSE(HasRecord(lA, KFbxControlSet::eLinkRecord, 5));
    EXPECT_TRUE(HasRecord(lB, KFbxControlSet::eLinkRecord, 5));
    // An empty link empties the slot.
    ASSERT_TRUE(mSet->SetControlSetLink(5, KFbxControlSetLink()));
    EXPECT_FALSE(mSet->GetControlSetLink(5, nullptr));
    EXPECT_EQ(lB->GetCharacterLinkCount(), 0);

    KFbxEffector lShown = EffectorOn(lA);
    lShown.shown = false;
    lShown.rotationActive = true;
    // The effector stores its hidden state and activity flags along with its node.
    ASSERT_TRUE(mSet->SetEffector(7, lShown));
    EXPECT_TRUE(HasRecord(lA, KFbxControlSet::eEffectorRecord, 7));
    KFbxEffector lOut;
    ASSERT_TRUE(mSet->GetEffector(7, &lOut));
    EXPECT_EQ(lOut.node, lA);
    EXPECT_FALSE(lOut.shown);
    EXPECT_TRUE(lOut.rotationActive);
    ASSERT_TRUE(mSet->SetEffector(7, EffectorOn(lB)));
    EXPECT_FALSE(HasRecord(lA, KFbxControlSet::eEffectorRecord, 7));
    EXPECT_TRUE(HasRecord(lB, KFbxControlSet::eEffectorRecord, 7));
    // A default effector has no node, so writing it clears slot 7 and removes the record.
    ASSERT_TRUE(mSet->SetEffector(7, KFbxEffector()));
    EXPECT_FALSE(mSet->GetEffector(7, nullptr));
    EXPECT_EQ(lB->GetCharacterLinkCount(), 0);

    // Auxiliary records carry the auxiliary index less one.
    ASSERT_TRUE(mSet->SetEffectorAux(3, lA, 14));
    // Auxiliary index 14 gives a record with sub-index 13.
    EXPECT_TRUE(HasRecord(lA, KFbxControlSet::eAuxEffectorRecord, 3, 13));
    EXPECT_EQ(AuxOf(*mSet, 3, 14), lA);
    // A null node clears the auxiliary slot and removes its record.
    ASSERT_TRUE(mSet->SetEffectorAux(3, nullptr, 14));
    EXPECT_FALSE(mSet->GetEffectorAux(3, nullptr, 14));
    EXPECT_EQ(lA->GetCharacterLinkCount(), 0);
}

TEST_F(ControlSetTest, ResetTakesEveryNodeOutButKeepsTemplateNamesAndTheUseAxisFlag)
{
    KFbxNode* lNode = Node("node");
    mSet->SetType(3);
    mSet->SetUseAxis(false);
    mSet->SetLockTransform(true);
    mSet->SetLockPick(true);
    mSet->SetControlSetLink(1, LinkTo(lNode));
    mSet->SetControlSetLink(2, LinkTo(nullptr, "only a name"));
    mSet->SetEffector(9, EffectorOn(lNode));
    mSet->SetEffectorAux(9, lNode, 2);
    // One record each for link 1, effector 9 and auxiliary 2 of effector 9; the name-only link 2
    // adds none.
    ASSERT_EQ(lNode->GetCharacterLinkCount(), 3);

    KFbxEffector lIdle;
    lIdle.translationActive = true;
    lIdle.shown = false;
    // An effector without a node clears the slot: its flags read all off and shown, not the
    // translation flag or hidden state it was given.
    mSet->SetEffector(1, lIdle);
    EXPECT_EQ(ActivityOf(*mSet, 1), "----");
    KFbxEffector lHidden = EffectorOn(lNode);
    lHidden.shown = false;
    lHidden.candidateRotationActive = true;
    mSet->SetEffector(3, lHidden);
    // An effector with a node keeps the flags and hidden state it was given.
    EXPECT_EQ(ActivityOf(*mSet, 3), "---R hidden");

    mSet->Reset();
    // Reset restores the default flags, removes every record, and clears the type and both locks,
    // but leaves UseAxis off.
    ExpectDefaultActivity(*mSet);
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 0);
    EXPECT_EQ(mSet->GetType(), 0);
    EXPECT_FALSE(mSet->GetUseAxis());
    EXPECT_FALSE(mSet->GetLockTransform());
    EXPECT_FALSE(mSet->GetLockPick());
    EXPECT_FALSE(mSet->GetControlSetLink(1, nullptr));
    EXPECT_FALSE(mSet->GetEffector(9, nullptr));
    EXPECT_FALSE(mSet->GetEffectorAux(9, nullptr, 2));
    KFbxControlSetLink lLink;
    ASSERT_TRUE(mSet->GetControlSetLink(2, &lLink));
    EXPECT_EQ(lLink.node, nullptr);
    // The name-only link survives the reset with its template name.
    EXPECT_STREQ(lLink.templateName.Buffer(), "only a name");
}

TEST_F(ControlSetTest, AFreeStandingControlSetPutsNoRecordsOnItsNodes)
{
    KFbxNode* lNode = Node("node");
    {
        KFbxControlSet lSet;
        lSet.SetControlSetLink(0, LinkTo(lNode));
        lSet.SetEffector(0, EffectorOn(lNode));
        lSet.SetEffectorAux(0, lNode, 1);
        // A free-standing set stores the node but puts no record on it, and destroying the set
        // removes none.
        EXPECT_EQ(lNode->GetCharacterLinkCount(), 0);
        EXPECT_EQ(EffectorNode(lSet, 0), lNode);
    }
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 0);
}

TEST_F(ControlSetTest, ADestroyedNodeLeavesNoSlotPointingAtIt)
{
    KFbxNode* lNode = Node("node");
    mSet->SetControlSetLink(4, LinkTo(lNode, "template"));
    mSet->SetEffector(4, EffectorOn(lNode));
    mSet->SetEffectorAux(4, lNode, 1);
    // Destroying the node empties every slot that pointed at it.
    lNode->Destroy();

    KFbxControlSetLink lLink;
    ASSERT_TRUE(mSet->GetControlSetLink(4, &lLink));
    // The link keeps its template name with a null node, while the effector and auxiliary slots
    // become empty.
    EXPECT_EQ(lLink.node, nullptr);
    EXPECT_STREQ(lLink.templateName.Buffer(), "template");
    EXPECT_FALSE(mSet->GetEffector(4, nullptr));
    EXPECT_FALSE(mSet->GetEffectorAux(4, nullptr, 1));
    // Later changes of the slots touch no freed node.
    mSet->Reset();
}

// ---------------------------------------------------------------------------
// Plugs

TEST_F(ControlSetTest, ANewPlugHasOnePropertyPerNamedNodeIdAndPerEffector)
{
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    ASSERT_NE(lPlug, nullptr);
    KFbxControlSetPlug_internal* lInternal = lPlug->GetPlugInternal();
    ASSERT_NE(lInternal, nullptr);
    // 187 link properties and 44 effector properties, each tagged with 1000 plus its id.
    ASSERT_EQ(lInternal->GetLinkProperties().size(), 187u);
    ASSERT_EQ(lInternal->GetEffectorProperties().size(), 44u);
    EXPECT_STREQ(lInternal->GetLinkProperties()[0].GetName().Buffer(), "Hips");
    EXPECT_EQ(lInternal->GetLinkProperties()[0].GetUserTag(), 1000);
    EXPECT_STREQ(lInternal->GetLinkProperties()[67].GetName().Buffer(), "Reference");
    EXPECT_EQ(lInternal->GetLinkProperties()[67].GetUserTag(), 1067);
    // Ids 68 and 69 have no property: id 70 follows the reference.
    EXPECT_EQ(lInternal->GetLinkProperties()[68].GetUserTag(), 1070);
    EXPECT_EQ(lInternal->GetLinkProperties()[186].GetUserTag(), 1190);
    EXPECT_STREQ(lInternal->GetEffectorProperties()[15].GetName().Buffer(), "HeadEffector");
    EXPECT_EQ(lInternal->GetEffectorProperties()[43].GetUserTag(), 1043);
    for (const KFbxProperty& lProperty : lInternal->GetLinkProperties())
    {
        EXPECT_EQ(lProperty.GetPropertyDataType(), DTObject);
        EXPECT_FALSE(lProperty.GetFlag(eKFbxPropertyAnimatable));
    }

    KFbxTypedProperty<int> lType = lPlug->FindProperty("ControlSetType");
    KFbxTypedProperty<bool> lUseAxis = lPlug->FindProperty("UseAxis");
    ASSERT_TRUE(lType.IsValid());
    ASSERT_TRUE(lUseAxis.IsValid());
    EXPECT_EQ(lType.Get(), 0);
    EXPECT_TRUE(lUseAxis.Get());
    // Set through the public properties, the values reach the private part.
    lType.Set(2);
    lUseAxis.Set(false);
    EXPECT_EQ(lInternal->GetControlSetType(), 2);
    EXPECT_FALSE(lInternal->GetUseAxis());
    // The type enum's callback gives no text for value 0.
    EXPECT_EQ(lInternal->ControlSetType.GetInfo().mEnumCallback(lInternal, 0), nullptr);

    // Plugs report namespace code 12, the type name "ControlSetPlug" and that name as their single
    // flag.
    EXPECT_EQ(lPlug->GetNameSpaceType(), 12);
    EXPECT_STREQ(lPlug->GetTypeName().Buffer(), "ControlSetPlug");
    KStringList lFlags;
    lPlug->GetTypeFlags(lFlags);
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "ControlSetPlug");
    EXPECT_EQ(lPlug->GetTakeNodeCount(), 1);
    EXPECT_STREQ(lPlug->GetLastErrorString(), "");
}

TEST_F(ControlSetTest, AClonedPlugHasItsOwnPropertiesAndNoConnections)
{
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    lPlug->AddTakeNode("Walk");
    lPlug->GetPlugInternal()->SetControlSetType(KFbxControlSet::EType(2));
    EXPECT_TRUE(lPlug->GetPlugInternal()->GetLinkProperties()[0].ConnectSrcObject(Node("hips")));
    // Error id 0 reads as "Error", which the clone must carry over.
    lPlug->GetErrorState().SetLastErrorId(0);

    // Clone type 1 gives nothing; type 2 copies name, take nodes, error state and type.
    EXPECT_EQ(lPlug->Clone(1), nullptr);
    KFbxControlSetPlug* lClone = static_cast<KFbxControlSetPlug*>(lPlug->Clone(2));
    ASSERT_NE(lClone, nullptr);
    // The clone is checked after its source is destroyed, so it must not depend on it.
    lPlug->Destroy();

    EXPECT_STREQ(lClone->GetName(), "plug");
    EXPECT_EQ(lClone->GetTakeNodeCount(), 2);
    EXPECT_STREQ(lClone->GetLastErrorString(), "Error");
    ASSERT_NE(lClone->GetPlugInternal(), nullptr);
    EXPECT_EQ(lClone->GetPlugInternal()->GetControlSetType(), 2);
    EXPECT_EQ(lClone->GetPlugInternal()->GetLinkProperties().size(), 187u);
    // The clone has its own link properties, but without the connection made on the source.
    EXPECT_EQ(lClone->GetPlugInternal()->GetLinkProperties()[0].GetSrcObjectCount(), 0);
}

TEST_F(ControlSetTest, FromPlugResetsAndTakesTheTypeAndTheNodesOfThePlug)
{
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    KFbxControlSetPlug_internal* lInternal = lPlug->GetPlugInternal();
    lInternal->SetControlSetType(KFbxControlSet::EType(2));
    lInternal->SetUseAxis(false);
    KFbxNode* lHips = Node("hips");
    KFbxNode* lOld = Node("old");
    EXPECT_TRUE(lInternal->GetLinkProperties()[0].ConnectSrcObject(lHips));
    EXPECT_TRUE(lInternal->GetEffectorProperties()[0].ConnectSrcObject(lHips));
    mSet->SetControlSetLink(3, LinkTo(lOld, "gone"));
    mSet->SetLockPick(true);

    // FromPlug resets first: the lock is cleared, link 3 and the old node's record go, and then
    // the plug's type, UseAxis and nodes are taken.
    mSet->FromPlug(lPlug);
    EXPECT_EQ(mSet->GetType(), 2);
    EXPECT_FALSE(mSet->GetUseAxis());
    EXPECT_FALSE(mSet->GetLockPick());
    EXPECT_EQ(lOld->GetCharacterLinkCount(), 0);
    KFbxControlSetLink lLink;
    ASSERT_TRUE(mSet->GetControlSetLink(0, &lLink));
    EXPECT_EQ(lLink.node, lHips);
    EXPECT_FALSE(mSet->GetControlSetLink(3, nullptr));
    // A supplied effector comes out shown with every activity flag off.
    EXPECT_EQ(EffectorNode(*mSet, 0), lHips);
    EXPECT_EQ(ActivityOf(*mSet, 0), "----");
    // Effectors that the plug leaves out keep the defaults of a reset.
    EXPECT_EQ(ActivityOf(*mSet, 1), "TRTR");
    EXPECT_EQ(ActivityOf(*mSet, 3), "T-T-");
    EXPECT_TRUE(HasRecord(lHips, KFbxControlSet::eLinkRecord, 0));
    // The nodes taken from the plug get records of this character, as set through the slots would.
    EXPECT_TRUE(HasRecord(lHips, KFbxControlSet::eEffectorRecord, 0));
}

TEST_F(ControlSetTest, PlugPropertiesWhoseTagsNameNoIdAreSkipped)
{
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    KFbxNode* lNode = Node("node");
    std::vector<KFbxProperty>& lLinks = lPlug->GetPlugInternal()->GetLinkProperties();
    std::vector<KFbxProperty>& lEffectors = lPlug->GetPlugInternal()->GetEffectorProperties();
    // Tags below the base, at the extremes, and just past the last id.
    const int kTags[] = {INT_MIN, -1, 999, 1191, INT_MAX};
    for (size_t i = 0; i < sizeof(kTags) / sizeof(kTags[0]); ++i)
    {
        lLinks[i].SetUserTag(kTags[i]);
        EXPECT_TRUE(lLinks[i].ConnectSrcObject(lNode));
        lEffectors[i].SetUserTag(kTags[i] == 1191 ? 1044 : kTags[i]);
        EXPECT_TRUE(lEffectors[i].ConnectSrcObject(lNode));
        // A second connection of the same node to an effector property also reports success.
        EXPECT_TRUE(lEffectors[i].ConnectSrcObject(lNode));
    }

    mSet->FromPlug(lPlug);
    // Properties whose tags name no id give the set no nodes, so no record is made.
    EXPECT_EQ(lNode->GetCharacterLinkCount(), 0);
    mSet->SetControlSetLink(0, LinkTo(lNode));
    mSet->SetEffector(0, EffectorOn(lNode));
    // After ToPlug these properties hold no sources although slots 0 hold a node, so nothing from
    // the set lands on them.
    mSet->ToPlug(lPlug);
    for (size_t i = 0; i < sizeof(kTags) / sizeof(kTags[0]); ++i)
    {
        EXPECT_EQ(lLinks[i].GetSrcObjectCount(), 0) << kTags[i];
        EXPECT_EQ(lEffectors[i].GetSrcObjectCount(), 0) << kTags[i];
    }
}

TEST_F(ControlSetTest, APlugRoundTripKeepsTheNodesAndClosesTheGaps)
{
    KFbxNode* lHips = Node("hips");
    KFbxNode* lFloor = Node("floor");
    KFbxNode* lHead = Node("head");
    KFbxNode* lAux1 = Node("aux1");
    KFbxNode* lAux3 = Node("aux3");
    KFbxNode* lOrphan = Node("orphan");
    mSet->SetType(5);
    mSet->SetLockTransform(true);
    mSet->SetControlSetLink(0, LinkTo(lHips, "template"));
    mSet->SetControlSetLink(2, LinkTo(nullptr, "name only"));
    // Id 68 has no name and thus no plug property.
    mSet->SetControlSetLink(68, LinkTo(lFloor));
    KFbxEffector lHead15 = EffectorOn(lHead);
    lHead15.shown = false;
    mSet->SetEffector(15, lHead15);
    mSet->SetEffectorAux(15, lAux1, 1);
    mSet->SetEffectorAux(15, lAux3, 3);
    // An effector without a node but with an auxiliary node.
    mSet->SetEffectorAux(20, lOrphan, 2);
    // An effector whose own node is also its first auxiliary node: the plug
    // holds the node twice.
    mSet->SetEffector(3, EffectorOn(lHips));
    mSet->SetEffectorAux(3, lHips, 1);
    mSet->SetEffectorAux(3, lHead, 2);

    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    // ToPlug writes the type and, for effector 15, three sources: its node and its two auxiliary
    // nodes.
    mSet->ToPlug(lPlug);
    EXPECT_EQ(lPlug->GetPlugInternal()->GetControlSetType(), 5);
    EXPECT_EQ(lPlug->GetPlugInternal()->GetEffectorProperties()[15].GetSrcObjectCount(), 3);

    // FromPlug drops lock transform, template names, name-only links and id 68.
    mSet->FromPlug(lPlug);
    EXPECT_EQ(mSet->GetType(), 5);
    EXPECT_FALSE(mSet->GetLockTransform());
    KFbxControlSetLink lLink;
    ASSERT_TRUE(mSet->GetControlSetLink(0, &lLink));
    EXPECT_EQ(lLink.node, lHips);
    EXPECT_TRUE(lLink.templateName.IsEmpty());
    EXPECT_FALSE(mSet->GetControlSetLink(2, nullptr));
    EXPECT_FALSE(mSet->GetControlSetLink(68, nullptr));
    EXPECT_EQ(lFloor->GetCharacterLinkCount(), 0);

    KFbxEffector lEffector;
    ASSERT_TRUE(mSet->GetEffector(15, &lEffector));
    EXPECT_EQ(lEffector.node, lHead);
    // The hidden state is lost; the effector comes back shown.
    EXPECT_TRUE(lEffector.shown);
    EXPECT_EQ(AuxOf(*mSet, 15, 1), lAux1);
    // Auxiliary nodes are packed in order, so aux 3 returns as aux 2 and slot 3 is empty.
    EXPECT_EQ(AuxOf(*mSet, 15, 2), lAux3);
    EXPECT_EQ(AuxOf(*mSet, 15, 3), nullptr);
    // With no node of its own, effector 20's only auxiliary node comes back as its node.
    EXPECT_EQ(EffectorNode(*mSet, 20), lOrphan);
    EXPECT_EQ(AuxOf(*mSet, 20, 2), nullptr);
    EXPECT_EQ(EffectorNode(*mSet, 3), lHips);
    // A node that is both the effector and its first auxiliary is restored in both slots, with
    // records for each; auxiliary 1 has sub-index 0.
    EXPECT_EQ(AuxOf(*mSet, 3, 1), lHips);
    EXPECT_EQ(AuxOf(*mSet, 3, 2), lHead);
    EXPECT_TRUE(HasRecord(lHips, KFbxControlSet::eEffectorRecord, 3));
    EXPECT_TRUE(HasRecord(lHips, KFbxControlSet::eAuxEffectorRecord, 3, 0));

    // A second write replaces what the plug held.
    mSet->Reset();
    // Writing a reset set leaves the plug properties with no sources instead of keeping the
    // earlier nodes.
    mSet->ToPlug(lPlug);
    EXPECT_EQ(lPlug->GetPlugInternal()->GetEffectorProperties()[15].GetSrcObjectCount(), 0);
    EXPECT_EQ(lPlug->GetPlugInternal()->GetLinkProperties()[0].GetSrcObjectCount(), 0);
}

} // namespace
