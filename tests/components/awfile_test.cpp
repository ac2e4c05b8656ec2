// The file layer over the local file system: transports made from names, directory tests,
// opening, reading and writing with their codes, listings, copies, moves, removals, tree
// walks that never follow a symbolic link, status and owner queries.
#include "fbxfilesdk/components/awCache/awfile.h"

#include "fbxfilesdk/components/awCache/awarray.h"
#include "fbxfilesdk/components/awCache/awlocalfiletransport.h"
#include "tests/components/flibtesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using awOS::File;
using awOS::FileStatus;
using awOS::FileTransport;
using awOS::LocalFileTransport;
using awString::IString;
using awUtil::Error;

namespace {

// Converts a UTF-8 std::string to the IString form that every path and name in the file layer
// takes.
IString W(const std::string& utf8)
{
    return IString(utf8.c_str(), awString::kCodePageUtf8);
}

// Converts an IString back to UTF-8 for comparison with narrow literals; the call is made on a
// local copy so the argument can stay a const reference.
std::string U(const IString& s)
{
    IString copy(s);
    return copy.GetUtf8();
}

// Gives an empty string when the error carries no message, so callers compare text without a null
// check.
std::string Message(const Error& e)
{
    return e.message ? U(*e.message) : std::string();
}

// Binary mode keeps bytes unchanged, and the temporary stream is flushed and closed at the end of
// the statement, before the file is used.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file; a missing file yields an empty string because the stream fails to open.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds repeatable bytes that include nul: byte 0 is 0, byte 1 is 7, and byte 251 is 251*7+1 =
// 1758, stored as 1758 mod 256 = 222, so the i/251 term shifts the sequence and it does not repeat
// every 256 bytes.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    }
    return bytes;
}

// Collects the listing's IString items as UTF-8 names, in the order the listing holds them.
std::vector<std::string> Names(const awOS::Array& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        names.push_back(U(*list.GetItemAs<IString>(i)));
    }
    return names;
}

// Gives each test a fresh directory under the system temporary directory and deletes it
// afterwards.
class AwFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer that
        // &pattern[0] gives.
        std::string pattern = (fs::temp_directory_path() / "awfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // Restores the owner's rights on the root first, so remove_all can enter and delete
        // whatever a test did to its mode.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    // Returns an owning pointer; some tests hand the transport over with release.
    std::unique_ptr<LocalFileTransport> Transport(const fs::path& path)
    {
        return std::make_unique<LocalFileTransport>(W(path.string()));
    }
    fs::path root;
};

} // namespace

TEST(AwFileFactory, NamesBecomePaths)
{
    // The file: prefix is dropped in its triple-slash and single-colon forms, while drive letters,
    // other schemes, plain and empty names keep their text as the path; each gives a local
    // transport.
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"file:///tmp/cache/a.mc", "/tmp/cache/a.mc"},
        {"file:/tmp/x", "/tmp/x"},
        {"file:relative/x", "relative/x"},
        {"D:\\x", "D:\\x"},
        {"http://host/x", "http://host/x"},
        {"plain/x.mc", "plain/x.mc"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The caller owns the returned transport, hence the unique_ptr.
        std::unique_ptr<FileTransport> t(awOS::FileFactory::GetInstance()->CreateTransportFromNarrow(c.name));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(U(t->GetPath()), c.path);
        EXPECT_EQ(U(t->GetTransportName()), "LocalFileTransport");
    }
}

TEST(AwFileFactory, RegisteredFactoriesAreAskedFirst)
{
    struct Memory : awOS::FileTransportFactory
    {
        FileTransport* CreateTransport(const IString& name) override
        {
            // Claims only names that start with mem: and returns a transport at a fixed path, so
            // the test can tell whose transport was made; null for any other name lets the factory
            // fall back.
            return name.FindWide(u"mem:") == 0 ? new LocalFileTransport(IString(u"served")) : nullptr;
        }
    };
    // Static so the pointer handed to the factory stays valid after this test returns.
    static Memory memory;
    awOS::FileFactory* factory = awOS::FileFactory::GetInstance();
    factory->RegisterTransportFactory(&memory);
    std::unique_ptr<File> served(factory->CreateFileFromNarrow("mem:x"));
    // A name the registered factory declines still gives a local transport whose path is the name.
    std::unique_ptr<File> local(factory->CreateFile(IString(u"other")));
    ASSERT_NE(served, nullptr);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(U(served->GetTransport()->GetPath()), "served");
    EXPECT_EQ(U(local->GetTransport()->GetPath()), "other");
}

