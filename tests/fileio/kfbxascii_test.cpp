// Tests of the ASCII text helpers: the version named by the header line, the
// header block, and numbers read and written without the locale.
#include "fbxfilesdk/fileio/kfbxascii.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tests/fileio/fbxstreamtesting.h"
#include "tests/formatbytes.h"

TEST(FbxAsciiHeader, VersionFromTheHeaderLine)
{
    // The old header word comes from a helper and is used as it stands; its lowercase spelling
    // gives 2700 where the word as given gives 2001 for the same 2.7.
    const std::string lOld = formatbytes::OldHeaderWord();
    struct Case
    {
        std::string mLine;
        bool mOk;
        uint32_t mVersion;
    } lCases[] = {
        {"; FBX 6.1.0 project file", true, 6100},
        {";  FBX 6.1.0 project file\n", true, 6100},
        {"; FBX 6.1.0 Project File", true, 6100},
        {";FBX 5.8.0 project file", true, 5800},
        {"; FBX 6.12.345 project file", true, 6245},
        {"; FBX 6.1 project file", true, 6100},
        {"; " + lOld + " 2.7 project file", true, 2001},
        {"; " + lOld + " 1.5 project file", true, 1000},
        {"; " + lOld + " 4.5 project file", true, 4050},
        {"; " + formatbytes::Lower(lOld) + " 2.7 project file", true, 2700},
        {"; " + lOld + " 4.5.0 project file", true, 4500},
        {"; FBX 6.1.0 project", false, 0},
        {"; FBX 6-1-0 project file", false, 0},
        {"FBX 6.1.0 project file", false, 0},
        {"# FBX 6.1.0 project file", false, 0},
        {"; FBX 6.1.0 project files", false, 0},
        {"; FBX -6.1.0 project file", false, 0},
        {"; FBX 99999999999.1.0 project file", false, 0},
        {"", false, 0},
        // Only the first 63 characters count.
        {"; FBX 6.1.0 " + std::string(60, ' ') + "project file", false, 0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mLine);
        uint32_t lVersion = 0;
        // The version is compared only when the line is accepted.
        EXPECT_EQ(FbxParseAsciiHeaderLine(lCase.mLine.c_str(), &lVersion), lCase.mOk);
        if (lCase.mOk)
        {
            EXPECT_EQ(lVersion, lCase.mVersion);
        }
    }
}

TEST(FbxAsciiHeader, WrittenBlockReadsBackAndPositionIsKept)
{
    WriteStream lOut;
    ASSERT_TRUE(FbxWriteAsciiHeader(lOut.Stream(), 5800));
    Bytes lBytes = lOut.Written();
    std::string lText(lBytes.begin(), lBytes.end());
    // The first 25 bytes are the header line for 5.8.0 with its line feed, the same form the
    // parser accepts above.
    EXPECT_EQ(lText.substr(0, 25), "; FBX 5.8.0 project file\n");
    EXPECT_NE(lText.find("\n; " + std::string(52, '-') + "\n\n"), std::string::npos);

    ReadStream lIn(lBytes);
    uint32_t lVersion = 0;
    ASSERT_TRUE(FbxReadAsciiHeader(lIn.Stream(), &lVersion));
    EXPECT_EQ(lVersion, 5800u);
    // Reading the header puts the stream back at its start.
    EXPECT_EQ(lIn.Stream().Tell(), 0);
}

TEST(FbxAsciiNumbers, ParseSaturatesAndIgnoresTheLocale)
{
    // A locale with a decimal comma, when the machine has one, must not change
    // how numbers read or write.
    const char* lPrevious = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before
    // switching.
    std::string lSaved = lPrevious != nullptr ? lPrevious : "C";
    // The first locale the machine accepts wins; C comes last and is always available, so some
    // locale is set when the loop ends.
    const char* lLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C"};
    for (const char* lName : lLocales)
    {
        if (std::setlocale(LC_NUMERIC, lName) != nullptr)
        {
            break;
        }
    }

    struct IntCase
    {
        const char* mText;
        int64_t mInt64;
        int32_t mInt;
    } lInts[] = {
        {"42", 42, 42},
        {"  -17xyz", -17, -17},
        {"+8", 8, 8},
        {"3000000000", 3000000000LL, INT32_MAX},
        {"-3000000000", -3000000000LL, INT32_MIN},
        {"99999999999999999999999", INT64_MAX, INT32_MAX},
        {"-9223372036854775808", INT64_MIN, INT32_MIN},
        {"-9223372036854775807", INT64_MIN + 1, INT32_MIN},
        {"-9223372036854775809", INT64_MIN, INT32_MIN},
        {"9223372036854775807", INT64_MAX, INT32_MAX},
        {"-99999999999999999999999", INT64_MIN, INT32_MIN},
        {"000000000000000000000000012", 12, 12},
        {"-0000000000000000000009223372036854775808", INT64_MIN, INT32_MIN},
        {"123456789012345678", 123456789012345678LL, INT32_MAX},
        {"1234567890123456789", 1234567890123456789LL, INT32_MAX},
        {"abc", 0, 0},
        {"", 0, 0},
    };
    // Each text goes through both parsers: FbxParseInt64 clamps at the 64-bit bounds and
    // FbxParseInt at the 32-bit ones, so 3000000000 reads whole in the first and as INT32_MAX in
    // the second, and a sign followed by many zeros still gives the in-range value.
    for (const IntCase& lCase : lInts)
    {
        SCOPED_TRACE(lCase.mText);
        EXPECT_EQ(FbxParseInt64(lCase.mText), lCase.mInt64);
        EXPECT_EQ(FbxParseInt(lCase.mText), lCase.mInt);
    }

    struct DoubleCase
    {
        const char* mText;
        double mValue;
    } lDoubles[] = {
        {"1.5", 1.5},    {" -2.25e2", -225.0},        {"+0.5", 0.5}, {"1e400", DBL_MAX}, {"-1e400", -DBL_MAX},
        {"1e-400", 0.0}, {"0.000e999999999999", 0.0}, {"x", 0.0},    {"--1", 0.0},       {"7,5", 7.0},
    };
    for (const DoubleCase& lCase : lDoubles)
    {
        SCOPED_TRACE(lCase.mText);
        // Doubles clamp to plus or minus DBL_MAX rather than infinity, underflow to 0, read 7,5 as
        // 7 whatever the locale's decimal mark, and give 0 when no number starts the text.
        EXPECT_EQ(FbxParseDouble(lCase.mText), lCase.mValue);
    }
    // Narrowing to float clamps the same way, at FLT_MAX.
    EXPECT_EQ(FbxNarrowToFloat(1e300), FLT_MAX);
    EXPECT_EQ(FbxNarrowToFloat(-1e300), -FLT_MAX);

    char lText[kFbxNumberTextSize];
    FbxFormatFloat(2.5f, lText, sizeof(lText));
    EXPECT_STREQ(lText, "2.5");
    FbxFormatDouble(0.1, lText, sizeof(lText));
    EXPECT_STREQ(lText, "0.1");
    FbxFormatDouble(1.0 / 3.0, lText, sizeof(lText));
    // One third shows that doubles are written with 15 significant digits.
    EXPECT_STREQ(lText, "0.333333333333333");

    // The saved locale is restored so that later tests in the process see the one in force before.
    std::setlocale(LC_NUMERIC, lSaved.c_str());
}

