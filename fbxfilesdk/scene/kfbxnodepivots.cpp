// The active-pivot record and its parts: limits, the rotation record, the
// pivot translation and the composition of global scaling and matrices by
// inherit type. Pure arithmetic on the record; the node drives it.
#include "fbxfilesdk/scene/kfbxnodepivots.h"

#include <cmath>

#include "fbxfilesdk/foundation/krotationorder.h"

// Only x, y and z are tested. The fourth component is ignored.
bool KFbxIsNonZero(const KVector4& pVector)
{
    // Written as negated equalities so that a NaN counts as non-zero.
    return !(pVector[0] == 0.0) || !(pVector[1] == 0.0) || !(pVector[2] == 0.0);
}

// ---------------------------------------------------------------------------
// Limits

KFbxLimitRecord::KFbxLimitRecord(double pDefault)
    : mFlags(0), mMin(pDefault, pDefault, pDefault, 0.0), mMax(pDefault, pDefault, pDefault, 0.0)
{
}

// pIn is copied first, so pOut and pIn may be the same vector. Each axis i tests bit eMinX<<i and
// bit eMaxX<<i. For example, with the X minimum bit set, mMin[0]=0 and an input x of -5, the
// output x is 0.
void KFbxLimitRecord::Apply(KVector4& pOut, const KVector4& pIn) const
{
    pOut = pIn;
    // No axis flag is set, so the copy is returned unclamped.
    if ((mFlags & eAxisFlags) == 0)
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        if ((mFlags & (uint32_t(eMinX) << i)) && pOut[i] < mMin[i])
        {
            pOut[i] = mMin[i];
        }
        if ((mFlags & (uint32_t(eMaxX) << i)) && pOut[i] > mMax[i])
        {
            pOut[i] = mMax[i];
        }
    }
}

// ---------------------------------------------------------------------------
// Rotation record

KFbxNodeRotationRecord::KFbxNodeRotationRecord() : mFlags(0), mRotationOrder(0) {}

void KFbxNodeRotationRecord::SetPreRotation(const KVector4& pEuler)
{
    // The flag tracks whether any angle is non-zero. The matrix is rebuilt either way, so zero
    // angles leave an identity pre-rotation.
    mFlags = KFbxIsNonZero(pEuler) ? (mFlags | ePreRotation) : (mFlags & ~uint32_t(ePreRotation));
    mPreRotation.SetIdentity();
    EulerToMatrix(mPreRotation.mData, pEuler[0], pEuler[1], pEuler[2]);
}

void KFbxNodeRotationRecord::SetPostRotation(const KVector4& pEuler)
{
    mFlags = KFbxIsNonZero(pEuler) ? (mFlags | ePostRotation) : (mFlags & ~uint32_t(ePostRotation));
    mPostRotation.SetIdentity();
    EulerToMatrix(mPostRotation.mData, pEuler[0], pEuler[1], pEuler[2]);
}

// The result is pre-rotation times the ordered Euler rotation times the transposed post-rotation.
// The transpose serves as the inverse of that pure rotation. Each flag that is unset skips its
// factor.
void KFbxNodeRotationRecord::GetRotationMatrix(KTransformMatrix& pOut, const KVector4& pAngles) const
{
    KRotationOrder(mRotationOrder).EulerToMatrix(pOut, pAngles);
    if (mFlags & ePreRotation)
    {
        Matrix3Multiply(pOut.mData, mPreRotation.mData, pOut.mData);
    }
    if (mFlags & ePostRotation)
    {
        double lPostInverse[16];
        Matrix3Transpose(lPostInverse, mPostRotation.mData);
        Matrix3Multiply(pOut.mData, pOut.mData, lPostInverse);
    }
}

// This undoes GetRotationMatrix. The pre-rotation is removed on the left through its transpose and
// the post-rotation on the right, then the remainder is decomposed in the record's rotation order.
void KFbxNodeRotationRecord::GetEulerFromMatrix(KVector4& pOut, const KTransformMatrix& pMatrix) const
{
    KTransformMatrix lMatrix(pMatrix);
    if (mFlags & ePreRotation)
    {
        Matrix3MultiplyTransposed(lMatrix.mData, mPreRotation.mData, lMatrix.mData);
    }
    if (mFlags & ePostRotation)
    {
        Matrix3Multiply(lMatrix.mData, lMatrix.mData, mPostRotation.mData);
    }
    KRotationOrder(mRotationOrder).MatrixToEuler(pOut, lMatrix);
}

// ---------------------------------------------------------------------------
// Active pivots

KFbxNodeActivePivots::KFbxNodeActivePivots()
    : mFlags(0), mInheritType(0), mRotationOffset(0.0, 0.0, 0.0, 1.0), mRotationPivot(0.0, 0.0, 0.0, 1.0),
      mScalingOffset(0.0, 0.0, 0.0, 1.0), mScalingPivot(0.0, 0.0, 0.0, 1.0), mRotationSpaceForLimitOnly(false),
      mTranslationLimits(0.0), mScalingLimits(1.0)
{
}

