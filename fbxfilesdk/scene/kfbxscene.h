// KFbxScene: the container that an import fills and the game walks. It owns
// the root node, the hidden camera-switcher node, the light, camera and time
// settings and the take descriptions; everything else belongs to it by being
// one of its sources, which the typed accessors count and fetch by class.
#ifndef FBXFILESDK_SCENE_KFBXSCENE_H
#define FBXFILESDK_SCENE_KFBXSCENE_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxobjectwatch.h"

class KFbxCharacter;
class KFbxCharacterPose;
class KFbxControlSetPlug;
class KFbxGenericNode;
class KFbxGeometry;
class KFbxGlobalCameraSettings;
class KFbxGlobalLightSettings;
class KFbxGlobalSettings;
class KFbxGlobalTimeSettings;
class KFbxNode;
class KFbxPose;
class KFbxSceneInfo;
class KFbxScene;
class KFbxSurfaceMaterial;
class KFbxTakeInfo;
class KFbxTakeNodeContainer;
class KFbxTexture;
class KFbxVideo;

class KFbxScene_internal : public KFbxObject_internal
{
public:
    explicit KFbxScene_internal(KFbxScene* pOwner);
    ~KFbxScene_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxScene : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxScene, KFbxObject)

public:
    // Empties the scene before a read: every source that is the scene's own
    // goes except the root and camera-switcher nodes, which keep only their
    // default take; the switcher node and its switcher hold the properties,
    // the model block's fields and no camera names of a new one. A fixed
    // node that was destroyed is made anew. What is not the scene's own
    // (another scene, another scene's root, switcher or scene information,
    // an object of another scene) is only let go, also from under the objects
    // that go and from under the kept nodes, which then hold nothing else; a
    // switcher node or attribute that became another scene's is let go, not
    // kept, and a missing switcher node made anew.
    void Clear();

    // Null after the node was destroyed (however it came to be the scene's,
    // in the scene or not), until the next Clear.
    KFbxNode* GetRootNode() const { return mRootNode.Get(); }
    KFbxNode* GetCameraSwitcherNode() const { return mCameraSwitcherNode.Get(); }
    // Destroys the current camera-switcher node and keeps the given one. The
    // current node again changes nothing; null, the root and what is not the
    // scene's own (a node of another scene, another scene's root or switcher)
    // are refused, so that no other scene's node is ever taken from its tree
    // or destroyed as a switcher. A current node that became another scene's
    // is let go, not destroyed.
    void SetCameraSwitcherNode(KFbxNode* pNode);

    // The settings the scene owns (null only when memory ran out).
    KFbxGlobalLightSettings* GetGlobalLightSettings() const { return mLightSettings; }
    KFbxGlobalCameraSettings* GetGlobalCameraSettings() const { return mCameraSettings; }
    KFbxGlobalTimeSettings* GetGlobalTimeSettings() const { return mTimeSettings; }
    // The first source of the global-settings class.
    KFbxGlobalSettings* GetGlobalSettings() const;
    // Storing does not destroy the information stored before. Null after the
    // stored information was destroyed, by whoever destroyed it. A clear or
    // the scene's destruction destroys it only when it is the scene's own:
    // information another scene holds too is forgotten.
    void SetSceneInfo(KFbxSceneInfo* pSceneInfo);
    KFbxSceneInfo* GetSceneInfo() const { return mSceneInfo.Get(); }

    // Sources by class, in connection order; null outside the count. A name
    // is compared with the current names byte for byte.
    int GetMaterialCount() const;
    KFbxSurfaceMaterial* GetMaterial(int pIndex) const;
    KFbxSurfaceMaterial* GetMaterialByName(const char* pName) const;
    int GetTextureCount() const;
    KFbxTexture* GetTexture(int pIndex) const;
    KFbxTexture* GetTextureByName(const char* pName) const;
    int GetGeometryCount() const;
    KFbxGeometry* GetGeometry(int pIndex) const;
    int GetVideoCount() const;
    KFbxVideo* GetVideo(int pIndex) const;
    int GetTakeNodeContainerCount() const;
    KFbxTakeNodeContainer* GetTakeNodeContainer(int pIndex) const;
    // The object's own question, which container holds its animation (none
    // for a scene), stays beside the scene's list instead of hidden by it.
    using KFbxObject::GetTakeNodeContainer;
    int GetGenericNodeCount() const;
    KFbxGenericNode* GetGenericNode(int pIndex) const;
    KFbxGenericNode* GetGenericNodeByName(const char* pName) const;
    int GetCharacterCount() const;
    KFbxCharacter* GetCharacter(int pIndex) const;
    int GetControlSetPlugCount() const;
    KFbxControlSetPlug* GetControlSetPlug(int pIndex) const;
    int GetCharacterPoseCount() const;
    KFbxCharacterPose* GetCharacterPose(int pIndex) const;
    // Each creates the object under the name, connects it to the scene and
    // answers its index among the scene's objects of its class; -1 when it
    // cannot be created.
    int CreateCharacter(const char* pName);
    int CreateControlSetPlug(const char* pName);
    int CreateCharacterPose(const char* pName);
    // Nothing when there is no character pose at the index.
    void DestroyCharacterPose(int pIndex);
    int GetPoseCount() const;
    KFbxPose* GetPose(int pIndex) const;

    // The first node source whose current name is pName; null when none.
    KFbxNode* FindNodeByName(const KString& pName) const;
    // Empties the array, then appends each node carrying an attribute of the
    // type once: from the root down (a node before its children) when
    // recursive, else over the node sources in connection order.
    void FillNodeArrayByAttributeType(KPointerArray& pNodes, int pAttributeType, bool pRecursive) const;
    void FillTextureArray(KPointerArray& pTextures) const;
    void FillMaterialArray(KPointerArray& pMaterials) const;

    // Stores the name, then asks every take-node container to make that take
    // current; false (scene error 0) when any of them has no such take.
    bool SetCurrentTake(const char* pName);
    const char* GetCurrentTakeName() const { return mCurrentTakeName.Buffer(); }
    // Deletes the strings of the array, then lists each distinct take name of
    // the containers, in the order first met. False, with the array empty,
    // when memory for a name or the list ran out.
    [[nodiscard]] bool FillTakeNameArray(KStringPointerArray& pNames) const;
    bool TakeExists(const KString& pName) const;
    // The first record of the name; null when none.
    KFbxTakeInfo* GetTakeInfo(const KString& pName) const;
    // Copies the record over the one of its take name, or appends a copy;
    // false when no container has that take.
    bool SetTakeInfo(const KFbxTakeInfo& pTakeInfo);
    // The records (owned by the scene); the readers append to it.
    KPointerArray& GetTakeInfoArray() { return mTakeInfos; }

    // The fix-ups after a read: material and texture layer elements become
    // index-to-direct over the node's objects (-1 where the node has none),
    // and old skeleton roots get the inherit type they were drawn with.
    void ResolveMaterialLayerElements();
    void ResolveTextureLayerElements();
    // pType is a texture layer-element type (3, 10 to 23).
    static void ResolveTextureLayerElement(KFbxGeometry* pGeometry, int pType);
    void FixSkeletonRootInheritType(KFbxNode* pNode);

    // Code 0 is the one raised, by SetCurrentTake.
    KErrorState& GetErrorState() { return mError; }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }

    // KFbxObject. A source that the scene holds already is refused: an
    // object joins a scene once.
    bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject_internal* GetInternal() const override;

