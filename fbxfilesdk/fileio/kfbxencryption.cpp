// The enciphered and CRC-checked forms of a KFbx project: the key block that
// precedes the enciphered region, the stream laid over the root to read or
// write that region, and the CRC check an open may ask for.
#include "fbxfilesdk/fileio/kfbx.h"

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kcrcfile.h"
#include "fbxfilesdk/fileio/kencryptedfile.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"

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
    mCurrentStream = new KEncryptedFile(lKey, mRootStream->Tell(), mRootStream, KChainedFile::kModeRead, true);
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
