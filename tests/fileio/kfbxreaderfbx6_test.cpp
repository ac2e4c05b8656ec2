// Tests of the FBX 6 reader: opening and closing, the version and render
// resolution, the failures of a read, the password, reading twice, the root's
// reserved name, a file without definitions, the camera nodes, a corrupted
// block, and the camera switcher's index fix-up.
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"

using namespace fbxtest;

namespace {

// Exposes the reader's protected file object through File(), so tests can look at its section
// index and its table of registered names; the constructors are inherited unchanged.
class OpenReader : public KFbxReaderFbx6
{
public:
    using KFbxReaderFbx6::KFbxReaderFbx6;
    IFbxObject* File() const { return mFileObject; }
};

// The full name keeps its "Model::" prefix, the same form that Connect, FindObject and the root's
// reserved name "Model::Scene" use; the block carries a Version field of 232 and the type "Mesh".
Record Model(const char* pFullName)
{
    return Block("Model", {Field("Version", {IntValue(232)})}, {TextValue(pFullName), TextValue("Mesh")});
}

// An object-to-object ("OO") connection from source to destination; SceneFile uses it to hang each
// model under "Model::Scene".
Record Connect(const char* pSource, const char* pDestination)
{
    return Field("Connect", {TextValue("OO"), TextValue(pSource), TextValue(pDestination)});
}

// A version 6 file with the models given, listed under "Definitions" when
// asked, each connected to the root.
std::string SceneFile(const std::vector<const char*>& pModels, bool pDefinitions = true, std::vector<Record> pMore = {})
{
    // Top-level records follow the order they are pushed: the header, Definitions when asked,
    // Objects, Connections, then pMore. For example, SceneFile({"Model::Cube"}, true, {NodeId})
    // gives header, Definitions, Objects, Connections, NodeId.
    std::vector<Record> lTop = {HeaderExtension(1003, 6100)};
    if (pDefinitions)
    {
        // Only the Model type is listed, and only when pDefinitions is set; a test turns it off to
        // show the models are then skipped.
        lTop.push_back(Block("Definitions", {Block("ObjectType", {}, {TextValue("Model")})}));
    }
    std::vector<Record> lObjects;
    std::vector<Record> lConnections;
    for (const char* lModel : pModels)
    {
        lObjects.push_back(Model(lModel));
        lConnections.push_back(Connect(lModel, "Model::Scene"));
    }
    lTop.push_back(Block("Objects", lObjects));
    lTop.push_back(Block("Connections", lConnections));
    // Extra records go after Connections, so a test can add a password field or a hierarchy view
    // without changing the usual sections.
    lTop.insert(lTop.end(), pMore.begin(), pMore.end());
    return BinaryFile(6100, lTop);
}

// Each test gets a new scene and a new FBX reader options object, both made from the manager that
// the base fixture sets up.
class ReaderFbx6Test : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first because it provides mManager, which both Create calls below
        // need.
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
        mOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    }

    // Joins the test folder and the file name, writes the bytes there and returns the full path
    // for FileOpen.
    std::string Write(const std::string& pName, const std::string& pBytes)
    {
        const std::string lPath = mFolder.Path() + "/" + pName;
        WriteBytes(lPath, pBytes);
        return lPath;
    }

    // A node of the scene's tree that is not its root.
    void AddStrayNode() { mScene->GetRootNode()->AddChild(KFbxNode::Create(mManager, "Stray")); }
    // Looks only at the root's direct children and compares each name exactly through KString; a
    // deeper node of the same name is not found.
    bool RootHasChild(const char* pName) const
    {
        KFbxNode* lRoot = mScene->GetRootNode();
        for (int i = 0; i < lRoot->GetChildCount(); ++i)
        {
            if (KString(pName) == lRoot->GetChild(i)->GetName())
            {
                return true;
            }
        }
        return false;
    }

    TempFolder mFolder{"korvalen_reader6"};
    KFbxScene* mScene = nullptr;
    KFbxStreamOptionsFbxReader* mOptions = nullptr;
};

