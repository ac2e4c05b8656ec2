// KMemoryFile: a KFile whose bytes live in a caller's buffer, which may grow
// while it is written. The FBX tokenizer writes in-memory blocks through it and
// reads files handed over as bytes; it never opens a disk file.
#ifndef FBXFILESDK_FILEIO_KMEMORYFILE_H
#define FBXFILESDK_FILEIO_KMEMORYFILE_H

#include "fbxfilesdk/foundation/kfile.h"

class KMemoryFile : public KFile
{
public:
    // A memory stream never grows past this many bytes: a write that would
    // end beyond it fails whole.
    static constexpr int64_t kMaxSize = int64_t(1) << 31;

    KMemoryFile();
    ~KMemoryFile() override;

    // A memory stream has no disk file: these fail and leave the name empty.
    [[nodiscard]] bool OpenWithMode(const char* pFileName, const char* pMode) override;
    [[nodiscard]] bool Open(const char* pFileName, int pAccess, bool pText) override;
    // Adopts pBuffer and its pSize bytes as the stream's content, at position
    // 0; false for a null buffer or a size outside 0 to kMaxSize. The buffer
    // stays the caller's; a growable one must come from the library's
    // allocator, since writes reallocate it, and is taken back through
    // GetMemoryBuffer before Close.
    [[nodiscard]] bool Open(void* pBuffer, size_t pSize, bool pGrowable);
    // Forgets buffer, size and position; frees nothing.
    void Close() override;

    size_t Read(void* pBuffer, size_t pCount) override;
    // Bytes up to and including the first LF, at most pSize - 1 of them, NUL
    // terminated; null at the end of the data.
    char* ReadLine(char* pBuffer, int pSize) override;
    // A stream that is not growable writes what fits; a growable one first
    // grows by its size or by what is missing, whichever is more, and zeroes
    // the added room. A write that would pass kMaxSize, or whose growth finds
    // no memory, writes nothing.
    size_t Write(const void* pBuffer, size_t pCount) override;
    // Targets outside 0 to size are clamped to them; an unknown origin gives 0.
    void Seek(int pOrigin, int64_t pOffset) override;
    int64_t Tell() const override;
    // Ignored outside 0 to size.
    void SetPosition(int64_t pPosition) override;
    bool IsOpen() const override;
    int HasError() const override { return 0; }
    void Flush() override {}
    bool IsEOF() const override;
    // The buffer (it moves as the stream grows) and the stream's size, which
    // counts the growth room beyond the bytes written.
    void* GetMemoryBuffer(size_t* pSize) override;

    bool IsGrowable() const { return mGrowable; }

protected:
    [[nodiscard]] bool ReadExactly(void* pBuffer, size_t pCount) override;

private:
    size_t ReadBytes(void* pBuffer, size_t pCount, bool pAllOrNothing);
    [[nodiscard]] bool Grow(size_t pCount);

    char* mBuffer;
    int64_t mSize;
    int64_t mPosition;
    bool mGrowable;
};

#endif
