// What belongs to an FBX file rather than to its scene: the header extension
// at its head, the identity records and identity blocks that tie its sections
// to its creation time, and the password lock of a section.
#include "fbxfilesdk/fileio/kfbx.h"

#include <cstring>

#include "fbxfilesdk/fileio/kchainedfile.h"
#include "fbxfilesdk/fileio/kfbxbinary.h"
#include "fbxfilesdk/fileio/kfbxfieldtree.h"

namespace {
// WriteHeaderExtension writes this as FBXHeaderVersion, and ReadHeaderExtension reads "OtherFlags"
// only from this version up. A file of header version 1002, for example, gives the camera
// resolution, the creation stamp and the creator, but no PLE flag.
constexpr int32_t kHeaderVersion = 1003;
constexpr int32_t kCameraResolutionHeaderVersion = 1000;
constexpr int32_t kTimeStampHeaderVersion = 1002;
// Written as the stamp block's "Version"; the reader fills the stamp only when that field is at
// least this.
constexpr int32_t kTimeStampVersion = 1000;
constexpr int kIdSize = 16;
// Written as "Creator" both in the header extension and by WriteFileId.
const char* const kCreator = "Korvalen scene library build 20070228";

// The two starting blocks of the identity routine: one for the identifier
// written in "FileId", one for the identity block of every section trailer.
const unsigned char kIdentifierSeed[kIdSize] = {0x3b, 0x91, 0x0e, 0xc4, 0x57, 0xa8, 0x22, 0xf3,
                                                0x6d, 0x19, 0xb0, 0x84, 0xe5, 0x4a, 0x7c, 0x2f};
// XORed with the identifier before mixing, so a trailer block depends on both the identifier and
// the stamp's digits.
const unsigned char kTrailerSeed[kIdSize] = {0xd2, 0x05, 0x68, 0xaf, 0x13, 0xce, 0x96, 0x4b,
                                             0x21, 0xfa, 0x7e, 0x30, 0x8b, 0x5c, 0xe9, 0x64};

// The password's writer form: the first character XORed with this byte, each
// further one with the stored character before it and the key text.
const unsigned char kPasswordByte = 0xa5;
const char kPasswordKey[] = "Korvalen ghosts swoop";
// sizeof counts the terminating zero, so it is taken off; character i uses key character i modulo
// this length.
constexpr int kPasswordKeyLength = int(sizeof(kPasswordKey)) - 1;

// The mask of character i of a password: the fixed byte for the first, else
// the stored character before it with the key text. Both directions use it.
unsigned char PasswordMask(const KString& pStored, int pIndex)
{
    // For i above 0 the mask needs the stored character i-1, so encoding must run left to right
    // and decoding must read masks from the unchanged stored text.
    if (pIndex == 0)
    {
        return kPasswordByte;
    }
    // The casts keep the XOR on values 0 to 255 for characters with the high bit set. For i = 1
    // the mask is stored[0] XOR key[1].
    return static_cast<unsigned char>(static_cast<unsigned char>(pStored[pIndex - 1]) ^
                                      static_cast<unsigned char>(kPasswordKey[pIndex % kPasswordKeyLength]));
}

// Its only caller passes 3; the byte is promoted to int and the cast drops the spilled bits. For
// example, 0x81 gives 0x408 | 0x04, which the cast makes 0x0C.
unsigned char RotateLeft(unsigned char pByte, int pBits)
{
    return static_cast<unsigned char>((pByte << pBits) | (pByte >> (8 - pBits)));
}

// Mixes the digit text into the block so that every output byte depends on
// every digit.
void MixDigits(unsigned char pBlock[kIdSize], const KString& pDigits)
{
    // Digit i lands in slot i modulo 16, so digit texts longer than 16 wrap and fold into the same
    // slots again.
    for (int i = 0; i < pDigits.GetLen(); ++i)
    {
        const int lSlot = i % kIdSize;
        const unsigned char lMixed = static_cast<unsigned char>(pBlock[lSlot] ^ static_cast<unsigned char>(pDigits[i]));
        // The product is taken modulo 256 by the cast; (lSlot + 15) % 16 is the slot before, so
        // slot 0 takes slot 15.
        pBlock[lSlot] = static_cast<unsigned char>(lMixed * 167u + pBlock[(lSlot + kIdSize - 1) % kIdSize] + i);
    }
    // Two in-place rounds: each byte takes the byte seven slots ahead, rotated, plus its index.
    // From j = 9 on, that byte has already been changed in the same round.
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        for (int j = 0; j < kIdSize; ++j)
        {
            pBlock[j] = static_cast<unsigned char>(pBlock[j] ^ (RotateLeft(pBlock[(j + 7) % kIdSize], 3) + j));
        }
    }
}

