// Cache channels: how added times build a regular grid or turn it into a list, the
// previous and next sample times on both kinds, and the stored data blocks (order by time,
// replacement, copies by count, dropping).
#include "fbxfilesdk/components/awCache/awcachechannel.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using awString::IString;

namespace {

// The two sampling kinds: a regular grid described by start, end and rate, or an explicit list of
// times.
constexpr int32_t kRegular = awCacheChannel::kSamplingRegular;
constexpr int32_t kIrregular = awCacheChannel::kSamplingIrregular;

// Heap-allocated so each loop case can delete its own channel; the type defaults to a double
// array.
awCacheChannel* NewChannel(int32_t type = awCacheChannel::kTypeDoubleArray)
{
    return new awCacheChannel(IString(u"points"), IString(u"Points"), type);
}

TEST(CacheChannelTest, AddedTimesBuildTheSampling)
{
    // With no times the end is -1 and the count 0; a repeated time counts once; times on one step
    // build or extend a regular grid, e.g. {0, 250, -250, 500, 750} spans -250 to 750 at rate 250;
    // {500, 0} gives rate 500; a time off the grid, or one that would skip grid points such as
    // 1000 after {0, 250}, turns the times into a sorted list while the rate keeps its last value.
    const struct
    {
        std::vector<int32_t> added;
        int32_t samplingType;
        int32_t start;
        int32_t end;
        int32_t rate;
        // 64-bit because a grid over the full int32 range holds more than INT_MAX samples.
        int64_t count;
        // The sorted times, filled only in list mode; a regular grid reports an empty list.
        std::vector<int32_t> list;
    } cases[] = {
        {{}, kRegular, 0, -1, 0, 0, {}},
        {{250, 250}, kRegular, 250, 250, 0, 1, {}},
        {{0, 250, 500}, kRegular, 0, 500, 250, 3, {}},
        {{500, 0}, kRegular, 0, 500, 500, 2, {}},
        {{0, 250, 500, 250, 0}, kRegular, 0, 500, 250, 3, {}},
        {{0, 250, -250, 500, 750}, kRegular, -250, 750, 250, 5, {}},
        {{0, 250, 500, 600}, kIrregular, 0, 600, 250, 4, {0, 250, 500, 600}},
        {{0, 250, 100, 100}, kIrregular, 0, 250, 250, 3, {0, 100, 250}},
        {{0, 250, 1000}, kIrregular, 0, 1000, 250, 3, {0, 250, 1000}},
        // Further apart than a rate can hold: kept as a list instead of overflowing.
        {{INT_MIN, INT_MAX}, kIrregular, INT_MIN, INT_MAX, 0, 2, {INT_MIN, INT_MAX}},
        {{INT_MAX, INT_MIN}, kIrregular, INT_MIN, INT_MAX, 0, 2, {INT_MIN, INT_MAX}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.added));
        awCacheChannel* channel = NewChannel();
        for (int32_t t : c.added)
        {
            // Every add succeeds here, including duplicates and the switch to a list.
            EXPECT_TRUE(channel->AddSampleTime(t));
        }
        EXPECT_EQ(channel->GetSamplingType(), c.samplingType);
        EXPECT_EQ(channel->GetStartTime(), c.start);
        EXPECT_EQ(channel->GetEndTime(), c.end);
        EXPECT_EQ(channel->GetSamplingRate(), c.rate);
        EXPECT_EQ(channel->GetSampleCount(), c.count);
        EXPECT_EQ(channel->HasNoSamples(), c.count == 0);
        EXPECT_EQ(channel->GetSampleTimes(), c.list);
        delete channel;
    }
}

TEST(CacheChannelTest, SamplingTypeZeroForgetsTheList)
{
    awCacheChannel channel(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleArray);
    channel.SetSamplingType(kIrregular);
    channel.AddSampleTime(10);
    channel.AddSampleTime(40);
    // Going back to a regular grid empties the listed times rather than keeping them.
    channel.SetSamplingType(kRegular);
    EXPECT_TRUE(channel.GetSampleTimes().empty());
}

// One query and its expected answers; previous and next are only checked when the matching
// has-flag is set.
struct Neighbour
{
    int32_t time;
    bool isSample;
    bool hasPrevious;
    int32_t previous;
    bool hasNext;
    int32_t next;
};

