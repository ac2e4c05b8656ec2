// KFbxCache: its file-name and format properties, opening and reading point caches and
// chunked caches, the conversion of chunked caches to point caches, and its error table.
#include "fbxfilesdk/components/awCache/kfbxcache.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/awcachefileinterface.h"
#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

namespace {

// Indexed by the KFbxCache error ids and handed to mError with eERROR_COUNT in the constructor, so
// the order of these texts must follow the enumeration. FindCacheFile and the create paths also
// index it directly to build their longer messages.
const char* const kCacheErrors[KFbxCache::eERROR_COUNT] = {
    "Point cache data is not supported on this architecture",
    "Invalid absolute path",
    "Invalid sampling rate",
    "Invalid/unspecified cache format",
    "Unsupported file version",
    "Conversion from PC2 to MC failed",
    "Conversion from MC to PC2 failed",
    "Cache file not found",
    "Cache file not opened",
    "Cache file could not be created",
    "Invalid open flag",
    "Error writing sample data",
    "Error reading sample data",
};

// Recorded by HadMemory whenever the allocation failure count moved during an open or a read.
const char* const kOutOfMemoryMessage = "Out of memory";
// Created in Construct and looked up by name in the getters and setters; if a name differs between
// the two places, FindProperty gives an invalid property and the getters fall back to "" or
// eUNKNOWN.
const char* const kFileNameProperty = "CacheFileName";
const char* const kAbsoluteFileNameProperty = "CacheAbsoluteFileName";
const char* const kFileTypeProperty = "CacheFileType";
const int kCacheNameSpace = 21;
// Cache ticks in one second, divided by the frame rate in TimePerFrameOf: 24 fps gives 250 ticks
// per frame and 30 fps gives 200.
const double kCacheTicksPerSecond = 6000.0;
// KTime ticks in one cache tick: 46,186,158,000 ticks a second over 6000 cache ticks.
const int64_t kKTimeTicksPerCacheTick = 7697693;
// Interpretation given to the one channel CreateChunkedCache adds.
const char* const kPointsInterpretation = "Points";
// Extension of a chunked cache's description. ConvertFromMCToPC2 requires it and keeps its dot
// when it swaps the last three letters: "/d/c.xml" becomes "/d/c.pc2".
const char* const kDescriptionExtension = ".xml";

// The names of one cache as they are looked for on disk.
struct ResolvedNames
{
    KString mRelative;
    KString mAbsolute;
    // Ends with "/".
    KString mDirectory;
    // The absolute name's file name without its extension.
    KString mBase;
};

// Takes a copy and repeats FindAndReplace until it reports nothing replaced, so every backslash
// becomes "/": "C:\a\b.xml" gives "C:/a/b.xml".
KString WithSlashes(KString pPath)
{
    while (pPath.FindAndReplace("\\", "/"))
    {
    }
    return pPath;
}

// Must run again whenever mAbsolute changes, because mDirectory and mBase are read from it and
// otherwise describe the old name.
void SplitAbsolute(ResolvedNames& pNames)
{
    pNames.mDirectory = StripFileName(pNames.mAbsolute.Buffer()) + "/";
    pNames.mBase = GetFileName(pNames.mAbsolute.Buffer(), false);
}

// Reads both file-name properties, normalises their slashes and splits the absolute one; callers
// may later replace the absolute name through UseRelativeName.
ResolvedNames ResolveNames(const KFbxCache& pCache)
{
    ResolvedNames lNames;
    pCache.GetCacheFileName(lNames.mRelative, lNames.mAbsolute);
    lNames.mRelative = WithSlashes(lNames.mRelative);
    lNames.mAbsolute = WithSlashes(lNames.mAbsolute);
    SplitAbsolute(lNames);
    return lNames;
}

// Whether the cache has a name to look for: its absolute one, or its relative
// one where that may be looked for in the current directory. An empty name
// would stand for the current folder.
bool HasNameToLookFor(const ResolvedNames& pNames, bool pSearchCurrentDirectory)
{
    // With a search of the current directory disabled, only a non-empty absolute name counts.
    return !pNames.mAbsolute.IsEmpty() || (pSearchCurrentDirectory && !pNames.mRelative.IsEmpty());
}

// The relative name against the current directory, as the second place to look.
void UseRelativeName(ResolvedNames& pNames)
{
    // Overwrites mAbsolute, so once FindCacheFile has fallen back, every later step opens or
    // converts the file under the current directory.
    pNames.mAbsolute = WithSlashes(MakeFullPath(pNames.mRelative.Buffer()));
    SplitAbsolute(pNames);
}

// True when pFirst, the file the absolute name gives, exists or, where the
// current directory may be searched, the relative name there with pExtension
// does; pNames then lead to it. Otherwise records error 7 naming the files tried.
bool FindCacheFile(ResolvedNames& pNames, const KString& pFirst, const char* pExtension, bool pSearchCurrentDirectory,
                   KErrorState& pError)
{
    // The absolute path is tried first, and on success pNames are left untouched.
    if (FileExists(pFirst.Buffer()))
    {
        return true;
    }
    KString lTried = pFirst;
    if (pSearchCurrentDirectory)
    {
        // From here pNames hold the relative-derived names, even if that file is also missing.
        UseRelativeName(pNames);
        const KString lSecond = pNames.mDirectory + pNames.mBase + pExtension;
        if (FileExists(lSecond.Buffer()))
        {
            return true;
        }
        lTried += ", ";
        lTried += lSecond;
    }
    // The message lists every path tried, e.g. "Cache file not found /a/c.xml, /cwd/c.xml".
    const KString lMessage = KString(kCacheErrors[KFbxCache::eCACHE_FILE_NOT_FOUND]) + " " + lTried;
    pError.SetLastError(KFbxCache::eCACHE_FILE_NOT_FOUND, lMessage.Buffer());
    return false;
}

// A frame rate below the double epsilon (or not a number) has no sampling.
bool IsValidFrameRate(double pFrameRate)
{
    // A NaN fails the comparison, so it is rejected along with zero and negative rates.
    return pFrameRate >= DBL_EPSILON;
}

// Cache ticks per frame, 6000 / rate truncated; false when that is not a positive int.
bool TimePerFrameOf(double pFrameRate, int32_t& pTimePerFrame)
{
    const double lTicks = kCacheTicksPerSecond / pFrameRate;
    // Written as !(>= 1.0) so that NaN also fails. 7000 fps gives 0.857 ticks and is refused, as
    // is a rate below about 2.8e-6, whose ticks would not fit an int32.
    if (!(lTicks >= 1.0) || lTicks >= 2147483648.0)
    {
        return false;
    }
    // Truncates: 7 fps gives 857.14, stored as 857.
    pTimePerFrame = static_cast<int32_t>(lTicks);
    return true;
}

bool EndsWith(const KString& pText, const char* pEnd)
{
    const int lLength = static_cast<int>(std::strlen(pEnd));
    // The length test comes first, so Right is never asked for more characters than the text
    // holds.
    return pText.GetLen() >= lLength && pText.Right(lLength) == pEnd;
}

} // namespace

