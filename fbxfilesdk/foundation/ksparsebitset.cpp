// The sparse bit set's blocks and block list live in reuse-pool memory. Blocks
// closer than about nine words are merged whenever a chunk is looked up, so a set
// keeps few, ordered, disjoint blocks. Every change first makes the list and the
// touched block private to this set.
#include "fbxfilesdk/foundation/ksparsebitset.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"

struct KSparseBitSet::Block
{
    int32_t mFirst;
    int32_t mCount;
    int32_t mRefCount;
    // mCount words of bits follow.
};

struct KSparseBitSet::BlockList
{
    int32_t mZero;
    int32_t mSlotCount;
    int32_t mRefCount;
    // Keeps the slot pointers that follow 8-byte aligned.
    int32_t mPadding;
    // mSlotCount block pointers follow; occupied slots first, sorted by first word.
};

namespace {
// Word index = bit >> kWordShift, as a word holds 32 bits.
constexpr int kWordShift = 5;
constexpr int kWordBits = 32;
// The highest word that holds a valid bit number.
constexpr int32_t kLastWord = INT_MAX >> kWordShift;

// Blocks within this many words of a looked-up range are merged into one.
constexpr int32_t kNeighbourWords = (256 >> kWordShift) + 1;
constexpr int32_t kMinNeighbourhood = (64 >> kWordShift) + 1;

// The layout of the reuse pools' block header, which sits just before every
// address they hand out. Blocks made while no pool exists carry the same header,
// marked as plain, so that they can be told apart from pool blocks when freed.
struct PoolHeader
{
    uint32_t mBlockSize;
    uint8_t mGap;
    uint8_t mPlain;
    uint8_t mUnused[2];
};
static_assert(sizeof(PoolHeader) == KMemoryReusePool::kHeaderSize, "the pool header is 8 bytes");

PoolHeader ReadHeader(const void* pAddress)
{
    PoolHeader lHeader;
    std::memcpy(&lHeader, static_cast<const char*>(pAddress) - sizeof(PoolHeader), sizeof(lHeader));
    return lHeader;
}

void FreeWithoutPool(void* pAddress)
{
    KMemoryFree(static_cast<char*>(pAddress) - sizeof(PoolHeader) - ReadHeader(pAddress).mGap);
}

// The current pool; when there is none, the bit set's own pool is created and
// made current. Null while the pools are not running (before library start or
// after its stop).
KMemoryReusePool* CurrentPool()
{
    if (KMemoryReusePool* lPool = KMemoryReusePool::GetCurrentPool())
    {
        return lPool;
    }
    // The first bit sets of two threads may both find none: one pool is made.
    static std::mutex sCreateLock;
    std::lock_guard<std::mutex> lLock(sCreateLock);
    KMemoryReusePool* lPool = KMemoryReusePool::GetCurrentPool();
    if (!lPool)
    {
        lPool = KMemoryReusePool::Create(0x20000, 2, 0, 0x200000);
        if (lPool)
            KMemoryReusePool::SetCurrentPool(lPool);
    }
    return lPool;
}

// A block's words follow its three 32-bit header fields.
uint32_t* BlockWords(void* pBlock)
{
    return reinterpret_cast<uint32_t*>(static_cast<char*>(pBlock) + 3 * sizeof(int32_t));
}

const uint32_t* BlockWords(const void* pBlock)
{
    return reinterpret_cast<const uint32_t*>(static_cast<const char*>(pBlock) + 3 * sizeof(int32_t));
}

int64_t LastWordOf(const KBitRange& pRange)
{
    return int64_t(pRange.mStart) + pRange.mLength - 1;
}

bool Covers(const KBitRange& pOuter, const KBitRange& pInner)
{
    return pOuter.mStart <= pInner.mStart && LastWordOf(pInner) <= LastWordOf(pOuter);
}

KBitRange Neighbourhood(const KBitRange& pRange)
{
    const int32_t lStart = std::max(pRange.mStart - kNeighbourWords, 0);
    const int32_t lLength = std::max(pRange.mLength + 2 * kNeighbourWords, kMinNeighbourhood);
    return KBitRange{lStart, lLength};
}

bool IsNear(const KBitRange& pRange, const KBitRange& pNeighbourhood)
{
    KBitRange lOverlap;
    return KBitRange::Intersect(pRange, pNeighbourhood, lOverlap) || lOverlap.mLength >= 1;
}

int LowestBit(uint32_t pWord)
{
    int lBit = 0;
    while (!(pWord & 1u))
    {
        pWord >>= 1;
        ++lBit;
    }
    return lBit;
}

int HighestBit(uint32_t pWord)
{
    int lBit = kWordBits - 1;
    while (!(pWord & 0x80000000u))
    {
        pWord <<= 1;
        --lBit;
    }
    return lBit;
}
} // namespace

