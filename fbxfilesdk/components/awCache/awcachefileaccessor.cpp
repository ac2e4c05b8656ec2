// awCacheFileAccessor: opening a chunked cache from its description, frame-file names and
// listings, scanning sample times, and reading samples exactly, from the store of recent
// samples, or interpolated (previous, next, linear, Catmull-Rom).
#include "fbxfilesdk/components/awCache/awcachefileaccessor.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "fbxfilesdk/components/awCache/awarray.h"
#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/awcachedescriptionio.h"
#include "fbxfilesdk/components/awCache/awcachefileio.h"
#include "fbxfilesdk/components/awCache/awerror.h"
#include "fbxfilesdk/components/awCache/awfile.h"
#include "fbxfilesdk/components/awCache/awfilename.h"
#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"

using awString::IString;

namespace {

// The starting block limit. With 3, CollectSampleTimes keeps the time just read, one later time
// and one earlier time; below 3 it keeps none.
const uint32_t kDefaultBlockLimit = 3;

// A decimal number as the runtime's text-to-integer conversion reads it: blanks, an
// optional sign and the leading digits, 0 without digits. Saturates instead of overflowing.
int64_t LeadingInteger(const IString& pText)
{
    const uint32_t lLength = pText.GetLength();
    uint32_t i = 0;
    while (i < lLength && (pText.GetAt(i) == u' ' || pText.GetAt(i) == u'\t'))
    {
        ++i;
    }
    bool lNegative = false;
    if (i < lLength && (pText.GetAt(i) == u'-' || pText.GetAt(i) == u'+'))
    {
        lNegative = pText.GetAt(i) == u'-';
        ++i;
    }
    // Large enough for any int32 time, small enough that frame x time per frame stays in range.
    const int64_t lLimit = int64_t(1) << 31;
    int64_t lValue = 0;
    for (; i < lLength && pText.GetAt(i) >= u'0' && pText.GetAt(i) <= u'9'; ++i)
    {
        // Capping at 2^31 keeps each step far inside int64: " -12x" gives -12, "x" gives 0, and
        // "99999999999" gives 2147483648.
        lValue = std::min<int64_t>(lValue * 10 + (pText.GetAt(i) - u'0'), lLimit);
    }
    return lNegative ? -lValue : lValue;
}

// Both the slots and every probe use this 32-bit value: NameSlotOf starts at its low bits and
// compares it before any text, so each insertion and lookup must hash through here.
uint32_t NameHash(std::u16string_view pName)
{
    return static_cast<uint32_t>(std::hash<std::u16string_view>()(pName));
}

// Plain decimal text, with a leading minus for negatives and no padding, as frame names use it.
IString Decimal(int64_t pValue)
{
    return IString(std::to_string(pValue).c_str(), awString::kCodePageUtf8);
}

// The number of values (doubles or floats) in a sample of count elements.
int64_t ValueCount(int32_t pDataType, int32_t pCount)
{
    // Double arrays hold one value per element and both vector types hold three, so 10 vectors are
    // 30 floats or doubles.
    return pDataType == awCacheChannel::kTypeDoubleArray ? pCount : int64_t(pCount) * 3;
}

// Catmull-Rom through p0..p3 at f in [0, 1] between p1 and p2.
double CatmullRomInterpolateDouble(double p0, double p1, double p2, double p3, double f)
{
    // At f = 0 this gives p1, and at f = 1 the p0, p1 and p3 terms cancel to leave p2, so the
    // curve passes through both inner samples.
    return 0.5 * (2.0 * p1 + (p2 - p0) * f + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * f * f +
                  (3.0 * p1 - p0 - 3.0 * p2 + p3) * f * f * f);
}

float CatmullRomInterpolateFloat(float p0, float p1, float p2, float p3, float f)
{
    // Computed in double and narrowed once at the end.
    return static_cast<float>(CatmullRomInterpolateDouble(p0, p1, p2, p3, f));
}

// Copies one value of a channel that exists; leaves the output alone when it does not.
template <typename Value, typename Getter>
bool CopyChannelValue(const awCacheChannel* pChannel, Getter pGet, Value& pValue)
{
    // The getter runs only on a channel that exists; the bool lets callers tell a missing channel
    // from a value.
    if (pChannel)
    {
        pValue = (pChannel->*pGet)();
    }
    return pChannel != nullptr;
}

// The sample time nearest to pTime on one side over the pCount channels pChannelAt gives:
// pStep finds each channel's own, and pCloser tells which of two lies nearer.
template <typename ChannelAt, typename Closer>
bool NearestSampleTime(int32_t pCount, ChannelAt pChannelAt, int32_t pTime,
                       bool (awCacheChannel::*pStep)(int32_t, int32_t&) const, Closer pCloser, int32_t& pNearest)
{
    // Callers reach this only after MakeAllChannels succeeded, so the member call never meets a
    // null channel. Channels with no sample on that side are skipped. Example: next times 40, 20
    // and 30 with std::less give 20.
    bool lFound = false;
    for (int32_t i = 0; i < pCount; ++i)
    {
        const awCacheChannel* lChannel = pChannelAt(i);
        int32_t lTime = 0;
        // The first time found is taken outright; a later one replaces it only when pCloser says
        // it lies strictly nearer, so ties keep the earlier channel's time.
        if ((lChannel->*pStep)(pTime, lTime) && (!lFound || pCloser(lTime, pNearest)))
        {
            pNearest = lTime;
            lFound = true;
        }
    }
    return lFound;
}

// Keeps, of the frame times, only the first whose file is a file no earlier time's name
// reaches: hard links and symbolic links give one file many names, and each name would
// otherwise count its data again. A name that leads to no file is dropped with them.
void KeepOneTimePerFile(const awCacheFileAccessor& pCache, std::vector<int32_t>& pTimes)
{
    // Each file is known by its device and inode pair; a pair met before marks a name that reaches
    // a file already kept.
    std::set<std::pair<uint64_t, uint64_t>> lFiles;
    size_t lKept = 0;
    for (const int32_t lTime : pTimes)
    {
        IString lName = pCache.GetFrameFileName(lTime);
        flibPlatform::FileStamp lStamp;
        // The stamp follows links to the file itself.
        if (flibPlatform::StampFile(lName.GetUtf8(), &lStamp) && lFiles.emplace(lStamp.device, lStamp.inode).second)
        {
            // Compacts in place, keeping the order of the times kept.
            pTimes[lKept++] = lTime;
        }
    }
    pTimes.resize(lKept);
}
} // namespace

