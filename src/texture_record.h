// One texture of a model, loaded for drawing: its pixels as 24-bit
// blue-green-red values, rows from the bottom of the picture up, and the scene
// texture it serves, by which the mesh drawing finds it.
#pragma once

#include <cstdint>

class KFbxTexture;
class KPointerArray;

struct TextureRecord
{
    TextureRecord() = default;
    // Frees the pixels and the texture object, when one was made.
    ~TextureRecord();
    TextureRecord(const TextureRecord&) = delete;
    TextureRecord& operator=(const TextureRecord&) = delete;

    uint32_t width = 0;
    uint32_t height = 0;
    // width * height * 3 bytes, owned.
    unsigned char* pixels = nullptr;
    KFbxTexture* texture = nullptr;
    // The OpenGL texture object holding the pixels, made on the first textured
    // draw; 0 until then.
    unsigned int glTexture = 0;
};

namespace TextureRecordArray {
// Deletes every record the array lists, last first, then empties the array.
void DeleteAndClear(KPointerArray& records);
// The first record serving the texture, or null.
TextureRecord* Find(const KPointerArray& records, const KFbxTexture* texture);
} // namespace TextureRecordArray
