// The library's allocation entry points and the reuse pools built on them.
// A pool block carries an 8-byte header (block size, then the alignment gap)
// just before the address handed out; a free-listed block keeps the next block
// of its list in its first word.
#include "fbxfilesdk/foundation/kmemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "fbxfilesdk/foundation/kdynamicarray.h"

namespace {
// Constant-initialised, so allocations made by other files' static
// constructors already find the runtime's allocator here.
KMemoryFunctions gMemoryFunctions = {&malloc, &calloc, &realloc, &free};

// Per thread, like the limit: work judged by two readings of the count must
// not be failed by a request refused to another thread meanwhile.
thread_local size_t tFailureCount = 0;

void* Counted(void* pBlock, bool pRequestedBytes)
{
    if (!pBlock && pRequestedBytes)
    {
        ++tFailureCount;
    }
    return pBlock;
}

// The limit of this thread's outermost KMemoryLimitScope: the bytes held
// through the entry points since it began, and how many it allows.
struct Limit
{
    bool mActive = false;
    int64_t mHeld = 0;
    int64_t mAllowed = 0;
};
thread_local Limit tLimit;

// Whether the limit lets pMore bytes more be held. A block costs the heap
// more than its bytes (the allocator's size word, at least), which a read of
// many small blocks would otherwise take past the limit unseen: the bytes
// held are counted as the heap's, and a request is judged with that word.
bool LimitAllows(size_t pMore)
{
    return !tLimit.mActive || (tLimit.mHeld <= tLimit.mAllowed && pMore < uint64_t(tLimit.mAllowed - tLimit.mHeld) &&
                               pMore + sizeof(size_t) <= uint64_t(tLimit.mAllowed - tLimit.mHeld));
}

void* Held(void* pBlock)
{
    if (tLimit.mActive)
    {
        tLimit.mHeld += int64_t(KGetBlockFootprint(pBlock));
    }
    return pBlock;
}

// Pools are made and ended by the managers of every thread: the list is
// changed and walked under its lock, and the current pool is published whole
// (its fields written before its address) to the bit sets of other threads.
KPointerArray* gPoolList = nullptr;
std::mutex gPoolListLock;
std::atomic<KMemoryReusePool*> gCurrentPool{nullptr};

// The gap is stored in one byte, which bounds the alignment.
const int kMaxAlignmentBits = 8;
// Rounded sizes are 32-bit, so coarser granularities make no sense.
const int kMaxGranularityBits = 31;

int ClampBits(int pBits, int pMax)
{
    return pBits < 0 ? 0 : (pBits > pMax ? pMax : pBits);
}

struct BlockHeader
{
    uint32_t mBlockSize;
    uint8_t mGap;
    uint8_t mUnused[3];
};
static_assert(sizeof(BlockHeader) == KMemoryReusePool::kHeaderSize, "the header is 8 bytes");

const BlockHeader* HeaderOf(const void* pAddress)
{
    return reinterpret_cast<const BlockHeader*>(static_cast<const char*>(pAddress) - KMemoryReusePool::kHeaderSize);
}

void* BlockStartOf(void* pAddress)
{
    return static_cast<char*>(pAddress) - KMemoryReusePool::kHeaderSize - HeaderOf(pAddress)->mGap;
}

uint32_t ListedWordCount(uint32_t pBucketCount)
{
    return (pBucketCount + 63) / 64;
}

void* NextOnList(void* pBlock)
{
    void* lNext;
    memcpy(&lNext, pBlock, sizeof(lNext));
    return lNext;
}

void SetNextOnList(void* pBlock, void* pNext)
{
    memcpy(pBlock, &pNext, sizeof(pNext));
}
} // namespace

KMemoryFunctions KMemoryGetFunctions()
{
    return gMemoryFunctions;
}

void KMemorySetFunctions(const KMemoryFunctions& pFunctions)
{
    gMemoryFunctions = pFunctions;
}

void* KMemoryAlloc(size_t pSize)
{
    return Counted(LimitAllows(pSize) ? Held(gMemoryFunctions.mAlloc(pSize)) : nullptr, pSize > 0);
}

void* KMemoryCalloc(size_t pCount, size_t pSize)
{
    const bool lAllowed =
        !tLimit.mActive || ((pSize == 0 || pCount <= SIZE_MAX / pSize) && LimitAllows(pCount * pSize));
    return Counted(lAllowed ? Held(gMemoryFunctions.mCalloc(pCount, pSize)) : nullptr, pCount > 0 && pSize > 0);
}

