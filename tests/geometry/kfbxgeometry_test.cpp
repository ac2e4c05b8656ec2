// Tests of geometries: the shape list with its error codes, shape channels in
// the node's take nodes and their names, deformers by type, the pivot and
// copies of geometry, including shapes that another geometry still lists.
#include "fbxfilesdk/geometry/kfbxgeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxopticalreference.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/taketesting.h"

namespace {
using GeometryTest = objtest::ManagerTest;

KFCurveNode* Child(KFbxTakeNode* pTakeNode, const char* pName)
{
    // Searches only the direct children of the take's root curve node.
    KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
    const int lIndex = lRoot->FindIndexByName(pName);
    // FindIndexByName gives a negative index when no child matches, and that becomes null.
    return lIndex >= 0 ? lRoot->Get(lIndex) : nullptr;
}

TEST_F(GeometryTest, AddShapeRefusesWithItsCodes)
{
    KFbxGeometry* lGeometry = KFbxGeometry::Create(mManager, "g");
    KFbxShape* lSmile = KFbxShape::Create(mManager, "s");
    KFbxShape* lOther = KFbxShape::Create(mManager, "o");
    // A new geometry reports -1 before any error.
    EXPECT_EQ(-1, lGeometry->GetLastErrorID());

    EXPECT_EQ(0, lGeometry->AddShape(lSmile, "Smile"));
    struct Case
    {
        KFbxShape* mShape;
        const char* mName;
        int mResult;
        int mError;
    };
    // The cases run in order on one geometry, so each failure leaves the count unchanged. Name
    // checks are case-sensitive and count spaces: "smile" and "Smile " are accepted at indices 1
    // and 2. A success does not clear the last error, so the later rows still expect
    // eNULL_PARAMETER from the null-shape case.
    const Case kCases[] = {{lOther, "Smile", -1, KFbxGeometry::eSHAPE_NAME_CLASH},
                           {lSmile, "Grin", -1, KFbxGeometry::eSHAPE_ALREADY_ADDED},
                           {lOther, "", -1, KFbxGeometry::eSHAPE_INVALID_NAME},
                           {lOther, nullptr, -1, KFbxGeometry::eSHAPE_INVALID_NAME},
                           {nullptr, "Frown", -1, KFbxGeometry::eNULL_PARAMETER},
                           {lOther, "smile", 1, KFbxGeometry::eNULL_PARAMETER},
                           {KFbxShape::Create(mManager, "b"), "Smile ", 2, KFbxGeometry::eNULL_PARAMETER}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName ? lCase.mName : "(null)");
        EXPECT_EQ(lCase.mResult, lGeometry->AddShape(lCase.mShape, lCase.mName));
        EXPECT_EQ(lCase.mError, lGeometry->GetLastErrorID());
    }
    EXPECT_STREQ("Parameter is NULL.", lGeometry->GetLastErrorString());
    EXPECT_EQ(3, lGeometry->GetShapeCount());
    EXPECT_STREQ("Smile ", lGeometry->GetShapeName(2));
    EXPECT_EQ(lOther, lGeometry->GetShape(1));

    // Index 3 is past the three shapes and -1 is below them; both give null, and the second sets
    // the out-of-range message.
    EXPECT_EQ(nullptr, lGeometry->GetShape(3));
    EXPECT_EQ(nullptr, lGeometry->GetShapeName(-1));
    EXPECT_STREQ("Parameter out of range.", lGeometry->GetLastErrorString());
}

