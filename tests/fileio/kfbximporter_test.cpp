// The importer over a reader of its own registered for the test: errors of
// initialisation, imports with its own or given options, the second import
// that does not ask the reader again, failures of a read, the password that is
// cleared after a read, and progress reports. Then the same road over the FBX
// readers and files on disk.
#include "fbxfilesdk/fileio/kfbximporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the heap in use (its header is not
// always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxformatregistry.h"
#include "fbxfilesdk/fileio/kfbxreader.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kprogress.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/fileio/scenecheck.h"
#include "tests/foundation/fiforeleaser.h"
#include "tests/foundation/memorytesting.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
// What the stub reader does, and what it saw.
struct StubScript
{
    bool mOpens = true;
    int mOpenError = -1;
    const char* mOpenText = "";
    int mMajor = 6;
    bool mGivesOptions = true;
    bool mWithSceneInfo = false;
    bool mReads = true;
    // The read throws as a standard container does on real exhaustion.
    bool mReadThrows = false;
    int mReadError = -1;
    const char* mReadText = "";
    const char* mWarning = "";
};

struct StubLog
{
    int mCreated = 0;
    int mDeleted = 0;
    int mOptionRequests = 0;
    bool mLastParseAgain = false;
    int mReads = 0;
    KString mPasswordSeen;
    int mTakesSeen = -1;
};

StubScript gScript;
StubLog gLog;

class StubReader : public KFbxReader
{
public:
    explicit StubReader(KFbxSdkManager& pManager) : KFbxReader(pManager) { ++gLog.mCreated; }
    ~StubReader() override { ++gLog.mDeleted; }

    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override
    {
        pMajor = gScript.mMajor;
        pMinor = 1;
        pRevision = 0;
    }
    bool FileOpen(const char*) override
    {
        if (!gScript.mOpens)
        {
            mError.SetLastError(gScript.mOpenError, gScript.mOpenText);
            return false;
        }
        mOpen = true;
        return true;
    }
    bool FileClose() override
    {
        mOpen = false;
        return true;
    }
    bool IsFileOpen() override { return mOpen; }
    KFbxStreamOptions* GetReadOptions(bool pParseFileAgain) override
    {
        ++gLog.mOptionRequests;
        gLog.mLastParseAgain = pParseFileAgain;
        if (!gScript.mGivesOptions)
        {
            return nullptr;
        }
        // Options that lost anything to memory are not given, as the file
        // readers do.
        const size_t lFailures = KMemoryGetFailureCount();
        KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(&mManager, "");
        if (!lOptions)
        {
            return nullptr;
        }
        for (const char* lName : {"Take 001", "Take 002"})
        {
            if (KFbxTakeInfo* lTake = new (std::nothrow) KFbxTakeInfo)
            {
                lTake->mName = lName;
                if (lOptions->mTakeInfo.Add(lTake) < 0)
                {
                    delete lTake;
                }
            }
        }
        const KString lCurrent("Take 002");
        lOptions->GetOption("CURRENT TAKE NAME").Set(&lCurrent, eFbxString);
        if (gScript.mWithSceneInfo)
        {
            lOptions->mSceneInfo = KFbxSceneInfo::Create(&mManager, "");
            if (lOptions->mSceneInfo)
            {
                lOptions->mSceneInfo->mTitle = "Stub scene";
            }
        }
        if (KMemoryGetFailureCount() != lFailures)
        {
            lOptions->Destroy();
            return nullptr;
        }
        return lOptions;
    }
    bool Read(KFbxScene*, KFbxStreamOptions* pOptions) override
    {
        ++gLog.mReads;
        gLog.mPasswordSeen = GetPropertyString(pOptions->GetOption("PASSWORD"));
        const KFbxStreamOptionsFbxReader* lOptions = dynamic_cast<KFbxStreamOptionsFbxReader*>(pOptions);
        gLog.mTakesSeen = lOptions ? lOptions->mTakeInfo.GetCount() : -1;
        mWarning = gScript.mWarning;
        if (gScript.mReadThrows)
        {
            throw std::bad_alloc();
        }
        if (!gScript.mReads)
        {
            if (gScript.mReadError >= 0)
            {
                mError.SetLastError(gScript.mReadError, gScript.mReadText);
            }
            return false;
        }
        return true;
    }

private:
    bool mOpen = false;
};

KFbxReader* CreateStub(KFbxSdkManager& pManager, KFbxImporter&, int)
{
    return new StubReader(pManager);
}

// Two entries: "stb" carries the FBX flag, "stn" does not.
const bool kFbxFlag = true;
const char* const kStubExtensions[] = {"stb", "stn", nullptr};
const char* const kStubDescriptions[] = {"Stub (*.stb)", "Stub plain (*.stn)", nullptr};

const void* StubInfo(int pRequest, int pEntry)
{
    switch (pRequest)
    {
    case eFbxIOExtensions: return kStubExtensions;
    case eFbxIODescriptions: return kStubDescriptions;
    case eFbxIOFbxFlag: return pEntry == 0 ? &kFbxFlag : nullptr;
    default: return nullptr;
    }
}

// The importer sets no progress target of its own; a derived class may.
class ReportingImporter : public KFbxImporter
{
public:
    static ReportingImporter* Create(KFbxSdkManager* pManager, IProgress* pProgress)
    {
        ReportingImporter* lImporter = new ReportingImporter(pManager, pProgress);
        lImporter->Construct();
        return lImporter;
    }

private:
    ReportingImporter(KFbxSdkManager* pManager, IProgress* pProgress) : KFbxImporter(pManager, "")
    {
        mProgress = pProgress;
    }
};

