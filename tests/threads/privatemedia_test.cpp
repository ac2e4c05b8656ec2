// Imports on four threads at once whose embedded images cannot go beside
// their models: all share the process's private folder, and each scene's
// texture names a file that holds its own model's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/blockedmediamodels.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"

namespace {

const int kThreads = 4;
const int kRounds = 10;

TEST(PrivateMediaFolder, FourThreadsImportIntoItAtOnce)
{
    TempFolder lModels("korvalen_private_media");
    TempFolder lTemporary("korvalen_private_tmpdir");
    const std::vector<std::string> lNames = {"crate", "barrel"};
    for (const std::string& lName : lNames)
    {
        fbxtest::WriteBlockedMediaModel(lModels.Path(), lName, lName + " pixels");
    }
    // Set before any thread starts and put back after they end.
    const char* lSaved = getenv("TMPDIR");
    const bool lHadOne = lSaved != nullptr;
    const std::string lRestore = lSaved ? lSaved : "";
    setenv("TMPDIR", lTemporary.Path().c_str(), 1);
    std::vector<std::thread> lThreads;
    for (int t = 0; t < kThreads; ++t)
    {
        lThreads.emplace_back([&lModels, &lNames, t] {
            for (int i = 0; i < kRounds; ++i)
            {
                const std::string& lName = lNames[size_t(t + i) % lNames.size()];
                KFbxSdkManager* lManager = KFbxSdkManager::Create();
                KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
                KFbxScene* lScene = KFbxScene::Create(lManager, "");
                const std::string lPath = lModels.Path() + "/" + lName + ".fbx";
                EXPECT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene));
                const std::string lFile = lScene->GetTextureCount() == 1 ? lScene->GetTexture(0)->GetFileName() : "";
                EXPECT_NE(lFile.find("/korvalen-media-"), std::string::npos) << lFile;
                EXPECT_EQ(fbxtest::ReadBytes(lFile), lName + " pixels");
                lManager->Destroy();
            }
        });
    }
    for (std::thread& lThread : lThreads)
    {
        lThread.join();
    }
    lHadOne ? setenv("TMPDIR", lRestore.c_str(), 1) : unsetenv("TMPDIR");
}

} // namespace
