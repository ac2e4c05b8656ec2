// Mesh deformation without a window: skinning in each link mode against bones
// moved in the default take, shape blending by take curves, and vertex-cache
// playback from point caches and chunked caches written into a temporary folder.
#include "mesh_deform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/components/chunkedcachefixture.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// Absolute tolerance for the double-precision point components that the deformers produce.
constexpr double kTolerance = 1e-9;

struct Xyz
{
    // Plain expected coordinates. Only x, y and z are compared; the fourth component is checked
    // separately where a test cares.
    double x, y, z;
};

// Ignores actual[3]. Callers that care about w compare it on their own.
void expectPoint(const Xyz& expected, const KVector4& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual[0], kTolerance) << what;
    EXPECT_NEAR(expected.y, actual[1], kTolerance) << what;
    EXPECT_NEAR(expected.z, actual[2], kTolerance) << what;
}

// All objects are created through the mManager that the base fixture supplies. The helpers build a
// mesh node and bones, then wire skins and clusters onto the mesh in the order the tests call
// them.
class MeshDeformTest : public objtest::ManagerTest
{
protected:
    // A mesh node whose control points are (1, 0, 0), (2, 0, 0), ... with w 1.
    KFbxNode* meshNode(int count)
    {
        // Point i is placed at (i + 1, 0, 0), so every test can trace its expected positions from
        // an x of 1, 2, 3 and so on.
        KFbxMesh* mesh = KFbxMesh::Create(mManager, "mesh");
        mesh->InitControlPoints(count);
        for (int i = 0; i < count; ++i)
        {
            mesh->GetControlPoints()[i] = KVector4(i + 1.0, 0.0, 0.0, 1.0);
        }
        KFbxNode* node = KFbxNode::Create(mManager, "meshNode");
        node->SetNodeAttribute(mesh);
        return node;
    }

    // The static_cast is only sound for nodes whose attribute is a mesh, as it is for nodes made
    // by meshNode.
    static KFbxMesh* meshOf(KFbxNode* node) { return static_cast<KFbxMesh*>(node->GetNodeAttribute()); }

    // A node placed by its default take's curves.
    KFbxNode* bone(const Xyz& translation, double rotationZ = 0.0)
    {
        KFbxNode* node = KFbxNode::Create(mManager, "bone");
        place(node, translation, rotationZ);
        return node;
    }

    // Only translation and Z rotation are written, each narrowed to float by the curve. Tests call
    // this after addCluster, so the bind records the earlier pose and skinning sees the new one.
    static void place(KFbxNode* node, const Xyz& translation, double rotationZ = 0.0)
    {
        KFbxTakeNode* take = node->GetDefaultTakeNode();
        take->GetTranslationX()->SetValue(static_cast<float>(translation.x));
        take->GetTranslationY()->SetValue(static_cast<float>(translation.y));
        take->GetTranslationZ()->SetValue(static_cast<float>(translation.z));
        take->GetRotationZ()->SetValue(static_cast<float>(rotationZ));
        node->InvalidateTransformCaches();
    }

    // Each call adds one more skin deformer to the same mesh; a mesh can end up with several.
    KFbxSkin* addSkin(KFbxNode* node)
    {
        KFbxSkin* skin = KFbxSkin::Create(mManager, "skin");
        meshOf(node)->AddDeformer(skin);
        return skin;
    }

    // A cluster bound with the link where it stands now and the mesh at the
    // identity.
    KFbxCluster* addCluster(KFbxSkin* skin, KFbxNode* link, KFbxCluster::ELinkMode mode,
                            const std::vector<std::pair<int, double>>& weights)
    {
        // A null link skips both SetLink and the link matrix. The cluster then has weights but no
        // bone, which the "unlinked cluster ignored" case relies on.
        KFbxCluster* cluster = KFbxCluster::Create(mManager, "cluster");
        cluster->SetLinkMode(mode);
        if (link)
        {
            cluster->SetLink(link);
            // Records the link's global transform at time 0 as its bind pose, so moving the bone
            // afterwards is what the skin sees as displacement.
            cluster->SetTransformLinkMatrix(link->GetGlobalFromCurrentTake(KTime(0)));
        }
        for (const auto& w : weights)
        {
            cluster->AddControlPointIndex(w.first, w.second);
        }
        // Without this connection the cluster is not part of the skin, and its weights would have
        // no effect.
        EXPECT_TRUE(skin->ConnectSrcObject(cluster));
        return cluster;
    }

