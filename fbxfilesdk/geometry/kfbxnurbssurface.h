// KFbxNurbsSurface: the NURBS surface attribute of version-6 files, which the
// converter turns into a KFbxNurb before tessellating it. It keeps the same
// per-direction orders, counts, types, knot vectors and steps (no
// multiplicities) and a flip-normals flag; nodes may hang under it as sources.
#ifndef FBXFILESDK_GEOMETRY_KFBXNURBSSURFACE_H
#define FBXFILESDK_GEOMETRY_KFBXNURBSSURFACE_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxNode;
class KFbxNurbsSurface;

class KFbxNurbsSurface_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxNurbsSurface_internal(KFbxNurbsSurface* pOwner);
    ~KFbxNurbsSurface_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxNurbsSurface : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxNurbsSurface, KFbxGeometry)

public:
    // Types are those of KFbxNurb::EType (0 periodic, 1 closed, 2 open), and
    // so are the knot-vector lengths (KFbxNurb::GetKnotCount).

    // Changing the orders after the control points re-creates both knot
    // vectors (zero knots) so that they always match their lengths.
    void SetOrder(int pUOrder, int pVOrder);
    int GetUOrder() const { return mUOrder; }
    int GetVOrder() const { return mVOrder; }
    void SetStep(int pUStep, int pVStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }
    int GetNurbUType() const { return mUType; }
    int GetNurbVType() const { return mVType; }

    // U count x V count zero control points and zero knots of the rule's
    // lengths. Negative counts are taken as 0.
    using KFbxGeometryBase::InitControlPoints;
    void InitControlPoints(int pUCount, int pUType, int pVCount, int pVType);
    int GetUKnotCount() const;
    int GetVKnotCount() const;
    // Null before the control points are initialised.
    double* GetUKnotVector() const;
    double* GetVKnotVector() const;

    void SetSurfaceDisplayMode(int pMode) { mSurfaceDisplayMode = pMode; }
    int GetSurfaceDisplayMode() const { return mSurfaceDisplayMode; }
    void SetUVSwapFlag(bool pFlag) { mUVSwap = pFlag; }
    bool GetUVSwapFlag() const { return mUVSwap; }
    void SetLinkSwapFlag(bool pFlag) { mLinkSwap = pFlag; }
    bool GetLinkSwapFlag() const { return mLinkSwap; }
    void SetFlipNormals(bool pFlag) { mFlipNormals = pFlag; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // Connects the object as a source unless it is one already; whether it
    // is connected afterwards.
    bool ConnectSrcOnce(KFbxObject* pObject);
    bool DisconnectSrc(KFbxObject* pObject);

    // Frees the knot vectors; orders, counts and steps 0, types open, flags
    // false, display mode 4. The control points stay.
    void Reset();
    // Fields and knots; the source nodes replaced by clones of the other's;
    // then the geometry copy.
    bool CopyFrom(const KFbxNurbsSurface& pOther);

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    void InitKnotVectors();
    void ClearKnots();

    int mUOrder;
    int mVOrder;
    int mUCount;
    int mVCount;
    int mUStep;
    int mVStep;
    int mUType;
    int mVType;
    KMemoryVector<double> mUKnots;
    KMemoryVector<double> mVKnots;
    int mSurfaceDisplayMode;
    bool mUVSwap;
    bool mLinkSwap;
    bool mFlipNormals;
};

// Source nodes of an object, in connection order; 0 and null for a null
// object or an index out of range.
int GetSrcNodeCount(const KFbxObject* pObject);
KFbxNode* GetSrcNode(const KFbxObject* pObject, int pIndex);

#endif
