// Extraction of media embedded in FBX files: where the bytes land, how
// clashes and repeats are resolved, and that names from the file can neither
// leave the media folder nor write over or through anything already there.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kdirectoryiterator.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/ktemporaryfilemanager.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/fileio/blockedmediamodels.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/fileio/rewrittenimages.h"
#include "tests/foundation/tempfolder.h"

using namespace fbxtest;

namespace {
// While set, links fail as on a file system that has none (as some removable
// and network ones); otherwise link() does what the system's does.
std::atomic<bool> gLinksFail{false};

class NoLinks
{
public:
    NoLinks() { gLinksFail = true; }
    ~NoLinks() { gLinksFail = false; }
    NoLinks(const NoLinks&) = delete;
    NoLinks& operator=(const NoLinks&) = delete;
};
} // namespace

// Stands in for the C library's link() in this test program.
extern "C" int link(const char* pFrom, const char* pTo) noexcept
{
    if (gLinksFail)
    {
        errno = EPERM;
        return -1;
    }
    return linkat(AT_FDCWD, pFrom, AT_FDCWD, pTo, 0);
}

namespace {
std::string Slashes(std::string pPath)
{
    for (char& lChar : pPath)
    {
        lChar = lChar == '\\' ? '/' : lChar;
    }
    return pPath;
}

bool Exists(const std::string& pPath)
{
    struct stat lStatus;
    return lstat(pPath.c_str(), &lStatus) == 0;
}

int CountEntries(const std::string& pFolder)
{
    int lCount = 0;
    if (DIR* lListing = opendir(pFolder.c_str()))
    {
        while (const dirent* lEntry = readdir(lListing))
        {
            lCount += std::string(lEntry->d_name) != "." && std::string(lEntry->d_name) != "..";
        }
        closedir(lListing);
    }
    return lCount;
}

struct Extraction
{
    bool mResult;
    std::string mFileName;
    std::string mRelativeName;
    bool mCreated;
};

class MediaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mModels = mFolder.Path() + "/models";
        ASSERT_EQ(mkdir(mModels.c_str(), 0755), 0);
    }
    void TearDown() override
    {
        if (mFile)
        {
            mFile->Destroy(0);
        }
    }

    // models/ghost.fbx holding one "Content" field per byte string.
    bool Open(const std::vector<std::string>& pContents)
    {
        std::vector<Record> lRecords = {HeaderExtension(1003, 6100)};
        for (const std::string& lBytes : pContents)
        {
            lRecords.push_back(Field("Content", {RawValue(lBytes)}));
        }
        WriteBytes(mModels + "/ghost.fbx", BinaryFile(6100, lRecords));
        mFile = IFbxObject::Create();
        return mFile && mFile->ProjectOpen((mModels + "/ghost.fbx").c_str(), false, true, nullptr);
    }

    // Extracts the next "Content" field under the names given.
    Extraction Extract(const std::string& pFileName, const std::string& pRelativeName = "")
    {
        KString lFileName(pFileName.c_str());
        KString lRelativeName(pRelativeName.c_str());
        bool lCreated = true;
        EXPECT_TRUE(mFile->FieldReadBegin("Content"));
        const bool lResult = mFile->FieldReadEmbeddedFile(lFileName, lRelativeName, "", &lCreated);
        mFile->FieldReadEnd();
        return {lResult, Slashes(lFileName.Buffer()), Slashes(lRelativeName.Buffer()), lCreated};
    }

    TempFolder mFolder{"kfbxmedia", MemoryBackedFolder()};
    std::string mModels;
    IFbxObject* mFile = nullptr;
};

