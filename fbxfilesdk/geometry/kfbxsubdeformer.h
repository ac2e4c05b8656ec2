// KFbxSubDeformer, the base of the parts a deformer is made of (the cluster
// of a skin is the only kind): its kind, an error state and the multi-layer
// flag that the readers take from a file.
#ifndef FBXFILESDK_GEOMETRY_KFBXSUBDEFORMER_H
#define FBXFILESDK_GEOMETRY_KFBXSUBDEFORMER_H

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kerror.h"

class KFbxSubDeformer;

class KFbxSubDeformer_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxSubDeformer_internal(KFbxSubDeformer* pOwner);
    ~KFbxSubDeformer_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxSubDeformer : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxSubDeformer, KFbxTakeNodeContainer)

public:
    enum ESubDeformerType
    {
        eUNIDENTIFIED = 0,
        eCLUSTER = 1
    };

    virtual ESubDeformerType GetSubDeformerType() const;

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
    KFbxSubDeformer_internal* mInternal;

private:
    KErrorState mError;
    bool mMultiLayer;
};

#endif
