// Imports on four threads at once whose embedded images cannot go beside
// their models: all share the process's private folder, each scene's texture
// names a file that holds its own model's bytes, and a file one read named
// stays there unchanged while the others read, rewrite and take it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/fileio/blockedmediamodels.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/fileio/rewrittenimages.h"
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
    const fbxtest::TmpDirSetting lSetting(lTemporary.Path());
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
}

// Models whose embedded images the read rewrites as plain TIFF files, one
// under its own name and one under a name the rewrite changes, read by four
// threads with managers of their own: every file a read names is whole when
// the import ends and holds the same bytes until the process does.
TEST(PrivateMediaFolder, FilesReadsNameStayAsTheyWereWhileOthersRewriteTheirs)
{
    const int kRewriteRounds = 30;
    TempFolder lModels("korvalen_private_rewrites");
    TempFolder lTemporary("korvalen_private_tmpdir");
    const struct
    {
        const char* mModel;
        const char* mFileName;
        std::string mEmbedded;
    } lModelsRead[] = {
        {"poster", "C:/art/poster.tif", fbxtest::CompressedTiff(lModels.Path() + "/poster-source.tif", 3, 2)},
        {"sign", "C:/art/sign.png", fbxtest::CompressedTiff(lModels.Path() + "/sign-source.tif", 2, 5)},
    };
    for (const auto& lModel : lModelsRead)
    {
        fbxtest::WriteBlockedVideoModel(lModels.Path(), lModel.mModel,
                                        fbxtest::ConvertedVideo(lModel.mFileName, lModel.mEmbedded));
    }
    const fbxtest::TmpDirSetting lSetting(lTemporary.Path());
    // Each thread's names with the bytes they held when its import ended.
    std::vector<std::vector<std::pair<std::string, std::string>>> lNamed(kThreads);
    std::vector<std::thread> lThreads;
    for (int t = 0; t < kThreads; ++t)
    {
        lThreads.emplace_back([&lModels, &lModelsRead, &lNamed, t, kRewriteRounds] {
            for (int i = 0; i < kRewriteRounds; ++i)
            {
                const auto& lModel = lModelsRead[size_t(t + i) % 2];
                KFbxSdkManager* lManager = KFbxSdkManager::Create();
                KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
                KFbxScene* lScene = KFbxScene::Create(lManager, "");
                const std::string lPath = lModels.Path() + "/" + lModel.mModel + ".fbx";
                EXPECT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene));
                const std::string lFile = lScene->GetVideoCount() == 1 ? lScene->GetVideo(0)->GetFileName() : "";
                lManager->Destroy();
                EXPECT_TRUE(fbxtest::IsRegularFile(lFile)) << lFile;
                EXPECT_NE(lFile.find("/korvalen-media-"), std::string::npos) << lFile;
                EXPECT_EQ(lFile.substr(lFile.size() - 4), ".tif") << lFile;
                const std::string lBytes = fbxtest::ReadBytes(lFile);
                EXPECT_FALSE(lBytes.empty() || lBytes == lModel.mEmbedded) << lFile;
                lNamed[size_t(t)].emplace_back(lFile, lBytes);
            }
        });
    }
    for (std::thread& lThread : lThreads)
    {
        lThread.join();
    }
    int lChanged = 0;
    for (const auto& lThreadNames : lNamed)
    {
        for (const auto& lNamedFile : lThreadNames)
        {
            lChanged += !fbxtest::IsRegularFile(lNamedFile.first) || fbxtest::ReadBytes(lNamedFile.first) != lNamedFile.second;
        }
    }
    EXPECT_EQ(lChanged, 0) << "of " << kThreads * kRewriteRounds << " imports";
}

} // namespace
