// Matrix, quaternion and Euler routines: conventions checked against products of
// single-axis rotations, inverses, mirrored matrices, comparisons and the
// degenerate inputs that must not produce NaN.
#include "fbxfilesdk/foundation/kmatrix.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kquaternion.h"
#include "tests/foundation/matrixtesting.h"

namespace {
// Absolute tolerance for values of about unit size; round trips through angle extraction use the
// looser 1e-6.
const double kTolerance = 1e-9;

// Returns pA·pB in MatrixMultiply4x4's order, in which pB acts first on a point, as the product
// test below confirms.
KMatrix4x4 Product(const KMatrix4x4& pA, const KMatrix4x4& pB)
{
    KMatrix4x4 lResult;
    MatrixMultiply4x4(lResult.mData, pA.mData, pB.mData);
    return lResult;
}

// All sixteen elements are compared; a tolerance of 0.0 demands exact equality.
void ExpectNear16(const double* pExpected, const double* pActual, double pTolerance = kTolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(pExpected[i], pActual[i], pTolerance) << "element " << i;
}

void ExpectNoNaN(const double* pValues, int pCount)
{
    for (int i = 0; i < pCount; ++i)
        EXPECT_FALSE(std::isnan(pValues[i])) << "element " << i;
}

// Builds the matrix through SetTRS from a translation, an Euler rotation in degrees and a scale,
// each passed as a KVector4 with w set to 0.
KTransformMatrix MakeTRS(double pTx, double pTy, double pTz, double pRx, double pRy, double pRz, double pSx, double pSy,
                         double pSz)
{
    KTransformMatrix lM;
    lM.SetTRS(KVector4(pTx, pTy, pTz, 0), KVector4(pRx, pRy, pRz, 0), KVector4(pSx, pSy, pSz, 0));
    return lM;
}
} // namespace

TEST(EulerMatrix, AppliesXThenYThenZAndTransformsPoints)
{
    const double lAngles[][3] = {{30, -45, 60}, {0, 0, 0}, {-170, 89, 5}, {90, 0, 0}};
    for (const auto& lA : lAngles)
    {
        KMatrix4x4 lM;
        // EulerToMatrix must equal Rz·Ry·Rx, so a point is turned about X first, then Y, then Z.
        EulerToMatrix(lM.mData, lA[0], lA[1], lA[2]);
        const KMatrix4x4 lExpected =
            Product(AxisRotation(2, lA[2]), Product(AxisRotation(1, lA[1]), AxisRotation(0, lA[0])));
        ExpectNear16(lExpected.mData, lM.mData);
    }

    KTransformMatrix lRotX;
    lRotX.SetToRotation(KVector4(90, 0, 0, 0));
    // mData[4..6] hold the image of the Y axis: a 90-degree turn about X sends it to (0, 0, 1),
    // which fixes the storage as one axis per group of four elements.
    EXPECT_NEAR(lRotX.mData[4], 0.0, kTolerance);
    EXPECT_NEAR(lRotX.mData[5], 0.0, kTolerance);
    EXPECT_NEAR(lRotX.mData[6], 1.0, kTolerance);

    // Scale, then rotate 90 degrees about Z, then translate.
    const KTransformMatrix lM = MakeTRS(10, 20, 30, 0, 0, 90, 2, 3, 4);
    // Worked: the point (1, 1, 1) scales to (2, 3, 4), the 90-degree turn about Z maps (x, y) to
    // (-y, x) giving (-3, 2, 4), and the translation gives (7, 22, 34).
    const KVector4 lP = lM.TransformPoint(KVector4(1, 1, 1, 1));
    EXPECT_NEAR(lP[0], 10 - 3, kTolerance);
    EXPECT_NEAR(lP[1], 20 + 2, kTolerance);
    EXPECT_NEAR(lP[2], 30 + 4, kTolerance);
    // The returned w is 0 even though the input w was 1.
    EXPECT_EQ(lP[3], 0.0);
}

