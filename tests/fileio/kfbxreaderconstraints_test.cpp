// Constraint and character blocks of both FBX readers: kind words, the old
// parent-constraint offsets, character links with their offsets and rotation
// limits in named and positional lists, and the characters of the old layout
// with their input, control set and parameters.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::InBlock;
using fbxtest::ReaderTest;

namespace {
// Reads the named property as four doubles into a value that starts at zero; callers pass its
// mData to ExpectXyz, which checks only the first three entries.
fbxDouble4 Double4Of(const KFbxObject* pObject, const char* pName)
{
    fbxDouble4 lValue{};
    pObject->FindProperty(pName).Get(&lValue, eFbxDouble4);
    return lValue;
}

// Compares exactly with EXPECT_EQ, which is sound here because every expected value is written
// literally in the snippet. pValue must point at three or more doubles.
void ExpectXyz(const double* pValue, double pX, double pY, double pZ)
{
    EXPECT_EQ(pValue[0], pX);
    EXPECT_EQ(pValue[1], pY);
    EXPECT_EQ(pValue[2], pZ);
}

// Builds on ReaderTest's mManager, mScene and the two readers: mReader6 reads FBX 6 text, and
// mReader reads older files.
class KFbxReaderConstraintsTest : public ReaderTest
{
protected:
    // CreateCharacter returns an index into the scene, and GetCharacter turns that index into the
    // character, so the character belongs to mScene.
    KFbxCharacter* NewCharacter(const char* pName = "Hero")
    {
        return mScene->GetCharacter(mScene->CreateCharacter(pName));
    }

    // The character read by the FBX 6 reader from a "Constraint" block
    // holding pFields.
    KFbxCharacter* ReadCharacter6(const std::string& pFields)
    {
        // The character is made before the snippet is opened, so a failed Open still returns a
        // non-null character and later expectations fail instead of crashing.
        KFbxCharacter* lCharacter = NewCharacter();
        // The kind word is always "Character" and the name is always "Hero", so pFields holds only
        // the block body.
        if (!Open("Constraint: \"Constraint::Hero\", \"Character\" {\n" + pFields + "}\n"))
        {
            ADD_FAILURE() << "snippet does not open";
            return lCharacter;
        }
        // InBlock runs the read inside the "Constraint" block of the FBX 6 reader's file. Only
        // that reader is used here, so every test built on this helper checks FBX 6 character
        // blocks.
        InBlock(mReader6->File(), "Constraint", [&] { EXPECT_TRUE(mReader6->ReadCharacter(lCharacter)); });
        return lCharacter;
    }

