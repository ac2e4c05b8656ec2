// The FLIB stream library: opening and closing stream records, raw reads and writes through
// the runtime's files and the stream's own write buffer, pushback, seeking, tracked blocks and
// the error code of each thread. Positions are 32-bit in the chunk format, so a stream refuses
// to open, read or write past 2 GiB rather than wrap its position.
#include "fbxfilesdk/components/iff/FLIB/flib.h"

#include "fbxfilesdk/components/iff/FLIB/flibplatform.h"
#include "fbxfilesdk/components/iff/FLIB/iff.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kplatform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// The calling thread's last FLIB error code. OpenStream clears it at the start and FlibClose
// restores the caller's value on success; elsewhere it is set when something fails.
thread_local int32_t gFlibErrorCode = 0;

namespace {

// Every open stream of the process, whichever thread opened it; linked and unlinked under
// the lock, as streams of several threads open and close at once.
KCriticalSection gOpenStreamsLock;
// Head of a doubly linked list through next and previous; new records go in front.
FlibStream* gOpenStreams = nullptr;
// Like the runtime error number it copies, the saved copy is the calling thread's own.
thread_local int gSavedErrno = 0;

// Positions are int32_t, so reads are clipped and writes refused at this value rather than letting
// a position wrap.
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();
// Forward moves shorter than this read and discard instead of repositioning the file.
constexpr int64_t kShortSkip = 257;
// Size of the stack piece used to read and discard when a stream that cannot seek moves forward.
constexpr size_t kDiscardPiece = 512;
// Bytes read and pushed back on a read open, to show the file is not empty.
constexpr size_t kReadAhead = 2;

bool CannotSeek(const FlibStream* stream)
{
    return (stream->base.flags & kFlibFlagCannotSeek) != 0;
}

int32_t Position(const FlibStream* stream)
{
    return stream->current->position;
}

// Narrows to 32 bits; callers keep the value within 0..kMaxPosition first.
void SetPosition(FlibStream* stream, int64_t position)
{
    stream->current->position = static_cast<int32_t>(position);
}

// Neither the high mark nor a known size (non-negative) ever falls; both follow the position up.
void RaiseMarks(FlibStream* stream)
{
    const int32_t position = Position(stream);
    stream->highMark = std::max(stream->highMark, position);
    if (stream->size >= 0)
    {
        stream->size = std::max(stream->size, position);
    }
}

// Stores the runtime number, EIO in place of zero, and returns kFlibErrSystem so callers can set
// and return in one step.
int32_t SystemFailure(int number)
{
    FlibSetSystemError(number != 0 ? number : EIO);
    return kFlibErrSystem;
}

// Writes straight to the runtime file, retrying interrupted writes; the bytes written.
size_t WriteToFile(FILE* file, const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        // Cleared so that errno after a zero result belongs to this fwrite.
        errno = 0;
        const size_t n = fwrite(bytes + done, 1, count - done, file);
        done += n;
        // A zero result with EINTR clears the FILE's error flag and retries; any other zero
        // records the error and stops, and done tells how much got out.
        if (n == 0)
        {
            if (errno == EINTR)
            {
                clearerr(file);
                continue;
            }
            SystemFailure(errno);
            break;
        }
    }
    return done;
}

// Hands the buffered bytes to the runtime file at its current position; false when that
// failed (the FLIB error code then tells why). The buffer is empty afterwards either way.
bool FlushBuffer(FlibStream* stream)
{
    // Without a file there is nothing to flush, which counts as success, so FlibClose and
    // FlibSetBuffer may call this on any record.
    if (stream == nullptr || stream->file == nullptr)
    {
        return true;
    }
    bool flushed = true;
    if (stream->writeFill > 0)
    {
        // After a seek back inside the buffer the stream position lies before its end.
        const bool offsetAtFill = stream->writeOffset == stream->writeFill;
        // The file sits at the buffer's start, so the whole fill is written. E.g. with fill 100
        // and offset 40 after a seek back, 100 bytes go out and the file then seeks back to
        // start+40, the stream position.
        flushed = WriteToFile(stream->file, stream->writeBuffer, stream->writeFill) == stream->writeFill;
        if (flushed && !offsetAtFill && !flibPlatform::SeekFile(stream->file, Position(stream)))
        {
            SystemFailure(errno);
            flushed = false;
        }
    }
    stream->writeFill = 0;
    stream->writeOffset = 0;
    return flushed;
}

