// The field tree: one level of a binary or ASCII FBX file parsed into fields,
// instances and values kept as found. A binary level is checked record by
// record against the bytes really there and the record that encloses it; an
// ASCII level is gathered line by line with its nested blocks cut out, the
// offsets of those blocks kept beside the text so no byte of the file can
// pose as one.
#include "fbxfilesdk/fileio/kfbxfieldtree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/fileio/kfbxascii.h"
#include "fbxfilesdk/fileio/kfbxreadphasetimes.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"

namespace {
// Every table of the file layer grows by this many entries.
constexpr int kFieldTableGrowth = 20;
// Lines are read in pieces of this size and joined again.
constexpr int kLinePieceSize = 4096;
// Nested ASCII blocks shorter than this are read through rather than kept
// in the table of block ends: skipping them saves little, and a file of
// many tiny blocks would make the table large against the file.
constexpr int64_t kSmallestKeptBlock = 256;
// Smallest binary value: a code and one byte.
constexpr uint32_t kSmallestValueSize = 2;

constexpr bool IsBlank(char pChar)
{
    // Tab, line feed, vertical tab, form feed and carriage return are 9 to 13.
    return pChar == ' ' || static_cast<unsigned char>(pChar - '\t') <= '\r' - '\t';
}

constexpr bool IsTokenDelimiter(char pChar)
{
    return pChar == '@' || pChar == ':' || pChar == ',';
}

// What a character does inside an unquoted ASCII token, looked up once.
enum class TokenChar : unsigned char
{
    ePlain,
    // Plain too, but it may begin a quote entity.
    eAmpersand,
    eDelimiter,
    eLineBreak,
    eBlank
};

struct TokenChars
{
    TokenChar mKinds[256];
    constexpr TokenChars() : mKinds{}
    {
        for (int c = 0; c < 256; ++c)
        {
            const char lChar = static_cast<char>(c);
            mKinds[c] = lChar == '&'                     ? TokenChar::eAmpersand
                        : IsTokenDelimiter(lChar)        ? TokenChar::eDelimiter
                        : lChar == '\n' || lChar == '\r' ? TokenChar::eLineBreak
                        : IsBlank(lChar)                 ? TokenChar::eBlank
                                                         : TokenChar::ePlain;
        }
    }
};
constexpr TokenChars kTokenChars;

// For two characters read as one 16-bit word in the host's order: how many
// of them, from the first, are plain token characters before the first one
// that is not (2 when both are).
struct PlainPairs
{
    unsigned char mPlain[65536];
    constexpr PlainPairs() : mPlain{}
    {
        for (int pair = 0; pair < 65536; ++pair)
        {
            const int low = pair & 0xFF;
            const int high = pair >> 8;
            const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
            const bool first = kTokenChars.mKinds[little ? low : high] == TokenChar::ePlain;
            const bool second = kTokenChars.mKinds[little ? high : low] == TokenChar::ePlain;
            mPlain[pair] = static_cast<unsigned char>(first ? (second ? 2 : 1) : 0);
        }
    }
};
constexpr PlainPairs kPlainPairs;

// The first position from pFrom that is not a plain token character; pSize
// when none is before it. Two characters are looked at a step.
size_t PlainEnd(const char* pText, size_t pFrom, size_t pSize)
{
    size_t i = pFrom;
    while (i + 1 < pSize)
    {
        uint16_t pair = 0;
        std::memcpy(&pair, pText + i, sizeof(pair));
        const unsigned plain = kPlainPairs.mPlain[pair];
        i += plain;
        if (plain < 2)
        {
            return i;
        }
    }
    if (i < pSize && kTokenChars.mKinds[static_cast<unsigned char>(pText[i])] == TokenChar::ePlain)
    {
        ++i;
    }
    return i;
}

// The characters of a number token that a run leaves unsplit: digits,
// signs, points and exponent letters. Nothing else can stand in one, so
// any other character ends a token of a run.
struct NumberChars
{
    bool mIs[256];
    constexpr NumberChars() : mIs{}
    {
        for (const char* c = "0123456789+-.eE"; *c != 0; ++c)
        {
            mIs[static_cast<unsigned char>(*c)] = true;
        }
    }
};
constexpr NumberChars kNumberChars;

constexpr bool IsNumberChar(char pChar)
{
    return kNumberChars.mIs[static_cast<unsigned char>(pChar)];
}

// The token of a run at or after pFrom: where it begins; pEnd receives
// where it ends.
size_t RunTokenAt(const char* pText, size_t pFrom, size_t* pEnd)
{
    while (!IsNumberChar(pText[pFrom]))
    {
        ++pFrom;
    }
    size_t end = pFrom;
    while (IsNumberChar(pText[end]))
    {
        ++end;
    }
    *pEnd = end;
    return pFrom;
}

// Runs shorter than this are split at once: a run pays off only over many
// values.
constexpr int kShortestRun = 8;

// What a character is to the tokens of a run: whether it may stand before
// and between them (a comma or a blank), whether it may end one (a comma or
// a line break), and whether it is a sign.
struct RunChars
{
    static constexpr unsigned char kGap = 1;
    static constexpr unsigned char kDelimiter = 2;
    static constexpr unsigned char kSign = 4;
    unsigned char mKinds[256];
    constexpr RunChars() : mKinds{}
    {
        for (int c = 0; c < 256; ++c)
        {
            const char lChar = static_cast<char>(c);
            mKinds[c] = static_cast<unsigned char>((lChar == ',' || IsBlank(lChar) ? kGap : 0) |
                                                   (lChar == ',' || lChar == '\n' || lChar == '\r' ? kDelimiter : 0) |
                                                   (lChar == '-' || lChar == '+' ? kSign : 0));
        }
    }
};
constexpr RunChars kRunChars;

constexpr bool IsRunGap(char pChar)
{
    return (kRunChars.mKinds[static_cast<unsigned char>(pChar)] & RunChars::kGap) != 0;
}

constexpr bool IsRunDelimiter(char pChar)
{
    return (kRunChars.mKinds[static_cast<unsigned char>(pChar)] & RunChars::kDelimiter) != 0;
}

// A run keeps each value as the bits of the double its token reads as, when
// the token is a short decimal: a sign, then up to 19 digits with a point
// anywhere among them, making an integer a double holds exactly. Both of its
// readings then come from that double: as a double it is one correctly
// rounded division, as the full conversion gives it, and as an integer its
// whole part, which the rounding could carry to the next integer only for
// digits past 2^53. Any other token is kept as a NaN that no short decimal
// gives, carrying the token's offset in the text, and read from its text
// when asked.
constexpr uint64_t kTokenSlot = 0x7FF8000000000000ULL;
constexpr int kTokenSlotShift = 51;
constexpr uint64_t kTokenOffsetMask = (uint64_t(1) << kTokenSlotShift) - 1;
constexpr uint64_t kSignBit = uint64_t(1) << 63;

constexpr bool IsTokenSlot(uint64_t pSlot)
{
    return (pSlot >> kTokenSlotShift) == (kTokenSlot >> kTokenSlotShift);
}

inline uint64_t DoubleBits(double pValue)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &pValue, sizeof(bits));
    return bits;
}

inline double BitsDouble(uint64_t pBits)
{
    double value = 0.0;
    std::memcpy(&value, &pBits, sizeof(value));
    return value;
}

// A short decimal's double as an int, as the integer conversion reads its
// text: the whole part, saturated. Clamping the double first gives the same,
// and lets a loop of them convert several at once.
inline int32_t ShortDecimalInt(uint64_t pSlot)
{
    constexpr double kLowest = INT32_MIN;
    constexpr double kHighest = INT32_MAX;
    return static_cast<int32_t>(std::min(std::max(BitsDouble(pSlot), kLowest), kHighest));
}

// A double's magnitude from which its whole part may not fit an int.
constexpr double kIntRange = 2147483648.0;

// A token is read eight characters at a time from a word of the eight bytes
// from its first digit, byte k holding character k, in which each digit's
// byte is turned into its value by this mask (for a digit, the same as
// taking '0' away).
constexpr uint64_t kEachByte = 0x0101010101010101ULL;
constexpr uint64_t kDigitBytes = kEachByte * '0';

// The high bit of each byte of such a word that holds no digit. Only a byte
// past ASCII may set it in the byte after it too, which is then never taken
// for a digit.
inline uint64_t OtherBytes(uint64_t pValues)
{
    return (pValues | (pValues + kEachByte * 0x76)) & (kEachByte * 0x80);
}

// The integer of the first pCount (1 to 8) digit values of such a word: the
// digits move to the top bytes, zeros before them, and are summed in pairs,
// fours and eights, the first digit the highest: each product puts ten,
// a hundred or ten thousand times one part beside the next, and the shift
// brings their sum down.
inline uint64_t SumDigitBytes(uint64_t pValues, unsigned pCount)
{
    uint64_t sum = pValues << (8 * (8 - pCount));
    sum = ((sum * (10 * 0x100 + 1)) >> 8) & 0x00FF00FF00FF00FFULL;
    sum = ((sum * (100 * 0x10000 + 1)) >> 16) & 0x0000FFFF0000FFFFULL;
    return (sum * (10000 * 0x100000000ULL + 1)) >> 32;
}

// Where the first byte of such a word that holds no digit is. The last byte
// counts as one: a word of eight digits gives it, and its digit is then no
// delimiter or point.
inline unsigned NonDigitByte(uint64_t pOthers)
{
    constexpr uint64_t kLastByte = uint64_t(0x80) << 56;
    return static_cast<unsigned>(__builtin_ctzll(pOthers | kLastByte)) / 8;
}

// The other bytes of a word of four lone digits, each followed by a comma,
// and those commas.
constexpr uint64_t kFourLoneDigits = 0x8000800080008000ULL;
constexpr uint64_t kFourCommaBytes = kFourLoneDigits / 0x80 * 0xFF;
constexpr uint64_t kFourCommas = kFourLoneDigits / 0x80 * ',';

// Takes from pAt the tokens of a run that the word of their first eight
// characters gives, and the gaps between them, as a run reads them: up to
// seven digits after a sign, with a point anywhere among them, ended by a
// delimiter. Each token's value goes to pOut, which moves on, and pEnd
// moves past its delimiter. Where it stops: at the first other token, at
// pTail, where a word would pass pTextEnd, or once pOut reaches pOutEnd.
// With few values live, the loop keeps them and its masks in registers.
[[gnu::noinline]] const char* TakeWordTokens(const char* pAt, const char* pTail, const char* pTextEnd, uint64_t*& pOut,
                                             uint64_t* pOutEnd, const char*& pEnd)
{
    if (pTextEnd - pAt < 8)
    {
        return pAt;
    }
    // Before here, a token's word lies in the text, and the token before
    // the tail.
    const char* const stop = std::min(pTail, pTextEnd - 7);
    const char* p = pAt;
    uint64_t* out = pOut;
    const char* end = pEnd;
    while (p < stop && out < pOutEnd)
    {
        const char* digitsAt = p;
        uint64_t sign = 0;
        uint64_t word = FbxGetU64(reinterpret_cast<const unsigned char*>(p), false);
        uint64_t values = word ^ kDigitBytes;
        uint64_t others = OtherBytes(values);
        // Four lone digits, each ended by a comma, as arrays of indices,
        // flags and flat normals are mostly made of, are taken at once.
        if (others == kFourLoneDigits && (word & kFourCommaBytes) == kFourCommas && pOutEnd - out >= 4)
        {
            for (int k = 0; k < 4; ++k)
            {
                out[k] = DoubleBits(static_cast<double>((values >> (16 * k)) & 0xFF));
            }
            out += 4;
            p += 8;
            end = p;
            continue;
        }
        unsigned digits = NonDigitByte(others);
        if (digits == 0)
        {
            const unsigned kind = kRunChars.mKinds[static_cast<unsigned char>(*p)];
            if ((kind & RunChars::kGap) != 0)
            {
                while (++p < pTail && IsRunGap(*p))
                {
                }
                continue;
            }
            if ((kind & RunChars::kSign) == 0 || p + 1 >= stop)
            {
                break;
            }
            sign = *p == '-' ? kSignBit : 0;
            digitsAt = p + 1;
            word = FbxGetU64(reinterpret_cast<const unsigned char*>(digitsAt), false);
            values = word ^ kDigitBytes;
            others = OtherBytes(values);
            digits = NonDigitByte(others);
        }
        const char after = digitsAt[digits];
        uint64_t slot = 0;
        unsigned length = 0;
        if (digits > 0 && IsRunDelimiter(after))
        {
            // A lone digit, as most values of normals and of flat meshes
            // are, needs no sum.
            const uint64_t value = digits == 1 ? (values & 0xFF) : SumDigitBytes(values, digits);
            slot = DoubleBits(static_cast<double>(static_cast<int64_t>(value))) | sign;
            length = digits;
        }
        else if (after == '.')
        {
            const unsigned second = NonDigitByte(others & (others - 1));
            if (second < 2 || !IsRunDelimiter(digitsAt[second]))
            {
                break;
            }
            // The digits after the point move down over it.
            const uint64_t before = (uint64_t(1) << (8 * digits)) - 1;
            const uint64_t digitValues = (values & before) | ((values >> 8) & ~before);
            const uint64_t value = SumDigitBytes(digitValues, second - 1);
            slot = DoubleBits(static_cast<double>(static_cast<int64_t>(value)) /
                              kFbxExactPowersOfTen[second - digits - 1]) |
                   sign;
            length = second;
        }
        else
        {
            break;
        }
        *out++ = slot;
        p = digitsAt + length + 1;
        end = p;
    }
    pOut = out;
    pEnd = end;
    return p;
}

// Room first made for the converted values of an instance's runs: a run
// of a few values, as many fields of a level may hold, keeps little more
// than they need, and a long one soon doubles its way up.
constexpr size_t kFirstRunSlots = 16;

// Where the number characters at the end of the text begin: a token that
// reaches them runs to the end of the text, and every token before them ends
// at some other character.
size_t NumberTail(const char* pText, size_t pSize)
{
    size_t tail = pSize;
    while (tail > 0 && IsNumberChar(pText[tail - 1]))
    {
        --tail;
    }
    return tail;
}

