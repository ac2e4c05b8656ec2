// Model blocks of the FBX readers: the node's visibility, shading, culling,
// version flag and target rotations, and the node attribute that the model's
// type chooses, with the fields each attribute takes from the block.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxlimits.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::InBlock;
using fbxtest::ReaderTest;

namespace {
// Fixture whose two helpers wrap the given fields in a one-model text, open it, and step into the
// model's block before calling a reader's model method. Then that method sees only the fields a
// test chose. Each helper returns null only when Open fails, and every test asserts against that.
class KFbxReaderModelsTest : public ReaderTest
{
protected:
    // A node read by the FBX 6 reader from a model block holding pFields.
    KFbxNode* ReadModel6(const std::string& pFields, const char* pType)
    {
        // The text is the header, the fields and a closing brace. For example,
        // ReadModel6("Shading: W", "Null") opens `Model: "Model::A", "Null" {`, then `Shading: W`,
        // then `}`. The node is named "A" whatever the type.
        if (!Open(std::string("Model: \"Model::A\", \"") + pType + "\" {\n" + pFields + "\n}\n"))
        {
            return nullptr;
        }
        // The node is created before the Model field is looked for. A text whose field is not
        // found still yields a node, just one with nothing read, so the later checks fail instead
        // of the null assertion.
        KFbxNode* lNode = KFbxNode::Create(mManager, "A");
        IFbxObject& lFile = mReader6->File();
        // Begin, BlockBegin, BlockEnd and End are nested, and each closing call runs only when its
        // opening call succeeded. ReadModel therefore starts inside the block and the file is left
        // balanced.
        if (lFile.FieldReadBegin("Model"))
        {
            if (lFile.FieldReadBlockBegin())
            {
                // EXPECT rather than ASSERT: a failed read is recorded, but the node is still
                // returned so the test's own checks also report.
                EXPECT_TRUE(mReader6->ReadModel(lNode, pType));
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        return lNode;
    }

    // A node read by the reader of older files from a main-section model
    // block holding pFields, in the old layout or the new.
    KFbxNode* ReadModelOld(const std::string& pFields, bool pOldLayout, const char* pName = "A")
    {
        // Unlike ReadModel6, the header carries no type. The older reader finds it in a Type field
        // inside pFields, as the tests below add.
        if (!Open(std::string("Model: \"Model::") + pName + "\" {\n" + pFields + "\n}\n", 5000))
        {
            return nullptr;
        }
        IFbxObject& lFile = mReader->File();
        // The layout flag is set on the file before the read, because ReadModelCommon consults it.
        // The tests flip it to show fields that only one layout reads.
        lFile.SetOldLayoutFlag(pOldLayout);
        KFbxNode* lNode = KFbxNode::Create(mManager, pName);
        if (lFile.FieldReadBegin("Model"))
        {
            if (lFile.FieldReadBlockBegin())
            {
                EXPECT_TRUE(mReader->ReadModelCommon(lNode));
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        return lNode;
    }
};

TEST_F(KFbxReaderModelsTest, ShadingVisibilityCullingAndVersionFlag)
{
    // In these cases, Hidden hides the node for "True" in any letter case but not for "Yes".
    // Shading letters map W→1, U→5, F→2, T→4, and an unknown Q leaves 0. Culling values match only
    // in exact case, giving CW→2 and CCW→1. A Version of 100 or 231 marks the node old, while 232
    // or no Version does not.
    const struct
    {
        const char* mFields;
        bool mVisible;
        int mShading;
        int mCulling;
        bool mOldVersion;
    } kCases[] = {
        {"", true, 0, 0, false},
        {"Version: 100", true, 0, 0, true},
        {"Hidden: \"True\"\nShading: W", false, 1, 0, false},
        {"Hidden: \"tRUE\"\nShading: U", false, 5, 0, false},
        {"Hidden: \"Yes\"\nShading: Q", true, 0, 0, false},
        {"Culling: \"CullingOnCW\"", true, 0, 2, false},
        {"Culling: \"CullingOnCCW\"", true, 0, 1, false},
        {"Culling: \"cullingoncw\"", true, 0, 0, false},
        {"Version: 231\nShading: T", true, 4, 0, true},
        {"Version: 232\nShading: F", true, 2, 0, false},
    };
    for (const auto& lCase : kCases)
    {
        // The trace labels each failure with the fields text, since one loop covers every case.
        SCOPED_TRACE(lCase.mFields);
        KFbxNode* lNode = ReadModel6(lCase.mFields, "Null");
        ASSERT_NE(lNode, nullptr);
        EXPECT_EQ(lNode->GetVisibility(), lCase.mVisible);
        EXPECT_EQ(lNode->GetShadingMode(), lCase.mShading);
        EXPECT_EQ(lNode->GetCullingMode(), lCase.mCulling);
        EXPECT_EQ(lNode->IsOldVersion(), lCase.mOldVersion);
    }
}

TEST_F(KFbxReaderModelsTest, TargetRotationsAndLayerFlags)
{
    // Only three rotation values are given, so the fourth component checked below stays 0.
    // UpTargetRotation is absent and reads as 0. MultiLayer 0 turns the flag off, and MultiTake 4
    // is kept as given.
    KFbxNode* lNode = ReadModel6("PostTargetRotation: 1,2,3\nMultiLayer: 0\nMultiTake: 4", "Null");
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetPostTargetRotation()[1], 2.0);
    EXPECT_EQ(lNode->GetPostTargetRotation()[3], 0.0);
    EXPECT_EQ(lNode->GetUpTargetRotation()[0], 0.0);
    EXPECT_FALSE(lNode->GetMultiLayer());
    EXPECT_EQ(lNode->GetMultiTakeMode(), 4);
}

TEST_F(KFbxReaderModelsTest, OptionalModelFieldsAreFoundAloneAndInAnyLetterCase)
{
    // Field names match in any letter case, while the Culling value still needs its exact case.
    // With no fields, MultiLayer defaults to true and every other value checked here is 0. Each
    // field also works when it is the only one present.
    struct Case
    {
        const char* mFields;
        int mShading;
        int mCulling;
        double mPostX;
        double mUpZ;
        bool mMultiLayer;
        int mMultiTake;
    } lCases[] = {
        {"", 0, 0, 0.0, 0.0, true, 0},
        {"UpTargetRotation: 4,5,6", 0, 0, 0.0, 6.0, true, 0},
        {"MultiTake: 2", 0, 0, 0.0, 0.0, true, 2},
        {"MULTILAYER: 0", 0, 0, 0.0, 0.0, false, 0},
        {"shading: Y\nCULLING: \"CullingOnCW\"\nposttargetrotation: 7,8,9\nuptargetrotation: 1,1,3\nmultitake: 1",
         3, 2, 7.0, 3.0, true, 1},
        {"hidden: \"True\"\nVersion: 232", 0, 0, 0.0, 0.0, true, 0},
    };
    for (const Case& lCase : lCases)
    {
        KFbxNode* lNode = ReadModel6(lCase.mFields, "Null");
        ASSERT_NE(lNode, nullptr) << lCase.mFields;
        EXPECT_EQ(lNode->GetShadingMode(), lCase.mShading) << lCase.mFields;
        EXPECT_EQ(lNode->GetCullingMode(), lCase.mCulling) << lCase.mFields;
        EXPECT_EQ(lNode->GetPostTargetRotation()[0], lCase.mPostX) << lCase.mFields;
        EXPECT_EQ(lNode->GetUpTargetRotation()[2], lCase.mUpZ) << lCase.mFields;
        EXPECT_EQ(lNode->GetMultiLayer(), lCase.mMultiLayer) << lCase.mFields;
        EXPECT_EQ(lNode->GetMultiTakeMode(), lCase.mMultiTake) << lCase.mFields;
        // Visibility is expected false exactly when the text holds the lowercase key "hidden".
        // That is only the last case, whose Hidden "True" hides the node even with Version 232.
        EXPECT_EQ(lNode->GetVisibility(), std::string(lCase.mFields).find("hidden") == std::string::npos)
            << lCase.mFields;
    }
}

TEST_F(KFbxReaderModelsTest, AttributeTypesOfTheFbx6Reader)
{
    // Type names compare in exact case: "null" and the unknown "NurbsSurface" give no attribute.
    // IKEffector maps to a marker like Marker, and Effector to a skeleton like LimbNode.
    const struct
    {
        const char* mType;
        KFbxNodeAttribute::EAttributeType mAttribute;
    } kCases[] = {
        {"Null", KFbxNodeAttribute::eNULL},
        {"Marker", KFbxNodeAttribute::eMARKER},
        {"IKEffector", KFbxNodeAttribute::eMARKER},
        {"LimbNode", KFbxNodeAttribute::eSKELETON},
        {"Effector", KFbxNodeAttribute::eSKELETON},
        {"Mesh", KFbxNodeAttribute::eMESH},
        {"Nurb", KFbxNodeAttribute::eNURB},
        {"Patch", KFbxNodeAttribute::ePATCH},
        {"Light", KFbxNodeAttribute::eLIGHT},
        {"Camera", KFbxNodeAttribute::eCAMERA},
        {"CameraSwitcher", KFbxNodeAttribute::eCAMERA_SWITCHER},
        {"Optical", KFbxNodeAttribute::eOPTICAL_REFERENCE},
        {"NurbsSurface", KFbxNodeAttribute::eUNIDENTIFIED},
        {"null", KFbxNodeAttribute::eUNIDENTIFIED},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mType);
        KFbxNode* lNode = ReadModel6("", lCase.mType);
        ASSERT_NE(lNode, nullptr);
        KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        // eUNIDENTIFIED stands here for "no attribute at all", so those cases check for a null
        // pointer instead of a type.
        if (lCase.mAttribute == KFbxNodeAttribute::eUNIDENTIFIED)
        {
            EXPECT_EQ(lAttribute, nullptr);
        }
        else
        {
            ASSERT_NE(lAttribute, nullptr);
            EXPECT_EQ(lAttribute->GetAttributeType(), lCase.mAttribute);
        }
    }
}

TEST_F(KFbxReaderModelsTest, SkeletonSizesByLayout)
{
    // A bare Size on a LimbNode is read a hundredfold, so 0.5 becomes 50. A Size inside Properties
    // is taken as is and wins over a later bare Size, so the second case gives 0.5, not 300. Root
    // and Limb also yield skeletons sized from Properties.
    const struct
    {
        const char* mType;
        const char* mFields;
        double mSize;
    } kCases[] = {
        {"LimbNode", "Size: 0.5", 50.0},
        {"LimbNode", "Properties: {\nSize: 0.5\n}\nSize: 3", 0.5},
        {"Root", "Properties: {\nSize: 2\n}", 2.0},
        {"Limb", "LimbLength: 4\nProperties: {\nSize: 7\nColor: 0.1,0.2,0.3\n}", 7.0},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        KFbxNode* lNode = ReadModel6(lCase.mFields, lCase.mType);
        ASSERT_NE(lNode, nullptr);
        // The cast relies on these types giving a skeleton attribute, which the attribute-type
        // test covers for LimbNode. The null assertion catches the case where no attribute was
        // made.
        auto* lSkeleton = static_cast<KFbxSkeleton*>(lNode->GetNodeAttribute());
        ASSERT_NE(lSkeleton, nullptr);
        EXPECT_DOUBLE_EQ(lSkeleton->GetSize(), lCase.mSize);
    }
    // LimbLength is read for a Limb outside Properties. A LimbNode's colour comes from a Color
    // inside Properties, so its green is the middle value 0.2.
    KFbxNode* lLimb = ReadModel6("LimbLength: 0.25", "Limb");
    EXPECT_DOUBLE_EQ(static_cast<KFbxSkeleton*>(lLimb->GetNodeAttribute())->GetLimbLength(), 0.25);
    KFbxNode* lLimbNode = ReadModel6("Properties: {\nColor: 0.1,0.2,0.3\n}", "LimbNode");
    EXPECT_DOUBLE_EQ(static_cast<KFbxSkeleton*>(lLimbNode->GetNodeAttribute())->GetLimbNodeColor().mGreen, 0.2);
}

TEST_F(KFbxReaderModelsTest, LightsByVersion)
{
    // With LightTypeVersion 201, Intensity is not read and the light keeps its default, though
    // LightType is read. With 202, Intensity is read, and when absent the intensity is 0. Every
    // case expects cast-light-on-object true.
    const struct
    {
        const char* mFields;
        bool mKeepsIntensity;
        double mIntensity;
        int mType;
    } kCases[] = {
        {"LightTypeVersion: 201\nIntensity: 80\nLightType: 2", true, 0.0, 2},
        {"LightTypeVersion: 202\nLightType: 1", false, 0.0, 1},
        {"LightTypeVersion: 202\nIntensity: 80", false, 80.0, 0},
    };
    // The expected default comes from a freshly created light rather than a fixed number, so the
    // test follows whatever default the light class has.
    const double lDefault = KFbxLight::Create(mManager, "")->GetDefaultIntensity();
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        KFbxNode* lNode = ReadModel6(lCase.mFields, "Light");
        ASSERT_NE(lNode, nullptr);
        auto* lLight = static_cast<KFbxLight*>(lNode->GetNodeAttribute());
        ASSERT_NE(lLight, nullptr);
        EXPECT_DOUBLE_EQ(lLight->GetDefaultIntensity(), lCase.mKeepsIntensity ? lDefault : lCase.mIntensity);
        EXPECT_EQ(lLight->GetLightType(), lCase.mType);
        EXPECT_TRUE(lLight->GetCastLightOnObject());
    }
}

TEST_F(KFbxReaderModelsTest, Fbx6CameraReadsItsFewFieldsWithDefaults)
{
    // Only Position and ShowAudio are given. The audio colour's green and alpha and the ortho zoom
    // are expected at 1, the values a camera has without those fields.
    KFbxNode* lNode = ReadModel6("Position: 1,2,3\nShowAudio: 1", "Camera");
    ASSERT_NE(lNode, nullptr);
    auto* lCamera = static_cast<KFbxCamera*>(lNode->GetNodeAttribute());
    ASSERT_NE(lCamera, nullptr);
    EXPECT_EQ(lCamera->GetPosition()[2], 3.0);
    EXPECT_EQ(lCamera->GetAudioColor().mGreen, 1.0);
    EXPECT_EQ(lCamera->GetAudioColor().mAlpha, 1.0);
    EXPECT_EQ(lCamera->GetOrthoZoom(), 1.0);
    EXPECT_TRUE(lCamera->GetShowAudio());
}

TEST_F(KFbxReaderModelsTest, MarkerColourFromChannelsAndIkReach)
{
    // The marker's colour comes from the X, Y and Z defaults nested in the Color channel, read as
    // red, green and blue. The Visibility channel sits beside it and must not disturb that.
    KFbxNode* lNode = ReadModel6(R"(Channel: "Visibility" {
Default: 1
}
Channel: "Color" {
Channel: "X" {
Default: 0.2
}
Channel: "Y" {
Default: 0.4
}
Channel: "Z" {
Default: 0.6
}
})",
                                 "IKEffector");
    ASSERT_NE(lNode, nullptr);
    auto* lMarker = static_cast<KFbxMarker*>(lNode->GetNodeAttribute());
    ASSERT_NE(lMarker, nullptr);
    EXPECT_DOUBLE_EQ(lMarker->GetColor().mRed, 0.2);
    EXPECT_DOUBLE_EQ(lMarker->GetColor().mBlue, 0.6);
    // No IK reach is given, so the translation reach is 0, yet both IK reach properties exist on
    // the marker.
    EXPECT_EQ(lMarker->GetDefaultIKReachTranslation(), 0.0);
    EXPECT_TRUE(lMarker->FindProperty("IK Reach Translation").IsValid());
    EXPECT_TRUE(lMarker->FindProperty("IK Reach Rotation").IsValid());
}
TEST_F(KFbxReaderModelsTest, ChildrenStopAtTheFirstEmptyNameAndNeverNameTheirModel)
{
    // The "Model::" prefix is stripped from child names, and the list ends at the first empty
    // name, so "Hand" after it is dropped. A child named like the model itself, with or without
    // the prefix, is skipped. An empty or absent Children field gives no children.
    const struct
    {
        const char* mFields;
        std::vector<std::string> mChildren;
    } kCases[] = {
        {"Children: \"Model::Arm\", \"Leg\", \"\", \"Hand\"", {"Arm", "Leg"}},
        {"Children: \"Model::A\", \"Leg\", \"A\"", {"Leg"}},
        {"Children: ", {}},
        {"", {}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        // A Null type is appended so each node gets exactly one attribute. That lets the attribute
        // count show the Children field does not disturb the rest of the read.
        KFbxNode* lNode = ReadModelOld(std::string(lCase.mFields) + "\nType: \"Null\"", true);
        ASSERT_NE(lNode, nullptr);
        std::vector<std::string> lChildren;
        for (int i = 0; i < lNode->GetChildNameCount(); ++i)
        {
            lChildren.push_back(lNode->GetChildName(i));
        }
        EXPECT_EQ(lChildren, lCase.mChildren);
        EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
    }
}

TEST_F(KFbxReaderModelsTest, LimitsAndPivotsOnlyInTheOldLayout)
{
    // TEnable with TXDefault 4 should yield an active translation limit with maximum X of 4.
    // RXDefault 10 should become a pre-rotation of 10 with the rotation limit active, and RType 0
    // a spheric rotation type. SYDefault alone leaves scaling inactive. Package pivots go to pivot
    // set 0 and File pivots to set 1. The new layout reads none of this.
    const char* const kFields = R"(Type: "Null"
Limits:  {
TAuto: 0
TEnable: 1
TXDefault: 4
RAuto: 0
RXDefault: 10
RType: 0
SYDefault: 3
}
Pivots:  {
Version: 1
Package:  {
PivotEnabled: 1
RotationPivot: 1,2,3
}
File:  {
ScalingPivot: 5,6,7
}
})";
    for (const bool lOldLayout : {true, false})
    {
        SCOPED_TRACE(lOldLayout);
        KFbxNode* lNode = ReadModelOld(kFields, lOldLayout);
        ASSERT_NE(lNode, nullptr);
        KFbxNodeLimits* lLimits = lNode->GetLimits();
        ASSERT_NE(lLimits, nullptr);
        // The accessor pairs the limits with their node, and the enable, maximum and rotation-type
        // queries below go through it.
        KFbxNodeLimitsAccessor lAccessor(lLimits, lNode);
        EXPECT_EQ(lLimits->GetTranslationLimitActive(), lOldLayout);
        EXPECT_EQ(lAccessor.GetEnable(KFbxLimits::eTranslation), lOldLayout);
        EXPECT_EQ(lAccessor.GetMax(KFbxLimits::eTranslation)[0], lOldLayout ? 4.0 : 0.0);
        EXPECT_EQ(lLimits->GetRotationLimitActive(), lOldLayout);
        EXPECT_EQ(lNode->GetRotationSpaceForLimitOnly(0), lOldLayout);
        EXPECT_EQ(lNode->GetPreRotation(0)[0], lOldLayout ? 10.0 : 0.0);
        EXPECT_EQ(lAccessor.IsRotationTypeSpheric(), lOldLayout);
        EXPECT_FALSE(lLimits->GetScalingLimitActive());
        EXPECT_EQ(lNode->GetRotationPivot(0)[1], lOldLayout ? 2.0 : 0.0);
        EXPECT_EQ(lNode->GetScalingPivot(1)[2], lOldLayout ? 7.0 : 0.0);
        // Pivot states are checked only in the old layout. Set 0 is expected at state 0 despite
        // PivotEnabled 1, and set 1 keeps a fresh node's state.
        if (lOldLayout)
        {
            EXPECT_EQ(lNode->GetPivotState(0), 0);
            EXPECT_EQ(lNode->GetPivotState(1), KFbxNode::Create(mManager, "")->GetPivotState(1));
        }
    }
}

