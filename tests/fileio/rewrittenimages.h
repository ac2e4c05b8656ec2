// Embedded images that a read rewrites: a small compressed TIFF made with
// libtiff, and the version 6 video block that embeds one to be rewritten as
// a plain TIFF.
#ifndef TESTS_FILEIO_REWRITTENIMAGES_H
#define TESTS_FILEIO_REWRITTENIMAGES_H

#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "tests/fileio/fbxprojecttesting.h"

namespace fbxtest {
// A compressed TIFF of pWidth x pHeight black RGB pixels.
inline std::string CompressedTiff(const std::string& pPath, uint32_t pWidth, uint32_t pHeight)
{
    TIFF* lTiff = TIFFOpen(pPath.c_str(), "w");
    EXPECT_NE(lTiff, nullptr);
    TIFFSetField(lTiff, TIFFTAG_IMAGEWIDTH, pWidth);
    TIFFSetField(lTiff, TIFFTAG_IMAGELENGTH, pHeight);
    TIFFSetField(lTiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(lTiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(lTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(lTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(lTiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(lTiff, TIFFTAG_ROWSPERSTRIP, pHeight);
    const std::vector<unsigned char> lRow(size_t(pWidth) * 3, 0);
    for (uint32_t lLine = 0; lLine < pHeight; ++lLine)
    {
        EXPECT_GE(TIFFWriteScanline(lTiff, const_cast<unsigned char*>(lRow.data()), lLine, 0), 0);
    }
    TIFFClose(lTiff);
    return ReadBytes(pPath);
}

// A version 6 video named pObject that embeds pBytes as the file pPath, kept
// as it came when pOriginalFormat is set and rewritten as a plain TIFF when
// it is not.
inline Record EmbeddingVideo(const std::string& pObject, const std::string& pPath, const std::string& pBytes,
                             bool pOriginalFormat)
{
    return Block("Video",
                 {Field("Version", {IntValue(101)}), Field("OriginalFormat", {IntValue(pOriginalFormat ? 1 : 0)}),
                  Block("Properties60", {Field("Property", {TextValue("Path"), TextValue("KString"), TextValue(""),
                                                            TextValue(pPath)})}),
                  Field("Content", {RawValue(pBytes)})},
                 {TextValue("Video::" + pObject), TextValue("Clip")});
}

// An FBX 6 video embedding pBytes under pName, to be converted.
inline Record ConvertedVideo(const char* pName, const std::string& pBytes)
{
    return EmbeddingVideo("V", pName, pBytes, false);
}
} // namespace fbxtest

#endif
