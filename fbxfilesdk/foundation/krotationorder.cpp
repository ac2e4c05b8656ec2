// The twelve Euler orders share two formulas (one for three distinct axes, one for
// the first axis repeated), indexed by the order's axis table; the orders whose
// axes form an odd permutation run them with negated angles. Order 12 goes through
// quaternions.
#include "fbxfilesdk/foundation/krotationorder.h"

#include <algorithm>
#include <cmath>

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kquaternion.h"

namespace {
const double kDegreesToRadians = 0.017453292519943295;
const double kRadiansToDegrees = 57.29577951308232;
// At or below this, the cosine of the middle angle (its sine for repeating orders) counts as zero,
// and the matrix is read as gimbal-locked.
const double kGimbalThreshold = 1.6e-09;

struct AxisTable
{
    int mI, mJ, mK;
};

// One row per pair of orders: order n uses row n / 2.
const AxisTable kAxes[6] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

int ValidEulerOrder(int pOrder)
{
    // Order 12 maps to 0 here too, so callers test for eSpheric before calling this.
    return pOrder >= 0 && pOrder < 12 ? pOrder : 0;
}

bool IsRepeating(int pOrder)
{
    return (pOrder & 1) != 0;
}

bool IsOddPermutation(int pOrder)
{
    // Bit 1 picks rows 1, 3 and 5 ({0,2,1}, {1,0,2}, {2,1,0}), the rows with two axes swapped.
    return (pOrder & 2) != 0;
}

// A negative zero would turn atan2's +180 into -180.
double Atan2Degrees(double pY, double pX)
{
    return std::atan2(pY + 0.0, pX + 0.0) * kRadiansToDegrees;
}

double Clamp(double pValue, double pLow, double pHigh)
{
    return std::min(std::max(pValue, pLow), pHigh);
}

void SphericToMatrix(double* pOut, const double* pAngles)
{
    double lQ[4];
    SphericAnglesToQuaternion(lQ, pAngles[0], pAngles[1], pAngles[2]);
    QuaternionToMatrix(pOut, lQ);
}

void MatrixToSpheric(double* pOut, const double* pM)
{
    // When the matrix carries X almost onto -X, the swing quaternion below is near zero and its
    // axis undefined, so 180 is given for all three.
    if (pM[0] <= -0.9999999999)
    {
        pOut[0] = pOut[1] = pOut[2] = 180.0;
        return;
    }
    // The swing: the shortest rotation taking X to the matrix's X axis vector.
    double lSwing[4] = {0.0, -pM[2], pM[1], 1.0 + pM[0]};
    QuaternionNormalize(lSwing, lSwing);
    // lF rescales the swing's Y and Z parts before asin and stays 1 when their product is tiny. A
    // 90 degree turn about Z gives lSwing (0, 0, 0.7071, 0.7071), product 0, lZ = asin(0.7071) *
    // 114.59 = 90.
    const double lProduct = lSwing[1] * lSwing[2];
    const double lT = lProduct * lProduct;
    double lF = 1.0;
    if (lT > 1e-10)
        lF = std::sqrt((1.0 - std::sqrt(std::max(0.0, 1.0 - 4.0 * lT))) / (2.0 * lT));
    const double kTwiceRadiansToDegrees = 114.59155902616465;
    const double lZ = std::asin(Clamp(lF * lSwing[2], -1.0, 1.0)) * kTwiceRadiansToDegrees;
    const double lY = std::asin(Clamp(lF * lSwing[1], -1.0, 1.0)) * kTwiceRadiansToDegrees;

    // The twist left once the swing is undone; its image of Y gives the angle about X.
    double lWhole[4];
    MatrixToQuaternion(lWhole, pM);
    const double lSwingConjugate[4] = {-lSwing[0], -lSwing[1], -lSwing[2], lSwing[3]};
    double lTwist[4];
    // The whole rotation equals swing times twist, so the twist about X comes first. A twist by x
    // carries Y to (0, cos x, sin x); 90 degrees gives (0, 0, 1), and atan2 gives 90.
    QuaternionMultiply(lTwist, lSwingConjugate, lWhole);
    QuaternionNormalize(lTwist, lTwist);
    double lYAxis[3];
    QuaternionGetYAxis(lYAxis, lTwist);
    pOut[0] = Atan2Degrees(lYAxis[2], lYAxis[1]);
    pOut[1] = lY;
    pOut[2] = lZ;
}
} // namespace

