// The SHA-256 digest against the standard's example messages: empty, one
// block, the 448-bit message whose padding takes a block of its own, a
// message of two blocks, and a long one fed in uneven pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fbxfilesdk/foundation/ksha256.h"

namespace {
// Each message is hashed in one call. HexDigest must produce lowercase hex to match these strings.
TEST(KSha256, DigestsOfTheStandardMessages)
{
    const struct
    {
        std::string mMessage;
        const char* mDigest;
    } kCases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    };
    for (const auto& lCase : kCases)
    {
        EXPECT_STREQ(KSha256::HexDigest(lCase.mMessage.data(), lCase.mMessage.size()).Buffer(), lCase.mDigest)
            << lCase.mMessage;
    }
}

TEST(KSha256, PiecesOfAnySizeGiveTheDigestOfTheWhole)
{
    const std::string lMillion(1000000, 'a');
    KSha256 lDigest;
    // Piece sizes run 1, 8, 57, 14, 99 and so on, always between 1 and 193. This puts the 64-byte
    // block boundaries at changing offsets inside pieces. The min cuts the last piece to what
    // remains.
    for (size_t lDone = 0, lPiece = 1; lDone < lMillion.size(); lDone += lPiece, lPiece = lPiece * 7 % 193 + 1)
    {
        lDigest.Update(lMillion.data() + lDone, std::min(lPiece, lMillion.size() - lDone));
    }
    uint8_t lBytes[KSha256::kDigestSize];
    lDigest.Final(lBytes);
    const uint8_t kExpected[KSha256::kDigestSize] = {0xcd, 0xc7, 0x6e, 0x5c, 0x99, 0x14, 0xfb, 0x92, 0x81, 0xa1, 0xc7,
                                                     0xe2, 0x84, 0xd7, 0x3e, 0x67, 0xf1, 0x80, 0x9a, 0x48, 0xa4, 0x97,
                                                     0x20, 0x0e, 0x04, 0x6d, 0x39, 0xcc, 0xc7, 0x11, 0x2c, 0xd0};
    // The bytes from Final and the hex text from a single HexDigest call must both give the same
    // digest.
    EXPECT_EQ(std::string(lBytes, lBytes + sizeof(lBytes)), std::string(kExpected, kExpected + sizeof(kExpected)));
    EXPECT_STREQ(KSha256::HexDigest(lMillion.data(), lMillion.size()).Buffer(),
                 "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}
} // namespace
