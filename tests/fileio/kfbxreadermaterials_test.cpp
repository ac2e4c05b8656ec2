// Material, texture, video and media blocks of both readers: the material
// kinds, the conversions of old property names and old-layout values, the
// texture fields, the old "Media" block with its clip names, and an embedded
// image extracted and rewritten as TIFF.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"
#include "tests/fileio/fbxreadertesting.h"
#include "tests/fileio/rewrittenimages.h"

using fbxtest::ReaderTest;

namespace {
class KFbxReaderMaterialsTest : public ReaderTest
{
protected:
    // Enters the field pField and then its block, runs pRead inside, and leaves the block and then
    // the field. This mirrors the begin order, so the file's read position moves back out past the
    // block. ASSERT_TRUE in a void helper returns from the helper only. If the field or block
    // cannot be entered, pRead is skipped, nothing is closed, and the calling test goes on. For
    // that reason callers report from inside pRead with EXPECT rather than relying on a return
    // value.
    template <class Read>
    static void InBlock(IFbxObject& pFile, const char* pField, Read pRead)
    {
        ASSERT_TRUE(pFile.FieldReadBegin(pField));
        ASSERT_TRUE(pFile.FieldReadBlockBegin());
        pRead();
        pFile.FieldReadBlockEnd();
        pFile.FieldReadEnd();
    }

    // Wraps pFields in a material block and reads it with the FBX 6 reader. The block is named
    // "Material::M" and has kind pKind; the reader is passed the short name "M" and the same kind.
    // For pKind "Phong" and pFields "Version: 101" the text read is: Material: "Material::M",
    // "Phong" { Version: 101 }. Open is only EXPECTed, so a failed open still reaches InBlock. In
    // that case lMaterial stays nullptr, and callers ASSERT on it.
    KFbxSurfaceMaterial* ReadMaterial6(const std::string& pKind, const std::string& pFields)
    {
        EXPECT_TRUE(Open("Material: \"Material::M\", \"" + pKind + "\" {\n" + pFields + "\n}\n"));
        KFbxSurfaceMaterial* lMaterial = nullptr;
        // The lambda captures by reference so that it can write the created material out to
        // lMaterial.
        InBlock(mReader6->File(), "Material", [&] { lMaterial = mReader6->ReadMaterial("M", pKind.c_str()); });
        return lMaterial;
    }

