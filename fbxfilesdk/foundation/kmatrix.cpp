// Raw-array matrix and quaternion routines and the two matrix classes. Results are
// built in locals and written at the end, so outputs may alias inputs.
#include "fbxfilesdk/foundation/kmatrix.h"

#include <cmath>
#include <cstring>

#include "fbxfilesdk/foundation/kquaternion.h"

namespace {
const double kDegreesToRadians = 0.017453292519943295;
const double kRadiansToDegrees = 57.29577951308232;
// Indices of the three upper rows of all four columns in column-major order; elements 3, 7, 11 and
// 15 (the bottom row) are left out.
const int kAffineElements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Adding 0.0 turns a negative zero into a positive one, so that a mirrored matrix
// reads as +180 degrees rather than -180.
double Atan2Degrees(double pY, double pX)
{
    return std::atan2(pY + 0.0, pX + 0.0) * kRadiansToDegrees;
}

// Column pAxis holds the image of that axis. For example, axis 1 reads elements 4, 5 and 6.
double AxisLengthSquared(const double* pM, int pAxis)
{
    const double* lAxis = pM + 4 * pAxis;
    return lAxis[0] * lAxis[0] + lAxis[1] * lAxis[1] + lAxis[2] * lAxis[2];
}

// Cofactor expansion of the upper-left 3x3 along its first row. A negative value means the matrix
// mirrors.
double Determinant3(const double* pM)
{
    return pM[0] * (pM[5] * pM[10] - pM[9] * pM[6]) - pM[4] * (pM[1] * pM[10] - pM[9] * pM[2]) +
           pM[8] * (pM[1] * pM[6] - pM[5] * pM[2]);
}

// Only the upper-left 3x3 is written; the translation and bottom row of pOut stay as they were.
void Write3x3(double* pOut, const double* pM)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            pOut[r + 4 * c] = pM[r + 4 * c];
}

// Each axis vector divided by its scale factor; a zero factor leaves the axis alone
// (it is zero already) rather than filling it with NaN.
void DivideAxes(double* pM, const double* pScale)
{
    for (int c = 0; c < 3; ++c)
    {
        if (pScale[c] == 0.0)
            continue;
        for (int r = 0; r < 3; ++r)
            pM[r + 4 * c] /= pScale[c];
    }
}

int CompareBytes(const double* pA, const double* pB, size_t pCount)
{
    // memcmp compares raw bytes, so +0 and -0 differ. Its result is reduced to -1, 0 or 1.
    const int lOrder = std::memcmp(pA, pB, pCount * sizeof(double));
    return (lOrder > 0) - (lOrder < 0);
}
} // namespace

// Element (r, c) sits at r + 4c. The point is taken with w equal to 1, so the translation in
// elements 12 to 14 is added.
void MatrixTransformPoint(double* pOut, const double* pM, const double* pPoint)
{
    double lResult[3];
    for (int r = 0; r < 3; ++r)
        lResult[r] = pM[r] * pPoint[0] + pM[r + 4] * pPoint[1] + pM[r + 8] * pPoint[2] + pM[r + 12];
    std::memcpy(pOut, lResult, sizeof(lResult));
}

void Matrix3TransformVector(double* pOut, const double* pM, const double* pVector)
{
    double lResult[3];
    for (int r = 0; r < 3; ++r)
        lResult[r] = pM[r] * pVector[0] + pM[r + 4] * pVector[1] + pM[r + 8] * pVector[2];
    std::memcpy(pOut, lResult, sizeof(lResult));
}

void MatrixCopy(double* pOut, const double* pM)
{
    // memmove, not memcpy, so pOut may overlap pM.
    std::memmove(pOut, pM, 16 * sizeof(double));
}

void AffineMatrixCopy(double* pOut, const double* pM)
{
    // The bottom row of pOut is kept, which lets the matrix classes preserve theirs.
    for (int lIndex : kAffineElements)
        pOut[lIndex] = pM[lIndex];
}

