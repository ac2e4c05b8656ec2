// The FLIB stream library: which names and modes open, reads with their read-ahead and
// pushback, the two ways of seeking forward, seeking from the end, writes that stay inside
// the write buffer, update mode, streams that cannot seek, and tracked blocks.
#include "fbxfilesdk/components/iff/FLIB/flib.h"

#include "components/flibtesting.h"
#include "foundation/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

using flibtesting::Pipe;
using flibtesting::ReadFile;
using flibtesting::WriteFile;

namespace {

// Fills n bytes with the digits 0 to 9 over and over, so byte k is '0' + k % 10. A byte read after
// a seek then shows the position it came from.
std::string Digits(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
    {
        s[i] = static_cast<char>('0' + i % 10);
    }
    return s;
}

// Gives the file's size on disk through stat, or -1 when stat fails. The tests use it to see
// whether written bytes have left FLIB's write buffer yet.
int64_t DiskSize(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
}

} // namespace

// Every case is an open that must fail: it must return no stream, set the global error code, and
// for some cases set the system error number. An empty file opened for reading is refused with
// EPIPE, like a directory (EISDIR) or a missing or empty name (ENOENT).
TEST(Flib, OpenRefusals)
{
    TempFolder folder("flib");
    const std::string empty = folder.Path() + "/empty";
    WriteFile(empty, "");
    const std::string missing = folder.Path() + "/missing";
    // Mode "a", an empty mode, a null name or null mode, and a record size below kFlibRecordSize
    // are all refused as bad opens. These cases never reach the file system, so errorNumber stays
    // unchecked for them.
    const struct
    {
        const char* name;
        const char* mode;
        int32_t recordSize;
        int32_t error;
        int errorNumber; // 0: not checked
    } cases[] = {
        {empty.c_str(), "r", kFlibRecordSize, kFlibErrSystem, EPIPE},
        {folder.Path().c_str(), "r", kFlibRecordSize, kFlibErrSystem, EISDIR},
        {folder.Path().c_str(), "w", kFlibRecordSize, kFlibErrSystem, 0},
        {missing.c_str(), "r", kFlibRecordSize, kFlibErrSystem, ENOENT},
        {"", "r", kFlibRecordSize, kFlibErrSystem, ENOENT},
        {empty.c_str(), "a", kFlibRecordSize, kFlibErrBadOpen, 0},
        {empty.c_str(), "", kFlibRecordSize, kFlibErrBadOpen, 0},
        {nullptr, "r", kFlibRecordSize, kFlibErrBadOpen, 0},
        {empty.c_str(), nullptr, kFlibRecordSize, kFlibErrBadOpen, 0},
        {empty.c_str(), "w", kFlibRecordSize - 1, kFlibErrBadOpen, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " " + (c.mode ? c.mode : "(null)"));
        // errno is cleared first, so the EISDIR, ENOENT or EPIPE checked below can only come from
        // this open.
        errno = 0;
        EXPECT_EQ(FlibOpenWithRecordSize(c.name, c.mode, c.recordSize), nullptr);
        EXPECT_EQ(gFlibErrorCode, c.error);
        if (c.errorNumber != 0)
        {
            EXPECT_EQ(FlibGetErrno(), c.errorNumber);
        }
    }
}

