// Tests of the global camera settings: the producer cameras and their nodes,
// the default camera's name checks and copying into a producer camera.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxglobalcamerasettings.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/taketesting.h"

namespace {

// The seven producers' getters, in the order the settings make them.
KFbxCamera* (KFbxGlobalCameraSettings::*const kProducerCameras[])() const = {
    &KFbxGlobalCameraSettings::GetCameraProducerPerspective, &KFbxGlobalCameraSettings::GetCameraProducerTop,
    &KFbxGlobalCameraSettings::GetCameraProducerBottom,      &KFbxGlobalCameraSettings::GetCameraProducerFront,
    &KFbxGlobalCameraSettings::GetCameraProducerBack,        &KFbxGlobalCameraSettings::GetCameraProducerRight,
    &KFbxGlobalCameraSettings::GetCameraProducerLeft};
// Parallel to kProducerCameras and to kProducers below: index i in all three tables names the same
// producer, from 0 for Perspective to 6 for Left.
KFbxNode* (KFbxGlobalCameraSettings::*const kProducerNodes[])() const = {
    &KFbxGlobalCameraSettings::GetCameraProducerPerspectiveNode, &KFbxGlobalCameraSettings::GetCameraProducerTopNode,
    &KFbxGlobalCameraSettings::GetCameraProducerBottomNode,      &KFbxGlobalCameraSettings::GetCameraProducerFrontNode,
    &KFbxGlobalCameraSettings::GetCameraProducerBackNode,        &KFbxGlobalCameraSettings::GetCameraProducerRightNode,
    &KFbxGlobalCameraSettings::GetCameraProducerLeftNode};

// Each test gets a scene and a set of global camera settings built on it; the fixture owns the
// settings and deletes them in TearDown.
class GlobalCameraSettingsTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
        mSettings = new KFbxGlobalCameraSettings(mManager, mScene);
    }
    void TearDown() override
    {
        delete mSettings;
        objtest::ManagerTest::TearDown();
    }

    // Calls the pIndex-th getter through the member pointer table; pIndex must lie in 0 to 6, as
    // the tables hold seven entries.
    KFbxCamera* Producer(int pIndex) const { return (mSettings->*kProducerCameras[pIndex])(); }
    KFbxNode* ProducerNode(int pIndex) const { return (mSettings->*kProducerNodes[pIndex])(); }

    KFbxScene* mScene = nullptr;
    KFbxGlobalCameraSettings* mSettings = nullptr;
};

// The expected start state of one producer camera, checked by ExpectProducerDefaults.
struct ProducerCase
{
    const char* mName;
    KFbxCamera::ECameraProjectionType mProjection;
    double mNear, mFar;
    double mPosition[3];
    double mUp[3];
};

// The perspective producer uses near 10 and far 4000; each orthogonal one uses near 1 and far
// 30000 and sits 4000 units out along one axis, with Top and Bottom taking (0, 0, -1) as up.
const ProducerCase kProducers[] = {
    {"Producer Perspective", KFbxCamera::ePERSPECTIVE, 10.0, 4000.0, {0, 71.3, 287.5}, {0, 1, 0}},
    {"Producer Top", KFbxCamera::eORTHOGONAL, 1.0, 30000.0, {0, 4000, 0}, {0, 0, -1}},
    {"Producer Bottom", KFbxCamera::eORTHOGONAL, 1.0, 30000.0, {0, -4000, 0}, {0, 0, -1}},
    {"Producer Front", KFbxCamera::eORTHOGONAL, 1.0, 30000.0, {0, 0, 4000}, {0, 1, 0}},
    {"Producer Back", KFbxCamera::eORTHOGONAL, 1.0, 30000.0, {0, 0, -4000}, {0, 1, 0}},
    {"Producer Right", KFbxCamera::eORTHOGONAL, 1.0, 30000.0, {4000, 0, 0}, {0, 1, 0}},
    {"Producer Left", KFbxCamera::eORTHOGONAL, 1.0, 30000.0, {-4000, 0, 0}, {0, 1, 0}},
};