    // Reads a double property by name through a typed view of the found property. This checks
    // properties that the caller's static type, such as KFbxSurfaceMaterial, has no getter for.
    static double Double(const KFbxObject* pObject, const char* pName)
    {
        return KFbxTypedProperty<double>(pObject->FindProperty(pName)).Get();
    }
};

// The kind string picks the class, and case does not matter ("phong" and "PHONG" both give Phong).
// When no kind is given, the ShadingModel field decides, and Phong is the fallback. A given kind
// wins over ShadingModel: "Toon" with ShadingModel Phong stays the base class, as "Blinn" does.
TEST_F(KFbxReaderMaterialsTest, Fbx6MaterialKindChoosesTheClass)
{
    struct Case
    {
        const char* mKind;
        const char* mFields;
        KFbxClassId mClass;
    };
    // Each entry pairs a kind and extra fields with the exact class expected.
    const Case lCases[] = {{"Blinn", "", KFbxSurfaceMaterial::ClassId},
                           {"phong", "", KFbxSurfacePhong::ClassId},
                           {"PHONG", "", KFbxSurfacePhong::ClassId},
                           {"Lambert", "", KFbxSurfaceLambert::ClassId},
                           {"", "ShadingModel: \"lambert\"", KFbxSurfaceLambert::ClassId},
                           {"", "", KFbxSurfacePhong::ClassId},
                           {"Toon", "ShadingModel: \"Phong\"", KFbxSurfaceMaterial::ClassId}};
    // Every case opens a fresh snippet through ReadMaterial6, so no case sees another's material.
    for (const Case& lCase : lCases)
    {
        KFbxSurfaceMaterial* lMaterial = ReadMaterial6(lCase.mKind, lCase.mFields);
        // Streaming the kind into the failure names the case. Being an ASSERT, it ends the whole
        // test at the first material that failed to read.
        ASSERT_NE(lMaterial, nullptr) << lCase.mKind;
        // Class ids are compared for equality rather than through Is, so a Phong does not pass
        // where the base class is expected.
        EXPECT_TRUE(lMaterial->GetClassId() == lCase.mClass) << lCase.mKind << " " << lCase.mFields;
        // The name is the part after "Material::", whatever class was chosen.
        EXPECT_STREQ(lMaterial->GetName(), "M");
    }
    // With no kind and no ShadingModel, the shading model property reads back as "Phong", and the
    // MultiLayer field of 1 reads back as true.
    KFbxSurfaceMaterial* lMaterial = ReadMaterial6("", "MultiLayer: 1");
    EXPECT_EQ(lMaterial->GetShadingModel().Get(), KString("Phong"));
    EXPECT_TRUE(lMaterial->GetMultiLayer().Get());
}

TEST_F(KFbxReaderMaterialsTest, Fbx6OldPropertyNamesMoveBeforeVersion102)
{
    // Three properties under old names: Opacity 0.25, a Diffuse colour (0.5, 0.25, 1) and
    // Shininess 7.
    const std::string lProperties = "Properties60:  {\n"
                                    "Property: \"Opacity\", \"double\", \"\",0.25\n"
                                    "Property: \"Diffuse\", \"ColorRGB\", \"\",0.5,0.25,1\n"
                                    "Property: \"Shininess\", \"double\", \"\",7\n"
                                    "}\n";
    // At version 101 the old names are moved. Opacity 0.25 becomes TransparencyFactor 1 - 0.25 =
    // 0.75. Diffuse becomes the diffuse colour, with a factor of 1. Shininess 7 becomes
    // ShininessExponent 7. The cast is sound only because the kind "Phong" chooses
    // KFbxSurfacePhong.
    auto* lOld = static_cast<KFbxSurfacePhong*>(ReadMaterial6("Phong", "Version: 101\n" + lProperties));
    EXPECT_DOUBLE_EQ(lOld->GetTransparencyFactor().Get(), 0.75);
    EXPECT_DOUBLE_EQ(lOld->GetDiffuseColor().Get()[1], 0.25);
    EXPECT_DOUBLE_EQ(lOld->GetDiffuseFactor().Get(), 1.0);
    EXPECT_DOUBLE_EQ(lOld->GetShininessExponent().Get(), 7.0);

    // From version 102 the old names are not moved, so the values must equal those of a freshly
    // created Phong.
    auto* lCurrent = static_cast<KFbxSurfacePhong*>(ReadMaterial6("Phong", "Version: 102\n" + lProperties));
    // Created only to read the default values of a Phong.
    auto* lDefault = KFbxSurfacePhong::Create(mManager, "default");
    EXPECT_DOUBLE_EQ(lCurrent->GetTransparencyFactor().Get(), lDefault->GetTransparencyFactor().Get());
    EXPECT_DOUBLE_EQ(lCurrent->GetShininessExponent().Get(), lDefault->GetShininessExponent().Get());

    // A Lambert has no specular part to move into.
    KFbxSurfaceMaterial* lLambert = ReadMaterial6("Lambert", "Version: 100\n" + lProperties);
    // A Lambert has no transparency getter on its static type here, so the helper reads the
    // property by name. The Lambert converts Opacity to 0.75 just as a Phong does.
    EXPECT_DOUBLE_EQ(Double(lLambert, "TransparencyFactor"), 0.75);
    // The moved Shininess creates no property on a Lambert; looking the name up gives an invalid
    // property.
    EXPECT_FALSE(lLambert->FindProperty("ShininessExponent").IsValid());
}

// Old-layout material blocks use plain field names. The reader turns them into the current
// properties, and the file version decides whether Shininess is converted.
TEST_F(KFbxReaderMaterialsTest, OldLayoutMaterialConvertsItsValues)
{
    struct Case
    {
        int mVersion;
        double mShininess;
    };
    // At file version 2000 the written Shininess 12.8 becomes an exponent of 10.0; at version 3000
    // it is kept as 12.8.
    for (const Case& lCase : {Case{2000, 10.0}, Case{3000, 12.8}})
    {
        // The second argument to Open is the file version the snippet claims.
        ASSERT_TRUE(Open("Material: \"Material::Skin\" {\n"
                         "ShadingModel: \"PHONG\"\n"
                         "Diffuse: 0.5,0.25,0.125\n"
                         "Shininess: 12.8\n"
                         "Reflectivity: 0.5\n"
                         "Alpha: 0.25\n"
                         "}\n",
                         lCase.mVersion));
        IFbxObject& lFile = mReader->File();
        // The old-layout flag is set on the file before any read, so ReadMaterial takes the
        // old-layout path.
        lFile.SetOldLayoutFlag(true);
        // The test creates the material unnamed; the read gives it the name "Skin" from
        // "Material::Skin".
        auto* lMaterial = KFbxSurfacePhong::Create(mManager, "");
        // Unlike InBlock, only the field is entered here. ReadMaterial is called at the start of
        // the field, without the block having been entered first.
        ASSERT_TRUE(lFile.FieldReadBegin("Material"));
        EXPECT_TRUE(mReader->ReadMaterial(lMaterial));
        lFile.FieldReadEnd();
        EXPECT_STREQ(lMaterial->GetName(), "Skin");
        // "PHONG" as written becomes the shading model "phong", in lower case.
        EXPECT_EQ(lMaterial->GetShadingModel().Get(), KString("phong"));
        EXPECT_DOUBLE_EQ(lMaterial->GetDiffuseColor().Get()[2], 0.125);
        // A plain Diffuse colour comes with a diffuse factor of 1.
        EXPECT_DOUBLE_EQ(lMaterial->GetDiffuseFactor().Get(), 1.0);
        // Near rather than exact, because the version-2000 value is computed from 12.8. The
        // version in the message names the failing case.
        EXPECT_NEAR(lMaterial->GetShininessExponent().Get(), lCase.mShininess, 1e-12) << lCase.mVersion;
        EXPECT_DOUBLE_EQ(lMaterial->GetReflectionFactor().Get(), 0.5);
        // Alpha 0.25 becomes a transparency factor of 1 - 0.25 = 0.75, and the transparent
        // colour's first component is 1.0.
        EXPECT_DOUBLE_EQ(lMaterial->GetTransparencyFactor().Get(), 0.75);
        EXPECT_DOUBLE_EQ(lMaterial->GetTransparentColor().Get()[0], 1.0);
    }
}

TEST_F(KFbxReaderMaterialsTest, Fbx6TextureFields)
{
    // A texture block in the FBX 6 form. Its kind is "TextureVideoClip", and it carries every
    // field the test checks afterwards.
    ASSERT_TRUE(Open("Texture: \"Texture::T\", \"TextureVideoClip\" {\n"
                     "TextureName: \"Texture::Skin\"\n"
                     "FileName: \"C:/tex/skin.tga\"\n"
                     "RelativeFilename: \"tex/skin.tga\"\n"
                     "Media: \"Video::SkinClip\"\n"
                     "ModelUVTranslation: 0.25,0.5\n"
                     "ModelUVScaling: 2,3\n"
                     "Texture_Alpha_Source: \"Alpha_Black\"\n"
                     "Cropping: 1,2,3,4\n"
                     "}\n"));
    // The texture is created under the name "T". The TextureName field then renames it to "Skin",
    // with the "Texture::" prefix dropped.
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "T");
    InBlock(mReader6->File(), "Texture", [&] { EXPECT_TRUE(mReader6->ReadTexture(lTexture)); });
    EXPECT_STREQ(lTexture->GetName(), "Skin");
    EXPECT_STREQ(lTexture->GetFileName(), "C:/tex/skin.tga");
    EXPECT_STREQ(lTexture->GetRelativeFileName(), "tex/skin.tga");
    // The Media field keeps only the clip name after "Video::".
    EXPECT_EQ(lTexture->GetMediaName(), KString("SkinClip"));
    // ModelUVTranslation 0.25,0.5 and ModelUVScaling 2,3 land in the UV translation and scaling
    // pairs, U first.
    EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation()[0], 0.25);
    EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation()[1], 0.5);
    EXPECT_DOUBLE_EQ(lTexture->GetUVScaling()[1], 3.0);
    // The text "Alpha_Black" is read as the alpha source's numeric value.
    EXPECT_EQ(lTexture->GetAlphaSource(), 2);
    // The four Cropping values are kept in the order written.
    EXPECT_EQ(lTexture->GetCropping1(), 1);
    EXPECT_EQ(lTexture->GetCropping2(), 2);
    EXPECT_EQ(lTexture->GetCropping3(), 3);
    EXPECT_EQ(lTexture->GetCropping4(), 4);
}

