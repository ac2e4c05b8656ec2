// KFbxCache: its file-name and format properties, opening and reading point caches and
// chunked caches, the conversion of chunked caches to point caches, and its error table.
#include "fbxfilesdk/components/awCache/kfbxcache.h"

#include <cfloat>
#include <cstdint>
#include <limits>
#include <new>

#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"

namespace {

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

const char* const kFileNameProperty = "CacheFileName";
const char* const kAbsoluteFileNameProperty = "CacheAbsoluteFileName";
const char* const kFileTypeProperty = "CacheFileType";
const int kCacheNameSpace = 21;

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

KString WithSlashes(KString pPath)
{
    while (pPath.FindAndReplace("\\", "/"))
    {
    }
    return pPath;
}

void SplitAbsolute(ResolvedNames& pNames)
{
    pNames.mDirectory = StripFileName(pNames.mAbsolute.Buffer()) + "/";
    pNames.mBase = GetFileName(pNames.mAbsolute.Buffer(), false);
}

ResolvedNames ResolveNames(const KFbxCache& pCache)
{
    ResolvedNames lNames;
    pCache.GetCacheFileName(lNames.mRelative, lNames.mAbsolute);
    lNames.mRelative = WithSlashes(lNames.mRelative);
    lNames.mAbsolute = WithSlashes(lNames.mAbsolute);
    SplitAbsolute(lNames);
    return lNames;
}

// The relative name against the current directory, as the second place to look.
void UseRelativeName(ResolvedNames& pNames)
{
    pNames.mAbsolute = WithSlashes(MakeFullPath(pNames.mRelative.Buffer()));
    SplitAbsolute(pNames);
}

// A frame rate below the double epsilon (or not a number) has no sampling.
bool IsValidFrameRate(double pFrameRate)
{
    return pFrameRate >= DBL_EPSILON;
}

} // namespace

KFbxCache_internal::KFbxCache_internal(KFbxCache* pOwner)
    : KFbxObject_internal(pOwner), mOpenMode(0), mSampleBuffer(nullptr), mSampleBufferSize(0), mCacheFile(nullptr),
      mPointCacheFile(nullptr)
{
}

KFbxCache_internal::~KFbxCache_internal()
{
    if (!HasStateFlag(eKPlugDestroying))
    {
        ResetStateFlag();
        Destruct();
    }
    delete[] mSampleBuffer;
}

KPlugClassInfo* KFbxCache_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxCache_internal;
}

void KFbxCache_internal::Destruct()
{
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
    if (!mInternal)
    {
        mInternal = new (std::nothrow) KFbxCache_internal(this);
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
    SetCacheFileFormat(eUNKNOWN);
}

void KFbxCache::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxObject::DestroyDependents(pRecursive, pDependents);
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
    return KFbxCache::Create(GetFbxSdkManager(), GetName());
}

void KFbxCache::SetCacheFileName(const char* pRelativeFileName, const char* pAbsoluteFileName)
{
    const struct
    {
        const char* mProperty;
        const char* mValue;
    } lNames[] = {{kFileNameProperty, pRelativeFileName}, {kAbsoluteFileNameProperty, pAbsoluteFileName}};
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
    return lProperty.IsValid() && lProperty.Set(&pFileFormat, eFbxEnum);
}

int KFbxCache::GetCacheFileFormat() const
{
    KFbxProperty lProperty = FindProperty(kFileTypeProperty);
    int lFormat = eUNKNOWN;
    if (!lProperty.IsValid() || !lProperty.Get(&lFormat, eFbxEnum))
    {
        return eUNKNOWN;
    }
    return lFormat;
}

bool KFbxCache::OpenFileForRead()
{
    return OpenFile(0, 0, 1.0, nullptr, 0, 0, 0.0);
}

