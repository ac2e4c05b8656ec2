// awCacheFileAccessor: the in-memory side of one chunked vertex cache. It knows where the
// cache's files lie (one data file, or one per frame), how many ticks make a frame and the
// cache's channels; it learns the sample times of irregular channels from the data files and
// answers reads of any channel at any time, exactly at a sample or interpolated between
// samples, optionally through a small store of recently read samples per channel.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEACCESSOR_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEACCESSOR_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fbxfilesdk/components/awCache/awstring.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class awCacheChannel;
struct awCacheChannelInfo;
class awCacheFileIO;

class awCacheFileAccessor
{
public:
    // Cache types.
    static constexpr int32_t kOneFile = 1;
    static constexpr int32_t kOneFilePerFrame = 2;
    static constexpr int32_t kDefaultTimePerFrame = 250;

    static awCacheFileAccessor* Create();
    // Deletes the accessor when its reference count falls to 0 or below: the first release
    // of a new accessor deletes it.
    void Release();

    void SetDirectory(const awString::IString& directory);
    void SetBaseName(const awString::IString& baseName);
    awString::IString GetDirectory() const;
    awString::IString GetBaseName() const;
    void SetCacheType(int32_t type) { mCacheType = type; }
    int32_t GetCacheType() const { return mCacheType; }
    void SetTimePerFrame(int32_t timePerFrame) { mTimePerFrame = timePerFrame; }
    int32_t GetTimePerFrame() const { return mTimePerFrame; }
    void SetCachedReading(bool on) { mCachedReading = on; }
    // Takes ownership; the one held before is deleted.
    void SetFileIO(awCacheFileIO* file);
    awCacheFileIO* GetFileIO() const { return mFile.get(); }

    // Reads directory + base name + ".xml" and creates its channels. A description whose time
    // per frame is 0 or less is refused: frame names and conversions divide by it.
    bool OpenDescription(const awString::IString& baseName, const awString::IString& directory);
    // index is set to the channel count; false when a channel of that name exists.
    bool AddChannel(const awString::IString& name, const awString::IString& interpretation, int32_t dataType,
                    int32_t& index);

    int32_t GetChannelCount() const;
    bool FindChannel(const awString::IString& name, int32_t& index) const;
    bool GetChannelName(int32_t index, awString::IString& name) const;
    bool GetChannelDataType(int32_t index, int32_t& type) const;
    bool IsChannelSamplingRegular(int32_t index) const;
    bool GetChannelSamplingRate(int32_t index, int32_t& rate) const;
    bool GetChannelStartTime(int32_t index, int32_t& time) const;
    bool GetChannelEndTime(int32_t index, int32_t& time) const;
    int64_t GetChannelSampleCount(int32_t index);
    // The samples of the channel the data files really hold, whatever its description
    // claims: the distinct times from start to end whose group holds a sample of the
    // channel that reads whole with count elements, a frame file reached by several names
    // counted once. The channel is left as it was.
    int64_t GetChannelHeldSampleCount(int32_t index, int32_t start, int32_t end, int32_t count);
    bool GetTimeRange(int32_t& start, int32_t& end) const;
    bool GetNextSampleTime(int32_t time, int32_t& next);
    bool GetPreviousSampleTime(int32_t time, int32_t& previous);
    bool GetChannelPointCount(int32_t index, int32_t time, int32_t& count);

    // The sample at the time into buffer, which holds expectedCount elements of the channel's
    // type. count is the element count found in a data file, or 0 when the sample came from
    // the stored samples.
    bool ReadChannelData(int32_t index, int32_t time, int32_t expectedCount, void* buffer, int32_t& count);

    // Scans the sample times of irregular channels that have none yet.
    bool ScanSampleTimes();
    bool ScanChannelSampleTimes(int32_t index);
    // The times of this cache's frame files in the directory, in listing order.
    bool ListFrameFiles(std::vector<int32_t>& times);

    awString::IString GetFrameFileName(int32_t time) const;
    awString::IString GetOneFileName() const;
    awString::IString GetDescriptionFileName() const;

private:
    awCacheFileAccessor();
    ~awCacheFileAccessor();
    awCacheFileAccessor(const awCacheFileAccessor&) = delete;
    awCacheFileAccessor& operator=(const awCacheFileAccessor&) = delete;

