// Tests of KString: the inline/heap boundary, the invalid state and how it
// propagates, search, comparison, tokens, sub-strings, replacement, number
// texts, and assignments from a string's own text.
#include "fbxfilesdk/foundation/kstring.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kmemory.h"
#include "tests/foundation/memorytesting.h"

namespace {
// Tells an inline text from a heap one by where Buffer points: inside the sizeof(KString) bytes of
// the object itself means the text is stored in the object, anywhere else means a separate
// allocation.
bool IsInline(const KString& pString)
{
    const char* lObject = reinterpret_cast<const char*>(&pString);
    return pString.Buffer() >= lObject && pString.Buffer() < lObject + sizeof(KString);
}

// The cast picks the const char* constructor among the overloads; a null text is how these tests
// usually reach the invalid state.
KString Invalid()
{
    return KString(static_cast<const char*>(nullptr));
}

// Checks the invalid state from every side at once: IsOK is false, yet Buffer, GetLen and IsEmpty
// all answer as for an empty string, so code that only reads the text sees "" and not a null
// pointer. pWhat labels each failure.
void ExpectInvalid(const KString& pString, const std::string& pWhat)
{
    EXPECT_FALSE(pString.IsOK()) << pWhat;
    EXPECT_STREQ(pString.Buffer(), "") << pWhat;
    EXPECT_EQ(pString.GetLen(), 0) << pWhat;
    EXPECT_TRUE(pString.IsEmpty()) << pWhat;
}
} // namespace

TEST(KString, TextsUpTo62CharactersStayInline)
{
    // Lengths straddle the boundary: 61 and 62 must stay inside the object, 63 and 64 must move to
    // the heap, and 0 and 500 cover the extremes.
    for (int lLength : {0, 1, 61, 62, 63, 64, 500})
    {
        const std::string lText(size_t(lLength), 'k');
        KString lString(lText.c_str());
        EXPECT_EQ(IsInline(lString), lLength <= 62) << lLength;
        EXPECT_EQ(lString.GetLen(), lLength);
        EXPECT_EQ(lText, lString.Buffer());

        // Copies own their text: an inline copy points into the copy itself.
        KString lCopy(lString);
        EXPECT_EQ(lCopy, lString);
        EXPECT_EQ(IsInline(lCopy), lLength <= 62);
        // Length 0 is let off, so empty strings may share one buffer; any other copy must not
        // point at the source's text.
        EXPECT_TRUE(lLength == 0 || lCopy.Buffer() != lString.Buffer());
        KString lAssigned;
        lAssigned = lString;
        EXPECT_EQ(lText, lAssigned.Buffer());

        // The (char, count) constructor must build the same text as the copied one.
        KString lRepeated('k', lLength);
        EXPECT_EQ(lText, lRepeated.Buffer());
    }
    // A negative count yields an empty but valid string, whereas a negative length for a text
    // (below) makes the string invalid.
    EXPECT_TRUE(KString('x', -4).IsEmpty());
    EXPECT_TRUE(KString('x', -4).IsOK());
}

TEST(KString, BadInputGivesAnInvalidStringThatReadsAsEmpty)
{
    ExpectInvalid(Invalid(), "null text");
    ExpectInvalid(KString(nullptr, 3), "null text with a length");
    ExpectInvalid(KString("abc", -1), "negative length");
    // INT_MAX characters leave no room in an int for the terminator's extra byte, so the length is
    // refused.
    ExpectInvalid(KString("abc", INT_MAX), "a length with no room for the terminator");
    // A length shorter than the text takes only that prefix: "abcdef" with 3 gives "abc".
    EXPECT_EQ(KString("abcdef", 3), "abc");

    KString lString("abc");
    lString = static_cast<const char*>(nullptr);
    ExpectInvalid(lString, "assigned null");
    lString = "abc";
    // Appends reach the invalid state too: appending null, or an invalid string, spoils a valid
    // one.
    lString += static_cast<const char*>(nullptr);
    ExpectInvalid(lString, "appended null");
    lString = "abc";
    lString += Invalid();
    ExpectInvalid(lString, "appended an invalid string");
}

