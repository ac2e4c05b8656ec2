// Preparing a scene for drawing, on scenes built in the test: which texture
// files become records and how their pixels are laid out, which vertex-cache
// deformers are opened or switched off, the camera and pose lists, surfaces
// turned into meshes and walks over a very deep node chain.
#include "scene_preparation.h"
#include "fifo_guard.h"
#include "image_files.h"
#include "process_memory.h"
#include "small_stack.h"
#include "texture_record.h"
#include "tga.h"

#include "fbxfilesdk/components/awCache/awpointcache2io.h"
#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/geometry/kfbxgeometryconverter.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/geometry/kfbxmesh.h"
#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/geometry/kfbxpatch.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxpose.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "foundation/tempfolder.h"
#include "tests/components/chunkedcachefixture.h"
#include "tests/components/flibtesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A TGA file of the given type and layout; colorMap holds 24-bit entries.
void writeTga(const std::string& path, uint8_t type, int width, int height, uint8_t depth, uint8_t descriptor,
              const Bytes& pixels, const Bytes& colorMap = {})
{
    const int mapLength = static_cast<int>(colorMap.size() / 3);
    const uint8_t header[18] = {0,
                                uint8_t(colorMap.empty() ? 0 : 1),
                                type,
                                0,
                                0,
                                uint8_t(mapLength),
                                uint8_t(mapLength >> 8),
                                uint8_t(colorMap.empty() ? 0 : 24),
                                0,
                                0,
                                0,
                                0,
                                uint8_t(width),
                                uint8_t(width >> 8),
                                uint8_t(height),
                                uint8_t(height >> 8),
                                depth,
                                descriptor};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(colorMap.data()), std::streamsize(colorMap.size()));
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

// A 1 x 1 24-bit picture of one blue-green-red pixel.
void writeDot(const std::string& path, uint8_t blue)
{
    writeTga(path, 2, 1, 1, 24, 0, {blue, 0, 0});
}

Bytes recordPixels(const TextureRecord* record)
{
    return Bytes(record->pixels, record->pixels + size_t(record->width) * record->height * 3);
}

class ScenePreparationTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        objtest::ManagerTest::SetUp();
        mScene = KFbxScene::Create(mManager, "scene");
    }

    void TearDown() override
    {
        TextureRecordArray::DeleteAndClear(mRecords);
        objtest::ManagerTest::TearDown();
    }

    std::string file(const std::string& name) const { return mFolder.Path() + "/" + name; }

    KFbxNode* addNode(KFbxNode* parent, KFbxNodeAttribute* attribute)
    {
        KFbxNode* node = KFbxNode::Create(mManager, "node");
        if (attribute)
            node->SetNodeAttribute(attribute);
        (parent ? parent : mScene->GetRootNode())->AddChild(node);
        return node;
    }

    KFbxTexture* texture(const std::string& fileName)
    {
        KFbxTexture* texture = KFbxTexture::Create(mManager, "texture");
        texture->SetFileName(fileName.c_str());
        return texture;
    }

    // A mesh under the parent whose layer 0 lists the textures as its diffuse textures.
    KFbxNode* addTexturedMesh(KFbxNode* parent, const std::vector<KFbxTexture*>& textures,
                              KFbxLayerElement::EReferenceMode mode = KFbxLayerElement::eINDEX_TO_DIRECT)
    {
        KFbxMesh* mesh = KFbxMesh::Create(mManager, "mesh");
        mesh->CreateLayer();
        KFbxLayerElementTexture* element = mManager->CreateLayerElementTexture("");
        element->SetReferenceMode(mode);
        for (KFbxTexture* each : textures)
            element->GetDirectArray().AddPointer(&each);
        mesh->GetLayer(0)->SetDiffuseTextures(element);
        return addNode(parent, mesh);
    }

    const TextureRecord* record(int index) const { return static_cast<const TextureRecord*>(mRecords[index]); }

    void loadTextures()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loadSceneTextures(mScene, mRecords);
        mErrors = testing::internal::GetCapturedStderr();
        mOutput = testing::internal::GetCapturedStdout();
    }

    // The line that names a texture file the game leaves out.
    std::string unused(const std::string& name, const std::string& why) const
    {
        return "Cannot use the texture \"" + file(name) + "\": " + why + "; its meshes are drawn as wire outlines\n";
    }

    TempFolder mFolder{"korvalen-prep-"};
    KFbxScene* mScene = nullptr;
    KPointerArray mRecords;
    std::string mOutput;
    std::string mErrors;
};

