// Rotation orders: every Euler order checked against a product of single-axis
// rotations, round trips through matrices, and the spheric form.
#include "fbxfilesdk/foundation/krotationorder.h"

#include <cmath>

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kquaternion.h"
#include "tests/foundation/matrixtesting.h"

namespace {
// The rotations applied in sequence: the first one applied stands rightmost.
KMatrix4x4 Sequence(const int (&pAxes)[3], const double (&pDegrees)[3])
{
    KMatrix4x4 lResult;
    // Each pass feeds lResult in as an operand and takes the product back into it, so every later
    // axis rotation is multiplied on around the ones already applied; this gives the order stated
    // above, with pAxes[0] rightmost.
    for (int i = 0; i < 3; ++i)
        MatrixMultiply4x4(lResult.mData, AxisRotation(pAxes[i], pDegrees[i]).mData, lResult.mData);
    return lResult;
}

// One row per rotation order: the axes in the order they are applied, and which of the three input
// angles each one takes.
struct OrderAxes
{
    int mAxes[3];  // rotation axes in the sequence they are applied
    int mSlots[3]; // the angle slot read for each of them
};

// Indexed by the KRotationOrder value 0 to 11. Even rows use three different axes. Odd rows repeat
// the first axis as the third, and that third step reads the slot of the axis left out. For
// example, row 1 applies X, Y, X and reads angles from slots 0, 1, 2.
const OrderAxes kOrders[12] = {
    {{0, 1, 2}, {0, 1, 2}}, {{0, 1, 0}, {0, 1, 2}}, {{0, 2, 1}, {0, 2, 1}}, {{0, 2, 0}, {0, 2, 1}},
    {{1, 2, 0}, {1, 2, 0}}, {{1, 2, 1}, {1, 2, 0}}, {{1, 0, 2}, {1, 0, 2}}, {{1, 0, 1}, {1, 0, 2}},
    {{2, 0, 1}, {2, 0, 1}}, {{2, 0, 2}, {2, 0, 1}}, {{2, 1, 0}, {2, 1, 0}}, {{2, 1, 2}, {2, 1, 0}},
};
} // namespace

TEST(RotationOrder, EveryOrderIsItsSequenceOfAxisRotations)
{
    const double lAngles[3] = {10, 20, 30};
    for (int lOrder = 0; lOrder < 12; ++lOrder)
    {
        const OrderAxes& lO = kOrders[lOrder];
        // Angles are picked by slot, not by step. For order 4 (slots {1, 2, 0}) this gives {20,
        // 30, 10}: Y by 20, then Z by 30, then X by 10.
        const double lDegrees[3] = {lAngles[lO.mSlots[0]], lAngles[lO.mSlots[1]], lAngles[lO.mSlots[2]]};
        const KMatrix4x4 lExpected = Sequence(lO.mAxes, lDegrees);
        KTransformMatrix lM;
        KRotationOrder(lOrder).EulerToMatrix(lM, KVector4(10, 20, 30, 0));
        SCOPED_TRACE(lOrder);
        ExpectNear3x3(lExpected.mData, lM.mData, 1e-12);
    }
    // The routines by order agree with the default-order ones for order 0.
    double lDefault[16], lByOrder[16], lAnglesByOrder[3];
    // The free functions that take no order must give the same matrix as EulerToMatrixByOrder with
    // order 0.
    EulerToMatrix(lDefault, 10, 20, 30);
    EulerToMatrixByOrder(lByOrder, 10, 20, 30, 0);
    ExpectNear3x3(lDefault, lByOrder, 1e-15);
    // With a middle angle of 20, well inside ±90, order 0 gives back exactly the angles it was
    // built from.
    AffineMatrixToEulerByOrder(lAnglesByOrder, lByOrder, 0);
    EXPECT_NEAR(lAnglesByOrder[0], 10.0, 1e-12);
    EXPECT_NEAR(lAnglesByOrder[1], 20.0, 1e-12);
    EXPECT_NEAR(lAnglesByOrder[2], 30.0, 1e-12);

    // Order 10: Z by 30 first, then Y by 20, then X by 10.
    const KMatrix4x4 lZYX = Sequence({2, 1, 0}, {30, 20, 10});
    double lM[16];
    // Checks the overload that writes a plain double array and reads the angles from mData. It
    // must match the same Z, Y, X sequence.
    KRotationOrder(10).EulerToMatrix(lM, KVector4(10, 20, 30, 0).mData);
    ExpectNear3x3(lZYX.mData, lM, 1e-12);
}

