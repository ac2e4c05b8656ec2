// KEventCallbackList: an ordered list of callbacks whose dispatch stays valid
// while callbacks add or remove entries, clear the list or destroy it; and the
// process-wide registry of named callback lists.
#ifndef FBXFILESDK_OBJECT_KEVENTCALLBACKLIST_H
#define FBXFILESDK_OBJECT_KEVENTCALLBACKLIST_H

#include <mutex>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kstringkeytable.h"

struct KEventRecord;

typedef void (*KEventCallback)(void* pUserData, void* pSender, KEventRecord* pEvent);

class KEventCallbackList
{
public:
    KEventCallbackList();
    // Ends every dispatch in progress without its touching the list again.
    ~KEventCallbackList();
    KEventCallbackList(const KEventCallbackList&) = delete;
    KEventCallbackList& operator=(const KEventCallbackList&) = delete;

    // Inserts at the front; a dispatch in progress does not call it.
    bool Add(void* pUserData, KEventCallback pCallback, int pPriority);
    // Removes the first record with that data and function; false when absent.
    bool Remove(void* pUserData, KEventCallback pCallback);
    void Clear();
    // Calls the callbacks from the earliest added to the latest, until one
    // sets the event's consumed flag.
    bool Dispatch(void* pSender, KEventRecord* pEvent);

    int GetCount() const { return mRecords.GetCount(); }

private:
    struct Record
    {
        void* mUserData;
        KEventCallback mCallback;
        int mReserved;
        int mPriority;
    };
    struct Cursor
    {
        Cursor* mPrevious;
        KEventCallbackList* mList;
        int mCurrent;
        int mEnd;
    };

    KPointerArray mRecords;
    Cursor* mCursor;
};

// A named handler in the registry: its list is found by name.
struct KEventHandlerEntry
{
    KString mName;
    void* mUserData;
    KEventCallback mCallback;

    // Removes the handler from its named list, deleting the list when it is
    // left empty; false when there is no such list or no function.
    bool Unregister();
};

// The process-wide table of named callback lists, created on first use. The
// table is changed and searched under its lock, whatever the thread; a list
// it hands out is the caller's to share between threads.
class KEventRegistry
{
public:
    static KEventRegistry& GetInstance();

    // The list of that name; created on request.
    KEventCallbackList* GetList(const char* pName, bool pCreate);
    // Deletes the list of that name; false when absent.
    bool RemoveList(const char* pName);

private:
    friend struct KEventHandlerEntry;

    KEventRegistry();
    ~KEventRegistry();

    // Recursive: a handler's removal holds it over the look-up and the removal.
    std::recursive_mutex mLock;
    KStringKeyTable mLists;
};

#endif
