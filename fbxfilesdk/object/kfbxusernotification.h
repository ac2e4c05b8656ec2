// KFbxUserNotification collects notes for the user about an import or an
// export: entries found by an int id, each with its detail texts, and detail
// records that point into the entries. The SDK manager owns at most one; the
// readers and writers of other file formats derive from it and fill it.
#ifndef FBXFILESDK_OBJECT_KFBXUSERNOTIFICATION_H
#define FBXFILESDK_OBJECT_KFBXUSERNOTIFICATION_H

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kpointermap.h"

class KFbxObject;

// Stores a byte through a pointer; a null pointer is ignored.
void KFbxStoreByte(unsigned char* pAddress, unsigned char pValue);

// One note: a flag byte (cleared when a detail is added), a name, a
// description, and the detail texts it owns.
class KFbxUserNotificationEntry
{
public:
    KFbxUserNotificationEntry(unsigned char pFlag, const KString& pName, const KString& pDescription);
    ~KFbxUserNotificationEntry();
    KFbxUserNotificationEntry(const KFbxUserNotificationEntry&) = delete;
    KFbxUserNotificationEntry& operator=(const KFbxUserNotificationEntry&) = delete;

    unsigned char mFlag;
    KString mName;
    KString mDescription;
    KStringPointerArray mDetails;
};

// One detail added to an entry: the entry and the index of its detail text,
// -1 when the detail came without a text.
struct KFbxUserNotificationDetail
{
    KFbxUserNotificationEntry* mEntry;
    int mDetailIndex;
};

// An object with an index into it (a vertex, a polygon...), the item of
// AddDetailsWithIndex.
struct KFbxObjectIndex
{
    KFbxObject* mObject;
    int mIndex;
};

class KFbxObjectIndexArray : public KTypedArray<KFbxObjectIndex>
{
};

class KFbxUserNotification
{
public:
    KFbxUserNotification(KString pLogFileName, KString pSessionDescription);
    // Frees what Flush did not: the detail records, the entries and the output name.
    virtual ~KFbxUserNotification();
    KFbxUserNotification(const KFbxUserNotification&) = delete;
    KFbxUserNotification& operator=(const KFbxUserNotification&) = delete;

    // The system's temporary folder, ending in a separator.
    virtual KString GetDefaultFolder();
    virtual bool IsEnabledByDefault();
    virtual void OnInitialize();
    virtual void OnSessionStart();
    virtual void OnSessionEnd();
    // Adds nothing in this class; true.
    virtual bool AddDetail(unsigned char pKind, KFbxObject* pObject, int pIndex);
    // True at once for kind 0; otherwise AddDetail for every pair in order,
    // true when every call answered true.
    virtual bool AddDetailsWithIndex(unsigned char pKind, const KFbxObjectIndexArray& pObjects);
    // The same for a list of KFbxObject pointers, each with index -1.
    virtual bool AddDetails(unsigned char pKind, const KPointerArray& pObjects);
    virtual void OnSendNotification();

    // Adds a detail to the entry of that id, with a copy of the text when it
    // is not empty, and clears the entry's flag. The index of the new detail
    // record; -1 for a negative id, an id no entry has, or when memory runs out.
    int AddEntry(int pEntryId, const KString& pDetail);
    // Once initialised: sends and ends the session, frees the detail records,
    // the entries and the output name, and is no longer initialised.
    void Flush();

    const KString& GetLogFileName() const { return mLogFileName; }
    const KString& GetSessionDescription() const { return mSessionDescription; }
    bool IsInitialized() const { return mInitialized; }
    bool IsEnabled() const { return mEnabled; }
    int GetEntryCount() const { return mEntryList.GetCount(); }
    int GetDetailCount() const { return mDetails.GetCount(); }
    // Detail record pIndex, or null outside the records.
    const KFbxUserNotificationDetail* GetDetail(int pIndex) const;

protected:
    // Records an entry under its id; the notification owns it from then on.
    // False (and the entry not taken) for a negative id or when memory runs out.
    bool AddEntryRecord(int pEntryId, KFbxUserNotificationEntry* pEntry);
    void FreeDetails();
    void FreeEntries();

    KString mLogFileName;
    KString mSessionDescription;
    KString* mOutputName;
    bool mInitialized;
    bool mEnabled;
    KPointerMap mEntryMap;
    KPointerArray mEntryList;
    KPointerArray mDetails;
};

#endif
