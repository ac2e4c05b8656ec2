// The unroll filter: key by key over the span, each angle triple of a rotation
// channel is replaced by its equivalent nearest to the previous result, on a
// synchronised working copy that then replaces the channel's keys in one go.
#include "fbxfilesdk/animation/kfcurvefilterunroll.h"

#include <cmath>
#include <initializer_list>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

namespace {

// Status texts handed to the base filter with a count of 4; this filter sets index 0 when there is
// no key and index 2 when the node is refused.
const char* const kUnrollStatus[] = {"No key", "Left unchanged", "Need rotation curvenode", "Unexepected"};
const char* const kNeedRotationText = "Unroll Filter, Works only on rotation CurveNodes.";
const char* const kNoKeyText = "Unroll Filter, No key to be filtered.";

// The rotation order with no axis sequence: only orders 0 to 11 index kAxes, two per row, so order
// 5 reads row 2, {1, 2, 0}.
const int kSphericOrder = 12;

// The axis sequence of each Euler rotation order, two orders per sequence.
const int kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

// Sum of squared component differences: (0, 0, 0) and (360, 0, 0) give 129600.
double SquaredDistance(const double* pA, const double* pB)
{
    double lSum = 0.0;
    for (int i = 0; i < 3; i++)
    {
        lSum += (pA[i] - pB[i]) * (pA[i] - pB[i]);
    }
    return lSum;
}

} // namespace

// Passes the axis sequence on unchanged; UnrollRotationNode gives it a row of kAxes.
void UnrollNearestEquivalent(double* pOut, const double* pAngles, const double* pReference, int pAxis0, int pAxis1,
                             int pAxis2)
{
    ClosestEulerByAxes(pOut, pAngles, pReference, pAxis0, pAxis1, pAxis2);
}

// The zero tolerance and the false test set here are replaced at once by Reset, which reads the
// unroll settings.
KFCurveFilterUnroll::KFCurveFilterUnroll()
    : KFCurveFilter("Unroll Filter", kUnrollStatus, 4), mTolerance(0.0), mAngularTest(false)
{
    KFCurveFilterUnroll::Reset();
}

KFCurveFilterUnroll::~KFCurveFilterUnroll() = default;

KPlugClassInfo* KFCurveFilterUnroll::GetClassInfo() const
{
    return &gPlugClassInfo_KFCurveFilterUnroll;
}

void KFCurveFilterUnroll::Reset()
{
    mTolerance = GetUnrollTolerance();
    mAngularTest = GetUnrollAngularTest();
    // The filter's own fields are set before the base state is reset.
    KFCurveFilter::Reset();
}

void KFCurveFilterUnroll::RefuseNode()
{
    // Status 2 pairs with the third entry of kUnrollStatus.
    SetStatus(2, kNeedRotationText);
}

bool KFCurveFilterUnroll::ApplyToCurve(KFCurve*)
{
    RefuseNode();
    return false;
}

bool KFCurveFilterUnroll::ApplyToCurves(KFCurve** pCurves, int pCount)
{
    // Exactly three non-null curves are needed; anything else is refused before a node is built.
    if (pCount != 3 || !pCurves[0] || !pCurves[1] || !pCurves[2])
    {
        RefuseNode();
        return false;
    }
    // A temporary rotation node with X, Y and Z children is built around the caller's curves, so
    // the node path does all the work.
    KFCurveNode lRotation("R", "R", nullptr, KFCL_EULER_XYZ);
    const char* const lNames[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; i++)
    {
        KFCurveNode* lChild = KFCurveNode::Create(lNames[i], gDataTypeNumber);
        // A child that could not be made or added is deleted here and the loop stops, leaving
        // fewer than three children, so the node is never filtered.
        if (!lChild || lRotation.Add(lChild) < 0)
        {
            delete lChild;
            break;
        }
        lChild->FCurveSet(pCurves[i]);
    }
    // Short of a child only when memory was refused, which is counted.
    const bool lResult = lRotation.GetCount() == 3 && ApplyToNode(&lRotation, false);
    // The curves stay the caller's.
    for (int i = 0; i < lRotation.GetCount(); i++)
    {
        lRotation.Get(i)->FCurveSet(nullptr, false);
    }
    return lResult;
}

