// Tests of KFile's open and close on disk files.
#include "fbxfilesdk/foundation/kfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/foundation/tempfolder.h"

namespace {
// The number of file descriptors the process holds: a stream left open keeps one.
size_t OpenDescriptorCount()
{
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
    void SetUp() override
    {
        mFile = mFolder + "/data.bin";
        std::ofstream(mFile) << "abc";
    }

    TempFolder mTemp{"kfile_test"};
    const std::string mFolder = mTemp.Path();
    std::string mFile;
};
} // namespace

TEST_F(KFileTest, OpensFilesAndRemembersTheName)
{
    KFile lFile;
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_STREQ(lFile.GetFileName().Buffer(), "");

    EXPECT_TRUE(lFile.OpenWithMode(mFile.c_str(), "rb"));
    EXPECT_TRUE(lFile.IsOpen());
    EXPECT_STREQ(lFile.GetFileName().Buffer(), mFile.c_str());
    lFile.Close();
    EXPECT_FALSE(lFile.IsOpen());
    lFile.Close();

    // Backslashes are separators too.
    std::string lBackslashed = mFolder + "\\data.bin";
    EXPECT_TRUE(lFile.OpenWithMode(lBackslashed.c_str(), "rb"));
    EXPECT_STREQ(lFile.GetFileName().Buffer(), lBackslashed.c_str());
    // Opening again closes the earlier stream instead of losing it.
    const size_t lWithOneOpen = OpenDescriptorCount();
    EXPECT_TRUE(lFile.OpenWithMode(mFile.c_str(), "rb"));
    EXPECT_EQ(OpenDescriptorCount(), lWithOneOpen);
    lFile.Close();
    EXPECT_EQ(OpenDescriptorCount(), lWithOneOpen - 1);
}

TEST_F(KFileTest, FailuresKeepTheNameAndLeaveTheFileClosed)
{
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
        EXPECT_FALSE(lFile.OpenWithMode(lCase.mName.c_str(), lCase.mMode)) << lCase.mName;
        EXPECT_FALSE(lFile.IsOpen());
        EXPECT_STREQ(lFile.GetFileName().Buffer(), lCase.mName.c_str());
    }

    KFile lFile;
    EXPECT_FALSE(lFile.OpenWithMode(nullptr, "rb"));
    EXPECT_FALSE(lFile.OpenWithMode(mFile.c_str(), nullptr));
}

TEST_F(KFileTest, DestructorClosesAnOpenFile)
{
    const size_t lBefore = OpenDescriptorCount();
    KFile* lFile = new KFile;
    ASSERT_TRUE(lFile->OpenWithMode((mFolder + "/written.bin").c_str(), "wb"));
    EXPECT_EQ(OpenDescriptorCount(), lBefore + 1);
    delete lFile;
    EXPECT_EQ(OpenDescriptorCount(), lBefore);
}
