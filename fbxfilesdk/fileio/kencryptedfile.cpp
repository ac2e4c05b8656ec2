// KEncryptedFile: the block walk of reads and writes over the enciphered
// region, one 16-byte block held in plain at a time, and the AES-128 block
// transform from libcrypto.
#include "fbxfilesdk/fileio/kencryptedfile.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
// Where the key lies inside the key block; the other bytes are filler.
constexpr size_t kKeyOffset = 48;

EVP_CIPHER_CTX* MakeCipher(const unsigned char* pKey, bool pEncipher)
{
    EVP_CIPHER_CTX* lContext = EVP_CIPHER_CTX_new();
    if (!lContext)
    {
        return nullptr;
    }
    // One block at a time with no chaining and no padding: every block of the
    // region is transformed on its own.
    if (EVP_CipherInit_ex(lContext, EVP_aes_128_ecb(), nullptr, pKey, nullptr, pEncipher ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(lContext, 0) != 1)
    {
        EVP_CIPHER_CTX_free(lContext);
        return nullptr;
    }
    return lContext;
}

bool TransformBlock(EVP_CIPHER_CTX* pContext, const unsigned char* pIn, unsigned char* pOut)
{
    int lLength = 0;
    return pContext &&
           EVP_CipherUpdate(pContext, pOut, &lLength, pIn, static_cast<int>(KEncryptedFile::kBlockSize)) == 1 &&
           lLength == static_cast<int>(KEncryptedFile::kBlockSize);
}
} // namespace

bool KEncryptedFile::MakeKeyBlock(unsigned char pKeyBlock[kKeyBlockSize])
{
    return RAND_bytes(pKeyBlock, static_cast<int>(kKeyBlockSize)) == 1;
}

void KEncryptedFile::KeyFromKeyBlock(const unsigned char pKeyBlock[kKeyBlockSize], unsigned char pKey[kKeySize])
{
    memcpy(pKey, pKeyBlock + kKeyOffset, kKeySize);
}

KEncryptedFile::KEncryptedFile(const unsigned char pKey[kKeySize], int64_t pStartPosition, KChainedFile* pStream,
                               int pMode, bool pOwnsStream)
    : KChainedFile(pStartPosition, pStream, pMode, pOwnsStream), mLastDirection(kDirectionNone),
      mPosition(pStartPosition), mHeldBlock(-1), mHeldDirty(false), mLastBlockMoved(-1), mLastBlock(-1),
      mEncipher(MakeCipher(pKey, true)), mDecipher(MakeCipher(pKey, false))
{
    memset(mPlain, 0, sizeof mPlain);
    memset(mCipher, 0, sizeof mCipher);
    if (pMode != kModeClosed && pStream && pStream->IsOpen())
    {
        mPosition = pStream->Tell();
        // A region created for writing starts empty, whatever lies past the
        // start: a stream in memory counts the whole room it has grown as its
        // length, and a block of that room taken as written would be read
        // back, short, before the first write into it.
        if (pMode != kModeWrite)
        {
            FindLastBlock();
        }
    }
}

KEncryptedFile::~KEncryptedFile()
{
    if (IsOpen())
    {
        // Nobody is left to tell: a block that cannot be written is lost, as
        // a plain file's buffered bytes are when its last write fails.
        (void)FlushHeldBlock();
    }
    EVP_CIPHER_CTX_free(mEncipher);
    EVP_CIPHER_CTX_free(mDecipher);
}

void KEncryptedFile::ResetBlocks()
{
    mLastDirection = kDirectionNone;
    mPosition = mStartPosition;
    mHeldBlock = -1;
    mHeldDirty = false;
    mLastBlockMoved = -1;
    mLastBlock = -1;
}

bool KEncryptedFile::OpenAccess(const char* pFileName, int pAccess, bool pText)
{
    ResetBlocks();
    if (!KChainedFile::Open(pFileName, pAccess != 0 ? KFile::kAccessReadWrite : KFile::kAccessRead, pText))
    {
        return false;
    }
    FindLastBlock();
    KChainedFile::SetPosition(mStartPosition);
    return true;
}

bool KEncryptedFile::Open(const char* pFileName, int pAccess, bool pText)
{
    return OpenAccess(pFileName, pAccess, pText);
}