// A close with nothing open, an open of a missing path and an open of bytes that are no FBX header
// each fail with their own code; only then does a valid file open and close.
TEST_F(ReaderFbx6Test, OpeningAndClosingReportTheTokenizerFailures)
{
    OpenReader lReader(*mManager, nullptr);
    EXPECT_FALSE(lReader.FileClose());
    EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);

    const std::string lMissing = mFolder.Path() + "/missing.fbx";
    EXPECT_FALSE(lReader.FileOpen(lMissing.c_str()));
    EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
    // For a missing file, the error text carries the full path, not only the code.
    EXPECT_NE(std::string(lReader.GetLastErrorString()).find(lMissing), std::string::npos)
        << lReader.GetLastErrorString();

    // 64 bytes of 0x01 are no valid header, so the open itself fails, as corrupted rather than as
    // not opened.
    const std::string lGarbage = Write("garbage.fbx", std::string(64, '\x01'));
    EXPECT_FALSE(lReader.FileOpen(lGarbage.c_str()));
    EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileCorrupted);

    ASSERT_TRUE(lReader.FileOpen(Write("cube.fbx", SceneFile({"Model::Cube"})).c_str()));
    EXPECT_TRUE(lReader.IsFileOpen());
    EXPECT_TRUE(lReader.FileClose());
    EXPECT_FALSE(lReader.IsFileOpen());
}

TEST_F(ReaderFbx6Test, VersionAndDefaultRenderResolutionComeFromTheHeader)
{
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(fbxfixtures::Path("scene_camera_6100_le.fbx").c_str()));
    int lMajor = 0, lMinor = 0, lRevision = 0;
    // The fixture's header version reads back as 6, 1 and 0.
    lReader.GetVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 6);
    EXPECT_EQ(lMinor, 1);
    EXPECT_EQ(lRevision, 0);
    KString lCamera, lMode;
    double lWidth = 0.0, lHeight = 0.0;
    ASSERT_TRUE(lReader.GetDefaultRenderResolution(lCamera, lMode, lWidth, lHeight));
    EXPECT_STREQ(lCamera.Buffer(), "Producer Perspective");
    EXPECT_STREQ(lMode.Buffer(), "Window Size");
    EXPECT_EQ(lWidth, 640.0);
    EXPECT_EQ(lHeight, 480.0);

    // A mode without a width is no resolution: the outputs stay as they were.
    const std::string lNoWidth = BinaryFile(
        6100, {HeaderExtension(1003, 6100,
                               {Block("CurrentCameraResolution", {Field("CameraResolutionMode", {TextValue("Custom")}),
                                                                  Field("CameraName", {TextValue("Cam")})})})});
    // The same reader opens a second file without a FileClose in between.
    ASSERT_TRUE(lReader.FileOpen(Write("nowidth.fbx", lNoWidth).c_str()));
    KString lKept("kept");
    // The call returns false and leaves every output as it was: lKept keeps its text, and lWidth
    // keeps the 640 from the first file.
    EXPECT_FALSE(lReader.GetDefaultRenderResolution(lKept, lMode, lWidth, lHeight));
    EXPECT_STREQ(lKept.Buffer(), "kept");
    EXPECT_EQ(lWidth, 640.0);
}

// Each case fails the read in a different way and checks its error code. The stray node added just
// before each read is gone afterwards, so a failed read still clears the scene.
TEST_F(ReaderFbx6Test, AFailedReadSetsItsCodeAndLeavesAnEmptyScene)
{
    const std::string lPath = Write("cube.fbx", SceneFile({"Model::Cube"}));
    // A plain KFbxStreamOptions, not the FBX reader's subclass; the reader refuses it with the
    // same code it gives for null options.
    KFbxStreamOptions* lForeign = KFbxStreamOptions::Create(mManager, "");
    const struct
    {
        const char* mName;
        bool mOpen;
        KFbxStreamOptions* mOptions;
        int mError;
    } kCases[] = {
        {"null options", true, nullptr, KFbxReader::eStreamOptionsNotSet},
        {"options of another class", true, lForeign, KFbxReader::eStreamOptionsNotSet},
        {"no file open", false, mOptions, KFbxReader::eFileNotOpened},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        // A new reader for each case, so one case's open file or error code does not carry into
        // the next.
        OpenReader lReader(*mManager, nullptr);
        if (lCase.mOpen)
        {
            ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
        }
        // Adding the node right before each read makes a child count of zero prove that the read
        // removed it.
        AddStrayNode();
        EXPECT_FALSE(lReader.Read(mScene, lCase.mOptions));
        EXPECT_EQ(lReader.GetLastErrorID(), lCase.mError);
        EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    }
}

