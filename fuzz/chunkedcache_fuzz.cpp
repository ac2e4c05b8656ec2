// libFuzzer target of a whole chunked cache, as a vertex-cache deformer reads
// one: each input is a description and its one data file (two bytes, little
// endian, give the description's length; the data file is the rest). Both go
// into the scratch folder; the cache is opened, every channel asked about and
// read at the times its description names, with cached reading on, and its
// first channel converted to a point-cache file.
#include <cstdint>
#include <string>
#include <vector>

#include "fbxfilesdk/components/awCache/awcachefileinterface.h"
#include "fuzz/fuzzinput.h"

namespace {
// Bounds on the walk over times, which a description may make as long as it
// likes; each read must end on its own.
constexpr int kMaxTimesPerChannel = 64;
constexpr int kMaxChannels = 16;

void ReadChannel(awCacheFileInterface& pCache, int32_t pIndex)
{
    int32_t lType = 0;
    int32_t lRate = 0;
    int32_t lStart = 0;
    int32_t lEnd = 0;
    pCache.GetChannelDataType(pIndex, lType);
    pCache.IsChannelSamplingRegular(pIndex);
    pCache.GetChannelSampleCount(pIndex);
    if (!pCache.GetChannelSamplingRate(pIndex, lRate) || !pCache.GetChannelStartTime(pIndex, lStart) ||
        !pCache.GetChannelEndTime(pIndex, lEnd))
    {
        return;
    }
    // Between and beside the sampled times too, so that interpolation runs.
    const int64_t lStep = lRate > 1 ? lRate / 2 : 1;
    int64_t lTime = static_cast<int64_t>(lStart) - lStep;
    for (int i = 0; i < kMaxTimesPerChannel && lTime <= static_cast<int64_t>(lEnd) + lStep; ++i, lTime += lStep)
    {
        const int32_t lAt = static_cast<int32_t>(lTime);
        int32_t lCount = 0;
        if (!pCache.GetChannelPointCount(pIndex, lAt, lCount) || lCount <= 0)
        {
            continue;
        }
        // A count comes from the data file, which holds at least eight bytes
        // per element it claims.
        std::vector<double> lBuffer(static_cast<size_t>(lCount) * 3);
        pCache.ReadChannelData(pIndex, lAt, lBuffer.data(), lCount);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < 2)
    {
        return 0;
    }
    const size_t lDescriptionSize = std::min<size_t>(pData[0] | (pData[1] << 8), pSize - 2);
    fuzzinput::ScratchFolder& lScratch = fuzzinput::ScratchFolder::Get();
    if (lScratch.Write("cache.xml", pData + 2, lDescriptionSize).empty() ||
        lScratch.Write("cache.mc", pData + 2 + lDescriptionSize, pSize - 2 - lDescriptionSize).empty())
    {
        lScratch.Clear();
        return 0;
    }
    const std::string lFolder = lScratch.Folder() + "/";
    {
        awCacheFileInterface lCache;
        if (lCache.OpenCacheForRead("cache", lFolder.c_str()))
        {
            lCache.GetTimePerFrame();
            for (int32_t i = 0; i < lCache.GetChannelCount() && i < kMaxChannels; ++i)
            {
                ReadChannel(lCache, i);
            }
            lCache.EnableCachedReading(true);
            for (int32_t i = 0; i < lCache.GetChannelCount() && i < kMaxChannels; ++i)
            {
                ReadChannel(lCache, i);
            }
        }
    }
    const std::string lTarget = lFolder + "cache.pc2";
    awCacheFileInterface::ConvertMCToPC2(lTarget.c_str(), lFolder.c_str(), "cache", 0, 250);
    lScratch.Clear();
    return 0;
}
