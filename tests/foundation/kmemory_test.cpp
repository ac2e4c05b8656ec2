// Tests of the allocation entry points and of KMemoryReusePool: size rounding,
// reuse, bypass of large blocks, alignment, the byte limit, realloc copies,
// allocator failure and the process-wide pool list.
#include "fbxfilesdk/foundation/kmemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "tests/foundation/memorytesting.h"

namespace {
// Counts what the pool asks of the allocator, fills fresh blocks with 0xAB and
// can be told to fail.
class RecordingAlloc : public KMemoryReusePool::IXAlloc
{
public:
    void* Alloc(size_t pSize) override
    {
        ++mAllocs;
        if (mFail)
        {
            return nullptr;
        }
        void* lBlock = malloc(pSize);
        memset(lBlock, 0xAB, pSize);
        mLastBlock = lBlock;
        return lBlock;
    }
    void* Realloc(void* pBlock, size_t pSize) override { return realloc(pBlock, pSize); }
    void Free(void* pBlock) override
    {
        ++mFrees;
        free(pBlock);
    }

    int mAllocs = 0;
    int mFrees = 0;
    bool mFail = false;
    void* mLastBlock = nullptr;
};

uint8_t GapOf(const void* pAddress)
{
    return static_cast<const uint8_t*>(pAddress)[-4];
}

uint32_t BlockSizeOf(const void* pAddress)
{
    uint32_t lSize;
    memcpy(&lSize, static_cast<const char*>(pAddress) - 8, sizeof(lSize));
    return lSize;
}

int gFreedCount = 0;
void CountingFree(void* pBlock)
{
    ++gFreedCount;
    free(pBlock);
}
} // namespace

TEST(KMemory, EntryPointsCallThroughTheTableAndIgnoreNullFrees)
{
    ScopedMemoryFunctions lCounting(nullptr, nullptr, &CountingFree);
    gFreedCount = 0;

    KMemoryFree(nullptr);
    EXPECT_EQ(gFreedCount, 0);
    int* lZeroed = static_cast<int*>(KMemoryCalloc(4, sizeof(int)));
    ASSERT_NE(lZeroed, nullptr);
    EXPECT_EQ(lZeroed[0] | lZeroed[1] | lZeroed[2] | lZeroed[3], 0);
    void* lGrown = KMemoryRealloc(lZeroed, 64);
    ASSERT_NE(lGrown, nullptr);
    KMemoryFree(lGrown);
    KMemoryFree(KMemoryAlloc(8));
    EXPECT_EQ(gFreedCount, 2);
}

TEST(KMemory, FailedRequestsAreCountedUnlessOptionalOrEmpty)
{
    const struct
    {
        const char* what;
        void* (*request)();
        size_t counted;
    } kCases[] = {
        {"allocation", [] { return KMemoryAlloc(8); }, 1},
        {"zeroed allocation", [] { return KMemoryCalloc(2, 8); }, 1},
        {"reallocation", [] { return KMemoryRealloc(nullptr, 8); }, 1},
        // A reallocation to nothing may answer null without failing.
        {"reallocation to 0 bytes", [] { return KMemoryRealloc(nullptr, 0); }, 0},
        {"optional allocation", [] { return KMemoryAllocOptional(8); }, 0},
    };
    ScopedMemoryFunctions lFailing(&FailingAlloc, &FailingRealloc);
    KMemoryFunctions lFunctions = KMemoryGetFunctions();
    lFunctions.mCalloc = [](size_t, size_t) -> void* { return nullptr; };
    KMemorySetFunctions(lFunctions);
    for (const auto& c : kCases)
    {
        const size_t lBefore = KMemoryGetFailureCount();
        EXPECT_EQ(c.request(), nullptr) << c.what;
        EXPECT_EQ(KMemoryGetFailureCount() - lBefore, c.counted) << c.what;
    }
}