TEST_F(ReaderFbx6Test, ALockedFileReadsOnlyWithItsPassword)
{
    // The file carries the stored form of the password, made by KFbx::PasswordToStored, in a
    // NodeId field after Connections.
    const std::string lStored(KFbx::PasswordToStored("Ghost42").Buffer());
    const std::string lPath =
        Write("locked.fbx", SceneFile({"Model::Cube"}, true, {Field("NodeId", {TextValue(lStored)})}));
    // Empty, wrong in case only, and exact: only the exact text reads, so the match is case
    // sensitive.
    for (const char* lPassword : {"", "ghost42", "Ghost42"})
    {
        SCOPED_TRACE(lPassword);
        const bool lRight = std::string(lPassword) == "Ghost42";
        OpenReader lReader(*mManager, nullptr);
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
        const KString lText(lPassword);
        // The PASSWORD option is set on the shared options object on every pass, so no earlier
        // pass's value stays in it.
        mOptions->GetOption("PASSWORD").Set(&lText, eFbxString);
        AddStrayNode();
        EXPECT_EQ(lReader.Read(mScene, mOptions), lRight);
        // -1 is the error ID after a successful read.
        EXPECT_EQ(lReader.GetLastErrorID(), lRight ? -1 : int(KFbxReader::eWrongPassword));
        EXPECT_EQ(RootHasChild("Cube"), lRight);
        // The stray node is gone in all three cases, so the scene is cleared whether or not the
        // password matches.
        EXPECT_FALSE(RootHasChild("Stray"));
    }
}

TEST_F(ReaderFbx6Test, ASecondReadStartsAgainFromTheFirstField)
{
    OpenReader lReader(*mManager, nullptr);
    // Two models, so a second read that added to the scene instead of clearing it would leave four
    // children.
    ASSERT_TRUE(lReader.FileOpen(Write("two.fbx", SceneFile({"Model::Cube", "Model::Ball"})).c_str()));
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_TRUE(lReader.Read(mScene, mOptions));
        // The file's current section index is 0 after each read, so the second read starts from
        // the first field again rather than from where the first one stopped.
        EXPECT_EQ(lReader.File()->GetCurrentSectionIndex(), 0);
        EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 2);
        EXPECT_TRUE(RootHasChild("Cube"));
        EXPECT_TRUE(RootHasChild("Ball"));
    }
}

TEST_F(ReaderFbx6Test, AFailedReadForgetsTheNamesOfTheObjectsItCleared)
{
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(Write("cube.fbx", SceneFile({"Model::Cube"})).c_str()));
    ASSERT_TRUE(lReader.Read(mScene, mOptions));
    // After a good read, the file object's table maps "Model::Cube" to the node it made.
    ASSERT_NE(lReader.File()->FindObject("Model::Cube"), nullptr);
    // Null options fail the read and clear the scene; the table then drops "Model::Cube" together
    // with the cleared node.
    EXPECT_FALSE(lReader.Read(mScene, nullptr));
    EXPECT_EQ(lReader.File()->FindObject("Model::Cube"), nullptr);
}

