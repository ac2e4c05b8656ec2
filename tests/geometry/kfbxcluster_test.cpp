// Tests of clusters: the state of a new cluster, links and associate models
// through connections, indices and weights, the binding matrices read back
// through translation, rotation and scaling, reset and copies.
#include "fbxfilesdk/geometry/kfbxcluster.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using ClusterTest = objtest::ManagerTest;

// Uses a tolerance of 1e-9 because matrices read back through decomposition carry rounding. The
// element index in the message shows which entry differs.
void ExpectMatrixNear(const KTransformMatrix& pExpected, const KTransformMatrix& pActual)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(pExpected.mData[i], pActual.mData[i], 1e-9) << "element " << i;
    }
}

// Refuses the weight array's first block (256 doubles) and anything larger;
// the index array's block and smaller requests go to the allocator in place.
KMemoryFunctions gSavedMemory;
void* RefuseWeightBlocks(void* pBlock, size_t pSize)
{
    // Forwards to gSavedMemory, so the test must fill that before installing this hook.
    return pSize >= 256 * sizeof(double) ? nullptr : gSavedMemory.mRealloc(pBlock, pSize);
}

bool IsIdentity(const KTransformMatrix& pMatrix)
{
    // Checks for the identity by negating != against a default-constructed matrix.
    return !(pMatrix != KTransformMatrix());
}

TEST_F(ClusterTest, NewClusterIsAdditiveWithIdentityMatricesAndNoLink)
{
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    ASSERT_NE(nullptr, lCluster);
    EXPECT_EQ(KFbxCluster::eADDITIVE, lCluster->GetLinkMode());
    EXPECT_EQ(KFbxSubDeformer::eCLUSTER, lCluster->GetSubDeformerType());
    EXPECT_STREQ("Cluster", lCluster->GetTypeName().Buffer());
    EXPECT_STREQ("SubDeformer::c", lCluster->GetNameWithPrefix().Buffer());
    KStringList lFlags;
    lCluster->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("SubDeformer", lFlags.GetStringAt(0));
    EXPECT_FALSE(lCluster->GetMultiLayer());
    // A new cluster already holds one take node.
    EXPECT_EQ(1, lCluster->GetTakeNodeCount());
    EXPECT_EQ(0, lCluster->GetControlPointIndicesCount());
    EXPECT_EQ(nullptr, lCluster->GetLink());
    EXPECT_EQ(nullptr, lCluster->GetAssociateModel());
    EXPECT_TRUE(lCluster->FindProperty("SrcModel").IsValid());
    EXPECT_TRUE(lCluster->FindProperty("SrcModelReference").IsValid());
    EXPECT_FALSE(lCluster->IsTransformParentSet());

    KTransformMatrix lOut;
    // lOut starts as a translation, so an identity result proves that each getter overwrites its
    // argument.
    lOut.SetToTranslation(KVector4(1, 2, 3, 0));
    EXPECT_TRUE(IsIdentity(lCluster->GetTransformMatrix(lOut)));
    EXPECT_TRUE(IsIdentity(lCluster->GetTransformLinkMatrix(lOut)));
    EXPECT_TRUE(IsIdentity(lCluster->GetTransformAssociateModelMatrix(lOut)));
    EXPECT_TRUE(IsIdentity(lCluster->GetTransformParentMatrix(lOut)));

    // The flag follows the call, not the value: setting even the identity marks the parent matrix
    // as set.
    lCluster->SetTransformParentMatrix(KTransformMatrix());
    EXPECT_TRUE(lCluster->IsTransformParentSet());
}

TEST_F(ClusterTest, NegativeIndicesAreIgnoredAndTheArraysStayParallel)
{
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    // A negative index adds neither an index nor a weight, so the count stays 0.
    lCluster->AddControlPointIndex(-1, 0.5);
    EXPECT_EQ(0, lCluster->GetControlPointIndicesCount());
    // Indices and weights keep insertion order at the same positions, e.g. index 7 with weight 0.5
    // at slot 0.
    lCluster->AddControlPointIndex(7, 0.5);
    lCluster->AddControlPointIndex(0, 0.25);
    ASSERT_EQ(2, lCluster->GetControlPointIndicesCount());
    EXPECT_EQ(7, lCluster->GetControlPointIndices()[0]);
    EXPECT_EQ(0, lCluster->GetControlPointIndices()[1]);
    EXPECT_EQ(0.5, lCluster->GetControlPointWeights()[0]);
    EXPECT_EQ(0.25, lCluster->GetControlPointWeights()[1]);
}

