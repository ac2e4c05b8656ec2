// awCacheDescriptionIO: reads the XML file that describes a chunked vertex cache (one data
// file or one per frame, ticks per frame, the channels and how each is sampled, free text
// lines). The cache accessor copies what it finds into its channels; nothing writes one.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEDESCRIPTIONIO_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEDESCRIPTIONIO_H

#include "fbxfilesdk/components/awCache/awstring.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

// What a description says of one channel. Its two texts stand in the description's
// text store (see ChannelNameText), so that a record holds no memory of its own.
struct awCacheChannelInfo
{
    size_t nameStart = 0;
    size_t interpretationStart = 0;
    int32_t dataType = 0;
    int32_t samplingType = 0;
    int32_t samplingRate = 0;
    int32_t startTime = 0;
    int32_t endTime = 0;
};

class awCacheDescriptionIO
{
public:
    // Cache types: every sample in one data file, or one data file per frame.
    static constexpr int32_t kOneFile = 1;
    static constexpr int32_t kOneFilePerFrame = 2;
    // Ticks per frame kept when a description names none.
    static constexpr int32_t kDefaultTimePerFrame = 250;

    explicit awCacheDescriptionIO(const awString::IString& fileName);
    virtual ~awCacheDescriptionIO();

    // Parses the file; false for a file that does not parse, a wrong root element, a missing
    // or malformed value. What was read before the failure stays.
    bool Read();
    // Receives a channel as it is read; its texts are valid during the call only.
    using ChannelHandler = std::function<void(std::u16string_view name, std::u16string_view interpretation,
                                              const awCacheChannelInfo& info)>;
    // Reads as Read does, but hands each channel to handler in document order instead of
    // keeping it, so that a description of very many channels never stands whole in memory.
    bool Read(const ChannelHandler& handler);

    int32_t GetChannelCount() const;
    bool GetChannelName(int32_t index, awString::IString& name) const;
    bool GetChannelDataType(int32_t index, int32_t& dataType) const;
    bool GetChannelInterpretation(int32_t index, awString::IString& interpretation) const;
    int32_t GetChannelSamplingType(int32_t index) const;
    int32_t GetChannelSamplingRate(int32_t index) const;
    int32_t GetChannelStartTime(int32_t index) const;
    int32_t GetChannelEndTime(int32_t index) const;

    int32_t GetExtraCount() const;
    bool GetExtra(int32_t index, awString::IString& text) const;

    void AddChannel(const awString::IString& name, int32_t dataType, const awString::IString& interpretation,
                    int32_t samplingType, int32_t samplingRate, int32_t startTime, int32_t endTime);
    void AddExtra(const awString::IString& text);

    int32_t GetCacheType() const { return mCacheType; }
    int32_t GetTimePerFrame() const { return mTimePerFrame; }
    const awString::IString& GetVersion() const { return mVersion; }
    bool IsTimeRangeSet() const { return mRangeSet; }
    int32_t GetTimeRangeStart() const { return mStartTime; }
    int32_t GetTimeRangeEnd() const { return mEndTime; }

    // Channel index's entry, or null: read in place rather than copied field by field.
    // Valid until the next channel is added, as the records lie in one growing block.
    const awCacheChannelInfo* ChannelAt(int32_t index) const;
    // Channel index's name and interpretation in place, each ended by a NUL; null for an
    // index at or past the count. Valid until the next channel is added.
    const awString::WideChar* ChannelNameText(int32_t index) const;
    const awString::WideChar* ChannelInterpretationText(int32_t index) const;

private:
    // One element under the root other than the channel list; false when it is malformed.
    bool ReadRootChild(const _xmlNode* child);
    // The reading of both Read forms; channels go to handler when there is one.
    bool ReadFile(const ChannelHandler* handler);
    // One element of the channel list; false when a value is missing or malformed.
    bool ReadChannel(const _xmlNode* channel, const ChannelHandler* handler);
    // Stores text (UTF-8 from the file, or wide) with its NUL and answers where it starts.
    size_t StoreUtf8(const char* text, size_t length);
    size_t StoreWide(const awString::WideChar* text, size_t length);
    void AddChannelRecord(size_t nameStart, int32_t dataType, size_t interpretationStart, int32_t samplingType,
                          int32_t samplingRate, int32_t startTime, int32_t endTime);

    awString::IString mFileName;
    // The records hold no strings: the texts of all channels share one store, so a
    // description of very many channels is a few large blocks rather than several small
    // allocations per channel scattered over the heap.
    std::vector<awCacheChannelInfo> mChannels;
    std::u16string mTexts;
    awString::IString mVersion;
    std::vector<awString::IString> mExtras;
    int32_t mCacheType = kOneFilePerFrame;
    int32_t mStartTime = 0;
    int32_t mEndTime = 0;
    int32_t mTimePerFrame = kDefaultTimePerFrame;
    bool mRangeSet = false;
};

#endif
