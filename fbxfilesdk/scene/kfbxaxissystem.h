// KFbxAxisSystem: which axis of a scene points up, which to the front, and
// whether the three form a right- or a left-handed basis. The global settings
// of every scene keep one; the seven named systems of the common applications
// are constants, ready before any constructor of another file runs.
#ifndef FBXFILESDK_SCENE_KFBXAXISSYSTEM_H
#define FBXFILESDK_SCENE_KFBXAXISSYSTEM_H

#include <cstdint>

class KFbxAxisSystem
{
public:
    // Builds the system from codes: pUpVector +-1 .. 3 (X, Y, Z), pFrontVector
    // +-1 .. 2 (the first or the second of the two other axes, in ascending
    // order), pCoordSystem 0 for right-handed and anything else for
    // left-handed. An up or front code outside its range gives Y up, Z front,
    // so that a bad code never picks an axis that does not exist.
    constexpr KFbxAxisSystem(int pUpVector, int pFrontVector, int pCoordSystem)
    {
        const bool lValid = pUpVector != 0 && pUpVector >= -3 && pUpVector <= 3 && pFrontVector != 0 &&
                            pFrontVector >= -2 && pFrontVector <= 2;
        if (!lValid)
        {
            pUpVector = 2;
            pFrontVector = 2;
        }
        mUpAxis = (pUpVector < 0 ? -pUpVector : pUpVector) - 1;
        mUpSign = pUpVector >= 0 ? 1 : -1;
        // The two remaining axes in ascending order.
        const int lFirst = mUpAxis == 0 ? 1 : 0;
        const int lSecond = mUpAxis == 2 ? 1 : 2;
        const bool lFrontIsFirst = (pFrontVector < 0 ? -pFrontVector : pFrontVector) == 1;
        mFrontAxis = lFrontIsFirst ? lFirst : lSecond;
        mFrontSign = pFrontVector >= 0 ? 1 : -1;
        mCoorAxis = lFrontIsFirst ? lSecond : lFirst;
        mCoorSign = mUpSign * mFrontSign * BasisSign(mUpAxis, mFrontAxis) * (pCoordSystem == 0 ? 1 : -1);
    }

    // Stores the up sign in pSign and returns the up axis as 1 (X), 2 (Y) or
    // 3 (Z); an up axis outside 0 .. 2 (set through the properties) gives 2.
    int GetUpVector(int& pSign) const;
    // 0 when (coordinate, up, front) with their signs is a right-handed
    // basis, 1 otherwise.
    int ComputeHandedness() const;

    int32_t mUpAxis = 1;
    int32_t mUpSign = 1;
    int32_t mFrontAxis = 2;
    int32_t mFrontSign = 1;
    int32_t mCoorAxis = 0;
    int32_t mCoorSign = 1;

private:
    // The sign that makes (coordinate, up, front) right-handed when the up
    // and front signs are +1: the parity of the permutation of the axes.
    // Wide arithmetic: the axes may come from properties with any value.
    static constexpr int BasisSign(int64_t pUpAxis, int64_t pFrontAxis)
    {
        const int64_t lDistance = pUpAxis > pFrontAxis ? pUpAxis - pFrontAxis : pFrontAxis - pUpAxis;
        return (lDistance == 1 ? -1 : 1) * (pUpAxis < pFrontAxis ? -1 : 1);
    }
};

extern const KFbxAxisSystem gAxisSystemMayaZUp;
extern const KFbxAxisSystem gAxisSystemMayaYUp;
extern const KFbxAxisSystem gAxisSystemMax;
// Up +Y, front +Z, coordinate +X: the default of every scene.
extern const KFbxAxisSystem gAxisSystemYUpRightHanded;
extern const KFbxAxisSystem gAxisSystemOpenGL;
extern const KFbxAxisSystem gAxisSystemDirectX;
extern const KFbxAxisSystem gAxisSystemLightwave;

#endif
