// The life of a KFbx project: opening a file by name, a project folder or a
// plain stream, creating a file on a stream or in memory, the section table,
// opening, creating and closing sections, the version checks and the error
// table, reset and close.
#include "fbxfilesdk/fileio/kfbx.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kfbxascii.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"
#include "fbxfilesdk/fileio/kmemoryfile.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/foundation/kplatform.h"

namespace {
const char* const kErrorTexts[KFbx::eErrorCount] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Directory not created",
    "CRC check failed",
    "Section does not exist",
    "Operation canceled",
    "Count error",
    "Invalid data",
    "No space left on device",
    "Read error",
};

constexpr uint32_t kDefaultVersion = 6100;
constexpr uint32_t kOldestWriteVersion = 5800;
// Version taken for a file without a recognisable header, when allowed.
constexpr uint32_t kHeaderlessVersion = 1000;
constexpr uint32_t kVersion2000 = 2000;
constexpr uint32_t kHighestMajorVersion = 6;
// Every offset of the binary layout is 32-bit.
constexpr int64_t kLargestFileSize = int64_t(UINT32_MAX);

bool IsDirectory(const KString& pPath)
{
    std::error_code lError;
    return std::filesystem::is_directory(GetSystemPath(pPath.Buffer()).Buffer(), lError);
}

bool EndsWithSeparator(const KString& pPath)
{
    const int lLength = pPath.GetLen();
    return lLength > 0 && (pPath[lLength - 1] == '/' || pPath[lLength - 1] == '\\');
}

// The name a project is opened by: ".fbx" appended unless it has that extension.
KString CompletedProjectName(const char* pName)
{
    KString lName(pName);
    if (!HasExtension(pName, "fbx"))
    {
        lName += ".fbx";
    }
    return lName;
}

// The project-data folder beside the completed name, with a separator at its
// end; empty when there is no such folder.
KString ProjectDataFolder(const KString& pName)
{
    KString lFolder = ReplaceExtension(pName.Buffer(), ".fbd");
    if (!EndsWithSeparator(lFolder))
    {
        lFolder += "/";
    }
    return IsDirectory(lFolder) ? lFolder : KString();
}

// The file of a project-data folder: its "Project.txt" when there is one,
// else its "Project.bin".
KString ProjectFileIn(const KString& pFolder)
{
    const KString lText = pFolder + "Project.txt";
    return KPathExists(GetSystemPath(lText.Buffer()).Buffer()) ? lText : pFolder + "Project.bin";
}

// True when the 13 bytes before pEnd are a null record: the file ends with the
// record that closes its last top level and no trailer or other bytes follow.
bool EndsWithNullRecord(KChainedFile& pStream, int64_t pEnd)
{
    unsigned char lBytes[kFbxNullRecordSize];
    if (pEnd < kFbxNullRecordSize)
    {
        return false;
    }
    pStream.SetPosition(pEnd - kFbxNullRecordSize);
    if (!FbxReadExact(pStream, lBytes, sizeof(lBytes)))
    {
        return false;
    }
    for (unsigned char lByte : lBytes)
    {
        if (lByte != 0)
        {
            return false;
        }
    }
    return true;
}
bool HasLoneCarriageReturn(const char* pText, int64_t pSize)
{
    const char* lEnd = pText + pSize;
    for (const char* lAt = pText; (lAt = static_cast<const char*>(std::memchr(lAt, '\r', size_t(lEnd - lAt))));)
    {
        ++lAt;
        if (lAt == lEnd || *lAt != '\n')
        {
            return true;
        }
    }
    return false;
}
} // namespace

KFbx::KFbx()
    : mVersion(kDefaultVersion), mBinary(false), mBigEndian(false), mRootStream(nullptr), mCurrentStream(nullptr),
      mCurrentSection(-1), mWriting(false), mError(kErrorTexts, eErrorCount), mSectionBlock(nullptr),
      mCurrentBlock(nullptr), mOpenMode(eOpenedForReading), mVersion2000(false),
      mEncrypted(false), mCreationTime{0, 0, 0, 0, 0, 0, 0}, mPasswordLocked(false), mMediaNames(16),
      mMediaFileCount(0), mMediaBytes(0), mMediaExtracted(false), mKeptSection0(nullptr), mStrictFileIdCheck(false),
      mFileBuffer(nullptr)
{
    Reset();
}

KFbx::~KFbx()
{
    ProjectClose();
}