bool KFCurveFilterUnroll::ApplyToNode(KFCurveNode* pNode, bool)
{
    // Only a node of layer type KFCL_EULER_XYZ is accepted; the recursion flag plays no part.
    if (!pNode || pNode->GetLayerType() != KFCL_EULER_XYZ)
    {
        RefuseNode();
        return false;
    }
    // Every angle must be there before the node is unrolled.
    for (const char* lName : {"X", "Y", "Z"})
    {
        KFCurveNode* lChannel = pNode->FindByPath(lName);
        if (!lChannel || !lChannel->FCurveGet())
        {
            RefuseNode();
            return false;
        }
    }
    return UnrollRotationNode(pNode);
}

bool KFCurveFilterUnroll::UnrollRotationNode(KFCurveNode* pNode)
{
    // The same checks by child position, since this method is public and can be called without
    // ApplyToNode.
    if (!pNode || pNode->GetCount() != 3 || pNode->GetLayerType() != KFCL_EULER_XYZ || !pNode->Get(0)->FCurveGet() ||
        !pNode->Get(1)->FCurveGet() || !pNode->Get(2)->FCurveGet())
    {
        RefuseNode();
        return false;
    }
    // A node without keys ends with status 0 and no change.
    if (pNode->KeyGetCount(false) == 0)
    {
        SetStatus(0, kNoKeyText);
        return false;
    }
    // The span starts inverted so that the first curve with keys sets both ends: X keyed 10 to 50
    // and Y keyed 0 to 40 give 0 to 50, which is then clamped to the filter's start and stop.
    KTime lFrom = KTIME_INFINITE;
    KTime lTo = KTIME_MINUS_INFINITE;
    for (int c = 0; c < 3; c++)
    {
        KFCurve* lCurve = pNode->Get(c)->FCurveGet();
        if (lCurve->KeyGetCount() == 0)
        {
            continue;
        }
        KTime lFirst = lCurve->KeyGetTime(0);
        KTime lLast = lCurve->KeyGetTime(lCurve->KeyGetCount() - 1);
        lFrom = lFirst < lFrom ? lFirst : lFrom;
        lTo = lLast > lTo ? lLast : lTo;
    }
    lFrom = GetStartTime() > lFrom ? GetStartTime() : lFrom;
    lTo = GetStopTime() < lTo ? GetStopTime() : lTo;

    // The work is done on a copy and written back over the span: a copy
    // refused or synchronised only part-way changes nothing.
    const size_t lFailures = KMemoryGetFailureCount();
    // The Clone(false) copy is owned by lWork and freed on every return below.
    const KMemoryOwner<KFCurveNode> lWork(pNode->Clone(false));
    if (!lWork)
    {
        return false;
    }
    KFCurve* lCurves[3] = {lWork->Get(0)->FCurveGet(), lWork->Get(1)->FCurveGet(), lWork->Get(2)->FCurveGet()};
    // Synchronising gives the three copies keys at the same times, so key k of each curve belongs
    // to one rotation.
    KFCurveFilterKeySync lSync;
    lSync.SetStartTime(GetStartTime());
    lSync.SetStopTime(GetStopTime());
    if (lSync.NeedApplyToCurves(lCurves, 3))
    {
        lSync.ApplyToCurves(lCurves, 3);
    }
    // Any allocation failure counted during the clone or the sync aborts with pNode untouched.
    if (KMemoryGetFailureCount() != lFailures)
    {
        return false;
    }

    int lKeyIndex = 0;
    // KeyFind gives a fractional index; truncation takes the key at or before the time. The X
    // curve stands for all three because after the sync they share key times.
    const int lFirst = static_cast<int>(std::trunc(lCurves[0]->KeyFind(lFrom, &lKeyIndex)));
    const int lLast = static_cast<int>(std::trunc(lCurves[0]->KeyFind(lTo, &lKeyIndex)));
    // A result of -1 is taken as no key inside the span.
    if (lFirst == -1)
    {
        SetStatus(0, kNoKeyText);
        return false;
    }

    double lPrevious[3] = {0.0, 0.0, 0.0};
    // When the span begins at key 0 the reference is the zero triple; otherwise it starts as the
    // values of key lFirst itself.
    if (lFirst > 0)
    {
        for (int c = 0; c < 3; c++)
        {
            lPrevious[c] = lCurves[c]->KeyGetValue(lFirst);
        }
    }
    const int lOrder = pNode->GetRotationOrder();
    for (int k = lFirst; k <= lLast; k++)
    {
        double lCurrent[3];
        for (int c = 0; c < 3; c++)
        {
            lCurrent[c] = lCurves[c]->KeyGetValue(k);
        }
        double lOut[3] = {lCurrent[0], lCurrent[1], lCurrent[2]};
        // Orders outside 0 to 11 leave the key's triple as it is.
        if (lOrder != kSphericOrder && lOrder >= 0 && lOrder < kSphericOrder)
        {
            const int* lAxes = kAxes[lOrder / 2];
            UnrollNearestEquivalent(lOut, lCurrent, lPrevious, lAxes[0], lAxes[1], lAxes[2]);
        }
        for (int c = 0; c < 3; c++)
        {
            lCurves[c]->KeySetValue(k, static_cast<float>(lOut[c]));
        }
        // With the angular test on, a key whose angular distance from the reference is below
        // mTolerance does not become the reference, so the next key is still compared with the
        // last accepted triple.
        if (!(mAngularTest && GetAngularDistance(lPrevious, lOut) < mTolerance))
        {
            for (int c = 0; c < 3; c++)
            {
                lPrevious[c] = lOut[c];
            }
        }
    }
    // Refused memory, the write back leaves the curves as they were.
    bool lWritten = true;
    // A span holding a single key writes nothing back and reports success.
    if (lFirst != lLast)
    {
        // Only the part between the filter's start and stop is replaced from the working copy.
        lWritten = pNode->ReplaceKeysOverSpan(lWork.get(), GetStartTime(), GetStopTime(), false, true, KTime(0));
    }
    return lWritten;
}

