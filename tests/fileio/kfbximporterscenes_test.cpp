// A whole model imported through the importer, as the game imports its
// models: the fixture script's ghost scene, in binary and ASCII, comes with
// its skinned, shape-animated, textured mesh, its camera and light, its
// settings and its take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxglobalcamerasettings.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/fileio/hierarchyfiles.h"
#include "tests/fileio/scenecheck.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/scenetesting.h"

namespace {

const int64_t kSecond = KTIME_ONE_SECOND.Get();

// The keys (time, value) of a channel of the node's take.
std::vector<std::pair<int64_t, float>> Keys(KFbxNode* pNode, const char* pTake, const char* pPath)
{
    std::vector<std::pair<int64_t, float>> lKeys;
    for (int i = 0; i < pNode->GetTakeNodeCount(); ++i)
    {
        if (KString(pTake) != pNode->GetTakeNodeName(i))
        {
            continue;
        }
        KFCurveNode* lChannel = pNode->GetTakeNode(i)->GetKFCurveNode()->FindByPath(pPath);
        KFCurve* lCurve = lChannel ? lChannel->FCurveGet() : nullptr;
        for (int k = 0; lCurve && k < lCurve->KeyGetCount(); ++k)
        {
            lKeys.emplace_back(lCurve->KeyGetTime(k).Get(), lCurve->KeyGetValue(k));
        }
    }
    return lKeys;
}

class ImporterScenesTest : public objtest::ManagerTest
{
protected:
    // The scene of pText, imported through a file; null when the import fails.
    KFbxScene* Import(const std::string& pText)
    {
        const std::string lPath = mFolder.Path() + "/scene.fbx";
        fbxtest::WriteBytes(lPath, pText);
        return ImportPath(lPath);
    }

    // The fixture files of pScene from pVersion on.
    static std::vector<fbxfixtures::SceneFile> FixturesOf(const std::string& pScene, int pVersion = 0)
    {
        std::vector<fbxfixtures::SceneFile> lFiles;
        for (const fbxfixtures::SceneFile& lFile : fbxfixtures::SceneFiles())
        {
            if (lFile.mScene == pScene && lFile.mVersion >= pVersion)
            {
                lFiles.push_back(lFile);
            }
        }
        return lFiles;
    }

    // The scene of a fixture file, checked whole; null when the import fails.
    KFbxScene* ImportFixture(const fbxfixtures::SceneFile& pFile)
    {
        KFbxScene* lScene = ImportPath(fbxfixtures::Path(pFile.mName));
        if (lScene)
        {
            EXPECT_EQ("", scenecheck::Describe(*lScene));
        }
        return lScene;
    }

    // The scene of the file at pPath; null when the import fails.
    KFbxScene* ImportPath(const std::string& pPath)
    {
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        return ImportInto(lScene, pPath) ? lScene : nullptr;
    }

    // Reads the file at pPath into pScene, whatever it held.
    bool ImportInto(KFbxScene* pScene, const std::string& pPath)
    {
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        const bool lImported = lImporter->Initialize(pPath.c_str()) && lImporter->Import(pScene);
        EXPECT_TRUE(lImported) << lImporter->GetError().GetLastErrorString();
        mWarning = lImporter->GetWarningText().Buffer();
        lImporter->Destroy();
        return lImported;
    }

