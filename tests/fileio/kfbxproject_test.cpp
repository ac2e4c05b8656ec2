// The FBX project: opening files by name, as streams and from project
// folders, the version and header checks with their messages, the section
// table, sections written and read back, and files left untouched by reading.
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kcrcfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/fiforeleaser.h"
#include "tests/foundation/memorytesting.h"
#include "tests/foundation/tempfolder.h"

using namespace fbxtest;

namespace {
// A binary file of our writer: "Answer" in section 0, "Second" in a section
// after it.
std::string TwoSectionFile()
{
    return WriteInMemory([](KFbx& pFile) {
        pFile.FieldWriteBegin("Answer");
        pFile.FieldWriteI(42);
        pFile.FieldWriteEnd();
        pFile.ProjectCloseSection();
        ASSERT_TRUE(pFile.ProjectCreateSection(false));
        pFile.FieldWriteBegin("Second");
        pFile.FieldWriteC("two");
        pFile.FieldWriteEnd();
    });
}

class KFbxProjectTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& pName) const { return mFolder.Path() + "/" + pName; }

    TempFolder mFolder{"kfbxproject"};
};

TEST_F(KFbxProjectTest, OpenFailuresCarryTheirCodeAndMessage)
{
    WriteBytes(Path("garbage.fbx"), "not an FBX file at all\n");
    WriteBytes(Path("future.fbx"), BinaryFile(7000, {}));
    WriteBytes(Path("future6.fbx"), BinaryFile(6100, {HeaderExtension(1003, 7100)}));
    // 32-bit offsets cannot reach past 4 GiB (a sparse file takes no room).
    WriteBytes(Path("huge.fbx"), BinaryFile(6100, {HeaderExtension(1003, 6100)}));
    std::filesystem::resize_file(Path("huge.fbx"), (uintmax_t(1) << 32) + 1);
    struct Case
    {
        const char* mName;
        int mCode;
        std::string mMessage;
    };
    const Case lCases[] = {
        {"missing.fbx", KFbx::eFileNotOpened, "Unable to open file " + Path("missing.fbx")},
        {"garbage.fbx", KFbx::eFileCorrupted, "File is corrupted " + Path("garbage.fbx")},
        {"future.fbx", KFbx::eFileVersionNotSupportedYet, "FBX file version 7.0.0 is not supported in this product"},
        {"future6.fbx", KFbx::eFileVersionNotSupportedYet, "FBX file version 7.1.0 is not supported in this product"},
        {"huge.fbx", KFbx::eReadError, "File is larger than 4 GiB: " + Path("huge.fbx")},
    };
    for (const Case& lCase : lCases)
    {
        KFbx lFile;
        EXPECT_FALSE(lFile.ProjectOpen(Path(lCase.mName).c_str(), false, true, nullptr)) << lCase.mName;
        EXPECT_EQ(lFile.GetLastErrorID(), lCase.mCode) << lCase.mName;
        EXPECT_EQ(std::string(lFile.GetLastErrorString()), lCase.mMessage) << lCase.mName;
        EXPECT_EQ(lFile.GetCurrentSectionIndex(), -1);
    }

    // Without the check a file that has no header is taken as ASCII 1000.
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpenStream(Path("garbage.fbx").c_str(), false, false, nullptr));
    EXPECT_FALSE(lFile.IsBinary());
    EXPECT_EQ(lFile.GetVersion(), 1000u);
}

