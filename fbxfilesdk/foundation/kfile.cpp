// KFile over the runtime's FILE streams, and the UTF-8 open beneath it. On this
// system file names are UTF-8 bytes already, so only the separators change.
#include "fbxfilesdk/foundation/kfile.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kpath.h"
#include "fbxfilesdk/foundation/kplatform.h"

// Sets the holder to null before anything else, so every early return below leaves it null rather
// than holding a stale stream.
bool UTF8FileOpen(FILE** pHolder, const char* pName, const char* pMode)
{
    *pHolder = nullptr;
    if (!pName || !pMode)
    {
        return false;
    }
    KString lSystemName = GetSystemPath(pName);
    // A read takes only a regular file, told by what was opened: a FIFO or a
    // device would wait for a writer that may never come, and a folder holds
    // no bytes. (A folder is never opened for writing.)
    FILE* lStream =
        pMode[0] == 'r' ? KOpenRegularFile(lSystemName.Buffer(), pMode) : fopen(lSystemName.Buffer(), pMode);
    if (!lStream)
    {
        return false;
    }
    *pHolder = lStream;
    return true;
}

int RemoveFileUtf8(const KString& pName)
{
    KString lSystemName = GetSystemPath(pName.Buffer());
    // unlink, not remove: an empty folder of that name is not a file to delete.
    return unlink(lSystemName.Buffer()) == 0 ? 0 : -1;
}

// vsnprintf uses up the va_list it is given, so a copy is taken before the first pass in case a
// second pass is needed. For example, a 20000-character result returns 20000 from the first pass,
// which is not below 16384, so 20001 bytes are allocated and the text is formatted again from the
// copy.
KFormattedText::KFormattedText(const char* pFormat, va_list pArguments) : mText(mInline), mLength(0)
{
    mInline[0] = 0;
    if (!pFormat)
    {
        // This early return comes before va_copy, so no va_end is owed.
        return;
    }
    va_list lSecondPass;
    va_copy(lSecondPass, pArguments);
    int lLength = vsnprintf(mInline, kInlineSize, pFormat, pArguments);
    // A negative result means formatting failed; the text stays empty with length 0.
    if (lLength < 0)
    {
        mInline[0] = 0;
    }
    else if (static_cast<size_t>(lLength) < kInlineSize)
    {
        mLength = static_cast<size_t>(lLength);
    }
    else
    {
        size_t lSize = static_cast<size_t>(lLength) + 1;
        char* lText = static_cast<char*>(KMemoryAlloc(lSize));
        // The second pass must report the same length as the first, or the heap buffer is dropped.
        if (lText && vsnprintf(lText, lSize, pFormat, lSecondPass) == lLength)
        {
            mText = lText;
            mLength = static_cast<size_t>(lLength);
        }
        else
        {
            // Without memory for the whole text nothing is written rather
            // than a cut piece of it.
            KMemoryFree(lText);
            mInline[0] = 0;
        }
    }
    // Each path that ran va_copy reaches this va_end.
    va_end(lSecondPass);
}

KFormattedText::~KFormattedText()
{
    // Only a heap buffer is freed; the inline buffer is part of the object.
    if (mText != mInline)
    {
        KMemoryFree(mText);
    }
}

KFile::KFile() : mStream(nullptr), mIsOpen(false) {}

KFile::~KFile()
{
    Close();
}

bool KFile::OpenWithMode(const char* pFileName, const char* pMode)
{
    // A stream still open from an earlier call would otherwise be lost.
    Close();
    mIsOpen = UTF8FileOpen(&mStream, pFileName, pMode);
    // The name is kept even when the open failed, and a null name is stored as empty.
    mFileName = pFileName ? pFileName : "";
    return mIsOpen;
}

bool KFile::Open(const char* pFileName, int pAccess, bool pText)
{
    static const char* const kModes[] = {"r", "w", "w+", "a"};
    // The code is checked before it indexes kModes. An unknown code returns false before
    // OpenWithMode runs, so a file that is already open stays open.
    if (pAccess < kAccessRead || pAccess > kAccessAppend)
    {
        return false;
    }
    KString lMode(kModes[pAccess]);
    // For example, kAccessReadWrite with pText false gives the mode "w+b".
    lMode += pText ? "t" : "b";
    return OpenWithMode(pFileName, lMode.Buffer());
}

void KFile::Close()
{
    if (mIsOpen)
    {
        fclose(mStream);
    }
    // The stream and the flag are reset even when nothing was open, so the object always ends up
    // in the closed state.
    mStream = nullptr;
    mIsOpen = false;
}

size_t KFile::Read(void* pBuffer, size_t pCount)
{
    if (!mIsOpen || !pBuffer)
    {
        return 0;
    }
    return fread(pBuffer, 1, pCount, mStream);
}

char* KFile::ReadLine(char* pBuffer, int pSize)
{
    if (!mIsOpen)
    {
        return nullptr;
    }
    return ReadTextLine(pBuffer, pSize, mStream);
}

