// IFF chunk files: byte-exact output of the chunk writer (alignments, sizes filled in when
// chunks end, markers on streams that cannot seek), the writer's refusals, reading hand-built
// files with their error codes, groups ended by markers, hostile sizes and nesting, and
// reading back what the writer wrote.
#include "fbxfilesdk/components/iff/FLIB/awifffile.h"
#include "fbxfilesdk/components/iff/FLIB/iff.h"

#include "components/flibtesting.h"
#include "foundation/tempfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using flibtesting::Big32;
using flibtesting::Pipe;
using flibtesting::ReadFile;
using flibtesting::WriteFile;

namespace {

// Tags packed from four characters. As the Tags test checks for FOR4, the first character lands in
// the top byte.
constexpr uint32_t kTEST = IffMakeTag('T', 'E', 'S', 'T');
constexpr uint32_t kCACH = IffMakeTag('C', 'A', 'C', 'H');
constexpr uint32_t kTIME = IffMakeTag('T', 'I', 'M', 'E');

// Padding bytes the writer adds after odd-sized data to reach its group's alignment.
std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

// Writes a group of the type holding one whole chunk; the data must outlive the writer.
std::function<void(FlibStream*)> GroupOfOneChunk(uint32_t group, uint32_t type, uint32_t chunk, int32_t size,
                                                 const char* data)
{
    return [=](FlibStream* s) {
        IffBeginGroup(s, group, type);
        IffWriteChunk(s, chunk, size, data);
        IffEndGroup(s);
    };
}

// Enters the stream's group, reads its first chunk's header and answers what ending that
// chunk's read gives (-1 when the stream or the steps before fail); closes the stream.
int EndFirstChunkRead(FlibStream* stream)
{
    // Each step must succeed before the next runs: entering the group returns kFlibErrNone, then
    // reading the chunk header returns 0. Otherwise the result stays -1.
    if (!stream)
    {
        return -1;
    }
    uint32_t tag = 0;
    uint32_t type = 0;
    int32_t size = 0;
    int result = -1;
    if (IffEnterGroup(stream, &tag, &type) == kFlibErrNone && IffReadChunkHeader(stream, &tag, &size) == 0)
    {
        result = IffEndChunkRead(stream);
    }
    // The global error code is cleared before closing, so an error from ending the read does not
    // carry into later cases.
    gFlibErrorCode = kFlibErrNone;
    FlibClose(stream);
    return result;
}

class IffFiles : public testing::Test
{
protected:
    // Each call writes a new numbered file in the fixture's folder. mCount is shared with NewPath,
    // so inputs and outputs never share a name.
    FlibStream* OpenBytes(const std::string& bytes)
    {
        const std::string path = mFolder.Path() + "/in" + std::to_string(mCount++);
        WriteFile(path, bytes);
        return FlibOpen(path.c_str(), "r");
    }
    std::string NewPath() { return mFolder.Path() + "/out" + std::to_string(mCount++); }

    TempFolder mFolder{"iff"};
    int mCount = 0;
};

} // namespace

TEST(Iff, Tags)
{
    // The four characters are packed big-endian: 'F' 'O' 'R' '4' become bytes 46 4F 52 34.
    EXPECT_EQ(IffMakeTag('F', 'O', 'R', '4'), 0x464F5234u);
    EXPECT_EQ(kIffTagCopyright, 0x28632920u);
    // A family prefix keeps the first three characters and zeroes the last byte. Masking a family
    // tag such as CAT yields its prefix.
    EXPECT_EQ(kIffTagPrefixFOR, 0x464F5200u);
    EXPECT_EQ(kIffTagCAT & kIffTagPrefixMask, kIffTagPrefixCAT);
    EXPECT_TRUE(IffTagEquals(kIffTagFOR4, IffMakeTag('F', 'O', 'R', '4')));
    EXPECT_TRUE(IffTagDiffers(kIffTagFOR4, kIffTagFOR8));
}

