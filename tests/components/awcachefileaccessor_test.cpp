// The cache accessor, driven through the cache-file interface as the cache object drives it:
// frame-file names and listings, reads at, between, before and after samples in both layouts
// with and without the store of read samples, irregular channels, a description that does not
// match its files, and data files whose counts are not backed by their bytes.
#include "fbxfilesdk/components/awCache/awcachefileaccessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/awcachefileinterface.h"
#include "foundation/tempfolder.h"
#include "tests/components/chunkedcachefixture.h"

using awString::IString;
using cachetest::Channel;
using cachetest::Value;

namespace {

// Copies the IString up to its first NUL so gtest can compare it with u"" literals and print it.
std::u16string Wide(const IString& s)
{
    return std::u16string(s.GetData());
}

class AccessorTest : public ::testing::Test
{
protected:
    // Keeps the trailing slash, because names are formed by appending the base name to the
    // directory, as FrameFileNames shows with "dir/".
    std::string Directory() const { return mFolder.Path() + "/"; }

    // Each test gets its own temporary folder with this prefix. The layout tests also make one
    // folder per layout so the layouts do not share files.
    TempFolder mFolder{"korvalen-accessor-"};
};

// Both layouts, with and without the store of read samples; frame files as real
// ones are, without a "TIME" chunk, and as a writer that adds one makes them.
struct Layout
{
    // Whether every frame is in one .mc file, or there is one file per frame.
    bool oneFile;
    // Whether EnableCachedReading turns on the store of read samples.
    bool cached;
    // Whether frame files get a TIME chunk. Only the per-frame layouts below set this.
    bool frameTimeChunks;
};

// Six combinations: one file with and without the store, and per-frame files with each store
// setting, both without and with TIME chunks.
const Layout kLayouts[] = {{true, false, false}, {true, true, false},  {false, false, false},
                           {false, true, false}, {false, false, true}, {false, true, true}};

// A label for failure messages, such as "one file per frame, cached, TIME chunks".
std::string Name(const Layout& layout)
{
    return std::string(layout.oneFile ? "one file" : "one file per frame") + (layout.cached ? ", cached" : "") +
           (layout.frameTimeChunks ? ", TIME chunks" : "");
}

// Writes the channels as a cache "c" in the layout, every 250 ticks, and opens it for reading.
testing::AssertionResult WriteAndOpen(awCacheFileInterface& cache, const TempFolder& folder, const Layout& layout,
                                      const std::vector<Channel>& channels)
{
    if (!cachetest::WriteCache(folder.Path(), "c", layout.oneFile, 250, channels, layout.frameTimeChunks))
    {
        return testing::AssertionFailure() << "cannot write the cache";
    }
    // The directory is passed with its trailing slash, since file names are built by appending.
    if (!cache.OpenCacheForRead("c", (folder.Path() + "/").c_str()))
    {
        return testing::AssertionFailure() << "cannot open the cache";
    }
    return testing::AssertionSuccess();
}

} // namespace

// With 250 ticks per frame, as these cases show, 260 is frame 1 plus 10 ticks, giving
// cFrame1Tick10. Negative times keep only the frame: -10 gives cFrame0 and -260 gives cFrame-1.
TEST(AwCacheFileAccessor, FrameFileNames)
{
    awCacheFileAccessor* accessor = awCacheFileAccessor::Create();
    accessor->SetDirectory(IString(u"dir/"));
    accessor->SetBaseName(IString(u"c"));
    const struct
    {
        int32_t time;
        const char16_t* name;
    } cases[] = {
        {0, u"dir/cFrame0.mc"},   {260, u"dir/cFrame1Tick10.mc"}, {-10, u"dir/cFrame0.mc"},
        {500, u"dir/cFrame2.mc"}, {510, u"dir/cFrame2Tick10.mc"}, {-260, u"dir/cFrame-1.mc"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Wide(accessor->GetFrameFileName(c.time)), c.name) << c.time;
    }
    EXPECT_EQ(Wide(accessor->GetOneFileName()), u"dir/c.mc");
    EXPECT_EQ(Wide(accessor->GetDescriptionFileName()), u"dir/c.xml");
    // The accessor comes from Create and is given back with Release.
    accessor->Release();
}