bool KBitRange::Intersect(const KBitRange& pA, const KBitRange& pB, KBitRange& pOut)
{
    if (pA.mStart == pB.mStart && pA.mLength == pB.mLength)
    {
        pOut = pA;
        return true;
    }
    const int64_t lStart = std::max(pA.mStart, pB.mStart);
    const int64_t lLast = std::min(LastWordOf(pA), LastWordOf(pB));
    pOut.mStart = int32_t(lStart);
    pOut.mLength = int32_t(std::clamp<int64_t>(lLast - lStart + 1, INT_MIN, INT_MAX));
    return false;
}

KSparseBitSet::KSparseBitSet() : mList(nullptr), mCachedNumber(-1) {}

KSparseBitSet::KSparseBitSet(const KSparseBitSet& pOther) : mList(pOther.mList), mCachedNumber(pOther.mCachedNumber)
{
    if (mList)
        ++mList->mRefCount;
}

KSparseBitSet& KSparseBitSet::operator=(const KSparseBitSet& pOther)
{
    // Taken before this set lets go of its list, which may be the same one.
    BlockList* lShared = pOther.mList;
    if (lShared)
        ++lShared->mRefCount;
    ReleaseList();
    mList = lShared;
    mCachedNumber = pOther.mCachedNumber;
    return *this;
}

KSparseBitSet::~KSparseBitSet()
{
    ReleaseList();
}

void KSparseBitSet::UnionRange(KBitRange& pRange, const Block* pBlock)
{
    const int64_t lStart = std::min(pRange.mStart, pBlock->mFirst);
    const int64_t lLast = std::max(LastWordOf(pRange), int64_t(pBlock->mFirst) + pBlock->mCount - 1);
    pRange.mStart = int32_t(lStart);
    pRange.mLength = int32_t(lLast - lStart + 1);
}

void* KSparseBitSet::PoolAllocate(size_t pSize)
{
    if (KMemoryReusePool* lPool = CurrentPool())
    {
        KMemoryReusePool::KXAllocStd lAllocator;
        return lPool->Allocate(lAllocator, pSize);
    }
    // Rounded like the bit set's pool (4-byte granularity, no alignment gap), so
    // that a pool started later can keep the block on its free lists.
    if (pSize > UINT32_MAX - 2 * sizeof(PoolHeader))
        return nullptr;
    const size_t lBlockSize = (pSize + sizeof(PoolHeader) + 3) & ~size_t(3);
    char* lBlock = static_cast<char*>(KMemoryAlloc(lBlockSize));
    if (!lBlock)
        return nullptr;
    const PoolHeader lHeader = {uint32_t(lBlockSize), 0, 1, {0, 0}};
    std::memcpy(lBlock, &lHeader, sizeof(lHeader));
    return lBlock + sizeof(lHeader);
}

