// The header-information record and the creation time stamp's text forms.
#include "fbxfilesdk/fileio/kfbxfileheaderinfo.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {
// Reads one number as "%d" would, saturated to the 32-bit range: the text
// comes from a file, and scanf's result for a number that does not fit is
// undefined.
bool ReadStampNumber(const char*& pText, int32_t& pValue)
{
    char* lEnd = nullptr;
    const long long lValue = std::strtoll(pText, &lEnd, 10);
    if (lEnd == pText)
    {
        return false;
    }
    pValue = lValue < INT32_MIN ? INT32_MIN : lValue > INT32_MAX ? INT32_MAX : int32_t(lValue);
    pText = lEnd;
    return true;
}

// Writes pValue as "%0<pWidth>d" would, sign within the width, and returns
// the end. Every block a reader stores formats a stamp twice, and the
// formatted print cost more than the rest of the identity.
char* PutPadded(char* pOut, int32_t pValue, int pWidth)
{
    char lDigits[10];
    int lCount = 0;
    // The magnitude in 64 bits: the most negative value has no 32-bit one.
    int64_t lMagnitude = pValue < 0 ? -int64_t(pValue) : int64_t(pValue);
    do
    {
        lDigits[lCount++] = char('0' + lMagnitude % 10);
        lMagnitude /= 10;
    } while (lMagnitude > 0);
    if (pValue < 0)
    {
        *pOut++ = '-';
        --pWidth;
    }
    for (int lZeros = pWidth - lCount; lZeros > 0; --lZeros)
    {
        *pOut++ = '0';
    }
    while (lCount > 0)
    {
        *pOut++ = lDigits[--lCount];
    }
    return pOut;
}
} // namespace

void TimeStampClear(KFbxTimeStamp& pStamp)
{
    pStamp = KFbxTimeStamp{0, 0, 0, 0, 0, 0, 0};
}

void GetLocalTimeStamp(KFbxTimeStamp& pStamp)
{
    const auto lNow = std::chrono::system_clock::now();
    const std::time_t lSeconds = std::chrono::system_clock::to_time_t(lNow);
    const auto lMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(lNow.time_since_epoch()).count() % 1000;
    std::tm lLocal{};
    if (!localtime_r(&lSeconds, &lLocal))
    {
        TimeStampClear(pStamp);
        return;
    }
    pStamp.mYear = lLocal.tm_year + 1900;
    pStamp.mMonth = lLocal.tm_mon + 1;
    pStamp.mDay = lLocal.tm_mday;
    pStamp.mHour = lLocal.tm_hour;
    pStamp.mMinute = lLocal.tm_min;
    pStamp.mSecond = lLocal.tm_sec;
    pStamp.mMillisecond = int32_t(lMilliseconds);
}

KString FormatFbxTimeStamp(const KFbxTimeStamp& pStamp)
{
    // Seven numbers of at most eleven characters and their six separators.
    char lText[96];
    char* lEnd = PutPadded(lText, pStamp.mYear, 4);
    *lEnd++ = '-';
    lEnd = PutPadded(lEnd, pStamp.mMonth, 2);
    *lEnd++ = '-';
    lEnd = PutPadded(lEnd, pStamp.mDay, 2);
    *lEnd++ = ' ';
    lEnd = PutPadded(lEnd, pStamp.mHour, 2);
    *lEnd++ = ':';
    lEnd = PutPadded(lEnd, pStamp.mMinute, 2);
    *lEnd++ = ':';
    lEnd = PutPadded(lEnd, pStamp.mSecond, 2);
    *lEnd++ = ':';
    lEnd = PutPadded(lEnd, pStamp.mMillisecond, 3);
    return KString(lText, int(lEnd - lText));
}

bool ParseFbxTimeStamp(const char* pText, KFbxTimeStamp& pStamp)
{
    // "year-month-day hour:minute:second:millisecond"; the blank is optional,
    // since a number may start with blanks anyway.
    KFbxTimeStamp lStamp{0, 0, 0, 0, 0, 0, 0};
    int32_t* const lNumbers[] = {&lStamp.mYear,   &lStamp.mMonth,  &lStamp.mDay,        &lStamp.mHour,
                                 &lStamp.mMinute, &lStamp.mSecond, &lStamp.mMillisecond};
    const char lSeparators[] = "-- :::";
    const char* lText = pText;
    bool lRead = lText != nullptr;
    for (int i = 0; lRead && i < 7; ++i)
    {
        if (i > 0 && lSeparators[i - 1] != ' ')
        {
            lRead = *lText == lSeparators[i - 1];
            lText += lRead ? 1 : 0;
        }
        lRead = lRead && ReadStampNumber(lText, *lNumbers[i]);
    }
    if (!lRead)
    {
        TimeStampClear(pStamp);
        return false;
    }
    pStamp = lStamp;
    return true;
}

KString FormatFbxTimeStampDigits(const KFbxTimeStamp& pStamp)
{
    // The fastest-changing numbers first, so that two stamps close in time
    // differ early in the text the identity routine mixes.
    char lText[96];
    char* lEnd = PutPadded(lText, pStamp.mMillisecond, 3);
    lEnd = PutPadded(lEnd, pStamp.mSecond, 2);
    lEnd = PutPadded(lEnd, pStamp.mMinute, 2);
    lEnd = PutPadded(lEnd, pStamp.mHour, 2);
    lEnd = PutPadded(lEnd, pStamp.mDay, 2);
    lEnd = PutPadded(lEnd, pStamp.mMonth, 2);
    lEnd = PutPadded(lEnd, pStamp.mYear, 4);
    return KString(lText, int(lEnd - lText));
}

KFbxCameraResolution::KFbxCameraResolution() : mIsOK(false), mResolutionW(0.0), mResolutionH(0.0) {}

KFbxFileHeaderInfo::KFbxFileHeaderInfo()
    : mCreationTimeStampPresent(false), mCreationTimeStamp{0, 0, 0, 0, 0, 0, 0}, mFileVersion(6100), mPLE(false)
{
}
