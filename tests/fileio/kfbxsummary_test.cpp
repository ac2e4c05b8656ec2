// The file summary: found in the section that holds it, filled from a scan
// when there is none, written back only into files opened for update, and
// its takes with their current one.
#include "fbxfilesdk/fileio/kfbxsummary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/memorytesting.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"

using namespace fbxtest;

namespace {
class KFbxSummaryTest : public objtest::ManagerTest
{
protected:
    std::string Path(const std::string& pName) const { return mFolder.Path() + "/" + pName; }

    KFbxStreamOptionsFbxReader* NewOptions()
    {
        KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        EXPECT_NE(lOptions, nullptr);
        return lOptions;
    }

    // Options describing two takes, "Walk" current, and 3 models.
    KFbxStreamOptionsFbxReader* DescribedOptions()
    {
        KFbxStreamOptionsFbxReader* lOptions = NewOptions();
        for (const char* lName : {"Run", "Walk"})
        {
            KFbxTakeInfo* lInfo = new KFbxTakeInfo;
            lInfo->mName = lName;
            lInfo->mDescription = KString(lName) + " cycle";
            lInfo->mLocalTimeSpanStop = KTime(46186158000LL);
            lOptions->mTakeInfo.Add(lInfo);
        }
        const KString lCurrent("Walk");
        lOptions->GetOption("CURRENT TAKE NAME").Set(&lCurrent, eFbxString);
        const int lModels = 3;
        lOptions->GetOption("MODEL COUNT").Set(&lModels, eFbxInt);
        lOptions->SetOptionValue("TEMPLATE", true);
        lOptions->SetOptionValue("PASSWORD ENABLE", false);
        return lOptions;
    }

    TempFolder mFolder{"kfbxsummary"};
};

int IntOption(const KFbxStreamOptionsFbxReader& pOptions, const char* pName)
{
    int lValue = -1;
    pOptions.GetOption(pName).Get(&lValue, eFbxInt);
    return lValue;
}

bool BoolOption(const KFbxStreamOptionsFbxReader& pOptions, const char* pName)
{
    bool lValue = false;
    pOptions.GetOption(pName).Get(&lValue, eFbxBool);
    return lValue;
}

const KFbxTakeInfo* Take(const KFbxStreamOptionsFbxReader& pOptions, int pIndex)
{
    return static_cast<const KFbxTakeInfo*>(pOptions.mTakeInfo.GetAt(pIndex));
}

void WriteOther(KFbx& pFile)
{
    ASSERT_TRUE(pFile.ProjectCreateSection(false));
    pFile.FieldWriteBegin("Other");
    pFile.FieldWriteI(1);
    pFile.FieldWriteEnd();
    pFile.ProjectCloseSection();
}

TEST_F(KFbxSummaryTest, IsFoundInTheSectionThatHoldsIt)
{
    KFbxStreamOptionsFbxReader* lWritten = DescribedOptions();
    for (int lSummarySection : {1, 2})
    {
        WriteBytes(Path("sections.fbx"), WriteInMemory([&](KFbx& pFile) {
                       pFile.ProjectCloseSection();
                       if (lSummarySection == 2)
                       {
                           WriteOther(pFile);
                       }
                       EXPECT_TRUE(FbxWriteSummary(pFile, *lWritten, false));
                       if (lSummarySection == 1)
                       {
                           WriteOther(pFile);
                       }
                   }));
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("sections.fbx").c_str(), false, false, nullptr));
        ASSERT_EQ(lFile.GetLastSectionIndex(), 2);
        KFbxStreamOptionsFbxReader* lRead = NewOptions();
        int lIndex = -1;
        ASSERT_TRUE(FbxReadSummary(lFile, *lRead, &lIndex));
        EXPECT_EQ(lIndex, lSummarySection - 1);
        EXPECT_EQ(lFile.GetCurrentSectionIndex(), -1);
        EXPECT_EQ(IntOption(*lRead, "MODEL COUNT"), 3);
        EXPECT_TRUE(BoolOption(*lRead, "TEMPLATE"));
        EXPECT_FALSE(BoolOption(*lRead, "PASSWORD ENABLE"));
        EXPECT_EQ(GetPropertyString(lRead->GetOption("CURRENT TAKE NAME")), "Walk");
        ASSERT_EQ(lRead->mTakeInfo.GetCount(), 2);
        EXPECT_STREQ(Take(*lRead, 1)->mName.Buffer(), "Walk");
        EXPECT_STREQ(Take(*lRead, 1)->mImportName.Buffer(), "Walk");
        EXPECT_STREQ(Take(*lRead, 0)->mDescription.Buffer(), "Run cycle");
        EXPECT_EQ(Take(*lRead, 0)->mLocalTimeSpanStop.Get(), 46186158000LL);
        lRead->Destroy();
    }
    lWritten->Destroy();
}

