// View-volume corners and inward-facing planes; the classification walks the
// planes in order top, bottom, left, right, near, far and answers at the first
// plane that decides, so a sphere crossing an early plane counts as visible.
#include "frustum.h"

#include <GL/gl.h>
#include <cmath>

Frustum::Frustum()
    : mNear(0.0f), mFar(0.0f), mRatio(0.0f), mAngle(0.0f), mNearHalfHeight(0.0f), mNearHalfWidth(0.0f),
      mFarHalfWidth(0.0f), mFarHalfHeight(0.0f)
{
}

// The angle is the whole vertical view in degrees, halved for the tangent. For example, angle 90,
// ratio 2, near 1 and far 100 give tangent 1, near half sizes 1 by 2 and far half sizes 100 by
// 200. setView reads these half sizes, so this must be called first.
void Frustum::setProjection(float angle, float ratio, float nearDistance, float farDistance)
{
    mAngle = angle;
    mRatio = ratio;
    mNear = nearDistance;
    mFar = farDistance;
    const float tangent = static_cast<float>(std::tan(angle * (static_cast<double>(kPi) / 180.0) * 0.5));
    mNearHalfHeight = mNear * tangent;
    mNearHalfWidth = mNearHalfHeight * mRatio;
    mFarHalfHeight = mFar * tangent;
    mFarHalfWidth = mFarHalfHeight * mRatio;
}

void Frustum::setView(const Vector3& eye, const Vector3& centre, const Vector3& up)
{
    // z points from centre back to the eye, so n and f are the centres of the near and far faces.
    // The corners are offset along up as given, so they form the intended rectangles only when up
    // is a unit vector at right angles to the view direction.
    Vector3 z = (eye - centre).normalized();
    Vector3 x = up.cross(z).normalized();
    Vector3 n = eye - z * mNear;
    Vector3 f = eye - z * mFar;

    mCorners[NearTopLeft] = n + up * mNearHalfHeight - x * mNearHalfWidth;
    mCorners[NearTopRight] = n + up * mNearHalfHeight + x * mNearHalfWidth;
    mCorners[NearBottomLeft] = n - up * mNearHalfHeight - x * mNearHalfWidth;
    mCorners[NearBottomRight] = n - up * mNearHalfHeight + x * mNearHalfWidth;
    mCorners[FarTopLeft] = f + up * mFarHalfHeight - x * mFarHalfWidth;
    mCorners[FarTopRight] = f + up * mFarHalfHeight + x * mFarHalfWidth;
    mCorners[FarBottomLeft] = f - up * mFarHalfHeight - x * mFarHalfWidth;
    mCorners[FarBottomRight] = f - up * mFarHalfHeight + x * mFarHalfWidth;

    const Vector3* c = mCorners;
    // The order of each triple sets which way that plane's normal points; both classify functions
    // count a negative distance as outside.
    mPlanes[Top].setFromPoints(c[NearTopRight], c[NearTopLeft], c[FarTopLeft]);
    mPlanes[Bottom].setFromPoints(c[NearBottomLeft], c[NearBottomRight], c[FarBottomRight]);
    mPlanes[Left].setFromPoints(c[NearTopLeft], c[NearBottomLeft], c[FarBottomLeft]);
    mPlanes[Right].setFromPoints(c[NearBottomRight], c[NearTopRight], c[FarBottomRight]);
    mPlanes[Near].setFromPoints(c[NearTopLeft], c[NearTopRight], c[NearBottomRight]);
    mPlanes[Far].setFromPoints(c[FarTopRight], c[FarTopLeft], c[FarBottomLeft]);
}

int Frustum::classifyPoint(const Vector3& p) const
{
    // A point lying exactly on a plane has distance 0 and so counts as inside.
    for (const Plane& plane : mPlanes)
        if (plane.distance(p) < 0.0f)
            return Outside;
    return Inside;
}

int Frustum::classifySphere(const Vector3& centre, float radius) const
{
    // For radius 1: a distance of -2 to the top plane answers Outside; 0.5 answers Intersecting
    // without looking at the other planes; Inside needs a distance of at least 1 to all six
    // planes.
    for (const Plane& plane : mPlanes)
    {
        float d = plane.distance(centre);
        if (d < -radius)
            return Outside;
        if (d < radius)
            return Intersecting;
    }
    return Inside;
}

namespace {

void vertex(const Vector3& v)
{
    glVertex3f(v.x(), v.y(), v.z());
}

// Emits the four corners in the order given; the caller opens and closes the primitive.
void quad(const Vector3* c, int a, int b, int d, int e)
{
    vertex(c[a]);
    vertex(c[b]);
    vertex(c[d]);
    vertex(c[e]);
}

void quad(const Vector3* c, const int (&corners)[4])
{
    quad(c, corners[0], corners[1], corners[2], corners[3]);
}

// The six faces, near and far first; the first four outline every edge.
const int kFaces[6][4] = {
    {Frustum::NearTopLeft, Frustum::NearTopRight, Frustum::NearBottomRight, Frustum::NearBottomLeft},
    {Frustum::FarTopRight, Frustum::FarTopLeft, Frustum::FarBottomLeft, Frustum::FarBottomRight},
    {Frustum::NearBottomLeft, Frustum::NearBottomRight, Frustum::FarBottomRight, Frustum::FarBottomLeft},
    {Frustum::NearTopRight, Frustum::NearTopLeft, Frustum::FarTopLeft, Frustum::FarTopRight},
    {Frustum::NearTopLeft, Frustum::NearBottomLeft, Frustum::FarBottomLeft, Frustum::FarTopLeft},
    {Frustum::NearBottomRight, Frustum::NearTopRight, Frustum::FarTopRight, Frustum::FarBottomRight}};

} // namespace

// Filled white quads, one per face, in the corner order of kFaces.
void Frustum::drawPlanes() const
{
    const Vector3* c = mCorners;
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const auto& face : kFaces)
        quad(c, face);
    glEnd();
}

void Frustum::drawCorners() const
{
    const Vector3* c = mCorners;
    // No colour is set here, so the points take whatever colour is current, such as red after
    // drawEdges.
    glBegin(GL_POINTS);
    quad(c, NearTopLeft, NearTopRight, NearBottomLeft, NearBottomRight);
    quad(c, FarTopLeft, FarTopRight, FarBottomRight, FarBottomLeft);
    glEnd();
}

void Frustum::drawEdges() const
{
    const Vector3* c = mCorners;
    glColor3f(1.0f, 0.0f, 0.0f);
    // One loop per face, so each loop closes back on its first corner.
    for (int i = 0; i < 4; ++i)
    {
        glBegin(GL_LINE_LOOP);
        quad(c, kFaces[i]);
        glEnd();
    }
}