TEST(EulerMatrix, ExtractionIncludingGimbalCases)
{
    struct Case
    {
        double mIn[3];
        double mOut[3];
    };
    // With Y at +90 the result keeps x - z = 10 - 20 = -10 and sets z to 0; at -90 it keeps x + z
    // = 10 + 20 = 30.
    const Case lCases[] = {
        {{30, -45, 60}, {30, -45, 60}},
        {{-120, 10, 170}, {-120, 10, 170}},
        {{0, 0, 0}, {0, 0, 0}},
        // At +-90 degrees about Y only x - z (or x + z) is defined; it is kept in x.
        {{10, 90, 20}, {-10, 90, 0}},
        {{10, -90, 20}, {30, -90, 0}},
    };
    for (const Case& lCase : lCases)
    {
        double lM[16];
        EulerToMatrix(lM, lCase.mIn[0], lCase.mIn[1], lCase.mIn[2]);
        double lOut[3];
        AffineMatrixToEuler(lOut, lM);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(lOut[i], lCase.mOut[i], 1e-6) << "angle " << i << " of " << lCase.mIn[0];
        // The extracted angles need not equal the input, so the check that always holds is that
        // rebuilding from them gives the same 3x3 part.
        double lBack[16];
        EulerToMatrix(lBack, lOut[0], lOut[1], lOut[2]);
        ExpectNear3x3(lM, lBack, 1e-6);
    }
}

TEST(TransformMatrix, InverseOfScaledRotatedMatrix)
{
    const KTransformMatrix lM = MakeTRS(5, -7, 2, 25, -60, 130, 2, 3, 4);
    const KTransformMatrix lInverse = lM.Inverse();
    const KTransformMatrix lIdentity;
    // Both orders of the product must give the identity for a TRS with nonuniform scale and three
    // nonzero angles.
    for (const KTransformMatrix& lProduct : {lInverse * lM, lM * lInverse})
        ExpectNear16(lIdentity.mData, lProduct.mData);
}

TEST(MatrixInverse4x4, InvertsShearedAndFullMatricesAndRefusesSingularOnes)
{
    // Inverse of a bone scaled (2, 1, 1) and turned 45 degrees: its axes are not
    // orthogonal, which the no-shear inverse cannot undo.
    const KTransformMatrix lBone = MakeTRS(1, 2, 3, 0, 0, 45, 2, 1, 1);
    // This sheared matrix is inverted below with the general MatrixInverse4x4, which must be
    // exact, and with Inverse, which must not be.
    const KTransformMatrix lSheared = lBone.Inverse();
    KMatrix4x4 lFull;
    // lFull is the projective case, with values in all sixteen places.
    const double lProjective[16] = {2, 0.5, -1, 0.25, 1, 3, 0, 0, 0.5, -2, 4, 1, 7, -3, 1, 2};
    std::memcpy(lFull.mData, lProjective, sizeof(lProjective));
    const KMatrix4x4 lIdentity;
    for (const KMatrix4x4& lM : {KMatrix4x4(lSheared), lFull})
    {
        KMatrix4x4 lInverse;
        ASSERT_TRUE(MatrixInverse4x4(lInverse.mData, lM.mData));
        ExpectNear16(lIdentity.mData, Product(lM, lInverse).mData);
        ExpectNear16(lIdentity.mData, Product(lInverse, lM).mData);
        KMatrix4x4 lInPlace = lM;
        // Inverting in place, with the output the same array as the input, must match the
        // out-of-place result.
        ASSERT_TRUE(MatrixInverse4x4(lInPlace.mData, lInPlace.mData));
        ExpectNear16(lInverse.mData, lInPlace.mData);
    }
    // Applying Inverse to the sheared matrix leaves an error above 0.1 somewhere in the product,
    // so that routine does not handle such input.
    const KMatrix4x4 lFast = Product(KMatrix4x4(lSheared), KMatrix4x4(lSheared.Inverse()));
    double lFastError = 0.0;
    for (int i = 0; i < 16; ++i)
        lFastError = std::fmax(lFastError, std::fabs(lFast.mData[i] - lIdentity.mData[i]));
    EXPECT_GT(lFastError, 0.1);

    const KTransformMatrix lFlat = MakeTRS(1, 2, 3, 30, 40, 50, 2, 0, 1);
    KMatrix4x4 lUntouched = lFull;
    // A zero Y scale makes the matrix singular: the call returns false and leaves the output
    // exactly as it was.
    EXPECT_FALSE(MatrixInverse4x4(lUntouched.mData, KMatrix4x4(lFlat).mData));
    ExpectNear16(lFull.mData, lUntouched.mData, 0.0);
}

