// The format registry: its process-wide lifetime, the exact built-in table,
// detection by extension and description, reader creation by index, and the
// FBX reader factory's choice between the readers of the two file layouts.
#include "fbxfilesdk/fileio/kfbxformatregistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
TEST(KFbxFormatRegistry, LivesFromFirstAcquireToLastRelease)
{
    // This plain test has no manager fixture, so before any Acquire there is no registry and Get
    // must return null.
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);
    // A Release with nothing acquired is accepted and leaves the registry absent.
    KFbxFormatRegistry::Release();
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);

    // Acquire and Release act as a count: the first Acquire creates the instance, later ones hand
    // back the same pointer, and only the Release that brings the count back to zero destroys it.
    KFbxFormatRegistry::Acquire();
    KFbxFormatRegistry* lFirst = KFbxFormatRegistry::Get();
    ASSERT_NE(lFirst, nullptr);
    KFbxFormatRegistry::Acquire();
    EXPECT_EQ(KFbxFormatRegistry::Get(), lFirst);

    KFbxFormatRegistry::Release();
    // After two Acquires, one Release still leaves the same instance in place.
    EXPECT_EQ(KFbxFormatRegistry::Get(), lFirst);
    KFbxFormatRegistry::Release();
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);

    // A released registry is created afresh by the next manager.
    KFbxFormatRegistry::Acquire();
    EXPECT_NE(KFbxFormatRegistry::Get(), nullptr);
    KFbxFormatRegistry::Release();
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);
}

// The fixture relies on the manager set up by objtest::ManagerTest having acquired the registry,
// so SetUp only fetches it; the ASSERT stops each test if none exists.
class FormatRegistryTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mRegistry = KFbxFormatRegistry::Get();
        ASSERT_NE(mRegistry, nullptr);
    }

    // Borrowed pointer: the fixture never releases or deletes it.
    KFbxFormatRegistry* mRegistry = nullptr;
};

// The version lists, compared entry by entry up to their null end.
void ExpectVersions(const char* const* pVersions, const std::vector<const char*>& pExpected, int pIndex)
{
    // An empty expectation means the record has no list at all, a null pointer rather than a list
    // holding only its terminator.
    if (pExpected.empty())
    {
        EXPECT_EQ(pVersions, nullptr) << pIndex;
        return;
    }
    ASSERT_NE(pVersions, nullptr) << pIndex;
    size_t i = 0;
    // Walks to the null terminator. ASSERT_LT stops before indexing past pExpected when the record
    // lists more versions, returning from this helper only. The check after the loop catches a
    // shorter list: four entries against lFbx6's five leave i at 4.
    for (; pVersions[i]; ++i)
    {
        ASSERT_LT(i, pExpected.size()) << pIndex;
        EXPECT_STREQ(pVersions[i], pExpected[i]) << pIndex;
    }
    EXPECT_EQ(i, pExpected.size()) << pIndex;
}

