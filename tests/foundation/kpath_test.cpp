// Tests of the path routines: Windows-style cases, Linux absolute and relative
// paths, existence tests, folder creation and text lines.
#include "fbxfilesdk/foundation/kpath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/foundation/tempfolder.h"

namespace {
// Pairs one input with the exact text expected back, so the table-driven tests can report the
// failing input on its own.
struct TextCase
{
    const char* mInput;
    const char* mExpected;
};

// True only when stat succeeds and the entry is a directory, so a missing path and a plain file
// both give false; the folder-creation test relies on this to tell a made folder from a file.
bool IsFolder(const std::string& pPath)
{
    struct stat lInfo;
    return stat(pPath.c_str(), &lInfo) == 0 && S_ISDIR(lInfo.st_mode);
}

// The current directory as the library reports it, with forward slashes: later tests search it for
// the last '/' and compare it with the temporary folder's path.
std::string Cwd()
{
    return GetCurrentDirectoryPath().Buffer();
}

// The backslash form in which normalised paths are written.
std::string Backslashed(std::string pPath)
{
    for (char& lChar : pPath)
    {
        if (lChar == '/')
        {
            lChar = '\\';
        }
    }
    return pPath;
}
} // namespace

TEST(KPath, FileNamesAndExtensions)
{
    // The file name is taken after the last separator of either kind, and only the last extension
    // is dropped when it is not kept, so "c.tar.gz" gives "c.tar".
    EXPECT_STREQ(GetFileName("D:\\a/b\\c.tar.gz", false).Buffer(), "c.tar");
    EXPECT_STREQ(GetFileName("D:\\a/b\\c.tar.gz", true).Buffer(), "c.tar.gz");
    EXPECT_STREQ(GetFileName("/home/u/model.fbx", false).Buffer(), "model");
    EXPECT_STREQ(GetFileName("plain", true).Buffer(), "plain");

    // An extension is read only after the last separator, so dots in folder names ("a.b/c",
    // "/home/u.v/w") give none; a trailing dot gives none, and the case of the extension is kept.
    const TextCase lExtensions[] = {{"a.b/c", ""},   {"c.TXT", "TXT"}, {"/home/u.v/w", ""},
                                    {"x\\y.z", "z"}, {"noext", ""},    {"dot.", ""}};
    for (const TextCase& lCase : lExtensions)
    {
        EXPECT_STREQ(GetExtension(lCase.mInput).Buffer(), lCase.mExpected) << lCase.mInput;
    }
    EXPECT_TRUE(IsFbxFileName("x.FBX"));
    EXPECT_TRUE(IsFbxFileName("/home/u/ghost.fbx"));
    // A bare "fbx" has no dot, so it has no extension; the checks above show that extensions
    // compare without regard to case.
    EXPECT_FALSE(IsFbxFileName("fbx"));
    EXPECT_TRUE(HasExtension("a.Png", "PNG"));

    EXPECT_STREQ(ReplaceExtension("a/b.c/d.fbx", ".tif").Buffer(), "a/b.c/d.tif");
    // With no extension in the last component, the new text is appended as it is, and the dot in
    // the folder name is not touched.
    EXPECT_STREQ(ReplaceExtension("a.b/c", "_x").Buffer(), "a.b/c_x");
}

TEST(KPath, FolderParts)
{
    // The last component is cut at the last separator of either kind; a name with no separator
    // comes back unchanged, and "/f" strips to "" rather than to "/".
    const TextCase lStrip[] = {
        {"a/b\\c", "a"}, {"a\\b\\c", "a\\b"}, {"c.txt", "c.txt"}, {"/home/u/f", "/home/u"}, {"/f", ""}};
    for (const TextCase& lCase : lStrip)
    {
        EXPECT_STREQ(StripFileName(lCase.mInput).Buffer(), lCase.mExpected) << lCase.mInput;
    }
    // Unlike StripFileName, GetDirectoryPart answers an empty string for a bare file name.
    EXPECT_STREQ(GetDirectoryPart("c.txt").Buffer(), "");
    EXPECT_STREQ(GetDirectoryPart("d\\c.txt").Buffer(), "d");
    EXPECT_STREQ(GetDirectoryPart("/home/u/f").Buffer(), "/home/u");
}