TEST_F(ScenePreparationTest, LoadsEachTargaTextureOnceByItsNameInAnyCase)
{
    writeDot(file("wall.tga"), 1);
    writeDot(file("WALL.TGA"), 2);
    writeDot(file("wall.png"), 3);
    writeDot(file("ga"), 4);
    KFbxTexture* lower = texture(file("wall.tga"));
    KFbxTexture* upper = texture(file("WALL.TGA"));
    KFbxTexture* png = texture(file("wall.png"));
    KFbxTexture* shortName = texture(file("ga"));
    KFbxTexture* missing = texture(file("missing.tga"));
    KFbxTexture* sameFileAgain = texture(file("wall.tga"));

    KFbxNode* first = addTexturedMesh(nullptr, {lower, png, shortName});
    // The shared texture comes again below the first mesh and beside it.
    addTexturedMesh(first, {lower, upper, missing});
    addTexturedMesh(nullptr, {upper, sameFileAgain});
    loadTextures();

    // The second texture naming wall.tga is served by the first one's record.
    ASSERT_EQ(mRecords.GetCount(), 2);
    const KFbxTexture* expected[2] = {lower, upper};
    const uint8_t blues[2] = {1, 2};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(record(i)->texture, expected[i]) << i;
        EXPECT_EQ(record(i)->width, 1u);
        EXPECT_EQ(record(i)->height, 1u);
        EXPECT_EQ(recordPixels(record(i)), (Bytes{blues[i], 0, 0})) << i;
    }
    EXPECT_EQ(TextureRecordArray::Find(mRecords, sameFileAgain), record(0));
    // One line per node, one per texture the layers list, for the root too.
    const std::string node = "loadingRec\n", item = "loading actual texture\n";
    EXPECT_EQ(mOutput,
              "loading supp tex\n" + node + node + item + item + item + node + item + item + item + node + item + item);
}

TEST_F(ScenePreparationTest, RecordsHoldTwentyFourBitRowsFromTheBottomLeft)
{
    // Four pixels as the picture is seen: bottom-left, bottom-right, top-left, top-right.
    const Bytes bl = {1, 2, 3}, br = {4, 5, 6}, tl = {7, 8, 9}, tr = {10, 11, 12};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Bytes wanted = join({bl, br, tl, tr});
    struct Case
    {
        const char* name;
        uint8_t type;
        uint8_t depth;
        uint8_t descriptor;
        Bytes pixels;
        Bytes colorMap;
        Bytes expected;
    };
    const Case cases[] = {
        {"bottom_up.tga", 2, 24, 0x00, join({bl, br, tl, tr}), {}, wanted},
        {"right_to_left.tga", 2, 24, 0x10, join({br, bl, tr, tl}), {}, wanted},
        {"top_down.tga", 2, 24, 0x20, join({tl, tr, bl, br}), {}, wanted},
        {"top_down_right_to_left.tga", 2, 24, 0x30, join({tr, tl, br, bl}), {}, wanted},
        {"alpha.tga", 2, 32, 0x08, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 0, 10, 11, 12, 0}, {}, wanted},
        {"grey.tga", 3, 8, 0x00, {10, 20, 30, 40}, {}, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}},
        {"mapped.tga", 1, 8, 0x00, {1, 0, 0, 1}, join({bl, br}), join({br, bl, bl, br})},
    };
    std::vector<KFbxTexture*> textures;
    for (const Case& c : cases)
    {
        writeTga(file(c.name), c.type, 2, 2, c.depth, c.descriptor, c.pixels, c.colorMap);
        textures.push_back(texture(file(c.name)));
    }
    addTexturedMesh(nullptr, textures);
    loadTextures();

    ASSERT_EQ(mRecords.GetCount(), int(std::size(cases)));
    for (int i = 0; i < mRecords.GetCount(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(record(i)->texture, textures[size_t(i)]);
        EXPECT_EQ(record(i)->width, 2u);
        EXPECT_EQ(record(i)->height, 2u);
        EXPECT_EQ(recordPixels(record(i)), cases[i].expected);
    }
}