// The result depends only on the stamp's digit text, so the same stamp always gives the same
// identifier; WriteFileId and VerifyFileId both rely on this.
void DeriveIdentifier(const KFbxTimeStamp& pTime, unsigned char pIdentifier[kIdSize])
{
    std::memcpy(pIdentifier, kIdentifierSeed, kIdSize);
    MixDigits(pIdentifier, FormatFbxTimeStampDigits(pTime));
}

void DeriveTrailerBlock(const KFbxTimeStamp& pTime, const unsigned char pIdentifier[kIdSize],
                        unsigned char pBlock[kIdSize])
{
    for (int i = 0; i < kIdSize; ++i)
    {
        pBlock[i] = static_cast<unsigned char>(kTrailerSeed[i] ^ pIdentifier[i]);
    }
    MixDigits(pBlock, FormatFbxTimeStampDigits(pTime));
}

// Identifiers of other than 16 bytes are cut or padded with zeros.
void CopyIdentifier(const void* pBytes, size_t pSize, unsigned char pIdentifier[kIdSize])
{
    // Cleared first, so a null source gives all zeros and a 10-byte source leaves 6 zero bytes; a
    // 20-byte source is cut to 16.
    std::memset(pIdentifier, 0, kIdSize);
    if (pBytes)
    {
        std::memcpy(pIdentifier, pBytes, pSize < size_t(kIdSize) ? pSize : size_t(kIdSize));
    }
}
} // namespace

// Callers call FieldReadBlockEnd only after eBlockEntered; eNoBlock means the field has no block
// and is not an error.
KFbx::EBlockEntry KFbx::EnterFieldBlock()
{
    if (!FieldReadIsBlock())
    {
        return eNoBlock;
    }
    return FieldReadBlockBegin() ? eBlockEntered : eBlockCorrupted;
}

