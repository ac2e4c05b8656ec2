// Property blocks of the FBX readers: "Properties60" lines matched to an
// object's properties (and its node attribute's), created when missing, with
// their flags, values, limits and enum names; and the property and user
// property blocks of files before version 6.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/object/kproperty.h"
#include "tests/fileio/fbxreadertesting.h"
#include "tests/foundation/memorytesting.h"

using fbxtest::ReaderTest;

namespace {
// Whether a node's bound property is still promised after a block is read.
struct PromisedCase
{
    const char* mName;
    bool mPromised;
};

class KFbxReaderPropertiesTest : public ReaderTest
{
protected:
    KFbxNode* ReadIntoPromisedAndMadeNodes(const char* pText, void (*pPrepare)(KFbxNode_internal*),
                                           std::initializer_list<PromisedCase> pExpected);
};

double DoubleOf(const KFbxProperty& pProperty)
{
    double lValue = -1.0;
    pProperty.Get(&lValue, eFbxDouble);
    return lValue;
}

TEST_F(KFbxReaderPropertiesTest, LinesSetValuesFlagsAndLimitsByThePropertysOwnType)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "Lamp");
    KFbxLight* lLight = KFbxLight::Create(mManager, "Lamp");
    lNode->SetNodeAttribute(lLight);
    const int lNodeCount = lNode->GetPropertyCount();
    ASSERT_TRUE(Open(R"(
Properties60:  {
	Property: "Lcl Translation", "double", "A+", 1, 2, 3
	Property: "Intensity", "Number", "A", 55
	Property: "Mystery", "NoSuchType", "", 5
	Property: "Weight", "double", "AU", 0.5, -1, 10
	Property: "Label", "KString", "", "hello"
	Property: "Shown", "bool", "", 7
	Property: "Count", "int", "", 12
	Property: "Tint", "ColorRGB", "", 0.25, 0.5, 1
	Property: "Go", "Action", "", 1
}
)"));
    EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));

    // A vector property stays a vector whatever type name the line gives.
    KFbxProperty lTranslation = lNode->FindProperty("Lcl Translation");
    const fbxDouble3 lValue = lTranslation.GetDouble3();
    EXPECT_EQ(lValue[0], 1.0);
    EXPECT_EQ(lValue[2], 3.0);
    EXPECT_TRUE(lTranslation.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_TRUE(lTranslation.GetFlag(eKFbxPropertyFlag8));
    EXPECT_FALSE(lTranslation.GetFlag(eKFbxPropertyUser));
    ASSERT_NE(lTranslation.GetKProperty(), nullptr);
    EXPECT_TRUE(lTranslation.GetKProperty()->GetFlag(eKFbxPropertyFlag8));

    // The attribute's property is found on the attribute, not made on the node.
    EXPECT_EQ(DoubleOf(lLight->FindProperty("Intensity")), 55.0);
    EXPECT_FALSE(lNode->FindProperty("Intensity").IsValid());

    // An unknown type makes a property of no type and reads no value.
    KFbxProperty lMystery = lNode->FindProperty("Mystery");
    ASSERT_TRUE(lMystery.IsValid());
    EXPECT_FALSE(lMystery.GetPropertyDataType().IsValid());

    KFbxProperty lWeight = lNode->FindProperty("Weight");
    EXPECT_EQ(DoubleOf(lWeight), 0.5);
    EXPECT_TRUE(lWeight.GetFlag(eKFbxPropertyUser));
    EXPECT_EQ(lWeight.GetMinLimit(), -1.0);
    EXPECT_EQ(lWeight.GetMaxLimit(), 10.0);
    EXPECT_STREQ(lNode->FindProperty("Label").GetString().Buffer(), "hello");
    bool lShown = false;
    EXPECT_TRUE(lNode->FindProperty("Shown").Get(&lShown, eFbxBool));
    EXPECT_TRUE(lShown);
    EXPECT_EQ(DoubleOf(lNode->FindProperty("Count")), 12.0);
    EXPECT_EQ(lNode->FindProperty("Tint").GetDouble3()[1], 0.5);
    EXPECT_TRUE(lNode->FindProperty("Go").IsValid());
    // Only the lines without a property made new ones.
    EXPECT_EQ(lNode->GetPropertyCount(), lNodeCount + 7);
}

// Writes a "Property" line for pProperty holding the value it has now.
void WriteLineOf(KFbx& pFile, const KFbxProperty& pProperty)
{
    pFile.FieldWriteBegin("Property");
    pFile.FieldWriteC(pProperty.GetName().Buffer());
    pFile.FieldWriteC(pProperty.GetPropertyDataType().GetName());
    pFile.FieldWriteC(pProperty.GetFlag(eKFbxPropertyAnimatable) ? "A" : "");
    switch (pProperty.GetPropertyDataType().GetType())
    {
    case eFbxBool:
    case eFbxInt:
    case eFbxEnum:
    {
        int lValue = 0;
        pProperty.Get(&lValue, eFbxInt);
        pFile.FieldWriteI(lValue);
        break;
    }
    case eFbxFloat:
    case eFbxDouble: pFile.FieldWriteD(DoubleOf(pProperty)); break;
    case eFbxDouble3:
    case eFbxDouble4:
    case eFbxDouble44:
    {
        fbxDouble44 lValue;
        const EFbxType lType = pProperty.GetPropertyDataType().GetType();
        pProperty.Get(&lValue, lType);
        const int lCount = lType == eFbxDouble3 ? 3 : lType == eFbxDouble4 ? 4 : 16;
        for (int i = 0; i < lCount; ++i)
        {
            pFile.FieldWriteD(lValue[i / 4][i % 4]);
        }
        break;
    }
    case eFbxString: pFile.FieldWriteC(pProperty.GetString().Buffer()); break;
    case eFbxTime:
    {
        KTime lValue;
        pProperty.Get(&lValue, eFbxTime);
        pFile.FieldWriteT(lValue);
        break;
    }
    default: break;
    }
    pFile.FieldWriteEnd();
}

