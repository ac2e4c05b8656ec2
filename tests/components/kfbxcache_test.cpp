// The cache object: its properties and prefix, the names it looks for on disk, opening,
// reading and writing point caches, and the codes and messages of its error table.
#include "fbxfilesdk/components/awCache/kfbxcache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "fbxfilesdk/components/awCache/awcachechannel.h"
#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "foundation/tempfolder.h"
#include "tests/components/chunkedcachefixture.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// Fixture for the cache tests. It uses mManager from objtest::ManagerTest to create caches. Every
// file a test writes goes under mFolder, a temporary folder whose name starts with the given
// prefix.
class CacheTest : public objtest::ManagerTest
{
protected:
    // Every cache built here is named "c". The format is set before the names, and the relative
    // name is passed before the absolute one, in the same order GetCacheFileName returns them.
    KFbxCache* NewCache(int pFormat, const std::string& pRelative, const std::string& pAbsolute)
    {
        KFbxCache* lCache = KFbxCache::Create(mManager, "c");
        lCache->SetCacheFileFormat(pFormat);
        lCache->SetCacheFileName(pRelative.c_str(), pAbsolute.c_str());
        return lCache;
    }

    // A point cache of two points and three samples; sample i holds i, i + 0.5, ... .
    void WritePointCache(const std::string& pPath)
    {
        awPointCache2IO lFile;
        ASSERT_TRUE(lFile.Open(pPath.c_str(), true));
        // The header declares the two points and three samples that the loop below fills.
        ASSERT_TRUE(lFile.WriteHeader(2, 3, 0.0f, 1.0f));
        for (int i = 0; i < 3; ++i)
        {
            // Six floats hold two points of three values each, which matches the point count of 2
            // that reads pass later.
            float lPoints[6];
            for (int j = 0; j < 6; ++j)
            {
                // Worked example: sample 2 holds 2, 2.5, 3, 3.5, 4, 4.5, the values that
                // ReadsPointCacheFromAbsoluteOrRelativeName expects from frame 2. All of them are
                // exact in float.
                lPoints[j] = static_cast<float>(i) + 0.5f * static_cast<float>(j);
            }
            // A fatal assertion inside this helper returns only from the helper. The calling test
            // goes on, but gtest still marks it failed.
            ASSERT_TRUE(lFile.WriteSample(i, lPoints));
        }
    }

    TempFolder mFolder{"korvalen-cache-"};
};

} // namespace

TEST_F(CacheTest, PropertiesAndPrefix)
{
    KFbxCache* lCache = KFbxCache::Create(mManager, "c");
    ASSERT_NE(lCache, nullptr);
    // A new cache reports the "Cache::" prefix on its name and starts with format eUNKNOWN.
    EXPECT_STREQ(lCache->GetNameWithPrefix().Buffer(), "Cache::c");
    EXPECT_EQ(lCache->GetCacheFileFormat(), KFbxCache::eUNKNOWN);
    EXPECT_TRUE(lCache->SetCacheFileFormat(KFbxCache::eMC));
    EXPECT_EQ(lCache->GetCacheFileFormat(), KFbxCache::eMC);
    lCache->SetCacheFileName("rel\\a.xml", "/abs/a.xml");
    // The outputs are seeded with "x" and "y" so the checks prove that GetCacheFileName overwrites
    // them. The backslash in the relative name comes back unchanged.
    KString lRelative("x"), lAbsolute("y");
    lCache->GetCacheFileName(lRelative, lAbsolute);
    EXPECT_STREQ(lRelative.Buffer(), "rel\\a.xml");
    EXPECT_STREQ(lAbsolute.Buffer(), "/abs/a.xml");
    // The error table holds 13 messages; any code added or removed changes this count.
    EXPECT_EQ(lCache->GetError().GetMessageCount(), 13);

    KFbxObject* lCopy = lCache->Clone(0);
    ASSERT_NE(lCopy, nullptr);
    EXPECT_TRUE(lCopy->Is(KFbxCache::ClassId));
    EXPECT_STREQ(lCopy->GetName(), "c");
    // The clone keeps the class and the name, but its format reads eUNKNOWN even though the
    // original was set to eMC.
    EXPECT_EQ(static_cast<KFbxCache*>(lCopy)->GetCacheFileFormat(), KFbxCache::eUNKNOWN);
}

