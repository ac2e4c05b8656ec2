// Frustum: the camera's view volume in world coordinates, rebuilt from the
// projection on reshape and from the camera every frame, used to cull ghosts
// (classification: 0 outside, 1 intersecting, 2 inside).
#pragma once

#include "maths.h"

class Frustum
{
public:
    enum
    {
        Outside = 0,
        Intersecting = 1,
        Inside = 2
    };
    enum Corner
    {
        NearTopLeft,
        NearTopRight,
        NearBottomLeft,
        NearBottomRight,
        FarTopLeft,
        FarTopRight,
        FarBottomLeft,
        FarBottomRight
    };
    enum PlaneIndex
    {
        Top,
        Bottom,
        Left,
        Right,
        Near,
        Far
    };

    Frustum();

    void setProjection(float angle, float ratio, float nearDistance, float farDistance);
    // up must be a unit vector perpendicular to the view direction.
    void setView(const Vector3& eye, const Vector3& centre, const Vector3& up);

    int classifyPoint(const Vector3& p) const;
    int classifySphere(const Vector3& centre, float radius) const;

    void drawPlanes() const;
    void drawCorners() const;
    void drawEdges() const;

    const Vector3& corner(int i) const { return mCorners[i]; }
    const Plane& plane(int i) const { return mPlanes[i]; }
    float angle() const { return mAngle; }
    float ratio() const { return mRatio; }
    float nearDistance() const { return mNear; }
    float farDistance() const { return mFar; }

private:
    Vector3 mCorners[8];
    float mNear, mFar;
    float mRatio;
    float mAngle;
    float mNearHalfHeight, mNearHalfWidth;
    float mFarHalfWidth, mFarHalfHeight;
    Plane mPlanes[6];
};