TEST_F(ScenePreparationTest, TexturesNamingOneFileShareOneRecordDecodedOnce)
{
    // Forty textures over three meshes name one file, by its name, by another
    // spelling of its path and through a link: one record serves them all,
    // so the file is decoded once and drawn from one texture object.
    writeDot(file("wall.tga"), 5);
    ASSERT_EQ(symlink(file("wall.tga").c_str(), file("link.tga").c_str()), 0);
    writeDot(file("other.tga"), 6);
    const std::string spellings[] = {file("wall.tga"), mFolder.Path() + "/./wall.tga", file("link.tga")};
    std::vector<KFbxTexture*> named;
    for (int i = 0; i < 40; ++i)
        named.push_back(texture(spellings[i % 3]));
    KFbxTexture* other = texture(file("other.tga"));
    KFbxNode* first = addTexturedMesh(nullptr, {named.begin(), named.begin() + 15});
    addTexturedMesh(first, {named.begin() + 15, named.begin() + 30});
    std::vector<KFbxTexture*> last(named.begin() + 30, named.end());
    last.push_back(other);
    addTexturedMesh(nullptr, last);
    loadTextures();

    ASSERT_EQ(mRecords.GetCount(), 2);
    EXPECT_EQ(record(0)->texture, named[0]);
    for (KFbxTexture* each : named)
        EXPECT_EQ(TextureRecordArray::Find(mRecords, each), record(0));
    EXPECT_EQ(recordPixels(record(0)), (Bytes{5, 0, 0}));
    EXPECT_EQ(TextureRecordArray::Find(mRecords, other), record(1));
    EXPECT_EQ(recordPixels(record(1)), (Bytes{6, 0, 0}));
    EXPECT_EQ(mErrors, "");
}

TEST_F(ScenePreparationTest, TexturesThatCannotBeReadOrConvertedGiveNoRecord)
{
    // An index past the colour map, a file cut short, an image type that
    // does not exist, and a FIFO whose read would never end.
    writeTga(file("bad_index.tga"), 1, 1, 1, 8, 0, {5}, {1, 2, 3});
    writeTga(file("short.tga"), 2, 4, 4, 24, 0, {1, 2, 3});
    writeTga(file("bad_type.tga"), 7, 1, 1, 24, 0, {1, 2, 3});
    ASSERT_EQ(mkfifo(file("pipe.tga").c_str(), 0600), 0);
    writeDot(file("good.tga"), 9);
    KFbxTexture* good = texture(file("good.tga"));
    addTexturedMesh(nullptr, {texture(file("bad_index.tga")), texture(file("short.tga")), texture(file("bad_type.tga")),
                              texture(file("pipe.tga")), nullptr, good});
    // An element that refers through its indices alone is not looked at.
    addTexturedMesh(nullptr, {texture(file("good.tga"))}, KFbxLayerElement::eINDEX);
    EXPECT_FALSE(waitedOnFifo(file("pipe.tga"), [this] { loadTextures(); }))
        << "the texture load waited for a writer of its FIFO";

    ASSERT_EQ(mRecords.GetCount(), 1);
    EXPECT_EQ(record(0)->texture, good);
}

TEST_F(ScenePreparationTest, ATextureFileLeftOutIsNamedOnStandardErrorWithWhyOncePerName)
{
    // Two textures name the missing file and two the PNG picture, and the
    // scene is loaded twice: one line for each all the same. A file that
    // reads well gets no line, nor does a texture that names no file.
    writeTga(file("short.tga"), 2, 4, 4, 24, 0, {1, 2, 3});
    writeTga(file("bad_index.tga"), 1, 1, 1, 8, 0, {5}, {1, 2, 3});
    writeDot(file("good.tga"), 9);
    ASSERT_EQ(std::rename(writeGreyPng("gun", 1, 1, 128).c_str(), file("gun.png").c_str()), 0);
    ASSERT_EQ(symlink("loop.tga", file("loop.tga").c_str()), 0);
    ASSERT_EQ(mkdir(file("folder.tga").c_str(), 0700), 0);
    addTexturedMesh(nullptr, {texture(file("missing.tga")), texture(file("short.tga")), texture(file("good.tga")),
                              texture(file("gun.png")), texture(file("loop.tga"))});
    addTexturedMesh(nullptr, {texture(file("missing.tga")), texture(file("bad_index.tga")), texture(file("gun.png")),
                              texture(file("folder.tga")), texture("")});
    loadTextures();
    EXPECT_EQ(mRecords.GetCount(), 1);
    EXPECT_EQ(mErrors, unused("missing.tga", "it is missing") + unused("short.tga", "premature end of file") +
                           unused("gun.png", "only TGA textures are read") +
                           unused("loop.tga", "its name is a loop of symbolic links") +
                           unused("bad_index.tga", "color map index out of range") +
                           unused("folder.tga", "it is not a regular file"));
    TextureRecordArray::DeleteAndClear(mRecords);
    loadTextures();
    EXPECT_EQ(mErrors, "");
}

