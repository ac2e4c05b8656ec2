// A small library for Truevision TGA images: reading every image type (with
// run-length decoding and colour maps), writing with optional run-length
// encoding and the TGA 2.0 footer, and in-place conversions. Every routine
// returns an error code, 0 for success; targaErrorText names it.
#pragma once

#include <cstdint>
#include <cstdio>

struct TargaImage
{
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType;
    uint16_t colorMapOrigin;
    uint16_t colorMapLength;
    uint8_t colorMapDepth;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t pixelDepth;
    uint8_t descriptor;
    uint8_t* idData;
    uint8_t* colorMap;
    uint8_t* pixels;
};

enum TargaError
{
    kTargaOk = 0,
    kTargaErrOpen = 1,
    kTargaErrEndOfFile = 2,
    kTargaErrWrite = 3,
    kTargaErrColorMapType = 4,
    kTargaErrImageType = 5,
    kTargaErrNoImageData = 6,
    kTargaErrMissingColorMap = 7,
    kTargaErrExtraColorMap = 8,
    kTargaErrColorMapLength = 9,
    kTargaErrColorMapDepth = 10,
    kTargaErrDimensions = 11,
    kTargaErrPixelDepth = 12,
    kTargaErrNoMemory = 13,
    kTargaErrNotColorMapped = 14,
    kTargaErrCorruptRunLength = 15,
    kTargaErrColorIndex = 16,
    kTargaErrMono = 17,
    kTargaErrDivisor = 18,
};

int targaAttributeBits(const TargaImage& image);
bool targaIsRightToLeft(const TargaImage& image);
bool targaIsTopToBottom(const TargaImage& image);
bool targaIsColorMapped(const TargaImage& image);
bool targaIsRunLength(const TargaImage& image);
bool targaIsMonochrome(const TargaImage& image);
// (0, 0) is the top-left pixel as the picture is seen; null outside the image.
uint8_t* targaPixelAddress(const TargaImage& image, int x, int y);
const char* targaErrorText(int code);

int readTargaFile(TargaImage& image, const char* fileName);
int readTargaStream(TargaImage& image, FILE* file);
// Reads and checks only the header, as readTargaStream does first, and leaves
// the stream after it: a caller can judge the stated size before any pixel
// buffer is allocated. The image gets no buffers.
int readTargaHeader(TargaImage& image, FILE* file);
int writeTargaFile(const char* fileName, const TargaImage& image);
int writeTargaStream(FILE* file, const TargaImage& image);
int writeTargaMono(const char* fileName, uint8_t* pixels, int width, int height);
int writeTargaMonoRunLength(const char* fileName, uint8_t* pixels, int width, int height);
int writeTargaColor(const char* fileName, uint8_t* pixels, int width, int height, int depth);
int writeTargaColorRunLength(const char* fileName, uint8_t* pixels, int width, int height, int depth);
// These two swap red and blue in the caller's buffer first; it stays swapped.
int writeTargaColorSwapped(const char* fileName, uint8_t* pixels, int width, int height, int depth);
int writeTargaColorRunLengthSwapped(const char* fileName, uint8_t* pixels, int width, int height, int depth);
// The image then points at the caller's pixels: never free it with freeTargaBuffers.
int initTargaHeader(TargaImage& image, uint8_t* pixels, int width, int height, int depth);

int flipTargaHorizontally(TargaImage& image);
int flipTargaVertically(TargaImage& image);
int expandTargaColorMap(TargaImage& image);
int convertTargaDepth(TargaImage& image, int depth);
int swapTargaRedBlue(TargaImage& image);
int desaturateTarga(TargaImage& image, int redWeight, int greenWeight, int blueWeight, int divisor);
int desaturateTargaLumaA(TargaImage& image);
int desaturateTargaLumaB(TargaImage& image);
int desaturateTargaLumaC(TargaImage& image);
int desaturateTargaAverage(TargaImage& image);
// Any of the outputs may be null.
int unpackTargaPixel(const uint8_t* pixel, int depth, uint8_t* blue, uint8_t* green, uint8_t* red, uint8_t* alpha);
int packTargaPixel(uint8_t* pixel, int depth, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha);
void freeTargaBuffers(TargaImage& image);
