// The text of ASCII FBX files: the header comment line that names the
// version, the header block the writer starts a file with, and numbers read
// and written the same way whatever the process's locale.
#ifndef FBXFILESDK_FILEIO_KFBXASCII_H
#define FBXFILESDK_FILEIO_KFBXASCII_H

#include <cstddef>
#include <cstdint>
#include <cstring>

class KChainedFile;

// Only this many characters of the header line are looked at.
constexpr int kFbxAsciiHeaderLineLength = 63;
// Room for any number the writer formats.
constexpr size_t kFbxNumberTextSize = 400;

// The version that a header comment line names; false when the line has
// neither shape of the header.
bool FbxParseAsciiHeaderLine(const char* pLine, uint32_t* pVersion);
// Reads the first line at the position as a header line; the position is
// restored either way, so the line is read again later as a comment.
bool FbxReadAsciiHeader(KChainedFile& pStream, uint32_t* pVersion);
// The five-line comment block that starts an ASCII file.
bool FbxWriteAsciiHeader(KChainedFile& pStream, uint32_t pVersion);

// The digit's value, or above 9 for any other character.
inline unsigned FbxDigitValue(char pChar)
{
    return static_cast<unsigned char>(pChar - '0');
}

// For two characters read as one 16-bit word in the host's order: their
// value when both are decimal digits, above 99 otherwise.
struct FbxDigitPairs
{
    unsigned char mValue[65536];
    constexpr FbxDigitPairs() : mValue{}
    {
        for (int pair = 0; pair < 65536; ++pair)
        {
            const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
            const int first = (little ? pair & 0xFF : pair >> 8) - '0';
            const int second = (little ? pair >> 8 : pair & 0xFF) - '0';
            const bool digits = first >= 0 && first <= 9 && second >= 0 && second <= 9;
            mValue[pair] = static_cast<unsigned char>(digits ? first * 10 + second : 0xFF);
        }
    }
};
inline constexpr FbxDigitPairs kFbxDigitPairs;

// Adds the decimal digits at pText to pValue (times ten plus the digit for
// each, wrapping as unsigned) and answers where they end. A pair is read
// only after its first character was a digit, so nothing past the character
// that ends the digits is read.
inline const char* FbxTakeDigits(const char* pText, uint64_t* pValue)
{
    uint64_t value = *pValue;
    for (unsigned digit = 0; (digit = FbxDigitValue(*pText)) <= 9;)
    {
        uint16_t pair = 0;
        std::memcpy(&pair, pText, sizeof(pair));
        const unsigned two = kFbxDigitPairs.mValue[pair];
        if (two > 99)
        {
            value = value * 10 + digit;
            ++pText;
            break;
        }
        value = value * 100 + two;
        pText += 2;
    }
    *pValue = value;
    return pText;
}

// Powers of ten that a double holds exactly.
inline constexpr double kFbxExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kFbxLargestExactPower = 22;
inline constexpr int kFbxMostShortDigits = 19;
inline constexpr uint64_t kFbxLargestExactInteger = uint64_t(1) << 53;

// The value of an unsigned decimal without exponent whose significant
// digits form an integer a double holds exactly, divided by a power of ten
// that it holds exactly: one correctly rounded division gives what a full
// conversion gives. Where its digits end; null for any other text, and for
// one that goes on with an exponent or the suffix of a value that is not
// finite, which take the full conversion.
inline const char* FbxParseShortDecimal(const char* pText, double* pValue)
{
    uint64_t digits = 0;
    // The sum wraps past 19 significant digits, which are then refused.
    const char* p = FbxTakeDigits(pText, &digits);
    ptrdiff_t allDigits = p - pText;
    ptrdiff_t fractionDigits = 0;
    if (*p == '.')
    {
        const char* fraction = ++p;
        p = FbxTakeDigits(p, &digits);
        fractionDigits = p - fraction;
        allDigits += fractionDigits;
    }
    // An exponent or the suffix of a value that is not finite needs the full
    // conversion.
    if (allDigits == 0 || fractionDigits > kFbxLargestExactPower || *p == 'e' || *p == 'E' || *p == '#')
    {
        return nullptr;
    }
    if (allDigits > kFbxMostShortDigits)
    {
        // Leading zeros, before the point or after it, are not significant.
        ptrdiff_t significant = allDigits;
        for (const char* zero = pText; zero < p && (*zero == '0' || *zero == '.'); ++zero)
        {
            significant -= *zero == '0' ? 1 : 0;
        }
        if (significant > kFbxMostShortDigits)
        {
            return nullptr;
        }
    }
    if (digits > kFbxLargestExactInteger)
    {
        return nullptr;
    }
    *pValue = static_cast<double>(digits) / kFbxExactPowersOfTen[fractionDigits];
    return p;
}

// The leading decimal integer (blanks and a sign allowed before it),
// saturated to the type's range; 0 without digits.
int32_t FbxParseInt(const char* pText);
int64_t FbxParseInt64(const char* pText);
// The leading decimal floating number; out-of-range magnitudes saturate to
// the largest finite double or to 0; 0 without a number.
double FbxParseDouble(const char* pText);
// The same for a number whose characters end at pEnd (or at a NUL before
// it), without measuring the text: the character at pEnd is read, and must
// be no part of a number.
double FbxParseDouble(const char* pText, const char* pEnd);
// A double narrowed to float, saturated to the largest finite float.
float FbxNarrowToFloat(double pValue);

// "%f" with trailing zeros, and then a trailing point, removed.
size_t FbxFormatFloat(float pValue, char* pText, size_t pSize);
// "%.15g".
size_t FbxFormatDouble(double pValue, char* pText, size_t pSize);
// How an ASCII text holds a double quote, which would otherwise end it.
constexpr char kFbxQuoteEntity[] = "&quot;";
constexpr size_t kFbxQuoteEntityLength = sizeof(kFbxQuoteEntity) - 1;
// Turns every entity of the pLength bytes at pText back into its character,
// in place: "&quot;" a double quote, "&lf;" a line feed and "&cr;" a
// carriage return, the characters that would end a text early. Any other
// text, an unknown "&...;" included, stays as written. The new length.
size_t FbxDecodeEntities(char* pText, size_t pLength);
// Whether the ';' at pAt ends one of those entities, begun at or after
// pFrom: such a ';' is text, not the start of a comment.
bool FbxEndsEntity(const char* pText, size_t pFrom, size_t pAt);

// True when a field name holds a character that the reader takes as a
// delimiter, so that the writer must quote it.
bool FbxNameNeedsQuotes(const char* pName);

#endif
