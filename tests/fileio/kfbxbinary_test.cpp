// Tests of the binary file layout: the header, and the section trailers with
// the footer walk that finds every section from the end of a file.
#include "fbxfilesdk/fileio/kfbxbinary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/fileio/fbxstreamtesting.h"
#include "tests/formatbytes.h"

namespace {
// A magic shorter than 20 bytes is padded with zeros.
Bytes Header(const std::string& pMagic, unsigned char pByteOrder, uint32_t pVersion)
{
    Bytes lBytes(pMagic.begin(), pMagic.end());
    lBytes.resize(20, 0);
    lBytes.push_back(0);
    lBytes.push_back(0x1A);
    lBytes.push_back(pByteOrder);
    RecordBuilder lVersion(pByteOrder != 0);
    lVersion.U32(pVersion);
    lBytes.insert(lBytes.end(), lVersion.Get().begin(), lVersion.Get().end());
    return lBytes;
}

// A trailer laid out by hand: the null record, 16 identity bytes, padding
// to 16, the footer (distance, version, zeros) and its tag.
void Trailer(RecordBuilder& pB, int64_t pSectionStart, bool pFirst, uint32_t pVersion)
{
    pB.Null();
    pB.Get().insert(pB.Get().end(), 16, 0xAB);
    pB.Get().insert(pB.Get().end(), 16 - pB.Size() % 16, 0);
    uint32_t lDistance = pFirst ? 0 : static_cast<uint32_t>(pB.Size() - pSectionStart);
    pB.U32(lDistance);
    pB.U32(pVersion);
    pB.Get().insert(pB.Get().end(), 120, 0);
    pB.Raw(kFbxFooterTag, sizeof(kFbxFooterTag));
}
} // namespace

TEST(FbxBinaryHeader, RecognisesTheMagicInAnyCaseAndBothByteOrders)
{
    using namespace formatbytes;
    const std::string lMagic = BinarySignature();
    // Its first word upper-cased, the second lower-cased, the third upper-cased.
    const std::string lMixedCase = Upper(lMagic.substr(0, 7)) + Lower(lMagic.substr(7, 5)) + Upper(lMagic.substr(12));
    std::string lOneLetterOff = lMagic;
    lOneLetterOff[17] = 'x';
    struct Case
    {
        std::string mMagic;
        unsigned char mByteOrder;
        bool mOk;
        bool mBigEndian;
    } lCases[] = {
        {lMagic, 0, true, false},
        {lMixedCase, 0, true, false},
        {lMagic, 1, true, true},
        {lMagic.substr(0, 19), 0, false, false},
        {lOneLetterOff, 0, false, false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mMagic);
        Bytes lBytes = Header(lCase.mMagic, lCase.mByteOrder, 6100);
        ReadStream lIn(lBytes);
        bool lBigEndian = false;
        uint32_t lVersion = 0;
        EXPECT_EQ(FbxReadBinaryHeader(lIn.Stream(), &lBigEndian, &lVersion), lCase.mOk);
        if (lCase.mOk)
        {
            EXPECT_EQ(lBigEndian, lCase.mBigEndian);
            EXPECT_EQ(lVersion, 6100u);
            EXPECT_EQ(lIn.Stream().Tell(), kFbxBinaryHeaderSize);
        }
        else
        {
            EXPECT_EQ(lIn.Stream().Tell(), 0);
        }
    }

    ReadStream lShort(Bytes(10, 'K'));
    bool lBigEndian = false;
    uint32_t lVersion = 0;
    EXPECT_FALSE(FbxReadBinaryHeader(lShort.Stream(), &lBigEndian, &lVersion));
}

TEST(FbxBinaryHeader, WriterPuts3000BelowVersion6000)
{
    for (uint32_t lVersion : {6100u, 6000u, 5800u, 5000u})
    {
        WriteStream lOut;
        ASSERT_TRUE(FbxWriteBinaryHeader(lOut.Stream(), lVersion));
        Bytes lBytes = lOut.Written();
        ASSERT_EQ(lBytes.size(), 27u);
        Bytes lExpected = Header(formatbytes::BinarySignature(), 0, 0);
        EXPECT_EQ(Bytes(lBytes.begin(), lBytes.begin() + 23), Bytes(lExpected.begin(), lExpected.begin() + 23));
        EXPECT_EQ(FbxGetU32(lBytes.data() + 23, false), lVersion >= 6000 ? lVersion : 3000u);
    }
}

