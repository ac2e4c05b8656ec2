// KFbxPlug, the root of every public class: class identity by class id, the
// destroy operation that releases a public object, the connection event
// record both ends of a connection are told, and the private plug that carries
// a property handle's connections.
#ifndef FBXFILESDK_OBJECT_KFBXPLUG_H
#define FBXFILESDK_OBJECT_KFBXPLUG_H

#include "fbxfilesdk/object/kfbxclassid.h"
#include "fbxfilesdk/object/kplug.h"

class KFbxObject;
class KFbxSdkManager;
class KObject;

// Kinds of KFbxConnectEvent: ask, before and after, for the destination and
// then the source of a connection (0 to 5) or a disconnection (6 to 11).
enum
{
    eKFbxConnectAskDst = 0,
    eKFbxConnectBeforeDst = 1,
    eKFbxConnectAfterDst = 2,
    eKFbxConnectAskSrc = 3,
    eKFbxConnectBeforeSrc = 4,
    eKFbxConnectAfterSrc = 5,
    eKFbxDisconnectAskDst = 6,
    eKFbxDisconnectBeforeDst = 7,
    eKFbxDisconnectAfterDst = 8,
    eKFbxDisconnectAskSrc = 9,
    eKFbxDisconnectBeforeSrc = 10,
    eKFbxDisconnectAfterSrc = 11
};

struct KFbxConnectEvent
{
    int mType;
    KFbxPlug* mSrc;
    KFbxPlug* mDst;
};

class KFbxPlug : public KMemoryCounted
{
public:
    static KFbxClassId ClassId;

    virtual KFbxClassId GetClassId() const;
    // Takes the object out of its manager's list, destroys the dependents the
    // destroy rule selects and deletes the object.
    virtual void Destroy(bool pRecursive = false, bool pDependents = false);
    virtual KFbxSdkManager* GetFbxSdkManager() const;
    virtual bool Is(const KFbxClassId& pClassId) const;
    virtual bool IsRuntime(const KFbxClassId& pClassId) const;
    virtual bool SetRuntimeClassId(const KFbxClassId& pClassId);
    virtual KFbxClassId GetRuntimeClassId() const;
    virtual void SetUserDataPtr(void* pData);
    virtual void* GetUserDataPtr() const;
    // Told of each step of a connection or disconnection; false refuses an ask.
    virtual bool ConnectNotify(const KFbxConnectEvent& pEvent);
    virtual ~KFbxPlug() = default;
    // The construction hook every create function runs after the constructor.
    virtual void Construct();
    virtual void DestroyDependents(bool pRecursive, bool pDependents);
    // The plug that carries this object's connections.
    virtual KPlug* GetInternalPlug() const;
    virtual KObject* GetInternalObject() const;
    // The plug that public connections are made on and read from: the
    // internal plug, unless a class keeps its connections elsewhere.
    virtual KPlug* GetConnectionPlug() const;