// Old-layout texture fields: TextureAlpha is clamped, the mapping type comes from its name, and
// several single fields land in the texture's properties.
TEST_F(KFbxReaderMaterialsTest, OldLayoutTextureFields)
{
    struct Case
    {
        const char* mFields;
        double mAlpha;
        int mMappingType;
    };
    // TextureAlpha is clamped to [0, 1]: 1.5 gives 1.0, -2 gives 0.0 and 0.5 is kept. "Planar"
    // gives mapping type 1, while "planar" in lower case gives 0. The name match is
    // case-sensitive, and an unmatched name leaves 0. "Environment" gives 7.
    const Case lCases[] = {{"TextureAlpha: 1.5\nTexture_Mapping_Type: \"Planar\"", 1.0, 1},
                           {"TextureAlpha: -2\nTexture_Mapping_Type: \"planar\"", 0.0, 0},
                           {"TextureAlpha: 0.5\nTexture_Mapping_Type: \"Environment\"", 0.5, 7}};
    for (const Case& lCase : lCases)
    {
        // Every case shares the same remaining fields and claims file version 5000.
        ASSERT_TRUE(Open(std::string("Texture: \"Texture::Skin\" {\n") + lCase.mFields +
                             "\nMedia: \"Video::Clip\"\n"
                             "Translation: 0.25,0.5\n"
                             "Texture_Planar_Mapping_Normal: \"Z\"\n"
                             "SwapUV: 1\n"
                             "TextureUse: \"LightMap\"\n"
                             "WrapU: 1\n"
                             "}\n",
                         5000));
        IFbxObject& lFile = mReader->File();
        // The old-layout flag selects the old field names before the read.
        lFile.SetOldLayoutFlag(true);
        KFbxTexture* lTexture = KFbxTexture::Create(mManager, "");
        ASSERT_TRUE(lFile.FieldReadBegin("Texture"));
        // As with the old-layout material, only the field is entered before ReadTexture is called.
        EXPECT_TRUE(mReader->ReadTexture(lTexture));
        lFile.FieldReadEnd();
        EXPECT_STREQ(lTexture->GetName(), "Skin");
        EXPECT_EQ(lTexture->GetMediaName(), KString("Clip"));
        EXPECT_DOUBLE_EQ(lTexture->GetDefaultAlpha(), lCase.mAlpha) << lCase.mFields;
        EXPECT_EQ(lTexture->GetMappingType(), lCase.mMappingType) << lCase.mFields;
        // The planar mapping normal "Z" reads as 2.
        EXPECT_EQ(lTexture->GetPlanarMappingNormal(), 2);
        // The old single "Translation" field fills both the U and V translation.
        EXPECT_DOUBLE_EQ(lTexture->GetTranslationU(), 0.25);
        EXPECT_DOUBLE_EQ(lTexture->GetTranslationV(), 0.5);
        EXPECT_TRUE(lTexture->GetSwapUV());
        // WrapU 1 is read. WrapV is absent, so it keeps its value of 0.
        EXPECT_EQ(lTexture->GetWrapModeU(), 1);
        EXPECT_EQ(lTexture->GetWrapModeV(), 0);
    }
}

