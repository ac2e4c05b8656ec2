// KTime arithmetic, the time-mode table and the conversions between a tick count and a
// time code (hours, minutes, seconds, frame, field, hundredths) for every time mode,
// drop-frame counts included. The text forms live in ktimetext.cpp.
#include "fbxfilesdk/foundation/ktime.h"

#include <cmath>
#include <cstring>

namespace {
// The hour constant serves the modes whose time-code second is a real second; the NTSC and
// drop-frame splits use their own longer units.
constexpr int64_t kTicksPerSecond = KTIME_ONE_SECOND.Get();
constexpr int64_t kTicksPerHour = kTicksPerSecond * 3600;

// Frame lengths by mode (index 0 unused). The NTSC and 23.976 frames are these exact
// constants, not 1001/30000 or 1001/24000 of a second.
constexpr int64_t kFrameTicks[14] = {
    0,          384884650,  461861580,  769769300,  923723160,  962211625, 1539538600,
    1539538600, 1541078334, 1541078334, 1847446320, 1924423250, 46186158,  1926349600,
};

// Ties the 24 fps layout to the tick rate: TimeFromHmsFrames24 counts whole seconds and frames
// apart, which only matches a plain frame count while 24 of these frames are exactly one second.
static_assert(kFrameTicks[KTime::eMODE_24] * 24 == kTicksPerSecond, "24 frames make one second");

// Bounds for every index into kFrameTicks; mode 0 must be resolved before it is used as an index.
constexpr int kFirstMode = 1;
constexpr int kLastMode = 13;

int ResolveMode(int mode)
{
    // Mode 0 becomes GetGlobalTimeMode, which as shown is always eMODE_30; any other value passes
    // through unchecked, so callers still test IsSupportedMode.
    return mode == KTime::eMODE_DEFAULT ? KTime::GetGlobalTimeMode() : mode;
}

bool IsSupportedMode(int mode)
{
    return mode >= kFirstMode && mode <= kLastMode;
}

bool HasFields(int mode)
{
    // The layouts whose split reports a field, half a frame; GetTime adds 50 hundredths per field
    // only for these.
    switch (mode)
    {
    case KTime::eMODE_30:
    case KTime::eMODE_30_DROP:
    case KTime::eMODE_NTSC_DROP:
    case KTime::eMODE_NTSC_FULL:
    case KTime::eMODE_PAL:
    case KTime::eMODE_23976: return true;
    default: return false;
    }
}

// Unsigned arithmetic so that absurd time codes wrap instead of overflowing.
uint64_t U(int64_t value)
{
    return static_cast<uint64_t>(value);
}

int64_t S(uint64_t bits)
{
    return static_cast<int64_t>(bits);
}

const KTimeModeInfo* FindRowByMode(int mode)
{
    // A linear search of the rows by resolved mode; eMODE_1000 has no row, so its lookups get null
    // and each caller falls back to its own default.
    mode = ResolveMode(mode);
    for (const KTimeModeInfo& row : gTimeModeTable)
    {
        if (row.mTimeMode == mode)
        {
            return &row;
        }
    }
    return nullptr;
}

// (((hours x 60 + minutes) x 60 + seconds) x framesPerSecond + frame) x 2 + field, in fields.
int64_t TimeFromFieldLayout(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field,
                            int64_t framesPerSecond, int64_t fieldTicks)
{
    // For 00:00:01, frame 2, field 1 at 30 fps: (1 x 30 + 2) x 2 + 1 = 65 fields, times the field
    // length.
    uint64_t count = (U(hours) * 60 + U(minutes)) * 60 + U(seconds);
    count = (count * U(framesPerSecond) + U(frame)) * 2 + U(field);
    return S(count * U(fieldTicks));
}

// Drop-frame count: the first two frame numbers of every minute but each tenth do not
// exist, so a block of ten minutes holds 600n - 18 frames.
int64_t TimeFromDropLayout(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field,
                           int64_t framesPerSecond, int64_t fieldTicks)
{
    const int64_t n = framesPerSecond;
    // For n = 30 a ten-minute block is 17982 frames, 35964 fields; each hour adds six blocks.
    const uint64_t fieldsPerBlock = U((600 * n - 18) * 2);
    const uint64_t blocks = U(hours) * 6 + U(minutes / 10);
    const int64_t minuteInBlock = minutes % 10;
    uint64_t framesInBlock;
    // The first minute of every block keeps all its frame numbers.
    if (minuteInBlock == 0)
    {
        framesInBlock = U(seconds) * U(n) + U(frame);
    }
    else
    {
        // Frames 0, 1 and 2 of a dropped minute all give the minute's first frame.
        uint64_t framesInMinute;
        if (seconds == 0)
        {
            framesInMinute = frame > 2 ? U(frame) - 2 : 0;
        }
        else
        {
            framesInMinute = U(seconds) * U(n) + U(frame) - 2;
        }
        // One full first minute, then 60n - 2 frames for each dropped minute before this one:
        // 00:01:00;02 at 30 fps gives 1800 + 0 + 0 = 1800 frames, and 00:02:00;02 gives 1800 +
        // 1798 = 3598.
        framesInBlock = U(60 * n) + U(minuteInBlock - 1) * U(60 * n - 2) + framesInMinute;
    }
    // Whole blocks and the field are counted in fields and the frames of the block in double-field
    // units; with n = 24, as 23.976 uses, a block holds 14382 frames.
    return S((blocks * fieldsPerBlock + U(field)) * U(fieldTicks) + framesInBlock * U(fieldTicks * 2));
}

// Floor division by a positive length that cannot overflow, even for the minimum tick count.
int64_t FloorSplit(int64_t ticks, int64_t length, int64_t& remainder)
{
    // C++ division truncates toward zero; a negative remainder moves the quotient down one so that
    // the remainder lies in [0, length): -1 tick split by the hour gives -1 hours and a remainder
    // of one hour less one tick.
    int64_t quotient = ticks / length;
    remainder = ticks % length;
    if (remainder < 0)
    {
        quotient -= 1;
        remainder += length;
    }
    return quotient;
}

int64_t TakeUnits(int64_t& remainder, int64_t unit)
{
    // Truncating division, which is floor here because every caller passes a non-negative
    // remainder.
    const int64_t units = remainder / unit;
    remainder %= unit;
    return units;
}

// Splits a non-negative remainder below one hour into minutes, seconds, frames and, when
// fieldTicks is not 0, fields; returns what is left.
int64_t SplitBelowHour(int64_t remainder, int64_t secondTicks, int64_t frameTicks, int64_t fieldTicks, int64_t& minutes,
                       int64_t& seconds, int64_t& frame, int64_t* field)
{
    // The non-drop splits pass a remainder under one hour, so minutes stay below 60; SplitDrop
    // passes a remainder within one block, so they stay below 10 there.
    minutes = TakeUnits(remainder, secondTicks * 60);
    seconds = TakeUnits(remainder, secondTicks);
    frame = TakeUnits(remainder, frameTicks);
    // Only the field layouts pass a pointer; otherwise the ticks of a partial frame stay in the
    // returned remainder.
    if (field)
    {
        *field = TakeUnits(remainder, fieldTicks);
    }
    return remainder;
}

int64_t SplitNonDrop(int64_t ticks, int64_t hourTicks, int64_t secondTicks, int64_t frameTicks, int64_t& hours,
                     int64_t& minutes, int64_t& seconds, int64_t& frame, int64_t* field)
{
    int64_t remainder;
    // The hour length and second length are parameters so that the NTSC split can use its longer
    // time-code second.
    hours = FloorSplit(ticks, hourTicks, remainder);
    // A field is half the frame, by integer division.
    return SplitBelowHour(remainder, secondTicks, frameTicks, frameTicks / 2, minutes, seconds, frame, field);
}

int64_t SplitDrop(int64_t ticks, int64_t framesPerSecond, int64_t fieldTicks, int64_t& hours, int64_t& minutes,
                  int64_t& seconds, int64_t& frame, int64_t& field)
{
    const int64_t n = framesPerSecond;
    const int64_t frameTicks = fieldTicks * 2;
    const int64_t blockTicks = (600 * n - 18) * frameTicks;
    const int64_t droppedMinuteTicks = (60 * n - 2) * frameTicks;

    int64_t remainder;
    // A drop-frame hour here is six blocks, 107892 frames at 30 fps, not an hour of real seconds.
    hours = FloorSplit(ticks, blockTicks * 6, remainder);
    const int64_t blocks = TakeUnits(remainder, blockTicks);
    // Put the dropped frame numbers back so that the rest counts like full minutes.
    const int64_t afterFirstMinute = remainder - 2 * frameTicks;
    // Traced at 30 fps: 1800 frames into a block leaves 1798, one dropped minute, so 2 frames are
    // added and 1802 splits as 1:00 frame 2; 1799 frames stays 0:59 frame 29; the block's last
    // frame, 17981, counts 9 dropped minutes, gains 18 and splits as 9:59 frame 29. A remainder
    // under two frames has no dropped minute yet.
    const int64_t droppedMinutes = afterFirstMinute < 0 ? 0 : afterFirstMinute / droppedMinuteTicks;
    remainder += droppedMinutes * 2 * frameTicks;
    const int64_t left =
        SplitBelowHour(remainder, n * frameTicks, frameTicks, fieldTicks, minutes, seconds, frame, &field);
    minutes += blocks * 10;
    return left;
}

// Equal to half of the NTSC frame length in kFrameTicks (1541078334 / 2), so builds that use this
// constant agree with splits that halve that frame.
constexpr int64_t kNtscFieldTicks = 770539167;
constexpr int64_t kNtscSecondTicks = 30 * kFrameTicks[KTime::eMODE_NTSC_FULL];

// Splits in a supported mode; field is 0 in modes without fields.
int64_t SplitInMode(int64_t ticks, int mode, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                    int64_t& field)
{
    // Cleared first so that the modes without fields report 0.
    field = 0;
    switch (mode)
    {
    case KTime::eMODE_30: return SplitTimeHmsFields30(ticks, hours, minutes, seconds, frame, field);
    case KTime::eMODE_30_DROP: return SplitTimeHmsFields30Drop(ticks, hours, minutes, seconds, frame, field);
    case KTime::eMODE_NTSC_DROP: return SplitTimeHmsFieldsNtscDrop(ticks, hours, minutes, seconds, frame, field);
    case KTime::eMODE_NTSC_FULL: return SplitTimeHmsFieldsNtsc(ticks, hours, minutes, seconds, frame, field);
    case KTime::eMODE_PAL: return SplitTimeHmsFieldsPal(ticks, hours, minutes, seconds, frame, field);
    case KTime::eMODE_24: return SplitTimeHmsFrames24(ticks, hours, minutes, seconds, frame);
    case KTime::eMODE_23976: return SplitTimeHmsFields23976(ticks, hours, minutes, seconds, frame, field);
    // Modes 1 to 5 and 12: plain frames with real seconds; the index is unchecked, so only a
    // supported mode may reach here.
    default: return SplitTimeHmsFrames(ticks, kFrameTicks[mode], hours, minutes, seconds, frame);
    }
}
} // namespace

