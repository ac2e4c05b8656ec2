// Tests of shapes: their kind, and clones that take the points and normals but
// not the name, and outlive the source.
#include "fbxfilesdk/geometry/kfbxshape.h"

#include <gtest/gtest.h>

#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using ShapeTest = objtest::ManagerTest;

// A new shape reports no specific attribute type and holds no points or layers, yet its internal
// object already exists.
TEST_F(ShapeTest, NewShapeIsAnEmptyGeometryBaseOfKindZero)
{
    KFbxShape* lShape = KFbxShape::Create(mManager, "Smile");
    ASSERT_NE(nullptr, lShape);
    EXPECT_EQ(KFbxNodeAttribute::eUNIDENTIFIED, lShape->GetAttributeType());
    EXPECT_EQ(0, lShape->GetControlPointsCount());
    EXPECT_EQ(0, lShape->GetLayerCount());
    EXPECT_NE(nullptr, lShape->GetInternal());
}

TEST_F(ShapeTest, CloneTakesPointsAndNormalsButNotTheName)
{
    KFbxShape* lSource = KFbxShape::Create(mManager, "Smile");
    lSource->InitControlPoints(3);
    lSource->InitNormals();
    for (int i = 0; i < 3; ++i)
    {
        // Each call sets point i and its normal, with the normal's z set to i + 1, which is read
        // back after the source is gone.
        lSource->SetControlPointAt(KVector4(i, 2.0 * i, -i, 1.0), KVector4(0.0, 0.0, i + 1.0, 0.0), i);
    }

    // Clone with 2 copies points and normals into new storage and a new layer but leaves the name
    // empty; 0 and 1 give no clone.
    KFbxShape* lClone = static_cast<KFbxShape*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lClone);
    EXPECT_STREQ("", lClone->GetName());
    ASSERT_EQ(3, lClone->GetControlPointsCount());
    ASSERT_NE(nullptr, lClone->GetNormals());
    EXPECT_NE(lSource->GetControlPoints(), lClone->GetControlPoints());
    EXPECT_NE(lSource->GetNormals(), lClone->GetNormals());
    EXPECT_NE(lSource->GetLayer(0), lClone->GetLayer(0));
    EXPECT_EQ(nullptr, lSource->Clone(0));
    EXPECT_EQ(nullptr, lSource->Clone(1));

    // Destroying the source before reading the clone shows that the clone's points and normals do
    // not depend on the source's arrays.
    lSource->Destroy();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(2.0 * i, lClone->GetControlPoints()[i][1]);
        EXPECT_EQ(-i, lClone->GetControlPoints()[i][2]);
        EXPECT_EQ(i + 1.0, lClone->GetNormals()[i][2]);
    }
}

TEST_F(ShapeTest, AssignReplacesWhatTheTargetHeld)
{
    KFbxShape* lSource = KFbxShape::Create(mManager, "a");
    lSource->InitControlPoints(1);
    lSource->InitNormals();
    lSource->SetControlPointAt(KVector4(5, 6, 7, 1), KVector4(1, 0, 0, 0), 0);
    KFbxShape* lTarget = KFbxShape::Create(mManager, "b");
    lTarget->InitControlPoints(4);
    lTarget->InitNormals();

    // Assign keeps the target's name, replaces its four points with the source's one and leaves
    // one layer. Assigning a shape to itself succeeds and changes nothing.
    EXPECT_TRUE(lTarget->Assign(*lSource));
    EXPECT_STREQ("b", lTarget->GetName());
    ASSERT_EQ(1, lTarget->GetControlPointsCount());
    EXPECT_EQ(6.0, lTarget->GetControlPoints()[0][1]);
    EXPECT_EQ(1, lTarget->GetLayerCount());
    EXPECT_EQ(1.0, lTarget->GetNormals()[0][0]);
    EXPECT_TRUE(lTarget->Assign(*lTarget));
    EXPECT_EQ(1, lTarget->GetControlPointsCount());
}
} // namespace
