// Plugs, views and event routing (the lists themselves are in
// kconnectionlist.cpp). Connections are always made between the plugs at the
// top of view chains; views only mirror them, so every list change below
// updates the two ends first and their views after.
#include "fbxfilesdk/object/kplug.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxclassid.h"

void* IKObject::GetInterface(uint32_t pInterfaceId, int)
{
    return pInterfaceId == kInterfaceIKObject ? this : nullptr;
}

void IKObject::Destroy(int)
{
    delete this;
}

struct KPlug::ViewSlot
{
    KPlug* mView;
    int mPosition;
};

namespace {
// The heap behind the view lists: the library's entry points, so that it is
// counted and limited. A refusal throws, as a memory resource must; the
// functions that gather view lists catch it and answer false.
class CountedResource : public std::pmr::memory_resource
{
    void* do_allocate(size_t pBytes, size_t) override
    {
        if (void* lBlock = KMemoryAlloc(pBytes))
        {
            return lBlock;
        }
        throw std::bad_alloc();
    }
    void do_deallocate(void* pBlock, size_t, size_t) override { KMemoryFree(pBlock); }
    bool do_is_equal(const std::pmr::memory_resource& pOther) const noexcept override { return this == &pOther; }
};

std::pmr::memory_resource* CountedUpstream()
{
    static CountedResource sResource;
    return &sResource;
}

// Stack room for the view lists of one connect, disconnect or replace, so
// that re-parenting an object whose plugs have a few views takes no heap
// memory for them.
class ViewScratch : public std::pmr::monotonic_buffer_resource
{
public:
    ViewScratch() : std::pmr::monotonic_buffer_resource(mBytes, sizeof(mBytes), CountedUpstream()) {}

private:
    alignas(std::max_align_t) std::byte mBytes[1024];
};

// Walks the views below a plug in the order of a gathered view list (level by
// level, each level in list order) with no memory but its own few words: what
// a path takes when the list is refused, or where it must not fail. Each level
// is walked from its first view to its last, and a step climbs only as far as
// the next view of the level needs, so that a chain of views costs a step a
// view. Where a view sits among its parent's views is remembered for the
// levels walked last and looked up beyond them.
class ViewLevelWalk
{
public:
    template <class Visit>
    static void Run(const KPlug* pTop, Visit& pVisit)
    {
        if (pTop->GetViewCount() == 0)
        {
            return;
        }
        ViewLevelWalk lWalk;
        KPlug* lFirst = pTop->GetView(0);
        KPlug* lLast = pTop->GetView(pTop->GetViewCount() - 1);
        lWalk.Remember(lFirst, 1, 0);
        for (int lDepth = 1; lFirst; ++lDepth)
        {
            KPlug* lNextFirst = nullptr;
            KPlug* lNextLast = nullptr;
            for (KPlug* lView = lFirst; lView; lView = lView == lLast ? nullptr : lWalk.NextAtDepth(lView, lDepth))
            {
                pVisit(lView);
                if (lView->GetViewCount() > 0)
                {
                    lNextFirst = lNextFirst ? lNextFirst : lView->GetView(0);
                    lNextLast = lView->GetView(lView->GetViewCount() - 1);
                }
            }
            lFirst = lNextFirst;
            lLast = lNextLast;
            if (lFirst)
            {
                lWalk.Remember(lFirst, lDepth + 1, 0);
            }
        }
    }

private:
    struct Place
    {
        const KPlug* mView = nullptr;
        int mIndex = 0;
    };
    static constexpr int kRememberedLevels = 16;

    void Remember(const KPlug* pView, int pDepth, int pIndex) { mPlaces[pDepth % kRememberedLevels] = {pView, pIndex}; }

    int IndexOf(const KPlug* pView, int pDepth)
    {
        const Place& lPlace = mPlaces[pDepth % kRememberedLevels];
        if (lPlace.mView == pView)
        {
            return lPlace.mIndex;
        }
        const KPlug* lParent = pView->GetParent();
        int lIndex = 0;
        while (lIndex < lParent->GetViewCount() && lParent->GetView(lIndex) != pView)
        {
            ++lIndex;
        }
        Remember(pView, pDepth, lIndex);
        return lIndex;
    }

    // The view after pView on its level (pDepth below the top); null when
    // none follows it.
    KPlug* NextAtDepth(KPlug* pView, int pDepth)
    {
        KPlug* lChild = pView;
        for (int lDepth = pDepth; lDepth > 0; --lDepth)
        {
            KPlug* lParent = lChild->GetParent();
            for (int i = IndexOf(lChild, lDepth) + 1; i < lParent->GetViewCount(); ++i)
            {
                if (KPlug* lFound = FirstAtDepth(lParent->GetView(i), i, lDepth, pDepth))
                {
                    return lFound;
                }
            }
            lChild = lParent;
        }
        return nullptr;
    }

    // The first view pDepth below the top within pRoot's views (pRoot itself
    // when it is that deep), pRoot being pRootDepth below the top and at
    // pRootIndex among its parent's views; null when there is none.
    KPlug* FirstAtDepth(KPlug* pRoot, int pRootIndex, int pRootDepth, int pDepth)
    {
        Remember(pRoot, pRootDepth, pRootIndex);
        KPlug* lView = pRoot;
        int lDepth = pRootDepth;
        while (lDepth < pDepth)
        {
            if (lView->GetViewCount() > 0)
            {
                lView = lView->GetView(0);
                Remember(lView, ++lDepth, 0);
                continue;
            }
            // A view without views this deep: on to the next one within pRoot.
            for (;;)
            {
                if (lView == pRoot)
                {
                    return nullptr;
                }
                KPlug* lParent = lView->GetParent();
                const int lNext = IndexOf(lView, lDepth) + 1;
                if (lNext < lParent->GetViewCount())
                {
                    lView = lParent->GetView(lNext);
                    Remember(lView, lDepth, lNext);
                    break;
                }
                lView = lParent;
                --lDepth;
            }
        }
        return lView;
    }

    Place mPlaces[kRememberedLevels];
};

template <class Visit>
void VisitViews(const KPlug* pPlug, Visit pVisit)
{
    ViewLevelWalk::Run(pPlug, pVisit);
}
} // namespace

namespace {
KPlugFilter* NoneFilter()
{
    return KPlugClassGetFilter(-1);
}
} // namespace

// Without a parent it stands at depth 0, where only itself is its own
// ancestor; its depth and parent read the same before its construction.
const KFbxClassIdInfo gKPlugNoPublicClass("", nullptr, nullptr);

KPlug::KPlug()
    : mParent(nullptr), mListeners(nullptr), mFilter(NoneFilter()),
      mStateFlags(eKPlugAcceptsSources | eKPlugAcceptsDestinations | eKPlugConstructed), mDisconnectDepth(0),
      mChildChangedDeferred(false), mChildren(16), mHandle(nullptr), mOneSidedDestinations(nullptr)
{
    KPlugCountConstructed();
}

KPlug::~KPlug()
{
    // A plug that goes bare, as most do, has nothing to walk.
    if (HoldsNoConnection() && mChildren.GetCount() == 0)
    {
        mConnections.Free();
    }
    else
    {
        DisconnectAllAndChildren();
        UnlinkRemaining();
    }
    delete mOneSidedDestinations;
    if (mParent && HasStateFlag(eKPlugView))
    {
        LeaveParentViews();
    }
    KPlugHandleRelease(this, mHandle);
    if (mListeners)
    {
        PurgeListeners();
        for (int i = 0; i < mListeners->GetCount(); ++i)
        {
            delete static_cast<KPlugListener*>((*mListeners)[i]);
        }
        delete mListeners;
    }
    KPlugCountDestroyed();
}

