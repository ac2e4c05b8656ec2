// What the parts of the field tree share: the constants of its tables and
// levels, the character classes both a level and its values read, and the
// comparing of names and the emptying of lists that a level and its ASCII
// form both do. Internal to the field tree's sources; every part gets its
// own copy, so none of these costs a call.
#ifndef FBXFILESDK_FILEIO_KFBXFIELDTREE_INTERNAL_H
#define FBXFILESDK_FILEIO_KFBXFIELDTREE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Runs shorter than this are split at once: a run pays off only over many
// values.
constexpr int kShortestRun = 8;

// Names that differ in letter case only are one field.
inline char FoldedChar(char pChar)
{
    return (pChar >= 'A' && pChar <= 'Z') ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

inline bool EqualFolded(const char* pA, const char* pB)
{
    for (; *pA != 0 && FoldedChar(*pA) == FoldedChar(*pB); ++pA, ++pB)
    {
    }
    return FoldedChar(*pA) == FoldedChar(*pB);
}

// The same name, either of pLength characters: the same bytes, as names
// mostly are, or the same letters in another case.
inline bool SameName(const char* pA, const char* pB, size_t pLength)
{
    return std::memcmp(pA, pB, pLength) == 0 || EqualFolded(pA, pB);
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

// Room first made for the text of an ASCII level.
constexpr size_t kLevelTextReserve = 512;
// The most memory a closed level keeps of each of its text, marker and
// brace lists for the level entered next.
constexpr size_t kLevelListsKept = 2048;
// The block-end table shrinks once it has this many times more buckets than
// entries, and never below this many buckets.
constexpr size_t kBlockEndsShrinkRatio = 4;
constexpr size_t kBlockEndsKeptBuckets = 1024;
} // namespace

#endif // FBXFILESDK_FILEIO_KFBXFIELDTREE_INTERNAL_H