TEST(TransformMatrix, DegenerateInputGivesNoNaN)
{
    // A zero scale factor: the inverse, the rotation and the decomposition stay finite.
    const KTransformMatrix lFlat = MakeTRS(1, 2, 3, 30, 40, 50, 2, 0, 1);
    // The results for this singular matrix need not mean anything; they only have to be finite.
    const KTransformMatrix lInverse = lFlat.Inverse();
    ExpectNoNaN(lInverse.mData, 16);
    ExpectNoNaN(lFlat.GetEulerRotation().mData, 3);
    double lT[3], lR[16], lS[3];
    DecomposeAffineMatrix(lT, lR, lS, lFlat.mData);
    // Only the rotation's 3x3 part is written: its three axis columns.
    for (int c = 0; c < 3; ++c)
        ExpectNoNaN(lR + 4 * c, 3);
    // The zero scale factor comes back as 0 in the Y slot.
    EXPECT_NEAR(lS[1], 0.0, kTolerance);

    KTransformMatrix lZero;
    // Every element is cleared, mData[15] included, and the results must still hold no NaN.
    std::memset(lZero.mData, 0, sizeof(lZero.mData));
    ExpectNoNaN(lZero.Inverse().mData, 16);
    ExpectNoNaN(lZero.GetEulerRotation().mData, 3);
}

TEST(TransformMatrix, NegativeDeterminantReadsAsNegatedScaling)
{
    KTransformMatrix lMirror;
    // Negating only mData[0] mirrors the X axis and gives determinant -1.
    lMirror.mData[0] = -1.0;
    EXPECT_FALSE(AffineMatrixHasPositiveDeterminant(lMirror.mData));
    const KVector4 lScaling = lMirror.GetScaling();
    const KVector4 lRotation = lMirror.GetEulerRotation();
    // The mirror is reported as scale (-1, -1, -1) with a half turn about X, since (-1)·diag(1,
    // -1, -1) is diag(-1, 1, 1).
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lScaling[i], -1.0);
    // Exactly +180: the negative zeros of the mirrored axes must not flip the sign.
    EXPECT_EQ(lRotation[0], 180.0);
    EXPECT_EQ(lRotation[1], 0.0);
    EXPECT_EQ(lRotation[2], 0.0);
    // The w components of both returned vectors are 0.
    EXPECT_EQ(lScaling[3], 0.0);
    EXPECT_EQ(lRotation[3], 0.0);

    // A single negative factor survives rebuilding from its parts.
    KTransformMatrix lM = MakeTRS(1, 2, 3, 20, 30, 40, 2, -3, 4);
    const KTransformMatrix lOriginal = lM;
    // Rotation and then scaling are taken apart and set back; despite the negative Y factor each
    // rebuild must stay within the != tolerance.
    lM.SetRotationKeepTranslationScaling(lM.GetEulerRotation());
    EXPECT_FALSE(lM != lOriginal);
    lM.SetScalingKeepTranslationRotation(lM.GetScaling());
    EXPECT_FALSE(lM != lOriginal);
}

TEST(TransformMatrix, SettersKeepTheOtherParts)
{
    KTransformMatrix lM = MakeTRS(1, 2, 3, 20, 30, 40, 2, 3, 4);

    lM.SetTranslationKeepRotationScaling(KVector4(-5, 6, 7, 0));
    // Each setter must change only its own part: the result matches a fresh TRS with just that
    // part replaced.
    EXPECT_FALSE(lM != MakeTRS(-5, 6, 7, 20, 30, 40, 2, 3, 4));

    lM.SetRotationKeepTranslationScaling(KVector4(-10, 15, 80, 0));
    EXPECT_FALSE(lM != MakeTRS(-5, 6, 7, -10, 15, 80, 2, 3, 4));

    lM.SetScalingKeepTranslationRotation(KVector4(1, 0.5, 6, 0));
    EXPECT_FALSE(lM != MakeTRS(-5, 6, 7, -10, 15, 80, 1, 0.5, 6));

    // Components are (x, y, z, w) with w last: a quarter turn about Z has z = w = sqrt(0.5), the
    // same rotation as Euler (0, 0, 90).
    KQuaternion lQuarterTurnAboutZ(0, 0, std::sqrt(0.5), std::sqrt(0.5));
    lM.SetQuaternionKeepTranslationScaling(lQuarterTurnAboutZ);
    EXPECT_FALSE(lM != MakeTRS(-5, 6, 7, 0, 0, 90, 1, 0.5, 6));

    const KVector4 lT = lM.GetTranslation();
    EXPECT_EQ(lT[0], -5.0);
    EXPECT_EQ(lT[3], 0.0);
    KTransformMatrix lTranslation;
    // The w of 9 is not stored: element 14 holds the z translation and element 15 stays 1.
    lTranslation.SetToTranslation(KVector4(1, 2, 3, 9));
    EXPECT_EQ(lTranslation.mData[14], 3.0);
    EXPECT_EQ(lTranslation.mData[15], 1.0);
}

