// KFbxFieldWriter: writes FBX fields one at a time to a stream, as binary
// records whose headers are completed once their extent is known, or as
// indented ASCII lines. KFbx keeps one and points it at its current stream.
#ifndef FBXFILESDK_FILEIO_KFBXFIELDWRITER_H
#define FBXFILESDK_FILEIO_KFBXFIELDWRITER_H

#include <cstddef>
#include <cstdint>

#include "fbxfilesdk/fileio/kfbxbinary.h"

#include "fbxfilesdk/foundation/ktime.h"

class KChainedFile;
class KErrorState;

class KFbxFieldWriter
{
public:
    // Levels of nested blocks a file may hold; deeper writes are refused.
    static constexpr int kMaxLevels = 200;
    static constexpr int kMaxNameLength = kFbxMaxNameLength;

    KFbxFieldWriter();

    // Later writes go to pStream in the given form and record their errors in
    // pError (the tokenizer's table). Without a stream or an error state nothing
    // is written; on a stream that is not pWritable every write fails with a
    // write error, as one on a file opened for reading does.
    void Bind(KChainedFile* pStream, bool pBinary, bool pBigEndian, KErrorState* pError, bool pWritable);
    // Forgets every open field, pending record and nesting level.
    void Reset();

    void FieldWriteBegin(const char* pFieldName);
    void FieldWriteCH(char pValue);
    void FieldWriteI(int32_t pValue);
    void FieldWriteLL(int64_t pValue);
    void FieldWriteF(float pValue);
    void FieldWriteD(double pValue);
    void FieldWriteC(const char* pValue);
    [[nodiscard]] bool FieldWriteR(uint32_t pSize);
    [[nodiscard]] bool FieldWriteRawBytes(const void* pBytes, uint32_t pSize);
    [[nodiscard]] bool FieldWriteRaw(const void* pBytes, uint32_t pSize);
    // Seconds below section version 2001, ticks from there on.
    void FieldWriteT(KTime pTime, uint32_t pSectionVersion);
    void FieldWriteBlockBegin();
    void FieldWriteBlockEnd();
    void FieldWriteEnd();
    void WriteIndentation();
    void WriteComment(const char* pText);

    // Binary only: ends any block left open, completes the last record of the
    // top level, writes the null record that closes it and forgets the
    // writer's state.
    [[nodiscard]] bool EndTopLevel();

    int GetOpenFieldCount() const { return mOpenField; }
    int GetDepth() const { return mDepth; }

private:
    struct RecordEntry
    {
        int64_t mStart; // -1 while no record was begun at the level
        uint32_t mValueCount;
        uint32_t mListLength;
    };

    // False (doing nothing) when an error is pending or the stream is closed.
    bool CanWrite() const;
    // Records error 11 when the stream reports a failure.
    void CheckStream();
    void SetError(int pCode, const char* pMessage);
    // All bytes or error 11.
    [[nodiscard]] bool WriteBytes(const void* pBytes, size_t pCount);
    [[nodiscard]] bool WriteBlanks(int pCount);
    // Fills in the header of the pending record of the current level.
    [[nodiscard]] bool CompleteRecord();
    // Counts a value of the open field; error 10 when none is open.
    void NoteValue();
    // Adds a value of pValueSize bytes to the pending record; false when the
    // record's value list would pass 4 GiB.
    [[nodiscard]] bool AddToRecord(uint64_t pValueSize);
    void WriteBinaryValue(char pCode, const unsigned char* pData, uint32_t pDataSize);
    // Writes a value's text after a comma unless it is the field's first.
    void WriteAsciiValue(const char* pText, size_t pLength);
    // Starts a continuation line once the column passes the line width.
    void WrapLine();

    KChainedFile* mStream;
    KErrorState* mError;
    bool mWritable;
    bool mBinary;
    bool mBigEndian;
    int mOpenField;
    int mRecordLevel;
    RecordEntry mRecords[kMaxLevels];
    int mDepth;
    int mContinuationIndent;
    int mColumn;
};

#endif
