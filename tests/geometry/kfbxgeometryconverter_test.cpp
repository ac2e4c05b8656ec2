// Tests of the geometry converter: triangle index tables, mesh triangulation
// with edges and layer data, the split per polygon vertex, skin transfer
// weights and the in-place exchange of a node's attribute.
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/kweightedmapping.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/animation/kfcurvetesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
// Fixture for every converter test: the base SetUp runs first, and then each test gets a fresh
// converter created from the manager the base fixture provides. Objects made in a test are created
// through that manager and are never destroyed by the tests themselves.
class ConverterTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        // This must run before Create below, so that mManager is ready when the converter is built
        // from it.
        ManagerTest::SetUp();
        mConverter = KFbxGeometryConverter::Create(mManager, "");
    }

    // A mesh with pPoints control points and the given polygons.
    KFbxMesh* MakeMesh(int pPoints, std::initializer_list<std::vector<int>> pPolygons)
    {
        // Control point i is placed at x = i, so the x of any copied point shows which source
        // point it came from. The split test relies on this.
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
        lMesh->InitControlPoints(pPoints);
        for (int i = 0; i < pPoints; ++i)
        {
            lMesh->GetControlPoints()[i] = KVector4(double(i), 0.0, 0.0, 1.0);
        }
        // Each inner list opens a new polygon and adds its vertices in order. An empty list of
        // polygons gives a mesh with points only, which is how the skin tests use it.
        for (const std::vector<int>& lPolygon : pPolygons)
        {
            lMesh->BeginPolygon(-1, -1, -1, false);
            for (int lVertex : lPolygon)
            {
                lMesh->AddPolygon(lVertex, -1);
            }
        }
        return lMesh;
    }

    // Flattens every polygon's vertices in polygon order. A triangle mesh therefore compares as
    // consecutive runs of three, e.g. {0, 1, 2, 2, 3, 0} for a split quad.
    static std::vector<int> Polygons(const KFbxMesh* pMesh)
    {
        std::vector<int> lOut;
        for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
        {
            for (int v = 0; v < pMesh->GetPolygonSize(p); ++v)
            {
                lOut.push_back(pMesh->GetPolygonVertex(p, v));
            }
        }
        return lOut;
    }

    // Returns the raw edge values, including out-of-range or negative ones, so a test can see
    // exactly what the converter kept or overwrote.
    static std::vector<int> Edges(const KFbxMesh* pMesh)
    {
        std::vector<int> lOut;
        for (int e = 0; e < pMesh->GetEdgeCount(); ++e)
        {
            lOut.push_back(pMesh->GetEdgeAt(e));
        }
        return lOut;
    }

    // Reads the array's storage as ints, GetCount items long. The caller must only pass arrays
    // that hold ints, such as index arrays or the polygon-group direct array.
    static std::vector<int> Ints(const KDynamicArray& pArray)
    {
        const int* lData = static_cast<const int*>(pArray.GetData());
        return std::vector<int>(lData, lData + pArray.GetCount());
    }

    // Stays null until SetUp creates the converter.
    KFbxGeometryConverter* mConverter = nullptr;
};

// Each case traces the strip. For 6 vertices it yields (0,1,2), (2,3,0), (0,3,5), (3,4,5):
// triangles are taken alternately from the low end and the high end of the ring until they meet.
TEST(BuildPolygonTriangleIndicesTest, SmallPolygonsFollowTheZigZagStrip)
{
    const struct
    {
        int mCount;
        std::vector<int> mIndices;
    } kCases[] = {
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 2, 3, 0}},
        {5, {0, 1, 2, 2, 3, 0, 0, 3, 4}},
        {6, {0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5}},
        {7, {0, 1, 2, 2, 3, 0, 0, 3, 6, 3, 4, 6, 6, 4, 5}},
    };
    for (const auto& lCase : kCases)
    {
        // The vector is sized to exactly 3 (n - 2) slots and filled with -1, so any slot left
        // unwritten would show up as -1 in the comparison.
        std::vector<int> lOut(lCase.mIndices.size(), -1);
        BuildPolygonTriangleIndices(lOut.data(), lCase.mCount);
        EXPECT_EQ(lCase.mIndices, lOut) << lCase.mCount << " vertices";
    }
}

// For each n from 3 to 200, the generated triangles are placed on a regular n-gon. Each one must
// wind the same way as the polygon, and together they must add up to its exact area.
TEST(BuildPolygonTriangleIndicesTest, EveryPolygonUpTo200KeepsItsWindingAndCoversItself)
{
    // Pi is taken as acos(-1), so that no library constant is needed.
    const double kPi = std::acos(-1.0);
    for (int n = 3; n <= 200; ++n)
    {
        // One guard item past the end catches a write beyond n - 2 triangles.
        std::vector<int> lOut(size_t(3 * (n - 2) + 1), -7);
        BuildPolygonTriangleIndices(lOut.data(), n);
        // If the guard value changed, the function wrote a 3 (n - 2) + 1-th index. The ASSERT then
        // ends the whole test at the first such n.
        ASSERT_EQ(-7, lOut.back()) << n;
        // The sum is compared with the area of a regular n-gon inscribed in the unit circle, n/2
        // sin(2 pi / n). For n = 4 that is 2, the square with corners on the circle.
        double lArea = 0.0;
        for (int t = 0; t < n - 2; ++t)
        {
            double lX[3];
            double lY[3];
            for (int c = 0; c < 3; ++c)
            {
                const int lVertex = lOut[size_t(3 * t + c)];
                ASSERT_TRUE(lVertex >= 0 && lVertex < n) << n;
                // Vertex k sits at angle 2 pi k / n on the unit circle, so the polygon is convex
                // and runs counter-clockwise in vertex order.
                lX[c] = std::cos(2.0 * kPi * lVertex / n);
                lY[c] = std::sin(2.0 * kPi * lVertex / n);
            }
            // Counter-clockwise like the polygon on its circle.
            const double lTwice = (lX[1] - lX[0]) * (lY[2] - lY[0]) - (lX[2] - lX[0]) * (lY[1] - lY[0]);
            // lTwice is twice the signed area. It must be strictly positive, which rejects both a
            // reversed triangle and a degenerate triangle with zero area.
            ASSERT_GT(lTwice, 0.0) << n << " triangle " << t;
            lArea += lTwice / 2.0;
        }
        // The triangles tile the regular polygon exactly.
        EXPECT_NEAR(0.5 * n * std::sin(2.0 * kPi / n), lArea, 1e-9) << n;
    }
}

