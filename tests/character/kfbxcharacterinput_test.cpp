// Tests of a character's input, copies and clones: which objects are taken
// as input and where they are connected, and what a copy or a clone carries.
#include <gtest/gtest.h>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// The fixture gives each test a fresh character in the manager that ManagerTest sets up.
class CharacterInputTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mCharacter = KFbxCharacter::Create(mManager, "character");
        ASSERT_NE(mCharacter, nullptr);
    }

    KFbxCharacter* Character(const char* pName) { return KFbxCharacter::Create(mManager, pName); }

    // The sources of one of the character's list properties.
    int SourceCount(const char* pList) const { return mCharacter->FindProperty(pList).GetSrcObjectCount(); }
    // The first source of the named list, of any class, or whatever GetSrcObject returns when the
    // list is empty.
    KFbxObject* Source(const char* pList) const
    {
        return mCharacter->FindProperty(pList).GetSrcObject(KFbxClassId(), 0);
    }

    // Created in SetUp; later tests may destroy it and then set it back to null.
    KFbxCharacter* mCharacter = nullptr;
};

TEST_F(CharacterInputTest, OnlyAnObjectOfTheRightKindBecomesTheInput)
{
    KFbxCharacter* lOther = Character("other");
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    EXPECT_EQ(mCharacter->GetInputType(), eNoInput);
    EXPECT_EQ(mCharacter->GetInputObject(), nullptr);

    // Refused: a null object, a character as control set, a plug as character,
    // an actor (no class of the library is one) and input types without meaning.
    const struct
    {
        int mType;
        KFbxObject* mObject;
    } kRefused[] = {{eCharacterInput, nullptr}, {eControlSetInput, lOther},
                    {eCharacterInput, lPlug},   {eActorInput, lOther},
                    {eActorInput, lNode},       {3, lOther},
                    {eNoInput, lOther},         {-1, lPlug}};
    // The refused cases run one after another on the same character, so a single wrongly accepted
    // input would also fail every case after it.
    for (const auto& lCase : kRefused)
    {
        // The cast lets the out-of-range types 3 and -1 reach SetInput.
        mCharacter->SetInput(KFbxCharacterInputType(lCase.mType), lCase.mObject);
        EXPECT_EQ(mCharacter->GetInputType(), eNoInput) << lCase.mType;
        EXPECT_EQ(SourceCount("SourceObject"), 0) << lCase.mType;
        EXPECT_EQ(SourceCount("Character"), 0) << lCase.mType;
        EXPECT_EQ(SourceCount("ControlSet"), 0) << lCase.mType;
    }

    // An accepted character input is connected to the Character list and also recorded as the
    // input object, while the ControlSet list stays empty.
    mCharacter->SetInput(eCharacterInput, lOther);
    EXPECT_EQ(mCharacter->GetInputType(), eCharacterInput);
    EXPECT_EQ(mCharacter->GetInputObject(), lOther);
    EXPECT_EQ(SourceCount("Character"), 1);
    EXPECT_EQ(Source("Character"), lOther);
    EXPECT_EQ(SourceCount("ControlSet"), 0);
}

TEST_F(CharacterInputTest, ANewInputReplacesTheOldOneButLeavesTheOtherList)
{
    KFbxCharacter* lFirst = Character("first");
    KFbxCharacter* lSecond = Character("second");
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");

    mCharacter->SetInput(eCharacterInput, lFirst);
    // The second input replaces the first: both SourceObject and Character still hold exactly one
    // source.
    mCharacter->SetInput(eCharacterInput, lSecond);
    EXPECT_EQ(SourceCount("SourceObject"), 1);
    EXPECT_EQ(Source("SourceObject"), lSecond);
    EXPECT_EQ(SourceCount("Character"), 1);
    EXPECT_EQ(Source("Character"), lSecond);

    mCharacter->SetInput(eControlSetInput, lPlug);
    EXPECT_EQ(mCharacter->GetInputType(), eControlSetInput);
    // Switching back to a character input updates the Character list but leaves the plug in the
    // ControlSet list.
    mCharacter->SetInput(eCharacterInput, lFirst);
    EXPECT_EQ(mCharacter->GetInputType(), eCharacterInput);
    EXPECT_EQ(Source("ControlSet"), lPlug);
    EXPECT_EQ(Source("Character"), lFirst);
}