TEST(TransformMatrix, CopiesTouchOnlyTheAffineElements)
{
    KMatrix4x4 lGeneral;
    for (int i = 0; i < 16; ++i)
        lGeneral.mData[i] = i + 1;

    const KTransformMatrix lFromGeneral(lGeneral);
    // Construction from a general matrix copies the twelve affine elements and forces elements 3,
    // 7 and 11 to 0 and 15 to 1, dropping the given 4, 8, 12 and 16.
    const double lExpected[16] = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 1};
    EXPECT_EQ(std::memcmp(lFromGeneral.mData, lExpected, sizeof(lExpected)), 0);

    KTransformMatrix lTarget;
    // Assignment copies only the affine elements, so the target keeps its 7 in element 15, and the
    // KMatrix4x4 built from it keeps that 7 too.
    lTarget.mData[15] = 7.0;
    lTarget = lFromGeneral;
    EXPECT_EQ(lTarget.mData[13], 14.0);
    EXPECT_EQ(lTarget.mData[15], 7.0);

    const KMatrix4x4 lBack(lTarget);
    EXPECT_EQ(lBack.mData[15], 7.0);
    // Transpose swaps elements 1 and 4, a row with a column.
    EXPECT_EQ(lBack.Transpose().mData[1], lBack.mData[4]);
}

TEST(MatrixCompare, TolerancesAndByteOrder)
{
    KTransformMatrix lA, lB;
    // A difference of 1e-7 counts as equal and one of 2.1e-6 as different, so the != tolerance
    // lies between them.
    lB.mData[13] += 1e-7;
    EXPECT_FALSE(lA != lB);
    lB.mData[13] += 2e-6;
    EXPECT_TRUE(lA != lB);

    // With tolerance 0 the bytes decide, in memory order: -1.0 differs from 1.0 only
    // in its last byte and compares above it.
    double lX[16], lY[16];
    MatrixCopy(lX, KTransformMatrix().mData);
    MatrixCopy(lY, lX);
    EXPECT_EQ(AffineMatrixCompare(lX, lY, 0.0), 0);
    lX[15] = 2.0;
    // Element 15 is outside the affine part, so AffineMatrixCompare ignores the 2.0.
    EXPECT_EQ(AffineMatrixCompare(lX, lY, 0.0), 0);
    lX[5] = -1.0;
    EXPECT_EQ(AffineMatrixCompare(lX, lY, 0.0), 1);
    // Swapping the arguments reverses the sign of the result.
    EXPECT_EQ(AffineMatrixCompare(lY, lX, 0.0), -1);

    KMatrix4x4 lP, lQ;
    EXPECT_TRUE(lP == lQ);
    // KMatrix4x4's == absorbs 1e-7 in element 15, Compare with 0.0 does not, and 2e-6 in element 3
    // exceeds the == tolerance.
    lQ.mData[15] = 1.0 + 1e-7;
    EXPECT_TRUE(lP == lQ);
    EXPECT_NE(lP.Compare(lQ, 0.0), 0);
    lQ.mData[3] = 2e-6;
    EXPECT_FALSE(lP == lQ);
}