const char* const kFileName = "/data/models/ghost.stb";
// Stand-ins in tables for the stub formats' indexes, known only once registered.
const int kFbxStub = 1000;
const int kPlainStub = 1001;

class ImporterTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        gScript = StubScript();
        gLog = StubLog();
        int lCount = 0;
        KFbxFormatRegistry::Get()->RegisterReader(&CreateStub, &StubInfo, mFbxFormat, lCount);
        mPlainFormat = mFbxFormat + 1;
        mImporter = KFbxImporter::Create(mManager, "");
        mImporter->SetFileFormat(mFbxFormat);
        mScene = KFbxScene::Create(mManager, "");
    }

    int OptionObjects() const { return mManager->GetSrcObjectCount(KFbxStreamOptionsFbxReader::ClassId); }
    int ErrorCode() const { return mImporter->GetError().GetLastErrorID(); }
    KString ErrorText() const { return mImporter->GetError().GetLastErrorString(); }

    int mFbxFormat = -1;
    int mPlainFormat = -1;
    KFbxImporter* mImporter = nullptr;
    KFbxScene* mScene = nullptr;
};

TEST_F(ImporterTest, StartsWithTheNativeReaderAndNothingOpen)
{
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    EXPECT_TRUE(lImporter->IsFbxFormat());
    EXPECT_EQ(lImporter->GetError().GetLastErrorID(), -1);
    EXPECT_EQ(lImporter->GetFileName(), "");
    int lMajor = -1, lMinor = -1, lRevision = -1;
    lImporter->GetFileVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor + lMinor + lRevision, 0);
    lImporter->Destroy();
}

TEST_F(ImporterTest, InitializeOpensTheFileOrSaysWhyNot)
{
    const struct
    {
        const char* mCase;
        const char* mFileName;
        int mFormat; // a registry index, or one of the two stub formats
        bool mOpens;
        int mReaderCode;
        const char* mReaderText;
        int mMajor;
        bool mResult;
        int mCode;
        const char* mMessage;
    } lCases[] = {
        {"empty name", "", kFbxStub, true, -1, "", 6, false, 6,
         "Uninitialized filename, use method Initialize(char* pFilename) first"},
        {"format without record", kFileName, -1, true, -1, "", 6, false, -1, ""},
        {"outside format", kFileName, 1, true, -1, "", 6, false, 7,
         "No reader for DXF (*.dxf) (/data/models/ghost.stb)"},
        {"open fails, text names the file", kFileName, kFbxStub, false, 3, "Unable to open file /data/models/ghost.stb",
         6, false, 3, "Unable to open file /data/models/ghost.stb"},
        {"open fails, code passed on", kFileName, kFbxStub, false, 2, "Too old", 6, false, 2,
         "Too old (/data/models/ghost.stb)"},
        {"open fails, other code", kFileName, kFbxStub, false, 4, "Not created", 6, false, 7,
         "Not created (/data/models/ghost.stb)"},
        {"version 7", kFileName, kFbxStub, true, -1, "", 7, false, 1,
         "FBX File version 7 is not supported in this product"},
        {"version 7 of a format without FBX flag", kFileName, kPlainStub, true, -1, "", 7, true, -1, ""},
        {"version 6", kFileName, kFbxStub, true, -1, "", 6, true, -1, ""},
    };
    for (const auto& lCase : lCases)
    {
        gScript = StubScript();
        gLog = StubLog();
        gScript.mOpens = lCase.mOpens;
        gScript.mOpenError = lCase.mReaderCode;
        gScript.mOpenText = lCase.mReaderText;
        gScript.mMajor = lCase.mMajor;
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        const int lFormat = lCase.mFormat == kFbxStub     ? mFbxFormat
                            : lCase.mFormat == kPlainStub ? mPlainFormat
                                                          : lCase.mFormat;
        lImporter->SetFileFormat(lFormat);
        EXPECT_EQ(lImporter->Initialize(lCase.mFileName), lCase.mResult) << lCase.mCase;
        EXPECT_EQ(lImporter->GetError().GetLastErrorID(), lCase.mCode) << lCase.mCase;
        EXPECT_STREQ(lImporter->GetError().GetLastErrorString(), lCase.mMessage) << lCase.mCase;
        // A reader that could not serve is gone at once.
        EXPECT_EQ(gLog.mCreated - gLog.mDeleted, lCase.mResult ? 1 : 0) << lCase.mCase;
        lImporter->Destroy();
        EXPECT_EQ(gLog.mCreated, gLog.mDeleted) << lCase.mCase;
    }
}