TEST(KString, InvalidStatePropagatesUntilAssigned)
{
    const KString lBad = Invalid();
    const KString lGood("ok");
    ExpectInvalid(KString(lBad), "copy");
    ExpectInvalid(lBad + lGood, "invalid + valid");
    ExpectInvalid(lGood + lBad, "valid + invalid");
    ExpectInvalid(lGood + static_cast<const char*>(nullptr), "valid + null text");
    ExpectInvalid(lBad + 'x', "invalid + char");
    ExpectInvalid(lBad + 5, "invalid + int");
    ExpectInvalid(lBad.Upper(), "Upper");
    ExpectInvalid(lBad.Trim(), "Trim");
    // Even Left(0), whose text would be empty anyway, keeps the invalid flag.
    ExpectInvalid(lBad.Left(0), "Left");
    // Token queries on an invalid string answer as for an empty one.
    EXPECT_EQ(lBad.GetTokenCount(" "), 0);
    EXPECT_TRUE(lBad.GetToken(0, " ").IsEmpty());

    KString lString = Invalid();
    // No kind of append revives the string; it stays invalid after each one.
    lString += 'x';
    lString += "more";
    lString += 12;
    lString += lGood;
    ExpectInvalid(lString, "appends to an invalid string");

    // A whole assignment, of a char or of another string, or a Clear, returns the string to the
    // valid state.
    lString = 'x';
    EXPECT_TRUE(lString.IsOK());
    EXPECT_EQ(lString, "x");
    lString.Invalidate();
    lString = lGood;
    EXPECT_TRUE(lString.IsOK());
    lString.Invalidate();
    lString.Clear();
    EXPECT_TRUE(lString.IsOK());
}

TEST(KString, FailedAllocationGivesAnInvalidString)
{
    const std::string lLong(100, 'z');
    KString lString("short");
    KString lHeap(lLong.c_str());
    {
        // While lFailing lives, allocations go through FailingAlloc, so only texts that fit inline
        // can be built.
        ScopedMemoryFunctions lFailing(&FailingAlloc);
        // Eleven characters fit inline, so no allocation is attempted and the string stays valid.
        KString lShort("fits inline");
        EXPECT_TRUE(lShort.IsOK());
        ExpectInvalid(KString(lLong.c_str()), "long text");
        ExpectInvalid(KString('z', 80), "repeated character");
        // The "%f" text of 1e100 runs to more than a hundred characters and so needs the heap.
        ExpectInvalid(KString(1e100), "long number text");
        // "short" plus 100 characters must leave the inline buffer; the failed move makes the
        // string invalid instead of cutting it short.
        lString += lLong.c_str();
        ExpectInvalid(lString, "append past the inline buffer");
        // 70 characters exceed the inline limit and fail, while 3 characters from the same heap
        // source fit inline and succeed.
        ExpectInvalid(lHeap.Mid(0, 70), "long sub-string");
        EXPECT_EQ(lHeap.Mid(0, 3), "zzz");
    }
    // The failed operations left the heap string they read from intact.
    EXPECT_EQ(lHeap.GetLen(), 100);
    {
        // lHeap already owns a heap buffer, so growing it goes through realloc; failing that too
        // makes the string invalid.
        ScopedMemoryFunctions lFailing(&FailingAlloc, &FailingRealloc);
        lHeap += "x";
        ExpectInvalid(lHeap, "append past a heap buffer");
    }
}