void KSparseBitSet::PoolFree(void* pAddress)
{
    if (!pAddress)
        return;
    KMemoryReusePool* lPool = ReadHeader(pAddress).mPlain ? nullptr : CurrentPool();
    if (!lPool)
    {
        FreeWithoutPool(pAddress);
        return;
    }
    KMemoryReusePool::KXAllocStd lAllocator;
    lPool->Free(lAllocator, pAddress);
}

void* KSparseBitSet::PoolReallocate(void* pAddress, size_t pSize)
{
    void* lNew = PoolAllocate(pSize);
    if (!lNew || !pAddress)
        return lNew;
    const PoolHeader lOld = ReadHeader(pAddress);
    const size_t lOldUsable = lOld.mBlockSize - sizeof(PoolHeader) - lOld.mGap;
    std::memcpy(lNew, pAddress, std::min(pSize, lOldUsable));
    PoolFree(pAddress);
    return lNew;
}

KSparseBitSet::Block* KSparseBitSet::NewBlock(const KBitRange& pRange, uint8_t pFill)
{
    const size_t lWordBytes = size_t(pRange.mLength) * sizeof(uint32_t);
    void* lMemory = PoolAllocate(sizeof(Block) + lWordBytes);
    if (!lMemory)
        return nullptr;
    Block* lBlock = new (lMemory) Block{pRange.mStart, pRange.mLength, 1};
    std::memset(BlockWords(lBlock), pFill, lWordBytes);
    return lBlock;
}

void KSparseBitSet::ReleaseBlock(Block* pBlock)
{
    if (pBlock && --pBlock->mRefCount == 0)
        PoolFree(pBlock);
}

KSparseBitSet::Block** KSparseBitSet::Slots() const
{
    return reinterpret_cast<Block**>(reinterpret_cast<char*>(mList) + sizeof(BlockList));
}

int KSparseBitSet::SlotCount() const
{
    return mList ? mList->mSlotCount : 0;
}

int KSparseBitSet::GetBlockCount() const
{
    // Occupied slots come first and free ones gather at the end: the count is
    // the first free slot, found by halving.
    int lLow = 0;
    int lHigh = SlotCount();
    while (lLow < lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        if (Slots()[lMiddle])
            lLow = lMiddle + 1;
        else
            lHigh = lMiddle;
    }
    return lLow;
}

int KSparseBitSet::FirstSlotReaching(int64_t pWord) const
{
    // Blocks are sorted and never overlap, so their last words ascend too.
    int lLow = 0;
    int lHigh = GetBlockCount();
    while (lLow < lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        const Block* lBlock = Slots()[lMiddle];
        if (int64_t(lBlock->mFirst) + lBlock->mCount - 1 < pWord)
            lLow = lMiddle + 1;
        else
            lHigh = lMiddle;
    }
    return lLow;
}

KBitRange KSparseBitSet::GetBlockRange(int pSlot) const
{
    if (pSlot < 0 || pSlot >= GetBlockCount())
        return KBitRange{0, 0};
    const Block* lBlock = Slots()[pSlot];
    return KBitRange{lBlock->mFirst, lBlock->mCount};
}

bool KSparseBitSet::MakeListUnique()
{
    if (!mList || mList->mRefCount < 2)
        return true;
    const size_t lBytes = sizeof(BlockList) + size_t(mList->mSlotCount) * sizeof(Block*);
    void* lMemory = PoolAllocate(lBytes);
    if (!lMemory)
        return false;
    std::memcpy(lMemory, mList, lBytes);
    BlockList* lCopy = static_cast<BlockList*>(lMemory);
    lCopy->mRefCount = 1;
    --mList->mRefCount;
    mList = lCopy;
    for (int i = 0; i < SlotCount(); ++i)
    {
        if (Slots()[i])
            ++Slots()[i]->mRefCount;
    }
    return true;
}