TEST_F(IffFiles, WriterOutputIsByteExact)
{
    // The TIME chunk: tag, size 4 and the value 6000 big-endian. The four-byte literals in the
    // cases below are the same bytes.
    const std::string TIME6000 = "TIME" + Big32(4) + Big32(6000);
    // Worked sizes, where a group's size counts its 4-byte type plus its chunks. One 4-byte chunk
    // gives 4 + 8 + 4 = 16. 5 bytes padded to 8 in FOR4 give 20. 5 bytes padded to 6 in FORM give
    // 18. The FOR8 group comes to 8 + 20 = 28 bytes and is padded to 32.
    const struct
    {
        const char* name;
        std::function<void(FlibStream*)> write;
        std::string bytes;
    } cases[] = {
        {"group header, type and one chunk", GroupOfOneChunk(kIffTagFOR4, kCACH, kTIME, 4, "\0\0\x17\x70"),
         "FOR4" + Big32(16) + "CACH" + TIME6000},
        {"odd chunk in FOR4 pads to 4", GroupOfOneChunk(kIffTagFOR4, kTEST, kIffTagDATA, 5, "abcde"),
         "FOR4" + Big32(20) + "TEST" + "DATA" + Big32(5) + "abcde" + Zeros(3)},
        {"odd chunk in top-level FORM pads to 2, and so does the group",
         GroupOfOneChunk(kIffTagFORM, kTEST, kIffTagDATA, 5, "abcde"),
         "FORM" + Big32(18) + "TEST" + "DATA" + Big32(5) + "abcde" + Zeros(1)},
        {"FORM inside FOR4 keeps the alignment of 4",
         [](FlibStream* s) {
             // The inner FORM follows the outer FOR4's alignment of 4. Its 5 bytes pad to 8,
             // giving it 4 + 8 + 8 = 20, and the outer group 4 + 8 + 20 = 32.
             IffBeginGroup(s, kIffTagFOR4, IffMakeTag('O', 'U', 'T', 'R'));
             IffBeginGroup(s, kIffTagFORM, IffMakeTag('I', 'N', 'N', 'R'));
             IffWriteChunk(s, kIffTagDATA, 5, "abcde");
             IffEndGroup(s);
             IffEndGroup(s);
         },
         "FOR4" + Big32(32) + "OUTR" + "FORM" + Big32(20) + "INNR" + "DATA" + Big32(5) + "abcde" + Zeros(3)},
        {"chunk of open size in FORM pads to 2 like one of known size",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagFORM, kTEST);
             // With an open size, the size field is filled in with 5 when the chunk ends, and the
             // padding is the same as for a size given up front.
             IffBeginChunk(s, kIffTagDATA, kIffSizeOpen);
             IffWriteChunkData(s, "abcde", 5);
             IffEndChunkWrite(s);
             IffEndGroup(s);
         },
         "FORM" + Big32(18) + "TEST" + "DATA" + Big32(5) + "abcde" + Zeros(1)},
        {"text chunk with its NUL",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagFOR4, kCACH);
             IffBeginChunk(s, IffMakeTag('V', 'R', 'S', 'N'), -1);
             // Inside a chunk, IffWriteString writes the terminating NUL too, so "0.1" makes a
             // chunk of size 4.
             IffWriteString(s, "0.1");
             IffEndChunkWrite(s);
             IffEndGroup(s);
         },
         "FOR4" + Big32(16) + "CACH" + "VRSN" + Big32(4) + std::string("0.1\0", 4)},
        {"FOR8 pads its chunks and itself to 8", GroupOfOneChunk(kIffTagFOR8, kTEST, kIffTagDATA, 1, "x"),
         "FOR8" + Big32(20) + "TEST" + "DATA" + Big32(1) + "x" + Zeros(7) + Zeros(4)},
        {"text outside a chunk has no NUL", [](FlibStream* s) { IffWriteString(s, "raw"); }, "raw"},
        {"closing ends what is still open",
         [](FlibStream* s) {
             // The chunk and group are left open on purpose. FlibClose must end both and fill in
             // their sizes, giving the same bytes as the first case.
             IffBeginGroup(s, kIffTagFOR4, kCACH);
             IffBeginChunk(s, kTIME, -1);
             IffWriteChunkData(s, "\0\0\x17\x70", 4);
         },
         "FOR4" + Big32(16) + "CACH" + TIME6000},
    };
    // Each case writes to a new file. Both the global code and the close must report success
    // before the bytes are compared.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = NewPath();
        FlibStream* stream = FlibOpen(path.c_str(), "w");
        ASSERT_NE(stream, nullptr);
        c.write(stream);
        EXPECT_EQ(gFlibErrorCode, kFlibErrNone);
        EXPECT_EQ(FlibClose(stream), 0);
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