void* KPlug::GetInterface(uint32_t pInterfaceId, int)
{
    if (pInterfaceId == kInterfaceIKObject || pInterfaceId == kInterfaceICallback || pInterfaceId == kInterfaceKPlug)
    {
        return static_cast<KPlug*>(this);
    }
    return nullptr;
}

void KPlug::Construct(KWorld*) {}

void KPlug::Destruct()
{
    NotifyPlugEvent(nullptr, eKPlugDestroyed, this, nullptr, nullptr, nullptr);
    mStateFlags |= eKPlugDestroying;
    if (!HoldsNoConnection() || mChildren.GetCount() > 0)
    {
        DisconnectAllAndChildren();
    }
}

void KPlug::ResetStateFlag() {}

bool KPlug::Is(int pClassIndex) const
{
    return GetClassInfo()->Is(pClassIndex);
}

int KPlug::GetClassId() const
{
    return GetClassInfo()->GetIndex();
}

const char* KPlug::GetClassName() const
{
    return GetClassInfo()->mName;
}

KPlugClassInfo* KPlug::GetClassInfo() const
{
    return &gPlugClassInfo_KPlug;
}

int KPlug::GetTypeId() const
{
    return 2;
}

const char* KPlug::GetTypeName() const
{
    return "";
}

KPlug* KPlug::CreateInstance(int)
{
    KPlug* lPlug = new (std::nothrow) KPlug;
    if (lPlug)
    {
        lPlug->Construct(nullptr);
    }
    return lPlug;
}

bool KPlug::IsConnectionPending(KPlug* pA, KPlug* pB)
{
    return mParent ? mParent->IsConnectionPending(pA, pB) : false;
}

bool KPlug::IsUnused(int)
{
    return mParent != nullptr;
}