TEST_F(ImporterTest, ImportsWithOptionsOfItsOwnAndReleasesThem)
{
    gScript.mWarning = "two takes";
    gScript.mWithSceneInfo = true;
    ASSERT_TRUE(mImporter->Initialize(kFileName));
    int lMajor = 0, lMinor = 0, lRevision = 0;
    mImporter->GetFileVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor * 100 + lMinor * 10 + lRevision, 610);

    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(gLog.mOptionRequests, 1);
    EXPECT_TRUE(gLog.mLastParseAgain);
    EXPECT_EQ(gLog.mReads, 1);
    EXPECT_EQ(gLog.mTakesSeen, 2);
    EXPECT_EQ(OptionObjects(), 0);
    EXPECT_EQ(mImporter->GetWarningText(), "two takes");
    ASSERT_EQ(mImporter->GetTakeInfoCount(), 2);
    EXPECT_EQ(mImporter->GetTakeInfo(1)->mName, "Take 002");
    EXPECT_EQ(mImporter->GetCurrentTakeName(), "Take 002");
    ASSERT_NE(mScene->GetSceneInfo(), nullptr);
    EXPECT_EQ(mScene->GetSceneInfo()->mTitle, "Stub scene");
    EXPECT_EQ(ErrorCode(), -1);

    // The second import reuses the takes and does not make the reader parse
    // the file again.
    gScript.mWarning = "";
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(gLog.mOptionRequests, 1);
    EXPECT_EQ(gLog.mReads, 2);
    EXPECT_EQ(gLog.mTakesSeen, 2);
    EXPECT_EQ(OptionObjects(), 0);
    EXPECT_EQ(mImporter->GetWarningText(), "");
    EXPECT_EQ(gLog.mCreated, 1);

    // A new file starts over.
    ASSERT_TRUE(mImporter->Initialize(kFileName));
    EXPECT_EQ(mImporter->GetTakeInfoCount(), 0);
    EXPECT_EQ(mImporter->GetCurrentTakeName(), "");
    EXPECT_EQ(mImporter->GetSceneInfo(), nullptr);
    ASSERT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(gLog.mOptionRequests, 2);
}

TEST_F(ImporterTest, GivenOptionsGetTheTakesAndLoseThePassword)
{
    ASSERT_TRUE(mImporter->Initialize(kFileName));
    KFbxStreamOptions* lOptions = mImporter->GetImportOptions(true);
    ASSERT_NE(lOptions, nullptr);
    EXPECT_FALSE(gLog.mLastParseAgain);
    const KString lPassword("secret");
    lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    ASSERT_TRUE(mImporter->Import(mScene, lOptions));
    EXPECT_EQ(gLog.mPasswordSeen, "secret");
    EXPECT_EQ(GetPropertyString(lOptions->GetOption("PASSWORD")), "");
    // The caller's options stay the caller's.
    EXPECT_EQ(OptionObjects(), 1);

    // Once the importer has read options itself, given FBX options receive
    // its takes.
    ASSERT_TRUE(mImporter->Import(mScene));
    KFbxStreamOptionsFbxReader* lFbxOptions = static_cast<KFbxStreamOptionsFbxReader*>(lOptions);
    ClearTakeInfoArray(lFbxOptions->mTakeInfo);
    ASSERT_TRUE(mImporter->Import(mScene, lOptions));
    EXPECT_EQ(gLog.mTakesSeen, 2);
    lOptions->Destroy();
}

// A read that throws for memory ends as the importer's out-of-memory
// failure, counted once, and still releases the options it made and clears
// a password given.
TEST_F(ImporterTest, AReadThrowingForMemoryFailsCleanly)
{
    gScript.mReadThrows = true;
    ASSERT_TRUE(mImporter->Initialize(kFileName));
    for (const bool lGiven : {false, true})
    {
        SCOPED_TRACE(lGiven ? "given options" : "own options");
        KFbxStreamOptions* lOptions = lGiven ? mImporter->GetImportOptions(true) : nullptr;
        const KString lPassword("secret");
        if (lGiven)
        {
            ASSERT_NE(lOptions, nullptr);
            lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
        }
        const size_t lFailures = KMemoryGetFailureCount();
        EXPECT_FALSE(mImporter->Import(mScene, lOptions));
        EXPECT_EQ(KMemoryGetFailureCount(), lFailures + 1);
        EXPECT_EQ(ErrorCode(), KFbxIO::eEmbeddedOutOfSpace);
        EXPECT_EQ(OptionObjects(), lGiven ? 1 : 0);
        if (lGiven)
        {
            EXPECT_EQ(gLog.mPasswordSeen, "secret");
            EXPECT_EQ(GetPropertyString(lOptions->GetOption("PASSWORD")), "");
            lOptions->Destroy();
        }
    }
    gScript.mReadThrows = false;
    EXPECT_TRUE(mImporter->Import(mScene));
}

// A later import passes the importer's takes on to the reader, in options of
// its own or given ones: a take refused memory on the way fails the import
// for memory before the reader reads with a take missing, and a given
// password is still cleared.
TEST_F(ImporterTest, ATakeRefusedOnItsWayToTheReaderFailsTheImport)
{
    ASSERT_TRUE(mImporter->Initialize(kFileName));
    ASSERT_TRUE(mImporter->Import(mScene));
    KFbxStreamOptions* lGiven = mImporter->GetImportOptions(true);
    ASSERT_NE(lGiven, nullptr);
    const KString lPassword("secret");
    for (KFbxStreamOptions* lOptions : {static_cast<KFbxStreamOptions*>(nullptr), lGiven})
    {
        SCOPED_TRACE(lOptions ? "given options" : "own options");
        uint64_t lRefusals = 0;
        ForEachRefusedRequest(
            [&] {
                gLog.mTakesSeen = -1;
                if (lOptions)
                {
                    lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
                }
                return mImporter->Import(mScene, lOptions);
            },
            [&](bool pImported, bool pRefused, uint64_t pRequest) {
                SCOPED_TRACE(pRequest);
                EXPECT_TRUE(gLog.mTakesSeen == -1 || gLog.mTakesSeen == 2) << gLog.mTakesSeen;
                EXPECT_TRUE(pImported || pRefused);
                if (!pImported)
                {
                    EXPECT_EQ(ErrorCode(), KFbxIO::eEmbeddedOutOfSpace);
                }
                EXPECT_EQ(OptionObjects(), 1);
                if (lOptions)
                {
                    EXPECT_EQ(GetPropertyString(lOptions->GetOption("PASSWORD")), "");
                }
                lRefusals += pRefused ? 1 : 0;
            });
        EXPECT_GT(lRefusals, 0u);
    }
    lGiven->Destroy();
}