TEST_F(KFbxSummaryTest, ScansFilesWithoutOneAndWritesBackOnlyWhenAsked)
{
    const std::string lBytes = BinaryFile(
        6100,
        {HeaderExtension(1003, 6100), Field("Model", {TextValue("Model::Cube")}),
         Field("Model", {TextValue("Model::~fbxexport~")}), Field("Device", {TextValue("Pad")}),
         Block("Takes", {Field("Current", {TextValue("Missing")}), Block("Take", {}, {TextValue("First")}),
                         Block("Take", {Field("Comments", {TextValue("second take")})}, {TextValue("Second")})})});
    WriteBytes(Path("plain.fbx"), lBytes);

    for (bool lForUpdate : {false, true})
    {
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("plain.fbx").c_str(), false, false, nullptr, lForUpdate));
        EXPECT_EQ(FbxGetReadOptions(mManager, lFile, false), nullptr);
        KFbxStreamOptionsFbxReader* lOptions = FbxGetReadOptions(mManager, lFile, true);
        ASSERT_NE(lOptions, nullptr);
        EXPECT_EQ(IntOption(*lOptions, "MODEL COUNT"), 2);
        EXPECT_EQ(IntOption(*lOptions, "DEVICE COUNT"), 1);
        EXPECT_TRUE(BoolOption(*lOptions, "TEMPLATE"));
        // The current take names no take: the first one is current.
        EXPECT_EQ(GetPropertyString(lOptions->GetOption("CURRENT TAKE NAME")), "First");
        ASSERT_EQ(lOptions->mTakeInfo.GetCount(), 2);
        EXPECT_STREQ(Take(*lOptions, 1)->mDescription.Buffer(), "second take");
        lOptions->Destroy();
        lFile.ProjectClose();
        if (!lForUpdate)
        {
            EXPECT_EQ(ReadBytes(Path("plain.fbx")), lBytes);
        }
    }

    // The scan was written back as a summary, which the next request finds.
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("plain.fbx").c_str(), false, false, nullptr));
    EXPECT_EQ(lFile.GetLastSectionIndex(), 1);
    KFbxStreamOptionsFbxReader* lOptions = FbxGetReadOptions(mManager, lFile, false);
    ASSERT_NE(lOptions, nullptr);
    EXPECT_EQ(IntOption(*lOptions, "MODEL COUNT"), 2);
    lOptions->Destroy();
    ASSERT_TRUE(lFile.ProjectOpenMainSection());
    EXPECT_EQ(lFile.FieldGetInstanceCount("FileId"), 1);
}

TEST_F(KFbxSummaryTest, TakesWithoutACurrentOneLeaveItEmpty)
{
    WriteBytes(Path("notakes.fbx"),
               BinaryFile(6100, {HeaderExtension(1003, 6100), Block("Takes", {Field("Current", {TextValue("A")})})}));
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("notakes.fbx").c_str(), false, true, nullptr));
    KFbxStreamOptionsFbxReader* lOptions = FbxGetReadOptions(mManager, lFile, true);
    ASSERT_NE(lOptions, nullptr);
    EXPECT_EQ(GetPropertyString(lOptions->GetOption("CURRENT TAKE NAME")), "");
    EXPECT_EQ(lOptions->mTakeInfo.GetCount(), 0);
    lOptions->Destroy();
}

