// Mesh blocks and shapes of the FBX readers: control points, polygon index
// lists and edges, the layer-0 fields of old mesh blocks, shapes and their
// bad indices, and the check that drops what lies out of range once the
// objects of a file are connected.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/fbxreadertesting.h"
#include "tests/foundation/memorytesting.h"

using fbxtest::InBlock;
using fbxtest::ReaderTest;

namespace {
// The reader of older files with the model's texture list in reach.
class OldMeshReader : public fbxtest::SnippetReader<KFbxReaderFbx>
{
public:
    using SnippetReader::SnippetReader;
    // Gives tests the reader's model texture list. ReadMeshOld fills it before a read so that
    // texture references have something to resolve against.
    KPointerArray& Textures() { return mTextureList; }
};

using Polygons = std::vector<std::vector<int>>;

// Turns a mesh into a list of polygons, each a list of its control point indices in order, so that
// EXPECT_EQ can compare whole meshes.
Polygons PolygonsOf(const KFbxMesh* pMesh)
{
    Polygons lPolygons;
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        std::vector<int> lVertices;
        for (int k = 0; k < pMesh->GetPolygonSize(p); ++k)
        {
            lVertices.push_back(pMesh->GetPolygonVertex(p, k));
        }
        lPolygons.push_back(lVertices);
    }
    return lPolygons;
}

// Points 0 to 7 of a unit cube.
const char* const kCubeVertices = "Vertices: 0,0,0, 1,0,0, 1,1,0, 0,1,0, 0,0,1, 1,0,1, 1,1,1, 0,1,1";

// Adds a reader of older files alongside the readers that ReaderTest provides, for reading model
// blocks directly.
class KFbxReaderMeshesTest : public ReaderTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the old reader is built on mManager.
        ReaderTest::SetUp();
        mOld = new OldMeshReader(*mManager);
    }
    void TearDown() override
    {
        // The old reader is deleted before the base TearDown, in the reverse of the SetUp order.
        delete mOld;
        ReaderTest::TearDown();
    }

    // A mesh read by the FBX 6 reader from a "Geometry" block holding pFields.
    KFbxMesh* ReadMesh6(const std::string& pFields)
    {
        // A failed Open returns nullptr, and every caller ASSERTs against that.
        if (!Open("Geometry: \"Geometry::A\", \"Mesh\" {\n" + pFields + "\n}\n"))
        {
            return nullptr;
        }
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "A");
        InBlock(mReader6->File(), "Geometry", [&] { EXPECT_TRUE(mReader6->ReadGeometry(lMesh)); });
        return lMesh;
    }

    // A mesh read by the reader of older files from a model block holding
    // pFields, in the old layout or the new; pTextures textures stand for
    // the ones the model block defines.
    KFbxMesh* ReadMeshOld(const std::string& pFields, bool pOldLayout = true, int pTextures = 0)
    {
        // The snippet claims file version 5000. A null result means the snippet could not be
        // opened.
        IFbxObject* lFile = fbxtest::OpenSnippet(mFolder, "Model: \"Model::A\" {\n" + pFields + "\n}\n", 5000);
        if (!lFile)
        {
            return nullptr;
        }
        mOld->Use(lFile);
        // Chosen per call: true takes the old-layout path, false the newer field handling of the
        // same reader.
        lFile->SetOldLayoutFlag(pOldLayout);
        // Cleared first so that textures added by an earlier call in the same test do not count.
        // It is then refilled with pTextures textures named T0, T1, and so on.
        mOld->Textures().Clear();
        for (int i = 0; i < pTextures; ++i)
        {
            mOld->Textures().Add(KFbxTexture::Create(mManager, ("T" + std::to_string(i)).c_str()));
        }
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "A");
        // Polygons and layers land on a mesh that the test created, named "A".
        InBlock(*lFile, "Model", [&] { EXPECT_TRUE(mOld->ReadMesh(lMesh)); });
        return lMesh;
    }

    OldMeshReader* mOld = nullptr;
};

// A negative index ends a polygon and stands for the bitwise complement of the last point: ~(-4) =
// 3, ~(-3) = 2, ~(-1) = 0. INT_MIN gives ~INT_MIN = INT_MAX. A list with no negative still forms
// one polygon, and a trailing open run such as 4,5 is kept as its own polygon.
TEST_F(KFbxReaderMeshesTest, PolygonIndexListsInBothReaders)
{
    const struct
    {
        const char* mValues;
        Polygons mPolygons;
    } kCases[] = {
        {"0,1,2,-4", {{0, 1, 2, 3}}},
        {"0,1,-3", {{0, 1, 2}}},
        {"-1", {{0}}},
        {"0,1,2", {{0, 1, 2}}},
        {"0,1,-3,2,3,-5", {{0, 1, 2}, {2, 3, 4}}},
        {"0,1,-3,4,5", {{0, 1, 2}, {4, 5}}},
        {"-2147483648", {{INT_MAX}}},
        {"1,-2147483648,-2", {{1, INT_MAX}, {1}}},
    };
    for (const auto& lCase : kCases)
    {
        // Labels every failure in the loop with the index list that produced it.
        SCOPED_TRACE(lCase.mValues);
        const std::string lFields = std::string("PolygonVertexIndex: ") + lCase.mValues;
        KFbxMesh* lMesh = ReadMesh6(lFields);
        ASSERT_NE(lMesh, nullptr);
        EXPECT_EQ(PolygonsOf(lMesh), lCase.mPolygons);
        for (int p = 0; p < lMesh->GetPolygonCount(); ++p)
        {
            // Polygons read from a bare index list have no group, so each reports -1.
            EXPECT_EQ(lMesh->GetPolygonGroup(p), -1);
        }
        // The reader of older files, outside the old layout, decodes the same lists the same way.
        KFbxMesh* lOld = ReadMeshOld(lFields, false);
        ASSERT_NE(lOld, nullptr);
        EXPECT_EQ(PolygonsOf(lOld), lCase.mPolygons);
    }
    // A geometry with no index list gets no polygons and no layers.
    KFbxMesh* lEmpty = ReadMesh6("GeometryVersion: 124");
    ASSERT_NE(lEmpty, nullptr);
    EXPECT_EQ(lEmpty->GetPolygonCount(), 0);
    EXPECT_EQ(lEmpty->GetLayerCount(), 0);
}