TEST_F(GeometryTest, ADestroyedShapeLeavesEveryGeometryThatListedIt)
{
    KFbxMesh* lFirst = KFbxMesh::Create(mManager, "first");
    KFbxMesh* lSecond = KFbxMesh::Create(mManager, "second");
    KFbxShape* lGone = KFbxShape::Create(mManager, "gone");
    KFbxShape* lKept = KFbxShape::Create(mManager, "kept");
    // Each mesh gets one triangle and the same two shapes, at indices 0 and 1.
    for (KFbxMesh* lMesh : {lFirst, lSecond})
    {
        lMesh->InitControlPoints(3);
        lMesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
        {
            lMesh->AddPolygon(i);
        }
        ASSERT_EQ(0, lMesh->AddShape(lGone, "Gone"));
        ASSERT_EQ(1, lMesh->AddShape(lKept, "Kept"));
    }

    // Destroying the shape removes it from both lists, and the remaining shape moves to index 0
    // with its name.
    lGone->Destroy();

    for (KFbxMesh* lMesh : {lFirst, lSecond})
    {
        SCOPED_TRACE(lMesh->GetName());
        ASSERT_EQ(1, lMesh->GetShapeCount());
        EXPECT_EQ(lKept, lMesh->GetShape(0));
        EXPECT_STREQ("Kept", lMesh->GetShapeName(0));
    }
    KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(mManager, "");
    // Triangulating keeps the one remaining shape.
    KFbxMesh* lTriangles = lConverter->TriangulateMesh(lFirst);
    ASSERT_NE(nullptr, lTriangles);
    EXPECT_EQ(1, lTriangles->GetShapeCount());
}

TEST_F(GeometryTest, ShapeChannelsFollowTheNodesTakes)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    lNode->AddTakeNode("walk");
    lNode->AddTakeNode("run");
    // The default take plus the two added ones make three.
    ASSERT_EQ(3, lNode->GetTakeNodeCount());
    KFbxGeometry* lGeometry = KFbxGeometry::Create(mManager, "g");
    KFbxShape* lEarly = KFbxShape::Create(mManager, "early");
    lGeometry->AddShape(lEarly, "Early");
    // The shape was added before the geometry was attached, yet attaching gives it a channel in
    // every take, including the later take 2. It also gets a property under its name.
    lNode->SetNodeAttribute(lGeometry);
    EXPECT_NE(nullptr, Child(lNode->GetTakeNode(2), "Early"));
    EXPECT_TRUE(lGeometry->FindProperty("Early").IsValid());

    char lName[16];
    // The twenty new shapes take indices 1 to 20 after Early at 0.
    for (int i = 1; i <= 20; ++i)
    {
        snprintf(lName, sizeof(lName), "s%d", i);
        ASSERT_EQ(i, lGeometry->AddShape(KFbxShape::Create(mManager, ""), lName));
    }
    struct Case
    {
        int mShape;
        float mColor[3];
    };
    // Each shape's channel has the same color in all three takes; shapes 0 and 20 share one.
    const Case kCases[] = {{0, {1, 0, 0}}, {5, {1, 0, 1}}, {20, {1, 0, 0}}, {13, {1, 0.98f, 0.61f}}};
    for (const Case& lCase : kCases)
    {
        for (int lTake = 0; lTake < 3; ++lTake)
        {
            // The trace label combines shape and take, e.g. shape 13 in take 2 is 132.
            SCOPED_TRACE(lCase.mShape * 10 + lTake);
            KFCurve* lCurve = lGeometry->GetShapeChannel(lNode->GetTakeNode(lTake), lCase.mShape);
            ASSERT_NE(nullptr, lCurve);
            EXPECT_EQ(lCase.mColor[0], lCurve->GetColor()[0]);
            EXPECT_EQ(lCase.mColor[1], lCurve->GetColor()[1]);
            EXPECT_EQ(lCase.mColor[2], lCurve->GetColor()[2]);
        }
    }
    KFbxProperty lProperty = lGeometry->FindProperty("s5");
    ASSERT_TRUE(lProperty.IsValid());
    EXPECT_STREQ("Shape", lProperty.GetPropertyDataType().GetName());

    // The default value is read from the channel in the default take; an index with no shape, such
    // as 30, gives 0.
    lGeometry->GetShapeChannel(lNode->GetDefaultTakeNode(), 3)->SetValue(40.0f);
    EXPECT_EQ(40.0, lGeometry->GetShapeDefaultValue(3));
    EXPECT_EQ(0.0, lGeometry->GetShapeDefaultValue(30));

    // Clearing forgets the shapes and their channels but keeps node and shapes.
    lGeometry->ClearShape();
    EXPECT_EQ(0, lGeometry->GetShapeCount());
    EXPECT_EQ(lNode, lGeometry->GetNode());
    // Clearing removes the channels from every take, whether added before or after the node was
    // attached.
    EXPECT_EQ(nullptr, Child(lNode->GetTakeNode(1), "Early"));
    EXPECT_EQ(nullptr, Child(lNode->GetTakeNode(0), "s20"));
    EXPECT_STREQ("early", lEarly->GetName());
    EXPECT_EQ(0.0, lGeometry->GetShapeDefaultValue(3));
}