// Moves the stream to an absolute target: inside the buffered bytes only the buffer offset
// moves (later writes overwrite them, which is how chunk sizes are patched cheaply);
// elsewhere the buffer is flushed and the runtime file repositioned.
int32_t SeekFile(FlibStream* stream, int64_t target)
{
    // Position minus offset is where the buffer starts in the file. E.g. offset 60 at position
    // 1060 puts the start at 1000, so target 1010 gives 10.
    const int64_t inBuffer = static_cast<int64_t>(stream->writeOffset) - Position(stream) + target;
    // Up to and including the fill, so a seek may land just past the last buffered byte.
    if (stream->writeFill > 0 && inBuffer >= 0 && inBuffer <= stream->writeFill)
    {
        stream->writeOffset = static_cast<uint32_t>(inBuffer);
        SetPosition(stream, target);
        // The file itself is now out of step with the stream, so the next raw read repositions it
        // first.
        stream->base.flags |= kFlibFlagSyncBeforeRead;
        return kFlibErrNone;
    }
    if (!FlushBuffer(stream))
    {
        return gFlibErrorCode;
    }
    if (!flibPlatform::SeekFile(stream->file, target))
    {
        return SystemFailure(errno);
    }
    SetPosition(stream, target);
    // File and stream positions agree now, so neither the next read nor the next write needs to
    // resync.
    stream->base.flags &= ~(kFlibFlagSyncBeforeRead | kFlibFlagLastWasRead);
    return kFlibErrNone;
}

void LinkRecord(FlibStream* stream)
{
    KCriticalSectionLock lock(gOpenStreamsLock);
    stream->next = gOpenStreams;
    if (gOpenStreams != nullptr)
    {
        gOpenStreams->previous = stream;
    }
    gOpenStreams = stream;
}

// Unlinks the record under the lock, frees every block tracked on its allocations list, such as
// the name, extra bytes and buffers, then deletes it. It does not close the file; callers that
// opened one close it first.
void DestroyRecord(FlibStream* stream)
{
    {
        KCriticalSectionLock lock(gOpenStreamsLock);
        // A record without a previous link is made no longer the head only when gOpenStreams
        // actually points at it.
        if (stream->previous != nullptr)
        {
            stream->previous->next = stream->next;
        }
        else if (gOpenStreams == stream)
        {
            gOpenStreams = stream->next;
        }
        if (stream->next != nullptr)
        {
            stream->next->previous = stream->previous;
        }
    }
    FlibFreeList(&stream->allocations);
    delete stream;
}

// Ends every chunk and group still being written, innermost first; stops at the first failure.
void EndOpenWrites(FlibStream* stream)
{
    // Runs while no error is recorded: a chunk being written in the current context is ended
    // first, then a group being written in its holder, and it returns at the first context that is
    // neither.
    while (gFlibErrorCode == kFlibErrNone)
    {
        IffContext* context = stream->current;
        if (context->tag != 0 && (context->flags & kIffKindWriting) != 0)
        {
            IffEndChunkWrite(stream);
            continue;
        }
        IffContext* holder = context->previous;
        if (holder == nullptr || holder->tag == 0 || (holder->flags & kIffKindWriting) == 0)
        {
            return;
        }
        IffEndGroup(stream);
    }
}

} // namespace

// A first letter 'r' gives read and 'w' gives write, and a '+' anywhere gives both; null or any
// other first letter gives 0. E.g. "r+b" gives kFlibModeRead | kFlibModeWrite.
uint32_t FlibModeFromString(const char* mode)
{
    if (mode == nullptr)
    {
        return 0;
    }
    uint32_t code = 0;
    if (mode[0] == 'r')
    {
        code = kFlibModeRead;
    }
    else if (mode[0] == 'w')
    {
        code = kFlibModeWrite;
    }
    if (code != 0 && std::strchr(mode, '+') != nullptr)
    {
        code = kFlibModeRead | kFlibModeWrite;
    }
    return code;
}

