// Tests of KEncryptedFile: a region written and read back, block boundaries,
// the end of the region, seeks back, and the held block's write-out.
#include "fbxfilesdk/fileio/kencryptedfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/foundation/tempfolder.h"

namespace {
const unsigned char kKey[KEncryptedFile::kKeySize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const int64_t kStart = 100;

class KEncryptedFileTest : public ::testing::Test
{
protected:
    // The plain prefix up to kStart, then pData enciphered behind it.
    void WriteFile(const std::string& pData)
    {
        KChainedFile* lRoot = new KChainedFile(0, nullptr, KChainedFile::kModeClosed, false);
        ASSERT_TRUE(lRoot->OpenWithMode(mName.c_str(), "w+b"));
        lRoot->Write(std::string(kStart, 'p').data(), kStart);
        KEncryptedFile lFile(kKey, kStart, lRoot, KChainedFile::kModeWrite, true);
        EXPECT_EQ(lFile.Tell(), kStart);
        EXPECT_EQ(lFile.Write(pData.data(), pData.size()), pData.size());
        lFile.Close();
    }

    // An encrypted stream for reading (and writing, as "r+b" allows) over the file.
    std::unique_ptr<KEncryptedFile> OpenFile(const unsigned char* pKey = kKey)
    {
        KChainedFile* lRoot = new KChainedFile(0, nullptr, KChainedFile::kModeClosed, false);
        EXPECT_TRUE(lRoot->OpenWithMode(mName.c_str(), "r+b"));
        lRoot->SetPosition(kStart);
        return std::unique_ptr<KEncryptedFile>(new KEncryptedFile(pKey, kStart, lRoot, KChainedFile::kModeRead, true));
    }

    std::string Contents() const
    {
        std::ifstream lIn(mName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
    }

    TempFolder mTemp{"kencryptedfile_test"};
    std::string mName = mTemp.Path() + "/region.bin";
};
} // namespace

TEST_F(KEncryptedFileTest, RegionIsStoredInWholeBlocksAndReadsBack)
{
    std::string lData = "twenty plain bytes!!";
    WriteFile(lData);
    std::string lFile = Contents();
    ASSERT_EQ(lFile.size(), static_cast<size_t>(kStart + 32));
    EXPECT_EQ(lFile.substr(0, kStart), std::string(kStart, 'p'));
    EXPECT_EQ(lFile.find("twenty"), std::string::npos);

    std::unique_ptr<KEncryptedFile> lFile2 = OpenFile();
    char lRead[40] = {};
    // Reading stops only at the end of the second block: the filler zeros
    // read as data.
    EXPECT_EQ(lFile2->Read(lRead, sizeof lRead), 32u);
    EXPECT_EQ(std::string(lRead, 20), lData);
    EXPECT_EQ(std::string(lRead + 20, 12), std::string(12, '\0'));
    EXPECT_EQ(lFile2->Tell(), kStart + 32);

    lFile2->Seek(KFile::kSeekEnd, -3);
    EXPECT_EQ(lFile2->Read(lRead, 3), 3u);
    EXPECT_EQ(lFile2->Read(lRead, 1), 0u);

    // Back into the first block: it is deciphered again.
    lFile2->Seek(KFile::kSeekBegin, kStart + 7);
    EXPECT_EQ(lFile2->Read(lRead, 5), 5u);
    EXPECT_EQ(std::string(lRead, 5), "plain");
    lFile2->Seek(KFile::kSeekCurrent, -12);
    char lLine[8];
    ASSERT_NE(lFile2->ReadLine(lLine, sizeof lLine), nullptr);
    EXPECT_STREQ(lLine, "twenty ");

    unsigned char lWrongKey[KEncryptedFile::kKeySize] = {};
    std::unique_ptr<KEncryptedFile> lWrong = OpenFile(lWrongKey);
    EXPECT_EQ(lWrong->Read(lRead, 20), 20u);
    EXPECT_NE(std::string(lRead, 20), lData);
}

TEST_F(KEncryptedFileTest, WholeBlockWritesNeedNothingFromTheFile)
{
    // A region holding only part of its first block cannot be loaded.
    std::ofstream(mName, std::ios::binary) << std::string(kStart, 'p') << "abcde";
    std::unique_ptr<KEncryptedFile> lFile = OpenFile();
    char lByte;
    EXPECT_EQ(lFile->Read(&lByte, 1), 0u);
    EXPECT_EQ(lFile->Write("xyz", 3), 0u);
    EXPECT_EQ(lFile->Write("0123456789abcdef", 16), 16u);
    lFile->Close();

    lFile = OpenFile();
    char lRead[16];
    EXPECT_EQ(lFile->Read(lRead, 16), 16u);
    EXPECT_EQ(std::string(lRead, 16), "0123456789abcdef");
}

TEST_F(KEncryptedFileTest, HeldBlockIsWrittenBeforeAnotherBlockIsRead)
{
    WriteFile(std::string(48, 'a'));
    std::unique_ptr<KEncryptedFile> lFile = OpenFile();
    lFile->SetPosition(kStart + 2);
    EXPECT_EQ(lFile->Write("XY", 2), 2u);
    char lRead[4];
    lFile->SetPosition(kStart + 32);
    EXPECT_EQ(lFile->Read(lRead, 4), 4u);
    EXPECT_EQ(std::string(lRead, 4), "aaaa");
    // A second stream sees the change without the first being closed.
    std::unique_ptr<KEncryptedFile> lOther = OpenFile();
    char lFirst[6];
    EXPECT_EQ(lOther->Read(lFirst, 6), 6u);
    EXPECT_EQ(std::string(lFirst, 6), "aaXYaa");
}

TEST_F(KEncryptedFileTest, OpensByNameAndFormatsThroughTheCipher)
{
    {
        KEncryptedFile lFile(kKey, kStart, nullptr, KChainedFile::kModeClosed, false);
        EXPECT_EQ(lFile.Tell(), 0);
        ASSERT_TRUE(lFile.OpenWithMode(mName.c_str(), "wb"));
        EXPECT_EQ(lFile.GetMode(), KChainedFile::kModeWrite);
        EXPECT_EQ(lFile.Tell(), kStart);
        lFile.Printf("%s %d\n", "line", 1);
        lFile.Printf("%s", "line 2\n");
        // The destructor writes the held block.
    }
    KEncryptedFile lFile(kKey, kStart, nullptr, KChainedFile::kModeClosed, false);
    ASSERT_TRUE(lFile.OpenWithMode(mName.c_str(), "rb"));
    EXPECT_EQ(lFile.GetMode(), KChainedFile::kModeRead);
    char lLine[16];
    ASSERT_NE(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    EXPECT_STREQ(lLine, "line 1\n");
    ASSERT_NE(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    EXPECT_STREQ(lLine, "line 2\n");
    ASSERT_NE(lFile.ReadLine(lLine, 1), nullptr);
    EXPECT_STREQ(lLine, "");
    EXPECT_EQ(lFile.ReadLine(lLine, 0), nullptr);
    // The zeros after the text end the region without a line feed.
    EXPECT_EQ(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    // Positions before the region read nothing.
    lFile.SetPosition(kStart - 1);
    EXPECT_EQ(lFile.Read(lLine, 1), 0u);
    EXPECT_FALSE(lFile.OpenWithMode((mTemp.Path() + "/missing").c_str(), "rb"));
    EXPECT_FALSE(lFile.IsOpen());
}

TEST(KEncryptedFile, KeyBlocksComeFromTheRandomSource)
{
    unsigned char lFirst[KEncryptedFile::kKeyBlockSize];
    unsigned char lSecond[KEncryptedFile::kKeyBlockSize];
    ASSERT_TRUE(KEncryptedFile::MakeKeyBlock(lFirst));
    ASSERT_TRUE(KEncryptedFile::MakeKeyBlock(lSecond));
    EXPECT_NE(memcmp(lFirst, lSecond, sizeof lFirst), 0);
    unsigned char lKey[KEncryptedFile::kKeySize];
    KEncryptedFile::KeyFromKeyBlock(lFirst, lKey);
    EXPECT_NE(std::string(lFirst, lFirst + sizeof lFirst).find(std::string(lKey, lKey + sizeof lKey)),
              std::string::npos);
}

TEST(KEncryptedFile, PositionsTheStreamBelowCannotReachWriteNothingElsewhere)
{
    unsigned char lBuffer[64];
    memset(lBuffer, 'm', sizeof lBuffer);
    KChainedFile lRoot(0, nullptr, KChainedFile::kModeClosed, false);
    ASSERT_TRUE(lRoot.OpenMemory(lBuffer, sizeof lBuffer, false));
    lRoot.SetPosition(16);
    KEncryptedFile lFile(kKey, 16, &lRoot, KChainedFile::kModeWrite, false);
    EXPECT_EQ(lFile.Write("0123456789abcdef", 16), 16u);

    // Far past the end of a memory stream that cannot grow: the held block
    // has nowhere to go and must not land on the block after the last one
    // written.
    lFile.SetPosition(200);
    EXPECT_EQ(lFile.Write("late", 4), 4u);
    lFile.Close();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(lBuffer) + 32, 32), std::string(32, 'm'));

    // A position whose block would end beyond 64 bits is not taken.
    ASSERT_TRUE(lRoot.OpenMemory(lBuffer, sizeof lBuffer, false));
    KEncryptedFile lAgain(kKey, 16, &lRoot, KChainedFile::kModeRead, false);
    lAgain.SetPosition(16);
    lAgain.SetPosition(INT64_MAX - 2);
    EXPECT_EQ(lAgain.Tell(), 16);
    char lRead[16];
    ASSERT_EQ(lAgain.Read(lRead, sizeof lRead), 16u);
    EXPECT_EQ(std::string(lRead, 16), "0123456789abcdef");
}