bool KSparseBitSet::MakeBlockUnique(int pSlot)
{
    Block* lShared = Slots()[pSlot];
    if (lShared->mRefCount <= 1)
        return true;
    Block* lCopy = NewBlock(KBitRange{lShared->mFirst, lShared->mCount}, 0);
    if (!lCopy)
        return false;
    std::memcpy(BlockWords(lCopy), BlockWords(lShared), size_t(lShared->mCount) * sizeof(uint32_t));
    --lShared->mRefCount;
    Slots()[pSlot] = lCopy;
    return true;
}

void KSparseBitSet::ReleaseList()
{
    if (!mList)
        return;
    if (--mList->mRefCount == 0)
    {
        for (int i = 0; i < SlotCount(); ++i)
            ReleaseBlock(Slots()[i]);
        PoolFree(mList);
    }
    mList = nullptr;
}

int KSparseBitSet::WriteWord(int pSlot, int pWordOffset, uint32_t pValue)
{
    if (!MakeListUnique() || !MakeBlockUnique(pSlot))
        return -1;
    BlockWords(Slots()[pSlot])[pWordOffset] = pValue;
    mCachedNumber = -1;
    return pSlot;
}

int KSparseBitSet::InsertBlock(const KBitRange& pRange, uint8_t pFill)
{
    if (!mList)
    {
        void* lMemory = PoolAllocate(sizeof(BlockList) + sizeof(Block*));
        if (!lMemory)
            return -1;
        mList = new (lMemory) BlockList{0, 1, 1, 0};
        Slots()[0] = nullptr;
    }
    else if (!MakeListUnique())
    {
        return -1;
    }

    int lCount = SlotCount();
    const int lUsed = GetBlockCount();
    // The new range touches no block, so the first block reaching its start is
    // the first one starting after it.
    const int lPosition = FirstSlotReaching(pRange.mStart);

    if (Slots()[lCount - 1])
    {
        if (lCount > (INT_MAX >> 1))
            return -1;
        const size_t lBytes = sizeof(BlockList) + size_t(2 * lCount) * sizeof(Block*);
        void* lGrown = PoolReallocate(mList, lBytes);
        if (!lGrown)
            return -1;
        mList = static_cast<BlockList*>(lGrown);
        std::memset(Slots() + lCount, 0, size_t(lCount) * sizeof(Block*));
        lCount *= 2;
        mList->mSlotCount = lCount;
    }

    Block* lBlock = NewBlock(pRange, pFill);
    if (!lBlock)
        return -1;
    // The slot after the used ones is free: the later blocks move up into it.
    std::memmove(Slots() + lPosition + 1, Slots() + lPosition, size_t(lUsed - lPosition) * sizeof(Block*));
    Slots()[lPosition] = lBlock;
    return lPosition;
}

bool KSparseBitSet::RemoveBlock(int pSlot)
{
    if (!MakeListUnique())
        return false;
    const int lCount = SlotCount();
    ReleaseBlock(Slots()[pSlot]);
    std::memmove(Slots() + pSlot, Slots() + pSlot + 1, size_t(lCount - 1 - pSlot) * sizeof(Block*));
    Slots()[lCount - 1] = nullptr;
    return true;
}

bool KSparseBitSet::ReallocateBlock(int pSlot, const KBitRange& pRange, uint8_t pFill)
{
    if (!MakeListUnique())
        return false;
    Block* lOld = Slots()[pSlot];
    Block* lNew = NewBlock(pRange, pFill);
    if (!lNew)
        return false;
    KBitRange lOverlap;
    KBitRange::Intersect(KBitRange{lOld->mFirst, lOld->mCount}, pRange, lOverlap);
    if (lOverlap.mLength > 0)
    {
        std::memcpy(BlockWords(lNew) + (lOverlap.mStart - pRange.mStart),
                    BlockWords(lOld) + (lOverlap.mStart - lOld->mFirst), size_t(lOverlap.mLength) * sizeof(uint32_t));
    }
    ReleaseBlock(lOld);
    Slots()[pSlot] = lNew;
    return true;
}

