// Every FBX fixture, cut at points spread over its length and changed by
// seeded random bytes, imported whole through the importer: each import must
// answer true, or false with a code and a message, within a time limit and
// within library memory tied to the file's size. The sanitizer build checks
// that none crashes, reads astray or leaks. One test per fixture and kind of
// damage, so that the runs go side by side.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "foundation/memorytesting.h"
#include "foundation/sweeptesting.h"
#include "foundation/tempfolder.h"
#include "foundation/watchdog.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/fileio/scenecheck.h"

namespace {
// Far beyond what a few-kilobyte file needs even under the sanitizers.
const std::chrono::seconds kImportLimit(20);
// Library memory an import may hold at once: the objects, properties and
// strings a file describes stay within a fixed multiple of its bytes, on top
// of what any scene costs. A count in a damaged file that the readers trusted
// would go far past this.
const int64_t kBytesPerFileByte = 64;
const int64_t kFixedBytes = 1 << 20;

struct Outcome
{
    bool mImported = false;
    int mCode = -1;
    std::string mMessage;
    // What the structural check found in a scene the import answered true for.
    std::string mFaults;
    int64_t mPeakBytes = 0;
};

// Imports into a fresh scene of the manager; the scene and the importer go
// with everything the import made before the meter stops.
Outcome ImportFile(KFbxSdkManager* pManager, const std::string& pPath)
{
    Outcome lOutcome;
    AllocationMeter lMeter;
    KFbxImporter* lImporter = KFbxImporter::Create(pManager, "");
    KFbxScene* lScene = KFbxScene::Create(pManager, "");
    lOutcome.mImported = lImporter->Initialize(pPath.c_str()) && lImporter->Import(lScene);
    lOutcome.mCode = lImporter->GetError().GetLastErrorID();
    lOutcome.mMessage = lImporter->GetError().GetLastErrorString();
    if (lOutcome.mImported)
    {
        lOutcome.mFaults = scenecheck::Describe(*lScene);
    }
    lScene->Destroy();
    lImporter->Destroy();
    lOutcome.mPeakBytes = lMeter.PeakBytes();
    return lOutcome;
}

std::vector<std::string> FixtureNames()
{
    std::vector<std::string> lNames;
    for (const fbxfixtures::Fixture& lFixture : fbxfixtures::All())
    {
        lNames.push_back(lFixture.mName);
    }
    for (const fbxfixtures::SceneFile& lFile : fbxfixtures::SceneFiles())
    {
        lNames.push_back(lFile.mName);
    }
    return lNames;
}

class ImportSweepTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        mManager = KFbxSdkManager::Create();
        mBytes = fbxtest::ReadBytes(fbxfixtures::Path(GetParam()));
        ASSERT_FALSE(mBytes.empty());
        // The sound file imports, so the damage is what any refusal is about.
        mPath = mFolder.Path() + "/" + GetParam();
        fbxtest::WriteBytes(mPath, mBytes);
        const Outcome lWhole = ImportFile(mManager, mPath);
        ASSERT_TRUE(lWhole.mImported) << lWhole.mMessage;
        ASSERT_EQ("", lWhole.mFaults);
    }

    void TearDown() override { mManager->Destroy(); }

    void ImportDamaged(const std::string& pBytes, const std::string& pWhat)
    {
        fbxtest::WriteBytes(mPath, pBytes);
        mWatchdog.Arm(GetParam() + " " + pWhat);
        const Outcome lOutcome = ImportFile(mManager, mPath);
        mWatchdog.Disarm();
        if (lOutcome.mImported)
        {
            ++mImported;
            EXPECT_EQ("", lOutcome.mFaults) << pWhat;
        }
        else
        {
            EXPECT_GE(lOutcome.mCode, 0) << pWhat;
            EXPECT_FALSE(lOutcome.mMessage.empty()) << pWhat;
        }
        EXPECT_LE(lOutcome.mPeakBytes, kBytesPerFileByte * int64_t(mBytes.size()) + kFixedBytes) << pWhat;
    }

    TempFolder mFolder{"korvalen-sweep-", MemoryBackedFolder()};
    Watchdog mWatchdog{kImportLimit};
    KFbxSdkManager* mManager = nullptr;
    std::string mBytes;
    std::string mPath;
    int mImported = 0;
};

// Writes pBytes to pPath and imports it: refused as a corrupted file, with
// the reader's text.
void ExpectRefusedAsCorrupted(KFbxSdkManager* pManager, const std::string& pPath, const std::string& pBytes,
                              const std::string& pWhat)
{
    fbxtest::WriteBytes(pPath, pBytes);
    const Outcome lOutcome = ImportFile(pManager, pPath);
    EXPECT_FALSE(lOutcome.mImported) << pWhat;
    EXPECT_EQ(lOutcome.mCode, KFbxIO::eFileCorrupted) << pWhat << ": " << lOutcome.mMessage;
    EXPECT_NE(lOutcome.mMessage.find("File is corrupted"), std::string::npos) << pWhat << ": " << lOutcome.mMessage;
}

