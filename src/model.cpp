// The model wrapper and the animation clock. A model is built with its
// importer and an empty scene, loads once (import, then the scene is prepared
// for drawing), draws every frame at the shared clock's time and frees its
// take names and texture records at exit. The clock is advanced by one GLUT
// timer chain, armed by the first model that loads, by the real time elapsed.
#include "model.h"

#include "platform.h"
#include "scene_preparation.h"
#include "scene_render.h"
#include "texture_record.h"

#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"
#include "fbxfilesdk/fileio/kfbxformatregistry.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxscene.h"

#include <GL/glut.h>

#include <cstdint>
#include <iostream>

KTime gAnimStart(0u, 0);
KTime gAnimStop(0u, 0);
KTime gAnimCurrent(0u, 0);
KTime gAnimPeriod(0u, 0);
int gAnimState = 0;
int gPoseIndex = -1;
bool gSceneImported = false;

namespace {

constexpr int kStanding = 4;
constexpr int kArrayStep = 16;
// A zero period must not become a chain of 0 ms timers that spins.
constexpr unsigned int kShortestTimerMs = 1;

TimerArmFunction gTimerArm = glutTimerFunc;
// One chain drives the clock however many models load, so the pace does not
// depend on how many there are.
bool gTimerChainArmed = false;
// The counter reading at the clock's last advance.
int64_t gLastTick = 0;

void armAnimationTimer(unsigned int milliseconds)
{
    gTimerArm(milliseconds < kShortestTimerMs ? kShortestTimerMs : milliseconds, onAnimationTimer, 0);
}

// The period's milliseconds as the timers take them: the low 32 bits.
unsigned int periodMilliseconds()
{
    return static_cast<unsigned int>(static_cast<uint64_t>(gAnimPeriod.GetMilliSeconds()));
}

void setClip(int startMs, int stopMs)
{
    gAnimStart.SetMilliSeconds(startMs);
    gAnimStop.SetMilliSeconds(stopMs);
}

} // namespace

TimerArmFunction setAnimationTimerArm(TimerArmFunction arm)
{
    TimerArmFunction previous = gTimerArm;
    gTimerArm = arm ? arm : glutTimerFunc;
    gTimerChainArmed = false;
    return previous;
}

void onAnimationTimer(int)
{
    const int64_t now = platform().counter();
    KTime elapsed;
    elapsed.SetSecondDouble(counterSeconds(gLastTick, now));
    gLastTick = now;
    advanceAnimationClock(elapsed);
    armAnimationTimer(periodMilliseconds());
}

void advanceAnimationClock(KTime elapsed)
{
    if (!(gAnimStop > gAnimStart) || elapsed.Get() <= 0)
        return;
    // The clip loops: time run past its end goes on from its start, so a
    // late timer keeps the pace instead of losing the overshoot.
    const int64_t length = (gAnimStop - gAnimStart).Get();
    int64_t into = (gAnimCurrent - gAnimStart).Get();
    if (into < 0 || into > length)
        into = 0;
    const int64_t step = elapsed.Get() % length;
    into = into > length - step ? into - (length - step) : into + step;
    gAnimCurrent = gAnimStart + KTime(into);
}

Model::Model() : mCameras(kArrayStep), mPoses(kArrayStep), mTextures(kArrayStep)
{
    gAnimState = kStanding;
    gPoseIndex = -1;
}

Model::Model(KString fileName, KFbxSdkManager* manager)
    : mSdkManager(manager), mFileName(fileName), mCameras(kArrayStep), mPoses(kArrayStep), mTextures(kArrayStep)
{
    gAnimStop = KTime(0u, 0);
    gAnimState = kStanding;
    if (mSdkManager)
    {
        int format = -1;
        mImporter = KFbxImporter::Create(mSdkManager, "");
        if (KFbxFormatRegistry* registry = KFbxFormatRegistry::Get())
            if (!registry->DetectReaderFileFormat(mFileName.Buffer(), format))
                format = registry->FindReaderByDescription("FBX binary (*.fbx)");
        bool initialized = false;
        if (mImporter)
        {
            mImporter->SetFileFormat(format);
            initialized = mImporter->Initialize(mFileName.Buffer());
        }
        if (initialized)
            std::cout << "Importer initialized for " << mFileName.Buffer() << std::endl;
        else
            std::cerr << "ERROR: Couldn't initialize Importer for " << mFileName.Buffer() << std::endl;
    }
    else
    {
        std::cerr << "Unable to create the SDK manager" << std::endl;
    }
    gPoseIndex = -1;
    if (!mSdkManager)
        return;
    std::cout << "COUNT: " << mSdkManager->GetSrcObjectCount() << std::endl;
    std::cout << "COUNT: " << mSdkManager->GetSrcObjectCount(KFbxConstraintSingleChainIK::ClassId) << std::endl;
    mScene = KFbxScene::Create(mSdkManager, "");
    if (mScene)
        std::cout << "SCENE CREATED" << std::endl;
}

