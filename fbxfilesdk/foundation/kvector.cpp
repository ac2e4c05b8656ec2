// Small vector value types of the scene library and the free routines on three
// doubles that the matrix and rotation code builds on.
#include "fbxfilesdk/foundation/kvector.h"

#include <cmath>
#include <cstring>

// Every component starts at 0.0, w included.
KVector4::KVector4() : mData{0.0, 0.0, 0.0, 0.0} {}

KVector4::KVector4(double pX, double pY, double pZ, double pW) : mData{pX, pY, pZ, pW} {}

void KVector4::Set(double pX, double pY, double pZ, double pW)
{
    mData[0] = pX;
    mData[1] = pY;
    mData[2] = pZ;
    mData[3] = pW;
}

void KVector4::CopyFrom(const KVector4& pOther)
{
    *this = pOther;
}

// Scales all four components, w included, so a point with w 1.0 no longer has w 1.0 after scaling
// by 2.
KVector4& KVector4::operator*=(double pValue)
{
    for (double& lValue : mData)
        lValue *= pValue;
    return *this;
}

KVector4& KVector4::operator/=(double pValue)
{
    for (double& lValue : mData)
        lValue /= pValue;
    return *this;
}

KVector4& KVector4::operator+=(const KVector4& pOther)
{
    for (int i = 0; i < 4; ++i)
        mData[i] += pOther.mData[i];
    return *this;
}

// The copy-then-compound form is shared by the binary operators, so they match the in-place ones
// component for component.
KVector4 KVector4::operator*(double pValue) const
{
    KVector4 lResult(*this);
    lResult *= pValue;
    return lResult;
}

KVector4 KVector4::operator/(double pValue) const
{
    KVector4 lResult(*this);
    lResult /= pValue;
    return lResult;
}

KVector4 KVector4::operator-() const
{
    return KVector4(-mData[0], -mData[1], -mData[2], -mData[3]);
}

KVector4 KVector4::operator+(const KVector4& pOther) const
{
    KVector4 lResult(*this);
    lResult += pOther;
    return lResult;
}

KVector4 KVector4::operator-(const KVector4& pOther) const
{
    return KVector4(mData[0] - pOther.mData[0], mData[1] - pOther.mData[1], mData[2] - pOther.mData[2],
                    mData[3] - pOther.mData[3]);
}

// w takes no part: (1, 2, 3, 9) with (4, 5, 6, 9) gives 4 + 10 + 18 = 32.
double KVector4::DotProduct(const KVector4& pOther) const
{
    return mData[0] * pOther.mData[0] + mData[1] * pOther.mData[1] + mData[2] * pOther.mData[2];
}

// Right-handed: x axis (1, 0, 0) crossed with y axis (0, 1, 0) gives (0, 0, 1, 1).
KVector4 KVector4::CrossProduct(const KVector4& pOther) const
{
    return KVector4(mData[1] * pOther.mData[2] - mData[2] * pOther.mData[1],
                    mData[2] * pOther.mData[0] - mData[0] * pOther.mData[2],
                    mData[0] * pOther.mData[1] - mData[1] * pOther.mData[0], 1.0);
}

// Built on the three-component dot product, so (3, 4, 0, 7) has length 5.
double KVector4::Length() const
{
    return std::sqrt(DotProduct(*this));
}

void KVector4::Normalize()
{
    // The same array is passed as input and output; Vector3Normalize reads and writes only the
    // first three entries.
    Vector3Normalize(mData, mData);
}

bool KVector4::operator==(const KVector4& pOther) const
{
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated less-or-equal so that a NaN in any of x, y, z makes the vectors
        // unequal.
        if (!(std::fabs(mData[i] - pOther.mData[i]) <= 1e-6))
            return false;
    }
    return true;
}

KVector2::KVector2() : mData{0.0, 0.0} {}

KVector2::KVector2(double pX, double pY) : mData{pX, pY} {}

void KVector2::Set(double pX, double pY)
{
    mData[0] = pX;
    mData[1] = pY;
}

void KVector2::CopyFrom(const KVector2& pOther)
{
    *this = pOther;
}

bool KVector2::operator!=(const KVector2& pOther) const
{
    return mData[0] != pOther.mData[0] || mData[1] != pOther.mData[1];
}

// Default is opaque black (alpha 1.0), unlike KgeRGBAVector, whose default alpha is 0.0.
KColorRGBA::KColorRGBA() : mRed(0.0), mGreen(0.0), mBlue(0.0), mAlpha(1.0) {}

KColorRGBA::KColorRGBA(double pRed, double pGreen, double pBlue, double pAlpha)
    : mRed(pRed), mGreen(pGreen), mBlue(pBlue), mAlpha(pAlpha)
{
}

KgeTVector::KgeTVector() : mData{0.0, 0.0, 0.0} {}

KgeTVector::KgeTVector(double pX, double pY, double pZ) : mData{pX, pY, pZ} {}

KgeRGBVector::KgeRGBVector() : mData{0.0, 0.0, 0.0} {}

KgeRGBVector::KgeRGBVector(double pRed, double pGreen, double pBlue) : mData{pRed, pGreen, pBlue} {}

KgeRGBAVector::KgeRGBAVector() : mData{0.0, 0.0, 0.0, 0.0} {}

KgeRGBAVector::KgeRGBAVector(double pRed, double pGreen, double pBlue, double pAlpha)
    : mData{pRed, pGreen, pBlue, pAlpha}
{
}

// Each row is a default KVector4, which zeroes its four doubles, so the matrix starts all zero.
KgeMatrix::KgeMatrix() = default;

void Vector3Normalize(double* pOut, const double* pIn)
{
    // The length is taken before any output is written, which is what lets pOut alias pIn.
    const double lLength = std::sqrt(pIn[0] * pIn[0] + pIn[1] * pIn[1] + pIn[2] * pIn[2]);
    // Only an exact zero is caught; a very short non-zero vector is still divided by its length.
    if (lLength == 0.0)
    {
        pOut[0] = pOut[1] = pOut[2] = 0.0;
        return;
    }
    for (int i = 0; i < 3; ++i)
        pOut[i] = pIn[i] / lLength;
}

int Vector3Compare(const double* pA, const double* pB, double pTolerance)
{
    // This branch answers only same (0) or different (1), so it gives no ordering.
    if (pTolerance != 0.0)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (std::fabs(pA[i] - pB[i]) > pTolerance)
                return 1;
        }
        return 0;
    }
    // Bytes, not numbers, are compared, so -0.0 and 0.0 differ, and the order is that of memory,
    // not of value.
    const int lOrder = std::memcmp(pA, pB, 3 * sizeof(double));
    // memcmp may return any magnitude; this maps, for example, 37 to 1 and -5 to -1.
    return (lOrder > 0) - (lOrder < 0);
}

int KVector4Array::FindNext(int pStart, const KVector4& pVector) const
{
    if (pStart >= mCount)
        return -1;
    const KVector4* lItems = static_cast<const KVector4*>(mData);
    // A negative pStart searches from 0; otherwise the item at pStart is skipped: pStart 2 checks
    // from index 3.
    for (int i = pStart < 0 ? 0 : pStart + 1; i < mCount; ++i)
    {
        if (lItems[i] == pVector)
            return i;
    }
    return -1;
}