// An import learns that a read ran short of memory from the library
// allocator's failure count, so the index list, sized by the file, is held
// through it like the mesh's own arrays.
void* RefuseIndexListSize(size_t pSize)
{
    // Refuses any request of 4096 int32 values (16,384 bytes) or more and passes smaller ones to
    // malloc. Only a full-sized index list fails.
    return pSize >= 4096 * sizeof(int32_t) ? nullptr : malloc(pSize);
}

TEST_F(KFbxReaderMeshesTest, AnIndexListThatFindsNoMemoryIsCountedAsAFailure)
{
    // The list has 4096 entries, one more than the loop adds, because of the leading 0.
    std::string lFields = "PolygonVertexIndex: 0";
    for (int i = 1; i < 4096; ++i)
    {
        lFields += ",0";
    }
    ASSERT_TRUE(Open("Geometry: \"Geometry::A\", \"Mesh\" {\n" + lFields + "\n}\n"));
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "A");
    InBlock(mReader6->File(), "Geometry", [&] {
        // The failure count is taken before the refusal, so the test can tell that the refusal
        // raised it.
        const size_t lFailures = KMemoryGetFailureCount();
        {
            // The refusing allocator applies only within this inner scope, around the single call.
            const ScopedMemoryFunctions lRefusing(&RefuseIndexListSize);
            // A refused list is not a read error: the call still returns true.
            EXPECT_TRUE(KFbxReaderFbx::ReadPolygonVertexIndex(mReader6->File(), lMesh));
        }
        EXPECT_NE(KMemoryGetFailureCount(), lFailures);
        // The mesh is left without polygons when the list could not be held.
        EXPECT_EQ(lMesh->GetPolygonCount(), 0);
    });
}

// Control points take whole triples only: seven values give two points, and two values give none.
// The edge list is kept exactly as written, including 7 and -1.
TEST_F(KFbxReaderMeshesTest, ControlPointsTakeWholeTriplesAndEdgesAreKeptAsRead)
{
    const struct
    {
        const char* mValues;
        std::vector<double> mPoints;
    } kCases[] = {
        {"1,2,3,4,5,6,7", {1, 2, 3, 4, 5, 6}},
        {"1,2", {}},
        {"1.5,-2,3", {1.5, -2, 3}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mValues);
        KFbxMesh* lMesh = ReadMesh6(std::string("Vertices: ") + lCase.mValues + "\nEdges: 7,-1,3");
        ASSERT_NE(lMesh, nullptr);
        // The point count is cast to size_t before multiplying by 3, so it can be compared with
        // the size of the expected list.
        ASSERT_EQ(size_t(lMesh->GetControlPointsCount()) * 3, lCase.mPoints.size());
        for (int i = 0; i < lMesh->GetControlPointsCount(); ++i)
        {
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_EQ(lMesh->GetControlPoints()[i][c], lCase.mPoints[size_t(i) * 3 + size_t(c)]);
            }
            // The fourth component of each control point is 0.
            EXPECT_EQ(lMesh->GetControlPoints()[i][3], 0.0);
        }
        ASSERT_EQ(lMesh->GetEdgeCount(), 3);
        EXPECT_EQ(lMesh->GetEdgeAt(0), 7);
        EXPECT_EQ(lMesh->GetEdgeAt(1), -1);
    }
}

// Every way a mesh reaches a reader: a "Geometry" object and a "Model" of
// type "Mesh" in FBX 6 files, a model without a type in older files.
TEST_F(KFbxReaderMeshesTest, MeshBlocksAreReadWhereverTheFileHoldsThem)
{
    // The Geometry object form, read by the objects pass of the FBX 6 reader.
    ASSERT_TRUE(Open("Objects: {\n Geometry: \"Geometry::G\", \"Mesh\" {\n" + std::string(kCubeVertices) +
                     "\nPolygonVertexIndex: 0,1,-3\n }\n}\n"));
    KFbxObjectTypeList lTypes = {"Geometry"};
    mReader6->ReadObjects(mScene, lTypes);
    ASSERT_EQ(mScene->GetGeometryCount(), 1);
    const KFbxGeometry* lGeometry = mScene->GetGeometry(0);
    ASSERT_TRUE(lGeometry->Is(KFbxMesh::ClassId));
    EXPECT_EQ(lGeometry->GetControlPointsCount(), 8);
    EXPECT_EQ(static_cast<const KFbxMesh*>(lGeometry)->GetPolygonCount(), 1);

    const std::string lModel = "Model: \"Model::A\", \"Mesh\" {\n" + std::string(kCubeVertices) + "\n}\n";
    ASSERT_TRUE(Open(lModel));
    KFbxNode* lNode = KFbxNode::Create(mManager, "A");
    // A "Model" of type "Mesh": ReadModel attaches a mesh to the node.
    InBlock(mReader6->File(), "Model", [&] { mReader6->ReadModel(lNode, "Mesh"); });
    ASSERT_NE(lNode->GetMesh(), nullptr);
    EXPECT_EQ(lNode->GetMesh()->GetControlPointsCount(), 8);

    // The older reader, given a model with no type, makes a mesh in both layouts.
    for (const bool lOldLayout : {true, false})
    {
        ASSERT_TRUE(Open(lModel, 5000));
        mReader->File().SetOldLayoutFlag(lOldLayout);
        KFbxNode* lOldNode = KFbxNode::Create(mManager, "A");
        InBlock(mReader->File(), "Model", [&] { mReader->ReadModelType(lOldNode); });
        ASSERT_NE(lOldNode->GetMesh(), nullptr);
        EXPECT_EQ(lOldNode->GetMesh()->GetControlPointsCount(), 8);
    }
}