TEST_F(IffFiles, WriterRefusals)
{
    const struct
    {
        const char* name;
        std::function<int(FlibStream*)> write;
        int error;
    } cases[] = {
        {"plain chunk at the top level", [](FlibStream* s) { return IffBeginChunk(s, kIffTagDATA, 4); },
         kFlibErrNotTopLevel},
        {"property group at the top level", [](FlibStream* s) { return IffBeginGroup(s, kIffTagPROP, kTEST); },
         kFlibErrNotTopLevel},
        {"property group in a form",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagFOR4, kTEST);
             return IffBeginGroup(s, kIffTagPRO4, kTEST);
         },
         kFlibErrPropOutsideList},
        {"property group in a list",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagLIS4, kTEST);
             return IffBeginGroup(s, kIffTagPRO4, kTEST);
         },
         kFlibErrNone},
        {"form family with another digit",
         [](FlibStream* s) { return IffBeginGroup(s, IffMakeTag('F', 'O', 'R', '1'), kTEST); }, kFlibErrBadFamily},
        {"type tag with its top bit set",
         [](FlibStream* s) { return IffBeginGroup(s, kIffTagFOR4, 0x80000000u | kTEST); }, kFlibErrTypeTag},
        {"data short of the declared size",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagFOR4, kTEST);
             IffBeginChunk(s, kIffTagDATA, 5);
             IffWriteChunkData(s, "abc", 3);
             return IffEndChunkWrite(s);
         },
         kFlibErrBadSize},
        {"data past the declared size",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagFOR4, kTEST);
             IffBeginChunk(s, kIffTagDATA, 2);
             // The refused write returns 0 here, and the reason is found only in the global code.
             return IffWriteChunkData(s, "abc", 3) == 0 ? gFlibErrorCode : -1;
         },
         kFlibErrPastChunk},
        {"whole chunk of negative size",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagFOR4, kTEST);
             return IffWriteChunk(s, kIffTagDATA, -4, "");
         },
         kFlibErrBadSize},
        {"chunk larger than its group has left",
         [](FlibStream* s) {
             // A FOR4 group is built by hand: a chunk of size 20 whose first 4 bytes are the type,
             // then pushed as a group. That leaves 16 bytes, and a chunk of 9 with its 8-byte
             // header does not fit.
             IffBeginChunk(s, kIffTagFOR4, 20);
             IffWriteChunkData(s, "TEST", 4);
             IffPushGroup(s);
             return IffBeginChunk(s, kIffTagDATA, 9);
         },
         kFlibErrPastChunk},
        {"chunk that fills its group exactly",
         [](FlibStream* s) {
             // Same hand-built group with 16 bytes left: an 8-byte header plus 8 bytes of data
             // fill it exactly and are accepted.
             IffBeginChunk(s, kIffTagFOR4, 20);
             IffWriteChunkData(s, "TEST", 4);
             IffPushGroup(s);
             return IffWriteChunk(s, kIffTagDATA, 8, "12345678");
         },
         kFlibErrNone},
        {"chunk inside a chunk",
         [](FlibStream* s) {
             IffBeginGroup(s, kIffTagFOR4, kTEST);
             IffBeginChunk(s, kIffTagDATA, -1);
             // A second chunk cannot begin while the first is still open.
             return IffBeginChunk(s, kIffTagDATA, -1);
         },
         kFlibErrPastChunk},
        {"ending a group that is not open", [](FlibStream* s) { return IffEndGroup(s); }, kFlibErrNoGroup},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = NewPath();
        FlibStream* stream = FlibOpen(path.c_str(), "w");
        ASSERT_NE(stream, nullptr);
        // Each refusal must show up both as the call's return and in the global code. The code is
        // then cleared, and the close's result is not checked.
        EXPECT_EQ(c.write(stream), c.error);
        EXPECT_EQ(gFlibErrorCode, c.error);
        gFlibErrorCode = kFlibErrNone;
        FlibClose(stream);
    }
}