// A model of a node attribute whose block names more of the node's own
// properties than the attribute has, before or after the attribute's lines:
// each attribute line still sets the attribute, in either encoding.
TEST_F(KFbxReaderPropertiesTest, AttributeLinesBeforeOrAfterManyNodeLinesSetTheAttribute)
{
    struct Case
    {
        const char* mType;
        KFbxNodeAttribute* (*mCreate)(KFbxSdkManager*);
    };
    const Case kCases[] = {
        {"Light", [](KFbxSdkManager* pManager) -> KFbxNodeAttribute* { return KFbxLight::Create(pManager, ""); }},
        {"LimbNode", [](KFbxSdkManager* pManager) -> KFbxNodeAttribute* { return KFbxSkeleton::Create(pManager, ""); }},
    };
    // Each kind's lines that differ from its defaults.
    const auto lWriteAttributeLines = [](KFbx& pFile, bool pLight) {
        if (pLight)
        {
            pFile.FieldWriteBegin("Property");
            pFile.FieldWriteC("CastShadows");
            pFile.FieldWriteC("bool");
            pFile.FieldWriteC("");
            pFile.FieldWriteI(1);
            pFile.FieldWriteEnd();
        }
        pFile.FieldWriteBegin("Property");
        pFile.FieldWriteC(pLight ? "FarAttenuationEnd" : "Size");
        pFile.FieldWriteC("double");
        pFile.FieldWriteC("");
        pFile.FieldWriteD(pLight ? 60.0 : 19.82);
        pFile.FieldWriteEnd();
    };
    KFbxNode* lModel = KFbxNode::Create(mManager, "Model");
    for (const Case& lCase : kCases)
    {
        const bool lLight = std::string(lCase.mType) == "Light";
        // All but the node's last property: the cursor stays past the
        // attribute's count instead of wrapping back to 0.
        const int lNodeLines = lModel->GetPropertyCount() - 1;
        KFbxNodeAttribute* lKind = lCase.mCreate(mManager);
        ASSERT_GT(lNodeLines, lKind->GetPropertyCount() + 2) << lCase.mType;
        lKind->Destroy();
        for (bool lAttributeFirst : {false, true})
        {
            for (bool lBinary : {true, false})
            {
                SCOPED_TRACE(std::string(lCase.mType) + (lAttributeFirst ? " attribute first" : " node first") +
                             (lBinary ? " binary" : " ascii"));
                const std::string lBytes = fbxtest::WriteInMemory(
                    [&](KFbx& pFile) {
                        pFile.FieldWriteBegin("Definitions");
                        pFile.FieldWriteBlockBegin();
                        pFile.FieldWriteBegin("ObjectType");
                        pFile.FieldWriteC("Model");
                        pFile.FieldWriteBlockBegin();
                        pFile.FieldWriteBlockEnd();
                        pFile.FieldWriteEnd();
                        pFile.FieldWriteBlockEnd();
                        pFile.FieldWriteEnd();
                        pFile.FieldWriteBegin("Objects");
                        pFile.FieldWriteBlockBegin();
                        pFile.FieldWriteBegin("Model");
                        pFile.FieldWriteC("Model::Joint");
                        pFile.FieldWriteC(lCase.mType);
                        pFile.FieldWriteBlockBegin();
                        pFile.FieldWriteBegin("Version");
                        pFile.FieldWriteI(232);
                        pFile.FieldWriteEnd();
                        pFile.FieldWriteBegin("Properties60");
                        pFile.FieldWriteBlockBegin();
                        if (lAttributeFirst)
                        {
                            lWriteAttributeLines(pFile, lLight);
                        }
                        for (int i = 0; i < lNodeLines; ++i)
                        {
                            WriteLineOf(pFile, lModel->GetProperty(i));
                        }
                        if (!lAttributeFirst)
                        {
                            lWriteAttributeLines(pFile, lLight);
                        }
                        pFile.FieldWriteBlockEnd();
                        pFile.FieldWriteEnd();
                        pFile.FieldWriteBlockEnd();
                        pFile.FieldWriteEnd();
                        pFile.FieldWriteBlockEnd();
                        pFile.FieldWriteEnd();
                        pFile.FieldWriteBegin("Connections");
                        pFile.FieldWriteBlockBegin();
                        pFile.FieldWriteBegin("Connect");
                        pFile.FieldWriteC("OO");
                        pFile.FieldWriteC("Model::Joint");
                        pFile.FieldWriteC("Model::Scene");
                        pFile.FieldWriteEnd();
                        pFile.FieldWriteBlockEnd();
                        pFile.FieldWriteEnd();
                    },
                    lBinary);
                const std::string lPath = mFolder.Path() + (lBinary ? "/joint.fbx" : "/joint_ascii.fbx");
                fbxtest::WriteBytes(lPath, lBytes);
                KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
                ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
                ASSERT_TRUE(lImporter->Import(mScene)) << lImporter->GetError().GetLastErrorString();
                lImporter->Destroy();
                KFbxNode* lJoint = mScene->GetRootNode()->FindChild("Joint");
                ASSERT_NE(lJoint, nullptr);
                KFbxNodeAttribute* lAttribute = lJoint->GetNodeAttribute();
                ASSERT_NE(lAttribute, nullptr);
                if (lLight)
                {
                    bool lCast = false;
                    EXPECT_TRUE(lAttribute->FindProperty("CastShadows").Get(&lCast, eFbxBool));
                    EXPECT_TRUE(lCast);
                    EXPECT_EQ(DoubleOf(lAttribute->FindProperty("FarAttenuationEnd")), 60.0);
                }
                else
                {
                    EXPECT_EQ(static_cast<KFbxSkeleton*>(lAttribute)->GetSize(), 19.82);
                }
                // The lines went to the attribute only.
                EXPECT_FALSE(lJoint->FindProperty("CastShadows").IsValid());
                EXPECT_FALSE(lJoint->FindProperty("FarAttenuationEnd").IsValid());
                EXPECT_FALSE(lJoint->FindProperty("Size").IsValid());
            }
        }
    }
}

// Names longer than any short text buffer, made and found; and type texts
// that name an action or an event, for which a found property reads no value,
// beside ones that only look like them.
TEST_F(KFbxReaderPropertiesTest, LongNamesAndActionTypesOnFoundProperties)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "Long");
    const std::string lFound(100, 'f');
    const std::string lMade = std::string(200, 'm') + "!";
    KFbxProperty lFoundProperty = KFbxProperty::Create(lNode, lFound.c_str(), DTNumber);
    ASSERT_TRUE(lFoundProperty.IsValid());
    ASSERT_TRUE(Open("Properties60:  {\n"
                     "\tProperty: \"" + lFound + "\", \"Number\", \"U\", 3, -2, 5\n"
                     "\tProperty: \"" + lMade + "\", \"Number\", \"AU\", 4, 0, 9\n"
                     "\tProperty: \"Lcl Translation\", \"Action\", \"A+\", 7, 8, 9\n"
                     "\tProperty: \"Lcl Rotation\", \"event\", \"A+\", 7, 8, 9\n"
                     "\tProperty: \"Lcl Scaling\", \"Actions\", \"A+\", 2, 3, 4\n"
                     "\tProperty: \"Visibility\", \"even\", \"A+\", 0.5\n"
                     "}\n"));
    EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));

    EXPECT_EQ(DoubleOf(lFoundProperty), 3.0);
    EXPECT_EQ(lFoundProperty.GetMinLimit(), -2.0);
    EXPECT_EQ(lFoundProperty.GetMaxLimit(), 5.0);
    const KFbxProperty lMadeProperty = lNode->FindProperty(lMade.c_str());
    ASSERT_TRUE(lMadeProperty.IsValid());
    EXPECT_STREQ(lMadeProperty.GetName().Buffer(), lMade.c_str());
    EXPECT_EQ(DoubleOf(lMadeProperty), 4.0);
    EXPECT_EQ(lMadeProperty.GetMaxLimit(), 9.0);
    EXPECT_TRUE(lMadeProperty.GetFlag(eKFbxPropertyAnimatable));

    const struct
    {
        const char* mName;
        double mX;
        double mY;
    } kChannels[] = {{"Lcl Translation", 0.0, 0.0}, {"Lcl Rotation", 0.0, 0.0}, {"Lcl Scaling", 2.0, 3.0}};
    for (const auto& lCase : kChannels)
    {
        const KFbxProperty lChannel = lNode->FindProperty(lCase.mName);
        ASSERT_TRUE(lChannel.IsValid()) << lCase.mName;
        EXPECT_EQ(lChannel.GetDouble3()[0], lCase.mX) << lCase.mName;
        EXPECT_EQ(lChannel.GetDouble3()[1], lCase.mY) << lCase.mName;
        EXPECT_TRUE(lChannel.GetFlag(eKFbxPropertyFlag8)) << lCase.mName;
    }
    EXPECT_EQ(DoubleOf(lNode->FindProperty("Visibility")), 0.5);
}

