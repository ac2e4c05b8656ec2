// Tests of KFile: open and close, access codes, reads, writes and seeks on disk files.
#include "fbxfilesdk/foundation/kfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "tests/foundation/fiforeleaser.h"
#include "tests/foundation/tempfolder.h"

namespace {
// The number of file descriptors the process holds: a stream left open keeps one.
size_t OpenDescriptorCount()
{
    // The directory iterator may hold a descriptor of its own while it runs, but it does so in
    // every call, so differences between two counts still measure the streams KFile keeps.
    size_t lCount = 0;
    for (auto lEntry = std::filesystem::directory_iterator("/proc/self/fd");
         lEntry != std::filesystem::directory_iterator(); ++lEntry)
    {
        ++lCount;
    }
    return lCount;
}

class KFileTest : public ::testing::Test
{
protected:
    // SetUp runs before each test and writes a fresh three-byte file "abc" in the test's temporary
    // folder, so every test starts from the same content.
    void SetUp() override
    {
        mFile = mFolder + "/data.bin";
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes it before any KFile opens the file.
        std::ofstream(mFile) << "abc";
    }

    // mTemp is declared before mFolder, so it is built first; mFolder's initializer calls
    // mTemp.Path() and depends on that member order.
    TempFolder mTemp{"kfile_test"};
    const std::string mFolder = mTemp.Path();
    std::string mFile;
};
} // namespace

TEST_F(KFileTest, OpensFilesAndRemembersTheName)
{
    KFile lFile;
    EXPECT_FALSE(lFile.IsOpen());
    // A never-opened KFile returns an empty name, not a null pointer.
    EXPECT_STREQ(lFile.GetFileName().Buffer(), "");

    EXPECT_TRUE(lFile.OpenWithMode(mFile.c_str(), "rb"));
    EXPECT_TRUE(lFile.IsOpen());
    EXPECT_STREQ(lFile.GetFileName().Buffer(), mFile.c_str());
    lFile.Close();
    EXPECT_FALSE(lFile.IsOpen());
    // A second Close on an already closed file must be harmless.
    lFile.Close();

    // Backslashes are separators too.
    std::string lBackslashed = mFolder + "\\data.bin";
    EXPECT_TRUE(lFile.OpenWithMode(lBackslashed.c_str(), "rb"));
    // The name is kept exactly as given, backslash included.
    EXPECT_STREQ(lFile.GetFileName().Buffer(), lBackslashed.c_str());
    // Opening again closes the earlier stream instead of losing it.
    const size_t lWithOneOpen = OpenDescriptorCount();
    EXPECT_TRUE(lFile.OpenWithMode(mFile.c_str(), "rb"));
    // The count was taken with one stream open, so reopening must leave it unchanged and the close
    // must then drop exactly one descriptor.
    EXPECT_EQ(OpenDescriptorCount(), lWithOneOpen);
    lFile.Close();
    EXPECT_EQ(OpenDescriptorCount(), lWithOneOpen - 1);
}

TEST_F(KFileTest, FailuresKeepTheNameAndLeaveTheFileClosed)
{
    // The three failures are a missing file, a folder opened for reading, and a write into a
    // folder that does not exist.
    struct Case
    {
        std::string mName;
        const char* mMode;
    } lCases[] = {
        {mFolder + "/missing.bin", "rb"},
        {mFolder, "rb"},
        {mFolder + "/no/such/folder/x", "wb"},
    };
    for (const Case& lCase : lCases)
    {
        KFile lFile;
        // Each failed open still records the requested name, and the file stays closed.
        EXPECT_FALSE(lFile.OpenWithMode(lCase.mName.c_str(), lCase.mMode)) << lCase.mName;
        EXPECT_FALSE(lFile.IsOpen());
        EXPECT_STREQ(lFile.GetFileName().Buffer(), lCase.mName.c_str());
    }

    KFile lFile;
    // A null name or a null mode makes the open fail.
    EXPECT_FALSE(lFile.OpenWithMode(nullptr, "rb"));
    EXPECT_FALSE(lFile.OpenWithMode(mFile.c_str(), nullptr));
}