// A geometry without shapes adds nothing to its node's take 0, so attaching
// one leaves a take still promised unmade; once asked for, the take holds what
// it would have held had it been made with the node.
TEST_F(GeometryTest, AGeometryWithoutShapesLeavesAPromisedTakeZeroUnmade)
{
    // The lambdas capture this by reference, so it must outlive the loop that runs them.
    const double lSeven = 7.0;
    struct Case
    {
        const char* mName;
        bool mStaysPromised;
        std::function<void(KFbxNode*)> mChange;
    };
    // Each change is applied to two nodes: one whose default take was made beforehand, and one
    // where it was not. The cases differ in what the attached geometry brings with it.
    const std::vector<Case> lCases = {
        {"a mesh", true, [&](KFbxNode* pNode) { pNode->SetNodeAttribute(KFbxMesh::Create(mManager, "m")); }},
        {"a mesh, then a shape", false,
         [&](KFbxNode* pNode) {
             KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
             pNode->SetNodeAttribute(lMesh);
             lMesh->AddShape(KFbxShape::Create(mManager, "s"), "Smile");
         }},
        {"a mesh with a shape", false,
         [&](KFbxNode* pNode) {
             KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
             lMesh->AddShape(KFbxShape::Create(mManager, "s"), "Smile");
             pNode->SetNodeAttribute(lMesh);
         }},
        // The take keeps a visibility's value for its curve; a component's
        // name finds a curve only in a take that is made.
        {"a mesh holding a visibility", true,
         [&](KFbxNode* pNode) {
             KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
             // The visibility is animatable and set to 7.
             KFbxProperty lVisibility = KFbxProperty::Create(lMesh, "Visibility", DTNumber);
             lVisibility.ModifyFlag(eKFbxPropertyAnimatable, true);
             lVisibility.Set(&lSeven, eFbxDouble);
             pNode->SetNodeAttribute(lMesh);
         }},
        {"a mesh holding a property named like a component", false,
         [&](KFbxNode* pNode) {
             KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
             // This property is not marked animatable.
             KFbxProperty::Create(lMesh, "X", DTNumber).Set(&lSeven, eFbxDouble);
             pNode->SetNodeAttribute(lMesh);
         }},
        {"a mesh attached and destroyed", true,
         [&](KFbxNode* pNode) {
             KFbxMesh* lMesh = KFbxMesh::Create(mManager, "m");
             pNode->SetNodeAttribute(lMesh);
             lMesh->Destroy();
         }},
        {"a nurb, detached", true,
         [&](KFbxNode* pNode) {
             pNode->SetNodeAttribute(KFbxNurb::Create(mManager, "n"));
             pNode->SetNodeAttribute(nullptr);
         }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // Each case uses new nodes so that no takes are shared between cases.
        KFbxNode* lEarly = KFbxNode::Create(mManager, "early");
        // Asking for the default take makes it, which is what separates the early node from the
        // late one.
        ASSERT_NE(nullptr, lEarly->GetDefaultTakeNode());
        lCase.mChange(lEarly);
        KFbxNode* lLate = KFbxNode::Create(mManager, "late");
        lCase.mChange(lLate);
        // This checks whether the late node's take 0 is still deferred after the change.
        EXPECT_EQ(lCase.mStaysPromised, lLate->IsDefaultTakeNodeDeferred());
        EXPECT_EQ(scenetest::DescribeTakes(lEarly), scenetest::DescribeTakes(lLate));
    }
}

TEST_F(GeometryTest, ShapeChannelLookupsReportWhatIsMissing)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxGeometry* lGeometry = KFbxGeometry::Create(mManager, "g");
    lNode->SetNodeAttribute(lGeometry);
    // The shape name holds a slash.
    lGeometry->AddShape(KFbxShape::Create(mManager, ""), "Brow/Left");
    KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
    // A name holding the path separator is still one channel.
    EXPECT_NE(nullptr, lGeometry->GetShapeChannel(lTake, 0));

    // Each failure sets its own code: a negative index, a null take, and an index with no shape
    // (1) that reports no curve found.
    EXPECT_EQ(nullptr, lGeometry->FindShapeChannel(lTake, -1));
    EXPECT_EQ(KFbxGeometry::eINDEX_OUT_OF_RANGE, lGeometry->GetLastErrorID());
    EXPECT_EQ(nullptr, lGeometry->FindShapeChannel(nullptr, 0));
    EXPECT_EQ(KFbxGeometry::eNULL_PARAMETER, lGeometry->GetLastErrorID());
    EXPECT_EQ(nullptr, lGeometry->GetShapeChannel(lTake, 1));
    EXPECT_EQ(KFbxGeometry::eSHAPE_NO_CURVE_FOUND, lGeometry->GetLastErrorID());
    EXPECT_STREQ("No shape curve found.", lGeometry->GetLastErrorString());

    // Removing succeeds once and then fails, and after that the channel is gone. Adding it back
    // works for an existing shape, but not for a missing index or a null take.
    EXPECT_TRUE(lGeometry->RemoveShapeChannel(lTake, 0));
    EXPECT_FALSE(lGeometry->RemoveShapeChannel(lTake, 0));
    EXPECT_EQ(nullptr, lGeometry->GetShapeChannel(lTake, 0));
    EXPECT_TRUE(lGeometry->AddShapeChannel(lTake, 0));
    EXPECT_FALSE(lGeometry->AddShapeChannel(lTake, 1));
    EXPECT_FALSE(lGeometry->AddShapeChannel(nullptr, 0));
}

