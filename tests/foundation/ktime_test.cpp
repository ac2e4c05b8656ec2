// Tests of KTime: tick arithmetic at its limits, the time-mode table lookups, and the
// time-code conversions of every mode (drop frame, fields, negative and extreme times).
#include "fbxfilesdk/foundation/ktime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
// Ticks in one second: SetSecondDouble(1.5) gives one and a half of it, and it is 1000 times the
// 46186158 ticks per millisecond that the millisecond checks expect.
const int64_t kSecond = 46186158000LL;

// Ticks in one frame, indexed by time mode; the frame-length test checks entries 1 to 13 against
// SetTime of frame 1. Thirty mode-6 frames make exactly kSecond (30 × 1539538600), and so do 1000
// mode-12 frames.
const int64_t kFrame[14] = {
    0,          384884650,  461861580,  769769300,  923723160,  962211625, 1539538600,
    1539538600, 1541078334, 1541078334, 1847446320, 1924423250, 46186158,  1926349600,
};

// The time starts as a default KTime, so in a mode that SetTime refuses, the result keeps that
// default value.
KTime FromCode(int h, int m, int s, int frame, int field, int mode)
{
    KTime t;
    t.SetTime(h, m, s, frame, field, mode);
    return t;
}

// The six outputs of GetTime. The residual is in hundredths of a frame and is counted from the
// start of the frame, so a time in field 1 reads at least 50.
struct Code
{
    int64_t h, m, s, frame, field, residual;
};

// Value-initialising c makes every output read 0 if GetTime leaves them untouched; EXPECT_TRUE
// fails the test when GetTime reports the mode unsupported.
Code Split(const KTime& t, int mode)
{
    Code c{};
    EXPECT_TRUE(t.GetTime(c.h, c.m, c.s, c.frame, c.field, c.residual, mode));
    return c;
}

// Modes whose time codes carry a field half a frame long. Modes 3 and 11 ignore a field of 1 in
// SetTime, and the round trip steps the modes listed here by half frames.
bool HasFields(int mode)
{
    return mode == 6 || mode == 7 || mode == 8 || mode == 9 || mode == 10 || mode == 13;
}
} // namespace

TEST(KTimeArithmetic, WrapsAndDividesWithoutUndefinedBehaviour)
{
    // Sums wrap in two's complement. KTIME_INFINITE is INT64_MAX, so adding 1 gives INT64_MIN, and
    // INT64_MAX × 2 = 2^64 − 2 wraps to -2.
    EXPECT_EQ((KTIME_INFINITE + KTime(1)).Get(), INT64_MIN);
    EXPECT_EQ((KTime(INT64_MIN) - KTime(1)).Get(), INT64_MAX);
    KTime sum(INT64_MAX);
    sum += KTime(2);
    EXPECT_EQ(sum.Get(), INT64_MIN + 1);
    EXPECT_EQ((KTIME_INFINITE * 2).Get(), -2);
    EXPECT_EQ((KTime(3) * -4).Get(), -12);
    EXPECT_EQ((KTime(6) * KTime(7)).Get(), 42);

    // Division truncates toward zero, and a zero divisor yields 0. INT64_MIN / -1, whose true
    // quotient does not fit, yields INT64_MIN.
    EXPECT_EQ((KTime(7) / KTime(2)).Get(), 3);
    EXPECT_EQ((KTime(-7) / KTime(2)).Get(), -3);
    EXPECT_EQ((KTime(7) / KTime(0)).Get(), 0);
    EXPECT_EQ((KTime(INT64_MIN) / KTime(-1)).Get(), INT64_MIN);

    // The absolute value of INT64_MIN does not fit, so KTimeAbs saturates to KTIME_INFINITE.
    EXPECT_EQ(KTimeAbs(KTime(INT64_MIN)), KTIME_INFINITE);
    EXPECT_EQ(KTimeAbs(KTime(-5)).Get(), 5);
    EXPECT_EQ(KTimeMin(KTime(4), KTime(-4)).Get(), -4);
    EXPECT_TRUE(KTIME_MINUS_INFINITE < KTime(0) && KTIME_INFINITE > KTime(0));
}

