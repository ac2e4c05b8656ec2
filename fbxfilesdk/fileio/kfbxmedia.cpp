// KFbx's media folders and embedded files: where the bytes of media embedded
// in an FBX file are written, how clashes between them are avoided, and how
// the names stored in the scene are made relative to the file's folder.
// Names come from the file, so only their last component is used, files are
// only ever created new and appear under their names only whole, and counts
// and sizes are bounded. In the process's private folder a file lies in a
// folder named by the digest of its embedded bytes, shared by every read and
// left unchanged until the process ends.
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
#include "fbxfilesdk/foundation/ksha256.h"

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

// A new folder of this process's own inside the folder pSystemFolder (ending
// in "/"), that no one else can have put anything in; "" when none is made.
// A file is written whole there before it is linked under its final name.
KString MakeStagingFolder(const KString& pSystemFolder)
{
    KString lTemplate = pSystemFolder + ".stage-XXXXXX";
    return mkdtemp(const_cast<char*>(lTemplate.Buffer())) ? lTemplate + "/" : KString();
}

// Lets the staged file pStaged and its staging folder go.
void RemoveStaged(const KString& pStaged)
{
    unlink(pStaged.Buffer());
    rmdir(GetDirectoryPart(pStaged.Buffer()).Buffer());
}

bool WriteAll(int pFile, const void* pBytes, size_t pSize)
{
    const char* lBytes = static_cast<const char*>(pBytes);
    while (pSize > 0)
    {
        const ssize_t lCount = write(pFile, lBytes, pSize);
        if (lCount < 0 && errno == EINTR)
        {
            continue;
        }
        if (lCount <= 0)
        {
            return false;
        }
        lBytes += lCount;
        pSize -= size_t(lCount);
    }
    return true;
}

