// Small chunked caches for the tests of the accessor, the cache-file interface and the cache
// object: an XML description and data files (one file, or one per frame) written through the
// chunk writer, with samples whose values tell their channel, time and position.
#ifndef TESTS_COMPONENTS_CHUNKEDCACHEFIXTURE_H
#define TESTS_COMPONENTS_CHUNKEDCACHEFIXTURE_H

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fbxfilesdk/components/awCache/awcachefileiffio.h"
#include "fbxfilesdk/components/awCache/awstring.h"
#include "tests/formatbytes.h"

namespace cachetest {

struct Channel
{
    std::string name;
    std::string type;     // "DoubleVectorArray", "FloatVectorArray", "DoubleArray"
    std::string sampling; // "Regular" or "Irregular"
    int32_t rate;
    int32_t start;
    int32_t end;
    // The times whose samples the data files hold.
    std::vector<int32_t> times;
    int32_t points = 2;
};

// Value i of the channel's sample at time t: the time in frames of 250 ticks, plus i / 10,
// plus 100 for every channel before it.
inline double Value(size_t channel, int32_t t, size_t i)
{
    return 100.0 * static_cast<double>(channel) + t / 250.0 + static_cast<double>(i) / 10.0;
}

inline size_t ValuesPerElement(const std::string& type)
{
    return type == "DoubleArray" ? 1 : 3;
}

inline awString::IString Utf8(const std::string& text)
{
    return awString::IString(text.c_str(), awString::kCodePageUtf8);
}

inline void WriteDescription(const std::string& directory, const std::string& base, bool oneFile, int32_t timePerFrame,
                             const std::vector<Channel>& channels)
{
    std::ofstream xml(directory + "/" + base + ".xml", std::ios::binary);
    const std::string root = formatbytes::CacheRootA();
    xml << "<?xml version=\"1.0\"?>\n<" << root << ">\n"
        << "  <cacheType Type=\"" << (oneFile ? "OneFile" : "OneFilePerFrame") << "\"/>\n"
        << "  <cacheTimePerFrame TimePerFrame=\"" << timePerFrame << "\"/>\n  <Channels>\n";
    for (const Channel& c : channels)
    {
        xml << "    <channel ChannelType=\"" << c.type << "\" ChannelInterpretation=\"Points\" ChannelName=\"" << c.name
            << "\" SamplingType=\"" << c.sampling << "\" SamplingRate=\"" << c.rate << "\" StartTime=\"" << c.start
            << "\" EndTime=\"" << c.end << "\"/>\n";
    }
    xml << "  </Channels>\n</" << root << ">\n";
}

// The group of one time: every channel that has a sample at that time. A one-file cache
// names each group's time in a "TIME" chunk; real frame files carry none, their name
// gives the time.
inline bool WriteGroup(awCacheFileIffIO& file, int32_t time, const std::vector<Channel>& channels, bool withTime)
{
    bool ok = file.BeginChannelGroup() && (!withTime || file.WriteTime(time));
    for (size_t c = 0; c < channels.size(); ++c)
    {
        const Channel& channel = channels[c];
        bool has = false;
        for (int32_t t : channel.times)
        {
            has = has || t == time;
        }
        if (!has)
        {
            continue;
        }
        const size_t count = static_cast<size_t>(channel.points) * ValuesPerElement(channel.type);
        std::vector<double> doubles(count);
        std::vector<float> floats(count);
        for (size_t i = 0; i < count; ++i)
        {
            doubles[i] = Value(c, time, i);
            floats[i] = static_cast<float>(doubles[i]);
        }
        ok = ok && file.WriteChannelName(Utf8(channel.name));
        if (channel.type == "FloatVectorArray")
        {
            ok = ok && file.WriteFloatVectorArray(floats.data(), channel.points);
        }
        else if (channel.type == "DoubleArray")
        {
            ok = ok && file.WriteDoubleArray(doubles.data(), channel.points);
        }
        else
        {
            ok = ok && file.WriteDoubleVectorArray(doubles.data(), channel.points);
        }
    }
    return file.EndChannelGroup() && ok;
}

inline std::string FrameFileName(const std::string& base, int32_t time, int32_t timePerFrame)
{
    std::string name = base + "Frame" + std::to_string(time / timePerFrame);
    if (time % timePerFrame > 0)
    {
        name += "Tick" + std::to_string(time % timePerFrame);
    }
    return name + ".mc";
}

// The description and the data files; every time of every channel gets a group. Frame
// files get a "TIME" chunk only when asked, as some writers add one.
inline bool WriteCache(const std::string& directory, const std::string& base, bool oneFile, int32_t timePerFrame,
                       const std::vector<Channel>& channels, bool frameTimeChunks = false)
{
    WriteDescription(directory, base, oneFile, timePerFrame, channels);
    std::vector<int32_t> times;
    for (const Channel& channel : channels)
    {
        for (int32_t t : channel.times)
        {
            bool known = false;
            for (int32_t u : times)
            {
                known = known || u == t;
            }
            if (!known)
            {
                times.push_back(t);
            }
        }
    }
    std::sort(times.begin(), times.end());
    bool ok = true;
    if (oneFile)
    {
        awCacheFileIffIO file(awCacheFileIO::kModeWrite);
        ok = file.Open(Utf8(directory + "/" + base + ".mc")) &&
             file.WriteHeader(Utf8("0.1"), times.front(), times.back());
        for (int32_t t : times)
        {
            ok = ok && WriteGroup(file, t, channels, true);
        }
        file.Close();
        return ok;
    }
    for (int32_t t : times)
    {
        awCacheFileIffIO file(awCacheFileIO::kModeWrite);
        ok = ok && file.Open(Utf8(directory + "/" + FrameFileName(base, t, timePerFrame))) &&
             file.WriteHeader(Utf8("0.1"), t, t) && WriteGroup(file, t, channels, frameTimeChunks);
        file.Close();
    }
    return ok;
}

} // namespace cachetest

#endif