namespace {

// Shared by the three public openers: regularOnly refuses anything but a regular file, and
// recordSize beyond kFlibRecordSize becomes zeroed extra bytes owned by the stream. Any failure
// returns null with the error code set and the record unlinked.
FlibStream* OpenStream(const char* name, const char* mode, int32_t recordSize, bool regularOnly)
{
    if (name == nullptr || mode == nullptr || (mode[0] != 'r' && mode[0] != 'w') || recordSize < kFlibRecordSize)
    {
        gFlibErrorCode = kFlibErrBadOpen;
        return nullptr;
    }
    gFlibErrorCode = kFlibErrNone;
    FlibStream* stream = new (std::nothrow) FlibStream;
    if (stream == nullptr)
    {
        gFlibErrorCode = kFlibErrNoMemory;
        return nullptr;
    }
    FlibListInit(&stream->allocations);
    // Linked before anything can fail, so each failure path goes through DestroyRecord, which
    // unlinks the record and frees its tracked blocks.
    LinkRecord(stream);
    stream->current = &stream->base;
    stream->modeCode = FlibModeFromString(mode);
    const bool reading = mode[0] == 'r';

    const size_t nameLength = std::strlen(name);
    char* nameCopy = static_cast<char*>(FlibAlloc(nameLength + 1, &stream->allocations));
    stream->extra = static_cast<uint32_t>(recordSize - kFlibRecordSize);
    stream->extraBytes = static_cast<uint8_t*>(FlibAlloc(stream->extra, &stream->allocations));
    if (nameCopy == nullptr || stream->extraBytes == nullptr)
    {
        DestroyRecord(stream);
        return nullptr;
    }
    std::memcpy(nameCopy, name, nameLength + 1);
    stream->name = nameCopy;
    if (!reading)
    {
        // Only writing streams get a write buffer; FlibSetBuffer leaves none if FlibAlloc fails
        // and sets kFlibErrNoMemory, hence the check.
        FlibSetBuffer(stream, kFlibWriteBufferSize);
        if (gFlibErrorCode != kFlibErrNone)
        {
            DestroyRecord(stream);
            return nullptr;
        }
    }

    const bool update = (stream->modeCode & kFlibModeWrite) != 0;
    // A read open first asks the platform layer about the name, passing whether update was asked,
    // and gives up with the runtime error it leaves.
    if (reading && !flibPlatform::FindReadable(name, update))
    {
        SystemFailure(errno);
        DestroyRecord(stream);
        return nullptr;
    }
    stream->file = reading ? flibPlatform::OpenWithoutWaiting(name, mode) : std::fopen(name, mode);
    if (stream->file == nullptr)
    {
        SystemFailure(errno);
        DestroyRecord(stream);
        return nullptr;
    }

    // Other kinds are always refused, and non-regular files under FlibOpenRegular. Regular files
    // larger than kMaxPosition are refused with EOVERFLOW, and stream kinds opened for reading
    // with update with ESPIPE.
    flibPlatform::FileKind kind = flibPlatform::FileKind::Other;
    int64_t size = 0;
    int failure = 0;
    if (!flibPlatform::QueryFile(stream->file, &kind, &size))
    {
        failure = SystemFailure(errno);
    }
    else if (kind == flibPlatform::FileKind::Other || (regularOnly && kind != flibPlatform::FileKind::Regular))
    {
        failure = gFlibErrorCode = kFlibErrNotFile;
    }
    else if (kind == flibPlatform::FileKind::Regular && size > kMaxPosition)
    {
        failure = SystemFailure(EOVERFLOW);
    }
    else if (kind == flibPlatform::FileKind::Stream && reading && update)
    {
        // Updating in place needs seeking; a pipe or a device opened for update is refused.
        failure = SystemFailure(ESPIPE);
    }
    if (failure != 0)
    {
        // Closed here because DestroyRecord leaves the file alone.
        std::fclose(stream->file);
        stream->file = nullptr;
        DestroyRecord(stream);
        return nullptr;
    }

    // The base context starts from scratch with the mode bits plus both sync flags, so the first
    // raw read or write repositions the file to the stream position.
    stream->base = IffContext{};
    stream->base.flags = stream->modeCode | kFlibFlagSyncBeforeRead | kFlibFlagLastWasRead;
    if (kind == flibPlatform::FileKind::Stream)
    {
        stream->base.flags |= kFlibFlagCannotSeek;
        stream->size = kFlibSizeUndetermined;
    }
    else
    {
        stream->size = static_cast<int32_t>(size);
        if (!reading)
        {
            // A writing stream starts at the file's size; modes starting with 'w' have been
            // truncated by fopen, so this is 0.
            stream->base.position = stream->size;
        }
    }

    if (reading)
    {
        // An empty file does not open for reading.
        uint8_t ahead[kReadAhead];
        // The two bytes are read and then pushed back, leaving the stream at position 0 with
        // nothing consumed; a file that yields no byte is closed and reported as EPIPE.
        const size_t got = FlibReadRaw(stream, ahead, sizeof ahead);
        if (got == 0)
        {
            FlibClose(stream);
            FlibSetSystemError(EPIPE);
            return nullptr;
        }
        // On a seekable file this is a seek back to 0; on a pipe the bytes go into the pushback
        // buffer.
        if (FlibUnread(stream, ahead, got) != got)
        {
            const int32_t error = gFlibErrorCode != kFlibErrNone ? gFlibErrorCode : kFlibErrSystem;
            FlibClose(stream);
            // FlibClose can leave its own code, so the failure that stopped the open is stored
            // again after it.
            gFlibErrorCode = error;
            return nullptr;
        }
    }
    return stream;
}

} // namespace