void KFbx::Reset()
{
    mBinary = false;
    mBigEndian = false;
    mEncrypted = false;
    mVersion2000 = false;
    mVersion = kDefaultVersion;
    mOpenMode = eOpenedForReading;
    FreeSectionTree();
    delete mKeptSection0;
    mKeptSection0 = nullptr;
    // The current stream owns the root when it is a filter laid over it.
    if (mCurrentStream != mRootStream)
    {
        delete mCurrentStream;
    }
    else
    {
        delete mRootStream;
    }
    mRootStream = nullptr;
    mCurrentStream = nullptr;
    KMemoryFree(mFileBuffer);
    mFileBuffer = nullptr;
    mFolder.Clear();
    mNamePassed.Clear();
    mFileNamePart.Clear();
    mFullPath.Clear();
    mSections.clear();
    ResetMedia();
}

void KFbx::ProjectReset()
{
    ProjectClose();
    // Every open and create starts here: an error of the file before must
    // not stop the writes of this one.
    mError.Clear();
    mRootStream = new KChainedFile(0, nullptr, KChainedFile::kModeClosed, true);
    mCurrentStream = mRootStream;
}

bool KFbx::OpenRootStream(bool pForUpdate)
{
    if (pForUpdate && mRootStream->OpenWithMode(mFullPath.Buffer(), "r+b"))
    {
        mOpenMode = eOpenedForUpdate;
        return true;
    }
    mOpenMode = eOpenedForReading;
    if (mRootStream->OpenWithMode(mFullPath.Buffer(), "rb"))
    {
        return true;
    }
    // Only a regular file opens: a FIFO or a device would wait for a writer
    // that may never come, and a folder holds no bytes.
    const KString lSystemPath = GetSystemPath(mFullPath.Buffer());
    const bool lNotAFile = KPathExists(lSystemPath.Buffer()) && !KIsRegularFile(lSystemPath.Buffer());
    SetErrorWithPath(eFileNotOpened, lNotAFile ? "Not a regular file:" : "Unable to open file");
    return false;
}

void KFbx::ReadFileIntoMemory()
{
    // A file is read at many places, a level's records or lines before those
    // of its blocks: from one buffer filled by a single read, none of them
    // goes back to the disk. It is filled when a section is first parsed, so
    // that an open for the header alone reads no more.
    size_t lMemorySize = 0;
    if (mOpenMode != eOpenedForReading || mFileBuffer || mRootStream->GetMemoryBuffer(&lMemorySize))
    {
        return;
    }
    const int64_t lPosition = mRootStream->Tell();
    const int64_t lSize = FbxStreamSize(*mRootStream);
    if (lPosition < 0 || lSize <= 0 || lSize > KMemoryFile::kMaxSize)
    {
        return;
    }
    // Without memory for it under the import's limit the file is read from
    // the disk as it comes.
    char* lBuffer = static_cast<char*>(KMemoryAllocOptional(size_t(lSize)));
    if (!lBuffer)
    {
        return;
    }
    // The buffer is left to ordinary pages. Advised for huge pages, its faults
    // take whole 2 MiB blocks of fresh memory, and on the virtual machines this
    // runs on the kernel's clearing of those blocks was several times slower,
    // and far less even, than that of ordinary pages: a 546 MB file took twice
    // as long to import that way, and 10 to 20 times as long as a file a tenth
    // its size.
    mRootStream->SetPosition(0);
    // A memory stream ends a line at a line feed only; text with a carriage
    // return alone at a line's end stays on the disk, whose lines end there too.
    if (!FbxReadExact(*mRootStream, lBuffer, size_t(lSize)) || (!mBinary && HasLoneCarriageReturn(lBuffer, lSize)))
    {
        KMemoryFree(lBuffer);
        mRootStream->SetPosition(lPosition);
        return;
    }
    mRootStream->Close();
    if (!mRootStream->OpenMemory(lBuffer, size_t(lSize), false))
    {
        KMemoryFree(lBuffer);
        return;
    }
    mFileBuffer = lBuffer;
    mRootStream->SetPosition(lPosition);
}

void KFbx::SetErrorWithPath(int pCode, const char* pText)
{
    KString lMessage(pText);
    lMessage += " ";
    lMessage += mFullPath;
    mError.SetLastError(pCode, lMessage.Buffer());
}

KString KFbx::ProjectFilePath(const char* pName)
{
    if (!pName)
    {
        return KString();
    }
    const KString lName = CompletedProjectName(pName);
    const KString lFolder = ProjectDataFolder(lName);
    return lFolder.IsEmpty() ? lName : ProjectFileIn(lFolder);
}