bool KPlug::NotifyValueEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                             const void* pWord2, const void* pWord3)
{
    if (mParent && !HasStateFlag(eKPlugEventRoot))
    {
        return mParent->NotifyValueEvent(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
    }
    CallValueListeners(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
    return true;
}

bool KPlug::NotifyPlugEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1, const void* pWord2,
                            const void* pWord3)
{
    if (mParent && !HasStateFlag(eKPlugEventRoot))
    {
        return mParent->NotifyPlugEvent(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
    }
    CallPlugListeners(pRoute, pKind, pSender, pWord1, pWord2, pWord3);
    return true;
}

bool KPlug::NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                                  uint8_t pFlags, KPlug* pExtra)
{
    if (mParent && !HasStateFlag(eKPlugEventRoot))
    {
        const KPlugRoute lLink = {pRoute, this};
        return mParent->NotifyConnectionEvent(&lLink, pKind, pSender, pIndex, pOther, pFlags, pExtra);
    }
    CallConnectionListeners(pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
    return true;
}

bool KPlug::TakeUnheardConnectionEvent(int, int, KPlug*, uint8_t, bool&)
{
    return false;
}

bool KPlug::IsQuietEnd(bool) const
{
    return false;
}

bool KPlug::TakeQuietConnectionEvent(int, int, KPlug*, uint8_t)
{
    return false;
}

// Six times per connection: inline, so that the class's answer is asked
// straight from each step.
inline bool KPlug::NotifyEnd(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags)
{
    bool lAnswer = true;
    if (TakeUnheardConnectionEvent(pKind, pIndex, pOther, pFlags, lAnswer))
    {
        return lAnswer;
    }
    return NotifyConnectionEvent(nullptr, pKind, this, pIndex, pOther, pFlags, nullptr);
}

void KPlug::OnChildChanged(KPlug* pPlug)
{
    if (mParent)
    {
        mParent->OnChildChanged(pPlug);
    }
}

bool KPlug::SetParent(KPlug* pParent)
{
    if (pParent == mParent)
    {
        return false;
    }
    if (pParent)
    {
        SetParent(nullptr);
        mParent = pParent;
        if (HasStateFlag(eKPlugView))
        {
            JoinParentViews();
        }
        return true;
    }
    if (HasStateFlag(eKPlugView))
    {
        LeaveParentViews();
    }
    mParent = nullptr;
    return true;
}

int KPlug::GetChildCount() const
{
    return 0;
}

KPlug* KPlug::GetChild(int) const
{
    return nullptr;
}

bool KPlug::AddChild(KPlug* pPlug)
{
    if (!pPlug || pPlug->mParent == this)
    {
        return false;
    }
    if (pPlug->mParent)
    {
        pPlug->mParent->RemoveChild(pPlug);
    }
    pPlug->SetParent(this);
    return true;
}

bool KPlug::RemoveChild(KPlug* pPlug)
{
    if (!pPlug || pPlug->mParent != this)
    {
        return false;
    }
    pPlug->SetParent(nullptr);
    return true;
}

void KPlug::BeginChange()
{
    NotifyConnectionEvent(nullptr, eKPlugBeginChange, this, -1, nullptr, 0, nullptr);
}

void KPlug::EndChange()
{
    NotifyConnectionEvent(nullptr, eKPlugEndChange, this, -1, nullptr, 0, nullptr);
}

void KPlug::BeforeDisconnect() {}

void KPlug::AfterDisconnect() {}

bool KPlug::IsValid() const
{
    return true;
}

KObject* KPlug::AsKObject()
{
    return nullptr;
}

const KFbxClassIdInfo* KPlug::GetPublicClass() const
{
    return nullptr;
}

void KPlug::PublicClassChanged()
{
    const KFbxClassIdInfo* lClass = GetPublicClass();
    const auto lRetag = [this, lClass](KPlug* pHolder) {
        pHolder->mConnections.SetPublicClass(this, lClass);
        VisitViews(pHolder, [this, lClass](KPlug* pView) { pView->mConnections.SetPublicClass(this, lClass); });
    };
    for (int i = 0; i < GetDstCount(); ++i)
    {
        if (KPlug* lDestination = GetDst(i))
        {
            lRetag(lDestination);
        }
    }
    for (int i = 0; i < GetSrcCount(); ++i)
    {
        if (KPlug* lSource = GetSrc(i))
        {
            lRetag(lSource);
        }
    }
    for (int i = 0; mOneSidedDestinations && i < mOneSidedDestinations->GetCount(); ++i)
    {
        lRetag(static_cast<KPlug*>(mOneSidedDestinations->GetAt(i)));
    }
}

void KPlug::SetStateFlag(uint32_t pBits, bool pOn)
{
    mStateFlags = pOn ? (mStateFlags | pBits) : (mStateFlags & ~pBits);
}

KPlugHandle* KPlug::GetHandle()
{
    if (mHandle && !KPlugHandleIsCurrent(this, mHandle))
    {
        // Its cell went with a stopped plug system.
        mHandle = nullptr;
    }
    if (!mHandle)
    {
        mHandle = KPlugHandleTake(this);
    }
    return mHandle;
}

// Asks this plug whether it takes pOther as a source (pTakesSource) or as a
// destination: its state bit, its filter, then its own answer.
bool KPlug::Accepts(bool pTakesSource, const KPlug* pOther) const
{
    return HasStateFlag(pTakesSource ? eKPlugAcceptsSources : eKPlugAcceptsDestinations) && mFilter->Accept(pOther);
}

bool KPlug::Ask(bool pTakesSource, KPlug* pOther)
{
    return Accepts(pTakesSource, pOther) &&
           NotifyEnd(pTakesSource ? eKPlugAskSource : eKPlugAskDestination, -1, pOther, 0);
}

// Where an entry inserted at pParentIndex of this plug's list lands in pView:
// after the view's entries that stand before that index in this plug's list.
int KPlug::ViewPosition(const KPlug* pView, bool pSources, int pParentIndex) const
{
    if (pParentIndex < 0)
    {
        return -1;
    }
    const int lParentCount = pSources ? GetSrcCount() : GetDstCount();
    const int lViewCount = pSources ? pView->GetSrcCount() : pView->GetDstCount();
    if (pParentIndex >= lParentCount)
    {
        return lViewCount;
    }
    int lPosition = 0;
    for (int k = 0; k < pParentIndex && lPosition < lViewCount; ++k)
    {
        const KConnection lParentEntry = pSources ? mConnections.Src(k) : mConnections.Dst(k);
        const KConnection lViewEntry =
            pSources ? pView->mConnections.Src(lPosition) : pView->mConnections.Dst(lPosition);
        if (lViewEntry.mPlug == lParentEntry.mPlug)
        {
            ++lPosition;
        }
    }
    return lPosition;
}

void KPlug::AcceptingViews(bool pSources, KPlug* pOther, int pPosition, ViewSlotList& pSlots)
{
    // A view only ever holds what the view it views holds: a refusing view's
    // own views are not asked.
    const auto lAdd = [&pSlots, pSources, pOther](KPlug* pViewed, int pViewedPosition) {
        for (int i = 0; i < pViewed->GetViewCount(); ++i)
        {
            KPlug* lView = pViewed->GetView(i);
            if (lView->Ask(pSources, pOther))
            {
                pSlots.push_back({lView, pViewed->ViewPosition(lView, pSources, pViewedPosition)});
            }
        }
    };
    lAdd(this, pPosition);
    for (size_t i = 0; i < pSlots.size(); ++i)
    {
        lAdd(pSlots[i].mView, pSlots[i].mPosition);
    }
}

void KPlug::AllViews(ViewList& pViews) const
{
    const size_t lFirst = pViews.size();
    for (int i = 0; i < GetViewCount(); ++i)
    {
        pViews.push_back(GetView(i));
    }
    for (size_t i = lFirst; i < pViews.size(); ++i)
    {
        const KPlug* lViewed = pViews[i];
        for (int k = 0; k < lViewed->GetViewCount(); ++k)
        {
            pViews.push_back(lViewed->GetView(k));
        }
    }
}

KPlug::DisconnectScope::DisconnectScope(KPlug* pPlug) : mPlug(pPlug)
{
    ++mPlug->mDisconnectDepth;
}

// The plug may be destroyed by the deferred call: nothing touches it after.
KPlug::DisconnectScope::~DisconnectScope()
{
    if (--mPlug->mDisconnectDepth > 0 || !mPlug->mChildChangedDeferred)
    {
        return;
    }
    mPlug->mChildChangedDeferred = false;
    if (!mPlug->HasStateFlag(eKPlugDestroying))
    {
        mPlug->OnChildChanged(mPlug);
    }
}

// A connection on its way in: the two ends it joins (once asked, the plugs at
// the top of the view chains the caller named), its flags, and where it goes
// in each end's list.
struct KPlug::Connecting
{
    KPlug* mSource;
    KPlug* mDestination;
    uint8_t mFlags;
    int mDstPosition;
    int mSrcPosition;

    bool OneSided() const { return (mFlags & kKPlugConnectionOneSided) != 0; }

    // Decided once, before anything is asked: while the two ends are quiet,
    // nothing but their own effects runs until the connection is made, so
    // the answer holds for the asks and the before-events it passes by.
    // Neither end is a view nor has views, so the ends named hold it.
    bool EndsAreQuiet() const
    {
        return mSource && mDestination && mSource != mDestination && mDestination->IsQuietEnd(true) &&
               mSource->IsQuietEnd(false);
    }

    // A quiet end takes every plug its state bits and filter let in, and
    // hears nothing before the change: the steps of ConnectPlugs without
    // their events.
    bool ConnectQuietly(const KPlug* pDstBefore, const KPlug* pSrcBefore)
    {
        if (mDestination->HasStateFlag(eKPlugOneSidedTarget))
        {
            mFlags |= kKPlugConnectionOneSided;
        }
        if (!mDestination->Accepts(true, mSource) || (!OneSided() && !mSource->Accepts(false, mDestination)))
        {
            return false;
        }
        FindPositions(pDstBefore, pSrcBefore);
        if (!ReserveEnds(mSource, mDestination, OneSided()) ||
            (OneSided() && !mSource->RecordOneSidedDestination(mDestination)))
        {
            return false;
        }
        LinkEnds(mSource, mDestination, mDstPosition, mSrcPosition, mFlags, true, [] {});
        return true;
    }

    // Asks each pair of plugs from the two named up to the tops of their view
    // chains, where the connection is held; a one-sided target on the way
    // makes it one-sided.
    bool AskUpViewChains()
    {
        for (;;)
        {
            if (!mSource || !mDestination || mSource == mDestination)
            {
                return false;
            }
            if (mDestination->HasStateFlag(eKPlugOneSidedTarget))
            {
                mFlags |= kKPlugConnectionOneSided;
            }
            if (!mDestination->Ask(true, mSource))
            {
                return false;
            }
            if (!OneSided() && !mSource->Ask(false, mDestination))
            {
                return false;
            }
            if (!StepUpFromViews(mSource, mDestination))
            {
                return true;
            }
        }
    }

    // Moves each end that is a view up to its parent; false when neither was.
    static bool StepUpFromViews(KPlug*& pSource, KPlug*& pDestination)
    {
        const bool lSourceIsView = pSource->HasStateFlag(eKPlugView);
        const bool lDestinationIsView = pDestination->HasStateFlag(eKPlugView);
        if (lSourceIsView)
        {
            pSource = pSource->mParent;
        }
        if (lDestinationIsView)
        {
            pDestination = pDestination->mParent;
        }
        return lSourceIsView || lDestinationIsView;
    }

    void TellEndsBefore() const
    {
        mDestination->NotifyEnd(eKPlugBeforeSrcConnect, -1, mSource, mFlags);
        if (!OneSided())
        {
            mSource->NotifyEnd(eKPlugBeforeDstConnect, -1, mDestination, mFlags);
        }
    }

    // Before the entry of the plug named, or at the end of the list when it
    // names none or one the list does not hold.
    void FindPositions(const KPlug* pDstBefore, const KPlug* pSrcBefore)
    {
        mDstPosition = pSrcBefore ? mDestination->FindSrc(pSrcBefore) : -1;
        if (mDstPosition < 0)
        {
            mDstPosition = mDestination->GetSrcCount();
        }
        mSrcPosition = -1;
        if (!OneSided())
        {
            mSrcPosition = pDstBefore ? mSource->FindDst(pDstBefore) : -1;
            if (mSrcPosition < 0)
            {
                mSrcPosition = mSource->GetDstCount();
            }
        }
    }

    bool HasViews() const
    {
        return mDestination->GetViewCount() > 0 || (!OneSided() && mSource->GetViewCount() > 0);
    }

    bool LinkWithoutViews() const
    {
        if (!ReserveEnds(mSource, mDestination, OneSided()) ||
            (OneSided() && !mSource->RecordOneSidedDestination(mDestination)))
        {
            return false;
        }
        LinkEnds(mSource, mDestination, mDstPosition, mSrcPosition, mFlags, false, [] {});
        return true;
    }

    bool LinkWithViews() const
    {
        ViewScratch lScratch;
        ViewSlotList lDstViews(&lScratch);
        ViewSlotList lSrcViews(&lScratch);
        if (!ListAcceptingViews(lDstViews, lSrcViews))
        {
            return false;
        }
        TellViewsBefore(lDstViews, lSrcViews);
        if (!ReserveEverywhere(lDstViews, lSrcViews))
        {
            return false;
        }
        // The two ends change and are told first; the views follow them.
        LinkEnds(mSource, mDestination, mDstPosition, mSrcPosition, mFlags, false,
                 [&] { InsertIntoViews(lDstViews, lSrcViews); });
        TellViewsAfter(lDstViews, lSrcViews);
        return true;
    }

    // A refused list is refused room: nothing is connected.
    bool ListAcceptingViews(ViewSlotList& pDstViews, ViewSlotList& pSrcViews) const
    {
        return KMemoryTry([&] {
            if (mDestination->GetViewCount() > 0)
            {
                mDestination->AcceptingViews(true, mSource, mDstPosition, pDstViews);
            }
            if (!OneSided() && mSource->GetViewCount() > 0)
            {
                mSource->AcceptingViews(false, mDestination, mSrcPosition, pSrcViews);
            }
        });
    }

    void TellViewsBefore(const ViewSlotList& pDstViews, const ViewSlotList& pSrcViews) const
    {
        for (const ViewSlot& lSlot : pDstViews)
        {
            lSlot.mView->NotifyConnectionEvent(nullptr, eKPlugBeforeSrcConnect, lSlot.mView, -1, mSource, mFlags,
                                               nullptr);
        }
        for (const ViewSlot& lSlot : pSrcViews)
        {
            lSlot.mView->NotifyConnectionEvent(nullptr, eKPlugBeforeDstConnect, lSlot.mView, -1, mDestination, mFlags,
                                               nullptr);
        }
    }

    // Room first, everywhere, so that running out of memory leaves no end
    // recording a connection the other does not.
    bool ReserveEverywhere(const ViewSlotList& pDstViews, const ViewSlotList& pSrcViews) const
    {
        bool lRoom = ReserveEnds(mSource, mDestination, OneSided());
        for (const ViewSlot& lSlot : pDstViews)
        {
            lRoom = lRoom && lSlot.mView->mConnections.Reserve();
        }
        for (const ViewSlot& lSlot : pSrcViews)
        {
            lRoom = lRoom && lSlot.mView->mConnections.Reserve();
        }
        return lRoom && (!OneSided() || mSource->RecordOneSidedDestination(mDestination));
    }

    // Each view's position, past the end of its list by now, appends.
    void InsertIntoViews(ViewSlotList& pDstViews, ViewSlotList& pSrcViews) const
    {
        for (ViewSlot& lSlot : pDstViews)
        {
            if (lSlot.mPosition < 0 || lSlot.mPosition > lSlot.mView->GetSrcCount())
            {
                lSlot.mPosition = lSlot.mView->GetSrcCount();
            }
            lSlot.mView->mConnections.InsertSrc(lSlot.mPosition, mSource, mFlags);
        }
        for (ViewSlot& lSlot : pSrcViews)
        {
            if (lSlot.mPosition < 0 || lSlot.mPosition > lSlot.mView->GetDstCount())
            {
                lSlot.mPosition = lSlot.mView->GetDstCount();
            }
            lSlot.mView->mConnections.InsertDst(lSlot.mPosition, mDestination, mFlags);
        }
    }

    void TellViewsAfter(const ViewSlotList& pDstViews, const ViewSlotList& pSrcViews) const
    {
        for (const ViewSlot& lSlot : pDstViews)
        {
            lSlot.mView->NotifyConnectionEvent(nullptr, eKPlugAfterSrcConnect, lSlot.mView, lSlot.mPosition, mSource,
                                               mFlags, nullptr);
        }
        for (const ViewSlot& lSlot : pSrcViews)
        {
            lSlot.mView->NotifyConnectionEvent(nullptr, eKPlugAfterDstConnect, lSlot.mView, lSlot.mPosition,
                                               mDestination, mFlags, nullptr);
        }
    }
};

bool KPlug::ConnectPlugs(KPlug* pSource, KPlug* pDstBefore, KPlug* pDestination, KPlug* pSrcBefore, uint8_t pFlags)
{
    Connecting lConnection{pSource, pDestination, pFlags, -1, -1};
    if (lConnection.EndsAreQuiet())
    {
        return lConnection.ConnectQuietly(pDstBefore, pSrcBefore);
    }
    if (!lConnection.AskUpViewChains())
    {
        return false;
    }
    lConnection.TellEndsBefore();
    lConnection.FindPositions(pDstBefore, pSrcBefore);
    // Most plugs have no views: their connections need no view lists.
    return lConnection.HasViews() ? lConnection.LinkWithViews() : lConnection.LinkWithoutViews();
}

// Room for one more entry at each end that records the connection.
bool KPlug::ReserveEnds(KPlug* pSource, KPlug* pDestination, bool pOneSided)
{
    return pDestination->mConnections.Reserve() && (pOneSided || pSource->mConnections.Reserve());
}

bool KPlug::RecordOneSidedDestination(KPlug* pDestination)
{
    if (!mOneSidedDestinations)
    {
        mOneSidedDestinations = new (std::nothrow) KPointerArray(16);
    }
    return mOneSidedDestinations && mOneSidedDestinations->Add(pDestination) >= 0;
}

// Records the connection at both ends, where ReserveEnds made room, then
// pInsertIntoViews, then the after-events of the two ends (quietly, for a
// connection between quiet ends, while each end stays quiet).
template <class InsertIntoViews>
void KPlug::LinkEnds(KPlug* pSource, KPlug* pDestination, int pDstPosition, int pSrcPosition, uint8_t pFlags,
                     bool pQuiet, const InsertIntoViews& pInsertIntoViews)
{
    const bool lOneSided = (pFlags & kKPlugConnectionOneSided) != 0;
    const int lDstPosition = pDstPosition > pDestination->GetSrcCount() ? pDestination->GetSrcCount() : pDstPosition;
    pDestination->mConnections.InsertSrc(lDstPosition, pSource, pFlags);
    int lSrcPosition = pSrcPosition;
    if (!lOneSided)
    {
        lSrcPosition = lSrcPosition > pSource->GetDstCount() ? pSource->GetDstCount() : lSrcPosition;
        pSource->mConnections.InsertDst(lSrcPosition, pDestination, pFlags);
    }
    pInsertIntoViews();
    if (!(pQuiet && pDestination->TakeQuietConnectionEvent(eKPlugAfterSrcConnect, lDstPosition, pSource, pFlags)))
    {
        pDestination->NotifyEnd(eKPlugAfterSrcConnect, lDstPosition, pSource, pFlags);
    }
    if (!lOneSided &&
        !(pQuiet && pSource->TakeQuietConnectionEvent(eKPlugAfterDstConnect, lSrcPosition, pDestination, pFlags)))
    {
        pSource->NotifyEnd(eKPlugAfterDstConnect, lSrcPosition, pDestination, pFlags);
    }
}

bool KPlug::Connect(KPlug* pSource, KPlug* pDestination, uint8_t pFlags)
{
    return ConnectPlugs(pSource, nullptr, pDestination, nullptr, pFlags);
}

bool KPlug::ConnectAt(KPlug* pSource, int pDstIndexInSource, KPlug* pDestination, int pSrcIndexInDestination,
                      uint8_t pFlags)
{
    KPlug* lDstBefore = nullptr;
    if (pSource && pDstIndexInSource >= 0 && pDstIndexInSource < pSource->GetDstCount())
    {
        lDstBefore = pSource->GetDst(pDstIndexInSource);
    }
    KPlug* lSrcBefore = nullptr;
    if (pDestination && pSrcIndexInDestination >= 0 && pSrcIndexInDestination < pDestination->GetSrcCount())
    {
        lSrcBefore = pDestination->GetSrc(pSrcIndexInDestination);
    }
    return ConnectPlugs(pSource, lDstBefore, pDestination, lSrcBefore, pFlags);
}

bool KPlug::ConnectSrc(KPlug* pPlug, uint8_t pFlags)
{
    return ConnectPlugs(pPlug, nullptr, this, nullptr, pFlags);
}

bool KPlug::ConnectDst(KPlug* pPlug, uint8_t pFlags)
{
    return ConnectPlugs(this, nullptr, pPlug, nullptr, pFlags);
}

bool KPlug::ConnectSrcAt(int pIndex, KPlug* pPlug, uint8_t pFlags)
{
    return ConnectAt(pPlug, -1, this, pIndex, pFlags);
}

bool KPlug::ConnectDstAt(int pIndex, KPlug* pPlug, uint8_t pFlags)
{
    return ConnectAt(this, pIndex, pPlug, -1, pFlags);
}

// A connection on its way out: the two ends that hold it (the plugs at the top
// of the view chains the caller named), its entries' indexes at each end, and
// the flags the events carry.
struct KPlug::Disconnecting
{
    KPlug* mSource;
    KPlug* mDestination;
    int mDstIndex;
    int mSrcIndex;
    bool mDestinationHeld;
    bool mSourceHeld;
    uint8_t mFlags;

    bool ClimbViewChains()
    {
        for (;;)
        {
            if (!mSource || !mDestination)
            {
                return false;
            }
            if (!Connecting::StepUpFromViews(mSource, mDestination))
            {
                return true;
            }
        }
    }

    // The ends' state bits and filters decide; nobody is asked.
    bool EndsAccept() const
    {
        return mDestination->HasStateFlag(eKPlugAcceptsSources) && mDestination->mFilter->Accept(mSource) &&
               mSource->HasStateFlag(eKPlugAcceptsDestinations) && mSource->mFilter->Accept(mDestination);
    }

    // False when neither end holds the connection.
    bool FindEntries()
    {
        mDstIndex = mDestination->FindSrc(mSource);
        mSrcIndex = mSource->FindDst(mDestination);
        if (mDstIndex < 0 && mSrcIndex < 0)
        {
            return false;
        }
        mFlags = mDstIndex >= 0 ? mDestination->GetSrcFlags(mDstIndex) : mSource->GetDstFlags(mSrcIndex);
        mDestinationHeld = mDstIndex >= 0;
        mSourceHeld = mSrcIndex >= 0;
        return true;
    }

    // A refused list leaves the connection as it is; a plug being destroyed
    // then drops it without events (UnlinkRemaining).
    bool ListAcceptingViews(ViewList& pDstViews, ViewList& pSrcViews) const
    {
        if (!KMemoryTry([&] {
                if (mDestinationHeld)
                {
                    mDestination->AllViews(pDstViews);
                }
                if (mSourceHeld)
                {
                    mSource->AllViews(pSrcViews);
                }
            }))
        {
            return false;
        }
        KPlug* const lSource = mSource;
        KPlug* const lDestination = mDestination;
        if (mDestinationHeld)
        {
            pDstViews.erase(std::remove_if(pDstViews.begin(), pDstViews.end(),
                                           [lSource](const KPlug* pView) {
                                               return !pView->HasStateFlag(eKPlugAcceptsSources) ||
                                                      !pView->mFilter->Accept(lSource);
                                           }),
                            pDstViews.end());
        }
        if (mSourceHeld)
        {
            pSrcViews.erase(std::remove_if(pSrcViews.begin(), pSrcViews.end(),
                                           [lDestination](const KPlug* pView) {
                                               return !pView->HasStateFlag(eKPlugAcceptsDestinations) ||
                                                      !pView->mFilter->Accept(lDestination);
                                           }),
                            pSrcViews.end());
        }
        return true;
    }

    // Opens the ends' bracket (BeforeDisconnect), then tells the ends and the
    // views.
    void TellBefore(const ViewList& pDstViews, const ViewList& pSrcViews) const
    {
        mDestination->BeforeDisconnect();
        mSource->BeforeDisconnect();
        if (mDestinationHeld)
        {
            mDestination->NotifyEnd(eKPlugBeforeSrcDisconnect, mDstIndex, mSource, mFlags);
        }
        if (mSourceHeld)
        {
            mSource->NotifyEnd(eKPlugBeforeDstDisconnect, mSrcIndex, mDestination, mFlags);
        }
        for (KPlug* lView : pDstViews)
        {
            lView->NotifyConnectionEvent(nullptr, eKPlugBeforeSrcDisconnect, lView, -1, mSource, mFlags, nullptr);
        }
        for (KPlug* lView : pSrcViews)
        {
            lView->NotifyConnectionEvent(nullptr, eKPlugBeforeDstDisconnect, lView, -1, mDestination, mFlags,
                                         nullptr);
        }
    }

    // The handlers of the before events may have changed the lists: the
    // entries are found again everywhere, the views' with a list of their
    // own, refused as a whole.
    bool FindEntriesAgain(std::pmr::memory_resource* pScratch, ViewSlotList& pDstRemoved,
                          ViewSlotList& pSrcRemoved)
    {
        mDstIndex = mDestinationHeld ? mDestination->FindSrc(mSource) : -1;
        mSrcIndex = mSourceHeld ? mSource->FindDst(mDestination) : -1;
        ViewList lViews(pScratch);
        return KMemoryTry([&] {
            if (mDestinationHeld)
            {
                mDestination->AllViews(lViews);
                for (KPlug* lView : lViews)
                {
                    const int lIndex = lView->FindSrc(mSource);
                    if (lIndex >= 0)
                    {
                        pDstRemoved.push_back({lView, lIndex});
                    }
                }
            }
            if (mSourceHeld)
            {
                lViews.clear();
                mSource->AllViews(lViews);
                for (KPlug* lView : lViews)
                {
                    const int lIndex = lView->FindDst(mDestination);
                    if (lIndex >= 0)
                    {
                        pSrcRemoved.push_back({lView, lIndex});
                    }
                }
            }
        });
    }

    void RemoveEntries(const ViewSlotList& pDstRemoved, const ViewSlotList& pSrcRemoved) const
    {
        if (mDstIndex >= 0)
        {
            const bool lOneSided = (mDestination->GetSrcFlags(mDstIndex) & kKPlugConnectionOneSided) != 0;
            mDestination->mConnections.RemoveSrc(mDstIndex);
            if (lOneSided)
            {
                mSource->ForgetOneSidedDestination(mDestination);
            }
        }
        if (mSrcIndex >= 0)
        {
            mSource->mConnections.RemoveDst(mSrcIndex);
        }
        for (const ViewSlot& lSlot : pDstRemoved)
        {
            lSlot.mView->mConnections.RemoveSrc(lSlot.mPosition);
        }
        for (const ViewSlot& lSlot : pSrcRemoved)
        {
            lSlot.mView->mConnections.RemoveDst(lSlot.mPosition);
        }
    }

    void TellAfter(const ViewSlotList& pDstRemoved, const ViewSlotList& pSrcRemoved) const
    {
        if (mDstIndex >= 0)
        {
            mDestination->NotifyEnd(eKPlugAfterSrcDisconnect, mDstIndex, mSource, mFlags);
        }
        if (mSrcIndex >= 0)
        {
            mSource->NotifyEnd(eKPlugAfterDstDisconnect, mSrcIndex, mDestination, mFlags);
        }
        for (const ViewSlot& lSlot : pDstRemoved)
        {
            lSlot.mView->NotifyConnectionEvent(nullptr, eKPlugAfterSrcDisconnect, lSlot.mView, lSlot.mPosition,
                                               mSource, mFlags, nullptr);
        }
        for (const ViewSlot& lSlot : pSrcRemoved)
        {
            lSlot.mView->NotifyConnectionEvent(nullptr, eKPlugAfterDstDisconnect, lSlot.mView, lSlot.mPosition,
                                               mDestination, mFlags, nullptr);
        }
    }

    void CloseBracket() const
    {
        mDestination->AfterDisconnect();
        mSource->AfterDisconnect();
    }

    // Closes the bracket, then lets each end react to its changed lists unless
    // the change is still pending.
    void CloseBracketAndTellChanged() const
    {
        CloseBracket();
        if (!mSource->IsConnectionPending(mDestination, mSource))
        {
            mDestination->OnChildChanged(mDestination);
            mSource->OnChildChanged(mSource);
        }
    }
};

bool KPlug::Disconnect(KPlug* pSource, KPlug* pDestination)
{
    Disconnecting lDisconnection{pSource, pDestination, -1, -1, false, false, 0};
    if (!lDisconnection.ClimbViewChains() || !lDisconnection.EndsAccept() || !lDisconnection.FindEntries())
    {
        return false;
    }
    // Declared source first: the destination's deferred change runs first.
    const DisconnectScope lSourceScope(lDisconnection.mSource);
    const DisconnectScope lDestinationScope(lDisconnection.mDestination);
    ViewScratch lScratch;
    ViewList lDstViews(&lScratch);
    ViewList lSrcViews(&lScratch);
    if (!lDisconnection.ListAcceptingViews(lDstViews, lSrcViews))
    {
        return false;
    }
    lDisconnection.TellBefore(lDstViews, lSrcViews);
    ViewSlotList lDstRemoved(&lScratch);
    ViewSlotList lSrcRemoved(&lScratch);
    if (!lDisconnection.FindEntriesAgain(&lScratch, lDstRemoved, lSrcRemoved))
    {
        // Nothing was removed: the bracket opened above is closed as it is.
        lDisconnection.CloseBracket();
        return false;
    }
    lDisconnection.RemoveEntries(lDstRemoved, lSrcRemoved);
    lDisconnection.TellAfter(lDstRemoved, lSrcRemoved);
    lDisconnection.CloseBracketAndTellChanged();
    return true;
}

bool KPlug::DisconnectSrc(KPlug* pPlug)
{
    return Disconnect(pPlug, this);
}

bool KPlug::DisconnectDst(KPlug* pPlug)
{
    return Disconnect(this, pPlug);
}

bool KPlug::DisconnectSrcAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetSrcCount())
    {
        return false;
    }
    return Disconnect(GetSrc(pIndex), this);
}

