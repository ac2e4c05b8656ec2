// IFF chunk files over FLIB streams: classifying tags, reading headers and chunk data,
// entering and leaving groups (groups of undetermined size are walked with the stream's own
// context stack, never by recursion), and writing chunks and groups whose sizes are patched
// in when they end. Sizes read from a file are checked against the room of their group and
// the bytes really in the file before anything is allocated for them.
#include "fbxfilesdk/components/iff/FLIB/iff.h"

#include "fbxfilesdk/foundation/kplatform.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Forms, catalogues and lists may stand at the top level, and only lists may hold property groups.
// Every group kind carries a type tag after its header.
constexpr uint32_t kFormKind = kIffKindStructural | kIffKindTopLevel | kIffKindForm | kIffKindTypeTag;
constexpr uint32_t kCatalogueKind = kIffKindStructural | kIffKindTopLevel | kIffKindCatalogue | kIffKindTypeTag;
constexpr uint32_t kListKind =
    kIffKindStructural | kIffKindTopLevel | kIffKindHoldsProperties | kIffKindList | kIffKindTypeTag;
constexpr uint32_t kPropertyKind = kIffKindStructural | kIffKindProperty | kIffKindTypeTag;

// Clamp for the 32-bit position, size and used counters.
constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();
constexpr uint32_t kHeaderBytes = 8;
constexpr uint32_t kTypeBytes = 4;
constexpr uint32_t kWordMask = 3;
// A reader follows groups nested at most this deep; each level costs a context.
constexpr uint32_t kMaxReadDepth = 256;
// The size word of a chunk end marker, which is read and written right after the marker tag.
constexpr uint32_t kEndMarkerSize = 0x80000000u;
// Pieces in which a chunk is loaded from a stream whose length is unknown, so that memory
// grows only with bytes that really arrive.
constexpr size_t kStreamLoadPiece = 65536;

// Popped contexts, kept for later pushes on any stream of any thread; taken and given back
// under the lock.
KCriticalSection gFreeContextsLock;
// Contexts are linked through their next field. A pop puts its context here instead of deleting
// it.
IffContext* gFreeContexts = nullptr;

// A context from the free list, or a new one; null when memory runs out.
IffContext* TakeContext()
{
    {
        // The lock covers only the list. A new context is allocated outside it.
        KCriticalSectionLock lock(gFreeContextsLock);
        if (IffContext* context = gFreeContexts)
        {
            gFreeContexts = context->next;
            return context;
        }
    }
    // nothrow turns exhaustion into null, which IffPushGroup reports as kFlibErrNoMemory.
    return new (std::nothrow) IffContext;
}

void GiveBackContext(IffContext* context)
{
    KCriticalSectionLock lock(gFreeContextsLock);
    context->next = gFreeContexts;
    gFreeContexts = context;
}

// Big-endian: the bytes 00 00 01 02 give 258.
uint32_t GetBig32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void PutBig32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// Sets the calling thread's code and returns it, so callers can write return Fail(code). Fail(0)
// clears the code.
int Fail(int code)
{
    gFlibErrorCode = code;
    return code;
}

bool CannotSeek(const FlibStream* stream)
{
    return (stream->base.flags & kFlibFlagCannotSeek) != 0;
}

// The two negative sizes that stand for a size not yet known.
bool IsSpecialSize(int32_t size)
{
    return size == kIffSizeToFill || size == kIffSizeUndetermined;
}

// A header read by IffReadChunkHeader and not yet ended. A repeated header read returns it without
// touching the stream.
bool HeaderPending(const IffContext* context)
{
    return context->tag != 0 && (context->flags & kIffKindHeaderRead) != 0;
}

bool WritingChunk(const IffContext* context)
{
    return context->tag != 0 && (context->flags & kIffKindWriting) != 0;
}

// Clears only the chunk fields and bits. Position, depth, alignment and the other flags stay.
void ForgetChunk(IffContext* context)
{
    context->tag = 0;
    context->size = 0;
    context->used = 0;
    context->flags &= ~(kIffKindTagBits | kIffKindWriting);
}

// For example, value 5 with mask 3 gives 8, with mask 1 gives 6, and with mask 0 stays 5.
int64_t RoundUp(int64_t value, uint32_t mask)
{
    return (value + mask) & ~static_cast<int64_t>(mask);
}

