// Vector value types: tolerant and exact comparisons, the cross product's w, zero
// normalisation and the byte-wise three-way compare.
#include "fbxfilesdk/foundation/kvector.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

TEST(Vector4, ComparisonIgnoresWAndAllowsAMillionth)
{
    struct Case
    {
        KVector4 mA, mB;
        bool mEqual;
    };
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    const Case lCases[] = {
        {KVector4(1, 2, 3, 4), KVector4(1.0000005, 2, 3, 99), true},
        {KVector4(1, 2, 3, 0), KVector4(1.00001, 2, 3, 0), false},
        {KVector4(1, 2, 3, 0), KVector4(1, 2, 2.99999, 0), false},
        {KVector4(lNaN, 0, 0, 0), KVector4(lNaN, 0, 0, 0), false},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(lCase.mA == lCase.mB, lCase.mEqual) << lCase.mB[0] << " " << lCase.mB[2];
}

TEST(Vector4, GeometryUsesThreeComponents)
{
    const KVector4 lCross = KVector4(1, 0, 0, 5).CrossProduct(KVector4(0, 1, 0, 7));
    EXPECT_EQ(lCross[0], 0.0);
    EXPECT_EQ(lCross[1], 0.0);
    EXPECT_EQ(lCross[2], 1.0);
    EXPECT_EQ(lCross[3], 1.0);

    EXPECT_EQ(KVector4(1, 2, 3, 100).DotProduct(KVector4(4, 5, 6, 100)), 32.0);
    EXPECT_EQ(KVector4(3, 0, 4, 100).Length(), 5.0);

    KVector4 lZero(0, 0, 0, 3);
    lZero.Normalize();
    EXPECT_EQ(lZero[0], 0.0);
    EXPECT_EQ(lZero[3], 3.0);
    EXPECT_FALSE(std::isnan(lZero[1]));

    KVector4 lV(0, 3, 4, 2);
    lV.Normalize();
    EXPECT_DOUBLE_EQ(lV[1], 0.6);
    EXPECT_DOUBLE_EQ(lV[2], 0.8);
    EXPECT_EQ(lV[3], 2.0);

    // The arithmetic operators take all four components.
    const KVector4 lSum = (KVector4(1, 2, 3, 4) + KVector4(1, 1, 1, 1)) * 2.0 - KVector4(0, 0, 0, 10);
    EXPECT_EQ(lSum[3], 0.0);
    EXPECT_EQ((-lSum)[0], -4.0);
    lV.SetAt(3, 8.0);
    lV /= 4.0;
    EXPECT_EQ(lV.GetAt(3), 2.0);
}

TEST(Vector3Compare, ToleranceAndByteOrder)
{
    const double lA[3] = {1, 2, 3};
    const double lNear[3] = {1, 2, 3.0005};
    EXPECT_EQ(Vector3Compare(lA, lNear, 0.001), 0);
    EXPECT_EQ(Vector3Compare(lA, lNear, 0.0001), 1);
    EXPECT_EQ(Vector3Compare(lNear, lA, 0.0001), 1);

    const double lSame[3] = {1, 2, 3};
    EXPECT_EQ(Vector3Compare(lA, lSame, 0.0), 0);
    // 2.0 is numerically larger than 1.0000000000000002, but its first byte in memory
    // is 0x00 against 0x01.
    const double lTwo[3] = {2.0, 0, 0};
    const double lJustAboveOne[3] = {std::nextafter(1.0, 2.0), 0, 0};
    EXPECT_EQ(Vector3Compare(lTwo, lJustAboveOne, 0.0), -1);
    EXPECT_EQ(Vector3Compare(lJustAboveOne, lTwo, 0.0), 1);

    double lOut[3] = {7, 7, 7};
    const double lZero[3] = {0, 0, 0};
    Vector3Normalize(lOut, lZero);
    EXPECT_EQ(lOut[0], 0.0);
    EXPECT_EQ(lOut[2], 0.0);
}

TEST(Vector2, InequalityIsExact)
{
    struct Case
    {
        KVector2 mA, mB;
        bool mDifferent;
    };
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    const Case lCases[] = {
        {KVector2(0.0, 1.0), KVector2(-0.0, 1.0), false},
        {KVector2(0.5, 1.0), KVector2(0.5, 1.0000000001), true},
        {KVector2(lNaN, 1.0), KVector2(lNaN, 1.0), true},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(lCase.mA != lCase.mB, lCase.mDifferent) << lCase.mB[0] << " " << lCase.mB[1];
}
