// KDirectoryIterator over the POSIX directory listing. Folder names arrive in
// the library's form (either separator) and reach the system with "/".
#include "fbxfilesdk/fileio/kdirectoryiterator.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>

#include "fbxfilesdk/foundation/kpath.h"

namespace {
// Longest folder name taken, as the listing of the original system allowed.
const size_t kMaxFolderName = 1024;
} // namespace

KDirectoryIterator::KDirectoryIterator() : mHandle(nullptr) {}

KDirectoryIterator::~KDirectoryIterator()
{
    Close();
}

bool KDirectoryIterator::Open(const char* pFolder)
{
    Close();
    if (!pFolder || !*pFolder || strlen(pFolder) > kMaxFolderName)
    {
        return false;
    }
    KString lFolder(pFolder);
    if (!strchr(pFolder, '*'))
    {
        const char lLast = pFolder[strlen(pFolder) - 1];
        lFolder += (lLast == '/' || lLast == '\\') ? "*.*" : "/*.*";
    }
    const KString lSystem = GetSystemPath(NormalizePath(lFolder.Buffer()).Buffer());
    const char* lSlash = strrchr(lSystem.Buffer(), '/');
    const KString lDirectory = lSlash ? KString(lSystem.Buffer(), int(lSlash - lSystem.Buffer()) + 1) : KString(".");
    mPattern = lSlash ? lSlash + 1 : lSystem.Buffer();
    // Windows listings match every name with "*.*", dotless ones included.
    if (mPattern == "*.*")
    {
        mPattern = "*";
    }
    mHandle = opendir(lDirectory.Buffer());
    if (!mHandle)
    {
        return false;
    }
    if (!Next())
    {
        Close();
        return false;
    }
    return true;
}

bool KDirectoryIterator::Next()
{
    if (!mHandle)
    {
        return false;
    }
    while (dirent* lEntry = readdir(static_cast<DIR*>(mHandle)))
    {
        if (fnmatch(mPattern.Buffer(), lEntry->d_name, 0) == 0)
        {
            mName = lEntry->d_name;
            return true;
        }
    }
    return false;
}

void KDirectoryIterator::Close()
{
    if (mHandle)
    {
        closedir(static_cast<DIR*>(mHandle));
        mHandle = nullptr;
    }
    mName.Clear();
}

bool KDirectoryIterator::CreateAndOpen(const char* pFolder)
{
    if (!pFolder || !*pFolder)
    {
        return false;
    }
    const KString lSystem = GetSystemPath(NormalizePath(pFolder).Buffer());
    if (lSystem.IsEmpty())
    {
        return false;
    }
    // An existing folder is no failure; Open tells whether one is there.
    mkdir(lSystem.Buffer(), 0777);
    return Open(pFolder);
}