int KSparseBitSet::OrBlockInto(int pTargetSlot, int pSourceSlot)
{
    const Block* lSource = Slots()[pSourceSlot];
    const uint32_t* lSourceWords = BlockWords(lSource);
    bool lPrivate = false;
    for (int32_t i = 0; i < lSource->mCount; ++i)
    {
        Block* lTarget = Slots()[pTargetSlot];
        const int lOffset = lSource->mFirst + i - lTarget->mFirst;
        const uint32_t lValue = BlockWords(lTarget)[lOffset] | lSourceWords[i];
        if (lValue == BlockWords(lTarget)[lOffset])
            continue;
        if (lPrivate)
        {
            BlockWords(lTarget)[lOffset] = lValue;
            continue;
        }
        // The first change makes the target private; the source stays readable, as
        // making the list private only adds references to its blocks.
        if (WriteWord(pTargetSlot, lOffset, lValue) < 0)
            return -1;
        lSource = Slots()[pSourceSlot];
        lSourceWords = BlockWords(lSource);
        lPrivate = true;
    }
    return pTargetSlot;
}

int KSparseBitSet::MergeBlock(int pTargetSlot, int pSlot, const KBitRange& pBase)
{
    if (pTargetSlot < 0)
    {
        KBitRange lWidened = pBase;
        UnionRange(lWidened, Slots()[pSlot]);
        return ReallocateBlock(pSlot, lWidened, 0) ? pSlot : -1;
    }
    const Block* lTarget = Slots()[pTargetSlot];
    const KBitRange lTargetRange = {lTarget->mFirst, lTarget->mCount};
    KBitRange lWidened = lTargetRange;
    UnionRange(lWidened, Slots()[pSlot]);
    if (!Covers(lTargetRange, lWidened) && !ReallocateBlock(pTargetSlot, lWidened, 0))
        return -1;
    if (OrBlockInto(pTargetSlot, pSlot) < 0 || !RemoveBlock(pSlot))
        return -1;
    return pTargetSlot;
}

int KSparseBitSet::FindChunk(const KBitRange& pWanted)
{
    if (pWanted.mStart < 0 || pWanted.mLength < 1 || LastWordOf(pWanted) > kLastWord)
        return -1;
    if (GetBlockCount() == 0)
        return InsertBlock(pWanted, 0);

    int lTarget = -1;
    KBitRange lNeighbourhood = Neighbourhood(pWanted);
    // Blocks that end before the neighbourhood neither cover nor touch it.
    for (int lSlot = FirstSlotReaching(lNeighbourhood.mStart); lSlot < SlotCount() && Slots()[lSlot]; ++lSlot)
    {
        const Block* lBlock = Slots()[lSlot];
        const KBitRange lRange = {lBlock->mFirst, lBlock->mCount};
        if (lTarget < 0 && Covers(lRange, pWanted))
            return lSlot;
        if (!IsNear(lRange, lNeighbourhood))
            continue;
        const bool lFirstMerge = lTarget < 0;
        lTarget = MergeBlock(lTarget, lSlot, pWanted);
        if (lTarget < 0)
            return -1;
        // A block merged into the target has left its slot: visit the slot again.
        if (!lFirstMerge)
            --lSlot;
        const Block* lTargetBlock = Slots()[lTarget];
        lNeighbourhood = Neighbourhood(KBitRange{lTargetBlock->mFirst, lTargetBlock->mCount});
    }
    return lTarget >= 0 ? lTarget : InsertBlock(pWanted, 0);
}

int KSparseBitSet::SetBit(int pSlot, int pBit)
{
    if (pBit < 0 || pSlot < 0 || pSlot >= GetBlockCount())
        return -1;
    const Block* lBlock = Slots()[pSlot];
    const int32_t lOffset = (pBit >> kWordShift) - lBlock->mFirst;
    if (lOffset < 0 || lOffset >= lBlock->mCount)
        return -1;
    const uint32_t lWord = BlockWords(lBlock)[lOffset];
    const uint32_t lMask = 1u << (pBit & (kWordBits - 1));
    if (lWord & lMask)
        return pSlot;
    return WriteWord(pSlot, lOffset, lWord | lMask);
}