TEST_F(AccessorTest, ListsOnlyItsOwnFrameFilesInsideTheRange)
{
    // A per-frame description at 250 ticks per frame with a channel from 0 to 1000, so only times
    // 0 to 1000 count.
    cachetest::WriteDescription(mFolder.Path(), "c", false, 250,
                                {{"pts", "DoubleVectorArray", "Regular", 250, 0, 1000, {}}});
    for (const char* name :
         {"cFrame3.mc", "cFrame3Tick125.mc", "otherFrame4.mc", "cFrame40.mc", "cFrame-1.mc", "c.xmlx"})
    {
        std::ofstream(mFolder.Path() + "/" + name) << "x";
    }
    awCacheFileAccessor* accessor = awCacheFileAccessor::Create();
    ASSERT_TRUE(accessor->OpenDescription(IString(u"c"), cachetest::Utf8(Directory())));
    std::vector<int32_t> times;
    ASSERT_TRUE(accessor->ListFrameFiles(times));
    // cFrame3 is 750 and cFrame3Tick125 is 875. otherFrame4 has another base name, cFrame40
    // (10000) and cFrame-1 (-250) lie outside the range, and c.xmlx is not a frame file.
    EXPECT_EQ(times, (std::vector<int32_t>{750, 875}));
    accessor->Release();
}

TEST_F(AccessorTest, RefusesDescriptionsWithoutAPositiveTimePerFrame)
{
    // Rewrites the description for each value and opens it with a new cache object, so each
    // refusal is tested alone.
    for (int32_t timePerFrame : {0, -250})
    {
        cachetest::WriteDescription(mFolder.Path(), "c", true, timePerFrame,
                                    {{"pts", "DoubleVectorArray", "Regular", 250, 0, 500, {}}});
        awCacheFileInterface cache;
        EXPECT_FALSE(cache.OpenCacheForRead("c", Directory().c_str())) << timePerFrame;
    }
}

TEST_F(AccessorTest, LongDescriptionGivesEveryChannelUnderItsName)
{
    // Far longer than one piece of the file handed to the parser, with a name outside
    // ASCII and a repeated name, which is skipped.
    const char* const kTypes[] = {"DoubleVectorArray", "FloatVectorArray", "DoubleArray"};
    // Channel i is written with kTypes[i % 3], so its type id must be kTypeIds[i % 3].
    const int32_t kTypeIds[] = {awCacheChannel::kTypeDoubleVectorArray, awCacheChannel::kTypeFloatVectorArray,
                                awCacheChannel::kTypeDoubleArray};
    const int kCount = 3000;
    std::vector<Channel> channels;
    for (int i = 0; i < kCount; ++i)
    {
        channels.push_back({"shape" + std::to_string(i), kTypes[i % 3], "Regular", 250, 0, 500, {}});
    }
    // Renaming channel 7 means "shape7" must not be found.
    channels[7].name = "forme\xC3\xA9";
    // A second "shape1", appended after all 3000 channels. It is skipped, so the count stays 3000,
    // and index 1 keeps the float type of the first "shape1", not DoubleArray.
    channels.push_back({"shape1", "DoubleArray", "Regular", 250, 0, 500, {}});
    cachetest::WriteDescription(mFolder.Path(), "c", false, 250, channels);

    awCacheFileInterface cache;
    ASSERT_TRUE(cache.OpenCacheForRead("c", Directory().c_str()));
    ASSERT_EQ(cache.GetChannelCount(), kCount);
    for (int i = 0; i < kCount; ++i)
    {
        int32_t index = -1;
        int32_t type = -1;
        ASSERT_TRUE(cache.GetChannelIndex(channels[size_t(i)].name.c_str(), index)) << i;
        EXPECT_EQ(index, i);
        ASSERT_TRUE(cache.GetChannelDataType(index, type));
        EXPECT_EQ(type, kTypeIds[i % 3]) << i;
    }
    int32_t index = -1;
    EXPECT_FALSE(cache.GetChannelIndex("shape7", index));
    // The only name after shape2999 is the repeated "shape1", so "shape3000" is never a channel.
    EXPECT_FALSE(cache.GetChannelIndex("shape3000", index));
}