FlibStream* FlibOpen(const char* name, const char* mode)
{
    return OpenStream(name, mode, kFlibRecordSize, false);
}

FlibStream* FlibOpenRegular(const char* name, const char* mode)
{
    return OpenStream(name, mode, kFlibRecordSize, true);
}

// recordSize must be at least kFlibRecordSize; the excess becomes the stream's extra bytes.
FlibStream* FlibOpenWithRecordSize(const char* name, const char* mode, int32_t recordSize)
{
    return OpenStream(name, mode, recordSize, false);
}

// Ends unfinished chunks and groups, flushes and drops the write buffer, pops contexts down to the
// base, asks the platform layer to commit written files, closes the file and destroys the record.
// On success it returns 0 and restores the caller's code; any failure gives -1 and leaves its code
// set.
int FlibClose(FlibStream* stream)
{
    // The caller's code is kept aside and put back only if closing succeeds.
    const int32_t saved = gFlibErrorCode;
    gFlibErrorCode = kFlibErrNone;
    if (stream == nullptr)
    {
        gFlibErrorCode = saved;
        return 0;
    }
    if (stream->file != nullptr)
    {
        EndOpenWrites(stream);
    }
    // A failure above must not keep the buffered bytes from the file.
    const int32_t endError = gFlibErrorCode;
    gFlibErrorCode = kFlibErrNone;
    FlibFlush(stream);
    FlibSetBuffer(stream, 0);
    while (stream->current != &stream->base)
    {
        IffPopContext(stream);
    }
    int result = 0;
    if (stream->file != nullptr)
    {
        if ((stream->modeCode & kFlibModeWrite) != 0 && !flibPlatform::CommitFile(stream->file))
        {
            SystemFailure(errno);
        }
        if (std::fclose(stream->file) != 0)
        {
            SystemFailure(errno);
            result = kFlibErrSystem;
        }
        stream->file = nullptr;
    }
    DestroyRecord(stream);
    // An error from ending the writes is reported only when the flush and the close did not fail
    // themselves.
    if (gFlibErrorCode == kFlibErrNone)
    {
        gFlibErrorCode = endError;
    }
    if (gFlibErrorCode != kFlibErrNone)
    {
        return -1;
    }
    gFlibErrorCode = saved;
    return result;
}

