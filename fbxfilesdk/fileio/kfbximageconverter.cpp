// The image record and the TIFF decoding and encoding of embedded images,
// over libtiff. Only 8-bit contiguous RGB or YCbCr samples are decoded; every
// size taken from a file is bounded before memory is allocated for it.
#include "fbxfilesdk/fileio/kfbximageconverter.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "fbxfilesdk/foundation/kfile.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {
// Largest image record made: 256 MiB of pixels.
const int64_t kMaxImageBytes = int64_t(256) << 20;
// Four samples is the most a pixel may have: Init refuses a larger pixel, the decoder refuses RGB
// with more samples, and WriteTiff marks a fourth sample as alpha.
const int kMaxBytesPerPixel = 4;
// WriteTiff writes this as both the X and the Y resolution, with inches as the unit.
const float kResolution = 72.0f;

// Closes the TIFF on every path.
struct TiffCloser
{
    // The handle is owned here; ConvertEmbeddedImage sets it to null after closing the file
    // itself, so the destructor does not close it a second time.
    TIFF* mTiff;
    ~TiffCloser()
    {
        if (mTiff)
        {
            TIFFClose(mTiff);
        }
    }
};

// One row of YCbCr sampling groups (h luma, Cb, Cr) as three bytes a pixel.
void UnpackYCbCrRow(const uint8_t* pSource, uint8_t* pTarget, int32_t pWidth, int pHorizontal)
{
    // Example: width 5 with groups of 2 starts groups at x = 0, 2 and 4, and the last group gives
    // one pixel. The source moves 4 bytes per group, 12 bytes in all, and the target gets 15
    // bytes. This matches the row size the decoder checks against the scanline.
    for (int32_t x = 0; x < pWidth; x += pHorizontal)
    {
        // Cb and Cr come after the group's luma bytes, so each group is laid out as h luma bytes,
        // then Cb, then Cr.
        const uint8_t lCb = pSource[pHorizontal];
        const uint8_t lCr = pSource[pHorizontal + 1];
        // The x + i < pWidth test stops a partial last group from writing past the width x 3 bytes
        // of the target row.
        for (int i = 0; i < pHorizontal && x + i < pWidth; ++i)
        {
            *pTarget++ = pSource[i];
            *pTarget++ = lCb;
            *pTarget++ = lCr;
        }
        pSource += pHorizontal + 2;
    }
}
} // namespace

// A new record has no pixels and is not valid until Init succeeds.
KFbxMediaImage::KFbxMediaImage()
    : mWidth(0), mHeight(0), mFormat(eRGB), mBytesPerPixel(3), mData(nullptr), mValid(false), mAllocated(false)
{
}

KFbxMediaImage::~KFbxMediaImage()
{
    // The pixels are freed whatever mAllocated says; copying is deleted, so only one record owns a
    // buffer.
    KMemoryFree(mData);
}

int64_t KFbxMediaImage::GetDataSize() const
{
    // A zero or negative size gives 0, which WriteTiff refuses.
    if (mWidth < 1 || mHeight < 1)
    {
        return 0;
    }
    // Sizes from a file may reach 2^31 each: a product past INT64_MAX is
    // answered as INT64_MAX, which every bound refuses.
    const int64_t lPixels = int64_t(mWidth) * int64_t(mHeight);
    // A bytes-per-pixel of 0 gives 0 here. Example: 2^31-1 squared still fits in int64, but times
    // 4 it would overflow, so INT64_MAX is returned.
    if (mBytesPerPixel > 0 && lPixels > INT64_MAX / mBytesPerPixel)
    {
        return INT64_MAX;
    }
    return lPixels * int64_t(mBytesPerPixel);
}