    TempFolder mFolder{"korvalen_importer_scenes"};
    // The warnings of the last import.
    std::string mWarning;
};

// Every node of 40 levels of two nodes is linked below both nodes of the
// level above: each keeps the first parent its file gives it, so the scene
// is a tree of 80 nodes that every walk meets once, and the import says what
// it skipped.
TEST_F(ImporterScenesTest, ANodeLinkedBelowSeveralParentsKeepsItsFirst)
{
    KFbxScene* lScene = Import(fbxtest::LayeredFileText(40));
    ASSERT_NE(lScene, nullptr);
    EXPECT_EQ("", scenecheck::Describe(*lScene));
    EXPECT_EQ(lScene->GetRootNode()->GetChildCount(true), 80);
    KFbxNode* lBottom = lScene->FindNodeByName("L39_1");
    ASSERT_NE(lBottom, nullptr);
    EXPECT_EQ(lBottom->GetDstObjectCount(KFbxNode::ClassId), 1);
    EXPECT_EQ(lBottom->GetParent(), lScene->FindNodeByName("L38_0"));
    ASSERT_NE(lBottom->GetMesh(), nullptr);
    EXPECT_EQ(lBottom->GetMesh()->GetPolygonCount(), 1);
    EXPECT_NE(mWarning.find("second parent"), std::string::npos) << mWarning;
    // Each kind of skipped link is told once, however often the file repeats it.
    EXPECT_EQ(mWarning.find('\n'), std::string::npos) << mWarning;
}

// Links that would put the scene's root or camera switcher below a model are
// skipped: the root stays the top of the tree and the switcher below no node.
TEST_F(ImporterScenesTest, TheScenesFixedNodesAreNeverPutBelowAModel)
{
    std::string lText = fbxtest::HierarchyFileText({"Model::A", "Model::B", "Model::Camera Switcher"},
                                                   {{"Model::A", "Model::Scene"},
                                                    {"Model::B", "Model::Scene"},
                                                    {"Model::Scene", "Model::A"},
                                                    {"Model::Scene", "Model::B"},
                                                    {"Model::Camera Switcher", "Model::B"}},
                                                   false);
    const std::string kNull = "\"Model::Camera Switcher\", \"Null\"";
    lText.replace(lText.find(kNull), kNull.size(), "\"Model::Camera Switcher\", \"CameraSwitcher\"");
    KFbxScene* lScene = Import(lText);
    ASSERT_NE(lScene, nullptr);
    EXPECT_EQ("", scenecheck::Describe(*lScene));
    KFbxNode* lRoot = lScene->GetRootNode();
    EXPECT_EQ(lRoot->GetDstObjectCount(KFbxNode::ClassId), 0);
    KFbxNode* lSwitcher = lScene->GetCameraSwitcherNode();
    ASSERT_NE(lSwitcher->GetCameraSwitcher(), nullptr);
    EXPECT_EQ(lSwitcher->GetDstObjectCount(KFbxNode::ClassId), 0);
    for (const char* lName : {"A", "B"})
    {
        KFbxNode* lModel = lScene->FindNodeByName(lName);
        ASSERT_NE(lModel, nullptr);
        EXPECT_EQ(lModel->GetParent(), lRoot);
        EXPECT_EQ(lModel->GetChildCount(), 0);
    }
    EXPECT_NE(mWarning.find("root or camera switcher"), std::string::npos) << mWarning;
}

// Between two imports into one scene a caller may destroy the scene
// information it was handed, or offer the root as the camera switcher (which
// is refused): the next import, which replaces both, reaches neither.
TEST_F(ImporterScenesTest, ASecondImportSurvivesWhatACallerDidToTheFirst)
{
    std::string lText =
        fbxtest::HierarchyFileText({"Model::A", "Model::Camera Switcher"}, {{"Model::A", "Model::Scene"}}, false);
    const std::string kNull = "\"Model::Camera Switcher\", \"Null\"";
    lText.replace(lText.find(kNull), kNull.size(), "\"Model::Camera Switcher\", \"CameraSwitcher\"");
    lText.replace(lText.find("}\nObjects:  {\n"), 14,
                  "    ObjectType: \"SceneInfo\" {\n    }\n}\nObjects:  {\n"
                  "    SceneInfo: \"SceneInfo::GlobalInfo\", \"UserData\" {\n"
                  "        MetaData:  {\n            Title: \"Ghost\"\n        }\n    }\n");
    const std::string lPath = mFolder.Path() + "/scene.fbx";
    fbxtest::WriteBytes(lPath, lText);
    const struct
    {
        const char* mWhat;
        void (*mMeddle)(KFbxScene*);
    } kCases[] = {
        {"scene information destroyed", [](KFbxScene* pScene) { pScene->GetSceneInfo()->Destroy(); }},
        {"root offered as the switcher",
         [](KFbxScene* pScene) { pScene->SetCameraSwitcherNode(pScene->GetRootNode()); }},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxScene* lScene = ImportPath(lPath);
        ASSERT_NE(nullptr, lScene);
        ASSERT_NE(nullptr, lScene->GetSceneInfo());
        EXPECT_EQ(KString("Ghost"), lScene->GetSceneInfo()->mTitle);
        KFbxNode* lRoot = lScene->GetRootNode();
        lCase.mMeddle(lScene);

        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        ASSERT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene))
            << lImporter->GetError().GetLastErrorString();
        lImporter->Destroy();
        EXPECT_EQ("", scenecheck::Describe(*lScene));
        EXPECT_EQ(lRoot, lScene->GetRootNode());
        ASSERT_NE(nullptr, lScene->GetCameraSwitcherNode());
        EXPECT_NE(lRoot, lScene->GetCameraSwitcherNode());
        EXPECT_NE(nullptr, lScene->GetCameraSwitcherNode()->GetCameraSwitcher());
        ASSERT_NE(nullptr, lScene->GetSceneInfo());
        EXPECT_EQ(KString("Ghost"), lScene->GetSceneInfo()->mTitle);
        EXPECT_NE(nullptr, lScene->FindNodeByName("A"));
        lScene->Destroy(true);
    }
}

