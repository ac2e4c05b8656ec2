// Tests of KPointerMap: key order, repeated keys, growth by blocks, lookups
// outside the pairs and a failed growth.
#include "fbxfilesdk/object/kpointermap.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fbxfilesdk/foundation/kmemory.h"

namespace {
// Turns an integer into a pointer, so keys and values can be picked by number and compared in
// plain unsigned order.
void* P(uintptr_t pValue)
{
    return reinterpret_cast<void*>(pValue);
}

// A realloc that always answers null, so any growth of the map fails.
void* FailingRealloc(void*, size_t)
{
    return nullptr;
}
} // namespace

TEST(KPointerMap, KeysAddedInAnyOrderStayAscending)
{
    // A block of 4 makes the eight keys below need growth past the first block.
    KPointerMap lMap(4);
    // Descending keys, one in the middle, then the largest and smallest values: inserts land at
    // the front, the middle and both ends.
    const uintptr_t lKeys[] = {50, 40, 30, 20, 10, 35, UINTPTR_MAX, 0};
    for (uintptr_t lKey : lKeys)
    {
        // Each value is its key plus one; for UINTPTR_MAX that wraps to 0, which the lookup below
        // expects.
        lMap.Add(P(lKey), P(lKey + 1));
    }
    ASSERT_EQ(lMap.GetCount(), 8);
    const uintptr_t lSorted[] = {0, 10, 20, 30, 35, 40, 50, UINTPTR_MAX};
    for (int i = 0; i < 8; ++i)
    {
        void* lKey = nullptr;
        EXPECT_EQ(lMap.GetAt(i, &lKey), P(lSorted[i] + 1)) << i;
        EXPECT_EQ(lKey, P(lSorted[i])) << i;
    }

    int lIndex = 0;
    // 35 is the fifth key in ascending order, so Find reports index 4.
    EXPECT_EQ(lMap.Find(P(35), &lIndex), P(36));
    EXPECT_EQ(lIndex, 4);
    // The unsigned order puts the all-ones key last.
    EXPECT_EQ(lMap.Find(P(UINTPTR_MAX), &lIndex), P(0));
    EXPECT_EQ(lIndex, 7);
    // A missing key answers null and sets the index to -1, not to where the key would go.
    EXPECT_EQ(lMap.Find(P(36), &lIndex), nullptr);
    EXPECT_EQ(lIndex, -1);
    ASSERT_NE(lMap.FindPair(P(20)), nullptr);
    EXPECT_EQ(lMap.FindPair(P(20))->mValue, P(21));
    EXPECT_EQ(lMap.FindPair(P(21)), nullptr);
}

TEST(KPointerMap, RepeatedKeyGoesBeforeItsEquals)
{
    // Add of a key already present inserts a second pair ahead of the first one and returns its
    // index, 0.
    KPointerMap lMap(20);
    lMap.Add(P(5), P(100));
    lMap.Add(P(7), P(300));
    EXPECT_EQ(lMap.Add(P(5), P(200)), 0);
    ASSERT_EQ(lMap.GetCount(), 3);
    EXPECT_EQ(lMap.GetAt(0), P(200));
    EXPECT_EQ(lMap.GetAt(1), P(100));
    int lIndex = -2;
    EXPECT_EQ(lMap.Find(P(5), &lIndex), P(200));
    EXPECT_EQ(lIndex, 0);
}

TEST(KPointerMap, GrowsOneBlockAtATimeAndClears)
{
    // Capacity stays 0 until the first Add and then grows by 20 pairs at a time: 20, then 40 on
    // the 21st pair.
    KPointerMap lMap(20);
    EXPECT_EQ(lMap.GetCapacity(), 0);
    lMap.Add(P(1), P(1));
    EXPECT_EQ(lMap.GetCapacity(), 20);
    for (uintptr_t i = 2; i <= 20; ++i)
    {
        lMap.Add(P(i), P(i));
    }
    EXPECT_EQ(lMap.GetCapacity(), 20);
    lMap.Add(P(21), P(21));
    EXPECT_EQ(lMap.GetCapacity(), 40);
    EXPECT_EQ(lMap.GetAt(20), P(21));

    // Clear releases the storage as well as the pairs, so capacity is 0 again.
    lMap.Clear();
    EXPECT_EQ(lMap.GetCount(), 0);
    EXPECT_EQ(lMap.GetCapacity(), 0);
    EXPECT_EQ(lMap.Find(P(1)), nullptr);
}

TEST(KPointerMap, OutOfRangeAndEmptyLookupsAnswerNull)
{
    KPointerMap lMap(0);
    int lIndex = 3;
    EXPECT_EQ(lMap.Find(P(0), &lIndex), nullptr);
    EXPECT_EQ(lIndex, -1);
    EXPECT_EQ(lMap.FindPair(P(0)), nullptr);
    lMap.Add(P(9), P(90));
    void* lKey = P(1);
    // Positions -1 and 1 lie outside the single pair; both answer null and leave the key
    // untouched.
    EXPECT_EQ(lMap.GetAt(-1, &lKey), nullptr);
    EXPECT_EQ(lMap.GetAt(1, &lKey), nullptr);
    EXPECT_EQ(lKey, P(1));
    // A step below 1 still makes room for each new pair.
    lMap.Add(P(8), P(80));
    EXPECT_EQ(lMap.GetAt(0), P(80));
}

TEST(KPointerMap, FailedGrowthLeavesTheMapAsItWas)
{
    KPointerMap lMap(1);
    lMap.Add(P(1), P(10));
    // The memory functions are process-wide, so the saved set goes back right after the one
    // failing Add.
    const KMemoryFunctions lSaved = KMemoryGetFunctions();
    KMemoryFunctions lFailing = lSaved;
    lFailing.mRealloc = &FailingRealloc;
    KMemorySetFunctions(lFailing);
    const int lResult = lMap.Add(P(0), P(20));
    KMemorySetFunctions(lSaved);

    EXPECT_EQ(lResult, -1);
    EXPECT_EQ(lMap.GetCount(), 1);
    EXPECT_EQ(lMap.GetAt(0), P(10));
}

TEST(KPointerMap, BinarySearchGivesTheInsertionIndex)
{
    const KPointerMap::KPair lPairs[] = {{P(2), nullptr}, {P(4), nullptr}, {P(4), nullptr}, {P(6), nullptr}};
    struct Case
    {
        uintptr_t mKey;
        int mIndex;
        bool mFound;
    } lCases[] = {{1, 0, false}, {2, 0, true}, {3, 1, false}, {4, 1, true}, {6, 3, true}, {7, 4, false}};
    // When found, the index is the first pair with that key, so 4 gives 1; otherwise it is where
    // the key would be inserted, so 7 gives 4.
    for (const Case& lCase : lCases)
    {
        int lIndex = -1;
        EXPECT_EQ(KPointerMap::BinarySearch(P(lCase.mKey), lPairs, 4, lIndex), lCase.mFound) << lCase.mKey;
        EXPECT_EQ(lIndex, lCase.mIndex) << lCase.mKey;
    }
    int lIndex = -1;
    // No pairs at all: not found, index 0.
    EXPECT_FALSE(KPointerMap::BinarySearch(P(1), nullptr, 0, lIndex));
    EXPECT_EQ(lIndex, 0);
}
