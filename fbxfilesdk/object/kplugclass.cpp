// Plug class table and weak-handle pool. The records of the start-up classes
// are constant data; the table that indexes them is built on first use, so no
// static initializer anywhere depends on this file's being initialized first.
#include "fbxfilesdk/object/kplugclass.h"

#include <atomic>
#include <new>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/object/kplug.h"

bool KPlugFilter::Accept(const KPlug* pPlug) const
{
    const int lIndex = *mIndexCell;
    if (lIndex == -1)
    {
        return true;
    }
    return pPlug && pPlug->Is(lIndex);
}

bool KPlugFilter::AcceptEntry(const KPlug* pPlug, const KFbxClassIdInfo*) const
{
    return Accept(pPlug);
}

bool KPlugFilter::IsClassIndex(int pIndex) const
{
    return *mIndexCell == pIndex;
}

bool KPlugFilter::IsEqual(const KPlugFilter* pFilter) const
{
    return pFilter && pFilter->GetClassIndex() == *mIndexCell;
}

int KPlugFilter::GetClassIndex() const
{
    return *mIndexCell;
}

bool KPlugClassInfo::Is(int pIndex) const
{
    for (const KPlugClassInfo* lRecord = this; lRecord; lRecord = lRecord->mParent)
    {
        if (*lRecord->mIndexCell == pIndex)
        {
            return true;
        }
    }
    return false;
}

int gPlugClassIndex_KPlug = 2;
int gPlugClassIndex_None = -1;
KPlugClassInfo gPlugClassInfo_KPlug(&gPlugClassIndex_KPlug, "KPlug", nullptr, 0);
KPlugClassInfo gPlugClassInfo_None(&gPlugClassIndex_None, "None", nullptr, 0);

#define KPLUG_CLASS_DEFINE_INDEX(pName, pIndex, pParent) int gPlugClassIndex_##pName = pIndex;
KPLUG_CLASS_LIST(KPLUG_CLASS_DEFINE_INDEX)
#undef KPLUG_CLASS_DEFINE_INDEX

#define KPLUG_CLASS_DEFINE_INFO(pName, pIndex, pParent)                                                                \
    KPlugClassInfo gPlugClassInfo_##pName(&gPlugClassIndex_##pName, #pName, &gPlugClassInfo_##pParent, 0);
KPLUG_CLASS_LIST(KPLUG_CLASS_DEFINE_INFO)
#undef KPLUG_CLASS_DEFINE_INFO

namespace {
// Entry i + 1 holds the record of index i, so that index -1 has a place.
struct PlugClassTable
{
    KPlugClassInfo* mEntries[kPlugClassTableSize + 1];
    int mCount;

    PlugClassTable() : mEntries(), mCount(3)
    {
        mEntries[0] = &gPlugClassInfo_None;
        mEntries[1 + gPlugClassIndex_KPlug] = &gPlugClassInfo_KPlug;
#define KPLUG_CLASS_FILL(pName, pIndex, pParent) mEntries[1 + pIndex] = &gPlugClassInfo_##pName;
        KPLUG_CLASS_LIST(KPLUG_CLASS_FILL)
#undef KPLUG_CLASS_FILL
        // KPlug, None and KObject keep fixed places; the others took the
        // indexes from 3 upward in the order of the list.
        mCount = 68;
    }
};

PlugClassTable& Table()
{
    static PlugClassTable sTable;
    return sTable;
}
} // namespace

int KPlugClassRegister(KPlugClassInfo* pRecord, int pIndex)
{
    PlugClassTable& lTable = Table();
    int lIndex = pIndex;
    if (lIndex == -1)
    {
        lIndex = lTable.mCount;
    }
    if (lIndex < -1 || lIndex >= kPlugClassTableSize)
    {
        return -1;
    }
    lTable.mEntries[lIndex + 1] = pRecord;
    if (pIndex == -1)
    {
        ++lTable.mCount;
    }
    return lIndex;
}

KPlugClassInfo* KPlugClassGetInfo(int pIndex)
{
    if (pIndex < -1 || pIndex >= kPlugClassTableSize)
    {
        return nullptr;
    }
    return Table().mEntries[pIndex + 1];
}

KPlugFilter* KPlugClassGetFilter(int pIndex)
{
    KPlugClassInfo* lRecord = KPlugClassGetInfo(pIndex);
    return lRecord ? &lRecord->mFilter : nullptr;
}

int KPlugClassGetCount()
{
    return Table().mCount;
}

const HdlKObject gNullHdlKObject;

namespace {
struct KPlugHandlePool
{
    KPointerArray mChunks;
    KPlugHandle* mFreeHead = nullptr;
    KCriticalSection mLock;

    KPlugHandlePool() : mChunks(16) {}
    ~KPlugHandlePool()
    {
        KCriticalSectionLock lLock(mLock);
        for (int i = 0; i < mChunks.GetCount(); ++i)
        {
            KMemoryFree(mChunks[i]);
        }
        mChunks.Clear();
        mFreeHead = nullptr;
    }
    KPlugHandlePool(const KPlugHandlePool&) = delete;
    KPlugHandlePool& operator=(const KPlugHandlePool&) = delete;

    // Chains a new chunk of free cells in front of the free list; false when
    // memory runs out.
    bool AddChunk()
    {
        KPlugHandle* lChunk = static_cast<KPlugHandle*>(KMemoryAlloc(sizeof(KPlugHandle) * kPlugHandleChunkSize));
        if (!lChunk)
        {
            return false;
        }
        if (mChunks.Add(lChunk) < 0)
        {
            KMemoryFree(lChunk);
            return false;
        }
        for (int i = 0; i < kPlugHandleChunkSize; ++i)
        {
            lChunk[i].mSerial = kPlugHandleFreeTag;
            lChunk[i].mPlug = nullptr;
            lChunk[i].mNextFree = i + 1 < kPlugHandleChunkSize ? &lChunk[i + 1] : mFreeHead;
        }
        mFreeHead = lChunk;
        return true;
    }