// Options refused memory on any request, the copies the importer keeps of
// their takes and scene info included, are not given: the importer says
// memory ran out. Given options come with the importer holding every take and
// the scene info whole; after a refusal, a later import still reads every
// take and gives the scene its info, though an earlier import had read
// options already.
TEST_F(ImporterTest, OptionsRefusedMemoryLeaveNoTakeOrSceneInfoBehind)
{
    gScript.mWithSceneInfo = true;
    ASSERT_TRUE(mImporter->Initialize(kFileName));
    ASSERT_TRUE(mImporter->Import(mScene));
    uint64_t lRefusals = 0;
    ForEachRefusedRequest([&] { return mImporter->GetImportOptions(true); },
                          [&](KFbxStreamOptions* pMade, bool pRefused, uint64_t pRequest) {
                              SCOPED_TRACE(pRequest);
                              lRefusals += pRefused ? 1 : 0;
                              if (pMade)
                              {
                                  pMade->Destroy();
                                  EXPECT_EQ(mImporter->GetTakeInfoCount(), 2);
                                  ASSERT_NE(mImporter->GetSceneInfo(), nullptr);
                                  EXPECT_EQ(mImporter->GetSceneInfo()->mTitle, "Stub scene");
                                  EXPECT_EQ(mImporter->GetCurrentTakeName(), "Take 002");
                              }
                              else
                              {
                                  EXPECT_TRUE(pRefused);
                                  EXPECT_EQ(ErrorCode(), KFbxIO::eEmbeddedOutOfSpace);
                              }
                              EXPECT_EQ(OptionObjects(), 0);
                              KFbxScene* lScene = KFbxScene::Create(mManager, "");
                              gLog.mTakesSeen = -1;
                              EXPECT_TRUE(mImporter->Import(lScene));
                              EXPECT_EQ(gLog.mTakesSeen, 2);
                              ASSERT_NE(lScene->GetSceneInfo(), nullptr);
                              EXPECT_EQ(lScene->GetSceneInfo()->mTitle, "Stub scene");
                              lScene->Destroy();
                          });
    EXPECT_GT(lRefusals, 0u);
}

TEST_F(ImporterTest, FailedReadsAreReportedUnderTheImportersCodes)
{
    const struct
    {
        const char* mCase;
        bool mGivesOptions;
        int mReaderCode;
        const char* mReaderText;
        int mCode;
        const char* mMessage;
    } lCases[] = {
        {"no options", false, -1, "", 7, "Unidentified error (/data/models/ghost.stb)"},
        {"wrong password", true, 5, "Wrong password", 9,
         "File is password protected and the provided password is wrong."},
        {"corrupted file", true, 0, "Block \"Objects\" is cut short", 0,
         "Block \"Objects\" is cut short (/data/models/ghost.stb)"},
        {"file not open", true, 3, "File not opened", 3, "File not opened (/data/models/ghost.stb)"},
        {"reader's own failure", true, 6, "Stream options not set", 7,
         "Unidentified error: Stream options not set (/data/models/ghost.stb)"},
        {"reader gives no code", true, -1, "", 7, "Unidentified error (/data/models/ghost.stb)"},
    };
    for (const auto& lCase : lCases)
    {
        gScript = StubScript();
        gScript.mGivesOptions = lCase.mGivesOptions;
        gScript.mReads = false;
        gScript.mReadError = lCase.mReaderCode;
        gScript.mReadText = lCase.mReaderText;
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        lImporter->SetFileFormat(mFbxFormat);
        ASSERT_TRUE(lImporter->Initialize(kFileName)) << lCase.mCase;
        EXPECT_FALSE(lImporter->Import(mScene)) << lCase.mCase;
        EXPECT_EQ(lImporter->GetError().GetLastErrorID(), lCase.mCode) << lCase.mCase;
        EXPECT_STREQ(lImporter->GetError().GetLastErrorString(), lCase.mMessage) << lCase.mCase;
        EXPECT_EQ(OptionObjects(), 0) << lCase.mCase;
        lImporter->Destroy();
    }
}

TEST_F(ImporterTest, MissingOptionsAreNotTakenForAnEarlierWrongPassword)
{
    gScript.mReads = false;
    gScript.mReadError = 5;
    ASSERT_TRUE(mImporter->Initialize(kFileName));
    EXPECT_FALSE(mImporter->Import(mScene));
    EXPECT_EQ(ErrorCode(), 9);
    gScript.mGivesOptions = false;
    EXPECT_EQ(mImporter->GetImportOptions(false), nullptr);
    EXPECT_EQ(ErrorCode(), 7);
    EXPECT_EQ(ErrorText(), "Unidentified error (/data/models/ghost.stb)");
}