TEST(KTimeArithmetic, ConstructsFromHalvesAndRawTicks)
{
    // The low half is unsigned and the high half signed: (0xFFFFFFFF, -1) is all ones, that is -1,
    // and a low half of 0x80000000 is not sign-extended.
    EXPECT_EQ(KTime(0xFFFFFFFFu, -1).Get(), -1);
    EXPECT_EQ(KTime(0u, 1).Get(), int64_t(1) << 32);
    EXPECT_EQ(KTime(0x80000000u, 0).Get(), int64_t(0x80000000));
    KTime t;
    t.Set(-123);
    EXPECT_EQ(t.Get(), -123);
}

TEST(KTimeArithmetic, SecondsAndMilliseconds)
{
    struct Case
    {
        double seconds;
        int64_t ticks;
    } cases[] = {
        {1.5, kSecond + kSecond / 2},
        {-2.0, -2 * kSecond},
        {-1e-12, 0}, // truncated toward zero
        {1e9, INT64_MAX},
        {-1e9, INT64_MIN + 1},
        {std::numeric_limits<double>::infinity(), INT64_MAX},
        {-std::numeric_limits<double>::infinity(), INT64_MIN + 1},
        {std::numeric_limits<double>::quiet_NaN(), INT64_MAX},
        {-std::numeric_limits<double>::quiet_NaN(), INT64_MIN + 1},
    };
    // SetSecondDouble multiplies by kSecond and truncates toward zero. 1e9 seconds is about 4.6e19
    // ticks, beyond INT64_MAX, so it clamps to INT64_MAX, and the negative clamp is INT64_MIN + 1.
    // Infinities clamp the same way, and NaN goes by its sign bit.
    for (const Case& c : cases)
    {
        KTime t;
        t.SetSecondDouble(c.seconds);
        EXPECT_EQ(t.Get(), c.ticks) << c.seconds;
    }
    EXPECT_DOUBLE_EQ(KTime(3 * kSecond).GetSecondDouble(), 3.0);

    KTime ms;
    ms.SetMilliSeconds(5000000000LL); // needs all 64 bits
    // The product is 230930790000000000 ticks, and it reads back unchanged.
    EXPECT_EQ(ms.Get(), 5000000000LL * 46186158);
    EXPECT_EQ(ms.GetMilliSeconds(), 5000000000LL);
    EXPECT_EQ(KTime(-1).GetMilliSeconds(), 0);
    // GetMilliSeconds truncates toward zero: one tick below -3 ms still reads -3, and -1 tick
    // reads 0.
    EXPECT_EQ(KTime(-46186158 * 3 - 1).GetMilliSeconds(), -3);
}