// Worked sizes. A group of 16 has 12 bytes after its type, and a DATA header leaves 4, so a size
// of 5 is too big. A group of 28 meets "GEND" at byte 16 of its content, before its size runs out.
// A DATA chunk of size 0 leaves 4 bytes, too few for another header.
TEST_F(IffFiles, ReaderErrors)
{
    // Each file is read by entering its first group, then reading headers until one fails.
    const struct
    {
        const char* name;
        std::string bytes;
        int error;
    } cases[] = {
        {"plain chunk at the top level", "DATA" + Big32(4) + "abcd", kFlibErrNotTopLevel},
        {"property group at the top level", "PROP" + Big32(4) + "TEST", kFlibErrNotTopLevel},
        {"negative size at the top level", "FOR4" + Big32(0x90000000u) + "TEST", kFlibErrNotTopLevel},
        {"group too small for its type", "FOR4" + Big32(2) + "TE", kFlibErrBadSize},
        {"form family with another digit at the top level", "FOR1" + Big32(4) + "TEST", kFlibErrBadFamily},
        {"property group in a form", "FOR4" + Big32(16) + "TEST" + "PRO4" + Big32(4) + "TEST", kFlibErrPropOutsideList},
        {"chunk larger than what its group has left", "FOR4" + Big32(16) + "TEST" + "DATA" + Big32(5) + "abcd",
         kFlibErrBadSize},
        {"negative size in a group", "FOR4" + Big32(16) + "TEST" + "DATA" + Big32(0x80000005u) + "abcd",
         kFlibErrBadSize},
        {"form family with another digit in a group", "FOR4" + Big32(16) + "TEST" + "FOR1" + Big32(4) + "TEST",
         kFlibErrBadFamily},
        {"include chunk", "FOR4" + Big32(16) + "TEST" + "INCL" + Big32(4) + "TEST", kFlibErrInclude},
        {"path chunk", "FOR4" + Big32(16) + "TEST" + "PATH" + Big32(4) + "TEST", kFlibErrInclude},
        {"end marker where the known size does not end",
         "FOR4" + Big32(28) + "TEST" + "DATA" + Big32(4) + "abcd" + "GEND" + Big32(0) + Zeros(4), kFlibErrGroupSize},
        {"fewer than 8 bytes left in the group", "FOR4" + Big32(16) + "TEST" + "DATA" + Big32(0) + "abcd",
         kFlibErrGroupEnd},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlibStream* stream = OpenBytes(c.bytes);
        ASSERT_NE(stream, nullptr);
        uint32_t group = 0;
        uint32_t type = 0;
        int result = IffEnterGroup(stream, &group, &type);
        while (result == kFlibErrNone)
        {
            uint32_t tag = 0;
            int32_t size = 0;
            result = IffReadChunkHeader(stream, &tag, &size);
            // A header read returns 0 for a chunk, and otherwise kIffEnd or an error code, which
            // ends the loop.
            if (result == 0)
            {
                result = IffEndChunkRead(stream);
            }
        }
        EXPECT_EQ(result, c.error);
        EXPECT_EQ(gFlibErrorCode, c.error);
        gFlibErrorCode = kFlibErrNone;
        EXPECT_EQ(FlibClose(stream), 0);
    }
}

TEST_F(IffFiles, ChunkLoadFailures)
{
    const struct
    {
        const char* name;
        std::string bytes;
        int error;
    } cases[] = {
        // The declared size fits the group's room but not the file: nothing is allocated for it.
        {"size far beyond the file", "FOR4" + Big32(0x7FFFFFE0) + "TEST" + "DATA" + Big32(0x7FFFFF00) + "abcd",
         kFlibErrShortRead},
        {"truncated data", "FOR4" + Big32(20) + "TEST" + "DATA" + Big32(8) + "abc", kFlibErrShortRead},
        {"data missing entirely", "FOR4" + Big32(20) + "TEST" + "DATA" + Big32(8), kFlibErrNoData},
        {"size to be filled in, never filled", "FOR4" + Big32(20) + "TEST" + "DATA" + Big32(0x80000001u) + "abcd",
         kFlibErrBadSize},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlibStream* stream = OpenBytes(c.bytes);
        ASSERT_NE(stream, nullptr);
        uint32_t tag = 0;
        int32_t size = 0;
        // Before any group is entered there is no chunk to read. The call returns null and sets
        // kFlibErrNoGroup.
        EXPECT_EQ(IffReadChunk(stream, &tag, &size), nullptr);
        EXPECT_EQ(gFlibErrorCode, kFlibErrNoGroup);
        uint32_t type = 0;
        ASSERT_EQ(IffEnterGroup(stream, &tag, &type), kFlibErrNone);
        EXPECT_EQ(IffReadChunk(stream, &tag, &size), nullptr);
        // A null return alone does not say why. The global code tells a short read, missing data
        // and a size never filled in apart.
        EXPECT_EQ(gFlibErrorCode, c.error);
        gFlibErrorCode = kFlibErrNone;
        FlibClose(stream);
    }

    // Skipping a chunk whose size was never filled in cannot find its end.
    EXPECT_EQ(EndFirstChunkRead(OpenBytes("FOR4" + Big32(20) + "TEST" + "DATA" + Big32(0x80000001u) + "abcd")),
              kFlibErrSeekUnsized);
}

