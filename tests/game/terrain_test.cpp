// Terrain built from small fixture images: bilinear heights inside and
// outside the grid, normals of a flat grid, the strip order, height edits, the
// part of the grid in use, and height maps the terrain cannot use.
#include "fifo_guard.h"
#include "image_files.h"
#include "terrain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Red 0 is height -4, red 140 is 8 x (140/255 - 0.5).
float heightOf(int red)
{
    return 8.0f * (static_cast<float>(red / 255.0) - 0.5f);
}

std::unique_ptr<Terrain> makeTerrain(const std::string& name, int width, int length, const std::vector<int>& reds)
{
    // The terrain reads the file only while it is built.
    std::string file = writeRedImage(name, width, length, reds);
    TextureLoader loader;
    auto terrain = std::make_unique<Terrain>(file.c_str(), 8, 1.0f, &loader, nullptr);
    std::remove(file.c_str());
    return terrain;
}

TEST(Terrain, InterpolatedHeightInsideAndOutsideTheGrid)
{
    // 3 by 3 grid, row by row (z), reds chosen so heights differ everywhere.
    const std::vector<int> reds = {0, 20, 40, 60, 80, 100, 120, 130, 140};
    auto terrain = makeTerrain("interp", 3, 3, reds);
    auto h = [&](int x, int z) { return heightOf(reds[static_cast<size_t>(z) * 3 + x]); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float x, z, expected;
    } cases[] = {
        {0, 0, h(0, 0)},
        {1, 2, h(1, 2)},
        {2, 1, h(2, 1)},
        {2, 2, h(2, 2)},
        {0.5f, 0, (h(0, 0) + h(1, 0)) / 2},
        {0, 0.5f, (h(0, 0) + h(0, 1)) / 2},
        {0.5f, 0.5f, (h(0, 0) + h(1, 0) + h(0, 1) + h(1, 1)) / 4},
        {1.5f, 1.5f, (h(1, 1) + h(2, 1) + h(1, 2) + h(2, 2)) / 4},
        // Past the far edges: the far corner or the far edge.
        {5, 7, h(2, 2)},
        {1e9f, 1e9f, h(2, 2)},
        {2.5f, 1, h(2, 1)},
        // Negative coordinates move onto the near edge first.
        {-3, 0.5f, (h(0, 0) + h(0, 1)) / 2},
        {0.5f, -1e9f, (h(0, 0) + h(1, 0)) / 2},
        {nan, nan, h(0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_NEAR(terrain->interpolatedHeight(c.x, c.z), c.expected, 1e-5f);
    }
    EXPECT_EQ(terrain->getHeight(-1, 99), h(0, 2));
}

TEST(Terrain, FlatGridNormalsPointUpAndSumTheirNeighbours)
{
    auto terrain = makeTerrain("flat", 6, 5, std::vector<int>(30, 100));
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 6; ++x)
        {
            Vector3 n = terrain->getNormal(x, z);
            EXPECT_EQ(n.x(), 0.0f);
            EXPECT_EQ(n.z(), 0.0f);
            EXPECT_GT(n.y(), 0.0f);
        }
    // Two steps from every edge: own sum (0, 4, 0) plus half of four sums of 4.
    EXPECT_FLOAT_EQ(terrain->getNormal(2, 2).y(), 12.0f);
    // A corner: one product of its own plus half of two edge points' two.
    EXPECT_FLOAT_EQ(terrain->getNormal(0, 0).y(), 3.0f);
}

TEST(Terrain, StripRunsSerpentineOverTheRows)
{
    const std::vector<int> reds = {0, 10, 20, 30, 40, 50, 60, 70, 80};
    auto terrain = makeTerrain("strip", 3, 3, reds);
    const std::vector<float>& v = terrain->vertexArray();
    ASSERT_EQ(v.size(), 6u * 3 * 2);
    ASSERT_EQ(terrain->normalArray().size(), v.size());
    // Grid points in drawing order: row 0 left to right, row 1 right to left.
    const int order[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1},
                            {2, 2}, {2, 1}, {1, 2}, {1, 1}, {0, 2}, {0, 1}};
    for (int i = 0; i < 12; ++i)
    {
        int x = order[i][0], z = order[i][1];
        SCOPED_TRACE(i);
        EXPECT_EQ(v[3 * i], static_cast<float>(x));
        EXPECT_FLOAT_EQ(v[3 * i + 1], heightOf(reds[static_cast<size_t>(z) * 3 + x]));
        EXPECT_EQ(v[3 * i + 2], static_cast<float>(z));
    }
}

TEST(Terrain, SetHeightRefreshesNormalsButNotTheStoredStrip)
{
    auto terrain = makeTerrain("edit", 4, 4, std::vector<int>(16, 100));
    const float before = terrain->vertexArray()[1];
    Vector3 flat = terrain->getNormal(1, 1);
    terrain->setHeight(2, 1, 5.0f);
    EXPECT_EQ(terrain->getHeight(2, 1), 5.0f);
    Vector3 tilted = terrain->getNormal(1, 1);
    EXPECT_LT(tilted.x(), 0.0f);
    EXPECT_NE(tilted.y(), flat.y());
    EXPECT_EQ(terrain->vertexArray()[1], before);
    // Points outside the grid are ignored.
    terrain->setHeight(-1, 0, 9.0f);
    terrain->setHeight(4, 4, 9.0f);
    EXPECT_EQ(terrain->getHeight(3, 3), heightOf(100));
}

