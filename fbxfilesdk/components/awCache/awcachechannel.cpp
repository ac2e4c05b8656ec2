// Cache channels: the sampling rules (a regular grid that grows while times fall on it and
// turns into an explicit list when one does not) and the stored data blocks, kept in time
// order under the channel's mutex. Grid arithmetic runs in 64 bits so no time overflows.
#include "fbxfilesdk/components/awCache/awcachechannel.h"

#include <algorithm>
#include <cstring>

#include "fbxfilesdk/foundation/kmemory.h"

using awString::IString;

awCacheData::~awCacheData() = default;

// Blocks that do not override this report no elements.
int32_t awCacheData::GetCount() const
{
    return 0;
}

awPtrCacheData::awPtrCacheData(void* data, int32_t count, int32_t time) : awCacheData(time), mData(data), mCount(count)
{
}

void* awPtrCacheData::GetData() const
{
    return mData;
}

double awPtrCacheData::GetValue() const
{
    return 0.0;
}

int32_t awPtrCacheData::GetCount() const
{
    return mCount;
}

// Double-based types (Double, DoubleArray, DoubleVectorArray, FloatVectorArray) default to linear
// interpolation; Int32Array and any other type default to the previous sample.
awCacheChannel::awCacheChannel(const IString& name, const IString& interpretation, int32_t dataType)
    : mName(name), mInterpretation(interpretation), mDataType(dataType),
      mInterpolationMode((dataType == kTypeDouble || dataType == kTypeDoubleArray ||
                          dataType == kTypeDoubleVectorArray || dataType == kTypeFloatVectorArray)
                             ? kInterpolationLinear
                             : kInterpolationPrevious)
{
}

awCacheChannel::~awCacheChannel()
{
    ClearDataBlocks();
}

bool awCacheChannel::IsNamed(const IString& name) const
{
    return mName == name;
}

namespace {

// The data type whose name pMatches accepts; the names are ASCII.
template <typename Matches>
int32_t DataTypeNamed(Matches pMatches)
{
    // The first entry whose name the predicate accepts wins; no match gives kTypeNone.
    static const struct
    {
        const char* name;
        int32_t type;
    } kNames[] = {{"Double", awCacheChannel::kTypeDouble},
                  {"DoubleArray", awCacheChannel::kTypeDoubleArray},
                  {"DoubleVectorArray", awCacheChannel::kTypeDoubleVectorArray},
                  {"Int32Array", awCacheChannel::kTypeInt32Array},
                  {"FloatVectorArray", awCacheChannel::kTypeFloatVectorArray}};
    for (const auto& entry : kNames)
    {
        if (pMatches(entry.name))
        {
            return entry.type;
        }
    }
    return awCacheChannel::kTypeNone;
}

} // namespace

int32_t awCacheChannel::GetDataTypeFromName(const IString& typeName)
{
    return DataTypeNamed([&typeName](const char* pName) {
        // The lengths must agree first, then each wide character must equal the widened ASCII
        // byte; for example "Double" against "DoubleArray" fails on length alone.
        const uint32_t lLength = typeName.GetLength();
        if (std::strlen(pName) != lLength)
        {
            return false;
        }
        for (uint32_t i = 0; i < lLength; ++i)
        {
            if (typeName.GetAt(i) != static_cast<awString::WideChar>(pName[i]))
            {
                return false;
            }
        }
        return true;
    });
}

int32_t awCacheChannel::GetDataTypeFromName(const std::string& utf8Name)
{
    // An exact byte comparison, so case matters.
    return DataTypeNamed([&utf8Name](const char* pName) { return utf8Name == pName; });
}

size_t awCacheChannel::GetElementSize(int32_t dataType)
{
    // Double and Int32Array fall to 0, so AddData stores their data without copying and
    // ReadDataAtTime refuses them.
    switch (dataType)
    {
    case kTypeDoubleArray: return sizeof(double);
    case kTypeDoubleVectorArray: return 3 * sizeof(double);
    case kTypeFloatVectorArray: return 3 * sizeof(float);
    default: return 0;
    }
}

void awCacheChannel::SetSamplingType(int32_t type)
{
    // Only a switch to regular drops the explicit list; a switch to irregular keeps start, end and
    // rate.
    mSamplingType = type;
    if (type == kSamplingRegular)
    {
        mSampleTimes.clear();
    }
}

bool awCacheChannel::HasGrid() const
{
    return mSamplingRate > 0;
}