// Each case builds a fresh cache, runs one call that must fail, and checks the last error ID. A
// message is compared only when it is not empty. A code of -1 means the failure leaves no error ID
// set, as for the point cache of another version and the chunked cache whose data file is missing.
TEST_F(CacheTest, ErrorTable)
{
    const std::string lMissing = mFolder.Path() + "/missing.pc2";
    const std::string lPoints = mFolder.Path() + "/p.pc2";
    WritePointCache(lPoints);
    // A point cache of version 2, and a chunked cache whose one data file is missing.
    const std::string lVersion2 = mFolder.Path() + "/v2.pc2";
    // An explicit count of 16 is needed because the literal has embedded nulls; inserting it with
    // << would stop at the first one.
    std::ofstream(lVersion2, std::ios::binary).write("POINTCACHE2\0\2\0\0\0", 16);
    const std::string lNoData = mFolder.Path() + "/nodata.xml";
    cachetest::WriteDescription(mFolder.Path(), "nodata", true, 250,
                                {{"pts", "DoubleVectorArray", "Regular", 250, 0, 500, {}}});
    // One buffer of six doubles serves every case, enough for two points of three values.
    double lBuffer[6];
    const struct
    {
        const char* name;
        int format;
        std::string absolute;
        // A plain function pointer accepts only captureless lambdas, so each case gets the buffer
        // as an argument instead of capturing it.
        bool (*run)(KFbxCache&, double*);
        int code;
        std::string message;
    } cases[] = {
        {"open without a format", KFbxCache::eUNKNOWN, lPoints,
         [](KFbxCache& c, double*) { return c.OpenFileForRead(); }, KFbxCache::eINVALID_CACHE_FORMAT,
         "Invalid/unspecified cache format"},
        {"open at frame rate 0", KFbxCache::ePC2, lPoints,
         [](KFbxCache& c, double*) { return c.OpenFile(0, 0, 0.0, nullptr, 0, 0, 0.0); },
         KFbxCache::eINVALID_SAMPLING_RATE, "Invalid sampling rate"},
        {"convert at frame rate 0", KFbxCache::eMC, lPoints,
         [](KFbxCache& c, double*) { return c.ConvertFromMCToPC2(0.0, 0); }, KFbxCache::eINVALID_SAMPLING_RATE,
         "Invalid sampling rate"},
        {"channel of a closed cache", KFbxCache::ePC2, lPoints,
         [](KFbxCache& c, double*) { return c.GetChannelIndex("x") >= 0; }, KFbxCache::eCACHE_FILE_NOT_OPENED,
         "Cache file not opened"},
        {"chunked read of a point cache", KFbxCache::ePC2, lPoints,
         [](KFbxCache& c, double* b) { return c.Read(0, KTime(0), b, 2); }, KFbxCache::eINVALID_CACHE_FORMAT,
         "Invalid/unspecified cache format"},
        {"chunked read of a closed cache", KFbxCache::eMC, lPoints,
         [](KFbxCache& c, double* b) { return c.Read(0, KTime(0), b, 2); }, KFbxCache::eCACHE_FILE_NOT_OPENED,
         "Cache file not opened"},
        {"frame read of a chunked cache", KFbxCache::eMC, lPoints,
         [](KFbxCache& c, double* b) { return c.ReadFrame(0, b, 2); }, KFbxCache::eINVALID_CACHE_FORMAT,
         "Invalid/unspecified cache format"},
        {"frame read of a closed cache", KFbxCache::ePC2, lPoints,
         [](KFbxCache& c, double* b) { return c.ReadFrame(0, b, 2); }, KFbxCache::eCACHE_FILE_NOT_OPENED,
         "Cache file not opened"},
        {"frame read of a cache opened for writing", KFbxCache::ePC2, mFolder.Path() + "/w.pc2",
         [](KFbxCache& c, double* b) { return c.OpenFile(1, 0, 1.0, nullptr, 1, 2, 0.0) && c.ReadFrame(0, b, 2); },
         KFbxCache::eINVALID_OPEN_FLAG, "Invalid open flag"},
        {"frame past the samples", KFbxCache::ePC2, lPoints,
         [](KFbxCache& c, double* b) { return c.OpenFileForRead() && c.ReadFrame(3, b, 2); },
         KFbxCache::eERROR_READING_SAMPLES, "Error reading sample data"},
        {"frame of another point count", KFbxCache::ePC2, lPoints,
         [](KFbxCache& c, double* b) { return c.OpenFileForRead() && c.ReadFrame(0, b, 1); },
         KFbxCache::eERROR_READING_SAMPLES, "Error reading sample data"},
        {"point cache of another version", KFbxCache::ePC2, lVersion2,
         [](KFbxCache& c, double*) { return c.OpenFileForRead(); }, -1, ""},
        {"chunked cache without its data file", KFbxCache::eMC, lNoData,
         [](KFbxCache& c, double*) { return c.OpenFileForRead(); }, -1, ""},
        {"missing file", KFbxCache::ePC2, lMissing, [](KFbxCache& c, double*) { return c.OpenFileForRead(); },
         KFbxCache::eCACHE_FILE_NOT_FOUND, ""},
        {"file in a missing folder", KFbxCache::ePC2, mFolder.Path() + "/none/x.pc2",
         [](KFbxCache& c, double*) { return c.OpenFile(1, 0, 1.0, nullptr, 1, 2, 0.0); },
         KFbxCache::eCACHE_FILE_NOT_CREATED, mFolder.Path() + "/none/x Cache file could not be created"},
    };
    // Cases to note: frame 3 is past the three samples 0..2 of p.pc2. A count of 1 differs from
    // the file's two points. OpenFile with a first argument of 1 opens for writing, so a following
    // ReadFrame fails with eINVALID_OPEN_FLAG. A folder that cannot be created gives a message
    // made of the path without its extension followed by " Cache file could not be created".
    for (const auto& c : cases)
    {
        // The relative name "nowhere/missing.pc2" never exists, so each case depends only on its
        // absolute name.
        KFbxCache* lCache = NewCache(c.format, "nowhere/missing.pc2", c.absolute);
        EXPECT_FALSE(c.run(*lCache, lBuffer)) << c.name;
        EXPECT_EQ(lCache->GetError().GetLastErrorID(), c.code) << c.name;
        if (!c.message.empty())
        {
            EXPECT_EQ(lCache->GetError().GetLastErrorString(), c.message) << c.name;
        }
    }
}

