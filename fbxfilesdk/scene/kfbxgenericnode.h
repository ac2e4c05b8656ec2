// KFbxGenericNode: a scene object with no fixed content, holding the name, the
// dynamic properties and the take nodes of a file object that the library has
// no class of its own for, so that such objects survive an import.
#ifndef FBXFILESDK_SCENE_KFBXGENERICNODE_H
#define FBXFILESDK_SCENE_KFBXGENERICNODE_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kerror.h"

class KFbxGenericNode;

class KFbxGenericNode_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxGenericNode_internal(KFbxGenericNode* pOwner);
    ~KFbxGenericNode_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
    KFbxGenericNode* GetOwner() const { return mOwner; }

private:
    KFbxGenericNode* mOwner;
};

class KFbxGenericNode : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxGenericNode, KFbxTakeNodeContainer)

public:
    enum EError
    {
        eTAKE_NODE_ERROR = 0,
        eERROR_COUNT
    };

    KErrorState& GetError() { return mError; }
    // The take nodes and the error state; each node keeps its own private part.
    KFbxGenericNode& CopyFrom(const KFbxGenericNode& pOther);

    // KFbxObject.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;

private:
    KErrorState mError;
    KFbxGenericNode_internal* mInternal;
};

#endif