TEST_F(KFbxProjectTest, NamesAreCompletedAndProjectFoldersWin)
{
    WriteBytes(Path("model.fbx"), TwoSectionFile());
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("model").c_str(), false, false, nullptr));
    EXPECT_EQ(std::string(lFile.GetFullPath().Buffer()), Path("model.fbx"));
    EXPECT_EQ(std::string(lFile.GetFileNamePart().Buffer()), "model.fbx");
    EXPECT_EQ(std::string(KFbx::ProjectFilePath(Path("model").c_str()).Buffer()), lFile.GetFullPath().Buffer());
    lFile.ProjectClose();

    // An upper-case extension is kept as it is.
    EXPECT_FALSE(lFile.ProjectOpen(Path("model.FBX").c_str(), false, false, nullptr));
    EXPECT_EQ(std::string(lFile.GetLastErrorString()), "Unable to open file " + Path("model.FBX"));

    ASSERT_EQ(mkdir(Path("model.fbd").c_str(), 0755), 0);
    WriteBytes(Path("model.fbd/Project.bin"), WriteInMemory([](KFbx& pFile) {
                   pFile.FieldWriteBegin("FromFolder");
                   pFile.FieldWriteI(7);
                   pFile.FieldWriteEnd();
               }));
    ASSERT_TRUE(lFile.ProjectOpen(Path("model.fbx").c_str(), false, true, nullptr));
    EXPECT_EQ(std::string(lFile.GetFullPath().Buffer()), Path("model.fbd/Project.bin"));
    EXPECT_EQ(std::string(lFile.GetFileNamePart().Buffer()), "Project");
    EXPECT_EQ(lFile.FieldReadNamedI("FromFolder", 0), 7);
    EXPECT_EQ(std::string(KFbx::ProjectFilePath(Path("model").c_str()).Buffer()), lFile.GetFullPath().Buffer());
}

// A FIFO, a device or a folder under the name opened would wait for a writer
// for ever or read nothing: it is refused at once, whichever name led to it.
TEST_F(KFbxProjectTest, AnythingButARegularFileIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(Path("fifo.fbx").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(Path("pipe.fbd").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("pipe.fbd/Project.txt").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(Path("folder.fbx").c_str(), 0755), 0);
    const struct
    {
        const char* mName;
        const char* mOpened;
    } lCases[] = {
        {"fifo", "fifo.fbx"}, {"fifo.fbx", "fifo.fbx"}, {"pipe", "pipe.fbd/Project.txt"}, {"folder", "folder.fbx"}};
    for (const auto& lCase : lCases)
    {
        FifoReleaser lReleaser(Path(lCase.mOpened));
        KFbx lFile;
        EXPECT_FALSE(lFile.ProjectOpen(Path(lCase.mName).c_str(), false, false, nullptr)) << lCase.mName;
        EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileNotOpened) << lCase.mName;
        EXPECT_EQ(std::string(lFile.GetLastErrorString()), "Not a regular file: " + Path(lCase.mOpened));
        // A take file's stream is opened the same way.
        EXPECT_FALSE(lFile.ProjectOpenStream(Path(lCase.mOpened).c_str(), false, false, nullptr)) << lCase.mName;
        EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileNotOpened) << lCase.mName;
    }
}

TEST_F(KFbxProjectTest, SectionsAreReadBackAndIndexedFromTheMainOne)
{
    WriteBytes(Path("two.fbx"), TwoSectionFile());
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("two.fbx").c_str(), false, false, nullptr));
    EXPECT_TRUE(lFile.IsBinary());
    EXPECT_EQ(lFile.GetVersion(), 6100u);
    EXPECT_EQ(lFile.GetOpenMode(), KFbx::eOpenedForReading);
    EXPECT_EQ(lFile.GetLastSectionIndex(), 1);
    EXPECT_EQ(lFile.GetSectionVersion(1), 6100u);
    EXPECT_EQ(lFile.GetSectionVersion(2), 0u);

    ASSERT_TRUE(lFile.ProjectOpenSection(0));
    EXPECT_STREQ(lFile.FieldReadNamedC("Second", ""), "two");
    // One section at a time, without an error.
    EXPECT_FALSE(lFile.ProjectOpenMainSection());
    EXPECT_EQ(lFile.GetLastErrorID(), -1);
    lFile.ProjectCloseSection();

    for (int lPass = 0; lPass < 2; ++lPass)
    {
        ASSERT_TRUE(lFile.ProjectOpenMainSection());
        EXPECT_EQ(lFile.FieldReadNamedI("Answer", 0), 42);
        EXPECT_EQ(lFile.FieldGetInstanceCount("Second"), 0);
        lFile.ProjectCloseSection();
    }

    EXPECT_FALSE(lFile.ProjectOpenSection(1));
    EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eSectionNotFound);
    EXPECT_EQ(lFile.GetCurrentSectionIndex(), -1);
    EXPECT_FALSE(lFile.ProjectOpenSectionAt(-1));
}