// Pins the exact built-in table: five readers and nine writers in this order, FBX at index 0 for
// both, and version lists only on the FBX writers.
TEST_F(FormatRegistryTest, HoldsTheBuiltInReadersAndWritersInOrder)
{
    struct Row
    {
        const char* mExtension;
        const char* mDescription;
        bool mIsFbx;
        std::vector<const char*> mVersions;
    };
    const std::vector<const char*> lFbx6 = {"FBX200611", "FBX200608", "FBX200602_MB75", "FBX200508_MB70", "FBX60_MB60"};
    const std::vector<const char*> lFbx5 = {"FBX53_MB55"};
    const Row lReaders[] = {
        {"fbx", "FBX (*.fbx)", true, {}},  {"dxf", "DXF (*.dxf)", false, {}},         {"3ds", "3DS (*.3ds)", false, {}},
        {"obj", "OBJ (*.obj)", false, {}}, {"dae", "Collada DAE (*.dae)", false, {}},
    };
    const Row lWriters[] = {
        {"fbx", "FBX binary (*.fbx)", true, lFbx6},
        {"fbx", "FBX ascii (*.fbx)", true, lFbx6},
        {"fbx", "FBX encrypted (*.fbx)", true, lFbx6},
        {"fbx", "FBX 5.0 binary (*.fbx)", true, lFbx5},
        {"fbx", "FBX 5.0 ascii (*.fbx)", true, lFbx5},
        {"dxf", "DXF (*.dxf)", false, {}},
        {"3ds", "3DS (*.3ds)", false, {}},
        {"obj", "OBJ (*.obj)", false, {}},
        {"dae", "Collada DAE (*.dae)", false, {}},
    };
    ASSERT_EQ(mRegistry->GetReaderCount(), 5);
    ASSERT_EQ(mRegistry->GetWriterCount(), 9);
    EXPECT_EQ(mRegistry->GetNativeReaderIndex(), 0);
    EXPECT_EQ(mRegistry->GetNativeWriterIndex(), 0);
    // Each reader is a format of its own, so its mBaseIndex equals its position.
    for (int i = 0; i < 5; ++i)
    {
        const KFbxReaderRecord* lRecord = mRegistry->GetReader(i);
        ASSERT_NE(lRecord, nullptr);
        EXPECT_STREQ(lRecord->mExtension, lReaders[i].mExtension);
        EXPECT_STREQ(lRecord->mDescription, lReaders[i].mDescription);
        EXPECT_EQ(lRecord->mIsFbx, lReaders[i].mIsFbx) << i;
        EXPECT_EQ(mRegistry->IsFbxReader(i), lReaders[i].mIsFbx) << i;
        EXPECT_EQ(lRecord->mBaseIndex, i);
    }
    for (int i = 0; i < 9; ++i)
    {
        const KFbxWriterRecord* lRecord = mRegistry->GetWriter(i);
        ASSERT_NE(lRecord, nullptr);
        EXPECT_STREQ(lRecord->mExtension, lWriters[i].mExtension);
        EXPECT_STREQ(lRecord->mDescription, lWriters[i].mDescription);
        EXPECT_EQ(lRecord->mIsFbx, lWriters[i].mIsFbx) << i;
        ExpectVersions(lRecord->mVersions, lWriters[i].mVersions, i);
        // The five FBX writers are one format; the others one each.
        EXPECT_EQ(lRecord->mBaseIndex, i < 5 ? 0 : i) << i;
    }
    // Negative or past-the-end indexes give a null record and IsFbxReader false.
    EXPECT_EQ(mRegistry->GetReader(5), nullptr);
    EXPECT_EQ(mRegistry->GetReader(-1), nullptr);
    EXPECT_EQ(mRegistry->GetWriter(9), nullptr);
    EXPECT_FALSE(mRegistry->IsFbxReader(-1));
    EXPECT_FALSE(mRegistry->IsFbxReader(5));
}

// Matching ignores case ("MODEL.FBX" finds 0, "tree.Obj" finds 3). Folders and earlier dots do not
// matter. The text after the last dot must be a whole known extension: "fbx.bak" leaves "bak",
// "fbx/readme" keeps the slash and its tail, and "model." leaves nothing.
TEST_F(FormatRegistryTest, DetectsTheReaderByTheTextAfterTheLastDot)
{
    const struct
    {
        const char* mName;
        bool mFound;
        int mIndex;
    } lCases[] = {
        {"MODEL.FBX", true, 0},
        {"model.fbx", true, 0},
        {"a.b.fbx", true, 0},
        {"/home/player/models/ghost.fbx", true, 0},
        {"C:\\models\\tree.Obj", true, 3},
        {"scene.dae", true, 4},
        {"model", false, -1},
        {"model.fbx.bak", false, -1},
        {"models.fbx/readme", false, -1},
        {"model.", false, -1},
        {"", false, -1},
    };
    for (const auto& lCase : lCases)
    {
        // 99 is outside every valid index, so the test can tell whether the call wrote lIndex.
        int lIndex = 99;
        EXPECT_EQ(mRegistry->DetectReaderFileFormat(lCase.mName, lIndex), lCase.mFound) << lCase.mName;
        // Without a dot nothing is looked up; otherwise the lookup's answer is stored.
        if (std::strchr(lCase.mName, '.'))
        {
            EXPECT_EQ(lIndex, lCase.mIndex) << lCase.mName;
        }
        else
        {
            EXPECT_EQ(lIndex, 99) << lCase.mName;
        }
    }
    int lIndex = 99;
    // A null name returns false and leaves the index untouched.
    EXPECT_FALSE(mRegistry->DetectReaderFileFormat(nullptr, lIndex));
    EXPECT_EQ(lIndex, 99);
}