TEST(KString, SearchOperations)
{
    const KString lText("abcabc");
    // From position 3 the first 'c' is the one at 5. A negative start counts as 0, and a start
    // past the end finds nothing. The terminator is never found, unlike with strchr.
    // FindOneOf("xcb") stops at the 'b' at 1, and from 2 at the 'c' there.
    const struct
    {
        const char* mWhat;
        int mFound;
        int mExpected;
    } lCases[] = {
        {"FindChar c", lText.FindChar('c'), 2},
        {"FindChar c from 3", lText.FindChar('c', 3), 5},
        {"FindChar from a negative start", lText.FindChar('a', -5), 0},
        {"FindChar from past the end", KString("abc").FindChar('a', 100), -1},
        {"FindChar of the terminator", lText.FindChar('\0'), -1},
        {"FindChar absent", lText.FindChar('z'), -1},
        {"ReverseFindChar", lText.ReverseFindChar('a'), 3},
        {"ReverseFindChar absent", lText.ReverseFindChar('q'), -1},
        {"FindOneOf", lText.FindOneOf("xcb"), 1},
        {"FindOneOf from 2", lText.FindOneOf("xcb", 2), 2},
        {"FindOneOf negative start", lText.FindOneOf("a", -1), 0},
        {"FindOneOf null set", lText.FindOneOf(nullptr), -1},
        {"FindOneOf empty set", lText.FindOneOf(""), -1},
        {"Find", lText.Find("bc"), 1},
        {"Find from 2", lText.Find("bc", 2), 4},
        {"Find negative start", lText.Find("ab", -3), 0},
        {"Find absent", lText.Find("cc"), -1},
        {"Find null", lText.Find(nullptr, 3), 0},
        {"Find past the end", lText.Find("a", 99), -1},
        {"Find in an empty string", KString().Find("a"), -1},
    };
    for (const auto& c : lCases)
    {
        EXPECT_EQ(c.mFound, c.mExpected) << c.mWhat;
    }
    // The set is its characters only: '\0' is not a member although it ends the set, and a null
    // set contains nothing.
    EXPECT_TRUE(KString::IsCharInSet('b', "abc"));
    EXPECT_FALSE(KString::IsCharInSet('d', "abc"));
    EXPECT_FALSE(KString::IsCharInSet('\0', "abc"));
    EXPECT_FALSE(KString::IsCharInSet('a', nullptr));
}

TEST(KString, CompareGivesMinusOneZeroOrOne)
{
    // Results are exactly -1, 0 or 1, not just any sign. A null right side compares as empty, so
    // "" equals it and "a" is greater. Bytes compare as unsigned: "\xff" is above "a" although a
    // signed char would make it negative, and "A" is below "a" by byte value.
    const struct
    {
        const char* mLeft;
        const char* mRight;
        int mOrder;
    } lCases[] = {
        {"a", nullptr, 1}, {"", nullptr, 0},  {"", "", 0},      {"abc", "abc", 0}, {"abc", "abd", -1},
        {"abd", "abc", 1}, {"ab", "abc", -1}, {"zzzz", "a", 1}, {"\xff", "a", 1},  {"A", "a", -1},
    };
    for (const auto& c : lCases)
    {
        const KString lLeft(c.mLeft);
        EXPECT_EQ(lLeft.Compare(c.mRight), c.mOrder) << c.mLeft << " vs " << (c.mRight ? c.mRight : "null");
        // The operators must agree with Compare for the same operand, whether it is a C text or a
        // KString.
        EXPECT_EQ(lLeft == c.mRight, c.mOrder == 0);
        EXPECT_EQ(lLeft != c.mRight, c.mOrder != 0);
        if (c.mRight)
        {
            EXPECT_EQ(lLeft == KString(c.mRight), c.mOrder == 0);
        }
    }
    // CompareNoCase is checked only by sign, and a null side again counts as empty.
    EXPECT_EQ(KString("Lcl Rotation").CompareNoCase("LCL ROTATION"), 0);
    EXPECT_LT(KString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(KString("abc").CompareNoCase(nullptr), 0);
    // An invalid string reads as empty, so it compares equal to "".
    EXPECT_EQ(Invalid().Compare(""), 0);
}

TEST(KString, TokensAreRunsOutsideTheDelimiters)
{
    // Runs of delimiters, and delimiters at either end, make no empty tokens: " a,,b  c " has just
    // a, b and c.
    const KString lText(" a,,b  c ");
    EXPECT_EQ(lText.GetTokenCount(" ,"), 3);
    // Indices past the last token, or negative, give an empty token.
    const char* lExpected[] = {"a", "b", "c", "", ""};
    const int lIndices[] = {0, 1, 2, 3, -1};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(lText.GetToken(lIndices[k], " ,"), lExpected[k]) << lIndices[k];
    }
    EXPECT_EQ(KString("one").GetTokenCount(","), 1);
    // A text made only of delimiters has no tokens.
    EXPECT_EQ(KString(",,,").GetTokenCount(","), 0);
    // With a null delimiter set nothing splits, so the whole text, space included, is one token.
    EXPECT_EQ(KString("x y").GetTokenCount(nullptr), 1);
    EXPECT_EQ(KString("x y").GetToken(0, nullptr), "x y");
    EXPECT_EQ(KString().GetTokenCount(","), 0);
}

