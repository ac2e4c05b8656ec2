// Small vector value types of the scene library: KVector4 (points, directions,
// Euler angles in degrees, scalings), KVector2 (texture coordinates), the colour
// and property value layouts, and free routines on the first three components.
#ifndef FBXFILESDK_FOUNDATION_KVECTOR_H
#define FBXFILESDK_FOUNDATION_KVECTOR_H

class KVector4
{
public:
    KVector4();
    KVector4(double pX, double pY, double pZ, double pW);
    KVector4(const KVector4& pOther) = default;
    KVector4& operator=(const KVector4& pOther) = default;

    void Set(double pX, double pY, double pZ, double pW);
    void CopyFrom(const KVector4& pOther);

    // No range check: the index is 0 to 3.
    double GetAt(int pIndex) const { return mData[pIndex]; }
    void SetAt(int pIndex, double pValue) { mData[pIndex] = pValue; }
    double& operator[](int pIndex) { return mData[pIndex]; }
    const double& operator[](int pIndex) const { return mData[pIndex]; }

    // The arithmetic operators act on all four components.
    KVector4& operator*=(double pValue);
    KVector4& operator/=(double pValue);
    KVector4& operator+=(const KVector4& pOther);
    KVector4 operator*(double pValue) const;
    KVector4 operator/(double pValue) const;
    KVector4 operator-() const;
    KVector4 operator+(const KVector4& pOther) const;
    KVector4 operator-(const KVector4& pOther) const;

    // The geometric operations use x, y, z only.
    double DotProduct(const KVector4& pOther) const;
    // w of the result is 1.0.
    KVector4 CrossProduct(const KVector4& pOther) const;
    double Length() const;
    // A zero-length vector becomes (0, 0, 0); w is left alone.
    void Normalize();
    // Equal when each of x, y, z differs by at most 1e-6; w is ignored.
    bool operator==(const KVector4& pOther) const;

    double mData[4];
};

class KVector2
{
public:
    KVector2();
    KVector2(double pX, double pY);
    KVector2(const KVector2& pOther) = default;
    KVector2& operator=(const KVector2& pOther) = default;

    void Set(double pX, double pY);
    void CopyFrom(const KVector2& pOther);
    double& operator[](int pIndex) { return mData[pIndex]; }
    const double& operator[](int pIndex) const { return mData[pIndex]; }
    // Exact comparison: -0.0 equals 0.0, a NaN differs from everything.
    bool operator!=(const KVector2& pOther) const;

    double mData[2];
};

// One vertex colour; the item type of vertex-colour arrays.
class KColorRGBA
{
public:
    KColorRGBA();
    KColorRGBA(double pRed, double pGreen, double pBlue, double pAlpha = 1.0);

    double mRed;
    double mGreen;
    double mBlue;
    double mAlpha;
};

// Value layouts copied by typed properties; they carry no behaviour of their own.
struct KgeTVector
{
    KgeTVector();
    KgeTVector(double pX, double pY, double pZ);
    double mData[3];
};

struct KgeRGBVector
{
    KgeRGBVector();
    KgeRGBVector(double pRed, double pGreen, double pBlue);
    double mData[3];
};

struct KgeRGBAVector
{
    KgeRGBAVector();
    KgeRGBAVector(double pRed, double pGreen, double pBlue, double pAlpha);
    double mData[4];
};

// Sixteen doubles as four rows; every element starts at 0.0, not the identity.
struct KgeMatrix
{
    KgeMatrix();
    KVector4 mData[4];
};

// out = in / |in| over three doubles; all three 0.0 when the length is exactly 0.
// pOut may be pIn.
void Vector3Normalize(double* pOut, const double* pIn);

// With a tolerance: 1 when some component differs by more than it, else 0.
// With tolerance 0: the 24 bytes compared in memory order, giving -1, 0 or 1.
int Vector3Compare(const double* pA, const double* pB, double pTolerance);

#endif