TEST_F(KFbxReaderPropertiesTest, FlagLettersSetAndClearEachFlag)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "Obj");
    KFbxProperty lSize = KFbxProperty::Create(lObject, "Size", DTNumber);
    lSize.ModifyFlag(eKFbxPropertyUser | eKFbxPropertyFlag8, true);
    const struct
    {
        const char* mLetters;
        bool mAnimatable;
        bool mUser;
        bool mPlus;
    } kCases[] = {
        {"A+", true, false, true}, {"U", false, true, false}, {"", false, false, false}, {"UA+x", true, true, true}};
    // A listener told the flags changed finds them all as the line leaves them.
    struct FlagsSeen
    {
        KProperty* mMirror;
        std::vector<std::pair<bool, bool>> mSeen;
        static void OnPlugEvent(void* pReceiver, const KPlugRoute*, int pKind, KPlug* pSender, const void*,
                                const void*, const void*)
        {
            FlagsSeen* lSelf = static_cast<FlagsSeen*>(pReceiver);
            if (pKind == eKPlugFlagsChanged && pSender == lSelf->mMirror)
            {
                lSelf->mSeen.emplace_back(lSelf->mMirror->IsAnimatable(), lSelf->mMirror->IsInfoFlag64());
            }
        }
    } lListener{lSize.GetKProperty(), {}};
    lSize.GetKProperty()->GetObject()->AddListener(&lListener, nullptr, &FlagsSeen::OnPlugEvent, nullptr);
    for (const auto& lCase : kCases)
    {
        ASSERT_TRUE(Open(std::string("Properties60:  {\n\tProperty: \"Size\", \"double\", \"") + lCase.mLetters +
                         "\", 1, 0, 2\n}\n"));
        lListener.mSeen.clear();
        mReader6->ReadProperties(lObject, nullptr);
        ASSERT_FALSE(lListener.mSeen.empty()) << lCase.mLetters;
        for (const auto& [lAnimatable, lUser] : lListener.mSeen)
        {
            EXPECT_EQ(lAnimatable, lCase.mAnimatable) << lCase.mLetters;
            EXPECT_EQ(lUser, lCase.mUser) << lCase.mLetters;
        }
        EXPECT_EQ(lSize.GetFlag(eKFbxPropertyAnimatable), lCase.mAnimatable) << lCase.mLetters;
        EXPECT_EQ(lSize.GetFlag(eKFbxPropertyUser), lCase.mUser) << lCase.mLetters;
        EXPECT_EQ(lSize.GetFlag(eKFbxPropertyFlag8), lCase.mPlus) << lCase.mLetters;
        EXPECT_EQ(lSize.GetKProperty()->GetFlag(eKFbxPropertyFlag8), lCase.mPlus) << lCase.mLetters;
    }
}

TEST_F(KFbxReaderPropertiesTest, EnumTextsGiveOneNameForEachPiece)
{
    const struct
    {
        const char* mText;
        std::vector<std::string> mNames;
    } kCases[] = {{"Low~Mid~High", {"Low", "Mid", "High"}},
                  {"Low~Mid~High~", {"Low", "Mid", "High"}},
                  {"Low~~High", {"Low", "", "High"}},
                  {"", {""}}};
    int lCount = 0;
    for (const auto& lCase : kCases)
    {
        KFbxObject* lObject = KFbxObject::Create(mManager, "Obj");
        ASSERT_TRUE(Open(std::string("Properties60:  {\n\tProperty: \"Level") + std::to_string(++lCount) +
                         "\", \"enum\", \"U\", 2, \"" + lCase.mText + "\"\n}\n"));
        mReader6->ReadProperties(lObject, nullptr);
        KFbxProperty lLevel = lObject->FindProperty(("Level" + std::to_string(lCount)).c_str());
        ASSERT_EQ(lLevel.GetEnumCount(), int(lCase.mNames.size())) << lCase.mText;
        for (int i = 0; i < lLevel.GetEnumCount(); ++i)
        {
            EXPECT_EQ(lLevel.GetEnumValue(i), lCase.mNames[size_t(i)]) << lCase.mText;
        }
        int lValue = 0;
        lLevel.Get(&lValue, eFbxInt);
        EXPECT_EQ(lValue, 2) << lCase.mText;
    }
}

// Lines cut short or holding values of the wrong kind read zeros where values
// are missing and never stop the lines after them.
TEST_F(KFbxReaderPropertiesTest, ShortAndIllTypedLinesReadZerosAndTheBlockGoesOn)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "Cut");
    ASSERT_TRUE(Open(R"(
Properties60:  {
	Property: "Lcl Translation", "Vector3D", "A", 4
	Property:
	Property: "Grid", "matrix4x4", "", 1, 2
	Property: "Level", "enum", "U"
	Property: "Rate", "double", "U", "fast"
	Property: 5, 6, 7
	Property: "Count", "int", "", 7
}
)"));
    EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
    const fbxDouble3 lTranslation = lNode->FindProperty("Lcl Translation").GetDouble3();
    EXPECT_EQ(lTranslation[0], 4.0);
    EXPECT_EQ(lTranslation[1], 0.0);
    const fbxDouble44 lGrid = lNode->FindProperty("Grid").GetDouble44();
    EXPECT_EQ(lGrid[0][1], 2.0);
    EXPECT_EQ(lGrid[3][3], 0.0);
    EXPECT_EQ(lNode->FindProperty("Level").GetEnumCount(), 1);
    EXPECT_EQ(DoubleOf(lNode->FindProperty("Rate")), 0.0);
    EXPECT_EQ(DoubleOf(lNode->FindProperty("Count")), 7.0);
}

// Lines go to the property of their name at or after the cursor (one step per
// matched line, wrapping at the object's count), else to the first of the name:
// with a name twice, the order of the lines picks which one each line sets.
TEST_F(KFbxReaderPropertiesTest, ALineSetsTheRepeatedNameAtOrAfterTheCursor)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "Obj");
    const int lBase = lObject->GetPropertyCount();
    KFbxProperty lFirst = KFbxProperty::Create(lObject, "Dup", DTNumber, "", true);
    KFbxProperty::Create(lObject, "Other", DTNumber, "", true);
    KFbxProperty lSecond = KFbxProperty::Create(lObject, "Dup", DTNumber, "", true);
    ASSERT_EQ(lObject->GetPropertyCount(), lBase + 3);
    // Each line's cursor is lBase plus the lines matched before it.
    std::string lText = "Properties60:  {\n";
    for (int i = 0; i < lBase; ++i)
    {
        lText += "\tProperty: \"" + std::string(lObject->GetProperty(i).GetName().Buffer()) + "\", \"\", \"\"\n";
    }
    lText += "\tProperty: \"Other\", \"double\", \"\", 1\n" // found past the cursor
             "\tProperty: \"Dup\", \"double\", \"\", 2\n"   // the first lies before: the second
             "\tProperty: \"Dup\", \"double\", \"\", 3\n"   // at the cursor: the second
             "\tProperty: \"Dup\", \"double\", \"\", 4\n"   // the cursor wrapped: the first
             "}\n";
    ASSERT_TRUE(Open(lText.c_str()));
    EXPECT_TRUE(mReader6->ReadProperties(lObject, nullptr));
    EXPECT_EQ(lObject->GetPropertyCount(), lBase + 3);
    EXPECT_EQ(DoubleOf(lObject->FindProperty("Other")), 1.0);
    EXPECT_EQ(DoubleOf(lSecond), 3.0);
    EXPECT_EQ(DoubleOf(lFirst), 4.0);
}

// A node with a name twice, whose lines follow its property order, before or
// after its attribute's lines: each of the node's lines sets the property it
// stands for, and the attribute's lines set the attribute; a last line for a
// name that both have sets the node's.
TEST_F(KFbxReaderPropertiesTest, ARepeatedNodeNameKeepsItsOrderBesideTheAttributesLines)
{
    for (bool lAttributeFirst : {false, true})
    {
        SCOPED_TRACE(lAttributeFirst ? "attribute first" : "node first");
        KFbxNode* lNode = KFbxNode::Create(mManager, "Model");
        KFbxLight* lLight = KFbxLight::Create(mManager, "Lamp");
        lNode->SetNodeAttribute(lLight);
        KFbxProperty lFirst = KFbxProperty::Create(lNode, "Dup", DTNumber, "", true);
        KFbxProperty lSecond = KFbxProperty::Create(lNode, "Dup", DTNumber, "", true);
        KFbxProperty lShared = KFbxProperty::Create(lNode, "Shared", DTNumber, "", true);
        KFbxProperty lLightShared = KFbxProperty::Create(lLight, "Shared", DTNumber, "", true);
        const double lSeven = 7.0;
        lLightShared.Set(&lSeven, eFbxDouble);
        const std::string lAttributeLines = "\tProperty: \"CastShadows\", \"bool\", \"\", 1\n"
                                            "\tProperty: \"FarAttenuationEnd\", \"double\", \"\", 60\n";
        std::string lText = "Properties60:  {\n" + (lAttributeFirst ? lAttributeLines : "");
        for (int i = 0; i < lNode->GetPropertyCount(); ++i)
        {
            const KFbxProperty lProperty = lNode->GetProperty(i);
            if (lProperty == lShared)
            {
                continue;
            }
            const std::string lValue = lProperty == lFirst ? "2" : lProperty == lSecond ? "3" : "";
            lText += "\tProperty: \"" + std::string(lProperty.GetName().Buffer()) + "\", \"\", \"\"" +
                     (lValue.empty() ? "" : ", " + lValue) + "\n";
        }
        lText += (lAttributeFirst ? "" : lAttributeLines) + "\tProperty: \"Shared\", \"double\", \"\", 5\n}\n";
        ASSERT_TRUE(Open(lText.c_str()));
        EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
        EXPECT_EQ(DoubleOf(lFirst), 2.0);
        EXPECT_EQ(DoubleOf(lSecond), 3.0);
        bool lCast = false;
        EXPECT_TRUE(lLight->FindProperty("CastShadows").Get(&lCast, eFbxBool));
        EXPECT_TRUE(lCast);
        EXPECT_EQ(DoubleOf(lLight->FindProperty("FarAttenuationEnd")), 60.0);
        EXPECT_EQ(DoubleOf(lShared), 5.0);
        EXPECT_EQ(DoubleOf(lLightShared), 7.0);
    }
}