TEST(FbxSections, FooterWalkFindsEverySection)
{
    struct Case
    {
        const char* mWhat;
        std::vector<uint32_t> mFooterVersions; // one per section; section 0 first
        size_t mExtraBytes;
        std::vector<uint32_t> mExpectedVersions;
    } lCases[] = {
        {"one section, footer version replaces the file's", {6100}, 0, {6100}},
        {"section 0 footer version 0 keeps the file's", {0}, 0, {6000}},
        {"three sections", {6100, 6100, 5800}, 0, {6100, 6100, 5800}},
        {"later section of version 0", {6100, 0}, 0, {6100, 4000}},
        {"four bytes after the last tag", {6100, 6100}, 4, {6100, 6100}},
        {"fifteen bytes after the last tag", {6100, 6100}, 15, {6100, 6100}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        RecordBuilder lB(false, 27);
        std::vector<uint32_t> lStarts;
        for (size_t i = 0; i < lCase.mFooterVersions.size(); ++i)
        {
            lStarts.push_back(static_cast<uint32_t>(lB.Size()));
            lB.End(lB.Begin("Section", 0, 0));
            Trailer(lB, lStarts.back(), i == 0, lCase.mFooterVersions[i]);
        }
        lB.Get().insert(lB.Get().end(), lCase.mExtraBytes, 0x5A);
        ReadStream lIn(lB.Get());
        std::vector<KFbxSection> lSections = FbxFindSections(lIn.Stream(), false, 27, 6000);
        ASSERT_EQ(lSections.size(), lCase.mExpectedVersions.size());
        for (size_t i = 0; i < lSections.size(); ++i)
        {
            EXPECT_EQ(lSections[i].mStart, lStarts[i]) << i;
            EXPECT_EQ(lSections[i].mVersion, lCase.mExpectedVersions[i]) << i;
        }
        EXPECT_EQ(lIn.Stream().Tell(), 27);
    }
}

TEST(FbxSections, WalkStopsAtFootersThatDoNotFit)
{
    struct Case
    {
        const char* mWhat;
        uint32_t mDistance;
    } lCases[] = {
        {"distance past the file's start", 0xFFFFFFF0},
        {"start inside section 0's header", 0},
        {"start at section 0's start", 0xFFFFFFFF},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        RecordBuilder lB(false, 27);
        lB.End(lB.Begin("Section", 0, 0));
        Trailer(lB, 27, false, 6100);
        size_t lFooter = lB.Size() - 144;
        uint32_t lDistance = lCase.mDistance;
        if (lDistance == 0)
        {
            lDistance = static_cast<uint32_t>(lFooter - 10);
        }
        else if (lDistance == 0xFFFFFFFF)
        {
            lDistance = static_cast<uint32_t>(lFooter - 27);
        }
        lB.Patch(lFooter, lDistance);
        ReadStream lIn(lB.Get());
        std::vector<KFbxSection> lSections = FbxFindSections(lIn.Stream(), false, 27, 6000);
        ASSERT_EQ(lSections.size(), 1u);
        EXPECT_EQ(lSections[0].mVersion, 6000u);
    }

    RecordBuilder lNoFooter(false, 27);
    lNoFooter.End(lNoFooter.Begin("Section", 0, 0));
    lNoFooter.Null();
    ReadStream lIn(lNoFooter.Get());
    EXPECT_EQ(FbxFindSections(lIn.Stream(), false, 27, 5800).size(), 1u);
}

TEST(FbxSections, TrailerPadsTo16AndPointsBackToItsSection)
{
    // Identity blocks ending 0 and 3 bytes past a multiple of 16.
    for (size_t lBefore : {size_t(16), size_t(19)})
    {
        SCOPED_TRACE(lBefore);
        WriteStream lOut;
        Bytes lFill(lBefore, 0x11);
        lOut.Stream().Write(lFill.data(), lFill.size());
        const unsigned char lIdentity[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        ASSERT_TRUE(FbxWriteSectionTrailer(lOut.Stream(), false, 5, false, 6100, lIdentity));
        Bytes lBytes = lOut.Written();
        size_t lIdentityEnd = lBefore + 16;
        size_t lPadding = 16 - lIdentityEnd % 16;
        size_t lFooter = lIdentityEnd + lPadding;
        ASSERT_EQ(lBytes.size(), lFooter + 144);
        EXPECT_EQ(lBytes.size() % 16, 0u);
        EXPECT_EQ(Bytes(lBytes.begin() + lIdentityEnd, lBytes.begin() + lFooter), Bytes(lPadding, 0));
        EXPECT_EQ(FbxGetU32(lBytes.data() + lFooter, false), lFooter - 5);
        EXPECT_EQ(FbxGetU32(lBytes.data() + lFooter + 4, false), 6100u);
        EXPECT_EQ(std::memcmp(lBytes.data() + lFooter + 128, kFbxFooterTag, 16), 0);
    }
}
