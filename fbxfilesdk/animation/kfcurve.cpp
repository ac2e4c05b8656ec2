// KFCurveKey records, the block storage of a curve's keys, adding, replacing and
// removing keys, copying and cloning curves, and the change events delivered to
// the callbacks registered on a curve.
#include "fbxfilesdk/animation/kfcurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "fbxfilesdk/animation/kfcurvemath.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"

using namespace kfcurve;

namespace {

// Keys live in blocks of 25 records, one allocation each, no larger than the
// records: a block is most of a curve's memory. The block table grows 64
// blocks (1,600 keys) at a time, so growth copies pointers only.
const int kKeysPerBlock = KFCurve::kKeysPerBlock;
static_assert(sizeof(KFCurveKey) == 32, "a key record keeps its time on 4-byte alignment");
const size_t kBlockBytes = sizeof(KFCurveKey) * kKeysPerBlock;
const int kTableGrowth = 64;
const int kKeysPerTableGrowth = kKeysPerBlock * kTableGrowth;

// The largest key count whose block table length still fits the capacity field.
const int kMaxKeyCount = (std::numeric_limits<int>::max() / kKeysPerTableGrowth - 1) * kKeysPerTableGrowth;
const int kMaxTableLength = kMaxKeyCount / kKeysPerBlock;

const double kItemScale = 9999.0;
// Doubles below this magnitude convert to int64_t exactly once whole.
const double kWholeInt64Bound = 9223372036854775808.0;

// Whether slot pIndex lies in an allocated block of the key table.
bool IsAllocatedSlot(int pIndex, int pCapacity, int pLastBlockIndex)
{
    return pIndex >= 0 && pIndex < pCapacity && pIndex / kKeysPerBlock <= pLastBlockIndex;
}

int16_t ReadHalf(uint32_t pWord, int pHalf)
{
    uint16_t lBits = static_cast<uint16_t>(pHalf == 0 ? (pWord & 0xffffu) : (pWord >> 16));
    return static_cast<int16_t>(lBits);
}

uint32_t WriteHalf(uint32_t pWord, int pHalf, uint16_t pBits)
{
    if (pHalf == 0)
    {
        return (pWord & 0xffff0000u) | pBits;
    }
    return (pWord & 0x0000ffffu) | (static_cast<uint32_t>(pBits) << 16);
}

// The low 16 bits of the value scaled by 9999 and truncated toward zero; a NaN
// stores 0. A whole number within the 64-bit range gives its low bits directly;
// fmod keeps larger ones exact.
uint16_t ScaledBits(float pValue)
{
    double lScaled = std::trunc(static_cast<double>(pValue) * kItemScale);
    if (std::fabs(lScaled) < kWholeInt64Bound)
    {
        return static_cast<uint16_t>(static_cast<int64_t>(lScaled) & 0xffff);
    }
    if (!std::isfinite(lScaled))
    {
        return 0;
    }
    double lLow = std::fmod(lScaled, 65536.0);
    return static_cast<uint16_t>(static_cast<int64_t>(lLow) & 0xffff);
}

float WordAsFloat(uint32_t pWord)
{
    float lValue;
    std::memcpy(&lValue, &pWord, sizeof lValue);
    return lValue;
}

uint32_t FloatAsWord(float pValue)
{
    uint32_t lWord;
    std::memcpy(&lWord, &pValue, sizeof lWord);
    return lWord;
}

// A slot past the last key may still hold the record of a removed key: a key
// written there starts from a clean flag word, so that no selection or velocity
// flag of the old record comes back with it.
KFCurveKey* PrepareSlot(KFCurveKey* pKey, bool pPastTheKeys)
{
    if (pPastTheKeys)
    {
        pKey->Init();
    }
    return pKey;
}

} // namespace

// ---------------------------------------------------------------------------
// Keys added inside the key range
//
// Moving every later key at each such addition made filling a curve in random
// order quadratic. These keys wait instead: their records in the order they came,
// and their times, sorted, in a B+ tree. Its leaves hold times and record numbers;
// its inner nodes hold each child's last time and key count, which give a key's
// rank on the way down. The tree of a large curve outgrows the cache, so nodes are
// kept small and close together: an addition waits for the one leaf it lands in
// and moves part of it, while the few inner nodes stay cached. The keys join the
// blocks in one merge before any key is read. Indices, results and events stay
// those of an immediate insertion.

struct KFCurve::PendingKeys : KMemoryCounted
{
    static const int kLeafSize = 64;
    static const int kFanout = 32;
    // A split leaves both halves at least half full and no key leaves the tree, so
    // eight inner levels would take 2 * 16^7 leaves of 32 keys, more than the
    // 2^31 keys a curve can count.
    static const int kMaxHeight = 8;
    static const size_t kCacheLine = 64;

    struct Node
    {
        int mCount = 0;
    };

    struct alignas(kCacheLine) Leaf : Node
    {
        Leaf* mPrevious = nullptr;
        Leaf* mNext = nullptr;
        KTime mTimes[kLeafSize];
        uint32_t mRecords[kLeafSize];
    };

    struct alignas(kCacheLine) Inner : Node
    {
        KTime mLast[kFanout];
        int mSizes[kFanout];
        Node* mChildren[kFanout];
    };

    // The child taken in an inner node on the way down.
    struct Step
    {
        Inner* mNode;
        int mChild;
    };

    // Where a time belongs: a leaf, a slot in it, the number of waiting keys before
    // that slot, and the way down to the leaf (mPath[0] is the leaf's parent).
    struct Place
    {
        Leaf* mLeaf;
        int mSlot;
        int mRank;
        Step mPath[kMaxHeight];
    };

    // The records, in chunks of kChunk so that a record never moves. A chunk is
    // raw memory from the library's allocator and each record is constructed as
    // it is added: filling a large curve would otherwise write every chunk twice.
    static const size_t kChunk = 1024;
    struct ChunkDelete
    {
        void operator()(KFCurveKey* pChunk) const { KMemoryFree(pChunk); }
    };
    static_assert(std::is_trivially_destructible<KFCurveKey>::value, "records are released without destruction");
    KMemoryVector<std::unique_ptr<KFCurveKey, ChunkDelete>> mChunks;
    size_t mRecordCount = 0;

    KFCurveKey& Record(size_t pRecord) { return mChunks[pRecord / kChunk].get()[pRecord % kChunk]; }

    // Asks for a record's first and last bytes: half the records span two cache
    // lines.
    void PrefetchRecord(size_t pRecord)
    {
        const char* lBytes = reinterpret_cast<const char*>(&Record(pRecord));
        __builtin_prefetch(lBytes);
        __builtin_prefetch(lBytes + sizeof(KFCurveKey) - 1);
    }

    // Room for one more record; false, counted as a failure, when the memory
    // is refused.
    bool ReserveRecord()
    {
        if (mRecordCount < mChunks.size() * kChunk)
        {
            return true;
        }
        if (!KMemoryTry([&] { ReserveOneMore(mChunks); }))
        {
            return false;
        }
        KFCurveKey* lChunk = static_cast<KFCurveKey*>(KMemoryAlloc(kChunk * sizeof(KFCurveKey)));
        if (!lChunk)
        {
            return false;
        }
        mChunks.emplace_back(lChunk);
        return true;
    }

    // A reserved record.
    uint32_t AddRecord(const KFCurveKey& pKey)
    {
        new (&mChunks[mRecordCount / kChunk].get()[mRecordCount % kChunk]) KFCurveKey(pKey);
        return static_cast<uint32_t>(mRecordCount++);
    }

    // Room in pVector for one more item, growing it by half at least so that
    // items are copied a bounded number of times.
    template <class Vector>
    static void ReserveOneMore(Vector& pVector)
    {
        if (pVector.size() == pVector.capacity())
        {
            pVector.reserve(2 * pVector.size() + 1);
        }
    }

    Node* mRoot = nullptr;
    // Inner levels above the leaves.
    int mHeight = 0;
    Leaf* mLastLeaf = nullptr;
    int mCount = 0;

    // The number of the first pCount times that are before pTime: the index of the
    // first time not before it, counted without a branch to mispredict.
    static int CountBefore(const KTime* pTimes, int pCount, KTime pTime)
    {
        int lBefore = 0;
        for (int lIndex = 0; lIndex < pCount; ++lIndex)
        {
            lBefore += pTimes[lIndex] < pTime ? 1 : 0;
        }
        return lBefore;
    }