    // Deforms a copy of the control points in place, leaving the mesh's own points untouched so
    // the same node can be skinned again. Global defaults to the identity.
    static std::vector<KVector4> skinned(KFbxNode* node, const KTransformMatrix& global = KTransformMatrix())
    {
        KFbxMesh* mesh = meshOf(node);
        std::vector<KVector4> points(mesh->GetControlPoints(),
                                     mesh->GetControlPoints() + mesh->GetControlPointsCount());
        applySkinDeformation(global, mesh, KTime(0), points.data(), nullptr);
        return points;
    }
};

// The elements 0..15 are doubled, then each diagonal element gets 1 from increaseDiagonal and
// another 1 from the identity added by accumulateMatrix. For example, element 10 ends at 22 and
// element 11 at 22.
TEST_F(MeshDeformTest, MatrixRoutinesWorkOnAllSixteenElements)
{
    KTransformMatrix m;
    for (int i = 0; i < 16; ++i)
    {
        m.mData[i] = i;
    }
    multiplyAllElements(m, 2.0);
    increaseDiagonal(m, 1.0);
    KTransformMatrix other;
    accumulateMatrix(m, other);
    for (int i = 0; i < 16; ++i)
    {
        // In the flat 16-element layout the diagonal is at indices 0, 5, 10 and 15, exactly the
        // indices in range that are divisible by 5.
        const bool diagonal = i % 5 == 0;
        EXPECT_EQ(2.0 * i + (diagonal ? 2.0 : 0.0), m.mData[i]) << i;
    }
}

// Every cluster is given the node's own global as its mesh and associate matrices, and its link is
// bound where it stands. Nothing has moved since binding, so each point must come back as it went
// in, despite the node's placement, Z turn and geometric offset.
TEST_F(MeshDeformTest, BindPoseReturnsTheInputInEveryLinkMode)
{
    for (KFbxCluster::ELinkMode mode : {KFbxCluster::eNORMALIZE, KFbxCluster::eADDITIVE, KFbxCluster::eTOTAL1})
    {
        SCOPED_TRACE(mode);
        KFbxNode* node = meshNode(3);
        place(node, {10, 0, 0}, 30);
        // The same (0, 1, 0) geometric shift is rebuilt as offset and folded into the global
        // passed to the deformer.
        node->SetGeometricTranslation(0, KVector4(0, 1, 0, 0));
        KTransformMatrix offset;
        offset.SetToTranslation(KVector4(0, 1, 0, 0));
        const KTransformMatrix nodeGlobal = node->GetGlobalFromCurrentTake(KTime(0));

        KFbxSkin* skin = addSkin(node);
        KFbxNode* first = bone({1, 2, 3}, 90);
        KFbxNode* second = bone({-4, 0, 1}, -45);
        for (KFbxCluster* cluster : {addCluster(skin, first, mode, {{0, 0.25}, {1, 0.5}, {2, 1.0}}),
                                     addCluster(skin, second, mode, {{1, 0.5}, {2, 0.5}})})
        {
            cluster->SetTransformMatrix(nodeGlobal);
            cluster->SetTransformAssociateModelMatrix(nodeGlobal);
        }
        const std::vector<KVector4> points = skinned(node, nodeGlobal * offset);
        for (int i = 0; i < 3; ++i)
        {
            expectPoint({i + 1.0, 0, 0}, points[i], "point " + std::to_string(i));
        }
    }
}