TEST(KFbxGeometryNames, ShapeChannelNames)
{
    struct Case
    {
        const char* mName;
        const char* mChannel;
    };
    // The cases show the rules for channel names: trailing spaces and tabs are trimmed, an
    // existing " (Shape)" suffix is not added twice, and other parentheses are kept. A bare
    // "(Shape)" lacks the leading space, so it still gets the suffix.
    const Case kCases[] = {{"Smile", "Smile (Shape)"},
                           {"Smile (Shape)", "Smile (Shape)"},
                           {"Smile  ", "Smile (Shape)"},
                           {"Smile (Shape) \t", "Smile (Shape)"},
                           {"Brow (Right)", "Brow (Right) (Shape)"},
                           {"Zz", "Zz (Shape)"},
                           {"(Shape)", "(Shape) (Shape)"}};
    for (const Case& lCase : kCases)
    {
        EXPECT_STREQ(lCase.mChannel, KFbxGeometry::GetShapeChannelName(lCase.mName).Buffer()) << lCase.mName;
    }
    // Default names count from 1 in two digits, so index 11 gives "Shape 12"; a negative index
    // gives an empty name.
    EXPECT_STREQ("Shape 01 (Shape)", KFbxGeometry::GetDefaultShapeChannelName(0).Buffer());
    EXPECT_STREQ("Shape 12 (Shape)", KFbxGeometry::GetDefaultShapeChannelName(11).Buffer());
    EXPECT_STREQ("", KFbxGeometry::GetDefaultShapeChannelName(-1).Buffer());
}

TEST_F(GeometryTest, OlderChannelNamesFoldIntoTheShapesChannel)
{
    struct Case
    {
        bool mMesh;
        const char* mOldName;
        bool mFolded;
    };
    // Only the nurb folds old curves, and only when a curve is named like the shape's channel or
    // like the default channel name for index 0. A curve with a different suffix, or any curve on
    // a mesh, stays where it is.
    const Case kCases[] = {{false, "Smile (Shape)", true},
                           {false, "Shape 01 (Shape)", true},
                           {false, "Smile (Other)", false},
                           {true, "Smile (Shape)", false}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mOldName);
        KFbxNode* lNode = KFbxNode::Create(mManager, "n");
        KFbxGeometry* lGeometry = lCase.mMesh ? static_cast<KFbxGeometry*>(KFbxMesh::Create(mManager, "m"))
                                              : KFbxNurb::Create(mManager, "nurb");
        lNode->SetNodeAttribute(lGeometry);
        lGeometry->AddShape(KFbxShape::Create(mManager, ""), "Smile");
        KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
        // The old curve is made under the take's root with a value of 42 before the channels are
        // created.
        KFCurveNode* lOld = lTake->GetKFCurveNode()->FindOrCreate(lCase.mOldName, true);
        lOld->FCurveGet()->SetValue(42.0f);

        lGeometry->CreateShapeChannels(lTake);
        // A folded old curve is gone from the root's children.
        EXPECT_EQ(lCase.mFolded, Child(lTake, lCase.mOldName) == nullptr);
        ASSERT_NE(nullptr, lGeometry->GetShapeChannel(lTake, 0));
        // A folded curve's 42 carries into the shape's channel; otherwise the channel starts at 0.
        EXPECT_EQ(lCase.mFolded ? 42.0f : 0.0f, lGeometry->GetShapeChannel(lTake, 0)->GetValue());
    }
}