// A file read into a used scene reads as into a new one: what the last file
// gave the camera switcher (the limits of one exporter, a transform and a
// pivot, flags its lines set, the fields of its model block, the camera
// index, a user property, camera names) does not pass into the next file,
// which has no switcher of its own.
TEST_F(ImporterScenesTest, AFileReadIntoAUsedSceneGetsTheSwitcherOfAFreshRead)
{
    std::string lSwitcherText = fbxtest::HierarchyFileText({"Model::Camera Switcher"}, {}, false);
    const std::string kNull = "\"Model::Camera Switcher\", \"Null\" {\n";
    lSwitcherText.replace(lSwitcherText.find(kNull), kNull.size(),
                          "\"Model::Camera Switcher\", \"CameraSwitcher\" {\n"
                          "        Properties60:  {\n"
                          "            Property: \"Lcl Translation\", \"Lcl Translation\", \"A+\",5,6,7\n"
                          "            Property: \"Lcl Scaling\", \"Lcl Scaling\", \"A\",2,2,2\n"
                          "            Property: \"ScalingMin\", \"Vector3D\", \"\",1,1,1\n"
                          "            Property: \"ScalingMax\", \"Vector3D\", \"\",1,1,1\n"
                          "            Property: \"RotationOffset\", \"Vector3D\", \"AU\",1,2,3\n"
                          "            Property: \"Camera Index\", \"Integer\", \"A\",3\n"
                          "            Property: \"Note\", \"double\", \"AU\",3.5,0,10\n"
                          "        }\n"
                          "        MultiLayer: 1\n"
                          "        MultiTake: 0\n"
                          "        Culling: \"CullingOnCW\"\n"
                          "        PostTargetRotation: 1,2,3\n"
                          "        CameraIndexName: \"Model::Camera01\"\n");
    const std::string lSwitcherPath = mFolder.Path() + "/switcher.fbx";
    const std::string lPlainPath = mFolder.Path() + "/plain.fbx";
    fbxtest::WriteBytes(lSwitcherPath, lSwitcherText);
    fbxtest::WriteBytes(lPlainPath, fbxtest::HierarchyFileText({"Model::A"}, {{"Model::A", "Model::Scene"}}, false));

    KFbxScene* lUsed = ImportPath(lSwitcherPath);
    ASSERT_NE(lUsed, nullptr);
    KFbxNode* lRead = lUsed->GetCameraSwitcherNode();
    KVector4 lTranslation;
    EXPECT_EQ(lRead->GetDefaultTranslation(lTranslation)[0], 5.0);
    EXPECT_TRUE(lRead->FindProperty("Note").IsValid());
    EXPECT_EQ(lRead->GetCameraSwitcher()->GetCameraNameCount(), 1);

    ASSERT_TRUE(ImportInto(lUsed, lPlainPath));
    KFbxScene* lFresh = ImportPath(lPlainPath);
    ASSERT_NE(lFresh, nullptr);
    EXPECT_EQ("", scenecheck::Describe(*lUsed));
    EXPECT_EQ(lUsed->GetCameraSwitcherNode(), lRead);
    scenetest::ExpectSameSwitcherAs(*lUsed->GetCameraSwitcherNode(), *lFresh->GetCameraSwitcherNode());
}

// A chain 2,000 deep imports, and its subtrees move and are refused below
// themselves, each connection and move without a walk over all the chain.
TEST_F(ImporterScenesTest, AVeryDeepChainImportsAndMoves)
{
    const int kDepth = 2000;
    KFbxScene* lScene = Import(fbxtest::ChainFileText(kDepth));
    ASSERT_NE(lScene, nullptr);
    KFbxNode* lTop = lScene->FindNodeByName("N0");
    KFbxNode* lSecond = lScene->FindNodeByName("N1");
    KFbxNode* lBottom = lScene->FindNodeByName(("N" + std::to_string(kDepth - 1)).c_str());
    ASSERT_TRUE(lTop && lSecond && lBottom);
    EXPECT_EQ(lBottom->GetParent(), lScene->FindNodeByName(("N" + std::to_string(kDepth - 2)).c_str()));
    EXPECT_EQ(lScene->GetRootNode()->GetChildCount(true), kDepth);

    EXPECT_FALSE(lBottom->AddChild(lTop));
    EXPECT_FALSE(lBottom->AddChild(lSecond));
    // The chain below the top moves to the root and back again.
    ASSERT_TRUE(lScene->GetRootNode()->AddChild(lSecond));
    EXPECT_EQ(lTop->GetChildCount(), 0);
    EXPECT_EQ(lSecond->GetParent(), lScene->GetRootNode());
    ASSERT_TRUE(lTop->AddChild(lSecond));
    EXPECT_EQ(lSecond->GetParent(), lTop);
    // Re-parenting every link under the one above it again, from the top.
    for (KFbxNode* lNode = lTop; lNode->GetChildCount() > 0;)
    {
        KFbxNode* lChild = lNode->GetChild(0);
        ASSERT_TRUE(lNode->AddChild(lChild));
        lNode = lChild;
    }
    EXPECT_EQ(lScene->GetRootNode()->GetChildCount(true), kDepth);
}

