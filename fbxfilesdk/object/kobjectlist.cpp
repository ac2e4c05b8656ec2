// Object lists: the property that lists the objects connected to it, and the
// handle lists whose every change passes through a notifier.
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

#include <cstring>

KPropertyObjectList::KPropertyObjectList() : mClassIndex(-1), mClassValue(-1), mChangeCount(0)
{
    GetInfo().SetFlag(eKPropertyInfoList | eKPropertyInfoObjectList, true);
}

KPropertyObjectList::~KPropertyObjectList()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KPropertyObjectList::GetClassInfo() const
{
    return &gPlugClassInfo_KPropertyObjectList;
}

bool KPropertyObjectList::NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex,
                                                KPlug* pOther, uint8_t pFlags, KPlug* pExtra)
{
    // Only after-events for source connections sent by this list itself are counted here;
    // before-events and destination-side events pass through uncounted, even when the list holds
    // destinations.
    if (pSender == this && (pKind == eKPlugAfterSrcConnect || pKind == eKPlugAfterSrcDisconnect))
    {
        ++mChangeCount;
    }
    // The base handler's answer is returned unchanged; counting never affects it.
    return KProperty::NotifyConnectionEvent(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
}

int KPropertyObjectList::GetCount() const
{
    // The flag is read on every call, so changing it switches the list between its sources and its
    // destinations.
    return HoldsSources() ? GetSrcCount() : GetDstCount();
}

KObject* KPropertyObjectList::GetAt(int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetCount())
    {
        return nullptr;
    }
    return KObject::Cast(HoldsSources() ? GetSrc(pIndex) : GetDst(pIndex));
}

bool KPropertyObjectList::Add(KObject* pObject)
{
    // If the connection then arrives at NotifyConnectionEvent as an after-source-connect event,
    // one accepted Add raises the count by two: one here, one there.
    ++mChangeCount;
    return HoldsSources() ? ConnectSrc(pObject, 0) : ConnectDst(pObject, 0);
}

bool KPropertyObjectList::SetAt(int pIndex, KObject* pObject)
{
    ++mChangeCount;
    return HoldsSources() ? SetSrcAt(pIndex, pObject) : SetDstAt(pIndex, pObject);
}

bool KPropertyObjectList::RemoveAt(int pIndex)
{
    ++mChangeCount;
    return HoldsSources() ? DisconnectSrcAt(pIndex) : DisconnectDstAt(pIndex);
}

bool KPropertyObjectList::InsertAt(int pIndex, KObject* pObject)
{
    ++mChangeCount;
    return HoldsSources() ? ConnectSrcAt(pIndex, pObject, 0) : ConnectDstAt(pIndex, pObject, 0);
}

bool KPropertyObjectList::Remove(KObject* pObject)
{
    ++mChangeCount;
    return HoldsSources() ? DisconnectSrc(pObject) : DisconnectDst(pObject);
}

void KPropertyObjectList::Clear()
{
    ++mChangeCount;
    if (HoldsSources())
    {
        DisconnectAllSrc();
    }
    else
    {
        DisconnectAllDst();
    }
}

int KPropertyObjectList::GetChangeCount() const
{
    // The unsigned count is reinterpreted, not clamped: after 2147483648 changes it reads as
    // -2147483648.
    return int32_t(mChangeCount);
}

void KPropertyObjectList::IncrementChangeCount()
{
    ++mChangeCount;
}

void KPropertyObjectList::SetClassFilter(int pClassValue, int pClassIndex)
{
    mClassValue = pClassValue;
    mClassIndex = pClassIndex;
    // Only the class index picks the filter; the class value is just stored, and the list's
    // current view bit is handed on with it.
    SetConnectionFilter(KPlugClassGetFilter(pClassIndex), GetStateFlags() & eKPlugView);
}

void KPropertyObjectList::GetClassFilter(int& pClassValue, int& pClassIndex) const
{
    pClassValue = mClassValue;
    pClassIndex = mClassIndex;
}