TEST_F(KFbxProjectTest, ReadingLeavesTheFileUnchanged)
{
    // A version-5 file of an older writer: no identity records, no trailer.
    const std::string lOld = BinaryFile(3000, {HeaderExtension(1003, 5000), Field("Model", {TextValue("Cube")})});
    WriteBytes(Path("old.fbx"), lOld);

    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("old.fbx").c_str(), false, true, nullptr));
    EXPECT_EQ(lFile.GetVersion(), 5000u);
    EXPECT_STREQ(lFile.FieldReadNamedC("Model", ""), "Cube");
    lFile.ProjectClose();
    EXPECT_EQ(ReadBytes(Path("old.fbx")), lOld);

    // Nor is it while an error is pending, even when opened for update.
    ASSERT_TRUE(lFile.ProjectOpen(Path("old.fbx").c_str(), false, true, nullptr, true));
    lFile.GetError().SetLastErrorId(KFbx::eInvalidData);
    EXPECT_FALSE(lFile.ProjectCreateSection(false));
    lFile.ProjectClose();
    EXPECT_EQ(ReadBytes(Path("old.fbx")), lOld);

    // Opened for update, closing section 0 gives the file its identity.
    ASSERT_TRUE(lFile.ProjectOpen(Path("old.fbx").c_str(), false, true, nullptr, true));
    EXPECT_EQ(lFile.GetOpenMode(), KFbx::eOpenedForUpdate);
    lFile.ProjectClose();
    const std::string lUpdated = ReadBytes(Path("old.fbx"));
    EXPECT_GT(lUpdated.size(), lOld.size());
    ASSERT_TRUE(lFile.ProjectOpen(Path("old.fbx").c_str(), false, true, nullptr));
    EXPECT_STREQ(lFile.FieldReadNamedC("Model", ""), "Cube");
    EXPECT_EQ(lFile.FieldGetInstanceCount("FileId"), 1);
    EXPECT_EQ(lFile.FieldGetInstanceCount("CreationTime"), 1);
    EXPECT_NE(lFile.GetCreationTime().mYear, 0);
    EXPECT_EQ(lFile.GetLastSectionIndex(), 0);
    lFile.ProjectClose();
    // The identity written is our own: it passes the strict check.
    lFile.SetStrictFileIdCheck(true);
    EXPECT_TRUE(lFile.ProjectOpen(Path("old.fbx").c_str(), false, true, nullptr));
    lFile.ProjectClose();
    lFile.SetStrictFileIdCheck(false);

    // A file whose last top level is followed by other bytes is not touched.
    const std::string lTrailing = lOld + "tail";
    WriteBytes(Path("tail.fbx"), lTrailing);
    ASSERT_TRUE(lFile.ProjectOpen(Path("tail.fbx").c_str(), false, true, nullptr, true));
    lFile.ProjectClose();
    EXPECT_EQ(ReadBytes(Path("tail.fbx")), lTrailing);
}

TEST_F(KFbxProjectTest, FieldWritesOnAFileOpenedForReadingFail)
{
    // The file is read into memory when its section is parsed; its values
    // are read from there. A write must fail as it does on the disk, and
    // leave what was read, and the file, as they were.
    const std::string lBytes = TwoSectionFile();
    WriteBytes(Path("two.fbx"), lBytes);
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("two.fbx").c_str(), false, true, nullptr));
    ASSERT_EQ(lFile.GetOpenMode(), KFbx::eOpenedForReading);
    lFile.FieldWriteBegin("Answer");
    lFile.FieldWriteI(7);
    lFile.FieldWriteEnd();
    EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eWriteError);
    EXPECT_EQ(lFile.FieldReadNamedI("Answer", 0), 42);
    lFile.ProjectCloseSection();
    ASSERT_TRUE(lFile.ProjectOpenSection(0));
    EXPECT_STREQ(lFile.FieldReadNamedC("Second", ""), "two");
    lFile.ProjectClose();
    EXPECT_EQ(ReadBytes(Path("two.fbx")), lBytes);
}

