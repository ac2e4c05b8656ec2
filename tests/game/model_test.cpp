// The model wrapper and its animation clock without a window: the timers the
// clock arms are recorded instead of handed to GLUT. A real model file (the
// fixture script's ghost scene) is loaded in a folder of its own.
#include "ghost_folder.h"
#include "model.h"
#include "texture_record.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "foundation/tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kTicksPerMs = 46186158;
// One frame at 30 and at 24 frames per second.
constexpr int64_t kFrame30 = 1539538600;
constexpr int64_t kFrame24 = 1924423250;

struct ArmedTimer
{
    unsigned int milliseconds;
    void (*callback)(int);
    int value;
};

std::vector<ArmedTimer> gArmed;

void recordTimer(unsigned int milliseconds, void (*callback)(int), int value)
{
    gArmed.push_back({milliseconds, callback, value});
}

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gArmed.clear();
        mPreviousArm = setAnimationTimerArm(recordTimer);
        mSaved = {gAnimStart, gAnimStop, gAnimCurrent, gAnimPeriod, gAnimState, gPoseIndex, gSceneImported};
        gAnimStart = gAnimStop = gAnimCurrent = gAnimPeriod = KTime(0);
        gAnimState = 4;
        gSceneImported = false;
    }

    void TearDown() override
    {
        setAnimationTimerArm(mPreviousArm);
        gAnimStart = mSaved.start;
        gAnimStop = mSaved.stop;
        gAnimCurrent = mSaved.current;
        gAnimPeriod = mSaved.period;
        gAnimState = mSaved.state;
        gPoseIndex = mSaved.pose;
        gSceneImported = mSaved.imported;
    }

    struct Clock
    {
        KTime start, stop, current, period;
        int state, pose;
        bool imported;
    };
    Clock mSaved{};
    TimerArmFunction mPreviousArm = nullptr;
};

TEST_F(ModelTest, AnimationStatesPickTheirClipsAndIgnoreEverythingElse)
{
    struct Case
    {
        int state;
        int expectedState;
        int startMs, stopMs, currentMs;
    };
    // Each row starts from the clock the row before left (current moved on
    // to 999 ms), so a row that changes nothing keeps the earlier clip.
    const Case cases[] = {
        {0, 0, 416, 1250, 416},   {2, 2, 1458, 2292, 1458}, {2, 2, 1458, 2292, 999},
        {3, 3, 2500, 3333, 2500}, {1, 3, 2500, 3333, 999},  {5, 3, 2500, 3333, 999},
        {-1, 3, 2500, 3333, 999}, {4, 4, 0, 0, 0},          {0, 0, 416, 1250, 416},
    };
    Model model;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        model.setAnimationState(c.state);
        EXPECT_EQ(gAnimState, c.expectedState);
        EXPECT_EQ(Model::currentAnimationState(), c.expectedState);
        EXPECT_EQ(gAnimStart.Get(), c.startMs * kTicksPerMs);
        EXPECT_EQ(gAnimStop.Get(), c.stopMs * kTicksPerMs);
        EXPECT_EQ(gAnimCurrent.Get(), c.currentMs * kTicksPerMs);
        gAnimCurrent.SetMilliSeconds(999);
    }
}

TEST_F(ModelTest, EachTimerCallbackMovesTheClockTwoFramesAndWrapsAtTheClipEnd)
{
    Model model;
    gAnimPeriod = KTime(kFrame30);
    model.setAnimationState(0);
    const int64_t start = 416 * kTicksPerMs;
    const int64_t stop = 1250 * kTicksPerMs;
    // Twelve steps of two frames stay inside 416..1250 ms; the thirteenth
    // would pass 1250 ms and sets the clock back to the start.
    for (int step = 1; step <= 13; ++step)
    {
        onAnimationTimer(0);
        const int64_t expected = step < 13 ? start + step * 2 * kFrame30 : start;
        EXPECT_EQ(gAnimCurrent.Get(), expected) << step;
        EXPECT_LE(gAnimCurrent.Get(), stop);
    }
    ASSERT_EQ(gArmed.size(), 13u);
    for (const ArmedTimer& armed : gArmed)
    {
        EXPECT_EQ(armed.milliseconds, 16u);
        EXPECT_EQ(armed.callback, onAnimationTimer);
        EXPECT_EQ(armed.value, 0);
    }

    // Standing: start and stop are both 0, so the callbacks only re-arm.
    model.setAnimationState(4);
    gArmed.clear();
    for (int i = 0; i < 3; ++i)
        onAnimationTimer(0);
    EXPECT_EQ(gAnimCurrent.Get(), 0);
    EXPECT_EQ(gArmed.size(), 3u);
}

