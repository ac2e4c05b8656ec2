// Callback lists and the named-list registry. A dispatch walks the list from
// the last record down through a cursor that additions, removals, clearing and
// destruction adjust, so that a callback may change the list it is called from.
#include "fbxfilesdk/object/keventcallbacklist.h"

#include <new>

#include "fbxfilesdk/object/kobject.h"

KEventCallbackList::KEventCallbackList() : mRecords(16), mCursor(nullptr) {}

KEventCallbackList::~KEventCallbackList()
{
    Clear();
    // Clear has already reset every active cursor; detaching each one from the list then lets a
    // dispatch whose callback destroyed the list return without reading it.
    for (Cursor* lCursor = mCursor; lCursor; lCursor = lCursor->mPrevious)
    {
        lCursor->mList = nullptr;
    }
}

bool KEventCallbackList::Add(void* pUserData, KEventCallback pCallback, int pPriority)
{
    // The new record goes in at index 0, the end a dispatch reaches last.
    Record* lRecord = new (std::nothrow) Record{pUserData, pCallback, 0, pPriority};
    if (!lRecord)
    {
        return false;
    }
    if (mRecords.InsertAt(0, lRecord) < 0)
    {
        delete lRecord;
        return false;
    }
    // Every index has moved up by one, so each active dispatch keeps its place and its end steps
    // past the new record, which that dispatch therefore never calls. Example: three records,
    // current 2, end 0; after the insert, current is 3 and end is 1.
    for (Cursor* lCursor = mCursor; lCursor; lCursor = lCursor->mPrevious)
    {
        ++lCursor->mCurrent;
        ++lCursor->mEnd;
    }
    return true;
}

bool KEventCallbackList::Remove(void* pUserData, KEventCallback pCallback)
{
    // Only the first record matching both the user data and the callback is removed.
    for (int i = 0; i < mRecords.GetCount(); ++i)
    {
        Record* lRecord = static_cast<Record*>(mRecords[i]);
        if (lRecord->mUserData != pUserData || lRecord->mCallback != pCallback)
        {
            continue;
        }
        delete lRecord;
        mRecords.RemoveAt(i);
        // Records above i moved down one, so cursors past i follow them. A cursor at i stays put,
        // and its next step down reaches the record that was just below the removed one.
        for (Cursor* lCursor = mCursor; lCursor; lCursor = lCursor->mPrevious)
        {
            if (lCursor->mCurrent > i)
            {
                --lCursor->mCurrent;
            }
            if (lCursor->mEnd > i)
            {
                --lCursor->mEnd;
            }
        }
        return true;
    }
    return false;
}

// A dispatch in progress has nothing left to call: its cursor is put before
// the end, so that it does not read the emptied list.
void KEventCallbackList::Clear()
{
    for (int i = 0; i < mRecords.GetCount(); ++i)
    {
        delete static_cast<Record*>(mRecords[i]);
    }
    mRecords.Clear();
    for (Cursor* lCursor = mCursor; lCursor; lCursor = lCursor->mPrevious)
    {
        lCursor->mCurrent = -1;
        lCursor->mEnd = 0;
    }
}

bool KEventCallbackList::Dispatch(void* pSender, KEventRecord* pEvent)
{
    // Cursors chain through mPrevious, one per nested dispatch on this list. This one starts at
    // the last record and stops once it falls below mEnd.
    Cursor lCursor = {mCursor, this, mRecords.GetCount() - 1, 0};
    mCursor = &lCursor;
    // The upper bound keeps the read inside the array whatever the callbacks changed.
    while (lCursor.mCurrent >= lCursor.mEnd && lCursor.mCurrent < mRecords.GetCount())
    {
        Record* lRecord = static_cast<Record*>(mRecords[lCursor.mCurrent]);
        lRecord->mCallback(lRecord->mUserData, pSender, pEvent);
        if (!lCursor.mList)
        {
            // A callback destroyed the list: nothing of it may be touched.
            return true;
        }
        // A consumed event, meaning any bit of its low byte is set, stops the walk before the
        // lower records are called.
        if (pEvent && (pEvent->mConsumed & 0xFF))
        {
            break;
        }
        --lCursor.mCurrent;
    }
    // Pops this cursor so an outer dispatch, if any, becomes the innermost again.
    mCursor = lCursor.mPrevious;
    return true;
}

KEventRegistry& KEventRegistry::GetInstance()
{
    // Built on the first call; C++11 runs this initialization only once, even when first calls are
    // concurrent.
    static KEventRegistry sRegistry;
    return sRegistry;
}

KEventRegistry::KEventRegistry() : mLists(20) {}

KEventRegistry::~KEventRegistry()
{
    KStringKeyTable& lTable = mLists;
    for (int i = 0; i < lTable.GetCount(); ++i)
    {
        // The registry owns its lists and frees each one.
        delete static_cast<KEventCallbackList*>(lTable.GetAt(i));
    }
    lTable.Clear();
}

KEventCallbackList* KEventRegistry::GetList(const char* pName, bool pCreate)
{
    // The lock is recursive because Unregister already holds it when it calls here.
    std::lock_guard<std::recursive_mutex> lLock(mLock);
    KStringKeyTable& lTable = mLists;
    KEventCallbackList* lList = static_cast<KEventCallbackList*>(lTable.Find(pName));
    if (!lList && pCreate)
    {
        lList = new (std::nothrow) KEventCallbackList;
        // If the table refuses the name, the new list is freed and null is returned.
        if (lList && !lTable.Add(pName, lList))
        {
            delete lList;
            lList = nullptr;
        }
    }
    return lList;
}

bool KEventRegistry::RemoveList(const char* pName)
{
    std::lock_guard<std::recursive_mutex> lLock(mLock);
    KStringKeyTable& lTable = mLists;
    KEventCallbackList* lList = static_cast<KEventCallbackList*>(lTable.Find(pName));
    if (!lList)
    {
        return false;
    }
    lTable.Remove(pName);
    delete lList;
    return true;
}

bool KEventHandlerEntry::Unregister()
{
    KEventRegistry& lRegistry = KEventRegistry::GetInstance();
    // Held across the lookup, the removal and the possible deletion of the list. It is recursive
    // because GetList and RemoveList take it again.
    std::lock_guard<std::recursive_mutex> lLock(lRegistry.mLock);
    KEventCallbackList* lList = lRegistry.GetList(mName.Buffer(), false);
    if (!lList || !mCallback)
    {
        return false;
    }
    lList->Remove(mUserData, mCallback);
    if (lList->GetCount() == 0)
    {
        lRegistry.RemoveList(mName.Buffer());
    }
    // Clearing the callback makes a second call answer false.
    mCallback = nullptr;
    return true;
}