TEST(KString, SubStrings)
{
    const KString lAbc("abc");
    // A start past the end (5 in "abc") or below 0 makes the result invalid, while a start equal
    // to the length gives a valid empty string. Counts that run past the end are cut there,
    // INT_MAX included. Right takes the last n characters, or the whole text when n exceeds the
    // length; any negative n, INT_MIN included, is invalid.
    const struct
    {
        const char* mWhat;
        KString mResult;
        bool mValid;
        const char* mText;
    } lCases[] = {
        {"Mid(5, 2)", lAbc.Mid(5, 2), false, ""},
        {"Mid(1, 10)", lAbc.Mid(1, 10), true, "bc"},
        {"Mid(1, 1)", lAbc.Mid(1, 1), true, "b"},
        {"Mid(3, 1)", lAbc.Mid(3, 1), true, ""},
        {"Mid(-1, 2)", lAbc.Mid(-1, 2), false, ""},
        {"Mid(1, INT_MAX)", lAbc.Mid(1, INT_MAX), true, "bc"},
        {"MidToEnd(3)", lAbc.MidToEnd(3), true, ""},
        {"MidToEnd(1)", lAbc.MidToEnd(1), true, "bc"},
        {"MidToEnd(4)", lAbc.MidToEnd(4), false, ""},
        {"Left(2)", lAbc.Left(2), true, "ab"},
        {"Left(10)", lAbc.Left(10), true, "abc"},
        {"Left(-1)", lAbc.Left(-1), false, ""},
        {"Right(2)", lAbc.Right(2), true, "bc"},
        {"Right(10)", lAbc.Right(10), true, "abc"},
        {"Right(0)", lAbc.Right(0), true, ""},
        {"Right(-1)", lAbc.Right(-1), false, ""},
        {"Right(INT_MIN)", lAbc.Right(INT_MIN), false, ""},
    };
    for (const auto& c : lCases)
    {
        EXPECT_EQ(c.mResult.IsOK(), c.mValid) << c.mWhat;
        // Invalid results must still read as "".
        EXPECT_STREQ(c.mResult.Buffer(), c.mText) << c.mWhat;
    }

    const std::string lLong = std::string(70, 'x') + "tail";
    // The same sub-strings of a 74-character heap text: its last 4 characters, and all but the
    // first 2, which leaves 72.
    EXPECT_EQ(KString(lLong.c_str()).Right(4), "tail");
    EXPECT_EQ(KString(lLong.c_str()).MidToEnd(2).GetLen(), 72);
}

TEST(KString, CaseAndTrim)
{
    // Only letters change case; the digit, the space and '!' pass through.
    EXPECT_EQ(KString("MiXed 1!").Upper(), "MIXED 1!");
    EXPECT_EQ(KString("MiXed 1!").Lower(), "mixed 1!");
    // Side 0 trims the end only, 1 the start only and 2 both; a side outside these, such as -7,
    // trims both as well. Tabs and newlines count as white space, and an all-white text trims to a
    // valid empty string.
    const struct
    {
        const char* mText;
        int mSide;
        const char* mTrimmed;
    } lCases[] = {
        {"  x  ", 0, "  x"}, {"  x  ", 1, "x  "}, {"  x  ", 2, "x"}, {"  x  ", -7, "x"},
        {" \t\n ", 2, ""},   {"x", 2, "x"},       {"", 0, ""},       {"\tx y\n", 2, "x y"},
    };
    for (const auto& c : lCases)
    {
        const KString lTrimmed = KString(c.mText).Trim(c.mSide);
        EXPECT_EQ(lTrimmed, c.mTrimmed) << '"' << c.mText << "\" side " << c.mSide;
        EXPECT_TRUE(lTrimmed.IsOK());
    }
}