// A NURBS data error met first must not hide a block nested too deep to read
// later in the file: the read is refused for the corruption.
TEST_F(ReaderFbx6Test, ADataErrorDoesNotHideALaterUnreadableBlock)
{
    // Starts with one Deep block around a leaf and wraps it 300 more times, 301 Deep levels in
    // all, more than the reader reads, as the expected corruption shows.
    Record lDeep = Block("Deep", {Field("Leaf", {IntValue(1)})});
    for (int i = 0; i < 300; ++i)
    {
        lDeep = Block("Deep", {lDeep});
    }
    // Points holds three values against Dimensions of 2 by 2; this NURBS data error comes before
    // the Gizmo in Objects.
    const Record lNurb =
        Block("Geometry",
              {Field("NurbOrder", {IntValue(1), IntValue(1)}), Field("Dimensions", {IntValue(2), IntValue(2)}),
               Field("Points", {IntValue(1), IntValue(2), IntValue(3)})},
              {TextValue("Geometry::N"), TextValue("Nurb")});
    const Record lGizmo = Block("Gizmo", {lDeep}, {TextValue("Gizmo::G"), TextValue("")});
    // Both Geometry and Gizmo are listed under Definitions, so both objects are read, the NURB
    // first.
    const std::string lBytes = BinaryFile(6100, {HeaderExtension(1003, 6100),
                                                 Block("Definitions", {Block("ObjectType", {}, {TextValue("Geometry")}),
                                                                       Block("ObjectType", {}, {TextValue("Gizmo")})}),
                                                 Block("Objects", {lNurb, lGizmo}), Block("Connections", {})});
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(Write("deep.fbx", lBytes).c_str()));
    EXPECT_FALSE(lReader.Read(mScene, mOptions));
    EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
    // The message is the one for the unreadable block ("cannot be read in"), not the NURBS data
    // error met earlier.
    EXPECT_NE(std::string(lReader.GetLastErrorString()).find("cannot be read in"), std::string::npos)
        << lReader.GetLastErrorString();
}

// The media folder of an embedded file cannot be made (a plain file holds its
// name) after a block could not be read: the read is still refused for the
// block, not answered as a success.
TEST_F(ReaderFbx6Test, AnUnreadableBlockOutlivesAMediaFolderThatCannotBeMade)
{
    // The same 301-level chain of Deep blocks as in the test above.
    Record lDeep = Block("Deep", {Field("Leaf", {IntValue(1)})});
    for (int i = 0; i < 300; ++i)
    {
        lDeep = Block("Deep", {lDeep});
    }
    const Record lGizmo = Block("Gizmo", {lDeep}, {TextValue("Gizmo::G"), TextValue("")});
    // The Video carries embedded bytes in Content, so reading it needs the media folder that the
    // comment above names.
    const Record lVideo = Block(
        "Video",
        {Block("Properties60",
               {Field("Property", {TextValue("Path"), TextValue("KString"), TextValue(""), TextValue("skin.tga")})}),
         Field("RelativeFilename", {TextValue("skin.tga")}), Field("Content", {RawValue("embedded bytes")})},
        {TextValue("Video::V"), TextValue("Clip")});
    const std::string lBytes = BinaryFile(6100, {HeaderExtension(1003, 6100),
                                                 Block("Definitions", {Block("ObjectType", {}, {TextValue("Gizmo")}),
                                                                       Block("ObjectType", {}, {TextValue("Video")})}),
                                                 Block("Objects", {lGizmo, lVideo}), Block("Connections", {})});
    // A plain file named damaged.fbm sits next to damaged.fbx, where the media folder would have
    // to be made.
    Write("damaged.fbm", "a plain file where the media folder would go");
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(Write("damaged.fbx", lBytes).c_str()));
    // The code and text are the ones for the unreadable block, not a success and not a failure to
    // make the folder.
    EXPECT_FALSE(lReader.Read(mScene, mOptions));
    EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
    EXPECT_NE(std::string(lReader.GetLastErrorString()).find("cannot be read in"), std::string::npos)
        << lReader.GetLastErrorString();
}

TEST_F(ReaderFbx6Test, OnlyTypesListedUnderDefinitionsAreRead)
{
    for (bool lDefinitions : {true, false})
    {
        SCOPED_TRACE(lDefinitions);
        OpenReader lReader(*mManager, nullptr);
        // Both passes write to the same name, defs.fbx.
        const std::string lPath = Write("defs.fbx", SceneFile({"Model::Cube"}, lDefinitions));
        ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
        // The read succeeds either way; only the Cube's presence depends on the Definitions block.
        EXPECT_TRUE(lReader.Read(mScene, mOptions));
        EXPECT_EQ(mScene->FindNodeByName("Cube") != nullptr, lDefinitions);
    }
}