bool KFbxCache::OpenFile(int pCreate, int, double pFrameRate, const char*, int pSampleCount, int pPointCount,
                         double pStartFrame)
{
    if (!mInternal)
    {
        return false;
    }
    const int lFormat = GetCacheFileFormat();
    const char* const lExtension = lFormat == ePC2 ? ".pc2" : ".xml";
    if ((lFormat == eMC && mInternal->mCacheFile) || (lFormat == ePC2 && mInternal->mPointCacheFile))
    {
        return mInternal->mOpenMode == pCreate;
    }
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
    if (!pCreate)
    {
        const KString lFirst = lNames.mDirectory + lNames.mBase + lExtension;
        if (!FileExists(lFirst.Buffer()))
        {
            UseRelativeName(lNames);
            const KString lSecond = lNames.mDirectory + lNames.mBase + lExtension;
            if (!FileExists(lSecond.Buffer()))
            {
                const KString lMessage = KString(kCacheErrors[eCACHE_FILE_NOT_FOUND]) + " " + lFirst + ", " + lSecond;
                mError.SetLastError(eCACHE_FILE_NOT_FOUND, lMessage.Buffer());
                return false;
            }
        }
    }
    if (lFormat != ePC2)
    {
        return false;
    }
    awPointCache2IO* lFile = new (std::nothrow) awPointCache2IO;
    if (!lFile)
    {
        return false;
    }
    if (!pCreate)
    {
        if (!lFile->Open(lNames.mAbsolute.Buffer(), false))
        {
            delete lFile;
            return false;
        }
    }
    else
    {
        // The buffer holds one sample of floats, whose count must fit the buffer's size field.
        const uint64_t lFloats = pPointCount > 0 ? static_cast<uint64_t>(pPointCount) * 3 : 0;
        float* lBuffer = nullptr;
        const bool lFits = pPointCount >= 0 && lFloats <= std::numeric_limits<uint32_t>::max();
        if (lFits && lFloats > 0)
        {
            lBuffer = new (std::nothrow) float[lFloats];
        }
        if (!lFits || (lFloats > 0 && !lBuffer) || !lFile->Open(lNames.mAbsolute.Buffer(), true) ||
            !lFile->WriteHeader(pPointCount, pSampleCount, static_cast<float>(pStartFrame), 1.0f))
        {
            const KString lMessage = lNames.mDirectory + lNames.mBase + " " + kCacheErrors[eCACHE_FILE_NOT_CREATED];
            mError.SetLastError(eCACHE_FILE_NOT_CREATED, lMessage.Buffer());
            delete[] lBuffer;
            delete lFile;
            return false;
        }
        delete[] mInternal->mSampleBuffer;
        mInternal->mSampleBuffer = lBuffer;
        mInternal->mSampleBufferSize = static_cast<uint32_t>(lFloats);
    }
    mInternal->mPointCacheFile = lFile;
    mInternal->mOpenMode = pCreate;
    return true;
}

int KFbxCache::GetChannelIndex(const char* pChannelName)
{
    const int lFormat = GetCacheFileFormat();
    if (!mInternal || lFormat != ePC2 || !mInternal->mPointCacheFile)
    {
        mError.SetLastErrorId(eCACHE_FILE_NOT_OPENED);
        return -1;
    }
    (void)pChannelName;
    return 0;
}

bool KFbxCache::Read(int, KTime, void*, unsigned int)
{
    if (GetCacheFileFormat() != eMC)
    {
        mError.SetLastErrorId(eINVALID_CACHE_FORMAT);
        return false;
    }
    mError.SetLastErrorId(eCACHE_FILE_NOT_OPENED);
    return false;
}

bool KFbxCache::ReadFrame(int pFrameIndex, double* pBuffer, unsigned int pPointCount)
{
    if (GetCacheFileFormat() != ePC2)
    {
        mError.SetLastErrorId(eINVALID_CACHE_FORMAT);
        return false;
    }
    if (!mInternal || !mInternal->mPointCacheFile)
    {
        mError.SetLastErrorId(eCACHE_FILE_NOT_OPENED);
        return false;
    }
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
    for (uint64_t i = 0; i < lFloats; ++i)
    {
        pBuffer[i] = mInternal->mSampleBuffer[i];
    }
    return true;
}

bool KFbxCache::ConvertFromMCToPC2(double pFrameRate, unsigned int)
{
    if (!IsValidFrameRate(pFrameRate))
    {
        mError.SetLastErrorId(eINVALID_SAMPLING_RATE);
        return false;
    }
    return false;
}
