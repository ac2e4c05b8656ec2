// KPlug, the connectable node beneath every object of the scene library: one
// ordered list of sources and destinations, views that mirror the part of it a
// class filter accepts, the ask-and-tell connection protocol, and event routing
// up the parent chain to the listeners of the plug that stops it.
#ifndef FBXFILESDK_OBJECT_KPLUG_H
#define FBXFILESDK_OBJECT_KPLUG_H

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/object/kconnectionlist.h"
#include "fbxfilesdk/object/kplugclass.h"

class KWorld;
struct KFbxClassIdInfo;

// The root of the library's object interfaces.
class IKObject
{
public:
    virtual ~IKObject() = default;
    // This object when it implements the interface, else null.
    virtual void* GetInterface(uint32_t pInterfaceId, int pReserved);
    // Deletes the object.
    virtual void Destroy(int pReserved);
};

class ICallback : public IKObject
{
};

// Interface ids answered by GetInterface.
const uint32_t kInterfaceIKObject = 0;
const uint32_t kInterfaceICallback = 2;
const uint32_t kInterfaceIRegister = 3;
const uint32_t kInterfaceKPlug = 0xDE1947F3u;
const uint32_t kInterfaceKObject = 0x98ABD146u;

// Plug state bits.
enum
{
    eKPlugAcceptsSources = 1,
    eKPlugAcceptsDestinations = 2,
    eKPlugOneSidedTarget = 4,
    eKPlugView = 8,
    eKPlugEventRoot = 16,
    eKPlugConstructed = 32,
    eKPlugDestroying = 64
};

// Connection flag: only the destination records the connection.
const uint8_t kKPlugConnectionOneSided = 2;

// Event kinds shared by every plug class.
enum
{
    eKPlugAskSource = 0,
    eKPlugAskDestination = 1,
    eKPlugBeforeSrcConnect = 2,
    eKPlugBeforeDstConnect = 3,
    eKPlugAfterSrcConnect = 4,
    eKPlugAfterDstConnect = 5,
    eKPlugBeforeSrcDisconnect = 6,
    eKPlugBeforeDstDisconnect = 7,
    eKPlugAfterSrcDisconnect = 8,
    eKPlugAfterDstDisconnect = 9,
    eKPlugBeforeSrcReplaceAtSource = 10,
    eKPlugAfterSrcReplaceAtSource = 11,
    eKPlugBeforeReplaceAtDestination = 12,
    eKPlugAfterReplaceAtDestination = 13,
    eKPlugBeginChange = 16,
    eKPlugEndChange = 17,
    eKPlugValueChanging = 20,
    eKPlugValueChanged = 21,
    eKPlugDestroyed = 23,
    eKPlugStateSet = 24,
    eKPlugStateCleared = 25,
    eKPlugStateRenewed = 26,
    eKPlugNameChanging = 27,
    eKPlugNameChanged = 28,
    eKPlugNameSpaceChanging = 29,
    eKPlugNameSpaceChanged = 30,
    eKPlugFlagsChanged = 31
};

class KPlug;
class KObject;

// The public class of a plug that stands for no public object (see
// KPlug::GetPublicClass).
extern const KFbxClassIdInfo gKPlugNoPublicClass;

// The plugs a connection event passed on its way up, innermost last.
struct KPlugRoute
{
    const KPlugRoute* mPrevious;
    KPlug* mPlug;
};

// A client's observer of a plug's events. A listener is deactivated rather
// than removed, so that it can leave from inside its own callback.
struct KPlugListener
{
    typedef void (*ValueCallback)(void* pReceiver, const KPlugRoute* pRoute, int pKind, KPlug* pSender,
                                  const void* pWord1, const void* pWord2, const void* pWord3);
    typedef void (*PlugCallback)(void* pReceiver, const KPlugRoute* pRoute, int pKind, KPlug* pSender,
                                 const void* pWord1, const void* pWord2, const void* pWord3);
    typedef void (*ConnectionCallback)(void* pReceiver, const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex,
                                       KPlug* pOther, uint8_t pFlags, KPlug* pExtra);

    void* mReceiver;
    ValueCallback mValue;
    PlugCallback mPlug;
    ConnectionCallback mConnection;
    uint8_t mActive;
};

class KPlug : public ICallback, public KMemoryCounted
{
public:
    KPlug();
    ~KPlug() override;
    KPlug(const KPlug&) = delete;
    KPlug& operator=(const KPlug&) = delete;

