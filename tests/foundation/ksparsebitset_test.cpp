// Sparse bit set: block layout and merging, the find operations, copies that
// share memory until written, a long random run against std::set, and use
// before, during and after the memory pools' lifetime.
#include "fbxfilesdk/foundation/ksparsebitset.h"

#include <cstdlib>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/foundation/memorytesting.h"

namespace {
bool Set(KSparseBitSet& pSet, int pBit)
{
    const int lSlot = pSet.FindChunk(KBitRange{pBit >> 5, 1});
    return lSlot >= 0 && pSet.SetBit(lSlot, pBit) >= 0;
}

bool IsSet(const KSparseBitSet& pSet, int pBit)
{
    int lIndex;
    return pSet.FindNextBit(lIndex, pBit, pBit, KSparseBitSet::eSet) == 0 && lIndex == pBit;
}

// The first free id as the world takes it: the lowest clear bit, else one past the
// highest set bit.
int LowestFree(const KSparseBitSet& pSet)
{
    int lIndex;
    if (pSet.FindNextBit(lIndex, 0, -1, KSparseBitSet::eClear) == 0)
        return lIndex;
    return pSet.FindHighestBit() + 1;
}

void ExpectBlocks(const KSparseBitSet& pSet, std::initializer_list<KBitRange> pRanges)
{
    ASSERT_EQ(pSet.GetBlockCount(), int(pRanges.size()));
    int lSlot = 0;
    for (const KBitRange& lRange : pRanges)
    {
        EXPECT_EQ(pSet.GetBlockRange(lSlot).mStart, lRange.mStart) << "slot " << lSlot;
        EXPECT_EQ(pSet.GetBlockRange(lSlot).mLength, lRange.mLength) << "slot " << lSlot;
        ++lSlot;
    }
}

// Starts the pools for one test and stops them again.
class WithPools : public testing::Test
{
protected:
    void SetUp() override { KMemoryReusePool::Initialize(); }
    void TearDown() override { KMemoryReusePool::Shutdown(); }
};
} // namespace

TEST(BitRange, IntersectReportsEqualityAndOverlap)
{
    KBitRange lOut;
    EXPECT_TRUE(KBitRange::Intersect({3, 4}, {3, 4}, lOut));
    EXPECT_EQ(lOut.mStart, 3);
    EXPECT_FALSE(KBitRange::Intersect({0, 4}, {2, 10}, lOut));
    EXPECT_EQ(lOut.mStart, 2);
    EXPECT_EQ(lOut.mLength, 2);
    EXPECT_FALSE(KBitRange::Intersect({0, 2}, {5, 1}, lOut));
    EXPECT_LE(lOut.mLength, 0);
}

TEST_F(WithPools, BlocksAreCreatedAndMergedByDistance)
{
    KSparseBitSet lSet;
    ASSERT_TRUE(Set(lSet, 0));
    ExpectBlocks(lSet, {{0, 1}});
    ASSERT_TRUE(Set(lSet, 100));
    ExpectBlocks(lSet, {{0, 4}});
    ASSERT_TRUE(Set(lSet, 1000));
    ExpectBlocks(lSet, {{0, 4}, {31, 1}});
    // A block below the first one goes first in the list.
    ASSERT_TRUE(Set(lSet, 20000));
    ASSERT_TRUE(Set(lSet, 5000));
    ExpectBlocks(lSet, {{0, 4}, {31, 1}, {156, 1}, {625, 1}});
    // Word 22 reaches word 31 but not words 0-3.
    ASSERT_TRUE(Set(lSet, 22 * 32 + 7));
    ExpectBlocks(lSet, {{0, 4}, {22, 10}, {156, 1}, {625, 1}});
    // Word 12 reaches words 0-3; the widened block then reaches words 22-31.
    ASSERT_TRUE(Set(lSet, 12 * 32 + 7));
    ExpectBlocks(lSet, {{0, 32}, {156, 1}, {625, 1}});
    for (int lBit : {0, 100, 1000, 711, 391, 5000, 20000})
        EXPECT_TRUE(IsSet(lSet, lBit)) << lBit;
    EXPECT_FALSE(IsSet(lSet, 99));
    EXPECT_EQ(lSet.FindHighestBit(), 20000);
}

