// Objects: connection records and container notifications from plug events,
// state flags, names, the owned property array and the two-step destruction.
#include "fbxfilesdk/object/kobject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "fbxfilesdk/object/keventcallbacklist.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kpropertynameindex.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
const char* NameOfProperty(const KProperty* pProperty)
{
    return pProperty->GetName();
}
} // namespace

// Covers the object's made properties below mIndexed, by the names they had
// when indexed, each with its index; the rest are taken in at the next
// look-up, their names by then set. Each property it covers gets the index
// mark, so that a rename is known to concern it in constant time. A mark is
// never cleared: every index covers the list from its first property, so a
// marked property still listed is covered by any index there is, and one that
// left only costs a needless drop if renamed. An index stays right while no
// property leaves (indices would move: the owner drops it) and while promised
// properties remain: one made in its slot after the index passed it is not
// covered, but carries its promised name, which the class's names answer for;
// when the last promise is kept the owner drops the index.
class KObjectPropertyIndex
{
public:
    // From the library's entry points, so that a refusal can be met; the
    // caller scans instead.
    static void* operator new(size_t pSize, const std::nothrow_t&) noexcept { return KMemoryAllocOptional(pSize); }
    static void operator delete(void* pBlock) noexcept { KMemoryFree(pBlock); }
    static void operator delete(void* pBlock, const std::nothrow_t&) noexcept { KMemoryFree(pBlock); }

    // False when memory ran out; the index is then not to be used.
    bool Extend(const KObject& pObject)
    {
        for (; mIndexed < pObject.GetPropertyCount(); ++mIndexed)
        {
            KProperty* lProperty = pObject.GetMadeProperty(mIndexed);
            if (!lProperty)
            {
                continue;
            }
            if (!mFirst.Add(lProperty, mIndexed))
            {
                return false;
            }
            lProperty->SetIndexMark(true);
        }
        return true;
    }

    // The first property of that name, and in pIndex its index when indexed;
    // pTextHash is the name's KTextHash.
    KProperty* Find(const char* pName, size_t pTextHash, int* pIndex) const
    {
        return mFirst.FindHashed(pName, pTextHash, pIndex);
    }

private:
    KFirstPropertyByName<KProperty, &NameOfProperty> mFirst;
    int mIndexed = 0;
};

namespace {
// From this many properties, a look-up by name makes every promised property,
// so that it can be answered by reference from the index.
const int kPropertiesIndexedFrom = 256;
// Below this many properties besides the promised ones a scan of their names
// costs less than keeping an index; the promised ones have theirs.
const int kNamesIndexedFrom = 32;

// The first slot of each name in a class's table of promised properties, so
// that a look-up in an object that holds the table does not scan it. Tables
// are static class tables: each is indexed once, on its first look-up, and
// the index is kept for the life of the process. The index is an open
// addressing table of slots (-1 for none) over a power of two.
class PromisedNames
{
public:
    // The index of that table; null when memory ran out (the caller scans).
    static const PromisedNames* Of(const KPromisedProperty* pTable, int pCount)
    {
        if (const PromisedNames* lKnown = Known(pTable, pCount))
        {
            return lKnown;
        }
        // Looked up again under the lock: another thread may have made it since.
        const std::lock_guard<std::mutex> lLock(sMaking);
        if (const PromisedNames* lKnown = Known(pTable, pCount))
        {
            return lKnown;
        }
        PromisedNames* lNames = new (std::nothrow) PromisedNames(pTable, pCount);
        if (!lNames || !lNames->mSlots)
        {
            delete lNames;
            return nullptr;
        }
        lNames->mNext = sFirst.load(std::memory_order_relaxed);
        sFirst.store(lNames, std::memory_order_release);
        return lNames;
    }

    // The first slot promised under that name, or -1.
    int Find(const char* pName) const { return Find(pName, KTextHash(pName)); }
    // The same for a name whose KTextHash the caller has already computed.
    int Find(const char* pName, size_t pTextHash) const
    {
        for (size_t i = pTextHash & mMask;; i = (i + 1) & mMask)
        {
            const int lSlot = mSlots[i];
            if (lSlot < 0 || std::strcmp(mTable[lSlot].mName, pName) == 0)
            {
                return lSlot;
            }
        }
    }

private:
    static const PromisedNames* Known(const KPromisedProperty* pTable, int pCount)
    {
        for (const PromisedNames* lNames = sFirst.load(std::memory_order_acquire); lNames; lNames = lNames->mNext)
        {
            if (lNames->mTable == pTable && lNames->mCount == pCount)
            {
                return lNames;
            }
        }
        return nullptr;
    }

    PromisedNames(const KPromisedProperty* pTable, int pCount) : mTable(pTable), mCount(pCount)
    {
        size_t lSize = 2;
        while (lSize < 2 * size_t(pCount))
        {
            lSize *= 2;
        }
        mSlots = new (std::nothrow) int[lSize];
        if (!mSlots)
        {
            return;
        }
        std::fill(mSlots, mSlots + lSize, -1);
        mMask = lSize - 1;
        // Slots in table order: a name promised twice keeps its first slot.
        for (int lSlot = 0; lSlot < pCount; ++lSlot)
        {
            const char* lName = pTable[lSlot].mName;
            size_t i = KTextHash(lName) & mMask;
            while (mSlots[i] >= 0 && std::strcmp(mTable[mSlots[i]].mName, lName) != 0)
            {
                i = (i + 1) & mMask;
            }
            if (mSlots[i] < 0)
            {
                mSlots[i] = lSlot;
            }
        }
    }
    ~PromisedNames() { delete[] mSlots; }

    const KPromisedProperty* mTable;
    int mCount;
    int* mSlots = nullptr;
    size_t mMask = 0;
    const PromisedNames* mNext = nullptr;

    static std::atomic<const PromisedNames*> sFirst;
    static std::mutex sMaking;
};

std::atomic<const PromisedNames*> PromisedNames::sFirst{nullptr};
std::mutex PromisedNames::sMaking;
} // namespace

namespace {
// Taken by every object whose state bit 1 is set or renewed, in any thread.
std::atomic<uint32_t> gObjectStateStamp{0};

bool IsBlankOnly(const char* pText)
{
    for (; *pText; ++pText)
    {
        if (*pText != ' ' && *pText != '\t')
        {
            return false;
        }
    }
    return true;
}

const char* TextOf(const KString* pString)
{
    return pString ? pString->Buffer() : "";
}

// A name string exists only while it is not empty.
void SetNameField(KMemoryOwner<KString>& pField, const char* pText)
{
    if (!pText || !*pText)
    {
        pField.reset();
        return;
    }
    if (!pField)
    {
        pField.reset(new (std::nothrow) KString(pText));
        return;
    }
    *pField = pText;
}
} // namespace

KObject::KObject()
    : mWorld(nullptr), mFullNameDirty(true), mNameWalks(0), mObjectFlags(kKObjectDefaultFlags), mStateFlags(0),
      mStateStamp(0), mWorldId(-2), mProperties(16),
      mPendingReplaces(16, int(sizeof(PendingReplace))), mLifeFlags(0)
{
}

// Whoever releases an object runs its destruct step first; an object deleted
// without it still gets it, so that its properties are not leaked.
KObject::~KObject()
{
    KPlugDestructOnce(*this, false);
    // The callbacks go first, so that they hear nothing of the teardown below.
    mPropertyIndex.reset();
    mEventCallbacks.reset();
    for (int i = GetSrcCount() - 1; i >= 0; --i)
    {
        if (i < GetSrcCount() && Cast(GetSrc(i)))
        {
            DisconnectSrcAt(i);
        }
    }
    if (KObject* lContainer = GetContainer())
    {
        lContainer->DisconnectSrc(this);
    }
}