TEST_F(CacheTest, MissingFileNamesBothPlacesTried)
{
    // Worked example: both names have their backslashes turned into slashes. The absolute
    // "\no\such\place.pc2" is reported as "/no/such/place.pc2", and "sub\gone.pc2" is joined to
    // the current directory as "<cwd>/sub/gone.pc2", in that order and separated by ", ".
    KFbxCache* lCache = NewCache(KFbxCache::ePC2, "sub\\gone.pc2", "\\no\\such\\place.pc2");
    EXPECT_FALSE(lCache->OpenFileForRead());
    char lCurrent[4096];
    ASSERT_NE(getcwd(lCurrent, sizeof lCurrent), nullptr);
    EXPECT_EQ(std::string(lCache->GetError().GetLastErrorString()),
              "Cache file not found /no/such/place.pc2, " + std::string(lCurrent) + "/sub/gone.pc2");
}

// A relative name is looked for in the current directory unless the cache is
// told not to search there (as a reader tells the caches of a model); without
// any name to look for, an empty one must not stand for the current folder.
TEST_F(CacheTest, RelativeNamesAreLookedForInTheCurrentDirectoryUnlessTurnedOff)
{
    // The current folder's own name as a cache beside it, and caches of the
    // file names inside it.
    const std::string lCurrent = mFolder.Path() + "/sub";
    ASSERT_EQ(mkdir(lCurrent.c_str(), 0700), 0);
    // sub.pc2 sits beside the folder so that the empty-name cases would find a file if an empty
    // name stood for the current folder; those cases must still fail.
    WritePointCache(lCurrent + ".pc2");
    WritePointCache(lCurrent + "/p.pc2");
    // Writes c.xml and its data inside sub, with samples at ticks 0 and 250, so only a search of
    // the current directory can find "c.xml".
    ASSERT_TRUE(cachetest::WriteCache(lCurrent, "c", true, 250,
                                      {{"pts", "DoubleVectorArray", "Regular", 250, 0, 250, {0, 250}}}));
    const struct
    {
        int mFormat;
        const char* mRelative;
        const char* mAbsolute;
        bool mSearch;
        bool mFound;
        std::string mMessage;
    } kCases[] = {
        {KFbxCache::ePC2, "p.pc2", "", true, true, ""},
        {KFbxCache::eMC, "c.xml", "", true, true, ""},
        {KFbxCache::ePC2, "p.pc2", "", false, false, "Cache file not found"},
        {KFbxCache::eMC, "c.xml", "", false, false, "Cache file not found"},
        {KFbxCache::ePC2, "p.pc2", "/no/such/p.pc2", false, false, "Cache file not found /no/such/p.pc2"},
        {KFbxCache::eMC, "c.xml", "/no/such/c.xml", false, false, "Cache file not found /no/such/c.xml"},
        {KFbxCache::ePC2, "", "", true, false, "Cache file not found"},
        {KFbxCache::eMC, "", "", true, false, "Cache file not found"},
    };
    // Results are stored and checked only after the directory is restored. A failing ASSERT inside
    // the loop would return before chdir(lKept) and leave later tests in the wrong directory.
    std::vector<KFbxCache*> lCaches;
    std::vector<bool> lConverted;
    std::vector<bool> lOpened;
    char lKept[4096];
    ASSERT_NE(getcwd(lKept, sizeof lKept), nullptr);
    ASSERT_EQ(chdir(lCurrent.c_str()), 0);
    for (const auto& lCase : kCases)
    {
        lCaches.push_back(NewCache(lCase.mFormat, lCase.mRelative, lCase.mAbsolute));
        // The search flag is set before any convert or open, since both of them look the file up.
        lCaches.back()->SetSearchCurrentDirectory(lCase.mSearch);
        // The && short-circuits, so PC2 cases record false without calling the conversion.
        lConverted.push_back(lCase.mFormat == KFbxCache::eMC && lCaches.back()->ConvertFromMCToPC2(24.0, 0));
        // The open runs after the conversion on the same cache, so an eMC cache must still open
        // after converting.
        lOpened.push_back(lCaches.back()->OpenFileForRead());
    }
    ASSERT_EQ(chdir(lKept), 0);
    for (size_t i = 0; i < lCaches.size(); ++i)
    {
        SCOPED_TRACE(std::string(kCases[i].mRelative) + " | " + kCases[i].mAbsolute + " | " +
                     (kCases[i].mSearch ? "search" : "no search"));
        // Conversion succeeds only for an eMC case that is found. With no absolute name, the
        // not-found message is bare. With an absolute name and no search, it carries only the
        // absolute name.
        EXPECT_EQ(lConverted[i], kCases[i].mFound && kCases[i].mFormat == KFbxCache::eMC);
        EXPECT_EQ(lOpened[i], kCases[i].mFound);
        if (!kCases[i].mFound)
        {
            EXPECT_EQ(lCaches[i]->GetError().GetLastErrorID(), KFbxCache::eCACHE_FILE_NOT_FOUND);
            EXPECT_EQ(std::string(lCaches[i]->GetError().GetLastErrorString()), kCases[i].mMessage);
        }
    }
    // Written by the cache that may search the current directory.
    EXPECT_TRUE(std::ifstream(lCurrent + "/c.pc2").good());
}