TEST_F(KFbxReaderModelsTest, PivotOptionOffIgnoresPivots)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    // Turning the PIVOT option off makes the reader skip the Pivots block, so the rotation pivot
    // stays 0 instead of 2.
    ASSERT_TRUE(lOptions->SetOptionValue("PIVOT", false));
    mReader->UseOptions(lOptions);
    KFbxNode* lNode = ReadModelOld("Pivots:  {\nPackage:  {\nRotationPivot: 1,2,3\n}\n}", true);
    // The options are detached right after the read, before any assertion can end the test early.
    mReader->UseOptions(nullptr);
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetRotationPivot(0)[1], 0.0);
    lOptions->Destroy();
}

// An enum property of a model whose value names nothing takes its default
// in both readers; a value in range stays. The node's transforms use them.
TEST_F(KFbxReaderModelsTest, OutOfRangeEnumPropertiesOfAModelTakeTheirDefault)
{
    // RotationOrder accepts up to 6 (eSPHERIC_XYZ), and anything larger or negative, down to the
    // int extremes, falls back to eEULER_XYZ. InheritType accepts up to 2, and 3 or more falls
    // back to eINHERIT_RrSs. Each case runs through both readers.
    const struct
    {
        const char* mName;
        const char* mValue;
        int mExpected;
    } kCases[] = {
        {"RotationOrder", "2147483647", eEULER_XYZ}, {"RotationOrder", "1073741824", eEULER_XYZ},
        {"RotationOrder", "-1", eEULER_XYZ},         {"RotationOrder", "-2147483648", eEULER_XYZ},
        {"RotationOrder", "7", eEULER_XYZ},          {"RotationOrder", "6", eSPHERIC_XYZ},
        {"InheritType", "2147483647", eINHERIT_RrSs}, {"InheritType", "1073741824", eINHERIT_RrSs},
        {"InheritType", "-1", eINHERIT_RrSs},         {"InheritType", "-2147483648", eINHERIT_RrSs},
        {"InheritType", "3", eINHERIT_RrSs},          {"InheritType", "2", eINHERIT_Rrs},
    };
    for (const auto& lCase : kCases)
    {
        for (bool lVersion6 : {true, false})
        {
            SCOPED_TRACE(std::string(lCase.mName) + " " + lCase.mValue + (lVersion6 ? " (6)" : " (before 6)"));
            // For RotationOrder 7 this yields `Property: "RotationOrder", "enum", "",7`. It is
            // followed by a Lcl Rotation of 10,20,30, so the global matrix below composes a real
            // rotation under whatever order was kept.
            const std::string lFields = std::string("Properties60:  {\nProperty: \"") + lCase.mName +
                                        "\", \"enum\", \"\"," + lCase.mValue +
                                        "\nProperty: \"Lcl Rotation\", \"Lcl Rotation\", \"A\",10,20,30\n}";
            // The older reader is run in the new layout, the one that reads Properties60 here.
            KFbxNode* lNode = lVersion6 ? ReadModel6(lFields, "Null") : ReadModelOld(lFields, false);
            ASSERT_NE(lNode, nullptr);
            KFbxNode_internal* lInternal = lNode->GetNodeInternal();
            // The case name picks the internal getter, so one expectation covers both enums.
            const int lRead = std::strcmp(lCase.mName, "InheritType") == 0 ? int(lInternal->GetInheritType())
                                                                            : int(lInternal->GetRotationOrder());
            EXPECT_EQ(lRead, lCase.mExpected);
            // Beyond the stored value, the node's public order, its active pivots' order code and
            // every entry of its global matrix must stay in range. This shows the transforms never
            // see the out-of-range value.
            ERotationOrder lOrder = eEULER_XYZ;
            lNode->GetRotationOrder(0, lOrder);
            EXPECT_GE(int(lOrder), eEULER_XYZ);
            EXPECT_LE(int(lOrder), eSPHERIC_XYZ);
            const int lCode = lNode->GetActivePivots().mRotation.mRotationOrder;
            EXPECT_TRUE(lCode >= 0 && lCode <= 2 * eSPHERIC_XYZ) << lCode;
            const KTransformMatrix& lGlobal = lNode->GetGlobalFromDefaultTake();
            for (double lValue : lGlobal.mData)
            {
                EXPECT_TRUE(std::isfinite(lValue));
            }
            // Each node is destroyed after its checks, since 24 are created in the loop.
            lNode->Destroy();
        }
    }
}