TEST(KPath, Roots)
{
    // Drive letters and UNC server and share names come back uppercased; a UNC prefix with no
    // share has no root, and every Unix absolute path has the root "/".
    const TextCase lRoots[] = {
        {"d:\\x", "D:"},
        {"\\\\srv\\share\\dir\\f", "\\\\SRV\\SHARE"},
        {"\\\\srv\\share", "\\\\SRV\\SHARE"},
        {"//srv/share/dir", "//SRV/SHARE"},
        {"\\\\srv", ""},
        {"\\\\", ""},
        {"relative/x", ""},
        {"/x", "/"},
        {"/home/u/f", "/"},
    };
    for (const TextCase& lCase : lRoots)
    {
        EXPECT_STREQ(GetPathRoot(lCase.mInput).Buffer(), lCase.mExpected) << lCase.mInput;
    }

    struct RelativeCase
    {
        const char* mPath;
        bool mRelative;
    } lRelative[] = {
        {"a/b", true},  {"..\\a", true}, {"", true},         {"\\\\srv\\x", false},
        {"C:x", false}, {"/abs", false}, {"//srv/x", false},
    };
    // The empty string counts as relative but a null pointer does not, and a drive-relative "C:x"
    // counts as absolute.
    for (const RelativeCase& lCase : lRelative)
    {
        EXPECT_EQ(IsRelativePath(lCase.mPath), lCase.mRelative) << lCase.mPath;
    }
    EXPECT_FALSE(IsRelativePath(nullptr));
}

TEST(KPath, Normalize)
{
    // Output uses backslashes; "." and empty components vanish, each ".." removes the component
    // before it, and going above the root yields "" ("D:/x/../..", "/.."), while leading ".." of a
    // relative path stay. A bare drive gains a trailing backslash; other trailing separators are
    // dropped.
    const TextCase lCases[] = {
        {"a/./b//../c", "a\\c"},
        {"D:/x/../..", ""},
        {"../../a", "..\\..\\a"},
        {"\\\\srv\\s\\.", "\\\\srv\\s"},
        {"D:", "D:\\"},
        {"d:\\a\\..\\b\\", "d:\\b"},
        {".", ""},
        {"/home/u/a", "\\home\\u\\a"},
        {"/home/u/../v/./w", "\\home\\v\\w"},
        {"/", "\\"},
        {"/..", ""},
        {"//srv/s/x", "\\\\srv\\s\\x"},
    };
    for (const TextCase& lCase : lCases)
    {
        KString lResult = NormalizePath(lCase.mInput);
        EXPECT_TRUE(lResult.IsOK()) << lCase.mInput;
        EXPECT_STREQ(lResult.Buffer(), lCase.mExpected) << lCase.mInput;
    }
    // Empty or null input is a failure, unlike ".", which normalises to "" and is still OK.
    EXPECT_FALSE(NormalizePath("").IsOK());
    EXPECT_FALSE(NormalizePath(nullptr).IsOK());

    // A normalised absolute path stays absolute when treated again.
    KString lOnce = NormalizePath("/home/u/a");
    // The normalised form starts with a backslash, not '/', yet must still count as absolute and
    // come back unchanged from both calls.
    EXPECT_FALSE(IsRelativePath(lOnce.Buffer()));
    EXPECT_STREQ(NormalizePath(lOnce.Buffer()).Buffer(), lOnce.Buffer());
    EXPECT_STREQ(MakeFullPath(lOnce.Buffer()).Buffer(), lOnce.Buffer());
}

