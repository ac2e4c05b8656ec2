// View-frustum classification of points and spheres against a camera at the
// origin looking down -z.
#include "frustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Frustum makeFrustum()
{
    Frustum f;
    // A vertical field of view of 45 degrees and an aspect of 4:3, so at depth d the half-height
    // is d·tan 22.5° and the half-width is 4/3 of that; for example, at d = 10 these are about
    // 4.14 and 5.52.
    f.setProjection(45.0f, 4.0f / 3.0f, 1.0f, 400.0f);
    // The camera sits at the origin, looks at (0, 0, -1) and has +y as up, so everything visible
    // has negative z.
    f.setView(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0));
    return f;
}

TEST(Frustum, ClassifiesPoints)
{
    Frustum f = makeFrustum();
    // The near plane is at 1 and the far plane at 400, so a point at -0.5 or -401 is outside,
    // while ±50 across at depth 10 lies well past both side planes.
    const struct
    {
        Vector3 p;
        int expected;
    } cases[] = {
        {{0, 0, -10}, Frustum::Inside},    {{0, 0, 10}, Frustum::Outside},   {{0, 0, -0.5f}, Frustum::Outside},
        {{0, 0, -401}, Frustum::Outside},  {{0, 0, -399}, Frustum::Inside},  {{0, 50, -10}, Frustum::Outside},
        {{0, -50, -10}, Frustum::Outside}, {{50, 0, -10}, Frustum::Outside}, {{-50, 0, -10}, Frustum::Outside},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p.x() << ", " << c.p.y() << ", " << c.p.z());
        EXPECT_EQ(f.classifyPoint(c.p), c.expected);
    }
}

TEST(Frustum, EveryPlaneFacesInwards)
{
    Frustum f = makeFrustum();
    Vector3 inside(0, 0, -100);
    // A positive distance from every plane means all six normals point inwards.
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(f.plane(i).distance(inside), 0.0f) << "plane " << i;
}

TEST(Frustum, ClassifiesSpheresAtTheFirstDecidingPlane)
{
    Frustum f = makeFrustum();
    // Points on the left plane at mid-height, 100 units ahead, and its inward normal.
    const Vector3 n = f.plane(Frustum::Left).normal();
    const float z = -100.0f;
    // Left-plane points at depth 100 lie about 55.2 across, and top-plane points about 41.4 up.
    const float halfWidth = 100.0f * std::tan(22.5f * kPi / 180.0f) * 4.0f / 3.0f;
    const Vector3 onLeft(-halfWidth, 0, z);
    // The top plane at the same depth, far to the left.
    const float halfHeight = 100.0f * std::tan(22.5f * kPi / 180.0f);
    // With radius 2, a centre 1 outside a plane still touches the frustum, but a centre 3 outside
    // does not.
    const struct
    {
        const char* name;
        Vector3 centre;
        float radius;
        int expected;
    } cases[] = {
        {"well inside", {0, 0, -100}, 2, Frustum::Inside},
        {"centred 1 outside the left plane", onLeft - n * 1.0f, 2, Frustum::Intersecting},
        {"centred 3 outside the left plane", onLeft - n * 3.0f, 2, Frustum::Outside},
        {"straddling the near plane", {0, 0, -1.5f}, 1, Frustum::Intersecting},
        {"wholly behind the camera", {0, 0, 10}, 2, Frustum::Outside},
        // The top plane is looked at before the left one.
        {"on the top plane but beyond the left one", {-3 * halfWidth, halfHeight, z}, 2, Frustum::Intersecting},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.classifySphere(c.centre, c.radius), c.expected);
    }
}

TEST(Frustum, CornersFollowTheCamera)
{
    Frustum f;
    f.setProjection(90.0f, 1.0f, 1.0f, 10.0f);
    // Looking down +x from (5, 0, 0).
    f.setView(Vector3(5, 0, 0), Vector3(6, 0, 0), Vector3(0, 1, 0));
    // Looking down +x from x = 5 with a far distance of 10 and a 90-degree view, the far plane is
    // at x = 15 and reaches 10 each way; right is +z.
    const Vector3& c = f.corner(Frustum::FarTopRight);
    EXPECT_NEAR(c.x(), 15.0f, 1e-4f);
    EXPECT_NEAR(c.y(), 10.0f, 1e-4f);
    EXPECT_NEAR(c.z(), 10.0f, 1e-4f);
    EXPECT_EQ(f.classifyPoint(Vector3(8, 0, 0)), Frustum::Inside);
    EXPECT_EQ(f.classifyPoint(Vector3(2, 0, 0)), Frustum::Outside);
}

} // namespace