TEST_F(MediaTest, WritesIntoTheMediaFolderAndSharesRepeats)
{
    ASSERT_TRUE(Open({"first", "second", "first again"}));

    const Extraction lFirst = Extract("C:\\textures\\skin.tga", "textures/skin.tga");
    ASSERT_TRUE(lFirst.mResult);
    EXPECT_TRUE(lFirst.mCreated);
    EXPECT_EQ(lFirst.mFileName, mModels + "/ghost.fbm/skin.tga");
    EXPECT_EQ(lFirst.mRelativeName, "ghost.fbm/skin.tga");
    EXPECT_EQ(ReadBytes(mModels + "/ghost.fbm/skin.tga"), "first");

    // Another file of the same base name goes into a numbered folder.
    const Extraction lOther = Extract("D:/other/skin.tga");
    ASSERT_TRUE(lOther.mResult);
    EXPECT_TRUE(lOther.mCreated);
    EXPECT_EQ(lOther.mFileName, mModels + "/ghost.fbm/1/skin.tga");
    EXPECT_EQ(ReadBytes(lOther.mFileName), "second");

    // The first file met again writes nothing and answers where it went.
    const Extraction lRepeat = Extract("C:\\textures\\skin.tga");
    ASSERT_TRUE(lRepeat.mResult);
    EXPECT_FALSE(lRepeat.mCreated);
    EXPECT_EQ(lRepeat.mFileName, lFirst.mFileName);
    EXPECT_EQ(ReadBytes(lFirst.mFileName), "first");

    // The file object registers what it extracted, to be deleted only when
    // it created the file.
    const KTemporaryFileManager& lManager = KTemporaryFileManager::Get();
    bool lRegistered = false;
    for (int i = 0; i < lManager.GetCount(); ++i)
    {
        const KTemporaryFile* lEntry = lManager.GetAt(i);
        if (Slashes(lEntry->mPath.Buffer()) == lOther.mFileName)
        {
            lRegistered = lEntry->mDelete;
        }
    }
    EXPECT_TRUE(lRegistered);
}

TEST_F(MediaTest, EmptyValuesAndNamesThatNameNoFileAreRefused)
{
    const std::vector<std::string> lNames = {"", ".", "..", "textures/", "..\\", "C:\\media\\.."};
    std::vector<std::string> lContents(lNames.size(), "bytes");
    lContents.push_back("");
    ASSERT_TRUE(Open(lContents));
    for (const std::string& lName : lNames)
    {
        const Extraction lResult = Extract(lName, "kept");
        EXPECT_FALSE(lResult.mResult) << lName;
        EXPECT_FALSE(lResult.mCreated) << lName;
        EXPECT_EQ(lResult.mRelativeName, "kept") << lName;
    }
    const Extraction lEmpty = Extract("empty.tga");
    EXPECT_FALSE(lEmpty.mResult);
    EXPECT_EQ(lEmpty.mFileName, "empty.tga");
    EXPECT_FALSE(Exists(mModels + "/ghost.fbm/empty.tga"));
}

TEST_F(MediaTest, NamesClimbingOutOfTheFolderKeepOnlyTheirLastPart)
{
    ASSERT_TRUE(Open({"a", "b"}));
    const Extraction lUp = Extract("../../evil.tga");
    ASSERT_TRUE(lUp.mResult);
    EXPECT_EQ(lUp.mFileName, mModels + "/ghost.fbm/evil.tga");
    const Extraction lBack = Extract("..\\..\\..\\etc\\passwd");
    ASSERT_TRUE(lBack.mResult);
    EXPECT_EQ(lBack.mFileName, mModels + "/ghost.fbm/passwd");
    EXPECT_FALSE(Exists(mFolder.Path() + "/evil.tga"));
}

