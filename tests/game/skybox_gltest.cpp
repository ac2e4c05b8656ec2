// The sky box drawn with the generated faces: sky fills the upper middle of
// the picture and ground lies below, texturing is off afterwards, the options
// pick their lists, every face shows its own image the right way round with
// its set's filters, the generated faces meet at every edge as drawn with a
// deep blue zenith overhead, and a missing or cut face is drawn white.
// Faces that cannot be used (missing, cut short, not regular files, not
// images, stating more pixels than the limit, or indexing past their
// palettes) are named on standard error.
#include "fifo_guard.h"
#include "gl_window.h"
#include "image_files.h"
#include "skybox.h"
#include "world_fixture.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Face indices in the sky box's order.
enum
{
    PosX,
    PosY,
    PosZ,
    NegX,
    NegY,
    NegZ
};

struct Colour
{
    int r, g, b;
};

// Colours of the generated sky: straight up, at the horizon, straight down.
const Colour kZenith = {38, 84, 170};
const Colour kHorizon = {196, 216, 236};
const Colour kGround = {92, 100, 66};

bool isSky(const Colour& c)
{
    return c.b > c.r + 20 && c.b >= c.g;
}

bool isGround(const Colour& c)
{
    return c.g > c.b;
}

bool near(const Colour& a, const Colour& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Clears a 240 x 240 view and looks from the player's position along
// (x, y, z), up along (upX, upY, upZ), through a square 90-degree lens, so
// that one cube face fills the view.
void lookFromPlayer(float x, float y, float z, float upX, float upY, float upZ)
{
    const Vector3 eye = gPlayer->position();
    glViewport(0, 0, 240, 240);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 1.0, 400.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x(), eye.y(), eye.z(), eye.x() + x, eye.y() + y, eye.z() + z, upX, upY, upZ);
}

class SkyBoxTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ensureGlWindow(320, 240);
        mStartFolder = fs::current_path();
    }
    void TearDown() override
    {
        fs::current_path(mStartFolder);
        WorldTest::TearDown();
    }

    // Draws the sky as the game does for the player's current yaw and reads
    // the mean colour of a small patch at (x, y), y from the bottom.
    Colour drawAndSample(const SkyBox& sky, int x, int y)
    {
        glViewport(0, 0, 320, 240);
        beginGlFrame();
        CameraPlacement c = placeCamera(*gPlayer, 8.0f);
        gluLookAt(c.eye.x(), c.eye.y(), c.eye.z(), c.target.x(), c.target.y(), c.target.z(), 0, 1, 0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        sky.draw(0, 0);
        std::vector<unsigned char> pixels = readBackPixels(x - 2, y - 2, 5, 5);
        Colour mean = {0, 0, 0};
        for (int i = 0; i < 25; ++i)
        {
            mean.r += pixels[3 * i];
            mean.g += pixels[3 * i + 1];
            mean.b += pixels[3 * i + 2];
        }
        return {mean.r / 25, mean.g / 25, mean.b / 25};
    }

    fs::path mStartFolder;
};