// The quad (0,1,2,3) becomes (0,1,2) and (2,3,0). Its per-corner UV indices 5, 6, 7, 8 follow
// their corners, giving 5, 6, 7, 7, 8, 5, while the nine direct UVs are carried over unchanged.
TEST_F(ConverterTest, QuadSplitsIntoTwoTrianglesWithTheirUVIndices)
{
    KFbxMesh* lMesh = MakeMesh(4, {{0, 1, 2, 3}});
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
    const int kUVIndices[] = {5, 6, 7, 8};
    for (int lIndex : kUVIndices)
    {
        lUVs->GetIndexArray().AddPointer(&lIndex);
    }
    // Nine direct entries are added, with u = i, so that indices 5 to 8 point at distinct entries.
    // The count of 9 must survive the triangulation.
    for (int i = 0; i < 9; ++i)
    {
        lMesh->AddTextureUV(KVector2(i, 0));
    }

    // The triangulated mesh is a new object. The checks at the end confirm that the polygons and
    // UV indices of lMesh are untouched.
    KFbxMesh* lTriangles = mConverter->TriangulateMesh(lMesh);
    ASSERT_NE(nullptr, lTriangles);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 3, 0}), Polygons(lTriangles));
    const KFbxLayerElementUV* lNewUVs = lTriangles->GetLayer(0)->GetUVs();
    EXPECT_EQ((std::vector<int>{5, 6, 7, 7, 8, 5}), Ints(lNewUVs->GetIndexArray()));
    EXPECT_EQ(9, lNewUVs->GetDirectArray().GetCount());
    // The source is left as it was.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Polygons(lMesh));
    EXPECT_EQ(4, lUVs->GetIndexArray().GetCount());
}

// The pentagon splits into 3 triangles and the triangle stays as 1, giving 4 polygons. Every
// per-polygon value of the pentagon is therefore repeated three times, in order.
TEST_F(ConverterTest, PerPolygonDataFollowsTheTrianglesWithOneMaterialEntryEach)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
    lMesh->InitControlPoints(6);
    lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
    // A pentagon of material 4 and a triangle of material 9.
    lMesh->BeginPolygon(4, -1, -1, false);
    for (int v : {0, 1, 2, 3, 4})
    {
        lMesh->AddPolygon(v);
    }
    lMesh->BeginPolygon(9, -1, -1, false);
    for (int v : {0, 4, 5})
    {
        lMesh->AddPolygon(v);
    }
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    // Groups by polygon through their direct array; smoothing is never
    // converted and keeps one item per source polygon.
    KFbxLayerElementPolygonGroup* lGroups = mManager->CreateLayerElementPolygonGroup("");
    lGroups->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lGroups->SetReferenceMode(KFbxLayerElement::eDIRECT);
    // Group 70 belongs to the pentagon and 71 to the triangle. Because the groups are stored
    // directly, the direct array itself must grow to {70, 70, 70, 71}.
    for (int g : {70, 71})
    {
        lGroups->GetDirectArray().AddPointer(&g);
    }
    lLayer->SetPolygonGroups(lGroups);
    KFbxLayerElementSmoothing* lSmoothing = mManager->CreateLayerElementSmoothing("");
    lSmoothing->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    for (bool lSmooth : {true, false})
    {
        lSmoothing->GetDirectArray().AddPointer(&lSmooth);
    }
    lLayer->SetSmoothing(lSmoothing);
    // Without a count, InitNormals gives one normal per control point, six here. Normals mapped by
    // control point do not depend on polygons, so triangulation must keep exactly six.
    lMesh->InitNormals();

    KFbxMesh* lTriangles = mConverter->TriangulateMesh(lMesh);
    ASSERT_EQ(4, lTriangles->GetPolygonCount());
    const KFbxLayer* lNew = lTriangles->GetLayer(0);
    EXPECT_EQ((std::vector<int>{4, 4, 4, 9}), Ints(lNew->GetMaterials()->GetIndexArray()));
    EXPECT_EQ((std::vector<int>{70, 70, 70, 71}), Ints(lNew->GetPolygonGroups()->GetDirectArray()));
    EXPECT_EQ(2, lNew->GetSmoothing()->GetDirectArray().GetCount());
    // Normals by control point are neither emptied nor extended.
    EXPECT_EQ(6, lNew->GetNormals()->GetDirectArray().GetCount());
}

// The strip gives (0,1,2), (2,3,0), (0,3,5), (3,4,5). Edge e, which starts at source vertex e,
// moves to the new position of that vertex followed by e + 1: edge 2 goes to 3 and edge 5 goes to
// 8. The three diagonals then follow, at the positions 2, 4 and 7 where 2-0, 3-0 and 3-5 start.
TEST_F(ConverterTest, HexagonEdgesAreRemappedAndItsDiagonalsAppended)
{
    KFbxMesh* lMesh = MakeMesh(6, {{0, 1, 2, 3, 4, 5}});
    lMesh->SetEdgeCount(6);
    for (int e = 0; e < 6; ++e)
    {
        lMesh->SetEdgeAt(e, e);
    }
    KFbxMesh* lTriangles = mConverter->TriangulateMesh(lMesh);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 9, 10, 8, 2, 4, 7}), Edges(lTriangles));
}

// Source polygon-vertex positions are 0 to 2 for the first triangle, 3 to 4 for the dropped pair
// and 5 to 7 for the last triangle. Edges 5, 6 and 7 therefore become 3, 4 and 5. The values 42
// and -3 name no position and pass through unchanged, while 3 and 4 become -1.
TEST_F(ConverterTest, TrianglesKeepTheirEdgesAndBadEdgesAndShortPolygonsChangeNothingElse)
{
    // A two-vertex polygon between two triangles is dropped; the triangle
    // after it still reads its own vertices. The dropped polygon's edges
    // (positions 3 and 4) must not land on the second triangle's corners.
    KFbxMesh* lMesh = MakeMesh(6, {{0, 1, 2}, {3, 4}, {3, 4, 5}});
    const int kEdges[] = {0, 1, 2, 5, 6, 7, 42, -3, 3, 4};
    lMesh->SetEdgeCount(10);
    for (int e = 0; e < 10; ++e)
    {
        lMesh->SetEdgeAt(e, kEdges[e]);
    }
    KFbxMesh* lTriangles = mConverter->TriangulateMesh(lMesh);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), Polygons(lTriangles));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 42, -3, -1, -1}), Edges(lTriangles));
}

