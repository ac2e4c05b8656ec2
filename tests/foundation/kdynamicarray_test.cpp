// Tests of KDynamicArray and KPointerArray: block growth, clamped and refused
// indices, resizing and zero fill, copies, and the failure paths with an
// allocator that runs out of memory.
#include "fbxfilesdk/foundation/kdynamicarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/foundation/memorytesting.h"

namespace {
// Every requested size, in order, refused ones included, since the size is pushed before the
// decision.
std::vector<size_t> gReallocSizes;
bool gFailReallocs = false;
// Reallocations above this many bytes are refused, as under a memory limit.
size_t gMaxReallocSize = SIZE_MAX;

void* RecordingRealloc(void* pBlock, size_t pSize)
{
    gReallocSizes.push_back(pSize);
    // A refused request returns null and leaves pBlock alone, as realloc does on failure, so the
    // array still owns its old memory.
    return gFailReallocs || pSize > gMaxReallocSize ? nullptr : realloc(pBlock, pSize);
}

// Routes the library's reallocations through RecordingRealloc for one test.
class ArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals are reset at both ends, so a refusal switched on by one test never outlives it.
        gReallocSizes.clear();
        gFailReallocs = false;
        gMaxReallocSize = SIZE_MAX;
    }
    void TearDown() override
    {
        gFailReallocs = false;
        gMaxReallocSize = SIZE_MAX;
    }

    ScopedMemoryFunctions mRecording{nullptr, &RecordingRealloc};
};

int IntAt(const KDynamicArray& pArray, int pIndex)
{
    int lValue;
    // The bytes are copied out rather than cast, so the item's address needs no int alignment.
    memcpy(&lValue, pArray.ItemAt(pIndex), sizeof(lValue));
    return lValue;
}

std::vector<int> Ints(const KDynamicArray& pArray)
{
    std::vector<int> lValues;
    for (int i = 0; i < pArray.GetCount(); ++i)
    {
        lValues.push_back(IntAt(pArray, i));
    }
    return lValues;
}

KDynamicArray MakeInts(int pStep, std::initializer_list<int> pValues)
{
    KDynamicArray lArray(pStep, sizeof(int));
    for (int lValue : pValues)
    {
        // Inserting at the count appends.
        lArray.InsertAt(lArray.GetCount(), &lValue);
    }
    return lArray;
}
} // namespace

TEST_F(ArrayTest, GrowsByWholeBlocks)
{
    KDynamicArray lSingles(0, 8);
    // A step of 0 becomes 1, so 8-byte items grow to 8 and then 16 bytes, one item per block.
    EXPECT_EQ(lSingles.GetStep(), 1);
    const double lValue = 2.5;
    lSingles.InsertAt(0, &lValue);
    lSingles.InsertAt(1, &lValue);
    EXPECT_EQ(gReallocSizes, (std::vector<size_t>{8, 16}));

    gReallocSizes.clear();
    KDynamicArray lInts(16, 4);
    for (int i = 0; i < 17; ++i)
    {
        lInts.InsertAt(i, &i);
    }
    // Sixteen 4-byte items fill one 64-byte block; the seventeenth takes a second block, 128 bytes
    // in all.
    EXPECT_EQ(gReallocSizes, (std::vector<size_t>{64, 128}));
    EXPECT_EQ(lInts.GetBlockCount(), 2);
    EXPECT_EQ(IntAt(lInts, 16), 16);

    // Init with a negative step also falls back to 1, and it drops the items and the memory.
    lInts.Init(-3, 2);
    EXPECT_EQ(lInts.GetStep(), 1);
    EXPECT_EQ(lInts.GetItemSize(), 2);
    EXPECT_EQ(lInts.GetCount(), 0);
    EXPECT_EQ(lInts.GetData(), nullptr);
}

TEST_F(ArrayTest, AppendingGrowsTheBlocksGeometrically)
{
    // Block by block, a million appends would copy the array a million times.
    KDynamicArray lArray(1, sizeof(int));
    for (int i = 0; i < 1000000; ++i)
    {
        ASSERT_EQ(lArray.AddPointer(&i), i);
    }
    // If each growth adds at least half the blocks held, 1.5 to the 35th passes a million, so
    // about 35 reallocations suffice, under the bound of 40.
    EXPECT_LT(gReallocSizes.size(), 40u);
    EXPECT_EQ(IntAt(lArray, 999999), 999999);
    // Blocks times step times item size equals the last size asked for, so the block count matches
    // the memory actually held.
    EXPECT_EQ(lArray.GetBlockCount() * lArray.GetStep() * sizeof(int), gReallocSizes.back());
}

