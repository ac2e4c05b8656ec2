// KStringKeyTable: (key copy, pointer) pairs in one array from the library's
// allocator, its capacity grown a fixed step at a time: a sorted run followed
// by the pairs appended since the last sort.
#include "fbxfilesdk/foundation/kstringkeytable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"

KStringKeyTable::KStringKeyTable(int pGrowthStep)
    : mEntries(nullptr), mCount(0), mSorted(0), mBlocks(0), mGrowthStep(pGrowthStep < 1 ? 1 : pGrowthStep),
      mReserved(0), mCaseSensitive(false)
{
}

KStringKeyTable::~KStringKeyTable()
{
    Clear();
}

bool KStringKeyTable::SetCaseSensitive(bool pCaseSensitive)
{
    if (mCount == 0)
    {
        mCaseSensitive = pCaseSensitive;
    }
    return mCaseSensitive == pCaseSensitive;
}

bool KStringKeyTable::SetKeysBorrowed(bool pBorrowed)
{
    if (mCount == 0)
    {
        mKeysBorrowed = pBorrowed;
    }
    return mKeysBorrowed == pBorrowed;
}

void KStringKeyTable::FreeKey(char* pKey) const
{
    if (!mKeysBorrowed)
    {
        KMemoryFree(pKey);
    }
}

int KStringKeyTable::CompareKeys(const char* pA, const char* pB) const
{
    if (mCaseSensitive)
    {
        // strcmp orders by unsigned byte values.
        return strcmp(pA, pB);
    }
    return KStrCaseCmp(pA, pB);
}

void KStringKeyTable::SortIfNeeded() const
{
    if (mSorted == mCount)
    {
        return;
    }
    auto lLess = [this](const Entry& pA, const Entry& pB) { return CompareKeys(pA.mKey, pB.mKey) < 0; };
    Entry* lTail = mEntries + mSorted;
    Entry* lEnd = mEntries + mCount;
    // Entries added in order after the sorted ones, as a table filled from a
    // sorted list is, need neither step (the stable sort would allocate).
    if ((mSorted == 0 || !lLess(*lTail, lTail[-1])) && std::is_sorted(lTail, lEnd, lLess))
    {
        mSorted = mCount;
        return;
    }
    // Both steps are stable: appended equal keys keep their order and follow
    // the sorted ones, which were all added before them.
    std::stable_sort(lTail, lEnd, lLess);
    std::inplace_merge(mEntries, lTail, lEnd, lLess);
    mSorted = mCount;
    ++mKeyChanges;
}

int KStringKeyTable::LowerBound(const char* pKey) const
{
    int lLow = 0;
    int lHigh = mCount;
    while (lLow < lHigh)
    {
        int lMid = lLow + (lHigh - lLow) / 2;
        if (CompareKeys(mEntries[lMid].mKey, pKey) < 0)
        {
            lLow = lMid + 1;
        }
        else
        {
            lHigh = lMid;
        }
    }
    return lLow;
}

bool KStringKeyTable::Add(const char* pKey, void* pValue)
{
    if (!pKey)
    {
        return false;
    }
    if (mCount >= GetCapacity())
    {
        const int64_t lNewCapacity = (static_cast<int64_t>(mBlocks) + 1) * mGrowthStep;
        if (lNewCapacity > INT_MAX)
        {
            return false;
        }
        if (lNewCapacity > mReserved)
        {
            // The memory grows by half again at least, whatever the step, so that
            // filling a table of n pairs copies O(n) of them rather than O(n^2 / step).
            const int64_t lReserve =
                std::min<int64_t>(INT_MAX, std::max<int64_t>(lNewCapacity, int64_t(mReserved) + mReserved / 2));
            Entry* lGrown =
                static_cast<Entry*>(KMemoryRealloc(mEntries, static_cast<size_t>(lReserve) * sizeof(Entry)));
            if (!lGrown)
            {
                return false;
            }
            mEntries = lGrown;
            mReserved = static_cast<int>(lReserve);
        }
        ++mBlocks;
    }

    char* lKey = const_cast<char*>(pKey);
    if (!mKeysBorrowed)
    {
        size_t lKeySize = strlen(pKey) + 1;
        lKey = static_cast<char*>(KMemoryAlloc(lKeySize));
        if (!lKey)
        {
            return false;
        }
        memcpy(lKey, pKey, lKeySize);
    }

    mEntries[mCount].mKey = lKey;
    mEntries[mCount].mValue = pValue;
    ++mCount;
    ++mKeyChanges;
    return true;
}