// Reads up to count bytes, on a stream that cannot seek taking pushed-back bytes first. It returns
// how many arrived, fewer at end of file or on error. The count is clipped so the position never
// passes kMaxPosition: at kMaxPosition-10, a request for 100 reads at most 10.
size_t FlibReadRaw(FlibStream* stream, void* buffer, size_t count)
{
    if (stream == nullptr || stream->file == nullptr || buffer == nullptr || count == 0)
    {
        return 0;
    }
    // Bytes still in the write buffer reach the file first; a failed flush reads nothing.
    if (!FlushBuffer(stream))
    {
        return 0;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const int64_t room = kMaxPosition - Position(stream);
    count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(std::min<size_t>(count, kMaxPosition)), room));
    size_t got = 0;
    if (CannotSeek(stream) && stream->pushbackCount > 0)
    {
        got = std::min<size_t>(count, stream->pushbackCount);
        std::memcpy(out, stream->pushback, got);
        stream->pushbackCount -= static_cast<uint32_t>(got);
        std::memmove(stream->pushback, stream->pushback + got, stream->pushbackCount);
    }
    if (got < count)
    {
        // After a write or a seek inside the buffer, the file's position may differ from the
        // stream's. got is 0 here, as pushback is only used on streams that cannot seek.
        if (!CannotSeek(stream) && (stream->base.flags & kFlibFlagSyncBeforeRead) != 0)
        {
            if (!flibPlatform::SeekFile(stream->file, Position(stream) + static_cast<int64_t>(got)))
            {
                SystemFailure(errno);
                // A failed reposition stops the read at the bytes already taken.
                count = got;
            }
        }
        stream->base.flags = (stream->base.flags & ~kFlibFlagSyncBeforeRead) | kFlibFlagLastWasRead;
        // errno is saved and cleared around the loop so that ferror's cause belongs to fread.
        // FlibSetSystemError also updates the saved copy, so after a failure errno keeps that
        // failure's number.
        FlibSaveErrno();
        while (got < count)
        {
            const size_t n = std::fread(out + got, 1, count - got, stream->file);
            got += n;
            if (n > 0)
            {
                continue;
            }
            if (std::ferror(stream->file))
            {
                const int number = errno;
                clearerr(stream->file);
                if (number == EINTR)
                {
                    continue;
                }
                FlibSetSystemError(number != 0 ? number : EIO);
            }
            else
            {
                // The end of the file; clear it so that data appended later can still be read.
                clearerr(stream->file);
            }
            break;
        }
        FlibRestoreErrno();
    }
    // Position and marks move by what arrived, even on a short read.
    SetPosition(stream, Position(stream) + static_cast<int64_t>(got));
    RaiseMarks(stream);
    return got;
}

// Steps back count bytes, never before 0, returning count or 0. A seekable stream only seeks back,
// rereading from the file without reading the bytes argument; a stream that cannot seek keeps the
// bytes in front of its pushback buffer.
size_t FlibUnread(FlibStream* stream, const void* bytes, size_t count)
{
    if (stream == nullptr || stream->file == nullptr || count == 0 || static_cast<int64_t>(count) > Position(stream))
    {
        return 0;
    }
    const int64_t target = Position(stream) - static_cast<int64_t>(count);
    if (!CannotSeek(stream))
    {
        // Unlike FlibSeek, this leaves the open chunk's used-byte count alone.
        return SeekFile(stream, target) == kFlibErrNone ? count : 0;
    }
    const size_t total = stream->pushbackCount + count;
    uint8_t* grown = static_cast<uint8_t*>(FlibBufferGrow(stream->pushback, total, &stream->allocations));
    if (grown == nullptr)
    {
        return 0;
    }
    stream->pushback = grown;
    // Earlier pushback moves behind the new bytes, so these come out first: pushback "cd" plus an
    // unread of "ab" reads back as "abcd".
    std::memmove(grown + count, grown, stream->pushbackCount);
    std::memcpy(grown, bytes, count);
    stream->pushbackCount = static_cast<uint32_t>(total);
    SetPosition(stream, target);
    return count;
}

size_t FlibWriteRaw(FlibStream* stream, const void* bytes, size_t count)
{
    if (stream == nullptr || stream->file == nullptr || bytes == nullptr || count == 0)
    {
        return 0;
    }
    // A write that would carry the position past kMaxPosition is refused whole with EFBIG, e.g. 20
    // bytes at kMaxPosition-10.
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(kMaxPosition - Position(stream)))
    {
        SystemFailure(EFBIG);
        return 0;
    }
    // The C runtime needs a flush or a seek between reading and writing on one FILE, so the file
    // is brought to the stream position first.
    if (!CannotSeek(stream) && (stream->base.flags & kFlibFlagLastWasRead) != 0)
    {
        if (!FlushBuffer(stream))
        {
            return 0;
        }
        if (std::fflush(stream->file) != 0 || !flibPlatform::SeekFile(stream->file, Position(stream)))
        {
            SystemFailure(errno);
            return 0;
        }
    }
    stream->base.flags = (stream->base.flags & ~kFlibFlagLastWasRead) | kFlibFlagSyncBeforeRead;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // Strictly greater, so a write that would exactly fill the buffer flushes it and goes straight
    // to the file: with size 4096 and offset 4000, 95 bytes are buffered and 96 are not. Without a
    // buffer, every write goes direct.
    if (stream->writeSize > stream->writeOffset + count)
    {
        std::memcpy(stream->writeBuffer + stream->writeOffset, in, count);
        stream->writeOffset += static_cast<uint32_t>(count);
        // The fill only grows, so writing after a seek back overwrites buffered bytes without
        // shortening them.
        stream->writeFill = std::max(stream->writeFill, stream->writeOffset);
        SetPosition(stream, Position(stream) + static_cast<int64_t>(count));
        RaiseMarks(stream);
        return count;
    }
    if (!FlushBuffer(stream))
    {
        return 0;
    }
    const size_t written = WriteToFile(stream->file, in, count);
    SetPosition(stream, Position(stream) + static_cast<int64_t>(written));
    RaiseMarks(stream);
    // A partial write still moves the position by what reached the file, but reports 0.
    return written == count ? count : 0;
}