// The first position from pFrom that is not a space, or the last few
// positions before pSize where a word of eight would not fit. Indentation
// comes in runs of spaces, taken eight at a time, and the first word that
// is not all spaces tells how many lead it.
size_t SkipSpaces(const char* pText, size_t pFrom, size_t pSize)
{
    constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;
    size_t i = pFrom;
    for (; i + sizeof(uint64_t) <= pSize; i += sizeof(uint64_t))
    {
        const uint64_t other = FbxGetU64(reinterpret_cast<const unsigned char*>(pText + i), false) ^ kEightSpaces;
        if (other != 0)
        {
            return i + static_cast<size_t>(__builtin_ctzll(other)) / 8;
        }
    }
    return i;
}

// The first position from pFrom that is not a blank; pSize when none is.
size_t SkipBlanks(const char* pText, size_t pFrom, size_t pSize)
{
    size_t i = SkipSpaces(pText, pFrom, pSize);
    while (i < pSize && IsBlank(pText[i]))
    {
        ++i;
    }
    return i;
}

// The same up to a line feed: the first position from pFrom that is not a
// blank or is a line feed; pSize when none is.
size_t SkipLineBlanks(const char* pText, size_t pFrom, size_t pSize)
{
    size_t i = SkipSpaces(pText, pFrom, pSize);
    while (i < pSize && pText[i] != '\n' && IsBlank(pText[i]))
    {
        ++i;
    }
    return i;
}

// Width of each value code, the code included: 0 for texts and raw values,
// whose width follows in a length, and -1 for codes that are no value.
struct ValueWidths
{
    int8_t mWidths[256];
    constexpr ValueWidths() : mWidths{}
    {
        for (int c = 0; c < 256; ++c)
        {
            const char lCode = static_cast<char>(c);
            const int64_t lFixed = FbxFixedValueSize(lCode);
            mWidths[c] = static_cast<int8_t>(lFixed > 0 ? 1 + lFixed : lCode == 'S' || lCode == 'R' ? 0 : -1);
        }
    }
};
constexpr ValueWidths kValueWidths;

// How many values from the first share its code, at pWidth bytes apart; the
// caller has seen that pCount of them would fit in the list. Four codes are
// compared at a time.
uint32_t UniformRun(const unsigned char* pList, uint32_t pCount, int64_t pWidth)
{
    const unsigned char code = pList[0];
    const unsigned char* at = pList;
    uint32_t i = 0;
    for (; i + 4 <= pCount; i += 4, at += 4 * pWidth)
    {
        if (((at[0] ^ code) | (at[pWidth] ^ code) | (at[2 * pWidth] ^ code) | (at[3 * pWidth] ^ code)) != 0)
        {
            break;
        }
    }
    for (; i < pCount && *at == code; ++i, at += pWidth)
    {
    }
    return i;
}

// Longest repeating pattern of codes looked for in a mixed list.
constexpr uint32_t kLongestPattern = 16;

// How many of the first pWhole repetitions of pPeriod codes, pWidth bytes
// each, hold the codes pCodes at pOffsets: a pattern of a few codes, as a
// key's is, is checked with its codes and offsets in registers.
template <uint32_t pPeriod>
int64_t Repetitions(const unsigned char* pList, int64_t pWhole, int64_t pWidth, const unsigned char* pCodes,
                    const int64_t* pOffsets)
{
    unsigned char codes[pPeriod];
    int64_t offsets[pPeriod];
    for (uint32_t i = 0; i < pPeriod; ++i)
    {
        codes[i] = pCodes[i];
        offsets[i] = pOffsets[i];
    }
    int64_t repetition = 0;
    for (const unsigned char* at = pList; repetition < pWhole; ++repetition, at += pWidth)
    {
        unsigned differ = 0;
        for (uint32_t i = 0; i < pPeriod; ++i)
        {
            differ |= static_cast<unsigned>(at[offsets[i]] ^ codes[i]);
        }
        if (differ != 0)
        {
            break;
        }
    }
    return repetition;
}

// A list of values in whole repetitions of the codes of its first few, as the
// keys of a curve of one key shape are: those codes must be of fixed widths
// and the first must come again after them. How many values lie in the
// repetitions that hold, with pPosition set after them; 0 for any other list.
uint32_t PatternRun(const unsigned char* pList, uint32_t pCount, int64_t pLength, int64_t* pPosition)
{
    unsigned char codes[kLongestPattern];
    int64_t offsets[kLongestPattern];
    uint32_t period = 0;
    int64_t width = 0;
    *pPosition = 0;
    for (;;)
    {
        if (width >= pLength)
        {
            return 0;
        }
        const unsigned char code = pList[width];
        if (period > 0 && code == pList[0])
        {
            break;
        }
        const int64_t codeWidth = kValueWidths.mWidths[code];
        if (period == kLongestPattern || codeWidth <= 0)
        {
            return 0;
        }
        codes[period] = code;
        offsets[period] = width;
        ++period;
        width += codeWidth;
    }
    const int64_t whole = std::min<int64_t>(pCount / period, pLength / width);
    int64_t repetition = 0;
    switch (period)
    {
    case 1: repetition = Repetitions<1>(pList, whole, width, codes, offsets); break;
    case 2: repetition = Repetitions<2>(pList, whole, width, codes, offsets); break;
    case 3: repetition = Repetitions<3>(pList, whole, width, codes, offsets); break;
    case 4: repetition = Repetitions<4>(pList, whole, width, codes, offsets); break;
    case 5: repetition = Repetitions<5>(pList, whole, width, codes, offsets); break;
    case 6: repetition = Repetitions<6>(pList, whole, width, codes, offsets); break;
    default:
        for (const unsigned char* at = pList; repetition < whole; ++repetition, at += width)
        {
            uint32_t i = 0;
            while (i < period && at[offsets[i]] == codes[i])
            {
                ++i;
            }
            if (i < period)
            {
                break;
            }
        }
    }
    *pPosition = repetition * width;
    return static_cast<uint32_t>(repetition * period);
}

// True when the values from index pFrom on, the first of them at pPosition,
// up to pCount in all, have known codes and lie within the pLength bytes of
// the list.
bool ValuesFit(const unsigned char* pList, int64_t pLength, uint32_t pFrom, uint32_t pCount, int64_t pPosition,
               bool pBigEndian)
{
    for (uint32_t i = pFrom; i < pCount; ++i)
    {
        if (pPosition >= pLength)
        {
            return false;
        }
        int64_t width = kValueWidths.mWidths[pList[pPosition]];
        if (width <= 0)
        {
            if (width < 0 || pLength - pPosition < 5)
            {
                return false;
            }
            width = 5 + static_cast<int64_t>(FbxGetU32(pList + pPosition + 1, pBigEndian));
        }
        pPosition += width;
    }
    return pPosition <= pLength;
}

// Names that differ in letter case only are one field.
char FoldedChar(char pChar)
{
    return (pChar >= 'A' && pChar <= 'Z') ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

bool EqualFolded(const char* pA, const char* pB)
{
    for (; *pA != 0 && FoldedChar(*pA) == FoldedChar(*pB); ++pA, ++pB)
    {
    }
    return FoldedChar(*pA) == FoldedChar(*pB);
}

// The same name, either of pLength characters: the same bytes, as names
// mostly are, or the same letters in another case.
bool SameName(const char* pA, const char* pB, size_t pLength)
{
    return std::memcmp(pA, pB, pLength) == 0 || EqualFolded(pA, pB);
}

// Frees the memory of a vector that a closed level no longer needs.
template <typename Vector>
void FreeVector(Vector& pVector)
{
    if (pVector.capacity() != 0)
    {
        Vector().swap(pVector);
    }
}

// Empties a vector of a closed level, keeping its memory when it holds no
// more than pKeptBytes: the next small level, entered right after, needs
// that much again, and a long level's room is not held on to.
template <typename Vector>
void EmptyVector(Vector& pVector, size_t pKeptBytes)
{
    if (pVector.capacity() * sizeof(typename Vector::value_type) > pKeptBytes)
    {
        Vector().swap(pVector);
    }
    else
    {
        pVector.clear();
    }
}

// Hash of a whole name as folded, taken without making the folded copy.
size_t FoldedHash(const char* pName, size_t pLength)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < pLength; ++i)
    {
        hash = (hash ^ static_cast<unsigned char>(FoldedChar(pName[i]))) * 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

// Hash of a name's length and folded ends: cheap to take of a name looked
// up, and names of one level seldom share all three.
size_t NameHash(const char* pName, size_t pLength)
{
    if (pLength == 0)
    {
        return 0;
    }
    const size_t ends = static_cast<unsigned char>(FoldedChar(pName[0])) * 31u +
                        static_cast<unsigned char>(FoldedChar(pName[pLength - 1]));
    return (pLength * 0x9E3779B1u) ^ (ends * 0x85EBCA6Bu);
}

// Room first made for the instances of a name that comes again.
constexpr size_t kRepeatsReserved = 4;

// Room the text of an ASCII level grows by while lines are copied in: a few
// lines' worth, whose clearing stays cheap.
constexpr size_t kStretchRoom = 1024;

// Room first made for the text of an ASCII level.
constexpr size_t kLevelTextReserve = 512;
// The most memory a closed level keeps of each of its text, marker and
// brace lists for the level entered next.
constexpr size_t kLevelListsKept = 2048;
// The block-end table shrinks once it has this many times more buckets than
// entries, and never below this many buckets.
constexpr size_t kBlockEndsShrinkRatio = 4;
constexpr size_t kBlockEndsKeptBuckets = 1024;

// A level with up to this many names finds them by comparing each.
constexpr size_t kPendingFieldsSearched = 8;

// Where the line from pStart of a file held in memory ends: after its line
// feed, or where the pieces of a line read would end it (a piece that fills
// up and ends in a carriage return), or at the end of the file.
size_t MemoryLineEnd(const char* pMemory, size_t pSize, size_t pStart)
{
    size_t end = pStart;
    for (;;)
    {
        const size_t room = std::min(static_cast<size_t>(kLinePieceSize - 1), pSize - end);
        const void* feed = std::memchr(pMemory + end, '\n', room);
        const size_t count =
            feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - pMemory) + 1 - end : room;
        end += count;
        const char last = pMemory[end - 1];
        if (last == '\n' || last == '\r' || count < static_cast<size_t>(kLinePieceSize - 1) || end >= pSize)
        {
            return end;
        }
    }
}

// The first position in [pFrom, pEnd) that holds one of the characters;
// pEnd when none does. Sixteen bytes are compared at a step, each with all
// of them at once.
template <class... Chars>
[[gnu::always_inline]] inline size_t FindAnyOf(const char* pText, size_t pFrom, size_t pEnd, Chars... pChars)
{
    typedef char Bytes __attribute__((vector_size(16)));
    // Each byte of a comparison is all ones where it holds.
    const auto hitsOf = [pText, pChars...](size_t pAt) {
        Bytes bytes;
        std::memcpy(&bytes, pText + pAt, sizeof(bytes));
        return ((bytes == pChars) | ...);
    };
    size_t i = pFrom;
    // Over a long stretch, as a nested block passed over is, four blocks
    // are looked at a step with their hits joined; the block that holds
    // the first hit is then found one at a time.
    constexpr size_t kStep = 4 * sizeof(Bytes);
    for (; i + kStep <= pEnd; i += kStep)
    {
        const auto hits =
            hitsOf(i) | hitsOf(i + sizeof(Bytes)) | hitsOf(i + 2 * sizeof(Bytes)) | hitsOf(i + 3 * sizeof(Bytes));
        uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof(halves));
        if ((halves[0] | halves[1]) != 0)
        {
            break;
        }
    }
    for (; i + sizeof(Bytes) <= pEnd; i += sizeof(Bytes))
    {
        const auto hits = hitsOf(i);
        uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof(halves));
        if ((halves[0] | halves[1]) != 0)
        {
            const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
            const uint64_t half = halves[0] != 0 ? halves[0] : halves[1];
            const size_t within = static_cast<size_t>(little ? __builtin_ctzll(half) : __builtin_clzll(half)) / 8;
            return i + (halves[0] != 0 ? 0 : 8) + within;
        }
    }
    for (; i < pEnd; ++i)
    {
        const char c = pText[i];
        if (((c == pChars) || ...))
        {
            return i;
        }
    }
    return pEnd;
}

// The quotes, braces and comment starts of a line, in order: the next one at
// or after pFrom, or only the next quote inside quotes; pSize when there is
// none.
size_t NextSpecial(const char* pLine, size_t pFrom, size_t pSize, bool pQuoted)
{
    return pQuoted ? FindAnyOf(pLine, pFrom, pSize, '"', '"', '"', '"')
                   : FindAnyOf(pLine, pFrom, pSize, '"', '{', '}', ';');
}

// Whether the ';' at pAt ends a quote entity ("&quot;") that begins at or
// after pLineStart: such a ';' is text, not the start of a comment.
bool EndsQuoteEntity(const char* pText, size_t pLineStart, size_t pAt)
{
    constexpr size_t kHead = kFbxQuoteEntityLength - 1;
    return pAt >= pLineStart + kHead && std::memcmp(pText + pAt - kHead, kFbxQuoteEntity, kHead) == 0;
}

// Where the line break that ends a line of pSize characters begins: the
// line's size when it ends without one.
size_t LineBreakAt(const char* pLine, size_t pSize)
{
    size_t end = pSize;
    while (end > 0 && (pLine[end - 1] == '\n' || pLine[end - 1] == '\r'))
    {
        --end;
    }
    return end;
}

// What passing over the rest of a nested block of a file held in memory
// found.
struct NestedSkip
{
    // The position just after the brace that closes the block, where the
    // rest of its line begins; the size of the memory when the file ends
    // first.
    size_t mEnd;
    // Where the line of that brace ends, as the line reading cuts it from
    // the line's start: the rest of the line is read up to there.
    size_t mLineEnd;
    // A blank or comment line was passed.
    bool mSawBlankLine;
};

