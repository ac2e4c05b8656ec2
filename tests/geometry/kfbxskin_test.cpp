// Tests of skins and vertex-cache deformers: kinds and defaults, clusters
// through connections, and the copies of skins; a deformer's caches are
// tested with the file layer, which links the cache layer.
#include "fbxfilesdk/geometry/kfbxskin.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using SkinTest = objtest::ManagerTest;
using VertexCacheDeformerTest = objtest::ManagerTest;

// Creates a cluster named pName that holds control point pIndex at weight 1.0 and connects it as a
// source of pSkin; a failed connection is recorded by EXPECT_TRUE, but the cluster is still
// returned and the calling test goes on with it.
KFbxCluster* AddCluster(KFbxSdkManager* pManager, KFbxSkin* pSkin, const char* pName, int pIndex)
{
    KFbxCluster* lCluster = KFbxCluster::Create(pManager, pName);
    lCluster->AddControlPointIndex(pIndex, 1.0);
    EXPECT_TRUE(pSkin->ConnectSrcObject(lCluster));
    return lCluster;
}

TEST_F(SkinTest, NewSkinHasItsKindAccuracyAndDefaultTake)
{
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "s");
    ASSERT_NE(nullptr, lSkin);
    EXPECT_EQ(KFbxDeformer::eSKIN, lSkin->GetDeformerType());
    EXPECT_STREQ("Skin", lSkin->GetTypeName().Buffer());
    EXPECT_STREQ("Deformer::s", lSkin->GetNameWithPrefix().Buffer());
    KStringList lFlags;
    lSkin->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    // The single type flag matches the "Deformer::" prefix expected on the name above.
    EXPECT_STREQ("Deformer", lFlags.GetStringAt(0));
    EXPECT_EQ(50.0, lSkin->GetDeformAccuracy());
    EXPECT_EQ(0, lSkin->GetClusterCount());
    // An empty skin answers GetCluster(0) with null rather than a cluster.
    EXPECT_EQ(nullptr, lSkin->GetCluster(0));
    EXPECT_EQ(1, lSkin->GetTakeNodeCount());
    EXPECT_STREQ("Default", lSkin->GetTakeNodeName(0));
    EXPECT_FALSE(lSkin->GetMultiLayer());
}

// The skin counts only sources that are clusters. The node connected between "a" and "b" is
// accepted by ConnectSrcObject yet skipped, so "b" sits at index 1, not 2.
TEST_F(SkinTest, ClustersAreTheClusterSourcesInConnectionOrder)
{
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "s");
    KFbxCluster* lFirst = AddCluster(mManager, lSkin, "a", 0);
    EXPECT_TRUE(lSkin->ConnectSrcObject(KFbxNode::Create(mManager, "not a cluster")));
    KFbxCluster* lSecond = AddCluster(mManager, lSkin, "b", 1);
    ASSERT_EQ(2, lSkin->GetClusterCount());
    EXPECT_EQ(lFirst, lSkin->GetCluster(0));
    EXPECT_EQ(lSecond, lSkin->GetCluster(1));
    // Indices past the count and below zero both give null.
    EXPECT_EQ(nullptr, lSkin->GetCluster(2));
    EXPECT_EQ(nullptr, lSkin->GetCluster(-1));

    // RemoveCluster returns what it removed. Removing the same cluster again, or null, returns
    // null and leaves the count at 1.
    EXPECT_EQ(lFirst, lSkin->RemoveCluster(lFirst));
    EXPECT_EQ(nullptr, lSkin->RemoveCluster(lFirst));
    EXPECT_EQ(nullptr, lSkin->RemoveCluster(nullptr));
    EXPECT_EQ(1, lSkin->GetClusterCount());
    EXPECT_EQ(lSecond, lSkin->GetCluster(0));
    // Removed, not destroyed.
    EXPECT_EQ(0, lFirst->GetControlPointIndices()[0]);
}

