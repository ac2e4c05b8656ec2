// The storage and searches of KConnectionList (see its header), and the
// table of public classes its entries name. The plugs that hold the lists
// keep the connection protocol in kplug.cpp.
#include "fbxfilesdk/object/kconnectionlist.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxclassid.h"
#include "fbxfilesdk/object/kplug.h"

namespace {
// Lists at least this long count their plugs; shorter ones are searched.
const int kCountedLength = 32;
// The room a list takes at its first entry: an object's plug usually holds
// its manager, its scene, a parent and an attribute, so growing one entry at
// a time would reallocate for each of them.
const int kFirstCapacity = 4;
// Moves of at most this many entries are made without memmove.
const int kMovedInPlaceUpTo = 8;
// An entry's word keeps the flags in its low byte, the class index above.
const uint32_t kNamedClassesLimit = uint32_t(1) << 24;

uint32_t Word(const KFbxClassIdInfo* pClass, uint8_t pFlags)
{
    return (pClass ? pClass->mIndex << 8 : 0) | pFlags;
}

// Index 0 names no class. Constant-initialised, so that records made while
// globals are constructed find it ready.
const KFbxClassIdInfo* gNoNamedClass[1] = {nullptr};
uint32_t gNamedClassCount = 1;
uint32_t gNamedClassCapacity = 1;
// Classes are named by managers of any thread (a reader meeting an unknown
// kind makes one), while others read the table without a lock.
std::mutex gNamedClassLock;
// The indices of records freed since (a manager's run-time classes go with
// it), given again before the table grows. An index the stack had no room
// for is never given again, which costs one slot.
uint32_t* gFreeNames = nullptr;
uint32_t gFreeNameCount = 0;
uint32_t gFreeNameCapacity = 0;
} // namespace

std::atomic<const KFbxClassIdInfo**> gKPlugNamedClasses{gNoNamedClass};

uint32_t KPlugNamePublicClass(const KFbxClassIdInfo* pRecord)
{
    const std::lock_guard<std::mutex> lLock(gNamedClassLock);
    if (gNamedClassCount == kNamedClassesLimit)
    {
        return 0;
    }
    const KFbxClassIdInfo** lNamed = gKPlugNamedClasses.load(std::memory_order_relaxed);
    if (gFreeNameCount > 0)
    {
        // No entry names a freed index any more: its record's plugs are gone.
        const uint32_t lIndex = gFreeNames[--gFreeNameCount];
        lNamed[lIndex] = pRecord;
        gKPlugNamedClasses.store(lNamed, std::memory_order_release);
        return lIndex;
    }
    if (gNamedClassCount == gNamedClassCapacity)
    {
        // A reader in another thread may still hold the outgrown table, so it
        // is never freed: the new one keeps it in its last slot, past the
        // names. The tables double, so all of them take at most about twice
        // the last.
        const uint32_t lCapacity = std::min(2 * gNamedClassCapacity + 15, kNamedClassesLimit);
        void* lBlock = std::malloc(sizeof(*lNamed) * (size_t(lCapacity) + 1));
        if (!lBlock)
        {
            return 0;
        }
        const KFbxClassIdInfo** lGrown = static_cast<const KFbxClassIdInfo**>(lBlock);
        std::copy(lNamed, lNamed + gNamedClassCount, lGrown);
        lGrown[lCapacity] = reinterpret_cast<const KFbxClassIdInfo*>(lNamed);
        lNamed = lGrown;
        gNamedClassCapacity = lCapacity;
    }
    lNamed[gNamedClassCount] = pRecord;
    gKPlugNamedClasses.store(lNamed, std::memory_order_release);
    return gNamedClassCount++;
}

void KPlugForgetPublicClass(const KFbxClassIdInfo* pRecord)
{
    const std::lock_guard<std::mutex> lLock(gNamedClassLock);
    const KFbxClassIdInfo** lNamed = gKPlugNamedClasses.load(std::memory_order_relaxed);
    const uint32_t lIndex = pRecord->mIndex;
    if (lIndex == 0 || lIndex >= gNamedClassCount || lNamed[lIndex] != pRecord)
    {
        return;
    }
    lNamed[lIndex] = nullptr;
    if (gFreeNameCount == gFreeNameCapacity)
    {
        const uint32_t lCapacity = 2 * gFreeNameCapacity + 16;
        void* lBlock = std::realloc(gFreeNames, sizeof(*gFreeNames) * size_t(lCapacity));
        if (!lBlock)
        {
            return;
        }
        gFreeNames = static_cast<uint32_t*>(lBlock);
        gFreeNameCapacity = lCapacity;
    }
    gFreeNames[gFreeNameCount++] = lIndex;
}