// A cube with 6 quads has 24 corners. After the split, each corner becomes its own control point.
// A shape must have 24 normals, one per polygon vertex, before the split is allowed.
TEST_F(ConverterTest, CubeSplitPerPolygonVertexCarriesItsClusterWeights)
{
    KFbxMesh* lCube = MakeMesh(8, {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
    lCube->InitNormals(24);
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    lCluster->SetLinkMode(KFbxCluster::eADDITIVE);
    // Control point 3 is bound with weight 0.5 in additive mode. The new skin must carry that
    // weight to every corner that used point 3.
    lCluster->AddControlPointIndex(3, 0.5);
    lCube->AddCluster(lCluster);

    // A shape without per-polygon-vertex normals is refused before any change.
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(8);
    lShape->InitNormals();
    // The first shape added gets index 0.
    ASSERT_EQ(0, lCube->AddShape(lShape, "s"));
    // At this point the shape's normals are one per control point. The split is refused, and the
    // point count shows the mesh was left untouched.
    EXPECT_FALSE(mConverter->SplitMeshPerPolygonVertex(lCube));
    EXPECT_EQ(8, lCube->GetControlPointsCount());
    // With 24 normals the shape now matches the polygon-vertex count, so the next split can
    // proceed.
    lShape->InitNormals(24);

    // Corner order is captured before the split, so that new point i can be checked against the x
    // of the source point its corner named.
    const std::vector<int> lCorners = Polygons(lCube);
    ASSERT_TRUE(mConverter->SplitMeshPerPolygonVertex(lCube));
    ASSERT_EQ(24, lCube->GetControlPointsCount());
    EXPECT_EQ(24, lShape->GetControlPointsCount());
    // After the split, each point is used by exactly one corner, so per-polygon-vertex normals are
    // reported as mapped by control point.
    EXPECT_EQ(KFbxLayerElement::eBY_CONTROL_POINT, lCube->GetLayer(0)->GetNormals()->GetMappingMode());
    std::vector<int> lIdentity(24);
    for (int i = 0; i < 24; ++i)
    {
        lIdentity[size_t(i)] = i;
        // Each new point is a copy of the control point its corner named.
        EXPECT_EQ(double(lCorners[size_t(i)]), lCube->GetControlPoints()[i][0]) << i;
    }
    // Corner i now uses point i, giving polygons that read 0 to 23 in order.
    EXPECT_EQ(lIdentity, Polygons(lCube));

    KFbxSkin* lSkin = static_cast<KFbxSkin*>(lCube->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    ASSERT_EQ(1, lSkin->GetClusterCount());
    const KFbxCluster* lNew = lSkin->GetCluster(0);
    EXPECT_EQ(KFbxCluster::eADDITIVE, lNew->GetLinkMode());
    ASSERT_EQ(3, lNew->GetControlPointIndicesCount());
    // Control point 3 is corner 3 of the first face, corner 1 of the fifth
    // and corner 0 of the sixth.
    const int kExpected[] = {3, 17, 20};
    // The three corners that used point 3 each receive the original 0.5 weight, with no splitting
    // or summing.
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(kExpected[k], lNew->GetControlPointIndices()[k]);
        EXPECT_DOUBLE_EQ(0.5, lNew->GetControlPointWeights()[k]);
    }
}

// Skin transfer through a hand-made point mapping: old mesh points on the
// source side, new points on the destination side.
struct SkinCase
{
    // Label printed by SCOPED_TRACE, so a failure shows which case broke.
    const char* mName;
    // Link mode given to every source cluster. eNORMALIZE is expected to come back as eTOTAL1 on
    // the transferred clusters.
    KFbxCluster::ELinkMode mMode;
    // Per old cluster: (old point, weight) bindings.
    std::vector<std::vector<std::pair<int, double>>> mClusters;
    // (old point, new point, weight) relations.
    std::vector<std::tuple<int, int, double>> mMapping;
    // Per new cluster: (new point, weight).
    std::vector<std::vector<std::pair<int, double>>> mExpected;
};

// Case traces. First case: 0.5 at old point 0, times the 0.5 relation to new point 1, gives 0.25;
// old point 1 is bound to no cluster and adds nothing. Second case: weights 2 and 6 on one point
// become 2/8 and 6/8. Third case: the relation weights sum to -0.0625 + 0.5625 + 0.5625 - 0.0625 =
// 1.0. Fourth case: old point 4 lies beyond the four mapped points and -1 is negative, so only
// point 1 survives.
TEST_F(ConverterTest, SkinTransferPushesClusterWeightsThroughTheMapping)
{
    const SkinCase kCases[] = {
        {"additive halfway sample", KFbxCluster::eADDITIVE, {{{0, 0.5}}}, {{0, 1, 0.5}, {1, 1, 0.5}}, {{{1, 0.25}}}},
        {"normalize mode sums to one",
         KFbxCluster::eNORMALIZE,
         {{{0, 2.0}}, {{0, 6.0}}},
         {{0, 0, 1.0}},
         {{{0, 0.25}}, {{0, 0.75}}}},
        {"cardinal weights count by magnitude",
         KFbxCluster::eADDITIVE,
         {{{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}}},
         {{0, 2, -0.0625}, {1, 2, 0.5625}, {2, 2, 0.5625}, {3, 2, -0.0625}},
         {{{2, 1.0}}}},
        {"unreached points and bad indices give nothing",
         KFbxCluster::eADDITIVE,
         {{{1, 1.0}, {4, 1.0}, {-1, 1.0}}},
         {{0, 0, 1.0}, {1, 1, 1.0}, {2, 2, 1.0}, {3, 3, 1.0}},
         {{{1, 1.0}}}},
    };
    for (const SkinCase& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        // Both meshes have 4 points and no polygons, which matches the 4 by 4 mapping built below.
        KFbxMesh* lOld = MakeMesh(4, {});
        KFbxMesh* lNew = MakeMesh(4, {});
        KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
        for (const auto& lBindings : lCase.mClusters)
        {
            KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
            lCluster->SetLinkMode(lCase.mMode);
            lCluster->SetLink(lBone);
            for (const auto& lBinding : lBindings)
            {
                lCluster->AddControlPointIndex(lBinding.first, lBinding.second);
            }
            lOld->AddCluster(lCluster);
        }
        // The mapping has 4 source (old) points and 4 destination (new) points. Each relation adds
        // one weighted link from an old point to a new point.
        KWeightedMapping lMapping(4, 4);
        for (const auto& lRelation : lCase.mMapping)
        {
            lMapping.AddRelation(std::get<0>(lRelation), std::get<1>(lRelation), std::get<2>(lRelation));
        }
        mConverter->ConvertSkin(lOld, lNew, lMapping);

        // The transfer must produce exactly one deformer on the new mesh, holding all the
        // clusters.
        ASSERT_EQ(1, lNew->GetDeformerCount());
        KFbxSkin* lSkin = static_cast<KFbxSkin*>(lNew->GetDeformerOfType(0, KFbxDeformer::eSKIN));
        ASSERT_EQ(int(lCase.mExpected.size()), lSkin->GetClusterCount());
        for (int c = 0; c < lSkin->GetClusterCount(); ++c)
        {
            const KFbxCluster* lCluster = lSkin->GetCluster(c);
            // Each new cluster keeps the link node of its source cluster.
            EXPECT_EQ(lBone, lCluster->GetLink());
            EXPECT_EQ(lCase.mMode == KFbxCluster::eNORMALIZE ? KFbxCluster::eTOTAL1 : lCase.mMode,
                      lCluster->GetLinkMode());
            const auto& lExpected = lCase.mExpected[size_t(c)];
            ASSERT_EQ(int(lExpected.size()), lCluster->GetControlPointIndicesCount());
            for (size_t k = 0; k < lExpected.size(); ++k)
            {
                EXPECT_EQ(lExpected[k].first, lCluster->GetControlPointIndices()[k]);
                EXPECT_DOUBLE_EQ(lExpected[k].second, lCluster->GetControlPointWeights()[k]);
            }
        }
        // The old skin is left as it was.
        KFbxSkin* lOldSkin = static_cast<KFbxSkin*>(lOld->GetDeformerOfType(0, KFbxDeformer::eSKIN));
        // Transfer must not add to, remove from, or alter the source skin's cluster count.
        EXPECT_EQ(int(lCase.mClusters.size()), lOldSkin->GetClusterCount());
    }
}

// The old mesh has no skin, so transfer clears the stale cluster's skin from the new mesh and
// leaves it with no deformers at all.
TEST_F(ConverterTest, SkinTransferWithoutSkinRemovesTheNewGeometrysSkins)
{
    KFbxMesh* lOld = MakeMesh(2, {});
    KFbxMesh* lNew = MakeMesh(2, {});
    lNew->AddCluster(KFbxCluster::Create(mManager, "stale"));
    KWeightedMapping lMapping(2, 2);
    mConverter->ConvertSkin(lOld, lNew, lMapping);
    EXPECT_EQ(0, lNew->GetDeformerCount());
}

// A quad mesh with one shape, one cluster and a shape key on the take "walk" is replaced on its
// node by a two-triangle mesh. The shape, its keyed animation and the skin must move across with
// it.
TEST_F(ConverterTest, InPlaceTriangulationKeepsShapesTheirAnimationAndTheSkin)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxMesh* lMesh = MakeMesh(4, {{0, 1, 2, 3}});
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(4);
    ASSERT_EQ(0, lMesh->AddShape(lShape, "smile"));
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    lCluster->AddControlPointIndex(2, 1.0);
    lMesh->AddCluster(lCluster);
    lNode->SetNodeAttribute(lMesh);
    KFbxTakeNode* lWalk = lNode->AddTakeNode("walk");
    // Channel 0 of take "walk" receives one linear key of 40 at one second, so that its transfer
    // can be checked below.
    KFCurve* lChannel = lMesh->GetShapeChannel(lWalk, 0);
    ASSERT_NE(nullptr, lChannel);
    KFCurveKey lKey;
    lKey.Init();
    lKey.Set(Seconds(1.0), 40.0f, KFCURVE_INTERPOLATION_LINEAR);
    lChannel->KeyAdd(Seconds(1.0), lKey);

    ASSERT_TRUE(mConverter->TriangulateInPlace(lNode));
    KFbxMesh* lNew = lNode->GetMesh();
    ASSERT_NE(nullptr, lNew);
    // Triangulation in place installs a different mesh object, not the old one modified.
    ASSERT_NE(lMesh, lNew);
    // The old mesh is replaced, not kept beside the new one.
    EXPECT_EQ(1, lNode->GetNodeAttributeCount());
    EXPECT_EQ(2, lNew->GetPolygonCount());
    ASSERT_EQ(1, lNew->GetShapeCount());
    EXPECT_STREQ("smile", lNew->GetShapeName(0));
    // Take node 1 is the "walk" take added above, after the default take 0. Its key must arrive on
    // the new mesh's channel with the same value.
    KFCurve* lNewChannel = lNew->GetShapeChannel(lNode->GetTakeNode(1), 0);
    ASSERT_NE(nullptr, lNewChannel);
    ASSERT_EQ(1, lNewChannel->KeyGetCount());
    EXPECT_EQ(40.0f, lNewChannel->KeyGetValue(0));
    // The default take's channel is the fresh one made at attachment.
    KFCurve* lDefault = lNew->GetShapeChannel(lNode->GetTakeNode(0), 0);
    ASSERT_NE(nullptr, lDefault);
    EXPECT_EQ(0, lDefault->KeyGetCount());
    ASSERT_EQ(1, lNew->GetDeformerCountOfType(KFbxDeformer::eSKIN));
    KFbxSkin* lSkin = static_cast<KFbxSkin*>(lNew->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    ASSERT_EQ(1, lSkin->GetClusterCount());
    // Control point 2 of a quad stays point 2 after triangulation, so the cluster index is
    // unchanged.
    EXPECT_EQ(2, lSkin->GetCluster(0)->GetControlPointIndices()[0]);
}

// Both in-place triangulation and attribute replacement must return false on a node holding a
// camera, and must leave the camera attached. A node with no attribute is refused as well.
TEST_F(ConverterTest, InPlaceTriangulationRefusesOtherAttributesAndLeavesThemAlone)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "cam");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    lNode->SetNodeAttribute(lCamera);
    EXPECT_FALSE(mConverter->TriangulateInPlace(lNode));
    EXPECT_EQ(lCamera, lNode->GetNodeAttribute());
    EXPECT_FALSE(mConverter->TriangulateInPlace(KFbxNode::Create(mManager, "empty")));
    EXPECT_FALSE(mConverter->ReplaceNodeAttribute(lNode, MakeMesh(0, {})));
    EXPECT_EQ(lCamera, lNode->GetNodeAttribute());
}
} // namespace