    // Asks for every cache line of a node at once, so that they arrive together
    // rather than one after the other as the node is read.
    static void Prefetch(const Node* pNode, size_t pBytes)
    {
        const char* lBytes = reinterpret_cast<const char*>(pNode);
        for (size_t lOffset = 0; lOffset < pBytes; lOffset += kCacheLine)
        {
            __builtin_prefetch(lBytes + lOffset);
        }
    }

    // Walks the waiting keys from the last back to the first, asking for the leaf
    // before as it enters a leaf: leaves lie where they were made, not in order.
    struct Backwards
    {
        const Leaf* mLeaf;
        int mSlot;

        explicit Backwards(const Leaf* pLast) : mLeaf(pLast), mSlot(pLast ? pLast->mCount : 0) { PrefetchPrevious(); }

        // Steps to the key before, false past the first.
        bool Step()
        {
            while (mLeaf && mSlot == 0)
            {
                mLeaf = mLeaf->mPrevious;
                mSlot = mLeaf ? mLeaf->mCount : 0;
                PrefetchPrevious();
            }
            if (!mLeaf)
            {
                return false;
            }
            --mSlot;
            return true;
        }

        KTime Time() const { return mLeaf->mTimes[mSlot]; }
        uint32_t RecordNumber() const { return mLeaf->mRecords[mSlot]; }

        void PrefetchPrevious() const
        {
            if (mLeaf && mLeaf->mPrevious)
            {
                Prefetch(mLeaf->mPrevious, sizeof(Leaf));
            }
        }
    };

    static int SumOfSizes(const Inner* pNode)
    {
        int lSum = 0;
        for (int lChild = 0; lChild < pNode->mCount; ++lChild)
        {
            lSum += pNode->mSizes[lChild];
        }
        return lSum;
    }

    // The first child whose last key is not before pTime (the last child when
    // every key is), down to the first slot of a leaf whose key is not before it.
    Place Locate(KTime pTime) const
    {
        Place lPlace;
        lPlace.mLeaf = nullptr;
        lPlace.mSlot = 0;
        lPlace.mRank = 0;
        Node* lNode = mRoot;
        for (int lLevel = mHeight - 1; lLevel >= 0; --lLevel)
        {
            Inner* lInner = static_cast<Inner*>(lNode);
            const int lChild = CountBefore(lInner->mLast, lInner->mCount - 1, pTime);
            for (int lBefore = 0; lBefore < lChild; ++lBefore)
            {
                lPlace.mRank += lInner->mSizes[lBefore];
            }
            lPlace.mPath[lLevel] = Step{lInner, lChild};
            lNode = lInner->mChildren[lChild];
            Prefetch(lNode, lLevel > 0 ? sizeof(Inner) : sizeof(Leaf));
        }
        if (lNode)
        {
            lPlace.mLeaf = static_cast<Leaf*>(lNode);
            lPlace.mSlot = CountBefore(lPlace.mLeaf->mTimes, lPlace.mLeaf->mCount, pTime);
            lPlace.mRank += lPlace.mSlot;
        }
        return lPlace;
    }

    // The record of the key at a place, or null past the last key of its leaf.
    KFCurveKey* At(const Place& pPlace, KTime* pTime)
    {
        if (!pPlace.mLeaf || pPlace.mSlot == pPlace.mLeaf->mCount)
        {
            return nullptr;
        }
        *pTime = pPlace.mLeaf->mTimes[pPlace.mSlot];
        return &Record(pPlace.mLeaf->mRecords[pPlace.mSlot]);
    }

    // Nodes come in chunks, so that they share pages with one another rather than
    // with the records and key blocks allocated meanwhile: a large tree then needs
    // fewer address translations. Chunks double up to kMaxChunk nodes, so that a
    // curve that has only a few keys waiting at a time allocates little. Once the
    // nodes outgrow a huge page, further chunks are whole huge pages, doubling up
    // to kMostHugePages, each asked to be backed by huge pages: one translation
    // then covers thousands of nodes, where a tree of a million keys otherwise
    // misses the translation cache at almost every add. Such a chunk lies in a
    // block one huge page larger, for the alignment; the part of the block
    // outside it is never written. Every chunk comes from the library's
    // allocator, and an add reserves every node it may need before it changes
    // the tree, so that a refused chunk leaves the tree whole.
    template <class T>
    struct Arena
    {
        static_assert(std::is_trivially_destructible<T>::value, "chunks are released without destruction");
        static constexpr int kMaxChunk = 128;
        static constexpr size_t kHugePage = size_t(2) << 20;
        static constexpr size_t kMostHugePages = 8;

        struct Chunk
        {
            T* mNodes;
            // The block the chunk's nodes were aligned in.
            void* mBlock;
        };
        KMemoryVector<Chunk> mChunks;
        size_t mAllocated = 0;
        size_t mLastChunkSize = 0;
        size_t mUsedInLastChunk = 0;
        // The huge pages of the last huge chunk; 0 before the first.
        size_t mHugePages = 0;

        Arena() = default;
        Arena(const Arena&) = delete;
        Arena& operator=(const Arena&) = delete;
        ~Arena() { Clear(); }

        // Room for pCount more nodes; false, counted as a failure, when the
        // memory is refused. The rest of a chunk too small for them stays
        // unused.
        bool Reserve(size_t pCount)
        {
            if (mLastChunkSize - mUsedInLastChunk >= pCount)
            {
                return true;
            }
            // Room in the list first, so that a chunk never goes unlisted.
            if (!KMemoryTry([&] { ReserveOneMore(mChunks); }))
            {
                return false;
            }
            size_t lSize = std::max(std::min(std::max(2 * mLastChunkSize, size_t(1)), size_t(kMaxChunk)), pCount);
            size_t lBytes = lSize * sizeof(T);
            size_t lAlignment = alignof(T);
            size_t lHugePages = 0;
            if (mAllocated * sizeof(T) >= kHugePage)
            {
                lHugePages = std::min(std::max(2 * mHugePages, size_t(1)), kMostHugePages);
                lBytes = lHugePages * kHugePage;
                lSize = lBytes / sizeof(T);
                lAlignment = kHugePage;
            }
            Chunk lChunk{nullptr, KMemoryAlloc(lBytes + lAlignment - 1)};
            if (!lChunk.mBlock)
            {
                return false;
            }
            const uintptr_t lAddress = reinterpret_cast<uintptr_t>(lChunk.mBlock);
            lChunk.mNodes = reinterpret_cast<T*>((lAddress + lAlignment - 1) & ~uintptr_t(lAlignment - 1));
            if (lAlignment == kHugePage)
            {
                KAdviseHugePages(lChunk.mNodes, lBytes);
            }
            mChunks.push_back(lChunk);
            mHugePages = lHugePages;
            mAllocated += lSize;
            mLastChunkSize = lSize;
            mUsedInLastChunk = 0;
            return true;
        }

        // A reserved node.
        T* New() { return new (mChunks.back().mNodes + mUsedInLastChunk++) T(); }

        void Clear()
        {
            for (const Chunk& lChunk : mChunks)
            {
                KMemoryFree(lChunk.mBlock);
            }
            mChunks.clear();
            mAllocated = 0;
            mLastChunkSize = 0;
            mUsedInLastChunk = 0;
            mHugePages = 0;
        }
    };
    Arena<Leaf> mLeaves;
    Arena<Inner> mInners;

    // The leaf that the last key of each stretch of time went to. Once the leaves
    // outgrow the second-level cache, an add asks for the leaf its stretch names
    // before it walks down to the leaf it needs, and the two mostly agree: the walk
    // then runs while the leaf is on its way. A hint is only ever prefetched, so a
    // wrong or stale one costs a wasted fetch and nothing else. The stretches are
    // remade over the times seen so far each time the count of waiting keys
    // doubles, and filled from the leaves at once. Keys spread evenly then come
    // kKeysPerHint or fewer to a stretch, until the table reaches kMaxHints
    // stretches.
    struct Hints
    {
        static const int kFirstCount = 65536;
        static const int kKeysPerHint = 16;
        static const size_t kMaxHints = size_t(1) << 16;

        struct TableDelete
        {
            void operator()(const Leaf** pTable) const { KMemoryFree(pTable); }
        };
        std::unique_ptr<const Leaf*[], TableDelete> mLeaves;
        size_t mMask = 0;
        uint64_t mLow = 0;
        int mShift = 0;
        int mNextCount = kFirstCount;
        KTime mEarliest = KTIME_INFINITE;
        KTime mLatest = KTIME_MINUS_INFINITE;