TEST_F(ArrayTest, InsertAtClampsToTheEndAndRefusesNegativeIndices)
{
    KDynamicArray lArray = MakeInts(4, {1, 2, 3});
    const int lNine = 9, lSeven = 7, lFive = 5;
    // An index past the end lands at the end, so 100 becomes 3; 7 at 1 and 5 at 0 then shift what
    // follows.
    EXPECT_EQ(lArray.InsertAt(100, &lNine), 3);
    EXPECT_EQ(lArray.InsertAt(1, &lSeven), 1);
    EXPECT_EQ(lArray.InsertAt(0, &lFive), 0);
    EXPECT_EQ(Ints(lArray), (std::vector<int>{5, 1, 7, 2, 3, 9}));
    // A negative index is refused with -1 and the count stays at 6; AddPointer then appends at
    // index 6.
    EXPECT_EQ(lArray.InsertAt(-1, &lFive), -1);
    EXPECT_EQ(lArray.GetCount(), 6);
    EXPECT_EQ(lArray.AddPointer(&lSeven), 6);
}

TEST_F(ArrayTest, InsertingAnItemOfTheSameArrayCopiesItsValue)
{
    // A full array: the insertion reallocates while the item lies in the old memory.
    for (int lIndex : {0, 1, 3})
    {
        KDynamicArray lArray = MakeInts(4, {10, 20, 30, 40});
        ASSERT_EQ(lArray.GetCount(), lArray.GetBlockCount() * lArray.GetStep());
        // The value 30 must be read before the old memory moves; it is read back at the new index.
        EXPECT_EQ(lArray.InsertAt(lIndex, lArray.ItemAt(2)), lIndex);
        EXPECT_EQ(IntAt(lArray, lIndex), 30) << lIndex;
        EXPECT_EQ(lArray.GetCount(), 5);
    }
    KDynamicArray lRoomy = MakeInts(8, {10, 20, 30});
    // With no reallocation the shift still moves item 2 to index 3, so 30 has to be taken before
    // the shift: 30, 10, 20, 30.
    lRoomy.InsertAt(0, lRoomy.ItemAt(2));
    EXPECT_EQ(Ints(lRoomy), (std::vector<int>{30, 10, 20, 30}));
}

TEST_F(ArrayTest, RemoveAtMovesTheTailAndIgnoresIndicesOutside)
{
    const struct
    {
        int mIndex;
        std::vector<int> mLeft;
    } lCases[] = {
        {0, {2, 3, 4}}, {1, {1, 3, 4}}, {3, {1, 2, 3}}, {-1, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}}, {99, {1, 2, 3, 4}},
    };
    for (const auto& c : lCases)
    {
        KDynamicArray lArray = MakeInts(16, {1, 2, 3, 4});
        gReallocSizes.clear();
        // -1, 4 and 99 leave the array as it was; removal never reallocates, and the single block
        // stays.
        lArray.RemoveAt(c.mIndex);
        EXPECT_EQ(Ints(lArray), c.mLeft) << c.mIndex;
        EXPECT_EQ(lArray.GetBlockCount(), 1);
        EXPECT_TRUE(gReallocSizes.empty());
    }
}

TEST_F(ArrayTest, ResizeSetsTheMemoryToTheBlocksNeededAndZeroesNewItems)
{
    KDynamicArray lArray = MakeInts(16, {1, 2, 3});
    // Resizing to 0 keeps one block and the data pointer.
    EXPECT_TRUE(lArray.Resize(0));
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_EQ(lArray.GetBlockCount(), 1);
    EXPECT_NE(lArray.GetData(), nullptr);

    const int lSeven = 7;
    lArray.InsertAt(0, &lSeven);
    // 40 items at 16 per block need 3 blocks, 3 * 16 * 4 = 192 bytes; every new item reads 0.
    EXPECT_TRUE(lArray.Resize(40));
    EXPECT_EQ(lArray.GetBlockCount(), 3);
    EXPECT_EQ(gReallocSizes.back(), 3u * 16u * 4u);
    EXPECT_EQ(IntAt(lArray, 0), 7);
    for (int i = 1; i < 40; ++i)
    {
        ASSERT_EQ(IntAt(lArray, i), 0) << i;
    }

    // Shrinking gives memory back; growing inside the blocks held zeroes too.
    int lNine = 9;
    memcpy(lArray.ItemAt(5), &lNine, sizeof(lNine));
    // Shrinking to 5 needs one block; growing back to 10 inside it zeroes item 5 again, though 9
    // was written there.
    EXPECT_TRUE(lArray.Resize(5));
    EXPECT_EQ(lArray.GetBlockCount(), 1);
    EXPECT_TRUE(lArray.Resize(10));
    EXPECT_EQ(IntAt(lArray, 5), 0);

    // A negative size is refused, and the count stays at 10.
    EXPECT_FALSE(lArray.Resize(-1));
    EXPECT_EQ(lArray.GetCount(), 10);
}

