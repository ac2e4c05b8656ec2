// KFCurveFilterUnroll: makes the three Euler-angle curves of a rotation channel
// continuous by giving each key the equivalent angle triple nearest to the
// previous key's. The FBX import runs it as its rotation filter.
#ifndef FBXFILESDK_ANIMATION_KFCURVEFILTERUNROLL_H
#define FBXFILESDK_ANIMATION_KFCURVEFILTERUNROLL_H

#include "fbxfilesdk/animation/kfcurvefilter.h"

class KFCurveFilterUnroll : public KFCurveFilter
{
public:
    KFCurveFilterUnroll();
    ~KFCurveFilterUnroll() override;

    KPlugClassInfo* GetClassInfo() const override;

    void Reset() override;
    void SetTolerance(double pTolerance) { mTolerance = pTolerance; }
    void SetAngularTest(bool pAngularTest) { mAngularTest = pAngularTest; }

    // A single curve is refused: the filter needs a rotation's three curves.
    bool ApplyToCurve(KFCurve* pCurve) override;
    // Three curves, taken as the X, Y and Z angles of rotation order 0.
    bool ApplyToCurves(KFCurve** pCurves, int pCount) override;
    // A rotation node whose "X", "Y" and "Z" all have curves; the flag is not used.
    bool ApplyToNode(KFCurveNode* pNode, bool pRecursive) override;

    bool UnrollRotationNode(KFCurveNode* pNode);
    // Squared rotation angle between the triples over their squared difference:
    // near 1 when the triples differ by a real rotation, near 0 when they differ
    // by whole turns; 100 for equal triples.
    static double GetAngularDistance(const double* pFirst, const double* pSecond);

private:
    void RefuseNode();

    double mTolerance;
    bool mAngularTest;
};

// The Euler triple equivalent to pAngles that lies nearest pReference, for the
// axis sequence (pAxis0, pAxis1, pAxis2), with gimbal-lock cases kept near the
// reference too.
void UnrollNearestEquivalent(double* pOut, const double* pAngles, const double* pReference, int pAxis0, int pAxis1,
                             int pAxis2);

#endif