void* KObject::GetInterface(uint32_t pInterfaceId, int pReserved)
{
    if (pInterfaceId == kInterfaceKObject)
    {
        return static_cast<KObject*>(this);
    }
    return KPlug::GetInterface(pInterfaceId, pReserved);
}

KObject* KObject::Cast(KPlug* pPlug)
{
    return pPlug ? static_cast<KObject*>(pPlug->GetInterface(kInterfaceKObject, 0)) : nullptr;
}

void KObject::Construct(KWorld* pWorld)
{
    if (pWorld)
    {
        pWorld->RegisterObject(this);
    }
}

void KObject::Destruct()
{
    // Properties never made are not made only to be destroyed, unless a
    // listener is there to hear them go.
    if (IsHeard())
    {
        KeepPropertyPromise();
    }
    DropUnmadeSlots();
    SetLifeFlag(kKObjectLifeDestroying, true);
    if (GetContainer())
    {
        NotifyContainer(eKObjectNotifyDestroyed, nullptr, nullptr, -1);
    }
    DisconnectAll();
    DestroyAllProperties();
    if (mWorld)
    {
        mWorld->UnregisterObject(this);
    }
    KPlug::Destruct();
}

void KObject::ResetStateFlag()
{
    if (KPlugSystemIsRunning() && GetContainer())
    {
        SetStateFlags(mStateFlags & ~uint32_t(eKObjectStateSelected));
    }
}

KPlugClassInfo* KObject::GetClassInfo() const
{
    return &gPlugClassInfo_KObject;
}

const KFbxClassIdInfo* KObject::GetPublicClass() const
{
    return NoPublicClass();
}

int KObject::GetTypeId() const
{
    return 1;
}

bool KObject::IsConnectionPending(KPlug* pA, KPlug* pB)
{
    for (int i = 0; i < mPendingReplaces.GetCount(); ++i)
    {
        const PendingReplace* lRecord = static_cast<const PendingReplace*>(mPendingReplaces.ItemAt(i));
        if ((lRecord->mA == pA && lRecord->mB == pB) || (lRecord->mA == pB && lRecord->mB == pA))
        {
            return true;
        }
    }
    return false;
}

bool KObject::IsUnused(int pWord)
{
    if (pWord != 0 || GetSrcCount() > 0 || GetDstCount() > 1 || (GetDstCount() == 1 && !GetContainer()))
    {
        return false;
    }
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        const KProperty* lProperty = GetProperty(i);
        if (lProperty && (lProperty->GetSrcCount() > 0 || lProperty->GetDstCount() > 0))
        {
            return false;
        }
    }
    return true;
}