bool awCacheChannel::IsOnGrid(int64_t time) const
{
    // Example: with start 10, end 30 and rate 5, 25 is on the grid and 27 is not.
    return HasGrid() && time >= mStartTime && time <= mEndTime && (time - mStartTime) % mSamplingRate == 0;
}

// Keeps mSampleTimes sorted and free of duplicates, which the binary searches below rely on, and
// widens start and end to the list's extremes.
void awCacheChannel::AddIrregularTime(int32_t time)
{
    if (mSampleTimes.empty())
    {
        mStartTime = time;
        mEndTime = time;
    }
    else
    {
        mStartTime = std::min(mStartTime, time);
        mEndTime = std::max(mEndTime, time);
    }
    const auto at = std::lower_bound(mSampleTimes.begin(), mSampleTimes.end(), time);
    if (at == mSampleTimes.end() || *at != time)
    {
        mSampleTimes.insert(at, time);
    }
}

// A regular channel is empty (end before start), holds one sample with rate 0, or holds a grid
// whose rate is the distance between its first two times; a time that neither lies on the grid nor
// extends it turns the channel irregular.
bool awCacheChannel::AddSampleTime(int32_t time)
{
    if (mSamplingType != kSamplingRegular)
    {
        AddIrregularTime(time);
        return true;
    }
    const int64_t t = time;
    if (mEndTime < mStartTime)
    {
        mStartTime = time;
        mEndTime = time;
        mSamplingRate = 0;
        return true;
    }
    if (mStartTime == mEndTime)
    {
        if (t == mStartTime)
        {
            return true;
        }
        // Example: with the single sample 100, time 40 gives rate 60 and start 40, while the end
        // stays 100.
        const int64_t rate = t > mStartTime ? t - mStartTime : mEndTime - t;
        // The distance between two int32 times can reach nearly 2^32, beyond what an int32 rate
        // holds.
        if (rate > INT32_MAX)
        {
            // Two times further apart than a rate can say: keep them as a list.
            const int32_t only = mStartTime;
            mSamplingType = kSamplingIrregular;
            mSamplingRate = 0;
            mSampleTimes.clear();
            AddIrregularTime(only);
            AddIrregularTime(time);
            return true;
        }
        if (t > mStartTime)
        {
            mEndTime = time;
        }
        else
        {
            mStartTime = time;
        }
        mSamplingRate = static_cast<int32_t>(rate);
        return true;
    }
    // A time already on the grid changes nothing, repeats included.
    if (IsOnGrid(t))
    {
        return true;
    }
    // Only one step beyond either end extends the grid: with start 10 and rate 5, time 5 becomes
    // the start, but time 0 falls through to expansion.
    if (HasGrid() && t == int64_t{mStartTime} - mSamplingRate)
    {
        mStartTime = time;
        return true;
    }
    if (HasGrid() && t == int64_t{mEndTime} + mSamplingRate)
    {
        mEndTime = time;
        return true;
    }
    // The refusal comes before the type switch, so a refused time leaves the channel regular and
    // unchanged.
    if (HasGrid() && GetSampleCount() > kMaxExpandedSamples)
    {
        return false;
    }
    // The type is switched first because AddSampleTimeExpanded walks the grid only for an
    // irregular channel.
    mSamplingType = kSamplingIrregular;
    return AddSampleTimeExpanded(time);
}

bool awCacheChannel::AddSampleTimeExpanded(int32_t time)
{
    if (mSamplingType == kSamplingIrregular && HasGrid() && mStartTime <= mEndTime)
    {
        // The irregular rule moves start and end as times go in, so walk a copy of the grid.
        const int64_t start = mStartTime;
        const int64_t end = mEndTime;
        const int64_t rate = mSamplingRate;
        // The length check is repeated here for callers that come straight to this method.
        if ((end - start) / rate + 1 > kMaxExpandedSamples)
        {
            return false;
        }
        // Example: start 10, end 20, rate 5 and time 12 give the list 10, 12, 15, 20; g is 64-bit,
        // so stepping past an end near INT32_MAX cannot overflow.
        for (int64_t g = start; g <= end; g += rate)
        {
            AddIrregularTime(static_cast<int32_t>(g));
        }
    }
    AddIrregularTime(time);
    return true;
}

bool awCacheChannel::IsSampleTime(int32_t time) const
{
    if (mSamplingType != kSamplingRegular)
    {
        return std::binary_search(mSampleTimes.begin(), mSampleTimes.end(), time);
    }
    // A single regular sample has rate 0, which IsOnGrid would refuse, so it is compared directly.
    if (mStartTime == mEndTime)
    {
        return time == mStartTime;
    }
    return IsOnGrid(time);
}