// Field of view must be exactly 40, and the focal length must equal what ComputeFocalLength gives
// for 40 within 1e-5, so the two stored values agree; the position is compared with a tolerance,
// the up vector exactly.
void ExpectProducerDefaults(const KFbxCamera* pCamera, const ProducerCase& pCase)
{
    EXPECT_EQ(pCase.mProjection, pCamera->GetProjectionType()) << pCase.mName;
    EXPECT_EQ(pCase.mNear, pCamera->GetNearPlane()) << pCase.mName;
    EXPECT_EQ(pCase.mFar, pCamera->GetFarPlane()) << pCase.mName;
    EXPECT_DOUBLE_EQ(40.0, pCamera->GetDefaultFieldOfView()) << pCase.mName;
    EXPECT_NEAR(pCamera->ComputeFocalLength(40.0), pCamera->GetDefaultFocalLength(), 1e-5) << pCase.mName;
    const KVector4 lPosition = pCamera->GetPosition();
    const KVector4 lUp = pCamera->GetUpVector();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ(pCase.mPosition[i], lPosition[i]) << pCase.mName << " " << i;
        EXPECT_EQ(pCase.mUp[i], lUp[i]) << pCase.mName << " " << i;
    }
}

// A fresh set names Producer Perspective as default camera with viewing mode 0; each producer node
// carries its table name, holds its camera as attribute and is hidden, while the camera itself is
// unnamed.
TEST_F(GlobalCameraSettingsTest, ProducersStartWithTheirViews)
{
    EXPECT_STREQ("Producer Perspective", mSettings->GetDefaultCamera());
    EXPECT_EQ(0, mSettings->GetDefaultViewingMode());
    for (int i = 0; i < 7; ++i)
    {
        KFbxCamera* lCamera = Producer(i);
        KFbxNode* lNode = ProducerNode(i);
        ASSERT_NE(nullptr, lCamera) << i;
        ASSERT_NE(nullptr, lNode) << i;
        EXPECT_STREQ(kProducers[i].mName, lNode->GetName());
        EXPECT_EQ(lCamera, lNode->GetNodeAttribute()) << i;
        EXPECT_FALSE(lNode->GetVisibility()) << i;
        EXPECT_STREQ("", lCamera->GetName()) << i;
        ExpectProducerDefaults(lCamera, kProducers[i]);
    }
}

// Each handle of the object in list order: its name, its value as text and,
// for a number, every component to the last bit (the text rounds, so that a
// value left in single precision by a curve would read as the default).
std::vector<std::string> DescribeHandles(KFbxObject* pObject)
{
    // Reading the property count first is what lists the handles of an object whose handles are
    // only promised.
    std::vector<std::string> lList;
    for (int i = 0; i < pObject->GetPropertyCount(); ++i)
    {
        KFbxProperty lProperty = pObject->GetProperty(i);
        KProperty* lMirror = lProperty.GetKProperty();
        std::string lText = std::string(lProperty.GetName().Buffer()) + " " +
                            (lMirror ? lMirror->ToString().Buffer() : std::string("-"));
        // Zeroed so that a value with fewer than four components prints zeros for the rest; only
        // the first four of the sixteen entries are printed.
        double lValues[16] = {};
        if (lMirror && lMirror->GetDoubles(lValues))
        {
            for (int c = 0; c < 4; ++c)
            {
                char lValue[32];
                // Seventeen significant digits keep every double distinct: 0.1 kept in single
                // precision prints as 0.10000000149011612, not 0.1.
                std::snprintf(lValue, sizeof(lValue), " %.17g", lValues[c]);
                lText += lValue;
            }
        }
        lList.push_back(lText);
    }
    return lList;
}