awCacheFileAccessor* awCacheFileAccessor::Create()
{
    // Answers null instead of throwing when memory runs out. The count starts at zero, so one
    // Release with nothing counted up deletes the object.
    return new (std::nothrow) awCacheFileAccessor;
}

void awCacheFileAccessor::Release()
{
    // A count at or below zero after the decrement deletes the object; it must not be touched
    // after that call.
    if (--mReferenceCount <= 0)
    {
        delete this;
    }
}

// The cache type stays 0 and the time per frame at its default until OpenDescription reads a
// description.
awCacheFileAccessor::awCacheFileAccessor()
    : mCacheType(0), mTimePerFrame(kDefaultTimePerFrame), mCachedReading(false), mReferenceCount(0),
      mBlockLimit(kDefaultBlockLimit), mCurrentReadTime(0), mReadTimeSet(false)
{
}

awCacheFileAccessor::~awCacheFileAccessor()
{
    // Only channels Channel built are set here; deleting a null slot does nothing.
    for (const ChannelSlot& lSlot : mChannels)
    {
        delete lSlot.channel.load(std::memory_order_relaxed);
    }
    // Closes an open data file; the file object itself goes with mFile.
    if (mFile && mFile->IsOpen())
    {
        mFile->Close();
    }
}

void awCacheFileAccessor::SetDirectory(const IString& pDirectory)
{
    // Names are built by joining directory and base name with nothing between them (see
    // GetFrameFileName), so any separator must already end the directory.
    mDirectory = pDirectory;
}

void awCacheFileAccessor::SetBaseName(const IString& pBaseName)
{
    mBaseName = pBaseName;
}

IString awCacheFileAccessor::GetDirectory() const
{
    return mDirectory;
}

IString awCacheFileAccessor::GetBaseName() const
{
    return mBaseName;
}

void awCacheFileAccessor::SetFileIO(awCacheFileIO* pFile)
{
    // Resetting the holder to the pointer it already holds would destroy the object still in use,
    // so that case does nothing; any other pointer replaces the previous one.
    if (pFile != mFile.get())
    {
        mFile.reset(pFile);
    }
}

IString awCacheFileAccessor::GetFrameFileName(int32_t pTime) const
{
    // Each frame name is directory, base name, "Frame", the frame number, an optional Tick part
    // and ".mc".
    IString lName = mDirectory + mBaseName + u"Frame";
    if (mTimePerFrame <= 0)
    {
        // A time per frame of zero or less would divide by zero below, so every time maps to frame
        // 0.
        return lName + Decimal(0) + u".mc";
    }
    // At 250 ticks per frame, time 1125 is frame 4 with remainder 125, giving Frame4Tick125.mc,
    // and time 1000 gives Frame4.mc. Division truncates toward zero, so -600 gives frame -2 with
    // remainder -100, and a negative remainder adds no Tick part.
    lName = lName + Decimal(pTime / mTimePerFrame);
    const int32_t lTick = pTime % mTimePerFrame;
    if (lTick > 0)
    {
        lName = lName + u"Tick" + Decimal(lTick);
    }
    return lName + u".mc";
}

IString awCacheFileAccessor::GetOneFileName() const
{
    // The single data file of a one-file cache: the same stem with ".mc".
    return mDirectory + mBaseName + u".mc";
}

IString awCacheFileAccessor::GetDescriptionFileName() const
{
    // The description OpenDescription reads: the same stem with ".xml".
    return mDirectory + mBaseName + u".xml";
}

bool awCacheFileAccessor::OpenDescription(const IString& pBaseName, const IString& pDirectory)
{
    // Set first because GetDescriptionFileName reads them; they keep the new values even when the
    // reading then fails.
    SetDirectory(pDirectory);
    SetBaseName(pBaseName);
    awCacheDescriptionIO lDescription(GetDescriptionFileName());
    // Each channel is recorded as the description is read rather than from a full list of
    // them afterwards, so that a description of very many channels is never held twice;
    // a description that then fails leaves the channels as they were.
    const size_t lFirstNew = mChannels.size();
    // Records each channel the reading hands over through AddChannelNamed, the same path
    // AddChannel takes.
    const awCacheDescriptionIO::ChannelHandler lAddChannel =
        [this](std::u16string_view pName, std::u16string_view pInterpretation, const awCacheChannelInfo& pInfo) {
            int32_t lIndex = 0;
            // A name taken already is refused there and the reading goes on; the index answered is
            // not used.
            AddChannelNamed(pName, pInterpretation, pInfo, lIndex);
        };
    // Frame names divide by the time per frame, so a description without a positive one is refused
    // like one that does not parse.
    if (!lDescription.Read(lAddChannel) || lDescription.GetTimePerFrame() <= 0)
    {
        // Takes back only the channels this reading added, with their texts and name slots.
        RemoveChannelsFrom(lFirstNew);
        return false;
    }
    // Only a description read whole changes cache type, time per frame and extras.
    mCacheType = lDescription.GetCacheType();
    mTimePerFrame = lDescription.GetTimePerFrame();
    // Extras are appended to those of earlier openings rather than replacing them.
    for (int32_t i = 0; i < lDescription.GetExtraCount(); ++i)
    {
        IString lExtra;
        lDescription.GetExtra(i, lExtra);
        mExtras.push_back(lExtra);
    }
    return true;
}

void awCacheFileAccessor::RemoveChannelsFrom(size_t pFirst)
{
    // Nothing to take back; returning here also keeps mRecords[pFirst] below from reading past the
    // end.
    if (pFirst == mChannels.size())
    {
        return;
    }
    for (size_t i = pFirst; i < mChannels.size(); ++i)
    {
        delete mChannels[i].channel.load(std::memory_order_relaxed);
    }
    mChannels.resize(pFirst);
    // Texts are appended record by record, so those of the first record taken back begin
    // where the texts of the records kept end.
    mChannelTexts.resize(mRecords[pFirst].nameStart);
    mRecords.resize(pFirst);
    // Linear probing cannot blank the slots of removed names without cutting the probe chains of
    // other names, so the whole index is cleared and every kept channel indexed again in order.
    std::fill(mNameSlots.begin(), mNameSlots.end(), NameSlot{0, 0});
    for (size_t i = 0; i < mRecords.size(); ++i)
    {
        IndexChannel(static_cast<int32_t>(i));
    }
}