TEST(KTimeModes, TableLookups)
{
    // These defaults are global state, so the check holds only while no earlier test in the
    // process has changed the global mode or protocol.
    EXPECT_EQ(KTime::GetGlobalTimeMode(), 6);
    EXPECT_EQ(KTime::GetGlobalTimeProtocol(), 1);

    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(0), 30.0);
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(8), 29.97002617);
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(13), 23.976);
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(12), 30.0); // no row for 1000 fps
    // Out-of-range modes such as -3 also fall back to 30 frames per second.
    EXPECT_DOUBLE_EQ(KTime::GetFrameRate(-3), 30.0);

    EXPECT_EQ(KTime::GetFileTimeModeCode(1), 8);
    EXPECT_EQ(KTime::GetFileTimeModeCode(5), 3);
    EXPECT_EQ(KTime::GetFileTimeModeCode(7), 10);
    // Modes 5 and 12 both map to file code 3. Reading codes back gives 6 for code 3 and also for
    // the unknown code 0.
    EXPECT_EQ(KTime::GetFileTimeModeCode(12), 3);

    EXPECT_EQ(KTime::TimeModeFromFileCode(3), 6); // the 48 fps row is not canonical
    EXPECT_EQ(KTime::TimeModeFromFileCode(10), 7);
    EXPECT_EQ(KTime::TimeModeFromFileCode(4), 8);
    EXPECT_EQ(KTime::TimeModeFromFileCode(0), 6);

    EXPECT_STREQ(KTime::GetTimeModeName(0), "30");
    EXPECT_STREQ(KTime::GetTimeModeName(8), "29.97 drop");
    // Mode 12 has no name and gives an empty string.
    EXPECT_STREQ(KTime::GetTimeModeName(12), "");

    struct
    {
        const char* name;
        int mode;
    } names[] = {{"24", 11},  {"24 fps", 11}, {"NTSC Full", 9}, {"30 Drop", 7}, {"23.976", 13},
                 {"PAL", 10}, {"pal", 6},     {"", 6},          {nullptr, 6}};
    // Matching is case-sensitive ("PAL" gives 10, "pal" falls back to 6), several spellings can
    // lead to one mode, and an empty or null name gives 6.
    for (const auto& n : names)
    {
        EXPECT_EQ(KTime::TimeModeFromName(n.name), n.mode) << (n.name ? n.name : "null");
    }

    // The mode returned is one whose rate lies within the tolerance: 29.97 is 0.00002617 from mode
    // 8's rate. An exact 30.0 gives 6 even though GetFrameRate(0) is also 30, and 31 within 0.5
    // matches nothing and gives 0.
    EXPECT_EQ(KTime::ConvertFrameRateToTimeMode(29.97, 0.01), 8);
    EXPECT_EQ(KTime::ConvertFrameRateToTimeMode(30.0, 0.0), 6);
    EXPECT_EQ(KTime::ConvertFrameRateToTimeMode(23.976, 1e-9), 13);
    EXPECT_EQ(KTime::ConvertFrameRateToTimeMode(31.0, 0.5), 0);
}

TEST(KTimeCodes, FrameLengthsAndOneSecond)
{
    for (int mode = 1; mode <= 13; ++mode)
    {
        EXPECT_EQ(FromCode(0, 0, 0, 1, 0, mode).Get(), kFrame[mode]) << mode;
    }
    EXPECT_EQ(FromCode(0, 0, 1, 0, 0, 6).Get(), 30 * 1539538600LL);
    // GetFrame(true, ...) counts frames from time zero, so one second holds 1000 frames in mode 12
    // and 30 in mode 0.
    EXPECT_EQ(KTime(kSecond).GetFrame(true, 12), 1000);
    EXPECT_EQ(KTime(kSecond).GetFrame(true, 0), 30);
    EXPECT_EQ(FromCode(0, 0, 0, 0, 0, 0).Get(), 0);
}

TEST(KTimeCodes, TimeCodeToTicks)
{
    const int64_t f30 = kFrame[6], ntsc = kFrame[8], pal = kFrame[10], f23976 = kFrame[13];
    // In mode 7 each minute not divisible by ten starts at frame 2, so .00 and .02 both land on
    // frame 1800. Second 0 of such a minute has 28 frames (1800 + 28 = 1828), ten minutes hold 10
    // × 1800 − 9 × 2 = 17982 frames, minute 10 drops nothing, and an hour is 6 × 17982 = 107892
    // frames. Mode 8 counts the same with its own frame length. Mode 13 drops the same way at 24
    // frames, so an hour is 6 × 14382 = 86292 frames, while mode 9 keeps all 108000.
    struct Case
    {
        int h, m, s, frame, field, mode;
        int64_t ticks;
    } cases[] = {
        {0, 1, 0, 0, 0, 7, 1800 * f30},
        {0, 1, 0, 2, 0, 7, 1800 * f30}, // frames 0 and 1 of a dropped minute do not exist
        {0, 1, 0, 3, 0, 7, 1801 * f30},
        {0, 1, 1, 0, 0, 7, 1828 * f30},
        {0, 10, 0, 0, 0, 7, 17982 * f30},
        {0, 11, 0, 0, 0, 7, (17982 + 1800) * f30},
        {1, 0, 0, 0, 0, 7, 166103898631200LL},
        {0, 1, 0, 2, 1, 8, 1800 * ntsc + ntsc / 2},
        {1, 0, 0, 0, 0, 8, 166270023611928LL},
        {0, 1, 0, 2, 0, 13, 1440 * f23976},
        {1, 0, 0, 0, 0, 13, 166228559683200LL},
        {0, 0, 1, 0, 0, 9, 30 * ntsc},
        {1, 0, 0, 0, 0, 9, 166436460072000LL},
        {0, 0, 1, 3, 1, 10, 28 * pal + pal / 2},
        {0, 0, 1, 5, 1, 11, 29 * kFrame[11]}, // no fields at 24 fps
        {0, 0, 2, 5, 1, 3, 2 * kSecond + 5 * kFrame[3]},
        {0, 0, 0, 0, 1, 6, f30 / 2},
        {-1, 0, 0, 0, 0, 6, -3600 * kSecond},
    };
    // Mode 10 counts 25 frames a second, so 1 s + 3 frames is 28 frames and field 1 adds half of
    // one; mode 11 counts 24, so 1 s + 5 frames is 29 frames.
    for (const Case& c : cases)
    {
        EXPECT_EQ(FromCode(c.h, c.m, c.s, c.frame, c.field, c.mode).Get(), c.ticks)
            << c.h << ":" << c.m << ":" << c.s << "." << c.frame << "/" << c.field << " mode " << c.mode;
    }
}