TEST_F(CacheTest, ReadsPointCacheFromAbsoluteOrRelativeName)
{
    const std::string lPath = mFolder.Path() + "/p.pc2";
    WritePointCache(lPath);
    char lCurrent[4096];
    ASSERT_NE(getcwd(lCurrent, sizeof lCurrent), nullptr);
    // Inside mFolder, "p.pc2" resolves while "/elsewhere/p.pc2" does not exist, so the open can
    // only succeed through the relative name.
    ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
    KFbxCache* lByRelative = NewCache(KFbxCache::ePC2, "p.pc2", "/elsewhere/p.pc2");
    const bool lOpened = lByRelative->OpenFileForRead();
    // The directory is restored before asserting lOpened, so a failed open does not leave the
    // working directory changed.
    ASSERT_EQ(chdir(lCurrent), 0);
    ASSERT_TRUE(lOpened);

    KFbxCache* lByAbsolute = NewCache(KFbxCache::ePC2, "", lPath);
    ASSERT_TRUE(lByAbsolute->OpenFileForRead());
    for (KFbxCache* lCache : {lByRelative, lByAbsolute})
    {
        double lBuffer[6] = {};
        // Frame 2 with two points fills all six doubles with 2.0, 2.5, 3.0, 3.5, 4.0, 4.5.
        ASSERT_TRUE(lCache->ReadFrame(2, lBuffer, 2));
        for (int j = 0; j < 6; ++j)
        {
            EXPECT_EQ(lBuffer[j], 2.0 + 0.5 * j);
        }
        // A point cache has a single channel, so any name maps to index 0.
        EXPECT_EQ(lCache->GetChannelIndex("anything"), 0);
    }
    // A second open only tells whether the mode matches.
    EXPECT_TRUE(lByAbsolute->OpenFileForRead());
    // The cache is already open for reading, so a request to open it for writing is refused rather
    // than reopening the file.
    EXPECT_FALSE(lByAbsolute->OpenFile(1, 0, 1.0, nullptr, 3, 2, 0.0));
}

