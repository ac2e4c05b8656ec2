// Tests of the text forms of KTime: frame numbers and time codes written at every detail,
// infinity and negative times, bounded buffers, and the texts the parser accepts or refuses.
#include "fbxfilesdk/foundation/ktime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// One frame at 30 frames per second, the length in both mode 6 and mode 0, since the same texts
// are expected in each; kHour is one hour of ticks.
const int64_t kFrame30 = 1539538600;
const int64_t kHour = 46186158000LL * 3600;

// Filling with 'x' first makes any byte that GetTimeString leaves unwritten before its terminator
// show as 'x'.
std::string Text(int64_t ticks, int detail, int mode, int protocol)
{
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    KTime(ticks).GetTimeString(buffer, sizeof buffer, detail, mode, protocol);
    return buffer;
}

// Starting from 777 ticks makes a refused text visible, because the time stays at 777.
int64_t Parse(const char* text, int mode, int protocol, int64_t start = 777)
{
    KTime t(start);
    t.SetTimeString(text, mode, protocol);
    return t.Get();
}
} // namespace

TEST(KTimeText, FrameNumbers)
{
    struct Case
    {
        int64_t ticks;
        int detail;
        const char* text;
    } cases[] = {
        {10 * kFrame30, 5, "10"},
        {10 * kFrame30 + kFrame30 / 2, 5, "10*"},
        {-10 * kFrame30, 5, "-10"},
        {-10 * kFrame30 - kFrame30 / 2, 5, "- 10*"},
        {INT64_MAX, 5, "  ---"},
        {INT64_MIN, 5, "- ---"},
        {INT64_MIN + 1, 5, "- ---"},
        {10 * kFrame30 + kFrame30 / 2, 1, "10"},
        {-10 * kFrame30, 4, "- 10"},
        {INT64_MAX, 3, "---"},
        {INT64_MIN + 1, 2, "---"},
        {10 * kFrame30 + kFrame30 / 4, 6, "10 (25)"},
        {-10 * kFrame30, 6, "- 10 (00)"},
        // A negative time shows the hundredths of its absolute value.
        {-10 * kFrame30 - kFrame30 / 4, 6, "- 10 (25)"},
        {-kFrame30 * 3 / 4, 6, "- 0 (75)"},
        {-1, 6, "- 0 (00)"},
        {-1, 5, "-0"},
        {INT64_MAX, 6, "  --- (--)"},
        {INT64_MIN, 6, "- --- (--)"},
        {10 * kFrame30, 7, ""},
        {-10 * kFrame30, 0, ""},
    };
    // Details 1 to 3 write no sign, while detail 4 writes "- ". At detail 5 a whole negative frame
    // is written "-10" but a partial one "- 10*", and infinities show as dashes behind a
    // two-character sign slot. Detail 6 adds the hundredths of the absolute value in parentheses,
    // and details 0 and 7 write nothing. INT64_MIN + 1 prints as minus infinity, just as INT64_MIN
    // does.
    for (const Case& c : cases)
    {
        // Mode 0 is 30 fps and protocol 2 the frame-number protocol.
        EXPECT_EQ(Text(c.ticks, c.detail, 6, 1), c.text) << c.ticks << " detail " << c.detail;
        EXPECT_EQ(Text(c.ticks, c.detail, 0, 2), c.text) << c.ticks << " detail " << c.detail;
    }
    // Other modes count their own frame length: 7 frames of 1924423250 ticks print as 7, and one
    // second in mode 12 prints as 1000.
    EXPECT_EQ(Text(7 * 1924423250LL, 5, 11, 1), "7");
    EXPECT_EQ(Text(46186158000LL, 5, 12, 1), "1000");
}

