// KChainedFile: one link of the stream chain that the FBX tokenizer reads and
// writes through. A link forwards every operation to an inner link (a filtering
// stream such as KCrcFile or KEncryptedFile derives from it) or, at the bottom,
// to the end file it creates when opened: a KFile on disk or a KMemoryFile.
#ifndef FBXFILESDK_FILEIO_KCHAINEDFILE_H
#define FBXFILESDK_FILEIO_KCHAINEDFILE_H

#include <cstddef>
#include <cstdint>

// The access codes and seek origins are those of KFile.
#include "fbxfilesdk/foundation/kfile.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KChainedFile
{
public:
    // Modes of a link.
    static constexpr int kModeClosed = 0;
    static constexpr int kModeRead = 1;
    static constexpr int kModeWrite = 2;

    // pStartPosition is kept for derived streams; pInner is deleted with this
    // link when pOwnsInner is set.
    KChainedFile(int64_t pStartPosition, KChainedFile* pInner, int pMode, bool pOwnsInner);
    virtual ~KChainedFile();
    KChainedFile(const KChainedFile&) = delete;
    KChainedFile& operator=(const KChainedFile&) = delete;

    // The opens go to the inner link; without one a new end file replaces the
    // previous one. Mode on success: OpenMemory reading (also when the memory
    // is then written), OpenWithMode reading when the mode text holds an 'r',
    // Open reading for access code 0; writing otherwise. Closed on failure.
    [[nodiscard]] virtual bool OpenMemory(void* pBuffer, size_t pSize, bool pGrowable);
    [[nodiscard]] virtual bool OpenWithMode(const char* pFileName, const char* pMode);
    [[nodiscard]] virtual bool Open(const char* pFileName, int pAccess, bool pText);
    // Closes the inner link or the end file; the end file itself is kept
    // until the next open or the destructor.
    virtual void Close();

    // Each forwards to the inner link, else to the end file, with the meaning
    // of the KFile operation of the same name; before any open they do
    // nothing and answer 0, null or false.
    virtual size_t Read(void* pBuffer, size_t pCount);
    [[nodiscard]] virtual char* ReadLine(char* pBuffer, int pSize);
    virtual size_t Write(const void* pBuffer, size_t pCount);
    virtual void Seek(int pOrigin, int64_t pOffset);
    virtual int64_t Tell() const;
    virtual void SetPosition(int64_t pPosition);
    virtual bool IsOpen() const;
    virtual int HasError() const;
    virtual void Flush();
    virtual bool IsEOF() const;
    // Formats the text whole and hands it to the forwarding target's Write,
    // so filtering links see it as ordinary bytes.
    virtual void Printf(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));
    virtual int Truncate(int64_t pLength);

    // The end file's buffer and size when it is a memory stream; null (pSize
    // untouched) for a disk file or before any open.
    void* GetMemoryBuffer(size_t* pSize);
    int GetMode() const { return mMode; }

protected:
    int64_t mStartPosition;
    KChainedFile* mInner;
    int mMode;
    bool mOwnsInner;
    KMemoryOwner<KFile> mEndFile;
};

#endif