TEST_F(CacheTest, CreatesPointCacheWithItsHeader)
{
    const std::string lPath = mFolder.Path() + "/new.pc2";
    KFbxCache* lCache = NewCache(KFbxCache::ePC2, "", lPath);
    // A first argument of 1 opens the file for writing and writes the header at once; the bytes
    // are checked below.
    ASSERT_TRUE(lCache->OpenFile(1, 0, 24.0, nullptr, 4, 3, 10.0));
    // Repeating an open in the mode that is already open succeeds. Asking to read a file opened
    // for writing fails.
    EXPECT_TRUE(lCache->OpenFile(1, 0, 24.0, nullptr, 4, 3, 10.0));
    EXPECT_FALSE(lCache->OpenFileForRead());
    lCache->Destroy(); // closes the file

    FILE* lFile = std::fopen(lPath.c_str(), "rb");
    ASSERT_NE(lFile, nullptr);
    unsigned char lHeader[32];
    // Exactly 32 bytes must be read back, or the memcmp below compares against bytes that were
    // never filled.
    EXPECT_EQ(std::fread(lHeader, 1, sizeof lHeader, lFile), sizeof lHeader);
    std::fclose(lFile);
    const unsigned char lExpected[32] = {'P', 'O', 'I', 'N', 'T', 'C', 'A',  'C',  'H', 'E', '2',  0,    1, 0, 0, 0,
                                         3,   0,   0,   0,   0,   0,   0x20, 0x41, 0,   0,   0x80, 0x3f, 4, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(lHeader, lExpected, sizeof lHeader));
}

