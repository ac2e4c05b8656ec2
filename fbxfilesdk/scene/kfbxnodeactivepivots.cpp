// The active-pivot record's setters and the per-record steps of the transform
// evaluation: rotation matrices with pre- and post-rotation, pivot
// translations, and the global scaling and matrix of the three inherit types.
#include "fbxfilesdk/scene/kfbxnodeactivepivots.h"

#include <cmath>

#include "fbxfilesdk/foundation/krotationorder.h"

namespace {
// Copies x, y and z only, so the destination keeps its own fourth component, which the
// constructors set to 1.0.
void StoreXYZ(KVector4& pTo, const KVector4& pFrom)
{
    pTo[0] = pFrom[0];
    pTo[1] = pFrom[1];
    pTo[2] = pFrom[2];
}

// Sets or clears pBit and leaves every other bit as it was. The setters use it so that each flag
// records whether its stored vector is nonzero.
void SetFlag(uint32_t& pFlags, uint32_t pBit, bool pOn)
{
    pFlags = pOn ? (pFlags | pBit) : (pFlags & ~pBit);
}

// Writes only the upper-left 3x3 block of a 4x4 laid out with a stride of four. The translation
// entries and the fourth row keep their previous values.
void SetDiagonal(double* pM, double pX, double pY, double pZ)
{
    pM[0] = pX;
    pM[1] = 0.0;
    pM[2] = 0.0;
    pM[4] = 0.0;
    pM[5] = pY;
    pM[6] = 0.0;
    pM[8] = 0.0;
    pM[9] = 0.0;
    pM[10] = pZ;
}

// A zero parent scale cannot be taken out again: that axis keeps the parent's
// global scaling, which is zero there already, instead of dividing by zero.
// A scale so small that its inverse overflows is kept the same way.
double InverseOrOne(double pValue)
{
    if (pValue == 0.0)
    {
        return 1.0;
    }
    const double lInverse = 1.0 / pValue;
    return std::isfinite(lInverse) ? lInverse : 1.0;
}
} // namespace

// The w component is ignored. Since -0.0 == 0.0, a vector of negative zeros counts as zero.
bool KFbxIsNonZero(const KVector4& pVector)
{
    return !(pVector[0] == 0.0 && pVector[1] == 0.0 && pVector[2] == 0.0);
}

// Both bounds start at pBound on all three axes, with w set to 1.0, and no flag is set.
KFbxLimitRecord::KFbxLimitRecord(double pBound)
    : mFlags(0), mMin(pBound, pBound, pBound, 1.0), mMax(pBound, pBound, pBound, 1.0)
{
}

KFbxNodeRotationRecord::KFbxNodeRotationRecord() : mFlags(0), mRotationOrder(0), mLimits(0.0) {}

// An all-zero angle set clears the flag, so GetRotationMatrix skips the multiply. The matrix is
// still rebuilt, so it always matches the last angles given.
void KFbxNodeRotationRecord::SetPreRotation(const KVector4& pAngles)
{
    SetFlag(mFlags, ePreRotation, KFbxIsNonZero(pAngles));
    EulerToMatrix(mPreRotation.mData, pAngles[0], pAngles[1], pAngles[2]);
}

void KFbxNodeRotationRecord::SetPostRotation(const KVector4& pAngles)
{
    SetFlag(mFlags, ePostRotation, KFbxIsNonZero(pAngles));
    EulerToMatrix(mPostRotation.mData, pAngles[0], pAngles[1], pAngles[2]);
}

// Produces Pre * R * transpose(Post), where R comes from the record's rotation order. The
// transpose is the inverse only when Post is a pure rotation. Only the 3x3 block of pOut is
// written, so its translation column keeps its value.
void KFbxNodeRotationRecord::GetRotationMatrix(KTransformMatrix& pOut, const KVector4& pAngles) const
{
    double lResult[16];
    KRotationOrder(mRotationOrder).EulerToMatrix(lResult, pAngles.mData);
    if (mFlags & ePreRotation)
    {
        Matrix3Multiply(lResult, mPreRotation.mData, lResult);
    }
    if (mFlags & ePostRotation)
    {
        double lPostInverse[16];
        Matrix3Transpose(lPostInverse, mPostRotation.mData);
        Matrix3Multiply(lResult, lResult, lPostInverse);
    }
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            pOut.mData[r + 4 * c] = lResult[r + 4 * c];
        }
    }
}

// Works on a copy, so pMatrix is left unchanged. It peels off the pre- and post-rotation applied
// in GetRotationMatrix before converting back with the same rotation order.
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

// The defaults are RrSs inheritance, zero offsets and pivots with w of 1.0, and no flags.
// Translation limits start at 0 and scaling limits at 1.
KFbxNodeActivePivots::KFbxNodeActivePivots()
    : mFlags(0), mInheritType(eINHERIT_RrSs), mRotationOffset(0.0, 0.0, 0.0, 1.0), mRotationPivot(0.0, 0.0, 0.0, 1.0),
      mScalingOffset(0.0, 0.0, 0.0, 1.0), mScalingPivot(0.0, 0.0, 0.0, 1.0), mRotationSpaceForLimitOnly(false),
      mTranslationLimits(0.0), mScalingLimits(1.0)
{
}

