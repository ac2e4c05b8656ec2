// Tests of the reader of files before version 6: the layout each version
// gets, the old layout's models, and the fix-ups of those files (background
// textures of cameras, duplicate textures and materials merged).
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"
#include "tests/object/kfbxsdkmanagertesting.h"

using namespace fbxtest;

namespace {

// Exposes the reader's protected file object and background table so a test can inspect how a file
// was read and seed the table that ConnectCameraBackgroundTextures consults; the constructors are
// inherited unchanged.
class OpenReader : public KFbxReaderFbx
{
public:
    using KFbxReaderFbx::KFbxReaderFbx;
    // Returns the file object the reader holds, so it is only meaningful after FileOpen has
    // succeeded.
    IFbxObject* File() const { return mFileObject; }
    // Returned by reference, so an Add through it changes the reader's own table rather than a
    // copy.
    KStringKeyTable& Backgrounds() { return mBackgroundTable; }
};

// Each test gets a fresh scene and a fresh set of reader options, both created from the manager
// that the base fixture provides.
class ReaderFbxTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        // Runs first because the scene and options below are created from mManager.
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
        mOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    }

    // Writes the given bytes to a file under the test's temporary folder and returns the full
    // path, ready for FileOpen.
    std::string Write(const std::string& pName, const std::string& pBytes)
    {
        const std::string lPath = mFolder.Path() + "/" + pName;
        WriteBytes(lPath, pBytes);
        return lPath;
    }

    // Each slot of a texture or material direct array holds an object pointer; ItemAt gives the
    // address of that slot, so one dereference yields the pointer, which is then stored as void*
    // for comparison.
    template <class Object>
    std::vector<void*> DirectArray(KFbxLayerElementTemplate* pElement)
    {
        std::vector<void*> lItems;
        for (int i = 0; i < pElement->GetDirectArray().GetCount(); ++i)
        {
            lItems.push_back(*static_cast<Object**>(pElement->GetDirectArray().ItemAt(i)));
        }
        return lItems;
    }

    // Every file written through Write lives under this folder.
    TempFolder mFolder{"korvalen_reader5"};
    KFbxScene* mScene = nullptr;
    KFbxStreamOptionsFbxReader* mOptions = nullptr;
};

// Each case pairs a file version, and whether a "Definitions" block is present, with the layout
// the reader must pick: below 5800 it is old even with definitions, 5800 is old only without
// definitions, and 5801 is new even without them.
TEST_F(ReaderFbxTest, TheVersionAndDefinitionsChooseTheLayout)
{
    const struct
    {
        int mVersion;
        bool mDefinitions;
        bool mOldLayout;
    } kCases[] = {
        {5700, true, true}, {5800, false, true}, {5800, true, false}, {5801, false, false}, {5000, false, true},
    };
    for (const auto& lCase : kCases)
    {
        // Folds both keys into one traced number, e.g. version 5800 with definitions traces as
        // 58001.
        SCOPED_TRACE(lCase.mVersion * 10 + lCase.mDefinitions);
        // The model stands both at the top level and under "Objects": the
        // layout decides which one is read.
        const Record lModel =
            Block("Model", {Field("Version", {IntValue(232)})}, {TextValue("Model::Cube"), TextValue("Mesh")});
        std::vector<Record> lTop = {HeaderExtension(1003, lCase.mVersion), lModel, Block("Objects", {lModel})};
        if (lCase.mDefinitions)
        {
            lTop.push_back(Block("Definitions", {Block("ObjectType", {}, {TextValue("Model")})}));
        }
        // A new reader per case keeps the layout chosen for one file from leaking into the next.
        OpenReader lReader(*mManager, nullptr);
        ASSERT_TRUE(lReader.FileOpen(Write("layout.fbx", BinaryFile(3000, lTop)).c_str()));
        ASSERT_TRUE(lReader.Read(mScene, mOptions)) << lReader.GetLastErrorString();
        EXPECT_EQ(lReader.File()->IsOldLayout(), lCase.mOldLayout);
        // The old layout registers a top-level model under its name alone;
        // the new one reads "Objects", and only the types defined.
        if (lCase.mOldLayout)
        {
            // In the old layout the top-level model is registered under "Cube", without its
            // "Model::" prefix.
            EXPECT_NE(lReader.File()->FindObject("Cube"), nullptr);
        }
        // The full name "Model::Cube" is registered only when the new layout reads "Objects" and
        // "Model" is among the defined types; 5801 without definitions therefore registers neither
        // name.
        EXPECT_EQ(lReader.File()->FindObject("Model::Cube") != nullptr, !lCase.mOldLayout && lCase.mDefinitions);
    }
}

