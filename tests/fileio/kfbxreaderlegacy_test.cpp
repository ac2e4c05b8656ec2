// Scene-wide settings of version-5 files in both FBX readers: where each
// version keeps its light settings, ambient, fog and shadow planes with their
// defaults and limits, the camera switcher's camera list, gobos on lights,
// and the global tools settings kept whole.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxgloballightsettings.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::ReaderTest;

namespace {
// Three blocks with known values that the tests check after reading: ambient red 0.25 and blue
// 0.75, fog mode 2 and density 0.5, and two shadow planes. As the later checks show, each plane
// reads as origin x,y,z, then normal x,y,z, then an enable flag, so the second plane's trailing 0
// leaves it disabled.
const char* const kSettings = "AmbientRenderSettings:  {\nAmbientLightColor: 0.25,0.5,0.75,1\n}\n"
                              "FogOptions:  {\nFlogEnable: 1\nFogMode: 2\nFogDensity: 0.5\n"
                              "FogStart: 10\nFogEnd: 100\nFogColor: 0.5,0.5,0.5,1\n}\n"
                              "ShadowPlanes:  {\nCount: 2\nPlane: 1,2,3,0,1,0,1\nPlane: 4,5,6,0,0,1,0\n"
                              "UseShadow: 1\nShadowIntensity: 50\n}\n";

// Wraps pFields in a "Version5" block, the place FBX 6 and new-layout 5.8 files keep their scene
// settings.
std::string Version5(const std::string& pFields)
{
    return "Version5:  {\n" + pFields + "}\n";
}

class KFbxReaderLegacyTest : public ReaderTest
{
protected:
    // Options exist only if a test asked for them, so they are destroyed only when created, and
    // this happens before the base teardown runs.
    void TearDown() override
    {
        if (mOptions)
        {
            mOptions->Destroy();
        }
        ReaderTest::TearDown();
    }

    // Made once per test and shared by every case of a loop, so each case must set its own option
    // value rather than rely on the previous one.
    KFbxStreamOptionsFbxReader* Options()
    {
        if (!mOptions)
        {
            mOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        }
        return mOptions;
    }

    // The scene's light settings read by pRead from a main section holding
    // pBody directly.
    template <class Read>
    KFbxGlobalLightSettings* ReadSettings(const std::string& pBody, Read pRead)
    {
        // EXPECT rather than ASSERT, so a failed open still reaches pRead and returns the scene's
        // settings for the caller's checks.
        EXPECT_TRUE(Open(pBody));
        pRead(mReader6->File());
        return mScene->GetGlobalLightSettings();
    }