TEST_F(FormatRegistryTest, FindsReadersByExtensionOrDescriptionIgnoringCase)
{
    // The leading dot is not stripped, so ".fbx" finds nothing.
    EXPECT_EQ(mRegistry->FindReaderByExtension("FbX"), 0);
    EXPECT_EQ(mRegistry->FindReaderByExtension("3DS"), 2);
    EXPECT_EQ(mRegistry->FindReaderByExtension(".fbx"), -1);
    EXPECT_EQ(mRegistry->FindReaderByExtension(nullptr), -1);
    // Descriptions are compared whole, ignoring case.
    EXPECT_EQ(mRegistry->FindReaderByDescription("fbx (*.FBX)"), 0);
    EXPECT_EQ(mRegistry->FindReaderByDescription("Collada DAE (*.dae)"), 4);
    // The game's fallback names a writer, not a reader.
    EXPECT_EQ(mRegistry->FindReaderByDescription("FBX binary (*.fbx)"), -1);
    EXPECT_EQ(mRegistry->FindReaderByDescription(nullptr), -1);
}

// A format of two entries whose create callback records the sub-format; its
// FBX flag byte is any non-zero value.
int gLastSubFormat = -1;
// The flag has static storage, so the pointer TestInfo returns stays valid after the call.
const unsigned char kFlag = 2;
const char* const kTestExtensions[] = {"one", "two", nullptr};
const char* const kTestDescriptions[] = {"One (*.one)", "Two (*.two)", nullptr};

// Answers the registry's queries by request kind. The extension and description lists are
// null-terminated, which gives the registered count of 2. Only entry 1 gets a flag pointer, so
// entry 0 is registered as non-FBX.
const void* TestInfo(int pRequest, int pEntry)
{
    switch (pRequest)
    {
    case eFbxIOExtensions: return kTestExtensions;
    case eFbxIODescriptions: return kTestDescriptions;
    case eFbxIOFbxFlag: return pEntry == 1 ? &kFlag : nullptr;
    default: return nullptr;
    }
}

// Records the sub-format and returns null, so the null that CreateReader passes back shows only
// that the call got here.
KFbxReader* TestCreate(KFbxSdkManager&, KFbxImporter&, int pSubFormat)
{
    gLastSubFormat = pSubFormat;
    return nullptr;
}

// New formats are appended after the five built-ins, at indexes 5 and 6. Index 6 is the format's
// second entry, so its sub-format is 1.
TEST_F(FormatRegistryTest, RegisteredFormatsAppendOneRecordPerEntry)
{
    int lFirst = 0;
    int lCount = 0;
    mRegistry->RegisterReader(&TestCreate, &TestInfo, lFirst, lCount);
    EXPECT_EQ(lFirst, 5);
    EXPECT_EQ(lCount, 2);
    EXPECT_FALSE(mRegistry->IsFbxReader(5));
    EXPECT_TRUE(mRegistry->IsFbxReader(6));
    EXPECT_EQ(mRegistry->FindReaderByExtension("TWO"), 6);

    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    // The reset proves that the CreateReader call below set the value.
    gLastSubFormat = -1;
    EXPECT_EQ(mRegistry->CreateReader(*mManager, *lImporter, 6), nullptr);
    EXPECT_EQ(gLastSubFormat, 1);

    // Outside formats and indexes outside the list create nothing.
    for (int lIndex : {-1, 1, 2, 3, 4, 7})
    {
        // Index 7 is one past the last entry: five built-ins plus two registered.
        EXPECT_EQ(mRegistry->CreateReader(*mManager, *lImporter, lIndex), nullptr) << lIndex;
    }
    // Registering without an info callback adds nothing and reports first -1 and count 0.
    mRegistry->RegisterReader(&TestCreate, nullptr, lFirst, lCount);
    EXPECT_EQ(lFirst, -1);
    EXPECT_EQ(lCount, 0);
    lImporter->Destroy();
}