bool KObject::NotifyValueEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                               const void* pWord2, const void* pWord3)
{
    if (mMakingDeferredProperties || mMakingQuietly)
    {
        return true;
    }
    // A handle that never took a cell holds no container: the pool is not asked.
    if (KObject* lContainer = mContainer.mCell ? GetContainer() : nullptr)
    {
        lContainer->OnMemberValueEvent(this, pRoute, pKind, pSender, pWord1, pWord2, pWord3);
    }
    return KPlug::NotifyValueEvent(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
}

bool KObject::NotifyPlugEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                              const void* pWord2, const void* pWord3)
{
    if (mMakingDeferredProperties || mMakingQuietly)
    {
        return true;
    }
    // A handle that never took a cell holds no container: the pool is not asked.
    if (KObject* lContainer = mContainer.mCell ? GetContainer() : nullptr)
    {
        lContainer->OnMemberPlugEvent(this, pRoute, pKind, pSender, pWord1, pWord2, pWord3);
    }
    return KPlug::NotifyPlugEvent(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
}

void KObject::RemovePendingReplace(KPlug* pA, KPlug* pB, uint8_t pSide)
{
    for (int i = 0; i < mPendingReplaces.GetCount(); ++i)
    {
        const PendingReplace* lRecord = static_cast<const PendingReplace*>(mPendingReplaces.ItemAt(i));
        if (lRecord->mA == pA && lRecord->mB == pB && lRecord->mSide == pSide)
        {
            mPendingReplaces.RemoveAt(i);
            return;
        }
    }
}

// The object-level reading of a connection event: records on the event list
// and container notifications. False refuses an asking event.
bool KObject::RunConnectionRecords(const KPlugRoute*, int pKind, KPlug* pSender, int pIndex, KPlug* pOther)
{
    KObject* lOther = Cast(pOther);
    if (!lOther)
    {
        if (pKind == eKPlugBeginChange)
        {
            return RecordConnection(pSender, 6, nullptr, pIndex);
        }
        if (pKind == eKPlugEndChange)
        {
            return RecordConnection(pSender, 7, nullptr, pIndex);
        }
        return true;
    }
    if (pSender != this)
    {
        switch (pKind)
        {
        case eKPlugBeforeSrcConnect: return RecordConnection(pSender, 1, lOther, pIndex);
        case eKPlugAfterSrcConnect: return RecordConnection(pSender, 4, lOther, pIndex);
        case eKPlugBeforeSrcDisconnect: return RecordConnection(pSender, 2, lOther, pIndex);
        case eKPlugAfterSrcDisconnect:
            return HasLifeFlag(kKObjectLifeDestroying) || RecordConnection(pSender, 5, lOther, pIndex);
        default: return true;
        }
    }
    if (pKind == 14 || pKind == 15)
    {
        return ConnectNotify(pKind, lOther, pIndex);
    }
    if (pKind < eKPlugBeforeSrcConnect || pKind > eKPlugAfterDstDisconnect)
    {
        return true;
    }
    // Kinds 2 to 9 pair a change of this object's sources (told through
    // ConnectNotify) with one of its destinations (DstConnectNotify): before
    // and after a connection, then before and after a disconnection.
    const int kObjectKinds[] = {1, 4, 2, 5};
    const int lKind = kObjectKinds[(pKind - eKPlugBeforeSrcConnect) / 2];
    const bool lDestination = (pKind - eKPlugBeforeSrcConnect) % 2 == 1;
    if (lDestination)
    {
        // A new or lost hierarchy parent changes the full names from here down.
        const int lClass = GetNameHierarchyClassId();
        if ((lKind == 4 || lKind == 5) && lClass != -1 && lOther->Is(lClass))
        {
            SetDirtyRecursive(true);
        }
        return DstConnectNotify(lKind, lOther, pIndex);
    }
    RecordConnection(this, lKind, lOther, pIndex);
    return ConnectNotify(lKind, lOther, pIndex);
}

bool KObject::NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                                    uint8_t pFlags, KPlug* pExtra)
{
    switch (pKind)
    {
    case eKPlugBeforeSrcReplaceAtSource:
    case eKPlugBeforeReplaceAtDestination:
    {
        const PendingReplace lRecord = {pSender, pOther, pExtra,
                                        uint8_t(pKind == eKPlugBeforeSrcReplaceAtSource ? 1 : 0)};
        mPendingReplaces.InsertAt(mPendingReplaces.GetCount(), &lRecord);
        break;
    }
    case eKPlugAfterSrcReplaceAtSource: RemovePendingReplace(pSender, pOther, 1); break;
    case eKPlugAfterReplaceAtDestination: RemovePendingReplace(pSender, pOther, 0); break;
    default: break;
    }
    return RunConnectionRecords(pRoute, pKind, pSender, pIndex, pOther) &&
           PassConnectionEvent(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
}

bool KObject::PassConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                                  uint8_t pFlags, KPlug* pExtra)
{
    if (KObject* lContainer = GetContainer())
    {
        if (!lContainer->OnMemberConnectionEvent(this, pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra))
        {
            return false;
        }
    }
    return KPlug::NotifyConnectionEvent(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
}

bool KObject::IsUnheard() const
{
    // An event raised here would climb to a parent, whose class may read it.
    // A handle that never took a cell holds nothing: the pool is not asked.
    return !(GetParent() && !HasStateFlag(eKPlugEventRoot)) && !IsHeard() && !(mContainer.mCell && mContainer.Get());
}

bool KObject::TakeUnheardConnectionEvent(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags, bool& pAnswer)
{
    if (!IsUnheard())
    {
        return false;
    }
    // The object reads nothing into an ask: it takes every plug, and nothing
    // ran that could have put a listener on it.
    if (pKind < eKPlugBeforeSrcConnect)
    {
        pAnswer = true;
        return true;
    }
    pAnswer = RunConnectionRecords(nullptr, pKind, this, pIndex, pOther);
    // The records run callbacks, which may have put a listener or a container
    // on the object: those hear the event that brought them.
    if (pAnswer && !IsUnheard())
    {
        pAnswer = PassConnectionEvent(nullptr, pKind, this, pIndex, pOther, pFlags, nullptr);
    }
    return true;
}

bool KObject::IsQuietEnd(bool pAsDestination) const
{
    // A view climbs to its parent to connect, or refuses without one; a
    // filter of a class outside the library may run anything while asked.
    const KPlugFilter* lFilter = GetConnectionFilter();
    if (!mKeepsOwnHooks || mEventCallbacks || GetViewCount() > 0 || HasStateFlag(eKPlugView) || !lFilter ||
        typeid(*lFilter) != typeid(KPlugFilter) || !IsUnheard())
    {
        return false;
    }
    if (!pAsDestination)
    {
        return true;
    }
    // A new source is told to the destinations (NotifyContainer), as
    // NotifyContainer finds them.
    for (int i = 0; i < GetDstCount(); ++i)
    {
        KPlug* lDestination = GetDst(i);
        if (!lDestination)
        {
            break;
        }
        const KObject* lObject = GetDstPublicClass(i) ? static_cast<KObject*>(lDestination) : Cast(lDestination);
        if (lObject && !lObject->mKeepsOwnHooks)
        {
            return false;
        }
    }
    return true;
}

// RunConnectionRecords and TakeUnheardConnectionEvent for an after-event of a
// quiet end, less what reaches nobody: no callbacks to record to, no container
// and no destination to hear the notices before the object's own effects.
bool KObject::TakeQuietConnectionEvent(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags)
{
    KObject* lOther = Cast(pOther);
    if (!lOther || mEventCallbacks || !IsUnheard())
    {
        return false;
    }
    if (pKind == eKPlugAfterSrcConnect)
    {
        // ConnectNotify's new source: its first notice reaches nobody; the
        // second is sent, as the name work between may have run anything.
        StripAdoptedNameSpace(lOther);
        NotifyContainer(eKObjectNotifySourceChanged, lOther, nullptr, pIndex);
    }
    else
    {
        const int lClass = GetNameHierarchyClassId();
        if (lClass != -1 && lOther->Is(lClass))
        {
            SetDirtyRecursive(true);
        }
    }
    if (!IsUnheard())
    {
        (void)PassConnectionEvent(nullptr, pKind, this, pIndex, pOther, pFlags, nullptr);
    }
    return true;
}

bool KObject::RecordConnection(KPlug* pSender, int pKind, KObject* pOther, int)
{
    if (pSender != this || !mEventCallbacks)
    {
        return true;
    }
    KObjectConnectionEvent lEvent;
    lEvent.mType = kKObjectConnectionEventType;
    lEvent.mConsumed = 0;
    lEvent.mSender = pSender;
    lEvent.mObject = HdlKObject::Of(this);
    lEvent.mOther = HdlKObject::Of(pOther);
    lEvent.mKind = pKind;
    mEventCallbacks->Dispatch(nullptr, &lEvent);
    return true;
}

bool KObject::ConnectNotify(int pKind, KObject* pOther, int pWord)
{
    switch (pKind)
    {
    case 1:
        if (pOther)
        {
            NotifyContainer(eKObjectNotifySourceConnecting, pOther, nullptr, -1);
        }
        break;
    case 2:
        if (pOther)
        {
            NotifyContainer(eKObjectNotifySourceDisconnecting, pOther, nullptr, -1);
        }
        break;
    case 4:
        NotifyContainer(eKObjectNotifySourceConnected, pOther, nullptr, pWord);
        if (pOther)
        {
            StripAdoptedNameSpace(pOther);
        }
        NotifyContainer(eKObjectNotifySourceChanged, pOther, nullptr, pWord);
        break;
    case 5:
        NotifyContainer(eKObjectNotifySourceDisconnected, pOther, nullptr, -1);
        NotifyContainer(eKObjectNotifySourceChanged, pOther, nullptr, pWord);
        break;
    case 14:
    case 15:
        if (pOther)
        {
            NotifyContainer(pKind == 14 ? eKObjectNotifyConnect14 : eKObjectNotifyConnect15, pOther, nullptr, pWord);
        }
        break;
    default: break;
    }
    return true;
}

bool KObject::DstConnectNotify(int, KObject*, int)
{
    return true;
}

bool KObject::NotifyContainer(int pKind, KObject* pObject, const void* pWord, int pIndex)
{
    if (pKind == eKObjectNotifyDestroyed)
    {
        NotifyPlugEvent(nullptr, eKPlugDestroyed, this, nullptr, nullptr, nullptr);
    }
    if (KObject* lContainer = mContainer.mCell ? GetContainer() : nullptr)
    {
        lContainer->OnMemberNotify(this, pKind, pObject, pWord, pIndex);
    }
    for (int i = 0; i < GetDstCount(); ++i)
    {
        KPlug* lDestination = GetDst(i);
        if (!lDestination)
        {
            break;
        }
        // An entry that keeps a public class holds an object (GetPublicClass):
        // it needs no interface question.
        KObject* lObject = GetDstPublicClass(i) ? static_cast<KObject*>(lDestination) : Cast(lDestination);
        if (lObject)
        {
            lObject->OnSourceNotify(pKind, this, pObject, pWord);
        }
    }
    return true;
}

bool KObject::OnSourceNotify(int, KObject*, KObject*, const void*)
{
    return false;
}

bool KObject::NotifyEvent25()
{
    return NotifyContainer(25, nullptr, nullptr, -1);
}

bool KObject::NotifyEvent26()
{
    return NotifyContainer(26, nullptr, nullptr, -1);
}

void* KObject::GetReference(int, int, int)
{
    return nullptr;
}

bool KObject::AllowPropertyChange(int, int)
{
    return true;
}

bool KObject::IsSystemObject() const
{
    return false;
}

bool KObject::AllowDisconnect(int, int, int)
{
    return true;
}

bool KObject::AllowReplace(int, int, int)
{
    return false;
}

bool KObject::IsLocked() const
{
    return false;
}

bool KObject::SetStateFlags(uint32_t pFlags)
{
    if (pFlags == mStateFlags)
    {
        if (pFlags & eKObjectStateSelected)
        {
            NotifyContainer(eKObjectNotifyStateRenewed, nullptr, nullptr, -1);
            NotifyPlugEvent(nullptr, eKPlugStateRenewed, this, nullptr, nullptr, nullptr);
        }
        return false;
    }
    const uint32_t lOld = mStateFlags;
    mStateFlags = pFlags;
    if ((lOld ^ pFlags) & eKObjectStateSelected)
    {
        if (pFlags & eKObjectStateSelected)
        {
            mStateStamp = gObjectStateStamp.fetch_add(1, std::memory_order_relaxed) + 1;
            NotifyContainer(eKObjectNotifyStateSet, nullptr, nullptr, -1);
            NotifyPlugEvent(nullptr, eKPlugStateSet, this, nullptr, nullptr, nullptr);
        }
        else
        {
            NotifyContainer(eKObjectNotifyStateCleared, nullptr, nullptr, -1);
            NotifyPlugEvent(nullptr, eKPlugStateCleared, this, nullptr, nullptr, nullptr);
        }
    }
    else if (pFlags & eKObjectStateSelected)
    {
        mStateStamp = gObjectStateStamp.fetch_add(1, std::memory_order_relaxed) + 1;
        NotifyContainer(eKObjectNotifyStateRenewed, nullptr, nullptr, -1);
        NotifyPlugEvent(nullptr, eKPlugStateRenewed, this, nullptr, nullptr, nullptr);
    }
    if ((lOld ^ pFlags) & eKObjectStateSecond)
    {
        NotifyContainer(pFlags & eKObjectStateSecond ? eKObjectNotifySecondStateSet : eKObjectNotifySecondStateCleared,
                        nullptr, nullptr, -1);
    }
    return true;
}

bool KObject::ClearState()
{
    return SetStateFlags(mStateFlags & ~uint32_t(eKObjectStateSelected));
}

bool KObject::ObjectListNotify(KObject*, int, KObject*, int)
{
    return true;
}

bool KObject::PropertyNotify(int, KProperty*, bool, int)
{
    return true;
}

void KObject::PropertyDescriptionChanging(KProperty*) {}

void KObject::DeferProperties(const KPromisedProperty* pTable, int pCount)
{
    if (!pTable || pCount <= 0)
    {
        return;
    }
    // The index covers made properties only, and takes the promised slots
    // for made ones as it passes them.
    mPropertyIndex.reset();
    mPromised = pTable;
    mPromisedFrom = mProperties.GetCount();
    mPromisedCount = pCount;
    mDeferredPropertyCount = pCount;
    mUnlaidSlots = pCount;
}

bool KObject::LaySlots()
{
    if (mUnlaidSlots > 0)
    {
        const int lAfter = mProperties.GetCount() - mPromisedFrom;
        if (!mProperties.AddMultiple(mUnlaidSlots))
        {
            return false;
        }
        // Those added after the slots move past them.
        void** lItems = static_cast<void**>(mProperties.GetData());
        if (lAfter > 0)
        {
            std::memmove(lItems + mPromisedFrom + mUnlaidSlots, lItems + mPromisedFrom, size_t(lAfter) * sizeof(void*));
            std::fill(lItems + mPromisedFrom, lItems + mPromisedFrom + mUnlaidSlots, nullptr);
        }
        mUnlaidSlots = 0;
    }
    return true;
}

void KObject::MakePromisedProperty(int) {}

bool KObject::MakeSlot(int pIndex)
{
    if (!LaySlots())
    {
        return false;
    }
    const bool lOuterMaking = mMakingDeferredProperties;
    const int lOuterSlot = mMakingSlot;
    mMakingDeferredProperties = true;
    mMakingSlot = pIndex;
    MakePromisedProperty(pIndex - mPromisedFrom);
    mMakingSlot = lOuterSlot;
    mMakingDeferredProperties = lOuterMaking;
    if (!mProperties.GetAt(pIndex))
    {
        return false;
    }
    --mDeferredPropertyCount;
    if (mDeferredPropertyCount == 0)
    {
        DropPropertyIndex();
    }
    return true;
}

void KObject::MakeOnePromised(int pIndex)
{
    // A property refused its memory stays promised at its index: a later
    // reach makes it, and the indices of those after it hold.
    MakeSlot(pIndex);
}

void KObject::KeepPropertyPromise()
{
    // Without room for the slots, every promised property stays promised, at
    // its index: a later reach makes them.
    if (mDeferredPropertyCount > 0 && !LaySlots())
    {
        return;
    }
    for (int i = mPromisedFrom; mDeferredPropertyCount > 0 && i < mPromisedFrom + mPromisedCount; ++i)
    {
        if (!mProperties.GetAt(i))
        {
            MakeSlot(i);
        }
    }
    // One refused its making stays promised, like the slots without room.
    if (mDeferredPropertyCount == 0)
    {
        DropUnmadeSlots();
    }
}

void KObject::DropPropertyIndex() const
{
    mPropertyIndex.reset();
}

void KObject::DropUnmadeSlots()
{
    // Without promises, the index answers alone: it must cover the slots made
    // since it passed them, and none of those dropped here.
    if (mDeferredPropertyCount > 0)
    {
        DropPropertyIndex();
    }
    if (mDeferredPropertyCount > 0 && mUnlaidSlots == 0)
    {
        // One pass closes every gap, rather than shifting the tail once per
        // empty slot: an object destroyed unheard leaves most of them empty.
        void** lItems = static_cast<void**>(mProperties.GetData());
        const int lCount = mProperties.GetCount();
        const int lSlotsEnd = mPromisedFrom + mPromisedCount;
        int lKept = mPromisedFrom;
        for (int i = mPromisedFrom; i < lCount; ++i)
        {
            if (i >= lSlotsEnd || lItems[i])
            {
                lItems[lKept++] = lItems[i];
            }
        }
        if (lKept < lCount)
        {
            mProperties.SetCount(lKept);
        }
    }
    mDeferredPropertyCount = 0;
    mUnlaidSlots = 0;
    mPromised = nullptr;
    mPromisedCount = 0;
}

bool KObject::OnMemberPlugEvent(KObject*, const KPlugRoute*, int, KPlug*, const void*, const void*, const void*)
{
    return true;
}

bool KObject::OnMemberValueEvent(KObject*, const KPlugRoute*, int, KPlug*, const void*, const void*, const void*)
{
    return true;
}

bool KObject::OnMemberConnectionEvent(KObject*, const KPlugRoute*, int, KPlug*, int, KPlug*, uint8_t, KPlug*)
{
    return true;
}

bool KObject::OnMemberNotify(KObject*, int, KObject*, const void*, int)
{
    return true;
}

void KObject::SetContainer(KObject* pContainer)
{
    mContainer = HdlKObject::Of(pContainer);
}

KObject* KObject::GetContainer() const
{
    return Cast(mContainer.Get());
}

void KObject::SetWorldRecord(KWorld* pWorld, int pId)
{
    mWorld = pWorld;
    mWorldId = pId;
}

void KObject::SetLifeFlag(uint32_t pBits, bool pOn)
{
    mLifeFlags = pOn ? (mLifeFlags | pBits) : (mLifeFlags & ~pBits);
}

KObject* KObject::GetSrcObjectFiltered(int pIndex, int pClassIndex)
{
    return Cast(GetSrcAtFiltered(pIndex, pClassIndex));
}

KObject* KObject::GetDstObjectFiltered(int pIndex, int pClassIndex)
{
    return Cast(GetDstAtFiltered(pIndex, pClassIndex));
}

void KObject::DisconnectAll()
{
    for (int i = GetPropertyCount() - 1; i >= 0; --i)
    {
        if (i >= GetPropertyCount())
        {
            continue;
        }
        // A reference property that loses its referent goes only once both
        // of its lists are done.
        // Most hold no connection: they have nothing to let go or to tell.
        KProperty* lProperty = GetProperty(i);
        if (!lProperty || (lProperty->GetSrcCount() == 0 && lProperty->GetDstCount() == 0))
        {
            continue;
        }
        const DisconnectScope lScope(lProperty);
        lProperty->DisconnectAllSrc();
        lProperty->DisconnectAllDst();
    }
    DisconnectAllSrc();
    KPlug* lContainer = mContainer.Get();
    int lIndex = GetDstCount() - 1;
    while (lIndex >= 0 && lIndex < GetDstCount())
    {
        if (GetDst(lIndex) != lContainer)
        {
            DisconnectDstAt(lIndex);
        }
        lIndex = lIndex >= GetDstCount() ? GetDstCount() - 1 : lIndex - 1;
    }
}

int KObject::GetChildCount() const
{
    return GetPropertyCount();
}

KPlug* KObject::GetChild(int pIndex) const
{
    return GetProperty(pIndex);
}

int KObject::FindPropertyIndex(const KProperty* pProperty) const
{
    // A property stands in the list once; from the back, because an object
    // lets its properties go last first. A promised slot holds none yet.
    for (int i = GetPropertyCount() - 1; i >= 0; --i)
    {
        if (pProperty && GetMadeProperty(i) == pProperty)
        {
            return i;
        }
    }
    return -1;
}

void KObject::PropertyRenamed(const KProperty* pProperty)
{
    if (mPropertyIndex && pProperty->HasIndexMark())
    {
        DropPropertyIndex();
    }
    // Look-ups trust a made promised property to carry its promised name
    // (those being made are named before they are listed). One renamed
    // later ends the promise: with all made, look-ups read the names.
    // Only a property made in a slot carries the slot mark, and it stays in
    // its slot while any promise holds.
    if (mDeferredPropertyCount > 0 && !mMakingDeferredProperties && pProperty->HasSlotMark())
    {
        KeepPropertyPromise();
    }
}

KObjectPropertyIndex* KObject::ReadyPropertyIndex(int pIndexFrom) const
{
    // Not while a promised property is made: its making adds properties and
    // looks names up before the object is as the index expects.
    if (mMakingDeferredProperties)
    {
        return nullptr;
    }
    const int lOwn = GetPropertyCount() - (mDeferredPropertyCount > 0 ? mPromisedCount : 0);
    if (lOwn >= pIndexFrom && !mPropertyIndex)
    {
        mPropertyIndex.reset(new (std::nothrow) KObjectPropertyIndex);
    }
    if (mPropertyIndex && !mPropertyIndex->Extend(*this))
    {
        DropPropertyIndex();
    }
    return mPropertyIndex.get();
}

int KObject::FindIndexedName(const char* pName, int pIndexFrom) const
{
    // The common case, an object of few properties, asks nothing more.
    if (!mPropertyIndex && GetPropertyCount() < pIndexFrom)
    {
        return -2;
    }
    // An object of many promised properties but few of its own has no index:
    // the class's names are not asked for twice, here and by the scan.
    if (!ReadyPropertyIndex(pIndexFrom))
    {
        return -2;
    }
    const PromisedNames* lPromised =
        mDeferredPropertyCount > 0 ? PromisedNames::Of(mPromised, mPromisedCount) : nullptr;
    if (mDeferredPropertyCount > 0 && !lPromised)
    {
        return -2;
    }
    // The name is hashed once for both tables.
    const size_t lHash = pName ? KTextHash(pName) : 0;
    int lIndex = -1;
    const KProperty* lFound = mPropertyIndex->Find(pName, lHash, &lIndex);
    if (lFound && GetMadeProperty(lIndex) != lFound)
    {
        return -2;
    }
    // The slots answer by the class's names, made or not.
    const int lSlot = lPromised ? lPromised->Find(pName, lHash) : -1;
    if (lSlot >= 0 && (lIndex < 0 || mPromisedFrom + lSlot < lIndex))
    {
        lIndex = mPromisedFrom + lSlot;
    }
    return lIndex;
}

int KObject::FindPropertyIndexByName(const char* pName) const
{
    const int lIndexed = FindIndexedName(pName, kNamesIndexedFrom);
    if (lIndexed >= -1)
    {
        return lIndexed;
    }
    return ScanPropertyNames(pName);
}

int KObject::ScanPropertyNames(const char* pName) const
{
    const auto lNamed = [this, pName](int pIndex) {
        const char* lName = GetPropertyNameAt(pIndex);
        return lName && lName[0] == pName[0] && std::strcmp(lName, pName) == 0;
    };
    int lFrom = 0;
    const PromisedNames* lPromised =
        mDeferredPropertyCount > 0 ? PromisedNames::Of(mPromised, mPromisedCount) : nullptr;
    if (lPromised)
    {
        for (int i = 0; i < mPromisedFrom; ++i)
        {
            if (lNamed(i))
            {
                return i;
            }
        }
        // The slots answer by the class's names; the one being made is not
        // there yet, and the scan below passes it.
        const int lSlot = lPromised->Find(pName);
        if (lSlot >= 0 && mPromisedFrom + lSlot != mMakingSlot)
        {
            return mPromisedFrom + lSlot;
        }
        lFrom = lSlot >= 0 ? mPromisedFrom : mPromisedFrom + mPromisedCount;
    }
    for (int i = lFrom; i < GetPropertyCount(); ++i)
    {
        if (lNamed(i))
        {
            return i;
        }
    }
    return -1;
}

KProperty* KObject::FindProperty(const char* pName) const
{
    if (!pName)
    {
        return nullptr;
    }
    // Past that size the promised properties are all made, once; not while
    // one is being made, as its making looks names up.
    if (GetPropertyCount() >= kPropertiesIndexedFrom && mDeferredPropertyCount > 0 && !mMakingDeferredProperties)
    {
        const_cast<KObject*>(this)->KeepPropertyPromise();
    }
    int lIndex = FindIndexedName(pName, kPropertiesIndexedFrom);
    if (lIndex < -1)
    {
        lIndex = ScanPropertyNames(pName);
    }
    return lIndex >= 0 ? GetProperty(lIndex) : nullptr;
}

KProperty* KObject::CreateProperty(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                   bool pAnimatable, bool pUserProperty, KPlug* pSource, bool pReturnExisting)
{
    if (HasObjectFlag(eKObjectRefusesUserProperties) && pUserProperty && pKind != eKPropertyReference)
    {
        return nullptr;
    }
    const char* const lName = pName ? pName : "";
    KProperty* const lExisting = FindProperty(lName);
    if (!lExisting)
    {
        return MakeNamedProperty(lName, pKind, pDataType, pAnimatable, pUserProperty, pSource);
    }
    if (pReturnExisting)
    {
        return lExisting;
    }
    KString lNumbered;
    for (unsigned long long lCounter = 0;; ++lCounter)
    {
        lNumbered = KString(lName) + " ";
        lNumbered += int(lCounter);
        if (!FindProperty(lNumbered.Buffer()))
        {
            break;
        }
    }
    return MakeNamedProperty(lNumbered.Buffer(), pKind, pDataType, pAnimatable, pUserProperty, pSource);
}

KProperty* KObject::CreatePropertyOfUnusedName(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                               bool pAnimatable, bool pUserProperty)
{
    if (HasObjectFlag(eKObjectRefusesUserProperties) && pUserProperty && pKind != eKPropertyReference)
    {
        return nullptr;
    }
    return MakeNamedProperty(pName ? pName : "", pKind, pDataType, pAnimatable, pUserProperty, nullptr);
}

namespace {
// A property of type T, not yet anyone's. With pName, its block ends with a
// copy of that name without its double quotes, which pNameCopy then points
// at: the property and its name are one request, and go together.
template <class T>
KProperty* NewProperty(const char* pName, const char** pNameCopy)
{
    if (!pName)
    {
        return new (std::nothrow) T();
    }
    const size_t lSize = std::strlen(pName) + 1;
    void* lBlock = sizeof(T) <= SIZE_MAX - lSize ? KMemoryAlloc(sizeof(T) + lSize) : nullptr;
    if (!lBlock)
    {
        return nullptr;
    }
    // Constructed in place; the plug's own delete gives the block back whole.
    T* lProperty = ::new (lBlock) T();
    char* lOut = static_cast<char*>(lBlock) + sizeof(T);
    *pNameCopy = lOut;
    for (const char* lIn = pName; *lIn; ++lIn)
    {
        if (*lIn != '"')
        {
            *lOut++ = *lIn;
        }
    }
    *lOut = '\0';
    return lProperty;
}

// A property of the kind, not yet anyone's, as NewProperty makes it; null
// for a kind no property holds or when memory is refused.
KProperty* NewPropertyOfKind(KPropertyValueType pKind, const char* pName, const char** pNameCopy)
{
    switch (pKind)
    {
    case eKPropertyInt:
    case eKPropertyEnum: return NewProperty<KPropertyTemplate<int>>(pName, pNameCopy);
    case eKPropertyBool:
    case eKPropertyAction: return NewProperty<KPropertyTemplate<bool>>(pName, pNameCopy);
    case eKPropertyDouble: return NewProperty<KPropertyTemplate<double>>(pName, pNameCopy);
    case eKPropertyTime: return NewProperty<KPropertyTemplate<KTime>>(pName, pNameCopy);
    case eKPropertyString: return NewProperty<KPropertyTemplate<KString>>(pName, pNameCopy);
    case eKPropertyObject: return NewProperty<KPropertyTemplate<KObject*>>(pName, pNameCopy);
    case eKPropertyVector4D:
    case eKPropertyVector3D: return NewProperty<KPropertyTemplate<KPropertyVector>>(pName, pNameCopy);
    case eKPropertyColorRGB: return NewProperty<KPropertyTemplate<KPropertyColor>>(pName, pNameCopy);
    case eKPropertyColorRGBA: return NewProperty<KPropertyTemplate<KPropertyColorAlpha>>(pName, pNameCopy);
    case eKPropertyReference: return NewProperty<KPropertyTemplate<KProperty*>>(pName, pNameCopy);
    case eKPropertyMatrix4x4: return NewProperty<KPropertyTemplate<KPropertyMatrix>>(pName, pNameCopy);
    default: return nullptr;
    }
}
} // namespace

KProperty* KObject::MakeNamedProperty(const char* pName, KPropertyValueType pKind, const KDataType* pDataType,
                                      bool pAnimatable, bool pUserProperty, KPlug* pSource)
{
    // The name a class's table promised for the slot being made outlives the
    // property: it is not copied. Any other name is copied into the
    // property's own block, which it outlives as well.
    const bool lNameFromTable = mMakingSlot >= mPromisedFrom && mPromised && mMakingSlot - mPromisedFrom < mPromisedCount &&
                                pName && pName == mPromised[mMakingSlot - mPromisedFrom].mName &&
                                !std::strchr(pName, '"');
    const char* lName = pName;
    KProperty* lProperty = NewPropertyOfKind(pKind, lNameFromTable ? nullptr : (pName ? pName : ""), &lName);
    if (!lProperty)
    {
        return nullptr;
    }
    lProperty->Init(this, lName, pDataType, pUserProperty, pKind == eKPropertyReference ? pSource : nullptr, 0, true);
    // A property whose name found no memory is not made, rather than made
    // without its name.
    if (!lProperty->HasInfoFlag(eKPropertyInfoOwnedName))
    {
        lProperty->Destroy(0);
        return nullptr;
    }
    const int lIndex = AddProperty(lProperty);
    // The property joins the list as it is made; one the list had no room for
    // is owned by nobody. It stands where it was put (its slot, or the end)
    // unless a notification moved the list under it.
    const bool lWherePut = lIndex >= 0 && lIndex < GetMadePropertyCount() && GetMadeProperty(lIndex) == lProperty;
    if (!lWherePut && FindPropertyIndex(lProperty) < 0)
    {
        lProperty->Destroy(0);
        return nullptr;
    }
    if (pKind == eKPropertyEnum || pKind == eKPropertyAction)
    {
        lProperty->SetValueType(pKind);
    }
    lProperty->SetMinMax(0.0, 100.0);
    if (pAnimatable)
    {
        lProperty->GetInfo().SetFlag(eKPropertyInfoAnimatable, true);
    }
    return lProperty;
}

int KObject::AddProperty(KProperty* pProperty)
{
    if (!pProperty)
    {
        return -1;
    }
    PropertyNotify(eKObjectPropertyAdding, pProperty, pProperty->IsInfoFlag1(), 0);
    // A promised property being made takes its slot; any other comes after
    // the slots, made or not.
    int lIndex = mMakingSlot;
    if (lIndex >= 0 && !mProperties.GetAt(lIndex))
    {
        mProperties[lIndex] = pProperty;
        pProperty->SetSlotMark();
        mMakingSlot = -1;
    }
    else
    {
        lIndex = mProperties.Add(pProperty);
        lIndex = lIndex < 0 ? -1 : lIndex + mUnlaidSlots;
    }
    PropertyNotify(eKObjectPropertyAdded, pProperty, pProperty->IsInfoFlag1(), 0);
    return lIndex;
}

bool KObject::RemovePropertyAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetPropertyCount())
    {
        return false;
    }
    KProperty* lProperty = GetProperty(pIndex);
    // The slots of promised properties hold their indices only while none
    // leaves. Without a promise (an object being destroyed has dropped its
    // own) there is nothing to keep.
    if (mPromised)
    {
        KeepPropertyPromise();
    }
    if (!lProperty)
    {
        return false;
    }
    PropertyNotify(eKObjectPropertyRemoving, lProperty, lProperty->IsInfoFlag1(), 0);
    DestroyReferencingProperties(lProperty);
    // Destroying the referencing properties may have moved this one (a
    // reference property of this object stood before it), or taken it away.
    const int lIndex = FindPropertyIndex(lProperty);
    if (lIndex < 0)
    {
        return false;
    }
    mProperties.RemoveAt(lIndex);
    DropPropertyIndex();
    // Properties are removed before their object leaves the world: a
    // registered one gives its id back here, or its slot would outlive it.
    if (mWorld)
    {
        mWorld->ReleasePropertyId(lProperty);
    }
    PropertyNotify(eKObjectPropertyRemoved, lProperty, lProperty->IsInfoFlag1(), 0);
    return true;
}