void CheckNeighbours(const awCacheChannel& channel, const std::vector<Neighbour>& cases)
{
    for (const Neighbour& c : cases)
    {
        SCOPED_TRACE(c.time);
        // 12345 rather than 0, so a call that reports a neighbour without writing it cannot pass
        // where the expected time is 0.
        int32_t previous = 12345;
        int32_t next = 12345;
        EXPECT_EQ(channel.IsSampleTime(c.time), c.isSample);
        // ASSERT returns from this helper at the first wrong flag, skipping the remaining queries.
        ASSERT_EQ(channel.GetPreviousSampleTime(c.time, previous), c.hasPrevious);
        if (c.hasPrevious)
        {
            EXPECT_EQ(previous, c.previous);
        }
        ASSERT_EQ(channel.GetNextSampleTime(c.time, next), c.hasNext);
        if (c.hasNext)
        {
            EXPECT_EQ(next, c.next);
        }
    }
}

// On the grid 0 to 1000 at 250, previous and next are strict: 500 gives 250 and 750, off-grid 501
// gives 500 and 750, and -10 gives only a next, 0.
TEST(CacheChannelTest, NeighboursOnARegularGrid)
{
    awCacheChannel channel(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleArray);
    channel.SetSamplingRate(250);
    channel.SetStartTime(0);
    channel.SetEndTime(1000);
    CheckNeighbours(channel, {{-10, false, false, 0, true, 0},
                              {0, true, false, 0, true, 250},
                              {500, true, true, 250, true, 750},
                              {501, false, true, 500, true, 750},
                              {1000, true, true, 750, false, 0},
                              {1200, false, true, 1000, false, 0}});
    // An end off the grid: the last grid time is the last sample.
    channel.SetEndTime(950);
    // The end 950 is off the grid, so the samples are 0, 250, 500 and 750, a count of 4, and 950
    // itself is not a sample.
    EXPECT_EQ(channel.GetSampleCount(), 4);
    CheckNeighbours(
        channel,
        {{900, false, true, 750, false, 0}, {950, false, true, 750, false, 0}, {1200, false, true, 750, false, 0}});
    // The grid reaches the extremes of the time range without overflowing.
    channel.SetStartTime(INT_MIN);
    channel.SetEndTime(INT_MAX);
    channel.SetSamplingRate(INT_MAX);
    // With start INT_MIN and rate INT_MAX the grid points are INT_MIN, -1 and INT_MAX - 1, so 0
    // lies between -1 and INT_MAX - 1 and INT_MAX has only a previous.
    CheckNeighbours(channel, {{INT_MAX, false, true, INT_MAX - 1, false, 0}, {0, false, true, -1, true, INT_MAX - 1}});
}

TEST(CacheChannelTest, NeighboursOfListsAndDegenerateGrids)
{
    awCacheChannel listed(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleArray);
    // In list mode, times added out of order are answered from the sorted list.
    listed.SetSamplingType(kIrregular);
    listed.AddSampleTime(40);
    listed.AddSampleTime(10);
    CheckNeighbours(listed, {{5, false, false, 0, true, 10},
                             {10, true, false, 0, true, 40},
                             {25, false, true, 10, true, 40},
                             {40, true, true, 10, false, 0},
                             {50, false, true, 40, false, 0}});

    // One added time makes a one-point channel: that time has neither neighbour.
    awCacheChannel single(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleArray);
    single.AddSampleTime(100);
    CheckNeighbours(
        single, {{100, true, false, 0, false, 0}, {0, false, false, 0, true, 100}, {200, false, true, 100, false, 0}});

    awCacheChannel empty(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleArray);
    // With no samples every query finds nothing.
    CheckNeighbours(empty, {{0, false, false, 0, false, 0}, {-1, false, false, 0, false, 0}});

    // Several samples but no positive rate: there is no grid to answer from.
    for (int32_t rate : {0, -250})
    {
        awCacheChannel noGrid(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleArray);
        noGrid.SetSamplingRate(rate);
        noGrid.SetEndTime(1000);
        // The count is 0 rather than derived from the span when the rate is not positive.
        EXPECT_EQ(noGrid.GetSampleCount(), 0);
        CheckNeighbours(
            noGrid,
            {{-5, false, false, 0, false, 0}, {500, false, false, 0, false, 0}, {2000, false, false, 0, false, 0}});
        // An off-grid time makes it a list of just that time.
        EXPECT_TRUE(noGrid.AddSampleTime(7));
        // The grid contributes no times, so the list holds only 7.
        EXPECT_EQ(noGrid.GetSampleTimes(), std::vector<int32_t>{7});
    }
}

