// Characters, control-set plugs and character poses in the object dispatch of
// both FBX readers: what the scene makes of them, the names they are found
// under, and a character pose's own scene, read from the pose's block.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/fileio/fbxreadertesting.h"

using namespace fbxtest;

namespace {
// The public object registered under pName in pFile's current name table.
KFbxObject* Found(IFbxObject& pFile, const char* pName)
{
    IKObject* lObject = pFile.FindObject(pName);
    KPlug* lPlug = lObject ? static_cast<KPlug*>(lObject->GetInterface(kInterfaceKPlug, 0)) : nullptr;
    return lPlug ? static_cast<KFbxObject*>(KFbxGetPublicPlug(lPlug)) : nullptr;
}

// The pose comes first, so that the objects after it are registered once its
// own scene has been read; the pose's scene holds a pose of its own.
const char* const kCharacterObjects = R"(
Definitions:  {
	ObjectType: "Pose" {
	}
	ObjectType: "Constraint" {
	}
	ObjectType: "ControlSetPlug" {
	}
}
Objects:  {
	Pose: "Pose::Stance", "CharacterPose" {
		Definitions:  {
			ObjectType: "Model" {
			}
			ObjectType: "Pose" {
			}
		}
		Objects:  {
			Model: "Model::Hips", "Null" {
			}
			Pose: "Pose::Inner", "CharacterPose" {
				Definitions:  {
					ObjectType: "Model" {
					}
				}
				Objects:  {
					Model: "Model::Deep", "Null" {
					}
				}
			}
		}
		Connections:  {
			Connect: "OO", "Model::Hips", "Model::Scene"
		}
	}
	Pose: "Pose::Other", "SomePose" {
	}
	Constraint: "Constraint::Hero", "Character" {
		Version: 100
	}
	ControlSetPlug: "ControlSetPlug::Rig", "ControlSetPlug" {
		Version: 100
		Properties60:  {
			Property: "Speed", "double", "U", 2.5
		}
	}
	ControlSetPlug: "ControlSetPlug::Odd", "Other" {
	}
}
)";

class KFbxReaderCharactersTest : public ReaderTest
{
protected:
    void ExpectCharacterObjects(KFbxScene* pScene, IFbxObject& pFile)
    {
        ASSERT_EQ(pScene->GetCharacterCount(), 1);
        KFbxCharacter* lHero = pScene->GetCharacter(0);
        EXPECT_STREQ(lHero->GetName(), "Hero");
        EXPECT_EQ(Found(pFile, "Constraint::Hero"), lHero);

        // The plug of another subtype is not made.
        ASSERT_EQ(pScene->GetControlSetPlugCount(), 1);
        KFbxControlSetPlug* lRig = pScene->GetControlSetPlug(0);
        EXPECT_STREQ(lRig->GetName(), "Rig");
        EXPECT_EQ(Found(pFile, "ControlSetPlug::Rig"), lRig);
        KFbxProperty lSpeed = lRig->FindProperty("Speed");
        ASSERT_TRUE(lSpeed.IsValid());
        EXPECT_EQ(KFbxTypedProperty<double>(lSpeed).Get(), 2.5);

        // The pose holds the scene of its block, not registered itself, and
        // the names of that scene stay out of the file's; the pose nested in
        // it is not read again.
        ASSERT_EQ(pScene->GetCharacterPoseCount(), 1);
        KFbxCharacterPose* lStance = pScene->GetCharacterPose(0);
        EXPECT_STREQ(lStance->GetName(), "Stance");
        EXPECT_EQ(Found(pFile, "Pose::Stance"), nullptr);
        EXPECT_EQ(Found(pFile, "Model::Hips"), nullptr);
        KFbxNode* lRoot = lStance->GetRootNode();
        ASSERT_NE(lRoot, nullptr);
        ASSERT_EQ(lRoot->GetChildCount(), 1);
        EXPECT_STREQ(lRoot->GetChild(0)->GetName(), "Hips");
        EXPECT_EQ(lStance->GetPoseScene()->GetCharacterPoseCount(), 0);
    }
};