// The bytes the process has read from files so far; -1 when it cannot tell.
long long bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    return -1;
}

TEST_F(ScenePreparationTest, ATextureFileThatCannotBeUsedIsReadOnceHoweverManyTexturesNameIt)
{
    // A colour-mapped picture of 1024 by 1024 pixels whose last pixel indexes
    // past its colour map: the whole file is read before it fails. Forty
    // textures name it, some through a link, whose name is given too.
    const int side = 1024;
    Bytes indices(size_t(side) * side, 0);
    indices.back() = 5;
    writeTga(file("bad_index.tga"), 1, side, side, 8, 0, indices, {1, 2, 3});
    ASSERT_EQ(symlink(file("bad_index.tga").c_str(), file("link.tga").c_str()), 0);
    std::vector<KFbxTexture*> textures;
    for (int i = 0; i < 40; ++i)
        textures.push_back(texture(file(i % 2 ? "link.tga" : "bad_index.tga")));
    addTexturedMesh(addTexturedMesh(nullptr, {textures.begin(), textures.begin() + 20}),
                    {textures.begin() + 20, textures.end()});
    const long long before = bytesReadSoFar();
    loadTextures();
    const long long read = bytesReadSoFar() - before;

    EXPECT_EQ(mRecords.GetCount(), 0);
    const std::string why = targaErrorText(kTargaErrColorIndex);
    EXPECT_EQ(mErrors, unused("bad_index.tga", why) + unused("link.tga", why));
    if (before < 0)
        GTEST_SKIP() << "the bytes the process reads cannot be counted here";
    EXPECT_GE(read, static_cast<long long>(indices.size()));
    EXPECT_LT(read, static_cast<long long>(2 * indices.size()));

    // The next load reads the file again: mended, it is taken.
    indices.back() = 0;
    writeTga(file("bad_index.tga"), 1, side, side, 8, 0, indices, {1, 2, 3});
    loadTextures();
    ASSERT_EQ(mRecords.GetCount(), 1);
    for (KFbxTexture* each : textures)
        EXPECT_EQ(TextureRecordArray::Find(mRecords, each), record(0));
}

TEST_F(ScenePreparationTest, TexturesLargerThanTheLimitOnASideAreRefusedNamingTheFileAndTheLimit)
{
    const std::string limit = std::to_string(kMaxTextureSide);
    const struct
    {
        const char* name;
        int width, height;
        bool taken;
    } cases[] = {
        {"wide_enough.tga", kMaxTextureSide, 1, true},
        {"long_enough.tga", 1, kMaxTextureSide, true},
        {"too_wide.tga", kMaxTextureSide + 1, 1, false},
        {"too_long.tga", 1, kMaxTextureSide + 1, false},
    };
    std::vector<KFbxTexture*> textures;
    std::string expected;
    for (const auto& c : cases)
    {
        writeTga(file(c.name), 2, c.width, c.height, 24, 0, Bytes(size_t(c.width) * size_t(c.height) * 3, 7));
        textures.push_back(texture(file(c.name)));
        if (!c.taken)
            expected += unused(c.name, "it is " + std::to_string(c.width) + " by " + std::to_string(c.height) +
                                           " pixels, larger than the " + limit + " by " + limit + " the game takes");
    }
    addTexturedMesh(nullptr, textures);
    loadTextures();
    ASSERT_EQ(mRecords.GetCount(), 2);
    EXPECT_EQ(record(0)->texture, textures[0]);
    EXPECT_EQ(record(1)->texture, textures[1]);
    EXPECT_EQ(mErrors, expected);
}

