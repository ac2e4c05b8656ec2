// The SHA-256 compression function and padding, on 64-byte blocks with
// big-endian words, written out plainly for the few digests a read takes.
#include "fbxfilesdk/foundation/ksha256.h"

#include <cstring>

namespace {
// Indexed by round number in Compress, one constant added into each of the 64 rounds.
const uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The constructor copies these into mState, so every digest starts from the same eight words.
const uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The length field that ends the padding: the message's bit count.
const size_t kLengthFieldSize = 8;

// Callers pass only 2 to 25; a count of 0 or 32 would shift a 32-bit value by 32, which C++ leaves
// undefined.
uint32_t RotateRight(uint32_t pValue, int pBits)
{
    return (pValue >> pBits) | (pValue << (32 - pBits));
}
} // namespace

// mBlock() zero-fills the pending block; mFill counts how many of its bytes are filled.
KSha256::KSha256() : mLength(0), mBlock(), mFill(0)
{
    memcpy(mState, kInitialState, sizeof(mState));
}

void KSha256::Compress(const uint8_t* pBlock)
{
    uint32_t lSchedule[64];
    for (int i = 0; i < 16; ++i)
    {
        // Reads each word big-endian, so the bytes 01 02 03 04 become 0x01020304.
        lSchedule[i] = uint32_t(pBlock[4 * i]) << 24 | uint32_t(pBlock[4 * i + 1]) << 16 |
                       uint32_t(pBlock[4 * i + 2]) << 8 | uint32_t(pBlock[4 * i + 3]);
    }
    // Widens the 16 message words to 64, one per round. Each new word mixes four earlier ones, at
    // distances 16, 15, 7 and 2.
    for (int i = 16; i < 64; ++i)
    {
        const uint32_t lS0 =
            RotateRight(lSchedule[i - 15], 7) ^ RotateRight(lSchedule[i - 15], 18) ^ (lSchedule[i - 15] >> 3);
        const uint32_t lS1 =
            RotateRight(lSchedule[i - 2], 17) ^ RotateRight(lSchedule[i - 2], 19) ^ (lSchedule[i - 2] >> 10);
        lSchedule[i] = lSchedule[i - 16] + lS0 + lSchedule[i - 7] + lS1;
    }
    uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];
    uint32_t e = mState[4], f = mState[5], g = mState[6], h = mState[7];
    // Unsigned arithmetic wraps modulo 2^32, which the additions rely on. Each round moves every
    // working word one place along, and only a and e get new values.
    for (int i = 0; i < 64; ++i)
    {
        const uint32_t lSum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const uint32_t lChoice = (e & f) ^ (~e & g);
        const uint32_t lFirst = h + lSum1 + lChoice + kRoundConstants[i] + lSchedule[i];
        const uint32_t lSum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const uint32_t lMajority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t lSecond = lSum0 + lMajority;
        h = g;
        g = f;
        f = e;
        e = d + lFirst;
        d = c;
        c = b;
        b = a;
        a = lFirst + lSecond;
    }
    // Adding the result to the previous state, instead of replacing it, chains each block onto all
    // the blocks before it.
    mState[0] += a;
    mState[1] += b;
    mState[2] += c;
    mState[3] += d;
    mState[4] += e;
    mState[5] += f;
    mState[6] += g;
    mState[7] += h;
}

void KSha256::Update(const void* pBytes, size_t pSize)
{
    const uint8_t* lBytes = static_cast<const uint8_t*>(pBytes);
    // mLength counts bytes. Final turns it into the bit count, so it must include every byte
    // passed in here.
    mLength += pSize;
    while (pSize > 0)
    {
        // Takes whatever fits in the block. With mFill 60 and pSize 10, four bytes complete the
        // block, it is compressed, and the remaining six start the next one.
        const size_t lTaken = pSize < kBlockSize - mFill ? pSize : kBlockSize - mFill;
        memcpy(mBlock + mFill, lBytes, lTaken);
        mFill += lTaken;
        lBytes += lTaken;
        pSize -= lTaken;
        if (mFill == kBlockSize)
        {
            Compress(mBlock);
            mFill = 0;
        }
    }
}

void KSha256::Final(uint8_t (&pDigest)[kDigestSize])
{
    // Read before padding, so the 0x80 byte and the zero bytes added below are not counted.
    const uint64_t lBits = mLength * 8;
    // A one bit, zeros up to the last eight bytes of a block, and the length.
    mBlock[mFill++] = 0x80;
    // The eight-byte length must end a block. Feeding 55 bytes leaves mFill at 56 after the 0x80
    // byte, so one block is enough; feeding 56 bytes leaves 57, which needs an extra block of
    // padding.
    if (mFill > kBlockSize - kLengthFieldSize)
    {
        memset(mBlock + mFill, 0, kBlockSize - mFill);
        Compress(mBlock);
        mFill = 0;
    }
    memset(mBlock + mFill, 0, kBlockSize - kLengthFieldSize - mFill);
    for (size_t i = 0; i < kLengthFieldSize; ++i)
    {
        // Stores the bit count big-endian: the lowest byte goes into the block's last byte.
        mBlock[kBlockSize - 1 - i] = uint8_t(lBits >> (8 * i));
    }
    Compress(mBlock);
    for (size_t i = 0; i < kDigestSize; ++i)
    {
        // Writes each state word big-endian, four digest bytes per word.
        pDigest[i] = uint8_t(mState[i / 4] >> (24 - 8 * (i % 4)));
    }
}

KString KSha256::HexDigest(const void* pBytes, size_t pSize)
{
    KSha256 lDigest;
    lDigest.Update(pBytes, pSize);
    uint8_t lBytes[kDigestSize];
    lDigest.Final(lBytes);
    static const char kDigits[] = "0123456789abcdef";
    char lText[2 * kDigestSize + 1];
    for (size_t i = 0; i < kDigestSize; ++i)
    {
        // High nibble first, so the byte 0xa5 becomes "a5".
        lText[2 * i] = kDigits[lBytes[i] >> 4];
        lText[2 * i + 1] = kDigits[lBytes[i] & 0xf];
    }
    lText[2 * kDigestSize] = '\0';
    return KString(lText);
}