// Passes over the lines from pFrom, a line's start inside pOpens.size()
// nested blocks, up to the brace that closes the outermost, as the level's
// line reading would: a line that is blank or begins with ';' counts for
// nothing, a ';' outside quotes hides the rest of its line, quotes hold
// braces only to the end of their line, and a block
// whose opening brace ends its line and which spans pSmallest bytes or more
// leaves its end in pEnds. Nothing of the blocks is kept, and line feeds are
// found with the quotes and braces in one scan; a line is cut where
// MemoryLineEnd would cut it: at a carriage return that ends a full piece.
NestedSkip SkipNestedBlocks(const char* pMemory, size_t pSize, size_t pFrom, std::vector<int64_t>& pOpens,
                            std::unordered_map<int64_t, int64_t>* pEnds, int64_t pSmallest)
{
    constexpr size_t kPiece = kLinePieceSize - 1;
    bool sawBlankLine = false;
    size_t line = pFrom;
    // The end of the line's piece that the scan is in.
    size_t boundary = 0;
    // Where a cut ends the line before pAt, passing the pieces that go on
    // whole; 0 when none does.
    const auto cutBefore = [pMemory, &boundary](size_t pAt) -> size_t {
        for (; boundary <= pAt; boundary += kPiece)
        {
            if (pMemory[boundary - 1] == '\r')
            {
                return boundary;
            }
        }
        return 0;
    };
    while (line < pSize)
    {
        boundary = line + kPiece;
        size_t at = SkipLineBlanks(pMemory, line, pSize);
        if (const size_t cut = cutBefore(at))
        {
            // A piece of blanks alone.
            sawBlankLine = true;
            line = cut;
            continue;
        }
        if (at >= pSize || pMemory[at] == '\n' || pMemory[at] == ';')
        {
            sawBlankLine = true;
            line = at < pSize && pMemory[at] == '\n' ? at + 1 : MemoryLineEnd(pMemory, pSize, line);
            continue;
        }
        bool quoted = false;
        for (;;)
        {
            at = FindAnyOf(pMemory, at, pSize, '"', '{', '}', '\n', ';');
            if (at >= pSize)
            {
                line = pSize;
                break;
            }
            if (const size_t cut = cutBefore(at))
            {
                line = cut;
                break;
            }
            const char c = pMemory[at++];
            if (c == '\n')
            {
                line = at;
                break;
            }
            if (c == '"')
            {
                quoted = !quoted;
            }
            else if (quoted)
            {
                continue;
            }
            else if (c == ';')
            {
                if (EndsQuoteEntity(pMemory, line, at - 1))
                {
                    continue;
                }
                // A comment to the end of the line, or to where it is cut.
                const size_t feed = FindAnyOf(pMemory, at, pSize, '\n');
                const size_t cut = feed < pSize ? cutBefore(feed) : 0;
                line = cut != 0 ? cut : std::min(feed + 1, pSize);
                break;
            }
            else if (c == '{')
            {
                // Blanks to the end of the line, or to where it is cut.
                const size_t rest = SkipLineBlanks(pMemory, at, pSize);
                const size_t keptBoundary = boundary;
                const bool endsLine = rest >= pSize || pMemory[rest] == '\n' || cutBefore(rest) != 0;
                boundary = keptBoundary;
                pOpens.push_back(endsLine ? static_cast<int64_t>(at) : -1);
            }
            else
            {
                const int64_t close = static_cast<int64_t>(at);
                if (pOpens.back() >= 0 && pEnds != nullptr && close - pOpens.back() >= pSmallest)
                {
                    (*pEnds)[pOpens.back()] = close;
                }
                pOpens.pop_back();
                if (pOpens.empty())
                {
                    return {at, MemoryLineEnd(pMemory, pSize, line), sawBlankLine};
                }
            }
        }
    }
    return {pSize, pSize, sawBlankLine};
}

// Whether the line of a file held in memory that starts at pLine is cut, as
// MemoryLineEnd cuts it, at a piece's end after pFrom and at or before pTo.
bool CutWithin(const char* pMemory, size_t pLine, size_t pFrom, size_t pTo)
{
    constexpr size_t kPiece = kLinePieceSize - 1;
    for (size_t end = pLine + ((pFrom - pLine) / kPiece + 1) * kPiece; end <= pTo; end += kPiece)
    {
        if (pMemory[end - 1] == '\r')
        {
            return true;
        }
    }
    return false;
}

// SkipNestedBlocks for a fill that a blank line would not change: only the
// braces are looked for, and a brace's own line is looked at only when one
// is found, to tell whether the line is a comment and whether the brace lies
// within quotes. Lines without a brace are passed over whole.
NestedSkip SkipNestedBlocksByBraces(const char* pMemory, size_t pSize, size_t pFrom, std::vector<int64_t>& pOpens,
                                    std::unordered_map<int64_t, int64_t>* pEnds, int64_t pSmallest)
{
    constexpr size_t kPiece = kLinePieceSize - 1;
    // The line of the last brace, where its first non-blank is, and the end
    // of the first of its pieces not yet looked at for a cut. Each byte of a
    // long line of braces is looked at once, not again for each brace.
    size_t line = pFrom;
    size_t lineBegin = pSize;
    size_t pieceEnd = pFrom + kPiece;
    // The quotes of the line of the last brace are counted up to it, or up
    // to the ';' that starts its comment.
    size_t countedTo = 0;
    bool quoted = false;
    bool commented = false;
    for (size_t at = pFrom;;)
    {
        const size_t brace = FindAnyOf(pMemory, at, pSize, '{', '}', '{', '}');
        if (brace >= pSize)
        {
            return {pSize, pSize, false};
        }
        const void* feed = memrchr(pMemory + at, '\n', brace - at);
        at = brace + 1;
        if (feed != nullptr)
        {
            line = static_cast<size_t>(static_cast<const char*>(feed) - pMemory) + 1;
            lineBegin = pSize;
            pieceEnd = line + kPiece;
        }
        // A line too long for one piece may be cut before its line feed:
        // the cuts fall on the pieces' ends, counted from the line feed.
        for (; pieceEnd <= brace; pieceEnd += kPiece)
        {
            if (pMemory[pieceEnd - 1] == '\r')
            {
                line = pieceEnd;
                lineBegin = pSize;
            }
        }
        if (lineBegin == pSize)
        {
            lineBegin = SkipBlanks(pMemory, line, brace);
            countedTo = lineBegin;
            quoted = false;
            commented = false;
        }
        // A ';' outside quotes makes the rest of its line a comment.
        for (; countedTo < brace && !commented; ++countedTo)
        {
            const char c = pMemory[countedTo];
            quoted = quoted != (c == '"');
            if (c == ';' && !quoted)
            {
                commented = !EndsQuoteEntity(pMemory, lineBegin, countedTo);
            }
        }
        if (quoted || commented)
        {
            continue;
        }
        if (pMemory[brace] == '{')
        {
            // Blanks to the end of the line, or to where it is cut.
            const size_t rest = SkipLineBlanks(pMemory, at, pSize);
            const bool endsLine = rest >= pSize || pMemory[rest] == '\n' || CutWithin(pMemory, line, at, rest);
            pOpens.push_back(endsLine ? static_cast<int64_t>(at) : -1);
            continue;
        }
        const int64_t close = static_cast<int64_t>(at);
        if (pOpens.back() >= 0 && pEnds != nullptr && close - pOpens.back() >= pSmallest)
        {
            (*pEnds)[pOpens.back()] = close;
        }
        pOpens.pop_back();
        if (pOpens.empty())
        {
            return {at, MemoryLineEnd(pMemory, pSize, line), false};
        }
    }
}

// Finds, in a file held in memory, the next character that may change how a
// line of a level is read: a brace or a ';'. Quotes matter only on a line
// with one, where they may hold it. Each kind is searched for again only once
// the reading has passed where it was found, opening braces only up to the
// next closing one and ';' only up to the next brace, so that a level never
// searches the rest of the file for them.
class StretchFinder
{
public:
    StretchFinder(const char* pText, size_t pSize) : mText(pText), mSize(pSize) {}

    // Position of the first brace or ';' at or after pFrom; the size when
    // there is none. A ';' ends a stretch as a brace does: the line that
    // holds it is read on its own, where quotes tell a comment from text.
    size_t Next(size_t pFrom)
    {
        const size_t close = Find(0, '}', pFrom, mSize);
        const size_t brace = std::min(close, Find(1, '{', pFrom, close));
        return std::min(brace, Find(2, ';', pFrom, brace));
    }

private:
    // The first pChar from pFrom before pBound, else pBound: pBound is
    // itself such a character or the end, so the answer stays right for any
    // later start up to it.
    size_t Find(int pKind, char pChar, size_t pFrom, size_t pBound)
    {
        size_t& found = mFound[pKind];
        if (!mSearched[pKind] || found < pFrom)
        {
            const void* hit = pBound > pFrom ? std::memchr(mText + pFrom, pChar, pBound - pFrom) : nullptr;
            found = hit != nullptr ? static_cast<size_t>(static_cast<const char*>(hit) - mText) : pBound;
            mSearched[pKind] = true;
        }
        return std::min(found, pBound);
    }

    const char* mText;
    size_t mSize;
    size_t mFound[3] = {0, 0, 0};
    bool mSearched[3] = {false, false, false};
};

} // namespace

// ---------------------------------------------------------------------------
// KFbxFieldInstance

void KFbxValueStarts::Grow()
{
    const size_t capacity = mCapacity < kFirstHeld ? kFirstHeld : 2 * mCapacity;
    size_t* held = new size_t[capacity];
    std::memcpy(held, mData, mSize * sizeof(size_t));
    if (mData != mInline)
    {
        delete[] mData;
    }
    mData = held;
    mCapacity = capacity;
}

struct KFbxFieldInstance::AsciiExtras
{
    std::vector<char> mText;
    // Earlier copies of mText that ran out of room, kept whole for the texts
    // handed out from them.
    std::vector<std::vector<char>> mFull;
    std::vector<AsciiRun> mRuns;
    std::vector<size_t> mRunStarts;
};

KFbxFieldInstance::KFbxFieldInstance()
    : mValueCursor(0), mNestedOffset(0), mNestedLimit(-1), mAsciiStarts(), mAsciiSource(nullptr), mExtras(nullptr),
      mRunSlots(nullptr), mRunSlotRoom(0), mList(nullptr), mRunValueCount(0), mListLength(0), mValueCount(0),
      mStride(0), mRunTokenCount(0), mRunWide(false), mBigEndian(false)
{
}

KFbxFieldInstance::~KFbxFieldInstance()
{
    if (!IsBinary())
    {
        ReleaseAsciiState();
        return;
    }
    if (mOwnsList)
    {
        KMemoryFree(const_cast<unsigned char*>(mList));
    }
    // Most instances hold none of these: the calls are skipped.
    if (mOffsets != nullptr || mLongText != nullptr)
    {
        KMemoryFree(mOffsets);
        KMemoryFree(mLongText);
    }
}

void KFbxFieldInstance::FreeAsciiExtras()
{
    KMemoryFree(mRunSlots);
    delete mExtras;
}

int KFbxFieldInstance::GetValueCount() const
{
    return IsBinary() ? static_cast<int>(mValueCount) : static_cast<int>(mAsciiStarts.size()) + mRunValueCount;
}

bool KFbxFieldInstance::SetBinaryValues(uint32_t pCount, uint32_t pLength, const unsigned char* pList, bool pBigEndian,
                                        bool pOwns)
{
    // The count is bounded by what the list can hold.
    if (IsBinary() || !mAsciiStarts.empty() || mRunValueCount != 0 || pList == nullptr || pCount == 0 ||
        pCount > pLength / kSmallestValueSize)
    {
        return false;
    }
    // A list of one fixed-width type, as long numeric lists are, is read by
    // position. Any other list is checked value by value from where the run
    // of its first code, or of a repeating pattern of codes, ends; its values
    // are found as they are read.
    const int64_t width = 1 + FbxFixedValueSize(static_cast<char>(pList[0]));
    uint32_t run = 0;
    if (width > 1 && static_cast<int64_t>(pCount) * width <= pLength)
    {
        run = UniformRun(pList, pCount, width);
    }
    int64_t position = run * width;
    if (run == pCount)
    {
        mStride = static_cast<uint32_t>(width);
    }
    else
    {
        int64_t patternEnd = 0;
        const uint32_t pattern = PatternRun(pList, pCount, pLength, &patternEnd);
        if (pattern > run)
        {
            run = pattern;
            position = patternEnd;
        }
        if (!ValuesFit(pList, pLength, run, pCount, position, pBigEndian))
        {
            return false;
        }
    }
    // The empty ASCII state gives way to the binary one in its memory.
    ReleaseAsciiState();
    mOffsets = nullptr;
    mLongText = nullptr;
    mLongRoom = 0;
    mList = pList;
    mListLength = pLength;
    mValueCount = pCount;
    mSeenIndex = 0;
    mSeenOffset = 1;
    mOwnsList = pOwns;
    mBigEndian = pBigEndian;
    return true;
}