bool KObject::DestroyPropertyAt(int pIndex)
{
    KProperty* lProperty = GetProperty(pIndex);
    if (!RemovePropertyAt(pIndex))
    {
        return false;
    }
    if (lProperty->IsInfoFlag1())
    {
        lProperty->Destroy(0);
    }
    else
    {
        // The object's destruct step has let them go already.
        if (lProperty->GetSrcCount() > 0)
        {
            lProperty->DisconnectAllSrc();
        }
        if (lProperty->GetDstCount() > 0)
        {
            lProperty->DisconnectAllDst();
        }
    }
    return true;
}

bool KObject::DestroyProperty(KProperty* pProperty)
{
    const int lIndex = FindPropertyIndex(pProperty);
    return lIndex >= 0 && DestroyPropertyAt(lIndex);
}

void KObject::DestroyUserProperty(KProperty* pProperty)
{
    if (FindPropertyIndex(pProperty) >= 0 && pProperty->IsInfoFlag64())
    {
        DestroyProperty(pProperty);
    }
}

void KObject::DestroyAllProperties()
{
    int lIndex = GetPropertyCount() - 1;
    while (lIndex >= 0)
    {
        DestroyPropertyAt(lIndex);
        lIndex = lIndex - 1 >= GetPropertyCount() ? GetPropertyCount() - 1 : lIndex - 1;
    }
}

