// KFbxThumbnail: the small square preview image of a scene or a take (64 x 64
// or 128 x 128 pixels of 3 or 4 bytes), held as raw bytes that the readers
// fill from a "Thumbnail" block.
#ifndef FBXFILESDK_SCENE_KFBXTHUMBNAIL_H
#define FBXFILESDK_SCENE_KFBXTHUMBNAIL_H

#include <cstdint>

#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KFbxThumbnail : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxThumbnail, KFbxObject)

public:
    enum EDataFormat
    {
        eRGB_24 = 0, // any other value: 4 bytes per pixel
        eRGBA_32 = 1
    };
    enum EImageSize
    {
        eNOT_SET = 0,
        e64x64 = 64,
        e128x128 = 128
    };

    // The buffer always holds GetSizeInBytes() bytes, zeroed whenever it is
    // (re)made: a format change reallocates it too.
    void SetDataFormat(int32_t pDataFormat);
    int32_t GetDataFormat() const;
    // A size other than 64 or 128 leaves no image.
    void SetSize(int32_t pSize);
    int32_t GetSize() const;
    // Bytes per pixel times the pixel count; 0 without an image size.
    size_t GetSizeInBytes() const;
    // Null when there is no image (or its memory could not be had).
    uint8_t* GetImageData() const;

private:
    struct Record;
    // Replaces the buffer by a zeroed one of the current byte count.
    void Reallocate();

    KMemoryOwner<Record> mData;
};

#endif
