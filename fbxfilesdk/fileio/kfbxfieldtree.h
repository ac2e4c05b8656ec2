// The field tree of an FBX file, parsed one level at a time on demand:
// KFbxFieldBlock holds the fields of one level, KFbxField the occurrences of
// one name, KFbxFieldInstance one occurrence with its values (kept as found
// and converted when asked) and the offset of its nested block.
#ifndef FBXFILESDK_FILEIO_KFBXFIELDTREE_H
#define FBXFILESDK_FILEIO_KFBXFIELDTREE_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fbxfilesdk/fileio/kfbxascii.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstringkeytable.h"

class KChainedFile;
class KFbxBlockEnds;

// Where the ASCII values of one instance begin in their text. Most lines
// carry a few values (the three of a link; a property line's name, type and
// flags with up to three numbers): those are kept in the instance itself, and
// only a longer list takes memory of its own.
class KFbxValueStarts
{
public:
    KFbxValueStarts() : mData(mInline), mSize(0), mCapacity(kInline) {}
    ~KFbxValueStarts()
    {
        if (mData != mInline)
        {
            delete[] mData;
        }
    }
    KFbxValueStarts(const KFbxValueStarts&) = delete;
    KFbxValueStarts& operator=(const KFbxValueStarts&) = delete;

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    const size_t* data() const { return mData; }
    size_t& operator[](size_t pIndex) { return mData[pIndex]; }
    size_t operator[](size_t pIndex) const { return mData[pIndex]; }
    size_t* begin() { return mData; }
    size_t* end() { return mData + mSize; }
    void push_back(size_t pStart)
    {
        if (mSize == mCapacity)
        {
            Grow();
        }
        mData[mSize++] = pStart;
    }

private:
    static constexpr size_t kInline = 6;
    // Room for a usual longer list at once, then twice the room each time.
    static constexpr size_t kFirstHeld = 8;
    void Grow();

    size_t* mData;
    size_t mSize;
    size_t mCapacity;
    size_t mInline[kInline];
};

class KFbxFieldInstance
{
public:
    // Inline: a level makes one for every record or line it parses.
    KFbxFieldInstance()
        : mValueCursor(0), mNestedOffset(0), mNestedLimit(-1), mAsciiStarts(), mAsciiSource(nullptr), mExtras(nullptr),
          mRunSlots(nullptr), mRunSlotRoom(0), mList(nullptr), mRunValueCount(0), mListLength(0), mValueCount(0),
          mStride(0), mRunTokenCount(0), mRunWide(false), mBigEndian(false)
    {
    }
    ~KFbxFieldInstance();
    KFbxFieldInstance(const KFbxFieldInstance&) = delete;
    KFbxFieldInstance& operator=(const KFbxFieldInstance&) = delete;

    int GetValueCount() const;
    // Type code of binary value pIndex; 'S' for ASCII values and outside.
    char GetValueType(int pIndex) const
    {
        const int64_t offset = DataOffset(pIndex);
        return offset < 0 ? 'S' : static_cast<char>(mList[offset - 1]);
    }
    // Takes the value list of a binary record (pOwns: freed with the
    // instance, through KMemoryFree) with its byte order. False when a code is unknown or a value
    // runs past the list; the list is then not kept.
    [[nodiscard]] bool SetBinaryValues(uint32_t pCount, uint32_t pLength, const unsigned char* pList, bool pBigEndian,
                                       bool pOwns);
    // Appends a copy of the text as the next value. Ignored for an instance
    // that holds a binary list.
    void AddAsciiValue(const char* pText, size_t pLength);
    // Takes pText from pBegin to pEnd as the next value where it lies: its
    // entities are decoded (pAmpersand: it holds an '&', which any entity
    // begins with) and it is terminated in place, at pEnd or
    // before (a value that runs to the end of pText is terminated by the NUL
    // the owner appends next). pText must outlive the instance, and every
    // value of an instance lies in one text; ignored otherwise, and for an
    // instance that holds a binary list.
    void AddAsciiValueInPlace(std::vector<char>& pText, size_t pBegin, size_t pEnd, bool pAmpersand)
    {
        if (IsBinary() || (mAsciiSource != nullptr && mAsciiSource != &pText) || pBegin > pEnd || pEnd > pText.size())
        {
            return;
        }
        if (mRunValueCount != 0)
        {
            SplitAsciiRuns();
        }
        mAsciiSource = &pText;
        const size_t end = pAmpersand ? pBegin + FbxDecodeEntities(pText.data() + pBegin, pEnd - pBegin) : pEnd;
        if (end < pText.size())
        {
            pText[end] = 0;
        }
        mAsciiStarts.push_back(pBegin);
    }

