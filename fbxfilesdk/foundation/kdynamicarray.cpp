// Growable arrays: items are moved and copied as bytes, memory grows by whole
// blocks of step items when an insertion finds the array full (half as many
// blocks again as it holds, so that appending n items copies O(n) bytes), and
// a failed reallocation leaves the array exactly as it was.
#include "fbxfilesdk/foundation/kdynamicarray.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>

#include "fbxfilesdk/foundation/kmemory.h"

KDynamicArray::KDynamicArray(const KDynamicArray& pOther) : KDynamicArray(pOther.mStep, pOther.mItemSize)
{
    CopyFrom4ByteItems(pOther);
}

KDynamicArray& KDynamicArray::operator=(const KDynamicArray& pOther)
{
    CopyFrom4ByteItems(pOther);
    return *this;
}

KDynamicArray::~KDynamicArray()
{
    Clear();
}

void KDynamicArray::Init(int pStep, int pItemSize)
{
    // Re-initialising an array in use gives its memory back rather than losing it.
    Clear();
    mStep = pStep < 1 ? 1 : pStep;
    mItemSize = pItemSize < 0 ? 0 : pItemSize;
}

int KDynamicArray::BlocksFor(long long pCount) const
{
    if (pCount > INT_MAX)
    {
        return -1;
    }
    const long long lBlocks = (pCount + mStep - 1) / mStep;
    return lBlocks < 1 ? 1 : static_cast<int>(lBlocks);
}

bool KDynamicArray::SetBlocks(int pBlocks)
{
    // Refuse sizes whose byte count would not fit.
    if (mItemSize > 0 && uint64_t(pBlocks) * uint64_t(mStep) > SIZE_MAX / uint64_t(mItemSize))
    {
        return false;
    }
    const size_t lBytes = BytesFor(pBlocks);
    void* lData = KMemoryRealloc(mData, lBytes ? lBytes : 1);
    if (!lData)
    {
        return false;
    }
    mData = lData;
    mBlocks = pBlocks;
    return true;
}

bool KDynamicArray::Grow()
{
    // Near the top of the count range, or when the larger block is refused
    // (under a memory limit), only one more block is asked for.
    const int lMore = mBlocks / 2 < 1 ? 1 : mBlocks / 2;
    const bool lFits = mBlocks <= INT_MAX - lMore && static_cast<long long>(mBlocks + lMore) * mStep <= INT_MAX;
    if (lFits && SetBlocks(mBlocks + lMore))
    {
        return true;
    }
    return (!lFits || lMore > 1) && SetBlocks(mBlocks + 1);
}

void KDynamicArray::ZeroFrom(int pIndex)
{
    const size_t lStart = size_t(pIndex) * size_t(mItemSize);
    const size_t lEnd = BytesFor(mBlocks);
    if (lStart < lEnd)
    {
        memset(static_cast<char*>(mData) + lStart, 0, lEnd - lStart);
    }
}

int KDynamicArray::InsertAt(int pIndex, const void* pItem)
{
    if (pIndex < 0 || mCount == INT_MAX)
    {
        return -1;
    }
    if (pIndex > mCount)
    {
        pIndex = mCount;
    }
    // An item inside our own memory would move with a reallocation: keep its offset.
    const char* lBegin = static_cast<const char*>(mData);
    const char* lItem = static_cast<const char*>(pItem);
    const bool lItemIsOurs = mData && std::less_equal<const char*>()(lBegin, lItem) &&
                             std::less<const char*>()(lItem, lBegin + BytesFor(mBlocks));
    const size_t lItemOffset = lItemIsOurs ? size_t(lItem - lBegin) : 0;

    if (static_cast<long long>(mCount) >= static_cast<long long>(mBlocks) * mStep && !Grow())
    {
        return -1;
    }
    char* lData = static_cast<char*>(mData);
    const size_t lSize = size_t(mItemSize);
    const size_t lAt = size_t(pIndex) * lSize;
    memmove(lData + lAt + lSize, lData + lAt, (size_t(mCount) - size_t(pIndex)) * lSize);
    if (lItemIsOurs)
    {
        // The move shifted the item up by one when it was at or after the gap.
        lItem = lData + lItemOffset + (lItemOffset >= lAt ? lSize : 0);
    }
    memmove(lData + lAt, lItem, lSize);
    ++mCount;
    return pIndex;
}

int KDynamicArray::AddPointer(const void* pItem)
{
    return InsertAt(mCount, pItem);
}

