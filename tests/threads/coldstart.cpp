// Threads from a cold start: first four threads whose first library call is a
// data-type look-up, released at once; then four managers in four threads,
// each doing the game's load path at once: an import with an embedded clip
// and takes, the current take set, a vertex cache converted, opened and read,
// the nodes evaluated. A program of its own, run whole in one process and its
// tests in this order, so that no library call comes before the threads':
// what the library fills on its first use is raced for too (the look-ups use
// no manager, so what managers fill is still cold for the load path). Run
// under ThreadSanitizer as well (KORVALEN_TSAN).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"

namespace {

const int kThreads = 4;
// Rounds per thread: under a sanitizer, which sees a race in one round, a
// few; in a release build enough that an unguarded list or record shared by
// the threads is hit while it is changed (the heap then breaks within a few
// hundred rounds).
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
const int kRounds = 15;
#else
const int kRounds = 1500;
#endif

const int64_t kTicksPerSecond = 46186158000;
// The points of the game's sheet cache (data/caches/ghost_sheet.*), three
// floats each.
const unsigned int kSheetPoints = 73;
const char* const kTake = "Take 001";

std::string LongValue(int64_t pValue)
{
    return fbxtest::U64Value('L', uint64_t(pValue));
}

// A model with a key-framed take, and a texture and its clip, the clip's
// image embedded. Neither the texture nor the clip has a node of the take,
// so setting it current reports to their error records.
std::string SceneWithEmbeddedClip()
{
    using namespace fbxtest;
    auto lProperty = [](const char* pName, const char* pType, std::vector<std::string> pValues) {
        std::vector<std::string> lValues = {TextValue(pName), TextValue(pType), TextValue("A+")};
        lValues.insert(lValues.end(), pValues.begin(), pValues.end());
        return Field("Property", lValues);
    };
    const Record lModel = Block("Model",
                                {Field("Version", {IntValue(232)}),
                                 Block("Properties60", {lProperty("Lcl Translation", "Lcl Translation",
                                                                  {DoubleValue(0), DoubleValue(1), DoubleValue(0)})})},
                                {TextValue("Model::Pivot"), TextValue("Null")});
    const Record lVideo = Block(
        "Video",
        {Field("Type", {TextValue("Clip")}),
         Block("Properties60", {Field("Property", {TextValue("Path"), TextValue("KString"), TextValue(""),
                                                   TextValue("C:/art/skin.raw")})}),
         Field("RelativeFilename", {TextValue("skin.raw")}), Field("Content", {RawValue(std::string(64, '\x5a'))})},
        {TextValue("Video::Skin"), TextValue("Clip")});
    const Record lTexture =
        Block("Texture",
              {Field("Type", {TextValue("TextureVideoClip")}), Field("Version", {IntValue(202)}),
               Field("Media", {TextValue("Video::Skin")}), Field("FileName", {TextValue("skin.raw")})},
              {TextValue("Texture::Skin"), TextValue("TextureVideoClip")});
    auto lKeys = [](double pFrom, double pTo) {
        // Each key: its time, its value and 'L', linear interpolation.
        return std::vector<std::string>{
            LongValue(0), DoubleValue(pFrom), "CL", LongValue(kTicksPerSecond), DoubleValue(pTo), "CL"};
    };
    const Record lChannel = Block("Channel",
                                  {Block("Channel",
                                         {Block("Channel",
                                                {Field("Default", {DoubleValue(0)}), Field("KeyVer", {IntValue(4005)}),
                                                 Field("KeyCount", {IntValue(2)}), Field("Key", lKeys(0, 90))},
                                                {TextValue("Y")})},
                                         {TextValue("R")})},
                                  {TextValue("Transform")});
    const Record lTakes = Block(
        "Takes", {Field("Current", {TextValue(kTake)}),
                  Block("Take",
                        {Field("FileName", {TextValue("Take_001.tak")}),
                         Field("LocalTime", {LongValue(0), LongValue(kTicksPerSecond)}),
                         Field("ReferenceTime", {LongValue(0), LongValue(kTicksPerSecond)}),
                         Block("Model", {Field("Version", {IntValue(100)}), lChannel}, {TextValue("Model::Pivot")})},
                        {TextValue(kTake)})});
    auto lType = [](const char* pName) {
        return Block("ObjectType", {Field("Count", {IntValue(1)})}, {TextValue(pName)});
    };
    auto lConnect = [](const char* pSource, const char* pDestination) {
        return Field("Connect", {TextValue("OO"), TextValue(pSource), TextValue(pDestination)});
    };
    return BinaryFile(
        6100,
        {HeaderExtension(1003, 6100), Block("Definitions", {lType("Model"), lType("Texture"), lType("Video")}),
         Block("Objects", {lModel, lVideo, lTexture}),
         Block("Connections", {lConnect("Model::Pivot", "Model::Scene"), lConnect("Video::Skin", "Texture::Skin")}),
         lTakes});
}

void CopyFile(const std::string& pFrom, const std::string& pTo)
{
    std::ifstream lIn(pFrom, std::ios::binary);
    std::ofstream lOut(pTo, std::ios::binary);
    lOut << lIn.rdbuf();
}

bool Exists(const std::string& pPath)
{
    struct stat lInfo;
    return stat(pPath.c_str(), &lInfo) == 0;
}

// What one thread works on: its own scene files and its own copy of a vertex
// cache (the conversion writes beside it).
struct Work
{
    std::string mFolder;
    // The scene's bytes, written under a new name each round: each import
    // then writes its clip out to a folder of its own, and the process's list
    // of written files grows in every thread at once.
    const std::string* mSceneBytes = nullptr;
    std::string mCache;
    std::vector<std::string> mFaults;
};

void Fault(Work& pWork, const std::string& pWhat)
{
    // One of each kind is enough to read, and a broken round repeats.
    if (pWork.mFaults.size() < 8)
    {
        pWork.mFaults.push_back(pWhat);
    }
}

void EvaluateNodes(KFbxScene& pScene, KTime pTime)
{
    std::vector<KFbxNode*> lNodes = {pScene.GetRootNode()};
    while (!lNodes.empty())
    {
        KFbxNode* lNode = lNodes.back();
        lNodes.pop_back();
        lNode->GetGlobalFromCurrentTake(pTime);
        for (int i = 0; i < lNode->GetChildCount(); ++i)
        {
            lNodes.push_back(lNode->GetChild(i));
        }
    }
}

void ImportTheCache(KFbxSdkManager& pManager, Work& pWork)
{
    KFbxCache* lCache = KFbxCache::Create(&pManager, "Sheet");
    lCache->SetCacheFileFormat(KFbxCache::eMC);
    lCache->SetCacheFileName("ghost_sheet.xml", pWork.mCache.c_str());
    if (!lCache->ConvertFromMCToPC2(24.0, 0))
    {
        Fault(pWork, std::string("conversion: ") + lCache->GetError().GetLastErrorString());
    }
    if (!lCache->OpenFileForRead())
    {
        Fault(pWork, "the cache does not open");
        return;
    }
    std::vector<float> lPoints(3 * kSheetPoints);
    if (!lCache->Read(0, KTime(kTicksPerSecond / 2), lPoints.data(), kSheetPoints))
    {
        Fault(pWork, "the cache reads nothing at half a second");
    }
}

void LoadRound(Work& pWork, int pRound)
{
    const std::string lName = pWork.mFolder + "/scene" + std::to_string(pRound);
    fbxtest::WriteBytes(lName + ".fbx", *pWork.mSceneBytes);
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    if (!lManager)
    {
        Fault(pWork, "no manager");
        return;
    }
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    if (!lImporter->Initialize((lName + ".fbx").c_str()) || !lImporter->Import(lScene))
    {
        Fault(pWork, std::string("import: ") + lImporter->GetError().GetLastErrorString());
        lManager->Destroy();
        return;
    }
    // False, as the texture and its clip have no node of the take: that is
    // what makes them report.
    (void)lScene->SetCurrentTake(kTake);
    if (std::string(lScene->GetCurrentTakeName()) != kTake)
    {
        Fault(pWork, "the take is not current");
    }
    KFbxVideo* lVideo = lManager->FindVideo("Skin");
    const std::string lMedia = lName + ".fbm/skin.raw";
    if (!lVideo || lVideo->GetFileName() != lMedia || !Exists(lMedia))
    {
        Fault(pWork, std::string("the clip is not written out to its file: ") + (lVideo ? lVideo->GetFileName() : ""));
    }
    if (lScene->GetRootNode()->GetChildCount() != 1)
    {
        Fault(pWork, "the model is not under the root");
    }
    ImportTheCache(*lManager, pWork);
    EvaluateNodes(*lScene, KTime(kTicksPerSecond / 2));
    lManager->Destroy();
}

// Runs pWork(t) in kThreads threads and waits for them; the threads start it
// together, so that their first calls meet.
template <class Work>
void AllAtOnce(Work pWork)
{
    std::atomic<int> lWaiting{kThreads};
    std::vector<std::thread> lThreads;
    for (int t = 0; t < kThreads; ++t)
    {
        lThreads.emplace_back([&lWaiting, &pWork, t] {
            lWaiting.fetch_sub(1);
            while (lWaiting.load() > 0)
            {
                std::this_thread::yield();
            }
            pWork(t);
        });
    }
    for (std::thread& lThread : lThreads)
    {
        lThread.join();
    }
}

// The registry takes in the library's types on its first look-up, while a
// thread that keeps answers may read its generation first: that read waits
// for the filling too. First in the program: no call before it fills the
// registry.
TEST(ColdStart, FirstDataTypeLookUpsFromFourThreads)
{
    unsigned lGeneration[kThreads] = {};
    const KDataType* lFound[kThreads] = {};
    AllAtOnce([&](int t) {
        if (t % 2)
        {
            lFound[t] = KDataTypeFindByName("Vector");
            lGeneration[t] = KDataTypeRegistryGeneration();
        }
        else
        {
            lGeneration[t] = KDataTypeRegistryGeneration();
            lFound[t] = KDataTypeFindByName("Vector");
        }
    });
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_NE(lFound[t], nullptr) << "thread " << t;
        EXPECT_STREQ(lFound[t]->GetName(), "Vector");
        // Every thread saw the registry filled: the same generation.
        EXPECT_EQ(lGeneration[t], lGeneration[0]) << "thread " << t;
    }
}