    char GetByte(int pIndex) const;
    // Valid until the instance is freed; a binary text until the next call.
    const char* GetString(int pIndex);
    int32_t GetInt(int pIndex) const;
    int64_t GetInt64(int pIndex) const;
    float GetFloat(int pIndex) const;
    double GetDouble(int pIndex) const;
    // Null and 0 for ASCII values and empty raw values.
    const void* GetRaw(int pIndex, uint32_t* pSize) const;
    // The next pCount values at the cursor, which moves on past them: what
    // as many GetDouble or GetInt calls on TakeValue would give, decoded in
    // one loop when the list is of one fixed-width type.
    void TakeDoubles(double* pValues, int pCount) { TakeDoubleItems(pValues, pCount, 1, 1); }
    void TakeInts(int32_t* pValues, int pCount);
    // The next pItemCount * pWidth values as TakeDoubles gives them, decoded
    // straight into items of pStride doubles: item i's pWidth values go to
    // pItems + i * pStride on, and the doubles after them are left alone.
    void TakeDoubleItems(double* pItems, int pItemCount, int pWidth, int pStride);

    // Index of the next value a reader takes.
    int mValueCursor;
    // Offset where the nested block starts (0: none) and the end of the
    // record around it, which the block must not pass.
    uint32_t mNestedOffset;
    int64_t mNestedLimit;
    // The value index to read, moving the cursor on (it stops short of
    // overflowing).
    int TakeValue()
    {
        const int index = mValueCursor;
        if (index < INT_MAX)
        {
            ++mValueCursor;
        }
        return index;
    }

private:
    friend class KFbxValueWalk;
    friend class KFbxAsciiValueWalk;
    friend class KFbxFieldBlock;

    // Takes the run of number tokens of pText from pFrom, up to pTail (the
    // text's NumberTail), as the next values, each converted once here and
    // its text left where it lies: each token is made of digits, signs,
    // points and exponent letters, ends at a comma or a line break, and only
    // commas and blanks stand before and between tokens. The run stops before
    // anything else, before a token that ends otherwise, and where memory for
    // the converted values runs out. Taken only when it is long enough to
    // pay off; pEnd then receives the position after the last one's
    // delimiter. Same conditions on pText as AddAsciiValueInPlace; false,
    // with nothing taken, when they do not hold or the count would overflow.
    bool AddAsciiRunInPlace(std::vector<char>& pText, size_t pFrom, size_t pTail, size_t* pEnd);

    bool IsBinary() const { return mList != nullptr; }
    // Frees the ASCII state, ending its part of the unions' lifetime. Every
    // binary instance passes here on its way to binary: what only some
    // ASCII instances hold is freed out of line.
    void ReleaseAsciiState()
    {
        if (mRunSlots != nullptr || mExtras != nullptr)
        {
            FreeAsciiExtras();
        }
        mAsciiStarts.~KFbxValueStarts();
    }
    void FreeAsciiExtras();
    // Where an ASCII value begins, and where it ends when it is a token of a
    // run (null for a value terminated in place); returned in registers.
    struct AsciiToken
    {
        const char* mText;
        const char* mEnd;
    };
    // ASCII value pIndex; a null text for binary values and outside.
    AsciiToken AsciiValue(int pIndex) const;
    // The token of value pIndex, which lies in the runs.
    AsciiToken RunToken(int pIndex) const;
    // The converted value pIndex of the runs, or null when pIndex lies
    // elsewhere.
    const uint64_t* RunSlot(int pIndex) const
    {
        if (mRunValueCount == 0)
        {
            return nullptr;
        }
        const int first = static_cast<int>(mAsciiStarts.size());
        return pIndex >= first && pIndex - first < mRunValueCount ? mRunSlots + (pIndex - first) : nullptr;
    }
    // A run value as GetDouble and GetInt give it.
    double RunDouble(uint64_t pSlot) const;
    int32_t RunInt(uint64_t pSlot) const;
    // Makes room for more converted values; false, with the values kept,
    // when memory runs out.
    bool GrowRunSlots();
    // The steps of AddAsciiRunInPlace (kfbxfieldinstance.cpp): the look
    // through the tokens, and keeping what it found as a run.
    struct RunScan;
    inline void ScanRun(const std::vector<char>& pText, size_t pFrom, size_t pTail, RunScan& pScan);
    void KeepRun(std::vector<char>& pText, size_t pFrom, const RunScan& pScan, size_t pCount);
    // Splits every run into values terminated in place.
    void SplitAsciiRuns();
    // Takes whole items of the values from the cursor that lie in the runs,
    // as TakeDoubleItems lays them out, each value made by pDecode from its
    // converted value; how many items were taken.
    template <typename T, typename Decode>
    int TakeRunItems(T* pItems, int pItemCount, int pWidth, int pStride, Decode pDecode);
    // Offset of binary value pIndex's data, -1 outside the values.
    int64_t DataOffset(int pIndex) const
    {
        if (!IsBinary() || pIndex < 0 || static_cast<uint32_t>(pIndex) >= mValueCount)
        {
            return -1;
        }
        if (mStride != 0)
        {
            return 1 + static_cast<int64_t>(pIndex) * mStride;
        }
        if (static_cast<uint32_t>(pIndex) == mSeenIndex + 1)
        {
            // Values are mostly read in order: the next one is a step on.
            mSeenOffset = NextDataOffset(mSeenOffset);
            mSeenIndex = static_cast<uint32_t>(pIndex);
        }
        return static_cast<uint32_t>(pIndex) == mSeenIndex ? mSeenOffset : MixedOffset(static_cast<uint32_t>(pIndex));
    }
    // DataOffset of a value of a mixed list other than the one seen last:
    // found by walking on from there, or, for a value before it, from an
    // offset table made at the first such step back.
    int64_t MixedOffset(uint32_t pIndex) const;
    // Offset of the data of the value after the one whose data is at pData.
    // The list was checked whole when it was taken, so every step stays
    // inside it.
    int64_t NextDataOffset(int64_t pData) const
    {
        const int64_t fixed = FbxFixedValueSize(static_cast<char>(mList[pData - 1]));
        // Any other value is a text or raw value: its length comes first.
        return pData + 1 + (fixed > 0 ? fixed : 4 + static_cast<int64_t>(FbxGetU32(mList + pData, mBigEndian)));
    }
    // True when pCount bytes from pOffset lie within the list.
    bool Fits(int64_t pOffset, uint32_t pCount) const;
    // Room for a text of pLength characters and its terminator, where
    // GetString hands texts out; null when memory runs out.
    char* TextRoom(size_t pLength);
    // How many of the next pCount values lie inside a list of one type of
    // code pCode; 0 for any other list.
    int UniformAhead(char pCode, int pCount) const;
    // Takes whole items of those values, as TakeDoubleItems lays them out,
    // each value decoded by pDecode from its data; how many items were taken.
    template <typename T, typename Decode>
    int TakeUniform(char pCode, T* pItems, int pItemCount, int pWidth, int pStride, Decode pDecode);
    // A binary value of type pCode as a double: floats and doubles as
    // stored, 0 for every other type (pData is then not read).
    static double BinaryDouble(char pCode, const unsigned char* pData, bool pBigEndian)
    {
        switch (pCode)
        {
        case 'F': return FbxGetF32(pData, pBigEndian);
        case 'D': return FbxGetF64(pData, pBigEndian);
        default: return 0.0;
        }
    }