TEST_F(KFbxSummaryTest, UpdatesRewriteTheTakesOfTheLastSummary)
{
    KFbxStreamOptionsFbxReader* lWritten = DescribedOptions();
    WriteBytes(Path("update.fbx"), WriteInMemory([&](KFbx& pFile) {
                   pFile.ProjectCloseSection();
                   EXPECT_TRUE(FbxWriteSummary(pFile, *lWritten, false));
               }));
    KFbxStreamOptionsFbxReader* lChanged = NewOptions();
    KFbxTakeInfo* lInfo = new KFbxTakeInfo;
    lInfo->mName = "Sprint";
    lChanged->mTakeInfo.Add(lInfo);

    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("update.fbx").c_str(), false, false, nullptr));
    EXPECT_FALSE(FbxUpdateFileSummary(lFile, *lChanged));
    ASSERT_TRUE(lFile.ProjectOpen(Path("update.fbx").c_str(), false, false, nullptr, true));
    EXPECT_TRUE(FbxUpdateFileSummary(lFile, *lChanged));
    lFile.ProjectClose();

    ASSERT_TRUE(lFile.ProjectOpen(Path("update.fbx").c_str(), false, false, nullptr));
    EXPECT_EQ(lFile.GetLastSectionIndex(), 1);
    KFbxStreamOptionsFbxReader* lRead = FbxGetReadOptions(mManager, lFile, false);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->mTakeInfo.GetCount(), 2);
    EXPECT_STREQ(Take(*lRead, 0)->mName.Buffer(), "Sprint");
    EXPECT_STREQ(Take(*lRead, 1)->mName.Buffer(), "Walk");
    lRead->Destroy();
    lChanged->Destroy();
    lWritten->Destroy();
}

TEST_F(KFbxSummaryTest, TakesKeptInTheirOwnFilesAreReadFromThem)
{
    // The take file's main section describes the take.
    WriteBytes(Path("walk.tak"),
               BinaryFile(6100, {HeaderExtension(1003, 6100), Field("Comments", {TextValue("from the take file")})}));
    // A file that is there but does not open (its version is too new) counts
    // as missing.
    WriteBytes(Path("junk.tak"), "; FBX 99.0.0 project file\n");
    const auto lTakes = [](const char* pFileName) {
        return Block("Takes", {Block("Take",
                                     {Field("FileName", {TextValue(pFileName)}),
                                      Field("Comments", {TextValue("from the block")})},
                                     {TextValue("Walk")})});
    };
    struct Case
    {
        const char* mName;
        const char* mFileName;
        int32_t mVersion;
        const char* mComments;
    };
    const Case lCases[] = {
        {"an existing take file", "walk.tak", 6100, "from the take file"},
        {"a missing take file in a version-6 file", "missing.tak", 6100, "from the block"},
        {"a missing take file in a version-1 file", "missing.tak", 1000, ""},
        {"a take file that does not open in a version-6 file", "junk.tak", 6100, "from the block"},
        {"a take file that does not open in a version-1 file", "junk.tak", 1000, ""},
        // Only files in the model's folder or below it are followed, and
        // never the model file itself.
        {"an absolute take file name", "", 6100, "from the block"},
        {"a take file name climbing out with ..", "sub/../walk.tak", 6100, "from the block"},
        {"the model file itself", "./takes.fbx", 6100, "from the block"},
    };
    const std::string lAbsolute = Path("walk.tak");
    for (const Case& lCase : lCases)
    {
        const std::string lBytes =
            BinaryFile(lCase.mVersion, {HeaderExtension(1003, lCase.mVersion),
                                        lTakes(*lCase.mFileName ? lCase.mFileName : lAbsolute.c_str())});
        WriteBytes(Path("takes.fbx"), lBytes);
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("takes.fbx").c_str(), false, true, nullptr)) << lCase.mName;
        KFbxStreamOptionsFbxReader* lOptions = FbxGetReadOptions(mManager, lFile, true);
        ASSERT_NE(lOptions, nullptr);
        ASSERT_EQ(lOptions->mTakeInfo.GetCount(), 1);
        EXPECT_STREQ(Take(*lOptions, 0)->mDescription.Buffer(), lCase.mComments) << lCase.mName;
        EXPECT_EQ(GetPropertyString(lOptions->GetOption("CURRENT TAKE NAME")), "Walk");
        lOptions->Destroy();
    }
}
} // namespace