// whence 0 is absolute, 1 is relative and 2 counts back from the end (target = size - offset, so
// offset 10 is ten bytes before the end). It returns kFlibErrNone or a failure code that is also
// the thread's code.
int32_t FlibSeek(FlibStream* stream, int64_t offset, int whence)
{
    if (stream == nullptr || stream->file == nullptr)
    {
        return SystemFailure(EBADF);
    }
    const int64_t position = Position(stream);
    // Offsets beyond the 32-bit range of positions cannot name a place in the stream.
    if (offset > 2 * kMaxPosition || offset < -2 * kMaxPosition)
    {
        return SystemFailure(EINVAL);
    }
    int64_t target = 0;
    switch (whence)
    {
    case 0: target = offset; break;
    case 1: target = position + offset; break;
    case 2:
        if (stream->size < 0)
        {
            return gFlibErrorCode = kFlibErrSeekFromEnd;
        }
        target = stream->size - offset;
        break;
    default: return SystemFailure(EINVAL);
    }
    if (target < 0 || target > kMaxPosition)
    {
        return SystemFailure(target < 0 ? EINVAL : EOVERFLOW);
    }
    // Seeking to the current place changes nothing, not even the chunk's used count.
    if (target == position)
    {
        return kFlibErrNone;
    }
    int32_t result = kFlibErrNone;
    const bool readable = (stream->base.flags & kFlibFlagRead) != 0;
    if (CannotSeek(stream))
    {
        // Without seeking, only forward moves work, by reading and discarding pieces; a stream not
        // opened for reading, or one ending early, fails with kFlibErrPastChunk.
        if (target < position)
        {
            return gFlibErrorCode = kFlibErrSeekBack;
        }
        uint8_t piece[kDiscardPiece];
        while (Position(stream) < target)
        {
            const size_t want = static_cast<size_t>(std::min<int64_t>(target - Position(stream), sizeof piece));
            if (!readable || FlibReadRaw(stream, piece, want) != want)
            {
                result = gFlibErrorCode = kFlibErrPastChunk;
                break;
            }
        }
    }
    else if (target > position && target - position < kShortSkip && readable)
    {
        // Short forward moves on readable files read through the gap instead of repositioning; a
        // move of 100 reads and discards 100 bytes.
        uint8_t piece[kShortSkip];
        const size_t want = static_cast<size_t>(target - position);
        if (FlibReadRaw(stream, piece, want) != want)
        {
            result = gFlibErrorCode != kFlibErrNone ? gFlibErrorCode : SystemFailure(EIO);
        }
    }
    else
    {
        result = SeekFile(stream, target);
    }
    // The open chunk's used count moves by how far the position really moved, clamped to
    // 0..kMaxPosition, so a failed or partial skip counts only what happened.
    IffContext* context = stream->current;
    if (context->tag != 0)
    {
        const int64_t used = static_cast<int64_t>(context->used) + (Position(stream) - position);
        context->used = static_cast<int32_t>(std::max<int64_t>(0, std::min(used, kMaxPosition)));
    }
    return result;
}

void FlibFlush(FlibStream* stream)
{
    FlushBuffer(stream);
}

// Size 0 removes the buffer. If FlibAlloc fails, writeSize stays 0 and writes go straight to the
// file.
void FlibSetBuffer(FlibStream* stream, uint32_t size)
{
    if (stream == nullptr)
    {
        return;
    }
    // Bytes still buffered belong to the file, not to the old buffer.
    FlibFlush(stream);
    FlibFree(stream->writeBuffer);
    stream->writeBuffer = nullptr;
    stream->writeSize = 0;
    if (size > 0)
    {
        stream->writeBuffer = static_cast<uint8_t*>(FlibAlloc(size, &stream->allocations));
        if (stream->writeBuffer != nullptr)
        {
            stream->writeSize = size;
        }
    }
}

int32_t FlibTell(const FlibStream* stream)
{
    return stream != nullptr ? Position(stream) : 0;
}

