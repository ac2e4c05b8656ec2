// KFbxUserNotification: entries are keyed by their id in a pointer map and
// listed in the order they were recorded; detail records point into them.
#include "fbxfilesdk/object/kfbxusernotification.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Longest temporary-folder path taken from the environment, separator included.
const size_t kMaxFolderLength = 1023;

// Turns an entry id into the map key by widening it to pointer size; AddEntry and AddEntryRecord
// reject negative ids before calling this.
void* EntryKey(int pEntryId)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(pEntryId));
}
} // namespace

void KFbxStoreByte(unsigned char* pAddress, unsigned char pValue)
{
    if (pAddress)
    {
        *pAddress = pValue;
    }
}

KFbxUserNotificationEntry::KFbxUserNotificationEntry(unsigned char pFlag, const KString& pName,
                                                     const KString& pDescription)
    : mFlag(pFlag), mName(pName), mDescription(pDescription)
{
}

KFbxUserNotificationEntry::~KFbxUserNotificationEntry()
{
    // Each entry owns its detail texts, so deleting an entry deletes them; detail records that
    // point at it must already be gone.
    mDetails.DeleteAndClear();
}

KFbxUserNotification::KFbxUserNotification(KString pLogFileName, KString pSessionDescription)
    : mLogFileName(pLogFileName), mSessionDescription(pSessionDescription), mOutputName(nullptr), mInitialized(false),
      mEnabled(false), mEntryMap(20), mEntryList(16), mDetails(16)
{
}

KFbxUserNotification::~KFbxUserNotification()
{
    // Flush only frees once initialised, and nothing may have initialised this
    // notification: what is still held goes here.
    FreeDetails();
    // Entries go after the detail records, which hold pointers into them.
    FreeEntries();
    KString::Destroy(mOutputName);
}

KString KFbxUserNotification::GetDefaultFolder()
{
    // TMPDIR names the temporary folder; /tmp when it is unset, empty or too long.
    const char* lFolder = getenv("TMPDIR");
    // A null, empty or overlong value (1023 bytes or more) falls back to "/tmp", so the folder
    // text is never empty when indexed below.
    if (!lFolder || !*lFolder || strlen(lFolder) >= kMaxFolderLength)
    {
        lFolder = "/tmp";
    }
    KString lResult(lFolder);
    // Adds a separator only when it is missing, e.g. "/var/tmp" becomes "/var/tmp/" while "/tmp/"
    // stays as it is.
    if (lResult[lResult.GetLen() - 1] != '/')
    {
        lResult += '/';
    }
    return lResult;
}

bool KFbxUserNotification::IsEnabledByDefault()
{
    return true;
}

void KFbxUserNotification::OnInitialize() {}

void KFbxUserNotification::OnSessionStart() {}

void KFbxUserNotification::OnSessionEnd() {}

bool KFbxUserNotification::AddDetail(unsigned char, KFbxObject*, int)
{
    return true;
}

bool KFbxUserNotification::AddDetailsWithIndex(unsigned char pKind, const KFbxObjectIndexArray& pObjects)
{
    if (pKind == 0)
    {
        return true;
    }
    bool lAll = true;
    for (int i = 0; i < pObjects.GetCount(); ++i)
    {
        const KFbxObjectIndex lItem = pObjects.GetAt(i);
        // The call comes before "&& lAll" so that every pair is still passed on after an earlier
        // false.
        lAll = AddDetail(pKind, lItem.mObject, lItem.mIndex) && lAll;
    }
    return lAll;
}

bool KFbxUserNotification::AddDetails(unsigned char pKind, const KPointerArray& pObjects)
{
    if (pKind == 0)
    {
        return true;
    }
    bool lAll = true;
    for (int i = 0; i < pObjects.GetCount(); ++i)
    {
        lAll = AddDetail(pKind, static_cast<KFbxObject*>(pObjects[i]), -1) && lAll;
    }
    return lAll;
}

void KFbxUserNotification::OnSendNotification() {}

int KFbxUserNotification::AddEntry(int pEntryId, const KString& pDetail)
{
    if (pEntryId < 0)
    {
        return -1;
    }
    KFbxUserNotificationEntry* lEntry = static_cast<KFbxUserNotificationEntry*>(mEntryMap.Find(EntryKey(pEntryId)));
    if (!lEntry)
    {
        return -1;
    }
    // The record starts without a text (index -1) and takes one only if the text is non-empty and
    // can be stored.
    KFbxUserNotificationDetail* lDetail = new (std::nothrow) KFbxUserNotificationDetail{lEntry, -1};
    if (!lDetail)
    {
        return -1;
    }
    if (!pDetail.IsEmpty())
    {
        KString* lText = KString::Create();
        if (lText)
        {
            *lText = pDetail;
            lDetail->mDetailIndex = lEntry->mDetails.Add(lText);
        }
        // A text that could not be created or stored leaves the index at -1, so the whole add
        // fails and nothing is kept.
        if (lDetail->mDetailIndex < 0)
        {
            KString::Destroy(lText);
            delete lDetail;
            return -1;
        }
    }
    const int lIndex = mDetails.Add(lDetail);
    if (lIndex < 0)
    {
        // The text was the last one added to the entry, so removing the last one undoes this call.
        if (lDetail->mDetailIndex >= 0)
        {
            KString::Destroy(static_cast<KString*>(lEntry->mDetails.RemoveLast()));
        }
        delete lDetail;
        return -1;
    }
    // The flag is cleared only once the detail is fully recorded; every failure path above leaves
    // the entry as it was.
    KFbxStoreByte(&lEntry->mFlag, 0);
    return lIndex;
}

void KFbxUserNotification::Flush()
{
    // Without initialisation nothing is sent or freed here; the destructor frees what remains.
    if (!mInitialized)
    {
        return;
    }
    // The hooks run before anything is freed, so they still see the entries and details.
    OnSendNotification();
    OnSessionEnd();
    FreeDetails();
    FreeEntries();
    KString::Destroy(mOutputName);
    mOutputName = nullptr;
    mEnabled = IsEnabledByDefault();
    mInitialized = false;
}

const KFbxUserNotificationDetail* KFbxUserNotification::GetDetail(int pIndex) const
{
    return static_cast<const KFbxUserNotificationDetail*>(mDetails.GetAt(pIndex));
}

bool KFbxUserNotification::AddEntryRecord(int pEntryId, KFbxUserNotificationEntry* pEntry)
{
    if (pEntryId < 0 || !pEntry)
    {
        return false;
    }
    // The list is filled first; if the map refuses the entry, the list addition is undone so both
    // stay in step and the caller keeps the entry.
    if (mEntryList.Add(pEntry) < 0)
    {
        return false;
    }
    if (mEntryMap.Add(EntryKey(pEntryId), pEntry) < 0)
    {
        mEntryList.RemoveLast();
        return false;
    }
    return true;
}

void KFbxUserNotification::FreeDetails()
{
    for (int i = 0; i < mDetails.GetCount(); ++i)
    {
        delete static_cast<KFbxUserNotificationDetail*>(mDetails[i]);
    }
    mDetails.Clear();
}

void KFbxUserNotification::FreeEntries()
{
    // Entries are deleted by walking the map; the list holds the same pointers and is only
    // cleared.
    for (int i = 0; i < mEntryMap.GetCount(); ++i)
    {
        delete static_cast<KFbxUserNotificationEntry*>(mEntryMap.GetAt(i));
    }
    mEntryList.Clear();
    mEntryMap.Clear();
}