bool KFbx::ProjectOpen(const char* pName, bool pCheckCrc, bool pOpenMainSection, KFbxFileHeaderInfo* pHeaderInfo,
                       bool pForUpdate)
{
    ProjectReset();
    if (!pName)
    {
        mError.SetLastErrorId(eFileNotOpened);
        return false;
    }
    mNamePassed = CompletedProjectName(pName);
    const KString lProjectFolder = ProjectDataFolder(mNamePassed);
    if (!lProjectFolder.IsEmpty())
    {
        mFolder = lProjectFolder;
        mFileNamePart = "Project";
        mFullPath = ProjectFileIn(lProjectFolder);
    }
    else
    {
        mFullPath = mNamePassed;
        mFolder = GetDirectoryPart(mNamePassed.Buffer());
        mFileNamePart = GetFileName(mNamePassed.Buffer());
    }
    if (!OpenRootStream(pForUpdate))
    {
        return false;
    }
    return ProjectOpenCommon(true, pCheckCrc, pOpenMainSection, pHeaderInfo);
}

bool KFbx::ProjectOpenStream(const char* pName, bool pCheckCrc, bool pOpenMainSection, KFbxFileHeaderInfo* pHeaderInfo,
                             bool pForUpdate)
{
    ProjectReset();
    if (!pName)
    {
        mError.SetLastErrorId(eFileNotOpened);
        return false;
    }
    mNamePassed = pName;
    mFolder = GetDirectoryPart(pName);
    mFileNamePart = GetFileName(pName);
    mFullPath = mFolder.IsEmpty() ? mFileNamePart : mFolder + "/" + mFileNamePart;
    if (!OpenRootStream(pForUpdate))
    {
        return false;
    }
    return ProjectOpenCommon(false, pCheckCrc, pOpenMainSection, pHeaderInfo);
}

bool KFbx::ProjectOpenCommon(bool pCheckCorruption, bool pCheckCrc, bool pOpenMainSection,
                             KFbxFileHeaderInfo* pHeaderInfo)
{
    if (pHeaderInfo)
    {
        pHeaderInfo->mDefaultCameraResolution.mIsOK = false;
        pHeaderInfo->mCreationTimeStampPresent = false;
    }
    if (FbxStreamSize(*mCurrentStream) > kLargestFileSize)
    {
        SetErrorWithPath(eReadError, "File is larger than 4 GiB:");
        return false;
    }

    bool lBigEndian = false;
    uint32_t lVersion = 0;
    if (FbxReadBinaryHeader(*mCurrentStream, &lBigEndian, &lVersion))
    {
        mBinary = true;
        mBigEndian = lBigEndian;
    }
    else if (FbxReadAsciiHeader(*mCurrentStream, &lVersion))
    {
        mBinary = false;
    }
    else if (pCheckCorruption)
    {
        SetErrorWithPath(eFileCorrupted, "File is corrupted");
        return false;
    }
    else
    {
        mBinary = false;
        lVersion = kHeaderlessVersion;
    }
    mVersion = lVersion;
    mVersion2000 = mVersion >= kVersion2000;

    int64_t lPosition = mCurrentStream->Tell();
    if (!ReadHeaderExtension(lPosition, pHeaderInfo))
    {
        return false;
    }
    mCurrentStream->SetPosition(lPosition);

    if (mVersion / 1000 > kHighestMajorVersion)
    {
        mSections.assign(1, SectionEntry{uint32_t(lPosition), mVersion});
        char lMessage[96];
        std::snprintf(lMessage, sizeof(lMessage), "FBX file version %u.%u.%u is not supported in this product",
                      mVersion / 1000, (mVersion % 1000) / 100, mVersion % 100);
        mError.SetLastError(eFileVersionNotSupportedYet, lMessage);
        return false;
    }

    if (mEncrypted)
    {
        if (pCheckCrc && !CheckCrc())
        {
            return false;
        }
        if (!OpenEncryptedStream())
        {
            return false;
        }
        lPosition = mCurrentStream->Tell();
    }

    if (mBinary)
    {
        mSections.clear();
        for (const KFbxSection& lSection : FbxFindSections(*mCurrentStream, mBigEndian, uint32_t(lPosition), mVersion))
        {
            mSections.push_back(SectionEntry{lSection.mStart, lSection.mVersion});
        }
        if (!HasWholeTrailer(lPosition))
        {
            SetErrorWithPath(eFileCorrupted, "File is corrupted");
            return false;
        }
        mCurrentStream->SetPosition(lPosition);
    }
    else
    {
        mSections.assign(1, SectionEntry{uint32_t(lPosition), mVersion});
    }
    return pOpenMainSection ? ProjectOpenMainSection() : true;
}

