// KFCurveNode evaluation: a channel tree at a time into a flat array of doubles with
// the per-node cache, time warps, layer combination and rotations (Euler curves, or
// quaternion interpolation between keys), plus the neutral and default values, the
// layer-combination routines and the small vector and Euler-continuity maths.
#include "fbxfilesdk/animation/kfcurvenode.h"

#include <cmath>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/krotationorder.h"

namespace {

// Scratch space for the values of one subtree: on the stack for the usual channel
// sizes, on the heap for larger ones, so that no tree can overrun it. Refused
// the heap (the failure counted), it has no room and its user does without.
class ValueBuffer
{
public:
    explicit ValueBuffer(int pCount)
    {
        if (pCount > kInline)
        {
            mData = KMemoryTry([&] { mHeap.resize(size_t(pCount)); }) ? mHeap.data() : nullptr;
        }
        else
        {
            mData = mInline;
        }
    }
    ValueBuffer(const ValueBuffer&) = delete;
    ValueBuffer& operator=(const ValueBuffer&) = delete;

    bool HasRoom() const { return mData != nullptr; }
    double* Data() { return mData; }
    double& operator[](int pIndex) { return mData[pIndex]; }

private:
    enum
    {
        kInline = 16
    };
    double mInline[kInline];
    KMemoryVector<double> mHeap;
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
    if (!lValues.HasRoom())
    {
        return pDefault;
    }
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
        // A warp without a value, or without room for its values, leaves the
        // time as it is.
        int lWarpCount = mTimeWarp->GetValueCount();
        if (lWarpCount > 0)
        {
            ValueBuffer lWarp(lWarpCount);
            if (lWarp.HasRoom())
            {
                int lWarpIndex = 0;
                mTimeWarp->EvaluateTree(lWarp.Data(), pTime, &lWarpIndex, pCache);
                pTime = FromSeconds(lWarp[0]);
            }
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
    if (!lLayer.HasRoom())
    {
        return;
    }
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

namespace {

// The two keys of X around a time (floor and ceiling of its key position) with
// their neighbours, made up by mirroring where a neighbour is missing, and the
// spans between the four in seconds.
struct QuaternionSpan
{
    KFCurve* mX;
    KFCurve* mY;
    KFCurve* mZ;
    double mFy;
    double mFz;
    int mI1;
    int mI2;
    bool mHasPrevious;
    bool mHasNext;
    // Key times t0 to t3, and the key of X whose Euler values seed each.
    KTime mTimes[4];
    int mSeeds[4];
    double mS01;
    double mS12;
    double mS23;
    // Position between the two keys, 0 to 1.
    double mU;
};

QuaternionSpan FindQuaternionSpan(KFCurve* pX, KFCurve* pY, KFCurve* pZ, int pCount, KTime pTime, int* pKeyIndex,
                                  double pFx)
{
    QuaternionSpan lSpan;
    lSpan.mX = pX;
    lSpan.mY = pY;
    lSpan.mZ = pZ;
    lSpan.mFy = pY->KeyFindExtrapolated(pTime, pKeyIndex);
    lSpan.mFz = pZ->KeyFindExtrapolated(pTime, pKeyIndex);
    const int lCount = pCount > pX->KeyGetCount() ? pX->KeyGetCount() : pCount;
    lSpan.mI1 = static_cast<int>(std::floor(pFx));
    lSpan.mI2 = static_cast<int>(std::ceil(pFx));
    lSpan.mHasPrevious = lSpan.mI1 - 1 >= 0 && lSpan.mI1 - 1 < lCount;
    lSpan.mHasNext = lSpan.mI2 + 1 >= 0 && lSpan.mI2 + 1 < lCount;

    const KTime lT1 = pX->KeyGetTime(lSpan.mI1);
    const KTime lT2 = pX->KeyGetTime(lSpan.mI2);
    const KTime lT0 = lSpan.mHasPrevious ? pX->KeyGetTime(lSpan.mI1 - 1) : lT1 - (lT2 - lT1);
    const KTime lT3 = lSpan.mHasNext ? pX->KeyGetTime(lSpan.mI2 + 1) : lT2 + (lT2 - lT1);
    const KTime lTimes[4] = {lT0, lT1, lT2, lT3};
    const int lSeeds[4] = {lSpan.mI1 - 1, lSpan.mI1, lSpan.mI2, lSpan.mI2 + 1};
    for (int k = 0; k < 4; ++k)
    {
        lSpan.mTimes[k] = lTimes[k];
        lSpan.mSeeds[k] = lSeeds[k];
    }
    lSpan.mS01 = (lT1 - lT0).GetSecondDouble();
    lSpan.mS12 = (lT2 - lT1).GetSecondDouble();
    lSpan.mS23 = (lT3 - lT2).GetSecondDouble();
    lSpan.mU = pFx - std::floor(pFx);
    return lSpan;
}

// The four key rotations as quaternions relative to pR, the rotation of key
// floor(fx), each on the same side of the sphere as the one before. A missing
// neighbour mirrors the span to the other key.
void KeyQuaternions(const KRotationOrder& pOrder, const double pEulers[4][3], const QuaternionSpan& pSpan, double* pR,
                    double pQ[4][4])
{
    double lM[4][16];
    for (int k = 0; k < 4; ++k)
    {
        SetIdentity(lM[k]);
        pOrder.EulerToMatrix(lM[k], pEulers[k]);
    }
    MatrixCopy(pR, lM[1]);
    for (int k = 0; k < 4; ++k)
    {
        Matrix3MultiplyTransposed(lM[k], pR, lM[k]);
    }
    if (!pSpan.mHasPrevious)
    {
        Matrix3Transpose(lM[0], lM[2]);
    }
    if (!pSpan.mHasNext)
    {
        Matrix3Multiply(lM[3], lM[2], lM[2]);
    }
    for (int k = 0; k < 4; ++k)
    {
        MatrixToQuaternion(pQ[k], lM[k]);
    }
    for (int k = 1; k < 4; ++k)
    {
        if (Dot4d(pQ[k - 1], pQ[k]) < 0.0)
        {
            Negate4d(pQ[k]);
        }
    }
}

// Tension, continuity and bias of a TCB key.
struct KeyTcb
{
    double mTension;
    double mContinuity;
    double mBias;
};

KeyTcb TcbOfKey(KFCurve* pCurve, int pKey)
{
    return {pCurve->KeyGetRawDataFloat(pKey, KFCURVEKEY_TCB_TENSION),
            pCurve->KeyGetRawDataFloat(pKey, KFCURVEKEY_TCB_CONTINUITY),
            pCurve->KeyGetRawDataFloat(pKey, KFCURVEKEY_TCB_BIAS)};
}

// The quaternion, relative to pR, of a Bezier handle given as Euler values.
void HandleQuaternion(double* pOut, const double* pEuler, const double* pR)
{
    double lMatrix[16];
    RotationMatrixFromEulerXYZ(lMatrix, pEuler[0], pEuler[1], pEuler[2]);
    Matrix3MultiplyTransposed(lMatrix, pR, lMatrix);
    MatrixToQuaternion(pOut, lMatrix);
}

// The first inner control point of the cubic, leaving key floor(fx): from the
// key's TCB or auto tangent over slopes pA (into the key) and pB (between the
// keys), or from its right Bezier handle.
void OutgoingControl(double* pOut, const QuaternionSpan& pSpan, const double* pA, const double* pB, const double* pP0,
                     const double* pR)
{
    KFCurve* lX = pSpan.mX;
    const int lI1 = pSpan.mI1;
    const KTime lT1 = pSpan.mTimes[1];
    double lTangent[4];
    const uint32_t lMode = lX->KeyGetTangentMode(lI1);
    if (lMode & KFCURVE_TANGEANT_TCB)
    {
        const KeyTcb lTcb = TcbOfKey(lX, lI1);
        for (int k = 0; k < 4; ++k)
        {
            double lP = pB[k] * (1.0 - lTcb.mBias) * (1.0 - lTcb.mContinuity);
            double lQv = pSpan.mS01 > 0.0 ? pA[k] * (1.0 + lTcb.mBias) * (1.0 + lTcb.mContinuity) : lP;
            lTangent[k] = (lP + lQv) * (1.0 - lTcb.mTension) * 0.5;
        }
    }
    else if (lMode & KFCURVE_TANGEANT_AUTO)
    {
        double lAuto[4];
        lAuto[0] = lX->KeyGetRightAuto(lI1, true);
        const double lJy = std::floor(pSpan.mFy);
        const double lJz = std::floor(pSpan.mFz);
        lAuto[1] = (lJy > 0.0 && KeyAt(pSpan.mY, lJy, lT1)) ? pSpan.mY->KeyGetRightAuto(int(lJy), true) : 0.0;
        lAuto[2] = (lJz > 0.0 && KeyAt(pSpan.mZ, lJz, lT1)) ? pSpan.mZ->KeyGetRightAuto(int(lJz), true) : 0.0;
        lAuto[3] = (lAuto[0] + lAuto[1] + lAuto[2]) / 3.0;
        for (int k = 0; k < 4; ++k)
        {
            AutoRightDerivative(lTangent[k], lAuto[k], pA[k], pB[k]);
        }
    }
    else
    {
        const double lJy = std::floor(pSpan.mFy);
        const double lJz = std::floor(pSpan.mFz);
        const KTime lThird = lT1 + FromSeconds(pSpan.mS12 / 3.0);
        double lEuler[3];
        lEuler[0] = lX->KeyGetRightBezierValue(lI1);
        lEuler[1] = KeyAt(pSpan.mY, lJy, lT1) ? pSpan.mY->KeyGetRightBezierValue(int(lJy)) : pSpan.mY->Evaluate(lThird);
        lEuler[2] = KeyAt(pSpan.mZ, lJz, lT1) ? pSpan.mZ->KeyGetRightBezierValue(int(lJz)) : pSpan.mZ->Evaluate(lThird);
        HandleQuaternion(pOut, lEuler, pR);
        return;
    }
    for (int k = 0; k < 4; ++k)
    {
        pOut[k] = pP0[k] + lTangent[k] * (pSpan.mS12 / 3.0);
    }
}

// The second inner control point, arriving at key ceil(fx): from the key's TCB
// or auto tangent over slopes pB (between the keys) and pC (out of the key), or
// from its left Bezier handle.
void IncomingControl(double* pOut, const QuaternionSpan& pSpan, const double* pB, const double* pC, const double* pP3,
                     const double* pR)
{
    KFCurve* lX = pSpan.mX;
    const int lI2 = pSpan.mI2;
    const KTime lT2 = pSpan.mTimes[2];
    double lTangent[4];
    const uint32_t lMode = lX->KeyGetTangentMode(lI2);
    if (lMode & KFCURVE_TANGEANT_TCB)
    {
        const KeyTcb lTcb = TcbOfKey(lX, lI2);
        for (int k = 0; k < 4; ++k)
        {
            double lP = pB[k] * (1.0 - lTcb.mContinuity) * (1.0 + lTcb.mBias);
            double lQv = pSpan.mS23 > 0.0 ? pC[k] * (1.0 - lTcb.mBias) * (1.0 + lTcb.mContinuity) : lP;
            lTangent[k] = (lP + lQv) * (1.0 - lTcb.mTension) * 0.5;
        }
    }
    else if (lMode & KFCURVE_TANGEANT_AUTO)
    {
        double lAuto[4];
        lAuto[0] = lX->KeyGetLeftAuto(lI2, true);
        const double lJy = std::ceil(pSpan.mFy);
        const double lJz = std::ceil(pSpan.mFz);
        lAuto[1] = (lJy < pSpan.mY->KeyGetCount() - 1 && KeyAt(pSpan.mY, lJy, lT2))
                       ? pSpan.mY->KeyGetLeftAuto(int(lJy), true)
                       : lAuto[0];
        lAuto[2] = (lJz < pSpan.mZ->KeyGetCount() - 1 && KeyAt(pSpan.mZ, lJz, lT2))
                       ? pSpan.mZ->KeyGetLeftAuto(int(lJz), true)
                       : lAuto[0];
        lAuto[3] = (lAuto[0] + lAuto[1] + lAuto[2]) / 3.0;
        for (int k = 0; k < 4; ++k)
        {
            AutoLeftDerivative(lTangent[k], lAuto[k], pB[k], pC[k]);
        }
    }
    else
    {
        const double lJy = std::ceil(pSpan.mFy);
        const double lJz = std::ceil(pSpan.mFz);
        const KTime lThird = lT2 - FromSeconds(pSpan.mS12 / 3.0);
        double lEuler[3];
        lEuler[0] = lX->KeyGetLeftBezierValue(lI2);
        lEuler[1] = KeyAt(pSpan.mY, lJy, lT2) ? pSpan.mY->KeyGetLeftBezierValue(int(lJy)) : pSpan.mY->Evaluate(lThird);
        lEuler[2] = KeyAt(pSpan.mZ, lJz, lT2) ? pSpan.mZ->KeyGetLeftBezierValue(int(lJz)) : pSpan.mZ->Evaluate(lThird);
        HandleQuaternion(pOut, lEuler, pR);
        return;
    }
    for (int k = 0; k < 4; ++k)
    {
        pOut[k] = pP3[k] - lTangent[k] * (pSpan.mS12 / 3.0);
    }
}

// The cubic Bezier between the two key quaternions, its inner control points
// from the keys' tangents over the slopes per second of the three spans.
void CubicQuaternion(double* pOut, const QuaternionSpan& pSpan, const double pQ[4][4], const double* pR)
{
    double lA[4];
    double lB[4];
    double lC[4];
    for (int k = 0; k < 4; ++k)
    {
        lA[k] = pQ[1][k] - pQ[0][k];
        lB[k] = pQ[2][k] - pQ[1][k];
        lC[k] = pQ[3][k] - pQ[2][k];
    }
    if (pSpan.mS01 > 0.0)
    {
        Scale4d(lA, lA, 1.0 / pSpan.mS01);
    }
    if (pSpan.mS12 > 0.0)
    {
        Scale4d(lB, lB, 1.0 / pSpan.mS12);
    }
    if (pSpan.mS23 > 0.0)
    {
        Scale4d(lC, lC, 1.0 / pSpan.mS23);
    }

    double lP0[4];
    double lP3[4];
    for (int k = 0; k < 4; ++k)
    {
        lP0[k] = pQ[1][k];
        lP3[k] = pQ[2][k];
    }
    double lC1[4];
    double lC2[4];
    OutgoingControl(lC1, pSpan, lA, lB, lP0, pR);
    IncomingControl(lC2, pSpan, lB, lC, lP3, pR);
    // Each point on the side of the sphere of the one before it.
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
    BezierArrayd(pOut, lP0, lC1, lC2, lP3, pSpan.mU, 4);
}

} // namespace

// Interpolates the rotation between the two keys of X around the time as a
// quaternion; false for constant keys, which keep their Euler values.
bool KFCurveNode::EvaluateQuaternionPath(double* pValues, KTime pTime, int* pKeyIndex, double pFx)
{
    KFCurve* lX = Get(0)->mCurve;
    const QuaternionSpan lSpan =
        FindQuaternionSpan(lX, Get(1)->mCurve, Get(2)->mCurve, Get(0)->KeyGetCount(false), pTime, pKeyIndex, pFx);

    // The rotations at the four key times, from the Euler curves.
    double lEulers[4][3];
    for (int k = 0; k < 4; ++k)
    {
        int lIndex = lSpan.mSeeds[k];
        EvaluateEulerCurves(lEulers[k], lSpan.mTimes[k], &lIndex);
    }
    const KRotationOrder lOrder(mRotationOrder);
    double lR[16];
    double lQ[4][4];
    KeyQuaternions(lOrder, lEulers, lSpan, lR, lQ);

    double lResult[4];
    const uint32_t lInterpolation = lX->KeyGetInterpolation(lSpan.mI1);
    if (lInterpolation == KFCURVE_INTERPOLATION_LINEAR)
    {
        LerpArrayd(lResult, lQ[1], lQ[2], lSpan.mU, 4);
    }
    else if (lInterpolation == KFCURVE_INTERPOLATION_CUBIC)
    {
        CubicQuaternion(lResult, lSpan, lQ, lR);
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
