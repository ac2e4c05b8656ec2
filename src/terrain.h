// Terrain: the height-map ground the player and ghosts stand on. Heights come
// from the red channel of an image; the grid is drawn as one serpentine
// triangle strip in immediate mode, from display list 100 or from vertex
// arrays, and answers bilinear heights for any position.
#pragma once

#include "maths.h"
#include "texture_loader.h"

#include <vector>

class Frustum;

class Terrain
{
public:
    // Exits the program with code 1, naming the file and its fault, when the height map
    // cannot be read, is larger than kMaxHeightMapSide on a side, or is
    // smaller than 2 by 2 points.
    Terrain(const char* heightMapFile, int heightScale, float scale, TextureLoader* loader, Frustum* frustum);
    ~Terrain();
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    int getWidth() const { return mWidth; }
    int getLength() const { return mLength; }
    float getScale() const { return mScale; }
    int getHeightScale() const { return mHeightScale; }
    void setScale(float scale) { mScale = scale; }
    void setHeightScale(int heightScale) { mHeightScale = heightScale; }
    // The part of the grid in use, from its first column or row: kept between
    // 2 and the size the height map gave, so no lookup leaves the heights
    // read. Invalidates the normals like setHeight.
    void setWidth(int width);
    void setLength(int length);

    // Grid lookups; coordinates outside the grid are taken at its nearest edge.
    float getHeight(int x, int z) const;
    Vector3 getNormal(int x, int z);
    // Ignores points outside the grid. Invalidates the normals only: the
    // display list and arrays keep the heights they were built with.
    void setHeight(int x, int z, float height);

    void computeNormals();
    // Bilinear height at grid coordinates, clamped into the grid.
    float interpolatedHeight(float x, float z) const;
    // The height under a world position: world (x, z) is grid
    // (x + W/2, z + L/2), with integer halves.
    float worldHeight(float x, float z) const;
    // The translation that centres the drawn grid on the world origin:
    // (-(W-1)/2, 0, -(L-1)/2).
    Vector3 drawnGridOffset() const;

    void draw(int useVertexArrays, int useDisplayList);
    void drawImmediate();
    void applyMaterial() const;

    // The strip as stored for the vertex-array mode: 3 floats per vertex.
    const std::vector<float>& vertexArray() const { return mVertexArray; }
    const std::vector<float>& normalArray() const { return mNormalArray; }

    static constexpr unsigned int kDisplayList = 100;

private:
    int clampX(int x) const;
    int clampZ(int z) const;
    // Calls visit(x, z) for every vertex of the strip, in drawing order.
    template <class Visit>
    void forEachStripVertex(Visit visit) const;

    int mWidth = 0;
    int mLength = 0;
    // The size of the height grid as read, which the heights are freed by.
    int mGridWidth = 0;
    int mGridLength = 0;
    float mScale;
    int mHeightScale;
    float** mHeights = nullptr;
    std::vector<Vector3> mNormals;
    const char* mFileName;
    bool mNormalsValid = false;
    TextureLoader mImageLoader;
    Frustum* mFrustum;
    Vector3 mAmbient, mDiffuse, mSpecular;
    float mShininess;
    unsigned int mDisplayList = kDisplayList;
    std::vector<float> mVertexArray;
    std::vector<float> mNormalArray;
};