TEST_F(ClusterTest, TheFirstLinkStaysAndTheAssociateModelIsReplaced)
{
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    KFbxNode* lOther = KFbxNode::Create(mManager, "other");

    // A null link is ignored.
    lCluster->SetLink(nullptr);
    EXPECT_EQ(nullptr, lCluster->GetLink());
    lCluster->SetLink(lBone);
    lCluster->SetLink(lOther);
    // The link stays on the first node; the second node is still connected, and reconnecting the
    // bone does not add a duplicate, so two nodes are connected in all.
    lCluster->SetLink(lBone);
    EXPECT_EQ(lBone, lCluster->GetLink());
    EXPECT_EQ(2, lCluster->GetSrcObjectCount(KFbxNode::ClassId));

    // Each non-null associate model replaces the previous one and a null is ignored, so only one
    // node ends up on the reference property.
    lCluster->SetAssociateModel(lBone);
    lCluster->SetAssociateModel(lOther);
    lCluster->SetAssociateModel(nullptr);
    EXPECT_EQ(lOther, lCluster->GetAssociateModel());
    KFbxProperty lReference = lCluster->FindProperty("SrcModelReference");
    EXPECT_EQ(1, lReference.GetSrcObjectCount(KFbxNode::ClassId));

    // Reset leaves no node behind as the link, not even the second one.
    lCluster->Reset();
    EXPECT_EQ(nullptr, lCluster->GetLink());
    EXPECT_EQ(nullptr, lCluster->GetAssociateModel());
}

TEST_F(ClusterTest, DestroyedNodesStopBeingLinkAndAssociateModel)
{
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    lCluster->SetLink(lBone);
    lCluster->SetAssociateModel(lBone);
    // Destroying the node disconnects it, so both getters return null afterwards.
    lBone->Destroy();
    EXPECT_EQ(nullptr, lCluster->GetLink());
    EXPECT_EQ(nullptr, lCluster->GetAssociateModel());
}

TEST_F(ClusterTest, MatricesReadBackThroughTranslationRotationAndScaling)
{
    struct Case
    {
        const char* mName;
        KVector4 mTranslation;
        KVector4 mRotation;
        KVector4 mScaling;
    };
    // The mirrored cases use a negative scale, which checks that decomposition still rebuilds the
    // same matrix.
    const Case lCases[] = {
        {"translation", KVector4(1, -2, 3, 0), KVector4(0, 0, 0, 0), KVector4(1, 1, 1, 0)},
        {"rotation", KVector4(0, 0, 0, 0), KVector4(30, -45, 60, 0), KVector4(1, 1, 1, 0)},
        {"scaling", KVector4(0, 0, 0, 0), KVector4(0, 0, 0, 0), KVector4(2, 0.5, 3, 0)},
        {"all three", KVector4(4, 5, -6, 0), KVector4(10, 20, 30, 0), KVector4(1.5, 2, 0.25, 0)},
        {"mirrored", KVector4(1, 2, 3, 0), KVector4(10, 20, 30, 0), KVector4(-1, 1, 1, 0)},
        {"mirrored and scaled", KVector4(0, 0, 0, 0), KVector4(0, 90, 0, 0), KVector4(2, -3, 4, 0)},
    };
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        KTransformMatrix lSet;
        lSet.SetTRS(lCase.mTranslation, lCase.mRotation, lCase.mScaling);
        lCluster->SetTransformMatrix(lSet);
        lCluster->SetTransformLinkMatrix(lSet);
        lCluster->SetTransformAssociateModelMatrix(lSet);
        lCluster->SetTransformParentMatrix(lSet);
        // One lOut is reused for all four getters, which relies on each getter overwriting it
        // completely.
        KTransformMatrix lOut;
        ExpectMatrixNear(lSet, lCluster->GetTransformMatrix(lOut));
        ExpectMatrixNear(lSet, lCluster->GetTransformLinkMatrix(lOut));
        ExpectMatrixNear(lSet, lCluster->GetTransformAssociateModelMatrix(lOut));
        ExpectMatrixNear(lSet, lCluster->GetTransformParentMatrix(lOut));
    }
}

TEST_F(ClusterTest, AShearedMatrixReadsBackWithoutItsShear)
{
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    KTransformMatrix lSheared;
    lSheared.mData[4] = 0.5; // the Y axis leans toward X
    lSheared.mData[12] = 7.0;
    lCluster->SetTransformLinkMatrix(lSheared);

    KTransformMatrix lOut;
    lCluster->GetTransformLinkMatrix(lOut);
    // The stored matrix is not the one given, because the shear is lost.
    EXPECT_TRUE(lOut != lSheared);
    const KTransformMatrix lStored(lSheared);
    KTransformMatrix lRebuilt;
    // The expected matrix is built the same way the cluster rebuilds it: decompose into
    // translation, Euler rotation and scaling, then SetTRS.
    lRebuilt.SetTRS(lStored.GetTranslation(), lStored.GetEulerRotation(), lStored.GetScaling());
    ExpectMatrixNear(lRebuilt, lOut);
    // Translation survives the rebuild unchanged.
    EXPECT_EQ(7.0, lOut.mData[12]);
}

