// The root public class, the connection protocol shared by objects and
// property handles, and the private plug of property handles.
#include "fbxfilesdk/object/kfbxplug.h"

#include <atomic>
#include <cstdint>
#include <typeinfo>

#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

KFbxClassId KFbxPlug::ClassId;

KFbxClassId KFbxPlug::GetClassId() const
{
    return ClassId;
}

void KFbxPlug::Destroy(bool pRecursive, bool pDependents)
{
    if (KFbxSdkManager* lManager = GetFbxSdkManager())
    {
        lManager->RemoveObject(this);
    }
    DestroyDependents(pRecursive, pDependents);
    delete this;
}

KFbxSdkManager* KFbxPlug::GetFbxSdkManager() const
{
    return nullptr;
}

bool KFbxPlug::Is(const KFbxClassId& pClassId) const
{
    return GetClassId().Is(pClassId);
}

bool KFbxPlug::IsRuntime(const KFbxClassId& pClassId) const
{
    return GetRuntimeClassId().Is(pClassId);
}

bool KFbxPlug::SetRuntimeClassId(const KFbxClassId&)
{
    return false;
}

KFbxClassId KFbxPlug::GetRuntimeClassId() const
{
    return GetClassId();
}

void KFbxPlug::SetUserDataPtr(void*) {}

void* KFbxPlug::GetUserDataPtr() const
{
    return nullptr;
}

bool KFbxPlug::ConnectNotify(const KFbxConnectEvent&)
{
    return true;
}

void KFbxPlug::Construct() {}

void KFbxPlug::DestroyDependents(bool, bool) {}

KPlug* KFbxPlug::GetInternalPlug() const
{
    return nullptr;
}

KObject* KFbxPlug::GetInternalObject() const
{
    return nullptr;
}

KPlug* KFbxPlug::GetConnectionPlug() const
{
    return GetInternalPlug();
}

namespace {
bool Tell(KFbxPlug* pTold, int pType, KFbxPlug* pSrc, KFbxPlug* pDst)
{
    const KFbxConnectEvent lEvent = {pType, pSrc, pDst};
    return pTold->ConnectNotify(lEvent);
}

// The event kinds of one change, connection or disconnection.
struct ProtocolKinds
{
    int mAskDst;
    int mAskSrc;
    int mBeforeDst;
    int mBeforeSrc;
    int mAfterDst;
    int mAfterSrc;
};

// Both ends are asked, the destination first, and either may refuse; both are
// told before the change and, only when the plugs really changed, after it.
bool RunProtocol(KFbxPlug* pDst, KFbxPlug* pSrc, const ProtocolKinds& pKinds, bool (*pChange)(KPlug*, KPlug*))
{
    if (!pDst || !pSrc || !pDst->GetConnectionPlug() || !pSrc->GetConnectionPlug())
    {
        return false;
    }
    if (!Tell(pDst, pKinds.mAskDst, pSrc, pDst) || !Tell(pSrc, pKinds.mAskSrc, pSrc, pDst))
    {
        return false;
    }
    Tell(pDst, pKinds.mBeforeDst, pSrc, pDst);
    Tell(pSrc, pKinds.mBeforeSrc, pSrc, pDst);
    const bool lChanged = pChange(pDst->GetConnectionPlug(), pSrc->GetConnectionPlug());
    if (lChanged)
    {
        Tell(pDst, pKinds.mAfterDst, pSrc, pDst);
        Tell(pSrc, pKinds.mAfterSrc, pSrc, pDst);
    }
    return lChanged;
}

// A short list is read in place to answer a class question, unless its view
// for the class is made already: most objects are asked for their scene or
// their attributes while they hold a handful of connections, and a view made
// for that costs an allocation, a copy of the list and a place in every later
// connection. A view holds exactly the entries that its filter accepts, in
// the list's order, so both readings give the same answers.
const int kReadInPlaceUpTo = KFbxPlug::kReadInPlaceUpTo;

KFbxObject* ObjectOf(KFbxPlug* pPublic)
{
    return pPublic && pPublic->Is(KFbxObject::ClassId) ? static_cast<KFbxObject*>(pPublic) : nullptr;
}

class FilteredSide
{
public:
    // pMakeView false reads a long list without its view in place, as far as
    // its first kReadInPlaceUpTo entries (see Peek).
    FilteredSide(KPlug* pPlug, KPlugFilter* pFilter, bool pSources, bool pMakeView = true)
        : mPlug(pPlug), mFilter(pFilter), mClassId(), mSources(pSources), mInPlace(false), mBounded(false)
    {
        // A class id's own filter is answered from the classes the entries
        // keep (the usual filter: told by its type, not a cast).
        if (mFilter && typeid(*mFilter) == typeid(KClassIdInfoFilter))
        {
            mClassId = KFbxClassId(static_cast<const KClassIdInfoFilter*>(mFilter)->GetRecord());
        }
        if (!mPlug)
        {
            return;
        }
        // A class id's filter never reads the plug's own lists: without views
        // there is no view to find.
        KPlug* lView = mClassId.IsValid() && mPlug->GetViewCount() == 0 ? nullptr : mPlug->FindFilteredView(mFilter);
        // A view keeps its filter for as long as its plug lives: a class that
        // goes with its manager gets none, as a plug of another manager may be
        // asked about it and outlive it.
        const bool lLasting = !mClassId.IsValid() || !mClassId.GetClassIdInfo()->mGoesWithManager;
        if (lView)
        {
            mPlug = lView;
        }
        else if (Side(mPlug) <= kReadInPlaceUpTo || !pMakeView || !lLasting)
        {
            mInPlace = true;
            mBounded = !pMakeView && Side(mPlug) > kReadInPlaceUpTo;
        }
        else if (KPlug* lMade = mPlug->GetFilteredView(mFilter))
        {
            mPlug = lMade;
        }
        else
        {
            // Refused the memory for a view: the list is read in place, which
            // answers the same, rather than as if it were empty.
            mInPlace = true;
        }
    }

