// Model: the game's wrapper around one FBX model file: its importer, its
// scene and the lists drawing needs. This form cannot import yet (the library
// has no FBX reader): load() answers false, so the game runs its path where
// no model is drawn.
#pragma once

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"

class KFbxImporter;
class KFbxScene;
class KFbxSdkManager;

class Model
{
public:
    Model();
    // Creates an importer and an empty scene for the file through the
    // manager; without a manager it reports that and leaves both null.
    Model(KString fileName, KFbxSdkManager* manager);
    ~Model();
    // Copies the fields; the pointer lists share the objects they point to.
    Model& operator=(const Model& other);
    Model(const Model&) = delete;

    bool load();
    void draw();
    void setAnimationState(int state);
    void setTake(int take);
    // Destroys the importer, once the import has run, and forgets it; a
    // model without one is left alone.
    void releaseImporter();

    KFbxScene* scene() const { return mScene; }
    KFbxImporter* importer() const { return mImporter; }
    const KString& fileName() const { return mFileName; }
    int takeIndex() const { return mTakeIndex; }

    // The animation state shared by every model (4: standing).
    static int currentAnimationState();

private:
    KFbxSdkManager* mSdkManager = nullptr;
    int mTakeIndex = 0;
    KString mFileName;
    KPointerArray mCameras;
    KPointerArray mTakeNames;
    KPointerArray mPoses;
    KPointerArray mTextures;
    KFbxScene* mScene = nullptr;
    KFbxImporter* mImporter = nullptr;
};