// Writes a new file at the system path pPath, never over an existing file
// nor through a link planted there; nothing is left there when it fails.
bool WriteNewFile(const KString& pPath, const void* pBytes, uint32_t pSize)
{
    const int lFile = open(pPath.Buffer(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (lFile < 0)
    {
        return false;
    }
    bool lWritten = WriteAll(lFile, pBytes, pSize);
    if (close(lFile) != 0)
    {
        lWritten = false;
    }
    if (!lWritten)
    {
        unlink(pPath.Buffer());
    }
    return lWritten;
}

// The numbered folder pNumber inside pFolder.
KString NumberedFolder(const KString& pFolder, int pNumber)
{
    return pFolder + KString::FormatInt("%d/", pNumber);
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
    mMediaRewrite = false;
    mMediaStage.Clear();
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

bool KFbx::StageMediaFile(const KString& pSystemFolder, const KString& pBaseName, const void* pBytes, uint32_t pSize,
                          KString& pStaged)
{
    if (mMediaFileCount >= kMaxMediaFiles || !TakeMediaBytes(pSize))
    {
        return false;
    }
    const KString lStage = MakeStagingFolder(pSystemFolder);
    const KString lStaged = lStage + pBaseName;
    if (lStage.IsEmpty() || !WriteNewFile(lStaged, pBytes, pSize))
    {
        if (!lStage.IsEmpty())
        {
            rmdir(lStage.Buffer());
        }
        mMediaBytes -= pSize;
        return false;
    }
    ++mMediaFileCount;
    pStaged = lStaged;
    return true;
}

bool KFbx::WriteMediaFile(const KString& pPath, const void* pBytes, uint32_t pSize)
{
    const KString lSystem = GetSystemPath(pPath.Buffer());
    const int lCut = lSystem.ReverseFindChar('/');
    KString lStaged;
    if (lCut < 0 || !StageMediaFile(lSystem.Left(lCut + 1), lSystem.MidToEnd(lCut + 1), pBytes, pSize, lStaged))
    {
        return false;
    }
    // A link never replaces a file, nor follows one planted at the name. A
    // file system without links (as some removable and network ones are)
    // takes the file written at its name, as whole as it can be there.
    const bool lLinked = link(lStaged.Buffer(), lSystem.Buffer()) == 0;
    const bool lWithoutLinks = !lLinked && errno != EEXIST;
    RemoveStaged(lStaged);
    const bool lPlaced = lLinked || (lWithoutLinks && WriteNewFile(lSystem, pBytes, pSize));
    if (!lPlaced)
    {
        --mMediaFileCount;
        mMediaBytes -= pSize;
    }
    return lPlaced;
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

KFbx::EMediaPlacement KFbx::PlaceEmbeddedFile(const KString& pFolder, const KString& pBaseName, const void* pBytes,
                                              uint32_t pSize, KString& pPath)
{
    // With every numbered folder taken the path names another file of this
    // read, which must not stand in: the private folder takes the bytes.
    if (!pFolder.IsEmpty() && MakeUniqueMediaPath(pFolder.Buffer(), pBaseName.Buffer(), pPath, true))
    {
        if (WriteMediaFile(pPath, pBytes, pSize))
        {
            return eMediaWritten;
        }
        if (IsExistingRegularFile(pPath))
        {
            return eMediaFound;
        }
    }
    return PlacePrivateMedia(pBaseName, pBytes, pSize, pPath);
}

KFbx::EMediaPlacement KFbx::PlacePrivateMedia(const KString& pBaseName, const void* pBytes, uint32_t pSize,
                                              KString& pPath)
{
    const KString& lTemp = GetMediaTempFolder();
    if (lTemp.IsEmpty())
    {
        return eMediaNotPlaced;
    }
    // Named by the embedded bytes, the folder is the same for every read of
    // them however many other contents share their name, and holds nothing
    // that came from other bytes.
    const KString lFolder = lTemp + KSha256::HexDigest(pBytes, pSize) + "/";
    if ((mkdir(lFolder.Buffer(), 0700) != 0 && errno != EEXIST) || !IsRealDirectory(lFolder))
    {
        return eMediaNotPlaced;
    }
    const KString lPath = lFolder + pBaseName;
    if (IsExistingRegularFile(lPath))
    {
        pPath = lPath;
        return eMediaFound;
    }
    // Staged first, the file is published at once, or after the caller's
    // rewrite when one follows.
    if (!StageMediaFile(lFolder, pBaseName, pBytes, pSize, pPath))
    {
        return eMediaNotPlaced;
    }
    mMediaStage = GetDirectoryPart(pPath.Buffer()) + "/";
    if (mMediaRewrite)
    {
        return eMediaWritten;
    }
    bool lCreated = false;
    KFbx::PublishMedia(pPath, &lCreated);
    return lCreated ? eMediaWritten : eMediaFound;
}

void KFbx::PublishMedia(KString& pPath, bool* pCreated)
{
    if (pCreated)
    {
        *pCreated = false;
    }
    if (mMediaStage.IsEmpty())
    {
        return;
    }
    // The staging folder holds only the one file, under the name the
    // rewrite left; its final place is beside the staging folder.
    const KString lStage = mMediaStage;
    mMediaStage.Clear();
    const KString lBaseName = GetFileName(pPath.Buffer());
    const KString lStaged = lStage + lBaseName;
    const KString lFinal = GetDirectoryPart(lStage.Left(lStage.GetLen() - 1).Buffer()) + "/" + lBaseName;
    const bool lLinked = link(lStaged.Buffer(), lFinal.Buffer()) == 0;
    // A file another read published there first is the same bytes, and what
    // it named stays as it is. Any other failure (a file system without
    // links) keeps the staged file, whole and in the private folder, under
    // its staged name.
    if (!lLinked && (errno != EEXIST || !IsExistingRegularFile(lFinal)))
    {
        pPath = lStaged;
        if (pCreated)
        {
            *pCreated = true;
        }
        return;
    }
    RemoveStaged(lStaged);
    pPath = lFinal;
    if (pCreated)
    {
        *pCreated = lLinked;
    }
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
    // A file an earlier extraction staged and no one published stays where
    // it is, out of this one's way.
    mMediaStage.Clear();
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
    bool lCreated = false;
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
        const EMediaPlacement lPlacement =
            PlaceEmbeddedFile(ChooseMediaFolder(pFolder), lBaseName, lBytes, lSize, lPath);
        // Nothing could be written: a file already under the given name, or
        // under the relative name in the current folder, stands in.
        if (lPlacement == eMediaNotPlaced && !FindMediaStandIn(pFileName, pRelativeFileName, lPath))
        {
            return false;
        }
        // Written or taken, the file is where the later uses of the name go:
        // real files carry the bytes only with the first.
        NoteMediaPath(pFileName, lPath);
        lCreated = lPlacement == eMediaWritten;
    }
    if (pCreated)
    {
        *pCreated = lCreated;
    }
    pFileName = lPath;
    pRelativeFileName = ResolveFileFolderPath(lPath.Buffer());
    return true;
}
