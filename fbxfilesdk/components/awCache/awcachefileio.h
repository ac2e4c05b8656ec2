// awCacheFileIO: the abstract reader and writer of the data files of a chunked vertex cache,
// through which the cache accessor and the cache-file interface reach the samples. Files
// hold a header group, then one channel group per sample time; times are cache ticks.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEIO_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEIO_H

#include "fbxfilesdk/components/awCache/awstring.h"

#include <cstdint>

class awCacheFileIO
{
public:
    // Open modes.
    static constexpr int32_t kModeRead = 0;
    static constexpr int32_t kModeWrite = 1;
    static constexpr int32_t kModeAppend = 2;

    explicit awCacheFileIO(int32_t openMode) : mOpenMode(openMode) {}
    awCacheFileIO(const awCacheFileIO&) = delete;
    awCacheFileIO& operator=(const awCacheFileIO&) = delete;
    virtual ~awCacheFileIO() = default;

    virtual bool Open(const awString::IString& fileName) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool ReadHeader() = 0;
    virtual bool WriteHeader(const awString::IString& version, int32_t startTime, int32_t endTime) = 0;
    virtual bool BeginChannelGroup() = 0;
    virtual bool EndChannelGroup() = 0;
    virtual bool EnterNextChannelGroup() = 0;
    virtual bool LeaveChannelGroup() = 0;
    virtual bool SkipGroup() = 0;
    virtual bool WriteTime(int32_t time) = 0;
    virtual bool ReadTime(int32_t& time) = 0;
    virtual bool FindTime(int32_t time, int32_t& found) = 0;
    virtual bool GetCurrentTime(int32_t& time) = 0;
    virtual int32_t ReadArraySize() = 0;
    virtual bool WriteDoubleArray(const double* data, int32_t count) = 0;
    virtual bool ReadDoubleArray(double* destination, int32_t count) = 0;
    virtual bool WriteDoubleVectorArray(const double* data, int32_t count) = 0;
    virtual bool ReadDoubleVectorArray(double* destination, int32_t count) = 0;
    virtual bool WriteFloatVectorArray(const float* data, int32_t count) = 0;
    virtual bool ReadFloatVectorArray(float* destination, int32_t count) = 0;
    virtual bool WriteChannelName(const awString::IString& name) = 0;
    virtual bool FindChannelName(const awString::IString& name) = 0;
    virtual bool ReadChannelName(awString::IString& name) = 0;
    virtual bool WriteInt3(int32_t value) = 0;
    virtual int32_t ReadInt3() = 0;
    virtual bool Rewind() = 0;

    int32_t GetStartTime() const { return mStartTime; }
    int32_t GetEndTime() const { return mEndTime; }
    const awString::IString& GetVersion() const { return mVersion; }
    int32_t GetOpenMode() const { return mOpenMode; }

protected:
    // Both are 0 until a header is read.
    int32_t mStartTime = 0;
    int32_t mEndTime = 0;
    awString::IString mVersion;
    int32_t mOpenMode;
};

#endif
