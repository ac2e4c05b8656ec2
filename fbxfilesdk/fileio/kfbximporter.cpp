// KFbxImporter: opens a file through a reader of the format registry, asks it
// for the file's read options and reads the file into a scene, passing the
// reader's failures up under the importer's own error codes.
#include "fbxfilesdk/fileio/kfbximporter.h"

#include <new>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxformatregistry.h"
#include "fbxfilesdk/fileio/kfbxreader.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx6.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/foundation/kplatform.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"

namespace {
const int kHighestMajorVersion = 6;
const char* const kWrongPasswordMessage = "File is password protected and the provided password is wrong.";
const char* const kOutOfMemoryMessage = "Out of memory";
// The library memory a read may hold at once: a fixed multiple of the file's
// bytes on top of what any scene costs. A count in a hostile file that asks
// for more is refused as memory running out, not followed. Measured peaks of
// the bytes held per file byte, every object and container of the read
// counted: bare materials 131, bare null models 67, the bench's chains and
// layers of meshed nodes 18-26, its node files 6-7, the game's models 7-18,
// meshes and takes 2-5; a character pose (a scene of its own) costs about
// 240 KB for 30 bytes of text. 64 keeps every file of the bench and the game,
// whose objects carry data, well inside, with room for the empty ones up to
// the fixed part; a file still needs about 16 MB before a read may hold 1 GiB.
const size_t kImportBytesPerFileByte = 64;
const size_t kImportFixedBytes = size_t(64) << 20;

// The password is obfuscation only; it is not kept in options once the read
// that needed it is over.
void ClearPassword(KFbxStreamOptions* pOptions)
{
    KFbxProperty lPassword = pOptions ? pOptions->GetOption("PASSWORD") : KFbxProperty();
    if (lPassword.IsValid() && lPassword.GetPropertyDataType().GetType() == eFbxString)
    {
        const KString lEmpty;
        lPassword.Set(&lEmpty, eFbxString);
    }
}

KFbxStreamOptionsFbxReader* AsFbxReaderOptions(KFbxStreamOptions* pOptions)
{
    return dynamic_cast<KFbxStreamOptionsFbxReader*>(pOptions);
}

// Counts a refusal that no entry point counted (an array's Add, a creation
// answering null), so that the caller's reading of the failure count sees it.
void CountRefusal(size_t pFailuresBefore)
{
    if (KMemoryGetFailureCount() == pFailuresBefore)
    {
        KMemoryNoteFailure();
    }
}

// Replaces pTo's take infos by copies of pFrom's. A copy refused memory, or
// one that lost a text to it, would leave a take of the file unread: pTo is
// then emptied and the answer is false, with the refusal counted.
bool CopyTakeInfos(const KPointerArray& pFrom, KPointerArray& pTo)
{
    const size_t lFailures = KMemoryGetFailureCount();
    ClearTakeInfoArray(pTo);
    for (int i = 0; i < pFrom.GetCount(); ++i)
    {
        KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(*static_cast<const KFbxTakeInfo*>(pFrom[i]));
        if (!lCopy || pTo.Add(lCopy) < 0)
        {
            delete lCopy;
            break;
        }
    }
    if (KMemoryGetFailureCount() == lFailures && pTo.GetCount() == pFrom.GetCount())
    {
        return true;
    }
    CountRefusal(lFailures);
    ClearTakeInfoArray(pTo);
    return false;
}
} // namespace

KFBXOBJECT_IMPLEMENT(KFbxImporter)

KFbxImporter::KFbxImporter(KFbxSdkManager* pManager, const char* pName)
    : KFbxIO(pManager, pName), mReaderFormat(-1), mOptionsRead(false), mTakeInfos(16), mSceneInfo(nullptr), mMajor(0),
      mMinor(0), mRevision(0), mHasRenderResolution(false), mRenderWidth(0.0), mRenderHeight(0.0)
{
    if (KFbxFormatRegistry* lRegistry = KFbxFormatRegistry::Get())
    {
        mReaderFormat = lRegistry->GetNativeReaderIndex();
    }
    Reset();
}

