// KFbx: the tokenizer through which every FBX reader and writer touches one
// file. It owns the stream chain, the section table and the parsed field tree
// of the open section; readers walk the tree field by field, writers produce
// binary records or ASCII lines one field at a time.
#ifndef FBXFILESDK_FILEIO_KFBX_H
#define FBXFILESDK_FILEIO_KFBX_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "fbxfilesdk/fileio/kfbxfieldwriter.h"
#include "fbxfilesdk/fileio/kfbxfileheaderinfo.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/kstringkeytable.h"
#include "fbxfilesdk/foundation/kstringlist.h"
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

    // Version of section pIndex; 0 outside the section table. Inline: every
    // time value of an ASCII file asks for it.
    uint32_t GetSectionVersion(int pIndex) const
    {
        return pIndex >= 0 && size_t(pIndex) < mSections.size() ? mSections[size_t(pIndex)].mVersion : 0;
    }

    KErrorState& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    // ------------------------------------------------------------------
    // Field interface: reading the open section's field tree.
    // ------------------------------------------------------------------

    // Makes the field of that name (any letter case) current and rewinds the
    // values of the instance at its read cursor; false when absent or when all
    // its instances were read.
    [[nodiscard]] bool FieldReadBegin(const char* pFieldName);
    // As FieldReadBegin, at instance pInstance.
    [[nodiscard]] bool FieldReadBeginAt(const char* pFieldName, int pInstance);
    // Field pFieldIndex of the block (in name order) at instance pInstance.
    [[nodiscard]] bool FieldReadBeginIndex(int pFieldIndex, int pInstance);
    // Moves the current field on to its next instance.
    void FieldReadEnd();
    bool FieldReadIsBlock();
    // Enters the nested block of the current instance; true when it became
    // the current block, which FieldReadBlockEnd then leaves. False leaves the
    // current block as it was; a block too deep or unreadable also records
    // "File is corrupted".
    [[nodiscard]] bool FieldReadBlockBegin();
    // Returns to the parent block and frees the level left.
    void FieldReadBlockEnd();
    // Reads the nested block of the current instance without entering it:
    // each instance of its field pFieldName (any letter case) goes to pVisit
    // in order, its values at their start, and the level is freed before
    // the answer. An ASCII level is read a line at a time, each instance
    // freed once pVisit returns. False, with what FieldReadBlockBegin would
    // record, when the block cannot be read: what pVisit was handed then
    // came from a damaged block, which the caller drops.
    [[nodiscard]] bool FieldReadBlockEach(const char* pFieldName,
                                          const std::function<void(KFbxFieldInstance&)>& pVisit);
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
    void FieldReadIn(int32_t* pValue, int pCount);
    // pItemCount items of pWidth values each, as FieldReadDn gives them,
    // decoded straight into items of pStride doubles: item i's values go to
    // pItems + i * pStride on, and the doubles after them are left alone.
    void FieldReadDnItems(double* pItems, int pItemCount, int pWidth, int pStride);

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
    [[nodiscard]] bool FieldWriteR(uint32_t pSize);
    [[nodiscard]] bool FieldWriteRawBytes(const void* pBytes, uint32_t pSize);
    [[nodiscard]] bool FieldWriteRaw(const void* pBytes, uint32_t pSize);
    // Seconds in a section older than version 2001, ticks from there on.
    void FieldWriteT(KTime pTime);
    void FieldWriteTS(KTime pStart, KTime pStop);
    void FieldWriteBlockBegin();
    void FieldWriteBlockEnd();
    void FieldWriteEnd();
    void FieldWriteNamedC(const char* pFieldName, const KString& pValue);
    // A field of one integer.
    void WriteNamedI(const char* pName, int32_t pValue);
    void WriteIndentation();
    void WriteComment(const char* pText);

    // The current field's instance at its read cursor, or null: a reader of a
    // long value list takes the values from it without a field look-up each.
    KFbxFieldInstance* CurrentInstance() const;

protected:
    // The writer over the current stream and file form.
    KFbxFieldWriter& Writer();
    // The name of the current field of the current block; "" when none.
    const char* CurrentFieldName() const;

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
    // Project: files, streams and memory, sections, versions.
    // ------------------------------------------------------------------