TEST(FbxAsciiNumbers, IntegersOfEveryLengthSaturateAsTheRuntimeDoes)
{
    // The runtime's conversion saturates at the same bounds.
    std::mt19937 lRandom(38);
    // Each case has up to 24 digits, past the 19 an int64 holds, so overflow in both directions is
    // reached; the fixed seed makes a failure repeat.
    for (int lCase = 0; lCase < 100000; ++lCase)
    {
        std::string lText = lRandom() % 3 == 0 ? "-" : "";
        const int lDigits = 1 + static_cast<int>(lRandom() % 24);
        for (int i = 0; i < lDigits; ++i)
        {
            // Half the time the first digit is 0, to mix leading zeros in.
            lText += static_cast<char>('0' + (i == 0 && lRandom() % 2 == 0 ? 0 : lRandom() % 10));
        }
        // A ",5" tail must stop the parse just where it stops strtoll.
        lText += lRandom() % 2 == 0 ? "" : ",5";
        SCOPED_TRACE(lText);
        // strtoll clamps to LLONG_MIN or LLONG_MAX on overflow, so equality shows the same
        // saturation.
        ASSERT_EQ(FbxParseInt64(lText.c_str()), static_cast<int64_t>(std::strtoll(lText.c_str(), nullptr, 10)));
    }
}

TEST(FbxAsciiNumbers, ShortDecimalsReadAsTheFullConversionReadsThem)
{
    // Decimals of every length around the bounds of the exact short path
    // (19 significant digits, 2^53, ten to the 22nd), with leading zeros,
    // points at either end and what may follow a number.
    std::mt19937 lRandom(38);
    const char* const lTails[] = {"", ",", "e5", "E-3", "#INF", ".7", "x", "e"};
    for (int lCase = 0; lCase < 200000; ++lCase)
    {
        std::string lText;
        const int lZeros = static_cast<int>(lRandom() % 4);
        lText.append(static_cast<size_t>(lZeros), '0');
        const int lWhole = static_cast<int>(lRandom() % 21);
        for (int i = 0; i < lWhole; ++i)
        {
            lText += static_cast<char>('0' + lRandom() % 10);
        }
        if (lRandom() % 4 != 0)
        {
            lText += '.';
            const int lFraction = static_cast<int>(lRandom() % 26);
            for (int i = 0; i < lFraction; ++i)
            {
                lText += static_cast<char>('0' + (i < 3 && lRandom() % 2 == 0 ? 0 : lRandom() % 10));
            }
        }
        // The tails check that parsing stops where from_chars stops: an e with no digits, a second
        // point, a comma or a letter.
        lText += lTails[lRandom() % (sizeof(lTails) / sizeof(lTails[0]))];
        SCOPED_TRACE(lText);
        double lFull = 0.0;
        const std::from_chars_result lResult =
            std::from_chars(lText.data(), lText.data() + lText.size(), lFull, std::chars_format::general);
        // Texts that from_chars rejects, such as those with no digits, and those whose number is
        // followed by '#' are left out.
        if (lResult.ec != std::errc() || *lResult.ptr == '#')
        {
            continue;
        }
        const double lShort = FbxParseDouble(lText.c_str());
        // Bytes are compared rather than values, so a rounding difference of one bit, or a zero of
        // the wrong sign, is caught.
        ASSERT_EQ(std::memcmp(&lShort, &lFull, sizeof(double)), 0) << lShort << " against " << lFull;
        const double lNegative = FbxParseDouble(("-" + lText).c_str());
        ASSERT_EQ(lNegative, -lFull);
        // The == above treats 0 and -0 alike, so the sign bit is checked on its own: a negated
        // text must give the opposite sign, zero included.
        ASSERT_EQ(std::signbit(lNegative), !std::signbit(lFull));
    }
}
