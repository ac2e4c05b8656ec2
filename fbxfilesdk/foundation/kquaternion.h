// KQuaternion: a rotation as four doubles x, y, z, w with w last (the scalar part);
// products are Hamilton products (QuaternionMultiply in kmatrix.h). It also carries
// the spheric angle form used by rotation order 12.
#ifndef FBXFILESDK_FOUNDATION_KQUATERNION_H
#define FBXFILESDK_FOUNDATION_KQUATERNION_H

class KQuaternion
{
public:
    // The identity rotation.
    KQuaternion();
    KQuaternion(double pX, double pY, double pZ, double pW);

    double& operator[](int pIndex) { return mData[pIndex]; }
    const double& operator[](int pIndex) const { return mData[pIndex]; }

    // The normalised quaternion of three spheric angles in degrees: x twists about
    // the X axis, y and z swing the X axis.
    void SetEuler(double pX, double pY, double pZ);

    double mData[4];
};

// The spheric-form quaternion of three angles in degrees, not normalised.
void SphericAnglesToQuaternion(double* pOut, double pX, double pY, double pZ);

#endif
