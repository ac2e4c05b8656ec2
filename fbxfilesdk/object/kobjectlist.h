// Lists of objects. KPropertyObjectList is a property whose value is the set
// of objects connected to it, optionally restricted to one plug class.
// KGenericObjectList and KObjectList are objects that hold weak handles to
// other objects, ask a notifier before each change and tell it after, and
// find objects by full name; the SDK manager keeps its objects in one.
#ifndef FBXFILESDK_OBJECT_KOBJECTLIST_H
#define FBXFILESDK_OBJECT_KOBJECTLIST_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/object/kobject.h"
#include "fbxfilesdk/object/kproperty.h"

class KPropertyObjectList_Abstract : public KPropertyList
{
};

// The list's objects are its sources while it accepts sources (state bit 1),
// else its destinations. Every mutating call counts as a change, refused or
// not, and each connection or disconnection that reaches the list counts once
// more.
class KPropertyObjectList : public KPropertyObjectList_Abstract
{
public:
    KPropertyObjectList();
    ~KPropertyObjectList() override;

    KPlugClassInfo* GetClassInfo() const override;
    bool NotifyConnectionEvent(const KPlugRoute* pRoute, int pKind, KPlug* pSender, int pIndex, KPlug* pOther,
                               uint8_t pFlags, KPlug* pExtra) override;

    virtual int GetCount() const;
    // The object at the index; null past either end or for a plug that is no object.
    virtual KObject* GetAt(int pIndex) const;
    virtual bool Add(KObject* pObject);
    // Replaces the object at the index; at or past the end it appends.
    virtual bool SetAt(int pIndex, KObject* pObject);
    virtual bool RemoveAt(int pIndex);
    // Inserts before the object at the index; outside the list it appends.
    virtual bool InsertAt(int pIndex, KObject* pObject);
    virtual bool Remove(KObject* pObject);
    virtual void Clear();
    virtual int GetChangeCount() const;
    virtual void IncrementChangeCount();
    // Keeps the class value (which nothing here interprets) and restricts the
    // list to the class; -1 accepts every class.
    virtual void SetClassFilter(int pClassValue, int pClassIndex);
    virtual void GetClassFilter(int& pClassValue, int& pClassIndex) const;
    // The index of the object; -1 when absent.
    virtual int IndexOf(const KObject* pObject) const;

private:
    bool HoldsSources() const { return HasStateFlag(eKPlugAcceptsSources); }

    int mClassIndex;
    int mClassValue;
    // Counted without sign so that a long-lived list wraps instead of
    // overflowing; it reads as a signed 32-bit count.
    uint32_t mChangeCount;
};

// Notification kinds of KObject::ObjectListNotify.
enum
{
    eKObjectListBeforeClear = 0,
    eKObjectListBeforeAdd = 1,
    eKObjectListBeforeRemove = 2,
    eKObjectListAfterAdd = 4,
    eKObjectListAfterRemove = 5
};

// Weak handles to objects, in list order. The list never owns the objects;
// it destroys them only when cleared with pDestroyObjects. Dead handles stay
// until removed; lookups skip them.
class KGenericObjectList : public KObject
{
public:
    KGenericObjectList();
    ~KGenericObjectList() override;

    KPlugClassInfo* GetClassInfo() const override;
    // Empties the list without destroying the objects, then the object's own step.
    void Destruct() override;

    int GetCount() const { return mHandles.GetCount(); }
    // The notifier is told of every change; this list itself at first. It
    // must outlive the list.
    void SetNotifier(KObject* pNotifier) { mNotifier = pNotifier ? pNotifier : this; }
    KObject* GetNotifier() const { return mNotifier; }

    // Asks the notifier (kind 0); with pDestroyObjects destroys every live
    // object, from the last; then empties the list.
    void Clear(bool pDestroyObjects);
    // The first live handle whose object's full name is the text; the null
    // handle when none.
    HdlKObject FindByName(const char* pName) const;

protected:
    HdlKObject* HandleAt(int pIndex) const;
    // The operations behind the list templates; -1 or false when the index is
    // outside the list or the notifier refuses.
    int AddHandle(const HdlKObject& pHandle);
    int InsertHandleAt(int pIndex, const HdlKObject& pHandle);
    int SetHandleAt(int pIndex, const HdlKObject& pHandle);
    bool RemoveHandle(const HdlKObject& pHandle);
    bool RemoveHandleAt(int pIndex);

private:
    // The notifier's answer for the kind and the handle's object (null when dead).
    bool Notify(int pKind, const HdlKObject* pHandle, int pIndex);

    KDynamicArray mHandles;
    KObject* mNotifier;
};

template <class T>
class KObjectListTemplate;

// The list of weak object handles.
template <>
class KObjectListTemplate<HdlKObject> : public KGenericObjectList
{
public:
    // The handle at the index; null outside the list.
    HdlKObject* GetAt(int pIndex) const { return HandleAt(pIndex); }
    // Each answers the index used, or -1 when refused.
    int Add(const HdlKObject& pHandle) { return AddHandle(pHandle); }
    int InsertAt(int pIndex, const HdlKObject& pHandle) { return InsertHandleAt(pIndex, pHandle); }
    int SetAt(int pIndex, const HdlKObject& pHandle) { return SetHandleAt(pIndex, pHandle); }
    // Removes the last entry equal to the handle.
    bool Remove(const HdlKObject& pHandle) { return RemoveHandle(pHandle); }
    bool RemoveAt(int pIndex) { return RemoveHandleAt(pIndex); }
    // Adds each handle of the other list in order; how many were added.
    int AddList(const KObjectListTemplate& pOther);
};

class KObjectList : public KObjectListTemplate<HdlKObject>
{
public:
    ~KObjectList() override;

    KPlugClassInfo* GetClassInfo() const override;

    virtual HdlKObject* GetAt(int pIndex) const;
    virtual int Add(const HdlKObject& pHandle);
    virtual int AddList(const KObjectListTemplate<HdlKObject>& pOther);
    virtual int InsertAt(int pIndex, const HdlKObject& pHandle);
    virtual int SetAt(int pIndex, const HdlKObject& pHandle);
    virtual bool Remove(const HdlKObject& pHandle);
    virtual bool RemoveAt(int pIndex);
};

#endif