int KPropertyObjectList::IndexOf(const KObject* pObject) const
{
    // GetCount is evaluated again at each step, and the first match wins.
    for (int i = 0; i < GetCount(); ++i)
    {
        KObject* lObject = KObject::Cast(HoldsSources() ? GetSrc(i) : GetDst(i));
        // A null pObject never matches, even a plug that is no object, so IndexOf(nullptr) is
        // always -1.
        if (lObject && lObject == pObject)
        {
            return i;
        }
    }
    return -1;
}

// The array starts with room for 16 entries, each the size of one handle; the notifier starts as
// the list itself.
KGenericObjectList::KGenericObjectList() : mHandles(16, int(sizeof(HdlKObject))), mNotifier(this) {}

KGenericObjectList::~KGenericObjectList()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KGenericObjectList::GetClassInfo() const
{
    return &gPlugClassInfo_KGenericObjectList;
}

void KGenericObjectList::Destruct()
{
    // Clear asks the notifier first, so a refusal leaves the handles in place when the object's
    // own step runs.
    Clear(false);
    KObject::Destruct();
}

HdlKObject* KGenericObjectList::HandleAt(int pIndex) const
{
    // The bound is the live count, so a returned pointer holds only until the next insertion or
    // removal.
    if (pIndex < 0 || pIndex >= mHandles.GetCount())
    {
        return nullptr;
    }
    return static_cast<HdlKObject*>(const_cast<void*>(mHandles.ItemAt(pIndex)));
}

bool KGenericObjectList::Notify(int pKind, const HdlKObject* pHandle, int pIndex)
{
    // A dead handle, or one whose plug is no object, reaches the notifier as null.
    KObject* lObject = pHandle ? KObject::Cast(pHandle->Get()) : nullptr;
    // mNotifier is never null, because SetNotifier turns null into this list.
    return mNotifier->ObjectListNotify(this, pKind, lObject, pIndex);
}

int KGenericObjectList::AddHandle(const HdlKObject& pHandle)
{
    return InsertHandleAt(mHandles.GetCount(), pHandle);
}

// The handles are copied first: the caller's may be an entry of this list,
// which moves as the list changes.
int KGenericObjectList::InsertHandleAt(int pIndex, const HdlKObject& pHandle)
{
    const HdlKObject lHandle = pHandle;
    // Both add notifications report index 0, whatever position the handle is inserted at.
    if (!Notify(eKObjectListBeforeAdd, &lHandle, 0))
    {
        return -1;
    }
    const int lCount = mHandles.GetCount();
    // Out-of-range indices are clamped: -3 becomes 0, and 20 in a list of 5 becomes 5, which
    // appends.
    const int lIndex = mHandles.InsertAt(pIndex < 0 ? 0 : (pIndex > lCount ? lCount : pIndex), &lHandle);
    if (lIndex < 0)
    {
        return -1;
    }
    // The after-add answer is ignored; the handle stays in the list either way.
    Notify(eKObjectListAfterAdd, &lHandle, 0);
    return lIndex;
}

int KGenericObjectList::SetHandleAt(int pIndex, const HdlKObject& pHandle)
{
    const HdlKObject lHandle = pHandle;
    HdlKObject* lSlot = HandleAt(pIndex);
    // The bounds test comes before the notifier, so an index outside the list fails without any
    // notification.
    if (!lSlot || !Notify(eKObjectListBeforeAdd, &lHandle, pIndex))
    {
        return -1;
    }
    // The notifier may have changed the list.
    lSlot = HandleAt(pIndex);
    if (!lSlot)
    {
        return -1;
    }
    *lSlot = lHandle;
    // A replacement is reported only as an add; no removal is reported for the handle it
    // overwrote.
    Notify(eKObjectListAfterAdd, &lHandle, pIndex);
    return pIndex;
}

bool KGenericObjectList::RemoveHandle(const HdlKObject& pHandle)
{
    const HdlKObject lHandle = pHandle;
    // Scanning from the end removes the last of several equal handles.
    for (int i = mHandles.GetCount() - 1; i >= 0; --i)
    {
        if (*HandleAt(i) == lHandle)
        {
            if (!Notify(eKObjectListBeforeRemove, &lHandle, i))
            {
                return false;
            }
            mHandles.RemoveAt(i);
            // The after-remove answer is ignored here, and true is returned.
            Notify(eKObjectListAfterRemove, &lHandle, i);
            return true;
        }
    }
    return false;
}