void EulerToMatrixByOrder(double* pOut, double pA1, double pA2, double pA3, int pOrder)
{
    pOrder = ValidEulerOrder(pOrder);
    const AxisTable& lAxes = kAxes[pOrder / 2];
    // Odd rows run the same formulas with every angle negated; AffineMatrixToEulerByOrder negates
    // its results back.
    const double lSign = IsOddPermutation(pOrder) ? -1.0 : 1.0;
    const double lA1 = lSign * pA1 * kDegreesToRadians;
    const double lA2 = lSign * pA2 * kDegreesToRadians;
    const double lA3 = lSign * pA3 * kDegreesToRadians;
    const double lS1 = std::sin(lA1), lC1 = std::cos(lA1);
    const double lS2 = std::sin(lA2), lC2 = std::cos(lA2);
    const double lS3 = std::sin(lA3), lC3 = std::cos(lA3);
    const int lI = lAxes.mI, lJ = lAxes.mJ, lK = lAxes.mK;
    // Column-major 4x4 storage: element (row, column) sits at row + 4 * column, so column lI holds
    // the image of the first axis.
    auto M = [pOut](int pRow, int pColumn) -> double& { return pOut[pRow + 4 * pColumn]; };
    if (!IsRepeating(pOrder))
    {
        // With pA3 = 90 and the others 0: lS3 = 1 and lC3 = 0, so M(I, I) = 0 and M(J, I) = 1. X
        // goes to Y, a quarter turn about the third axis.
        M(lI, lI) = lC3 * lC2;
        M(lI, lJ) = lS1 * lC3 * lS2 - lC1 * lS3;
        M(lI, lK) = lC3 * lC1 * lS2 + lS3 * lS1;
        M(lJ, lI) = lS3 * lC2;
        M(lJ, lJ) = lC3 * lC1 + lS3 * lS1 * lS2;
        M(lJ, lK) = lC1 * lS3 * lS2 - lC3 * lS1;
        M(lK, lI) = -lS2;
        M(lK, lJ) = lS1 * lC2;
        M(lK, lK) = lC2 * lC1;
    }
    else
    {
        // Order 1 with only pA2 = 90: M(I, I) = 0 and M(K, I) = -1. X goes to -Z, a quarter turn
        // about Y.
        M(lI, lI) = lC2;
        M(lI, lJ) = lS1 * lS2;
        M(lI, lK) = lS2 * lC1;
        M(lJ, lI) = lS3 * lS2;
        M(lJ, lJ) = lC3 * lC1 - lS3 * lS1 * lC2;
        M(lJ, lK) = -lC1 * lS3 * lC2 - lC3 * lS1;
        M(lK, lI) = -lS2 * lC3;
        M(lK, lJ) = lC1 * lS3 + lC3 * lS1 * lC2;
        M(lK, lK) = lC2 * lC3 * lC1 - lS3 * lS1;
    }
}

