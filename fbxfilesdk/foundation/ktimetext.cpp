// The text forms of a KTime: a time code ("001:02:03.04", hundredths in brackets) or a
// frame number ("12", "12*" when between frames, "12 (50)"), written and parsed in any
// time mode. Property values of time type go through these.
#include "fbxfilesdk/foundation/ktime.h"

#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Longer texts are refused whole; the work buffers below have room for this plus an
// appended separator.
const size_t kMaxTextLength = 18;

bool IsPlusInfinite(int64_t ticks)
{
    return ticks == INT64_MAX;
}

// The two smallest tick counts both stand for minus infinity.
bool IsMinusInfinite(int64_t ticks)
{
    return ticks <= INT64_MIN + 1;
}

// The default mode and protocol stand for the global ones.
void ResolveDefaults(int& mode, int& protocol)
{
    if (mode == KTime::eMODE_DEFAULT)
    {
        mode = KTime::GetGlobalTimeMode();
    }
    if (protocol == KTime::ePROTOCOL_DEFAULT)
    {
        protocol = KTime::GetGlobalTimeProtocol();
    }
}

// One frame of the mode; 0 in a mode without frames.
KTime OneFrame(int mode)
{
    KTime frame;
    frame.SetTime(0, 0, 0, 1, 0, mode);
    return frame;
}

int ClampToInt(int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// A decimal integer the way the runtime's atoi reads one (0 when there is none), kept
// within int.
int ReadInt(const char* token)
{
    return token ? ClampToInt(std::strtoll(token, nullptr, 10)) : 0;
}

// A fraction written after a dot is in tenths or hundredths: '5' means 50, '25' means 25,
// and digits past the second are dropped ('125' gives 12).
int64_t DotFractionToHundredths(int64_t value, size_t digits)
{
    while (value >= 100 || value <= -100)
    {
        value /= 10;
    }
    return digits < 2 ? value * 10 : value;
}

// A negative time is written as its absolute value after a sign: the frame count and
// the hundredths both come from the absolute time.
void WriteFrameText(char* buffer, size_t size, const KTime& time, int detail, int mode)
{
    const int64_t ticks = time.Get();
    const bool negative = ticks < 0;
    const bool infinite = IsPlusInfinite(ticks) || IsMinusInfinite(ticks);
    switch (detail)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    {
        if (infinite)
        {
            std::snprintf(buffer, size, "---");
            return;
        }
        const int64_t frames = time.GetFrame(true, mode);
        std::snprintf(buffer, size, negative ? "- %" PRId64 : "%" PRId64, negative ? -frames : frames);
        return;
    }
    case 5:
    {
        if (infinite)
        {
            std::snprintf(buffer, size, negative ? "- ---" : "  ---");
            return;
        }
        const int64_t frames = time.GetFrame(true, mode);
        const int64_t shown = negative ? -frames : frames;
        if (KTimeAbs(time).GetResidual(mode) == 0)
        {
            std::snprintf(buffer, size, negative ? "-%" PRId64 : "%" PRId64, shown);
        }
        else
        {
            std::snprintf(buffer, size, negative ? "- %" PRId64 "*" : "%" PRId64 "*", shown);
        }
        return;
    }
    case 6:
    {
        if (infinite)
        {
            std::snprintf(buffer, size, negative ? "- --- (--)" : "  --- (--)");
            return;
        }
        const int64_t frames = time.GetFrame(true, mode);
        std::snprintf(buffer, size, negative ? "- %" PRId64 " (%02" PRId64 ")" : "%" PRId64 " (%02" PRId64 ")",
                      negative ? -frames : frames, KTimeAbs(time).GetResidual(mode));
        return;
    }
    default: return;
    }
}

void WriteTimeCodeText(char* buffer, size_t size, const KTime& time, int detail, int mode)
{
    const int64_t ticks = time.Get();
    int64_t hours, minutes, seconds, frame, field, residual;
    if (OneFrame(mode).Get() == 0)
    {
        return; // unsupported mode
    }
    if ((detail == 5 || detail == 6) && (IsPlusInfinite(ticks) || IsMinusInfinite(ticks)))
    {
        const bool plus = IsPlusInfinite(ticks);
        if (detail == 5)
        {
            std::snprintf(buffer, size, plus ? "---:--:--.--" : "- ---:--:--.--");
        }
        else
        {
            std::snprintf(buffer, size, plus ? "---:--:--.-- (--)" : "- ---:--:--.-- (--)");
        }
        return;
    }
    time.GetTime(hours, minutes, seconds, frame, field, residual, mode);
    switch (detail)
    {
    case 1: std::snprintf(buffer, size, "%03" PRId64, hours); break;
    case 2: std::snprintf(buffer, size, "%03" PRId64 ":%02" PRId64, hours, minutes); break;
    case 3: std::snprintf(buffer, size, "%03" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds); break;
    case 4:
        std::snprintf(buffer, size, "%03" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, hours, minutes, seconds,
                      frame);
        break;
    case 5:
        std::snprintf(buffer, size,
                      residual == 0 ? "%03" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64
                                    : "%03" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64 "*",
                      hours, minutes, seconds, frame);
        break;
    case 6:
        std::snprintf(buffer, size, "%03" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64 " (%02" PRId64 ")", hours,
                      minutes, seconds, frame, residual);
        break;
    default: break;
    }
}
} // namespace

