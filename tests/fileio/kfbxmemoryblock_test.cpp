// In-memory blocks as values: copies own their bytes, an empty source empties
// the target, and a copy that runs out of memory changes nothing; fields
// written into a block are kept as FBX bytes.
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/memorytesting.h"
#include "tests/foundation/tempfolder.h"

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

namespace {
// Writes one field named pName holding pText into the block.
bool WriteField(KFbxMemoryBlock& pBlock, const char* pName, const std::string& pText)
{
    if (!pBlock.BeginWrite())
    {
        return false;
    }
    pBlock.FieldWriteBegin(pName);
    pBlock.FieldWriteC(pText.c_str());
    pBlock.FieldWriteBlockBegin();
    pBlock.FieldWriteBegin("Inner");
    pBlock.FieldWriteI(7);
    pBlock.FieldWriteEnd();
    pBlock.FieldWriteBlockEnd();
    pBlock.FieldWriteEnd();
    return pBlock.EndWrite();
}

// The text of field pName read back from the block's bytes.
std::string ReadField(const KFbxMemoryBlock& pBlock, const char* pName)
{
    TempFolder lFolder("kfbxmemoryblock");
    const std::string lPath = lFolder.Path() + "/block.fbx";
    fbxtest::WriteBytes(lPath, Bytes(pBlock));
    KFbx lFile;
    if (!lFile.ProjectOpen(lPath.c_str(), false, true, nullptr) || !lFile.FieldReadBegin(pName))
    {
        return "<unreadable>";
    }
    const std::string lText = lFile.FieldReadC();
    EXPECT_TRUE(lFile.FieldReadBlockBegin());
    EXPECT_EQ(lFile.FieldReadNamedI("Inner", 0), 7);
    return lText;
}

TEST(KFbxMemoryBlock, EndWriteWithoutBeginWriteChangesNothing)
{
    KFbxMemoryBlock lBlock;
    Fill(lBlock, "kept");
    EXPECT_FALSE(lBlock.EndWrite());
    EXPECT_EQ(Bytes(lBlock), "kept");
}

// A write the writer refused leaves the bytes cut short or out of order: the
// block is left empty and says so. A write past what a memory block can hold
// is refused the same way.
TEST(KFbxMemoryBlock, AWriteTheWriterRefusedIsNotKept)
{
    KFbxMemoryBlock lBlock;
    ASSERT_TRUE(lBlock.BeginWrite());
    lBlock.FieldWriteBegin("Open");
    // A block end without its beginning.
    lBlock.FieldWriteBlockEnd();
    lBlock.FieldWriteEnd();
    EXPECT_FALSE(lBlock.EndWrite());
    EXPECT_EQ(lBlock.GetSize(), 0u);
    EXPECT_EQ(Bytes(lBlock), "");
}

TEST(KFbxMemoryBlock, KeepsTheFieldsWrittenIntoIt)
{
    KFbxMemoryBlock lBlock;
    ASSERT_TRUE(WriteField(lBlock, "HierarchyView", "short"));
    EXPECT_EQ(lBlock.GetSize(), 1024u);
    EXPECT_EQ(ReadField(lBlock, "HierarchyView"), "short");

    // A longer write grows the buffer; its size counts the room it grew by.
    const std::string lLong(1500, 'x');
    ASSERT_TRUE(WriteField(lBlock, "Long", lLong));
    EXPECT_GT(lBlock.GetSize(), 1500u);
    EXPECT_EQ(ReadField(lBlock, "Long"), lLong);
}

TEST(KFbxMemoryBlock, WritingIntoACopyLeavesTheSourceAlone)
{
    KFbxMemoryBlock lSource;
    ASSERT_TRUE(WriteField(lSource, "Original", "first"));
    KFbxMemoryBlock lCopy(lSource);
    ASSERT_TRUE(WriteField(lCopy, "Changed", "second"));
    EXPECT_EQ(ReadField(lSource, "Original"), "first");
    EXPECT_EQ(ReadField(lCopy, "Changed"), "second");

    // A block dropped in the middle of a write frees what it was writing.
    KFbxMemoryBlock lAbandoned;
    ASSERT_TRUE(lAbandoned.BeginWrite());
    lAbandoned.FieldWriteBegin("Never");
    lAbandoned.FieldWriteEnd();
}
} // namespace