bool awCacheFileAccessor::AddChannel(const IString& pName, const IString& pInterpretation, int32_t pDataType,
                                     int32_t& pIndex)
{
    // A channel added by hand is regular with rate 0; end -1 before start 0 leaves no time in its
    // range, so ReadSample refuses every time until its times are set.
    awCacheChannelInfo lInfo;
    lInfo.dataType = pDataType;
    lInfo.samplingType = awCacheChannel::kSamplingRegular;
    lInfo.samplingRate = 0;
    lInfo.startTime = 0;
    lInfo.endTime = -1;
    // The views cover the strings' full lengths, so a NUL inside a name reaches AddChannelNamed,
    // which cuts the name there.
    return AddChannelNamed(std::u16string_view(pName.GetData(), pName.GetLength()),
                           std::u16string_view(pInterpretation.GetData(), pInterpretation.GetLength()), lInfo, pIndex);
}

bool awCacheFileAccessor::AddChannelNamed(std::u16string_view pName, std::u16string_view pInterpretation,
                                          const awCacheChannelInfo& pInfo, int32_t& pIndex)
{
    // Set before any check, so a refused name still leaves pIndex at the channel count.
    pIndex = GetChannelCount();
    // Grows the table before the probe, since growing rehashes it and would move the slot found.
    ReserveNames(mRecords.size() + 1);
    const uint32_t lHash = NameHash(pName);
    const size_t lSlot = NameSlotOf(pName, lHash);
    // The check uses the name as given; kept names end at their first NUL, so a given name holding
    // a NUL never matches here and is checked by IndexChannel instead.
    if (mNameSlots[lSlot].indexPlusOne != 0)
    {
        return false;
    }
    // Kept up to the first NUL, as a copy of a string is.
    const std::u16string_view lName = pName.substr(0, pName.find(u'\0'));
    const std::u16string_view lInterpretation = pInterpretation.substr(0, pInterpretation.find(u'\0'));
    // The record's name starts where the store ends now; RemoveChannelsFrom relies on each
    // record's texts beginning there.
    const size_t lTextsBefore = mChannelTexts.size();
    ChannelRecord lRecord{lTextsBefore, 0, pInfo.dataType, pInfo.samplingType, pInfo.samplingRate, pInfo.startTime,
                          pInfo.endTime};
    // Every text ends in a NUL, which ChannelText and the strings Channel builds depend on.
    mChannelTexts.append(lName).push_back(0);
    // Consecutive channels with one interpretation share one copy, so three alike store it once.
    // The shared copy lies before this record's name, so cutting the store at a removed record's
    // name never cuts a kept record's text.
    if (!mRecords.empty() && ChannelText(mRecords.back().interpretationStart) == lInterpretation)
    {
        lRecord.interpretationStart = mRecords.back().interpretationStart;
    }
    else
    {
        lRecord.interpretationStart = mChannelTexts.size();
        mChannelTexts.append(lInterpretation).push_back(0);
    }
    mRecords.push_back(lRecord);
    // An unbuilt slot; Channel builds the awCacheChannel from the record on first use.
    mChannels.emplace_back();
    if (lName.size() == pName.size())
    {
        // Kept whole, the name goes in the free slot the check above found.
        mNameSlots[lSlot] = {lHash, pIndex + 1};
    }
    else
    {
        // The shortened name may belong to another channel already, so it is looked up again in
        // its kept form.
        IndexChannel(pIndex);
    }
    return true;
}

void awCacheFileAccessor::IndexChannel(int32_t pIndex)
{
    // The index is keyed by the channel's kept name, which is shorter than the name it was
    // given when that held a NUL; a channel whose shortened name is taken already is kept
    // but not indexed.
    const std::u16string_view lName = ChannelText(mRecords[static_cast<size_t>(pIndex)].nameStart);
    const uint32_t lHash = NameHash(lName);
    NameSlot& lSlot = mNameSlots[NameSlotOf(lName, lHash)];
    // If an earlier channel holds the slot, this one stays reachable by index while FindChannel
    // answers the earlier one for the name.
    if (lSlot.indexPlusOne == 0)
    {
        lSlot = {lHash, pIndex + 1};
    }
}

std::u16string_view awCacheFileAccessor::ChannelText(size_t pStart) const
{
    // Reads up to the NUL that ends every stored text; the view points into the store and lasts
    // only until the store next grows.
    return std::u16string_view(mChannelTexts.data() + pStart);
}

size_t awCacheFileAccessor::NameSlotOf(std::u16string_view pName, uint32_t pHash) const
{
    // ReserveNames makes the size 16 doubled some times, a power of two, so the mask wraps the
    // probe, and keeps at most half the slots used, so a free slot ends every probe. An empty
    // table would make the mask every bit.
    const size_t lMask = mNameSlots.size() - 1;
    size_t i = pHash & lMask;
    // Texts are compared only on a hash match; the slot answered holds either the name or the free
    // slot where it would go.
    while (mNameSlots[i].indexPlusOne != 0 &&
           (mNameSlots[i].hash != pHash ||
            ChannelText(mRecords[static_cast<size_t>(mNameSlots[i].indexPlusOne - 1)].nameStart) != pName))
    {
        i = (i + 1) & lMask;
    }
    return i;
}

void awCacheFileAccessor::ReserveNames(size_t pCount)
{
    // At most half the slots are used: 8 names fit in 16 slots, and the 9th grows the table to 32.
    if (pCount * 2 <= mNameSlots.size())
    {
        return;
    }
    size_t lSize = 16;
    while (lSize < pCount * 2)
    {
        lSize *= 2;
    }
    std::vector<NameSlot> lSlots(lSize, NameSlot{0, 0});
    for (const NameSlot& lOld : mNameSlots)
    {
        if (lOld.indexPlusOne != 0)
        {
            // Stored hashes let the move skip texts; names are distinct, so each needs only the
            // first free slot on its chain.
            size_t i = lOld.hash & (lSize - 1);
            while (lSlots[i].indexPlusOne != 0)
            {
                i = (i + 1) & (lSize - 1);
            }
            lSlots[i] = lOld;
        }
    }
    mNameSlots.swap(lSlots);
}