    // Whether the cell lies in one of this pool's chunks: a cell of a pool
    // destroyed since is freed memory and must not be read.
    bool Owns(const KPlugHandle* pCell) const
    {
        const uintptr_t lCell = reinterpret_cast<uintptr_t>(pCell);
        for (int i = 0; i < mChunks.GetCount(); ++i)
        {
            const uintptr_t lFirst = reinterpret_cast<uintptr_t>(mChunks[i]);
            if (lCell >= lFirst && lCell < lFirst + sizeof(KPlugHandle) * kPlugHandleChunkSize)
            {
                return true;
            }
        }
        return false;
    }
};

KPlugHandlePool* gPlugHandlePool = nullptr;
int gPlugSystemUseCount = 0;
uint32_t gPlugHandleSerial = 0;
// Plugs of several threads' managers come and go at once.
std::atomic<int> gPlugLiveCount{0};

// The next serial; it never takes the free tag or 0, so a live cell never
// reads as free and a handle never matches a cell it was not given.
uint32_t NextSerial()
{
    do
    {
        ++gPlugHandleSerial;
    } while (gPlugHandleSerial == 0 || gPlugHandleSerial == kPlugHandleFreeTag);
    return gPlugHandleSerial;
}
// Whether pCell is pPlug's; with the pool's lock held.
bool CellIsCurrent(const KPlug* pPlug, const KPlugHandle* pCell)
{
    return gPlugHandlePool->Owns(pCell) && pCell->mSerial != kPlugHandleFreeTag && pCell->mPlug == pPlug;
}
} // namespace

void KPlugSystemInit()
{
    if (gPlugSystemUseCount++ == 0)
    {
        gPlugHandlePool = new (std::nothrow) KPlugHandlePool;
    }
}

void KPlugSystemRelease()
{
    if (gPlugSystemUseCount == 0 || --gPlugSystemUseCount > 0)
    {
        return;
    }
    PlugClassTable& lTable = Table();
    for (int i = kPlugClassTableSize; i >= 0; --i)
    {
        KPlugClassInfo* lRecord = lTable.mEntries[i];
        if (lRecord && lRecord->mDynamic)
        {
            lTable.mEntries[i] = nullptr;
            delete lRecord;
        }
    }
    delete gPlugHandlePool;
    gPlugHandlePool = nullptr;
}

bool KPlugSystemIsRunning()
{
    return gPlugHandlePool != nullptr;
}

KPlugHandle* KPlugHandleTake(KPlug* pPlug)
{
    if (!gPlugHandlePool)
    {
        return nullptr;
    }
    KCriticalSectionLock lLock(gPlugHandlePool->mLock);
    if (!gPlugHandlePool->mFreeHead && !gPlugHandlePool->AddChunk())
    {
        return nullptr;
    }
    KPlugHandle* lCell = gPlugHandlePool->mFreeHead;
    gPlugHandlePool->mFreeHead = lCell->mNextFree;
    lCell->mSerial = NextSerial();
    lCell->mPlug = pPlug;
    lCell->mNextFree = nullptr;
    return lCell;
}

bool KPlugHandleIsCurrent(const KPlug* pPlug, const KPlugHandle* pCell)
{
    if (!gPlugHandlePool || !pCell)
    {
        return false;
    }
    // Another thread may be adding a chunk, or taking this very cell again.
    KCriticalSectionLock lLock(gPlugHandlePool->mLock);
    return CellIsCurrent(pPlug, pCell);
}

void KPlugHandleRelease(KPlug* pPlug, KPlugHandle*& pCell)
{
    if (!gPlugHandlePool || !pCell)
    {
        return;
    }
    KCriticalSectionLock lLock(gPlugHandlePool->mLock);
    if (CellIsCurrent(pPlug, pCell))
    {
        pCell->mSerial = kPlugHandleFreeTag;
        pCell->mPlug = nullptr;
        pCell->mNextFree = gPlugHandlePool->mFreeHead;
        gPlugHandlePool->mFreeHead = pCell;
        pCell = nullptr;
    }
}

HdlKObject HdlKObject::Of(KPlug* pPlug)
{
    if (!pPlug)
    {
        return HdlKObject();
    }
    KPlugHandle* lCell = pPlug->GetHandle();
    return lCell ? HdlKObject(lCell->mSerial, lCell) : HdlKObject();
}

namespace {
// The plug of a live handle's cell, else null. A dead handle's cell may be
// taken again by a plug of another thread meanwhile, so it is read under the
// pool's lock.
KPlug* LivePlug(uint32_t pSerial, const KPlugHandle* pCell)
{
    if (!gPlugHandlePool || !pCell || pSerial == 0)
    {
        return nullptr;
    }
    KCriticalSectionLock lLock(gPlugHandlePool->mLock);
    return gPlugHandlePool->Owns(pCell) && pCell->mSerial == pSerial ? pCell->mPlug : nullptr;
}
} // namespace

bool HdlKObject::IsAlive() const
{
    return LivePlug(mSerial, mCell) != nullptr;
}

KPlug* HdlKObject::Get() const
{
    return LivePlug(mSerial, mCell);
}

int KPlugGetLiveCount()
{
    return gPlugLiveCount.load(std::memory_order_relaxed);
}

void KPlugCountConstructed()
{
    gPlugLiveCount.fetch_add(1, std::memory_order_relaxed);
}

void KPlugCountDestroyed()
{
    gPlugLiveCount.fetch_sub(1, std::memory_order_relaxed);
}