// A node's geometry is its default attribute when that is of a geometry
// kind; any other attribute, or none, gives none.
TEST_F(GeometryTest, ANodesGeometryIsItsDefaultAttributeOfAGeometryKind)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    const struct
    {
        const char* mLabel;
        KFbxNodeAttribute* mAttribute;
        KFbxGeometry* mGeometry;
    } lCases[] = {
        {"mesh", lMesh, lMesh},
        {"null", KFbxNull::Create(mManager, "null"), nullptr},
        {"light", KFbxLight::Create(mManager, "light"), nullptr},
        {"skeleton", KFbxSkeleton::Create(mManager, "skeleton"), nullptr},
        {"optical reference", KFbxOpticalReference::Create(mManager, "optical"), nullptr},
        {"marker", KFbxMarker::Create(mManager, "marker"), nullptr},
        {"none", nullptr, nullptr},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mLabel);
        KFbxNode* lNode = KFbxNode::Create(mManager, "node");
        ASSERT_NE(lNode, nullptr);
        // The "none" case leaves the node with no attribute at all.
        if (lCase.mAttribute)
        {
            lNode->SetNodeAttribute(lCase.mAttribute);
        }
        EXPECT_EQ(lNode->GetGeometry(), lCase.mGeometry);
    }
}

TEST_F(GeometryTest, DeformersByType)
{
    KFbxGeometry* lGeometry = KFbxGeometry::Create(mManager, "g");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
    // A null deformer is refused with -1.
    EXPECT_EQ(-1, lGeometry->AddDeformer(nullptr));
    EXPECT_EQ(0, lGeometry->AddDeformer(lSkin));
    // Asking for vertex cache index 0 before any exists gives null and reports out of range.
    EXPECT_EQ(nullptr, lGeometry->GetDeformerOfType(0, KFbxDeformer::eVERTEX_CACHE));
    EXPECT_EQ(KFbxGeometry::eINDEX_OUT_OF_RANGE, lGeometry->GetLastErrorID());
    KFbxVertexCacheDeformer* lCache = KFbxVertexCacheDeformer::Create(mManager, "cache");
    EXPECT_EQ(1, lGeometry->AddDeformer(lCache));
    // eUNIDENTIFIED counts every deformer, the skin and the cache, so index 1 of that type is the
    // cache.
    EXPECT_EQ(2, lGeometry->GetDeformerCountOfType(KFbxDeformer::eUNIDENTIFIED));
    EXPECT_EQ(1, lGeometry->GetDeformerCountOfType(KFbxDeformer::eVERTEX_CACHE));
    EXPECT_EQ(lCache, lGeometry->GetDeformerOfType(0, KFbxDeformer::eVERTEX_CACHE));
    EXPECT_EQ(lCache, lGeometry->GetDeformerOfType(1, KFbxDeformer::eUNIDENTIFIED));
    // There is only one skin, so skin index 1 gives null.
    EXPECT_EQ(nullptr, lGeometry->GetDeformerOfType(1, KFbxDeformer::eSKIN));

    // Clusters go to the first skin.
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    EXPECT_EQ(0, lGeometry->AddCluster(lCluster));
    // The returned index is the cluster's position within the skin.
    EXPECT_EQ(1, lGeometry->AddCluster(KFbxCluster::Create(mManager, "d")));
    EXPECT_EQ(lCluster, lSkin->GetCluster(0));

    // RemoveDeformer returns the removed deformer and does not destroy it, so its name can still
    // be read.
    EXPECT_EQ(lSkin, lGeometry->RemoveDeformer(0));
    // After the removal only index 0 remains.
    EXPECT_EQ(nullptr, lGeometry->RemoveDeformer(1));
    EXPECT_EQ(KFbxGeometry::eINDEX_OUT_OF_RANGE, lGeometry->GetLastErrorID());
    EXPECT_EQ(1, lGeometry->GetDeformerCount());
    EXPECT_STREQ("skin", lSkin->GetName());

    // Without a skin, one is made for the cluster.
    KFbxGeometry* lBare = KFbxGeometry::Create(mManager, "bare");
    // A cluster already held by the first geometry's skin can also be added to a new skin.
    EXPECT_EQ(0, lBare->AddCluster(lCluster));
    EXPECT_EQ(1, lBare->GetDeformerCountOfType(KFbxDeformer::eSKIN));
}

