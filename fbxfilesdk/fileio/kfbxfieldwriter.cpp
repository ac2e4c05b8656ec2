// The field writer: binary records whose end offset, value count and list
// length are filled in once the record is complete, or ASCII lines indented
// by level and wrapped when they grow long. Texts are written whole.
#include "fbxfilesdk/fileio/kfbxfieldwriter.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kfbx.h"
#include "fbxfilesdk/fileio/kfbxascii.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/foundation/kerror.h"

namespace {
// An ASCII value line wraps once its column passes this.
constexpr int kMaxColumn = 120;
constexpr int kIndentWidth = 4;

const char* const kFieldNotOpened = "Write field error : Field not opened";
const char* const kNullValue = "Write field error : NULL value";
const char* const kFieldNotClosed = "Begin Field error last field not closed";
const char* const kNameTooLong = "Write field error : Field name longer than 255 bytes";
const char* const kTooDeep = "Write field error : Blocks nested deeper than 200 levels";
const char* const kNoBlock = "Write field error : No block to end";
const char* const kTooLarge = "Write field error : File larger than 4 GiB";
const char* const kUnquotable = "Write field error : Text holds a line break";
const char* const kUnquotableName = "Write field error : Field name holds a double quote or a line break";
} // namespace

KFbxFieldWriter::KFbxFieldWriter()
    : mStream(nullptr), mError(nullptr), mWritable(false), mBinary(true), mBigEndian(false), mRecords{}
{
    Reset();
}

void KFbxFieldWriter::Bind(KChainedFile* pStream, bool pBinary, bool pBigEndian, KErrorState* pError, bool pWritable)
{
    mStream = pStream;
    mWritable = pWritable;
    mBinary = pBinary;
    mBigEndian = pBigEndian;
    mError = pError;
}

void KFbxFieldWriter::Reset()
{
    mOpenField = 0;
    mRecordLevel = 0;
    // A level above the top one is cleared as its block begins, before any
    // read of it: only the top level's entry is left from the last write.
    // A file opens and closes its sections, and each closing resets. The
    // deeper entries are only zeroed as the writer is made; a zeroed entry
    // names offset 0, but none is read before its block begins.
    mRecords[0] = {-1, 0, 0};
    mDepth = 0;
    mContinuationIndent = 0;
    mColumn = 0;
}

bool KFbxFieldWriter::CanWrite() const
{
    return mStream != nullptr && mError != nullptr && mError->GetLastErrorID() == -1 && mStream->IsOpen();
}

void KFbxFieldWriter::SetError(int pCode, const char* pMessage)
{
    if (pMessage != nullptr)
    {
        mError->SetLastError(pCode, pMessage);
    }
    else
    {
        mError->SetLastErrorId(pCode);
    }
}

void KFbxFieldWriter::CheckStream()
{
    if (mStream->HasError() != 0 && mError->GetLastErrorID() == -1)
    {
        SetError(KFbx::eWriteError, nullptr);
    }
}

bool KFbxFieldWriter::WriteBytes(const void* pBytes, size_t pCount)
{
    if (mWritable && FbxWriteExact(*mStream, pBytes, pCount))
    {
        return true;
    }
    if (mError->GetLastErrorID() == -1)
    {
        SetError(KFbx::eWriteError, nullptr);
    }
    return false;
}

bool KFbxFieldWriter::WriteBlanks(int pCount)
{
    static const char kBlanks[64] = "                                                               ";
    while (pCount > 0)
    {
        int count = pCount < 63 ? pCount : 63;
        if (!WriteBytes(kBlanks, count))
        {
            return false;
        }
        pCount -= count;
    }
    return true;
}

bool KFbxFieldWriter::CompleteRecord()
{
    RecordEntry& entry = mRecords[mRecordLevel];
    if (entry.mStart < 0)
    {
        return true;
    }
    int64_t position = mStream->Tell();
    if (position > static_cast<int64_t>(UINT32_MAX))
    {
        SetError(KFbx::eInvalidData, kTooLarge);
        return false;
    }
    unsigned char header[12];
    FbxPutU32(header, static_cast<uint32_t>(position), mBigEndian);
    FbxPutU32(header + 4, entry.mValueCount, mBigEndian);
    FbxPutU32(header + 8, entry.mListLength, mBigEndian);
    mStream->SetPosition(entry.mStart);
    bool written = WriteBytes(header, sizeof(header));
    mStream->SetPosition(position);
    entry.mStart = -1;
    return written;
}

