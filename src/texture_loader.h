// TextureLoader: the game's thin service over DevIL (with ILU and ILUT) that
// reads the terrain's height map into a grid of floats and loads the sky
// box's images into OpenGL textures. It holds no state of its own.
#pragma once

// The name loadTexture answers for an image it cannot load: all bits set.
constexpr unsigned int kNoTexture = ~0u;

// The widest and longest height map taken, in pixels. The terrain's grid,
// normals and strip arrays grow with the product of the sides: a larger map
// would take gigabytes and seconds before the first frame.
constexpr int kMaxHeightMapSide = 2049;

// Why a height map was refused.
enum class HeightMapFault
{
    None,
    // The file cannot be opened for reading (missing, or not allowed).
    CannotOpen,
    // The file opens but holds no image the library can decode (empty,
    // another kind of file, or cut short).
    NotAnImage,
    // The image is wider or longer than kMaxHeightMapSide.
    TooLarge,
};

class TextureLoader
{
public:
    TextureLoader();

    void initImageLibrary();

    // Reads an image into rows[height][width] of heights from each pixel's
    // red byte (walls above 140, else heightScale x (red/255 - 0.5)). The grid
    // is allocated with new[] and owned by the caller. Answers false, leaving
    // the outputs untouched, when the file cannot be read as an image or is
    // wider or longer than kMaxHeightMapSide; fault, when given, says which.
    bool loadHeightMap(const char* file, float*** heights, int* width, int* height, const int* heightScale,
                       HeightMapFault* fault = nullptr);

    // Loads an image into a new 2D texture with the given GL filter
    // (GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR or
    // GL_NEAREST_MIPMAP_NEAREST); answers kNoTexture when it cannot.
    unsigned int loadTexture(const char* file, int filter);

    void deleteTexture(unsigned int texture);
};

// Frees a grid made by TextureLoader::loadHeightMap.
void freeHeightGrid(float** heights, int rows);
