// Small vector value types of the scene library: KVector4 (points, directions,
// Euler angles in degrees, scalings), KVector2 (texture coordinates), the colour
// and property value layouts, free routines on the first three components, and
// the typed growable arrays that hold control points, normals, texture
// coordinates, colours and flags.
#ifndef FBXFILESDK_FOUNDATION_KVECTOR_H
#define FBXFILESDK_FOUNDATION_KVECTOR_H

#include <type_traits>

#include "fbxfilesdk/foundation/kdynamicarray.h"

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
static_assert(sizeof(KVector4) == 32, "vector arrays hold 32-byte items");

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
static_assert(sizeof(KVector2) == 16, "vector arrays hold 16-byte items");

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

// A KDynamicArray of T items (grow step 16) with one more field: a typed view of
// the array's own data pointer, so that a debugger shows the items as T. Items are
// copied as bytes, so T must be trivially copyable.
template <typename T>
class KTypedArray : public KDynamicArray
{
    static_assert(std::is_trivially_copyable<T>::value, "items are copied as bytes");

public:
    KTypedArray() : KDynamicArray(16, int(sizeof(T))), mItems(ItemsView()) {}
    // An empty array, then a copy of every item of the other.
    KTypedArray(const KTypedArray& pOther) : KDynamicArray(pOther), mItems(ItemsView()) {}
    // Empties this array, takes over the other's grow step and copies its items;
    // when memory runs out the array stays as it was.
    KTypedArray& operator=(const KTypedArray& pOther)
    {
        CopyFrom4ByteItems(pOther);
        return *this;
    }

    // A copy of item pIndex; a default item for an index outside the array.
    T GetAt(int pIndex) const { return pIndex >= 0 && pIndex < mCount ? static_cast<const T*>(mData)[pIndex] : T(); }
    // Appends a copy; the new index, or -1 when memory runs out.
    int Add(const T& pItem) { return KDynamicArray::InsertAt(mCount, &pItem); }
    // Inserts a copy at pIndex (past the end appends); the index used, or -1.
    int InsertAt(int pIndex, const T& pItem) { return KDynamicArray::InsertAt(pIndex, &pItem); }

private:
    T* const* ItemsView() const { return reinterpret_cast<T* const*>(&mData); }

    T* const* mItems;
};

class KVector4Array : public KTypedArray<KVector4>
{
public:
    // The first index after pStart whose item equals pVector by KVector4::operator==
    // (pStart -1 searches from 0); -1 when there is none.
    int FindNext(int pStart, const KVector4& pVector) const;
};

class KVector2Array : public KTypedArray<KVector2>
{
};

class KColorRGBAArray : public KTypedArray<KColorRGBA>
{
};

class KBoolArray : public KTypedArray<bool>
{
};

#endif
