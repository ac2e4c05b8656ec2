// KSparseBitSet records which non-negative integers are in use (the world's free
// object and property ids). It keeps only stretches of 32-bit words that hold set
// bits, as blocks in a sorted block list; lists and blocks are reference counted
// and copied on write, and their memory comes from the current reuse pool.
#ifndef FBXFILESDK_FOUNDATION_KSPARSEBITSET_H
#define FBXFILESDK_FOUNDATION_KSPARSEBITSET_H

#include <cstddef>
#include <cstdint>

// A range of words {start, length}.
struct KBitRange
{
    int32_t mStart;
    int32_t mLength;

    // True with pOut = pA when the ranges are equal; otherwise false with the
    // overlap in pOut, whose length is zero or negative when there is none.
    static bool Intersect(const KBitRange& pA, const KBitRange& pB, KBitRange& pOut);
};

class KSparseBitSet
{
public:
    // Values of FindBit's wanted-value argument; -1 also means "no start bit" and
    // "no end bit".
    enum
    {
        eAnyValue = -1,
        eClear = 0,
        eSet = 1
    };

    KSparseBitSet();
    // The copy shares the other's memory until one of them changes.
    KSparseBitSet(const KSparseBitSet& pOther);
    KSparseBitSet& operator=(const KSparseBitSet& pOther);
    ~KSparseBitSet();

    // The slot of a block covering the wanted words, merging nearby blocks into it
    // or creating it; -1 for a range outside the bit numbers or when memory runs out.
    // A bit is set by FindChunk for its word ({bit >> 5, 1}), then SetBit.
    int FindChunk(const KBitRange& pWanted);
    // Sets pBit in the slot's block; the slot, or -1 when the slot does not cover the
    // bit or memory runs out.
    int SetBit(int pSlot, int pBit);
    // False only when memory runs out; a bit outside every block is already clear.
    bool ClearBit(int pBit);

    // Searches from pStartBit (-1: from 0) for a bit of the wanted value (eAnyValue:
    // any bit); a bit in a gap before a block counts as clear. With an end bit the
    // search ends after that bit's word. Bits after the last block are not examined.
    // 0 with the bit in pIndex when found, non-zero otherwise.
    int FindBit(int& pIndex, int pStartBit, int pEndBit, int pWantedValue) const;
    // FindBit with pIndex preset to -1.
    int FindNextBit(int& pIndex, int pStartBit, int pEndBit, int pWantedValue) const;
    // -1 when no bit is set.
    int FindHighestBit() const;

    // The blocks in slot order.
    int GetBlockCount() const;
    KBitRange GetBlockRange(int pSlot) const;

    // A number that the users of the set cache; every change of a bit resets it to -1.
    int GetCachedNumber() const { return mCachedNumber; }
    void SetCachedNumber(int pNumber) { mCachedNumber = pNumber; }

private:
    struct Block;
    struct BlockList;

    static void UnionRange(KBitRange& pRange, const Block* pBlock);
    static void* PoolAllocate(size_t pSize);
    static void PoolFree(void* pAddress);
    static void* PoolReallocate(void* pAddress, size_t pSize);
    static Block* NewBlock(const KBitRange& pRange, uint8_t pFill);
    static void ReleaseBlock(Block* pBlock);

    Block** Slots() const;
    int SlotCount() const;
    // The first slot whose block ends at or after the word; the block count
    // when every block ends before it.
    int FirstSlotReaching(int64_t pWord) const;
    int WriteWord(int pSlot, int pWordOffset, uint32_t pValue);
    int InsertBlock(const KBitRange& pRange, uint8_t pFill);
    bool RemoveBlock(int pSlot);
    bool ReallocateBlock(int pSlot, const KBitRange& pRange, uint8_t pFill);
    bool MakeBlockUnique(int pSlot);
    bool MakeListUnique();
    void ReleaseList();
    int OrBlockInto(int pTargetSlot, int pSourceSlot);
    int MergeBlock(int pTargetSlot, int pSlot, const KBitRange& pBase);

    BlockList* mList;
    int32_t mCachedNumber;
};

#endif