TEST_F(KFbxProjectTest, UpdatedFilesGetNewSectionsOrReplaceTheLast)
{
    WriteBytes(Path("two.fbx"), TwoSectionFile());
    const auto lAddSection = [&](bool pReplaceLast, const char* pName) {
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("two.fbx").c_str(), false, false, nullptr, true));
        ASSERT_TRUE(lFile.ProjectCreateSection(pReplaceLast));
        lFile.FieldWriteBegin(pName);
        lFile.FieldWriteI(1);
        lFile.FieldWriteEnd();
        lFile.ProjectClose();
    };
    lAddSection(false, "Third");
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("two.fbx").c_str(), false, false, nullptr));
    EXPECT_EQ(lFile.GetLastSectionIndex(), 2);
    lFile.ProjectClose();

    lAddSection(true, "Replaced");
    ASSERT_TRUE(lFile.ProjectOpen(Path("two.fbx").c_str(), false, false, nullptr));
    ASSERT_EQ(lFile.GetLastSectionIndex(), 2);
    ASSERT_TRUE(lFile.ProjectOpenSection(1));
    EXPECT_EQ(lFile.FieldGetInstanceCount("Third"), 0);
    EXPECT_EQ(lFile.FieldReadNamedI("Replaced", 0), 1);
    lFile.ProjectCloseSection();
    ASSERT_TRUE(lFile.ProjectOpenSection(0));
    EXPECT_STREQ(lFile.FieldReadNamedC("Second", ""), "two");
    lFile.ProjectCloseSection();

    // A file opened for reading only takes no section.
    EXPECT_FALSE(lFile.ProjectCreateSection(false));
}

TEST_F(KFbxProjectTest, AsciiFilesHaveOneSection)
{
    const std::string lBytes = WriteInMemory(
        [](KFbx& pFile) {
            pFile.FieldWriteBegin("Answer");
            pFile.FieldWriteI(42);
            pFile.FieldWriteEnd();
        },
        false);
    WriteBytes(Path("text.fbx"), lBytes);
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("text.fbx").c_str(), false, true, nullptr));
    EXPECT_FALSE(lFile.IsBinary());
    EXPECT_EQ(lFile.GetVersion(), 6100u);
    EXPECT_EQ(lFile.GetLastSectionIndex(), 0);
    EXPECT_EQ(lFile.FieldReadNamedI("Answer", 0), 42);
    EXPECT_EQ(lFile.FieldGetInstanceCount("FileId"), 0);
    EXPECT_EQ(lFile.FieldGetInstanceCount("CreationTime"), 1);
    lFile.ProjectCloseSection();
    // The kept top level serves a second open.
    ASSERT_TRUE(lFile.ProjectOpenMainSection());
    EXPECT_EQ(lFile.FieldReadNamedI("Answer", 0), 42);
    lFile.ProjectCloseSection();
    // ASCII files take no further section.
    EXPECT_FALSE(lFile.ProjectCreateSection(false));
}

// Lines of an ASCII file end at a line feed, a carriage return and line
// feed, or a carriage return alone, which must not hide the lines after a
// comment.
TEST_F(KFbxProjectTest, AsciiLinesEndAtEitherBreak)
{
    for (const char* lBreak : {"\n", "\r\n", "\r"})
    {
        std::string lText;
        for (const char* lLine :
             {"; FBX 6.1.0 project file", "; a comment", "Answer: 42", "Model: \"Cube\" {", "    Deep: 7", "}"})
        {
            lText += std::string(lLine) + lBreak;
        }
        WriteBytes(Path("breaks.fbx"), lText);
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("breaks.fbx").c_str(), false, true, nullptr));
        EXPECT_EQ(lFile.FieldReadNamedI("Answer", 0), 42) << int(lBreak[0]) << int(lBreak[1]);
        ASSERT_TRUE(lFile.FieldReadBegin("Model"));
        ASSERT_TRUE(lFile.FieldReadBlockBegin());
        EXPECT_EQ(lFile.FieldReadNamedI("Deep", 0), 7);
        lFile.FieldReadBlockEnd();
    }
}

