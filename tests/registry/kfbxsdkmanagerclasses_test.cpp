// The SDK manager with the classes of every layer: the typed finders,
// constraint creation by type code, the destroy rule, shut-down of a small
// graph, the layer-element pools, and the classes a second manager shares.
// Run under the leak checker, the shut-downs show that nothing is left.
#include <gtest/gtest.h>
#include "tests/object/kfbxsdkmanagertesting.h"
#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxconstraintaim.h"
#include "fbxfilesdk/character/kfbxconstraintparent.h"
#include "fbxfilesdk/character/kfbxconstraintposition.h"
#include "fbxfilesdk/character/kfbxconstraintrotation.h"
#include "fbxfilesdk/character/kfbxconstraintscale.h"
#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxgeometryweightedmap.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxsubdeformer.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kfbxusernotification.h"
#include "fbxfilesdk/object/kplugclass.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace {
using KFbxSdkManagerTest = objtest::ManagerTest;

// Objects made through the manager are its sources, listed in creation order; class-filtered
// counts and indexes skip objects of other classes, so the texture and the mesh between and after
// the nodes do not shift the node indexes.
TEST_F(KFbxSdkManagerTest, ListsCreatedObjectsAndFindsThemByClassAndName)
{
    // The node and the texture share the name "twin", so each typed finder must filter by class as
    // well as by name.
    KFbxNode* lFirst = KFbxNode::Create(mManager, "twin");
    KFbxTexture::Create(mManager, "twin");
    KFbxNode* lSecond = KFbxNode::Create(mManager, "twin");
    KFbxMesh::Create(mManager, "mesh");

    // Four creations give four sources, so the fixture's manager starts with none of its own.
    EXPECT_EQ(mManager->GetSrcObjectCount(), 4);
    // A default-constructed class id counts the same as the root object class, which is every
    // source.
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxClassId()), mManager->GetSrcObjectCount(KFbxObject::ClassId));
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxNode::ClassId), 2);
    // The second node is index 1 among nodes, even though the texture was created between the two
    // nodes.
    EXPECT_EQ(mManager->GetSrcObject(KFbxNode::ClassId, 1), lSecond);
    // Index 2 is one past the last node and -1 is below the first; both give null rather than
    // failing.
    EXPECT_EQ(mManager->GetSrcObject(KFbxNode::ClassId, 2), nullptr);
    EXPECT_EQ(mManager->GetSrcObject(KFbxNode::ClassId, -1), nullptr);

    // Without an index the first match in creation order is returned; the index then picks among
    // same-named nodes, so 2 is past the two twins.
    EXPECT_EQ(mManager->FindNode("twin"), lFirst);
    EXPECT_EQ(mManager->FindNode("twin", 1), lSecond);
    EXPECT_EQ(mManager->FindNode("twin", 2), nullptr);
    // Names match case-sensitively: "Twin" finds nothing.
    EXPECT_EQ(mManager->FindNode("Twin"), nullptr);
    EXPECT_NE(mManager->FindTexture("twin"), nullptr);
    EXPECT_EQ(mManager->FindTexture("mesh"), nullptr);
    // A null name finds nothing rather than matching every object of the class.
    EXPECT_EQ(mManager->FindSrcObject(KFbxObject::ClassId, nullptr), nullptr);

    // A class registered under the node with a plain object's create
    // function: its objects are found by class id but never handed out as
    // nodes, and one registered under the scene is no scene to its sources.
    const KFbxClassId lNodePretender =
        mManager->RegisterClass("NodePretender", KFbxNode::ClassId, &KFbxObject::Allocate, nullptr, nullptr);
    // Both registrations reuse the plain object's allocator, so the objects made are plain objects
    // whose class ids claim a node or a scene.
    const KFbxClassId lScenePretender =
        mManager->RegisterClass("ScenePretender", KFbxScene::ClassId, &KFbxObject::Allocate, nullptr, nullptr);
    KFbxObject* lPretender = static_cast<KFbxObject*>(mManager->CreateObject(lNodePretender, "pretender"));
    // The class-id search finds the pretender, but FindNode still returns null, so the typed
    // finder checks more than the class id.
    EXPECT_EQ(mManager->FindSrcObject(KFbxNode::ClassId, "pretender"), lPretender);
    EXPECT_EQ(mManager->FindNode("pretender"), nullptr);
    KFbxObject* lFakeScene = static_cast<KFbxObject*>(mManager->CreateObject(lScenePretender, "fake"));
    KFbxNode* lMember = KFbxNode::Create(mManager, "member");
    // The connection is accepted and is visible by class id from the member's side, yet GetScene
    // gives null.
    EXPECT_TRUE(lFakeScene->ConnectSrcObject(lMember));
    EXPECT_EQ(lMember->GetDstObject(KFbxScene::ClassId, 0), lFakeScene);
    EXPECT_EQ(lMember->GetScene(), nullptr);
}