        size_t Index(KTime pTime) const { return size_t((uint64_t(pTime.Get()) - mLow) >> mShift) & mMask; }

        void Prefetch(KTime pTime) const
        {
            if (mLeaves)
            {
                if (const Leaf* lLeaf = mLeaves[Index(pTime)])
                {
                    PendingKeys::Prefetch(lLeaf, sizeof(Leaf));
                }
            }
        }

        // Notes where a key went, pCount keys now waiting after pLastLeaf.
        void Note(KTime pTime, const Leaf* pLeaf, int pCount, const Leaf* pLastLeaf)
        {
            mEarliest = std::min(mEarliest, pTime);
            mLatest = std::max(mLatest, pTime);
            if (pCount >= mNextCount)
            {
                Remake(pCount, pLastLeaf);
            }
            if (mLeaves)
            {
                mLeaves[Index(pTime)] = pLeaf;
            }
        }

        void Remake(int pCount, const Leaf* pLastLeaf)
        {
            size_t lSize = 1;
            while (lSize < 2 * size_t(pCount) / kKeysPerHint && lSize < kMaxHints)
            {
                lSize *= 2;
            }
            // Without room the adds go on unhinted, as a small tree does.
            mLeaves.reset(static_cast<const Leaf**>(KMemoryAllocOptional(lSize * sizeof(const Leaf*))));
            if (mLeaves)
            {
                std::fill(mLeaves.get(), mLeaves.get() + lSize, nullptr);
            }
            mMask = mLeaves ? lSize - 1 : 0;
            mLow = uint64_t(mEarliest.Get());
            const uint64_t lRange = uint64_t(mLatest.Get()) - mLow;
            mShift = 0;
            while (mShift < 63 && (lRange >> mShift) >= lSize)
            {
                ++mShift;
            }
            mNextCount = pCount > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : 2 * pCount;
            if (mLeaves)
            {
                for (const Leaf* lLeaf = pLastLeaf; lLeaf; lLeaf = lLeaf->mPrevious)
                {
                    for (int lSlot = 0; lSlot < lLeaf->mCount; ++lSlot)
                    {
                        mLeaves[Index(lLeaf->mTimes[lSlot])] = lLeaf;
                    }
                }
            }
        }

        void Clear()
        {
            mLeaves.reset();
            mMask = 0;
            mNextCount = kFirstCount;
            mEarliest = KTIME_INFINITE;
            mLatest = KTIME_MINUS_INFINITE;
        }
    };
    Hints mHints;

    static void InsertIntoLeaf(Leaf* pLeaf, int pSlot, KTime pTime, uint32_t pRecord)
    {
        const int lAfter = pLeaf->mCount - pSlot;
        std::memmove(pLeaf->mTimes + pSlot + 1, pLeaf->mTimes + pSlot, size_t(lAfter) * sizeof(KTime));
        std::memmove(pLeaf->mRecords + pSlot + 1, pLeaf->mRecords + pSlot, size_t(lAfter) * sizeof(uint32_t));
        pLeaf->mTimes[pSlot] = pTime;
        pLeaf->mRecords[pSlot] = pRecord;
        pLeaf->mCount++;
    }

    static void InsertIntoInner(Inner* pNode, int pChild, Node* pNew, int pSize, KTime pLast)
    {
        const int lAfter = pNode->mCount - pChild;
        std::memmove(pNode->mLast + pChild + 1, pNode->mLast + pChild, size_t(lAfter) * sizeof(KTime));
        std::memmove(pNode->mSizes + pChild + 1, pNode->mSizes + pChild, size_t(lAfter) * sizeof(int));
        std::memmove(pNode->mChildren + pChild + 1, pNode->mChildren + pChild, size_t(lAfter) * sizeof(Node*));
        pNode->mLast[pChild] = pLast;
        pNode->mSizes[pChild] = pSize;
        pNode->mChildren[pChild] = pNew;
        pNode->mCount++;
    }

    // Makes room for what adding a key at pPlace takes: its record, a first
    // leaf, and for a full leaf the new leaf and a new inner node per level
    // that may split. False, with the tree unchanged, when memory is refused.
    bool Reserve(const Place& pPlace)
    {
        const bool lSplits = pPlace.mLeaf && pPlace.mLeaf->mCount == kLeafSize;
        return ReserveRecord() && (!(lSplits || !mRoot) || mLeaves.Reserve(1)) &&
               (!lSplits || mInners.Reserve(size_t(mHeight) + 1));
    }

    // Adds a key at a place that Locate gave for its time, once Reserve made
    // room for it.
    void Insert(Place& pPlace, const KFCurveKey& pKey)
    {
        const KTime lTime = pKey.GetTime();
        const uint32_t lRecord = AddRecord(pKey);
        mCount++;
        if (!mRoot)
        {
            pPlace.mLeaf = mLeaves.New();
            mRoot = mLastLeaf = pPlace.mLeaf;
        }
        // Splits below keep the count and last time of every subtree above them.
        for (int lLevel = 0; lLevel < mHeight; ++lLevel)
        {
            Step& lStep = pPlace.mPath[lLevel];
            lStep.mNode->mSizes[lStep.mChild]++;
            if (lStep.mNode->mLast[lStep.mChild] < lTime)
            {
                lStep.mNode->mLast[lStep.mChild] = lTime;
            }
        }
        Leaf* lLeaf = pPlace.mLeaf;
        if (lLeaf->mCount < kLeafSize)
        {
            InsertIntoLeaf(lLeaf, pPlace.mSlot, lTime, lRecord);
            mHints.Note(lTime, lLeaf, mCount, mLastLeaf);
            return;
        }
        const int lHalf = kLeafSize / 2;
        Leaf* lUpper = mLeaves.New();
        std::memcpy(lUpper->mTimes, lLeaf->mTimes + lHalf, (kLeafSize - lHalf) * sizeof(KTime));
        std::memcpy(lUpper->mRecords, lLeaf->mRecords + lHalf, (kLeafSize - lHalf) * sizeof(uint32_t));
        lUpper->mCount = kLeafSize - lHalf;
        lLeaf->mCount = lHalf;
        lUpper->mPrevious = lLeaf;
        lUpper->mNext = lLeaf->mNext;
        (lLeaf->mNext ? lLeaf->mNext->mPrevious : mLastLeaf) = lUpper;
        lLeaf->mNext = lUpper;
        const bool lGoesLow = pPlace.mSlot <= lHalf;
        Leaf* lHome = lGoesLow ? lLeaf : lUpper;
        InsertIntoLeaf(lHome, lGoesLow ? pPlace.mSlot : pPlace.mSlot - lHalf, lTime, lRecord);
        mHints.Note(lTime, lHome, mCount, mLastLeaf);

        // Each split hands a new right sibling to the parent, which may split in turn.
        Node* lLeft = lLeaf;
        Node* lRight = lUpper;
        int lLeftSize = lLeaf->mCount;
        int lRightSize = lUpper->mCount;
        KTime lLeftLast = lLeaf->mTimes[lLeaf->mCount - 1];
        KTime lRightLast = lUpper->mTimes[lUpper->mCount - 1];
        for (int lLevel = 0;; ++lLevel)
        {
            if (lLevel == mHeight)
            {
                Inner* lRoot = mInners.New();
                InsertIntoInner(lRoot, 0, lLeft, lLeftSize, lLeftLast);
                InsertIntoInner(lRoot, 1, lRight, lRightSize, lRightLast);
                mRoot = lRoot;
                mHeight++;
                return;
            }
            Inner* lParent = pPlace.mPath[lLevel].mNode;
            const int lChild = pPlace.mPath[lLevel].mChild;
            lParent->mSizes[lChild] = lLeftSize;
            lParent->mLast[lChild] = lLeftLast;
            if (lParent->mCount < kFanout)
            {
                InsertIntoInner(lParent, lChild + 1, lRight, lRightSize, lRightLast);
                return;
            }
            const int lInnerHalf = kFanout / 2;
            Inner* lSibling = mInners.New();
            const int lMoved = kFanout - lInnerHalf;
            std::memcpy(lSibling->mLast, lParent->mLast + lInnerHalf, size_t(lMoved) * sizeof(KTime));
            std::memcpy(lSibling->mSizes, lParent->mSizes + lInnerHalf, size_t(lMoved) * sizeof(int));
            std::memcpy(lSibling->mChildren, lParent->mChildren + lInnerHalf, size_t(lMoved) * sizeof(Node*));
            lSibling->mCount = lMoved;
            lParent->mCount = lInnerHalf;
            if (lChild < lInnerHalf)
            {
                InsertIntoInner(lParent, lChild + 1, lRight, lRightSize, lRightLast);
            }
            else
            {
                InsertIntoInner(lSibling, lChild + 1 - lInnerHalf, lRight, lRightSize, lRightLast);
            }
            lLeft = lParent;
            lRight = lSibling;
            lLeftSize = SumOfSizes(lParent);
            lRightSize = SumOfSizes(lSibling);
            lLeftLast = lParent->mLast[lParent->mCount - 1];
            lRightLast = lSibling->mLast[lSibling->mCount - 1];
        }
    }