TEST(KMemory, ALimitRefusesRequestsPastItsBytesAndFreesGiveThemBack)
{
    const size_t kLimit = 1 << 20;
    void* lOld = KMemoryAlloc(kLimit / 2);
    ASSERT_NE(nullptr, lOld);
    {
        KMemoryLimitScope lLimit(kLimit);
        const size_t lFailures = KMemoryGetFailureCount();
        void* lHalf = KMemoryAlloc(kLimit / 2);
        ASSERT_NE(nullptr, lHalf);
        const struct
        {
            const char* mWhat;
            void* (*mRequest)();
        } kPastTheLimit[] = {
            {"alloc", [] { return KMemoryAlloc(kLimit / 2 + 1); }},
            {"calloc", [] { return KMemoryCalloc(kLimit / 16 + 1, 8); }},
            {"calloc overflowing", [] { return KMemoryCalloc(SIZE_MAX / 2, 4); }},
            {"optional", [] { return KMemoryAllocOptional(kLimit); }},
            {"huge", [] { return KMemoryAlloc(SIZE_MAX); }},
        };
        for (const auto& lCase : kPastTheLimit)
        {
            EXPECT_EQ(nullptr, lCase.mRequest()) << lCase.mWhat;
        }
        EXPECT_EQ(nullptr, KMemoryRealloc(lHalf, kLimit + 1));
        // An inner scope leaves the outer limit in force.
        {
            KMemoryLimitScope lInner(SIZE_MAX);
            EXPECT_EQ(nullptr, KMemoryAlloc(kLimit));
        }
        // A block from before the scope, freed in it, makes room too.
        KMemoryFree(lOld);
        void* lGrown = KMemoryRealloc(lHalf, kLimit);
        EXPECT_NE(nullptr, lGrown);
        KMemoryFree(lGrown);
        EXPECT_EQ(lFailures + 6, KMemoryGetFailureCount());
    }
    // Without a scope nothing is held back.
    void* lLarge = KMemoryAlloc(4 * kLimit);
    EXPECT_NE(nullptr, lLarge);
    KMemoryFree(lLarge);
}