// The repairs after the read are left out when the read made nothing they
// could change: a file holding only one kind of object that needs one still
// gets it, a geometry read on a model or as an object of its own, and an old
// skeleton root.
TEST_F(ImporterScenesTest, RepairsAfterTheReadReachEachKindOfObjectThatNeedsThem)
{
    const std::string kHeader = "; FBX 6.1.0 project file\n"
                                "FBXHeaderExtension:  {\n    FBXHeaderVersion: 1003\n    FBXVersion: 6100\n}\n"
                                "Definitions:  {\n    ObjectType: \"Model\" {\n    }\n"
                                "    ObjectType: \"Geometry\" {\n    }\n}\n";
    // A triangle, then one whose second vertex is not there.
    const std::string kTriangles = "Vertices: 0,0,0,1,0,0,0,1,0\nPolygonVertexIndex: 0,1,-3,0,7,-3\n";
    const std::string kUnderScene = "Connect: \"OO\", \"Model::M\", \"Model::Scene\"\n";
    const auto lBone = [](const char* pName, int pVersion) {
        return std::string("Model: \"Model::") + pName + "\", \"Limb\" {\nVersion: " + std::to_string(pVersion) +
               "\nProperties60:  {\nProperty: \"InheritType\", \"enum\", \"\",2\n}\n}\n";
    };
    const struct
    {
        const char* mName;
        std::string mObjects;
        std::string mConnections;
    } kCases[] = {
        {"mesh model", "Model: \"Model::M\", \"Mesh\" {\n" + kTriangles + "}\n", kUnderScene},
        {"geometry object",
         "Model: \"Model::M\", \"Null\" {\n}\nGeometry: \"Geometry::G\", \"Mesh\" {\n" + kTriangles + "}\n",
         kUnderScene + "Connect: \"OO\", \"Geometry::G\", \"Model::M\"\n"},
        {"skeleton", lBone("Old", 100) + lBone("New", 232),
         "Connect: \"OO\", \"Model::Old\", \"Model::Scene\"\nConnect: \"OO\", \"Model::New\", \"Model::Scene\"\n"},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        KFbxScene* lScene =
            Import(kHeader + "Objects:  {\n" + lCase.mObjects + "}\nConnections:  {\n" + lCase.mConnections + "}\n");
        ASSERT_NE(lScene, nullptr);
        if (KFbxNode* lModel = lScene->FindNodeByName("M"))
        {
            ASSERT_NE(lModel->GetMesh(), nullptr);
            EXPECT_EQ(lModel->GetMesh()->GetPolygonCount(), 1);
            continue;
        }
        ETransformInheritType lOld = eINHERIT_RrSs;
        ETransformInheritType lNew = eINHERIT_RrSs;
        ASSERT_TRUE(lScene->FindNodeByName("Old") && lScene->FindNodeByName("New"));
        lScene->FindNodeByName("Old")->GetTransformationInheritType(lOld);
        lScene->FindNodeByName("New")->GetTransformationInheritType(lNew);
        EXPECT_EQ(lOld, eINHERIT_RSrs);
        EXPECT_EQ(lNew, eINHERIT_Rrs);
    }
}

// Nodes of another scene hung below the root, moved there or listed there
// too, are let go by the emptying before a read: the scene holds only what
// the file makes and passes the structure check, and the other scene keeps
// its nodes, untouched by the repairs after the read (its bone keeps its
// inherit type, its mesh the polygon that names a missing point).
TEST_F(ImporterScenesTest, NodesOfAnotherSceneBelowTheRootAreLetGoByARead)
{
    const std::string lPath = mFolder.Path() + "/scene.fbx";
    fbxtest::WriteBytes(lPath, fbxtest::ChainFileText(2, false));
    for (const bool lMoved : {true, false})
    {
        SCOPED_TRACE(lMoved ? "moved below the root" : "listed below the root too");
        KFbxScene* lOther = KFbxScene::Create(mManager, "other");
        KFbxNode* lBone = KFbxNode::Create(mManager, "Bone");
        lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
        lBone->SetOldVersion(true);
        lBone->SetTransformationInheritType(eINHERIT_Rrs);
        KFbxNode* lMeshNode = KFbxNode::Create(mManager, "Mesh");
        KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
        lMesh->InitControlPoints(3);
        lMesh->BeginPolygon();
        for (int lIndex : {0, 1, 9})
        {
            lMesh->AddPolygon(lIndex);
        }
        lMeshNode->SetNodeAttribute(lMesh);
        ASSERT_EQ(lMesh->GetPolygonCount(), 1);
        ASSERT_TRUE(lOther->GetRootNode()->AddChild(lBone) && lOther->GetRootNode()->AddChild(lMeshNode));

        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        for (KFbxNode* lNode : {lBone, lMeshNode})
        {
            ASSERT_TRUE(lMoved ? lScene->GetRootNode()->AddChild(lNode)
                               : lScene->GetRootNode()->ConnectSrcObject(lNode));
        }
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        ASSERT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene));
        lImporter->Destroy();

        EXPECT_EQ("", scenecheck::Describe(*lScene));
        EXPECT_EQ(lScene->GetRootNode()->GetChildCount(true), 2);
        for (KFbxNode* lNode : {lBone, lMeshNode})
        {
            EXPECT_EQ(lNode->GetScene(), lOther);
            EXPECT_EQ(lNode->GetParent(), lMoved ? nullptr : lOther->GetRootNode());
        }
        ETransformInheritType lType = eINHERIT_RSrs;
        lBone->GetTransformationInheritType(lType);
        EXPECT_EQ(lType, eINHERIT_Rrs);
        EXPECT_EQ(lMesh->GetPolygonCount(), 1);
        lScene->Destroy(true);
        lOther->Destroy(true);
    }
}

