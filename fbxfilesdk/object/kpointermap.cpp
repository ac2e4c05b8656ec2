// KPointerMap: pairs stay in ascending unsigned key order; an insertion shifts
// the pairs after its place, and the storage grows by one block of step pairs
// when it is full.
#include "fbxfilesdk/object/kpointermap.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "fbxfilesdk/foundation/kmemory.h"

KPointerMap::KPointerMap(int pStep) : mPairs(nullptr), mCount(0), mBlocks(0), mStep(pStep < 1 ? 1 : pStep) {}

KPointerMap::~KPointerMap()
{
    Clear();
}

int KPointerMap::CompareKeys(const void* pKey, const void* pOtherKey)
{
    const uintptr_t lKey = reinterpret_cast<uintptr_t>(pKey);
    const uintptr_t lOther = reinterpret_cast<uintptr_t>(pOtherKey);
    // Converting both keys to uintptr_t gives one total order over any two pointers, which the
    // relational operators do not promise for pointers into different objects.
    return lKey < lOther ? -1 : (lKey > lOther ? 1 : 0);
}

bool KPointerMap::BinarySearch(const void* pKey, const KPair* pPairs, int pCount, int& pIndex)
{
    int lLow = 0;
    int lHigh = pCount;
    while (lLow < lHigh)
    {
        // The midpoint is computed as low plus half the gap so that low plus high cannot overflow.
        // Example with keys 10, 20, 20, 30 and key 20: middle 2 gives high 2, middle 1 gives high
        // 1, middle 0 gives low 1, so the result is index 1 and true.
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        if (CompareKeys(pPairs[lMiddle].mKey, pKey) < 0)
        {
            lLow = lMiddle + 1;
        }
        else
        {
            lHigh = lMiddle;
        }
    }
    pIndex = lLow;
    return lLow < pCount && CompareKeys(pPairs[lLow].mKey, pKey) == 0;
}

int KPointerMap::Add(void* pKey, void* pValue)
{
    // Room grows only when every slot is used, by one block of step pairs; with 2 blocks of step
    // 8, 16 pairs become 24.
    if (mCount == GetCapacity())
    {
        // Refuse a size that an int count or the byte size could not hold.
        const long long lPairs = (static_cast<long long>(mBlocks) + 1) * mStep;
        if (lPairs > INT_MAX || static_cast<unsigned long long>(lPairs) > SIZE_MAX / sizeof(KPair))
        {
            return -1;
        }
        KPair* lGrown = static_cast<KPair*>(KMemoryRealloc(mPairs, size_t(lPairs) * sizeof(KPair)));
        if (!lGrown)
        {
            return -1;
        }
        // mPairs is replaced only after the allocation succeeds, so a failed growth leaves the
        // pairs and the count as they were.
        mPairs = lGrown;
        ++mBlocks;
    }
    int lIndex = 0;
    // The found flag is not needed: a repeated key is inserted at its lower bound, before its
    // equals.
    BinarySearch(pKey, mPairs, mCount, lIndex);
    // memmove is needed because the source and target ranges overlap; when lIndex equals mCount it
    // moves zero bytes.
    memmove(mPairs + lIndex + 1, mPairs + lIndex, size_t(mCount - lIndex) * sizeof(KPair));
    mPairs[lIndex].mKey = pKey;
    mPairs[lIndex].mValue = pValue;
    ++mCount;
    return lIndex;
}

void* KPointerMap::Find(void* pKey, int* pIndex) const
{
    int lIndex = 0;
    const bool lFound = BinarySearch(pKey, mPairs, mCount, lIndex);
    if (pIndex)
    {
        *pIndex = lFound ? lIndex : -1;
    }
    return lFound ? mPairs[lIndex].mValue : nullptr;
}

void* KPointerMap::GetAt(int pIndex, void** pKey) const
{
    if (pIndex < 0 || pIndex >= mCount)
    {
        return nullptr;
    }
    if (pKey)
    {
        *pKey = mPairs[pIndex].mKey;
    }
    return mPairs[pIndex].mValue;
}

KPointerMap::KPair* KPointerMap::FindPair(void* pKey) const
{
    int lIndex = 0;
    // The returned pointer points into the array, so a later Add can shift or move the pair, and
    // Clear frees it.
    return BinarySearch(pKey, mPairs, mCount, lIndex) ? mPairs + lIndex : nullptr;
}

void KPointerMap::Clear()
{
    KMemoryFree(mPairs);
    mPairs = nullptr;
    mCount = 0;
    // Resetting mBlocks sets the capacity to 0, so the next Add allocates again, starting from
    // null.
    mBlocks = 0;
}