// The settings' producers leave their handles promised; the rest compares a node and camera built
// like Producer Top with handles listed first against one built without listing them.
TEST_F(GlobalCameraSettingsTest, ProducersKeepTheirHandlesPromisedAndMatchEagerlyListedOnes)
{
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_TRUE(Producer(i)->AreHandlesOnlyPromised()) << i;
        EXPECT_TRUE(ProducerNode(i)->AreHandlesOnlyPromised()) << i;
    }
    // A producer's making, with the handles listed before each step or left
    // promised: the takes, the values and the handles read the same after.
    struct Pair
    {
        KFbxNode* mNode;
        KFbxCamera* mCamera;
    };
    // pEager lists the handles before any other step; pTouched also sets the near plane and
    // projection before the camera is attached.
    const auto lMake = [this](bool pEager, bool pTouched) {
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
        KFbxNode* lNode = KFbxNode::Create(mManager, "Producer Top");
        if (pEager)
        {
            EXPECT_GT(lCamera->GetPropertyCount(), 0);
            EXPECT_GT(lNode->GetPropertyCount(), 0);
        }
        if (pTouched)
        {
            lCamera->SetNearPlane(2.5);
            lCamera->SetProjectionType(KFbxCamera::eORTHOGONAL);
        }
        lNode->SetNodeAttribute(lCamera);
        lNode->SetVisibility(false);
        return Pair{lNode, lCamera};
    };
    for (bool lTouched : {false, true})
    {
        const Pair lEager = lMake(true, lTouched);
        const Pair lLazy = lMake(false, lTouched);
        // Only the untouched lazy camera is required to stay promised; its node stays promised in
        // both runs, since attaching and hiding do not list its handles.
        if (!lTouched)
        {
            EXPECT_TRUE(lLazy.mCamera->AreHandlesOnlyPromised());
        }
        EXPECT_TRUE(lLazy.mNode->AreHandlesOnlyPromised()) << lTouched;
        EXPECT_FALSE(lLazy.mNode->GetVisibility());
        // Read in the same order on both, the lazy one's handles made last.
        EXPECT_EQ(scenetest::DescribeTakes(lEager.mNode), scenetest::DescribeTakes(lLazy.mNode)) << lTouched;
        EXPECT_EQ(DescribeHandles(lEager.mCamera), DescribeHandles(lLazy.mCamera)) << lTouched;
        EXPECT_EQ(DescribeHandles(lEager.mNode), DescribeHandles(lLazy.mNode)) << lTouched;
        // Values written after the handles come go through them to the channels alike.
        for (const Pair& lPair : {lEager, lLazy})
        {
            // These writes reach the eager pair through existing handles and the lazy pair through
            // handles just listed by the comparisons above.
            lPair.mCamera->SetNearPlane(7.0);
            lPair.mNode->SetVisibility(true);
        }
        EXPECT_EQ(scenetest::DescribeTakes(lEager.mNode), scenetest::DescribeTakes(lLazy.mNode)) << lTouched;
        lEager.mNode->Destroy();
        lLazy.mNode->Destroy();
    }
}

TEST_F(GlobalCameraSettingsTest, RestoreBringsBackTheDefaults)
{
    mSettings->SetDefaultViewingMode(3);
    ASSERT_TRUE(mSettings->SetDefaultCamera("Producer Top"));
    for (int i = 0; i < 7; ++i)
    {
        KFbxCamera* lCamera = Producer(i);
        // Index 0 starts perspective and the others orthogonal, so each producer gets the opposite
        // projection before the restore.
        lCamera->SetProjectionType(i == 0 ? KFbxCamera::eORTHOGONAL : KFbxCamera::ePERSPECTIVE);
        lCamera->SetNearPlane(500.0);
        lCamera->SetFarPlane(900.0);
        lCamera->SetDefaultFieldOfView(90.0);
        lCamera->SetPosition(KVector4(1, 2, 3, 1));
        lCamera->SetUpVector(KVector4(1, 0, 0, 1));
    }
    // The restore must bring back the default camera name, the viewing mode and every producer's
    // view from the table.
    mSettings->RestoreDefaultSettings();
    EXPECT_STREQ("Producer Perspective", mSettings->GetDefaultCamera());
    EXPECT_EQ(0, mSettings->GetDefaultViewingMode());
    for (int i = 0; i < 7; ++i)
    {
        ExpectProducerDefaults(Producer(i), kProducers[i]);
    }
}

TEST_F(GlobalCameraSettingsTest, NewProducersMatchRestoredOnes)
{
    // New producers are not reset a second time: they read as ones restored.
    KFbxGlobalCameraSettings lRestored(mManager, mScene);
    // Only the second set is restored; the fixture's set is compared as first built.
    lRestored.RestoreDefaultSettings();
    for (int i = 0; i < 7; ++i)
    {
        KFbxCamera* lNew = Producer(i);
        KFbxCamera* lOld = (lRestored.*kProducerCameras[i])();
        KFbxNode* lNewNode = ProducerNode(i);
        KFbxNode* lOldNode = (lRestored.*kProducerNodes[i])();
        // Takes are compared before and again after DescribeHandles lists the handles of both
        // sets, so they must agree whether the handles exist or not.
        EXPECT_EQ(scenetest::DescribeTakes(lOldNode), scenetest::DescribeTakes(lNewNode)) << i;
        EXPECT_EQ(DescribeHandles(lOld), DescribeHandles(lNew)) << i;
        EXPECT_EQ(DescribeHandles(lOldNode), DescribeHandles(lNewNode)) << i;
        EXPECT_EQ(scenetest::DescribeTakes(lOldNode), scenetest::DescribeTakes(lNewNode)) << i;
    }
}