// The edges of a limit: a request that takes the bytes held exactly to the
// limit is allowed and one byte more is refused, whatever the request; a
// block shrunk by realloc gives its bytes back, and one refused its growth
// stays as it was. Each row then asks for exactly the room left, and for one
// byte more. A block costs the heap its bytes and the allocator's size word
// before them; blocks kept are of sizes the runtime allocator hands out
// exactly, so that the bytes held are those asked for and that word.
TEST(KMemory, ALimitAllowsRequestsUpToItsLastByte)
{
    const size_t kLimit = 4016;
    const size_t kWord = sizeof(size_t);
    // The largest request a limit with nothing held allows.
    const size_t kFill = kLimit - kWord;
    // A block held first, and the largest request it leaves room for.
    const size_t kBlock = 1000;
    const size_t kLeft = kLimit - (kBlock + kWord) - kWord;
    enum Kind
    {
        eAlloc,
        eCalloc,
        eRealloc
    };
    const struct
    {
        const char* mWhat;
        size_t mHeld;  // a block taken first under the limit, or 0
        Kind mKind;    // eRealloc resizes the held block
        size_t mCount; // calloc's element count (of 1 byte), or the size
        bool mAllowed;
        size_t mRoom; // left after the request, 0 for none
    } kRows[] = {
        {"alloc filling the limit", 0, eAlloc, kFill, true, 0},
        {"alloc one byte past the limit", 0, eAlloc, kFill + 1, false, kFill},
        {"alloc filling what a block leaves", kBlock, eAlloc, kLeft, true, 0},
        {"alloc one byte past what a block leaves", kBlock, eAlloc, kLeft + 1, false, kLeft},
        {"calloc filling the limit", 0, eCalloc, kFill, true, 0},
        {"calloc one byte past the limit", 0, eCalloc, kFill + 1, false, kFill},
        {"calloc one byte past what a block leaves", kBlock, eCalloc, kLeft + 1, false, kLeft},
        {"realloc growing to fill the limit", kBlock, eRealloc, kFill, true, 0},
        {"realloc growing one byte past the limit", kBlock, eRealloc, kFill + 1, false, kLeft},
        {"realloc shrinking", 3000, eRealloc, kBlock, true, kLeft},
        {"realloc shrinking a block that fills the limit", kFill, eRealloc, kBlock, true, kLeft},
    };
    for (const auto& lRow : kRows)
    {
        SCOPED_TRACE(lRow.mWhat);
        KMemoryLimitScope lLimit(kLimit);
        unsigned char* lHeld = nullptr;
        if (lRow.mHeld)
        {
            lHeld = static_cast<unsigned char*>(KMemoryAlloc(lRow.mHeld));
            ASSERT_NE(lHeld, nullptr);
            memset(lHeld, 0x5A, lRow.mHeld);
        }
        const size_t lFailures = KMemoryGetFailureCount();
        void* lMade = nullptr;
        switch (lRow.mKind)
        {
        case eAlloc: lMade = KMemoryAlloc(lRow.mCount); break;
        case eCalloc: lMade = KMemoryCalloc(lRow.mCount, 1); break;
        case eRealloc: lMade = KMemoryRealloc(lHeld, lRow.mCount); break;
        }
        EXPECT_EQ(lMade != nullptr, lRow.mAllowed);
        EXPECT_EQ(KMemoryGetFailureCount() - lFailures, lRow.mAllowed ? 0u : 1u);
        if (lRow.mKind == eRealloc)
        {
            // The block's bytes are kept, in the new block or the old one.
            const unsigned char* lBlock = lMade ? static_cast<unsigned char*>(lMade) : lHeld;
            const size_t lKept = std::min(lRow.mHeld, lMade ? lRow.mCount : lRow.mHeld);
            EXPECT_EQ(lBlock[0], 0x5A);
            EXPECT_EQ(lBlock[lKept - 1], 0x5A);
            lHeld = static_cast<unsigned char*>(lMade ? lMade : lHeld);
            lMade = nullptr;
        }
        if (lRow.mRoom)
        {
            void* lRoom = KMemoryAlloc(lRow.mRoom);
            EXPECT_NE(lRoom, nullptr) << "the room left";
            KMemoryFree(lRoom);
        }
        EXPECT_EQ(KMemoryAlloc(lRow.mRoom + 1), nullptr) << "a byte past the room left";
        KMemoryFree(lMade);
        KMemoryFree(lHeld);
    }
}

// Each refusal is one failure, whether the entry points refused the request
// (a container over them, a standard one under a failing allocator) or a
// container refused a size it cannot hold.
TEST(KMemory, ContainersOverTheEntryPointsAnswerFalseWhenRefused)
{
    KMemoryVector<double> lValues;
    std::vector<double> lPlain;
    {
        KMemoryLimitScope lLimit(1 << 16);
        size_t lFailures = KMemoryGetFailureCount();
        EXPECT_TRUE(KMemoryTry([&] { lValues.assign(100, 1.0); }));
        EXPECT_EQ(lFailures, KMemoryGetFailureCount());
        const struct
        {
            const char* mWhat;
            std::function<void()> mWork;
        } kRefusals[] = {
            {"past the limit", [&] { lValues.assign(size_t(1) << 30, 0.0); }},
            {"past the size a container holds", [&] { lValues.resize(lValues.max_size() + 1); }},
            {"a standard container", [&] { lPlain.resize(lPlain.max_size() + 1); }},
        };
        for (const auto& lRefusal : kRefusals)
        {
            lFailures = KMemoryGetFailureCount();
            EXPECT_FALSE(KMemoryTry(lRefusal.mWork)) << lRefusal.mWhat;
            EXPECT_EQ(lFailures + 1, KMemoryGetFailureCount()) << lRefusal.mWhat;
        }
    }
    EXPECT_EQ(100u, lValues.size());
}