TEST_F(WithPools, FindOperations)
{
    KSparseBitSet lEmpty;
    int lIndex = 5;
    EXPECT_NE(lEmpty.FindNextBit(lIndex, 0, -1, KSparseBitSet::eClear), 0);
    EXPECT_EQ(lIndex, -1);
    EXPECT_EQ(lEmpty.FindHighestBit(), -1);
    EXPECT_EQ(LowestFree(lEmpty), 0);

    KSparseBitSet lLow;
    for (int i = 0; i <= 5; ++i)
        Set(lLow, i);
    EXPECT_EQ(LowestFree(lLow), 6);

    KSparseBitSet lHigh;
    Set(lHigh, 2 * 32 + 3);
    EXPECT_EQ(LowestFree(lHigh), 0);
    EXPECT_EQ(lHigh.FindNextBit(lIndex, -1, -1, KSparseBitSet::eSet), 0);
    EXPECT_EQ(lIndex, 67);
    // From inside the gap, the next set bit lies in the block.
    EXPECT_EQ(lHigh.FindNextBit(lIndex, 10, -1, KSparseBitSet::eSet), 0);
    EXPECT_EQ(lIndex, 67);
    EXPECT_EQ(lHigh.FindNextBit(lIndex, 10, -1, KSparseBitSet::eAnyValue), 0);
    EXPECT_EQ(lIndex, 10);
    // An end bit before the block stops the search for a set bit.
    EXPECT_NE(lHigh.FindNextBit(lIndex, 0, 40, KSparseBitSet::eSet), 0);

    KSparseBitSet lFull;
    for (int i = 0; i < 32; ++i)
        Set(lFull, i);
    EXPECT_NE(lFull.FindNextBit(lIndex, 0, -1, KSparseBitSet::eClear), 0);
    EXPECT_EQ(LowestFree(lFull), 32);
    EXPECT_TRUE(lFull.ClearBit(17));
    EXPECT_EQ(LowestFree(lFull), 17);
    EXPECT_EQ(lFull.FindHighestBit(), 31);
    EXPECT_TRUE(lFull.ClearBit(5000));

    // Bits at the top of the range and bad arguments.
    KSparseBitSet lTop;
    EXPECT_TRUE(Set(lTop, 2147483647));
    EXPECT_EQ(lTop.FindHighestBit(), 2147483647);
    EXPECT_EQ(lTop.FindChunk(KBitRange{-1, 1}), -1);
    EXPECT_EQ(lTop.FindChunk(KBitRange{0, 0}), -1);
    EXPECT_EQ(lTop.FindChunk(KBitRange{(2147483647 >> 5), 2}), -1);
    EXPECT_EQ(lTop.SetBit(0, 5), -1);
    EXPECT_EQ(lTop.SetBit(3, 2147483647), -1);
}

TEST_F(WithPools, CopiesShareUntilWritten)
{
    KSparseBitSet lFirst;
    Set(lFirst, 3);
    Set(lFirst, 500);
    lFirst.SetCachedNumber(42);

    KSparseBitSet lCopy(lFirst);
    EXPECT_EQ(lCopy.GetCachedNumber(), 42);
    ASSERT_TRUE(Set(lCopy, 4));
    EXPECT_EQ(lCopy.GetCachedNumber(), -1);
    EXPECT_EQ(lFirst.GetCachedNumber(), 42);
    EXPECT_FALSE(IsSet(lFirst, 4));
    EXPECT_TRUE(IsSet(lCopy, 4));

    // A merge in a copy leaves the original's blocks alone.
    KSparseBitSet lMerged = lFirst;
    ASSERT_TRUE(Set(lMerged, 300));
    ExpectBlocks(lFirst, {{0, 1}, {15, 1}});
    ExpectBlocks(lMerged, {{0, 16}});
    EXPECT_TRUE(IsSet(lMerged, 500));

    KSparseBitSet lAssigned;
    Set(lAssigned, 9);
    lAssigned = lFirst;
    lAssigned = lAssigned;
    EXPECT_TRUE(lFirst.ClearBit(3));
    EXPECT_TRUE(IsSet(lAssigned, 3));
    EXPECT_FALSE(IsSet(lAssigned, 9));
    EXPECT_FALSE(IsSet(lFirst, 3));
    EXPECT_TRUE(IsSet(lCopy, 3));
}

