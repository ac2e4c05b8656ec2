// Deformer blocks of the FBX readers: clusters with their fields and binding
// matrices, skins and vertex-cache deformers, the clusters of a geometry's
// "Link" entries, the cluster check after the connections, and the name
// resolution of old-layout files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "foundation/memorytesting.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::InBlock;
using fbxtest::ReaderTest;

namespace {
// Sixteen values, four per row, with the translation in the last row as Translation writes it.
const char* const kIdentity = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1";

// Builds the identity with x, y and z as elements 12 to 14. std::to_string writes six decimals,
// for example "1.000000".
std::string Translation(double pX, double pY, double pZ)
{
    return "1,0,0,0, 0,1,0,0, 0,0,1,0, " + std::to_string(pX) + "," + std::to_string(pY) + "," + std::to_string(pZ) +
           ",1";
}

class KFbxReaderDeformersTest : public ReaderTest
{
protected:
    // The cluster each reader reads from a "Deformer" block holding pFields:
    // [0] by the FBX 6 reader, [1] by the reader of older files.
    std::vector<KFbxCluster*> ReadClusters(const std::string& pFields)
    {
        // On failure the vector stays empty, so callers' loops run zero times while ADD_FAILURE
        // still marks the test.
        std::vector<KFbxCluster*> lClusters;
        // The snippet is opened as version 6100, and each reader then reads the same Deformer
        // block into its own cluster.
        if (!Open("Deformer: \"Deformer::C\", \"Cluster\" {\n" + pFields + "\n}\n", 6100))
        {
            ADD_FAILURE() << "snippet did not open";
            return lClusters;
        }
        KFbxCluster* lCluster6 = KFbxCluster::Create(mManager, "C6");
        KFbxCluster* lCluster = KFbxCluster::Create(mManager, "C5");
        InBlock(mReader6->File(), "Deformer", [&] { EXPECT_TRUE(mReader6->ReadCluster(lCluster6)); });
        InBlock(mReader->File(), "Deformer", [&] { EXPECT_TRUE(mReader->ReadCluster(lCluster)); });
        lClusters.push_back(lCluster6);
        lClusters.push_back(lCluster);
        return lClusters;
    }

    // A mesh whose geometry block holds pFields, read for links by the FBX 6
    // reader under the given "LINK" option.
    KFbxMesh* ReadLinks(const std::string& pFields, bool pLinkOption, KFbxMesh* pMesh = nullptr)
    {
        // Passing a mesh lets a test read into one that already has a skin or control points.
        KFbxMesh* lMesh = pMesh ? pMesh : KFbxMesh::Create(mManager, "M");
        if (!Open("Geometry: \"Geometry::M\", \"Mesh\" {\n" + pFields + "\n}\n"))
        {
            ADD_FAILURE() << "snippet did not open";
            return lMesh;
        }
        KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        // Writes the LINK option as a bool through the option property.
        lOptions->GetOption("LINK").Set(&pLinkOption, eFbxBool);
        mReader6->UseOptions(lOptions);
        InBlock(mReader6->File(), "Geometry", [&] { EXPECT_TRUE(mReader6->ReadLinks(lMesh)); });
        // The options are detached before they are destroyed, so the reader is not left holding
        // them.
        mReader6->UseOptions(nullptr);
        lOptions->Destroy();
        return lMesh;
    }

    static KFbxSkin* FirstSkin(KFbxGeometry* pGeometry)
    {
        // Returns the geometry's first skin-type deformer, cast to KFbxSkin.
        return static_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    }

    static std::vector<int> Indices(const KFbxCluster* pCluster)
    {
        const int* lIndices = pCluster->GetControlPointIndices();
        return std::vector<int>(lIndices, lIndices + pCluster->GetControlPointIndicesCount());
    }