TEST(KString, FindAndReplaceReplacesOneOccurrencePerCall)
{
    // Each call replaces only the first occurrence at or after the start, and returns true when it
    // replaced one.
    KString lPath("a\\b\\c");
    EXPECT_TRUE(lPath.FindAndReplace("\\", "/", 0));
    EXPECT_EQ(lPath, "a/b\\c");
    // Repeating until the call returns false is how every occurrence gets replaced.
    while (lPath.FindAndReplace("\\", "/", 0))
    {
    }
    EXPECT_EQ(lPath, "a/b/c");

    KString lText("one two one");
    // From start 1 the "one" at 0 is skipped and the one at 8 is replaced.
    EXPECT_TRUE(lText.FindAndReplace("one", "three", 1));
    EXPECT_EQ(lText, "one two three");
    // A negative start searches from the beginning, and an empty replacement deletes the match.
    EXPECT_TRUE(lText.FindAndReplace("two ", "", -4));
    EXPECT_EQ(lText, "one three");

    const struct
    {
        const char* mFind;
        const char* mReplace;
        int mStart;
    } lRefused[] = {{"", "x", 0}, {nullptr, "x", 0}, {"one", nullptr, 0}, {"zzz", "x", 0}, {"one", "x", 2}};
    // An empty or null search text, a null replacement, an absent text and a start (2) past the
    // only "one" each return false and leave the text exactly as it was.
    for (const auto& c : lRefused)
    {
        EXPECT_FALSE(lText.FindAndReplace(c.mFind, c.mReplace, c.mStart));
        EXPECT_EQ(lText, "one three");
    }
}

TEST(KString, FindAndReplaceWorksWithinItsWorkBuffer)
{
    // The part before the occurrence must be shorter than 4096 characters and the
    // new text must fit 4096 bytes with its terminator.
    const std::string lBefore4095(4095, '.');
    // 4095 characters lie before '#', and the result is 4095 characters plus a terminator, 4096
    // bytes, so both limits are met exactly.
    KString lFits((lBefore4095 + "#").c_str());
    EXPECT_TRUE(lFits.FindAndReplace("#", "", 0));
    EXPECT_EQ(lFits.GetLen(), 4095);

    // 4096 characters before the match is one too many, so the call refuses and the 4097-character
    // text is untouched.
    KString lTooFar((std::string(4096, '.') + "#").c_str());
    EXPECT_FALSE(lTooFar.FindAndReplace("#", "", 0));
    EXPECT_EQ(lTooFar.GetLen(), 4097);

    // The prefix fits, but 4095 + 2 characters plus the terminator make 4098 bytes, past the
    // limit, so nothing changes.
    KString lTooLong((lBefore4095 + "#").c_str());
    EXPECT_FALSE(lTooLong.FindAndReplace("#", "ab", 0));
    EXPECT_EQ(lTooLong.GetLen(), 4096);
}

TEST(KString, NumberTexts)
{
    // Doubles print as with "%f", six decimals: 3.5 gives "3.500000", and -0.0000004 rounds to
    // "-0.000000" with its sign kept. Ints print in decimal, INT_MIN in full, and + appends an
    // int's text.
    const struct
    {
        KString mString;
        const char* mText;
    } lCases[] = {
        {KString(3.5), "3.500000"},         {KString(-7), "-7"}, {KString(INT_MIN), "-2147483648"},
        {KString(-0.0000004), "-0.000000"}, {KString(0), "0"},   {KString("x") + 12, "x12"},
    };
    for (const auto& c : lCases)
    {
        EXPECT_EQ(c.mString, c.mText);
    }
    KString lString("n=");
    // += and = with numbers produce the same texts as the constructors.
    lString += -3;
    EXPECT_EQ(lString, "n=-3");
    lString = 42;
    EXPECT_EQ(lString, "42");
    lString = 0.25;
    EXPECT_EQ(lString, "0.250000");

    // Large magnitudes get their whole "%f" text.
    for (double lValue : {1e40, -1e300, DBL_MAX, double(INFINITY), double(NAN)})
    {
        // snprintf with a null buffer and size 0 returns the length it would write, which sizes
        // the expected text with room for the terminator.
        const int lLength = snprintf(nullptr, 0, "%f", lValue);
        std::vector<char> lExpected(size_t(lLength) + 1);
        snprintf(lExpected.data(), lExpected.size(), "%f", lValue);
        // The KString must match the C library's "%f" text exactly however long it is: DBL_MAX
        // alone needs over 300 digits, and infinity and NaN take whatever spelling the library
        // gives.
        const KString lText(lValue);
        EXPECT_EQ(lText.GetLen(), lLength);
        EXPECT_STREQ(lText.Buffer(), lExpected.data());
    }
}

