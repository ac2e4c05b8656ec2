// KTime, the scene library's time value: a signed 64-bit tick count, 46,186,158,000 ticks
// to the second, so that the frame of every supported rate is a whole number of ticks.
// Also the fixed table of time modes (frame rates), the time-code conversions of each mode
// and the text forms of a time. Curves, takes, nodes and the game's clock all count in it.
#ifndef FBXFILESDK_FOUNDATION_KTIME_H
#define FBXFILESDK_FOUNDATION_KTIME_H

#include <cstddef>
#include <cstdint>

class KTime
{
public:
    // Time modes; a mode is a plain 32-bit integer wherever one is passed.
    enum ETimeMode
    {
        eMODE_DEFAULT = 0, // the global mode
        eMODE_120 = 1,
        eMODE_100 = 2,
        eMODE_60 = 3,
        eMODE_50 = 4,
        eMODE_48 = 5,
        eMODE_30 = 6,
        eMODE_30_DROP = 7,
        eMODE_NTSC_DROP = 8,
        eMODE_NTSC_FULL = 9,
        eMODE_PAL = 10,
        eMODE_24 = 11,
        eMODE_1000 = 12,
        eMODE_23976 = 13
    };

    // How a time is shown as text.
    enum ETimeProtocol
    {
        ePROTOCOL_TIME_CODE = 0,
        ePROTOCOL_FRAME = 1,
        ePROTOCOL_DEFAULT = 2 // the global protocol
    };

    constexpr KTime(int64_t ticks = 0) : mTime(ticks) {}
    // The tick count given as its two 32-bit halves.
    constexpr KTime(uint32_t low, int32_t high)
        : mTime(static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low))
    {
    }

    constexpr int64_t Get() const { return mTime; }
    void Set(int64_t ticks) { mTime = ticks; }

    // Tick arithmetic wraps like two's complement instead of overflowing.
    KTime operator+(const KTime& other) const { return KTime(Wrap(Bits(mTime) + Bits(other.mTime))); }
    KTime operator-(const KTime& other) const { return KTime(Wrap(Bits(mTime) - Bits(other.mTime))); }
    KTime& operator+=(const KTime& other)
    {
        mTime = Wrap(Bits(mTime) + Bits(other.mTime));
        return *this;
    }
    KTime& operator-=(const KTime& other)
    {
        mTime = Wrap(Bits(mTime) - Bits(other.mTime));
        return *this;
    }
    KTime operator*(int factor) const { return KTime(Wrap(Bits(mTime) * Bits(factor))); }
    KTime operator*(const KTime& other) const { return KTime(Wrap(Bits(mTime) * Bits(other.mTime))); }
    // Truncated quotient of the tick counts; a zero divisor gives 0.
    KTime operator/(const KTime& other) const;

    constexpr bool operator<(const KTime& other) const { return mTime < other.mTime; }
    constexpr bool operator>(const KTime& other) const { return mTime > other.mTime; }
    constexpr bool operator<=(const KTime& other) const { return mTime <= other.mTime; }
    constexpr bool operator>=(const KTime& other) const { return mTime >= other.mTime; }
    constexpr bool operator==(const KTime& other) const { return mTime == other.mTime; }
    constexpr bool operator!=(const KTime& other) const { return mTime != other.mTime; }

    double GetSecondDouble() const;
    // Truncates toward zero; NaN and values beyond the tick range give plus or minus infinity.
    void SetSecondDouble(double seconds);
    int64_t GetMilliSeconds() const;
    void SetMilliSeconds(int64_t milliSeconds);

    static int GetGlobalTimeMode();
    static int GetGlobalTimeProtocol();
    static double GetFrameRate(int mode);
    static int GetFileTimeModeCode(int mode);
    static int TimeModeFromFileCode(int code);
    static const char* GetTimeModeName(int mode);
    static int TimeModeFromName(const char* name);
    static int ConvertFrameRateToTimeMode(double rate, double precision);

    // Time codes. Mode 0 is the global mode; a mode outside 1 to 13 leaves the time unchanged.
    void SetTime(int hours, int minutes, int seconds, int frame = 0, int field = 0, int mode = eMODE_DEFAULT);
    // fraction: hundredths of a frame added to the time code.
    void SetTimeWithFrameFraction(int hours, int minutes, int seconds, int frame, int field, int fraction,
                                  int mode = eMODE_DEFAULT);
    // residual: hundredths of a frame (the second field counts 50 more). False, outputs
    // untouched, for an unsupported mode.
    bool GetTime(int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame, int64_t& field, int64_t& residual,
                 int mode = eMODE_DEFAULT) const;
    int64_t GetFrame(bool cumulative = false, int mode = eMODE_DEFAULT) const;
    int64_t GetResidual(int mode = eMODE_DEFAULT) const;

    // Text forms, as a time code or a frame number. detail 1 to 6 chooses how much is shown.
    // The text never runs past bufferSize bytes (terminator included); returns buffer.
    char* GetTimeString(char* buffer, size_t bufferSize, int detail, int mode, int protocol) const;
    // Leaves the time unchanged for a text it cannot read.
    void SetTimeString(const char* text, int mode, int protocol);

