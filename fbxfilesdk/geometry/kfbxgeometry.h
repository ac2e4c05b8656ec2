// KFbxGeometry: the base of every node attribute with a shape in space
// (meshes, NURBS, patches, curves, boundaries, trimmed surfaces). On top of
// control points and layers it has the deformers connected to it, the shapes
// it lists with one animated channel per shape in each take of its node, a
// pivot and the error state that geometry and mesh operations report into.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRY_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRY_H

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/geometry/kfbxdeformer.h"
#include "fbxfilesdk/geometry/kfbxgeometrybase.h"

class KFbxCluster;
class KFbxGeometry;
class KFbxShape;
class KFCurve;
class KFCurveNode;

class KFbxGeometry_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxGeometry_internal(KFbxGeometry* pOwner);
    ~KFbxGeometry_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxGeometry : public KFbxGeometryBase
{
    KFBXOBJECT_DECLARE(KFbxGeometry, KFbxGeometryBase)

public:
    enum EError
    {
        eINDEX_OUT_OF_RANGE = 0,
        eNULL_PARAMETER = 1,
        eMATERIAL_NOT_FOUND = 2,
        eMATERIAL_ALREADY_ADDED = 3,
        eTEXTURE_NOT_FOUND = 4,
        eTEXTURE_ALREADY_ADDED = 5,
        eSHAPE_ALREADY_ADDED = 6,
        eSHAPE_INVALID_NAME = 7,
        eSHAPE_NAME_CLASH = 8,
        eSHAPE_NO_CURVE_FOUND = 9,
        eUNKNOWN_ERROR = 10,
        eERROR_COUNT
    };

    // Deformers are the geometry's connected sources of class KFbxDeformer,
    // in connection order.
    // The former deformer count; -1 for null or a refused connection.
    int AddDeformer(KFbxDeformer* pDeformer);
    int GetDeformerCount() const;
    KFbxDeformer* GetDeformer(int pIndex) const;
    // Type 0 counts every deformer.
    int GetDeformerCountOfType(KFbxDeformer::EDeformerType pType) const;
    // The index-th deformer of the type (any type for 0); error 0 and null
    // when there is none.
    KFbxDeformer* GetDeformerOfType(int pIndex, KFbxDeformer::EDeformerType pType);
    // Disconnects the deformer, which is not destroyed; error 0 and null out
    // of range.
    KFbxDeformer* RemoveDeformer(int pIndex);
    // Connects the cluster to the first skin, which is made and added first
    // when there is none. The skin's former cluster count, -1 when refused.
    int AddCluster(KFbxCluster* pCluster);

    // Shapes are listed, not owned: the manager owns them.
    // The new shape's index; -1 with error 1 (null shape), 6 (listed
    // already), 7 (empty name) or 8 (name used).
    virtual int AddShape(KFbxShape* pShape, const char* pShapeName);
    // Deletes the shape channels from the node's take nodes and forgets the
    // shapes and names; the node link stays and the shapes live on.
    virtual void ClearShape();
    virtual int GetShapeCount() const;
    // Error 0 and null out of range.
    virtual KFbxShape* GetShape(int pIndex);
    virtual const KFbxShape* GetShape(int pIndex) const;
    virtual const char* GetShapeName(int pIndex) const;
    // Every geometry of the manager stops listing the shape, which is going:
    // its entry and name leave the lists.
    static void ForgetShapeInAll(KFbxSdkManager* pManager, const KFbxShape* pShape);
    // The weight curve of the shape in the take node; error 9 and null when
    // it has none.
    virtual KFCurve* GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);

    // The channel named after the shape directly under the take node's root.
    KFCurveNode* FindShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);
    // The shape curve's default value in the node's default take; 0.0
    // without node or curve.
    double GetShapeDefaultValue(int pIndex);
    // Finds or makes the shape's channel, coloured by the shape's index.
    bool AddShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);
    bool RemoveShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);
    // With a node: an animatable "Shape" property of that name, value 0.0,
    // published on the geometry.
    void AddShapeProperty(const char* pName);
    // With a node: folds channels that older files name "<name> (Shape)" or
    // "Shape NN (Shape)" into the channel named after each shape. Meshes keep
    // their channels as they are.
    void CreateShapeChannels(KFbxTakeNode* pTakeNode);
    void MergeShapeChannel(KFbxTakeNode* pTakeNode, int pIndex);
    // The name trimmed at its right end, with " (Shape)" after it unless it
    // ends in that already.
    static KString GetShapeChannelName(const char* pName);
    // "Shape NN (Shape)" for index + 1; empty for a negative index.
    static KString GetDefaultShapeChannelName(int pIndex);

    KTransformMatrix& GetPivot(KTransformMatrix& pMatrix) const;
    void SetPivot(const KTransformMatrix& pMatrix);
    void CopyPivot(const KFbxGeometry& pOther);
    void ResetPivot();

    KErrorState& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    // Layers and control points, deformers (clones), shapes (copies) and the
    // pivot of pOther; false when memory runs out on the way.
    bool CopyFrom(const KFbxGeometry& pOther);
    // Replaces the deformers by clones of pOther's; a deformer another
    // geometry shares is only disconnected, the others are destroyed.
    bool CopyDeformers(const KFbxGeometry& pOther);
    // Replaces the shapes by copies of pOther's under the same names; a shape
    // another geometry still lists is only forgotten, the others destroyed.
    bool CopyShapes(const KFbxGeometry& pOther);

    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void SetNode(KFbxNode* pNode) override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;
    void RemoveChannels(KFbxTakeNode* pTakeNode) override;
    // Joining a scene from none brings the shapes along.
    void SetScene(KFbxScene* pScene) override;
    KFbxObject_internal* GetInternal() const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

protected:
    // Only shapes give a geometry channels.
    bool AddsOwnChannels() const override;
    // A derived class makes its own private part here before calling
    // Construct; the base then makes none.
    KFbxGeometry_internal* mInternal;

private:
    // Whether another geometry of the manager lists the shape.
    bool IsListedElsewhere(const KFbxShape* pShape) const;
    void ForgetShapes();

    KPointerArray mShapes;
    KStringPointerArray mShapeNames;
    KTransformMatrix mPivot;
    // Read-only look-ups report their failures too.
    mutable KErrorState mError;
};

#endif