TEST(ColdStart, FourThreadsLoadScenesWithMediaTakesAndCaches)
{
    // Files only: nothing of the library runs before the threads start.
    TempFolder lRoot("coldstart", MemoryBackedFolder());
    ASSERT_FALSE(lRoot.Path().empty());
    Work lWork[kThreads];
    const std::string lScene = SceneWithEmbeddedClip();
    for (int t = 0; t < kThreads; ++t)
    {
        lWork[t].mFolder = lRoot.Path() + "/thread" + std::to_string(t);
        ASSERT_EQ(mkdir(lWork[t].mFolder.c_str(), 0700), 0);
        lWork[t].mSceneBytes = &lScene;
        lWork[t].mCache = lWork[t].mFolder + "/ghost_sheet.xml";
        for (const char* lName : {"ghost_sheet.xml", "ghost_sheet.mc"})
        {
            CopyFile(std::string(KORVALEN_SOURCE_DIR) + "/data/caches/" + lName, lWork[t].mFolder + "/" + lName);
        }
    }

    AllAtOnce([&lWork](int t) {
        for (int lRound = 0; lRound < kRounds; ++lRound)
        {
            LoadRound(lWork[t], lRound);
        }
    });
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_THAT(lWork[t].mFaults, ::testing::IsEmpty()) << "thread " << t;
    }
}

} // namespace