TEST(KTimeText, TimeCodes)
{
    struct Case
    {
        int64_t ticks;
        int detail;
        int mode;
        const char* text;
    } cases[] = {
        {kHour + 2 * kFrame30, 6, 6, "001:00:00.02 (00)"},
        {kHour + 2 * kFrame30, 5, 6, "001:00:00.02"},
        {kHour + 2 * kFrame30 + kFrame30 / 10, 5, 6, "001:00:00.02*"},
        {kHour + 2 * kFrame30 + 1, 5, 6, "001:00:00.02"}, // less than a hundredth
        {kHour + 62 * 46186158000LL + 3 * kFrame30, 1, 6, "001"},
        {kHour + 62 * 46186158000LL + 3 * kFrame30, 2, 6, "001:01"},
        {kHour + 62 * 46186158000LL + 3 * kFrame30, 3, 6, "001:01:02"},
        {kHour + 62 * 46186158000LL + 3 * kFrame30, 4, 6, "001:01:02.03"},
        {kFrame30 + kFrame30 / 2, 6, 6, "000:00:00.01 (50)"},
        {1800 * kFrame30, 4, 7, "000:01:00.02"}, // drop frame skips 00 and 01
        {-kFrame30, 4, 6, "-01:59:59.29"},
        {-kFrame30, 6, 6, "-01:59:59.29 (00)"},
        {INT64_MAX, 5, 6, "---:--:--.--"},
        {INT64_MIN + 1, 5, 6, "- ---:--:--.--"},
        {INT64_MAX, 6, 6, "---:--:--.-- (--)"},
        {INT64_MIN, 6, 6, "- ---:--:--.-- (--)"},
        {INT64_MIN, 1, 6, "-55473"},
        {kFrame30, 9, 6, ""},
        {-kFrame30, 9, 6, "-"},
        {kFrame30, 5, 14, ""}, // unsupported mode
        {-kFrame30, 5, 14, "-"},
    };
    // Hours take three digits, and details 1 to 4 stop after hours, minutes, seconds and frames.
    // Detail 5 adds "*" for a tenth of a frame but not for one tick, and detail 6 adds the
    // hundredths. Negative times print the split code, with hour -1 as "-01". INT64_MIN is about
    // −55472.7 hours (−9.22e18 over 1.66e14 ticks an hour), so the floored hour prints as -55473.
    // Details above 6 and unsupported modes write only the sign.
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(c.ticks, c.detail, c.mode, 0), c.text) << c.ticks << " detail " << c.detail;
    }
}

TEST(KTimeText, NeverWritesPastTheBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    const KTime t(kHour + 2 * kFrame30);
    // A size of 5 leaves room for four characters and the terminator, so "001:" is written and
    // buffer[5] keeps its 'x'; the buffer passed in is returned.
    EXPECT_EQ(t.GetTimeString(buffer, 5, 6, 6, 0), buffer);
    EXPECT_STREQ(buffer, "001:");
    EXPECT_EQ(buffer[5], 'x');

    KTime(-kFrame30).GetTimeString(buffer, 1, 9, 6, 0);
    // A size of 1 holds only the terminator, a size of 0 writes nothing, and a null buffer returns
    // null.
    EXPECT_STREQ(buffer, "");
    buffer[0] = 'q';
    KTime(5).GetTimeString(buffer, 0, 5, 6, 1);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(KTime(5).GetTimeString(nullptr, 10, 5, 6, 1), nullptr);
}

