// The pure steps of a node's transform evaluation, free of nodes and caches:
// limits on local translation, rotation and scaling, the local rotation
// matrix under the active-pivot record, and the global transform of a node
// from its local values and its parent's global transform under the three
// inherit types. The node evaluates its channels, caches, and calls these.
#ifndef FBXFILESDK_SCENE_KFBXTRANSFORMS_H
#define FBXFILESDK_SCENE_KFBXTRANSFORMS_H

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/scene/kfbxnodeactivepivots.h"

// A node's global transform and the parts it is composed of.
struct KFbxGlobalTransform
{
    // M: the matrix from the node's space to the scene's.
    KTransformMatrix mMatrix;
    // Tg, Rg, Sg: the global translation, rotation and scaling.
    KVector4 mTranslation;
    KTransformMatrix mRotation;
    KTransformMatrix mScaling;
};

// Whether the record's rotation is active: the active bit of its rotation
// limits. It switches on rotation order and pre- and post-rotation.
bool KFbxIsRotationActive(const KFbxNodeActivePivots& pPivots);

// The local rotation matrix of Euler angles in degrees: Pre * E_order(angles)
// * Post^T while rotation is active and the record's rotation space is not
// kept for limits only, else the plain X-then-Y-then-Z rotation. The other
// elements of pOut are those of the identity.
void KFbxComputeLocalRotation(KTransformMatrix& pOut, const KFbxNodeActivePivots& pPivots, const KVector4& pAngles);

// The record's limits on local values, as the evaluation applies them:
// translation and scaling clamped as they stand, the rotation angles clamped
// directly, or, when pLimitsInRotationSpace (pivot set 0's rotation space
// for limits only), as angles of the record's rotation space and back.
void KFbxApplyLocalLimits(const KFbxNodeActivePivots& pPivots, bool pLimitsInRotationSpace, KVector4& pTranslation,
                          KVector4& pRotation, KVector4& pScaling);

// The global transform of a node without a parent, from its local
// translation, Euler rotation and scaling: pivots and offsets included.
void KFbxComputeRootTransform(KFbxGlobalTransform& pOut, const KFbxNodeActivePivots& pPivots,
                              const KVector4& pTranslation, const KVector4& pRotation, const KVector4& pScaling);

// The global transform of a node under a parent, by the record's inherit
// type: 0 ("RrSs") takes the parent's scaling per axis, 1 fully (shear
// included), 2 ("Rrs") without the parent's own local scaling
// pParentLocalScaling. A zero component of it never divides by zero. An
// inherit type outside 0 to 2 leaves pOut's scaling and matrix as they were.
void KFbxComposeGlobalTransform(KFbxGlobalTransform& pOut, const KFbxNodeActivePivots& pPivots,
                                const KVector4& pTranslation, const KVector4& pRotation, const KVector4& pScaling,
                                const KFbxGlobalTransform& pParent, const KVector4& pParentLocalScaling);

#endif
