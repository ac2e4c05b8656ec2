// The model wrapper as far as the game shell needs it, with the animation
// clock that all models share. The library has no FBX reader yet: a model
// gets its importer and empty scene from the manager, but its importer
// cannot be initialised with the file, so every model takes the no-model path.
#include "model.h"

#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxscene.h"

#include <iostream>

namespace {

// The one animation clock of all models, and the clip it plays.
KTime gAnimationStart(0u, 0);
KTime gAnimationStop(0u, 0);
KTime gAnimationCurrent(0u, 0);
int gAnimationState = 0;

constexpr int kStanding = 4;

} // namespace

Model::Model() : mCameras(16), mTakeNames(16), mPoses(16), mTextures(16) {}

Model::Model(KString fileName, KFbxSdkManager* manager)
    : mSdkManager(manager), mFileName(fileName), mCameras(16), mTakeNames(16), mPoses(16), mTextures(16)
{
    gAnimationStop = KTime(0u, 0);
    gAnimationState = kStanding;
    if (!mSdkManager)
    {
        std::cout << "Unable to create the SDK manager" << std::endl;
        return;
    }
    mImporter = KFbxImporter::Create(mSdkManager, "");
    // The format registry lists no reader for ".fbx" yet, and the fallback
    // description "FBX binary (*.fbx)" names a writer: with no reader the
    // importer cannot be initialised with the file.
    std::cout << "ERROR: Couldn't initialize Importer for " << mFileName.Buffer() << std::endl;
    std::cout << "COUNT: " << mSdkManager->GetSrcObjectCount() << std::endl;
    std::cout << "COUNT: " << mSdkManager->GetSrcObjectCount(KFbxConstraintSingleChainIK::ClassId) << std::endl;
    mScene = KFbxScene::Create(mSdkManager, "");
    if (mScene)
        std::cout << "SCENE CREATED" << std::endl;
}

Model::~Model()
{
    std::cout << "DESTROYED!" << std::endl;
    for (int i = 0; i < mTakeNames.GetCount(); ++i)
        KString::Destroy(static_cast<KString*>(mTakeNames.GetAt(i)));
}

Model& Model::operator=(const Model& other)
{
    mSdkManager = other.mSdkManager;
    mTakeIndex = other.mTakeIndex;
    mFileName = other.mFileName;
    mCameras = other.mCameras;
    mTakeNames = other.mTakeNames;
    mPoses = other.mPoses;
    mTextures = other.mTextures;
    mScene = other.mScene;
    mImporter = other.mImporter;
    return *this;
}

bool Model::load()
{
    // Nothing can be imported without an initialised importer.
    return false;
}

void Model::draw() {}

void Model::setAnimationState(int state)
{
    struct Clip
    {
        int state;
        int startMs, stopMs;
    };
    const Clip clips[] = {{0, 416, 1250}, {2, 1458, 2292}, {3, 2500, 3333}, {kStanding, 0, 0}};
    // Only a change to one of the clips' states acts; state 1 has no clip.
    for (const Clip& clip : clips)
        if (clip.state == state && state != gAnimationState)
        {
            gAnimationState = state;
            gAnimationStart.SetMilliSeconds(clip.startMs);
            gAnimationStop.SetMilliSeconds(clip.stopMs);
            gAnimationCurrent.SetMilliSeconds(clip.startMs);
        }
}

void Model::setTake(int take)
{
    mTakeIndex = take;
    std::cout << "take set: " << take << std::endl;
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
    return gAnimationState;
}
