// The sky box drawn with the generated faces: the face ahead fills the upper
// middle of the picture, texturing is off afterwards, the options pick their
// lists, and a missing face is drawn white.
#include "gl_window.h"
#include "skybox.h"
#include "world_fixture.h"

#include <GL/glu.h>

#include <filesystem>
#include <set>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Colour {
    int r, g, b;
};

// Mean colour of the middle third of each generated face (top to bottom
// gradient), in the face order +X, +Y, +Z, -X, -Y, -Z.
const Colour kFaceColours[6] = {{240, 180, 125}, {55, 100, 185}, {115, 170, 225},
                                {160, 115, 195}, {80, 70, 50},   {100, 185, 165}};

class SkyBoxTest : public WorldTest {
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
        for (int i = 0; i < 25; ++i) {
            mean.r += pixels[3 * i];
            mean.g += pixels[3 * i + 1];
            mean.b += pixels[3 * i + 2];
        }
        return {mean.r / 25, mean.g / 25, mean.b / 25};
    }

    static int nearestFace(const Colour& c)
    {
        int best = -1, bestDistance = 1 << 30;
        for (int f = 0; f < 6; ++f) {
            const Colour& k = kFaceColours[f];
            int d = (c.r - k.r) * (c.r - k.r) + (c.g - k.g) * (c.g - k.g) + (c.b - k.b) * (c.b - k.b);
            if (d < bestDistance) {
                bestDistance = d;
                best = f;
            }
        }
        return best;
    }

    fs::path mStartFolder;
};

TEST_F(SkyBoxTest, FaceAheadFillsTheUpperMiddleAndTexturingEndsOff)
{
    fs::current_path(KORVALEN_SOURCE_DIR "/data");
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    enum { PosX, PosY, PosZ, NegX, NegY, NegZ };
    const struct {
        float yaw;
        int face;
    } cases[] = {{0, PosZ}, {90, NegX}, {180, NegZ}, {270, PosX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        gPlayer->angles().set(0, c.yaw, 0);
        Colour colour = drawAndSample(sky, 160, 204);
        EXPECT_EQ(nearestFace(colour), c.face) << colour.r << " " << colour.g << " " << colour.b;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
    }
    // The highest pitch looks steeply down onto the -Y face.
    gPlayer->angles().set(73, 0, 0);
    EXPECT_EQ(nearestFace(drawAndSample(sky, 160, 120)), NegY);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyBoxTest, OptionsPickOneOfFourTextureSets)
{
    fs::current_path(KORVALEN_SOURCE_DIR "/data");
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    std::set<unsigned int> names;
    for (int set = 0; set < SkyBox::SetCount; ++set)
        for (int face = 0; face < SkyBox::FaceCount; ++face) {
            unsigned int name = sky.textures(static_cast<SkyBox::TextureSet>(set))[face];
            EXPECT_NE(name, kNoTexture);
            names.insert(name);
        }
    EXPECT_EQ(names.size(), 24u);

    std::set<unsigned int> lists = {sky.cubeList(0, 0), sky.cubeList(1, 0), sky.cubeList(0, 1),
                                    sky.cubeList(1, 1)};
    EXPECT_EQ(lists.size(), 4u);
    EXPECT_EQ(sky.cubeList(2, 0), sky.cubeList(0, 0));
    EXPECT_EQ(sky.cubeList(2, 1), sky.cubeList(0, 1));
    EXPECT_EQ(sky.cubeList(1, 7), sky.cubeList(1, 1));
}

TEST_F(SkyBoxTest, MissingFaceIsDrawnWhite)
{
    fs::path folder = fs::temp_directory_path() / ("korvalen-sky-" + std::to_string(::getpid()));
    fs::create_directories(folder / "textures");
    for (const char* face : {"PosX", "PosY", "NegX", "NegY", "NegZ"}) {
        std::string name = std::string("skybox") + face + ".bmp";
        fs::copy_file(fs::path(KORVALEN_SOURCE_DIR "/data/textures") / name, folder / "textures" / name,
                      fs::copy_options::overwrite_existing);
    }
    fs::current_path(folder);
    TextureLoader loader;
    SkyBox sky(400.0f, gPlayer, &loader);
    EXPECT_EQ(sky.textures(SkyBox::LinearSet)[2], kNoTexture);

    gPlayer->angles().set(0, 0, 0);
    Colour ahead = drawAndSample(sky, 160, 204);
    EXPECT_EQ(ahead.r, 255);
    EXPECT_EQ(ahead.g, 255);
    EXPECT_EQ(ahead.b, 255);
    gPlayer->angles().set(0, 90, 0);
    EXPECT_EQ(nearestFace(drawAndSample(sky, 160, 204)), 3);
    fs::current_path(mStartFolder);
    fs::remove_all(folder);
}

} // namespace