    // An instance holds ASCII values or one binary list, never both: each
    // union below pairs a member of the ASCII state (the first) with one of
    // the binary state, and only the state of the instance's form is read.
    // An instance starts as an empty ASCII one, and SetBinaryValues puts
    // the binary state in place. A level holds thousands of instances: the
    // pairing halves what each takes.
    //
    // Runs of number tokens that follow the values of mAsciiStarts, in the
    // same text, from mBegin up to mEnd, and the values of their tokens in
    // order, converted when the runs were taken: a short decimal's double,
    // or a NaN carrying the offset of a token left to the full conversion.
    struct AsciiRun
    {
        size_t mBegin;
        size_t mEnd;
        int mCount;
    };
    // What only some ASCII instances need, made once one does: the text of
    // values added as copies, the runs, and where each token of the runs
    // begins (found once a value's text is asked for).
    struct AsciiExtras;
    // The binary text GetString handed out last, terminated: in mShortText
    // when it fits, as names do, else in mLongText (mLongRoom bytes). The
    // short text takes part of the room of the ASCII value starts.
    static constexpr size_t kShortText = 48;
    static_assert(kShortText <= sizeof(KFbxValueStarts), "the short text shares the value starts' room");
    // ASCII values: the text they lie in, each NUL-terminated, and where
    // each begins. The text is the gathered text of the level that parsed
    // them, or the instance's own text for values added as copies. The
    // binary state: the data offsets of a mixed list, made at its first
    // step back.
    union
    {
        KFbxValueStarts mAsciiStarts;
        char mShortText[kShortText];
    };
    union
    {
        std::vector<char>* mAsciiSource;
        mutable uint32_t* mOffsets;
    };
    union
    {
        AsciiExtras* mExtras;
        char* mLongText;
    };
    // The converted values of the runs and their room; a mixed binary list
    // is read in order without a table: the value whose data offset was
    // found last is kept, and the next is found from it.
    union
    {
        uint64_t* mRunSlots;
        mutable int64_t mSeenOffset;
    };
    union
    {
        size_t mRunSlotRoom;
        size_t mLongRoom;
    };
    // Both forms read these: 0 in the form that has none.
    const unsigned char* mList;
    int mRunValueCount;
    uint32_t mListLength;
    uint32_t mValueCount;
    // Width of every value, code included, of a list of one fixed-width
    // type; 0 otherwise.
    uint32_t mStride;
    // How many run values are tokens left to the full conversion, and
    // whether any other's whole part may not fit an int.
    union
    {
        int mRunTokenCount;
        mutable uint32_t mSeenIndex;
    };
    union
    {
        bool mRunWide;
        bool mOwnsList;
    };
    bool mBigEndian;
};

// Takes the values of a binary instance in order, straight from its list:
// each as GetValueType, GetDouble and GetByte at the cursor, and GetInt64 for
// an 'L' value, would give it, without a look-up per value. The walk starts
// at the instance's cursor; Sync hands the position back to it. The list was
// checked whole when it was taken, so every step stays inside it.
class KFbxValueWalk
{
public:
    explicit KFbxValueWalk(KFbxFieldInstance& pValues) : mValues(pValues) { Reload(); }

