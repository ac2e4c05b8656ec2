// The ASCII header line with the version it names, the writer's header block,
// and the number conversions of ASCII files. Numbers never go through the
// runtime's locale-dependent conversions, and integers saturate.
#include "fbxfilesdk/fileio/kfbxascii.h"

#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"

namespace {
// The product word of the oldest files, kept as bytes.
const char kOldProductWord[] = {0x46, 0x69, 0x6C, 0x6D, 0x62, 0x6F, 0x78, 0};

constexpr int kWordSize = 64;
constexpr int kHeaderRuleLength = 52;

struct OldVersion
{
    int mMajor;
    int mMinor;
    uint32_t mVersion;
};

// Two-part versions of the old product whose numbers do not follow the rule.
const OldVersion kOldVersions[] = {{1, 5, 1000}, {2, 7, 2001}, {3, 0, 3000}, {4, 0, 4000}, {4, 1, 4001}, {4, 5, 4050}};

bool IsSpace(char pChar)
{
    // Tab, line feed, vertical tab, form feed and carriage return are 9 to 13.
    return pChar == ' ' || static_cast<unsigned char>(pChar - '\t') <= '\r' - '\t';
}

char LowerAscii(char pChar)
{
    return (pChar >= 'A' && pChar <= 'Z') ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

bool EqualNoCase(const char* pA, const char* pB)
{
    for (; *pA != 0 && *pB != 0; ++pA, ++pB)
    {
        if (LowerAscii(*pA) != LowerAscii(*pB))
        {
            return false;
        }
    }
    return *pA == *pB;
}

// A scanner over the header line with the items of a formatted scan: one
// character, a blank-delimited word, a decimal integer.
class LineScanner
{
public:
    explicit LineScanner(const char* pLine) : mText(pLine) {}

    bool Char(char* pChar)
    {
        if (*mText == 0)
        {
            return false;
        }
        *pChar = *mText++;
        return true;
    }
    void Blanks()
    {
        while (IsSpace(*mText))
        {
            ++mText;
        }
    }
    bool Word(char* pWord)
    {
        Blanks();
        int length = 0;
        while (*mText != 0 && !IsSpace(*mText))
        {
            if (length < kWordSize - 1)
            {
                pWord[length++] = *mText;
            }
            ++mText;
        }
        pWord[length] = 0;
        return length > 0;
    }
    bool Integer(int64_t* pValue)
    {
        Blanks();
        const char* start = mText;
        if (*mText == '+' || *mText == '-')
        {
            ++mText;
        }
        if (*mText < '0' || *mText > '9')
        {
            mText = start;
            return false;
        }
        *pValue = FbxParseInt(start);
        while (*mText >= '0' && *mText <= '9')
        {
            ++mText;
        }
        return true;
    }

private:
    const char* mText;
};

struct HeaderItems
{
    char mFirst = 0;
    char mProduct[kWordSize] = {};
    int64_t mNumbers[3] = {0, 0, 0};
    char mSeparators[2] = {0, 0};
    char mLast[2][kWordSize] = {};
};

// Scans the line with two or three version numbers; false unless every item
// of the shape is there.
bool ScanHeader(const char* pLine, int pParts, HeaderItems* pItems)
{
    LineScanner scanner(pLine);
    if (!scanner.Char(&pItems->mFirst))
    {
        return false;
    }
    scanner.Blanks();
    if (!scanner.Word(pItems->mProduct) || !scanner.Integer(&pItems->mNumbers[0]))
    {
        return false;
    }
    for (int i = 1; i < pParts; ++i)
    {
        if (!scanner.Char(&pItems->mSeparators[i - 1]) || !scanner.Integer(&pItems->mNumbers[i]))
        {
            return false;
        }
    }
    return scanner.Word(pItems->mLast[0]) && scanner.Word(pItems->mLast[1]);
}

// Position of the first non-zero digit of the number text relative to its
// decimal point plus its exponent: above 0 for magnitudes of 10 or more.
int64_t DecimalMagnitude(const char* pBegin, const char* pEnd)
{
    int64_t integerDigits = 0;
    int64_t leadingZeros = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    const char* p = pBegin;
    for (; p < pEnd && *p != 'e' && *p != 'E'; ++p)
    {
        if (*p == '.')
        {
            afterPoint = true;
        }
        else if (!afterPoint)
        {
            seenNonZero = seenNonZero || *p != '0';
            integerDigits += seenNonZero ? 1 : 0;
        }
        else if (!seenNonZero)
        {
            seenNonZero = *p != '0';
            leadingZeros += seenNonZero ? 0 : 1;
        }
    }
    int64_t exponent = p < pEnd ? FbxParseInt64(p + 1) : 0;
    int64_t position = integerDigits > 0 ? integerDigits : -leadingZeros;
    // Both parts are far below the saturation bounds of a 64-bit sum.
    if (exponent > INT32_MAX)
    {
        exponent = INT32_MAX;
    }
    if (exponent < INT32_MIN)
    {
        exponent = INT32_MIN;
    }
    return position + exponent;
}

struct NonFiniteWord
{
    const char* mWord;
    double mValue;
};

// The words one runtime prints after "1.#" for values that are not finite.
const NonFiniteWord kNonFiniteWords[] = {{"INF", HUGE_VAL}, {"IND", NAN}, {"QNAN", NAN}, {"SNAN", NAN}, {"NAN", NAN}};

// The value of a number whose digits are followed by '#' and pSuffix: the
// word's infinity or NaN, or the digits' own value for any other text.
double NonFiniteSuffix(const char* pSuffix, double pDigits)
{
    for (const NonFiniteWord& word : kNonFiniteWords)
    {
        if (std::strncmp(pSuffix, word.mWord, std::strlen(word.mWord)) == 0)
        {
            return word.mValue;
        }
    }
    return pDigits;
}
struct Entity
{
    const char* mText;
    size_t mLength;
    char mChar;
};

// The characters a text cannot hold as they are, by the entities that stand
// for them.
constexpr Entity kEntities[] = {{kFbxQuoteEntity, kFbxQuoteEntityLength, '"'}, {"&lf;", 4, '\n'}, {"&cr;", 4, '\r'}};

// The entity that the pLength bytes at pText begin with; null for none.
const Entity* EntityAt(const char* pText, size_t pLength)
{
    for (const Entity& entity : kEntities)
    {
        if (pLength >= entity.mLength && std::memcmp(pText, entity.mText, entity.mLength) == 0)
        {
            return &entity;
        }
    }
    return nullptr;
}
} // namespace

bool FbxParseAsciiHeaderLine(const char* pLine, uint32_t* pVersion)
{
    if (pLine == nullptr)
    {
        return false;
    }
    char line[kFbxAsciiHeaderLineLength + 1];
    std::strncpy(line, pLine, kFbxAsciiHeaderLineLength);
    line[kFbxAsciiHeaderLineLength] = 0;

    HeaderItems items;
    int parts = 3;
    if (!ScanHeader(line, 3, &items))
    {
        items = HeaderItems();
        parts = 2;
        if (!ScanHeader(line, 2, &items))
        {
            return false;
        }
    }
    if (items.mFirst != ';' || !EqualNoCase(items.mLast[0], "project") || !EqualNoCase(items.mLast[1], "file"))
    {
        return false;
    }
    for (int i = 0; i < parts - 1; ++i)
    {
        if (items.mSeparators[i] != '.')
        {
            return false;
        }
    }
    int64_t major = items.mNumbers[0];
    int64_t minor = items.mNumbers[1];
    int64_t revision = items.mNumbers[2];
    if (major < 0 || minor < 0 || revision < 0)
    {
        return false;
    }
    if (parts == 2 && std::strcmp(items.mProduct, kOldProductWord) == 0)
    {
        for (const OldVersion& old : kOldVersions)
        {
            if (old.mMajor == major && old.mMinor == minor)
            {
                *pVersion = old.mVersion;
                return true;
            }
        }
    }
    int64_t version = major * 1000 + (minor % 10) * 100 + revision % 100;
    if (version > static_cast<int64_t>(UINT32_MAX))
    {
        return false;
    }
    *pVersion = static_cast<uint32_t>(version);
    return true;
}

bool FbxReadAsciiHeader(KChainedFile& pStream, uint32_t* pVersion)
{
    int64_t position = pStream.Tell();
    char line[kFbxAsciiHeaderLineLength + 1];
    bool read = pStream.ReadLine(line, sizeof(line)) != nullptr;
    pStream.SetPosition(position);
    return read && FbxParseAsciiHeaderLine(line, pVersion);
}

bool FbxWriteAsciiHeader(KChainedFile& pStream, uint32_t pVersion)
{
    char first[kFbxNumberTextSize];
    std::snprintf(first, sizeof(first), "; FBX %u.%u.%u project file\n", pVersion / 1000, (pVersion % 1000) / 100,
                  pVersion % 100);
    const char* notice = "; Written by the Korvalen scene library.\n"
                         "; The content of this file belongs to its authors.\n";
    char rule[kHeaderRuleLength + 5] = "; ";
    std::memset(rule + 2, '-', kHeaderRuleLength);
    std::strcpy(rule + 2 + kHeaderRuleLength, "\n\n");
    return FbxWriteExact(pStream, first, std::strlen(first)) && FbxWriteExact(pStream, notice, std::strlen(notice)) &&
           FbxWriteExact(pStream, rule, std::strlen(rule));
}

int64_t FbxParseInt64(const char* pText)
{
    while (IsSpace(*pText))
    {
        ++pText;
    }
    bool negative = *pText == '-';
    if (*pText == '-' || *pText == '+')
    {
        ++pText;
    }
    // Accumulated as a negative number, whose range holds INT64_MIN. A digit
    // fits while value * 10 - digit does: below INT64_MIN / 10 none does,
    // at it every digit but 9.
    constexpr int64_t kLowest = INT64_MIN / 10;
    // A run of up to 18 digits cannot pass it, and is summed without a check.
    constexpr int kDigitsThatFit = 18;
    const char* first = pText;
    uint64_t magnitude = 0;
    unsigned digit = 0;
    for (; (digit = FbxDigitValue(*pText)) <= 9; ++pText)
    {
        // Wraps past 19 digits, where it is not used.
        magnitude = magnitude * 10 + digit;
    }
    int64_t value = 0;
    if (pText - first <= kDigitsThatFit)
    {
        value = -static_cast<int64_t>(magnitude);
    }
    else
    {
        for (pText = first; (digit = FbxDigitValue(*pText)) <= 9; ++pText)
        {
            if (value < kLowest || (value == kLowest && digit == 9))
            {
                value = INT64_MIN;
            }
            else
            {
                value = value * 10 - static_cast<int64_t>(digit);
            }
        }
    }
    if (negative)
    {
        return value;
    }
    return value == INT64_MIN ? INT64_MAX : -value;
}

int32_t FbxParseInt(const char* pText)
{
    int64_t value = FbxParseInt64(pText);
    if (value > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (value < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

double FbxParseDouble(const char* pText)
{
    return FbxParseDouble(pText, nullptr);
}

double FbxParseDouble(const char* pText, const char* pEnd)
{
    while (IsSpace(*pText))
    {
        ++pText;
    }
    bool negative = *pText == '-';
    if (*pText == '-' || *pText == '+')
    {
        ++pText;
    }
    if (*pText == '-' || *pText == '+')
    {
        return 0.0;
    }
    double value = 0.0;
    if (FbxParseShortDecimal(pText, &value) != nullptr)
    {
        return negative ? -value : value;
    }
    // Without an end the text is measured only when the short form failed.
    const char* end = pEnd != nullptr ? pEnd : pText + std::strlen(pText);
    std::from_chars_result result = std::from_chars(pText, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
    {
        return 0.0;
    }
    if (result.ec == std::errc() && *result.ptr == '#')
    {
        value = NonFiniteSuffix(result.ptr + 1, value);
    }
    if (result.ec == std::errc::result_out_of_range)
    {
        value = DecimalMagnitude(pText, result.ptr) > 0 ? DBL_MAX : 0.0;
    }
    return negative ? -value : value;
}

float FbxNarrowToFloat(double pValue)
{
    if (pValue > FLT_MAX)
    {
        return FLT_MAX;
    }
    if (pValue < -FLT_MAX)
    {
        return -FLT_MAX;
    }
    return static_cast<float>(pValue);
}

size_t FbxFormatFloat(float pValue, char* pText, size_t pSize)
{
    std::to_chars_result result =
        std::to_chars(pText, pText + pSize - 1, static_cast<double>(pValue), std::chars_format::fixed, 6);
    size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - pText) : 0;
    if (std::memchr(pText, '.', length) != nullptr)
    {
        while (length > 0 && pText[length - 1] == '0')
        {
            --length;
        }
        if (length > 0 && pText[length - 1] == '.')
        {
            --length;
        }
    }
    pText[length] = 0;
    return length;
}

size_t FbxFormatDouble(double pValue, char* pText, size_t pSize)
{
    std::to_chars_result result = std::to_chars(pText, pText + pSize - 1, pValue, std::chars_format::general, 15);
    size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - pText) : 0;
    pText[length] = 0;
    return length;
}

bool FbxNameNeedsQuotes(const char* pName)
{
    // The delimiters of the reader, and the braces, which would otherwise
    // open or close a block when the name is read back.
    return std::strpbrk(pName, "@:;, \t\n\r{}") != nullptr;
}

size_t FbxDecodeEntities(char* pText, size_t pLength)
{
    // An empty text may come without storage at all.
    if (pLength == 0)
    {
        return 0;
    }
    char* entity = static_cast<char*>(std::memchr(pText, '&', pLength));
    if (entity == nullptr)
    {
        return pLength;
    }
    const char* end = pText + pLength;
    char* out = entity;
    for (const char* in = entity; in < end;)
    {
        const Entity* found = *in == '&' ? EntityAt(in, static_cast<size_t>(end - in)) : nullptr;
        if (found != nullptr)
        {
            *out++ = found->mChar;
            in += found->mLength;
        }
        else
        {
            *out++ = *in++;
        }
    }
    return static_cast<size_t>(out - pText);
}

bool FbxEndsEntity(const char* pText, size_t pFrom, size_t pAt)
{
    for (const Entity& entity : kEntities)
    {
        const size_t length = entity.mLength;
        if (pAt + 1 >= pFrom + length && std::memcmp(pText + pAt + 1 - length, entity.mText, length) == 0)
        {
            return true;
        }
    }
    return false;
}
