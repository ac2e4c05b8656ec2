// Height-map reading: red values to heights, walls, and images that are not
// 8-bit RGB (grey, paletted), are too large, cannot be read at all or are
// no regular files.
#include "fifo_guard.h"
#include "image_files.h"
#include "process_memory.h"
#include "texture_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

struct Grid
{
    float** rows = nullptr;
    int width = 0, height = 0;
    ~Grid() { freeHeightGrid(rows, height); }
};

bool load(const std::string& file, Grid& grid, int scale = 8)
{
    TextureLoader loader;
    return loader.loadHeightMap(file.c_str(), &grid.rows, &grid.width, &grid.height, &scale);
}

TEST(HeightMap, RedValuesBecomeHeightsAndWalls)
{
    const struct
    {
        int red;
        float low, high;
    } cases[] = {
        {0, -4.0f, -4.0f},           {127, 8.0f * (127.0f / 255.0f - 0.5f), 8.0f * (127.0f / 255.0f - 0.5f)},
        {140, 0.392157f, 0.392157f}, {141, 10.0f, 11.0f},
        {255, 10.0f, 11.0f},
    };
    std::vector<int> reds;
    for (const auto& c : cases)
        reds.push_back(c.red);
    std::string file = writeRedImage("reds", static_cast<int>(reds.size()), 1, reds);
    Grid grid;
    ASSERT_TRUE(load(file, grid));
    ASSERT_EQ(grid.width, 5);
    ASSERT_EQ(grid.height, 1);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(cases[i].red);
        EXPECT_GE(grid.rows[0][i], cases[i].low - 1e-5f);
        EXPECT_LE(grid.rows[0][i], cases[i].high + 1e-5f);
        if (cases[i].red > 140)
        {
            EXPECT_EQ(grid.rows[0][i], static_cast<float>(static_cast<int>(grid.rows[0][i])));
        }
    }
    std::remove(file.c_str());
}

TEST(HeightMap, RowsAreTakenInTheOrderTheImageGivesThem)
{
    std::string file = writeRedImage("rows", 2, 3, {0, 0, 255, 255, 0, 0});
    Grid grid;
    ASSERT_TRUE(load(file, grid));
    EXPECT_EQ(grid.rows[0][0], -4.0f);
    EXPECT_GE(grid.rows[1][1], 10.0f);
    EXPECT_EQ(grid.rows[2][0], -4.0f);
    std::remove(file.c_str());
}

TEST(HeightMap, GreyAndPalettedImagesAreReadAsRgb)
{
    // A grey image has one byte per pixel; read with an RGB stride it would
    // run past its data and mix neighbours.
    std::vector<int> greys(16 * 16, 0);
    greys[1] = 255;
    std::string grey = writeGreyImage("grey", 16, 16, greys);
    Grid g;
    ASSERT_TRUE(load(grey, g));
    EXPECT_EQ(g.width, 16);
    EXPECT_EQ(g.rows[0][0], -4.0f);
    EXPECT_GE(g.rows[0][1], 10.0f);
    EXPECT_EQ(g.rows[0][2], -4.0f);
    EXPECT_EQ(g.rows[15][15], -4.0f);

    std::string paletted = writePalettedImage("paletted", 5, 3, 0, 200, 200);
    Grid p;
    ASSERT_TRUE(load(paletted, p));
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.height, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(p.rows[r][c], -4.0f) << r << ", " << c;
    std::remove(grey.c_str());
    std::remove(paletted.c_str());
}

TEST(HeightMap, UnreadableFilesAnswerFalseAndLeaveTheOutputs)
{
    std::string garbage = testImagePath("garbage.png");
    FILE* f = std::fopen(garbage.c_str(), "wb");
    std::fputs("not an image", f);
    std::fclose(f);
    for (const std::string& file : {std::string("/nonexistent/level.png"), garbage})
    {
        Grid grid;
        grid.width = -7;
        EXPECT_FALSE(load(file, grid)) << file;
        EXPECT_EQ(grid.rows, nullptr);
        EXPECT_EQ(grid.width, -7);
        grid.width = 0;
    }
    std::remove(garbage.c_str());
}

TEST(HeightMap, SidesAboveTheLimitAreRefusedBeforeAnyGridIsMade)
{
    const struct
    {
        int width, height;
        bool taken;
    } cases[] = {
        {kMaxHeightMapSide, 2, true},
        {2, kMaxHeightMapSide, true},
        {kMaxHeightMapSide + 1, 2, false},
        {2, kMaxHeightMapSide + 1, false},
    };
    for (const auto& c : cases)
    {
        // A PNG's size is checked in its header, any other format's once decoded.
        const std::string files[] = {
            writeGreyImage("limit", c.width, c.height, std::vector<int>(c.width * c.height, 0)),
            writeGreyPng("limit", c.width, c.height, 0)};
        for (const std::string& file : files)
        {
            SCOPED_TRACE(testing::Message() << file << " " << c.width << " by " << c.height);
            Grid grid;
            grid.width = -7;
            EXPECT_EQ(load(file, grid), c.taken);
            EXPECT_EQ(grid.rows != nullptr, c.taken);
            EXPECT_EQ(grid.width, c.taken ? c.width : -7);
            std::remove(file.c_str());
        }
    }
}

TEST(HeightMap, AnOversizedPngIsRefusedWithoutDecodingIt)
{
    // 4097 by 4097 grey pixels: 16 MB decoded, a few kilobytes on disk. The
    // refusal must come from the file's header, so the peak memory of the
    // process (reset just before) stays far below the image's size.
    const std::string file = writeGreyPng("oversized", 2 * kMaxHeightMapSide - 1, 2 * kMaxHeightMapSide - 1, 0);
    if (!resetPeakMemory())
    {
        std::remove(file.c_str());
        GTEST_SKIP() << "the peak memory of the process cannot be reset here";
    }
    const long before = statusKilobytes("VmRSS:");
    ASSERT_GT(before, 0);
    Grid grid;
    EXPECT_FALSE(load(file, grid));
    EXPECT_LT(statusKilobytes("VmHWM:") - before, 4096);
    std::remove(file.c_str());
}

TEST(HeightMap, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string fifo = testImagePath("level.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Grid grid;
    ImageFault fault = ImageFault::None;
    bool loaded = true;
    const bool waited = waitedOnFifo(fifo, [&] {
        TextureLoader loader;
        int scale = 8;
        loaded = loader.loadHeightMap(fifo.c_str(), &grid.rows, &grid.width, &grid.height, &scale, &fault);
    });
    std::remove(fifo.c_str());
    EXPECT_FALSE(waited) << "the height map's open waited for a writer";
    EXPECT_FALSE(loaded);
    EXPECT_EQ(fault, ImageFault::NotRegularFile);
}

} // namespace