// Type codes 1 to 6 map in order to position, rotation, scale, parent, single-chain IK and aim,
// which is the order of kClasses indexed by code minus one.
TEST_F(KFbxSdkManagerTest, CreatesConstraintsByTypeCode)
{
    const KFbxClassId kClasses[] = {KFbxConstraintPosition::ClassId,      KFbxConstraintRotation::ClassId,
                                    KFbxConstraintScale::ClassId,         KFbxConstraintParent::ClassId,
                                    KFbxConstraintSingleChainIK::ClassId, KFbxConstraintAim::ClassId};
    for (int lType = 1; lType <= 6; ++lType)
    {
        KFbxConstraint* lConstraint = mManager->CreateConstraint("c", lType);
        ASSERT_NE(lConstraint, nullptr) << lType;
        EXPECT_EQ(lConstraint->GetClassId(), kClasses[lType - 1]) << lType;
        // Both the registered and the runtime class id must match; an allocator that built a
        // different class would fail here.
        EXPECT_EQ(lConstraint->GetRuntimeClassId(), kClasses[lType - 1]) << lType;
    }
    // Codes just outside 1 to 6 give null, and the count of 6 below shows they leave no object
    // behind.
    EXPECT_EQ(mManager->CreateConstraint("c", 0), nullptr);
    EXPECT_EQ(mManager->CreateConstraint("c", 7), nullptr);
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxConstraint::ClassId), 6);
}

// KFbxShouldDestroySource answers whether destroying the owner also takes the source; each row
// fixes one owner and source pairing, with the fourth argument held false throughout.
TEST_F(KFbxSdkManagerTest, TheDestroyRuleGoesByTheOwnersClass)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    KFbxNode* lOtherNode = KFbxNode::Create(mManager, "other");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    KFbxShape* lShape = KFbxShape::Create(mManager, "shape");
    KFbxLight* lLight = KFbxLight::Create(mManager, "light");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
    KFbxVertexCacheDeformer* lCacheDeformer = KFbxVertexCacheDeformer::Create(mManager, "cache");
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
    KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "character");
    KFbxGeometryWeightedMap* lMap = KFbxGeometryWeightedMap::Create(mManager, "map");
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    KFbxObject* lPlain = KFbxObject::Create(mManager, "plain");
    // One case: mDestroy is the expected answer for destroying mOwner with mSource connected,
    // under mRecursive.
    struct Row
    {
        const char* mLabel;
        KFbxObject* mOwner;
        KFbxObject* mSource;
        bool mRecursive;
        bool mDestroy;
    };
    // A child node goes only on a recursive destroy. Attributes, characters and deformers go with
    // a node even without it. A cluster, a plain object or a null on either side never goes. A
    // scene takes anything; a plain owner takes nothing.
    const Row kRows[] = {
        {"node, child node", lNode, lOtherNode, false, false},
        {"node, child node, recursive", lNode, lOtherNode, true, true},
        {"node, attribute", lNode, lMesh, false, true},
        {"node, character as constraint", lNode, lCharacter, false, true},
        {"node, deformer", lNode, lSkin, false, true},
        {"node, sub-deformer", lNode, lCluster, false, false},
        {"node, plain object", lNode, lPlain, true, false},
        {"geometry, deformer", lMesh, lCacheDeformer, false, true},
        {"geometry, weighted map", lMesh, lMap, false, true},
        {"geometry, node", lMesh, lNode, true, false},
        {"shape, deformer", lShape, lSkin, false, false},
        {"light, deformer", lLight, lSkin, false, false},
        {"skin, cluster", lSkin, lCluster, false, true},
        {"cache deformer, cluster", lCacheDeformer, lCluster, false, false},
        {"scene, anything", lScene, lPlain, false, true},
        {"plain, node", lPlain, lNode, true, false},
        {"null source", lNode, nullptr, true, false},
        {"null owner", nullptr, lMesh, true, false},
    };
    for (const Row& lRow : kRows)
    {
        EXPECT_EQ(KFbxShouldDestroySource(lRow.mOwner, lRow.mSource, lRow.mRecursive, false), lRow.mDestroy)
            << lRow.mLabel;
    }
}

