// Vertex caches in several threads at once: each thread opens and reads its
// own copy of one of the game's caches through a cache object of its own
// manager, while another converts a copy to a point cache. The chunk-file
// layer under them shares its context free list and open-stream list among
// all threads and keeps its error code per thread. Run under ThreadSanitizer
// too (KORVALEN_TSAN), where any unguarded shared state shows as a report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/awcachefileinterface.h"
#include "fbxfilesdk/components/awCache/awfile.h"
#include "fbxfilesdk/components/awCache/awlocalfiletransport.h"
#include "fbxfilesdk/components/awCache/awstring.h"
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/components/iff/FLIB/flib.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "foundation/tempfolder.h"
#include "foundation/watchdog.h"

namespace {

namespace fs = std::filesystem;

// Rounds per thread: each opens every data file of its cache and pushes and
// pops chunk contexts hundreds of times, enough for the threads' streams to
// meet in the shared lists many times over.
const int kRounds = 40;
// A hang fails the test instead of stalling the run.
const std::chrono::seconds kLimit(60);
// The frame rate the game converts at: 250 cache ticks a frame.
const double kFrameRate = 24.0;
const int64_t kKTimePerCacheTick = 7697693;

// One of the game's chunked caches: its description's base name, a cache in
// one data file or in one data file per frame.
struct GameCache
{
    const char* mBase;
    const char* mChannel;
};
const GameCache kOneFile = {"ghost_sheet", "SheetShape"};
const GameCache kFilePerFrame = {"velmarck_halo", "HaloShape"};

// Copies the cache's description and data files from the game's data into
// pFolder; the path of the copied description.
std::string CopyCache(const GameCache& pCache, const fs::path& pFolder)
{
    fs::create_directories(pFolder);
    const std::string lBase = pCache.mBase;
    for (const fs::directory_entry& lEntry : fs::directory_iterator(KORVALEN_SOURCE_DIR "/data/caches"))
    {
        const std::string lName = lEntry.path().filename().string();
        if (lName == lBase + ".xml" || lName == lBase + ".mc" || lName.rfind(lBase + "Frame", 0) == 0)
        {
            fs::copy_file(lEntry.path(), pFolder / lName);
        }
    }
    return (pFolder / (lBase + ".xml")).string();
}

std::string FileBytes(const std::string& pPath)
{
    std::ifstream lFile(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

// What one whole read of a cache gives: every sample of its channel, as bytes.
struct Reading
{
    bool mOpened = false;
    std::vector<std::string> mSamples;
    bool operator==(const Reading& pOther) const { return mOpened == pOther.mOpened && mSamples == pOther.mSamples; }
};

// The channel's sample times and element count, asked of the file layer.
struct Shape
{
    int32_t mStart = 0;
    int32_t mEnd = 0;
    int32_t mRate = 0;
    int32_t mPoints = 0;
    size_t mElementSize = 0;
};

Shape ShapeOf(const std::string& pDescription)
{
    const fs::path lPath(pDescription);
    awCacheFileInterface lFile;
    Shape lShape;
    int32_t lType = 0;
    if (lFile.OpenCacheForRead(lPath.stem().string().c_str(), (lPath.parent_path().string() + "/").c_str()) &&
        lFile.GetChannelStartTime(0, lShape.mStart) && lFile.GetChannelEndTime(0, lShape.mEnd) &&
        lFile.GetChannelSamplingRate(0, lShape.mRate) && lFile.GetChannelPointCount(0, lShape.mStart, lShape.mPoints) &&
        lFile.GetChannelDataType(0, lType))
    {
        lShape.mElementSize = awCacheChannel::GetElementSize(lType);
    }
    return lShape;
}

// A cache object of the manager over the chunked cache the description names.
KFbxCache* ChunkedCache(KFbxSdkManager& pManager, const std::string& pDescription)
{
    KFbxCache* lCache = KFbxCache::Create(&pManager, "");
    lCache->SetCacheFileFormat(KFbxCache::eMC);
    lCache->SetCacheFileName(pDescription.c_str(), pDescription.c_str());
    return lCache;
}

// Opens the cache as the game does, through a cache object of the manager,
// and reads every sample of its channel.
Reading ReadCache(KFbxSdkManager& pManager, const std::string& pDescription, const GameCache& pCache,
                  const Shape& pShape)
{
    Reading lReading;
    KFbxCache* lCache = ChunkedCache(pManager, pDescription);
    lReading.mOpened = lCache->OpenFileForRead();
    const int lChannel = lReading.mOpened ? lCache->GetChannelIndex(pCache.mChannel) : -1;
    std::vector<char> lBuffer(static_cast<size_t>(pShape.mPoints) * pShape.mElementSize);
    for (int32_t t = pShape.mStart; lChannel >= 0 && pShape.mRate > 0 && t <= pShape.mEnd; t += pShape.mRate)
    {
        std::fill(lBuffer.begin(), lBuffer.end(), 0);
        const bool lRead = lCache->Read(lChannel, KTime(t * kKTimePerCacheTick), lBuffer.data(),
                                        static_cast<unsigned int>(pShape.mPoints));
        lReading.mSamples.push_back(lRead ? std::string(lBuffer.begin(), lBuffer.end()) : std::string("failed"));
    }
    lCache->Destroy();
    return lReading;
}

// Converts the cache's channel to a point cache beside it, as the game does
// before it opens a cache; the point cache's bytes, empty when it failed.
std::string ConvertCache(KFbxSdkManager& pManager, const std::string& pDescription)
{
    KFbxCache* lCache = ChunkedCache(pManager, pDescription);
    const bool lConverted = lCache->ConvertFromMCToPC2(kFrameRate, 0);
    lCache->Destroy();
    return lConverted ? FileBytes(pDescription.substr(0, pDescription.size() - 3) + "pc2") : std::string();
}

// One thread's work: a cache read or converted again and again, each time
// compared with what the same work gave on one thread alone.
struct Worker
{
    const GameCache* mCache = nullptr;
    bool mConverts = false;
    std::string mDescription;
    Shape mShape;
    Reading mExpectedReading;
    std::string mExpectedPointCache;
    int mDone = 0;
    std::vector<std::string> mFaults;

    void Run(int pRounds)
    {
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        for (int lRound = 0; lRound < pRounds; ++lRound)
        {
            if (mConverts ? ConvertCache(*lManager, mDescription) == mExpectedPointCache
                          : ReadCache(*lManager, mDescription, *mCache, mShape) == mExpectedReading)
            {
                ++mDone;
            }
            else if (mFaults.size() < 5)
            {
                mFaults.push_back(mDescription + ": round " + std::to_string(lRound) + " differs");
            }
        }
        lManager->Destroy();
    }
};

class VertexCacheThreadsTest : public ::testing::Test
{
protected:
    // A worker on a copy of its own in the temporary folder, and what its work
    // gives on this thread alone.
    void AddWorker(const GameCache& pCache, bool pConverts)
    {
        Worker lWorker;
        lWorker.mCache = &pCache;
        lWorker.mConverts = pConverts;
        lWorker.mDescription = CopyCache(pCache, fs::path(mFolder.Path()) / std::to_string(mWorkers.size()));
        lWorker.mShape = ShapeOf(lWorker.mDescription);
        ASSERT_GT(lWorker.mShape.mPoints, 0) << pCache.mBase;
        ASSERT_GT(lWorker.mShape.mElementSize, 0u) << pCache.mBase;
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        if (pConverts)
        {
            lWorker.mExpectedPointCache = ConvertCache(*lManager, lWorker.mDescription);
            ASSERT_FALSE(lWorker.mExpectedPointCache.empty()) << pCache.mBase;
        }
        else
        {
            lWorker.mExpectedReading = ReadCache(*lManager, lWorker.mDescription, pCache, lWorker.mShape);
            ASSERT_TRUE(lWorker.mExpectedReading.mOpened) << pCache.mBase;
            ASSERT_GT(lWorker.mExpectedReading.mSamples.size(), 1u) << pCache.mBase;
            ASSERT_THAT(lWorker.mExpectedReading.mSamples, ::testing::Not(::testing::Contains("failed")));
        }
        lManager->Destroy();
        mWorkers.push_back(lWorker);
    }

    void RunWorkers()
    {
        Watchdog lWatchdog(kLimit);
        lWatchdog.Arm("vertex caches read in " + std::to_string(mWorkers.size()) + " threads");
        std::vector<std::thread> lThreads;
        for (Worker& lWorker : mWorkers)
        {
            lThreads.emplace_back([&lWorker] { lWorker.Run(kRounds); });
        }
        for (std::thread& lThread : lThreads)
        {
            lThread.join();
        }
        lWatchdog.Disarm();
        for (const Worker& lWorker : mWorkers)
        {
            EXPECT_EQ(lWorker.mDone, kRounds) << lWorker.mDescription;
            EXPECT_THAT(lWorker.mFaults, ::testing::IsEmpty());
        }
    }

    TempFolder mFolder{"korvalen-cachethreads-"};
    std::vector<Worker> mWorkers;
};

TEST_F(VertexCacheThreadsTest, TwoThreadsReadTheirOwnCopies)
{
    // One cache in one data file and one in a data file per frame, each read
    // by two threads at once.
    for (const GameCache* lCache : {&kOneFile, &kFilePerFrame})
    {
        SCOPED_TRACE(lCache->mBase);
        mWorkers.clear();
        AddWorker(*lCache, false);
        AddWorker(*lCache, false);
        RunWorkers();
    }
}

TEST_F(VertexCacheThreadsTest, ThreeReadersAndOneConversion)
{
    AddWorker(kOneFile, false);
    AddWorker(kFilePerFrame, false);
    AddWorker(kOneFile, false);
    AddWorker(kOneFile, true);
    RunWorkers();
}

// The file factory serves every thread: while one thread registers transport
// factories, another has transports made for names that only the default
// local factory serves, and each new factory answers its own name at once.
TEST(FileFactoryThreads, RegisteringWhileAnotherThreadCreatesTransports)
{
    struct OneName : awOS::FileTransportFactory
    {
        explicit OneName(const std::string& pName) : mName(pName.c_str(), awString::kCodePageUtf8) {}
        awOS::FileTransport* CreateTransport(const awString::IString& pName) override
        {
            return pName == mName ? new awOS::LocalFileTransport(awString::IString(u"served")) : nullptr;
        }
        const awString::IString mName;
    };
    const int kFactories = 100;
    // Registered factories stay with the file factory until the process ends;
    // a new one is added while the other thread may be asking the older ones.
    static std::deque<OneName> sFactories;
    awOS::FileFactory* lFactory = awOS::FileFactory::GetInstance();
    Watchdog lWatchdog(kLimit);
    lWatchdog.Arm("transport factories registered while another thread creates transports");
    std::atomic<bool> lRegistering{true};
    int lLocalFaults = 0;
    std::thread lCreator([&] {
        const awString::IString lLocal("local.mc", awString::kCodePageUtf8);
        while (lRegistering.load())
        {
            std::unique_ptr<awOS::FileTransport> lTransport(lFactory->CreateTransport(lLocal));
            lLocalFaults += !lTransport || !(lTransport->GetPath() == lLocal);
        }
    });
    int lServedFaults = 0;
    for (int i = 0; i < kFactories; ++i)
    {
        const std::string lName = "korvalen-threads-" + std::to_string(sFactories.size()) + ":x";
        sFactories.emplace_back(lName);
        lFactory->RegisterTransportFactory(&sFactories.back());
        std::unique_ptr<awOS::FileTransport> lTransport(lFactory->CreateTransportFromNarrow(lName.c_str()));
        lServedFaults += !lTransport || !(lTransport->GetPath() == u"served");
    }
    lRegistering.store(false);
    lCreator.join();
    lWatchdog.Disarm();
    EXPECT_EQ(lServedFaults, 0);
    EXPECT_EQ(lLocalFaults, 0);
}

// The chunk-file layer's last error and saved error number belong to the
// thread that caused them: another thread's failure never shows in them.
TEST(FlibErrorState, EachThreadSeesItsOwn)
{
    const std::string lMissing = "/nonexistent-korvalen-folder/cache.mc";
    EXPECT_EQ(FlibOpen(nullptr, "r"), nullptr);
    ASSERT_EQ(gFlibErrorCode, kFlibErrBadOpen);
    errno = EACCES;
    FlibSaveErrno();

    int32_t lOtherAtStart = -1;
    int32_t lOtherAfterFailing = -1;
    int lOtherRestored = -1;
    std::thread([&] {
        lOtherAtStart = gFlibErrorCode;
        errno = ENOSPC;
        FlibSaveErrno();
        EXPECT_EQ(FlibOpen(lMissing.c_str(), "r"), nullptr);
        lOtherAfterFailing = gFlibErrorCode;
        errno = 0;
        FlibRestoreErrno();
        lOtherRestored = errno;
    }).join();

    EXPECT_EQ(lOtherAtStart, kFlibErrNone);
    EXPECT_EQ(lOtherAfterFailing, kFlibErrSystem);
    EXPECT_EQ(lOtherRestored, ENOENT);
    EXPECT_EQ(gFlibErrorCode, kFlibErrBadOpen);
    errno = 0;
    FlibRestoreErrno();
    EXPECT_EQ(errno, EACCES);
    gFlibErrorCode = kFlibErrNone;
}

} // namespace