// Whatever the first import or the caller left in a scene (the root linked
// below two models by the file, a producer camera's node hung in the tree), a
// second import into it succeeds and leaves a sound scene.
TEST_F(ImporterScenesTest, ASecondImportIntoTheSameSceneIsSoundWhateverTheFirstLeft)
{
    const struct
    {
        const char* mWhat;
        std::string mFirst;
        void (*mThen)(KFbxScene*);
    } kCases[] = {
        {"the root below two models",
         fbxtest::HierarchyFileText({"Model::A", "Model::B"},
                                    {{"Model::Scene", "Model::A"}, {"Model::Scene", "Model::B"}}, false),
         [](KFbxScene*) {}},
        {"a producer node in the tree", fbxtest::ChainFileText(2, false),
         [](KFbxScene* pScene) {
             KFbxGlobalCameraSettings* lSettings = pScene->GetGlobalCameraSettings();
             ASSERT_TRUE(pScene->GetRootNode()->AddChild(lSettings->GetCameraProducerTopNode()));
         }},
    };
    const std::string lPath = mFolder.Path() + "/scene.fbx";
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        bool lFirst = true;
        for (const std::string& lText : {lCase.mFirst, fbxtest::ChainFileText(3, false)})
        {
            fbxtest::WriteBytes(lPath, lText);
            KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
            EXPECT_TRUE(lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene))
                << lImporter->GetError().GetLastErrorString();
            lImporter->Destroy();
            EXPECT_EQ("", scenecheck::Describe(*lScene));
            if (lFirst)
            {
                lCase.mThen(lScene);
                lFirst = false;
            }
        }
        EXPECT_EQ(3, lScene->GetRootNode()->GetChildCount(true));
        lScene->Destroy(true);
    }
}

TEST_F(ImporterScenesTest, TheGhostImportsCompletelyInBothEncodings)
{
    const std::vector<fbxfixtures::SceneFile> lFiles = FixturesOf("ghost");
    EXPECT_EQ(lFiles.size(), 2u);
    for (const fbxfixtures::SceneFile& lFile : lFiles)
    {
        SCOPED_TRACE(lFile.mName);
        KFbxScene* lScene = ImportFixture(lFile);
        ASSERT_NE(lScene, nullptr);

        KFbxNode* lGhost = lScene->FindNodeByName("Ghost");
        ASSERT_NE(lGhost, nullptr);
        KFbxMesh* lMesh = lGhost->GetMesh();
        ASSERT_NE(lMesh, nullptr);
        EXPECT_EQ(lMesh->GetControlPointsCount(), 12);
        EXPECT_EQ(lMesh->GetPolygonCount(), 4);
        EXPECT_EQ(lMesh->GetShapeCount(), 1);
        ASSERT_EQ(lMesh->GetDeformerCount(), 1);
        KFbxSkin* lSkin = static_cast<KFbxSkin*>(lMesh->GetDeformer(0));
        ASSERT_EQ(lSkin->GetClusterCount(), 1);
        EXPECT_EQ(lSkin->GetCluster(0)->GetLink(), lScene->FindNodeByName("Spine"));
        ASSERT_NE(lMesh->GetLayer(0), nullptr);
        EXPECT_NE(lMesh->GetLayer(0)->GetUVs(), nullptr);
        EXPECT_EQ(lGhost->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId), 1);
        ASSERT_EQ(lGhost->GetSrcObjectCount(KFbxTexture::ClassId), 1);
        EXPECT_EQ(lScene->GetPoseCount(), 1);

        KFbxNode* lCamera = lScene->FindNodeByName("Camera01");
        ASSERT_NE(lCamera, nullptr);
        EXPECT_NE(lCamera->GetCamera(), nullptr);
        KFbxNode* lLamp = lScene->FindNodeByName("Lamp");
        ASSERT_NE(lLamp, nullptr);
        ASSERT_NE(lLamp->GetLight(), nullptr);
        EXPECT_DOUBLE_EQ(lLamp->GetLight()->GetDefaultIntensity(), 80.0);

        EXPECT_EQ(lScene->GetGlobalTimeSettings()->GetTimeMode(), KTime::eMODE_24);
        EXPECT_STREQ(lScene->GetGlobalCameraSettings()->GetDefaultCamera(), "Camera01");

        EXPECT_STREQ(lScene->GetCurrentTakeName(), "Swoop");
        ASSERT_NE(lScene->GetTakeInfo("Swoop"), nullptr);
        using KeyList = std::vector<std::pair<int64_t, float>>;
        EXPECT_EQ(Keys(lGhost, "Swoop", "Swoop"), (KeyList{{0, 0.0f}, {2 * kSecond, 100.0f}}));
        EXPECT_EQ(Keys(lScene->FindNodeByName("Spine"), "Swoop", "R/Z"), (KeyList{{0, 0.0f}, {2 * kSecond, 30.0f}}));
        EXPECT_EQ(Keys(lCamera, "Swoop", "T/X"), (KeyList{{0, 0.0f}, {2 * kSecond, 4.0f}}));
    }
}

// The cube's model block states its shading among its other fields and
// leaves out the layer flags: each encoding finds the one and gives the
// others their defaults.
TEST_F(ImporterScenesTest, AModelsOptionalFieldsAreFoundInBothEncodings)
{
    const std::vector<fbxfixtures::SceneFile> lFiles = FixturesOf("cube", 6000);
    EXPECT_EQ(lFiles.size(), 2u);
    for (const fbxfixtures::SceneFile& lFile : lFiles)
    {
        SCOPED_TRACE(lFile.mName);
        KFbxScene* lScene = ImportFixture(lFile);
        ASSERT_NE(lScene, nullptr);
        KFbxNode* lCube = lScene->FindNodeByName("Cube");
        ASSERT_NE(lCube, nullptr);
        EXPECT_EQ(lCube->GetShadingMode(), 3);
        EXPECT_EQ(lCube->GetCullingMode(), 0);
        EXPECT_TRUE(lCube->GetVisibility());
        EXPECT_TRUE(lCube->GetMultiLayer());
        EXPECT_EQ(lCube->GetMultiTakeMode(), 0);
    }
}