TEST_F(KFbxReaderModelsTest, AttributeTypesOfTheOlderReader)
{
    // In the older reader a model with no Type becomes a mesh. An explicit "Mesh" and an unknown
    // type both give no attribute, while Limb gives a skeleton.
    const struct
    {
        const char* mFields;
        KFbxNodeAttribute::EAttributeType mAttribute;
    } kCases[] = {
        {"", KFbxNodeAttribute::eMESH},
        {"Type: \"Mesh\"", KFbxNodeAttribute::eUNIDENTIFIED},
        {"Type: \"Limb\"", KFbxNodeAttribute::eSKELETON},
        {"Type: \"Camera\"", KFbxNodeAttribute::eCAMERA},
        {"Type: \"CameraSwitcher\"", KFbxNodeAttribute::eCAMERA_SWITCHER},
        {"Type: \"Unknown\"", KFbxNodeAttribute::eUNIDENTIFIED},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        KFbxNode* lNode = ReadModelOld(lCase.mFields, true);
        ASSERT_NE(lNode, nullptr);
        KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        // A null attribute is mapped to eUNIDENTIFIED so one comparison covers both kinds of case.
        EXPECT_EQ(lAttribute ? lAttribute->GetAttributeType() : KFbxNodeAttribute::eUNIDENTIFIED, lCase.mAttribute);
    }
}

