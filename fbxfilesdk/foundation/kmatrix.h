// Transform arithmetic of the scene library: free routines on raw arrays of 16
// (matrix), 4 (quaternion, w last) and 3 (vector) doubles, and the matrix classes
// KTransformMatrix (affine) and KMatrix4x4 (general) that wrap them.
// Element (row r, column c) is m[r + 4c]: m0..m2, m4..m6, m8..m10 are the images of
// the X, Y and Z axes, m12..m14 the translation, and a product a·b applies b first.
// Euler angles are in degrees, X applied first, then Y, then Z.
#ifndef FBXFILESDK_FOUNDATION_KMATRIX_H
#define FBXFILESDK_FOUNDATION_KMATRIX_H

#include "fbxfilesdk/foundation/kvector.h"

class KQuaternion;
class KMatrix4x4;

// Every routine reads its inputs completely before writing, so an output may be
// the same array as an input.
void MatrixTransformPoint(double* pOut, const double* pM, const double* pPoint);
void Matrix3TransformVector(double* pOut, const double* pM, const double* pVector);
void MatrixCopy(double* pOut, const double* pM);
void AffineMatrixCopy(double* pOut, const double* pM);
void MatrixTranspose(double* pOut, const double* pM);
void Matrix3Transpose(double* pOut, const double* pM);
void MatrixMultiply4x4(double* pOut, const double* pA, const double* pB);
void AffineMatrixMultiply(double* pOut, const double* pA, const double* pB);
void Matrix3Multiply(double* pOut, const double* pA, const double* pB);
// out3 = transpose(a3)·b3.
void Matrix3MultiplyTransposed(double* pOut, const double* pA, const double* pB);
bool AffineMatrixHasPositiveDeterminant(const double* pM);
// The axis-vector lengths, all three negated when the determinant is negative.
void AffineMatrixGetScaling(double* pOut, const double* pM);
void AffineMatrixScaleRows(double* pOut, const double* pM, const double* pScale);
// Inverse of a matrix without shear; a zero axis vector gives a zero row.
void AffineMatrixInverse(double* pOut, const double* pM);
// Exact inverse of any invertible 4x4 matrix, shear included. A singular matrix
// gives false and leaves the output as it was.
[[nodiscard]] bool MatrixInverse4x4(double* pOut, const double* pM);
// With a tolerance: 1 when some affine element differs by more, else 0. With
// tolerance 0: elements 0 to 14 compared byte-wise, giving -1, 0 or 1.
int AffineMatrixCompare(const double* pA, const double* pB, double pTolerance);

void EulerToMatrix(double* pOut, double pX, double pY, double pZ);
void AffineMatrixToEuler(double* pOut, const double* pM);
void AffineMatrixGetEulerRotation(double* pOut, const double* pM);
void AffineMatrixFromTRS(double* pOut, const double* pT, const double* pR, const double* pS);
void AffineMatrixFromTQS(double* pOut, const double* pT, const double* pQ, const double* pS);
void AffineMatrixFromTranslationMatrixScaling(double* pOut, const double* pT, const double* pRotation,
                                              const double* pS);
// Scaling always positive; the rotation's 3x3 part is the scaled-down axis vectors.
void DecomposeAffineMatrix(double* pT, double* pRotation, double* pS, const double* pM);

// A zero quaternion normalises to the identity (0, 0, 0, 1).
void QuaternionNormalize(double* pOut, const double* pQ);
void QuaternionMultiply(double* pOut, const double* pA, const double* pB);
// A non-unit quaternion gives the rotation of its direction; zero gives the identity.
void QuaternionToMatrix(double* pOut, const double* pQ);
void MatrixToQuaternion(double* pOut, const double* pM);
void QuaternionGetYAxis(double* pOut, const double* pQ);
// The shortest rotation taking direction a to direction b, not normalised.
void QuaternionFromTwoVectors(double* pOut, const double* pA, const double* pB);

// Euler angles of the rotation turning P1 - P0 into P2 - P0; always true.
bool ComputeRotationBetweenDirections(KVector4 pP0, KVector4 pP1, KVector4 pP2, KVector4& pAngles);

class KTransformMatrix
{
public:
    KTransformMatrix();
    // Identity, then the twelve affine elements of the source.
    KTransformMatrix(const KTransformMatrix& pOther);
    // Identity, then the twelve affine elements: elements 3, 7, 11, 15 become 0, 0, 0, 1.
    KTransformMatrix(const KMatrix4x4& pOther);
    // Only the twelve affine elements are copied.
    KTransformMatrix& operator=(const KTransformMatrix& pOther);

    void SetIdentity();

    // The vector results have w 0.
    KVector4 GetTranslation() const;
    KVector4 GetScaling() const;
    KVector4 GetEulerRotation() const;
    KVector4 TransformPoint(const KVector4& pPoint) const;

    KTransformMatrix& operator*=(const KTransformMatrix& pOther);
    KTransformMatrix operator*(const KTransformMatrix& pOther) const;
    KTransformMatrix Inverse() const;
    // True when some affine element differs by more than 1e-6.
    bool operator!=(const KTransformMatrix& pOther) const;

    void SetToTranslation(const KVector4& pTranslation);
    void SetToRotation(const KVector4& pEuler);
    void SetTRS(const KVector4& pTranslation, const KVector4& pEuler, const KVector4& pScaling);

    // Each rebuilds the matrix from its translation, rotation and signed scaling
    // with one part replaced; shear is lost.
    void SetTranslationKeepRotationScaling(const KVector4& pTranslation);
    void SetRotationKeepTranslationScaling(const KVector4& pEuler);
    void SetQuaternionKeepTranslationScaling(const KQuaternion& pQuaternion);
    void SetScalingKeepTranslationRotation(const KVector4& pScaling);

    // Contiguous so that it can be handed to OpenGL as it lies.
    double mData[16];
};
static_assert(sizeof(KTransformMatrix) == 16 * sizeof(double), "handed to OpenGL as 16 doubles");

class KMatrix4x4
{
public:
    KMatrix4x4();
    KMatrix4x4(const KMatrix4x4& pOther) = default;
    // All sixteen elements.
    KMatrix4x4(const KTransformMatrix& pOther);
    KMatrix4x4& operator=(const KMatrix4x4& pOther) = default;

    void SetIdentity();
    // Like AffineMatrixCompare over all sixteen elements (128 bytes for tolerance 0).
    int Compare(const KMatrix4x4& pOther, double pTolerance) const;
    bool operator==(const KMatrix4x4& pOther) const;
    KMatrix4x4 Transpose() const;

    double mData[16];
};

#endif