// Every producer camera and node of the settings: their handles and takes.
std::string DescribeProducers(KFbxGlobalCameraSettings* pSettings)
{
    // Per producer: its index, whether camera and node exist, "joined" when the camera's node is
    // the producer node, then the handles of each object present and the node's takes.
    std::string lText;
    for (int i = 0; i < 7; ++i)
    {
        KFbxCamera* lCamera = (pSettings->*kProducerCameras[i])();
        KFbxNode* lNode = (pSettings->*kProducerNodes[i])();
        lText += std::to_string(i) + (lCamera ? " camera" : " -") + (lNode ? " node" : " -") +
                 (lCamera && lCamera->GetNode() == lNode ? " joined\n" : "\n");
        // A missing camera or node adds no handle lines; its absence already shows as "-" on the
        // first line.
        for (KFbxObject* lObject : {static_cast<KFbxObject*>(lCamera), static_cast<KFbxObject*>(lNode)})
        {
            for (const std::string& lLine : lObject ? DescribeHandles(lObject) : std::vector<std::string>())
            {
                lText += lLine + "\n";
            }
        }
        lText += lNode ? scenetest::DescribeTakes(lNode) + "\n" : std::string();
    }
    return lText;
}

TEST_F(GlobalCameraSettingsTest, NewProducersMatchRestoredOnesWhateverRequestIsRefused)
{
    // Whichever of their requests is refused, new producers read as they do
    // once restored: the join leaves nothing that only a full reset puts back.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        KFbxGlobalCameraSettings* lSettings = nullptr;
        bool lFailed = false;
        {
            const AllocationMeter lMeter(lRequest);
            // The nothrow form yields null when the settings' own allocation is refused, and then
            // there is nothing to compare.
            lSettings = new (std::nothrow) KFbxGlobalCameraSettings(mManager, mScene);
            lFailed = lMeter.Failed();
        }
        if (lSettings)
        {
            // Described before the restore, so any part of the producers that only
            // RestoreDefaultSettings would set shows as a difference.
            const std::string lNew = DescribeProducers(lSettings);
            lSettings->RestoreDefaultSettings();
            EXPECT_EQ(lNew, DescribeProducers(lSettings)) << "request " << lRequest;
            delete lSettings;
        }
        if (!lFailed)
        {
            break;
        }
    }
}

// Producer names and "Camera Switcher" are accepted exactly; a change of case, a trailing space,
// the empty name and unknown names are refused.
TEST_F(GlobalCameraSettingsTest, DefaultCameraNamesAreChecked)
{
    const struct
    {
        const char* mName;
        bool mAccepted;
    } kNames[] = {{"Producer Top", true},  {"Camera Switcher", true}, {"Producer Left", true},
                  {"producer top", false}, {"Producer Top ", false},  {"", false},
                  {"Shot Camera", false},  {"Producer Side", false}};
    for (const auto& lCase : kNames)
    {
        // Each case starts from Producer Front, so a refused name must leave that value in place.
        ASSERT_TRUE(mSettings->SetDefaultCamera("Producer Front"));
        EXPECT_EQ(lCase.mAccepted, mSettings->SetDefaultCamera(lCase.mName)) << lCase.mName;
        EXPECT_STREQ(lCase.mAccepted ? lCase.mName : "Producer Front", mSettings->GetDefaultCamera()) << lCase.mName;
        if (!lCase.mAccepted)
        {
            EXPECT_EQ(KFbxGlobalCameraSettings::eUNKNOWN_CAMERA_NAME, mSettings->GetLastErrorID()) << lCase.mName;
            EXPECT_STREQ("Unknown camera name.", mSettings->GetLastErrorString()) << lCase.mName;
        }
    }

    // A null name is refused with its own error, separate from an unknown name.
    EXPECT_FALSE(mSettings->SetDefaultCamera(nullptr));
    EXPECT_EQ(KFbxGlobalCameraSettings::eNULL_PARAMETER, mSettings->GetLastErrorID());
    EXPECT_STREQ("Null parameter.", mSettings->GetLastErrorString());
    EXPECT_STREQ("Producer Front", mSettings->GetDefaultCamera());

    // A node of the scene is accepted; one outside it is not.
    KFbxNode* lShot = KFbxNode::Create(mManager, "Shot Camera");
    // Created in the manager but never connected to the scene, so its name is not accepted.
    KFbxNode::Create(mManager, "Loose Camera");
    EXPECT_TRUE(mScene->ConnectSrcObject(lShot));
    // Once connected to the scene, a node's name is accepted as the default camera.
    EXPECT_TRUE(mSettings->SetDefaultCamera("Shot Camera"));
    EXPECT_STREQ("Shot Camera", mSettings->GetDefaultCamera());
    EXPECT_FALSE(mSettings->SetDefaultCamera("Loose Camera"));
    EXPECT_STREQ("Shot Camera", mSettings->GetDefaultCamera());
}

