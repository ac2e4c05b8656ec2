// KFbxMediaImage and KFbxImageConverter: images embedded in FBX files are
// written out as TIFF files; the converter decodes such a file into an image
// record and writes a record back as an uncompressed (or Deflate) TIFF, or
// hands it to a conversion function registered for a file extension.
#ifndef FBXFILESDK_FILEIO_KFBXIMAGECONVERTER_H
#define FBXFILESDK_FILEIO_KFBXIMAGECONVERTER_H

#include <cstdint>

#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kstringkeytable.h"
#include "fbxfilesdk/object/kfbxobject.h"

// Pixels row after row from the top, each pixel's samples in order, rows
// without padding.
class KFbxMediaImage
{
public:
    enum EFormat
    {
        eRGB = 0,
        eYCbCr = 1
    };

    KFbxMediaImage();
    ~KFbxMediaImage();
    KFbxMediaImage(const KFbxMediaImage&) = delete;
    KFbxMediaImage& operator=(const KFbxMediaImage&) = delete;

    // Stores the sizes and forgets (frees) the pixels; with pAllocate, a
    // value out of range, a size above the bound or a failed allocation
    // leaves the record invalid and without pixels.
    void Init(int32_t pWidth, int32_t pHeight, bool pAllocate, int pFormat, int pBytesPerPixel);
    void SetName(const KString& pName) { mName = pName; }
    KString GetName() const { return mName; }

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int GetFormat() const { return mFormat; }
    int GetBytesPerPixel() const { return mBytesPerPixel; }
    uint8_t* GetData() const { return mData; }
    bool IsValid() const { return mValid; }
    // Bytes of pixel data the sizes describe.
    int64_t GetDataSize() const;

private:
    int32_t mWidth;
    int32_t mHeight;
    int mFormat;
    uint8_t mBytesPerPixel;
    uint8_t* mData;
    KString mName;
    bool mValid;
    bool mAllocated;
};

class KFbxImageConverter : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxImageConverter, KFbxObject)

public:
    // Takes (direction, file name, image record); 0 on success.
    typedef int (*ConversionFunction)(int pDirection, const char* pFileName, KFbxMediaImage* pImage);

    // The conversion registered for the file name's extension, run; true
    // when there is one and it answered 0.
    bool FindImageRecord(int pDirection, const char* pFileName, KFbxMediaImage* pImage);

    // Decodes an RGB or YCbCr TIFF of 8-bit contiguous samples into the
    // record; with pDeleteSource the file is deleted once decoded.
    static bool ConvertEmbeddedImage(const char* pFileName, KFbxMediaImage* pImage, bool pDeleteSource);
    // Writes the record as a TIFF file, one row per strip, 72 dpi.
    static bool WriteTiff(const char* pFileName, const KFbxMediaImage* pImage, bool pCompress);

private:
    // File extensions (any letter case) to conversion functions; none is
    // registered, so every image goes to the TIFF writer.
    KStringKeyTable mConversions;
};

#endif
