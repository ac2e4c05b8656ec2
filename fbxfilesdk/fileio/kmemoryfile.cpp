// KMemoryFile: reads, writes and growth of a stream over a memory buffer.
#include "fbxfilesdk/fileio/kmemoryfile.h"

#include <algorithm>
#include <cstring>

#include "fbxfilesdk/foundation/kmemory.h"

// A new stream starts closed with a null buffer, so reads, writes, seeks and ReadLine do nothing
// until Open adopts a buffer.
KMemoryFile::KMemoryFile() : mBuffer(nullptr), mSize(0), mPosition(0), mGrowable(false) {}

KMemoryFile::~KMemoryFile()
{
    Close();
}

bool KMemoryFile::OpenWithMode(const char*, const char*)
{
    return false;
}

bool KMemoryFile::Open(const char*, int, bool)
{
    return false;
}

bool KMemoryFile::Open(void* pBuffer, size_t pSize, bool pGrowable)
{
    // A zero size is accepted and gives an open stream that is already at its end.
    if (!pBuffer || pSize > static_cast<size_t>(kMaxSize))
    {
        return false;
    }
    mBuffer = static_cast<char*>(pBuffer);
    mSize = static_cast<int64_t>(pSize);
    mPosition = 0;
    mGrowable = pGrowable;
    return true;
}

void KMemoryFile::Close()
{
    // mGrowable is left as it is; the next Open sets it again.
    mBuffer = nullptr;
    mSize = 0;
    mPosition = 0;
}

size_t KMemoryFile::ReadBytes(void* pBuffer, size_t pCount, bool pAllOrNothing)
{
    if (!pBuffer || !mBuffer)
    {
        return 0;
    }
    // Seek and SetPosition keep the position within 0 to mSize, so this difference is never
    // negative. For example, with size 10, position 7 and a request for 5 bytes, 3 are copied; in
    // all-or-nothing mode the call returns 0 and the position does not move.
    size_t lLeft = static_cast<size_t>(mSize - mPosition);
    if (pCount > lLeft)
    {
        if (pAllOrNothing)
        {
            return 0;
        }
        pCount = lLeft;
    }
    if (pCount > 0)
    {
        memcpy(pBuffer, mBuffer + mPosition, pCount);
    }
    mPosition += static_cast<int64_t>(pCount);
    return pCount;
}

size_t KMemoryFile::Read(void* pBuffer, size_t pCount)
{
    return ReadBytes(pBuffer, pCount, false);
}

bool KMemoryFile::ReadExactly(void* pBuffer, size_t pCount)
{
    // Reading 0 bytes from an open stream succeeds without moving.
    return mBuffer && ReadBytes(pBuffer, pCount, true) == pCount;
}

char* KMemoryFile::ReadLine(char* pBuffer, int pSize)
{
    if (!mBuffer || !pBuffer || pSize < 1 || mPosition >= mSize)
    {
        return nullptr;
    }
    const char* lStart = mBuffer + mPosition;
    // pSize - 1 keeps a byte for the NUL. With pSize 5 and 10 bytes left, an LF at offset 1 copies
    // 2 bytes; with no LF in the first 4, 4 bytes are copied and the NUL goes at index 4.
    const int64_t lRoom = std::min(static_cast<int64_t>(pSize - 1), mSize - mPosition);
    const char* lFeed = static_cast<const char*>(std::memchr(lStart, '\n', static_cast<size_t>(lRoom)));
    const int64_t lCopied = lFeed ? lFeed - lStart + 1 : lRoom;
    std::memcpy(pBuffer, lStart, static_cast<size_t>(lCopied));
    pBuffer[lCopied] = 0;
    mPosition += lCopied;
    return pBuffer;
}

bool KMemoryFile::Grow(size_t pCount)
{
    int64_t lAvailable = mSize - mPosition;
    // The position never passes mSize, which never passes kMaxSize, so this difference is never
    // negative. A write that passes this check always fits, even after the new size is capped at
    // kMaxSize below.
    if (pCount > static_cast<size_t>(kMaxSize - mPosition))
    {
        return false;
    }
    int64_t lNeed = static_cast<int64_t>(pCount) - lAvailable + 1;
    // Example: size 8, position 6 and count 10 give 2 available and a need of 9, so the size
    // becomes 17. A count of 3 gives a need of 2, smaller than 8, so the size doubles to 16.
    int64_t lNewSize = mSize + (lNeed < mSize ? mSize : lNeed);
    if (lNewSize > kMaxSize)
    {
        lNewSize = kMaxSize;
    }
    char* lGrown = static_cast<char*>(KMemoryRealloc(mBuffer, static_cast<size_t>(lNewSize)));
    if (!lGrown)
    {
        return false;
    }
    // The room beyond the written bytes counts as content: it reads as zeros,
    // never as whatever the allocator left there.
    memset(lGrown + mSize, 0, static_cast<size_t>(lNewSize - mSize));
    mBuffer = lGrown;
    mSize = lNewSize;
    return true;
}

size_t KMemoryFile::Write(const void* pBuffer, size_t pCount)
{
    if (!pBuffer || !mBuffer)
    {
        return 0;
    }
    size_t lAvailable = static_cast<size_t>(mSize - mPosition);
    if (pCount > lAvailable)
    {
        if (!mGrowable)
        {
            // The write is cut to the room left, and the shorter count is returned.
            pCount = lAvailable;
        }
        else if (!Grow(pCount))
        {
            return 0;
        }
    }
    if (pCount > 0)
    {
        memcpy(mBuffer + mPosition, pBuffer, pCount);
    }
    mPosition += static_cast<int64_t>(pCount);
    return pCount;
}

void KMemoryFile::Seek(int pOrigin, int64_t pOffset)
{
    if (!mBuffer)
    {
        return;
    }
    // Offsets beyond the stream's reach clamp before they are added, so the
    // sum cannot overflow.
    if (pOffset > kMaxSize)
    {
        pOffset = kMaxSize;
    }
    else if (pOffset < -kMaxSize)
    {
        pOffset = -kMaxSize;
    }
    int64_t lTarget = 0;
    switch (pOrigin)
    {
    case kSeekBegin: lTarget = pOffset; break;
    case kSeekCurrent: lTarget = mPosition + pOffset; break;
    case kSeekEnd: lTarget = mSize + pOffset; break;
    default: lTarget = 0; break;
    }
    // Example: size 100, position 40, then Seek(kSeekCurrent, -50) targets -10, which is clamped
    // to 0.
    mPosition = lTarget < 0 ? 0 : lTarget > mSize ? mSize : lTarget;
}

int64_t KMemoryFile::Tell() const
{
    // A closed stream reports position 0.
    return mBuffer ? mPosition : 0;
}

void KMemoryFile::SetPosition(int64_t pPosition)
{
    if (mBuffer && pPosition >= 0 && pPosition <= mSize)
    {
        mPosition = pPosition;
    }
}

bool KMemoryFile::IsOpen() const
{
    return mBuffer != nullptr;
}

bool KMemoryFile::IsEOF() const
{
    // A closed stream counts as being at its end.
    return !mBuffer || mPosition >= mSize;
}

void* KMemoryFile::GetMemoryBuffer(size_t* pSize)
{
    if (pSize)
    {
        *pSize = static_cast<size_t>(mSize);
    }
    return mBuffer;
}