// The writer puts out five groups in a row: CACH with one chunk, two MYCH groups each with a name
// chunk and a SIZE chunk, a FOR8 group with one byte, and an empty FOR8 group.
TEST_F(IffFiles, ReadsBackWhatTheWriterWrote)
{
    const std::string path = NewPath();
    FlibStream* out = FlibOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    IffBeginGroup(out, kIffTagFOR4, kCACH);
    IffWriteChunk(out, IffMakeTag('S', 'T', 'I', 'M'), 4, "\0\0\0\0");
    IffEndGroup(out);
    for (const char* name : {"alpha", "b"})
    {
        IffBeginGroup(out, kIffTagFOR4, IffMakeTag('M', 'Y', 'C', 'H'));
        IffBeginChunk(out, IffMakeTag('C', 'H', 'N', 'M'), -1);
        IffWriteString(out, name);
        IffEndChunkWrite(out);
        IffWriteChunk(out, IffMakeTag('S', 'I', 'Z', 'E'), 3, "xyz");
        IffEndGroup(out);
    }
    IffBeginGroup(out, kIffTagFOR8, kTEST);
    IffWriteChunk(out, kIffTagDATA, 1, "q");
    IffEndGroup(out);
    IffBeginGroup(out, kIffTagFOR8, kTEST);
    IffEndGroup(out);
    ASSERT_EQ(FlibClose(out), 0);

    FlibStream* in = FlibOpen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    uint32_t group = 0;
    uint32_t type = 0;
    uint32_t tag = 0;
    int32_t size = 0;
    ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
    EXPECT_EQ(group, kIffTagFOR4);
    EXPECT_EQ(type, kCACH);
    ASSERT_NE(IffReadChunk(in, &tag, &size), nullptr);
    EXPECT_EQ(size, 4);
    // At the end of a group IffReadChunk also returns null. Only the global code, still
    // kFlibErrNone, tells this apart from a failure.
    EXPECT_EQ(IffReadChunk(in, &tag, &size), nullptr); // the end of the group
    EXPECT_EQ(gFlibErrorCode, kFlibErrNone);
    ASSERT_EQ(IffLeaveGroup(in), kFlibErrNone);

    // Leaving straight after the first chunk skips the rest of the group.
    for (const std::string name : {"alpha", "b"})
    {
        ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
        char line[16];
        ASSERT_EQ(IffReadChunkHeader(in, &tag, &size), 0);
        // The size counts the NUL IffWriteString added, for example 6 for "alpha". IffReadLine
        // returns the name without it.
        EXPECT_EQ(size, static_cast<int32_t>(name.size() + 1));
        ASSERT_NE(IffReadLine(in, line, sizeof line), nullptr);
        EXPECT_EQ(line, name);
        // Leaving right after the name skips the SIZE chunk still unread in the group.
        ASSERT_EQ(IffEndChunkRead(in), kFlibErrNone);
        ASSERT_EQ(IffLeaveGroup(in), kFlibErrNone);
    }
    // Groups padded after their data follow each other.
    ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
    const char* data = static_cast<const char*>(IffReadChunk(in, &tag, &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, 1), "q");
    // Leaving the FOR8 group skips the 7 padding bytes after "q" and the group's own padding, so
    // the next group is found.
    ASSERT_EQ(IffLeaveGroup(in), kFlibErrNone);
    // IffSkipGroup passes over the empty FOR8 group without entering it, leaving only the end of
    // the file.
    EXPECT_EQ(IffSkipGroup(in), kFlibErrNone);
    EXPECT_EQ(IffEnterGroup(in, &group, &type), kIffEnd);
    EXPECT_EQ(FlibClose(in), 0);
}

TEST_F(IffFiles, TwoByteFamiliesReadBack)
{
    // Groups of the two-byte families, with odd chunks of known and of open size, must be
    // found again by the reader whether the writer could patch sizes (a file) or not (a pipe).
    const auto write = [](FlibStream* s) {
        IffBeginGroup(s, kIffTagFORM, kTEST);
        IffWriteChunk(s, kIffTagDATA, 5, "abcde");
        IffBeginChunk(s, kIffTagNAME, kIffSizeOpen);
        IffWriteChunkData(s, "xy", 2);
        IffEndChunkWrite(s);
        IffEndGroup(s);
        IffBeginGroup(s, kIffTagCAT, kCACH);
        IffWriteChunk(s, kIffTagDATA, 2, "pq");
        IffEndGroup(s);
        IffBeginGroup(s, kIffTagLIST, kTIME);
        IffEndGroup(s);
    };
    // The same writes go to a file, where sizes can be patched, and to a pipe, where they cannot.
    // The pipe's bytes are then saved as a file, so both forms are read the same way.
    std::vector<std::string> files;
    files.push_back(NewPath());
    FlibStream* out = FlibOpen(files.back().c_str(), "w");
    ASSERT_NE(out, nullptr);
    write(out);
    ASSERT_EQ(FlibClose(out), 0);
    Pipe pipe;
    out = FlibOpen(pipe.WritePath().c_str(), "w");
    ASSERT_NE(out, nullptr);
    write(out);
    ASSERT_EQ(FlibClose(out), 0);
    // FlibClose closed the stream's own write end. The test's write end must close too before
    // Drain can see the end.
    pipe.CloseWriteEnd();
    files.push_back(NewPath());
    WriteFile(files.back(), pipe.Drain());

    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        FlibStream* in = FlibOpen(path.c_str(), "r");
        ASSERT_NE(in, nullptr);
        uint32_t group = 0;
        uint32_t type = 0;
        uint32_t tag = 0;
        int32_t size = 0;
        ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
        EXPECT_EQ(type, kTEST);
        const char* data = static_cast<const char*>(IffReadChunk(in, &tag, &size));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(data, 5), "abcde");
        ASSERT_EQ(IffReadChunkHeader(in, &tag, &size), 0);
        EXPECT_EQ(tag, kIffTagNAME);
        // Ending the read of the NAME chunk skips its 2 bytes and their padding, so the next
        // header read finds the end of the group.
        ASSERT_EQ(IffEndChunkRead(in), kFlibErrNone);
        EXPECT_EQ(IffReadChunkHeader(in, &tag, &size), kIffEnd);
        ASSERT_EQ(IffLeaveGroup(in), kFlibErrNone);
        ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
        EXPECT_EQ(group, kIffTagCAT);
        data = static_cast<const char*>(IffReadChunk(in, &tag, &size));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(data, 2), "pq");
        ASSERT_EQ(IffLeaveGroup(in), kFlibErrNone);
        ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
        EXPECT_EQ(group, kIffTagLIST);
        EXPECT_EQ(type, kTIME);
        ASSERT_EQ(IffLeaveGroup(in), kFlibErrNone);
        EXPECT_EQ(IffEnterGroup(in, &group, &type), kIffEnd);
        EXPECT_EQ(FlibClose(in), 0);
    }
}