void KFbxMediaImage::Init(int32_t pWidth, int32_t pHeight, bool pAllocate, int pFormat, int pBytesPerPixel)
{
    // The old pixels are freed before any field changes. The record is marked valid even when
    // nothing is allocated.
    KMemoryFree(mData);
    mData = nullptr;
    mWidth = pWidth;
    mHeight = pHeight;
    mFormat = pFormat;
    // A bytes-per-pixel out of the uint8 range is stored as 0, so GetDataSize then answers 0.
    mBytesPerPixel = uint8_t(pBytesPerPixel < 0 || pBytesPerPixel > 255 ? 0 : pBytesPerPixel);
    mAllocated = pAllocate;
    mValid = true;
    if (!pAllocate)
    {
        return;
    }
    // The size is computed from the stored fields, after the clamp above.
    const int64_t lSize = GetDataSize();
    // Example: 8192 x 8192 x 4 is exactly 256 MiB and passes; one more row fails.
    if (pWidth < 1 || pHeight < 1 || (pFormat != eRGB && pFormat != eYCbCr) || pBytesPerPixel < 1 ||
        pBytesPerPixel > kMaxBytesPerPixel || lSize > kMaxImageBytes)
    {
        mValid = false;
        return;
    }
    mData = static_cast<uint8_t*>(KMemoryAlloc(size_t(lSize)));
    // A failed allocation leaves the record invalid, with null data.
    mValid = mData != nullptr;
}

KFBXOBJECT_IMPLEMENT(KFbxImageConverter)