// Columns: frame rate, short name, mode, file code, long name, canonical flag. 48 and 30 fps share
// file code 3, and 30 Drop and 23.976 share code 10; the flag makes reading pick 30 and 30 Drop.
// Both NTSC rows carry the same rate, so a rate search meets the drop mode first.
constexpr KTimeModeInfo gTimeModeTable[gTimeModeTableCount] = {
    {120.0, "120", 1, 8, "120 fps", 1},
    {100.0, "100", 2, 7, "100 fps", 1},
    {60.0, "60", 3, 6, "60 fps", 1},
    {50.0, "50", 4, 5, "50 fps", 1},
    // 48 fps shares the file code of 30 fps, which wins when a file is read.
    {48.0, "48", 5, 3, "48 fps", 0},
    {30.0, "30", 6, 3, "30 fps", 1},
    {29.97002617, "29.97 drop", 8, 4, "NTSC Drop", 1},
    {29.97002617, "29.97 full", 9, 9, "NTSC Full", 1},
    {25.0, "25", 10, 2, "PAL", 1},
    {24.0, "24", 11, 1, "24 fps", 1},
    {30.0, "30 Drop", 7, 10, "30 Drop", 1},
    {23.976, "23.976", 13, 10, "23.976 fps", 0},
};

int KTimeModeInfo::FindModeByName(const char* name)
{
    // A null name skips the search, so strcmp never sees it; names compare exactly, case included.
    if (name)
    {
        for (const KTimeModeInfo& row : gTimeModeTable)
        {
            if (std::strcmp(row.mShortName, name) == 0 || std::strcmp(row.mLongName, name) == 0)
            {
                return row.mTimeMode;
            }
        }
    }
    return KTime::eMODE_30;
}