public:
    // How the file was opened.
    enum EOpenMode
    {
        eOpenedForReading = 0,
        eCreatedForWriting = 1,
        eOpenedForUpdate = 2
    };

    // Empties the object: flags, version 6100, no stream, no texts, no sections.
    void Reset();
    // Closes what is open, clears the error state and puts a fresh, unopened
    // root stream in place.
    void ProjectReset();

    // Opens the file that ProjectFilePath(pName) names (anything there but a
    // regular file is refused, without waiting). Files are opened for
    // reading only unless pForUpdate asks to write identity records or a
    // summary back into them; a file that cannot be written is then still
    // read. pHeaderInfo (may be null) receives what the header extension tells.
    [[nodiscard]] bool ProjectOpen(const char* pName, bool pCheckCrc, bool pOpenMainSection,
                                   KFbxFileHeaderInfo* pHeaderInfo, bool pForUpdate = false);
    // The file that ProjectOpen(pName) opens: pName completed with ".fbx",
    // or the "Project.txt" (else "Project.bin") of the "<name>.fbd" folder
    // beside it when that folder exists. Empty for a null name.
    static KString ProjectFilePath(const char* pName);
    // As ProjectOpen for the name as given, without the project folder; a file
    // without a recognisable header is read as ASCII of version 1000.
    [[nodiscard]] bool ProjectOpenStream(const char* pName, bool pCheckCrc, bool pOpenMainSection,
                                         KFbxFileHeaderInfo* pHeaderInfo, bool pForUpdate = false);
    // Starts a file on the current stream, which the caller opened for writing.
    [[nodiscard]] bool ProjectCreate(KFbxFileHeaderInfo* pHeaderInfo);
    // Starts a file in a growable memory buffer from KMemoryAlloc. The
    // project takes the buffer over (its stream may move it while growing):
    // ProjectClose hands it back, or frees it when nobody asks for it.
    [[nodiscard]] bool ProjectCreateOnMemory(void* pBuffer, size_t pSize, bool pBinary, bool pEncrypted,
                                             KFbxFileHeaderInfo* pHeaderInfo);

    // Section 0 is the main section; ProjectOpenSection(i) opens the i-th
    // section after it. Only one section is open at a time.
    [[nodiscard]] bool ProjectOpenSectionAt(int pIndex);
    [[nodiscard]] bool ProjectOpenMainSection() { return ProjectOpenSectionAt(0); }
    [[nodiscard]] bool ProjectOpenSection(int pIndex) { return ProjectOpenSectionAt(pIndex + 1); }
    // Begins writing a new section of a binary file that is being created, or
    // of a plain one opened for update; with pReplaceLast the last section
    // after the main one is cut off and written anew.
    [[nodiscard]] bool ProjectCreateSection(bool pReplaceLast);
    // Closing cannot fail: both answer true, and a write that fails on the
    // way is left in the error record.
    bool ProjectCloseSection();
    // Closes everything; for a file written into memory, pBuffer and pSize
    // (both given) receive the buffer and its size, growth room included,
    // which the caller then frees with KMemoryFree. Safe on an unopened object.
    bool ProjectClose(void** pBuffer = nullptr, size_t* pSize = nullptr);

    int GetLastSectionIndex() const;
    int GetCurrentSectionIndex() const { return mCurrentSection; }
    // Versions other than 6100 and 5800 become 6100.
    static void ValidateWriteVersion(KFbxFileHeaderInfo* pHeaderInfo);

    uint32_t GetVersion() const { return mVersion; }
    int GetOpenMode() const { return mOpenMode; }
    bool IsBinary() const { return mBinary; }
    bool IsBigEndian() const { return mBigEndian; }
    bool IsEncrypted() const { return mEncrypted; }
    bool IsVersion2000OrMore() const { return mVersion2000; }
    const KString& GetFolder() const { return mFolder; }
    const KString& GetNamePassed() const { return mNamePassed; }
    const KString& GetFileNamePart() const { return mFileNamePart; }
    const KString& GetFullPath() const { return mFullPath; }

    // ------------------------------------------------------------------
    // Header extension, file identity and password lock.
    // ------------------------------------------------------------------
    [[nodiscard]] bool ReadHeaderExtension(int64_t& pPosition, KFbxFileHeaderInfo* pHeaderInfo);
    void WriteHeaderExtension(const KFbxFileHeaderInfo* pHeaderInfo);
    // "FileId" (binary files), "CreationTime" and "Creator" of the section
    // being written.
    void WriteFileId();
    // The identity check of the open binary section: by default the records
    // only have to be both present or both absent, so that files of other
    // writers open; a strict check also verifies the identity block.
    [[nodiscard]] bool ReadFileId();
    void SetStrictFileIdCheck(bool pStrict) { mStrictFileIdCheck = pStrict; }
    // The identity block, padding, footer and tag that close a written section.
    [[nodiscard]] bool WriteSectionTrailer();
    void DeriveFileId(unsigned char pBlock[16]) const;
    bool VerifyFileId(const unsigned char pBlock[16], const unsigned char pIdentifier[16]) const;
    // Reads 16 bytes at the position and returns to it; the count read.
    int PeekIdentityBlock(unsigned char pBlock[16]);

    const KFbxTimeStamp& GetCreationTime() const { return mCreationTime; }

    void ReadPasswordFields();
    bool IsPasswordLocked() const { return mPasswordLocked; }
    // True for an unlocked file; a locked one is unlocked by its password.
    [[nodiscard]] bool CheckPassword(const char* pPassword);
    KString PasswordFromStored() const;
    // The writer's form of a password, which PasswordFromStored turns back.
    static KString PasswordToStored(const char* pPassword);
    // Runs the CRC check of an encrypted binary file.
    [[nodiscard]] bool CheckCrc();

    // ------------------------------------------------------------------
    // Media folders and embedded files.
    // ------------------------------------------------------------------

    // The folder named like the file with pSuffix for its extension, ending
    // in "/"; "" when it is missing and pCreate is false. A folder that
    // cannot be created sets error 5 and is still answered.
    void CreateSideFolder(KString& pPath, bool pCreate, const char* pSuffix);
    void GetMediaFolder(KString& pPath, bool pCreate) { CreateSideFolder(pPath, pCreate, ".fbm"); }
    void GetDataFolder(KString& pPath, bool pCreate) { CreateSideFolder(pPath, pCreate, ".fbd"); }
    // The path relative to the file's folder; valid until the next call.
    const char* ResolveFileFolderPath(const char* pPath);
    // The name joined to the file's folder; valid until the next call.
    const char* GetFileFolderPath(const char* pName);
    // pFolder + pBaseName, or pFolder + N + "/" + pBaseName with the first N
    // whose path no extraction of this read used; false when none is left.
    [[nodiscard]] bool MakeUniqueMediaPath(const char* pFolder, const char* pBaseName, KString& pPath, bool pCreate);
    // Writes the raw value at the current value cursor into a new file
    // inside the media folder (or pFolder, or the process's private folder),
    // never over an existing file; on success the names receive the file's
    // path and that path relative to the file's folder. pCreated (may be
    // null) tells whether this call wrote the file.
    [[nodiscard]] virtual bool FieldReadEmbeddedFile(KString& pFileName, KString& pRelativeFileName,
                                                     const char* pFolder, bool* pCreated);
    bool WasMediaExtracted() const { return mMediaExtracted; }
    // Set while the caller extracts a file it will rewrite: one that goes to
    // the private folder, which other reads take files from as soon as they
    // are there, is written into a staging folder of its own beside its
    // final place instead, and appears there only through PublishMedia.
    void SetMediaRewrite(bool pRewrite) { mMediaRewrite = pRewrite; }
    // Whether the last extraction's file waits in a staging folder.
    bool IsMediaStaged() const { return !mMediaStage.IsEmpty(); }
    // Puts the staged file, under the name pPath the rewrite left it, in its
    // final place, where it is never replaced: the file another read put
    // there first is taken instead. pPath then names the file, and pCreated
    // (may be null) tells whether this call put it there. Where no link can
    // be made the file stays, whole, at its staged name. Nothing changes when
    // no file is staged.
    virtual void PublishMedia(KString& pPath, bool* pCreated);
    // An extracted file of this read now lives at pNewPath: repeats of it
    // come there, and no later extraction takes that path.
    void MoveMediaPath(const char* pPath, const char* pNewPath);
    // Counts pBytes more against what one read may write beside the file
    // (embedded files and their rewritten forms alike), a bound that grows
    // with the file's size; false, counting nothing, when they do not fit.
    [[nodiscard]] bool TakeMediaBytes(int64_t pBytes);