TEST_F(ReaderFbx6Test, AReadFromAnotherFileObjectKeepsItsNamesApart)
{
    OpenReader lOwner(*mManager, nullptr);
    ASSERT_TRUE(lOwner.FileOpen(Write("cube.fbx", SceneFile({"Model::Cube"})).c_str()));
    OpenReader lGuest(*mManager, nullptr);
    // The guest has no file of its own and reads through the owner's file object.
    ASSERT_TRUE(lGuest.ReadFrom(mScene, mOptions, lOwner.File()));
    EXPECT_TRUE(RootHasChild("Cube"));
    // The names lived in a table of the read's own; the guest has no file.
    EXPECT_EQ(lOwner.File()->FindObject("Model::Cube"), nullptr);
    EXPECT_FALSE(lGuest.IsFileOpen());
    EXPECT_TRUE(lOwner.IsFileOpen());
}

TEST_F(ReaderFbx6Test, AReadFromAnotherFileObjectLeavesItsPendingErrorPending)
{
    OpenReader lOwner(*mManager, nullptr);
    ASSERT_TRUE(lOwner.FileOpen(Write("cube.fbx", SceneFile({"Model::Cube"})).c_str()));
    // The owner's file is moved to its main section, and an error is set on it by hand before it
    // is lent.
    ASSERT_TRUE(lOwner.File()->ProjectOpenMainSection());
    // As if the owner's read had failed on a block before lending its file.
    lOwner.File()->GetError().SetLastError(KFbx::eFileCorrupted, "block \"Objects\" cannot be read");
    OpenReader lGuest(*mManager, nullptr);
    // The guest's read fails and takes over the pending code, while the owner's file still holds
    // its own code afterwards.
    EXPECT_FALSE(lGuest.ReadFrom(mScene, mOptions, lOwner.File()));
    EXPECT_EQ(lGuest.GetLastErrorID(), KFbxReader::eFileCorrupted);
    EXPECT_EQ(lOwner.File()->GetLastErrorID(), KFbx::eFileCorrupted);
}

TEST_F(ReaderFbx6Test, ModelSceneAlwaysNamesTheRootNode)
{
    OpenReader lReader(*mManager, nullptr);
    // The file defines an object of the root's reserved name itself.
    ASSERT_TRUE(lReader.FileOpen(Write("scene.fbx", SceneFile({"Model::Scene", "Model::Cube"})).c_str()));
    ASSERT_TRUE(lReader.Read(mScene, mOptions));
    EXPECT_TRUE(RootHasChild("Cube"));
    IKObject* lFound = lReader.File()->FindObject("Model::Scene");
    // After the read, the name maps to the scene root's internal object rather than to a model
    // made from the file.
    EXPECT_EQ(lFound, static_cast<IKObject*>(mScene->GetRootNode()->GetInternal()));
}

TEST_F(ReaderFbx6Test, TheHierarchyViewIsKeptWholeOnAnObjectOfTheScene)
{
    OpenReader lReader(*mManager, nullptr);
    // Its one field names the Cube as expanded; the whole block is kept on the scene object
    // checked below.
    const Record lView = Block("HierarchyView", {Field("Expanded", {TextValue("Model::Cube")})});
    ASSERT_TRUE(lReader.FileOpen(Write("view.fbx", SceneFile({"Model::Cube"}, true, {lView})).c_str()));
    ASSERT_TRUE(lReader.Read(mScene, mOptions));
    KFbxObject* lHolder = mScene->FindSrcObject(KFbxObject::ClassId, "HierarchyView");
    ASSERT_NE(lHolder, nullptr);
    // The kept block is found through the MBVersion60 property on the holder object.
    EXPECT_TRUE(lHolder->FindProperty("MBVersion60").IsValid());

    // A second file without the block, read into the same scene, leaves no holder, so the first
    // read's holder does not survive a new read.
    ASSERT_TRUE(lReader.FileOpen(Write("noview.fbx", SceneFile({"Model::Cube"})).c_str()));
    ASSERT_TRUE(lReader.Read(mScene, mOptions));
    EXPECT_EQ(mScene->FindSrcObject(KFbxObject::ClassId, "HierarchyView"), nullptr);
}