namespace {
KFbxThumbnail* PatternThumbnail(KFbxSdkManager* pManager, uint8_t pFirst)
{
    KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(pManager, "");
    lThumbnail->SetDataFormat(KFbxThumbnail::eRGB_24);
    lThumbnail->SetSize(KFbxThumbnail::e64x64);
    for (size_t i = 0; i < lThumbnail->GetSizeInBytes(); ++i)
    {
        lThumbnail->GetImageData()[i] = static_cast<uint8_t>(pFirst + i);
    }
    return lThumbnail;
}

void ExpectPattern(const KFbxThumbnail* pThumbnail, uint8_t pFirst)
{
    ASSERT_NE(pThumbnail, nullptr);
    ASSERT_EQ(pThumbnail->GetSize(), KFbxThumbnail::e64x64);
    ASSERT_EQ(pThumbnail->GetSizeInBytes(), 64u * 64u * 3u);
    for (size_t i = 0; i < pThumbnail->GetSizeInBytes(); ++i)
    {
        ASSERT_EQ(pThumbnail->GetImageData()[i], static_cast<uint8_t>(pFirst + i)) << i;
    }
}
} // namespace

TEST_F(KFbxSummaryTest, CarriesTheSceneInfoAndTheTakeThumbnails)
{
    KFbxStreamOptionsFbxReader* lWritten = DescribedOptions();
    lWritten->mSceneInfo = KFbxSceneInfo::Create(mManager, "");
    lWritten->mSceneInfo->mTitle = "Korvalen";
    lWritten->mSceneInfo->mComment = "level one";
    lWritten->mSceneInfo->SetSceneThumbnail(PatternThumbnail(mManager, 7));
    const_cast<KFbxTakeInfo*>(Take(*lWritten, 1))->SetTakeThumbnail(PatternThumbnail(mManager, 100));
    WriteBytes(Path("info.fbx"), WriteInMemory([&](KFbx& pFile) {
                   pFile.ProjectCloseSection();
                   EXPECT_TRUE(FbxWriteSummary(pFile, *lWritten, false));
               }));
    lWritten->Destroy();

    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("info.fbx").c_str(), false, false, nullptr));
    // The scene info read replaces the one the options held.
    KFbxStreamOptionsFbxReader* lRead = NewOptions();
    lRead->mSceneInfo = KFbxSceneInfo::Create(mManager, "");
    lRead->mSceneInfo->mTitle = "stale";
    ASSERT_TRUE(FbxReadSummary(lFile, *lRead, nullptr));
    ASSERT_NE(lRead->mSceneInfo, nullptr);
    EXPECT_STREQ(lRead->mSceneInfo->mTitle.Buffer(), "Korvalen");
    EXPECT_STREQ(lRead->mSceneInfo->mComment.Buffer(), "level one");
    ExpectPattern(lRead->mSceneInfo->GetSceneThumbnail(), 7);
    ASSERT_EQ(lRead->mTakeInfo.GetCount(), 2);
    EXPECT_EQ(Take(*lRead, 0)->GetTakeThumbnail(), nullptr);
    ExpectPattern(Take(*lRead, 1)->GetTakeThumbnail(), 100);

    // A clone keeps its own scene info when the original's is replaced or
    // destroyed, and destroying both destroys each once.
    KFbxStreamOptionsFbxReader* lClone =
        static_cast<KFbxStreamOptionsFbxReader*>(lRead->Clone(KFbxStreamOptions::eDeepClone));
    ASSERT_NE(lClone, nullptr);
    ASSERT_NE(lClone->mSceneInfo, nullptr);
    EXPECT_NE(lClone->mSceneInfo, lRead->mSceneInfo);
    ASSERT_TRUE(FbxReadSummary(lFile, *lRead, nullptr));
    lRead->Destroy();
    EXPECT_STREQ(lClone->mSceneInfo->mTitle.Buffer(), "Korvalen");
    lClone->Reset();
    EXPECT_EQ(lClone->mSceneInfo, nullptr);
    lClone->Destroy();
}

