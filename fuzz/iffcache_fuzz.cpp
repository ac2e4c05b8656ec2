// libFuzzer target of the chunked cache files: each input is read as a cache
// data file (header, every channel group with its time, channel names, counts
// and samples, then a search by time and by channel name), and walked chunk
// by chunk through the IFF functions of the stream library beneath it.
#include <cstdint>
#include <vector>

#include "fbxfilesdk/components/awCache/awcachefileiffio.h"
#include "fbxfilesdk/components/iff/FLIB/flib.h"
#include "fbxfilesdk/components/iff/FLIB/iff.h"
#include "fuzz/fuzzinput.h"

namespace {
// Bounds on the walks, which must end whatever the reader answers; the
// reader itself must end each call.
constexpr int kMaxGroups = 1000;
constexpr int kMaxChannels = 64;
constexpr int kMaxChunks = 100000;

// One channel's samples, read as the kind that its position picks, so that
// the three sample readers all see the input.
void ReadSamples(awCacheFileIffIO& pReader, int pChannel)
{
    const int32_t lCount = pReader.ReadArraySize();
    std::vector<double> lDoubles(static_cast<size_t>(lCount) * 3);
    std::vector<float> lFloats(static_cast<size_t>(lCount) * 3);
    switch (pChannel % 3)
    {
    case 0: pReader.ReadDoubleVectorArray(lDoubles.data(), lCount); break;
    case 1: pReader.ReadFloatVectorArray(lFloats.data(), lCount); break;
    default: pReader.ReadDoubleArray(lDoubles.data(), lCount); break;
    }
}

void ReadCache(const awString::IString& pPath)
{
    awCacheFileIffIO lReader(awCacheFileIO::kModeRead);
    if (!lReader.Open(pPath))
    {
        return;
    }
    bool lHaveTime = false;
    int32_t lFirstTime = 0;
    awString::IString lFirstName;
    for (int lGroup = 0; lGroup < kMaxGroups && lReader.EnterNextChannelGroup(); ++lGroup)
    {
        int32_t lTime = 0;
        if (lReader.ReadTime(lTime) && !lHaveTime)
        {
            lHaveTime = true;
            lFirstTime = lTime;
        }
        lReader.GetCurrentTime(lTime);
        for (int lChannel = 0; lChannel < kMaxChannels; ++lChannel)
        {
            awString::IString lName;
            if (!lReader.ReadChannelName(lName))
            {
                continue;
            }
            if (lFirstName.GetLength() == 0)
            {
                lFirstName = lName;
            }
            ReadSamples(lReader, lChannel);
        }
        lReader.ReadInt3();
        lReader.LeaveChannelGroup();
    }
    int32_t lFound = 0;
    if (lHaveTime && lReader.FindTime(lFirstTime, lFound) && lFirstName.GetLength() > 0 &&
        lReader.FindChannelName(lFirstName))
    {
        ReadSamples(lReader, 1);
    }
    lReader.Close();
}

// Every chunk and group of the file, entered and left in order.
void WalkChunks(const char* pPath)
{
    FlibStream* lStream = FlibOpen(pPath, "r");
    if (!lStream)
    {
        return;
    }
    int lDepth = 0;
    for (int lChunk = 0; lChunk < kMaxChunks; ++lChunk)
    {
        uint32_t lTag = 0;
        int32_t lSize = 0;
        const int lHeader = IffReadChunkHeader(lStream, &lTag, &lSize);
        if (lHeader == kIffGroup)
        {
            uint32_t lGroupTag = 0;
            uint32_t lTypeTag = 0;
            if (IffEnterGroup(lStream, &lGroupTag, &lTypeTag) != kFlibErrNone)
            {
                break;
            }
            ++lDepth;
        }
        else if (lHeader == 0)
        {
            IffLoadChunkData(lStream, lSize);
            if (IffEndChunkRead(lStream) != kFlibErrNone)
            {
                break;
            }
        }
        else if (lHeader == kIffEnd && lDepth > 0)
        {
            if (IffLeaveGroup(lStream) != kFlibErrNone)
            {
                break;
            }
            --lDepth;
        }
        else
        {
            break;
        }
    }
    FlibClose(lStream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    const fuzzinput::MemoryFile lInput(pData, pSize);
    if (lInput.Path().empty())
    {
        return 0;
    }
    ReadCache(awString::IString(lInput.Path().c_str(), awString::kCodePageUtf8));
    WalkChunks(lInput.Path().c_str());
    return 0;
}
