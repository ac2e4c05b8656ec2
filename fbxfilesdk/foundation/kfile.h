// KFile: the stream over one disk file that the library's file access builds
// on, opened through the runtime's buffered file functions with a UTF-8 name.
// The path utilities test existence through it; the FBX file layer derives its
// memory and chained streams (fileio/) from it. Positions are 64-bit.
#ifndef FBXFILESDK_FOUNDATION_KFILE_H
#define FBXFILESDK_FOUNDATION_KFILE_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fbxfilesdk/foundation/kstring.h"

// Opens pName (UTF-8, either separator) with the runtime's mode text and stores
// the stream in pHolder (null on failure). A reading mode opens only a regular
// file, at once, whatever stands under the name (a FIFO, a device, a folder).
bool UTF8FileOpen(FILE** pHolder, const char* pName, const char* pMode);
// Deletes the file named pName (UTF-8, either separator); 0 on success.
int RemoveFileUtf8(const KString& pName);

// Printf-style text formatted whole: short texts stay in an inline buffer,
// longer ones get a buffer of their own, so no output is ever cut.
class KFormattedText
{
public:
    KFormattedText(const char* pFormat, va_list pArguments);
    ~KFormattedText();
    KFormattedText(const KFormattedText&) = delete;
    KFormattedText& operator=(const KFormattedText&) = delete;

    // The text without its terminator; empty when formatting failed.
    const char* Text() const { return mText; }
    size_t Length() const { return mLength; }

private:
    static constexpr size_t kInlineSize = 16384;
    char mInline[kInlineSize];
    char* mText;
    size_t mLength;
};

class KFile
{
public:
    // Access codes of Open: "r", "w", "w+" and "a".
    static constexpr int kAccessRead = 0;
    static constexpr int kAccessWrite = 1;
    static constexpr int kAccessReadWrite = 2;
    static constexpr int kAccessAppend = 3;
    // Origins of Seek; any other value counts as the beginning.
    static constexpr int kSeekBegin = 0;
    static constexpr int kSeekCurrent = 1;
    static constexpr int kSeekEnd = 2;

    KFile();
    // Closes the file when it is open.
    virtual ~KFile();
    KFile(const KFile&) = delete;
    KFile& operator=(const KFile&) = delete;

    // Opens the file with the mode and remembers the name whatever the outcome;
    // true when the file is open. A file still open is closed first.
    [[nodiscard]] virtual bool OpenWithMode(const char* pFileName, const char* pMode);
    // Opens with the mode of the access code followed by "t" (text) or "b";
    // false for an unknown code.
    [[nodiscard]] virtual bool Open(const char* pFileName, int pAccess, bool pText);
    // Nothing happens when the file is not open.
    virtual void Close();

    // Every operation below does nothing and answers 0, null or false on a
    // closed stream (Truncate answers -1).
    virtual size_t Read(void* pBuffer, size_t pCount);
    // One line of at most pSize - 1 characters with its LF, CR or CR LF end;
    // null at the end of the file.
    [[nodiscard]] virtual char* ReadLine(char* pBuffer, int pSize);
    // Integer reads take all their bytes or none: on a short read the value is
    // 0, the position does not move and the answer is false. With pSwap the
    // bytes are taken in reverse order.
    [[nodiscard]] bool ReadUInt32(uint32_t* pValue, bool pSwap);
    [[nodiscard]] bool ReadInt32(int32_t* pValue, bool pSwap);
    [[nodiscard]] bool ReadUInt16(uint16_t* pValue, bool pSwap);
    [[nodiscard]] bool ReadInt16(int16_t* pValue, bool pSwap);
    [[nodiscard]] bool ReadUInt8(uint8_t* pValue);
    [[nodiscard]] bool ReadInt8(int8_t* pValue);
    virtual size_t Write(const void* pBuffer, size_t pCount);
    // Moves to pOffset from the origin (kSeekBegin, kSeekCurrent, kSeekEnd).
    virtual void Seek(int pOrigin, int64_t pOffset);
    // The position; -1 when the runtime cannot tell it.
    virtual int64_t Tell() const;
    virtual void SetPosition(int64_t pPosition);
    virtual bool IsOpen() const;
    // The name given to the last open; empty before any.
    virtual KString GetFileName() const;
    // Non-zero once a read or write of the stream failed.
    virtual int HasError() const;
    virtual void Flush();
    virtual bool IsEOF() const;
    // Writes the formatted text whole through Write.
    virtual void Printf(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));
    // Sets the file's length; 0 on success, -1 when not open or on failure.
    virtual int Truncate(int64_t pLength);
    // The bytes of a memory stream and their count; null for a disk file,
    // whose pSize is left untouched.
    virtual void* GetMemoryBuffer(size_t* pSize);

protected:
    // Reads exactly pCount bytes, or moves nothing and answers false.
    [[nodiscard]] virtual bool ReadExactly(void* pBuffer, size_t pCount);

    FILE* mStream;
    bool mIsOpen;
    KString mFileName;
};

#endif
