// KNameAt: the name of an enum value in a fixed table of value names, or null
// for a value outside the table. The scene classes answer their Get...Name
// calls and the texts of their enum properties through it.
#ifndef FBXFILESDK_FOUNDATION_KNAMEAT_H
#define FBXFILESDK_FOUNDATION_KNAMEAT_H

#include <cstddef>

template <size_t N>
const char* KNameAt(const char* const (&pNames)[N], int pValue)
{
    return pValue >= 0 && static_cast<size_t>(pValue) < N ? pNames[pValue] : nullptr;
}

#endif