// A "Model" written as a plain field with no nested block ("Bare") is not registered, while both
// block models on either side of it are.
TEST_F(ReaderFbxTest, EveryOldLayoutModelWithABlockIsRegisteredUnderItsName)
{
    const std::vector<Record> lTop = {
        HeaderExtension(1003, 5000),
        Block("Model", {Field("Version", {IntValue(232)})}, {TextValue("Model::Cube")}),
        Field("Model", {TextValue("Model::Bare")}),
        Block("Model", {Field("Version", {IntValue(232)})}, {TextValue("Model::Ball")}),
    };
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(Write("models.fbx", BinaryFile(3000, lTop)).c_str()));
    ASSERT_TRUE(lReader.Read(mScene, mOptions)) << lReader.GetLastErrorString();
    EXPECT_NE(lReader.File()->FindObject("Cube"), nullptr);
    EXPECT_NE(lReader.File()->FindObject("Ball"), nullptr);
    EXPECT_EQ(lReader.File()->FindObject("Bare"), nullptr);
}

// Texture 0 is already connected to the camera, and the table maps "Sky" to the camera: afterwards
// the camera holds both "Sky" textures exactly once each (count 2, not 3) and never "Sea".
TEST_F(ReaderFbxTest, ABackgroundNameConnectsEveryTextureOfThatName)
{
    OpenReader lReader(*mManager, nullptr);
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    KFbxTexture* lTextures[3] = {KFbxTexture::Create(mManager, "Sky"), KFbxTexture::Create(mManager, "Sky"),
                                 KFbxTexture::Create(mManager, "Sea")};
    for (KFbxTexture* lTexture : lTextures)
    {
        EXPECT_TRUE(mScene->ConnectSrcObject(lTexture));
    }
    EXPECT_TRUE(lCamera->ConnectSrcObject(lTextures[0]));
    lReader.Backgrounds().Add("Sky", lCamera);
    EXPECT_TRUE(lReader.ConnectCameraBackgroundTextures(mScene));
    EXPECT_EQ(lCamera->GetSrcObjectCount(KFbxTexture::ClassId), 2);
    EXPECT_TRUE(lCamera->IsConnectedSrcObject(lTextures[1]));
    EXPECT_FALSE(lCamera->IsConnectedSrcObject(lTextures[2]));
}