protected:
    enum EBlockEntry
    {
        eNoBlock,
        eBlockEntered,
        eBlockCorrupted
    };
    // Enters the nested block of the current field, telling a field without
    // one from a block that could not be entered.
    EBlockEntry EnterFieldBlock();
    // Records that the nested block of the current field cannot be read in.
    void NoteUnreadableBlock();

private:
    // The steps of ReadHeaderExtension. Reads the nested block of the field
    // pName with pRead when the field is there; false only when its block is
    // there but cannot be entered.
    template <typename Read>
    [[nodiscard]] bool ReadOptionalBlock(const char* pName, Read pRead);
    // Binary files only: false, with the error set, for an unknown type.
    [[nodiscard]] bool ReadEncryptionType();
    // The camera resolution, time stamp, creator and flags the header's
    // version holds; false when one of their blocks cannot be entered.
    [[nodiscard]] bool ReadHeaderInfo(int32_t pHeaderVersion, KFbxFileHeaderInfo& pHeaderInfo);
    // Moves pPosition, at the extension's record, to where section 0 starts.
    [[nodiscard]] bool FindSectionZero(int64_t pAfterExtension, int64_t& pPosition);
    [[nodiscard]] bool ProjectOpenCommon(bool pCheckCorruption, bool pCheckCrc, bool pOpenMainSection,
                                         KFbxFileHeaderInfo* pHeaderInfo);
    // Opens the root stream on the full path for reading, or for update
    // first when pForUpdate is set; the open mode follows. Only a regular
    // file opens; a failure sets error 3 with the path.
    [[nodiscard]] bool OpenRootStream(bool pForUpdate);
    // Swaps the disk file under the root stream of a file opened for reading
    // for the file's bytes in one buffer (mFileBuffer), at the same position;
    // a file without memory for it stays on the disk.
    void ReadFileIntoMemory();
    void FreeSectionTree();
    // Appends a section at the current position and starts writing it.
    [[nodiscard]] bool AppendSection();
    // Starts writing the last section of the table with its identity
    // records; on failure its entry is removed and nothing is written.
    [[nodiscard]] bool BeginLastSectionWrite();
    // Writes the identity records of section 0 into a file opened for update
    // that has none, when its section 0 really ends the file.
    void WriteMissingFileId();
    // Position right after the null record that closes the top level of the
    // section starting at pStart; -1 when the level does not hold.
    int64_t FindSectionEnd(int64_t pStart);
    // False when the file has no footer at its end although section 0
    // (starting at pStart) is followed by a trailer up to its footer: the file
    // was cut in that footer or after it. A top level whose end cannot be
    // found is left to the parse to refuse.
    bool HasWholeTrailer(int64_t pStart);
    // The code with its text followed by the full path.
    void SetErrorWithPath(int pCode, const char* pText);
    // The key block and the enciphering stream of an encrypted file, read at
    // the position or written there.
    [[nodiscard]] bool OpenEncryptedStream();
    [[nodiscard]] bool CreateEncryptedStream();

    int mOpenMode;
    bool mVersion2000;
    bool mEncrypted;
    KString mFolder;
    KString mNamePassed;
    KString mFileNamePart;
    KString mFullPath;
    struct SectionEntry
    {
        uint32_t mStart;
        uint32_t mVersion;
    };
    std::vector<SectionEntry> mSections;
    KFbxTimeStamp mCreationTime;
    bool mPasswordLocked;
    KString mStoredPassword;
    // The steps of FieldReadEmbeddedFile. The folder an embedded file goes
    // to: pFolder (made when missing), else the model's media folder, else ""
    // for the private one.
    KString ChooseMediaFolder(const char* pFolder);
    enum EMediaPlacement
    {
        eMediaWritten,
        eMediaFound,
        eMediaNotPlaced
    };
    // Writes the file under a new name in pFolder, or in the private folder
    // when that fails and no file is at the name; pPath receives the file
    // written, or one found there that stands in for it: the one at the name
    // in pFolder, or one of the same bytes in the private folder.
    EMediaPlacement PlaceEmbeddedFile(const KString& pFolder, const KString& pBaseName, const void* pBytes,
                                      uint32_t pSize, KString& pPath);
    // The private folder's file of these bytes: <private>/<SHA-256 of the
    // bytes>/<base name>, written whole or taken as another read left it.
    EMediaPlacement PlacePrivateMedia(const KString& pBaseName, const void* pBytes, uint32_t pSize, KString& pPath);
    // Sets pPath to an existing file that stands in for one not written.
    [[nodiscard]] bool FindMediaStandIn(const KString& pFileName, const KString& pRelativeFileName, KString& pPath);
    // Every name an extraction of this read met or wrote (the value is one
    // past the index of the path it came to), how many files and bytes were
    // written, the process's private folder for media that cannot go beside
    // the file, as this read found it, whether the caller will rewrite what
    // it extracts, and the staging folder of a file waiting to be published.
    void ResetMedia();
    // Writes the bytes whole as pBaseName into a new staging folder inside
    // pSystemFolder (a system path ending in "/"), counted against the read's
    // bounds; pStaged receives the file's path.
    [[nodiscard]] bool StageMediaFile(const KString& pSystemFolder, const KString& pBaseName, const void* pBytes,
                                      uint32_t pSize, KString& pStaged);
    // Writes a new file at pPath, which appears there whole or not at all
    // (on a file system without links, written at its name as it goes).
    [[nodiscard]] bool WriteMediaFile(const KString& pPath, const void* pBytes, uint32_t pSize);
    const KString& GetMediaTempFolder();
    void NoteMediaPath(const KString& pName, const KString& pPath);
    KStringKeyTable mMediaNames;
    KStringList mMediaPaths;
    int mMediaFileCount;
    int64_t mMediaBytes;
    bool mMediaExtracted;
    KString mMediaTempFolder;
    bool mMediaRewrite = false;
    KString mMediaStage;
    KString mScratchPath;
    // The parsed top level of section 0, kept while the project is open.
    KFbxFieldBlock* mKeptSection0;
    bool mStrictFileIdCheck;
    // The bytes of a file opened for reading, which the root stream reads;
    // owned here and freed by Reset.
    void* mFileBuffer;
};

#endif