bool KPlug::DisconnectDstAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetDstCount())
    {
        return false;
    }
    return Disconnect(this, GetDst(pIndex));
}

// Handlers may remove several entries at a time: the walk re-reads the count
// after every step.
void KPlug::DisconnectAllOnSide(bool pSources)
{
    const DisconnectScope lScope(this);
    const auto lCount = [this, pSources] { return pSources ? GetSrcCount() : GetDstCount(); };
    int lIndex = lCount() - 1;
    while (lIndex >= 0 && lIndex < lCount())
    {
        if (pSources ? GetSrc(lIndex) : GetDst(lIndex))
        {
            if (pSources)
            {
                DisconnectSrcAt(lIndex);
            }
            else
            {
                DisconnectDstAt(lIndex);
            }
        }
        lIndex = lIndex >= lCount() ? lCount() - 1 : lIndex - 1;
    }
}

void KPlug::DisconnectAllSrc()
{
    DisconnectAllOnSide(true);
}

void KPlug::DisconnectAllDst()
{
    DisconnectAllOnSide(false);
}

void KPlug::DisconnectAllAndChildren()
{
    if (HoldsNoConnection() && mChildren.GetCount() == 0)
    {
        return;
    }
    if (!HasStateFlag(eKPlugView))
    {
        DisconnectAllSrc();
        DisconnectAllDst();
        // Each disconnection may empty the list, and a callback may free it.
        for (int i = mOneSidedDestinations ? mOneSidedDestinations->GetCount() - 1 : -1; i >= 0; --i)
        {
            if (mOneSidedDestinations && i < mOneSidedDestinations->GetCount())
            {
                Disconnect(this, static_cast<KPlug*>((*mOneSidedDestinations)[i]));
            }
        }
    }
    for (int i = mChildren.GetCount() - 1; i >= 0; --i)
    {
        if (i >= mChildren.GetCount())
        {
            continue;
        }
        KPlug* lChild = static_cast<KPlug*>(mChildren[i]);
        lChild->LeaveParentViews();
        lChild->mParent = nullptr;
        if (lChild->HasStateFlag(eKPlugEventRoot))
        {
            lChild->mStateFlags |= eKPlugDestroying;
            lChild->Destroy(0);
        }
    }
}