TEST_F(ClusterTest, CopiesShareTheNodesAndOwnTheirArrays)
{
    KFbxCluster* lSource = KFbxCluster::Create(mManager, "source");
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    KFbxNode* lModel = KFbxNode::Create(mManager, "model");
    lSource->SetLink(lBone);
    lSource->SetAssociateModel(lModel);
    lSource->SetUserData("id", "data");
    lSource->SetLinkMode(KFbxCluster::eTOTAL1);
    lSource->SetLinkName("bone");
    lSource->AddControlPointIndex(3, 0.75);
    KTransformMatrix lMatrix;
    lMatrix.SetTRS(KVector4(1, 2, 3, 0), KVector4(0, 0, 45, 0), KVector4(1, 1, 1, 0));
    lSource->SetTransformMatrix(lMatrix);
    lSource->SetTransformParentMatrix(lMatrix);

    KFbxCluster* lTarget = KFbxCluster::Create(mManager, "target");
    KFbxNode* lStale = KFbxNode::Create(mManager, "stale");
    // The target starts with its own link and index, to show that Assign replaces them instead of
    // merging.
    lTarget->SetLink(lStale);
    lTarget->AddControlPointIndex(9, 1.0);
    lTarget->Assign(*lSource);

    EXPECT_EQ(lBone, lTarget->GetLink());
    EXPECT_FALSE(lTarget->IsConnectedSrcObject(lStale));
    EXPECT_EQ(lModel, lTarget->GetAssociateModel());
    EXPECT_EQ(lBone, lSource->GetLink());
    EXPECT_EQ(lModel, lSource->GetAssociateModel());
    EXPECT_STREQ("id", lTarget->GetUserDataID().Buffer());
    EXPECT_STREQ("data", lTarget->GetUserData().Buffer());
    EXPECT_EQ(KFbxCluster::eTOTAL1, lTarget->GetLinkMode());
    // The link name is not carried over by Assign.
    EXPECT_STREQ("", lTarget->GetLinkName());
    EXPECT_TRUE(lTarget->IsTransformParentSet());
    KTransformMatrix lOut;
    ExpectMatrixNear(lMatrix, lTarget->GetTransformMatrix(lOut));
    ASSERT_EQ(1, lTarget->GetControlPointIndicesCount());
    // Different pointers show that the target got its own index array.
    EXPECT_NE(lSource->GetControlPointIndices(), lTarget->GetControlPointIndices());
    EXPECT_EQ(3, lTarget->GetControlPointIndices()[0]);
    EXPECT_EQ(0.75, lTarget->GetControlPointWeights()[0]);

    // Clone with 2 gives a copy that keeps the name and the link node; 0 and 1 give null.
    KFbxCluster* lClone = static_cast<KFbxCluster*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lClone);
    EXPECT_STREQ("source", lClone->GetName());
    EXPECT_EQ(lBone, lClone->GetLink());
    EXPECT_EQ(nullptr, lSource->Clone(0));
    EXPECT_EQ(nullptr, lSource->Clone(1));

    // The copies outlive the source with their own arrays.
    lSource->Destroy();
    EXPECT_EQ(3, lClone->GetControlPointIndices()[0]);
    EXPECT_EQ(lBone, lClone->GetLink());
}
TEST_F(ClusterTest, ACopyWithoutRoomForTheWeightsKeepsNoIndices)
{
    KFbxCluster* lSource = KFbxCluster::Create(mManager, "source");
    lSource->AddControlPointIndex(3, 0.75);
    lSource->AddControlPointIndex(4, 0.25);
    KFbxCluster* lTarget = KFbxCluster::Create(mManager, "target");

    // The real functions are saved before the hook is installed, since the hook forwards to them.
    gSavedMemory = KMemoryGetFunctions();
    KMemoryFunctions lRefusing = gSavedMemory;
    lRefusing.mRealloc = &RefuseWeightBlocks;
    // Only the Assign runs under the refusing allocator; the functions are restored right after,
    // so later allocations succeed.
    KMemorySetFunctions(lRefusing);
    lTarget->Assign(*lSource);
    KMemorySetFunctions(gSavedMemory);

    // When the weights cannot be allocated, the copy ends with no indices at all, which keeps the
    // two arrays the same length.
    EXPECT_EQ(0, lTarget->GetControlPointIndicesCount());
}
} // namespace