// Runs pCheck (manager, file name, its bytes, a path in a fresh folder to
// write its damaged forms to) on each ASCII scene file.
template <class Check>
void ForEachAsciiScene(const char* pFolderPrefix, Check pCheck)
{
    TempFolder lFolder{pFolderPrefix, MemoryBackedFolder()};
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    int lFiles = 0;
    for (const fbxfixtures::SceneFile& lFile : fbxfixtures::SceneFiles())
    {
        if (lFile.mForm != "ascii")
        {
            continue;
        }
        ++lFiles;
        pCheck(lManager, lFile.mName, fbxtest::ReadBytes(fbxfixtures::Path(lFile.mName)),
               lFolder.Path() + "/" + lFile.mName);
    }
    EXPECT_GT(lFiles, 0);
    lManager->Destroy();
}

// The file with every line break, a line feed or a CR/LF, written as a
// carriage return alone.
std::string WithCarriageReturnsAlone(const std::string& pBytes)
{
    std::string lText;
    for (size_t i = 0; i < pBytes.size(); ++i)
    {
        if (pBytes[i] == '\r' && i + 1 < pBytes.size() && pBytes[i + 1] == '\n')
        {
            continue;
        }
        lText += pBytes[i] == '\n' ? '\r' : pBytes[i];
    }
    return lText;
}

std::string NameOf(const ::testing::TestParamInfo<std::string>& pInfo)
{
    std::string lName = pInfo.param.substr(0, pInfo.param.find('.'));
    for (char& lChar : lName)
    {
        lChar = std::isalnum(static_cast<unsigned char>(lChar)) ? lChar : '_';
    }
    return lName;
}
} // namespace

TEST(ImportCutAsciiTest, FileEndingInsideABlockIsCorrupted)
{
    // Cut at points that fall inside the scenes' blocks: whatever the reader
    // kept, the import answers false and says the file is corrupted.
    const int kPercents[] = {20, 37, 50, 83, 95};
    ForEachAsciiScene("korvalen-cut-ascii-", [&kPercents](KFbxSdkManager* pManager, const std::string& pName,
                                                          const std::string& pBytes, const std::string& pPath) {
        for (int lPercent : kPercents)
        {
            ExpectRefusedAsCorrupted(pManager, pPath, pBytes.substr(0, pBytes.size() * size_t(lPercent) / 100),
                                     pName + " cut at " + std::to_string(lPercent) + "%");
        }
    });
}

TEST(ImportCutAsciiTest, FileEndingBetweenItsSectionsIsCorrupted)
{
    // Cut exactly before a top-level section that follows the definitions:
    // every block read is whole, yet the file lacks what a whole one holds.
    // A file without takes is whole: it has no animation. Lines may end in
    // carriage returns alone.
    struct Cut
    {
        const char* mSection;
        bool mCorrupted;
    };
    const Cut kCuts[] = {{"Objects:", true}, {"Relations:", true}, {"Connections:", true}, {"Takes:", false}};
    TempFolder lFolder{"korvalen-cut-sections-", MemoryBackedFolder()};
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    int lCuts = 0;
    for (const fbxfixtures::SceneFile& lFile : fbxfixtures::SceneFiles())
    {
        if (lFile.mForm != "ascii" || lFile.mVersion < 6000)
        {
            continue;
        }
        const std::string lPath = lFolder.Path() + "/" + lFile.mName;
        const std::string lWritten = fbxtest::ReadBytes(fbxfixtures::Path(lFile.mName));
        for (const bool lCarriageReturns : {false, true})
        {
            const std::string lBytes = lCarriageReturns ? WithCarriageReturnsAlone(lWritten) : lWritten;
            const char lBreak = lCarriageReturns ? '\r' : '\n';
            for (const Cut& lCut : kCuts)
            {
                const size_t lAt = lBytes.find(lBreak + std::string(lCut.mSection));
                if (lAt == std::string::npos)
                {
                    continue;
                }
                ++lCuts;
                const std::string lWhat =
                    lFile.mName + " cut before " + lCut.mSection + (lCarriageReturns ? " with CR line ends" : "");
                if (!lCut.mCorrupted)
                {
                    fbxtest::WriteBytes(lPath, lBytes.substr(0, lAt + 1));
                    const Outcome lOutcome = ImportFile(lManager, lPath);
                    EXPECT_TRUE(lOutcome.mImported) << lWhat << ": " << lOutcome.mMessage;
                    continue;
                }
                // The file opens whole; the read finds it corrupted, and the
                // importer reports it under the same code, with the reader's
                // text.
                ExpectRefusedAsCorrupted(lManager, lPath, lBytes.substr(0, lAt + 1), lWhat);
            }
        }
    }
    EXPECT_GT(lCuts, 0);
    lManager->Destroy();
}

