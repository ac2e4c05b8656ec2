// KTemporaryFileManager: the process-wide list of files that imports wrote
// out of FBX files (embedded media), each with whether the import created it.
// Imports of every thread add to it, so the list is changed and read under
// its lock.
// The manager keeps every file: it is built to keep them and nothing asks
// otherwise, but an entry let go with its delete flag removes its file.
#ifndef FBXFILESDK_FILEIO_KTEMPORARYFILEMANAGER_H
#define FBXFILESDK_FILEIO_KTEMPORARYFILEMANAGER_H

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

    KTemporaryFileManager();
    ~KTemporaryFileManager() override;
    KTemporaryFileManager(const KTemporaryFileManager&) = delete;
    KTemporaryFileManager& operator=(const KTemporaryFileManager&) = delete;

private:
    static void OnObjectManagerEvent(void* pUserData, void* pSender, struct KEventRecord* pEvent);

    bool mKeepFiles;
    mutable std::mutex mLock;
    KPointerArray mEntries;
};

#endif