void KDynamicArray::RemoveAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mCount)
    {
        return;
    }
    char* lData = static_cast<char*>(mData);
    const size_t lSize = size_t(mItemSize);
    memmove(lData + size_t(pIndex) * lSize, lData + size_t(pIndex + 1) * lSize, size_t(mCount - pIndex - 1) * lSize);
    --mCount;
}

void KDynamicArray::Clear()
{
    KMemoryFree(mData);
    mData = nullptr;
    mCount = 0;
    mBlocks = 0;
}

void KDynamicArray::ResetCount()
{
    mCount = 0;
}

bool KDynamicArray::Resize(int pCount)
{
    if (pCount < 0)
    {
        return false;
    }
    const int lBlocks = BlocksFor(pCount);
    if (lBlocks < 0 || (lBlocks != mBlocks && !SetBlocks(lBlocks)))
    {
        return false;
    }
    // Items beyond the old count read as zero also when the memory held already
    // had room for them; dropped items are zeroed too.
    ZeroFrom(pCount < mCount ? pCount : mCount);
    mCount = pCount;
    return true;
}

bool KDynamicArray::AddMultiple(int pCount)
{
    if (pCount < 0)
    {
        return false;
    }
    if (pCount == 0)
    {
        return true;
    }
    const int lBlocks = BlocksFor(static_cast<long long>(mCount) + pCount);
    if (lBlocks < 0 || (lBlocks > mBlocks && !SetBlocks(lBlocks)))
    {
        return false;
    }
    ZeroFrom(mCount);
    mCount += pCount;
    return true;
}

void* KDynamicArray::AddUnfilled(int pCount)
{
    if (pCount <= 0)
    {
        return nullptr;
    }
    const int lBlocks = BlocksFor(static_cast<long long>(mCount) + pCount);
    if (lBlocks < 0)
    {
        return nullptr;
    }
    if (lBlocks > mBlocks)
    {
        // Half as many blocks again at least, as an insertion grows, so that
        // appending run after run stays linear.
        const int lMore = mBlocks / 2;
        const bool lRoom = lMore > lBlocks - mBlocks && mBlocks <= INT_MAX - lMore &&
                           static_cast<long long>(mBlocks + lMore) * mStep <= INT_MAX;
        if (!(lRoom && SetBlocks(mBlocks + lMore)) && !SetBlocks(lBlocks))
        {
            return nullptr;
        }
    }
    void* lFirst = ItemAt(mCount);
    mCount += pCount;
    return lFirst;
}

bool KDynamicArray::SetCount(int pCount)
{
    if (pCount < 0)
    {
        return false;
    }
    if (pCount <= mCount)
    {
        mCount = pCount;
        return true;
    }
    return AddMultiple(pCount - mCount);
}

void KDynamicArray::DestroyElement()
{
    Clear();
}

bool KDynamicArray::CopyFrom4ByteItems(const KDynamicArray& pOther)
{
    if (&pOther == this)
    {
        return true;
    }
    KDynamicArray lCopy(pOther.mStep, pOther.mItemSize);
    if (pOther.mCount > 0)
    {
        if (!lCopy.SetBlocks(lCopy.BlocksFor(pOther.mCount)))
        {
            return false;
        }
        memcpy(lCopy.mData, pOther.mData, size_t(pOther.mCount) * size_t(pOther.mItemSize));
        lCopy.mCount = pOther.mCount;
    }
    Clear();
    mCount = lCopy.mCount;
    mBlocks = lCopy.mBlocks;
    mStep = lCopy.mStep;
    mItemSize = lCopy.mItemSize;
    mData = lCopy.mData;
    lCopy.mData = nullptr;
    return true;
}

KPointerArray::KPointerArray(const KPointerArray& pOther) : KDynamicArray(pOther) {}

KPointerArray& KPointerArray::operator=(const KPointerArray& pOther)
{
    CopyFrom4ByteItems(pOther);
    return *this;
}

int KPointerArray::Add(void* pItem)
{
    // An append into room already held needs neither an insertion's moves
    // nor its check for an item inside the array (pItem is a copy).
    if (mCount != INT_MAX && static_cast<long long>(mCount) < static_cast<long long>(mBlocks) * mStep)
    {
        (*this)[mCount] = pItem;
        return mCount++;
    }
    return KDynamicArray::InsertAt(mCount, &pItem);
}

int KPointerArray::InsertAt(int pIndex, void* pItem)
{
    return KDynamicArray::InsertAt(pIndex, &pItem);
}

void* KPointerArray::RemoveLast()
{
    if (mCount == 0)
    {
        return nullptr;
    }
    void* lLast = (*this)[mCount - 1];
    RemoveAt(mCount - 1);
    return lLast;
}