void KObject::DestroyReferencingProperties(KProperty* pProperty)
{
    if (!pProperty || pProperty->IsReference())
    {
        return;
    }
    int lIndex = pProperty->GetDstCount() - 1;
    while (lIndex >= 0 && lIndex < pProperty->GetDstCount())
    {
        KPlug* lPlug = pProperty->GetDst(lIndex);
        if (lPlug && lPlug->Is(gPlugClassIndex_KProperty))
        {
            KProperty* lReferencing = static_cast<KProperty*>(lPlug);
            if (KObject* lOwner = lReferencing->GetObject())
            {
                lOwner->DestroyProperty(lReferencing);
            }
        }
        lIndex = lIndex >= pProperty->GetDstCount() ? pProperty->GetDstCount() - 1 : lIndex - 1;
    }
}

KProperty* KObject::CreateReferenceProperty(KProperty* pProperty, const char* pName)
{
    if (!pProperty || pProperty->GetValueType() == eKPropertyObject)
    {
        return nullptr;
    }
    KString lName;
    if (pName)
    {
        lName = pName;
    }
    else
    {
        if (KObject* lOwner = pProperty->GetObject())
        {
            lName = lOwner->GetName();
        }
        lName += ".";
        lName += pProperty->GetName();
    }
    KProperty* lReference =
        CreateProperty(lName.Buffer(), eKPropertyReference, nullptr, pProperty->IsAnimatable(), true, pProperty, false);
    if (!lReference)
    {
        return nullptr;
    }
    if (lReference->FindSrc(pProperty) < 0)
    {
        DestroyUserProperty(lReference);
        return nullptr;
    }
    if (pName)
    {
        lReference->GetInfo().SetFlag(eKPropertyInfoNamedReference, true);
    }
    lReference->SetMinMax(pProperty->GetMin(), pProperty->GetMax());
    return lReference;
}

