// The binary FBX header, byte-order helpers, record headers and the section
// trailer with its footer walk. Every number read from the file is checked
// against the bytes really there before it is used.
#include "fbxfilesdk/fileio/kfbxbinary.h"

#include <algorithm>
#include <cstring>

#include "fbxfilesdk/fileio/kchainedfile.h"

namespace {
// The signature text of binary files, kept as bytes; two blanks follow it.
const unsigned char kMagic[18] = {0x4B, 0x61, 0x79, 0x64, 0x61, 0x72, 0x61, 0x20, 0x46,
                                  0x42, 0x58, 0x20, 0x42, 0x69, 0x6E, 0x61, 0x72, 0x79};
// The 18 stored signature bytes plus the two blanks after them; MatchesMagic also wants a zero at
// byte 20.
constexpr int kMagicTextLength = 20;
// Written at header byte 21 by FbxWriteBinaryHeader; FbxReadBinaryHeader never checks it.
constexpr uint8_t kHeaderMarker = 0x1A;
// Files below version 6000 carry this in the header and their real version in
// the header extension.
constexpr uint32_t kOldHeaderVersion = 3000;
// A version from this one up is written into the header as it is; FbxWriteBinaryHeader writes
// kOldHeaderVersion for any lower one.
constexpr uint32_t kFirstNewHeaderVersion = 6000;

unsigned char LowerAscii(unsigned char pChar)
{
    // Only A to Z are folded, so bytes past ASCII must match exactly.
    return (pChar >= 'A' && pChar <= 'Z') ? static_cast<unsigned char>(pChar - 'A' + 'a') : pChar;
}

// The header's 21 first bytes taken as a zero-terminated text, compared with
// the 20 signature characters without regard to case.
bool MatchesMagic(const unsigned char* pBytes)
{
    for (int i = 0; i < kMagicTextLength; ++i)
    {
        // Positions 18 and 19 lie past the stored bytes and are compared with blanks.
        unsigned char expected = i < 18 ? kMagic[i] : ' ';
        if (LowerAscii(pBytes[i]) != LowerAscii(expected))
        {
            return false;
        }
    }
    // The text must end at byte 20, so a signature followed by more characters is refused.
    return pBytes[kMagicTextLength] == 0;
}
} // namespace

const unsigned char kFbxFooterTag[kFbxFooterTagSize] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                                        0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};

void FbxPutU32(unsigned char* pBytes, uint32_t pValue, bool pBigEndian)
{
    for (int i = 0; i < 4; ++i)
    {
        // Byte i of the value, lowest first, goes to slot i, or to slot 3 - i when big-endian;
        // 0x11223344 little-endian gives 44 33 22 11.
        pBytes[pBigEndian ? 3 - i : i] = static_cast<unsigned char>(pValue >> (8 * i));
    }
}

void FbxPutU64(unsigned char* pBytes, uint64_t pValue, bool pBigEndian)
{
    for (int i = 0; i < 8; ++i)
    {
        pBytes[pBigEndian ? 7 - i : i] = static_cast<unsigned char>(pValue >> (8 * i));
    }
}

bool FbxReadExact(KChainedFile& pStream, void* pBuffer, size_t pCount)
{
    // A request for zero bytes succeeds without calling the stream.
    if (pCount == 0)
    {
        return true;
    }
    return static_cast<size_t>(pStream.Read(pBuffer, pCount)) == pCount;
}

bool FbxWriteExact(KChainedFile& pStream, const void* pBytes, size_t pCount)
{
    if (pCount == 0)
    {
        return true;
    }
    return static_cast<size_t>(pStream.Write(pBytes, pCount)) == pCount;
}

int64_t FbxStreamSize(KChainedFile& pStream)
{
    int64_t position = pStream.Tell();
    // The Tell after this Seek is taken as the size, and the saved position is then restored.
    pStream.Seek(2, 0);
    int64_t size = pStream.Tell();
    pStream.SetPosition(position);
    return size;
}

bool FbxReadBinaryHeader(KChainedFile& pStream, bool* pBigEndian, uint32_t* pVersion)
{
    int64_t position = pStream.Tell();
    unsigned char header[kFbxBinaryHeaderSize];
    // All 27 bytes are read before the magic is checked, so a stream shorter than the header is
    // rewound just like one with a wrong signature.
    if (!FbxReadExact(pStream, header, sizeof(header)) || !MatchesMagic(header))
    {
        pStream.SetPosition(position);
        return false;
    }
    // Byte 21 (0x1A) is not checked: files of some writers differ there.
    bool bigEndian = header[22] != 0;
    *pBigEndian = bigEndian;
    *pVersion = FbxGetU32(header + 23, bigEndian);
    return true;
}

bool FbxWriteBinaryHeader(KChainedFile& pStream, uint32_t pVersion)
{
    unsigned char header[kFbxBinaryHeaderSize];
    std::memcpy(header, kMagic, sizeof(kMagic));
    header[18] = ' ';
    header[19] = ' ';
    header[20] = 0;
    header[21] = kHeaderMarker;
    header[22] = 0;
    // Byte 22 is 0, so the header is always little-endian; version 5800 is written as 3000 and
    // 7100 as 7100.
    FbxPutU32(header + 23, pVersion >= kFirstNewHeaderVersion ? pVersion : kOldHeaderVersion, false);
    return FbxWriteExact(pStream, header, sizeof(header));
}