bool KFbx::ProjectCreate(KFbxFileHeaderInfo* pHeaderInfo)
{
    if (!mCurrentStream || !mCurrentStream->IsOpen())
    {
        SetErrorWithPath(eFileNotCreated, "Unable to create file");
        return false;
    }
    // Nothing is written after a header that did not go out whole: the
    // records would stand where the header belongs.
    const bool lHeaderWritten =
        mBinary ? FbxWriteBinaryHeader(*mCurrentStream, mVersion) : FbxWriteAsciiHeader(*mCurrentStream, mVersion);
    if (!lHeaderWritten)
    {
        mError.SetLastErrorId(eWriteError);
        return false;
    }
    mWriting = true;
    WriteHeaderExtension(pHeaderInfo);
    if (mBinary && mEncrypted)
    {
        // The writer leaves a failure in the error record and writes nothing more.
        (void)Writer().EndTopLevel();
        if (!CreateEncryptedStream())
        {
            mError.SetLastErrorId(eWriteError);
            return false;
        }
    }
    const int64_t lPosition = mCurrentStream->Tell();
    if (mCurrentStream->HasError() || mError.GetLastErrorID() != -1 || lPosition > kLargestFileSize)
    {
        mError.SetLastErrorId(eWriteError);
        return false;
    }
    mSections.assign(1, SectionEntry{uint32_t(lPosition), mVersion});
    mCurrentSection = 0;
    WriteFileId();
    return true;
}

bool KFbx::ProjectCreateOnMemory(void* pBuffer, size_t pSize, bool pBinary, bool pEncrypted,
                                 KFbxFileHeaderInfo* pHeaderInfo)
{
    ProjectReset();
    GetLocalTimeStamp(mCreationTime);
    mBinary = pBinary;
    mEncrypted = pBinary && pEncrypted;
    if (pHeaderInfo)
    {
        ValidateWriteVersion(pHeaderInfo);
        mVersion = uint32_t(pHeaderInfo->mFileVersion);
    }
    mVersion2000 = mVersion >= kVersion2000;
    if (!mRootStream->OpenMemory(pBuffer, pSize, true))
    {
        SetErrorWithPath(eFileNotCreated, "Unable to create file");
        return false;
    }
    mOpenMode = eCreatedForWriting;
    return ProjectCreate(pHeaderInfo);
}

void KFbx::ValidateWriteVersion(KFbxFileHeaderInfo* pHeaderInfo)
{
    if (pHeaderInfo && pHeaderInfo->mFileVersion != int32_t(kDefaultVersion) &&
        pHeaderInfo->mFileVersion != int32_t(kOldestWriteVersion))
    {
        pHeaderInfo->mFileVersion = int32_t(kDefaultVersion);
    }
}

int KFbx::GetLastSectionIndex() const
{
    return mSections.empty() ? 0 : int(mSections.size()) - 1;
}

bool KFbx::ProjectOpenSectionAt(int pIndex)
{
    if (mCurrentSection >= 0)
    {
        return false;
    }
    if (pIndex < 0 || size_t(pIndex) >= mSections.size())
    {
        mError.SetLastErrorId(eSectionNotFound);
        return false;
    }
    mCurrentSection = pIndex;
    if (pIndex == 0 && mKeptSection0)
    {
        mSectionBlock = mKeptSection0;
    }
    else
    {
        ReadFileIntoMemory();
        mSectionBlock = new KFbxFieldBlock(mCurrentStream, mSections[size_t(pIndex)].mStart, mBinary, mBigEndian);
        // The file's own buffer never moves or grows and is freed only after
        // the tree: values are read where they lie in it.
        size_t lMemorySize = 0;
        if (mFileBuffer && mCurrentStream->GetMemoryBuffer(&lMemorySize) == mFileBuffer)
        {
            mSectionBlock->ReadValuesInPlace();
        }
        mCurrentBlock = mSectionBlock;
        if (!mSectionBlock->Parse() || (mBinary && !ReadFileId()))
        {
            FreeSectionTree();
            mError.SetLastErrorId(eFileCorrupted);
            return false;
        }
        if (pIndex == 0)
        {
            mKeptSection0 = mSectionBlock;
        }
    }
    mCurrentBlock = mSectionBlock;
    if (mBinary)
    {
        ReadPasswordFields();
    }
    mWriting = false;
    return true;
}

