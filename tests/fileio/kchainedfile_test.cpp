// Tests of KChainedFile: the end file it makes, its modes, and forwarding
// through an inner link.
#include "fbxfilesdk/fileio/kchainedfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/foundation/tempfolder.h"

TEST(KChainedFile, ModeFollowsTheOpen)
{
    TempFolder lTemp("kchainedfile_test");
    std::string lName = lTemp.Path() + "/data.bin";
    std::ofstream(lName) << "abc";
    char lBytes[4] = {};

    // Built with no inner link and closed: reads give nothing, the position stays 0 and no buffer
    // is handed out.
    KChainedFile lFile(0, nullptr, KChainedFile::kModeClosed, true);
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_EQ(lFile.Read(lBytes, 1), 0u);
    EXPECT_EQ(lFile.Tell(), 0);
    // Preset to 99 so that the checks here and after the loop can show that a null answer leaves
    // the size untouched.
    size_t lSize = 99;
    EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), nullptr);

    std::string lNew = lTemp.Path() + "/new.bin";
    std::string lMissing = lTemp.Path() + "/missing";
    struct Case
    {
        const char* mWhat;
        std::function<bool()> mOpen;
        int mMode;
    } lCases[] = {
        {"r+b", [&] { return lFile.OpenWithMode(lName.c_str(), "r+b"); }, KChainedFile::kModeRead},
        {"wb", [&] { return lFile.OpenWithMode(lNew.c_str(), "wb"); }, KChainedFile::kModeWrite},
        {"access 0", [&] { return lFile.Open(lName.c_str(), KFile::kAccessRead, false); }, KChainedFile::kModeRead},
        {"access 2 text", [&] { return lFile.Open(lNew.c_str(), KFile::kAccessReadWrite, true); },
         KChainedFile::kModeWrite},
        {"access 4", [&] { return lFile.Open(lNew.c_str(), 4, false); }, KChainedFile::kModeClosed},
        {"missing", [&] { return lFile.OpenWithMode(lMissing.c_str(), "rb"); }, KChainedFile::kModeClosed},
        {"memory", [&] { return lFile.OpenMemory(lBytes, sizeof lBytes, false); }, KChainedFile::kModeRead},
        {"null memory", [&] { return lFile.OpenMemory(nullptr, 4, false); }, KChainedFile::kModeClosed},
    };
    // Every case reopens the same object with no Close between, so a failing open must leave it
    // closed whatever the case before had opened.
    for (const Case& lCase : lCases)
    {
        // The open's answer and IsOpen both follow from the expected mode, so an expected mode of
        // closed means the open must fail.
        EXPECT_EQ(lCase.mOpen(), lCase.mMode != KChainedFile::kModeClosed) << lCase.mWhat;
        EXPECT_EQ(lFile.GetMode(), lCase.mMode) << lCase.mWhat;
        EXPECT_EQ(lFile.IsOpen(), lCase.mMode != KChainedFile::kModeClosed) << lCase.mWhat;
    }

    // Only a memory end file hands out a buffer.
    ASSERT_TRUE(lFile.OpenWithMode(lName.c_str(), "rb"));
    EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), nullptr);
    EXPECT_EQ(lSize, 99u);
    ASSERT_TRUE(lFile.OpenMemory(lBytes, sizeof lBytes, false));
    EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), lBytes);
    EXPECT_EQ(lSize, 4u);

    lFile.Close();
    EXPECT_EQ(lFile.GetMode(), KChainedFile::kModeClosed);
    EXPECT_FALSE(lFile.IsOpen());
}

TEST(KChainedFile, ForwardsThroughAnInnerLinkAndPrintfWritesTheText)
{
    char lBytes[32] = {};
    // Heap-allocated and never deleted here; it goes to lOuter with the last argument true, as
    // each heap link in these tests does, while stack links go with false.
    KChainedFile* lRoot = new KChainedFile(0, nullptr, KChainedFile::kModeClosed, true);
    KChainedFile lOuter(0, lRoot, KChainedFile::kModeClosed, true);
    ASSERT_TRUE(lOuter.OpenMemory(lBytes, sizeof lBytes, false));
    // The memory is opened at the innermost link: the root reports open though only lOuter was
    // asked.
    EXPECT_TRUE(lRoot->IsOpen());

    lOuter.Printf("%s=%d;", "n", 42);
    EXPECT_EQ(lOuter.Tell(), 5);
    EXPECT_EQ(std::string(lBytes, 5), "n=42;");
    // Seeking by -2 from the end of the 32-byte buffer lands at 30, and the root reports that
    // position, so seeks pass down the chain.
    lOuter.Seek(KFile::kSeekEnd, -2);
    EXPECT_EQ(lRoot->Tell(), 30);
    lOuter.SetPosition(0);
    char lLine[8];
    ASSERT_NE(lOuter.ReadLine(lLine, sizeof lLine), nullptr);
    EXPECT_STREQ(lLine, "n=42;");
    EXPECT_EQ(lOuter.HasError(), 0);
    // A memory end file cannot be truncated and answers -1.
    EXPECT_EQ(lOuter.Truncate(0), -1);

    lOuter.Close();
    EXPECT_FALSE(lRoot->IsOpen());
}
