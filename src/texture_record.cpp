// The life of a model's texture records: each owns its pixels and, once drawn,
// the OpenGL texture object they were uploaded into.
#include "texture_record.h"

#include <GL/gl.h>

TextureRecord::~TextureRecord()
{
    if (glTexture != 0)
        glDeleteTextures(1, &glTexture);
    delete[] pixels;
}