bool KFbx::AppendSection()
{
    const int64_t lPosition = mCurrentStream->Tell();
    if (lPosition < 0 || lPosition > kLargestFileSize)
    {
        return false;
    }
    mSections.push_back(SectionEntry{uint32_t(lPosition), mVersion});
    return BeginLastSectionWrite();
}

bool KFbx::BeginLastSectionWrite()
{
    mCurrentSection = int(mSections.size()) - 1;
    mWriting = true;
    Writer().Reset();
    WriteFileId();
    if (mError.GetLastErrorID() != -1)
    {
        mSections.pop_back();
        mCurrentSection = -1;
        mWriting = false;
        return false;
    }
    return true;
}

bool KFbx::ProjectCreateSection(bool pReplaceLast)
{
    // With an error pending nothing more is written, and a section begun now
    // (its place cut free, its footer put in) could not be finished.
    if (!mCurrentStream || !mCurrentStream->IsOpen() || mCurrentSection >= 0 || !mBinary ||
        mError.GetLastErrorID() != -1)
    {
        return false;
    }
    if (mOpenMode == eCreatedForWriting)
    {
        return AppendSection();
    }
    if (mOpenMode != eOpenedForUpdate || mEncrypted)
    {
        return false;
    }
    const int64_t lEnd = FbxStreamSize(*mCurrentStream);
    uint32_t lDistance = 0;
    uint32_t lFooterVersion = 0;
    int64_t lFooterPosition = 0;
    if (FbxReadFooter(*mCurrentStream, mBigEndian, lEnd, &lDistance, &lFooterVersion, &lFooterPosition))
    {
        const int64_t lLastStart = lFooterPosition - int64_t(lDistance);
        if (pReplaceLast && lDistance != 0 && mSections.size() > 1 && lLastStart == mSections.back().mStart)
        {
            mCurrentStream->SetPosition(lLastStart);
            if (mCurrentStream->Truncate(lLastStart) != 0)
            {
                return false;
            }
            mSections.back().mVersion = mVersion;
            return BeginLastSectionWrite();
        }
        mCurrentStream->SetPosition(lEnd);
        return AppendSection();
    }
    // A file of an older writer ends with section 0's null record and no
    // trailer: section 0 gets its footer first, so that the walk from the end
    // finds it before the new section. Anything else at the end is left alone.
    if (FindSectionEnd(mSections[0].mStart) != lEnd || !EndsWithNullRecord(*mCurrentStream, lEnd))
    {
        return false;
    }
    mCurrentStream->SetPosition(lEnd);
    if (!FbxWriteFooter(*mCurrentStream, mBigEndian, 0, true, mVersion))
    {
        return false;
    }
    return AppendSection();
}

bool KFbx::ProjectCloseSection()
{
    if (!mWriting && mBinary && mOpenMode == eOpenedForUpdate && mCurrentSection == 0 && mSections.size() == 1 &&
        mSectionBlock)
    {
        WriteMissingFileId();
    }
    if (mWriting && mBinary && mCurrentSection >= 0)
    {
        // The writer leaves a failure in the error record and writes nothing more.
        (void)Writer().EndTopLevel();
        // A trailer that fails to go out is left in the error record.
        (void)WriteSectionTrailer();
    }
    FreeSectionTree();
    return true;
}

void KFbx::WriteMissingFileId()
{
    // The records would not be written, but the trailer would replace the
    // null record that closes the file.
    if (mError.GetLastErrorID() != -1)
    {
        return;
    }
    int lIndex = -1;
    for (const char* lName : {"FileId", "Source", "CreationTime"})
    {
        if (mSectionBlock->FindField(lName, &lIndex))
        {
            return;
        }
    }
    const int64_t lEnd = FbxStreamSize(*mCurrentStream);
    if (FindSectionEnd(mSections[0].mStart) != lEnd || !EndsWithNullRecord(*mCurrentStream, lEnd))
    {
        return;
    }
    // The identity records take the place of the closing null record, which
    // the trailer writes again after them. The file has no creation time of
    // its own: the identity is made now rather than from whatever time this
    // object last held.
    GetLocalTimeStamp(mCreationTime);
    mCurrentStream->SetPosition(lEnd - kFbxNullRecordSize);
    mWriting = true;
    Writer().Reset();
    WriteFileId();
    // The kept top level no longer matches the file.
    if (mKeptSection0 == mSectionBlock)
    {
        mKeptSection0 = nullptr;
    }
}

