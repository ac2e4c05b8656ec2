// The chunked cache layout over the IFF chunk layer. Reads take every size from the file
// as a claim: a chunk is read only when its size matches what the caller expects and the
// file still holds that many bytes, and samples go straight into the caller's buffer.
#include "fbxfilesdk/components/awCache/awcachefileiffio.h"

#include "fbxfilesdk/components/iff/FLIB/flib.h"
#include "fbxfilesdk/components/iff/FLIB/iff.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using awString::IString;

namespace {

constexpr uint32_t kTagCACH = IffMakeTag('C', 'A', 'C', 'H');
constexpr uint32_t kTagVRSN = IffMakeTag('V', 'R', 'S', 'N');
constexpr uint32_t kTagSTIM = IffMakeTag('S', 'T', 'I', 'M');
constexpr uint32_t kTagETIM = IffMakeTag('E', 'T', 'I', 'M');
constexpr uint32_t kTagMYCH = IffMakeTag('M', 'Y', 'C', 'H');
constexpr uint32_t kTagTIME = IffMakeTag('T', 'I', 'M', 'E');
constexpr uint32_t kTagCHNM = IffMakeTag('C', 'H', 'N', 'M');
constexpr uint32_t kTagSIZE = IffMakeTag('S', 'I', 'Z', 'E');
constexpr uint32_t kTagDBLA = IffMakeTag('D', 'B', 'L', 'A');
constexpr uint32_t kTagDVCA = IffMakeTag('D', 'V', 'C', 'A');
constexpr uint32_t kTagFVCA = IffMakeTag('F', 'V', 'C', 'A');
constexpr uint32_t kTagINT3 = IffMakeTag('I', 'N', 'T', '3');

// The smallest sample element a "SIZE" count can stand for: one double.
constexpr int64_t kSmallestElementBytes = 8;

uint64_t LoadBigEndian(const unsigned char* bytes, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
    {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void StoreBigEndian(uint64_t value, unsigned char* bytes, size_t width)
{
    for (size_t i = width; i-- > 0;)
    {
        bytes[i] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
}

// Rewrites words of 4 or 8 bytes in place from big-endian to the machine's order.
void WordsFromBigEndian(void* data, size_t words, size_t width)
{
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < words; ++i, bytes += width)
    {
        const uint64_t value = LoadBigEndian(bytes, width);
        if (width == 8)
        {
            std::memcpy(bytes, &value, 8);
        }
        else
        {
            const auto narrow = static_cast<uint32_t>(value);
            std::memcpy(bytes, &narrow, 4);
        }
    }
}

void WordsToBigEndian(const void* data, size_t words, size_t width, unsigned char* out)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < words; ++i, bytes += width, out += width)
    {
        uint64_t value = 0;
        if (width == 8)
        {
            std::memcpy(&value, bytes, 8);
        }
        else
        {
            uint32_t narrow = 0;
            std::memcpy(&narrow, bytes, 4);
            value = narrow;
        }
        StoreBigEndian(value, out, width);
    }
}

} // namespace

awCacheFileIffIO::awCacheFileIffIO(int32_t openMode) : awCacheFileIO(openMode) {}

awCacheFileIffIO::~awCacheFileIffIO()
{
    Close();
}

bool awCacheFileIffIO::Open(const IString& fileName)
{
    if (fileName.GetLength() == 0)
    {
        return false;
    }
    Close();
    mFileName = fileName;
    const char* mode = mOpenMode == kModeWrite ? "w" : (mOpenMode == kModeAppend ? "r+" : "r");
    IString name(fileName);
    // Stamped before the open, so that a change made while it opens is seen as one.
    mStamped = mOpenMode == kModeRead && flibPlatform::StampFile(name.GetUtf8(), &mStamp);
    // A cache file is sought and measured: only a regular file is read, and a FIFO placed
    // under its name is refused without waiting for a writer.
    FlibStream* stream =
        mOpenMode == kModeWrite ? FlibOpen(name.GetUtf8(), mode) : FlibOpenRegular(name.GetUtf8(), mode);
    if (stream == nullptr)
    {
        return false;
    }
    mIff.SetStream(stream);
    if (mOpenMode == kModeAppend && FlibSeek(stream, 0, 2) != kFlibErrNone)
    {
        Close();
        return false;
    }
    if (mOpenMode != kModeRead)
    {
        return true;
    }
    // The bytes really there bound every size the file claims.
    mFileSize = stream->size > 0 ? stream->size : 0;
    if (!ReadHeader())
    {
        Close();
        return false;
    }
    mFirstGroupAt = FlibTell(stream);
    return true;
}