// A value of the property's type as a line gives it.
std::string LineValue(const KFbxProperty& pProperty)
{
    switch (pProperty.GetPropertyDataType().GetType())
    {
    case eFbxBool: return "1";
    case eFbxInt:
    case eFbxEnum: return "2";
    case eFbxFloat:
    case eFbxDouble: return "2.5";
    case eFbxDouble3: return "1.5, -2, 3";
    case eFbxDouble4: return "1.5, -2, 3, 0.5";
    case eFbxDouble44: return "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16";
    case eFbxString: return "\"text\"";
    case eFbxTime: return "46186158000";
    default: return "1";
    }
}

void ExpectSameCurves(const KFCurveNode* pA, const KFCurveNode* pB, const std::string& pPath)
{
    ASSERT_EQ(pA->GetCount(), pB->GetCount()) << pPath;
    ASSERT_EQ(pA->FCurveGet() != nullptr, pB->FCurveGet() != nullptr) << pPath;
    if (pA->FCurveGet())
    {
        EXPECT_EQ(pA->FCurveGet()->GetValue(), pB->FCurveGet()->GetValue()) << pPath;
    }
    for (int i = 0; i < pA->GetCount(); ++i)
    {
        ExpectSameCurves(pA->Get(i), pB->Get(i), pPath + "/" + pA->Get(i)->GetName());
    }
}

// Every property of two objects alike: order, names, types, flags on both
// sides, limits, enum names, values, and what a name search finds.
void ExpectSameProperties(KFbxObject* pA, KFbxObject* pB)
{
    ASSERT_EQ(pA->GetPropertyCount(), pB->GetPropertyCount());
    for (int i = 0; i < pA->GetPropertyCount(); ++i)
    {
        const KFbxProperty lA = pA->GetProperty(i);
        const KFbxProperty lB = pB->GetProperty(i);
        const std::string lName = lA.GetName().Buffer();
        ASSERT_EQ(lName, lB.GetName().Buffer()) << i;
        EXPECT_STREQ(lA.GetLabel().Buffer(), lB.GetLabel().Buffer()) << lName;
        EXPECT_TRUE(lA.GetPropertyDataType() == lB.GetPropertyDataType()) << lName;
        for (int lFlag : {eKFbxPropertyAnimatable, eKFbxPropertyUser, eKFbxPropertyPublic, eKFbxPropertyFlag8,
                          eKFbxPropertyFoundOrCreated})
        {
            EXPECT_EQ(lA.GetFlag(lFlag), lB.GetFlag(lFlag)) << lName << " flag " << lFlag;
        }
        EXPECT_EQ(lA.GetMinLimit(), lB.GetMinLimit()) << lName;
        EXPECT_EQ(lA.GetMaxLimit(), lB.GetMaxLimit()) << lName;
        ASSERT_EQ(lA.GetEnumCount(), lB.GetEnumCount()) << lName;
        for (int e = 0; e < lA.GetEnumCount(); ++e)
        {
            EXPECT_STREQ(lA.GetEnumValue(e), lB.GetEnumValue(e)) << lName;
        }
        // References and streams have no value to compare.
        const EFbxType lType = lA.GetPropertyDataType().GetType();
        if (lType >= eFbxBool && lType <= eFbxTime)
        {
            EXPECT_TRUE(lA.CompareValue(lB)) << lName;
        }
        ASSERT_EQ(lA.GetKProperty() != nullptr, lB.GetKProperty() != nullptr) << lName;
        if (KProperty* lMirror = lA.GetKProperty())
        {
            EXPECT_EQ(lMirror->GetInfo().mFlags, lB.GetKProperty()->GetInfo().mFlags) << lName;
            EXPECT_EQ(lMirror->GetFlag(eKFbxPropertyFlag8), lB.GetKProperty()->GetFlag(eKFbxPropertyFlag8)) << lName;
            EXPECT_EQ(lMirror->GetMin(), lB.GetKProperty()->GetMin()) << lName;
            EXPECT_EQ(lMirror->GetMax(), lB.GetKProperty()->GetMax()) << lName;
            EXPECT_STREQ(lMirror->GetLabel(), lB.GetKProperty()->GetLabel()) << lName;
        }
        EXPECT_EQ(pA->FindProperty(lName.c_str()) == lA, pB->FindProperty(lName.c_str()) == lB) << lName;
    }
}

// Reads one block into two nodes prepared alike, the first with its handles
// still promised and the second with them made, checks which of the first's
// bound properties the block left promised and that the two come out alike.
// Returns the first node for the caller's own checks.
KFbxNode* KFbxReaderPropertiesTest::ReadIntoPromisedAndMadeNodes(const char* pText,
                                                                 void (*pPrepare)(KFbxNode_internal*),
                                                                 std::initializer_list<PromisedCase> pExpected)
{
    KFbxNode* lNodes[2] = {KFbxNode::Create(mManager, "Model"), KFbxNode::Create(mManager, "Model")};
    for (KFbxNode* lNode : lNodes)
    {
        if (pPrepare)
        {
            pPrepare(lNode->GetNodeInternal());
        }
    }
    lNodes[1]->GetPropertyCount();
    for (KFbxNode* lNode : lNodes)
    {
        EXPECT_TRUE(Open(pText));
        EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
    }
    EXPECT_TRUE(lNodes[0]->AreHandlesOnlyPromised());
    const KFbxNode_internal* lInternal = lNodes[0]->GetNodeInternal();
    for (const PromisedCase& lCase : pExpected)
    {
        const int lIndex = lInternal->FindPropertyIndexByName(lCase.mName);
        EXPECT_GE(lIndex, 0) << lCase.mName;
        EXPECT_EQ(lIndex >= 0 && lInternal->GetPromisedProperty(lIndex) != nullptr, lCase.mPromised) << lCase.mName;
    }
    ExpectSameProperties(lNodes[0], lNodes[1]);
    return lNodes[0];
}