// A triangle mesh whose layer 0 stores one element, imported whole: after the
// node's materials and textures are filled in, every element kept holds what
// its mapping needs, and one that cannot is dropped instead.
TEST_F(ImporterScenesTest, LayerElementsThatStayShortOfTheirMappingAreDropped)
{
    const std::string kMaterial = "    Material: \"Material::Red\", \"\" {\n    }\n";
    const std::string kTexture = "    Texture: \"Texture::Skin\", \"TextureVideoClip\" {\n    }\n";
    const struct
    {
        const char* mWhat;
        std::string mElement;
        const char* mLayerType;
        std::string mObjects;
        int mType;
        bool mUVs;
        bool mKept;
    } kCases[] = {
        // A layer naming an element list that is empty gets one "AllSame"
        // element for the node's objects: without any it holds nothing.
        {"material for no material", "", "LayerElementMaterial", "", KFbxLayerElement::eMATERIAL, false, false},
        {"material for a material", "", "LayerElementMaterial", kMaterial, KFbxLayerElement::eMATERIAL, false, true},
        {"diffuse texture for no texture", "", "LayerElementTexture", "", KFbxLayerElement::eDIFFUSE_TEXTURES, false,
         false},
        {"diffuse texture for a texture", "", "LayerElementTexture", kTexture, KFbxLayerElement::eDIFFUSE_TEXTURES,
         false, true},
        // Only the diffuse channel takes the node's textures into its items.
        {"emissive texture for a texture", "", "LayerElementEmissive_Textures", kTexture,
         KFbxLayerElement::eEMISSIVE_TEXTURES, false, false},
        {"direct materials by polygon",
         "LayerElementMaterial: 0 {\nMappingInformationType: \"ByPolygon\"\nMaterials: 0\n}", "LayerElementMaterial",
         "", KFbxLayerElement::eMATERIAL, false, false},
        {"indexed materials by polygon",
         "LayerElementMaterial: 0 {\nMappingInformationType: \"ByPolygon\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nMaterials: 0\n}",
         "LayerElementMaterial", "", KFbxLayerElement::eMATERIAL, false, true},
        {"normals without normals", "LayerElementNormal: 0 {\nMappingInformationType: \"AllSame\"\n}",
         "LayerElementNormal", "", KFbxLayerElement::eNORMAL, false, false},
        {"UVs without indices",
         "LayerElementUV: 0 {\nMappingInformationType: \"AllSame\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nUV: 0,0\n}",
         "LayerElementUV", "", KFbxLayerElement::eDIFFUSE_TEXTURES, true, false},
        {"colours without colours", "LayerElementColor: 0 {\nMappingInformationType: \"ByPolygon\"\n}",
         "LayerElementColor", "", KFbxLayerElement::eVERTEX_COLOR, false, false},
        {"polygon groups by polygon",
         "LayerElementPolygonGroup: 0 {\nMappingInformationType: \"ByPolygon\"\nPolygonGroup: 5\n}",
         "LayerElementPolygonGroup", "", KFbxLayerElement::ePOLYGON_GROUP, false, false},
        {"smoothing without flags", "LayerElementSmoothing: 0 {\nMappingInformationType: \"ByPolygon\"\n}",
         "LayerElementSmoothing", "", KFbxLayerElement::eSMOOTHING, false, false},
        {"visibility without indices",
         "LayerElementVisibility: 0 {\nMappingInformationType: \"ByPolygon\"\n"
         "ReferenceInformationType: \"IndexToDirect\"\nVisibility: 1\n}",
         "LayerElementVisibility", "", KFbxLayerElement::eVISIBILITY, false, false},
        // A user-data element's items are the rows of its columns.
        {"user data of a row per point",
         "LayerElementUserData: 0 {\nMappingInformationType: \"ByVertice\"\n"
         "UserDataArray: {\nUserDataType: \"Integer\"\nUserDataName: \"Heat\"\nUserData: 1,2,3\n}\n}",
         "LayerElementUserData", "", KFbxLayerElement::eUSER_DATA, false, true},
        {"user data of one row",
         "LayerElementUserData: 0 {\nMappingInformationType: \"ByVertice\"\n"
         "UserDataArray: {\nUserDataType: \"Integer\"\nUserDataName: \"Heat\"\nUserData: 1\n}\n}",
         "LayerElementUserData", "", KFbxLayerElement::eUSER_DATA, false, false},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        std::string lConnections = "    Connect: \"OO\", \"Model::Tri\", \"Model::Scene\"\n";
        if (!lCase.mObjects.empty())
        {
            const char* lObject = lCase.mObjects == kMaterial ? "Material::Red" : "Texture::Skin";
            lConnections += std::string("    Connect: \"OO\", \"") + lObject + "\", \"Model::Tri\"\n";
        }
        KFbxScene* lScene =
            Import("; FBX 6.1.0 project file\n"
                   "FBXHeaderExtension:  {\n    FBXHeaderVersion: 1003\n    FBXVersion: 6100\n}\n"
                   "Definitions:  {\n    ObjectType: \"Model\" {\n    }\n    ObjectType: \"Material\" {\n    }\n"
                   "    ObjectType: \"Texture\" {\n    }\n}\n"
                   "Objects:  {\n    Model: \"Model::Tri\", \"Mesh\" {\n        Vertices: 0,0,0,1,0,0,0,1,0\n"
                   "        PolygonVertexIndex: 0,1,-3\n" +
                   lCase.mElement + "\nLayer: 0 {\nLayerElement: {\nType: \"" + lCase.mLayerType +
                   "\"\nTypedIndex: 0\n}\n}\n    }\n" + lCase.mObjects + "}\nConnections:  {\n" + lConnections + "}\n");
        ASSERT_NE(lScene, nullptr);
        EXPECT_EQ("", scenecheck::Describe(*lScene));
        KFbxNode* lNode = lScene->FindNodeByName("Tri");
        ASSERT_TRUE(lNode && lNode->GetMesh() && lNode->GetMesh()->GetLayer(0));
        const KFbxLayer* lLayer = lNode->GetMesh()->GetLayer(0);
        EXPECT_EQ(lLayer->GetLayerElementOfType(KFbxLayerElementType(lCase.mType), lCase.mUVs) != nullptr, lCase.mKept);
    }
}

} // namespace