// The flag is set only for a nonzero vector, so ComputePivotTranslation skips a zero offset
// entirely.
void KFbxNodeActivePivots::SetRotationOffset(const KVector4& pVector)
{
    StoreXYZ(mRotationOffset, pVector);
    SetFlag(mFlags, eRotationOffset, KFbxIsNonZero(pVector));
}

void KFbxNodeActivePivots::SetRotationPivot(const KVector4& pVector)
{
    StoreXYZ(mRotationPivot, pVector);
    SetFlag(mFlags, eRotationPivot, KFbxIsNonZero(pVector));
}

void KFbxNodeActivePivots::SetScalingOffset(const KVector4& pVector)
{
    StoreXYZ(mScalingOffset, pVector);
    SetFlag(mFlags, eScalingOffset, KFbxIsNonZero(pVector));
}

void KFbxNodeActivePivots::SetScalingPivot(const KVector4& pVector)
{
    StoreXYZ(mScalingPivot, pVector);
    SetFlag(mFlags, eScalingPivot, KFbxIsNonZero(pVector));
}

// Builds the translation that the pivots and offsets add. Per axis, the scaling pivot contributes
// (1 - s) * pivot, and the scaling offset is added to that. The sum is rotated, about the rotation
// pivot when one is set, and then the rotation offset is added. Only the diagonal of pScaling is
// read. Example: scaling pivot (2,0,0), x scale 3, identity rotation: (1-3)*2 gives (-4,0,0).
void KFbxNodeActivePivots::ComputePivotTranslation(KVector4& pOut, const KTransformMatrix& pRotation,
                                                   const KTransformMatrix& pScaling) const
{
    double lV[3] = {0.0, 0.0, 0.0};
    if (mFlags & eScalingPivot)
    {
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
    // With a rotation pivot, v is shifted by the pivot, rotated, then shifted back. Example: pivot
    // (1,0,0), v = 0, a 90-degree turn about z: (-1,0,0) becomes (0,-1,0), then (1,-1,0).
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
    for (int i = 0; i < 3; ++i)
    {
        pOut[i] = lV[i];
    }
}

// Adds the pivot translation to pTranslation, axis by axis. The w component of pOut is not
// written.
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

// RrSs multiplies only the diagonals, for example parent (2,1,1) by local (3,1,1) gives (6,1,1);
// rotation and parent local scaling go unused there. RSrs conjugates the parent global scaling by
// the local rotation, which can introduce shear, then applies the local scaling. Any other inherit
// type leaves pOut unchanged.
void KFbxNodeActivePivots::ComposeGlobalScaling(KTransformMatrix& pOut, const KTransformMatrix& pParentGlobalScaling,
                                                const KTransformMatrix& pLocalScaling,
                                                const KTransformMatrix& pLocalRotation,
                                                const KVector4& pParentLocalScaling) const
{
    const double* lSpg = pParentGlobalScaling.mData;
    const double* lSl = pLocalScaling.mData;
    switch (mInheritType)
    {
    case eINHERIT_RrSs:
        // The parent's scaling per axis, without shear.
        SetDiagonal(pOut.mData, lSpg[0] * lSl[0], lSpg[5] * lSl[5], lSpg[10] * lSl[10]);
        break;
    case eINHERIT_RSrs:
    {
        double lResult[16];
        Matrix3MultiplyTransposed(lResult, pLocalRotation.mData, lSpg);
        Matrix3Multiply(lResult, lResult, pLocalRotation.mData);
        Matrix3Multiply(pOut.mData, lResult, lSl);
        break;
    }
    case eINHERIT_Rrs:
    {
        // The parent's own local scaling is taken out; its ancestors' stays.
        KTransformMatrix lInverse;
        SetDiagonal(lInverse.mData, InverseOrOne(pParentLocalScaling[0]), InverseOrOne(pParentLocalScaling[1]),
                    InverseOrOne(pParentLocalScaling[2]));
        double lInner[16];
        MatrixMultiply4x4(lInner, lSpg, lInverse.mData);
        double lResult[16];
        Matrix3MultiplyTransposed(lResult, pLocalRotation.mData, lInner);
        Matrix3Multiply(lResult, lResult, pLocalRotation.mData);
        Matrix3Multiply(pOut.mData, lResult, lSl);
        break;
    }
    default: break;
    }
}

// RrSs builds the matrix from translation, rotation and the scaling diagonal only. RSrs and Rrs
// instead multiply rotation by the full scaling matrix, so shear is kept. Any other inherit type
// leaves pOut unchanged.
void KFbxNodeActivePivots::ComposeLocalMatrix(KTransformMatrix& pOut, const KVector4& pTranslation,
                                              const KTransformMatrix& pRotation, const KTransformMatrix& pScaling) const
{
    switch (mInheritType)
    {
    case eINHERIT_RrSs:
    {
        const double lScale[3] = {pScaling.mData[0], pScaling.mData[5], pScaling.mData[10]};
        AffineMatrixFromTranslationMatrixScaling(pOut.mData, pTranslation.mData, pRotation.mData, lScale);
        break;
    }
    case eINHERIT_RSrs:
    case eINHERIT_Rrs:
        // The identity must be set first: setting it afterwards would overwrite the translation
        // column written next.
        pOut.SetIdentity();
        for (int i = 0; i < 3; ++i)
        {
            pOut.mData[12 + i] = pTranslation[i];
        }
        Matrix3Multiply(pOut.mData, pRotation.mData, pScaling.mData);
        break;
    default: break;
    }
}