    // Null until Options() first runs; owned here and destroyed in TearDown.
    KFbxStreamOptionsFbxReader* mOptions = nullptr;
};

// FBX 6 files and files of the version-5.8 layout keep the settings in
// "Version5", files of the old layout in the main section; the option
// "GLOBAL SETTINGS" leaves them out.
TEST_F(KFbxReaderLegacyTest, LightSettingsByVersion)
{
    const std::string lNewLayout = "Definitions:  {\n}\n";
    // mRead tells whether the settings must arrive or the defaults must remain.
    const struct
    {
        const char* mHow;
        int mVersion;
        std::string mBody;
        bool mOptionOn;
        bool mRead;
    } kCases[] = {
        {"6100, Version5", 6100, Version5(kSettings), true, true},
        {"6100, main section", 6100, kSettings, true, false},
        {"6100, option off", 6100, Version5(kSettings), false, false},
        {"5800 new layout, Version5", 5800, lNewLayout + Version5(kSettings), true, true},
        {"5800 new layout, main section", 5800, lNewLayout + kSettings, true, false},
        {"5000 old layout, main section", 5000, kSettings, true, true},
        {"5000 old layout, option off", 5000, kSettings, false, false},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mHow);
        ASSERT_TRUE(Open(lCase.mBody, lCase.mVersion));
        Options()->SetOptionValue("GLOBAL SETTINGS", lCase.mOptionOn);
        // A fresh scene per case keeps settings read in one case from passing for those of the
        // next.
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        // Versions from 6000 up go through the FBX 6 reader, older ones through the legacy reader.
        if (lCase.mVersion >= 6000)
        {
            ASSERT_TRUE(mReader6->ReadFrom(lScene, Options(), nullptr));
        }
        else
        {
            mReader->DetectOldLayout(false);
            ASSERT_TRUE(mReader->ReadFrom(lScene, Options(), nullptr));
        }
        const KFbxGlobalLightSettings* lSettings = lScene->GetGlobalLightSettings();
        // Default-built settings give the values an unread case must still show.
        const KFbxGlobalLightSettings lDefaults;
        if (!lCase.mRead)
        {
            // Only ambient red, the fog switch and the plane count are compared; they are enough
            // to tell a read block from an untouched one.
            EXPECT_EQ(lSettings->GetAmbientColor().mRed, lDefaults.GetAmbientColor().mRed);
            EXPECT_FALSE(lSettings->GetFogEnable());
            EXPECT_EQ(lSettings->GetShadowPlaneCount(), 0);
            continue;
        }
        EXPECT_EQ(lSettings->GetAmbientColor().mRed, 0.25);
        EXPECT_EQ(lSettings->GetAmbientColor().mBlue, 0.75);
        EXPECT_TRUE(lSettings->GetFogEnable());
        EXPECT_EQ(lSettings->GetFogMode(), 2);
        EXPECT_EQ(lSettings->GetFogDensity(), 0.5);
        // The start is held below the end in force before the block, the
        // default end, which the block then lowers.
        EXPECT_EQ(lSettings->GetFogStart(), 10.0);
        EXPECT_EQ(lSettings->GetFogEnd(), 100.0);
        EXPECT_EQ(lSettings->GetFogColor().mGreen, 0.5);
        ASSERT_EQ(lSettings->GetShadowPlaneCount(), 2);
        // The same settings object, taken without const to reach the planes.
        KFbxGlobalLightSettings* lEditable = lScene->GetGlobalLightSettings();
        // The first plane "1,2,3,0,1,0,1" has origin z 3 and its last field 1, so it is enabled.
        EXPECT_EQ(lEditable->GetShadowPlane(0)->mOrigin[2], 3.0);
        EXPECT_TRUE(lEditable->GetShadowPlane(0)->mEnable);
        // The second plane "4,5,6,0,0,1,0" has normal z 1 and its last field 0, so it is disabled.
        EXPECT_EQ(lEditable->GetShadowPlane(1)->mNormal[2], 1.0);
        EXPECT_FALSE(lEditable->GetShadowPlane(1)->mEnable);
        EXPECT_TRUE(lSettings->GetCastShadows());
        EXPECT_EQ(lSettings->GetShadowIntensity(), 50.0);
    }
}

TEST_F(KFbxReaderLegacyTest, AmbientAndFogDefaults)
{
    const KFbxGlobalLightSettings lDefaults;
    const struct
    {
        const char* mBody;
        double mAmbient;
        double mFogRed;
    } kCases[] = {
        {"AmbientRenderSettings:  {\n}\nFogOptions:  {\n}\n", 1.0, 1.0},
        {"AmbientRenderSettings: 1\n", 1.0, lDefaults.GetFogColor().mRed},
        {"FogOptions:  {\nFogColor: 0.25,0,0,1\n}\n", lDefaults.GetAmbientColor().mRed, 0.25},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mBody);
        // Only ReadGlobalSceneSettings runs here, so nothing outside these blocks affects the
        // result.
        const KFbxGlobalLightSettings* lSettings = ReadSettings(
            lCase.mBody, [&](KFbx& pFile) { EXPECT_TRUE(KFbxReaderFbx::ReadGlobalSceneSettings(pFile, mScene)); });
        EXPECT_EQ(lSettings->GetAmbientColor().mRed, lCase.mAmbient);
        EXPECT_EQ(lSettings->GetFogColor().mRed, lCase.mFogRed);
    }
}

