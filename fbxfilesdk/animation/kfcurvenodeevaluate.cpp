// KFCurveNode evaluation: a channel tree at a time into a flat array of doubles with
// the per-node cache, time warps, layer combination and rotations (Euler curves, or
// quaternion interpolation between keys), plus the neutral and default values, the
// layer-combination routines and the small vector and Euler-continuity maths.
#include "fbxfilesdk/animation/kfcurvenode.h"

#include <cmath>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/krotationorder.h"

namespace {

// Scratch space for the values of one subtree: on the stack for the usual channel
// sizes, on the heap for larger ones, so that no tree can overrun it.
class ValueBuffer
{
public:
    explicit ValueBuffer(int pCount)
    {
        if (pCount > kInline)
        {
            mHeap.resize(size_t(pCount));
            mData = mHeap.data();
        }
        else
        {
            mData = mInline;
        }
    }
    ValueBuffer(const ValueBuffer&) = delete;
    ValueBuffer& operator=(const ValueBuffer&) = delete;

    double* Data() { return mData; }
    double& operator[](int pIndex) { return mData[pIndex]; }

private:
    enum
    {
        kInline = 16
    };
    double mInline[kInline];
    std::vector<double> mHeap;
    double* mData;
};

void SetIdentity(double* pMatrix)
{
    for (int i = 0; i < 16; ++i)
    {
        pMatrix[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
}

KTime FromSeconds(double pSeconds)
{
    KTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
}

// The first value a child writes, or pDefault when it writes none.
double FirstValue(KFCurveNode* pChild, KTime pTime, int* pKeyIndex, bool pCache, double pDefault)
{
    int lCount = pChild->GetValueCount();
    if (lCount <= 0)
    {
        return pDefault;
    }
    ValueBuffer lValues(lCount);
    pChild->EvaluateTree(lValues.Data(), pTime, pKeyIndex, pCache);
    return lValues[0];
}

// A key of a Y or Z curve takes part only when it lies at the time of X's key.
bool KeyAt(const KFCurve* pCurve, double pIndex, KTime pTime)
{
    return pIndex >= 0.0 && pIndex < pCurve->KeyGetCount() && pCurve->KeyGetTime(static_cast<int>(pIndex)) == pTime;
}

void Negate4d(double* pQ)
{
    Scale4d(pQ, pQ, -1.0);
}

} // namespace

// ---------------------------------------------------------------------------
// Value counts

int KFCurveNode::GetValueCount() const
{
    int lCount = mCurve ? 1 : 0;
    if ((mLayerType == KFCL_QUAT && mLayerID == 0) || mLayerType == KFCL_EULER_XYZ)
    {
        return lCount + 3;
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        lCount += Get(i)->GetValueCount();
    }
    return lCount;
}

int KFCurveNode::PlainValueCount() const
{
    int lCount = mCurve ? 1 : 0;
    for (int i = 0; i < GetCount(); ++i)
    {
        lCount += Get(i)->PlainValueCount();
    }
    return lCount;
}

// The cache holds the values of a leaf curve, of a base four-component rotation, or
// of a node over at most four leaf curves; any other node is evaluated every time.
int KFCurveNode::CachedValueCount() const
{
    if (mLayerID != 0)
    {
        return 0;
    }
    int lCount = GetCount();
    if (mCurve)
    {
        return lCount == 0 ? 1 : 0;
    }
    if (mLayerType == KFCL_QUAT)
    {
        return 3;
    }
    if (lCount == 0 || lCount > kCacheSize || (mLayerType == KFCL_EULER_XYZ && lCount != 3))
    {
        return 0;
    }
    for (int i = 0; i < lCount; ++i)
    {
        if (!Get(i)->mCurve || Get(i)->GetCount() != 0)
        {
            return 0;
        }
    }
    return lCount;
}

bool KFCurveNode::HasEulerCurves() const
{
    if (GetCount() < 3)
    {
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!Get(i)->mCurve)
        {
            return false;
        }
    }
    return true;
}

void KFCurveNode::EvaluateEulerCurves(double* pValues, KTime pTime, int* pKeyIndex)
{
    for (int i = 0; i < 3; ++i)
    {
        pValues[i] = Get(i)->mCurve->Evaluate(pTime, pKeyIndex);
    }
}

// ---------------------------------------------------------------------------
// Tree evaluation

void KFCurveNode::Evaluate(double* pValues, KTime pTime, int* pKeyIndex)
{
    EvaluateTree(pValues, pTime, pKeyIndex, true);
}

double* KFCurveNode::EvaluateTree(double* pValues, KTime pTime, int* pKeyIndex, bool pCache)
{
    int lLocalIndex = 0;
    if (!pKeyIndex)
    {
        pKeyIndex = &lLocalIndex;
    }
    if (mTimeWarp)
    {
        // A warp without a value leaves the time as it is.
        int lWarpCount = mTimeWarp->GetValueCount();
        if (lWarpCount > 0)
        {
            ValueBuffer lWarp(lWarpCount);
            int lWarpIndex = 0;
            mTimeWarp->EvaluateTree(lWarp.Data(), pTime, &lWarpIndex, pCache);
            pTime = FromSeconds(lWarp[0]);
        }
    }

    int lCached = pCache ? CachedValueCount() : 0;
    if (lCached > 0 && mCacheState == kCacheValid && (mCacheTime == pTime || (mFlags & KFCN_CACHE_ALWAYS) != 0))
    {
        for (int i = 0; i < lCached; ++i)
        {
            pValues[i] = mCacheValues[i];
        }
        return pValues + lCached;
    }

    double* lOut = pValues;
    double* lStart = pValues;
    if (mCurve)
    {
        *lOut++ = pCache ? mCurve->EvaluateCached(pTime, pKeyIndex) : mCurve->Evaluate(pTime, pKeyIndex);
    }

    const bool lBaseQuaternion = mLayerType == KFCL_QUAT && mLayerID == 0;
    double lQuaternion[4] = {0.0, 0.0, 0.0, 1.0};
    int lStartCount;
    if (lBaseQuaternion)
    {
        // Each of "X", "Y", "Z", "W" gives one component, whatever its subtree holds.
        for (int i = 0; i < GetCount() && i < 4; ++i)
        {
            lQuaternion[i] = FirstValue(Get(i), pTime, pKeyIndex, pCache, lQuaternion[i]);
        }
        lStart = lQuaternion;
        lStartCount = 4;
    }
    else if (mLayerType == KFCL_EULER_XYZ)
    {
        EvaluateRotation(lOut, pTime, pKeyIndex, pCache);
        lOut += 3;
        lStartCount = int(lOut - lStart);
    }
    else
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            lOut = Get(i)->EvaluateTree(lOut, pTime, pKeyIndex, pCache);
        }
        lStartCount = int(lOut - lStart);
    }

    if (mNextLayer)
    {
        CombineNextLayer(lStart, lStartCount, pTime, pCache);
    }

    if (lBaseQuaternion)
    {
        double lMatrix[16];
        RotationMatrixFromQuaternion(lMatrix, lQuaternion);
        AffineMatrixToEuler(lOut, lMatrix);
        lOut += 3;
    }

    if (pCache && lCached > 0)
    {
        mCacheState = kCacheValid;
        mCacheTime = pTime;
        for (int i = 0; i < lCached; ++i)
        {
            mCacheValues[i] = pValues[i];
        }
    }
    return lOut;
}

