// The game's four model files, imported with the library as the game imports
// them, from a copy of data/ that is the current folder (the game runs in
// data/, and the point caches written on conversion must not land in the
// source tree). Each test checks what one drawing path needs of the files.
#include "model.h"
#include "player.h"
#include "terrain.h"
#include "texture_loader.h"
#include "tga.h"

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/fileio/kfbximporter.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class GameModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = fs::temp_directory_path() / ("korvalen-models-" + std::to_string(::getpid()));
        fs::remove_all(mFolder);
        fs::copy(fs::path(KORVALEN_SOURCE_DIR) / "data", mFolder, fs::copy_options::recursive);
        mPrevious = fs::current_path();
        fs::current_path(mFolder);
        mManager = KFbxSdkManager::Create();
    }

    void TearDown() override
    {
        mManager->Destroy();
        fs::current_path(mPrevious);
        fs::remove_all(mFolder);
    }

    // The scene of a model file, imported as the game does.
    KFbxScene* import(const char* fileName)
    {
        KFbxImporter* importer = KFbxImporter::Create(mManager, "");
        KFbxScene* scene = KFbxScene::Create(mManager, "");
        EXPECT_TRUE(importer->Initialize(fileName)) << fileName;
        EXPECT_TRUE(importer->Import(scene)) << fileName;
        importer->Destroy();
        return scene;
    }

    KFbxNode* node(KFbxScene* scene, const char* name)
    {
        KFbxNode* found = scene->FindNodeByName(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    fs::path mFolder;
    fs::path mPrevious;
    KFbxSdkManager* mManager = nullptr;
};

// The curve at a path of the node's current take node, or null.
KFCurve* curve(KFbxNode* node, const char* path)
{
    KFbxTakeNode* take = node ? node->GetCurrentTakeNode() : nullptr;
    KFCurveNode* channel = take ? take->GetKFCurveNode()->FindByPath(path) : nullptr;
    return channel ? channel->FCurveGet() : nullptr;
}

double valueAt(KFCurve* curve, int milliseconds)
{
    KTime time;
    time.SetMilliSeconds(milliseconds);
    return curve->Evaluate(time);
}

KFbxTexture* textureAt(const KFbxLayerElementTexture* element, int index)
{
    KFbxTexture* texture = nullptr;
    std::memcpy(&texture, element->GetDirectArray().ItemAt(index), sizeof texture);
    return texture;
}

std::vector<std::string> takeNames(KFbxScene* scene)
{
    KStringPointerArray names;
    EXPECT_TRUE(scene->FillTakeNameArray(names));
    std::vector<std::string> out;
    for (int i = 0; i < names.GetCount(); ++i)
        out.push_back(static_cast<KString*>(names[i])->Buffer());
    names.DeleteAndClear();
    return out;
}

TEST_F(GameModels, EveryFileImportsWithANamedCurrentTakeAt24FramesASecond)
{
    const struct
    {
        const char* file;
        std::vector<std::string> takes;
        const char* current;
    } cases[] = {
        {"character.fbx", {"Default", "Walk", "Stand"}, "Walk"},
        {"ghost.fbx", {"Default", "Haunt"}, "Haunt"},
        {"gun.fbx", {"Default", "Fire"}, "Fire"},
        {"velmarck.fbx", {"Default", "Vigil"}, "Vigil"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        KFbxScene* scene = import(c.file);
        EXPECT_EQ(takeNames(scene), c.takes);
        EXPECT_STREQ(scene->GetCurrentTakeName(), c.current);
        EXPECT_EQ(scene->GetGlobalTimeSettings()->GetTimeMode(), KTime::eMODE_24);
    }
}

TEST_F(GameModels, TheCharacterIsSkinnedShapeBlendedAndWalksAtTheClocksClips)
{
    KFbxScene* scene = import("character.fbx");
    // The game selects take item 1 and plays it.
    ASSERT_EQ(takeNames(scene).at(1), scene->GetCurrentTakeName());
    KFbxNode* body = node(scene, "Body");
    ASSERT_NE(body, nullptr);
    KFbxMesh* mesh = body->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetDeformerCountOfType(KFbxDeformer::eSKIN), 1);
    KFbxSkin* skin = static_cast<KFbxSkin*>(mesh->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    ASSERT_EQ(skin->GetClusterCount(), 7);
    for (int i = 0; i < skin->GetClusterCount(); ++i)
    {
        KFbxCluster* cluster = skin->GetCluster(i);
        ASSERT_NE(cluster->GetLink(), nullptr);
        EXPECT_EQ(cluster->GetLinkMode(), KFbxCluster::eNORMALIZE);
        KFbxSkeleton* bone = cluster->GetLink()->GetSkeleton();
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
        EXPECT_GT(cluster->GetControlPointIndicesCount(), 0);
    }
    ASSERT_EQ(scene->GetPoseCount(), 1);
    EXPECT_TRUE(scene->GetPose(0)->IsBindPose());
    EXPECT_GE(scene->GetPose(0)->Find(body), 0);

    ASSERT_EQ(mesh->GetShapeCount(), 1);
    KFCurve* breathe = mesh->GetShapeChannel(body->GetCurrentTakeNode(), 0);
    ASSERT_NE(breathe, nullptr);
    EXPECT_EQ(valueAt(breathe, 0), 0.0);
    EXPECT_GT(valueAt(breathe, 833), 50.0);

    // Standing at 0 and every clip's start is the rest pose; inside the
    // walking clip the legs swing along X, inside the two sideways clips
    // they open outwards, each to its own side: the left leg (on +X) by a
    // positive turn about Z, the right one by a negative turn.
    KFCurve* legX = curve(node(scene, "LeftLeg"), "R/X");
    KFCurve* legZ = curve(node(scene, "LeftLeg"), "R/Z");
    KFCurve* rightZ = curve(node(scene, "RightLeg"), "R/Z");
    ASSERT_NE(legX, nullptr);
    ASSERT_NE(legZ, nullptr);
    ASSERT_NE(rightZ, nullptr);
    for (int start : {0, 416, 1458, 2500})
    {
        EXPECT_EQ(valueAt(legX, start), 0.0) << start;
        EXPECT_EQ(valueAt(legZ, start), 0.0) << start;
    }
    EXPECT_GT(valueAt(legX, 624), 20.0);
    EXPECT_LT(valueAt(legX, 1040), -20.0);
    EXPECT_EQ(valueAt(legZ, 800), 0.0);
    EXPECT_GT(valueAt(legZ, 1666), 10.0);
    EXPECT_LT(valueAt(rightZ, 2082), -10.0);
    EXPECT_LT(valueAt(rightZ, 2708), -10.0);
    EXPECT_GT(valueAt(legZ, 3124), 10.0);
}

// The bind position of a node in the model's space: the sum of the default
// translations up to the root (the character's bones are not turned).
KVector4 modelPosition(KFbxScene* scene, KFbxNode* start)
{
    KVector4 sum(0, 0, 0, 0);
    for (KFbxNode* n = start; n && n != scene->GetRootNode(); n = n->GetParent())
    {
        KVector4 t;
        n->GetDefaultTranslation(t);
        sum = KVector4(sum[0] + t[0], sum[1] + t[1], sum[2] + t[2], 0);
    }
    return sum;
}

TEST_F(GameModels, TheLimbsNamedRightAreOnTheRightOfTheFigureAsThePlayerWalksIt)
{
    // The game draws the figure unturned for a player at yaw 0: the way that
    // player walks ('w') is the figure's front, the way it steps right ('d')
    // its right, which is also front x up.
    TextureLoader loader;
    Terrain terrain("terrains/level1.png", 8, 1.0f, &loader, nullptr);
    Model unused;
    auto stepWith = [&](unsigned char key) {
        Player player(&unused, &terrain);
        const Vector3 start = player.position();
        player.keyDown(key, 0, 0);
        player.update(0.1);
        const Vector3& end = player.position();
        return Vector3(end.x() - start.x(), 0.0f, end.z() - start.z()).normalized();
    };
    const Vector3 front = stepWith('w'), right = stepWith('d');
    const Vector3 crossed = front.cross(Vector3(0.0f, 1.0f, 0.0f));
    ASSERT_NEAR(crossed.dot(right), 1.0f, 1e-5f);

    KFbxScene* scene = import("character.fbx");
    KFbxMesh* mesh = node(scene, "Body")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    KFbxSkin* skin = static_cast<KFbxSkin*>(mesh->GetDeformerOfType(0, KFbxDeformer::eSKIN));
    ASSERT_NE(skin, nullptr);
    auto sideOf = [&](const KVector4& p) { return p[0] * right.x() + p[2] * right.z(); };
    const struct
    {
        const char* bone;
        double side; // +1: the figure's right
    } limbs[] = {{"RightArm", 1}, {"RightLeg", 1}, {"LeftArm", -1}, {"LeftLeg", -1}};
    for (const auto& limb : limbs)
    {
        SCOPED_TRACE(limb.bone);
        KFbxNode* bone = node(scene, limb.bone);
        ASSERT_NE(bone, nullptr);
        EXPECT_GT(limb.side * sideOf(modelPosition(scene, bone)), 0.5);
        // Every point the bone moves lies on that side too.
        int bound = 0;
        for (int i = 0; i < skin->GetClusterCount(); ++i)
        {
            KFbxCluster* cluster = skin->GetCluster(i);
            if (cluster->GetLink() != bone)
                continue;
            for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
            {
                const int index = cluster->GetControlPointIndices()[k];
                ASSERT_GE(index, 0);
                ASSERT_LT(index, mesh->GetControlPointsCount());
                EXPECT_GT(limb.side * sideOf(mesh->GetControlPoints()[index]), 0.0) << index;
                ++bound;
            }
        }
        EXPECT_EQ(bound, 8);
    }
}

TEST_F(GameModels, TheGunSkinsInTotalOneAndAdditiveModesAndHasAPatch)
{
    KFbxScene* scene = import("gun.fbx");
    const struct
    {
        const char* mesh;
        KFbxCluster::ELinkMode mode;
        const char* link;
        const char* associate;
    } cases[] = {
        {"SlideMesh", KFbxCluster::eTOTAL1, "Slide", nullptr},
        {"TriggerMesh", KFbxCluster::eADDITIVE, "Trigger", "Gun"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        KFbxNode* meshNode = node(scene, c.mesh);
        ASSERT_NE(meshNode, nullptr);
        KFbxMesh* mesh = meshNode->GetMesh();
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetDeformerCountOfType(KFbxDeformer::eSKIN), 1);
        KFbxSkin* skin = static_cast<KFbxSkin*>(mesh->GetDeformerOfType(0, KFbxDeformer::eSKIN));
        ASSERT_EQ(skin->GetClusterCount(), 1);
        KFbxCluster* cluster = skin->GetCluster(0);
        EXPECT_EQ(cluster->GetLinkMode(), c.mode);
        EXPECT_EQ(cluster->GetLink(), scene->FindNodeByName(c.link));
        EXPECT_EQ(cluster->GetAssociateModel(), c.associate ? scene->FindNodeByName(c.associate) : nullptr);
        EXPECT_EQ(cluster->GetControlPointIndicesCount(), mesh->GetControlPointsCount());
    }
    // The slide kicks back from its bind translation and keeps its height.
    KVector4 bind;
    node(scene, "Slide")->GetDefaultTranslation(bind);
    const char* axes[3] = {"T/X", "T/Y", "T/Z"};
    for (int i = 0; i < 3; ++i)
    {
        KFCurve* slide = curve(node(scene, "Slide"), axes[i]);
        ASSERT_NE(slide, nullptr) << axes[i];
        EXPECT_NEAR(valueAt(slide, 0), bind[i], 1e-5) << axes[i];
        // Kicked back at 100 ms, away from the muzzle (+X in the file), only.
        EXPECT_NEAR(valueAt(slide, 100) - bind[i], i == 0 ? 1.2 : 0.0, 1e-5) << axes[i];
    }

    KFbxNode* sight = node(scene, "Sight");
    ASSERT_NE(sight, nullptr);
    ASSERT_NE(sight->GetNodeAttribute(), nullptr);
    EXPECT_EQ(sight->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::ePATCH);
    KFbxGeometryConverter* converter = KFbxGeometryConverter::Create(mManager, "");
    EXPECT_TRUE(converter->TriangulateInPlace(sight));
    converter->Destroy();
    ASSERT_NE(sight->GetMesh(), nullptr);
    EXPECT_GT(sight->GetMesh()->GetPolygonCount(), 0);
}

// Where the game draws the gun for a player at the origin facing +Z: a tenth
// of its size, a quarter turn about Y, 3.5 up and 0.8 ahead.
KVector4 gunInWorld(const KVector4& p)
{
    return KVector4(0.1 * p[2], 3.5 + 0.1 * p[1], 0.8 - 0.1 * p[0], 1.0);
}

TEST_F(GameModels, TheGunIsHeldInTheCharactersHandPointingAhead)
{
    // The hand: the bottom of the right arm, drawn at 0.3 of the figure's
    // size and 0.45 to the player's left (+X here).
    KFbxScene* character = import("character.fbx");
    const KVector4 arm = modelPosition(character, node(character, "RightArm"));
    const double handX = 0.45 + 0.3 * arm[0], handY = 0.3 * 0.75 * 5.5;
    // The outer side of the hand is away from the figure's middle.
    const double outwards = arm[0] < 0 ? -1.0 : 1.0;

    KFbxScene* scene = import("gun.fbx");
    KFbxMesh* frame = node(scene, "Frame")->GetMesh();
    KFbxMesh* slide = node(scene, "SlideMesh")->GetMesh();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(slide, nullptr);
    // The grip (the frame's second box, points 8 to 15) is at the hand, on
    // its outer side.
    ASSERT_EQ(frame->GetControlPointsCount(), 16);
    KVector4 grip(0, 0, 0, 0);
    for (int i = 8; i < 16; ++i)
    {
        const KVector4 p = gunInWorld(frame->GetControlPoints()[i]);
        grip = KVector4(grip[0] + p[0] / 8, grip[1] + p[1] / 8, grip[2] + p[2] / 8, 0);
    }
    EXPECT_NEAR(grip[0], handX + 0.15 * outwards, 0.1);
    EXPECT_NEAR(grip[1], handY, 0.15);
    EXPECT_NEAR(grip[2], 0.0, 0.15);
    // The slide reaches ahead of the grip, not back towards the camera.
    double front = -1e9, back = 1e9;
    for (int i = 0; i < slide->GetControlPointsCount(); ++i)
    {
        const double z = gunInWorld(slide->GetControlPoints()[i])[2];
        front = std::max(front, z);
        back = std::min(back, z);
    }
    EXPECT_GT(front - grip[2], 2 * (grip[2] - back));
    EXPECT_GT(front, 0.3);
}

TEST_F(GameModels, TheGhostIsShadedSmoothlyWithOneNormalAtEachPoint)
{
    KFbxScene* scene = import("ghost.fbx");
    KFbxMesh* mesh = node(scene, "Sheet")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->GetLayer(0), nullptr);
    const KFbxLayerElementNormal* element = mesh->GetLayer(0)->GetNormals();
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    ASSERT_EQ(element->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    const KDynamicArray& direct = element->GetDirectArray();
    const auto* normals = static_cast<const KVector4*>(direct.GetData());

    // The polygon corners at one control point all carry its normal, a unit
    // vector; every point of the sheet is shared by two or more polygons.
    std::vector<int> firstCorner(static_cast<size_t>(mesh->GetControlPointsCount()), -1);
    std::vector<int> corners(firstCorner.size(), 0);
    int corner = 0;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p)
        for (int k = 0; k < mesh->GetPolygonSize(p); ++k, ++corner)
        {
            ASSERT_LT(corner, direct.GetCount());
            const int point = mesh->GetPolygonVertex(p, k);
            ASSERT_GE(point, 0);
            ASSERT_LT(point, mesh->GetControlPointsCount());
            const KVector4& n = normals[corner];
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-9) << corner;
            int& first = firstCorner[static_cast<size_t>(point)];
            if (first < 0)
                first = corner;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(n[c], normals[first][c]) << "point " << point << ", corner " << corner;
            ++corners[static_cast<size_t>(point)];
        }
    EXPECT_EQ(corner, direct.GetCount());
    for (size_t point = 0; point < corners.size(); ++point)
        EXPECT_GE(corners[point], 2) << point;
}