    static std::vector<double> Weights(const KFbxCluster* pCluster)
    {
        const double* lWeights = pCluster->GetControlPointWeights();
        // The weights are copied up to the index count, which is why extra weights in a field
        // never show in the expected lists.
        return std::vector<double>(lWeights, lWeights + pCluster->GetControlPointIndicesCount());
    }
};

// With no Mode, the cluster is normalize. Mode words match regardless of case, so "additive" and
// "TOTAL1" are recognised, while "Additive2" matches nothing and stays normalize.
TEST_F(KFbxReaderDeformersTest, ClusterModeUserDataIndicesAndWeights)
{
    const struct
    {
        const char* mFields;
        KFbxCluster::ELinkMode mMode;
        std::vector<int> mIndices;
        std::vector<double> mWeights;
    } kCases[] = {
        {"", KFbxCluster::eNORMALIZE, {}, {}},
        {"Mode: \"additive\"", KFbxCluster::eADDITIVE, {}, {}},
        {"Mode: \"TOTAL1\"", KFbxCluster::eTOTAL1, {}, {}},
        {"Mode: \"Normalize\"", KFbxCluster::eNORMALIZE, {}, {}},
        {"Mode: \"Additive2\"", KFbxCluster::eNORMALIZE, {}, {}},
        {"Indexes: 4,0,2\nWeights: 0.5,1,0.25", KFbxCluster::eNORMALIZE, {4, 0, 2}, {0.5, 1.0, 0.25}},
        // Fewer weights than indices: the missing ones stay zero.
        {"Indexes: 1,2,3\nWeights: 0.5", KFbxCluster::eNORMALIZE, {1, 2, 3}, {0.5, 0.0, 0.0}},
        // More weights than indices: the count is the indices'.
        {"Indexes: 7\nWeights: 0.5,0.75,1", KFbxCluster::eNORMALIZE, {7}, {0.5}},
        // Weights alone are not read.
        {"Weights: 0.5,0.75", KFbxCluster::eNORMALIZE, {}, {}},
        // Negative indices are kept until the check against the points.
        {"Indexes: -1,3\nWeights: 1,1", KFbxCluster::eNORMALIZE, {-1, 3}, {1.0, 1.0}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFields);
        for (KFbxCluster* lCluster : ReadClusters(lCase.mFields))
        {
            EXPECT_EQ(lCluster->GetLinkMode(), lCase.mMode);
            EXPECT_EQ(Indices(lCluster), lCase.mIndices);
            EXPECT_EQ(Weights(lCluster), lCase.mWeights);
        }
    }
    // UserData takes two strings, the id first and then the data, and MultiLayer 1 turns the flag
    // on.
    for (KFbxCluster* lCluster : ReadClusters("UserData: \"Id\", \"Data\"\nMultiLayer: 1"))
    {
        EXPECT_STREQ(lCluster->GetUserDataID().Buffer(), "Id");
        EXPECT_STREQ(lCluster->GetUserData().Buffer(), "Data");
        EXPECT_TRUE(lCluster->GetMultiLayer());
    }
}

TEST_F(KFbxReaderDeformersTest, ClusterMatricesAreRebuiltAndCombinedWithTheLink)
{
    const struct
    {
        const char* mName;
        std::string mFields;
        double mTransform[16];
    } kCases[] = {
        {"none", "", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"translations add",
         "Transform: " + Translation(1, 0, 0) + "\nTransformLink: " + Translation(0, 2, 0),
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1}},
        // The link's rotation (90 degrees about z) turns the transform's
        // translation.
        {"link rotation",
         "Transform: " + Translation(1, 0, 0) + "\nTransformLink: 0,1,0,0, -1,0,0,0, 0,0,1,0, 0,0,0,1",
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
        // Shear of the y axis along x goes; the scaling stays.
        {"shear dropped", "Transform: 2,0,0,0, 0.5,1,0,0, 0,0,1,0, 0,0,0,1", {}},
        // An axis of zero length gives scale 0 on it, never NaN.
        {"zero axis",
         "Transform: 0,0,0,0, 0,1,0,0, 0,0,1,0, 3,0,0,1",
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1}},
        // Too few values keep the identity past them.
        {"short field", "Transform: 2,0,0,0, 0,2", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        for (KFbxCluster* lCluster : ReadClusters(lCase.mFields))
        {
            KTransformMatrix lMatrix;
            lCluster->GetTransformMatrix(lMatrix);
            // No case, including the zero-length axis, may produce NaN anywhere in the matrix.
            for (double lValue : lMatrix.mData)
            {
                EXPECT_FALSE(std::isnan(lValue));
            }
            // The sheared case has no fixed expected matrix. The input y row 0.5,1 has a dot
            // product of 1 with the x row 2,0, and after rebuilding that dot product must be 0
            // while the x scaling stays 2.
            if (std::string(lCase.mName) == "shear dropped")
            {
                const KVector4 lScaling = lMatrix.GetScaling();
                EXPECT_NEAR(lScaling[0], 2.0, 1e-9);
                EXPECT_NEAR(lMatrix.mData[4] * lMatrix.mData[0] + lMatrix.mData[5] * lMatrix.mData[1], 0.0, 1e-9);
                continue;
            }
            for (int i = 0; i < 16; ++i)
            {
                EXPECT_NEAR(lMatrix.mData[i], lCase.mTransform[i], 1e-9) << "element " << i;
            }
        }
    }
}

TEST_F(KFbxReaderDeformersTest, ClusterAssociateModelAndParentMatrices)
{
    // The link is translated by 0,2,0, the associate model's Transform by 5,0,0, and
    // TransformParent by 0,0,7.
    const std::string lFields = "TransformLink: " + Translation(0, 2, 0) + "\nAssociateModel: \"Model::Hip\" {\n" +
                                "Transform: " + Translation(5, 0, 0) + "\n}\nTransformParent: " + Translation(0, 0, 7);
    for (KFbxCluster* lCluster : ReadClusters(lFields))
    {
        KTransformMatrix lMatrix;
        lCluster->GetTransformAssociateModelMatrix(lMatrix);
        // The associate-model matrix carries its own x of 5 together with the link's y of 2.
        EXPECT_DOUBLE_EQ(lMatrix.mData[12], 5.0);
        EXPECT_DOUBLE_EQ(lMatrix.mData[13], 2.0);
        EXPECT_TRUE(lCluster->IsTransformParentSet());
        lCluster->GetTransformParentMatrix(lMatrix);
        EXPECT_DOUBLE_EQ(lMatrix.mData[14], 7.0);
        // A cluster object takes no associate-model name from the value.
        EXPECT_STREQ(lCluster->GetAssociateModelName(), "");
    }
    // Without a TransformParent field, the parent matrix counts as unset.
    for (KFbxCluster* lCluster : ReadClusters(std::string("Transform: ") + kIdentity))
    {
        EXPECT_FALSE(lCluster->IsTransformParentSet());
    }
}

TEST_F(KFbxReaderDeformersTest, SkinsAndVertexCacheDeformers)
{
    // The three blocks are S with every field, V with MultiLayer, and T with no fields.
    ASSERT_TRUE(Open("Deformer: \"Deformer::S\", \"Skin\" {\nVersion: 101\nMultiLayer: 1\n"
                     "Link_DeformAcuracy: 25.5\n}\n"
                     "Deformer: \"Deformer::V\", \"VertexCacheDeformer\" {\nMultiLayer: 1\n}\n"
                     "Deformer: \"Deformer::T\", \"Skin\" {\n}\n"));
    KFbxSkin* lSkin6 = KFbxSkin::Create(mManager, "S");
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "S");
    // The calls on mReader6 reach S, V and T in that order, so each object is matched with its own
    // block. The older reader reads only S.
    InBlock(mReader6->File(), "Deformer", [&] { EXPECT_TRUE(mReader6->ReadDeformer(lSkin6)); });
    InBlock(mReader->File(), "Deformer", [&] { EXPECT_TRUE(mReader->ReadDeformer(lSkin)); });
    for (KFbxSkin* lRead : {lSkin6, lSkin})
    {
        EXPECT_TRUE(lRead->GetMultiLayer());
        EXPECT_DOUBLE_EQ(lRead->GetDeformAccuracy(), 25.5);
    }
    KFbxVertexCacheDeformer* lCache = KFbxVertexCacheDeformer::Create(mManager, "V");
    InBlock(mReader6->File(), "Deformer", [&] { EXPECT_TRUE(mReader6->ReadVertexCacheDeformer(lCache)); });
    EXPECT_TRUE(lCache->GetMultiLayer());
    // Without the field a skin keeps its own accuracy.
    KFbxSkin* lPlain = KFbxSkin::Create(mManager, "T");
    lPlain->SetDeformAccuracy(12.0);
    InBlock(mReader6->File(), "Deformer", [&] { EXPECT_TRUE(mReader6->ReadDeformer(lPlain)); });
    EXPECT_DOUBLE_EQ(lPlain->GetDeformAccuracy(), 12.0);
    EXPECT_FALSE(lPlain->GetMultiLayer());
}

