// Vector value types: tolerant and exact comparisons, the cross product's w, zero
// normalisation and the byte-wise three-way compare.
#include "fbxfilesdk/foundation/kvector.h"

#include <climits>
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
    // == compares x, y and z within a millionth and ignores w (4 against 99); a difference of 1e-5
    // fails, and NaN never equals itself.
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
    // The cross product of the x and y axes is the z axis, with w set to 1 whatever the inputs' w
    // (5 and 7).
    const KVector4 lCross = KVector4(1, 0, 0, 5).CrossProduct(KVector4(0, 1, 0, 7));
    EXPECT_EQ(lCross[0], 0.0);
    EXPECT_EQ(lCross[1], 0.0);
    EXPECT_EQ(lCross[2], 1.0);
    EXPECT_EQ(lCross[3], 1.0);

    // 1×4 + 2×5 + 3×6 = 32 and sqrt(9 + 16) = 5; w takes no part in either.
    EXPECT_EQ(KVector4(1, 2, 3, 100).DotProduct(KVector4(4, 5, 6, 100)), 32.0);
    EXPECT_EQ(KVector4(3, 0, 4, 100).Length(), 5.0);

    KVector4 lZero(0, 0, 0, 3);
    // Normalising a zero direction leaves zeros rather than dividing by zero, and w is kept.
    lZero.Normalize();
    EXPECT_EQ(lZero[0], 0.0);
    EXPECT_EQ(lZero[3], 3.0);
    EXPECT_FALSE(std::isnan(lZero[1]));

    KVector4 lV(0, 3, 4, 2);
    // (0, 3, 4) has length 5, which gives 0.6 and 0.8, with w kept at 2.
    lV.Normalize();
    EXPECT_DOUBLE_EQ(lV[1], 0.6);
    EXPECT_DOUBLE_EQ(lV[2], 0.8);
    EXPECT_EQ(lV[3], 2.0);

    // The arithmetic operators take all four components.
    const KVector4 lSum = (KVector4(1, 2, 3, 4) + KVector4(1, 1, 1, 1)) * 2.0 - KVector4(0, 0, 0, 10);
    // (2, 3, 4, 5) × 2 − (0, 0, 0, 10) = (4, 6, 8, 0).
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
    // The difference of 0.0005 is within 0.001 but not within 0.0001. With a tolerance, a mismatch
    // returned 1 in both argument orders; with zero tolerance, the sign follows the byte
    // comparison below.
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
    // Normalising a zero vector writes zeros over the earlier 7s.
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
    // != compares exactly: 0.0 and -0.0 are equal as doubles, a 1e-10 difference counts, and NaN
    // always differs.
    const Case lCases[] = {
        {KVector2(0.0, 1.0), KVector2(-0.0, 1.0), false},
        {KVector2(0.5, 1.0), KVector2(0.5, 1.0000000001), true},
        {KVector2(lNaN, 1.0), KVector2(lNaN, 1.0), true},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(lCase.mA != lCase.mB, lCase.mDifferent) << lCase.mB[0] << " " << lCase.mB[1];
}