TEST_F(KFbxSummaryTest, SceneInfoComesFromTheRightBlock)
{
    const auto lSceneInfo = [](const char* pTitle) {
        return Block("SceneInfo",
                     {Field("Type", {TextValue("UserData")}), Block("MetaData", {Field("Title", {TextValue(pTitle)})})},
                     {TextValue("SceneInfo::GlobalInfo"), TextValue("UserData")});
    };
    KFbxSceneInfo* lSummaryInfo = KFbxSceneInfo::Create(mManager, "");
    lSummaryInfo->mTitle = "summary";
    const auto lSummary = [&](int pVersion) {
        return WriteInMemory([&](KFbx& pFile) {
            pFile.ProjectCloseSection();
            ASSERT_TRUE(pFile.ProjectCreateSection(false));
            pFile.FieldWriteBegin("Summary");
            pFile.FieldWriteBlockBegin();
            pFile.WriteNamedI("Version", pVersion);
            KFbxReaderFbx6::WriteSceneInfo(pFile, lSummaryInfo);
            pFile.FieldWriteBlockEnd();
            pFile.FieldWriteEnd();
            pFile.ProjectCloseSection();
        });
    };
    struct Case
    {
        const char* mName;
        std::string mBytes;
        const char* mTitle; // null: no scene info
    };
    const Case lCases[] = {
        // Summaries read it from version 101 on.
        {"a summary of version 100", lSummary(100), nullptr},
        {"a summary of version 101", lSummary(101), "summary"},
        {"a file before version 6 scanned",
         BinaryFile(5800, {HeaderExtension(1003, 5800), Block("SceneGenericPersistence", {lSceneInfo("old")})}), "old"},
        {"a version-6 file scanned",
         BinaryFile(6100, {HeaderExtension(1003, 6100), Block("SceneGenericPersistence", {lSceneInfo("old")})}),
         nullptr},
        {"a file before version 6 with the block at the top level",
         BinaryFile(5800, {HeaderExtension(1003, 5800), lSceneInfo("top")}), nullptr},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        WriteBytes(Path("scan.fbx"), lCase.mBytes);
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("scan.fbx").c_str(), false, false, nullptr));
        KFbxStreamOptionsFbxReader* lOptions = FbxGetReadOptions(mManager, lFile, true);
        ASSERT_NE(lOptions, nullptr);
        if (lCase.mTitle)
        {
            ASSERT_NE(lOptions->mSceneInfo, nullptr);
            EXPECT_STREQ(lOptions->mSceneInfo->mTitle.Buffer(), lCase.mTitle);
        }
        else
        {
            EXPECT_EQ(lOptions->mSceneInfo, nullptr);
        }
        lOptions->Destroy();
    }
}

// Both readers, with the summary in its own section or found by a scan:
// options refused memory on any request are put away, the reader says why,
// and the file is left so that the next request reads the same options.
TEST_F(KFbxSummaryTest, OptionsRefusedMemoryArePutAwayAndTheFileLeftAsItWas)
{
    const std::vector<Record> lContent = {
        Field("Model", {TextValue("Model::Cube")}), Field("Model", {TextValue("Model::Cone")}),
        Block("Takes", {Field("Current", {TextValue("Second")}),
                        Block("Take", {Field("Comments", {TextValue("first take")})}, {TextValue("First")}),
                        Block("Take", {}, {TextValue("Second")})})};
    const struct
    {
        const char* mCase;
        int mVersion;
        bool mSummary;
    } lCases[] = {{"version 6, scanned", 6100, false},
                  {"version 6, summary", 6100, true},
                  {"version 5, scanned", 5800, false}};
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mCase);
        std::vector<Record> lTop = {HeaderExtension(1003, lCase.mVersion)};
        lTop.insert(lTop.end(), lContent.begin(), lContent.end());
        const std::string lPath = Path("refused.fbx");
        WriteBytes(lPath, BinaryFile(lCase.mVersion, lTop));
        if (lCase.mSummary)
        {
            KFbx lFile;
            ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, false, nullptr, true));
            KFbxStreamOptionsFbxReader* lWritten = FbxGetReadOptions(mManager, lFile, true);
            ASSERT_NE(lWritten, nullptr);
            lWritten->Destroy();
            ASSERT_EQ(lFile.GetLastSectionIndex(), 1);
        }
        std::unique_ptr<KFbxReader> lReader;
        if (lCase.mVersion >= 6000)
        {
            lReader.reset(new KFbxReaderFbx6(*mManager, nullptr));
        }
        else
        {
            lReader.reset(new KFbxReaderFbx(*mManager, nullptr));
        }
        ASSERT_TRUE(lReader->FileOpen(lPath.c_str()));
        const int lObjects = mManager->GetSrcObjectCount();
        ForEachRefusedRequest(
            [&] {
                const size_t lFailures = KMemoryGetFailureCount();
                lReader->GetError().Clear();
                KFbxStreamOptions* lOptions = lReader->GetReadOptions(true);
                return std::make_pair(lOptions, KMemoryGetFailureCount() != lFailures);
            },
            [&](const std::pair<KFbxStreamOptions*, bool>& pMade, bool, uint64_t pRequest) {
                SCOPED_TRACE(pRequest);
                if (pMade.second)
                {
                    EXPECT_EQ(pMade.first, nullptr);
                    EXPECT_EQ(lReader->GetLastErrorID(), KFbxReader::eUnidentifiedError);
                    EXPECT_STREQ(lReader->GetLastErrorString(), "Out of memory");
                }
                if (pMade.first)
                {
                    pMade.first->Destroy();
                }
                EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);
                KFbxStreamOptionsFbxReader* lAgain =
                    static_cast<KFbxStreamOptionsFbxReader*>(lReader->GetReadOptions(true));
                ASSERT_NE(lAgain, nullptr);
                EXPECT_EQ(IntOption(*lAgain, "MODEL COUNT"), 2);
                ASSERT_EQ(lAgain->mTakeInfo.GetCount(), 2);
                EXPECT_STREQ(Take(*lAgain, 0)->mDescription.Buffer(), "first take");
                EXPECT_EQ(GetPropertyString(lAgain->GetOption("CURRENT TAKE NAME")), "Second");
                lAgain->Destroy();
            });
        EXPECT_TRUE(lReader->FileClose());
    }
}

