// awCacheFileInterface: opening and creating chunked caches through the accessor, and the
// conversion of a channel into a point-cache file.
#include "fbxfilesdk/components/awCache/awcachefileinterface.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/awcachefileaccessor.h"
#include "fbxfilesdk/components/awCache/awcachefileiffio.h"
#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "fbxfilesdk/components/awCache/awstring.h"

using awString::IString;

namespace {

// The layout version that CreateCacheForWrite writes into the header of a one-file cache.
const char* const kWrittenVersion = "0.1";
// Bounds the names tried to the suffixes ".tmp0" through ".tmp99"; when all of them exist, no
// temporary file is made and the conversion fails.
const int kTemporaryNameAttempts = 100;

// A null pointer becomes an empty text, so callers may pass null names and directories through.
IString Utf8(const char* pText)
{
    return IString(pText ? pText : "", awString::kCodePageUtf8);
}

// Creates a new, empty file beside pTarget whose name no other file has.
bool CreateTemporaryBeside(const std::string& pTarget, std::string& pName)
{
    // Each attempt appends the next number to the target's name: for "out.pc2" the names tried are
    // "out.pc2.tmp0", then "out.pc2.tmp1", and so on.
    for (int i = 0; i < kTemporaryNameAttempts; ++i)
    {
        pName = pTarget + ".tmp" + std::to_string(i);
        // "x": the open fails when the name exists, so nothing of another is overwritten.
        if (FILE* lFile = std::fopen(pName.c_str(), "wbx"))
        {
            std::fclose(lFile);
            return true;
        }
    }
    return false;
}

// What the conversion has checked of the channel before it creates anything.
struct ConversionPlan
{
    // One of the channel's data types; PlanConversion accepts only the two vector-array types.
    int32_t mType = 0;
    // The time between written samples, in the channel's own time units, held in 64 bits like the
    // loop time in WriteSamples.
    int64_t mStep = 0;
    int32_t mStart = 0;
    int32_t mEnd = 0;
    int32_t mSampleCount = 0;
    int32_t mPointCount = 0;
};

// pOverclaimed is set when the plan is refused for the range the channel claims.
bool PlanConversion(awCacheFileInterface& pCache, int32_t pChannel, int32_t pTimePerFrame, ConversionPlan& pPlan,
                    bool& pOverclaimed)
{
    // Both the index range and the data type are checked before any time or count is asked for.
    if (pChannel < 0 || pChannel >= pCache.GetChannelCount() || !pCache.GetChannelDataType(pChannel, pPlan.mType) ||
        (pPlan.mType != awCacheChannel::kTypeDoubleVectorArray && pPlan.mType != awCacheChannel::kTypeFloatVectorArray))
    {
        return false;
    }
    const bool lRegular = pCache.IsChannelSamplingRegular(pChannel);
    // An irregular channel has no rate of its own, so the caller's pTimePerFrame serves as the
    // step.
    int32_t lRate = pTimePerFrame;
    if (lRegular && !pCache.GetChannelSamplingRate(pChannel, lRate))
    {
        return false;
    }
    pPlan.mStep = lRate;
    // Without a positive step the sample times never pass the end.
    if (pPlan.mStep <= 0 || !pCache.GetChannelStartTime(pChannel, pPlan.mStart) ||
        !pCache.GetChannelEndTime(pChannel, pPlan.mEnd) || pPlan.mStart > pPlan.mEnd)
    {
        return false;
    }
    // The times start, start + step, ... up to the end; for a regular channel this is its own
    // sample count.
    const int64_t lCount = (int64_t(pPlan.mEnd) - pPlan.mStart) / pPlan.mStep + 1;
    // A file of no points could not be read back. Only samples of the point count written
    // back a step: the bound is taken once that count is known.
    if (lCount > std::numeric_limits<int32_t>::max() ||
        !pCache.GetChannelPointCount(pChannel, pPlan.mStart, pPlan.mPointCount) || pPlan.mPointCount <= 0 ||
        pCache.GetTimePerFrame() <= 0)
    {
        return false;
    }
    // The range may claim at most kMaxStepsPerHeldSample steps for each sample the channel holds
    // with that point count. A larger claim is refused and reported through pOverclaimed, not
    // treated as a plain failure.
    if (lCount > awCacheFileInterface::kMaxStepsPerHeldSample *
                     pCache.GetChannelHeldSampleCount(pChannel, pPlan.mStart, pPlan.mEnd, pPlan.mPointCount))
    {
        pOverclaimed = true;
        return false;
    }
    pPlan.mSampleCount = static_cast<int32_t>(lCount);
    return true;
}

bool WriteSamples(awCacheFileInterface& pCache, int32_t pChannel, const ConversionPlan& pPlan, awPointCache2IO& pFile)
{
    // The header gives the start and step in frames: with 250 time units per frame, a start of 500
    // becomes 2.0 and a step of 250 becomes 1.0.
    const double lFrame = pCache.GetTimePerFrame();
    if (!pFile.WriteHeader(pPlan.mPointCount, pPlan.mSampleCount, static_cast<float>(pPlan.mStart / lFrame),
                           static_cast<float>(double(pPlan.mStep) / lFrame)))
    {
        return false;
    }
    // Each point is one vector of three values; both buffers are sized for one sample.
    const size_t lValues = static_cast<size_t>(pPlan.mPointCount) * 3;
    std::unique_ptr<float[]> lFloats(new (std::nothrow) float[lValues]);
    std::unique_ptr<double[]> lDoubles;
    if (pPlan.mType == awCacheChannel::kTypeDoubleVectorArray)
    {
        lDoubles.reset(new (std::nothrow) double[lValues]);
    }
    if (!lFloats || (pPlan.mType == awCacheChannel::kTypeDoubleVectorArray && !lDoubles))
    {
        return false;
    }
    int32_t lIndex = 0;
    for (int64_t lTime = pPlan.mStart; lTime <= pPlan.mEnd; lTime += pPlan.mStep, ++lIndex)
    {
        // Reset on every pass, because ReadChannelData replaces the count with the count it found.
        int32_t lCount = pPlan.mPointCount;
        // A double channel is read into lDoubles and narrowed into lFloats below, while a float
        // channel is read straight into lFloats.
        void* lTarget = lDoubles ? static_cast<void*>(lDoubles.get()) : static_cast<void*>(lFloats.get());
        if (!pCache.ReadChannelData(pChannel, static_cast<int32_t>(lTime), lTarget, lCount))
        {
            return false;
        }
        if (lDoubles)
        {
            for (size_t i = 0; i < lValues; ++i)
            {
                lFloats[i] = static_cast<float>(lDoubles[i]);
            }
        }
        if (!pFile.WriteSample(lIndex, lFloats.get()))
        {
            return false;
        }
    }
    // A file whose header announces more samples than it holds is not a finished file.
    return lIndex == pPlan.mSampleCount;
}

} // namespace

