// File names of the vertex-cache layer: normalisation of slash and backslash input, parent
// references and server paths, the split into parts, and absolute paths.
#include "fbxfilesdk/components/awCache/awfilename.h"

#include <gtest/gtest.h>

#include <string>

using awOS::Filename;
using awString::IString;

namespace {

// Copies the IString's wide text up to its first NUL into a std::u16string, so EXPECT_EQ can
// compare it with a literal and print it when they differ.
std::u16string Wide(const IString& s)
{
    return std::u16string(s.GetData());
}

} // namespace

TEST(AwFilename, Normalize)
{
    // Each row gives an input and the path GetPath is expected to return. Traces: in
    // "a/b/../../../c" the first two ".." remove b and a, and the third has no name left to
    // remove, so it stays: "../c". In "/../x" there is nothing above the root, so the ".." is
    // dropped: "/x". A trailing "..", as in "a/..", is kept as it stands.
    const struct
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"", u""},
        {u"/", u"/"},
        {u"\\", u"/"},
        {u"dir//sub/", u"dir/sub"},
        {u"dir\\\\sub\\\\\\", u"dir/sub"},
        {u"/dir//sub/", u"/dir/sub"},
        {u"\\\\server\\share\\", u"//server/share"},
        {u"//server/", u"//server/"},
        {u"///server", u"//server"},
        {u"a\\b\\..\\c", u"a/c"},
        {u"a/b/../../c", u"c"},
        {u"a/b/../../../c", u"../c"},
        {u"../../x", u"../../x"},
        {u"./../x", u"../x"},
        {u"/../x", u"/x"},
        {u"/a/../../x", u"/x"},
        {u"a/..", u"a/.."},
        {u"a/b/..", u"a/b/.."},
    };
    for (const auto& c : cases)
    {
        // Printing the input labels a failing row, because several rows expect the same output.
        EXPECT_EQ(Wide(Filename(IString(c.in)).GetPath()), c.out) << testing::PrintToString(std::u16string(c.in));
    }
}

TEST(AwFilename, Parts)
{
    // A server path such as "\\server\share\" gets a root of "//server/share". Local paths get an
    // empty root, even absolute ones. The extension is taken after the last dot: "d/a.b.c" gives
    // base "a.b" and extension "c". A name that starts with a dot, such as ".hidden", gives an
    // empty base and "hidden" as the extension.
    const struct
    {
        const char16_t* path;
        const char16_t* root;
        const char16_t* directory;
        const char16_t* fileName;
        const char16_t* baseName;
        const char16_t* extension;
    } cases[] = {
        {u"/dir/file.ext", u"", u"/dir", u"file.ext", u"file", u"ext"},
        {u"\\\\server\\share\\dir\\f.mc", u"//server/share", u"//server/share/dir", u"f.mc", u"f", u"mc"},
        {u"//server/share/f.mc", u"//server/share", u"//server/share", u"f.mc", u"f", u"mc"},
        {u"//server/share", u"//server/share", u"//server/share", u"", u"", u""},
        {u"//server/", u"//server/", u"//server/", u"", u"", u""},
        {u"/", u"", u"/", u"", u"", u""},
        {u"/f", u"", u"/", u"f", u"f", u""},
        {u"cacheFrame12Tick5.mc", u"", u"", u"cacheFrame12Tick5.mc", u"cacheFrame12Tick5", u"mc"},
        {u"d/a.b.c", u"", u"d", u"a.b.c", u"a.b", u"c"},
        {u"d/.hidden", u"", u"d", u".hidden", u"", u"hidden"},
        {u"d/name.", u"", u"d", u"name.", u"name", u""},
        {u"d/.", u"", u"d", u".", u"", u""},
        {u"", u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases)
    {
        Filename name{IString(c.path)};
        // Attaches the input path to every failure among the five part checks that follow.
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.path)));
        EXPECT_EQ(Wide(name.GetBaseName()), c.baseName);
        EXPECT_EQ(Wide(name.GetRoot()), c.root);
        EXPECT_EQ(Wide(name.GetDirectory()), c.directory);
        EXPECT_EQ(Wide(name.GetFileName()), c.fileName);
        EXPECT_EQ(Wide(name.GetExtension()), c.extension);
    }
}

TEST(AwFilename, AssignDropsTheOldParts)
{
    // The base name is read once before Assign, so a part of the old path has been asked for
    // already. The checks after Assign expect the new name's parts and its backslash turned into a
    // slash.
    Filename name{IString(u"dir/old.mc")};
    EXPECT_EQ(Wide(name.GetBaseName()), u"old");
    name.Assign(IString(u"dir\\new.xml"));
    EXPECT_EQ(Wide(name.GetPath()), u"dir/new.xml");
    EXPECT_EQ(Wide(name.GetBaseName()), u"new");
    EXPECT_EQ(Wide(name.GetExtension()), u"xml");
}

TEST(AwFilename, IsAbsolute)
{
    // A leading slash or backslash, including a server prefix, makes a path absolute. A drive
    // letter such as "D:/x" does not, and neither does an empty path.
    const struct
    {
        const char16_t* path;
        bool absolute;
    } cases[] = {
        {u"/x", true}, {u"\\x", true},  {u"//host/x", true}, {u"/", true},
        {u"x", false}, {u"./x", false}, {u"D:/x", false},    {u"", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Filename(IString(c.path)).IsAbsolute(), c.absolute) << testing::PrintToString(std::u16string(c.path));
    }
    // The native separator is '/', matching the separator that normalisation writes.
    EXPECT_EQ(Filename::GetNativeSeparator(), u'/');
}