bool KFbxFieldInstance::AddAsciiRunInPlace(std::vector<char>& pText, size_t pFrom, size_t pTail, size_t* pEnd)
{
    constexpr size_t kMostValues = INT_MAX / 2;
    if (IsBinary() || (mAsciiSource != nullptr && mAsciiSource != &pText) || pFrom >= pTail || pTail > pText.size())
    {
        return false;
    }
    const char* const text = pText.data();
    const char* const tail = text + pTail;
    const char* const textEnd = text + pText.size();
    const char* p = text + pFrom;
    const char* end = p;
    // The values are written past those taken, and kept only once the run
    // proves long enough. The room is checked against the most values a run
    // may take too.
    const size_t first = static_cast<size_t>(mRunValueCount);
    const size_t most = first + kMostValues;
    size_t used = first;
    uint64_t* slots = mRunSlots;
    size_t room = std::min(mRunSlotRoom, most);
    int tokens = 0;
    bool wide = false;
    // Every token ends before the tail: the character before it is no part
    // of a number.
    while (p < tail)
    {
        uint64_t* out = slots + used;
        p = TakeWordTokens(p, tail, textEnd, out, slots + room, end);
        used = static_cast<size_t>(out - slots);
        if (p >= tail)
        {
            break;
        }
        // The word of any other token, or of one met where the slots were
        // full, is of no use: it is read one character at a time, after the
        // gaps and the sign before it.
        unsigned kind = kRunChars.mKinds[static_cast<unsigned char>(*p)];
        uint64_t sign = 0;
        const char* token = p;
        if ((kind & (RunChars::kGap | RunChars::kSign)) != 0)
        {
            if ((kind & RunChars::kGap) != 0)
            {
                while (++p < tail && IsRunGap(*p))
                {
                }
                if (p >= tail)
                {
                    break;
                }
                token = p;
                kind = kRunChars.mKinds[static_cast<unsigned char>(*p)];
            }
            if ((kind & RunChars::kSign) != 0)
            {
                sign = *p == '-' ? kSignBit : 0;
                ++p;
            }
        }
        uint64_t slot = 0;
        unsigned digit = 0;
        const char* const digits = p;
        uint64_t value = 0;
        // The sum wraps past 19 digits, which are then refused.
        for (; (digit = FbxDigitValue(*p)) <= 9; ++p)
        {
            value = value * 10 + digit;
        }
        ptrdiff_t allDigits = p - digits;
        ptrdiff_t fraction = 0;
        if (*p == '.')
        {
            const char* const fractionAt = ++p;
            for (; (digit = FbxDigitValue(*p)) <= 9; ++p)
            {
                value = value * 10 + digit;
            }
            fraction = p - fractionAt;
            allDigits += fraction;
        }
        // Up to 15 digits always make an integer a double holds.
        constexpr ptrdiff_t kAlwaysExact = 15;
        bool shortDecimal = static_cast<size_t>(allDigits - 1) < static_cast<size_t>(kAlwaysExact) ||
                            (allDigits > 0 && allDigits <= kFbxMostShortDigits && value <= kFbxLargestExactInteger);
        if (!IsRunDelimiter(*p))
        {
            while (IsNumberChar(*p))
            {
                shortDecimal = false;
                ++p;
            }
            if (p == token || !IsRunDelimiter(*p))
            {
                break;
            }
        }
        const size_t offset = static_cast<size_t>(token - text);
        if (shortDecimal)
        {
            const double decimal = static_cast<double>(static_cast<int64_t>(value)) / kFbxExactPowersOfTen[fraction];
            slot = DoubleBits(decimal) | sign;
            // Tokens read a word at a time have at most seven digits.
            wide = wide || decimal >= kIntRange;
        }
        else if (offset <= kTokenOffsetMask)
        {
            slot = kTokenSlot | offset;
            ++tokens;
        }
        else
        {
            break;
        }
        if (used == room)
        {
            if (used == most || !GrowRunSlots())
            {
                break;
            }
            slots = mRunSlots;
            room = std::min(mRunSlotRoom, most);
        }
        slots[used++] = slot;
        end = ++p;
    }
    const size_t count = used - first;
    if (count < static_cast<size_t>(kShortestRun) || count > static_cast<size_t>(INT_MAX - GetValueCount()))
    {
        // A look that found no run keeps no room: many fields of a level
        // are looked at once, such as key lists, whose letters end runs.
        if (mRunValueCount == 0)
        {
            KMemoryFree(mRunSlots);
            mRunSlots = nullptr;
            mRunSlotRoom = 0;
        }
        return false;
    }
    if (mExtras == nullptr)
    {
        mExtras = new AsciiExtras;
    }
    mAsciiSource = &pText;
    mExtras->mRuns.push_back({pFrom, static_cast<size_t>(end - text), static_cast<int>(count)});
    mRunValueCount += static_cast<int>(count);
    mRunTokenCount += tokens;
    mRunWide = mRunWide || wide;
    mExtras->mRunStarts.clear();
    *pEnd = static_cast<size_t>(end - text);
    return true;
}

bool KFbxFieldInstance::GrowRunSlots()
{
    const size_t room = mRunSlotRoom == 0 ? kFirstRunSlots : 2 * mRunSlotRoom;
    if (room > SIZE_MAX / sizeof(uint64_t))
    {
        return false;
    }
    // A refusal leaves the rest of the run to be taken value by value, which
    // reads alike. A large block grows where it lies, without a copy.
    uint64_t* slots = static_cast<uint64_t*>(KMemoryReallocOptional(mRunSlots, room * sizeof(uint64_t)));
    if (slots == nullptr)
    {
        return false;
    }
    mRunSlots = slots;
    mRunSlotRoom = room;
    return true;
}

void KFbxFieldInstance::SplitAsciiRuns()
{
    std::vector<char>& text = *mAsciiSource;
    for (const AsciiRun& run : mExtras->mRuns)
    {
        size_t end = run.mBegin;
        for (int value = 0; value < run.mCount; ++value)
        {
            mAsciiStarts.push_back(RunTokenAt(text.data(), end, &end));
            // The token's delimiter, a comma or a line break, becomes its end.
            text[end] = 0;
        }
    }
    mExtras->mRuns.clear();
    mRunValueCount = 0;
    mRunTokenCount = 0;
    mRunWide = false;
    KMemoryFree(mRunSlots);
    mRunSlots = nullptr;
    mRunSlotRoom = 0;
    mExtras->mRunStarts.clear();
}

KFbxFieldInstance::AsciiToken KFbxFieldInstance::RunToken(int pIndex) const
{
    const char* text = mAsciiSource->data();
    std::vector<size_t>& starts = mExtras->mRunStarts;
    if (starts.size() != static_cast<size_t>(mRunValueCount))
    {
        starts.clear();
        starts.reserve(static_cast<size_t>(mRunValueCount));
        for (const AsciiRun& run : mExtras->mRuns)
        {
            size_t end = run.mBegin;
            for (int value = 0; value < run.mCount; ++value)
            {
                starts.push_back(RunTokenAt(text, end, &end));
            }
        }
    }
    size_t end = 0;
    const size_t token =
        RunTokenAt(text, starts[static_cast<size_t>(pIndex - static_cast<int>(mAsciiStarts.size()))], &end);
    return {text + token, text + end};
}

int64_t KFbxFieldInstance::MixedOffset(uint32_t pIndex) const
{
    if (mOffsets != nullptr)
    {
        return mOffsets[pIndex];
    }
    if (pIndex < mSeenIndex)
    {
        // Without memory for the table the walk starts again at the first
        // value, which gives the same offsets.
        mSeenIndex = 0;
        mSeenOffset = 1;
        mOffsets = static_cast<uint32_t*>(KMemoryAllocOptional(sizeof(uint32_t) * mValueCount));
        if (mOffsets != nullptr)
        {
            int64_t data = 1;
            for (uint32_t i = 0; i < mValueCount; ++i)
            {
                mOffsets[i] = static_cast<uint32_t>(data);
                if (i + 1 < mValueCount)
                {
                    data = NextDataOffset(data);
                }
            }
            return mOffsets[pIndex];
        }
    }
    while (mSeenIndex < pIndex)
    {
        mSeenOffset = NextDataOffset(mSeenOffset);
        ++mSeenIndex;
    }
    return mSeenOffset;
}

void KFbxFieldInstance::AddAsciiValue(const char* pText, size_t pLength)
{
    if (IsBinary())
    {
        return;
    }
    if (mRunValueCount != 0)
    {
        SplitAsciiRuns();
    }
    if (mExtras == nullptr)
    {
        mExtras = new AsciiExtras;
    }
    std::vector<char>& own = mExtras->mText;
    // Every value of an instance lies in one text: values lying in a level's
    // text are copied out before the new one joins them.
    if (mAsciiSource != nullptr && mAsciiSource != &own)
    {
        for (size_t& start : mAsciiStarts)
        {
            const char* value = mAsciiSource->data() + start;
            start = own.size();
            own.insert(own.end(), value, value + std::strlen(value) + 1);
        }
        mAsciiSource = &own;
    }
    // Texts already handed out from the copies must stay where they are: a
    // full text is kept, not moved, and the values go on in a copy of it
    // with twice the room, so each byte is copied a bounded number of times.
    if (own.capacity() - own.size() < pLength + 1 && !own.empty())
    {
        std::vector<char> grown;
        grown.reserve(std::max(2 * own.capacity(), own.size() + pLength + 1));
        grown.assign(own.begin(), own.end());
        mExtras->mFull.push_back(std::move(own));
        own = std::move(grown);
    }
    const size_t start = own.size();
    own.insert(own.end(), pText, pText + pLength);
    own.push_back(0);
    AddAsciiValueInPlace(own, start, start + pLength, true);
}

bool KFbxFieldInstance::Fits(int64_t pOffset, uint32_t pCount) const
{
    return pOffset >= 0 && pOffset + static_cast<int64_t>(pCount) <= static_cast<int64_t>(mListLength);
}

KFbxFieldInstance::AsciiToken KFbxFieldInstance::AsciiValue(int pIndex) const
{
    if (IsBinary() || pIndex < 0)
    {
        return {nullptr, nullptr};
    }
    if (pIndex < static_cast<int>(mAsciiStarts.size()))
    {
        return {mAsciiSource->data() + mAsciiStarts[static_cast<size_t>(pIndex)], nullptr};
    }
    return pIndex - static_cast<int>(mAsciiStarts.size()) < mRunValueCount ? RunToken(pIndex)
                                                                           : AsciiToken{nullptr, nullptr};
}

char KFbxFieldInstance::GetByte(int pIndex) const
{
    if (const char* text = AsciiValue(pIndex).mText)
    {
        return text[0];
    }
    return GetValueType(pIndex) == 'C' ? static_cast<char>(mList[DataOffset(pIndex)]) : 0;
}

const char* KFbxFieldInstance::GetString(int pIndex)
{
    if (!IsBinary())
    {
        // A text is handed out terminated, and stays where it is.
        if (mRunValueCount != 0 && pIndex >= static_cast<int>(mAsciiStarts.size()))
        {
            SplitAsciiRuns();
        }
        const char* text = AsciiValue(pIndex).mText;
        return text != nullptr ? text : "";
    }
    const int64_t offset = DataOffset(pIndex);
    if (offset < 0 || mList[offset - 1] != 'S')
    {
        return "";
    }
    uint32_t length = FbxGetU32(mList + offset, mBigEndian);
    if (length > static_cast<uint32_t>(INT_MAX))
    {
        // Longer than a text object can hold.
        return "";
    }
    const char* bytes = reinterpret_cast<const char*>(mList + offset + 4);
    char* text = TextRoom(length);
    if (text == nullptr)
    {
        return "";
    }
    // Object names are stored Name, 0x00, 0x01, Class and read as Class::Name,
    // which is as long as the stored text.
    const char* split = nullptr;
    for (const char* zero = length > 1 ? static_cast<const char*>(std::memchr(bytes, 0, length - 1)) : nullptr;
         zero != nullptr; zero = static_cast<const char*>(
                              std::memchr(zero + 1, 0, length - 1 - static_cast<uint32_t>(zero + 1 - bytes))))
    {
        if (zero[1] == 1)
        {
            split = zero;
            break;
        }
    }
    if (split != nullptr)
    {
        const uint32_t i = static_cast<uint32_t>(split - bytes);
        std::memcpy(text, bytes + i + 2, length - i - 2);
        std::memcpy(text + (length - i - 2), "::", 2);
        std::memcpy(text + (length - i), bytes, i);
    }
    else
    {
        std::memcpy(text, bytes, length);
    }
    text[length] = 0;
    return text;
}

char* KFbxFieldInstance::TextRoom(size_t pLength)
{
    if (pLength < kShortText)
    {
        return mShortText;
    }
    if (pLength >= mLongRoom)
    {
        KMemoryFree(mLongText);
        mLongRoom = 0;
        mLongText = static_cast<char*>(KMemoryAlloc(pLength + 1));
        if (mLongText == nullptr)
        {
            return nullptr;
        }
        mLongRoom = pLength + 1;
    }
    return mLongText;
}

namespace {
// Values below the smallest normal number read as 0; a zero keeps its sign
// and a NaN is not below it.
bool BelowSmallestNormal(double pValue, double pSmallest)
{
    return pValue != 0.0 && std::fabs(pValue) < pSmallest;
}

// An ASCII value as a double; pEnd may be null for a terminated text.
double AsciiDouble(const char* pText, const char* pEnd)
{
    const double value = FbxParseDouble(pText, pEnd);
    return BelowSmallestNormal(value, std::numeric_limits<double>::min()) ? 0.0 : value;
}

// Where the token of a run at pToken ends.
const char* RunTokenEnd(const char* pToken)
{
    while (IsNumberChar(*pToken))
    {
        ++pToken;
    }
    return pToken;
}
} // namespace

double KFbxFieldInstance::RunDouble(uint64_t pSlot) const
{
    if (!IsTokenSlot(pSlot))
    {
        return BitsDouble(pSlot);
    }
    const char* token = mAsciiSource->data() + (pSlot & kTokenOffsetMask);
    return AsciiDouble(token, RunTokenEnd(token));
}

int32_t KFbxFieldInstance::RunInt(uint64_t pSlot) const
{
    // A token of a run ends at a character that is no digit.
    return IsTokenSlot(pSlot) ? FbxParseInt(mAsciiSource->data() + (pSlot & kTokenOffsetMask)) : ShortDecimalInt(pSlot);
}

int32_t KFbxFieldInstance::GetInt(int pIndex) const
{
    if (!IsBinary())
    {
        if (const uint64_t* slot = RunSlot(pIndex))
        {
            return RunInt(*slot);
        }
        const char* text = AsciiValue(pIndex).mText;
        return text != nullptr ? FbxParseInt(text) : 0;
    }
    int64_t offset = DataOffset(pIndex);
    if (!Fits(offset, 4))
    {
        return 0;
    }
    return static_cast<int32_t>(FbxGetU32(mList + offset, mBigEndian));
}

int64_t KFbxFieldInstance::GetInt64(int pIndex) const
{
    if (!IsBinary())
    {
        if (const uint64_t* slot = RunSlot(pIndex))
        {
            // A token of a run ends at a character that is no digit.
            return IsTokenSlot(*slot) ? FbxParseInt64(mAsciiSource->data() + (*slot & kTokenOffsetMask))
                                      : static_cast<int64_t>(BitsDouble(*slot));
        }
        const char* text = AsciiValue(pIndex).mText;
        return text != nullptr ? FbxParseInt64(text) : 0;
    }
    int64_t offset = DataOffset(pIndex);
    if (!Fits(offset, 8))
    {
        return 0;
    }
    return static_cast<int64_t>(FbxGetU64(mList + offset, mBigEndian));
}

namespace {
// Up to this many digits never pass the range of a 64-bit time.
constexpr ptrdiff_t kPlainTimeDigits = 18;
} // namespace

bool KFbxAsciiValueWalk::PeekKeyHead(int64_t& pTime, double& pValue, char& pLetter) const
{
    if (mIndex < 0 || mCount - mIndex < 3)
    {
        return false;
    }
    const size_t* starts = mStarts + mIndex;
    pLetter = mText[starts[2]];
    if (pLetter != 'L' && mCount - mIndex < 4)
    {
        return false;
    }
    // A time of plain digits up to its terminator, and a value that is a
    // short decimal, are read here, as the full conversions would read
    // them; anything else takes those.
    const char* time = mText + starts[0];
    uint64_t ticks = 0;
    const char* digits = FbxTakeDigits(time, &ticks);
    pTime = *digits == 0 && digits > time && digits - time <= kPlainTimeDigits ? static_cast<int64_t>(ticks)
                                                                               : FbxParseInt64(time);
    const char* value = mText + starts[1];
    if (FbxDigitValue(*value) > 9 || FbxParseShortDecimal(value, &pValue) == nullptr)
    {
        pValue = AsciiDouble(value, nullptr);
    }
    return true;
}

