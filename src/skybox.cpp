// Sky-box construction and drawing. Each texture also gets a display list of
// the same name that only binds it; the cube lists call those between faces.
// A face whose image cannot be loaded binds an empty texture and shows white,
// and standard error names the face and why.
#include "skybox.h"

#include "player.h"

#include <GL/gl.h>
#include <iostream>

namespace {

const char* const kFaceFiles[SkyBox::FaceCount] = {
    "textures/skyboxPosX.bmp", "textures/skyboxPosY.bmp", "textures/skyboxPosZ.bmp",
    "textures/skyboxNegX.bmp", "textures/skyboxNegY.bmp", "textures/skyboxNegZ.bmp",
};

enum
{
    PosX,
    PosY,
    PosZ,
    NegX,
    NegY,
    NegZ
};

struct FaceVertex
{
    float s, t, x, y, z;
};

struct Face
{
    int texture;
    float nx, ny, nz;
    FaceVertex v[4];
};

// Positions in half edges; every face is counter-clockwise seen from inside.
const Face kFaces[SkyBox::FaceCount] = {
    {PosZ, 0, 0, 1, {{0, 1, -1, 1, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, -1, 1}, {0, 0, -1, -1, 1}}},
    {PosX, 1, 0, 0, {{0, 0, 1, -1, 1}, {0, 1, 1, 1, 1}, {1, 1, 1, 1, -1}, {1, 0, 1, -1, -1}}},
    {NegZ, 0, 0, -1, {{0, 0, 1, -1, -1}, {0, 1, 1, 1, -1}, {1, 1, -1, 1, -1}, {1, 0, -1, -1, -1}}},
    {NegX, -1, 0, 0, {{0, 1, -1, 1, -1}, {1, 1, -1, 1, 1}, {1, 0, -1, -1, 1}, {0, 0, -1, -1, -1}}},
    {PosY, 0, 1, 0, {{0, 1, 1, 1, -1}, {1, 1, 1, 1, 1}, {1, 0, -1, 1, 1}, {0, 0, -1, 1, -1}}},
    {NegY, 0, -1, 0, {{1, 0, 1, -1, -1}, {0, 0, -1, -1, -1}, {0, 1, -1, -1, 1}, {1, 1, 1, -1, 1}}},
};

} // namespace

SkyBox::SkyBox(float edge, Player* player, TextureLoader* loader) : mEdge(edge), mPlayer(player), mImageLoader(*loader)
{
    buildCubeLists();
}

void SkyBox::loadTextures()
{
    // Load order: linear, nearest, nearest-mipmap-nearest, linear-mipmap-linear.
    const struct
    {
        TextureSet set;
        int filter;
    } loads[SetCount] = {{LinearSet, GL_LINEAR},
                         {NearestSet, GL_NEAREST},
                         {NearestMipmapNearestSet, GL_NEAREST_MIPMAP_NEAREST},
                         {LinearMipmapLinearSet, GL_LINEAR_MIPMAP_LINEAR}};
    // A face that fails its first load fails them all: it is named once and
    // not read again.
    bool failed[FaceCount] = {};
    for (const auto& load : loads)
        for (int face = 0; face < FaceCount; ++face)
        {
            ImageFault fault = ImageFault::None;
            mTextures[load.set][face] =
                failed[face] ? kNoTexture : mImageLoader.loadTexture(kFaceFiles[face], load.filter, &fault);
            if (mTextures[load.set][face] == kNoTexture && !failed[face])
            {
                failed[face] = true;
                std::cerr << "The sky face \"" << kFaceFiles[face] << "\" "
                          << imageFaultText(fault, kMaxLoadedTextureSide) << "; it is drawn white" << std::endl;
            }
        }
    for (int set = 0; set < SetCount; ++set)
        buildBindLists(mTextures[set], FaceCount);
}

void SkyBox::buildBindLists(const unsigned int* textures, int count)
{
    for (int i = 0; i < count; ++i)
    {
        glNewList(textures[i], GL_COMPILE);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glEndList();
    }
}

void SkyBox::buildCubeLists()
{
    mCentre = mPlayer->position();
    loadTextures();
    for (unsigned int& list : mCubeLists)
        list = glGenLists(1);
    for (int set = 0; set < SetCount; ++set)
    {
        glNewList(mCubeLists[set], GL_COMPILE);
        drawCube(mTextures[set]);
        glEndList();
    }
}

void SkyBox::drawCube(const unsigned int* textures) const
{
    const float h = mEdge / 2.0f;
    glCallList(textures[PosZ]);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < FaceCount; ++i)
    {
        const Face& face = kFaces[i];
        if (i > 0)
        {
            glEnd();
            glCallList(textures[face.texture]);
            glBegin(GL_QUADS);
        }
        glNormal3f(face.nx, face.ny, face.nz);
        for (const FaceVertex& v : face.v)
        {
            glTexCoord2f(v.s, v.t);
            glVertex3f(v.x * h, v.y * h, v.z * h);
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

unsigned int SkyBox::cubeList(int filter, int mipmap) const
{
    if (mipmap == 0)
        return mCubeLists[filter == 1 ? NearestSet : LinearSet];
    return mCubeLists[filter == 1 ? NearestMipmapNearestSet : LinearMipmapLinearSet];
}

void SkyBox::draw(int filter, int mipmap) const
{
    const Vector3& p = mPlayer->position();
    glPushMatrix();
    glTranslatef(p.x(), p.y(), p.z());
    glCallList(cubeList(filter, mipmap));
    glPopMatrix();
    // Leave no sky texture bound, so later uploads cannot land in one.
    glBindTexture(GL_TEXTURE_2D, 0);
}
