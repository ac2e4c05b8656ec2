// The records a node's transform is evaluated from: limit records, the rotation
// record (pre- and post-rotation, rotation order, rotation limits) and the
// active-pivot record that gathers pivots, offsets, inherit type and limits,
// with the pure routines that turn them into local and global matrices.
#ifndef FBXFILESDK_SCENE_KFBXNODEPIVOTS_H
#define FBXFILESDK_SCENE_KFBXNODEPIVOTS_H

#include <cstdint>

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kvector.h"

// Flags: 1 active; 2, 4, 8 minimum of X, Y, Z enforced; 16, 32, 64 maximum.
struct KFbxLimitRecord
{
    enum
    {
        eActive = 1,
        eMinX = 2,
        eMinY = 4,
        eMinZ = 8,
        eMaxX = 16,
        eMaxY = 32,
        eMaxZ = 64,
        eAxisFlags = eMinX | eMinY | eMinZ | eMaxX | eMaxY | eMaxZ
    };

    KFbxLimitRecord(double pDefault = 0.0);

    // The input clamped by the enforced minima, then maxima; the active flag is
    // not consulted.
    void Apply(KVector4& pOut, const KVector4& pIn) const;

    uint32_t mFlags;
    KVector4 mMin;
    KVector4 mMax;
};

struct KFbxNodeRotationRecord
{
    enum
    {
        ePreRotation = 1,
        ePostRotation = 2
    };

    KFbxNodeRotationRecord();

    void SetPreRotation(const KVector4& pEuler);
    void SetPostRotation(const KVector4& pEuler);
    // 3x3 part of pOut = Pre * E_order(angles) * Post^T, each factor only when set.
    void GetRotationMatrix(KTransformMatrix& pOut, const KVector4& pAngles) const;
    void GetEulerFromMatrix(KVector4& pOut, const KTransformMatrix& pMatrix) const;

    uint32_t mFlags;
    KTransformMatrix mPreRotation;
    KTransformMatrix mPostRotation;
    int32_t mRotationOrder;
    KFbxLimitRecord mRotationLimits;
};

struct KFbxNodeActivePivots
{
    enum
    {
        eRotationOffset = 1,
        eRotationPivot = 2,
        eScalingOffset = 4,
        eScalingPivot = 8
    };

    KFbxNodeActivePivots();

    void SetRotationOffset(const KVector4& pVector);
    void SetRotationPivot(const KVector4& pVector);
    void SetScalingOffset(const KVector4& pVector);
    void SetScalingPivot(const KVector4& pVector);

    bool IsRotationActive() const { return (mRotation.mRotationLimits.mFlags & KFbxLimitRecord::eActive) != 0; }
    // The local rotation matrix of Euler angles: order, pre- and post-rotation
    // only while rotation is active and not reserved for limits.
    void GetLocalRotation(KTransformMatrix& pOut, const KVector4& pAngles) const;
    // Clamps Euler angles by the rotation limits; pLimitSpace applies them in
    // the rotation space of the pre- and post-rotation.
    void ApplyRotationLimits(KVector4& pAngles, bool pLimitSpace) const;

    void ComputePivotTranslation(KVector4& pOut, const KTransformMatrix& pRotation,
                                 const KTransformMatrix& pScaling) const;
    void GetPivotedTranslation(KVector4& pOut, const KVector4& pTranslation, const KTransformMatrix& pRotation,
                               const KTransformMatrix& pScaling) const;
    void ComposeGlobalScaling(KTransformMatrix& pOut, const KTransformMatrix& pParentScaling,
                              const KTransformMatrix& pScaling, const KTransformMatrix& pRotation,
                              const KVector4& pParentLocalScaling) const;
    void ComposeLocalMatrix(KTransformMatrix& pOut, const KVector4& pTranslation, const KTransformMatrix& pRotation,
                            const KTransformMatrix& pScaling) const;

    uint32_t mFlags;
    int32_t mInheritType;
    KVector4 mRotationOffset;
    KVector4 mRotationPivot;
    KVector4 mScalingOffset;
    KVector4 mScalingPivot;
    bool mRotationSpaceForLimitOnly;
    KFbxNodeRotationRecord mRotation;
    KFbxLimitRecord mTranslationLimits;
    KFbxLimitRecord mScalingLimits;
};

// x, y or z differs from 0; a NaN counts as non-zero.
bool KFbxIsNonZero(const KVector4& pVector);

#endif