// An old "Media" block lists clips by name. Reading it gives every scene texture, camera
// background and light gobo that names a clip the file name of that clip's video.
TEST_F(KFbxReaderMaterialsTest, OldMediaBlockNamesTexturesAndBackgrounds)
{
    // A real file beside the snippet, so that the relative name "./beside.tga" is found on disk.
    fbxtest::WriteBytes(mFolder.Path() + "/beside.tga", "pixels");
    // The entries are: two named Clip, one each named Still and Missing, Drive (an absolute
    // backslash name), Other (only a relative name) and Far (absolute and relative names that both
    // use backslashes).
    ASSERT_TRUE(Open("Media:  {\n"
                     "Video:  {\n"
                     "Video: \"Video::Clip\" {\n"
                     "Type: \"Clip\"\n"
                     "Filename: \"C:/nowhere/skin.tga\"\n"
                     "RelativeFilename: \"./beside.tga\"\n"
                     "}\n"
                     "Video: \"Video::Clip\" {\n"
                     "Type: \"Clip\"\n"
                     "Filename: \"second.tga\"\n"
                     "}\n"
                     "Video: \"Video::Still\" {\n"
                     "Type: \"Still\"\n"
                     "Filename: \"still.tga\"\n"
                     "}\n"
                     "Video: \"Video::Missing\" {\n"
                     "Type: \"Clip\"\n"
                     "Filename: \"missing.tga\"\n"
                     "}\n"
                     "Video: \"Video::Drive\" {\n"
                     "Type: \"Clip\"\n"
                     "Filename: \"C:\\art\\far.tga\"\n"
                     "}\n"
                     "Video: \"Video::Other\" {\n"
                     "Type: \"Clip\"\n"
                     "RelativeFilename: \"D:\\other.tga\"\n"
                     "}\n"
                     "Video: \"Video::Far\" {\n"
                     "Type: \"Clip\"\n"
                     "Filename: \"C:\\art\\maps\\clip.png\"\n"
                     "RelativeFilename: \"maps\\clip.png\"\n"
                     "}\n"
                     "}\n"
                     "}\n",
                     5000));
    // The flag is set after Open and before ReadMedia, so the old-layout path handles the block.
    mReader->File().SetOldLayoutFlag(true);
    // Each texture carries the media name that ReadMedia matches against the clip names.
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "Skin");
    lTexture->SetMediaName("Clip");
    KFbxTexture* lStill = KFbxTexture::Create(mManager, "Still");
    lStill->SetMediaName("Still");
    // A file name set beforehand, used to show that the Still entry leaves it alone.
    lStill->SetFileName("kept.tga");
    KFbxTexture* lMissing = KFbxTexture::Create(mManager, "Missing");
    lMissing->SetMediaName("Missing");
    KFbxTexture* lDrive = KFbxTexture::Create(mManager, "Drive");
    lDrive->SetMediaName("Drive");
    KFbxTexture* lFar = KFbxTexture::Create(mManager, "Far");
    lFar->SetMediaName("Far");
    // The textures must be connected to the scene, since ReadMedia is given only the scene to
    // search.
    for (KFbxTexture* lEach : {lTexture, lStill, lMissing, lDrive, lFar})
    {
        EXPECT_TRUE(mScene->ConnectSrcObject(lEach));
    }
    // A camera on a node under the root, with its background media name pointing at Clip.
    KFbxNode* lNode = KFbxNode::Create(mManager, "Cam");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "Cam");
    lNode->SetNodeAttribute(lCamera);
    lCamera->SetBackgroundMediaName("Clip");
    mScene->GetRootNode()->AddChild(lNode);
    KFbxNode* lLightNode = KFbxNode::Create(mManager, "Lamp");
    // The gobo file name is set to the clip name "Clip". The read must replace it with the clip's
    // file.
    KFbxLight* lLight = KFbxLight::Create(mManager, "Lamp");
    lLightNode->SetNodeAttribute(lLight);
    lLight->SetGoboFileName("Clip");
    mScene->GetRootNode()->AddChild(lLightNode);

    // Read with the file positioned at the start of the Media field, without InBlock.
    EXPECT_TRUE(mReader->ReadMedia(mScene));
    // The first entry of a name wins; its absolute name does not exist, its
    // relative one beside the file does. Textures, backgrounds and gobos get
    // the name their clip's video has, which names the file.
    const std::string lBeside = mFolder.Path() + "/beside.tga";
    // Compared as std::string because the expected path is built at run time from the test folder.
    EXPECT_EQ(std::string(lTexture->GetFileName()), lBeside);
    // The texture's relative name loses the "./" that the entry wrote.
    EXPECT_STREQ(lTexture->GetRelativeFileName(), "beside.tga");
    EXPECT_EQ(std::string(lCamera->GetBackgroundFileName()), lBeside);
    EXPECT_EQ(std::string(lLight->GetGoboFileName()), lBeside);
    // A Still entry assigns nothing, so the name set earlier remains.
    EXPECT_STREQ(lStill->GetFileName(), "kept.tga");
    // A clip that exists nowhere keeps its given name: a relative one made
    // absolute from the file's folder, an absolute one as written.
    EXPECT_EQ(std::string(lMissing->GetFileName()), mFolder.Path() + "/missing.tga");
    EXPECT_STREQ(lMissing->GetRelativeFileName(), "missing.tga");
    // An absolute name with backslashes is kept byte for byte.
    EXPECT_STREQ(lDrive->GetFileName(), "C:\\art\\far.tga");
    // Such an absolute name has no relative form here: the texture keeps the
    // clip's relative name as written, or none, as the clip's video does.
    EXPECT_STREQ(lDrive->GetRelativeFileName(), "");
    EXPECT_STREQ(lFar->GetFileName(), "C:\\art\\maps\\clip.png");
    EXPECT_STREQ(lFar->GetRelativeFileName(), "maps\\clip.png");
    // Each clip read, and only a clip, is a video of the scene, named as an
    // extracted file is, its relative name kept as written.
    ASSERT_EQ(mScene->GetVideoCount(), 5);
    EXPECT_STREQ(mScene->GetVideo(0)->GetName(), "Clip");
    EXPECT_EQ(std::string(mScene->GetVideo(0)->GetFileName()), lBeside);
    // Unlike the texture, the video keeps "./beside.tga" as written.
    EXPECT_EQ(std::string(mScene->GetVideo(0)->GetRelativeFileName()), "./beside.tga");
    EXPECT_STREQ(mScene->GetVideo(1)->GetName(), "Missing");
    EXPECT_EQ(std::string(mScene->GetVideo(1)->GetFileName()), mFolder.Path() + "/missing.tga");
    EXPECT_STREQ(mScene->GetVideo(2)->GetName(), "Drive");
    EXPECT_STREQ(mScene->GetVideo(2)->GetFileName(), "C:\\art\\far.tga");
    // Other wrote only a relative name, and that name becomes its video's file name.
    EXPECT_STREQ(mScene->GetVideo(3)->GetFileName(), "D:\\other.tga");
    EXPECT_STREQ(mScene->GetVideo(4)->GetRelativeFileName(), "maps\\clip.png");
}

