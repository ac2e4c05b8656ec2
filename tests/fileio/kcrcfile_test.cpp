// Tests of KCrcFile: the CRC-32 value, the CRC appended on close and the check
// that a changed or cut byte fails.
#include "fbxfilesdk/fileio/kcrcfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/foundation/tempfolder.h"
#include "tests/formatbytes.h"

namespace {
// Checks pBytes through a KCrcFile for reading over a memory root.
bool CheckBytes(std::string pBytes, int64_t pPosition = 0, int64_t* pPositionAfter = nullptr)
{
    // pBytes is taken by value so the memory root gets a writable buffer that lives until the
    // check ends; an empty string gives a zero-length buffer.
    KChainedFile lRoot(0, nullptr, KChainedFile::kModeClosed, false);
    if (!lRoot.OpenMemory(&pBytes[0], pBytes.size(), false))
    {
        return false;
    }
    lRoot.SetPosition(pPosition);
    KCrcFile lCrc(0, &lRoot, KChainedFile::kModeRead, false);
    // Reporting the root's position after Check lets callers see whether the check puts it back
    // where it started.
    bool lPassed = lCrc.Check();
    if (pPositionAfter)
    {
        *pPositionAfter = lRoot.Tell();
    }
    return lPassed;
}
} // namespace

TEST(KCrcFile, ComputesTheBzip2VariantAndKeepsThePosition)
{
    std::string lText = "123456789";
    KChainedFile lRoot(0, nullptr, KChainedFile::kModeClosed, false);
    ASSERT_TRUE(lRoot.OpenMemory(&lText[0], lText.size(), false));
    lRoot.SetPosition(3);
    KCrcFile lCrc(0, &lRoot, KChainedFile::kModeRead, false);
    // The expected value belongs to all nine digits, not to the six after position 3, so the sum
    // runs over the stream from its start; ComputeCrc returns the register before its final
    // inversion, hence the ~.
    EXPECT_EQ(~lCrc.ComputeCrc(), 0xFC891918u);
    EXPECT_EQ(lRoot.Tell(), 3);

    // Nothing to run over leaves the starting register.
    KChainedFile lClosed(0, nullptr, KChainedFile::kModeClosed, false);
    KCrcFile lOverClosed(0, &lClosed, KChainedFile::kModeRead, false);
    // With no bytes to run over, the register keeps its starting value of all ones, and the check
    // fails.
    EXPECT_EQ(lOverClosed.ComputeCrc(), 0xFFFFFFFFu);
    EXPECT_FALSE(lOverClosed.Check());
}

TEST(KCrcFile, AppendsOnCloseAndAnyChangedOrCutByteFailsTheCheck)
{
    TempFolder lTemp("kcrcfile_test");
    std::string lName = lTemp.Path() + "/checked.bin";
    const std::string lData = formatbytes::BinaryFileStart() + std::string(1, '\0') + " some content";
    {
        KChainedFile* lRoot = new KChainedFile(0, nullptr, KChainedFile::kModeClosed, false);
        ASSERT_TRUE(lRoot->OpenWithMode(lName.c_str(), "w+b"));
        // The heap root goes to the CRC file with the last argument true; closing it appends four
        // bytes after the data, as the size check below shows.
        KCrcFile lCrc(0, lRoot, KChainedFile::kModeWrite, true);
        lCrc.Write(lData.data(), lData.size());
        lCrc.Close();
    }
    std::ifstream lIn(lName, std::ios::binary);
    std::string lFile((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
    ASSERT_EQ(lFile.size(), lData.size() + 4);
    EXPECT_EQ(lFile.compare(0, lData.size(), lData), 0);

    int64_t lPositionAfter = -1;
    // Starting at position 7 still passes and leaves the root at 7, so Check covers the whole
    // stream whatever the position.
    EXPECT_TRUE(CheckBytes(lFile, 7, &lPositionAfter));
    EXPECT_EQ(lPositionAfter, 7);

    for (size_t i = 0; i < lFile.size(); ++i)
    {
        std::string lFlipped = lFile;
        // Flipping the low bit of any byte, the four appended ones included, must fail the check.
        lFlipped[i] = static_cast<char>(lFlipped[i] ^ 0x01);
        EXPECT_FALSE(CheckBytes(lFlipped)) << "byte " << i;
    }
    // One byte short, or one zero byte too many, must also fail.
    EXPECT_FALSE(CheckBytes(lFile.substr(0, lFile.size() - 1)));
    EXPECT_FALSE(CheckBytes(lFile + '\0'));
    // Four bytes or fewer pass only when they happen to match.
    EXPECT_FALSE(CheckBytes(lFile.substr(lFile.size() - 4)));
    EXPECT_FALSE(CheckBytes(std::string()));

    // A stream checked in write mode never passes.
    KChainedFile lRoot(0, nullptr, KChainedFile::kModeClosed, false);
    ASSERT_TRUE(lRoot.OpenMemory(&lFile[0], lFile.size(), false));
    KCrcFile lWriting(0, &lRoot, KChainedFile::kModeWrite, false);
    EXPECT_FALSE(lWriting.Check());
}

TEST(KCrcFile, ClosingAReadStreamWritesNothing)
{
    TempFolder lTemp("kcrcfile_test");
    std::string lName = lTemp.Path() + "/read.bin";
    std::ofstream(lName, std::ios::binary) << "abcdef";
    KChainedFile lRoot(0, nullptr, KChainedFile::kModeClosed, false);
    ASSERT_TRUE(lRoot.OpenWithMode(lName.c_str(), "r+b"));
    KCrcFile lCrc(0, &lRoot, KChainedFile::kModeRead, false);
    lCrc.Close();
    EXPECT_FALSE(lRoot.IsOpen());
    std::ifstream lIn(lName, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>()), "abcdef");
}
