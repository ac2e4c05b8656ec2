// KFbxNurb: the NURBS surface attribute that the geometry converter
// tessellates into a mesh. Per direction U and V it keeps an order, a
// control-point count, a type, a knot vector, a multiplicity vector and a
// display step over a grid of weighted control points (x, y, z, weight).
#ifndef FBXFILESDK_GEOMETRY_KFBXNURB_H
#define FBXFILESDK_GEOMETRY_KFBXNURB_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxNurb;

class KFbxNurb_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxNurb_internal(KFbxNurb* pOwner);
    ~KFbxNurb_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxNurb : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxNurb, KFbxGeometry)

public:
    enum EType
    {
        ePERIODIC = 0,
        eCLOSED = 1,
        eOPEN = 2
    };

    // Knot-vector length of one direction: periodic count + 2 order - 1,
    // closed count + order + 1, open (and any other type) count + order.
    // Never negative.
    static int GetKnotCount(int pCount, int pOrder, int pType);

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

    // U count x V count zero control points; zero knots of the rule's
    // lengths and multiplicities of 1. Negative counts are taken as 0.
    using KFbxGeometryBase::InitControlPoints;
    void InitControlPoints(int pUCount, int pUType, int pVCount, int pVType);
    int GetUKnotCount() const;
    int GetVKnotCount() const;
    // Null before the control points are initialised.
    double* GetUKnotVector() const;
    double* GetVKnotVector() const;
    int* GetUMultiplicityVector() const;
    int* GetVMultiplicityVector() const;

    void SetSurfaceDisplayMode(int pMode) { mSurfaceDisplayMode = pMode; }
    int GetSurfaceDisplayMode() const { return mSurfaceDisplayMode; }
    // Requests carried with the surface: exchange U and V, and renumber the
    // skin clusters' control-point indices to the transposed grid.
    void SetUVSwapFlag(bool pFlag) { mUVSwap = pFlag; }
    bool GetUVSwapFlag() const { return mUVSwap; }
    void SetLinkSwapFlag(bool pFlag) { mLinkSwap = pFlag; }
    bool GetLinkSwapFlag() const { return mLinkSwap; }

    // Frees the vectors; orders, counts and steps 0, types open, flags
    // false, display mode 4. The control points stay.
    void Reset();
    // Fields, knots and multiplicities, then the geometry copy.
    bool CopyFrom(const KFbxNurb& pOther);

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    void InitKnotVectors();
    void ClearVectors();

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
    KMemoryVector<int> mUMultiplicity;
    KMemoryVector<int> mVMultiplicity;
    int mSurfaceDisplayMode;
    bool mUVSwap;
    bool mLinkSwap;
};

// Makes the geometry's control points a U count x V count grid of zero
// points. Negative counts become 0, and both become 0 when the grid cannot
// be held, so that the counts never promise missing points.
void InitControlPointGrid(KFbxGeometryBase& pGeometry, int& pUCount, int& pVCount);

#endif