KProperty* KObject::CloneProperty(KProperty* pProperty)
{
    if (!pProperty)
    {
        return nullptr;
    }
    KProperty* lReferenced = pProperty->IsReference() ? pProperty->GetReferencedProperty() : nullptr;
    KProperty* lClone = nullptr;
    if (pProperty->IsAnimatable())
    {
        // An animatable value takes the kind its data type implies.
        const KDataType* lDataType = pProperty->GetDataType();
        lClone = CreateProperty(pProperty->GetName(), KPropertyValueTypeFromDataType(lDataType), lDataType, true,
                                pProperty->IsInfoFlag64(), lReferenced, false);
    }
    else
    {
        lClone = CreateProperty(pProperty->GetName(), pProperty->GetValueType(), nullptr, false,
                                pProperty->IsInfoFlag64(), lReferenced, false);
    }
    if (lClone)
    {
        lClone->SetMinMax(pProperty->GetMin(), pProperty->GetMax());
    }
    return lClone;
}

int KObject::GetFlaggedPropertyCount() const
{
    int lCount = 0;
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        const KProperty* lProperty = GetProperty(i);
        lCount += lProperty && lProperty->IsInfoFlag64() ? 1 : 0;
    }
    return lCount;
}

KProperty* KObject::GetFlaggedPropertyAt(int pIndex) const
{
    int lSeen = 0;
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        KProperty* lProperty = GetProperty(i);
        if (lProperty && lProperty->IsInfoFlag64() && lSeen++ == pIndex)
        {
            return lProperty;
        }
    }
    return nullptr;
}