TEST_F(ImporterTest, ImportOpensTheFileWhenInitializeCouldNot)
{
    EXPECT_FALSE(mImporter->Import(mScene));
    EXPECT_EQ(ErrorCode(), 6);

    gScript.mOpens = false;
    gScript.mOpenError = 3;
    gScript.mOpenText = "Unable to open file";
    EXPECT_FALSE(mImporter->Initialize(kFileName));
    EXPECT_FALSE(mImporter->Import(mScene));
    EXPECT_EQ(gLog.mReads, 0);

    gScript.mOpens = true;
    EXPECT_TRUE(mImporter->Import(mScene));
    EXPECT_EQ(gLog.mReads, 1);
    EXPECT_FALSE(mImporter->Import(nullptr));
    EXPECT_EQ(ErrorCode(), 7);
}

TEST_F(ImporterTest, ImportsFromAFileObjectNeedOptionsAndTheObject)
{
    IFbxObject* lFileObject = IFbxObject::Create();
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    EXPECT_EQ(mImporter->GetImportOptionsFrom(nullptr), nullptr);
    EXPECT_EQ(ErrorCode(), 4);
    EXPECT_FALSE(mImporter->ImportFrom(mScene, nullptr, lFileObject));
    EXPECT_EQ(ErrorCode(), 10);
    EXPECT_FALSE(mImporter->ImportFrom(mScene, lOptions, nullptr));
    EXPECT_EQ(ErrorCode(), 4);
    // A file object with nothing open gives no options and reads nothing.
    EXPECT_EQ(mImporter->GetImportOptionsFrom(lFileObject), nullptr);
    EXPECT_EQ(ErrorCode(), 7);
    mImporter->GetError().Clear();
    EXPECT_FALSE(mImporter->ImportFrom(mScene, lOptions, lFileObject));
    EXPECT_EQ(ErrorCode(), 7);
    lOptions->Destroy();
    lFileObject->Destroy(0);
}

TEST_F(ImporterTest, ProgressReachesTheTargetOnlyWithADetail)
{
    KProgress lProgress;
    mImporter->ProgressUpdate(nullptr, "ignored", "", 0.0f);
    ReportingImporter* lImporter = ReportingImporter::Create(mManager, &lProgress);
    lImporter->ProgressUpdate(nullptr, "Retrieving content information", "", 0.0f);
    EXPECT_STREQ(lProgress.GetStatus(), "Retrieving content information");
    lImporter->ProgressUpdate("Import", "Retrieving take", "Take 001", 250.0f);
    EXPECT_STREQ(lProgress.GetStatus(), "Retrieving take - Take 001");
    lImporter->ProgressUpdate(nullptr, "Retrieving models", nullptr, 0.0f);
    EXPECT_STREQ(lProgress.GetStatus(), "Retrieving take - Take 001");
    lImporter->Destroy();
}

class RealFileTest : public objtest::ManagerTest
{
protected:
    std::string Write(const std::string& pName, const std::string& pBytes)
    {
        const std::string lPath = mFolder.Path() + "/" + pName;
        std::ofstream(lPath, std::ios::binary) << pBytes;
        return lPath;
    }

    TempFolder mFolder{"korvalen_importer"};
};

TEST_F(RealFileTest, ImportsEveryLayoutThroughTheNativeReader)
{
    for (const char* lName : {"v5000_le.fbx", "v5800_nodefinitions_ascii.fbx", "v5800_definitions_be.fbx",
                              "v6000_be.fbx", "v6100_ascii.fbx"})
    {
        const fbxfixtures::Fixture lFixture = fbxfixtures::Named(lName);
        ASSERT_EQ(lFixture.mName, lName);
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        int lFormat = -1;
        ASSERT_TRUE(KFbxFormatRegistry::Get()->DetectReaderFileFormat(lName, lFormat));
        lImporter->SetFileFormat(lFormat);
        ASSERT_TRUE(lImporter->Initialize(fbxfixtures::Path(lName).c_str()))
            << lImporter->GetError().GetLastErrorString();
        int lMajor = 0, lMinor = 0, lRevision = 0;
        lImporter->GetFileVersion(lMajor, lMinor, lRevision);
        EXPECT_EQ(lMajor * 1000 + lMinor * 100 + lRevision, lFixture.mVersion) << lName;
        EXPECT_TRUE(lImporter->Import(lScene)) << lName << ": " << lImporter->GetError().GetLastErrorString();
        EXPECT_EQ(mManager->GetSrcObjectCount(KFbxStreamOptionsFbxReader::ClassId), 0) << lName;
        lImporter->Destroy();
        lScene->Destroy();
    }
}

// What an import may hold is bounded; a read that needs more is refused as
// memory running out, the file named, and imports again once the room is there.
TEST_F(RealFileTest, AReadPastItsMemoryLimitFailsWithTheOutOfMemoryError)
{
    const std::string lPath = fbxfixtures::Path("v6100_ascii.fbx");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
    {
        // A scope already in force bounds the importer's own.
        KMemoryLimitScope lLimit(4096);
        EXPECT_FALSE(lImporter->Import(lScene));
    }
    EXPECT_EQ(lImporter->GetError().GetLastErrorID(), KFbxIO::eEmbeddedOutOfSpace);
    EXPECT_EQ(std::string(lImporter->GetError().GetLastErrorString()), "Out of memory (" + lPath + ")");
    EXPECT_TRUE(lImporter->Initialize(lPath.c_str()));
    EXPECT_TRUE(lImporter->Import(lScene)) << lImporter->GetError().GetLastErrorString();
    lImporter->Destroy();
    lScene->Destroy();
}