// The object pass of both readers reads each deformer kind it creates; the
// reader of older files makes no vertex-cache deformer.
TEST_F(KFbxReaderDeformersTest, TheObjectPassReadsEachDeformerBlock)
{
    ASSERT_TRUE(Open(R"(
Objects:  {
	Deformer: "Deformer::S", "Skin" {
		Link_DeformAcuracy: 40
	}
	Deformer: "Deformer::C", "Cluster" {
		Indexes: 3,4
		Weights: 0.5,0.5
	}
	Deformer: "Deformer::V", "VertexCacheDeformer" {
		MultiLayer: 1
	}
}
)"));
    // The type list names only "Deformer", and both readers take the same list.
    KFbxObjectTypeList lTypes = {"Deformer"};
    mReader6->ReadObjects(mScene, lTypes);
    KFbxScene* lOldScene = KFbxScene::Create(mManager, "old");
    mReader->ReadObjectsSection(lOldScene, lTypes);
    for (KFbxScene* lScene : {mScene, lOldScene})
    {
        ASSERT_EQ(lScene->GetSrcObjectCount(KFbxSkin::ClassId), 1);
        EXPECT_DOUBLE_EQ(static_cast<KFbxSkin*>(lScene->GetSrcObject(KFbxSkin::ClassId, 0))->GetDeformAccuracy(), 40.0);
        ASSERT_EQ(lScene->GetSrcObjectCount(KFbxCluster::ClassId), 1);
        EXPECT_EQ(Indices(static_cast<KFbxCluster*>(lScene->GetSrcObject(KFbxCluster::ClassId, 0))),
                  (std::vector<int>{3, 4}));
    }
    ASSERT_EQ(mScene->GetSrcObjectCount(KFbxVertexCacheDeformer::ClassId), 1);
    EXPECT_TRUE(static_cast<KFbxVertexCacheDeformer*>(mScene->GetSrcObject(KFbxVertexCacheDeformer::ClassId, 0))
                    ->GetMultiLayer());
    // The older reader skips the VertexCacheDeformer block, so its scene ends up with a skin and a
    // cluster only.
    EXPECT_EQ(lOldScene->GetSrcObjectCount(KFbxVertexCacheDeformer::ClassId), 0);
}

TEST_F(KFbxReaderDeformersTest, LinksGatherUnderOneSkin)
{
    // Arm has its mode, indices, weights and associate model "Hip". Hand is a bare entry with no
    // block.
    const std::string lLinks = "Link: \"Arm\" {\nMode: \"Additive\"\nIndexes: 0,1\nWeights: 1,0.5\n"
                               "AssociateModel: \"Hip\" {\nTransform: " +
                               std::string(kIdentity) +
                               "\n}\n}\n"
                               "Link: \"Hand\"\n";
    // Both links go into a single skin as two clusters, in file order.
    KFbxMesh* lMesh = ReadLinks(lLinks, true);
    ASSERT_EQ(lMesh->GetDeformerCount(), 1);
    KFbxSkin* lSkin = FirstSkin(lMesh);
    ASSERT_NE(lSkin, nullptr);
    ASSERT_EQ(lSkin->GetClusterCount(), 2);
    EXPECT_STREQ(lSkin->GetCluster(0)->GetLinkName(), "Arm");
    EXPECT_STREQ(lSkin->GetCluster(0)->GetAssociateModelName(), "Hip");
    EXPECT_EQ(lSkin->GetCluster(0)->GetLinkMode(), KFbxCluster::eADDITIVE);
    EXPECT_EQ(Indices(lSkin->GetCluster(0)), (std::vector<int>{0, 1}));
    EXPECT_STREQ(lSkin->GetCluster(1)->GetLinkName(), "Hand");
    // A link with no block still becomes a cluster, with zero indices.
    EXPECT_EQ(lSkin->GetCluster(1)->GetControlPointIndicesCount(), 0);

    // The option off: neither cluster nor skin.
    EXPECT_EQ(ReadLinks(lLinks, false)->GetDeformerCount(), 0);

    // A geometry that has a skin already gets the clusters in it.
    KFbxMesh* lSkinned = KFbxMesh::Create(mManager, "S");
    KFbxSkin* lExisting = KFbxSkin::Create(mManager, "");
    lSkinned->AddDeformer(lExisting);
    ReadLinks("Link: \"Leg\"\n", true, lSkinned);
    EXPECT_EQ(lSkinned->GetDeformerCount(), 1);
    ASSERT_EQ(lExisting->GetClusterCount(), 1);
    EXPECT_STREQ(lExisting->GetCluster(0)->GetLinkName(), "Leg");
}

TEST_F(KFbxReaderDeformersTest, ClusterIndicesOutsideTheControlPointsAreDropped)
{
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "M");
    // Three control points make 0, 1 and 2 the only valid indices.
    lMesh->InitControlPoints(3);
    KFbxMesh* lEmpty = KFbxMesh::Create(mManager, "E");
    // In cluster A, the indices 3, -1 and 2147483647 are dropped, which leaves 0 and 2 with
    // weights 0.1 and 0.4. Cluster B's only index, 5, is dropped too.
    ReadLinks("Link: \"A\" {\nIndexes: 0,3,-1,2,2147483647\nWeights: 0.1,0.2,0.3,0.4,0.5\n}\n"
              "Link: \"B\" {\nIndexes: 5\nWeights: 1\n}\n",
              true, lMesh);
    // This mesh has no control points, so even index 0 is out of range.
    ReadLinks("Link: \"C\" {\nIndexes: 0\nWeights: 1\n}\n", true, lEmpty);
    // The check runs only after all links are read, which is why ReadLinks itself keeps every
    // index.
    KFbxReaderFbx6::ValidateClusterIndices(lMesh);
    KFbxReaderFbx6::ValidateClusterIndices(lEmpty);
    KFbxSkin* lSkin = FirstSkin(lMesh);
    ASSERT_EQ(lSkin->GetClusterCount(), 2);
    EXPECT_EQ(Indices(lSkin->GetCluster(0)), (std::vector<int>{0, 2}));
    EXPECT_EQ(Weights(lSkin->GetCluster(0)), (std::vector<double>{0.1, 0.4}));
    EXPECT_EQ(lSkin->GetCluster(1)->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(FirstSkin(lEmpty)->GetCluster(0)->GetControlPointIndicesCount(), 0);
}

// The whole read of an old-layout file: children, parents and targets come
// from the names the model blocks noted.
class OldLayoutResolutionTest : public ReaderTest
{
protected:
    // Writes a version-5 header line followed by the models, then reads the file with the older
    // reader and empty default options. The warnings are kept in mWarning before the reader is
    // deleted.
    KFbxNode* Read(const std::string& pModels)
    {
        const std::string lPath = mFolder.Path() + "/old.fbx";
        fbxtest::WriteBytes(lPath, "; FBX 5.0.0 project file\n" + pModels);
        KFbxReaderFbx* lReader = new KFbxReaderFbx(*mManager, nullptr);
        KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        EXPECT_TRUE(lReader->FileOpen(lPath.c_str()));
        EXPECT_TRUE(lReader->Read(mScene, lOptions)) << lReader->GetLastErrorString();
        lReader->GetWarningText(mWarning);
        delete lReader;
        lOptions->Destroy();
        return mScene->GetRootNode();
    }

    // The warnings of the last read.
    KString mWarning;

    static std::string Model(const char* pName, const std::string& pFields)
    {
        // Each model block gets Version 232 followed by the given fields.
        return std::string("Model: \"Model::") + pName + "\" {\nVersion: 232\n" + pFields + "\n}\n";
    }
};

TEST_F(OldLayoutResolutionTest, ChildrenParentsAndCycles)
{
    // B goes under A, and "Nobody" names no model and is skipped. C lists no parent and stays
    // under the root. D takes E first, so E's link back to D is refused and D stays under the
    // root.
    KFbxNode* lRoot = Read(Model("A", "Children: \"Model::B\", \"Model::Nobody\"") + Model("B", "") + Model("C", "") +
                           // D and E name each other: the second link would close a loop.
                           Model("D", "Children: \"Model::E\"") + Model("E", "Children: \"Model::D\""));
    ASSERT_NE(lRoot, nullptr);
    KFbxNode* lA = lRoot->FindChild("A");
    KFbxNode* lB = lRoot->FindChild("B");
    KFbxNode* lC = lRoot->FindChild("C");
    KFbxNode* lD = lRoot->FindChild("D");
    KFbxNode* lE = lRoot->FindChild("E");
    ASSERT_TRUE(lA && lB && lC && lD && lE);
    EXPECT_EQ(lA->GetParent(), lRoot);
    EXPECT_EQ(lB->GetParent(), lA);
    EXPECT_EQ(lC->GetParent(), lRoot);
    EXPECT_EQ(lE->GetParent(), lD);
    EXPECT_EQ(lD->GetParent(), lRoot);
}

TEST_F(OldLayoutResolutionTest, LookAtAndUpVectorTargets)
{
    // Cam's targets Box and Up both exist. Eye is Cam's child and names Cam as its look-at target,
    // which is an ancestor, and its up vector names a missing model, so both of Eye's targets end
    // up null.
    KFbxNode* lRoot = Read(Model("Cam", "LookAtModel: \"Model::Box\"\nUpVectorModel: \"Model::Up\"\n"
                                        "Children: \"Model::Eye\"") +
                           Model("Box", "") + Model("Up", "") +
                           // A target that is the node's own ancestor is refused.
                           Model("Eye", "LookAtModel: \"Model::Cam\"\nUpVectorModel: \"Model::Nobody\""));
    KFbxNode* lCam = lRoot->FindChild("Cam");
    KFbxNode* lEye = lRoot->FindChild("Eye");
    ASSERT_TRUE(lCam && lEye);
    EXPECT_EQ(lCam->GetLookAtTarget(), lRoot->FindChild("Box"));
    EXPECT_EQ(lCam->GetUpVectorTarget(), lRoot->FindChild("Up"));
    EXPECT_EQ(lEye->GetLookAtTarget(), nullptr);
    EXPECT_EQ(lEye->GetUpVectorTarget(), nullptr);
}

// A model whose placement under the root is refused goes before the targets
// are resolved: no table the later steps read may still lead to it.
TEST_F(OldLayoutResolutionTest, AModelRefusedItsPlaceLeavesNoPointerToIt)
{
    const std::string lPath = mFolder.Path() + "/old.fbx";
    fbxtest::WriteBytes(lPath, "; FBX 5.0.0 project file\n" +
                                   Model("Cam", "LookAtModel: \"Model::Box\"\nUpVectorModel: \"Model::Box\"") +
                                   Model("Box", ""));
    // Each pass builds a fresh scene, reader and options and reads under a meter made with the
    // pass number. The loop ends at the first pass whose meter reports no failure. The test states
    // no expectation, so each pass only has to finish.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        KFbxReaderFbx* lReader = new KFbxReaderFbx(*mManager, nullptr);
        KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
        bool lFailed = false;
        {
            AllocationMeter lMeter(lRequest);
            if (lReader->FileOpen(lPath.c_str()))
            {
                (void)lReader->Read(lScene, lOptions);
            }
            lFailed = lMeter.Failed();
        }
        // The cleanup runs after the meter's scope has closed, so it is not metered.
        delete lReader;
        lOptions->Destroy();
        lScene->Destroy();
        if (!lFailed)
        {
            break;
        }
    }
}