bool KSparseBitSet::ClearBit(int pBit)
{
    if (pBit < 0)
        return true;
    const int32_t lWordIndex = pBit >> kWordShift;
    const int lSlot = FirstSlotReaching(lWordIndex);
    if (lSlot >= GetBlockCount())
        return true;
    const Block* lBlock = Slots()[lSlot];
    const int32_t lOffset = lWordIndex - lBlock->mFirst;
    if (lOffset < 0)
        return true;
    const uint32_t lWord = BlockWords(lBlock)[lOffset];
    const uint32_t lMask = 1u << (pBit & (kWordBits - 1));
    if (!(lWord & lMask))
        return true;
    return WriteWord(lSlot, lOffset, lWord & ~lMask) >= 0;
}

int KSparseBitSet::FindBit(int& pIndex, int pStartBit, int pEndBit, int pWantedValue) const
{
    const bool lGapsCount = pWantedValue != eSet;
    int64_t lPosition = pStartBit < 0 ? 0 : pStartBit;
    const int lBlockCount = GetBlockCount();
    // Blocks that end before the start bit hold nothing to find.
    for (int lSlot = FirstSlotReaching(lPosition >> kWordShift); lSlot < lBlockCount; ++lSlot)
    {
        if (pEndBit >= 0 && lPosition > pEndBit)
            break;
        const Block* lBlock = Slots()[lSlot];
        const int64_t lFirstBit = int64_t(lBlock->mFirst) << kWordShift;
        const int64_t lEndBit = (int64_t(lBlock->mFirst) + lBlock->mCount) << kWordShift;
        if (lEndBit <= lPosition)
            continue;
        if (lGapsCount && lPosition < lFirstBit)
        {
            pIndex = int(lPosition);
            return 0;
        }
        int64_t lScanEnd = lEndBit;
        if (pEndBit >= 0)
            lScanEnd = std::min(lScanEnd, (int64_t(pEndBit >> kWordShift) + 1) << kWordShift);
        const uint32_t* lWords = BlockWords(lBlock);
        for (int64_t lBit = std::max(lPosition, lFirstBit); lBit < lScanEnd;)
        {
            const int64_t lWordIndex = lBit >> kWordShift;
            const int lShift = int(lBit & (kWordBits - 1));
            uint32_t lCandidates = lWords[lWordIndex - lBlock->mFirst];
            if (pWantedValue == eClear)
                lCandidates = ~lCandidates;
            else if (pWantedValue != eSet)
                lCandidates = 0xFFFFFFFFu;
            lCandidates &= 0xFFFFFFFFu << lShift;
            if (lCandidates)
            {
                const int64_t lFound = (lWordIndex << kWordShift) + LowestBit(lCandidates);
                if (lFound >= lScanEnd)
                    break;
                pIndex = int(lFound);
                return 0;
            }
            lBit = (lWordIndex + 1) << kWordShift;
        }
        lPosition = lEndBit;
    }
    return 1;
}

int KSparseBitSet::FindNextBit(int& pIndex, int pStartBit, int pEndBit, int pWantedValue) const
{
    pIndex = -1;
    return FindBit(pIndex, pStartBit, pEndBit, pWantedValue);
}

int KSparseBitSet::FindHighestBit() const
{
    for (int lSlot = GetBlockCount() - 1; lSlot >= 0; --lSlot)
    {
        const Block* lBlock = Slots()[lSlot];
        const uint32_t* lWords = BlockWords(lBlock);
        for (int32_t i = lBlock->mCount - 1; i >= 0; --i)
        {
            if (lWords[i])
                return ((lBlock->mFirst + i) << kWordShift) + HighestBit(lWords[i]);
        }
    }
    return -1;
}