// Texture "Wood 2" merges into "Wood" and material "RedAgain" into "Red", while "Stone" and the
// Lambert "Flat" survive; every direct-array slot that pointed at a removed object is made to
// point at the one kept.
TEST_F(ReaderFbxTest, DuplicateTexturesAndMaterialsMergeIntoTheFirst)
{
    OpenReader lReader(*mManager, nullptr);
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    EXPECT_TRUE(mScene->ConnectSrcObject(lMesh));
    lMesh->InitDiffuseTextureElement(KFbxLayerElement::eALL_SAME);
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    ASSERT_NE(lLayer, nullptr);
    KFbxLayerElementTexture* lTextureElement = lLayer->GetDiffuseTextures();
    ASSERT_NE(lTextureElement, nullptr);
    // Empties the direct array that InitDiffuseTextureElement created, so the slots below are the
    // only ones the merge sees.
    lTextureElement->GetDirectArray().Clear();
    KFbxLayerElementMaterial* lMaterialElement = mManager->CreateLayerElementMaterial("");
    ASSERT_NE(lMaterialElement, nullptr);
    // Attaches the material element to layer 0, where the material merge looks for slots to
    // redirect.
    lLayer->SetMaterials(lMaterialElement);

    // Names equal but for trailing digits and blanks; "Stone" looks the same
    // but has another name.
    KFbxTexture* lWood = KFbxTexture::Create(mManager, "Wood");
    // Created and connected after "Wood", so "Wood" is the one kept even though "Wood 2" comes
    // first in the direct array.
    KFbxTexture* lWood2 = KFbxTexture::Create(mManager, "Wood 2");
    KFbxTexture* lStone = KFbxTexture::Create(mManager, "Stone");
    KFbxSurfaceMaterial* lRed = KFbxSurfacePhong::Create(mManager, "Red");
    KFbxSurfaceMaterial* lRedAgain = KFbxSurfacePhong::Create(mManager, "RedAgain");
    KFbxSurfaceMaterial* lFlat = KFbxSurfaceLambert::Create(mManager, "Flat");
    for (KFbxObject* lObject : std::vector<KFbxObject*>{lWood, lWood2, lStone, lRed, lRedAgain, lFlat})
    {
        EXPECT_TRUE(mScene->ConnectSrcObject(lObject));
    }
    // Puts the duplicate in the first slot and the kept texture in the last, so both the
    // redirected slot and the untouched slot are checked.
    for (KFbxTexture* lTexture : {lWood2, lStone, lWood})
    {
        // InsertAt receives the address of the local pointer; the element stores the pointer value
        // itself, as DirectArray reads it back.
        lTextureElement->GetDirectArray().InsertAt(lTextureElement->GetDirectArray().GetCount(), &lTexture);
    }
    for (KFbxSurfaceMaterial* lMaterial : {lRedAgain, lFlat, lRed})
    {
        lMaterialElement->GetDirectArray().InsertAt(lMaterialElement->GetDirectArray().GetCount(), &lMaterial);
    }

    lReader.MergeDuplicateTextures(mScene);
    lReader.MergeDuplicateMaterials(mScene);
    // The two left are "Wood" and "Stone".
    EXPECT_EQ(mScene->GetTextureCount(), 2);
    EXPECT_EQ(mScene->GetTextureByName("Wood 2"), nullptr);
    // Slot 0 held "Wood 2" and now holds "Wood"; slots 1 and 2 are unchanged.
    EXPECT_EQ(DirectArray<KFbxTexture>(lTextureElement), (std::vector<void*>{lWood, lStone, lWood}));
    EXPECT_EQ(mScene->GetMaterialCount(), 2);
    EXPECT_EQ(mScene->GetMaterialByName("RedAgain"), nullptr);
    // Slot 0 held "RedAgain" and now holds "Red"; "Flat" in slot 1 is untouched.
    EXPECT_EQ(DirectArray<KFbxSurfaceMaterial>(lMaterialElement), (std::vector<void*>{lRed, lFlat, lRed}));
}

// A 5.8 file of the new layout: the duplicate texture is merged away before
// "Connections" is read, so a connection naming it must neither reach the
// destroyed texture nor be lost: it reaches the texture that replaced it.
TEST_F(ReaderFbxTest, AConnectionToAMergedTextureReachesTheOneKept)
{
    // Builds an object block whose two header texts are the full name and the subtype.
    const auto lObject = [](const char* pType, const char* pFullName, const char* pSubType) {
        return Block(pType, {}, {TextValue(pFullName), TextValue(pSubType)});
    };
    // Builds a "Connect" field of kind "OO" from a source name to a destination name.
    const auto lConnect = [](const char* pSource, const char* pDestination) {
        return Field("Connect", {TextValue("OO"), TextValue(pSource), TextValue(pDestination)});
    };
    const std::vector<Record> lTop = {
        HeaderExtension(1003, 5800),
        Block("Definitions",
              {Block("ObjectType", {}, {TextValue("Model")}), Block("ObjectType", {}, {TextValue("Texture")})}),
        Block("Objects", {lObject("Model", "Model::Cube", "Mesh"), lObject("Texture", "Texture::Wood", ""),
                          lObject("Texture", "Texture::Wood 2", "")}),
        Block("Connections", {lConnect("Model::Cube", "Model::Scene"), lConnect("Texture::Wood 2", "Model::Cube")}),
    };
    OpenReader lReader(*mManager, nullptr);
    ASSERT_TRUE(lReader.FileOpen(Write("merged.fbx", BinaryFile(3000, lTop)).c_str()));
    ASSERT_TRUE(lReader.Read(mScene, mOptions)) << lReader.GetLastErrorString();
    // "Wood 2" has already been merged into "Wood", leaving one texture.
    ASSERT_EQ(mScene->GetTextureCount(), 1);
    KFbxNode* lCube = mScene->FindNodeByName("Cube");
    ASSERT_NE(lCube, nullptr);
    EXPECT_TRUE(lCube->IsConnectedSrcObject(mScene->GetTexture(0)));
    // Exactly one texture connection: the one naming "Texture::Wood 2" arrives at the kept texture
    // instead of being dropped or doubled.
    EXPECT_EQ(lCube->GetSrcObjectCount(KFbxTexture::ClassId), 1);
}

} // namespace