void awCacheFileIffIO::Close()
{
    if (mIff.GetStream() != nullptr)
    {
        mIff.Close();
    }
    mFileSize = 0;
    mFirstGroupAt = -1;
    mWalked.clear();
    mStamped = false;
}

bool awCacheFileIffIO::IsOpen() const
{
    return mIff.GetStream() != nullptr;
}

bool awCacheFileIffIO::Rewind()
{
    // Reopening a writer's file would empty it, so only readers start over.
    if (!IsOpen() || mOpenMode == kModeWrite)
    {
        return false;
    }
    const IString name(mFileName);
    Close();
    return Open(name);
}

bool awCacheFileIffIO::CanWrite() const
{
    return IsOpen() && mOpenMode != kModeRead;
}

int64_t awCacheFileIffIO::RemainingBytes() const
{
    return mFileSize - FlibTell(mIff.GetStream());
}

// Reads the next header of the current group. True for a plain chunk, whose data is then
// the next to read; a group in its place is passed over whole (skippedGroup tells), and the
// end or an error of the chunk layer gives false.
bool awCacheFileIffIO::NextChunk(uint32_t& tag, int32_t& size, bool* skippedGroup)
{
    FlibStream* stream = mIff.GetStream();
    if (stream == nullptr || mOpenMode == kModeWrite)
    {
        return false;
    }
    const int result = IffReadChunkHeader(stream, &tag, &size);
    const bool group = result == kIffGroup && IffSkipGroup(stream) == 0;
    if (skippedGroup != nullptr)
    {
        *skippedGroup = group;
    }
    return result == 0;
}

// Reads the whole data of the chunk whose header was just read, then moves past its padding.
bool awCacheFileIffIO::ReadChunkBytes(int32_t size, void* destination)
{
    FlibStream* stream = mIff.GetStream();
    bool ok = size >= 0 && size <= RemainingBytes();
    if (ok && size > 0)
    {
        ok = IffReadChunkData(stream, destination, static_cast<size_t>(size)) == static_cast<size_t>(size);
    }
    return IffEndChunkRead(stream) == 0 && ok;
}

bool awCacheFileIffIO::ReadInt32Chunk(uint32_t tag, int32_t& value)
{
    uint32_t found = 0;
    int32_t size = 0;
    if (!NextChunk(found, size))
    {
        return false;
    }
    unsigned char bytes[4];
    if (found != tag || size != 4)
    {
        IffEndChunkRead(mIff.GetStream());
        return false;
    }
    if (!ReadChunkBytes(4, bytes))
    {
        return false;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(LoadBigEndian(bytes, 4)));
    return true;
}

// Texts run to their NUL or to the first line end, whichever comes first.
bool awCacheFileIffIO::ReadTextChunk(int32_t size, IString& text)
{
    if (size < 0 || size > RemainingBytes())
    {
        IffEndChunkRead(mIff.GetStream());
        return false;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!ReadChunkBytes(size, &bytes[0]))
    {
        return false;
    }
    const size_t end = bytes.find_first_of(std::string("\0\n\r", 3));
    if (end != std::string::npos)
    {
        bytes.resize(end);
    }
    text = IString(bytes.c_str(), awString::kCodePageUtf8);
    return true;
}