bool awCacheChannel::GetPreviousSampleTime(int32_t time, int32_t& previous) const
{
    const bool regular = mSamplingType == kSamplingRegular;
    // A regular channel of several samples without a positive rate has no grid to walk.
    if (HasNoSamples() || time <= mStartTime || (regular && mStartTime < mEndTime && !HasGrid()))
    {
        return false;
    }
    // Example: start 0, end 22 and rate 5 give 20; a single regular sample has no grid, so it
    // gives the end itself.
    if (time > mEndTime)
    {
        // An end off the grid is not itself a sample: the last one is the last grid time.
        previous =
            regular && HasGrid()
                ? static_cast<int32_t>(mStartTime + ((int64_t{mEndTime} - mStartTime) / mSamplingRate) * mSamplingRate)
                : mEndTime;
        return true;
    }
    // Here start < time <= end, and a regular channel reaching this point has a grid; an offset on
    // the grid is stepped back by one so the answer is strictly earlier: with start 10 and rate 5,
    // time 20 gives 15 and time 22 gives 20.
    if (regular)
    {
        int64_t offset = int64_t{time} - mStartTime;
        if (offset % mSamplingRate == 0)
        {
            --offset;
        }
        previous = static_cast<int32_t>(mStartTime + (offset / mSamplingRate) * mSamplingRate);
        return true;
    }
    // lower_bound finds the first time not before the given one, so the entry before it is the
    // latest strictly earlier sample.
    const auto at = std::lower_bound(mSampleTimes.begin(), mSampleTimes.end(), time);
    if (at == mSampleTimes.begin())
    {
        return false;
    }
    previous = *(at - 1);
    return true;
}

bool awCacheChannel::GetNextSampleTime(int32_t time, int32_t& next) const
{
    const bool regular = mSamplingType == kSamplingRegular;
    if (HasNoSamples() || (regular && mStartTime < mEndTime && !HasGrid()))
    {
        return false;
    }
    if (time < mStartTime)
    {
        next = mStartTime;
        return true;
    }
    if (time >= mEndTime)
    {
        return false;
    }
    if (regular)
    {
        const int64_t rate = mSamplingRate;
        // Example: with start 10 and rate 5, time 12 gives 15 and time 15 gives 20.
        const int64_t candidate = mStartTime + ((int64_t{time} - mStartTime) / rate + 1) * rate;
        // An end off the grid is not itself a sample: nothing lies past the last grid time.
        if (candidate > mEndTime)
        {
            return false;
        }
        next = static_cast<int32_t>(candidate);
        return true;
    }
    // upper_bound skips an equal time, so the answer is strictly later.
    const auto at = std::upper_bound(mSampleTimes.begin(), mSampleTimes.end(), time);
    if (at == mSampleTimes.end())
    {
        return false;
    }
    next = *at;
    return true;
}

bool awCacheChannel::HasNoSamples() const
{
    return mSamplingType == kSamplingRegular ? mStartTime > mEndTime : mSampleTimes.empty();
}

int64_t awCacheChannel::GetSampleCount() const
{
    if (mSamplingType != kSamplingRegular)
    {
        return static_cast<int64_t>(mSampleTimes.size());
    }
    if (mEndTime < mStartTime)
    {
        return 0;
    }
    if (mEndTime == mStartTime)
    {
        return 1;
    }
    // Several regular samples without a positive rate count as 0, which matches the refusals of
    // the previous and next lookups.
    return HasGrid() ? (int64_t{mEndTime} - mStartTime) / mSamplingRate + 1 : 0;
}

bool awCacheChannel::AddData(void* data, int32_t count, bool copy, int32_t time, bool addTime)
{
    const std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (count < 0)
    {
        return false;
    }
    void* stored = data;
    const size_t elementSize = GetElementSize(mDataType);
    // A copy is made only for types that have an element size; for the others the caller's pointer
    // is stored as lent even when a copy is asked for, and the block does not own it.
    const bool copies = copy && elementSize > 0;
    if (copies)
    {
        const size_t bytes = static_cast<size_t>(count) * elementSize;
        stored = nullptr;
        // A zero byte count allocates nothing and stores a null pointer.
        if (bytes > 0)
        {
            if (data == nullptr)
            {
                return false;
            }
            stored = KMemoryAlloc(bytes);
            if (stored == nullptr)
            {
                return false;
            }
            std::memcpy(stored, data, bytes);
        }
    }
    // The time goes in first so that a refused time leaves nothing stored.
    if (addTime && !AddSampleTime(time))
    {
        // Only the channel's own copy is released; lent memory stays with the caller.
        if (copies)
        {
            KMemoryFree(stored);
        }
        return false;
    }
    // The block is stored together with whether the channel owns its data, so FreeBlock frees the
    // data only of blocks that own it.
    InsertDataBlock({new awPtrCacheData(stored, count, time), copies});
    return true;
}

