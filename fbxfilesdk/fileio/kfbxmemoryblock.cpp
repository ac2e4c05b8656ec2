// In-memory FBX blocks: one record of bytes per block, copied deeply.
#include "fbxfilesdk/fileio/kfbxmemoryblock.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"

KFbxMemoryBlock::KFbxMemoryBlock() : mRecord(new (std::nothrow) Record{nullptr, 0})
{
}

KFbxMemoryBlock::KFbxMemoryBlock(const KFbxMemoryBlock& pOther) : mRecord(nullptr)
{
    Assign(pOther);
}

KFbxMemoryBlock::~KFbxMemoryBlock()
{
    if (mRecord)
    {
        KMemoryFree(mRecord->mData);
        delete mRecord;
    }
}

bool KFbxMemoryBlock::Assign(const KFbxMemoryBlock& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    if (!pOther.mRecord)
    {
        if (mRecord)
        {
            KMemoryFree(mRecord->mData);
            delete mRecord;
            mRecord = nullptr;
        }
        return true;
    }
    void* lData = nullptr;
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

bool KFbxMemoryBlock::SetData(void* pData, uint32_t pSize)
{
    if (!mRecord)
    {
        mRecord = new (std::nothrow) Record{nullptr, 0};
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
