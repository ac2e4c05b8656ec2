// Format texts that name products or makers, for the tests and the benchmark:
// the binary signature, the old word of the ASCII header line and the cache
// description's two root names. They are kept as bytes, as the library keeps
// them; case variants are derived from these bytes, never spelled.
#ifndef KORVALEN_TESTS_FORMATBYTES_H
#define KORVALEN_TESTS_FORMATBYTES_H

#include <algorithm>
#include <cctype>
#include <string>

namespace formatbytes {

inline std::string FromBytes(std::initializer_list<unsigned char> pBytes)
{
    return std::string(pBytes.begin(), pBytes.end());
}

// The binary signature's text: its words and the two blanks, without the
// 0x00 and 0x1A that follow it in a file.
inline std::string BinarySignature()
{
    return FromBytes({0x4B, 0x61, 0x79, 0x64, 0x61, 0x72, 0x61, 0x20, 0x46, 0x42,
                      0x58, 0x20, 0x42, 0x69, 0x6E, 0x61, 0x72, 0x79, 0x20, 0x20});
}

// The binary signature as a file begins: the text, then 0x00 and 0x1A.
inline std::string BinaryFileStart()
{
    return BinarySignature() + std::string("\0\x1a", 2);
}

// The product word of the oldest ASCII header lines ("; <word> 2.7 project file").
inline std::string OldHeaderWord()
{
    return FromBytes({0x46, 0x69, 0x6C, 0x6D, 0x62, 0x6F, 0x78});
}

// The two root element names of a cache description.
inline std::string CacheRootA()
{
    return FromBytes({0x41, 0x75, 0x74, 0x6F, 0x64, 0x65, 0x73, 0x6B, 0x5F, 0x43,
                      0x61, 0x63, 0x68, 0x65, 0x5F, 0x46, 0x69, 0x6C, 0x65});
}

inline std::string CacheRootB()
{
    return FromBytes({0x41, 0x6C, 0x69, 0x61, 0x73, 0x5F, 0x43, 0x61, 0x63, 0x68, 0x65, 0x5F, 0x46, 0x69, 0x6C, 0x65});
}

inline std::string Upper(std::string pText)
{
    std::transform(pText.begin(), pText.end(), pText.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return pText;
}

inline std::string Lower(std::string pText)
{
    std::transform(pText.begin(), pText.end(), pText.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return pText;
}

} // namespace formatbytes

#endif