// Objects of a counted class are held against a limit like any block:
// refused, the nothrow form answers null and the plain form throws, both
// counted; a freed object gives its bytes back.
TEST(KMemory, CountedObjectsAreHeldAgainstTheLimit)
{
    struct Counted : KMemoryCounted
    {
        char mBytes[4096];
    };
    const KMemoryLimitScope lLimit(6000);
    Counted* lFirst = new (std::nothrow) Counted;
    ASSERT_NE(lFirst, nullptr);
    const size_t lFailures = KMemoryGetFailureCount();
    Counted* lSecond = new (std::nothrow) Counted;
    EXPECT_EQ(lSecond, nullptr);
    EXPECT_THROW(delete new Counted, std::bad_alloc);
    EXPECT_EQ(lFailures + 2, KMemoryGetFailureCount());
    delete lSecond;
    delete lFirst;
    Counted* lAgain = new (std::nothrow) Counted;
    EXPECT_NE(lAgain, nullptr);
    delete lAgain;
}

TEST(KMemory, LowBitMask)
{
    const struct
    {
        int mBits;
        uint32_t mMask;
    } lCases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 3}, {4, 0xF}, {31, 0x7FFFFFFF}, {32, 0xFFFFFFFF}};
    for (const auto& c : lCases)
    {
        EXPECT_EQ(LowBitMask(c.mBits), c.mMask) << c.mBits;
    }
}

TEST(KMemoryReusePool, RoundsRequestsWithHeaderAlignmentAndGranularity)
{
    const struct
    {
        int mGranularityBits;
        int mAlignmentBits;
        size_t mRequest;
        uint32_t mRounded;
    } lCases[] = {
        {2, 0, 0, 8},  {2, 0, 1, 12}, {2, 0, 4, 12}, {2, 0, 5, 16}, {2, 0, 10, 20},
        {4, 0, 1, 16}, {4, 0, 9, 32}, {2, 4, 1, 24}, {0, 0, 3, 11}, {2, 3, 100, 116},
    };
    for (const auto& c : lCases)
    {
        KMemoryReusePool lPool(0x20000, c.mGranularityBits, c.mAlignmentBits, 0);
        EXPECT_EQ(lPool.RoundedSize(c.mRequest), c.mRounded)
            << "granularity " << c.mGranularityBits << " alignment " << c.mAlignmentBits << " size " << c.mRequest;
        RecordingAlloc lAlloc;
        void* lBlock = lPool.Allocate(lAlloc, c.mRequest);
        ASSERT_NE(lBlock, nullptr);
        EXPECT_EQ(BlockSizeOf(lBlock), c.mRounded);
        // The usable room after the header and the gap holds the request.
        memset(lBlock, 0x5A, c.mRequest);
        lPool.Free(lAlloc, lBlock);
    }
}

TEST(KMemoryReusePool, RequestsThatCannotBeCountedAnswerNull)
{
    KMemoryReusePool lPool(0x20000, 2, 4, 0);
    RecordingAlloc lAlloc;
    for (size_t lSize : {SIZE_MAX, SIZE_MAX - 8, size_t(UINT32_MAX), size_t(UINT32_MAX) - 20})
    {
        EXPECT_EQ(lPool.Allocate(lAlloc, lSize), nullptr) << lSize;
    }
    EXPECT_EQ(lAlloc.mAllocs, 0);
    EXPECT_EQ(lPool.GetBytesHeld(), 0u);
}

