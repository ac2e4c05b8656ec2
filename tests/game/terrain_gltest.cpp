// The terrain's three drawing modes (immediate, vertex arrays, display list)
// give the same picture, lit as the game lights it.
#include "gl_window.h"
#include "image_files.h"
#include "lighting.h"
#include "terrain.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<unsigned char> drawTerrain(Terrain& terrain, int vertexArrays, int displayList)
{
    beginGlFrame();
    gluLookAt(8, 9, 24, 8, -2, 6, 0, 1, 0);
    setUpLights();
    terrain.draw(vertexArrays, displayList);
    return readBackPixels(0, 0, 320, 240);
}

TEST(TerrainDrawing, AllThreeModesGiveTheSamePicture)
{
    ensureGlWindow(320, 240);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    initShading();

    // Hills and a ridge on a 17 by 17 grid.
    std::vector<int> reds;
    for (int z = 0; z < 17; ++z)
        for (int x = 0; x < 17; ++x)
            reds.push_back(x == 12 ? 200 : (x * 7 + z * 5) % 140);
    std::string file = writeRedImage("modes", 17, 17, reds);
    TextureLoader loader;
    Terrain terrain(file.c_str(), 8, 1.0f, &loader, nullptr);
    std::remove(file.c_str());

    std::vector<unsigned char> immediate = drawTerrain(terrain, 0, 0);
    std::vector<unsigned char> arrays = drawTerrain(terrain, 1, 0);
    std::vector<unsigned char> list = drawTerrain(terrain, 0, 1);
    // Vertex arrays win when both are asked for.
    std::vector<unsigned char> both = drawTerrain(terrain, 1, 1);

    size_t lit = 0;
    for (unsigned char c : immediate)
        lit += c != 0;
    EXPECT_GT(lit, immediate.size() / 4) << "the terrain should fill much of the picture";
    EXPECT_TRUE(immediate == arrays);
    EXPECT_TRUE(immediate == list);
    EXPECT_TRUE(immediate == both);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
