// Tests of KMemoryFile: bounded reads, lines, seeks, and growth on write.
#include "fbxfilesdk/fileio/kmemoryfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/foundation/memorytesting.h"

namespace {
// A growable buffer from the library's allocator, freed with whatever the
// stream grew it into.
class GrowableBuffer
{
public:
    // A zero start size still allocates one byte, so the stream always gets a non-null block; the
    // memset covers only the requested bytes, so it writes nothing when the size is zero.
    explicit GrowableBuffer(size_t pSize) : mData(KMemoryAlloc(pSize ? pSize : 1)), mSize(pSize)
    {
        memset(mData, 'x', pSize);
    }
    ~GrowableBuffer() { KMemoryFree(mData); }
    // After growth the stream's block can differ from mData, so this adopts the stream's current
    // pointer and size, and the destructor then frees the block the stream holds.
    void TakeBack(KMemoryFile& pFile) { mData = pFile.GetMemoryBuffer(&mSize); }

    void* mData;
    size_t mSize;
};
} // namespace

TEST(KMemoryFile, ReadsStopAtTheEndAndIntegerReadsAreAllOrNothing)
{
    unsigned char lBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    KMemoryFile lFile;
    EXPECT_FALSE(lFile.IsOpen());
    // A null buffer is refused even with a nonzero size.
    EXPECT_FALSE(lFile.Open(static_cast<void*>(nullptr), 8, false));
    ASSERT_TRUE(lFile.Open(static_cast<void*>(lBytes), sizeof lBytes, false));

    unsigned char lRead[10] = {};
    // Asking for 10 bytes from an 8-byte stream returns only the 8 available.
    EXPECT_EQ(lFile.Read(lRead, 10), 8u);
    EXPECT_EQ(memcmp(lRead, lBytes, 8), 0);
    EXPECT_TRUE(lFile.IsEOF());

    lFile.SetPosition(6);
    uint32_t lValue = 77;
    // At position 6 only two bytes remain, so the 4-byte read fails, sets the output to 0 and
    // leaves the position at 6.
    EXPECT_FALSE(lFile.ReadUInt32(&lValue, false));
    EXPECT_EQ(lValue, 0u);
    EXPECT_EQ(lFile.Tell(), 6);

    uint16_t lShort = 0;
    // With true the bytes are read big-endian, so 7 then 8 give 0x0708; with false, as below, 1 2
    // 3 4 give 0x04030201.
    EXPECT_TRUE(lFile.ReadUInt16(&lShort, true));
    EXPECT_EQ(lShort, 0x0708);
    lFile.SetPosition(0);
    int32_t lSigned = 0;
    EXPECT_TRUE(lFile.ReadInt32(&lSigned, false));
    EXPECT_EQ(lSigned, 0x04030201);
    EXPECT_TRUE(lFile.ReadInt32(&lSigned, true));
    EXPECT_EQ(lSigned, 0x05060708);
    int8_t lByte = 1;
    // At the end even a one-byte read fails and zeroes its output.
    EXPECT_FALSE(lFile.ReadInt8(&lByte));
    EXPECT_EQ(lByte, 0);

    // A memory stream has no disk name and nothing to truncate.
    EXPECT_FALSE(lFile.OpenWithMode("whatever.fbx", "rb"));
    EXPECT_STREQ(lFile.GetFileName().Buffer(), "");
    EXPECT_EQ(lFile.Truncate(0), -1);

    // Once closed, the stream reports end of file, reads nothing and reports position 0.
    lFile.Close();
    EXPECT_FALSE(lFile.IsOpen());
    EXPECT_TRUE(lFile.IsEOF());
    EXPECT_EQ(lFile.Read(lRead, 1), 0u);
    EXPECT_EQ(lFile.Tell(), 0);
}