namespace {
// A 4 x 4 patch of one kind in both directions on the plane z = 0, point
// (u, v) at (u, v).
KFbxPatch* MakePatch(KFbxSdkManager* pManager, KFbxPatch::EType pType, int pStep)
{
    // With 4 points per direction, point i is at (i % 4, i / 4, 0); for example, point 6 is at (2,
    // 1, 0). Callers rely on that layout for expected positions.
    KFbxPatch* lPatch = KFbxPatch::Create(pManager, "p");
    lPatch->InitControlPoints(4, pType, 4, pType);
    lPatch->SetStep(pStep, pStep);
    for (int i = 0; i < 16; ++i)
    {
        lPatch->GetControlPoints()[i] = KVector4(i % 4, i / 4, 0.0, 1.0);
    }
    return lPatch;
}

// Looks up each corner's UV through the polygon's texture UV index. It reads exactly three corners
// per polygon, so it is only valid on triangle meshes with UVs on layer 0.
std::vector<KVector2> UVsOf(const KFbxMesh* pMesh)
{
    const KDynamicArray& lDirect = pMesh->GetLayer(0)->GetUVs()->GetDirectArray();
    const KVector2* lData = static_cast<const KVector2*>(lDirect.GetData());
    std::vector<KVector2> lOut;
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        for (int v = 0; v < 3; ++v)
        {
            lOut.push_back(lData[pMesh->GetTextureUVIndex(p, v)]);
        }
    }
    return lOut;
}

