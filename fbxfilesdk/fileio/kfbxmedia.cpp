// KFbx's media folders and embedded files: where the bytes of media embedded
// in an FBX file are written, how clashes between them are avoided, and how
// the names stored in the scene are made relative to the file's folder.
// Names come from the file, so only their last component is used, files are
// only ever created new, and counts and sizes are bounded.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fbxfilesdk/fileio/kdirectoryiterator.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/ktemporaryfilemanager.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/foundation/kplatform.h"

namespace {
// Bounds on what one read may write: files, bytes, and numbered folders
// tried for one base name.
const int kMaxMediaFiles = 4096;
const int64_t kMaxMediaBytes = int64_t(2) << 30;
const int kMaxUniqueFolders = 1000;
// Below the bytes bound, what one read may write grows with the file it
// reads, as its memory does: a small file cannot make gigabytes of images.
const int64_t kMediaBytesPerFileByte = 64;
const int64_t kMediaFixedBytes = int64_t(64) << 20;

bool EndsWithSeparator(const KString& pText)
{
    const int lLength = pText.GetLen();
    return lLength > 0 && (pText.Buffer()[lLength - 1] == '/' || pText.Buffer()[lLength - 1] == '\\');
}

KString WithSeparator(const char* pFolder)
{
    KString lFolder(pFolder);
    if (!EndsWithSeparator(lFolder))
    {
        lFolder += "/";
    }
    return lFolder;
}

// A regular file at the path itself, a link at it not followed.
bool IsExistingRegularFile(const KString& pPath)
{
    struct stat lStatus;
    return !pPath.IsEmpty() && lstat(GetSystemPath(pPath.Buffer()).Buffer(), &lStatus) == 0 && S_ISREG(lStatus.st_mode);
}

bool IsRealDirectory(const KString& pPath)
{
    struct stat lStatus;
    KString lPath = GetSystemPath(pPath.Buffer());
    while (lPath.GetLen() > 1 && lPath.Buffer()[lPath.GetLen() - 1] == '/')
    {
        lPath = lPath.Left(lPath.GetLen() - 1);
    }
    return lstat(lPath.Buffer(), &lStatus) == 0 && S_ISDIR(lStatus.st_mode);
}

// Makes the numbered folder when it is missing; true when a real folder is
// there, whoever made it: a link planted in its place would lead the file out
// of the media folder.
bool MakeNumberedFolder(const KString& pFolder)
{
    KDirectoryIterator lIterator;
    if (!lIterator.Open(pFolder.Buffer()))
    {
        (void)lIterator.CreateAndOpen(pFolder.Buffer());
    }
    return IsRealDirectory(pFolder);
}

// Fills pChunk with up to pSize bytes of pFile, fewer only at its end; the
// count, or -1 when reading fails.
ssize_t ReadChunk(int pFile, char* pChunk, size_t pSize)
{
    size_t lDone = 0;
    while (lDone < pSize)
    {
        const ssize_t lCount = read(pFile, pChunk + lDone, pSize - lDone);
        if (lCount < 0 && errno == EINTR)
        {
            continue;
        }
        if (lCount < 0)
        {
            return -1;
        }
        if (lCount == 0)
        {
            break;
        }
        lDone += size_t(lCount);
    }
    return ssize_t(lDone);
}

// The size of the regular file open as pFile; -1 for anything else.
off_t RegularFileSize(int pFile)
{
    struct stat lStatus;
    return fstat(pFile, &lStatus) == 0 && S_ISREG(lStatus.st_mode) ? lStatus.st_size : off_t(-1);
}

// Files are compared a chunk at a time, so that a large image is never held
// twice in memory.
const size_t kCompareChunk = 16384;

// True when the regular file at pPath holds exactly pBytes.
bool HoldsBytes(const KString& pPath, const void* pBytes, uint32_t pSize)
{
    const int lFile = open(GetSystemPath(pPath.Buffer()).Buffer(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lFile < 0)
    {
        return false;
    }
    bool lSame = RegularFileSize(lFile) == off_t(pSize);
    const char* lBytes = static_cast<const char*>(pBytes);
    char lChunk[kCompareChunk];
    for (size_t lLeft = lSame ? pSize : 0; lSame && lLeft > 0;)
    {
        const size_t lWanted = lLeft < kCompareChunk ? lLeft : kCompareChunk;
        lSame = ReadChunk(lFile, lChunk, lWanted) == ssize_t(lWanted) && memcmp(lChunk, lBytes, lWanted) == 0;
        lBytes += lWanted;
        lLeft -= lWanted;
    }
    close(lFile);
    return lSame;
}

// True when the regular files open as pFirst and pSecond, read from their
// start, hold the same bytes.
bool HoldSameBytes(int pFirst, int pSecond)
{
    const off_t lSize = RegularFileSize(pFirst);
    bool lSame = lSize >= 0 && RegularFileSize(pSecond) == lSize;
    char lFirst[kCompareChunk];
    char lSecond[kCompareChunk];
    for (off_t lLeft = lSame ? lSize : 0; lSame && lLeft > 0;)
    {
        const size_t lWanted = lLeft < off_t(kCompareChunk) ? size_t(lLeft) : kCompareChunk;
        lSame = ReadChunk(pFirst, lFirst, lWanted) == ssize_t(lWanted) &&
                ReadChunk(pSecond, lSecond, lWanted) == ssize_t(lWanted) && memcmp(lFirst, lSecond, lWanted) == 0;
        lLeft -= off_t(lWanted);
    }
    return lSame;
}

// The folder of the numbered copies pNumber of pFolder, pFolder itself for 0.
KString NumberedFolder(const KString& pFolder, int pNumber)
{
    return pNumber == 0 ? pFolder : pFolder + KString::FormatInt("%d/", pNumber);
}

// The last component of a name from the file, or "" when it names no file.
KString SafeBaseName(const char* pName)
{
    const KString lBase = GetFileName(pName ? pName : "");
    if (lBase.IsEmpty() || lBase == "." || lBase == ".." || strchr(lBase.Buffer(), '/') || strchr(lBase.Buffer(), '\\'))
    {
        return KString();
    }
    return lBase;
}
} // namespace

void KFbx::ResetMedia()
{
    mMediaNames.Clear();
    mMediaPaths.Clear();
    mMediaFileCount = 0;
    mMediaBytes = 0;
    mMediaExtracted = false;
    mMediaTempFolder.Clear();
}

void KFbx::CreateSideFolder(KString& pPath, bool pCreate, const char* pSuffix)
{
    const KString lFolder = WithSeparator(ReplaceExtension(mNamePassed.Buffer(), pSuffix).Buffer());
    KDirectoryIterator lIterator;
    if (lIterator.Open(lFolder.Buffer()))
    {
        pPath = lFolder;
        return;
    }
    if (!pCreate)
    {
        pPath.Clear();
        return;
    }
    if (!lIterator.CreateAndOpen(lFolder.Buffer()))
    {
        const KString lMessage = KString("Unable to create directory ") + lFolder;
        mError.SetLastError(eDirectoryNotCreated, lMessage.Buffer());
    }
    pPath = lFolder;
}

const char* KFbx::ResolveFileFolderPath(const char* pPath)
{
    const KString lFolder = mFolder.IsEmpty() ? GetCurrentDirectoryPath() : MakeFullPath(mFolder.Buffer());
    mScratchPath = GetRelativeFilePath(WithSeparator(lFolder.Buffer()).Buffer(), MakeFullPath(pPath).Buffer());
    return mScratchPath.Buffer();
}

const char* KFbx::GetFileFolderPath(const char* pName)
{
    const KString lFolder = mFolder.IsEmpty() ? GetCurrentDirectoryPath() : MakeFullPath(mFolder.Buffer());
    mScratchPath = MakeAbsolutePath(lFolder.Buffer(), pName);
    return mScratchPath.Buffer();
}

bool KFbx::MakeUniqueMediaPath(const char* pFolder, const char* pBaseName, KString& pPath, bool pCreate)
{
    pPath = KString(pFolder) + pBaseName;
    if (!mMediaNames.Find(pPath.Buffer()))
    {
        return true;
    }
    for (int lNumber = 1; lNumber <= kMaxUniqueFolders; ++lNumber)
    {
        const KString lFolder = NumberedFolder(pFolder, lNumber);
        pPath = lFolder + pBaseName;
        if (mMediaNames.Find(pPath.Buffer()))
        {
            continue;
        }
        if (!pCreate || MakeNumberedFolder(lFolder))
        {
            return true;
        }
    }
    return false;
}

const KString& KFbx::GetMediaTempFolder()
{
    if (mMediaTempFolder.IsEmpty())
    {
        mMediaTempFolder = KTemporaryFileManager::Get().GetPrivateFolder();
    }
    return mMediaTempFolder;
}

void KFbx::NoteMediaPath(const KString& pName, const KString& pPath)
{
    const int lIndex = mMediaPaths.Add(pPath.Buffer(), 0);
    if (lIndex < 0)
    {
        return;
    }
    void* lValue = reinterpret_cast<void*>(intptr_t(lIndex) + 1);
    if (!pName.IsEmpty() && !mMediaNames.Find(pName.Buffer()))
    {
        mMediaNames.Add(pName.Buffer(), lValue);
    }
    if (!mMediaNames.Find(pPath.Buffer()))
    {
        mMediaNames.Add(pPath.Buffer(), lValue);
    }
}

void KFbx::MoveMediaPath(const char* pPath, const char* pNewPath)
{
    void* lKnown = pPath && pNewPath ? mMediaNames.Find(pPath) : nullptr;
    if (!lKnown)
    {
        return;
    }
    // The index is the known path's own, so always in range.
    mMediaPaths.SetStringAt(int(reinterpret_cast<intptr_t>(lKnown) - 1), pNewPath);
    if (!mMediaNames.Find(pNewPath))
    {
        mMediaNames.Add(pNewPath, lKnown);
    }
}

bool KFbx::TakeMediaBytes(int64_t pBytes)
{
    // Sized on the file opened, a project folder's file included.
    const int64_t lFileSize = mFullPath.IsEmpty() ? 0 : KGetFileSize(GetSystemPath(mFullPath.Buffer()).Buffer());
    const int64_t lBound = lFileSize > 0 && lFileSize < (kMaxMediaBytes - kMediaFixedBytes) / kMediaBytesPerFileByte
                               ? lFileSize * kMediaBytesPerFileByte + kMediaFixedBytes
                               : (lFileSize > 0 ? kMaxMediaBytes : kMediaFixedBytes);
    if (pBytes < 0 || pBytes > lBound - mMediaBytes)
    {
        return false;
    }
    mMediaBytes += pBytes;
    return true;
}

bool KFbx::WriteMediaFile(const KString& pPath, const void* pBytes, uint32_t pSize)
{
    if (pPath.IsEmpty() || mMediaFileCount >= kMaxMediaFiles || !TakeMediaBytes(pSize))
    {
        return false;
    }
    const KString lSystem = GetSystemPath(pPath.Buffer());
    // Never over an existing file, and never through a link planted there.
    const int lFile = open(lSystem.Buffer(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (lFile < 0)
    {
        mMediaBytes -= pSize;
        return false;
    }
    const char* lBytes = static_cast<const char*>(pBytes);
    size_t lLeft = pSize;
    bool lWritten = true;
    while (lLeft > 0)
    {
        const ssize_t lCount = write(lFile, lBytes, lLeft);
        if (lCount < 0 && errno == EINTR)
        {
            continue;
        }
        if (lCount <= 0)
        {
            lWritten = false;
            break;
        }
        lBytes += lCount;
        lLeft -= size_t(lCount);
    }
    if (close(lFile) != 0 || !lWritten)
    {
        unlink(lSystem.Buffer());
        mMediaBytes -= pSize;
        return false;
    }
    ++mMediaFileCount;
    return true;
}

KString KFbx::ChooseMediaFolder(const char* pFolder)
{
    KString lFolder;
    if (pFolder && *pFolder)
    {
        lFolder = WithSeparator(pFolder);
        KDirectoryIterator lIterator;
        if (!lIterator.Open(lFolder.Buffer()))
        {
            // A folder that cannot be made fails the file's write, which then tries the temporary folder.
            (void)lIterator.CreateAndOpen(lFolder.Buffer());
        }
    }
    else if (!mNamePassed.IsEmpty())
    {
        // A media folder that cannot be made is no reason to fail the read,
        // and the error the read already holds (a block it could not read)
        // is what decides the read: it comes back unchanged.
        const int lHeldId = mError.GetLastErrorID();
        const KString lHeldText(mError.GetLastErrorString());
        GetMediaFolder(lFolder, true);
        mError.Clear();
        if (lHeldId != -1)
        {
            mError.SetLastError(lHeldId, lHeldText.Buffer());
        }
    }
    return lFolder;
}

bool KFbx::WriteEmbeddedFile(const KString& pFolder, const KString& pBaseName, const void* pBytes, uint32_t pSize,
                             KString& pPath)
{
    // With every numbered folder taken the path names another file of this
    // read, which must not stand in: the temporary folder takes the bytes.
    if (!pFolder.IsEmpty() && MakeUniqueMediaPath(pFolder.Buffer(), pBaseName.Buffer(), pPath, true))
    {
        if (WriteMediaFile(pPath, pBytes, pSize))
        {
            return true;
        }
        if (IsExistingRegularFile(pPath))
        {
            return false;
        }
    }
    // The temporary folder serves every read of the process: a file a read
    // left there is taken again when it holds the same bytes, so reading a
    // model again writes nothing more, and one of other bytes is passed over.
    const KString lTemp = GetMediaTempFolder();
    for (int lNumber = 0; !lTemp.IsEmpty() && lNumber <= kMaxUniqueFolders; ++lNumber)
    {
        const KString lFolder = NumberedFolder(lTemp, lNumber);
        pPath = lFolder + pBaseName;
        if (mMediaNames.Find(pPath.Buffer()) || (lNumber > 0 && !MakeNumberedFolder(lFolder)))
        {
            continue;
        }
        if (WriteMediaFile(pPath, pBytes, pSize))
        {
            return true;
        }
        if (!IsExistingRegularFile(pPath))
        {
            break;
        }
        if (HoldsBytes(pPath, pBytes, pSize))
        {
            return false;
        }
    }
    pPath.Clear();
    return false;
}

void KFbx::ShareRewrittenMedia(KString& pPath)
{
    const KString& lTemp = mMediaTempFolder;
    if (lTemp.IsEmpty() || strncmp(pPath.Buffer(), lTemp.Buffer(), size_t(lTemp.GetLen())) != 0)
    {
        return;
    }
    const int lOwn = open(GetSystemPath(pPath.Buffer()).Buffer(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lOwn < 0)
    {
        return;
    }
    const KString lBaseName = GetFileName(pPath.Buffer());
    for (int lNumber = 0; lNumber <= kMaxUniqueFolders; ++lNumber)
    {
        const KString lPath = NumberedFolder(lTemp, lNumber) + lBaseName;
        const int lOther =
            lPath == pPath ? -1 : open(GetSystemPath(lPath.Buffer()).Buffer(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (lOther < 0)
        {
            continue;
        }
        const bool lSame = lseek(lOwn, 0, SEEK_SET) == 0 && HoldSameBytes(lOwn, lOther);
        close(lOther);
        // The emptied numbered folder stays: another thread may be writing
        // into it, and the next read of this file fills it again.
        if (lSame && unlink(GetSystemPath(pPath.Buffer()).Buffer()) == 0)
        {
            pPath = lPath;
            break;
        }
    }
    close(lOwn);
}

bool KFbx::FindMediaStandIn(const KString& pFileName, const KString& pRelativeFileName, KString& pPath)
{
    if (IsExistingRegularFile(pFileName))
    {
        pPath = pFileName;
        return true;
    }
    const KString lRelative = MakeAbsolutePath(GetCurrentDirectoryPath().Buffer(), pRelativeFileName.Buffer());
    if (pRelativeFileName.IsEmpty() || !IsExistingRegularFile(lRelative))
    {
        return false;
    }
    pPath = lRelative;
    return true;
}

bool KFbx::FieldReadEmbeddedFile(KString& pFileName, KString& pRelativeFileName, const char* pFolder, bool* pCreated)
{
    mMediaExtracted = true;
    if (pCreated)
    {
        *pCreated = false;
    }
    uint32_t lSize = 0;
    const void* lBytes = FieldReadR(&lSize);
    const KString lBaseName = SafeBaseName(pFileName.Buffer());
    if (lBaseName.IsEmpty())
    {
        return false;
    }

    KString lPath;
    // The same embedded file met again in this read shares the first file.
    if (void* lKnown = mMediaNames.Find(pFileName.Buffer()))
    {
        lPath = mMediaPaths.GetStringAt(int(reinterpret_cast<intptr_t>(lKnown) - 1));
    }
    else
    {
        if (!lBytes || lSize == 0)
        {
            return false;
        }
        const bool lWritten = WriteEmbeddedFile(ChooseMediaFolder(pFolder), lBaseName, lBytes, lSize, lPath);
        // Nothing could be written: a file already under the given name, or
        // under the relative name in the current folder, stands in.
        if (!lWritten && !IsExistingRegularFile(lPath) && !FindMediaStandIn(pFileName, pRelativeFileName, lPath))
        {
            return false;
        }
        // Written or taken, the file is where the later uses of the name go:
        // real files carry the bytes only with the first.
        NoteMediaPath(pFileName, lPath);
        if (pCreated)
        {
            *pCreated = lWritten;
        }
    }
    pFileName = lPath;
    pRelativeFileName = ResolveFileFolderPath(lPath.Buffer());
    return true;
}