namespace {

// Static nodes whose transform values a float does not hold exactly, in a
// chain, and one animated node below them: translation X keyed 1 at 1 s and
// 2 at 2 s in "Take 001".
std::string StaticAndAnimatedFileText()
{
    const auto lModel = [](const char* pName, const char* pTranslation, const char* pRotation,
                           const char* pScaling) {
        return std::string("    Model: \"Model::") + pName + "\", \"Null\" {\n        Version: 232\n" +
               "        Properties60:  {\n" +
               "            Property: \"Lcl Translation\", \"Lcl Translation\", \"A+\"," + pTranslation + "\n" +
               "            Property: \"Lcl Rotation\", \"Lcl Rotation\", \"A+\"," + pRotation + "\n" +
               "            Property: \"Lcl Scaling\", \"Lcl Scaling\", \"A+\"," + pScaling + "\n" +
               "        }\n        TypeFlags: \"Null\"\n    }\n";
    };
    return "; FBX 6.1.0 project file\n"
           "FBXHeaderExtension:  {\n    FBXHeaderVersion: 1003\n    FBXVersion: 6100\n}\n"
           "Definitions:  {\n    ObjectType: \"Model\" {\n    }\n}\nObjects:  {\n" +
           lModel("Top", "0.1,-2.7,3.3", "10.1,20.2,30.3", "1.1,0.7,2.3") +
           lModel("Middle", "1.3,0.3,-0.9", "-45.7,0.1,12.9", "0.3,0.3,0.3") +
           lModel("Bottom", "7,8,9", "0,90,0", "1,1,1") + lModel("Animated", "0.6,0.2,0", "0,0,33.3", "1,2,3") +
           "}\nConnections:  {\n"
           "    Connect: \"OO\", \"Model::Top\", \"Model::Scene\"\n"
           "    Connect: \"OO\", \"Model::Middle\", \"Model::Top\"\n"
           "    Connect: \"OO\", \"Model::Bottom\", \"Model::Middle\"\n"
           "    Connect: \"OO\", \"Model::Animated\", \"Model::Middle\"\n"
           "}\nTakes:  {\n    Current: \"Take 001\"\n    Take: \"Take 001\" {\n"
           "        FileName: \"Take_001.tak\"\n"
           "        LocalTime: 0,92372316000\n        ReferenceTime: 0,92372316000\n"
           "        Model: \"Model::Animated\" {\n            Version: 1.1\n"
           "            Channel: \"Transform\" {\n                Channel: \"T\" {\n"
           "                    Channel: \"X\" {\n                        Default: 0.6\n"
           "                        KeyVer: 4005\n                        KeyCount: 2\n"
           "                        Key: 46186158000,1,L,92372316000,2,L\n"
           "                    }\n                }\n            }\n        }\n    }\n}\n";
}

const char* const kStaticNodes[] = {"Top", "Middle", "Bottom"};

std::vector<double> MatrixValues(const KTransformMatrix& pMatrix)
{
    return std::vector<double>(pMatrix.mData, pMatrix.mData + 16);
}

// Listing the takes and evaluating a node that has no animation of its own
// answer from the take each node promises, without making it: the same
// names, counts and matrices as a scene whose take nodes were all made.
TEST_F(ImporterScenesTest, ListingTakesAndEvaluatingStillNodesMakeNoTakeNode)
{
    const std::string lText = StaticAndAnimatedFileText();
    KFbxScene* lScene = Import(lText);
    KFbxScene* lMade = Import(lText);
    ASSERT_TRUE(lScene && lMade);
    EXPECT_EQ("", scenecheck::Describe(*lScene));
    // The twin scene: every node's take nodes made before anything is read.
    for (int i = 0; i < lMade->GetTakeNodeContainerCount(); ++i)
    {
        EXPECT_NE(lMade->GetTakeNodeContainer(i)->GetTakeNode(0), nullptr);
    }
    const auto lStill = [lScene](const char* pName) { return lScene->FindNodeByName(pName); };
    for (const char* lName : kStaticNodes)
    {
        ASSERT_NE(lStill(lName), nullptr) << lName;
        EXPECT_TRUE(lStill(lName)->IsDefaultTakeNodeDeferred()) << lName;
    }

    const auto lNames = [](KFbxScene* pScene) { return scenetest::TakeNamesOf(*pScene); };
    EXPECT_EQ(lNames(lScene), (std::vector<std::string>{"Default", "Take 001"}));
    EXPECT_EQ(lNames(lScene), lNames(lMade));
    EXPECT_TRUE(lScene->TakeExists("Default"));
    EXPECT_FALSE(lScene->TakeExists("Take 002"));
    for (const char* lName : kStaticNodes)
    {
        SCOPED_TRACE(lName);
        KFbxNode* lNode = lStill(lName);
        KFbxNode* lTwin = lMade->FindNodeByName(lName);
        EXPECT_EQ(lNode->GetTakeNodeCount(), lTwin->GetTakeNodeCount());
        EXPECT_STREQ(lNode->GetTakeNodeName(0), lTwin->GetTakeNodeName(0));
        EXPECT_EQ(lNode->GetTakeNodeName(1), nullptr);
        EXPECT_EQ(lNode->GetCurrentTakeNodeIndex(), lTwin->GetCurrentTakeNodeIndex());
        EXPECT_TRUE(lNode->IsDefaultTakeNodeDeferred());
    }

    // The game's take selection, then its evaluation at several times; the
    // default take's matrices too.
    EXPECT_EQ(lScene->SetCurrentTake("Take 001"), lMade->SetCurrentTake("Take 001"));
    const int64_t kTimes[] = {0, kSecond / 2, kSecond, 3 * kSecond / 2, 2 * kSecond, 3 * kSecond};
    for (const char* lName : {"Bottom", "Animated", "Middle", "Top"})
    {
        SCOPED_TRACE(lName);
        KFbxNode* lNode = lStill(lName);
        KFbxNode* lTwin = lMade->FindNodeByName(lName);
        EXPECT_EQ(lNode->GetCurrentTakeNodeIndex(), lTwin->GetCurrentTakeNodeIndex());
        for (int64_t lTime : kTimes)
        {
            EXPECT_EQ(MatrixValues(lNode->GetGlobalFromCurrentTake(KTime(lTime))),
                      MatrixValues(lTwin->GetGlobalFromCurrentTake(KTime(lTime))))
                << lTime;
            EXPECT_EQ(MatrixValues(lNode->GetGlobalFromCurrentTake(KTime(lTime), 1)),
                      MatrixValues(lTwin->GetGlobalFromCurrentTake(KTime(lTime), 1)))
                << lTime;
        }
        EXPECT_EQ(MatrixValues(lNode->GetGlobalFromDefaultTake()), MatrixValues(lTwin->GetGlobalFromDefaultTake()));
    }
    for (const char* lName : kStaticNodes)
    {
        EXPECT_TRUE(lStill(lName)->IsDefaultTakeNodeDeferred()) << lName;
    }
    // The animated node follows its keys.
    KFbxNode* lAnimated = lStill("Animated");
    EXPECT_EQ(lAnimated->GetLocalTFromCurrentTake(KTime(kSecond))[0], 1.0);
    EXPECT_EQ(lAnimated->GetLocalTFromCurrentTake(KTime(3 * kSecond / 2))[0], 1.5);
    EXPECT_EQ(lAnimated->GetLocalTFromCurrentTake(KTime(2 * kSecond))[0], 2.0);
    EXPECT_EQ(lAnimated->GetLocalTFromDefaultTake()[0], static_cast<double>(0.6f));

    // A static node's values read as its take's curves hold them, then from
    // the take once it is asked for; and a value set later reaches both.
    KFbxNode* lTop = lStill("Top");
    EXPECT_EQ(lTop->GetLocalTFromCurrentTake(KTime(0))[0], static_cast<double>(0.1f));
    ASSERT_NE(lTop->GetDefaultTakeNode(), nullptr);
    EXPECT_FALSE(lTop->IsDefaultTakeNodeDeferred());
    EXPECT_EQ(lTop->GetLocalTFromCurrentTake(KTime(kSecond))[0], static_cast<double>(0.1f));
    KFbxNode* lBottom = lStill("Bottom");
    KFbxNode* lBottomTwin = lMade->FindNodeByName("Bottom");
    for (KFbxNode* lNode : {lBottom, lBottomTwin})
    {
        lNode->SetDefaultTranslation(KVector4(0.3, 0.0, -1.7, 0.0));
    }
    EXPECT_TRUE(lBottom->IsDefaultTakeNodeDeferred());
    EXPECT_EQ(MatrixValues(lBottom->GetGlobalFromCurrentTake(KTime(kSecond))),
              MatrixValues(lBottomTwin->GetGlobalFromCurrentTake(KTime(kSecond))));
    EXPECT_EQ(lBottom->GetLocalTFromCurrentTake(KTime(kSecond))[2], static_cast<double>(-1.7f));
}

} // namespace