TEST(KMemoryReusePool, ReusesFreedBlocksOfTheSameRoundedSize)
{
    KMemoryReusePool lPool(0x20000, 2, 0, 0);
    RecordingAlloc lAlloc;
    void* lOne = lPool.Allocate(lAlloc, 1);
    lPool.Free(lAlloc, lOne);
    // 3 bytes round to the same 12-byte block; 5 bytes do not.
    void* lThree = lPool.Allocate(lAlloc, 3);
    EXPECT_EQ(lThree, lOne);
    void* lFive = lPool.Allocate(lAlloc, 5);
    EXPECT_NE(lFive, lOne);
    EXPECT_EQ(lAlloc.mAllocs, 2);
    EXPECT_EQ(lPool.GetBytesHeld(), 12u + 16u);
    EXPECT_EQ(lPool.GetBlocksHeld(), 2u);

    // Free lists are last in, first out.
    void* lSecond = lPool.Allocate(lAlloc, 2);
    lPool.Free(lAlloc, lThree);
    lPool.Free(lAlloc, lSecond);
    EXPECT_EQ(lPool.Allocate(lAlloc, 4), lSecond);
    EXPECT_EQ(lPool.Allocate(lAlloc, 4), lThree);
    EXPECT_EQ(lAlloc.mFrees, 0);
    lPool.Free(lAlloc, lThree);
    lPool.Free(lAlloc, lSecond);
    lPool.Free(lAlloc, lFive);
    lPool.Free(lAlloc, nullptr);
}

TEST(KMemoryReusePool, BlocksOfMaxSizeAndAboveBypassTheLists)
{
    KMemoryReusePool lPool(0x20000, 2, 0, 0);
    RecordingAlloc lAlloc;
    const size_t lLargest = 0x20000 - 8 - 4; // rounds to 0x1FFFC: pooled
    const size_t lTooLarge = 0x20000 - 8;    // rounds to 0x20000: not pooled

    void* lPooled = lPool.Allocate(lAlloc, lLargest);
    lPool.Free(lAlloc, lPooled);
    EXPECT_EQ(lAlloc.mFrees, 0);
    EXPECT_EQ(lPool.Allocate(lAlloc, lLargest), lPooled);

    void* lBig = lPool.Allocate(lAlloc, lTooLarge);
    EXPECT_EQ(BlockSizeOf(lBig), 0x20000u);
    lPool.Free(lAlloc, lBig);
    EXPECT_EQ(lAlloc.mFrees, 1);
    EXPECT_EQ(lPool.GetBytesHeld(), 0x1FFFCu);
    void* lBigAgain = lPool.Allocate(lAlloc, lTooLarge);
    EXPECT_EQ(lAlloc.mAllocs, 3);
    lPool.Free(lAlloc, lBigAgain);
    lPool.Free(lAlloc, lPooled);
}

TEST(KMemoryReusePool, AlignsAddressesAndRecordsTheGap)
{
    for (int lAlignmentBits : {3, 4, 6, 8})
    {
        KMemoryReusePool lPool(0x20000, 2, lAlignmentBits, 0);
        RecordingAlloc lAlloc;
        const uintptr_t lAlignment = uintptr_t(1) << lAlignmentBits;
        std::set<void*> lBlocks;
        for (size_t lSize : {1, 7, 16, 33, 100, 1000})
        {
            void* lBlock = lPool.Allocate(lAlloc, lSize);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % lAlignment, 0u) << lAlignmentBits << " " << lSize;
            EXPECT_EQ(static_cast<char*>(lBlock) - 8 - GapOf(lBlock), lAlloc.mLastBlock);
            memset(lBlock, 0x11, lSize);
            lBlocks.insert(lBlock);
        }
        for (void* lBlock : lBlocks)
        {
            lPool.Free(lAlloc, lBlock);
        }
    }
}

TEST(KMemoryReusePool, AlignmentBeyondWhatTheGapByteHoldsIsCapped)
{
    KMemoryReusePool lPool(0x20000, 2, 12, 0);
    RecordingAlloc lAlloc;
    for (int i = 0; i < 8; ++i)
    {
        void* lBlock = lPool.Allocate(lAlloc, 24);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % 256, 0u);
        EXPECT_EQ(static_cast<char*>(lBlock) - 8 - GapOf(lBlock), lAlloc.mLastBlock);
        lPool.Free(lAlloc, lBlock);
        lAlloc.mLastBlock = nullptr;
        lPool.Purge();
    }
}