// A node and its attribute read a block whose lines name every property they
// have, with each flag shape, and make user properties of every type: read
// while their handles are still to be made, or after they were, the objects
// come out alike, channels included, whether take 0 is still promised or made.
TEST_F(KFbxReaderPropertiesTest, ABlockReadBeforeTheHandlesAreMadeLeavesWhatItLeavesAfter)
{
    const char* const kFlagShapes[] = {"A+", "A", "U", "", "AU+", "+", "AU", "U+"};
    const int kShapes = int(sizeof(kFlagShapes) / sizeof(kFlagShapes[0]));
    std::string lText = "Properties60:  {\n";
    int lLine = 0;
    for (KFbxObject* lObject : {static_cast<KFbxObject*>(KFbxNode::Create(mManager, "Model")),
                                static_cast<KFbxObject*>(KFbxLight::Create(mManager, "Light"))})
    {
        // Every fifth property, and the visibility, is left as it is.
        for (int i = 0; i < lObject->GetPropertyCount(); ++i, ++lLine)
        {
            const KFbxProperty lProperty = lObject->GetProperty(i);
            if (i % 5 == 4 || lProperty.GetName() == "Visibility")
            {
                continue;
            }
            const std::string lFlags = kFlagShapes[lLine % kShapes];
            lText += "\tProperty: \"" + std::string(lProperty.GetName().Buffer()) + "\", \"" +
                     lProperty.GetPropertyDataType().GetName() + "\", \"" + lFlags + "\", " + LineValue(lProperty);
            if (lFlags.find('U') != std::string::npos)
            {
                lText += lProperty.GetPropertyDataType().GetType() == eFbxEnum ? ", \"One~Two~Three\"" : ", -5, 50";
            }
            lText += "\n";
        }
    }
    // New properties, with and without limits; a name again, out of order.
    lText += R"(	Property: "Weight", "Number", "AU", 7, 0, 100
	Property: "Steps", "int", "U", 3, 1, 9
	Property: "Ratio", "float", "AU+", 0.25, 0, 1
	Property: "Fast", "bool", "U", 1, 0, 1
	Property: "Bare", "double", "A", 4
	Property: "Mode", "enum", "U", 1, "Off~On"
	Property: "Tint", "ColorRGB", "A+", 0.25, 0.5, 1
	Property: "Aim", "Vector", "AU", 1, 2, 3
	Property: "Note", "KString", "U", "hello"
	Property: "When", "KTime", "", 46186158000
	Property: "Grid", "matrix4x4", "", 1, 2, 3
	Property: "Mystery", "NoSuchType", "U", 5
	Property: "Go", "Action", "", 1
	Property: "Lcl Translation", "Lcl Translation", "A", 9, 8, 7
	Property: "Weight", "Number", "AU", 8, -1, 1
}
)";
    for (bool lTakeMade : {false, true})
    {
        SCOPED_TRACE(lTakeMade ? "take made" : "take promised");
        KFbxNode* lNodes[2];
        KFbxLight* lLights[2];
        for (int k = 0; k < 2; ++k)
        {
            lNodes[k] = KFbxNode::Create(mManager, "Lamp");
            lLights[k] = KFbxLight::Create(mManager, "Lamp");
            lNodes[k]->SetNodeAttribute(lLights[k]);
            if (lTakeMade)
            {
                // The channel of a property no line names still takes the
                // value the property has when the block is read.
                lNodes[k]->GetTakeNodeCount();
                lNodes[k]->GetInternal()->FindProperty("Visibility")->SetDouble(0.5);
            }
        }
        lNodes[1]->GetPropertyCount();
        lLights[1]->GetPropertyCount();
        for (KFbxNode* lNode : lNodes)
        {
            ASSERT_TRUE(Open(lText));
            EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
        }
        ExpectSameProperties(lNodes[0], lNodes[1]);
        ExpectSameProperties(lLights[0], lLights[1]);
        ASSERT_EQ(lNodes[0]->GetTakeNodeCount(), lNodes[1]->GetTakeNodeCount());
        ExpectSameCurves(lNodes[0]->GetDefaultTakeNode()->GetKFCurveNode(),
                         lNodes[1]->GetDefaultTakeNode()->GetKFCurveNode(), "");
    }
}

// Lines written into a node's private part while its handles are promised
// raise no events when nothing hears that part; a container or a parent plug
// that would hear them is told of each flag and value the lines set, in order.
TEST_F(KFbxReaderPropertiesTest, LinesWrittenPrivatelyAreToldToWhatHearsThePrivatePart)
{
    using Heard = std::vector<std::pair<int, KPlug*>>;
    struct Container : KObject
    {
        Heard mHeard;
        bool OnMemberValueEvent(KObject*, const KPlugRoute*, int pKind, KPlug* pSender, const void*, const void*,
                                const void*) override
        {
            mHeard.emplace_back(pKind, pSender);
            return true;
        }
        bool OnMemberPlugEvent(KObject*, const KPlugRoute*, int pKind, KPlug* pSender, const void*, const void*,
                               const void*) override
        {
            mHeard.emplace_back(pKind, pSender);
            return true;
        }
    };
    struct Parent : KPlug
    {
        Heard mHeard;
        bool NotifyValueEvent(const KPlugRoute*, int pKind, KPlug* pSender, const void*, const void*,
                              const void*) override
        {
            mHeard.emplace_back(pKind, pSender);
            return true;
        }
        bool NotifyPlugEvent(const KPlugRoute*, int pKind, KPlug* pSender, const void*, const void*,
                             const void*) override
        {
            mHeard.emplace_back(pKind, pSender);
            return true;
        }
    };
    const char* const kText = R"(Properties60:  {
	Property: "RotationOffset", "Vector3D", "+", 1, 2, 3
	Property: "Weight", "Number", "AU", 7, 0, 100
}
)";
    for (bool lByParent : {false, true})
    {
        SCOPED_TRACE(lByParent ? "parent" : "container");
        KFbxNode* lNode = KFbxNode::Create(mManager, "Model");
        KFbxObject_internal* lInternal = lNode->GetInternal();
        Container lContainer;
        Parent lParent;
        // Both let go before they go, whatever stops the case.
        struct Detach
        {
            KFbxObject_internal* mInternal;
            ~Detach()
            {
                mInternal->SetParent(nullptr);
                mInternal->SetContainer(nullptr);
            }
        } lDetach{lInternal};
        if (lByParent)
        {
            lInternal->SetParent(&lParent);
        }
        else
        {
            lInternal->SetContainer(&lContainer);
        }
        // Neither is a listener: the lines go to the private properties.
        ASSERT_TRUE(lNode->AreHandlesOnlyPromised());
        ASSERT_TRUE(Open(kText));
        EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
        KProperty* lOffset = lInternal->FindProperty("RotationOffset");
        KProperty* lWeight = lInternal->FindProperty("Weight");
        ASSERT_TRUE(lOffset && lWeight);
        // Each line's flags, then its value.
        const Heard lTold = {{eKPlugFlagsChanged, lOffset}, {eKPlugValueChanging, lOffset},
                             {eKPlugValueChanged, lOffset}, {eKPlugFlagsChanged, lWeight},
                             {eKPlugValueChanging, lWeight}, {eKPlugValueChanged, lWeight}};
        EXPECT_EQ(lByParent ? lParent.mHeard : lContainer.mHeard, lTold);
    }
}

// Lines for a node's object-reference properties carry flags only: read while
// the node's handles are still to be made, they leave the handles promised,
// and the node comes out as one whose handles were made first.
TEST_F(KFbxReaderPropertiesTest, ReferenceLinesLeaveTheHandlesPromised)
{
    const char* const kText = R"(Properties60:  {
	Property: "LookAtProperty", "object", "AU+"
	Property: "UpVectorProperty", "object", ""
	Property: "Show", "bool", "", 0
}
)";
    const KFbxNode* lNode = ReadIntoPromisedAndMadeNodes(kText, nullptr, {});
    const KFbxProperty lLookAt = lNode->FindProperty("LookAtProperty");
    EXPECT_TRUE(lLookAt.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_TRUE(lLookAt.GetFlag(eKFbxPropertyUser));
    EXPECT_TRUE(lLookAt.GetFlag(eKFbxPropertyFlag8));
}