// The names of the takes the importer holds.
std::vector<std::string> TakeNames(const KFbxImporter& pImporter)
{
    std::vector<std::string> lNames;
    for (int i = 0; i < pImporter.GetTakeInfoCount(); ++i)
    {
        lNames.push_back(pImporter.GetTakeInfo(i)->mName.Buffer());
    }
    return lNames;
}

// Options refused memory on any request are not given: the importer says
// memory ran out, naming the file, and leaves no options behind. Options
// given hold every take of the file, their names whole.
TEST_F(RealFileTest, OptionsRefusedMemoryAreReportedAsMemoryRunningOut)
{
    for (const char* lName : {"v5800_definitions_be.fbx", "v6100_ascii.fbx", "scene_camera_6100_le.fbx"})
    {
        SCOPED_TRACE(lName);
        const std::string lPath = fbxfixtures::Path(lName);
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
        KFbxStreamOptions* lWhole = lImporter->GetImportOptions(false);
        ASSERT_NE(lWhole, nullptr);
        lWhole->Destroy();
        const std::vector<std::string> lTakes = TakeNames(*lImporter);
        uint64_t lRefusals = 0;
        ForEachRefusedRequest(
            [&] {
                const size_t lFailures = KMemoryGetFailureCount();
                KFbxStreamOptions* lOptions = lImporter->GetImportOptions(false);
                return std::make_pair(lOptions, KMemoryGetFailureCount() != lFailures);
            },
            [&](const std::pair<KFbxStreamOptions*, bool>& pMade, bool, uint64_t pRequest) {
                SCOPED_TRACE(pRequest);
                if (pMade.first)
                {
                    EXPECT_EQ(TakeNames(*lImporter), lTakes);
                    pMade.first->Destroy();
                    return;
                }
                EXPECT_TRUE(pMade.second);
                EXPECT_EQ(lImporter->GetError().GetLastErrorID(), KFbxIO::eEmbeddedOutOfSpace);
                EXPECT_EQ(std::string(lImporter->GetError().GetLastErrorString()), "Out of memory (" + lPath + ")");
                EXPECT_EQ(mManager->GetSrcObjectCount(KFbxStreamOptionsFbxReader::ClassId), 0);
                ++lRefusals;
            });
        EXPECT_GT(lRefusals, 0u);
        lImporter->Destroy();
    }
}

// The nodes a read makes are held against its limit: a file of many bare
// models (the densest shape, about 33 bytes of text per node) is counted at
// least at its nodes' own size, and still imports under the limit the file's
// size gives.
TEST_F(RealFileTest, ManySmallObjectsAreCountedAndImportUnderTheLimit)
{
    const int kModels = 3000;
    std::string lText =
        "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n    FBXHeaderVersion: 1003\n"
        "    FBXVersion: 6100\n}\nDefinitions:  {\n    ObjectType: \"Model\" {\n    }\n}\nObjects:  {\n";
    for (int i = 0; i < kModels; ++i)
    {
        lText += "Model: \"Model::" + std::to_string(i) + "\", \"Null\" {\n}\n";
    }
    const std::string lPath = Write("bare.fbx", lText + "}\n");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    bool lImported = false;
    int64_t lPeak = 0;
    {
        AllocationMeter lMeter;
        lImported = lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene);
        lPeak = lMeter.PeakBytes();
    }
    EXPECT_TRUE(lImported) << lImporter->GetError().GetLastErrorString();
    EXPECT_GE(mManager->GetSrcObjectCount(KFbxNode::ClassId), kModels);
    EXPECT_GE(lPeak, int64_t(kModels * sizeof(KFbxNode)));
    lImporter->Destroy();
    lScene->Destroy();
}

// The heap in use as the allocator counts it: every block, whoever asked.
size_t HeapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 lInfo = mallinfo2();
    return lInfo.uordblks + lInfo.hblkhd;
#endif
}

// While it lives, the heap in use is read every time the bytes held through
// the library's entry points have grown by another step, which is where a
// read's heap peaks; the highest reading is kept. One at a time, on one thread.
class HeapPeakMeter
{
public:
    HeapPeakMeter() : mSaved(KMemoryGetFunctions())
    {
        State() = Counts();
        State().mBase = HeapBytesInUse();
        KMemorySetFunctions({&Alloc, &Calloc, &Realloc, &Free});
    }
    ~HeapPeakMeter() { KMemorySetFunctions(mSaved); }
    HeapPeakMeter(const HeapPeakMeter&) = delete;
    HeapPeakMeter& operator=(const HeapPeakMeter&) = delete;

    // The most heap in use at once above what was in use when the meter began.
    int64_t PeakBytes() const { return int64_t(std::max(State().mPeak, HeapBytesInUse())) - int64_t(State().mBase); }

private:
    static constexpr int64_t kStep = 16 << 10;

    struct Counts
    {
        size_t mBase = 0;
        size_t mPeak = 0;
        int64_t mHeld = 0;
        int64_t mNextReading = 0;
    };

    static Counts& State()
    {
        static Counts sCounts;
        return sCounts;
    }

    static void Held(int64_t pChange)
    {
        Counts& lCounts = State();
        lCounts.mHeld += pChange;
        if (lCounts.mHeld >= lCounts.mNextReading)
        {
            lCounts.mPeak = std::max(lCounts.mPeak, HeapBytesInUse());
            lCounts.mNextReading = lCounts.mHeld + kStep;
        }
    }

    static int64_t SizeOf(void* pBlock) { return pBlock ? int64_t(malloc_usable_size(pBlock)) : 0; }

