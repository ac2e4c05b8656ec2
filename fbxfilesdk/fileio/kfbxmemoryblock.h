// KFbxMemoryBlock: a block of FBX fields kept as bytes in memory, for the
// parts of a file that a reader stores unchanged in a "Stream" property. It is
// a value: copying a block copies its bytes. Its fields are written through a
// tokenizer that writes binary FBX into a growable memory buffer.
#ifndef FBXFILESDK_FILEIO_KFBXMEMORYBLOCK_H
#define FBXFILESDK_FILEIO_KFBXMEMORYBLOCK_H

#include <cstdint>

#include "fbxfilesdk/foundation/kmemoryowner.h"
#include "fbxfilesdk/foundation/ktime.h"

class KFbx;
class KString;

class KFbxMemoryBlock
{
public:
    // A block with a record and no data; with no record when memory runs out.
    KFbxMemoryBlock();
    // A copy of the other's data and size (see Assign).
    KFbxMemoryBlock(const KFbxMemoryBlock& pOther);
    // Frees the data and the record, and a writer still open with the bytes
    // it was writing.
    ~KFbxMemoryBlock();
    KFbxMemoryBlock& operator=(const KFbxMemoryBlock&) = delete;

    // When the other has a record: a copy of its data and size here, with a
    // record made when this block has none. When it has none: this block's
    // data and record are freed too. False when memory runs out; the block
    // is then left as it was.
    [[nodiscard]] bool Assign(const KFbxMemoryBlock& pOther);
    // Takes over pData (from KMemoryAlloc, or null) as the block's bytes,
    // freeing the old ones: how a finished write hands its buffer over. False
    // when no record can be made; pData is freed then.
    [[nodiscard]] bool SetData(void* pData, uint32_t pSize);

    // Starts writing binary FBX fields into the block's buffer (1,024 bytes
    // when it has none yet), from its start. False without a record or when
    // the writer cannot start.
    [[nodiscard]] bool BeginWrite();
    // Ends the writing: the block takes the written buffer and its size, which
    // includes the room the buffer grew by. False when no write was begun, or
    // when the writer refused a write (memory, or a size past what a block
    // holds): the block is then left without data.
    [[nodiscard]] bool EndWrite();

    // Field writes, only between BeginWrite and EndWrite.
    void FieldWriteBegin(const char* pFieldName);
    void FieldWriteEnd();
    void FieldWriteBlockBegin();
    void FieldWriteBlockEnd();
    void FieldWriteCH(char pValue);
    void FieldWriteC(const char* pValue);
    void FieldWriteString(const KString& pValue);
    void FieldWriteI(int32_t pValue);
    void FieldWriteLL(int64_t pValue);
    void FieldWriteF(float pValue);
    void FieldWriteD(double pValue);
    void FieldWriteT(KTime pTime);

    bool HasRecord() const { return mRecord != nullptr; }
    // Null and 0 without data.
    const void* GetData() const;
    uint32_t GetSize() const;

private:
    struct Record
    {
        // Destroys a writer still open, with the buffer it holds, then frees
        // the data.
        ~Record();

        void* mData;
        uint32_t mSize;
        KMemoryOwner<KFbx> mWriter;
    };

    // The writer while a write is under way, else null.
    KFbx* Writer() const;

    KMemoryOwner<Record> mRecord;
};

#endif