// Just over 100 lines: the extension's fields read in the file's order, each
// behind the header version that brings it.
bool KFbx::ReadHeaderExtension(int64_t& pPosition, KFbxFileHeaderInfo* pHeaderInfo)
{
    KFbxFieldBlock lBlock(mCurrentStream, pPosition, mBinary, mBigEndian);
    int64_t lAfter = pPosition;
    // Without the extension, nothing is read and pPosition stays as given.
    if (!lBlock.FindTopLevelField("FBXHeaderExtension", &lAfter))
    {
        return true;
    }
    if (!lBlock.Parse())
    {
        mError.SetLastErrorId(eFileCorrupted);
        return false;
    }
    // mCurrentBlock points at a local, so it is cleared again before any return that follows.
    mCurrentBlock = &lBlock;
    bool lResult = true;
    // Missing fields default to 0, so a header version of 0 skips every optional part below.
    const int32_t lHeaderVersion = FieldReadNamedI("FBXHeaderVersion", 0);
    mVersion = uint32_t(FieldReadNamedI("FBXVersion", 0));
    if (mBinary)
    {
        switch (FieldReadNamedI("EncryptionType", 0))
        {
        case 0: mEncrypted = false; break;
        case 1: mEncrypted = true; break;
        // An unknown encryption type is recorded, but the rest of the extension is still read; the
        // false result comes at the end.
        default:
            mError.SetLastError(eFileVersionNotSupportedYet, "Encryption type is not supported");
            lResult = false;
            break;
        }
    }
    if (pHeaderInfo && lHeaderVersion > kCameraResolutionHeaderVersion && FieldReadBegin("CurrentCameraResolution"))
    {
        const EBlockEntry lEntry = EnterFieldBlock();
        if (lEntry == eBlockEntered)
        {
            KFbxCameraResolution& lResolution = pHeaderInfo->mDefaultCameraResolution;
            lResolution.mCameraName = FieldReadNamedC("CameraName", "");
            lResolution.mResolutionMode = FieldReadNamedC("CameraResolutionMode", "");
            lResolution.mResolutionW = FieldReadNamedD("CameraResolutionW", 0.0);
            lResolution.mResolutionH = FieldReadNamedD("CameraResolutionH", 0.0);
            lResolution.mIsOK = true;
            FieldReadBlockEnd();
        }
        // Only a block that fails to open makes the read fail; a field without a block is skipped.
        lResult = lResult && lEntry != eBlockCorrupted;
        FieldReadEnd();
    }
    if (pHeaderInfo && lHeaderVersion >= kTimeStampHeaderVersion)
    {
        if (FieldReadBegin("CreationTimeStamp"))
        {
            const EBlockEntry lEntry = EnterFieldBlock();
            if (lEntry == eBlockEntered)
            {
                if (FieldReadNamedI("Version", 0) >= kTimeStampVersion)
                {
                    KFbxTimeStamp& lStamp = pHeaderInfo->mCreationTimeStamp;
                    lStamp.mYear = FieldReadNamedI("Year", 0);
                    lStamp.mMonth = FieldReadNamedI("Month", 0);
                    lStamp.mDay = FieldReadNamedI("Day", 0);
                    lStamp.mHour = FieldReadNamedI("Hour", 0);
                    lStamp.mMinute = FieldReadNamedI("Minute", 0);
                    lStamp.mSecond = FieldReadNamedI("Second", 0);
                    lStamp.mMillisecond = FieldReadNamedI("Millisecond", 0);
                    pHeaderInfo->mCreationTimeStampPresent = true;
                }
                FieldReadBlockEnd();
            }
            lResult = lResult && lEntry != eBlockCorrupted;
            FieldReadEnd();
        }
        // Read from header version 1002 up, even when there is no "CreationTimeStamp" field.
        pHeaderInfo->mCreator = FieldReadNamedC("Creator", "");
    }
    if (pHeaderInfo && lHeaderVersion >= kHeaderVersion && FieldReadBegin("OtherFlags"))
    {
        const EBlockEntry lEntry = EnterFieldBlock();
        if (lEntry == eBlockEntered)
        {
            // Only the value 1 sets the flag.
            pHeaderInfo->mPLE = FieldReadNamedI("FlagPLE", 0) == 1;
            FieldReadBlockEnd();
        }
        lResult = lResult && lEntry != eBlockCorrupted;
        FieldReadEnd();
    }
    mCurrentBlock = nullptr;
    if (mBinary)
    {
        // Section 0 starts where the extension's record ends; only in an
        // encrypted file does a null record (then the key block) come first.
        // In a plain file a null record there is section 0's own, empty level.
        KFbxRecordHeader lHeader;
        mCurrentStream->SetPosition(pPosition);
        if (!FbxReadRecordHeader(*mCurrentStream, mBigEndian, &lHeader))
        {
            mError.SetLastErrorId(eFileCorrupted);
            return false;
        }
        // This leaves pPosition at the start of section 0 for the caller.
        pPosition = mEncrypted ? lAfter : int64_t(lHeader.mEndOffset);
    }
    // When a failure above left no specific error (id still -1), the generic one is recorded; the
    // encryption message is kept.
    if (!lResult && mError.GetLastErrorID() == -1)
    {
        mError.SetLastErrorId(eFileCorrupted);
    }
    return lResult;
}

void KFbx::WriteNamedI(const char* pName, int32_t pValue)
{
    FieldWriteBegin(pName);
    FieldWriteI(pValue);
    FieldWriteEnd();
}