TEST_F(KFbxReaderModelsTest, OlderCamerasByVersionAndLayout)
{
    // Version 199 reads FormatName "PAL" as format 3 with aperture 4 and takes BackgroundTexture
    // but not Media. Version 200 maps ApertureFormat "Model::Imax" to 11 and takes Media but not
    // the texture. At 210, lowercase "pal" and "Nope" give 0, and NearPlane is read; the others
    // keep 10.
    const char* const kBackground = "\nBackgroundTexture: \"bg.tga\"\nMedia: \"clip\"";
    const struct
    {
        std::string mFields;
        int mFormat;
        int mApertureFormat;
        const char* mBackgroundFile;
        const char* mMedia;
        double mNearPlane;
    } kCases[] = {
        {std::string("Version: 199\nFormatName: \"PAL\"") + kBackground, 3, 4, "bg.tga", "", 10.0},
        {std::string("Version: 200\nApertureFormat: \"Model::Imax\"") + kBackground, 0, 11, "", "clip", 10.0},
        {"Version: 210\nFormatName: \"pal\"\nApertureFormat: \"Nope\"\nNearPlane: 2", 0, 0, "", "", 2.0},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        KFbxNode* lNode = ReadModelOld(std::string("Type: \"Camera\"\n") + lCase.mFields, true);
        ASSERT_NE(lNode, nullptr);
        auto* lCamera = static_cast<KFbxCamera*>(lNode->GetNodeAttribute());
        ASSERT_NE(lCamera, nullptr);
        EXPECT_EQ(lCamera->GetFormat(), lCase.mFormat);
        EXPECT_EQ(lCamera->GetApertureFormat(), lCase.mApertureFormat);
        const char* lFile = lCamera->GetBackgroundFileName();
        const char* lMedia = lCamera->GetBackgroundMediaName();
        // A missing name may come back null, so it is compared as an empty string.
        EXPECT_STREQ(lFile ? lFile : "", lCase.mBackgroundFile);
        EXPECT_STREQ(lMedia ? lMedia : "", lCase.mMedia);
        EXPECT_EQ(lCamera->GetNearPlane(), lCase.mNearPlane);
        EXPECT_EQ(lCamera->GetAudioColor().mGreen, 1.0);
        EXPECT_EQ(lCamera->GetOrthoZoom(), 1.0);
    }
}

