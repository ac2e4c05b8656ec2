// In-memory FBX blocks: one record of bytes per block, copied deeply.
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"

namespace {
// Bytes of zeroed buffer BeginWrite starts with when the block holds no data yet; the writer's
// stream may grow it.
constexpr uint32_t kInitialSize = 1024;
} // namespace

// A refused allocation leaves mRecord null, and every method checks for that: GetData answers
// null, GetSize 0, BeginWrite false, and SetData makes a record later.
KFbxMemoryBlock::KFbxMemoryBlock() : mRecord(new (std::nothrow) Record{nullptr, 0, nullptr}) {}

// mRecord starts null here, so a refused copy leaves the block with no record, reading as empty.
KFbxMemoryBlock::KFbxMemoryBlock(const KFbxMemoryBlock& pOther)
{
    // A constructor cannot answer: a copy refused memory is left empty.
    (void)Assign(pOther);
}

KFbxMemoryBlock::~KFbxMemoryBlock() = default;

KFbxMemoryBlock::Record::~Record()
{
    mWriter.reset();
    KMemoryFree(mData);
}

// A deep copy: a source of 10 bytes gets a new 10-byte allocation, filled and handed to SetData,
// which frees the old data. When that allocation fails, false is returned and this block keeps its
// old bytes.
bool KFbxMemoryBlock::Assign(const KFbxMemoryBlock& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    if (!pOther.mRecord)
    {
        mRecord.reset();
        return true;
    }
    void* lData = nullptr;
    // A record with a size but no data counts as empty.
    const uint32_t lSize = pOther.mRecord->mData ? pOther.mRecord->mSize : 0;
    if (lSize > 0)
    {
        lData = KMemoryAlloc(lSize);
        if (!lData)
        {
            return false;
        }
        std::memcpy(lData, pOther.mRecord->mData, lSize);
    }
    return SetData(lData, lSize);
}

// Takes ownership of pData, freeing it even when no record can be made. Null data stores size 0
// whatever pSize says.
bool KFbxMemoryBlock::SetData(void* pData, uint32_t pSize)
{
    if (!mRecord)
    {
        mRecord.reset(new (std::nothrow) Record{nullptr, 0, nullptr});
        if (!mRecord)
        {
            KMemoryFree(pData);
            return false;
        }
    }
    KMemoryFree(mRecord->mData);
    mRecord->mData = pData;
    mRecord->mSize = pData ? pSize : 0;
    return true;
}

const void* KFbxMemoryBlock::GetData() const
{
    return mRecord ? mRecord->mData : nullptr;
}

uint32_t KFbxMemoryBlock::GetSize() const
{
    return mRecord ? mRecord->mSize : 0;
}

// Hands the block's bytes, or 1024 fresh zeroed ones, to a new in-memory KFbx writer. Between this
// and EndWrite, GetData is null and GetSize 0. Any earlier writer is dropped first.
bool KFbxMemoryBlock::BeginWrite()
{
    if (!mRecord)
    {
        return false;
    }
    mRecord->mWriter.reset();
    if (!mRecord->mData)
    {
        mRecord->mData = KMemoryCalloc(1, kInitialSize);
        if (!mRecord->mData)
        {
            return false;
        }
        mRecord->mSize = kInitialSize;
    }
    mRecord->mWriter.reset(new (std::nothrow) KFbx);
    if (!mRecord->mWriter)
    {
        return false;
    }
    // The writer's stream may move the buffer while it grows: it holds the
    // buffer until EndWrite hands it back.
    void* lBuffer = mRecord->mData;
    const uint32_t lSize = mRecord->mSize;
    mRecord->mData = nullptr;
    mRecord->mSize = 0;
    // mWriter stays set even when this fails, so EndWrite still finds the writer to close.
    return mRecord->mWriter->ProjectCreateOnMemory(lBuffer, lSize, true, false, nullptr);
}

// Closes the writer and keeps the buffer it ends with as the block's data.
bool KFbxMemoryBlock::EndWrite()
{
    if (!mRecord || !mRecord->mWriter)
    {
        return false;
    }
    // A write the writer refused (memory, or a size past what a memory
    // stream holds) left the bytes cut short: they are not kept.
    const bool lWritten = mRecord->mWriter->GetLastErrorID() == -1;
    void* lBuffer = nullptr;
    size_t lSize = 0;
    const bool lClosed = mRecord->mWriter->ProjectClose(&lBuffer, &lSize);
    mRecord->mWriter.reset();
    // Blocks are kept in 32-bit sizes; a larger one is not kept.
    if (!lWritten || lSize > UINT32_MAX)
    {
        KMemoryFree(lBuffer);
        return false;
    }
    // A buffer kept after a failed close still answers false.
    return SetData(lBuffer, uint32_t(lSize)) && lClosed;
}

// Null outside BeginWrite and EndWrite, which makes every FieldWrite call below do nothing there.
KFbx* KFbxMemoryBlock::Writer() const
{
    return mRecord ? mRecord->mWriter.get() : nullptr;
}

// Each FieldWrite method passes its value to the open writer, in call order, and does nothing
// without one.
void KFbxMemoryBlock::FieldWriteBegin(const char* pFieldName)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteBegin(pFieldName);
    }
}

void KFbxMemoryBlock::FieldWriteEnd()
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteEnd();
    }
}

void KFbxMemoryBlock::FieldWriteBlockBegin()
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteBlockBegin();
    }
}

void KFbxMemoryBlock::FieldWriteBlockEnd()
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteBlockEnd();
    }
}

void KFbxMemoryBlock::FieldWriteCH(char pValue)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteCH(pValue);
    }
}

void KFbxMemoryBlock::FieldWriteC(const char* pValue)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteC(pValue);
    }
}

// Writes the string's buffer as a C string through FieldWriteC.
void KFbxMemoryBlock::FieldWriteString(const KString& pValue)
{
    FieldWriteC(pValue.Buffer());
}

void KFbxMemoryBlock::FieldWriteI(int32_t pValue)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteI(pValue);
    }
}

// Writes a 64-bit value, where FieldWriteI takes 32 bits.
void KFbxMemoryBlock::FieldWriteLL(int64_t pValue)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteLL(pValue);
    }
}

void KFbxMemoryBlock::FieldWriteF(float pValue)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteF(pValue);
    }
}

void KFbxMemoryBlock::FieldWriteD(double pValue)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteD(pValue);
    }
}

// Passes the KTime through to the writer's own FieldWriteT.
void KFbxMemoryBlock::FieldWriteT(KTime pTime)
{
    if (KFbx* lWriter = Writer())
    {
        lWriter->FieldWriteT(pTime);
    }
}