TEST_F(GeometryTest, JoiningASceneBringsTheShapes)
{
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    KFbxScene* lOtherScene = KFbxScene::Create(mManager, "other");
    KFbxGeometry* lGeometry = KFbxGeometry::Create(mManager, "g");
    KFbxShape* lShape = KFbxShape::Create(mManager, "s");
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
    lShape->AddTextureToLayer(lTexture, 0);
    lGeometry->AddShape(lShape, "Smile");

    // Joining a scene brings the shape and the texture on its layer along.
    lGeometry->SetScene(lScene);
    EXPECT_EQ(lScene, lGeometry->GetScene());
    EXPECT_EQ(lScene, lShape->GetScene());
    EXPECT_EQ(lScene, lTexture->GetScene());
    // While the geometry is in a scene, setting another scene has no effect.
    lGeometry->SetScene(lOtherScene);
    EXPECT_EQ(lScene, lGeometry->GetScene());

    // Leaving keeps the shapes where they are; a shape added later joins.
    lGeometry->SetScene(nullptr);
    EXPECT_EQ(nullptr, lGeometry->GetScene());
    EXPECT_EQ(lScene, lShape->GetScene());
    lGeometry->SetScene(lOtherScene);
    KFbxShape* lLate = KFbxShape::Create(mManager, "late");
    lGeometry->AddShape(lLate, "Late");
    // The late shape joins the scene the geometry is in when the shape is added.
    EXPECT_EQ(lOtherScene, lLate->GetScene());
}

TEST_F(GeometryTest, CopyTakesLayersDeformersShapesAndPivot)
{
    KFbxGeometry* lSource = KFbxGeometry::Create(mManager, "src");
    // Control points and normals are set so the copy's layer can be checked after the source is
    // gone.
    lSource->InitControlPoints(2);
    lSource->InitNormals();
    lSource->AddDeformer(KFbxSkin::Create(mManager, "skin"));
    KFbxShape* lShape = KFbxShape::Create(mManager, "s");
    lShape->InitControlPoints(2);
    lShape->GetControlPoints()[1].Set(0, 3, 0, 0);
    lSource->AddShape(lShape, "Smile");
    KTransformMatrix lPivot;
    lPivot.SetTRS(KVector4(1, 2, 3, 0), KVector4(0, 0, 0, 0), KVector4(1, 1, 1, 0));
    lSource->SetPivot(lPivot);

    // Clone with 2 gives a copy; Clone with 0 gives null.
    KFbxGeometry* lCopy = static_cast<KFbxGeometry*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_EQ(nullptr, lSource->Clone(0));
    EXPECT_STREQ(lSource->GetName(), lCopy->GetName());
    EXPECT_EQ(2, lCopy->GetControlPointsCount());
    ASSERT_EQ(1, lCopy->GetDeformerCount());
    // The deformer is copied as a new object of the same type.
    EXPECT_NE(lSource->GetDeformer(0), lCopy->GetDeformer(0));
    EXPECT_EQ(KFbxDeformer::eSKIN, lCopy->GetDeformer(0)->GetDeformerType());
    ASSERT_EQ(1, lCopy->GetShapeCount());
    // The shape is a new object that keeps the name and the moved point.
    EXPECT_NE(lShape, lCopy->GetShape(0));
    EXPECT_STREQ("Smile", lCopy->GetShapeName(0));
    EXPECT_EQ(3.0, lCopy->GetShape(0)->GetControlPoints()[1][1]);
    KTransformMatrix lRead;
    EXPECT_EQ(3.0, lCopy->GetPivot(lRead).GetTranslation()[2]);
    // Resetting the pivot brings its translation back to 0.
    lCopy->ResetPivot();
    EXPECT_EQ(0.0, lCopy->GetPivot(lRead).GetTranslation()[2]);

    // Copying again replaces the deformer and the copied shape.
    ASSERT_TRUE(lCopy->CopyFrom(*lSource));
    EXPECT_EQ(1, lCopy->GetDeformerCount());
    EXPECT_EQ(1, lCopy->GetShapeCount());
    EXPECT_EQ(2, mManager->GetSrcObjectCount(KFbxSkin::ClassId));
    EXPECT_EQ(3.0, lCopy->GetPivot(lRead).GetTranslation()[2]);
    // Copying a geometry onto itself keeps its shape.
    EXPECT_TRUE(lCopy->CopyFrom(*lCopy));
    EXPECT_EQ(1, lCopy->GetShapeCount());

    // The copy holds nothing of the source's: it outlives it and its shape.
    lSource->Destroy();
    lShape->Destroy();
    EXPECT_EQ(3.0, lCopy->GetShape(0)->GetControlPoints()[1][1]);
    ASSERT_EQ(1, lCopy->GetDeformerCount());
    EXPECT_EQ(KFbxDeformer::eSKIN, lCopy->GetDeformer(0)->GetDeformerType());
    // The copied normals layer has two entries, one for each control point.
    EXPECT_EQ(2, lCopy->GetLayer(0)->GetNormals()->GetDirectArray().GetCount());
}