    void Clear()
    {
        mChunks.clear();
        mRecordCount = 0;
        mLeaves.Clear();
        mInners.Clear();
        mRoot = nullptr;
        mHeight = 0;
        mLastLeaf = nullptr;
        mCount = 0;
        mHints.Clear();
    }
};

// ---------------------------------------------------------------------------
// KFCurveKey

void KFCurveKey::Init()
{
    mValue = 0.0f;
    SetTime(KTime(0));
    mFlags = 0;
}

void KFCurveKey::Set(KTime pTime, float pValue, uint32_t pInterpolation, uint32_t pTangentMode, float pData0,
                     float pData1, uint32_t pTangentWeightMode, float pWeight0, float pWeight1, float pVelocity0,
                     float pVelocity1)
{
    SetTime(pTime);
    SetValue(pValue);
    SetInterpolation(pInterpolation);
    SetTangentMode(pTangentMode);
    SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, pData0);
    SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, pData1);
    SetTangentWeightMode(pTangentWeightMode, KFCURVE_WEIGHTED_ALL);
    SetDataFloat(KFCURVEKEY_RIGHT_WEIGHT, pWeight0);
    SetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT, pWeight1);
    SetDataFloat(KFCURVEKEY_RIGHT_VELOCITY, pVelocity0);
    SetDataFloat(KFCURVEKEY_NEXT_LEFT_VELOCITY, pVelocity1);
    mFlags &= ~KFCURVE_KEY_SET_CLEARED;
}

void KFCurveKey::SetTCB(KTime pTime, float pValue, float pTension, float pContinuity, float pBias)
{
    SetTime(pTime);
    SetValue(pValue);
    SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
    SetTangentMode(KFCURVE_TANGEANT_TCB);
    SetRawDataFloat(KFCURVEKEY_TCB_TENSION, pTension);
    SetRawDataFloat(KFCURVEKEY_TCB_CONTINUITY, pContinuity);
    SetRawDataFloat(KFCURVEKEY_TCB_BIAS, pBias);
    mFlags &= ~KFCURVE_KEY_SET_CLEARED;
}

void KFCurveKey::IncValue(float pValue)
{
    mValue = RoundToFloat(static_cast<double>(mValue) + pValue);
}

void KFCurveKey::MultValue(float pValue)
{
    mValue = RoundToFloat(static_cast<double>(mValue) * pValue);
}