// Linear scan of the table below; null for any tag not in it.
const IffGroupTag* FindGroupTag(uint32_t tag)
{
    for (const IffGroupTag& entry : gIffGroupTags)
    {
        if (entry.tag == tag)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Reads raw bytes inside the current chunk and counts them as used.
size_t ReadCounted(FlibStream* stream, void* buffer, size_t count)
{
    const size_t got = FlibReadRaw(stream, buffer, count);
    IffContext* context = stream->current;
    // used is clamped to kMaxSize so long reads cannot overflow the 32-bit counter.
    context->used = static_cast<int32_t>(std::min<int64_t>(kMaxSize, static_cast<int64_t>(context->used) + got));
    return got;
}

// No byte at all gives kFlibErrNoData. A partial read is told apart by whether the stream can
// seek.
int ShortReadError(const FlibStream* stream, size_t got)
{
    if (got == 0)
    {
        return kFlibErrNoData;
    }
    return CannotSeek(stream) ? kFlibErrShortStreamRead : kFlibErrShortRead;
}

// The bytes a header may still claim here: up to the end of the innermost group of known
// size, or the room of the top level.
int64_t RoomLeft(const FlibStream* stream)
{
    // The walk starts at the enclosing level and skips groups of negative, not yet known size. The
    // first known group bounds the room: groupEnd 100 at position 60 leaves 40.
    const IffContext* context = stream->current;
    for (const IffContext* holder = context->previous; holder != nullptr; holder = holder->previous)
    {
        if (holder->size >= 0)
        {
            return static_cast<int64_t>(holder->groupEnd) - context->position;
        }
    }
    return kIffTopLevelRoom;
}

// Takes the pending header out of the context after a failure, so that it is not reported again.
int FailHeader(FlibStream* stream, int code)
{
    ForgetChunk(stream->current);
    return Fail(code);
}

// Seeks the current group context to its data end and the padding after it, then pops it.
int FinishKnownGroup(FlibStream* stream)
{
    // The holder's position is just past the group's type tag, and its size counts that tag. With
    // position 12, size 21 and mask 1, the end is 12 + 22 - 4 = 30. The seek is done on the inner
    // context before the pop, so the pop carries the new position out.
    IffContext* holder = stream->current->previous;
    const int64_t end = static_cast<int64_t>(holder->position) + RoundUp(holder->size, holder->alignMask) - kTypeBytes;
    const int result = FlibSeek(stream, end, 0);
    IffPopContext(stream);
    ForgetChunk(holder);
    return result;
}

// At the end of a group of undetermined size: a chunk end marker may follow; anything else
// is pushed back for the enclosing level.
int FinishOpenGroup(FlibStream* stream)
{
    // Up to eight bytes are read. An end marker is consumed; any other bytes are pushed back so
    // the enclosing level reads them as its next header.
    uint8_t next[kHeaderBytes];
    const size_t got = FlibReadRaw(stream, next, sizeof next);
    const bool marker = got == sizeof next && GetBig32(next) == kIffTagEOVC && GetBig32(next + 4) == kEndMarkerSize;
    int result = kFlibErrNone;
    if (!marker && got > 0 && FlibUnread(stream, next, got) != got)
    {
        result = Fail(gFlibErrorCode != kFlibErrNone ? gFlibErrorCode : kFlibErrSystem);
    }
    IffPopContext(stream);
    ForgetChunk(stream->current);
    return result;
}

// Pops every context above the given depth, as after a failed walk.
void Unwind(FlibStream* stream, uint32_t depth)
{
    // Each popped level's pending header is dropped too, so no half-walked group stays open.
    while (stream->current->depth > depth)
    {
        IffPopContext(stream);
        ForgetChunk(stream->current);
    }
}

// Leaves the current group: known sizes are sought past, groups of undetermined size are
// walked item by item to their "GEND" or the end of the file.
int LeaveCurrentGroup(FlibStream* stream)
{
    // The walk may push nested groups, which raises the depth. The loop runs until the group's own
    // context is popped. For example, inside an open group at depth 2, a nested known group is
    // pushed to depth 3 and sought past. The open group's end then pops back to depth 1.
    const uint32_t outerDepth = stream->current->depth - 1;
    while (stream->current->depth > outerDepth)
    {
        IffContext* holder = stream->current->previous;
        int result = kFlibErrNone;
        if (holder->size >= 0)
        {
            result = FinishKnownGroup(stream);
        }
        else
        {
            uint32_t tag = 0;
            int32_t size = 0;
            const int header = IffReadChunkHeader(stream, &tag, &size);
            if (header == 0)
            {
                result = IffEndChunkRead(stream);
            }
            else if (header == kIffGroup)
            {
                // The depth limit bounds how many contexts a file can make the reader take.
                result = stream->current->depth >= kMaxReadDepth ? Fail(kFlibErrTooDeep) : IffPushGroup(stream);
            }
            else if (header == kIffEnd)
            {
                // kIffEnd with an error set, such as a read failure, is passed on; only a clean
                // end closes the group.
                result = gFlibErrorCode != kFlibErrNone ? gFlibErrorCode : FinishOpenGroup(stream);
            }
            else
            {
                result = header;
            }
        }
        if (result != kFlibErrNone)
        {
            Unwind(stream, outerDepth);
            return Fail(result);
        }
    }
    return kFlibErrNone;
}

} // namespace

// Alignment 4, 2 or 8 per family; the 2 becomes mask 1. GEND, PATH and INCL are structural only,
// with no type tag.
const IffGroupTag gIffGroupTags[kIffGroupTagCount] = {
    {kIffTagFOR4, 4, kFormKind},          {kIffTagFORM, 2, kFormKind},          {kIffTagFOR8, 8, kFormKind},
    {kIffTagCAT4, 4, kCatalogueKind},     {kIffTagCAT, 2, kCatalogueKind},      {kIffTagCAT8, 8, kCatalogueKind},
    {kIffTagLIS4, 4, kListKind},          {kIffTagLIST, 2, kListKind},          {kIffTagLIS8, 8, kListKind},
    {kIffTagPRO4, 4, kPropertyKind},      {kIffTagPROP, 2, kPropertyKind},      {kIffTagPRO8, 8, kPropertyKind},
    {kIffTagGEND, 4, kIffKindStructural}, {kIffTagPATH, 4, kIffKindStructural}, {kIffTagINCL, 4, kIffKindStructural},
};

// Classifying starts by storing the tag and size and clearing the thread's error. The alignment
// mask comes from the enclosing level, or 1 at the base. A group tag raises it: a 4-aligned form
// inside an 8-aligned one keeps mask 7. On failure the header is dropped.
int IffClassifyChunk(FlibStream* stream, uint32_t tag, int32_t size)
{
    IffContext* context = stream->current;
    context->tag = tag;
    context->size = size;
    context->flags &= ~kIffKindTagBits;
    gFlibErrorCode = kFlibErrNone;
    const uint32_t inherited = context->previous != nullptr ? context->previous->alignMask : 1;
    context->alignMask = inherited;

    const uint32_t prefix = tag & kIffTagPrefixMask;
    const bool topFamily = prefix == kIffTagPrefixFOR || prefix == kIffTagPrefixCAT || prefix == kIffTagPrefixLIS;
    const bool family = topFamily || prefix == kIffTagPrefixPRO;
    // At the base only the form, catalogue and list prefixes pass.
    if (context->previous == nullptr && !topFamily)
    {
        return FailHeader(stream, kFlibErrNotTopLevel);
    }
    const IffGroupTag* group = FindGroupTag(tag);
    if (group != nullptr)
    {
        context->alignMask = std::max(inherited, group->alignment - 1);
        context->flags |= group->kind;
        // A family group with size 0 is taken as a size still to be filled in.
        if (family && size == 0)
        {
            context->size = kIffSizeToFill;
        }
        return kFlibErrNone;
    }
    const char fourth = static_cast<char>(tag & 0xFF);
    // A family prefix ending in a digit is accepted only through the table; any other digit is
    // refused.
    if (family && fourth >= '0' && fourth <= '9')
    {
        return FailHeader(stream, kFlibErrBadFamily);
    }
    context->flags |= kIffKindPlain;
    return kFlibErrNone;
}

// Returns 0 for a plain chunk, kIffGroup, kIffEnd, or an error code. A header already pending is
// returned again, so a caller may peek at a header and read it later.
int IffReadChunkHeader(FlibStream* stream, uint32_t* tag, int32_t* size)
{
    IffContext* context = stream->current;
    if (HeaderPending(context))
    {
        gFlibErrorCode = kFlibErrNone;
        if (context->tag == kIffTagGEND)
        {
            return kIffEnd;
        }
        *tag = context->tag;
        *size = context->size;
        return (context->flags & kIffKindTypeTag) != 0 ? kIffGroup : 0;
    }
    gFlibErrorCode = kFlibErrNone;
    IffContext* holder = context->previous;
    const int64_t room = RoomLeft(stream);
    if (holder != nullptr)
    {
        // Exactly no room left is the clean end of the group. Fewer than 8 bytes cannot hold a
        // header.
        if (room == 0)
        {
            return kIffEnd;
        }
        if (room < kHeaderBytes)
        {
            return Fail(kFlibErrGroupEnd);
        }
    }

    uint8_t header[kHeaderBytes];
    const size_t got = FlibReadRaw(stream, header, sizeof header);
    if (got < sizeof header)
    {
        // A short header read ends the file unless the read set an error.
        return gFlibErrorCode != kFlibErrNone ? gFlibErrorCode : kIffEnd;
    }
    const uint32_t readTag = GetBig32(header);
    const int32_t readSize = static_cast<int32_t>(GetBig32(header + 4));
    context->used = 0;
    // A non-negative size plus its header must fit the room: with room 40, size 32 passes and size
    // 33 fails. A negative size must be one of the two special ones, and at the base an unknown
    // negative size is reported as not allowed at the top level.
    if (readSize >= 0 ? static_cast<int64_t>(readSize) + kHeaderBytes > room : !IsSpecialSize(readSize))
    {
        return FailHeader(stream, holder != nullptr || readSize >= 0 ? kFlibErrBadSize : kFlibErrNotTopLevel);
    }
    const int classified = IffClassifyChunk(stream, readTag, readSize);
    if (classified != kFlibErrNone)
    {
        return classified;
    }
    if (holder == nullptr && (context->flags & kIffKindTopLevel) == 0)
    {
        return FailHeader(stream, kFlibErrNotTopLevel);
    }
    if ((context->flags & kIffKindProperty) != 0 &&
        (holder == nullptr || (holder->flags & kIffKindHoldsProperties) == 0))
    {
        return FailHeader(stream, kFlibErrPropOutsideList);
    }
    // Set only after every check, so a failed header is never handed back as pending.
    context->flags |= kIffKindHeaderRead;

    if ((context->flags & kIffKindTypeTag) != 0)
    {
        // The type tag is part of the group's data, which must hold it.
        if (context->size >= 0 && context->size < static_cast<int32_t>(kTypeBytes))
        {
            return FailHeader(stream, kFlibErrBadSize);
        }
        uint8_t type[kTypeBytes];
        // Read through ReadCounted so that the group's used count includes the four type bytes.
        const size_t typeGot = ReadCounted(stream, type, sizeof type);
        if (typeGot < sizeof type)
        {
            const int error = gFlibErrorCode != kFlibErrNone ? gFlibErrorCode : ShortReadError(stream, typeGot);
            return FailHeader(stream, error);
        }
        context->type = GetBig32(type);
    }

    // With the holder just past its type tag at 12 and the GEND header ending at 40, the length is
    // 40 - 12 + 4 = 32. A size not yet known is filled in with it; a known size must equal it.
    if (readTag == kIffTagGEND)
    {
        // The group's data runs from its type tag up to and including this header.
        const int64_t length = static_cast<int64_t>(context->position) - holder->position + kTypeBytes;
        if (IsSpecialSize(holder->size))
        {
            holder->size = static_cast<int32_t>(std::min(length, kMaxSize));
        }
        else if (holder->size != length)
        {
            return FailHeader(stream, kFlibErrGroupSize);
        }
        return kIffEnd;
    }
    // Include chunks are not followed; reading stops with kFlibErrInclude.
    if (readTag == kIffTagPATH || readTag == kIffTagINCL)
    {
        return FailHeader(stream, kFlibErrInclude);
    }
    *tag = context->tag;
    *size = context->size;
    return (context->flags & kIffKindTypeTag) != 0 ? kIffGroup : 0;
}

// For a known size the group's data end is stored for RoomLeft, before any context is taken. A
// group whose end lies past the 32-bit range is refused.
int IffPushGroup(FlibStream* stream)
{
    IffContext* holder = stream->current;
    if (holder->size >= 0)
    {
        const int64_t end = static_cast<int64_t>(holder->size) + holder->position - kTypeBytes;
        if (end > kMaxSize)
        {
            return Fail(kFlibErrBadSize);
        }
        holder->groupEnd = static_cast<int32_t>(end);
    }
    IffContext* context = TakeContext();
    if (context == nullptr)
    {
        return Fail(kFlibErrNoMemory);
    }
    *context = IffContext{};
    context->previous = holder;
    context->depth = holder->depth + 1;
    context->alignMask = holder->alignMask;
    context->flags = holder->flags & ~(kIffKindTagBits | kIffKindWriting);
    context->position = holder->position;
    holder->next = context;
    stream->current = context;
    return kFlibErrNone;
}

// The holder takes the inner position, and its used count grows by the bytes moved, clamped to
// 0..kMaxSize. Popping the base does nothing.
void IffPopContext(FlibStream* stream)
{
    IffContext* context = stream->current;
    IffContext* holder = context->previous;
    if (holder == nullptr)
    {
        return;
    }
    const int64_t moved = static_cast<int64_t>(context->position) - holder->position;
    holder->position = context->position;
    holder->used = static_cast<int32_t>(std::max<int64_t>(0, std::min(kMaxSize, holder->used + moved)));
    holder->next = nullptr;
    stream->current = holder;
    context->previous = nullptr;
    GiveBackContext(context);
}

// A plain chunk is reported without pushing and stays pending for a chunk read. For a group, the
// tags are taken from the group's own context, which becomes the holder after the push.
int IffEnterGroup(FlibStream* stream, uint32_t* groupTag, uint32_t* typeTag)
{
    IffContext* context = stream->current;
    uint32_t tag = 0;
    int32_t size = 0;
    const int header = IffReadChunkHeader(stream, &tag, &size);
    if (header == 0)
    {
        return kIffPlainChunk;
    }
    if (header != kIffGroup)
    {
        // A header at the end of the file without its type tag ends the file.
        if (header == kFlibErrNoData && context == &stream->base)
        {
            gFlibErrorCode = kFlibErrNone;
            return kIffEnd;
        }
        return header;
    }
    if (context->depth >= kMaxReadDepth)
    {
        return Fail(kFlibErrTooDeep);
    }
    const int pushed = IffPushGroup(stream);
    if (pushed != kFlibErrNone)
    {
        return pushed;
    }
    *groupTag = context->tag;
    *typeTag = context->type;
    return kFlibErrNone;
}

int IffLeaveGroup(FlibStream* stream)
{
    IffContext* holder = stream->current->previous;
    // Leaving needs a group header in the enclosing context, as IffEnterGroup leaves it.
    if (holder == nullptr || holder->tag == 0)
    {
        return Fail(kFlibErrNoGroup);
    }
    gFlibErrorCode = kFlibErrNone;
    return LeaveCurrentGroup(stream);
}

// A plain chunk stops this with kIffPlainChunk and stays pending.
int IffSkipGroup(FlibStream* stream)
{
    uint32_t groupTag = 0;
    uint32_t typeTag = 0;
    const int entered = IffEnterGroup(stream, &groupTag, &typeTag);
    if (entered != kFlibErrNone)
    {
        return entered;
    }
    return IffLeaveGroup(stream);
}

bool IffAtTopLevel(const FlibStream* stream)
{
    // True only with no context pushed and no pending header at the base.
    return stream->current == &stream->base && stream->base.tag == 0;
}

int IffReturnToTopLevel(FlibStream* stream, int32_t position)
{
    // Every pushed context and the base's pending header are dropped before the absolute seek.
    Unwind(stream, 0);
    ForgetChunk(&stream->base);
    const int sought = FlibSeek(stream, position, 0);
    return sought != kFlibErrNone ? Fail(sought) : kFlibErrNone;
}

// A chunk read needs an open group. The data lands in the stream's chunk buffer, which the next
// load may reuse or move, so it stays valid only until then. Group headers and group ends give
// null.
void* IffReadChunk(FlibStream* stream, uint32_t* tag, int32_t* size)
{
    if (stream->current == &stream->base)
    {
        Fail(kFlibErrNoGroup);
        return nullptr;
    }
    uint32_t readTag = 0;
    int32_t readSize = 0;
    if (IffReadChunkHeader(stream, &readTag, &readSize) != 0)
    {
        return nullptr;
    }
    void* data = IffLoadChunkData(stream, readSize);
    if (data == nullptr)
    {
        return nullptr;
    }
    *tag = readTag;
    *size = readSize;
    return IffEndChunkRead(stream) == kFlibErrNone ? data : nullptr;
}

// Non-negative sizes only. Seekable stream: size 50 at position 990 of a 1000-byte file fails with
// nothing allocated. Non-seekable: wanting 200000, pieces of 65536, 65536 and 68928 are read, so
// the buffer at most doubles per step and grows only as bytes arrive.
void* IffLoadChunkData(FlibStream* stream, int32_t size)
{
    gFlibErrorCode = kFlibErrNone;
    if (size < 0)
    {
        Fail(kFlibErrBadSize);
        return nullptr;
    }
    const IffContext* context = stream->current;
    const size_t wanted = static_cast<size_t>(size);
    if (!CannotSeek(stream))
    {
        // Nothing is allocated for bytes that the file does not hold.
        const int64_t available = std::max<int64_t>(0, static_cast<int64_t>(stream->size) - context->position);
        if (static_cast<int64_t>(size) > available)
        {
            Fail(ShortReadError(stream, static_cast<size_t>(available)));
            return nullptr;
        }
        void* buffer = FlibBufferEnsure(stream->chunkBuffer, wanted, &stream->allocations);
        if (buffer == nullptr)
        {
            return nullptr;
        }
        stream->chunkBuffer = buffer;
        return IffReadChunkData(stream, buffer, wanted) == wanted ? buffer : nullptr;
    }
    // A stream's length is unknown: the buffer grows with the bytes that really arrive.
    size_t loaded = 0;
    void* buffer = FlibBufferEnsure(stream->chunkBuffer, std::min(wanted, kStreamLoadPiece), &stream->allocations);
    while (buffer != nullptr)
    {
        stream->chunkBuffer = buffer;
        const size_t piece = std::min(wanted - loaded, std::max(loaded, kStreamLoadPiece));
        // A zero piece means every wanted byte is in; a zero-size chunk returns at once.
        if (piece == 0)
        {
            return buffer;
        }
        buffer = FlibBufferGrow(buffer, loaded + piece, &stream->allocations);
        if (buffer == nullptr)
        {
            return nullptr;
        }
        stream->chunkBuffer = buffer;
        const size_t got = IffReadChunkData(stream, static_cast<uint8_t*>(buffer) + loaded, piece);
        loaded += got;
        if (got < piece)
        {
            // The stream ran dry after some bytes arrived, so this is a short read, not an empty
            // one.
            if (gFlibErrorCode == kFlibErrNoData && loaded > 0)
            {
                gFlibErrorCode = kFlibErrShortStreamRead;
            }
            return nullptr;
        }
    }
    return nullptr;
}

// Reads are bounded by what the chunk has left.
size_t IffReadChunkData(FlibStream* stream, void* buffer, size_t count)
{
    gFlibErrorCode = kFlibErrNone;
    IffContext* context = stream->current;
    if (context->tag == 0)
    {
        Fail(kFlibErrPastChunk);
        return 0;
    }
    // Size 10, used 6 and count 8 read 4 bytes and leave kFlibErrPastChunk. Even then the bytes
    // left are read.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(context->size) - context->used);
    size_t wanted = count;
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(left))
    {
        gFlibErrorCode = kFlibErrPastChunk;
        wanted = static_cast<size_t>(left);
    }
    const size_t got = ReadCounted(stream, buffer, wanted);
    if (got < wanted && gFlibErrorCode == kFlibErrNone)
    {
        gFlibErrorCode = ShortReadError(stream, got);
    }
    return got;
}