// The count announces the planes, but only the "Plane" fields there are
// read; a count of 0 or less reads nothing else of the block. Planes of an
// earlier read are gone either way.
TEST_F(KFbxReaderLegacyTest, ShadowPlanesStopAtThePlanesPresent)
{
    // One enabled plane along +Y at the origin, repeated to put more or fewer planes than the
    // count announces.
    const std::string kPlane = "Plane: 0,0,0,0,1,0,1\n";
    const struct
    {
        std::string mFields;
        int mPlanes;
        bool mCastShadows;
    } kCases[] = {
        {"Count: 0\nUseShadow: 1\n" + kPlane, 0, false},
        {"Count: -3\nUseShadow: 1\n" + kPlane, 0, false},
        {"Count: 5\nUseShadow: 1\n" + kPlane + kPlane, 2, true},
        {"Count: 2147483647\n" + kPlane, 1, false},
        {"Count: 1\nUseShadow: 1\n" + kPlane + kPlane + kPlane, 1, true},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        // A plane left over before each read; the expected counts show it is cleared.
        mScene->GetGlobalLightSettings()->AddShadowPlane(KFbxShadowPlane());
        const KFbxGlobalLightSettings* lSettings =
            ReadSettings("ShadowPlanes:  {\n" + lCase.mFields + "}\n",
                         [&](KFbx& pFile) { EXPECT_TRUE(KFbxReaderFbx::ReadShadowPlanes(pFile, mScene)); });
        EXPECT_EQ(lSettings->GetShadowPlaneCount(), lCase.mPlanes);
        EXPECT_EQ(lSettings->GetCastShadows(), lCase.mCastShadows);
        // Resetting shadows means a true in the next case can only come from that case's read.
        mScene->GetGlobalLightSettings()->SetCastShadows(false);
    }
}

// The "Switcher" block and a camera-switcher model both replace the list.
TEST_F(KFbxReaderLegacyTest, CameraNamesReplaceTheFormerList)
{
    // Camera names with and without the "Model::" prefix in the Switcher block, and a
    // camera-switcher model whose own list names only X.
    ASSERT_TRUE(Open("Switcher:  {\nCameraId: 2\nCameraIndexName: \"Model::A\", \"B\", \"Model::C\"\n}\n"
                     "Definitions:  {\nObjectType: \"Model\" {\n}\n}\n"
                     "Objects:  {\nModel: \"Model::Camera Switcher\", \"\" {\n"
                     "CameraIndexName: \"Model::X\"\n}\n}\n"));
    KFbxCameraSwitcher* lSwitcher = mScene->GetCameraSwitcherNode()->GetCameraSwitcher();
    ASSERT_NE(lSwitcher, nullptr);
    // A name present before the read, which must not survive it.
    lSwitcher->AddCameraName("Old");
    ASSERT_TRUE(KFbxReaderFbx6::ReadCameraSwitcher(mReader6->File(), mScene));
    ASSERT_EQ(lSwitcher->GetCameraNameCount(), 3);
    // Prefixed and bare names both end up bare.
    EXPECT_STREQ(lSwitcher->GetCameraName(0), "A");
    EXPECT_STREQ(lSwitcher->GetCameraName(1), "B");
    EXPECT_STREQ(lSwitcher->GetCameraName(2), "C");

    KFbxObjectTypeList lTypes;
    // Back to the start, so definitions and objects are found after the switcher block has been
    // read.
    mReader6->File().FieldReadResetPosition();
    mReader6->ReadDefinitions(mScene, lTypes);
    mReader6->ReadObjects(mScene, lTypes);
    auto* lNode = static_cast<KFbxNode*>(mReader6->NodeTable().Find("Camera Switcher"));
    ASSERT_NE(lNode, nullptr);
    ASSERT_NE(lNode->GetCameraSwitcher(), nullptr);
    // The model's single name replaces the three from the Switcher block.
    ASSERT_EQ(lNode->GetCameraSwitcher()->GetCameraNameCount(), 1);
    EXPECT_STREQ(lNode->GetCameraSwitcher()->GetCameraName(0), "X");
}

