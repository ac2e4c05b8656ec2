// The model wrapper and its animation clock without a window: the timers the
// clock arms are recorded instead of handed to GLUT. A real model file (the
// fixture script's ghost scene) is loaded in a folder of its own.
#include "ghost_folder.h"
#include "model.h"
#include "platform.h"
#include "texture_record.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "foundation/tempfolder.h"
#include "tests/formatbytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// KTime counts in ticks, and the tests compare KTime::Get() against milliseconds times this value,
// for example 416 ms is 416 * 46186158 ticks.
constexpr int64_t kTicksPerMs = 46186158;
// One frame at 30 and at 24 frames per second.
constexpr int64_t kFrame30 = 1539538600;
// Each frame length is kTicksPerMs * 1000 divided by the frame rate and comes out exact:
// 46186158000 / 30 = 1539538600 and 46186158000 / 24 = 1924423250.
constexpr int64_t kFrame24 = 1924423250;

// One call to the timer-arm hook, kept with the same three arguments that glutTimerFunc takes.
struct ArmedTimer
{
    unsigned int milliseconds;
    void (*callback)(int);
    int value;
};

// Every arm in the order it happened; SetUp clears it so each test sees only its own arms.
std::vector<ArmedTimer> gArmed;

// Installed as the arm hook, so no timer ever runs by itself; tests read gArmed and fire callbacks
// by hand.
void recordTimer(unsigned int milliseconds, void (*callback)(int), int value)
{
    gArmed.push_back({milliseconds, callback, value});
}

// A counter in nanoseconds that the tests move by hand.
int64_t gNow = 0;
// Only the first two entries carry values: gNow as the counter and 1e9, the nanoseconds in one
// second of it. Every window query yields handle 0 or zero coordinates, and the setters do
// nothing.
const Platform kClockPlatform = {
    [] { return gNow; },
    [] { return int64_t(1000000000); },
    [] { return WindowHandle(0); },
    [] { return WindowHandle(0); },
    [](int* x, int* y) { *x = *y = 0; },
    [](int, int) {},
    [](int* x, int* y, int* w, int* h) { *x = *y = *w = *h = 0; },
};

// The animation clock lives in globals, so every test swaps in the fake platform and the recording
// arm, snapshots the clock and puts all of it back afterwards; otherwise one test's clip, state or
// pose would leak into the next.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gArmed.clear();
        gNow = 0;
        mPreviousPlatform = setPlatform(&kClockPlatform);
        mPreviousArm = setAnimationTimerArm(recordTimer);
        // Aggregate initialisation, so the order here must match Clock's field order: start, stop,
        // current, period, state, pose, imported.
        mSaved = {gAnimStart, gAnimStop, gAnimCurrent, gAnimPeriod, gAnimState, gPoseIndex, gSceneImported};
        gAnimStart = gAnimStop = gAnimCurrent = gAnimPeriod = KTime(0);
        // State 4 with a zero clip is what a freshly built Model leaves (see the first test), so
        // tests start from a standing clock.
        gAnimState = 4;
        // With no scene marked imported, setTake stops after printing, as the take tests below
        // rely on.
        gSceneImported = false;
    }

    void TearDown() override
    {
        // Restores in the reverse order of SetUp, arm hook first and then platform, followed by
        // the clock values.
        setAnimationTimerArm(mPreviousArm);
        setPlatform(mPreviousPlatform);
        gAnimStart = mSaved.start;
        gAnimStop = mSaved.stop;
        gAnimCurrent = mSaved.current;
        gAnimPeriod = mSaved.period;
        gAnimState = mSaved.state;
        gPoseIndex = mSaved.pose;
        gSceneImported = mSaved.imported;
    }

    // A plain copy of the global clock taken in SetUp and written back in TearDown.
    struct Clock
    {
        KTime start, stop, current, period;
        int state, pose;
        bool imported;
    };
    Clock mSaved{};
    TimerArmFunction mPreviousArm = nullptr;
    const Platform* mPreviousPlatform = nullptr;
};