// Structural chunks are left to the group code. A plain chunk is sought past from its used count
// to its end. With size 5, mask 1 and used 2, the end is 6 and the seek moves 4 bytes.
int IffSkipToChunkEnd(FlibStream* stream)
{
    IffContext* context = stream->current;
    if (context->tag == 0 || (context->flags & kIffKindStructural) != 0)
    {
        return kFlibErrNone;
    }
    gFlibErrorCode = kFlibErrNone;
    const bool undetermined = context->size == kIffSizeUndetermined;
    int64_t end = 0;
    if (undetermined)
    {
        // The writer pads a chunk of undetermined size to a whole word before its end marker.
        end = RoundUp(context->used, context->alignMask | kWordMask);
    }
    else if (context->size < 0)
    {
        // A size still to be filled in has no end to seek to.
        return Fail(CannotSeek(stream) ? kFlibErrBadSize : kFlibErrSeekUnsized);
    }
    else
    {
        end = RoundUp(context->size, context->alignMask);
    }
    const int sought = FlibSeek(stream, end - context->used, 1);
    if (sought != kFlibErrNone)
    {
        return Fail(sought);
    }
    if (undetermined)
    {
        uint32_t previous = 0;
        // The marker is searched word by word. The previous word is kept so the tag and size words
        // are matched as a pair.
        for (;;)
        {
            uint8_t word[4];
            if (FlibReadRaw(stream, word, sizeof word) != sizeof word)
            {
                return Fail(kFlibErrNoEndMarker);
            }
            const uint32_t value = GetBig32(word);
            if (previous == kIffTagEOVC && value == kEndMarkerSize)
            {
                break;
            }
            previous = value;
        }
    }
    return kFlibErrNone;
}

