// The binary levels of the field tree: the records of one level checked
// against the bytes really there and against the record that encloses them.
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

// ---------------------------------------------------------------------------
// Binary levels

int64_t KFbxFieldBlock::FindNullRecord(int64_t pLimit, const unsigned char* pMemory)
{
    int64_t position = mStart;
    for (;;)
    {
        if (position < 0 || position + kFbxNullRecordSize > pLimit)
        {
            return -1;
        }
        unsigned char bytes[4];
        const unsigned char* at = pMemory != nullptr ? pMemory + position : bytes;
        if (pMemory == nullptr)
        {
            mStream->SetPosition(position);
            if (mStream->Tell() != position || !FbxReadExact(*mStream, bytes, sizeof(bytes)))
            {
                return -1;
            }
        }
        uint32_t end = FbxGetU32(at, mBigEndian);
        if (end == 0)
        {
            return position;
        }
        if (end <= position)
        {
            return -1;
        }
        position = end;
    }
}

// One function of over 100 lines, kept whole: it is the binary import's hot
// loop, its checks of each record against the level, the null record and
// the stream read in the order they apply, and every step shares the memory,
// limit and record position that pieces would pass back and forth.
bool KFbxFieldBlock::ParseBinary()
{
    if (mStream == nullptr || !mStream->IsOpen())
    {
        return true;
    }
    // Lists are read where they lie when the stream's memory may be lent.
    size_t memorySize = 0;
    const unsigned char* memory =
        mInPlace ? static_cast<const unsigned char*>(mStream->GetMemoryBuffer(&memorySize)) : nullptr;
    int64_t limit = memory != nullptr ? static_cast<int64_t>(memorySize) : FbxStreamSize(*mStream);
    if (mLimit >= 0 && mLimit < limit)
    {
        limit = mLimit;
    }
    int64_t nullRecord = FindNullRecord(limit, memory);
    if (nullRecord < 0)
    {
        return false;
    }
    int64_t span = nullRecord - mStart + 1;
    if (memory == nullptr && mBuffer == nullptr && span <= kMaxBufferedSpan)
    {
        // Without memory for the whole level each value list gets its own.
        mBuffer = static_cast<unsigned char*>(KMemoryAllocOptional(static_cast<size_t>(span)));
        mOwnsBuffer = mBuffer != nullptr;
        mCapacity = mBuffer != nullptr ? span : 0;
        mUsed = 0;
    }

    int64_t recordStart = mStart;
    if (memory == nullptr)
    {
        mStream->SetPosition(mStart);
        recordStart = mStream->Tell();
    }
    int64_t previousEnd = 0;
    for (;;)
    {
        KFbxRecordHeader header;
        if (memory != nullptr && recordStart + kFbxRecordHeaderSize <= limit)
        {
            FbxGetRecordHeader(memory + recordStart, mBigEndian, &header);
        }
        else if (memory != nullptr || !FbxReadRecordHeader(*mStream, mBigEndian, &header))
        {
            return false;
        }
        if (header.mEndOffset == 0)
        {
            // The stream is left after the null record, where a read of what
            // follows the level begins.
            if (memory != nullptr)
            {
                mStream->SetPosition(recordStart + kFbxNullRecordSize);
            }
            // Only a header of zeros closes a level, and a nested level ends
            // where its record does: a record of end offset 0 with anything
            // else in it, or a level ended short of its record, is damage
            // that would otherwise silently drop the rest.
            return header.mValueCount == 0 && header.mListLength == 0 && header.mNameLength == 0 &&
                   (mLimit < 0 || recordStart + kFbxNullRecordSize == mLimit);
        }
        int64_t end = header.mEndOffset;
        char name[256];
        int64_t values = recordStart + kFbxRecordHeaderSize + header.mNameLength;
        if (end <= previousEnd || end > nullRecord || values + header.mListLength > end)
        {
            return false;
        }
        // The checks above keep the name and the list before the null record.
        if (memory != nullptr)
        {
            std::memcpy(name, memory + recordStart + kFbxRecordHeaderSize, header.mNameLength);
        }
        else if (!FbxReadExact(*mStream, name, header.mNameLength))
        {
            return false;
        }
        name[header.mNameLength] = 0;
        // A name read as text ends at a zero inside it.
        const char* zero = static_cast<const char*>(std::memchr(name, 0, header.mNameLength));
        KFbxFieldInstance* instance = nullptr;
        if (AddField(name, zero != nullptr ? static_cast<size_t>(zero - name) : header.mNameLength, &instance) ==
            nullptr)
        {
            return false;
        }
        if (header.mValueCount != 0 && !TakeValueList(header, memory, values, instance))
        {
            return false;
        }
        if (values + header.mListLength < end)
        {
            instance->mNestedOffset = static_cast<uint32_t>(values + header.mListLength);
            instance->mNestedLimit = end;
        }
        previousEnd = end;
        if (memory != nullptr)
        {
            recordStart = end;
        }
        else
        {
            mStream->SetPosition(end);
            recordStart = mStream->Tell();
        }
    }
}

