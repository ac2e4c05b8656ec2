// Public objects: construction of the private part, names and prefixes,
// connections by class id, the scene link and destruction of dependents.
#include "fbxfilesdk/object/kfbxobject.h"

#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <new>
#include <stdexcept>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxobjectwatch.h"
#include "fbxfilesdk/object/kfbxregistryhooks.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kpropertynameindex.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// The walks over an object's sources (destroying with dependents, joining a
// scene) recurse only this many walks deep; below that the innermost walk
// takes the deeper objects on its own stack, so a chain as long as a file
// makes it costs no call depth. Events come in the order plain recursion
// gives them.
const int kSourceWalkNestingLimit = 64;

// Frames past a walk's inline room come from the library's entry points. A
// refusal is no failure: the object then walks its own sources, one call
// deeper, which gives the same events.
class WalkFramesResource : public std::pmr::memory_resource
{
public:
    static WalkFramesResource& Get()
    {
        static WalkFramesResource sResource;
        return sResource;
    }

private:
    void* do_allocate(size_t pBytes, size_t) override
    {
        // The entry points hand out malloc's blocks, aligned for any frame.
        void* lBlock = KMemoryAllocOptional(pBytes);
        if (!lBlock)
        {
            throw std::bad_alloc();
        }
        return lBlock;
    }
    void do_deallocate(void* pBlock, size_t, size_t) override { KMemoryFree(pBlock); }
    bool do_is_equal(const std::pmr::memory_resource& pOther) const noexcept override { return this == &pOther; }
};

// A walk's stack of objects whose sources it visits, innermost last. One
// kind of walk is active at a time per frame type and thread; walks started
// while another runs (from event handlers) nest.
template <class Frame>
class SourceWalk
{
public:
    explicit SourceWalk(const Frame& pFirst)
        : mRoom(mInline, sizeof(mInline), &WalkFramesResource::Get()), mFrames(&mRoom), mOuter(sActive)
    {
        mFrames.reserve(kInlineFrames);
        mFrames.push_back(pFirst);
        sActive = this;
        ++sNesting;
    }
    ~SourceWalk()
    {
        --sNesting;
        sActive = mOuter;
    }
    SourceWalk(const SourceWalk&) = delete;
    SourceWalk& operator=(const SourceWalk&) = delete;

    // The walk that takes pObject's frame on its own stack: only the one
    // visiting that very source right now, and only deep down; else null.
    static SourceWalk* TakingOver(const KFbxObject* pObject)
    {
        return sActive && sActive->mVisiting == pObject && sNesting >= kSourceWalkNestingLimit ? sActive : nullptr;
    }

    // Takes pFrame on this walk's stack; false when refused the room.
    bool TakeOver(const Frame& pFrame) noexcept
    {
        try
        {
            mFrames.push_back(pFrame);
            return true;
        }
        catch (const std::bad_alloc&)
        {
        }
        catch (const std::length_error&)
        {
        }
        return false;
    }

    // Runs the visit of a source, which may hand its frame to this walk.
    template <class Visit>
    void VisitSource(KFbxObject* pSource, Visit pVisit)
    {
        mVisiting = pSource;
        pVisit();
        mVisiting = nullptr;
    }

private:
    // Most objects have a source or two: a shallow walk keeps its frames here.
    static constexpr size_t kInlineFrames = 8;
    alignas(Frame) std::byte mInline[kInlineFrames * sizeof(Frame)];
    std::pmr::monotonic_buffer_resource mRoom;

public:
    std::pmr::vector<Frame> mFrames;

private:
    KFbxObject* mVisiting = nullptr;
    SourceWalk* mOuter;
    // Per thread: walks of two threads' managers never take each other's frames.
    static thread_local SourceWalk* sActive;
    static thread_local int sNesting;
};

template <class Frame>
thread_local SourceWalk<Frame>* SourceWalk<Frame>::sActive = nullptr;
template <class Frame>
thread_local int SourceWalk<Frame>::sNesting = 0;

// One object whose dependents are being destroyed: its private part is kept
// here because a class may let go of it before a deferred walk reaches it.
struct DestroyFrame
{
    KFbxObject* mObject;
    KFbxObject_internal* mInternal;
    bool mRecursive;
    bool mDependents;
    bool mDeferred;
    int mIndex;
};

// One object joining a scene; its sources are counted once, before any joins.
struct SceneFrame
{
    KFbxObject* mObject;
    KFbxScene* mScene;
    int mCount;
    int mIndex;
};
} // namespace

KFbxObject_internal::KFbxObject_internal(KFbxObject* pObject) : mObject(pObject) {}

KFbxObject_internal::~KFbxObject_internal()
{
    KPlugDestructOnce(*this, false);
}

KPlugClassInfo* KFbxObject_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxObject_internal;
}

const KFbxClassIdInfo* KFbxObject_internal::GetPublicClass() const
{
    // A class filter's class test fails for an object of no class as for no
    // object.
    const KFbxClassIdInfo* lClass = mObject ? mObject->GetRuntimeClassId().GetClassIdInfo() : nullptr;
    return lClass ? lClass : NoPublicClass();
}