float KFbxFieldInstance::GetFloat(int pIndex) const
{
    if (!IsBinary())
    {
        double value = 0.0;
        if (const uint64_t* slot = RunSlot(pIndex))
        {
            const char* token = mAsciiSource->data() + (*slot & kTokenOffsetMask);
            value = IsTokenSlot(*slot) ? FbxParseDouble(token, RunTokenEnd(token)) : BitsDouble(*slot);
        }
        else if (const char* text = AsciiValue(pIndex).mText)
        {
            value = FbxParseDouble(text, nullptr);
        }
        else
        {
            return 0.0f;
        }
        const float narrowed = FbxNarrowToFloat(value);
        return BelowSmallestNormal(narrowed, std::numeric_limits<float>::min()) ? 0.0f : narrowed;
    }
    switch (GetValueType(pIndex))
    {
    case 'F': return FbxGetF32(mList + DataOffset(pIndex), mBigEndian);
    case 'D': return FbxNarrowToFloat(FbxGetF64(mList + DataOffset(pIndex), mBigEndian));
    default: return 0.0f;
    }
}

double KFbxFieldInstance::GetDouble(int pIndex) const
{
    if (!IsBinary())
    {
        if (const uint64_t* slot = RunSlot(pIndex))
        {
            return RunDouble(*slot);
        }
        const char* text = AsciiValue(pIndex).mText;
        return text != nullptr ? AsciiDouble(text, nullptr) : 0.0;
    }
    const int64_t offset = DataOffset(pIndex);
    return offset < 0 ? 0.0 : BinaryDouble(static_cast<char>(mList[offset - 1]), mList + offset, mBigEndian);
}

const void* KFbxFieldInstance::GetRaw(int pIndex, uint32_t* pSize) const
{
    *pSize = 0;
    int64_t offset = DataOffset(pIndex);
    if (!Fits(offset, 4))
    {
        return nullptr;
    }
    uint32_t length = FbxGetU32(mList + offset, mBigEndian);
    if (length == 0 || !Fits(offset + 4, length))
    {
        return nullptr;
    }
    *pSize = length;
    return mList + offset + 4;
}

int KFbxFieldInstance::UniformAhead(char pCode, int pCount) const
{
    if (mStride == 0 || static_cast<char>(mList[0]) != pCode || mValueCursor < 0 ||
        static_cast<uint32_t>(mValueCursor) >= mValueCount || pCount <= 0)
    {
        return 0;
    }
    return static_cast<int>(
        std::min<uint32_t>(mValueCount - static_cast<uint32_t>(mValueCursor), static_cast<uint32_t>(pCount)));
}

template <typename T, typename Decode>
int KFbxFieldInstance::TakeUniform(char pCode, T* pItems, int pItemCount, int pWidth, int pStride, Decode pDecode)
{
    const int64_t wanted = static_cast<int64_t>(pItemCount) * pWidth;
    const int items = UniformAhead(pCode, static_cast<int>(std::min<int64_t>(wanted, INT_MAX))) / pWidth;
    if (items > 0)
    {
        // Kept apart from the member, which a store of an int32_t item might
        // otherwise be taken to change.
        const uint32_t width = mStride;
        const unsigned char* data = mList + 1 + static_cast<int64_t>(mValueCursor) * width;
        if (pWidth == pStride)
        {
            // Items that follow each other are one run of values.
            for (int64_t i = 0, count = static_cast<int64_t>(items) * pWidth; i < count; ++i, data += width)
            {
                pItems[i] = pDecode(data);
            }
        }
        else
        {
            T* item = pItems;
            for (int i = 0; i < items; ++i, item += pStride)
            {
                for (int k = 0; k < pWidth; ++k, data += width)
                {
                    item[k] = pDecode(data);
                }
            }
        }
        mValueCursor += items * pWidth;
    }
    return items;
}

namespace {
// Spreads pItemCount items of pWidth values, made by pDecode from pSlots in
// order, pStride values apart; a usual width is known to the loop.
template <int pWidth, typename T, typename Decode>
void SpreadItems(T* pItems, const uint64_t* pSlots, int pItemCount, int pStride, Decode pDecode)
{
    for (int i = 0; i < pItemCount; ++i, pItems += pStride, pSlots += pWidth)
    {
        for (int k = 0; k < pWidth; ++k)
        {
            pItems[k] = pDecode(pSlots[k]);
        }
    }
}
} // namespace

template <typename T, typename Decode>
int KFbxFieldInstance::TakeRunItems(T* pItems, int pItemCount, int pWidth, int pStride, Decode pDecode)
{
    const uint64_t* slots = RunSlot(mValueCursor);
    if (slots == nullptr)
    {
        return 0;
    }
    const int ahead = static_cast<int>(mAsciiStarts.size()) + mRunValueCount - mValueCursor;
    const int items = std::min(pItemCount, ahead / pWidth);
    if (pWidth == pStride)
    {
        // Items that follow each other are one run of values.
        for (int64_t i = 0, count = static_cast<int64_t>(items) * pWidth; i < count; ++i)
        {
            pItems[i] = pDecode(slots[i]);
        }
    }
    else if (pWidth == 2)
    {
        SpreadItems<2>(pItems, slots, items, pStride, pDecode);
    }
    else if (pWidth == 3)
    {
        SpreadItems<3>(pItems, slots, items, pStride, pDecode);
    }
    else
    {
        T* item = pItems;
        for (int i = 0; i < items; ++i, item += pStride, slots += pWidth)
        {
            for (int k = 0; k < pWidth; ++k)
            {
                item[k] = pDecode(slots[k]);
            }
        }
    }
    mValueCursor += items * pWidth;
    return items;
}

void KFbxFieldInstance::TakeDoubleItems(double* pItems, int pItemCount, int pWidth, int pStride)
{
    if (pItemCount <= 0 || pWidth <= 0)
    {
        return;
    }
    int items = TakeUniform('D', pItems, pItemCount, pWidth, pStride,
                            [this](const unsigned char* pData) { return FbxGetF64(pData, mBigEndian); });
    if (items == 0)
    {
        items = TakeUniform('F', pItems, pItemCount, pWidth, pStride,
                            [this](const unsigned char* pData) { return FbxGetF32(pData, mBigEndian); });
    }
    if (items < pItemCount && IsBinary())
    {
        // The rest of a list of mixed types, as a property line's, is walked
        // in order rather than looked up value by value.
        KFbxValueWalk walk(*this);
        for (; items < pItemCount; ++items)
        {
            double* item = pItems + static_cast<int64_t>(items) * pStride;
            for (int k = 0; k < pWidth; ++k)
            {
                item[k] = walk.TakeDouble();
            }
        }
        walk.Sync();
        return;
    }
    while (items < pItemCount)
    {
        double* item = pItems + static_cast<int64_t>(items) * pStride;
        // Runs of short decimals, as arrays are written, hold the doubles
        // themselves.
        const int taken = mRunTokenCount == 0 ? TakeRunItems(item, pItemCount - items, pWidth, pStride,
                                                             [](uint64_t pSlot) { return BitsDouble(pSlot); })
                                              : TakeRunItems(item, pItemCount - items, pWidth, pStride,
                                                             [this](uint64_t pSlot) { return RunDouble(pSlot); });
        items += taken;
        if (taken == 0)
        {
            // An item outside the runs, or across their end, is taken value
            // by value.
            for (int k = 0; k < pWidth; ++k)
            {
                item[k] = GetDouble(TakeValue());
            }
            ++items;
        }
    }
}

void KFbxFieldInstance::TakeInts(int32_t* pValues, int pCount)
{
    int taken = TakeUniform('I', pValues, pCount, 1, 1, [this](const unsigned char* pData) {
        return static_cast<int32_t>(FbxGetU32(pData, mBigEndian));
    });
    while (taken < pCount)
    {
        int32_t* at = pValues + taken;
        // Runs of short decimals whose whole parts fit convert plainly. A
        // binary list has no runs, and its memory holds no run state to ask.
        const int inRuns =
            mRunValueCount == 0 ? 0
            : mRunTokenCount == 0 && !mRunWide
                ? TakeRunItems(at, pCount - taken, 1, 1,
                               [](uint64_t pSlot) { return static_cast<int32_t>(BitsDouble(pSlot)); })
                : TakeRunItems(at, pCount - taken, 1, 1, [this](uint64_t pSlot) { return RunInt(pSlot); });
        taken += inRuns;
        if (inRuns == 0)
        {
            *at = GetInt(TakeValue());
            ++taken;
        }
    }
}

// ---------------------------------------------------------------------------
// KFbxField

KFbxField::KFbxField() : mFirst(nullptr), mWriteIndex(-1), mReadCursor(0) {}

KFbxField::~KFbxField()
{
    for (KFbxFieldInstance* instance : mOwned)
    {
        delete instance;
    }
}

KFbxFieldInstance* KFbxField::AddInstance()
{
    KFbxFieldInstance* instance = new (std::nothrow) KFbxFieldInstance;
    if (instance == nullptr)
    {
        return nullptr;
    }
    mOwned.push_back(instance);
    AppendInstance(instance);
    return instance;
}

void KFbxField::AppendInstance(KFbxFieldInstance* pInstance)
{
    if (mFirst == nullptr)
    {
        mFirst = pInstance;
    }
    else
    {
        if (mRest.capacity() == 0)
        {
            mRest.reserve(kRepeatsReserved);
        }
        mRest.push_back(pInstance);
    }
    mWriteIndex = GetInstanceCount() - 1;
}

void KFbxField::NextInstance()
{
    if (mReadCursor < GetInstanceCount())
    {
        ++mReadCursor;
    }
}

void KFbxField::ResetCursors()
{
    mWriteIndex = 0;
    mReadCursor = 0;
}

// ---------------------------------------------------------------------------
// KFbxTextStore

KFbxTextStore::~KFbxTextStore()
{
    while (mChunk != nullptr)
    {
        Chunk* previous = mChunk->mPrevious;
        KMemoryFree(mChunk);
        mChunk = previous;
    }
}

const char* KFbxTextStore::Add(const char* pText, size_t pLength)
{
    if (mChunk == nullptr || mChunk->mSize - mChunk->mUsed <= pLength)
    {
        // Each chunk twice the last, so that a level of many names takes few.
        size_t size = mChunk == nullptr ? kFirstChunk : 2 * mChunk->mSize;
        if (size <= pLength)
        {
            size = pLength + 1;
        }
        Chunk* chunk = static_cast<Chunk*>(KMemoryAlloc(sizeof(Chunk) + size));
        if (chunk == nullptr)
        {
            return nullptr;
        }
        chunk->mPrevious = mChunk;
        chunk->mSize = size;
        chunk->mUsed = 0;
        mChunk = chunk;
    }
    char* text = mChunk->Text() + mChunk->mUsed;
    std::memcpy(text, pText, pLength);
    text[pLength] = 0;
    mChunk->mUsed += pLength + 1;
    return text;
}

void KFbxTextStore::Recycle()
{
    while (mChunk != nullptr && mChunk->mPrevious != nullptr)
    {
        Chunk* previous = mChunk->mPrevious;
        KMemoryFree(mChunk);
        mChunk = previous;
    }
    if (mChunk != nullptr)
    {
        mChunk->mUsed = 0;
    }
}

// ---------------------------------------------------------------------------
// KFbxFieldBlock

KFbxFieldBlock::KFbxFieldBlock(KChainedFile* pStream, int64_t pStart, bool pBinary, bool pBigEndian, int64_t pLimit,
                               unsigned char* pBorrowedBuffer, int64_t pBorrowedCapacity)
    : mCurrentField(0), mCurrentFieldPointer(nullptr), mLinesAsNeeded(false), mFields(kFieldTableGrowth),
      mLastPending(0), mNames(nullptr), mNameCount(0), mStream(pStream), mStart(pStart), mLimit(pLimit),
      mBinary(pBinary), mBigEndian(pBigEndian), mBuffer(pBorrowedBuffer), mOwnsBuffer(false),
      mCapacity(pBorrowedBuffer != nullptr ? pBorrowedCapacity : 0), mUsed(0), mCursor(0), mNextMarker(0),
      mBlockEnds(nullptr), mNoColonBefore(0), mBlockEnded(false), mClosedByBrace(false), mTruncated(false),
      mInPlace(false), mChild(nullptr), mSpare(nullptr), mParent(nullptr), mDepth(0)
{
    (void)mFields.SetKeysBorrowed(true);
}

KFbxFieldBlock::~KFbxFieldBlock()
{
    delete mChild;
    delete mSpare;
    mFields.Clear();
    if (mOwnsBuffer)
    {
        KMemoryFree(mBuffer);
    }
    if (mParent == nullptr)
    {
        delete mBlockEnds;
    }
}

bool KFbxFieldBlock::Parse()
{
    KFbxReadPhaseTimer timer(&KFbxReadPhaseTimes::mTokens);
    bool parsed = true;
    if (mBinary)
    {
        parsed = ParseBinary();
    }
    else
    {
        parsed = ParseAscii();
    }
    // What was parsed before a failure stays in the block.
    JoinPendingFields();
    return parsed;
}

bool KFbxFieldBlock::ParseEach(const char* pName, const std::function<void(KFbxFieldInstance&)>& pVisit)
{
    if (!mBinary)
    {
        KFbxReadPhaseTimer timer(&KFbxReadPhaseTimes::mTokens);
        return ParseAscii(pName, &pVisit);
    }
    // A binary level's values are read where they lie: held whole, it costs
    // little more than its records.
    if (!Parse())
    {
        return false;
    }
    const KFbxField* field = FindField(pName, nullptr);
    for (int i = 0; field != nullptr && i < field->GetInstanceCount(); ++i)
    {
        pVisit(*field->GetInstance(i));
    }
    return true;
}

KFbxField* KFbxFieldBlock::GetField(int pIndex) const
{
    // The name list holds the table's entries in its order, when it is made.
    if (mNameCount != 0)
    {
        return pIndex >= 0 && static_cast<size_t>(pIndex) < mNameCount ? mNames[static_cast<size_t>(pIndex)].mField
                                                                       : nullptr;
    }
    return static_cast<KFbxField*>(mFields.GetAt(pIndex));
}