// The accessor may be null when creation fails, and every method checks for that before using it.
awCacheFileInterface::awCacheFileInterface() : mAccessor(awCacheFileAccessor::Create()) {}

awCacheFileInterface::~awCacheFileInterface()
{
    if (mAccessor)
    {
        mAccessor->Release();
    }
}

bool awCacheFileInterface::OpenCacheForRead(const char* pBaseName, const char* pDirectory)
{
    // Deleted here only when it was never handed to the accessor by SetFileIO.
    awCacheFileIffIO* lReader = new (std::nothrow) awCacheFileIffIO(0);
    if (!mAccessor || !lReader)
    {
        delete lReader;
        return false;
    }
    mAccessor->SetFileIO(lReader);
    if (!mAccessor->OpenDescription(Utf8(pBaseName), Utf8(pDirectory)))
    {
        return false;
    }
    // A one-file cache opens its single data file now, which also reads that file's header. A
    // per-frame cache opens nothing at this point.
    switch (mAccessor->GetCacheType())
    {
    case awCacheFileAccessor::kOneFile: return lReader->Open(mAccessor->GetOneFileName());
    case awCacheFileAccessor::kOneFilePerFrame: return true;
    default: return false;
    }
}

bool awCacheFileInterface::CreateCacheForWrite(const char* pDirectory, const char* pBaseName, int32_t pFileMode,
                                               int32_t pTimePerFrame)
{
    if (!mAccessor)
    {
        return false;
    }
    // The directory and base name are stored before the mode and time per frame are checked, so
    // they stay set even when the call fails.
    mAccessor->SetDirectory(Utf8(pDirectory));
    mAccessor->SetBaseName(Utf8(pBaseName));
    // As the cache type chosen below shows, mode 0 means one file and mode 1 means one file per
    // frame; any other mode is refused.
    if ((pFileMode != 0 && pFileMode != 1) || pTimePerFrame <= 0)
    {
        return false;
    }
    mAccessor->SetCacheType(pFileMode == 0 ? awCacheFileAccessor::kOneFile : awCacheFileAccessor::kOneFilePerFrame);
    mAccessor->SetTimePerFrame(pTimePerFrame);
    awCacheFileIffIO* lWriter = new (std::nothrow) awCacheFileIffIO(1);
    if (!lWriter)
    {
        return false;
    }
    mAccessor->SetFileIO(lWriter);
    if (pFileMode == 1)
    {
        return true;
    }
    // Only the one-file layout gets its file and header now, with the time range 0 to 1.
    return lWriter->Open(mAccessor->GetOneFileName()) && lWriter->WriteHeader(Utf8(kWrittenVersion), 0, 1);
}