// Shapes add offsets to the mesh's points, pairing the n-th index with the n-th whole triple. For
// Smile, point 2 (1,1,0) plus (0,0,1) gives (1,1,1), and point 5 (1,0,1) plus (0.5,0,0) gives
// (1.5,0,1). In Bad, indices -1, 8 and INT_MAX fall outside the 8 points and are skipped, so point
// 3 (0,1,0) plus (0,0,2) gives (0,1,2). Extra triples are ignored. A trailing partial triple moves
// nothing: FewerTriples moves only point 1.
TEST_F(KFbxReaderMeshesTest, ShapesAddOffsetsAtTheirIndicesOnly)
{
    const struct
    {
        const char* mName;
        const char* mBlock;
        std::vector<std::pair<int, std::vector<double>>> mMoved;
    } kCases[] = {
        {"Shape::Smile", "Indexes: 2,5\nVertices: 0,0,1, 0.5,0,0", {{2, {1, 1, 1}}, {5, {1.5, 0, 1}}}},
        {"Bad", "Indexes: -1,8,2147483647,3\nVertices: 1,1,1, 1,1,1, 1,1,1, 0,0,2", {{3, {0, 1, 2}}}},
        {"MoreTriples", "Indexes: 1\nVertices: 0,1,0, 5,5,5, 5,5,5", {{1, {1, 1, 0}}}},
        {"FewerTriples", "Indexes: 1,2,3\nVertices: 0,0,1, 0", {{1, {1, 0, 1}}}},
        {"NoIndexes", "Vertices: 9,9,9", {}},
    };
    // All the shapes are written into one geometry, so their order in the mesh follows the cases.
    std::string lFields = std::string(kCubeVertices) + "\n";
    for (const auto& lCase : kCases)
    {
        lFields += std::string("Shape: \"") + lCase.mName + "\" {\n" + lCase.mBlock + "\n}\n";
    }
    KFbxMesh* lMesh = ReadMesh6(lFields);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetShapeCount(), int(std::size(kCases)));
    for (int s = 0; s < lMesh->GetShapeCount(); ++s)
    {
        const auto& lCase = kCases[s];
        SCOPED_TRACE(lCase.mName);
        // Only the first name carries the "Shape::" prefix, which is dropped; the other names are
        // written with no prefix.
        EXPECT_STREQ(lMesh->GetShapeName(s), s == 0 ? "Smile" : lCase.mName);
        const KFbxShape* lShape = lMesh->GetShape(s);
        // Every shape holds all 8 points, moved or not.
        ASSERT_EQ(lShape->GetControlPointsCount(), 8);
        for (int i = 0; i < 8; ++i)
        {
            std::vector<double> lExpected = {lMesh->GetControlPoints()[i][0], lMesh->GetControlPoints()[i][1],
                                             lMesh->GetControlPoints()[i][2]};
            // A later matching entry would override an earlier one; each case lists an index once.
            for (const auto& lMoved : lCase.mMoved)
            {
                if (lMoved.first == i)
                {
                    lExpected = lMoved.second;
                }
            }
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_EQ(lShape->GetControlPoints()[i][c], lExpected[size_t(c)]) << "point " << i;
            }
        }
    }
}

// "Shape::A" is kept as "A". "Other::A" and the empty "Shape::" are not kept. "Empty", which has
// no Vertices, is kept with no points.
TEST_F(KFbxReaderMeshesTest, ShapesRefusedSkippedOrLeftWithoutPoints)
{
    const std::string lFields = std::string(kCubeVertices) + "\nShape: \"Shape::A\" {\nIndexes: 0\nVertices: 1,0,0\n}\n"
                                                             "Shape: \"Other::A\" {\nIndexes: 0\nVertices: 2,0,0\n}\n"
                                                             "Shape: \"Shape::\" {\nIndexes: 0\nVertices: 2,0,0\n}\n"
                                                             "Shape: \"Empty\" {\nIndexes: 0\n}\n";
    KFbxMesh* lMesh = ReadMesh6(lFields);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetShapeCount(), 2);
    EXPECT_STREQ(lMesh->GetShapeName(0), "A");
    EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[0][0], 1.0);
    EXPECT_STREQ(lMesh->GetShapeName(1), "Empty");
    EXPECT_EQ(lMesh->GetShape(1)->GetControlPointsCount(), 0);

    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    // Turning the SHAPE option off makes the reader skip every shape.
    ASSERT_TRUE(lOptions->SetOptionValue("SHAPE", false));
    mReader6->UseOptions(lOptions);
    KFbxMesh* lWithout = ReadMesh6(lFields);
    // The options are detached before they are destroyed, so the reader holds no destroyed
    // options.
    mReader6->UseOptions(nullptr);
    lOptions->Destroy();
    ASSERT_NE(lWithout, nullptr);
    EXPECT_EQ(lWithout->GetShapeCount(), 0);
}