KTime KTime::operator/(const KTime& other) const
{
    if (other.mTime == 0)
    {
        return KTime(0);
    }
    // The minimum divided by -1 has no positive result; it wraps back to itself.
    if (other.mTime == -1)
    {
        return KTime(Wrap(0 - Bits(mTime)));
    }
    return KTime(mTime / other.mTime);
}

KTime KTimeAbs(const KTime& time)
{
    const int64_t ticks = time.Get();
    // Tested before negating, since negating the minimum overflows.
    if (ticks == INT64_MIN)
    {
        return KTIME_INFINITE;
    }
    return KTime(ticks < 0 ? -ticks : ticks);
}

double KTime::GetSecondDouble() const
{
    // Tick counts above 2^53 lose low bits in the conversion to double.
    return static_cast<double>(mTime) / static_cast<double>(kTicksPerSecond);
}

void KTime::SetSecondDouble(double seconds)
{
    const double ticks = seconds * static_cast<double>(kTicksPerSecond);
    // 2^63 is exact in a double; anything at or beyond it has no tick count.
    const double limit = 9223372036854775808.0;
    // Tested first: every comparison with NaN is false, so it would otherwise reach the cast; its
    // sign bit picks the infinity.
    if (std::isnan(ticks))
    {
        mTime = std::signbit(ticks) ? KTIME_MINUS_INFINITE.Get() : KTIME_INFINITE.Get();
    }
    else if (ticks >= limit)
    {
        mTime = KTIME_INFINITE.Get();
    }
    else if (ticks <= -limit)
    {
        // -2^63 itself also lands here, giving the minus infinity the library hands out rather
        // than the minimum.
        mTime = KTIME_MINUS_INFINITE.Get();
    }
    else
    {
        // The cast truncates toward zero: 1.5 ticks gives 1, -1.5 gives -1.
        mTime = static_cast<int64_t>(ticks);
    }
}