void KFCurveKey::SetInterpolation(uint32_t pInterpolation)
{
    uint32_t lNew = pInterpolation & KFCURVE_INTERPOLATION_ALL;
    // A key that becomes cubic starts with plain tangents: whatever the data words
    // held for its old kind means nothing as weights or velocities.
    if (GetInterpolation() != KFCURVE_INTERPOLATION_CUBIC && lNew == KFCURVE_INTERPOLATION_CUBIC)
    {
        mFlags &= ~KFCURVE_WEIGHTED_ALL;
        SetDataFloat(KFCURVEKEY_RIGHT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
        SetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
        mFlags &= ~KFCURVE_VELOCITY_ALL;
        SetDataFloat(KFCURVEKEY_RIGHT_VELOCITY, 0.0f);
        SetDataFloat(KFCURVEKEY_NEXT_LEFT_VELOCITY, 0.0f);
    }
    mFlags = (mFlags & ~KFCURVE_INTERPOLATION_ALL) | lNew;
}

void KFCurveKey::SetConstantMode(uint32_t pMode)
{
    mFlags = (mFlags & ~KFCURVE_CONSTANT_ALL) | (pMode & KFCURVE_CONSTANT_ALL);
}

uint32_t KFCurveKey::GetTangentMode(bool pIncludeOverrides) const
{
    return mFlags & (pIncludeOverrides ? KFCURVE_TANGEANT_ALL_EXTENDED : KFCURVE_TANGEANT_ALL);
}

void KFCurveKey::SetTangentMode(uint32_t pTangentMode)
{
    mFlags = (mFlags & ~KFCURVE_TANGEANT_ALL_EXTENDED) | (pTangentMode & KFCURVE_TANGEANT_ALL_EXTENDED);
}

void KFCurveKey::SetBreak(bool pVal)
{
    if (pVal)
    {
        mFlags |= KFCURVE_GENERIC_BREAK;
    }
    else
    {
        mFlags &= ~KFCURVE_GENERIC_BREAK;
    }
}

void KFCurveKey::SetTangentWeightMode(uint32_t pTangentWeightMode, uint32_t pMask)
{
    uint32_t lMask = pMask & KFCURVE_WEIGHTED_ALL;
    mFlags = (mFlags & ~lMask) | (pTangentWeightMode & lMask);
}

void KFCurveKey::SetTangentVelocityMode(uint32_t pTangentVelocityMode, uint32_t pMask)
{
    uint32_t lMask = pMask & KFCURVE_VELOCITY_ALL;
    mFlags = (mFlags & ~lMask) | (pTangentVelocityMode & lMask);
}

void KFCurveKey::SetSelected(bool pSelected)
{
    if (pSelected)
    {
        mFlags = (mFlags & ~KFCURVE_SELECT_ALL) | KFCURVE_SELECT_POINT;
    }
    else
    {
        mFlags &= ~KFCURVE_SELECT_ALL;
    }
}

float KFCurveKey::GetDataFloat(int pIndex) const
{
    if (pIndex < 2)
    {
        return GetRawDataFloat(pIndex);
    }
    int lItem = pIndex - 2;
    int16_t lHalf = ReadHalf(mData[2 + lItem / 2], lItem % 2);
    return RoundToFloat(lHalf / kItemScale);
}

void KFCurveKey::SetDataFloat(int pIndex, float pValue)
{
    if (pIndex < 2)
    {
        SetRawDataFloat(pIndex, pValue);
        return;
    }
    if (pIndex == KFCURVEKEY_RIGHT_WEIGHT || pIndex == KFCURVEKEY_NEXT_LEFT_WEIGHT)
    {
        if (static_cast<double>(pValue) > static_cast<double>(KFCURVE_MAX_WEIGHT))
        {
            pValue = KFCURVE_MAX_WEIGHT;
        }
        else if (static_cast<double>(pValue) < static_cast<double>(KFCURVE_MIN_WEIGHT))
        {
            pValue = KFCURVE_MIN_WEIGHT;
        }
    }
    int lItem = pIndex - 2;
    uint32_t& lWord = mData[2 + lItem / 2];
    lWord = WriteHalf(lWord, lItem % 2, ScaledBits(pValue));
}

float KFCurveKey::GetRawDataFloat(int pIndex) const
{
    return WordAsFloat(mData[pIndex]);
}

void KFCurveKey::SetRawDataFloat(int pIndex, float pValue)
{
    mData[pIndex] = FloatAsWord(pValue);
}

void KFCurveKey::MultDerivative(float pMultValue)
{
    if (IsCubicUser(*this))
    {
        SetDataFloat(0, RoundToFloat(static_cast<double>(GetDataFloat(0)) * pMultValue));
        SetDataFloat(1, RoundToFloat(static_cast<double>(GetDataFloat(1)) * pMultValue));
    }
}

void KFCurveTangent::Init()
{
    mDerivative = 0.0f;
    mWeight = KFCURVE_DEFAULT_WEIGHT;
    mWeighted = false;
    mVelocity = 0.0f;
    mHasVelocity = false;
    mAuto = 0.0f;
}

// ---------------------------------------------------------------------------
// Events

void KFCurveEvent::Clear()
{
    mType = KFCURVEEVENT_NONE;
    mKeyIndexStart = -1;
    mKeyIndexStop = -1;
    mEventCount = 0;
}

void KFCurveEvent::Add(uint32_t pWhat, int pIndex)
{
    mType |= pWhat;
    // A curve whose callbacks stay off accumulates without end; the count stops
    // at its limit so that a pending notice is never taken for none.
    if (mEventCount < std::numeric_limits<int>::max())
    {
        mEventCount++;
    }
    if (mKeyIndexStart == -1 || pIndex < mKeyIndexStart)
    {
        mKeyIndexStart = pIndex;
    }
    if (pIndex > mKeyIndexStop)
    {
        mKeyIndexStop = pIndex;
    }
}

// ---------------------------------------------------------------------------
// KFCurve: lifetime and attributes

KFCurve::KFCurve()
    : mValue(0.0f), mPendingChanges(0), mCallbackEnabled(true), mModificationNesting(0), mBlocks(nullptr), mKeyCount(0),
      mKeyCapacity(0), mTableLength(0), mLastBlockIndex(-1), mFirstSlot(0), mWrittenSlots(0),
      mPreExtrapolation(KFCURVE_EXTRAPOLATION_CONST), mPreExtrapolationCount(0),
      mPostExtrapolation(KFCURVE_EXTRAPOLATION_CONST), mPostExtrapolationCount(0), mUserWord(0), mLastKeyIndex(0),
      mCacheTime(KTIME_INFINITE), mCacheValue(0.0f), mListeners(8, static_cast<int>(sizeof(Listener)))
{
    mColor[0] = mColor[1] = mColor[2] = 1.0f;
    mEvent.Clear();
    ResetEvaluationCache();
}

KFCurve::~KFCurve()
{
    KeyClear();
    CallbackEnable(true);
    CallbackAddEvent(KFCURVEEVENT_DESTROY, -1);
    mListeners.Clear();
}

KFCurve* KFCurve::Create()
{
    return new (std::nothrow) KFCurve();
}

void KFCurve::Destroy(KFCurve* pCurve)
{
    delete pCurve;
}

void KFCurve::SetValue(float pValue)
{
    mValue = pValue;
    CallbackAddEvent(KFCURVEEVENT_VALUE, -1);
}

void KFCurve::SetColor(const float* pColor)
{
    if (pColor)
    {
        mColor[0] = pColor[0];
        mColor[1] = pColor[1];
        mColor[2] = pColor[2];
    }
}

void KFCurve::SetColor(float pRed, float pGreen, float pBlue)
{
    const float lColor[3] = {pRed, pGreen, pBlue};
    SetColor(lColor);
}

void KFCurve::ResetCacheTime()
{
    mCacheTime = KTIME_INFINITE;
}

// ---------------------------------------------------------------------------
// Key storage

bool KFCurve::ResizeKeyBuffer(int pKeyCount)
{
    if (pKeyCount <= 0)
    {
        ResetCacheTime();
        return true;
    }
    if (pKeyCount > kMaxKeyCount)
    {
        return false;
    }
    if (mFirstSlot >= mKeyCount || pKeyCount > kMaxKeyCount - mFirstSlot)
    {
        MoveKeysToFirstSlot();
    }
    // Slots, counted from slot 0, that the keys need.
    const int lSlots = pKeyCount + mFirstSlot;
    if (lSlots > mKeyCapacity)
    {
        int lLength = ((lSlots + kKeysPerTableGrowth - 1) / kKeysPerTableGrowth) * kTableGrowth;
        if (lLength > mTableLength)
        {
            // The capacity grows 1,600 keys at a time, but the table behind it by
            // half its length at least: appending keys one by one then copies each
            // block pointer a bounded number of times instead of once per 1,600 keys.
            int lAllocated = std::max(lLength, std::min(mTableLength + mTableLength / 2, kMaxTableLength));
            // The block pointers, then as many owner pointers (BlockOwners).
            KFCurveKey** lTable = static_cast<KFCurveKey**>(KMemoryCalloc(2 * size_t(lAllocated), sizeof(KFCurveKey*)));
            if (!lTable)
            {
                return false;
            }
            if (mBlocks)
            {
                std::memcpy(lTable, mBlocks, size_t(mTableLength) * sizeof(KFCurveKey*));
                std::memcpy(lTable + lAllocated, BlockOwners(), size_t(mTableLength) * sizeof(KFCurveKey*));
                KMemoryFree(mBlocks);
            }
            mBlocks = lTable;
            mTableLength = lAllocated;
        }
        mKeyCapacity = lLength * kKeysPerBlock;
    }
    bool lComplete = true;
    if (mBlocks)
    {
        const int lLastNeeded = (lSlots - 1) / kKeysPerBlock;
        KFCurveKey** lOwners = BlockOwners();
        bool lRunRefused = false;
        while (mLastBlockIndex < lLastNeeded)
        {
            const int lNext = mLastBlockIndex + 1;
            if (mBlocks[lNext] != nullptr)
            {
                // Kept by a removal.
                mLastBlockIndex = lNext;
                continue;
            }
            // Several blocks needed at once, as a curve read from a file
            // needs them, come in one run; without memory for it, one by
            // one. Either way they are cleared only as far as keys reach
            // them (mWrittenSlots).
            int lNew = 1;
            while (lNext + lNew <= lLastNeeded && mBlocks[lNext + lNew] == nullptr)
            {
                ++lNew;
            }
            if (lNew > 1 && !lRunRefused)
            {
                KFCurveKey* lRun = static_cast<KFCurveKey*>(KMemoryAllocOptional(size_t(lNew) * kBlockBytes));
                if (lRun != nullptr)
                {
                    lOwners[lNext] = lRun;
                    for (int lIndex = 0; lIndex < lNew; ++lIndex)
                    {
                        mBlocks[++mLastBlockIndex] = lRun + lIndex * kKeysPerBlock;
                    }
                    continue;
                }
                lRunRefused = true;
            }
            KFCurveKey* lBlock = static_cast<KFCurveKey*>(KMemoryAlloc(kBlockBytes));
            if (!lBlock)
            {
                lComplete = false;
                break;
            }
            mBlocks[lNext] = lBlock;
            lOwners[lNext] = lBlock;
            mLastBlockIndex = lNext;
        }
    }
    ResetCacheTime();
    return lComplete;
}

bool KFCurve::IsBlockAlone(int pBlock) const
{
    const KFCurveKey* const* lOwners = BlockOwners();
    return lOwners[pBlock] != nullptr &&
           (pBlock + 1 >= mTableLength || lOwners[pBlock + 1] != nullptr || mBlocks[pBlock + 1] == nullptr);
}

void KFCurve::ClearSlotsThrough(unsigned pSlot) const
{
    const unsigned lAllocated = static_cast<unsigned>(mLastBlockIndex + 1) * kKeysPerBlock;
    const unsigned lEnd = std::min(pSlot + 1u, lAllocated);
    for (unsigned lSlot = static_cast<unsigned>(mWrittenSlots); lSlot < lEnd;)
    {
        // A block at a time, up to the end of its block or of the slots.
        const unsigned lBlockEnd = std::min(lEnd, (lSlot / kKeysPerBlock + 1) * kKeysPerBlock);
        std::memset(static_cast<void*>(&mBlocks[lSlot / kKeysPerBlock][lSlot % kKeysPerBlock]), 0,
                    (lBlockEnd - lSlot) * sizeof(KFCurveKey));
        lSlot = lBlockEnd;
    }
    NoteSlotsWritten(static_cast<int>(lEnd));
}

bool KFCurve::HasSlot(int pIndex) const
{
    return pIndex >= 0 && pIndex <= kMaxKeyCount - mFirstSlot &&
           IsAllocatedSlot(pIndex + mFirstSlot, mKeyCapacity, mLastBlockIndex);
}

void KFCurve::MoveKeysToFirstSlot()
{
    if (mFirstSlot == 0)
    {
        return;
    }
    for (int lIndex = 0; lIndex < mKeyCount; ++lIndex)
    {
        const int lSlot = lIndex + mFirstSlot;
        mBlocks[lIndex / kKeysPerBlock][lIndex % kKeysPerBlock] = mBlocks[lSlot / kKeysPerBlock][lSlot % kKeysPerBlock];
    }
    mFirstSlot = 0;
}

bool KFCurve::HasPendingKeys() const
{
    return mPending && mPending->mCount > 0;
}

// Merges the pending keys into the blocks from the back: only the stored keys
// behind the first pending one move, each once.
void KFCurve::FlushPendingKeys() const
{
    if (!HasPendingKeys())
    {
        return;
    }
    int lOut = mKeyCount - 1;
    int lFrom = mKeyCount - mPending->mCount - 1;
    // The records lie in the order they came, so the merge reads them at random:
    // a second walk kAhead keys ahead asks for each record before it is needed,
    // so that many are on their way at once rather than one after the other.
    const int kAhead = 24;
    PendingKeys::Backwards lAhead(mPending->mLastLeaf);
    for (int lStep = 0; lStep < kAhead && lAhead.Step(); ++lStep)
    {
        mPending->PrefetchRecord(lAhead.RecordNumber());
    }
    PendingKeys::Backwards lKey(mPending->mLastLeaf);
    while (lKey.Step())
    {
        if (lAhead.Step())
        {
            mPending->PrefetchRecord(lAhead.RecordNumber());
        }
        while (lFrom >= 0 && StoredKey(lFrom)->GetTime() > lKey.Time())
        {
            *StoredKey(lOut--) = *StoredKey(lFrom--);
        }
        *StoredKey(lOut--) = mPending->Record(lKey.RecordNumber());
    }
    mPending->Clear();
    NoteSlotsWritten(mKeyCount + mFirstSlot);
}

// Adds a key (its time already set) inside the key range at pPosition, its index
// as KeyFind found it. Without a position (-1) the index is found here, and a key
// already at the time takes the new record instead. Room for one more key exists.
int KFCurve::AddPendingKey(const KFCurveKey& pKey, int* pLast, int pPosition)
{
    if (!mPending)
    {
        mPending.reset(new (std::nothrow) PendingKeys());
        if (!mPending)
        {
            return -1;
        }
    }
    const KTime lTime = pKey.GetTime();
    mPending->mHints.Prefetch(lTime);
    PendingKeys::Place lPlace = mPending->Locate(lTime);
    if (pPosition < 0)
    {
        const int lStored = mKeyCount - mPending->mCount;
        int lStoredRank = 0;
        int lHigh = lStored;
        while (lStoredRank < lHigh)
        {
            int lMiddle = lStoredRank + (lHigh - lStoredRank) / 2;
            if (StoredKey(lMiddle)->GetTime() < lTime)
            {
                lStoredRank = lMiddle + 1;
            }
            else
            {
                lHigh = lMiddle;
            }
        }
        pPosition = lStoredRank + lPlace.mRank;

        // The first key, stored or waiting, not before the time.
        KTime lNextTime = KTIME_INFINITE;
        KFCurveKey* lNext = mPending->At(lPlace, &lNextTime);
        if (lStoredRank < lStored && (!lNext || StoredKey(lStoredRank)->GetTime() < lNextTime))
        {
            lNext = StoredKey(lStoredRank);
            lNextTime = lNext->GetTime();
        }
        if (lNext && lNextTime == lTime)
        {
            // Several stored keys at that time: which one an immediate addition
            // finds, and whether it may replace it, depends on its search and on
            // the neighbours, so the curve is merged and added to as it would be.
            if (lStoredRank + 1 < lStored && lNext == StoredKey(lStoredRank) &&
                StoredKey(lStoredRank + 1)->GetTime() == lTime)
            {
                FlushPendingKeys();
                return KeyAdd(lTime, pKey, pLast);
            }
            // The key at that time takes the new record where it is.
            ResetCacheTime();
            *lNext = pKey;
            *(pLast ? pLast : &mLastKeyIndex) = pPosition;
            NoteKeyWritten(pPosition);
            return pPosition;
        }
    }
    if (!mPending->Reserve(lPlace))
    {
        return -1;
    }
    mPending->Insert(lPlace, pKey);
    mKeyCount++;
    *(pLast ? pLast : &mLastKeyIndex) = pPosition;
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYADD, pPosition);
    return pPosition;
}