TEST_F(CharacterInputTest, AControlSetPlugAsInputRefillsTheControlSet)
{
    KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
    KFbxNode* lHips = KFbxNode::Create(mManager, "hips");
    // The plug is given a type and an effector source, so the check below shows that SetInput
    // copies both into the character's own control set.
    lPlug->GetPlugInternal()->SetControlSetType(KFbxControlSet::EType(2));
    EXPECT_TRUE(lPlug->GetPlugInternal()->GetEffectorProperties()[0].ConnectSrcObject(lHips));

    mCharacter->SetInput(eControlSetInput, lPlug);
    EXPECT_EQ(mCharacter->GetInputObject(), lPlug);
    EXPECT_EQ(mCharacter->GetControlSet()->GetType(), 2);
    KFbxEffector lEffector;
    ASSERT_TRUE(mCharacter->GetControlSet()->GetEffector(0, &lEffector));
    EXPECT_EQ(lEffector.node, lHips);
}

// A character with a link, a changed setting and a control set, and a
// character c that it takes as input.
class CharacterCopyTest : public CharacterInputTest
{
protected:
    void SetUp() override
    {
        CharacterInputTest::SetUp();
        mInput = Character("input");
        mHips = KFbxNode::Create(mManager, "hips");
        mHead = KFbxNode::Create(mManager, "head");
        mCharacter->SetInput(eCharacterInput, mInput);
        // Link 0 carries a node, a name and an axis length, while link 20 has only a name, so
        // copies must keep links that have no node.
        KFbxCharacterLink lLink;
        lLink.node = mHips;
        lLink.name = "Hips";
        lLink.axisLength = 3.0;
        mCharacter->SetCharacterLink(0, lLink, true);
        KFbxCharacterLink lNamed;
        lNamed.name = "named only";
        mCharacter->SetCharacterLink(20, lNamed, true);
        mCharacter->GetPropertyValues()->SetValue(kScaleCompensation, 40.0, 0);
        // Value 40 and mode 2 both differ from the defaults (100 and 1) that a copy from a fresh
        // character brings back.
        mCharacter->GetPropertyValues()->SetMode(kScaleCompensation, 2);
        KFbxControlSet* lSet = mCharacter->GetControlSet();
        lSet->SetType(4);
        // Lock-pick is set only so the clone test can show that it is not carried over.
        lSet->SetLockPick(true);
        KFbxControlSetLink lSetLink;
        lSetLink.node = mHead;
        lSetLink.templateName = "template";
        lSet->SetControlSetLink(20, lSetLink);
        KFbxEffector lEffector;
        lEffector.node = mHead;
        lEffector.shown = false;
        lSet->SetEffector(15, lEffector);
        // Aux slots 1 and 2 both point at the hips; the clone test expects only slot 1 to come
        // back.
        lSet->SetEffectorAux(15, mHips, 1);
        lSet->SetEffectorAux(15, mHips, 2);
    }

    // Entry 3 of the solver settings.
    static const int kScaleCompensation = 3;

    // Input character and nodes shared by the source and by every copy; copies point at them and
    // do not duplicate them.
    KFbxCharacter* mInput = nullptr;
    KFbxNode* mHips = nullptr;
    KFbxNode* mHead = nullptr;
};

