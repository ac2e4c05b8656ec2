// awPointCache2IO: reads and writes point-cache files (".pc2"), a 32-byte header followed by
// every sample of a fixed number of points, three little-endian floats per point. The cache
// object reads one sample per frame through it and the chunked-cache conversion writes it.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWPOINTCACHE2IO_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWPOINTCACHE2IO_H

#include <cstdint>
#include <cstdio>

class awPointCache2IO
{
public:
    awPointCache2IO();
    virtual ~awPointCache2IO();
    awPointCache2IO(const awPointCache2IO&) = delete;
    awPointCache2IO& operator=(const awPointCache2IO&) = delete;

    // With pWrite the file is created or emptied. Without it the header is read and checked
    // field by field; the fields read before a broken rule stay, and so does the open file.
    // A file must also hold every sample its header announces.
    bool Open(const char* pFileName, bool pWrite);
    // False when the data written could not all be flushed to the file.
    bool Close();
    bool IsOpen() const { return mFile != nullptr; }

    bool WriteHeader(int32_t pPointCount, int32_t pSampleCount, float pStartFrame, float pSampleRate);
    // Samples go out strictly in index order, each of point count x 3 floats.
    bool WriteSample(int32_t pIndex, const float* pPoints);
    // pPointCount must equal the file's; otherwise it becomes the file's and nothing is read.
    bool ReadSample(int32_t pIndex, float* pPoints, int32_t& pPointCount);

    static int32_t GetHeaderSize();

    int32_t GetVersion() const { return mVersion; }
    int32_t GetPointCount() const { return mPointCount; }
    float GetStartFrame() const { return mStartFrame; }
    float GetSampleRate() const { return mSampleRate; }
    int32_t GetSampleCount() const { return mSampleCount; }

private:
    bool ReadHeader();

    FILE* mFile;
    int32_t mVersion;
    int32_t mPointCount;
    float mStartFrame;
    float mSampleRate;
    int32_t mSampleCount;
    int32_t mNextSampleIndex;
};

#endif
