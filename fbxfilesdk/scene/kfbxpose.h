// KFbxPose: a bind pose (the matrices of the bones and meshes when a skin was
// bound) or a rest pose, as a list of (node, matrix) entries. A bind pose
// refuses a matrix that contradicts another bind pose of the manager's scenes;
// a node's destruction removes its entries from every pose.
#ifndef FBXFILESDK_SCENE_KFBXPOSE_H
#define FBXFILESDK_SCENE_KFBXPOSE_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kfbxobject.h"

class KFbxNode;
class KFbxPose;

// One entry; the node is not owned.
struct KFbxPoseInfo
{
    KMatrix4x4 mMatrix;
    bool mMatrixIsLocal;
    KFbxNode* mNode;
};

class KFbxPose_internal : public KFbxObject_internal
{
public:
    explicit KFbxPose_internal(KFbxPose* pOwner);
    ~KFbxPose_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxPose : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxPose, KFbxObject)

public:
    // Which poses of a scene GetPosesContainingInScene looks at.
    enum EPoseFilter
    {
        eALL_POSES = 0,
        eBIND_POSES = 1,
        eREST_POSES = 2
    };

    void SetIsBindPose(bool pIsBindPose) { mType = pIsBindPose ? 'b' : 'r'; }
    bool IsBindPose() const { return mType == 'b'; }

    int GetCount() const { return mEntries.GetCount(); }
    // Null outside 0 .. count - 1.
    KFbxPoseInfo* GetEntry(int pIndex) const;
    KFbxNode* GetNode(int pIndex) const;
    // The identity outside 0 .. count - 1.
    KMatrix4x4 GetMatrix(int pIndex) const;
    // False outside 0 .. count - 1.
    bool IsLocalMatrix(int pIndex) const;
    // The first entry of the node, -1 when none.
    int Find(const KFbxNode* pNode) const;

    // The new entry's index, or the index of the node's entry when it holds an
    // equal matrix already; -1 for a null node or a matrix this pose refuses.
    int Add(KFbxNode* pNode, const KMatrix4x4& pMatrix, bool pLocalMatrix = false);
    // An index outside the entries does nothing.
    void Remove(int pIndex);

    // False when the node's first entry holds another matrix; pIndex is that
    // entry, -1 when the node has none.
    bool FindNodeEntry(const KFbxNode* pNode, const KMatrix4x4& pMatrix, int& pIndex) const;
    // For a bind pose, every other bind pose of the manager's scenes must
    // agree too; then FindNodeEntry on this pose.
    bool IsNodeAddable(const KFbxNode* pNode, const KMatrix4x4& pMatrix, int& pIndex) const;

    // Appends each pose of the scene (of the filter's kind) that holds the
    // node, with the node's entry index; true when any was appended.
    static bool GetPosesContainingInScene(int pFilter, KFbxScene* pScene, const KFbxNode* pNode, KPointerArray& pPoses,
                                          KTypedArray<int>& pIndices);
    // The same with every pose over every scene of the manager.
    static bool GetPosesContaining(KFbxSdkManager* pManager, const KFbxNode* pNode, KPointerArray& pPoses,
                                   KTypedArray<int>& pIndices);
    // Takes the node out of every pose of the manager, in a scene or not, so
    // that no pose points at it once it is gone.
    static void RemoveNodeFromAllPoses(KFbxSdkManager* pManager, const KFbxNode* pNode);

    KErrorState& GetErrorState() { return mError; }

    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;

private:
    void DeleteEntries();

    KFbxPose_internal* mInternal;
    KErrorState mError;
    char mType;
    KPointerArray mEntries;
};

#endif