TEST(KPath, OnlyALetterAndColonAtTheStartIsADrive)
{
    struct Case
    {
        const char* mPath;
        const char* mRoot;
        bool mRelative;
        const char* mNormal;
    } lCases[] = {
        {"/tmp/x/v1:2/m.fbx", "/", false, "\\tmp\\x\\v1:2\\m.fbx"},
        {"/a:b", "/", false, "\\a:b"},
        {"v1:2/m.fbx", "", true, "v1:2\\m.fbx"},
        {"ab:c", "", true, "ab:c"},
        {"1:/x", "", true, "1:\\x"},
        {"D:\\a:b\\..\\c", "D:", false, "D:\\c"},
        {"d:x/y", "D:", false, "d:\\x\\y"},
        {"\\\\srv\\s:1\\f", "\\\\SRV\\S:1", false, "\\\\srv\\s:1\\f"},
    };
    // Each path is checked three ways so that root, relativity and normal form agree: a colon
    // marks a drive only as the second character after a single leading letter, so "ab:c", "1:/x"
    // and "v1:2" stay relative, and colons in later components pass through untouched.
    for (const Case& lCase : lCases)
    {
        EXPECT_STREQ(GetPathRoot(lCase.mPath).Buffer(), lCase.mRoot) << lCase.mPath;
        EXPECT_EQ(IsRelativePath(lCase.mPath), lCase.mRelative) << lCase.mPath;
        EXPECT_STREQ(NormalizePath(lCase.mPath).Buffer(), lCase.mNormal) << lCase.mPath;
    }

    char16_t lOut[32];
    EXPECT_TRUE(NormalizePathWide(u"/v1:2/./m", lOut, 32));
    EXPECT_EQ(std::u16string(lOut), u"\\v1:2\\m");

    EXPECT_STREQ(MakeFullPath("/tmp/x/v1:2/m.fbx").Buffer(), "\\tmp\\x\\v1:2\\m.fbx");
    // Being relative, "v1:2/m.fbx" is joined to the current directory instead of being read as a
    // drive.
    EXPECT_EQ(std::string(MakeFullPath("v1:2/m.fbx").Buffer()), Backslashed(Cwd()) + "\\v1:2\\m.fbx");
    EXPECT_STREQ(MakeRelativePath("/a/v1:2/", "/a/v1:2/b/f.fbx").Buffer(), "b/f.fbx");
}

TEST(KPath, NormalizeWide)
{
    char16_t lOut[64];
    // The ".." removes the non-ASCII component "été", so wide characters go through the same
    // component rules as narrow ones.
    EXPECT_TRUE(NormalizePathWide(u"C:/dir/./\u00e9t\u00e9/../f", lOut, 64));
    EXPECT_EQ(std::u16string(lOut), u"C:\\dir\\f");
    EXPECT_TRUE(NormalizePathWide(u"/home/\u00e9", lOut, 64));
    EXPECT_EQ(std::u16string(lOut), u"\\home\\\u00e9");

    char16_t lSmall[4];
    // "abc\\def" needs 8 characters with its terminator and only 4 fit, so the call fails and
    // leaves an empty string; empty input fails and clears the output too.
    EXPECT_FALSE(NormalizePathWide(u"abc/def", lSmall, 4));
    EXPECT_EQ(lSmall[0], 0);
    EXPECT_FALSE(NormalizePathWide(u"", lOut, 64));
    EXPECT_EQ(lOut[0], 0);
}

TEST(KPath, WideTokens)
{
    const char16_t* lText = u" a,,b  c ";
    // Runs of delimiters produce no empty tokens, so " a,,b  c " holds three; null text holds
    // none, and a null set contains no character.
    EXPECT_EQ(GetWideTokenCount(lText, u" ,"), 3);
    EXPECT_EQ(GetWideTokenCount(nullptr, u" ,"), 0);
    EXPECT_TRUE(IsWideCharInSet(u',', u" ,"));
    EXPECT_FALSE(IsWideCharInSet(u',', nullptr));

    char16_t lOut[8];
    // Token indexes start at 0; index 3 is past the last token, so the call fails and leaves the
    // output empty.
    EXPECT_TRUE(GetWideToken(lOut, 8, 1, lText, u" ,"));
    EXPECT_EQ(std::u16string(lOut), u"b");
    EXPECT_FALSE(GetWideToken(lOut, 8, 3, lText, u" ,"));
    EXPECT_EQ(std::u16string(lOut), u"");
    char16_t lTiny[2];
    // Two characters hold one letter and its terminator, so the token is cut to "l" and the call
    // answers false.
    EXPECT_FALSE(GetWideToken(lTiny, 2, 0, u"long", u" "));
    EXPECT_EQ(std::u16string(lTiny), u"l");
}