TEST_F(CharacterCopyTest, ACloneCarriesNameInputLinksSettingsAndControlSetAndOutlivesTheSource)
{
    // Clone(1) is refused; only Clone(2) makes a character.
    EXPECT_EQ(mCharacter->Clone(1), nullptr);
    KFbxCharacter* lClone = static_cast<KFbxCharacter*>(mCharacter->Clone(2));
    ASSERT_NE(lClone, nullptr);
    ASSERT_NE(lClone, mCharacter);
    // The source is destroyed before any check, so everything read below must belong to the clone
    // itself.
    mCharacter->Destroy();
    mCharacter = nullptr;

    EXPECT_STREQ(lClone->GetName(), "character");
    EXPECT_EQ(lClone->GetInputObject(), mInput);
    KFbxCharacterLink lLink;
    ASSERT_TRUE(lClone->GetCharacterLink(0, &lLink));
    EXPECT_EQ(lLink.node, mHips);
    EXPECT_EQ(lLink.axisLength, 3.0);
    ASSERT_TRUE(lClone->GetCharacterLink(20, &lLink));
    EXPECT_STREQ(lLink.name.Buffer(), "named only");
    // The hips node records a link to the clone, so the clone is connected to the node and is not
    // just holding a pointer.
    EXPECT_GE(mHips->FindCharacterLink(lClone, 0, 0, 0), 0);

    EXPECT_EQ(lClone->GetPropertyValues()->GetValue(kScaleCompensation, 0), 40.0);
    EXPECT_EQ(lClone->GetPropertyValues()->GetMode(kScaleCompensation), 2u);
    // The solver properties were read from the store when the clone was
    // made, before the copy: they keep their defaults.
    KFbxTypedProperty<double> lScale = lClone->FindProperty("ScaleCompensation");
    EXPECT_EQ(lScale.Get(), 100.0);

    const KFbxControlSet* lSet = lClone->GetControlSet();
    EXPECT_EQ(lSet->GetType(), 4);
    // Only the type of the control set's own fields is copied.
    EXPECT_FALSE(lSet->GetLockPick());
    KFbxControlSetLink lSetLink;
    ASSERT_TRUE(lSet->GetControlSetLink(20, &lSetLink));
    EXPECT_EQ(lSetLink.node, mHead);
    EXPECT_STREQ(lSetLink.templateName.Buffer(), "template");
    KFbxEffector lEffector;
    ASSERT_TRUE(lSet->GetEffector(15, &lEffector));
    EXPECT_EQ(lEffector.node, mHead);
    EXPECT_FALSE(lEffector.shown);
    KFbxNode* lAux = nullptr;
    EXPECT_TRUE(lSet->GetEffectorAux(15, &lAux, 1));
    EXPECT_EQ(lAux, mHips);
    EXPECT_FALSE(lSet->GetEffectorAux(15, nullptr, 2));
    // The head node holds an effector record for the clone at index 15.
    EXPECT_GE(mHead->FindCharacterLink(lClone, KFbxControlSet::eEffectorRecord, 15, 0), 0);
}

TEST_F(CharacterCopyTest, CopyingACharacterWithoutLinksKeepsTheLinksOfTheTarget)
{
    KFbxCharacter* lEmpty = Character("empty");
    // The empty character has no links, no input and only default settings.
    mCharacter->CopyFrom(*lEmpty);
    EXPECT_STREQ(mCharacter->GetName(), "empty");
    KFbxCharacterLink lLink;
    ASSERT_TRUE(mCharacter->GetCharacterLink(0, &lLink));
    EXPECT_EQ(lLink.node, mHips);
    // An input that the source does not have is not taken away.
    EXPECT_EQ(mCharacter->GetInputObject(), mInput);
    // The settings and the control set's type are copied in full.
    EXPECT_EQ(mCharacter->GetPropertyValues()->GetValue(kScaleCompensation, 0), 100.0);
    EXPECT_EQ(mCharacter->GetPropertyValues()->GetMode(kScaleCompensation), 1u);
    EXPECT_EQ(mCharacter->GetControlSet()->GetType(), 0);
    KFbxEffector lEffector;
    // Effector 15 can still be read after the copy.
    EXPECT_TRUE(mCharacter->GetControlSet()->GetEffector(15, &lEffector));
}

} // namespace