// Builds scene, root, arm, mesh, skin and two clusters as a chain of sources, plus a separate
// orphan branch, then destroys only the scene.
TEST_F(KFbxSdkManagerTest, ShutDownLeavesNothingOfASmallGraph)
{
    KFbxScene* lScene = KFbxScene::Create(mManager, "scene");
    // The scene with its own nodes, cameras and settings object.
    const int lSceneObjects = mManager->GetSrcObjectCount();
    KFbxNode* lRoot = KFbxNode::Create(mManager, "root");
    KFbxNode* lArm = KFbxNode::Create(mManager, "arm");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
    ASSERT_TRUE(lScene->ConnectSrcObject(lRoot));
    ASSERT_TRUE(lRoot->ConnectSrcObject(lArm));
    ASSERT_TRUE(lArm->ConnectSrcObject(lMesh));
    ASSERT_TRUE(lMesh->ConnectSrcObject(lSkin));
    for (const char* lName : {"upper", "lower"})
    {
        ASSERT_TRUE(lSkin->ConnectSrcObject(KFbxCluster::Create(mManager, lName)));
    }
    // The orphan, its light and its child are never connected to the scene, so they must survive
    // the scene's destruction.
    KFbxNode* lOrphan = KFbxNode::Create(mManager, "orphan");
    ASSERT_TRUE(lOrphan->ConnectSrcObject(KFbxLight::Create(mManager, "light")));
    ASSERT_TRUE(lOrphan->ConnectSrcObject(KFbxNode::Create(mManager, "child")));
    KFbxObject::Create(mManager, "plain");
    // The geometry's elements and a notification go with the manager too.
    ASSERT_NE(mManager->CreateLayerElementNormal(""), nullptr);
    ASSERT_NE(mManager->CreateLayerElementUserData("user", 1, KTypedArray<KFbxDataType>(), KStringPointerArray()),
              nullptr);
    ASSERT_NE(mManager->CreateUserNotification(KString("log"), KString("session")), nullptr);
    // The 10 are root, arm, mesh, skin, two clusters, orphan, light, child and plain. The layer
    // elements and the notification therefore do not count as sources.
    ASSERT_EQ(mManager->GetSrcObjectCount(), lSceneObjects + 10);

    // A scene takes every source, and each goes with its own dependents: the
    // whole hierarchy down to the clusters.
    EXPECT_TRUE(mManager->DestroyObjectRecursive(lScene, false));
    // The 4 left are the orphan, its light, its child and the plain object. Everything in
    // lSceneObjects went along with the chain.
    EXPECT_EQ(mManager->GetSrcObjectCount(), 4);
    // The clusters go through the skin, since a skin takes its clusters while a node would not
    // take them directly.
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSubDeformer::ClassId), 0);
    EXPECT_EQ(mManager->FindNode("arm"), nullptr);
    EXPECT_EQ(mManager->FindNode("orphan"), lOrphan);

    // Left for the manager's shut-down in TearDown: the orphan node with its
    // attribute and child, the plain object, the elements and the notification.
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxNode::ClassId), 2);
}

