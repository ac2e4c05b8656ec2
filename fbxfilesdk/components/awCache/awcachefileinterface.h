// awCacheFileInterface: the front of the chunked cache format for the cache object. It owns
// one cache accessor, opens chunked caches for reading, creates them for writing, forwards
// the questions about channels, times and samples, and converts one channel of a chunked
// cache into a point-cache file. Names are narrow UTF-8 texts.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEINTERFACE_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEINTERFACE_H

#include <cstdint>

class awCacheFileAccessor;

class awCacheFileInterface
{
public:
    awCacheFileInterface();
    virtual ~awCacheFileInterface();
    awCacheFileInterface(const awCacheFileInterface&) = delete;
    awCacheFileInterface& operator=(const awCacheFileInterface&) = delete;

    bool OpenCacheForRead(const char* pBaseName, const char* pDirectory);
    // pFileMode 0 writes one data file, 1 one data file per frame.
    bool CreateCacheForWrite(const char* pDirectory, const char* pBaseName, int32_t pFileMode, int32_t pTimePerFrame);
    bool AddChannel(const char* pName, const char* pInterpretation, int32_t pDataType, int32_t& pIndex);

    int32_t GetChannelCount() const;
    bool GetChannelIndex(const char* pName, int32_t& pIndex) const;
    bool GetChannelDataType(int32_t pIndex, int32_t& pType) const;
    bool IsChannelSamplingRegular(int32_t pIndex) const;
    bool GetChannelSamplingRate(int32_t pIndex, int32_t& pRate) const;
    bool GetChannelStartTime(int32_t pIndex, int32_t& pTime) const;
    bool GetChannelEndTime(int32_t pIndex, int32_t& pTime) const;
    int64_t GetChannelSampleCount(int32_t pIndex);
    // The samples of pCount elements from pStart to pEnd that the data files hold for the
    // channel, whatever its description claims.
    int64_t GetChannelHeldSampleCount(int32_t pIndex, int32_t pStart, int32_t pEnd, int32_t pCount);
    int32_t GetTimePerFrame() const;
    bool GetChannelPointCount(int32_t pIndex, int32_t pTime, int32_t& pCount);

    // pCount is the element count the buffer holds; it comes back as the count found in the
    // data file, or 0 when the sample came from the stored samples.
    bool ReadChannelData(int32_t pIndex, int32_t pTime, void* pBuffer, int32_t& pCount);
    // Sets cached reading, then scans the sample times of irregular channels.
    bool EnableCachedReading(bool pOn);

    // A channel is converted by reading it at every step of its time range; a step whose
    // sample the files lack is read from the samples around it. A range of more steps than
    // this for each sample the files hold is no resampling but a claim the cache cannot
    // back: a description of a few hundred bytes beside one frame file, claiming a million
    // frames, would write gigabytes of copies.
    static constexpr int64_t kMaxStepsPerHeldSample = 100;

    // Writes the channel of the chunked cache directory + base name as the point-cache file
    // pTarget. Everything is checked before a file is created; the samples go to a temporary
    // file beside the target, which replaces the target only once it is complete. When
    // given, pOverclaimed tells whether the conversion was refused because the channel's
    // range has more than kMaxStepsPerHeldSample steps for each sample its files hold.
    static bool ConvertMCToPC2(const char* pTarget, const char* pDirectory, const char* pBaseName,
                               int32_t pChannelIndex, int32_t pTimePerFrame, bool* pOverclaimed = nullptr);

private:
    awCacheFileAccessor* mAccessor;
};

#endif