// Channels are recorded while the description is read, so a description that fails part
// way must take back the ones it recorded, names included: those the accessor had stay,
// under their names, and the names taken back are free for the channels added next, by a
// description or one at a time.
TEST_F(AccessorTest, FailedDescriptionLeavesTheChannelsAsTheyWere)
{
    const int kCount = 40;
    std::vector<Channel> channels;
    for (int i = 0; i < kCount; ++i)
    {
        channels.push_back({"shape" + std::to_string(i), "DoubleArray", "Regular", 250, 0, 500, {}});
    }
    // Forty channels, all ending at 500, which the end-time check below relies on.
    cachetest::WriteDescription(mFolder.Path(), "c", false, 250, channels);
    {
        // Cut inside the last channel element: every channel before it has been recorded.
        std::ifstream whole(Directory() + "c.xml", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        // Cuts the text a little way into the last channel element's start tag, leaving a document
        // that cannot parse.
        std::ofstream(Directory() + "cut.xml", std::ios::binary) << text.substr(0, text.rfind("<channel") + 20);
    }
    const IString directory(Directory().c_str(), awString::kCodePageUtf8);
    for (const bool byDescription : {true, false})
    {
        SCOPED_TRACE(byDescription ? "added again by a description" : "added again one at a time");
        // A new accessor for each pass, so both passes start from the same single channel.
        awCacheFileAccessor* accessor = awCacheFileAccessor::Create();
        int32_t index = -1;
        // "kept" is added before the failing description and holds index 0.
        ASSERT_TRUE(
            accessor->AddChannel(IString(u"kept"), IString(u"Points"), awCacheChannel::kTypeDoubleArray, index));
        EXPECT_FALSE(accessor->OpenDescription(IString(u"cut"), directory));
        EXPECT_EQ(accessor->GetChannelCount(), 1);
        for (const Channel& channel : channels)
        {
            index = -1;
            // None of the forty names survive the failed open, and each FindChannel must report
            // not found.
            EXPECT_FALSE(accessor->FindChannel(IString(channel.name.c_str(), awString::kCodePageUtf8), index))
                << channel.name << " at " << index;
        }
        ASSERT_TRUE(accessor->FindChannel(IString(u"kept"), index));
        EXPECT_EQ(index, 0);

        if (byDescription)
        {
            ASSERT_TRUE(accessor->OpenDescription(IString(u"c"), directory));
        }
        else
        {
            for (int i = 0; i < kCount; ++i)
            {
                const IString name(channels[size_t(i)].name.c_str(), awString::kCodePageUtf8);
                EXPECT_TRUE(accessor->AddChannel(name, IString(u"Points"), awCacheChannel::kTypeDoubleArray, index))
                    << i;
                // Indexes continue from 1 because "kept" holds 0. This also shows that the names
                // freed by the failed open are accepted again.
                EXPECT_EQ(index, i + 1);
            }
        }
        ASSERT_EQ(accessor->GetChannelCount(), kCount + 1);
        for (int i = 0; i < kCount; ++i)
        {
            ASSERT_TRUE(
                accessor->FindChannel(IString(channels[size_t(i)].name.c_str(), awString::kCodePageUtf8), index))
                << i;
            EXPECT_EQ(index, i + 1);
        }
        int32_t end = 0;
        ASSERT_TRUE(accessor->GetChannelEndTime(kCount, end));
        // The description gives each channel an end time of 500. A channel added by AddChannel has
        // none, and reports -1 while GetChannelEndTime still returns true.
        EXPECT_EQ(end, byDescription ? 500 : -1);
        accessor->Release();
    }
}

// A name is compared whole, NULs included, against the names channels keep, which end at
// their first NUL; a channel whose kept name another has already is added but found under
// the first one's index.
TEST(AwCacheFileAccessor, NamesWithNulsAndRepeatedNames)
{
    // Appends each code unit so that NULs inside the view become part of the name.
    const auto Named = [](std::u16string_view text) {
        IString name;
        for (const char16_t c : text)
        {
            name.AppendChar(c);
        }
        return name;
    };
    awCacheFileAccessor* accessor = awCacheFileAccessor::Create();
    const struct
    {
        std::u16string_view name;
        bool added;
    } adds[] = {
        {u"ab", true},
        {u"ab", false},
        {std::u16string_view(u"ab\0c", 4), true},
        {std::u16string_view(u"x\0y", 3), true},
        {std::u16string_view(u"x\0y", 3), true},
        {u"", true},
        {u"", false},
        {std::u16string_view(u"\0", 1), true},
        {u"x", false},
    };
    // Tracing the adds: "ab" takes 0, and a second "ab" is refused. "ab\0c" is new whole and takes
    // 1, kept as "ab". "x\0y" takes 2 and again takes 3, because whole "x\0y" never equals a kept
    // "x". "" takes 4, and a second "" is refused. "\0" takes 5, kept as "". "x" is refused
    // because 2 keeps "x". A refused add still sets index to the current count.
    int32_t count = 0;
    for (const auto& add : adds)
    {
        int32_t index = -1;
        EXPECT_EQ(accessor->AddChannel(Named(add.name), IString(u"Points"), awCacheChannel::kTypeDoubleArray, index),
                  add.added)
            << count;
        EXPECT_EQ(index, count);
        count += add.added ? 1 : 0;
    }
    ASSERT_EQ(accessor->GetChannelCount(), 6);
    const char16_t* const kKept[] = {u"ab", u"ab", u"x", u"x", u"", u""};
    for (int32_t i = 0; i < 6; ++i)
    {
        IString name;
        ASSERT_TRUE(accessor->GetChannelName(i, name));
        EXPECT_EQ(Wide(name), kKept[i]) << i;
    }
    // Finds return the first index with the kept name. A name containing a NUL never matches,
    // since kept names stop at their first NUL.
    const struct
    {
        std::u16string_view name;
        int32_t index; // -1: not found
    } finds[] = {
        {u"ab", 0}, {u"x", 2}, {u"", 4}, {std::u16string_view(u"ab\0c", 4), -1}, {std::u16string_view(u"\0", 1), -1},
        {u"y", -1}};
    for (const auto& find : finds)
    {
        int32_t index = -1;
        EXPECT_EQ(accessor->FindChannel(Named(find.name), index), find.index >= 0) << find.index;
        if (find.index >= 0)
        {
            EXPECT_EQ(index, find.index);
        }
    }
    accessor->Release();
}

// Questions that change nothing may come from several threads at once: a channel asked for
// by two of them at the same time is made once, and both see it.
TEST_F(AccessorTest, ConcurrentQuestionsSeeOneChannelEach)
{
    const int kCount = 4000;
    std::vector<Channel> channels;
    for (int i = 0; i < kCount; ++i)
    {
        // Channel i ends at time i, so a thread can tell from the end time whether it got the
        // channel it asked for.
        channels.push_back({"shape" + std::to_string(i), "DoubleArray", "Regular", 250, 0, i, {}});
    }
    cachetest::WriteDescription(mFolder.Path(), "c", false, 250, channels);
    awCacheFileAccessor* accessor = awCacheFileAccessor::Create();
    ASSERT_TRUE(accessor->OpenDescription(IString(u"c"), cachetest::Utf8(Directory())));
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            // Each thread waits in a busy loop until all four have started, so their questions
            // overlap as much as possible.
            ++ready;
            while (ready.load() < 4)
            {
            }
            for (int32_t i = 0; i < kCount; ++i)
            {
                int32_t end = -1;
                IString name;
                if (!accessor->GetChannelEndTime(i, end) || end != i || !accessor->GetChannelName(i, name) ||
                    name.GetLength() == 0)
                {
                    // Mismatches are counted and checked on the main thread after the threads are
                    // joined, instead of asserting inside the threads.
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    int32_t start = -1;
    int32_t end = -1;
    ASSERT_TRUE(accessor->GetTimeRange(start, end));
    // The range end is the largest channel end, 3999.
    EXPECT_EQ(end, kCount - 1);
    accessor->Release();
}

TEST_F(AccessorTest, ReadsAtBetweenBeforeAndAfterSamples)
{
    // Each read has 2 points of 3 values each. A time of 125 or 375 falls between samples, -100
    // lies before 0 and 900 after 500, so those two read the end samples.
    const std::vector<Channel> channels = {
        {"pts", "DoubleVectorArray", "Regular", 250, 0, 500, {0, 250, 500}},
        {"flt", "FloatVectorArray", "Regular", 250, 0, 500, {0, 250, 500}},
    };
    // Linear interpolation of values linear in time gives the value at that time; reads
    // outside the samples give the nearest end.
    const struct
    {
        int32_t time;
        int32_t valueTime;
    } reads[] = {{250, 250}, {125, 125}, {-100, 0}, {0, 0}, {900, 500}, {500, 500}, {375, 375}, {250, 250}};
    for (const Layout& layout : kLayouts)
    {
        TempFolder folder("korvalen-accessor-");
        awCacheFileInterface cache;
        ASSERT_TRUE(WriteAndOpen(cache, folder, layout, channels)) << Name(layout);
        EXPECT_TRUE(cache.EnableCachedReading(layout.cached));
        int32_t index = -1;
        ASSERT_TRUE(cache.GetChannelIndex("flt", index));
        EXPECT_EQ(index, 1);
        for (const auto& r : reads)
        {
            double points[6] = {};
            // count is the number of points the buffer holds. Six values give two points.
            int32_t count = 2;
            ASSERT_TRUE(cache.ReadChannelData(0, r.time, points, count)) << Name(layout) << " at " << r.time;
            for (size_t i = 0; i < 6; ++i)
            {
                EXPECT_DOUBLE_EQ(points[i], Value(0, r.valueTime, i)) << Name(layout) << " at " << r.time;
            }
            float floats[6] = {};
            count = 2;
            ASSERT_TRUE(cache.ReadChannelData(1, r.time, floats, count)) << Name(layout) << " at " << r.time;
            for (size_t i = 0; i < 6; ++i)
            {
                EXPECT_FLOAT_EQ(floats[i], static_cast<float>(Value(1, r.valueTime, i)))
                    << Name(layout) << " at " << r.time;
            }
        }
        // The count found in the file comes back on a direct read; another count fails.
        double points[9] = {};
        // The file holds 2 points. Without the store the failed read reports that 2 back; with the
        // store count comes back 0.
        int32_t count = 3;
        EXPECT_FALSE(cache.ReadChannelData(0, 250, points, count)) << Name(layout);
        EXPECT_EQ(count, layout.cached ? 0 : 2) << Name(layout);
        // There is no channel at index 2.
        EXPECT_FALSE(cache.ReadChannelData(2, 250, points, count)) << Name(layout);
        EXPECT_TRUE(cache.GetChannelPointCount(0, 300, count));
        // The point count is 2 at 300 too, a time between samples.
        EXPECT_EQ(count, 2);
    }
}

TEST_F(AccessorTest, IrregularChannelsLearnTheirTimesFromTheFiles)
{
    // Samples at 0, 100 and 400, with no rate. The times come from the files, giving a sample
    // count of 3. Reads at 50 and 250 fall between samples, and 399 lies just before the last one.
    const std::vector<Channel> channels = {{"pts", "DoubleVectorArray", "Irregular", 0, 0, 400, {0, 100, 400}}};
    for (const Layout& layout : kLayouts)
    {
        TempFolder folder("korvalen-accessor-");
        awCacheFileInterface cache;
        ASSERT_TRUE(WriteAndOpen(cache, folder, layout, channels)) << Name(layout);
        EXPECT_TRUE(cache.EnableCachedReading(layout.cached));
        EXPECT_FALSE(cache.IsChannelSamplingRegular(0));
        EXPECT_EQ(cache.GetChannelSampleCount(0), 3) << Name(layout);
        for (int32_t time : {100, 250, 50, 399})
        {
            double points[6] = {};
            int32_t count = 2;
            ASSERT_TRUE(cache.ReadChannelData(0, time, points, count)) << Name(layout) << " at " << time;
            EXPECT_DOUBLE_EQ(points[4], Value(0, time, 4)) << Name(layout) << " at " << time;
        }
    }
}

TEST_F(AccessorTest, RegularDescriptionThatMissesItsFilesTurnsIrregular)
{
    // Described every 250 ticks, but the files hold 0, 100 and 500.
    const std::vector<Channel> channels = {{"pts", "DoubleVectorArray", "Regular", 250, 0, 500, {0, 100, 500}}};
    for (const Layout& layout : kLayouts)
    {
        TempFolder folder("korvalen-accessor-");
        awCacheFileInterface cache;
        ASSERT_TRUE(WriteAndOpen(cache, folder, layout, channels)) << Name(layout);
        cache.EnableCachedReading(layout.cached);
        double points[6] = {};
        int32_t count = 2;
        // The value at 50 matches the linear value only if the real sample times 0 and 100 are
        // used, not 0 and 250. After this read the channel reports irregular sampling.
        ASSERT_TRUE(cache.ReadChannelData(0, 50, points, count)) << Name(layout);
        EXPECT_DOUBLE_EQ(points[0], Value(0, 50, 0)) << Name(layout);
        EXPECT_FALSE(cache.IsChannelSamplingRegular(0));
        count = 2;
        // 300 lies between the files' 100 and 500, not between the described 250 and 500.
        ASSERT_TRUE(cache.ReadChannelData(0, 300, points, count)) << Name(layout);
        EXPECT_DOUBLE_EQ(points[0], Value(0, 300, 0)) << Name(layout);
    }
}

TEST_F(AccessorTest, CachedGroupStopsAtAChannelItDoesNotKnow)
{
    // The files hold "extra" before "pts"; the description names only "pts".
    const std::vector<Channel> written = {{"extra", "DoubleVectorArray", "Regular", 250, 0, 250, {0, 250}},
                                          {"pts", "DoubleVectorArray", "Regular", 250, 0, 250, {0, 250}}};
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "c", true, 250, written));
    cachetest::WriteDescription(mFolder.Path(), "c", true, 250, {written[1]});
    awCacheFileInterface cache;
    ASSERT_TRUE(cache.OpenCacheForRead("c", Directory().c_str()));
    cache.EnableCachedReading(true);
    double points[6] = {};
    int32_t count = 2;
    // The group read counts as done, but "pts" never reached the store.
    EXPECT_FALSE(cache.ReadChannelData(0, 0, points, count));
    cache.EnableCachedReading(false);
    count = 2;
    // Without the store the read succeeds. The value is Value(1, 0, 0) because "pts" was written
    // as channel 1.
    EXPECT_TRUE(cache.ReadChannelData(0, 0, points, count));
    EXPECT_DOUBLE_EQ(points[0], Value(1, 0, 0));
}

TEST_F(AccessorTest, CountsNotBackedByTheFileFailCleanly)
{
    const std::vector<Channel> channels = {{"pts", "DoubleVectorArray", "Regular", 250, 0, 250, {0, 250}}};
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "c", true, 250, channels));
    // Every "SIZE" chunk now announces 0x7fffffff elements.
    const std::string path = mFolder.Path() + "/c.mc";
    // The bytes of the one-file cache, read whole so the SIZE chunks can be patched in place.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int patched = 0;
    for (size_t at = bytes.find("SIZE"); at != std::string::npos; at = bytes.find("SIZE", at + 1), ++patched)
    {
        // Overwrites the four bytes starting 8 past each "SIZE" tag.
        bytes.replace(at + 8, 4, "\x7f\xff\xff\xff");
    }
    // One channel written at two times, so two SIZE chunks are expected.
    ASSERT_EQ(patched, 2);
    std::ofstream(path, std::ios::binary) << bytes;

    // Both read paths, at a sample time (0) and between samples (100), plus the point count, must
    // fail and not read past the data.
    for (bool cached : {false, true})
    {
        awCacheFileInterface cache;
        ASSERT_TRUE(cache.OpenCacheForRead("c", Directory().c_str()));
        cache.EnableCachedReading(cached);
        double points[6] = {};
        int32_t count = 2;
        EXPECT_FALSE(cache.ReadChannelData(0, 0, points, count));
        count = 2;
        EXPECT_FALSE(cache.ReadChannelData(0, 100, points, count));
        EXPECT_FALSE(cache.GetChannelPointCount(0, 0, count));
    }
    EXPECT_FALSE(
        awCacheFileInterface::ConvertMCToPC2((Directory() + "c.pc2").c_str(), Directory().c_str(), "c", 0, 250));
    // The failed conversion leaves neither the output file nor its .tmp0 file behind.
    EXPECT_FALSE(std::ifstream(Directory() + "c.pc2").good());
    EXPECT_FALSE(std::ifstream(Directory() + "c.pc2.tmp0").good());
}