namespace {
// A reallocation within the limit in force, whose failure is not counted.
void* ReallocHeld(void* pBlock, size_t pSize)
{
    if (!tLimit.mActive)
    {
        return gMemoryFunctions.mRealloc(pBlock, pSize);
    }
    const size_t lOld = KGetBlockFootprint(pBlock);
    if (pSize > lOld && !LimitAllows(pSize - lOld))
    {
        return nullptr;
    }
    void* lBlock = gMemoryFunctions.mRealloc(pBlock, pSize);
    if (lBlock || pSize == 0)
    {
        tLimit.mHeld += int64_t(KGetBlockFootprint(lBlock)) - int64_t(lOld);
    }
    return lBlock;
}
} // namespace

void* KMemoryRealloc(void* pBlock, size_t pSize)
{
    // A reallocation to 0 bytes may free the block and answer null.
    return Counted(ReallocHeld(pBlock, pSize), pSize > 0);
}

void KMemoryNoteFailure()
{
    ++tFailureCount;
}

KMemoryLimitScope::KMemoryLimitScope(size_t pLimit) : mOutermost(!tLimit.mActive)
{
    if (mOutermost)
    {
        tLimit.mActive = true;
        tLimit.mHeld = 0;
        // Half the range, so that the room left never overflows while frees
        // of older blocks take the bytes held below zero.
        tLimit.mAllowed = int64_t(std::min<uint64_t>(pLimit, uint64_t(INT64_MAX) / 2));
    }
}

KMemoryLimitScope::~KMemoryLimitScope()
{
    if (mOutermost)
    {
        tLimit.mActive = false;
    }
}

size_t KMemoryGetFailureCount()
{
    return tFailureCount;
}

void* KMemoryAllocOptional(size_t pSize)
{
    return LimitAllows(pSize) ? Held(gMemoryFunctions.mAlloc(pSize)) : nullptr;
}

void* KMemoryReallocOptional(void* pBlock, size_t pSize)
{
    return ReallocHeld(pBlock, pSize);
}

void KMemoryFree(void* pBlock)
{
    if (pBlock)
    {
        if (tLimit.mActive)
        {
            tLimit.mHeld -= int64_t(KGetBlockFootprint(pBlock));
        }
        gMemoryFunctions.mFree(pBlock);
    }
}

uint32_t LowBitMask(int pBits)
{
    if (pBits < 1)
    {
        return 0;
    }
    return pBits >= 32 ? 0xFFFFFFFFu : (1u << pBits) - 1u;
}

void* KMemoryReusePool::KXAllocStd::Alloc(size_t pSize)
{
    return KMemoryAlloc(pSize);
}

void* KMemoryReusePool::KXAllocStd::Realloc(void* pBlock, size_t pSize)
{
    return KMemoryRealloc(pBlock, pSize);
}

void KMemoryReusePool::KXAllocStd::Free(void* pBlock)
{
    KMemoryFree(pBlock);
}

KMemoryReusePool::KMemoryReusePool(uint32_t pMaxSize, int pGranularityBits, int pAlignmentBits, uint32_t pByteLimit)
    : mBuckets(nullptr), mListedBuckets(nullptr), mListedWordEnd(0), mMaxSize(pMaxSize), mBucketCount(0),
      mGranularityBits(ClampBits(pGranularityBits, kMaxGranularityBits)),
      mGranularityMask(LowBitMask(mGranularityBits)), mAlignmentBits(ClampBits(pAlignmentBits, kMaxAlignmentBits)),
      mByteLimit(pByteLimit), mBytesHeld(0), mBlocksHeld(0)
{
    // Rounded up, so that a pooled size just below a max size that is not a
    // multiple of the granularity still has its bucket.
    mBucketCount = static_cast<uint32_t>((uint64_t(mMaxSize) + mGranularityMask) >> mGranularityBits);
    if (mBucketCount > 0)
    {
        // One block holds both tables, so a pool takes no more allocations
        // than the bucket table alone did. Only the bits are cleared: a
        // bucket is read only while its bit is set, so the (large) bucket
        // table needs no zeroing.
        static_assert(sizeof(uint64_t) == sizeof(void*), "a bit word fills a bucket's slot");
        const size_t lWordCount = ListedWordCount(mBucketCount);
        mBuckets = static_cast<void**>(KMemoryAlloc((size_t(mBucketCount) + lWordCount) * sizeof(void*)));
        if (mBuckets)
        {
            mListedBuckets = reinterpret_cast<uint64_t*>(mBuckets + mBucketCount);
            memset(mListedBuckets, 0, lWordCount * sizeof(uint64_t));
        }
    }
}

