// KRotationOrder: converts three Euler angles in degrees to a rotation matrix and
// back in any of twelve Euler orders (0 to 11, order 0 being the default X, Y, Z)
// or in the spheric form (order 12). Angles sit in the x, y, z slots by axis,
// whatever the order; only the 3x3 part of a matrix is written.
#ifndef FBXFILESDK_FOUNDATION_KROTATIONORDER_H
#define FBXFILESDK_FOUNDATION_KROTATIONORDER_H

#include <cstdint>

class KTransformMatrix;
class KVector4;

// Orders n and n + 1 share an axis row (X Y Z, X Z Y, Y Z X, Y X Z, Z X Y, Z Y X);
// the even order rotates about the three axes of its row, the first first, the odd
// one about the first axis, the second, then the first again with the angle of the
// third axis's slot.
class KRotationOrder
{
public:
    enum
    {
        eSpheric = 12
    };

    // An order outside 0 to 12 (for example read from a damaged file) converts as
    // order 0.
    KRotationOrder(int pOrder = 0);

    int GetOrder() const { return mOrder; }
    void SetOrder(int pOrder) { mOrder = pOrder; }

    void EulerToMatrix(double* pOut, const double* pAngles) const;
    void MatrixToEuler(double* pOut, const double* pMatrix) const;
    void EulerToMatrix(KTransformMatrix& pOut, const KVector4& pAngles) const;
    void MatrixToEuler(KVector4& pOut, const KTransformMatrix& pMatrix) const;

private:
    int32_t mOrder;
};

// The 3x3 rotation of orders 0 to 11 from the angles in rotation sequence.
void EulerToMatrixByOrder(double* pOut, double pA1, double pA2, double pA3, int pOrder);
// The angles (first, second, third) in rotation sequence for orders 0 to 11.
void AffineMatrixToEulerByOrder(double* pOut, const double* pM, int pOrder);

#endif