    static void* Alloc(size_t pSize)
    {
        void* lBlock = malloc(pSize);
        Held(SizeOf(lBlock));
        return lBlock;
    }

    static void* Calloc(size_t pCount, size_t pSize)
    {
        void* lBlock = calloc(pCount, pSize);
        Held(SizeOf(lBlock));
        return lBlock;
    }

    static void* Realloc(void* pBlock, size_t pSize)
    {
        const int64_t lOld = SizeOf(pBlock);
        void* lBlock = realloc(pBlock, pSize);
        if (lBlock || pSize == 0)
        {
            Held(SizeOf(lBlock) - lOld);
        }
        return lBlock;
    }

    static void Free(void* pBlock)
    {
        Held(-SizeOf(pBlock));
        free(pBlock);
    }

    KMemoryFunctions mSaved;
};

// The head of an ASCII FBX 6.1 file up to its object list.
const char* const kObjectsHead = "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n    FBXHeaderVersion: 1003\n"
                                 "    FBXVersion: 6100\n}\nDefinitions:  {\n    ObjectType: \"Model\" {\n    }\n"
                                 "    ObjectType: \"Pose\" {\n    }\n    ObjectType: \"Material\" {\n    }\n}\n"
                                 "Objects:  {\n";

// Files of many small blocks that each cost far more memory than their text,
// past the limit in force: the import fails for memory, the heap never holds
// more than the limit allows at once (the objects and containers the read
// makes are counted, with the allocator's own word per block), what was read
// stays in the scene, and a clear leaves the manager holding what it held
// before the import: nothing the read made lives on outside the scene.
TEST_F(RealFileTest, AReadRefusedForMemoryStaysInItsLimitAndGivesItsMemoryBack)
{
    const size_t kLimit = size_t(4) << 20;
    // What a read still makes outside the library's entry points: the text
    // of each level as the field tree holds it (up to 7% of the limit for the
    // bare models, the most of these files) and small parts of a pose's
    // scene. A block's own cost in the allocator is counted.
    const size_t kUncounted = kLimit / 12;
    const struct
    {
        const char* mName;
        int mCount;
        std::string (*mBlock)(int);
    } kCases[] = {
        {"poses", 100, [](int i) { return "Pose: \"Pose::P" + std::to_string(i) + "\", \"CharacterPose\" {\n}\n"; }},
        {"models", 4000, [](int i) { return "Model: \"Model::M" + std::to_string(i) + "\", \"Null\" {\n}\n"; }},
        {"materials", 1000,
         [](int i) {
             return "Material: \"Material::M" + std::to_string(i) +
                    "\", \"\" {\n    Version: 102\n    ShadingModel: \"phong\"\n}\n";
         }},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        std::string lText = kObjectsHead;
        for (int i = 0; i < lCase.mCount; ++i)
        {
            lText += lCase.mBlock(i);
        }
        const std::string lPath = Write(std::string(lCase.mName) + ".fbx", lText + "}\n");
        const size_t lHeapFirst = HeapBytesInUse();
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
        const int lObjects = mManager->GetSrcObjectCount();
        const int lSceneObjects = lScene->GetSrcObjectCount();
        const size_t lHeapBefore = HeapBytesInUse();
        bool lImported = true;
        int64_t lPeak = 0;
        {
            HeapPeakMeter lMeter;
            // A scope already in force bounds the importer's own.
            const KMemoryLimitScope lLimit(kLimit);
            lImported = lImporter->Import(lScene);
            lPeak = lMeter.PeakBytes();
        }
        EXPECT_FALSE(lImported);
        EXPECT_EQ(std::string(lImporter->GetError().GetLastErrorString()), "Out of memory (" + lPath + ")");
        EXPECT_LE(lPeak, int64_t(kLimit + kUncounted));
        // What was read so far is the scene's, until it is cleared.
        EXPECT_GT(lScene->GetSrcObjectCount(), lSceneObjects);
        lScene->Clear();
        EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);
        // The clear gives the read back, but for the importer's open file and
        // what its reader keeps until the next read (its node table, the
        // file's names).
        EXPECT_LE(int64_t(HeapBytesInUse()) - int64_t(lHeapBefore), int64_t(kLimit / 4));
        // Once the scene and the importer are gone, the heap holds only what
        // the manager keeps across reads.
        lScene->Destroy();
        lImporter->Destroy();
        EXPECT_LE(int64_t(HeapBytesInUse()) - int64_t(lHeapFirst), int64_t(kLimit / 8));
    }
}

TEST_F(RealFileTest, FilesThatCannotBeReadAreRefusedByName)
{
    const std::string lGarbage = Write("garbage.fbx", "Not an FBX file at all, just text.");
    const std::string lVersion7 = Write("version7.fbx", "; FBX 7.1.0 project file\nCreator: \"test\"\n");
    const std::string lMissing = mFolder.Path() + "/missing.fbx";
    // Opening a FIFO would wait for a writer for ever, whether the name given
    // is its own or one the open completes with ".fbx".
    const std::string lFifo = mFolder.Path() + "/fifo.fbx";
    ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
    const FifoReleaser lReleaser(lFifo);
    const std::string lFolder = mFolder.Path() + "/folder.fbx";
    ASSERT_EQ(mkdir(lFolder.c_str(), 0700), 0);
    const struct
    {
        std::string mPath;
        int mCode;
        std::string mText;
    } lCases[] = {
        {lMissing, 3, "missing.fbx"},
        {lGarbage, 0, "garbage.fbx"},
        {lVersion7, 1, "version7.fbx"},
        {lFifo, 3, "Not a regular file: " + lFifo},
        {mFolder.Path() + "/fifo", 3, "Not a regular file: " + lFifo},
        {lFolder, 3, "Not a regular file: " + lFolder},
    };
    for (const auto& lCase : lCases)
    {
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        EXPECT_FALSE(lImporter->Initialize(lCase.mPath.c_str())) << lCase.mPath;
        EXPECT_EQ(lImporter->GetError().GetLastErrorID(), lCase.mCode) << lCase.mPath;
        EXPECT_NE(KString(lImporter->GetError().GetLastErrorString()).Find(lCase.mText.c_str()), -1)
            << lImporter->GetError().GetLastErrorString();
        lImporter->Destroy();
    }
}