    void* GetInterface(uint32_t pInterfaceId, int pReserved) override;

    // Hook run right after creation with the world to join (or null).
    virtual void Construct(KWorld* pWorld);
    // The destruct step: event 23, state bit 64, connections and views dropped.
    virtual void Destruct();
    virtual void ResetStateFlag();

    // Class identity; every class overrides GetClassInfo.
    virtual bool Is(int pClassIndex) const;
    virtual int GetClassId() const;
    virtual const char* GetClassName() const;
    virtual KPlugClassInfo* GetClassInfo() const;
    virtual int GetTypeId() const;
    virtual const char* GetTypeName() const;

    // A new constructed plug of this plug's kind; views are made with it.
    virtual KPlug* CreateInstance(int pReserved);
    virtual bool IsConnectionPending(KPlug* pA, KPlug* pB);
    virtual bool IsUnused(int pReserved);

    virtual bool NotifyValueEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                                  const void* pWord2, const void* pWord3);
    virtual bool NotifyPlugEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1,
                                 const void* pWord2, const void* pWord3);
    virtual bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                                       uint8_t pFlags, KPlug* pExtra);
    virtual void OnChildChanged(KPlug* pPlug);
    // A connection event raised at this end of a change (kinds 0 to 9, with
    // this plug as sender) when nothing but this plug's class can hear it: no
    // listener, no container. True when the class carried out the event's
    // effects itself, with the event's answer in pAnswer; false when the
    // event must be sent through NotifyConnectionEvent. A class that reads
    // connection events in NotifyConnectionEvent keeps this answer false.
    virtual bool TakeUnheardConnectionEvent(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags, bool& pAnswer);
    // True when every connection event this plug would raise as one end of a
    // new connection (the destination when pAsDestination) would run no code
    // of a class outside the library and reach nobody: the connection then
    // asks and tells it nothing but its after-event's own effects
    // (TakeQuietConnectionEvent). A plug answers false.
    virtual bool IsQuietEnd(bool pAsDestination) const;
    // The after-event of a connection made quietly (kind eKPlugAfterSrcConnect
    // or eKPlugAfterDstConnect, this plug as sender): true when the class
    // carried out its effects; false when it must be sent in full (NotifyEnd),
    // as for a plug, or when something that ran meanwhile made the end heard.
    virtual bool TakeQuietConnectionEvent(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags);

    virtual bool SetParent(KPlug* pParent);
    virtual int GetChildCount() const;
    virtual KPlug* GetChild(int pIndex) const;
    virtual bool AddChild(KPlug* pPlug);
    virtual bool RemoveChild(KPlug* pPlug);

    virtual void BeginChange();
    virtual void EndChange();
    virtual void BeforeDisconnect();
    virtual void AfterDisconnect();
    virtual bool IsValid() const;
    // The plug as an object, null when it is none: asked for every property
    // made, where a cast across the class tree would cost hundreds of
    // instructions.
    virtual KObject* AsKObject();
    // The run-time class of the public object this plug stands for, kept in
    // each connection entry of the plug: NoPublicClass when it stands for
    // none, null when the entry's reader must ask the plug. A class whose
    // answer changes calls PublicClassChanged.
    virtual const KFbxClassIdInfo* GetPublicClass() const;
    // A record of no class, which derives from none.
    static const KFbxClassIdInfo* NoPublicClass() { return &gKPlugNoPublicClass; }
    // Gives the entries that hold this plug, in the lists of the plugs it is
    // connected to and of their views, the plug's public class of now.
    void PublicClassChanged();

    // Connecting; every form ends in the one protocol and answers false, with
    // both lists unchanged, when any end refuses.
    static bool Connect(KPlug* pSource, KPlug* pDestination, uint8_t pFlags);
    static bool ConnectAt(KPlug* pSource, int pDstIndexInSource, KPlug* pDestination, int pSrcIndexInDestination,
                          uint8_t pFlags);
    bool ConnectSrc(KPlug* pPlug, uint8_t pFlags = 0);
    bool ConnectDst(KPlug* pPlug, uint8_t pFlags = 0);
    bool ConnectSrcAt(int pIndex, KPlug* pPlug, uint8_t pFlags = 0);
    bool ConnectDstAt(int pIndex, KPlug* pPlug, uint8_t pFlags = 0);

    bool DisconnectSrc(KPlug* pPlug);
    bool DisconnectDst(KPlug* pPlug);
    bool DisconnectSrcAt(int pIndex);
    bool DisconnectDstAt(int pIndex);
    void DisconnectAllSrc();
    void DisconnectAllDst();
    void DisconnectAllAndChildren();

    bool ReplaceSrc(KPlug* pOld, KPlug* pNew, int pIndexInNew);
    bool ReplaceDst(KPlug* pOld, KPlug* pNew, int pIndexInNew);
    bool SetSrcAt(int pIndex, KPlug* pPlug);
    bool SetDstAt(int pIndex, KPlug* pPlug);

    int FindSrc(const KPlug* pPlug) const;
    int FindDst(const KPlug* pPlug) const;
    bool IsConnectedSrc(const KPlug* pPlug) const { return mConnections.HasSrc(pPlug); }
    bool IsConnectedDst(const KPlug* pPlug) const { return mConnections.HasDst(pPlug); }
    int GetSrcCount() const { return mConnections.GetSrcCount(); }
    int GetDstCount() const { return mConnections.GetDstCount(); }
    KPlug* GetSrc(int pIndex) const { return mConnections.SrcPlug(pIndex); }
    KPlug* GetDst(int pIndex) const { return mConnections.DstPlug(pIndex); }
    const KFbxClassIdInfo* GetSrcPublicClass(int pIndex) const { return mConnections.SrcClass(pIndex); }
    const KFbxClassIdInfo* GetDstPublicClass(int pIndex) const { return mConnections.DstClass(pIndex); }
    uint8_t GetSrcFlags(int pIndex) const { return mConnections.Src(pIndex).mFlags; }
    uint8_t GetDstFlags(int pIndex) const { return mConnections.Dst(pIndex).mFlags; }

    // Class-filtered access: index -1 or KPlug's index read this plug's lists,
    // any other the lists of the view for that class. An index outside the
    // list gives null.
    int GetSrcCountFiltered(int pClassIndex);
    KPlug* GetSrcAtFiltered(int pIndex, int pClassIndex);
    int GetDstCountFiltered(int pClassIndex);
    KPlug* GetDstAtFiltered(int pIndex, int pClassIndex);

    // This plug for a null, "None" or KPlug filter; otherwise its view for the
    // filter, created on first use.
    KPlug* GetFilteredView(KPlugFilter* pFilter);
    // What GetFilteredView would answer without making a view: null while the
    // view for the filter is not made.
    KPlug* FindFilteredView(KPlugFilter* pFilter);
    // Stores the filter; pViewBit (0 or eKPlugView) makes the plug a view of its parent.
    void SetConnectionFilter(KPlugFilter* pFilter, uint32_t pViewBit);
    KPlugFilter* GetConnectionFilter() const { return mFilter; }

    KPlug* GetParent() const { return mParent; }
    int GetViewCount() const { return mChildren.GetCount(); }
    KPlug* GetView(int pIndex) const { return static_cast<KPlug*>(mChildren.GetAt(pIndex)); }

    uint32_t GetStateFlags() const { return mStateFlags; }
    bool HasStateFlag(uint32_t pBits) const { return (mStateFlags & pBits) != 0; }
    void SetStateFlag(uint32_t pBits, bool pOn);

    // Holds back destruction by OnChildChanged while disconnections run on a
    // plug: callers walk its lists after each step. A plug that asked for it
    // meanwhile (DeferChildChanged) gets OnChildChanged (itself) once the
    // outermost scope on it ends.
    class DisconnectScope
    {
    public:
        explicit DisconnectScope(KPlug* pPlug);
        ~DisconnectScope();
        DisconnectScope(const DisconnectScope&) = delete;
        DisconnectScope& operator=(const DisconnectScope&) = delete;

    private:
        KPlug* mPlug;
    };
    bool IsDisconnecting() const { return mDisconnectDepth > 0; }
    void DeferChildChanged() { mChildChangedDeferred = true; }

    // The weak-handle cell, taken on first use; null while the plug system is stopped.
    KPlugHandle* GetHandle();

    // Listener registration for clients; the record stays owned by the plug.
    KPlugListener* AddListener(void* pReceiver, KPlugListener::ValueCallback pValue, KPlugListener::PlugCallback pPlug,
                               KPlugListener::ConnectionCallback pConnection);
    static void DeactivateListener(KPlugListener* pListener);
    // True when an active listener would be called for this plug's events.
    // Asked at every step of a connection: a plug with neither a parent nor
    // a listener record is answered without the walk.
    bool IsHeard() const { return (mParent || mListeners) && IsHeardAtRoot(); }

