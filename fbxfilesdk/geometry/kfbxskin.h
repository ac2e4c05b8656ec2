// KFbxSkin, the deformer that binds a geometry's control points to nodes
// through its clusters. A cluster belongs to a skin by being connected to it
// as a source, in connection order; the game skins a mesh cluster by cluster.
#ifndef FBXFILESDK_GEOMETRY_KFBXSKIN_H
#define FBXFILESDK_GEOMETRY_KFBXSKIN_H

#include "fbxfilesdk/geometry/kfbxdeformer.h"

class KFbxCluster;
class KFbxSkin;

class KFbxSkin_internal : public KFbxDeformer_internal
{
public:
    explicit KFbxSkin_internal(KFbxSkin* pOwner);
    ~KFbxSkin_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxSkin : public KFbxDeformer
{
    KFBXOBJECT_DECLARE(KFbxSkin, KFbxDeformer)

public:
    int GetClusterCount() const;
    // Null when absent.
    KFbxCluster* GetCluster(int pIndex) const;
    // Disconnects the cluster without destroying it; the cluster when it was
    // disconnected, else null.
    KFbxCluster* RemoveCluster(KFbxCluster* pCluster);

    void SetDeformAccuracy(double pAccuracy) { mDeformAccuracy = pAccuracy; }
    double GetDeformAccuracy() const { return mDeformAccuracy; }

    // Takes the other's accuracy and appends a copy of each of its clusters;
    // the clusters this skin already has stay.
    KFbxSkin& Assign(const KFbxSkin& pOther);

    EDeformerType GetDeformerType() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    // Kind 0 gives a skin with this one's name and accuracy but no cluster,
    // kind 2 a full copy; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;

private:
    double mDeformAccuracy;
};

#endif