TEST_F(KFbxReaderModelsTest, NewLayoutCameraReadsOnlyItsCommonFields)
{
    // In the new layout the camera reads Up and CameraOrthoZoom, but NearPlane stays a fresh
    // camera's default rather than 2.
    KFbxNode* lNode = ReadModelOld("Type: \"Camera\"\nUp: 0,0,1\nNearPlane: 2\nCameraOrthoZoom: 3", false);
    ASSERT_NE(lNode, nullptr);
    auto* lCamera = static_cast<KFbxCamera*>(lNode->GetNodeAttribute());
    ASSERT_NE(lCamera, nullptr);
    const double lDefaultNear = KFbxCamera::Create(mManager, "")->GetNearPlane();
    EXPECT_EQ(lCamera->GetNearPlane(), lDefaultNear);
    EXPECT_EQ(lCamera->GetUpVector()[2], 1.0);
    EXPECT_EQ(lCamera->GetOrthoZoom(), 3.0);
}
// The object pass hands each model block to the model reader before the node
// is registered: the node arrives with its attribute and settings.
TEST_F(KFbxReaderModelsTest, TheObjectPassReadsEachModelBlock)
{
    // The first model's type names a camera. The second has an empty type, yet the one named
    // "Camera Switcher" still gets a switcher attribute.
    ASSERT_TRUE(Open(R"(
Objects:  {
	Model: "Model::Cam", "Camera" {
		Position: 1,2,3
		Shading: Y
	}
	Model: "Model::Camera Switcher", "" {
	}
}
)"));
    // Only Model objects are requested, so the pass reads just these two blocks.
    KFbxObjectTypeList lTypes = {"Model"};
    mReader6->ReadObjects(mScene, lTypes);
    // Nodes are registered under their names without the "Model::" prefix.
    auto* lCam = static_cast<KFbxNode*>(mReader6->NodeTable().Find("Cam"));
    ASSERT_NE(lCam, nullptr);
    EXPECT_EQ(lCam->GetShadingMode(), 3);
    auto* lCamera = static_cast<KFbxCamera*>(lCam->GetNodeAttribute());
    ASSERT_NE(lCamera, nullptr);
    EXPECT_EQ(lCamera->GetAttributeType(), KFbxNodeAttribute::eCAMERA);
    EXPECT_EQ(lCamera->GetPosition()[1], 2.0);
    auto* lSwitcher = static_cast<KFbxNode*>(mReader6->NodeTable().Find("Camera Switcher"));
    ASSERT_NE(lSwitcher, nullptr);
    ASSERT_NE(lSwitcher->GetNodeAttribute(), nullptr);
    EXPECT_EQ(lSwitcher->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eCAMERA_SWITCHER);
}
TEST_F(KFbxReaderModelsTest, OldLayoutModelsAreReadFromTheMainSection)
{
    // ReadModels walks the main section itself. The old-layout flag is set after Open and before
    // the read, which is the order ReadModelOld also uses.
    ASSERT_TRUE(Open("Model: \"Model::Arm\" {\nType: \"Null\"\nChildren: \"Model::Hand\"\n}\n", 5000));
    mReader->File().SetOldLayoutFlag(true);
    EXPECT_TRUE(mReader->ReadModels(mScene));
    auto* lArm = static_cast<KFbxNode*>(mReader->NodeTable().Find("Arm"));
    ASSERT_NE(lArm, nullptr);
    ASSERT_NE(lArm->GetNodeAttribute(), nullptr);
    EXPECT_EQ(lArm->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eNULL);
    ASSERT_EQ(lArm->GetChildNameCount(), 1);
    EXPECT_STREQ(lArm->GetChildName(0), "Hand");
}
// A cache names its files relative to the model and absolutely; where the
// absolute name is no regular file of the model's folder tree, the relative
// one is looked for there, and never outside it; names found nowhere in the
// tree give no absolute name, and the file name keeps the one asked for.
TEST_F(KFbxReaderModelsTest, CacheFileNamesResolveInsideTheModelFolderOnly)
{
    // Both folders are resolved to real paths so the expected absolute names match what the reader
    // produces. cache/link.xml inside the tree is a symbolic link to a file outside it.
    TempFolder lOutside("korvalen_outside");
    const std::string lFolder = KGetRealPath(mFolder.Path().c_str());
    const std::string lOutsideFolder = KGetRealPath(lOutside.Path().c_str());
    ASSERT_EQ(mkdir((lFolder + "/cache").c_str(), 0700), 0);
    fbxtest::WriteBytes(lFolder + "/cache/a.xml", "<a/>");
    fbxtest::WriteBytes(lFolder + "/cache/b.xml", "<b/>");
    fbxtest::WriteBytes(lOutsideFolder + "/x.xml", "<x/>");
    ASSERT_EQ(symlink((lOutsideFolder + "/x.xml").c_str(), (lFolder + "/cache/link.xml").c_str()), 0);
    // lUp climbs one level out of the model folder and names the outside folder's last path
    // component.
    const std::string lUp = "../" + lOutsideFolder.substr(lOutsideFolder.rfind('/') + 1);
    const struct
    {
        std::string mRelative;
        std::string mAbsolute;
        std::string mExpectedRelative;
        std::string mExpected;
    } kCases[] = {
        {"cache/a.xml", "/nowhere/a.xml", "cache/a.xml", lFolder + "/cache/a.xml"},
        {"cache\\a.xml", "C:\\old\\a.xml", "cache\\a.xml", lFolder + "/cache/a.xml"},
        {"./cache/../cache/b.xml", "", "./cache/../cache/b.xml", lFolder + "/cache/b.xml"},
        // An absolute name that is a file of the tree wins.
        {"cache/a.xml", lFolder + "/cache/b.xml", "cache/a.xml", lFolder + "/cache/b.xml"},
        // One outside the tree gives way to the relative name.
        {"cache/a.xml", lOutsideFolder + "/x.xml", "cache/a.xml", lFolder + "/cache/a.xml"},
        // Names that lead out of the tree, or to no regular file, give no
        // absolute name: not even one outside the tree is kept. The file name
        // stays the one the model asked for, so that it can be named.
        {lUp + "/x.xml", "/nowhere/x.xml", lUp + "/x.xml", ""},
        {"cache/link.xml", "/nowhere/x.xml", "cache/link.xml", ""},
        {"/" + lOutsideFolder + "/x.xml", "/nowhere/x.xml", "/" + lOutsideFolder + "/x.xml", ""},
        {"cache", "/nowhere/c", "cache", ""},
        {"cache/missing.xml", "/nowhere/m.xml", "cache/missing.xml", ""},
        {"missing.xml", lOutsideFolder + "/x.xml", "missing.xml", ""},
        // A model that gave only an absolute name asked for that one.
        {"", "/nowhere/only.xml", "/nowhere/only.xml", ""},
        {"", lOutsideFolder + "/x.xml", lOutsideFolder + "/x.xml", ""},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mRelative + " | " + lCase.mAbsolute);
        // Each case writes a Version 100 cache whose Properties60 holds the relative name and then
        // the absolute one. The cache block is opened afresh each time.
        ASSERT_TRUE(Open("Cache: \"Cache::C\", \"\" {\nVersion: 100\nProperties60:  {\n"
                         "\tProperty: \"CacheFileName\", \"KString\", \"\", \"" +
                         lCase.mRelative + "\"\n\tProperty: \"CacheAbsoluteFileName\", \"KString\", \"\", \"" +
                         lCase.mAbsolute + "\"\n}\n}\n"));
        KFbxCache* lCache = KFbxCache::Create(mManager, "C");
        // ReadCache runs through InBlock on the Cache field, mirroring the helpers' block walk for
        // models.
        InBlock(mReader6->File(), "Cache", [&] { EXPECT_TRUE(mReader6->ReadCache(lCache)); });
        KString lRead;
        // Both names are read back as strings: the resolved absolute name, and the relative name
        // the model asked for.
        lCache->FindProperty("CacheAbsoluteFileName").Get(&lRead, eFbxString);
        EXPECT_EQ(std::string(lRead.Buffer()), lCase.mExpected);
        lCache->FindProperty("CacheFileName").Get(&lRead, eFbxString);
        EXPECT_EQ(std::string(lRead.Buffer()), lCase.mExpectedRelative);
    }
}