TEST(KString, FormatIntAcceptsOneIntegerConversionOnly)
{
    // Accepted formats hold at most one %d or %i, with flags, width and precision, plus "%%" for a
    // literal percent: "%-4i" left-justifies -5 in four columns, and "%+.3d" pads 4 to three
    // digits with a sign. A string conversion, a second conversion, a length modifier, a star
    // width, an oversized width, a lone trailing '%' and a null format each give an invalid result
    // that reads as "".
    const struct
    {
        const char* mFormat;
        int mValue;
        const char* mText;
        bool mValid;
    } lCases[] = {
        {"Shape %02d", 7, "Shape 07", true},
        {"Shape %02d", 123, "Shape 123", true},
        {"%-4i|100%%", -5, "-5  |100%", true},
        {"%+.3d", 4, "+004", true},
        {"no number", 9, "no number", true},
        {"", 9, "", true},
        // Anything that could read past the one integer is refused.
        {"%s", 1, "", false},
        {"%d %d", 1, "", false},
        {"%ld", 1, "", false},
        {"%*d", 1, "", false},
        {"%999d", 1, "", false},
        {"trailing %", 1, "", false},
        {nullptr, 1, "", false},
    };
    for (const auto& c : lCases)
    {
        const KString lText = KString::FormatInt(c.mFormat, c.mValue);
        EXPECT_EQ(lText.IsOK(), c.mValid) << (c.mFormat ? c.mFormat : "null");
        EXPECT_STREQ(lText.Buffer(), c.mText) << (c.mFormat ? c.mFormat : "null");
    }
    // A long result leaves the inline buffer.
    const KString lWide = KString::FormatInt("0123456789012345678901234567890123456789012345678901234567890123 %d", 42);
    EXPECT_EQ(lWide.GetLen(), 67);
}

TEST(KString, AssignmentAndAppendFromOwnText)
{
    // Lengths on both sides of the inline limit; the self-append also takes 40 to 80, so a string
    // crosses from inline to heap while its source is itself.
    for (int lLength : {10, 40, 62, 63, 100})
    {
        std::string lText;
        for (int i = 0; i < lLength; ++i)
        {
            lText += char('a' + i % 26);
        }
        KString lString(lText.c_str());
        // Assigning a string to itself must leave the text unchanged.
        lString = lString;
        EXPECT_EQ(lText, lString.Buffer()) << "self-assignment " << lLength;

        // The appended text is the very buffer being grown.
        lString += lString;
        EXPECT_EQ(lText + lText, lString.Buffer()) << "self-append " << lLength;

        lString = lText.c_str();
        // The source points 3 characters into the string's own buffer, which the append may have
        // to move; the result must still hold the original tail.
        lString += lString.Buffer() + 3;
        EXPECT_EQ(lText + lText.substr(3), lString.Buffer()) << "append own tail " << lLength;

        lString = lText.c_str();
        // The new text is a suffix of the old one and overlaps it.
        lString = lString.Buffer() + 2;
        EXPECT_EQ(lText.substr(2), lString.Buffer()) << "assign own tail " << lLength;

        lString = lText.c_str();
        // The arguments are the source, a count of 5 and a start of 3: for "abcdefghij" the result
        // is "defgh", taken from the string itself.
        EXPECT_TRUE(lString.CopySubString(lString, 5, 3));
        EXPECT_EQ(lText.substr(3, 5), lString.Buffer()) << "own sub-string " << lLength;

        lString = lText.c_str();
        // Operator + builds a new string from two copies of this one before it is assigned back.
        lString = lString + lString;
        EXPECT_EQ(lText + lText, lString.Buffer()) << "concatenation " << lLength;
    }
}

