// Height-map terrain. Heights under world positions are looked up with the
// grid moved by W/2 and L/2 (integer halves) while the drawn grid is centred
// with (W-1)/2 and (L-1)/2, so even sizes look up half a cell aside.
#include "terrain.h"

#include "lighting.h"

#include <GL/gl.h>
#include <cstdlib>
#include <iostream>
#include <string>

// Reads the heights, checks the size, computes the normals, then builds both stored forms of the
// strip, so the display list and the vertex arrays hold the heights and normals as they stand at
// construction.
Terrain::Terrain(const char* heightMapFile, int heightScale, float scale, TextureLoader* loader, Frustum* frustum)
    : mScale(scale), mHeightScale(heightScale), mFileName(heightMapFile), mImageLoader(*loader), mFrustum(frustum)
{
    ImageFault fault = ImageFault::None;
    // The loader fills the height rows, the grid size and possibly the height scale; on failure
    // nothing is held, so the program exits without freeing.
    if (!mImageLoader.loadHeightMap(mFileName, &mHeights, &mWidth, &mLength, &mHeightScale, &fault))
    {
        std::cerr << "The height map \"" << mFileName << "\" " << imageFaultText(fault, kMaxHeightMapSide) << std::endl;
        std::exit(1);
    }
    if (mWidth < 2 || mLength < 2)
    {
        std::cerr << "The height map \"" << mFileName << "\" is " << mWidth << " by " << mLength
                  << " pixels; the terrain needs at least 2 by 2" << std::endl;
        // The grid was read, so its rows are freed before exiting.
        freeHeightGrid(mHeights, mLength);
        std::exit(1);
    }
    // The grid size is kept apart from mWidth and mLength, which setWidth and setLength may later
    // shrink.
    mGridWidth = mWidth;
    mGridLength = mLength;
    mNormals.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mLength), Vector3());
    computeNormals();

    // Normals are already valid here, so drawImmediate's lookups do not recompute them while the
    // list compiles.
    glNewList(mDisplayList, GL_COMPILE);
    drawImmediate();
    glEndList();

    // Each of the L-1 rows gives 2 vertices per column, 3 floats each: 4 by 3 points need 6 * 4 *
    // 2 = 48 floats.
    mVertexArray.reserve(6 * static_cast<size_t>(mWidth) * static_cast<size_t>(mLength - 1));
    mNormalArray.reserve(mVertexArray.capacity());
    forEachStripVertex([this](int x, int z) {
        mVertexArray.insert(mVertexArray.end(), {static_cast<float>(x), getHeight(x, z), static_cast<float>(z)});
        Vector3 n = getNormal(x, z);
        mNormalArray.insert(mNormalArray.end(), {n.x(), n.y(), n.z()});
    });

    mAmbient.set(0.1f, 0.18725f, 0.1745f);
    mDiffuse.set(0.396f, 0.74151f, 0.69102f);
    mSpecular.set(0.297254f, 0.30829f, 0.306678f);
    mShininess = 13.2f;
}

Terrain::~Terrain()
{
    // Freed by the row count as read, since setLength may have lowered mLength.
    freeHeightGrid(mHeights, mGridLength);
}

namespace {

int withinGrid(int size, int gridSize)
{
    // Bounds a requested size to between 2 and the grid's size: 1 gives 2, and 300 on a 256-wide
    // grid gives 256.
    return size < 2 ? 2 : (size > gridSize ? gridSize : size);
}

} // namespace

void Terrain::setWidth(int width)
{
    mWidth = withinGrid(width, mGridWidth);
    mNormalsValid = false;
}

void Terrain::setLength(int length)
{
    mLength = withinGrid(length, mGridLength);
    mNormalsValid = false;
}

int Terrain::clampX(int x) const
{
    return x < 0 ? 0 : (x > mWidth - 1 ? mWidth - 1 : x);
}

int Terrain::clampZ(int z) const
{
    return z < 0 ? 0 : (z > mLength - 1 ? mLength - 1 : z);
}

float Terrain::getHeight(int x, int z) const
{
    // Rows are indexed by z, columns by x.
    return mHeights[clampZ(z)][clampX(x)];
}

Vector3 Terrain::getNormal(int x, int z)
{
    // Recomputes first if a setter left the normals stale, which is why this lookup is not const.
    computeNormals();
    return mNormals[static_cast<size_t>(clampZ(z)) * mWidth + clampX(x)];
}

void Terrain::setHeight(int x, int z, float height)
{
    // Bounds are the part of the grid in use, not the size as read.
    if (x < 0 || x >= mWidth || z < 0 || z >= mLength)
        return;
    mHeights[z][x] = height;
    mNormalsValid = false;
}