void KPlug::SendReplaceEvents(KPlug* pSourceEnd, KPlug* pDestinationEnd, KPlug* pNew, bool pAfter)
{
    const int lDstKind = pAfter ? eKPlugAfterReplaceAtDestination : eKPlugBeforeReplaceAtDestination;
    const int lSrcKind = pAfter ? eKPlugAfterSrcReplaceAtSource : eKPlugBeforeSrcReplaceAtSource;
    pDestinationEnd->NotifyConnectionEvent(nullptr, lDstKind, pDestinationEnd, -1, pSourceEnd, 0, pNew);
    pSourceEnd->NotifyConnectionEvent(nullptr, lSrcKind, pSourceEnd, -1, pDestinationEnd, 0, pNew);
    // The views are listed before any is told, so that a handler changing
    // them does not change who is told; without memory for the list they are
    // told as they are walked.
    ViewScratch lScratch;
    ViewList lViews(&lScratch);
    const auto lTellViews = [&lViews](KPlug* pEnd, const auto& pTell) {
        lViews.clear();
        if (KMemoryTry([&] { pEnd->AllViews(lViews); }))
        {
            std::for_each(lViews.begin(), lViews.end(), pTell);
        }
        else
        {
            VisitViews(pEnd, pTell);
        }
    };
    lTellViews(pDestinationEnd, [&](KPlug* pView) {
        pView->NotifyConnectionEvent(nullptr, lDstKind, pView->mParent, -1, pSourceEnd, 0, pNew);
    });
    lTellViews(pSourceEnd, [&](KPlug* pView) {
        pView->NotifyConnectionEvent(nullptr, lSrcKind, pView->mParent, -1, pDestinationEnd, 0, pNew);
    });
}