TEST_F(SkyBoxTest, SkyFillsTheUpperMiddleAndTexturingEndsOff)
{
    fs::current_path(KORVALEN_SOURCE_DIR "/data");
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f})
    {
        SCOPED_TRACE(yaw);
        gPlayer->angles().set(0, yaw, 0);
        Colour colour = drawAndSample(sky, 160, 204);
        EXPECT_TRUE(isSky(colour)) << colour.r << " " << colour.g << " " << colour.b;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
    }
    // The highest pitch looks steeply down onto the ground.
    gPlayer->angles().set(73, 0, 0);
    EXPECT_TRUE(isGround(drawAndSample(sky, 160, 120)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyBoxTest, OptionsPickOneOfFourTextureSets)
{
    fs::current_path(KORVALEN_SOURCE_DIR "/data");
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    std::set<unsigned int> names;
    for (int set = 0; set < SkyBox::SetCount; ++set)
        for (int face = 0; face < SkyBox::FaceCount; ++face)
        {
            unsigned int name = sky.textures(static_cast<SkyBox::TextureSet>(set))[face];
            EXPECT_NE(name, kNoTexture);
            names.insert(name);
        }
    EXPECT_EQ(names.size(), 24u);

    std::set<unsigned int> lists = {sky.cubeList(0, 0), sky.cubeList(1, 0), sky.cubeList(0, 1), sky.cubeList(1, 1)};
    EXPECT_EQ(lists.size(), 4u);
    EXPECT_EQ(sky.cubeList(2, 0), sky.cubeList(0, 0));
    EXPECT_EQ(sky.cubeList(2, 1), sky.cubeList(0, 1));
    EXPECT_EQ(sky.cubeList(1, 7), sky.cubeList(1, 1));
}

// Face images of four quadrants, 24 colours in all: red tells the face and
// green the quadrant, so a face shown in the wrong place, mirrored or turned
// shows the wrong colour.
const int kQuadrantImageSize = 64;

void quadrantColour(int face, int quadrant, uint8_t rgb[3])
{
    rgb[0] = static_cast<uint8_t>(30 + 40 * face);
    rgb[1] = static_cast<uint8_t>(30 + 60 * quadrant);
    rgb[2] = static_cast<uint8_t>(200 - 30 * face);
}

const char* const kFaceNames[SkyBox::FaceCount] = {"PosX", "PosY", "PosZ", "NegX", "NegY", "NegZ"};

struct CornerVertex
{
    float s, t, x, y, z;
};

// Where each face's texture corners sit on the cube, in half edges, face
// order +X, +Y, +Z, -X, -Y, -Z: the layout the game's images are drawn for.
const CornerVertex kFaceCorners[SkyBox::FaceCount][4] = {
    {{0, 0, 1, -1, 1}, {0, 1, 1, 1, 1}, {1, 1, 1, 1, -1}, {1, 0, 1, -1, -1}},
    {{0, 1, 1, 1, -1}, {1, 1, 1, 1, 1}, {1, 0, -1, 1, 1}, {0, 0, -1, 1, -1}},
    {{0, 1, -1, 1, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, -1, 1}, {0, 0, -1, -1, 1}},
    {{0, 1, -1, 1, -1}, {1, 1, -1, 1, 1}, {1, 0, -1, -1, 1}, {0, 0, -1, -1, -1}},
    {{1, 0, 1, -1, -1}, {0, 0, -1, -1, -1}, {0, 1, -1, -1, 1}, {1, 1, 1, -1, 1}},
    {{0, 0, 1, -1, -1}, {0, 1, 1, 1, -1}, {1, 1, -1, 1, -1}, {1, 0, -1, -1, -1}},
};

// The point of a face at texture coordinates (s, t), in half edges.
Vector3 facePoint(int face, float s, float t)
{
    Vector3 point;
    for (const CornerVertex& c : kFaceCorners[face])
    {
        float weight = (c.s == 1 ? s : 1 - s) * (c.t == 1 ? t : 1 - t);
        point += Vector3(c.x, c.y, c.z) * weight;
    }
    return point;
}

// The level-0 image of a texture of size x size texels as RGB rows, t = 0 first.
std::vector<unsigned char> textureImage(unsigned int texture, int size = kQuadrantImageSize)
{
    std::vector<unsigned char> image(static_cast<size_t>(size) * size * 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return image;
}

const unsigned char* texelAt(const std::vector<unsigned char>& image, float s, float t)
{
    int column = static_cast<int>(s * kQuadrantImageSize), row = static_cast<int>(t * kQuadrantImageSize);
    return &image[3 * (static_cast<size_t>(row) * kQuadrantImageSize + column)];
}

TEST_F(SkyBoxTest, EveryFaceShowsItsOwnImageTheRightWayRoundInEverySet)
{
    fs::path folder = fs::temp_directory_path() / ("korvalen-quadrants-" + std::to_string(::getpid()));
    fs::create_directories(folder / "textures");
    for (int face = 0; face < SkyBox::FaceCount; ++face)
    {
        const int half = kQuadrantImageSize / 2;
        writeRgbBmp((folder / "textures" / (std::string("skybox") + kFaceNames[face] + ".bmp")).string(),
                    kQuadrantImageSize, kQuadrantImageSize, [face, half](int x, int row, uint8_t rgb[3]) {
                        quadrantColour(face, (x >= half ? 1 : 0) + (row >= half ? 2 : 0), rgb);
                    });
    }
    fs::current_path(folder);
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    fs::current_path(mStartFolder);
    fs::remove_all(folder);

    // Each texture holds its own face's image, with its set's filters.
    const struct
    {
        SkyBox::TextureSet set;
        GLint minFilter, magFilter;
    } sets[] = {{SkyBox::LinearSet, GL_LINEAR, GL_LINEAR},
                {SkyBox::NearestSet, GL_NEAREST, GL_NEAREST},
                {SkyBox::LinearMipmapLinearSet, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                {SkyBox::NearestMipmapNearestSet, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}};
    std::vector<unsigned char> images[SkyBox::SetCount][SkyBox::FaceCount];
    for (const auto& set : sets)
        for (int face = 0; face < SkyBox::FaceCount; ++face)
        {
            SCOPED_TRACE(testing::Message() << "set " << set.set << " face " << kFaceNames[face]);
            const unsigned int texture = sky.textures(set.set)[face];
            glBindTexture(GL_TEXTURE_2D, texture);
            GLint minFilter = 0, magFilter = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
            EXPECT_EQ(minFilter, set.minFilter);
            EXPECT_EQ(magFilter, set.magFilter);
            images[set.set][face] = textureImage(texture);
            std::set<int> found, expected;
            for (int quadrant = 0; quadrant < 4; ++quadrant)
            {
                const unsigned char* texel =
                    texelAt(images[set.set][face], 0.25f + 0.5f * (quadrant % 2), 0.25f + 0.5f * (quadrant / 2));
                found.insert(texel[0] << 16 | texel[1] << 8 | texel[2]);
                uint8_t rgb[3];
                quadrantColour(face, quadrant, rgb);
                expected.insert(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
            }
            EXPECT_EQ(found, expected);
        }

    // Looking from the cube's centre straight at each face, every quadrant
    // shows the texel its texture coordinates name, for every option.
    const struct
    {
        float x, y, z, upX, upY, upZ;
    } views[SkyBox::FaceCount] = {{1, 0, 0, 0, 1, 0},  {0, 1, 0, 0, 0, -1}, {0, 0, 1, 0, 1, 0},
                                  {-1, 0, 0, 0, 1, 0}, {0, -1, 0, 0, 0, 1}, {0, 0, -1, 0, 1, 0}};
    const struct
    {
        int filter, mipmap;
        SkyBox::TextureSet set;
    } options[] = {{0, 0, SkyBox::LinearSet},
                   {1, 0, SkyBox::NearestSet},
                   {0, 1, SkyBox::LinearMipmapLinearSet},
                   {1, 1, SkyBox::NearestMipmapNearestSet}};
    const Vector3 eye = gPlayer->position();
    for (const auto& option : options)
    {
        // The option's cube list draws its own set: the last face it binds is
        // that set's -Y.
        glCallList(sky.cubeList(option.filter, option.mipmap));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<unsigned int>(bound), sky.textures(option.set)[NegY]) << "set " << option.set;
        glBindTexture(GL_TEXTURE_2D, 0);
        for (int face = 0; face < SkyBox::FaceCount; ++face)
        {
            SCOPED_TRACE(testing::Message()
                         << "filter " << option.filter << " mipmap " << option.mipmap << " face " << kFaceNames[face]);
            const auto& view = views[face];
            glClearColor(0, 0, 0, 1);
            lookFromPlayer(view.x, view.y, view.z, view.upX, view.upY, view.upZ);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glDisable(GL_LIGHTING);
            sky.draw(option.filter, option.mipmap);

            GLdouble modelView[16], projection[16];
            GLint viewport[4];
            glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            glGetIntegerv(GL_VIEWPORT, viewport);
            for (float s : {0.25f, 0.75f})
                for (float t : {0.25f, 0.75f})
                {
                    Vector3 p = eye + facePoint(face, s, t) * 200.0f;
                    GLdouble wx, wy, wz;
                    gluProject(p.x(), p.y(), p.z(), modelView, projection, viewport, &wx, &wy, &wz);
                    std::vector<unsigned char> pixel = readBackPixels(static_cast<int>(wx), static_cast<int>(wy), 1, 1);
                    const unsigned char* texel = texelAt(images[option.set][face], s, t);
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(pixel[c], texel[c], 3) << "s " << s << " t " << t << " channel " << c;
                }
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The generated faces as the cube draws them: along every edge a face's edge
// texels equal its neighbour's at the same points of the cube, so the seams
// meet; looking straight up from the centre shows the zenith, ahead the
// horizon and straight down the ground.
TEST_F(SkyBoxTest, GeneratedFacesMeetAtEveryEdgeWithTheZenithOverhead)
{
    fs::current_path(KORVALEN_SOURCE_DIR "/data");
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    fs::current_path(mStartFolder);
    const int size = 128, last = size - 1;
    std::vector<unsigned char> images[SkyBox::FaceCount];
    for (int face = 0; face < SkyBox::FaceCount; ++face)
        images[face] = textureImage(sky.textures(SkyBox::LinearSet)[face], size);
    auto texel = [&](int face, int column, int row) {
        const unsigned char* p = &images[face][3 * (static_cast<size_t>(row) * size + column)];
        return Colour{p[0], p[1], p[2]};
    };

    int shared = 0;
    for (int a = 0; a < SkyBox::FaceCount; ++a)
        for (int i = 0; i <= last; ++i)
            for (int edge = 0; edge < 4; ++edge)
            {
                const int column = edge < 2 ? i : (edge == 2 ? 0 : last);
                const int row = edge < 2 ? (edge == 0 ? 0 : last) : i;
                const Vector3 p = facePoint(a, static_cast<float>(column) / last, static_cast<float>(row) / last);
                for (int b = 0; b < SkyBox::FaceCount; ++b)
                {
                    // b's corners at (s, t) = (0, 0), (1, 0) and (0, 1).
                    const Vector3 origin = facePoint(b, 0, 0);
                    const Vector3 alongS = facePoint(b, 1, 0) - origin, alongT = facePoint(b, 0, 1) - origin;
                    const Vector3 normal = alongS.cross(alongT);
                    if (b == a || std::fabs((p - origin).dot(normal)) > 1e-4f)
                        continue;
                    const float s = (p - origin).dot(alongS) / 4.0f, t = (p - origin).dot(alongT) / 4.0f;
                    const Colour mine = texel(a, column, row);
                    const Colour theirs =
                        texel(b, static_cast<int>(std::lround(s * last)), static_cast<int>(std::lround(t * last)));
                    EXPECT_TRUE(near(mine, theirs, 2))
                        << kFaceNames[a] << " " << column << "," << row << " against " << kFaceNames[b];
                    ++shared;
                }
            }
    // Every edge texel lies on one neighbour, the corners (met on two edges) on two.
    EXPECT_EQ(shared, SkyBox::FaceCount * (4 * size + 8));

    const struct
    {
        float x, y, z, upX, upY, upZ;
        Colour expected;
        int tolerance;
    } views[] = {{0, 1, 0, 0, 0, -1, kZenith, 6}, {0, 0, 1, 0, 1, 0, kHorizon, 16}, {0, -1, 0, 0, 0, 1, kGround, 6}};
    for (const auto& view : views)
    {
        SCOPED_TRACE(testing::Message() << view.x << " " << view.y << " " << view.z);
        lookFromPlayer(view.x, view.y, view.z, view.upX, view.upY, view.upZ);
        glDisable(GL_LIGHTING);
        sky.draw(0, 0);
        std::vector<unsigned char> pixel = readBackPixels(120, 120, 1, 1);
        Colour seen = {pixel[0], pixel[1], pixel[2]};
        EXPECT_TRUE(near(seen, view.expected, view.tolerance)) << seen.r << " " << seen.g << " " << seen.b;
    }
}

TEST_F(SkyBoxTest, MissingOrCutFaceIsNamedAndDrawnWhite)
{
    // +Z missing, or 4-bit and 1-bit faces cut to their first quarter, which
    // the image library would fill out with bytes nobody wrote.
    const std::vector<uint8_t> fourBit = uncompressedBmp(128, 128, 4);
    const std::vector<uint8_t> oneBit = uncompressedBmp(128, 128, 1);
    const struct
    {
        const char* name;
        std::vector<uint8_t> face;
        const char* fault;
    } cases[] = {
        {"missing", {}, "cannot be opened"},
        {"4-bit cut", {fourBit.begin(), fourBit.begin() + 2077}, "is cut short"},
        {"1-bit cut", {oneBit.begin(), oneBit.begin() + 527}, "is cut short"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::path folder = fs::temp_directory_path() / ("korvalen-sky-" + std::to_string(::getpid()));
        fs::create_directories(folder / "textures");
        for (const char* face : {"PosX", "PosY", "NegX", "NegY", "NegZ"})
        {
            std::string name = std::string("skybox") + face + ".bmp";
            fs::copy_file(fs::path(KORVALEN_SOURCE_DIR "/data/textures") / name, folder / "textures" / name,
                          fs::copy_options::overwrite_existing);
        }
        if (!c.face.empty())
            writeBytes((folder / "textures" / "skyboxPosZ.bmp").string(), c.face);
        fs::current_path(folder);
        TextureLoader loader;
        testing::internal::CaptureStderr();
        SkyBox sky(400.0f, gPlayer, &loader);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, std::string("The sky face \"textures/skyboxPosZ.bmp\" ") + c.fault + "; it is drawn white\n");
        EXPECT_EQ(sky.textures(SkyBox::LinearSet)[PosZ], kNoTexture);

        gPlayer->angles().set(0, 0, 0);
        Colour ahead = drawAndSample(sky, 160, 204);
        EXPECT_EQ(ahead.r, 255);
        EXPECT_EQ(ahead.g, 255);
        EXPECT_EQ(ahead.b, 255);
        gPlayer->angles().set(0, 90, 0);
        EXPECT_TRUE(isSky(drawAndSample(sky, 160, 204)));
        fs::current_path(mStartFolder);
        fs::remove_all(folder);
    }
}

TEST_F(SkyBoxTest, FacesThatCannotBeUsedAreNamedOnStandardErrorOnceAndDrawnWhite)
{
    // +X is a FIFO that nothing writes, +Y a run-length BMP of a kilobyte
    // stating 8000 by 8000 pixels, +Z is missing, -X holds no image and -Y
    // is 1,334 bytes of 8-bit pixels of index 5 whose header states one
    // palette colour; -Z is the game's own.
    const fs::path folder = fs::temp_directory_path() / ("korvalen-faces-" + std::to_string(::getpid()));
    const fs::path textures = folder / "textures";
    fs::create_directories(textures);
    ASSERT_EQ(mkfifo((textures / "skyboxPosX.bmp").c_str(), 0600), 0);
    writeRunLengthBmp((textures / "skyboxPosY.bmp").string(), 8000, 8000);
    std::ofstream(textures / "skyboxNegX.bmp") << "not an image";
    fs::rename(writeIndexedBmp("short_palette", 16, 16, 1, 256, 5), textures / "skyboxNegY.bmp");
    fs::copy_file(fs::path(KORVALEN_SOURCE_DIR "/data/textures/skyboxNegZ.bmp"), textures / "skyboxNegZ.bmp");

    fs::current_path(folder);
    TextureLoader loader;
    std::unique_ptr<SkyBox> sky;
    testing::internal::CaptureStderr();
    const bool waited = waitedOnFifo((textures / "skyboxPosX.bmp").string(),
                                     [&] { sky = std::make_unique<SkyBox>(400.0f, gPlayer, &loader); });
    const std::string errors = testing::internal::GetCapturedStderr();
    fs::current_path(mStartFolder);
    fs::remove_all(folder);

    EXPECT_FALSE(waited) << "the sky box waited for a writer of its FIFO face";
    const std::string limit = std::to_string(kMaxLoadedTextureSide);
    EXPECT_EQ(errors, "The sky face \"textures/skyboxPosX.bmp\" is not a regular file; it is drawn white\n"
                      "The sky face \"textures/skyboxPosY.bmp\" is larger than the " +
                          limit + " by " + limit +
                          " pixels the game takes; it is drawn white\n"
                          "The sky face \"textures/skyboxPosZ.bmp\" cannot be opened; it is drawn white\n"
                          "The sky face \"textures/skyboxNegX.bmp\" is not an image the game can read; it is drawn "
                          "white\n"
                          "The sky face \"textures/skyboxNegY.bmp\" has pixels that index past the end of its "
                          "palette; it is drawn white\n");
    for (int set = 0; set < SkyBox::SetCount; ++set)
        for (int face = 0; face < SkyBox::FaceCount; ++face)
            EXPECT_EQ(sky->textures(static_cast<SkyBox::TextureSet>(set))[face] == kNoTexture, face < NegZ)
                << "set " << set << " face " << kFaceNames[face];
}

} // namespace