// Step 2 in each direction gives 3 by 3 = 9 samples and 2 by 2 cells, at 2 triangles per cell, for
// 8 polygons. The first cell is cut into (0,3,1) and (1,3,4).
TEST_F(ConverterTest, OpenBSplinePatchBecomesNinePointsAndEightTriangles)
{
    KFbxPatch* lPatch = MakePatch(mManager, KFbxPatch::eBSPLINE, 2);
    KFbxMesh* lMesh = mConverter->TessellatePatch(lPatch);
    ASSERT_NE(nullptr, lMesh);
    ASSERT_EQ(9, lMesh->GetControlPointsCount());
    ASSERT_EQ(8, lMesh->GetPolygonCount());
    const std::vector<int> lPolygons = Polygons(lMesh);
    EXPECT_EQ((std::vector<int>{0, 3, 1, 1, 3, 4}), std::vector<int>(lPolygons.begin(), lPolygons.begin() + 6));
    // Every polygon vertex's UV is its grid position over 0 .. 1.
    const std::vector<KVector2> lUVs = UVsOf(lMesh);
    // Sample k lies at column k % 3 and row k / 3, so its UV is those values over 2. For example,
    // point 4 maps to (0.5, 0.5).
    for (size_t i = 0; i < lPolygons.size(); ++i)
    {
        EXPECT_DOUBLE_EQ((lPolygons[i] % 3) / 2.0, lUVs[i][0]) << i;
        EXPECT_DOUBLE_EQ((lPolygons[i] / 3) / 2.0, lUVs[i][1]) << i;
    }
    for (int i = 0; i < 9; ++i)
    {
        // Points and normals come out with w equal to 1. All z values stay on the patch's plane to
        // within 1e-12.
        EXPECT_EQ(1.0, lMesh->GetControlPoints()[i][3]);
        EXPECT_EQ(1.0, lMesh->GetNormals()[i][3]);
        EXPECT_NEAR(0.0, lMesh->GetControlPoints()[i][2], 1e-12);
    }
    // The patch has no skin, so the mesh gets no deformers, and the source patch keeps its 16
    // points.
    EXPECT_EQ(0, lMesh->GetDeformerCount());
    EXPECT_EQ(16, lPatch->GetControlPointsCount());
}

