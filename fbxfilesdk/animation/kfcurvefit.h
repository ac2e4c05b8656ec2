// Fitting a sparse curve to a dense reference: tangent fitting gives a sparse key
// the slopes of the reference around it, and refinement inserts keys wherever the
// sparse curve strays from the reference. Key-aware layer merging uses both on the
// curves it samples only at the layers' key times.
#ifndef FBXFILESDK_ANIMATION_KFCURVEFIT_H
#define FBXFILESDK_ANIMATION_KFCURVEFIT_H

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFCurve;
class KFCurveNode;

// Replaces the slopes of key pIndex by those the reference shows pStep before and
// after it, when either side differs by more than pTolerance.
void FitKeyTangents(int pIndex, KFCurve* pCurve, KFCurve* pReference, KTime pStep, double pTolerance);
void FitNodeTangents(KFCurveNode* pNode, KFCurveNode* pReference, KTime pStep, double pTolerance);

void InsertFittedKey(KTime pTime, double pValue, KFCurve* pCurve, KFCurve* pReference, bool pFit, KTime pStep,
                     double pTolerance);

// The sibling lists hold the sparse curves of a tree's other channels and, at the
// same positions, their references, so that a key inserted in one channel lands in
// all of them.
void RefineCurveSegment(KTime pFrom, KTime pTo, KFCurve* pCurve, KFCurve* pReference, double pValueTolerance,
                        int pSubdivisions, bool pFit, KTime pStep, double pTangentTolerance, bool pSiblings,
                        KPointerArray* pSiblingCurves, KPointerArray* pSiblingReferences);
void RefineNodeAgainstReference(KFCurveNode* pNode, KFCurveNode* pReference, double pValueTolerance, int pSubdivisions,
                                bool pFit, KTime pStep, double pTangentTolerance, bool pSiblings,
                                KPointerArray* pSiblingCurves, KPointerArray* pSiblingReferences);

#endif
