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

#include "fbxfilesdk/foundation/kmemory.h"

// Where the nested blocks of an ASCII file that a level passed over end, by
// the offset just after their opening brace, for the level that reads them
// next to skip them at once. Each block's end is mostly kept once and taken
// once: an open table of pairs, whose slots are the only memory, holds them.
// A refused slot list only loses the ends it would have held.
class KFbxBlockEnds
{
public:
    KFbxBlockEnds() = default;
    ~KFbxBlockEnds() { KMemoryFree(mSlots); }
    KFbxBlockEnds(const KFbxBlockEnds&) = delete;
    KFbxBlockEnds& operator=(const KFbxBlockEnds&) = delete;

    // The end kept for the block opened at pOpen, no longer kept; -1 when
    // none is.
    int64_t Take(int64_t pOpen)
    {
        if (mCount == 0)
        {
            return -1;
        }
        for (size_t slot = SlotOf(pOpen);; slot = (slot + 1) & mMask)
        {
            if (mSlots[slot].mOpen == pOpen)
            {
                mSlots[slot].mOpen = kTaken;
                --mCount;
                return mSlots[slot].mEnd;
            }
            if (mSlots[slot].mOpen == kFree)
            {
                return -1;
            }
        }
    }

    // Keeps pEnd as the end of the block opened at pOpen, in place of any
    // end kept for it before.
    void Keep(int64_t pOpen, int64_t pEnd)
    {
        // Moved, the ends fill at most a third of the slots: ends kept and
        // taken in turn, their count steady, then reach the next move only
        // after a good share of new slots, not after one or two.
        if (2 * (mUsed + 1) > Capacity() && !Resize(3 * (mCount + 1)))
        {
            // An end kept before for this block must not outlive the new one.
            (void)Take(pOpen);
            return;
        }
        size_t place = SIZE_MAX;
        size_t slot = SlotOf(pOpen);
        for (; mSlots[slot].mOpen != kFree; slot = (slot + 1) & mMask)
        {
            if (mSlots[slot].mOpen == pOpen)
            {
                mSlots[slot].mEnd = pEnd;
                return;
            }
            if (mSlots[slot].mOpen == kTaken && place == SIZE_MAX)
            {
                place = slot;
            }
        }
        if (place == SIZE_MAX)
        {
            place = slot;
            ++mUsed;
        }
        mSlots[place] = {pOpen, pEnd};
        ++mCount;
    }

    // Once most ends were taken, a large table shrinks to what is left.
    void Shrink(size_t pRatio, size_t pKeptSlots)
    {
        if (Capacity() > pKeptSlots && Capacity() > pRatio * (mCount + 1))
        {
            Resize(2 * (mCount + 1));
        }
    }

private:
    struct Slot
    {
        int64_t mOpen;
        int64_t mEnd;
    };
    // Offsets are never negative: these mark a slot never used and one whose
    // end was taken.
    static constexpr int64_t kFree = -1;
    static constexpr int64_t kTaken = -2;
    static constexpr size_t kFewestSlots = 16;

    size_t Capacity() const { return mSlots != nullptr ? mMask + 1 : 0; }
    size_t SlotOf(int64_t pOpen) const
    {
        return static_cast<size_t>((static_cast<uint64_t>(pOpen) * 0x9E3779B97F4A7C15ull) >> 32) & mMask;
    }
    // Moves the kept ends to a list of at least pLeast slots; false, with
    // nothing changed, when its memory is refused.
    bool Resize(size_t pLeast)
    {
        size_t capacity = kFewestSlots;
        while (capacity < pLeast)
        {
            capacity *= 2;
        }
        Slot* slots = static_cast<Slot*>(KMemoryAllocOptional(capacity * sizeof(Slot)));
        if (slots == nullptr)
        {
            return false;
        }
        for (size_t i = 0; i < capacity; ++i)
        {
            slots[i].mOpen = kFree;
        }
        Slot* const old = mSlots;
        const size_t oldCapacity = Capacity();
        mSlots = slots;
        mMask = capacity - 1;
        mUsed = mCount;
        for (size_t i = 0; i < oldCapacity; ++i)
        {
            if (old[i].mOpen >= 0)
            {
                size_t slot = SlotOf(old[i].mOpen);
                while (mSlots[slot].mOpen != kFree)
                {
                    slot = (slot + 1) & mMask;
                }
                mSlots[slot] = old[i];
            }
        }
        KMemoryFree(old);
        return true;
    }

    Slot* mSlots = nullptr;
    size_t mMask = 0;
    // The ends kept, and the slots in use with those taken since.
    size_t mCount = 0;
    size_t mUsed = 0;
};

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
// The block-end table shrinks once it has this many times more slots than
// ends, and never below this many slots.
constexpr size_t kBlockEndsShrinkRatio = 4;
constexpr size_t kBlockEndsKeptSlots = 1024;
} // namespace

#endif // FBXFILESDK_FILEIO_KFBXFIELDTREE_INTERNAL_H
