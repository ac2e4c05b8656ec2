// KFbx: the tokenizer through which every FBX reader and writer touches one
// file. It owns the stream chain, the section table and the parsed field tree
// of the open section; readers walk the tree field by field, writers produce
// binary records or ASCII lines one field at a time.
#ifndef FBXFILESDK_FILEIO_KFBX_H
#define FBXFILESDK_FILEIO_KFBX_H

#include <cstdint>

#include "fbxfilesdk/fileio/kfbxfieldwriter.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"

class KChainedFile;
class KFbxFieldBlock;
class KFbxFieldInstance;

class KFbx
{
public:
    // Codes of the tokenizer's error table.
    enum EError
    {
        eFileCorrupted = 0,
        eFileVersionNotSupportedYet = 1,
        eFileVersionNotSupportedAnymore = 2,
        eFileNotOpened = 3,
        eFileNotCreated = 4,
        eDirectoryNotCreated = 5,
        eCrcCheckFailed = 6,
        eSectionNotFound = 7,
        eOperationCanceled = 8,
        eCountError = 9,
        eInvalidData = 10,
        eWriteError = 11,
        eReadError = 12,
        eErrorCount = 13
    };

    // ------------------------------------------------------------------
    // Project: construction, opening, sections, closing, errors.
    // ------------------------------------------------------------------
    KFbx();
    virtual ~KFbx();
    KFbx(const KFbx&) = delete;
    KFbx& operator=(const KFbx&) = delete;

    // Version of section pIndex; 0 outside the section table.
    uint32_t GetSectionVersion(int pIndex) const;

    KErrorState& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    // ------------------------------------------------------------------
    // Field interface: reading the open section's field tree.
    // ------------------------------------------------------------------

    // Makes the field of that name (any letter case) current and rewinds the
    // values of the instance at its read cursor; false when absent or when all
    // its instances were read.
    bool FieldReadBegin(const char* pFieldName);
    // As FieldReadBegin, at instance pInstance.
    bool FieldReadBeginAt(const char* pFieldName, int pInstance);
    // Field pFieldIndex of the block (in name order) at instance pInstance.
    bool FieldReadBeginIndex(int pFieldIndex, int pInstance);
    // Moves the current field on to its next instance.
    void FieldReadEnd();
    bool FieldReadIsBlock();
    // Enters the nested block of the current instance; a block that cannot be
    // parsed records "File is corrupted" and stays current.
    bool FieldReadBlockBegin();
    // Returns to the parent block and frees the level left.
    void FieldReadBlockEnd();
    // Rewinds the current block: first field, every read cursor at 0.
    void FieldReadResetPosition();
    int FieldGetCount();
    int FieldGetInstanceCount(const char* pFieldName);
    // Name of field pFieldIndex in name order; the empty text outside the block.
    const char* FieldGetName(int pFieldIndex);
    int FieldReadGetCount();
    // Values not yet taken; negative once reads went past the last value.
    int FieldReadGetRemain();
    char FieldReadGetType();

    // Each read takes the value at the cursor and moves on, also past the last
    // value, where the type's zero is read.
    char FieldReadCH();
    const char* FieldReadC();
    int32_t FieldReadI();
    int64_t FieldReadLL();
    float FieldReadF();
    double FieldReadD();
    // Raw bytes and their size; null and 0 for text values and empty ones.
    const void* FieldReadR(uint32_t* pSize);
    KTime FieldReadT();
    void FieldReadDn(double* pValue, int pCount);

    // Whole-field reads: the default when the field is absent.
    char FieldReadNamedB(const char* pFieldName, char pDefault);
    const char* FieldReadNamedC(const char* pFieldName, const char* pDefault);
    int32_t FieldReadNamedI(const char* pFieldName, int32_t pDefault);
    int64_t FieldReadNamedLL(const char* pFieldName, int64_t pDefault);
    double FieldReadNamedD(const char* pFieldName, double pDefault);
    void FieldReadNamedDn(const char* pFieldName, double* pValue, const double* pDefault, int pCount);
    KTime FieldReadNamedT(const char* pFieldName);
    void FieldReadNamedTS(const char* pFieldName, KTime& pStart, KTime& pStop);

    // ------------------------------------------------------------------
    // Field interface: writing. Once an error is pending nothing is written.
    // ------------------------------------------------------------------
    void FieldWriteBegin(const char* pFieldName);
    void FieldWriteCH(char pValue);
    void FieldWriteI(int32_t pValue);
    void FieldWriteLL(int64_t pValue);
    void FieldWriteF(float pValue);
    void FieldWriteD(double pValue);
    void FieldWriteC(const char* pValue);
    // The header of a raw value of pSize bytes, which FieldWriteRawBytes follows.
    bool FieldWriteR(uint32_t pSize);
    bool FieldWriteRawBytes(const void* pBytes, uint32_t pSize);
    bool FieldWriteRaw(const void* pBytes, uint32_t pSize);
    // Seconds in a section older than version 2001, ticks from there on.
    void FieldWriteT(KTime pTime);
    void FieldWriteTS(KTime pStart, KTime pStop);
    void FieldWriteBlockBegin();
    void FieldWriteBlockEnd();
    void FieldWriteEnd();
    void FieldWriteNamedC(const char* pFieldName, const KString& pValue);
    void WriteIndentation();
    void WriteComment(const char* pText);

protected:
    // The writer over the current stream and file form.
    KFbxFieldWriter& Writer();
    // The current field's instance at its read cursor, or null.
    KFbxFieldInstance* CurrentInstance() const;

    // ------------------------------------------------------------------
    // State shared by the project and the field interface.
    // ------------------------------------------------------------------
    uint32_t mVersion;
    bool mBinary;
    bool mBigEndian;
    KChainedFile* mRootStream;
    KChainedFile* mCurrentStream;
    int mCurrentSection;
    bool mWriting;
    KErrorState mError;

    // Top level of the open section (owned by the section) and the block
    // being read; nested levels are owned by their parent block.
    KFbxFieldBlock* mSectionBlock;
    KFbxFieldBlock* mCurrentBlock;
    // Record, nesting and ASCII layout state of the field writer.
    KFbxFieldWriter mFieldWriter;

    // ------------------------------------------------------------------
    // Project state.
    // ------------------------------------------------------------------
};

#endif