namespace {

// Only x, y and z are written, so the field keeps its w of 1.0 from the constructor. The flag is
// set only when some component is non-zero.
void StoreFlagged(KVector4& pField, uint32_t& pFlags, uint32_t pFlag, const KVector4& pVector)
{
    pField[0] = pVector[0];
    pField[1] = pVector[1];
    pField[2] = pVector[2];
    pFlags = KFbxIsNonZero(pVector) ? (pFlags | pFlag) : (pFlags & ~pFlag);
}

void EulerRotation(KTransformMatrix& pOut, const KVector4& pAngles)
{
    pOut.SetIdentity();
    EulerToMatrix(pOut.mData, pAngles[0], pAngles[1], pAngles[2]);
}

void MatrixEuler(KVector4& pOut, const KTransformMatrix& pMatrix)
{
    AffineMatrixToEuler(pOut.mData, pMatrix.mData);
}

} // namespace

void KFbxNodeActivePivots::SetRotationOffset(const KVector4& pVector)
{
    StoreFlagged(mRotationOffset, mFlags, eRotationOffset, pVector);
}

void KFbxNodeActivePivots::SetRotationPivot(const KVector4& pVector)
{
    StoreFlagged(mRotationPivot, mFlags, eRotationPivot, pVector);
}

void KFbxNodeActivePivots::SetScalingOffset(const KVector4& pVector)
{
    StoreFlagged(mScalingOffset, mFlags, eScalingOffset, pVector);
}

void KFbxNodeActivePivots::SetScalingPivot(const KVector4& pVector)
{
    StoreFlagged(mScalingPivot, mFlags, eScalingPivot, pVector);
}

// The full rotation record, including order and pre/post rotation, is used only when it is active
// and not restricted to limit space. Otherwise it falls back to plain EulerToMatrix.
void KFbxNodeActivePivots::GetLocalRotation(KTransformMatrix& pOut, const KVector4& pAngles) const
{
    pOut.SetIdentity();
    if (IsRotationActive() && !mRotationSpaceForLimitOnly)
    {
        mRotation.GetRotationMatrix(pOut, pAngles);
    }
    else
    {
        EulerToMatrix(pOut.mData, pAngles[0], pAngles[1], pAngles[2]);
    }
}

// With pLimitSpace false the raw angles are clamped directly. Otherwise the angles go through a
// matrix into the limit space, are clamped there, are rebuilt into a matrix and are then
// decomposed again for output.
void KFbxNodeActivePivots::ApplyRotationLimits(KVector4& pAngles, bool pLimitSpace) const
{
    const KFbxLimitRecord& lLimits = mRotation.mRotationLimits;
    if (!pLimitSpace)
    {
        lLimits.Apply(pAngles, pAngles);
        return;
    }
    // Clamped in the space the pre- and post-rotation define, then brought back.
    const bool lActive = IsRotationActive();
    // When the record serves only as a limit space, the final decomposition is plain and does not
    // use the record. This matches GetLocalRotation, which then builds the rotation without the
    // record.
    const bool lFullRecord = lActive && !mRotationSpaceForLimitOnly;
    KTransformMatrix lMatrix;
    GetLocalRotation(lMatrix, pAngles);
    if (lActive)
    {
        mRotation.GetEulerFromMatrix(pAngles, lMatrix);
    }
    else
    {
        MatrixEuler(pAngles, lMatrix);
    }
    lLimits.Apply(pAngles, pAngles);
    if (lActive)
    {
        lMatrix.SetIdentity();
        mRotation.GetRotationMatrix(lMatrix, pAngles);
    }
    else
    {
        EulerRotation(lMatrix, pAngles);
    }
    if (lFullRecord)
    {
        mRotation.GetEulerFromMatrix(pAngles, lMatrix);
    }
    else
    {
        MatrixEuler(pAngles, lMatrix);
    }
}