TEST_F(ReaderFbx6Test, SectionsInAnotherOrderAndUnknownBlocksReadAlike)
{
    // The sections are in an unusual order: Connections comes before Objects, Definitions comes
    // last, and Gadgets is a block the reader has no use for.
    const std::vector<Record> lTop = {
        HeaderExtension(1003, 6100),
        Block("HierarchyView", {Field("Expanded", {TextValue("Model::Cube")})}),
        Block("Gadgets", {Field("Spin", {IntValue(3)})}),
        Block("Connections", {Connect("Model::Cube", "Model::Scene")}),
        Block("Objects", {Model("Model::Cube")}),
        Block("Definitions", {Block("ObjectType", {}, {TextValue("Model")})}),
    };
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(Write("shuffled.fbx", BinaryFile(6100, lTop)).c_str()));
    ASSERT_TRUE(lReader.Read(mScene, mOptions)) << lReader.GetLastErrorString();
    EXPECT_TRUE(RootHasChild("Cube"));
    EXPECT_NE(mScene->FindSrcObject(KFbxObject::ClassId, "HierarchyView"), nullptr);
}

TEST_F(ReaderFbx6Test, AnUnreadableBlockRefusesTheFileNamingIt)
{
    std::string lBytes = SceneFile({"Model::Cube"});
    // The end offset of the record inside "Objects" points past the file.
    const size_t lName = lBytes.find("Model", lBytes.find("Objects")) - 1;
    // Twelve bytes further back, four bytes are overwritten with 0x7FFFFFF0, an offset far beyond
    // the end of this small file.
    lBytes.replace(lName - 12, 4, U32(0x7FFFFFF0u));
    const std::string lPath = Write("broken.fbx", lBytes);
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    EXPECT_FALSE(lReader.Read(mScene, mOptions));
    EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileCorrupted);
    const std::string lMessage = lReader.GetLastErrorString();
    // The message names both the block, "Objects" in quotes, and the file.
    EXPECT_NE(lMessage.find("\"Objects\""), std::string::npos) << lMessage;
    EXPECT_NE(lMessage.find("broken.fbx"), std::string::npos) << lMessage;
}

TEST_F(ReaderFbx6Test, OnlyTheLastCameraSwitcherNodeInNameOrderStays)
{
    IFbxObject* lFile = IFbxObject::Create();
    // A case-sensitive table, so "Switcher A" and "Switcher B" are looked up exactly.
    KStringKeyTable lNodes(20);
    lNodes.SetCaseSensitive(true);
    KFbxNode* lSwitchers[2] = {};
    // B is added before A, so insertion order and name order differ; the one kept is the last by
    // name, B at index 0.
    const char* const kNames[2] = {"Switcher B", "Switcher A"};
    for (int i = 0; i < 2; ++i)
    {
        lSwitchers[i] = KFbxNode::Create(mManager, kNames[i]);
        lSwitchers[i]->SetNodeAttribute(KFbxCameraSwitcher::CreateUnnamed(mManager));
        EXPECT_TRUE(mScene->ConnectSrcObject(lSwitchers[i]));
        lNodes.Add(kNames[i], lSwitchers[i]);
        // Each switcher is also registered in the file object under its "Model::" name, so the
        // test can check that the dropped one leaves the table.
        lFile->RegisterObject((std::string("Model::") + kNames[i]).c_str(), lSwitchers[i]->GetInternal());
    }
    KFbxNode* lCamera = KFbxNode::Create(mManager, "Camera");
    lCamera->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
    // The plain camera goes only into the node table; it is not connected to the scene or
    // registered in lFile.
    lNodes.Add("Camera", lCamera);

    FbxReadCameraNodes(mScene, lNodes, lFile);
    // B becomes the scene's switcher node, while A leaves the node table, the file object's names
    // and the scene.
    EXPECT_EQ(mScene->GetCameraSwitcherNode(), lSwitchers[0]);
    EXPECT_EQ(lNodes.Find("Switcher A"), nullptr);
    EXPECT_EQ(lNodes.Find("Switcher B"), lSwitchers[0]);
    EXPECT_EQ(lNodes.Find("Camera"), lCamera);
    EXPECT_EQ(lFile->FindObject("Model::Switcher A"), nullptr);
    EXPECT_EQ(mScene->FindNodeByName("Switcher A"), nullptr);
    // lFile is made by IFbxObject::Create, not by the manager, so the test destroys it itself.
    lFile->Destroy(0);
}

