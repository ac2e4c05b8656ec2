// KFbxNurbsBase: the grid that the two NURBS surface attributes share, KFbxNurb
// and the version-6 KFbxNurbsSurface. Per direction U and V it keeps an order,
// a control-point count, a type, a knot vector and a display step over a grid
// of weighted control points (x, y, z, weight).
#ifndef FBXFILESDK_GEOMETRY_KFBXNURBSBASE_H
#define FBXFILESDK_GEOMETRY_KFBXNURBSBASE_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxNurbsBase : public KFbxGeometry
{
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

    int GetUKnotCount() const;
    int GetVKnotCount() const;
    // Null before the control points are initialised.
    double* GetUKnotVector() const;
    double* GetVKnotVector() const;

    void SetSurfaceDisplayMode(int pMode) { mSurfaceDisplayMode = pMode; }
    int GetSurfaceDisplayMode() const { return mSurfaceDisplayMode; }
    // Requests carried with the surface: exchange U and V, and renumber the
    // skin clusters' control-point indices to the transposed grid.
    void SetUVSwapFlag(bool pFlag) { mUVSwap = pFlag; }
    bool GetUVSwapFlag() const { return mUVSwap; }
    void SetLinkSwapFlag(bool pFlag) { mLinkSwap = pFlag; }
    bool GetLinkSwapFlag() const { return mLinkSwap; }

protected:
    KFbxNurbsBase(KFbxSdkManager* pManager, const char* pName);
    ~KFbxNurbsBase() override;

    // U count x V count zero control points and zero knots of the rule's
    // lengths. Negative counts are taken as 0.
    void InitGrid(int pUCount, int pUType, int pVCount, int pVType);
    // Frees the vectors; orders, counts and steps 0, types open, flags false,
    // display mode 4. The control points stay.
    void ResetGrid();
    // The other's fields and knots; false, with no vectors left, when memory
    // for the knots was refused.
    bool CopyGridFrom(const KFbxNurbsBase& pOther);
    // Frees the vectors together, so that refused memory never leaves a part
    // of them; a kind with vectors of its own frees them too.
    virtual void ClearVectors();

private:
    void InitKnotVectors();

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
};

// Makes the geometry's control points a U count x V count grid of zero
// points. Negative counts become 0, and both become 0 when the grid cannot
// be held, so that the counts never promise missing points.
void InitControlPointGrid(KFbxGeometryBase& pGeometry, int& pUCount, int& pVCount);

#endif