TEST_F(ConverterTest, ClosedDirectionGetsAClosingCellWithItsUVsReordered)
{
    KFbxPatch* lPatch = MakePatch(mManager, KFbxPatch::eBSPLINE, 2);
    // The patch is re-initialised as cardinal in U and B-spline in V, with step (1, 2) and closed
    // in U. That gives 4 samples across U and 3 rows, for 12 points.
    lPatch->InitControlPoints(4, KFbxPatch::eCARDINAL, 4, KFbxPatch::eBSPLINE);
    lPatch->SetStep(1, 2);
    lPatch->SetClosed(true, false);
    KFbxMesh* lMesh = mConverter->TessellatePatch(lPatch);
    ASSERT_NE(nullptr, lMesh);
    ASSERT_EQ(12, lMesh->GetControlPointsCount());
    // Four cells per row over two rows.
    ASSERT_EQ(16, lMesh->GetPolygonCount());
    // Each cell owns four direct UV entries, so entries 12 to 15 belong to the fourth cell of the
    // first row, the cell that closes U.
    const KVector2* lDirect = static_cast<const KVector2*>(lMesh->GetLayer(0)->GetUVs()->GetDirectArray().GetData());
    // The fourth cell of the first row: a (0.75, 0), then d, c, b.
    const double kClosing[4][2] = {{0.75, 0.0}, {1.0, 0.5}, {0.75, 0.5}, {1.0, 0.0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_DOUBLE_EQ(kClosing[k][0], lDirect[12 + k][0]) << k;
        EXPECT_DOUBLE_EQ(kClosing[k][1], lDirect[12 + k][1]) << k;
    }
    // Its triangles join point 3 back to point 0.
    EXPECT_EQ(3, lMesh->GetPolygonVertex(6, 0));
    EXPECT_EQ(7, lMesh->GetPolygonVertex(6, 1));
    EXPECT_EQ(0, lMesh->GetPolygonVertex(6, 2));
}

// The patch node is replaced by a mesh. Layer materials, both shapes, and the first skin must all
// follow it onto the sampled points.
TEST_F(ConverterTest, ConvertedPatchNodeKeepsLayersShapesAndFirstSkin)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxPatch* lPatch = MakePatch(mManager, KFbxPatch::eBSPLINE, 2);
    lPatch->CreateLayer();
    KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
    lMaterials->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lPatch->GetLayer(0)->SetMaterials(lMaterials);
    // A matching shape lifted by 1, and one with the wrong point count.
    KFbxShape* lLifted = KFbxShape::Create(mManager, "");
    lLifted->InitControlPoints(16);
    for (int i = 0; i < 16; ++i)
    {
        lLifted->GetControlPoints()[i] = KVector4(i % 4, i / 4, 1.0, 1.0);
    }
    KFbxShape* lShort = KFbxShape::Create(mManager, "");
    lShort->InitControlPoints(3);
    ASSERT_EQ(0, lPatch->AddShape(lLifted, "lift"));
    // The 3-point shape does not match the patch. It is still carried across, with points equal to
    // the base mesh's, as the loop below checks for x and z.
    ASSERT_EQ(1, lPatch->AddShape(lShort, "short"));
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    lCluster->SetLinkMode(KFbxCluster::eADDITIVE);
    for (int i = 0; i < 16; ++i)
    {
        // All 16 points are bound with weight 1. Any mix of them sampled onto the 9 new points
        // must therefore still give a weight of 1.
        lCluster->AddControlPointIndex(i, 1.0);
    }
    lPatch->AddCluster(lCluster);
    lNode->SetNodeAttribute(lPatch);

    ASSERT_TRUE(mConverter->TriangulateInPlace(lNode));
    KFbxMesh* lMesh = lNode->GetMesh();
    ASSERT_NE(nullptr, lMesh);
    EXPECT_EQ(KFbxLayerElement::eALL_SAME, lMesh->GetLayer(0)->GetMaterials()->GetMappingMode());
    ASSERT_EQ(2, lMesh->GetShapeCount());
    EXPECT_STREQ("lift", lMesh->GetShapeName(0));
    EXPECT_STREQ("short", lMesh->GetShapeName(1));
    for (int i = 0; i < 9; ++i)
    {
        const KVector4& lPoint = lMesh->GetControlPoints()[i];
        EXPECT_NEAR(lPoint[2] + 1.0, lMesh->GetShape(0)->GetControlPoints()[i][2], 1e-12);
        EXPECT_NEAR(lPoint[0], lMesh->GetShape(1)->GetControlPoints()[i][0], 1e-12);
        EXPECT_NEAR(lPoint[2], lMesh->GetShape(1)->GetControlPoints()[i][2], 1e-12);
    }
    ASSERT_EQ(1, lMesh->GetDeformerCountOfType(KFbxDeformer::eSKIN));
    const KFbxCluster* lNew = static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxDeformer::eSKIN))->GetCluster(0);
    ASSERT_EQ(9, lNew->GetControlPointIndicesCount());
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_NEAR(1.0, lNew->GetControlPointWeights()[k], 1e-12);
    }
}

// Neither patch can be sampled. Each node must keep its patch, and the patch must keep its u count
// times 4 points: 8 for the first case and 4 for the second.
TEST_F(ConverterTest, SurfacesThatCannotBeSampledAreRefusedAndKept)
{
    const struct
    {
        const char* mName;
        int mUCount;
        KFbxPatch::EType mType;
        int mStep;
    } kCases[] = {
        {"fewer points than the order", 2, KFbxPatch::eBEZIER, 2},
        {"a single linear column with step 0", 1, KFbxPatch::eLINEAR, 0},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        KFbxNode* lNode = KFbxNode::Create(mManager, "n");
        KFbxPatch* lPatch = KFbxPatch::Create(mManager, "p");
        lPatch->InitControlPoints(lCase.mUCount, lCase.mType, 4, KFbxPatch::eBSPLINE);
        lPatch->SetStep(lCase.mStep, 2);
        lNode->SetNodeAttribute(lPatch);
        EXPECT_FALSE(mConverter->TriangulateInPlace(lNode));
        EXPECT_EQ(lPatch, lNode->GetNodeAttribute());
        EXPECT_EQ(lCase.mUCount * 4, lPatch->GetControlPointsCount());
    }
}

TEST_F(ConverterTest, NurbWeightsDoNotReachTheMesh)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "n");
    lNurb->SetOrder(4, 4);
    lNurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
    // Eight knots, four 0s then four 1s, match 4 points at order 4 in each direction.
    const double kKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int k = 0; k < 8; ++k)
    {
        lNurb->GetUKnotVector()[k] = kKnots[k];
        lNurb->GetVKnotVector()[k] = kKnots[k];
    }
    lNurb->SetStep(2, 2);
    for (int i = 0; i < 16; ++i)
    {
        // Every control point carries w = 2, so the check below shows the mesh gets w = 1 while
        // the NURB keeps 2.
        lNurb->GetControlPoints()[i] = KVector4(i % 4, i / 4, 0.0, 2.0);
    }
    KFbxMesh* lMesh = mConverter->TessellateNurb(lNurb);
    ASSERT_NE(nullptr, lMesh);
    // There is one normal per mesh point, and at least a 2 by 2 sampling.
    ASSERT_EQ(lMesh->GetControlPointsCount(), lMesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount());
    ASSERT_GE(lMesh->GetControlPointsCount(), 4);
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i)
    {
        EXPECT_EQ(1.0, lMesh->GetControlPoints()[i][3]);
        EXPECT_EQ(1.0, lMesh->GetNormals()[i][3]);
    }
    EXPECT_EQ(2.0, lNurb->GetControlPoints()[0][3]);

    // An order the sampler has no table for is refused.
    lNurb->SetOrder(5, 4);
    EXPECT_EQ(nullptr, mConverter->TessellateNurb(lNurb));
}
} // namespace

