// Embedded image conversion: small TIFF files written here through libtiff
// are decoded into image records (RGB, YCbCr with and without subsampling)
// or refused, and records are written back as TIFF files and read again.
#include "fbxfilesdk/fileio/kfbximageconverter.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"

namespace {
// Tags for WriteTiffFile. mHorizontal and mVertical are the YCbCr subsampling factors and are
// written only for YCbCr.
struct TiffLayout
{
    uint32_t mWidth;
    uint32_t mHeight;
    uint16_t mPhotometric;
    uint16_t mSamples;
    uint16_t mBits;
    uint16_t mHorizontal;
    uint16_t mVertical;
    uint32_t mRowsPerStrip;
};

// Writes the strips' bytes as they are, after the layout's tags.
void WriteTiffFile(const std::string& pPath, const TiffLayout& pLayout, const std::vector<std::string>& pStrips)
{
    // An ASSERT failure here returns from this helper only; the calling test goes on.
    TIFF* lTiff = TIFFOpen(pPath.c_str(), "w");
    ASSERT_NE(lTiff, nullptr);
    TIFFSetField(lTiff, TIFFTAG_IMAGEWIDTH, pLayout.mWidth);
    TIFFSetField(lTiff, TIFFTAG_IMAGELENGTH, pLayout.mHeight);
    TIFFSetField(lTiff, TIFFTAG_SAMPLESPERPIXEL, pLayout.mSamples);
    TIFFSetField(lTiff, TIFFTAG_BITSPERSAMPLE, pLayout.mBits);
    TIFFSetField(lTiff, TIFFTAG_PHOTOMETRIC, pLayout.mPhotometric);
    TIFFSetField(lTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(lTiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(lTiff, TIFFTAG_ROWSPERSTRIP, pLayout.mRowsPerStrip);
    if (pLayout.mPhotometric == PHOTOMETRIC_YCBCR)
    {
        TIFFSetField(lTiff, TIFFTAG_YCBCRSUBSAMPLING, pLayout.mHorizontal, pLayout.mVertical);
    }
    if (pLayout.mPhotometric == PHOTOMETRIC_PALETTE)
    {
        // A palette image needs a colormap of 2^bits entries per channel, here all zeros.
        std::vector<uint16_t> lMap(size_t(1) << pLayout.mBits, 0);
        TIFFSetField(lTiff, TIFFTAG_COLORMAP, lMap.data(), lMap.data(), lMap.data());
    }
    for (size_t i = 0; i < pStrips.size(); ++i)
    {
        // Copied because TIFFWriteRawStrip takes a non-const buffer. Raw strips are stored without
        // encoding, so the bytes must already follow the layout the tags describe.
        std::string lStrip = pStrips[i];
        ASSERT_GE(TIFFWriteRawStrip(lTiff, uint32_t(i), &lStrip[0], tmsize_t(lStrip.size())), 0);
    }
    TIFFClose(lTiff);
}

bool Exists(const std::string& pPath)
{
    // F_OK checks existence only, not permissions.
    return access(pPath.c_str(), F_OK) == 0;
}

std::string Pixels(const KFbxMediaImage& pImage)
{
    // Copies GetDataSize bytes, embedded zeros included, so that images compare byte for byte.
    return std::string(reinterpret_cast<const char*>(pImage.GetData()), size_t(pImage.GetDataSize()));
}

class ImageConverterTest : public testing::Test
{
protected:
    std::string Path(const char* pName) const { return mFolder.Path() + "/" + pName; }
    TempFolder mFolder{"kfbximage"};
};

TEST_F(ImageConverterTest, RgbRoundTrip)
{
    const std::string lSource = Path("in.tif");
    // Two strips of one row each: 2 x 2 pixels of 3 samples.
    WriteTiffFile(lSource, {2, 2, PHOTOMETRIC_RGB, 3, 8, 1, 1, 1},
                  {"\x01\x02\x03\x04\x05\x06", "\x07\x08\x09\x0a\x0b\x0c"});
    KFbxMediaImage lImage;
    // Passing true asks the converter to delete the source after a successful conversion, which
    // Exists then confirms.
    ASSERT_TRUE(KFbxImageConverter::ConvertEmbeddedImage(lSource.c_str(), &lImage, true));
    EXPECT_FALSE(Exists(lSource));
    EXPECT_EQ(lImage.GetWidth(), 2);
    EXPECT_EQ(lImage.GetHeight(), 2);
    EXPECT_EQ(lImage.GetFormat(), KFbxMediaImage::eRGB);
    EXPECT_EQ(Pixels(lImage), "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c");

    const std::string lWritten = Path("out.tif");
    // The written file is checked through libtiff: one row per strip, an X resolution of 72 and no
    // compression.
    ASSERT_TRUE(KFbxImageConverter::WriteTiff(lWritten.c_str(), &lImage, false));
    TIFF* lTiff = TIFFOpen(lWritten.c_str(), "r");
    ASSERT_NE(lTiff, nullptr);
    uint32_t lRowsPerStrip = 0;
    float lResolution = 0.0f;
    uint16_t lCompression = 0;
    TIFFGetField(lTiff, TIFFTAG_ROWSPERSTRIP, &lRowsPerStrip);
    TIFFGetField(lTiff, TIFFTAG_XRESOLUTION, &lResolution);
    TIFFGetField(lTiff, TIFFTAG_COMPRESSION, &lCompression);
    TIFFClose(lTiff);
    EXPECT_EQ(lRowsPerStrip, 1u);
    EXPECT_FLOAT_EQ(lResolution, 72.0f);
    EXPECT_EQ(lCompression, COMPRESSION_NONE);

    KFbxMediaImage lAgain;
    // Passing false keeps the file.
    ASSERT_TRUE(KFbxImageConverter::ConvertEmbeddedImage(lWritten.c_str(), &lAgain, false));
    EXPECT_TRUE(Exists(lWritten));
    EXPECT_EQ(Pixels(lAgain), Pixels(lImage));

    // Rows per strip beyond the image count as the image's height.
    const std::string lTall = Path("tall.tif");
    // Here the single strip carries all 12 bytes of both rows.
    WriteTiffFile(lTall, {2, 2, PHOTOMETRIC_RGB, 3, 8, 1, 1, 1000}, {Pixels(lImage)});
    KFbxMediaImage lOneStrip;
    ASSERT_TRUE(KFbxImageConverter::ConvertEmbeddedImage(lTall.c_str(), &lOneStrip, false));
    EXPECT_EQ(Pixels(lOneStrip), Pixels(lImage));
}

TEST_F(ImageConverterTest, SubsampledYCbCrSharesChromaBetweenNeighbours)
{
    const std::string lSource = Path("ycbcr.tif");
    // 3 x 1 pixels sampled 2 x 1: groups (Y0 Y1 Cb Cr) (Y2 pad Cb Cr).
    WriteTiffFile(lSource, {3, 1, PHOTOMETRIC_YCBCR, 3, 8, 2, 1, 1},
                  {std::string("\x10\x11\x80\x90\x12\x00\x81\x91", 8)});
    KFbxMediaImage lImage;
    ASSERT_TRUE(KFbxImageConverter::ConvertEmbeddedImage(lSource.c_str(), &lImage, false));
    EXPECT_EQ(lImage.GetFormat(), KFbxMediaImage::eYCbCr);
    EXPECT_EQ(lImage.GetBytesPerPixel(), 3);
    // Each pixel takes its group's Cb and Cr. Pixels 0 and 1 share 80 90, pixel 2 takes 81 91, and
    // the pad luma is dropped.
    EXPECT_EQ(Pixels(lImage), "\x10\x80\x90\x11\x80\x90\x12\x81\x91");

    // Written back without subsampling, it decodes to the same samples.
    const std::string lWritten = Path("ycbcr-out.tif");
    ASSERT_TRUE(KFbxImageConverter::WriteTiff(lWritten.c_str(), &lImage, false));
    KFbxMediaImage lAgain;
    ASSERT_TRUE(KFbxImageConverter::ConvertEmbeddedImage(lWritten.c_str(), &lAgain, false));
    EXPECT_EQ(Pixels(lAgain), Pixels(lImage));
}

// A refused file makes the converter return false, leaves the record without data, and keeps the
// file even though deletion was asked for.
TEST_F(ImageConverterTest, RefusesWhatTheRecordCannotHoldAndKeepsTheFile)
{
    struct Case
    {
        const char* mName;
        TiffLayout mLayout;
        std::string mStrip;
    };
    const Case lCases[] = {
        {"palette", {2, 1, PHOTOMETRIC_PALETTE, 1, 8, 1, 1, 1}, std::string("\x00\x01", 2)},
        {"vertical subsampling", {2, 2, PHOTOMETRIC_YCBCR, 3, 8, 2, 2, 2}, std::string(6, '\x10')},
        {"16-bit samples", {1, 1, PHOTOMETRIC_RGB, 3, 16, 1, 1, 1}, std::string(6, '\x10')},
        {"grey", {2, 1, PHOTOMETRIC_MINISBLACK, 1, 8, 1, 1, 1}, std::string(2, '\x10')},
        // Two strips announced, one written.
        {"missing strip", {2, 4, PHOTOMETRIC_RGB, 3, 8, 1, 1, 2}, std::string(12, '\x10')},
    };
    for (const Case& lCase : lCases)
    {
        const std::string lSource = Path("refused.tif");
        WriteTiffFile(lSource, lCase.mLayout, {lCase.mStrip});
        KFbxMediaImage lImage;
        EXPECT_FALSE(KFbxImageConverter::ConvertEmbeddedImage(lSource.c_str(), &lImage, true)) << lCase.mName;
        EXPECT_EQ(lImage.GetData(), nullptr) << lCase.mName;
        EXPECT_TRUE(Exists(lSource)) << lCase.mName;
    }
    KFbxMediaImage lImage;
    // A missing file and a file that is not a readable TIFF are refused too.
    EXPECT_FALSE(KFbxImageConverter::ConvertEmbeddedImage(Path("missing.tif").c_str(), &lImage, true));
    fbxtest::WriteBytes(Path("junk.tif"), "II*\0junk");
    EXPECT_FALSE(KFbxImageConverter::ConvertEmbeddedImage(Path("junk.tif").c_str(), &lImage, true));
}

TEST_F(ImageConverterTest, FourBytesPerPixelCarryAssociatedAlpha)
{
    KFbxMediaImage lImage;
    // One by two pixels at four bytes each gives 8 bytes, filled with 0, 10 and so on up to 70.
    lImage.Init(1, 2, true, KFbxMediaImage::eRGB, 4);
    ASSERT_TRUE(lImage.IsValid());
    for (int i = 0; i < 8; ++i)
    {
        lImage.GetData()[i] = uint8_t(i * 10);
    }
    const std::string lPath = Path("alpha.tif");
    ASSERT_TRUE(KFbxImageConverter::WriteTiff(lPath.c_str(), &lImage, true));
    TIFF* lTiff = TIFFOpen(lPath.c_str(), "r");
    ASSERT_NE(lTiff, nullptr);
    uint16_t lCount = 0;
    uint16_t* lKinds = nullptr;
    // The writer declares a single extra sample of kind associated alpha.
    ASSERT_TRUE(TIFFGetField(lTiff, TIFFTAG_EXTRASAMPLES, &lCount, &lKinds));
    ASSERT_EQ(lCount, 1);
    EXPECT_EQ(lKinds[0], EXTRASAMPLE_ASSOCALPHA);
    TIFFClose(lTiff);
    KFbxMediaImage lAgain;
    ASSERT_TRUE(KFbxImageConverter::ConvertEmbeddedImage(lPath.c_str(), &lAgain, false));
    EXPECT_EQ(Pixels(lAgain), Pixels(lImage));
}

TEST_F(ImageConverterTest, RecordsOutOfRangeAreInvalidAndNoConversionIsRegistered)
{
    KFbxMediaImage lImage;
    // Format values 2 and -1 are rejected.
    for (const int lFormat : {2, -1})
    {
        lImage.Init(2, 2, true, lFormat, 3);
        EXPECT_FALSE(lImage.IsValid());
    }
    lImage.Init(0, 2, true, KFbxMediaImage::eRGB, 3);
    // A zero width is rejected.
    EXPECT_FALSE(lImage.IsValid());
    // 2^30 by 2^30 pixels at three bytes each cannot be held, so the record stays invalid and gets
    // no buffer.
    lImage.Init(1 << 30, 1 << 30, true, KFbxMediaImage::eRGB, 3);
    EXPECT_FALSE(lImage.IsValid());
    EXPECT_EQ(lImage.GetData(), nullptr);

    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    KFbxImageConverter* lConverter = KFbxImageConverter::Create(lManager, "converter");
    ASSERT_NE(lConverter, nullptr);
    // A newly created converter holds no image records, so neither name is found.
    EXPECT_FALSE(lConverter->FindImageRecord(1, "skin.tga", &lImage));
    EXPECT_FALSE(lConverter->FindImageRecord(1, "skin", &lImage));
    lManager->Destroy();
}
} // namespace