// The values are many more bytes than the memory the file is written into
// starts with: the enciphered stream grows it as a plain one does.
TEST_F(KFbxProjectTest, EncryptedFilesAreWrittenAndReadBack)
{
    const int kValues = 1000;
    const std::string lBytes = WriteInMemory(
        [](KFbx& pFile) {
            pFile.FieldWriteBegin("Secret");
            pFile.FieldWriteC("hidden text");
            pFile.FieldWriteEnd();
            pFile.FieldWriteBegin("Values");
            for (int i = 0; i < kValues; ++i)
            {
                pFile.FieldWriteD(i);
            }
            pFile.FieldWriteEnd();
            EXPECT_EQ(pFile.GetLastErrorID(), -1) << pFile.GetLastErrorString();
        },
        true, true);
    EXPECT_EQ(lBytes.find("hidden text"), std::string::npos);
    EXPECT_GT(lBytes.size(), size_t(kValues) * sizeof(double));
    WriteBytes(Path("cipher.fbx"), lBytes);
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("cipher.fbx").c_str(), false, true, nullptr));
    EXPECT_TRUE(lFile.IsEncrypted());
    EXPECT_STREQ(lFile.FieldReadNamedC("Secret", ""), "hidden text");
    ASSERT_TRUE(lFile.FieldReadBegin("Values"));
    ASSERT_EQ(lFile.FieldReadGetCount(), kValues);
    for (int i = 0; i < kValues; ++i)
    {
        ASSERT_EQ(lFile.FieldReadD(), double(i));
    }
    lFile.FieldReadEnd();
    lFile.ProjectCloseSection();
    // Encrypted files take no further section.
    EXPECT_FALSE(lFile.ProjectCreateSection(false));
}

// Cut anywhere, an enciphered file is refused, also where the cut leaves
// every record whole and takes only the footer or the blocks' filling.
TEST_F(KFbxProjectTest, EncryptedFilesCutShortAreRefused)
{
    const std::string lBytes = WriteInMemory(
        [](KFbx& pFile) {
            pFile.FieldWriteBegin("Secret");
            pFile.FieldWriteC("hidden text");
            pFile.FieldWriteEnd();
        },
        true, true);
    ASSERT_FALSE(lBytes.empty());
    for (size_t lLength = 0; lLength < lBytes.size(); ++lLength)
    {
        WriteBytes(Path("cut.fbx"), lBytes.substr(0, lLength));
        KFbx lFile;
        EXPECT_FALSE(lFile.ProjectOpen(Path("cut.fbx").c_str(), false, true, nullptr)) << lLength;
        EXPECT_GE(lFile.GetLastErrorID(), 0) << lLength;
    }
}

TEST_F(KFbxProjectTest, FilesCutInTheirLastFooterAreCorrupted)
{
    const std::string lOneSection = WriteInMemory([](KFbx& pFile) { pFile.WriteNamedI("Answer", 42); });
    // The footer and its tag are the last 144 bytes of a section.
    constexpr size_t kFooterSize = 128 + 16;
    for (const std::string& lBytes : {lOneSection, TwoSectionFile()})
    {
        WriteBytes(Path("whole.fbx"), lBytes);
        KFbx lWhole;
        EXPECT_TRUE(lWhole.ProjectOpen(Path("whole.fbx").c_str(), false, true, nullptr));
        for (size_t lLength = lBytes.size() - kFooterSize + 1; lLength < lBytes.size(); ++lLength)
        {
            WriteBytes(Path("cut.fbx"), lBytes.substr(0, lLength));
            KFbx lFile;
            EXPECT_FALSE(lFile.ProjectOpen(Path("cut.fbx").c_str(), false, true, nullptr)) << lLength;
            EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileCorrupted) << lLength;
            EXPECT_EQ(std::string(lFile.GetLastErrorString()), "File is corrupted " + Path("cut.fbx")) << lLength;
        }
    }
    // A file of an older writer ends with its null record and has no trailer.
    WriteBytes(Path("old.fbx"), BinaryFile(6100, {HeaderExtension(1003, 6100), Field("Answer", {IntValue(42)})}));
    KFbx lOld;
    EXPECT_TRUE(lOld.ProjectOpen(Path("old.fbx").c_str(), false, true, nullptr));
}