double KFCurveFilterUnroll::GetAngularDistance(const double* pFirst, const double* pSecond)
{
    const double lSquared = SquaredDistance(pFirst, pSecond);
    double lFirstMatrix[16];
    double lSecondMatrix[16];
    double lRelative[16];
    double lQuaternion[4];
    EulerToMatrix(lFirstMatrix, pFirst[0], pFirst[1], pFirst[2]);
    EulerToMatrix(lSecondMatrix, pSecond[0], pSecond[1], pSecond[2]);
    // lRelative starts as the identity before the product is written into it.
    EulerToMatrix(lRelative, 0.0, 0.0, 0.0);
    Matrix3MultiplyTransposed(lRelative, lFirstMatrix, lSecondMatrix);
    // The w of the relative rotation's quaternion gives that rotation's angle as 2·acos(w).
    MatrixToQuaternion(lQuaternion, lRelative);
    // Rounding can put w a hair outside acos's domain.
    double lW = lQuaternion[3] > 1.0 ? 1.0 : (lQuaternion[3] < -1.0 ? -1.0 : lQuaternion[3]);
    double lAngle = 2.0 * std::acos(lW) * 57.29577951308232;
    // Equal or nearly equal triples return a fixed 100 instead of dividing by almost zero.
    if (lSquared <= 2.220446049250313e-16)
    {
        return 100.0;
    }
    return lAngle * lAngle / lSquared;
}