TEST_F(ModelTest, TimersAreNeverArmedForLessThanOneMillisecond)
{
    // Halving periods of 0, 1 and 3 ms gives 0, 0 and 1 ms.
    const struct
    {
        int64_t periodMs;
        unsigned int delay;
    } cases[] = {{0, 1}, {1, 1}, {3, 1}, {5, 2}};
    for (const auto& c : cases)
    {
        gArmed.clear();
        gAnimPeriod.SetMilliSeconds(c.periodMs);
        onAnimationTimer(0);
        ASSERT_EQ(gArmed.size(), 1u);
        EXPECT_EQ(gArmed[0].milliseconds, c.delay) << c.periodMs;
    }
}

TEST_F(ModelTest, SetTakeBeforeAnyImportOnlyRecordsTheTake)
{
    gAnimStart.SetMilliSeconds(7);
    Model model;
    testing::internal::CaptureStdout();
    model.setTake(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "take set: 1\n");
    EXPECT_EQ(model.takeIndex(), 1);
    EXPECT_EQ(gAnimStart.Get(), 7 * kTicksPerMs);
}

TEST_F(ModelTest, SetTakeOnAModelWithoutTakeNamesDoesNothingOnceAnotherSceneIsImported)
{
    gSceneImported = true;
    Model model;
    testing::internal::CaptureStdout();
    model.setTake(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "take set: 3\nsetting take... \n");
    EXPECT_EQ(gAnimStop.Get(), 0);
}

TEST_F(ModelTest, LoadsTheGhostPreparesItsSceneAndArmsOneTimerChain)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    ASSERT_NE(manager, nullptr);
    {
        GhostFolder folder;
        testing::internal::CaptureStdout();
        Model ghost(KString("ghost.fbx"), manager);
        std::string built = testing::internal::GetCapturedStdout();
        EXPECT_EQ(built.rfind("Importer initialized for ghost.fbx\nCOUNT: ", 0), 0u) << built;
        EXPECT_EQ(gPoseIndex, -1);
        EXPECT_TRUE(gArmed.empty());

        testing::internal::CaptureStdout();
        ASSERT_TRUE(ghost.load());
        std::string loaded = testing::internal::GetCapturedStdout();
        EXPECT_NE(loaded.find("\nTEEEEEX 1\n"), std::string::npos) << loaded;
        EXPECT_TRUE(gSceneImported);

        // The ghost is set at 24 frames per second: one frame is 41 ms.
        EXPECT_EQ(gAnimPeriod.Get(), kFrame24);
        ASSERT_EQ(gArmed.size(), 1u);
        EXPECT_EQ(gArmed[0].milliseconds, 41u);
        EXPECT_EQ(gArmed[0].callback, onAnimationTimer);

        KFbxScene* scene = ghost.scene();
        ASSERT_EQ(ghost.cameras().GetCount(), 1);
        EXPECT_EQ(ghost.cameras()[0], scene->FindNodeByName("Camera01"));
        ASSERT_EQ(ghost.poses().GetCount(), 1);
        EXPECT_EQ(ghost.poses()[0], scene->GetPose(0));
        ASSERT_GE(ghost.takeNames().GetCount(), 2);
        EXPECT_STREQ(ghost.takeNames().GetAt(1)->Buffer(), "Swoop");
        ASSERT_EQ(ghost.textures().GetCount(), 1);
        const auto* record = static_cast<const TextureRecord*>(ghost.textures()[0]);
        EXPECT_EQ(record->width, 2u);
        EXPECT_EQ(record->height, 1u);
        EXPECT_EQ(std::vector<unsigned char>(record->pixels, record->pixels + 6),
                  (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));

        // A take beyond the names falls back to take 0 and resets the clip;
        // take 1 becomes current and leaves the clip alone.
        gAnimCurrent.SetMilliSeconds(5);
        testing::internal::CaptureStdout();
        ghost.setTake(7);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "take set: 7\nsetting take... \nsetting start time...ghost.fbx\nsetting stop time...ghost.fbx\n");
        EXPECT_EQ(ghost.takeIndex(), 0);
        EXPECT_STREQ(scene->GetCurrentTakeName(), ghost.takeNames().GetAt(0)->Buffer());
        EXPECT_EQ(gAnimStart.Get(), 416 * kTicksPerMs);
        EXPECT_EQ(gAnimStop.Get(), 1250 * kTicksPerMs);
        EXPECT_EQ(gAnimCurrent.Get(), 5 * kTicksPerMs);

        gAnimStart = gAnimStop = KTime(0);
        testing::internal::CaptureStdout();
        ghost.setTake(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "take set: 1\nsetting take... \n");
        EXPECT_EQ(ghost.takeIndex(), 1);
        EXPECT_STREQ(scene->GetCurrentTakeName(), "Swoop");
        EXPECT_EQ(gAnimStop.Get(), 0);

        testing::internal::CaptureStdout();
        ghost.releaseImporter();
        ghost.releaseImporter();
    }
    testing::internal::GetCapturedStdout();
    manager->Destroy();
}