void KFCurve::MoveKeysDown(int pTo, int pFrom)
{
    for (int lFrom = pFrom, lTo = pTo; lFrom < mKeyCount; ++lFrom, ++lTo)
    {
        *KeyGetPtr(lTo) = *KeyGetPtr(lFrom);
    }
}

void KFCurve::ReleaseBlocks()
{
    if (mBlocks)
    {
        KFCurveKey** lOwners = BlockOwners();
        for (int lBlock = mTableLength - 1; lBlock >= 0; --lBlock)
        {
            KMemoryFree(lOwners[lBlock]);
        }
        KMemoryFree(mBlocks);
    }
    mBlocks = nullptr;
    if (mPending)
    {
        mPending->Clear();
    }
    mKeyCount = 0;
    mKeyCapacity = 0;
    mTableLength = 0;
    mLastBlockIndex = -1;
    mFirstSlot = 0;
    mWrittenSlots = 0;
}

// ---------------------------------------------------------------------------
// Adding, replacing and removing keys

int KFCurve::KeyAdd(KTime pTime, const KFCurveKey& pKey, int* pLast)
{
    KFCurveKey lKey = pKey;
    if (!ResizeKeyBuffer(mKeyCount + 1))
    {
        return -1;
    }
    lKey.SetTime(pTime);
    if (HasPendingKeys())
    {
        return AddPendingKey(lKey, pLast, -1);
    }
    int lPosition = 0;
    if (mKeyCount > 0)
    {
        double lFound = KeyFind(pTime, pLast);
        double lCeil = std::ceil(lFound);
        lPosition = static_cast<int>(lCeil);
        if (lCeil == lFound)
        {
            // A whole index means a key at that time, or a time so close to a key
            // in a long span that the fraction rounded away: only the first
            // replaces the key; the second goes beside it.
            KTime lKeyTime = KeyGetPtr(lPosition)->GetTime();
            if (lKeyTime == pTime)
            {
                KeyReplace(lPosition, lKey);
                return lPosition;
            }
            if (lKeyTime < pTime)
            {
                lPosition++;
            }
        }
        if (lPosition < mKeyCount)
        {
            return AddPendingKey(lKey, pLast, lPosition);
        }
    }
    mKeyCount++;
    *KeyGetPtr(lPosition) = lKey;
    if (pLast)
    {
        *pLast = lPosition;
    }
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYADD, lPosition);
    return lPosition;
}

// Announces a write to slot pIndex: an edit of a key, or, past the last key, the
// addition of every key up to it.
void KFCurve::NoteKeyWritten(int pIndex)
{
    if (pIndex < mKeyCount)
    {
        CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITVALUE | KFCURVEEVENT_EDITTIME | KFCURVEEVENT_EDITOTHER,
                         pIndex);
    }
    else
    {
        int lOldCount = mKeyCount;
        mKeyCount = pIndex + 1;
        CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYADD, lOldCount);
        CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYADD, pIndex);
    }
}

bool KFCurve::KeyReplace(int pIndex, const KFCurveKey& pKey)
{
    if (!HasSlot(pIndex))
    {
        return false;
    }
    if (pIndex > 0 && pIndex <= mKeyCount && !(pKey.GetTime() > KeyGetPtr(pIndex - 1)->GetTime()))
    {
        return false;
    }
    if (pIndex < mKeyCount - 1 && !(pKey.GetTime() < KeyGetPtr(pIndex + 1)->GetTime()))
    {
        return false;
    }
    ResetCacheTime();
    KFCurveKey* lKey = KeyGetPtr(pIndex);
    lKey->mValue = pKey.mValue;
    lKey->SetTime(pKey.GetTime());
    lKey->mFlags = pKey.mFlags;
    std::memcpy(lKey->mData, pKey.mData, sizeof lKey->mData);
    NoteKeyWritten(pIndex);
    return true;
}

bool KFCurve::KeyReplaceFromCurve(int pIndex, const KFCurve& pSourceCurve, int pSourceIndex)
{
    return KeyReplace(pIndex, *pSourceCurve.KeyGetPtr(pSourceIndex));
}