int IffEndChunkRead(FlibStream* stream)
{
    IffContext* context = stream->current;
    // A group header stays in the context for IffPushGroup and the walk.
    if ((context->flags & kIffKindStructural) != 0)
    {
        return kFlibErrNone;
    }
    const int result = IffSkipToChunkEnd(stream);
    // The chunk is dropped even when the skip fails, so the next header read reads from the
    // stream.
    ForgetChunk(context);
    return result;
}

// Reading stops at a newline or carriage return, which is kept, or at a NUL, which is not, or when
// the buffer is full. A size of 4 holds at most 3 characters. Inside a plain chunk the chunk's
// bounds apply. Null only when no byte came.
char* IffReadLine(FlibStream* stream, char* buffer, int32_t size)
{
    if (stream == nullptr || buffer == nullptr || size < 2)
    {
        return nullptr;
    }
    const IffContext* context = stream->current;
    const bool inChunk = context->tag != 0 && (context->flags & kIffKindStructural) == 0;
    int32_t stored = 0;
    bool readAny = false;
    while (stored < size - 1)
    {
        char c = 0;
        const size_t got = inChunk ? IffReadChunkData(stream, &c, 1) : FlibReadRaw(stream, &c, 1);
        if (got == 0)
        {
            break;
        }
        readAny = true;
        if (c == '\0')
        {
            break;
        }
        buffer[stored++] = c;
        if (c == '\n' || c == '\r')
        {
            break;
        }
    }
    if (!readAny)
    {
        return nullptr;
    }
    buffer[stored] = '\0';
    return buffer;
}

