// Helpers of the FBX project tests: files written by the tokenizer into
// memory, and binary FBX bytes built record by record without it, so that a
// fault of the writer cannot hide one of the reader.
#ifndef TESTS_FILEIO_FBXPROJECTTESTING_H
#define TESTS_FILEIO_FBXPROJECTTESTING_H

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/formatbytes.h"

namespace fbxtest {
inline std::string ReadBytes(const std::string& pPath)
{
    std::ifstream lFile(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& pPath, const std::string& pBytes)
{
    std::ofstream lFile(pPath, std::ios::binary | std::ios::trunc);
    lFile.write(pBytes.data(), std::streamsize(pBytes.size()));
}

// The bytes of a file that pWrite fills through a tokenizer created in
// memory (binary unless told otherwise); pWrite starts in section 0.
inline std::string WriteInMemory(const std::function<void(KFbx&)>& pWrite, bool pBinary = true, bool pEncrypted = false,
                                 KFbxFileHeaderInfo* pHeaderInfo = nullptr)
{
    KFbx lFile;
    if (!lFile.ProjectCreateOnMemory(KMemoryCalloc(1, 1024), 1024, pBinary, pEncrypted, pHeaderInfo))
    {
        return std::string();
    }
    pWrite(lFile);
    void* lBuffer = nullptr;
    size_t lSize = 0;
    lFile.ProjectClose(&lBuffer, &lSize);
    std::string lBytes(static_cast<const char*>(lBuffer), lSize);
    KMemoryFree(lBuffer);
    // The buffer holds the zeroed room it grew by after the file's bytes. A
    // binary file ends on a multiple of 16 bytes (with its footer tag), an
    // enciphered one on a whole block of its region, which starts after the
    // header extension, the null record and the key block; a text file ends
    // with its last character.
    size_t lEnd = lBytes.find_last_not_of('\0') + 1;
    if (pBinary && pEncrypted && lBytes.size() >= 31)
    {
        uint32_t lExtensionEnd = 0;
        for (int i = 3; i >= 0; --i)
        {
            lExtensionEnd = lExtensionEnd << 8 | static_cast<unsigned char>(lBytes[27 + size_t(i)]);
        }
        const size_t lStart = size_t(lExtensionEnd) + 13 + 160;
        lEnd = lEnd <= lStart ? lStart : lStart + (lEnd - lStart + 15) / 16 * 16;
    }
    else if (pBinary)
    {
        lEnd = (lEnd + 15) / 16 * 16;
    }
    return lBytes.substr(0, lEnd);
}

// A binary record built by hand: name, values already encoded (type code and
// data), and nested records.
struct Record
{
    std::string mName;
    std::vector<std::string> mValues;
    std::vector<Record> mChildren;
    bool mHasBlock = false;
};

inline std::string U32(uint32_t pValue)
{
    std::string lBytes(4, '\0');
    for (int i = 0; i < 4; ++i)
    {
        lBytes[size_t(i)] = char((pValue >> (8 * i)) & 0xFF);
    }
    return lBytes;
}

inline std::string IntValue(int32_t pValue)
{
    return "I" + U32(uint32_t(pValue));
}

// An eight-byte value of type pCode ('L' a long, 'D' a double's bits).
inline std::string U64Value(char pCode, uint64_t pBits)
{
    return std::string(1, pCode) + U32(static_cast<uint32_t>(pBits)) + U32(static_cast<uint32_t>(pBits >> 32));
}

inline std::string DoubleValue(double pValue)
{
    uint64_t lBits;
    std::memcpy(&lBits, &pValue, sizeof(lBits));
    return U64Value('D', lBits);
}

inline std::string TextValue(const std::string& pText)
{
    return "S" + U32(uint32_t(pText.size())) + pText;
}

inline std::string RawValue(const std::string& pBytes)
{
    return "R" + U32(uint32_t(pBytes.size())) + pBytes;
}

inline Record Field(const std::string& pName, std::vector<std::string> pValues)
{
    return Record{pName, std::move(pValues), {}, false};
}

inline Record Block(const std::string& pName, std::vector<Record> pChildren, std::vector<std::string> pValues = {})
{
    return Record{pName, std::move(pValues), std::move(pChildren), true};
}

const std::string kNullRecord(13, '\0');

inline void AppendRecord(std::string& pOut, const Record& pRecord)
{
    const size_t lStart = pOut.size();
    std::string lValues;
    for (const std::string& lValue : pRecord.mValues)
    {
        lValues += lValue;
    }
    pOut += std::string(4, '\0') + U32(uint32_t(pRecord.mValues.size())) + U32(uint32_t(lValues.size()));
    pOut += char(pRecord.mName.size());
    pOut += pRecord.mName + lValues;
    if (pRecord.mHasBlock)
    {
        for (const Record& lChild : pRecord.mChildren)
        {
            AppendRecord(pOut, lChild);
        }
        pOut += kNullRecord;
    }
    const std::string lEnd = U32(uint32_t(pOut.size()));
    pOut.replace(lStart, 4, lEnd);
}

// A 27-byte header followed by the records of one top level and its null
// record; no trailer, as older writers left their files.
inline std::string BinaryFile(uint32_t pHeaderVersion, const std::vector<Record>& pTopLevel)
{
    std::string lBytes = formatbytes::BinaryFileStart();
    lBytes += '\0';
    lBytes += U32(pHeaderVersion);
    for (const Record& lRecord : pTopLevel)
    {
        AppendRecord(lBytes, lRecord);
    }
    return lBytes + kNullRecord;
}

inline Record HeaderExtension(int32_t pHeaderVersion, int32_t pFileVersion, std::vector<Record> pMore = {})
{
    std::vector<Record> lFields = {Field("FBXHeaderVersion", {IntValue(pHeaderVersion)}),
                                   Field("FBXVersion", {IntValue(pFileVersion)})};
    lFields.insert(lFields.end(), pMore.begin(), pMore.end());
    return Block("FBXHeaderExtension", lFields);
}
} // namespace fbxtest

#endif