TEST_F(MediaTest, ExistingFilesAndLinksAreNeverWritten)
{
    ASSERT_EQ(mkdir((mModels + "/ghost.fbm").c_str(), 0755), 0);
    WriteBytes(mModels + "/ghost.fbm/old.tga", "old");
    WriteBytes(mFolder.Path() + "/outside.txt", "outside");
    ASSERT_EQ(symlink((mFolder.Path() + "/outside.txt").c_str(), (mModels + "/ghost.fbm/link.tga").c_str()), 0);
    ASSERT_EQ(mkdir((mFolder.Path() + "/elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(symlink((mFolder.Path() + "/elsewhere").c_str(), (mModels + "/ghost.fbm/1").c_str()), 0);
    ASSERT_TRUE(Open({"new", "through the link", "a", "b"}));

    // An existing file stands in for the bytes, untouched.
    const Extraction lOld = Extract("old.tga");
    ASSERT_TRUE(lOld.mResult);
    EXPECT_FALSE(lOld.mCreated);
    EXPECT_EQ(lOld.mFileName, mModels + "/ghost.fbm/old.tga");
    EXPECT_EQ(ReadBytes(lOld.mFileName), "old");

    // A planted link is not followed: the bytes go to a private folder.
    const Extraction lLink = Extract("link.tga");
    ASSERT_TRUE(lLink.mResult);
    EXPECT_TRUE(lLink.mCreated);
    EXPECT_EQ(ReadBytes(mFolder.Path() + "/outside.txt"), "outside");
    EXPECT_NE(lLink.mFileName.find("korvalen-media-"), std::string::npos) << lLink.mFileName;
    EXPECT_EQ(ReadBytes(lLink.mFileName), "through the link");
    unlink(lLink.mFileName.c_str());
    rmdir(lLink.mFileName.substr(0, lLink.mFileName.rfind('/')).c_str());

    // A numbered folder that is a link is passed over.
    ASSERT_TRUE(Extract("a/skin.tga").mResult);
    const Extraction lClash = Extract("b/skin.tga");
    ASSERT_TRUE(lClash.mResult);
    EXPECT_EQ(lClash.mFileName, mModels + "/ghost.fbm/2/skin.tga");
    EXPECT_FALSE(Exists(mFolder.Path() + "/elsewhere/skin.tga"));
}

// When every numbered folder of the media folder holds another file of the
// name, the bytes go to the private folder, never to the last one's name.
TEST_F(MediaTest, FilesPastTheNumberedFoldersGoToThePrivateFolder)
{
    const int kFiles = 1002;
    std::vector<std::string> lContents;
    for (int i = 0; i < kFiles; ++i)
    {
        lContents.push_back("decal " + std::to_string(i));
    }
    ASSERT_TRUE(Open(lContents));
    for (int i = 0; i < kFiles - 1; ++i)
    {
        ASSERT_TRUE(Extract("C:/art" + std::to_string(i) + "/decal.tga").mResult) << i;
    }
    const Extraction lLast = Extract("C:/last/decal.tga");
    ASSERT_TRUE(lLast.mResult);
    EXPECT_NE(lLast.mFileName.find("/korvalen-media-"), std::string::npos) << lLast.mFileName;
    EXPECT_EQ(ReadBytes(lLast.mFileName), lContents.back());
    EXPECT_EQ(ReadBytes(mModels + "/ghost.fbm/1000/decal.tga"), lContents[kFiles - 2]);
}

// On a file system without links a file is written at its name in the media
// folder, as files always were, and in the private folder, where others take
// files as soon as they are there, it stays whole at the name it was staged
// under.
TEST_F(MediaTest, WithoutLinksFilesAreWrittenAtTheirNames)
{
    ASSERT_EQ(mkdir((mModels + "/ghost.fbm").c_str(), 0755), 0);
    ASSERT_EQ(symlink((mFolder.Path() + "/outside.txt").c_str(), (mModels + "/ghost.fbm/link.tga").c_str()), 0);
    ASSERT_TRUE(Open({"pixels", "private pixels"}));
    const NoLinks lNoLinks;
    const Extraction lBeside = Extract("skin.tga");
    ASSERT_TRUE(lBeside.mResult);
    EXPECT_TRUE(lBeside.mCreated);
    EXPECT_EQ(lBeside.mFileName, mModels + "/ghost.fbm/skin.tga");
    EXPECT_EQ(ReadBytes(lBeside.mFileName), "pixels");
    EXPECT_EQ(CountEntries(mModels + "/ghost.fbm"), 2);

    const Extraction lPrivate = Extract("link.tga");
    ASSERT_TRUE(lPrivate.mResult);
    EXPECT_TRUE(lPrivate.mCreated);
    EXPECT_NE(lPrivate.mFileName.find("korvalen-media-"), std::string::npos) << lPrivate.mFileName;
    EXPECT_NE(lPrivate.mFileName.find("/.stage-"), std::string::npos) << lPrivate.mFileName;
    EXPECT_EQ(ReadBytes(lPrivate.mFileName), "private pixels");
}

TEST(KTemporaryFile, DeletesOnlyWhenAskedAndRemovesTheFolderLeftEmpty)
{
    TempFolder lFolder("ktempfile");
    const std::string lKept = lFolder.Path() + "/kept";
    const std::string lShared = lFolder.Path() + "/shared";
    ASSERT_EQ(mkdir(lKept.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(lShared.c_str(), 0755), 0);
    WriteBytes(lKept + "/a.tga", "a");
    WriteBytes(lShared + "/b.tga", "b");
    WriteBytes(lShared + "/other.tga", "other");
    {
        KTemporaryFile lNotOurs((lKept + "/a.tga").c_str(), false);
        KTemporaryFile lOurs((lShared + "/b.tga").c_str(), true);
    }
    EXPECT_TRUE(Exists(lKept + "/a.tga"));
    EXPECT_FALSE(Exists(lShared + "/b.tga"));
    EXPECT_TRUE(Exists(lShared + "/other.tga"));
    {
        KTemporaryFile lLast((lShared + "/other.tga").c_str(), true);
    }
    EXPECT_FALSE(Exists(lShared));

    // The manager keeps every file it lets go.
    KTemporaryFileManager& lManager = KTemporaryFileManager::Get();
    lManager.Add((lKept + "/a.tga").c_str(), true);
    lManager.Add((lKept + "/a.tga").c_str(), false);
    lManager.DestroyAll();
    EXPECT_EQ(lManager.GetCount(), 0);
    EXPECT_TRUE(Exists(lKept + "/a.tga"));
}

TEST_F(MediaTest, UnusableMediaFolderFallsBackToAPrivateTemporaryFolder)
{
    // A file where the media folder should be: it cannot be made.
    WriteBytes(mModels + "/ghost.fbm", "not a folder");
    ASSERT_TRUE(Open({"pixels"}));
    const Extraction lResult = Extract("skin.tga");
    ASSERT_TRUE(lResult.mResult);
    EXPECT_TRUE(lResult.mCreated);
    // The file lies in a folder named by the SHA-256 of its bytes, inside a
    // folder only this user can enter.
    const std::string lFolder = lResult.mFileName.substr(0, lResult.mFileName.rfind('/'));
    const std::string lPrivate = lFolder.substr(0, lFolder.rfind('/'));
    EXPECT_EQ(lFolder.substr(lPrivate.size() + 1), "6ec9c2b0eb14010746c8bce8939303b382344b296206612eb8a907a37b2b2f37");
    EXPECT_NE(lPrivate.find("/korvalen-media-"), std::string::npos) << lPrivate;
    struct stat lStatus;
    ASSERT_EQ(stat(lPrivate.c_str(), &lStatus), 0);
    EXPECT_EQ(lStatus.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadBytes(lResult.mFileName), "pixels");
    EXPECT_EQ(mFile->GetLastErrorID(), -1);
    // A repeat of the test in this process writes the file again.
    unlink(lResult.mFileName.c_str());
    rmdir(lFolder.c_str());
}

TEST_F(MediaTest, SideFolderIsAnsweredOnlyWhenItExistsOrIsMade)
{
    ASSERT_TRUE(Open({}));
    KString lPath("unchanged");
    mFile->GetMediaFolder(lPath, false);
    EXPECT_TRUE(lPath.IsEmpty());
    EXPECT_EQ(mFile->GetLastErrorID(), -1);
    mFile->GetDataFolder(lPath, true);
    EXPECT_EQ(Slashes(lPath.Buffer()), mModels + "/ghost.fbd/");
    KDirectoryIterator lIterator;
    EXPECT_TRUE(lIterator.Open(lPath.Buffer()));
}

// The files in pFolder and the entries of the folders in it, where reads put
// their files.
int CountFiles(const std::string& pFolder)
{
    int lCount = 0;
    if (DIR* lListing = opendir(pFolder.c_str()))
    {
        while (const dirent* lEntry = readdir(lListing))
        {
            const std::string lName = lEntry->d_name;
            struct stat lStatus;
            if (lName == "." || lName == ".." || lstat((pFolder + "/" + lName).c_str(), &lStatus) != 0)
            {
                continue;
            }
            lCount += S_ISREG(lStatus.st_mode) ? 1 : S_ISDIR(lStatus.st_mode) ? CountEntries(pFolder + "/" + lName) : 0;
        }
        closedir(lListing);
    }
    return lCount;
}

// The process's private folder that pPath lies in; "" for none.
std::string PrivateFolderOf(const std::string& pPath)
{
    const size_t lStart = pPath.find("/korvalen-media-");
    return lStart == std::string::npos ? "" : pPath.substr(0, pPath.find('/', lStart + 1));
}

// Imports of models whose media folders cannot be made: crate.fbx and
// barrel.fbx each embed an image of its own under one name, and poster.fbx
// one that the read rewrites.
class MediaImportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fbxtest::WriteBlockedMediaModel(mModels.Path(), "crate", "crate pixels");
        fbxtest::WriteBlockedMediaModel(mModels.Path(), "barrel", "barrel pixels");
        fbxtest::WriteBlockedVideoModel(mModels.Path(), "poster",
                                        fbxtest::ConvertedVideo("C:/art/poster.tif", mPosterImage));
    }

    // The file name of the model's one video after an import; "" when the
    // import fails.
    std::string ImportVideoName(const std::string& pName)
    {
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
        KFbxScene* lScene = KFbxScene::Create(lManager, "");
        const std::string lPath = mModels.Path() + "/" + pName + ".fbx";
        const bool lImported = lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene);
        const std::string lName = lImported && lScene->GetVideoCount() == 1 ? lScene->GetVideo(0)->GetFileName() : "";
        lManager->Destroy();
        return lName;
    }

    TempFolder mModels{"kfbxmedia_models", MemoryBackedFolder()};
    const std::string mPosterImage = fbxtest::CompressedTiff(mModels.Path() + "/poster-source.tif", 2, 2);
};

// Imports after the first take the file it wrote again, instead of each
// leaving a folder and a copy behind, a rewritten image too; another model's
// image of the same name is kept apart.
TEST_F(MediaImportTest, ReimportsTakeTheirPrivateFileAgain)
{
    TempFolder lTemporary("kfbxmedia_tmpdir");
    const TmpDirSetting lSetting(lTemporary.Path());
    const struct
    {
        std::string mModel;
        std::string mEmbedded;
        bool mRewritten;
    } lCases[] = {{"crate", "crate pixels", false}, {"poster", mPosterImage, true}};
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mModel);
        const std::string lFirst = ImportVideoName(lCase.mModel);
        const std::string lFolder = PrivateFolderOf(lFirst);
        ASSERT_FALSE(lFolder.empty()) << lFirst;
        const std::string lBytes = fbxtest::ReadBytes(lFirst);
        EXPECT_EQ(lBytes != lCase.mEmbedded, lCase.mRewritten);
        const int lFiles = CountFiles(lFolder);
        for (int i = 0; i < 20; ++i)
        {
            EXPECT_EQ(ImportVideoName(lCase.mModel), lFirst);
        }
        EXPECT_EQ(fbxtest::ReadBytes(lFirst), lBytes);
        EXPECT_EQ(CountFiles(lFolder), lFiles);
    }
    // The folder may have been made before, by an earlier read elsewhere.
    EXPECT_LE(CountEntries(lTemporary.Path()), 1);

    const std::string lCrate = ImportVideoName("crate");
    const std::string lBarrel = ImportVideoName("barrel");
    EXPECT_NE(lBarrel, lCrate);
    EXPECT_EQ(fbxtest::ReadBytes(lBarrel), "barrel pixels");
    EXPECT_EQ(fbxtest::ReadBytes(lCrate), "crate pixels");
    EXPECT_EQ(ImportVideoName("barrel"), lBarrel);
}