protected:
    // The listeners' part of event routing: active ones called in order, then
    // inactive records purged.
    void CallValueListeners(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1, const void* pWord2,
                            const void* pWord3);
    void CallPlugListeners(const KPlugRoute* pRoute, int pKind, KPlug* pSender, const void* pWord1, const void* pWord2,
                           const void* pWord3);
    void CallConnectionListeners(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                                 uint8_t pFlags, KPlug* pExtra);

private:
    struct ViewSlot;
    // The named steps of ConnectPlugs and Disconnect, with what they share.
    struct Connecting;
    struct Disconnecting;
    // The views one connection change touches. A plug has few views, so these
    // lists take their memory from a buffer on the caller's stack (see
    // ViewScratch in kplug.cpp) and reach the heap only for very many.
    using ViewList = std::pmr::vector<KPlug*>;
    using ViewSlotList = std::pmr::vector<ViewSlot>;
    static bool ConnectPlugs(KPlug* pSource, KPlug* pDstBefore, KPlug* pDestination, KPlug* pSrcBefore, uint8_t pFlags);
    static bool ReserveEnds(KPlug* pSource, KPlug* pDestination, bool pOneSided);
    // False when memory runs out.
    bool RecordOneSidedDestination(KPlug* pDestination);
    template <class InsertIntoViews>
    static void LinkEnds(KPlug* pSource, KPlug* pDestination, int pDstPosition, int pSrcPosition, uint8_t pFlags,
                         bool pQuiet, const InsertIntoViews& pInsertIntoViews);
    static bool Disconnect(KPlug* pSource, KPlug* pDestination);
    bool Ask(bool pAsSource, KPlug* pOther);
    // The part of Ask that the plug's state bits and filter decide.
    bool Accepts(bool pAsSource, const KPlug* pOther) const;
    // Sends a connection event raised at this end of a change: its effects
    // alone when nobody hears it (TakeUnheardConnectionEvent), else in full.
    bool NotifyEnd(int pKind, int pIndex, KPlug* pOther, uint8_t pFlags);
    int ViewPosition(const KPlug* pView, bool pSources, int pParentIndex) const;
    // The views that take a new entry at pPosition of this plug's list, views
    // of views included (each after the view it views), with their positions.
    void AcceptingViews(bool pSources, KPlug* pOther, int pPosition, ViewSlotList& pSlots);
    // Every view below this plug, views of views included, each after its parent.
    void AllViews(ViewList& pViews) const;
    void SendReplaceEvents(KPlug* pSourceEnd, KPlug* pDestinationEnd, KPlug* pNew, bool pAfter);
    void DisconnectAllOnSide(bool pSources);
    // The plug whose lists the class-filtered access reads; null when no view can be made.
    KPlug* ListsForClass(int pClassIndex);
    void JoinParentViews();
    void LeaveParentViews();
    void PurgeListeners();
    bool IsHeardAtRoot() const;
    void UnlinkRemaining();
    void ForgetOneSidedDestination(KPlug* pDestination);
    // No connection either way, one-sided ones included: most plugs go so,
    // their object having let their connections go first.
    bool HoldsNoConnection() const { return GetSrcCount() == 0 && GetDstCount() == 0 && !mOneSidedDestinations; }

    // What every connection reads and writes (the parent, listeners and
    // filter, the state, the lists and the views) first, beside the object's
    // first word, so that they take as few cache lines as they can.
    KPlug* mParent;
    KPointerArray* mListeners;
    KPlugFilter* mFilter;
    uint32_t mStateFlags;
    // The depth of the DisconnectScopes open on this plug, and whether
    // OnChildChanged waits for the outermost to end: one word, read together.
    uint32_t mDisconnectDepth : 31;
    uint32_t mChildChangedDeferred : 1;
    KConnectionList mConnections;
    KPointerArray mChildren;
    KPlugHandle* mHandle;
    // Destinations this plug feeds one-sidedly: they list it, it lists none of
    // them, and they must forget it when it goes. Made on the first such
    // connection: few plugs have one, and every property is a plug.
    KPointerArray* mOneSidedDestinations;
};

#endif