uint32_t KPlugNamedPublicClassCount()
{
    const std::lock_guard<std::mutex> lLock(gNamedClassLock);
    return gNamedClassCount - 1 - gFreeNameCount;
}

// How often each plug stands among the sources and among the destinations:
// an open-addressed table with linear probing, at most three quarters full.
class KConnectionList::Counts
{
public:
    static Counts* Create()
    {
        Counts* lCounts = new (std::nothrow) Counts;
        if (lCounts && !lCounts->Rehash(16))
        {
            delete lCounts;
            return nullptr;
        }
        return lCounts;
    }
    ~Counts() { KMemoryFree(mSlots); }
    Counts(const Counts&) = delete;
    Counts& operator=(const Counts&) = delete;

    int Get(const KPlug* pPlug, bool pSources) const
    {
        const Slot* lSlot = &mSlots[Find(pPlug)];
        return lSlot->mPlug ? lSlot->mCount[pSources ? 0 : 1] : 0;
    }

    // False when memory runs out; the counts are then no longer complete.
    // Null entries are not counted; a search for null reads the list.
    bool Add(const KPlug* pPlug, bool pSources)
    {
        if (!pPlug)
        {
            return true;
        }
        if (4 * (mUsed + 1) > 3 * mCapacity && !Rehash(2 * mCapacity))
        {
            return false;
        }
        Slot& lSlot = mSlots[Find(pPlug)];
        if (!lSlot.mPlug)
        {
            lSlot.mPlug = pPlug;
            ++mUsed;
        }
        ++lSlot.mCount[pSources ? 0 : 1];
        return true;
    }

    void Remove(const KPlug* pPlug, bool pSources)
    {
        if (!pPlug)
        {
            return;
        }
        const size_t lAt = Find(pPlug);
        Slot* lSlot = &mSlots[lAt];
        if (!lSlot->mPlug || --lSlot->mCount[pSources ? 0 : 1] > 0 || lSlot->mCount[pSources ? 1 : 0] > 0)
        {
            return;
        }
        // Shift back the slots that probed past the freed one.
        --mUsed;
        size_t lHole = lAt;
        for (size_t lNext = (lHole + 1) & (mCapacity - 1); mSlots[lNext].mPlug; lNext = (lNext + 1) & (mCapacity - 1))
        {
            const size_t lHome = Home(mSlots[lNext].mPlug);
            const bool lStays = lHole <= lNext ? (lHole < lHome && lHome <= lNext) : (lHole < lHome || lHome <= lNext);
            if (!lStays)
            {
                mSlots[lHole] = mSlots[lNext];
                lHole = lNext;
            }
        }
        mSlots[lHole] = Slot();
    }

private:
    struct Slot
    {
        const KPlug* mPlug = nullptr;
        int mCount[2] = {0, 0};
    };

    Counts() = default;

    size_t Home(const KPlug* pPlug) const
    {
        const uint64_t lHash = uint64_t(reinterpret_cast<uintptr_t>(pPlug)) * 0x9E3779B97F4A7C15ull;
        return size_t(lHash >> 32) & (mCapacity - 1);
    }

    // The plug's slot, or the empty slot where it would go.
    size_t Find(const KPlug* pPlug) const
    {
        size_t lAt = Home(pPlug);
        while (mSlots[lAt].mPlug && mSlots[lAt].mPlug != pPlug)
        {
            lAt = (lAt + 1) & (mCapacity - 1);
        }
        return lAt;
    }

