// The process-wide state that threads share outside the managers: each piece
// used from four threads at once (under ThreadSanitizer any unguarded write
// shows as a report), and the records kept per thread seen to stay apart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/fileio/kfbxreadphasetimes.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/ksettingsfile.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/keventcallbacklist.h"
#include "fbxfilesdk/object/kfbxobjectmanager.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/fbxfixtures.h"

namespace {

const int kThreads = 4;
const int kRounds = 200;

void CountEvent(void* pUserData, void*, KEventRecord*)
{
    ++*static_cast<int*>(pUserData);
}

struct SharedCase
{
    const char* mName;
    // One round of one thread; pThread tells the threads apart.
    std::function<void(int pThread)> mRound;
};

class SharedStateTest : public ::testing::TestWithParam<SharedCase>
{
};

TEST_P(SharedStateTest, FourThreadsUseItAtOnce)
{
    const std::function<void(int)>& lRound = GetParam().mRound;
    std::vector<std::thread> lThreads;
    for (int t = 0; t < kThreads; ++t)
    {
        lThreads.emplace_back([&lRound, t] {
            for (int i = 0; i < kRounds; ++i)
            {
                lRound(t);
            }
        });
    }
    for (std::thread& lThread : lThreads)
    {
        lThread.join();
    }
}

const SharedCase kSharedCases[] = {
    {"NamedEventLists",
     [](int) {
         // One name for all: the threads make and remove the same list.
         KEventRegistry& lRegistry = KEventRegistry::GetInstance();
         EXPECT_NE(lRegistry.GetList("Shared", true), nullptr);
         lRegistry.RemoveList("Shared");
     }},
    {"ObjectManagerCallbacks",
     [](int) {
         int lCalls = 0;
         ASSERT_TRUE(KFbxObjectManagerRegister(&lCalls, &CountEvent));
         KFbxObjectManagerNotify(nullptr, 0);
         EXPECT_TRUE(KFbxObjectManagerUnregister(&lCalls, &CountEvent));
         EXPECT_GE(lCalls, 1);
     }},
    {"SettingsFolder",
     [](int pThread) {
         SetApplicationSettingsDirectory(pThread % 2 ? "/nonexistent/a" : "/nonexistent/longer/b");
         KSettingsFile lFile("threads.txt", false);
     }},
    {"OutOfRangeCharacter",
     [](int) {
         KString lText("a");
         lText[5] = 'x';
         EXPECT_EQ(lText[7], 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Threads, SharedStateTest, ::testing::ValuesIn(kSharedCases),
                         [](const ::testing::TestParamInfo<SharedCase>& pInfo) {
                             return std::string(pInfo.param.mName);
                         });

// Runs pWork on a thread of its own and waits for it.
void OnAnotherThread(const std::function<void()>& pWork)
{
    std::thread lThread(pWork);
    lThread.join();
}

// A texture's take error lands in its thread's record: another thread's
// record keeps what it had.
TEST(PerThreadState, ATexturesTakeErrorStaysOnItsThread)
{
    KGetTakeNodeErrorState().Clear();
    OnAnotherThread([] {
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        KFbxTexture* lTexture = KFbxTexture::Create(lManager, "Skin");
        EXPECT_FALSE(lTexture->SetCurrentTakeNode("No such take"));
        EXPECT_EQ(KGetTakeNodeErrorState().GetLastErrorID(), 0);
        lManager->Destroy();
    });
    EXPECT_EQ(KGetTakeNodeErrorState().GetLastErrorID(), -1);
    EXPECT_STREQ(KGetTakeNodeErrorState().GetLastErrorString(), "");
}

// A phase record set on one thread is filled by that thread's reads only.
TEST(PerThreadState, ReadPhaseTimesGatherOnlyTheirThreadsReads)
{
    KFbxReadPhaseTimes lMine;
    KFbxReadPhaseTimes::Set(&lMine);
    OnAnotherThread([] {
        EXPECT_EQ(KFbxReadPhaseTimes::Get(), nullptr);
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
        KFbxScene* lScene = KFbxScene::Create(lManager, "");
        const std::string lPath = fbxfixtures::Path("scene_ghost_6100_le.fbx");
        EXPECT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene));
        lManager->Destroy();
    });
    KFbxReadPhaseTimes::Set(nullptr);
    EXPECT_EQ(lMine.mTokens + lMine.mObjects + lMine.mConnections + lMine.mTakes, 0.0);
}

} // namespace
