// KTemporaryFileManager: the process-wide list of files that imports wrote
// out of FBX files (embedded media), each with whether the import created it,
// and the process's private folder for media that cannot go beside a model.
// Imports of every thread use it, so both are changed and read under its lock.
// Entries let go keep their files (a live scene may still open them); the
// private folder goes, with all it holds, when the manager does at exit.
#ifndef FBXFILESDK_FILEIO_KTEMPORARYFILEMANAGER_H
#define FBXFILESDK_FILEIO_KTEMPORARYFILEMANAGER_H

#include <sys/types.h>

#include <mutex>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kplug.h"

// One registered file; the destructor deletes the file when asked, and its
// folder too when nothing else is left in it.
class KTemporaryFile
{
public:
    KTemporaryFile(const char* pPath, bool pDelete) : mPath(pPath), mDelete(pDelete) {}
    ~KTemporaryFile();
    KTemporaryFile(const KTemporaryFile&) = delete;
    KTemporaryFile& operator=(const KTemporaryFile&) = delete;

    KString mPath;
    bool mDelete;
};

class KTemporaryFileManager : public ICallback
{
public:
    static KTemporaryFileManager& Get();

    // Id 2: the manager; every other id null.
    void* GetInterface(uint32_t pInterfaceId, int pReserved) override;
    void Destroy(int pReserved) override;

    // A path already listed (compared with case) keeps its entry and flag.
    void Add(const char* pPath, bool pDelete);
    // Lets every entry go; while files are kept, none is deleted.
    void DestroyAll();
    int GetCount() const;
    // The entry stays valid until the entries are let go (DestroyAll).
    const KTemporaryFile* GetAt(int pIndex) const;
    // The private folder (mode 0700, in TMPDIR or /tmp), ending in "/"; one
    // for every read of the process, made again only when it is no longer a
    // folder of this user's alone. A forked child makes its own, as it
    // removes it when it exits. "" when none can be made.
    KString GetPrivateFolder();

    KTemporaryFileManager();
    ~KTemporaryFileManager() override;
    KTemporaryFileManager(const KTemporaryFileManager&) = delete;
    KTemporaryFileManager& operator=(const KTemporaryFileManager&) = delete;

private:
    static void OnObjectManagerEvent(void* pUserData, void* pSender, struct KEventRecord* pEvent);

    bool mKeepFiles;
    mutable std::mutex mLock;
    KPointerArray mEntries;
    KString mPrivateFolder;
    pid_t mPrivateFolderMaker;
};

#endif