bool awCacheFileIffIO::ReadHeader()
{
    FlibStream* stream = mIff.GetStream();
    if (stream == nullptr || mOpenMode == kModeWrite)
    {
        return false;
    }
    uint32_t groupTag = 0;
    uint32_t typeTag = 0;
    if (IffEnterGroup(stream, &groupTag, &typeTag) != 0 || typeTag != kTagCACH)
    {
        return false;
    }
    uint32_t tag = 0;
    int32_t size = 0;
    if (NextChunk(tag, size))
    {
        if (tag == kTagVRSN)
        {
            if (!ReadTextChunk(size, mVersion))
            {
                return false;
            }
        }
        else
        {
            IffEndChunkRead(stream);
        }
    }
    int32_t start = 0;
    int32_t end = 0;
    if (!ReadInt32Chunk(kTagSTIM, start) || !ReadInt32Chunk(kTagETIM, end))
    {
        return false;
    }
    mStartTime = start;
    mEndTime = end;
    return IffLeaveGroup(stream) == 0;
}

bool awCacheFileIffIO::EnterNextChannelGroup()
{
    FlibStream* stream = mIff.GetStream();
    if (stream == nullptr || mOpenMode == kModeWrite)
    {
        return false;
    }
    for (;;)
    {
        uint32_t groupTag = 0;
        uint32_t typeTag = 0;
        if (IffEnterGroup(stream, &groupTag, &typeTag) != 0)
        {
            return false;
        }
        if (typeTag == kTagMYCH)
        {
            return true;
        }
        if (IffLeaveGroup(stream) != 0)
        {
            return false;
        }
    }
}

bool awCacheFileIffIO::LeaveChannelGroup()
{
    return IsOpen() && IffLeaveGroup(mIff.GetStream()) == 0;
}

bool awCacheFileIffIO::SkipGroup()
{
    return IsOpen() && mIff.SkipGroup() == 0;
}

bool awCacheFileIffIO::ReadTime(int32_t& time)
{
    return ReadInt32Chunk(kTagTIME, time);
}

bool awCacheFileIffIO::GetCurrentTime(int32_t& time)
{
    return ReadTime(time);
}

// Searches the channel groups forward for the one of the time, starting over from the top
// of the file at most once. The position is then just after that group's "TIME" chunk.
bool awCacheFileIffIO::FindTime(int32_t time, int32_t& found)
{
    bool rewound = false;
    for (;;)
    {
        const int32_t walked = WalkedGroupsBefore();
        if (!EnterNextChannelGroup())
        {
            if (rewound || !StartOver(time))
            {
                return false;
            }
            rewound = true;
            continue;
        }
        int32_t groupTime = 0;
        if (!ReadTime(groupTime))
        {
            return false;
        }
        if (groupTime == time)
        {
            found = groupTime;
            return true;
        }
        if (groupTime < time)
        {
            // Times only grow through a file: once an earlier group was met, starting over
            // cannot find the time before the point already reached.
            if (!LeaveChannelGroup())
            {
                return false;
            }
            if (!NoteWalkedGroup(walked, groupTime))
            {
                return false;
            }
            rewound = true;
            continue;
        }
        if (rewound || !StartOver(time))
        {
            return false;
        }
        rewound = true;
    }
}

// How many groups of the search from the top lie behind the reader when it stands where
// that search stands between two groups; -1 anywhere else. Reading a file never changes
// it, so while nobody else does, from the same place at the top level the walk goes on
// just the same.
int32_t awCacheFileIffIO::WalkedGroupsBefore() const
{
    FlibStream* stream = mIff.GetStream();
    if (stream == nullptr || !IffAtTopLevel(stream))
    {
        return -1;
    }
    const int32_t position = FlibTell(stream);
    if (position == mFirstGroupAt)
    {
        return 0;
    }
    // Each group ends past the one before it.
    const auto after = std::lower_bound(mWalked.begin(), mWalked.end(), position,
                                        [](const WalkedGroup& group, int32_t at) { return group.end < at; });
    return after != mWalked.end() && after->end == position ? static_cast<int32_t>(after - mWalked.begin()) + 1 : -1;
}