// Shape normals follow the mesh's layer-0 normals, mapped as the mesh maps
// them; a mesh without normals, or a NURBS, gives its shapes none.
TEST_F(KFbxReaderMeshesTest, ShapeNormalsFollowTheMeshNormals)
{
    // One shape that moves point 1 and gives it the normal offset (0,0,1).
    const std::string lShape = "Shape: \"S\" {\nIndexes: 1\nVertices: 0,0,0\nNormals: 0,0,1\n}\n";
    // Three points. The list 0,1,-3,1,-1 forms polygons {0,1,2} and {1,0}, five polygon vertices
    // in all.
    const std::string lQuad = "Vertices: 0,0,0, 1,0,0, 1,1,0\nPolygonVertexIndex: 0,1,-3,1,-1\n";

    // Three normals match the three points, so the normals map by control point. The shape's point
    // 1 becomes (0,1,0) + (0,0,1) = (0,1,1).
    KFbxMesh* lMesh = ReadMeshOld(lQuad + "Normals: 1,0,0, 0,1,0, 0,0,0\n" + lShape);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetShapeCount(), 1);
    const KFbxLayerElementNormal* lNormals = lMesh->GetShape(0)->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
    const KVector4* lItems = static_cast<const KVector4*>(lNormals->GetDirectArray().GetData());
    EXPECT_EQ(lItems[0][0], 1.0);
    EXPECT_EQ(lItems[1][1], 1.0);
    EXPECT_EQ(lItems[1][2], 1.0);

    // Five polygon vertices, of which two are control point 1; a point named
    // twice takes both offsets, one outside the points none.
    lMesh = ReadMeshOld(lQuad + "Normals: 0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0\n" + lShape +
                        "Shape: \"Twice\" {\nIndexes: 1,9,1\nVertices: 0,0,0\nNormals: 0,0,1, 5,5,5, 0,1,0\n}\n");
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetShapeCount(), 2);
    // The expected y and z of each polygon vertex, for each of the two shapes.
    const double kZ[2][5][2] = {{{0, 0}, {0, 1}, {0, 0}, {0, 1}, {0, 0}}, {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 0}}};
    for (int s = 0; s < 2; ++s)
    {
        lNormals = lMesh->GetShape(s)->GetLayer(0)->GetNormals();
        ASSERT_NE(lNormals, nullptr);
        EXPECT_EQ(lNormals->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
        ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 5);
        lItems = static_cast<const KVector4*>(lNormals->GetDirectArray().GetData());
        for (int v = 0; v < 5; ++v)
        {
            EXPECT_EQ(lItems[v][0], 0.0) << "shape " << s << ", polygon vertex " << v;
            EXPECT_EQ(lItems[v][1], kZ[s][v][0]) << "shape " << s << ", polygon vertex " << v;
            EXPECT_EQ(lItems[v][2], kZ[s][v][1]) << "shape " << s << ", polygon vertex " << v;
        }
    }

    // Dropping the polygon that names a missing point drops its normals from
    // the shape as from the mesh.
    lMesh->InitControlPoints(2);
    KFbxReaderFbx6::ValidateGeometry(lMesh);
    // Only polygon {1,0} remains. Its two shape normals survive, and the first, for point 1, keeps
    // z = 1.
    EXPECT_EQ(PolygonsOf(lMesh), (Polygons{{1, 0}}));
    lNormals = lMesh->GetShape(0)->GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 2);
    EXPECT_EQ(static_cast<const KVector4*>(lNormals->GetDirectArray().GetData())[0][2], 1.0);

    // A mesh without normals gives its shape no layer 0.
    lMesh = ReadMeshOld(lQuad + lShape);
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetShapeCount(), 1);
    EXPECT_EQ(lMesh->GetShape(0)->GetLayer(0), nullptr);

    // A 2 by 2 NURBS (4 control points) with normals of its own reads its shape through
    // ReadShapes, with no mesh passed.
    ASSERT_TRUE(Open("Geometry: \"Geometry::N\", \"Nurb\" {\n" + lShape + "}\n"));
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "N");
    lNurb->InitControlPoints(2, 0, 2, 0);
    lNurb->InitNormals();
    InBlock(mReader6->File(), "Geometry",
            [&] { EXPECT_TRUE(KFbxReaderFbx6::ReadShapes(mReader6->File(), nullptr, lNurb)); });
    ASSERT_EQ(lNurb->GetShapeCount(), 1);
    EXPECT_EQ(lNurb->GetShape(0)->GetControlPointsCount(), 4);
    // The shape of a NURBS gets no normals layer, even though the NURBS has normals.
    EXPECT_EQ(lNurb->GetShape(0)->GetLayer(0), nullptr);
}

TEST_F(KFbxReaderMeshesTest, ValidationDropsWhatLiesOutOfRange)
{
    // Four points, 0 to 3. The polygons are {0,1,2}, {0,4,2}, {INT_MAX}, {2,3,0}, {4} and {1,2,3},
    // which is 14 polygon vertices. Those that name point 4 or INT_MAX are dropped.
    KFbxMesh* lMesh = ReadMesh6("Vertices: 0,0,0, 1,0,0, 1,1,0, 0,1,0\n"
                                "PolygonVertexIndex: 0,1,-3, 0,4,-3, -2147483648, 2,3,-1, -5, 1,2,-4\n"
                                "Shape: \"Full\" {\nIndexes: 0\nVertices: 1,0,0\n}\n"
                                "Shape: \"None\" {\nIndexes: 0\n}\n"
                                "Link: \"Arm\" {\nIndexes: 3,4,-1,1\nWeights: 0.1,0.2,0.3,0.4\n}\n");
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetShapeCount(), 2);
    // Normals of the polygon vertices and groups of the polygons, numbered
    // in order: the kept polygons keep their own.
    lMesh->InitNormals(14);
    for (int v = 0; v < 14; ++v)
    {
        lMesh->GetNormals()[v][0] = v;
    }
    KFbxLayerElementPolygonGroup* lGroups = mManager->CreateLayerElementPolygonGroup("");
    lGroups->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lGroups->SetReferenceMode(KFbxLayerElement::eINDEX);
    for (int p = 0; p < 6; ++p)
    {
        // AddPointer copies the int it is given, so each polygon's group is its own position, 0 to
        // 5.
        lGroups->GetIndexArray().AddPointer(&p);
    }
    lMesh->GetLayer(0)->SetPolygonGroups(lGroups);
    // A shape read against other points than the geometry ends with has no
    // points the drawing could blend item by item.
    KFbxMesh* lFewer = ReadMesh6("Vertices: 0,0,0, 1,0,0\nShape: \"Old\" {\nIndexes: 0\nVertices: 1,0,0\n}\n");
    ASSERT_NE(lFewer, nullptr);
    lFewer->InitControlPoints(3);

    // One geometry among the scene's objects, one reached through its node.
    EXPECT_TRUE(mScene->ConnectSrcObject(lMesh));
    KFbxNode* lNode = KFbxNode::Create(mManager, "N");
    lNode->SetNodeAttribute(lFewer);
    mScene->GetRootNode()->AddChild(lNode);
    KFbxReaderFbx6::ValidateGeometries(mScene);

    // The kept polygons are the first, fourth and sixth. Their polygon vertices 0-2, 7-9 and 11-13
    // keep their normals, and their groups 0, 3 and 5 remain.
    EXPECT_EQ(PolygonsOf(lMesh), (Polygons{{0, 1, 2}, {2, 3, 0}, {1, 2, 3}}));
    EXPECT_EQ(lMesh->GetPolygonVertexCount(), 9);
    ASSERT_NE(lMesh->GetLayer(0)->GetNormals(), nullptr);
    ASSERT_EQ(lMesh->GetLayer(0)->GetNormals()->GetDirectArray().GetCount(), 9);
    const double kNormals[9] = {0, 1, 2, 7, 8, 9, 11, 12, 13};
    for (int v = 0; v < 9; ++v)
    {
        EXPECT_EQ(lMesh->GetNormals()[v][0], kNormals[v]) << "polygon vertex " << v;
    }
    ASSERT_NE(lMesh->GetLayer(0)->GetPolygonGroups(), nullptr);
    const KDynamicArray& lKeptGroups = lMesh->GetLayer(0)->GetPolygonGroups()->GetIndexArray();
    EXPECT_EQ(std::vector<int>(static_cast<const int*>(lKeptGroups.GetData()),
                               static_cast<const int*>(lKeptGroups.GetData()) + lKeptGroups.GetCount()),
              (std::vector<int>{0, 3, 5}));
    // The shape with points keeps all four, while the one without stays empty.
    EXPECT_EQ(lMesh->GetShape(0)->GetControlPointsCount(), 4);
    EXPECT_EQ(lMesh->GetShape(1)->GetControlPointsCount(), 0);
    // The mismatched shape loses its points.
    EXPECT_EQ(lFewer->GetShape(0)->GetControlPointsCount(), 0);
    // The skin's cluster keeps the indices, with their weights, that name a
    // control point.
    ASSERT_EQ(lMesh->GetDeformerCountOfType(KFbxDeformer::eSKIN), 1);
    const KFbxSkin* lSkin = static_cast<const KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    ASSERT_EQ(lSkin->GetClusterCount(), 1);
    const KFbxCluster* lCluster = lSkin->GetCluster(0);
    // Of the indices 3, 4, -1 and 1, only 3 and 1 name points. They keep their weights 0.1 and
    // 0.4, in order.
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(lCluster->GetControlPointIndices()[0], 3);
    EXPECT_EQ(lCluster->GetControlPointIndices()[1], 1);
    EXPECT_EQ(lCluster->GetControlPointWeights()[1], 0.4);
}