// Copying into Producer Left must leave the other six producers at their table defaults.
TEST_F(GlobalCameraSettingsTest, CopyProducerCameraChangesOnlyTheNamedProducer)
{
    KFbxCamera* lSource = KFbxCamera::Create(mManager, "");
    lSource->SetProjectionType(KFbxCamera::ePERSPECTIVE);
    lSource->SetNearPlane(123.0);
    lSource->SetUpVector(KVector4(1, 0, 0, 1));

    EXPECT_TRUE(mSettings->CopyProducerCamera(KString("Producer Left"), lSource));
    KFbxCamera* lLeft = mSettings->GetCameraProducerLeft();
    EXPECT_EQ(KFbxCamera::ePERSPECTIVE, lLeft->GetProjectionType());
    EXPECT_EQ(123.0, lLeft->GetNearPlane());
    EXPECT_EQ(1.0, lLeft->GetUpVector()[0]);
    // Indexes 0 to 5 cover every producer but Left, which is index 6.
    for (int i = 0; i < 6; ++i)
    {
        ExpectProducerDefaults(Producer(i), kProducers[i]);
    }

    // CopyProducerCamera accepts only exact producer names: "Camera Switcher", though accepted as
    // a default camera, is refused here, as are a wrong case and a trailing space.
    const char* const kRefused[] = {"", "Producer left", "Camera Switcher", "Producer Perspective "};
    for (const char* lName : kRefused)
    {
        EXPECT_FALSE(mSettings->CopyProducerCamera(KString(lName), lSource)) << lName;
    }
    // A null source is refused, and the Top and Perspective producers are checked as unchanged
    // after all the refused calls.
    EXPECT_FALSE(mSettings->CopyProducerCamera(KString("Producer Top"), nullptr));
    ExpectProducerDefaults(mSettings->GetCameraProducerTop(), kProducers[1]);
    ExpectProducerDefaults(mSettings->GetCameraProducerPerspective(), kProducers[0]);
}

TEST_F(GlobalCameraSettingsTest, DestroyReleasesTheProducers)
{
    // Counts are taken from the manager so the check is relative to whatever else it holds.
    const int lBefore = mManager->GetSrcObjectCount(KFbxCamera::ClassId);
    const int lNodesBefore = mManager->GetSrcObjectCount(KFbxNode::ClassId);
    mSettings->Destroy();
    // Destroy releases the seven producer cameras and the seven producer nodes.
    EXPECT_EQ(lBefore - 7, mManager->GetSrcObjectCount(KFbxCamera::ClassId));
    EXPECT_EQ(lNodesBefore - 7, mManager->GetSrcObjectCount(KFbxNode::ClassId));
    // After Destroy the object stays callable: getters answer null, no name is accepted, the
    // default camera reads empty, and restoring or destroying again is allowed before TearDown
    // deletes it.
    EXPECT_EQ(nullptr, mSettings->GetCameraProducerTop());
    EXPECT_EQ(nullptr, mSettings->GetCameraProducerLeftNode());
    EXPECT_FALSE(mSettings->SetDefaultCamera("Producer Top"));
    EXPECT_STREQ("", mSettings->GetDefaultCamera());
    mSettings->RestoreDefaultSettings();
    mSettings->Destroy();
}

