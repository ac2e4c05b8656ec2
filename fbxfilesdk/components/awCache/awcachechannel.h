// awCacheChannel: one named stream of samples of a chunked vertex cache, with how it is
// sampled in time (a regular grid or an explicit list of times) and the samples read into
// memory, each kept as a data block under its time. The cache accessor owns the channels.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWCACHECHANNEL_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWCACHECHANNEL_H

#include "fbxfilesdk/components/awCache/awstring.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One stored sample: its time, and the memory and element count of its data.
class awCacheData
{
public:
    explicit awCacheData(int32_t time) : mTime(time) {}
    virtual ~awCacheData();
    virtual void* GetData() const = 0;
    virtual double GetValue() const = 0;
    virtual int32_t GetCount() const;

    int32_t GetTime() const { return mTime; }

private:
    int32_t mTime;
};

// A block that points at its data; it never frees it (the channel does).
class awPtrCacheData : public awCacheData
{
public:
    awPtrCacheData(void* data, int32_t count, int32_t time);
    void* GetData() const override;
    double GetValue() const override;
    int32_t GetCount() const override;

private:
    void* mData;
    int32_t mCount;
};

class awCacheChannel
{
public:
    // Data types of channel samples.
    static constexpr int32_t kTypeNone = 0;
    static constexpr int32_t kTypeDouble = 1;
    static constexpr int32_t kTypeDoubleArray = 2;
    static constexpr int32_t kTypeDoubleVectorArray = 3;
    static constexpr int32_t kTypeInt32Array = 4;
    static constexpr int32_t kTypeFloatVectorArray = 5;

    // How a read between two samples is answered.
    static constexpr int32_t kInterpolationNone = 0;
    static constexpr int32_t kInterpolationPrevious = 1;
    static constexpr int32_t kInterpolationNext = 2;
    static constexpr int32_t kInterpolationLinear = 3;
    static constexpr int32_t kInterpolationCubic = 4;

    static constexpr int32_t kSamplingRegular = 0;
    static constexpr int32_t kSamplingIrregular = 1;

    // The most grid times a regular channel expands into an explicit list when it meets a
    // time off its grid; a grid this long is taken for a broken description.
    static constexpr int64_t kMaxExpandedSamples = 1 << 20;

    awCacheChannel(const awString::IString& name, const awString::IString& interpretation, int32_t dataType);
    awCacheChannel(const awCacheChannel&) = delete;
    awCacheChannel& operator=(const awCacheChannel&) = delete;
    virtual ~awCacheChannel();

    bool IsNamed(const awString::IString& name) const;
    const awString::IString& GetName() const { return mName; }
    const awString::IString& GetInterpretation() const { return mInterpretation; }
    int32_t GetDataType() const { return mDataType; }
    int32_t GetInterpolationMode() const { return mInterpolationMode; }
    static int32_t GetDataTypeFromName(const awString::IString& typeName);
    // The same for a name in UTF-8.
    static int32_t GetDataTypeFromName(const std::string& utf8Name);
    // Bytes of one element of the type; 0 for the types whose samples this layer cannot hold.
    static size_t GetElementSize(int32_t dataType);

    void SetSamplingType(int32_t type);
    int32_t GetSamplingType() const { return mSamplingType; }
    void SetSamplingRate(int32_t rate) { mSamplingRate = rate; }
    int32_t GetSamplingRate() const { return mSamplingRate; }
    void SetStartTime(int32_t time) { mStartTime = time; }
    int32_t GetStartTime() const { return mStartTime; }
    void SetEndTime(int32_t time) { mEndTime = time; }
    int32_t GetEndTime() const { return mEndTime; }
    const std::vector<int32_t>& GetSampleTimes() const { return mSampleTimes; }

    // False (channel unchanged) when the time would turn a regular grid longer than
    // kMaxExpandedSamples into a list.
    bool AddSampleTime(int32_t time);
    bool AddSampleTimeExpanded(int32_t time);
    bool IsSampleTime(int32_t time) const;
    bool GetPreviousSampleTime(int32_t time, int32_t& previous) const;
    bool GetNextSampleTime(int32_t time, int32_t& next) const;
    bool HasNoSamples() const;
    int64_t GetSampleCount() const;

    bool AddData(void* data, int32_t count, bool copy, int32_t time, bool addTime);
    bool FindDataBlock(int32_t time, size_t& index, bool lock);
    bool GetDataAtTime(void*& data, int32_t& count, int32_t time);
    bool ReadDataAtTime(void* destination, int32_t count, int32_t time);
    size_t GetDataBlockCount();
    void DropDataBlocks(const std::vector<int32_t>& keep);
    void ClearDataBlocks();

private:
    bool HasGrid() const;
    bool IsOnGrid(int64_t time) const;
    void AddIrregularTime(int32_t time);
    // A stored block and whether its memory is the channel's own copy. Ownership is kept per
    // block: blocks stored with and without a copy may sit side by side, and the channel must
    // free its copies and never the memory a caller lent it.
    struct StoredBlock
    {
        awCacheData* block;
        bool ownsData;
    };

    void InsertDataBlock(const StoredBlock& stored);
    void FreeBlock(const StoredBlock& stored);
    bool FindDataBlockUnlocked(int32_t time, size_t& index) const;

    awString::IString mName;
    awString::IString mInterpretation;
    int32_t mDataType;
    int32_t mInterpolationMode;
    int32_t mSamplingType = kSamplingRegular;
    int32_t mSamplingRate = 0;
    int32_t mStartTime = 0;
    int32_t mEndTime = -1;
    // Held inside the channel, so that a channel costs no separate handle.
    std::recursive_mutex mMutex;
    std::vector<StoredBlock> mBlocks;
    std::vector<int32_t> mSampleTimes;
};

#endif