KProperty* KFbxObject_internal::CreatePropertyAnimatable(const char* pName, KPropertyValueType pKind,
                                                         const KDataType* pDataType, bool pAnimatable)
{
    KProperty* lProperty = CreateProperty(pName, pKind, pDataType, false, false, nullptr, false);
    if (lProperty && pAnimatable)
    {
        lProperty->GetInfo().SetFlag(eKPropertyInfoAnimatable, true);
    }
    return lProperty;
}

bool KFbxObject_internal::PropertyNotify(int pKind, KProperty* pProperty, bool pOwned, int pWord)
{
    // While the private part is being taken apart its public object may be gone.
    if (pKind == eKObjectPropertyRemoving && mObject && !HasLifeFlag(kKObjectLifeDestroying))
    {
        mObject->MakePendingMirrors();
    }
    return KObject::PropertyNotify(pKind, pProperty, pOwned, pWord);
}

void KFbxObject_internal::PropertyDescriptionChanging(KProperty* pProperty)
{
    // Properties being made from a promise keep the description they are made with.
    if (!mObject || HasLifeFlag(kKObjectLifeDestroying) || IsMakingDeferredProperties() || mObject->mWritingPrivately)
    {
        return;
    }
    for (int i = 0; i < mObject->mMirrorsPendingUpTo && i < GetPropertyCount(); ++i)
    {
        if (pProperty && GetMadeProperty(i) == pProperty)
        {
            mObject->MakePendingMirrors();
            return;
        }
    }
}

KFbxObject_internal* KFbxObjectInternalCast(KPlug* pPlug)
{
    return pPlug && pPlug->Is(gPlugClassIndex_KFbxObject_internal) ? static_cast<KFbxObject_internal*>(pPlug) : nullptr;
}

KFbxObjectName::KFbxObjectName(const char* pName) : mInitialName(pName), mCurrentName(pName) {}

KFbxObjectName::KFbxObjectName(const KFbxObjectName& pOther)
    : mInitialName(pOther.mInitialName), mCurrentName(pOther.mCurrentName)
{
}

KFbxObjectName& KFbxObjectName::operator=(const KFbxObjectName& pOther)
{
    mInitialName = pOther.mInitialName;
    mCurrentName = pOther.mCurrentName;
    return *this;
}

void KFbxObjectName::SetInitialAndCurrentName(const char* pName)
{
    mInitialName = pName;
    mCurrentName = pName;
}

void KFbxObjectName::SetCurrentName(const char* pName)
{
    mCurrentName = pName;
}

void KFbxObjectName::SetNameSpace(const KString& pNameSpace)
{
    if (pNameSpace.IsEmpty())
    {
        mNameSpace.reset();
        return;
    }
    if (!mNameSpace)
    {
        mNameSpace.reset(new (std::nothrow) NameSpace);
    }
    // Refused its memory, the name space stays empty.
    if (mNameSpace)
    {
        mNameSpace->mText = pNameSpace;
    }
}

const KString& KFbxObjectName::GetNameSpace() const
{
    static const KString sEmpty;
    return mNameSpace ? mNameSpace->mText : sEmpty;
}

KString KFbxMakePrefixedName(const char* pPrefix, const KString& pName)
{
    KString lName = KFbxObject::StripPrefix(pName);
    if (!lName.IsEmpty() && pPrefix && *pPrefix)
    {
        return KString(pPrefix) + lName;
    }
    return lName;
}

namespace {
const char* NameOfHandle(const KFbxProperty* pProperty)
{
    const KFbxProperty_internal* lInternal = static_cast<const KFbxProperty_internal*>(pProperty->GetInternalPlug());
    return lInternal && lInternal->mName ? lInternal->mName : "";
}
} // namespace

// A public property's name never changes, so the index stays right for as
// long as no property leaves.
class KFbxPropertyNameIndex : public KFirstPropertyByName<KFbxProperty, &NameOfHandle>
{
public:
    bool Add(const KFbxProperty* pProperty) { return KFirstPropertyByName::Add(const_cast<KFbxProperty*>(pProperty)); }
};

namespace {
// Below this many properties a scan costs less than keeping an index.
const int kPropertiesIndexedFrom = 256;
} // namespace

KFbxClassId KFbxObject::ClassId;

KFbxObject::KFbxObject(KFbxSdkManager* pManager, const char* pName)
    : mInternal(nullptr), mManager(pManager), mDestroying(false), mDestroyDeferred(false), mWritingPrivately(false),
      mProperties(16), mMirrorsPendingUpTo(0), mHandlesSettledUpTo(0), mNameIndex(nullptr), mWatches(nullptr),
      mUserData(nullptr), mName(pName ? pName : "")
{
}

KFbxObject::~KFbxObject()
{
    KFbxObjectWatch::ForgetObject(this);
    delete mNameIndex;
}

