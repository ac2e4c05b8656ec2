// Helpers shared by the matrix and rotation-order tests: single-axis rotation
// matrices to build expected results from, and element-wise comparison of the
// rotation part of two 4x4 matrices.
#ifndef TESTS_FOUNDATION_MATRIXTESTING_H
#define TESTS_FOUNDATION_MATRIXTESTING_H

#include <cmath>

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kmatrix.h"

// Rotation by an angle in degrees about one axis, as a full 4x4 matrix.
inline KMatrix4x4 AxisRotation(int pAxis, double pDegrees)
{
    KMatrix4x4 lM;
    const double lA = pDegrees * M_PI / 180.0;
    const int lJ = (pAxis + 1) % 3, lK = (pAxis + 2) % 3;
    lM.mData[lJ + 4 * lJ] = std::cos(lA);
    lM.mData[lK + 4 * lJ] = std::sin(lA);
    lM.mData[lJ + 4 * lK] = -std::sin(lA);
    lM.mData[lK + 4 * lK] = std::cos(lA);
    return lM;
}

inline void ExpectNear3x3(const double* pExpected, const double* pActual, double pTolerance = 1e-9)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(pExpected[r + 4 * c], pActual[r + 4 * c], pTolerance) << "element " << r + 4 * c;
}

#endif