void Terrain::computeNormals()
{
    if (mNormalsValid)
        return;
    const int w = mWidth, l = mLength;
    std::vector<Vector3> sums(static_cast<size_t>(w) * l);
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x)
        {
            float h0 = mHeights[z][x];
            // Edge points lack some neighbours; only pairs with both present add a face normal, so
            // a corner adds one and an interior point four.
            const bool hasPrevRow = z > 0;
            const bool hasNextRow = z < l - 1;
            const bool hasPrevCol = x > 0;
            const bool hasNextCol = x < w - 1;
            Vector3 prevRow, nextRow, prevCol, nextCol;
            if (hasPrevRow)
                prevRow.set(0.0f, mHeights[z - 1][x] - h0, -1.0f);
            if (hasNextRow)
                nextRow.set(0.0f, mHeights[z + 1][x] - h0, 1.0f);
            if (hasPrevCol)
                prevCol.set(-1.0f, mHeights[z][x - 1] - h0, 0.0f);
            if (hasNextCol)
                nextCol.set(1.0f, mHeights[z][x + 1] - h0, 0.0f);
            // Each pair is taken counter-clockwise seen from above, so every product points up.
            Vector3 sum;
            // On flat ground (0, 0, -1) cross (-1, 0, 0) gives (0, 1, 0).
            if (hasPrevRow && hasPrevCol)
                sum += prevRow.cross(prevCol).normalized();
            if (hasPrevCol && hasNextRow)
                sum += prevCol.cross(nextRow).normalized();
            if (hasNextRow && hasNextCol)
                sum += nextRow.cross(nextCol).normalized();
            if (hasNextCol && hasPrevRow)
                sum += nextCol.cross(prevRow).normalized();
            // The sums are unnormalised, so a point's weight grows with its number of faces.
            sums[static_cast<size_t>(z) * w + x] = sum;
        }
    // Smooth with half of each neighbour's sum; GL_NORMALIZE rescales later.
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x)
        {
            size_t i = static_cast<size_t>(z) * w + x;
            Vector3 n = sums[i];
            if (x > 0)
                n += sums[i - 1] * 0.5f;
            if (x < w - 1)
                n += sums[i + 1] * 0.5f;
            if (z > 0)
                n += sums[i - w] * 0.5f;
            if (z < l - 1)
                n += sums[i + w] * 0.5f;
            // A zero vector is replaced by straight up so that it never reaches GL_NORMALIZE.
            if (n.length() == 0.0f)
                n.set(0.0f, 1.0f, 0.0f);
            mNormals[i] = n;
        }
    mNormalsValid = true;
}

float Terrain::interpolatedHeight(float x, float z) const
{
    // Written so that a NaN position lands on the near edge too.
    if (!(x >= 0.0f))
        x = 0.0f;
    else if (x > static_cast<float>(mWidth - 1))
        x = static_cast<float>(mWidth - 1);
    if (!(z >= 0.0f))
        z = 0.0f;
    else if (z > static_cast<float>(mLength - 1))
        z = static_cast<float>(mLength - 1);

    // At the far edge the cell index is pulled back one so that ix + 1 stays in the grid: on a
    // 4-wide grid x = 3 gives ix = 2 and fx = 1, the height of column 3 exactly.
    int ix = static_cast<int>(x), iz = static_cast<int>(z);
    if (ix == mWidth - 1)
        ix = mWidth - 2;
    if (iz == mLength - 1)
        iz = mLength - 2;
    float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
    return (1.0f - fx) * ((1.0f - fz) * mHeights[iz][ix] + fz * mHeights[iz + 1][ix]) +
           fx * ((1.0f - fz) * mHeights[iz][ix + 1] + fz * mHeights[iz + 1][ix + 1]);
}

float Terrain::worldHeight(float x, float z) const
{
    // Integer halves: a 4-wide grid moves x by 2 while drawnGridOffset moves it by -1.5.
    return interpolatedHeight(x + static_cast<float>(mWidth / 2), z + static_cast<float>(mLength / 2));
}

Vector3 Terrain::drawnGridOffset() const
{
    return Vector3(-(static_cast<float>(mWidth) - 1.0f) / 2.0f, 0.0f, -(static_cast<float>(mLength) - 1.0f) / 2.0f);
}

template <class Visit>
void Terrain::forEachStripVertex(Visit visit) const
{
    // Even rows run left to right, odd rows right to left, so the whole grid
    // is one strip whose row changes add only zero-area triangles.
    for (int z = 0; z < mLength - 1; ++z)
    {
        // On a 3 by 3 grid row 0 ends at (2,0), (2,1) and row 1 starts at (2,2), (2,1), so the
        // turn repeats points and adds only zero-area triangles.
        if (z % 2 == 0)
        {
            for (int x = 0; x < mWidth; ++x)
            {
                visit(x, z);
                visit(x, z + 1);
            }
        }
        else
        {
            for (int x = mWidth - 1; x >= 0; --x)
            {
                visit(x, z + 1);
                visit(x, z);
            }
        }
    }
}

void Terrain::draw(int useVertexArrays, int useDisplayList)
{
    applyMaterial();
    // Vertex arrays win when both options are 1; immediate mode is drawn when neither is.
    if (useVertexArrays == 1)
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, mVertexArray.data());
        glNormalPointer(GL_FLOAT, 0, mNormalArray.data());
        // 2 vertices per column per row pair: 2 * W * (L-1), as forEachStripVertex emits.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * mWidth * (mLength - 1));
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    else if (useDisplayList == 1)
    {
        glCallList(mDisplayList);
    }
    else
    {
        drawImmediate();
    }
}

void Terrain::drawImmediate()
{
    glBegin(GL_TRIANGLE_STRIP);
    // Normals come from getNormal, so stale ones are recomputed here before drawing.
    forEachStripVertex([this](int x, int z) {
        Vector3 n = getNormal(x, z);
        glNormal3f(n.x(), n.y(), n.z());
        glVertex3f(static_cast<float>(x), getHeight(x, z), static_cast<float>(z));
    });
    glEnd();
}

void Terrain::applyMaterial() const
{
    ::applyMaterial(mAmbient, mDiffuse, mSpecular, mShininess);
}
