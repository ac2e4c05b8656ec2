// KSha256: the SHA-256 digest of a byte stream fed in pieces. The media code
// names the files that reads share by the digest of their embedded bytes, so
// the digest must be one that no crafted file can match with other bytes.
#ifndef FBXFILESDK_FOUNDATION_KSHA256_H
#define FBXFILESDK_FOUNDATION_KSHA256_H

#include <cstddef>
#include <cstdint>

#include "fbxfilesdk/foundation/kstring.h"

class KSha256
{
public:
    static const size_t kDigestSize = 32;

    KSha256();
    void Update(const void* pBytes, size_t pSize);
    // The digest of everything fed; the object is spent afterwards.
    void Final(uint8_t (&pDigest)[kDigestSize]);
    // The digest of pBytes as 64 lower-case hexadecimal digits.
    static KString HexDigest(const void* pBytes, size_t pSize);

private:
    static const size_t kBlockSize = 64;
    void Compress(const uint8_t* pBlock);

    uint32_t mState[8];
    uint64_t mLength;
    uint8_t mBlock[kBlockSize];
    size_t mFill;
};

#endif
