// Model: the game's wrapper around one FBX model file: its importer, its
// scene and the lists drawing needs (camera nodes, take names, poses, loaded
// textures), plus the one animation clock that every model is drawn at and
// that GLUT timers advance.
#pragma once

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFbxImporter;
class KFbxScene;
class KFbxSdkManager;

class Model
{
public:
    Model();
    // Creates an importer initialised with the file and an empty scene
    // through the manager; nothing is imported. Without a manager it reports
    // that and leaves both null.
    Model(KString fileName, KFbxSdkManager* manager);
    // Frees the take names and texture records; the scene and the importer
    // belong to the manager.
    ~Model();
    // Takes over the other's lists, which are left empty, so that no two
    // models free the same records; the scene and the importer are shared.
    Model& operator=(Model&& other);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Imports the file into the scene, prepares it for drawing and, for the
    // first model to load, arms the clock's timer chain; false (with one line
    // naming the file and the importer's error) when the import fails.
    bool load();
    // Draws the scene at the clock's current time.
    void draw();
    // Picks the clock's clip: 0, 2, 3 or 4 (standing); others do nothing.
    void setAnimationState(int state);
    // Records the take; once a scene is imported, makes it the current take.
    void setTake(int take);
    // Destroys the importer, once the import has run, and forgets it; a
    // model without one is left alone.
    void releaseImporter();

    KFbxScene* scene() const { return mScene; }
    KFbxImporter* importer() const { return mImporter; }
    const KString& fileName() const { return mFileName; }
    int takeIndex() const { return mTakeIndex; }
    const KPointerArray& cameras() const { return mCameras; }
    const KStringPointerArray& takeNames() const { return mTakeNames; }
    const KPointerArray& poses() const { return mPoses; }
    const KPointerArray& textures() const { return mTextures; }

    // The animation state shared by every model (4: standing).
    static int currentAnimationState();

private:
    // Deletes what the model owns and empties all four lists.
    void freeLists();

    KFbxSdkManager* mSdkManager = nullptr;
    int mTakeIndex = 0;
    KString mFileName;
    KPointerArray mCameras;
    KStringPointerArray mTakeNames;
    KPointerArray mPoses;
    // TextureRecord pointers, owned.
    KPointerArray mTextures;
    KFbxScene* mScene = nullptr;
    KFbxImporter* mImporter = nullptr;
};

// The animation clock shared by all models. Start and stop bound the clip,
// current is the time every model draws at, period is one frame of the time
// mode of the scene loaded last.
extern KTime gAnimStart;
extern KTime gAnimStop;
extern KTime gAnimCurrent;
extern KTime gAnimPeriod;
extern int gAnimState;
// The pose to draw in; -1 draws at the clock's time.
extern int gPoseIndex;
// Set once any model has imported its file.
extern bool gSceneImported;

// The clock's timer callback: advances the clock by the real time elapsed
// since its last call and arms itself again for one period.
void onAnimationTimer(int value);
// Moves the clock on by a span of time within the clip, looping from its end
// back to its start; a clip of no length holds the clock still.
void advanceAnimationClock(KTime elapsed);

// How the clock arms a timer (glutTimerFunc unless replaced): tests install
// their own to see the delays without a window. Null restores glutTimerFunc;
// the previous function is returned. The chain armed through the previous
// function is forgotten, so the next load arms a new one.
using TimerArmFunction = void (*)(unsigned int milliseconds, void (*callback)(int), int value);
TimerArmFunction setAnimationTimerArm(TimerArmFunction arm);