KFbxImporter::~KFbxImporter()
{
    Reset();
}

void KFbxImporter::Reset()
{
    FileClose();
    ClearTakeInfoArray(mTakeInfos);
    mCurrentTakeName.Clear();
    DestroySceneInfo();
    mMajor = 0;
    mMinor = 0;
    mRevision = 0;
    mWarning.Clear();
    mHasRenderResolution = false;
    mRenderCameraName.Clear();
    mRenderResolutionMode.Clear();
    mRenderWidth = 0.0;
    mRenderHeight = 0.0;
}

void KFbxImporter::FileClose()
{
    mReader.reset();
    mOptionsRead = false;
}

void KFbxImporter::DestroySceneInfo()
{
    if (mSceneInfo)
    {
        KFbxSceneInfo* lSceneInfo = mSceneInfo;
        mSceneInfo = nullptr;
        lSceneInfo->Destroy();
    }
}

KString KFbxImporter::NamingTheFile(const char* pText) const
{
    KString lText(pText ? pText : "");
    if (lText.Find(mFileName.Buffer()) < 0)
    {
        lText += lText.IsEmpty() ? "" : " ";
        lText += "(";
        lText += mFileName;
        lText += ")";
    }
    return lText;
}

bool KFbxImporter::Initialize(const char* pFileName)
{
    const size_t lFailures = KMemoryGetFailureCount();
    Reset();
    // The base only keeps the name; a name lost to memory is caught below.
    (void)KFbxIO::Initialize(pFileName);
    const size_t lLimit = ReadMemoryLimit();
    // A name lost to a refused allocation must not read as "no file name",
    // nor a file name lost while sizing as a file of no size.
    if (!HadMemory(lFailures))
    {
        return false;
    }
    mOpenFileLimit = lLimit;
    const KMemoryLimitScope lScope(lLimit);
    return FileOpen();
}

size_t KFbxImporter::ReadMemoryLimit() const
{
    // Sized on the file the reader's open reads, which the name may not name
    // itself. A path lost to memory is counted, for the caller to refuse.
    int64_t lSize = -1;
    (void)KMemoryTry([&] {
        const KString lOpened = KFbx::ProjectFilePath(FbxReaderFileName(mFileName.Buffer()).Buffer());
        lSize = KGetFileSize(GetSystemPath(lOpened.Buffer()).Buffer());
    });
    const size_t lBytes = lSize > 0 ? size_t(lSize) : 0;
    return lBytes <= (SIZE_MAX - kImportFixedBytes) / kImportBytesPerFileByte
               ? lBytes * kImportBytesPerFileByte + kImportFixedBytes
               : SIZE_MAX;
}

bool KFbxImporter::IsFbxFormat() const
{
    const KFbxFormatRegistry* lRegistry = KFbxFormatRegistry::Get();
    return lRegistry && lRegistry->IsFbxReader(mReaderFormat);
}

bool KFbxImporter::HadMemory(size_t pFailuresBefore)
{
    if (KMemoryGetFailureCount() == pFailuresBefore)
    {
        return true;
    }
    // The importer's only memory code; its table text speaks of embedded
    // textures, so the message says what happened.
    mError.SetLastError(eEmbeddedOutOfSpace, NamingTheFile(kOutOfMemoryMessage).Buffer());
    return false;
}

bool KFbxImporter::FileOpen()
{
    const size_t lFailures = KMemoryGetFailureCount();
    bool lOpened = false;
    // The reader's standard containers may still throw on real exhaustion:
    // that ends here as a refusal, like any other.
    (void)KMemoryTry([&] { lOpened = OpenReader(); });
    if (!HadMemory(lFailures))
    {
        FileClose();
        return false;
    }
    return lOpened;
}

