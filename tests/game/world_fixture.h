// A small world for the tests of the frame loop, input and ghosts: a flat
// 61 by 61 terrain (height -0.86 everywhere), a player at the origin and three
// ghosts far away, installed in the game's globals and removed afterwards,
// with a fake platform whose counter, cursor and windows the test sets.
#pragma once

#include "ghost.h"
#include "image_files.h"
#include "input.h"
#include "main/game.h"
#include "model.h"
#include "platform.h"
#include "player.h"
#include "terrain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

// All state is static so the captureless lambdas in the table can read it; a test drives the
// game's queries by writing these fields directly between calls.
struct FakePlatform
{
    // Returned as they stand by the table's first two entries; reset sets both to 1000.
    static int64_t counter;
    static int64_t frequency;
    static WindowHandle foreground;
    static WindowHandle game;
    static int cursorX, cursorY;
    static int windowX, windowY, windowWidth, windowHeight;
    // Records every warp call in order, so a test can check how many warps happened and where they
    // went.
    static std::vector<std::pair<int, int>> warps;

    static const Platform& table()
    {
        // A function-local static is built once, so the pointer handed to setPlatform stays valid
        // for the rest of the program. The entries are matched to Platform's members by position,
        // so their order must follow its declaration.
        static const Platform p = {
            [] { return counter; },
            [] { return frequency; },
            [] { return foreground; },
            [] { return game; },
            [](int* x, int* y) {
                *x = cursorX;
                *y = cursorY;
            },
            [](int x, int y) {
                warps.emplace_back(x, y);
                // Warping also moves the reported cursor, so a cursor read after a warp sees the
                // warped position.
                cursorX = x;
                cursorY = y;
            },
            [](int* x, int* y, int* w, int* h) {
                *x = windowX;
                *y = windowY;
                *w = windowWidth;
                *h = windowHeight;
            },
        };
        return p;
    }
    // Called from SetUp so every test starts from the same values. With these defaults the
    // foreground handle (0) differs from the game handle (42).
    static void reset()
    {
        counter = 1000;
        frequency = 1000;
        foreground = 0;
        game = 42;
        cursorX = 300;
        cursorY = 200;
        windowX = 100;
        windowY = 50;
        windowWidth = 400;
        windowHeight = 300;
        warps.clear();
    }
};

// Inline definitions let several test files include this header without defining the statics
// twice.
inline int64_t FakePlatform::counter;
inline int64_t FakePlatform::frequency;
inline WindowHandle FakePlatform::foreground;
inline WindowHandle FakePlatform::game;
inline int FakePlatform::cursorX;
inline int FakePlatform::cursorY;
inline int FakePlatform::windowX;
inline int FakePlatform::windowY;
inline int FakePlatform::windowWidth;
inline int FakePlatform::windowHeight;
inline std::vector<std::pair<int, int>> FakePlatform::warps;

class WorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FakePlatform::reset();
        // The previous table is kept so TearDown can put it back.
        mPrevious = setPlatform(&FakePlatform::table());
        // The image holds 61 * 61 samples, all equal to 100.
        mFile = writeRedImage("world", 61, 61, std::vector<int>(61 * 61, 100));
        TextureLoader loader;
        mTerrain = std::make_unique<Terrain>(mFile.c_str(), 8, 1.0f, &loader, nullptr);
        mPlayer = std::make_unique<Player>(&mModel, mTerrain.get());
        // The ghosts differ only in their id (1 to 3) and their third argument (100, 110, 120).
        for (int i = 0; i < 3; ++i)
            mGhosts[i] =
                std::make_unique<Ghost>(i + 1, mPlayer.get(), 100.0f + 10 * i, 5.0f, 100.0f, 0.2f, &mModel, 2, 1.0f);
        gPlayer = mPlayer.get();
        gTerrain = mTerrain.get();
        gGhost1 = mGhosts[0].get();
        gGhost2 = mGhosts[1].get();
        gGhost3 = mGhosts[2].get();
        // These game globals are reset here because they would otherwise carry over from the
        // previous test.
        gPlayerDead = false;
        gGameWindow = 0;
        gMouseLookReady = false;
        gLastCursorX = gLastCursorY = 0.0f;
        gGhostBobOffset = 1.0f;
        gGhostBobUp = false;
    }
    void TearDown() override
    {
        // The globals are cleared before the unique_ptr members destroy the objects they point to,
        // so none is left dangling.
        gPlayer = nullptr;
        gTerrain = nullptr;
        gGhost1 = gGhost2 = gGhost3 = nullptr;
        setPlatform(mPrevious);
        std::remove(mFile.c_str());
    }

    const Platform* mPrevious = nullptr;
    std::string mFile;
    // Declared before the terrain, player and ghosts so it is destroyed after them. Members are
    // destroyed in reverse order: ghosts, then the player they point to, then the terrain the
    // player uses.
    Model mModel;
    std::unique_ptr<Terrain> mTerrain;
    std::unique_ptr<Player> mPlayer;
    std::unique_ptr<Ghost> mGhosts[3];
};