TEST(KTimeText, ParsesFrameNumbers)
{
    struct Case
    {
        const char* text;
        int64_t ticks;
    } cases[] = {
        {"12", 12 * kFrame30},
        {"  12", 12 * kFrame30},
        {"12.5", 12 * kFrame30 + kFrame30 / 2},
        {"12.25", 12 * kFrame30 + kFrame30 / 4},
        {"12.125", 12 * kFrame30 + kFrame30 * 12 / 100},
        {"12 (50)", 12 * kFrame30 + kFrame30 / 2},
        {"(25)", kFrame30 / 4},
        {".5", kFrame30 / 2},
        {"-0.5", -769769299},
        {"-12.5", -12 * kFrame30 - 769769299}, // the fraction takes the sign of the value
        {"-3 (25)", -3 * kFrame30 - 384884649},
        {"-0", 0},
        {"-12", -12 * kFrame30},
        {"999999999999999999", int64_t(uint64_t(999999999999999999LL) * uint64_t(kFrame30))},
        // Texts it cannot read leave the time as it was.
        {"x", 777},
        {"-", 777},
        {"-(25)", 777},
        {"", 777},
        {"1234567890123456789", 777},
    };
    // A fraction after '.' or in parentheses is a part of a frame kept to hundredths, so ".125"
    // counts 12 hundredths. A negative value gives its fraction the same sign, one tick nearer
    // zero than the exact half or quarter. Eighteen digits are read, and their product with the
    // frame length wraps modulo 2^64, as the expected value does; nineteen digits are refused.
    for (const Case& c : cases)
    {
        EXPECT_EQ(Parse(c.text, 6, 1), c.ticks) << c.text;
        EXPECT_EQ(Parse(c.text, 0, 2), c.ticks) << c.text;
    }
    // Mode 11 counts its own frames, while mode 14 and a null text leave the time at 777.
    EXPECT_EQ(Parse("3", 11, 1), 3 * 1924423250LL);
    EXPECT_EQ(Parse("3", 14, 1), 777);
    EXPECT_EQ(Parse(nullptr, 6, 1), 777);
}

TEST(KTimeText, ParsesTimeCodes)
{
    const int64_t second = 46186158000LL;
    struct Case
    {
        const char* text;
        int mode;
        int64_t ticks;
    } cases[] = {
        {"1:02:03.04", 6, kHour + 123 * second + 4 * kFrame30},
        {"1;02;03.04", 6, kHour + 123 * second + 4 * kFrame30},
        {"5", 6, 5 * second},
        {".12", 6, 12 * kFrame30},
        {"2:05", 6, 125 * second},
        {"3.04", 6, 3 * second + 4 * kFrame30},
        {"3.04.5", 6, 3 * second + 4 * kFrame30 + kFrame30 / 2},
        {"3.04 (25)", 6, 3 * second + 4 * kFrame30 + kFrame30 / 4},
        {"001:00:00.02 (00)", 6, kHour + 2 * kFrame30},
        {"(50)", 6, kFrame30 / 2},
        {"0:01:00.00", 7, 1800 * kFrame30},
        {"0:10:00.00", 7, 17982 * kFrame30},
        {"x", 6, 0}, // a time code reads what is not a number as 0
        {"", 6, 777},
        {"1:02:03.04", 14, 777},
        {"0000000000000001:1", 6, 61 * second},
        {"00000000000000001:1", 6, 777},
    };
    // Fields are read from the right as seconds, minutes and hours, with ':' or ';' between them.
    // After '.' come frames, then either a second '.' for a part of a frame or hundredths in
    // parentheses. In mode 7, 0:10:00.00 lands on frame 17982. A first field of sixteen digits is
    // read, but seventeen are refused.
    for (const Case& c : cases)
    {
        EXPECT_EQ(Parse(c.text, c.mode, 0), c.ticks) << c.text << " mode " << c.mode;
    }
}

TEST(KTimeText, WrittenTextsReadBack)
{
    const int64_t times[] = {0, kFrame30, 3 * kHour + 17 * kFrame30 + kFrame30 / 2, 123456 * kFrame30};
    for (int64_t ticks : times)
    {
        char buffer[64];
        KTime(ticks).GetTimeString(buffer, sizeof buffer, 6, 6, 0);
        // Detail-6 texts read back to the exact tick in both protocols, including the time that
        // ends half a frame past a whole frame.
        EXPECT_EQ(Parse(buffer, 6, 0), ticks) << buffer;
        KTime(ticks).GetTimeString(buffer, sizeof buffer, 6, 6, 1);
        EXPECT_EQ(Parse(buffer, 6, 1), ticks) << buffer;
    }
}