TEST(MatrixRoutines, ProductsTransposesAndAliasing)
{
    const KTransformMatrix lA = MakeTRS(1, 2, 3, 10, 20, 30, 1, 2, 3);
    const KTransformMatrix lB = MakeTRS(-4, 0, 8, -50, 5, 60, 3, 1, 2);
    const KVector4 lP(0.5, -1.5, 2.5, 1);

    // a·b applies b first, and may be written over a.
    const KVector4 lExpected = lA.TransformPoint(lB.TransformPoint(lP));
    KTransformMatrix lAB = lA;
    // *= with lB gives lA·lB, which applies lB to a point first and then lA, matching the nested
    // TransformPoint.
    lAB *= lB;
    const KVector4 lActual = lAB.TransformPoint(lP);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(lActual[i], lExpected[i], kTolerance);

    double lFull[16];
    MatrixCopy(lFull, lA.mData);
    // MatrixMultiply4x4 may write its output over its first input.
    MatrixMultiply4x4(lFull, lFull, lB.mData);
    ExpectNear16(lAB.mData, lFull);

    // transpose(a3)·b3 equals the product with an explicit transpose.
    double lAT[16], lExpectedT[16], lActualT[16];
    MatrixTranspose(lAT, lA.mData);
    Matrix3Multiply(lExpectedT, lAT, lB.mData);
    // Matrix3MultiplyTransposed gives transpose(A)·B for the 3x3 parts without a separate
    // transpose.
    Matrix3MultiplyTransposed(lActualT, lA.mData, lB.mData);
    ExpectNear3x3(lExpectedT, lActualT);
    // Its output may be either input.
    for (int lAliased = 0; lAliased < 2; ++lAliased)
    {
        double lInOut[16];
        MatrixCopy(lInOut, lAliased == 0 ? lA.mData : lB.mData);
        // Pass 0 makes the output the same array as A and pass 1 the same as B; each must give the
        // same product.
        Matrix3MultiplyTransposed(lInOut, lAliased == 0 ? lInOut : lA.mData, lAliased == 0 ? lB.mData : lInOut);
        ExpectNear3x3(lExpectedT, lInOut);
    }

    double lInPlace[16];
    MatrixCopy(lInPlace, lA.mData);
    MatrixTranspose(lInPlace, lInPlace);
    // Transposing twice in place restores the exact bytes.
    MatrixTranspose(lInPlace, lInPlace);
    EXPECT_EQ(std::memcmp(lInPlace, lA.mData, sizeof(lInPlace)), 0);
    Matrix3Transpose(lInPlace, lInPlace);
    // Matrix3Transpose swaps only the 3x3 part, so elements 1 and 4 trade places while element 12,
    // the x translation, stays.
    EXPECT_EQ(lInPlace[1], lA.mData[4]);
    EXPECT_EQ(lInPlace[12], lA.mData[12]);

    double lT[3], lR[16], lS[3];
    const KTransformMatrix lMirrored = MakeTRS(1, 2, 3, 10, 20, 30, -2, 3, 4);
    DecomposeAffineMatrix(lT, lR, lS, lMirrored.mData);
    // The scaling comes out positive; the mirror stays in the rotation part.
    EXPECT_NEAR(lS[0], 2.0, kTolerance);
    EXPECT_FALSE(AffineMatrixHasPositiveDeterminant(lR));
    double lRebuilt[16];
    // lRebuilt starts as the identity, so any element the rebuild does not set holds the
    // identity's value.
    MatrixCopy(lRebuilt, KTransformMatrix().mData);
    AffineMatrixFromTranslationMatrixScaling(lRebuilt, lT, lR, lS);
    ExpectNear16(lMirrored.mData, lRebuilt);
}