TEST_F(KFbxReaderMaterialsTest, OldMeshBlockDefinesItsMaterialsAndTextures)
{
    // An old model block that defines a Material, a Texture with a block, and a Texture written as
    // a bare field with no block.
    ASSERT_TRUE(Open("Model: \"Model::Cube\" {\n"
                     "Material: \"Material::Red\" {\n"
                     "Diffuse: 1,0,0\n"
                     "}\n"
                     "Texture: \"Texture::Skin\" {\n"
                     "Media: \"Video::Clip\"\n"
                     "}\n"
                     "Texture: \"Texture::Eyes\"\n"
                     "}\n",
                     5000));
    // The flag is set before the model field is entered, so ReadGeometryReferences reads the block
    // in the old layout.
    mReader->File().SetOldLayoutFlag(true);
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "Cube");
    InBlock(mReader->File(), "Model", [&] { EXPECT_TRUE(mReader->ReadGeometryReferences(lMesh)); });
    // Layer 0 ends up with exactly one material, which is the Red one.
    ASSERT_EQ(lMesh->GetMaterialCount(0), 1);
    // Cast to Phong to check the diffuse colour. Diffuse 1,0,0 gives a red component of 1.
    auto* lRed = static_cast<KFbxSurfacePhong*>(lMesh->GetMaterial(0, 0));
    EXPECT_STREQ(lRed->GetName(), "Red");
    EXPECT_DOUBLE_EQ(lRed->GetDiffuseColor().Get()[0], 1.0);
    // Without texture layers the model's textures fill layer 0, in order.
    ASSERT_EQ(lMesh->GetTextureCount(0), 2);
}