// Counted texts need no terminator, may hold NULs, and may be the string's own.
TEST(KString, AssignAndAppendTakeCountedTexts)
{
    const std::string lLong(100, 'x');
    KString lString;
    // 100 characters give a heap buffer whose address is kept to check reuse below.
    lString.Assign(lLong.data(), 100);
    const char* lBuffer = lString.Buffer();
    // Only 3 characters of "abcdef" are taken; the source needs no terminator.
    lString.Assign("abcdef", 3);
    EXPECT_STREQ(lString.Buffer(), "abc");
    EXPECT_EQ(lString.GetLen(), 3);
    // The check against lBuffer shows that neither the 3-character nor the 80-character assignment
    // gave up a buffer that still had room.
    lString.Assign(lLong.data(), 80);
    EXPECT_EQ(lString.Buffer(), lBuffer) << "a heap buffer with room is kept";
    EXPECT_EQ(std::string(lString.Buffer()), lLong.substr(0, 80));

    // The 50 characters start 10 into the string's own text and overlap the destination.
    lString.Assign(lString.Buffer() + 10, 50);
    EXPECT_EQ(std::string(lString.Buffer()), lLong.substr(0, 50)) << "own text";
    // The embedded NUL counts like any other byte, and Append("xyz", 2) takes only "xy": 5 + 2 + 2
    // = 9 characters, checked with memcmp over 10 bytes so the terminator is included.
    lString.Assign("ab\0cd", 5).Append("::", 2).Append("xyz", 2);
    EXPECT_EQ(lString.GetLen(), 9);
    EXPECT_EQ(std::memcmp(lString.Buffer(), "ab\0cd::xy", 10), 0);
    // Appending the string's own first 2 bytes gives 11.
    lString.Append(lString.Buffer(), 2);
    EXPECT_EQ(lString.GetLen(), 11);

    KString lShort;
    lShort.Assign("inline text", 6);
    EXPECT_STREQ(lShort.Buffer(), "inline");
    // Three characters from offset 2 of "inline" are "lin", read from the same inline buffer being
    // written.
    lShort.Assign(lShort.Buffer() + 2, 3);
    EXPECT_STREQ(lShort.Buffer(), "lin") << "own inline text";
    // 3 + 70 = 73 characters move the text out of the object.
    lShort.Append(lLong.data(), 70);
    EXPECT_EQ(std::string(lShort.Buffer()), "lin" + lLong.substr(0, 70));

    // A null text with a count, or a negative count, makes the string invalid; a good Assign
    // revives it.
    lString.Assign(nullptr, 3);
    EXPECT_FALSE(lString.IsOK());
    lString.Assign("ok", 2);
    EXPECT_TRUE(lString.IsOK());
    lString.Assign("ok", -1);
    EXPECT_FALSE(lString.IsOK());
}

TEST(KString, AppendsIntoSpareRoomKeepTheWholeText)
{
    // One character at a time through the inline limit and far past it, so
    // later appends land in room left by earlier growth.
    KString lString;
    std::string lExpected;
    for (int i = 0; i < 1000; ++i)
    {
        lString += char('a' + i % 26);
        lExpected += char('a' + i % 26);
        // ASSERT stops at the first bad step, so the index reported is the one where the text
        // first went wrong.
        ASSERT_EQ(lString.GetLen(), int(lExpected.size()));
        ASSERT_EQ(lExpected, lString.Buffer()) << i;
    }
    EXPECT_FALSE(IsInline(lString));

    // The last 10 characters, from position 990, are appended into spare room of the same buffer
    // they come from.
    lString += lString.Buffer() + 990;
    lExpected += lExpected.substr(990);
    EXPECT_EQ(lExpected, lString.Buffer()) << "own tail into spare room";
    // 1010 characters double to 2020 in one append of the string to itself.
    lString += lString;
    lExpected += lExpected;
    EXPECT_EQ(lExpected, lString.Buffer()) << "self-append";

    // An assignment takes a fresh buffer; appends grow it again.
    lString = "xy";
    lString += "z";
    EXPECT_EQ(lString, "xyz");
    // After all that heap growth, a 2-character assignment and a one-character append leave the
    // text back inside the object.
    EXPECT_TRUE(IsInline(lString));
}

