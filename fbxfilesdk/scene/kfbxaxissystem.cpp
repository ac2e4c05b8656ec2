// The axis-system queries and the seven named systems.
#include "fbxfilesdk/scene/kfbxaxissystem.h"

namespace {

const int kUpAxisCount = 3;
// The up axis reported for a stored axis that names none.
const int kFallbackUpVector = 2;

// A stored sign as a factor: a value other than +-1 (possible through the
// properties) counts as 0, so that it never makes a basis right-handed.
int SignFactor(int32_t pSign)
{
    return pSign == 1 ? 1 : (pSign == -1 ? -1 : 0);
}

} // namespace

// Constant-initialised: no constructor runs for them at start-up.
constexpr KFbxAxisSystem gAxisSystemMayaZUp(3, -2, 0);
constexpr KFbxAxisSystem gAxisSystemMayaYUp(2, 2, 0);
constexpr KFbxAxisSystem gAxisSystemMax(3, -2, 0);
constexpr KFbxAxisSystem gAxisSystemYUpRightHanded(2, 2, 0);
constexpr KFbxAxisSystem gAxisSystemOpenGL(2, 2, 0);
constexpr KFbxAxisSystem gAxisSystemDirectX(2, 2, 1);
constexpr KFbxAxisSystem gAxisSystemLightwave(2, 2, 1);

int KFbxAxisSystem::GetUpVector(int& pSign) const
{
    pSign = mUpSign;
    if (mUpAxis < 0 || mUpAxis >= kUpAxisCount)
    {
        return kFallbackUpVector;
    }
    return mUpAxis + 1;
}

int KFbxAxisSystem::ComputeHandedness() const
{
    const int lProduct =
        SignFactor(mCoorSign) * SignFactor(mFrontSign) * SignFactor(mUpSign) * BasisSign(mUpAxis, mFrontAxis);
    return lProduct == 1 ? 0 : 1;
}
