// Memory refusals in two threads at once: a limit is kept per thread, and so
// is the count of refusals that work compares before and after, so that a
// request refused on one thread never marks another thread's work failed.
// Run under ThreadSanitizer too (KORVALEN_TSAN).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/fileio/fbxfixtures.h"

namespace {

// The runtime's allocator, except that the pause-th request made on the
// thread that armed it waits there until another thread lets it go on. Set
// before the other thread starts and put back after it ends.
class PauseInAllocation
{
public:
    PauseInAllocation() : mSaved(KMemoryGetFunctions())
    {
        sCurrent = this;
        KMemorySetFunctions({&Alloc, &calloc, &realloc, &free});
    }
    ~PauseInAllocation()
    {
        KMemorySetFunctions(mSaved);
        sCurrent = nullptr;
        tArmed = false;
    }
    PauseInAllocation(const PauseInAllocation&) = delete;
    PauseInAllocation& operator=(const PauseInAllocation&) = delete;

    // From this thread's next request on, the pause-th one waits.
    void Arm(int pPause)
    {
        tArmed = true;
        mLeft.store(pPause);
    }
    // Whether the pause came; when it has not, the waiting side is let go
    // (as if it had) so that a failed expectation never hangs the test.
    bool Disarm()
    {
        tArmed = false;
        if (mLeft.exchange(0) > 0)
        {
            mPaused.set_value();
            return false;
        }
        return true;
    }
    std::future<void> Paused() { return mPaused.get_future(); }
    void Resume() { mResume.set_value(); }

private:
    static void* Alloc(size_t pSize)
    {
        if (tArmed && sCurrent->mLeft.fetch_sub(1) == 1)
        {
            sCurrent->mPaused.set_value();
            sCurrent->mResume.get_future().wait();
        }
        return malloc(pSize);
    }

    static PauseInAllocation* sCurrent;
    static thread_local bool tArmed;
    KMemoryFunctions mSaved;
    std::atomic<int> mLeft{0};
    std::promise<void> mPaused;
    std::promise<void> mResume;
};

PauseInAllocation* PauseInAllocation::sCurrent = nullptr;
thread_local bool PauseInAllocation::tArmed = false;

} // namespace

// An import stopped part-way while another thread runs out of memory under a
// limit of its own: the other thread's count goes up, and the import, which
// never lacked memory, still succeeds.
TEST(Refusals, AnotherThreadsRefusalLeavesThisThreadsImportWhole)
{
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    ASSERT_NE(lManager, nullptr);
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    const std::string lPath = fbxfixtures::Path("scene_ghost_6100_le.fbx");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetError().GetLastErrorString();

    const size_t lFailuresBefore = KMemoryGetFailureCount();
    bool lOtherRefused = false;
    size_t lOtherCounted = 0;
    bool lImported = false;
    {
        PauseInAllocation lPause;
        std::future<void> lPaused = lPause.Paused();
        std::thread lOther([&] {
            lPaused.wait();
            const size_t lOwnBefore = KMemoryGetFailureCount();
            {
                const KMemoryLimitScope lNothing(0);
                void* lBlock = KMemoryAlloc(64);
                lOtherRefused = lBlock == nullptr;
                KMemoryFree(lBlock);
            }
            lOtherCounted = KMemoryGetFailureCount() - lOwnBefore;
            lPause.Resume();
        });
        // Far into the read: the importer has long taken its first reading.
        lPause.Arm(200);
        lImported = lImporter->Import(lScene);
        EXPECT_TRUE(lPause.Disarm()) << "the import made fewer requests than the pause waits for";
        lOther.join();
    }
    EXPECT_TRUE(lOtherRefused);
    EXPECT_EQ(lOtherCounted, 1u);
    EXPECT_TRUE(lImported) << lImporter->GetError().GetLastErrorString();
    EXPECT_EQ(KMemoryGetFailureCount(), lFailuresBefore);
    EXPECT_GT(lScene->GetRootNode()->GetChildCount(), 0);
    lManager->Destroy();
}