// Each block follows a FlibNode header holding its size and list links; the caller gets the zeroed
// bytes after it. Blocks placed on a list are freed with that list by FlibFreeList.
void* FlibAlloc(size_t size, FlibList* list)
{
    // Keeps the header addition from overflowing size_t.
    if (size > std::numeric_limits<size_t>::max() - sizeof(FlibNode))
    {
        gFlibErrorCode = kFlibErrNoMemory;
        return nullptr;
    }
    void* raw = KMemoryCalloc(1, sizeof(FlibNode) + size);
    if (raw == nullptr)
    {
        gFlibErrorCode = kFlibErrNoMemory;
        return nullptr;
    }
    FlibNode* node = new (raw) FlibNode;
    node->size = size;
    if (list != nullptr)
    {
        FlibListAddTail(list, node);
    }
    return node + 1;
}

void FlibFree(void* block)
{
    if (block == nullptr)
    {
        return;
    }
    // Steps back to the header, unlinks it from its list and frees the whole allocation.
    FlibNode* node = static_cast<FlibNode*>(block) - 1;
    FlibNodeUnlink(node);
    node->~FlibNode();
    KMemoryFree(node);
}

size_t FlibBlockSize(const void* block)
{
    return block != nullptr ? (static_cast<const FlibNode*>(block) - 1)->size : 0;
}

// The block always moves: a new block goes on the list, the old contents are copied up to the
// smaller size, and the old block is freed. On failure the old block is untouched and null is
// returned.
void* FlibRealloc(void* block, size_t size, FlibList* list)
{
    void* fresh = FlibAlloc(size, list);
    if (fresh == nullptr)
    {
        return nullptr;
    }
    if (block != nullptr)
    {
        std::memcpy(fresh, block, std::min(size, FlibBlockSize(block)));
        FlibFree(block);
    }
    return fresh;
}

// Unlike FlibBufferGrow, nothing is copied: a block too small is replaced by a fresh zeroed one.
// On failure the old block stays and null is returned.
void* FlibBufferEnsure(void* block, size_t size, FlibList* list)
{
    if (block != nullptr && FlibBlockSize(block) >= size)
    {
        return block;
    }
    void* fresh = FlibAlloc(size, list);
    if (fresh != nullptr)
    {
        FlibFree(block);
    }
    return fresh;
}

void* FlibBufferGrow(void* block, size_t size, FlibList* list)
{
    if (block != nullptr && FlibBlockSize(block) >= size)
    {
        return block;
    }
    return FlibRealloc(block, size, list);
}

// Frees from the front until only the sentinels remain; head.next + 1 is the block after that
// node's header.
void FlibFreeList(FlibList* list)
{
    while (list->head.next != &list->tail)
    {
        FlibFree(list->head.next + 1);
    }
}

// head and tail are sentinel nodes inside the list; empty, they point at each other.
void FlibListInit(FlibList* list)
{
    list->head.next = &list->tail;
    list->head.previous = nullptr;
    list->tail.next = nullptr;
    list->tail.previous = &list->head;
}

void FlibListAddHead(FlibList* list, FlibNode* node)
{
    node->previous = &list->head;
    node->next = list->head.next;
    list->head.next->previous = node;
    list->head.next = node;
}

void FlibListAddTail(FlibList* list, FlibNode* node)
{
    node->next = &list->tail;
    node->previous = list->tail.previous;
    list->tail.previous->next = node;
    list->tail.previous = node;
}

// A node with either link null counts as not listed, and both links are cleared so a second unlink
// does nothing.
void FlibNodeUnlink(FlibNode* node)
{
    if (node->next != nullptr && node->previous != nullptr)
    {
        node->previous->next = node->next;
        node->next->previous = node->previous;
    }
    node->next = nullptr;
    node->previous = nullptr;
}

int FlibGetErrno()
{
    return errno;
}

// Sets errno, the saved copy and the FLIB code together, so a following FlibRestoreErrno keeps
// this number.
void FlibSetSystemError(int number)
{
    errno = number;
    gSavedErrno = number;
    gFlibErrorCode = number != 0 ? kFlibErrSystem : kFlibErrNone;
}

// Pairs with FlibRestoreErrno around runtime calls whose errno is to be read.
void FlibSaveErrno()
{
    gSavedErrno = errno;
    errno = 0;
}

void FlibRestoreErrno()
{
    errno = gSavedErrno;
}