TEST_F(CacheTest, ChunkedCacheOpensReadsAndConverts)
{
    // One sample every half second from -0.5 s to 1 s.
    const std::vector<cachetest::Channel> channels = {
        {"pts", "DoubleVectorArray", "Regular", 3000, -3000, 6000, {-3000, 0, 3000, 6000}},
        {"b", "FloatVectorArray", "Regular", 3000, -3000, 6000, {-3000, 0, 3000, 6000}},
    };
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "c", true, 250, channels));
    const std::string lDescription = mFolder.Path() + "/c.xml";
    KFbxCache* lCache = NewCache(KFbxCache::eMC, "", lDescription);
    ASSERT_TRUE(lCache->OpenFileForRead());
    // A null name, an empty name and an unknown name all give index 0, not -1; only "b" maps to 1.
    EXPECT_EQ(lCache->GetChannelIndex(nullptr), 0);
    EXPECT_EQ(lCache->GetChannelIndex(""), 0);
    EXPECT_EQ(lCache->GetChannelIndex("b"), 1);
    EXPECT_EQ(lCache->GetChannelIndex("unknown"), 0);
    int lType = 0;
    ASSERT_TRUE(lCache->GetChannelDataType(1, lType));
    // Channel 1 was declared FloatVectorArray, and the cache reports that type back.
    EXPECT_EQ(lType, awCacheChannel::kTypeFloatVectorArray);

    const struct
    {
        int64_t ticks;
        int32_t cacheTicks;
    } lReads[] = {
        {46186158000, 6000},          // one second
        {-7697692, 0},                // truncated toward zero, not down to -1
        {7697693 * 10 + 7697692, 10}, // between samples
        {-7697693 * 4500LL, -3000},   // before the first sample
        {int64_t(1) << 62, 6000},     // beyond any cache tick: refused
    };
    for (const auto& r : lReads)
    {
        double lPoints[6] = {};
        const bool lRead = lCache->Read(0, KTime(r.ticks), lPoints, 2);
        if (r.ticks == int64_t(1) << 62)
        {
            EXPECT_FALSE(lRead);
            continue;
        }
        ASSERT_TRUE(lRead) << r.ticks;
        // Index 3 is the first value of the second point. Only channel 0, "pts", is read here.
        EXPECT_DOUBLE_EQ(lPoints[3], cachetest::Value(0, r.cacheTicks, 3)) << r.ticks;
    }

    // 24 frames a second: 250 ticks a frame, a sample every 12 frames from frame -12.
    ASSERT_TRUE(lCache->ConvertFromMCToPC2(24.0, 1));
    // Converting writes a separate PC2 file and leaves this cache's own format eMC.
    EXPECT_EQ(lCache->GetCacheFileFormat(), KFbxCache::eMC);
    KFbxCache* lPoints = NewCache(KFbxCache::ePC2, "", mFolder.Path() + "/c.pc2");
    ASSERT_TRUE(lPoints->OpenFileForRead());
    double lBuffer[6] = {};
    ASSERT_TRUE(lPoints->ReadFrame(3, lBuffer, 2));
    // Frame 3 is tick 6000. The expected value goes through float because the PC2 file stores
    // floats.
    EXPECT_DOUBLE_EQ(lBuffer[1], static_cast<float>(cachetest::Value(1, 6000, 1)));
}

