// The cache-file interface: creating chunked caches for writing, and converting a channel of a
// chunked cache into a point-cache file: regular and irregular channels, both vector types,
// the refused types and steps, and no file left behind by a conversion that fails.
#include "fbxfilesdk/components/awCache/awcachefileinterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/awcachefileiffio.h"
#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "foundation/tempfolder.h"
#include "tests/components/chunkedcachefixture.h"
#include "tests/components/flibtesting.h"

using cachetest::Channel;
using cachetest::Value;

namespace {

// Lists a folder's names apart from "." and "..", sorted so that two listings compare equal
// whatever order readdir returns them in; a folder that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& directory)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
            {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AwCacheFileInterface, ConvertsChannelsToPointCaches)
{
    const std::vector<Channel> channels = {
        {"dbl", "DoubleVectorArray", "Regular", 250, 0, 500, {0, 250, 500}},
        {"flt", "FloatVectorArray", "Regular", 125, 250, 500, {250, 375, 500}},
        // Irregular, converted with a time per frame of 250: 0, 250, ..., 1000 by interpolation.
        {"irr", "DoubleVectorArray", "Irregular", 0, 0, 1000, {0, 1000}},
    };
    const struct
    {
        int32_t channel;
        int32_t samples;
        float startFrame;
        float sampleRate;
        int32_t firstTime;
        int32_t step;
    } cases[] = {
        {0, 3, 0.0f, 1.0f, 0, 250},
        {1, 3, 1.0f, 0.5f, 250, 125},
        {2, 5, 0.0f, 1.0f, 0, 250},
    };
    // Both layouts are converted: a single data file, and one data file per time.
    for (bool oneFile : {true, false})
    {
        for (const auto& c : cases)
        {
            TempFolder folder("korvalen-convert-");
            const std::string dir = folder.Path() + "/";
            ASSERT_TRUE(cachetest::WriteCache(folder.Path(), "c", oneFile, 250, channels));
            // The arguments are the output path, the folder with a trailing slash, the base name,
            // the channel index and the time per frame.
            ASSERT_TRUE(awCacheFileInterface::ConvertMCToPC2((dir + "c.pc2").c_str(), dir.c_str(), "c", c.channel, 250))
                << c.channel;
            awPointCache2IO file;
            ASSERT_TRUE(file.Open((dir + "c.pc2").c_str(), false));
            EXPECT_EQ(file.GetSampleCount(), c.samples);
            EXPECT_EQ(file.GetPointCount(), 2);
            EXPECT_EQ(file.GetStartFrame(), c.startFrame);
            EXPECT_EQ(file.GetSampleRate(), c.sampleRate);
            for (int32_t s = 0; s < c.samples; ++s)
            {
                // Two points of three components each; count passes the number of points the
                // buffer holds.
                float points[6] = {};
                int32_t count = 2;
                ASSERT_TRUE(file.ReadSample(s, points, count));
                // Only the last component of the second point is compared, against the fixture's
                // value for that channel, time and component; for the irregular channel times 250,
                // 500 and 750 are not in the files.
                EXPECT_FLOAT_EQ(points[5],
                                static_cast<float>(Value(static_cast<size_t>(c.channel), c.firstTime + s * c.step, 5)))
                    << c.channel << " sample " << s;
            }
            // The description, the data files (one, or one per time) and the point cache: no
            // temporary file is left.
            EXPECT_EQ(Entries(folder.Path()).size(), oneFile ? 3u : 7u);
        }
    }
}

TEST(AwCacheFileInterface, RefusedConversionsCreateNothing)
{
    const std::vector<Channel> channels = {
        {"dbl", "DoubleVectorArray", "Regular", 250, 0, 500, {0, 250, 500}},
        {"arr", "DoubleArray", "Regular", 250, 0, 500, {0, 250, 500}},
        {"irr", "DoubleVectorArray", "Irregular", 0, 0, 1000, {0, 1000}},
        {"late", "DoubleVectorArray", "Regular", 250, 0, 750, {0, 250, 500}},
        // Two samples claiming the whole 32-bit time range: millions of steps between them.
        {"wide",
         "FloatVectorArray",
         "Irregular",
         0,
         0,
         std::numeric_limits<int32_t>::max(),
         {0, std::numeric_limits<int32_t>::max()}},
    };
    TempFolder folder("korvalen-convert-");
    const std::string dir = folder.Path() + "/";
    ASSERT_TRUE(cachetest::WriteCache(folder.Path(), "c", true, 250, channels));
    const std::vector<std::string> before = Entries(folder.Path());
    const struct
    {
        const char* name;
        const char* base;
        int32_t channel;
        int32_t timePerFrame;
        // Refused for the steps its range claims, which the caller is told.
        bool overclaimed;
    } cases[] = {
        {"DoubleArray channel", "c", 1, 250, false},
        {"channel past the count", "c", 5, 250, false},
        {"negative channel", "c", -1, 250, false},
        {"irregular channel without a step", "c", 2, 0, false},
        {"sample missing from the files", "c", 3, 250, false},
        {"irregular range far wider than its samples", "c", 4, 250, true},
        {"cache that does not open", "missing", 0, 250, false},
    };
    for (const auto& c : cases)
    {
        // The flag starts opposite to the expected value, so each case proves that the call sets
        // it rather than leaving it untouched.
        bool overclaimed = !c.overclaimed;
        EXPECT_FALSE(awCacheFileInterface::ConvertMCToPC2((dir + "out.pc2").c_str(), dir.c_str(), c.base, c.channel,
                                                          c.timePerFrame, &overclaimed))
            << c.name;
        EXPECT_EQ(overclaimed, c.overclaimed) << c.name;
        // A refused conversion leaves the folder exactly as it was: no point cache and no
        // temporary file.
        EXPECT_EQ(Entries(folder.Path()), before) << c.name;
    }
}

TEST(AwCacheFileInterface, ConversionWritesNoMoreThanTheFilesHold)
{
    // The number of frames a description claims, far beyond the one frame file beside it.
    const int32_t kClaimed = 1000000;
    const struct
    {
        const char* name;
        bool oneFile;
        Channel channel;
        int32_t samples; // 0: refused
    } cases[] = {
        {"a million frames claimed beside one frame file",
         false,
         {"pts", "DoubleVectorArray", "Regular", 250, 0, kClaimed * 250, {0}},
         0},
        {"a million ticks claimed beside one frame file",
         false,
         {"pts", "FloatVectorArray", "Regular", 1, 0, kClaimed, {0}},
         0},
        {"a million frames claimed in a one-file cache of one group",
         true,
         {"pts", "DoubleVectorArray", "Regular", 250, 0, kClaimed * 250, {0}},
         0},
        // Frames missing between held ones are read from their neighbours.
        {"two frames missing of five", false, {"pts", "DoubleVectorArray", "Regular", 250, 0, 1000, {0, 500, 1000}}, 5},
    };
    for (const auto& c : cases)
    {
        TempFolder folder("korvalen-convert-");
        const std::string dir = folder.Path() + "/";
        ASSERT_TRUE(cachetest::WriteCache(folder.Path(), "c", c.oneFile, 250, {c.channel})) << c.name;
        const std::vector<std::string> before = Entries(folder.Path());
        // Every case converts channel 0, its only channel.
        const bool converted = awCacheFileInterface::ConvertMCToPC2((dir + "c.pc2").c_str(), dir.c_str(), "c", 0, 250);
        EXPECT_EQ(converted, c.samples > 0) << c.name;
        if (!converted)
        {
            // Neither the point cache nor its temporary file.
            EXPECT_EQ(Entries(folder.Path()), before) << c.name;
            continue;
        }
        awPointCache2IO file;
        ASSERT_TRUE(file.Open((dir + "c.pc2").c_str(), false)) << c.name;
        EXPECT_EQ(file.GetSampleCount(), c.samples) << c.name;
    }
}

TEST(AwCacheFileInterface, AFrameFileReachedByManyNamesBacksOneSample)
{
    // One frame file's data under 21 frame names, and a description claiming 2000 frames:
    // counted once, the file backs no more than 100 steps and the claim is refused before
    // anything is written. Twenty-one files of their own back 2100 steps, and convert.
    const int32_t kNames = 21;
    const int32_t kSteps = 2000;
    enum class Names
    {
        kCopies,
        kHardLinks,
        kSymbolicLinks,
        kBoth
    };
    const struct
    {
        const char* name;
        Names names;
    } cases[] = {
        {"copies", Names::kCopies},
        {"hard links", Names::kHardLinks},
        {"symbolic links", Names::kSymbolicLinks},
        {"hard and symbolic links, and a link to a link", Names::kBoth},
    };
    for (const auto& c : cases)
    {
        TempFolder folder("korvalen-convert-");
        const std::string dir = folder.Path() + "/";
        ASSERT_TRUE(cachetest::WriteCache(folder.Path(), "c", false, 250,
                                          {{"pts", "DoubleVectorArray", "Regular", 250, 0, (kSteps - 1) * 250, {0}}}));
        const std::string first = cachetest::FrameFileName("c", 0, 250);
        std::ifstream in(dir + first, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Tracks the name made last, so the mixed case can link each symbolic link to the one
        // before it and build a chain.
        std::string previous = first;
        for (int32_t frame = 1; frame < kNames; ++frame)
        {
            const std::string name = cachetest::FrameFileName("c", frame * 250, 250);
            // In the mixed case even frames become hard links and odd ones symbolic links.
            const bool hard = c.names == Names::kHardLinks || (c.names == Names::kBoth && frame % 2 == 0);
            if (c.names == Names::kCopies)
            {
                std::ofstream(dir + name, std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            else if (hard)
            {
                // A hard link gives the first file's data a second name in the same folder.
                ASSERT_EQ(link((dir + first).c_str(), (dir + name).c_str()), 0) << c.name;
            }
            else
            {
                // Relative, as links in a cache folder usually are; the mixed case links to
                // the name before, itself a link.
                ASSERT_EQ(symlink((c.names == Names::kBoth ? previous : first).c_str(), (dir + name).c_str()), 0)
                    << c.name;
            }
            previous = name;
        }
        const std::vector<std::string> before = Entries(folder.Path());
        const bool converted = awCacheFileInterface::ConvertMCToPC2((dir + "c.pc2").c_str(), dir.c_str(), "c", 0, 250);
        // Only the copies, files of their own, back the claimed steps; every kind of link must be
        // refused.
        EXPECT_EQ(converted, c.names == Names::kCopies) << c.name;
        if (!converted)
        {
            // Neither the point cache nor its temporary file.
            EXPECT_EQ(Entries(folder.Path()), before) << c.name;
            continue;
        }
        awPointCache2IO file;
        ASSERT_TRUE(file.Open((dir + "c.pc2").c_str(), false)) << c.name;
        EXPECT_EQ(file.GetSampleCount(), kSteps) << c.name;
    }
}

TEST(AwCacheFileInterface, SamplesOfAnotherSizeBackNoSteps)
{
    // Two samples of the converted size, at 0 and 250, and between them ten of one point
    // each: a few bytes apiece that must not buy a hundred steps each. A claim of 1200 steps
    // is refused, one of 200 still converts.
    const int32_t kPoints = 100;
    std::vector<int32_t> times = {0, 250};
    // Adds times 1 to 10 between 0 and 250; after sorting the order is 0, 1, ..., 10, 250.
    for (int32_t t = 1; t <= 10; ++t)
    {
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    const auto writeGroup = [](awCacheFileIffIO& file, int32_t time, bool withTime) {
        // Times that are multiples of 250, here 0 and 250, get 100 points; the ten between get 1
        // point each.
        const int32_t points = time % 250 == 0 ? kPoints : 1;
        const std::vector<double> values(static_cast<size_t>(points) * 3, 1.0);
        // Only the one-file layout writes a "TIME" chunk in each group; frame files get none.
        return file.BeginChannelGroup() && (!withTime || file.WriteTime(time)) &&
               file.WriteChannelName(cachetest::Utf8("pts")) && file.WriteDoubleVectorArray(values.data(), points) &&
               file.EndChannelGroup();
    };
    for (const bool oneFile : {true, false})
    {
        for (const int32_t steps : {1200, 200})
        {
            TempFolder folder("korvalen-convert-");
            const std::string dir = folder.Path() + "/";
            // Only the description is written by the fixture here; the data files are written by
            // hand below.
            cachetest::WriteDescription(folder.Path(), "c", oneFile, 250,
                                        {{"pts", "DoubleVectorArray", "Regular", 250, 0, (steps - 1) * 250, {}}});
            // One data file of every group, or one frame file per group.
            for (size_t first = 0; first < times.size(); first = oneFile ? times.size() : first + 1)
            {
                awCacheFileIffIO file(awCacheFileIO::kModeWrite);
                const std::string name = oneFile ? "c.mc" : cachetest::FrameFileName("c", times[first], 250);
                ASSERT_TRUE(file.Open(cachetest::Utf8(dir + name)) &&
                            file.WriteHeader(cachetest::Utf8("0.1"), times.front(), times.back()));
                for (size_t i = first; i < (oneFile ? times.size() : first + 1); ++i)
                {
                    ASSERT_TRUE(writeGroup(file, times[i], oneFile));
                }
                file.Close();
            }
            const bool converted =
                awCacheFileInterface::ConvertMCToPC2((dir + "c.pc2").c_str(), dir.c_str(), "c", 0, 250);
            EXPECT_EQ(converted, steps == 200) << oneFile << " " << steps;
            awPointCache2IO file;
            // A point cache with exactly the claimed number of samples must exist when, and only
            // when, the conversion succeeded.
            EXPECT_EQ(file.Open((dir + "c.pc2").c_str(), false) && file.GetSampleCount() == steps, converted);
        }
    }
}

TEST(AwCacheFileInterface, ConversionFailingPartWayLeavesNoFile)
{
    // Every frame file is there, but the last one is cut short: the samples before it are
    // written before its read fails.
    TempFolder folder("korvalen-convert-");
    const std::string dir = folder.Path() + "/";
    const Channel channel = {"pts", "DoubleVectorArray", "Regular", 250, 0, 1000, {0, 250, 500, 750, 1000}, 50};
    ASSERT_TRUE(cachetest::WriteCache(folder.Path(), "c", false, 250, {channel}));
    const std::string last = dir + cachetest::FrameFileName("c", 1000, 250);
    std::ifstream in(last, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Keeps only the first half of the last frame file's bytes, so its read fails after the frames
    // before it were read.
    std::ofstream(last, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    const std::vector<std::string> before = Entries(folder.Path());
    EXPECT_FALSE(awCacheFileInterface::ConvertMCToPC2((dir + "c.pc2").c_str(), dir.c_str(), "c", 0, 250));
    // Nothing is left behind, neither the point cache nor a temporary file, though samples were
    // already written.
    EXPECT_EQ(Entries(folder.Path()), before);
}

TEST(AwCacheFileInterface, CacheFilesThatAreNotRegularFilesAreRefused)
{
    const std::vector<Channel> channels = {{"pts", "DoubleVectorArray", "Regular", 250, 0, 250, {0, 250}}};
    const struct
    {
        const char* name;
        const char* replaced; // the file put aside for a FIFO or a folder
        bool folder;
        bool pointCache;
    } cases[] = {
        {"FIFO as the data file", "c.mc", false, false},
        {"FIFO as the description", "c.xml", false, false},
        {"folder as the data file", "c.mc", true, false},
        {"FIFO as the point cache", "c.pc2", false, true},
    };
    for (const auto& c : cases)
    {
        TempFolder folder("korvalen-fifo-");
        const std::string dir = folder.Path() + "/";
        ASSERT_TRUE(cachetest::WriteCache(folder.Path(), "c", true, 250, channels));
        const std::string path = dir + c.replaced;
        // The file is removed first, since mkfifo and mkdir fail on an existing name.
        std::remove(path.c_str());
        ASSERT_EQ(c.folder ? mkdir(path.c_str(), 0700) : mkfifo(path.c_str(), 0600), 0) << c.name;
        // A FIFO opened for reading can block until something writes to it, so the open runs
        // through OpenWithoutHanging with the replaced path.
        const bool opened = flibtesting::OpenWithoutHanging(
            [&c, &dir, &path] {
                if (c.pointCache)
                {
                    awPointCache2IO file;
                    return file.Open(path.c_str(), false);
                }
                awCacheFileInterface cache;
                return cache.OpenCacheForRead("c", dir.c_str());
            },
            path, c.name);
        EXPECT_FALSE(opened) << c.name;
        // Nor does a conversion, which opens the cache the same way.
        EXPECT_TRUE(c.pointCache || !flibtesting::OpenWithoutHanging(
                                        [&dir] {
                                            return awCacheFileInterface::ConvertMCToPC2((dir + "out.pc2").c_str(),
                                                                                        dir.c_str(), "c", 0, 250);
                                        },
                                        path, c.name))
            << c.name;
    }
}

TEST(AwCacheFileInterface, CreatesCachesForWriting)
{
    TempFolder folder("korvalen-create-");
    const std::string dir = folder.Path() + "/";
    {
        awCacheFileInterface cache;
        // Mode 0 with 250 per frame creates "one.mc" at once, whose header is read back below.
        ASSERT_TRUE(cache.CreateCacheForWrite(dir.c_str(), "one", 0, 250));
        int32_t index = -1;
        EXPECT_TRUE(cache.AddChannel("pts", "Points", awCacheChannel::kTypeDoubleVectorArray, index));
        EXPECT_EQ(index, 0);
        // A second channel with the same name is refused.
        EXPECT_FALSE(cache.AddChannel("pts", "Points", awCacheChannel::kTypeDoubleVectorArray, index));
        EXPECT_EQ(cache.GetTimePerFrame(), 250);
    }
    // The one data file holds its header group.
    awCacheFileIffIO reader(awCacheFileIO::kModeRead);
    ASSERT_TRUE(reader.Open(cachetest::Utf8(dir + "one.mc")));
    EXPECT_EQ(reader.GetStartTime(), 0);
    EXPECT_EQ(reader.GetEndTime(), 1);
    reader.Close();

    awCacheFileInterface perFrame;
    EXPECT_TRUE(perFrame.CreateCacheForWrite(dir.c_str(), "frames", 1, 200));
    // Only "one.mc" is in the folder: the per-frame cache wrote no data file, and neither cache a
    // description.
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"one.mc"});
    // Mode 2 and a time per frame of 0 or -5 are each refused.
    for (const auto& mode : {std::pair<int32_t, int32_t>{2, 250}, {0, 0}, {1, -5}})
    {
        awCacheFileInterface refused;
        EXPECT_FALSE(refused.CreateCacheForWrite(dir.c_str(), "x", mode.first, mode.second));
    }
}