namespace {
// An open 3 x 2 NURBS surface of orders 2 and 2, point i at (i, 10 i, 0, 2),
// U knots 0 .. 4 and V knots 10 .. 13.
KFbxNurbsSurface* MakeSurface(KFbxSdkManager* pManager, bool pFlip)
{
    // With 3 by 2 points at order 2, the U knot vector has 3 + 2 = 5 entries (0 to 4) and the V
    // knot vector has 2 + 2 = 4 entries (10 to 13).
    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(pManager, "s");
    lSurface->SetOrder(2, 2);
    lSurface->InitControlPoints(3, KFbxNurb::eOPEN, 2, KFbxNurb::eOPEN);
    lSurface->SetFlipNormals(pFlip);
    for (int i = 0; i < 6; ++i)
    {
        lSurface->GetControlPoints()[i] = KVector4(i, 10.0 * i, 0.0, 2.0);
    }
    for (int k = 0; k < lSurface->GetUKnotCount(); ++k)
    {
        lSurface->GetUKnotVector()[k] = k;
    }
    for (int k = 0; k < lSurface->GetVKnotCount(); ++k)
    {
        lSurface->GetVKnotVector()[k] = 10.0 + k;
    }
    return lSurface;
}

// The x values of the points, in storage order. Tests use them to follow how a UV exchange
// reorders the grid.
std::vector<double> Xs(const KFbxGeometryBase* pGeometry)
{
    std::vector<double> lOut;
    for (int i = 0; i < pGeometry->GetControlPointsCount(); ++i)
    {
        lOut.push_back(pGeometry->GetControlPoints()[i][0]);
    }
    return lOut;
}

std::vector<double> Knots(const double* pKnots, int pCount)
{
    return std::vector<double>(pKnots, pKnots + pCount);
}

// The flipped surface converts with its grid unchanged: 3 by 2 points, the same U knots, and w set
// to 1 while the source keeps 2. The unflipped one comes back exchanged, with counts, orders and
// V-to-U knots swapped.
TEST_F(ConverterTest, SurfaceBecomesNurbExchangedUnlessItFlipsItsNormals)
{
    KFbxNurbsSurface* lFlipped = MakeSurface(mManager, true);
    KFbxNurb* lSame = mConverter->ConvertNurbsSurfaceToNurb(lFlipped);
    ASSERT_NE(nullptr, lSame);
    EXPECT_EQ(3, lSame->GetUCount());
    EXPECT_EQ(2, lSame->GetVCount());
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5}), Xs(lSame));
    EXPECT_EQ(Knots(lFlipped->GetUKnotVector(), 5), Knots(lSame->GetUKnotVector(), lSame->GetUKnotCount()));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(1.0, lSame->GetControlPoints()[i][3]);
    }
    EXPECT_EQ(2.0, lFlipped->GetControlPoints()[0][3]);

    KFbxNurbsSurface* lPlain = MakeSurface(mManager, false);
    lPlain->SetOrder(3, 2);
    // The surface is re-initialised after the new U order. The V knots are then refilled from 10,
    // so the exchanged U knots can be checked as 10 to 13.
    lPlain->InitControlPoints(3, KFbxNurb::eOPEN, 2, KFbxNurb::eOPEN);
    for (int i = 0; i < 6; ++i)
    {
        lPlain->GetControlPoints()[i] = KVector4(i, 0.0, 0.0, 1.0);
    }
    for (int k = 0; k < lPlain->GetVKnotCount(); ++k)
    {
        lPlain->GetVKnotVector()[k] = 10.0 + k;
    }
    KFbxNurb* lSwapped = mConverter->ConvertNurbsSurfaceToNurb(lPlain);
    ASSERT_NE(nullptr, lSwapped);
    EXPECT_EQ(2, lSwapped->GetUCount());
    EXPECT_EQ(3, lSwapped->GetVCount());
    EXPECT_EQ(2, lSwapped->GetUOrder());
    EXPECT_EQ(3, lSwapped->GetVOrder());
    // With U varying fastest, old point u + 3v moves to v + 2u. Read in new order, this gives 0,
    // 3, 1, 4, 2, 5.
    EXPECT_EQ((std::vector<double>{0, 3, 1, 4, 2, 5}), Xs(lSwapped));
    EXPECT_EQ((std::vector<double>{10, 11, 12, 13}), Knots(lSwapped->GetUKnotVector(), lSwapped->GetUKnotCount()));
}

TEST_F(ConverterTest, SkinOnlyExchangeTransposesIndicesShapesAndGridTogether)
{
    KFbxNurbsSurface* lSurface = MakeSurface(mManager, false);
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    lCluster->AddControlPointIndex(4, 1.0);
    lCluster->AddControlPointIndex(17, 1.0);
    lSurface->AddCluster(lCluster);
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(6);
    for (int i = 0; i < 6; ++i)
    {
        lShape->GetControlPoints()[i] = KVector4(i, 0.0, 0.0, 1.0);
    }
    ASSERT_EQ(0, lSurface->AddShape(lShape, "bulge"));

    // With both flags false, the copy keeps the source's point order.
    KFbxNurbsSurface* lPlainCopy = mConverter->SwapNurbsSurfaceUV(lSurface, false, false);
    ASSERT_NE(nullptr, lPlainCopy);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5}), Xs(lPlainCopy));

    // With the second flag true, the point order changes while the U count reads 3. The cluster
    // indices inside the grid and the shape points are reordered the same way, and the source
    // cluster and shape stay as they were.
    KFbxNurbsSurface* lCopy = mConverter->SwapNurbsSurfaceUV(lSurface, false, true);
    ASSERT_NE(nullptr, lCopy);
    EXPECT_EQ(3, lCopy->GetUCount());
    KFbxSkin* lSkin = static_cast<KFbxSkin*>(lCopy->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    ASSERT_NE(nullptr, lSkin);
    const KFbxCluster* lNew = lSkin->GetCluster(0);
    ASSERT_EQ(2, lNew->GetControlPointIndicesCount());
    // Column 1 of row 1 moves to 3; an index outside the grid stays.
    EXPECT_EQ(3, lNew->GetControlPointIndices()[0]);
    EXPECT_EQ(17, lNew->GetControlPointIndices()[1]);
    ASSERT_EQ(1, lCopy->GetShapeCount());
    // The shape's points are reordered in step with the base points, so their x lists match.
    EXPECT_EQ(Xs(lCopy), Xs(lCopy->GetShape(0)));
    EXPECT_NE(Xs(lSurface), Xs(lCopy));
    // The given surface is left alone.
    EXPECT_EQ(4, lCluster->GetControlPointIndices()[0]);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3, 4, 5}), Xs(lShape));
}