// A read opens only a regular file, at once: a FIFO (for reading, or for
// reading and writing, which never waits) would stall every read for a writer
// that may never come, and so would a device.
TEST_F(KFileTest, ReadsOpenOnlyRegularFiles)
{
    const std::string lFifo = mFolder + "/fifo";
    // ASSERT stops the test at once if the FIFO cannot be created, since the loop below needs it.
    ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
    const FifoReleaser lReleaser(lFifo);
    // Each special file is tried in binary read, read-write and text read modes; every open must
    // fail at once and leave the file closed, or the test itself would block.
    for (const std::string& lName : {lFifo, std::string("/dev/null")})
    {
        for (const char* lMode : {"rb", "r+b", "r"})
        {
            KFile lFile;
            EXPECT_FALSE(lFile.OpenWithMode(lName.c_str(), lMode)) << lName << " " << lMode;
            EXPECT_FALSE(lFile.IsOpen());
        }
    }
    // Once opened, a regular file reads as ever.
    KFile lFile;
    // "r+b" on a regular file is accepted, and reading starts at offset 0.
    ASSERT_TRUE(lFile.OpenWithMode(mFile.c_str(), "r+b"));
    // The fourth byte stays 0, so STREQ finds a terminator after the three bytes read.
    char lBytes[4] = {0};
    EXPECT_EQ(lFile.Read(lBytes, 3), 3u);
    EXPECT_STREQ(lBytes, "abc");
}

TEST_F(KFileTest, DestructorClosesAnOpenFile)
{
    const size_t lBefore = OpenDescriptorCount();
    // The file is allocated on the heap so that delete runs the destructor at a chosen point
    // between the two counts.
    KFile* lFile = new KFile;
    ASSERT_TRUE(lFile->OpenWithMode((mFolder + "/written.bin").c_str(), "wb"));
    EXPECT_EQ(OpenDescriptorCount(), lBefore + 1);
    delete lFile;
    EXPECT_EQ(OpenDescriptorCount(), lBefore);
}

