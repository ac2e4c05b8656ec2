// Tangent fitting and recursive refinement of a sparse curve against a dense
// reference, per curve and over channel trees of the same layout.
#include "fbxfilesdk/animation/kfcurvefit.h"

#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"

namespace {

// Intervals are not cut into parts this short or shorter: it bounds the recursion.
const KTime kMinimumRefineStep(384884650);

}

void FitKeyTangents(int pIndex, KFCurve* pCurve, KFCurve* pReference, KTime pStep, double pTolerance)
{
    if (!pCurve || !pReference || pStep <= KTime(0) || pIndex < 0 || pIndex >= pCurve->KeyGetCount()) {
        return;
    }
    KTime lTime = pCurve->KeyGetTime(pIndex);
    double lValue = pCurve->KeyGetValue(pIndex);
    double lLeft = 0.0;
    double lRight = 0.0;
    double lSeconds = pStep.GetSecondDouble();
    bool lChanged = false;
    if (pIndex > 0) {
        lLeft = (lValue - pReference->Evaluate(lTime - pStep)) / lSeconds;
        lChanged = std::fabs(lLeft - pCurve->KeyGetLeftDerivative(pIndex)) > pTolerance;
    }
    if (pIndex < pCurve->KeyGetCount() - 1) {
        lRight = (pReference->Evaluate(lTime + pStep) - lValue) / lSeconds;
        if (std::fabs(lRight - pCurve->KeyGetRightDerivative(pIndex)) > pTolerance) {
            lChanged = true;
        }
    }
    if (lChanged) {
        pCurve->KeySetTangentMode(pIndex, KFCURVE_TANGEANT_BREAK);
        pCurve->KeySetLeftDerivative(pIndex, static_cast<float>(lLeft));
        pCurve->KeySetRightDerivative(pIndex, static_cast<float>(lRight));
    }
}

void InsertFittedKey(KTime pTime, double pValue, KFCurve* pCurve, KFCurve* pReference, bool pFit,
                     KTime pStep, double pTolerance)
{
    if (!pCurve) {
        return;
    }
    int lIndex = pCurve->KeyAddKeepingShape(pTime);
    if (lIndex < 0 || lIndex >= pCurve->KeyGetCount() || pCurve->KeyGetTime(lIndex) != pTime) {
        return;
    }
    pCurve->KeySetValue(lIndex, static_cast<float>(pValue));
    if (pFit) {
        FitKeyTangents(lIndex, pCurve, pReference, pStep, pTolerance);
    }
}

void RefineCurveSegment(KTime pFrom, KTime pTo, KFCurve* pCurve, KFCurve* pReference,
                        double pValueTolerance, int pSubdivisions, bool pFit, KTime pStep,
                        double pTangentTolerance, bool pSiblings, KPointerArray* pSiblingCurves,
                        KPointerArray* pSiblingReferences)
{
    if (pFrom >= pTo || !pCurve || !pReference || pSubdivisions <= 1) {
        return;
    }
    KTime lSegment = (pTo - pFrom) / KTime(pSubdivisions);
    if (lSegment <= kMinimumRefineStep) {
        return;
    }
    int lCurveIndex = 0;
    int lReferenceIndex = 0;
    for (int k = 1; k < pSubdivisions; k++) {
        KTime lB = pFrom + lSegment * k;
        KTime lA = pFrom + lSegment * (k - 1);
        double lCurveValue = pCurve->Evaluate(lB, &lCurveIndex);
        double lReferenceValue = pReference->Evaluate(lB, &lReferenceIndex);
        if (std::fabs(lCurveValue - lReferenceValue) <= pValueTolerance) {
            continue;
        }
        InsertFittedKey(lB, lReferenceValue, pCurve, pReference, pFit, pStep, pTangentTolerance);
        if (pSiblings && pSiblingCurves && pSiblingReferences) {
            int lCount = pSiblingCurves->GetCount();
            for (int j = 0; j < lCount && j < pSiblingReferences->GetCount(); j++) {
                KFCurve* lSibling = static_cast<KFCurve*>(pSiblingCurves->GetAt(j));
                KFCurve* lSiblingReference = static_cast<KFCurve*>(pSiblingReferences->GetAt(j));
                if (lSibling && lSiblingReference) {
                    InsertFittedKey(lB, lSiblingReference->Evaluate(lB), lSibling, lSiblingReference, pFit,
                                    pStep, pTangentTolerance);
                }
            }
        }
        RefineCurveSegment(lA, lB, pCurve, pReference, pValueTolerance, pSubdivisions, pFit, pStep,
                           pTangentTolerance, pSiblings, pSiblingCurves, pSiblingReferences);
        if (k == pSubdivisions - 1) {
            RefineCurveSegment(lB, lB + lSegment, pCurve, pReference, pValueTolerance, pSubdivisions, pFit,
                               pStep, pTangentTolerance, pSiblings, pSiblingCurves, pSiblingReferences);
        }
    }
}
