// The fixture script's ghost scene as a game would find it: "ghost.fbx" in
// a folder of its own with its TGA texture beside it, made the working
// directory (the texture is named relative to it) while the object lives.
#pragma once

#include "foundation/tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

class GhostFolder
{
public:
    GhostFolder()
    {
        std::ifstream in(std::string(KORVALEN_FBX_FIXTURES_DIR) + "/scene_ghost_6100_le.fbx", std::ios::binary);
        std::ofstream(mFolder.Path() + "/ghost.fbx", std::ios::binary) << in.rdbuf();
        mkdir((mFolder.Path() + "/textures").c_str(), 0700);
        // A 2 x 1 24-bit TGA stored top to bottom.
        const unsigned char tga[18 + 6] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x20, 1, 2, 3, 4, 5, 6};
        std::ofstream(mFolder.Path() + "/textures/ghost.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(tga), sizeof tga);
        char* previous = getcwd(nullptr, 0);
        mPrevious = previous;
        free(previous);
        EXPECT_EQ(chdir(mFolder.Path().c_str()), 0);
    }
    ~GhostFolder() { EXPECT_EQ(chdir(mPrevious.c_str()), 0); }

private:
    TempFolder mFolder{"korvalen-model-"};
    std::string mPrevious;
};
