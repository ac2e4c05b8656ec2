// The vertex-cache fixtures (a chunked cache in one file and in one file per
// frame, and a point cache), each of their files cut at points spread over
// its length and changed by seeded random bytes, then opened and read through
// the cache object within a time limit and within library memory tied to the
// cache's size; and the same caches opened and read while the library
// allocator refuses one request, for every request they make.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "foundation/memorytesting.h"
#include "foundation/sweeptesting.h"
#include "foundation/tempfolder.h"
#include "foundation/watchdog.h"
#include "tests/components/chunkedcachefixture.h"
#include "tests/fileio/fbxprojecttesting.h"

namespace {
const std::chrono::seconds kReadLimit(20);
// The channels, descriptions and sample blocks of a cache stay within a
// fixed multiple of its bytes on top of what any cache object costs.
const int64_t kBytesPerFileByte = 64;
const int64_t kFixedBytes = 1 << 20;
const int kPoints = 2;
// One frame of the caches: 250 cache ticks of 7,697,693 time ticks.
const int64_t kKTimePerCacheFrame = int64_t(250) * 7697693;

// A cache set: the name the cache object is given, its format, and the file
// of the set that is damaged.
struct CacheSet
{
    const char* mName;
    int mFormat;
    const char* mOpened;
    const char* mDamaged;
};

const CacheSet kSets[] = {
    {"OneFileDescription", KFbxCache::eMC, "c.xml", "c.xml"},
    {"OneFileData", KFbxCache::eMC, "c.xml", "c.mc"},
    {"FilePerFrameDescription", KFbxCache::eMC, "f.xml", "f.xml"},
    {"FilePerFrameData", KFbxCache::eMC, "f.xml", "fFrame1.mc"},
    {"PointCache", KFbxCache::ePC2, "p.pc2", "p.pc2"},
};

// Writes every cache of the sets into the folder.
void WriteCaches(const std::string& pFolder)
{
    const std::vector<cachetest::Channel> lChannels = {
        {"pts", "DoubleVectorArray", "Regular", 250, 0, 750, {0, 250, 500, 750}, kPoints},
        {"b", "FloatVectorArray", "Irregular", 250, 0, 500, {0, 500}, kPoints},
    };
    ASSERT_TRUE(cachetest::WriteCache(pFolder, "c", true, 250, lChannels));
    ASSERT_TRUE(cachetest::WriteCache(pFolder, "f", false, 250, lChannels));
    awPointCache2IO lFile;
    ASSERT_TRUE(lFile.Open((pFolder + "/p.pc2").c_str(), true));
    ASSERT_TRUE(lFile.WriteHeader(kPoints, 3, 0.0f, 1.0f));
    for (int i = 0; i < 3; ++i)
    {
        const float lPoints[kPoints * 3] = {float(i), 1, 2, 3, 4, 5};
        ASSERT_TRUE(lFile.WriteSample(i, lPoints));
    }
}

struct Outcome
{
    // Whether the cache opened, and how many of its reads answered true.
    bool mOpened = false;
    int mReads = 0;
    // A failure of an operation that records one left no code.
    bool mUnexplained = false;
    int mCode = -1;
    std::string mMessage;
    // What the allocation meter saw while the cache opened and read.
    bool mRefusedRequest = false;
    int64_t mPeakBytes = 0;
};

// Opens the cache and reads every channel at every frame, or every frame of a
// point cache, as the game does while drawing, under an allocation meter that
// refuses request pFailRequest (0 for none).
Outcome OpenAndRead(KFbxSdkManager* pManager, const CacheSet& pSet, const std::string& pFolder,
                    uint64_t pFailRequest = 0)
{
    Outcome lOutcome;
    KFbxCache* lCache = KFbxCache::Create(pManager, "");
    lCache->SetCacheFileFormat(pSet.mFormat);
    lCache->SetCacheFileName("", (pFolder + "/" + pSet.mOpened).c_str());
    std::unique_ptr<AllocationMeter> lMeter(new AllocationMeter(pFailRequest));
    lOutcome.mOpened = lCache->OpenFileForRead();
    for (int lFrame = -1; lOutcome.mOpened && lFrame <= 4; ++lFrame)
    {
        double lBuffer[kPoints * 3] = {};
        if (pSet.mFormat == KFbxCache::ePC2)
        {
            if (lCache->ReadFrame(lFrame, lBuffer, kPoints))
            {
                ++lOutcome.mReads;
            }
            else
            {
                lOutcome.mUnexplained = lOutcome.mUnexplained || lCache->GetError().GetLastErrorID() < 0;
            }
            continue;
        }
        for (const char* lChannel : {"pts", "b"})
        {
            const int lIndex = lCache->GetChannelIndex(lChannel);
            lOutcome.mReads += lCache->Read(lIndex, KTime(lFrame * kKTimePerCacheFrame), lBuffer, kPoints) ? 1 : 0;
        }
    }
    lOutcome.mRefusedRequest = lMeter->Failed();
    lOutcome.mPeakBytes = lMeter->PeakBytes();
    lMeter.reset();
    lOutcome.mCode = lCache->GetError().GetLastErrorID();
    lOutcome.mMessage = lCache->GetError().GetLastErrorString();
    lCache->Destroy();
    return lOutcome;
}

class CacheSweepTest : public ::testing::TestWithParam<CacheSet>
{
protected:
    void SetUp() override
    {
        mManager = KFbxSdkManager::Create();
        WriteCaches(mFolder.Path());
        mDamaged = mFolder.Path() + "/" + GetParam().mDamaged;
        mBytes = fbxtest::ReadBytes(mDamaged);
        ASSERT_FALSE(mBytes.empty());
        for (const char* lFile : {"c.xml", "c.mc", "f.xml", "fFrame0.mc", "fFrame1.mc", "fFrame2.mc", "fFrame3.mc"})
        {
            mCacheBytes += int64_t(fbxtest::ReadBytes(mFolder.Path() + "/" + lFile).size());
        }
        // The sound cache opens and reads, so the damage is what any refusal is about.
        const Outcome lWhole = OpenAndRead(mManager, GetParam(), mFolder.Path());
        ASSERT_TRUE(lWhole.mOpened) << lWhole.mMessage;
        ASSERT_GT(lWhole.mReads, 0);
    }