    // Takes the position again from the instance's cursor.
    void Reload()
    {
        mList = mValues.mList;
        mBigEndian = mValues.mBigEndian;
        mIndex = mValues.mValueCursor;
        mCount = static_cast<int>(mValues.mValueCount);
        const int64_t offset = mValues.DataOffset(mIndex);
        mCode = offset < 0 ? 0 : offset - 1;
    }
    void Sync() const { mValues.mValueCursor = mIndex; }

    // Values not yet taken; negative once reads went past the last value.
    int Remain() const { return mCount - mIndex; }
    char Type() const { return Inside() ? static_cast<char>(mList[mCode]) : 'S'; }
    void Skip() { Take(); }
    double TakeDouble()
    {
        const char type = Type();
        return KFbxFieldInstance::BinaryDouble(type, Take(), mBigEndian);
    }
    char TakeByte()
    {
        const char type = Type();
        const unsigned char* data = Take();
        return type == 'C' ? static_cast<char>(*data) : 0;
    }
    // The caller has seen that the value is an 'L'.
    int64_t TakeInt64() { return static_cast<int64_t>(FbxGetU64(Take(), mBigEndian)); }
    // The next three values when they are an 'L', a 'D' and a 'C', as a curve
    // key usually begins (time, value, interpolation letter); false when they
    // are not. Nothing is taken: SkipKeyHead takes them.
    bool PeekKeyHead(int64_t& pTime, double& pValue, char& pLetter) const
    {
        if (mIndex < 0 || mCount - mIndex < 3)
        {
            return false;
        }
        // Each code is looked at only once the one before has given its width.
        const unsigned char* head = mList + mCode;
        if (head[0] != 'L' || head[kKeyHeadValueAt - 1] != 'D' || head[kKeyHeadLetterAt - 1] != 'C')
        {
            return false;
        }
        pTime = static_cast<int64_t>(FbxGetU64(head + 1, mBigEndian));
        pValue = FbxGetF64(head + kKeyHeadValueAt, mBigEndian);
        pLetter = static_cast<char>(head[kKeyHeadLetterAt]);
        return true;
    }
    void SkipKeyHead()
    {
        mCode += kKeyHeadLetterAt + 1;
        mIndex += 3;
    }
    // After a constant key's head: its mode letter, taken when the next
    // value is a letter; false, with nothing taken, otherwise.
    bool TakeModeLetter(char& pLetter)
    {
        if (Type() != 'C')
        {
            return false;
        }
        pLetter = TakeByte();
        return true;
    }

private:
    bool Inside() const { return static_cast<unsigned>(mIndex) < static_cast<unsigned>(mCount); }
    // The data of the value at the cursor (null outside the values), moving
    // the cursor on; it stops short of overflowing as TakeValue does.
    const unsigned char* Take()
    {
        if (!Inside())
        {
            if (mIndex < INT_MAX)
            {
                ++mIndex;
            }
            return nullptr;
        }
        const unsigned char* data = mList + mCode + 1;
        mCode = mValues.NextDataOffset(mCode + 1) - 1;
        ++mIndex;
        return data;
    }

    // Where the value's and the letter's data lie from the time's code.
    static constexpr int kKeyHeadValueAt = 1 + 8 + 1;
    static constexpr int kKeyHeadLetterAt = kKeyHeadValueAt + 8 + 1;

    KFbxFieldInstance& mValues;
    const unsigned char* mList;
    bool mBigEndian;
    int mIndex;
    int mCount;
    // Offset of the code of value mIndex while it is inside the values.
    int64_t mCode;
};

// The ASCII counterpart of KFbxValueWalk's key reading: takes the values of
// an ASCII instance that lie terminated in its text, in order from the
// instance's cursor, each as GetInt64, GetDouble and GetByte would give it,
// without a look-up per value. Sync hands the position back to the instance.
class KFbxAsciiValueWalk
{
public:
    explicit KFbxAsciiValueWalk(KFbxFieldInstance& pValues)
        : mValues(pValues), mText(pValues.mAsciiSource != nullptr ? pValues.mAsciiSource->data() : nullptr),
          mStarts(pValues.mAsciiStarts.data()), mIndex(pValues.mValueCursor),
          mCount(static_cast<int>(pValues.mAsciiStarts.size()))
    {
    }
    void Sync() const { mValues.mValueCursor = mIndex; }

    // The next three values as a curve key's time in ticks, value and
    // interpolation letter; for any letter but 'L' a fourth value, the
    // constant mode's letter, must follow. False when they do not all lie
    // terminated in the text. Nothing is taken: SkipKeyHead takes them.
    bool PeekKeyHead(int64_t& pTime, double& pValue, char& pLetter) const;
    void SkipKeyHead() { mIndex += 3; }
    // After a constant key's head: the next value's first character, which
    // ASCII keys always give their mode letter.
    bool TakeModeLetter(char& pLetter)
    {
        pLetter = mText[mStarts[mIndex++]];
        return true;
    }

private:
    KFbxFieldInstance& mValues;
    const char* mText;
    const size_t* mStarts;
    int mIndex;
    int mCount;
};

