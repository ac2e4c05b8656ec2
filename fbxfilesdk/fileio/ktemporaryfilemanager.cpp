// The process-wide register of files written out of FBX files and of the
// private folder they go to when not beside their model. It listens to the
// object manager's event so that a kind-15 event lets every entry go.
#include "fbxfilesdk/fileio/ktemporaryfilemanager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kfile.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/object/kfbxobjectmanager.h"

namespace {
// The object manager's event kind that asks for the registered files to go.
const int kDestroyTemporaryFilesEvent = 15;

// Reads only ever write into the private folder folders named by content,
// holding files and the staging folders files are written whole in.
const int kPrivateFolderDepth = 2;

// A folder this process made that only this user can enter, a link at its
// name not followed: no one else can have put anything in it or put it there.
bool IsPrivateFolder(const KString& pFolder, pid_t pMaker)
{
    struct stat lStatus;
    return !pFolder.IsEmpty() && pMaker == getpid() && lstat(pFolder.Buffer(), &lStatus) == 0 &&
           S_ISDIR(lStatus.st_mode) && lStatus.st_uid == geteuid() && (lStatus.st_mode & 077) == 0;
}

// Removes what the folder open as pFolder holds, and in its folders
// pDepth levels down; links are removed, never followed. Closes pFolder.
void RemoveContents(int pFolder, int pDepth)
{
    DIR* lListing = fdopendir(pFolder);
    if (!lListing)
    {
        close(pFolder);
        return;
    }
    // Names are all taken before any goes, so that removing cannot make
    // the listing pass one over.
    std::vector<std::string> lNames;
    while (const dirent* lEntry = readdir(lListing))
    {
        if (strcmp(lEntry->d_name, ".") != 0 && strcmp(lEntry->d_name, "..") != 0)
        {
            lNames.emplace_back(lEntry->d_name);
        }
    }
    const int lFolder = dirfd(lListing);
    for (const std::string& lName : lNames)
    {
        if (unlinkat(lFolder, lName.c_str(), 0) == 0 || pDepth == 0)
        {
            continue;
        }
        const int lInner = openat(lFolder, lName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lInner >= 0)
        {
            RemoveContents(lInner, pDepth - 1);
            unlinkat(lFolder, lName.c_str(), AT_REMOVEDIR);
        }
    }
    closedir(lListing);
}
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

KTemporaryFileManager::KTemporaryFileManager() : mKeepFiles(true), mPrivateFolderMaker(0)
{
    // Without a manager there is no event to hear.
    KFbxObjectManagerRegister(this, &KTemporaryFileManager::OnObjectManagerEvent);
}

KTemporaryFileManager::~KTemporaryFileManager()
{
    KFbxObjectManagerUnregister(this, &KTemporaryFileManager::OnObjectManagerEvent);
    DestroyAll();
    std::lock_guard<std::mutex> lLock(mLock);
    // The process ends: no scene is left to open what the private folder
    // holds, and left there it would pile up with every run.
    if (IsPrivateFolder(mPrivateFolder, mPrivateFolderMaker))
    {
        const int lFolder = open(mPrivateFolder.Buffer(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lFolder >= 0)
        {
            RemoveContents(lFolder, kPrivateFolderDepth);
        }
        rmdir(mPrivateFolder.Buffer());
    }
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

KString KTemporaryFileManager::GetPrivateFolder()
{
    std::lock_guard<std::mutex> lLock(mLock);
    // One folder serves every read, so that reads do not each leave one.
    if (!IsPrivateFolder(mPrivateFolder, mPrivateFolderMaker))
    {
        const char* lBase = getenv("TMPDIR");
        KString lTemplate(lBase && lBase[0] == '/' ? lBase : "/tmp");
        if (lTemplate.Buffer()[lTemplate.GetLen() - 1] != '/')
        {
            lTemplate += "/";
        }
        lTemplate += "korvalen-media-XXXXXX";
        mPrivateFolder = mkdtemp(const_cast<char*>(lTemplate.Buffer())) ? lTemplate : KString();
        mPrivateFolderMaker = getpid();
    }
    return mPrivateFolder.IsEmpty() ? KString() : mPrivateFolder + "/";
}

void KTemporaryFileManager::OnObjectManagerEvent(void* pUserData, void*, KEventRecord* pEvent)
{
    if (pEvent && static_cast<KFbxObjectManagerEvent*>(pEvent)->mKind == kDestroyTemporaryFilesEvent)
    {
        static_cast<KTemporaryFileManager*>(pUserData)->DestroyAll();
    }
}