// Clones land after the other object's user properties, so cloning from this
// object itself copies each of them once.
void KObject::CloneUserPropertiesFrom(KObject* pObject)
{
    if (!pObject)
    {
        return;
    }
    const int lCount = pObject->GetFlaggedPropertyCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (KProperty* lProperty = pObject->GetFlaggedPropertyAt(i))
        {
            CloneProperty(lProperty);
        }
    }
}

// A reference property that lost what it referred to has no meaning left.
void KObject::OnChildChanged(KPlug* pPlug)
{
    if (HasLifeFlag(kKObjectLifeDestroying) || !pPlug || !pPlug->Is(gPlugClassIndex_KProperty))
    {
        return;
    }
    KProperty* lProperty = static_cast<KProperty*>(pPlug);
    if (!lProperty->IsReference() || lProperty->GetSrcProperty(0))
    {
        return;
    }
    // Whoever is disconnecting it still walks its lists.
    if (lProperty->IsDisconnecting())
    {
        lProperty->DeferChildChanged();
        return;
    }
    if (KObject* lOwner = lProperty->GetObject())
    {
        lOwner->DestroyProperty(lProperty);
    }
}

int KObject::GetNameHierarchyClassId() const
{
    return -1;
}

KObject* KObject::GetNameHierarchyParent()
{
    const int lClass = GetNameHierarchyClassId();
    if (lClass == -1 || GetDstCountFiltered(lClass) == 0)
    {
        return nullptr;
    }
    return GetDstObjectFiltered(0, lClass);
}

const char* KObject::GetName() const
{
    return TextOf(mName.get());
}

const char* KObject::GetNameSpace() const
{
    return TextOf(mNameSpace.get());
}

const char* KObject::GetInitialNameSpace() const
{
    return TextOf(mInitialNameSpace.get());
}

void KObject::SetInitialName(const char* pName)
{
    const char* lText = pName ? pName : "";
    if (std::strcmp(lText, GetName()) == 0)
    {
        return;
    }
    const KString lNew(IsBlankOnly(lText) ? "1" : lText);
    const KString lOld(GetName());
    NotifyContainer(eKObjectNotifyBeforeSetInitialName, nullptr, lNew.Buffer(), -1);
    NotifyPlugEvent(nullptr, eKPlugNameChanging, this, lNew.Buffer(), lOld.Buffer(), nullptr);
    SetNameField(mInitialName, lNew.Buffer());
    SetNameField(mName, lNew.Buffer());
    SetDirtyRecursive(false);
    NotifyContainer(eKObjectNotifyAfterSetInitialName, nullptr, lNew.Buffer(), -1);
    NotifyPlugEvent(nullptr, eKPlugNameChanged, this, lNew.Buffer(), lOld.Buffer(), nullptr);
}

void KObject::SetName(const char* pName)
{
    const char* lText = pName ? pName : "";
    if (mName && std::strcmp(mName->Buffer(), lText) == 0)
    {
        return;
    }
    const KString lNew(lText);
    const KString lOld(GetName());
    NotifyContainer(eKObjectNotifyBeforeSetName, nullptr, lNew.Buffer(), -1);
    NotifyPlugEvent(nullptr, eKPlugNameChanging, this, lNew.Buffer(), lOld.Buffer(), nullptr);
    SetNameField(mName, lNew.Buffer());
    SetDirtyRecursive(false);
    NotifyContainer(eKObjectNotifyAfterSetName, nullptr, lNew.Buffer(), -1);
    NotifyPlugEvent(nullptr, eKPlugNameChanged, this, lNew.Buffer(), nullptr, nullptr);
}

void KObject::SetNameSpace(const char* pNameSpace)
{
    const char* lText = pNameSpace ? pNameSpace : "";
    if (mNameSpace && std::strcmp(mNameSpace->Buffer(), lText) == 0)
    {
        return;
    }
    const KString lNew(lText);
    const KString lOld(GetNameSpace());
    NotifyContainer(eKObjectNotifyBeforeSetNameSpace, nullptr, lNew.Buffer(), -1);
    NotifyPlugEvent(nullptr, eKPlugNameSpaceChanging, this, lNew.Buffer(), lOld.Buffer(), nullptr);
    SetNameField(mNameSpace, lNew.Buffer());
    SetDirtyRecursive(true);
    NotifyContainer(eKObjectNotifyAfterSetNameSpace, nullptr, lNew.Buffer(), -1);
    NotifyNameSpaceChanged(KString(GetNameSpace()).Buffer(), eKPlugNameSpaceChanged);
}

void KObject::SetInitialNameSpace(const char* pNameSpace)
{
    // A copy: the text may be one of this object's own names.
    const KString lText(pNameSpace ? pNameSpace : "");
    if (lText == GetNameSpace() && lText == GetInitialNameSpace())
    {
        return;
    }
    const KString lOld(GetNameSpace());
    KString lValue(lText);
    if (KObject* lParent = GetNameHierarchyParent())
    {
        KString lAbove;
        lParent->BuildHierarchyName(lAbove);
        NotifyContainer(eKObjectNotifyBeforeSetInitialNameSpace, nullptr, lText.Buffer(), -1);
        // A name space that repeats the hierarchy above keeps only its own part.
        const int lLength = lAbove.GetLen();
        if (std::strncmp(lText.Buffer(), lAbove.Buffer(), size_t(lLength)) == 0 &&
            (lText[lLength] == '\0' || lText[lLength] == ':'))
        {
            int lStart = lLength;
            while (lText[lStart] == ':')
            {
                ++lStart;
            }
            lValue = lText.MidToEnd(lStart);
        }
    }
    else
    {
        NotifyContainer(eKObjectNotifyBeforeSetInitialNameSpace, nullptr, lText.Buffer(), -1);
    }
    NotifyPlugEvent(nullptr, eKPlugNameSpaceChanging, this, lValue.Buffer(), lOld.Buffer(), nullptr);
    SetNameField(mNameSpace, lValue.Buffer());
    SetNameField(mInitialNameSpace, lValue.Buffer());
    SetDirtyRecursive(true);
    NotifyContainer(eKObjectNotifyAfterSetInitialNameSpace, nullptr, lText.Buffer(), -1);
    NotifyNameSpaceChanged(lValue.Buffer(), eKPlugNameSpaceChanged);
}