int IffBeginChunk(FlibStream* stream, uint32_t tag, int32_t size)
{
    IffContext* context = stream->current;
    // One chunk at a time per level: a chunk cannot open while another is open or pending at this
    // level.
    if (context->tag != 0)
    {
        // One chunk at a time per level: a chunk cannot open inside a plain chunk.
        return Fail(kFlibErrPastChunk);
    }
    const int classified = IffClassifyChunk(stream, tag, size);
    if (classified != kFlibErrNone)
    {
        return classified;
    }
    IffContext* holder = context->previous;
    if (holder == nullptr && (context->flags & kIffKindTopLevel) == 0)
    {
        return FailHeader(stream, kFlibErrNotTopLevel);
    }
    if ((context->flags & kIffKindProperty) != 0 &&
        (holder == nullptr || (holder->flags & kIffKindHoldsProperties) == 0))
    {
        return FailHeader(stream, kFlibErrPropOutsideList);
    }
    int32_t chunkSize = context->size;
    if (chunkSize >= 0)
    {
        // The holder's used count includes its type tag. For example, with size 40, used 4 and 16
        // bytes of chunks written, 20 bytes are left, so a 12-byte chunk fits and a 13-byte one
        // does not.
        if (holder != nullptr && holder->size >= 0)
        {
            // What the enclosing group has left: its size less its type tag and the chunks
            // written in it so far.
            const int64_t left =
                static_cast<int64_t>(holder->size) - holder->used - (context->position - holder->position);
            if (static_cast<int64_t>(chunkSize) + kHeaderBytes > left)
            {
                return FailHeader(stream, kFlibErrPastChunk);
            }
        }
    }
    else
    {
        // Negative sizes: a stream that cannot seek marks the end in the data, and a seekable one
        // patches the size in when the chunk ends.
        chunkSize = CannotSeek(stream) ? kIffSizeUndetermined : kIffSizeToFill;
    }
    context->size = chunkSize;
    uint8_t header[kHeaderBytes];
    PutBig32(header, tag);
    PutBig32(header + 4, static_cast<uint32_t>(chunkSize));
    if (FlibWriteRaw(stream, header, sizeof header) != sizeof header)
    {
        // A failed header write leaves no open chunk behind.
        ForgetChunk(context);
        return Fail(gFlibErrorCode != kFlibErrNone ? gFlibErrorCode : kFlibErrSystem);
    }
    context->used = 0;
    context->flags |= kIffKindWriting;
    return kFlibErrNone;
}