TEST_F(IffFiles, GroupsEndedByMarkers)
{
    // A group of size 0 ends at its "GEND"; leaving one unread walks nested ones.
    const std::string nested = "FOR4" + Big32(0) + "OUTR" + "FOR4" + Big32(0) + "INNR" + "DATA" + Big32(2) + "ab" +
                               Zeros(2) + "GEND" + Big32(0) + "FOR4" + Big32(8) + "KNWN" + "abcd" + "GEND" + Big32(0);
    // The first group has size 0: type 4, DATA 12 and the GEND marker 8. Once the marker is
    // reached, the group's size becomes known as 24.
    FlibStream* stream = OpenBytes("FOR4" + Big32(0) + "TEST" + "DATA" + Big32(4) + "abcd" + "GEND" + Big32(0) +
                                   nested + "FOR4" + Big32(4) + "NEXT");
    ASSERT_NE(stream, nullptr);
    uint32_t group = 0;
    uint32_t type = 0;
    uint32_t tag = 0;
    int32_t size = 0;
    ASSERT_EQ(IffEnterGroup(stream, &group, &type), kFlibErrNone);
    ASSERT_NE(IffReadChunk(stream, &tag, &size), nullptr);
    EXPECT_EQ(IffReadChunkHeader(stream, &tag, &size), kIffEnd);
    // A second header read past the marker still gives kIffEnd and does not move into the next
    // group.
    EXPECT_EQ(IffReadChunkHeader(stream, &tag, &size), kIffEnd); // the end stays the end
    EXPECT_EQ(stream->base.size, 24);                            // type, the chunk and the marker
    ASSERT_EQ(IffLeaveGroup(stream), kFlibErrNone);
    ASSERT_EQ(IffEnterGroup(stream, &group, &type), kFlibErrNone);
    EXPECT_EQ(type, IffMakeTag('O', 'U', 'T', 'R'));
    // Leaving OUTR unread has to walk into INNR up to its marker, skip the KNWN group by its size
    // of 8, and then find OUTR's own marker.
    ASSERT_EQ(IffLeaveGroup(stream), kFlibErrNone);
    ASSERT_EQ(IffEnterGroup(stream, &group, &type), kFlibErrNone);
    EXPECT_EQ(type, IffMakeTag('N', 'E', 'X', 'T'));
    EXPECT_EQ(FlibClose(stream), 0);
}

TEST_F(IffFiles, NestingDeeperThanAReaderFollows)
{
    std::string bytes;
    // 300 nested groups of size 0, none closed by a marker, so leaving the first means walking
    // into every one.
    for (int i = 0; i < 300; ++i)
    {
        bytes += "FOR4" + Big32(0) + "NEST";
    }
    FlibStream* stream = OpenBytes(bytes);
    ASSERT_NE(stream, nullptr);
    uint32_t group = 0;
    uint32_t type = 0;
    ASSERT_EQ(IffEnterGroup(stream, &group, &type), kFlibErrNone);
    // The walk stops with kFlibErrTooDeep. The stream's current context is set back to its base,
    // not left somewhere inside the nesting.
    EXPECT_EQ(IffLeaveGroup(stream), kFlibErrTooDeep);
    EXPECT_EQ(stream->current, &stream->base);
    gFlibErrorCode = kFlibErrNone;
    EXPECT_EQ(FlibClose(stream), 0);
}