void MatrixTranspose(double* pOut, const double* pM)
{
    double lResult[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lResult[c + 4 * r] = pM[r + 4 * c];
    std::memcpy(pOut, lResult, sizeof(lResult));
}

void Matrix3Transpose(double* pOut, const double* pM)
{
    double lResult[16];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            lResult[c + 4 * r] = pM[r + 4 * c];
    Write3x3(pOut, lResult);
}

// The result is A times B in column-major order, so applying it to a point gives A(B p): B acts
// first.
void MatrixMultiply4x4(double* pOut, const double* pA, const double* pB)
{
    double lResult[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            double lSum = 0.0;
            for (int k = 0; k < 4; ++k)
                lSum += pA[r + 4 * k] * pB[k + 4 * c];
            lResult[r + 4 * c] = lSum;
        }
    std::memcpy(pOut, lResult, sizeof(lResult));
}

void Matrix3Multiply(double* pOut, const double* pA, const double* pB)
{
    double lResult[16];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            lResult[r + 4 * c] = pA[r] * pB[4 * c] + pA[r + 4] * pB[1 + 4 * c] + pA[r + 8] * pB[2 + 4 * c];
    Write3x3(pOut, lResult);
}

// The 3x3 part is A3·B3 and the translation is A3·tB + tA, with the bottom rows ignored. For
// example, identity rotations with translations (1,0,0) and (0,2,0) give (1,2,0).
void AffineMatrixMultiply(double* pOut, const double* pA, const double* pB)
{
    double lResult[16];
    Matrix3Multiply(lResult, pA, pB);
    Matrix3TransformVector(lResult + 12, pA, pB + 12);
    for (int r = 0; r < 3; ++r)
        lResult[12 + r] += pA[12 + r];
    AffineMatrixCopy(pOut, lResult);
}

// Element (r, c) is the dot product of column r of A and column c of B, that is, the transpose of
// A times B.
void Matrix3MultiplyTransposed(double* pOut, const double* pA, const double* pB)
{
    double lResult[16];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            lResult[r + 4 * c] = pA[4 * r] * pB[4 * c] + pA[1 + 4 * r] * pB[1 + 4 * c] + pA[2 + 4 * r] * pB[2 + 4 * c];
    Write3x3(pOut, lResult);
}

bool AffineMatrixHasPositiveDeterminant(const double* pM)
{
    // A zero determinant counts as positive.
    return Determinant3(pM) >= 0.0;
}

// The lengths of the three axis columns, all negated when the determinant is negative. For
// example, diag(2,3,-1) has determinant -6 and gives (-2,-3,-1).
void AffineMatrixGetScaling(double* pOut, const double* pM)
{
    const double lSign = AffineMatrixHasPositiveDeterminant(pM) ? 1.0 : -1.0;
    double lResult[3];
    for (int c = 0; c < 3; ++c)
        lResult[c] = lSign * std::sqrt(AxisLengthSquared(pM, c));
    std::memcpy(pOut, lResult, sizeof(lResult));
}

// Each axis column c is multiplied by pScale[c]; only the 3x3 of pOut is written.
void AffineMatrixScaleRows(double* pOut, const double* pM, const double* pScale)
{
    double lResult[16];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            lResult[r + 4 * c] = pM[r + 4 * c] * pScale[c];
    Write3x3(pOut, lResult);
}

// Each axis is transposed into a row and divided by its squared length, which inverts a matrix
// whose axes are mutually perpendicular; the translation becomes that 3x3 applied to -t. For
// example, diag(2,1,1) with translation (4,0,0) gives row 0 equal to (0.5,0,0) and translation -2.
// A zero-length axis gives a zero row.
void AffineMatrixInverse(double* pOut, const double* pM)
{
    double lResult[16];
    for (int r = 0; r < 3; ++r)
    {
        const double lLengthSquared = AxisLengthSquared(pM, r);
        for (int c = 0; c < 3; ++c)
            lResult[r + 4 * c] = lLengthSquared == 0.0 ? 0.0 : pM[c + 4 * r] / lLengthSquared;
    }
    const double lMinusT[3] = {-pM[12], -pM[13], -pM[14]};
    Matrix3TransformVector(lResult + 12, lResult, lMinusT);
    AffineMatrixCopy(pOut, lResult);
}

bool MatrixInverse4x4(double* pOut, const double* pM)
{
    // Adjugate over determinant, from the 2x2 minors of the first two and the
    // last two columns.
    const double lS0 = pM[0] * pM[5] - pM[1] * pM[4];
    const double lS1 = pM[0] * pM[6] - pM[2] * pM[4];
    const double lS2 = pM[0] * pM[7] - pM[3] * pM[4];
    const double lS3 = pM[1] * pM[6] - pM[2] * pM[5];
    const double lS4 = pM[1] * pM[7] - pM[3] * pM[5];
    const double lS5 = pM[2] * pM[7] - pM[3] * pM[6];
    const double lC5 = pM[10] * pM[15] - pM[11] * pM[14];
    const double lC4 = pM[9] * pM[15] - pM[11] * pM[13];
    const double lC3 = pM[9] * pM[14] - pM[10] * pM[13];
    const double lC2 = pM[8] * pM[15] - pM[11] * pM[12];
    const double lC1 = pM[8] * pM[14] - pM[10] * pM[12];
    const double lC0 = pM[8] * pM[13] - pM[9] * pM[12];
    // Laplace expansion over the paired minors.
    const double lDeterminant = lS0 * lC5 - lS1 * lC4 + lS2 * lC3 + lS3 * lC2 - lS4 * lC1 + lS5 * lC0;
    const double lScale = 1.0 / lDeterminant;
    // A determinant so small that its reciprocal overflows is rejected as well. For example,
    // 1e-320 gives an infinite scale; pOut is then left untouched.
    if (lDeterminant == 0.0 || !std::isfinite(lScale))
        return false;
    const double lResult[16] = {
        (pM[5] * lC5 - pM[6] * lC4 + pM[7] * lC3) * lScale,     (-pM[1] * lC5 + pM[2] * lC4 - pM[3] * lC3) * lScale,
        (pM[13] * lS5 - pM[14] * lS4 + pM[15] * lS3) * lScale,  (-pM[9] * lS5 + pM[10] * lS4 - pM[11] * lS3) * lScale,
        (-pM[4] * lC5 + pM[6] * lC2 - pM[7] * lC1) * lScale,    (pM[0] * lC5 - pM[2] * lC2 + pM[3] * lC1) * lScale,
        (-pM[12] * lS5 + pM[14] * lS2 - pM[15] * lS1) * lScale, (pM[8] * lS5 - pM[10] * lS2 + pM[11] * lS1) * lScale,
        (pM[4] * lC4 - pM[5] * lC2 + pM[7] * lC0) * lScale,     (-pM[0] * lC4 + pM[1] * lC2 - pM[3] * lC0) * lScale,
        (pM[12] * lS4 - pM[13] * lS2 + pM[15] * lS0) * lScale,  (-pM[8] * lS4 + pM[9] * lS2 - pM[11] * lS0) * lScale,
        (-pM[4] * lC3 + pM[5] * lC1 - pM[6] * lC0) * lScale,    (pM[0] * lC3 - pM[1] * lC1 + pM[2] * lC0) * lScale,
        (-pM[12] * lS3 + pM[13] * lS1 - pM[14] * lS0) * lScale, (pM[8] * lS3 - pM[9] * lS1 + pM[10] * lS0) * lScale,
    };
    std::memcpy(pOut, lResult, sizeof(lResult));
    return true;
}

int AffineMatrixCompare(const double* pA, const double* pB, double pTolerance)
{
    // With no tolerance, elements 0 to 14 are compared bytewise with an ordered result. With a
    // tolerance, only the twelve affine elements are checked, and the answer is 0 or 1, never -1.
    if (pTolerance == 0.0)
        return CompareBytes(pA, pB, 15);
    for (int lIndex : kAffineElements)
    {
        if (std::fabs(pA[lIndex] - pB[lIndex]) > pTolerance)
            return 1;
    }
    return 0;
}

// Angles in degrees. The 3x3 written is Rz·Ry·Rx, so X acts first; the translation and bottom row
// of pOut are not touched.
void EulerToMatrix(double* pOut, double pX, double pY, double pZ)
{
    const double lSX = std::sin(pX * kDegreesToRadians), lCX = std::cos(pX * kDegreesToRadians);
    const double lSY = std::sin(pY * kDegreesToRadians), lCY = std::cos(pY * kDegreesToRadians);
    const double lSZ = std::sin(pZ * kDegreesToRadians), lCZ = std::cos(pZ * kDegreesToRadians);
    pOut[0] = lCZ * lCY;
    pOut[1] = lSZ * lCY;
    pOut[2] = -lSY;
    pOut[4] = lSY * lSX * lCZ - lSZ * lCX;
    pOut[5] = lSY * lSX * lSZ + lCZ * lCX;
    pOut[6] = lSX * lCY;
    pOut[8] = lSZ * lSX + lSY * lCX * lCZ;
    pOut[9] = lSZ * lSY * lCX - lSX * lCZ;
    pOut[10] = lCX * lCY;
}

void AffineMatrixToEuler(double* pOut, const double* pM)
{
    double lResult[3];
    // Element 2 is -sin(Y). Near ±1, Y is close to ∓90 degrees and X and Z can no longer be told
    // apart, so Z is set to 0 and the whole remaining turn goes into X. For example, Y = 90 gives
    // element 2 equal to -1 and takes the second branch.
    if (pM[2] >= 0.999999)
    {
        lResult[0] = Atan2Degrees(-pM[9], -pM[8]);
        lResult[1] = -90.0;
        lResult[2] = 0.0;
    }
    else if (pM[2] <= -0.999999)
    {
        lResult[0] = Atan2Degrees(pM[4], pM[5]);
        lResult[1] = 90.0;
        lResult[2] = 0.0;
    }
    else
    {
        lResult[0] = Atan2Degrees(pM[6], pM[10]);
        lResult[1] = -std::asin(pM[2]) * kRadiansToDegrees;
        lResult[2] = Atan2Degrees(pM[1], pM[0]);
    }
    std::memcpy(pOut, lResult, sizeof(lResult));
}

void AffineMatrixGetEulerRotation(double* pOut, const double* pM)
{
    double lScale[3];
    // The signed scaling is divided out, so a mirrored matrix loses its mirror before its angles
    // are read.
    AffineMatrixGetScaling(lScale, pM);
    double lRotation[16];
    MatrixCopy(lRotation, pM);
    DivideAxes(lRotation, lScale);
    AffineMatrixToEuler(pOut, lRotation);
}

// Only the 3x3 and translation of pOut are written; its bottom row stays.
void AffineMatrixFromTranslationMatrixScaling(double* pOut, const double* pT, const double* pRotation, const double* pS)
{
    double lResult[16];
    AffineMatrixScaleRows(lResult, pRotation, pS);
    std::memcpy(lResult + 12, pT, 3 * sizeof(double));
    AffineMatrixCopy(pOut, lResult);
}

void AffineMatrixFromTRS(double* pOut, const double* pT, const double* pR, const double* pS)
{
    double lRotation[16];
    EulerToMatrix(lRotation, pR[0], pR[1], pR[2]);
    AffineMatrixFromTranslationMatrixScaling(pOut, pT, lRotation, pS);
}

void AffineMatrixFromTQS(double* pOut, const double* pT, const double* pQ, const double* pS)
{
    double lRotation[16];
    QuaternionToMatrix(lRotation, pQ);
    AffineMatrixFromTranslationMatrixScaling(pOut, pT, lRotation, pS);
}

void DecomposeAffineMatrix(double* pT, double* pRotation, double* pS, const double* pM)
{
    double lScale[3];
    // These scales are unsigned, unlike AffineMatrixGetScaling, so a mirror stays in pRotation. A
    // zero scale leaves that axis zero.
    for (int c = 0; c < 3; ++c)
        lScale[c] = std::sqrt(AxisLengthSquared(pM, c));
    double lRotation[16];
    MatrixCopy(lRotation, pM);
    DivideAxes(lRotation, lScale);
    const double lT[3] = {pM[12], pM[13], pM[14]};
    Write3x3(pRotation, lRotation);
    std::memcpy(pS, lScale, sizeof(lScale));
    std::memcpy(pT, lT, sizeof(lT));
}

void QuaternionNormalize(double* pOut, const double* pQ)
{
    const double lLength = std::sqrt(pQ[0] * pQ[0] + pQ[1] * pQ[1] + pQ[2] * pQ[2] + pQ[3] * pQ[3]);
    // A zero quaternion normalizes to the identity (0,0,0,1); the layout is x, y, z, w.
    if (lLength == 0.0)
    {
        pOut[0] = pOut[1] = pOut[2] = 0.0;
        pOut[3] = 1.0;
        return;
    }
    for (int i = 0; i < 4; ++i)
        pOut[i] = pQ[i] / lLength;
}

// Product a·b with w stored last.
void QuaternionMultiply(double* pOut, const double* pA, const double* pB)
{
    const double lAX = pA[0], lAY = pA[1], lAZ = pA[2], lAW = pA[3];
    const double lBX = pB[0], lBY = pB[1], lBZ = pB[2], lBW = pB[3];
    pOut[0] = lAX * lBW + lAW * lBX + lAY * lBZ - lAZ * lBY;
    pOut[1] = lAW * lBY - lAX * lBZ + lAY * lBW + lAZ * lBX;
    pOut[2] = lAW * lBZ + lAX * lBY - lAY * lBX + lAZ * lBW;
    pOut[3] = lAW * lBW - lAX * lBX - lAY * lBY - lAZ * lBZ;
}

void QuaternionToMatrix(double* pOut, const double* pQ)
{
    const double lX = pQ[0], lY = pQ[1], lZ = pQ[2], lW = pQ[3];
    const double lNorm = lX * lX + lY * lY + lZ * lZ + lW * lW;
    // Dividing by the norm lets a quaternion that is not unit length still give a pure rotation. A
    // zero quaternion gives lS = 0 and so the identity 3x3.
    const double lS = lNorm == 0.0 ? 0.0 : 2.0 / lNorm;
    const double lXS = lX * lS, lYS = lY * lS, lZS = lZ * lS;
    const double lWX = lW * lXS, lWY = lW * lYS, lWZ = lW * lZS;
    const double lXX = lX * lXS, lXY = lX * lYS, lXZ = lX * lZS;
    const double lYY = lY * lYS, lYZ = lY * lZS, lZZ = lZ * lZS;
    pOut[0] = 1.0 - lYY - lZZ;
    pOut[1] = lXY + lWZ;
    pOut[2] = lXZ - lWY;
    pOut[4] = lXY - lWZ;
    pOut[5] = 1.0 - lXX - lZZ;
    pOut[6] = lYZ + lWX;
    pOut[8] = lWY + lXZ;
    pOut[9] = lYZ - lWX;
    pOut[10] = 1.0 - lXX - lYY;
}

void MatrixToQuaternion(double* pOut, const double* pM)
{
    double lX, lY, lZ, lW;
    // For a rotation, (trace + 1) / 4 equals w squared. For example, the identity gives lT = 1, w
    // = 1 and x = y = z = 0.
    const double lT = (pM[0] + pM[5] + pM[10] + 1.0) * 0.25;
    if (lT > 1e-10)
    {
        lW = std::sqrt(lT);
        const double lF = 0.25 / lW;
        lX = (pM[6] - pM[9]) * lF;
        lY = (pM[8] - pM[2]) * lF;
        lZ = (pM[1] - pM[4]) * lF;
    }
    else
    {
        lW = 0.0;
        const double lU = -0.5 * (pM[5] + pM[10]);
        if (lU > 1e-10)
        {
            lX = std::sqrt(lU);
            const double lF = 0.5 / lX;
            lY = pM[1] * lF;
            lZ = pM[2] * lF;
        }
        else
        {
            lX = 0.0;
            const double lV = 0.5 * (1.0 - pM[10]);
            if (lV > 1e-10)
            {
                lY = std::sqrt(lV);
                lZ = pM[6] * 0.5 / lY;
            }
            else
            {
                lY = 0.0;
                lZ = 1.0;
            }
        }
    }
    pOut[0] = lX;
    pOut[1] = lY;
    pOut[2] = lZ;
    pOut[3] = lW;
}

// The second column that QuaternionToMatrix gives for a unit quaternion.
void QuaternionGetYAxis(double* pOut, const double* pQ)
{
    const double lX = pQ[0], lY = pQ[1], lZ = pQ[2], lW = pQ[3];
    pOut[0] = 2.0 * (lX * lY - lZ * lW);
    pOut[1] = 2.0 * (0.5 - lX * lX - lZ * lZ);
    pOut[2] = 2.0 * (lY * lZ + lX * lW);
}

// The axis is a×b and w is |a||b| + a·b, which gives twice the half angle. The result is not unit
// length; QuaternionToMatrix scales it out. For example, (1,0,0) to (0,1,0) gives (0,0,1,1), a
// 90-degree turn about Z.
void QuaternionFromTwoVectors(double* pOut, const double* pA, const double* pB)
{
    const double lLengths = std::sqrt(pA[0] * pA[0] + pA[1] * pA[1] + pA[2] * pA[2]) *
                            std::sqrt(pB[0] * pB[0] + pB[1] * pB[1] + pB[2] * pB[2]);
    const double lDot = pA[0] * pB[0] + pA[1] * pB[1] + pA[2] * pB[2];
    const double lX = pA[1] * pB[2] - pA[2] * pB[1];
    const double lY = pA[2] * pB[0] - pA[0] * pB[2];
    const double lZ = pA[0] * pB[1] - pA[1] * pB[0];
    pOut[0] = lX;
    pOut[1] = lY;
    pOut[2] = lZ;
    pOut[3] = lLengths + lDot;
}

bool ComputeRotationBetweenDirections(KVector4 pP0, KVector4 pP1, KVector4 pP2, KVector4& pAngles)
{
    // The two directions run from P0 to P1 and from P0 to P2. The answer is true on every path.
    double lD1[3] = {pP1[0] - pP0[0], pP1[1] - pP0[1], pP1[2] - pP0[2]};
    double lD2[3] = {pP2[0] - pP0[0], pP2[1] - pP0[1], pP2[2] - pP0[2]};
    Vector3Normalize(lD1, lD1);
    Vector3Normalize(lD2, lD2);
    const double lMinusD2[3] = {-lD2[0], -lD2[1], -lD2[2]};
    double lAngles[3] = {0.0, 0.0, 0.0};
    if (Vector3Compare(lD1, lD2, 0.001) == 0)
    {
        // Same direction: no rotation.
    }
    else if (Vector3Compare(lD1, lMinusD2, 0.001) == 0)
    {
        // Opposite directions have no shortest rotation; half a turn about X is taken.
        lAngles[0] = 180.0;
    }
    else
    {
        double lQ[4];
        QuaternionFromTwoVectors(lQ, lD1, lD2);
        double lM[16];
        QuaternionToMatrix(lM, lQ);
        AffineMatrixToEuler(lAngles, lM);
    }
    pAngles[0] = lAngles[0];
    pAngles[1] = lAngles[1];
    pAngles[2] = lAngles[2];
    return true;
}

KTransformMatrix::KTransformMatrix()
{
    SetIdentity();
}

KTransformMatrix::KTransformMatrix(const KTransformMatrix& pOther)
{
    // Set to identity first because AffineMatrixCopy leaves the bottom row untouched.
    SetIdentity();
    AffineMatrixCopy(mData, pOther.mData);
}

KTransformMatrix::KTransformMatrix(const KMatrix4x4& pOther)
{
    SetIdentity();
    // The bottom row of the source is dropped; this one stays 0 0 0 1.
    AffineMatrixCopy(mData, pOther.mData);
}

KTransformMatrix& KTransformMatrix::operator=(const KTransformMatrix& pOther)
{
    // Only the affine part is taken; this object's bottom row stays.
    AffineMatrixCopy(mData, pOther.mData);
    return *this;
}

void KTransformMatrix::SetIdentity()
{
    MatrixCopy(mData, kIdentity);
}

KVector4 KTransformMatrix::GetTranslation() const
{
    return KVector4(mData[12], mData[13], mData[14], 0.0);
}

KVector4 KTransformMatrix::GetScaling() const
{
    KVector4 lResult;
    AffineMatrixGetScaling(lResult.mData, mData);
    return lResult;
}

KVector4 KTransformMatrix::GetEulerRotation() const
{
    KVector4 lResult;
    AffineMatrixGetEulerRotation(lResult.mData, mData);
    return lResult;
}

KVector4 KTransformMatrix::TransformPoint(const KVector4& pPoint) const
{
    KVector4 lResult;
    MatrixTransformPoint(lResult.mData, mData, pPoint.mData);
    return lResult;
}

// The result is this times pOther, so pOther acts first; computing in locals makes passing mData
// as both output and input work.
KTransformMatrix& KTransformMatrix::operator*=(const KTransformMatrix& pOther)
{
    AffineMatrixMultiply(mData, mData, pOther.mData);
    return *this;
}

KTransformMatrix KTransformMatrix::operator*(const KTransformMatrix& pOther) const
{
    KTransformMatrix lResult;
    AffineMatrixMultiply(lResult.mData, mData, pOther.mData);
    return lResult;
}

KTransformMatrix KTransformMatrix::Inverse() const
{
    KTransformMatrix lResult;
    AffineMatrixInverse(lResult.mData, mData);
    return lResult;
}

bool KTransformMatrix::operator!=(const KTransformMatrix& pOther) const
{
    // Uses a 1e-6 tolerance over the twelve affine elements.
    return AffineMatrixCompare(mData, pOther.mData, 1e-6) != 0;
}

void KTransformMatrix::SetToTranslation(const KVector4& pTranslation)
{
    SetIdentity();
    // Only x, y and z are used; w is ignored.
    std::memcpy(mData + 12, pTranslation.mData, 3 * sizeof(double));
}

void KTransformMatrix::SetToRotation(const KVector4& pEuler)
{
    SetIdentity();
    EulerToMatrix(mData, pEuler[0], pEuler[1], pEuler[2]);
}

void KTransformMatrix::SetTRS(const KVector4& pTranslation, const KVector4& pEuler, const KVector4& pScaling)
{
    // Built in a fresh identity and then copied in affinely, so this object's bottom row stays as
    // it was.
    KTransformMatrix lFresh;
    AffineMatrixFromTRS(lFresh.mData, pTranslation.mData, pEuler.mData, pScaling.mData);
    AffineMatrixCopy(mData, lFresh.mData);
}

void KTransformMatrix::SetTranslationKeepRotationScaling(const KVector4& pTranslation)
{
    double lR[3], lS[3];
    // The current matrix is broken down into angles and signed scales, then rebuilt around the new
    // translation.
    AffineMatrixGetEulerRotation(lR, mData);
    AffineMatrixGetScaling(lS, mData);
    AffineMatrixFromTRS(mData, pTranslation.mData, lR, lS);
}

void KTransformMatrix::SetRotationKeepTranslationScaling(const KVector4& pEuler)
{
    const double lT[3] = {mData[12], mData[13], mData[14]};
    double lS[3];
    AffineMatrixGetScaling(lS, mData);
    AffineMatrixFromTRS(mData, lT, pEuler.mData, lS);
}

void KTransformMatrix::SetQuaternionKeepTranslationScaling(const KQuaternion& pQuaternion)
{
    const double lT[3] = {mData[12], mData[13], mData[14]};
    double lS[3];
    AffineMatrixGetScaling(lS, mData);
    AffineMatrixFromTQS(mData, lT, pQuaternion.mData, lS);
}

void KTransformMatrix::SetScalingKeepTranslationRotation(const KVector4& pScaling)
{
    const double lT[3] = {mData[12], mData[13], mData[14]};
    double lR[3];
    AffineMatrixGetEulerRotation(lR, mData);
    AffineMatrixFromTRS(mData, lT, lR, pScaling.mData);
}

KMatrix4x4::KMatrix4x4()
{
    SetIdentity();
}

KMatrix4x4::KMatrix4x4(const KTransformMatrix& pOther)
{
    // All sixteen elements are copied, including the bottom row.
    MatrixCopy(mData, pOther.mData);
}

void KMatrix4x4::SetIdentity()
{
    MatrixCopy(mData, kIdentity);
}

int KMatrix4x4::Compare(const KMatrix4x4& pOther, double pTolerance) const
{
    // With no tolerance, all sixteen elements are compared bytewise with an ordered result;
    // otherwise the answer is 0 or 1.
    if (pTolerance == 0.0)
        return CompareBytes(mData, pOther.mData, 16);
    for (int i = 0; i < 16; ++i)
    {
        if (std::fabs(mData[i] - pOther.mData[i]) > pTolerance)
            return 1;
    }
    return 0;
}

bool KMatrix4x4::operator==(const KMatrix4x4& pOther) const
{
    return Compare(pOther, 1e-6) == 0;
}

KMatrix4x4 KMatrix4x4::Transpose() const
{
    KMatrix4x4 lResult;
    MatrixTranspose(lResult.mData, mData);
    return lResult;
}