private:
    void MakeMissingFixedNodes();
    // Whether a source is this scene's to destroy on a clear: no scene, and
    // neither another scene's object nor its fixed node or scene information.
    bool IsOwnSource(const KFbxObject* pSource) const;
    // Takes what is not the scene's own from the parts a clear keeps (root,
    // switcher node and switcher, each null when not kept), and from the own
    // objects it destroys, whose destruction would otherwise take it along.
    void DetachForeignSources(const KFbxWatched<KFbxObject> (&pKept)[3]);
    void ResetCameraSwitcherNode();
    void DestroySceneInfo();
    void DestroySettings();

    KFbxScene_internal* mInternal;
    KFbxWatched<KFbxNode> mCameraSwitcherNode;
    KFbxWatched<KFbxNode> mRootNode;
    KFbxGlobalLightSettings* mLightSettings;
    KFbxGlobalCameraSettings* mCameraSettings;
    KFbxGlobalTimeSettings* mTimeSettings;
    KString mCurrentTakeName;
    KPointerArray mTakeInfos;
    KFbxWatched<KFbxSceneInfo> mSceneInfo;
    KErrorState mError;
};

// The material or texture source of the object at the index; null for a
// null object or an index outside its sources of that class.
KFbxSurfaceMaterial* KFbxGetSrcSurfaceMaterial(const KFbxObject* pObject, int pIndex);
KFbxTexture* KFbxGetSrcTexture(const KFbxObject* pObject, int pIndex);

#endif
