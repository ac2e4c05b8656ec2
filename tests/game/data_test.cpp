// The committed data files are exactly what the generator writes: it is run
// into a temporary folder and every file it makes is compared byte for byte.
#include "texture_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GameData, GeneratorReproducesTheCommittedFiles)
{
    const fs::path source = KORVALEN_SOURCE_DIR;
    fs::path out = fs::temp_directory_path() / ("korvalen-data-" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::string command = "python3 '" + (source / "tools" / "make_data.py").string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out))
    {
        if (!entry.is_regular_file())
            continue;
        ++files;
        fs::path relative = fs::relative(entry.path(), out);
        fs::path committed = source / "data" / relative;
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::exists(committed));
        EXPECT_TRUE(readFile(entry.path()) == readFile(committed)) << "differs from the generator's output";
    }
    EXPECT_GT(files, 0);
    fs::remove_all(out);
}

TEST(GameData, LevelHasWalkableStartsInsideARimOfWalls)
{
    const std::string file = std::string(KORVALEN_SOURCE_DIR) + "/data/terrains/level1.png";
    TextureLoader loader;
    float** heights = nullptr;
    int width = 0, length = 0, scale = 8;
    ASSERT_TRUE(loader.loadHeightMap(file.c_str(), &heights, &width, &length, &scale));
    ASSERT_EQ(width, 257);
    ASSERT_EQ(length, 257);
    // World (x, z) is grid (x + 128, z + 128): the player, the three ghosts
    // and the landmark stand on open ground with room round them.
    const int places[][2] = {{0, 0}, {5, 50}, {100, -89}, {-70, -29}, {-68, 40}};
    for (const auto& p : places)
        for (int dz = -4; dz <= 4; ++dz)
            for (int dx = -4; dx <= 4; ++dx)
                EXPECT_LE(heights[p[1] + dz + 128][p[0] + dx + 128], 6.0f) << p[0] << ", " << p[1];
    // Rows are not flipped: the wall from (20, 70) to (70, 70) lies at z = +70.
    EXPECT_GT(heights[70 + 128][45 + 128], 6.0f);
    EXPECT_LE(heights[-70 + 128][45 + 128], 6.0f);
    int walls = 0, lowest = 0;
    for (int z = 0; z < length; ++z)
        for (int x = 0; x < width; ++x)
        {
            bool rim = x == 0 || z == 0 || x == width - 1 || z == length - 1;
            if (rim)
                EXPECT_GT(heights[z][x], 6.0f) << x << ", " << z;
            else if (heights[z][x] > 6.0f)
                ++walls;
            else if (heights[z][x] < -3.0f)
                ++lowest;
        }
    // Interior walls and deep slopes exist besides the rim.
    EXPECT_GT(walls, 4 * 257 * 4);
    EXPECT_GT(lowest, 0);
    freeHeightGrid(heights, length);
}

} // namespace
