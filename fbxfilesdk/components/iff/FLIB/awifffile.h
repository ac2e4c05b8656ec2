// awIffFile: the object through which the chunked-cache writer reaches an IFF file. It holds
// one FLIB stream (null while closed) and forwards its operations to the chunk functions.
#ifndef FBXFILESDK_COMPONENTS_IFF_FLIB_AWIFFFILE_H
#define FBXFILESDK_COMPONENTS_IFF_FLIB_AWIFFFILE_H

#include <cstdint>

struct FlibStream;

class awFlibWrapper
{
public:
    virtual ~awFlibWrapper() = default;
};

class awIffFile : public awFlibWrapper
{
public:
    awIffFile() = default;
    awIffFile(const awIffFile&) = delete;
    awIffFile& operator=(const awIffFile&) = delete;
    ~awIffFile() override;

    // Takes a stream opened with FlibOpen; an open one is closed first.
    void SetStream(FlibStream* stream);
    FlibStream* GetStream() const { return mStream; }

    int BeginChunk(uint32_t tag, int32_t size);
    int EndChunk();
    int WriteChunk(uint32_t tag, int32_t size, const void* data);
    int WriteString(const char* text);
    int BeginGroup(uint32_t groupTag, uint32_t typeTag);
    int EndGroup();
    // Enters the next group and leaves it.
    int SkipGroup();
    // Skips the rest of the current group and returns to its parent.
    int SkipGroupForward();
    // FlibClose's result, or -1 without a stream.
    int Close();

private:
    FlibStream* mStream = nullptr;
};

#endif