    // ObjectAt's answer, with pPast set when pIndex lies past the last
    // accepted entry; false when a bounded reading cannot tell.
    bool Peek(int pIndex, KFbxObject*& pObject, bool& pPast) const
    {
        const int lAt = Place(pIndex);
        pPast = lAt == kPast;
        pObject = lAt < 0 ? nullptr : ObjectOfEntry(lAt);
        return lAt != kUnread;
    }

    int Count() const
    {
        if (!mInPlace)
        {
            return mPlug ? Side(mPlug) : 0;
        }
        int lCount = 0;
        for (int i = 0; i < Side(mPlug); ++i)
        {
            lCount += Accepted(i) ? 1 : 0;
        }
        return lCount;
    }

    // The public object of the entry at pIndex: null past either end and for
    // an entry that is no object.
    KFbxObject* ObjectAt(int pIndex) const
    {
        const int lAt = Place(pIndex);
        return lAt < 0 ? nullptr : ObjectOfEntry(lAt);
    }

    // The plug of the entry at pIndex and the class the entry keeps; null
    // past either end.
    KPlug* EntryAt(int pIndex, const KFbxClassIdInfo*& pClass) const
    {
        const int lAt = Place(pIndex);
        if (lAt < 0)
        {
            return nullptr;
        }
        pClass = EntryClass(lAt);
        return Entry(lAt);
    }

private:
    enum
    {
        kPast = -1,
        kUnread = -2
    };

    // Where the pIndex-th accepted entry stands in the list read: kPast past
    // either end, kUnread when a bounded reading stops before reaching it.
    int Place(int pIndex) const
    {
        if (!mPlug || pIndex < 0)
        {
            return kPast;
        }
        if (!mInPlace)
        {
            return pIndex < Side(mPlug) ? pIndex : kPast;
        }
        const int lEnd = mBounded ? kReadInPlaceUpTo : Side(mPlug);
        for (int i = 0; i < lEnd; ++i)
        {
            if (Accepted(i) && pIndex-- == 0)
            {
                return i;
            }
        }
        return mBounded ? kUnread : kPast;
    }

    KFbxObject* ObjectOfEntry(int pAt) const { return KFbxGetEntryObject(Entry(pAt), EntryClass(pAt)); }

    int Side(const KPlug* pPlug) const { return mSources ? pPlug->GetSrcCount() : pPlug->GetDstCount(); }
    KPlug* Entry(int pIndex) const { return mSources ? mPlug->GetSrc(pIndex) : mPlug->GetDst(pIndex); }
    const KFbxClassIdInfo* EntryClass(int pIndex) const
    {
        return mSources ? mPlug->GetSrcPublicClass(pIndex) : mPlug->GetDstPublicClass(pIndex);
    }
    bool Accepted(int pIndex) const
    {
        return mClassId.IsValid() ? KFbxIsRuntimeEntry(Entry(pIndex), EntryClass(pIndex), mClassId)
                                  : mFilter->Accept(Entry(pIndex));
    }