TEST(KMemoryReusePool, ByteLimitReturnsFreesWhileMoreIsHeld)
{
    KMemoryReusePool lPool(0x20000, 2, 0, 32);
    RecordingAlloc lAlloc;
    void* a = lPool.Allocate(lAlloc, 4);
    void* b = lPool.Allocate(lAlloc, 4);
    void* c = lPool.Allocate(lAlloc, 4);
    EXPECT_EQ(lPool.GetBytesHeld(), 36u);

    lPool.Free(lAlloc, a); // 36 held > 32: back to the allocator
    EXPECT_EQ(lAlloc.mFrees, 1);
    EXPECT_EQ(lPool.GetBytesHeld(), 24u);
    lPool.Free(lAlloc, b); // 24 held <= 32: listed
    EXPECT_EQ(lAlloc.mFrees, 1);
    EXPECT_EQ(lPool.Allocate(lAlloc, 4), b);
    lPool.Free(lAlloc, b);
    lPool.Free(lAlloc, c);
    EXPECT_EQ(lPool.GetBlocksHeld(), 2u);
}

TEST(KMemoryReusePool, ReallocCopiesWhatBothBlocksHold)
{
    KMemoryReusePool lPool(0x20000, 2, 0, 0);
    RecordingAlloc lAlloc;

    char* lBig = static_cast<char*>(lPool.Allocate(lAlloc, 100));
    for (int i = 0; i < 100; ++i)
    {
        lBig[i] = char(i);
    }
    char* lSmall = static_cast<char*>(lPool.Realloc(lAlloc, lBig, 10));
    ASSERT_NE(lSmall, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(lSmall[i], char(i));
    }

    // A 10-byte request gets a 20-byte block with 12 usable bytes; all 12 move
    // into a fresh block (filled with 0xAB by the allocator).
    for (int i = 0; i < 12; ++i)
    {
        lSmall[i] = char(100 + i);
    }
    char* lGrown = static_cast<char*>(lPool.Realloc(lAlloc, lSmall, 200));
    ASSERT_NE(lGrown, nullptr);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(lGrown[i], char(100 + i));
    }
    EXPECT_EQ(static_cast<unsigned char>(lGrown[12]), 0xABu);

    void* lFromNull = lPool.Realloc(lAlloc, nullptr, 8);
    EXPECT_NE(lFromNull, nullptr);
    lPool.Free(lAlloc, lFromNull);
    lPool.Free(lAlloc, lGrown);
}

TEST(KMemoryReusePool, AllocatorFailureChangesNothing)
{
    KMemoryReusePool lPool(0x20000, 2, 0, 0);
    RecordingAlloc lAlloc;
    char* lBlock = static_cast<char*>(lPool.Allocate(lAlloc, 6));
    memcpy(lBlock, "kept!", 6);

    lAlloc.mFail = true;
    EXPECT_EQ(lPool.Allocate(lAlloc, 50), nullptr);
    EXPECT_EQ(lPool.Realloc(lAlloc, lBlock, 50), nullptr);
    EXPECT_STREQ(lBlock, "kept!");
    EXPECT_EQ(lPool.GetBytesHeld(), 16u);
    EXPECT_EQ(lPool.GetBlocksHeld(), 1u);
    lPool.Free(lAlloc, lBlock);
}

TEST(KMemoryReusePool, PurgeKeepsBlocksInUseCounted)
{
    KMemoryReusePool lPool(0x20000, 2, 0, 0);
    RecordingAlloc lAlloc;
    void* lBig = lPool.Allocate(lAlloc, 0x30000);
    const size_t lBigSize = lPool.GetBytesHeld();
    void* lSmall = lPool.Allocate(lAlloc, 4);
    lPool.Free(lAlloc, lSmall);

    lPool.Purge();
    EXPECT_EQ(lPool.GetBytesHeld(), lBigSize);
    EXPECT_EQ(lPool.GetBlocksHeld(), 1u);
    lPool.Free(lAlloc, lBig);
    EXPECT_EQ(lPool.GetBytesHeld(), 0u);
    EXPECT_EQ(lPool.GetBlocksHeld(), 0u);
}