TEST(Terrain, SetWidthAndLengthKeepToTheGridThatWasRead)
{
    // 3 by 2 grid, every height different.
    const std::vector<int> reds = {0, 20, 40, 60, 80, 100};
    auto terrain = makeTerrain("size", 3, 2, reds);
    const struct
    {
        int width, length, expectedWidth, expectedLength;
    } cases[] = {{2, 2, 2, 2}, {3, 2, 3, 2}, {9, 9, 3, 2}, {1, 0, 2, 2}, {-5, 1 << 30, 2, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " by " << c.length);
        terrain->setWidth(c.width);
        terrain->setLength(c.length);
        EXPECT_EQ(terrain->getWidth(), c.expectedWidth);
        EXPECT_EQ(terrain->getLength(), c.expectedLength);
        // Lookups stop at the last column and row in use.
        EXPECT_EQ(terrain->getHeight(100, 100),
                  heightOf(reds[static_cast<size_t>(c.expectedLength - 1) * 3 + c.expectedWidth - 1]));
        EXPECT_EQ(terrain->interpolatedHeight(100, 0), heightOf(reds[static_cast<size_t>(c.expectedWidth - 1)]));
    }
    // The normals follow the narrower grid: a flat 2 by 2 corner of a grid
    // that is not flat.
    terrain->setWidth(2);
    terrain->setHeight(1, 0, terrain->getHeight(0, 0));
    terrain->setHeight(0, 1, terrain->getHeight(0, 0));
    terrain->setHeight(1, 1, terrain->getHeight(0, 0));
    const Vector3 n = terrain->getNormal(1, 1);
    EXPECT_EQ(n.x(), 0.0f);
    EXPECT_EQ(n.z(), 0.0f);
    EXPECT_GT(n.y(), 0.0f);
}

TEST(Terrain, WorldPositionsUseIntegerHalvesWhileTheDrawnGridIsCentred)
{
    // Odd sizes agree; an even size looks up half a cell beside the drawn point.
    const struct
    {
        int size;
        float lookupShift, drawnOffset;
    } cases[] = {{3, 1.0f, -1.0f}, {4, 2.0f, -1.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        std::vector<int> reds;
        for (int i = 0; i < c.size * c.size; ++i)
            reds.push_back(10 * i % 140);
        auto terrain = makeTerrain("centre", c.size, c.size, reds);
        EXPECT_EQ(terrain->worldHeight(0.0f, 0.0f), terrain->interpolatedHeight(c.lookupShift, c.lookupShift));
        EXPECT_EQ(terrain->worldHeight(-0.5f, 0.25f),
                  terrain->interpolatedHeight(c.lookupShift - 0.5f, c.lookupShift + 0.25f));
        Vector3 offset = terrain->drawnGridOffset();
        EXPECT_EQ(offset.x(), c.drawnOffset);
        EXPECT_EQ(offset.y(), 0.0f);
        EXPECT_EQ(offset.z(), c.drawnOffset);
    }
}

std::string writeBytes(const std::string& name, const std::string& bytes)
{
    const std::string path = testImagePath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(TerrainDeathTest, UnusableHeightMapsEndTheProgramSayingWhatIsWrongWithTheFile)
{
    // Each message names the file and its own fault: only a file too large
    // quotes the limit.
    const std::string tooLarge = "is larger than the 2049 by 2049 pixels the game takes";
    const std::string notAnImage = "is not an image the game can read";
    const std::string fifo = testImagePath("level.png");
    if (mkfifo(fifo.c_str(), 0600) != 0)
        FAIL() << "cannot make the FIFO " << fifo;
    // A 4-bit map cut to its first quarter, which the image library would
    // fill out with bytes nobody wrote.
    const std::vector<uint8_t> fourBit = uncompressedBmp(128, 128, 4);
    const struct
    {
        std::string file;
        std::string fault;
    } cases[] = {
        {"/nonexistent/level1.png", "cannot be opened"},
        {writeBytes("cut.bmp", std::string(fourBit.begin(), fourBit.begin() + 2077)), "is cut short"},
        {writeBytes("empty.png", ""), notAnImage},
        {writeBytes("garbage.png", "not an image at all"), notAnImage},
        {writeGreyImage("wide", kMaxHeightMapSide + 1, 2, std::vector<int>(2 * kMaxHeightMapSide + 2, 0)), tooLarge},
        {writeGreyPng("long", 2, kMaxHeightMapSide + 1, 0), tooLarge},
        {writeOverlongPng("overlong", 65536), "holds more image data than an image of its size can need"},
        {writeIndexedBmp("short_palette", 16, 16, 1, 1, 5), "has pixels that index past the end of its palette"},
        {writeRedImage("tiny", 1, 5, {0, 0, 0, 0, 0}), "is 1 by 5 pixels; the terrain needs at least 2 by 2"},
        {fifo, "is not a regular file"},
    };
    TextureLoader loader;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A load that waits on the FIFO is let go, and then says something else.
        EXPECT_EXIT(waitedOnFifo(fifo, [&] { Terrain(c.file.c_str(), 8, 1.0f, &loader, nullptr); }),
                    testing::ExitedWithCode(1), "^The height map \"" + c.file + "\" " + c.fault + "\n$");
        std::remove(c.file.c_str());
    }
}

} // namespace