// Each create function puts its element into the pool of its own kind and starts it empty. The
// item sizes differ by kind: pointer-sized for materials and textures, 1 byte for smoothing and
// visibility.
TEST_F(KFbxSdkManagerTest, LayerElementsStartEmptyAndAreKeptByKind)
{
    struct Row
    {
        const char* mName;
        KFbxLayerElementTemplate* mElement;
        int mPool;
        int mItemSize;
    };
    const Row kRows[] = {
        {"normal", mManager->CreateLayerElementNormal("normal"), KFbxSdkManager::eLayerElementNormal, 32},
        {"material", mManager->CreateLayerElementMaterial("material"), KFbxSdkManager::eLayerElementMaterial,
         int(sizeof(void*))},
        {"group", mManager->CreateLayerElementPolygonGroup("group"), KFbxSdkManager::eLayerElementPolygonGroup, 4},
        {"uv", mManager->CreateLayerElementUV("uv"), KFbxSdkManager::eLayerElementUV, 16},
        {"colour", mManager->CreateLayerElementVertexColor("colour"), KFbxSdkManager::eLayerElementVertexColor, 32},
        {"smoothing", mManager->CreateLayerElementSmoothing("smoothing"), KFbxSdkManager::eLayerElementSmoothing, 1},
        {"visibility", mManager->CreateLayerElementVisibility("visibility"), KFbxSdkManager::eLayerElementVisibility,
         1},
        {"texture", mManager->CreateLayerElementTexture("texture"), KFbxSdkManager::eLayerElementTexture,
         int(sizeof(void*))},
    };
    for (const Row& lRow : kRows)
    {
        SCOPED_TRACE(lRow.mName);
        ASSERT_NE(lRow.mElement, nullptr);
        EXPECT_STREQ(lRow.mElement->GetName(), lRow.mName);
        EXPECT_EQ(lRow.mElement->GetMappingMode(), KFbxLayerElement::eNONE);
        EXPECT_EQ(lRow.mElement->GetDirectArray().GetItemSize(), lRow.mItemSize);
        // Every direct array has a step of 16, whatever its item size; every index array holds
        // 4-byte items and starts with no entries.
        EXPECT_EQ(lRow.mElement->GetDirectArray().GetStep(), 16);
        EXPECT_EQ(lRow.mElement->GetIndexArray().GetItemSize(), 4);
        EXPECT_EQ(lRow.mElement->GetIndexArray().GetCount(), 0);
        // Each kind is created once in kRows, so each pool must hold exactly one element; a create
        // function filing into the wrong pool would show as 0 here and 2 elsewhere.
        EXPECT_EQ(mManager->GetLayerElementCount(lRow.mPool), 1);
    }
    // The static_cast relies on the texture being the eighth row of kRows.
    const KFbxLayerElementTexture* lTexture = static_cast<KFbxLayerElementTexture*>(kRows[7].mElement);
    EXPECT_EQ(lTexture->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
    EXPECT_EQ(lTexture->GetBlendMode(), KFbxLayerElementTexture::eTRANSLUCENT);
    EXPECT_EQ(lTexture->GetAlpha(), 1.0);
    EXPECT_EQ(kRows[0].mElement->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    // The base kind and the pool-count bound both answer 0: nothing is created as a base element,
    // and the bound is not a pool.
    EXPECT_EQ(mManager->GetLayerElementCount(KFbxSdkManager::eLayerElementBase), 0);
    EXPECT_EQ(mManager->GetLayerElementCount(KFbxSdkManager::eLayerElementPoolCount), 0);
}

// Three column types with two names. Column 1 is DTNumber and holds 8-byte items; AddPointer
// copies the value at the pointer into the column.
TEST_F(KFbxSdkManagerTest, UserDataElementsGetTheirColumnsAndCopies)
{
    KTypedArray<KFbxDataType> lTypes;
    lTypes.Add(DTBool);
    lTypes.Add(DTNumber);
    lTypes.Add(DTFloat);
    // Fewer names than columns: the last column is named "".
    KStringPointerArray lNames;
    lNames.Add(new KString("hard"));
    lNames.Add(new KString("weight"));
    KFbxLayerElementUserData* lElement = mManager->CreateLayerElementUserData("user", 7, lTypes, lNames);
    // The caller's names are freed right after creation, yet the column names still read back
    // below, so the element keeps its own copies.
    lNames.DeleteAndClear();
    ASSERT_NE(lElement, nullptr);
    EXPECT_STREQ(lElement->GetName(), "user");
    EXPECT_EQ(lElement->GetId(), 7);
    ASSERT_EQ(lElement->GetColumnCount(), 3);
    EXPECT_STREQ(lElement->GetColumnName(1), "weight");
    EXPECT_STREQ(lElement->GetColumnName(2), "");
    ASSERT_NE(lElement->GetColumnData(1), nullptr);
    EXPECT_EQ(lElement->GetColumnData(1)->GetItemSize(), 8);
    const double kWeight = 0.25;
    ASSERT_GE(lElement->GetColumnData(1)->AddPointer(&kWeight), 0);
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);

    // A copy starts like every new element: only its columns come from the other.
    KFbxLayerElementUserData* lCopy = mManager->CopyLayerElementUserData("copy", lElement);
    ASSERT_NE(lCopy, nullptr);
    EXPECT_STREQ(lCopy->GetName(), "copy");
    EXPECT_EQ(lCopy->GetMappingMode(), KFbxLayerElement::eNONE);
    EXPECT_EQ(lCopy->GetId(), 7);
    ASSERT_EQ(lCopy->GetColumnCount(), 3);
    ASSERT_EQ(lCopy->GetColumnData(1)->GetCount(), 1);
    // The column arrays are distinct, yet the copy holds the 0.25 added earlier, so the column
    // data was copied rather than shared.
    EXPECT_NE(lCopy->GetColumnData(1), lElement->GetColumnData(1));
    EXPECT_EQ(*static_cast<const double*>(lCopy->GetColumnData(1)->ItemAt(0)), 0.25);
    // A null source gives null and adds no element; the user-data pool counts 2, the original and
    // the copy.
    EXPECT_EQ(mManager->CopyLayerElementUserData("none", nullptr), nullptr);
    EXPECT_EQ(mManager->GetLayerElementCount(KFbxSdkManager::eLayerElementUserData), 2);
}

// A second manager reuses the current world and the static class ids. Objects stay counted only by
// the manager that made them, and destroying that manager leaves the world and the plug system
// running.
TEST_F(KFbxSdkManagerTest, ASecondManagerSharesTheLibraryAndTheClasses)
{
    KWorld* lWorld = KWorldGetCurrent();
    ASSERT_NE(lWorld, nullptr);
    const KFbxClassId lMesh = KFbxMesh::ClassId;
    KFbxSdkManager* lSecond = KFbxSdkManager::Create();
    EXPECT_EQ(KWorldGetCurrent(), lWorld);
    EXPECT_EQ(KFbxMesh::ClassId, lMesh);
    KFbxMesh* lObject = KFbxMesh::Create(lSecond, "m");
    EXPECT_EQ(lSecond->GetSrcObjectCount(), 1);
    EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
    EXPECT_EQ(lObject->GetFbxSdkManager(), lSecond);
    lSecond->Destroy();
    EXPECT_EQ(KWorldGetCurrent(), lWorld);
    EXPECT_TRUE(KPlugSystemIsRunning());
}

TEST_F(KFbxSdkManagerTest, EveryManagerFindsThePublicClassesAndItsOwnByName)
{
    // The class is registered with no create function, under type names "Model" and "Odd", and
    // only on the fixture's manager.
    const KFbxClassId lReaderKind =
        mManager->RegisterClass("ReaderKind", KFbxTakeNodeContainer::ClassId, nullptr, "Model", "Odd");
    KFbxSdkManager* lSecond = KFbxSdkManager::Create();
    // Built-in classes and an unknown name give the same answers on either manager.
    for (KFbxSdkManager* lManager : {mManager, lSecond})
    {
        EXPECT_EQ(lManager->FindClassIdByName("KFbxPlug"), KFbxPlug::ClassId);
        EXPECT_EQ(lManager->FindClassIdByName("KFbxMesh"), KFbxMesh::ClassId);
        EXPECT_EQ(lManager->FindClassIdByName("KFbxSurfacePhong"), KFbxSurfacePhong::ClassId);
        EXPECT_FALSE(lManager->FindClassIdByName("KFbxNothing").IsValid());
    }
    // Only the manager that registered a class knows it, by either name.
    EXPECT_EQ(mManager->FindClassIdByName("ReaderKind"), lReaderKind);
    EXPECT_FALSE(lSecond->FindClassIdByName("ReaderKind").IsValid());
    EXPECT_EQ(mManager->FindClassIdByTypeNames("Model", "Odd"), lReaderKind);
    EXPECT_FALSE(lSecond->FindClassIdByTypeNames("Model", "Odd").IsValid());
    lSecond->Destroy();
}
} // namespace