TEST(KMemoryReusePool, PurgeReturnsTheBlocksOfEveryListedBucket)
{
    // Sizes landing in buckets 3, 63, 64, 127 and the last one (rounded sizes
    // 12, 252, 256, 508 and 0x1FFFC), so that the listed buckets span bit words.
    const size_t kSizes[] = {1, 244, 248, 500, 0x20000 - 8 - 4};
    KMemoryReusePool lPool(0x20000, 2, 0, 0);
    RecordingAlloc lAlloc;
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        std::vector<void*> lBlocks;
        for (size_t lSize : kSizes)
        {
            lBlocks.push_back(lPool.Allocate(lAlloc, lSize));
            lBlocks.push_back(lPool.Allocate(lAlloc, lSize));
        }
        for (void* lBlock : lBlocks)
        {
            lPool.Free(lAlloc, lBlock);
        }
        // A bucket emptied again after it was listed is skipped cleanly.
        void* lTaken = lPool.Allocate(lAlloc, 1);
        void* lTakenToo = lPool.Allocate(lAlloc, 1);
        EXPECT_EQ(lPool.GetBlocksHeld(), 10u) << lRound;

        lPool.Purge();
        EXPECT_EQ(lPool.GetBlocksHeld(), 2u) << lRound;
        EXPECT_EQ(lPool.GetBytesHeld(), 24u) << lRound;
        lPool.Free(lAlloc, lTaken);
        lPool.Free(lAlloc, lTakenToo);
        lPool.Purge();
        EXPECT_EQ(lPool.GetBlocksHeld(), 0u) << lRound;
        EXPECT_EQ(lPool.GetBytesHeld(), 0u) << lRound;
    }
    EXPECT_EQ(lAlloc.mFrees, 0);
}

TEST(KMemoryReusePool, SizesJustBelowAnUnalignedMaxSizeHaveABucket)
{
    // 8 < 10, so an empty request is pooled in bucket 2 of a 10-byte pool.
    KMemoryReusePool lPool(10, 2, 0, 0);
    RecordingAlloc lAlloc;
    void* lBlock = lPool.Allocate(lAlloc, 0);
    lPool.Free(lAlloc, lBlock);
    EXPECT_EQ(lPool.Allocate(lAlloc, 0), lBlock);
    lPool.Free(lAlloc, lBlock);
}

TEST(KMemoryReusePool, PoolListLivesFromInitializeToShutdown)
{
    EXPECT_EQ(KMemoryReusePool::Create(0x100, 2, 0, 0), nullptr);
    KMemoryReusePool::PurgeAll();

    ASSERT_TRUE(KMemoryReusePool::Initialize());
    EXPECT_EQ(KMemoryReusePool::GetCurrentPool(), nullptr);
    KMemoryReusePool* lPool = KMemoryReusePool::Create(0x20000, 2, 0, 0x200000);
    ASSERT_NE(lPool, nullptr);
    KMemoryReusePool::SetCurrentPool(lPool);
    KMemoryReusePool::KXAllocStd lAlloc;
    void* lBlock = lPool->Allocate(lAlloc, 40);
    lPool->Free(lAlloc, lBlock);
    KMemoryReusePool::PurgeAll();
    EXPECT_EQ(lPool->GetBytesHeld(), 0u);

    KMemoryReusePool::Shutdown();
    EXPECT_EQ(KMemoryReusePool::GetCurrentPool(), nullptr);
    EXPECT_EQ(KMemoryReusePool::Create(0x100, 2, 0, 0), nullptr);
    KMemoryReusePool::Shutdown();
}