// The file names of every video and then every texture a read of pPath gives;
// none when the import fails.
std::vector<std::string> ImportedMediaNames(const std::string& pPath)
{
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    std::vector<std::string> lNames;
    if (lImporter->Initialize(pPath.c_str()) && lImporter->Import(lScene))
    {
        for (int i = 0; i < lScene->GetVideoCount(); ++i)
        {
            lNames.push_back(lScene->GetVideo(i)->GetFileName());
        }
        for (int i = 0; i < lScene->GetTextureCount(); ++i)
        {
            lNames.push_back(lScene->GetTexture(i)->GetFileName());
        }
    }
    lManager->Destroy();
    return lNames;
}

// Real files store an embedded image once, and the later uses of its file
// name carry an empty "Content": each use names the file the read took for
// the first, on a read that writes it and on one that finds it there (beside
// the model or in the private folder), a rewritten image too.
TEST_F(MediaImportTest, LaterUsesOfAnEmbeddedFileNameTheFileEveryReadTook)
{
    const std::string lSkin = "skin shared by three uses";
    const struct
    {
        const char* mName;
        std::string mBytes;
        int mUses;
        std::string mEmbedded;
    } lModels[] = {
        {"clips", fbxtest::SharedClipsModel(lSkin, 2), 4, lSkin},
        {"videos",
         fbxtest::VideosModel({fbxtest::EmbeddingVideo("A", "C:/art/skin.tga", lSkin, true),
                               fbxtest::EmbeddingVideo("B", "C:/art/skin.tga", "", true),
                               fbxtest::EmbeddingVideo("C", "C:/art/skin.tga", "", true)}),
         3, lSkin},
        {"posters",
         fbxtest::VideosModel({fbxtest::EmbeddingVideo("A", "C:/art/poster.tif", mPosterImage, false),
                               fbxtest::EmbeddingVideo("B", "C:/art/poster.tif", "", false)}),
         2, ""},
    };
    for (const bool lBlocked : {false, true})
    {
        for (const auto& lModel : lModels)
        {
            SCOPED_TRACE(std::string(lModel.mName) + (lBlocked ? " blocked" : " beside"));
            const std::string lName = std::string(lModel.mName) + (lBlocked ? "-blocked" : "-beside");
            const std::string lPath = mModels.Path() + "/" + lName + ".fbx";
            fbxtest::WriteBytes(lPath, lModel.mBytes);
            if (lBlocked)
            {
                fbxtest::WriteBytes(mModels.Path() + "/" + lName + ".fbm", "not a folder");
            }
            std::string lFirstBytes;
            for (int lRead = 0; lRead < 2; ++lRead)
            {
                const std::vector<std::string> lNames = ImportedMediaNames(lPath);
                ASSERT_EQ(int(lNames.size()), lModel.mUses) << "read " << lRead;
                lFirstBytes = lRead == 0 ? fbxtest::ReadBytes(lNames[0]) : lFirstBytes;
                for (const std::string& lUse : lNames)
                {
                    EXPECT_EQ(lUse, lNames[0]) << "read " << lRead;
                    EXPECT_TRUE(IsRegularFile(lUse)) << lUse;
                    EXPECT_EQ(fbxtest::ReadBytes(lUse), lFirstBytes) << lUse;
                }
                EXPECT_EQ(PrivateFolderOf(lNames[0]).empty(), !lBlocked) << lNames[0];
            }
            if (!lModel.mEmbedded.empty())
            {
                EXPECT_EQ(lFirstBytes, lModel.mEmbedded);
            }
            else
            {
                EXPECT_NE(lFirstBytes, mPosterImage);
            }
        }
    }
}

