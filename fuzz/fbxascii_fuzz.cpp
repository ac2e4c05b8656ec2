// libFuzzer target of the ASCII FBX tokenizer: each input is read as a level
// of ASCII fields, walked down every nested block, and opened as a whole file
// whose sections are walked field by field.
#include "fuzz/fbxwalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    fbxwalk::ReadAsciiLevels(pData, pSize);
    fbxwalk::ReadFile(pData, pSize);
    return 0;
}