void KFbxFieldWriter::FieldWriteBegin(const char* pFieldName)
{
    if (!CanWrite())
    {
        return;
    }
    if (pFieldName == nullptr)
    {
        SetError(KFbx::eInvalidData, kNullValue);
        return;
    }
    // A name handed over in double quotes is stored without them.
    size_t length = std::strlen(pFieldName);
    if (length >= 2 && pFieldName[0] == '"' && pFieldName[length - 1] == '"')
    {
        ++pFieldName;
        length -= 2;
    }
    if (length > static_cast<size_t>(kMaxNameLength))
    {
        SetError(KFbx::eInvalidData, kNameTooLong);
        return;
    }
    // The ASCII checks read the name without its quotes, as a text of its
    // own; a binary record takes the bytes as they are.
    bool quoted = false;
    if (!mBinary)
    {
        const KString name(pFieldName, static_cast<int>(length));
        if (std::strpbrk(name.Buffer(), "\"\n\r") != nullptr)
        {
            SetError(KFbx::eInvalidData, kUnquotableName);
            return;
        }
        quoted = FbxNameNeedsQuotes(name.Buffer());
    }
    if (mOpenField != 0)
    {
        SetError(KFbx::eInvalidData, kFieldNotClosed);
    }
    if (mBinary)
    {
        if (!CompleteRecord())
        {
            return;
        }
        RecordEntry& entry = mRecords[mRecordLevel];
        int64_t start = mStream->Tell();
        unsigned char header[kFbxRecordHeaderSize] = {};
        header[12] = static_cast<unsigned char>(length);
        if (!WriteBytes(header, sizeof(header)) || !WriteBytes(pFieldName, length))
        {
            return;
        }
        entry = {start, 0, 0};
    }
    else
    {
        WriteIndentation();
        if ((quoted && !WriteBytes("\"", 1)) || !WriteBytes(pFieldName, length) || (quoted && !WriteBytes("\"", 1)) ||
            !WriteBytes(": ", 2))
        {
            return;
        }
    }
    mOpenField = 1;
    mContinuationIndent = mDepth * mDepth + 4;
    mColumn = mContinuationIndent;
    CheckStream();
}

void KFbxFieldWriter::NoteValue()
{
    if (mOpenField == 0)
    {
        SetError(KFbx::eInvalidData, kFieldNotOpened);
    }
    else if (mOpenField < INT32_MAX)
    {
        ++mOpenField;
    }
}

bool KFbxFieldWriter::AddToRecord(uint64_t pValueSize)
{
    RecordEntry& entry = mRecords[mRecordLevel];
    if (entry.mValueCount == UINT32_MAX || entry.mListLength + pValueSize > UINT32_MAX)
    {
        SetError(KFbx::eInvalidData, kTooLarge);
        return false;
    }
    ++entry.mValueCount;
    entry.mListLength += static_cast<uint32_t>(pValueSize);
    return true;
}

void KFbxFieldWriter::WriteBinaryValue(char pCode, const unsigned char* pData, uint32_t pDataSize)
{
    unsigned char bytes[9];
    bytes[0] = static_cast<unsigned char>(pCode);
    std::memcpy(bytes + 1, pData, pDataSize);
    NoteValue();
    if (AddToRecord(1 + pDataSize))
    {
        // A failed write is in the error record, and nothing more is written.
        (void)WriteBytes(bytes, 1 + pDataSize);
    }
}

void KFbxFieldWriter::WriteAsciiValue(const char* pText, size_t pLength)
{
    bool first = mOpenField <= 1;
    NoteValue();
    if ((!first && !WriteBytes(",", 1)) || !WriteBytes(pText, pLength))
    {
        return;
    }
    mColumn += static_cast<int>(pLength) + (first ? 0 : 1);
    WrapLine();
}

void KFbxFieldWriter::WrapLine()
{
    if (mColumn > kMaxColumn)
    {
        if (WriteBytes("\n", 1))
        {
            // A failed write is in the error record, and nothing more is written.
            (void)WriteBlanks(mContinuationIndent);
        }
        mColumn = mContinuationIndent;
    }
}

void KFbxFieldWriter::FieldWriteCH(char pValue)
{
    if (!CanWrite())
    {
        return;
    }
    if (mBinary)
    {
        unsigned char data = static_cast<unsigned char>(pValue);
        WriteBinaryValue('C', &data, 1);
    }
    else
    {
        WriteAsciiValue(&pValue, 1);
    }
    CheckStream();
}

void KFbxFieldWriter::FieldWriteI(int32_t pValue)
{
    if (!CanWrite())
    {
        return;
    }
    if (mBinary)
    {
        unsigned char data[4];
        FbxPutU32(data, static_cast<uint32_t>(pValue), mBigEndian);
        WriteBinaryValue('I', data, 4);
    }
    else
    {
        char text[kFbxNumberTextSize];
        int length = std::snprintf(text, sizeof(text), "%" PRId32, pValue);
        WriteAsciiValue(text, static_cast<size_t>(length));
    }
    CheckStream();
}

