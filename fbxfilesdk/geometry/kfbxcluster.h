// KFbxCluster, the part of a skin that binds some control points, each with a
// weight, to one node (the link), keeping the matrices that held when the
// binding was made so that the link's later movement carries over to the
// points. The link is the cluster's first node source; the associate model is
// the first node source of its "SrcModelReference" property.
#ifndef FBXFILESDK_GEOMETRY_KFBXCLUSTER_H
#define FBXFILESDK_GEOMETRY_KFBXCLUSTER_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/geometry/kfbxsubdeformer.h"
#include "fbxfilesdk/object/kobjectlist.h"

class KFbxCluster;
class KFbxNode;

class KFbxCluster_internal : public KFbxSubDeformer_internal
{
public:
    explicit KFbxCluster_internal(KFbxCluster* pOwner);
    ~KFbxCluster_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    KPropertyObjectList SrcModel;
    KPropertyObjectList SrcModelReference;
};

class KFbxCluster : public KFbxSubDeformer
{
    KFBXOBJECT_DECLARE(KFbxCluster, KFbxSubDeformer)

public:
    enum ELinkMode
    {
        eNORMALIZE = 0,
        eADDITIVE = 1,
        eTOTAL1 = 2
    };

    // A null node changes nothing; a link already present stays the link.
    void SetLink(KFbxNode* pNode);
    KFbxNode* GetLink() const;
    // Replaces the associate model; a null node changes nothing.
    void SetAssociateModel(KFbxNode* pNode);
    KFbxNode* GetAssociateModel() const;

    void SetLinkMode(ELinkMode pMode) { mLinkMode = pMode; }
    ELinkMode GetLinkMode() const { return mLinkMode; }

    void SetUserData(const char* pUserDataID, const char* pUserData);
    KString GetUserDataID() const { return mUserDataID; }
    KString GetUserData() const { return mUserData; }

    // A negative index is ignored.
    void AddControlPointIndex(int pIndex, double pWeight);
    int GetControlPointIndicesCount() const { return mIndices.GetCount(); }
    // Sets both arrays to pCount items: new ones are zero, a lower count drops
    // the last ones. False, the arrays as they were, when memory runs out.
    bool SetControlPointIndicesCount(int pCount);
    // Parallel arrays of GetControlPointIndicesCount items; null when empty.
    int* GetControlPointIndices() const { return static_cast<int*>(mIndices.mData); }
    double* GetControlPointWeights() const { return static_cast<double*>(mWeights.mData); }

    // Each stores all sixteen values of the matrix.
    void SetTransformMatrix(const KTransformMatrix& pMatrix);
    void SetTransformLinkMatrix(const KTransformMatrix& pMatrix);
    void SetTransformAssociateModelMatrix(const KTransformMatrix& pMatrix);
    void SetTransformParentMatrix(const KTransformMatrix& pMatrix);
    bool IsTransformParentSet() const { return mIsTransformParentSet; }

    // Each rebuilds the stored matrix from its translation, rotation and
    // scaling into pMatrix and returns it: shear and projective terms are not
    // returned; a mirror is kept as a negative scale.
    KTransformMatrix& GetTransformMatrix(KTransformMatrix& pMatrix) const;
    KTransformMatrix& GetTransformLinkMatrix(KTransformMatrix& pMatrix) const;
    KTransformMatrix& GetTransformAssociateModelMatrix(KTransformMatrix& pMatrix) const;
    KTransformMatrix& GetTransformParentMatrix(KTransformMatrix& pMatrix) const;

    // The names a file gives the link and the associate model, kept until the
    // readers have found the nodes.
    void SetLinkName(const char* pName) { mLinkName = pName ? pName : ""; }
    const char* GetLinkName() const { return mLinkName.Buffer(); }
    void SetAssociateModelName(const char* pName) { mAssociateModelName = pName ? pName : ""; }
    const char* GetAssociateModelName() const { return mAssociateModelName.Buffer(); }

    // Back to the state of a new cluster, with the link and the associate
    // model disconnected.
    void Reset();
    // Shares the other's link and associate model and copies the rest but the
    // link and associate-model names.
    KFbxCluster& Assign(const KFbxCluster& pOther);

    ESubDeformerType GetSubDeformerType() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    // Kind 2 gives a copy with this cluster's name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;

private:
    enum EMatrix
    {
        eTRANSFORM,
        eTRANSFORM_LINK,
        eTRANSFORM_ASSOCIATE_MODEL,
        eTRANSFORM_PARENT,
        eMATRIX_COUNT
    };

    KTransformMatrix& GetRebuiltMatrix(EMatrix pWhich, KTransformMatrix& pMatrix) const;

    ELinkMode mLinkMode;
    KString mUserDataID;
    KString mUserData;
    KDynamicArray mIndices;
    KDynamicArray mWeights;
    KMatrix4x4 mMatrices[eMATRIX_COUNT];
    bool mIsTransformParentSet;
    KString mLinkName;
    KString mAssociateModelName;
};

#endif