void KFbx::WriteHeaderExtension(const KFbxFileHeaderInfo* pHeaderInfo)
{
    FieldWriteBegin("FBXHeaderExtension");
    FieldWriteBlockBegin();
    WriteNamedI("FBXHeaderVersion", kHeaderVersion);
    WriteNamedI("FBXVersion", int32_t(mVersion));
    if (mBinary)
    {
        WriteNamedI("EncryptionType", mEncrypted ? 1 : 0);
    }
    // The resolution is written only when it is marked valid and has a mode. The other two blocks
    // are always written, with FlagPLE always 0.
    if (pHeaderInfo && pHeaderInfo->mDefaultCameraResolution.mIsOK &&
        !pHeaderInfo->mDefaultCameraResolution.mResolutionMode.IsEmpty())
    {
        const KFbxCameraResolution& lResolution = pHeaderInfo->mDefaultCameraResolution;
        FieldWriteBegin("CurrentCameraResolution");
        FieldWriteBlockBegin();
        FieldWriteNamedC("CameraName", lResolution.mCameraName);
        FieldWriteNamedC("CameraResolutionMode", lResolution.mResolutionMode);
        FieldWriteBegin("CameraResolutionW");
        FieldWriteD(lResolution.mResolutionW);
        FieldWriteEnd();
        FieldWriteBegin("CameraResolutionH");
        FieldWriteD(lResolution.mResolutionH);
        FieldWriteEnd();
        FieldWriteBlockEnd();
        FieldWriteEnd();
    }
    FieldWriteBegin("CreationTimeStamp");
    FieldWriteBlockBegin();
    WriteNamedI("Version", kTimeStampVersion);
    WriteNamedI("Year", mCreationTime.mYear);
    WriteNamedI("Month", mCreationTime.mMonth);
    WriteNamedI("Day", mCreationTime.mDay);
    WriteNamedI("Hour", mCreationTime.mHour);
    WriteNamedI("Minute", mCreationTime.mMinute);
    WriteNamedI("Second", mCreationTime.mSecond);
    WriteNamedI("Millisecond", mCreationTime.mMillisecond);
    FieldWriteBlockEnd();
    FieldWriteEnd();
    FieldWriteNamedC("Creator", kCreator);
    FieldWriteBegin("OtherFlags");
    FieldWriteBlockBegin();
    WriteNamedI("FlagPLE", 0);
    FieldWriteBlockEnd();
    FieldWriteEnd();
    FieldWriteBlockEnd();
    FieldWriteEnd();
}

void KFbx::WriteFileId()
{
    // Only binary files carry the raw identifier; text files get just the creation time and
    // creator.
    if (mBinary)
    {
        unsigned char lIdentifier[kIdSize];
        DeriveIdentifier(mCreationTime, lIdentifier);
        FieldWriteBegin("FileId");
        // The writer leaves a failure in the error record and then writes nothing more.
        (void)FieldWriteRaw(lIdentifier, kIdSize);
        FieldWriteEnd();
    }
    FieldWriteNamedC("CreationTime", FormatFbxTimeStamp(mCreationTime));
    FieldWriteNamedC("Creator", kCreator);
}

bool KFbx::ReadFileId()
{
    unsigned char lIdentifier[kIdSize] = {};
    bool lIdentifierFound = false;
    // The raw "FileId" comes first; when it is absent, the text of "Source" is taken byte by byte
    // as the identifier.
    if (FieldReadBegin("FileId"))
    {
        uint32_t lSize = 0;
        const void* lBytes = FieldReadR(&lSize);
        CopyIdentifier(lBytes, lSize, lIdentifier);
        lIdentifierFound = true;
        FieldReadEnd();
    }
    else if (FieldReadBegin("Source"))
    {
        const char* lText = FieldReadC();
        CopyIdentifier(lText, std::strlen(lText), lIdentifier);
        lIdentifierFound = true;
        FieldReadEnd();
    }
    bool lTimeFound = false;
    if (FieldReadBegin("CreationTime"))
    {
        // A stamp that does not parse is kept cleared, as for a file without one.
        ParseFbxTimeStamp(FieldReadC(), mCreationTime);
        lTimeFound = true;
        FieldReadEnd();
    }
    // Resets the read position so later reads in the section do not depend on which of these
    // fields were found.
    FieldReadResetPosition();
    // A file must have both an identifier and a creation time, or neither.
    if (lIdentifierFound != lTimeFound)
    {
        return false;
    }
    if (!mStrictFileIdCheck)
    {
        return true;
    }

    const int64_t lSectionEnd = FindSectionEnd(mSections[size_t(mCurrentSection)].mStart);
    if (lSectionEnd < 0)
    {
        return false;
    }
    // PeekIdentityBlock restores the position it started from, so the stream is left at the
    // section end.
    mCurrentStream->SetPosition(lSectionEnd);
    unsigned char lBlock[kIdSize];
    const int lPeeked = PeekIdentityBlock(lBlock);
    if (lIdentifierFound)
    {
        // The expected identifier is derived from the stamp just parsed, so a stamp that failed to
        // parse (left cleared) matches only an identifier derived from a cleared stamp.
        return lPeeked == kIdSize && VerifyFileId(lBlock, lIdentifier);
    }
    // Here the file has neither field. That passes unless this is the last section and bytes
    // follow its end: 5 trailing bytes after the last section fail, while any middle section
    // passes.
    const bool lLastSection = size_t(mCurrentSection) + 1 == mSections.size();
    return !(lLastSection && lPeeked > 0);
}