// However many models embed their own image under one name, each read names a
// file that holds its model's bytes, and reading one again adds no file.
TEST_F(MediaImportTest, EveryContentOfOneNameHasAPrivateFileOfItsOwn)
{
    // A thousand files are made quickest in memory, where the private folder
    // goes unless an earlier read of the process made it elsewhere.
    TempFolder lTemporary("kfbxmedia_tmpdir", MemoryBackedFolder());
    const TmpDirSetting lSetting(lTemporary.Path());
    const int kModels = 1010;
    for (int i = 0; i < kModels; ++i)
    {
        fbxtest::WriteBlockedMediaModel(mModels.Path(), "m" + std::to_string(i), "skin " + std::to_string(i));
    }
    std::vector<std::string> lTextures(kModels);
    int lLost = 0;
    for (int i = 0; i < kModels; ++i)
    {
        const std::vector<std::string> lNames = ImportedMediaNames(mModels.Path() + "/m" + std::to_string(i) + ".fbx");
        lTextures[size_t(i)] = lNames.size() == 2 ? lNames[1] : "";
        if (fbxtest::ReadBytes(lTextures[size_t(i)]) != "skin " + std::to_string(i) && lLost++ == 0)
        {
            ADD_FAILURE() << "model " << i << " names " << lTextures[size_t(i)];
        }
    }
    EXPECT_EQ(lLost, 0);
    const std::string lFolder = PrivateFolderOf(lTextures[0]);
    ASSERT_FALSE(lFolder.empty()) << lTextures[0];
    const int lFiles = CountFiles(lFolder);
    for (int i : {0, kModels - 1, 0, kModels - 1})
    {
        const std::vector<std::string> lNames = ImportedMediaNames(mModels.Path() + "/m" + std::to_string(i) + ".fbx");
        EXPECT_EQ(lNames.size() == 2 ? lNames[1] : "", lTextures[size_t(i)]);
    }
    EXPECT_EQ(CountFiles(lFolder), lFiles);
}