TEST(KString, ConcatenationOperators)
{
    const KString lBase("base");
    // An int operand appends its decimal text, so -1 gives "base-1".
    EXPECT_EQ(lBase + KString("-x"), "base-x");
    EXPECT_EQ(lBase + '!', "base!");
    EXPECT_EQ(lBase + " and more", "base and more");
    EXPECT_EQ(lBase + -1, "base-1");

    KString lBuilt;
    for (int i = 0; i < 100; ++i)
    {
        lBuilt += char('0' + i % 10);
    }
    EXPECT_EQ(lBuilt.GetLen(), 100);
    // The digits repeat every 10, so position 60 begins "01234".
    EXPECT_EQ(lBuilt.Mid(60, 5), "01234");
    EXPECT_EQ(lBuilt.Left(0), "");
    // Clear returns the emptied string itself, which compares equal to "".
    EXPECT_EQ(lBuilt.Clear(), "");
    EXPECT_TRUE(lBuilt.IsEmpty());
}

TEST(KString, IndexingOutsideTheTextGivesAZeroScratchCharacter)
{
    KString lString("abc");
    EXPECT_EQ(lString[1], 'b');
    lString[1] = 'B';
    EXPECT_EQ(lString, "aBc");
    // 3 is the terminator's position, and 4, 1000 and -1 lie outside the text; each gives a
    // reference to a scratch character instead.
    for (int lIndex : {3, 4, 1000, -1})
    {
        char& lScratch = lString[lIndex];
        EXPECT_EQ(lScratch, '\0') << lIndex;
        // A write to the scratch character does not stick: the next out-of-range access reads '\0'
        // again, and the text and its terminator stay unchanged.
        lScratch = 'q';
        EXPECT_EQ(lString[lIndex], '\0') << lIndex;
    }
    EXPECT_EQ(lString, "aBc");
    const KString& lConst = lString;
    // The const operator[] follows the same rule.
    EXPECT_EQ(lConst[3], '\0');
    EXPECT_EQ(lConst[-2], '\0');
    KString lEmpty;
    // On an empty string even index 0 is outside the text, so the write is lost.
    lEmpty[0] = 'x';
    EXPECT_STREQ(lEmpty.Buffer(), "");
    EXPECT_STREQ(KString().Buffer(), "");
}

TEST(KString, HeapStringsAndPointerArrays)
{
    // Create gives a new empty string on the heap.
    KString* lString = KString::Create();
    ASSERT_NE(lString, nullptr);
    EXPECT_TRUE(lString->IsEmpty());
    // CreateIfNull returns a non-null argument as it is, and DestroyIfEmpty destroys an empty one
    // and returns nullptr.
    EXPECT_EQ(KString::CreateIfNull(lString), lString);
    EXPECT_EQ(KString::DestroyIfEmpty(lString), nullptr);
    // Both accept nullptr and do nothing with it.
    KString::Destroy(nullptr);
    EXPECT_EQ(KString::DestroyIfEmpty(nullptr), nullptr);

    // Given nullptr, CreateIfNull makes a new string.
    KString* lNamed = KString::CreateIfNull(nullptr);
    *lNamed = std::string(80, 'n').c_str();
    // A non-empty string survives DestroyIfEmpty and is returned.
    EXPECT_EQ(KString::DestroyIfEmpty(lNamed), lNamed);
    EXPECT_EQ(KString::GetOrEmpty(lNamed), lNamed);
    // For nullptr, GetOrEmpty gives an empty string, the same object on each call.
    const KString* lEmpty = KString::GetOrEmpty(nullptr);
    EXPECT_TRUE(lEmpty->IsEmpty());
    EXPECT_EQ(KString::GetOrEmpty(nullptr), lEmpty);

    KStringPointerArray lArray;
    lArray.Add(lNamed);
    // Null entries may be added to the array.
    lArray.Add(nullptr);
    lArray.Add(KString::Create());
    EXPECT_EQ(lArray.GetAt(0), lNamed);
    // DeleteAndClear destroys the strings, coping with the null entry, and frees the array's
    // storage, leaving no data pointer; a second call on the empty array is harmless.
    lArray.DeleteAndClear();
    EXPECT_EQ(lArray.GetCount(), 0);
    EXPECT_EQ(lArray.GetData(), nullptr);
    lArray.DeleteAndClear();
}
