// awIffFile: forwards the chunk writer's operations to the IFF functions on its stream.
#include "fbxfilesdk/components/iff/FLIB/awifffile.h"

#include "fbxfilesdk/components/iff/FLIB/iff.h"

namespace {
// Every forwarding method returns this when no stream is held, and so does Close.
constexpr int kNoStream = -1;
}

awIffFile::~awIffFile()
{
    // Destruction closes the held stream, so the object owns a stream from SetStream until Close,
    // another SetStream or its own end.
    Close();
}

void awIffFile::SetStream(FlibStream* stream)
{
    // Passing the stream already held does nothing; otherwise the old stream is closed, its result
    // dropped, and a null argument leaves the object closed.
    if (stream != mStream)
    {
        Close();
        mStream = stream;
    }
}

int awIffFile::BeginChunk(uint32_t tag, int32_t size)
{
    return mStream != nullptr ? IffBeginChunk(mStream, tag, size) : kNoStream;
}

int awIffFile::EndChunk()
{
    return mStream != nullptr ? IffEndChunkWrite(mStream) : kNoStream;
}

int awIffFile::WriteChunk(uint32_t tag, int32_t size, const void* data)
{
    return mStream != nullptr ? IffWriteChunk(mStream, tag, size, data) : kNoStream;
}

int awIffFile::WriteString(const char* text)
{
    return mStream != nullptr ? IffWriteString(mStream, text) : kNoStream;
}

int awIffFile::BeginGroup(uint32_t groupTag, uint32_t typeTag)
{
    return mStream != nullptr ? IffBeginGroup(mStream, groupTag, typeTag) : kNoStream;
}

int awIffFile::EndGroup()
{
    return mStream != nullptr ? IffEndGroup(mStream) : kNoStream;
}

int awIffFile::SkipGroup()
{
    return mStream != nullptr ? IffSkipGroup(mStream) : kNoStream;
}

// Goes to IffLeaveGroup, whereas SkipGroup goes to IffSkipGroup.
int awIffFile::SkipGroupForward()
{
    return mStream != nullptr ? IffLeaveGroup(mStream) : kNoStream;
}

int awIffFile::Close()
{
    if (mStream == nullptr)
    {
        return kNoStream;
    }
    const int result = FlibClose(mStream);
    // Cleared even when FlibClose fails, since FlibClose destroys the record of any non-null
    // stream; a second Close then returns -1.
    mStream = nullptr;
    return result;
}