// False, counted as a failure and with the groups noted so far kept, when memory runs out.
bool awCacheFileIffIO::NoteWalkedGroup(int32_t index, int32_t time)
{
    if (index < 0 || static_cast<size_t>(index) != mWalked.size() || !IffAtTopLevel(mIff.GetStream()))
    {
        return true;
    }
    const int32_t latest = mWalked.empty() ? time : std::max(mWalked.back().latest, time);
    const WalkedGroup group = {latest, FlibTell(mIff.GetStream())};
    return KMemoryTry([this, &group] { mWalked.push_back(group); });
}

// Puts the reader where reopening the file and walking from the top for the time would:
// before the first group whose time is not below it, of those the walk has passed before,
// else after the last of them. Without a group passed, or when the file has changed since
// it was opened, the file is reopened and read as it is now.
bool awCacheFileIffIO::StartOver(int32_t time)
{
    if (mWalked.empty() || !FileUnchanged())
    {
        return Rewind();
    }
    const auto stop = std::lower_bound(mWalked.begin(), mWalked.end(), time,
                                       [](const WalkedGroup& group, int32_t sought) { return group.latest < sought; });
    const int32_t at = stop == mWalked.begin() ? mFirstGroupAt : std::prev(stop)->end;
    return IffReturnToTopLevel(mIff.GetStream(), at) == 0 || Rewind();
}

bool awCacheFileIffIO::FileUnchanged() const
{
    IString name(mFileName);
    flibPlatform::FileStamp now;
    return mStamped && flibPlatform::StampFile(name.GetUtf8(), &now) && now == mStamp;
}

int32_t awCacheFileIffIO::ReadArraySize()
{
    int32_t count = 0;
    if (!ReadInt32Chunk(kTagSIZE, count) || count < 0 || count * kSmallestElementBytes > RemainingBytes())
    {
        return 0;
    }
    return count;
}

bool awCacheFileIffIO::ReadWords(uint32_t tag, int32_t count, size_t elementWords, size_t wordBytes, void* destination)
{
    uint32_t found = 0;
    int32_t size = 0;
    if (!NextChunk(found, size))
    {
        return false;
    }
    const int64_t expected = static_cast<int64_t>(count) * static_cast<int64_t>(elementWords * wordBytes);
    if (found != tag || count < 0 || size != expected || (size > 0 && destination == nullptr))
    {
        IffEndChunkRead(mIff.GetStream());
        return false;
    }
    if (!ReadChunkBytes(size, destination))
    {
        return false;
    }
    WordsFromBigEndian(destination, static_cast<size_t>(count) * elementWords, wordBytes);
    return true;
}

bool awCacheFileIffIO::ReadDoubleArray(double* destination, int32_t count)
{
    return ReadWords(kTagDBLA, count, 1, sizeof(double), destination);
}

bool awCacheFileIffIO::ReadDoubleVectorArray(double* destination, int32_t count)
{
    return ReadWords(kTagDVCA, count, 3, sizeof(double), destination);
}

bool awCacheFileIffIO::ReadFloatVectorArray(float* destination, int32_t count)
{
    return ReadWords(kTagFVCA, count, 3, sizeof(float), destination);
}

bool awCacheFileIffIO::ReadChannelName(IString& name)
{
    uint32_t tag = 0;
    int32_t size = 0;
    if (!NextChunk(tag, size))
    {
        return false;
    }
    // A frame file's group may open with a "TIME" chunk (some writers add one,
    // real frame files do not): the names come after it.
    if (tag == kTagTIME && (IffEndChunkRead(mIff.GetStream()) != 0 || !NextChunk(tag, size)))
    {
        return false;
    }
    if (tag != kTagCHNM || size == 0)
    {
        IffEndChunkRead(mIff.GetStream());
        return false;
    }
    return ReadTextChunk(size, name);
}