TEST_F(WithPools, RandomRunMatchesASetOfIntegers)
{
    std::mt19937 lRandom(1234);
    KSparseBitSet lSet;
    std::set<int> lModel;
    KSparseBitSet lSnapshot;
    std::set<int> lSnapshotModel;
    for (int lStep = 0; lStep < 6000; ++lStep)
    {
        // Clustered and scattered bits, so that blocks form, grow and merge.
        const int lBit = lStep % 3 ? int(lRandom() % 4000) : int(lRandom() % 200000);
        if (lRandom() % 4 == 0)
        {
            ASSERT_TRUE(lSet.ClearBit(lBit));
            lModel.erase(lBit);
        }
        else
        {
            ASSERT_TRUE(Set(lSet, lBit));
            lModel.insert(lBit);
        }
        if (lStep % 500 == 0)
        {
            lSnapshot = lSet;
            lSnapshotModel = lModel;
        }
        if (lStep % 97 != 0)
            continue;

        int lExpectedFree = 0;
        while (lModel.count(lExpectedFree))
            ++lExpectedFree;
        ASSERT_EQ(LowestFree(lSet), lExpectedFree) << "step " << lStep;
        ASSERT_EQ(lSet.FindHighestBit(), lModel.empty() ? -1 : *lModel.rbegin());
        const int lStart = int(lRandom() % 200000);
        const auto lNext = lModel.lower_bound(lStart);
        int lIndex;
        if (lNext == lModel.end())
            ASSERT_NE(lSet.FindNextBit(lIndex, lStart, -1, KSparseBitSet::eSet), 0);
        else
        {
            ASSERT_EQ(lSet.FindNextBit(lIndex, lStart, -1, KSparseBitSet::eSet), 0);
            ASSERT_EQ(lIndex, *lNext);
        }
        // Blocks stay ordered and apart.
        for (int lSlot = 1; lSlot < lSet.GetBlockCount(); ++lSlot)
        {
            const KBitRange lBefore = lSet.GetBlockRange(lSlot - 1);
            ASSERT_LT(lBefore.mStart + lBefore.mLength, lSet.GetBlockRange(lSlot).mStart);
        }
    }
    for (int lBit = 0; lBit < 4000; ++lBit)
        ASSERT_EQ(IsSet(lSnapshot, lBit), lSnapshotModel.count(lBit) == 1) << lBit;
    for (int lBit : lModel)
        ASSERT_TRUE(IsSet(lSet, lBit)) << lBit;
}

TEST(SparseBitSetMemory, WorksBeforeDuringAndAfterThePools)
{
    ASSERT_EQ(KMemoryReusePool::GetCurrentPool(), nullptr);
    KSparseBitSet lEarly;
    for (int i = 0; i < 40; ++i)
        Set(lEarly, i * 300);

    KMemoryReusePool::Initialize();
    KSparseBitSet lCopy(lEarly);
    for (int i = 0; i < 40; ++i)
        lCopy.ClearBit(i * 300);
    Set(lCopy, 7);
    // The bit set made its own pool current on first use.
    EXPECT_NE(KMemoryReusePool::GetCurrentPool(), nullptr);
    KSparseBitSet lDuring;
    Set(lDuring, 12345);
    KMemoryReusePool::Shutdown();
    EXPECT_EQ(KMemoryReusePool::GetCurrentPool(), nullptr);

    Set(lDuring, 99999);
    Set(lEarly, 5);
    EXPECT_TRUE(IsSet(lDuring, 12345));
    EXPECT_TRUE(IsSet(lEarly, 300));
    EXPECT_TRUE(IsSet(lCopy, 7));
    EXPECT_FALSE(IsSet(lCopy, 300));
}

TEST(SparseBitSetMemory, FailedAllocationLeavesTheSetAsItWas)
{
    KSparseBitSet lSet;
    Set(lSet, 1);
    KSparseBitSet lCopy(lSet);

    KSparseBitSet lEmpty;
    int lEmptySlot, lSetResult;
    bool lCleared;
    {
        ScopedMemoryFunctions lFailing(&FailingAlloc, &FailingRealloc);
        lEmptySlot = lEmpty.FindChunk(KBitRange{0, 1});
        const int lCopySlot = lCopy.FindChunk(KBitRange{0, 1});
        lSetResult = lCopySlot >= 0 ? lCopy.SetBit(lCopySlot, 2) : -1;
        lCleared = lCopy.ClearBit(1);
    }

    EXPECT_EQ(lEmptySlot, -1);
    EXPECT_EQ(lEmpty.GetBlockCount(), 0);
    // The shared block needs a private copy before either change.
    EXPECT_EQ(lSetResult, -1);
    EXPECT_FALSE(lCleared);
    EXPECT_TRUE(IsSet(lCopy, 1));
    EXPECT_FALSE(IsSet(lCopy, 2));
    EXPECT_TRUE(IsSet(lSet, 1));
}
