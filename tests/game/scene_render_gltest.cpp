// What the scene walk and the mesh drawing hand to OpenGL, captured in feedback
// mode through an orthographic view in which window coordinates are object
// coordinates shifted: the glyph of each node kind, the transforms of a chain
// and of poses, texture coordinates, and the texture objects of the records.
#include "gl_draw.h"
#include "gl_window.h"
#include "scene_render.h"
#include "small_stack.h"
#include "texture_record.h"

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The view spans kWidth by kHeight object units centred on the origin, and the viewport is the
// same size, so one object unit is one window pixel.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Half the depth range of the orthographic view: object z from -kDepth to kDepth maps onto window
// depth 1 down to 0.
constexpr double kDepth = 1000.0;
// Largest difference on any one axis, in object units, at which a drawn point still counts as an
// expected one.
constexpr double kTolerance = 1e-2;

// One vertex of a feedback record: its position turned back into object coordinates, its RGBA
// colour as fed back, and its first two texture coordinates.
struct Vertex
{
    double x, y, z;
    float colour[4];
    float uv[2];
};

struct Primitive
{
    // A line segment always holds two vertices; a polygon holds as many as the feedback listed.
    bool polygon; // else a line segment
    std::vector<Vertex> vertices;
};

// Runs the drawing in feedback mode and gives back its lines and polygons,
// with positions back in object coordinates.
std::vector<Primitive> capture(const std::function<void()>& draw)
{
    // Projection and modelview are reset on each call, so the drawing code starts from an identity
    // modelview and any matrices it pushes are its own.
    ensureGlWindow(kWidth, kHeight);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With this view, window x = object x + 160 and window y = object y + 120, and depth d = 0.5 -
    // z / 2000, so z = 500 gives d = 0.25.
    glOrtho(-kWidth / 2.0, kWidth / 2.0, -kHeight / 2.0, kHeight / 2.0, -kDepth, kDepth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With lighting off, the fed-back colour is the current colour that the drawing set. With
    // culling off, polygons of either winding stay in the feedback.
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    // A known colour and texture coordinate before drawing, so a vertex sent without its own shows
    // these values and not ones left by an earlier draw.
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glTexCoord2f(-7.0f, -7.0f);

    // Holds 1 << 20 floats; at 11 per vertex plus tokens, this is room for tens of thousands of
    // vertices.
    std::vector<GLfloat> buffer(1 << 20);
    // GL_3D_COLOR_TEXTURE gives, per vertex, x, y and z, four colour values and four texture
    // coordinates: the 11 floats that readVertex steps over.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative count if the
    // buffer overflowed.
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflow";
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    std::vector<Primitive> primitives;
    auto readVertex = [&](GLint& at) {
        Vertex v;
        v.x = buffer[at] - kWidth / 2.0;
        v.y = buffer[at + 1] - kHeight / 2.0;
        // Undoes the depth mapping: d = 0.25 gives (0.5 - 0.25) * 2 * 1000 = 500.
        v.z = (0.5 - buffer[at + 2]) * 2.0 * kDepth;
        for (int i = 0; i < 4; ++i)
            v.colour[i] = buffer[at + 3 + i];
        // Only s and t are kept; the r and q coordinates at +9 and +10 are skipped.
        v.uv[0] = buffer[at + 7];
        v.uv[1] = buffer[at + 8];
        at += 11;
        return v;
    };
    for (GLint at = 0; at < count;)
    {
        // Tokens are stored as floats in the buffer and are cast back to compare them with the
        // enum values.
        const GLint token = static_cast<GLint>(buffer[at++]);
        Primitive primitive;
        // A reset token differs from a line token only in restarting the stipple; both are
        // followed by exactly two vertices.
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
        {
            primitive.polygon = false;
            primitive.vertices.push_back(readVertex(at));
            primitive.vertices.push_back(readVertex(at));
        }
        else if (token == GL_POLYGON_TOKEN)
        {
            primitive.polygon = true;
            // A polygon token is followed by its vertex count, then by that many vertices.
            const GLint n = static_cast<GLint>(buffer[at++]);
            for (GLint i = 0; i < n; ++i)
                primitive.vertices.push_back(readVertex(at));
        }
        else
        {
            // Point, bitmap and pass-through records have other layouts, so parsing cannot go past
            // one and stops here.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        primitives.push_back(primitive);
    }
    return primitives;
}

// Joins every primitive's vertices into one list, in feedback order.
std::vector<Vertex> allVertices(const std::vector<Primitive>& primitives)
{
    std::vector<Vertex> vertices;
    for (const Primitive& p : primitives)
        vertices.insert(vertices.end(), p.vertices.begin(), p.vertices.end());
    return vertices;
}

bool near(const Vertex& v, double x, double y, double z)
{
    // Each axis is compared on its own against kTolerance, so the accepted region is a small cube,
    // not a sphere.
    return std::fabs(v.x - x) < kTolerance && std::fabs(v.y - y) < kTolerance && std::fabs(v.z - z) < kTolerance;
}

// The segments must be exactly these, in any order and either direction.
void expectSegments(const std::vector<Primitive>& primitives, std::vector<std::vector<double>> expected)
{
    // Each matched expectation is erased from this by-value copy. A segment expected twice must
    // therefore be drawn twice, and a second drawing of a segment expected once fails.
    ASSERT_EQ(expected.size(), primitives.size());
    for (const Primitive& p : primitives)
    {
        // Also needed before reading vertices 0 and 1, since a polygon could have other counts.
        ASSERT_FALSE(p.polygon);
        const Vertex& a = p.vertices[0];
        const Vertex& b = p.vertices[1];
        bool found = false;
        for (auto it = expected.begin(); it != expected.end() && !found; ++it)
        {
            const std::vector<double>& e = *it;
            // An expectation holds six numbers: x, y and z of one endpoint, then of the other.
            if ((near(a, e[0], e[1], e[2]) && near(b, e[3], e[4], e[5])) ||
                (near(b, e[0], e[1], e[2]) && near(a, e[3], e[4], e[5])))
            {
                expected.erase(it);
                found = true;
            }
        }
        EXPECT_TRUE(found) << "unexpected segment (" << a.x << ", " << a.y << ", " << a.z << ") to (" << b.x << ", "
                           << b.y << ", " << b.z << ")";
    }
}

// A cross of the given half size at the centre.
std::vector<std::vector<double>> cross(double x, double y, double z, double half)
{
    // Three axis-parallel segments of length 2 * half; cross(5, 6, 7, 3) gives (2, 6, 7)-(8, 6,
    // 7), (5, 3, 7)-(5, 9, 7) and (5, 6, 4)-(5, 6, 10).
    return {{x - half, y, z, x + half, y, z}, {x, y - half, z, x, y + half, z}, {x, y, z - half, x, y, z + half}};
}

// Checks red, green and blue of every vertex and ignores alpha; with no primitives it checks
// nothing.
void expectColour(const std::vector<Primitive>& primitives, float r, float g, float b)
{
    for (const Vertex& v : allVertices(primitives))
    {
        EXPECT_NEAR(r, v.colour[0], 1e-3);
        EXPECT_NEAR(g, v.colour[1], 1e-3);
        EXPECT_NEAR(b, v.colour[2], 1e-3);
    }
}

// Public: the case tables' builders reach the fixture through a reference.
class SceneRenderTest : public ::testing::Test
{
public:
    // Every test, and every case of the tests that loop over cases, starts from a new manager and
    // an empty scene.
    void SetUp() override
    {
        mManager = KFbxSdkManager::Create();
        mScene = KFbxScene::Create(mManager, "scene");
    }
    void TearDown() override { mManager->Destroy(); }

    // Puts a new node under parent, or under the scene's root when parent is null, with a default
    // translation that is the origin unless given.
    KFbxNode* addNode(KFbxNode* parent, const char* name, KFbxNodeAttribute* attribute = nullptr,
                      const KVector4& translation = KVector4(0, 0, 0, 0))
    {
        KFbxNode* node = KFbxNode::Create(mManager, name);
        if (attribute)
            node->SetNodeAttribute(attribute);
        node->SetDefaultTranslation(translation);
        (parent ? parent : mScene->GetRootNode())->AddChild(node);
        return node;
    }

    // Makes a skeleton attribute with an empty name and the given type, ready to pass to addNode.
    KFbxSkeleton* skeleton(KFbxSkeleton::ESkeletonType type)
    {
        KFbxSkeleton* attribute = KFbxSkeleton::Create(mManager, "");
        attribute->SetSkeletonType(type);
        return attribute;
    }

    std::vector<Primitive> drawScene()
    {
        // Renders the whole scene at time zero inside capture.
        return capture([&] { renderSceneAtTime(mScene, KTime(0), nullptr); });
    }

    KFbxSdkManager* mManager = nullptr;
    KFbxScene* mScene = nullptr;
};

TEST_F(SceneRenderTest, EachNodeKindDrawsItsGlyph)
{
    // A case's colour is checked only against what it draws, so the zeros of the cases that draw
    // nothing are never compared.
    struct Case
    {
        const char* name;
        std::function<void(SceneRenderTest&)> build;
        std::vector<std::vector<double>> segments;
        float colour[3];
    };
    const Case cases[] = {
        {"no attribute: a cross",
         [](SceneRenderTest& t) { t.addNode(nullptr, "n", nullptr, KVector4(5, 6, 7, 0)); },
         cross(5, 6, 7, 3),
         {1, 1, 1}},
        {"null attribute: nothing",
         [](SceneRenderTest& t) { t.addNode(nullptr, "n", KFbxNull::Create(t.mManager, "")); },
         {},
         {0, 0, 0}},
        {"limb node under a skeleton: a line from the parent",
         [](SceneRenderTest& t) {
             // The limb at local (0, 10, 0) sits globally at (1, 12, 3), so the expected line runs
             // from the root's (1, 2, 3) to there. The root adds no segment of its own.
             KFbxNode* root = t.addNode(nullptr, "root", t.skeleton(KFbxSkeleton::eROOT), KVector4(1, 2, 3, 0));
             t.addNode(root, "limb", t.skeleton(KFbxSkeleton::eLIMB_NODE), KVector4(0, 10, 0, 0));
         },
         {{1, 2, 3, 1, 12, 3}},
         {1, 0, 0}},
        {"limb node under a null: nothing",
         [](SceneRenderTest& t) {
             KFbxNode* parent = t.addNode(nullptr, "parent", KFbxNull::Create(t.mManager, ""));
             t.addNode(parent, "limb", t.skeleton(KFbxSkeleton::eLIMB_NODE), KVector4(0, 10, 0, 0));
         },
         {},
         {0, 0, 0}},
        {"limb (not a limb node) under a skeleton: nothing",
         [](SceneRenderTest& t) {
             KFbxNode* root = t.addNode(nullptr, "root", t.skeleton(KFbxSkeleton::eROOT));
             t.addNode(root, "limb", t.skeleton(KFbxSkeleton::eLIMB), KVector4(0, 10, 0, 0));
         },
         {},
         {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Resets the fixture so that each case builds in an empty scene; the fixture's own
        // TearDown releases the last case's scene.
        TearDown();
        SetUp();
        c.build(*this);
        const std::vector<Primitive> drawn = drawScene();
        expectSegments(drawn, c.segments);
        expectColour(drawn, c.colour[0], c.colour[1], c.colour[2]);
    }
}

TEST_F(SceneRenderTest, MarkerIsACyanCubeOfSizeTwo)
{
    addNode(nullptr, "marker", KFbxMarker::Create(mManager, ""), KVector4(10, 0, 0, 0));
    const std::vector<Primitive> drawn = drawScene();
    // Without this check, an empty result would pass the loops below without testing anything.
    ASSERT_FALSE(drawn.empty());
    expectColour(drawn, 0, 1, 1);
    // Each coordinate lies 1 from the centre (10, 0, 0), so every vertex is a corner of a cube of
    // side 2.
    for (const Vertex& v : allVertices(drawn))
    {
        EXPECT_NEAR(1.0, std::fabs(v.x - 10), kTolerance);
        EXPECT_NEAR(1.0, std::fabs(v.y), kTolerance);
        EXPECT_NEAR(1.0, std::fabs(v.z), kTolerance);
    }
}

TEST_F(SceneRenderTest, GeometricOffsetMovesOnlyTheNodesOwnGlyph)
{
    // The limb line starts at the skeleton root's transform without its offset.
    KFbxNode* root = addNode(nullptr, "root", skeleton(KFbxSkeleton::eROOT), KVector4(10, 0, 0, 0));
    root->SetGeometricTranslation(0, KVector4(0, 20, 0, 0));
    // The limb's line ends at (10, 0, 5): the root's (10, 0, 0) plus the limb's own (0, 0, 5),
    // with the root's geometric (0, 20, 0) left out.
    KFbxNode* limb = addNode(root, "limb", skeleton(KFbxSkeleton::eLIMB_NODE), KVector4(0, 0, 5, 0));
    // Scaled along X, then turned a quarter about Z, then moved up.
    KFbxNode* tip = addNode(limb, "tip", nullptr, KVector4(0, -30, 0, 0));
    tip->SetGeometricTranslation(0, KVector4(0, 20, 0, 0));
    tip->SetGeometricRotation(0, KVector4(0, 0, 90, 0));
    tip->SetGeometricScaling(0, KVector4(2, 1, 1, 0));

    // The tip sits globally at (10, -30, 5). Its X arm (±3, 0, 0) is scaled to (±6, 0, 0), turned
    // to (0, ±6, 0) and moved to (0, 20 ± 6, 0), which gives (10, -16, 5)-(10, -4, 5). The Y arm
    // ends up spanning x 7 to 13 at y -10, and the Z arm keeps z 2 to 8.
    expectSegments(drawScene(),
                   {{10, 0, 0, 10, 0, 5}, {10, -16, 5, 10, -4, 5}, {7, -10, 5, 13, -10, 5}, {10, -10, 2, 10, -10, 8}});
}

TEST_F(SceneRenderTest, PosesPlaceTheNodesTheyList)
{
    // parent (animated at x 10) with children a and b; b is in no pose. The
    // parent's geometric offset moves its own cross only.
    KFbxNode* parent = addNode(nullptr, "parent", nullptr, KVector4(10, 0, 0, 0));
    parent->SetGeometricTranslation(0, KVector4(0, 0, 7, 0));
    KFbxNode* a = addNode(parent, "a", nullptr, KVector4(0, 40, 0, 0));
    addNode(parent, "b", nullptr, KVector4(0, 5, 0, 0));
    // The expected crosses show that mData[13] and mData[12] hold the y and x translation: the
    // parent goes to y -20 and a to x 30.
    KMatrix4x4 parentMatrix;
    parentMatrix.mData[13] = -20;
    KMatrix4x4 aMatrix;
    aMatrix.mData[12] = 30;

    struct Case
    {
        const char* name;
        bool bind;
        double aX, aY; // where a's cross is centred
    };
    const Case cases[] = {
        // A bind pose's entries are global even when flagged local.
        {"bind pose", true, 30, 0},
        // A local entry of a rest pose sits on its parent's pose transform.
        {"rest pose", false, 30, -20},
    };
    // Both poses go into the same scene, so the bind pose is pose 0 and the rest pose is pose 1.
    // The assertion below checks that index i is the pose just added.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        KFbxPose* pose = KFbxPose::Create(mManager, cases[i].name);
        pose->SetIsBindPose(cases[i].bind);
        ASSERT_GE(pose->Add(parent, parentMatrix), 0);
        ASSERT_GE(pose->Add(a, aMatrix, true), 0);
        EXPECT_TRUE(mScene->ConnectSrcObject(pose));
        ASSERT_EQ(pose, mScene->GetPose(i));

        // The parent's cross is centred at its pose translation (0, -20, 0) plus its geometric (0,
        // 0, 7).
        std::vector<std::vector<double>> expected = cross(0, -20, 7, 3);
        // In the rest pose, a's local (30, 0, 0) is added to the parent's pose (0, -20, 0), giving
        // (30, -20). The bind pose takes (30, 0) as given.
        for (const auto& s : cross(cases[i].aX, cases[i].aY, 0, 3))
            expected.push_back(s);
        // b, listed in neither pose, stays at its animated transform.
        for (const auto& s : cross(10, 5, 0, 3))
            expected.push_back(s);
        // b's expected (10, 5, 0) is its parent's animated (10, 0, 0) plus its own (0, 5, 0); the
        // parent's pose translation plays no part.
        expectSegments(capture([&] { renderSceneInPose(mScene, KTime(0), i, nullptr); }), expected);
    }
}

TEST_F(SceneRenderTest, CameraGlyphFollowsRollAndLookAtTarget)
{
    // A camera at the origin with no rotation gives the straight glyph to which each case's
    // mapping is applied.
    KFbxNode* camera = addNode(nullptr, "camera", KFbxCamera::Create(mManager, ""));
    const std::vector<Vertex> straight = allVertices(drawScene());
    // 60 vertices make 30 segments: ten for each outline and ten between them.
    ASSERT_EQ(60u, straight.size()) << "two outlines of ten and ten joining lines";
    // Draws again only to check the colour; the vertex list above stays the reference.
    expectColour(drawScene(), 1, 1, 1);

    struct Case
    {
        const char* name;
        double roll;
        bool target;
        double rotationZ; // of the camera's node
        // Where the straight glyph's point (x, y, z) is drawn.
        std::function<Vertex(const Vertex&)> turn;
    };
    // Sends (x, y, z) to (-y, x, z), so the glyph's +X end is carried to +Y.
    const auto quarterTurnAboutZ = [](const Vertex& v) { return Vertex{-v.y, v.x, v.z, {}, {}}; };
    const Case cases[] = {
        {"rolled a quarter turn about X", 90, false, 0,
         [](const Vertex& v) {
             // A quarter roll about X sends (x, y, z) to (x, -z, y).
             return Vertex{v.x, -v.z, v.y, {}, {}};
         }},
        {"turned towards a target straight above", 0, true, 0, quarterTurnAboutZ},
        {"no target: the node's own rotation", 0, false, 90, quarterTurnAboutZ},
    };
    // The target at (0, 50, 0) lies along +Y from the camera, the direction to which
    // quarterTurnAboutZ sends +X.
    KFbxNode* target = addNode(nullptr, "target", KFbxNull::Create(mManager, ""), KVector4(0, 50, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case sets roll, target and rotation, so nothing from an earlier case carries over.
        camera->GetCurrentTakeNode()->GetCameraRoll()->SetValue(static_cast<float>(c.roll));
        camera->SetLookAtTarget(c.target ? target : nullptr);
        camera->SetDefaultRotation(KVector4(0, 0, c.rotationZ, 0));
        std::vector<Vertex> drawn = allVertices(drawScene());
        ASSERT_EQ(straight.size(), drawn.size());
        // Each expected point removes one matching drawn vertex, so a point that the glyph shares
        // between segments must appear as often turned as straight.
        for (const Vertex& v : straight)
        {
            const Vertex want = c.turn(v);
            auto it = drawn.begin();
            while (it != drawn.end() && !near(*it, want.x, want.y, want.z))
                ++it;
            ASSERT_NE(drawn.end(), it) << "missing (" << want.x << ", " << want.y << ", " << want.z << ")";
            drawn.erase(it);
        }
    }
}

TEST_F(SceneRenderTest, LightGlyphsTakeTheirColourAndConeFromTheTake)
{
    struct Case
    {
        const char* name;
        KFbxLight::ELightType type;
        float cone;
        double radius; // of a point light's sphere, or a spot light cone's base
    };
    // Spot radius: tan(π · 60 / 360) · 15 = tan(30°) · 15 ≈ 8.66, that is, half the cone angle
    // over the height of 15 to which the vertices are held below.
    const Case cases[] = {
        {"point light: a sphere", KFbxLight::ePOINT, 60, 10},
        {"spot light: a cone along the node's Y", KFbxLight::eSPOT, 60, std::tan(3.1416 * 60 / 360) * 15},
        {"spot light with a closed cone", KFbxLight::eSPOT, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KFbxLight* light = KFbxLight::Create(mManager, "");
        light->SetLightType(c.type);
        KFbxNode* node = addNode(nullptr, "light", light);
        KFbxTakeNode* take = node->GetCurrentTakeNode();
        // Colour and cone angle are set on the node's current take; the colour expected below is
        // exactly these three values.
        take->GetColorR()->SetValue(0.5f);
        take->GetColorG()->SetValue(0.25f);
        take->GetColorB()->SetValue(0.75f);
        take->GetLightConeAngle()->SetValue(c.cone);

        const std::vector<Primitive> drawn = drawScene();
        ASSERT_FALSE(drawn.empty());
        expectColour(drawn, 0.5f, 0.25f, 0.75f);
        double widest = 0;
        for (const Vertex& v : allVertices(drawn))
        {
            // A spot light's vertices must lie between y 0 and 15, and their widest distance from
            // the Y axis must equal the base radius. With a closed cone, every vertex lies on the
            // axis.
            if (c.type == KFbxLight::eSPOT)
            {
                EXPECT_GT(v.y, -kTolerance);
                EXPECT_LT(v.y, 15 + kTolerance);
                widest = std::max(widest, std::hypot(v.x, v.z));
            }
            else
            {
                // Every vertex of a point light lies at the sphere's radius from the node's
                // origin.
                EXPECT_NEAR(c.radius, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), kTolerance);
                // Set so that the final check also holds for the sphere, whose radius is already
                // checked at each vertex.
                widest = c.radius;
            }
        }
        EXPECT_NEAR(c.radius, widest, kTolerance);
    }
}

TEST_F(SceneRenderTest, NodeConnectedUnderSeveralParentsIsDrawnOnce)
{
    // A file's connections can put a node under more than one parent. A ladder
    // of levels whose nodes are each under both nodes of the level above would
    // be walked once per path, twice as often per level, if every parent led
    // to its children again.
    const int levels = 3;
    // Holds the level just built; each node of the next level goes under both of its nodes.
    std::vector<KFbxNode*> above;
    std::vector<KFbxNode*> all;
    for (int level = 0; level < levels; ++level)
    {
        std::vector<KFbxNode*> here;
        for (int side = 0; side < 2; ++side)
        {
            // The left node of each level sits at x -20 and the right one at x 20, both at y 30,
            // with z equal to the level.
            KFbxNode* node =
                addNode(above.empty() ? nullptr : above[0], "n", nullptr, KVector4(side * 40 - 20, 30, level, 0));
            if (!above.empty())
            {
                // The connection adds a second parent, the right node above; the assertion after
                // the loop checks that the bottom-left node then has two node destinations.
                EXPECT_TRUE(above[1]->ConnectSrcObject(node));
            }
            here.push_back(node);
            all.push_back(node);
        }
        above = here;
    }
    // Two node destinations, one for each parent. A walk that followed every parent would reach
    // each bottom node four times.
    ASSERT_EQ(2, above[0]->GetDstObjectCount(KFbxNode::ClassId));

    // Each node is drawn once, at its own global transform.
    std::vector<std::vector<double>> expected;
    for (KFbxNode* node : all)
    {
        // The expected place is the global transform that the SDK gives from the current take at
        // time zero, through whichever parent it resolves.
        const KVector4 at = node->GetGlobalFromCurrentTake(KTime(0)).GetTranslation();
        for (const auto& s : cross(at[0], at[1], at[2], 3))
            expected.push_back(s);
    }
    expectSegments(drawScene(), expected);
}

TEST_F(SceneRenderTest, WalkThroughAVeryDeepChainKeepsToItsOwnStack)
{
    // Deep enough that a walk recursing once per level could not fit in the
    // small stack of the thread below.
    const int depth = 20000;
    // 2 MiB for 20000 levels leaves about 105 bytes per level.
    const size_t stackBytes = 2 * 1024 * 1024;
    std::vector<KFbxNode*> chain(depth);
    for (int i = 0; i < depth; ++i)
    {
        chain[i] = KFbxNode::Create(mManager, "");
        // Each node gets a null attribute, so it draws nothing.
        chain[i]->SetNodeAttribute(KFbxNull::Create(mManager, ""));
    }
    // Joined from the bottom up so that no join has ancestors to check.
    for (int i = depth - 2; i >= 0; --i)
        chain[i]->AddChild(chain[i + 1]);
    // Attaching the top last hangs the whole finished chain under the root in one step.
    mScene->GetRootNode()->AddChild(chain[0]);

    // Null nodes draw nothing, so this walk needs no GL context.
    runOnSmallStack(stackBytes, [this] { renderSceneAtTime(mScene, KTime(0), nullptr); });

    // The walk reaches the bottom: a node without an attribute there draws.
    addNode(chain[depth - 1], "last", nullptr, KVector4(0, 0, 0, 0));
    // All translations are zero, so the added node's cross is at the origin and is the only thing
    // drawn.
    expectSegments(drawScene(), cross(0, 0, 0, 3));
}

// Corners go counter-clockwise from the origin; SetUp scales them by 20 to (0, 0), (20, 0), (20,
// 20) and (0, 20).
constexpr double kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Four distinct UVs made of halving fractions, which are exact in float, so drawn UVs can be
// compared with exact equality.
constexpr double kUVs[4][2] = {{0.125, 0.25}, {0.5, 0.75}, {0.625, 0.875}, {0.375, 0.0625}};

// A mesh of a unit square's four corners scaled by 20, one polygon, with
// diffuse UVs and a diffuse texture on layer 0.
class MeshDrawingTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ensureGlWindow(kWidth, kHeight);
        mManager = KFbxSdkManager::Create();
        mMesh = KFbxMesh::Create(mManager, "mesh");
        mTexture = KFbxTexture::Create(mManager, "texture");
        mOther = KFbxTexture::Create(mManager, "other");
        // Each point has w = 1 and z = 0.
        for (int i = 0; i < 4; ++i)
            mPoints.push_back(KVector4(kCorners[i][0] * 20, kCorners[i][1] * 20, 0, 1));
        mMesh->InitControlPoints(4);
        // Each control point also gets the normal (0, 0, 1).
        for (int i = 0; i < 4; ++i)
            mMesh->SetControlPointAt(mPoints[i], KVector4(0, 0, 1, 0), i);
        KFbxLayerElementTexture* textures = mManager->CreateLayerElementTexture("");
        // The direct array holds the address of mTexture, the same texture pointer to which the
        // record is tied below.
        textures->GetDirectArray().AddPointer(&mTexture);
        ASSERT_EQ(0, mMesh->CreateLayer());
        mMesh->GetLayer(0)->SetDiffuseTextures(textures);

        mRecord.reset(new TextureRecord);
        // 3 by 2 pixels at three bytes each: 18 bytes in rows of nine, which is not a multiple of
        // four.
        mRecord->width = 3;
        mRecord->height = 2;
        mRecord->pixels = new unsigned char[18];
        // The values 1, 14, …, 222 all differ, so a misplaced byte shows in a read-back.
        for (int i = 0; i < 18; ++i)
            mRecord->pixels[i] = static_cast<unsigned char>(i * 13 + 1);
        // Ties the record to the layer's texture; the drawing finds that texture's pixels through
        // the record list.
        mRecord->texture = mTexture;
        mRecords.Add(mRecord.get());
    }
    void TearDown() override
    {
        // Empties the list before the record it points to is released.
        mRecords.Clear();
        mRecord.reset();
        mPoints.clear();
        mManager->Destroy();
    }

    // Polygon vertex k names control point vertexOf[k] and UV uvOf[k].
    void addPolygon(const std::vector<int>& vertexOf, const std::vector<int>& uvOf)
    {
        // Without uvOf, every polygon vertex is given UV index -1.
        mMesh->BeginPolygon();
        for (size_t k = 0; k < vertexOf.size(); ++k)
            mMesh->AddPolygon(vertexOf[k], uvOf.empty() ? -1 : uvOf[k]);
    }

    void setUVs(KFbxLayerElement::EMappingMode mode, int count)
    {
        // Sets the UV mapping mode, then appends the first count entries of kUVs.
        mMesh->InitTextureUVIndices(mode);
        for (int i = 0; i < count; ++i)
            mMesh->AddTextureUV(KVector2(kUVs[i][0], kUVs[i][1]));
    }

    std::vector<Primitive> draw(int mode = kShadingTextured)
    {
        // Draws with an identity transform, the fixture's points as positions and its record list.
        return capture([&] { drawMeshPolygons(KTransformMatrix(), mMesh, mPoints.data(), mode, &mRecords); });
    }

    // The UV drawn at each corner of the square, (-1, -1) for a corner not drawn.
    std::vector<std::vector<float>> uvAtCorners(const std::vector<Primitive>& drawn)
    {
        // Each drawn vertex at a corner's position overwrites that corner's entry, so a corner
        // drawn twice reports its last UV.
        std::vector<std::vector<float>> uvs(4, {-1, -1});
        for (const Vertex& v : allVertices(drawn))
            for (int i = 0; i < 4; ++i)
                if (near(v, mPoints[i][0], mPoints[i][1], 0))
                    uvs[i] = {v.uv[0], v.uv[1]};
        return uvs;
    }

    KFbxSdkManager* mManager = nullptr;
    KFbxMesh* mMesh = nullptr;
    KFbxTexture* mTexture = nullptr;
    KFbxTexture* mOther = nullptr;
    std::vector<KVector4> mPoints;
    std::unique_ptr<TextureRecord> mRecord;
    KPointerArray mRecords;
};

// Gives UV i as floats, the type the feedback carries.
std::vector<float> uv(int i)
{
    return {static_cast<float>(kUVs[i][0]), static_cast<float>(kUVs[i][1])};
}

TEST_F(MeshDrawingTest, UVsByControlPointOrByPolygonVertex)
{
    struct Case
    {
        const char* name;
        KFbxLayerElement::EMappingMode mode;
        std::vector<int> uvOf;
        // The UV of each corner.
        std::vector<int> expected;
    };
    // By control point, corner i gets UV i in whatever order the polygon names it. By polygon
    // vertex, vertex k names corner {1, 2, 3, 0}[k] with UV {2, 3, 0, 1}[k], so corners 0 to 3 get
    // UVs 1, 2, 3 and 0.
    const Case cases[] = {
        {"by control point", KFbxLayerElement::eBY_CONTROL_POINT, {}, {0, 1, 2, 3}},
        {"by polygon vertex", KFbxLayerElement::eBY_POLYGON_VERTEX, {2, 3, 0, 1}, {1, 2, 3, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setUVs(c.mode, 4);
        // Corners named from the second on, so that polygon vertex k is not corner k.
        addPolygon({1, 2, 3, 0}, c.uvOf);
        const std::vector<Primitive> drawn = draw();
        ASSERT_FALSE(drawn.empty());
        // A textured mesh must come out as filled polygons only; an outline would show up as line
        // segments.
        for (const Primitive& p : drawn)
            EXPECT_TRUE(p.polygon);
        const std::vector<std::vector<float>> uvs = uvAtCorners(drawn);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(uv(c.expected[i]), uvs[i]) << "corner " << i;
    }
}

// The square split into two triangles, A (0, 1, 2) and B (0, 2, 3), lit by the
// default light along +z: each corner must be lit as the normal it maps to.
TEST_F(MeshDrawingTest, NormalsFollowTheirMappingAndReferenceModes)
{
    const double h = std::sqrt(0.5);
    // Unit normals: faceA points along z, while faceB, tilted and away lean 45° towards +x, +y and
    // -x.
    const KVector4 faceA(0, 0, 1, 0), faceB(h, 0, h, 0), tilted(0, h, h, 0), away(-h, 0, h, 0);
    struct Case
    {
        const char* name;
        KFbxLayerElement::EMappingMode mapping;
        KFbxLayerElement::EReferenceMode reference;
        std::vector<KVector4> direct;
        std::vector<int> index;
        // The normal of each polygon vertex, A's three then B's.
        std::vector<KVector4> expected;
    };
    // By control point, A's corners 0, 1, 2 and B's corners 0, 2, 3 take those points' normals.
    // The indices {1, 1, 2, 0, 0, 0} into {faceB, faceA, tilted} pick faceA, faceA, tilted, then
    // faceB three times. By polygon, the indices {1, 0} give A faceB and B faceA.
    const Case cases[] = {
        {"by control point",
         KFbxLayerElement::eBY_CONTROL_POINT,
         KFbxLayerElement::eDIRECT,
         {faceA, faceB, tilted, away},
         {},
         {faceA, faceB, tilted, faceA, tilted, away}},
        {"by polygon vertex",
         KFbxLayerElement::eBY_POLYGON_VERTEX,
         KFbxLayerElement::eDIRECT,
         {faceA, faceA, faceA, faceB, faceB, faceB},
         {},
         {faceA, faceA, faceA, faceB, faceB, faceB}},
        {"by polygon vertex through indices",
         KFbxLayerElement::eBY_POLYGON_VERTEX,
         KFbxLayerElement::eINDEX_TO_DIRECT,
         {faceB, faceA, tilted},
         {1, 1, 2, 0, 0, 0},
         {faceA, faceA, tilted, faceB, faceB, faceB}},
        {"by polygon",
         KFbxLayerElement::eBY_POLYGON,
         KFbxLayerElement::eDIRECT,
         {faceA, faceB},
         {},
         {faceA, faceA, faceA, faceB, faceB, faceB}},
        {"by polygon through indices",
         KFbxLayerElement::eBY_POLYGON,
         KFbxLayerElement::eINDEX_TO_DIRECT,
         {faceA, faceB},
         {1, 0},
         {faceB, faceB, faceB, faceA, faceA, faceA}},
        {"all same",
         KFbxLayerElement::eALL_SAME,
         KFbxLayerElement::eDIRECT,
         {tilted},
         {},
         {tilted, tilted, tilted, tilted, tilted, tilted}},
    };
    // Lighting is switched on inside the captured drawing, because capture itself switches it off
    // before drawing.
    auto lit = [](const std::function<void()>& draw) {
        return capture([&] {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            draw();
            glDisable(GL_LIGHTING);
        });
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // With UVs the mesh is drawn as filled polygons, not outlines, and these polygons carry
        // the lit corner colours.
        setUVs(KFbxLayerElement::eBY_CONTROL_POINT, 4);
        KFbxLayerElementNormal* normals = mManager->CreateLayerElementNormal("");
        normals->SetMappingMode(c.mapping);
        normals->SetReferenceMode(c.reference);
        for (const KVector4& n : c.direct)
            normals->GetDirectArray().AddPointer(&n);
        for (const int& i : c.index)
            normals->GetIndexArray().AddPointer(&i);
        mMesh->GetLayer(0)->SetNormals(normals);
        addPolygon({0, 1, 2}, {});
        addPolygon({0, 2, 3}, {});

        const std::vector<Primitive> drawn =
            lit([&] { drawMeshPolygons(KTransformMatrix(), mMesh, mPoints.data(), kShadingTextured, &mRecords); });
        // One polygon per triangle, A then B, in the order that drawn[k / 3] relies on.
        ASSERT_EQ(2u, drawn.size());
        // Matched by position: the feedback may start a polygon at another corner.
        const std::vector<int> cornerOf = {0, 1, 2, 0, 2, 3};
        for (size_t k = 0; k < cornerOf.size(); ++k)
        {
            const Primitive& polygon = drawn[k / 3];
            const KVector4& p = mPoints[cornerOf[k]];
            const Vertex* corner = nullptr;
            for (const Vertex& v : polygon.vertices)
                if (near(v, p[0], p[1], 0))
                    corner = &v;
            ASSERT_NE(nullptr, corner) << "polygon vertex " << k;
            const KVector4& n = c.expected[k];
            // GL_LIGHT0 by default is a directional light and the viewer is not local, so a lit
            // colour depends only on the normal. A triangle drawn with the expected normal gives
            // the colour to compare against.
            const std::vector<Primitive> reference = lit([&] {
                glBegin(GL_TRIANGLES);
                glNormal3d(n[0], n[1], n[2]);
                glVertex3d(0, 0, 0);
                glVertex3d(1, 0, 0);
                glVertex3d(0, 1, 0);
                glEnd();
            });
            ASSERT_EQ(1u, reference.size());
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(reference[0].vertices[0].colour[i], corner->colour[i], 1e-3)
                    << "polygon vertex " << k << ", channel " << i;
        }
    }
}

TEST_F(MeshDrawingTest, TextureIsUploadedOnceIntoTheRecordsOwnObject)
{
    setUVs(KFbxLayerElement::eBY_CONTROL_POINT, 4);
    addPolygon({0, 1, 2, 3}, {});
    // A texture belonging to the caller, bound before drawing so the test can check that the
    // drawing binds it again afterwards.
    GLuint callers = 0;
    glGenTextures(1, &callers);
    glBindTexture(GL_TEXTURE_2D, callers);

    draw();
    const GLuint made = mRecord->glTexture;
    // The record is given its own texture object, not the one that was bound.
    ASSERT_NE(0u, made);
    ASSERT_NE(callers, made);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(callers, static_cast<GLuint>(bound)) << "the caller's texture is bound again";
    // Texturing is left switched off after the draw.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Rows of nine bytes: a padded upload would shift the second row.
    glBindTexture(GL_TEXTURE_2D, made);
    std::vector<unsigned char> read(18, 0);
    // An alignment of 1 reads the nine-byte rows back without padding; the default of 4 would
    // expect rows of twelve.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading back in BGR order must return the record's bytes as they are stored.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, read.data());
    EXPECT_EQ(std::vector<unsigned char>(mRecord->pixels, mRecord->pixels + 18), read);

    // A later draw binds the same object and uploads nothing new.
    mRecord->pixels[0] ^= 0xff;
    // The stored first byte was just flipped, so any re-upload would show in the texture.
    glBindTexture(GL_TEXTURE_2D, callers);
    draw();
    EXPECT_EQ(made, mRecord->glTexture);
    glBindTexture(GL_TEXTURE_2D, made);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, read.data());
    // Flipping pixels[0] again undoes the change, so this expects the first byte as the first draw
    // uploaded it.
    EXPECT_EQ(static_cast<unsigned char>(mRecord->pixels[0] ^ 0xff), read[0]);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &callers);
}

TEST_F(MeshDrawingTest, MeshesThatCannotBeTexturedAreDrawnAsOutlines)
{
    struct Case
    {
        const char* name;
        std::function<void(MeshDrawingTest&)> change;
        int mode;
    };
    // Each case takes away one thing that texturing needs, or asks for outlines through mode 0.
    const Case cases[] = {
        {"texture not among the records", [](MeshDrawingTest& t) { t.mRecord->texture = t.mOther; }, kShadingTextured},
        {"no records", [](MeshDrawingTest& t) { t.mRecords.Clear(); }, kShadingTextured},
        {"no UVs", [](MeshDrawingTest& t) { t.mMesh->InitTextureUV(0); }, kShadingTextured},
        {"record without pixels",
         [](MeshDrawingTest& t) {
             // The record still exists and names the texture but has no pixels to upload.
             delete[] t.mRecord->pixels;
             t.mRecord->pixels = nullptr;
         },
         kShadingTextured},
        {"outline mode", [](MeshDrawingTest&) {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setUVs(KFbxLayerElement::eBY_CONTROL_POINT, 4);
        addPolygon({0, 1, 2, 3}, {});
        c.change(*this);
        // The expected outline is the square's four edges, from (0, 0) to (20, 0) round to (0, 20)
        // and back, closed by (i + 1) % 4.
        std::vector<std::vector<double>> square;
        for (int i = 0; i < 4; ++i)
        {
            const KVector4& a = mPoints[i];
            const KVector4& b = mPoints[(i + 1) % 4];
            square.push_back({a[0], a[1], 0, b[0], b[1], 0});
        }
        expectSegments(draw(c.mode), square);
        // No texture object is made for a mesh drawn as outlines.
        EXPECT_EQ(0u, mRecord->glTexture);
    }
}

TEST_F(MeshDrawingTest, IndicesBeyondTheirArraysAreNotFollowed)
{
    // Two UVs and one normal for four points; a polygon vertex naming point 9.
    struct Case
    {
        const char* name;
        KFbxLayerElement::EMappingMode mode;
        std::vector<int> uvOf;
    };
    const Case cases[] = {
        {"UVs by control point", KFbxLayerElement::eBY_CONTROL_POINT, {}},
        {"UVs by polygon vertex", KFbxLayerElement::eBY_POLYGON_VERTEX, {0, 1, 7, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Only UVs 0 and 1 exist, so the UV of control point 2 and polygon UV index 7 both lie
        // beyond the array.
        setUVs(c.mode, 2);
        KFbxLayerElementNormal* normals = mManager->CreateLayerElementNormal("");
        const KVector4 normal(0, 0, 1, 0);
        normals->GetDirectArray().AddPointer(&normal);
        mMesh->GetLayer(0)->SetNormals(normals);
        // Point 9 lies beyond the four control points.
        addPolygon({0, 1, 2, 9}, c.uvOf);

        const std::vector<Primitive> drawn = draw();
        ASSERT_FALSE(drawn.empty());
        const std::vector<std::vector<float>> uvs = uvAtCorners(drawn);
        // In both cases corners 0 and 1 get UVs 0 and 1: by control point through their own
        // indices, by polygon vertex through uvOf entries 0 and 1.
        EXPECT_EQ(uv(0), uvs[0]);
        EXPECT_EQ(uv(1), uvs[1]);
        // Corner 2's UV is missing: it keeps the one sent before it.
        EXPECT_EQ(uv(1), uvs[2]);
        EXPECT_EQ((std::vector<float>{-1, -1}), uvs[3]) << "corner 3 is not in the polygon";
        // Every drawn vertex is one of the three valid corners, so naming point 9 produced no
        // vertex.
        for (const Vertex& v : allVertices(drawn))
            EXPECT_TRUE(near(v, 0, 0, 0) || near(v, 20, 0, 0) || near(v, 20, 20, 0));
    }
}

} // namespace