TEST(RotationOrder, RoundTripsOverAllOrders)
{
    // Angles in sequence order; the middle one lies strictly between -90 and 90.
    const double lSequences[][3] = {{23, -41, 67}, {-150, 80, 5}, {100, -10, -170}, {0, 0, 0}};
    for (int lOrder = 0; lOrder < 12; ++lOrder)
    {
        const KRotationOrder lRotationOrder(lOrder);
        // lMiddle is the slot that holds the second angle of the sequence, so the sign checks
        // below read the right element.
        const int lMiddle = kOrders[lOrder].mSlots[1];
        for (const auto& lSequence : lSequences)
        {
            double lIn[3];
            // Sequence angles are spread into slots. For order 2 (slots {0, 2, 1}), {23, -41, 67}
            // becomes lIn = {23, 67, -41}.
            for (int i = 0; i < 3; ++i)
                lIn[kOrders[lOrder].mSlots[i]] = lSequence[i];
            SCOPED_TRACE(testing::Message() << "order " << lOrder << " angles " << lSequence[0]);
            double lM[16], lOut[3], lBack[16];
            lRotationOrder.EulerToMatrix(lM, lIn);
            lRotationOrder.MatrixToEuler(lOut, lM);
            lRotationOrder.EulerToMatrix(lBack, lOut);
            // The matrix must come back even when the angles do not, because several sets of
            // angles give the same rotation.
            ExpectNear3x3(lM, lBack, 1e-9);
            // For even orders the middle angle stays strictly inside ±90 here, so the
            // decomposition is unique and the input angles themselves must come back.
            if (lOrder % 2 == 0)
            {
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(lOut[i], lIn[i], 1e-9);
            }
            else if (lOrder == 3 || lOrder == 7 || lOrder == 11)
            {
                // In orders 3, 7 and 11 the middle axis comes cyclically before the first (X-Z-X,
                // Y-X-Y, Z-Y-Z), and the middle angle is returned in [-180, 0].
                EXPECT_GE(lOut[lMiddle], -180.0);
                EXPECT_LE(lOut[lMiddle], 0.0);
            }
            else
            {
                // In orders 1, 5 and 9 the middle axis comes cyclically after the first (X-Y-X,
                // Y-Z-Y, Z-X-Z), and the middle angle is returned in [0, 180].
                EXPECT_GE(lOut[lMiddle], 0.0);
                EXPECT_LE(lOut[lMiddle], 180.0);
            }
        }
    }

    double lM[16], lOut[3];
    const double lIn[3] = {23, -41, 67};
    KRotationOrder(1).EulerToMatrix(lM, lIn);
    KRotationOrder(1).MatrixToEuler(lOut, lM);
    // X23, Y-41, X67 is the same rotation as X(23-180), Y41, X(67-180). Because order 1 keeps the
    // middle angle non-negative, the result is -157, 41, -113.
    EXPECT_NEAR(lOut[0], -157.0, 1e-9);
    EXPECT_NEAR(lOut[1], 41.0, 1e-9);
    EXPECT_NEAR(lOut[2], -113.0, 1e-9);
}