// Starts with no file objects, no sample buffer and open mode 0 (read).
KFbxCache_internal::KFbxCache_internal(KFbxCache* pOwner)
    : KFbxObject_internal(pOwner), mOpenMode(0), mSampleBuffer(nullptr), mSampleBufferSize(0), mCacheFile(nullptr),
      mPointCacheFile(nullptr)
{
}

KFbxCache_internal::~KFbxCache_internal()
{
    // Runs the plug teardown once; the file objects themselves are freed in Destruct, and only the
    // sample buffer here.
    KPlugDestructOnce(*this);
    delete[] mSampleBuffer;
}

KPlugClassInfo* KFbxCache_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxCache_internal;
}

void KFbxCache_internal::Destruct()
{
    // Each pointer is cleared after deletion, so a second Destruct or a later destructor does not
    // free it again.
    delete mCacheFile;
    mCacheFile = nullptr;
    delete mPointCacheFile;
    mPointCacheFile = nullptr;
    KFbxObject_internal::Destruct();
}

// ---------------------------------------------------------------------------
// KFbxCache

KFBXOBJECT_IMPLEMENT(KFbxCache)

KFbxCache::KFbxCache(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mInternal(nullptr), mError(kCacheErrors, eERROR_COUNT)
{
}

KFbxCache::~KFbxCache() = default;

void KFbxCache::Construct()
{
    // The internal object is made once; with nothrow it may stay null, and OpenFile and the
    // channel queries then fail instead of using it.
    if (!mInternal)
    {
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxCache_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxObject::Construct();
    MirrorInternalProperties();
    KFbxProperty::Create(this, kFileNameProperty, DTKString, "");
    KFbxProperty::Create(this, kAbsoluteFileNameProperty, DTKString, "");
    KFbxProperty::Create(this, kFileTypeProperty, DTEnum, "");
    // A new cache has format eUNKNOWN, so OpenFiles refuses it with eINVALID_CACHE_FORMAT until a
    // format is set.
    SetCacheFileFormat(eUNKNOWN);
}

void KFbxCache::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    // After the base class destroys dependents, the internal pointer is dropped, so OpenFile then
    // returns false.
    mInternal = nullptr;
}

KFbxObject_internal* KFbxCache::GetInternal() const
{
    return mInternal;
}

int KFbxCache::GetNameSpaceType() const
{
    return kCacheNameSpace;
}

KFbxObject* KFbxCache::Clone(int) const
{
    // Only the manager and the name are passed on to the new cache.
    return KFbxCache::Create(GetFbxSdkManager(), GetName());
}

void KFbxCache::SetCacheFileName(const char* pRelativeFileName, const char* pAbsoluteFileName)
{
    const struct
    {
        const char* mProperty;
        const char* mValue;
    } lNames[] = {{kFileNameProperty, pRelativeFileName}, {kAbsoluteFileNameProperty, pAbsoluteFileName}};
    // A null value leaves that property as it was, so SetCacheFileName(nullptr, "/d/c.xml")
    // changes only the absolute name.
    for (const auto& lName : lNames)
    {
        KFbxProperty lProperty = FindProperty(lName.mProperty);
        if (lProperty.IsValid() && lName.mValue)
        {
            const KString lValue(lName.mValue);
            lProperty.Set(&lValue, eFbxString);
        }
    }
}

void KFbxCache::GetCacheFileName(KString& pRelativeFileName, KString& pAbsoluteFileName) const
{
    // Both outputs are emptied first, so a missing property reads as "".
    pRelativeFileName = "";
    pAbsoluteFileName = "";
    KFbxProperty lRelative = FindProperty(kFileNameProperty);
    if (lRelative.IsValid())
    {
        pRelativeFileName = lRelative.GetString();
    }
    KFbxProperty lAbsolute = FindProperty(kAbsoluteFileNameProperty);
    if (lAbsolute.IsValid())
    {
        pAbsoluteFileName = lAbsolute.GetString();
    }
}

bool KFbxCache::SetCacheFileFormat(int pFileFormat)
{
    KFbxProperty lProperty = FindProperty(kFileTypeProperty);
    // Fails when the property is missing or the set is refused.
    return lProperty.IsValid() && lProperty.Set(&pFileFormat, eFbxEnum);
}

int KFbxCache::GetCacheFileFormat() const
{
    KFbxProperty lProperty = FindProperty(kFileTypeProperty);
    int lFormat = eUNKNOWN;
    if (!lProperty.IsValid() || !lProperty.Get(&lFormat, eFbxEnum))
    {
        // A missing property or a failed Get both read as eUNKNOWN.
        return eUNKNOWN;
    }
    return lFormat;
}

bool KFbxCache::OpenFileForRead()
{
    // Opens for read: rate 1.0 only has to pass IsValidFrameRate, and the channel, counts and
    // start frame are not used when reading.
    return OpenFile(0, 0, 1.0, nullptr, 0, 0, 0.0);
}

bool KFbxCache::HadMemory(size_t pFailuresBefore, int pCode)
{
    // Compares the global failure count with the snapshot taken before the work, so a failed
    // allocation inside a call that itself reported success still yields the error and false.
    if (KMemoryGetFailureCount() == pFailuresBefore)
    {
        return true;
    }
    mError.SetLastError(pCode, kOutOfMemoryMessage);
    return false;
}

bool KFbxCache::OpenFile(int pCreate, int pFileMode, double pFrameRate, const char* pChannelName, int pSampleCount,
                         int pPointCount, double pStartFrame)
{
    if (!mInternal)
    {
        return false;
    }
    // The pointers held before opening, used to tell which file objects this call installed.
    awCacheFileInterface* const lCacheFile = mInternal->mCacheFile;
    awPointCache2IO* const lPointCacheFile = mInternal->mPointCacheFile;
    const size_t lFailures = KMemoryGetFailureCount();
    const bool lOpened =
        OpenFiles(pCreate, pFileMode, pFrameRate, pChannelName, pSampleCount, pPointCount, pStartFrame);
    // The code recorded for memory failure depends on whether the call was creating or reading.
    if (HadMemory(lFailures, pCreate ? eCACHE_FILE_NOT_CREATED : eCACHE_FILE_NOT_OPENED))
    {
        return lOpened;
    }
    // A file object this call opened goes again, so that the next open starts afresh.
    if (mInternal->mCacheFile != lCacheFile)
    {
        delete mInternal->mCacheFile;
        mInternal->mCacheFile = lCacheFile;
    }
    if (mInternal->mPointCacheFile != lPointCacheFile)
    {
        delete mInternal->mPointCacheFile;
        mInternal->mPointCacheFile = lPointCacheFile;
    }
    return false;
}

bool KFbxCache::OpenFiles(int pCreate, int pFileMode, double pFrameRate, const char* pChannelName, int pSampleCount,
                          int pPointCount, double pStartFrame)
{
    const int lFormat = GetCacheFileFormat();
    const char* const lExtension = lFormat == ePC2 ? ".pc2" : kDescriptionExtension;
    // A file already open for this format is reused: the call succeeds only if it was opened in
    // the same mode, so a create after a read-open returns false without recording an error.
    if ((lFormat == eMC && mInternal->mCacheFile) || (lFormat == ePC2 && mInternal->mPointCacheFile))
    {
        return mInternal->mOpenMode == pCreate;
    }
    // The format is checked before the rate, so an unknown format with a bad rate reports the
    // format.
    if (lFormat == eUNKNOWN)
    {
        mError.SetLastErrorId(eINVALID_CACHE_FORMAT);
        return false;
    }
    if (!IsValidFrameRate(pFrameRate))
    {
        mError.SetLastErrorId(eINVALID_SAMPLING_RATE);
        return false;
    }
    ResolvedNames lNames = ResolveNames(*this);
    if (!HasNameToLookFor(lNames, mSearchCurrentDirectory))
    {
        mError.SetLastErrorId(eCACHE_FILE_NOT_FOUND);
        return false;
    }
    // Only reading needs an existing file. FindCacheFile may switch lNames to the
    // current-directory name, and the open below then uses that name.
    if (!pCreate && !FindCacheFile(lNames, lNames.mDirectory + lNames.mBase + lExtension, lExtension,
                                   mSearchCurrentDirectory, mError))
    {
        return false;
    }
    bool lOpened = false;
    if (lFormat == eMC)
    {
        // Chunked caches are opened from directory and base name, point caches from the full
        // absolute name.
        lOpened = pCreate ? CreateChunkedCache(lNames.mDirectory, lNames.mBase, pFileMode, pFrameRate, pChannelName)
                          : OpenChunkedCache(lNames.mDirectory, lNames.mBase);
    }
    else if (lFormat == ePC2)
    {
        lOpened = pCreate ? CreatePointCache(lNames.mDirectory, lNames.mBase, lNames.mAbsolute, pSampleCount,
                                             pPointCount, pStartFrame)
                          : OpenPointCache(lNames.mAbsolute);
    }
    if (lOpened)
    {
        // The mode is recorded only on success; the reuse test above and ReadFrame's read-only
        // check depend on it.
        mInternal->mOpenMode = pCreate;
    }
    return lOpened;
}

bool KFbxCache::OpenChunkedCache(const KString& pDirectory, const KString& pBase)
{
    // The owner frees the object when the open fails; release hands it to mInternal only on
    // success.
    KMemoryOwner<awCacheFileInterface> lFile(new (std::nothrow) awCacheFileInterface);
    if (!lFile || !lFile->OpenCacheForRead(pBase.Buffer(), pDirectory.Buffer()))
    {
        return false;
    }
    lFile->EnableCachedReading(true);
    mInternal->mCacheFile = lFile.release();
    return true;
}

bool KFbxCache::CreateChunkedCache(const KString& pDirectory, const KString& pBase, int pFileMode, double pFrameRate,
                                   const char* pChannelName)
{
    int32_t lTimePerFrame = 0;
    // The ticks per frame are checked before anything is allocated.
    if (!TimePerFrameOf(pFrameRate, lTimePerFrame))
    {
        mError.SetLastErrorId(eINVALID_SAMPLING_RATE);
        return false;
    }
    KMemoryOwner<awCacheFileInterface> lFile(new (std::nothrow) awCacheFileInterface);
    int32_t lChannel = 0;
    // File mode 1 is passed on as 1 and any other value as 0. Without a channel name the channel
    // takes the base name.
    if (!lFile ||
        !lFile->CreateCacheForWrite(pDirectory.Buffer(), pBase.Buffer(), pFileMode == 1 ? 1 : 0, lTimePerFrame) ||
        !lFile->AddChannel(pChannelName ? pChannelName : pBase.Buffer(), kPointsInterpretation,
                           awCacheChannel::kTypeDoubleVectorArray, lChannel))
    {
        // e.g. "/d/c Cache file could not be created".
        const KString lMessage = pDirectory + pBase + " " + kCacheErrors[eCACHE_FILE_NOT_CREATED];
        mError.SetLastError(eCACHE_FILE_NOT_CREATED, lMessage.Buffer());
        return false;
    }
    mInternal->mCacheFile = lFile.release();
    return true;
}

bool KFbxCache::OpenPointCache(const KString& pAbsolute)
{
    KMemoryOwner<awPointCache2IO> lFile(new (std::nothrow) awPointCache2IO);
    if (!lFile || !lFile->Open(pAbsolute.Buffer(), false))
    {
        return false;
    }
    mInternal->mPointCacheFile = lFile.release();
    return true;
}

bool KFbxCache::CreatePointCache(const KString& pDirectory, const KString& pBase, const KString& pAbsolute,
                                 int pSampleCount, int pPointCount, double pStartFrame)
{
    // The buffer holds one sample of floats, whose count must fit the buffer's size field.
    const uint64_t lFloats = pPointCount > 0 ? static_cast<uint64_t>(pPointCount) * 3 : 0;
    // 1000 points need 3000 floats. A negative count fails lFits, zero points give no buffer and
    // size 0, and 2^31-1 points (about 6.4e9 floats) exceed the size field and fail.
    const bool lFits = pPointCount >= 0 && lFloats <= std::numeric_limits<uint32_t>::max();
    KMemoryOwner<float[]> lBuffer(lFits && lFloats > 0 ? new (std::nothrow) float[lFloats] : nullptr);
    KMemoryOwner<awPointCache2IO> lFile(new (std::nothrow) awPointCache2IO);
    if (!lFits || (lFloats > 0 && !lBuffer) || !lFile || !lFile->Open(pAbsolute.Buffer(), true) ||
        !lFile->WriteHeader(pPointCount, pSampleCount, static_cast<float>(pStartFrame), 1.0f))
    {
        const KString lMessage = pDirectory + pBase + " " + kCacheErrors[eCACHE_FILE_NOT_CREATED];
        mError.SetLastError(eCACHE_FILE_NOT_CREATED, lMessage.Buffer());
        return false;
    }
    // The old sample buffer is replaced only after the file and header succeeded.
    delete[] mInternal->mSampleBuffer;
    mInternal->mSampleBuffer = lBuffer.release();
    mInternal->mSampleBufferSize = static_cast<uint32_t>(lFloats);
    mInternal->mPointCacheFile = lFile.release();
    return true;
}

int KFbxCache::GetChannelIndex(const char* pChannelName)
{
    const int lFormat = GetCacheFileFormat();
    const bool lOpen =
        mInternal && ((lFormat == eMC && mInternal->mCacheFile) || (lFormat == ePC2 && mInternal->mPointCacheFile));
    // Answers -1 with eCACHE_FILE_NOT_OPENED when nothing is open for the current format.
    if (!lOpen)
    {
        mError.SetLastErrorId(eCACHE_FILE_NOT_OPENED);
        return -1;
    }
    int32_t lIndex = 0;
    // A null or empty name, any point cache, and a name the chunked cache does not know all answer
    // 0, so an unknown name cannot be told apart from channel 0.
    if (!pChannelName || !pChannelName[0] || lFormat == ePC2 ||
        !mInternal->mCacheFile->GetChannelIndex(pChannelName, lIndex))
    {
        return 0;
    }
    return lIndex;
}

bool KFbxCache::IsOpenAs(int pFormat)
{
    // A format mismatch is reported before the open state is checked.
    if (GetCacheFileFormat() != pFormat)
    {
        mError.SetLastErrorId(eINVALID_CACHE_FORMAT);
        return false;
    }
    const bool lOpen =
        mInternal && (pFormat == eMC ? mInternal->mCacheFile != nullptr : mInternal->mPointCacheFile != nullptr);
    if (!lOpen)
    {
        mError.SetLastErrorId(eCACHE_FILE_NOT_OPENED);
        return false;
    }
    return true;
}

bool KFbxCache::GetChannelDataType(int pChannelIndex, int& pDataType)
{
    if (!IsOpenAs(eMC))
    {
        return false;
    }
    int32_t lType = 0;
    if (!mInternal->mCacheFile->GetChannelDataType(pChannelIndex, lType))
    {
        return false;
    }
    pDataType = lType;
    return true;
}

bool KFbxCache::Read(int pChannelIndex, KTime pTime, void* pBuffer, unsigned int pPointCount)
{
    if (!IsOpenAs(eMC))
    {
        return false;
    }
    // Truncates toward zero like ticks x 6 / 46,186,158, without the product's overflow.
    const int64_t lTicks = pTime.Get() / kKTimeTicksPerCacheTick;
    // An out-of-range time or point count returns false without recording an error.
    if (lTicks < std::numeric_limits<int32_t>::min() || lTicks > std::numeric_limits<int32_t>::max() ||
        pPointCount > static_cast<unsigned int>(std::numeric_limits<int32_t>::max()))
    {
        return false;
    }
    int32_t lCount = static_cast<int32_t>(pPointCount);
    const size_t lFailures = KMemoryGetFailureCount();
    const bool lRead =
        mInternal->mCacheFile->ReadChannelData(pChannelIndex, static_cast<int32_t>(lTicks), pBuffer, lCount);
    // HadMemory is called first, so a memory failure is recorded even when the read failed too.
    return HadMemory(lFailures, eERROR_READING_SAMPLES) && lRead;
}

bool KFbxCache::ReadFrame(int pFrameIndex, double* pBuffer, unsigned int pPointCount)
{
    if (!IsOpenAs(ePC2))
    {
        return false;
    }
    // Frames can be read only from a point cache opened for reading (mode 0).
    if (mInternal->mOpenMode != 0)
    {
        mError.SetLastErrorId(eINVALID_OPEN_FLAG);
        return false;
    }
    // The file's own point count is checked before any buffer is sized from the caller's.
    awPointCache2IO& lFile = *mInternal->mPointCacheFile;
    if (!pBuffer || pPointCount != static_cast<unsigned int>(lFile.GetPointCount()))
    {
        mError.SetLastErrorId(eERROR_READING_SAMPLES);
        return false;
    }
    const uint64_t lFloats = static_cast<uint64_t>(pPointCount) * 3;
    // The buffer only grows: 10 points need 30 floats, and a later read of fewer points reuses the
    // larger buffer.
    if (lFloats > mInternal->mSampleBufferSize)
    {
        float* lBuffer = new (std::nothrow) float[lFloats];
        if (!lBuffer)
        {
            mError.SetLastErrorId(eERROR_READING_SAMPLES);
            return false;
        }
        delete[] mInternal->mSampleBuffer;
        mInternal->mSampleBuffer = lBuffer;
        mInternal->mSampleBufferSize = static_cast<uint32_t>(lFloats);
    }
    int32_t lCount = static_cast<int32_t>(pPointCount);
    if (!lFile.ReadSample(pFrameIndex, mInternal->mSampleBuffer, lCount))
    {
        mError.SetLastErrorId(eERROR_READING_SAMPLES);
        return false;
    }
    // Widens each float of the sample into the caller's doubles, three per point.
    for (uint64_t i = 0; i < lFloats; ++i)
    {
        pBuffer[i] = mInternal->mSampleBuffer[i];
    }
    return true;
}

bool KFbxCache::ConvertFromMCToPC2(double pFrameRate, unsigned int pChannelIndex)
{
    int32_t lTimePerFrame = 0;
    // TimePerFrameOf repeats the rate bounds, so for example 7000 fps fails here with
    // eINVALID_SAMPLING_RATE.
    if (!IsValidFrameRate(pFrameRate) || !TimePerFrameOf(pFrameRate, lTimePerFrame))
    {
        mError.SetLastErrorId(eINVALID_SAMPLING_RATE);
        return false;
    }
    if (GetCacheFileFormat() != eMC)
    {
        // A cache of another format returns false without recording an error.
        return false;
    }
    ResolvedNames lNames = ResolveNames(*this);
    if (!HasNameToLookFor(lNames, mSearchCurrentDirectory))
    {
        mError.SetLastErrorId(eCACHE_FILE_NOT_FOUND);
        return false;
    }
    // The absolute name itself is the first path tried, so it must already carry its extension.
    if (!FindCacheFile(lNames, lNames.mAbsolute, kDescriptionExtension, mSearchCurrentDirectory, mError))
    {
        return false;
    }
    // The point cache goes only beside a description, under its stem: a name of any other
    // form would make the target some other file.
    if (!EndsWith(lNames.mAbsolute, kDescriptionExtension) ||
        pChannelIndex > static_cast<unsigned int>(std::numeric_limits<int32_t>::max()))
    {
        mError.SetLastErrorId(eCONVERSION_FROM_MC_FAILED);
        return false;
    }
    // Drops "xml" and keeps the dot: "/d/c.xml" becomes "/d/c.pc2", and lTargetBase is then "c".
    const KString lTarget = lNames.mAbsolute.Left(lNames.mAbsolute.GetLen() - 3) + "pc2";
    const KString lTargetBase = GetFileName(lTarget.Buffer(), false);
    bool lOverclaimed = false;
    // lOverclaimed is set by the converter when it refuses a cache whose claimed range is too
    // long, and it chooses which message is recorded below.
    if (!awCacheFileInterface::ConvertMCToPC2(lTarget.Buffer(), lNames.mDirectory.Buffer(), lTargetBase.Buffer(),
                                              static_cast<int32_t>(pChannelIndex), lTimePerFrame, &lOverclaimed))
    {
        // A cache refused for what its range claims still plays as it is: the message says
        // why no point cache was written beside it.
        if (lOverclaimed)
        {
            const KString lMessage = KString(kCacheErrors[eCONVERSION_FROM_MC_FAILED]) +
                                     ": its range claims more than " +
                                     KString(static_cast<int>(awCacheFileInterface::kMaxStepsPerHeldSample)) +
                                     " steps for each sample its data files hold";
            mError.SetLastError(eCONVERSION_FROM_MC_FAILED, lMessage.Buffer());
        }
        else
        {
            mError.SetLastErrorId(eCONVERSION_FROM_MC_FAILED);
        }
        return false;
    }
    return true;
}
