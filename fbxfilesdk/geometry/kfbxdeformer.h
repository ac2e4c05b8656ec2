// KFbxDeformer, the base of what changes a geometry's points (skins and
// vertex-cache deformers). A geometry holds its deformers as connected
// sources; each deformer keeps its kind, an error state and the multi-layer
// flag that the readers take from a file.
#ifndef FBXFILESDK_GEOMETRY_KFBXDEFORMER_H
#define FBXFILESDK_GEOMETRY_KFBXDEFORMER_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kerror.h"

class KFbxDeformer;

class KFbxDeformer_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxDeformer_internal(KFbxDeformer* pOwner);
    ~KFbxDeformer_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxDeformer : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxDeformer, KFbxTakeNodeContainer)

public:
    enum EDeformerType
    {
        eUNIDENTIFIED = 0,
        eSKIN = 1,
        eVERTEX_CACHE = 2
    };

    virtual EDeformerType GetDeformerType() const;

    void SetMultiLayer(bool pMultiLayer) { mMultiLayer = pMultiLayer; }
    bool GetMultiLayer() const { return mMultiLayer; }

    KErrorState& GetErrorState() { return mError; }
    const KErrorState& GetErrorState() const { return mError; }

    // One channel per animatable property of the private part, in property order.
    void AddChannels(KFbxTakeNode* pTakeNode) override;
    int GetNameSpaceType() const override;
    KFbxObject_internal* GetInternal() const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

protected:
    // A derived class creates its own private part here before calling
    // Construct; the base then makes none of its own.
    KFbxDeformer_internal* mInternal;

private:
    KErrorState mError;
    bool mMultiLayer;
};

#endif
