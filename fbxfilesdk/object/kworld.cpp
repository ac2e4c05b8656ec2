// World ids: the lowest clear bit of an id set, or one past the highest set
// bit when the set has no gap, with a table slot per id.
#include "fbxfilesdk/object/kworld.h"

#include <algorithm>
#include <new>

#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/object/kproperty.h"

namespace {
KWorld* gWorldCurrent = nullptr;

// Property ids are kept in 16 bits; 0xFFFF means none.
const int kNoPropertyId = 0xFFFF;
} // namespace

KWorld::KWorld() {}

KWorld::~KWorld()
{
    for (int i = 0; i < mObjects.mItems.GetCount(); ++i)
    {
        if (KObject* lObject = static_cast<KObject*>(mObjects.mItems[i]))
        {
            lObject->SetWorldRecord(nullptr, -1);
        }
    }
    for (int i = 0; i < mProperties.mItems.GetCount(); ++i)
    {
        if (KProperty* lProperty = static_cast<KProperty*>(mProperties.mItems[i]))
        {
            lProperty->GetInfo().mWorldId = kNoPropertyId;
        }
    }
    if (gWorldCurrent == this)
    {
        gWorldCurrent = nullptr;
    }
}

KWorld* KWorld::Create()
{
    return new (std::nothrow) KWorld;
}

void KWorldDestroy(KWorld* pWorld)
{
    delete pWorld;
}

KWorld* KWorldGetCurrent()
{
    return gWorldCurrent;
}

void KWorldSetCurrent(KWorld* pWorld)
{
    gWorldCurrent = pWorld;
}

namespace {
// The block slot that holds the id's word. A block that must grow for it
// grows by half its words at a time: growing by one word would copy the
// whole block for every 32 new ids. The added words hold no set bit, so the
// ids searched for stay the same.
int SlotForId(KSparseBitSet& pIds, int pId)
{
    const int lWord = pId >> 5;
    for (int lSlot = 0; lSlot < pIds.GetBlockCount(); ++lSlot)
    {
        const KBitRange lRange = pIds.GetBlockRange(lSlot);
        if (lWord >= lRange.mStart && lWord - lRange.mStart < lRange.mLength)
        {
            return lSlot;
        }
    }
    const int lSlot = pIds.FindChunk(KBitRange{lWord, std::max(1, lWord / 2)});
    return lSlot >= 0 ? lSlot : pIds.FindChunk(KBitRange{lWord, 1});
}
} // namespace

int KWorld::TakeId(IdTable& pTable, void* pItem)
{
    KSparseBitSet& lIds = pTable.mIds;
    int lId = pTable.mSearchStart;
    if (lId < pTable.mTop &&
        (lIds.FindNextBit(lId, pTable.mSearchStart, -1, KSparseBitSet::eClear) != 0 || lId < 0))
    {
        lId = lIds.FindHighestBit() + 1;
    }
    const int lSlot = SlotForId(lIds, lId);
    if (lSlot < 0 || lIds.SetBit(lSlot, lId) < 0)
    {
        return -1;
    }
    lIds.SetCachedNumber(-1);
    // Grown by half its size at a time, so that long runs of new ids do not
    // copy the table again and again; the new slots are null, that is free.
    const int lCount = pTable.mItems.GetCount();
    if (lCount <= lId && !pTable.mItems.AddMultiple(std::max(lId + 1 - lCount, lCount / 2)) &&
        !pTable.mItems.AddMultiple(lId + 1 - lCount))
    {
        lIds.ClearBit(lId);
        return -1;
    }
    pTable.mItems[lId] = pItem;
    // The id was the lowest free one: every id up to it is in use now.
    pTable.mSearchStart = lId + 1;
    pTable.mTop = std::max(pTable.mTop, lId + 1);
    return lId;
}

void KWorld::GiveBackId(IdTable& pTable, int pId)
{
    if (pId < 0)
    {
        return;
    }
    pTable.mIds.ClearBit(pId);
    if (pId < pTable.mItems.GetCount())
    {
        pTable.mItems[pId] = nullptr;
    }
    if (pId < pTable.mSearchStart)
    {
        pTable.mSearchStart = pId;
    }
}

int KWorld::RegisterObject(KObject* pObject)
{
    if (!pObject)
    {
        return -1;
    }
    KCriticalSectionLock lLock(mLock);
    const int lId = TakeId(mObjects, pObject);
    if (lId < 0)
    {
        return -1;
    }
    pObject->SetWorldRecord(this, lId);
    // Deferred properties are never flagged for registration: they wait.
    for (int i = 0; i < pObject->GetMadePropertyCount(); ++i)
    {
        KProperty* lProperty = pObject->GetMadeProperty(i);
        if (!lProperty || !lProperty->HasInfoFlag(eKPropertyInfoRegistered))
        {
            continue;
        }
        const int lPropertyId = TakeId(mProperties, lProperty);
        if (lPropertyId >= kNoPropertyId)
        {
            GiveBackId(mProperties, lPropertyId);
            continue;
        }
        if (lPropertyId >= 0)
        {
            lProperty->GetInfo().mWorldId = uint16_t(lPropertyId);
        }
    }
    return lId;
}

void KWorld::ReleasePropertyId(KProperty* pProperty)
{
    // Most properties never took an id: an object being taken apart asks for
    // each of its own, and only those holding one wait for the lock.
    if (!pProperty || pProperty->GetInfo().mWorldId == kNoPropertyId)
    {
        return;
    }
    KCriticalSectionLock lLock(mLock);
    ReleasePropertyIdLocked(pProperty);
}

void KWorld::ReleasePropertyIdLocked(KProperty* pProperty)
{
    if (!pProperty || pProperty->GetInfo().mWorldId == kNoPropertyId)
    {
        return;
    }
    const int lId = pProperty->GetInfo().mWorldId;
    if (mProperties.mItems.GetAt(lId) == pProperty)
    {
        GiveBackId(mProperties, lId);
    }
    pProperty->GetInfo().mWorldId = kNoPropertyId;
}

void KWorld::UnregisterObject(KObject* pObject)
{
    if (!pObject || pObject->GetWorld() != this)
    {
        return;
    }
    KCriticalSectionLock lLock(mLock);
    // A property still promised was never registered: it is not made here.
    for (int i = 0; i < pObject->GetMadePropertyCount(); ++i)
    {
        ReleasePropertyIdLocked(pObject->GetMadeProperty(i));
    }
    const int lId = pObject->GetWorldId();
    pObject->SetWorldRecord(nullptr, -1);
    if (mObjects.mItems.GetAt(lId) == pObject)
    {
        GiveBackId(mObjects, lId);
    }
}

KObject* KWorld::GetObject(int pId) const
{
    KCriticalSectionLock lLock(mLock);
    return static_cast<KObject*>(mObjects.mItems.GetAt(pId));
}

KProperty* KWorld::GetProperty(int pId) const
{
    KCriticalSectionLock lLock(mLock);
    return static_cast<KProperty*>(mProperties.mItems.GetAt(pId));
}