Model::~Model()
{
    std::cout << "DESTROYED!" << std::endl;
    freeLists();
}

void Model::freeLists()
{
    mTakeNames.DeleteAndClear();
    TextureRecordArray::DeleteAndClear(mTextures);
    mCameras.Clear();
    mPoses.Clear();
}

Model& Model::operator=(Model&& other)
{
    if (this == &other)
        return *this;
    freeLists();
    mSdkManager = other.mSdkManager;
    mTakeIndex = other.mTakeIndex;
    mFileName = other.mFileName;
    mCameras = other.mCameras;
    mTakeNames = other.mTakeNames;
    mPoses = other.mPoses;
    mTextures = other.mTextures;
    other.mCameras.Clear();
    other.mTakeNames.Clear();
    other.mPoses.Clear();
    other.mTextures.Clear();
    mScene = other.mScene;
    mImporter = other.mImporter;
    return *this;
}

bool Model::load()
{
    if (!mImporter || !mScene || !mImporter->Import(mScene))
    {
        // Without this word a broken file leaves an empty world and invisible
        // ghosts behind.
        std::cerr << "ERROR: Couldn't import " << mFileName.Buffer() << ": "
                  << (mImporter ? mImporter->GetError().GetLastErrorString() : "no importer") << std::endl;
        return false;
    }
    gSceneImported = true;

    triangulateSceneSurfaces(mSdkManager, mScene);
    openVertexCaches(mScene);
    collectCameras(mScene, mCameras);
    // Refused the memory, the list is empty: the model keeps the take the
    // import chose, as one whose scene names none.
    if (!mScene->FillTakeNameArray(mTakeNames))
        std::cerr << "WARNING: Couldn't list the takes of " << mFileName.Buffer() << std::endl;
    collectPoses(mScene, mPoses);
    // The model owns its records: those of an earlier load go before the list
    // is filled again.
    TextureRecordArray::DeleteAndClear(mTextures);
    loadSceneTextures(mScene, mTextures);
    std::cout << "TEEEEEX " << mTextures.GetCount() << std::endl;

    // A time mode SetTime does not know leaves the period as it was.
    if (KFbxGlobalTimeSettings* settings = mScene->GetGlobalTimeSettings())
        gAnimPeriod.SetTime(0, 0, 0, 1, 0, settings->GetTimeMode());
    if (!gTimerChainArmed)
    {
        gTimerChainArmed = true;
        gLastTick = platform().counter();
        armAnimationTimer(periodMilliseconds());
    }
    return true;
}

void Model::draw()
{
    if (!mScene)
        return;
    if (gPoseIndex == -1)
        renderSceneAtTime(mScene, gAnimCurrent, &mTextures);
    else
        renderSceneInPose(mScene, gAnimCurrent, gPoseIndex, &mTextures);
}

void Model::setAnimationState(int state)
{
    if (state == gAnimState)
        return;
    switch (state)
    {
    case 0: setClip(416, 1250); break;
    case 2: setClip(1458, 2292); break;
    case 3: setClip(2500, 3333); break;
    case kStanding: setClip(0, 0); break;
    default:
        // State 1 has no clip; anything else is no state.
        return;
    }
    gAnimState = state;
    gAnimCurrent = gAnimStart;
}

void Model::setTake(int take)
{
    mTakeIndex = take;
    std::cout << "take set: " << take << std::endl;
    if (!gSceneImported)
        return;
    std::cout << "setting take... " << std::endl;
    // A take beyond the scene's names falls back to take 0; a model whose
    // scene has no take names (not loaded) has nothing to select.
    if (mTakeNames.GetCount() == 0)
        return;
    if (mTakeIndex == 1 && mTakeNames.GetCount() > 1)
    {
        mScene->SetCurrentTake(mTakeNames.GetAt(1)->Buffer());
        return;
    }
    mTakeIndex = 0;
    mScene->SetCurrentTake(mTakeNames.GetAt(0)->Buffer());
    std::cout << "setting start time..." << mFileName.Buffer() << std::endl;
    std::cout << "setting stop time..." << mFileName.Buffer() << std::endl;
    setClip(416, 1250);
}

void Model::releaseImporter()
{
    if (!mImporter)
        return;
    mImporter->Destroy(false, false);
    mImporter = nullptr;
}

int Model::currentAnimationState()
{
    return gAnimState;
}
