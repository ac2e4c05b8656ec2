// The enciphered and CRC-checked forms of a KFbx project: the key block that
// precedes the enciphered region, the stream laid over the root to read or
// write that region, and the CRC check an open may ask for.
#include "fbxfilesdk/fileio/kfbx.h"

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kcrcfile.h"
#include "fbxfilesdk/fileio/kencryptedfile.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"

namespace {
// The CRC a file may carry after its enciphered region.
constexpr int64_t kCrcSize = 4;
} // namespace

bool KFbx::CheckCrc()
{
    if (mOpenMode == eCreatedForWriting || !mRootStream || !mRootStream->IsOpen() || !mBinary || !mEncrypted)
    {
        return true;
    }
    KCrcFile lCheck(0, mRootStream, KChainedFile::kModeRead, false);
    const int64_t lPosition = mRootStream->Tell();
    const bool lPassed = lCheck.Check();
    mRootStream->SetPosition(lPosition);
    if (!lPassed)
    {
        mError.SetLastErrorId(eCrcCheckFailed);
    }
    return lPassed;
}

bool KFbx::OpenEncryptedStream()
{
    unsigned char lKeyBlock[KEncryptedFile::kKeyBlockSize];
    if (!FbxReadExact(*mRootStream, lKeyBlock, sizeof(lKeyBlock)))
    {
        SetErrorWithPath(eFileCorrupted, "File is corrupted");
        return false;
    }
    unsigned char lKey[KEncryptedFile::kKeySize];
    KEncryptedFile::KeyFromKeyBlock(lKeyBlock, lKey);
    const int64_t lStart = mRootStream->Tell();
    mCurrentStream = new KEncryptedFile(lKey, lStart, mRootStream, KChainedFile::kModeRead, true);
    // The writer fills the region with whole blocks and ends it with the
    // section's footer, which only a CRC may follow: a region cut short lacks
    // one or the other, even where the cut leaves every record it kept whole.
    const int64_t lSize = FbxStreamSize(*mCurrentStream);
    const int64_t lTail = lSize >= lStart ? (lSize - lStart) % int64_t(KEncryptedFile::kBlockSize) : -1;
    uint32_t lDistance = 0;
    uint32_t lVersion = 0;
    int64_t lFooter = 0;
    if ((lTail != 0 && lTail != kCrcSize) ||
        !FbxReadFooter(*mCurrentStream, mBigEndian, lSize - lTail, &lDistance, &lVersion, &lFooter))
    {
        SetErrorWithPath(eFileCorrupted, "File is corrupted");
        return false;
    }
    mCurrentStream->SetPosition(lStart);
    return true;
}

bool KFbx::CreateEncryptedStream()
{
    unsigned char lKeyBlock[KEncryptedFile::kKeyBlockSize];
    if (!KEncryptedFile::MakeKeyBlock(lKeyBlock) || !FbxWriteExact(*mRootStream, lKeyBlock, sizeof(lKeyBlock)))
    {
        return false;
    }
    unsigned char lKey[KEncryptedFile::kKeySize];
    KEncryptedFile::KeyFromKeyBlock(lKeyBlock, lKey);
    mCurrentStream = new KEncryptedFile(lKey, mRootStream->Tell(), mRootStream, KChainedFile::kModeWrite, true);
    return true;
}