bool KEncryptedFile::OpenWithMode(const char* pFileName, const char* pMode)
{
    bool lRead = pMode && strchr(pMode, 'r');
    bool lText = pMode && strchr(pMode, 't');
    return OpenAccess(pFileName, lRead ? KFile::kAccessRead : KFile::kAccessWrite, lText);
}

void KEncryptedFile::Close()
{
    if (IsOpen())
    {
        // Close answers nothing; a failed block write is lost as in the destructor.
        (void)FlushHeldBlock();
    }
    mHeldBlock = -1;
    mHeldDirty = false;
    KChainedFile::Close();
}

void KEncryptedFile::FindLastBlock()
{
    int64_t lNoted = KChainedFile::Tell();
    KChainedFile::Seek(KFile::kSeekEnd, 0);
    int64_t lLength = KChainedFile::Tell();
    KChainedFile::SetPosition(lNoted);
    mLastBlock = lLength <= mStartPosition ? -1 : BlockIndexOf(lLength - 1);
}

bool KEncryptedFile::EncipherBlock()
{
    return TransformBlock(mEncipher, mPlain, mCipher);
}

bool KEncryptedFile::DecipherBlock()
{
    return TransformBlock(mDecipher, mCipher, mPlain);
}

bool KEncryptedFile::FollowsLastMove(int pDirection, int64_t pBlock) const
{
    // -1 means no block moved, which must not pass for block 0's predecessor.
    return mLastDirection == pDirection && mLastBlockMoved >= 0 && mLastBlockMoved == pBlock - 1;
}

bool KEncryptedFile::MoveTo(int64_t pBlock)
{
    // A memory stream ignores a position past its end: the block would then
    // be read from, or written over, whatever the stream stands at.
    KChainedFile::SetPosition(BlockPosition(pBlock));
    return KChainedFile::Tell() == BlockPosition(pBlock);
}

bool KEncryptedFile::LoadBlock(int64_t pBlock)
{
    if (pBlock > mLastBlock)
    {
        memset(mPlain, 0, sizeof mPlain);
        return true;
    }
    // Blocks read one after the other need no seek in between.
    if ((!FollowsLastMove(kDirectionRead, pBlock) && !MoveTo(pBlock)) ||
        KChainedFile::Read(mCipher, kBlockSize) != kBlockSize || !DecipherBlock())
    {
        mLastDirection = kDirectionNone;
        mLastBlockMoved = -1;
        return false;
    }
    mLastDirection = kDirectionRead;
    mLastBlockMoved = pBlock;
    return true;
}

bool KEncryptedFile::FlushBlock(int64_t pBlock)
{
    if (!EncipherBlock())
    {
        return false;
    }
    if ((!FollowsLastMove(kDirectionWrite, pBlock) && !MoveTo(pBlock)) ||
        KChainedFile::Write(mCipher, kBlockSize) != kBlockSize)
    {
        mLastDirection = kDirectionNone;
        mLastBlockMoved = -1;
        return false;
    }
    mLastDirection = kDirectionWrite;
    mLastBlockMoved = pBlock;
    if (pBlock > mLastBlock)
    {
        mLastBlock = pBlock;
    }
    return true;
}

bool KEncryptedFile::FlushHeldBlock()
{
    if (!mHeldDirty)
    {
        return true;
    }
    if (!FlushBlock(mHeldBlock))
    {
        return false;
    }
    mHeldDirty = false;
    return true;
}

bool KEncryptedFile::ReadFromBlock(int64_t pBlock, size_t pOffset, unsigned char* pDestination, size_t pCount)
{
    if (pBlock > mLastBlock && !(pBlock == mHeldBlock && mHeldDirty))
    {
        return false;
    }
    if (pBlock != mHeldBlock)
    {
        // A block written and still held goes to the file before the plain
        // buffer is reused for another block.
        if (!FlushHeldBlock())
        {
            return false;
        }
        mHeldBlock = -1;
        if (!LoadBlock(pBlock))
        {
            return false;
        }
        mHeldBlock = pBlock;
    }
    memcpy(pDestination, mPlain + pOffset, pCount);
    return true;
}

