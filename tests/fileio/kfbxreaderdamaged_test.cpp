// The test scenes, damaged: cut short at many points and with bytes flipped
// throughout, then read from start to end by the reader their version calls
// for. Any outcome is fine as long as the read neither crashes nor leaks (the
// sanitizer build checks those), and a refused file says why; a good file read
// next into the same scene is read whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/fileio/hierarchyfiles.h"
#include "tests/fileio/scenecheck.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
// Cuts and flips per file: enough to land in every block of the small scenes
// without making the sanitizer run slow.
constexpr size_t kCutCount = 29;
constexpr size_t kFlipStep = 37;

using fbxfixtures::SceneFile;
using fbxfixtures::SceneFiles;

class ReaderDamagedTest : public objtest::ManagerTest
{
protected:
    template <class Reader>
    void Read(const std::string& pBytes, const std::string& pWhat)
    {
        fbxtest::WriteBytes(mPath, pBytes);
        Reader lReader(*mManager, nullptr);
        if (!lReader.FileOpen(mPath.c_str()))
        {
            EXPECT_GE(lReader.GetLastErrorID(), 0) << pWhat;
            return;
        }
        std::unique_ptr<KFbxStreamOptions, void (*)(KFbxStreamOptions*)> lOptions(
            lReader.GetReadOptions(true), [](KFbxStreamOptions* pOptions) { pOptions->Destroy(); });
        if (!lOptions)
        {
            return;
        }
        KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
        if (!lReader.Read(lScene, lOptions.get()))
        {
            EXPECT_GE(lReader.GetLastErrorID(), 0) << pWhat;
            EXPECT_STRNE(lReader.GetLastErrorString(), "") << pWhat;
        }
        else
        {
            EXPECT_EQ("", scenecheck::Describe(*lScene)) << pWhat;
        }
        ReadGoodFileInto(lScene, pWhat);
        lScene->Destroy();
    }

    // Whatever a damaged read left in the scene, a good file read next into
    // the same scene is read whole.
    void ReadGoodFileInto(KFbxScene* pScene, const std::string& pWhat)
    {
        KFbxReaderFbx6 lReader(*mManager, nullptr);
        ASSERT_TRUE(lReader.FileOpen(mGoodPath.c_str())) << pWhat;
        std::unique_ptr<KFbxStreamOptions, void (*)(KFbxStreamOptions*)> lOptions(
            lReader.GetReadOptions(true), [](KFbxStreamOptions* pOptions) { pOptions->Destroy(); });
        ASSERT_TRUE(lOptions) << pWhat;
        EXPECT_TRUE(lReader.Read(pScene, lOptions.get())) << pWhat << ": " << lReader.GetLastErrorString();
        EXPECT_EQ("", scenecheck::Describe(*pScene)) << pWhat << ", then a good file";
        EXPECT_EQ(2, pScene->GetRootNode()->GetChildCount(true)) << pWhat << ", then a good file";
    }

    void Sweep(const SceneFile& pFile)
    {
        const std::string lBytes = fbxtest::ReadBytes(fbxfixtures::Path(pFile.mName));
        ASSERT_FALSE(lBytes.empty());
        std::vector<std::string> lDamaged;
        for (size_t i = 1; i <= kCutCount; ++i)
        {
            lDamaged.push_back(lBytes.substr(0, lBytes.size() * i / (kCutCount + 1)));
        }
        for (size_t i = 0; i < lBytes.size(); i += kFlipStep)
        {
            std::string lFlipped = lBytes;
            lFlipped[i] = char(~lFlipped[i]);
            lDamaged.push_back(lFlipped);
        }
        for (size_t i = 0; i < lDamaged.size(); ++i)
        {
            const std::string lWhat = pFile.mName + " damaged #" + std::to_string(i);
            if (pFile.mVersion < 6000)
            {
                Read<KFbxReaderFbx>(lDamaged[i], lWhat);
            }
            else
            {
                Read<KFbxReaderFbx6>(lDamaged[i], lWhat);
            }
        }
    }

    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        fbxtest::WriteBytes(mGoodPath, fbxtest::ChainFileText(2, false));
    }

    TempFolder mFolder{"fbxreaderdamaged"};
    std::string mPath = mFolder.Path() + "/damaged.fbx";
    std::string mGoodPath = mFolder.Path() + "/good.fbx";
};

TEST_F(ReaderDamagedTest, CutAndFlippedScenesReadWithoutCrashingAndRefusalsSayWhy)
{
    const std::vector<SceneFile> lFiles = SceneFiles();
    ASSERT_FALSE(lFiles.empty());
    for (const SceneFile& lFile : lFiles)
    {
        SCOPED_TRACE(lFile.mName);
        Sweep(lFile);
    }
}
} // namespace