TEST(VectorArrays, AddGetAndFindNext)
{
    KVector4Array lArray;
    // An item is four doubles, 32 bytes; with the default step of 16, twenty items fill two
    // blocks.
    EXPECT_EQ(lArray.GetItemSize(), 32);
    EXPECT_EQ(lArray.GetStep(), 16);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(lArray.Add(KVector4(i, 0, 0, 0)), i);
    EXPECT_EQ(lArray.GetBlockCount(), 2);
    // Add accepts duplicates and returns the new index.
    EXPECT_EQ(lArray.Add(KVector4(3, 0, 0, 0)), 20);
    EXPECT_EQ(lArray.GetAt(19)[0], 19.0);
    EXPECT_EQ(lArray.GetAt(20)[0], 3.0);
    // Outside the items a default vector comes back instead of a read past the end.
    EXPECT_EQ(lArray.GetAt(21)[0], 0.0);
    EXPECT_EQ(lArray.GetAt(-1)[0], 0.0);

    struct Case
    {
        int mStart;
        double mX;
        int mFound;
    };
    // FindNext searches the indices after mStart with the tolerant ==, so w (5 against 0) is
    // ignored and 3.0000004 matches 3. A start of -1 or INT_MIN searches from the beginning, and a
    // start at or past the last index, up to INT_MAX, finds nothing.
    const Case lCases[] = {
        {-1, 0.0, 0},   {-1, 3.0000004, 3}, {3, 3.0, 20},       {20, 3.0, -1},
        {19, 19.0, -1}, {30, 3.0, -1},      {INT_MAX, 3.0, -1}, {INT_MIN, 1.0, 1},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(lArray.FindNext(lCase.mStart, KVector4(lCase.mX, 0, 0, 5)), lCase.mFound)
            << "start " << lCase.mStart << " x " << lCase.mX;
}

TEST(VectorArrays, CopiesAreIndependentAndTakeTheStep)
{
    KVector4Array lSource;
    // Init gives a step of 4 and an item size of one KVector4.
    lSource.Init(4, sizeof(KVector4));
    lSource.Add(KVector4(1, 2, 3, 4));
    lSource.Add(KVector4(5, 6, 7, 8));

    KVector4Array lCopy(lSource);
    KVector4Array lAssigned;
    lAssigned.Add(KVector4(9, 9, 9, 9));
    lAssigned = lSource;
    lAssigned = lAssigned;
    // Both the copy and the assigned array keep step 4 and own a buffer apart from the source's;
    // self-assignment keeps their contents.
    for (const KVector4Array* lArray : {&lCopy, &lAssigned})
    {
        EXPECT_EQ(lArray->GetCount(), 2);
        EXPECT_EQ(lArray->GetStep(), 4);
        EXPECT_EQ(lArray->GetAt(1)[3], 8.0);
        EXPECT_NE(lArray->GetData(), lSource.GetData());
    }
    // Clearing the source leaves the values in both copies.
    lSource.Clear();
    EXPECT_EQ(lCopy.GetAt(0)[0], 1.0);
    EXPECT_EQ(lAssigned.GetAt(0)[0], 1.0);

    KVector2Array lUVs;
    lUVs.Add(KVector2(0, 0));
    lUVs.Add(KVector2(1, 1));
    EXPECT_EQ(lUVs.InsertAt(1, KVector2(0.5, 0.5)), 1);
    // An index past the end appends, so 100 gives index 3.
    EXPECT_EQ(lUVs.InsertAt(100, KVector2(2, 2)), 3);
    KVector2Array lUVCopy;
    lUVCopy = lUVs;
    // A KVector2 item is two doubles, 16 bytes.
    EXPECT_EQ(lUVCopy.GetItemSize(), 16);
    EXPECT_FALSE(lUVCopy.GetAt(1) != KVector2(0.5, 0.5));
    EXPECT_FALSE(lUVCopy.GetAt(2) != KVector2(1, 1));
    EXPECT_FALSE(lUVCopy.GetAt(3) != KVector2(2, 2));

    KColorRGBAArray lColors;
    EXPECT_EQ(lColors.Add(KColorRGBA(0.25, 0.5, 0.75)), 0);
    const KColorRGBAArray lColorCopy(lColors);
    EXPECT_EQ(lColorCopy.GetAt(0).mBlue, 0.75);
    // A colour built from three components has alpha 1.
    EXPECT_EQ(lColorCopy.GetAt(0).mAlpha, 1.0);

    KBoolArray lFlags;
    lFlags.Add(true);
    lFlags.Add(false);
    lFlags.Add(true);
    KBoolArray lFlagCopy;
    lFlagCopy = lFlags;
    // A bool item takes one byte.
    EXPECT_EQ(lFlagCopy.GetItemSize(), 1);
    EXPECT_EQ(lFlagCopy.GetCount(), 3);
    EXPECT_TRUE(lFlagCopy.GetAt(2));
    EXPECT_FALSE(lFlagCopy.GetAt(1));
}