// An update refused memory on any request leaves the summary whole, with
// either its old takes or the new ones, and no section open.
TEST_F(KFbxSummaryTest, AnUpdateRefusedMemoryLeavesTheSummaryWhole)
{
    KFbxStreamOptionsFbxReader* lWritten = DescribedOptions();
    const std::string lPath = Path("refusedupdate.fbx");
    WriteBytes(lPath, WriteInMemory([&](KFbx& pFile) {
                   pFile.ProjectCloseSection();
                   EXPECT_TRUE(FbxWriteSummary(pFile, *lWritten, false));
               }));
    lWritten->Destroy();
    KFbxStreamOptionsFbxReader* lChanged = NewOptions();
    KFbxTakeInfo* lInfo = new KFbxTakeInfo;
    lInfo->mName = "Sprint";
    lChanged->mTakeInfo.Add(lInfo);
    KFbx lFile;
    ForEachRefusedRequest(
        [&] {
            if (!lFile.ProjectOpen(lPath.c_str(), false, false, nullptr, true))
            {
                return false;
            }
            FbxUpdateFileSummary(lFile, *lChanged);
            return lFile.GetCurrentSectionIndex() < 0 && lFile.ProjectClose();
        },
        [&](bool pClosed, bool pRefused, uint64_t pRequest) {
            SCOPED_TRACE(pRequest);
            if (!pRefused)
            {
                EXPECT_TRUE(pClosed);
            }
            lFile.ProjectClose();
            ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, false, nullptr));
            KFbxStreamOptionsFbxReader* lRead = FbxGetReadOptions(mManager, lFile, false);
            ASSERT_NE(lRead, nullptr);
            ASSERT_EQ(lRead->mTakeInfo.GetCount(), 2);
            const std::string lFirst = Take(*lRead, 0)->mName.Buffer();
            EXPECT_TRUE(lFirst == "Run" || lFirst == "Sprint") << lFirst;
            EXPECT_STREQ(Take(*lRead, 1)->mName.Buffer(), "Walk");
            lRead->Destroy();
            lFile.ProjectClose();
        });
    lChanged->Destroy();
}

