// KFbxGlobalTimeSettings: a scene's time mode (the frame rate of the game's
// animation clock), time display protocol, snap-on-frame mode, default
// timeline span and named time markers, as the readers find them in a file's
// global settings. KFbxTimeMarker is one named time of the timeline.
#ifndef FBXFILESDK_SCENE_KFBXGLOBALTIMESETTINGS_H
#define FBXFILESDK_SCENE_KFBXGLOBALTIMESETTINGS_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KFbxTimeMarker
{
public:
    KFbxTimeMarker();
    KFbxTimeMarker(const KFbxTimeMarker& pOther) = default;
    KFbxTimeMarker& operator=(const KFbxTimeMarker& pOther) = default;

    KString mName;
    KTime mTime;
    bool mLoop;
};

class KFbxGlobalTimeSettings : public KMemoryCounted
{
public:
    enum EError
    {
        eINDEX_OUT_OF_RANGE = 0
    };

    KFbxGlobalTimeSettings();
    // Runs Destroy when the owner has not.
    ~KFbxGlobalTimeSettings();
    KFbxGlobalTimeSettings(const KFbxGlobalTimeSettings&) = delete;
    KFbxGlobalTimeSettings& operator=(const KFbxGlobalTimeSettings&) = delete;

    // Mode 6, protocol 1, snap mode 0, no markers; the timeline span stays.
    void RestoreDefaultSettings();
    // Frees everything; the object answers defaults and refuses changes after it.
    void Destroy();

    // Mode 0 stored reads as the process-wide mode.
    void SetTimeMode(int pTimeMode);
    int GetTimeMode() const;
    // Protocol 2 stored reads as the process-wide protocol.
    void SetTimeProtocol(int pTimeProtocol);
    int GetTimeProtocol() const;
    void SetSnapOnFrameMode(int pSnapOnFrameMode);
    int GetSnapOnFrameMode() const;
    void SetTimelineDefaultTimeSpan(const KTime& pStart, const KTime& pStop);
    void GetTimelineDefaultTimeSpan(KTime& pStart, KTime& pStop) const;

    // Appends a copy of the marker.
    void AddTimeMarker(const KFbxTimeMarker& pTimeMarker);
    int GetTimeMarkerCount() const;
    // Null, with eINDEX_OUT_OF_RANGE, outside 0 .. count - 1.
    KFbxTimeMarker* GetTimeMarker(int pIndex);
    // False, with eINDEX_OUT_OF_RANGE and the current marker kept, outside 0 .. count - 1.
    bool SetCurrentTimeMarker(int pIndex);
    // -1 when none.
    int GetCurrentTimeMarker() const;
    void RemoveAllTimeMarkers();

    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

private:
    struct Record;
    KMemoryOwner<Record> mData;
};

#endif