bool KFbx::HasWholeTrailer(int64_t pStart)
{
    const int64_t lSize = FbxStreamSize(*mCurrentStream);
    uint32_t lDistance = 0;
    uint32_t lVersion = 0;
    int64_t lFooter = 0;
    if (mSections.size() > 1 || FbxReadFooter(*mCurrentStream, mBigEndian, lSize, &lDistance, &lVersion, &lFooter))
    {
        return true;
    }
    // Without a footer at the end, a file whose section 0 is followed by its
    // identity block and the zero padding up to where its footer begins was
    // cut in that footer, or, when that footer is whole and a record follows
    // it, in a later section. Other bytes after section 0, as older writers
    // may leave, and the zeros after a memory block's trailer make no cut.
    const int64_t lSectionEnd = FindSectionEnd(pStart);
    if (lSectionEnd < 0)
    {
        return true;
    }
    const int64_t lPadding = lSectionEnd + kFbxIdentityBlockSize;
    const int64_t lFooterStart = lPadding + (16 - lPadding % 16);
    if (lSize <= lFooterStart)
    {
        return true;
    }
    const unsigned char lZeros[16] = {};
    unsigned char lBytes[16];
    const size_t lPaddingSize = size_t(lFooterStart - lPadding);
    mCurrentStream->SetPosition(lPadding);
    if (!FbxReadExact(*mCurrentStream, lBytes, lPaddingSize) || std::memcmp(lBytes, lZeros, lPaddingSize) != 0)
    {
        return true;
    }
    const int64_t lTrailerEnd = lFooterStart + kFbxFooterSize + kFbxFooterTagSize;
    if (lSize < lTrailerEnd)
    {
        return false;
    }
    mCurrentStream->SetPosition(lTrailerEnd - kFbxFooterTagSize);
    if (!FbxReadExact(*mCurrentStream, lBytes, kFbxFooterTagSize) ||
        std::memcmp(lBytes, kFbxFooterTag, kFbxFooterTagSize) != 0)
    {
        return true;
    }
    KFbxRecordHeader lNext;
    return !FbxReadRecordHeader(*mCurrentStream, mBigEndian, &lNext) || lNext.mEndOffset == 0;
}

int64_t KFbx::FindSectionEnd(int64_t pStart)
{
    const int64_t lSize = FbxStreamSize(*mCurrentStream);
    int64_t lPosition = pStart;
    while (lPosition >= 0 && lPosition + kFbxRecordHeaderSize <= lSize)
    {
        mCurrentStream->SetPosition(lPosition);
        KFbxRecordHeader lHeader;
        if (!FbxReadRecordHeader(*mCurrentStream, mBigEndian, &lHeader))
        {
            return -1;
        }
        if (lHeader.mEndOffset == 0)
        {
            return lPosition + kFbxNullRecordSize;
        }
        if (int64_t(lHeader.mEndOffset) <= lPosition)
        {
            return -1;
        }
        lPosition = lHeader.mEndOffset;
    }
    return -1;
}

void KFbx::FreeSectionTree()
{
    if (mSectionBlock && mSectionBlock == mKeptSection0)
    {
        mKeptSection0->Rewind();
    }
    else
    {
        delete mSectionBlock;
    }
    mSectionBlock = nullptr;
    mCurrentBlock = nullptr;
    mCurrentSection = -1;
    mWriting = false;
    mPasswordLocked = false;
    mStoredPassword.Clear();
    mFieldWriter.Reset();
}

bool KFbx::ProjectClose(void** pBuffer, size_t* pSize)
{
    if (mCurrentStream && mCurrentStream->IsOpen())
    {
        ProjectCloseSection();
        mCurrentStream->Flush();
        size_t lSize = 0;
        void* lBuffer = mRootStream->GetMemoryBuffer(&lSize);
        // A file read into memory is no buffer of the caller's: Reset frees it.
        if (lBuffer == mFileBuffer)
        {
            lBuffer = nullptr;
        }
        mCurrentStream->Close();
        if (pBuffer && pSize)
        {
            *pBuffer = lBuffer;
            *pSize = lBuffer ? lSize : 0;
        }
        else
        {
            // The stream took the buffer over and may have moved it while
            // growing; a buffer nobody asks for is freed here.
            KMemoryFree(lBuffer);
        }
    }
    Reset();
    return true;
}