bool KPlug::ReplaceSrc(KPlug* pOld, KPlug* pNew, int pIndexInNew)
{
    const int lIndex = FindSrc(pOld);
    if (lIndex < 0)
    {
        return false;
    }
    const DisconnectScope lScope(this);
    SendReplaceEvents(pOld, this, pNew, false);
    if (!DisconnectSrcAt(lIndex))
    {
        SendReplaceEvents(pOld, this, pNew, true);
        return false;
    }
    KPlug* lSrcBefore = lIndex < GetSrcCount() ? GetSrc(lIndex) : nullptr;
    KPlug* lDstBefore = nullptr;
    if (pNew && pIndexInNew >= 0 && pIndexInNew < pNew->GetDstCount())
    {
        lDstBefore = pNew->GetDst(pIndexInNew);
    }
    const bool lResult = ConnectPlugs(pNew, lDstBefore, this, lSrcBefore, 0);
    SendReplaceEvents(pOld, this, pNew, true);
    pOld->OnChildChanged(pOld);
    OnChildChanged(this);
    return lResult;
}

bool KPlug::ReplaceDst(KPlug* pOld, KPlug* pNew, int pIndexInNew)
{
    const int lIndex = FindDst(pOld);
    if (lIndex < 0)
    {
        return false;
    }
    const DisconnectScope lScope(this);
    SendReplaceEvents(this, pOld, pNew, false);
    if (!DisconnectDstAt(lIndex))
    {
        SendReplaceEvents(this, pOld, pNew, true);
        return false;
    }
    KPlug* lDstBefore = lIndex < GetDstCount() ? GetDst(lIndex) : nullptr;
    KPlug* lSrcBefore = nullptr;
    if (pNew && pIndexInNew >= 0 && pIndexInNew < pNew->GetSrcCount())
    {
        lSrcBefore = pNew->GetSrc(pIndexInNew);
    }
    const bool lResult = ConnectPlugs(this, lDstBefore, pNew, lSrcBefore, 0);
    SendReplaceEvents(this, pOld, pNew, true);
    OnChildChanged(this);
    pOld->OnChildChanged(pOld);
    return lResult;
}