// State 0 and pose 2 differ from what the constructor sets, so the test shows the constructor
// overwrites them rather than leaving them alone.
TEST_F(ModelTest, EveryConstructorStandsTheClockAndSelectsNoPose)
{
    gAnimState = 0;
    gPoseIndex = 2;
    Model model;
    EXPECT_EQ(gAnimState, 4);
    EXPECT_EQ(gPoseIndex, -1);
}

// States 0, 2, 3 and 4 each select a fixed clip (416 to 1250, 1458 to 2292, 2500 to 3333, and 0 to
// 0 ms), while 1, 5 and -1 change nothing. Selecting the state already in force keeps current
// where it was: the second row with 2 stays at 999. A new state rewinds current to its clip's
// start.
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
    // One model for all rows, because the clock is global and each row depends on the one before
    // it.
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
        // Moves current off the clip start, so the next row shows whether setAnimationState
        // rewound it.
        gAnimCurrent.SetMilliSeconds(999);
    }
}

// Clip 0 runs from 416 to 1250 ms, a length of 834 ms. Negative elapsed time leaves current where
// it is. Landing exactly on stop is kept. Going one frame past stop wraps to start plus that
// frame, and 3 * length + kFrame24 wraps all three whole clips away, leaving kFrame30 + kFrame24.
TEST_F(ModelTest, TheClockMovesByTheTimeElapsedAndLoopsTheClip)
{
    Model model;
    model.setAnimationState(0);
    const int64_t start = 416 * kTicksPerMs;
    const int64_t length = (1250 - 416) * kTicksPerMs;
    struct Case
    {
        const char* name;
        int64_t elapsed;
        int64_t expected; // into the clip
    };
    // Each row moves on from where the row before left the clock.
    const Case cases[] = {
        {"one frame", kFrame30, kFrame30},
        {"no time", 0, kFrame30},
        {"backwards", -kFrame30, kFrame30},
        {"to the clip's end", length - kFrame30, length},
        {"past the end", kFrame30, kFrame30},
        {"several whole clips and a frame", 3 * length + kFrame24, kFrame30 + kFrame24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        advanceAnimationClock(KTime(c.elapsed));
        // Compared as the offset from the clip start, so the rows read in clip time.
        EXPECT_EQ(gAnimCurrent.Get() - start, c.expected);
    }

    // Standing: start and stop are both 0, so time moves nothing.
    model.setAnimationState(4);
    // With start, stop and current all 0 in the standing state, advancing by a frame still leaves
    // current at 0.
    advanceAnimationClock(KTime(kFrame30));
    EXPECT_EQ(gAnimCurrent.Get(), 0);
}

// onAnimationTimer re-arms itself, with value 0, for the period in whole milliseconds and at least
// 1 ms, so a zero period gives 1 ms rather than 0.
TEST_F(ModelTest, TimersAreArmedForOnePeriodAndNeverLessThanOneMillisecond)
{
    const struct
    {
        int64_t periodMs;
        unsigned int delay;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {41, 41}};
    for (const auto& c : cases)
    {
        gArmed.clear();
        gAnimPeriod.SetMilliSeconds(c.periodMs);
        // One call to the handler must arm exactly one follow-up, which keeps a single chain
        // running.
        onAnimationTimer(0);
        ASSERT_EQ(gArmed.size(), 1u);
        EXPECT_EQ(gArmed[0].milliseconds, c.delay) << c.periodMs;
        EXPECT_EQ(gArmed[0].callback, onAnimationTimer);
        EXPECT_EQ(gArmed[0].value, 0);
    }
}

// Loading four models arms only one timer in total. Simulating a second of GLUT firing that chain
// must therefore advance the clock by about one second, not four.
TEST_F(ModelTest, WithFourModelsLoadedASecondOfTimersMovesTheClockOneSecond)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    {
        GhostFolder folder;
        // Captured only to keep the importer's output off the test log.
        testing::internal::CaptureStdout();
        std::vector<std::unique_ptr<Model>> models;
        for (int i = 0; i < 4; ++i)
        {
            models.push_back(std::make_unique<Model>(KString("ghost.fbx"), manager));
            ASSERT_TRUE(models.back()->load());
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(gArmed.size(), 1u);

        // The clip is widened to 10 s, so the one simulated second never wraps.
        gAnimStart = KTime(0);
        gAnimStop.SetMilliSeconds(10000);
        gAnimCurrent = KTime(0);
        // GLUT's timer queue: each armed timer fires when its delay has run,
        // seen by the clock through the counter.
        std::vector<std::pair<int64_t, ArmedTimer>> pending;
        // The count of arms already queued, so each arm enters pending only once.
        size_t seen = 0;
        const int64_t second = 1000000000;
        for (;;)
        {
            for (; seen < gArmed.size(); ++seen)
                pending.push_back({gNow + int64_t(gArmed[seen].milliseconds) * 1000000, gArmed[seen]});
            auto next = std::min_element(pending.begin(), pending.end(),
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
            // Stops at the first timer due after the second. A timer due exactly at one second
            // still fires.
            if (next == pending.end() || next->first > second)
                break;
            const std::pair<int64_t, ArmedTimer> timer = *next;
            pending.erase(next);
            // Moves the counter to the due time before the callback runs, so the clock sees the
            // real time elapsed.
            gNow = timer.first;
            timer.second.callback(timer.second.value);
        }
        // The 24 frames a second of the ghost: the last call falls within a
        // frame of the second's end.
        EXPECT_LE(gAnimCurrent.Get(), 1000 * kTicksPerMs);
        EXPECT_GT(gAnimCurrent.Get(), 1000 * kTicksPerMs - kFrame24);
        // Exactly one timer remains queued, so the chain never doubled.
        EXPECT_EQ(pending.size(), 1u);
    }
    manager->Destroy();
}

// With no scene imported yet, setTake only prints and records the index; the clip start set before
// stays at 7 ms.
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

// A scene is marked imported, but this model has no take names, so setTake prints one more line
// and sets no clip.
TEST_F(ModelTest, SetTakeOnAModelWithoutTakeNamesDoesNothingOnceAnotherSceneIsImported)
{
    gSceneImported = true;
    Model model;
    testing::internal::CaptureStdout();
    model.setTake(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "take set: 3\nsetting take... \n");
    EXPECT_EQ(gAnimStop.Get(), 0);
}

// The constructor only prepares the importer, arming nothing and selecting no pose. load then
// imports the scene, marks it imported, takes the period from the file's frame rate and arms one
// timer.
TEST_F(ModelTest, LoadsTheGhostPreparesItsSceneAndArmsOneTimerChain)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    ASSERT_NE(manager, nullptr);
    {
        GhostFolder folder;
        testing::internal::CaptureStdout();
        Model ghost(KString("ghost.fbx"), manager);
        std::string built = testing::internal::GetCapturedStdout();
        // rfind with position 0 can only match at the start, so this is a starts-with test.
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
        // The period of kFrame24 is about 41.67 ms, and the armed delay is its whole milliseconds.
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
        // The texture list holds untyped pointers that point to TextureRecord. Six bytes are
        // compared for the 2 by 1 image.
        const auto* record = static_cast<const TextureRecord*>(ghost.textures()[0]);
        EXPECT_EQ(record->width, 2u);
        EXPECT_EQ(record->height, 1u);
        EXPECT_EQ(std::vector<unsigned char>(record->pixels, record->pixels + 6),
                  (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));

        // A take beyond the names falls back to take 0 and resets the clip;
        // take 1 becomes current and leaves the clip alone.
        gAnimCurrent.SetMilliSeconds(5);
        // Take 7 is past the names, so setTake falls back to take 0 and sets start and stop from
        // it (416 and 1250 ms). It leaves current at 5 ms.
        testing::internal::CaptureStdout();
        ghost.setTake(7);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "take set: 7\nsetting take... \nsetting start time...ghost.fbx\nsetting stop time...ghost.fbx\n");
        EXPECT_EQ(ghost.takeIndex(), 0);
        EXPECT_STREQ(scene->GetCurrentTakeName(), ghost.takeNames().GetAt(0)->Buffer());
        EXPECT_EQ(gAnimStart.Get(), 416 * kTicksPerMs);
        EXPECT_EQ(gAnimStop.Get(), 1250 * kTicksPerMs);
        EXPECT_EQ(gAnimCurrent.Get(), 5 * kTicksPerMs);

        // Zeroing start and stop first shows that choosing a valid take does not set the clip:
        // stop stays 0.
        gAnimStart = gAnimStop = KTime(0);
        testing::internal::CaptureStdout();
        ghost.setTake(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "take set: 1\nsetting take... \n");
        EXPECT_EQ(ghost.takeIndex(), 1);
        EXPECT_STREQ(scene->GetCurrentTakeName(), "Swoop");
        EXPECT_EQ(gAnimStop.Get(), 0);

        testing::internal::CaptureStdout();
        // Called twice in a row; the second call must find nothing left to release.
        ghost.releaseImporter();
        ghost.releaseImporter();
    }
    testing::internal::GetCapturedStdout();
    manager->Destroy();
}