TEST_F(ScenePreparationTest, AFileWhoseHeaderIsRefusedIsNotJudgedByTheSizeItsBytesWouldState)
{
    // Bytes 12 to 15 of these files read as 18505 by 21060 pixels, but the
    // files are no TGA images: their messages say what the header is wrong in.
    const Bytes picture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1};
    std::ofstream(file("picture.tga"), std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
    writeTga(file("odd_type.tga"), 4, 18505, 21060, 24, 0, {});
    addTexturedMesh(nullptr, {texture(file("picture.tga")), texture(file("odd_type.tga"))});
    loadTextures();
    EXPECT_EQ(mRecords.GetCount(), 0);
    EXPECT_EQ(mErrors, unused("picture.tga", targaErrorText(kTargaErrColorMapType)) +
                           unused("odd_type.tga", targaErrorText(kTargaErrImageType)));
}

// A 32-bit run-length image whose pixels are all runs of 128 (the last one
// shorter); only the first packets are written when packets is given.
Bytes runLengthImage(int width, int height, size_t packets = SIZE_MAX)
{
    Bytes data;
    size_t left = size_t(width) * size_t(height);
    for (size_t i = 0; left > 0 && i < packets; ++i)
    {
        const size_t run = std::min<size_t>(left, 128);
        data.insert(data.end(), {uint8_t(0x80 | (run - 1)), 10, 20, 30, 255});
        left -= run;
    }
    return data;
}

TEST_F(ScenePreparationTest, AHugeRunLengthTextureIsRefusedBeforeItsPixelsAreAllocated)
{
    // A few hundred bytes that state 16384 by 16384 pixels (1 GB at 32 bits).
    writeTga(file("claims.tga"), 10, 16384, 16384, 32, 8, runLengthImage(16384, 16384, 64));
    // A whole file of 4097 by 4097 pixels in 640 kB: 64 MB once decoded, then
    // 48 MB more at 24 bits. The peak memory of the process (reset just
    // before) must stay far below either.
    writeTga(file("whole.tga"), 10, 4097, 4097, 32, 8, runLengthImage(4097, 4097));
    addTexturedMesh(nullptr, {texture(file("claims.tga")), texture(file("whole.tga"))});
    const bool peakReset = resetPeakMemory();
    const long before = statusKilobytes("VmRSS:");
    loadTextures();
    const long peak = statusKilobytes("VmHWM:");

    EXPECT_EQ(mRecords.GetCount(), 0);
    const std::string limit = std::to_string(kMaxTextureSide);
    EXPECT_EQ(mErrors, unused("claims.tga", "it is 16384 by 16384 pixels, larger than the " + limit + " by " + limit +
                                                " the game takes") +
                           unused("whole.tga", "it is 4097 by 4097 pixels, larger than the " + limit + " by " + limit +
                                                   " the game takes"));
    if (!peakReset)
        GTEST_SKIP() << "the peak memory of the process cannot be reset here";
    ASSERT_GT(before, 0);
    EXPECT_LT(peak - before, 16 * 1024);
}