bool KGenericObjectList::RemoveHandleAt(int pIndex)
{
    const HdlKObject* lSlot = HandleAt(pIndex);
    if (!lSlot)
    {
        return false;
    }
    const HdlKObject lHandle = *lSlot;
    if (!Notify(eKObjectListBeforeRemove, &lHandle, pIndex))
    {
        return false;
    }
    mHandles.RemoveAt(pIndex);
    // The handle is already gone, so false here is the notifier's after-remove answer, not a
    // failed removal.
    return Notify(eKObjectListAfterRemove, &lHandle, pIndex);
}

void KGenericObjectList::Clear(bool pDestroyObjects)
{
    // An empty list returns without asking the notifier, and no notification follows the clear.
    if (mHandles.GetCount() == 0 || !Notify(eKObjectListBeforeClear, nullptr, 0))
    {
        return;
    }
    if (pDestroyObjects)
    {
        // Destroying one object may take others with it: each handle is
        // tested just before its turn.
        for (int i = mHandles.GetCount() - 1; i >= 0; --i)
        {
            // Each index is fetched again, so if earlier destructions shrank the list, the missing
            // slot comes back null and is skipped.
            const HdlKObject* lSlot = HandleAt(i);
            if (KPlug* lPlug = lSlot ? lSlot->Get() : nullptr)
            {
                lPlug->Destroy(0);
            }
        }
    }
    // Every handle is dropped, including those whose objects were just destroyed.
    mHandles.Clear();
}

HdlKObject KGenericObjectList::FindByName(const char* pName) const
{
    // A null name is matched as empty text.
    const char* lName = pName ? pName : "";
    for (int i = 0; i < mHandles.GetCount(); ++i)
    {
        // Dead handles and plugs that are no object cast to null and are skipped.
        KObject* lObject = KObject::Cast(HandleAt(i)->Get());
        if (lObject && std::strcmp(lObject->GetFullNameCached(), lName) == 0)
        {
            // A copy of the stored handle is returned, not a reference into the list.
            return *HandleAt(i);
        }
    }
    return gNullHdlKObject;
}

int KObjectListTemplate<HdlKObject>::AddList(const KObjectListTemplate& pOther)
{
    int lAdded = 0;
    // A copy of the count: adding a list to itself adds each entry once.
    const int lCount = pOther.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        // If the other list shrinks during the loop, the fixed count makes GetAt return null for
        // the missing slots, and they are skipped.
        const HdlKObject* lHandle = pOther.GetAt(i);
        // Handles the notifier refuses (Add answers -1) are not counted.
        if (lHandle && Add(*lHandle) >= 0)
        {
            ++lAdded;
        }
    }
    return lAdded;
}

KObjectList::~KObjectList()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KObjectList::GetClassInfo() const
{
    return &gPlugClassInfo_KObjectList;
}

HdlKObject* KObjectList::GetAt(int pIndex) const
{
    // Each override forwards to the template's non-virtual member, so these operations can be
    // overridden from this class down.
    return KObjectListTemplate<HdlKObject>::GetAt(pIndex);
}

int KObjectList::Add(const HdlKObject& pHandle)
{
    return KObjectListTemplate<HdlKObject>::Add(pHandle);
}

int KObjectList::AddList(const KObjectListTemplate<HdlKObject>& pOther)
{
    return KObjectListTemplate<HdlKObject>::AddList(pOther);
}

int KObjectList::InsertAt(int pIndex, const HdlKObject& pHandle)
{
    return KObjectListTemplate<HdlKObject>::InsertAt(pIndex, pHandle);
}

int KObjectList::SetAt(int pIndex, const HdlKObject& pHandle)
{
    return KObjectListTemplate<HdlKObject>::SetAt(pIndex, pHandle);
}

bool KObjectList::Remove(const HdlKObject& pHandle)
{
    return KObjectListTemplate<HdlKObject>::Remove(pHandle);
}

bool KObjectList::RemoveAt(int pIndex)
{
    return KObjectListTemplate<HdlKObject>::RemoveAt(pIndex);
}
