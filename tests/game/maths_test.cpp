// Vector3, Matrix4 and Plane: rotation direction, product order, planes from
// points and the operators that change their left operand.
#include "maths.h"

#include <gtest/gtest.h>

namespace {

// Each component is checked within an absolute 1e-5, so sine and cosine of 90 degrees may leave
// tiny non-zero residues where the expected value is exactly 0 or 1.
void expectNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x(), x, 1e-5f);
    EXPECT_NEAR(v.y(), y, 1e-5f);
    EXPECT_NEAR(v.z(), z, 1e-5f);
}

// Each case applies its matrix to one point. For example, translation(0, 0,
// 1).preMultiply(rotationY(90)) moves the origin to (0, 0, 1) and then turns it to (1, 0, 0).
// Swapping the two factors leaves it at (0, 0, 1).
TEST(Matrix4, RotationsAndTranslationsMovePointsAsExpected)
{
    struct Case
    {
        const char* name;
        Matrix4 m;
        Vector3 in;
        Vector3 out;
    } cases[] = {
        {"y +90 turns +z to +x", Matrix4::rotationY(90), {0, 0, 1}, {1, 0, 0}},
        {"y +90 turns +x to -z", Matrix4::rotationY(90), {1, 0, 0}, {0, 0, -1}},
        {"x +90 turns +y to +z", Matrix4::rotationX(90), {0, 1, 0}, {0, 0, 1}},
        {"z +90 turns +x to +y", Matrix4::rotationZ(90), {1, 0, 0}, {0, 1, 0}},
        {"translation moves", Matrix4::translation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
        // preMultiply applies its argument after what is already there.
        {"translate then rotate",
         Matrix4::translation(0, 0, 1).preMultiply(Matrix4::rotationY(90)),
         {0, 0, 0},
         {1, 0, 0}},
        {"rotate then translate",
         Matrix4::rotationY(90).preMultiply(Matrix4::translation(0, 0, 1)),
         {0, 0, 0},
         {0, 0, 1}},
        {"multiplyRight equals preMultiply",
         Matrix4::translation(0, 0, 1).multiplyRight(Matrix4::rotationY(90)),
         {0, 0, 0},
         {1, 0, 0}},
        {"multiplyLeftCopy applies its argument first",
         Matrix4::rotationY(90).multiplyLeftCopy(Matrix4::translation(0, 0, 1)),
         {0, 0, 0},
         {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectNear(c.m.transformPoint(c.in), c.out.x(), c.out.y(), c.out.z());
    }
}

// Column-major means element column * 4 + row. The Z rotation's sine sits at row 1 of column 0
// (index 1), and its negated copy at row 0 of column 1 (index 4).
TEST(Matrix4, LayoutIsColumnMajorWithTranslationInTwelveToFourteen)
{
    Matrix4 t = Matrix4::translation(4, 5, 6);
    EXPECT_EQ(t[12], 4.0f);
    EXPECT_EQ(t[13], 5.0f);
    EXPECT_EQ(t[14], 6.0f);
    Matrix4 r = Matrix4::rotationZ(90);
    EXPECT_NEAR(r[1], 1.0f, 1e-6f);
    EXPECT_NEAR(r[4], -1.0f, 1e-6f);
}

TEST(Matrix4, PlusChangesItsLeftOperand)
{
    // Default-constructed matrices hold 1 in element 0, as b shows after the sum.
    Matrix4 a, b;
    Matrix4 sum = a + b;
    // a went from 1 to 2, so operator+ adds into its left operand and returns that result.
    EXPECT_EQ(a[0], 2.0f);
    EXPECT_EQ(sum[0], 2.0f);
    EXPECT_EQ(b[0], 1.0f);
}

TEST(Vector3, CompoundOperatorsChangeTheLeftOperandAndReturnTheResult)
{
    Vector3 v(1, 2, 3);
    expectNear(v += Vector3(1, 1, 1), 2, 3, 4);
    expectNear(v, 2, 3, 4);
    expectNear(v -= Vector3(2, 2, 2), 0, 1, 2);
    expectNear(v *= 3.0f, 0, 3, 6);
    expectNear(v /= 3.0f, 0, 1, 2);
    // negate flips v itself, as the next line checks, and also returns the new value.
    expectNear(v.negate(), 0, -1, -2);
    expectNear(v, 0, -1, -2);
    Vector3 w;
    expectNear(w = v, 0, -1, -2);
    // The plain operators leave both operands alone.
    Vector3 a(1, 1, 1);
    // Each component is 1 + 2 - 0.5 = 2.5, and a still holds 1 afterwards.
    Vector3 b = a + a * 2.0f - a / 2.0f;
    expectNear(a, 1, 1, 1);
    expectNear(b, 2.5f, 2.5f, 2.5f);
}

TEST(Vector3, ProductsLengthsAndNormalisation)
{
    expectNear(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), 0, 0, 1);
    // (0, 1, 0) x (-1, 0, 0) = (1*0 - 0*0, 0*(-1) - 0*0, 0*0 - 1*(-1)) = (0, 0, 1).
    expectNear(Vector3(0, 1, 0).cross(Vector3(-1, 0, 0)), 0, 0, 1);
    // 1*4 + 2*(-5) + 3*6 = 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).dot(Vector3(4, -5, 6)), 12.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).length(), 5.0f);
    // The difference is (3, 4, 0), whose length is 5.
    EXPECT_FLOAT_EQ(Vector3(1, 1, 1).distance(Vector3(4, 5, 1)), 5.0f);
    // The differences are taken in double precision too: subtracting in
    // floats first ends one step lower.
    const Vector3 p(-70.6542816f, 91.3071289f, 17.8611069f), q(-47.8042068f, 39.9516754f, -53.796917f);
    EXPECT_EQ(p.distance(q), 91.073494f);
    expectNear(Vector3(0, 0, 2).normalized(), 0, 0, 1);
    float a[3];
    Vector3(7, 8, 9).toArray(a);
    EXPECT_EQ(a[0], 7.0f);
    EXPECT_EQ(a[2], 9.0f);
}

TEST(Plane, FromPointsAndCoefficients)
{
    // The three points lie in z = 0, wound so that the normal is +z. Distance is signed: (5, 5, 2)
    // gives 2, and a point below the plane gives a negative value.
    Plane p(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0));
    expectNear(p.normal(), 0, 0, 1);
    EXPECT_FLOAT_EQ(p.d(), 0.0f);
    EXPECT_FLOAT_EQ(p.distance(Vector3(5, 5, 2)), 2.0f);
    EXPECT_FLOAT_EQ(p.distance(Vector3(0, 0, -3)), -3.0f);

    Plane q;
    // The coefficients are divided by the normal's length, 2: the normal becomes (0, 1, 0) and d
    // becomes -2, so y = 5 is 5 - 2 = 3 from the plane.
    q.setCoefficients(0, 2, 0, -4);
    expectNear(q.normal(), 0, 1, 0);
    EXPECT_FLOAT_EQ(q.distance(Vector3(0, 5, 0)), 3.0f);

    Plane r;
    // The normal (3, 0, 0) is scaled to unit length, and the plane passes through x = 2, so the
    // origin lies 2 behind it.
    r.setNormalAndPoint(Vector3(3, 0, 0), Vector3(2, 0, 0));
    EXPECT_FLOAT_EQ(r.distance(Vector3(0, 0, 0)), -2.0f);
}

TEST(Angles, ConversionsUseSinglePrecisionPi)
{
    // The exact equalities pin the float value of pi: 180 degrees must give it bit for bit, and it
    // must convert back to exactly 180.
    EXPECT_EQ(degreesToRadians(180.0f), 3.14159274f);
    EXPECT_EQ(radiansToDegrees(3.14159274f), 180.0f);
    EXPECT_FLOAT_EQ(degreesToRadians(90.0f), 1.57079637f);
}

} // namespace