    bool Rehash(size_t pCapacity)
    {
        Slot* lSlots = static_cast<Slot*>(KMemoryAlloc(pCapacity * sizeof(Slot)));
        if (!lSlots)
        {
            return false;
        }
        for (size_t i = 0; i < pCapacity; ++i)
        {
            new (&lSlots[i]) Slot();
        }
        Slot* lOld = mSlots;
        const size_t lOldCapacity = mCapacity;
        mSlots = lSlots;
        mCapacity = pCapacity;
        for (size_t i = 0; i < lOldCapacity; ++i)
        {
            if (lOld[i].mPlug)
            {
                mSlots[Find(lOld[i].mPlug)] = lOld[i];
            }
        }
        KMemoryFree(lOld);
        return true;
    }

    Slot* mSlots = nullptr;
    size_t mCapacity = 0;
    size_t mUsed = 0;
};

namespace {
// The index of the one entry of pCount that holds pPlug, or -1: searched from
// both ends and both ways from pCursor at once.
template <class PlugAt>
int FindOnly(int pCount, const KPlug* pPlug, int pCursor, PlugAt pPlugAt)
{
    const int lCursor = std::min(std::max(pCursor, 0), pCount);
    for (int lLow = 0, lHigh = pCount - 1; lLow <= lHigh; ++lLow, --lHigh)
    {
        if (pPlugAt(lHigh) == pPlug)
        {
            return lHigh;
        }
        if (pPlugAt(lLow) == pPlug)
        {
            return lLow;
        }
        // As many steps from the cursor each way, short of the ends' searches.
        if (lCursor > 0 && lLow < lHigh - lCursor && pPlugAt(lCursor + lLow) == pPlug)
        {
            return lCursor + lLow;
        }
        if (lCursor < pCount && lCursor - 1 - lLow > lLow && pPlugAt(lCursor - 1 - lLow) == pPlug)
        {
            return lCursor - 1 - lLow;
        }
    }
    return -1;
}
} // namespace

int KConnectionList::FindLast(int pStart, int pCount, const KPlug* pPlug, bool pSources) const
{
    if (mCounts && pPlug)
    {
        const int lHeld = mCounts->Get(pPlug, pSources);
        if (lHeld == 0)
        {
            return -1;
        }
        if (lHeld == 1)
        {
            // Held once: the first match is the last one. Entries most often
            // leave from either end; those that leave one after another along
            // the list are found at once beside the last removal.
            if (pCount > 0 && mPlugs[Place(pStart + pCount - 1)] == pPlug)
            {
                return pCount - 1;
            }
            if (pCount > 0 && mPlugs[Place(pStart)] == pPlug)
            {
                return 0;
            }
            return FindHeldOnce(pStart, pCount, pPlug);
        }
    }
    if (mGapLength == 0)
    {
        KPlug* const* lPlugs = mPlugs + mFirst + pStart;
        for (int i = pCount - 1; i >= 0; --i)
        {
            if (lPlugs[i] == pPlug)
            {
                return i;
            }
        }
        return -1;
    }
    for (int i = pCount - 1; i >= 0; --i)
    {
        if (mPlugs[Place(pStart + i)] == pPlug)
        {
            return i;
        }
    }
    return -1;
}

int KConnectionList::FindHeldOnce(int pStart, int pCount, const KPlug* pPlug) const
{
    if (mGapLength == 0)
    {
        KPlug* const* lPlugs = mPlugs + mFirst + pStart;
        return FindOnly(pCount, pPlug, mCursor - pStart, [lPlugs](int i) { return lPlugs[i]; });
    }
    return FindOnly(pCount, pPlug, mCursor - pStart, [this, pStart](int i) { return mPlugs[Place(pStart + i)]; });
}

bool KConnectionList::Holds(int pStart, int pCount, const KPlug* pPlug, bool pSources) const
{
    if (mCounts && pPlug)
    {
        return mCounts->Get(pPlug, pSources) > 0;
    }
    return FindLast(pStart, pCount, pPlug, pSources) >= 0;
}

void KConnectionList::Move(int pTo, int pFrom, int pCount)
{
    if (pCount <= 0 || pTo == pFrom)
    {
        return;
    }
    uint32_t* lWords = Words();
    // An object's own list moves a few destinations past each new source:
    // moved in place, entry by entry, in the direction that keeps the
    // overlap intact, without two calls for it.
    if (pCount <= kMovedInPlaceUpTo)
    {
        const int lStep = pTo < pFrom ? 1 : -1;
        for (int k = 0, i = pTo < pFrom ? 0 : pCount - 1; k < pCount; ++k, i += lStep)
        {
            mPlugs[pTo + i] = mPlugs[pFrom + i];
            lWords[pTo + i] = lWords[pFrom + i];
        }
        return;
    }
    std::memmove(mPlugs + pTo, mPlugs + pFrom, sizeof(KPlug*) * size_t(pCount));
    std::memmove(lWords + pTo, lWords + pFrom, sizeof(*lWords) * size_t(pCount));
}

