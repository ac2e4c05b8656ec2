// The SDK manager: creation by class id, the object list and its lookups,
// constraint creation by type code, the destroy rule and a second manager.
#include <gtest/gtest.h>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxconstraintaim.h"
#include "fbxfilesdk/character/kfbxconstraintparent.h"
#include "fbxfilesdk/character/kfbxconstraintposition.h"
#include "fbxfilesdk/character/kfbxconstraintrotation.h"
#include "fbxfilesdk/character/kfbxconstraintscale.h"
#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxgeometryweightedmap.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugclass.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace
{
class KFbxSdkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = KFbxSdkManager::Create();
    }
    void TearDown() override
    {
        mManager->Destroy();
    }

    KFbxSdkManager* mManager = nullptr;
};

TEST_F(KFbxSdkManagerTest, ListsCreatedObjectsAndFindsThemByClassAndName)
{
    KFbxNode* lFirst = KFbxNode::Create(mManager, "twin");
    KFbxTexture::Create(mManager, "twin");
    KFbxNode* lSecond = KFbxNode::Create(mManager, "twin");
    KFbxMesh::Create(mManager, "mesh");

    EXPECT_EQ(mManager->GetSrcObjectCount(), 4);
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxClassId()), mManager->GetSrcObjectCount(KFbxObject::ClassId));
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxNode::ClassId), 2);
    EXPECT_EQ(mManager->GetSrcObject(KFbxNode::ClassId, 1), lSecond);
    EXPECT_EQ(mManager->GetSrcObject(KFbxNode::ClassId, 2), nullptr);
    EXPECT_EQ(mManager->GetSrcObject(KFbxNode::ClassId, -1), nullptr);

    EXPECT_EQ(mManager->FindNode("twin"), lFirst);
    EXPECT_EQ(mManager->FindNode("twin", 1), lSecond);
    EXPECT_EQ(mManager->FindNode("twin", 2), nullptr);
    EXPECT_EQ(mManager->FindNode("Twin"), nullptr);
    EXPECT_NE(mManager->FindTexture("twin"), nullptr);
    EXPECT_EQ(mManager->FindTexture("mesh"), nullptr);
    EXPECT_EQ(mManager->FindSrcObject(KFbxObject::ClassId, nullptr), nullptr);
}

TEST_F(KFbxSdkManagerTest, RemovingAnUnlistedObjectIsRecorded)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "o");
    EXPECT_TRUE(mManager->RemoveObject(lObject));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
    EXPECT_FALSE(mManager->RemoveObject(lObject));
    EXPECT_EQ(mManager->GetError().GetLastErrorID(), int(eKFbxSdkManagerObjectNotFound));
    EXPECT_STREQ(mManager->GetError().GetLastErrorString(), "Object not found");
    EXPECT_FALSE(mManager->RemoveObject(nullptr));
    EXPECT_FALSE(mManager->AddObject(nullptr));
    EXPECT_TRUE(mManager->AddObject(lObject));
    EXPECT_TRUE(mManager->DestroyObject(lObject));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
}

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
        EXPECT_EQ(lConstraint->GetRuntimeClassId(), kClasses[lType - 1]) << lType;
    }
    EXPECT_EQ(mManager->CreateConstraint("c", 0), nullptr);
    EXPECT_EQ(mManager->CreateConstraint("c", 7), nullptr);
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxConstraint::ClassId), 6);
}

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
    struct Row
    {
        const char* mLabel;
        KFbxObject* mOwner;
        KFbxObject* mSource;
        bool mRecursive;
        bool mDestroy;
    };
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
} // namespace
