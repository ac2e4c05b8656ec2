// Point-cache files: the header rules on hand-built bytes, sample order when writing,
// reads by index and point count, and headers whose counts the file does not back.
#include "fbxfilesdk/components/awCache/awpointcache2io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/tempfolder.h"

namespace {

// Appends the value low byte first (little-endian). For example, 0x00000102 is written as 02 01 00
// 00.
void Put32(std::vector<unsigned char>& pBytes, uint32_t pValue)
{
    for (int i = 0; i < 4; ++i)
    {
        pBytes.push_back(static_cast<unsigned char>(pValue >> (8 * i)));
    }
}

// Copies the float's bit pattern into an integer through memcpy so Put32 can write it; 1.0f gives
// 0x3F800000.
uint32_t Bits(float pValue)
{
    uint32_t lBits;
    std::memcpy(&lBits, &pValue, 4);
    return lBits;
}

// The defaults describe a file that opens. The signature is 12 bytes, and its length-taking
// constructor keeps the final NUL. With five 4-byte fields after it, the header is 32 bytes.
struct Header
{
    std::string signature = std::string("POINTCACHE2\0", 12);
    int32_t version = 1;
    int32_t points = 2;
    float start = 0.0f;
    float rate = 1.0f;
    int32_t samples = 1;
};

// Returns the 32-byte header followed by pDataBytes zero bytes. One sample of the default 2 points
// is 2 × 3 floats × 4 bytes = 24 bytes.
std::vector<unsigned char> Bytes(const Header& pHeader, size_t pDataBytes)
{
    std::vector<unsigned char> lBytes(pHeader.signature.begin(), pHeader.signature.end());
    Put32(lBytes, static_cast<uint32_t>(pHeader.version));
    Put32(lBytes, static_cast<uint32_t>(pHeader.points));
    Put32(lBytes, Bits(pHeader.start));
    Put32(lBytes, Bits(pHeader.rate));
    Put32(lBytes, static_cast<uint32_t>(pHeader.samples));
    lBytes.resize(lBytes.size() + pDataBytes, 0);
    return lBytes;
}

// Every call writes the same c.pc2, replacing the file of the previous case.
std::string Write(const TempFolder& pFolder, const std::vector<unsigned char>& pBytes)
{
    const std::string lPath = pFolder.Path() + "/c.pc2";
    std::ofstream(lPath, std::ios::binary).write(reinterpret_cast<const char*>(pBytes.data()), pBytes.size());
    return lPath;
}

} // namespace

TEST(AwPointCache2IO, HeaderRulesOnRead)
{
    const auto lNoNul = [] {
        Header h;
        // Index 11 is the signature's terminating NUL.
        h.signature[11] = ' ';
        return h;
    };
    // Builds a default header with one field changed by the given lambda.
    const auto lWith = [](auto pChange) {
        Header h;
        pChange(h);
        return h;
    };
    // A data size of 23 falls one byte short of the single 24-byte sample. "More samples announced
    // than held" claims 2 samples but backs only 1. "Huge counts" claims far more bytes than the
    // file holds. The table expects a NaN rate to open, while zero and negative rates are refused.
    const struct
    {
        const char* name;
        Header header;
        size_t dataBytes;
        bool opens;
    } cases[] = {
        {"plain", Header(), 24, true},
        {"signature without NUL", lNoNul(), 24, false},
        {"version 2", lWith([](Header& h) { h.version = 2; }), 24, false},
        {"point count 0", lWith([](Header& h) { h.points = 0; }), 24, false},
        {"negative point count", lWith([](Header& h) { h.points = -1; }), 24, false},
        {"sample rate 0", lWith([](Header& h) { h.rate = 0.0f; }), 24, false},
        {"negative sample rate", lWith([](Header& h) { h.rate = -1.0f; }), 24, false},
        {"NaN sample rate", lWith([](Header& h) { h.rate = std::nanf(""); }), 24, true},
        {"sample count 0", lWith([](Header& h) { h.samples = 0; }), 24, false},
        {"truncated sample", Header(), 23, false},
        {"more samples announced than held", lWith([](Header& h) { h.samples = 2; }), 24, false},
        {"huge counts", lWith([](Header& h) { h.points = 0x7fffffff, h.samples = 0x7fffffff; }), 24, false},
    };
    TempFolder lFolder("korvalen-pc2-");
    for (const auto& c : cases)
    {
        awPointCache2IO lFile;
        // The second argument false opens for reading; true, as in the write test, opens for
        // writing.
        EXPECT_EQ(lFile.Open(Write(lFolder, Bytes(c.header, c.dataBytes)).c_str(), false), c.opens) << c.name;
    }
    awPointCache2IO lShort;
    // Keeps 20 bytes: the signature, the version and the point count, cut before the start frame.
    std::vector<unsigned char> lCut = Bytes(Header(), 0);
    lCut.resize(20);
    EXPECT_FALSE(lShort.Open(Write(lFolder, lCut).c_str(), false));
    EXPECT_EQ(lShort.GetPointCount(), 2); // the fields read before the short read stay
    // A path that does not exist is refused as well.
    EXPECT_FALSE(lShort.Open((lFolder.Path() + "/missing.pc2").c_str(), false));
}