TEST(AwLocalTransport, DirectoryAndNameParts)
{
    // The directory part keeps its trailing separator, / or \; a path with no separator gives an
    // empty directory and also an empty name.
    const struct
    {
        const char* path;
        const char* directory;
        const char* name;
    } cases[] = {
        {"a/b/c.mc", "a/b/", "c.mc"}, {"a\\b", "a\\", "b"}, {"/top", "/", "top"},
        {"dir/", "dir/", ""},         {"name", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        LocalFileTransport t(W(c.path));
        EXPECT_EQ(U(t.GetDirectory()), c.directory);
        EXPECT_EQ(U(t.GetName()), c.name);
    }
}

TEST_F(AwFile, DirectoryTests)
{
    fs::create_directory(root / "d");
    WriteBytes(root / "f", "x");
    // Trailing separators of either kind still count as the directory, while a regular file and a
    // missing path both answer false.
    const struct
    {
        std::string path;
        bool directory;
    } cases[] = {
        {(root / "d").string(), true},        {(root / "d").string() + "/", true},
        {(root / "d").string() + "\\", true}, {"/", true},
        {(root / "f").string(), false},       {(root / "missing").string(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LocalFileTransport(W(c.path)).IsDirectory(), c.directory);
    }
    // A failed test is not remembered: the directory is found once it exists.
    LocalFileTransport later(W((root / "later").string()));
    EXPECT_FALSE(later.IsDirectory());
    EXPECT_EQ(later.MakeDirectory().code, 0);
    EXPECT_TRUE(later.IsDirectory());
    // Making a directory that already exists reports kFileExists rather than success.
    EXPECT_EQ(later.MakeDirectory().code, Error::kFileExists);
}

TEST_F(AwFile, OpenReadWriteCodes)
{
    auto missing = Transport(root / "missing");
    // A failed open leaves the transport closed, so the read and write that follow give
    // kIOProblem.
    EXPECT_EQ(missing->Open(awOS::kOpenRead).code, Error::kFileDoesNotExist);
    EXPECT_FALSE(missing->IsOpen());
    char buffer[8];
    EXPECT_EQ(missing->Read(buffer, sizeof(buffer), nullptr).code, Error::kIOProblem);
    EXPECT_EQ(missing->Write("x", 1, nullptr).code, Error::kIOProblem);
    // A directory opened for reading is refused as an I/O problem, while writing inside a missing
    // directory reports the missing path.
    EXPECT_EQ(Transport(root)->Open(awOS::kOpenRead).code, Error::kIOProblem);
    EXPECT_EQ(Transport(root / "no" / "dir")->Open(awOS::kOpenWrite).code, Error::kFileDoesNotExist);

    auto file = Transport(root / "data");
    // kOpenCreate with kOpenWrite makes the file; count receives the number of bytes written.
    ASSERT_EQ(file->Open(awOS::kOpenWrite | awOS::kOpenCreate).code, 0);
    size_t count = 0;
    EXPECT_EQ(file->Write("hello", 5, &count).code, 0);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(file->Close().code, 0);

    // A read that reaches the end returns its bytes with code 3; one that stops exactly at
    // the end does not know it yet.
    ASSERT_EQ(file->Open(awOS::kOpenRead | awOS::kOpenBinary).code, 0);
    EXPECT_EQ(file->Read(buffer, 3, &count).code, 0);
    EXPECT_EQ(count, 3u);
    // Five bytes minus the three already read leaves two, so count is 2 with code kEndOfFile.
    EXPECT_EQ(file->Read(buffer, sizeof(buffer), &count).code, Error::kEndOfFile);
    EXPECT_EQ(std::string(buffer, count), "lo");
    // Opening again starts at the beginning, as the following 5-byte read with code 0 shows.
    ASSERT_EQ(file->Open(awOS::kOpenRead).code, 0);
    EXPECT_EQ(file->Read(buffer, 5, &count).code, 0);
    // The earlier read stopped exactly at the end with code 0; this one finds no bytes, so count
    // is 0 and the code is kEndOfFile.
    EXPECT_EQ(file->Read(buffer, 5, &count).code, Error::kEndOfFile);
    EXPECT_EQ(count, 0u);
    // kOpenAppend writes after the existing bytes; the transport is destroyed before the check,
    // and the expected contents show the byte has reached the file by then.
    ASSERT_EQ(file->Open(awOS::kOpenAppend).code, 0);
    EXPECT_EQ(file->Write("!", 1, nullptr).code, 0);
    file.reset();
    EXPECT_EQ(ReadBytes(root / "data"), "hello!");
}

TEST_F(AwFile, FifoOpenedForReadingIsRefusedWithoutWaiting)
{
    const std::string fifo = (root / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Both the read-only and the read-write open must be refused for a FIFO.
    for (const uint32_t flags : {awOS::kOpenRead, awOS::kOpenRead | awOS::kOpenWrite})
    {
        auto file = Transport(root / "fifo");
        // The open runs through flibtesting::OpenWithoutHanging with the FIFO path and a label;
        // the lambda returns whether Open gave code 0.
        const bool opened = flibtesting::OpenWithoutHanging([&file, flags] { return file->Open(flags).code == 0; },
                                                            fifo, "FIFO opened for reading");
        EXPECT_FALSE(opened) << flags;
        EXPECT_FALSE(file->IsOpen()) << flags;
    }
}

TEST_F(AwFile, ReadAndWriteFlagsTogetherOpenForBoth)
{
    WriteBytes(root / "data", "hello");
    auto file = Transport(root / "data");
    // Opening with both flags does not truncate: the first two bytes read back as written.
    ASSERT_EQ(file->Open(awOS::kOpenRead | awOS::kOpenWrite).code, 0);
    char buffer[8];
    size_t count = 0;
    EXPECT_EQ(file->Read(buffer, 2, &count).code, 0);
    EXPECT_EQ(std::string(buffer, count), "he");
    ASSERT_EQ(file->Close().code, 0);
    ASSERT_EQ(file->Open(awOS::kOpenRead | awOS::kOpenWrite | awOS::kOpenBinary).code, 0);
    // Writing at the start of a file opened for both replaces only the first byte.
    EXPECT_EQ(file->Write("J", 1, &count).code, 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(file->Close().code, 0);
    // The file keeps its other bytes, and a missing one is not made.
    EXPECT_EQ(ReadBytes(root / "data"), "Jello");
    EXPECT_EQ(Transport(root / "missing")->Open(awOS::kOpenRead | awOS::kOpenWrite).code, Error::kFileDoesNotExist);
    EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST_F(AwFile, Listings)
{
    fs::create_directory(root / "empty");
    File empty(W((root / "empty").string()));
    awOS::Array list(awOS::StringElementType);
    // With false the entries are bare names, and even an empty directory lists . and ..
    EXPECT_EQ(empty.ListDirectory(list, false).code, 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{".", ".."}));

    fs::create_directory(root / "full");
    WriteBytes(root / "full" / "b.mc", "");
    WriteBytes(root / "full" / "a.xml", "");
    fs::create_directory(root / "full" / "c");
    File full(W((root / "full").string()));
    EXPECT_EQ(full.ListDirectory(list, true).code, 0);
    const std::string dir = (root / "full").string() + "/";
    // With true each entry is prefixed with the directory and a slash, and entries come back
    // sorted by name although b.mc was created before a.xml.
    EXPECT_EQ(Names(list), (std::vector<std::string>{dir + ".", dir + "..", dir + "a.xml", dir + "b.mc", dir + "c"}));

    awOS::Array none(awOS::StringElementType);
    // Through File, a regular file and a missing path both give kNotADirectory and add nothing to
    // the list.
    EXPECT_EQ(File(W((root / "full" / "a.xml").string())).ListDirectory(none, false).code, Error::kNotADirectory);
    EXPECT_EQ(File(W((root / "missing").string())).ListDirectory(none, false).code, Error::kNotADirectory);
    EXPECT_EQ(none.GetCount(), 0);
    // Asked directly, the transport does not take a missing directory for an empty one.
    EXPECT_EQ(Transport(root / "missing")->ListDirectory(list, false).code, Error::kIOProblem);
    // list held five entries from the earlier call; the failing call leaves it empty.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AwFile, ListingPathLimit)
{
    // 260 characters with the appended separator are listed; one more is too long.
    const std::string base = root.string() + "/";
    // Pads with 'd' to exactly 259 characters, which the listing's added separator brings to 260;
    // a 20-character base gets 239 of them.
    const fs::path longest = base + std::string(259 - base.size(), 'd');
    ASSERT_EQ(longest.string().size(), 259u);
    fs::create_directory(longest);
    awOS::Array list(awOS::StringElementType);
    EXPECT_EQ(Transport(longest)->ListDirectory(list, false).code, 0);
    // The two entries are . and ..
    EXPECT_EQ(list.GetCount(), 2);
    const fs::path tooLong = longest.string() + "e";
    fs::create_directory(tooLong);
    const Error e = Transport(tooLong)->ListDirectory(list, false);
    EXPECT_EQ(e.code, Error::kPathTooLong);
    EXPECT_EQ(Message(e), "The path is too long");
    // The list held two entries before this failing call and is emptied by it.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AwFile, RemovalCodes)
{
    fs::create_directories(root / "tree" / "sub");
    WriteBytes(root / "tree" / "sub" / "x", "x");
    // A non-empty directory is not removed through the transport, nor through File with
    // kRemoveNoRecursion, while flags 0 below removes the whole tree.
    EXPECT_EQ(Transport(root / "tree")->Remove().code, Error::kDirectoryNotEmpty);
    EXPECT_EQ(File(W((root / "tree").string())).Remove(awOS::kRemoveNoRecursion).code, Error::kDirectoryNotEmpty);
    EXPECT_EQ(Transport(root / "missing")->Remove().code, Error::kIOProblem);
    EXPECT_EQ(File(W((root / "tree").string())).Remove(0).code, 0);
    EXPECT_FALSE(fs::exists(root / "tree"));

    auto open = Transport(root / "open");
    // kOpenWrite alone creates the missing file; File then takes ownership of the open transport,
    // and removing a file whose transport is open reports kFileOpen.
    ASSERT_EQ(open->Open(awOS::kOpenWrite).code, 0);
    File held(open.release());
    EXPECT_EQ(held.Remove(0).code, Error::kFileOpen);
}

TEST_F(AwFile, MakeDirectoryPathMakesParents)
{
    auto t = Transport(root / "a" / "b" / "c");
    // Every missing parent is made, and repeating the call on an existing path succeeds.
    EXPECT_EQ(t->MakeDirectoryPath().code, 0);
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_EQ(t->MakeDirectoryPath().code, 0);
    // Backslashes count as separators, and the trailing one does not make an extra level.
    EXPECT_EQ(Transport(root / "x\\y\\")->MakeDirectoryPath().code, 0);
    EXPECT_TRUE(fs::is_directory(root / "x" / "y"));
    WriteBytes(root / "plain", "");
    // A plain file where a parent directory should be gives kFileExists.
    EXPECT_EQ(Transport(root / "plain" / "below")->MakeDirectoryPath().code, Error::kFileExists);
}

TEST_F(AwFile, CopiesFilesOfEverySize)
{
    // Sizes cover empty, one byte, either side of 4096, twice 4096, and one that is not a multiple
    // of 4096.
    for (size_t size : {0u, 1u, 4095u, 4096u, 8192u, 10000u})
    {
        SCOPED_TRACE(size);
        const std::string bytes = Pattern(size);
        WriteBytes(root / "src", bytes);
        File from(W((root / "src").string()));
        // The same destination is reused on each pass, so each copy overwrites the previous one.
        File to(W((root / "dst").string()));
        EXPECT_EQ(from.Copy(to).code, 0);
        EXPECT_EQ(ReadBytes(root / "dst"), bytes);
    }
    File self(W((root / "src").string()));
    File same(W((root / "src").string()));
    // Copying a file onto itself is refused with kNoOverwritePermission and leaves its bytes as
    // they were.
    EXPECT_EQ(self.Copy(same).code, Error::kNoOverwritePermission);
    EXPECT_EQ(ReadBytes(root / "src"), Pattern(10000));
    // A source that cannot be read leaves the destination as it was.
    EXPECT_EQ(File(W((root / "missing").string())).Copy(same).code, Error::kFileDoesNotExist);
    EXPECT_EQ(ReadBytes(root / "src"), Pattern(10000));
    File intoMissingDir(W((root / "no" / "dst").string()));
    // A destination inside a missing directory gives kIOProblem.
    EXPECT_EQ(self.Copy(intoMissingDir).code, Error::kIOProblem);

    // The same file under another name is the file itself: opening it as the destination
    // would cut it before a byte was read.
    fs::create_symlink(root / "src", root / "link");
    fs::create_hard_link(root / "src", root / "hard");
    // A path with ./, a symbolic link and a hard link all name the source itself, and each is
    // refused without changing it.
    for (const std::string& other : {root.string() + "/./src", (root / "link").string(), (root / "hard").string()})
    {
        SCOPED_TRACE(other);
        File alias(W(other));
        EXPECT_EQ(self.Copy(alias).code, Error::kNoOverwritePermission);
        EXPECT_TRUE(ReadBytes(root / "src") == Pattern(10000));
    }
}

TEST_F(AwFile, FailedWritesFailTheCopy)
{
    if (!fs::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    // One short file whose bytes only fail when the stream is flushed at close, and one long
    // enough to fail in the middle.
    for (size_t size : {10u, 20000u})
    {
        SCOPED_TRACE(size);
        WriteBytes(root / "src", Pattern(size));
        File from(W((root / "src").string()));
        File full(IString(u"/dev/full"));
        // Both sizes give kIOProblem, and the source is closed again after the failure.
        EXPECT_EQ(from.Copy(full).code, Error::kIOProblem);
        EXPECT_FALSE(from.IsOpen());
    }
}

TEST_F(AwFile, MovesRenameOrCopy)
{
    WriteBytes(root / "a", "bytes");
    auto a = Transport(root / "a");
    auto b = Transport(root / "b");
    // On one file system the move renames; moving again from the now missing source gives
    // kFileDoesNotExist.
    EXPECT_EQ(a->Move(*b).code, 0);
    EXPECT_FALSE(fs::exists(root / "a"));
    EXPECT_EQ(ReadBytes(root / "b"), "bytes");
    EXPECT_EQ(a->Move(*b).code, Error::kFileDoesNotExist);

    // A directory onto a plain file takes the copy road, whose tree copy refuses; nothing goes.
    fs::create_directory(root / "dir");
    WriteBytes(root / "dir" / "inside", "i");
    auto dir = Transport(root / "dir");
    EXPECT_EQ(dir->Move(*b).code, Error::kNotADirectory);
    EXPECT_EQ(ReadBytes(root / "dir" / "inside"), "i");
    EXPECT_EQ(ReadBytes(root / "b"), "bytes");

    auto moved = Transport(root / "moved");
    // A directory moved to a new name takes its contents with it.
    EXPECT_EQ(dir->Move(*moved).code, 0);
    EXPECT_EQ(ReadBytes(root / "moved" / "inside"), "i");

    // Where no rename serves (another file system), a tree is copied and then removed whole.
    fs::create_directories(root / "moved" / "sub");
    WriteBytes(root / "moved" / "sub" / "deep", "d");
    auto copied = Transport(root / "copied");
    // The qualified call runs the base FileTransport::Move without virtual dispatch, skipping the
    // local rename so the copy-and-remove path runs.
    EXPECT_EQ(moved->FileTransport::Move(*copied).code, 0);
    EXPECT_FALSE(fs::exists(root / "moved"));
    EXPECT_EQ(ReadBytes(root / "copied" / "inside"), "i");
    EXPECT_EQ(ReadBytes(root / "copied" / "sub" / "deep"), "d");
}

TEST_F(AwFile, TreeWalksNeverFollowLinks)
{
    // outside/ holds what a followed link would copy or delete.
    fs::create_directories(root / "outside");
    WriteBytes(root / "outside" / "keep", "keep");
    fs::create_directories(root / "src" / "sub");
    WriteBytes(root / "src" / "a", "a");
    WriteBytes(root / "src" / "sub" / "b", "b");
    // An absolute link to a directory outside, a link from sub to itself, and a relative link to a
    // file.
    fs::create_directory_symlink(root / "outside", root / "src" / "out");
    fs::create_directory_symlink(".", root / "src" / "sub" / "loop");
    fs::create_symlink("a", root / "src" / "alink");

    File src(W((root / "src").string()));
    File dst(W((root / "dst").string()));
    // Links are copied as links with their targets as written: the absolute target stays absolute
    // and the relative a stays relative.
    EXPECT_EQ(src.Copy(dst).code, 0);
    EXPECT_EQ(ReadBytes(root / "dst" / "a"), "a");
    EXPECT_EQ(ReadBytes(root / "dst" / "sub" / "b"), "b");
    EXPECT_TRUE(fs::is_symlink(root / "dst" / "out"));
    EXPECT_EQ(fs::read_symlink(root / "dst" / "out"), root / "outside");
    EXPECT_TRUE(fs::is_symlink(root / "dst" / "sub" / "loop"));
    EXPECT_EQ(fs::read_symlink(root / "dst" / "alink"), "a");

    // Both removals delete links, not their targets, as outside/keep surviving shows.
    EXPECT_EQ(File(W((root / "dst").string())).Remove(0).code, 0);
    EXPECT_EQ(File(W((root / "src").string())).Remove(0).code, 0);
    EXPECT_FALSE(fs::exists(root / "dst"));
    EXPECT_FALSE(fs::exists(root / "src"));
    EXPECT_EQ(ReadBytes(root / "outside" / "keep"), "keep");

    // A link named on its own, with or without a trailing separator, is removed as the link.
    for (const char* name : {"solo", "solo/"})
    {
        SCOPED_TRACE(name);
        fs::create_directory_symlink(root / "outside", root / "solo");
        EXPECT_EQ(File(W((root / name).string())).Remove(0).code, 0);
        EXPECT_FALSE(fs::is_symlink(root / "solo"));
        EXPECT_EQ(ReadBytes(root / "outside" / "keep"), "keep");
        // The tree removal asked directly removes the link too, not what it points at.
        fs::create_directory_symlink(root / "outside", root / "solo");
        EXPECT_EQ(awOS::RemoveTree(*Transport(root / name)).code, 0);
        EXPECT_FALSE(fs::is_symlink(root / "solo"));
        EXPECT_EQ(ReadBytes(root / "outside" / "keep"), "keep");
    }
}

TEST_F(AwFile, TreeCopyGoesOnPastFailures)
{
    fs::create_directories(root / "src");
    WriteBytes(root / "src" / "a", "a");
    WriteBytes(root / "src" / "z", "z");
    fs::create_directories(root / "dst" / "a");
    // dst/a is a non-empty directory, so copying the file a onto it fails, yet the walk goes on to
    // copy z and then returns the failure code.
    WriteBytes(root / "dst" / "a" / "blocker", "");
    auto src = Transport(root / "src");
    auto dst = Transport(root / "dst");
    EXPECT_EQ(awOS::CopyTree(*src, *dst).code, Error::kIOProblem);
    EXPECT_EQ(ReadBytes(root / "dst" / "z"), "z");
    auto file = Transport(root / "src" / "a");
    // A plain file as the source of a tree copy gives kNotADirectory.
    EXPECT_EQ(awOS::CopyTree(*file, *dst).code, Error::kNotADirectory);
}

TEST_F(AwFile, CopiesOnlyFilesDirectoriesAndLinks)
{
    // Opening a FIFO for reading waits for a writer, and a device reads without end: a copy
    // refuses both instead of hanging or filling the disk, and a tree copy goes on past them.
    fs::create_directories(root / "src");
    WriteBytes(root / "src" / "a", "a");
    ASSERT_EQ(mkfifo((root / "src" / "pipe").c_str(), 0600), 0);
    File src(W((root / "src").string()));
    File dst(W((root / "dst").string()));
    EXPECT_EQ(src.Copy(dst).code, Error::kNotAFile);
    EXPECT_EQ(ReadBytes(root / "dst" / "a"), "a");
    // The pipe is refused while a is still copied; symlink_status would see even a dangling entry,
    // and none is made.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "dst" / "pipe")));

    // Runs only where /dev/zero is a character device.
    if (fs::is_character_file("/dev/zero"))
    {
        File device(W("/dev/zero"));
        File target(W((root / "zero").string()));
        EXPECT_EQ(device.Copy(target).code, Error::kNotAFile);
        EXPECT_FALSE(fs::exists(root / "zero"));
    }
}

TEST_F(AwFile, StatusOfPaths)
{
    WriteBytes(root / "f", "12345");
    // Sets the access and modification times to fixed seconds; only the modification time is
    // checked exactly, and the creation time only for being above zero.
    const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root / "f").c_str(), times, 0), 0);
    FileStatus f;
    EXPECT_EQ(Transport(root / "f")->GetStatus(f).code, 0);
    EXPECT_TRUE(f.exists && f.readable && f.writable && f.isFile);
    EXPECT_FALSE(f.isDirectory);
    EXPECT_EQ(f.size, 5u);
    EXPECT_EQ(f.modificationTime, 1234567890u);
    EXPECT_GT(f.creationTime, 0u);

    FileStatus d;
    EXPECT_EQ(Transport(root)->GetStatus(d).code, 0);
    EXPECT_TRUE(d.exists && d.isDirectory);
    EXPECT_FALSE(d.isFile);

    FileStatus missing;
    missing.size = 77;
    // A missing path still returns code 0, with exists, readable and writable false, and leaves
    // the preset size unchanged.
    EXPECT_EQ(Transport(root / "missing")->GetStatus(missing).code, 0);
    EXPECT_FALSE(missing.exists || missing.readable || missing.writable);
    EXPECT_EQ(missing.size, 77u);
}

TEST_F(AwFile, StatusOfReadOnlyFile)
{
    if (geteuid() == 0)
    {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    WriteBytes(root / "ro", "r");
    // readable and writable follow the file's mode bits for the current user; with no bits at all
    // the file still exists.
    fs::permissions(root / "ro", fs::perms::owner_read);
    FileStatus s;
    EXPECT_EQ(Transport(root / "ro")->GetStatus(s).code, 0);
    EXPECT_TRUE(s.exists && s.readable);
    EXPECT_FALSE(s.writable);
    fs::permissions(root / "ro", fs::perms::none);
    EXPECT_EQ(Transport(root / "ro")->GetStatus(s).code, 0);
    EXPECT_TRUE(s.exists);
    EXPECT_FALSE(s.readable || s.writable);
}

TEST_F(AwFile, OwnerAndGroup)
{
    WriteBytes(root / "f", "");
    FileStatus s;
    EXPECT_EQ(Transport(root / "f")->GetOwnerAndGroup(s).code, 0);
    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    // The owner must match the effective user's login name, and the group only has to differ from
    // the fallback text.
    EXPECT_EQ(std::string(s.owner.GetData()), me->pw_name);
    EXPECT_NE(std::string(s.group.GetData()), "Unknown");

    const std::string missing = (root / "missing").string();
    // A failed lookup returns kUnsupported with a message naming the path and sets both owner and
    // group to "Unknown".
    const Error e = Transport(missing)->GetOwnerAndGroup(s);
    EXPECT_EQ(e.code, Error::kUnsupported);
    EXPECT_EQ(Message(e), "Failed to query Owner/Group of " + missing);
    EXPECT_EQ(std::string(s.owner.GetData()), "Unknown");
    EXPECT_EQ(std::string(s.group.GetData()), "Unknown");
}

TEST(AwLocalTransportPath, FullPaths)
{
    const std::string cwd = fs::current_path().string();
    const struct
    {
        const char* path;
        std::string full;
    } cases[] = {
        {"/a//b/", "/a/b"},
        {"\\a\\b", "/a/b"},
        {"x", cwd + "/x"},
        {"x/../y", cwd + "/y"},
        {"./x", cwd + "/x"},
        {"a/./b/.", cwd + "/a/b"},
        {"..", fs::current_path().parent_path().string()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        IString full;
        EXPECT_EQ(LocalFileTransport::GetFullPath(W(c.path), full).code, 0);
        EXPECT_EQ(U(full), c.full);
    }
}

TEST(AwFileTransport, SharedOperationsAnswerNotSupported)
{
    LocalFileTransport t(IString(u"x"));
    // The qualified calls run the base versions; each gives kUnsupported with its own fixed
    // message, and the owner query also fills in "Unknown".
    const Error made = t.FileTransport::MakeDirectoryPath();
    EXPECT_EQ(made.code, Error::kUnsupported);
    EXPECT_EQ(Message(made), "This function is not implemented.");
    FileStatus s;
    const Error owner = t.FileTransport::GetOwnerAndGroup(s);
    EXPECT_EQ(owner.code, Error::kUnsupported);
    EXPECT_EQ(Message(owner), "This function still not supported.");
    EXPECT_EQ(std::string(s.owner.GetData()), "Unknown");
    EXPECT_EQ(std::string(s.group.GetData()), "Unknown");
}