// Rate 1 over 0 to INT_MAX describes INT_MAX + 1 samples; turning that into a list is refused, so
// adding -7 as a time or as data fails and leaves the grid and the block store unchanged.
TEST(CacheChannelTest, HugeDescribedGridIsNotExpanded)
{
    awCacheChannel channel(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleArray);
    channel.SetSamplingRate(1);
    channel.SetStartTime(0);
    channel.SetEndTime(INT_MAX);
    EXPECT_EQ(channel.GetSampleCount(), int64_t{INT_MAX} + 1);
    EXPECT_FALSE(channel.AddSampleTime(-7));
    EXPECT_EQ(channel.GetSamplingType(), kRegular);
    EXPECT_TRUE(channel.GetSampleTimes().empty());
    double value = 1.0;
    EXPECT_FALSE(channel.AddData(&value, 1, true, -7, true));
    EXPECT_EQ(channel.GetDataBlockCount(), 0u);
}

TEST(CacheChannelTest, DataTypeNamesAreExact)
{
    const struct
    {
        const char16_t* name;
        int32_t type;
    } cases[] = {{u"Double", 1},           {u"DoubleArray", 2}, {u"DoubleVectorArray", 3}, {u"Int32Array", 4},
                 {u"FloatVectorArray", 5}, {u"doublearray", 0}, {u"DoubleArray ", 0},      {u"", 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(awCacheChannel::GetDataTypeFromName(IString(c.name)), c.type);
    }
    // The interpolation mode follows the data type: type 5, float vector arrays, interpolates
    // linearly, while type 4, int32 arrays, takes the previous sample.
    EXPECT_EQ(awCacheChannel(IString(u"a"), IString(u"b"), 5).GetInterpolationMode(),
              awCacheChannel::kInterpolationLinear);
    EXPECT_EQ(awCacheChannel(IString(u"a"), IString(u"b"), 4).GetInterpolationMode(),
              awCacheChannel::kInterpolationPrevious);
}

TEST(CacheChannelTest, StoredBlocksStayInTimeOrderAndAreReplaced)
{
    awCacheChannel channel(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleVectorArray);
    const double first[] = {1, 2, 3, 4, 5, 6};
    const double second[] = {7, 8, 9};
    const double third[] = {10, 11, 12};
    // Blocks at 500 then 0 set rate 500, so 250 is off that grid and the channel becomes a list
    // sorted by time.
    ASSERT_TRUE(channel.AddData(const_cast<double*>(first), 2, true, 500, true));
    ASSERT_TRUE(channel.AddData(const_cast<double*>(second), 1, true, 0, true));
    ASSERT_TRUE(channel.AddData(const_cast<double*>(third), 1, true, 250, true));
    EXPECT_EQ(channel.GetSamplingType(), kIrregular);
    EXPECT_EQ(channel.GetSampleTimes(), (std::vector<int32_t>{0, 250, 500}));
    size_t index = 99;
    // A found block reports its position in time order: 250 is second, index 1.
    ASSERT_TRUE(channel.FindDataBlock(250, index, true));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(channel.FindDataBlock(100, index, false));

    // The copy is the channel's own: the caller's buffer may change.
    void* data = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(channel.GetDataAtTime(data, count, 500));
    EXPECT_NE(data, first);
    EXPECT_EQ(count, 2);
    // A double-vector element is three doubles, so count 2 spans six values and [5] is the last
    // one.
    EXPECT_EQ(static_cast<double*>(data)[5], 6.0);

    // Storing at a stored time replaces the block (and frees the old copy).
    ASSERT_TRUE(channel.AddData(const_cast<double*>(second), 1, true, 500, false));
    EXPECT_EQ(channel.GetDataBlockCount(), 3u);
    double out[6] = {-1, -1, -1, -1, -1, -1};
    // A read asking for a count other than the stored one fails and writes nothing.
    EXPECT_FALSE(channel.ReadDataAtTime(out, 2, 500));
    EXPECT_EQ(out[0], -1.0);
    ASSERT_TRUE(channel.ReadDataAtTime(out, 1, 500));
    EXPECT_EQ(out[0], 7.0);
    EXPECT_EQ(out[2], 9.0);
    EXPECT_EQ(out[3], -1.0);
    // No block is stored at 750, so the read fails.
    EXPECT_FALSE(channel.ReadDataAtTime(out, 1, 750));

    // Dropping takes the first block not wanted, and only that one.
    channel.DropDataBlocks({0, 250, 500});
    // Every stored time is wanted, so nothing is dropped.
    EXPECT_EQ(channel.GetDataBlockCount(), 3u);
    channel.DropDataBlocks({0});
    // Only 0 is wanted: 250, the first unwanted block, goes, and 500 stays until the next call.
    EXPECT_EQ(channel.GetDataBlockCount(), 2u);
    EXPECT_FALSE(channel.FindDataBlock(250, index, true));
    channel.DropDataBlocks({});
    // With nothing wanted, the first block, at 0, goes, leaving the one at 500.
    EXPECT_EQ(channel.GetDataBlockCount(), 1u);
    EXPECT_TRUE(channel.FindDataBlock(500, index, true));
    channel.ClearDataBlocks();
    EXPECT_EQ(channel.GetDataBlockCount(), 0u);
}

TEST(CacheChannelTest, UncopiedBlocksKeepTheCallersMemory)
{
    float points[3] = {1, 2, 3};
    {
        awCacheChannel channel(IString(u"a"), IString(u"b"), awCacheChannel::kTypeFloatVectorArray);
        // With the copy flag false the channel keeps the caller's pointer, so data reads back as
        // points itself and points must outlive the channel.
        ASSERT_TRUE(channel.AddData(points, 1, false, 0, true));
        void* data = nullptr;
        int32_t count = 0;
        ASSERT_TRUE(channel.GetDataAtTime(data, count, 0));
        EXPECT_EQ(data, points);
    }
    // A type this layer cannot hold is never copied, and reads of it fail.
    int32_t ints[2] = {4, 5};
    awCacheChannel channel(IString(u"a"), IString(u"b"), awCacheChannel::kTypeInt32Array);
    ASSERT_TRUE(channel.AddData(ints, 2, true, 0, true));
    void* data = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(channel.GetDataAtTime(data, count, 0));
    EXPECT_EQ(data, ints);
    int32_t out[2] = {};
    // Reading into a buffer fails for this type even with the stored count.
    EXPECT_FALSE(channel.ReadDataAtTime(out, 2, 0));
    // A negative count is refused.
    EXPECT_FALSE(channel.AddData(ints, -1, true, 0, true));
}

TEST(CacheChannelTest, EachBlockKeepsItsOwnOwnership)
{
    // Blocks stored with and without a copy side by side: the channel frees its copies,
    // whichever kind came last, and never the caller's memory.
    std::vector<double> callers[] = {{1, 2, 3}, {4, 5, 6}};
    const double copied[] = {7, 8, 9};
    {
        awCacheChannel channel(IString(u"a"), IString(u"b"), awCacheChannel::kTypeDoubleVectorArray);
        ASSERT_TRUE(channel.AddData(callers[0].data(), 1, false, 0, true));
        ASSERT_TRUE(channel.AddData(const_cast<double*>(copied), 1, true, 250, true));
        ASSERT_TRUE(channel.AddData(callers[1].data(), 1, false, 500, true));
        ASSERT_TRUE(channel.AddData(const_cast<double*>(copied), 1, true, 750, true));
        // Replacing the caller's block by a copy leaves the caller's memory alone.
        ASSERT_TRUE(channel.AddData(const_cast<double*>(copied), 1, true, 0, false));
        // Keeping 0, 250 and 750 drops the block at 500, the caller's second buffer, without
        // freeing it.
        channel.DropDataBlocks({0, 250, 750});
        EXPECT_EQ(channel.GetDataBlockCount(), 3u);
    }
    // After the channel is gone, both caller buffers still hold their values.
    EXPECT_EQ(callers[0][2], 3.0);
    EXPECT_EQ(callers[1][0], 4.0);
}

} // namespace