TEST(KPath, RelativePaths)
{
    struct Case
    {
        const char* mFrom;
        const char* mTarget;
        const char* mExpected;
    } lCases[] = {
        {"D:/a/b/", "D:/a/c/f.fbx", "../c/f.fbx"},
        {"D:/a/b/", "E:/x/f.fbx", "E:/x/f.fbx"},
        {"d:\\A\\b\\", "D:/a/B/f.fbx", "f.fbx"},
        {"/home/u/models/", "/home/u/textures/t.tga", "../textures/t.tga"},
        {"/home/u/", "/home/u/a/b/t.tga", "a/b/t.tga"},
        // Relative folders keep their first component in the comparison.
        {"a/", "b/f", "../b/f"},
        {"x/y/", "x/z/f", "../z/f"},
        // An absolute folder and a relative target share no root.
        {"/home/u/", "a/f", "a/f"},
    };
    // The separators given are kept as '/' in the answer; a target on another drive comes back
    // unchanged, and drive and folder names compare without case ("d:\\A\\b\\" against "D:/a/B/").
    for (const Case& lCase : lCases)
    {
        EXPECT_STREQ(MakeRelativePath(lCase.mFrom, lCase.mTarget).Buffer(), lCase.mExpected)
            << lCase.mFrom << " -> " << lCase.mTarget;
    }

    // This form writes backslashes and climbs one ".." for each folder of the base that the target
    // does not share: "/data/m/" to "/other/t.tga" needs two.
    EXPECT_STREQ(GetRelativeFilePath("D:/a/b/", "D:/a/c/f.fbx").Buffer(), "..\\c\\f.fbx");
    EXPECT_STREQ(GetRelativeFilePath("/data/m/", "/data/m/t.tga").Buffer(), "t.tga");
    EXPECT_STREQ(GetRelativeFilePath("/data/m/", "/other/t.tga").Buffer(), "..\\..\\other\\t.tga");
    EXPECT_STREQ(GetRelativeFilePath("D:/a/", "/x/t.tga").Buffer(), "\\x\\t.tga");
    // A bare file name lies in the current directory, whose last folder counts.
    std::string lCwd = Cwd();
    // lParent keeps its trailing '/' and lLast is the final folder name, so the file resolved from
    // the current directory appears as lLast followed by the name.
    std::string lParent = lCwd.substr(0, lCwd.rfind('/') + 1);
    std::string lLast = lCwd.substr(lCwd.rfind('/') + 1);
    EXPECT_EQ(std::string(GetRelativeFilePath(lParent.c_str(), "f.fbx").Buffer()), lLast + "\\f.fbx");
}

TEST(KPath, SplitPathInPlace)
{
    char lText[] = "/a/b\\c/";
    char* lParts[8];
    // Separators of both kinds are overwritten with terminators inside lText, so the parts point
    // into it; the empty components at either end are skipped, and the slot after the last part
    // holds an empty string.
    EXPECT_EQ(SplitPathInPlace(lText, lParts, 8), 3);
    EXPECT_STREQ(lParts[0], "a");
    EXPECT_STREQ(lParts[1], "b");
    EXPECT_STREQ(lParts[2], "c");
    EXPECT_STREQ(lParts[3], "");

    char lLong[] = "a/b/c/d/e";
    char* lTwo[2] = {nullptr, nullptr};
    // With room for only two slots the count is 3, and the second slot reads "c".
    EXPECT_EQ(SplitPathInPlace(lLong, lTwo, 2), 3);
    EXPECT_STREQ(lTwo[1], "c");
}