// The producers are handed out: whatever a caller then does with one (hang
// its node in the scene's tree, which a read clears; destroy the camera or the
// node), the settings never reach it after its destruction, through a clear,
// the scene's destruction or the manager's. Each order runs for every producer.
TEST(GlobalCameraSettingsProducers, ProducersDestroyedByACallerAreNeverReachedAgain)
{
    // The steps a case may apply, in order, to one producer.
    enum EStep
    {
        eAddNodeToTree,
        eAttachCameraToModel,
        eDestroyCamera,
        eDestroyNode,
        eClear,
        eDestroyScene
    };
    // Cases without eDestroyScene leave the scene to the manager's destruction at the end of each
    // run; the first case clears twice to cover a clear after a clear.
    const struct
    {
        const char* mWhat;
        std::vector<EStep> mSteps;
    } kCases[] = {
        {"node added to the tree, then clear", {eAddNodeToTree, eClear, eClear}},
        {"node added to the tree, then the scene goes", {eAddNodeToTree, eDestroyScene}},
        {"node added to the tree, then the manager goes", {eAddNodeToTree}},
        {"camera moved to a model of the tree, then clear", {eAttachCameraToModel, eClear}},
        {"camera destroyed, then clear", {eDestroyCamera, eClear}},
        {"camera destroyed, then the scene goes", {eDestroyCamera, eDestroyScene}},
        {"camera destroyed, then the manager goes", {eDestroyCamera}},
        {"node destroyed, then clear", {eDestroyNode, eClear}},
        {"node destroyed, then the scene goes", {eDestroyNode, eDestroyScene}},
        {"node destroyed, then the manager goes", {eDestroyNode}},
        {"camera then node destroyed, then the scene goes", {eDestroyCamera, eDestroyNode, eDestroyScene}},
    };
    for (const auto& lCase : kCases)
    {
        for (int lProducer = 0; lProducer < 7; ++lProducer)
        {
            SCOPED_TRACE(testing::Message() << lCase.mWhat << ", producer " << lProducer);
            // A fresh manager and scene for each run, so every case starts from producers no
            // earlier run has touched.
            KFbxSdkManager* lManager = KFbxSdkManager::Create();
            KFbxScene* lScene = KFbxScene::Create(lManager, "scene");
            // The settings come from the scene and are not deleted by the test.
            KFbxGlobalCameraSettings* lSettings = lScene->GetGlobalCameraSettings();
            ASSERT_NE(nullptr, lSettings);
            for (EStep lStep : lCase.mSteps)
            {
                // Read again at each step, since an earlier step may have destroyed this
                // producer's camera or node.
                KFbxCamera* lCamera = (lSettings->*kProducerCameras[lProducer])();
                KFbxNode* lNode = (lSettings->*kProducerNodes[lProducer])();
                switch (lStep)
                {
                case eAddNodeToTree: ASSERT_TRUE(lScene->GetRootNode()->AddChild(lNode)); break;
                case eAttachCameraToModel:
                {
                    KFbxNode* lModel = KFbxNode::Create(lManager, "model");
                    ASSERT_TRUE(lScene->GetRootNode()->AddChild(lModel));
                    lModel->SetNodeAttribute(lCamera);
                    break;
                }
                case eDestroyCamera:
                    // Destroying the camera must make the settings' getter answer null at once.
                    lCamera->Destroy();
                    EXPECT_EQ(nullptr, (lSettings->*kProducerCameras[lProducer])());
                    break;
                case eDestroyNode:
                    // Destroying the node must make the node getter answer null at once.
                    lNode->Destroy();
                    EXPECT_EQ(nullptr, (lSettings->*kProducerNodes[lProducer])());
                    break;
                case eClear:
                    lScene->Clear();
                    // Every producer still there is back at its view.
                    for (int i = 0; i < 7; ++i)
                    {
                        // Only producers still held by the settings are checked against their
                        // table entry.
                        if (const KFbxCamera* lKept = (lSettings->*kProducerCameras[i])())
                        {
                            ExpectProducerDefaults(lKept, kProducers[i]);
                        }
                    }
                    break;
                case eDestroyScene:
                    // lSettings came from this scene, so no further step of the case may run once
                    // it is destroyed.
                    lScene->Destroy(true);
                    lScene = nullptr;
                    break;
                }
                if (!lScene)
                {
                    break;
                }
            }
            // Every run ends here, which also covers the cases whose last step leaves the
            // producers to the manager's destruction.
            lManager->Destroy();
        }
    }
}

} // namespace