// A process's private folder goes, with the folders in it, when it exits;
// a forked child makes one of its own rather than remove its parent's.
TEST_F(MediaImportTest, ThePrivateFolderGoesWhenTheProcessEnds)
{
    // The child must be a copy of this process, holding its folder: a child
    // that runs the test again from its start would make the folder itself.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder lTemporary("kfbxmedia_tmpdir");
    const std::string lParentName = ImportVideoName("crate");
    {
        const TmpDirSetting lSetting(lTemporary.Path());
        EXPECT_EXIT(
            {
                const std::string lCrate = ImportVideoName("crate");
                const std::string lBarrel = ImportVideoName("barrel");
                const bool lOwnFolder = lCrate.rfind(lTemporary.Path() + "/korvalen-media-", 0) == 0 &&
                                        lBarrel.rfind(lTemporary.Path() + "/korvalen-media-", 0) == 0 &&
                                        lBarrel != lCrate;
                exit(lOwnFolder ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(CountEntries(lTemporary.Path()), 0);
    EXPECT_EQ(fbxtest::ReadBytes(lParentName), "crate pixels");
}

// With neither the media folder nor a private folder to take its bytes, a
// read keeps the names the file gives and says so.
TEST_F(MediaImportTest, AReadThatCannotPlaceItsMediaSaysSo)
{
    // Only a process that has made no private folder yet can be kept from
    // making one: a forked child makes its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    const TmpDirSetting lSetting(mModels.Path() + "/crate.fbm/none");
    EXPECT_EXIT(
        {
            KFbxSdkManager* lManager = KFbxSdkManager::Create();
            KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
            KFbxScene* lScene = KFbxScene::Create(lManager, "");
            const std::string lPath = mModels.Path() + "/crate.fbx";
            const bool lImported = lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene);
            const bool lKept = lScene->GetTextureCount() == 1 &&
                               std::string(lScene->GetTexture(0)->GetFileName()) == "C:/art/skin.tga";
            const bool lSaid =
                std::string(lImporter->GetWarningText().Buffer()).find("not written out") != std::string::npos;
            fprintf(stderr, "imported %d kept %d said %d\n", lImported, lKept, lSaid);
            exit(lImported && lKept && lSaid ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    // An empty "Content", of a file not embedded at all, loses nothing.
    const std::string lPath = mModels.Path() + "/unembedded.fbx";
    fbxtest::WriteBytes(lPath, fbxtest::VideosModel({fbxtest::EmbeddingVideo("A", "C:/art/skin.tga", "", true)}));
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    const bool lImported = lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene);
    const std::string lName = lScene->GetVideoCount() == 1 ? lScene->GetVideo(0)->GetFileName() : "";
    const std::string lWarning = lImporter->GetWarningText().Buffer();
    lManager->Destroy();
    EXPECT_TRUE(lImported);
    EXPECT_EQ(lName, "C:/art/skin.tga");
    EXPECT_EQ(lWarning.find("not written out"), std::string::npos) << lWarning;
}

// What a read may write beside a file grows with the size of the file opened
// (64 MiB and 64 bytes for each of its bytes), a project folder's file too.
TEST_F(MediaTest, TheWriteBoundIsSizedOnTheFileOpened)
{
    const int64_t kFileSize = int64_t(1) << 20;
    ASSERT_EQ(mkdir((mModels + "/folder.fbd").c_str(), 0755), 0);
    for (const char* lOpened : {"plain.fbx", "folder.fbd/Project.txt"})
    {
        SCOPED_TRACE(lOpened);
        const std::string lPath = mModels + "/" + lOpened;
        WriteBytes(lPath, BinaryFile(6100, {HeaderExtension(1003, 6100)}));
        // Zeros after the top level take no room on disk.
        ASSERT_EQ(truncate(lPath.c_str(), kFileSize), 0);
        IFbxObject* lFile = IFbxObject::Create();
        ASSERT_NE(lFile, nullptr);
        const std::string lName = mModels + "/" + std::string(lOpened).substr(0, std::string(lOpened).find('.'));
        EXPECT_TRUE(lFile->ProjectOpen(lName.c_str(), false, false, nullptr)) << lFile->GetLastErrorString();
        const int64_t lBound = (int64_t(64) << 20) + 64 * kFileSize;
        EXPECT_TRUE(lFile->TakeMediaBytes(lBound - 1));
        EXPECT_FALSE(lFile->TakeMediaBytes(2));
        EXPECT_TRUE(lFile->TakeMediaBytes(1));
        lFile->Destroy(0);
    }
}
} // namespace
