// Vector3, Matrix4 and Plane: the sums and products inside lengths, dot and
// cross products and point transforms run in double precision and are stored
// as floats at the end, so results match across optimisation levels.
#include "maths.h"

#include <cmath>
#include <iostream>

float degreesToRadians(float degrees)
{
    // Divides by 180 before multiplying by kPi widened to double, so 180 degrees gives back
    // exactly kPi.
    return static_cast<float>(static_cast<double>(degrees) / 180.0 * static_cast<double>(kPi));
}

float radiansToDegrees(float radians)
{
    return static_cast<float>(static_cast<double>(radians) * 180.0 / static_cast<double>(kPi));
}

Vector3::Vector3() : mX(0.0f), mY(0.0f), mZ(0.0f) {}

Vector3::Vector3(float x, float y, float z) : mX(x), mY(y), mZ(z) {}

void Vector3::set(float x, float y, float z)
{
    mX = x;
    mY = y;
    mZ = z;
}

float Vector3::length() const
{
    double x = mX, y = mY, z = mZ;
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

float Vector3::distance(const Vector3& other) const
{
    double x = static_cast<double>(mX) - other.mX, y = static_cast<double>(mY) - other.mY,
           z = static_cast<double>(mZ) - other.mZ;
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

Vector3 Vector3::normalized() const
{
    // The input must be non-zero, since each component is divided by the length; (3, 0, 4) has
    // length 5 and becomes (0.6, 0, 0.8).
    float len = length();
    return Vector3(mX / len, mY / len, mZ / len);
}

float Vector3::dot(const Vector3& o) const
{
    return static_cast<float>(static_cast<double>(mX) * o.mX + static_cast<double>(mY) * o.mY +
                              static_cast<double>(mZ) * o.mZ);
}

Vector3 Vector3::cross(const Vector3& o) const
{
    double x = mX, y = mY, z = mZ;
    // Right-handed: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1).
    return Vector3(static_cast<float>(y * o.mZ - z * o.mY), static_cast<float>(z * o.mX - x * o.mZ),
                   static_cast<float>(x * o.mY - y * o.mX));
}

Vector3 Vector3::operator*(float f) const
{
    return Vector3(mX * f, mY * f, mZ * f);
}
Vector3 Vector3::operator/(float f) const
{
    return Vector3(mX / f, mY / f, mZ / f);
}
Vector3 Vector3::operator+(const Vector3& o) const
{
    return Vector3(mX + o.mX, mY + o.mY, mZ + o.mZ);
}
Vector3 Vector3::operator-(const Vector3& o) const
{
    return Vector3(mX - o.mX, mY - o.mY, mZ - o.mZ);
}

// This and the compound operators and assignment below change this vector, then return a copy of
// its new value rather than a reference.
Vector3 Vector3::operator*=(float f)
{
    set(mX * f, mY * f, mZ * f);
    return *this;
}

Vector3 Vector3::operator/=(float f)
{
    set(mX / f, mY / f, mZ / f);
    return *this;
}

Vector3 Vector3::operator+=(const Vector3& o)
{
    set(mX + o.mX, mY + o.mY, mZ + o.mZ);
    return *this;
}

Vector3 Vector3::operator-=(const Vector3& o)
{
    set(mX - o.mX, mY - o.mY, mZ - o.mZ);
    return *this;
}

Vector3 Vector3::operator=(const Vector3& o)
{
    set(o.mX, o.mY, o.mZ);
    return *this;
}

Vector3 Vector3::negate()
{
    set(mX * -1.0f, mY * -1.0f, mZ * -1.0f);
    return *this;
}

void Vector3::toArray(float out[3]) const
{
    out[0] = mX;
    out[1] = mY;
    out[2] = mZ;
}

void Vector3::print() const
{
    std::cout << "x: " << mX << " y: " << mY << " z: " << mZ << std::endl;
}

Matrix4::Matrix4()
{
    setIdentity();
}

void Matrix4::setIdentity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix4 Matrix4::translation(float x, float y, float z)
{
    Matrix4 r;
    // The translation fills the fourth column, indices 12 to 14, as OpenGL's translation matrix
    // does.
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

namespace {

// A rotation by degrees that turns axis a toward axis b (x = 0, y = 1, z = 2).
Matrix4 planeRotation(int a, int b, float degrees)
{
    float angle = degreesToRadians(degrees);
    float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r;
    // Index a * 5 is axis a's diagonal entry; for rotationZ at 90 degrees (a 0, b 1), m[1] is 1
    // and m[4] is -1, so (1, 0, 0) maps to about (0, 1, 0).
    r[a * 5] = c;
    r[b * 5] = c;
    r[b + 4 * a] = s;
    r[a + 4 * b] = -s;
    return r;
}

// a x b for column-major matrices.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row + 4 * k] * b[k + 4 * col];
            r[row + 4 * col] = sum;
        }
    return r;
}

} // namespace

Matrix4 Matrix4::rotationX(float degrees)
{
    // rotationX turns y toward z, rotationY turns z toward x and rotationZ turns x toward y, the
    // right-hand sense that glRotatef uses for positive angles.
    return planeRotation(1, 2, degrees);
}
Matrix4 Matrix4::rotationY(float degrees)
{
    return planeRotation(2, 0, degrees);
}
Matrix4 Matrix4::rotationZ(float degrees)
{
    return planeRotation(0, 1, degrees);
}

Matrix4 Matrix4::preMultiply(Matrix4 other) const
{
    return product(other, *this);
}
Matrix4 Matrix4::multiplyRight(const Matrix4& other) const
{
    // Gives the same product as preMultiply, other x this; multiplyLeftCopy is the other order.
    return product(other, *this);
}
Matrix4 Matrix4::multiplyLeftCopy(const Matrix4& other) const
{
    return product(*this, other);
}

Matrix4 Matrix4::operator+(const Matrix4& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] += other.m[i];
    return *this;
}

