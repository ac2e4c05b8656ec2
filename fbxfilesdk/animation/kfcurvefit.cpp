// Tangent fitting and recursive refinement of a sparse curve against a dense
// reference, per curve and over channel trees of the same layout.
#include "fbxfilesdk/animation/kfcurvefit.h"

#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvemath.h"
#include "fbxfilesdk/animation/kfcurvenode.h"

void FitKeyTangents(int pIndex, KFCurve* pCurve, KFCurve* pReference, KTime pStep, double pTolerance)
{
    // Null curves, a step of zero or less, and an index outside the keys leave the curve
    // unchanged.
    if (!pCurve || !pReference || pStep <= KTime(0) || pIndex < 0 || pIndex >= pCurve->KeyGetCount())
    {
        return;
    }
    KTime lTime = pCurve->KeyGetTime(pIndex);
    double lValue = pCurve->KeyGetValue(pIndex);
    double lLeft = 0.0;
    double lRight = 0.0;
    // The step in seconds makes the slopes per second: value 10, reference 8 at lTime − pStep and
    // a step of 0.5 s give a left slope of 4.
    double lSeconds = pStep.GetSecondDouble();
    bool lChanged = false;
    // The first key has no left side, so lLeft stays 0.
    if (pIndex > 0)
    {
        lLeft = (lValue - pReference->Evaluate(lTime - pStep)) / lSeconds;
        lChanged = std::fabs(lLeft - pCurve->KeyGetLeftDerivative(pIndex)) > pTolerance;
    }
    // The last key has no right side, so lRight stays 0.
    if (pIndex < pCurve->KeyGetCount() - 1)
    {
        lRight = (pReference->Evaluate(lTime + pStep) - lValue) / lSeconds;
        if (std::fabs(lRight - pCurve->KeyGetRightDerivative(pIndex)) > pTolerance)
        {
            lChanged = true;
        }
    }
    if (lChanged)
    {
        // A break makes the two sides independent. Both sides are written even when only one
        // exceeded the tolerance, and an end key gets 0 on its missing side.
        pCurve->KeySetTangentMode(pIndex, KFCURVE_TANGEANT_BREAK);
        pCurve->KeySetLeftDerivative(pIndex, static_cast<float>(lLeft));
        pCurve->KeySetRightDerivative(pIndex, static_cast<float>(lRight));
    }
}

void FitNodeTangents(KFCurveNode* pNode, KFCurveNode* pReference, KTime pStep, double pTolerance)
{
    // The two trees must have the same child count at each level; a mismatch stops that branch
    // only.
    if (!pNode || !pReference || pStep <= KTime(0) || pNode->GetCount() != pReference->GetCount())
    {
        return;
    }
    KFCurve* lCurve = pNode->FCurveGet();
    // A node without a curve is treated as a group, and its children are fitted pairwise by
    // position.
    if (!lCurve)
    {
        for (int i = 0; i < pNode->GetCount(); i++)
        {
            FitNodeTangents(pNode->Get(i), pReference->Get(i), pStep, pTolerance);
        }
        return;
    }
    KFCurve* lReference = pReference->FCurveGet();
    // A leaf whose reference node has no curve is left as it is.
    if (!lReference)
    {
        return;
    }
    for (int i = 0; i < lCurve->KeyGetCount(); i++)
    {
        FitKeyTangents(i, lCurve, lReference, pStep, pTolerance);
    }
}

void InsertFittedKey(KTime pTime, double pValue, KFCurve* pCurve, KFCurve* pReference, bool pFit, KTime pStep,
                     double pTolerance)
{
    if (!pCurve)
    {
        return;
    }
    // KeyAddKeepingShape returns the index of a key already at the time, so that key's value is
    // overwritten too.
    int lIndex = pCurve->KeyAddKeepingShape(pTime);
    // A failed add, or a key not exactly at the time, leaves the value unset.
    if (lIndex < 0 || lIndex >= pCurve->KeyGetCount() || pCurve->KeyGetTime(lIndex) != pTime)
    {
        return;
    }
    pCurve->KeySetValue(lIndex, static_cast<float>(pValue));
    if (pFit)
    {
        FitKeyTangents(lIndex, pCurve, pReference, pStep, pTolerance);
    }
}