bool awCacheFileInterface::AddChannel(const char* pName, const char* pInterpretation, int32_t pDataType,
                                      int32_t& pIndex)
{
    return mAccessor && mAccessor->AddChannel(Utf8(pName), Utf8(pInterpretation), pDataType, pIndex);
}

int32_t awCacheFileInterface::GetChannelCount() const
{
    return mAccessor ? mAccessor->GetChannelCount() : 0;
}

bool awCacheFileInterface::GetChannelIndex(const char* pName, int32_t& pIndex) const
{
    return mAccessor && mAccessor->FindChannel(Utf8(pName), pIndex);
}

bool awCacheFileInterface::GetChannelDataType(int32_t pIndex, int32_t& pType) const
{
    return mAccessor && mAccessor->GetChannelDataType(pIndex, pType);
}

bool awCacheFileInterface::IsChannelSamplingRegular(int32_t pIndex) const
{
    return mAccessor && mAccessor->IsChannelSamplingRegular(pIndex);
}

bool awCacheFileInterface::GetChannelSamplingRate(int32_t pIndex, int32_t& pRate) const
{
    return mAccessor && mAccessor->GetChannelSamplingRate(pIndex, pRate);
}

bool awCacheFileInterface::GetChannelStartTime(int32_t pIndex, int32_t& pTime) const
{
    return mAccessor && mAccessor->GetChannelStartTime(pIndex, pTime);
}

bool awCacheFileInterface::GetChannelEndTime(int32_t pIndex, int32_t& pTime) const
{
    return mAccessor && mAccessor->GetChannelEndTime(pIndex, pTime);
}

int64_t awCacheFileInterface::GetChannelSampleCount(int32_t pIndex)
{
    return mAccessor ? mAccessor->GetChannelSampleCount(pIndex) : 0;
}

int64_t awCacheFileInterface::GetChannelHeldSampleCount(int32_t pIndex, int32_t pStart, int32_t pEnd, int32_t pCount)
{
    return mAccessor ? mAccessor->GetChannelHeldSampleCount(pIndex, pStart, pEnd, pCount) : 0;
}

int32_t awCacheFileInterface::GetTimePerFrame() const
{
    return mAccessor ? mAccessor->GetTimePerFrame() : 0;
}

bool awCacheFileInterface::GetChannelPointCount(int32_t pIndex, int32_t pTime, int32_t& pCount)
{
    return mAccessor && mAccessor->GetChannelPointCount(pIndex, pTime, pCount);
}

bool awCacheFileInterface::ReadChannelData(int32_t pIndex, int32_t pTime, void* pBuffer, int32_t& pCount)
{
    // On entry pCount is passed on as the count asked for. Afterwards it always holds the count
    // found, even when the read fails.
    int32_t lFound = 0;
    const bool lRead = mAccessor && mAccessor->ReadChannelData(pIndex, pTime, pCount, pBuffer, lFound);
    pCount = lFound;
    return lRead;
}

bool awCacheFileInterface::EnableCachedReading(bool pOn)
{
    if (!mAccessor)
    {
        return false;
    }
    // The result is that of the sample-time scan, which runs whether cached reading was switched
    // on or off.
    mAccessor->SetCachedReading(pOn);
    return mAccessor->ScanSampleTimes();
}

bool awCacheFileInterface::ConvertMCToPC2(const char* pTarget, const char* pDirectory, const char* pBaseName,
                                          int32_t pChannelIndex, int32_t pTimePerFrame, bool* pOverclaimed)
{
    // lRefusedClaim refers to the caller's flag when one is given, else to a local. It is cleared
    // first, so it reports only this call.
    bool lOverclaimed = false;
    bool& lRefusedClaim = pOverclaimed ? *pOverclaimed : lOverclaimed;
    lRefusedClaim = false;
    if (!pTarget || !pTarget[0])
    {
        return false;
    }
    // A separate instance reads the source, so this object's own accessor and channels stay
    // untouched.
    awCacheFileInterface lCache;
    ConversionPlan lPlan;
    if (!lCache.OpenCacheForRead(pBaseName, pDirectory) ||
        !PlanConversion(lCache, pChannelIndex, pTimePerFrame, lPlan, lRefusedClaim))
    {
        return false;
    }
    std::string lTemporary;
    // Samples go into a new file beside the target, and pTarget is touched only by the rename once
    // every sample is written.
    if (!CreateTemporaryBeside(pTarget, lTemporary))
    {
        return false;
    }
    awPointCache2IO lFile;
    bool lDone = lFile.Open(lTemporary.c_str(), true) && WriteSamples(lCache, pChannelIndex, lPlan, lFile);
    // Close runs even after a failed write, and a failed close fails the conversion too.
    lDone = lFile.Close() && lDone;
    lDone = lDone && std::rename(lTemporary.c_str(), pTarget) == 0;
    if (!lDone)
    {
        // Any failure, including a failed rename, removes the temporary file.
        std::remove(lTemporary.c_str());
    }
    return lDone;
}
