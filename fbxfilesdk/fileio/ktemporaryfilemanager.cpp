// The process-wide register of files written out of FBX files. It listens to
// the object manager's event so that a kind-15 event lets every entry go.
#include "fbxfilesdk/fileio/ktemporaryfilemanager.h"

#include <unistd.h>

#include <cstring>
#include <new>

#include "fbxfilesdk/foundation/kfile.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/object/kfbxobjectmanager.h"

namespace {
// The object manager's event kind that asks for the registered files to go.
const int kDestroyTemporaryFilesEvent = 15;
} // namespace

KTemporaryFile::~KTemporaryFile()
{
    if (!mDelete || RemoveFileUtf8(mPath) != 0)
    {
        return;
    }
    // rmdir removes only an empty folder, so a folder that still holds
    // anything else stays as it is.
    const KString lFolder = GetDirectoryPart(mPath.Buffer());
    if (!lFolder.IsEmpty())
    {
        rmdir(GetSystemPath(lFolder.Buffer()).Buffer());
    }
}

KTemporaryFileManager& KTemporaryFileManager::Get()
{
    static KTemporaryFileManager sManager;
    return sManager;
}

KTemporaryFileManager::KTemporaryFileManager() : mKeepFiles(true)
{
    // Without a manager there is no event to hear.
    KFbxObjectManagerRegister(this, &KTemporaryFileManager::OnObjectManagerEvent);
}

KTemporaryFileManager::~KTemporaryFileManager()
{
    KFbxObjectManagerUnregister(this, &KTemporaryFileManager::OnObjectManagerEvent);
    DestroyAll();
}

void* KTemporaryFileManager::GetInterface(uint32_t pInterfaceId, int)
{
    return pInterfaceId == kInterfaceICallback ? this : nullptr;
}

// The manager lives to the end of the process.
void KTemporaryFileManager::Destroy(int) {}

void KTemporaryFileManager::Add(const char* pPath, bool pDelete)
{
    if (!pPath)
    {
        return;
    }
    std::lock_guard<std::mutex> lLock(mLock);
    for (int i = 0; i < mEntries.GetCount(); ++i)
    {
        if (static_cast<KTemporaryFile*>(mEntries[i])->mPath == pPath)
        {
            return;
        }
    }
    KTemporaryFile* lEntry = new (std::nothrow) KTemporaryFile(pPath, pDelete);
    if (lEntry && mEntries.Add(lEntry) < 0)
    {
        lEntry->mDelete = false;
        delete lEntry;
    }
}

void KTemporaryFileManager::DestroyAll()
{
    std::lock_guard<std::mutex> lLock(mLock);
    while (KTemporaryFile* lEntry = static_cast<KTemporaryFile*>(mEntries.RemoveLast()))
    {
        if (mKeepFiles)
        {
            lEntry->mDelete = false;
        }
        delete lEntry;
    }
}

int KTemporaryFileManager::GetCount() const
{
    std::lock_guard<std::mutex> lLock(mLock);
    return mEntries.GetCount();
}

const KTemporaryFile* KTemporaryFileManager::GetAt(int pIndex) const
{
    std::lock_guard<std::mutex> lLock(mLock);
    return static_cast<const KTemporaryFile*>(mEntries.GetAt(pIndex));
}

void KTemporaryFileManager::OnObjectManagerEvent(void* pUserData, void*, KEventRecord* pEvent)
{
    if (pEvent && static_cast<KFbxObjectManagerEvent*>(pEvent)->mKind == kDestroyTemporaryFilesEvent)
    {
        static_cast<KTemporaryFileManager*>(pUserData)->DestroyAll();
    }
}
