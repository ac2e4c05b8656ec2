// Helpers for the FBX field tests: a stream written into growable memory, a
// stream reading given bytes, and a builder of binary records that lays out
// bytes by hand, independently of the library's writer.
#ifndef TESTS_FILEIO_FBXSTREAMTESTING_H
#define TESTS_FILEIO_FBXSTREAMTESTING_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kmemory.h"

using Bytes = std::vector<unsigned char>;

// A growable memory stream for writing; Written() is what lies before the
// position (the stream's size also counts the room it grew by).
class WriteStream
{
public:
    WriteStream() : mStream(0, nullptr, KChainedFile::kModeClosed, true)
    {
        EXPECT_TRUE(mStream.OpenMemory(KMemoryAlloc(1), 0, true));
    }
    ~WriteStream()
    {
        size_t lSize = 0;
        void* lBuffer = mStream.GetMemoryBuffer(&lSize);
        mStream.Close();
        KMemoryFree(lBuffer);
    }
    KChainedFile& Stream() { return mStream; }
    Bytes Written()
    {
        size_t lSize = 0;
        const unsigned char* lBuffer = static_cast<const unsigned char*>(mStream.GetMemoryBuffer(&lSize));
        size_t lEnd = static_cast<size_t>(mStream.Tell());
        return Bytes(lBuffer, lBuffer + (lEnd < lSize ? lEnd : lSize));
    }

private:
    KChainedFile mStream;
};

// A stream over a copy of the given bytes.
class ReadStream
{
public:
    explicit ReadStream(const Bytes& pBytes) : mBytes(pBytes), mStream(0, nullptr, KChainedFile::kModeClosed, true)
    {
        // The memory stream needs a buffer even for no bytes.
        mBytes.push_back(0);
        EXPECT_TRUE(mStream.OpenMemory(mBytes.data(), pBytes.size(), false));
    }
    explicit ReadStream(const std::string& pText) : ReadStream(Bytes(pText.begin(), pText.end())) {}
    KChainedFile& Stream() { return mStream; }

private:
    Bytes mBytes;
    KChainedFile mStream;
};

// Lays out binary records by hand in either byte order.
class RecordBuilder
{
public:
    explicit RecordBuilder(bool pBigEndian = false, size_t pStart = 0) : mBigEndian(pBigEndian), mBytes(pStart, 0) {}

    void U32(uint32_t pValue)
    {
        for (int i = 0; i < 4; ++i)
        {
            mBytes.push_back(static_cast<unsigned char>(pValue >> (8 * (mBigEndian ? 3 - i : i))));
        }
    }
    void U64(uint64_t pValue)
    {
        for (int i = 0; i < 8; ++i)
        {
            mBytes.push_back(static_cast<unsigned char>(pValue >> (8 * (mBigEndian ? 7 - i : i))));
        }
    }
    void Raw(const void* pBytes, size_t pCount)
    {
        const unsigned char* lBytes = static_cast<const unsigned char*>(pBytes);
        mBytes.insert(mBytes.end(), lBytes, lBytes + pCount);
    }
    // A record header with placeholders; returns its position for End.
    size_t Begin(const std::string& pName, uint32_t pValueCount, uint32_t pListLength)
    {
        size_t lStart = mBytes.size();
        U32(0);
        U32(pValueCount);
        U32(pListLength);
        mBytes.push_back(static_cast<unsigned char>(pName.size()));
        Raw(pName.data(), pName.size());
        return lStart;
    }
    // Sets the end offset of the record at pStart to the current size.
    void End(size_t pStart) { Patch(pStart, static_cast<uint32_t>(mBytes.size())); }
    void Patch(size_t pAt, uint32_t pValue)
    {
        for (int i = 0; i < 4; ++i)
        {
            mBytes[pAt + i] = static_cast<unsigned char>(pValue >> (8 * (mBigEndian ? 3 - i : i)));
        }
    }
    void Null() { mBytes.insert(mBytes.end(), 13, 0); }
    void Int(int32_t pValue)
    {
        mBytes.push_back('I');
        U32(static_cast<uint32_t>(pValue));
    }
    void Double(double pValue)
    {
        uint64_t lBits;
        std::memcpy(&lBits, &pValue, sizeof(lBits));
        mBytes.push_back('D');
        U64(lBits);
    }
    void Text(char pCode, const std::string& pText)
    {
        mBytes.push_back(static_cast<unsigned char>(pCode));
        U32(static_cast<uint32_t>(pText.size()));
        Raw(pText.data(), pText.size());
    }
    Bytes& Get() { return mBytes; }
    size_t Size() const { return mBytes.size(); }

private:
    bool mBigEndian;
    Bytes mBytes;
};

// The tokenizer's error texts, for writers and readers tested on their own.
inline const char* const* FbxErrorTexts()
{
    static const char* const kTexts[] = {"File is corrupted",
                                         "File version is not supported yet",
                                         "File version is not supported anymore",
                                         "File not opened",
                                         "File not created",
                                         "Directory not created",
                                         "CRC check failed",
                                         "Section does not exist",
                                         "Operation canceled",
                                         "Count error",
                                         "Invalid data",
                                         "No space left on device",
                                         "Read error"};
    return kTexts;
}

#endif
