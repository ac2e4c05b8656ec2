// The record from which a node's transform is evaluated: pivot flags and
// vectors, inherit type, the rotation record (pre- and post-rotation, rotation
// order, rotation limits) and the translation and scaling limits. The node
// keeps one; limit handles and the transform routines work on the same layout.
#ifndef FBXFILESDK_SCENE_KFBXNODEACTIVEPIVOTS_H
#define FBXFILESDK_SCENE_KFBXNODEACTIVEPIVOTS_H

#include <cstdint>

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kvector.h"

// Fixed underlying types: the enum properties hold any int a file gives them.
enum ERotationOrder : int
{
    eEULER_XYZ = 0,
    eEULER_XZY = 1,
    eEULER_YZX = 2,
    eEULER_YXZ = 3,
    eEULER_ZXY = 4,
    eEULER_ZYX = 5,
    eSPHERIC_XYZ = 6
};

enum ETransformInheritType : int
{
    eINHERIT_RrSs = 0,
    eINHERIT_RSrs = 1,
    eINHERIT_Rrs = 2
};

// True when x, y or z differs from 0.0 (a NaN counts as non-zero); w is not
// looked at.
bool KFbxIsNonZero(const KVector4& pVector);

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
        eMinMaxMask = 126
    };

    // Flags 0, minimum and maximum (pBound, pBound, pBound).
    explicit KFbxLimitRecord(double pBound);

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

    // Flag 1 (pre) or 2 (post) follows the non-zero test; the matrix becomes the
    // rotation of the Euler XYZ angles either way, so zero gives the identity.
    void SetPreRotation(const KVector4& pAngles);
    void SetPostRotation(const KVector4& pAngles);

    // 3x3 part of pOut = Pre * E_order(angles) * Post^T, each of Pre and Post
    // only while its flag is set; the other elements are not written.
    void GetRotationMatrix(KTransformMatrix& pOut, const KVector4& pAngles) const;
    // The angles in the record's order of pMatrix with Pre and Post taken off.
    void GetEulerFromMatrix(KVector4& pOut, const KTransformMatrix& pMatrix) const;

    uint32_t mFlags;
    KTransformMatrix mPreRotation;
    KTransformMatrix mPostRotation;
    // The KRotationOrder code: twice the ERotationOrder value.
    int mRotationOrder;
    KFbxLimitRecord mLimits;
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

    // Store x, y, z and set the vector's flag when it is non-zero, clear it
    // otherwise.
    void SetRotationOffset(const KVector4& pVector);
    void SetRotationPivot(const KVector4& pVector);
    void SetScalingOffset(const KVector4& pVector);
    void SetScalingPivot(const KVector4& pVector);

    // The translation that the offsets and pivots add for a local rotation
    // matrix and a diagonal scaling matrix.
    void ComputePivotTranslation(KVector4& pOut, const KTransformMatrix& pRotation,
                                 const KTransformMatrix& pScaling) const;
    // pTranslation plus the pivot translation, x, y, z.
    void GetPivotedTranslation(KVector4& pOut, const KVector4& pTranslation, const KTransformMatrix& pRotation,
                               const KTransformMatrix& pScaling) const;
    // The global scaling under the record's inherit type; an unknown type
    // leaves pOut as it was.
    void ComposeGlobalScaling(KTransformMatrix& pOut, const KTransformMatrix& pParentGlobalScaling,
                              const KTransformMatrix& pLocalScaling, const KTransformMatrix& pLocalRotation,
                              const KVector4& pParentLocalScaling) const;
    // The global matrix from the global translation, rotation and scaling under
    // the record's inherit type; an unknown type leaves pOut as it was.
    void ComposeLocalMatrix(KTransformMatrix& pOut, const KVector4& pTranslation, const KTransformMatrix& pRotation,
                            const KTransformMatrix& pScaling) const;

    uint32_t mFlags;
    int mInheritType;
    KVector4 mRotationOffset;
    KVector4 mRotationPivot;
    KVector4 mScalingOffset;
    KVector4 mScalingPivot;
    bool mRotationSpaceForLimitOnly;
    KFbxNodeRotationRecord mRotation;
    KFbxLimitRecord mTranslationLimits;
    KFbxLimitRecord mScalingLimits;
};

#endif