bool KConnectionList::MakeRoom()
{
    const int lCount = mSrcCount + mDstCount;
    // Half as much room again as the list holds, so that growing and
    // closing up the front are rare.
    const int64_t lWanted = std::max<int64_t>(kFirstCapacity, int64_t(lCount) + lCount / 2 + 1);
    if (lWanted > INT_MAX)
    {
        return false;
    }
    if (lWanted > mCapacity)
    {
        // Every new object's first connection makes its list's first block:
        // allocated, which costs the allocator less than growing nothing.
        const size_t lBytes = (sizeof(KPlug*) + sizeof(uint32_t)) * size_t(lWanted);
        void* lBlock = mPlugs ? KMemoryRealloc(mPlugs, lBytes) : KMemoryAlloc(lBytes);
        if (!lBlock)
        {
            return false;
        }
        // The words follow the plugs: they move up to the end of the larger
        // plug array.
        KPlug** lPlugs = static_cast<KPlug**>(lBlock);
        if (mCapacity > 0)
        {
            std::memmove(lPlugs + lWanted, lPlugs + mCapacity, sizeof(uint32_t) * size_t(mCapacity));
        }
        mPlugs = lPlugs;
        mCapacity = int(lWanted);
    }
    Move(0, mFirst, lCount);
    mFirst = 0;
    return true;
}

// Moves the entries between the gap and pTo across it, so that the gap then
// stands before the entry at pTo.
void KConnectionList::MoveGap(int pTo)
{
    if (pTo < mGap)
    {
        Move(mFirst + pTo + mGapLength, mFirst + pTo, mGap - pTo);
    }
    else if (pTo > mGap)
    {
        Move(mFirst + mGap, mFirst + mGap + mGapLength, pTo - mGap);
    }
    mGap = pTo;
}

// A gap that reaches either end of a list of pCount entries becomes the room
// outside them.
void KConnectionList::CloseGapAtEnds(int pCount)
{
    if (mGapLength > 0 && mGap == 0)
    {
        mFirst += mGapLength;
        mGapLength = 0;
    }
    else if (mGapLength > 0 && mGap >= pCount)
    {
        mGapLength = 0;
    }
}

// Each change moves the fewest entries among its ways: across the gap, or
// from its place to the nearer end that has room.
bool KConnectionList::InsertEntry(int pAt, KPlug* pPlug, uint8_t pFlags, const KFbxClassIdInfo* pClass,
                                  bool pSources)
{
    if (!Reserve())
    {
        return false;
    }
    const int lCount = mSrcCount + mDstCount;
    int lPlace;
    if (mGapLength == 0)
    {
        if (mFirst > 0 && pAt < lCount / 2)
        {
            Move(mFirst - 1, mFirst, pAt);
            --mFirst;
        }
        else
        {
            Move(mFirst + pAt + 1, mFirst + pAt, lCount - pAt);
        }
        lPlace = mFirst + pAt;
    }
    else if (pAt <= mGap && mFirst > 0 && pAt < mGap - pAt)
    {
        Move(mFirst - 1, mFirst, pAt);
        --mFirst;
        ++mGap;
        lPlace = mFirst + pAt;
    }
    else if (pAt > mGap && mFirst + lCount + mGapLength < mCapacity && lCount - pAt < pAt - mGap)
    {
        lPlace = Place(pAt);
        Move(lPlace + 1, lPlace, lCount - pAt);
    }
    else
    {
        // Into the gap's first slot.
        MoveGap(pAt);
        lPlace = mFirst + pAt;
        ++mGap;
        --mGapLength;
    }
    mPlugs[lPlace] = pPlug;
    Words()[lPlace] = Word(pClass, pFlags);
    CloseGapAtEnds(lCount + 1);
    if (mCounts && !mCounts->Add(pPlug, pSources))
    {
        delete mCounts;
        mCounts = nullptr;
    }
    return true;
}