size_t IffWriteChunkData(FlibStream* stream, const void* data, size_t count)
{
    gFlibErrorCode = kFlibErrNone;
    IffContext* context = stream->current;
    if (!WritingChunk(context))
    {
        Fail(kFlibErrPastChunk);
        return 0;
    }
    // A chunk of open size may grow only as far as a size field can tell.
    const int64_t limit = context->size >= 0 ? context->size : kIffTopLevelRoom;
    // A chunk of open size is bounded by the top-level room. Unlike reading, an oversized write
    // writes nothing.
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(std::max<int64_t>(0, limit - context->used)))
    {
        Fail(kFlibErrPastChunk);
        return 0;
    }
    const size_t written = FlibWriteRaw(stream, data, count);
    context->used += static_cast<int32_t>(written);
    return written;
}

// A chunk being read is ended as a read. A known size must match the bytes written, and zero
// padding follows it.
int IffEndChunkWrite(FlibStream* stream)
{
    IffContext* context = stream->current;
    if (context->tag == 0)
    {
        return kFlibErrNone;
    }
    if ((context->flags & kIffKindWriting) == 0)
    {
        return IffEndChunkRead(stream);
    }
    gFlibErrorCode = kFlibErrNone;
    const int32_t size = context->size;
    const int32_t used = context->used;
    static const uint8_t zeros[8] = {};
    int result = kFlibErrNone;
    if (size >= 0)
    {
        if (used != size)
        {
            result = Fail(kFlibErrBadSize);
        }
        else
        {
            const size_t pad = static_cast<size_t>(RoundUp(size, context->alignMask) - size);
            if (pad > 0 && FlibWriteRaw(stream, zeros, pad) != pad)
            {
                result = gFlibErrorCode;
            }
        }
    }
    else
    {
        // The reader skips a chunk whose size is filled in by that size raised to the
        // alignment, so only that padding may follow it. A plain chunk ended by a marker is
        // padded to a whole word as well, since the reader finds the marker word by word.
        const bool marked = size == kIffSizeUndetermined && (context->flags & kIffKindPlain) != 0;
        // With 5 bytes used and mask 1, the padded length is 6.
        const int64_t padded = RoundUp(used, marked ? context->alignMask | kWordMask : context->alignMask);
        const size_t pad = static_cast<size_t>(padded - used);
        if (pad > 0 && FlibWriteRaw(stream, zeros, pad) != pad)
        {
            result = gFlibErrorCode;
        }
        else if (size == kIffSizeToFill)
        {
            uint8_t field[4];
            PutBig32(field, static_cast<uint32_t>(used));
            // The seek back of padded + 4 lands on the size field, which was written just before
            // the data. After the field is written, the seek forward of padded returns to the end.
            if (FlibSeek(stream, -(padded + 4), 1) != kFlibErrNone || FlibWriteRaw(stream, field, 4) != 4 ||
                FlibSeek(stream, padded, 1) != kFlibErrNone)
            {
                result = Fail(kFlibErrSystem);
            }
        }
        else if ((context->flags & kIffKindPlain) != 0)
        {
            uint8_t marker[kHeaderBytes];
            PutBig32(marker, kIffTagEOVC);
            PutBig32(marker + 4, kEndMarkerSize);
            if (FlibWriteRaw(stream, marker, sizeof marker) != sizeof marker)
            {
                result = gFlibErrorCode;
            }
        }
    }
    // The chunk is dropped whatever the result, so the level can take the next chunk.
    ForgetChunk(context);
    return result;
}