// The object pass of both readers reads material, texture and video blocks;
// the reader of older files makes every material a Phong one.
TEST_F(KFbxReaderMaterialsTest, TheObjectPassReadsEachBlock)
{
    // One Objects section holding a Lambert material with MultiLayer, a texture renamed by
    // TextureName with a Cropping, and a video with UseMipMap. Both readers read this same opened
    // text.
    ASSERT_TRUE(Open(R"(
Objects:  {
	Material: "Material::Matte", "Lambert" {
		MultiLayer: 1
	}
	Texture: "Texture::T", "TextureVideoClip" {
		TextureName: "Texture::Skin"
		Cropping: 5,6,7,8
	}
	Video: "Video::V", "Clip" {
		UseMipMap: 1
	}
}
)"));
    // Only blocks of the listed types are read from the Objects section.
    KFbxObjectTypeList lTypes = {"Material", "Texture", "Video"};
    // The FBX 6 reader fills mScene.
    mReader6->ReadObjects(mScene, lTypes);
    KFbxScene* lOldScene = KFbxScene::Create(mManager, "old");
    // The reader of older files reads the same section into a separate scene, so the two results
    // can be compared.
    mReader->ReadObjectsSection(lOldScene, lTypes);
    // Both scenes must hold one material, one texture and one video, each with its field read.
    for (KFbxScene* lScene : {mScene, lOldScene})
    {
        ASSERT_EQ(lScene->GetSrcObjectCount(KFbxSurfaceMaterial::ClassId), 1);
        auto* lMaterial = static_cast<KFbxSurfaceMaterial*>(lScene->GetSrcObject(KFbxSurfaceMaterial::ClassId, 0));
        EXPECT_TRUE(lMaterial->GetMultiLayer().Get());
        ASSERT_EQ(lScene->GetTextureCount(), 1);
        EXPECT_STREQ(lScene->GetTexture(0)->GetName(), "Skin");
        EXPECT_EQ(lScene->GetTexture(0)->GetCropping4(), 8);
        ASSERT_EQ(lScene->GetSrcObjectCount(KFbxVideo::ClassId), 1);
        EXPECT_TRUE(static_cast<KFbxVideo*>(lScene->GetSrcObject(KFbxVideo::ClassId, 0))->GetUseMipMap());
    }
    // The FBX 6 reader keeps the Lambert class from the kind, while the older reader makes the
    // same block a Phong.
    EXPECT_TRUE(mScene->GetSrcObject(KFbxSurfaceMaterial::ClassId, 0)->GetClassId() == KFbxSurfaceLambert::ClassId);
    EXPECT_TRUE(lOldScene->GetSrcObject(KFbxSurfaceMaterial::ClassId, 0)->GetClassId() == KFbxSurfacePhong::ClassId);
    // After the pass, the FBX 6 file knows the object by its full "Material::Matte" name.
    EXPECT_NE(mReader6->File().FindObject("Material::Matte"), nullptr);
}

// Returns the permission bits of pPath, including setuid, setgid and sticky (mask 07777). If stat
// fails it returns mode_t(-1), so a missing file never equals an expected mode.
mode_t ModeOf(const std::string& pPath)
{
    struct stat lStatus;
    return stat(pPath.c_str(), &lStatus) == 0 ? lStatus.st_mode & 07777 : mode_t(-1);
}

// An FBX 6 video embedding a TIFF: written into the media folder and rewritten
// as an uncompressed TIFF there, unless the original format is to be kept.
TEST_F(KFbxReaderMaterialsTest, EmbeddedImageIsExtractedAndRewritten)
{
    // Writes a one-pixel, 8-bit RGB TIFF with deflate compression. Its bytes become the embedded
    // content of every video block below.
    const std::string lTiffPath = mFolder.Path() + "/source.tif";
    TIFF* lTiff = TIFFOpen(lTiffPath.c_str(), "w");
    ASSERT_NE(lTiff, nullptr);
    TIFFSetField(lTiff, TIFFTAG_IMAGEWIDTH, 1u);
    TIFFSetField(lTiff, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(lTiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(lTiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(lTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(lTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(lTiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    unsigned char lPixel[3] = {1, 2, 3};
    // TIFFWriteScanline returns -1 on failure, so a result of 0 or more means the row was written.
    ASSERT_GE(TIFFWriteScanline(lTiff, lPixel, 0, 0), 0);
    // Closing flushes the file, and this must happen before its bytes are read back.
    TIFFClose(lTiff);
    const std::string lTiffBytes = fbxtest::ReadBytes(lTiffPath);

    using namespace fbxtest;
    // Builds one FBX 6 Video block that embeds the TIFF bytes as Content. pName is the Path
    // property, which names the extracted file. pOriginalFormat is the flag that keeps the
    // embedded bytes unchanged.
    auto lVideo = [&](const char* pName, int pOriginalFormat) {
        return Block("Video",
                     {Field("Version", {IntValue(101)}), Field("OriginalFormat", {IntValue(pOriginalFormat)}),
                      Field("OriginalFilename", {TextValue("C:/art/skin.psd")}),
                      Block("Properties60", {Field("Property", {TextValue("Path"), TextValue("KString"), TextValue(""),
                                                                TextValue(pName)})}),
                      Field("RelativeFilename", {TextValue("art/skin.tif")}), Field("Content", {RawValue(lTiffBytes)})},
                     {TextValue("Video::V"), TextValue("Clip")});
    };
    const std::string lModel = mFolder.Path() + "/ghost.fbx";
    // The four videos, in the order they are read: a skin.png to convert, a keep.tif to keep, a
    // repeat of the skin.png, and a different skin.tif to keep.
    WriteBytes(lModel, BinaryFile(6100, {HeaderExtension(1003, 6100), lVideo("C:/art/skin.png", 0),
                                         lVideo("C:/art/keep.tif", 1), lVideo("C:/art/skin.png", 0),
                                         lVideo("C:/other/skin.tif", 1)}));
    // The file is opened directly rather than through Open, and it is handed to the FBX 6 reader
    // with Use before any read.
    IFbxObject* lFile = IFbxObject::Create();
    ASSERT_TRUE(lFile->ProjectOpen(lModel.c_str(), false, true, nullptr));
    mReader6->Use(lFile);

    KFbxVideo* lConverted = KFbxVideo::Create(mManager, "V");
    // Each InBlock on "Video" reads the next Video block, in the order they were written.
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lConverted)); });
    // Extracted files go to a folder named after the model, "ghost" plus ".fbm", next to it.
    const std::string lMedia = mFolder.Path() + "/ghost.fbm/";
    // The converted video's file name carries the rewritten ".tif" extension in place of ".png".
    // Its original file name is kept.
    EXPECT_EQ(std::string(lConverted->GetFileName()), lMedia + "skin.tif");
    EXPECT_STREQ(lConverted->GetOriginalFilename(), "C:/art/skin.psd");
    // The extracted file made way for the rewritten one.
    EXPECT_NE(access((lMedia + "skin.png").c_str(), F_OK), 0);
    lTiff = TIFFOpen((lMedia + "skin.tif").c_str(), "r");
    ASSERT_NE(lTiff, nullptr);
    uint16_t lCompression = 0;
    // TIFFGetField writes the compression tag into the 16-bit variable.
    TIFFGetField(lTiff, TIFFTAG_COMPRESSION, &lCompression);
    TIFFClose(lTiff);
    // The rewritten file is uncompressed, even though the source was deflate-compressed.
    EXPECT_EQ(lCompression, COMPRESSION_NONE);

    KFbxVideo* lKept = KFbxVideo::Create(mManager, "K");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lKept)); });
    EXPECT_EQ(std::string(lKept->GetFileName()), lMedia + "keep.tif");
    // With OriginalFormat 1, the extracted bytes equal the embedded ones exactly.
    EXPECT_EQ(fbxtest::ReadBytes(lMedia + "keep.tif"), lTiffBytes);
    // The kept file's relative name uses a backslash between the media folder and the file.
    EXPECT_STREQ(lKept->GetRelativeFileName(), "ghost.fbm\\keep.tif");
    // The rewritten file is readable as the one extracted as it came.
    const mode_t lMask = umask(022);
    umask(lMask);
    EXPECT_EQ(ModeOf(lMedia + "keep.tif"), 0644 & ~lMask);
    EXPECT_EQ(ModeOf(lMedia + "skin.tif"), 0644 & ~lMask);

    // A repeat of the converted file comes to the rewritten one, and another
    // embedded file of the rewritten name does not take its place.
    KFbxVideo* lRepeat = KFbxVideo::Create(mManager, "R");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lRepeat)); });
    // The repeated skin.png is not extracted again; it points at the skin.tif already written.
    EXPECT_EQ(std::string(lRepeat->GetFileName()), lMedia + "skin.tif");
    KFbxVideo* lSameName = KFbxVideo::Create(mManager, "S");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lSameName)); });
    // A different embedded skin.tif cannot take the name, so it goes to the subfolder "1", with
    // its bytes unchanged.
    EXPECT_EQ(std::string(lSameName->GetFileName()), lMedia + "1/skin.tif");
    EXPECT_EQ(fbxtest::ReadBytes(lMedia + "1/skin.tif"), lTiffBytes);
}

