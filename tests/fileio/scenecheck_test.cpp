// The structural check that every successful import in the tests, sweeps and
// import fuzzing goes through: a sound scene passes, and each kind of damage
// a reader could leave behind is named.
#include "tests/fileio/scenecheck.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

class SceneCheckTest : public objtest::ManagerTest
{
protected:
    // A triangle mesh on a node below the root, with normals by control
    // point and a skin of one cluster.
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
        mNode = KFbxNode::Create(mManager, "node");
        mScene->GetRootNode()->AddChild(mNode);
        mMesh = KFbxMesh::Create(mManager, "mesh");
        mNode->SetNodeAttribute(mMesh);
        mMesh->InitControlPoints(3);
        mMesh->BeginPolygon();
        for (int i = 0; i < 3; ++i)
        {
            mMesh->AddPolygon(i);
        }
        KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
        lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
        for (int i = 0; i < 3; ++i)
        {
            const KVector4 lUp(0.0, 1.0, 0.0, 1.0);
            lNormals->GetDirectArray().AddPointer(&lUp);
        }
        mMesh->CreateLayer();
        mMesh->GetLayer(0)->SetNormals(lNormals);
        mCluster = KFbxCluster::Create(mManager, "cluster");
        mCluster->SetLink(mNode);
        mCluster->AddControlPointIndex(2, 1.0);
        mMesh->AddCluster(mCluster);
    }

    KFbxScene* mScene = nullptr;
    KFbxNode* mNode = nullptr;
    KFbxMesh* mMesh = nullptr;
    KFbxCluster* mCluster = nullptr;
};

TEST_F(SceneCheckTest, ASoundSceneHasNoFaultAndEachDamageIsNamed)
{
    EXPECT_EQ("", scenecheck::Describe(*mScene));

    const struct
    {
        const char* mWhat;
        std::function<void()> mDamage;
    } kCases[] = {
        {"polygon vertex", [this] { mMesh->GetPolygonVertices()[1] = 3; }},
        {"cluster index", [this] { mCluster->AddControlPointIndex(3, 1.0); }},
        {"too few normals", [this] { mMesh->GetLayer(0)->GetNormals()->GetDirectArray().RemoveAt(2); }},
        {"index past the direct items",
         [this] {
             KFbxLayerElementNormal* lNormals = mMesh->GetLayer(0)->GetNormals();
             lNormals->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
             for (const int lIndex : {0, 1, 3})
             {
                 lNormals->GetIndexArray().AddPointer(&lIndex);
             }
         }},
        {"destroyed listed object",
         [this] {
             // An address the manager never handed out stands for an
             // object freed behind the layer's back; it is never read.
             static int sGone = 0;
             const void* lGone = &sGone;
             KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
             lMaterials->SetMappingMode(KFbxLayerElement::eALL_SAME);
             lMaterials->GetDirectArray().AddPointer(&lGone);
             mMesh->GetLayer(0)->SetMaterials(lMaterials);
         }},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        TearDown();
        SetUp();
        lCase.mDamage();
        EXPECT_NE("", scenecheck::Describe(*mScene));
    }
}

} // namespace