TEST_F(SkinTest, CopyAppendsCopiesOfTheOtherClusters)
{
    KFbxSkin* lSource = KFbxSkin::Create(mManager, "source");
    lSource->SetDeformAccuracy(12.5);
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    AddCluster(mManager, lSource, "a", 4)->SetLink(lBone);
    AddCluster(mManager, lSource, "b", 5);

    KFbxSkin* lTarget = KFbxSkin::Create(mManager, "target");
    KFbxCluster* lOwn = AddCluster(mManager, lTarget, "own", 9);
    // Assign appends rather than replaces. "own" stays at 0, and copies of the source's "a" (index
    // 4, linked to the bone) and "b" (index 5) follow at 1 and 2, giving 1 + 2 = 3 clusters.
    lTarget->Assign(*lSource);

    EXPECT_EQ(12.5, lTarget->GetDeformAccuracy());
    ASSERT_EQ(3, lTarget->GetClusterCount());
    EXPECT_EQ(lOwn, lTarget->GetCluster(0));
    // The copy is a new object with an empty name, while its link is the source's very bone.
    EXPECT_NE(lSource->GetCluster(0), lTarget->GetCluster(1));
    EXPECT_STREQ("", lTarget->GetCluster(1)->GetName());
    EXPECT_EQ(4, lTarget->GetCluster(1)->GetControlPointIndices()[0]);
    EXPECT_EQ(lBone, lTarget->GetCluster(1)->GetLink());
    EXPECT_EQ(5, lTarget->GetCluster(2)->GetControlPointIndices()[0]);
    // Assign leaves the source's own two clusters in place.
    EXPECT_EQ(2, lSource->GetClusterCount());
}

TEST_F(SkinTest, CloneKindsDecideWhetherClustersFollow)
{
    KFbxSkin* lSource = KFbxSkin::Create(mManager, "source");
    lSource->SetDeformAccuracy(80.0);
    for (int i = 0; i < 3; ++i)
    {
        AddCluster(mManager, lSource, "c", i);
    }

    // Clone kind 0 keeps the skin's name and accuracy but brings no clusters; kind 2 brings copies
    // of all three.
    KFbxSkin* lEmpty = static_cast<KFbxSkin*>(lSource->Clone(0));
    ASSERT_NE(nullptr, lEmpty);
    EXPECT_STREQ("source", lEmpty->GetName());
    EXPECT_EQ(80.0, lEmpty->GetDeformAccuracy());
    EXPECT_EQ(0, lEmpty->GetClusterCount());

    KFbxSkin* lFull = static_cast<KFbxSkin*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lFull);
    EXPECT_STREQ("source", lFull->GetName());
    EXPECT_EQ(80.0, lFull->GetDeformAccuracy());
    ASSERT_EQ(3, lFull->GetClusterCount());
    EXPECT_EQ(2, lFull->GetCluster(2)->GetControlPointIndices()[0]);

    // Kinds 1 and 3 give no clone at all.
    EXPECT_EQ(nullptr, lSource->Clone(1));
    EXPECT_EQ(nullptr, lSource->Clone(3));

    // The copy's clusters survive the source and its clusters.
    for (int i = lSource->GetClusterCount() - 1; i >= 0; --i)
    {
        // Walking from the last index down keeps each i below the count, even if destroying a
        // cluster also drops it from the skin.
        lSource->GetCluster(i)->Destroy();
    }
    lSource->Destroy();
    // lFull's cluster 1 still reads control point 1 after the source and its clusters are
    // destroyed, so Clone(2) made clusters of its own.
    EXPECT_EQ(1, lFull->GetCluster(1)->GetControlPointIndices()[0]);
}

TEST_F(VertexCacheDeformerTest, NewDeformerIsActiveWithAnEmptyChannelAndNoCache)
{
    // A fresh vertex-cache deformer is active, names no channel and holds no cache.
    KFbxVertexCacheDeformer* lDeformer = KFbxVertexCacheDeformer::Create(mManager, "v");
    ASSERT_NE(nullptr, lDeformer);
    EXPECT_EQ(KFbxDeformer::eVERTEX_CACHE, lDeformer->GetDeformerType());
    EXPECT_STREQ("VertexCacheDeformer", lDeformer->GetTypeName().Buffer());
    EXPECT_TRUE(lDeformer->IsActive());
    EXPECT_STREQ("", lDeformer->GetCacheChannel().Buffer());
    EXPECT_EQ(nullptr, lDeformer->GetCache());
    KFbxProperty lActive = lDeformer->FindProperty("Active");
    ASSERT_TRUE(lActive.IsValid());
    // The "Active" property exists but is not animatable.
    EXPECT_FALSE(lActive.GetFlag(eKFbxPropertyAnimatable));
    EXPECT_TRUE(lDeformer->FindProperty("ChannelName").IsValid());

    lDeformer->SetActive(false);
    lDeformer->SetCacheChannel("points");
    EXPECT_FALSE(lDeformer->IsActive());
    EXPECT_STREQ("points", lDeformer->GetCacheChannel().Buffer());
}

} // namespace