const char* KFbxFieldBlock::GetFieldName(int pIndex) const
{
    if (mNameCount != 0)
    {
        return pIndex >= 0 && static_cast<size_t>(pIndex) < mNameCount ? mNames[static_cast<size_t>(pIndex)].mName
                                                                       : nullptr;
    }
    const char* name = nullptr;
    mFields.GetAt(pIndex, &name);
    return name;
}

KFbxField* KFbxFieldBlock::FindField(const char* pName, int* pIndex) const
{
    // A table whose names could not be listed answers a search itself.
    if (mNameCount == 0 && mFields.GetCount() > 0)
    {
        return static_cast<KFbxField*>(mFields.Find(pName, pIndex));
    }
    int index = -1;
    if (pName != nullptr && mNameCount != 0)
    {
        const size_t length = std::strlen(pName);
        const auto matches = [this, pName, length](int pEntry) {
            const NameEntry& entry = mNames[static_cast<size_t>(pEntry)];
            return entry.mLength == length && SameName(entry.mName, pName, length);
        };
        if (mNameSlots.empty())
        {
            for (size_t i = 0; i < mNameCount; ++i)
            {
                if (matches(static_cast<int>(i)))
                {
                    index = static_cast<int>(i);
                    break;
                }
            }
        }
        else
        {
            const size_t mask = mNameSlots.size() - 1;
            for (size_t slot = NameHash(pName, length) & mask; mNameSlots[slot] >= 0; slot = (slot + 1) & mask)
            {
                if (matches(mNameSlots[slot]))
                {
                    index = mNameSlots[slot];
                    break;
                }
            }
        }
    }
    if (pIndex != nullptr)
    {
        *pIndex = index;
    }
    return index >= 0 ? mNames[static_cast<size_t>(index)].mField : nullptr;
}

