// TextureLoader: the game's thin service over DevIL (with ILU and ILUT) that
// reads the terrain's height map into a grid of floats and loads the sky
// box's images into OpenGL textures. It holds no state of its own.
#pragma once

#include "image_file.h"

// The name loadTexture answers for an image it cannot load: all bits set.
constexpr unsigned int kNoTexture = ~0u;

// The widest and longest height map taken, in pixels. The terrain's grid,
// normals and strip arrays grow with the product of the sides: a larger map
// would take gigabytes and seconds before the first frame.
constexpr int kMaxHeightMapSide = 2049;

// The widest and longest image loadTexture takes, in pixels: sixteen times
// the game's own 128-pixel sky faces. Each face becomes four textures with
// mipmaps, so six faces at this size already take about half a gigabyte.
constexpr int kMaxLoadedTextureSide = 2048;

class TextureLoader
{
public:
    TextureLoader();

    void initImageLibrary();

    // Reads an image into rows[height][width] of heights from each pixel's
    // red byte (walls above 140, else heightScale x (red/255 - 0.5)). The grid
    // is allocated with new[] and owned by the caller. Answers false, leaving
    // the outputs untouched, when the file is not a regular file, cannot be
    // read as an image or is wider or longer than kMaxHeightMapSide; fault,
    // when given, says which.
    bool loadHeightMap(const char* file, float*** heights, int* width, int* height, const int* heightScale,
                       ImageFault* fault = nullptr);

    // Loads an image into a new 2D texture with the given GL filter
    // (GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR or
    // GL_NEAREST_MIPMAP_NEAREST); answers kNoTexture, and makes no texture,
    // when the file is not a regular file, cannot be read as an image or is
    // wider or longer than kMaxLoadedTextureSide; fault, when given, says which.
    unsigned int loadTexture(const char* file, int filter, ImageFault* fault = nullptr);

    void deleteTexture(unsigned int texture);
};

// Frees a grid made by TextureLoader::loadHeightMap.
void freeHeightGrid(float** heights, int rows);