void AffineMatrixToEulerByOrder(double* pOut, const double* pM, int pOrder)
{
    pOrder = ValidEulerOrder(pOrder);
    const AxisTable& lAxes = kAxes[pOrder / 2];
    const int lI = lAxes.mI, lJ = lAxes.mJ, lK = lAxes.mK;
    auto M = [pM](int pRow, int pColumn) { return pM[pRow + 4 * pColumn]; };
    double lFirst, lSecond, lThird;
    if (!IsRepeating(pOrder))
    {
        // For a rotation, column lI holds cos2 * (cos3, sin3) in rows lI and lJ. This is therefore
        // |cos2|, and the second angle comes out in -90 to 90.
        const double lCY = std::sqrt(M(lI, lI) * M(lI, lI) + M(lJ, lI) * M(lJ, lI));
        lSecond = Atan2Degrees(-M(lK, lI), lCY);
        if (lCY > kGimbalThreshold)
        {
            lFirst = Atan2Degrees(M(lK, lJ), M(lK, lK));
            lThird = Atan2Degrees(M(lJ, lI), M(lI, lI));
        }
        else
        {
            // At ±90 the first and third angles turn about one line. The third is set to 0; the lJ
            // row then holds cos1 and -sin1.
            lFirst = Atan2Degrees(-M(lJ, lK), M(lJ, lJ));
            lThird = 0.0;
        }
    }
    else
    {
        // Row lI holds sin2 * (sin1, cos1) in columns lJ and lK, so the second angle comes out in
        // 0 to 180.
        const double lSY = std::sqrt(M(lI, lJ) * M(lI, lJ) + M(lI, lK) * M(lI, lK));
        lSecond = Atan2Degrees(lSY, M(lI, lI));
        if (lSY > kGimbalThreshold)
        {
            lFirst = Atan2Degrees(M(lI, lJ), M(lI, lK));
            lThird = Atan2Degrees(M(lJ, lI), -M(lK, lI));
        }
        else
        {
            lFirst = Atan2Degrees(-M(lJ, lK), M(lJ, lJ));
            lThird = 0.0;
        }
    }
    // Order 2 with (10, 20, 30) is built from (-10, -20, -30), read back as that, and turned into
    // (10, 20, 30).
    const double lSign = IsOddPermutation(pOrder) ? -1.0 : 1.0;
    pOut[0] = lSign * lFirst;
    pOut[1] = lSign * lSecond;
    pOut[2] = lSign * lThird;
}

KRotationOrder::KRotationOrder(int pOrder) : mOrder(pOrder) {}

void KRotationOrder::EulerToMatrix(double* pOut, const double* pAngles) const
{
    // Tested first because ValidEulerOrder would turn 12 into 0.
    if (mOrder == eSpheric)
    {
        SphericToMatrix(pOut, pAngles);
        return;
    }
    const int lOrder = ValidEulerOrder(mOrder);
    // The qualified call below is needed: unqualified, the name would find this member function,
    // not the kmatrix function.
    if (lOrder == 0)
    {
        ::EulerToMatrix(pOut, pAngles[0], pAngles[1], pAngles[2]);
        return;
    }
    const AxisTable& lAxes = kAxes[lOrder / 2];
    // Angles stored by axis slot are passed in rotation sequence: order 4 (row {1, 2, 0}) passes
    // the y, z, x slots.
    EulerToMatrixByOrder(pOut, pAngles[lAxes.mI], pAngles[lAxes.mJ], pAngles[lAxes.mK], lOrder);
}

void KRotationOrder::MatrixToEuler(double* pOut, const double* pMatrix) const
{
    if (mOrder == eSpheric)
    {
        MatrixToSpheric(pOut, pMatrix);
        return;
    }
    const int lOrder = ValidEulerOrder(mOrder);
    if (lOrder == 0)
    {
        AffineMatrixToEuler(pOut, pMatrix);
        return;
    }
    double lAngles[3];
    AffineMatrixToEulerByOrder(lAngles, pMatrix, lOrder);
    const AxisTable& lAxes = kAxes[lOrder / 2];
    // For order 4, the first angle (about Y) goes back to slot 1.
    pOut[lAxes.mI] = lAngles[0];
    pOut[lAxes.mJ] = lAngles[1];
    pOut[lAxes.mK] = lAngles[2];
}

void KRotationOrder::EulerToMatrix(KTransformMatrix& pOut, const KVector4& pAngles) const
{
    EulerToMatrix(pOut.mData, pAngles.mData);
}

void KRotationOrder::MatrixToEuler(KVector4& pOut, const KTransformMatrix& pMatrix) const
{
    MatrixToEuler(pOut.mData, pMatrix.mData);
}
