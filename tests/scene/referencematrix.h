// The reference matrices of the scene transform tests: plain 4x4 products of
// elementary translations, scalings and rotations, kept apart from the
// library's own matrix code so that the tests check it against something else.
#ifndef TESTS_SCENE_REFERENCEMATRIX_H
#define TESTS_SCENE_REFERENCEMATRIX_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kvector.h"

namespace scenetest {
const double kTolerance = 1e-9;
const double kPi = 3.14159265358979323846;

// Column-major like KTransformMatrix: element (row r, column c) is m[r + 4c];
// p' = M p on column vectors.
struct Mat
{
    double m[16];
};

inline Mat Identity()
{
    Mat lOut = {};
    lOut.m[0] = lOut.m[5] = lOut.m[10] = lOut.m[15] = 1.0;
    return lOut;
}

inline Mat operator*(const Mat& pA, const Mat& pB)
{
    Mat lOut = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                lOut.m[r + 4 * c] += pA.m[r + 4 * k] * pB.m[k + 4 * c];
    return lOut;
}

inline Mat Translate(double pX, double pY, double pZ)
{
    Mat lOut = Identity();
    lOut.m[12] = pX;
    lOut.m[13] = pY;
    lOut.m[14] = pZ;
    return lOut;
}

inline Mat Translate(const KVector4& pV, double pSign = 1.0)
{
    return Translate(pSign * pV[0], pSign * pV[1], pSign * pV[2]);
}

inline Mat Scale(double pX, double pY, double pZ)
{
    Mat lOut = Identity();
    lOut.m[0] = pX;
    lOut.m[5] = pY;
    lOut.m[10] = pZ;
    return lOut;
}

// The rotation about one axis (0 X, 1 Y, 2 Z) by degrees, right-handed.
inline Mat AxisRotation(int pAxis, double pDegrees)
{
    const double lC = std::cos(pDegrees * kPi / 180.0);
    const double lS = std::sin(pDegrees * kPi / 180.0);
    const int lA = (pAxis + 1) % 3;
    const int lB = (pAxis + 2) % 3;
    Mat lOut = Identity();
    lOut.m[lA + 4 * lA] = lC;
    lOut.m[lA + 4 * lB] = -lS;
    lOut.m[lB + 4 * lA] = lS;
    lOut.m[lB + 4 * lB] = lC;
    return lOut;
}

// Euler angles by axis slot, applied in the given axis order, first first.
inline Mat Euler(const KVector4& pAngles, const char* pOrder = "XYZ")
{
    Mat lOut = Identity();
    for (const char* lAxis = pOrder; *lAxis; ++lAxis)
    {
        const int lIndex = *lAxis - 'X';
        lOut = AxisRotation(lIndex, pAngles[lIndex]) * lOut;
    }
    return lOut;
}

// X first, then Y, then Z.
inline Mat Euler(double pX, double pY, double pZ)
{
    return Euler(KVector4(pX, pY, pZ, 0.0));
}

// The 3x3 part transposed; the rest as it was.
inline Mat Transpose3(const Mat& pA)
{
    Mat lOut = pA;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            lOut.m[r + 4 * c] = pA.m[c + 4 * r];
    return lOut;
}

inline Mat Of(const KTransformMatrix& pMatrix)
{
    Mat lOut;
    for (int i = 0; i < 16; ++i)
        lOut.m[i] = pMatrix.mData[i];
    return lOut;
}

inline void ExpectNear(const Mat& pActual, const Mat& pExpected, const std::string& pWhat)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(pActual.m[i], pExpected.m[i], kTolerance) << pWhat << ", element " << i;
    }
}
} // namespace scenetest

#endif
