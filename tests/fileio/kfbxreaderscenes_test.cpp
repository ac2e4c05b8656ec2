// The real-world-like scenes of the fixture script, read end to end by the
// reader their version calls for: every object is created under its name,
// registered under its full name and connected as the file says, and the
// takes come with the read options. What the objects' blocks hold is read by
// the block readers, which these tests do not look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// Gives the tests the file object a read worked on.
template <class Reader>
class OpenReader : public Reader
{
public:
    using Reader::Reader;
    // Reaches the reader's protected mFileObject, so the checks can look up objects by full name
    // in the same file object the read worked on.
    IFbxObject* File() const { return this->mFileObject; }
};

using fbxfixtures::SceneFile;
using fbxfixtures::SceneFiles;

// One entry per fixture scene; each fixture file is checked against every entry whose mScene
// matches its own, and a file of no listed scene is checked against none.
struct Expected
{
    // Compared with each fixture file's mScene to pick the entry for that file.
    const char* mScene;
    // The only take the read options must list, which must also be the option "CURRENT TAKE NAME".
    const char* mTake;
    // Full names every reader registers.
    std::vector<const char*> mObjects;
    // Source and destination of the connections the file makes.
    std::vector<std::pair<const char*, const char*>> mConnections;
};

// In each pair the first object must be a source of the second, so {"Model::Elbow",
// "Model::Shoulder"} puts the elbow under the shoulder; "Model::Scene" stands for the scene's root
// node, as checked after the read.
const Expected kExpected[] = {
    {"cube",
     "Take 001",
     {"Model::Cube", "Texture::Wood", "Video::Wood"},
     {{"Model::Cube", "Model::Scene"}, {"Texture::Wood", "Model::Cube"}, {"Video::Wood", "Texture::Wood"}}},
    {"arm",
     "Bend",
     {"Model::Arm", "Model::Shoulder", "Model::Elbow", "Deformer::Skin Arm", "SubDeformer::Cluster Arm Shoulder",
      "SubDeformer::Cluster Arm Elbow"},
     {{"Model::Arm", "Model::Scene"},
      {"Model::Shoulder", "Model::Scene"},
      {"Model::Elbow", "Model::Shoulder"},
      {"SubDeformer::Cluster Arm Shoulder", "Deformer::Skin Arm"},
      {"SubDeformer::Cluster Arm Elbow", "Deformer::Skin Arm"},
      {"Model::Shoulder", "SubDeformer::Cluster Arm Shoulder"},
      {"Model::Elbow", "SubDeformer::Cluster Arm Elbow"}}},
    {"camera",
     "Fly",
     {"Model::Camera01", "Model::Producer Perspective", "Model::Camera Switcher"},
     {{"Model::Camera01", "Model::Scene"}}},
};

// Looks the full name up in the file object's registry, takes the KObject interface of what it
// finds, and maps that to its KFbxObject; a name not found or an object without that interface
// gives nullptr.
KFbxObject* Resolve(IFbxObject* pFile, const char* pFullName)
{
    IKObject* lFound = pFile->FindObject(pFullName);
    KObject* lObject = lFound ? static_cast<KObject*>(lFound->GetInterface(kInterfaceKObject, 0)) : nullptr;
    return lObject ? static_cast<KFbxObject_internal*>(lObject)->GetFbxObject() : nullptr;
}

class ReaderScenesTest : public objtest::ManagerTest
{
protected:
    template <class Reader>
    void ReadAndCheck(const SceneFile& pFile, const Expected& pExpected)
    {
        // The reader uses the fixture's manager, so its objects live only as long as that manager
        // does.
        OpenReader<Reader> lReader(*mManager, nullptr);
        ASSERT_TRUE(lReader.FileOpen(fbxfixtures::Path(pFile.mName).c_str())) << lReader.GetLastErrorString();
        // The custom deleter calls Destroy, so the options are released even when a later ASSERT
        // returns from the method early.
        std::unique_ptr<KFbxStreamOptions, void (*)(KFbxStreamOptions*)> lOptions(
            lReader.GetReadOptions(true), [](KFbxStreamOptions* pOptions) { pOptions->Destroy(); });
        ASSERT_NE(lOptions, nullptr);
        // The cast holds only because the FBX readers' read options are KFbxStreamOptionsFbxReader
        // objects.
        const KFbxStreamOptionsFbxReader& lReadOptions = static_cast<KFbxStreamOptionsFbxReader&>(*lOptions);
        // Each fixture scene holds exactly one take.
        ASSERT_EQ(lReadOptions.mTakeInfo.GetCount(), 1);
        EXPECT_STREQ(static_cast<KFbxTakeInfo*>(lReadOptions.mTakeInfo.GetAt(0))->mName.Buffer(), pExpected.mTake);
        EXPECT_STREQ(GetPropertyString(lReadOptions.GetOption("CURRENT TAKE NAME")).Buffer(), pExpected.mTake);

        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        // The order is FileOpen, then GetReadOptions, then Read with those same options; the takes
        // are checked before the scene is read.
        ASSERT_TRUE(lReader.Read(lScene, lOptions.get())) << lReader.GetLastErrorString();
        // -1 is the error ID the code reads as no error left after a successful read.
        EXPECT_EQ(lReader.GetLastErrorID(), -1);
        for (const char* lFullName : pExpected.mObjects)
        {
            KFbxObject* lObject = Resolve(lReader.File(), lFullName);
            ASSERT_NE(lObject, nullptr) << lFullName;
            // The object's own name is the full name without its prefix, so "Deformer::Skin Arm"
            // must give "Skin Arm".
            EXPECT_STREQ(lObject->GetName(), KFbxObject::StripPrefixFromName(lFullName).Buffer());
        }
        // "Model::Scene" must resolve to the scene's existing root node, not to a node of its own.
        EXPECT_EQ(Resolve(lReader.File(), "Model::Scene"), lScene->GetRootNode());
        for (const auto& lConnection : pExpected.mConnections)
        {
            KFbxObject* lSource = Resolve(lReader.File(), lConnection.first);
            KFbxObject* lDestination = Resolve(lReader.File(), lConnection.second);
            ASSERT_NE(lSource, nullptr);
            ASSERT_NE(lDestination, nullptr);
            // The connection is checked from the destination's side: the source must be among its
            // source objects.
            EXPECT_TRUE(lDestination->IsConnectedSrcObject(lSource))
                << lConnection.first << " -> " << lConnection.second;
        }
    }
};

TEST_F(ReaderScenesTest, EveryScenesObjectsAreCreatedNamedRegisteredAndConnected)
{
    const std::vector<SceneFile> lFiles = SceneFiles();
    // Guards against an empty fixture list, which would let the loop pass without checking
    // anything.
    ASSERT_FALSE(lFiles.empty());
    for (const SceneFile& lFile : lFiles)
    {
        // Failures are labelled with the file name because each scene comes in several files and
        // versions.
        SCOPED_TRACE(lFile.mName);
        for (const Expected& lExpected : kExpected)
        {
            if (lFile.mScene != lExpected.mScene)
            {
                continue;
            }
            // Files below version 6000 go to the older reader and all others to the FBX 6 reader,
            // so version 5800 is read by KFbxReaderFbx and 6100 by KFbxReaderFbx6.
            if (lFile.mVersion < 6000)
            {
                ReadAndCheck<KFbxReaderFbx>(lFile, lExpected);
            }
            else
            {
                ReadAndCheck<KFbxReaderFbx6>(lFile, lExpected);
            }
        }
    }
}

} // namespace