TEST(KPath, AbsoluteAndFullPaths)
{
    const struct
    {
        const char* mBase;
        const char* mPath;
        const char* mExpected;
    } lCases[] = {
        {"D:/a", "b/../c.fbx", "D:\\a\\c.fbx"},
        {"D:/a/", "E:/x", "E:\\x"},
        {"base\\", "f", "base\\f"},
        {"/home/u", "m/x.fbx", "\\home\\u\\m\\x.fbx"},
        {"/home/u", "/abs/x.fbx", "\\abs\\x.fbx"},
        {"", "x.fbx", "x.fbx"},
        {nullptr, "x.fbx", "x.fbx"},
    };
    for (const auto& lCase : lCases)
    {
        // A relative path is joined to the base and normalised; an absolute one or one on another
        // drive ignores the base, and an empty or null base leaves the path as given.
        EXPECT_STREQ(MakeAbsolutePath(lCase.mBase, lCase.mPath).Buffer(), lCase.mExpected) << lCase.mPath;
    }

    std::string lCwd = Backslashed(Cwd());
    EXPECT_EQ(std::string(MakeFullPath("sub/./f.fbx").Buffer()), lCwd + "\\sub\\f.fbx");
    EXPECT_STREQ(MakeFullPath("/home/u/a").Buffer(), "\\home\\u\\a");
    EXPECT_STREQ(MakeFullPath("D:/x/./y").Buffer(), "D:\\x\\y");

    // A drive path keeps its leading slash once the drive is gone, a Unix path loses it, and a
    // bare file name uses the current directory: Cwd().substr(1) drops its leading '/' and a
    // trailing '/' is added.
    EXPECT_STREQ(GetDirectoryWithoutRoot("D:/a/b/f.fbx").Buffer(), "/a/b/");
    EXPECT_STREQ(GetDirectoryWithoutRoot("/a/b/f.fbx").Buffer(), "a/b/");
    EXPECT_EQ(std::string(GetDirectoryWithoutRoot("f.fbx").Buffer()), Cwd().substr(1) + "/");
}

TEST(KPath, ExistenceAndSystemForm)
{
    TempFolder lTemp("kpath_test");
    std::string lFile = lTemp.Path() + "/present.txt";
    // The temporary stream is closed at the end of the statement, so the file exists with its byte
    // before the checks run.
    std::ofstream(lFile) << "x";

    EXPECT_TRUE(FileExists(lFile.c_str()));
    // Normalised paths carry backslashes; they must reach the same file.
    EXPECT_TRUE(FileExists(NormalizePath(lFile.c_str()).Buffer()));
    EXPECT_TRUE(FileExists(MakeFullPath(lFile.c_str()).Buffer()));
    EXPECT_FALSE(FileExists((lTemp.Path() + "/absent.txt").c_str()));
    // A folder is not a file, so FileExists answers false for it.
    EXPECT_FALSE(FileExists(lTemp.Path().c_str()));
    // A FIFO named in a file would block the open until a writer came.
    const std::string lFifo = lTemp.Path() + "/pipe.pc2";
    ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
    EXPECT_FALSE(FileExists(lFifo.c_str()));
    // A ':' in a folder name leaves an absolute path absolute.
    ASSERT_EQ(mkdir((lTemp.Path() + "/v1:2").c_str(), 0777), 0);
    std::string lColonFile = lTemp.Path() + "/v1:2/m.fbx";
    std::ofstream(lColonFile) << "x";
    EXPECT_TRUE(FileExists(MakeFullPath(lColonFile.c_str()).Buffer()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));

    // Backslashes become '/', so the UNC prefix turns into "//".
    EXPECT_STREQ(GetSystemPath("\\\\srv\\s\\f").Buffer(), "//srv/s/f");
}