int64_t KTime::GetMilliSeconds() const
{
    // One millisecond is exactly 46186158 ticks; the quotient truncates toward zero, so both 1 and
    // -1 tick give 0.
    return mTime / (kTicksPerSecond / 1000);
}

void KTime::SetMilliSeconds(int64_t milliSeconds)
{
    // Huge millisecond counts wrap instead of overflowing.
    mTime = Wrap(Bits(milliSeconds) * Bits(kTicksPerSecond / 1000));
}

int KTime::GetGlobalTimeMode()
{
    return eMODE_30;
}

int KTime::GetGlobalTimeProtocol()
{
    return ePROTOCOL_FRAME;
}

double KTime::GetFrameRate(int mode)
{
    const KTimeModeInfo* row = FindRowByMode(mode);
    // 30.0 also answers for eMODE_1000, which has no row.
    return row ? row->mFrameRate : 30.0;
}

int KTime::GetFileTimeModeCode(int mode)
{
    const KTimeModeInfo* row = FindRowByMode(mode);
    // 3 is the file code of the 30 fps row.
    return row ? row->mFileTimeModeCode : 3;
}

int KTime::TimeModeFromFileCode(int code)
{
    for (const KTimeModeInfo& row : gTimeModeTable)
    {
        // Only canonical rows answer, so code 3 reads as 30 fps rather than 48 and code 10 as 30
        // Drop rather than 23.976; an unknown code gives 30 fps.
        if (row.mFileTimeModeCode == code && row.mCanonical)
        {
            return row.mTimeMode;
        }
    }
    return eMODE_30;
}

const char* KTime::GetTimeModeName(int mode)
{
    const KTimeModeInfo* row = FindRowByMode(mode);
    return row ? row->mShortName : "";
}

int KTime::TimeModeFromName(const char* name)
{
    return KTimeModeInfo::FindModeByName(name);
}

int KTime::ConvertFrameRateToTimeMode(double rate, double precision)
{
    // The first mode, in mode order, whose rate lies within plus or minus precision: 30.0 gives 6
    // before 7 and 29.97 gives 8 before 9. Mode 12 gets the 30.0 fallback rate but can never
    // answer, as mode 6 already matches any rate it would. A negative precision matches nothing.
    for (int mode = kFirstMode; mode <= kLastMode; ++mode)
    {
        const double modeRate = GetFrameRate(mode);
        if (modeRate - precision <= rate && rate <= modeRate + precision)
        {
            return mode;
        }
    }
    return eMODE_DEFAULT;
}