TEST(AwPointCache2IO, WriteThenRead)
{
    TempFolder lFolder("korvalen-pc2-");
    const std::string lPath = lFolder.Path() + "/w.pc2";
    const float lSample0[6] = {1, 2, 3, 4, 5, 6};
    const float lSample1[6] = {-1, -2, -3, 0.5f, 0.25f, 1e30f};
    {
        awPointCache2IO lFile;
        EXPECT_FALSE(lFile.WriteHeader(2, 2, 0.0f, 1.0f)); // no file yet
        ASSERT_TRUE(lFile.Open(lPath.c_str(), true));
        // A header with a zero sample rate or a negative point count is refused.
        EXPECT_FALSE(lFile.WriteHeader(2, 2, 0.0f, 0.0f));
        EXPECT_FALSE(lFile.WriteHeader(-1, 2, 0.0f, 1.0f));
        // Declares 2 points and 2 samples, starting at frame 3.5 with rate 2. Samples must then be
        // written in index order 0 and 1.
        ASSERT_TRUE(lFile.WriteHeader(2, 2, 3.5f, 2.0f));
        EXPECT_FALSE(lFile.WriteSample(1, lSample1)); // out of order
        EXPECT_TRUE(lFile.WriteSample(0, lSample0));
        EXPECT_TRUE(lFile.WriteSample(1, lSample1));
        EXPECT_FALSE(lFile.WriteSample(2, lSample1)); // index = sample count
    }
    std::ifstream lIn(lPath, std::ios::binary);
    const std::vector<unsigned char> lBytes((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
    // 32 header bytes plus 2 samples × 2 points × 3 floats × 4 bytes = 80.
    ASSERT_EQ(lBytes.size(), 32u + 2 * 24);
    // The signature, version 1 and point count 2, each written little-endian.
    EXPECT_EQ(0, std::memcmp(lBytes.data(), "POINTCACHE2\0\1\0\0\0\2\0\0\0", 20));
    EXPECT_EQ(lBytes[32 + 3], 0x3f); // 1.0f little-endian: 00 00 80 3F

    awPointCache2IO lFile;
    ASSERT_TRUE(lFile.Open(lPath.c_str(), false));
    EXPECT_EQ(lFile.GetStartFrame(), 3.5f);
    EXPECT_EQ(lFile.GetSampleRate(), 2.0f);
    float lOut[6] = {};
    int32_t lCount = 2;
    // Sample 1 is read before sample 0, so reads go by index and not in file order.
    ASSERT_TRUE(lFile.ReadSample(1, lOut, lCount));
    EXPECT_EQ(0, std::memcmp(lOut, lSample1, sizeof lOut));
    ASSERT_TRUE(lFile.ReadSample(0, lOut, lCount));
    EXPECT_EQ(0, std::memcmp(lOut, lSample0, sizeof lOut));
    EXPECT_FALSE(lFile.ReadSample(2, lOut, lCount));
    EXPECT_FALSE(lFile.ReadSample(-1, lOut, lCount));
    // ReadSample takes the point count by reference. A count of 5 that differs from the file's 2
    // is refused, and the file's count is written back into lCount.
    lCount = 5;
    EXPECT_FALSE(lFile.ReadSample(0, lOut, lCount));
    EXPECT_EQ(lCount, 2);
}

TEST(AwPointCache2IO, ZeroPointsWriteButDoNotReadBack)
{
    TempFolder lFolder("korvalen-pc2-");
    const std::string lPath = lFolder.Path() + "/z.pc2";
    {
        awPointCache2IO lFile;
        ASSERT_TRUE(lFile.Open(lPath.c_str(), true));
        // WriteHeader accepts zero points and zero samples. Reading the file back meets the
        // zero-point rule from the header table and is refused.
        EXPECT_TRUE(lFile.WriteHeader(0, 0, 0.0f, 1.0f));
    }
    awPointCache2IO lFile;
    EXPECT_FALSE(lFile.Open(lPath.c_str(), false));
}
