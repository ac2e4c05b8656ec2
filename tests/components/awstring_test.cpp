// The vertex-cache layer's strings: UTF-8 and locale conversions with their buffer rules,
// the wide formatter's own reading of %s/%S/%c/%C, and the IString operations whose edges
// the file layer relies on.
#include "fbxfilesdk/components/awCache/awstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

using awString::IString;
using awString::npos;

namespace {

std::u16string Wide(const IString& s)
{
    return std::u16string(s.GetData());
}

// Converts in two passes. The first call, with no buffer, returns the count without the NUL; the
// second writes into count + 1 units. The '#' fill shows that the NUL really was written at index
// needed. For example, "\xC3\xA9t\xC3\xA9" is 5 bytes and needs 3 units.
std::u16string FromUtf8(const std::string& text, bool keepMark = false)
{
    const int needed = awString::Utf8ToWide(text.data(), static_cast<int>(text.size()), nullptr, 0, keepMark);
    std::u16string out(static_cast<size_t>(needed) + 1, u'#');
    const int written =
        awString::Utf8ToWide(text.data(), static_cast<int>(text.size()), out.data(), needed + 1, keepMark);
    EXPECT_EQ(written, needed);
    EXPECT_EQ(out[static_cast<size_t>(needed)], 0);
    out.resize(static_cast<size_t>(written));
    return out;
}

// Uses the same two-pass pattern as FromUtf8, in the UTF-8 direction.
std::string ToUtf8(const std::u16string& text)
{
    const int needed = awString::WideToUtf8(text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::string out(static_cast<size_t>(needed) + 1, '#');
    const int written = awString::WideToUtf8(text.data(), static_cast<int>(text.size()), out.data(), needed + 1);
    EXPECT_EQ(written, needed);
    out.resize(static_cast<size_t>(written));
    return out;
}

// The text starts as "unchanged", so a Format call that fails leaves that text visible in the
// result.
IString Formatted(const char16_t* format, ...)
{
    IString s(u"unchanged");
    va_list args;
    va_start(args, format);
    s.Format(format, args);
    va_end(args);
    return s;
}

// Returns what Format returns: the length of the result, or npos when formatting fails.
uint32_t FormatResult(IString& s, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t result = s.Format(format, args);
    va_end(args);
    return result;
}

} // namespace

// The cases cover one-, two- and three-byte sequences and the top of the basic plane. The last
// case is the highest code point, which gives the largest surrogate pair.
TEST(AwStringUtf8, ValidTextRoundTripsThroughUtf16)
{
    const struct
    {
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        // Outside the basic plane: one surrogate pair.
        {"\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
        {"\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FromUtf8(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(ToUtf8(c.wide), c.utf8) << c.utf8;
    }
}

// Each byte that cannot start or continue a valid sequence becomes one U+FFFD. The two-byte
// overlong NUL therefore gives two replacements, and a cut-short sequence followed by 'x' gives
// two replacements and then 'x'.
TEST(AwStringUtf8, InvalidInputBecomesReplacementCharacters)
{
    const char16_t r = 0xFFFD;
    const struct
    {
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"a\x80z", {u'a', r, u'z'}},        // stray continuation byte
        {"\xC0\x80", {r, r}},               // overlong NUL
        {"\xE0\x80\xAF", {r, r, r}},        // overlong slash
        {"\xED\xA0\x80", {r, r, r}},        // an encoded surrogate
        {"\xF4\x90\x80\x80", {r, r, r, r}}, // past U+10FFFF
        {"\xE2\x82", {r, r}},               // cut short at the end
        {"\xE2\x82x", {r, r, u'x'}},        // cut short before ASCII
        {"\xFF\xFE", {r, r}},               // never valid
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FromUtf8(c.utf8), c.wide) << testing::PrintToString(c.utf8);
    }
    // Unpaired surrogates cannot be written as UTF-8 either.
    EXPECT_EQ(ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD"
                                                          "b");
    // EF BF BD is the UTF-8 of U+FFFD. A lone low or high surrogate becomes those three bytes.
    EXPECT_EQ(ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(std::u16string{0xD83D}), "\xEF\xBF\xBD");
}

TEST(AwStringUtf8, ByteOrderMarkIsSkippedUnlessKept)
{
    const std::string marked = "\xEF\xBB\xBFname";
    EXPECT_EQ(FromUtf8(marked), u"name");
    EXPECT_EQ(FromUtf8(marked, true), std::u16string(u"\uFEFFname"));
    // Building an IString from UTF-8 drops the leading mark, just as the default conversion does.
    EXPECT_EQ(Wide(IString(marked.c_str(), awString::kCodePageUtf8)), u"name");
    // Only a leading mark is dropped.
    EXPECT_EQ(FromUtf8("a\xEF\xBB\xBF"), std::u16string(u"a\uFEFF"));

    // A length of -1 reads up to the NUL. The 3-byte mark is skipped only when the given length
    // covers all of it, so 2 gives 0. An incomplete mark or a null pointer also gives 0.
    EXPECT_EQ(awString::SkipUtf8Bom(marked.c_str(), -1), 3);
    EXPECT_EQ(awString::SkipUtf8Bom(marked.c_str(), 3), 3);
    EXPECT_EQ(awString::SkipUtf8Bom(marked.c_str(), 2), 0);
    EXPECT_EQ(awString::SkipUtf8Bom("\xEF\xBB", -1), 0);
    EXPECT_EQ(awString::SkipUtf8Bom(nullptr, -1), 0);
}

TEST(AwStringConvert, BufferAndLengthRules)
{
    char16_t wide[8];
    char narrow[8];
    // Needed counts exclude the NUL; the output must also hold it.
    EXPECT_EQ(awString::Utf8ToWide("abcd", -1, nullptr, 0), 4);
    // A 4-unit buffer cannot hold "abcd" plus its NUL, so nothing is counted as written.
    EXPECT_EQ(awString::Utf8ToWide("abcd", -1, wide, 4), 0);
    EXPECT_EQ(awString::Utf8ToWide("abcd", -1, wide, 5), 4);
    EXPECT_EQ(std::u16string(wide), u"abcd");
    // An explicit length of 2 converts only the first two bytes.
    EXPECT_EQ(awString::Utf8ToWide("abcd", 2, wide, 8), 2);
    EXPECT_EQ(std::u16string(wide), u"ab");
    // The euro sign takes 3 UTF-8 bytes, so it needs a buffer of 4 for the NUL.
    EXPECT_EQ(awString::WideToUtf8(u"\u20AC", -1, narrow, 3), 0);
    EXPECT_EQ(awString::WideToUtf8(u"\u20AC", -1, narrow, 4), 3);
    EXPECT_EQ(awString::NarrowToWide("xyz", 1, wide, 8), 1);
    EXPECT_EQ(std::u16string(wide), u"x");
    // The wide-to-locale converter stops at the length it is given.
    int exact = 0;
    // exact is set to 1 when every character could be carried.
    EXPECT_EQ(awString::WideToNarrow(u"abcd", 2, narrow, 8, &exact), 2);
    EXPECT_STREQ(narrow, "ab");
    EXPECT_EQ(exact, 1);

    // Each converter returns 0 for null input.
    EXPECT_EQ(awString::Utf8ToWide(nullptr, -1, wide, 8), 0);
    EXPECT_EQ(awString::WideToUtf8(nullptr, -1, narrow, 8), 0);
    EXPECT_EQ(awString::NarrowToWide(nullptr, -1, wide, 8), 0);
    EXPECT_EQ(awString::WideToNarrow(nullptr, -1, narrow, 8), 0);
}

TEST(AwStringConvert, LocaleConversionsMarkWhatTheyCannotCarry)
{
    // The tests run in the "C" locale, whose multibyte encoding is ASCII.
    char16_t wide[8];
    // 0xE9 is not ASCII, so the "C" locale gives '?'.
    EXPECT_EQ(awString::NarrowToWide("a\xE9z", -1, wide, 8), 3);
    EXPECT_EQ(std::u16string(wide), u"a?z");

    char narrow[8];
    int exact = 1;
    // The five UTF-16 units become four chars: the surrogate pair turns into a single '?'. exact
    // is cleared to 0.
    EXPECT_EQ(awString::WideToNarrow(u"a\u00E9\U0001F600z", -1, narrow, 8, &exact), 4);
    EXPECT_STREQ(narrow, "a??z");
    EXPECT_EQ(exact, 0);
}

TEST(AwStringNarrowCopy, FollowsTheCodePageAskedFor)
{
    IString s(u"\u00E9t\u00E9");
    // GetNarrow in the system code page carries é as '?'. Asking again after GetUtf8, and again
    // after each edit, shows that each copy follows the current text and the code page asked for.
    EXPECT_STREQ(s.GetNarrow(awString::kCodePageSystem), "?t?");
    EXPECT_STREQ(s.GetUtf8(), "\xC3\xA9t\xC3\xA9");
    EXPECT_STREQ(s.GetNarrow(awString::kCodePageSystem), "?t?");
    s.AppendChar(u'!');
    EXPECT_STREQ(s.GetNarrow(awString::kCodePageSystem), "?t?!");
    s.At(0) = u'e';
    EXPECT_STREQ(s.GetUtf8(), "et\xC3\xA9!");
    s.Erase(0, npos);
    EXPECT_STREQ(s.GetUtf8(), "");

    // A UTF-8 name survives the trip into the wide string and back.
    IString name("\xF0\x9F\x98\x80-cache", awString::kCodePageUtf8);
    // The surrogate pair counts as 2 units and "-cache" as 6.
    EXPECT_EQ(name.GetLength(), 8u);
    EXPECT_STREQ(name.GetUtf8(), "\xF0\x9F\x98\x80-cache");
}

TEST(AwStringFormat, ConversionsTakeTheLayersArgumentTypes)
{
    const char* narrow = "nar";
    const char16_t* wide = u"wide\u00E9";
    // In this formatter %s takes a narrow string and %S a wide one. %c takes a char and %C a wide
    // unit, each passed as int.
    EXPECT_EQ(Wide(Formatted(u"%s|%S", narrow, wide)), u"nar|wide\u00E9");
    EXPECT_EQ(Wide(Formatted(u"%c%C", 'n', static_cast<int>(u'\u20AC'))), u"n\u20AC");
    // An 'l' prefix makes the conversion wide and an 'h' prefix makes it narrow, whichever of s or
    // c is used.
    EXPECT_EQ(Wide(Formatted(u"%ls|%hS|%lc|%hC", u"w", "n", static_cast<int>(u'W'), 'N')), u"w|n|W|N");
    EXPECT_EQ(Wide(Formatted(u"[%5s][%-5S][%.2s]", "ab", u"cd", "xyz")), u"[   ab][cd   ][xy]");
    EXPECT_EQ(Wide(Formatted(u"[%*s][%-*S]", 4, "a", 3, u"b")), u"[   a][b  ]");
    // A negative width from '*' left-justifies, like a '-' flag.
    EXPECT_EQ(Wide(Formatted(u"[%*S]", -3, u"b")), u"[b  ]");
    EXPECT_EQ(Wide(Formatted(u"%d %05i %u %x %X %o", -42, 7, 3000000000u, 255, 255, 8)),
              u"-42 00007 3000000000 ff FF 10");
    EXPECT_EQ(Wide(Formatted(u"%ld %lld %zu", -5L, -9000000000LL, size_t{12})), u"-5 -9000000000 12");
    EXPECT_EQ(Wide(Formatted(u"%.3f %g %%", 1.5, 0.25)), u"1.500 0.25 %");
    // A null pointer for either string conversion prints "(null)".
    EXPECT_EQ(Wide(Formatted(u"%s/%S", static_cast<const char*>(nullptr), static_cast<const char16_t*>(nullptr))),
              u"(null)/(null)");

    // A narrow format reads the same way.
    IString s;
    // Returns 10, the length of "key=val #3"; the narrow format reads %s and %S the same way.
    EXPECT_EQ(s.FormatNarrow("%s=%S #%d", "key", u"val", 3), 10u);
    EXPECT_EQ(Wide(s), u"key=val #3");
}

TEST(AwStringFormat, FailuresLeaveTheTextUnchanged)
{
    IString s(u"keep");
    // An empty format, and a format whose output is empty, both count as failures and return npos.
    EXPECT_EQ(FormatResult(s, u""), npos);
    EXPECT_EQ(FormatResult(s, u"%s", ""), npos);
    int written = 0;
    // %n is refused: npos is returned and the target is left at 0.
    EXPECT_EQ(FormatResult(s, u"ab%n", &written), npos);
    EXPECT_EQ(FormatResult(s, u"bad %k"), npos);
    EXPECT_EQ(FormatResult(s, u"dangling %"), npos);
    // A width too large to handle fails too, and after all seven failures the text is still
    // "keep".
    EXPECT_EQ(FormatResult(s, u"%99999999999d", 1), npos);
    EXPECT_EQ(s.FormatNarrow(nullptr), npos);
    EXPECT_EQ(Wide(s), u"keep");
    EXPECT_EQ(written, 0);
}

TEST(AwStringFormat, LongResultsGrowTheBuffer)
{
    const std::string text(300, 'x');
    IString s;
    // 300 x's plus the two brackets give 302.
    EXPECT_EQ(FormatResult(s, u"<%s>", text.c_str()), 302u);
    EXPECT_EQ(Wide(s), u"<" + std::u16string(300, u'x') + u">");
    // The width pads to 5000 units, so the 7 sits at index 4999.
    EXPECT_EQ(FormatResult(s, u"%*d", 5000, 7), 5000u);
    EXPECT_EQ(s.GetAt(4999), u'7');

    // The bounded form takes texts shorter than count - 1.
    char16_t buffer[8];
    // With a count of 6, 4 units fit. 5 units equals count - 1 and is refused with -1, as is a
    // huge width.
    EXPECT_EQ(awString::FormatWideBoundedVariadic(buffer, 6, u"%S", u"abcd"), 4);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(awString::FormatWideBoundedVariadic(buffer, 6, u"%S", u"abcde"), -1);
    EXPECT_EQ(awString::FormatWideBoundedVariadic(buffer, 6, u"%*d", 2000000000, 1), -1);
}

TEST(AwIString, EmptyStringEdges)
{
    IString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.IsNull());
    // An empty string reports 0 for both its first and its last index.
    EXPECT_EQ(empty.GetFirstIndex(), 0u);
    EXPECT_EQ(empty.GetLastIndex(), 0u);
    EXPECT_EQ(empty.Find(IString(u"a")), npos);
    EXPECT_EQ(empty.ReverseFind(IString(u"a")), npos);
    // Erase past the end of an empty string does not throw, although the same call on a non-empty
    // string does.
    empty.Erase(5, 3);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(IString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(IString(static_cast<const char*>(nullptr), awString::kCodePageUtf8).IsEmpty());
    EXPECT_TRUE(IString("", awString::kCodePageSystem).IsEmpty());
}

TEST(AwIString, SearchTable)
{
    const IString s(u"abcabc");
    EXPECT_EQ(s.Find(IString(u"bc")), 1u);
    EXPECT_EQ(s.Find(IString(u"bc"), 2), 4u);
    // A search starting at 5, or past the end, finds nothing. An empty needle is never found.
    EXPECT_EQ(s.Find(IString(u"bc"), 5), npos);
    EXPECT_EQ(s.Find(IString(u"bc"), 100), npos);
    EXPECT_EQ(s.Find(IString()), npos);
    EXPECT_EQ(s.FindChar(u'c'), 2u);
    EXPECT_EQ(s.FindWide(u"cab"), 2u);
    EXPECT_EQ(s.ReverseFind(IString(u"bc")), 4u);
    // The match found is the last one starting at or before the given position: at 3 that is index
    // 1. At 0 no "bc" starts, so the result is npos.
    EXPECT_EQ(s.ReverseFind(IString(u"bc"), 3), 1u);
    EXPECT_EQ(s.ReverseFind(IString(u"bc"), 0), npos);
    EXPECT_EQ(s.ReverseFind(IString()), npos);
    EXPECT_EQ(s.ReverseFindChar(u'a'), 3u);
    EXPECT_EQ(s.ReverseFindChar(u'a', 2), 0u);

    // Compare returns -1, 0 or 1. A proper prefix sorts first.
    EXPECT_EQ(IString(u"ab").Compare(IString(u"abc")), -1);
    EXPECT_EQ(IString(u"abd").Compare(IString(u"abc")), 1);
    EXPECT_EQ(IString(u"abc").Compare(IString(u"abc")), 0);
    EXPECT_TRUE(IString(u"x") == u'x');
    EXPECT_TRUE(IString(u"x") != u"y");
}

TEST(AwIString, EditsAndTheirBounds)
{
    IString s(u"ace");
    // Insert returns the string, so calls chain: "ace" becomes "abce", then "abcde".
    s.Insert(1, IString(u"b")).Insert(3, IString(u"d"));
    EXPECT_EQ(Wide(s), u"abcde");
    s.Prepend(IString(u">"));
    s.AppendWide(u"<");
    EXPECT_EQ(Wide(s), u">abcde<");
    EXPECT_EQ(Wide(s.Substring(1, 3)), u"abc");
    // A count that runs past the end is cut at the end. A start equal to the length gives an empty
    // result.
    EXPECT_EQ(Wide(s.Substring(5, 100)), u"e<");
    EXPECT_EQ(Wide(s.Substring(7, 1)), u"");
    s.Erase(5, 100);
    EXPECT_EQ(Wide(s), u">abcd");
    EXPECT_EQ(Wide(IString(u"a") + u"b" + IString(u"c")), u"abc");

    // Position 6 is past the length 5, so each call throws out_of_range and the text stays
    // unchanged.
    EXPECT_THROW(s.Insert(6, IString(u"x")), std::out_of_range);
    EXPECT_THROW(s.Erase(6, 1), std::out_of_range);
    EXPECT_THROW(s.Substring(6, 1), std::out_of_range);
    EXPECT_EQ(Wide(s), u">abcd");

    IString path(u"///a/b");
    // TrimLeft removes every leading '/', and an all-slash string becomes empty.
    EXPECT_EQ(Wide(path.TrimLeft(u'/')), u"a/b");
    IString slashes(u"///");
    EXPECT_EQ(Wide(slashes.TrimLeft(u'/')), u"");
}

TEST(AwIString, CopiesStopAtTheFirstNul)
{
    IString s(u"ab");
    // Writing a NUL through At keeps the stored length at 2, but copying measures up to the first
    // NUL and gives length 1.
    s.At(1) = 0;
    EXPECT_EQ(s.GetLength(), 2u);
    IString copy(s);
    EXPECT_EQ(copy.GetLength(), 1u);
    EXPECT_EQ(Wide(copy), u"a");
    const char16_t withNul[] = {u'x', 0, u'y', 0};
    EXPECT_EQ(IString(withNul).GetLength(), 1u);
}

TEST(AwCString, CopyAppendAndErase)
{
    awString::CString a("abc");
    awString::CString b(a);
    b += awString::CString("def");
    EXPECT_STREQ(b.GetData(), "abcdef");
    // Erase(1, 2) removes "bc" from "abcdef".
    b.Erase(1, 2);
    EXPECT_STREQ(b.GetData(), "adef");
    EXPECT_THROW(b.Erase(9, 1), std::out_of_range);
    // Self-assignment keeps the content.
    b = b;
    EXPECT_STREQ(b.GetData(), "adef");
    a = b;
    EXPECT_STREQ(a.GetData(), "adef");
    // A CString built from nullptr holds an empty string.
    EXPECT_STREQ(awString::CString(nullptr).GetData(), "");
    // Reserve returns a capacity of at least the amount asked for.
    EXPECT_GE(a.Reserve(100), 100u);
}