bool KPlug::SetSrcAt(int pIndex, KPlug* pPlug)
{
    if (pIndex >= GetSrcCount())
    {
        return ConnectSrc(pPlug, 0);
    }
    if (pIndex < 0)
    {
        return false;
    }
    return ReplaceSrc(GetSrc(pIndex), pPlug, -1);
}

bool KPlug::SetDstAt(int pIndex, KPlug* pPlug)
{
    if (pIndex >= GetDstCount())
    {
        return ConnectDst(pPlug, 0);
    }
    if (pIndex < 0)
    {
        return false;
    }
    return ReplaceDst(GetDst(pIndex), pPlug, -1);
}

int KPlug::FindSrc(const KPlug* pPlug) const
{
    return mConnections.FindSrc(pPlug);
}

int KPlug::FindDst(const KPlug* pPlug) const
{
    return mConnections.FindDst(pPlug);
}

KPlug* KPlug::ListsForClass(int pClassIndex)
{
    return pClassIndex == -1 || pClassIndex == gPlugClassIndex_KPlug
               ? this
               : GetFilteredView(KPlugClassGetFilter(pClassIndex));
}

int KPlug::GetSrcCountFiltered(int pClassIndex)
{
    KPlug* lList = ListsForClass(pClassIndex);
    return lList ? lList->GetSrcCount() : 0;
}

KPlug* KPlug::GetSrcAtFiltered(int pIndex, int pClassIndex)
{
    KPlug* lList = ListsForClass(pClassIndex);
    // Callers pass indexes taken from files and public calls: one outside the
    // list reads as no plug instead of past the array.
    if (!lList || pIndex < 0 || pIndex >= lList->GetSrcCount())
    {
        return nullptr;
    }
    return lList->GetSrc(pIndex);
}

int KPlug::GetDstCountFiltered(int pClassIndex)
{
    KPlug* lList = ListsForClass(pClassIndex);
    return lList ? lList->GetDstCount() : 0;
}

KPlug* KPlug::GetDstAtFiltered(int pIndex, int pClassIndex)
{
    KPlug* lList = ListsForClass(pClassIndex);
    // Callers pass indexes taken from files and public calls: one outside the
    // list reads as no plug instead of past the array.
    if (!lList || pIndex < 0 || pIndex >= lList->GetDstCount())
    {
        return nullptr;
    }
    return lList->GetDst(pIndex);
}

namespace {
// Whether a filter reads a plug's own lists: no filter, "None" or KPlug's.
// Only a filter of index -1 or KPlug's can equal one of those two, so the
// usual class filter (index 0) is told apart without the class table.
bool ReadsOwnLists(const KPlugFilter* pFilter)
{
    if (!pFilter)
    {
        return true;
    }
    const int lIndex = pFilter->GetClassIndex();
    if (lIndex != gPlugClassIndex_None && lIndex != gPlugClassIndex_KPlug)
    {
        return false;
    }
    return pFilter->IsEqual(NoneFilter()) || pFilter->IsEqual(KPlugClassGetFilter(gPlugClassIndex_KPlug));
}
} // namespace

KPlug* KPlug::FindFilteredView(KPlugFilter* pFilter)
{
    if (ReadsOwnLists(pFilter))
    {
        return this;
    }
    for (int i = GetViewCount() - 1; i >= 0; --i)
    {
        KPlug* lView = GetView(i);
        if (lView->mFilter->IsEqual(pFilter))
        {
            return lView;
        }
    }
    return nullptr;
}

KPlug* KPlug::GetFilteredView(KPlugFilter* pFilter)
{
    if (KPlug* lFound = FindFilteredView(pFilter))
    {
        return lFound;
    }
    KPlug* lView = CreateInstance(0);
    if (!lView)
    {
        return nullptr;
    }
    AddChild(lView);
    lView->SetConnectionFilter(pFilter, eKPlugView);
    lView->mStateFlags |= eKPlugEventRoot;
    if (lView->mParent != this)
    {
        // It could not join the child list: it would be owned by no one.
        lView->Destroy(0);
        return nullptr;
    }
    return lView;
}

void KPlug::SetConnectionFilter(KPlugFilter* pFilter, uint32_t pViewBit)
{
    mFilter = pFilter ? pFilter : NoneFilter();
    const uint32_t lViewBit = pViewBit & eKPlugView;
    if ((mStateFlags & eKPlugView) == lViewBit)
    {
        return;
    }
    if (lViewBit)
    {
        mStateFlags |= eKPlugView;
        if (mParent)
        {
            JoinParentViews();
        }
    }
    else
    {
        if (mParent)
        {
            LeaveParentViews();
        }
        mStateFlags &= ~uint32_t(eKPlugView);
    }
}