TEST_F(GeometryTest, CopyingSparesShapesAndDeformersAnotherGeometryHolds)
{
    KFbxShape* lShared = KFbxShape::Create(mManager, "shared");
    KFbxShape* lOwn = KFbxShape::Create(mManager, "own");
    KFbxGeometry* lFirst = KFbxGeometry::Create(mManager, "first");
    KFbxGeometry* lSecond = KFbxGeometry::Create(mManager, "second");
    KFbxGeometry* lEmpty = KFbxGeometry::Create(mManager, "empty");
    lFirst->AddShape(lShared, "Shared");
    lFirst->AddShape(lOwn, "Own");
    lSecond->AddShape(lShared, "Shared");
    // This count is the baseline for the checks on how many shapes are destroyed.
    const int lShapes = mManager->GetSrcObjectCount(KFbxShape::ClassId);

    // Copying from an empty geometry clears the first one's shapes. Its own shape is destroyed,
    // dropping the count by one, but the shared shape stays because the second geometry lists it.
    ASSERT_TRUE(lFirst->CopyShapes(*lEmpty));
    EXPECT_EQ(0, lFirst->GetShapeCount());
    EXPECT_EQ(lShapes - 1, mManager->GetSrcObjectCount(KFbxShape::ClassId));
    ASSERT_EQ(lShared, lSecond->GetShape(0));
    EXPECT_STREQ("shared", lSecond->GetShape(0)->GetName());

    // A deformer the second geometry shares survives the first one's copy.
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
    lFirst->AddDeformer(lSkin);
    lSecond->AddDeformer(lSkin);
    ASSERT_TRUE(lFirst->CopyDeformers(*lEmpty));
    EXPECT_EQ(0, lFirst->GetDeformerCount());
    ASSERT_EQ(lSkin, lSecond->GetDeformer(0));
    EXPECT_STREQ("skin", lSecond->GetDeformer(0)->GetName());
    // Once the second geometry also drops the skin, no one holds it and it is destroyed.
    ASSERT_TRUE(lSecond->CopyDeformers(*lEmpty));
    EXPECT_EQ(0, mManager->GetSrcObjectCount(KFbxSkin::ClassId));

    // With no one else listing it, the shape goes.
    ASSERT_TRUE(lSecond->CopyShapes(*lEmpty));
    EXPECT_EQ(lShapes - 2, mManager->GetSrcObjectCount(KFbxShape::ClassId));
}
} // namespace