KMemoryReusePool::~KMemoryReusePool()
{
    Purge();
    KMemoryFree(mBuckets);
    KMemoryReusePool* lThis = this;
    gCurrentPool.compare_exchange_strong(lThis, nullptr);
}

uint32_t KMemoryReusePool::RoundedSize(size_t pSize) const
{
    const uint64_t lExtra = kHeaderSize + (uint64_t(1) << mAlignmentBits) - 1;
    if (pSize > UINT64_MAX - lExtra - mGranularityMask)
    {
        return 0;
    }
    const uint64_t lRounded = (pSize + lExtra + mGranularityMask) & ~uint64_t(mGranularityMask);
    return lRounded > UINT32_MAX ? 0 : static_cast<uint32_t>(lRounded);
}

bool KMemoryReusePool::IsPooledSize(uint32_t pBlockSize) const
{
    return mBuckets && pBlockSize >= kHeaderSize && pBlockSize < mMaxSize;
}

bool KMemoryReusePool::IsListed(uint32_t pIndex) const
{
    return (mListedBuckets[pIndex / 64] >> (pIndex % 64)) & 1;
}

void** KMemoryReusePool::BucketOf(uint32_t pBlockSize) const
{
    return &mBuckets[pBlockSize >> mGranularityBits];
}

void* KMemoryReusePool::WriteBlockHeader(void* pBlock, uint32_t pBlockSize) const
{
    const uintptr_t lAlignment = uintptr_t(1) << mAlignmentBits;
    const uintptr_t lAfterHeader = reinterpret_cast<uintptr_t>(pBlock) + kHeaderSize;
    const uintptr_t lMisalignment = lAfterHeader & (lAlignment - 1);
    const uint8_t lGap = static_cast<uint8_t>(lMisalignment ? lAlignment - lMisalignment : 0);

    BlockHeader lHeader = {pBlockSize, lGap, {0, 0, 0}};
    char* lHeaderPlace = static_cast<char*>(pBlock) + lGap;
    memcpy(lHeaderPlace, &lHeader, sizeof(lHeader));
    return lHeaderPlace + kHeaderSize;
}

void* KMemoryReusePool::Allocate(IXAlloc& pAllocator, size_t pSize)
{
    const uint32_t lRounded = RoundedSize(pSize);
    if (lRounded == 0)
    {
        return nullptr;
    }
    {
        KCriticalSectionLock lLock(mLock);
        if (IsPooledSize(lRounded) && IsListed(lRounded >> mGranularityBits))
        {
            void** lBucket = BucketOf(lRounded);
            if (void* lBlock = *lBucket)
            {
                *lBucket = NextOnList(lBlock);
                return WriteBlockHeader(lBlock, lRounded);
            }
        }
    }
    void* lBlock = pAllocator.Alloc(lRounded);
    if (!lBlock)
    {
        return nullptr;
    }
    {
        KCriticalSectionLock lLock(mLock);
        mBytesHeld += lRounded;
        mBlocksHeld += 1;
    }
    return WriteBlockHeader(lBlock, lRounded);
}

void KMemoryReusePool::Free(IXAlloc& pAllocator, void* pAddress)
{
    if (!pAddress)
    {
        return;
    }
    const uint32_t lBlockSize = HeaderOf(pAddress)->mBlockSize;
    void* lBlock = BlockStartOf(pAddress);
    {
        KCriticalSectionLock lLock(mLock);
        if (IsPooledSize(lBlockSize) && (mByteLimit == 0 || mBytesHeld <= mByteLimit))
        {
            const uint32_t lIndex = lBlockSize >> mGranularityBits;
            SetNextOnList(lBlock, IsListed(lIndex) ? mBuckets[lIndex] : nullptr);
            mBuckets[lIndex] = lBlock;
            const uint32_t lWord = lIndex / 64;
            mListedBuckets[lWord] |= uint64_t(1) << (lIndex % 64);
            if (lWord >= mListedWordEnd)
            {
                mListedWordEnd = lWord + 1;
            }
            return;
        }
    }
    pAllocator.Free(lBlock);
    KCriticalSectionLock lLock(mLock);
    mBytesHeld -= lBlockSize;
    mBlocksHeld -= 1;
}