// The memory an import may hold is sized on the file it reads, named with its
// extension or without, or through a folder link and "..", which the reader
// resolves on the name: a file of just over 64 MiB, one value filling it,
// needs more than the 64 MiB that a file of no size would get.
TEST_F(RealFileTest, TheMemoryLimitIsSizedOnTheFileOpened)
{
    const uint32_t kValueSize = (uint32_t(64) << 20) + (uint32_t(1) << 20);
    std::string lBytes = fbxtest::BinaryFile(6100, {fbxtest::HeaderExtension(1003, 6100)});
    // The top level's null record ends the file; the value's record goes
    // before it, the value's bytes left to a hole that takes no disk.
    lBytes.resize(lBytes.size() - fbxtest::kNullRecord.size());
    const std::string kName = "Blob";
    const uint32_t lListLength = 1 + 4 + kValueSize;
    const uint32_t lEnd = uint32_t(lBytes.size()) + 13 + uint32_t(kName.size()) + lListLength;
    lBytes += fbxtest::U32(lEnd) + fbxtest::U32(1) + fbxtest::U32(lListLength) + char(kName.size()) + kName + "R" +
              fbxtest::U32(kValueSize);
    const std::string lPath = Write("blob.fbx", lBytes);
    ASSERT_EQ(truncate(lPath.c_str(), off_t(lEnd) + off_t(fbxtest::kNullRecord.size())), 0);
    ASSERT_EQ(mkdir((mFolder.Path() + "/deep").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((mFolder.Path() + "/deep/er").c_str(), 0700), 0);
    ASSERT_EQ(symlink((mFolder.Path() + "/deep/er").c_str(), (mFolder.Path() + "/link").c_str()), 0);
    for (const std::string& lName : {lPath, mFolder.Path() + "/blob", mFolder.Path() + "/link/../blob.fbx"})
    {
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        EXPECT_TRUE(lImporter->Initialize(lName.c_str())) << lImporter->GetError().GetLastErrorString();
        EXPECT_TRUE(lImporter->Import(lScene)) << lName << ": " << lImporter->GetError().GetLastErrorString();
        EXPECT_EQ(scenecheck::Describe(*lScene), "");
        lImporter->Destroy();
        lScene->Destroy();
    }
}

TEST_F(RealFileTest, ScanningAFileWithoutSummaryIsReportedAsProgress)
{
    KProgress lProgress;
    ReportingImporter* lImporter = ReportingImporter::Create(mManager, &lProgress);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(fbxfixtures::Path("v6000_le.fbx").c_str()));
    ASSERT_TRUE(lImporter->Import(lScene));
    EXPECT_STREQ(lProgress.GetStatus(), "Retrieving content information");
    lImporter->Destroy();
}

TEST_F(RealFileTest, BackslashesAreTakenAsSeparators)
{
    std::string lPath = fbxfixtures::Path("v6100_le.fbx");
    for (char& lChar : lPath)
    {
        lChar = lChar == '/' ? '\\' : lChar;
    }
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetError().GetLastErrorString();
    EXPECT_TRUE(lImporter->Import(lScene));
    lImporter->Destroy();
}
TEST_F(RealFileTest, KeepsTheHeadersResolutionAndTheFilesTakesUntilTheNextFile)
{
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(fbxfixtures::Path("scene_camera_6100_le.fbx").c_str()));
    KString lCamera, lMode;
    double lWidth = 0.0, lHeight = 0.0;
    ASSERT_TRUE(lImporter->GetDefaultRenderResolution(lCamera, lMode, lWidth, lHeight));
    EXPECT_EQ(lCamera, "Producer Perspective");
    EXPECT_EQ(lMode, "Window Size");
    EXPECT_EQ(lWidth, 640.0);
    EXPECT_EQ(lHeight, 480.0);
    ASSERT_TRUE(lImporter->Import(lScene));
    ASSERT_EQ(lImporter->GetTakeInfoCount(), 1);
    EXPECT_EQ(lImporter->GetTakeInfo(0)->mName, "Fly");
    EXPECT_EQ(lImporter->GetCurrentTakeName(), "Fly");

    ASSERT_TRUE(lImporter->Initialize(fbxfixtures::Path("v6100_le.fbx").c_str()));
    lCamera = "unchanged";
    EXPECT_FALSE(lImporter->GetDefaultRenderResolution(lCamera, lMode, lWidth, lHeight));
    EXPECT_EQ(lCamera, "unchanged");
    EXPECT_EQ(lImporter->GetTakeInfoCount(), 0);
    lImporter->Destroy();
}
} // namespace