const KFCurveKey& KFCurve::AppendedKey()
{
    static const KFCurveKey kAppended = [] {
        KFCurveKey lKey;
        PrepareSlot(&lKey, true)
            ->Set(KTime(0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE,
                  KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
        return lKey;
    }();
    return kAppended;
}

// KeyAppendFast when the key needs a new block, or keys wait to be merged.
int KFCurve::KeyAppendFastGrowing(KTime pTime, float pValue)
{
    if (HasSlot(mKeyCount))
    {
        ResetCacheTime();
    }
    else if (!ResizeKeyBuffer(mKeyCount + 1))
    {
        return -1;
    }
    KFCurveKey* lKey = KeyGetPtr(mKeyCount);
    *lKey = AppendedKey();
    lKey->SetTime(pTime);
    lKey->SetValue(pValue);
    mKeyCount++;
    AddPendingChanges(1);
    return mKeyCount - 1;
}

KFCurveKey* KFCurve::AppendRoom(int& pRoom)
{
    pRoom = 0;
    if (HasPendingKeys())
    {
        return nullptr;
    }
    if (!HasSlot(mKeyCount) && !ResizeKeyBuffer(mKeyCount + 1))
    {
        pRoom = -1;
        return nullptr;
    }
    pRoom = kKeysPerBlock - (mKeyCount + mFirstSlot) % kKeysPerBlock;
    return StoredKey(mKeyCount);
}

int KFCurve::KeyAddFromCurveEvaluation(KTime pTime, int* pLast)
{
    ResetCacheTime();
    float lValue = Evaluate(pTime, pLast);
    KFCurveKey lKey;
    lKey.Init();
    lKey.Set(pTime, lValue, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE,
             KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
    return KeyAdd(pTime, lKey, pLast);
}

void KFCurve::KeyClear()
{
    ResetCacheTime();
    int lOldCount = mKeyCount;
    ReleaseBlocks();
    KeyModifyBegin();
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYREMOVE, 0);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYREMOVE, lOldCount);
    KeyModifyEnd();
}

bool KFCurve::KeyRemoveAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mKeyCount)
    {
        return false;
    }
    FlushPendingKeys();
    KeyModifyBegin();
    if (mKeyCount == 1)
    {
        SetValue(KeyGetPtr(0)->mValue);
    }
    bool lHasNext = pIndex < mKeyCount - 1;
    KFCurveTangent lNextLeft;
    if (lHasNext)
    {
        lNextLeft = KeyGetLeftTangentInfo(pIndex + 1);
    }
    if (pIndex < mKeyCount - 1 - pIndex)
    {
        // Fewer keys stand before the removed one than after it.
        for (int lIndex = pIndex; lIndex > 0; --lIndex)
        {
            *StoredKey(lIndex) = *StoredKey(lIndex - 1);
        }
        mFirstSlot++;
    }
    else
    {
        MoveKeysDown(pIndex, pIndex + 1);
    }
    mKeyCount--;
    if (mFirstSlot >= mKeyCount)
    {
        MoveKeysToFirstSlot();
    }
    // The left side of the key that moves into pIndex was stored on the removed key.
    if (lHasNext)
    {
        ApplyLeftTangent(pIndex, lNextLeft, false);
    }
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYREMOVE, pIndex);
    KeyModifyEnd();
    return true;
}

bool KFCurve::KeyRemove(int pStartIndex, int pStopIndex)
{
    if (mKeyCount == 0)
    {
        return false;
    }
    FlushPendingKeys();
    if (pStartIndex > pStopIndex)
    {
        ResetCacheTime();
        return true;
    }
    if (pStartIndex < 0 || pStopIndex >= mKeyCount)
    {
        return false;
    }
    ResetCacheTime();
    float lFirstValue = KeyGetPtr(0)->mValue;
    KeyModifyBegin();
    if (pStartIndex == pStopIndex)
    {
        KeyRemoveAt(pStartIndex);
    }
    else if (pStartIndex == 0 && pStopIndex == mKeyCount - 1)
    {
        KeyClear();
    }
    else
    {
        KFCurveTangent lNextLeft;
        bool lHasNext = pStopIndex + 1 < mKeyCount;
        if (lHasNext)
        {
            lNextLeft = KeyGetLeftTangentInfo(pStopIndex + 1);
        }
        MoveKeysToFirstSlot();
        // Blocks lying wholly inside the range are given back; the records behind
        // the range move down, so the same number of blocks is freed from the end.
        int lFirstWhole = (pStartIndex + kKeysPerBlock - 1) / kKeysPerBlock;
        int lLastWhole = (pStopIndex + 1) / kKeysPerBlock - 1;
        int lFreed = lLastWhole >= lFirstWhole ? lLastWhole - lFirstWhole + 1 : 0;
        MoveKeysDown(pStartIndex, pStopIndex + 1);
        mKeyCount -= pStopIndex - pStartIndex + 1;
        for (int lBlock = 0; lBlock < lFreed; ++lBlock)
        {
            // A block of a run stays, for the run is freed whole, and is
            // used again first when the keys grow.
            if (IsBlockAlone(mLastBlockIndex))
            {
                KMemoryFree(mBlocks[mLastBlockIndex]);
                mBlocks[mLastBlockIndex] = nullptr;
                BlockOwners()[mLastBlockIndex] = nullptr;
            }
            mLastBlockIndex--;
        }
        // A block allocated again in their place starts uncleared.
        mWrittenSlots = std::min(mWrittenSlots, (mLastBlockIndex + 1) * kKeysPerBlock);
        if (lHasNext)
        {
            ApplyLeftTangent(pStartIndex, lNextLeft, false);
        }
        CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYREMOVE, pStartIndex);
        CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYREMOVE, pStopIndex);
    }
    if (mKeyCount == 0)
    {
        SetValue(lFirstValue);
    }
    KeyModifyEnd();
    return true;
}

bool KFCurve::KeyRemoveInsideSpan(KTime pStart, KTime pStop)
{
    if (mKeyCount == 0)
    {
        return false;
    }
    double lStartFound = KeyFind(pStart, nullptr);
    int lFirst = static_cast<int>(std::ceil(lStartFound));
    if (lStartFound == std::floor(lStartFound) && lStartFound >= 0.0)
    {
        lFirst++;
    }
    int lSlot = mKeyCount - 1;
    double lStopFound = KeyFind(pStop, &lSlot);
    int lLast = static_cast<int>(std::floor(lStopFound));
    if (lStopFound == std::floor(lStopFound) && lStopFound >= 0.0)
    {
        lLast--;
    }
    return KeyRemove(lFirst, lLast);
}

void KFCurve::CopyFrom(const KFCurve& pSource, bool pWithKeys)
{
    if (&pSource == this)
    {
        return;
    }
    pSource.FlushPendingKeys();
    FlushPendingKeys();
    KeyModifyBegin();
    if (!pWithKeys)
    {
        KeyClear();
    }
    if (pWithKeys && pSource.mKeyCount > 0)
    {
        mValue = pSource.mValue;
    }
    else
    {
        SetValue(pSource.mValue);
    }
    if (pWithKeys && ResizeKeyBuffer(pSource.mKeyCount))
    {
        CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYREMOVE, 0);
        CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYREMOVE, mKeyCount - 1);
        mKeyCount = pSource.mKeyCount;
        if (mKeyCount != 0)
        {
            mFirstSlot = 0;
            for (int lIndex = 0; lIndex < mKeyCount; ++lIndex)
            {
                *StoredKey(lIndex) = *pSource.StoredKey(lIndex);
            }
            NoteSlotsWritten(mKeyCount);
            CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYADD, 0);
            CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_KEYADD, mKeyCount - 1);
        }
    }
    mColor[0] = pSource.mColor[0];
    mColor[1] = pSource.mColor[1];
    mColor[2] = pSource.mColor[2];
    mUserWord = pSource.mUserWord;
    mCacheTime = pSource.mCacheTime;
    mCacheValue = pSource.mCacheValue;
    mPreExtrapolation = pSource.mPreExtrapolation;
    mPreExtrapolationCount = pSource.mPreExtrapolationCount;
    mPostExtrapolation = pSource.mPostExtrapolation;
    mPostExtrapolationCount = pSource.mPostExtrapolationCount;
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, -1);
    KeyModifyEnd();
}

KFCurve* KFCurve::Clone(KTime pStart, KTime pStop) const
{
    KFCurve* lClone = Create();
    if (!lClone)
    {
        return nullptr;
    }
    if (IsMinusInfinite(pStart) && IsInfinite(pStop))
    {
        lClone->CopyFrom(*this, true);
        return lClone;
    }
    lClone->mValue = mValue;
    lClone->mUserWord = mUserWord;
    lClone->mCacheTime = mCacheTime;
    lClone->mCacheValue = mCacheValue;
    lClone->mPendingChanges = mPendingChanges;
    // Over a finite span the clone holds the keys inside it, in order.
    int lInside = 0;
    for (int lIndex = 0; lIndex < mKeyCount; ++lIndex)
    {
        KTime lTime = KeyGetPtr(lIndex)->GetTime();
        if (!(lTime < pStart) && !(lTime > pStop))
        {
            lInside++;
        }
    }
    if (lInside > 0 && lClone->ResizeKeyBuffer(lInside))
    {
        for (int lIndex = 0; lIndex < mKeyCount; ++lIndex)
        {
            const KFCurveKey* lKey = KeyGetPtr(lIndex);
            if (!(lKey->GetTime() < pStart) && !(lKey->GetTime() > pStop))
            {
                *lClone->KeyGetPtr(lClone->mKeyCount++) = *lKey;
            }
        }
        lClone->mCacheTime = mCacheTime;
    }
    return lClone;
}

