// KChainedFile: forwarding of stream operations down the chain and the end
// file made at the bottom link's open.
#include "fbxfilesdk/fileio/kchainedfile.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "fbxfilesdk/fileio/kmemoryfile.h"
#include "fbxfilesdk/foundation/kfile.h"

KChainedFile::KChainedFile(int64_t pStartPosition, KChainedFile* pInner, int pMode, bool pOwnsInner)
    : mStartPosition(pStartPosition), mInner(pInner), mMode(pMode), mOwnsInner(pOwnsInner)
{
}

// The inner link is deleted only when it was passed with pOwnsInner set; otherwise whoever created
// it must keep it alive past this link and delete it.
KChainedFile::~KChainedFile()
{
    if (mOwnsInner)
    {
        delete mInner;
    }
}

bool KChainedFile::OpenMemory(void* pBuffer, size_t pSize, bool pGrowable)
{
    bool lOpened = false;
    if (mInner)
    {
        lOpened = mInner->OpenMemory(pBuffer, pSize, pGrowable);
    }
    else
    {
        // The old end file is freed before the new one is asked for, so that
        // a limit scope never sees the two held at once.
        mEndFile.reset();
        // The nothrow allocation yields null instead of throwing, so an out-of-memory open ends as
        // a failed open with the mode closed.
        KMemoryFile* lMemory = new (std::nothrow) KMemoryFile;
        mEndFile.reset(lMemory);
        // The && skips Open when the allocation failed, and a failed Open leaves the unopened
        // memory file held as the end file until the next open.
        lOpened = lMemory && lMemory->Open(pBuffer, pSize, pGrowable);
    }
    // Success always means read mode here, even for a growable buffer that is then written, so
    // KCrcFile::Close appends no CRC over a memory stream opened this way.
    mMode = lOpened ? kModeRead : kModeClosed;
    return lOpened;
}

bool KChainedFile::OpenWithMode(const char* pFileName, const char* pMode)
{
    bool lOpened = false;
    if (mInner)
    {
        lOpened = mInner->OpenWithMode(pFileName, pMode);
    }
    else
    {
        mEndFile.reset();
        // As in OpenMemory, the previous end file is released first and a failed allocation
        // becomes a closed link.
        mEndFile.reset(new (std::nothrow) KFile);
        lOpened = mEndFile && mEndFile->OpenWithMode(pFileName, pMode);
    }
    // "r+b" counts as reading: the tokenizer opens files it may update so.
    mMode = !lOpened ? kModeClosed : (pMode && strchr(pMode, 'r')) ? kModeRead : kModeWrite;
    return lOpened;
}

bool KChainedFile::Open(const char* pFileName, int pAccess, bool pText)
{
    bool lOpened = false;
    if (mInner)
    {
        lOpened = mInner->Open(pFileName, pAccess, pText);
    }
    else
    {
        mEndFile.reset();
        mEndFile.reset(new (std::nothrow) KFile);
        lOpened = mEndFile && mEndFile->Open(pFileName, pAccess, pText);
    }
    // Only KFile::kAccessRead gives read mode; every other access code, such as one for writing or
    // updating, gives write mode.
    mMode = !lOpened ? kModeClosed : pAccess == KFile::kAccessRead ? kModeRead : kModeWrite;
    return lOpened;
}

void KChainedFile::Close()
{
    if (mInner)
    {
        mInner->Close();
    }
    else if (mEndFile)
    {
        mEndFile->Close();
    }
    // The mode is closed even when no end file or inner link existed, so a later Close through
    // KCrcFile does nothing extra.
    mMode = kModeClosed;
}

size_t KChainedFile::Read(void* pBuffer, size_t pCount)
{
    // An open on a link with an inner link never creates an end file, so each forwarder reaches
    // mEndFile only at the bottom link.
    return mInner ? mInner->Read(pBuffer, pCount) : mEndFile ? mEndFile->Read(pBuffer, pCount) : 0;
}

char* KChainedFile::ReadLine(char* pBuffer, int pSize)
{
    return mInner ? mInner->ReadLine(pBuffer, pSize) : mEndFile ? mEndFile->ReadLine(pBuffer, pSize) : nullptr;
}

size_t KChainedFile::Write(const void* pBuffer, size_t pCount)
{
    return mInner ? mInner->Write(pBuffer, pCount) : mEndFile ? mEndFile->Write(pBuffer, pCount) : 0;
}

void KChainedFile::Seek(int pOrigin, int64_t pOffset)
{
    if (mInner)
    {
        mInner->Seek(pOrigin, pOffset);
    }
    else if (mEndFile)
    {
        mEndFile->Seek(pOrigin, pOffset);
    }
}

int64_t KChainedFile::Tell() const
{
    // Before any open this answers 0, the same as an open stream at its start.
    return mInner ? mInner->Tell() : mEndFile ? mEndFile->Tell() : 0;
}

void KChainedFile::SetPosition(int64_t pPosition)
{
    if (mInner)
    {
        mInner->SetPosition(pPosition);
    }
    else if (mEndFile)
    {
        mEndFile->SetPosition(pPosition);
    }
}

bool KChainedFile::IsOpen() const
{
    return mInner ? mInner->IsOpen() : mEndFile && mEndFile->IsOpen();
}

int KChainedFile::HasError() const
{
    return mInner ? mInner->HasError() : mEndFile ? mEndFile->HasError() : 0;
}

void KChainedFile::Flush()
{
    if (mInner)
    {
        mInner->Flush();
    }
    else if (mEndFile)
    {
        mEndFile->Flush();
    }
}

bool KChainedFile::IsEOF() const
{
    return mInner ? mInner->IsEOF() : mEndFile && mEndFile->IsEOF();
}

void KChainedFile::Printf(const char* pFormat, ...)
{
    va_list lArguments;
    va_start(lArguments, pFormat);
    // The whole text is formatted before the target is chosen, so it reaches the target in one
    // Write.
    KFormattedText lText(pFormat, lArguments);
    va_end(lArguments);
    if (mInner)
    {
        mInner->Write(lText.Text(), lText.Length());
    }
    else if (mEndFile)
    {
        mEndFile->Write(lText.Text(), lText.Length());
    }
}

int KChainedFile::Truncate(int64_t pLength)
{
    // -1 reports that there was nothing to truncate, because no open has happened.
    return mInner ? mInner->Truncate(pLength) : mEndFile ? mEndFile->Truncate(pLength) : -1;
}

void* KChainedFile::GetMemoryBuffer(size_t* pSize)
{
    // Only mEndFile is checked, so a link above the bottom, which never has an end file, answers
    // null even when the bottom link is a memory stream.
    return mEndFile ? mEndFile->GetMemoryBuffer(pSize) : nullptr;
}