// What a read writes beside a file is bounded by the file's size: an image
// whose pixels would pass that bound stays as its embedded bytes came, with a
// warning; a small one is still rewritten.
TEST_F(KFbxReaderMaterialsTest, EmbeddedImagesAreRewrittenOnlyWithinTheFilesWriteBound)
{
    // 108 MB of pixels in about a tenth of a megabyte.
    using namespace fbxtest;
    // A 6000 by 6000 RGB image holds 6000 * 6000 * 3 = 108,000,000 bytes of pixels, compressed to
    // under a mebibyte. The column is 1 by 8,000,000, which is 24,000,000 bytes of pixels.
    const std::string lHuge = CompressedTiff(mFolder.Path() + "/huge.tif", 6000, 6000);
    const std::string lSmall = CompressedTiff(mFolder.Path() + "/small.tif", 4, 4);
    const std::string lColumn = CompressedTiff(mFolder.Path() + "/column.tif", 1, 8000000);
    // This keeps the model file small, so the file-sized bound stays far below the huge image's
    // pixels.
    ASSERT_LT(lHuge.size(), size_t(1) << 20);
    // ConvertedVideo builds a video block from a name and its embedded bytes.
    const auto lVideo = ConvertedVideo;
    const std::string lModel = mFolder.Path() + "/bomb.fbx";
    // Read in this order: huge.tif, then tall.tif, then small.png.
    WriteBytes(lModel, BinaryFile(6100, {HeaderExtension(1003, 6100), lVideo("C:/art/huge.tif", lHuge),
                                         lVideo("C:/art/tall.tif", lColumn), lVideo("C:/art/small.png", lSmall)}));
    IFbxObject* lFile = IFbxObject::Create();
    ASSERT_TRUE(lFile->ProjectOpen(lModel.c_str(), false, true, nullptr));
    mReader6->Use(lFile);
    const std::string lMedia = mFolder.Path() + "/bomb.fbm/";

    KFbxVideo* lKept = KFbxVideo::Create(mManager, "H");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lKept)); });
    // The huge image keeps its name, and 470 checks that its bytes are the embedded ones,
    // unchanged.
    EXPECT_EQ(std::string(lKept->GetFileName()), lMedia + "huge.tif");
    EXPECT_EQ(ReadBytes(lMedia + "huge.tif"), lHuge);
    KString lWarning;
    mReader6->GetWarningText(lWarning);
    // The warning text must mention the kept image. The full text is printed if it does not.
    EXPECT_NE(std::string(lWarning.Buffer()).find("embedded image was kept"), std::string::npos) << lWarning.Buffer();

    // A column of pixels fits the bound, but its rewrite, which keeps a strip
    // entry for each row, does not.
    KFbxVideo* lTall = KFbxVideo::Create(mManager, "T");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lTall)); });
    EXPECT_EQ(std::string(lTall->GetFileName()), lMedia + "tall.tif");
    // The column is kept as its embedded bytes, even though its pixels alone would fit.
    EXPECT_TRUE(ReadBytes(lMedia + "tall.tif") == lColumn);

    KFbxVideo* lRewritten = KFbxVideo::Create(mManager, "S");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lRewritten)); });
    // The small image, read last, is still converted. Its ".png" name becomes ".tif" and 490
    // checks that it is uncompressed.
    EXPECT_EQ(std::string(lRewritten->GetFileName()), lMedia + "small.tif");
    TIFF* lTiff = TIFFOpen((lMedia + "small.tif").c_str(), "r");
    ASSERT_NE(lTiff, nullptr);
    uint16_t lCompression = 0;
    TIFFGetField(lTiff, TIFFTAG_COMPRESSION, &lCompression);
    TIFFClose(lTiff);
    EXPECT_EQ(lCompression, COMPRESSION_NONE);
}