bool KFile::ReadExactly(void* pBuffer, size_t pCount)
{
    if (!mIsOpen)
    {
        return false;
    }
    // The start is kept so a short read can move back. If Tell reports -1, the position stays
    // where fread stopped.
    int64_t lStart = Tell();
    if (fread(pBuffer, 1, pCount, mStream) == pCount)
    {
        return true;
    }
    if (lStart >= 0)
    {
        // A successful seek also clears the end-of-file flag that the short fread set.
        SetPosition(lStart);
    }
    return false;
}

namespace {
// Reads go through a member pointer to the virtual ReadExactly, so derived streams supply their
// own bytes. With pSwap, bytes 01 02 03 04 become 04 03 02 01 before they are copied into the
// value in host order.
template <typename T>
bool ReadInteger(KFile& pFile, T* pValue, bool pSwap, bool (KFile::*pRead)(void*, size_t))
{
    unsigned char lBytes[sizeof(T)];
    if (!pValue)
    {
        return false;
    }
    if (!(pFile.*pRead)(lBytes, sizeof(T)))
    {
        *pValue = 0;
        return false;
    }
    if (pSwap)
    {
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
        {
            unsigned char lByte = lBytes[i];
            lBytes[i] = lBytes[sizeof(T) - 1 - i];
            lBytes[sizeof(T) - 1 - i] = lByte;
        }
    }
    // memcpy fills the value from the byte buffer without depending on the value's alignment.
    memcpy(pValue, lBytes, sizeof(T));
    return true;
}
} // namespace

bool KFile::ReadUInt32(uint32_t* pValue, bool pSwap)
{
    return ReadInteger(*this, pValue, pSwap, &KFile::ReadExactly);
}

bool KFile::ReadInt32(int32_t* pValue, bool pSwap)
{
    return ReadInteger(*this, pValue, pSwap, &KFile::ReadExactly);
}

bool KFile::ReadUInt16(uint16_t* pValue, bool pSwap)
{
    return ReadInteger(*this, pValue, pSwap, &KFile::ReadExactly);
}

bool KFile::ReadInt16(int16_t* pValue, bool pSwap)
{
    return ReadInteger(*this, pValue, pSwap, &KFile::ReadExactly);
}

// A single byte has no order to reverse, so swapping is always off here.
bool KFile::ReadUInt8(uint8_t* pValue)
{
    return ReadInteger(*this, pValue, false, &KFile::ReadExactly);
}

bool KFile::ReadInt8(int8_t* pValue)
{
    return ReadInteger(*this, pValue, false, &KFile::ReadExactly);
}

size_t KFile::Write(const void* pBuffer, size_t pCount)
{
    if (!mIsOpen || !pBuffer)
    {
        return 0;
    }
    return fwrite(pBuffer, 1, pCount, mStream);
}

void KFile::Seek(int pOrigin, int64_t pOffset)
{
    if (!mIsOpen)
    {
        return;
    }
    // Any origin other than current or end maps to SEEK_SET.
    int lWhence = pOrigin == kSeekCurrent ? SEEK_CUR : pOrigin == kSeekEnd ? SEEK_END : SEEK_SET;
    fseeko(mStream, static_cast<off_t>(pOffset), lWhence);
}

int64_t KFile::Tell() const
{
    if (!mIsOpen)
    {
        // A closed stream reports 0, not the -1 that a runtime failure gives.
        return 0;
    }
    return static_cast<int64_t>(ftello(mStream));
}

void KFile::SetPosition(int64_t pPosition)
{
    Seek(kSeekBegin, pPosition);
}

bool KFile::IsOpen() const
{
    return mIsOpen;
}

KString KFile::GetFileName() const
{
    return mFileName;
}

int KFile::HasError() const
{
    return mIsOpen ? ferror(mStream) : 0;
}

void KFile::Flush()
{
    if (mIsOpen)
    {
        fflush(mStream);
    }
}

bool KFile::IsEOF() const
{
    return mIsOpen && feof(mStream) != 0;
}

void KFile::Printf(const char* pFormat, ...)
{
    if (!IsOpen())
    {
        return;
    }
    va_list lArguments;
    va_start(lArguments, pFormat);
    // The whole text is formatted before anything is written, so a failed format writes 0 bytes
    // and a long one is written whole.
    KFormattedText lText(pFormat, lArguments);
    va_end(lArguments);
    Write(lText.Text(), lText.Length());
}

int KFile::Truncate(int64_t pLength)
{
    if (!mIsOpen || pLength < 0)
    {
        return -1;
    }
    // Buffered writes are pushed to the descriptor before its length changes; ftruncate works
    // below the FILE buffer.
    fflush(mStream);
    return ftruncate(fileno(mStream), static_cast<off_t>(pLength)) == 0 ? 0 : -1;
}

void* KFile::GetMemoryBuffer(size_t*)
{
    // A disk file has no memory buffer to expose.
    return nullptr;
}