TEST_F(MeshDeformTest, MovedBonesInEachLinkMode)
{
    struct Binding
    {
        int bone; // 0 moves by (2, 0, 0), 1 by (0, 4, 0), 2 turns 90 degrees about Z; -1 no link
        int point;
        double weight;
    };
    struct Case
    {
        const char* name;
        KFbxCluster::ELinkMode mode;
        std::vector<Binding> bindings;
        Xyz expected; // where point 0, at (1, 0, 0), ends
        double w;     // and its fourth component
    };
    // Traces for point (1, 0, 0). Normalize averages 0.5*(3, 0, 0) + 0.5*(1, 4, 0) = (2, 2, 0). A
    // lone 0.25 is scaled up to the whole move, giving (3, 0, 0), and the unlinked 0.75 does not
    // count. Total one gives 0.25*(3, 0, 0) + 0.75*(1, 0, 0) = (1.5, 0, 0), with w left at the
    // remainder 0.75.
    const Case cases[] = {
        {"normalize: weighted mean", KFbxCluster::eNORMALIZE, {{0, 0, 0.5}, {1, 0, 0.5}}, {2, 2, 0}, 0},
        {"normalize: one cluster at its transform", KFbxCluster::eNORMALIZE, {{0, 0, 0.25}}, {3, 0, 0}, 0},
        {"normalize: unlinked cluster ignored", KFbxCluster::eNORMALIZE, {{0, 0, 0.25}, {-1, 0, 0.75}}, {3, 0, 0}, 0},
        {"total one: rest takes the remainder", KFbxCluster::eTOTAL1, {{0, 0, 0.25}}, {1.5, 0, 0}, 0.75},
        // Turned first, then moved by half of (2, 0, 0) with the weight.
        {"additive: composed in cluster order", KFbxCluster::eADDITIVE, {{2, 0, 1.0}, {0, 0, 0.5}}, {1, 1, 0}, 0},
        {"additive: zero weight leaves the point", KFbxCluster::eADDITIVE, {{0, 0, 0.0}}, {1, 0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KFbxNode* node = meshNode(1);
        KFbxSkin* skin = addSkin(node);
        // All three bones start at the origin, so the bind poses recorded by addCluster are the
        // origin.
        KFbxNode* bones[] = {bone({0, 0, 0}), bone({0, 0, 0}), bone({0, 0, 0})};
        for (const Binding& b : c.bindings)
        {
            addCluster(skin, b.bone < 0 ? nullptr : bones[b.bone], c.mode, {{b.point, b.weight}});
        }
        // These moves must come after the clusters are added. Moving the bones first would bind
        // them at their new places and leave no displacement to skin.
        place(bones[0], {2, 0, 0});
        place(bones[1], {0, 4, 0});
        place(bones[2], {0, 0, 0}, 90);
        const std::vector<KVector4> points = skinned(node);
        expectPoint(c.expected, points[0], c.name);
        EXPECT_NEAR(c.w, points[0][3], kTolerance);
    }
}

TEST_F(MeshDeformTest, UnevenlyScaledTurnedBoneCarriesTheSkinExactly)
{
    // The bone, bound at the origin, is now scaled (2, 1, 1), turned 45 degrees
    // and moved: the mesh-to-bone product shears, and the points must follow
    // the bone's own transform exactly.
    KFbxNode* node = meshNode(2);
    KFbxNode* link = bone({0, 0, 0});
    addCluster(addSkin(node), link, KFbxCluster::eNORMALIZE, {{0, 1.0}, {1, 1.0}});
    // Scaling is set before place, whose cache invalidation then comes after every curve change on
    // the link.
    link->GetDefaultTakeNode()->GetScalingX()->SetValue(2.0f);
    place(link, {1, 2, 0}, 45);
    const std::vector<KVector4> points = skinned(node);
    const double half = std::sqrt(0.5);
    // Point 0 at (1, 0, 0) is scaled to (2, 0, 0), turned 45 degrees to (2h, 2h, 0) and moved to
    // (1 + 2h, 2 + 2h, 0). Point 1 starts at x = 2 and so doubles the turned part.
    expectPoint({1 + 2 * half, 2 + 2 * half, 0}, points[0], "point 0");
    expectPoint({1 + 4 * half, 2 + 4 * half, 0}, points[1], "point 1");
}

TEST_F(MeshDeformTest, OnlyAdditiveClustersMeasureFromTheirAssociateModel)
{
    // The associate model moved by (0, 0, 3) since binding, the link stayed:
    // seen from the associate model the link moved back by that much.
    const struct
    {
        KFbxCluster::ELinkMode mode;
        Xyz expected;
    } cases[] = {{KFbxCluster::eADDITIVE, {1, 0, -3}}, {KFbxCluster::eNORMALIZE, {1, 0, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        KFbxNode* node = meshNode(1);
        KFbxNode* associate = bone({0, 0, 0});
        // The link is bound at (5, 0, 0) and never moved, so any shift of the point comes from the
        // associate model alone.
        KFbxCluster* cluster = addCluster(addSkin(node), bone({5, 0, 0}), c.mode, {{0, 1.0}});
        cluster->SetAssociateModel(associate);
        place(associate, {0, 0, 3});
        expectPoint(c.expected, skinned(node)[0], "point 0");
    }
}

// The first skin has no clusters at all. The 1.5 result is the total-one blend 0.25*(3, 0, 0) +
// 0.75*(1, 0, 0), so the mode was taken from the second skin's cluster.
TEST_F(MeshDeformTest, LinkModeComesFromTheFirstClusterOfAnySkin)
{
    KFbxNode* node = meshNode(1);
    addSkin(node);
    KFbxNode* link = bone({0, 0, 0});
    addCluster(addSkin(node), link, KFbxCluster::eTOTAL1, {{0, 0.25}});
    place(link, {2, 0, 0});
    expectPoint({1.5, 0, 0}, skinned(node)[0], "total one");
}

TEST_F(MeshDeformTest, ClusterIndicesOutsideTheMeshAreSkipped)
{
    KFbxNode* node = meshNode(2);
    KFbxNode* link = bone({0, 0, 0});
    KFbxCluster* cluster = addCluster(addSkin(node), link, KFbxCluster::eNORMALIZE, {});
    // The index and weight arrays are written directly, so out-of-range values reach the deformer
    // as they are.
    ASSERT_TRUE(cluster->SetControlPointIndicesCount(4));
    const int indices[] = {-1, 2, 1000000, 1};
    for (int k = 0; k < 4; ++k)
    {
        cluster->GetControlPointIndices()[k] = indices[k];
        cluster->GetControlPointWeights()[k] = 1.0;
    }
    // Of the four entries only index 1 fits a two-point mesh: -1, 2 and 1000000 are passed over.
    // Point 0 is listed nowhere and stays put.
    place(link, {0, 3, 0});
    const std::vector<KVector4> points = skinned(node);
    expectPoint({1, 0, 0}, points[0], "untouched");
    expectPoint({2, 3, 0}, points[1], "moved");
}

TEST_F(MeshDeformTest, ShapesBlendByTheirCurvesInTheCurrentTake)
{
    KFbxNode* node = meshNode(3);
    KFbxMesh* mesh = meshOf(node);
    // Each shape moves every point it has by its own offset.
    const Xyz offsets[] = {{0, 2, 0}, {0, 0, 4}, {6, 0, 0}};
    const int pointCounts[] = {3, 3, 2};
    for (int s = 0; s < 3; ++s)
    {
        KFbxShape* shape = KFbxShape::Create(mManager, "");
        shape->InitControlPoints(pointCounts[s]);
        for (int j = 0; j < pointCounts[s]; ++j)
        {
            // Each shape point is its rest point plus the shape's offset, so a shape's difference
            // from the mesh is exactly that offset.
            shape->GetControlPoints()[j] = KVector4(j + 1.0 + offsets[s].x, offsets[s].y, offsets[s].z, 1.0);
        }
        // AddShape returns the new shape's index, which must match s because channels are later
        // looked up by index.
        ASSERT_EQ(s, mesh->AddShape(shape, ("shape" + std::to_string(s)).c_str()));
    }
    struct Case
    {
        const char* name;
        float weights[3];
        Xyz point1; // point 1 rests at (2, 0, 0)
        Xyz point2; // point 2 rests at (3, 0, 0); the short shape does not hold it
    };
    // Weights run to 100: 50 moves a point by half its offset, (0, 1, 0). With two shapes at 100
    // their differences add to (0, 2, 4). The two-point shape at 100 moves point 1 by (6, 0, 0) to
    // (8, 0, 0), and point 2 stays at rest.
    const Case cases[] = {
        {"half way", {50, 0, 0}, {2, 1, 0}, {3, 1, 0}},
        {"two shapes add their differences", {100, 100, 0}, {2, 2, 4}, {3, 2, 4}},
        {"short shape moves the points it has", {0, 0, 100}, {8, 0, 0}, {3, 0, 0}},
    };
    KFbxTakeNode* take = node->GetCurrentTakeNode();
    for (const Case& c : cases)
    {
        for (int s = 0; s < 3; ++s)
        {
            mesh->GetShapeChannel(take, s)->SetValue(c.weights[s]);
        }
        // A fresh copy for each case, since applyShapeBlending overwrites the array it is given.
        std::vector<KVector4> points(mesh->GetControlPoints(), mesh->GetControlPoints() + 3);
        applyShapeBlending(node, mesh, KTime(0), points.data());
        expectPoint(c.point1, points[1], c.name);
        expectPoint(c.point2, points[2], c.name);
    }

    // The curves are evaluated at the time, in the node's current take only: a
    // shape without a curve there stays out.
    mesh->GetShapeChannel(take, 2)->SetValue(0.0f);
    KFCurve* curve = mesh->GetShapeChannel(take, 0);
    // Keys run from 0 at time 0 to 100 at one second, so the blend at one second moves point 1 by
    // the full (0, 2, 0).
    curve->KeyAppendFast(KTime(0), 0.0f);
    curve->KeyAppendFast(KTIME_ONE_SECOND, 100.0f);
    std::vector<KVector4> points(mesh->GetControlPoints(), mesh->GetControlPoints() + 3);
    applyShapeBlending(node, mesh, KTIME_ONE_SECOND, points.data());
    expectPoint({2, 2, 0}, points[1], "keyed curve at one second");

    node->AddTakeNode("walk");
    ASSERT_TRUE(node->SetCurrentTakeNode("walk"));
    // The new current take has no curve for shape 0. Point 1 stays at rest although the default
    // take's curve still reads 100 at one second.
    mesh->RemoveShapeChannel(node->GetCurrentTakeNode(), 0);
    points.assign(mesh->GetControlPoints(), mesh->GetControlPoints() + 3);
    applyShapeBlending(node, mesh, KTIME_ONE_SECOND, points.data());
    expectPoint({2, 0, 0}, points[1], "no curve in the current take");
}

// Adds deformers that play point caches from files written into a temporary folder owned by the
// fixture.
class CachePlaybackTest : public MeshDeformTest
{
protected:
    // A mesh of the given point count whose first deformer plays the cache.
    KFbxNode* cachedMesh(int count, KFbxCache* cache, const char* channel)
    {
        KFbxNode* node = meshNode(count);
        KFbxVertexCacheDeformer* deformer = KFbxVertexCacheDeformer::Create(mManager, "cache");
        // With a null cache the deformer is still made, given a channel and switched on, so the
        // no-cache case can be tested.
        if (cache)
        {
            deformer->SetCache(cache);
        }
        deformer->SetCacheChannel(channel);
        deformer->SetActive(true);
        meshOf(node)->AddDeformer(deformer);
        return node;
    }

    KFbxCache* openCache(int format, const std::string& path)
    {
        KFbxCache* cache = KFbxCache::Create(mManager, "points");
        cache->SetCacheFileFormat(format);
        cache->SetCacheFileName("", path.c_str());
        // The cache is opened once and then read by several meshes in the same test.
        EXPECT_TRUE(cache->OpenFileForRead());
        return cache;
    }

    // Runs the full deformation path with an identity global, returning the points rather than
    // changing the mesh.
    static std::vector<KVector4> played(KFbxNode* node, KTime time)
    {
        return deformedControlPoints(node, time, KTransformMatrix(), nullptr);
    }

    TempFolder mFolder{"korvalen-deform-"};
};

TEST_F(CachePlaybackTest, PointCacheIsReadByFrame)
{
    const std::string path = mFolder.Path() + "/points.pc2";
    {
        awPointCache2IO file;
        ASSERT_TRUE(file.Open(path.c_str(), true));
        ASSERT_TRUE(file.WriteHeader(2, 3, 0.0f, 1.0f));
        for (int frame = 0; frame < 3; ++frame)
        {
            const float p = static_cast<float>(10 * frame);
            const float sample[6] = {p, p + 1, p + 2, p + 3, p + 4, p + 5};
            ASSERT_TRUE(file.WriteSample(frame, sample));
        }
    }
    KFbxCache* cache = openCache(KFbxCache::ePC2, path);
    KTime frameTwo;
    // This time names frame two, whose sample starts at 10 * 2 = 20, as the next checks trace.
    frameTwo.SetTime(0, 0, 0, 2);
    const std::vector<KVector4> points = played(cachedMesh(2, cache, ""), frameTwo);
    ASSERT_EQ(2u, points.size());
    expectPoint({20, 21, 22}, points[0], "frame 2");
    expectPoint({23, 24, 25}, points[1], "frame 2");
    // The fourth component comes back as 1 for a point read from the cache.
    EXPECT_EQ(1.0, points[1][3]);

    // A mesh of another point count cannot take the samples.
    expectPoint({3, 0, 0}, played(cachedMesh(3, cache, ""), frameTwo)[2], "wrong point count");
}

TEST_F(CachePlaybackTest, ChunkedCacheIsReadByChannel)
{
    // The first channel is written but never played; the test checks that selection by name
    // reaches channels after it.
    const std::vector<cachetest::Channel> channels = {
        {"first", "DoubleVectorArray", "Regular", 3000, 0, 6000, {0, 3000, 6000}},
        {"floats", "FloatVectorArray", "Regular", 3000, 0, 6000, {0, 3000, 6000}},
        {"doubles", "DoubleVectorArray", "Regular", 3000, 0, 6000, {0, 3000, 6000}},
    };
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "c", true, 250, channels));
    KFbxCache* cache = openCache(KFbxCache::eMC, mFolder.Path() + "/c.xml");
    for (size_t channel : {size_t(1), size_t(2)})
    {
        SCOPED_TRACE(channels[channel].name);
        const std::vector<KVector4> points =
            played(cachedMesh(2, cache, channels[channel].name.c_str()), KTIME_ONE_SECOND);
        for (size_t i = 0; i < 3; ++i)
        {
            // Point 1's components are elements 3 to 5 of the channel's sample, hence 3 + i. The
            // float channel gets a looser tolerance to allow for single precision.
            const double expected = cachetest::Value(channel, 6000, 3 + i);
            EXPECT_NEAR(expected, points[1][static_cast<int>(i)], channel == 1 ? 1e-4 : kTolerance) << i;
        }
    }
    // Three points cannot take the two-point sample, so point 2 keeps its own (3, 0, 0).
    expectPoint({3, 0, 0}, played(cachedMesh(3, cache, "doubles"), KTIME_ONE_SECOND)[2], "failed read");
}

TEST_F(CachePlaybackTest, ActiveCacheDeformerStopsShapesAndSkins)
{
    // Neither a cache whose read fails nor a missing cache lets the shapes and
    // skins in: the mesh is drawn from its own points.
    const std::string path = mFolder.Path() + "/short.pc2";
    {
        awPointCache2IO file;
        ASSERT_TRUE(file.Open(path.c_str(), true));
        // This file holds one point, and the meshes below have two, so its read fails.
        ASSERT_TRUE(file.WriteHeader(1, 1, 0.0f, 1.0f));
        const float sample[3] = {7, 7, 7};
        ASSERT_TRUE(file.WriteSample(0, sample));
    }
    KFbxCache* caches[] = {openCache(KFbxCache::ePC2, path), nullptr};
    for (KFbxCache* cache : caches)
    {
        SCOPED_TRACE(cache ? "failed read" : "no cache");
        KFbxNode* node = cachedMesh(2, cache, "");
        KFbxMesh* mesh = meshOf(node);
        KFbxShape* shape = KFbxShape::Create(mManager, "");
        shape->InitControlPoints(2);
        ASSERT_EQ(0, mesh->AddShape(shape, "flat"));
        // The shape's channel is set to 100 in the current take; the shape's points were never
        // set.
        mesh->GetShapeChannel(node->GetCurrentTakeNode(), 0)->SetValue(100.0f);
        KFbxNode* link = bone({0, 0, 0});
        addCluster(addSkin(node), link, KFbxCluster::eNORMALIZE, {{0, 1.0}, {1, 1.0}});
        place(link, {0, 5, 0});

        const std::vector<KVector4> points = played(node, KTime(0));
        expectPoint({1, 0, 0}, points[0], "own point");
        expectPoint({2, 0, 0}, points[1], "own point");

        // Switched off, the same mesh is blended flat and then moved.
        static_cast<KFbxVertexCacheDeformer*>(mesh->GetDeformerOfType(0, KFbxDeformer::eVERTEX_CACHE))
            ->SetActive(false);
        // Switched off, point 1 at (2, 0, 0) is blended fully to the shape's point, which lies at
        // the origin here, and then moved by the bone's (0, 5, 0).
        expectPoint({0, 5, 0}, played(node, KTime(0))[1], "deformed");
    }
}

} // namespace