KFbxObject* KFbxObject::Create(KFbxSdkManager* pManager, const char* pName)
{
    return pManager ? static_cast<KFbxObject*>(pManager->CreateObject(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxObject::Allocate(KFbxSdkManager* pManager, const char* pName)
{
    KFbxObject* lObject = new (std::nothrow) KFbxObject(pManager, pName);
    return lObject ? KFbxObjectConstructed(lObject) : nullptr;
}

KFbxPlug* KFbxObjectCreateCallback(KFbxSdkManager* pManager, const char* pName)
{
    return KFbxObject::Allocate(pManager, pName);
}

KFbxClassId KFbxObject::GetClassId() const
{
    return ClassId;
}

void KFbxObject::Destroy(bool pRecursive, bool pDependents)
{
    // A source cycle would reach this object again while it is going.
    if (mDestroying)
    {
        return;
    }
    mDestroying = true;
    KFbxObjectWatch::ForgetObject(this);
    if (KFbxSdkManager* lManager = GetFbxSdkManager())
    {
        lManager->RemoveObject(this);
    }
    DestroyDependents(pRecursive, pDependents);
    // A deep walk that took over the sources deletes the object after them.
    if (!mDestroyDeferred)
    {
        delete this;
    }
}

KFbxSdkManager* KFbxObject::GetFbxSdkManager() const
{
    return mManager;
}

bool KFbxObject::SetRuntimeClassId(const KFbxClassId& pClassId)
{
    const KFbxClassId lBefore = GetRuntimeClassId();
    mRuntimeClassId = pClassId;
    // The connection entries that hold the object keep its class; creation
    // sets the class the object already answers, which changes none.
    KFbxObject_internal* lInternal = GetInternal();
    if (lInternal && GetRuntimeClassId() != lBefore)
    {
        lInternal->PublicClassChanged();
    }
    return true;
}

KFbxClassId KFbxObject::GetRuntimeClassId() const
{
    return mRuntimeClassId.IsValid() ? mRuntimeClassId : GetClassId();
}

void KFbxObject::SetUserDataPtr(void* pData)
{
    mUserData = pData;
}

void* KFbxObject::GetUserDataPtr() const
{
    return mUserData;
}

bool KFbxObject::ConnectNotify(const KFbxConnectEvent& pEvent)
{
    if (pEvent.mSrc != this || !pEvent.mDst || pEvent.mType != eKFbxConnectAfterSrc)
    {
        return true;
    }
    if (!pEvent.mDst->Is(KFbxObject::ClassId))
    {
        return true;
    }
    KFbxObject* lDst = static_cast<KFbxObject*>(pEvent.mDst);
    KFbxScene* lDstScene = lDst->GetScene();
    if (!lDstScene)
    {
        lDstScene = KFbxGetRegistryHooks().mAsScene(lDst);
    }
    if (lDstScene)
    {
        SetScene(lDstScene);
    }
    return true;
}

KFbxPlug* KFbxObjectConstructed(KFbxPlug* pObject)
{
    pObject->Construct();
    if (!pObject->GetInternalObject())
    {
        // Construction may have made properties, take nodes and base parts
        // before the refusal: the object is taken apart like any other. It
        // was never listed by its manager.
        pObject->DestroyDependents(false, false);
        delete pObject;
        return nullptr;
    }
    return pObject;
}

void KFbxObject::Construct()
{
    if (!GetInternal())
    {
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxObject_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxPlug::Construct();
}

void KFbxObject::DestroyDependents(bool pRecursive, bool pDependents)
{
    DestroyFrame lFrame = {this, GetInternal(), pRecursive, pDependents, false, 0};
    if (SourceWalk<DestroyFrame>* lDeep = SourceWalk<DestroyFrame>::TakingOver(this))
    {
        DestroyFrame lDeferred = lFrame;
        lDeferred.mDeferred = true;
        if (lDeep->TakeOver(lDeferred))
        {
            mDestroyDeferred = true;
            return;
        }
    }
    SourceWalk<DestroyFrame> lWalk(lFrame);
    KPlugFilter* lFilter = GetClassFilter(KFbxObject::ClassId);
    while (!lWalk.mFrames.empty())
    {
        // Handlers may change the sources: the list is read again each step,
        // and a destroyed source leaves the next one at the same index. That
        // index stays near the front while the sources go: a long list is
        // read there in place, and its class view, which every source's
        // going would have to update, is made only when the walk passes on.
        const DestroyFrame lTop = lWalk.mFrames.back();
        KFbxObject* lSource = nullptr;
        bool lPast = false;
        if (!PeekSrc(lTop.mInternal, lFilter, lTop.mIndex, lSource, lPast))
        {
            lPast = lTop.mIndex >= GetSrcCount(lTop.mInternal, lFilter);
            lSource = lPast ? nullptr : GetSrc(lTop.mInternal, lFilter, lTop.mIndex);
        }
        if (!lPast)
        {
            if (lSource && !lSource->IsBeingDestroyed() &&
                KFbxShouldDestroySource(lTop.mObject, lSource, lTop.mRecursive, lTop.mDependents))
            {
                lWalk.VisitSource(lSource, [&] { lSource->Destroy(lTop.mRecursive, lTop.mDependents); });
            }
            else
            {
                ++lWalk.mFrames.back().mIndex;
            }
            continue;
        }
        lWalk.mFrames.pop_back();
        lTop.mObject->DestroyOwnParts(lTop.mInternal);
        if (lTop.mDeferred)
        {
            delete lTop.mObject;
        }
    }
}

void KFbxObject::DestroyOwnParts(KFbxObject_internal* pInternal)
{
    // Handles nobody asked for are not made only to be destroyed: the private
    // part takes its properties apart by itself.
    mMirrorsPendingUpTo = 0;
    for (int i = GetPropertyCount() - 1; i >= 0; --i)
    {
        if (i < GetPropertyCount())
        {
            static_cast<KFbxProperty*>(mProperties[i])->Destroy(true, false);
        }
    }
    if (pInternal)
    {
        DestroyPart(pInternal);
    }
    ReleaseInternalSlot(mInternal);
}

void KFbxObject::DestroyPart(KFbxObject_internal* pInternal)
{
    pInternal->Destruct();
    pInternal->Destroy(0);
}

KPlug* KFbxObject::GetInternalPlug() const
{
    return GetInternal();
}

KObject* KFbxObject::GetInternalObject() const
{
    return GetInternal();
}

int KFbxObject::GetNameSpaceType() const
{
    return 0;
}

void KFbxObject::CreateCurveNodeForProperty(KFbxProperty& pProperty)
{
    KFbxObject* lContainer = GetTakeNodeContainer();
    if (lContainer && lContainer != this)
    {
        lContainer->CreateCurveNodeForProperty(pProperty);
    }
}

KFbxObject* KFbxObject::Clone(int) const
{
    return nullptr;
}

KFbxObject_internal* KFbxObject::GetInternal() const
{
    return mInternal;
}

KFbxObject* KFbxObject::GetTakeNodeContainer()
{
    return nullptr;
}

KString KFbxObject::GetTypeName() const
{
    return KString("");
}

void KFbxObject::GetTypeFlags(KStringList&) const {}

void KFbxObject::PropertyAdded(KFbxProperty& pProperty)
{
    pProperty.SetObject(this);
    pProperty.CreateKProperty();
}

void KFbxObject::PropertyRemoved(KFbxProperty& pProperty)
{
    pProperty.DestroyKProperty();
    pProperty.SetObject(nullptr);
}

void KFbxObject::AddChannels(KFbxTakeNode*) {}

void KFbxObject::LinkPropertiesToChannels(KFbxTakeNode* pTakeNode)
{
    // The animation may live in another object (an attribute's node); without
    // a take-node container there, nothing is linked. The count makes the
    // promised handles first.
    if (GetPropertyCount() > 0)
    {
        (void)KFbxGetRegistryHooks().mLinkPropertiesToChannels(GetTakeNodeContainer(), mProperties, pTakeNode);
    }
}

namespace {
// The scene of the object whose internal plug is pPlug (see GetScene). The
// run-time class may claim a scene that the object is not. Asked at every
// step of joining a scene, so the destinations are read in place: a view for
// the class would hold the same entries in the same order.
KFbxScene* SceneOfPlug(const KPlug* pPlug)
{
    const KFbxRegistryHooks& lHooks = KFbxGetRegistryHooks();
    const KFbxClassId& lSceneClass = lHooks.mSceneClassId->IsValid() ? *lHooks.mSceneClassId : KFbxObject::ClassId;
    KFbxObject* lObject = KFbxPlug::GetFirstDstInPlace(pPlug, lSceneClass);
    return lObject ? lHooks.mAsScene(lObject) : nullptr;
}

// The object of a source entry (its plug and the class it keeps) when it is
// in no scene, the one SetScene visits; null for any other. Every member
// joining its scene again asks this of each source, which is nearly always
// in the scene already: an entry that keeps an object's class holds that
// object's own plug, whose destinations answer without reaching the object.
KFbxObject* EntryOutsideScenes(KPlug* pPlug, const KFbxClassIdInfo* pClass)
{
    if (!pPlug)
    {
        return nullptr;
    }
    if (pClass && pClass != KPlug::NoPublicClass())
    {
        return SceneOfPlug(pPlug) ? nullptr : KFbxGetEntryObject(pPlug, pClass);
    }
    KFbxObject* lSource = KFbxGetEntryObject(pPlug, pClass);
    return lSource && !lSource->GetScene() ? lSource : nullptr;
}

// EntryOutsideScenes of pObject's pIndex-th object source.
KFbxObject* SourceOutsideScenes(const KFbxObject* pObject, int pIndex)
{
    const KFbxClassIdInfo* lClass = nullptr;
    KPlug* lPlug = KFbxPlug::GetSrcEntry(pObject->GetInternalPlug(), KFbxPlug::GetClassFilter(KFbxObject::ClassId),
                                         pIndex, lClass);
    return EntryOutsideScenes(lPlug, lClass);
}
} // namespace

void KFbxObject::SetScene(KFbxScene* pScene)
{
    KFbxScene* lCurrent = GetScene();
    if (!pScene)
    {
        if (lCurrent)
        {
            DisconnectDstObject(KFbxGetRegistryHooks().mSceneAsObject(lCurrent));
        }
        return;
    }
    if (lCurrent && lCurrent != pScene)
    {
        return;
    }
    // A member asks again; the scene refuses a second connection of one source.
    // A refusal is the scene holding this source already: it is a member either way.
    // The scene's own class only refuses that ask: it is not made to it. (A
    // member is listed in the scene's sources, as the scene in its destinations.)
    const KFbxRegistryHooks& lHooks = KFbxGetRegistryHooks();
    if (lCurrent != pScene || !lHooks.mIsOwnSceneClass(pScene) || !Is(KFbxObject::ClassId))
    {
        (void)ConnectDstObject(lHooks.mSceneAsObject(pScene));
    }
    // The sources are counted once, before any of them joins. Every member
    // asks again as it gains a source or a destination: a short list is read
    // once for the count and the search below, which read nothing else.
    KPlug* lInPlace[kReadInPlaceUpTo];
    const KFbxClassIdInfo* lInPlaceClasses[kReadInPlaceUpTo];
    int lCount = 0;
    const bool lReadInPlace =
        ReadSrcEntriesInPlace(GetInternalPlug(), KFbxObject::ClassId, lCount, lInPlace, lInPlaceClasses);
    const SceneFrame lFrame = {this, pScene, lReadInPlace ? lCount : GetSrcObjectCount(KFbxObject::ClassId), 0};
    if (lFrame.mCount == 0)
    {
        return;
    }
    SourceWalk<SceneFrame>* lDeep = SourceWalk<SceneFrame>::TakingOver(this);
    if (lDeep && lDeep->TakeOver(lFrame))
    {
        return;
    }
    // Sources in a scene already are passed over without a visit, and
    // nothing runs meanwhile: a walk starts only at the first one to visit.
    int lFirst = 0;
    KFbxObject* lFirstSource = nullptr;
    for (; lFirst < lFrame.mCount && !lFirstSource; ++lFirst)
    {
        lFirstSource = lReadInPlace ? EntryOutsideScenes(lInPlace[lFirst], lInPlaceClasses[lFirst])
                                    : SourceOutsideScenes(this, lFirst);
    }
    if (!lFirstSource)
    {
        return;
    }
    SourceWalk<SceneFrame> lWalk({this, pScene, lFrame.mCount, lFirst});
    lWalk.VisitSource(lFirstSource, [&] { lFirstSource->SetScene(pScene); });
    while (!lWalk.mFrames.empty())
    {
        const SceneFrame lTop = lWalk.mFrames.back();
        if (lTop.mIndex >= lTop.mCount)
        {
            lWalk.mFrames.pop_back();
            continue;
        }
        ++lWalk.mFrames.back().mIndex;
        if (KFbxObject* lSource = SourceOutsideScenes(lTop.mObject, lTop.mIndex))
        {
            lWalk.VisitSource(lSource, [&] { lSource->SetScene(lTop.mScene); });
        }
    }
}

bool KFbxObject::ConnectSrcObject(KFbxObject* pObject)
{
    return ConnectSrc(this, pObject);
}

bool KFbxObject::ConnectDstObject(KFbxObject* pObject)
{
    return pObject ? pObject->ConnectSrcObject(this) : false;
}

bool KFbxObject::DisconnectSrcObject(KFbxObject* pObject)
{
    return DisconnectSrc(this, pObject);
}

bool KFbxObject::DisconnectDstObject(KFbxObject* pObject)
{
    return pObject ? pObject->DisconnectSrcObject(this) : false;
}

bool KFbxObject::IsConnectedSrcObject(const KFbxObject* pObject) const
{
    KPlug* lPlug = GetInternalPlug();
    return pObject && lPlug && pObject->GetInternalPlug() && lPlug->IsConnectedSrc(pObject->GetInternalPlug());
}

bool KFbxObject::IsConnectedDstObject(const KFbxObject* pObject) const
{
    return pObject && pObject->IsConnectedSrcObject(this);
}

int KFbxObject::GetSrcObjectCount(const KFbxClassId& pClassId) const
{
    // A short list is read in place, as the filtered read would, without
    // finding the class's filter first: a node's attributes, an attribute's
    // sources and a member's sources are asked for at every step of a read.
    KPlug* lPlugs[kReadInPlaceUpTo];
    const KFbxClassIdInfo* lClasses[kReadInPlaceUpTo];
    int lCount = 0;
    if (ReadSrcEntriesInPlace(GetInternalPlug(), pClassId.IsValid() ? pClassId : KFbxObject::ClassId, lCount, lPlugs,
                              lClasses))
    {
        return lCount;
    }
    return GetSrcObjectCountFiltered(GetClassFilter(pClassId));
}

KFbxObject* KFbxObject::GetSrcObject(const KFbxClassId& pClassId, int pIndex) const
{
    KPlug* lPlugs[kReadInPlaceUpTo];
    const KFbxClassIdInfo* lClasses[kReadInPlaceUpTo];
    int lCount = 0;
    if (ReadSrcEntriesInPlace(GetInternalPlug(), pClassId.IsValid() ? pClassId : KFbxObject::ClassId, lCount, lPlugs,
                              lClasses))
    {
        return pIndex >= 0 && pIndex < lCount ? KFbxGetEntryObject(lPlugs[pIndex], lClasses[pIndex]) : nullptr;
    }
    return GetSrcObjectFiltered(GetClassFilter(pClassId), pIndex);
}

KFbxObject* KFbxObject::FindSrcObject(const KFbxClassId& pClassId, const char* pName, int pStart) const
{
    return FindSrcObjectFiltered(GetClassFilter(pClassId), pName, pStart);
}

int KFbxObject::GetDstObjectCount(const KFbxClassId& pClassId) const
{
    return GetDstObjectCountFiltered(GetClassFilter(pClassId));
}

KFbxObject* KFbxObject::GetDstObject(const KFbxClassId& pClassId, int pIndex) const
{
    return GetDstObjectFiltered(GetClassFilter(pClassId), pIndex);
}

int KFbxObject::GetSrcObjectCountFiltered(KPlugFilter* pFilter) const
{
    return GetSrcCount(GetInternalPlug(), pFilter);
}

KFbxObject* KFbxObject::GetSrcObjectFiltered(KPlugFilter* pFilter, int pIndex) const
{
    return GetSrc(GetInternalPlug(), pFilter, pIndex);
}

KFbxObject* KFbxObject::FindSrcObjectFiltered(KPlugFilter* pFilter, const char* pName, int pStart) const
{
    return FindSrc(GetInternalPlug(), pFilter, pName, pStart);
}

int KFbxObject::GetDstObjectCountFiltered(KPlugFilter* pFilter) const
{
    return GetDstCount(GetInternalPlug(), pFilter);
}

KFbxObject* KFbxObject::GetDstObjectFiltered(KPlugFilter* pFilter, int pIndex) const
{
    return GetDst(GetInternalPlug(), pFilter, pIndex);
}

bool KFbxObject::DisconnectAllSrcObjects(const KFbxClassId& pClassId)
{
    for (int i = GetSrcObjectCount(pClassId) - 1; i >= 0; --i)
    {
        DisconnectSrcObject(GetSrcObject(pClassId, i));
    }
    return true;
}

bool KFbxObject::DisconnectAllSrcObjectsOfAnyClass()
{
    return DisconnectAllSrcObjects(KFbxClassId());
}

void KFbxObject::SetInitialName(const char* pName)
{
    mName.SetInitialAndCurrentName(pName ? pName : "");
}

void KFbxObject::SetName(const char* pName, bool pWithPrefix)
{
    const KString lName(pName ? pName : "");
    if (pWithPrefix)
    {
        mName.SetCurrentName(KFbxMakePrefixedName(GetOwnNameSpacePrefix().Buffer(), lName).Buffer());
    }
    else
    {
        mName.SetCurrentName(lName.Buffer());
    }
}

KString KFbxObject::GetNameSpacePrefix(int pCode)
{
    switch (pCode)
    {
    case 1: return KString("Model::");
    case 2: return KString("Texture::");
    case 3: return KString("Material::");
    case 4:
    case 5: return KString("Video::");
    case 6:
    case 8:
    case 13: return KString("Constraint::");
    case 7: return KString("MarkerSet::");
    case 9:
    case 11: return KString("Pose::");
    case 12: return KString("ControlSetPlug::");
    case 14: return KString("Geometry::");
    case 16: return KString("GeometryWeightedMap::");
    case 17: return KString("Scene::");
    case 18: return KString("Deformer::");
    case 19: return KString("SubDeformer::");
    case 21: return KString("Cache::");
    default: return KString("");
    }
}

KString KFbxObject::GetOwnNameSpacePrefix() const
{
    return GetNameSpacePrefix(GetNameSpaceType());
}

KString KFbxObject::GetNameWithPrefix() const
{
    return GetOwnNameSpacePrefix() + mName.GetCurrentName();
}

KString KFbxObject::StripPrefixFromName(const char* pName)
{
    // One copy, of the part kept: every object and connection read asks.
    const char* lText = pName ? pName : "";
    const char* lAt = std::strstr(lText, "::");
    return KString(lAt ? lAt + 2 : lText);
}

KString KFbxObject::StripPrefix(const KString& pName)
{
    const int lAt = pName.Find("::");
    return lAt < 0 ? pName : pName.MidToEnd(lAt + 2);
}

void KFbxObject::SetNameSpace(const KString& pNameSpace)
{
    mName.SetNameSpace(pNameSpace);
}

void KFbxObject::CopyName(const KFbxObject* pOther)
{
    if (pOther && pOther->GetNameSpaceType() == GetNameSpaceType())
    {
        mName = pOther->mName;
    }
}

KFbxScene* KFbxObject::GetScene() const
{
    return SceneOfPlug(GetInternalPlug());
}

KFbxProperty KFbxObject::GetProperty(int pIndex) const
{
    MakePendingMirrors();
    if (pIndex < 0 || pIndex >= mProperties.GetCount())
    {
        return KFbxProperty();
    }
    return *static_cast<KFbxProperty*>(mProperties[pIndex]);
}

bool KFbxObject::MatchesName(const KFbxProperty* pProperty, const char* pName, bool pCaseSensitive) const
{
    if (!pProperty)
    {
        return false;
    }
    // The exact match is asked for every property of a name search: it reads
    // the name in place rather than copying it.
    if (pCaseSensitive)
    {
        const KFbxProperty_internal* lInternal =
            static_cast<const KFbxProperty_internal*>(pProperty->GetInternalPlug());
        return std::strcmp(lInternal ? lInternal->mName : "", pName ? pName : "") == 0;
    }
    return pProperty->GetName().CompareNoCase(pName) == 0;
}

KFbxProperty* KFbxObject::FindRegisteredByName(const char* pName) const
{
    if (!mNameIndex && GetPropertyCount() >= kPropertiesIndexedFrom)
    {
        mNameIndex = new (std::nothrow) KFbxPropertyNameIndex;
        for (int i = 0; mNameIndex && i < GetPropertyCount(); ++i)
        {
            if (!mNameIndex->Add(static_cast<const KFbxProperty*>(mProperties[i])))
            {
                delete mNameIndex;
                mNameIndex = nullptr;
            }
        }
    }
    if (mNameIndex)
    {
        return mNameIndex->Find(pName);
    }
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        KFbxProperty* lProperty = static_cast<KFbxProperty*>(mProperties[i]);
        if (MatchesName(lProperty, pName, true))
        {
            return lProperty;
        }
    }
    return nullptr;
}

KFbxProperty KFbxObject::FindProperty(const char* pName, bool pCaseSensitive) const
{
    if (pName && pCaseSensitive)
    {
        const KFbxProperty* lProperty = FindRegisteredByName(pName);
        return lProperty ? *lProperty : KFbxProperty();
    }
    if (pName)
    {
        for (int i = 0; i < GetPropertyCount(); ++i)
        {
            const KFbxProperty* lProperty = static_cast<const KFbxProperty*>(mProperties[i]);
            if (MatchesName(lProperty, pName, pCaseSensitive))
            {
                return *lProperty;
            }
        }
    }
    return KFbxProperty();
}

KFbxProperty KFbxObject::FindPropertyOfType(const char* pName, const KFbxDataType& pType, bool pCaseSensitive) const
{
    if (pName)
    {
        for (int i = 0; i < GetPropertyCount(); ++i)
        {
            const KFbxProperty* lProperty = static_cast<const KFbxProperty*>(mProperties[i]);
            if (lProperty && lProperty->GetPropertyDataType() == pType && MatchesName(lProperty, pName, pCaseSensitive))
            {
                return *lProperty;
            }
        }
    }
    return KFbxProperty();
}

KFbxProperty KFbxObject::FindPropertyInRange(const char* pName, int pStart, int pEnd) const
{
    // A negative start would never come round again.
    if (!pName || pStart < 0 || pStart >= pEnd)
    {
        return KFbxProperty();
    }
    MakePendingMirrors();
    int i = pStart;
    do
    {
        const KFbxProperty* lProperty = static_cast<const KFbxProperty*>(mProperties.GetAt(i));
        if (MatchesName(lProperty, pName, true))
        {
            return *lProperty;
        }
        if (++i >= pEnd)
        {
            i = 0;
        }
    } while (i != pStart);
    return KFbxProperty();
}

KFbxProperty* KFbxObject::FindPropertyOfKProperty(const KProperty* pProperty) const
{
    if (!pProperty)
    {
        return nullptr;
    }
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        KFbxProperty* lProperty = static_cast<KFbxProperty*>(mProperties[i]);
        if (lProperty && lProperty->IsMirrorOf(pProperty))
        {
            return lProperty;
        }
    }
    return nullptr;
}

namespace {
KFbxProperty_internal* PropertyInternal(const KFbxProperty& pProperty)
{
    return static_cast<KFbxProperty_internal*>(pProperty.GetInternalPlug());
}
} // namespace

bool KFbxObject::IsListed(const KFbxProperty& pProperty) const
{
    // What the property knows of the lists holding it answers at once when
    // it is in one list at most.
    const KFbxProperty_internal* lInternal = PropertyInternal(pProperty);
    if (lInternal->mListings == 0 || (lInternal->mListings == 1 && lInternal->mListedIn))
    {
        return lInternal->mListedIn == this;
    }
    // A property listed with the same name as the first of that name is that
    // one: on an object with a name index, only when the first of the name is
    // another property can it stand further on.
    if (GetPropertyCount() >= kPropertiesIndexedFrom)
    {
        const KFbxProperty* lFirst = FindRegisteredByName(pProperty.GetName().Buffer());
        if (!lFirst || *lFirst == pProperty)
        {
            return lFirst != nullptr;
        }
    }
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        if (*static_cast<KFbxProperty*>(mProperties[i]) == pProperty)
        {
            return true;
        }
    }
    return false;
}

bool KFbxObject::RegisterProperty(KFbxProperty& pProperty)
{
    if (!pProperty.IsValid())
    {
        return false;
    }
    // Handles already promised stand before any registered from now on, but
    // for those the private part registers while it keeps a promise of its
    // own: they stand where they would have stood when that promise was made.
    const KFbxObject_internal* lInternal = GetInternal();
    if (!lInternal || !lInternal->IsMakingDeferredProperties())
    {
        MakePendingMirrors();
        // Promised handles that memory was refused stand before it still.
        if (mMirrorsPendingUpTo > 0)
        {
            return false;
        }
    }
    return ListProperty(pProperty, false);
}

bool KFbxObject::ListProperty(KFbxProperty& pProperty, bool pSettled)
{
    if (IsListed(pProperty))
    {
        return true;
    }
    if (mProperties.Add(&pProperty) < 0)
    {
        return false;
    }
    KFbxProperty_internal* lInternal = PropertyInternal(pProperty);
    lInternal->mListedIn = lInternal->mListings == 0 ? this : nullptr;
    ++lInternal->mListings;
    if (mNameIndex && !mNameIndex->Add(&pProperty))
    {
        delete mNameIndex;
        mNameIndex = nullptr;
    }
    if (pSettled)
    {
        KFbxObject::PropertyAdded(pProperty);
    }
    else
    {
        PropertyAdded(pProperty);
    }
    return true;
}

void KFbxObject::UnregisterProperty(KFbxProperty& pProperty)
{
    // From the back: an object lets its properties go last first.
    for (int i = GetPropertyCount() - 1; i >= 0; --i)
    {
        if (*static_cast<KFbxProperty*>(mProperties[i]) == pProperty)
        {
            mProperties.RemoveAt(i);
            // Of two lists, which one still holds it is not known any more. A
            // handle emptied while listed has no count left to keep.
            if (KFbxProperty_internal* lInternal = PropertyInternal(pProperty))
            {
                --lInternal->mListings;
                lInternal->mListedIn = nullptr;
            }
            delete mNameIndex;
            mNameIndex = nullptr;
            PropertyRemoved(pProperty);
            return;
        }
    }
}

void KFbxObject::MarkMirrors(int pFrom, bool pOn) const
{
    for (int i = pFrom; i < GetPropertyCount(); ++i)
    {
        if (KProperty* lMirror = static_cast<KFbxProperty*>(mProperties[i])->GetKProperty())
        {
            lMirror->SetMirrorMark(pOn);
        }
    }
}

void KFbxObject::MirrorInternalProperties()
{
    // Until the handles are made no property may leave the private part
    // without making them first, so their positions stay those of now; the
    // properties added meanwhile are not among them.
    KFbxObject_internal* lInternal = GetInternal();
    mMirrorsPendingUpTo = lInternal ? lInternal->GetPromisedPropertyCount() : 0;
}

bool KFbxObject::AreHandlesOnlyPromised() const
{
    const KFbxObject_internal* lInternal = GetInternal();
    return lInternal && mProperties.GetCount() == 0 && mMirrorsPendingUpTo == lInternal->GetPromisedPropertyCount() &&
           !lInternal->IsHeard();
}

void KFbxObject::MirrorInternalPropertiesUpTo()
{
    KFbxObject_internal* lInternal = GetInternal();
    const int lCount = mMirrorsPendingUpTo;
    const int lSettled = mHandlesSettledUpTo;
    // Registering the handles below uses the list, which must not come back here.
    mMirrorsPendingUpTo = 0;
    mHandlesSettledUpTo = 0;
    if (!lInternal)
    {
        return;
    }
    // Made up front, the handles would have been made before anyone could
    // listen: made now, they are made as silently.
    const bool lOuterQuiet = lInternal->SetMakingQuietly(true);
    // The walk below makes every promised private property anyway; made
    // first, those that list handles of their own (a character's links) list
    // them where they stood when the handles were promised.
    lInternal->KeepPropertyPromise();
    // The mirrors of the listed handles are marked, so that each internal
    // property is known to have a handle or not without a walk of the list;
    // handles listed along the way mark theirs too.
    MarkMirrors(0, true);
    int lMarked = GetPropertyCount();
    bool lRefused = false;
    for (int i = 0; i < lCount && i < lInternal->GetPropertyCount() && !lRefused; ++i)
    {
        KProperty* lProperty = lInternal->GetProperty(i);
        lRefused = !lProperty && lInternal->GetPromisedProperty(i);
        if (lProperty && !lProperty->HasMirrorMark())
        {
            // A handle the list has no room for would be owned by nobody.
            KFbxProperty* lHandle = KFbxProperty::CreateFromKProperty(mManager, lProperty);
            lRefused = !lHandle || !ListProperty(*lHandle, i < lSettled);
            if (lHandle && lRefused)
            {
                lHandle->Destroy();
            }
            MarkMirrors(lMarked < GetPropertyCount() ? lMarked : GetPropertyCount(), true);
            lMarked = GetPropertyCount();
        }
    }
    MarkMirrors(0, false);
    for (int i = 0; i < lInternal->GetPropertyCount(); ++i)
    {
        if (KProperty* lProperty = lInternal->GetMadeProperty(i))
        {
            lProperty->SetMirrorMark(false);
        }
    }
    lInternal->SetMakingQuietly(lOuterQuiet);
    if (lRefused)
    {
        // The refused handle and those after it stay promised, at the indices
        // they were promised: the next use of the list makes them.
        mMirrorsPendingUpTo = lCount;
        mHandlesSettledUpTo = lSettled;
    }
}
