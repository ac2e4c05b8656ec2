// SkyBox: a large textured cube that follows the player. Its six faces are
// loaded in four filter settings at construction and compiled into display
// lists, so the F4 and F5 options only choose another list.
#pragma once

#include "maths.h"
#include "texture_loader.h"

class Player;

class SkyBox
{
public:
    enum
    {
        FaceCount = 6
    };
    enum TextureSet
    {
        LinearSet,
        NearestSet,
        LinearMipmapLinearSet,
        NearestMipmapNearestSet,
        SetCount
    };

    SkyBox(float edge, Player* player, TextureLoader* loader);

    // filter: 0 linear, 1 nearest; mipmap: 0 off, else the mipmapped sets.
    void draw(int filter, int mipmap) const;
    // The cube list that draw() calls for these options.
    unsigned int cubeList(int filter, int mipmap) const;

    void loadTextures();
    void buildBindLists(const unsigned int* textures, int count);
    void buildCubeLists();
    void drawCube(const unsigned int* textures) const;

    // Texture names of a set, in the face order +X, +Y, +Z, -X, -Y, -Z.
    const unsigned int* textures(TextureSet set) const { return mTextures[set]; }

private:
    float mEdge;
    unsigned int mCubeLists[SetCount] = {};
    unsigned int mTextures[SetCount][FaceCount] = {};
    Player* mPlayer;
    Vector3 mCentre;
    TextureLoader mImageLoader;
};