bool awCacheFileIffIO::FindChannelName(const IString& name)
{
    uint32_t tag = 0;
    int32_t size = 0;
    bool skippedGroup = false;
    for (;;)
    {
        if (!NextChunk(tag, size, &skippedGroup))
        {
            // A group passed over is walked past; the end or an error ends the search.
            if (skippedGroup)
            {
                continue;
            }
            return false;
        }
        if (tag != kTagCHNM)
        {
            if (IffEndChunkRead(mIff.GetStream()) != 0)
            {
                return false;
            }
            continue;
        }
        IString found;
        if (!ReadTextChunk(size, found))
        {
            return false;
        }
        if (found == name)
        {
            return true;
        }
    }
}

int32_t awCacheFileIffIO::ReadInt3()
{
    int32_t value = 0;
    return ReadInt32Chunk(kTagINT3, value) ? value : 0;
}

bool awCacheFileIffIO::WriteInt32Chunk(uint32_t tag, int32_t value)
{
    unsigned char bytes[4];
    StoreBigEndian(static_cast<uint32_t>(value), bytes, 4);
    return CanWrite() && mIff.WriteChunk(tag, 4, bytes) == 0;
}

// A text chunk holds the UTF-8 text with its NUL; its size is filled in when it ends.
bool awCacheFileIffIO::WriteTextChunk(uint32_t tag, const IString& text)
{
    if (!CanWrite())
    {
        return false;
    }
    IString copy(text);
    const bool begun = mIff.BeginChunk(tag, kIffSizeOpen) == 0;
    const bool written = begun && mIff.WriteString(copy.GetUtf8()) == 0;
    return begun && mIff.EndChunk() == 0 && written;
}

bool awCacheFileIffIO::WriteWords(uint32_t tag, int32_t count, size_t elementWords, size_t wordBytes, const void* data)
{
    const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(elementWords * wordBytes);
    if (!CanWrite() || count < 0 || bytes > std::numeric_limits<int32_t>::max() || (bytes > 0 && data == nullptr))
    {
        return false;
    }
    std::vector<unsigned char> scratch(static_cast<size_t>(bytes));
    WordsToBigEndian(data, static_cast<size_t>(count) * elementWords, wordBytes, scratch.data());
    return WriteInt32Chunk(kTagSIZE, count) && mIff.WriteChunk(tag, static_cast<int32_t>(bytes), scratch.data()) == 0;
}

bool awCacheFileIffIO::WriteHeader(const IString& version, int32_t startTime, int32_t endTime)
{
    if (!CanWrite() || mIff.BeginGroup(kIffTagFOR4, kTagCACH) != 0)
    {
        return false;
    }
    const bool written =
        WriteTextChunk(kTagVRSN, version) && WriteInt32Chunk(kTagSTIM, startTime) && WriteInt32Chunk(kTagETIM, endTime);
    return mIff.EndGroup() == 0 && written;
}

bool awCacheFileIffIO::BeginChannelGroup()
{
    return CanWrite() && mIff.BeginGroup(kIffTagFOR4, kTagMYCH) == 0;
}

bool awCacheFileIffIO::EndChannelGroup()
{
    return CanWrite() && mIff.EndGroup() == 0;
}

bool awCacheFileIffIO::WriteTime(int32_t time)
{
    return WriteInt32Chunk(kTagTIME, time);
}

bool awCacheFileIffIO::WriteDoubleArray(const double* data, int32_t count)
{
    return WriteWords(kTagDBLA, count, 1, sizeof(double), data);
}

bool awCacheFileIffIO::WriteDoubleVectorArray(const double* data, int32_t count)
{
    return WriteWords(kTagDVCA, count, 3, sizeof(double), data);
}

bool awCacheFileIffIO::WriteFloatVectorArray(const float* data, int32_t count)
{
    return WriteWords(kTagFVCA, count, 3, sizeof(float), data);
}

bool awCacheFileIffIO::WriteChannelName(const IString& name)
{
    return WriteTextChunk(kTagCHNM, name);
}

bool awCacheFileIffIO::WriteInt3(int32_t value)
{
    return WriteInt32Chunk(kTagINT3, value);
}