class KFbxField
{
public:
    KFbxField();
    ~KFbxField();
    KFbxField(const KFbxField&) = delete;
    KFbxField& operator=(const KFbxField&) = delete;

    // Appends an empty instance, which the field owns, and makes it the
    // write instance; null when memory runs out.
    [[nodiscard]] KFbxFieldInstance* AddInstance();
    int GetInstanceCount() const { return static_cast<int>(mRestCount) + (mFirst != nullptr ? 1 : 0); }
    KFbxFieldInstance* GetInstance(int pIndex) const
    {
        if (pIndex == 0)
        {
            return mFirst;
        }
        return pIndex > 0 && static_cast<size_t>(pIndex) <= mRestCount ? mRest[static_cast<size_t>(pIndex) - 1]
                                                                       : nullptr;
    }
    KFbxFieldInstance* GetWriteInstance() const { return GetInstance(mWriteIndex); }
    KFbxFieldInstance* GetCurrentInstance() const { return GetInstance(mReadCursor); }
    void SetCurrentInstance(int pIndex) { mReadCursor = pIndex; }
    int GetCurrentInstanceIndex() const { return mReadCursor; }
    void NextInstance();
    void ResetCursors();

private:
    friend class KFbxFieldBlock;
    // Appends pInstance, which the caller owns, as AddInstance appends its
    // own: a level's fields take theirs from the level. Inline, but for the
    // growth of the list of repeats: a parse appends every instance.
    void AppendInstance(KFbxFieldInstance* pInstance)
    {
        if (mFirst == nullptr)
        {
            mFirst = pInstance;
        }
        else if (mRestCount < mRestRoom)
        {
            mRest[mRestCount++] = pInstance;
        }
        else
        {
            AppendRepeatGrowing(pInstance);
        }
        mWriteIndex = GetInstanceCount() - 1;
    }
    void AppendRepeatGrowing(KFbxFieldInstance* pInstance);

    // Most fields occur once at a level: the first instance needs no array,
    // and a few repeats, as a short list of properties has, are held in the
    // field too; the list of repeats moves to memory of its own past them.
    static constexpr size_t kFewRepeats = 5;
    KFbxFieldInstance* mFirst;
    KFbxFieldInstance** mRest;
    size_t mRestCount;
    size_t mRestRoom;
    KFbxFieldInstance* mFew[kFewRepeats];
    int mWriteIndex;
    int mReadCursor;
    // The instances that came from AddInstance, freed with the field.
    std::vector<KFbxFieldInstance*> mOwned;
};

// Objects of a level made a chunk at a time rather than one by one, and freed
// all together with the pool: chunks grow from pFirst objects to pLargest.
// An object is made only when it is handed out.
template <typename T, size_t pFirst, size_t pLargest>
class KFbxChunkPool
{
public:
    KFbxChunkPool() : mChunk(nullptr), mUsed(0) {}
    ~KFbxChunkPool()
    {
        for (size_t made = mUsed; mChunk != nullptr;)
        {
            Chunk* previous = mChunk->mPrevious;
            Destroy(mChunk, made);
            KMemoryFree(mChunk);
            mChunk = previous;
            made = previous != nullptr ? previous->mSize : 0;
        }
    }
    KFbxChunkPool(const KFbxChunkPool&) = delete;
    KFbxChunkPool& operator=(const KFbxChunkPool&) = delete;

    // Frees every object, and every chunk but the first, which the next
    // objects are made in.
    void Recycle()
    {
        while (mChunk != nullptr && mChunk->mPrevious != nullptr)
        {
            Chunk* previous = mChunk->mPrevious;
            Destroy(mChunk, mUsed);
            KMemoryFree(mChunk);
            mChunk = previous;
            mUsed = previous->mSize;
        }
        if (mChunk != nullptr)
        {
            Destroy(mChunk, mUsed);
        }
        mUsed = 0;
    }
    void Swap(KFbxChunkPool& pOther)
    {
        std::swap(mChunk, pOther.mChunk);
        std::swap(mUsed, pOther.mUsed);
    }

    // A new object; null when memory runs out.
    T* New()
    {
        if (mChunk == nullptr || mUsed == mChunk->mSize)
        {
            const size_t size =
                mChunk == nullptr ? pFirst : (2 * mChunk->mSize < pLargest ? 2 * mChunk->mSize : pLargest);
            void* memory = KMemoryAlloc(Chunk::kObjectsAt + size * sizeof(T));
            if (memory == nullptr)
            {
                return nullptr;
            }
            Chunk* chunk = static_cast<Chunk*>(memory);
            chunk->mPrevious = mChunk;
            chunk->mSize = size;
            mChunk = chunk;
            mUsed = 0;
        }
        T* object = new (mChunk->At(mUsed)) T;
        ++mUsed;
        return object;
    }

private:
    struct Chunk;
    static void Destroy(Chunk* pChunk, size_t pMade)
    {
        for (size_t i = 0; i < pMade; ++i)
        {
            pChunk->At(i)->~T();
        }
    }

    // A chunk: this header, then room for mSize objects, of which all are
    // made but in the newest chunk.
    struct Chunk
    {
        Chunk* mPrevious;
        size_t mSize;