// What a cache's names lead to is settled by the reader, in the model's folder
// tree: opening the cache later looks for no name of the model in the current
// directory, whether the reader found nothing or a file of another format.
TEST_F(KFbxReaderModelsTest, CachesOfAModelAreNotLookedForInTheCurrentDirectory)
{
    TempFolder lCurrent("korvalen_current");
    const std::string lFolder = KGetRealPath(mFolder.Path().c_str());
    ASSERT_EQ(mkdir((lFolder + "/cache").c_str(), 0700), 0);
    // The cache folder in the model's tree holds only a.xml. The identical point-cache bytes go
    // under gone.pc2 and a.pc2 in the current directory, so a lookup there would find and open a
    // file.
    fbxtest::WriteBytes(lFolder + "/cache/a.xml", "<a/>");
    // A point cache of one point and one sample, under both names in the current directory.
    const std::string lPointCache = std::string("POINTCACHE2\0\1\0\0\0\1\0\0\0", 20) + std::string(4, '\0') +
                                    std::string("\0\0\x80\x3f\1\0\0\0", 8) + std::string(12, '\0');
    ASSERT_EQ(mkdir((lCurrent.Path() + "/cache").c_str(), 0700), 0);
    fbxtest::WriteBytes(lCurrent.Path() + "/cache/gone.pc2", lPointCache);
    fbxtest::WriteBytes(lCurrent.Path() + "/cache/a.pc2", lPointCache);
    const struct
    {
        std::string mRelative;
        std::string mMessage;
    } kCases[] = {
        {"cache/gone.pc2", "Cache file not found"},
        {"cache/a.xml", "Cache file not found " + lFolder + "/cache/a.pc2"},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mRelative);
        ASSERT_TRUE(Open("Cache: \"Cache::C\", \"\" {\nVersion: 100\nProperties60:  {\n"
                         "\tProperty: \"CacheFileName\", \"KString\", \"\", \"" +
                         lCase.mRelative + "\"\n}\n}\n"));
        KFbxCache* lCache = KFbxCache::Create(mManager, "C");
        InBlock(mReader6->File(), "Cache", [&] { EXPECT_TRUE(mReader6->ReadCache(lCache)); });
        // The format is switched to PC2 after reading. The second case's message then names a.pc2
        // in the model folder: the resolved a.xml with the format's extension.
        ASSERT_TRUE(lCache->SetCacheFileFormat(KFbxCache::ePC2));
        char lKept[4096];
        // The current directory is saved, changed only around the open, and restored before any
        // check. Later tests therefore run where they started.
        ASSERT_NE(getcwd(lKept, sizeof lKept), nullptr);
        ASSERT_EQ(chdir(lCurrent.Path().c_str()), 0);
        const bool lOpened = lCache->OpenFileForRead();
        ASSERT_EQ(chdir(lKept), 0);
        EXPECT_FALSE(lOpened);
        // An unfound name gives the bare message, while the name the reader resolved is reported
        // in full. Neither case falls back to the copies in the current directory.
        EXPECT_EQ(lCache->GetError().GetLastErrorID(), KFbxCache::eCACHE_FILE_NOT_FOUND);
        EXPECT_EQ(std::string(lCache->GetError().GetLastErrorString()), lCase.mMessage);
    }
}

} // namespace
