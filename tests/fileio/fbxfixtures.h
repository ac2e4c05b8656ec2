// The FBX files that tools/make_fbx_fixtures.py writes into the build tree,
// listed by its index: name, version, form and layout of each.
#ifndef TESTS_FILEIO_FBXFIXTURES_H
#define TESTS_FILEIO_FBXFIXTURES_H

#include <fstream>
#include <string>
#include <vector>

namespace fbxfixtures {
struct Fixture
{
    std::string mName;
    int mVersion = 0;
    // "binary-le", "binary-be" or "ascii".
    std::string mForm;
    // "new" (Definitions, Objects, Connections) or "old" (models at the top level).
    std::string mLayout;

    bool IsBinary() const { return mForm != "ascii"; }
};

inline std::string Path(const std::string& pName)
{
    return std::string(KORVALEN_FBX_FIXTURES_DIR) + "/" + pName;
}

inline std::vector<Fixture> All()
{
    std::vector<Fixture> lFixtures;
    std::ifstream lIndex(Path("index.txt"));
    Fixture lFixture;
    while (lIndex >> lFixture.mName >> lFixture.mVersion >> lFixture.mForm >> lFixture.mLayout)
    {
        lFixtures.push_back(lFixture);
    }
    return lFixtures;
}

// The scenes the script writes in several versions and forms, listed by
// "scenes.txt": file name, version, form and the scene it holds.
struct SceneFile
{
    std::string mName;
    int mVersion = 0;
    std::string mForm;
    std::string mScene;
};

inline std::vector<SceneFile> SceneFiles()
{
    std::vector<SceneFile> lFiles;
    std::ifstream lIndex(Path("scenes.txt"));
    SceneFile lFile;
    while (lIndex >> lFile.mName >> lFile.mVersion >> lFile.mForm >> lFile.mScene)
    {
        lFiles.push_back(lFile);
    }
    return lFiles;
}

inline Fixture Named(const std::string& pName)
{
    for (const Fixture& lFixture : All())
    {
        if (lFixture.mName == pName)
        {
            return lFixture;
        }
    }
    return Fixture();
}
} // namespace fbxfixtures

#endif