bool KFbxFieldBlock::TakeValueList(const KFbxRecordHeader& pHeader, const unsigned char* pMemory, int64_t pAt,
                                   KFbxFieldInstance* pInstance)
{
    if (pHeader.mValueCount > pHeader.mListLength / kSmallestValueSize)
    {
        return false;
    }
    if (pMemory != nullptr)
    {
        return pInstance->SetBinaryValues(pHeader.mValueCount, pHeader.mListLength, pMemory + pAt, mBigEndian, false);
    }
    unsigned char* list = nullptr;
    bool owns = false;
    if (mBuffer != nullptr && pHeader.mListLength <= mCapacity - mUsed)
    {
        list = mBuffer + mUsed;
        mUsed += pHeader.mListLength;
    }
    else
    {
        list = static_cast<unsigned char*>(KMemoryAlloc(pHeader.mListLength));
        owns = true;
    }
    if (list == nullptr || !FbxReadExact(*mStream, list, pHeader.mListLength) ||
        !pInstance->SetBinaryValues(pHeader.mValueCount, pHeader.mListLength, list, mBigEndian, owns))
    {
        if (owns)
        {
            KMemoryFree(list);
        }
        return false;
    }
    return true;
}

bool KFbxFieldBlock::FindTopLevelField(const char* pName, int64_t* pPosition)
{
    if (mBinary)
    {
        return FindTopLevelFieldBinary(pName, pPosition);
    }
    return FindTopLevelFieldAscii(pName);
}

bool KFbxFieldBlock::FindTopLevelFieldBinary(const char* pName, int64_t* pPosition)
{
    if (mStream == nullptr || !mStream->IsOpen())
    {
        return false;
    }
    mStream->SetPosition(mStart);
    KFbxRecordHeader header;
    char name[256];
    if (!FbxReadRecordHeader(*mStream, mBigEndian, &header) || header.mEndOffset == 0 ||
        !FbxReadExact(*mStream, name, header.mNameLength))
    {
        return false;
    }
    name[header.mNameLength] = 0;
    int64_t valuesEnd = mStart + kFbxRecordHeaderSize + header.mNameLength + header.mListLength;
    int64_t end = header.mEndOffset;
    if (std::strcmp(name, pName) != 0 || valuesEnd >= end || end > FbxStreamSize(*mStream))
    {
        return false;
    }
    mStart = valuesEnd;
    mLimit = end;
    int64_t position = end;
    KFbxRecordHeader next;
    mStream->SetPosition(end);
    if (FbxReadRecordHeader(*mStream, mBigEndian, &next) && next.mEndOffset == 0 && next.mValueCount == 0 &&
        next.mListLength == 0 && next.mNameLength == 0)
    {
        position += kFbxNullRecordSize;
    }
    if (pPosition != nullptr)
    {
        *pPosition = position;
    }
    return true;
}
