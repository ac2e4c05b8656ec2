// KEncryptedFile: the chained stream through which the tokenizer reads and
// writes the enciphered region of an encrypted binary FBX file. The region
// runs from the start position S (right after the key block) to the end of the
// file in 16-byte blocks, each enciphered on its own with AES-128, so any
// position can be read directly; positions stay plain file positions.
// The key sits in the file beside the data: this hides the content from a
// casual look and is no protection. Keys are never logged.
#ifndef FBXFILESDK_FILEIO_KENCRYPTEDFILE_H
#define FBXFILESDK_FILEIO_KENCRYPTEDFILE_H

#include <cstddef>
#include <cstdint>

#include "fbxfilesdk/fileio/kchainedfile.h"

struct evp_cipher_ctx_st;

class KEncryptedFile : public KChainedFile
{
public:
    static constexpr size_t kBlockSize = 16;
    static constexpr size_t kKeySize = 16;
    // The plain block that precedes the enciphered region and carries the key.
    static constexpr size_t kKeyBlockSize = 160;

    // Fills a key block with bytes from the system's random source; false
    // when that source fails (the block must not be used then).
    static bool MakeKeyBlock(unsigned char pKeyBlock[kKeyBlockSize]);
    // The key held in a key block.
    static void KeyFromKeyBlock(const unsigned char pKeyBlock[kKeyBlockSize], unsigned char pKey[kKeySize]);

    // A stream over pStream (deleted with this one when pOwnsStream is set)
    // whose region starts at pStartPosition. With a mode and an open stream
    // the position is the stream's and the region's end is taken from the
    // stream's length.
    KEncryptedFile(const unsigned char pKey[kKeySize], int64_t pStartPosition, KChainedFile* pStream, int pMode,
                   bool pOwnsStream);
    // Writes a block still held after writing, then deletes what it owns.
    ~KEncryptedFile() override;

    // Opens by name through the base: any non-zero access for writing (the
    // file can be read back while written), 0 for reading; the position is S.
    [[nodiscard]] bool OpenAccess(const char* pFileName, int pAccess, bool pText);
    [[nodiscard]] bool Open(const char* pFileName, int pAccess, bool pText) override;
    // Reading when the mode text holds an 'r', writing otherwise; text with a 't'.
    [[nodiscard]] bool OpenWithMode(const char* pFileName, const char* pMode) override;
    // Writes a block still held after writing, then closes the stream below.
    void Close() override;

    // Deciphered bytes from the position; stops after the last block of the
    // file, or at a block the file holds only in part.
    size_t Read(void* pBuffer, size_t pCount) override;
    // Bytes up to and including a line feed, at most pSize - 1, terminated;
    // null when a read fails before the line ends, or for pSize < 1.
    char* ReadLine(char* pBuffer, int pSize) override;
    // Enciphered bytes from the position; the block being filled is held and
    // written when another block is touched, on Flush and on Close.
    size_t Write(const void* pBuffer, size_t pCount) override;
    void Seek(int pOrigin, int64_t pOffset) override;
    // The position; -1 when the stream below cannot tell its own.
    int64_t Tell() const override;
    void SetPosition(int64_t pPosition) override;
    void Flush() override;
    // Writes the text through the enciphering Write, without its terminator.
    __attribute__((format(printf, 2, 3))) void Printf(const char* pFormat, ...) override;

    // Block arithmetic of the region.
    int64_t BlockIndexOf(int64_t pPosition) const { return (pPosition - mStartPosition) / int64_t(kBlockSize); }
    int64_t BlockPosition(int64_t pBlock) const { return mStartPosition + pBlock * int64_t(kBlockSize); }
    int64_t BlockStartOf(int64_t pPosition) const { return BlockPosition(BlockIndexOf(pPosition)); }
    size_t OffsetInBlock(int64_t pPosition) const { return size_t((pPosition - mStartPosition) % int64_t(kBlockSize)); }

private:
    static constexpr int kDirectionNone = 0;
    static constexpr int kDirectionRead = 1;
    static constexpr int kDirectionWrite = 2;

    void ResetBlocks();
    void FindLastBlock();
    // Whether the stream below already stands at pBlock after a move in pDirection.
    bool FollowsLastMove(int pDirection, int64_t pBlock) const;
    // Puts the stream below at the start of pBlock; false when it stays elsewhere.
    [[nodiscard]] bool MoveTo(int64_t pBlock);
    [[nodiscard]] bool LoadBlock(int64_t pBlock);
    [[nodiscard]] bool FlushBlock(int64_t pBlock);
    [[nodiscard]] bool FlushHeldBlock();
    [[nodiscard]] bool ReadFromBlock(int64_t pBlock, size_t pOffset, unsigned char* pDestination, size_t pCount);
    [[nodiscard]] bool WriteToBlock(int64_t pBlock, size_t pOffset, const unsigned char* pSource, size_t pCount);
    // The block walk of Read (pReadTo set) and Write (pWriteFrom set): block
    // by block from the position, which advances by the bytes moved.
    size_t MoveBytes(unsigned char* pReadTo, const unsigned char* pWriteFrom, size_t pCount);
    [[nodiscard]] bool EncipherBlock();
    [[nodiscard]] bool DecipherBlock();

    int mLastDirection;
    int64_t mPosition;
    int64_t mHeldBlock;
    // Set while the held block has bytes not yet written to the file.
    bool mHeldDirty;
    int64_t mLastBlockMoved;
    int64_t mLastBlock;
    unsigned char mPlain[kBlockSize];
    unsigned char mCipher[kBlockSize];
    evp_cipher_ctx_st* mEncipher;
    evp_cipher_ctx_st* mDecipher;
};

#endif