void KTime::SetTime(int hours, int minutes, int seconds, int frame, int field, int mode)
{
    mode = ResolveMode(mode);
    switch (mode)
    {
    case eMODE_30: mTime = TimeFromHmsFields30(hours, minutes, seconds, frame, field); break;
    case eMODE_30_DROP: mTime = TimeFromHmsFields30Drop(hours, minutes, seconds, frame, field); break;
    case eMODE_NTSC_DROP: mTime = TimeFromHmsFieldsNtscDrop(hours, minutes, seconds, frame, field); break;
    case eMODE_NTSC_FULL: mTime = TimeFromHmsFieldsNtsc(hours, minutes, seconds, frame, field); break;
    case eMODE_PAL: mTime = TimeFromHmsFieldsPal(hours, minutes, seconds, frame, field); break;
    case eMODE_24: mTime = TimeFromHmsFrames24(hours, minutes, seconds, frame); break;
    case eMODE_23976: mTime = TimeFromHmsFields23976(hours, minutes, seconds, frame, field); break;
    case eMODE_120:
    case eMODE_100:
    case eMODE_60:
    case eMODE_50:
    case eMODE_48:
    // These fixed-rate modes share the plain frame layout, which ignores field.
    case eMODE_1000: mTime = TimeFromHmsFrames(hours, minutes, seconds, frame, kFrameTicks[mode]); break;
    // An unresolved or unknown mode leaves mTime as it was.
    default: break;
    }
}

void KTime::SetTimeWithFrameFraction(int hours, int minutes, int seconds, int frame, int field, int fraction, int mode)
{
    mode = ResolveMode(mode);
    // Tested here as well because the fraction lookup below indexes by mode.
    if (!IsSupportedMode(mode))
    {
        return;
    }
    SetTime(hours, minutes, seconds, frame, field, mode);
    if (fraction != 0)
    {
        // Hundredths of a frame, rounded up to whole ticks for positive fractions.
        KTime fractionTicks;
        // The fraction is built as that many whole frames and divided by 100: 50 hundredths at 30
        // fps is 50 frames, 76976930000 ticks, and (76976930000 + 99) / 100 = 769769300, half a
        // frame.
        fractionTicks.SetTime(0, 0, 0, fraction, 0, mode);
        mTime = Wrap(Bits(mTime) + Bits((fractionTicks.mTime + 99) / 100));
    }
}

bool KTime::GetTime(int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame, int64_t& field,
                    int64_t& residual, int mode) const
{
    mode = ResolveMode(mode);
    if (!IsSupportedMode(mode))
    {
        return false;
    }
    int64_t fieldOut;
    const int64_t left = SplitInMode(mTime, mode, hours, minutes, seconds, frame, fieldOut);
    // In field modes the split already took the field, so left is under one field and hundredths
    // under 50; 1.25 frames at 30 fps gives frame 1, field 0, residual 25, and 1.5 frames gives
    // field 1, residual 50.
    const int64_t hundredths = left * 100 / kFrameTicks[mode];
    field = fieldOut;
    // Without fields left is under one frame, so hundredths is already below 100.
    residual = HasFields(mode) ? hundredths + 50 * fieldOut : hundredths % 100;
    return true;
}

int64_t KTime::GetFrame(bool cumulative, int mode) const
{
    mode = ResolveMode(mode);
    if (!IsSupportedMode(mode))
    {
        return 0;
    }
    if (cumulative)
    {
        // Truncating division over the whole time: it counts every frame, including those whose
        // numbers a drop mode skips, and rounds negative times toward zero, so -1 tick gives 0
        // here while the split gives hours -1.
        return mTime / kFrameTicks[mode];
    }
    int64_t hours, minutes, seconds, frame, field, residual;
    GetTime(hours, minutes, seconds, frame, field, residual, mode);
    // The frame number within its second, from the time code.
    return frame;
}

int64_t KTime::GetResidual(int mode) const
{
    int64_t hours, minutes, seconds, frame, field, residual;
    // GetTime writes nothing for an unsupported mode, so the 0 is chosen here.
    return GetTime(hours, minutes, seconds, frame, field, residual, mode) ? residual : 0;
}

int64_t TimeFromHmsFrames(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t frameTicks)
{
    // Frame is not limited to one second: frame 30 at 30 fps gives the same ticks as the next
    // second's frame 0.
    const uint64_t wholeSeconds = (U(hours) * 60 + U(minutes)) * 60 + U(seconds);
    return S(wholeSeconds * U(kTicksPerSecond) + U(frame) * U(frameTicks));
}