TEST_F(ScenePreparationTest, TexturesPastTheModelsBoundAreLeftOutNamingTheFile)
{
    // The largest texture, then one a row longer than what the bound leaves,
    // one that fits, one a pixel wider than the rest and one that takes the
    // rest: only the second and fourth are left out, and the largest named
    // again costs nothing.
    const int side = kMaxTextureSide;
    const size_t left = kMaxModelTextureBytes - size_t(side) * size_t(side) * 3;
    const int fittingRows = int(left / (size_t(side) * 3));
    const int lastWidth = int((left - size_t(side) * size_t(fittingRows) * 3) / 3);
    const struct
    {
        const char* name;
        int width, height;
        bool taken;
    } cases[] = {
        {"largest.tga", side, side, true},     {"one_row_too_many.tga", side, fittingRows + 1, false},
        {"fits.tga", side, fittingRows, true}, {"one_pixel_too_many.tga", lastWidth + 1, 1, false},
        {"the_rest.tga", lastWidth, 1, true},
    };
    std::vector<KFbxTexture*> textures;
    std::string expected;
    for (const auto& c : cases)
    {
        writeTga(file(c.name), 10, c.width, c.height, 32, 8, runLengthImage(c.width, c.height));
        textures.push_back(texture(file(c.name)));
        if (!c.taken)
            expected +=
                unused(c.name, "its " + std::to_string(c.width) + " by " + std::to_string(c.height) +
                                   " pixels would take the model's textures past the " +
                                   std::to_string(kMaxModelTextureBytes >> 20) + " MB the game gives one model");
    }
    KFbxTexture* largestAgain = texture(file("largest.tga"));
    textures.push_back(largestAgain);
    addTexturedMesh(nullptr, textures);
    loadTextures();

    ASSERT_EQ(mRecords.GetCount(), 3);
    EXPECT_EQ(record(0)->texture, textures[0]);
    EXPECT_EQ(record(1)->texture, textures[2]);
    EXPECT_EQ(record(2)->texture, textures[4]);
    EXPECT_EQ(TextureRecordArray::Find(mRecords, largestAgain), record(0));
    for (int refused : {1, 3})
        EXPECT_EQ(TextureRecordArray::Find(mRecords, textures[size_t(refused)]), nullptr);
    EXPECT_EQ(mErrors, expected);
}

TEST_F(ScenePreparationTest, LoadingAgainDropsEarlierRecordsFromTheListButLeavesThemToTheirOwner)
{
    writeDot(file("a.tga"), 1);
    KFbxTexture* a = texture(file("a.tga"));
    addTexturedMesh(nullptr, {a});
    loadTextures();
    ASSERT_EQ(mRecords.GetCount(), 1);
    // Whoever listed the record owns it (here the test); a second load must
    // neither delete it nor keep listing it.
    std::unique_ptr<TextureRecord> earlier(static_cast<TextureRecord*>(mRecords[0]));
    loadTextures();
    ASSERT_EQ(mRecords.GetCount(), 1);
    EXPECT_NE(mRecords[0], earlier.get());
    EXPECT_EQ(earlier->texture, a);
    EXPECT_EQ(record(0)->texture, a);
}

TEST_F(ScenePreparationTest, OpensOnlyTheFirstVertexCacheDeformerAndSwitchesOffThoseThatCannotPlay)
{
    {
        awPointCache2IO pointCache;
        ASSERT_TRUE(pointCache.Open(file("points.pc2").c_str(), true));
        ASSERT_TRUE(pointCache.WriteHeader(1, 1, 0.0f, 1.0f));
        const float point[3] = {1.0f, 2.0f, 3.0f};
        ASSERT_TRUE(pointCache.WriteSample(0, point));
        ASSERT_TRUE(pointCache.Close());
    }
    // An MC cache whose description claims a million frames beside its one frame file: it
    // is not converted, but it opens and plays.
    const cachetest::Channel claimed = {"pts", "DoubleVectorArray", "Regular", 250, 0, 250000000, {0}, 1};
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "claim", false, 250, {claimed}));
    // An MC cache whose data file is a FIFO that nothing writes.
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "fifo", true, 250, {claimed}));
    ASSERT_EQ(std::remove(file("fifo.mc").c_str()), 0);
    ASSERT_EQ(mkfifo(file("fifo.mc").c_str(), 0600), 0);
    auto cache = [this](int format, const std::string& name) {
        KFbxCache* cache = KFbxCache::Create(mManager, "cache");
        cache->SetCacheFileFormat(format);
        cache->SetCacheFileName(name.c_str(), file(name).c_str());
        return cache;
    };
    auto deformer = [this](KFbxCache* cache, bool active) {
        KFbxVertexCacheDeformer* deformer = KFbxVertexCacheDeformer::Create(mManager, "deformer");
        if (cache)
            deformer->SetCache(cache);
        deformer->SetActive(active);
        return deformer;
    };
    struct Case
    {
        const char* what;
        KFbxCache* cache;
        bool active;
        bool activeAfter;
    };
    const Case cases[] = {
        {"a point cache that opens", cache(KFbxCache::ePC2, "points.pc2"), true, true},
        {"a missing point cache", cache(KFbxCache::ePC2, "missing.pc2"), true, false},
        {"a missing MC cache", cache(KFbxCache::eMC, "missing.xml"), true, false},
        {"an MC cache claiming more frames than it holds", cache(KFbxCache::eMC, "claim.xml"), true, true},
        {"an MC cache whose data file is a FIFO", cache(KFbxCache::eMC, "fifo.xml"), true, false},
        {"no cache object", nullptr, true, false},
        {"an inactive deformer", cache(KFbxCache::ePC2, "missing.pc2"), false, false},
    };
    std::vector<KFbxVertexCacheDeformer*> firsts;
    std::vector<KFbxVertexCacheDeformer*> seconds;
    for (const Case& c : cases)
    {
        KFbxMesh* mesh = KFbxMesh::Create(mManager, "mesh");
        firsts.push_back(deformer(c.cache, c.active));
        // A second deformer that could never open is never looked at.
        seconds.push_back(deformer(cache(KFbxCache::ePC2, "missing.pc2"), true));
        mesh->AddDeformer(firsts.back());
        mesh->AddDeformer(seconds.back());
        addNode(nullptr, mesh);
    }
    flibtesting::OpenWithoutHanging(
        [this] {
            openVertexCaches(mScene);
            return true;
        },
        file("fifo.mc"), "opening the vertex caches");
    EXPECT_FALSE(std::ifstream(file("claim.pc2")).good());
    EXPECT_FALSE(std::ifstream(file("fifo.pc2")).good());

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(firsts[i]->IsActive(), cases[i].activeAfter);
        EXPECT_TRUE(seconds[i]->IsActive());
    }
    double frame[3] = {};
    EXPECT_TRUE(cases[0].cache->ReadFrame(0, frame, 1));
    EXPECT_EQ(frame[2], 3.0);
}