    void TearDown() override { mManager->Destroy(); }

    void ReadDamaged(const std::string& pBytes, const std::string& pWhat)
    {
        fbxtest::WriteBytes(mDamaged, pBytes);
        mWatchdog.Arm(std::string(GetParam().mDamaged) + " " + pWhat);
        const Outcome lOutcome = OpenAndRead(mManager, GetParam(), mFolder.Path());
        mWatchdog.Disarm();
        EXPECT_FALSE(lOutcome.mUnexplained) << pWhat;
        EXPECT_LE(lOutcome.mPeakBytes, kBytesPerFileByte * mCacheBytes + kFixedBytes) << pWhat;
    }

    TempFolder mFolder{"korvalen-cachesweep-", MemoryBackedFolder()};
    Watchdog mWatchdog{kReadLimit};
    KFbxSdkManager* mManager = nullptr;
    std::string mDamaged;
    std::string mBytes;
    int64_t mCacheBytes = 0;
};

void PrintTo(const CacheSet& pSet, std::ostream* pOut)
{
    *pOut << pSet.mName;
}

std::string NameOf(const ::testing::TestParamInfo<CacheSet>& pInfo)
{
    return pInfo.param.mName;
}
} // namespace

TEST_P(CacheSweepTest, CutFilesAreReadOrRefused)
{
    sweeptest::ForEachCut(mBytes,
                          [this](const std::string& pBytes, const std::string& pWhat) { ReadDamaged(pBytes, pWhat); });
}

TEST_P(CacheSweepTest, ChangedBytesAreReadOrRefused)
{
    sweeptest::ForEachChange(mBytes, GetParam().mName, [this](const std::string& pBytes, const std::string& pWhat) {
        ReadDamaged(pBytes, pWhat);
    });
}

INSTANTIATE_TEST_SUITE_P(Caches, CacheSweepTest, ::testing::ValuesIn(kSets), NameOf);

// Each chunked cache as a whole (in one file and in frame files) opened and
// read while one request is refused. The point-cache reader asks the library
// allocator for nothing.
class CacheFailingAllocationTest : public CacheSweepTest
{
};

TEST_P(CacheFailingAllocationTest, EveryRefusedRequestFailsTheOpenOrReadWithTheMemoryCode)
{
    uint64_t lRefused = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        const size_t lFailuresBefore = KMemoryGetFailureCount();
        const Outcome lOutcome = OpenAndRead(mManager, GetParam(), mFolder.Path(), lRequest);
        if (!lOutcome.mRefusedRequest)
        {
            EXPECT_TRUE(lOutcome.mOpened) << lOutcome.mMessage;
            break;
        }
        ASSERT_NE(KMemoryGetFailureCount(), lFailuresBefore) << "request " << lRequest;
        ++lRefused;
        const int lCode = lOutcome.mOpened ? KFbxCache::eERROR_READING_SAMPLES : KFbxCache::eCACHE_FILE_NOT_OPENED;
        EXPECT_EQ(lOutcome.mCode, lCode) << "request " << lRequest << ": " << lOutcome.mMessage;
        EXPECT_EQ(lOutcome.mMessage, "Out of memory") << "request " << lRequest;
    }
    EXPECT_GT(lRefused, 0u);
}

INSTANTIATE_TEST_SUITE_P(Caches, CacheFailingAllocationTest, ::testing::Values(kSets[0], kSets[2]), NameOf);