TEST(KMemoryFile, ReadLineStopsAfterLineFeedsAndAtTheEnd)
{
    char lText[] = {'a', 'b', '\n', 'c', 'd'};
    KMemoryFile lFile;
    ASSERT_TRUE(lFile.Open(static_cast<void*>(lText), sizeof lText, false));
    char lLine[16];

    // A size of 1 leaves room only for the terminator, so the line is empty and the position stays
    // at 0; a size of 0 returns null.
    ASSERT_NE(lFile.ReadLine(lLine, 1), nullptr);
    EXPECT_STREQ(lLine, "");
    EXPECT_EQ(lFile.Tell(), 0);
    EXPECT_EQ(lFile.ReadLine(lLine, 0), nullptr);

    ASSERT_NE(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    // The line feed is kept in the returned line.
    EXPECT_STREQ(lLine, "ab\n");
    ASSERT_NE(lFile.ReadLine(lLine, sizeof lLine), nullptr);
    // The last line is returned without a line feed, and only the next call returns null.
    EXPECT_STREQ(lLine, "cd");
    EXPECT_EQ(lFile.ReadLine(lLine, sizeof lLine), nullptr);

    lFile.SetPosition(0);
    // A size of 2 holds one character plus the terminator.
    ASSERT_NE(lFile.ReadLine(lLine, 2), nullptr);
    EXPECT_STREQ(lLine, "a");
}

TEST(KMemoryFile, SeeksClampToTheStream)
{
    char lBytes[100] = {};
    KMemoryFile lFile;
    ASSERT_TRUE(lFile.Open(static_cast<void*>(lBytes), sizeof lBytes, false));
    struct Case
    {
        int mOrigin;
        int64_t mOffset;
        int64_t mExpected;
    } lCases[] = {
        {KFile::kSeekEnd, -13, 87},
        {KFile::kSeekEnd, 5, 100},
        {KFile::kSeekBegin, -1, 0},
        {7, 40, 0},
        {KFile::kSeekBegin, 40, 40},
        {KFile::kSeekCurrent, 10, 50},
        {KFile::kSeekCurrent, INT64_MAX, 100},
        {KFile::kSeekCurrent, INT64_MIN, 0},
    };
    // Each seek starts from where the previous case left the position: from 50, adding INT64_MAX
    // clamps to 100 rather than wrapping, and from 100, adding INT64_MIN clamps to 0.
    for (const Case& lCase : lCases)
    {
        lFile.Seek(lCase.mOrigin, lCase.mOffset);
        EXPECT_EQ(lFile.Tell(), lCase.mExpected) << lCase.mOrigin << " " << lCase.mOffset;
    }
    // Unlike Seek, SetPosition ignores a position outside 0 to 100 and keeps the current one.
    lFile.SetPosition(40);
    lFile.SetPosition(101);
    EXPECT_EQ(lFile.Tell(), 40);
    lFile.SetPosition(-1);
    EXPECT_EQ(lFile.Tell(), 40);
}

TEST(KMemoryFile, FixedStreamsCutWritesAndGrowableOnesGrowWithZeroedRoom)
{
    char lFixed[4] = {};
    KMemoryFile lFile;
    ASSERT_TRUE(lFile.Open(static_cast<void*>(lFixed), sizeof lFixed, false));
    // A fixed stream writes only what fits, here 4 of 6 bytes, and once it is full it writes 0.
    EXPECT_EQ(lFile.Write("abcdef", 6), 4u);
    EXPECT_EQ(memcmp(lFixed, "abcd", 4), 0);
    EXPECT_EQ(lFile.Write("x", 1), 0u);

    struct Case
    {
        size_t mStartSize;
        size_t mWritten;
        size_t mGrownSize;
    } lCases[] = {
        {0, 5, 6},          // growth by what is missing plus one
        {1024, 10, 2048},   // growth by the stream's size
        {1024, 3000, 4025}, // growth by what is missing when that is more
    };
    // In the last case 3000 bytes are missing, which is more than the size of 1024, so the new
    // size is 1024 + 3000 + 1 = 4025.
    for (const Case& lCase : lCases)
    {
        GrowableBuffer lBuffer(lCase.mStartSize);
        KMemoryFile lGrowing;
        ASSERT_TRUE(lGrowing.Open(lBuffer.mData, lBuffer.mSize, true));
        // Seeking to the end makes the write append right after the starting size.
        lGrowing.Seek(KFile::kSeekEnd, 0);
        std::string lData(lCase.mWritten, 'd');
        EXPECT_EQ(lGrowing.Write(lData.data(), lData.size()), lData.size());
        // The buffer adopts the grown block before the checks, so the destructor frees the right
        // one.
        lBuffer.TakeBack(lGrowing);
        EXPECT_EQ(lBuffer.mSize, lCase.mGrownSize);
        const char* lBytes = static_cast<const char*>(lBuffer.mData);
        EXPECT_EQ(std::string(lBytes + lCase.mStartSize, lCase.mWritten), lData);
        // The room beyond the written bytes is zeroed and counts as content.
        for (size_t i = lCase.mStartSize + lCase.mWritten; i < lBuffer.mSize; ++i)
        {
            EXPECT_EQ(lBytes[i], 0) << i;
        }
        EXPECT_EQ(lGrowing.Tell(), static_cast<int64_t>(lCase.mStartSize + lCase.mWritten));
        // The zeroed room is part of the stream, so the position after the data is not the end.
        EXPECT_FALSE(lGrowing.IsEOF());
    }
}

TEST(KMemoryFile, WritesThatCannotGrowWriteNothing)
{
    GrowableBuffer lBuffer(16);
    KMemoryFile lFile;
    ASSERT_TRUE(lFile.Open(lBuffer.mData, lBuffer.mSize, true));
    lFile.SetPosition(16);
    {
        // While this scope lasts, reallocation fails, so the write returns 0 and the block, size
        // and position stay as they were.
        ScopedMemoryFunctions lFailing(nullptr, &FailingRealloc);
        EXPECT_EQ(lFile.Write("abc", 3), 0u);
    }
    size_t lSize = 0;
    EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), lBuffer.mData);
    EXPECT_EQ(lSize, 16u);
    EXPECT_EQ(lFile.Tell(), 16);

    // Past the 2 GiB bound the write fails whole, before any allocation.
    char lByte = 0;
    for (size_t lCount : {static_cast<size_t>(KMemoryFile::kMaxSize), SIZE_MAX})
    {
        EXPECT_EQ(lFile.Write(&lByte, lCount), 0u) << lCount;
        EXPECT_EQ(lFile.Tell(), 16);
    }
    // Open refuses a size one byte past kMaxSize.
    EXPECT_FALSE(lFile.Open(lBuffer.mData, static_cast<size_t>(KMemoryFile::kMaxSize) + 1, true));
}

TEST(KMemoryFile, PrintfWritesLongTextsWholeAndGrowsTheStream)
{
    GrowableBuffer lBuffer(8);
    KMemoryFile lFile;
    ASSERT_TRUE(lFile.Open(lBuffer.mData, lBuffer.mSize, true));
    std::string lLong(40000, 'q');
    lFile.Printf("<%s>%d", lLong.c_str(), 7);
    // The 40000-byte text plus "<", ">" and "7" gives 40003 bytes, far past the 8-byte start, so
    // Printf grew the stream.
    EXPECT_EQ(lFile.Tell(), static_cast<int64_t>(lLong.size() + 3));
    lBuffer.TakeBack(lFile);
    const char* lBytes = static_cast<const char*>(lBuffer.mData);
    EXPECT_EQ(std::string(lBytes, lLong.size() + 3), "<" + lLong + ">7");
}
