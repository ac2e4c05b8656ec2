// The life of a model's texture records: each owns its pixels and, once drawn,
// the OpenGL texture object they were uploaded into; the model deletes them
// all when it goes.
#include "texture_record.h"

#include "fbxfilesdk/foundation/kdynamicarray.h"

#include <GL/gl.h>

TextureRecord::~TextureRecord()
{
    if (glTexture != 0)
        glDeleteTextures(1, &glTexture);
    delete[] pixels;
}

void TextureRecordArray::DeleteAndClear(KPointerArray& records)
{
    for (int i = records.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<TextureRecord*>(records[i]);
        records[i] = nullptr;
    }
    records.Clear();
}

TextureRecord* TextureRecordArray::Find(const KPointerArray& records, const KFbxTexture* texture)
{
    for (int i = 0; i < records.GetCount(); ++i)
    {
        auto* record = static_cast<TextureRecord*>(records.GetAt(i));
        if (record && (record->texture == texture || record->alsoServes.count(texture) != 0))
            return record;
    }
    return nullptr;
}