void KFbxFieldBlock::IndexFieldNames()
{
    mManyNames.clear();
    mNameSlots.clear();
    const size_t count = static_cast<size_t>(mFields.GetCount());
    mNames = nullptr;
    mNameCount = 0;
    NameEntry* names = mFewNames;
    // The list and its slots only speed searches up: without their memory
    // the table is searched instead, and nothing is lost or counted.
    if (count > kFewNames)
    {
        try
        {
            mManyNames.resize(count);
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
        names = mManyNames.data();
    }
    for (size_t i = 0; i < count; ++i)
    {
        const char* name = nullptr;
        KFbxField* field = static_cast<KFbxField*>(mFields.GetAt(static_cast<int>(i), &name));
        names[i] = NameEntry{name, std::strlen(name), field};
    }
    mNames = names;
    mNameCount = count;
    if (count <= kFewNames)
    {
        return;
    }
    // At most half the slots are taken, so a search soon meets an empty one.
    size_t size = 16;
    while (size < 2 * count)
    {
        size *= 2;
    }
    try
    {
        mNameSlots.assign(size, -1);
    }
    catch (const std::bad_alloc&)
    {
        mNameSlots.clear();
        return;
    }
    const size_t mask = size - 1;
    for (size_t i = 0; i < count; ++i)
    {
        size_t slot = NameHash(mNames[i].mName, mNames[i].mLength) & mask;
        while (mNameSlots[slot] >= 0)
        {
            slot = (slot + 1) & mask;
        }
        mNameSlots[slot] = static_cast<int>(i);
    }
}

KFbxField* KFbxFieldBlock::FindPendingField(const char* pName, size_t pLength)
{
    const auto matches = [this, pName, pLength](size_t pIndex) {
        const NameEntry& name = mPendingFields[pIndex];
        return name.mLength == pLength && SameName(name.mName, pName, pLength);
    };
    // A repeated field's name usually comes again at once.
    if (mLastPending < mPendingFields.size() && matches(mLastPending))
    {
        return mPendingFields[mLastPending].mField;
    }
    if (mPendingFields.size() <= kPendingFieldsSearched)
    {
        for (size_t i = 0; i < mPendingFields.size(); ++i)
        {
            if (matches(i))
            {
                mLastPending = i;
                return mPendingFields[i].mField;
            }
        }
        return nullptr;
    }
    const auto found = mPendingIndex.equal_range(FoldedHash(pName, pLength));
    for (auto entry = found.first; entry != found.second; ++entry)
    {
        if (matches(entry->second))
        {
            mLastPending = entry->second;
            return mPendingFields[entry->second].mField;
        }
    }
    return nullptr;
}

KFbxField* KFbxFieldBlock::AddFieldInstance(const char* pName)
{
    KFbxFieldInstance* instance = nullptr;
    return pName != nullptr ? AddField(pName, &instance) : nullptr;
}

KFbxField* KFbxFieldBlock::AddField(const char* pName, KFbxFieldInstance** pInstance)
{
    return AddField(pName, std::strlen(pName), pInstance);
}

KFbxField* KFbxFieldBlock::AddField(const char* pName, size_t pLength, KFbxFieldInstance** pInstance)
{
    // While a level is parsed its table is empty: its names wait.
    KFbxField* field = mFields.GetCount() > 0 ? FindField(pName, nullptr) : nullptr;
    if (field == nullptr)
    {
        field = FindPendingField(pName, pLength);
    }
    if (field == nullptr)
    {
        field = mFieldPool.New();
        // A name refused its place is freed with the level.
        const char* name = field != nullptr ? mNameText.Add(pName, pLength) : nullptr;
        if (name == nullptr)
        {
            return nullptr;
        }
        const size_t pending = mPendingFields.size();
        const bool filed = KMemoryTry([this, name, pLength, field] {
            if (mPendingFields.empty())
            {
                mPendingFields.reserve(kPendingFieldsSearched);
            }
            mPendingFields.push_back(NameEntry{name, pLength, field});
            // Past a few names they are found through an index of their
            // folded forms, made when the level first needs it.
            if (mPendingFields.size() > kPendingFieldsSearched)
            {
                for (size_t i = mPendingIndex.empty() ? 0 : mPendingFields.size() - 1; i < mPendingFields.size(); ++i)
                {
                    mPendingIndex.emplace(FoldedHash(mPendingFields[i].mName, mPendingFields[i].mLength), i);
                }
            }
        });
        if (!filed)
        {
            // Refused, the name is not pending, and an index left short is
            // made anew from the first name when next needed.
            mPendingFields.resize(std::min(pending, mPendingFields.size()));
            mPendingIndex.clear();
            return nullptr;
        }
        mLastPending = mPendingFields.size() - 1;
    }
    *pInstance = mInstancePool.New();
    if (*pInstance == nullptr)
    {
        return nullptr;
    }
    field->AppendInstance(*pInstance);
    return field;
}

void KFbxFieldBlock::JoinPendingFields()
{
    const auto before = [](const NameEntry& pA, const NameEntry& pB) { return KStrCaseCmp(pA.mName, pB.mName) < 0; };
    // Most levels have a few names: they are put in order in place, where
    // the library's stable sort would first allocate a buffer.
    if (mPendingFields.size() <= kPendingFieldsSearched)
    {
        for (size_t i = 1; i < mPendingFields.size(); ++i)
        {
            for (size_t j = i; j > 0 && before(mPendingFields[j], mPendingFields[j - 1]); --j)
            {
                std::swap(mPendingFields[j], mPendingFields[j - 1]);
            }
        }
    }
    else
    {
        std::stable_sort(mPendingFields.begin(), mPendingFields.end(), before);
    }
    // Names joining an empty table are its whole content, in the same order:
    // they are unique as the table compares them, and sorted as it sorts. A
    // level of a few names, as most are, then lists them as they join.
    const bool listing = mFields.GetCount() == 0 && mPendingFields.size() <= kFewNames;
    size_t listed = 0;
    for (const NameEntry& pending : mPendingFields)
    {
        // A field left out of the table is freed with the level.
        if (mFields.Add(pending.mName, pending.mField) && listing)
        {
            mFewNames[listed++] = pending;
        }
    }
    const bool joined = !mPendingFields.empty();
    mPendingFields.clear();
    mPendingIndex.clear();
    mLastPending = 0;
    if (joined && listing && listed == static_cast<size_t>(mFields.GetCount()))
    {
        mManyNames.clear();
        mNameSlots.clear();
        mNames = mFewNames;
        mNameCount = listed;
    }
    else if (joined)
    {
        IndexFieldNames();
    }
    SetCurrentField(mCurrentField);
}

KFbxFieldBlock* KFbxFieldBlock::OpenChildBlock(uint32_t pOffset, int64_t pLimit)
{
    CloseChildBlock();
    if (mDepth + 1 >= kMaxDepth)
    {
        return nullptr;
    }
    // A buffered binary level lends the rest of its buffer: the nested block
    // lies outside this level's own value lists.
    unsigned char* borrowed = nullptr;
    int64_t capacity = 0;
    if (mBinary && mBuffer != nullptr && mUsed < mCapacity)
    {
        borrowed = mBuffer + mUsed;
        capacity = mCapacity - mUsed;
    }
    if (mSpare != nullptr)
    {
        // The spare was emptied when it closed: only where it reads changes.
        mChild = mSpare;
        mSpare = nullptr;
        mChild->Restart(mStream, pOffset, mBinary, mBigEndian, pLimit, borrowed, capacity);
    }
    else
    {
        mChild = new (std::nothrow) KFbxFieldBlock(mStream, pOffset, mBinary, mBigEndian, pLimit, borrowed, capacity);
    }
    if (mChild != nullptr)
    {
        mChild->mParent = this;
        mChild->mDepth = mDepth + 1;
        mChild->mBlockEnds = mBlockEnds;
        mChild->mInPlace = mInPlace;
        mChild->mClosedByBrace = !mBinary;
    }
    return mChild;
}

void KFbxFieldBlock::CloseChildBlock()
{
    if (mChild == nullptr)
    {
        return;
    }
    if (mSpare == nullptr)
    {
        // Emptied now, so that a closed level holds no values or buffers.
        mChild->Renew(nullptr, 0, false, false, -1, nullptr, 0);
        mSpare = mChild;
    }
    else
    {
        delete mChild;
    }
    mChild = nullptr;
}

void KFbxFieldBlock::Renew(KChainedFile* pStream, int64_t pStart, bool pBinary, bool pBigEndian, int64_t pLimit,
                           unsigned char* pBorrowedBuffer, int64_t pBorrowedCapacity)
{
    CloseChildBlock();
    // Member by member as the constructor makes them, in place: making the
    // block itself anew costs more than the small level it held.
    mCurrentField = 0;
    mCurrentFieldPointer = nullptr;
    mLinesAsNeeded = false;
    // The field table keeps its entry memory: its keys are borrowed from the
    // names recycled below, so emptying it frees nothing.
    mFields.RemoveValues([](const void*, void*) { return true; }, nullptr);
    mNameText.Recycle();
    mPendingFields.clear();
    // A failed parse leaves its index filled, and an empty one may still
    // hold buckets: either is dropped, as the constructor leaves none.
    if (!mPendingIndex.empty() || mPendingIndex.bucket_count() > 1)
    {
        decltype(mPendingIndex)().swap(mPendingIndex);
    }
    mLastPending = 0;
    mNames = nullptr;
    mNameCount = 0;
    FreeVector(mManyNames);
    FreeVector(mNameSlots);
    mFieldPool.Recycle();
    mInstancePool.Recycle();
    if (mOwnsBuffer)
    {
        KMemoryFree(mBuffer);
    }
    mUsed = 0;
    EmptyVector(mText, kLevelListsKept);
    mCursor = 0;
    EmptyVector(mMarkers, kLevelListsKept);
    mNextMarker = 0;
    if (mParent == nullptr)
    {
        delete mBlockEnds;
    }
    mBlockEnds = nullptr;
    EmptyVector(mOpens, kLevelListsKept);
    mNoColonBefore = 0;
    mBlockEnded = false;
    mClosedByBrace = false;
    mTruncated = false;
    mInPlace = false;
    mParent = nullptr;
    mDepth = 0;
    Restart(pStream, pStart, pBinary, pBigEndian, pLimit, pBorrowedBuffer, pBorrowedCapacity);
}

void KFbxFieldBlock::Restart(KChainedFile* pStream, int64_t pStart, bool pBinary, bool pBigEndian, int64_t pLimit,
                             unsigned char* pBorrowedBuffer, int64_t pBorrowedCapacity)
{
    // What the constructor takes from its arguments, and nothing else.
    mStream = pStream;
    mStart = pStart;
    mBinary = pBinary;
    mBigEndian = pBigEndian;
    mLimit = pLimit;
    mBuffer = pBorrowedBuffer;
    mOwnsBuffer = false;
    mCapacity = pBorrowedBuffer != nullptr ? pBorrowedCapacity : 0;
}

void KFbxFieldBlock::Rewind()
{
    CloseChildBlock();
    SetCurrentField(0);
    for (int i = 0; i < mFields.GetCount(); ++i)
    {
        GetField(i)->ResetCursors();
    }
}

// ---------------------------------------------------------------------------
// Binary levels

int64_t KFbxFieldBlock::FindNullRecord(int64_t pLimit, const unsigned char* pMemory)
{
    int64_t position = mStart;
    for (;;)
    {
        if (position < 0 || position + kFbxNullRecordSize > pLimit)
        {
            return -1;
        }
        unsigned char bytes[4];
        const unsigned char* at = pMemory != nullptr ? pMemory + position : bytes;
        if (pMemory == nullptr)
        {
            mStream->SetPosition(position);
            if (mStream->Tell() != position || !FbxReadExact(*mStream, bytes, sizeof(bytes)))
            {
                return -1;
            }
        }
        uint32_t end = FbxGetU32(at, mBigEndian);
        if (end == 0)
        {
            return position;
        }
        if (end <= position)
        {
            return -1;
        }
        position = end;
    }
}

bool KFbxFieldBlock::ParseBinary()
{
    if (mStream == nullptr || !mStream->IsOpen())
    {
        return true;
    }
    // Lists are read where they lie when the stream's memory may be lent.
    size_t memorySize = 0;
    const unsigned char* memory =
        mInPlace ? static_cast<const unsigned char*>(mStream->GetMemoryBuffer(&memorySize)) : nullptr;
    int64_t limit = memory != nullptr ? static_cast<int64_t>(memorySize) : FbxStreamSize(*mStream);
    if (mLimit >= 0 && mLimit < limit)
    {
        limit = mLimit;
    }
    int64_t nullRecord = FindNullRecord(limit, memory);
    if (nullRecord < 0)
    {
        return false;
    }
    int64_t span = nullRecord - mStart + 1;
    if (memory == nullptr && mBuffer == nullptr && span <= kMaxBufferedSpan)
    {
        // Without memory for the whole level each value list gets its own.
        mBuffer = static_cast<unsigned char*>(KMemoryAllocOptional(static_cast<size_t>(span)));
        mOwnsBuffer = mBuffer != nullptr;
        mCapacity = mBuffer != nullptr ? span : 0;
        mUsed = 0;
    }

    int64_t recordStart = mStart;
    if (memory == nullptr)
    {
        mStream->SetPosition(mStart);
        recordStart = mStream->Tell();
    }
    int64_t previousEnd = 0;
    for (;;)
    {
        KFbxRecordHeader header;
        if (memory != nullptr && recordStart + kFbxRecordHeaderSize <= limit)
        {
            FbxGetRecordHeader(memory + recordStart, mBigEndian, &header);
        }
        else if (memory != nullptr || !FbxReadRecordHeader(*mStream, mBigEndian, &header))
        {
            return false;
        }
        if (header.mEndOffset == 0)
        {
            // The stream is left after the null record, where a read of what
            // follows the level begins.
            if (memory != nullptr)
            {
                mStream->SetPosition(recordStart + kFbxNullRecordSize);
            }
            // Only a header of zeros closes a level, and a nested level ends
            // where its record does: a record of end offset 0 with anything
            // else in it, or a level ended short of its record, is damage
            // that would otherwise silently drop the rest.
            return header.mValueCount == 0 && header.mListLength == 0 && header.mNameLength == 0 &&
                   (mLimit < 0 || recordStart + kFbxNullRecordSize == mLimit);
        }
        int64_t end = header.mEndOffset;
        char name[256];
        int64_t values = recordStart + kFbxRecordHeaderSize + header.mNameLength;
        if (end <= previousEnd || end > nullRecord || values + header.mListLength > end)
        {
            return false;
        }
        // The checks above keep the name and the list before the null record.
        if (memory != nullptr)
        {
            std::memcpy(name, memory + recordStart + kFbxRecordHeaderSize, header.mNameLength);
        }
        else if (!FbxReadExact(*mStream, name, header.mNameLength))
        {
            return false;
        }
        name[header.mNameLength] = 0;
        // A name read as text ends at a zero inside it.
        const char* zero = static_cast<const char*>(std::memchr(name, 0, header.mNameLength));
        KFbxFieldInstance* instance = nullptr;
        if (AddField(name, zero != nullptr ? static_cast<size_t>(zero - name) : header.mNameLength, &instance) ==
            nullptr)
        {
            return false;
        }
        if (header.mValueCount != 0 && !TakeValueList(header, memory, values, instance))
        {
            return false;
        }
        if (values + header.mListLength < end)
        {
            instance->mNestedOffset = static_cast<uint32_t>(values + header.mListLength);
            instance->mNestedLimit = end;
        }
        previousEnd = end;
        if (memory != nullptr)
        {
            recordStart = end;
        }
        else
        {
            mStream->SetPosition(end);
            recordStart = mStream->Tell();
        }
    }
}

bool KFbxFieldBlock::TakeValueList(const KFbxRecordHeader& pHeader, const unsigned char* pMemory, int64_t pAt,
                                   KFbxFieldInstance* pInstance)
{
    if (pHeader.mValueCount > pHeader.mListLength / kSmallestValueSize)
    {
        return false;
    }
    if (pMemory != nullptr)
    {
        return pInstance->SetBinaryValues(pHeader.mValueCount, pHeader.mListLength, pMemory + pAt, mBigEndian, false);
    }
    unsigned char* list = nullptr;
    bool owns = false;
    if (mBuffer != nullptr && pHeader.mListLength <= mCapacity - mUsed)
    {
        list = mBuffer + mUsed;
        mUsed += pHeader.mListLength;
    }
    else
    {
        list = static_cast<unsigned char*>(KMemoryAlloc(pHeader.mListLength));
        owns = true;
    }
    if (list == nullptr || !FbxReadExact(*mStream, list, pHeader.mListLength) ||
        !pInstance->SetBinaryValues(pHeader.mValueCount, pHeader.mListLength, list, mBigEndian, owns))
    {
        if (owns)
        {
            KMemoryFree(list);
        }
        return false;
    }
    return true;
}

bool KFbxFieldBlock::FindTopLevelField(const char* pName, int64_t* pPosition)
{
    if (mBinary)
    {
        return FindTopLevelFieldBinary(pName, pPosition);
    }
    return FindTopLevelFieldAscii(pName);
}

bool KFbxFieldBlock::FindTopLevelFieldBinary(const char* pName, int64_t* pPosition)
{
    if (mStream == nullptr || !mStream->IsOpen())
    {
        return false;
    }
    mStream->SetPosition(mStart);
    KFbxRecordHeader header;
    char name[256];
    if (!FbxReadRecordHeader(*mStream, mBigEndian, &header) || header.mEndOffset == 0 ||
        !FbxReadExact(*mStream, name, header.mNameLength))
    {
        return false;
    }
    name[header.mNameLength] = 0;
    int64_t valuesEnd = mStart + kFbxRecordHeaderSize + header.mNameLength + header.mListLength;
    int64_t end = header.mEndOffset;
    if (std::strcmp(name, pName) != 0 || valuesEnd >= end || end > FbxStreamSize(*mStream))
    {
        return false;
    }
    mStart = valuesEnd;
    mLimit = end;
    int64_t position = end;
    KFbxRecordHeader next;
    mStream->SetPosition(end);
    if (FbxReadRecordHeader(*mStream, mBigEndian, &next) && next.mEndOffset == 0 && next.mValueCount == 0 &&
        next.mListLength == 0 && next.mNameLength == 0)
    {
        position += kFbxNullRecordSize;
    }
    if (pPosition != nullptr)
    {
        *pPosition = position;
    }
    return true;
}

// ---------------------------------------------------------------------------
// ASCII levels

void KFbxFieldBlock::AppendText(const char* pText, size_t pLength)
{
    mText.push_back(' ');
    mText.insert(mText.end(), pText, pText + pLength);
}

void KFbxFieldBlock::AppendNestedMarker(int64_t pOffset)
{
    mText.push_back(' ');
    mMarkers.push_back({mText.size(), pOffset});
    mText.push_back('@');
}

int64_t KFbxFieldBlock::MarkerAt(size_t pPosition)
{
    while (mNextMarker < mMarkers.size() && mMarkers[mNextMarker].mPosition < pPosition)
    {
        ++mNextMarker;
    }
    if (mNextMarker < mMarkers.size() && mMarkers[mNextMarker].mPosition == pPosition)
    {
        return mMarkers[mNextMarker].mOffset;
    }
    return -1;
}

bool KFbxFieldBlock::NextAsciiLine(std::vector<char>& pJoined, AsciiLine* pLine)
{
    const int64_t start = mStream->Tell();
    size_t memorySize = 0;
    const char* memory = static_cast<const char*>(mStream->GetMemoryBuffer(&memorySize));
    if (memory != nullptr)
    {
        if (start < 0 || static_cast<uint64_t>(start) >= memorySize)
        {
            return false;
        }
        // The line is taken where it lies.
        const size_t end = MemoryLineEnd(memory, memorySize, static_cast<size_t>(start));
        mStream->SetPosition(static_cast<int64_t>(end));
        *pLine = {start, memory + start, end - static_cast<size_t>(start), true};
        return true;
    }
    // A line longer than one piece is joined again: a piece of it must not
    // pass for a line of its own.
    char piece[kLinePieceSize];
    pJoined.clear();
    for (;;)
    {
        int64_t pieceStart = mStream->Tell();
        if (mStream->ReadLine(piece, sizeof(piece)) == nullptr)
        {
            break;
        }
        int64_t count = mStream->Tell() - pieceStart;
        if (count <= 0 || count >= kLinePieceSize)
        {
            count = static_cast<int64_t>(std::strlen(piece));
        }
        pJoined.insert(pJoined.end(), piece, piece + count);
        char last = count > 0 ? piece[count - 1] : '\n';
        if (last == '\n' || last == '\r' || count < kLinePieceSize - 1)
        {
            break;
        }
    }
    if (pJoined.empty())
    {
        return false;
    }
    // Offsets in the line are offsets in the file only when every byte
    // read is in it.
    *pLine = {start, pJoined.data(), pJoined.size(), mStream->Tell() - start == static_cast<int64_t>(pJoined.size())};
    return true;
}

bool KFbxFieldBlock::FillAsciiBuffer()
{
    if (mBlockEnded || mStream == nullptr || !mStream->IsOpen())
    {
        return false;
    }
    // The text of earlier fills stays, since the values taken from it are
    // read there; a NUL ends it, which terminates a value that ran to its end.
    if (!mText.empty())
    {
        mText.push_back(0);
    }
    else
    {
        // Most levels are short: one allocation holds their text.
        mText.reserve(kLevelTextReserve);
    }
    mMarkers.clear();
    mCursor = mText.size();
    mNextMarker = 0;
    mNoColonBefore = mText.size();

    if (mBlockEnds == nullptr && mParent == nullptr)
    {
        mBlockEnds = new (std::nothrow) std::unordered_map<int64_t, int64_t>;
    }
    bool readAny = false;
    bool readOn = false;
    // True when the line goes on from the end of a nested block passed over
    // or skipped through the table: it is the rest of a line, not a line of
    // its own.
    bool continuation = false;
    int depth = 0;
    // The offsets after the opening braces of the nested blocks open at this
    // point of the scan, -1 for a block whose end is not to be kept.
    std::vector<int64_t>& opens = mOpens;
    opens.clear();
    std::vector<char> joined;
    // A file held in memory is read where it lies: nested blocks are passed
    // over without taking their lines, and the level's own plain lines are
    // taken in stretches.
    size_t memorySize = 0;
    const char* memory = static_cast<const char*>(mStream->GetMemoryBuffer(&memorySize));
    StretchFinder stretch(memory, memory != nullptr ? memorySize : 0);
    // Where the rest of a line after a nested block passed over ends; 0 when
    // the next line is read as the line reading finds it.
    size_t restEnd = 0;
    for (;;)
    {
        const int64_t position = mStream->Tell();
        if (memory != nullptr && depth > 0 && !continuation && position >= 0 &&
            static_cast<uint64_t>(position) < memorySize)
        {
            // The rest of the nested blocks open at this point adds nothing
            // to the level: it is passed over to the brace that closes them,
            // and what follows that brace on its line is read as the rest of
            // a line.
            // Unless a blank line would make the fill read on, only the
            // lines with braces matter.
            const NestedSkip skip = readOn == !mLinesAsNeeded
                                        ? SkipNestedBlocksByBraces(memory, memorySize, static_cast<size_t>(position),
                                                                   opens, mBlockEnds, kSmallestKeptBlock)
                                        : SkipNestedBlocks(memory, memorySize, static_cast<size_t>(position), opens,
                                                           mBlockEnds, kSmallestKeptBlock);
            if (skip.mSawBlankLine)
            {
                readOn = !mLinesAsNeeded;
            }
            mStream->SetPosition(static_cast<int64_t>(skip.mEnd));
            if (opens.empty())
            {
                depth = 0;
                continuation = true;
                // Read from the brace on, a line cut at a piece's end would
                // be cut elsewhere.
                restEnd = skip.mLineEnd;
                // A brace that ends the file ends its line too, leaving an
                // empty rest.
                if (skip.mEnd >= memorySize)
                {
                    AppendText(memory + skip.mEnd, 0);
                    if (!readOn)
                    {
                        return true;
                    }
                }
            }
            continue;
        }
        if (readOn && memory != nullptr && depth == 0 && !continuation && position >= 0 &&
            static_cast<uint64_t>(position) < memorySize)
        {
            // Lines of the level itself with no brace or ';' are taken as
            // they lie, with no scan of their own; blank lines are passed
            // over as below. Only a fill that reads on takes
            // them so: one that ends after its first line must not search
            // the rest of a long level for its end again at every line.
            size_t at = static_cast<size_t>(position);
            const size_t stop = stretch.Next(at);
            // The stretch's lines, less their indentation, all join the
            // text: room for them is made at once rather than by doubling,
            // which would copy a long level's text again and again. The text
            // then grows a little room at a time, and is cut back to what
            // was written.
            if (mText.capacity() - mText.size() < stop - at)
            {
                mText.reserve(std::max(2 * mText.capacity(), mText.size() + (stop - at)));
            }
            size_t written = mText.size();
            while (at < stop)
            {
                const size_t end = MemoryLineEnd(memory, memorySize, at);
                if (end > stop)
                {
                    break;
                }
                readAny = true;
                const size_t begin = SkipBlanks(memory + at, 0, end - at);
                if (begin == end - at)
                {
                    readOn = !mLinesAsNeeded;
                }
                else
                {
                    // Each line as AppendText adds it.
                    const size_t length = end - at - begin;
                    if (mText.size() - written < length + 1)
                    {
                        // Up to the room made above, which holds the line,
                        // rather than past it, which would move the text.
                        const size_t needed = written + length + 1;
                        mText.resize(needed <= mText.capacity()
                                         ? std::max(needed, std::min(mText.capacity(), written + kStretchRoom))
                                         : written + std::max(length + 1, kStretchRoom));
                    }
                    char* out = mText.data() + written;
                    out[0] = ' ';
                    std::memcpy(out + 1, memory + at + begin, length);
                    written += length + 1;
                }
                at = end;
            }
            mText.resize(written);
            if (at != static_cast<size_t>(position))
            {
                mStream->SetPosition(static_cast<int64_t>(at));
                continue;
            }
            // A line with a brace comes next.
        }
        AsciiLine line;
        if (position >= 0 && restEnd > static_cast<size_t>(position))
        {
            line = {position, memory + position, restEnd - static_cast<size_t>(position), true};
            mStream->SetPosition(static_cast<int64_t>(restEnd));
            restEnd = 0;
        }
        else if (!NextAsciiLine(joined, &line))
        {
            // The file ended inside a nested block, or before the brace that
            // closes this level: it was cut short.
            mTruncated = mTruncated || depth > 0 || mClosedByBrace;
            return readAny;
        }
        readAny = true;
        const char* text = line.mText;
        const size_t size = line.mSize;
        // The rest of a line keeps its blanks, as when the line is read whole:
        // a quoted text may run through them.
        const size_t begin = continuation ? 0 : SkipBlanks(text, 0, size);
        if (!continuation && (begin == size || text[begin] == ';'))
        {
            readOn = !mLinesAsNeeded;
            continue;
        }
        continuation = false;
        // Braces count only outside double quotes; text at a deeper level is
        // dropped, each nested block leaving a marker with its offset. A ';'
        // outside quotes starts a comment: the line's text goes on at its
        // line break.
        bool quoted = false;
        bool skipped = false;
        size_t scan = begin;
        // The scan jumps from one quote, brace or ';' to the next: nothing
        // else in the line changes its state.
        size_t i = NextSpecial(text, begin, size, quoted);
        for (; i < size && depth >= 0; i = NextSpecial(text, i + 1, size, quoted))
        {
            char c = text[i];
            if (c == '"')
            {
                quoted = !quoted;
            }
            else if (c == ';' && !EndsQuoteEntity(text, 0, i))
            {
                if (depth == 0)
                {
                    AppendText(text + scan, i - scan);
                    scan = LineBreakAt(text, size);
                    mText.insert(mText.end(), text + scan, text + size);
                    scan = size;
                }
                break;
            }
            else if (!quoted && c == '{')
            {
                const int64_t inside = line.mStart + static_cast<int64_t>(i) + 1;
                if (depth == 0)
                {
                    AppendText(text + scan, i - scan);
                    AppendNestedMarker(inside);
                    if (line.mExact && mBlockEnds != nullptr)
                    {
                        std::unordered_map<int64_t, int64_t>::const_iterator known = mBlockEnds->find(inside);
                        if (known != mBlockEnds->end())
                        {
                            mStream->SetPosition(known->second);
                            // A level is mostly read once: its blocks' ends
                            // are not kept for a second read, which measures
                            // them again.
                            mBlockEnds->erase(known);
                            skipped = true;
                            break;
                        }
                    }
                }
                ++depth;
                scan = i + 1;
                opens.push_back(line.mExact && SkipBlanks(text, i + 1, size) == size ? inside : -1);
            }
            else if (!quoted && c == '}')
            {
                --depth;
                scan = i + 1;
                if (!opens.empty())
                {
                    const int64_t end = line.mStart + static_cast<int64_t>(i) + 1;
                    if (opens.back() >= 0 && line.mExact && mBlockEnds != nullptr &&
                        end - opens.back() >= kSmallestKeptBlock)
                    {
                        (*mBlockEnds)[opens.back()] = end;
                    }
                    opens.pop_back();
                }
            }
        }
        if (skipped)
        {
            continuation = true;
            continue;
        }
        if (depth < 0)
        {
            mBlockEnded = true;
            return true;
        }
        if (depth == 0)
        {
            AppendText(text + scan, size - scan);
        }
        if (!readOn && depth == 0)
        {
            return true;
        }
    }
}

bool KFbxFieldBlock::ColonFollows(size_t pFrom, size_t* pColon)
{
    if (pFrom < mNoColonBefore)
    {
        return false;
    }
    for (size_t i = pFrom; i < mText.size(); ++i)
    {
        char c = mText[i];
        if (c == ':')
        {
            *pColon = i;
            return true;
        }
        if (c == 0 || c == '\n' || c == '\r' || c == '"' || c == ',' || c == '@')
        {
            mNoColonBefore = i;
            return false;
        }
    }
    mNoColonBefore = mText.size();
    return false;
}

void KFbxFieldBlock::ReadAsciiToken(size_t* pBegin, size_t* pEnd, char* pDelimiter, bool* pEmptyQuoted,
                                    bool* pAmpersand)
{
    size_t size = mText.size();
    size_t i = mCursor;
    const char* text = mText.data();
    *pEmptyQuoted = false;
    if (text[i] == '"')
    {
        const void* quote = std::memchr(text + i + 1, '"', size - i - 1);
        const size_t close = quote != nullptr ? static_cast<size_t>(static_cast<const char*>(quote) - text) : size;
        *pBegin = i + 1;
        *pEnd = close;
        *pEmptyQuoted = close == i + 1 && close < size;
        *pAmpersand = std::memchr(text + i + 1, '&', close - i - 1) != nullptr;
        // Text between the closing quote and the next delimiter is ignored.
        size_t j = close < size ? close + 1 : size;
        while (j < size && !IsTokenDelimiter(text[j]) && !IsBlank(text[j]))
        {
            ++j;
        }
        *pDelimiter = j < size && IsTokenDelimiter(text[j]) ? text[j] : ' ';
        mCursor = j < size ? j + 1 : size;
        return;
    }
    *pBegin = i;
    *pAmpersand = false;
    for (; i < size; ++i)
    {
        const char c = text[i];
        const TokenChar kind = kTokenChars.mKinds[static_cast<unsigned char>(c)];
        if (kind == TokenChar::ePlain)
        {
            continue;
        }
        if (kind == TokenChar::eAmpersand)
        {
            *pAmpersand = true;
            continue;
        }
        if (kind == TokenChar::eDelimiter)
        {
            *pEnd = i;
            *pDelimiter = c;
            mCursor = i + 1;
            return;
        }
        if (kind == TokenChar::eLineBreak)
        {
            break;
        }
        // A blank: a word followed by blanks and a ':' is still a name.
        size_t colon = 0;
        if (ColonFollows(i, &colon))
        {
            *pEnd = colon;
            *pDelimiter = ':';
            mCursor = colon + 1;
            return;
        }
        break;
    }
    *pEnd = i;
    *pDelimiter = ' ';
    mCursor = i < size ? i + 1 : size;
}

KFbxFieldBlock::PlainTake KFbxFieldBlock::TakePlainValues(KFbxFieldInstance* pInstance)
{
    char* text = mText.data();
    const size_t size = mText.size();
    // Once the instance holds values in this text and no runs, a value is its
    // start and a terminator where its comma was, as AddAsciiValueInPlace
    // leaves it.
    bool lean = !pInstance->IsBinary() && pInstance->mAsciiSource == &mText && pInstance->mRunValueCount == 0;
    size_t from = mCursor;
    bool took = false;
    for (;;)
    {
        const size_t i = PlainEnd(text, from, size);
        // A value that ends a line ends the take, as the token reader would
        // end it: the caller then looks for a run after it.
        if (i >= size)
        {
            break;
        }
        bool lineEnd = false;
        if (text[i] != ',')
        {
            if ((text[i] != '\n' && text[i] != '\r') || i == from)
            {
                break;
            }
            lineEnd = true;
        }
        if (i > from)
        {
            if (lean)
            {
                text[i] = 0;
                pInstance->mAsciiStarts.push_back(from);
            }
            else
            {
                pInstance->AddAsciiValueInPlace(mText, from, i, false);
                lean = !pInstance->IsBinary() && pInstance->mAsciiSource == &mText && pInstance->mRunValueCount == 0;
            }
        }
        took = true;
        from = i + 1;
        if (lineEnd)
        {
            mCursor = from;
            return PlainTake::eLineEnd;
        }
        if (from >= size || text[from] == '"')
        {
            break;
        }
    }
    mCursor = from;
    return took ? PlainTake::eValues : PlainTake::eNone;
}

bool KFbxFieldBlock::SkipAsciiBlanks()
{
    for (;;)
    {
        mCursor = SkipBlanks(mText.data(), mCursor, mText.size());
        if (mCursor < mText.size())
        {
            return true;
        }
        if (!FillAsciiBuffer())
        {
            return false;
        }
    }
}

bool KFbxFieldBlock::ParseAscii(const char* pEachName, const std::function<void(KFbxFieldInstance&)>* pVisit)
{
    if (mStream == nullptr || !mStream->IsOpen())
    {
        return true;
    }
    mStream->SetPosition(mStart);
    mBlockEnded = false;
    mTruncated = false;
    mText.clear();
    mMarkers.clear();
    mCursor = 0;

    // The name met last, terminated (a name is at most kFbxMaxNameLength).
    char name[kFbxMaxNameLength + 1] = {};
    size_t nameLength = 0;
    // The instance that values go to: the write instance of the field
    // named last, which changes only when a name is met.
    KFbxFieldInstance* instance = nullptr;
    const KFbxFieldInstance* runInstance = nullptr;
    int runLookAt = kShortestRun;
    // A level read instance by instance holds only the instance a name
    // started last, handed on when it is of the visited field, and freed
    // once the next name starts or the level ends. Its values are all
    // terminated in the text by then: the text goes on after them.
    const size_t eachLength = pVisit != nullptr ? std::strlen(pEachName) : 0;
    bool visited = false;
    const auto endInstance = [this, pVisit, &instance, &visited] {
        if (instance != nullptr && visited)
        {
            (*pVisit)(*instance);
        }
        mInstancePool.Recycle();
        instance = nullptr;
    };
    auto addField = [this, pVisit, pEachName, eachLength, &name, &nameLength, &instance, &runInstance, &visited,
                     &endInstance] {
        if (pVisit != nullptr)
        {
            endInstance();
            instance = mInstancePool.New();
            visited = nameLength == eachLength && SameName(name, pEachName, nameLength);
            // The next instance may take the freed one's place: it is new to
            // the look for runs all the same.
            runInstance = nullptr;
            return;
        }
        if (AddField(name, nameLength, &instance) == nullptr)
        {
            instance = nullptr;
        }
    };
    // The number characters at the end of the text are found once for each
    // fill rather than at each look: a long number there must not be walked
    // again from every line end.
    size_t tailOfSize = 0;
    size_t tail = 0;
    // After a value that the token reader took, or that ended a line, a
    // long run of numbers, as an array's next lines are, is looked for: its
    // numbers are converted at once and their texts left unsplit. Only an instance with many
    // values already is looked at, and after a look that found none, as in a
    // key list's letters, only once it has twice as many.
    auto lookForRun = [this, &instance, &runInstance, &runLookAt, &tailOfSize, &tail] {
        if (instance != runInstance)
        {
            runInstance = instance;
            runLookAt = kShortestRun;
        }
        if (instance->GetValueCount() >= runLookAt)
        {
            if (tailOfSize != mText.size())
            {
                tailOfSize = mText.size();
                tail = NumberTail(mText.data(), tailOfSize);
            }
            size_t runEnd = 0;
            if (instance->AddAsciiRunInPlace(mText, mCursor, tail, &runEnd))
            {
                mCursor = runEnd;
            }
            else
            {
                runLookAt = std::min(instance->GetValueCount(), INT_MAX / 2) * 2;
            }
        }
    };
    bool parsed = true;
    // Most tokens follow their delimiter at once, with no blank to skip.
    while (parsed && ((mCursor < mText.size() && !IsBlank(mText[mCursor])) || SkipAsciiBlanks()))
    {
        int64_t nested = mText[mCursor] == '@' ? MarkerAt(mCursor) : -1;
        if (nested >= 0)
        {
            ++mCursor;
            if (instance == nullptr)
            {
                addField();
            }
            if (instance != nullptr && nested <= static_cast<int64_t>(UINT32_MAX))
            {
                instance->mNestedOffset = static_cast<uint32_t>(nested);
            }
            continue;
        }
        // Most values are unquoted text ended by a comma: they are taken
        // here, and any other token goes through the token reader from the
        // start.
        if (instance != nullptr && mText[mCursor] != '"')
        {
            const PlainTake taken = TakePlainValues(instance);
            if (taken == PlainTake::eLineEnd)
            {
                lookForRun();
            }
            if (taken != PlainTake::eNone)
            {
                continue;
            }
        }
        size_t begin = 0;
        size_t end = 0;
        char delimiter = 0;
        bool emptyQuoted = false;
        bool ampersand = false;
        ReadAsciiToken(&begin, &end, &delimiter, &emptyQuoted, &ampersand);
        // A delimiter at the cursor gives an empty token, which says nothing.
        if (end == begin && !emptyQuoted)
        {
            continue;
        }
        if (delimiter == ':')
        {
            // A name no record could carry is refused rather than cut.
            if (end - begin > static_cast<size_t>(kFbxMaxNameLength))
            {
                parsed = false;
                continue;
            }
            // A NUL inside the token ends the name.
            const void* nul = std::memchr(mText.data() + begin, 0, end - begin);
            nameLength = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - (mText.data() + begin))
                                        : end - begin;
            std::memcpy(name, mText.data() + begin, nameLength);
            name[nameLength] = 0;
            addField();
            continue;
        }
        // Any other delimiter, an at sign that came from the file included,
        // ends a value.
        if (instance == nullptr)
        {
            addField();
        }
        if (instance == nullptr)
        {
            continue;
        }
        instance->AddAsciiValueInPlace(mText, begin, end, ampersand);
        lookForRun();
    }
    // The text stays with the level: its values are read where they lie. The
    // last value may run to its end.
    mText.push_back(0);
    if (pVisit != nullptr)
    {
        endInstance();
    }
    // The markers served the parse only, and a long level stays open while
    // its blocks are read: their room goes now, unless it is a small level's.
    EmptyVector(mMarkers, kLevelListsKept);
    // The block ends leave the table as the levels below are read: once it
    // is mostly empty, its buckets shrink to what is left.
    if (mBlockEnds != nullptr && mBlockEnds->bucket_count() > kBlockEndsShrinkRatio * (mBlockEnds->size() + 1) &&
        mBlockEnds->bucket_count() > kBlockEndsKeptBuckets)
    {
        mBlockEnds->rehash(0);
    }
    return parsed && !mTruncated;
}

