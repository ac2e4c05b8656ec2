// KDynamicArray, the scene library's growable array of fixed-size items kept as
// raw bytes (no constructors or destructors run for the items), and
// KPointerArray, its form for pointers. Memory comes from KMemoryRealloc.
#ifndef FBXFILESDK_FOUNDATION_KDYNAMICARRAY_H
#define FBXFILESDK_FOUNDATION_KDYNAMICARRAY_H

#include <cstddef>

class KDynamicArray
{
public:
    // A step below 1 counts as 1. Constant, so static arrays are ready before
    // any constructor of another file runs.
    constexpr KDynamicArray(int pStep, int pItemSize)
        : mCount(0), mBlocks(0), mStep(pStep < 1 ? 1 : pStep), mItemSize(pItemSize < 0 ? 0 : pItemSize), mData(nullptr)
    {
    }
    // A copy holds its own items: see CopyFrom4ByteItems.
    KDynamicArray(const KDynamicArray& pOther);
    KDynamicArray& operator=(const KDynamicArray& pOther);
    ~KDynamicArray();

    // Empties the array (freeing its memory) and sets its step and item size.
    void Init(int pStep, int pItemSize);

    // Inserts a copy of the item at pIndex (an index past the end appends) and
    // returns the index used; -1 for a negative index or when memory runs out.
    // The item may lie inside this array.
    int InsertAt(int pIndex, const void* pItem);
    // Appends a copy of the item; its index, or -1 when memory runs out.
    int AddPointer(const void* pItem);
    // An index outside the items changes nothing.
    void RemoveAt(int pIndex);
    // Frees the memory.
    void Clear();
    // Forgets the items and keeps the memory.
    void ResetCount();
    // Sets the count to pCount and the memory to exactly the blocks it needs
    // (one at least); items beyond the old count read as zero.
    bool Resize(int pCount);
    // Appends pCount zero-filled items.
    bool AddMultiple(int pCount);
    // Appends pCount items whose bytes the caller writes at once: they are not
    // cleared first. The address of the first (null for none), or null with
    // nothing changed when memory runs out.
    void* AddUnfilled(int pCount);
    // Lowers the count (the memory and the dropped bytes stay) or appends
    // zero-filled items up to pCount. False, the count as it was, for a
    // negative count or when growing runs out of memory (which the
    // allocator counts).
    bool SetCount(int pCount);
    // Element destructor for arrays of arrays.
    void DestroyElement();
    // Replaces the items by copies of pOther's and takes its step and item size;
    // when memory runs out the array stays as it was.
    bool CopyFrom4ByteItems(const KDynamicArray& pOther);

    int GetCount() const { return mCount; }
    int GetBlockCount() const { return mBlocks; }
    int GetStep() const { return mStep; }
    int GetItemSize() const { return mItemSize; }
    void* GetData() { return mData; }
    const void* GetData() const { return mData; }
    // Address of item pIndex; no bound check.
    void* ItemAt(int pIndex) { return static_cast<char*>(mData) + size_t(pIndex) * size_t(mItemSize); }
    const void* ItemAt(int pIndex) const
    {
        return static_cast<const char*>(mData) + size_t(pIndex) * size_t(mItemSize);
    }

    // Users read the count and the items directly.
    int mCount;
    int mBlocks;
    int mStep;
    int mItemSize;
    void* mData;

private:
    size_t BytesFor(int pBlocks) const { return size_t(pBlocks) * size_t(mStep) * size_t(mItemSize); }
    // Reallocates to pBlocks blocks; false (and nothing changed) when that
    // cannot be had or cannot be counted.
    bool SetBlocks(int pBlocks);
    // Adds blocks for an insertion into a full array; false (and nothing
    // changed) when they cannot be had.
    bool Grow();
    // Blocks needed for pCount items, at least one; -1 when too many.
    int BlocksFor(long long pCount) const;
    void ZeroFrom(int pIndex);
};

// A growable array of pointers (pointer-sized items, step 16 by default). It
// never owns what its items point to.
class KPointerArray : public KDynamicArray
{
public:
    constexpr explicit KPointerArray(int pStep = 16) : KDynamicArray(pStep, int(sizeof(void*))) {}
    KPointerArray(const KPointerArray& pOther);
    // Clears this array, takes the other's step and appends its pointers in order.
    KPointerArray& operator=(const KPointerArray& pOther);

    // Appends; the index used, or -1 when memory runs out.
    int Add(void* pItem);
    int InsertAt(int pIndex, void* pItem);
    // The item, or null outside the items.
    void* GetAt(int pIndex) const { return pIndex >= 0 && pIndex < mCount ? (*this)[pIndex] : nullptr; }
    // Slot of item pIndex; no bound check.
    void*& operator[](int pIndex) { return static_cast<void**>(mData)[pIndex]; }
    void* operator[](int pIndex) const { return static_cast<void* const*>(mData)[pIndex]; }
    // Removes and returns the last item; null (and nothing changed) when empty.
    void* RemoveLast();
};

#endif