bool KFbx::WriteSectionTrailer()
{
    unsigned char lBlock[kIdSize];
    DeriveFileId(lBlock);
    const SectionEntry& lSection = mSections[size_t(mCurrentSection)];
    // A stream error left after the trailer is written counts as a failure too.
    if (!FbxWriteSectionTrailer(*mCurrentStream, mBigEndian, lSection.mStart, mCurrentSection == 0, lSection.mVersion,
                                lBlock) ||
        mCurrentStream->HasError())
    {
        mError.SetLastErrorId(eWriteError);
        return false;
    }
    return true;
}

// Both parts come only from mCreationTime, so it must not change between writing "FileId" and
// writing the trailers, or VerifyFileId rejects the file.
void KFbx::DeriveFileId(unsigned char pBlock[16]) const
{
    unsigned char lIdentifier[kIdSize];
    DeriveIdentifier(mCreationTime, lIdentifier);
    DeriveTrailerBlock(mCreationTime, lIdentifier, pBlock);
}

bool KFbx::VerifyFileId(const unsigned char pBlock[16], const unsigned char pIdentifier[16]) const
{
    unsigned char lExpected[kIdSize];
    DeriveIdentifier(mCreationTime, lExpected);
    // The trailer block is checked only after the identifier matches the stamp.
    if (std::memcmp(lExpected, pIdentifier, kIdSize) != 0)
    {
        return false;
    }
    DeriveTrailerBlock(mCreationTime, pIdentifier, lExpected);
    return std::memcmp(lExpected, pBlock, kIdSize) == 0;
}

int KFbx::PeekIdentityBlock(unsigned char pBlock[16])
{
    const int64_t lPosition = mCurrentStream->Tell();
    // Returns the count actually read: 0 at the end of the stream, and fewer than 16 close to it.
    const size_t lRead = mCurrentStream->Read(pBlock, kIdSize);
    mCurrentStream->SetPosition(lPosition);
    return int(lRead);
}

void KFbx::ReadPasswordFields()
{
    mPasswordLocked = false;
    mStoredPassword.Clear();
    // "Param2a" is tried only when "NodeId" is absent; the section is locked only when one of them
    // is present.
    if (FieldReadBegin("NodeId") || FieldReadBegin("Param2a"))
    {
        mStoredPassword = FieldReadC();
        mPasswordLocked = true;
        FieldReadEnd();
    }
    FieldReadResetPosition();
}

bool KFbx::CheckPassword(const char* pPassword)
{
    if (!mPasswordLocked)
    {
        return true;
    }
    // A stored text can turn back into a password holding a zero character,
    // which no given text matches: the lengths are compared too.
    const KString lPassword = PasswordFromStored();
    // A locked section rejects a null password.
    if (!pPassword || size_t(lPassword.GetLen()) != std::strlen(pPassword) || lPassword != pPassword)
    {
        return false;
    }
    // A match unlocks, so later calls return true for any text.
    mPasswordLocked = false;
    return true;
}

// Example with stored "AB": character 0 becomes 'A' XOR the fixed byte, and character 1 becomes
// 'B' XOR ('A' XOR key[1]).
KString KFbx::PasswordFromStored() const
{
    KString lPassword(mStoredPassword);
    for (int i = 0; i < mStoredPassword.GetLen(); ++i)
    {
        lPassword[i] =
            static_cast<char>(static_cast<unsigned char>(mStoredPassword[i]) ^ PasswordMask(mStoredPassword, i));
    }
    return lPassword;
}

KString KFbx::PasswordToStored(const char* pPassword)
{
    // A null password becomes an empty stored text. The masks equal those PasswordFromStored
    // computes, so XOR turns each form back into the other.
    KString lStored(pPassword ? pPassword : "");
    for (int i = 0; i < lStored.GetLen(); ++i)
    {
        // The characters before i are already in their stored form.
        lStored[i] = static_cast<char>(static_cast<unsigned char>(lStored[i]) ^ PasswordMask(lStored, i));
    }
    return lStored;
}