bool KFbxImporter::OpenReader()
{
    if (mFileName.IsEmpty())
    {
        mError.SetLastErrorId(eUninitializedFilename);
        return false;
    }
    FileClose();
    KFbxSdkManager* lManager = GetFbxSdkManager();
    KFbxFormatRegistry* lRegistry = KFbxFormatRegistry::Get();
    bool lOpened = false;
    if (lManager && lRegistry)
    {
        mReader.reset(lRegistry->CreateOpenReader(*lManager, *this, mReaderFormat, lOpened));
    }
    if (!mReader)
    {
        // A format the registry lists but cannot read here is an error the
        // caller should see; an index the registry does not know is not.
        if (lRegistry && lRegistry->GetReader(mReaderFormat))
        {
            KString lMessage("No reader for ");
            lMessage += lRegistry->GetReader(mReaderFormat)->mDescription;
            mError.SetLastError(eUnidentifiedError, NamingTheFile(lMessage.Buffer()).Buffer());
        }
        return false;
    }
    if (!lOpened && !mReader->FileOpen(mFileName.Buffer()))
    {
        if (!PassOnReaderCode(*mReader))
        {
            mError.SetLastError(eUnidentifiedError, NamingTheFile(mReader->GetLastErrorString()).Buffer());
        }
        FileClose();
        return false;
    }
    mReader->GetVersion(mMajor, mMinor, mRevision);
    if (!IsFbxFormat())
    {
        return true;
    }
    if (mMajor > kHighestMajorVersion)
    {
        KString lMessage("FBX File version ");
        lMessage += mMajor;
        lMessage += " is not supported in this product";
        mError.SetLastError(eFileVersionNotSupportedYet, lMessage.Buffer());
        FileClose();
        return false;
    }
    if (mMajor == kHighestMajorVersion)
    {
        if (const KFbxReaderFbx6* lReader = dynamic_cast<const KFbxReaderFbx6*>(mReader.get()))
        {
            mHasRenderResolution = lReader->GetDefaultRenderResolution(mRenderCameraName, mRenderResolutionMode,
                                                                       mRenderWidth, mRenderHeight);
        }
    }
    else if (const KFbxReaderFbx* lReader = dynamic_cast<const KFbxReaderFbx*>(mReader.get()))
    {
        mHasRenderResolution =
            lReader->GetDefaultRenderResolution(mRenderCameraName, mRenderResolutionMode, mRenderWidth, mRenderHeight);
    }
    return true;
}

KFbxStreamOptions* KFbxImporter::GetImportOptions(bool pSummaryOnly)
{
    if (!mReader && !FileOpen())
    {
        return nullptr;
    }
    mReader->GetError().Clear();
    const size_t lFailures = KMemoryGetFailureCount();
    KFbxStreamOptions* lOptions = nullptr;
    if (!KMemoryTry([&] { lOptions = mReader->GetReadOptions(!pSummaryOnly); }))
    {
        (void)HadMemory(lFailures);
        return nullptr;
    }
    if (!lOptions)
    {
        if (!HadMemory(lFailures))
        {
            return nullptr;
        }
        // A file whose top level cannot be read says so; otherwise a reader
        // with no options to give records no error.
        if (!PassOnReaderCode(*mReader) && !pSummaryOnly)
        {
            mError.SetLastErrorId(eUnidentifiedError);
            mError.SetLastErrorString(NamingTheFile(mError.GetLastErrorString()).Buffer());
        }
        return nullptr;
    }
    // Options that lack a take of the file are not given.
    const KFbxStreamOptionsFbxReader* lFbxOptions = AsFbxReaderOptions(lOptions);
    if (lFbxOptions && !TakeInfosFrom(*lFbxOptions))
    {
        (void)HadMemory(lFailures);
        lOptions->Destroy();
        // The importer's takes are gone with them: a later import asks the
        // reader again instead of passing none on.
        mOptionsRead = false;
        return nullptr;
    }
    return lOptions;
}