void FbxGetRecordHeader(const unsigned char* pBytes, bool pBigEndian, KFbxRecordHeader* pHeader)
{
    // End offset at byte 0, value count at 4, list length at 8, name length in the single byte 12.
    pHeader->mEndOffset = FbxGetU32(pBytes, pBigEndian);
    pHeader->mValueCount = FbxGetU32(pBytes + 4, pBigEndian);
    pHeader->mListLength = FbxGetU32(pBytes + 8, pBigEndian);
    pHeader->mNameLength = pBytes[12];
}

bool FbxReadRecordHeader(KChainedFile& pStream, bool pBigEndian, KFbxRecordHeader* pHeader)
{
    unsigned char bytes[kFbxRecordHeaderSize];
    if (!FbxReadExact(pStream, bytes, sizeof(bytes)))
    {
        return false;
    }
    FbxGetRecordHeader(bytes, pBigEndian, pHeader);
    return true;
}

bool FbxReadFooter(KChainedFile& pStream, bool pBigEndian, int64_t pEnd, uint32_t* pDistance, uint32_t* pVersion,
                   int64_t* pFooterPosition)
{
    // FbxWriteFooter pads to 16 before 144 bytes, a multiple of 16, so a footer ends on a boundary
    // and rounding drops any shorter tail. For pEnd 1000, 1000 rounds to 992 and the footer is
    // sought at 848.
    int64_t position = (pEnd & ~static_cast<int64_t>(15)) - (kFbxFooterSize + kFbxFooterTagSize);
    // The stream is too short to hold a footer.
    if (position < 0)
    {
        return false;
    }
    unsigned char bytes[kFbxFooterSize + kFbxFooterTagSize];
    pStream.SetPosition(position);
    // The Tell check catches a position the stream could not reach; the 16 bytes after the footer
    // must equal kFbxFooterTag.
    if (pStream.Tell() != position || !FbxReadExact(pStream, bytes, sizeof(bytes)) ||
        std::memcmp(bytes + kFbxFooterSize, kFbxFooterTag, kFbxFooterTagSize) != 0)
    {
        return false;
    }
    *pDistance = FbxGetU32(bytes, pBigEndian);
    *pVersion = FbxGetU32(bytes + 4, pBigEndian);
    *pFooterPosition = position;
    return true;
}

std::vector<KFbxSection> FbxFindSections(KChainedFile& pStream, bool pBigEndian, uint32_t pFirstStart,
                                         uint32_t pFileVersion)
{
    std::vector<KFbxSection> sections;
    // Section 0 is always returned, even when no footer is found.
    sections.push_back({pFirstStart, pFileVersion});
    int64_t end = FbxStreamSize(pStream);
    uint32_t distance = 0;
    uint32_t version = 0;
    int64_t footer = 0;
    while (FbxReadFooter(pStream, pBigEndian, end, &distance, &version, &footer))
    {
        // A distance of 0 marks section 0's own footer; the walk ends there and takes that
        // footer's version only if it is nonzero.
        if (distance == 0)
        {
            if (version != 0)
            {
                sections[0].mVersion = version;
            }
            break;
        }
        // A later section lies after section 0 and before the end reached so
        // far; anything else is not a footer of ours.
        int64_t start = footer - static_cast<int64_t>(distance);
        // Each accepted start lies strictly below the previous end, so the walk always moves back.
        // For a footer at 848 with distance 448, the start is 400, which is kept only if it is
        // above pFirstStart and below end.
        if (start <= static_cast<int64_t>(pFirstStart) || start >= end)
        {
            break;
        }
        sections.push_back({static_cast<uint32_t>(start), version != 0 ? version : kFbxDefaultLaterSectionVersion});
        // The next footer is sought just before the section found.
        end = start;
    }
    // The walk finds the later sections last first; a file can hold very many.
    std::reverse(sections.begin() + 1, sections.end());
    // The footer reads moved the position, so it goes back to section 0.
    pStream.SetPosition(pFirstStart);
    return sections;
}

bool FbxWriteFooter(KChainedFile& pStream, bool pBigEndian, int64_t pSectionStart, bool pFirstSection,
                    uint32_t pVersion)
{
    static const unsigned char kZeros[16] = {};
    int64_t position = pStream.Tell();
    // Always 1 to 16 bytes. Position 100 gets 12 bytes and a footer at 112; position 112 gets a
    // full 16.
    int padding = 16 - static_cast<int>(position % 16);
    if (!FbxWriteExact(pStream, kZeros, padding))
    {
        return false;
    }
    int64_t footerPosition = position + padding;
    int64_t distance = pFirstSection ? 0 : footerPosition - pSectionStart;
    // The distance must fit the footer's 32-bit field, and a section start past the footer is
    // refused.
    if (distance < 0 || distance > static_cast<int64_t>(UINT32_MAX))
    {
        return false;
    }
    // Bytes 8 to 127 of the footer stay zero.
    unsigned char footer[kFbxFooterSize + kFbxFooterTagSize] = {};
    FbxPutU32(footer, static_cast<uint32_t>(distance), pBigEndian);
    FbxPutU32(footer + 4, pVersion, pBigEndian);
    std::memcpy(footer + kFbxFooterSize, kFbxFooterTag, kFbxFooterTagSize);
    return FbxWriteExact(pStream, footer, sizeof(footer));
}

bool FbxWriteSectionTrailer(KChainedFile& pStream, bool pBigEndian, int64_t pSectionStart, bool pFirstSection,
                            uint32_t pVersion, const unsigned char pIdentity[kFbxIdentityBlockSize])
{
    // The identity block comes first, so the padding FbxWriteFooter computes counts its 16 bytes.
    return FbxWriteExact(pStream, pIdentity, kFbxIdentityBlockSize) &&
           FbxWriteFooter(pStream, pBigEndian, pSectionStart, pFirstSection, pVersion);
}