TEST(Quaternion, ConversionsWithMatrices)
{
    // Each rotation goes to a quaternion and back, half turns included.
    const double lAngles[][3] = {{0, 0, 0},   {30, -45, 60},  {0, 0, 180}, {180, 0, 0},
                                 {0, 180, 0}, {170, 5, -100}, {90, 90, 0}};
    for (const auto& lA : lAngles)
    {
        double lM[16], lQ[4], lBack[16];
        EulerToMatrix(lM, lA[0], lA[1], lA[2]);
        MatrixToQuaternion(lQ, lM);
        QuaternionToMatrix(lBack, lQ);
        // Only the 3x3 parts are compared, so a quaternion and its negation both pass.
        ExpectNear3x3(lM, lBack, 1e-7);
    }
    double lHalfTurnZ[16], lQ[4];
    EulerToMatrix(lHalfTurnZ, 0, 0, 180);
    MatrixToQuaternion(lQ, lHalfTurnZ);
    EXPECT_NEAR(lQ[0], 0.0, kTolerance);
    EXPECT_NEAR(lQ[1], 0.0, kTolerance);
    // A half turn about Z gives exactly (0, 0, 1, 0), sign included.
    EXPECT_NEAR(lQ[2], 1.0, kTolerance);
    EXPECT_NEAR(lQ[3], 0.0, kTolerance);

    // The half turn about the diagonal (1, 1, 0) has a zero trace plus one.
    double lDiagonal[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    double lBack[16];
    // Its trace is 0 + 0 - 1 = -1, so a formula built on trace plus one has nothing to divide by
    // here.
    MatrixToQuaternion(lQ, lDiagonal);
    QuaternionToMatrix(lBack, lQ);
    ExpectNear3x3(lDiagonal, lBack);

    // Hamilton products compose like matrix products, and may overwrite an input.
    double lA[4], lB[4], lMA[16], lMB[16], lMAB[16], lMProduct[16];
    EulerToMatrix(lMA, 10, 20, 30);
    EulerToMatrix(lMB, -40, 50, 60);
    MatrixToQuaternion(lA, lMA);
    MatrixToQuaternion(lB, lMB);
    // The product A·B is written over lA and must match the 3x3 product of lMA and lMB in the same
    // order.
    QuaternionMultiply(lA, lA, lB);
    QuaternionToMatrix(lMAB, lA);
    Matrix3Multiply(lMProduct, lMA, lMB);
    ExpectNear3x3(lMProduct, lMAB);

    double lYAxis[3];
    // The quaternion's Y axis equals elements 4 to 6 of its matrix.
    QuaternionGetYAxis(lYAxis, lB);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(lYAxis[i], lMB[4 + i], kTolerance);
}

TEST(Quaternion, ZeroAndNonUnitQuaternions)
{
    const double lZero[4] = {0, 0, 0, 0};
    double lM[16];
    // A zero quaternion gives exactly the identity, and normalizing it gives (0, 0, 0, 1) instead
    // of dividing by zero.
    QuaternionToMatrix(lM, lZero);
    ExpectNear3x3(KTransformMatrix().mData, lM, 0.0);
    double lNormalized[4];
    QuaternionNormalize(lNormalized, lZero);
    EXPECT_EQ(lNormalized[3], 1.0);
    EXPECT_EQ(lNormalized[0], 0.0);

    const double lLong[4] = {0, 0, 3, 3};
    double lScaledM[16], lUnit[4], lUnitM[16];
    // The unnormalized (0, 0, 3, 3) converts to the same rotation as its unit form, so only its
    // direction matters.
    QuaternionToMatrix(lScaledM, lLong);
    QuaternionNormalize(lUnit, lLong);
    EXPECT_NEAR(lUnit[2], std::sqrt(0.5), kTolerance);
    QuaternionToMatrix(lUnitM, lUnit);
    ExpectNear3x3(lUnitM, lScaledM);
}

TEST(RotationBetweenDirections, SameOppositeAndGeneral)
{
    struct Case
    {
        KVector4 mP1, mP2;
    };
    const KVector4 lP0(1, 1, 1, 1);
    // The cases cover directions with the same sense, two opposite pairs, general pairs, and a P1
    // equal to P0 with a zero first direction.
    const Case lCases[] = {
        {KVector4(2, 1, 1, 1), KVector4(4, 1, 1, 1)},   {KVector4(2, 1, 1, 1), KVector4(-3, 1, 1, 1)},
        {KVector4(1, 3, 1, 1), KVector4(1, -1, 1, 1)},  {KVector4(2, 1, 1, 1), KVector4(1, 5, 1, 1)},
        {KVector4(2, 3, -1, 1), KVector4(-1, 2, 4, 1)}, {KVector4(1, 1, 1, 1), KVector4(1, 2, 1, 1)},
    };
    for (const Case& lCase : lCases)
    {
        // Filled with 9 so that an output left unset shows up.
        KVector4 lAngles(9, 9, 9, 9);
        EXPECT_TRUE(ComputeRotationBetweenDirections(lP0, lCase.mP1, lCase.mP2, lAngles));
        ExpectNoNaN(lAngles.mData, 3);

        KVector4 lD1 = lCase.mP1 - lP0, lD2 = lCase.mP2 - lP0;
        lD1.Normalize();
        lD2.Normalize();
        // Opposite directions must give exactly (180, 0, 0).
        if (lD1.DotProduct(lD2) < -0.999)
        {
            EXPECT_EQ(lAngles[0], 180.0);
            EXPECT_EQ(lAngles[1], 0.0);
            EXPECT_EQ(lAngles[2], 0.0);
            continue;
        }
        // When P1 equals P0 the normalized first direction still has length 0, so only success and
        // finite angles are checked.
        if (lD1.Length() == 0.0)
            continue;
        KTransformMatrix lR;
        // Rotating by the found angles must turn the unit first direction onto the unit second
        // direction.
        lR.SetToRotation(lAngles);
        const KVector4 lTurned = lR.TransformPoint(lD1);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(lTurned[i], lD2[i], 1e-9);
    }
}