// A 3 by 2 NURB with orders (3, 2), open in U and closed in V, gets every per-direction property
// swapped. Its grid is transposed the same way as the surface's.
TEST_F(ConverterTest, NurbExchangeSwapsOrdersKnotsMultiplicitiesAndGrid)
{
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "n");
    lNurb->SetOrder(3, 2);
    lNurb->InitControlPoints(3, KFbxNurb::eOPEN, 2, KFbxNurb::eCLOSED);
    for (int i = 0; i < 6; ++i)
    {
        lNurb->GetControlPoints()[i] = KVector4(i, 0.0, 0.0, 1.0);
    }
    for (int k = 0; k < lNurb->GetUKnotCount(); ++k)
    {
        lNurb->GetUKnotVector()[k] = k;
    }
    for (int k = 0; k < lNurb->GetVKnotCount(); ++k)
    {
        lNurb->GetVKnotVector()[k] = 10.0 + k;
    }
    // Only U multiplicity 2 and V multiplicity 1 are set. The other entries read back as 1 in the
    // swapped copy, giving V {1, 1, 3} and U {1, 2}.
    lNurb->GetUMultiplicityVector()[2] = 3;
    lNurb->GetVMultiplicityVector()[1] = 2;

    KFbxNurb* lSwapped = mConverter->SwapNurbUV(lNurb, true, false);
    ASSERT_NE(nullptr, lSwapped);
    EXPECT_EQ(2, lSwapped->GetUCount());
    EXPECT_EQ(3, lSwapped->GetVCount());
    EXPECT_EQ(2, lSwapped->GetUOrder());
    EXPECT_EQ(3, lSwapped->GetVOrder());
    EXPECT_EQ(KFbxNurb::eCLOSED, lSwapped->GetNurbUType());
    EXPECT_EQ(KFbxNurb::eOPEN, lSwapped->GetNurbVType());
    EXPECT_EQ(Knots(lNurb->GetVKnotVector(), lNurb->GetVKnotCount()),
              Knots(lSwapped->GetUKnotVector(), lSwapped->GetUKnotCount()));
    EXPECT_EQ(Knots(lNurb->GetUKnotVector(), lNurb->GetUKnotCount()),
              Knots(lSwapped->GetVKnotVector(), lSwapped->GetVKnotCount()));
    EXPECT_EQ((std::vector<int>{1, 2}),
              std::vector<int>(lSwapped->GetUMultiplicityVector(), lSwapped->GetUMultiplicityVector() + 2));
    EXPECT_EQ((std::vector<int>{1, 1, 3}),
              std::vector<int>(lSwapped->GetVMultiplicityVector(), lSwapped->GetVMultiplicityVector() + 3));
    EXPECT_EQ((std::vector<double>{0, 3, 1, 4, 2, 5}), Xs(lSwapped));
}

// A NURBS surface node is tessellated into a mesh that replaces it as the node's only attribute. A
// surface that cannot be sampled leaves its node as it was, and a camera node is refused by the
// surface conversion.
TEST_F(ConverterTest, NurbsSurfaceNodeIsTessellatedThroughANurb)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxNurbsSurface* lSurface = MakeSurface(mManager, true);
    lSurface->SetStep(1, 1);
    lNode->SetNodeAttribute(lSurface);
    ASSERT_TRUE(mConverter->TriangulateInPlace(lNode));
    KFbxMesh* lMesh = lNode->GetMesh();
    ASSERT_NE(nullptr, lMesh);
    EXPECT_EQ(1, lNode->GetNodeAttributeCount());
    EXPECT_GT(lMesh->GetPolygonCount(), 0);

    // A surface of order 5 cannot be sampled: the node keeps it, not a NURB.
    KFbxNode* lRefused = KFbxNode::Create(mManager, "r");
    KFbxNurbsSurface* lHighOrder = KFbxNurbsSurface::Create(mManager, "h");
    lHighOrder->SetOrder(5, 2);
    lHighOrder->InitControlPoints(5, KFbxNurb::eOPEN, 2, KFbxNurb::eOPEN);
    lRefused->SetNodeAttribute(lHighOrder);
    EXPECT_FALSE(mConverter->TriangulateInPlace(lRefused));
    EXPECT_EQ(lHighOrder, lRefused->GetNodeAttribute());
    EXPECT_EQ(1, lRefused->GetNodeAttributeCount());

    KFbxNode* lCameraNode = KFbxNode::Create(mManager, "cam");
    lCameraNode->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
    EXPECT_FALSE(mConverter->ConvertNurbsSurfaceInPlace(lCameraNode));
}
} // namespace

namespace {
// Two curves are attached to the surface: one flat (dimension 2) and one in space (dimension 3),
// each with a single point (1, 2, 3). The exchange swaps the first two coordinates of the flat
// curve only, on the copy's curves.
TEST_F(ConverterTest, ExchangedSurfaceSwapsItsTwoDimensionalTrimCurvesOnly)
{
    KFbxNurbsSurface* lSurface = MakeSurface(mManager, false);
    KFbxNurbsCurve* lCurves[2] = {};
    for (int d = 0; d < 2; ++d)
    {
        KFbxNode* lNode = KFbxNode::Create(mManager, d == 0 ? "flat" : "space");
        lCurves[d] = KFbxNurbsCurve::Create(mManager, "");
        lCurves[d]->SetDimension(d == 0 ? 2 : 3);
        lCurves[d]->InitControlPoints(1);
        lCurves[d]->GetControlPoints()[0] = KVector4(1.0, 2.0, 3.0, 1.0);
        lNode->SetNodeAttribute(lCurves[d]);
        // Each curve's node is connected to the surface as a source. The copy is expected to keep
        // both connections, in the same order.
        ASSERT_TRUE(lSurface->ConnectSrcOnce(lNode));
    }
    KFbxNurbsSurface* lCopy = mConverter->SwapNurbsSurfaceUV(lSurface, true, false);
    ASSERT_NE(nullptr, lCopy);
    ASSERT_EQ(2, GetSrcNodeCount(lCopy));
    const KVector4& lFlat = GetSrcNode(lCopy, 0)->GetNurbsCurve()->GetControlPoints()[0];
    const KVector4& lSpace = GetSrcNode(lCopy, 1)->GetNurbsCurve()->GetControlPoints()[0];
    EXPECT_EQ(2.0, lFlat[0]);
    EXPECT_EQ(1.0, lFlat[1]);
    EXPECT_EQ(1.0, lSpace[0]);
    EXPECT_EQ(2.0, lSpace[1]);
    // The source's flat curve still reads x = 1, so the swap touched only the copy's curves.
    EXPECT_EQ(1.0, lCurves[0]->GetControlPoints()[0][0]);
}
} // namespace