TEST_F(KFbxReaderCharactersTest, BothReadersHaveTheSceneMakeCharactersPlugsAndPoses)
{
    ASSERT_TRUE(Open(kCharacterObjects));
    const struct
    {
        const char* mReader;
        IFbxObject& mFile;
        std::function<void(KFbxScene*, KFbxObjectTypeList&)> mRead;
    } kCases[] = {{"FBX 6", mReader6->File(),
                   [this](KFbxScene* pScene, KFbxObjectTypeList& pTypes) {
                       mReader6->ReadDefinitions(pScene, pTypes);
                       mReader6->ReadObjects(pScene, pTypes);
                   }},
                  {"before 6", mReader->File(), [this](KFbxScene* pScene, KFbxObjectTypeList& pTypes) {
                       mReader->ReadDefinitions(pScene, pTypes);
                       mReader->ReadObjectsSection(pScene, pTypes);
                   }}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mReader);
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        KFbxObjectTypeList lTypes;
        lCase.mRead(lScene, lTypes);
        ExpectCharacterObjects(lScene, lCase.mFile);
    }
}

Record Model(const char* pFullName)
{
    return Block("Model", {Field("Version", {IntValue(232)})}, {TextValue(pFullName), TextValue("Mesh")});
}

Record Connect(const char* pSource, const char* pDestination)
{
    return Field("Connect", {TextValue("OO"), TextValue(pSource), TextValue(pDestination)});
}

Record CharacterPose(const char* pFullName, const char* pModel)
{
    return Block("Pose",
                 {Block("Definitions", {Block("ObjectType", {}, {TextValue("Model")})}),
                  Block("Objects", {Model(pModel)}), Block("Connections", {Connect(pModel, "Model::Scene")})},
                 {TextValue(pFullName), TextValue("CharacterPose")});
}

// A pose whose scene cannot be read is dropped, and only it: the read goes
// on and succeeds, and the objects named before the poses are still found
// by the connections after them, also when the read itself is one of a file
// object handed over (as a pose's own scene is).
TEST_F(KFbxReaderCharactersTest, APoseWhoseSceneCannotBeReadIsDroppedAndTheReadGoesOn)
{
    std::string lBytes =
        BinaryFile(6100, {HeaderExtension(1003, 6100),
                          Block("Definitions", {Block("ObjectType", {}, {TextValue("Model")}),
                                                Block("ObjectType", {}, {TextValue("Pose")})}),
                          Block("Objects", {Model("Model::Arm"), CharacterPose("Pose::Good", "Model::Hips"),
                                            CharacterPose("Pose::Broken", "Model::Lost")}),
                          Block("Connections", {Connect("Model::Arm", "Model::Scene")})});
    // The end offset of the model record in the broken pose's scene points
    // past the file: that scene's "Objects" cannot be read.
    const size_t lRecord = lBytes.find("Model::Lost") - 4 - 1 - 5 - 1 - 12;
    lBytes.replace(lRecord, 4, U32(0x7FFFFFF0u));
    const std::string lPath = mFolder.Path() + "/poses.fbx";
    WriteBytes(lPath, lBytes);

    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const struct
    {
        const char* mHow;
        std::function<bool(KFbxScene*, IFbxObject*)> mRead;
    } kCases[] = {{"own file",
                   [&](KFbxScene* pScene, IFbxObject* pFile) {
                       mReader6->Use(pFile);
                       return mReader6->ReadFrom(pScene, lOptions, nullptr);
                   }},
                  {"file handed over", [&](KFbxScene* pScene, IFbxObject* pFile) {
                       const bool lRead = lImporter->ImportFrom(pScene, lOptions, pFile);
                       pFile->Destroy(0);
                       return lRead;
                   }}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mHow);
        IFbxObject* lFile = IFbxObject::Create();
        ASSERT_TRUE(lFile->ProjectOpen(lPath.c_str(), false, true, nullptr));
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        ASSERT_TRUE(lCase.mRead(lScene, lFile));
        ASSERT_EQ(lScene->GetCharacterPoseCount(), 1);
        KFbxCharacterPose* lGood = lScene->GetCharacterPose(0);
        EXPECT_STREQ(lGood->GetName(), "Good");
        ASSERT_EQ(lGood->GetRootNode()->GetChildCount(), 1);
        EXPECT_STREQ(lGood->GetRootNode()->GetChild(0)->GetName(), "Hips");
        ASSERT_EQ(lScene->GetRootNode()->GetChildCount(), 1);
        EXPECT_STREQ(lScene->GetRootNode()->GetChild(0)->GetName(), "Arm");
    }
}
} // namespace