void* KStringKeyTable::Find(const char* pKey, int* pIndex) const
{
    SortIfNeeded();
    int lIndex = pKey ? LowerBound(pKey) : mCount;
    if (lIndex >= mCount || CompareKeys(mEntries[lIndex].mKey, pKey) != 0)
    {
        if (pIndex)
        {
            *pIndex = -1;
        }
        return nullptr;
    }
    if (pIndex)
    {
        *pIndex = lIndex;
    }
    return mEntries[lIndex].mValue;
}

void* KStringKeyTable::GetAt(int pIndex, const char** pKey) const
{
    if (pIndex < 0 || pIndex >= mCount)
    {
        return nullptr;
    }
    SortIfNeeded();
    return GetStoredAt(pIndex, pKey);
}

void* KStringKeyTable::GetStoredAt(int pIndex, const char** pKey) const
{
    if (pIndex < 0 || pIndex >= mCount)
    {
        return nullptr;
    }
    if (pKey)
    {
        *pKey = mEntries[pIndex].mKey;
    }
    return mEntries[pIndex].mValue;
}

void** KStringKeyTable::GetValueRefAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mCount)
    {
        return nullptr;
    }
    SortIfNeeded();
    return &mEntries[pIndex].mValue;
}

void KStringKeyTable::RemoveAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mCount)
    {
        return;
    }
    SortIfNeeded();
    FreeKey(mEntries[pIndex].mKey);
    memmove(mEntries + pIndex, mEntries + pIndex + 1, static_cast<size_t>(mCount - pIndex - 1) * sizeof(Entry));
    --mCount;
    mSorted = mCount;
    ++mKeyChanges;
}

bool KStringKeyTable::Remove(const char* pKey)
{
    int lIndex;
    if (!Find(pKey, &lIndex))
    {
        return false;
    }
    RemoveAt(lIndex);
    return true;
}

template <class Pick>
int KStringKeyTable::RemoveEntries(Pick pRemove)
{
    int lKept = 0;
    int lSortedKept = 0;
    for (int i = 0; i < mCount; ++i)
    {
        if (pRemove(mEntries[i]))
        {
            FreeKey(mEntries[i].mKey);
            continue;
        }
        mEntries[lKept++] = mEntries[i];
        if (i < mSorted)
        {
            lSortedKept = lKept;
        }
    }
    // The kept entries of the sorted run stay in order, and before the others.
    const int lRemoved = mCount - lKept;
    if (lRemoved > 0)
    {
        ++mKeyChanges;
    }
    mCount = lKept;
    mSorted = lSortedKept;
    return lRemoved;
}

int KStringKeyTable::RemoveKey(const char* pKey)
{
    return pKey ? RemoveEntries([this, pKey](const Entry& pEntry) { return CompareKeys(pEntry.mKey, pKey) == 0; }) : 0;
}

int KStringKeyTable::RemoveValue(const void* pValue)
{
    return RemoveEntries([pValue](const Entry& pEntry) { return pEntry.mValue == pValue; });
}

void KStringKeyTable::RemoveValues(bool (*pRemove)(const void* pValue, void* pContext), void* pContext)
{
    RemoveEntries([pRemove, pContext](const Entry& pEntry) { return pRemove(pEntry.mValue, pContext); });
}

void KStringKeyTable::Clear()
{
    for (int i = 0; i < mCount; ++i)
    {
        FreeKey(mEntries[i].mKey);
    }
    KMemoryFree(mEntries);
    mEntries = nullptr;
    mCount = 0;
    mSorted = 0;
    mBlocks = 0;
    mReserved = 0;
    ++mKeyChanges;
}

void KStringKeyTable::Swap(KStringKeyTable& pOther)
{
    std::swap(mEntries, pOther.mEntries);
    std::swap(mCount, pOther.mCount);
    std::swap(mSorted, pOther.mSorted);
    std::swap(mBlocks, pOther.mBlocks);
    std::swap(mGrowthStep, pOther.mGrowthStep);
    std::swap(mReserved, pOther.mReserved);
    std::swap(mCaseSensitive, pOther.mCaseSensitive);
    std::swap(mKeysBorrowed, pOther.mKeysBorrowed);
    // Both tables changed for whoever read keys from either.
    ++mKeyChanges;
    ++pOther.mKeyChanges;
}
