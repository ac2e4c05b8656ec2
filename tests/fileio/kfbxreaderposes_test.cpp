// Bind and rest poses of the FBX readers: the node entries of a pose block,
// whose count is the file's word but whose entries are those really there,
// the pose objects of the object pass, and the poses that files before
// version 6 keep in their generic persistence block.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/character/kfbxcharacterpose.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::ReaderTest;

namespace {
class KFbxReaderPosesTest : public ReaderTest
{
protected:
    // Nodes A and B, and a mesh G, registered under their full names in the
    // FBX 6 reader's file object.
    void RegisterObjects(IFbxObject& pFile)
    {
        mA = KFbxNode::Create(mManager, "A");
        mB = KFbxNode::Create(mManager, "B");
        pFile.RegisterObject("Model::A", mA->GetInternal());
        pFile.RegisterObject("Model::B", mB->GetInternal());
        pFile.RegisterObject("Geometry::G", KFbxMesh::Create(mManager, "G")->GetInternal());
    }

    // A pose of the given kind with the entries of a pose block holding pFields.
    KFbxPose* ReadPose(const std::string& pFields, bool pIsBindPose)
    {
        KFbxPose* lPose = KFbxPose::Create(mManager, "P");
        lPose->SetIsBindPose(pIsBindPose);
        if (!Open("Pose: \"Pose::P\", \"BindPose\" {\n" + pFields + "}\n"))
        {
            ADD_FAILURE() << "snippet does not open";
            return lPose;
        }
        IFbxObject& lFile = mReader6->File();
        RegisterObjects(lFile);
        if (lFile.FieldReadBegin("Pose"))
        {
            if (lFile.FieldReadBlockBegin())
            {
                EXPECT_TRUE(KFbxReaderFbx6::ReadPoseNodes(lFile, lPose, pIsBindPose));
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        return lPose;
    }

    KFbxNode* mA = nullptr;
    KFbxNode* mB = nullptr;
};

std::string PoseNode(const char* pNode, const char* pExtra = "")
{
    return std::string("PoseNode:  {\nNode: \"") + pNode + "\"\n" + pExtra + "}\n";
}

const char* const kMatrix = "Matrix: 1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1\n";

// The count never reaches past the "PoseNode" fields present; a missing or
// unusable entry still counts as one of the file's count.
TEST_F(KFbxReaderPosesTest, EntriesStopAtTheFieldsReallyPresent)
{
    const struct
    {
        std::string mFields;
        int mEntries;
    } kCases[] = {
        {"NbPoseNodes: 3\n" + PoseNode("Model::A") + PoseNode("Model::B"), 2},
        {"NbPoseNodes: 2147483647\n" + PoseNode("Model::A"), 1},
        {"NbPoseNodes: -4\n" + PoseNode("Model::A"), 0},
        {PoseNode("Model::A"), 0},
        {"NbPoseNodes: 1\n" + PoseNode("Model::A") + PoseNode("Model::B"), 1},
        {"NbPoseNodes: 1\nPoseNode: 1\n" + PoseNode("Model::B"), 0},
        {"NbPoseNodes: 2\nPoseNode: 1\n" + PoseNode("Model::B"), 1},
        {"NbPoseNodes: 3\n" + PoseNode("Model::Nobody") + PoseNode("Geometry::G") + PoseNode("Model::B"), 1},
        {"NbPoseNodes: 2\n" + PoseNode("Model::A", kMatrix) + PoseNode("Model::A", kMatrix), 1},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        const KFbxPose* lPose = ReadPose(lCase.mFields, true);
        EXPECT_EQ(lPose->GetCount(), lCase.mEntries);
    }
}

// Only a rest pose reads "Local"; an entry without "Matrix" is the identity.
TEST_F(KFbxReaderPosesTest, LocalFlagsAndMatrices)
{
    const std::string lFields = "NbPoseNodes: 2\n" + PoseNode("Model::A", "Local: 1\n") +
                                PoseNode("Model::B", (std::string(kMatrix) + "Local: 0\n").c_str());
    for (bool lBind : {true, false})
    {
        SCOPED_TRACE(lBind ? "bind pose" : "rest pose");
        const KFbxPose* lPose = ReadPose(lFields, lBind);
        ASSERT_EQ(lPose->GetCount(), 2);
        EXPECT_EQ(lPose->GetNode(0), mA);
        EXPECT_EQ(lPose->IsLocalMatrix(0), !lBind);
        EXPECT_FALSE(lPose->IsLocalMatrix(1));
        EXPECT_TRUE(lPose->GetMatrix(0) == KMatrix4x4());
        EXPECT_EQ(lPose->GetMatrix(1).mData[12], 5.0);
        EXPECT_EQ(lPose->GetMatrix(1).mData[14], 7.0);
    }
}

// Both readers' object passes make a pose of each bind or rest pose object,
// with its entries, in the scene; other pose kinds make none.
TEST_F(KFbxReaderPosesTest, PoseObjectsOfBothReaders)
{
    const std::string lObjects = "Objects:  {\n"
                                 "Pose: \"Pose::Bind\", \"BindPose\" {\nNbPoseNodes: 1\n" +
                                 PoseNode("Model::A") +
                                 "}\n"
                                 "Pose: \"Pose::Rest\", \"RestPose\" {\nNbPoseNodes: 1\n" +
                                 PoseNode("Model::B", "Local: 1\n") +
                                 "}\n"
                                 "Pose: \"Pose::Odd\", \"OddPose\" {\n}\n"
                                 "}\n";
    for (bool lOld : {false, true})
    {
        SCOPED_TRACE(lOld ? "5.8 reader" : "FBX 6 reader");
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        ASSERT_TRUE(Open(lObjects, lOld ? 5800 : 6100));
        KFbxObjectTypeList lTypes = {"Pose"};
        if (lOld)
        {
            RegisterObjects(mReader->File());
            mReader->ReadObjectsSection(lScene, lTypes);
        }
        else
        {
            RegisterObjects(mReader6->File());
            mReader6->ReadObjects(lScene, lTypes);
        }
        ASSERT_EQ(lScene->GetSrcObjectCount(KFbxPose::ClassId), 2);
        auto* lBind = static_cast<KFbxPose*>(lScene->GetSrcObject(KFbxPose::ClassId, 0));
        auto* lRest = static_cast<KFbxPose*>(lScene->GetSrcObject(KFbxPose::ClassId, 1));
        EXPECT_STREQ(lBind->GetName(), "Bind");
        EXPECT_TRUE(lBind->IsBindPose());
        ASSERT_EQ(lBind->GetCount(), 1);
        EXPECT_EQ(lBind->GetNode(0), mA);
        EXPECT_FALSE(lRest->IsBindPose());
        ASSERT_EQ(lRest->GetCount(), 1);
        EXPECT_TRUE(lRest->IsLocalMatrix(0));
    }
}

// Files before version 6: a bind pose is read whatever "CHARACTER" says; a
// character pose only when it is on.
TEST_F(KFbxReaderPosesTest, GenericPersistencePosesFollowTheCharacterOption)
{
    const std::string lBody = "SceneGenericPersistence:  {\n"
                              "Pose: \"Pose::Bind\" {\nType: \"BindPose\"\nNbPoseNodes: 1\n" +
                              PoseNode("Model::A") +
                              "}\n"
                              "Pose: \"Pose::Loose\"\n"
                              "Pose: \"Pose::Stance\" {\nType: \"CharacterPose\"\nPoseScene:  {\n}\n}\n"
                              "}\n";
    for (bool lCharacters : {false, true})
    {
        SCOPED_TRACE(lCharacters ? "CHARACTER on" : "CHARACTER off");
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        ASSERT_TRUE(Open(lBody, 5000));
        RegisterObjects(mReader->File());
        mReader->File().SetOldLayoutFlag(true);
        KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        ASSERT_NE(lOptions, nullptr);
        lOptions->SetOptionValue("CHARACTER", lCharacters);
        mReader->UseOptions(lOptions);
        mReader->ReadGenericPersistence(lScene);
        mReader->UseOptions(nullptr);
        lOptions->Destroy();

        ASSERT_EQ(lScene->GetSrcObjectCount(KFbxPose::ClassId), 1);
        auto* lBind = static_cast<KFbxPose*>(lScene->GetSrcObject(KFbxPose::ClassId, 0));
        EXPECT_STREQ(lBind->GetName(), "Bind");
        EXPECT_TRUE(lBind->IsBindPose());
        EXPECT_EQ(lBind->GetCount(), 1);
        EXPECT_EQ(lScene->GetCharacterPoseCount(), lCharacters ? 1 : 0);
    }
}
// The read of an old file reaches its generic persistence block, whose pose
// entries name the nodes the models made.
TEST_F(KFbxReaderPosesTest, AnOldFileReadsItsGenericPersistencePoses)
{
    ASSERT_TRUE(Open("Model: \"Model::A\" {\nType: \"Null\"\n}\n"
                     "SceneGenericPersistence:  {\nPose: \"Pose::Bind\" {\nType: \"BindPose\"\nNbPoseNodes: 1\n" +
                         PoseNode("A") + "}\n}\n",
                     5000));
    mReader->File().SetOldLayoutFlag(true);
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_TRUE(mReader->Read(mScene, lOptions)) << mReader->GetLastErrorString();
    lOptions->Destroy();
    ASSERT_EQ(mScene->GetSrcObjectCount(KFbxPose::ClassId), 1);
    auto* lPose = static_cast<KFbxPose*>(mScene->GetSrcObject(KFbxPose::ClassId, 0));
    ASSERT_EQ(lPose->GetCount(), 1);
    EXPECT_STREQ(lPose->GetNode(0)->GetName(), "A");
}
} // namespace
