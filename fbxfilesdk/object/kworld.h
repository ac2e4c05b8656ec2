// KWorld gives every registered object, and each registered property of such
// an object, a small integer id and a table slot, reusing freed ids lowest
// first. One world is current while the library runs, shared by the managers
// of every thread: its tables are changed and read under its lock.
#ifndef FBXFILESDK_OBJECT_KWORLD_H
#define FBXFILESDK_OBJECT_KWORLD_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/foundation/ksparsebitset.h"

class KObject;
class KProperty;

class KWorld
{
public:
    // Null when memory runs out.
    static KWorld* Create();
    virtual ~KWorld();
    KWorld(const KWorld&) = delete;
    KWorld& operator=(const KWorld&) = delete;

    // Registers the object and its properties flagged for registration; the
    // object's id, or -1 (and nothing registered) when memory runs out.
    int RegisterObject(KObject* pObject);
    void UnregisterObject(KObject* pObject);
    // Gives back the id of a property leaving its object while registered.
    void ReleasePropertyId(KProperty* pProperty);

    KObject* GetObject(int pId) const;
    KProperty* GetProperty(int pId) const;

private:
    KWorld();
    // Ids in use and the table they index. Every id below the search start
    // is in use, so the lowest free one is searched from there.
    struct IdTable
    {
        KSparseBitSet mIds;
        KPointerArray mItems;
        int mSearchStart = 0;
        // Above every id taken (ids given back leave it be): from a search
        // start at or past it every id is free, and the start is the answer.
        int mTop = 0;
    };

    static int TakeId(IdTable& pTable, void* pItem);
    static void GiveBackId(IdTable& pTable, int pId);
    void ReleasePropertyIdLocked(KProperty* pProperty);

    IdTable mObjects;
    IdTable mProperties;
    // Objects of two managers in two threads register here at once: an id
    // table grows in place, so a reader of another thread must not see it
    // half moved.
    mutable KCriticalSection mLock;
};

// Deletes the world; nothing for null.
void KWorldDestroy(KWorld* pWorld);
KWorld* KWorldGetCurrent();
void KWorldSetCurrent(KWorld* pWorld);

#endif