        // Where the objects begin, past the header and aligned for them.
        static constexpr size_t kObjectsAt =
            (sizeof(Chunk*) + sizeof(size_t) + alignof(T) - 1) / alignof(T) * alignof(T);
        T* At(size_t pIndex)
        {
            return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(this) + kObjectsAt) + pIndex;
        }
    };

    Chunk* mChunk;
    size_t mUsed;
};

// Texts kept a chunk at a time, in place until the store is recycled or
// freed; chunks grow from pFirst bytes, and the first is kept by Recycle.
class KFbxTextStore
{
public:
    KFbxTextStore() : mChunk(nullptr) {}
    ~KFbxTextStore();
    KFbxTextStore(const KFbxTextStore&) = delete;
    KFbxTextStore& operator=(const KFbxTextStore&) = delete;

    // A NUL-terminated copy of the pLength characters of pText; null when
    // memory runs out.
    const char* Add(const char* pText, size_t pLength);
    // Drops every text, and frees every chunk but the first.
    void Recycle();
    void Swap(KFbxTextStore& pOther) { std::swap(mChunk, pOther.mChunk); }

private:
    static constexpr size_t kFirstChunk = 128;
    // A chunk: this header, then mSize bytes of which mUsed are taken.
    struct Chunk
    {
        Chunk* mPrevious;
        size_t mSize;
        size_t mUsed;
        char* Text() { return reinterpret_cast<char*>(this + 1); }
    };
    Chunk* mChunk;
};

class KFbxFieldBlock
{
public:
    // Deepest nesting of blocks a reader may enter.
    static constexpr int kMaxDepth = 200;
    // Binary levels up to this many bytes are read into one buffer.
    static constexpr int64_t kMaxBufferedSpan = 262144000;

    // A level of pStream starting at pStart. pLimit bounds it (the end of the
    // enclosing record; -1: the end of the stream). A borrowed buffer is used,
    // not owned; pBorrowedCapacity bytes of it are free.
    KFbxFieldBlock(KChainedFile* pStream, int64_t pStart, bool pBinary, bool pBigEndian, int64_t pLimit = -1,
                   unsigned char* pBorrowedBuffer = nullptr, int64_t pBorrowedCapacity = 0);
    ~KFbxFieldBlock();
    KFbxFieldBlock(const KFbxFieldBlock&) = delete;
    KFbxFieldBlock& operator=(const KFbxFieldBlock&) = delete;

    // Parses the level; false when a binary level is unreadable, an ASCII
    // level was cut short, or a name is longer than a record can carry.
    [[nodiscard]] bool Parse();
    // Parses the level as Parse does and hands each instance of the field
    // pName (any letter case) to pVisit, in order. An ASCII level keeps none
    // of its fields: each instance is handed on once the parse has completed
    // it and freed when pVisit returns, so that a long list of lines never
    // holds more than one. The answer is Parse's, and on false what pVisit
    // was handed belongs to a level that cannot be read.
    [[nodiscard]] bool ParseEach(const char* pName, const std::function<void(KFbxFieldInstance&)>& pVisit);
    // Looks at the first field of the level only: true when it is pName (with
    // case) and has a nested block, which then becomes the level's start.
    // Binary: pPosition (may be null) receives the position after that record and a null
    // record that follows it.
    bool FindTopLevelField(const char* pName, int64_t* pPosition);

    int GetFieldCount() const { return mFields.GetCount(); }
    KFbxField* GetField(int pIndex) const;
    const char* GetFieldName(int pIndex) const;
    KFbxField* FindField(const char* pName, int* pIndex) const;
    // The current field is kept by pointer too: every value a reader takes
    // asks for it.
    KFbxField* GetCurrentField() const { return mCurrentFieldPointer; }
    void SetCurrentField(int pIndex)
    {
        mCurrentField = pIndex;
        mCurrentFieldPointer = GetField(pIndex);
    }
    // A new instance of the field of that name, the field made when it is new
    // to the level; a new name joins the field table (and with it GetField
    // and FindField) when Parse ends.
    [[nodiscard]] KFbxField* AddFieldInstance(const char* pName);

    // Creates, and makes current, the level of the nested block at pOffset
    // bounded by pLimit; replaces any child entered before.
    [[nodiscard]] KFbxFieldBlock* OpenChildBlock(uint32_t pOffset, int64_t pLimit);
    // Frees the child's fields and values; the child itself is kept, empty,
    // for the next child to be made in.
    void CloseChildBlock();
    // Frees the child, current field 0, every cursor 0.
    void Rewind();

    // Lets this level, and the levels entered from it, keep the value lists
    // of a binary stream held in memory where they lie rather than copy them.
    // Only for memory that stays in place and unchanged until they are freed.
    void ReadValuesInPlace() { mInPlace = true; }