// The result is R·(v − rotation pivot) + rotation pivot + rotation offset, where v is the
// scaling-pivot term plus the scaling offset. For example, scaling pivot (1,0,0) with x scale 2
// gives v = (−1,0,0). With no rotation-pivot flag, v is only rotated.
void KFbxNodeActivePivots::ComputePivotTranslation(KVector4& pOut, const KTransformMatrix& pRotation,
                                                   const KTransformMatrix& pScaling) const
{
    double lV[3] = {0.0, 0.0, 0.0};
    if (mFlags & eScalingPivot)
    {
        // Only the diagonal scale entries are read. Elements 0, 5 and 10 are the x, y and z
        // scales.
        lV[0] = (1.0 - pScaling.mData[0]) * mScalingPivot[0];
        lV[1] = (1.0 - pScaling.mData[5]) * mScalingPivot[1];
        lV[2] = (1.0 - pScaling.mData[10]) * mScalingPivot[2];
    }
    if (mFlags & eScalingOffset)
    {
        for (int i = 0; i < 3; ++i)
        {
            lV[i] += mScalingOffset[i];
        }
    }
    if (mFlags & eRotationPivot)
    {
        for (int i = 0; i < 3; ++i)
        {
            lV[i] -= mRotationPivot[i];
        }
        Matrix3TransformVector(lV, pRotation.mData, lV);
        for (int i = 0; i < 3; ++i)
        {
            lV[i] += mRotationPivot[i];
        }
    }
    else if (mFlags & (eScalingOffset | eScalingPivot))
    {
        Matrix3TransformVector(lV, pRotation.mData, lV);
    }
    if (mFlags & eRotationOffset)
    {
        for (int i = 0; i < 3; ++i)
        {
            lV[i] += mRotationOffset[i];
        }
    }
    // Only x, y and z are written. The w of pOut is left as it was.
    pOut[0] = lV[0];
    pOut[1] = lV[1];
    pOut[2] = lV[2];
}

// The plain translation is shifted by the pivot and offset correction that ComputePivotTranslation
// derives from the same rotation and scaling.
void KFbxNodeActivePivots::GetPivotedTranslation(KVector4& pOut, const KVector4& pTranslation,
                                                 const KTransformMatrix& pRotation,
                                                 const KTransformMatrix& pScaling) const
{
    KVector4 lPivot;
    ComputePivotTranslation(lPivot, pRotation, pScaling);
    for (int i = 0; i < 3; ++i)
    {
        pOut[i] = pTranslation[i] + lPivot[i];
    }
}

void KFbxNodeActivePivots::ComposeGlobalScaling(KTransformMatrix& pOut, const KTransformMatrix& pParentScaling,
                                                const KTransformMatrix& pScaling, const KTransformMatrix& pRotation,
                                                const KVector4& pParentLocalScaling) const
{
    // Type 0 multiplies only the three diagonal scales of parent and node. Types 1 and 2 push the
    // parent scaling through the node's rotation and scaling. Any other value leaves pOut
    // untouched.
    switch (mInheritType)
    {
    case 0:
        pOut.SetIdentity();
        pOut.mData[0] = pParentScaling.mData[0] * pScaling.mData[0];
        pOut.mData[5] = pParentScaling.mData[5] * pScaling.mData[5];
        pOut.mData[10] = pParentScaling.mData[10] * pScaling.mData[10];
        break;
    case 1:
    case 2:
    {
        KTransformMatrix lInner(pParentScaling);
        if (mInheritType == 2)
        {
            // The parent's own scaling is divided out; a zero axis has nothing
            // to divide out and is kept as it is rather than turned into NaN.
            KTransformMatrix lInverse;
            // For example, parent local scaling (2,0,4) gives the inverse diagonal (0.5,1,0.25).
            // The zero y axis keeps a factor of 1.
            for (int i = 0; i < 3; ++i)
            {
                const double lScale = pParentLocalScaling[i];
                lInverse.mData[i * 5] = lScale != 0.0 ? 1.0 / lScale : 1.0;
            }
            MatrixMultiply4x4(lInner.mData, pParentScaling.mData, lInverse.mData);
        }
        // The order matters here: parent scaling, then rotation, then scaling, then the final
        // MultiplyTransposed with the rotation. Reordering these 3×3 products changes the result.
        Matrix3Multiply(lInner.mData, lInner.mData, pRotation.mData);
        Matrix3Multiply(lInner.mData, lInner.mData, pScaling.mData);
        Matrix3MultiplyTransposed(pOut.mData, pRotation.mData, lInner.mData);
        break;
    }
    default: break;
    }
}

void KFbxNodeActivePivots::ComposeLocalMatrix(KTransformMatrix& pOut, const KVector4& pTranslation,
                                              const KTransformMatrix& pRotation, const KTransformMatrix& pScaling) const
{
    // Type 0 builds the affine matrix from translation, rotation and only the diagonal of
    // pScaling. Types 1 and 2 use the full scaling matrix.
    switch (mInheritType)
    {
    case 0:
    {
        const double lScale[3] = {pScaling.mData[0], pScaling.mData[5], pScaling.mData[10]};
        AffineMatrixFromTranslationMatrixScaling(pOut.mData, pTranslation.mData, pRotation.mData, lScale);
        break;
    }
    case 1:
    case 2:
        pOut.SetIdentity();
        // Translation goes into elements 12 to 14 before the rotation·scaling product fills the
        // upper 3×3 block.
        pOut.mData[12] = pTranslation[0];
        pOut.mData[13] = pTranslation[1];
        pOut.mData[14] = pTranslation[2];
        Matrix3Multiply(pOut.mData, pRotation.mData, pScaling.mData);
        break;
    // An unknown inherit type leaves pOut unchanged, so callers must initialise it beforehand.
    default: break;
    }
}