    // The channel's object, made on first use from what its description said; null for an
    // index out of range or when it cannot be made.
    awCacheChannel* Channel(int32_t index) const;
    // Makes every channel's object; false when one cannot be made.
    bool MakeAllChannels() const;
    // A channel's name or interpretation as the accessor keeps it, ended by a NUL.
    std::u16string_view ChannelText(size_t start) const;
    // AddChannel for texts in place, each kept up to its first NUL, with the data type and
    // sampling of info (its text positions are not read).
    bool AddChannelNamed(std::u16string_view name, std::u16string_view interpretation, const awCacheChannelInfo& info,
                         int32_t& index);
    // Enters the channel's name in the name index unless another channel holds it.
    void IndexChannel(int32_t index);
    // Deletes the channels from first on, as when a description fails part way.
    void RemoveChannelsFrom(size_t first);
    // The slot of the name index that holds the name, or the free slot where it would go.
    size_t NameSlotOf(std::u16string_view name, uint32_t hash) const;
    // Grows the name index so that count names keep it at most half full.
    void ReserveNames(size_t count);
    bool ScanChannel(awCacheChannel& channel, const std::vector<int32_t>& frameTimes);
    // Appends the times whose group names the channel: every group of the one data file, or
    // the first group of each listed frame file. With held given, a group counts only when
    // held, called right after the channel's name is found, answers true.
    bool FindChannelTimes(const awCacheChannel& channel, const std::vector<int32_t>& frameTimes,
                          std::vector<int32_t>& times, const std::function<bool()>& held = nullptr);
    bool ReadSample(int32_t index, int32_t time, int32_t expectedCount, void* buffer, int32_t& count);
    bool ReadChannelDataFromFile(int32_t index, int32_t time, int32_t expectedCount, void* buffer, int32_t& count);
    std::vector<int32_t> CollectSampleTimes(int32_t time);
    bool ReadAllChannelsAtTime(int32_t time, const std::vector<int32_t>& keep);
    bool ReadGroupChannels(int32_t time);
    bool ReadChannelAtTime(int32_t index, int32_t time, int32_t expectedCount, void* buffer, int32_t& count);
    bool InterpolateLinear(int32_t index, int32_t time, int32_t t0, int32_t t1, int32_t expectedCount, void* buffer,
                           int32_t& count);
    bool InterpolateCubic(int32_t index, int32_t time, int32_t t0, int32_t t1, int32_t expectedCount, void* buffer,
                          int32_t& count);
    // After a failed read of a neighbouring sample: a regular channel whose files do not
    // match its description becomes irregular and is read again from the scanned times.
    bool RetryAsIrregular(int32_t index, int32_t time, int32_t expectedCount, void* buffer, int32_t& count);
    std::unique_ptr<double[]> AllocateChannelBuffer(int32_t index, int32_t count) const;
    bool ReadChannelArray(int32_t index, void* buffer, int32_t count);
    // Opens the group of the time: the frame file's first group, or the one data file's
    // group of exactly that time; the position is then after the group's time.
    bool EnterGroupAt(int32_t time);
    void LeaveGroupAt();

    KMemoryOwner<awCacheFileIO> mFile;
    int32_t mCacheType;
    awString::IString mDirectory;
    awString::IString mBaseName;
    int32_t mTimePerFrame;
    bool mCachedReading;
    std::vector<awString::IString> mExtras;
    // What is known of a channel before its object is made. A description may list a great
    // many channels of which a reader asks for few, and each object with its sample store
    // and lock is several times this size, so objects are made only when asked for.
    struct ChannelRecord
    {
        size_t nameStart;
        size_t interpretationStart;
        int32_t dataType;
        int32_t samplingType;
        int32_t samplingRate;
        int32_t startTime;
        int32_t endTime;
    };
    std::vector<ChannelRecord> mRecords;
    // The texts of all records in record order, each ended by a NUL; a record whose
    // interpretation is the one before it shares that text.
    std::u16string mChannelTexts;
    // One entry per record: its object once made, null before. Questions that change nothing
    // make objects too and may come from several threads at once, so an object is published
    // whole through its slot, once.
    struct ChannelSlot
    {
        std::atomic<awCacheChannel*> channel{nullptr};

        ChannelSlot() = default;
        // Slots move only while channels are added or taken back, which no question runs beside.
        ChannelSlot(const ChannelSlot& other) noexcept : channel(other.channel.load(std::memory_order_relaxed)) {}
    };
    mutable std::vector<ChannelSlot> mChannels;
    // Each channel's index by its name, so that adding one does not compare its name with
    // every channel before it: open addressing over a power-of-two table whose slots hold a
    // name's hash and its channel index + 1 (0 for a free slot). The names stay in the
    // records' texts, so a slot is eight bytes and needs no allocation of its own.
    struct NameSlot
    {
        uint32_t hash;
        int32_t indexPlusOne;
    };
    std::vector<NameSlot> mNameSlots;
    int32_t mReferenceCount;
    uint32_t mBlockLimit;
    int32_t mCurrentReadTime;
    bool mReadTimeSet;
};

#endif