    // The connection protocol between the connection plugs of two public plugs:
    // both asked, both told before, the plugs connected, both told after (only
    // when the connection was made). False for a null end or a refusal.
    static bool ConnectSrc(KFbxPlug* pDst, KFbxPlug* pSrc);
    static bool DisconnectSrc(KFbxPlug* pDst, KFbxPlug* pSrc);
    // The filter of a class id; a null class id means every KFbxObject.
    static KPlugFilter* GetClassFilter(const KFbxClassId& pClassId);
    // The public objects connected to pPlug that pass a filter (every
    // connection for a null filter); objects only, null outside the range.
    static int GetSrcCount(KPlug* pPlug, KPlugFilter* pFilter);
    static KFbxObject* GetSrc(KPlug* pPlug, KPlugFilter* pFilter, int pIndex);
    // The plug of the source GetSrc answers and the public class its entry
    // keeps (see KPlug::GetPublicClass), for a caller that can often answer
    // from the plug without reaching the object; null outside the range.
    static KPlug* GetSrcEntry(KPlug* pPlug, KPlugFilter* pFilter, int pIndex, const KFbxClassIdInfo*& pPublicClass);
    static int GetDstCount(KPlug* pPlug, KPlugFilter* pFilter);
    static KFbxObject* GetDst(KPlug* pPlug, KPlugFilter* pFilter, int pIndex);
    // The object of the first destination whose entry keeps a class of the
    // run-time class pClassId, read in pPlug's own list whatever views the
    // plug has; null for none (or when that entry is no object).
    static KFbxObject* GetFirstDstInPlace(const KPlug* pPlug, const KFbxClassId& pClassId);
    // GetDst with pClassId's filter at index 0, without the view of a plug
    // that has no views and a short list.
    static KFbxObject* GetFirstDst(KPlug* pPlug, const KFbxClassId& pClassId);
    // GetSrc's answer, with pPast set when pIndex lies past the last source
    // the filter passes, read without making a view of a long list: false
    // when that answer lies beyond its first few entries. A walk that takes
    // sources from the front of a list that is about to empty needs no view.
    static bool PeekSrc(KPlug* pPlug, KPlugFilter* pFilter, int pIndex, KFbxObject*& pSource, bool& pPast);
    // The first from pStart whose current name is pName, byte for byte.
    static KFbxObject* FindSrc(KPlug* pPlug, KPlugFilter* pFilter, const char* pName, int pStart);
    // A list no longer than this, with no views, is read in place to answer
    // a class filter's question.
    static const int kReadInPlaceUpTo = 8;
    // The sources of pPlug that pClassId's filter passes, all at once where
    // the filtered reads read them in place (pPlug has no views and at most
    // kReadInPlaceUpTo sources): their count, their plugs and the classes
    // their entries keep, in GetSrcEntry's order. False, with nothing read,
    // for any other plug.
    static bool ReadSrcEntriesInPlace(const KPlug* pPlug, const KFbxClassId& pClassId, int& pCount,
                                      KPlug* (&pPlugs)[kReadInPlaceUpTo],
                                      const KFbxClassIdInfo* (&pClasses)[kReadInPlaceUpTo]);

protected:
    KFbxPlug() = default;
    KFbxPlug(const KFbxPlug&) = default;
    KFbxPlug& operator=(const KFbxPlug&) = default;
};

// The private plug of a property handle.
class KFbxPlug_internal : public KPlug
{
public:
    KFbxPlug_internal() = default;
    ~KFbxPlug_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
    const char* GetTypeName() const override;
    // The public plug this plug serves; null in the base.
    virtual KFbxPlug* GetPublicPlug() const;
};

// The public object of an internal plug: the object of a KFbxObject_internal,
// the handle of a property's plug; null for any other plug.
KFbxPlug* KFbxGetPublicPlug(const KPlug* pPlug);

// The public object of a connection entry's plug when it is a KFbxObject,
// else null; the class the entry keeps spares the plug's class walk.
KFbxObject* KFbxGetEntryObject(KPlug* pPlug, const KFbxClassIdInfo* pPublicClass);

// KFbxIsRuntimeEntry for an entry that keeps no class: asks the plug's object.
bool KFbxIsRuntimeEntrySlow(const KPlug* pPlug, const KFbxClassId& pClassId);

// Whether the public object of a connection entry's plug is of the run-time
// class pClassId. Class filters ask it of every entry they read: the class
// the entry keeps answers without reaching the plug.
inline bool KFbxIsRuntimeEntry(const KPlug* pPlug, const KFbxClassIdInfo* pPublicClass, const KFbxClassId& pClassId)
{
    if (pPublicClass)
    {
        return pClassId.IsValid() && pPublicClass->IsChildOf(pClassId.GetClassIdInfo());
    }
    return KFbxIsRuntimeEntrySlow(pPlug, pClassId);
}

#endif