TEST_F(GameModels, TheLandmarkHasANurbsSurfaceAndEveryGlyphKind)
{
    KFbxScene* scene = import("velmarck.fbx");
    KFbxNode* banner = node(scene, "Banner");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(banner->GetNodeAttribute(), nullptr);
    EXPECT_EQ(banner->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eNURB);
    KFbxGeometryConverter* converter = KFbxGeometryConverter::Create(mManager, "");
    EXPECT_TRUE(converter->TriangulateInPlace(banner));
    converter->Destroy();
    ASSERT_NE(banner->GetMesh(), nullptr);
    EXPECT_GT(banner->GetMesh()->GetPolygonCount(), 0);

    const struct
    {
        const char* name;
        KFbxNodeAttribute::EAttributeType type;
    } glyphs[] = {
        {"Beacon", KFbxNodeAttribute::eMARKER},  {"GuardianArm", KFbxNodeAttribute::eSKELETON},
        {"Watcher", KFbxNodeAttribute::eCAMERA}, {"Lantern", KFbxNodeAttribute::eLIGHT},
        {"Ember", KFbxNodeAttribute::eLIGHT},
    };
    for (const auto& g : glyphs)
    {
        SCOPED_TRACE(g.name);
        KFbxNode* glyph = node(scene, g.name);
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->GetNodeAttribute(), nullptr);
        EXPECT_EQ(glyph->GetNodeAttribute()->GetAttributeType(), g.type);
    }
    // The cross: a node without attribute, the camera's look-at target.
    KFbxNode* target = node(scene, "Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetNodeAttribute(), nullptr);
    EXPECT_EQ(node(scene, "Watcher")->GetLookAtTarget(), target);
    ASSERT_NE(curve(node(scene, "Watcher"), "Roll"), nullptr);
    EXPECT_GT(valueAt(curve(node(scene, "Watcher"), "Roll"), 1700), 20.0);

    // A limb node under a skeleton draws its limb line.
    KFbxNode* arm = node(scene, "GuardianArm");
    EXPECT_EQ(arm->GetSkeleton()->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
    ASSERT_NE(arm->GetParent()->GetNodeAttribute(), nullptr);
    EXPECT_EQ(arm->GetParent()->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eSKELETON);

    KFbxNode* lantern = node(scene, "Lantern");
    EXPECT_EQ(lantern->GetLight()->GetLightType(), KFbxLight::eSPOT);
    EXPECT_EQ(node(scene, "Ember")->GetLight()->GetLightType(), KFbxLight::ePOINT);
    KFbxTakeNode* lanternTake = lantern->GetCurrentTakeNode();
    ASSERT_NE(lanternTake, nullptr);
    EXPECT_NE(lanternTake->GetColorR(), nullptr);
    EXPECT_NE(lanternTake->GetColorG(), nullptr);
    EXPECT_NE(lanternTake->GetColorB(), nullptr);
    ASSERT_NE(lanternTake->GetLightConeAngle(), nullptr);
    EXPECT_GT(valueAt(lanternTake->GetLightConeAngle(), 800), 45.0);
    ASSERT_NE(node(scene, "Ember")->GetCurrentTakeNode(), nullptr);
    EXPECT_NE(node(scene, "Ember")->GetCurrentTakeNode()->GetColorR(), nullptr);
}

// Converts (for chunked caches) and opens the cache of a mesh as the game
// prepares it, and reads the sample at a time; the first sample is the
// mesh's own control points.
TEST_F(GameModels, EveryVertexCacheOpensAndPlays)
{
    const struct
    {
        const char* file;
        const char* mesh;
        int format;
        const char* converted;
        int samples; // in the point cache written by the conversion
    } cases[] = {
        {"ghost.fbx", "Sheet", 2, "caches/ghost_sheet.pc2", 43},
        {"velmarck.fbx", "Halo", 2, "caches/velmarck_halo.pc2", 15},
        {"velmarck.fbx", "Flame", 1, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        KFbxScene* scene = import(c.file);
        KFbxNode* meshNode = node(scene, c.mesh);
        ASSERT_NE(meshNode, nullptr);
        KFbxMesh* mesh = meshNode->GetMesh();
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetDeformerCountOfType(KFbxDeformer::eVERTEX_CACHE), 1);
        auto* deformer = static_cast<KFbxVertexCacheDeformer*>(mesh->GetDeformerOfType(0, KFbxDeformer::eVERTEX_CACHE));
        ASSERT_TRUE(deformer->IsActive());
        KFbxCache* cache = deformer->GetCache();
        ASSERT_NE(cache, nullptr);
        ASSERT_EQ(cache->GetCacheFileFormat(), c.format);
        const int n = mesh->GetControlPointsCount();
        if (c.converted)
        {
            EXPECT_TRUE(cache->ConvertFromMCToPC2(KTime::GetFrameRate(KTime::eMODE_24), 0));
            ASSERT_TRUE(fs::is_regular_file(c.converted));
            EXPECT_EQ(fs::file_size(c.converted), 32u + 12u * static_cast<unsigned>(n * c.samples));
        }
        ASSERT_TRUE(cache->OpenFileForRead());

        std::vector<double> points(3 * static_cast<size_t>(n));
        if (c.format == 2)
        {
            int index = cache->GetChannelIndex(deformer->GetCacheChannel().Buffer());
            ASSERT_EQ(index, 0);
            int type = 0;
            ASSERT_TRUE(cache->GetChannelDataType(index, type));
            if (type == 5)
            {
                std::vector<float> floats(points.size());
                ASSERT_TRUE(cache->Read(index, KTime(0), floats.data(), static_cast<unsigned>(n)));
                points.assign(floats.begin(), floats.end());
                // Between two samples the accessor interpolates.
                KTime later;
                later.SetMilliSeconds(900);
                EXPECT_TRUE(cache->Read(index, later, floats.data(), static_cast<unsigned>(n)));
            }
            else
            {
                ASSERT_TRUE(cache->Read(index, KTime(0), points.data(), static_cast<unsigned>(n)));
                KTime later;
                later.SetMilliSeconds(900);
                std::vector<double> more(points.size());
                EXPECT_TRUE(cache->Read(index, later, more.data(), static_cast<unsigned>(n)));
            }
        }
        else
        {
            ASSERT_TRUE(cache->ReadFrame(0, points.data(), static_cast<unsigned>(n)));
            std::vector<double> last(points.size());
            EXPECT_TRUE(cache->ReadFrame(100, last.data(), static_cast<unsigned>(n)));
        }
        const KVector4* own = mesh->GetControlPoints();
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(static_cast<float>(points[3 * j + k]), static_cast<float>(own[j][k])) << j;
    }
}

// Every textured geometry names TGA files by relative names that the game,
// running in data/, finds; together they cover the image types.
TEST_F(GameModels, TexturesAreTgaFilesOfSeveralTypesFoundFromTheDataFolder)
{
    std::set<int> types;
    int textured = 0;
    for (const char* file : {"character.fbx", "ghost.fbx", "gun.fbx", "velmarck.fbx"})
    {
        SCOPED_TRACE(file);
        KFbxScene* scene = import(file);
        std::vector<KFbxNode*> stack{scene->GetRootNode()};
        while (!stack.empty())
        {
            KFbxNode* each = stack.back();
            stack.pop_back();
            for (int i = 0; i < each->GetChildCount(); ++i)
                stack.push_back(each->GetChild(i));
            KFbxGeometry* geometry = each->GetGeometry();
            KFbxLayer* layer = geometry ? geometry->GetLayer(0) : nullptr;
            KFbxLayerElementTexture* element = layer ? layer->GetDiffuseTextures() : nullptr;
            if (!element)
                continue;
            SCOPED_TRACE(each->GetName());
            ASSERT_EQ(element->GetDirectArray().GetCount(), 1);
            EXPECT_NE(element->GetReferenceMode(), KFbxLayerElement::eINDEX);
            const char* name = textureAt(element, 0)->GetFileName();
            ASSERT_GE(std::strlen(name), 4u);
            EXPECT_STREQ(name + std::strlen(name) - 4, ".tga");
            TargaImage image{};
            ASSERT_EQ(readTargaFile(image, name), kTargaOk) << name;
            types.insert(image.imageType);
            EXPECT_EQ(convertTargaDepth(image, 24), kTargaOk) << name;
            freeTargaBuffers(image);
            ++textured;
        }
    }
    EXPECT_GE(textured, 9);
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 9, 10, 11}));
}

} // namespace
