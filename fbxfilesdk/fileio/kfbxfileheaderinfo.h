// KFbxFileHeaderInfo: what the header extension of an FBX file tells a reader
// (camera resolution, creation time stamp, creator, PLE flag) and what a
// writer asks for (the version to write), with the creation time stamp and its
// text forms that the header extension and the file identity share.
#ifndef FBXFILESDK_FILEIO_KFBXFILEHEADERINFO_H
#define FBXFILESDK_FILEIO_KFBXFILEHEADERINFO_H

#include <cstdint>

#include "fbxfilesdk/foundation/kstring.h"

// A calendar date and time of day with milliseconds; all 0 when cleared.
struct KFbxTimeStamp
{
    int32_t mYear;
    int32_t mMonth;
    int32_t mDay;
    int32_t mHour;
    int32_t mMinute;
    int32_t mSecond;
    int32_t mMillisecond;
};

void TimeStampClear(KFbxTimeStamp& pStamp);
// The local clock's date, time and milliseconds.
void GetLocalTimeStamp(KFbxTimeStamp& pStamp);
// "2006-11-01 09:05:00:007".
KString FormatFbxTimeStamp(const KFbxTimeStamp& pStamp);
// Reads the form written by FormatFbxTimeStamp (numbers of any width); false,
// with the stamp cleared, when the text does not hold all seven numbers.
bool ParseFbxTimeStamp(const char* pText, KFbxTimeStamp& pStamp);
// The stamp's numbers as one text of digits, the input of the file identity.
KString FormatFbxTimeStampDigits(const KFbxTimeStamp& pStamp);

class KFbxCameraResolution
{
public:
    KFbxCameraResolution();

    bool mIsOK;
    KString mCameraName;
    KString mResolutionMode;
    double mResolutionW;
    double mResolutionH;
};

class KFbxFileHeaderInfo
{
public:
    KFbxFileHeaderInfo();

    KFbxCameraResolution mDefaultCameraResolution;
    bool mCreationTimeStampPresent;
    KFbxTimeStamp mCreationTimeStamp;
    KString mCreator;
    // The version a writer is asked to produce.
    int32_t mFileVersion;
    bool mPLE;
};

#endif