void KFbxFieldWriter::FieldWriteLL(int64_t pValue)
{
    if (!CanWrite())
    {
        return;
    }
    if (mBinary)
    {
        unsigned char data[8];
        FbxPutU64(data, static_cast<uint64_t>(pValue), mBigEndian);
        WriteBinaryValue('L', data, 8);
    }
    else
    {
        char text[kFbxNumberTextSize];
        int length = std::snprintf(text, sizeof(text), "%" PRId64, pValue);
        WriteAsciiValue(text, static_cast<size_t>(length));
    }
    CheckStream();
}

void KFbxFieldWriter::FieldWriteF(float pValue)
{
    if (!CanWrite())
    {
        return;
    }
    if (mBinary)
    {
        uint32_t bits;
        std::memcpy(&bits, &pValue, sizeof(bits));
        unsigned char data[4];
        FbxPutU32(data, bits, mBigEndian);
        WriteBinaryValue('F', data, 4);
    }
    else
    {
        char text[kFbxNumberTextSize];
        WriteAsciiValue(text, FbxFormatFloat(pValue, text, sizeof(text)));
    }
    CheckStream();
}

void KFbxFieldWriter::FieldWriteD(double pValue)
{
    if (!CanWrite())
    {
        return;
    }
    if (mBinary)
    {
        uint64_t bits;
        std::memcpy(&bits, &pValue, sizeof(bits));
        unsigned char data[8];
        FbxPutU64(data, bits, mBigEndian);
        WriteBinaryValue('D', data, 8);
    }
    else
    {
        char text[kFbxNumberTextSize];
        WriteAsciiValue(text, FbxFormatDouble(pValue, text, sizeof(text)));
    }
    CheckStream();
}

void KFbxFieldWriter::FieldWriteC(const char* pValue)
{
    if (!CanWrite())
    {
        return;
    }
    if (pValue == nullptr)
    {
        SetError(KFbx::eInvalidData, kNullValue);
        return;
    }
    size_t length = std::strlen(pValue);
    if (mBinary)
    {
        if (length > UINT32_MAX - 5 || !AddToRecord(5 + static_cast<uint64_t>(length)))
        {
            SetError(KFbx::eInvalidData, kTooLarge);
            return;
        }
        NoteValue();
        unsigned char header[5];
        header[0] = 'S';
        FbxPutU32(header + 1, static_cast<uint32_t>(length), mBigEndian);
        if (!WriteBytes(header, sizeof(header)))
        {
            return;
        }
        // Class::Name is stored as Name, 0x00, 0x01, Class: the same length.
        const char* separator = std::strstr(pValue, "::");
        if (separator == nullptr)
        {
            // A failed write is in the error record, and nothing more is written.
            (void)WriteBytes(pValue, length);
        }
        else
        {
            static const char kPair[2] = {0, 1};
            size_t classLength = static_cast<size_t>(separator - pValue);
            // A failed write is in the error record, and nothing more is written.
            (void)(WriteBytes(separator + 2, length - classLength - 2) && WriteBytes(kPair, 2) &&
                   WriteBytes(pValue, classLength));
        }
    }
    else
    {
        // A double quote goes as "&quot;", as the modelling tools write it;
        // a line break is refused: written raw, it would end the text early
        // and leave its rest to be read as fields and braces.
        if (std::strpbrk(pValue, "\n\r") != nullptr)
        {
            SetError(KFbx::eInvalidData, kUnquotable);
            return;
        }
        bool first = mOpenField <= 1;
        NoteValue();
        if (!WriteBytes(first ? "\"" : ", \"", first ? 1 : 3))
        {
            return;
        }
        for (const char* piece = pValue; *piece != 0;)
        {
            const char* quote = std::strchr(piece, '"');
            const size_t pieceLength = quote != nullptr ? static_cast<size_t>(quote - piece) : std::strlen(piece);
            if (!WriteBytes(piece, pieceLength) || (quote != nullptr && !WriteBytes(kFbxQuoteEntity, kFbxQuoteEntityLength)))
            {
                return;
            }
            length += quote != nullptr ? kFbxQuoteEntityLength - 1 : 0;
            piece = quote != nullptr ? quote + 1 : piece + pieceLength;
        }
        if (!WriteBytes("\"", 1))
        {
            return;
        }
        // A text longer than a line wraps it all the same; counting at most a
        // line of it keeps the column from overflowing.
        mColumn += static_cast<int>(length > static_cast<size_t>(kMaxColumn) ? kMaxColumn : length) + (first ? 2 : 4);
        WrapLine();
    }
    CheckStream();
}