awCacheChannel* awCacheFileAccessor::Channel(int32_t pIndex) const
{
    // Out of range, including indices dropped when RemoveChannelsFrom shrank the list.
    if (pIndex < 0 || pIndex >= GetChannelCount())
    {
        return nullptr;
    }
    std::atomic<awCacheChannel*>& lSlot = mChannels[static_cast<size_t>(pIndex)].channel;
    // Acquire pairs with the publishing exchange below, so a channel seen here comes with all its
    // settings.
    awCacheChannel* lChannel = lSlot.load(std::memory_order_acquire);
    if (lChannel != nullptr)
    {
        return lChannel;
    }
    const ChannelRecord& lRecord = mRecords[static_cast<size_t>(pIndex)];
    // A failed build leaves the slot empty, and the next call for this index tries again.
    std::unique_ptr<awCacheChannel> lMade;
    try
    {
        // The texts end in a NUL in the store, as the strings are read.
        lMade.reset(new awCacheChannel(IString(ChannelText(lRecord.nameStart).data()),
                                       IString(ChannelText(lRecord.interpretationStart).data()), lRecord.dataType));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // Set before publishing, so no other thread sees the channel without them.
    lMade->SetSamplingType(lRecord.samplingType);
    lMade->SetSamplingRate(lRecord.samplingRate);
    lMade->SetStartTime(lRecord.startTime);
    lMade->SetEndTime(lRecord.endTime);
    // Published only once whole; a thread that made the same channel meanwhile keeps its
    // own and this one is dropped.
    if (lSlot.compare_exchange_strong(lChannel, lMade.get(), std::memory_order_acq_rel, std::memory_order_acquire))
    {
        return lMade.release();
    }
    // lChannel now holds the other thread's channel, and lMade deletes this one on return.
    return lChannel;
}

bool awCacheFileAccessor::MakeAllChannels() const
{
    // Callers that then use Channel(i) without a null check depend on this succeeding for every
    // index.
    for (int32_t i = 0; i < GetChannelCount(); ++i)
    {
        if (Channel(i) == nullptr)
        {
            return false;
        }
    }
    return true;
}

int32_t awCacheFileAccessor::GetChannelCount() const
{
    return static_cast<int32_t>(mChannels.size());
}

bool awCacheFileAccessor::FindChannel(const IString& pName, int32_t& pIndex) const
{
    // NameSlotOf masks by size minus one, which an empty table cannot give.
    if (mNameSlots.empty())
    {
        return false;
    }
    // Searched under the full name given; a name holding a NUL matches no kept name.
    const std::u16string_view lName(pName.GetData(), pName.GetLength());
    const NameSlot& lSlot = mNameSlots[NameSlotOf(lName, NameHash(lName))];
    if (lSlot.indexPlusOne == 0)
    {
        return false;
    }
    pIndex = lSlot.indexPlusOne - 1;
    return true;
}

bool awCacheFileAccessor::GetChannelName(int32_t pIndex, IString& pName) const
{
    return CopyChannelValue(Channel(pIndex), &awCacheChannel::GetName, pName);
}

bool awCacheFileAccessor::GetChannelDataType(int32_t pIndex, int32_t& pType) const
{
    return CopyChannelValue(Channel(pIndex), &awCacheChannel::GetDataType, pType);
}

bool awCacheFileAccessor::IsChannelSamplingRegular(int32_t pIndex) const
{
    const awCacheChannel* lChannel = Channel(pIndex);
    return lChannel && lChannel->GetSamplingType() == awCacheChannel::kSamplingRegular;
}

bool awCacheFileAccessor::GetChannelSamplingRate(int32_t pIndex, int32_t& pRate) const
{
    // Zero for a missing or irregular channel, so callers that ignore the false answer still read
    // a defined value.
    pRate = 0;
    if (!IsChannelSamplingRegular(pIndex))
    {
        return false;
    }
    // IsChannelSamplingRegular built this channel, so Channel answers the same, non-null one.
    pRate = Channel(pIndex)->GetSamplingRate();
    return true;
}

bool awCacheFileAccessor::GetChannelStartTime(int32_t pIndex, int32_t& pTime) const
{
    return CopyChannelValue(Channel(pIndex), &awCacheChannel::GetStartTime, pTime);
}

bool awCacheFileAccessor::GetChannelEndTime(int32_t pIndex, int32_t& pTime) const
{
    return CopyChannelValue(Channel(pIndex), &awCacheChannel::GetEndTime, pTime);
}

int64_t awCacheFileAccessor::GetChannelSampleCount(int32_t pIndex)
{
    awCacheChannel* lChannel = Channel(pIndex);
    if (!lChannel)
    {
        return 0;
    }
    // An irregular channel learns its times from the files, so its count is right only after the
    // scan; a failed scan leaves the count it had.
    ScanChannelSampleTimes(pIndex);
    return lChannel->GetSampleCount();
}

bool awCacheFileAccessor::GetTimeRange(int32_t& pStart, int32_t& pEnd) const
{
    // Every channel is built first so the loop can use each without a check.
    if (mChannels.empty() || !MakeAllChannels())
    {
        return false;
    }
    pStart = Channel(0)->GetStartTime();
    pEnd = Channel(0)->GetEndTime();
    // The union of the channels' ranges: [0, 1000] and [-250, 500] give -250 to 1000.
    for (int32_t i = 0; i < GetChannelCount(); ++i)
    {
        const awCacheChannel* lChannel = Channel(i);
        pStart = std::min(pStart, lChannel->GetStartTime());
        pEnd = std::max(pEnd, lChannel->GetEndTime());
    }
    return true;
}

bool awCacheFileAccessor::GetNextSampleTime(int32_t pTime, int32_t& pNext)
{
    // Fills the times of irregular channels not yet scanned; a failure there still lets the search
    // go on over the times known.
    ScanSampleTimes();
    const auto lChannelAt = [this](int32_t i) { return Channel(i); };
    return MakeAllChannels() && NearestSampleTime(GetChannelCount(), lChannelAt, pTime,
                                                  &awCacheChannel::GetNextSampleTime, std::less<int32_t>(), pNext);
}

bool awCacheFileAccessor::GetPreviousSampleTime(int32_t pTime, int32_t& pPrevious)
{
    ScanSampleTimes();
    const auto lChannelAt = [this](int32_t i) { return Channel(i); };
    return MakeAllChannels() &&
           NearestSampleTime(GetChannelCount(), lChannelAt, pTime, &awCacheChannel::GetPreviousSampleTime,
                             std::greater<int32_t>(), pPrevious);
}

bool awCacheFileAccessor::ListFrameFiles(std::vector<int32_t>& pTimes)
{
    pTimes.clear();
    // Times are rebuilt from frame numbers by multiplying, which a nonpositive time per frame
    // cannot support.
    if (mTimePerFrame <= 0)
    {
        return false;
    }
    std::unique_ptr<awOS::File> lDirectory(awOS::FileFactory::GetInstance()->CreateFile(mDirectory));
    if (!lDirectory)
    {
        return false;
    }
    awOS::Array lEntries(awOS::StringElementType);
    const awUtil::Error lError = lDirectory->ListDirectory(lEntries, false);
    if (lError.code != awUtil::Error::kSuccess)
    {
        return false;
    }
    int32_t lStart = 0;
    int32_t lEnd = 0;
    // Only names inside the channels' joint range are kept; with no channels there is no range, so
    // nothing is kept though the listing still succeeds.
    const bool lHasRange = GetTimeRange(lStart, lEnd);
    const IString lPrefix = mBaseName + u"Frame";
    for (int32_t i = 0; i < lEntries.GetCount(); ++i)
    {
        const IString& lEntry = *static_cast<const IString*>(lEntries.GetItem(i));
        if (lEntry == u"." || lEntry == u"..")
        {
            continue;
        }
        awOS::Filename lName(lEntry);
        const IString lBase = lName.GetBaseName();
        // The name must begin with the base name followed by "Frame".
        if (lBase.Find(lPrefix) != 0)
        {
            continue;
        }
        const IString lRest = lBase.Substring(lPrefix.GetLength(), awString::npos);
        // Without "Tick" the whole rest is the frame number; otherwise the tick count follows its
        // four letters.
        const uint32_t lTick = lRest.FindWide(u"Tick");
        const int64_t lFrame = LeadingInteger(lTick == awString::npos ? lRest : lRest.Substring(0, lTick));
        const int64_t lTicks = lTick == awString::npos ? 0 : LeadingInteger(lRest.Substring(lTick + 4, awString::npos));
        // LeadingInteger caps each number at 2^31, so product and sum stay inside int64. At 250,
        // rest "12Tick40" gives 12 × 250 + 40 = 3040; digits stop at the first other character, so
        // any ending is ignored.
        const int64_t lTime = lFrame * mTimePerFrame + lTicks;
        // The range test on the int64 value comes first, so the narrowing to int32 is exact.
        if (lHasRange && lTime >= lStart && lTime <= lEnd)
        {
            pTimes.push_back(static_cast<int32_t>(lTime));
        }
    }
    return true;
}

bool awCacheFileAccessor::ScanSampleTimes()
{
    // The directory is listed at most once per scan and shared by every channel that needs it.
    std::vector<int32_t> lFrameTimes;
    bool lListed = false;
    bool lResult = true;
    if (!MakeAllChannels())
    {
        return false;
    }
    for (int32_t i = 0; i < GetChannelCount(); ++i)
    {
        awCacheChannel* lChannel = Channel(i);
        // Regular channels take their times from their grid, and irregular ones with times were
        // scanned already.
        if (lChannel->GetSamplingType() != awCacheChannel::kSamplingIrregular || !lChannel->GetSampleTimes().empty())
        {
            continue;
        }
        if (mCacheType == kOneFilePerFrame && !lListed)
        {
            if (!ListFrameFiles(lFrameTimes))
            {
                return false;
            }
            lListed = true;
        }
        // ScanChannel comes before the && so one failed channel does not stop the others from
        // being scanned; the result says whether all succeeded.
        lResult = ScanChannel(*lChannel, lFrameTimes) && lResult;
    }
    return lResult;
}

bool awCacheFileAccessor::ScanChannelSampleTimes(int32_t pIndex)
{
    awCacheChannel* lChannel = Channel(pIndex);
    if (!lChannel || lChannel->GetSamplingType() != awCacheChannel::kSamplingIrregular ||
        !lChannel->GetSampleTimes().empty())
    {
        // Nothing to scan counts as success when the channel exists.
        return lChannel != nullptr;
    }
    std::vector<int32_t> lFrameTimes;
    if (mCacheType == kOneFilePerFrame && !ListFrameFiles(lFrameTimes))
    {
        return false;
    }
    return ScanChannel(*lChannel, lFrameTimes);
}

bool awCacheFileAccessor::ScanChannel(awCacheChannel& pChannel, const std::vector<int32_t>& pFrameTimes)
{
    std::vector<int32_t> lTimes;
    if (!FindChannelTimes(pChannel, pFrameTimes, lTimes))
    {
        return false;
    }
    for (const int32_t lTime : lTimes)
    {
        pChannel.AddSampleTime(lTime);
    }
    return true;
}

bool awCacheFileAccessor::FindChannelTimes(const awCacheChannel& pChannel, const std::vector<int32_t>& pFrameTimes,
                                           std::vector<int32_t>& pTimes, const std::function<bool()>& pHeld)
{
    // No data-file reader is set, so nothing can be read.
    if (!mFile)
    {
        return false;
    }
    if (mCacheType == kOneFile)
    {
        // The one data file must already be open; rewinding starts the walk at its first group.
        if (!mFile->IsOpen() || !mFile->Rewind())
        {
            return false;
        }
        while (mFile->EnterNextChannelGroup())
        {
            int32_t lTime = 0;
            const bool lHasTime = mFile->ReadTime(lTime);
            // pHeld runs only once the name is found, while the reader stands at that channel's
            // entry in the group.
            if (lHasTime && mFile->FindChannelName(pChannel.GetName()) && (!pHeld || pHeld()))
            {
                pTimes.push_back(lTime);
            }
            mFile->LeaveChannelGroup();
            // A group without a time ends the walk, after the group is left.
            if (!lHasTime)
            {
                break;
            }
        }
        return true;
    }
    // Per-frame: a file that will not open is skipped, and only its first group is searched.
    for (const int32_t lTime : pFrameTimes)
    {
        if (!mFile->Open(GetFrameFileName(lTime)))
        {
            continue;
        }
        if (mFile->EnterNextChannelGroup())
        {
            if (mFile->FindChannelName(pChannel.GetName()) && (!pHeld || pHeld()))
            {
                pTimes.push_back(lTime);
            }
            mFile->LeaveChannelGroup();
        }
        mFile->Close();
    }
    return true;
}

int64_t awCacheFileAccessor::GetChannelHeldSampleCount(int32_t pIndex, int32_t pStart, int32_t pEnd, int32_t pCount)
{
    const awCacheChannel* lChannel = Channel(pIndex);
    // Scratch space for one sample of pCount elements; what the check below reads into it is
    // thrown away. A missing channel, a negative count or a failed allocation answers 0.
    std::unique_ptr<double[]> lBuffer = AllocateChannelBuffer(pIndex, pCount);
    if (!lChannel || !lBuffer)
    {
        return 0;
    }
    // A group that names the channel but whose sample has another size, or whose data are
    // cut short, backs no sample: a few bytes each must not stand for whole samples. The
    // times are found as an irregular channel's would be, without changing the channel.
    const auto lHeld = [this, pIndex, pCount, &lBuffer] {
        // The buffer is captured by reference and outlives every call of the lambda, which runs
        // only inside FindChannelTimes below.
        return mFile->ReadArraySize() == pCount && ReadChannelArray(pIndex, lBuffer.get(), pCount);
    };
    std::vector<int32_t> lFrameTimes;
    std::vector<int32_t> lTimes;
    if (mCacheType == kOneFilePerFrame && !ListFrameFiles(lFrameTimes))
    {
        return 0;
    }
    // Only times in the range can back a sample: those outside it must not take a file's
    // one count from a time inside.
    const auto lOutside = [pStart, pEnd](int32_t pTime) { return pTime < pStart || pTime > pEnd; };
    lFrameTimes.erase(std::remove_if(lFrameTimes.begin(), lFrameTimes.end(), lOutside), lFrameTimes.end());
    // The data the files really hold: a file reached by many names backs one sample.
    KeepOneTimePerFile(*this, lFrameTimes);
    // In a one-file cache the frame list is empty and the walk covers the data file's groups
    // instead.
    if (!FindChannelTimes(*lChannel, lFrameTimes, lTimes, lHeld))
    {
        return 0;
    }
    lTimes.erase(std::remove_if(lTimes.begin(), lTimes.end(), lOutside), lTimes.end());
    // Two names may give one time (Frame1 and Frame01), and one data file may hold two groups
    // of one time: either backs one sample.
    std::sort(lTimes.begin(), lTimes.end());
    // Kept times 250, 500, 250 sort to 250, 250, 500 and count as 2.
    return static_cast<int64_t>(std::unique(lTimes.begin(), lTimes.end()) - lTimes.begin());
}

bool awCacheFileAccessor::EnterGroupAt(int32_t pTime)
{
    if (!mFile)
    {
        return false;
    }
    if (mCacheType == kOneFilePerFrame)
    {
        // Per-frame opens the file for exactly this time; LeaveGroupAt closes it.
        if (!mFile->Open(GetFrameFileName(pTime)))
        {
            return false;
        }
        // A frame file's name gives its time: the group needs no "TIME" chunk, and
        // the channel search passes over one when a writer added it.
        if (!mFile->EnterNextChannelGroup())
        {
            mFile->Close();
            return false;
        }
        return true;
    }
    int32_t lFound = 0;
    // One-file needs the file already open, and FindTime must find a group for pTime.
    return mCacheType == kOneFile && mFile->IsOpen() && mFile->FindTime(pTime, lFound);
}

void awCacheFileAccessor::LeaveGroupAt()
{
    // Only after EnterGroupAt succeeded: leaves the group and, per-frame, closes the file that
    // call opened.
    mFile->LeaveChannelGroup();
    if (mCacheType == kOneFilePerFrame)
    {
        mFile->Close();
    }
}

bool awCacheFileAccessor::GetChannelPointCount(int32_t pIndex, int32_t pTime, int32_t& pCount)
{
    awCacheChannel* lChannel = Channel(pIndex);
    if (!lChannel)
    {
        return false;
    }
    // An irregular channel must know its times before one is picked below.
    ScanChannelSampleTimes(pIndex);
    int32_t lTime = pTime;
    // The time read is pTime when it is a sample, else the sample before it, else the start: with
    // samples 0, 250 and 500, time 300 reads 250 and time -10 reads the start.
    if (!lChannel->IsSampleTime(pTime) && !lChannel->GetPreviousSampleTime(pTime, lTime))
    {
        lTime = lChannel->GetStartTime();
    }
    if (!EnterGroupAt(lTime))
    {
        return false;
    }
    bool lFound = mFile->FindChannelName(lChannel->GetName());
    int32_t lCount = 0;
    if (lFound)
    {
        // The reader answers 0 for a count the rest of the file could not hold.
        lCount = mFile->ReadArraySize();
        lFound = lCount > 0;
    }
    // The group is left whether or not a count was found.
    LeaveGroupAt();
    if (lFound)
    {
        pCount = lCount;
    }
    return lFound;
}

bool awCacheFileAccessor::ReadChannelData(int32_t pIndex, int32_t pTime, int32_t pExpectedCount, void* pBuffer,
                                          int32_t& pCount)
{
    // An exact sample first; interpolation runs only when that fails.
    return ReadSample(pIndex, pTime, pExpectedCount, pBuffer, pCount) ||
           ReadChannelAtTime(pIndex, pTime, pExpectedCount, pBuffer, pCount);
}

bool awCacheFileAccessor::ReadSample(int32_t pIndex, int32_t pTime, int32_t pExpectedCount, void* pBuffer,
                                     int32_t& pCount)
{
    // Zero until a read sets it, so a refused call answers no count.
    pCount = 0;
    awCacheChannel* lChannel = Channel(pIndex);
    if (!lChannel || !pBuffer || pTime < lChannel->GetStartTime() || pTime > lChannel->GetEndTime())
    {
        return false;
    }
    if (!mCachedReading)
    {
        // Uncached reading goes to the file on every call and keeps nothing.
        return ReadChannelDataFromFile(pIndex, pTime, pExpectedCount, pBuffer, pCount);
    }
    // Cached reading serves only real sample times; other times fall to ReadChannelAtTime.
    if (!lChannel->IsSampleTime(pTime))
    {
        return false;
    }
    if (!lChannel->ReadDataAtTime(pBuffer, pExpectedCount, pTime))
    {
        // A miss loads the whole group at pTime into every channel, then reads this channel's
        // block again.
        if (!ReadAllChannelsAtTime(pTime, CollectSampleTimes(pTime)) ||
            !lChannel->ReadDataAtTime(pBuffer, pExpectedCount, pTime))
        {
            return false;
        }
    }
    mCurrentReadTime = pTime;
    mReadTimeSet = true;
    return true;
}

bool awCacheFileAccessor::ReadChannelDataFromFile(int32_t pIndex, int32_t pTime, int32_t pExpectedCount, void* pBuffer,
                                                  int32_t& pCount)
{
    // Any other cache type has no group layout to read.
    if (mCacheType != kOneFile && mCacheType != kOneFilePerFrame)
    {
        return false;
    }
    if (!EnterGroupAt(pTime))
    {
        return false;
    }
    bool lResult = false;
    // ReadSample checked that the channel exists, so Channel does not answer null here.
    if (mFile->FindChannelName(Channel(pIndex)->GetName()))
    {
        // Set even when the sizes differ, so the caller learns the size the file holds.
        pCount = mFile->ReadArraySize();
        // A sample of another size is not read at all: the group is left right after.
        lResult = pCount == pExpectedCount && ReadChannelArray(pIndex, pBuffer, pCount);
    }
    LeaveGroupAt();
    return lResult;
}

std::vector<int32_t> awCacheFileAccessor::CollectSampleTimes(int32_t pTime)
{
    std::vector<int32_t> lKeep;
    // Below 3 the list is empty, so DropDataBlocks keeps no block.
    if (mBlockLimit < 3)
    {
        return lKeep;
    }
    lKeep.push_back(pTime);
    int32_t lTime = pTime;
    // lTime is both input and output; the input is taken by value, so each step moves to the next
    // sample. With limit 4 the list holds pTime, two later times and one earlier.
    for (uint32_t i = 0; i + 2 < mBlockLimit && GetNextSampleTime(lTime, lTime); ++i)
    {
        lKeep.push_back(lTime);
    }
    int32_t lPrevious = 0;
    if (GetPreviousSampleTime(pTime, lPrevious))
    {
        lKeep.push_back(lPrevious);
    }
    return lKeep;
}

bool awCacheFileAccessor::ReadAllChannelsAtTime(int32_t pTime, const std::vector<int32_t>& pKeep)
{
    if (!MakeAllChannels())
    {
        return false;
    }
    for (int32_t i = 0; i < GetChannelCount(); ++i)
    {
        awCacheChannel* lChannel = Channel(i);
        // Channels over the limit drop all blocks but those at the kept times before the new group
        // adds one more.
        if (lChannel->GetDataBlockCount() > mBlockLimit)
        {
            lChannel->DropDataBlocks(pKeep);
        }
    }
    if (!EnterGroupAt(pTime))
    {
        return false;
    }
    const bool lResult = ReadGroupChannels(pTime);
    LeaveGroupAt();
    return lResult;
}

bool awCacheFileAccessor::ReadGroupChannels(int32_t pTime)
{
    IString lName;
    while (mFile->ReadChannelName(lName))
    {
        const int32_t lCount = mFile->ReadArraySize();
        int32_t lIndex = 0;
        // A name no channel has is passed over without its data chunk, so the next name
        // read meets that chunk and ends the group.
        if (!FindChannel(lName, lIndex))
        {
            continue;
        }
        awCacheChannel* lChannel = Channel(lIndex);
        // Sized from the count the file gives for this entry; a negative count gives null and
        // fails the group.
        std::unique_ptr<double[]> lBlock = AllocateChannelBuffer(lIndex, lCount);
        // A failing entry stops the group; entries read before it stay in their channels.
        if (!lChannel || !lBlock || !ReadChannelArray(lIndex, lBlock.get(), lCount) ||
            !lChannel->AddData(lBlock.get(), lCount, true, pTime, false))
        {
            return false;
        }
    }
    return true;
}

bool awCacheFileAccessor::ReadChannelAtTime(int32_t pIndex, int32_t pTime, int32_t pExpectedCount, void* pBuffer,
                                            int32_t& pCount)
{
    awCacheChannel* lChannel = Channel(pIndex);
    // A channel that does not interpolate answers only exact samples.
    if (!lChannel || lChannel->GetInterpolationMode() == awCacheChannel::kInterpolationNone)
    {
        return false;
    }
    ScanChannelSampleTimes(pIndex);
    if (lChannel->HasNoSamples())
    {
        return false;
    }
    // Outside its range a channel holds its end values: before the start reads the start sample,
    // past the end reads the end sample.
    if (pTime <= lChannel->GetStartTime())
    {
        return ReadSample(pIndex, lChannel->GetStartTime(), pExpectedCount, pBuffer, pCount);
    }
    if (pTime >= lChannel->GetEndTime())
    {
        return ReadSample(pIndex, lChannel->GetEndTime(), pExpectedCount, pBuffer, pCount);
    }
    int32_t lT0 = 0;
    int32_t lT1 = 0;
    // Every mode below needs both neighbours.
    if (!lChannel->GetPreviousSampleTime(pTime, lT0) || !lChannel->GetNextSampleTime(pTime, lT1))
    {
        return false;
    }
    switch (lChannel->GetInterpolationMode())
    {
    case awCacheChannel::kInterpolationPrevious: return ReadSample(pIndex, lT0, pExpectedCount, pBuffer, pCount);
    case awCacheChannel::kInterpolationNext: return ReadSample(pIndex, lT1, pExpectedCount, pBuffer, pCount);
    case awCacheChannel::kInterpolationLinear:
        return InterpolateLinear(pIndex, pTime, lT0, lT1, pExpectedCount, pBuffer, pCount);
    case awCacheChannel::kInterpolationCubic:
        return InterpolateCubic(pIndex, pTime, lT0, lT1, pExpectedCount, pBuffer, pCount);
    default: return false;
    }
}

bool awCacheFileAccessor::RetryAsIrregular(int32_t pIndex, int32_t pTime, int32_t pExpectedCount, void* pBuffer,
                                           int32_t& pCount)
{
    awCacheChannel* lChannel = Channel(pIndex);
    // Runs at most once per channel: after the switch a second failure comes back here and answers
    // false instead of going round again.
    if (lChannel->GetSamplingType() == awCacheChannel::kSamplingIrregular)
    {
        return false;
    }
    // As irregular, ReadChannelAtTime scans the times the files really hold and brackets pTime by
    // those instead of the grid the rate gave.
    lChannel->SetSamplingType(awCacheChannel::kSamplingIrregular);
    return ReadChannelAtTime(pIndex, pTime, pExpectedCount, pBuffer, pCount);
}

bool awCacheFileAccessor::InterpolateLinear(int32_t pIndex, int32_t pTime, int32_t pT0, int32_t pT1,
                                            int32_t pExpectedCount, void* pBuffer, int32_t& pCount)
{
    if (pExpectedCount <= 0 || !pBuffer)
    {
        return false;
    }
    // Each sized for one sample in the channel's own type, floats or doubles.
    std::unique_ptr<double[]> lA = AllocateChannelBuffer(pIndex, pExpectedCount);
    std::unique_ptr<double[]> lB = AllocateChannelBuffer(pIndex, pExpectedCount);
    if (!lA || !lB)
    {
        return false;
    }
    if (!ReadSample(pIndex, pT0, pExpectedCount, lA.get(), pCount) ||
        !ReadSample(pIndex, pT1, pExpectedCount, lB.get(), pCount))
    {
        // Freed before the retry, which makes buffers of its own.
        lA.reset();
        lB.reset();
        return RetryAsIrregular(pIndex, pTime, pExpectedCount, pBuffer, pCount);
    }
    // Worked in int64 so large differences do not overflow: t0 = 250, t1 = 500 and t = 300 give
    // 0.2, and each value becomes a × 0.8 + b × 0.2.
    const double lF = double(int64_t(pTime) - pT0) / double(int64_t(pT1) - pT0);
    const int32_t lType = Channel(pIndex)->GetDataType();
    const int64_t lValues = ValueCount(lType, pExpectedCount);
    // Float vectors lie packed as floats inside the double blocks, which AllocateChannelBuffer
    // sized in bytes.
    if (lType == awCacheChannel::kTypeFloatVectorArray)
    {
        const float* lFa = reinterpret_cast<const float*>(lA.get());
        const float* lFb = reinterpret_cast<const float*>(lB.get());
        float* lOut = static_cast<float*>(pBuffer);
        for (int64_t i = 0; i < lValues; ++i)
        {
            lOut[i] = static_cast<float>(double(lFa[i]) * (1.0 - lF) + double(lFb[i]) * lF);
        }
        return true;
    }
    double* lOut = static_cast<double*>(pBuffer);
    for (int64_t i = 0; i < lValues; ++i)
    {
        lOut[i] = lA[i] * (1.0 - lF) + lB[i] * lF;
    }
    return true;
}

bool awCacheFileAccessor::InterpolateCubic(int32_t pIndex, int32_t pTime, int32_t pT0, int32_t pT1,
                                           int32_t pExpectedCount, void* pBuffer, int32_t& pCount)
{
    if (pExpectedCount <= 0 || !pBuffer)
    {
        return false;
    }
    awCacheChannel* lChannel = Channel(pIndex);
    // lP[1] and lP[2] take the bracketing samples, lP[0] and lP[3] the samples beyond them.
    std::unique_ptr<double[]> lP[4];
    for (auto& lBlock : lP)
    {
        lBlock = AllocateChannelBuffer(pIndex, pExpectedCount);
        if (!lBlock)
        {
            return false;
        }
    }
    if (!ReadSample(pIndex, pT0, pExpectedCount, lP[1].get(), pCount) ||
        !ReadSample(pIndex, pT1, pExpectedCount, lP[2].get(), pCount))
    {
        for (auto& lBlock : lP)
        {
            lBlock.reset();
        }
        return RetryAsIrregular(pIndex, pTime, pExpectedCount, pBuffer, pCount);
    }
    // Without an outer neighbour the inner sample stands in for it.
    int32_t lTm = 0;
    int32_t lT2 = 0;
    const bool lHasP0 =
        lChannel->GetPreviousSampleTime(pT0, lTm) && ReadSample(pIndex, lTm, pExpectedCount, lP[0].get(), pCount);
    const bool lHasP3 =
        lChannel->GetNextSampleTime(pT1, lT2) && ReadSample(pIndex, lT2, pExpectedCount, lP[3].get(), pCount);
    const double* lP0 = lHasP0 ? lP[0].get() : lP[1].get();
    const double* lP3 = lHasP3 ? lP[3].get() : lP[2].get();
    // The same fraction as in the linear case.
    const double lF = double(int64_t(pTime) - pT0) / double(int64_t(pT1) - pT0);
    const int32_t lType = lChannel->GetDataType();
    const int64_t lValues = ValueCount(lType, pExpectedCount);
    if (lType == awCacheChannel::kTypeFloatVectorArray)
    {
        const float* lF0 = reinterpret_cast<const float*>(lP0);
        const float* lF1 = reinterpret_cast<const float*>(lP[1].get());
        const float* lF2 = reinterpret_cast<const float*>(lP[2].get());
        const float* lF3 = reinterpret_cast<const float*>(lP3);
        float* lOut = static_cast<float*>(pBuffer);
        for (int64_t i = 0; i < lValues; ++i)
        {
            lOut[i] = CatmullRomInterpolateFloat(lF0[i], lF1[i], lF2[i], lF3[i], static_cast<float>(lF));
        }
        return true;
    }
    double* lOut = static_cast<double*>(pBuffer);
    for (int64_t i = 0; i < lValues; ++i)
    {
        lOut[i] = CatmullRomInterpolateDouble(lP0[i], lP[1][i], lP[2][i], lP3[i], lF);
    }
    return true;
}

std::unique_ptr<double[]> awCacheFileAccessor::AllocateChannelBuffer(int32_t pIndex, int32_t pCount) const
{
    const awCacheChannel* lChannel = Channel(pIndex);
    if (!lChannel || pCount < 0)
    {
        return nullptr;
    }
    const int32_t lType = lChannel->GetDataType();
    if (lType != awCacheChannel::kTypeDoubleArray && lType != awCacheChannel::kTypeDoubleVectorArray &&
        lType != awCacheChannel::kTypeFloatVectorArray)
    {
        return nullptr;
    }
    // In uint64 so a large count times the element size cannot overflow; 60 bytes round up to 8
    // doubles, and 0 bytes still give 1.
    const uint64_t lBytes = uint64_t(pCount) * awCacheChannel::GetElementSize(lType);
    // At least one double, so that an empty sample still has a block to point at.
    const uint64_t lDoubles = std::max<uint64_t>(1, (lBytes + sizeof(double) - 1) / sizeof(double));
    // Null rather than an exception when the allocation fails; each caller checks.
    return std::unique_ptr<double[]>(new (std::nothrow) double[lDoubles]);
}

bool awCacheFileAccessor::ReadChannelArray(int32_t pIndex, void* pBuffer, int32_t pCount)
{
    const awCacheChannel* lChannel = Channel(pIndex);
    if (!lChannel || !mFile)
    {
        return false;
    }
    // The buffer must match the channel's data type: floats for float vectors, doubles otherwise.
    switch (lChannel->GetDataType())
    {
    case awCacheChannel::kTypeDoubleArray: return mFile->ReadDoubleArray(static_cast<double*>(pBuffer), pCount);
    case awCacheChannel::kTypeDoubleVectorArray:
        return mFile->ReadDoubleVectorArray(static_cast<double*>(pBuffer), pCount);
    case awCacheChannel::kTypeFloatVectorArray:
        return mFile->ReadFloatVectorArray(static_cast<float*>(pBuffer), pCount);
    default: return false;
    }
}