namespace {
std::string Contents(const std::string& pName)
{
    std::ifstream lIn(pName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}
} // namespace

TEST_F(KFileTest, AccessCodesChooseTheMode)
{
    struct Case
    {
        int mAccess;
        bool mText;
        bool mOpened;
        const char* mAfterWritingXy;
    } lCases[] = {
        {KFile::kAccessRead, false, true, "abc"},
        {KFile::kAccessWrite, false, true, "xy"},
        {KFile::kAccessReadWrite, true, true, "xy"},
        {KFile::kAccessAppend, false, true, "abcxy"},
        {4, false, false, "abc"},
        {-1, false, false, "abc"},
    };
    for (const Case& lCase : lCases)
    {
        // Each case rewrites "abc" first, so the outcome shows how that access code treats
        // existing contents: read keeps it, write and read-write truncate it, and append adds
        // after it.
        std::ofstream(mFile, std::ios::trunc) << "abc";
        KFile lFile;
        EXPECT_EQ(lFile.Open(mFile.c_str(), lCase.mAccess, lCase.mText), lCase.mOpened) << lCase.mAccess;
        // Write is called even when the open failed or the mode is read-only, and then it must not
        // change the file; codes 4 and -1 leave "abc" untouched.
        lFile.Write("xy", 2);
        lFile.Close();
        EXPECT_EQ(Contents(mFile), lCase.mAfterWritingXy) << lCase.mAccess;
    }
}

TEST_F(KFileTest, ShortIntegerReadsAreReportedAndDoNotMove)
{
    // Of the six bytes, ReadUInt32 with true gives 0x01020304, most significant byte first, while
    // ReadInt16 with false gives 0x0605 from the bytes 05 06, least significant byte first.
    std::ofstream(mFile, std::ios::trunc | std::ios::binary).write("\x01\x02\x03\x04\x05\x06", 6);
    KFile lFile;
    ASSERT_TRUE(lFile.OpenWithMode(mFile.c_str(), "rb"));
    uint32_t lValue = 0;
    EXPECT_TRUE(lFile.ReadUInt32(&lValue, true));
    EXPECT_EQ(lValue, 0x01020304u);
    lValue = 0xDEADBEEF;
    // Only two bytes remain, so this read fails, writes 0 to the output, keeps the position at 4
    // and leaves EOF unset: a short read consumes nothing.
    EXPECT_FALSE(lFile.ReadUInt32(&lValue, false));
    EXPECT_EQ(lValue, 0u);
    EXPECT_EQ(lFile.Tell(), 4);
    EXPECT_FALSE(lFile.IsEOF());
    int16_t lShort = 0;
    EXPECT_TRUE(lFile.ReadInt16(&lShort, false));
    EXPECT_EQ(lShort, 0x0605);
    uint8_t lByte = 9;
    // With nothing left, the byte read fails and zeroes its output.
    EXPECT_FALSE(lFile.ReadUInt8(&lByte));
    EXPECT_EQ(lByte, 0);
}

TEST_F(KFileTest, ReadsWritesSeeksAndTruncates)
{
    KFile lFile;
    ASSERT_TRUE(lFile.OpenWithMode(mFile.c_str(), "w+b"));
    lFile.Printf("line one\r\nline %d\n%s", 2, std::string(20000, 'z').c_str());
    lFile.Flush();
    EXPECT_EQ(lFile.HasError(), 0);
    EXPECT_EQ(lFile.Tell(), 10 + 7 + 20000);

    // Moving back 20007 bytes from the end of 20017 lands at 10, the start of the second line.
    lFile.Seek(KFile::kSeekEnd, -20007);
    char lLine[32];
    // ReadLine keeps the newline, and later keeps "\r\n" as written, so the binary stream does no
    // line-end translation.
    ASSERT_NE(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    EXPECT_STREQ(lLine, "line 2\n");
    // After reading seven bytes the position is 17, and moving back 7 returns it to 10.
    lFile.Seek(KFile::kSeekCurrent, -7);
    EXPECT_EQ(lFile.Tell(), 10);
    lFile.SetPosition(0);
    ASSERT_NE(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    EXPECT_STREQ(lLine, "line one\r\n");

    // Truncate returns 0 on success and cuts the open file to four bytes, "line".
    EXPECT_EQ(lFile.Truncate(4), 0);
    lFile.Seek(KFile::kSeekEnd, 0);
    EXPECT_EQ(lFile.Tell(), 4);
    char lBytes[8];
    lFile.SetPosition(0);
    // Asking for 8 bytes yields the 4 that exist, and that short read sets EOF.
    EXPECT_EQ(lFile.Read(lBytes, sizeof lBytes), 4u);
    EXPECT_TRUE(lFile.IsEOF());
    size_t lSize = 5;
    // A disk file has no memory buffer: the call returns null and leaves the size argument at 5.
    EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), nullptr);
    EXPECT_EQ(lSize, 5u);
    lFile.Close();
    EXPECT_EQ(Contents(mFile), "line");

    // A closed stream does nothing.
    EXPECT_EQ(lFile.Read(lBytes, 1), 0u);
    EXPECT_EQ(lFile.Write("a", 1), 0u);
    EXPECT_EQ(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    // On a closed file Tell gives 0, and Truncate gives -1.
    EXPECT_EQ(lFile.Tell(), 0);
    EXPECT_FALSE(lFile.IsEOF());
    EXPECT_EQ(lFile.Truncate(0), -1);
    lFile.Printf("ignored");

    // RemoveFileUtf8 returns 0 when it deletes the file and nonzero when the file is already gone,
    // after which opening it fails.
    EXPECT_EQ(RemoveFileUtf8(KString(mFile.c_str())), 0);
    EXPECT_NE(RemoveFileUtf8(KString(mFile.c_str())), 0);
    EXPECT_FALSE(lFile.OpenWithMode(mFile.c_str(), "rb"));
    // A folder is not a file to delete, even an empty one.
    std::string lEmptyFolder = mFolder + "/empty";
    ASSERT_EQ(mkdir(lEmptyFolder.c_str(), 0700), 0);
    EXPECT_NE(RemoveFileUtf8(KString(lEmptyFolder.c_str())), 0);
    struct stat lInfo;
    // stat succeeding shows that the folder still exists after the refused removal.
    EXPECT_EQ(stat(lEmptyFolder.c_str(), &lInfo), 0);
}
