// The field instance: the values of one field as found, binary values kept
// in their list and read on demand, ASCII values kept as text or, for long
// runs of numbers, as converted slots; and the getters that read them.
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
#include "fbxfilesdk/fileio/kfbxfieldtree_internal.h"

namespace {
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

// What a look for a run found: the slots in use once it stopped, where the
// last token taken ended (after its delimiter), how many tokens are kept as
// text, and whether a value passed the range of an int.
struct KFbxFieldInstance::RunScan
{
    size_t mUsed;
    const char* mEnd;
    int mTokens;
    bool mWide;
};

bool KFbxFieldInstance::AddAsciiRunInPlace(std::vector<char>& pText, size_t pFrom, size_t pTail, size_t* pEnd)
{
    if (IsBinary() || (mAsciiSource != nullptr && mAsciiSource != &pText) || pFrom >= pTail || pTail > pText.size())
    {
        return false;
    }
    RunScan scan = {static_cast<size_t>(mRunValueCount), pText.data() + pFrom, 0, false};
    ScanRun(pText, pFrom, pTail, scan);
    const size_t count = scan.mUsed - static_cast<size_t>(mRunValueCount);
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
    KeepRun(pText, pFrom, scan, count);
    *pEnd = static_cast<size_t>(scan.mEnd - pText.data());
    return true;
}

namespace {
// Takes the token at pAt of a run whose word was of no use to
// TakeWordTokens (any other token, or one met where the slots were full):
// it is read one character at a time, after the gaps and the sign before
// it. Its slot goes to pSlot; a token kept as text counts in pTokens, and a
// value past the range of an int sets pWide. pAt moves to its delimiter.
// False where the run stops: at the tail, or at a token no run holds.
[[gnu::always_inline]] inline bool TakeCharToken(const char*& pAt, const char* pTail, const char* pText,
                                                 uint64_t* pSlot, int* pTokens, bool* pWide)
{
    const char* p = pAt;
    unsigned kind = kRunChars.mKinds[static_cast<unsigned char>(*p)];
    uint64_t sign = 0;
    const char* token = p;
    if ((kind & (RunChars::kGap | RunChars::kSign)) != 0)
    {
        if ((kind & RunChars::kGap) != 0)
        {
            while (++p < pTail && IsRunGap(*p))
            {
            }
            if (p >= pTail)
            {
                return false;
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
            return false;
        }
    }
    const size_t offset = static_cast<size_t>(token - pText);
    if (shortDecimal)
    {
        const double decimal = static_cast<double>(static_cast<int64_t>(value)) / kFbxExactPowersOfTen[fraction];
        *pSlot = DoubleBits(decimal) | sign;
        // Tokens read a word at a time have at most seven digits.
        *pWide = *pWide || decimal >= kIntRange;
    }
    else if (offset <= kTokenOffsetMask)
    {
        *pSlot = kTokenSlot | offset;
        ++*pTokens;
    }
    else
    {
        return false;
    }
    pAt = p;
    return true;
}
} // namespace

// The values are written past those taken, and kept only once the run
// proves long enough. The room is checked against the most values a run may
// take too. Every token ends before the tail: the character before it is no
// part of a number.
[[gnu::always_inline]] inline void KFbxFieldInstance::ScanRun(const std::vector<char>& pText, size_t pFrom,
                                                              size_t pTail, RunScan& pScan)
{
    constexpr size_t kMostValues = INT_MAX / 2;
    const char* const text = pText.data();
    const char* const tail = text + pTail;
    const char* const textEnd = text + pText.size();
    const char* p = text + pFrom;
    const char* end = p;
    const size_t most = pScan.mUsed + kMostValues;
    size_t used = pScan.mUsed;
    uint64_t* slots = mRunSlots;
    size_t room = std::min(mRunSlotRoom, most);
    int tokens = 0;
    bool wide = false;
    while (p < tail)
    {
        uint64_t* out = slots + used;
        p = TakeWordTokens(p, tail, textEnd, out, slots + room, end);
        used = static_cast<size_t>(out - slots);
        uint64_t slot = 0;
        if (p >= tail || !TakeCharToken(p, tail, text, &slot, &tokens, &wide))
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
    pScan = {used, end, tokens, wide};
}

// Keeps the run found from pFrom, its pCount values already in the slots.
void KFbxFieldInstance::KeepRun(std::vector<char>& pText, size_t pFrom, const RunScan& pScan, size_t pCount)
{
    if (mExtras == nullptr)
    {
        mExtras = new AsciiExtras;
    }
    mAsciiSource = &pText;
    mExtras->mRuns.push_back({pFrom, static_cast<size_t>(pScan.mEnd - pText.data()), static_cast<int>(pCount)});
    mRunValueCount += static_cast<int>(pCount);
    mRunTokenCount += pScan.mTokens;
    mRunWide = mRunWide || pScan.mWide;
    mExtras->mRunStarts.clear();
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