// A light takes the path and flags of the gobo it names; a gobo without a
// record, or a node without a light, changes nothing.
TEST_F(KFbxReaderLegacyTest, GobosReachTheLightsThatNameThem)
{
    // Lights sit under a group, not directly under the root, so the lookup by name must search
    // below the top level.
    KFbxNode* lGroup = KFbxNode::Create(mManager, "Group");
    mScene->GetRootNode()->AddChild(lGroup);
    KFbxLight* lLights[3] = {};
    const char* const kLightNames[3] = {"Spot", "Spot2", "Spot3"};
    for (int i = 0; i < 3; ++i)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, kLightNames[i]);
        lLights[i] = KFbxLight::Create(mManager, "");
        lNode->SetNodeAttribute(lLights[i]);
        lGroup->AddChild(lNode);
        // Volumetric drawing starts on, so a false after the read shows a gobo's flags were
        // applied.
        lLights[i]->SetDrawVolumetricLight(true);
    }
    // A node with no light attribute, named by a LightGobo line to show it is passed over.
    mScene->GetRootNode()->AddChild(KFbxNode::Create(mManager, "Plain"));
    // G1 carries a prefix and DrawComponent 1,0,1. G2 is bare and has no DrawComponent. The "Gobo"
    // field that is not a block, and the link to a missing gobo, must be tolerated.
    ASSERT_TRUE(Open("GoboManager:  {\n"
                     "Gobo:  {\nGoboName: \"Gobo::G1\"\nGoboPath: \"g1.tga\"\nDrawComponent: 1,0,1\n}\n"
                     "Gobo:  {\nGoboName: \"G2\"\nGoboPath: \"g2.tga\"\n}\n"
                     "Gobo: \"not a block\"\n"
                     "LightGobo: \"Model::Spot\", \"Gobo::G1\"\n"
                     "LightGobo: \"Model::Spot2\", \"Gobo::Missing\"\n"
                     "LightGobo: \"Spot3\", \"G2\"\n"
                     "LightGobo: \"Model::Plain\", \"Gobo::G1\"\n"
                     "}\n"));
    ASSERT_TRUE(mReader->ReadGoboManager(mScene));
    EXPECT_STREQ(lLights[0]->GetGoboFileName(), "g1.tga");
    // DrawComponent 1,0,1 maps to ground projection on, volumetric off and front-facing volumetric
    // on.
    EXPECT_TRUE(lLights[0]->GetDrawGroundProjection());
    EXPECT_FALSE(lLights[0]->GetDrawVolumetricLight());
    EXPECT_TRUE(lLights[0]->GetDrawFrontFacingVolumetricLight());

    // The light naming a missing gobo keeps a null path and its volumetric flag.
    EXPECT_EQ(lLights[1]->GetGoboFileName(), nullptr);
    EXPECT_TRUE(lLights[1]->GetDrawVolumetricLight());

    EXPECT_STREQ(lLights[2]->GetGoboFileName(), "g2.tga");
    // G2 has no DrawComponent, yet its light ends with volumetric drawing off.
    EXPECT_FALSE(lLights[2]->GetDrawVolumetricLight());
}

// The whole "Version5" block is kept on an object of the scene.
TEST_F(KFbxReaderLegacyTest, GlobalToolsSettingsKeepTheWholeBlock)
{
    // A "Tools" block appended inside Version5, beyond the light settings, to show unknown fields
    // are stored too.
    ASSERT_TRUE(Open(Version5(std::string(kSettings) + "Tools:  {\nGrid: 7\n}\n")));
    ASSERT_TRUE(mReader6->ReadFrom(mScene, Options(), nullptr));
    KFbxObject* lTools = nullptr;
    // Scans every source object of the scene and keeps the last one named GlobalToolsSettings.
    for (int i = 0; i < mScene->GetSrcObjectCount(); ++i)
    {
        KFbxObject* lObject = mScene->GetSrcObject(KFbxClassId(), i);
        if (lObject && KString(lObject->GetName()) == "GlobalToolsSettings")
        {
            lTools = lObject;
        }
    }
    ASSERT_NE(lTools, nullptr);
    KFbx lStored;
    // The helper opens the content stored in the MBVersion60 property as a file that can be read
    // field by field.
    ASSERT_TRUE(fbxtest::OpenStoredBlock(mFolder, lTools->FindProperty("MBVersion60"), lStored));
    // The light settings are kept in the stored block as well, even though they were also read
    // into the scene.
    EXPECT_TRUE(lStored.FieldReadBegin("AmbientRenderSettings"));
    lStored.FieldReadEnd();
    ASSERT_TRUE(lStored.FieldReadBegin("Tools"));
    ASSERT_TRUE(lStored.FieldReadBlockBegin());
    // Field values come back as text, so the grid size 7 reads as "7".
    EXPECT_STREQ(lStored.FieldReadNamedC("Grid", ""), "7");
}
} // namespace