TEST(ImportCutAsciiTest, FileEndingInsideAQuotedTextIsCorrupted)
{
    // A last top-level line cut inside its quoted text, whether the cut falls
    // before the sections or after the whole file, with or without a line
    // break after it: the text never ends, and the file is corrupted.
    ForEachAsciiScene("korvalen-cut-quote-", [](KFbxSdkManager* pManager, const std::string& pName,
                                                const std::string& pBytes, const std::string& pPath) {
        const size_t lCreator = pBytes.find("\nCreator: \"");
        ASSERT_NE(lCreator, std::string::npos) << pName;
        const std::string lCuts[] = {pBytes.substr(0, lCreator + 14), pBytes.substr(0, lCreator + 14) + "\n",
                                     pBytes + "Comment: \"unfinished", pBytes + "Comment: \"unfinished\r\n",
                                     pBytes + "Comment: \"one\", \"two"};
        for (size_t i = 0; i < sizeof(lCuts) / sizeof(lCuts[0]); ++i)
        {
            ExpectRefusedAsCorrupted(pManager, pPath, lCuts[i], pName + " cut " + std::to_string(i));
        }
    });
}

TEST(ImportCutAsciiTest, FileEndingInsideATopLevelNameIsCorrupted)
{
    // A last top-level line cut inside its name, before the ':', whether the
    // cut falls before the sections, among them or after the whole file, with
    // or without blanks and a line break after it, and whether lines end in
    // line feeds or carriage returns alone: the file is corrupted. A whole
    // file, ending in its last block's brace, in a whole line of a name and
    // its value, or in a line of stray bytes that no name holds, still reads.
    struct Cut
    {
        const char* mName;
        size_t mKept;
    };
    const Cut kCuts[] = {{"FBXHeaderExtension:", 3}, {"Definitions:", 8}, {"Takes:", 3}};
    struct End
    {
        std::string mText;
        const char* mWhat;
    };
    const std::string kLastLines[] = {"",
                                      "Comment: 1",
                                      "Comment: \"done\"  \r\n",
                                      "\x1a",
                                      "\x1b\n",
                                      "\x7f\r\n",
                                      "\xc2\xa0",
                                      " \x1a\t\x1b  \x7f\xc2\xa0\xc2\xa0 \r\n"};
    ForEachAsciiScene("korvalen-cut-name-", [&](KFbxSdkManager* pManager, const std::string& pName,
                                                const std::string& pWritten, const std::string& pPath) {
        for (const bool lCarriageReturns : {false, true})
        {
            const std::string lBytes = lCarriageReturns ? WithCarriageReturnsAlone(pWritten) : pWritten;
            const std::string lBreak = lCarriageReturns ? "\r" : "\n";
            const std::string lFile = pName + (lCarriageReturns ? " with CR line ends" : "");
            const End kEnds[] = {{"", "at the cut"},
                                 {lBreak, "with a line break"},
                                 {lCarriageReturns ? "  \t\r" : "  \t\r\n", "with blanks and a line break"}};
            for (const End& lEnd : kEnds)
            {
                for (const Cut& lCut : kCuts)
                {
                    const size_t lAt = lBytes.find(lBreak + lCut.mName);
                    ASSERT_NE(lAt, std::string::npos) << lFile << " " << lCut.mName;
                    ExpectRefusedAsCorrupted(pManager, pPath, lBytes.substr(0, lAt + 1 + lCut.mKept) + lEnd.mText,
                                             lFile + " cut inside " + lCut.mName + " " + lEnd.mWhat);
                }
                ExpectRefusedAsCorrupted(pManager, pPath, lBytes + "AmbientRenderSett" + lEnd.mText,
                                         lFile + " cut inside a name after the whole file " + lEnd.mWhat);
            }
            for (const std::string& lLastLine : kLastLines)
            {
                fbxtest::WriteBytes(pPath, lBytes + lLastLine);
                const Outcome lOutcome = ImportFile(pManager, pPath);
                EXPECT_TRUE(lOutcome.mImported) << lFile << " and " << lLastLine << ": " << lOutcome.mMessage;
                EXPECT_EQ("", lOutcome.mFaults) << lFile << " and " << lLastLine;
            }
        }
    });
}

TEST_P(ImportSweepTest, CutFilesAreImportedOrRefused)
{
    sweeptest::ForEachCut(
        mBytes, [this](const std::string& pBytes, const std::string& pWhat) { ImportDamaged(pBytes, pWhat); });
    // A file cut short loses at least its end, which no reader takes as whole.
    EXPECT_LT(mImported, sweeptest::kCuts);
}

TEST_P(ImportSweepTest, ChangedBytesAreImportedOrRefused)
{
    sweeptest::ForEachChange(mBytes, GetParam(), [this](const std::string& pBytes, const std::string& pWhat) {
        ImportDamaged(pBytes, pWhat);
    });
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportSweepTest, ::testing::ValuesIn(FixtureNames()), NameOf);