void RefineCurveSegment(KTime pFrom, KTime pTo, KFCurve* pCurve, KFCurve* pReference, double pValueTolerance,
                        int pSubdivisions, bool pFit, KTime pStep, double pTangentTolerance, bool pSiblings,
                        KPointerArray* pSiblingCurves, KPointerArray* pSiblingReferences)
{
    // Empty or reversed intervals, and fewer than two parts, stop the recursion.
    if (pFrom >= pTo || !pCurve || !pReference || pSubdivisions <= 1)
    {
        return;
    }
    // From 0 to 90 with 3 parts, the segment is 30 and the points tested are 30 and 60.
    KTime lSegment = (pTo - pFrom) / KTime(pSubdivisions);
    // Intervals are not cut into parts this short or shorter: it bounds the recursion.
    if (lSegment <= kfcurve::kStep120)
    {
        return;
    }
    int lCurveIndex = 0;
    int lReferenceIndex = 0;
    for (int k = 1; k < pSubdivisions; k++)
    {
        KTime lB = pFrom + lSegment * k;
        KTime lA = pFrom + lSegment * (k - 1);
        double lCurveValue = pCurve->Evaluate(lB, &lCurveIndex);
        double lReferenceValue = pReference->Evaluate(lB, &lReferenceIndex);
        // A point within tolerance gets no key, and the part before it is not refined further.
        if (std::fabs(lCurveValue - lReferenceValue) <= pValueTolerance)
        {
            continue;
        }
        InsertFittedKey(lB, lReferenceValue, pCurve, pReference, pFit, pStep, pTangentTolerance);
        // Sibling keys are added only when siblings are asked for and both lists are given;
        // entries are paired by position up to the shorter list.
        if (pSiblings && pSiblingCurves && pSiblingReferences)
        {
            int lCount = pSiblingCurves->GetCount();
            for (int j = 0; j < lCount && j < pSiblingReferences->GetCount(); j++)
            {
                KFCurve* lSibling = static_cast<KFCurve*>(pSiblingCurves->GetAt(j));
                KFCurve* lSiblingReference = static_cast<KFCurve*>(pSiblingReferences->GetAt(j));
                if (lSibling && lSiblingReference)
                {
                    // Each sibling takes its own reference's value at lB, not this curve's value.
                    InsertFittedKey(lB, lSiblingReference->Evaluate(lB), lSibling, lSiblingReference, pFit, pStep,
                                    pTangentTolerance);
                }
            }
        }
        // The part before the new key is refined in turn: a stray point at 30 in the 0 to 90
        // example cuts [0, 30] into parts 10 long.
        RefineCurveSegment(lA, lB, pCurve, pReference, pValueTolerance, pSubdivisions, pFit, pStep, pTangentTolerance,
                           pSiblings, pSiblingCurves, pSiblingReferences);
        // The part after the last interior point is refined only when that point strayed, so [60,
        // 90] only after a key went in at 60.
        if (k == pSubdivisions - 1)
        {
            RefineCurveSegment(lB, lB + lSegment, pCurve, pReference, pValueTolerance, pSubdivisions, pFit, pStep,
                               pTangentTolerance, pSiblings, pSiblingCurves, pSiblingReferences);
        }
    }
}

void RefineNodeAgainstReference(KFCurveNode* pNode, KFCurveNode* pReference, double pValueTolerance, int pSubdivisions,
                                bool pFit, KTime pStep, double pTangentTolerance, bool pSiblings,
                                KPointerArray* pSiblingCurves, KPointerArray* pSiblingReferences)
{
    if (!pNode || !pReference || pNode->GetCount() != pReference->GetCount())
    {
        return;
    }
    KFCurve* lCurve = pNode->FCurveGet();
    if (!lCurve)
    {
        int lCount = pNode->GetCount();
        for (int c = 0; c < lCount; c++)
        {
            // Each child gets fresh lists of the other children that have both curves, at matching
            // positions. The lists this call received are not passed down here.
            KPointerArray lCurves(16);
            KPointerArray lReferences(16);
            if (pSiblings)
            {
                for (int j = 0; j < lCount; j++)
                {
                    // A channel never lists itself as its own sibling.
                    KFCurve* lOther = j == c ? nullptr : pNode->Get(j)->FCurveGet();
                    KFCurve* lOtherReference = j == c ? nullptr : pReference->Get(j)->FCurveGet();
                    if (lOther && lOtherReference)
                    {
                        lCurves.Add(lOther);
                        lReferences.Add(lOtherReference);
                    }
                }
            }
            RefineNodeAgainstReference(pNode->Get(c), pReference->Get(c), pValueTolerance, pSubdivisions, pFit, pStep,
                                       pTangentTolerance, pSiblings, &lCurves, &lReferences);
        }
        return;
    }
    KFCurve* lReference = pReference->FCurveGet();
    // A reference curve and at least two keys are needed to form an interval.
    if (!lReference || lCurve->KeyGetCount() <= 1)
    {
        return;
    }
    // Keys inserted by a pass are visited by the later ones.
    for (int i = 1; i < lCurve->KeyGetCount(); i++)
    {
        RefineCurveSegment(lCurve->KeyGetTime(i - 1), lCurve->KeyGetTime(i), lCurve, lReference, pValueTolerance,
                           pSubdivisions, pFit, pStep, pTangentTolerance, pSiblings, pSiblingCurves,
                           pSiblingReferences);
    }
}