// Opens of a FIFO that nothing writes must return rather than block. Each open runs through
// OpenWithoutHanging, which fails the case and frees the thread if it waits.
TEST(Flib, OpensOfFifosAndPipesNeverWait)
{
    TempFolder folder("flib");
    const std::string fifo = folder.Path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = folder.Path() + "/file";
    WriteFile(file, "abc");
    Pipe pipe;
    // The pipe holds bytes, so when FlibOpenRegular refuses it, the refusal comes from the pipe
    // not being a regular file, not from it being empty.
    pipe.Send("abc");
    const std::string piped = pipe.ReadPath();
    const struct
    {
        const char* name;
        std::string path;
        const char* mode;
        bool regularOnly;
        int32_t error; // kFlibErrNone: the stream opens
    } cases[] = {
        // Nothing writes the FIFO: it reads as an empty file.
        {"FIFO", fifo, "r", false, kFlibErrSystem},
        {"FIFO for update", fifo, "r+", false, kFlibErrSystem},
        {"FIFO, regular file asked for", fifo, "r", true, kFlibErrNotFile},
        {"pipe with bytes, regular file asked for", piped, "r", true, kFlibErrNotFile},
        {"regular file, regular file asked for", file, "r", true, kFlibErrNone},
    };
    for (const auto& c : cases)
    {
        // -1 matches none of the expected codes, so the check still means something if the lambda
        // never stores a code.
        int32_t error = -1;
        const bool opened = flibtesting::OpenWithoutHanging(
            [&c, &error] {
                FlibStream* stream =
                    c.regularOnly ? FlibOpenRegular(c.path.c_str(), c.mode) : FlibOpen(c.path.c_str(), c.mode);
                error = gFlibErrorCode;
                FlibClose(stream);
                return stream != nullptr;
            },
            fifo, c.name);
        EXPECT_EQ(opened, c.error == kFlibErrNone) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(Flib, OneByteFileOpensAndReadsItsByte)
{
    TempFolder folder("flib");
    const std::string path = folder.Path() + "/one";
    WriteFile(path, "x");
    // Asking for 12 bytes above kFlibRecordSize shows up as the stream's extra field. A one-byte
    // file opens, unlike the empty file that OpenRefusals refuses.
    FlibStream* stream = FlibOpenWithRecordSize(path.c_str(), "r", kFlibRecordSize + 12);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(gFlibErrorCode, kFlibErrNone);
    EXPECT_EQ(stream->extra, 12u);
    EXPECT_EQ(stream->size, 1);
    EXPECT_EQ(FlibTell(stream), 0);
    char buffer[4] = {};
    EXPECT_EQ(FlibReadRaw(stream, buffer, sizeof buffer), 1u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(FlibTell(stream), 1);
    // At the end of the file a raw read returns 0 bytes, not an error.
    EXPECT_EQ(FlibReadRaw(stream, buffer, sizeof buffer), 0u);
    EXPECT_EQ(FlibClose(stream), 0);
}

TEST(Flib, SeeksOnAReadStream)
{
    TempFolder folder("flib");
    const std::string path = folder.Path() + "/digits";
    const std::string content = Digits(1000);
    WriteFile(path, content);
    FlibStream* stream = FlibOpen(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    // Traced from position 0, where each read moves one byte on. +100 from the current position
    // lands at 100, then the read leaves 101. +300 lands at 401, then 402. Whence 2 counts 8 back
    // from the end of 1000 bytes and lands at 992, then 993. -500 lands at 493. 7 from the start
    // lands at 7.
    const struct
    {
        int64_t offset;
        int whence;
        int32_t landsAt;
    } cases[] = {
        {100, 1, 100}, // short: read and discarded
        {300, 1, 401}, // long: the file is repositioned
        {8, 2, 992},   // backwards from the end
        {-500, 1, 493}, {7, 0, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset) + " whence " + std::to_string(c.whence));
        ASSERT_EQ(FlibSeek(stream, c.offset, c.whence), kFlibErrNone);
        EXPECT_EQ(FlibTell(stream), c.landsAt);
        char byte = 0;
        // The byte read must be the digit of the landing position, which proves the seek moved the
        // file and not just the count FlibTell reports.
        ASSERT_EQ(FlibReadRaw(stream, &byte, 1), 1u);
        EXPECT_EQ(byte, content[static_cast<size_t>(c.landsAt)]);
    }
    // Past the end: a long move only repositions, a short one runs out of bytes to discard.
    EXPECT_EQ(FlibSeek(stream, 2000, 0), kFlibErrNone);
    EXPECT_EQ(FlibSeek(stream, 995, 0), kFlibErrNone);
    // The stream sits at 995, so +10 would reach 1005, past the 1000 bytes. That short move reads
    // forward to discard bytes and fails with a system error when they run out.
    EXPECT_EQ(FlibSeek(stream, 10, 1), kFlibErrSystem);
    // A negative absolute position and a whence of 3 are both refused with kFlibErrSystem.
    EXPECT_EQ(FlibSeek(stream, -1, 0), kFlibErrSystem);
    EXPECT_EQ(FlibSeek(stream, 0, 3), kFlibErrSystem);
    EXPECT_EQ(FlibClose(stream), 0);
}

TEST(Flib, WritesPatchedInsideTheBufferCostNoFileOperation)
{
    TempFolder folder("flib");
    const std::string path = folder.Path() + "/out";
    FlibStream* stream = FlibOpen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FlibWriteRaw(stream, "0123456789", 10), 10u);
    // Traced: after 10 bytes the position is 10. -6 moves to 4, and "ab" overwrites bytes 4 and 5,
    // leaving the position at 6.
    EXPECT_EQ(FlibSeek(stream, -6, 1), kFlibErrNone);
    EXPECT_EQ(FlibWriteRaw(stream, "ab", 2), 2u);
    EXPECT_EQ(FlibTell(stream), 6);
    // A short forward move on a stream that cannot be read is a move, not a read.
    EXPECT_EQ(FlibSeek(stream, 4, 1), kFlibErrNone);
    EXPECT_EQ(FlibTell(stream), 10);
    // A disk size of 0 shows that the whole rewrite happened inside the write buffer and nothing
    // has reached the file yet.
    EXPECT_EQ(DiskSize(path), 0);
    // highMark stays at 10, the furthest byte written, even though the position went back to 4 and
    // then forward again.
    EXPECT_EQ(stream->highMark, 10);
    // Writing at position 10 appends after highMark. The close then flushes all 11 bytes.
    EXPECT_EQ(FlibWriteRaw(stream, "!", 1), 1u);
    EXPECT_EQ(FlibClose(stream), 0);
    EXPECT_EQ(ReadFile(path), "0123ab6789!");
}

TEST(Flib, WritesBeyondTheBufferAndAcrossFlushedBytes)
{
    TempFolder folder("flib");
    const std::string path = folder.Path() + "/big";
    // The test writes 4 + (kFlibWriteBufferSize + 1000) + 4 bytes, more than the write buffer
    // holds, so the head bytes have been handed to the file before the seek back.
    const std::string big = Digits(kFlibWriteBufferSize + 1000);
    FlibStream* stream = FlibOpen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FlibWriteRaw(stream, "head", 4), 4u);
    EXPECT_EQ(FlibWriteRaw(stream, big.data(), big.size()), big.size());
    EXPECT_EQ(FlibWriteRaw(stream, "tail", 4), 4u);
    // Back into bytes already handed to the file, then forward again.
    EXPECT_EQ(FlibSeek(stream, 0, 0), kFlibErrNone);
    EXPECT_EQ(FlibWriteRaw(stream, "HE", 2), 2u);
    // Whence 2 with offset 0 goes to the very end, after "tail", so the "!" lands last.
    EXPECT_EQ(FlibSeek(stream, 0, 2), kFlibErrNone);
    EXPECT_EQ(FlibWriteRaw(stream, "!", 1), 1u);
    EXPECT_EQ(FlibClose(stream), 0);
    EXPECT_EQ(ReadFile(path), "HEad" + big + "tail!");
}

TEST(Flib, UpdateModeReadsThenAppends)
{
    TempFolder folder("flib");
    const std::string path = folder.Path() + "/update";
    WriteFile(path, "abcdef");
    FlibStream* stream = FlibOpen(path.c_str(), "r+");
    ASSERT_NE(stream, nullptr);
    // An update stream has no write buffer. Its writes go to the file itself.
    EXPECT_EQ(stream->writeBuffer, nullptr);
    // The third byte stays zero, so each 2-byte read forms a terminated string for EXPECT_STREQ.
    char buffer[3] = {};
    EXPECT_EQ(FlibReadRaw(stream, buffer, 2), 2u);
    EXPECT_STREQ(buffer, "ab");
    // At position 2, "XY" overwrites "cd" in place, and the next read goes on at 4 with "ef".
    EXPECT_EQ(FlibWriteRaw(stream, "XY", 2), 2u);
    EXPECT_EQ(FlibReadRaw(stream, buffer, 2), 2u);
    EXPECT_STREQ(buffer, "ef");
    EXPECT_EQ(FlibSeek(stream, 0, 2), kFlibErrNone);
    EXPECT_EQ(FlibWriteRaw(stream, "gh", 2), 2u);
    // After the end write the position is 8. -3 moves back to 5, so the read returns "f" from the
    // old bytes and "g" from the ones just appended.
    EXPECT_EQ(FlibSeek(stream, -3, 1), kFlibErrNone);
    EXPECT_EQ(FlibReadRaw(stream, buffer, 2), 2u);
    EXPECT_STREQ(buffer, "fg");
    EXPECT_EQ(FlibClose(stream), 0);
    EXPECT_EQ(ReadFile(path), "abXYefgh");
}

TEST(Flib, StreamsThatCannotSeek)
{
    Pipe pipe;
    pipe.Send("abcdefghij");
    // Closing the test's write end lets FLIB see the end of the 10 bytes instead of waiting for
    // more.
    pipe.CloseWriteEnd();
    FlibStream* stream = FlibOpen(pipe.ReadPath().c_str(), "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(stream->base.flags & kFlibFlagCannotSeek, 0u);
    // A pipe has no size to look up, so the size stays undetermined and the cannot-seek flag is
    // set.
    EXPECT_EQ(stream->size, kFlibSizeUndetermined);
    char buffer[8] = {};
    EXPECT_EQ(FlibReadRaw(stream, buffer, 3), 3u);
    EXPECT_STREQ(buffer, "abc");
    // Pushback moves the position back by the 2 bytes, from 3 to 1. The pushed bytes need not
    // match what was read ("Bc", not "bc").
    EXPECT_EQ(FlibUnread(stream, "Bc", 2), 2u);
    EXPECT_EQ(FlibTell(stream), 1);
    // Any move back, or any move counted from the end, is refused on a stream that cannot seek.
    // Only forward moves that discard bytes are allowed.
    EXPECT_EQ(FlibSeek(stream, 0, 0), kFlibErrSeekBack);
    EXPECT_EQ(FlibSeek(stream, 8, 2), kFlibErrSeekFromEnd);
    EXPECT_EQ(FlibSeek(stream, 2, 1), kFlibErrNone); // discards "Bc"
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(FlibReadRaw(stream, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "defg");
    // The position is 7 of 10 bytes, so +10 would go past the data. It fails with
    // kFlibErrPastChunk.
    EXPECT_EQ(FlibSeek(stream, 10, 1), kFlibErrPastChunk);
    // Closing succeeds and gives the earlier error code back.
    EXPECT_EQ(FlibClose(stream), 0);
    EXPECT_EQ(gFlibErrorCode, kFlibErrPastChunk);

    // Updating in place needs seeking.
    Pipe other;
    other.Send("xy");
    // Update mode needs to seek, so a pipe opened with "r+" is refused with a system error.
    EXPECT_EQ(FlibOpen(other.ReadPath().c_str(), "r+"), nullptr);
    EXPECT_EQ(gFlibErrorCode, kFlibErrSystem);
}

TEST(Flib, WritingToAPipe)
{
    Pipe pipe;
    FlibStream* stream = FlibOpen(pipe.WritePath().c_str(), "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FlibWriteRaw(stream, "hello", 5), 5u);
    // A move back on a pipe opened for writing is refused just as on one opened for reading.
    EXPECT_EQ(FlibSeek(stream, -1, 1), kFlibErrSeekBack);
    // The global error code keeps the refused seek's value until it is cleared here.
    gFlibErrorCode = kFlibErrNone;
    EXPECT_EQ(FlibClose(stream), 0);
    // Drain reads until end of file, so both the stream's write end (closed by FlibClose) and the
    // test's write end must be closed first.
    pipe.CloseWriteEnd();
    EXPECT_EQ(pipe.Drain(), "hello");
}

TEST(Flib, TrackedBlocks)
{
    FlibList list;
    FlibListInit(&list);
    char* a = static_cast<char*>(FlibAlloc(4, &list));
    ASSERT_NE(a, nullptr);
    std::memcpy(a, "abc", 4);
    // The block already holds 4 bytes, so asking to ensure 4 returns the same pointer.
    EXPECT_EQ(FlibBufferEnsure(a, 4, &list), a);
    // Growing to 64 keeps the first bytes ("abc" and its NUL), and FlibBlockSize reports the new
    // size.
    char* grown = static_cast<char*>(FlibBufferGrow(a, 64, &list));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "abc");
    EXPECT_EQ(FlibBlockSize(grown), 64u);
    // With a null list the block is not tracked, so it must be freed on its own with FlibFree.
    void* loose = FlibAlloc(8, nullptr);
    FlibNode node;
    // FlibListAddHead puts the node right after the list's head sentinel. FlibNodeUnlink takes it
    // out again before the node, a local, goes out of scope.
    FlibListAddHead(&list, &node);
    EXPECT_EQ(list.head.next, &node);
    FlibNodeUnlink(&node);
    FlibFree(loose);
    // This block is deliberately not freed by hand. FlibFreeList must release it with the list.
    FlibAlloc(16, &list);
    FlibFreeList(&list); // the leak check sees anything left behind
    // An empty list is one whose head sentinel points straight at its tail sentinel.
    EXPECT_EQ(list.head.next, &list.tail);
}

TEST(Flib, SystemErrorNumber)
{
    FlibSetSystemError(EACCES);
    EXPECT_EQ(gFlibErrorCode, kFlibErrSystem);
    // Saving moves the stored error number aside, leaving 0 as the current value. Restoring brings
    // EACCES back.
    FlibSaveErrno();
    EXPECT_EQ(FlibGetErrno(), 0);
    FlibRestoreErrno();
    EXPECT_EQ(FlibGetErrno(), EACCES);
    // A system error of 0 sets the code back to kFlibErrNone.
    FlibSetSystemError(0);
    EXPECT_EQ(gFlibErrorCode, kFlibErrNone);
}