    KFbxFieldBlock* GetParent() const { return mParent; }
    KFbxFieldBlock* GetChild() const { return mChild; }
    int GetDepth() const { return mDepth; }
    bool IsBinary() const { return mBinary; }
    bool IsBigEndian() const { return mBigEndian; }
    int64_t GetStart() const { return mStart; }

private:
    // Makes this block anew, as the constructor makes it from the same
    // arguments, but keeps the memory a level's parse first asks for (the
    // block itself, the first chunk of each pool, the room for pending
    // names, a small level's text, markers and braces) and the child kept
    // for reuse: a reader enters thousands of small levels one after the
    // other.
    void Renew(KChainedFile* pStream, int64_t pStart, bool pBinary, bool pBigEndian, int64_t pLimit,
               unsigned char* pBorrowedBuffer, int64_t pBorrowedCapacity);
    // Points a block that Renew emptied, and that has been left alone since,
    // at a new level: what Renew would do for it, without making it anew.
    void Restart(KChainedFile* pStream, int64_t pStart, bool pBinary, bool pBigEndian, int64_t pLimit,
                 unsigned char* pBorrowedBuffer, int64_t pBorrowedCapacity);
    [[nodiscard]] bool ParseBinary();
    // With pVisit, the instances of the field pEachName go to it as ParseEach
    // hands them on, and the level's fields are not kept.
    [[nodiscard]] bool ParseAscii(const char* pEachName = nullptr,
                                  const std::function<void(KFbxFieldInstance&)>* pVisit = nullptr);
    bool FindTopLevelFieldBinary(const char* pName, int64_t* pPosition);
    bool FindTopLevelFieldAscii(const char* pName);
    // Measures the level: the position of its null record, or -1 when the
    // chain of end offsets does not hold. Read from pMemory, the stream's
    // bytes, when it is given.
    int64_t FindNullRecord(int64_t pLimit, const unsigned char* pMemory);
    // The value list of the record pHeader, at pAt, into pInstance: where it
    // lies in pMemory when that is given, else read from the stream's
    // position into the level's buffer or a block of its own.
    [[nodiscard]] bool TakeValueList(const KFbxRecordHeader& pHeader, const unsigned char* pMemory, int64_t pAt,
                                     KFbxFieldInstance* pInstance);
    // One line of an ASCII level: where it starts in the stream, its bytes
    // (in the stream's memory, or joined from pieces), and whether offsets in
    // it are offsets in the stream.
    struct AsciiLine
    {
        int64_t mStart;
        const char* mText;
        size_t mSize;
        bool mExact;
    };
    // The line at the stream's position, which moves past it; false at the
    // end of the stream. pJoined holds a line that was read in pieces.
    bool NextAsciiLine(std::vector<char>& pJoined, AsciiLine* pLine);
    // Gathers the next lines of the level into the text buffer; false when
    // nothing was left to read.
    bool FillAsciiBuffer();
    // The steps of a fill, which share its state (kfbxfieldtreeascii.cpp).
    struct AsciiFill;
    enum class FillLine
    {
        eNext,
        eTaken,
        eLevelEnded
    };
    void StartAsciiFill();
    inline bool PassNestedBlocks(AsciiFill& pFill, int64_t pPosition);
    inline bool TakePlainStretch(AsciiFill& pFill, int64_t pPosition);
    inline bool NextFillLine(AsciiFill& pFill, int64_t pPosition, AsciiLine* pLine);
    inline FillLine TakeLevelLine(AsciiFill& pFill, const AsciiLine& pLine);
    inline bool CutNestedBlocks(AsciiFill& pFill, const AsciiLine& pLine, size_t* pScan);
    // The state and steps of an ASCII parse (kfbxfieldtreeascii.cpp).
    struct AsciiParse;
    void StartAsciiParse();
    // False when the level's text ends inside a quoted text left open, or
    // in a name cut before its ':'.
    [[nodiscard]] bool FinishAsciiParse(AsciiParse& pParse);
    // Moves the cursor to the next non-blank character, refilling as needed;
    // false at the end of the level.
    bool SkipAsciiBlanks();
    void AppendText(const char* pText, size_t pLength);
    void AppendNestedMarker(int64_t pOffset);
    // Takes the unquoted values ended by commas from the cursor on, as many
    // as follow one another there, and then one that ends a line, into
    // pInstance, and moves the cursor past them: none taken, values taken,
    // or values taken up to one that ended a line. When a name ended by a
    // ':' stands at the cursor instead, nothing is taken and the cursor moves
    // to its ':'.
    enum class PlainTake
    {
        eNone,
        eValues,
        eLineEnd,
        eName
    };
    inline PlainTake TakePlainValues(KFbxFieldInstance* pInstance);
    // Takes the token at the cursor; pDelimiter receives what ended it and
    // pAmpersand whether the token holds an '&'.
    inline void ReadAsciiToken(size_t* pBegin, size_t* pEnd, char* pDelimiter, bool* pEmptyQuoted, bool* pAmpersand);
    // Whether the level's text ends inside the quoted text that a token left
    // open: nothing but blanks and fill ends follows it.
    bool EndsInOpenQuote() const;
    // Notes, from the text a fill added from pFrom on, whether the level's
    // text now ends in a line of words alone that no ':' or ',' before them
    // makes values of: a name the file was cut inside, before its ':'.
    void NoteLastLine(size_t pFrom);
    // True when a ':' follows pFrom before any character that ends a name.
    bool ColonFollows(size_t pFrom, size_t* pColon);
    // Offset of the nested block whose marker stands at pPosition, or -1
    // for an at sign that came from the file.
    int64_t MarkerAt(size_t pPosition);
    // The field waiting to join the table under that name, of pLength
    // characters; null when none.
    KFbxField* FindPendingField(const char* pName, size_t pLength);
    // Files the names that were new to the parse into the field table.
    void JoinPendingFields();
    // Makes the name index of the field table anew.
    void IndexFieldNames();
    // AddFieldInstance, which also hands out the new instance; pLength is
    // the name's length, when the caller knows it.
    KFbxField* AddField(const char* pName, KFbxFieldInstance** pInstance);
    KFbxField* AddField(const char* pName, size_t pLength, KFbxFieldInstance** pInstance);