int IffWriteChunk(FlibStream* stream, uint32_t tag, int32_t size, const void* data)
{
    if (size < 0)
    {
        return Fail(kFlibErrBadSize);
    }
    const int begun = IffBeginChunk(stream, tag, size);
    if (begun != kFlibErrNone)
    {
        return begun;
    }
    const size_t written = IffWriteChunkData(stream, data, static_cast<size_t>(size));
    // The first error wins. When there is none, Fail(0) clears the thread's code.
    const int writeError = written != static_cast<size_t>(size) ? gFlibErrorCode : kFlibErrNone;
    const int endError = IffEndChunkWrite(stream);
    return Fail(writeError != kFlibErrNone ? writeError : endError);
}

int IffBeginGroup(FlibStream* stream, uint32_t groupTag, uint32_t typeTag)
{
    // A type tag with its top bit set is refused.
    if ((typeTag & 0x80000000u) != 0)
    {
        return Fail(kFlibErrTypeTag);
    }
    const int begun = IffBeginChunk(stream, groupTag, kIffSizeOpen);
    if (begun != kFlibErrNone)
    {
        return begun;
    }
    uint8_t type[kTypeBytes];
    PutBig32(type, typeTag);
    // The type tag is the group's first data and counts in its used. The push then makes the
    // chunks that follow belong to the new level.
    if (IffWriteChunkData(stream, type, sizeof type) != sizeof type)
    {
        return gFlibErrorCode;
    }
    return IffPushGroup(stream);
}

