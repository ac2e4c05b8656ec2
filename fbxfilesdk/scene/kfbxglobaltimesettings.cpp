// KFbxGlobalTimeSettings and KFbxTimeMarker: the time values of a scene and
// the marker list that the settings own.
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"

#include <new>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kerror.h"

namespace {

// Indexed by EError; eINDEX_OUT_OF_RANGE is 0.
const char* const kMessages[] = {"Index out of range."};
const int kMessageCount = int(sizeof(kMessages) / sizeof(kMessages[0]));

const int kDefaultTimeMode = KTime::eMODE_30;
const int kDefaultTimeProtocol = KTime::ePROTOCOL_FRAME;
// The current-marker value meaning that no marker is selected.
const int kNoMarker = -1;

} // namespace

// A new marker is at time 0 and does not loop.
KFbxTimeMarker::KFbxTimeMarker() : mTime(0), mLoop(false) {}

struct KFbxGlobalTimeSettings::Record
{
    Record() : mMarkers(), mError(kMessages, kMessageCount) {}

    int mTimeMode = kDefaultTimeMode;
    int mTimeProtocol = kDefaultTimeProtocol;
    int mSnapOnFrameMode = 0;
    // Holds heap copies of the added markers. RemoveAllTimeMarkers deletes each one, and nothing
    // else does.
    KPointerArray mMarkers;
    // An index into mMarkers, or kNoMarker.
    int mCurrentMarker = kNoMarker;
    KTime mTimelineStart = KTime(0);
    KTime mTimelineStop = KTIME_ONE_SECOND;
    KErrorState mError;
};

// Allocated with nothrow. If it fails, every setter does nothing and every getter answers a
// default.
KFbxGlobalTimeSettings::KFbxGlobalTimeSettings() : mData(new (std::nothrow) Record)
{
    RestoreDefaultSettings();
}

KFbxGlobalTimeSettings::~KFbxGlobalTimeSettings()
{
    Destroy();
}

void KFbxGlobalTimeSettings::RestoreDefaultSettings()
{
    if (!mData)
    {
        return;
    }
    mData->mTimeMode = kDefaultTimeMode;
    mData->mTimeProtocol = kDefaultTimeProtocol;
    mData->mSnapOnFrameMode = 0;
    // The timeline span keeps its value; only mode, protocol, snap and markers return to defaults.
    RemoveAllTimeMarkers();
}

void KFbxGlobalTimeSettings::Destroy()
{
    // The markers are deleted while mData still reaches them; the reset then frees the record, and
    // a later call finds mData null.
    RemoveAllTimeMarkers();
    mData.reset();
}

void KFbxGlobalTimeSettings::SetTimeMode(int pTimeMode)
{
    if (mData)
    {
        mData->mTimeMode = pTimeMode;
    }
}

int KFbxGlobalTimeSettings::GetTimeMode() const
{
    // The process-wide mode is a fixed real mode, never the default code.
    const int lMode = mData ? mData->mTimeMode : kDefaultTimeMode;
    // A stored eMODE_DEFAULT is swapped for the process-wide mode, so callers always get a
    // concrete mode.
    return lMode != KTime::eMODE_DEFAULT ? lMode : KTime::GetGlobalTimeMode();
}

void KFbxGlobalTimeSettings::SetTimeProtocol(int pTimeProtocol)
{
    if (mData)
    {
        mData->mTimeProtocol = pTimeProtocol;
    }
}

int KFbxGlobalTimeSettings::GetTimeProtocol() const
{
    // The process-wide protocol is a fixed real protocol, never the default code.
    const int lProtocol = mData ? mData->mTimeProtocol : kDefaultTimeProtocol;
    return lProtocol != KTime::ePROTOCOL_DEFAULT ? lProtocol : KTime::GetGlobalTimeProtocol();
}

void KFbxGlobalTimeSettings::SetSnapOnFrameMode(int pSnapOnFrameMode)
{
    if (mData)
    {
        mData->mSnapOnFrameMode = pSnapOnFrameMode;
    }
}

int KFbxGlobalTimeSettings::GetSnapOnFrameMode() const
{
    return mData ? mData->mSnapOnFrameMode : 0;
}

void KFbxGlobalTimeSettings::SetTimelineDefaultTimeSpan(const KTime& pStart, const KTime& pStop)
{
    if (mData)
    {
        // Stored as given; a stop before the start is not refused.
        mData->mTimelineStart = pStart;
        mData->mTimelineStop = pStop;
    }
}

void KFbxGlobalTimeSettings::GetTimelineDefaultTimeSpan(KTime& pStart, KTime& pStop) const
{
    // Without a record, the span answers 0 .. one second, the record's own defaults.
    pStart = mData ? mData->mTimelineStart : KTime(0);
    pStop = mData ? mData->mTimelineStop : KTIME_ONE_SECOND;
}

void KFbxGlobalTimeSettings::AddTimeMarker(const KFbxTimeMarker& pTimeMarker)
{
    if (!mData)
    {
        return;
    }
    // The copy is held by the owner until the array accepts it. If Add fails (a negative index),
    // the owner frees it; otherwise release hands it to the array.
    KMemoryOwner<KFbxTimeMarker> lCopy(new (std::nothrow) KFbxTimeMarker(pTimeMarker));
    if (lCopy && mData->mMarkers.Add(lCopy.get()) >= 0)
    {
        lCopy.release();
    }
}

int KFbxGlobalTimeSettings::GetTimeMarkerCount() const
{
    return mData ? mData->mMarkers.GetCount() : 0;
}

KFbxTimeMarker* KFbxGlobalTimeSettings::GetTimeMarker(int pIndex)
{
    if (!mData)
    {
        return nullptr;
    }
    // A bad index records the error and returns null.
    if (pIndex < 0 || pIndex >= mData->mMarkers.GetCount())
    {
        mData->mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    return static_cast<KFbxTimeMarker*>(mData->mMarkers.GetAt(pIndex));
}

bool KFbxGlobalTimeSettings::SetCurrentTimeMarker(int pIndex)
{
    if (!mData)
    {
        return false;
    }
    if (pIndex < 0 || pIndex >= mData->mMarkers.GetCount())
    {
        mData->mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return false;
    }
    // Only the index is kept, so removing the markers resets it to kNoMarker.
    mData->mCurrentMarker = pIndex;
    return true;
}

int KFbxGlobalTimeSettings::GetCurrentTimeMarker() const
{
    return mData ? mData->mCurrentMarker : kNoMarker;
}

void KFbxGlobalTimeSettings::RemoveAllTimeMarkers()
{
    if (!mData)
    {
        return;
    }
    // Each marker is deleted before Clear drops the pointers. The current index is then reset, as
    // it no longer names a marker.
    for (int i = mData->mMarkers.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<KFbxTimeMarker*>(mData->mMarkers.GetAt(i));
    }
    mData->mMarkers.Clear();
    mData->mCurrentMarker = kNoMarker;
}

int KFbxGlobalTimeSettings::GetLastErrorID() const
{
    // -1 once the record is gone or was never allocated.
    return mData ? mData->mError.GetLastErrorID() : -1;
}

const char* KFbxGlobalTimeSettings::GetLastErrorString() const
{
    return mData ? mData->mError.GetLastErrorString() : "";
}
