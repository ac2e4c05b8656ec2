// Model blocks of the FBX readers: the node's visibility, shading, culling,
// version flag and target rotations, and the node attribute that the model's
// type chooses, with the fields each attribute takes from the block.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::ReaderTest;

namespace {
class KFbxReaderModelsTest : public ReaderTest
{
protected:
    // A node read by the FBX 6 reader from a model block holding pFields.
    KFbxNode* ReadModel6(const std::string& pFields, const char* pType)
    {
        if (!Open(std::string("Model: \"Model::A\", \"") + pType + "\" {\n" + pFields + "\n}\n"))
        {
            return nullptr;
        }
        KFbxNode* lNode = KFbxNode::Create(mManager, "A");
        IFbxObject& lFile = mReader6->File();
        if (lFile.FieldReadBegin("Model"))
        {
            if (lFile.FieldReadBlockBegin())
            {
                EXPECT_TRUE(mReader6->ReadModel(lNode, pType));
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        return lNode;
    }
};

TEST_F(KFbxReaderModelsTest, ShadingVisibilityCullingAndVersionFlag)
{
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
    KFbxNode* lNode = ReadModel6("PostTargetRotation: 1,2,3\nMultiLayer: 0\nMultiTake: 4", "Null");
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetPostTargetRotation()[1], 2.0);
    EXPECT_EQ(lNode->GetPostTargetRotation()[3], 0.0);
    EXPECT_EQ(lNode->GetUpTargetRotation()[0], 0.0);
    EXPECT_FALSE(lNode->GetMultiLayer());
    EXPECT_EQ(lNode->GetMultiTakeMode(), 4);
}

TEST_F(KFbxReaderModelsTest, AttributeTypesOfTheFbx6Reader)
{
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
        auto* lSkeleton = static_cast<KFbxSkeleton*>(lNode->GetNodeAttribute());
        ASSERT_NE(lSkeleton, nullptr);
        EXPECT_DOUBLE_EQ(lSkeleton->GetSize(), lCase.mSize);
    }
    KFbxNode* lLimb = ReadModel6("LimbLength: 0.25", "Limb");
    EXPECT_DOUBLE_EQ(static_cast<KFbxSkeleton*>(lLimb->GetNodeAttribute())->GetLimbLength(), 0.25);
    KFbxNode* lLimbNode = ReadModel6("Properties: {\nColor: 0.1,0.2,0.3\n}", "LimbNode");
    EXPECT_DOUBLE_EQ(static_cast<KFbxSkeleton*>(lLimbNode->GetNodeAttribute())->GetLimbNodeColor().mGreen, 0.2);
}

TEST_F(KFbxReaderModelsTest, LightsByVersion)
{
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
    EXPECT_EQ(lMarker->GetDefaultIKReachTranslation(), 0.0);
    EXPECT_TRUE(lMarker->FindProperty("IK Reach Translation").IsValid());
    EXPECT_TRUE(lMarker->FindProperty("IK Reach Rotation").IsValid());
}
} // namespace