void awCacheChannel::InsertDataBlock(const StoredBlock& stored)
{
    // Blocks stay sorted by time, one per time: with blocks at 0, 10 and 20, time 15 goes before
    // 20, while time 10 replaces the old block and frees it.
    const int32_t time = stored.block->GetTime();
    for (size_t i = 0; i < mBlocks.size(); ++i)
    {
        if (mBlocks[i].block->GetTime() == time)
        {
            FreeBlock(mBlocks[i]);
            mBlocks[i] = stored;
            return;
        }
        if (mBlocks[i].block->GetTime() > time)
        {
            mBlocks.insert(mBlocks.begin() + static_cast<std::ptrdiff_t>(i), stored);
            return;
        }
    }
    mBlocks.push_back(stored);
}

void awCacheChannel::FreeBlock(const StoredBlock& stored)
{
    if (stored.ownsData)
    {
        KMemoryFree(stored.block->GetData());
    }
    delete stored.block;
}

// A linear search; the caller must hold the mutex, and the index stays valid only while it does,
// since inserts and drops shift the vector.
bool awCacheChannel::FindDataBlockUnlocked(int32_t time, size_t& index) const
{
    for (size_t i = 0; i < mBlocks.size(); ++i)
    {
        if (mBlocks[i].block->GetTime() == time)
        {
            index = i;
            return true;
        }
    }
    return false;
}

bool awCacheChannel::FindDataBlock(int32_t time, size_t& index, bool lock)
{
    // With lock false the caller must already hold the mutex.
    std::unique_lock<std::recursive_mutex> guard(mMutex, std::defer_lock);
    if (lock)
    {
        guard.lock();
    }
    return FindDataBlockUnlocked(time, index);
}

bool awCacheChannel::GetDataAtTime(void*& data, int32_t& count, int32_t time)
{
    const std::lock_guard<std::recursive_mutex> lock(mMutex);
    size_t index = 0;
    if (!FindDataBlockUnlocked(time, index))
    {
        return false;
    }
    // The stored memory itself is handed out, not a copy; it stays valid only until the block is
    // replaced, dropped or cleared.
    data = mBlocks[index].block->GetData();
    count = mBlocks[index].block->GetCount();
    return true;
}

bool awCacheChannel::ReadDataAtTime(void* destination, int32_t count, int32_t time)
{
    const std::lock_guard<std::recursive_mutex> lock(mMutex);
    size_t index = 0;
    const size_t elementSize = GetElementSize(mDataType);
    // Refused for types without an element size, for a missing time, and when count differs from
    // the stored count; for example, 4 FloatVectorArray elements copy 12 floats.
    if (elementSize == 0 || !FindDataBlockUnlocked(time, index) || mBlocks[index].block->GetCount() != count)
    {
        return false;
    }
    const size_t bytes = static_cast<size_t>(count) * elementSize;
    // A zero count succeeds without touching destination.
    if (bytes > 0)
    {
        if (destination == nullptr || mBlocks[index].block->GetData() == nullptr)
        {
            return false;
        }
        std::memcpy(destination, mBlocks[index].block->GetData(), bytes);
    }
    return true;
}

size_t awCacheChannel::GetDataBlockCount()
{
    const std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mBlocks.size();
}

void awCacheChannel::DropDataBlocks(const std::vector<int32_t>& keep)
{
    const std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (size_t i = 0; i < mBlocks.size(); ++i)
    {
        if (std::find(keep.begin(), keep.end(), mBlocks[i].block->GetTime()) == keep.end())
        {
            FreeBlock(mBlocks[i]);
            mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void awCacheChannel::ClearDataBlocks()
{
    const std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Each block is freed before the vector is emptied; the destructor relies on this as well.
    for (const StoredBlock& stored : mBlocks)
    {
        FreeBlock(stored);
    }
    mBlocks.clear();
}