int IffEndGroup(FlibStream* stream)
{
    IffContext* context = stream->current;
    IffContext* holder = context->previous;
    if (holder == nullptr || holder->tag == 0)
    {
        return Fail(kFlibErrNoGroup);
    }
    if ((holder->flags & kIffKindWriting) == 0)
    {
        // A group being read is left as a read.
        return IffLeaveGroup(stream);
    }
    // A chunk still open in the group is closed before the group ends.
    if (WritingChunk(context))
    {
        const int ended = IffEndChunkWrite(stream);
        if (ended != kFlibErrNone)
        {
            return ended;
        }
    }
    // On a stream that cannot seek, the GEND header lets the reader find the group's end and fill
    // in its size.
    if (CannotSeek(stream) && holder->size == kIffSizeUndetermined)
    {
        uint8_t marker[kHeaderBytes];
        PutBig32(marker, kIffTagGEND);
        PutBig32(marker + 4, 0);
        if (FlibWriteRaw(stream, marker, sizeof marker) != sizeof marker)
        {
            return gFlibErrorCode;
        }
    }
    // The pop adds the group's bytes to the holder's used count, which IffEndChunkWrite then
    // checks or patches in as the group's size.
    IffPopContext(stream);
    return IffEndChunkWrite(stream);
}

int IffWriteString(FlibStream* stream, const char* text)
{
    if (text == nullptr)
    {
        text = "";
    }
    const size_t length = std::strlen(text);
    IffContext* context = stream->current;
    // Outside an open chunk the text goes out raw, without its NUL.
    if (!WritingChunk(context))
    {
        if (length > 0 && FlibWriteRaw(stream, text, length) != length)
        {
            return gFlibErrorCode;
        }
        return kFlibErrNone;
    }
    // With its NUL, bounded by what the chunk has left.
    size_t count = length + 1;
    int result = kFlibErrNone;
    // For example, with size 8, used 3 and "hello", count 6 is cut to 5: the text is written
    // without its NUL and kFlibErrPastChunk is reported. An open size is bounded by
    // IffWriteChunkData instead.
    if (context->size >= 0)
    {
        const size_t left = static_cast<size_t>(std::max(0, context->size - context->used));
        if (count > left)
        {
            count = left;
            result = kFlibErrPastChunk;
        }
    }
    if (count > 0 && IffWriteChunkData(stream, text, count) != count)
    {
        return gFlibErrorCode;
    }
    return Fail(result);
}