int64_t TimeFromHmsFields30(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field)
{
    return TimeFromFieldLayout(hours, minutes, seconds, frame, field, 30, kFrameTicks[KTime::eMODE_30] / 2);
}

int64_t TimeFromHmsFields30Drop(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field)
{
    // The 30 Drop frame in kFrameTicks equals the 30 fps one, so only the numbering differs.
    return TimeFromDropLayout(hours, minutes, seconds, frame, field, 30, kFrameTicks[KTime::eMODE_30_DROP] / 2);
}

int64_t TimeFromHmsFieldsNtscDrop(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field)
{
    return TimeFromDropLayout(hours, minutes, seconds, frame, field, 30, kNtscFieldTicks);
}

int64_t TimeFromHmsFieldsNtsc(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field)
{
    // The 30 fps layout over NTSC fields, so a time-code second is 30 NTSC frames, as
    // SplitTimeHmsFieldsNtsc splits it.
    return TimeFromFieldLayout(hours, minutes, seconds, frame, field, 30, kNtscFieldTicks);
}

int64_t TimeFromHmsFieldsPal(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field)
{
    return TimeFromFieldLayout(hours, minutes, seconds, frame, field, 25, kFrameTicks[KTime::eMODE_PAL] / 2);
}

// 24 frames are exactly one second, so counting whole seconds and frames apart
// gives the same ticks as counting frames, wrap-around included.
int64_t TimeFromHmsFrames24(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame)
{
    return TimeFromHmsFrames(hours, minutes, seconds, frame, kFrameTicks[KTime::eMODE_24]);
}

int64_t TimeFromHmsFields23976(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field)
{
    // The drop rule at 24 frame numbers per second, matching SplitTimeHmsFields23976.
    return TimeFromDropLayout(hours, minutes, seconds, frame, field, 24, kFrameTicks[KTime::eMODE_23976] / 2);
}

int64_t SplitTimeHmsFrames(int64_t ticks, int64_t frameTicks, int64_t& hours, int64_t& minutes, int64_t& seconds,
                           int64_t& frame)
{
    // No field pointer, so a partial frame stays in the returned ticks.
    return SplitNonDrop(ticks, kTicksPerHour, kTicksPerSecond, frameTicks, hours, minutes, seconds, frame, nullptr);
}

int64_t SplitTimeHmsFields30(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                             int64_t& field)
{
    // Real seconds and hours; the field is half the 30 fps frame.
    return SplitNonDrop(ticks, kTicksPerHour, kTicksPerSecond, kFrameTicks[KTime::eMODE_30], hours, minutes, seconds,
                        frame, &field);
}

int64_t SplitTimeHmsFields30Drop(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                                 int64_t& field)
{
    // The same drop layout and field length that TimeFromHmsFields30Drop builds with.
    return SplitDrop(ticks, 30, kFrameTicks[KTime::eMODE_30_DROP] / 2, hours, minutes, seconds, frame, field);
}

int64_t SplitTimeHmsFieldsNtscDrop(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                                   int64_t& field)
{
    // Drop layout at 30 frame numbers per second over NTSC fields, as TimeFromHmsFieldsNtscDrop
    // builds it.
    return SplitDrop(ticks, 30, kNtscFieldTicks, hours, minutes, seconds, frame, field);
}

int64_t SplitTimeHmsFieldsNtsc(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                               int64_t& field)
{
    // An NTSC time-code second is 30 NTSC frames, a little longer than a real second.
    return SplitNonDrop(ticks, kNtscSecondTicks * 3600, kNtscSecondTicks, kFrameTicks[KTime::eMODE_NTSC_FULL], hours,
                        minutes, seconds, frame, &field);
}

int64_t SplitTimeHmsFieldsPal(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                              int64_t& field)
{
    // Real seconds and hours at 25 frames, the field half the PAL frame.
    return SplitNonDrop(ticks, kTicksPerHour, kTicksPerSecond, kFrameTicks[KTime::eMODE_PAL], hours, minutes, seconds,
                        frame, &field);
}

int64_t SplitTimeHmsFrames24(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame)
{
    return SplitTimeHmsFrames(ticks, kFrameTicks[KTime::eMODE_24], hours, minutes, seconds, frame);
}

int64_t SplitTimeHmsFields23976(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                                int64_t& field)
{
    return SplitDrop(ticks, 24, kFrameTicks[KTime::eMODE_23976] / 2, hours, minutes, seconds, frame, field);
}