// Only the switchers are put in name order, not the whole table: of equal
// names the one added last is the last, as in the sorted table.
TEST_F(ReaderFbx6Test, OfSwitcherNodesEqualInNameTheLastAddedStays)
{
    IFbxObject* lFile = IFbxObject::Create();
    KStringKeyTable lNodes(20);
    lNodes.SetCaseSensitive(true);
    // Switcher B appears twice; in name order the switchers are A, B (index 1), B (index 3), so
    // index 3 is the last.
    const char* const kNames[] = {"S", "Switcher B", "Switcher A", "Switcher B", "T"};
    KFbxNode* lNodesAdded[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        lNodesAdded[i] = KFbxNode::Create(mManager, kNames[i]);
        // Only names starting with 'S' that are longer than one character get a switcher: "S" and
        // "T" stay plain nodes.
        if (kNames[i][0] == 'S' && kNames[i][1] != '\0')
        {
            lNodesAdded[i]->SetNodeAttribute(KFbxCameraSwitcher::CreateUnnamed(mManager));
        }
        EXPECT_TRUE(mScene->ConnectSrcObject(lNodesAdded[i]));
        lNodes.Add(kNames[i], lNodesAdded[i]);
    }

    FbxReadCameraNodes(mScene, lNodes, lFile);
    EXPECT_EQ(mScene->GetCameraSwitcherNode(), lNodesAdded[3]);
    // Three entries remain: S, one Switcher B and T; the other two switchers are removed.
    EXPECT_EQ(lNodes.GetCount(), 3);
    EXPECT_EQ(lNodes.Find("Switcher B"), lNodesAdded[3]);
    EXPECT_EQ(lNodes.Find("S"), lNodesAdded[0]);
    EXPECT_EQ(lNodes.Find("T"), lNodesAdded[4]);
    lFile->Destroy(0);
}

TEST_F(ReaderFbx6Test, CameraSwitcherIndicesCountThroughTheSceneCameras)
{
    // Cameras A and B go under the root in that order.
    for (const char* lName : {"A", "B"})
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, lName);
        lNode->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
        mScene->GetRootNode()->AddChild(lNode);
    }
    // The scene's switcher node is dereferenced at once, so the new scene has one here.
    KFbxNode* lSwitcherNode = mScene->GetCameraSwitcherNode();
    KFbxCameraSwitcher* lSwitcher = lSwitcherNode->GetCameraSwitcher();
    // The switcher's list reads B, A, Missing; "Missing" names no camera in the scene.
    for (const char* lName : {"B", "A", "Missing"})
    {
        lSwitcher->AddCameraName(lName);
    }
    // The new take's camera-index curve is read back at take node index 1.
    lSwitcherNode->AddTakeNode("Take 001");
    KFCurve* lCurve = lSwitcherNode->GetTakeNode(1)->GetCameraIndex();
    ASSERT_NE(lCurve, nullptr);
    const float kBefore[] = {1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 2.5f};
    // Traced: 1 (B) becomes 2 and 2 (A) becomes 1; 3 (Missing), 4 (past the list) and 0 stay as
    // they are; 2.5 comes out as 1, the same as 2.
    const float kAfter[] = {2.0f, 1.0f, 3.0f, 4.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
    {
        KFCurveKey lKey;
        // Keys at times 0, 1000 and so on up to 5000, one for each value before the fix-up.
        lKey.Set(KTime(i * 1000), kBefore[i]);
        lCurve->KeyAdd(KTime(i * 1000), lKey);
    }
    lCurve->SetValue(2.0f);

    KFbxReaderFbx6::ResolveCameraSwitcherIndices(mScene);
    ASSERT_EQ(lCurve->KeyGetCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(lCurve->KeyGetValue(i), kAfter[i]) << i;
    }
    // The curve's own value of 2 is remapped like the keys, to 1.
    EXPECT_EQ(lCurve->GetValue(), 1.0f);
}

} // namespace

