// awCacheFileIffIO: reads and writes the data files of a chunked vertex cache as IFF chunk
// files: a "FOR4" group of type "CACH" with the layout version and time range, then one
// "MYCH" group per sample time holding its "TIME" and, per channel, the name, the element
// count and the big-endian samples.
#ifndef FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEIFFIO_H
#define FBXFILESDK_COMPONENTS_AWCACHE_AWCACHEFILEIFFIO_H

#include "fbxfilesdk/components/awCache/awcachefileio.h"
#include "fbxfilesdk/components/iff/FLIB/awifffile.h"
#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"
#include "fbxfilesdk/foundation/kmemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class awCacheFileIffIO : public awCacheFileIO
{
public:
    explicit awCacheFileIffIO(int32_t openMode);
    ~awCacheFileIffIO() override;

    // In read mode the header is read too, and a file whose header does not read is closed.
    bool Open(const awString::IString& fileName) override;
    void Close() override;
    bool IsOpen() const override;
    bool ReadHeader() override;
    bool WriteHeader(const awString::IString& version, int32_t startTime, int32_t endTime) override;
    bool BeginChannelGroup() override;
    bool EndChannelGroup() override;
    bool EnterNextChannelGroup() override;
    bool LeaveChannelGroup() override;
    bool SkipGroup() override;
    bool WriteTime(int32_t time) override;
    bool ReadTime(int32_t& time) override;
    bool FindTime(int32_t time, int32_t& found) override;
    bool GetCurrentTime(int32_t& time) override;
    // 0 as well for a count that the rest of the file could not hold.
    int32_t ReadArraySize() override;
    bool WriteDoubleArray(const double* data, int32_t count) override;
    bool ReadDoubleArray(double* destination, int32_t count) override;
    bool WriteDoubleVectorArray(const double* data, int32_t count) override;
    bool ReadDoubleVectorArray(double* destination, int32_t count) override;
    bool WriteFloatVectorArray(const float* data, int32_t count) override;
    bool ReadFloatVectorArray(float* destination, int32_t count) override;
    bool WriteChannelName(const awString::IString& name) override;
    bool FindChannelName(const awString::IString& name) override;
    bool ReadChannelName(awString::IString& name) override;
    bool WriteInt3(int32_t value) override;
    int32_t ReadInt3() override;
    bool Rewind() override;

private:
    bool CanWrite() const;
    int64_t RemainingBytes() const;
    bool NextChunk(uint32_t& tag, int32_t& size, bool* skippedGroup = nullptr);
    bool ReadChunkBytes(int32_t size, void* destination);
    bool ReadInt32Chunk(uint32_t tag, int32_t& value);
    bool ReadTextChunk(int32_t size, awString::IString& text);
    bool ReadWords(uint32_t tag, int32_t count, size_t elementWords, size_t wordBytes, void* destination);
    bool WriteInt32Chunk(uint32_t tag, int32_t value);
    bool WriteTextChunk(uint32_t tag, const awString::IString& text);
    bool WriteWords(uint32_t tag, int32_t count, size_t elementWords, size_t wordBytes, const void* data);
    int32_t WalkedGroupsBefore() const;
    bool NoteWalkedGroup(int32_t index, int32_t time);
    bool StartOver(int32_t time);
    bool FileUnchanged() const;

    // A channel group that the search for a time, walking from the top of the file, passed
    // whole: the latest time up to and with it, and where the reader stands after it.
    struct WalkedGroup
    {
        int32_t latest;
        int32_t end;
    };

    awIffFile mIff;
    awString::IString mFileName;
    int64_t mFileSize = 0;
    // Where the search for the first channel group begins, after the header; -1 unless a
    // file is open for reading.
    int32_t mFirstGroupAt = -1;
    // The groups passed by the search from the top, in file order, as far as it has gone.
    KMemoryVector<WalkedGroup> mWalked;
    // The state of the named file when it was opened for reading; the groups passed stand
    // for it only while it is unchanged.
    flibPlatform::FileStamp mStamp;
    bool mStamped = false;
};

#endif
