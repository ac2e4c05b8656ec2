// One texture file of a model, loaded for drawing: its pixels as 24-bit
// blue-green-red values, rows from the bottom of the picture up, and the scene
// textures it serves, by which the mesh drawing finds it. Every scene texture
// that names the same file is served by the one record.
#pragma once

#include "image_file.h"

#include <cstdint>
#include <unordered_set>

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
    // The first texture the file was loaded for.
    KFbxTexture* texture = nullptr;
    // The further textures naming the same file, drawn with these pixels
    // and the same texture object.
    std::unordered_set<const KFbxTexture*> alsoServes;
    // The file the pixels were read from.
    ImageFileIdentity file;
    // The OpenGL texture object holding the pixels, made on the first textured
    // draw; 0 until then.
    unsigned int glTexture = 0;
};

namespace TextureRecordArray {
// Deletes every record the array lists, last first, then empties the array.
void DeleteAndClear(KPointerArray& records);
// The record serving the texture (as its first or a further one), or null.
TextureRecord* Find(const KPointerArray& records, const KFbxTexture* texture);
} // namespace TextureRecordArray