char* KTime::GetTimeString(char* buffer, size_t bufferSize, int detail, int mode, int protocol) const
{
    if (!buffer || bufferSize == 0)
    {
        return buffer;
    }
    buffer[0] = '\0';
    ResolveDefaults(mode, protocol);
    if (protocol != ePROTOCOL_TIME_CODE)
    {
        WriteFrameText(buffer, bufferSize, *this, detail, mode);
        return buffer;
    }
    WriteTimeCodeText(buffer, bufferSize, *this, detail, mode);
    // A negative time code always reads as negative, even when nothing else was written.
    if (mTime < 0 && bufferSize > 1)
    {
        if (buffer[0] == '\0')
        {
            buffer[1] = '\0';
        }
        buffer[0] = '-';
    }
    return buffer;
}

void KTime::SetTimeString(const char* text, int mode, int protocol)
{
    ResolveDefaults(mode, protocol);
    if (!text)
    {
        return;
    }
    const size_t length = std::strlen(text);
    const KTime oneFrame = OneFrame(mode);
    // A mode without frames gives no time to read into.
    if (length < 1 || length > kMaxTextLength || oneFrame.Get() == 0)
    {
        return;
    }
    char work[kMaxTextLength + 2];
    std::memcpy(work, text, length + 1);
    char* save = nullptr;

    if (protocol != ePROTOCOL_TIME_CODE)
    {
        int64_t fraction = 0;
        bool dotForm = false;
        char* cut = std::strchr(work, '(');
        if (!cut)
        {
            cut = std::strchr(work, '.');
            dotForm = cut != nullptr;
        }
        if (cut)
        {
            const char* token = strtok_r(cut + 1, "().", &save);
            if (token)
            {
                fraction = ReadInt(token);
                if (dotForm)
                {
                    fraction = DotFractionToHundredths(fraction, std::strlen(token));
                }
            }
            *cut = '\0';
        }
        KTime result;
        if (cut != work)
        {
            char* end = nullptr;
            const int64_t count = std::strtoll(work, &end, 10);
            if (end == work)
            {
                return;
            }
            result = oneFrame * KTime(count);
            const char* first = work;
            while (std::isspace(static_cast<unsigned char>(*first)))
            {
                ++first;
            }
            // The fraction takes the sign of the whole value: "-12.5" is 12.5 frames before 0.
            if (*first == '-')
            {
                fraction = -fraction;
            }
        }
        if (fraction != 0)
        {
            KTime extra;
            extra.SetTimeWithFrameFraction(0, 0, 0, 0, 0, ClampToInt(fraction), mode);
            result += extra;
        }
        *this = result;
        return;
    }

    int64_t fraction = 0;
    if (char* bracket = std::strchr(work, '('))
    {
        fraction = ReadInt(strtok_r(bracket + 1, "()", &save));
        *bracket = '\0';
    }
    const bool startsWithDot = work[0] == '.';
    std::strcat(work, ".");
    int colons = 0;
    int dots = 0;
    for (char* p = work; *p; ++p)
    {
        if (*p == ':' || *p == ';')
        {
            ++colons;
        }
        else if (*p == '.')
        {
            ++dots;
            *p = ':';
        }
    }
    char* token = strtok_r(work, ":;", &save);
    auto next = [&]() {
        const char* current = token;
        if (token)
        {
            token = strtok_r(nullptr, ":;", &save);
        }
        return current;
    };
    int hours = 0, minutes = 0, seconds = 0, frame = 0;
    if (colons >= 2)
    {
        hours = ReadInt(next());
    }
    if (colons >= 1)
    {
        minutes = ReadInt(next());
    }
    if (!startsWithDot || colons > 0)
    {
        seconds = ReadInt(next());
    }
    if (dots >= 2)
    {
        frame = ReadInt(next());
    }
    if (dots >= 3)
    {
        if (const char* hundredths = next())
        {
            fraction += DotFractionToHundredths(ReadInt(hundredths), std::strlen(hundredths));
        }
    }
    SetTimeWithFrameFraction(hours, minutes, seconds, frame, 0, ClampToInt(fraction), mode);
}
