// KFbxMemoryBlock: a block of FBX fields kept as bytes in memory, for the
// parts of a file that a reader stores unchanged in a "Stream" property. It is
// a value: copying a block copies its bytes.
#ifndef FBXFILESDK_FILEIO_KFBXMEMORYBLOCK_H
#define FBXFILESDK_FILEIO_KFBXMEMORYBLOCK_H

#include <cstdint>

class KFbxMemoryBlock
{
public:
    // A block with a record and no data; with no record when memory runs out.
    KFbxMemoryBlock();
    // A copy of the other's data and size (see Assign).
    KFbxMemoryBlock(const KFbxMemoryBlock& pOther);
    // Frees the data and the record.
    ~KFbxMemoryBlock();
    KFbxMemoryBlock& operator=(const KFbxMemoryBlock&) = delete;

    // When the other has a record: a copy of its data and size here, with a
    // record made when this block has none. When it has none: this block's
    // data and record are freed too. False when memory runs out; the block
    // is then left as it was.
    bool Assign(const KFbxMemoryBlock& pOther);
    // Takes over pData (from KMemoryAlloc, or null) as the block's bytes,
    // freeing the old ones: how a finished write hands its buffer over. False
    // when no record can be made; pData is freed then.
    bool SetData(void* pData, uint32_t pSize);

    bool HasRecord() const
    {
        return mRecord != nullptr;
    }
    // Null and 0 without data.
    const void* GetData() const;
    uint32_t GetSize() const;

private:
    struct Record
    {
        void* mData;
        uint32_t mSize;
    };

    Record* mRecord;
};

#endif