TEST_F(KFbxProjectTest, TheCrcOfEncryptedFilesIsCheckedWhenAsked)
{
    WriteBytes(Path("cipher.fbx"), WriteInMemory(
                                       [](KFbx& pFile) {
                                           pFile.FieldWriteBegin("Secret");
                                           pFile.FieldWriteI(5);
                                           pFile.FieldWriteEnd();
                                       },
                                       true, true));
    KFbx lFile;
    EXPECT_FALSE(lFile.ProjectOpen(Path("cipher.fbx").c_str(), true, true, nullptr));
    EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eCrcCheckFailed);

    // With its CRC appended the file passes, and its sections are still found.
    {
        KChainedFile lRoot(0, nullptr, KChainedFile::kModeClosed, true);
        ASSERT_TRUE(lRoot.OpenWithMode(Path("cipher.fbx").c_str(), "r+b"));
        KCrcFile lCrc(0, &lRoot, KChainedFile::kModeWrite, false);
        lCrc.Close();
    }
    ASSERT_TRUE(lFile.ProjectOpen(Path("cipher.fbx").c_str(), true, true, nullptr));
    EXPECT_EQ(lFile.FieldReadNamedI("Secret", 0), 5);
    lFile.ProjectClose();

    std::string lFlipped = ReadBytes(Path("cipher.fbx"));
    lFlipped[lFlipped.size() / 2] = char(lFlipped[lFlipped.size() / 2] ^ 0x10);
    WriteBytes(Path("cipher.fbx"), lFlipped);
    EXPECT_FALSE(lFile.ProjectOpen(Path("cipher.fbx").c_str(), true, true, nullptr));
    EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eCrcCheckFailed);
}

TEST_F(KFbxProjectTest, CreatingNeedsAnOpenStream)
{
    KFbx lFile;
    EXPECT_FALSE(lFile.ProjectCreate(nullptr));
    EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileNotCreated);
    EXPECT_TRUE(lFile.ProjectClose());
}

// Refuses the first growth asked for while it is armed, then grows as usual:
// a file in a one-byte buffer then loses its header and nothing after it.
bool gRefuseNextGrowth = false;

void* RefuseNextGrowth(void* pBlock, size_t pSize)
{
    if (gRefuseNextGrowth)
    {
        gRefuseNextGrowth = false;
        return nullptr;
    }
    return realloc(pBlock, pSize);
}

TEST(KFbxProject, AHeaderThatCannotBeWrittenFailsTheCreation)
{
    for (const bool lBinary : {true, false})
    {
        SCOPED_TRACE(lBinary ? "binary" : "ASCII");
        const ScopedMemoryFunctions lRefusing(nullptr, &RefuseNextGrowth);
        gRefuseNextGrowth = true;
        KFbx lFile;
        EXPECT_FALSE(lFile.ProjectCreateOnMemory(KMemoryAlloc(1), 1, lBinary, false, nullptr));
        EXPECT_FALSE(gRefuseNextGrowth);
        EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eWriteError);
        EXPECT_TRUE(lFile.ProjectClose());
    }
}

TEST(KFbxProject, WriteVersionsAreLimitedToTheTwoWeWrite)
{
    const int32_t lCases[][2] = {{6100, 6100}, {5800, 5800}, {6000, 6100}, {7000, 6100}, {0, 6100}};
    for (const auto& lCase : lCases)
    {
        KFbxFileHeaderInfo lInfo;
        lInfo.mFileVersion = lCase[0];
        KFbx::ValidateWriteVersion(&lInfo);
        EXPECT_EQ(lInfo.mFileVersion, lCase[1]);
    }
    KFbx::ValidateWriteVersion(nullptr);
}
} // namespace