// The bound is the read's, not each image's: of two images that each fit it
// alone, the second, which would take the read past it, stays as it came.
TEST_F(KFbxReaderMaterialsTest, TheImagesOfOneReadShareItsWriteBound)
{
    // A 3700 by 3700 RGB image is 41,070,000 bytes of pixels, and this same image is embedded
    // twice.
    const uint32_t kSide = 3700;
    const std::string lImage = fbxtest::CompressedTiff(mFolder.Path() + "/large.tif", kSide, kSide);
    const std::string lModel = mFolder.Path() + "/pair.fbx";
    fbxtest::WriteBytes(lModel, fbxtest::BinaryFile(6100, {fbxtest::HeaderExtension(1003, 6100),
                                                           fbxtest::ConvertedVideo("C:/art/first.tif", lImage),
                                                           fbxtest::ConvertedVideo("C:/art/second.tif", lImage)}));
    // 64 MiB, and 64 bytes for each byte of the file.
    const int64_t lBound = (int64_t(64) << 20) + 64 * int64_t(fbxtest::ReadBytes(lModel).size());
    const int64_t lPixels = int64_t(kSide) * kSide * 3;
    ASSERT_LT(lPixels + (int64_t(1) << 20), lBound);
    ASSERT_GT(2 * lPixels, lBound);

    IFbxObject* lFile = IFbxObject::Create();
    ASSERT_TRUE(lFile->ProjectOpen(lModel.c_str(), false, true, nullptr));
    mReader6->Use(lFile);
    const std::string lMedia = mFolder.Path() + "/pair.fbm/";
    KFbxVideo* lFirst = KFbxVideo::Create(mManager, "F");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lFirst)); });
    EXPECT_EQ(std::string(lFirst->GetFileName()), lMedia + "first.tif");
    // The first image is rewritten uncompressed, so its file is at least as large as its pixels.
    EXPECT_GE(int64_t(fbxtest::ReadBytes(lMedia + "first.tif").size()), lPixels);
    KString lWarning;
    mReader6->GetWarningText(lWarning);
    // No warning after the first image: it stayed within the bound.
    EXPECT_EQ(std::string(lWarning.Buffer()).find("embedded image was kept"), std::string::npos) << lWarning.Buffer();

    KFbxVideo* lSecond = KFbxVideo::Create(mManager, "S");
    InBlock(*lFile, "Video", [&] { EXPECT_TRUE(mReader6->ReadVideo(lSecond)); });
    EXPECT_EQ(std::string(lSecond->GetFileName()), lMedia + "second.tif");
    // The second image, which would pass the bound shared across the read, is written exactly as
    // embedded.
    EXPECT_TRUE(fbxtest::ReadBytes(lMedia + "second.tif") == lImage);
    mReader6->GetWarningText(lWarning);
    EXPECT_NE(std::string(lWarning.Buffer()).find("embedded image was kept"), std::string::npos) << lWarning.Buffer();
}
} // namespace