// A whole old file: the mesh's link becomes a cluster tied to the node it
// names, and its index past the control points is dropped after reading.
TEST_F(OldLayoutResolutionTest, MeshLinksBecomeLinkedClusters)
{
    // Body has three points, so 7 is past them and the link keeps indices 0 and 2 with weights 1
    // and 0.5. Arm is listed as Body's child, and the link's name "Arm" becomes the cluster's link
    // node.
    KFbxNode* lRoot = Read(Model("Body", "Vertices: 0,0,0, 1,0,0, 0,1,0\nPolygonVertexIndex: 0,1,-3\n"
                                         "Link: \"Arm\" {\nIndexes: 0,2,7\nWeights: 1,0.5,0.25\n}\n"
                                         "Children: \"Model::Arm\"") +
                           Model("Arm", "Type: \"Null\""));
    KFbxNode* lBody = lRoot->FindChild("Body");
    KFbxNode* lArm = lRoot->FindChild("Arm");
    ASSERT_TRUE(lBody && lArm && lBody->GetGeometry());
    EXPECT_EQ(lArm->GetParent(), lBody);
    KFbxGeometry* lGeometry = lBody->GetGeometry();
    ASSERT_EQ(lGeometry->GetDeformerCountOfType(KFbxDeformer::eSKIN), 1);
    KFbxSkin* lSkin = static_cast<KFbxSkin*>(lGeometry->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    ASSERT_EQ(lSkin->GetClusterCount(), 1);
    KFbxCluster* lCluster = lSkin->GetCluster(0);
    EXPECT_EQ(lCluster->GetLink(), lArm);
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(lCluster->GetControlPointIndices()[1], 2);
    EXPECT_EQ(lCluster->GetControlPointWeights()[1], 0.5);
}

TEST_F(KFbxReaderDeformersTest, OldLayoutClusterLinksFindTheirNodes)
{
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lBody = KFbxNode::Create(mManager, "Body");
    KFbxNode* lArm = KFbxNode::Create(mManager, "Arm");
    KFbxNode* lHip = KFbxNode::Create(mManager, "Hip");
    lRoot->AddChild(lBody);
    lBody->AddChild(lArm);
    lRoot->AddChild(lHip);
    // The FBX 6 reader makes clusters that carry only names. The mesh is then attached to Body, so
    // walking from the root reaches it.
    KFbxMesh* lMesh = ReadLinks("Link: \"Arm\" {\nAssociateModel: \"Hip\"\n}\nLink: \"Nobody\"\n", true);
    lBody->SetNodeAttribute(lMesh);
    // The older reader's walk looks up each cluster's link name and associate-model name among the
    // nodes under the root. "Nobody" finds no node and stays null.
    mReader->ResolveClusterLinks(lRoot);
    KFbxSkin* lSkin = FirstSkin(lMesh);
    ASSERT_EQ(lSkin->GetClusterCount(), 2);
    EXPECT_EQ(lSkin->GetCluster(0)->GetLink(), lArm);
    EXPECT_EQ(lSkin->GetCluster(0)->GetAssociateModel(), lHip);
    EXPECT_EQ(lSkin->GetCluster(1)->GetLink(), nullptr);
}
} // namespace