TEST(KTimeCodes, SplitsNegativeAndPartialFrames)
{
    // One frame before zero splits as hour -1 plus 59:59 and frame 29, which keeps every lower
    // field non-negative.
    Code c = Split(KTime(-kFrame[6]), 6);
    EXPECT_EQ((std::to_string(c.h) + " " + std::to_string(c.m) + " " + std::to_string(c.s) + " " +
               std::to_string(c.frame) + " " + std::to_string(c.field) + " " + std::to_string(c.residual)),
              "-1 59 59 29 0 0");

    // The residual floors hundredths of a frame. Half a frame in a mode without fields reads 50.
    // In mode 6 half a frame becomes field 1 with residual 50, a further quarter gives 75, and one
    // tick past 37 hundredths stays at 37.
    EXPECT_EQ(Split(KTime(kFrame[11] / 2), 11).residual, 50);
    c = Split(KTime(kFrame[6] / 2), 6);
    EXPECT_EQ(c.field, 1);
    EXPECT_EQ(c.residual, 50);
    c = Split(KTime(kFrame[6] / 2 + kFrame[6] / 4), 6);
    EXPECT_EQ(c.field, 1);
    EXPECT_EQ(c.residual, 75);
    EXPECT_EQ(Split(KTime(kFrame[3] / 100 * 37 + 1), 3).residual, 37);

    // For minus half a frame, GetFrame(true) gives 0 rather than -1, while GetFrame(false) gives
    // 29, the frame of the split code, with residual 50.
    EXPECT_EQ(KTime(-kFrame[6] / 2).GetFrame(true, 6), 0);
    EXPECT_EQ(KTime(-kFrame[6] / 2).GetFrame(false, 6), 29);
    EXPECT_EQ(KTime(-kFrame[6] / 2).GetResidual(6), 50);
}

// Every frame (and field) time splits into a time code that gives the same time back, in
// every mode, on both sides of zero and across minute and drop-frame block boundaries.
TEST(KTimeCodes, SplitAndSetRoundTrip)
{
    for (int mode = 1; mode <= 13; ++mode)
    {
        const int64_t step = HasFields(mode) ? kFrame[mode] / 2 : kFrame[mode];
        // k moves by one through (-3000, 40000) and by 997 outside that range, out to ±260000. The
        // dense range passes the first ten-minute drop block even at half-frame steps (20000
        // frames against 17982).
        for (int64_t k = -260000; k <= 260000; k += (k > -3000 && k < 40000) ? 1 : 997)
        {
            const KTime t(k * step);
            const Code c = Split(t, mode);
            ASSERT_TRUE(c.m >= 0 && c.m < 60 && c.s >= 0 && c.frame >= 0 && c.field >= 0) << mode << " " << k;
            // Every tested time lies on a frame or field boundary, so the residual is exactly 50
            // times the field.
            ASSERT_EQ(c.residual, HasFields(mode) ? 50 * c.field : 0) << mode << " " << k;
            if (mode == 7 || mode == 8 || mode == 13)
            {
                // Drop-frame splits must never produce frame 0 or 1 at second 0 of a minute not
                // divisible by ten.
                ASSERT_FALSE(c.m % 10 != 0 && c.s == 0 && c.frame < 2) << "dropped frame number, mode " << mode;
            }
            const KTime back = FromCode(int(c.h), int(c.m), int(c.s), int(c.frame), int(c.field), mode);
            ASSERT_EQ(back.Get(), t.Get()) << "mode " << mode << " step " << k;
            // GetFrame(false) matches the frame field of the split code.
            ASSERT_EQ(t.GetFrame(false, mode), c.frame);
        }
    }
}

