// awPointCache2IO: the point-cache file format, its header rules and sample access.
#include "fbxfilesdk/components/awCache/awpointcache2io.h"

#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"

#include <cstring>
#include <vector>

#include <sys/types.h>

namespace {

// Twelve bytes with the trailing null, so with five 4-byte fields after it the header is 12 + 5 x
// 4 = 32 bytes, matching kHeaderSize.
const char kSignature[12] = {'P', 'O', 'I', 'N', 'T', 'C', 'A', 'C', 'H', 'E', '2', '\0'};
const int32_t kFileVersion = 1;
const int32_t kHeaderSize = 32;
// Three 4-byte floats per point.
const int64_t kBytesPerPoint = 12;

// Least significant byte first whatever the host order: 0x01020304 is stored as 04 03 02 01.
void PutUint32(unsigned char* pOut, uint32_t pValue)
{
    pOut[0] = static_cast<unsigned char>(pValue);
    pOut[1] = static_cast<unsigned char>(pValue >> 8);
    pOut[2] = static_cast<unsigned char>(pValue >> 16);
    pOut[3] = static_cast<unsigned char>(pValue >> 24);
}

uint32_t GetUint32(const unsigned char* pIn)
{
    return static_cast<uint32_t>(pIn[0]) | static_cast<uint32_t>(pIn[1]) << 8 | static_cast<uint32_t>(pIn[2]) << 16 |
           static_cast<uint32_t>(pIn[3]) << 24;
}

// memcpy carries the float's bits over without numeric conversion, so every value, NaN payloads
// included, round-trips exactly.
uint32_t FloatBits(float pValue)
{
    uint32_t lBits;
    std::memcpy(&lBits, &pValue, sizeof lBits);
    return lBits;
}

float BitsFloat(uint32_t pBits)
{
    float lValue;
    std::memcpy(&lValue, &pBits, sizeof lValue);
    return lValue;
}

bool WriteUint32(FILE* pFile, uint32_t pValue)
{
    unsigned char lBytes[4];
    PutUint32(lBytes, pValue);
    return std::fwrite(lBytes, 1, sizeof lBytes, pFile) == sizeof lBytes;
}

bool ReadUint32(FILE* pFile, uint32_t& pValue)
{
    unsigned char lBytes[4];
    if (std::fread(lBytes, 1, sizeof lBytes, pFile) != sizeof lBytes)
    {
        return false;
    }
    pValue = GetUint32(lBytes);
    return true;
}

// The file's length in bytes, the position left where it was; -1 when it cannot be had.
int64_t FileLength(FILE* pFile)
{
    // The position is saved and restored so that reading goes on after the header fields already
    // read.
    const off_t lHere = ftello(pFile);
    if (lHere < 0 || fseeko(pFile, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const off_t lEnd = ftello(pFile);
    if (fseeko(pFile, lHere, SEEK_SET) != 0)
    {
        return -1;
    }
    return lEnd;
}

} // namespace

awPointCache2IO::awPointCache2IO()
    : mFile(nullptr), mVersion(0), mPointCount(0), mStartFrame(0.0f), mSampleRate(0.0f), mSampleCount(0),
      mNextSampleIndex(0)
{
}

awPointCache2IO::~awPointCache2IO()
{
    Close();
}

int32_t awPointCache2IO::GetHeaderSize()
{
    return kHeaderSize;
}

bool awPointCache2IO::Close()
{
    if (!mFile)
    {
        return true;
    }
    // fclose ends the stream even when it reports a failure, so the pointer is dropped either way.
    const bool lClosed = std::fclose(mFile) == 0;
    mFile = nullptr;
    return lClosed;
}

bool awPointCache2IO::Open(const char* pFileName, bool pWrite)
{
    // The previous file is closed and every field reset before anything else, so a failed Open
    // keeps no values from an earlier file.
    Close();
    mVersion = 0;
    mPointCount = 0;
    mStartFrame = 0.0f;
    mSampleRate = 0.0f;
    mSampleCount = 0;
    mNextSampleIndex = 0;
    if (!pFileName)
    {
        return false;
    }
    // A point cache is sought sample by sample: only a regular file is read, and a FIFO
    // under its name is refused without waiting for a writer.
    mFile = pWrite ? std::fopen(pFileName, "wb") : flibPlatform::OpenRegularFile(pFileName, "rb");
    if (!mFile)
    {
        return false;
    }
    // In write mode nothing is checked beyond the open itself; the header is written later by
    // WriteHeader.
    return pWrite || ReadHeader();
}

bool awPointCache2IO::ReadHeader()
{
    char lSignature[sizeof kSignature];
    if (std::fread(lSignature, 1, sizeof lSignature, mFile) != sizeof lSignature ||
        std::memcmp(lSignature, kSignature, sizeof kSignature) != 0)
    {
        return false;
    }
    uint32_t lBits = 0;
    if (!ReadUint32(mFile, lBits))
    {
        return false;
    }
    mVersion = static_cast<int32_t>(lBits);
    // Each field is checked as soon as it is read, and the next one is read only when the check
    // passes.
    if (mVersion != kFileVersion || !ReadUint32(mFile, lBits))
    {
        return false;
    }
    mPointCount = static_cast<int32_t>(lBits);
    if (mPointCount < 1 || !ReadUint32(mFile, lBits))
    {
        return false;
    }
    mStartFrame = BitsFloat(lBits);
    if (!ReadUint32(mFile, lBits))
    {
        return false;
    }
    mSampleRate = BitsFloat(lBits);
    // Written as "not at most 0" so that a NaN rate passes.
    if (mSampleRate <= 0.0f || !ReadUint32(mFile, lBits))
    {
        return false;
    }
    mSampleCount = static_cast<int32_t>(lBits);
    if (mSampleCount < 1)
    {
        return false;
    }
    // Counts from the file bound every later read and every buffer sized from them.
    const int64_t lLength = FileLength(mFile);
    // mPointCount is at least 1 here, so a sample takes at least 12 bytes and the division is
    // safe; dividing keeps the sample count out of a product. With 100 points (1200 bytes) and 5
    // samples the file needs at least 32 + 6000 = 6032 bytes.
    const int64_t lSampleBytes = mPointCount * kBytesPerPoint;
    return lLength >= kHeaderSize && (lLength - kHeaderSize) / lSampleBytes >= mSampleCount;
}

bool awPointCache2IO::WriteHeader(int32_t pPointCount, int32_t pSampleCount, float pStartFrame, float pSampleRate)
{
    // Zero points or samples are accepted; the header goes out at the current position, so it
    // belongs straight after Open.
    if (pPointCount < 0 || pSampleCount < 0 || pSampleRate <= 0.0f || !mFile)
    {
        return false;
    }
    mVersion = kFileVersion;
    mPointCount = pPointCount;
    mSampleCount = pSampleCount;
    mStartFrame = pStartFrame;
    mSampleRate = pSampleRate;
    if (std::fwrite(kSignature, 1, sizeof kSignature, mFile) != sizeof kSignature ||
        !WriteUint32(mFile, static_cast<uint32_t>(mVersion)) ||
        !WriteUint32(mFile, static_cast<uint32_t>(mPointCount)) || !WriteUint32(mFile, FloatBits(mStartFrame)) ||
        !WriteUint32(mFile, FloatBits(mSampleRate)) || !WriteUint32(mFile, static_cast<uint32_t>(mSampleCount)))
    {
        return false;
    }
    // Resetting the index makes 0 the only index the first WriteSample accepts.
    mNextSampleIndex = 0;
    return true;
}

bool awPointCache2IO::WriteSample(int32_t pIndex, const float* pPoints)
{
    if (!mFile || !pPoints || pIndex != mNextSampleIndex || pIndex >= mSampleCount)
    {
        return false;
    }
    // A sample is mPointCount x 3 floats, 12 bytes per point, built in one buffer and written with
    // one fwrite.
    const size_t lValues = static_cast<size_t>(mPointCount) * 3;
    std::vector<unsigned char> lBytes(lValues * 4);
    for (size_t i = 0; i < lValues; ++i)
    {
        PutUint32(&lBytes[i * 4], FloatBits(pPoints[i]));
    }
    if (std::fwrite(lBytes.data(), 1, lBytes.size(), mFile) != lBytes.size())
    {
        return false;
    }
    // The index advances only once the whole sample has been written.
    ++mNextSampleIndex;
    return true;
}

bool awPointCache2IO::ReadSample(int32_t pIndex, float* pPoints, int32_t& pPointCount)
{
    if (!mFile || pIndex < 0 || pIndex >= mSampleCount)
    {
        return false;
    }
    // A caller can pass 0 to learn the point count: the call answers false with pPointCount set. A
    // bad index is refused before this and leaves pPointCount as it was.
    if (pPointCount != mPointCount)
    {
        pPointCount = mPointCount;
        return false;
    }
    if (!pPoints)
    {
        return false;
    }
    const int64_t lSampleBytes = mPointCount * kBytesPerPoint;
    // Any index is reached by seeking: index 2 with 100 points starts at 32 + 2 x 1200 = 2432.
    // Open already checked that the file length covers every announced sample.
    if (fseeko(mFile, static_cast<off_t>(kHeaderSize + pIndex * lSampleBytes), SEEK_SET) != 0)
    {
        return false;
    }
    const size_t lValues = static_cast<size_t>(mPointCount) * 3;
    std::vector<unsigned char> lBytes(lValues * 4);
    if (std::fread(lBytes.data(), 1, lBytes.size(), mFile) != lBytes.size())
    {
        return false;
    }
    for (size_t i = 0; i < lValues; ++i)
    {
        pPoints[i] = BitsFloat(GetUint32(&lBytes[i * 4]));
    }
    return true;
}
