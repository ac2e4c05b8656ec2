// In-memory blocks as values: copies own their bytes, an empty source empties
// the target, and a copy that runs out of memory changes nothing.
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/foundation/memorytesting.h"

namespace {
// A block holding the bytes of pText, without its terminator.
void Fill(KFbxMemoryBlock& pBlock, const char* pText)
{
    const uint32_t lSize = uint32_t(std::strlen(pText));
    void* lData = KMemoryAlloc(lSize);
    ASSERT_NE(lData, nullptr);
    std::memcpy(lData, pText, lSize);
    ASSERT_TRUE(pBlock.SetData(lData, lSize));
}

std::string Bytes(const KFbxMemoryBlock& pBlock)
{
    return pBlock.GetData() ? std::string(static_cast<const char*>(pBlock.GetData()), pBlock.GetSize()) : "";
}

TEST(KFbxMemoryBlock, StartsWithARecordAndNoData)
{
    KFbxMemoryBlock lBlock;
    EXPECT_TRUE(lBlock.HasRecord());
    EXPECT_EQ(lBlock.GetData(), nullptr);
    EXPECT_EQ(lBlock.GetSize(), 0u);
}

TEST(KFbxMemoryBlock, CopiesOwnTheirBytes)
{
    KFbxMemoryBlock lSource;
    Fill(lSource, "Version: 6100");

    KFbxMemoryBlock lAssigned;
    Fill(lAssigned, "old bytes, freed by the copy");
    ASSERT_TRUE(lAssigned.Assign(lSource));
    KFbxMemoryBlock lConstructed(lSource);
    for (const KFbxMemoryBlock* lCopy : {&lAssigned, &lConstructed})
    {
        EXPECT_EQ(Bytes(*lCopy), "Version: 6100");
        EXPECT_NE(lCopy->GetData(), lSource.GetData());
    }

    Fill(lSource, "rewritten");
    EXPECT_EQ(Bytes(lAssigned), "Version: 6100");
    EXPECT_EQ(Bytes(lConstructed), "Version: 6100");
    EXPECT_TRUE(lAssigned.Assign(lAssigned));
    EXPECT_EQ(Bytes(lAssigned), "Version: 6100");
}

TEST(KFbxMemoryBlock, AnEmptySourceEmptiesTheTarget)
{
    KFbxMemoryBlock lWritten;
    Fill(lWritten, "written");
    const KFbxMemoryBlock lEmpty;
    ASSERT_TRUE(lWritten.Assign(lEmpty));
    EXPECT_TRUE(lWritten.HasRecord());
    EXPECT_EQ(lWritten.GetData(), nullptr);
    EXPECT_EQ(lWritten.GetSize(), 0u);

    // A size without bytes is no data.
    ASSERT_TRUE(lWritten.SetData(nullptr, 12));
    EXPECT_EQ(lWritten.GetSize(), 0u);
}

TEST(KFbxMemoryBlock, ACopyThatRunsOutOfMemoryChangesNothing)
{
    KFbxMemoryBlock lSource;
    Fill(lSource, "source");
    KFbxMemoryBlock lTarget;
    Fill(lTarget, "target");
    {
        ScopedMemoryFunctions lFailing(FailingAlloc);
        EXPECT_FALSE(lTarget.Assign(lSource));
    }
    EXPECT_EQ(Bytes(lTarget), "target");
    EXPECT_EQ(Bytes(lSource), "source");
}
} // namespace