Vector3 Matrix4::transformPoint(const Vector3& p) const
{
    double x = p.x(), y = p.y(), z = p.z();
    // Treats the matrix as affine: the bottom row is not read and there is no divide by w.
    return Vector3(static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]),
                   static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]),
                   static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14]));
}

void Matrix4::print() const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            std::cout << m[r + 4 * c] << " ";
        std::cout << "\n";
    }
    std::cout << std::endl;
}

Plane::Plane() : mD(0.0f) {}

Plane::Plane(const Vector3& p, const Vector3& q, const Vector3& r) : mD(0.0f)
{
    setFromPoints(p, q, r);
}

void Plane::setFromPoints(const Vector3& p, const Vector3& q, const Vector3& r)
{
    // The normal is (r - q) x (p - q), so its side follows the point order: p (1, 0, 0), q at the
    // origin and r (0, 0, 1) give (0, 1, 0).
    mNormal = (r - q).cross(p - q).normalized();
    mPoint = q;
    // With d = -n.q, distance() is 0 at q and at every point of the plane.
    mD = -mNormal.dot(mPoint);
}

void Plane::setNormalAndPoint(const Vector3& normal, const Vector3& point)
{
    // Only the normal and d change here; mPoint keeps its earlier value.
    mNormal = normal.normalized();
    mD = -mNormal.dot(point);
}

void Plane::setCoefficients(float a, float b, float c, float d)
{
    // Dividing all four by the length of (a, b, c) makes distance() a true distance: (0, 2, 0, 4)
    // becomes normal (0, 1, 0), d 2.
    Vector3 n(a, b, c);
    float len = n.length();
    mNormal = n / len;
    mD = d / len;
}

float Plane::distance(const Vector3& p) const
{
    // With normal (0, 1, 0) and d 2, a point at y = 3 gives 5 and one at y = -2 gives 0.
    return mNormal.dot(p) + mD;
}