// The next layer node already holds the combination of every later layer.
void KFCurveNode::CombineNextLayer(double* pStart, int pStartCount, KTime pTime, bool pCache)
{
    int lLayerCount = mNextLayer->GetValueCount();
    if (lLayerCount <= 0 || pStartCount <= 0)
    {
        return;
    }
    ValueBuffer lLayer(lLayerCount);
    mNextLayer->EvaluateTree(lLayer.Data(), pTime, nullptr, pCache);

    if (mCurve)
    {
        if (mLayerType == KFCL_NOLAYER || mLayerType == KFCL_ADD)
        {
            pStart[0] += lLayer[0];
        }
        else if (mLayerType == KFCL_MULT)
        {
            pStart[0] *= lLayer[0];
        }
        return;
    }
    // Only the values that both the base and the layer wrote are combined.
    int lCount = mNextLayer->GetCount();
    if (lCount > lLayerCount)
    {
        lCount = lLayerCount;
    }
    if (lCount > pStartCount)
    {
        lCount = pStartCount;
    }
    switch (mLayerType)
    {
    case KFCL_NOLAYER:
    case KFCL_ADD:
        for (int k = lCount - 1; k >= 0; --k)
        {
            pStart[k] += lLayer[k];
        }
        break;
    case KFCL_MULT:
        for (int k = lCount - 1; k >= 0; --k)
        {
            pStart[k] *= lLayer[k];
        }
        break;
    case KFCL_EULER_XYZ:
        if (pStartCount >= 3 && lLayerCount >= 3)
        {
            KRotationOrder lOrder(mRotationOrder);
            double lBase[16];
            double lLayerMatrix[16];
            SetIdentity(lBase);
            SetIdentity(lLayerMatrix);
            lOrder.EulerToMatrix(lBase, pStart);
            lOrder.EulerToMatrix(lLayerMatrix, lLayer.Data());
            Matrix3Multiply(lBase, lBase, lLayerMatrix);
            lOrder.MatrixToEuler(pStart, lBase);
        }
        break;
    case KFCL_QUAT:
        if (pStartCount >= 4 && lLayerCount >= 4)
        {
            QuaternionMultiply(pStart, pStart, lLayer.Data());
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Rotation

void KFCurveNode::EvaluateEulerPlainPath(double* pValues, KTime pTime, int* pKeyIndex, bool pCache)
{
    // Exactly three values, one per axis; a missing axis reads 0.
    for (int i = 0; i < 3; ++i)
    {
        KFCurveNode* lChild = Get(i);
        pValues[i] = lChild ? FirstValue(lChild, pTime, pKeyIndex, pCache, 0.0) : 0.0;
    }
}

void KFCurveNode::EvaluateRotation(double* pValues, KTime pTime, int* pKeyIndex, bool pCache)
{
    if (!HasEulerCurves() || Get(0)->mCurve->KeyGetCount() < 2)
    {
        EvaluateEulerPlainPath(pValues, pTime, pKeyIndex, pCache);
        return;
    }
    KFCurve* lX = Get(0)->mCurve;
    double lFx = lX->KeyFindExtrapolated(pTime, pKeyIndex);
    double lFloor = std::floor(lFx);
    double lCeil = std::ceil(lFx);
    if (lFloor == lCeil)
    {
        EvaluateEulerPlainPath(pValues, pTime, pKeyIndex, pCache);
        return;
    }
    // Key indices must name keys of X's own curve.
    int lCount = Get(0)->KeyGetCount(false);
    if (lCount > lX->KeyGetCount())
    {
        lCount = lX->KeyGetCount();
    }
    if (!(lFloor >= 0.0 && lFloor < lCount && lCeil >= 0.0 && lCeil < lCount) || !mQuaternionInterpolation)
    {
        EvaluateEulerPlainPath(pValues, pTime, pKeyIndex, pCache);
        return;
    }
    if (!EvaluateQuaternionPath(pValues, pTime, pKeyIndex, lFx))
    {
        EvaluateEulerPlainPath(pValues, pTime, pKeyIndex, pCache);
    }
    if (pCache)
    {
        for (int i = 0; i < 3; ++i)
        {
            KFCurveNode* lChild = Get(i);
            lChild->mCurve->ResetEvaluationCache();
            if (mLayerID == 0)
            {
                lChild->mCacheState = kCacheValid;
                lChild->mCacheTime = pTime;
                lChild->mCacheValues[0] = pValues[i];
            }
        }
    }
}

// Interpolates the rotation between the two keys of X around the time as a
// quaternion; false for constant keys, which keep their Euler values.
bool KFCurveNode::EvaluateQuaternionPath(double* pValues, KTime pTime, int* pKeyIndex, double pFx)
{
    KFCurve* lX = Get(0)->mCurve;
    KFCurve* lY = Get(1)->mCurve;
    KFCurve* lZ = Get(2)->mCurve;
    const double lFx = pFx;
    double lFy = lY->KeyFindExtrapolated(pTime, pKeyIndex);
    double lFz = lZ->KeyFindExtrapolated(pTime, pKeyIndex);
    int lCount = Get(0)->KeyGetCount(false);
    if (lCount > lX->KeyGetCount())
    {
        lCount = lX->KeyGetCount();
    }
    const int lI1 = static_cast<int>(std::floor(lFx));
    const int lI2 = static_cast<int>(std::ceil(lFx));
    const bool lHasPrevious = lI1 - 1 >= 0 && lI1 - 1 < lCount;
    const bool lHasNext = lI2 + 1 >= 0 && lI2 + 1 < lCount;

    const KTime lT1 = lX->KeyGetTime(lI1);
    const KTime lT2 = lX->KeyGetTime(lI2);
    const KTime lT0 = lHasPrevious ? lX->KeyGetTime(lI1 - 1) : lT1 - (lT2 - lT1);
    const KTime lT3 = lHasNext ? lX->KeyGetTime(lI2 + 1) : lT2 + (lT2 - lT1);
    const double lS01 = (lT1 - lT0).GetSecondDouble();
    const double lS12 = (lT2 - lT1).GetSecondDouble();
    const double lS23 = (lT3 - lT2).GetSecondDouble();

    // Key rotations relative to key floor(fx).
    KRotationOrder lOrder(mRotationOrder);
    const KTime lTimes[4] = {lT0, lT1, lT2, lT3};
    const int lSeeds[4] = {lI1 - 1, lI1, lI2, lI2 + 1};
    double lM[4][16];
    for (int k = 0; k < 4; ++k)
    {
        double lEuler[3];
        int lIndex = lSeeds[k];
        EvaluateEulerCurves(lEuler, lTimes[k], &lIndex);
        SetIdentity(lM[k]);
        lOrder.EulerToMatrix(lM[k], lEuler);
    }
    double lR[16];
    MatrixCopy(lR, lM[1]);
    for (int k = 0; k < 4; ++k)
    {
        Matrix3MultiplyTransposed(lM[k], lR, lM[k]);
    }
    if (!lHasPrevious)
    {
        Matrix3Transpose(lM[0], lM[2]);
    }
    if (!lHasNext)
    {
        Matrix3Multiply(lM[3], lM[2], lM[2]);
    }
    double lQ[4][4];
    for (int k = 0; k < 4; ++k)
    {
        MatrixToQuaternion(lQ[k], lM[k]);
    }
    for (int k = 1; k < 4; ++k)
    {
        if (Dot4d(lQ[k - 1], lQ[k]) < 0.0)
        {
            Negate4d(lQ[k]);
        }
    }

    const double lU = lFx - std::floor(lFx);
    double lResult[4];
    const uint32_t lInterpolation = lX->KeyGetInterpolation(lI1);
    if (lInterpolation == KFCURVE_INTERPOLATION_LINEAR)
    {
        LerpArrayd(lResult, lQ[1], lQ[2], lU, 4);
    }
    else if (lInterpolation == KFCURVE_INTERPOLATION_CUBIC)
    {
        double lA[4];
        double lB[4];
        double lC[4];
        for (int k = 0; k < 4; ++k)
        {
            lA[k] = lQ[1][k] - lQ[0][k];
            lB[k] = lQ[2][k] - lQ[1][k];
            lC[k] = lQ[3][k] - lQ[2][k];
        }
        if (lS01 > 0.0)
        {
            Scale4d(lA, lA, 1.0 / lS01);
        }
        if (lS12 > 0.0)
        {
            Scale4d(lB, lB, 1.0 / lS12);
        }
        if (lS23 > 0.0)
        {
            Scale4d(lC, lC, 1.0 / lS23);
        }

        double lT1Tangent[4];
        double lC1[4];
        bool lC1Given = false;
        const uint32_t lMode1 = lX->KeyGetTangentMode(lI1);
        if (lMode1 & KFCURVE_TANGEANT_TCB)
        {
            double lTension = lX->KeyGetRawDataFloat(lI1, KFCURVEKEY_TCB_TENSION);
            double lContinuity = lX->KeyGetRawDataFloat(lI1, KFCURVEKEY_TCB_CONTINUITY);
            double lBias = lX->KeyGetRawDataFloat(lI1, KFCURVEKEY_TCB_BIAS);
            for (int k = 0; k < 4; ++k)
            {
                double lP = lB[k] * (1.0 - lBias) * (1.0 - lContinuity);
                double lQv = lS01 > 0.0 ? lA[k] * (1.0 + lBias) * (1.0 + lContinuity) : lP;
                lT1Tangent[k] = (lP + lQv) * (1.0 - lTension) * 0.5;
            }
        }
        else if (lMode1 & KFCURVE_TANGEANT_AUTO)
        {
            double lAuto[4];
            lAuto[0] = lX->KeyGetRightAuto(lI1, true);
            const double lJy = std::floor(lFy);
            const double lJz = std::floor(lFz);
            lAuto[1] = (lJy > 0.0 && KeyAt(lY, lJy, lT1)) ? lY->KeyGetRightAuto(int(lJy), true) : 0.0;
            lAuto[2] = (lJz > 0.0 && KeyAt(lZ, lJz, lT1)) ? lZ->KeyGetRightAuto(int(lJz), true) : 0.0;
            lAuto[3] = (lAuto[0] + lAuto[1] + lAuto[2]) / 3.0;
            for (int k = 0; k < 4; ++k)
            {
                AutoRightDerivative(lT1Tangent[k], lAuto[k], lA[k], lB[k]);
            }
        }
        else
        {
            const double lJy = std::floor(lFy);
            const double lJz = std::floor(lFz);
            const KTime lThird = lT1 + FromSeconds(lS12 / 3.0);
            double lEuler[3];
            lEuler[0] = lX->KeyGetRightBezierValue(lI1);
            lEuler[1] = KeyAt(lY, lJy, lT1) ? lY->KeyGetRightBezierValue(int(lJy)) : lY->Evaluate(lThird);
            lEuler[2] = KeyAt(lZ, lJz, lT1) ? lZ->KeyGetRightBezierValue(int(lJz)) : lZ->Evaluate(lThird);
            double lMatrix[16];
            RotationMatrixFromEulerXYZ(lMatrix, lEuler[0], lEuler[1], lEuler[2]);
            Matrix3MultiplyTransposed(lMatrix, lR, lMatrix);
            MatrixToQuaternion(lC1, lMatrix);
            lC1Given = true;
        }

        double lT2Tangent[4];
        double lC2[4];
        bool lC2Given = false;
        const uint32_t lMode2 = lX->KeyGetTangentMode(lI2);
        if (lMode2 & KFCURVE_TANGEANT_TCB)
        {
            double lTension = lX->KeyGetRawDataFloat(lI2, KFCURVEKEY_TCB_TENSION);
            double lContinuity = lX->KeyGetRawDataFloat(lI2, KFCURVEKEY_TCB_CONTINUITY);
            double lBias = lX->KeyGetRawDataFloat(lI2, KFCURVEKEY_TCB_BIAS);
            for (int k = 0; k < 4; ++k)
            {
                double lP = lB[k] * (1.0 - lContinuity) * (1.0 + lBias);
                double lQv = lS23 > 0.0 ? lC[k] * (1.0 - lBias) * (1.0 + lContinuity) : lP;
                lT2Tangent[k] = (lP + lQv) * (1.0 - lTension) * 0.5;
            }
        }
        else if (lMode2 & KFCURVE_TANGEANT_AUTO)
        {
            double lAuto[4];
            lAuto[0] = lX->KeyGetLeftAuto(lI2, true);
            const double lJy = std::ceil(lFy);
            const double lJz = std::ceil(lFz);
            lAuto[1] =
                (lJy < lY->KeyGetCount() - 1 && KeyAt(lY, lJy, lT2)) ? lY->KeyGetLeftAuto(int(lJy), true) : lAuto[0];
            lAuto[2] =
                (lJz < lZ->KeyGetCount() - 1 && KeyAt(lZ, lJz, lT2)) ? lZ->KeyGetLeftAuto(int(lJz), true) : lAuto[0];
            lAuto[3] = (lAuto[0] + lAuto[1] + lAuto[2]) / 3.0;
            for (int k = 0; k < 4; ++k)
            {
                AutoLeftDerivative(lT2Tangent[k], lAuto[k], lB[k], lC[k]);
            }
        }
        else
        {
            const double lJy = std::ceil(lFy);
            const double lJz = std::ceil(lFz);
            const KTime lThird = lT2 - FromSeconds(lS12 / 3.0);
            double lEuler[3];
            lEuler[0] = lX->KeyGetLeftBezierValue(lI2);
            lEuler[1] = KeyAt(lY, lJy, lT2) ? lY->KeyGetLeftBezierValue(int(lJy)) : lY->Evaluate(lThird);
            lEuler[2] = KeyAt(lZ, lJz, lT2) ? lZ->KeyGetLeftBezierValue(int(lJz)) : lZ->Evaluate(lThird);
            double lMatrix[16];
            RotationMatrixFromEulerXYZ(lMatrix, lEuler[0], lEuler[1], lEuler[2]);
            Matrix3MultiplyTransposed(lMatrix, lR, lMatrix);
            MatrixToQuaternion(lC2, lMatrix);
            lC2Given = true;
        }

        double lP0[4];
        double lP3[4];
        for (int k = 0; k < 4; ++k)
        {
            lP0[k] = lQ[1][k];
            lP3[k] = lQ[2][k];
        }
        if (!lC1Given)
        {
            for (int k = 0; k < 4; ++k)
            {
                lC1[k] = lP0[k] + lT1Tangent[k] * (lS12 / 3.0);
            }
        }
        if (!lC2Given)
        {
            for (int k = 0; k < 4; ++k)
            {
                lC2[k] = lP3[k] - lT2Tangent[k] * (lS12 / 3.0);
            }
        }
        if (Dot4d(lP0, lC1) < 0.0)
        {
            Negate4d(lC1);
        }
        if (Dot4d(lC1, lC2) < 0.0)
        {
            Negate4d(lC2);
        }
        if (Dot4d(lC2, lP3) < 0.0)
        {
            Negate4d(lP3);
        }
        BezierArrayd(lResult, lP0, lC1, lC2, lP3, lU, 4);
    }
    else
    {
        return false;
    }

    double lMatrix[16];
    RotationMatrixFromQuaternion(lMatrix, lResult);
    Matrix3Multiply(lMatrix, lR, lMatrix);
    lOrder.MatrixToEuler(pValues, lMatrix);
    return true;
}

// ---------------------------------------------------------------------------
// Layers, plain values, neutral and default values

double* KFCurveNode::EvaluateLayer(double* pValues, KTime pTime, int pLayerID, int* pKeyIndex)
{
    int lID = GetEffectiveLayerId(pLayerID);
    KFCurveNode* lNode = this;
    while (lNode && lNode->mLayerID != lID)
    {
        if (lNode->mLayerID > lID)
        {
            return pValues;
        }
        lNode = lNode->mNextLayer;
    }
    if (!lNode)
    {
        return pValues;
    }
    double* lOut = pValues;
    if (lNode->mCurve)
    {
        *lOut++ = lNode->mCurve->Evaluate(pTime, pKeyIndex);
    }
    if (lNode->mLayerType == KFCL_EULER_XYZ)
    {
        lNode->EvaluateRotation(lOut, pTime, pKeyIndex, false);
        return lOut + 3;
    }
    for (int i = 0; i < lNode->GetCount(); ++i)
    {
        lOut = lNode->Get(i)->EvaluateLayer(lOut, pTime, pLayerID, pKeyIndex);
    }
    return lOut;
}

double* KFCurveNode::EvaluatePlain(double* pValues, KTime pTime, int* pKeyIndex)
{
    double* lOut = pValues;
    if (mCurve)
    {
        *lOut++ = mCurve->Evaluate(pTime, pKeyIndex);
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        lOut = Get(i)->EvaluatePlain(lOut, pTime, pKeyIndex);
    }
    return lOut;
}

void KFCurveNode::GetNeutralValues(double* pValues) const
{
    if (mLayerType == KFCL_QUAT)
    {
        pValues[0] = 0.0;
        pValues[1] = 0.0;
        pValues[2] = 0.0;
        pValues[3] = 1.0;
        return;
    }
    int lCount = GetCount() > 0 ? GetCount() : (mCurve ? 1 : 0);
    double lNeutral = mLayerType == KFCL_MULT ? 1.0 : 0.0;
    for (int i = 0; i < lCount; ++i)
    {
        pValues[i] = lNeutral;
    }
}

double* KFCurveNode::GetDefaultValues(double* pValues) const
{
    double* lOut = pValues;
    if (mCurve)
    {
        *lOut++ = mCurve->GetValue();
    }
    for (int i = 0; i < GetCount(); ++i)
    {
        lOut = Get(i)->GetDefaultValues(lOut);
    }
    return lOut;
}

// ---------------------------------------------------------------------------
// Layer combination

namespace {

// A node's own curve and its first child share slot 0, which is combined once, so
// that combining in place does not apply the layer twice.
int CombinedCount(const KFCurveNode* pNode)
{
    int lCount = pNode->GetCount();
    return lCount > 0 ? lCount : (pNode->FCurveGet() ? 1 : 0);
}

} // namespace

void KFCurveNode::CombineLayer(const KFCurveNode* pNode, double* pOut, const double* pBase, const double* pLayer)
{
    if (!pNode)
    {
        return;
    }
    switch (pNode->mLayerType)
    {
    case KFCL_NOLAYER:
    case KFCL_ADD: CombineLayerAdd(pNode, pOut, pBase, pLayer); break;
    case KFCL_EULER_XYZ: CombineLayerRotation(pNode, pOut, pBase, pLayer); break;
    case KFCL_MULT: CombineLayerMultiply(pNode, pOut, pBase, pLayer); break;
    case KFCL_QUAT: CombineLayerQuaternion(pNode, pOut, pBase, pLayer); break;
    default: break;
    }
}

void KFCurveNode::CombineLayerAdd(const KFCurveNode* pNode, double* pOut, const double* pBase, const double* pLayer)
{
    for (int k = 0; k < CombinedCount(pNode); ++k)
    {
        pOut[k] = pBase[k] + pLayer[k];
    }
}

void KFCurveNode::CombineLayerMultiply(const KFCurveNode* pNode, double* pOut, const double* pBase,
                                       const double* pLayer)
{
    for (int k = 0; k < CombinedCount(pNode); ++k)
    {
        pOut[k] = pBase[k] * pLayer[k];
    }
}

void KFCurveNode::CombineLayerRotation(const KFCurveNode*, double* pOut, const double* pBase, const double* pLayer)
{
    double lBase[16];
    double lLayer[16];
    SetIdentity(lBase);
    SetIdentity(lLayer);
    EulerToMatrix(lBase, pBase[0], pBase[1], pBase[2]);
    EulerToMatrix(lLayer, pLayer[0], pLayer[1], pLayer[2]);
    Matrix3Multiply(lBase, lBase, lLayer);
    AffineMatrixToEuler(pOut, lBase);
}

void KFCurveNode::CombineLayerQuaternion(const KFCurveNode*, double* pOut, const double* pBase, const double* pLayer)
{
    double lBase[4] = {pBase[0], pBase[1], pBase[2], pBase[3]};
    double lLayer[4] = {pLayer[0], pLayer[1], pLayer[2], pLayer[3]};
    QuaternionMultiply(pOut, lBase, lLayer);
}

// ---------------------------------------------------------------------------
// Four-component and array maths

double Length4d(const double* pA)
{
    return std::sqrt(Dot4d(pA, pA));
}

double Dot4d(const double* pA, const double* pB)
{
    return pA[0] * pB[0] + pA[1] * pB[1] + pA[2] * pB[2] + pA[3] * pB[3];
}

void Scale4d(double* pOut, const double* pA, double pScale)
{
    ScaleArrayd(pOut, pA, pScale, 4);
}

void Add4d(double* pOut, const double* pA, const double* pB)
{
    AddArrayd(pOut, pA, pB, 4);
}

void AddArrayd(double* pOut, const double* pA, const double* pB, int pCount)
{
    for (int i = 0; i < pCount; ++i)
    {
        pOut[i] = pA[i] + pB[i];
    }
}

void ScaleArrayd(double* pOut, const double* pA, double pScale, int pCount)
{
    for (int i = 0; i < pCount; ++i)
    {
        pOut[i] = pA[i] * pScale;
    }
}

void LerpArrayd(double* pOut, const double* pA, const double* pB, double pT, int pCount)
{
    for (int i = 0; i < pCount; ++i)
    {
        pOut[i] = (1.0 - pT) * pA[i] + pT * pB[i];
    }
}

// Component by component, so that no scratch array limits the count and the output
// may be any of the control points.
void BezierArrayd(double* pOut, const double* pP0, const double* pP1, const double* pP2, const double* pP3, double pT,
                  int pCount)
{
    const double lS = 1.0 - pT;
    for (int i = 0; i < pCount; ++i)
    {
        double l01 = lS * pP0[i] + pT * pP1[i];
        double l12 = lS * pP1[i] + pT * pP2[i];
        double l23 = lS * pP2[i] + pT * pP3[i];
        double l012 = lS * l01 + pT * l12;
        double l123 = lS * l12 + pT * l23;
        pOut[i] = lS * l012 + pT * l123;
    }
}

void RotationMatrixFromQuaternion(double* pMatrix, const double* pQuaternion)
{
    QuaternionToMatrix(pMatrix, pQuaternion);
    pMatrix[3] = pMatrix[7] = pMatrix[11] = 0.0;
    pMatrix[12] = pMatrix[13] = pMatrix[14] = 0.0;
    pMatrix[15] = 1.0;
}

void RotationMatrixFromEulerXYZ(double* pMatrix, double pX, double pY, double pZ)
{
    EulerToMatrix(pMatrix, pX, pY, pZ);
    pMatrix[3] = pMatrix[7] = pMatrix[11] = 0.0;
    pMatrix[12] = pMatrix[13] = pMatrix[14] = 0.0;
    pMatrix[15] = 1.0;
}

// ---------------------------------------------------------------------------
// Euler continuity

double NearestEquivalentAngle(double pA, double pB)
{
    double lTurns = (pB - pA) / 360.0;
    double lWhole = std::trunc(lTurns);
    double lFraction = lTurns - lWhole;
    if (lFraction > 0.5)
    {
        lWhole += 1.0;
    }
    else if (lFraction < -0.5)
    {
        lWhole -= 1.0;
    }
    return pA + 360.0 * lWhole;
}

bool ClosestEulerByAxes(double* pOut, const double* pAngles, const double* pReference, int pAxis0, int pAxis1,
                        int pAxis2)
{
    double lDirect[3];
    double lAlternate[3];
    lDirect[pAxis0] = NearestEquivalentAngle(pAngles[pAxis0], pReference[pAxis0]);
    lDirect[pAxis1] = NearestEquivalentAngle(pAngles[pAxis1], pReference[pAxis1]);
    lDirect[pAxis2] = NearestEquivalentAngle(pAngles[pAxis2], pReference[pAxis2]);
    lAlternate[pAxis0] = NearestEquivalentAngle(pAngles[pAxis0] + 180.0, pReference[pAxis0]);
    lAlternate[pAxis1] = NearestEquivalentAngle(180.0 - pAngles[pAxis1], pReference[pAxis1]);
    lAlternate[pAxis2] = NearestEquivalentAngle(pAngles[pAxis2] + 180.0, pReference[pAxis2]);
    double lDirectDistance = 0.0;
    double lAlternateDistance = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        lDirectDistance += (lDirect[i] - pReference[i]) * (lDirect[i] - pReference[i]);
        lAlternateDistance += (lAlternate[i] - pReference[i]) * (lAlternate[i] - pReference[i]);
    }
    const bool lTookAlternate = lAlternateDistance <= lDirectDistance;
    const double* lChosen = lTookAlternate ? lAlternate : lDirect;
    for (int i = 0; i < 3; ++i)
    {
        pOut[i] = lChosen[i];
    }

    // In gimbal lock only the sum (or difference) of the outer angles is defined:
    // share the distance to the reference between them.
    double lMiddle = std::fmod(pOut[pAxis1], 360.0);
    if (lMiddle < 0.0)
    {
        lMiddle += 360.0;
    }
    const double lD0 = pReference[pAxis0] - pOut[pAxis0];
    const double lD2 = pReference[pAxis2] - pOut[pAxis2];
    if (std::fabs(lMiddle - 90.0) <= 0.000001)
    {
        double lHalf = (lD0 + lD2) * 0.5;
        pOut[pAxis0] += lHalf;
        pOut[pAxis2] += lHalf;
    }
    else if (std::fabs(lMiddle - 270.0) <= 0.000001)
    {
        double lHalf = (lD0 - lD2) * 0.5;
        pOut[pAxis0] += lHalf;
        pOut[pAxis2] -= lHalf;
    }
    return lTookAlternate;
}

bool ClosestEuler(const KRotationOrder& pOrder, double* pOut, const double* pAngles, const double* pReference)
{
    static const int kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    int lOrder = pOrder.GetOrder();
    if (lOrder == KRotationOrder::eSpheric)
    {
        for (int i = 0; i < 3; ++i)
        {
            pOut[i] = pAngles[i];
        }
        return false;
    }
    // Orders outside the table convert as the default order.
    if (lOrder < 0 || lOrder > 11)
    {
        lOrder = 0;
    }
    const int* lAxes = kAxes[lOrder / 2];
    return ClosestEulerByAxes(pOut, pAngles, pReference, lAxes[0], lAxes[1], lAxes[2]);
}