private:
    static constexpr uint64_t Bits(int64_t value) { return static_cast<uint64_t>(value); }
    static constexpr int64_t Wrap(uint64_t bits) { return static_cast<int64_t>(bits); }

    int64_t mTime;
};

// Plus infinity is the largest tick count; the smallest two both stand for minus infinity,
// and the one above the minimum is the one the library hands out.
constexpr KTime KTIME_INFINITE(INT64_MAX);
constexpr KTime KTIME_MINUS_INFINITE(INT64_MIN + 1);
constexpr KTime KTIME_ONE_SECOND(46186158000LL);

// The earlier of two times; the second when they are equal.
inline KTime KTimeMin(const KTime& a, const KTime& b)
{
    return a < b ? a : b;
}

// The absolute value; the minimum tick count, which has none, gives the maximum.
KTime KTimeAbs(const KTime& time);

// One row of the time-mode table.
struct KTimeModeInfo
{
    double mFrameRate;
    const char* mShortName;
    int32_t mTimeMode;
    int32_t mFileTimeModeCode; // the number stored in FBX files
    const char* mLongName;
    uint8_t mCanonical; // the row chosen when a file code is read

    // The mode of the first row whose short or long name is the text; 6 when none is.
    static int FindModeByName(const char* name);
};

// Constant data, so that it is ready before any static initialiser can ask for it.
const int gTimeModeTableCount = 12;
extern const KTimeModeInfo gTimeModeTable[gTimeModeTableCount];

// Time code to ticks, one routine per layout. Arithmetic wraps instead of overflowing.
int64_t TimeFromHmsFrames(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t frameTicks);
int64_t TimeFromHmsFields30(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field);
int64_t TimeFromHmsFields30Drop(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field);
int64_t TimeFromHmsFieldsNtscDrop(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field);
int64_t TimeFromHmsFieldsNtsc(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field);
int64_t TimeFromHmsFieldsPal(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field);
int64_t TimeFromHmsFrames24(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame);
int64_t TimeFromHmsFields23976(int64_t hours, int64_t minutes, int64_t seconds, int64_t frame, int64_t field);

// Ticks to time code; each returns the ticks left after the last unit. The hour count is
// the floor of the quotient, so everything after it is non-negative even for negative times.
int64_t SplitTimeHmsFrames(int64_t ticks, int64_t frameTicks, int64_t& hours, int64_t& minutes, int64_t& seconds,
                           int64_t& frame);
int64_t SplitTimeHmsFields30(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                             int64_t& field);
int64_t SplitTimeHmsFields30Drop(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                                 int64_t& field);
int64_t SplitTimeHmsFieldsNtscDrop(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                                   int64_t& field);
int64_t SplitTimeHmsFieldsNtsc(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                               int64_t& field);
int64_t SplitTimeHmsFieldsPal(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                              int64_t& field);
int64_t SplitTimeHmsFrames24(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame);
int64_t SplitTimeHmsFields23976(int64_t ticks, int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame,
                                int64_t& field);

#endif