    KPlug* mPlug;
    KPlugFilter* mFilter;
    // Valid for a class id's filter.
    KFbxClassId mClassId;
    bool mSources;
    bool mInPlace;
    // Read in place though long: only its first entries are read.
    bool mBounded;
};
} // namespace

bool KFbxPlug::ConnectSrc(KFbxPlug* pDst, KFbxPlug* pSrc)
{
    static const ProtocolKinds kKinds = {eKFbxConnectAskDst,    eKFbxConnectAskSrc,   eKFbxConnectBeforeDst,
                                         eKFbxConnectBeforeSrc, eKFbxConnectAfterDst, eKFbxConnectAfterSrc};
    return RunProtocol(pDst, pSrc, kKinds,
                       [](KPlug* pDstPlug, KPlug* pSrcPlug) { return pDstPlug->ConnectSrc(pSrcPlug); });
}

bool KFbxPlug::DisconnectSrc(KFbxPlug* pDst, KFbxPlug* pSrc)
{
    static const ProtocolKinds kKinds = {eKFbxDisconnectAskDst,    eKFbxDisconnectAskSrc,   eKFbxDisconnectBeforeDst,
                                         eKFbxDisconnectBeforeSrc, eKFbxDisconnectAfterDst, eKFbxDisconnectAfterSrc};
    return RunProtocol(pDst, pSrc, kKinds,
                       [](KPlug* pDstPlug, KPlug* pSrcPlug) { return pDstPlug->DisconnectSrc(pSrcPlug); });
}

KPlugFilter* KFbxPlug::GetClassFilter(const KFbxClassId& pClassId)
{
    return (pClassId.IsValid() ? pClassId : KFbxObject::ClassId).GetFilter();
}

int KFbxPlug::GetSrcCount(KPlug* pPlug, KPlugFilter* pFilter)
{
    return FilteredSide(pPlug, pFilter, true).Count();
}

KFbxObject* KFbxPlug::GetSrc(KPlug* pPlug, KPlugFilter* pFilter, int pIndex)
{
    return FilteredSide(pPlug, pFilter, true).ObjectAt(pIndex);
}

KPlug* KFbxPlug::GetSrcEntry(KPlug* pPlug, KPlugFilter* pFilter, int pIndex, const KFbxClassIdInfo*& pPublicClass)
{
    return FilteredSide(pPlug, pFilter, true).EntryAt(pIndex, pPublicClass);
}

int KFbxPlug::GetDstCount(KPlug* pPlug, KPlugFilter* pFilter)
{
    return FilteredSide(pPlug, pFilter, false).Count();
}

KFbxObject* KFbxPlug::GetDst(KPlug* pPlug, KPlugFilter* pFilter, int pIndex)
{
    return FilteredSide(pPlug, pFilter, false).ObjectAt(pIndex);
}

KFbxObject* KFbxPlug::GetFirstDstInPlace(const KPlug* pPlug, const KFbxClassId& pClassId)
{
    const int lCount = pPlug ? pPlug->GetDstCount() : 0;
    for (int i = 0; i < lCount; ++i)
    {
        KPlug* lDestination = pPlug->GetDst(i);
        const KFbxClassIdInfo* lClass = pPlug->GetDstPublicClass(i);
        if (KFbxIsRuntimeEntry(lDestination, lClass, pClassId))
        {
            return KFbxGetEntryObject(lDestination, lClass);
        }
    }
    return nullptr;
}

KFbxObject* KFbxPlug::GetFirstDst(KPlug* pPlug, const KFbxClassId& pClassId)
{
    // What FilteredSide reads in place, found without making its filter: a
    // view, once made, keeps the entries its filter took when each came, so
    // a plug with views answers through them.
    if (pPlug && pClassId.IsValid() && pPlug->GetViewCount() == 0 && pPlug->GetDstCount() <= kReadInPlaceUpTo)
    {
        return GetFirstDstInPlace(pPlug, pClassId);
    }
    return GetDst(pPlug, GetClassFilter(pClassId), 0);
}