// Joins the parent's child list and mirrors the parent's connections that this
// view's filter accepts, sources then destinations, in order; no event is sent.
// Each entry is judged and copied with the class the parent's entry keeps:
// a view of a long list must not reach every plug it holds.
// A view refused memory for one entry would miss that connection for as long
// as it is kept: it leaves the parent again, with no parent.
void KPlug::JoinParentViews()
{
    mConnections.Free();
    if (mParent->mChildren.Add(this) < 0)
    {
        mParent = nullptr;
        return;
    }
    bool lWhole = true;
    for (int i = 0; lWhole && i < mParent->GetSrcCount(); ++i)
    {
        const KConnection lEntry = mParent->mConnections.Src(i);
        const KFbxClassIdInfo* lClass = mParent->mConnections.SrcClass(i);
        if (HasStateFlag(eKPlugAcceptsSources) && mFilter->AcceptEntry(lEntry.mPlug, lClass))
        {
            lWhole = mConnections.InsertSrc(-1, lEntry.mPlug, lEntry.mFlags, lClass);
        }
    }
    for (int i = 0; lWhole && i < mParent->GetDstCount(); ++i)
    {
        const KConnection lEntry = mParent->mConnections.Dst(i);
        const KFbxClassIdInfo* lClass = mParent->mConnections.DstClass(i);
        if (HasStateFlag(eKPlugAcceptsDestinations) && mFilter->AcceptEntry(lEntry.mPlug, lClass))
        {
            lWhole = mConnections.InsertDst(-1, lEntry.mPlug, lEntry.mFlags, lClass);
        }
    }
    if (!lWhole)
    {
        LeaveParentViews();
        mParent = nullptr;
    }
}

// Leaves the parent's child list; the mirrored entries belong to the parent
// and are dropped with it.
void KPlug::LeaveParentViews()
{
    if (mParent)
    {
        for (int i = mParent->mChildren.GetCount() - 1; i >= 0; --i)
        {
            if (mParent->mChildren[i] == this)
            {
                mParent->mChildren.RemoveAt(i);
                break;
            }
        }
    }
    mConnections.Free();
}

void KPlug::ForgetOneSidedDestination(KPlug* pDestination)
{
    for (int i = mOneSidedDestinations ? mOneSidedDestinations->GetCount() - 1 : -1; i >= 0; --i)
    {
        if ((*mOneSidedDestinations)[i] == pDestination)
        {
            mOneSidedDestinations->RemoveAt(i);
            return;
        }
    }
}

namespace {
void RemoveEveryDst(KConnectionList& pList, const KPlug* pPlug)
{
    for (int i = pList.GetDstCount() - 1; i >= 0; --i)
    {
        if (pList.Dst(i).mPlug == pPlug)
        {
            pList.RemoveDst(i);
        }
    }
}

void RemoveEverySrc(KConnectionList& pList, const KPlug* pPlug)
{
    for (int i = pList.GetSrcCount() - 1; i >= 0; --i)
    {
        if (pList.Src(i).mPlug == pPlug)
        {
            pList.RemoveSrc(i);
        }
    }
}
} // namespace

// Connections that survived the disconnection (an end refused it) would leave
// the far ends pointing at a deleted plug: they are dropped without events.
void KPlug::UnlinkRemaining()
{
    if (HasStateFlag(eKPlugView))
    {
        mConnections.Free();
        return;
    }
    if (HoldsNoConnection())
    {
        mConnections.Free();
        return;
    }
    // Run from the destructor, so it takes no memory: the views are walked.
    const auto lForgetAsDestination = [this](KPlug* pPlug) { RemoveEveryDst(pPlug->mConnections, this); };
    const auto lForgetAsSource = [this](KPlug* pPlug) { RemoveEverySrc(pPlug->mConnections, this); };
    for (int i = 0; i < GetSrcCount(); ++i)
    {
        const KConnection lEntry = mConnections.Src(i);
        if (lEntry.mFlags & kKPlugConnectionOneSided)
        {
            lEntry.mPlug->ForgetOneSidedDestination(this);
            continue;
        }
        lForgetAsDestination(lEntry.mPlug);
        VisitViews(lEntry.mPlug, lForgetAsDestination);
    }
    for (int i = 0; i < GetDstCount(); ++i)
    {
        KPlug* lPlug = mConnections.Dst(i).mPlug;
        lForgetAsSource(lPlug);
        VisitViews(lPlug, lForgetAsSource);
    }
    for (int i = 0; mOneSidedDestinations && i < mOneSidedDestinations->GetCount(); ++i)
    {
        KPlug* lPlug = static_cast<KPlug*>((*mOneSidedDestinations)[i]);
        lForgetAsSource(lPlug);
        VisitViews(lPlug, lForgetAsSource);
    }
    delete mOneSidedDestinations;
    mOneSidedDestinations = nullptr;
    mConnections.Free();
}

KPlugListener* KPlug::AddListener(void* pReceiver, KPlugListener::ValueCallback pValue,
                                  KPlugListener::PlugCallback pPlug, KPlugListener::ConnectionCallback pConnection)
{
    if (!mListeners)
    {
        mListeners = new (std::nothrow) KPointerArray(16);
        if (!mListeners)
        {
            return nullptr;
        }
    }
    KPlugListener* lListener = new (std::nothrow) KPlugListener{pReceiver, pValue, pPlug, pConnection, 1};
    if (lListener && mListeners->Add(lListener) < 0)
    {
        delete lListener;
        lListener = nullptr;
    }
    return lListener;
}

void KPlug::DeactivateListener(KPlugListener* pListener)
{
    if (pListener)
    {
        pListener->mActive = 0;
    }
}

void KPlug::PurgeListeners()
{
    for (int i = mListeners->GetCount() - 1; i >= 0; --i)
    {
        KPlugListener* lListener = static_cast<KPlugListener*>((*mListeners)[i]);
        if (!lListener->mActive)
        {
            mListeners->RemoveAt(i);
            delete lListener;
        }
    }
}

void KPlug::CallValueListeners(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                               const void* pWord2, const void* pWord3)
{
    if (!mListeners)
    {
        return;
    }
    for (int i = 0; i < mListeners->GetCount(); ++i)
    {
        KPlugListener* lListener = static_cast<KPlugListener*>((*mListeners)[i]);
        if (lListener->mActive && lListener->mValue)
        {
            lListener->mValue(lListener->mReceiver, pRoute, pKind, pSender, pWord1, pWord2, pWord3);
        }
    }
    PurgeListeners();
}

bool KPlug::IsHeardAtRoot() const
{
    // Events climb to the first plug without a parent or stopping them there.
    const KPlug* lRoot = this;
    while (lRoot->mParent && !lRoot->HasStateFlag(eKPlugEventRoot))
    {
        lRoot = lRoot->mParent;
    }
    for (int i = 0; lRoot->mListeners && i < lRoot->mListeners->GetCount(); ++i)
    {
        if (static_cast<const KPlugListener*>((*lRoot->mListeners)[i])->mActive)
        {
            return true;
        }
    }
    return false;
}

void KPlug::CallPlugListeners(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                              const void* pWord2, const void* pWord3)
{
    if (!mListeners)
    {
        return;
    }
    for (int i = 0; i < mListeners->GetCount(); ++i)
    {
        KPlugListener* lListener = static_cast<KPlugListener*>((*mListeners)[i]);
        if (lListener->mActive && lListener->mPlug)
        {
            lListener->mPlug(lListener->mReceiver, pRoute, pKind, pSender, pWord1, pWord2, pWord3);
        }
    }
    PurgeListeners();
}

void KPlug::CallConnectionListeners(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                                    uint8_t pFlags, KPlug* pExtra)
{
    if (!mListeners)
    {
        return;
    }
    for (int i = 0; i < mListeners->GetCount(); ++i)
    {
        KPlugListener* lListener = static_cast<KPlugListener*>((*mListeners)[i]);
        if (lListener->mActive && lListener->mConnection)
        {
            lListener->mConnection(lListener->mReceiver, pRoute, pKind, pSender, pIndex, pOther, pFlags, pExtra);
        }
    }
    PurgeListeners();
}