    // A missing link records a failure tagged with the node id but still returns the default link,
    // so the checks after it keep running and report their own values.
    static KFbxCharacterLink LinkOf(const KFbxCharacter* pCharacter, int pNodeId)
    {
        KFbxCharacterLink lLink;
        EXPECT_TRUE(pCharacter->GetCharacterLink(pNodeId, &lLink)) << "node id " << pNodeId;
        return lLink;
    }
};

// Each kind word maps to a number, and anything that does not match a word exactly gives 0. For
// example, "aim" fails on case, "Aim " fails on the trailing space, and the empty word fails as
// well.
TEST_F(KFbxReaderConstraintsTest, KindWordsAreComparedWholeAndCaseSensitively)
{
    const struct
    {
        const char* mKindWord;
        int mType;
    } kCases[] = {{"Position From Positions", 1},
                  {"Rotation From Rotations", 2},
                  {"Scale From Scales", 3},
                  {"Parent-Child", 4},
                  {"Single Chain IK", 5},
                  {"Aim", 6},
                  {"Character", 7},
                  {"aim", 0},
                  {"Aim ", 0},
                  {"", 0}};
    for (const auto& lCase : kCases)
    {
        EXPECT_EQ(KFbxReaderFbx::ParseConstraintType(lCase.mKindWord), lCase.mType) << lCase.mKindWord;
    }
}

// Only a parent constraint of version 101 takes its first source's offsets
// from the "Offset" field; the others keep what the property block gave.
TEST_F(KFbxReaderConstraintsTest, OldParentOffsetsReachTheFirstSourceOnly)
{
    // These properties are set before any Offset field is applied. The first source's offsets
    // start at 1,2,3 and 4,5,6, while "Other.Offset R" belongs to a second source and has to stay
    // -1,-2,-3 in every case.
    const std::string kProperties = "Properties60:  {\n"
                                    "Property: \"Src.Offset R\", \"Vector\", \"A\",1,2,3\n"
                                    "Property: \"Src.Offset T\", \"Vector\", \"A\",4,5,6\n"
                                    "Property: \"Other.Offset R\", \"Vector\", \"A\",-1,-2,-3\n"
                                    "}\n";
    const struct
    {
        const char* mHow;
        int mType;
        std::string mFields;
        double mRotation[3];
        double mTranslation[3];
    } kCases[] = {
        {"version 100", KFbxConstraint::ePARENT, "Version: 100\nOffset: 7,8,9,10,11,12\n", {1, 2, 3}, {4, 5, 6}},
        {"version 101", KFbxConstraint::ePARENT, "Version: 101\nOffset: 7,8,9,10,11,12\n", {7, 8, 9}, {10, 11, 12}},
        {"position constraint",
         KFbxConstraint::ePOSITION,
         "Version: 101\nOffset: 7,8,9,10,11,12\n",
         {1, 2, 3},
         {4, 5, 6}},
        {"no Offset field", KFbxConstraint::ePARENT, "Version: 101\n", {1, 2, 3}, {4, 5, 6}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mHow);
        // The kind word "X" in the snippet plays no part, because each constraint's type comes
        // from lCase.mType when it is created.
        ASSERT_TRUE(Open("Constraint: \"Constraint::C\", \"X\" {\n" + lCase.mFields + kProperties + "}\n"));
        // Each reader gets its own constraint, and both read the same block text.
        KFbxConstraint* l6 = mManager->CreateConstraint("C6", lCase.mType);
        KFbxConstraint* lOld = mManager->CreateConstraint("C", lCase.mType);
        ASSERT_NE(l6, nullptr);
        ASSERT_NE(lOld, nullptr);
        InBlock(mReader6->File(), "Constraint", [&] { EXPECT_TRUE(mReader6->ReadConstraint(l6)); });
        InBlock(mReader->File(), "Constraint", [&] { EXPECT_TRUE(mReader->ReadConstraint(lOld)); });
        // Both readers have to give the same offsets in every case.
        for (KFbxConstraint* lConstraint : {l6, lOld})
        {
            ExpectXyz(Double4Of(lConstraint, "Src.Offset R").mData, lCase.mRotation[0], lCase.mRotation[1],
                      lCase.mRotation[2]);
            ExpectXyz(Double4Of(lConstraint, "Src.Offset T").mData, lCase.mTranslation[0], lCase.mTranslation[1],
                      lCase.mTranslation[2]);
            ExpectXyz(Double4Of(lConstraint, "Other.Offset R").mData, -1, -2, -3);
        }
    }
}

// A rotation offset without its translation offset takes the first three
// values and leaves the rest of the field alone.
TEST_F(KFbxReaderConstraintsTest, MissingTranslationOffsetIsSkipped)
{
    // The property block declares only "Src.Offset R", so the rotation takes 7,8,9 and the
    // translation values 10,11,12 have no property to go to.
    ASSERT_TRUE(Open("Constraint: \"Constraint::C\", \"Parent-Child\" {\nVersion: 101\nOffset: 7,8,9,10,11,12\n"
                     "Properties60:  {\nProperty: \"Src.Offset R\", \"Vector\", \"A\",1,2,3\n}\n}\n"));
    KFbxConstraint* lConstraint = mManager->CreateConstraint("C", KFbxConstraint::ePARENT);
    InBlock(mReader6->File(), "Constraint", [&] { EXPECT_TRUE(mReader6->ReadConstraint(lConstraint)); });
    ExpectXyz(Double4Of(lConstraint, "Src.Offset R").mData, 7, 8, 9);
    // The reader does not create a translation property that the block never declared.
    EXPECT_FALSE(lConstraint->FindProperty("Src.Offset T").IsValid());
}

TEST_F(KFbxReaderConstraintsTest, ConstraintOptionOffReadsNothing)
{
    ASSERT_TRUE(Open("Constraint: \"Constraint::C\", \"Aim\" {\n"
                     "Properties60:  {\nProperty: \"Custom\", \"double\", \"A\",42\n}\n}\n"));
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    // With the CONSTRAINT option off, both readers return false and leave the block's properties
    // unread.
    lOptions->SetOptionValue("CONSTRAINT", false);
    // Both readers share one options object.
    mReader6->UseOptions(lOptions);
    mReader->UseOptions(lOptions);
    KFbxConstraint* l6 = mManager->CreateConstraint("C6", KFbxConstraint::eAIM);
    KFbxConstraint* lOld = mManager->CreateConstraint("C", KFbxConstraint::eAIM);
    InBlock(mReader6->File(), "Constraint", [&] { EXPECT_FALSE(mReader6->ReadConstraint(l6)); });
    InBlock(mReader->File(), "Constraint", [&] { EXPECT_FALSE(mReader->ReadConstraint(lOld)); });
    // "Custom" was declared in the block, so its absence shows that the reader returned before
    // reaching the property block.
    EXPECT_FALSE(l6->FindProperty("Custom").IsValid());
    EXPECT_FALSE(lOld->FindProperty("Custom").IsValid());
    // Detaching the options keeps later calls on either reader from reading an options object that
    // this test made.
    mReader6->UseOptions(nullptr);
    mReader->UseOptions(nullptr);
}

// Offsets take their defaults (a scaling of 1) per axis; the rotation space
// is set only by its block, whose missing maximum equals the minimum.
TEST_F(KFbxReaderConstraintsTest, LinkOffsetsAndRotationSpace)
{
    // REFERENCE leaves TOFFSETY, ROFFSETX and ROFFSETZ out, and SOFFSET sets only y. LEFT_FLOOR
    // enables only the x minimum and the z maximum (a 7 counts as on) and gives MIN without MAX.
    // RIGHT_FLOOR gives both MIN and MAX. RIGHT_HANDFLOOR is a plain value and opens no block.
    const KFbxCharacter* lCharacter = ReadCharacter6("REFERENCE:  {\n"
                                                     "NAME: \"RefTemplate\"\nTOFFSETX: 1\nTOFFSETZ: 3\n"
                                                     "ROFFSETY: 45\nSOFFSETY: 2\nPARENTROFFSETZ: 9\n}\n"
                                                     "LEFT_FLOOR:  {\nNAME: \"T\"\n"
                                                     "ROTATIONSPACE:  {\nPRE: 1,2,3\nAXISLEN: 5\nORDER: 2\n"
                                                     "XMINENABLE: 1\nZMAXENABLE: 7\nMIN: -10,-20,-30\n}\n}\n"
                                                     "RIGHT_FLOOR:  {\nNAME: \"T\"\n"
                                                     "ROTATIONSPACE:  {\nMIN: 1,1,1\nMAX: 4,5,6\n}\n}\n"
                                                     "RIGHT_HANDFLOOR: 1\n");
    const KFbxCharacterLink lReference = LinkOf(lCharacter, kCharacterReferenceNodeId);
    EXPECT_STREQ(lReference.name.Buffer(), "RefTemplate");
    ExpectXyz(lReference.tOffset.mData, 1, 0, 3);
    ExpectXyz(lReference.rOffset.mData, 0, 45, 0);
    // The scaling defaults to 1 on each axis not given, so SOFFSETY 2 alone reads as 1,2,1.
    ExpectXyz(lReference.sOffset.mData, 1, 2, 1);
    ExpectXyz(lReference.parentROffset.mData, 0, 0, 9);
    EXPECT_FALSE(lReference.rotationSpace);

    const KFbxCharacterLink lLeft = LinkOf(lCharacter, kCharacterLeftFloorNodeId);
    EXPECT_TRUE(lLeft.rotationSpace);
    ExpectXyz(lLeft.preRotation.mData, 1, 2, 3);
    EXPECT_EQ(lLeft.axisLength, 5.0);
    EXPECT_EQ(lLeft.rotationOrder, 2);
    // The flags start as false,true,true, so the getter has to overwrite all three to pass.
    bool lX = false, lY = true, lZ = true;
    lLeft.rotationLimits.GetLimitMinActive(lX, lY, lZ);
    EXPECT_TRUE(lX && !lY && !lZ);
    lLeft.rotationLimits.GetLimitMaxActive(lX, lY, lZ);
    EXPECT_TRUE(!lX && !lY && lZ);
    ExpectXyz(lLeft.rotationLimits.GetLimitMin().mData, -10, -20, -30);
    // The maximum equals the minimum, -10,-20,-30, because LEFT_FLOOR's block has no MAX line.
    ExpectXyz(lLeft.rotationLimits.GetLimitMax().mData, -10, -20, -30);

    const KFbxCharacterLink lRight = LinkOf(lCharacter, kCharacterRightFloorNodeId);
    ExpectXyz(lRight.rotationLimits.GetLimitMin().mData, 1, 1, 1);
    ExpectXyz(lRight.rotationLimits.GetLimitMax().mData, 4, 5, 6);

    // A floor contact that opens no block sets no link.
    EXPECT_FALSE(lCharacter->GetCharacterLink(kCharacterRightHandFloorNodeId, nullptr));
}

// Builds a LINK block with a quoted name and no NAME field, so the link has no template name
// unless pFields adds one.
std::string Link(const std::string& pName, const std::string& pFields)
{
    return "LINK: \"" + pName + "\" {\n" + pFields + "}\n";
}

// A character link is there to be found once it has a node or a template
// name; links of FBX 6 files get their nodes from the connections.
std::string NamedLink(const std::string& pName, const std::string& pFields)
{
    // The template name "T" is what makes the link findable in the FBX 6 reader, where nodes come
    // only from connections.
    return Link(pName, "NAME: \"T\"\n" + pFields);
}

// Returns KFbxCharacter's element name for the group and index as a std::string, so it can be
// joined into snippets and traces.
std::string NameOf(int pGroup, int pIndex)
{
    return KFbxCharacter::GetGroupElementName(pGroup, pIndex);
}

// A list whose first entry is empty is read in group order and stops at the
// group's element count; one of names is read by name in any order, looking
// in the groups up to its own.
TEST_F(KFbxReaderConstraintsTest, GroupListsByPositionAndByName)
{
    // The loop runs one entry past the group's element count, so the SPECIAL list holds count+1
    // unnamed links, the last of which must be dropped. Entry i carries TOFFSETX i+1, which means
    // element 0 reads 1.
    const int kSpecialCount = KFbxCharacter::GetGroupElementCount(4);
    std::string lSpecial;
    for (int i = 0; i <= kSpecialCount; ++i)
    {
        lSpecial += NamedLink("", "TOFFSETX: " + std::to_string(i + 1) + "\n");
    }
    // BASE is positional, so its two links go to group 0 elements 0 and 1. The "Character::"
    // prefix on the first AUXILIARY name still finds element 1,2. The group-2 name and "Nobody"
    // are skipped, and the blockless entry for 1,0 sets nothing. SPINE finds both the 2,1 name and
    // the earlier group's 1,4 name.
    const std::string lFields = "BASE:  {\n" + NamedLink("", "TOFFSETX: 1\n") + NamedLink("", "TOFFSETX: 2\n") + "}\n" +
                                "SPECIAL:  {\n" + lSpecial + "}\n" +
                                // Named, in reverse order, with a name of a later group (skipped
                                // here), a name that is no element, and an entry without a block.
                                "AUXILIARY:  {\n" + NamedLink("Character::" + NameOf(1, 2), "TOFFSETX: 12\n") +
                                NamedLink(NameOf(0, 3), "TOFFSETX: 3\n") + NamedLink(NameOf(2, 0), "TOFFSETX: 99\n") +
                                NamedLink("Nobody", "TOFFSETX: 98\n") + "LINK: \"" + NameOf(1, 0) + "\"\n}\n" +
                                // A later group finds the names of earlier ones.
                                "SPINE:  {\n" + NamedLink(NameOf(2, 1), "TOFFSETX: 21\n") +
                                NamedLink(NameOf(1, 4), "TOFFSETX: 14\n") + "}\n";
    const KFbxCharacter* lCharacter = ReadCharacter6(lFields);
    const struct
    {
        int mGroup;
        int mIndex;
        double mOffset;
    } kLinked[] = {{0, 0, 1}, {0, 1, 2}, {4, 0, 1}, {1, 2, 12}, {0, 3, 3}, {2, 1, 21}, {1, 4, 14}};
    for (const auto& lLinked : kLinked)
    {
        SCOPED_TRACE(NameOf(lLinked.mGroup, lLinked.mIndex));
        EXPECT_EQ(LinkOf(lCharacter, KFbxCharacter::GetGroupElementNodeId(lLinked.mGroup, lLinked.mIndex)).tOffset[0],
                  lLinked.mOffset);
    }
    // These three stay unset: 2,0 was named in a group before its own, 1,0 had no block, and 0,2
    // was never listed.
    for (const auto& lUnlinked : {std::make_pair(2, 0), std::make_pair(1, 0), std::make_pair(0, 2)})
    {
        EXPECT_FALSE(lCharacter->GetCharacterLink(
            KFbxCharacter::GetGroupElementNodeId(lUnlinked.first, lUnlinked.second), nullptr))
            << NameOf(lUnlinked.first, lUnlinked.second);
    }
}

// The object passes of both readers hand constraints and characters to
// their block readers.
TEST_F(KFbxReaderConstraintsTest, ObjectPassesReadConstraintAndCharacterBlocks)
{
    // Definitions declare the Constraint type, and Objects holds a version-101 Parent-Child block
    // followed by a Character block.
    ASSERT_TRUE(Open("Definitions:  {\nObjectType: \"Constraint\" {\n}\n}\n"
                     "Objects:  {\n"
                     "Constraint: \"Constraint::P\", \"Parent-Child\" {\nVersion: 101\nOffset: 7,8,9,10,11,12\n"
                     "Properties60:  {\nProperty: \"Src.Offset R\", \"Vector\", \"A\",1,2,3\n}\n}\n"
                     "Constraint: \"Constraint::Hero\", \"Character\" {\nVersion: 100\n"
                     "REFERENCE:  {\nNAME: \"RefT\"\nTOFFSETY: 4\n}\n}\n}\n"));
    KFbxObjectTypeList lTypes6;
    // Definitions have to be read first, because they fill the type list that the object pass
    // takes.
    mReader6->ReadDefinitions(mScene, lTypes6);
    mReader6->ReadObjects(mScene, lTypes6);
    // The older reader reads into a fresh scene so that its objects cannot be confused with the
    // FBX 6 reader's objects.
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxObjectTypeList lTypes;
    mReader->ReadDefinitions(lScene, lTypes);
    mReader->ReadObjectsSection(lScene, lTypes);
    for (KFbxScene* lRead : {mScene, lScene})
    {
        KFbxObject* lConstraint = nullptr;
        // The scan goes through every source object of the scene and keeps the last one named "P".
        for (int i = 0; i < lRead->GetSrcObjectCount(); ++i)
        {
            KFbxObject* lObject = lRead->GetSrcObject(KFbxClassId(), i);
            if (lObject && KString(lObject->GetName()) == "P")
            {
                lConstraint = lObject;
            }
        }
        ASSERT_NE(lConstraint, nullptr);
        // The value 7,8,9 instead of 1,2,3 shows that the object pass applied the version-101
        // Offset rule.
        ExpectXyz(Double4Of(lConstraint, "Src.Offset R").mData, 7, 8, 9);
        ASSERT_EQ(lRead->GetCharacterCount(), 1);
        const KFbxCharacterLink lReference = LinkOf(lRead->GetCharacter(0), kCharacterReferenceNodeId);
        EXPECT_STREQ(lReference.name.Buffer(), "RefT");
        EXPECT_EQ(lReference.tOffset[1], 4.0);
    }
}

class KFbxReaderOldCharactersTest : public KFbxReaderConstraintsTest
{
protected:
    // Opens the text as a version-5000 file in the old layout, then makes Hips, Spine and Ctrl
    // under the root and registers each one in the reader's node table by name. "Ghost" is never
    // registered.
    void OpenOld(const std::string& pBody)
    {
        ASSERT_TRUE(Open(pBody, 5000));
        mReader->File().SetOldLayoutFlag(true);
        for (const char* lName : {"Hips", "Spine", "Ctrl"})
        {
            KFbxNode* lNode = KFbxNode::Create(mManager, lName);
            mScene->GetRootNode()->AddChild(lNode);
            mReader->NodeTable().Add(lName, lNode);
        }
    }
    // The static_cast holds because OpenOld puts only nodes in the table.
    KFbxNode* Node(const char* pName) { return static_cast<KFbxNode*>(mReader->NodeTable().Find(pName)); }
};

TEST_F(KFbxReaderOldCharactersTest, UnnamedCharactersAreNumbered)
{
    // The plain value "CHARACTER: 1" opens no block, so four characters are made from five
    // entries. Characters without a name are called Character, Character1 and Character2 in order,
    // while the second block takes its name "Bob" from CONSTRAINT.
    OpenOld("CHARACTER:  {\n}\nCHARACTER:  {\nCONSTRAINT: \"Constraint::Bob\"\n}\nCHARACTER:  {\n}\n"
            "CHARACTER: 1\nCHARACTER:  {\n}\n");
    ASSERT_TRUE(mReader->ReadCharacters(mScene));
    ASSERT_EQ(mScene->GetCharacterCount(), 4);
    const char* const kNames[] = {"Character", "Bob", "Character1", "Character2"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(mScene->GetCharacter(i)->GetName(), kNames[i]);
    }
}

// Links name their models; a model not in the table gives no node.
TEST_F(KFbxReaderOldCharactersTest, LinksFindTheirModelsByName)
{
    // REFERENCE takes its MODEL directly. BASE fills group 0 elements 0 and 1, with Ghost unknown
    // but carrying a template name. GAMEMODEPARENT fills group 8 element 0.
    OpenOld("CHARACTER:  {\nREFERENCE:  {\nMODEL: \"Hips\"\nSOFFSETX: 3\n}\n"
            "BASE:  {\n" +
            Link("", "MODEL: \"Spine\"\n") + Link("", "MODEL: \"Ghost\"\nNAME: \"Template\"\n") +
            "}\nGAMEMODEPARENT:  {\n" + Link("", "MODEL: \"Ctrl\"\n") + "}\n}\n");
    ASSERT_TRUE(mReader->ReadCharacters(mScene));
    const KFbxCharacter* lCharacter = mScene->GetCharacter(0);
    const KFbxCharacterLink lReference = LinkOf(lCharacter, kCharacterReferenceNodeId);
    EXPECT_EQ(lReference.node, Node("Hips"));
    EXPECT_EQ(lReference.sOffset[0], 3.0);
    EXPECT_EQ(LinkOf(lCharacter, KFbxCharacter::GetGroupElementNodeId(0, 0)).node, Node("Spine"));
    const KFbxCharacterLink lGhost = LinkOf(lCharacter, KFbxCharacter::GetGroupElementNodeId(0, 1));
    // The link exists without a node because its NAME field gives it a template name.
    EXPECT_EQ(lGhost.node, nullptr);
    EXPECT_STREQ(lGhost.name.Buffer(), "Template");
    EXPECT_EQ(LinkOf(lCharacter, KFbxCharacter::GetGroupElementNodeId(8, 0)).node, Node("Ctrl"));
}

// A character's input: another character by index, or the plug made from
// its control set; an index outside the scene's characters or plugs sets
// none.
TEST_F(KFbxReaderOldCharactersTest, InputsOfCharactersAndControlSets)
{
    // A takes character 1, which is B. B's control set makes a plug. C's index 7 is outside the
    // five characters. D asks for a control set but has none. E takes character 0, which is A, and
    // still makes a plug.
    OpenOld("CHARACTER:  {\nCONSTRAINT: \"A\"\nINPUTOUTPUTTYPE: 1\nCHARACTERINDEX: 1\n}\n"
            "CHARACTER:  {\nCONSTRAINT: \"B\"\nINPUTOUTPUTTYPE: 2\nCONTROLSET:  {\nTYPE: 1\n}\n}\n"
            "CHARACTER:  {\nCONSTRAINT: \"C\"\nINPUTOUTPUTTYPE: 1\nCHARACTERINDEX: 7\n}\n"
            "CHARACTER:  {\nCONSTRAINT: \"D\"\nINPUTOUTPUTTYPE: 2\n}\n"
            "CHARACTER:  {\nCONSTRAINT: \"E\"\nINPUTOUTPUTTYPE: 1\nCHARACTERINDEX: 0\nCONTROLSET:  {\nTYPE: 1\n}\n}\n");
    ASSERT_TRUE(mReader->ReadCharacters(mScene));
    ASSERT_EQ(mScene->GetCharacterCount(), 5);
    KFbxCharacter* lA = mScene->GetCharacter(0);
    KFbxCharacter* lB = mScene->GetCharacter(1);
    EXPECT_EQ(lA->GetInputType(), eCharacterInput);
    EXPECT_EQ(lA->GetInputObject(), lB);

    // There are two plugs, from B and from E, and D adds none.
    ASSERT_EQ(mScene->GetControlSetPlugCount(), 2);
    KFbxControlSetPlug* lPlug = mScene->GetControlSetPlug(0);
    // A plug is named after its character with "_Ctrl" added.
    EXPECT_STREQ(lPlug->GetName(), "B_Ctrl");
    EXPECT_EQ(lB->GetInputType(), eControlSetInput);
    EXPECT_EQ(lB->GetInputObject(), lPlug);

    // A character input keeps the file's character index when a plug was
    // made too (the plug's index 1 would name B).
    EXPECT_STREQ(mScene->GetControlSetPlug(1)->GetName(), "E_Ctrl");
    EXPECT_EQ(mScene->GetCharacter(4)->GetInputObject(), lA);

    for (int i : {2, 3})
    {
        EXPECT_EQ(mScene->GetCharacter(i)->GetInputObject(), nullptr) << mScene->GetCharacter(i)->GetName();
    }
}

TEST_F(KFbxReaderOldCharactersTest, ControlSetLinksEffectorsAndAuxiliaries)
{
    // The effector name for id 1 is used as a link NAME, which selects that effector's slot.
    const std::string lEffector = KFbxControlSet::GetEffectorName(1);
    // The control set has TYPE 1 and LOCK_XFORM 1. In BASE, the first link has no MODEL and the
    // second is Spine. In EFFECTOR, effector 1 is on Hips with TACTIVE 1 and SHOW 0, "NoEffector"
    // names no effector, and effector 2 points at the unknown Ghost. EFFECTOR_AUX1 puts Spine in
    // effector 1's first auxiliary slot.
    OpenOld("CHARACTER:  {\nMB_CONTROLSET:  {\nTYPE: 1\nLOCK_XFORM: 1\n"
            "REFERENCE:  {\nMODEL: \"Ctrl\"\nNAME: \"RefT\"\n}\n"
            "BASE:  {\n" +
            Link("", "NAME: \"Lost\"\n") + Link("", "MODEL: \"Spine\"\n") +
            "}\n"
            "EFFECTOR:  {\n" +
            Link("", "NAME: \"" + lEffector + "\"\nMODEL: \"Hips\"\nTACTIVE: 1\nSHOW: 0\n") +
            Link("", "NAME: \"NoEffector\"\nMODEL: \"Spine\"\n") +
            Link("", std::string("NAME: \"") + KFbxControlSet::GetEffectorName(2) + "\"\nMODEL: \"Ghost\"\n") +
            "}\n"
            "EFFECTOR_AUX1:  {\n" +
            Link("", "NAME: \"" + lEffector + "\"\nMODEL: \"Spine\"\n") + "}\n}\n}\n");
    ASSERT_TRUE(mReader->ReadCharacters(mScene));
    const KFbxControlSet* lSet = mScene->GetCharacter(0)->GetControlSet();
    EXPECT_EQ(lSet->GetType(), 1);
    EXPECT_TRUE(lSet->GetLockTransform());
    KFbxControlSetLink lLink;
    ASSERT_TRUE(lSet->GetControlSetLink(kCharacterReferenceNodeId, &lLink));
    EXPECT_EQ(lLink.node, Node("Ctrl"));
    EXPECT_STREQ(lLink.templateName.Buffer(), "RefT");
    // A link without a model reads no template name and sets nothing.
    EXPECT_FALSE(lSet->GetControlSetLink(KFbxCharacter::GetGroupElementNodeId(0, 0), nullptr));
    ASSERT_TRUE(lSet->GetControlSetLink(KFbxCharacter::GetGroupElementNodeId(0, 1), &lLink));
    EXPECT_EQ(lLink.node, Node("Spine"));

    KFbxEffector lRead;
    ASSERT_TRUE(lSet->GetEffector(1, &lRead));
    EXPECT_EQ(lRead.node, Node("Hips"));
    EXPECT_TRUE(lRead.translationActive);
    EXPECT_FALSE(lRead.shown);
    // Effector 2 stays unset because its model Ghost is not in the node table.
    EXPECT_FALSE(lSet->GetEffector(2, nullptr));
    KFbxNode* lAux = nullptr;
    ASSERT_TRUE(lSet->GetEffectorAux(1, &lAux, 1));
    EXPECT_EQ(lAux, Node("Spine"));
}

TEST_F(KFbxReaderOldCharactersTest, ParametersSetModesAndValues)
{
    // HipsTOffset gives one VALUE for all axes. ChestTOffset gives separate VALUE0 and VALUE2.
    // NoSuchParameter matches no property and is left out of the expected table.
    OpenOld("CHARACTER:  {\nFILTERSET:  {\n"
            "PARAM:  {\nNAME: \"HipsTOffset\"\nMODE: 1\nVALUE: 2\n}\n"
            "PARAM:  {\nNAME: \"ChestTOffset\"\nVALUE0: 1\nVALUE2: 5\n}\n"
            "PARAM:  {\nNAME: \"NoSuchParameter\"\nVALUE: 9\n}\n}\n}\n");
    ASSERT_TRUE(mReader->ReadCharacters(mScene));
    const KFbxCharacterPropertyValues* lValues = mScene->GetCharacter(0)->GetPropertyValues();
    const struct
    {
        const char* mName;
        double mValue;
    } kCases[] = {{"HipsTOffsetX", 2},  {"HipsTOffsetY", 2},  {"HipsTOffsetZ", 2},
                  {"ChestTOffsetX", 1}, {"ChestTOffsetY", 1}, {"ChestTOffsetZ", 5}};
    for (const auto& lCase : kCases)
    {
        // The ASSERT stops the test on a name that has no property info, before a negative index
        // could reach GetValue.
        const int lIndex = KFbxCharacter::FindPropertyInfo(lCase.mName);
        ASSERT_GE(lIndex, 0) << lCase.mName;
        EXPECT_EQ(lValues->GetValue(lIndex, 0), lCase.mValue) << lCase.mName;
    }
}
} // namespace