// A dropped polygon takes its items along from arrays that hold more than
// the mapping needs, once from an element that two layers share, and from
// every user-data column.
TEST_F(KFbxReaderMeshesTest, DroppedPolygonsTakeTheirItemsFromLongArraysAndUserData)
{
    // The polygons are {0,5,2}, which is dropped, and {0,1,2}. Nine normals are more than the six
    // polygon vertices need, and the kept polygon owns items 3 to 5. Layer 1 shares normal element
    // 0. The ByPolygon user data 10,11 keeps 11.
    KFbxMesh* lMesh = ReadMesh6("Vertices: 0,0,0, 1,0,0, 1,1,0\nPolygonVertexIndex: 0,5,-3, 0,1,-3\n"
                                "LayerElementNormal: 0 {\nMappingInformationType: \"ByPolygonVertex\"\n"
                                "ReferenceInformationType: \"Direct\"\n"
                                "Normals: 0,0,0, 1,0,0, 2,0,0, 3,0,0, 4,0,0, 5,0,0, 6,0,0, 7,0,0, 8,0,0\n}\n"
                                "LayerElementUserData: 0 {\nUserDataId: 1\nUserDataArray: {\nUserDataName: \"W\"\n"
                                "UserDataType: \"Integer\"\nUserData: 10,11\n}\n"
                                "MappingInformationType: \"ByPolygon\"\nReferenceInformationType: \"Direct\"\n}\n"
                                "Layer: 0 {\nLayerElement: {\nType: \"LayerElementNormal\"\nTypedIndex: 0\n}\n"
                                "LayerElement: {\nType: \"LayerElementUserData\"\nTypedIndex: 0\n}\n}\n"
                                "Layer: 1 {\nLayerElement: {\nType: \"LayerElementNormal\"\nTypedIndex: 0\n}\n}\n");
    ASSERT_NE(lMesh, nullptr);
    KFbxReaderFbx6::ValidateGeometry(lMesh);
    EXPECT_EQ(PolygonsOf(lMesh), (Polygons{{0, 1, 2}}));
    ASSERT_EQ(lMesh->GetLayerCount(), 2);
    const KFbxLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer->GetNormals(), nullptr);
    // Both layers still point at the same normal element after the drop.
    EXPECT_EQ(lLayer->GetNormals(), lMesh->GetLayer(1)->GetNormals());
    ASSERT_GE(lLayer->GetNormals()->GetDirectArray().GetCount(), 3);
    for (int v = 0; v < 3; ++v)
    {
        // Items 3, 4 and 5 moved to the front once. A second removal through layer 1 would have
        // shifted them again.
        EXPECT_EQ(lMesh->GetNormals()[v][0], 3.0 + v) << "polygon vertex " << v;
    }
    const KFbxLayerElementUserData* lUserData = lLayer->GetUserData();
    ASSERT_NE(lUserData, nullptr);
    const KDynamicArray* lColumn = lUserData->GetColumnData(0);
    ASSERT_NE(lColumn, nullptr);
    ASSERT_EQ(lColumn->GetCount(), 1);
    EXPECT_EQ(static_cast<const int32_t*>(lColumn->GetData())[0], 11);
}

