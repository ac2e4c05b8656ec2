// The game's own single-precision maths: Vector3 for positions, angles and
// colours, Matrix4 (column-major, like OpenGL) for the camera, Plane for the
// view frustum, and the degree/radian conversions every game object uses.
#pragma once

// The single-precision pi that every angle conversion in the game uses.
constexpr float kPi = 3.14159274f;

float degreesToRadians(float degrees);
float radiansToDegrees(float radians);

class Vector3
{
public:
    Vector3();
    Vector3(float x, float y, float z);

    float x() const { return mX; }
    float y() const { return mY; }
    float z() const { return mZ; }
    void setX(float x) { mX = x; }
    void setY(float y) { mY = y; }
    void setZ(float z) { mZ = z; }
    void set(float x, float y, float z);
    void addX(float d) { mX += d; }
    void addY(float d) { mY += d; }
    void addZ(float d) { mZ += d; }

    float length() const;
    float distance(const Vector3& other) const;
    Vector3 normalized() const;
    float dot(const Vector3& other) const;
    Vector3 cross(const Vector3& other) const;

    Vector3 operator*(float f) const;
    Vector3 operator/(float f) const;
    Vector3 operator+(const Vector3& other) const;
    Vector3 operator-(const Vector3& other) const;
    Vector3 operator*=(float f);
    Vector3 operator/=(float f);
    Vector3 operator+=(const Vector3& other);
    Vector3 operator-=(const Vector3& other);
    Vector3 operator=(const Vector3& other);
    Vector3(const Vector3& other) = default;

    Vector3 negate();
    void toArray(float out[3]) const;
    void print() const;

private:
    // Kept as three packed floats so an array of Vector3 is a GL vertex array.
    float mX, mY, mZ;
};

class Matrix4
{
public:
    Matrix4();
    void setIdentity();

    static Matrix4 translation(float x, float y, float z);
    static Matrix4 rotationX(float degrees);
    static Matrix4 rotationY(float degrees);
    static Matrix4 rotationZ(float degrees);

    // other x this: applies other after everything already in this.
    Matrix4 preMultiply(Matrix4 other) const;
    Matrix4 multiplyRight(const Matrix4& other) const;
    // this x other.
    Matrix4 multiplyLeftCopy(const Matrix4& other) const;
    // Adds into this, element by element, and returns a copy of the sum.
    Matrix4 operator+(const Matrix4& other);

    Vector3 transformPoint(const Vector3& p) const;
    void print() const;

    float operator[](int i) const { return m[i]; }
    float& operator[](int i) { return m[i]; }
    const float* data() const { return m; }

private:
    // Element (row r, column c) is m[r + 4c], OpenGL's layout.
    float m[16];
};

class Plane
{
public:
    Plane();
    Plane(const Vector3& p, const Vector3& q, const Vector3& r);

    void setFromPoints(const Vector3& p, const Vector3& q, const Vector3& r);
    void setNormalAndPoint(const Vector3& normal, const Vector3& point);
    void setCoefficients(float a, float b, float c, float d);
    // Signed distance: positive on the side the normal points to.
    float distance(const Vector3& p) const;

    const Vector3& normal() const { return mNormal; }
    float d() const { return mD; }

private:
    Vector3 mNormal;
    Vector3 mPoint;
    float mD;
};
