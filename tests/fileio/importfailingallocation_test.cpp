// Imports of small fixtures while the library allocator refuses one request,
// for every request an import makes, or under memory limits growing until the
// import fits: each must answer false with the importer's out-of-memory code
// and leave the manager holding what it held before, and the sanitizer build
// checks that none crashes, leaks or reads freed memory on the way out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugclass.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "foundation/memorytesting.h"
#include "tests/fileio/fbxfixtures.h"
#include "tests/fileio/scenecheck.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
class ImportFailingAllocationTest : public objtest::ManagerTest, public ::testing::WithParamInterface<const char*>
{
};

// Both sweeps cover a scene with poses and a camera; the one-request sweep
// also a skinned mesh with a shape. The limit sweep shuts a manager down
// after every limit.
class ImportRefusedRequestTest : public ImportFailingAllocationTest
{
};

std::string NameOf(const ::testing::TestParamInfo<const char*>& pInfo)
{
    const std::string lName = pInfo.param;
    return lName.substr(0, lName.find('.'));
}
} // namespace

TEST_P(ImportRefusedRequestTest, EveryRefusedRequestFailsTheImportWithTheMemoryCode)
{
    const std::string lPath = fbxfixtures::Path(GetParam());
    uint64_t lRefused = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        // What the import made, kept or not, goes with the scene and the
        // importer: nothing is left in the manager for the next import, and
        // what a failed import made is in the scene, where a clear ends it.
        const int lObjects = mManager->GetSrcObjectCount();
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        const int lWithScene = mManager->GetSrcObjectCount();
        bool lImported = false;
        bool lFailed = false;
        const size_t lFailuresBefore = KMemoryGetFailureCount();
        {
            AllocationMeter lMeter(lRequest);
            lImported = lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene);
            lFailed = lMeter.Failed();
        }
        // A request whose failure has a full fallback (a level read without
        // its buffer) is not counted as a failure and must not fail the import.
        const bool lCounted = KMemoryGetFailureCount() != lFailuresBefore;
        const int lCode = lImporter->GetError().GetLastErrorID();
        const std::string lMessage = lImporter->GetError().GetLastErrorString();
        const std::string lFaults = lImported ? scenecheck::Describe(*lScene) : std::string();
        if (!lImported)
        {
            lScene->Clear();
            EXPECT_EQ(mManager->GetSrcObjectCount(), lWithScene) << "request " << lRequest;
        }
        lScene->Destroy();
        lImporter->Destroy();
        EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects) << "request " << lRequest;
        EXPECT_EQ("", lFaults) << "request " << lRequest;
        if (!lFailed)
        {
            // The import made fewer requests than the one refused.
            EXPECT_TRUE(lImported) << lMessage;
            break;
        }
        if (!lCounted)
        {
            EXPECT_TRUE(lImported) << "request " << lRequest << ": " << lMessage;
            continue;
        }
        ++lRefused;
        EXPECT_FALSE(lImported) << "request " << lRequest;
        EXPECT_EQ(lCode, KFbxIO::eEmbeddedOutOfSpace) << "request " << lRequest << ": " << lMessage;
        EXPECT_EQ(lMessage.rfind("Out of memory", 0), 0u) << "request " << lRequest << ": " << lMessage;
    }
    EXPECT_GT(lRefused, 10u);
}

// Under a limit every request past it is refused, the ones that clean up
// included. What the failed import made is the scene's, so a clear leaves
// the manager listing what it listed before; each import has a manager of
// its own, whose shut-down must then leave no object alive: one the manager
// could not list would outlive it.
TEST_P(ImportFailingAllocationTest, EveryLimitTooSmallFailsTheImportAndLeavesNothingBehind)
{
    const std::string lPath = fbxfixtures::Path(GetParam());
    for (size_t lLimit = 128;; lLimit += 128)
    {
        const int lLiveBefore = KPlugGetLiveCount();
        KFbxSdkManager* lManager = KFbxSdkManager::Create();
        KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
        KFbxScene* lScene = KFbxScene::Create(lManager, "");
        const int lWithScene = lManager->GetSrcObjectCount();
        bool lImported = false;
        {
            KMemoryLimitScope lScope(lLimit);
            lImported = lImporter->Initialize(lPath.c_str()) && lImporter->Import(lScene);
        }
        const int lCode = lImporter->GetError().GetLastErrorID();
        if (!lImported)
        {
            // Nothing the read made lives on outside the scene.
            lScene->Clear();
            EXPECT_EQ(lManager->GetSrcObjectCount(), lWithScene) << "limit " << lLimit;
        }
        lManager->Destroy();
        EXPECT_EQ(KPlugGetLiveCount(), lLiveBefore) << "limit " << lLimit;
        if (lImported)
        {
            break;
        }
        EXPECT_EQ(lCode, KFbxIO::eEmbeddedOutOfSpace) << "limit " << lLimit;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportFailingAllocationTest,
                         ::testing::Values("v6100_le.fbx", "v6100_ascii.fbx", "v5000_be.fbx", "scene_arm_6100_be.fbx"),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Fixtures, ImportRefusedRequestTest,
                         ::testing::Values("v6100_le.fbx", "v6100_ascii.fbx", "v5000_be.fbx", "scene_arm_6100_be.fbx",
                                           "scene_ghost_6100_le.fbx"),
                         NameOf);
