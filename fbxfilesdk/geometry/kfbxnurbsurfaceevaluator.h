// KFBXNURBSurfaceEvaluator: the surface evaluator for non-uniform rational
// B-spline surfaces. Bases come from a knot vector per direction, every
// control point carries a weight, and each knot interval of nonzero length
// is sampled step times. The geometry converter tessellates NURBs with it.
#ifndef FBXFILESDK_GEOMETRY_KFBXNURBSURFACEEVALUATOR_H
#define FBXFILESDK_GEOMETRY_KFBXNURBSURFACEEVALUATOR_H

#include "fbxfilesdk/geometry/kfbxsurfaceevaluator.h"

class KFBXNURBSurfaceEvaluator : public KFBXSurfaceEvaluator
{
public:
    KFBXNURBSurfaceEvaluator();
    ~KFBXNURBSurfaceEvaluator() override;

    // A new evaluator of those orders, steps 4 until set.
    static KFBXNURBSurfaceEvaluator* Create(unsigned pUOrder, unsigned pVOrder);

    // Value and derivative of basis function i of order k over the knots at
    // t; 0.0 for a function whose knots lie past the end of the vector.
    static double BasisFunction(double t, int i, int k, const double* pKnots, int pKnotCount);
    static double BasisDerivative(double t, int i, int k, const double* pKnots, int pKnotCount);

    // The knot-vector lengths. Until they are set, the shortest length a
    // surface of the direction's type can have is assumed (count + order
    // open, count + order + 1 closed), so that no knot is read past the end;
    // a periodic direction needs its real length set to use its last knots.
    void SetUKnotCount(unsigned pCount);
    void SetVKnotCount(unsigned pCount);

    unsigned GetUPointCount() override;
    unsigned GetVPointCount() override;
    // Kind 0 weights (one per control point; 1 when none), 1 U knots, 2 V
    // knots, 5 a work array of 3 x control-point count doubles that gets the
    // weighted control points; kinds 3 and 4 are accepted and unused.
    void SetNurbsArray(int pKind, void* pArray) override;

protected:
    void PrepareUBasis() override;
    void PrepareVBasis() override;
    void EvaluatePoints() override;
    void ComputeWeightedMapping(KWeightedMapping* pMapping) override;
    bool HasBases() const override;

private:
    unsigned KnotCount(const Direction& pDirection, unsigned pGiven) const;
    // The knot intervals [K(j), K(j + 1)) that are sampled, by their j.
    std::vector<unsigned> Spans(const Direction& pDirection, const double* pKnots, unsigned pKnotCount) const;
    unsigned NurbsPointCount(Direction& pDirection, const double* pKnots, unsigned pKnotCount);
    void PrepareKnotBasis(Direction& pDirection, const double* pKnots, unsigned pKnotCount);

    double* mWeights;
    double* mWeightedPoints;
    double* mUKnots;
    double* mVKnots;
    unsigned mUKnotCount;
    unsigned mVKnotCount;
};

#endif