// Each request such a block makes is refused in turn: whatever the line left
// private or listed, every handle made afterwards carries its private
// property's flags, and the reference keeps the line's flags once a read
// is not refused.
TEST_F(KFbxReaderPropertiesTest, ReferenceLinesRefusedAnyRequestLeaveHandlesAgreeingWithTheirProperties)
{
    const char* const kText = R"(Properties60:  {
	Property: "Show", "bool", "", 0
	Property: "LookAtProperty", "object", "AU+"
	Property: "Visibility", "Visibility", "A+", 0.5
}
)";
    const int kFlags[] = {eKFbxPropertyAnimatable, eKFbxPropertyUser, eKFbxPropertyFlag8};
    uint64_t lRefused = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        ASSERT_TRUE(Open(kText));
        KFbxNode* lNode = KFbxNode::Create(mManager, "Model");
        ASSERT_TRUE(lNode->AreHandlesOnlyPromised());
        bool lFailed = false;
        {
            AllocationMeter lMeter(lRequest);
            (void)mReader6->ReadProperties(lNode, nullptr);
            lFailed = lMeter.Failed();
        }
        for (int i = 0; i < lNode->GetPropertyCount(); ++i)
        {
            const KFbxProperty lHandle = lNode->GetProperty(i);
            KProperty* lPrivate = lHandle.GetKProperty();
            ASSERT_NE(lPrivate, nullptr) << "request " << lRequest << " property " << i;
            EXPECT_EQ(lHandle.GetFlag(eKFbxPropertyAnimatable), lPrivate->HasInfoFlag(eKPropertyInfoAnimatable));
            EXPECT_EQ(lHandle.GetFlag(eKFbxPropertyUser), lPrivate->HasInfoFlag(eKPropertyInfoUser));
            EXPECT_EQ(lHandle.GetFlag(eKFbxPropertyFlag8), lPrivate->GetFlag(eKFbxPropertyFlag8));
        }
        if (!lFailed)
        {
            const KFbxProperty lLookAt = lNode->FindProperty("LookAtProperty");
            for (int lFlag : kFlags)
            {
                EXPECT_TRUE(lLookAt.GetFlag(lFlag)) << lFlag;
            }
            lNode->Destroy();
            break;
        }
        ++lRefused;
        lNode->Destroy();
    }
    EXPECT_GT(lRefused, 0u);
}

// Lines that give a node's bound property the flags its making gives and the
// value it holds already leave it promised, of every kind of value; a line
// that changes the value (a negative zero included) or a flag makes it. The
// node comes out as one whose handles were made first.
TEST_F(KFbxReaderPropertiesTest, LinesThatChangeNothingLeaveBoundPropertiesPromised)
{
    const char* const kText = R"(Properties60:  {
	Property: "QuaternionInterpolate", "bool", "",0
	Property: "RotationOffset", "Vector3D", "",0,0,0
	Property: "RotationPivot", "Vector3D", "",0,-0,0
	Property: "RotationOrder", "enum", "",0
	Property: "AxisLen", "double", "",10
	Property: "RotationStiffnessX", "double", "",-0
	Property: "InheritType", "enum", "",0
	Property: "ScalingMax", "Vector3D", "",1,1,1
	Property: "GeometricScaling", "Vector3D", "",1,1,1
	Property: "Show", "bool", "",1
	Property: "NegativePercentShapeSupport", "bool", "A",1
	Property: "DefaultAttributeIndex", "int", "",-1
	Property: "TranslationActive", "bool", "",1
	Property: "PreferedAngleX", "double", "",2.5
}
)";
    const KFbxNode* lNode = ReadIntoPromisedAndMadeNodes(kText, nullptr,
                                                         {
                                                             {"QuaternionInterpolate", true},
                                                             {"RotationOffset", true},
                                                             {"RotationPivot", false},
                                                             {"RotationOrder", true},
                                                             {"AxisLen", true},
                                                             {"RotationStiffnessX", false},
                                                             {"InheritType", true},
                                                             {"ScalingMax", false},
                                                             {"GeometricScaling", true},
                                                             {"Show", true},
                                                             {"NegativePercentShapeSupport", false},
                                                             {"DefaultAttributeIndex", true},
                                                             {"TranslationActive", false},
                                                             {"PreferedAngleX", false},
                                                         });
    EXPECT_EQ(DoubleOf(lNode->FindProperty("PreferedAngleX")), 2.5);
    EXPECT_TRUE(lNode->FindProperty("NegativePercentShapeSupport").GetFlag(eKFbxPropertyAnimatable));
    EXPECT_TRUE(std::signbit(DoubleOf(lNode->FindProperty("RotationStiffnessX"))));
}

// What a line is compared with is what the node holds when the block is
// read, not the class's default: values set before the block and given again
// leave their properties promised, and a line back to the default makes its
// property.
TEST_F(KFbxReaderPropertiesTest, LinesAtValuesSetBeforeTheBlockLeaveBoundPropertiesPromised)
{
    const char* const kText = R"(Properties60:  {
	Property: "RotationOrder", "enum", "",5
	Property: "AxisLen", "double", "",-0
	Property: "InheritType", "enum", "",0
	Property: "Show", "bool", "",0
	Property: "DefaultAttributeIndex", "int", "",3
	Property: "PreferedAngleY", "double", "",0
	Property: "ScalingMax", "Vector3D", "",2,-0,1e300
	Property: "GeometricScaling", "Vector3D", "",1,1,1
}
)";
    const KFbxNode* lNode = ReadIntoPromisedAndMadeNodes(
        kText,
        [](KFbxNode_internal* pInternal) {
            pInternal->SetRotationOrder(eEULER_ZYX);
            pInternal->SetAxisLen(-0.0);
            pInternal->SetInheritType(eINHERIT_Rrs);
            pInternal->SetShow(false);
            pInternal->SetDefaultAttributeIndex(3);
            pInternal->SetPreferedAngleY(250.0);
            pInternal->SetScalingMax(KgeTVector(2.0, -0.0, 1e300), 1.0);
            pInternal->SetGeometricScaling(KgeTVector(1.0, 1.0, 2.0), 1.0);
        },
        {
            {"RotationOrder", true},         {"AxisLen", true},         {"InheritType", false}, {"Show", true},
            {"DefaultAttributeIndex", true}, {"PreferedAngleY", false}, {"ScalingMax", true},   {"GeometricScaling", false},
        });
    EXPECT_EQ(DoubleOf(lNode->FindProperty("PreferedAngleY")), 0.0);
    EXPECT_TRUE(std::signbit(DoubleOf(lNode->FindProperty("AxisLen"))));
    EXPECT_EQ(KFbxPropertyGetDouble3(lNode->FindProperty("GeometricScaling"))[2], 1.0);
}

// Blocks read one after another into a node whose handles are still to be
// made leave what they leave on a node whose handles were made first: a new
// name given twice makes two properties of that name, and a later block does
// not redo what the first block's start did (flag 8, channels).
TEST_F(KFbxReaderPropertiesTest, BlocksReadBeforeTheHandlesAreMadeLeaveWhatTheyLeaveAfter)
{
    const struct
    {
        const char* mName;
        std::vector<std::string> mBlocks;
    } kCases[] = {
        {"a new name twice", {R"(Properties60:  {
	Property: "Weight", "double", "AU", 1, 0, 10
	Property: "Weight", "double", "AU", 2, -1, 1
}
)"}},
        {"flag 8 cleared, then another block", {R"(Properties60:  {
	Property: "Visibility", "double", "A", 0.5
}
)", R"(Properties60:  {
	Property: "Lcl Translation", "Vector3D", "A+", 1, 2, 3
}
)"}},
        {"a new animatable property, then another block", {R"(Properties60:  {
	Property: "Weight", "double", "AU", 0.5, 0, 1
}
)", R"(Properties60:  {
	Property: "Lcl Translation", "Vector3D", "A+", 1, 2, 3
}
)"}},
    };
    for (const auto& lCase : kCases)
    {
        for (bool lTakeMade : {false, true})
        {
            SCOPED_TRACE(std::string(lCase.mName) + (lTakeMade ? ", take made" : ", take promised"));
            KFbxNode* lNodes[2];
            for (int k = 0; k < 2; ++k)
            {
                lNodes[k] = KFbxNode::Create(mManager, "Lamp");
                lNodes[k]->SetNodeAttribute(KFbxLight::Create(mManager, "Lamp"));
                if (lTakeMade)
                {
                    lNodes[k]->GetTakeNodeCount();
                }
            }
            lNodes[1]->GetPropertyCount();
            for (KFbxNode* lNode : lNodes)
            {
                for (const std::string& lBlock : lCase.mBlocks)
                {
                    ASSERT_TRUE(Open(lBlock));
                    EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
                }
            }
            ExpectSameProperties(lNodes[0], lNodes[1]);
            ExpectSameCurves(lNodes[0]->GetDefaultTakeNode()->GetKFCurveNode(),
                             lNodes[1]->GetDefaultTakeNode()->GetKFCurveNode(), "");
        }
    }
}