bool KFbxPlug::ReadSrcEntriesInPlace(const KPlug* pPlug, const KFbxClassId& pClassId, int& pCount,
                                     KPlug* (&pPlugs)[kReadInPlaceUpTo],
                                     const KFbxClassIdInfo* (&pClasses)[kReadInPlaceUpTo])
{
    // FilteredSide's reading in place, for the same plugs.
    if (!pPlug || !pClassId.IsValid() || pPlug->GetViewCount() > 0 || pPlug->GetSrcCount() > kReadInPlaceUpTo)
    {
        return false;
    }
    pCount = 0;
    for (int i = 0; i < pPlug->GetSrcCount(); ++i)
    {
        KPlug* lSource = pPlug->GetSrc(i);
        const KFbxClassIdInfo* lClass = pPlug->GetSrcPublicClass(i);
        if (KFbxIsRuntimeEntry(lSource, lClass, pClassId))
        {
            pPlugs[pCount] = lSource;
            pClasses[pCount] = lClass;
            ++pCount;
        }
    }
    return true;
}

bool KFbxPlug::PeekSrc(KPlug* pPlug, KPlugFilter* pFilter, int pIndex, KFbxObject*& pSource, bool& pPast)
{
    return FilteredSide(pPlug, pFilter, true, false).Peek(pIndex, pSource, pPast);
}

KFbxObject* KFbxPlug::FindSrc(KPlug* pPlug, KPlugFilter* pFilter, const char* pName, int pStart)
{
    if (!pName)
    {
        return nullptr;
    }
    const FilteredSide lSources(pPlug, pFilter, true);
    const int lCount = lSources.Count();
    for (int i = pStart < 0 ? 0 : pStart; i < lCount; ++i)
    {
        KFbxObject* lObject = lSources.ObjectAt(i);
        if (lObject && lObject->GetNameAsString() == pName)
        {
            return lObject;
        }
    }
    return nullptr;
}

KFbxPlug_internal::~KFbxPlug_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxPlug_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxPlug_internal;
}

const char* KFbxPlug_internal::GetTypeName() const
{
    return "";
}

KFbxPlug* KFbxPlug_internal::GetPublicPlug() const
{
    return nullptr;
}

namespace {
// What a plug class's plugs stand for in the public classes.
enum PublicKind
{
    eKindNone,
    eKindObjectPart,
    eKindPlugPart
};

// One walk up the plug classes answers both questions (no class derives
// from both).
PublicKind WalkPublicKind(const KPlugClassInfo* pInfo)
{
    for (const KPlugClassInfo* lRecord = pInfo; lRecord; lRecord = lRecord->mParent)
    {
        const int lIndex = lRecord->GetIndex();
        if (lIndex == gPlugClassIndex_KFbxObject_internal)
        {
            return eKindObjectPart;
        }
        if (lIndex == gPlugClassIndex_KFbxPlug_internal)
        {
            return eKindPlugPart;
        }
    }
    return eKindNone;
}

// A class's answer is kept in its record, one more than the kind so that 0
// says "not known". Records made at run time are few: they are walked each
// time.
PublicKind PublicKindOf(const KPlugClassInfo* pInfo)
{
    if (!pInfo || pInfo->mDynamic)
    {
        return WalkPublicKind(pInfo);
    }
    const uint8_t lKept = pInfo->mPublicKind.load(std::memory_order_relaxed);
    if (lKept != 0)
    {
        return PublicKind(lKept - 1);
    }
    const PublicKind lKind = WalkPublicKind(pInfo);
    pInfo->mPublicKind.store(uint8_t(lKind + 1), std::memory_order_relaxed);
    return lKind;
}
} // namespace

KFbxObject* KFbxGetEntryObject(KPlug* pPlug, const KFbxClassIdInfo* pPublicClass)
{
    if (pPublicClass == KPlug::NoPublicClass())
    {
        return nullptr;
    }
    // Only an object's private part keeps a class of its own.
    if (pPublicClass)
    {
        return ObjectOf(static_cast<KFbxObject_internal*>(pPlug)->GetFbxObject());
    }
    return ObjectOf(KFbxGetPublicPlug(pPlug));
}

bool KFbxIsRuntimeEntrySlow(const KPlug* pPlug, const KFbxClassId& pClassId)
{
    const KFbxPlug* lPublic = KFbxGetPublicPlug(pPlug);
    return lPublic && lPublic->IsRuntime(pClassId);
}

KFbxPlug* KFbxGetPublicPlug(const KPlug* pPlug)
{
    if (!pPlug)
    {
        return nullptr;
    }
    // Class filters ask this of every entry they look at.
    switch (PublicKindOf(pPlug->GetClassInfo()))
    {
    case eKindObjectPart: return static_cast<const KFbxObject_internal*>(pPlug)->GetFbxObject();
    case eKindPlugPart: return static_cast<const KFbxPlug_internal*>(pPlug)->GetPublicPlug();
    default: return nullptr;
    }
}