// Refused memory on any request of the check, a mesh listed by the scene
// still loses its polygons outside the points, and a mesh reached through a
// node only is either checked or left with the failure counted.
TEST_F(KFbxReaderMeshesTest, ValidationRefusedMemoryStillDropsThePolygonsOutOfRange)
{
    // Three points; the first of two polygons names a fourth. Their groups
    // are numbered in order.
    const auto lMakeMesh = [this] {
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "M");
        lMesh->InitControlPoints(3);
        for (const Polygons::value_type& lPolygon : Polygons{{0, 5, 2}, {0, 1, 2}})
        {
            lMesh->BeginPolygon();
            for (int lVertex : lPolygon)
            {
                lMesh->AddPolygon(lVertex);
            }
        }
        KFbxLayerElementPolygonGroup* lGroups = mManager->CreateLayerElementPolygonGroup("");
        lGroups->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
        lGroups->SetReferenceMode(KFbxLayerElement::eINDEX);
        for (int p = 0; p < 2; ++p)
        {
            // AddPointer copies each loop value into the group index array.
            lGroups->GetIndexArray().AddPointer(&p);
        }
        lMesh->GetLayer(0)->SetPolygonGroups(lGroups);
        return lMesh;
    };
    // Reads the group index array of layer 0 as a vector, for comparison.
    const auto lGroupsOf = [](const KFbxMesh* pMesh) {
        const KDynamicArray& lIndices = pMesh->GetLayer(0)->GetPolygonGroups()->GetIndexArray();
        return std::vector<int>(static_cast<const int*>(lIndices.GetData()),
                                static_cast<const int*>(lIndices.GetData()) + lIndices.GetCount());
    };
    uint64_t lRefusals = 0;
    // Each pass meters the check with lRequest. A pass whose meter reports no failure has run past
    // every request, and it ends the loop.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        SCOPED_TRACE(lRequest);
        KFbxScene* lScene = KFbxScene::Create(mManager, "S");
        KFbxMesh* lListed = lMakeMesh();
        KFbxMesh* lNodeOnly = lMakeMesh();
        ASSERT_TRUE(lScene->ConnectSrcObject(lListed));
        KFbxNode* lNode = KFbxNode::Create(mManager, "N");
        lNode->SetNodeAttribute(lNodeOnly);
        lScene->GetRootNode()->AddChild(lNode);
        bool lReached = false;
        bool lCounted = false;
        {
            // Failures are counted inside the metered scope, so only the check's own refusals are
            // seen.
            const size_t lFailures = KMemoryGetFailureCount();
            const AllocationMeter lMeter(lRequest);
            KFbxReaderFbx6::ValidateGeometries(lScene);
            lReached = lMeter.Failed();
            lCounted = KMemoryGetFailureCount() != lFailures;
        }
        // Whatever request is refused, the listed mesh always loses its bad polygon.
        EXPECT_EQ(PolygonsOf(lListed), (Polygons{{0, 1, 2}}));
        // When no failure was counted, both meshes must be fully checked, with the groups shrunk
        // to the kept polygon's 1.
        if (!lCounted)
        {
            EXPECT_EQ(lGroupsOf(lListed), (std::vector<int>{1}));
            EXPECT_EQ(PolygonsOf(lNodeOnly), (Polygons{{0, 1, 2}}));
            EXPECT_EQ(lGroupsOf(lNodeOnly), (std::vector<int>{1}));
        }
        // A new scene and new meshes are built on every pass, so no pass sees an earlier one's
        // work.
        lScene->Destroy(true);
        if (!lReached)
        {
            break;
        }
        lRefusals += lCounted ? 1 : 0;
    }
    // At least one refused request must raise the failure count.
    EXPECT_GT(lRefusals, 0u);
}

// Old-layout layer-0 fields on a mesh of two quads, which have eight polygon vertices.
TEST_F(KFbxReaderMeshesTest, OldLayoutNormalsGroupsAndColours)
{
    const std::string lQuads = std::string(kCubeVertices) + "\nPolygonVertexIndex: 0,1,2,-4,4,5,6,-8\n";
    // Three normals on this mesh map by polygon vertex. The two polygon groups 3 and 4 map by
    // polygon, as indices.
    KFbxMesh* lMesh = ReadMeshOld(lQuads + "Normals: 0,0,1, 0,0,1, 0,1,0\nPolygonGroup: 3,4");
    ASSERT_NE(lMesh, nullptr);
    const KFbxLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer, nullptr);
    ASSERT_NE(lLayer->GetNormals(), nullptr);
    EXPECT_EQ(lLayer->GetNormals()->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 3);
    EXPECT_EQ(lMesh->GetNormals()[2][1], 1.0);
    ASSERT_NE(lLayer->GetPolygonGroups(), nullptr);
    EXPECT_EQ(lLayer->GetPolygonGroups()->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
    EXPECT_EQ(lLayer->GetPolygonGroups()->GetReferenceMode(), KFbxLayerElement::eINDEX);
    EXPECT_EQ(static_cast<const int*>(lLayer->GetPolygonGroups()->GetIndexArray().GetData())[1], 4);
    // The mesh reports polygon 1's group, 4, from that element.
    EXPECT_EQ(lMesh->GetPolygonGroup(1), 4);

    // Three groups for two polygons are refused. There is no group element, and every polygon
    // reports group 0.
    lMesh = ReadMeshOld(lQuads + "PolygonGroup: 3,4,5");
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetLayer(0)->GetPolygonGroups(), nullptr);
    EXPECT_EQ(lMesh->GetPolygonGroup(0), 0);
    EXPECT_EQ(lMesh->GetPolygonGroup(1), 0);

    // The cases are: eight colours for the eight polygon vertices are taken direct, with the last
    // one clamped into [0, 1]; seven are refused; ByVertice with a ColorIndex is indexed to
    // direct; ByPolygon is refused; no colours gives none.
    const struct
    {
        const char* mBlock;
        bool mAccepted;
        KFbxLayerElement::EReferenceMode mReference;
    } kColours[] = {
        {"MappingInformationType: \"ByPolygonVertex\"\nColors: 1,0,0,1, 0,1,0,1, 0,0,1,1, 1,1,1,1, 1,0,0,1, "
         "0,1,0,1, 0,0,1,1, 2,-1,0.5,1",
         true, KFbxLayerElement::eDIRECT},
        {"MappingInformationType: \"ByPolygonVertex\"\nColors: 1,0,0,1, 0,1,0,1, 0,0,1,1, 1,1,1,1, 1,0,0,1, "
         "0,1,0,1, 0,0,1,1",
         false, KFbxLayerElement::eDIRECT},
        {"MappingInformationType: \"ByVertice\"\nColors: 1,0,0,1, 0,1,0,1\nColorIndex: 0,1,0,1,0,1,0,1", true,
         KFbxLayerElement::eINDEX_TO_DIRECT},
        {"MappingInformationType: \"ByPolygon\"\nColors: 1,0,0,1, 0,1,0,1", false, KFbxLayerElement::eDIRECT},
        {"MappingInformationType: \"ByVertice\"", false, KFbxLayerElement::eDIRECT},
    };
    for (const auto& lCase : kColours)
    {
        SCOPED_TRACE(lCase.mBlock);
        lMesh = ReadMeshOld(lQuads + "VertexColorInfo: {\n" + lCase.mBlock + "\n}\n");
        ASSERT_NE(lMesh, nullptr);
        const KFbxLayerElementVertexColor* lColors = lMesh->GetLayer(0)->GetVertexColors();
        // A colour element is made even when its colours are refused; it is then empty.
        ASSERT_NE(lColors, nullptr);
        EXPECT_EQ(lColors->GetDirectArray().GetCount() > 0, lCase.mAccepted);
        if (lCase.mAccepted)
        {
            EXPECT_EQ(lColors->GetReferenceMode(), lCase.mReference);
            const KColorRGBA& lLast = static_cast<const KColorRGBA*>(
                lColors->GetDirectArray().GetData())[lColors->GetDirectArray().GetCount() - 1];
            // The out-of-range 2 and -1 of the last colour come back within [0, 1].
            EXPECT_LE(lLast.mRed, 1.0);
            EXPECT_GE(lLast.mGreen, 0.0);
        }
        else
        {
            // A refused element holds no indices either.
            EXPECT_EQ(lColors->GetIndexArray().GetCount(), 0);
        }
    }
}