KFbxImageConverter::KFbxImageConverter(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mConversions(8)
{
}

KFbxImageConverter::~KFbxImageConverter()
{
    mConversions.Clear();
}

bool KFbxImageConverter::FindImageRecord(int pDirection, const char* pFileName, KFbxMediaImage* pImage)
{
    if (!pFileName)
    {
        return false;
    }
    // The table is keyed by the file name's extension. The stored entry is the function pointer
    // itself, cast back below.
    void* lEntry = mConversions.Find(GetExtension(pFileName).Buffer());
    if (!lEntry)
    {
        return false;
    }
    const ConversionFunction lFunction = reinterpret_cast<ConversionFunction>(lEntry);
    // Only an answer of 0 counts as success.
    return lFunction(pDirection, pFileName, pImage) == 0;
}

// Over 100 lines: every check of the image's layout stands just before the
// decoding it guards, in the order the image's fields are read.
bool KFbxImageConverter::ConvertEmbeddedImage(const char* pFileName, KFbxMediaImage* pImage, bool pDeleteSource)
{
    if (!pFileName || !pImage)
    {
        return false;
    }
    // From here on, every early return closes the file through TiffCloser.
    TiffCloser lTiff{TIFFOpen(GetSystemPath(pFileName).Buffer(), "r")};
    if (!lTiff.mTiff)
    {
        return false;
    }
    TIFF* lFile = lTiff.mTiff;
    uint32_t lWidth = 0;
    uint32_t lHeight = 0;
    uint16_t lPhotometric = 0;
    uint16_t lSamples = 1;
    uint16_t lBits = 0;
    uint16_t lPlanar = PLANARCONFIG_CONTIG;
    uint32_t lRowsPerStrip = 0;
    uint16_t lHorizontal = 1;
    uint16_t lVertical = 1;
    // These four tags are required; a file lacking any of them is refused.
    if (!TIFFGetField(lFile, TIFFTAG_IMAGEWIDTH, &lWidth) || !TIFFGetField(lFile, TIFFTAG_IMAGELENGTH, &lHeight) ||
        !TIFFGetField(lFile, TIFFTAG_PHOTOMETRIC, &lPhotometric) || !TIFFGetField(lFile, TIFFTAG_BITSPERSAMPLE, &lBits))
    {
        return false;
    }
    // When a tag is absent, libtiff's default replaces the value preset above.
    TIFFGetFieldDefaulted(lFile, TIFFTAG_SAMPLESPERPIXEL, &lSamples);
    TIFFGetFieldDefaulted(lFile, TIFFTAG_PLANARCONFIG, &lPlanar);
    TIFFGetFieldDefaulted(lFile, TIFFTAG_ROWSPERSTRIP, &lRowsPerStrip);
    TIFFGetFieldDefaulted(lFile, TIFFTAG_YCBCRSUBSAMPLING, &lHorizontal, &lVertical);

    // Only what the record can hold unchanged is decoded: 8-bit contiguous
    // samples, three or four for RGB, three for YCbCr sampled 1x1 or 2x1.
    const bool lYCbCr = lPhotometric == PHOTOMETRIC_YCBCR;
    if (lBits != 8 || lPlanar != PLANARCONFIG_CONTIG || (lPhotometric != PHOTOMETRIC_RGB && !lYCbCr))
    {
        return false;
    }
    // Vertical subsampling must be 1, so each source row decodes on its own.
    if (lYCbCr ? (lSamples != 3 || (lHorizontal != 1 && lHorizontal != 2) || lVertical != 1)
               : (lSamples < 3 || lSamples > kMaxBytesPerPixel))
    {
        return false;
    }
    // This is the number of luma samples per group; it is 1 for RGB and for YCbCr that is not
    // subsampled.
    const int lGroup = lYCbCr ? lHorizontal : 1;
    // Width and height must fit in int32 for Init.
    if (lWidth < 1 || lHeight < 1 || lWidth > uint32_t(INT32_MAX) || lHeight > uint32_t(INT32_MAX))
    {
        return false;
    }
    // Init checks the target size against kMaxImageBytes before it allocates.
    pImage->Init(int32_t(lWidth), int32_t(lHeight), true, lYCbCr ? KFbxMediaImage::eYCbCr : KFbxMediaImage::eRGB,
                 lSamples);
    if (!pImage->IsValid() || !pImage->GetData())
    {
        return false;
    }

    // A source row holds whole sampling groups: (group + 2) bytes per group
    // for subsampled YCbCr, samples x width otherwise.
    const int64_t lRowBytes =
        lYCbCr && lGroup > 1 ? (int64_t(lWidth) + lGroup - 1) / lGroup * (lGroup + 2) : int64_t(lWidth) * lSamples;
    // libtiff's scanline may be padded. One shorter than the expected row layout would let the
    // copy or unpack read past the row, so it is refused.
    const int64_t lScanline = int64_t(TIFFScanlineSize64(lFile));
    if (lScanline < lRowBytes)
    {
        return false;
    }
    // A value of 0, or more rows than the image has, means one strip holds the whole image.
    if (lRowsPerStrip == 0 || lRowsPerStrip > lHeight)
    {
        lRowsPerStrip = lHeight;
    }
    // Example: 100 rows at 3000 bytes give a 300000-byte buffer. The size is checked against the
    // bound before the resize.
    const int64_t lStripBytes = int64_t(lRowsPerStrip) * lScanline;
    if (lStripBytes > kMaxImageBytes)
    {
        return false;
    }
    std::vector<uint8_t> lStrip;
    try
    {
        // A throw from the resize becomes a false answer.
        lStrip.resize(size_t(lStripBytes));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // For subsampled YCbCr the sample count is 3, which matches the 3 bytes per pixel that
    // UnpackYCbCrRow writes.
    const int64_t lTargetRow = int64_t(lWidth) * lSamples;
    uint8_t* lTarget = pImage->GetData();
    for (uint32_t lRow = 0; lRow < lHeight; lRow += lRowsPerStrip)
    {
        // The last strip may be shorter: a height of 250 read 100 rows per strip gives 100, 100,
        // then 50.
        const uint32_t lRows = lHeight - lRow < lRowsPerStrip ? lHeight - lRow : lRowsPerStrip;
        const tmsize_t lWanted = tmsize_t(int64_t(lRows) * lScanline);
        // The strip index is taken from the first row of the strip, in plane 0.
        const tmsize_t lRead = TIFFReadEncodedStrip(lFile, TIFFComputeStrip(lFile, lRow, 0), lStrip.data(), lWanted);
        if (lRead < lWanted)
        {
            // A short or failed strip leaves no half-decoded record behind.
            pImage->Init(int32_t(lWidth), int32_t(lHeight), false, pImage->GetFormat(), lSamples);
            return false;
        }
        for (uint32_t r = 0; r < lRows; ++r)
        {
            // Rows in the strip are lScanline bytes apart, which may be more than one target row.
            const uint8_t* lSource = lStrip.data() + int64_t(r) * lScanline;
            if (lYCbCr && lGroup > 1)
            {
                UnpackYCbCrRow(lSource, lTarget, int32_t(lWidth), lGroup);
            }
            else
            {
                std::copy(lSource, lSource + lTargetRow, lTarget);
            }
            lTarget += lTargetRow;
        }
    }
    // The file is closed before the source is deleted; the null stops the closer from closing it
    // again.
    TIFFClose(lTiff.mTiff);
    lTiff.mTiff = nullptr;
    if (pDeleteSource)
    {
        // The source is deleted only after every strip has decoded.
        RemoveFileUtf8(pFileName);
    }
    return true;
}

bool KFbxImageConverter::WriteTiff(const char* pFileName, const KFbxMediaImage* pImage, bool pCompress)
{
    // A positive data size needs a width, a height and a bytes-per-pixel of at least 1.
    if (!pFileName || !pImage || !pImage->GetData() || pImage->GetDataSize() <= 0)
    {
        return false;
    }
    TiffCloser lTiff{TIFFOpen(GetSystemPath(pFileName).Buffer(), "w")};
    if (!lTiff.mTiff)
    {
        return false;
    }
    TIFF* lFile = lTiff.mTiff;
    // With 8 bits per sample, the samples per pixel equal the bytes per pixel.
    const int lBytesPerPixel = pImage->GetBytesPerPixel();
    TIFFSetField(lFile, TIFFTAG_IMAGEWIDTH, uint32_t(pImage->GetWidth()));
    TIFFSetField(lFile, TIFFTAG_IMAGELENGTH, uint32_t(pImage->GetHeight()));
    TIFFSetField(lFile, TIFFTAG_SAMPLESPERPIXEL, uint16_t(lBytesPerPixel));
    TIFFSetField(lFile, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(lFile, TIFFTAG_COMPRESSION, pCompress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    TIFFSetField(lFile, TIFFTAG_PHOTOMETRIC,
                 pImage->GetFormat() == KFbxMediaImage::eYCbCr ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
    TIFFSetField(lFile, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // With one row per strip, each scanline written fills one strip.
    TIFFSetField(lFile, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    TIFFSetField(lFile, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(lFile, TIFFTAG_XRESOLUTION, kResolution);
    TIFFSetField(lFile, TIFFTAG_YRESOLUTION, kResolution);
    TIFFSetField(lFile, TIFFTAG_SUBFILETYPE, uint32_t(0));
    TIFFSetField(lFile, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (pImage->GetFormat() == KFbxMediaImage::eYCbCr)
    {
        // The record holds one Cb and Cr per pixel: no subsampling.
        TIFFSetField(lFile, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(1), uint16_t(1));
    }
    // The fourth sample is declared as associated alpha.
    if (lBytesPerPixel == 4)
    {
        const uint16_t lExtra[1] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(lFile, TIFFTAG_EXTRASAMPLES, uint16_t(1), lExtra);
    }
    // The stride equals the row's bytes, since record rows have no padding.
    const int64_t lStride = int64_t(pImage->GetWidth()) * lBytesPerPixel;
    uint8_t* lRow = pImage->GetData();
    for (int32_t y = 0; y < pImage->GetHeight(); ++y, lRow += lStride)
    {
        // Rows are written in order from the top.
        if (TIFFWriteScanline(lFile, lRow, uint32_t(y), 0) < 0)
        {
            TIFFError("WriteFile", "failure in WriteScanline\n");
            return false;
        }
    }
    // TiffCloser's TIFFClose flushes and closes the file on return.
    return true;
}