    struct Marker
    {
        size_t mPosition;
        int64_t mOffset;
    };

    int mCurrentField;
    KFbxField* mCurrentFieldPointer;
    // ASCII: blank and comment lines make a fill read on to the level's end,
    // so that a parse takes the level in one piece; a search of its first
    // field reads only the lines it needs.
    bool mLinesAsNeeded;
    // The table borrows its names from mNameText, which the level owns.
    KStringKeyTable mFields;
    KFbxTextStore mNameText;
    // The field table's names in its order with their lengths, so that a
    // search compares lengths first; past a few names, open-addressed slots
    // (a power of two of them) of entries by a hash of length and ends.
    struct NameEntry
    {
        const char* mName;
        size_t mLength;
        KFbxField* mField;
    };
    // While a level is parsed its new names wait here, their texts already
    // in mNameText, found by their folded form, and join the sorted table at
    // the end in sorted order: adding each at its sorted place at once would
    // move the table for every new name. Their number follows the file, so
    // they take counted memory.
    KMemoryVector<NameEntry> mPendingFields;
    // The indices in mPendingFields by a hash of the folded names, once
    // there are many (a look-up then copies no name), and the pending field
    // found last.
    std::unordered_multimap<size_t, size_t, std::hash<size_t>, std::equal_to<size_t>,
                            KMemoryAllocator<std::pair<const size_t, size_t>>>
        mPendingIndex;
    size_t mLastPending;
    // The entries lie in mFewNames for a level of a few names, which then
    // needs no allocation for them, else in mManyNames.
    static constexpr size_t kFewNames = 8;
    const NameEntry* mNames;
    size_t mNameCount;
    NameEntry mFewNames[kFewNames];
    std::vector<NameEntry, KMemoryOptionalAllocator<NameEntry>> mManyNames;
    std::vector<int, KMemoryOptionalAllocator<int>> mNameSlots;
    // The level's fields and instances, freed with the level: the first
    // chunk of each holds a usual level's, later ones more.
    static constexpr size_t kFirstChunk = 4;
    static constexpr size_t kLargestFieldChunk = 64;
    static constexpr size_t kLargestInstanceChunk = 128;
    KFbxChunkPool<KFbxField, kFirstChunk, kLargestFieldChunk> mFieldPool;
    KFbxChunkPool<KFbxFieldInstance, kFirstChunk, kLargestInstanceChunk> mInstancePool;
    KChainedFile* mStream;
    int64_t mStart;
    int64_t mLimit;
    bool mBinary;
    bool mBigEndian;
    // Binary: value lists of a buffered level.
    unsigned char* mBuffer;
    bool mOwnsBuffer;
    int64_t mCapacity;
    int64_t mUsed;
    // ASCII: the gathered text of the level, the read cursor in it, where the
    // nested blocks were cut out, and how far a search for ':' found none.
    std::vector<char> mText;
    size_t mCursor;
    std::vector<Marker> mMarkers;
    size_t mNextMarker;
    // Where each nested block that a scan has crossed ends, by the offset
    // after its opening brace; shared by every level of one tree, so that a
    // level skips the blocks an enclosing level has already measured
    // instead of reading them again. Owned by the root level.
    KFbxBlockEnds* mBlockEnds;
    // The offsets after the opening braces of the nested blocks open at the
    // point a fill has reached, kept between fills for their room.
    std::vector<int64_t> mOpens;
    size_t mNoColonBefore;
    bool mBlockEnded;
    // A nested ASCII level ends at its closing brace; a level whose text
    // ends in an open block, or before that brace, was cut short.
    bool mClosedByBrace;
    bool mTruncated;
    bool mInPlace;
    KFbxFieldBlock* mChild;
    // A child closed and kept empty, which the next child is made in.
    KFbxFieldBlock* mSpare;
    KFbxFieldBlock* mParent;
    int mDepth;
    // ASCII: where the last quoted text read without its closing quote
    // ended, in the level's text; 0 for none.
    size_t mOpenQuoteEnd = 0;
    // ASCII, for a level no brace closes: the last character of its text
    // that is no blank, as read before the parse wrote over it, and whether
    // the text ends in a name cut before its ':'.
    char mLastChar = 0;
    bool mEndsInName = false;
};

#endif