TEST(RotationOrder, GimbalAnglesKeepTheRotation)
{
    // Middle angles of ±90 lock the even orders. Middle angles of 0 and 180 line up the outer axes
    // of the odd orders. Only the rotation is required to survive, not the angles.
    const double lInputs[][3] = {{30, 90, 50}, {30, -90, 50}, {0, 0, 0}, {40, 180, 10}};
    for (int lOrder = 0; lOrder < 12; ++lOrder)
    {
        const KRotationOrder lRotationOrder(lOrder);
        for (const auto& lIn : lInputs)
        {
            // The middle angle of the sequence goes into its own slot.
            double lAngles[3];
            for (int i = 0; i < 3; ++i)
                lAngles[kOrders[lOrder].mSlots[i]] = lIn[i];
            SCOPED_TRACE(testing::Message() << "order " << lOrder << " middle " << lIn[1]);
            double lM[16], lOut[3], lBack[16];
            lRotationOrder.EulerToMatrix(lM, lAngles);
            lRotationOrder.MatrixToEuler(lOut, lM);
            for (double lValue : lOut)
                EXPECT_FALSE(std::isnan(lValue));
            lRotationOrder.EulerToMatrix(lBack, lOut);
            // The tolerance is looser than in the round-trip test because locked cases are solved
            // with less precision.
            ExpectNear3x3(lM, lBack, 1e-6);
        }
    }
}

TEST(RotationOrder, OrdersOutOfRangeConvertAsTheDefault)
{
    const double lIn[3] = {10, 20, 30};
    double lExpected[16], lExpectedAngles[3];
    KRotationOrder(0).EulerToMatrix(lExpected, lIn);
    KRotationOrder(0).MatrixToEuler(lExpectedAngles, lExpected);
    // Order 12 is not in this list. Tolerance 0.0 and EXPECT_EQ demand results identical to order
    // 0, not merely close.
    for (int lOrder : {-1, 13, 1000})
    {
        double lM[16], lAngles[3];
        KRotationOrder(lOrder).EulerToMatrix(lM, lIn);
        ExpectNear3x3(lExpected, lM, 0.0);
        KRotationOrder(lOrder).MatrixToEuler(lAngles, lM);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lAngles[i], lExpectedAngles[i]);
    }
}

TEST(RotationOrder, SphericFormRoundTrips)
{
    const KRotationOrder lSpheric(KRotationOrder::eSpheric);
    const double lInputs[][3] = {{90, 90, 90}, {50, -30, 20}, {-70, 10, 45}, {0, 0, 0}, {120, 0, 0}};
    for (const auto& lIn : lInputs)
    {
        SCOPED_TRACE(testing::Message() << lIn[0] << " " << lIn[1] << " " << lIn[2]);
        double lM[16], lOut[3];
        lSpheric.EulerToMatrix(lM, lIn);
        lSpheric.MatrixToEuler(lOut, lM);
        // The spheric form must return the same three angles for every input, including 90, 90, 90
        // and a zero pair.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(lOut[i], lIn[i], 1e-7);

        // The quaternion form is the same rotation, normalised.
        KQuaternion lQ;
        lQ.SetEuler(lIn[0], lIn[1], lIn[2]);
        // SetEuler must give a unit quaternion; its matrix is then compared with the spheric
        // EulerToMatrix result.
        EXPECT_NEAR(lQ[0] * lQ[0] + lQ[1] * lQ[1] + lQ[2] * lQ[2] + lQ[3] * lQ[3], 1.0, 1e-12);
        double lFromQ[16];
        QuaternionToMatrix(lFromQ, lQ.mData);
        ExpectNear3x3(lM, lFromQ, 1e-12);
    }

    // X turned onto -X: no shortest swing exists, the fixed answer is used.
    double lHalfTurn[16];
    // The free function uses order 0, whose third angle is about Z. Z by 180 is the half turn that
    // maps X onto -X.
    EulerToMatrix(lHalfTurn, 0, 0, 180);
    double lOut[3];
    lSpheric.MatrixToEuler(lOut, lHalfTurn);
    for (double lValue : lOut)
        EXPECT_EQ(lValue, 180.0);
}