// The FBX factory probes the named file. Version 5000 and 5800 files get KFbxReaderFbx. Version
// 6000 and 6100 files, an empty name and a missing file get KFbxReaderFbx6. In every case the
// reader comes back unopened.
TEST_F(FormatRegistryTest, FactoryChoosesTheReaderByTheFilesVersion)
{
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const struct
    {
        std::string mPath;
        bool mOldReader;
    } lCases[] = {
        // An empty name never reaches the disk.
        {"", false},
        {fbxfixtures::Path("v5000_le.fbx"), true},
        {fbxfixtures::Path("v5800_definitions_ascii.fbx"), true},
        {fbxfixtures::Path("v6000_be.fbx"), false},
        {fbxfixtures::Path("v6100_le.fbx"), false},
        // A file no reader opens gets the version 6 reader, whose open then
        // tells the importer why.
        {fbxfixtures::Path("missing.fbx"), false},
    };
    for (const auto& lCase : lCases)
    {
        // Sets the file name that the factory probes. It must succeed even for the empty and
        // missing names.
        ASSERT_TRUE(lImporter->KFbxIO::Initialize(lCase.mPath.c_str()));
        // The unique_ptr takes the returned reader and deletes it at the end of each iteration.
        std::unique_ptr<KFbxReader> lReader(CreateFbxReader(*mManager, *lImporter, 0));
        ASSERT_NE(lReader, nullptr) << lCase.mPath;
        EXPECT_FALSE(lReader->IsFileOpen()) << lCase.mPath;
        if (lCase.mOldReader)
        {
            EXPECT_NE(dynamic_cast<KFbxReaderFbx*>(lReader.get()), nullptr) << lCase.mPath;
        }
        else
        {
            EXPECT_NE(dynamic_cast<KFbxReaderFbx6*>(lReader.get()), nullptr) << lCase.mPath;
        }
    }
    lImporter->Destroy();
}

// For the FBX index, CreateOpenReader returns the factory's reader. It opens only version 6 files
// and reports this through lOpened. Empty, missing and version 5 files give a closed reader with
// lOpened false.
TEST_F(FormatRegistryTest, OpenReaderIsTheFactorysReaderOpenOnlyForVersionSixFiles)
{
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const int lFbx = mRegistry->GetNativeReaderIndex();
    const struct
    {
        std::string mPath;
        bool mOldReader;
        bool mOpened;
    } lCases[] = {
        {"", false, false},
        {fbxfixtures::Path("v5000_le.fbx"), true, false},
        {fbxfixtures::Path("v5800_definitions_ascii.fbx"), true, false},
        {fbxfixtures::Path("v6000_be.fbx"), false, true},
        {fbxfixtures::Path("v6100_ascii.fbx"), false, true},
        {fbxfixtures::Path("v6100_sections_le.fbx"), false, true},
        {fbxfixtures::Path("missing.fbx"), false, false},
    };
    for (const auto& lCase : lCases)
    {
        ASSERT_TRUE(lImporter->KFbxIO::Initialize(lCase.mPath.c_str()));
        // Starting from the opposite of the expected value makes the test fail if the call never
        // writes lOpened.
        bool lOpened = !lCase.mOpened;
        std::unique_ptr<KFbxReader> lReader(mRegistry->CreateOpenReader(*mManager, *lImporter, lFbx, lOpened));
        ASSERT_NE(lReader, nullptr) << lCase.mPath;
        EXPECT_EQ(lOpened, lCase.mOpened) << lCase.mPath;
        EXPECT_EQ(lReader->IsFileOpen(), lCase.mOpened) << lCase.mPath;
        // The old reader is exactly the case where the result is not a KFbxReaderFbx6.
        EXPECT_EQ(dynamic_cast<KFbxReaderFbx6*>(lReader.get()) == nullptr, lCase.mOldReader) << lCase.mPath;
        // Only an opened reader has a file version to report. FileClose must succeed before the
        // unique_ptr deletes the reader.
        if (lOpened)
        {
            int lMajor = 0;
            int lMinor = 0;
            int lRevision = 0;
            lReader->GetVersion(lMajor, lMinor, lRevision);
            EXPECT_EQ(lMajor, 6) << lCase.mPath;
            EXPECT_TRUE(lReader->FileClose()) << lCase.mPath;
        }
    }
    // Other formats and indexes outside the list answer as CreateReader does.
    for (int lIndex : {-1, mRegistry->GetReaderCount()})
    {
        // Starting true shows that a failed creation also clears the flag.
        bool lOpened = true;
        EXPECT_EQ(mRegistry->CreateOpenReader(*mManager, *lImporter, lIndex, lOpened), nullptr) << lIndex;
        EXPECT_FALSE(lOpened) << lIndex;
    }
    lImporter->Destroy();
}
} // namespace