TEST_F(ModelTest, AFailedLoadPreparesNothingAndArmsNoTimer)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    TempFolder folder("korvalen-model-");
    const std::string path = folder.Path() + "/broken.fbx";
    // A binary header cut short after its magic.
    std::ofstream(path, std::ios::binary) << std::string("Kaydara FBX Binary  \0\x1a\0", 23);
    testing::internal::CaptureStdout();
    {
        for (const std::string& name : {path, folder.Path() + "/missing.fbx"})
        {
            Model model(KString(name.c_str()), manager);
            EXPECT_FALSE(model.load()) << name;
            EXPECT_EQ(model.textures().GetCount(), 0);
            EXPECT_EQ(model.takeNames().GetCount(), 0);
        }
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("TEEEEEX"), std::string::npos) << out;
    EXPECT_FALSE(gSceneImported);
    EXPECT_TRUE(gArmed.empty());
    manager->Destroy();
}

TEST_F(ModelTest, AssignmentHandsTheListsOverSoOnlyOneModelFreesThem)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    {
        GhostFolder folder;
        testing::internal::CaptureStdout();
        Model global;
        {
            Model loaded(KString("ghost.fbx"), manager);
            ASSERT_TRUE(loaded.load());
            KFbxScene* scene = loaded.scene();
            const void* record = loaded.textures()[0];
            global = std::move(loaded);
            // The scene and the importer are shared; the lists moved.
            EXPECT_EQ(global.scene(), scene);
            EXPECT_EQ(global.importer(), loaded.importer());
            EXPECT_STREQ(global.fileName().Buffer(), "ghost.fbx");
            EXPECT_EQ(loaded.textures().GetCount(), 0);
            EXPECT_EQ(loaded.takeNames().GetCount(), 0);
            EXPECT_EQ(loaded.cameras().GetCount(), 0);
            EXPECT_EQ(loaded.poses().GetCount(), 0);
            ASSERT_EQ(global.textures().GetCount(), 1);
            EXPECT_EQ(global.textures()[0], record);
            EXPECT_EQ(global.cameras().GetCount(), 1);
            EXPECT_EQ(global.poses().GetCount(), 1);
            EXPECT_GE(global.takeNames().GetCount(), 2);
        }
        // The source is gone, its scene stays with the manager; what the
        // target holds is still whole.
        EXPECT_EQ(global.scene()->GetRootNode()->GetChildCount() > 0, true);
        EXPECT_NE(static_cast<const TextureRecord*>(global.textures()[0])->pixels, nullptr);
        EXPECT_STREQ(global.takeNames().GetAt(1)->Buffer(), "Swoop");

        // Assigning over a model that holds lists frees what it held.
        global = Model();
        EXPECT_EQ(global.textures().GetCount(), 0);
        EXPECT_EQ(global.scene(), nullptr);
        testing::internal::GetCapturedStdout();
    }
    manager->Destroy();
}

} // namespace