TEST_F(ArrayTest, SetCountKeepsDroppedBytesUntilItemsAreAddedAgain)
{
    KDynamicArray lArray = MakeInts(16, {1, 2, 3, 4});
    EXPECT_TRUE(lArray.SetCount(2));
    EXPECT_EQ(lArray.GetCount(), 2);
    // Lowering the count leaves the bytes of item 3 in place, so 4 is still there.
    EXPECT_EQ(static_cast<const int*>(lArray.GetData())[3], 4);

    // Raising the count to 20 needs 2 blocks of 16, and items 2 onward read 0, the kept 3 and 4
    // included.
    EXPECT_TRUE(lArray.SetCount(20));
    EXPECT_EQ(lArray.GetBlockCount(), 2);
    EXPECT_EQ(Ints(lArray), (std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Adding zero items is accepted and changes nothing; negative counts are refused.
    EXPECT_TRUE(lArray.AddMultiple(0));
    EXPECT_EQ(lArray.GetCount(), 20);
    EXPECT_FALSE(lArray.SetCount(-3));
    EXPECT_FALSE(lArray.AddMultiple(-3));
    EXPECT_EQ(lArray.GetCount(), 20);

    // ResetCount keeps both blocks; Clear frees them and leaves no data.
    lArray.ResetCount();
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_EQ(lArray.GetBlockCount(), 2);
    lArray.Clear();
    EXPECT_EQ(lArray.GetData(), nullptr);
    EXPECT_EQ(lArray.GetBlockCount(), 0);
}

TEST_F(ArrayTest, FailedReallocationLeavesTheArrayAsItWas)
{
    // Two items at step 2 fill the only block, so every growth below must reallocate, and every
    // reallocation is refused.
    KDynamicArray lArray = MakeInts(2, {1, 2});
    const void* lData = lArray.GetData();
    KDynamicArray lOther = MakeInts(4, {5, 6, 7});
    gFailReallocs = true;

    const int lThree = 3;
    EXPECT_EQ(lArray.InsertAt(0, &lThree), -1);
    EXPECT_EQ(lArray.AddPointer(&lThree), -1);
    EXPECT_FALSE(lArray.AddMultiple(1));
    EXPECT_FALSE(lArray.SetCount(5));
    EXPECT_FALSE(lArray.Resize(7));
    EXPECT_FALSE(lArray.CopyFrom4ByteItems(lOther));
    // The assignment has no result to check; the expectations that follow show it left the data,
    // step and items as they were.
    lArray = lOther;

    EXPECT_EQ(lArray.GetData(), lData);
    EXPECT_EQ(lArray.GetBlockCount(), 1);
    EXPECT_EQ(lArray.GetStep(), 2);
    EXPECT_EQ(Ints(lArray), (std::vector<int>{1, 2}));

    KPointerArray lPointers;
    // The pointer array needs memory too, so its first Add is refused and it stays empty.
    EXPECT_EQ(lPointers.Add(&lArray), -1);
    EXPECT_EQ(lPointers.GetCount(), 0);
}

TEST_F(ArrayTest, AnInsertionThatFitsUnderALimitIsNotRefusedForGrowingAhead)
{
    // Full at nine blocks of one item; the limit leaves room for a tenth
    // block but not for half as many blocks again.
    KDynamicArray lArray = MakeInts(1, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(lArray.GetBlockCount(), 9);
    // 10 * 4 = 40 bytes: a tenth block fits, while growing by half from 9 asks for at least 13
    // blocks, 52 bytes.
    gMaxReallocSize = 10 * sizeof(int);
    const int lNine = 9;
    EXPECT_EQ(lArray.AddPointer(&lNine), 9);
    EXPECT_EQ(lArray.GetBlockCount(), 10);
    EXPECT_EQ(Ints(lArray), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Without room for even one block the array stays as it was.
    EXPECT_EQ(lArray.AddPointer(&lNine), -1);
    EXPECT_EQ(lArray.GetBlockCount(), 10);
    EXPECT_EQ(lArray.GetCount(), 10);
}

TEST_F(ArrayTest, UnfilledItemsAreAppendedForTheCallerToWrite)
{
    KDynamicArray lArray = MakeInts(4, {1, 2});
    // The returned pointer is the first new item, at index 2, for the caller to fill.
    int* lRun = static_cast<int*>(lArray.AddUnfilled(3));
    ASSERT_EQ(lRun, static_cast<int*>(lArray.ItemAt(2)));
    lRun[0] = 3;
    lRun[1] = 4;
    lRun[2] = 5;
    EXPECT_EQ(Ints(lArray), (std::vector<int>{1, 2, 3, 4, 5}));
    // Five items at step 4 need 2 blocks.
    EXPECT_EQ(lArray.GetBlockCount(), 2);
    // Zero, negative and oversized runs give null and leave the count at 5.
    EXPECT_EQ(lArray.AddUnfilled(0), nullptr);
    EXPECT_EQ(lArray.AddUnfilled(-1), nullptr);
    EXPECT_EQ(lArray.AddUnfilled(INT32_MAX), nullptr);
    EXPECT_EQ(lArray.GetCount(), 5);

    // Run after run, the blocks grow by half at least: few reallocations.
    gReallocSizes.clear();
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_NE(lArray.AddUnfilled(3), nullptr);
    }
    // 10000 runs of 3 add 30000 items in fewer than 30 reallocations.
    EXPECT_LT(gReallocSizes.size(), 30u);

    // Under a limit that refuses half as many blocks again, exactly the blocks
    // needed; with none to be had, nothing changes.
    KDynamicArray lSmall = MakeInts(1, {0, 1, 2, 3, 4, 5, 6, 7});
    gMaxReallocSize = 10 * sizeof(int);
    // Eight one-item blocks plus 2 need exactly 10 blocks, 40 bytes, which the limit allows; one
    // more item needs 44 bytes and is refused, and the earlier items keep their values.
    EXPECT_NE(lSmall.AddUnfilled(2), nullptr);
    EXPECT_EQ(lSmall.GetBlockCount(), 10);
    EXPECT_EQ(lSmall.AddUnfilled(1), nullptr);
    EXPECT_EQ(lSmall.GetCount(), 10);
    EXPECT_EQ(IntAt(lSmall, 7), 7);
}

TEST_F(ArrayTest, CopiesHoldTheirOwnItems)
{
    KDynamicArray lSource = MakeInts(3, {1, 2, 3, 4});
    KDynamicArray lTarget = MakeInts(16, {9});
    // The copy takes the source's step of 3, so its 4 items fill 2 blocks; the target's step of 16
    // and its item 9 are gone.
    EXPECT_TRUE(lTarget.CopyFrom4ByteItems(lSource));
    EXPECT_EQ(lTarget.GetStep(), 3);
    EXPECT_EQ(lTarget.GetBlockCount(), 2);
    KDynamicArray lCopy(lSource);
    const int lFive = 5;
    // Changing the source after both copies leaves each copy at 1, 2, 3, 4.
    lSource.InsertAt(0, &lFive);
    EXPECT_EQ(Ints(lTarget), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Ints(lCopy), (std::vector<int>{1, 2, 3, 4}));

    KDynamicArray lEmpty(5, 4);
    // Assigning an empty array leaves no data; self-assignment keeps the step at 5.
    lTarget = lEmpty;
    EXPECT_EQ(lTarget.GetCount(), 0);
    EXPECT_EQ(lTarget.GetData(), nullptr);
    lTarget = lTarget;
    EXPECT_EQ(lTarget.GetStep(), 5);
}

TEST_F(ArrayTest, PointerArrayOperations)
{
    int a = 0, b = 0, c = 0;
    KPointerArray lArray;
    // A default pointer array steps by 16 items of pointer size.
    EXPECT_EQ(lArray.GetStep(), 16);
    EXPECT_EQ(lArray.GetItemSize(), int(sizeof(void*)));
    // Removing from an empty array gives null.
    EXPECT_EQ(lArray.RemoveLast(), nullptr);
    EXPECT_EQ(lArray.Add(&a), 0);
    EXPECT_EQ(lArray.Add(&c), 1);
    EXPECT_EQ(lArray.InsertAt(1, &b), 1);
    // A negative insert is refused; GetAt outside 0 to count - 1 gives null.
    EXPECT_EQ(lArray.InsertAt(-2, &b), -1);
    EXPECT_EQ(lArray.GetAt(0), &a);
    EXPECT_EQ(lArray[1], &b);
    EXPECT_EQ(lArray.GetAt(2), &c);
    EXPECT_EQ(lArray.GetAt(3), nullptr);
    EXPECT_EQ(lArray.GetAt(-1), nullptr);

    KPointerArray lTarget(4);
    lTarget.Add(&c);
    // Assignment takes the source's step and its three pointers, dropping the target's own.
    lTarget = lArray;
    EXPECT_EQ(lTarget.GetStep(), 16);
    ASSERT_EQ(lTarget.GetCount(), 3);
    EXPECT_EQ(lTarget[0], &a);
    EXPECT_EQ(lTarget[2], &c);

    // RemoveLast gives back the last pointer and shortens only this array; the copy keeps 3.
    EXPECT_EQ(lArray.RemoveLast(), &c);
    EXPECT_EQ(lArray.RemoveLast(), &b);
    EXPECT_EQ(lArray.GetCount(), 1);
    EXPECT_EQ(lTarget.GetCount(), 3);
}
