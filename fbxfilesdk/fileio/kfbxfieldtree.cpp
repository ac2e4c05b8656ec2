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
#include "fbxfilesdk/fileio/kfbxfieldtree_internal.h"

namespace {
// Frees the memory of a vector that a closed level no longer needs.
template <typename Vector>
void FreeVector(Vector& pVector)
{
    if (pVector.capacity() != 0)
    {
        Vector().swap(pVector);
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

// Room first made for the instances of a name that comes again past the few
// a field holds itself.
constexpr size_t kRepeatsReserved = 8;

// A level with up to this many names finds them by comparing each.
constexpr size_t kPendingFieldsSearched = 8;
} // namespace

// ---------------------------------------------------------------------------
// KFbxField

KFbxField::KFbxField()
    : mFirst(nullptr), mRest(mFew), mRestCount(0), mRestRoom(kFewRepeats), mWriteIndex(-1), mReadCursor(0)
{
}

KFbxField::~KFbxField()
{
    if (mRest != mFew)
    {
        delete[] mRest;
    }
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

void KFbxField::AppendRepeatGrowing(KFbxFieldInstance* pInstance)
{
    // Twice the room each time, as a growing list takes it; a refusal throws
    // as the list's growth did.
    const size_t room = std::max(kRepeatsReserved, 2 * mRestRoom);
    KFbxFieldInstance** rest = new KFbxFieldInstance*[room];
    std::copy(mRest, mRest + mRestCount, rest);
    if (mRest != mFew)
    {
        delete[] mRest;
    }
    mRest = rest;
    mRestRoom = room;
    mRest[mRestCount++] = pInstance;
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
        // One of the first few names, with room kept for it, files without a
        // refusal to catch, as most names of most levels do.
        const bool roomy = pending < std::min(mPendingFields.capacity(), kPendingFieldsSearched);
        if (roomy)
        {
            mPendingFields.push_back(NameEntry{name, pLength, field});
        }
        const auto file = [this, name, pLength, field] {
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
        };
        const bool filed = roomy || KMemoryTry(file);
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
