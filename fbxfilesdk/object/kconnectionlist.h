// KConnectionList, the ordered list of sources and destinations every plug
// holds, and the table of public classes its entries name by index, so that
// a class filter answers from the list without reaching the plug.
#ifndef FBXFILESDK_OBJECT_KCONNECTIONLIST_H
#define FBXFILESDK_OBJECT_KCONNECTIONLIST_H

#include <atomic>
#include <cstdint>

class KPlug;
struct KFbxClassIdInfo;

// The public class records that connection entries can name, by index; index
// 0 names none, so that the entry's reader asks the plug.
extern std::atomic<const KFbxClassIdInfo**> gKPlugNamedClasses;
// A new record's index among the named classes; 0 once no more can be named,
// which only costs the record's objects the slower class questions.
uint32_t KPlugNamePublicClass(const KFbxClassIdInfo* pRecord);
// Gives a record's index back as the record goes; once no plug of its class
// is left, the index is free for a later record.
void KPlugForgetPublicClass(const KFbxClassIdInfo* pRecord);
// The records named now: the class records alive, as long as the table has
// room for them all.
uint32_t KPlugNamedPublicClassCount();

// One entry of a connection list.
struct KConnection
{
    KPlug* mPlug;
    uint8_t mFlags;
};

// Sources first, destinations after them, in one block: the plugs, then a
// word per entry holding its flags in the low byte and, above them, the index
// of its plug's public class (KPlug::GetPublicClass) among the named classes,
// each array of the block's capacity, so that an entry takes 12 bytes rather
// than 17 with a class pointer. The class lets a class filter answer from
// the list without reaching the plug.
// The entries may start past the beginning of the arrays, so that removing
// near the front moves the front part rather than the tail; the arrays grow
// by half their size. A removal inside the list leaves a gap there, which
// later removals beside it widen and which moves only as far as the next
// change away from it, so that entries leaving one after another along the
// list shift nothing. A long list also counts how often each plug stands on
// each side, so that a plug held once is found from both ends and from the
// last removal at once, and one held not at all is known at once.
class KConnectionList
{
public:
    KConnectionList() = default;
    ~KConnectionList() { Free(); }
    KConnectionList(const KConnectionList&) = delete;
    KConnectionList& operator=(const KConnectionList&) = delete;

    int GetSrcCount() const { return mSrcCount; }
    int GetDstCount() const { return mDstCount; }
    KConnection Src(int pIndex) const { return At(Place(pIndex)); }
    KConnection Dst(int pIndex) const { return At(Place(mSrcCount + pIndex)); }
    KPlug* SrcPlug(int pIndex) const { return mPlugs[Place(pIndex)]; }
    KPlug* DstPlug(int pIndex) const { return mPlugs[Place(mSrcCount + pIndex)]; }
    const KFbxClassIdInfo* SrcClass(int pIndex) const { return ClassAt(Place(pIndex)); }
    const KFbxClassIdInfo* DstClass(int pIndex) const { return ClassAt(Place(mSrcCount + pIndex)); }
    // The index of the last entry of the plug on that side, or -1.
    int FindSrc(const KPlug* pPlug) const { return FindLast(0, mSrcCount, pPlug, true); }
    int FindDst(const KPlug* pPlug) const { return FindLast(mSrcCount, mDstCount, pPlug, false); }
    // Whether the plug stands on that side at all: a long list answers from
    // its counts without a search.
    bool HasSrc(const KPlug* pPlug) const { return Holds(0, mSrcCount, pPlug, true); }
    bool HasDst(const KPlug* pPlug) const { return Holds(mSrcCount, mDstCount, pPlug, false); }
    // Room for one more entry; false (and the list kept) when memory runs out.
    // Inline: asked four times per connection, and there is room nearly always.
    bool Reserve() { return mGapLength > 0 || mFirst + mSrcCount + mDstCount < mCapacity || MakeRoom(); }
    // An index outside 0..count appends. False when memory runs out.
    bool InsertSrc(int pIndex, KPlug* pPlug, uint8_t pFlags);
    bool InsertDst(int pIndex, KPlug* pPlug, uint8_t pFlags);
    // The same with the public class the plug answers already known (an
    // entry copied from another list), so that the plug is not reached.
    bool InsertSrc(int pIndex, KPlug* pPlug, uint8_t pFlags, const KFbxClassIdInfo* pClass);
    bool InsertDst(int pIndex, KPlug* pPlug, uint8_t pFlags, const KFbxClassIdInfo* pClass);
    void RemoveSrc(int pIndex);
    void RemoveDst(int pIndex);
    // Gives every entry of the plug, on either side, that public class.
    void SetPublicClass(const KPlug* pPlug, const KFbxClassIdInfo* pClass);
    void Free();

private:
    class Counts;

    // Where the entry at pIndex of the whole list is stored.
    int Place(int pIndex) const { return mFirst + pIndex + (pIndex >= mGap ? mGapLength : 0); }
    KConnection At(int pPlace) const { return {mPlugs[pPlace], uint8_t(Words()[pPlace])}; }
    uint32_t* Words() const { return reinterpret_cast<uint32_t*>(mPlugs + mCapacity); }
    const KFbxClassIdInfo* ClassAt(int pPlace) const
    {
        return gKPlugNamedClasses.load(std::memory_order_acquire)[Words()[pPlace] >> 8];
    }
    // Moves pCount entries from place pFrom to place pTo, plugs and words
    // alike.
    void Move(int pTo, int pFrom, int pCount);
    void MoveGap(int pTo);
    void CloseGapAtEnds(int pCount);
    int FindLast(int pStart, int pCount, const KPlug* pPlug, bool pSources) const;
    int FindHeldOnce(int pStart, int pCount, const KPlug* pPlug) const;
    bool Holds(int pStart, int pCount, const KPlug* pPlug, bool pSources) const;
    // Reserve's work when the list is full: grows it, or closes up its front.
    bool MakeRoom();
    bool InsertEntry(int pAt, KPlug* pPlug, uint8_t pFlags, const KFbxClassIdInfo* pClass, bool pSources);
    void RemoveEntry(int pAt, bool pSources);
    void CountWhenLong();

    KPlug** mPlugs = nullptr;
    int mCapacity = 0;
    int mFirst = 0;
    int mSrcCount = 0;
    int mDstCount = 0;
    // The gap stands before the entry at mGap; it never lies at either end,
    // where the room outside the entries takes it in.
    int mGap = 0;
    int mGapLength = 0;
    // Where the last removal was: the next one is often beside it.
    int mCursor = 0;
    Counts* mCounts = nullptr;
};

#endif
