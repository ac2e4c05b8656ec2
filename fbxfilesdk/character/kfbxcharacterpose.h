// KFbxCharacterPose: one pose of a character, kept as a small scene of its own.
// The private scene holds a copy of the character's node hierarchy and a
// character, "PoseCharacter", whose links, settings and control set point at
// the copied nodes. Scenes create and list poses; the readers of older files
// import a pose's scene into it.
#ifndef FBXFILESDK_CHARACTER_KFBXCHARACTERPOSE_H
#define FBXFILESDK_CHARACTER_KFBXCHARACTERPOSE_H

#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kplugclass.h"

class KFbxCharacter;
class KFbxCharacterPose_internal;
class KFbxNode;
class KFbxScene;

class KFbxCharacterPose : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxCharacterPose, KFbxObject)

public:
    // Empties the private scene and gives it a new "PoseCharacter".
    void ResetScene();
    // The private scene's root node; null once the scene is gone.
    KFbxNode* GetRootNode() const;
    // The private scene's first character; null when it has none.
    KFbxCharacter* GetCharacter() const;
    // Clones the subtree below pSource (not pSource itself) under
    // pDestination, children in order. False when memory was refused part-way:
    // nothing of the copy is then left below pDestination.
    [[nodiscard]] bool CopyNodeHierarchy(KFbxNode* pSource, KFbxNode* pDestination);
    // Gives pDestination the input, the links, the settings and the control
    // set of pSource, each node replaced by its namesake below
    // pDestinationRoot. Nothing without both characters.
    static void CopyPose(KFbxCharacter* pSource, KFbxCharacter* pDestination, KFbxNode* pDestinationRoot);
    // Adds the other pose's names, nodes and character settings to this one;
    // what this pose's scene held stays. Nothing when this pose's scene has
    // no character. Null when the nodes' copy was refused memory (no node
    // and no setting was then added).
    KFbxCharacterPose* CopyFrom(const KFbxCharacterPose& pOther);
    // The private scene, into which readers import a pose's embedded scene;
    // null once it is gone (the manager may tear it down first).
    KFbxScene* GetPoseScene() const;

    // KFbxObject. Only clone kind 2 is served.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;

private:
    KFbxCharacterPose_internal* mInternal;
    KFbxScene* mScene;
    HdlKObject mSceneHandle;
};

// The private part: no properties of its own.
class KFbxCharacterPose_internal : public KFbxObject_internal
{
public:
    explicit KFbxCharacterPose_internal(KFbxCharacterPose* pOwner);
    ~KFbxCharacterPose_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

#endif
