// KQuaternion and the spheric angle form: a twist about X followed by a swing that
// carries the X axis, both read from half angles.
#include "fbxfilesdk/foundation/kquaternion.h"

#include <cmath>

#include "fbxfilesdk/foundation/kmatrix.h"

KQuaternion::KQuaternion() : mData{0.0, 0.0, 0.0, 1.0} {}

KQuaternion::KQuaternion(double pX, double pY, double pZ, double pW) : mData{pX, pY, pZ, pW} {}

void KQuaternion::SetEuler(double pX, double pY, double pZ)
{
    SphericAnglesToQuaternion(mData, pX, pY, pZ);
    QuaternionNormalize(mData, mData);
}

void SphericAnglesToQuaternion(double* pOut, double pX, double pY, double pZ)
{
    const double kHalfDegreesToRadians = 0.008726646259971648;
    const double lSX = std::sin(pX * kHalfDegreesToRadians), lCX = std::cos(pX * kHalfDegreesToRadians);
    const double lSY = std::sin(pY * kHalfDegreesToRadians), lCY = std::cos(pY * kHalfDegreesToRadians);
    const double lSZ = std::sin(pZ * kHalfDegreesToRadians), lCZ = std::cos(pZ * kHalfDegreesToRadians);
    pOut[0] = lSX * lCY * lCZ;
    pOut[1] = lCX * lSY + lSX * lSZ;
    pOut[2] = lCX * lSZ - lSX * lSY;
    pOut[3] = lCX * lCY * lCZ;
}