bool KFbxFieldBlock::FindTopLevelFieldAscii(const char* pName)
{
    if (mStream == nullptr || !mStream->IsOpen())
    {
        return false;
    }
    mStream->SetPosition(mStart);
    mBlockEnded = false;
    mText.clear();
    mMarkers.clear();
    mCursor = 0;

    bool found = false;
    KString first;
    bool haveName = false;
    // The answer lies in the first lines: the rest of the level is not read.
    mLinesAsNeeded = true;
    while (SkipAsciiBlanks())
    {
        int64_t nested = mText[mCursor] == '@' ? MarkerAt(mCursor) : -1;
        if (nested >= 0)
        {
            if (haveName && first.Compare(pName) == 0)
            {
                mStart = nested;
                mClosedByBrace = true;
                found = true;
            }
            break;
        }
        size_t begin = 0;
        size_t end = 0;
        char delimiter = 0;
        bool emptyQuoted = false;
        bool ampersand = false;
        ReadAsciiToken(&begin, &end, &delimiter, &emptyQuoted, &ampersand);
        if (delimiter == ':' && (end != begin || emptyQuoted))
        {
            if (haveName)
            {
                break;
            }
            first = KString(mText.data() + begin, static_cast<int>(end - begin));
            haveName = true;
        }
    }
    mText.clear();
    mMarkers.clear();
    mCursor = 0;
    mLinesAsNeeded = false;
    return found;
}