// The walk of the fix-ups meets every node of the tree once, depth first with
// children in index order, and stops at the first the test picks; a wide
// level makes the record of reached nodes grow several times.
TEST_F(ReaderFbx6Test, TheNodeWalkMeetsEachNodeOnceInTreeOrder)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    std::vector<std::string> lExpected{lRoot->GetName()};
    // The tree is the root, then C0, C1 and C2; C0 and C2 have 2 leaves each, C1 has 300.
    // lExpected lists 308 names in depth-first order.
    for (int i = 0; i < 3; ++i)
    {
        KFbxNode* lChild = KFbxNode::Create(mManager, ("C" + std::to_string(i)).c_str());
        ASSERT_TRUE(lRoot->AddChild(lChild));
        lExpected.push_back(lChild->GetName());
        for (int j = 0; j < (i == 1 ? 300 : 2); ++j)
        {
            KFbxNode* lLeaf = KFbxNode::Create(mManager, ("L" + std::to_string(i) + "_" + std::to_string(j)).c_str());
            ASSERT_TRUE(lChild->AddChild(lLeaf));
            lExpected.push_back(lLeaf->GetName());
        }
    }
    std::vector<std::string> lMet;
    // A check that always returns false makes the walk visit every node and return nullptr.
    EXPECT_EQ(KFbxReaderFbx6::FindNodeOnce(lRoot,
                                           [&lMet](KFbxNode* pNode) {
                                               lMet.push_back(pNode->GetName());
                                               return false;
                                           }),
              nullptr);
    EXPECT_EQ(lMet, lExpected);

    lMet.clear();
    KFbxNode* lFound = KFbxReaderFbx6::FindNodeOnce(lRoot, [&lMet](KFbxNode* pNode) {
        lMet.push_back(pNode->GetName());
        // Stops at the fifth node met; by the order above that is C1, lExpected[4], after the
        // root, C0, L0_0 and L0_1.
        return lMet.size() == 5;
    });
    ASSERT_NE(lFound, nullptr);
    EXPECT_EQ(std::string(lFound->GetName()), lExpected[4]);
    EXPECT_EQ(lMet, std::vector<std::string>(lExpected.begin(), lExpected.begin() + 5));
    // A null start returns nullptr, even with a check that would accept any node.
    EXPECT_EQ(KFbxReaderFbx6::FindNodeOnce(nullptr, [](KFbxNode*) { return true; }), nullptr);
}

// A node a file connects under two parents, and a connection back up to the
// root, are met once each: the walk ends and the order is the first reach.
TEST_F(ReaderFbx6Test, TheNodeWalkMeetsASharedNodeOnceAndEndsOnACycle)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lA = KFbxNode::Create(mManager, "A");
    KFbxNode* lB = KFbxNode::Create(mManager, "B");
    KFbxNode* lShared = KFbxNode::Create(mManager, "Shared");
    ASSERT_TRUE(lRoot->AddChild(lA));
    ASSERT_TRUE(lRoot->AddChild(lB));
    ASSERT_TRUE(lA->AddChild(lShared));
    // B gets Shared as a second parent through a source connection, not through AddChild.
    ASSERT_TRUE(lB->ConnectSrcObject(lShared));
    // Shared connects back to the root, which closes a cycle.
    ASSERT_TRUE(lShared->ConnectSrcObject(lRoot));
    ASSERT_EQ(lB->GetChild(0), lShared);
    // Both connections count as children, so the walk sees them.
    ASSERT_EQ(lShared->GetChild(0), lRoot);

    std::vector<std::string> lMet;
    EXPECT_EQ(KFbxReaderFbx6::FindNodeOnce(lRoot,
                                           [&lMet](KFbxNode* pNode) {
                                               lMet.push_back(pNode->GetName());
                                               return false;
                                           }),
              nullptr);
    // Shared is met once, under A, and skipped under B; the root is not met again through Shared,
    // so the walk ends.
    EXPECT_EQ(lMet, (std::vector<std::string>{lRoot->GetName(), "A", "Shared", "B"}));
}