// A scan of a file open for update, refused memory on any request, writes
// back no summary that lost part of what the file holds: the next request
// still gives every take and its comments. Both readers' fills.
TEST_F(KFbxSummaryTest, AScanRefusedMemoryWritesNoPartialSummary)
{
    for (const int lVersion : {5800, 6100})
    {
        SCOPED_TRACE(lVersion);
        const std::vector<Record> lTop = {
            HeaderExtension(1003, lVersion), Field("Model", {TextValue("Model::Cube")}),
            Field("Model", {TextValue("Model::Cone")}),
            Block("Takes", {Field("Current", {TextValue("Second")}),
                            Block("Take", {Field("Comments", {TextValue("first take")})}, {TextValue("First")}),
                            Block("Take", {}, {TextValue("Second")})})};
        const std::string lPath = Path("scanned.fbx");
        KFbxReaderFbx lOldReader(*mManager, nullptr);
        IFbxObject* lUpdated = IFbxObject::Create();
        ASSERT_NE(lUpdated, nullptr);
        ForEachRefusedRequest(
            [&] {
                WriteBytes(lPath, BinaryFile(lVersion, lTop));
                if (!lUpdated->ProjectOpen(lPath.c_str(), false, false, nullptr, true))
                {
                    return false;
                }
                KFbxStreamOptions* lOptions = lVersion >= 6000 ? FbxGetReadOptions(mManager, *lUpdated, true)
                                                               : lOldReader.GetReadOptionsFrom(lUpdated, true);
                if (lOptions)
                {
                    lOptions->Destroy();
                }
                return lUpdated->ProjectClose();
            },
            [&](bool, bool pRefused, uint64_t pRequest) {
                SCOPED_TRACE(pRequest);
                KFbx lFile;
                ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, false, nullptr));
                if (!pRefused)
                {
                    EXPECT_EQ(lFile.GetLastSectionIndex(), 1);
                }
                KFbxStreamOptionsFbxReader* lRead = FbxGetReadOptions(mManager, lFile, true);
                ASSERT_NE(lRead, nullptr);
                EXPECT_EQ(IntOption(*lRead, "MODEL COUNT"), 2);
                EXPECT_EQ(GetPropertyString(lRead->GetOption("CURRENT TAKE NAME")), "Second");
                ASSERT_EQ(lRead->mTakeInfo.GetCount(), 2);
                EXPECT_STREQ(Take(*lRead, 0)->mName.Buffer(), "First");
                EXPECT_STREQ(Take(*lRead, 0)->mDescription.Buffer(), "first take");
                EXPECT_STREQ(Take(*lRead, 1)->mName.Buffer(), "Second");
                lRead->Destroy();
                lFile.ProjectClose();
            });
        lUpdated->Destroy(0);
    }
}

// With the main section already open, options refused memory on any request
// leave the section read from its start: the next request scans it whole.
TEST_F(KFbxSummaryTest, OptionsRefusedMemoryInAnOpenSectionLeaveItWhole)
{
    for (const int lVersion : {5800, 6100})
    {
        SCOPED_TRACE(lVersion);
        const std::vector<Record> lTop = {
            HeaderExtension(1003, lVersion), Field("Model", {TextValue("Model::Cube")}),
            Field("Model", {TextValue("Model::Cone")}),
            Block("Takes", {Field("Current", {TextValue("Second")}),
                            Block("Take", {Field("Comments", {TextValue("first take")})}, {TextValue("First")}),
                            Block("Take", {}, {TextValue("Second")})})};
        const std::string lPath = Path("open.fbx");
        WriteBytes(lPath, BinaryFile(lVersion, lTop));
        KFbxReaderFbx lOldReader(*mManager, nullptr);
        KFbxReaderFbx6 lReader(*mManager, nullptr);
        IFbxObject* lFile = IFbxObject::Create();
        ASSERT_NE(lFile, nullptr);
        ASSERT_TRUE(lFile->ProjectOpen(lPath.c_str(), false, true, nullptr));
        const auto lGet = [&] {
            return static_cast<KFbxStreamOptionsFbxReader*>(lVersion >= 6000 ? lReader.GetReadOptionsFrom(lFile, true)
                                                                             : lOldReader.GetReadOptionsFrom(lFile, true));
        };
        ForEachRefusedRequest(lGet, [&](KFbxStreamOptionsFbxReader* pMade, bool, uint64_t pRequest) {
            SCOPED_TRACE(pRequest);
            if (pMade)
            {
                pMade->Destroy();
            }
            EXPECT_EQ(lFile->GetCurrentSectionIndex(), 0);
            KFbxStreamOptionsFbxReader* lAgain = lGet();
            ASSERT_NE(lAgain, nullptr);
            EXPECT_EQ(IntOption(*lAgain, "MODEL COUNT"), 2);
            ASSERT_EQ(lAgain->mTakeInfo.GetCount(), 2);
            EXPECT_STREQ(Take(*lAgain, 0)->mDescription.Buffer(), "first take");
            lAgain->Destroy();
        });
        lFile->Destroy(0);
    }
}
