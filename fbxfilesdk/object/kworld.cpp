// World ids: the lowest clear bit of an id set, or one past the highest set
// bit when the set has no gap, with a table slot per id.
#include "fbxfilesdk/object/kworld.h"

#include <new>

#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/object/kproperty.h"

namespace
{
KWorld* gWorldCurrent = nullptr;

// Property ids are kept in 16 bits; 0xFFFF means none.
const int kNoPropertyId = 0xFFFF;
} // namespace

KWorld::KWorld() : mObjects(16), mProperties(16)
{
}

KWorld::~KWorld()
{
    for (int i = 0; i < mObjects.GetCount(); ++i)
    {
        if (KObject* lObject = static_cast<KObject*>(mObjects[i]))
        {
            lObject->SetWorldRecord(nullptr, -1);
        }
    }
    for (int i = 0; i < mProperties.GetCount(); ++i)
    {
        if (KProperty* lProperty = static_cast<KProperty*>(mProperties[i]))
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

int KWorld::TakeId(KSparseBitSet& pIds, KPointerArray& pTable, void* pItem)
{
    int lId = -1;
    if (pIds.FindNextBit(lId, 0, -1, KSparseBitSet::eClear) != 0 || lId < 0)
    {
        lId = pIds.FindHighestBit() + 1;
    }
    const int lSlot = pIds.FindChunk(KBitRange{lId >> 5, 1});
    if (lSlot < 0 || pIds.SetBit(lSlot, lId) < 0)
    {
        return -1;
    }
    pIds.SetCachedNumber(-1);
    while (pTable.GetCount() <= lId)
    {
        if (pTable.Add(nullptr) < 0)
        {
            pIds.ClearBit(lId);
            return -1;
        }
    }
    pTable[lId] = pItem;
    return lId;
}

void KWorld::GiveBackId(KSparseBitSet& pIds, KPointerArray& pTable, int pId)
{
    if (pId < 0)
    {
        return;
    }
    pIds.ClearBit(pId);
    if (pId < pTable.GetCount())
    {
        pTable[pId] = nullptr;
    }
}

int KWorld::RegisterObject(KObject* pObject)
{
    if (!pObject)
    {
        return -1;
    }
    const int lId = TakeId(mObjectIds, mObjects, pObject);
    if (lId < 0)
    {
        return -1;
    }
    pObject->SetWorldRecord(this, lId);
    for (int i = 0; i < pObject->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = pObject->GetProperty(i);
        if (!lProperty->HasInfoFlag(eKPropertyInfoRegistered))
        {
            continue;
        }
        const int lPropertyId = TakeId(mPropertyIds, mProperties, lProperty);
        if (lPropertyId >= kNoPropertyId)
        {
            GiveBackId(mPropertyIds, mProperties, lPropertyId);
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
    if (!pProperty || pProperty->GetInfo().mWorldId == kNoPropertyId)
    {
        return;
    }
    const int lId = pProperty->GetInfo().mWorldId;
    if (GetProperty(lId) == pProperty)
    {
        GiveBackId(mPropertyIds, mProperties, lId);
    }
    pProperty->GetInfo().mWorldId = kNoPropertyId;
}

void KWorld::UnregisterObject(KObject* pObject)
{
    if (!pObject || pObject->GetWorld() != this)
    {
        return;
    }
    for (int i = 0; i < pObject->GetPropertyCount(); ++i)
    {
        ReleasePropertyId(pObject->GetProperty(i));
    }
    const int lId = pObject->GetWorldId();
    pObject->SetWorldRecord(nullptr, -1);
    if (GetObject(lId) == pObject)
    {
        GiveBackId(mObjectIds, mObjects, lId);
    }
}

KObject* KWorld::GetObject(int pId) const
{
    return static_cast<KObject*>(mObjects.GetAt(pId));
}

KProperty* KWorld::GetProperty(int pId) const
{
    return static_cast<KProperty*>(mProperties.GetAt(pId));
}
