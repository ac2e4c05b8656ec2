// Local limits, local rotation and global composition of node transforms,
// built on the active-pivot record's own steps.
#include "fbxfilesdk/scene/kfbxtransforms.h"

#include "fbxfilesdk/scene/kfbxlimits.h"

namespace {
// The identity is set first, so any elements the Euler conversion does not write are those of the
// identity.
void EulerRotation(KTransformMatrix& pOut, const KVector4& pAngles)
{
    pOut.SetIdentity();
    EulerToMatrix(pOut.mData, pAngles[0], pAngles[1], pAngles[2]);
}

// Like EulerRotation, but built through the record's rotation, with its order and its pre- and
// post-rotation.
void RecordRotation(KTransformMatrix& pOut, const KFbxNodeActivePivots& pPivots, const KVector4& pAngles)
{
    pOut.SetIdentity();
    pPivots.mRotation.GetRotationMatrix(pOut, pAngles);
}

void ToEuler(KVector4& pAngles, const KTransformMatrix& pMatrix)
{
    AffineMatrixToEuler(pAngles.mData, pMatrix.mData);
}

// Indices 0, 5 and 10 are the diagonal of the 4x4 storage. For example, scaling (2, 3, 4) gives
// diag(2, 3, 4, 1).
void Diagonal(KTransformMatrix& pOut, const KVector4& pScaling)
{
    pOut.SetIdentity();
    pOut.mData[0] = pScaling[0];
    pOut.mData[5] = pScaling[1];
    pOut.mData[10] = pScaling[2];
}

// The angles are clamped in the space the record reads them in, then turned
// back into plain Euler angles of the same rotation.
void ApplyRotationLimitsInRotationSpace(const KFbxNodeActivePivots& pPivots, KVector4& pAngles)
{
    const bool lActive = KFbxIsRotationActive(pPivots);
    // When lFullRecord is true, the incoming angles are already in the record's space. When it is
    // false, they are plain Euler angles, even though rotation may still be active.
    const bool lFullRecord = lActive && !pPivots.mRotationSpaceForLimitOnly;
    KTransformMatrix lMatrix;
    KFbxComputeLocalRotation(lMatrix, pPivots, pAngles);
    // Active: the angles are read in the record's space, even when that space is kept for limits
    // only, so the clamp sees the record's angles. Inactive: the angles are read back as plain
    // Euler.
    if (lActive)
    {
        pPivots.mRotation.GetEulerFromMatrix(pAngles, lMatrix);
    }
    else
    {
        ToEuler(pAngles, lMatrix);
    }
    KFbxLimits::Apply(pPivots.mRotation.mLimits, pAngles, pAngles);
    // The clamped angles are turned back into a matrix in the same space they were clamped in.
    if (lActive)
    {
        RecordRotation(lMatrix, pPivots, pAngles);
    }
    else
    {
        EulerRotation(lMatrix, pAngles);
    }
    // The result is returned in the space of the incoming angles. When the space is for limits
    // only, the rotation is record-space in the middle and plain Euler at both ends.
    if (lFullRecord)
    {
        pPivots.mRotation.GetEulerFromMatrix(pAngles, lMatrix);
    }
    else
    {
        ToEuler(pAngles, lMatrix);
    }
}
} // namespace

bool KFbxIsRotationActive(const KFbxNodeActivePivots& pPivots)
{
    // Only the eActive bit of the rotation limits decides this; the other flags are ignored.
    return (pPivots.mRotation.mLimits.mFlags & KFbxLimitRecord::eActive) != 0;
}

void KFbxComputeLocalRotation(KTransformMatrix& pOut, const KFbxNodeActivePivots& pPivots, const KVector4& pAngles)
{
    if (KFbxIsRotationActive(pPivots) && !pPivots.mRotationSpaceForLimitOnly)
    {
        RecordRotation(pOut, pPivots, pAngles);
    }
    else
    {
        EulerRotation(pOut, pAngles);
    }
}

void KFbxApplyLocalLimits(const KFbxNodeActivePivots& pPivots, bool pLimitsInRotationSpace, KVector4& pTranslation,
                          KVector4& pRotation, KVector4& pScaling)
{
    // Translation and scaling are clamped in place whatever pLimitsInRotationSpace says.
    KFbxLimits::Apply(pPivots.mTranslationLimits, pTranslation, pTranslation);
    KFbxLimits::Apply(pPivots.mScalingLimits, pScaling, pScaling);
    if (pLimitsInRotationSpace)
    {
        ApplyRotationLimitsInRotationSpace(pPivots, pRotation);
    }
    else
    {
        KFbxLimits::Apply(pPivots.mRotation.mLimits, pRotation, pRotation);
    }
}

void KFbxComputeRootTransform(KFbxGlobalTransform& pOut, const KFbxNodeActivePivots& pPivots,
                              const KVector4& pTranslation, const KVector4& pRotation, const KVector4& pScaling)
{
    // Rotation and scaling are built first, because the pivoted translation is derived from both.
    KFbxComputeLocalRotation(pOut.mRotation, pPivots, pRotation);
    Diagonal(pOut.mScaling, pScaling);
    pPivots.GetPivotedTranslation(pOut.mTranslation, pTranslation, pOut.mRotation, pOut.mScaling);
    pPivots.ComposeLocalMatrix(pOut.mMatrix, pOut.mTranslation, pOut.mRotation, pOut.mScaling);
}

void KFbxComposeGlobalTransform(KFbxGlobalTransform& pOut, const KFbxNodeActivePivots& pPivots,
                                const KVector4& pTranslation, const KVector4& pRotation, const KVector4& pScaling,
                                const KFbxGlobalTransform& pParent, const KVector4& pParentLocalScaling)
{
    KTransformMatrix lRotation;
    KFbxComputeLocalRotation(lRotation, pPivots, pRotation);
    KTransformMatrix lScaling;
    Diagonal(lScaling, pScaling);
    // The global rotation is the parent's rotation times the local one, on the 3x3 part only.
    Matrix3Multiply(pOut.mRotation.mData, pParent.mRotation.mData, lRotation.mData);
    // How the parent's scaling, the local rotation and pParentLocalScaling combine depends on the
    // record's inherit type.
    pPivots.ComposeGlobalScaling(pOut.mScaling, pParent.mScaling, lScaling, lRotation, pParentLocalScaling);
    KVector4 lPivoted;
    pPivots.GetPivotedTranslation(lPivoted, pTranslation, lRotation, lScaling);
    // The pivoted local translation is taken into the scene's space through the parent's full
    // matrix, which gives the global translation.
    MatrixTransformPoint(pOut.mTranslation.mData, pParent.mMatrix.mData, lPivoted.mData);
    pPivots.ComposeLocalMatrix(pOut.mMatrix, pOut.mTranslation, pOut.mRotation, pOut.mScaling);
}