bool KFbxFieldWriter::FieldWriteR(uint32_t pSize)
{
    if (!CanWrite())
    {
        return false;
    }
    if (mOpenField == 0)
    {
        SetError(KFbx::eInvalidData, kFieldNotOpened);
        return false;
    }
    if (!mBinary)
    {
        return true;
    }
    if (!AddToRecord(5 + static_cast<uint64_t>(pSize)))
    {
        return false;
    }
    NoteValue();
    unsigned char header[5];
    header[0] = 'R';
    FbxPutU32(header + 1, pSize, mBigEndian);
    bool written = WriteBytes(header, sizeof(header));
    CheckStream();
    return written && mError->GetLastErrorID() == -1;
}

bool KFbxFieldWriter::FieldWriteRawBytes(const void* pBytes, uint32_t pSize)
{
    if (!CanWrite())
    {
        return false;
    }
    if (pBytes == nullptr)
    {
        SetError(KFbx::eInvalidData, kNullValue);
        return false;
    }
    if (!mBinary)
    {
        return true;
    }
    bool written = WriteBytes(pBytes, pSize);
    CheckStream();
    return written && mError->GetLastErrorID() == -1;
}

bool KFbxFieldWriter::FieldWriteRaw(const void* pBytes, uint32_t pSize)
{
    if (!mBinary)
    {
        return false;
    }
    return FieldWriteR(pSize) && FieldWriteRawBytes(pBytes, pSize);
}

void KFbxFieldWriter::FieldWriteT(KTime pTime, uint32_t pSectionVersion)
{
    if (pSectionVersion < kFbxTicksSectionVersion)
    {
        FieldWriteD(pTime.GetSecondDouble());
    }
    else
    {
        FieldWriteLL(pTime.Get());
    }
}

void KFbxFieldWriter::FieldWriteBlockBegin()
{
    if (!CanWrite())
    {
        return;
    }
    if (mDepth + 1 >= kMaxLevels)
    {
        SetError(KFbx::eInvalidData, kTooDeep);
        return;
    }
    if (mOpenField == 0)
    {
        SetError(KFbx::eInvalidData, kFieldNotOpened);
    }
    if (mBinary)
    {
        ++mRecordLevel;
        mRecords[mRecordLevel] = {-1, 0, 0};
    }
    else if (!WriteBytes(" {\n", 3))
    {
        return;
    }
    mOpenField = 0;
    ++mDepth;
    CheckStream();
}

void KFbxFieldWriter::FieldWriteBlockEnd()
{
    if (!CanWrite())
    {
        return;
    }
    if (mDepth == 0)
    {
        SetError(KFbx::eInvalidData, kNoBlock);
        return;
    }
    --mDepth;
    mOpenField = 0;
    if (mBinary)
    {
        static const unsigned char kNullRecord[kFbxNullRecordSize] = {};
        if (!CompleteRecord() || !WriteBytes(kNullRecord, sizeof(kNullRecord)))
        {
            return;
        }
        --mRecordLevel;
    }
    else
    {
        WriteIndentation();
        // A failed write is in the error record, and nothing more is written.
        (void)WriteBytes("}", 1);
    }
    CheckStream();
}

void KFbxFieldWriter::FieldWriteEnd()
{
    if (!CanWrite())
    {
        return;
    }
    if (!mBinary)
    {
        // A failed write is in the error record, and nothing more is written.
        (void)WriteBytes("\n", 1);
    }
    mOpenField = 0;
    CheckStream();
}

void KFbxFieldWriter::WriteIndentation()
{
    if (CanWrite() && !mBinary)
    {
        // A failed write is in the error record, and nothing more is written.
        (void)WriteBlanks(kIndentWidth * mDepth);
    }
}

void KFbxFieldWriter::WriteComment(const char* pText)
{
    if (mError == nullptr || mError->GetLastErrorID() != -1)
    {
        return;
    }
    if (mStream == nullptr || !mStream->IsOpen())
    {
        SetError(KFbx::eFileNotOpened, nullptr);
        return;
    }
    if (mBinary)
    {
        return;
    }
    WriteIndentation();
    if (pText != nullptr && *pText != 0 && (!WriteBytes(";", 1) || !WriteBytes(pText, std::strlen(pText))))
    {
        return;
    }
    // A failed write is in the error record, and nothing more is written.
    (void)WriteBytes("\n", 1);
    CheckStream();
}

bool KFbxFieldWriter::EndTopLevel()
{
    if (!CanWrite() || !mBinary)
    {
        return false;
    }
    // Blocks a caller left open are ended first, so that every record header
    // is filled in and the file stays readable.
    static const unsigned char kNullRecord[kFbxNullRecordSize] = {};
    bool ended = true;
    for (; ended && mRecordLevel >= 0; --mRecordLevel)
    {
        ended = CompleteRecord() && WriteBytes(kNullRecord, sizeof(kNullRecord));
    }
    Reset();
    CheckStream();
    return ended && mError->GetLastErrorID() == -1;
}