// A model named by two models' children stays below the first; the scene's
// root and camera switcher are never put below a model, whatever a list names.
TEST_F(OldLayoutResolutionTest, AChildKeepsItsFirstParentAndTheFixedNodesTheirPlace)
{
    // B is listed by A and by C, so it keeps A and a "second parent" warning is raised. A also
    // lists "Scene" and "Camera Switcher", neither of which may end up under A.
    KFbxNode* lRoot = Read(Model("A", "Children: \"Model::B\", \"Model::Scene\", \"Model::Camera Switcher\"") +
                           Model("B", "") + Model("C", "Children: \"Model::B\"") +
                           Model("Camera Switcher", ""));
    ASSERT_NE(lRoot, nullptr);
    KFbxNode* lA = mScene->FindNodeByName("A");
    KFbxNode* lB = mScene->FindNodeByName("B");
    ASSERT_TRUE(lA && lB);
    EXPECT_EQ(lB->GetParent(), lA);
    // The root keeps no parent even though A lists "Model::Scene".
    EXPECT_EQ(lRoot->GetParent(), nullptr);
    EXPECT_EQ(lA->GetParent(), lRoot);
    KFbxNode* lSwitcher = mScene->GetCameraSwitcherNode();
    ASSERT_NE(lSwitcher, nullptr);
    EXPECT_NE(lSwitcher->GetParent(), lA);
    const std::string lWarning = mWarning.Buffer();
    EXPECT_NE(lWarning.find("second parent"), std::string::npos) << lWarning;
}
