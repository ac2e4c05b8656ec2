// The one-time model import: the chain stops at the first failing model,
// releases every importer whatever happened and prints its two lines once;
// the model wrapper makes its importer and scene through the manager, a file
// that is not there never loads, and without a manager the model takes the
// no-model path.
#include "main/game.h"
#include "main/import_chain.h"
#include "model.h"
#include "text_count.h"

#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

struct FakeModel
{
    bool succeeds = true;
    int loads = 0;
    int releases = 0;
    bool load()
    {
        ++loads;
        return succeeds;
    }
    void releaseImporter() { ++releases; }
};

TEST(ImportChain, StopsAtTheFirstFailureAndReleasesEveryImporter)
{
    // failing: index of the model whose load fails, or -1 for none.
    for (int failing = -1; failing < 4; ++failing)
    {
        SCOPED_TRACE(failing);
        FakeModel fakes[4];
        if (failing >= 0)
            fakes[failing].succeeds = false;
        FakeModel* const models[4] = {&fakes[0], &fakes[1], &fakes[2], &fakes[3]};
        int state = 1;

        testing::internal::CaptureStdout();
        runImportChain(state, models);
        std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(state, failing < 0 ? 2 : 0);
        int last = failing < 0 ? 3 : failing;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(fakes[i].loads, i <= last ? 1 : 0) << "model " << i;
            EXPECT_EQ(fakes[i].releases, 1) << "model " << i;
        }
        EXPECT_EQ(out, "importFunction\nimportFunction END\n");
    }
}

TEST(ImportChain, LoadsNothingUnlessTheImportIsPending)
{
    for (int state : {0, 2})
    {
        FakeModel fake;
        FakeModel* const models[1] = {&fake};
        int s = state;
        testing::internal::CaptureStdout();
        runImportChain(s, models);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(s, state);
        EXPECT_EQ(fake.loads, 0);
        EXPECT_EQ(fake.releases, 1);
    }
}

TEST(ImportChain, DrawWorldImportsOnceThenDrawsNothingWhenTheModelsFailed)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    ASSERT_NE(manager, nullptr);
    Model* const globals[4] = {&gVelmarckModel, &gGhostModel, &gGunModel, &gCharacterModel};
    testing::internal::CaptureStdout();
    for (Model* global : globals)
        *global = Model(KString("model.fbx"), manager);
    for (Model* global : globals)
        EXPECT_NE(global->importer(), nullptr);

    gModelState = ModelsPending;
    drawWorld();
    drawWorld();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "MUST BE LOADED!\n"), 1);
    EXPECT_EQ(countOf(out, "importFunction\n"), 1);
    EXPECT_EQ(countOf(out, "importFunction END\n"), 1);
    EXPECT_EQ(gModelState, ModelsNone);
    // Every importer was destroyed and forgotten; the four scenes stay.
    for (Model* global : globals)
        EXPECT_EQ(global->importer(), nullptr);
    EXPECT_EQ(manager->GetSrcObjectCount(KFbxImporter::ClassId), 0);
    EXPECT_EQ(manager->GetSrcObjectCount(KFbxScene::ClassId), 4);

    testing::internal::CaptureStdout();
    for (Model* global : globals)
        *global = Model();
    testing::internal::GetCapturedStdout();
    manager->Destroy();
}

TEST(Model, WithoutAManagerReportsItAndNeverLoads)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        Model model(KString("ghost.fbx"), nullptr);
        EXPECT_EQ(model.scene(), nullptr);
        EXPECT_EQ(model.importer(), nullptr);
        EXPECT_FALSE(model.load());
        EXPECT_STREQ(model.fileName().Buffer(), "ghost.fbx");

        Model copy;
        copy = std::move(model);
        EXPECT_STREQ(copy.fileName().Buffer(), "ghost.fbx");
        copy.setTake(1);
        EXPECT_EQ(copy.takeIndex(), 1);
    }
    std::string errors = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "take set: 1\nDESTROYED!\nDESTROYED!\n");
    EXPECT_EQ(errors, "Unable to create the SDK manager\nERROR: Couldn't import ghost.fbx: no importer\n");
}

TEST(Model, WithAManagerMakesAnImporterAndASceneButAMissingFileCannotLoad)
{
    KFbxSdkManager* manager = KFbxSdkManager::Create();
    ASSERT_NE(manager, nullptr);
    int sceneObjects = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        Model ghost(KString("ghost.fbx"), manager);
        Model gun(KString("gun.fbx"), manager);
        for (Model* model : {&ghost, &gun})
        {
            EXPECT_NE(model->importer(), nullptr);
            ASSERT_NE(model->scene(), nullptr);
            EXPECT_EQ(model->scene()->GetRootNode()->GetChildCount(), 0);
            EXPECT_FALSE(model->load());
        }
        EXPECT_EQ(manager->GetSrcObjectCount(KFbxImporter::ClassId), 2);
        EXPECT_EQ(manager->GetSrcObjectCount(KFbxScene::ClassId), 2);
        // The objects a new scene brings: itself, its nodes, cameras and settings.
        sceneObjects = (manager->GetSrcObjectCount() - 2) / 2;

        // The chain destroys each importer once and forgets it; the scenes stay.
        int state = ModelsPending;
        Model* const models[2] = {&ghost, &gun};
        runImportChain(state, models);
        EXPECT_EQ(state, ModelsNone);
        EXPECT_EQ(ghost.importer(), nullptr);
        EXPECT_EQ(gun.importer(), nullptr);
        EXPECT_EQ(manager->GetSrcObjectCount(), 2 * sceneObjects);
        EXPECT_EQ(manager->GetSrcObjectCount(KFbxScene::ClassId), 2);
        runImportChain(state, models);
    }
    std::string errors = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    // The failures go to standard error, as every other fault in the game's
    // data does; each failed load names its file and the importer's error.
    const std::string folder = std::filesystem::current_path().string();
    auto failed = [&](const std::string& file) {
        return "ERROR: Couldn't import " + file + ": Unable to open file " + folder + "/" + file + "\n";
    };
    EXPECT_EQ(errors, "ERROR: Couldn't initialize Importer for ghost.fbx\n"
                      "ERROR: Couldn't initialize Importer for gun.fbx\n" +
                          failed("ghost.fbx") + failed("gun.fbx") + failed("ghost.fbx"));
    // The gun's importer counts the ghost's importer and scene objects and itself.
    EXPECT_EQ(out, "COUNT: 1\nCOUNT: 0\nSCENE CREATED\nCOUNT: " + std::to_string(2 + sceneObjects) +
                       "\nCOUNT: 0\nSCENE CREATED\nimportFunction\nimportFunction END\nimportFunction\n"
                       "importFunction END\nDESTROYED!\nDESTROYED!\n");
    manager->Destroy();
}

} // namespace