bool KFbxImporter::TakeInfosFrom(const KFbxStreamOptionsFbxReader& pOptions)
{
    const size_t lFailures = KMemoryGetFailureCount();
    DestroySceneInfo();
    mCurrentTakeName.Clear();
    if (!CopyTakeInfos(pOptions.mTakeInfo, mTakeInfos))
    {
        return false;
    }
    if (pOptions.mSceneInfo)
    {
        mSceneInfo = KFbxSceneInfo::Create(GetFbxSdkManager(), "");
        if (mSceneInfo)
        {
            *mSceneInfo = *pOptions.mSceneInfo;
        }
        else
        {
            CountRefusal(lFailures);
        }
    }
    mCurrentTakeName = GetPropertyString(pOptions.GetOption("CURRENT TAKE NAME"));
    if (KMemoryGetFailureCount() == lFailures)
    {
        return true;
    }
    // A scene info or current take name refused memory, or one that lost a
    // text to it, would leave the next import without what the file says.
    DestroySceneInfo();
    ClearTakeInfoArray(mTakeInfos);
    mCurrentTakeName.Clear();
    return false;
}

bool KFbxImporter::TakeInfosTo(KFbxStreamOptionsFbxReader& pOptions) const
{
    return CopyTakeInfos(mTakeInfos, pOptions.mTakeInfo);
}

bool KFbxImporter::Import(KFbxScene* pScene, KFbxStreamOptions* pOptions)
{
    const size_t lFailures = KMemoryGetFailureCount();
    // A file still open from Initialize was sized there; one opened again
    // is sized anew.
    const size_t lLimit = mReader ? mOpenFileLimit : ReadMemoryLimit();
    if (!HadMemory(lFailures))
    {
        return false;
    }
    bool lResult = false;
    {
        const KMemoryLimitScope lScope(lLimit);
        // A standard container of the read that throws on real exhaustion
        // fails the import as a refusal; what was read stays in the scene,
        // as after any other failed read.
        (void)KMemoryTry([&] { lResult = ImportWithReader(pScene, pOptions); });
    }
    return HadMemory(lFailures) && lResult;
}

bool KFbxImporter::ImportWithReader(KFbxScene* pScene, KFbxStreamOptions* pOptions)
{
    if (!pScene)
    {
        mError.SetLastErrorId(eUnidentifiedError);
        return false;
    }
    if (!mReader && !FileOpen())
    {
        return false;
    }
    KFbxStreamOptions* lOptions = pOptions;
    KFbxStreamOptions* lOwnOptions = nullptr;
    if (!lOptions)
    {
        // A second import takes the takes of the first instead of asking the
        // reader, which would parse the file again.
        if (IsFbxFormat() && mOptionsRead)
        {
            KFbxStreamOptionsFbxReader* lFresh = KFbxStreamOptionsFbxReader::Create(GetFbxSdkManager(), "");
            if (lFresh && !TakeInfosTo(*lFresh))
            {
                // The import fails for memory before a take goes unread.
                lFresh->Destroy();
                return false;
            }
            lOptions = lFresh;
        }
        if (!lOptions)
        {
            lOptions = GetImportOptions(false);
            if (!lOptions)
            {
                return false;
            }
            mOptionsRead = true;
        }
        lOwnOptions = lOptions;
    }
    else if (IsFbxFormat() && mOptionsRead)
    {
        KFbxStreamOptionsFbxReader* lFbxOptions = AsFbxReaderOptions(lOptions);
        if (lFbxOptions && !TakeInfosTo(*lFbxOptions))
        {
            ClearPassword(lOptions);
            return false;
        }
    }

    // The reader's error then tells what this read found, not what an earlier call did.
    mReader->GetError().Clear();
    // A throw for memory out of the read is caught here, not only at the
    // entry point, so that the options are still released and the password
    // cleared; the import then fails with the memory error.
    bool lResult = false;
    (void)KMemoryTry([&] { lResult = mReader->Read(pScene, lOptions); });
    if (lResult && mSceneInfo)
    {
        if (!pScene->GetSceneInfo())
        {
            pScene->SetSceneInfo(KFbxSceneInfo::Create(GetFbxSdkManager(), ""));
        }
        if (KFbxSceneInfo* lSceneInfo = pScene->GetSceneInfo())
        {
            *lSceneInfo = *mSceneInfo;
        }
    }
    mWarning.Clear();
    mReader->GetWarningText(mWarning);
    if (!lResult)
    {
        SetReadError(*mReader);
    }
    ClearPassword(lOptions);
    if (lOwnOptions)
    {
        lOwnOptions->Destroy();
    }
    return lResult;
}