TEST(KTimeCodes, ExtremeTimesSplitSafely)
{
    // Splitting these extremes must keep every field in range, and the hour carries the sign, so
    // even -1 tick gives a negative hour.
    const int64_t extremes[] = {INT64_MIN, INT64_MIN + 1, INT64_MAX, -1};
    for (int mode = 1; mode <= 13; ++mode)
    {
        for (int64_t ticks : extremes)
        {
            const Code c = Split(KTime(ticks), mode);
            EXPECT_TRUE(c.m >= 0 && c.m < 60 && c.s >= 0 && c.s < 60 && c.frame >= 0 && c.residual >= 0 &&
                        c.residual < 100)
                << mode << " " << ticks;
            EXPECT_EQ(c.h < 0, ticks < 0);
        }
    }
}

TEST(KTimeCodes, FrameFractions)
{
    KTime t;
    t.SetTimeWithFrameFraction(0, 0, 0, 0, 0, 25, 6);
    // The sixth argument is in hundredths of a frame: 25 gives a quarter of a mode-6 frame.
    EXPECT_EQ(t.Get(), kFrame[6] / 4);
    t.SetTimeWithFrameFraction(0, 0, 1, 2, 0, 0, 6);
    EXPECT_EQ(t, FromCode(0, 0, 1, 2, 0, 6));
    t.SetTimeWithFrameFraction(0, 0, 0, 0, 0, 1, 8); // rounded up to a whole tick
    // kFrame[8] / 100 is 15410783.34 ticks, and integer division drops the .34, so the expected
    // value is one tick above that quotient.
    EXPECT_EQ(t.Get(), kFrame[8] / 100 + 1);
    t.SetTimeWithFrameFraction(0, 0, 0, 0, 0, -50, 6);
    // Half a mode-6 frame is 769769300 ticks; the negative fraction comes out one tick nearer
    // zero.
    EXPECT_EQ(t.Get(), -769769299);
    t.SetTimeWithFrameFraction(0, 1, 0, 2, 0, 50, 7);
    // The fraction is added after the drop-frame correction: 0:01:00.02 in mode 7 is frame 1800.
    EXPECT_EQ(t.Get(), 1800 * kFrame[7] + kFrame[7] / 2);
}

TEST(KTimeCodes, UnsupportedModesChangeNothing)
{
    const int modes[] = {14, -1, 100};
    for (int mode : modes)
    {
        KTime t(777);
        // In modes 14, -1 and 100 both setters leave 777, GetTime returns false without writing
        // its outputs (nine each, sum 54), and the frame counts and residual read 0.
        t.SetTime(1, 2, 3, 4, 0, mode);
        t.SetTimeWithFrameFraction(1, 2, 3, 4, 0, 50, mode);
        EXPECT_EQ(t.Get(), 777);
        int64_t h = 9, m = 9, s = 9, frame = 9, field = 9, residual = 9;
        EXPECT_FALSE(t.GetTime(h, m, s, frame, field, residual, mode));
        EXPECT_EQ(h + m + s + frame + field + residual, 54);
        EXPECT_EQ(KTime(kSecond).GetFrame(true, mode), 0);
        EXPECT_EQ(KTime(kSecond).GetFrame(false, mode), 0);
        EXPECT_EQ(KTime(kFrame[6] / 2).GetResidual(mode), 0);
    }
}