TEST_F(KFbxReaderMeshesTest, OldLayoutMaterialsTexturesAndGrid)
{
    const std::string lQuad = std::string(kCubeVertices) + "\nPolygonVertexIndex: 0,1,2,-4\n";
    // Without materials to refer to, an element indexed to direct leaves
    // layer 0; one that is direct stays.
    KFbxMesh* lMesh = ReadMeshOld(lQuad + "MaterialAssignation: \"ByPolygon\"\nMaterials: 0");
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetLayer(0)->GetMaterials(), nullptr);
    lMesh = ReadMeshOld(lQuad + "MaterialAssignation: \"bypolygon\"\nMaterials: 0");
    ASSERT_NE(lMesh, nullptr);
    ASSERT_NE(lMesh->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_EQ(lMesh->GetLayer(0)->GetMaterials()->GetIndexArray().GetCount(), 0);

    // TextureId 4,1 becomes the diffuse texture index array of layer 0, as written.
    lMesh = ReadMeshOld(lQuad + "TextureId: 4,1");
    ASSERT_NE(lMesh, nullptr);
    ASSERT_NE(lMesh->GetLayer(0)->GetDiffuseTextures(), nullptr);
    const KDynamicArray& lIds = lMesh->GetLayer(0)->GetDiffuseTextures()->GetIndexArray();
    ASSERT_EQ(lIds.GetCount(), 2);
    EXPECT_EQ(static_cast<const int*>(lIds.GetData())[0], 4);

    // Without "TextureId" the last texture of layer 0 is named.
    lMesh = KFbxMesh::Create(mManager, "B");
    for (int i = 0; i < 3; ++i)
    {
        lMesh->AddTextureToLayer(KFbxTexture::Create(mManager, ("D" + std::to_string(i)).c_str()), 0);
    }
    IFbxObject* lFile = fbxtest::OpenSnippet(mFolder, "Model: \"Model::B\" {\n}\n", 5000);
    ASSERT_NE(lFile, nullptr);
    mOld->Use(lFile);
    // ReadTextureId is called on its own, inside the empty model block.
    InBlock(*lFile, "Model", [&] { mOld->ReadTextureId(lMesh); });
    const KDynamicArray& lLast = lMesh->GetLayer(0)->GetDiffuseTextures()->GetIndexArray();
    ASSERT_GE(lLast.GetCount(), 1);
    // The last index names the last texture, index 2.
    EXPECT_EQ(static_cast<const int*>(lLast.GetData())[lLast.GetCount() - 1], 2);

    // The grid fields: VCount is absent and stays 0, VStep -2 is kept, UClosed 1 is true, VClosed
    // 2 is false, and only VTopCap was set.
    lMesh = ReadMeshOld(lQuad + "UCount: 4\nVStep: -2\nUClosed: 1\nVClosed: 2\nVTopCap: 1");
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->mUCount, 4);
    EXPECT_EQ(lMesh->mVCount, 0);
    EXPECT_EQ(lMesh->mVStep, -2);
    EXPECT_TRUE(lMesh->mUClosed);
    EXPECT_FALSE(lMesh->mVClosed);
    EXPECT_TRUE(lMesh->mVTopCap);
    EXPECT_FALSE(lMesh->mUTopCap);

    // The layer-0 fields are for the old layout only.
    lMesh = ReadMeshOld(lQuad + "Normals: 0,0,1\nTextureId: 1", false);
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetLayer(0)->GetNormals(), nullptr);
    EXPECT_EQ(lMesh->GetLayer(0)->GetDiffuseTextures(), nullptr);
}

TEST_F(KFbxReaderMeshesTest, OldLayoutTextureCoordinates)
{
    const std::string lQuad = std::string(kCubeVertices) + "\nPolygonVertexIndex: 0,1,2,-4\n";
    // Each case gives fields, a number of model textures, and the mapping, reference, coordinate
    // count and indices expected. UVType 2 maps none, with 8 coordinates. ByPolygon with
    // TextureVertexIndex maps by polygon vertex, with its indices. TexturePUV keeps its two whole
    // pairs. A GeometryUVInfo block ByVertice maps by control point, with 8 coordinates. An
    // unknown mapping gives all-same and no coordinates.
    const struct
    {
        const char* mFields;
        int mTextures;
        KFbxLayerElement::EMappingMode mMapping;
        KFbxLayerElement::EReferenceMode mReference;
        int mUVs;
        std::vector<int> mIndices;
    } kCases[] = {
        {"UVType: 2\nTextureUV: 0,0, 1,0", 1, KFbxLayerElement::eNONE, KFbxLayerElement::eDIRECT, 8, {}},
        {"MappingInformationType: \"ByPolygon\"\nTextureUV: 0,0, 1,0, 1,1\nTextureVertexIndex: 2,1,0,0",
         1,
         KFbxLayerElement::eBY_POLYGON_VERTEX,
         KFbxLayerElement::eINDEX_TO_DIRECT,
         3,
         {2, 1, 0, 0}},
        {"TextureType: \"ByVertice\"\nTexturePUV: 0,0, 1,0, 1",
         2,
         KFbxLayerElement::eBY_POLYGON_VERTEX,
         KFbxLayerElement::eINDEX_TO_DIRECT,
         2,
         {0, 1}},
        {"GeometryUVInfo: {\nMappingInformationType: \"ByVertice\"\nTextureUV: 0,0, 1,1\n}",
         1,
         KFbxLayerElement::eBY_CONTROL_POINT,
         KFbxLayerElement::eDIRECT,
         8,
         {}},
        {"MappingInformationType: \"Other\"", 1, KFbxLayerElement::eALL_SAME, KFbxLayerElement::eDIRECT, 0, {}},
        // Coordinates stay without any texture linked to the mesh.
        {"TextureUV: 0,0, 1,1", 0, KFbxLayerElement::eBY_POLYGON_VERTEX, KFbxLayerElement::eINDEX_TO_DIRECT, 2, {0, 1}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        // Each case's texture count fills the model texture list before the read.
        KFbxMesh* lMesh = ReadMeshOld(lQuad + lCase.mFields, true, lCase.mTextures);
        ASSERT_NE(lMesh, nullptr);
        const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
        ASSERT_NE(lUVs, nullptr);
        EXPECT_EQ(lUVs->GetMappingMode(), lCase.mMapping);
        EXPECT_EQ(lUVs->GetReferenceMode(), lCase.mReference);
        EXPECT_EQ(lUVs->GetDirectArray().GetCount(), lCase.mUVs);
        const KDynamicArray& lIndices = lUVs->GetIndexArray();
        EXPECT_EQ(std::vector<int>(static_cast<const int*>(lIndices.GetData()),
                                   static_cast<const int*>(lIndices.GetData()) + lIndices.GetCount()),
                  lCase.mIndices);
    }
    // Neither textures nor coordinates: no coordinate element.
    KFbxMesh* lMesh = ReadMeshOld(lQuad);
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetLayer(0)->GetUVs(), nullptr);
}