// Lines for the node's channel properties that give exactly what those
// properties are made with, and lines that differ from it by a flag, a sign
// or a last bit, leave a node whose handles were still to be made as they
// leave one whose handles were made first: values, flags, and take 0's
// channels, whether take 0 is promised or made, and whatever the node's
// defaults were set to before the block.
TEST_F(KFbxReaderPropertiesTest, ChannelLinesAtTheirDefaultsLeaveWhatTheyLeaveAfter)
{
    const std::string kDefaults = R"(	Property: "Visibility", "Visibility", "A+", 1
	Property: "Lcl Translation", "Lcl Translation", "A+", 0, 0, 0
	Property: "Lcl Rotation", "Lcl Rotation", "A+", 0, 0, 0
	Property: "Lcl Scaling", "Lcl Scaling", "A+", 1, 1, 1
)";
    const struct
    {
        const char* mName;
        std::string mLines;
        // Set on both nodes before the block.
        double mDefaultScaling;
        // What the nodes read after it.
        double mScalingY;
        bool mNegativeTranslationY;
    } kCases[] = {
        {"every channel at its default", kDefaults, 1.0, 1.0, false},
        {"the defaults after the scaling was set", kDefaults, 2.0, 1.0, false},
        {"flag 8 not given", "\tProperty: \"Lcl Scaling\", \"Lcl Scaling\", \"A\", 1, 1, 1\n", 1.0, 1.0, false},
        {"not animatable", "\tProperty: \"Lcl Rotation\", \"Lcl Rotation\", \"+\", 0, 0, 0\n", 2.0, 2.0, false},
        {"a user line", "\tProperty: \"Visibility\", \"Visibility\", \"AU+\", 1, 0, 1\n", 1.0, 1.0, false},
        {"a negative zero", "\tProperty: \"Lcl Translation\", \"Lcl Translation\", \"A+\", 0, -0, 0\n", 1.0, 1.0, true},
        {"a value a float cannot tell apart",
         "\tProperty: \"Lcl Scaling\", \"Lcl Scaling\", \"A+\", 1, 1.0000000001, 1\n", 1.0, 1.0000000001, false},
        {"the visibility off, then at its default",
         "\tProperty: \"Visibility\", \"Visibility\", \"A+\", 0\n" + kDefaults, 1.0, 1.0, false},
    };
    for (const auto& lCase : kCases)
    {
        for (bool lTakeMade : {false, true})
        {
            SCOPED_TRACE(std::string(lCase.mName) + (lTakeMade ? ", take made" : ", take promised"));
            KFbxNode* lNodes[2];
            for (int k = 0; k < 2; ++k)
            {
                lNodes[k] = KFbxNode::Create(mManager, "Model");
                if (lCase.mDefaultScaling != 1.0)
                {
                    const double lScaling = lCase.mDefaultScaling;
                    EXPECT_TRUE(lNodes[k]->SetDefaultScaling(KVector4(lScaling, lScaling, lScaling, 1.0)));
                }
                if (lTakeMade)
                {
                    lNodes[k]->GetTakeNodeCount();
                }
            }
            lNodes[1]->GetPropertyCount();
            for (KFbxNode* lNode : lNodes)
            {
                ASSERT_TRUE(Open("Properties60:  {\n" + lCase.mLines + "}\n"));
                EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
            }
            ExpectSameProperties(lNodes[0], lNodes[1]);
            for (KFbxNode* lNode : lNodes)
            {
                const fbxDouble3 lTranslation = KFbxPropertyGetDouble3(lNode->FindProperty("Lcl Translation"));
                EXPECT_EQ(std::signbit(lTranslation[1]), lCase.mNegativeTranslationY);
                EXPECT_EQ(KFbxPropertyGetDouble3(lNode->FindProperty("Lcl Scaling"))[1], lCase.mScalingY);
            }
            ExpectSameCurves(lNodes[0]->GetDefaultTakeNode()->GetKFCurveNode(),
                             lNodes[1]->GetDefaultTakeNode()->GetKFCurveNode(), "");
        }
    }
}

// A node's default translation, rotation or scaling set while its handles are
// still to be made, as a camera's block does, leaves what it leaves on a node
// whose handles were made first, with take 0 promised or made, and so does a
// block read after it.
TEST_F(KFbxReaderPropertiesTest, DefaultsSetBeforeTheHandlesAreMadeLeaveWhatTheyLeaveAfter)
{
    const struct
    {
        const char* mName;
        bool (KFbxNode::*mSet)(const KVector4&);
        const char* mProperty;
    } kSetters[] = {
        {"translation", &KFbxNode::SetDefaultTranslation, "Lcl Translation"},
        {"rotation", &KFbxNode::SetDefaultRotation, "Lcl Rotation"},
        {"scaling", &KFbxNode::SetDefaultScaling, "Lcl Scaling"},
    };
    const std::string kBlock = R"(Properties60:  {
	Property: "Lcl Translation", "Lcl Translation", "A+", 0, 0, 0
	Property: "Lcl Rotation", "Lcl Rotation", "A+", 0, 45, 0
	Property: "Weight", "double", "AU", 0.5, 0, 1
}
)";
    for (const auto& lSetter : kSetters)
    {
        for (int lCase = 0; lCase < 8; ++lCase)
        {
            const bool lCamera = (lCase & 1) != 0;
            const bool lTakeMade = (lCase & 2) != 0;
            const bool lThenBlock = (lCase & 4) != 0;
            SCOPED_TRACE(std::string(lSetter.mName) + (lCamera ? ", camera" : ", light") +
                         (lTakeMade ? ", take made" : ", take promised") + (lThenBlock ? ", then a block" : ""));
            KFbxNode* lNodes[2];
            for (int k = 0; k < 2; ++k)
            {
                lNodes[k] = KFbxNode::Create(mManager, "Eye");
                KFbxNodeAttribute* lAttribute = lCamera
                                                    ? static_cast<KFbxNodeAttribute*>(KFbxCamera::Create(mManager, "Eye"))
                                                    : KFbxLight::Create(mManager, "Eye");
                lNodes[k]->SetNodeAttribute(lAttribute);
                if (lTakeMade)
                {
                    lNodes[k]->GetTakeNodeCount();
                }
            }
            lNodes[1]->GetPropertyCount();
            for (KFbxNode* lNode : lNodes)
            {
                EXPECT_TRUE((lNode->*lSetter.mSet)(KVector4(-0.0, 2.5, 7.0, 1.0)));
                if (lThenBlock)
                {
                    ASSERT_TRUE(Open(kBlock));
                    EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
                    EXPECT_TRUE((lNode->*lSetter.mSet)(KVector4(-0.0, 2.5, 7.0, 1.0)));
                }
            }
            // The first node's handles were never needed.
            EXPECT_TRUE(lNodes[0]->AreHandlesOnlyPromised());
            ASSERT_EQ(lNodes[0]->GetTakeNodeCount(), lNodes[1]->GetTakeNodeCount());
            ExpectSameCurves(lNodes[0]->GetDefaultTakeNode()->GetKFCurveNode(),
                             lNodes[1]->GetDefaultTakeNode()->GetKFCurveNode(), "");
            ExpectSameProperties(lNodes[0], lNodes[1]);
            const fbxDouble3 lValue = KFbxPropertyGetDouble3(lNodes[0]->FindProperty(lSetter.mProperty));
            EXPECT_TRUE(std::signbit(lValue[0]) && lValue[1] == 2.5 && lValue[2] == 7.0);
        }
    }
}