void KObject::SetInitialFullName(const char* pFullName)
{
    KString lOuter;
    KString lClass;
    KString lNameSpace;
    KString lName;
    KObjectSplitName(pFullName, lOuter, lClass, lNameSpace, lName);
    SetInitialNameSpace(lNameSpace.Buffer());
    SetInitialName(lName.Buffer());
}

// The walks over the name hierarchy mark the objects they pass, so that a
// cycle of connections ends them instead of recursing without end.
// The walks down the name hierarchy keep their own stack of the objects whose
// children they are visiting: a hierarchy is as deep as its file makes it.
// Each object is marked while the walk passes through it, so that a cycle
// ends the walk there.
class KObject::NameWalk
{
public:
    explicit NameWalk(uint8_t pMark) : mMark(pMark) {}

    // Stacks the object; false when it has no hierarchy or is on the way.
    bool Enter(KObject* pObject)
    {
        const int lClass = pObject->GetNameHierarchyClassId();
        if (lClass == -1 || (pObject->mNameWalks & mMark))
        {
            return false;
        }
        pObject->mNameWalks |= mMark;
        mStack.push_back({pObject, lClass, 0});
        return true;
    }

    bool IsDone() const { return mStack.empty(); }

    // The next child of the top object (null when the source is no object);
    // false, and the top object leaves the walk, when its children are done.
    bool Next(KObject*& pChild)
    {
        Frame& lTop = mStack.back();
        if (lTop.mIndex < lTop.mObject->GetSrcCountFiltered(lTop.mClass))
        {
            pChild = lTop.mObject->GetSrcObjectFiltered(lTop.mIndex++, lTop.mClass);
            return true;
        }
        lTop.mObject->mNameWalks &= ~mMark;
        mStack.pop_back();
        return false;
    }

private:
    struct Frame
    {
        KObject* mObject;
        int mClass;
        int mIndex;
    };

    uint8_t mMark;
    std::vector<Frame> mStack;
};

void KObject::SetDirtyRecursive(bool pRecursive)
{
    mFullNameDirty = true;
    NameWalk lWalk(eNameWalkDirty);
    if (!pRecursive || !lWalk.Enter(this))
    {
        return;
    }
    while (!lWalk.IsDone())
    {
        KObject* lChild = nullptr;
        if (lWalk.Next(lChild) && lChild)
        {
            lChild->mFullNameDirty = true;
            lWalk.Enter(lChild);
        }
    }
}

void KObject::BuildHierarchyName(KString& pName)
{
    // Up to the top (or to an object already on the way: a cycle), then the
    // name spaces from there down.
    std::vector<KObject*> lPath;
    KObject* lAt = this;
    for (;;)
    {
        KObject* lParent = (lAt->mNameWalks & eNameWalkClimb) ? nullptr : lAt->GetNameHierarchyParent();
        if (!lParent)
        {
            break;
        }
        lAt->mNameWalks |= eNameWalkClimb;
        lPath.push_back(lAt);
        lAt = lParent;
    }
    pName = lAt->GetNameSpace();
    for (auto lIt = lPath.rbegin(); lIt != lPath.rend(); ++lIt)
    {
        (*lIt)->mNameWalks &= ~uint8_t(eNameWalkClimb);
        pName = KObjectAppendNamePart(pName.Buffer(), (*lIt)->GetNameSpace());
    }
}

void KObject::GetFullName(KString& pName, bool pWithHierarchy)
{
    KString lNameSpace(GetNameSpace());
    if (pWithHierarchy)
    {
        BuildHierarchyName(lNameSpace);
    }
    pName = KObjectComposeName(nullptr, nullptr, lNameSpace.Buffer(), GetName());
}

KString KObject::GetFullName(bool pWithHierarchy)
{
    KString lName;
    GetFullName(lName, pWithHierarchy);
    return lName;
}

size_t KObject::GetFullNameLength()
{
    if (GetNameHierarchyParent())
    {
        return size_t(GetFullName(true).GetLen());
    }
    // Without a parent the hierarchy gives only this object's own name space.
    const size_t lNameSpace = std::strlen(GetNameSpace());
    const char* lName = GetName();
    return (lNameSpace > 0 ? lNameSpace + 1 : 0) + (lName ? std::strlen(lName) : 0);
}

const char* KObject::GetFullNameCached()
{
    if (mFullNameDirty)
    {
        KString lHierarchy;
        BuildHierarchyName(lHierarchy);
        const KString lFullName = KObjectComposeName(nullptr, GetTypeName(), lHierarchy.Buffer(), GetName());
        SetNameField(mFullNameCache, lFullName.Buffer());
        mFullNameDirty = false;
    }
    return TextOf(mFullNameCache.get());
}

void KObject::NotifyNameSpaceChanged(const char* pNameSpace, int pKind)
{
    NotifyPlugEvent(nullptr, pKind, this, pNameSpace, nullptr, nullptr);
    NameWalk lWalk(eNameWalkNotify);
    if (!lWalk.Enter(this))
    {
        return;
    }
    while (!lWalk.IsDone())
    {
        KObject* lChild = nullptr;
        if (lWalk.Next(lChild) && lChild)
        {
            lChild->NotifyPlugEvent(nullptr, pKind, lChild, pNameSpace, nullptr, nullptr);
            lWalk.Enter(lChild);
        }
    }
}

// A new hierarchy child drops the leading part of its initial name space that
// the chain of initial name spaces above it already gives.
void KObject::StripAdoptedNameSpace(KObject* pChild)
{
    const int lClass = pChild->GetNameHierarchyClassId();
    if (lClass == -1 || !*pChild->GetInitialNameSpace() || !Is(lClass) || !pChild->Is(lClass))
    {
        return;
    }
    KString lChain(GetInitialNameSpace());
    mNameWalks |= eNameWalkClimb;
    KObject* lAt = this;
    for (;;)
    {
        KObject* lAbove = lAt->GetDstCountFiltered(lClass) > 0 ? lAt->GetDstObjectFiltered(0, lClass) : nullptr;
        if (!lAbove || (lAbove->mNameWalks & eNameWalkClimb))
        {
            break;
        }
        lAbove->mNameWalks |= eNameWalkClimb;
        lChain = KObjectAppendNamePart(lAbove->GetInitialNameSpace(), lChain.Buffer());
        lAt = lAbove;
    }
    // The same path again, clearing the marks.
    for (KObject* lClear = this; lClear && (lClear->mNameWalks & eNameWalkClimb);)
    {
        lClear->mNameWalks &= ~uint8_t(eNameWalkClimb);
        lClear = lClear->GetDstCountFiltered(lClass) > 0 ? lClear->GetDstObjectFiltered(0, lClass) : nullptr;
    }
    const KString lStripped = KObjectStripNamePrefix(lChain.Buffer(), pChild->GetInitialNameSpace());
    pChild->SetInitialNameSpace(lStripped.Buffer());
}

KEventCallbackList* KObject::GetEventCallbackList(bool pCreate)
{
    if (!mEventCallbacks && pCreate)
    {
        mEventCallbacks.reset(new (std::nothrow) KEventCallbackList);
    }
    return mEventCallbacks.get();
}