// The reader keeps of a cache it found nowhere it may look only the file name
// the model gave, without an absolute name and without searching the current
// directory: that is the name the game gives. A cache refused for what its
// range claims is named with why, and still plays.
TEST_F(ScenePreparationTest, AVertexCacheThatFailsIsNamedWithWhy)
{
    // One frame file beside a description claiming a million frames.
    const cachetest::Channel claimed = {"pts", "DoubleVectorArray", "Regular", 250, 0, 250000000, {0}, 1};
    ASSERT_TRUE(cachetest::WriteCache(mFolder.Path(), "claim", false, 250, {claimed}));
    const struct
    {
        int format;
        const char* name;
        std::string absolute;
        std::string errors;
        bool activeAfter;
    } cases[] = {
        {KFbxCache::ePC2, "caches/gone.pc2", "",
         "Cannot open the vertex cache \"caches/gone.pc2\"; the mesh is drawn from its own points\n", false},
        {KFbxCache::eMC, "caches/gone.xml", "",
         "Cannot convert the vertex cache \"caches/gone.xml\": Cache file not found\n"
         "Cannot open the vertex cache \"caches/gone.xml\"; the mesh is drawn from its own points\n",
         false},
        // Last, as its deformer stays on and is converted again by each later walk.
        {KFbxCache::eMC, "claim.xml", file("claim.xml"),
         "Cannot convert the vertex cache \"" + file("claim.xml") +
             "\": Conversion from MC to PC2 failed: its range claims more than 100 steps for each sample its "
             "data files hold\n",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KFbxCache* cache = KFbxCache::Create(mManager, "cache");
        cache->SetCacheFileFormat(c.format);
        cache->SetCacheFileName(c.name, c.absolute.c_str());
        cache->SetSearchCurrentDirectory(false);
        KFbxVertexCacheDeformer* deformer = KFbxVertexCacheDeformer::Create(mManager, "deformer");
        deformer->SetCache(cache);
        deformer->SetActive(true);
        KFbxMesh* mesh = KFbxMesh::Create(mManager, "mesh");
        mesh->AddDeformer(deformer);
        // The deformers of earlier cases are off by now: only this one is named.
        addNode(nullptr, mesh);
        testing::internal::CaptureStderr();
        openVertexCaches(mScene);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
        EXPECT_EQ(deformer->IsActive(), c.activeAfter);
    }
}

TEST_F(ScenePreparationTest, CollectsCameraNodesInTreeOrderAndPosesInSceneOrder)
{
    KPointerArray cameras;
    KFbxNode* stale = addNode(nullptr, nullptr);
    cameras.Add(stale);
    collectCameras(mScene, cameras);
    EXPECT_EQ(cameras.GetCount(), 0);

    KFbxNode* outer = addNode(nullptr, KFbxCamera::Create(mManager, "outer"));
    KFbxNode* group = addNode(outer, KFbxNull::Create(mManager, "group"));
    KFbxNode* inner = addNode(group, KFbxCamera::Create(mManager, "inner"));
    KFbxNode* beside = addNode(nullptr, KFbxCamera::Create(mManager, "beside"));
    collectCameras(mScene, cameras);
    ASSERT_EQ(cameras.GetCount(), 3);
    EXPECT_EQ(cameras[0], outer);
    EXPECT_EQ(cameras[1], inner);
    EXPECT_EQ(cameras[2], beside);

    KPointerArray poses;
    collectPoses(mScene, poses);
    EXPECT_EQ(poses.GetCount(), 0);
    KFbxPose* bind = KFbxPose::Create(mManager, "bind");
    KFbxPose* rest = KFbxPose::Create(mManager, "rest");
    EXPECT_TRUE(mScene->ConnectSrcObject(bind));
    EXPECT_TRUE(mScene->ConnectSrcObject(rest));
    // Poses are appended to what the list holds.
    poses.Add(stale);
    collectPoses(mScene, poses);
    ASSERT_EQ(poses.GetCount(), 3);
    EXPECT_EQ(poses[1], bind);
    EXPECT_EQ(poses[2], rest);
}

TEST_F(ScenePreparationTest, TurnsPatchesAndNurbsAnywhereInTheTreeIntoMeshes)
{
    KFbxPatch* patch = KFbxPatch::Create(mManager, "patch");
    patch->InitControlPoints(4, KFbxPatch::eBEZIER, 4, KFbxPatch::eBEZIER);
    patch->SetStep(2, 2);
    KFbxNurb* nurb = KFbxNurb::Create(mManager, "nurb");
    nurb->SetOrder(4, 4);
    nurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int k = 0; k < 8; ++k)
        nurb->GetUKnotVector()[k] = nurb->GetVKnotVector()[k] = knots[k];
    nurb->SetStep(2, 2);
    for (int i = 0; i < 16; ++i)
        patch->GetControlPoints()[i] = nurb->GetControlPoints()[i] = KVector4(i % 4, i / 4, 0.0, 1.0);

    KFbxNode* patchNode = addNode(nullptr, patch);
    KFbxNode* nurbNode = addNode(addNode(patchNode, nullptr), nurb);
    KFbxMesh* mesh = KFbxMesh::Create(mManager, "mesh");
    KFbxNode* meshNode = addNode(nullptr, mesh);
    triangulateSceneSurfaces(mManager, mScene);

    for (KFbxNode* node : {patchNode, nurbNode})
    {
        ASSERT_NE(node->GetNodeAttribute(), nullptr);
        EXPECT_EQ(node->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eMESH);
        EXPECT_GT(node->GetMesh()->GetPolygonCount(), 0);
    }
    EXPECT_EQ(meshNode->GetNodeAttribute(), mesh);
    // Each converter made for a surface is gone again.
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxGeometryConverter::ClassId), 0);
}

// Runs the work on a thread whose stack is far too small for a walk that
// recursed once per level of the chain below.
TEST_F(ScenePreparationTest, WalksANodeChainDeeperThanTheStackCouldRecurse)
{
    const int depth = 4000;
    writeDot(file("deep.tga"), 7);
    KFbxNode* node = mScene->GetRootNode();
    for (int i = 0; i < depth; ++i)
        node = addNode(node, nullptr);
    KFbxNode* camera = addNode(node, KFbxCamera::Create(mManager, "deep camera"));
    addTexturedMesh(camera, {texture(file("deep.tga"))});

    KPointerArray cameras;
    runOnSmallStack(64 * 1024, [&] {
        collectCameras(mScene, cameras);
        loadTextures();
        triangulateSceneSurfaces(mManager, mScene);
    });
    ASSERT_EQ(cameras.GetCount(), 1);
    EXPECT_EQ(cameras[0], camera);
    EXPECT_EQ(mRecords.GetCount(), 1);
}

} // namespace