void KFbxImporter::SetReadError(const KFbxReader& pReader)
{
    if (pReader.GetLastErrorID() == KFbxReader::eWrongPassword)
    {
        mError.SetLastError(ePasswordError, kWrongPasswordMessage);
        return;
    }
    if (PassOnReaderCode(pReader))
    {
        return;
    }
    // Under the table's code, the message names the file and, when the
    // reader has one, gives its own text, which tells what failed.
    const char* lDetail = pReader.GetLastErrorID() >= 0 ? pReader.GetLastErrorString() : "";
    KString lMessage("Unidentified error");
    if (lDetail && lDetail[0] != '\0')
    {
        lMessage += ": ";
        lMessage += lDetail;
    }
    mError.SetLastError(eUnidentifiedError, NamingTheFile(lMessage.Buffer()).Buffer());
}

bool KFbxImporter::PassOnReaderCode(const KFbxReader& pReader)
{
    const int lCode = pReader.GetLastErrorID();
    if (lCode < eFileCorrupted || lCode > eFileNotOpened)
    {
        return false;
    }
    mError.SetLastError(lCode, NamingTheFile(pReader.GetLastErrorString()).Buffer());
    return true;
}

KFbxStreamOptions* KFbxImporter::GetImportOptionsFrom(IFbxObject* pFileObject)
{
    KFbxSdkManager* lManager = GetFbxSdkManager();
    if (!pFileObject || !lManager)
    {
        mError.SetLastErrorId(pFileObject ? eUnidentifiedError : eFileNotCreated);
        return nullptr;
    }
    KFbxReaderFbx lReader(*lManager, this);
    KFbxStreamOptions* lOptions = lReader.GetReadOptionsFrom(pFileObject, true);
    if (!lOptions)
    {
        mError.SetLastErrorId(eUnidentifiedError);
    }
    return lOptions;
}

bool KFbxImporter::ImportFrom(KFbxScene* pScene, KFbxStreamOptions* pOptions, IFbxObject* pFileObject)
{
    KFbxSdkManager* lManager = GetFbxSdkManager();
    if (!pOptions || !pFileObject)
    {
        mError.SetLastErrorId(pOptions ? eFileNotCreated : eStreamOptionsNotSet);
        return false;
    }
    if (!pScene || !lManager)
    {
        mError.SetLastErrorId(eUnidentifiedError);
        return false;
    }
    KFbxReaderFbx lReader(*lManager, this);
    const bool lResult = lReader.ReadFrom(pScene, pOptions, pFileObject);
    mWarning.Clear();
    lReader.GetWarningText(mWarning);
    if (!lResult)
    {
        mError.SetLastErrorId(eUnidentifiedError);
    }
    ClearPassword(pOptions);
    return lResult;
}

void KFbxImporter::GetFileVersion(int& pMajor, int& pMinor, int& pRevision) const
{
    pMajor = mMajor;
    pMinor = mMinor;
    pRevision = mRevision;
}

const KFbxTakeInfo* KFbxImporter::GetTakeInfo(int pIndex) const
{
    return static_cast<const KFbxTakeInfo*>(mTakeInfos.GetAt(pIndex));
}

bool KFbxImporter::GetDefaultRenderResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                              double& pHeight) const
{
    if (!mHasRenderResolution)
    {
        return false;
    }
    pCameraName = mRenderCameraName;
    pResolutionMode = mRenderResolutionMode;
    pWidth = mRenderWidth;
    pHeight = mRenderHeight;
    return true;
}