TEST_F(CacheTest, ConversionErrors)
{
    const std::vector<cachetest::Channel> channels = {
        {"pts", "DoubleVectorArray", "Regular", 250, 0, 500, {0, 250, 500}}};
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "c", true, 250, channels));
    // One frame file beside a description claiming a million frames.
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "h", false, 250,
                                      {{"pts", "DoubleVectorArray", "Regular", 250, 0, 250000000, {0}}}));
    std::ifstream lIn(mFolder.Path() + "/c.xml", std::ios::binary);
    // d.desc is a byte copy of c.xml, so its conversion fails only because of the name it carries.
    std::ofstream(mFolder.Path() + "/d.desc", std::ios::binary) << lIn.rdbuf();
    const struct
    {
        const char* name;
        int format;
        std::string absolute;
        double rate;
        // Only channel 0 exists in c.xml, so channel 3 is out of range.
        unsigned int channel;
        int code;
        std::string message;
    } cases[] = {
        {"description not named .xml", KFbxCache::eMC, mFolder.Path() + "/d.desc", 24.0, 0,
         KFbxCache::eCONVERSION_FROM_MC_FAILED, "Conversion from MC to PC2 failed"},
        {"channel that is not there", KFbxCache::eMC, mFolder.Path() + "/c.xml", 24.0, 3,
         KFbxCache::eCONVERSION_FROM_MC_FAILED, "Conversion from MC to PC2 failed"},
        {"frames claimed that no file holds", KFbxCache::eMC, mFolder.Path() + "/h.xml", 24.0, 0,
         KFbxCache::eCONVERSION_FROM_MC_FAILED,
         "Conversion from MC to PC2 failed: its range claims more than 100 steps for each sample its data files "
         "hold"},
        {"more than 6000 frames a second", KFbxCache::eMC, mFolder.Path() + "/c.xml", 7000.0, 0,
         KFbxCache::eINVALID_SAMPLING_RATE, "Invalid sampling rate"},
        {"point cache", KFbxCache::ePC2, mFolder.Path() + "/c.xml", 24.0, 0, -1, ""},
        {"missing description", KFbxCache::eMC, "/no/where.xml", 24.0, 0, KFbxCache::eCACHE_FILE_NOT_FOUND,
         "Cache file not found /no/where.xml, /"},
    };
    for (const auto& c : cases)
    {
        // The relative name never exists, so each case depends on its absolute name.
        KFbxCache* lCache = NewCache(c.format, "nowhere/gone.xml", c.absolute);
        EXPECT_FALSE(lCache->ConvertFromMCToPC2(c.rate, c.channel)) << c.name;
        EXPECT_EQ(lCache->GetError().GetLastErrorID(), c.code) << c.name;
        // The not-found message goes on with a name resolved against the current directory.
        std::string lMessage = lCache->GetError().GetLastErrorString();
        if (c.code == KFbxCache::eCACHE_FILE_NOT_FOUND)
        {
            // Only the fixed prefix is compared, because the rest of the not-found message names a
            // path resolved against the current directory, which varies between runs.
            lMessage = lMessage.substr(0, c.message.size());
        }
        EXPECT_EQ(lMessage, c.message) << c.name;
    }
    // No failed conversion leaves a PC2 file behind, including h, whose description claims frames
    // its one data file lacks.
    EXPECT_FALSE(std::ifstream(mFolder.Path() + "/c.pc2").good());
    EXPECT_FALSE(std::ifstream(mFolder.Path() + "/d.pc2").good());
    EXPECT_FALSE(std::ifstream(mFolder.Path() + "/h.pc2").good());
}

TEST_F(CacheTest, CreatesChunkedCaches)
{
    KFbxCache* lOne = NewCache(KFbxCache::eMC, "", mFolder.Path() + "/one.xml");
    // Creating a chunked cache writes its data file beside the description, named after it with
    // ".mc". The channel named at creation becomes index 0.
    ASSERT_TRUE(lOne->OpenFile(1, 0, 24.0, "pts", 0, 0, 0.0));
    EXPECT_TRUE(std::ifstream(mFolder.Path() + "/one.mc").good());
    EXPECT_EQ(lOne->GetChannelIndex("pts"), 0);

    KFbxCache* lMissing = NewCache(KFbxCache::eMC, "", mFolder.Path() + "/none/x.xml");
    EXPECT_FALSE(lMissing->OpenFile(1, 0, 24.0, nullptr, 0, 0, 0.0));
    EXPECT_EQ(lMissing->GetError().GetLastErrorID(), KFbxCache::eCACHE_FILE_NOT_CREATED);
    // The message names the path without its ".xml" extension, followed by " Cache file could not
    // be created", as for point caches.
    EXPECT_STREQ(lMissing->GetError().GetLastErrorString(),
                 (mFolder.Path() + "/none/x Cache file could not be created").c_str());

    KFbxCache* lFast = NewCache(KFbxCache::eMC, "", mFolder.Path() + "/fast.xml");
    // 7000 frames a second is over the 6000 limit also met by ConvertFromMCToPC2, so creation
    // fails before any file is made.
    EXPECT_FALSE(lFast->OpenFile(1, 1, 7000.0, nullptr, 0, 0, 0.0));
    EXPECT_EQ(lFast->GetError().GetLastErrorID(), KFbxCache::eINVALID_SAMPLING_RATE);
}