// Old meshes refer to the model's textures by position: the direct arrays
// of texture layers indexed to direct grow to reach every index, taking the
// model's textures in order, then its first one.
TEST_F(KFbxReaderMeshesTest, TextureDirectArraysOfOldMeshesReachEveryIndex)
{
    // A mesh with eight points read against two model textures, then given a second layer.
    KFbxMesh* lMesh = ReadMeshOld(std::string(kCubeVertices), true, 2);
    ASSERT_NE(lMesh, nullptr);
    while (lMesh->GetLayerCount() < 2)
    {
        lMesh->CreateLayer();
    }
    for (int l = 0; l < 2; ++l)
    {
        // Each layer gets its own empty diffuse texture element.
        lMesh->GetLayer(l)->SetDiffuseTextures(mManager->CreateLayerElementTexture(""));
    }
    KFbxLayerElementTexture* lFirst = lMesh->GetLayer(0)->GetDiffuseTextures();
    lFirst->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    // The first layer, indexed to direct, holds the indices 0, 3, -1 and INT_MAX.
    for (const int lIndex : {0, 3, -1, INT_MAX})
    {
        lFirst->GetIndexArray().AddPointer(&lIndex);
    }
    KFbxLayerElementTexture* lSecond = lMesh->GetLayer(1)->GetDiffuseTextures();
    // The second layer is direct, so its index is not resolved through a direct array.
    lSecond->SetReferenceMode(KFbxLayerElement::eDIRECT);
    const int lOne = 1;
    lSecond->GetIndexArray().AddPointer(&lOne);

    EXPECT_TRUE(mOld->FillTextureDirectArrays(lMesh));
    const KDynamicArray& lDirect = lFirst->GetDirectArray();
    // The first layer's direct array ends with six entries: the two model textures in order, then
    // the first texture filling the rest.
    ASSERT_EQ(lDirect.GetCount(), 6);
    void* const* lItems = static_cast<void* const*>(lDirect.GetData());
    EXPECT_EQ(lItems[0], mOld->Textures().GetAt(0));
    EXPECT_EQ(lItems[1], mOld->Textures().GetAt(1));
    EXPECT_EQ(lItems[2], mOld->Textures().GetAt(0));
    EXPECT_EQ(lItems[3], mOld->Textures().GetAt(0));
    // The direct layer gets no direct entries.
    EXPECT_EQ(lSecond->GetDirectArray().GetCount(), 0);
}
} // namespace

// The geometry check runs at the end of both readers' reads.
class MeshFileReadTest : public ReaderTest
{
protected:
    // Writes pText as a whole file, reads it with the Reader type and fresh options, and returns
    // the mesh of the node named pNodeName. It returns nullptr when no such node exists.
    template <class Reader>
    KFbxMesh* Read(const std::string& pText, const char* pNodeName)
    {
        const std::string lPath = mFolder.Path() + "/mesh.fbx";
        fbxtest::WriteBytes(lPath, pText);
        Reader lReader(*mManager, nullptr);
        KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        EXPECT_TRUE(lReader.FileOpen(lPath.c_str()));
        // On a failed read, the reader's last error string is printed.
        EXPECT_TRUE(lReader.Read(mScene, lOptions)) << lReader.GetLastErrorString();
        lOptions->Destroy();
        // Searches every node connected to the scene, not only the children of the root.
        for (int i = 0; i < mScene->GetSrcObjectCount(KFbxNode::ClassId); ++i)
        {
            KFbxNode* lNode = static_cast<KFbxNode*>(mScene->GetSrcObject(KFbxNode::ClassId, i));
            if (std::string(lNode->GetName()) == pNodeName)
            {
                return lNode->GetMesh();
            }
        }
        return nullptr;
    }
};

TEST_F(MeshFileReadTest, PolygonsOutsideThePointsAreDroppedAfterEitherRead)
{
    // Three points. The second polygon names point 5, and INT_MIN forms the one-point polygon
    // {INT_MAX}; both must go.
    const std::string lMesh = "Vertices: 0,0,0, 1,0,0, 1,1,0\nPolygonVertexIndex: 0,1,-3, 0,5,-3, -2147483648\n";
    // The FBX 5 header line and version 5000 of the model send this text to the reader of older
    // files.
    KFbxMesh* lOld =
        Read<KFbxReaderFbx>("; FBX 5.0.0 project file\nModel: \"Model::A\" {\nVersion: 232\n" + lMesh + "}\n", "A");
    ASSERT_NE(lOld, nullptr);
    EXPECT_EQ(PolygonsOf(lOld), (Polygons{{0, 1, 2}}));

    // FBX 6.1 text, with the model inside an Objects section, read by the FBX 6 reader.
    KFbxMesh* lNew = Read<KFbxReaderFbx6>("; FBX 6.1.0 project file\nDefinitions: {\nObjectType: \"Model\" {\n}\n}\n"
                                          "Objects: {\nModel: \"Model::B\", \"Mesh\" {\n" +
                                              lMesh + "}\n}\n",
                                          "B");
    ASSERT_NE(lNew, nullptr);
    EXPECT_EQ(PolygonsOf(lNew), (Polygons{{0, 1, 2}}));
}