int KFCurve::KeyIndexAt(KTime pTime)
{
    int lSlot = 0;
    double lFound = KeyFind(pTime, &lSlot);
    if (lFound < 0.0 || lFound != std::floor(lFound))
    {
        return -1;
    }
    return static_cast<int>(lFound);
}

// ---------------------------------------------------------------------------
// Single keys

uint32_t KFCurve::KeyGetTangentMode(int pIndex, bool pIncludeOverrides) const
{
    return KeyGetPtr(pIndex)->GetTangentMode(pIncludeOverrides);
}

uint32_t KFCurve::KeyGetTangentWeightMode(int pIndex) const
{
    return KeyGetPtr(pIndex)->GetTangentWeightMode();
}

uint32_t KFCurve::KeyGetTangentVelocityMode(int pIndex) const
{
    return KeyGetPtr(pIndex)->GetTangentVelocityMode();
}

float KFCurve::KeyGetRawDataFloat(int pIndex, int pItem) const
{
    return KeyGetPtr(pIndex)->GetRawDataFloat(pItem);
}

void KFCurve::KeySetValue(int pIndex, float pValue)
{
    KeyGetPtr(pIndex)->SetValue(pValue);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITVALUE, pIndex);
}

void KFCurve::KeyIncValue(int pIndex, float pValue)
{
    KeyGetPtr(pIndex)->IncValue(pValue);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITVALUE, pIndex);
}

void KFCurve::KeyMultValue(int pIndex, float pValue)
{
    KeyGetPtr(pIndex)->MultValue(pValue);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITVALUE, pIndex);
}

void KFCurve::KeySetTime(int pIndex, KTime pTime)
{
    KeyGetPtr(pIndex)->SetTime(pTime);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITTIME, pIndex);
}

void KFCurve::KeySetInterpolation(int pIndex, uint32_t pInterpolation)
{
    KeyGetPtr(pIndex)->SetInterpolation(pInterpolation);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetConstantMode(int pIndex, uint32_t pMode)
{
    KeyGetPtr(pIndex)->SetConstantMode(pMode);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetTangentMode(int pIndex, uint32_t pTangentMode)
{
    KeyGetPtr(pIndex)->SetTangentMode(pTangentMode);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetTangentWeightMode(int pIndex, uint32_t pMode, uint32_t pMask)
{
    KeyGetPtr(pIndex)->SetTangentWeightMode(pMode, pMask);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetTangentVelocityMode(int pIndex, uint32_t pMode, uint32_t pMask)
{
    KeyGetPtr(pIndex)->SetTangentVelocityMode(pMode, pMask);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetDataFloat(int pIndex, int pItem, float pValue)
{
    KeyGetPtr(pIndex)->SetDataFloat(pItem, pValue);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetRawDataFloat(int pIndex, int pItem, float pValue)
{
    KeyGetPtr(pIndex)->SetRawDataFloat(pItem, pValue);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySetBreak(int pIndex, bool pVal)
{
    KeyGetPtr(pIndex)->SetBreak(pVal);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

void KFCurve::KeySet(int pIndex, KTime pTime, float pValue, uint32_t pInterpolation, uint32_t pTangentMode,
                     float pData0, float pData1, uint32_t pTangentWeightMode, float pWeight0, float pWeight1,
                     float pVelocity0, float pVelocity1)
{
    // A key past the count needs room made by ResizeKeyBuffer beforehand.
    if (!HasSlot(pIndex))
    {
        return;
    }
    PrepareSlot(KeyGetPtr(pIndex), pIndex >= mKeyCount)
        ->Set(pTime, pValue, pInterpolation, pTangentMode, pData0, pData1, pTangentWeightMode, pWeight0, pWeight1,
              pVelocity0, pVelocity1);
    NoteKeyWritten(pIndex);
}

void KFCurve::KeySetTCB(int pIndex, KTime pTime, float pValue, float pTension, float pContinuity, float pBias)
{
    if (!HasSlot(pIndex))
    {
        return;
    }
    PrepareSlot(KeyGetPtr(pIndex), pIndex >= mKeyCount)->SetTCB(pTime, pValue, pTension, pContinuity, pBias);
    NoteKeyWritten(pIndex);
}

void KFCurve::KeyMultDerivative(int pIndex, float pMultValue)
{
    KeyGetPtr(pIndex)->MultDerivative(pMultValue);
    CallbackAddEvent(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITOTHER, pIndex);
}

// ---------------------------------------------------------------------------
// Callbacks

KFCurve::Listener KFCurve::ListenerAt(int pIndex) const
{
    Listener lListener;
    std::memcpy(&lListener, mListeners.ItemAt(pIndex), sizeof lListener);
    return lListener;
}

bool KFCurve::CallbackRegister(KFCurveCallback pCallback, void* pObject)
{
    const Listener lListener = {pCallback, pObject};
    return mListeners.AddPointer(&lListener) >= 0;
}

void KFCurve::CallbackUnregister(KFCurveCallback pCallback, void* pObject)
{
    for (int lIndex = mListeners.GetCount() - 1; lIndex >= 0; --lIndex)
    {
        const Listener lListener = ListenerAt(lIndex);
        if (lListener.mFunction == pCallback && lListener.mObject == pObject)
        {
            mListeners.RemoveAt(lIndex);
            return;
        }
    }
}

// Calls every registered function in order with the record, then clears it. The
// list is copied first: a callback may register or unregister (itself or another)
// while the notice is being delivered, also during the destroy notice.
void KFCurve::DeliverEvent()
{
    int lCount = mListeners.GetCount();
    if (lCount > 0)
    {
        // A few listeners are copied on the stack. Without the memory for
        // more (the failure counted), the notice goes down the live list:
        // each listener is looked for again after its call, so that one
        // unregistering itself does not make the next miss the notice, and
        // the walk stops after as many calls as there were listeners, so that
        // one registered during the notice does not hear it.
        constexpr int kOnStack = 8;
        Listener lFew[kOnStack];
        KMemoryVector<Listener> lMany;
        Listener* lListeners = lFew;
        if (lCount > kOnStack)
        {
            if (!KMemoryTry([&] { lMany.resize(size_t(lCount)); }))
            {
                const auto lListed = [this](int pIndex, const Listener& pListener) {
                    const Listener lAt = ListenerAt(pIndex);
                    return lAt.mFunction == pListener.mFunction && lAt.mObject == pListener.mObject;
                };
                int lIndex = 0;
                for (int lCalled = 0; lCalled < lCount && lIndex < mListeners.GetCount(); ++lCalled)
                {
                    const Listener lListener = ListenerAt(lIndex);
                    lListener.mFunction(this, &mEvent, lListener.mObject);
                    // Still listed, the walk goes on after it; gone, the next
                    // listener has moved into its place.
                    int lAt = std::min(lIndex, mListeners.GetCount() - 1);
                    while (lAt >= 0 && !lListed(lAt, lListener))
                    {
                        --lAt;
                    }
                    lIndex = lAt >= 0 ? lAt + 1 : lIndex;
                }
                mEvent.Clear();
                return;
            }
            lListeners = lMany.data();
        }
        std::memcpy(lListeners, mListeners.GetData(), size_t(lCount) * sizeof(Listener));
        for (int lIndex = 0; lIndex < lCount; ++lIndex)
        {
            lListeners[lIndex].mFunction(this, &mEvent, lListeners[lIndex].mObject);
        }
    }
    mEvent.Clear();
}

void KFCurve::CallbackAddEvent(uint32_t pWhat, int pIndex)
{
    mEvent.Add(pWhat, pIndex);
    AddPendingChanges(1);
    if (mCallbackEnabled)
    {
        DeliverEvent();
    }
}

void KFCurve::CallbackEnable(bool pEnable)
{
    if (pEnable == mCallbackEnabled)
    {
        return;
    }
    if (pEnable && mEvent.mEventCount > 0)
    {
        DeliverEvent();
    }
    mCallbackEnabled = pEnable;
}

void KFCurve::KeyModifyBegin()
{
    mModificationNesting++;
    CallbackEnable(false);
}

void KFCurve::KeyModifyEnd()
{
    if (mModificationNesting > 0)
    {
        mModificationNesting--;
    }
    if (mModificationNesting == 0)
    {
        ResetCacheTime();
        CallbackEnable(true);
    }
}