bool KEncryptedFile::WriteToBlock(int64_t pBlock, size_t pOffset, const unsigned char* pSource, size_t pCount)
{
    if (pBlock != mHeldBlock)
    {
        if (!FlushHeldBlock())
        {
            return false;
        }
        mHeldBlock = -1;
        // A write that covers the whole block needs nothing of it from the file.
        if ((pOffset != 0 || pCount != kBlockSize) && !LoadBlock(pBlock))
        {
            return false;
        }
        mHeldBlock = pBlock;
    }
    memcpy(mPlain + pOffset, pSource, pCount);
    mHeldDirty = true;
    return true;
}

size_t KEncryptedFile::MoveBytes(unsigned char* pReadTo, const unsigned char* pWriteFrom, size_t pCount)
{
    size_t lDone = 0;
    while (lDone < pCount && mPosition >= mStartPosition)
    {
        size_t lOffset = OffsetInBlock(mPosition);
        size_t lStep = kBlockSize - lOffset;
        if (lStep > pCount - lDone)
        {
            lStep = pCount - lDone;
        }
        int64_t lBlock = BlockIndexOf(mPosition);
        bool lMoved = pReadTo ? ReadFromBlock(lBlock, lOffset, pReadTo + lDone, lStep)
                              : WriteToBlock(lBlock, lOffset, pWriteFrom + lDone, lStep);
        if (!lMoved)
        {
            break;
        }
        lDone += lStep;
        mPosition += static_cast<int64_t>(lStep);
    }
    return lDone;
}

size_t KEncryptedFile::Read(void* pBuffer, size_t pCount)
{
    if (!pBuffer || pCount == 0 || !IsOpen())
    {
        return 0;
    }
    return MoveBytes(static_cast<unsigned char*>(pBuffer), nullptr, pCount);
}

char* KEncryptedFile::ReadLine(char* pBuffer, int pSize)
{
    if (!pBuffer || pSize < 1)
    {
        return nullptr;
    }
    int lStored = 0;
    while (lStored < pSize - 1)
    {
        char lChar = 0;
        if (Read(&lChar, 1) != 1)
        {
            pBuffer[lStored] = 0;
            return nullptr;
        }
        pBuffer[lStored++] = lChar;
        if (lChar == '\n')
        {
            break;
        }
    }
    pBuffer[lStored] = 0;
    return pBuffer;
}

size_t KEncryptedFile::Write(const void* pBuffer, size_t pCount)
{
    if (!pBuffer || pCount == 0 || !IsOpen())
    {
        return 0;
    }
    return MoveBytes(nullptr, static_cast<const unsigned char*>(pBuffer), pCount);
}

void KEncryptedFile::Seek(int pOrigin, int64_t pOffset)
{
    if (!IsOpen())
    {
        return;
    }
    int64_t lBase = 0;
    if (pOrigin == KFile::kSeekCurrent)
    {
        lBase = mPosition;
    }
    else if (pOrigin == KFile::kSeekEnd)
    {
        // The end counts a block still held after writing. Seek answers
        // nothing: a block that cannot be written is lost, as on Flush.
        (void)FlushHeldBlock();
        KChainedFile::Seek(KFile::kSeekEnd, 0);
        lBase = KChainedFile::Tell();
    }
    int64_t lTarget = 0;
    if (!__builtin_add_overflow(lBase, pOffset, &lTarget))
    {
        SetPosition(lTarget);
    }
}

int64_t KEncryptedFile::Tell() const
{
    if (!IsOpen())
    {
        return 0;
    }
    return KChainedFile::Tell() == -1 ? -1 : mPosition;
}

void KEncryptedFile::SetPosition(int64_t pPosition)
{
    // The block of any position kept must end within 64 bits, so that the
    // reads and writes that walk it cannot overflow.
    if (!IsOpen() || pPosition < 0 || pPosition > INT64_MAX - int64_t(kBlockSize))
    {
        return;
    }
    KChainedFile::Flush();
    KChainedFile::SetPosition(pPosition);
    mLastBlockMoved = -1;
    if (!HasError())
    {
        mPosition = pPosition;
    }
}

void KEncryptedFile::Flush()
{
    // Flush answers nothing, as the plain file's does.
    (void)FlushHeldBlock();
    KChainedFile::Flush();
}

void KEncryptedFile::Printf(const char* pFormat, ...)
{
    va_list lArguments;
    va_start(lArguments, pFormat);
    KFormattedText lText(pFormat, lArguments);
    va_end(lArguments);
    Write(lText.Text(), lText.Length());
}