TEST_F(IffFiles, ReadLine)
{
    FlibStream* stream =
        OpenBytes("FOR4" + Big32(24) + "TEST" + "TEXT" + Big32(10) + std::string("ab\ncd\0efg", 10) + Zeros(2));
    ASSERT_NE(stream, nullptr);
    uint32_t tag = 0;
    uint32_t type = 0;
    int32_t size = 0;
    ASSERT_EQ(IffEnterGroup(stream, &tag, &type), kFlibErrNone);
    ASSERT_EQ(IffReadChunkHeader(stream, &tag, &size), 0);
    char line[8];
    // A buffer of 1 has room only for the terminator, so nothing is read and null comes back.
    EXPECT_EQ(IffReadLine(stream, line, 1), nullptr);
    EXPECT_STREQ(IffReadLine(stream, line, sizeof line), "ab\n");
    // A line ends after "\n", which is kept, or at a NUL, which is dropped. A buffer of 3 takes 2
    // bytes and leaves "g" for the next call.
    EXPECT_STREQ(IffReadLine(stream, line, sizeof line), "cd");
    EXPECT_STREQ(IffReadLine(stream, line, 3), "ef");
    EXPECT_STREQ(IffReadLine(stream, line, sizeof line), "g");
    EXPECT_EQ(IffReadLine(stream, line, sizeof line), nullptr); // the chunk is used up
    FlibClose(stream);
}

TEST_F(IffFiles, StreamsThatCannotSeek)
{
    // Written to a pipe, sizes cannot be filled in: chunks end with "EOVC", groups with "GEND".
    Pipe written;
    FlibStream* out = FlibOpen(written.WritePath().c_str(), "w");
    ASSERT_NE(out, nullptr);
    IffBeginGroup(out, kIffTagFOR4, kCACH);
    IffBeginChunk(out, kIffTagDATA, -1);
    IffWriteChunkData(out, "abcde", 5);
    IffEndChunkWrite(out);
    IffWriteChunk(out, kTIME, 4, "\0\0\x17\x70");
    IffEndGroup(out);
    ASSERT_EQ(FlibClose(out), 0);
    written.CloseWriteEnd();
    const std::string bytes = written.Drain();
    // The size field the writer puts on a group or chunk whose size it cannot go back and fill in.
    const std::string open = Big32(0x80000002u);
    // The open DATA chunk is padded from 5 to 8 and closed by an "EOVC" marker. The TIME chunk had
    // its size given up front, so it is written as usual. The group ends with "GEND".
    EXPECT_EQ(bytes, "FOR4" + open + "CACH" + "DATA" + open + "abcde" + Zeros(3) + "EOVC" + Big32(0x80000000u) +
                         "TIME" + Big32(4) + Big32(6000) + "GEND" + Big32(0));

    // Read back through a pipe: the open chunk is skipped to its marker.
    for (const bool walkOut : {false, true})
    {
        SCOPED_TRACE(walkOut ? "left unread" : "read through");
        Pipe reading;
        reading.Send(bytes + "FOR4" + Big32(4) + "NEXT");
        reading.CloseWriteEnd();
        FlibStream* in = FlibOpen(reading.ReadPath().c_str(), "r");
        ASSERT_NE(in, nullptr);
        uint32_t group = 0;
        uint32_t type = 0;
        uint32_t tag = 0;
        int32_t size = 0;
        ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
        // Both paths must leave the reader at the NEXT group. One reads the chunks through, with
        // the open chunk skipped to its marker. The other leaves the group without reading
        // anything.
        if (!walkOut)
        {
            ASSERT_EQ(IffReadChunkHeader(in, &tag, &size), 0);
            EXPECT_EQ(size, kIffSizeUndetermined);
            ASSERT_EQ(IffEndChunkRead(in), kFlibErrNone);
            const uint8_t* time = static_cast<const uint8_t*>(IffReadChunk(in, &tag, &size));
            ASSERT_NE(time, nullptr);
            // 0x70 is the last byte of 6000 written big-endian.
            EXPECT_EQ(time[3], 0x70);
            EXPECT_EQ(IffReadChunkHeader(in, &tag, &size), kIffEnd);
        }
        ASSERT_EQ(IffLeaveGroup(in), kFlibErrNone);
        ASSERT_EQ(IffEnterGroup(in, &group, &type), kFlibErrNone);
        EXPECT_EQ(type, IffMakeTag('N', 'E', 'X', 'T'));
        EXPECT_EQ(FlibClose(in), 0);
    }

    // An open chunk whose marker never comes.
    Pipe broken;
    broken.Send("FOR4" + Big32(0x80000002u) + "CACH" + "DATA" + Big32(0x80000002u) + "abcdefgh");
    broken.CloseWriteEnd();
    // Skipping an open chunk reads to the end of the pipe without meeting "EOVC", so ending the
    // read fails with kFlibErrNoEndMarker.
    EXPECT_EQ(EndFirstChunkRead(FlibOpen(broken.ReadPath().c_str(), "r")), kFlibErrNoEndMarker);
}