void* KMemoryReusePool::Realloc(IXAlloc& pAllocator, void* pAddress, size_t pNewSize)
{
    void* lNew = Allocate(pAllocator, pNewSize);
    if (!lNew || !pAddress)
    {
        return lNew;
    }
    const BlockHeader* lOld = HeaderOf(pAddress);
    const size_t lOldUsable = lOld->mBlockSize - kHeaderSize - lOld->mGap;
    memcpy(lNew, pAddress, pNewSize < lOldUsable ? pNewSize : lOldUsable);
    Free(pAllocator, pAddress);
    return lNew;
}

void KMemoryReusePool::Purge()
{
    KCriticalSectionLock lLock(mLock);
    if (!mBuckets)
    {
        return;
    }
    // Buckets in rising order, as a walk over every bucket would return them;
    // a set bit may stand for a bucket emptied since by Allocate.
    const uint32_t lWordCount = mListedWordEnd;
    mListedWordEnd = 0;
    for (uint32_t lWord = 0; lWord < lWordCount; ++lWord)
    {
        uint64_t lBits = mListedBuckets[lWord];
        mListedBuckets[lWord] = 0;
        while (lBits)
        {
            const uint32_t i = lWord * 64 + static_cast<uint32_t>(__builtin_ctzll(lBits));
            lBits &= lBits - 1;
            // Blocks still handed out stay counted, so that their later frees
            // balance the counters.
            const uint32_t lBlockSize = i << mGranularityBits;
            void* lBlock = mBuckets[i];
            while (lBlock)
            {
                void* lNext = NextOnList(lBlock);
                KMemoryFree(lBlock);
                mBytesHeld -= lBlockSize;
                mBlocksHeld -= 1;
                lBlock = lNext;
            }
            mBuckets[i] = nullptr;
        }
    }
}

size_t KMemoryReusePool::GetBytesHeld() const
{
    KCriticalSectionLock lLock(mLock);
    return mBytesHeld;
}

size_t KMemoryReusePool::GetBlocksHeld() const
{
    KCriticalSectionLock lLock(mLock);
    return mBlocksHeld;
}

KMemoryReusePool* KMemoryReusePool::Create(uint32_t pMaxSize, int pGranularityBits, int pAlignmentBits,
                                           uint32_t pByteLimit)
{
    std::lock_guard<std::mutex> lLock(gPoolListLock);
    if (!gPoolList)
    {
        return nullptr;
    }
    KMemoryReusePool* lPool = new KMemoryReusePool(pMaxSize, pGranularityBits, pAlignmentBits, pByteLimit);
    if (gPoolList->Add(lPool) < 0)
    {
        delete lPool;
        return nullptr;
    }
    return lPool;
}

namespace {
// With the pool list's lock held.
void PurgeEveryPool()
{
    if (!gPoolList)
    {
        return;
    }
    for (int i = 0; i < gPoolList->GetCount(); ++i)
    {
        static_cast<KMemoryReusePool*>(gPoolList->GetAt(i))->Purge();
    }
}
} // namespace

void KMemoryReusePool::PurgeAll()
{
    std::lock_guard<std::mutex> lLock(gPoolListLock);
    PurgeEveryPool();
}

bool KMemoryReusePool::Initialize()
{
    {
        std::lock_guard<std::mutex> lLock(gPoolListLock);
        if (!gPoolList)
        {
            gPoolList = new KPointerArray(16);
        }
    }
    Create(0x20000, 2, 0, 0);
    return true;
}

void KMemoryReusePool::Shutdown()
{
    std::lock_guard<std::mutex> lLock(gPoolListLock);
    if (!gPoolList)
    {
        return;
    }
    PurgeEveryPool();
    for (int i = 0; i < gPoolList->GetCount(); ++i)
    {
        delete static_cast<KMemoryReusePool*>(gPoolList->GetAt(i));
    }
    gPoolList->Clear();
    delete gPoolList;
    gPoolList = nullptr;
}

void KMemoryReusePool::SetCurrentPool(KMemoryReusePool* pPool)
{
    gCurrentPool.store(pPool, std::memory_order_release);
}

KMemoryReusePool* KMemoryReusePool::GetCurrentPool()
{
    return gCurrentPool.load(std::memory_order_acquire);
}
