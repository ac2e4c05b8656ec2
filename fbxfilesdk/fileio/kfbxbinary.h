// The bytes of a binary FBX file: the 27-byte header, numbers in either byte
// order, record headers, and the section trailer whose footer lets a reader
// find every section by walking back from the end of the file. The field
// writer, the field tree and the project build on these.
#ifndef FBXFILESDK_FILEIO_KFBXBINARY_H
#define FBXFILESDK_FILEIO_KFBXBINARY_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class KChainedFile;

constexpr int kFbxBinaryHeaderSize = 27;
// End offset, value count, value-list length (32 bits each) and name length.
constexpr int kFbxRecordHeaderSize = 13;
// A null record is a record header of zeros.
constexpr int kFbxNullRecordSize = kFbxRecordHeaderSize;
// Longest field name: a record holds its length in one byte. Longer names in
// either form are refused, never cut.
constexpr int kFbxMaxNameLength = 255;
constexpr int kFbxIdentityBlockSize = 16;
constexpr int kFbxFooterSize = 128;
constexpr int kFbxFooterTagSize = 16;
// Sections from this version on hold times as ticks, older ones as seconds.
constexpr uint32_t kFbxTicksSectionVersion = 2001;
// Version of a later section whose footer says 0.
constexpr uint32_t kFbxDefaultLaterSectionVersion = 4000;

extern const unsigned char kFbxFooterTag[kFbxFooterTagSize];

// Width of the data after a value's type code for the fixed-width types; 0
// for texts and raw values, whose data starts with its length, and for
// unknown codes.
constexpr int64_t FbxFixedValueSize(char pCode)
{
    switch (pCode)
    {
    case 'C': return 1;
    case 'I':
    case 'F': return 4;
    case 'D':
    case 'L': return 8;
    default: return 0;
    }
}

// Numbers in the file's byte order. Every value of an array goes through
// these, so they are one load, swapped when the orders differ.
inline uint32_t FbxGetU32(const unsigned char* pBytes, bool pBigEndian)
{
    uint32_t value;
    std::memcpy(&value, pBytes, sizeof(value));
    return pBigEndian == (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) ? value : __builtin_bswap32(value);
}
inline uint64_t FbxGetU64(const unsigned char* pBytes, bool pBigEndian)
{
    uint64_t value;
    std::memcpy(&value, pBytes, sizeof(value));
    return pBigEndian == (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) ? value : __builtin_bswap64(value);
}
inline float FbxGetF32(const unsigned char* pBytes, bool pBigEndian)
{
    const uint32_t bits = FbxGetU32(pBytes, pBigEndian);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline double FbxGetF64(const unsigned char* pBytes, bool pBigEndian)
{
    const uint64_t bits = FbxGetU64(pBytes, pBigEndian);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
void FbxPutU32(unsigned char* pBytes, uint32_t pValue, bool pBigEndian);
void FbxPutU64(unsigned char* pBytes, uint64_t pValue, bool pBigEndian);

// All pCount bytes or failure.
bool FbxReadExact(KChainedFile& pStream, void* pBuffer, size_t pCount);
bool FbxWriteExact(KChainedFile& pStream, const void* pBytes, size_t pCount);
// Size of the stream; the position is left where it was.
int64_t FbxStreamSize(KChainedFile& pStream);

// Reads the header at the position. When the magic does not match (or the
// bytes run short) the position goes back and false is returned.
bool FbxReadBinaryHeader(KChainedFile& pStream, bool* pBigEndian, uint32_t* pVersion);
// Writes a little-endian header; versions below 6000 carry 3000.
bool FbxWriteBinaryHeader(KChainedFile& pStream, uint32_t pVersion);

struct KFbxRecordHeader
{
    uint32_t mEndOffset;
    uint32_t mValueCount;
    uint32_t mListLength;
    uint8_t mNameLength;
};

// The record header in its kFbxRecordHeaderSize bytes.
void FbxGetRecordHeader(const unsigned char* pBytes, bool pBigEndian, KFbxRecordHeader* pHeader);
// The record header at the position; false on a short read.
bool FbxReadRecordHeader(KChainedFile& pStream, bool pBigEndian, KFbxRecordHeader* pHeader);

struct KFbxSection
{
    uint32_t mStart;
    uint32_t mVersion;
};

// The sections of a binary file, section 0 at pFirstStart with pFileVersion
// unless its footer names another version. The walk from the end of the file
// stops at the first footer that is missing or does not fit; the position
// returns to section 0's start.
std::vector<KFbxSection> FbxFindSections(KChainedFile& pStream, bool pBigEndian, uint32_t pFirstStart,
                                         uint32_t pFileVersion);

// Reads the footer that a file ending at pEnd carries (sought at pEnd rounded
// down to 16, minus the footer and its tag). False when the bytes run short or
// the tag differs; the position is left undefined.
bool FbxReadFooter(KChainedFile& pStream, bool pBigEndian, int64_t pEnd, uint32_t* pDistance, uint32_t* pVersion,
                   int64_t* pFooterPosition);

// From the position: zero padding to the next multiple of 16 (16 bytes when
// already there), the footer and its tag. The footer's distance is 0 for the
// first section, else the footer's position minus pSectionStart.
bool FbxWriteFooter(KChainedFile& pStream, bool pBigEndian, int64_t pSectionStart, bool pFirstSection,
                    uint32_t pVersion);

// The section trailer after the top level's null record: the identity block,
// then the footer as above.
bool FbxWriteSectionTrailer(KChainedFile& pStream, bool pBigEndian, int64_t pSectionStart, bool pFirstSection,
                            uint32_t pVersion, const unsigned char pIdentity[kFbxIdentityBlockSize]);

#endif