TEST_F(ModelTest, AFailedLoadPreparesNothingAndArmsNoTimer)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    // A fresh temporary folder holds the broken file, so no earlier file can satisfy the import.
    TempFolder folder("korvalen-model-");
    const std::string path = folder.Path() + "/broken.fbx";
    // A binary header cut short after its magic.
    std::ofstream(path, std::ios::binary) << formatbytes::BinaryFileStart() + std::string(1, '\0');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        // A truncated file and a missing file must both fail the same way.
        for (const std::string& name : {path, folder.Path() + "/missing.fbx"})
        {
            Model model(KString(name.c_str()), manager);
            EXPECT_FALSE(model.load()) << name;
            // A failed load must leave the texture and take lists empty.
            EXPECT_EQ(model.textures().GetCount(), 0);
            EXPECT_EQ(model.takeNames().GetCount(), 0);
        }
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("TEEEEEX"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    // One line for each on standard error, naming the file and saying what
    // the importer found.
    for (const std::string& name : {path, folder.Path() + "/missing.fbx"})
    {
        // Each file gets exactly one error line on standard error that names it and has text after
        // the colon.
        const std::string line = "ERROR: Couldn't import " + name + ": ";
        const size_t at = errors.find(line);
        ASSERT_NE(at, std::string::npos) << errors;
        const size_t end = errors.find('\n', at);
        EXPECT_GT(end, at + line.size()) << "no error text: " << errors.substr(at, end - at);
        // Searching again past the first match must fail, so no file is reported twice.
        EXPECT_EQ(errors.find(line, at + 1), std::string::npos) << errors;
    }
    // A failed load must neither mark a scene imported nor arm any timer.
    EXPECT_FALSE(gSceneImported);
    EXPECT_TRUE(gArmed.empty());
    manager->Destroy();
}

// Move assignment shares the scene and importer pointers but moves the four lists. The source ends
// up empty, and its destruction leaves everything the target holds intact.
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
            // The record pointer is kept to check that the target holds the same record, not a
            // copy.
            const void* record = loaded.textures()[0];
            global = std::move(loaded);
            // The scene and the importer are shared; the lists moved.
            EXPECT_EQ(global.scene(), scene);
            // loaded is deliberately read after the move: its importer pointer must equal the
            // target's.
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
        // Pixels still present after the source's destructor ran, so the source freed nothing it
        // handed over.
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
