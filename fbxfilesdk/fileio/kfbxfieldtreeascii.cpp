// The ASCII levels of the field tree: a level gathered line by line with its
// nested blocks cut out, then its text tokenized into fields and values.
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
constexpr bool IsTokenDelimiter(char pChar)
{
    return pChar == '@' || pChar == ':' || pChar == ',';
}

// What a character does inside an unquoted ASCII token, looked up once.
enum class TokenChar : unsigned char
{
    ePlain,
    // Plain too, but it may begin an entity.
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

// Room the text of an ASCII level grows by while lines are copied in: a few
// lines' worth, whose clearing stays cheap.
constexpr size_t kStretchRoom = 1024;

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

// Whether any of sixteen byte comparisons held (all ones where one did).
template <class Hits>
[[gnu::always_inline]] inline bool AnyHit(const Hits& pHits)
{
    uint64_t halves[2];
    std::memcpy(halves, &pHits, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

// The place of the first of sixteen byte comparisons that held, 0 to 15;
// 16 when none did.
template <class Hits>
[[gnu::always_inline]] inline size_t FirstHit(const Hits& pHits)
{
    uint64_t halves[2];
    std::memcpy(halves, &pHits, sizeof(halves));
    if ((halves[0] | halves[1]) == 0)
    {
        return 16;
    }
    const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    const uint64_t half = halves[0] != 0 ? halves[0] : halves[1];
    const size_t within = static_cast<size_t>(little ? __builtin_ctzll(half) : __builtin_clzll(half)) / 8;
    return (halves[0] != 0 ? 0 : 8) + within;
}

// The first position in [pFrom, pEnd) that holds one of the characters;
// pEnd when none does. Sixteen bytes are compared at a step, each with all
// of them at once, from the start: for a hit that mostly lies near.
template <class... Chars>
[[gnu::always_inline]] inline size_t FindNearAnyOf(const char* pText, size_t pFrom, size_t pEnd, Chars... pChars)
{
    typedef char Bytes __attribute__((vector_size(16)));
    size_t i = pFrom;
    for (; i + sizeof(Bytes) <= pEnd; i += sizeof(Bytes))
    {
        Bytes bytes;
        std::memcpy(&bytes, pText + i, sizeof(bytes));
        const size_t hit = FirstHit(((bytes == pChars) | ...));
        if (hit < sizeof(Bytes))
        {
            return i + hit;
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

// FindNearAnyOf for a hit that may lie far: four blocks of sixteen bytes
// are looked at first.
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
        if (AnyHit(hitsOf(i) | hitsOf(i + sizeof(Bytes)) | hitsOf(i + 2 * sizeof(Bytes)) |
                   hitsOf(i + 3 * sizeof(Bytes))))
        {
            break;
        }
    }
    return FindNearAnyOf(pText, i, pEnd, pChars...);
}

// FindAnyOf for a short stretch that memory goes on past: sixteen bytes are
// compared at a step as long as they lie before pReadable, and hits at or
// after pEnd are not counted.
template <class... Chars>
[[gnu::always_inline]] inline size_t FindAnyOfBefore(const char* pText, size_t pFrom, size_t pEnd, size_t pReadable,
                                                     Chars... pChars)
{
    typedef char Bytes __attribute__((vector_size(16)));
    size_t i = pFrom;
    for (; i < pEnd && i + sizeof(Bytes) <= pReadable; i += sizeof(Bytes))
    {
        Bytes bytes;
        std::memcpy(&bytes, pText + i, sizeof(bytes));
        const size_t hit = FirstHit(((bytes == pChars) | ...));
        if (hit < sizeof(Bytes))
        {
            return std::min(i + hit, pEnd);
        }
    }
    return i < pEnd ? FindAnyOf(pText, i, pEnd, pChars...) : pEnd;
}

// The quotes, braces and comment starts of a line, in order: the next one at
// or after pFrom, or only the next quote inside quotes; pSize when there is
// none.
size_t NextSpecial(const char* pLine, size_t pFrom, size_t pSize, bool pQuoted)
{
    return pQuoted ? FindAnyOf(pLine, pFrom, pSize, '"', '"', '"', '"')
                   : FindAnyOf(pLine, pFrom, pSize, '"', '{', '}', ';');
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
// It stays one function of just over 100 lines: that one scan keeps the
// line, quote and depth state in registers across every byte it passes.
NestedSkip SkipNestedBlocks(const char* pMemory, size_t pSize, size_t pFrom, std::vector<int64_t>& pOpens,
                            KFbxBlockEnds* pEnds, int64_t pSmallest)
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
                if (FbxEndsEntity(pMemory, line, at - 1))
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
                    pEnds->Keep(pOpens.back(), close);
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
                                    KFbxBlockEnds* pEnds, int64_t pSmallest)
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
        // A ';' outside quotes makes the rest of its line a comment. The
        // count jumps from one quote or ';' to the next.
        while (countedTo < brace && !commented)
        {
            const size_t hit = FindAnyOfBefore(pMemory, countedTo, brace, pSize, '"', ';');
            if (hit >= brace)
            {
                countedTo = brace;
                break;
            }
            countedTo = hit + 1;
            if (pMemory[hit] == '"')
            {
                quoted = !quoted;
            }
            else if (!quoted)
            {
                commented = !FbxEndsEntity(pMemory, lineBegin, hit);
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
            pEnds->Keep(pOpens.back(), close);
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

// The state of one fill as it moves through the file.
struct KFbxFieldBlock::AsciiFill
{
    // A file held in memory is read where it lies: nested blocks are passed
    // over without taking their lines, and the level's own plain lines are
    // taken in stretches.
    AsciiFill(const char* pMemory, size_t pMemorySize)
        : mMemory(pMemory), mMemorySize(pMemory != nullptr ? pMemorySize : 0), mStretch(pMemory, mMemorySize)
    {
    }

    // Whether pPosition lies in the file held in memory.
    bool InMemory(int64_t pPosition) const
    {
        return mMemory != nullptr && pPosition >= 0 && static_cast<uint64_t>(pPosition) < mMemorySize;
    }

    const char* mMemory;
    size_t mMemorySize;
    StretchFinder mStretch;
    std::vector<char> mJoined;
    // Where the rest of a line after a nested block passed over ends; 0 when
    // the next line is read as the line reading finds it.
    size_t mRestEnd = 0;
    // The line of the memory from mLineStart ends at mLineEnd: a stretch
    // that stopped before it has found its end already, which the line
    // reading then takes rather than finds again.
    size_t mLineStart = SIZE_MAX;
    size_t mLineEnd = 0;
    int mDepth = 0;
    bool mReadAny = false;
    bool mReadOn = false;
    // True when the line goes on from the end of a nested block passed over
    // or skipped through the table: it is the rest of a line, not a line of
    // its own.
    bool mContinuation = false;
};

bool KFbxFieldBlock::FillAsciiBuffer()
{
    if (mBlockEnded || mStream == nullptr || !mStream->IsOpen())
    {
        return false;
    }
    StartAsciiFill();
    size_t memorySize = 0;
    const char* memory = static_cast<const char*>(mStream->GetMemoryBuffer(&memorySize));
    AsciiFill fill(memory, memorySize);
    for (;;)
    {
        const int64_t position = mStream->Tell();
        if (fill.mDepth > 0 && !fill.mContinuation && fill.InMemory(position))
        {
            if (PassNestedBlocks(fill, position))
            {
                return true;
            }
            continue;
        }
        if (fill.mReadOn && fill.mDepth == 0 && !fill.mContinuation && fill.InMemory(position) &&
            TakePlainStretch(fill, position))
        {
            continue;
        }
        AsciiLine line;
        if (!NextFillLine(fill, position, &line))
        {
            // The file ended inside a nested block, or before the brace that
            // closes this level: it was cut short.
            mTruncated = mTruncated || fill.mDepth > 0 || mClosedByBrace;
            return fill.mReadAny;
        }
        fill.mReadAny = true;
        const FillLine taken = TakeLevelLine(fill, line);
        if (taken == FillLine::eLevelEnded)
        {
            mBlockEnded = true;
            return true;
        }
        if (taken == FillLine::eTaken && !fill.mReadOn && fill.mDepth == 0)
        {
            return true;
        }
    }
}

// The text of earlier fills stays, since the values taken from it are read
// there; a NUL ends it, which terminates a value that ran to its end.
void KFbxFieldBlock::StartAsciiFill()
{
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
        mBlockEnds = new (std::nothrow) KFbxBlockEnds;
    }
    // The offsets after the opening braces of the nested blocks open at this
    // point of the scan, -1 for a block whose end is not to be kept.
    mOpens.clear();
}

// The rest of the nested blocks open at pPosition adds nothing to the level:
// it is passed over to the brace that closes them, and what follows that
// brace on its line is read as the rest of a line. True when the fill ends
// there, at a brace that ends the file.
inline bool KFbxFieldBlock::PassNestedBlocks(AsciiFill& pFill, int64_t pPosition)
{
    // Unless a blank line would make the fill read on, only the lines with
    // braces matter.
    const size_t from = static_cast<size_t>(pPosition);
    const NestedSkip skip =
        pFill.mReadOn == !mLinesAsNeeded
            ? SkipNestedBlocksByBraces(pFill.mMemory, pFill.mMemorySize, from, mOpens, mBlockEnds, kSmallestKeptBlock)
            : SkipNestedBlocks(pFill.mMemory, pFill.mMemorySize, from, mOpens, mBlockEnds, kSmallestKeptBlock);
    if (skip.mSawBlankLine)
    {
        pFill.mReadOn = !mLinesAsNeeded;
    }
    mStream->SetPosition(static_cast<int64_t>(skip.mEnd));
    if (!mOpens.empty())
    {
        return false;
    }
    pFill.mDepth = 0;
    pFill.mContinuation = true;
    // Read from the brace on, a line cut at a piece's end would be cut
    // elsewhere.
    pFill.mRestEnd = skip.mLineEnd;
    // A brace that ends the file ends its line too, leaving an empty rest.
    if (skip.mEnd >= pFill.mMemorySize)
    {
        AppendText(pFill.mMemory + skip.mEnd, 0);
        return !pFill.mReadOn;
    }
    return false;
}

// Lines of the level itself with no brace or ';' are taken as they lie, with
// no scan of their own; blank lines are passed over as a line read is. Only a
// fill that reads on takes them so: one that ends after its first line must
// not search the rest of a long level for its end again at every line. False
// when a line with a brace comes next.
[[gnu::always_inline]] inline bool KFbxFieldBlock::TakePlainStretch(AsciiFill& pFill, int64_t pPosition)
{
    const char* const memory = pFill.mMemory;
    size_t at = static_cast<size_t>(pPosition);
    const size_t stop = pFill.mStretch.Next(at);
    // The stretch's lines, less their indentation, all join the text: room
    // for them is made at once rather than by doubling, which would copy a
    // long level's text again and again. The text then grows a little room
    // at a time, and is cut back to what was written.
    if (mText.capacity() - mText.size() < stop - at)
    {
        mText.reserve(std::max(2 * mText.capacity(), mText.size() + (stop - at)));
    }
    size_t written = mText.size();
    while (at < stop)
    {
        const size_t end = MemoryLineEnd(memory, pFill.mMemorySize, at);
        if (end > stop)
        {
            pFill.mLineStart = at;
            pFill.mLineEnd = end;
            break;
        }
        pFill.mReadAny = true;
        const size_t begin = SkipBlanks(memory + at, 0, end - at);
        if (begin == end - at)
        {
            pFill.mReadOn = !mLinesAsNeeded;
        }
        else
        {
            // Each line as AppendText adds it.
            const size_t length = end - at - begin;
            if (mText.size() - written < length + 1)
            {
                // Up to the room made above, which holds the line, rather
                // than past it, which would move the text.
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
    if (at == static_cast<size_t>(pPosition))
    {
        return false;
    }
    mStream->SetPosition(static_cast<int64_t>(at));
    return true;
}

// The next line of the fill: the rest of a line after a nested block passed
// over, or the line the stream reads.
inline bool KFbxFieldBlock::NextFillLine(AsciiFill& pFill, int64_t pPosition, AsciiLine* pLine)
{
    if (pPosition >= 0 && pFill.mRestEnd > static_cast<size_t>(pPosition))
    {
        *pLine = {pPosition, pFill.mMemory + pPosition, pFill.mRestEnd - static_cast<size_t>(pPosition), true};
        mStream->SetPosition(static_cast<int64_t>(pFill.mRestEnd));
        pFill.mRestEnd = 0;
        return true;
    }
    if (pFill.InMemory(pPosition))
    {
        // As NextAsciiLine takes a line of a file held in memory, with the
        // position and the memory the fill knows already.
        const size_t start = static_cast<size_t>(pPosition);
        const size_t end =
            start == pFill.mLineStart ? pFill.mLineEnd : MemoryLineEnd(pFill.mMemory, pFill.mMemorySize, start);
        mStream->SetPosition(static_cast<int64_t>(end));
        *pLine = {pPosition, pFill.mMemory + start, end - start, true};
        return true;
    }
    return NextAsciiLine(pFill.mJoined, pLine);
}

// Adds what of pLine belongs to the level to its text: eNext when the line
// added nothing or went on past a skipped block, eLevelEnded at the brace
// that closes the level.
inline KFbxFieldBlock::FillLine KFbxFieldBlock::TakeLevelLine(AsciiFill& pFill, const AsciiLine& pLine)
{
    const char* text = pLine.mText;
    const size_t size = pLine.mSize;
    // The rest of a line keeps its blanks, as when the line is read whole: a
    // quoted text may run through them.
    const size_t begin = pFill.mContinuation ? 0 : SkipBlanks(text, 0, size);
    if (!pFill.mContinuation && (begin == size || text[begin] == ';'))
    {
        pFill.mReadOn = !mLinesAsNeeded;
        return FillLine::eNext;
    }
    pFill.mContinuation = false;
    size_t scan = begin;
    if (CutNestedBlocks(pFill, pLine, &scan))
    {
        pFill.mContinuation = true;
        return FillLine::eNext;
    }
    if (pFill.mDepth < 0)
    {
        return FillLine::eLevelEnded;
    }
    if (pFill.mDepth == 0)
    {
        AppendText(text + scan, size - scan);
    }
    return FillLine::eTaken;
}

// Braces count only outside double quotes; text at a deeper level is
// dropped, each nested block leaving a marker with its offset. A ';' outside
// quotes starts a comment: the line's text goes on at its line break. pScan
// is where the text not yet added starts. True when a block was skipped
// through the table of block ends, the stream moved past it.
inline bool KFbxFieldBlock::CutNestedBlocks(AsciiFill& pFill, const AsciiLine& pLine, size_t* pScan)
{
    const char* text = pLine.mText;
    const size_t size = pLine.mSize;
    int& depth = pFill.mDepth;
    size_t scan = *pScan;
    bool quoted = false;
    bool skipped = false;
    // The scan jumps from one quote, brace or ';' to the next: nothing else
    // in the line changes its state.
    size_t i = NextSpecial(text, scan, size, quoted);
    for (; i < size && depth >= 0; i = NextSpecial(text, i + 1, size, quoted))
    {
        char c = text[i];
        if (c == '"')
        {
            quoted = !quoted;
        }
        else if (c == ';' && !FbxEndsEntity(text, 0, i))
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
            const int64_t inside = pLine.mStart + static_cast<int64_t>(i) + 1;
            if (depth == 0)
            {
                AppendText(text + scan, i - scan);
                AppendNestedMarker(inside);
                if (pLine.mExact && mBlockEnds != nullptr)
                {
                    // A level is mostly read once: its blocks' ends are not
                    // kept for a second read, which measures them again.
                    const int64_t known = mBlockEnds->Take(inside);
                    if (known >= 0)
                    {
                        mStream->SetPosition(known);
                        skipped = true;
                        break;
                    }
                }
            }
            ++depth;
            scan = i + 1;
            mOpens.push_back(pLine.mExact && SkipBlanks(text, i + 1, size) == size ? inside : -1);
        }
        else if (!quoted && c == '}')
        {
            --depth;
            scan = i + 1;
            if (!mOpens.empty())
            {
                const int64_t end = pLine.mStart + static_cast<int64_t>(i) + 1;
                if (mOpens.back() >= 0 && pLine.mExact && mBlockEnds != nullptr &&
                    end - mOpens.back() >= kSmallestKeptBlock)
                {
                    mBlockEnds->Keep(mOpens.back(), end);
                }
                mOpens.pop_back();
            }
        }
    }
    *pScan = scan;
    return skipped;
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

// Inlined into its two callers: a level's parse calls it for every quoted
// value and every name the comma-value take does not find, and out of line
// its results would go through memory.
[[gnu::always_inline]] inline void KFbxFieldBlock::ReadAsciiToken(size_t* pBegin, size_t* pEnd, char* pDelimiter,
                                                                  bool* pEmptyQuoted, bool* pAmpersand)
{
    size_t size = mText.size();
    size_t i = mCursor;
    const char* text = mText.data();
    *pEmptyQuoted = false;
    if (text[i] == '"')
    {
        // The closing quote and any '&' before it are found in one scan; past
        // an '&', only the quote is looked for.
        size_t close = FindNearAnyOf(text, i + 1, size, '"', '&');
        *pAmpersand = close < size && text[close] == '&';
        if (*pAmpersand)
        {
            const void* quote = std::memchr(text + close + 1, '"', size - close - 1);
            close = quote != nullptr ? static_cast<size_t>(static_cast<const char*>(quote) - text) : size;
        }
        *pBegin = i + 1;
        *pEnd = close;
        *pEmptyQuoted = close == i + 1 && close < size;
        // A text left open runs to the end of what was read: noted, for a
        // file that ends there.
        if (close >= size)
        {
            mOpenQuoteEnd = size;
        }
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
    // Plain characters are passed two at a time.
    for (; (i = PlainEnd(text, i, size)) < size; ++i)
    {
        const char c = text[i];
        const TokenChar kind = kTokenChars.mKinds[static_cast<unsigned char>(c)];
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

// Inlined into its one caller, which runs it for most tokens of a level.
[[gnu::always_inline]] inline KFbxFieldBlock::PlainTake KFbxFieldBlock::TakePlainValues(KFbxFieldInstance* pInstance)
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
            if (text[i] == ':' && i > from && !took)
            {
                // A name, just as the token reader would read it from the
                // cursor: it is handed on rather than read again.
                mCursor = i;
                return PlainTake::eName;
            }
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
        // Only a level that no brace closes can end in a cut name.
        if (!mClosedByBrace)
        {
            NoteLastLine(mCursor);
        }
    }
}

namespace {
// An ASCII letter, digit or underscore: what a name holds at least one of.
constexpr bool IsNameChar(char pChar)
{
    return (pChar >= 'a' && pChar <= 'z') || (pChar >= 'A' && pChar <= 'Z') || (pChar >= '0' && pChar <= '9') ||
           pChar == '_';
}
} // namespace

// Each fill adds whole lines. The parse writes terminators over the ends of
// the values it takes, so the fill's text is looked at before it does.
void KFbxFieldBlock::NoteLastLine(size_t pFrom)
{
    const auto isGap = [](char pChar) { return pChar == 0 || IsBlank(pChar); };
    size_t end = mText.size();
    while (end > pFrom && isGap(mText[end - 1]))
    {
        --end;
    }
    // Blanks alone leave the text ending as it did.
    if (end == pFrom)
    {
        return;
    }
    // The last line, back to its start or to a delimiter or quote in it. A
    // line ends at a line feed, a carriage return or both: a file written
    // with carriage returns alone is cut inside a name as any other is.
    const auto isLineBreak = [](char pChar) { return pChar == '\n' || pChar == '\r'; };
    size_t begin = end;
    while (begin > pFrom && !isLineBreak(mText[begin - 1]) && mText[begin - 1] != '"' &&
           !IsTokenDelimiter(mText[begin - 1]))
    {
        --begin;
    }
    // Only a letter, digit or underscore makes a name: a line of stray bytes
    // alone, as the end-of-file byte that some tools append, is no cut name.
    const bool wordsAlone = begin < end && (begin == pFrom || isLineBreak(mText[begin - 1])) &&
                            std::any_of(mText.begin() + static_cast<std::ptrdiff_t>(begin),
                                        mText.begin() + static_cast<std::ptrdiff_t>(end), IsNameChar);
    // A line that starts with a number carries values on, as an array's
    // lines may without a ','; a name starts otherwise. Only a line of words
    // has a first character before the end of the text.
    const char first = wordsAlone ? mText[SkipBlanks(mText.data(), begin, end)] : 0;
    const bool number = (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.';
    size_t before = begin;
    while (before > pFrom && isGap(mText[before - 1]))
    {
        --before;
    }
    // A value follows its field's ':' or another value's ',': words after
    // anything else start a field.
    const char previous = before > pFrom ? mText[before - 1] : mLastChar;
    mEndsInName = wordsAlone && !number && previous != ':' && previous != ',';
    mLastChar = mText[end - 1];
}

// The state of one parse of an ASCII level: the name met last and the
// instance its values go to, the visit that a level read instance by
// instance hands them to, and the look for runs of numbers.
struct KFbxFieldBlock::AsciiParse
{
    AsciiParse(KFbxFieldBlock& pBlock, const char* pEachName, const std::function<void(KFbxFieldInstance&)>* pVisit)
        : mBlock(pBlock), mVisit(pVisit), mEachName(pEachName),
          mEachLength(pVisit != nullptr ? std::strlen(pEachName) : 0)
    {
        mName[0] = 0;
    }

    // Takes the marker of a nested block at the cursor, for the instance it
    // belongs to; false when no marker is there.
    bool TakeNestedMarker();
    // Takes the unquoted values ended by commas at the cursor, as most
    // values are, or the name found there instead (pParsed: false when the
    // name is refused); false when none was taken, and the token reader is
    // to read from the cursor.
    bool TakeCommaValues(bool* pParsed);
    // Takes the token at the cursor: a name, which starts a field, or a
    // value; false when the parse fails.
    bool TakeToken();
    bool TakeName(size_t pBegin, size_t pEnd);
    void AddField();
    void EndInstance();
    void LookForRun();

    KFbxFieldBlock& mBlock;
    const std::function<void(KFbxFieldInstance&)>* mVisit;
    const char* mEachName;
    // A level read instance by instance holds only the instance a name
    // started last, handed on when it is of the visited field, and freed
    // once the next name starts or the level ends. Its values are all
    // terminated in the text by then: the text goes on after them.
    const size_t mEachLength;
    bool mVisited = false;
    // The name met last, terminated (a name is at most kFbxMaxNameLength).
    // Only its terminator is set before the first name: the rest is written
    // by each name as it comes.
    char mName[kFbxMaxNameLength + 1];
    size_t mNameLength = 0;
    // The instance that values go to: the write instance of the field named
    // last, which changes only when a name is met.
    KFbxFieldInstance* mInstance = nullptr;
    const KFbxFieldInstance* mRunInstance = nullptr;
    int mRunLookAt = kShortestRun;
    // The number characters at the end of the text are found once for each
    // fill rather than at each look: a long number there must not be walked
    // again from every line end.
    size_t mTailOfSize = 0;
    size_t mTail = 0;
};

bool KFbxFieldBlock::ParseAscii(const char* pEachName, const std::function<void(KFbxFieldInstance&)>* pVisit)
{
    if (mStream == nullptr || !mStream->IsOpen())
    {
        return true;
    }
    StartAsciiParse();
    AsciiParse parse(*this, pEachName, pVisit);
    bool parsed = true;
    // Most tokens follow their delimiter at once, with no blank to skip.
    while (parsed && ((mCursor < mText.size() && !IsBlank(mText[mCursor])) || SkipAsciiBlanks()))
    {
        if (!parse.TakeNestedMarker() && !parse.TakeCommaValues(&parsed))
        {
            parsed = parse.TakeToken();
        }
    }
    const bool ended = FinishAsciiParse(parse);
    return parsed && !mTruncated && ended;
}

void KFbxFieldBlock::StartAsciiParse()
{
    mStream->SetPosition(mStart);
    mBlockEnded = false;
    mTruncated = false;
    mText.clear();
    mMarkers.clear();
    mCursor = 0;
    mOpenQuoteEnd = 0;
    mLastChar = 0;
    mEndsInName = false;
}

inline bool KFbxFieldBlock::AsciiParse::TakeNestedMarker()
{
    const int64_t nested = mBlock.mText[mBlock.mCursor] == '@' ? mBlock.MarkerAt(mBlock.mCursor) : -1;
    if (nested < 0)
    {
        return false;
    }
    ++mBlock.mCursor;
    if (mInstance == nullptr)
    {
        AddField();
    }
    if (mInstance != nullptr && nested <= static_cast<int64_t>(UINT32_MAX))
    {
        mInstance->mNestedOffset = static_cast<uint32_t>(nested);
    }
    return true;
}

// Any other token goes through the token reader from the start.
inline bool KFbxFieldBlock::AsciiParse::TakeCommaValues(bool* pParsed)
{
    if (mInstance == nullptr || mBlock.mText[mBlock.mCursor] == '"')
    {
        return false;
    }
    const size_t from = mBlock.mCursor;
    const PlainTake taken = mBlock.TakePlainValues(mInstance);
    if (taken == PlainTake::eLineEnd)
    {
        LookForRun();
    }
    else if (taken == PlainTake::eName)
    {
        const size_t colon = mBlock.mCursor;
        mBlock.mCursor = colon + 1;
        *pParsed = TakeName(from, colon);
    }
    return taken != PlainTake::eNone;
}

inline bool KFbxFieldBlock::AsciiParse::TakeToken()
{
    size_t begin = 0;
    size_t end = 0;
    char delimiter = 0;
    bool emptyQuoted = false;
    bool ampersand = false;
    mBlock.ReadAsciiToken(&begin, &end, &delimiter, &emptyQuoted, &ampersand);
    // A delimiter at the cursor gives an empty token, which says nothing.
    if (end == begin && !emptyQuoted)
    {
        return true;
    }
    if (delimiter == ':')
    {
        return TakeName(begin, end);
    }
    // Any other delimiter, an at sign that came from the file included, ends
    // a value.
    if (mInstance == nullptr)
    {
        AddField();
    }
    if (mInstance == nullptr)
    {
        return true;
    }
    mInstance->AddAsciiValueInPlace(mBlock.mText, begin, end, ampersand);
    LookForRun();
    return true;
}

inline bool KFbxFieldBlock::AsciiParse::TakeName(size_t pBegin, size_t pEnd)
{
    // A name no record could carry is refused rather than cut.
    if (pEnd - pBegin > static_cast<size_t>(kFbxMaxNameLength))
    {
        return false;
    }
    // A NUL inside the token ends the name.
    const char* const text = mBlock.mText.data() + pBegin;
    const void* nul = std::memchr(text, 0, pEnd - pBegin);
    mNameLength = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text) : pEnd - pBegin;
    std::memcpy(mName, text, mNameLength);
    mName[mNameLength] = 0;
    AddField();
    return true;
}

inline void KFbxFieldBlock::AsciiParse::AddField()
{
    if (mVisit != nullptr)
    {
        EndInstance();
        mInstance = mBlock.mInstancePool.New();
        mVisited = mNameLength == mEachLength && SameName(mName, mEachName, mNameLength);
        // The next instance may take the freed one's place: it is new to the
        // look for runs all the same.
        mRunInstance = nullptr;
        return;
    }
    if (mBlock.AddField(mName, mNameLength, &mInstance) == nullptr)
    {
        mInstance = nullptr;
    }
}

inline void KFbxFieldBlock::AsciiParse::EndInstance()
{
    if (mInstance != nullptr && mVisited)
    {
        (*mVisit)(*mInstance);
    }
    mBlock.mInstancePool.Recycle();
    mInstance = nullptr;
}

// After a value that the token reader took, or that ended a line, a long run
// of numbers, as an array's next lines are, is looked for: its numbers are
// converted at once and their texts left unsplit. Only an instance with many
// values already is looked at, and after a look that found none, as in a key
// list's letters, only once it has twice as many.
inline void KFbxFieldBlock::AsciiParse::LookForRun()
{
    if (mInstance != mRunInstance)
    {
        mRunInstance = mInstance;
        mRunLookAt = kShortestRun;
    }
    if (mInstance->GetValueCount() < mRunLookAt)
    {
        return;
    }
    std::vector<char>& text = mBlock.mText;
    if (mTailOfSize != text.size())
    {
        mTailOfSize = text.size();
        mTail = NumberTail(text.data(), mTailOfSize);
    }
    size_t runEnd = 0;
    if (mInstance->AddAsciiRunInPlace(text, mBlock.mCursor, mTail, &runEnd))
    {
        mBlock.mCursor = runEnd;
    }
    else
    {
        mRunLookAt = std::min(mInstance->GetValueCount(), INT_MAX / 2) * 2;
    }
}

bool KFbxFieldBlock::EndsInOpenQuote() const
{
    if (mOpenQuoteEnd == 0)
    {
        return false;
    }
    // Each fill after it starts with a NUL, and the text it adds with a blank.
    for (size_t i = mOpenQuoteEnd; i < mText.size(); ++i)
    {
        if (mText[i] != 0 && !IsBlank(mText[i]))
        {
            return false;
        }
    }
    return true;
}

bool KFbxFieldBlock::FinishAsciiParse(AsciiParse& pParse)
{
    // A file that ends inside a quoted text was cut there: the text never
    // ends. So was one whose last line is a name cut before its ':'. A
    // level closed by its brace has its end elsewhere.
    const bool cut = !mBlockEnded && (EndsInOpenQuote() || mEndsInName);
    // The text stays with the level: its values are read where they lie. The
    // last value may run to its end.
    mText.push_back(0);
    if (pParse.mVisit != nullptr)
    {
        pParse.EndInstance();
    }
    // The markers served the parse only, and a long level stays open while
    // its blocks are read: their room goes now, unless it is a small level's.
    EmptyVector(mMarkers, kLevelListsKept);
    // The block ends leave the table as the levels below are read: once it
    // is mostly empty, its slots shrink to what is left.
    if (mBlockEnds != nullptr)
    {
        mBlockEnds->Shrink(kBlockEndsShrinkRatio, kBlockEndsKeptSlots);
    }
    return !cut;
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