// A line for any vector property of a fresh node sets that property alone,
// whatever its flags: the channel properties, whose lines are read before
// they are made, and those beside them in the node's list.
TEST_F(KFbxReaderPropertiesTest, EachVectorLineOfAFreshNodeSetsItsOwnProperty)
{
    std::vector<std::string> lNames;
    {
        KFbxNode* lListed = KFbxNode::Create(mManager, "Listed");
        for (int i = 0; i < lListed->GetPropertyCount(); ++i)
        {
            const KFbxProperty lProperty = lListed->GetProperty(i);
            if (lProperty.GetPropertyDataType().GetType() == eFbxDouble3)
            {
                lNames.push_back(lProperty.GetName().Buffer());
            }
        }
        lListed->Destroy();
    }
    ASSERT_GE(lNames.size(), 6u);
    for (const std::string& lName : lNames)
    {
        for (const char* lFlags : {"", "A", "A+"})
        {
            SCOPED_TRACE(lName + ", flags \"" + lFlags + "\"");
            KFbxNode* lNode = KFbxNode::Create(mManager, "Model");
            ASSERT_TRUE(Open("Properties60:  {\n\tProperty: \"" + lName + "\", \"Vector3D\", \"" + lFlags +
                             "\", 2, 3, 4\n}\n"));
            EXPECT_TRUE(mReader6->ReadProperties(lNode, nullptr));
            const fbxDouble3 lValue = KFbxPropertyGetDouble3(lNode->FindProperty(lName.c_str()));
            EXPECT_EQ(lValue[0], 2.0);
            EXPECT_EQ(lValue[1], 3.0);
            EXPECT_EQ(lValue[2], 4.0);
            EXPECT_EQ(DoubleOf(lNode->FindProperty("Visibility")), 1.0);
            lNode->Destroy();
        }
    }
}

TEST_F(KFbxReaderPropertiesTest, ABlockWithoutPropertiesFieldIsReportedAndAnEmptyOneReadsNothing)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "Obj");
    ASSERT_TRUE(Open("Other: 1\n"));
    EXPECT_FALSE(mReader6->ReadProperties(lObject, nullptr));
    ASSERT_TRUE(Open("Properties60:  {\n}\nProperties60: 1\n"));
    const int lCount = lObject->GetPropertyCount();
    EXPECT_TRUE(mReader6->ReadProperties(lObject, nullptr));
    EXPECT_TRUE(mReader6->ReadProperties(lObject, nullptr));
    EXPECT_EQ(lObject->GetPropertyCount(), lCount);
}

TEST_F(KFbxReaderPropertiesTest, OldLayoutBlocksReadNamedFieldsOfPropertiesThatAreNotAnimatable)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "Obj");
    KFbxProperty lSize = KFbxProperty::Create(lObject, "Size", DTNumber);
    KFbxProperty lMoving = KFbxProperty::Create(lObject, "Moving", DTNumber);
    lMoving.ModifyFlag(eKFbxPropertyAnimatable, true);
    KFbxProperty lName = KFbxProperty::Create(lObject, "Title", DTKString);
    const char* const kBlock = R"(
Properties:  {
	Version: 100
	Size: 2.5
	Moving: 7
	Title: "Hello"
}
)";
    // Read only in the old layout.
    ASSERT_TRUE(Open(kBlock, 5000));
    EXPECT_TRUE(mReader->ReadPropertiesBlock(lObject));
    EXPECT_EQ(DoubleOf(lSize), 0.0);
    ASSERT_TRUE(Open(kBlock, 5000));
    mReader->File().SetOldLayoutFlag(true);
    EXPECT_TRUE(mReader->ReadPropertiesBlock(lObject));
    EXPECT_EQ(DoubleOf(lSize), 2.5);
    EXPECT_EQ(DoubleOf(lMoving), 0.0);
    EXPECT_STREQ(lName.GetString().Buffer(), "Hello");
}

TEST_F(KFbxReaderPropertiesTest, UserPropertyBlocksNameTheirPropertiesByType)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "Obj");
    ASSERT_TRUE(Open(R"(
UserProperty:  {
	Name: "Speed"
	Type: "Number"
	Value: 3.5
	Min: 1
	Max: 5
}
UserProperty:  {
	Name: "Aim"
	Type: "Vector"
	Value: 1, 2, 3
}
UserProperty:  {
	Name: "Dir"
	Type: "VECTOR"
}
UserProperty:  {
	Name: "Bare"
}
UserProperty:  {
	Type: "Color"
	Value: 0.5, 0.25, 1
}
)",
                     5000));
    mReader->File().SetOldLayoutFlag(true);
    EXPECT_TRUE(mReader->ReadUserProperties(lObject));

    KFbxProperty lSpeed = lObject->FindProperty("Speed (Number)");
    ASSERT_TRUE(lSpeed.IsValid());
    EXPECT_EQ(DoubleOf(lSpeed), 3.5);
    EXPECT_EQ(lSpeed.GetMinLimit(), 1.0);
    EXPECT_EQ(lSpeed.GetMaxLimit(), 5.0);
    EXPECT_TRUE(lSpeed.GetFlag(eKFbxPropertyUser));
    EXPECT_TRUE(lSpeed.GetFlag(eKFbxPropertyAnimatable));

    KFbxProperty lAim = lObject->FindProperty("Aim");
    ASSERT_TRUE(lAim.IsValid());
    EXPECT_EQ(lAim.GetDouble3()[2], 3.0);
    EXPECT_TRUE(lObject->FindProperty("Dir").IsValid());
    KFbxProperty lBare = lObject->FindProperty("Bare ()");
    ASSERT_TRUE(lBare.IsValid());
    EXPECT_TRUE(std::isinf(lBare.GetMinLimit()));

    KFbxProperty lColor = lObject->FindProperty("UserProp (Color)");
    ASSERT_TRUE(lColor.IsValid());
    const fbxDouble4 lRgba = lColor.GetDouble4();
    EXPECT_EQ(lRgba[1], 0.25);
    EXPECT_EQ(lRgba[3], 1.0);
}

// Each request a stored block makes is refused in turn: the store then
// answers false and the allocator has counted the failure, so an import
// cannot take a block it could not keep for one it kept. The first refused
// request is the block's own buffer, before anything is copied.
TEST_F(KFbxReaderPropertiesTest, AStoreRefusedAnyRequestAnswersFalseAndCountsTheFailure)
{
    const std::string kBody = R"(Relation: "Rel", "" {
	Type: "Kept"
	Inner:  {
		Value: 1, 2.5, "text"
	}
}
)";
    uint64_t lRefused = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        // A refusal may leave the file's reader broken: each store reads afresh.
        ASSERT_TRUE(Open(kBody));
        KFbxObject* lObject = KFbxObject::Create(mManager, "object");
        const size_t lFailuresBefore = KMemoryGetFailureCount();
        bool lStored = false;
        bool lFailed = false;
        fbxtest::InBlock(mReader6->File(), "Relation", [&]() {
            AllocationMeter lMeter(lRequest);
            lStored = mReader6->StoreBlockInMemory(lObject, nullptr, "Stored", nullptr, "Block");
            lFailed = lMeter.Failed();
        });
        if (!lFailed)
        {
            EXPECT_TRUE(lStored);
            KFbx lFile;
            ASSERT_TRUE(fbxtest::OpenStoredBlock(mFolder, lObject->FindProperty("Stored"), lFile));
            ASSERT_TRUE(lFile.FieldReadBegin("Block"));
            ASSERT_TRUE(lFile.FieldReadBlockBegin());
            EXPECT_STREQ(lFile.FieldReadNamedC("Type", ""), "Kept");
            break;
        }
        ++lRefused;
        EXPECT_FALSE(lStored) << "request " << lRequest;
        EXPECT_NE(KMemoryGetFailureCount(), lFailuresBefore) << "request " << lRequest;
        lObject->Destroy();
    }
    EXPECT_GT(lRefused, 0u);
}
} // namespace