TEST(KPath, CreateDirectoryPath)
{
    TempFolder lTemp("kpath_test");
    std::string lCwd = Cwd();

    // Mixed separators are accepted, and the last component has no trailing separator, so it is
    // taken as a file name and only a/b/c is made.
    std::string lDeep = lTemp.Path() + "/a/b\\c/file.txt";
    EXPECT_TRUE(CreateDirectoryPath(lDeep.c_str()));
    EXPECT_TRUE(IsFolder(lTemp.Path() + "/a/b/c"));
    EXPECT_FALSE(IsFolder(lTemp.Path() + "/a/b/c/file.txt"));
    // Folders that already exist are no failure, and doubled or trailing separators are tolerated.
    EXPECT_TRUE(CreateDirectoryPath(lDeep.c_str()));
    EXPECT_TRUE(CreateDirectoryPath((lTemp.Path() + "//x//y/").c_str()));
    EXPECT_TRUE(IsFolder(lTemp.Path() + "/x/y"));

    // A plain file in the way cannot become a folder.
    std::ofstream(lTemp.Path() + "/blocker") << "x";
    EXPECT_FALSE(CreateDirectoryPath((lTemp.Path() + "/blocker/sub/").c_str()));
    // This system has no drives.
    EXPECT_FALSE(CreateDirectoryPath("Q:\\folder\\"));
    EXPECT_FALSE(CreateDirectoryPath(nullptr));

    // Relative paths are made below the current directory, which stays put.
    ASSERT_EQ(chdir(lTemp.Path().c_str()), 0);
    EXPECT_TRUE(CreateDirectoryPath("rel\\inner\\"));
    EXPECT_EQ(Cwd(), lTemp.Path());
    ASSERT_EQ(chdir(lCwd.c_str()), 0);
    EXPECT_TRUE(IsFolder(lTemp.Path() + "/rel/inner"));
}

TEST(KPath, ReadTextLine)
{
    TempFolder lTemp("kpath_test");
    std::string lPath = lTemp.Path() + "/lines.txt";
    // Binary mode writes "\r\n" unchanged; ReadTextLine keeps each line's ending, and a lone CR
    // ends a line as an LF does.
    std::ofstream(lPath, std::ios::binary) << "ab\r\nc\rd\nlonger line\r\n";
    FILE* lStream = fopen(lPath.c_str(), "rb");
    ASSERT_NE(lStream, nullptr);

    char lBuffer[16];
    EXPECT_STREQ(ReadTextLine(lBuffer, 16, lStream), "ab\r\n");
    EXPECT_STREQ(ReadTextLine(lBuffer, 16, lStream), "c\r");
    EXPECT_STREQ(ReadTextLine(lBuffer, 16, lStream), "d\n");
    // Cut to size - 1 characters; the rest comes with the next call.
    EXPECT_STREQ(ReadTextLine(lBuffer, 7, lStream), "longer");
    // Only the CR fits: the LF waits for the next call.
    EXPECT_STREQ(ReadTextLine(lBuffer, 7, lStream), " line\r");
    EXPECT_STREQ(ReadTextLine(lBuffer, 16, lStream), "\n");
    // At end of file the call answers null and leaves the buffer empty.
    EXPECT_EQ(ReadTextLine(lBuffer, 16, lStream), nullptr);
    EXPECT_STREQ(lBuffer, "");

    // A size of 0 leaves no room even for a terminator and answers null; a size of 1 answers the
    // buffer holding only the terminator, even at end of file.
    EXPECT_EQ(ReadTextLine(lBuffer, 0, lStream), nullptr);
    EXPECT_EQ(ReadTextLine(lBuffer, 1, lStream), lBuffer);
    EXPECT_STREQ(lBuffer, "");
    fclose(lStream);

    std::ofstream(lPath, std::ios::binary) << "ab\r\nc";
    lStream = fopen(lPath.c_str(), "rb");
    ASSERT_NE(lStream, nullptr);
    EXPECT_STREQ(ReadTextLine(lBuffer, 16, lStream), "ab\r\n");
    // A last line without an ending is still returned whole; the call after it answers null.
    EXPECT_STREQ(ReadTextLine(lBuffer, 16, lStream), "c");
    EXPECT_EQ(ReadTextLine(lBuffer, 16, lStream), nullptr);
    fclose(lStream);
}