TEST_F(IffFiles, IffFileForwardsToItsStream)
{
    awIffFile file;
    // With no stream set, each forwarded call returns -1.
    EXPECT_EQ(file.Close(), -1);
    EXPECT_EQ(file.BeginGroup(kIffTagFOR4, kCACH), -1);
    const std::string path = NewPath();
    file.SetStream(FlibOpen(path.c_str(), "w"));
    ASSERT_NE(file.GetStream(), nullptr);
    EXPECT_EQ(file.BeginGroup(kIffTagFOR4, kCACH), kFlibErrNone);
    EXPECT_EQ(file.BeginChunk(IffMakeTag('V', 'R', 'S', 'N'), -1), kFlibErrNone);
    EXPECT_EQ(file.WriteString("0.1"), kFlibErrNone);
    EXPECT_EQ(file.EndChunk(), kFlibErrNone);
    EXPECT_EQ(file.WriteChunk(kTIME, 4, "\0\0\x17\x70"), kFlibErrNone);
    EXPECT_EQ(file.EndGroup(), kFlibErrNone);
    // Close ends the group and drops the stream, so GetStream gives null afterwards. The group's
    // size is 4 + 12 + 12 = 28.
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.GetStream(), nullptr);
    EXPECT_EQ(ReadFile(path), "FOR4" + Big32(28) + "CACH" + "VRSN" + Big32(4) + std::string("0.1\0", 4) + "TIME" +
                                  Big32(4) + Big32(6000));

    // The destructor closes a stream still open; skipping reads through the same object.
    {
        awIffFile reader;
        reader.SetStream(FlibOpen(path.c_str(), "r"));
        // The first SkipGroup passes the only group. The second meets the end of the file. The
        // reader's destructor closes the stream when the block ends.
        EXPECT_EQ(reader.SkipGroup(), kFlibErrNone);
        EXPECT_EQ(reader.SkipGroup(), kIffEnd);
    }
    awIffFile reader;
    reader.SetStream(FlibOpen(path.c_str(), "r"));
    uint32_t group = 0;
    uint32_t type = 0;
    ASSERT_EQ(IffEnterGroup(reader.GetStream(), &group, &type), kFlibErrNone);
    // Once inside the group, SkipGroupForward moves to its end: the 8-byte header plus 28 bytes,
    // position 36.
    EXPECT_EQ(reader.SkipGroupForward(), kFlibErrNone);
    EXPECT_EQ(FlibTell(reader.GetStream()), 36);
}

TEST_F(IffFiles, AppendsGroupsInUpdateMode)
{
    // Update streams have no write buffer: sizes are patched in the file itself.
    const std::string path = NewPath();
    const std::string first = "FOR4" + Big32(16) + "CACH" + "TIME" + Big32(4) + Big32(250);
    WriteFile(path, first);
    FlibStream* stream = FlibOpen(path.c_str(), "r+");
    ASSERT_NE(stream, nullptr);
    // The new group is written after the existing 24 bytes, so the seek to the end must come
    // first.
    ASSERT_EQ(FlibSeek(stream, 0, 2), kFlibErrNone);
    ASSERT_EQ(IffBeginGroup(stream, kIffTagFOR4, IffMakeTag('M', 'Y', 'C', 'H')), kFlibErrNone);
    ASSERT_EQ(IffBeginChunk(stream, IffMakeTag('C', 'H', 'N', 'M'), -1), kFlibErrNone);
    ASSERT_EQ(IffWriteString(stream, "name"), kFlibErrNone);
    ASSERT_EQ(IffEndChunkWrite(stream), kFlibErrNone);
    ASSERT_EQ(IffEndGroup(stream), kFlibErrNone);
    ASSERT_EQ(FlibClose(stream), 0);
    // The name chunk holds "name" and its NUL, 5 bytes padded to 8. The new group's size, 4 + 8 +
    // 8 = 20, is patched in the file.
    EXPECT_EQ(ReadFile(path),
              first + "FOR4" + Big32(20) + "MYCH" + "CHNM" + Big32(5) + std::string("name\0", 5) + Zeros(3));
}