void KConnectionList::RemoveEntry(int pAt, bool pSources)
{
    if (mCounts)
    {
        mCounts->Remove(mPlugs[Place(pAt)], pSources);
    }
    const int lCount = mSrcCount + mDstCount;
    if (mGapLength == 0)
    {
        mGap = pAt;
        mGapLength = 1;
    }
    else if (pAt < mGap && mGap - pAt - 1 <= pAt)
    {
        MoveGap(pAt + 1);
        mGap = pAt;
        ++mGapLength;
    }
    else if (pAt < mGap)
    {
        Move(mFirst + 1, mFirst, pAt);
        ++mFirst;
        --mGap;
    }
    else if (pAt - mGap <= lCount - pAt - 1)
    {
        MoveGap(pAt);
        ++mGapLength;
    }
    else
    {
        const int lPlace = Place(pAt);
        Move(lPlace, lPlace + 1, lCount - pAt - 1);
    }
    mCursor = pAt;
    CloseGapAtEnds(lCount - 1);
}

bool KConnectionList::InsertSrc(int pIndex, KPlug* pPlug, uint8_t pFlags)
{
    return InsertSrc(pIndex, pPlug, pFlags, pPlug ? pPlug->GetPublicClass() : nullptr);
}

bool KConnectionList::InsertSrc(int pIndex, KPlug* pPlug, uint8_t pFlags, const KFbxClassIdInfo* pClass)
{
    const int lIndex = pIndex < 0 || pIndex > mSrcCount ? mSrcCount : pIndex;
    if (!InsertEntry(lIndex, pPlug, pFlags, pClass, true))
    {
        return false;
    }
    ++mSrcCount;
    CountWhenLong();
    return true;
}

bool KConnectionList::InsertDst(int pIndex, KPlug* pPlug, uint8_t pFlags)
{
    return InsertDst(pIndex, pPlug, pFlags, pPlug ? pPlug->GetPublicClass() : nullptr);
}

bool KConnectionList::InsertDst(int pIndex, KPlug* pPlug, uint8_t pFlags, const KFbxClassIdInfo* pClass)
{
    const int lIndex = pIndex < 0 || pIndex > mDstCount ? mDstCount : pIndex;
    if (!InsertEntry(mSrcCount + lIndex, pPlug, pFlags, pClass, false))
    {
        return false;
    }
    ++mDstCount;
    CountWhenLong();
    return true;
}

void KConnectionList::RemoveSrc(int pIndex)
{
    if (pIndex < 0 || pIndex >= mSrcCount)
    {
        return;
    }
    RemoveEntry(pIndex, true);
    --mSrcCount;
}

void KConnectionList::RemoveDst(int pIndex)
{
    if (pIndex < 0 || pIndex >= mDstCount)
    {
        return;
    }
    RemoveEntry(mSrcCount + pIndex, false);
    --mDstCount;
}

void KConnectionList::SetPublicClass(const KPlug* pPlug, const KFbxClassIdInfo* pClass)
{
    for (int i = 0; i < mSrcCount + mDstCount; ++i)
    {
        const int lPlace = Place(i);
        if (mPlugs[lPlace] == pPlug)
        {
            Words()[lPlace] = Word(pClass, uint8_t(Words()[lPlace]));
        }
    }
}

// Without memory for the counts the list is only searched.
void KConnectionList::CountWhenLong()
{
    if (mCounts || mSrcCount + mDstCount < kCountedLength)
    {
        return;
    }
    mCounts = Counts::Create();
    for (int i = 0; mCounts && i < mSrcCount + mDstCount; ++i)
    {
        if (!mCounts->Add(mPlugs[Place(i)], i < mSrcCount))
        {
            delete mCounts;
            mCounts = nullptr;
        }
    }
}

void KConnectionList::Free()
{
    KMemoryFree(mPlugs);
    delete mCounts;
    mPlugs = nullptr;
    mCounts = nullptr;
    mCapacity = 0;
    mFirst = 0;
    mSrcCount = 0;
    mDstCount = 0;
    mGap = 0;
    mGapLength = 0;
    mCursor = 0;
}
