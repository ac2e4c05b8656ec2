// libFuzzer target of the TGA reader: each input is read as a TGA stream,
// and a picture that reads is put through the conversions the game's texture
// loading may ask of it.
#include <cstdint>
#include <cstdio>

#include "src/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize == 0)
    {
        return 0;
    }
    FILE* lFile = fmemopen(const_cast<uint8_t*>(pData), pSize, "rb");
    if (!lFile)
    {
        return 0;
    }
    TargaImage lImage = {};
    if (readTargaStream(lImage, lFile) == kTargaOk)
    {
        targaPixelAddress(lImage, lImage.width - 1, lImage.height - 1);
        flipTargaVertically(lImage);
        flipTargaHorizontally(lImage);
        expandTargaColorMap(lImage);
        convertTargaDepth(lImage, 32);
        swapTargaRedBlue(lImage);
        convertTargaDepth(lImage, 24);
        desaturateTargaLumaA(lImage);
    }
    freeTargaBuffers(lImage);
    fclose(lFile);
    return 0;
}
