// Tests of the global time settings (modes, protocols, timeline span, time
// markers) and of take infos.
#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// Builds a marker by value from a raw tick count.
KFbxTimeMarker Marker(const char* pName, int64_t pTicks, bool pLoop)
{
    KFbxTimeMarker lMarker;
    lMarker.mName = pName;
    lMarker.mTime = KTime(pTicks);
    lMarker.mLoop = pLoop;
    return lMarker;
}

TEST(GlobalTimeSettingsTest, DefaultsAndTheProcessWideModeAndProtocol)
{
    KFbxGlobalTimeSettings lSettings;
    EXPECT_EQ(6, lSettings.GetTimeMode());
    EXPECT_EQ(1, lSettings.GetTimeProtocol());
    EXPECT_EQ(0, lSettings.GetSnapOnFrameMode());
    EXPECT_EQ(0, lSettings.GetTimeMarkerCount());
    EXPECT_EQ(-1, lSettings.GetCurrentTimeMarker());
    // Both outputs start at -1, so the checks prove that the getter wrote each one.
    KTime lStart(-1);
    KTime lStop(-1);
    lSettings.GetTimelineDefaultTimeSpan(lStart, lStop);
    EXPECT_EQ(0, lStart.Get());
    EXPECT_EQ(46186158000LL, lStop.Get());

    // The process-wide mode and protocol are fixed: 30 frames per second,
    // shown as frame numbers.
    lSettings.SetTimeMode(KTime::eMODE_DEFAULT);
    EXPECT_EQ(6, lSettings.GetTimeMode());
    lSettings.SetTimeProtocol(KTime::ePROTOCOL_DEFAULT);
    EXPECT_EQ(1, lSettings.GetTimeProtocol());

    // Once set, the mode and protocol are reported as their integer enum values, and the snap mode
    // is stored as given.
    lSettings.SetTimeMode(KTime::eMODE_24);
    lSettings.SetTimeProtocol(KTime::ePROTOCOL_TIME_CODE);
    lSettings.SetSnapOnFrameMode(3);
    EXPECT_EQ(11, lSettings.GetTimeMode());
    EXPECT_EQ(0, lSettings.GetTimeProtocol());
    EXPECT_EQ(3, lSettings.GetSnapOnFrameMode());
}

TEST(GlobalTimeSettingsTest, RestoreKeepsTheTimelineAndDropsTheMarkers)
{
    KFbxGlobalTimeSettings lSettings;
    lSettings.SetTimeMode(KTime::eMODE_PAL);
    lSettings.SetTimeProtocol(0);
    lSettings.SetSnapOnFrameMode(2);
    // A span starting below zero is accepted, and the next step shows that restoring leaves it
    // unchanged.
    lSettings.SetTimelineDefaultTimeSpan(KTime(-5), KTime(1000));
    lSettings.AddTimeMarker(Marker("a", 1, false));
    ASSERT_TRUE(lSettings.SetCurrentTimeMarker(0));

    // Restoring resets the mode, protocol, snap mode, markers and current marker, but keeps the
    // timeline span of -5 to 1000.
    lSettings.RestoreDefaultSettings();
    EXPECT_EQ(6, lSettings.GetTimeMode());
    EXPECT_EQ(1, lSettings.GetTimeProtocol());
    EXPECT_EQ(0, lSettings.GetSnapOnFrameMode());
    EXPECT_EQ(0, lSettings.GetTimeMarkerCount());
    EXPECT_EQ(-1, lSettings.GetCurrentTimeMarker());
    KTime lStart;
    KTime lStop;
    lSettings.GetTimelineDefaultTimeSpan(lStart, lStop);
    EXPECT_EQ(-5, lStart.Get());
    EXPECT_EQ(1000, lStop.Get());
}

TEST(GlobalTimeSettingsTest, MarkersAreCopiesAndIndexesAreChecked)
{
    KFbxGlobalTimeSettings lSettings;
    // Selecting a marker when none exist fails, leaves the current index at -1 and records the
    // out-of-range error.
    EXPECT_FALSE(lSettings.SetCurrentTimeMarker(0));
    EXPECT_EQ(-1, lSettings.GetCurrentTimeMarker());
    EXPECT_EQ(KFbxGlobalTimeSettings::eINDEX_OUT_OF_RANGE, lSettings.GetLastErrorID());
    EXPECT_STREQ("Index out of range.", lSettings.GetLastErrorString());

    KFbxTimeMarker lFirst = Marker("Start", 100, true);
    lSettings.AddTimeMarker(lFirst);
    // Renaming the local marker after AddTimeMarker must not touch the stored one, because markers
    // are stored as copies.
    lFirst.mName = "changed";
    // Markers 1 to 19 use their index as the tick count, which is why marker 19 reads back as 19.
    for (int i = 1; i < 20; ++i)
    {
        lSettings.AddTimeMarker(Marker("m", i, false));
    }
    ASSERT_EQ(20, lSettings.GetTimeMarkerCount());
    const KFbxTimeMarker* lStored = lSettings.GetTimeMarker(0);
    ASSERT_NE(nullptr, lStored);
    EXPECT_STREQ("Start", lStored->mName.Buffer());
    EXPECT_EQ(100, lStored->mTime.Get());
    EXPECT_TRUE(lStored->mLoop);
    EXPECT_EQ(19, lSettings.GetTimeMarker(19)->mTime.Get());

    EXPECT_TRUE(lSettings.SetCurrentTimeMarker(19));
    // Each bad index, INT32_MIN included, returns null, fails to select and leaves the current
    // marker at 19.
    for (int lBad : {-1, 20, INT32_MIN})
    {
        EXPECT_EQ(nullptr, lSettings.GetTimeMarker(lBad)) << lBad;
        EXPECT_FALSE(lSettings.SetCurrentTimeMarker(lBad)) << lBad;
        EXPECT_EQ(19, lSettings.GetCurrentTimeMarker()) << lBad;
    }

    // Removing every marker also sets the current index back to -1.
    lSettings.RemoveAllTimeMarkers();
    EXPECT_EQ(0, lSettings.GetTimeMarkerCount());
    EXPECT_EQ(-1, lSettings.GetCurrentTimeMarker());
    EXPECT_EQ(nullptr, lSettings.GetTimeMarker(0));
}

TEST(GlobalTimeSettingsTest, DestroyedSettingsAnswerDefaults)
{
    KFbxGlobalTimeSettings lSettings;
    lSettings.AddTimeMarker(Marker("a", 1, false));
    lSettings.SetTimeMode(KTime::eMODE_50);
    // After Destroy, the getters return defaults and AddTimeMarker is ignored. Calling Destroy a
    // second time at the end must also be accepted.
    lSettings.Destroy();
    EXPECT_EQ(6, lSettings.GetTimeMode());
    EXPECT_EQ(0, lSettings.GetTimeMarkerCount());
    EXPECT_EQ(nullptr, lSettings.GetTimeMarker(0));
    lSettings.AddTimeMarker(Marker("b", 2, false));
    EXPECT_EQ(0, lSettings.GetTimeMarkerCount());
    lSettings.Destroy();
}

using TakeInfoTest = objtest::ManagerTest;

TEST_F(TakeInfoTest, NewTakeInfoIsSelectedWithARelativeZeroOffset)
{
    // A new take info is selected, has zero times, a relative import offset, an empty name and no
    // thumbnail.
    const KFbxTakeInfo lInfo;
    EXPECT_TRUE(lInfo.mSelect);
    EXPECT_EQ(0, lInfo.mImportOffset.Get());
    EXPECT_EQ(KFbxTakeInfo::eRELATIVE, lInfo.mImportOffsetType);
    EXPECT_TRUE(lInfo.mName.IsEmpty());
    EXPECT_EQ(0, lInfo.mLocalTimeSpanStop.Get());
    EXPECT_EQ(0, lInfo.mReferenceTimeSpanStop.Get());
    EXPECT_EQ(nullptr, lInfo.GetTakeThumbnail());
}

TEST_F(TakeInfoTest, CopiesShareTheThumbnailAndOwnTheirTexts)
{
    KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
    // The array holds the two heap take infos, which ClearTakeInfoArray deletes. lCopy lives on
    // the stack and outlives them.
    KPointerArray lInfos;
    KFbxTakeInfo* lOriginal = new KFbxTakeInfo;
    lOriginal->mName = "Take 001";
    lOriginal->mImportName = "Take 001";
    lOriginal->mDescription = "run";
    lOriginal->mSelect = false;
    lOriginal->mLocalTimeSpanStart = KTime(1);
    lOriginal->mLocalTimeSpanStop = KTime(2);
    lOriginal->mReferenceTimeSpanStart = KTime(3);
    lOriginal->mReferenceTimeSpanStop = KTime(4);
    lOriginal->mImportOffset = KTime(5);
    lOriginal->mImportOffsetType = KFbxTakeInfo::eABSOLUTE;
    lOriginal->SetTakeThumbnail(lThumbnail);
    lInfos.Add(lOriginal);

    KFbxTakeInfo* lAssigned = new KFbxTakeInfo;
    *lAssigned = *lOriginal;
    lInfos.Add(lAssigned);
    const KFbxTakeInfo lCopy(*lOriginal);
    // The original is renamed after both copies exist, so each copy has to hold its own text.
    lOriginal->mName = "renamed";

    // The assigned copy and the copy-constructed one must match field for field.
    for (const KFbxTakeInfo* lInfo : {static_cast<const KFbxTakeInfo*>(lAssigned), &lCopy})
    {
        EXPECT_STREQ("Take 001", lInfo->mName.Buffer());
        EXPECT_STREQ("Take 001", lInfo->mImportName.Buffer());
        EXPECT_STREQ("run", lInfo->mDescription.Buffer());
        EXPECT_FALSE(lInfo->mSelect);
        EXPECT_EQ(1, lInfo->mLocalTimeSpanStart.Get());
        EXPECT_EQ(2, lInfo->mLocalTimeSpanStop.Get());
        EXPECT_EQ(3, lInfo->mReferenceTimeSpanStart.Get());
        EXPECT_EQ(4, lInfo->mReferenceTimeSpanStop.Get());
        EXPECT_EQ(5, lInfo->mImportOffset.Get());
        EXPECT_EQ(KFbxTakeInfo::eABSOLUTE, lInfo->mImportOffsetType);
        EXPECT_EQ(lThumbnail, lInfo->GetTakeThumbnail());
    }

    // Deleting the take infos leaves the shared thumbnail alive.
    ClearTakeInfoArray(lInfos);
    EXPECT_EQ(0, lInfos.GetCount());
    // The thumbnail is still usable after the take infos are deleted. At 64x64 it reports 12288
    // bytes, which is 64 × 64 × 3.
    lThumbnail->SetSize(KFbxThumbnail::e64x64);
    EXPECT_EQ(12288u, lThumbnail->GetSizeInBytes());
    EXPECT_EQ(lThumbnail, lCopy.GetTakeThumbnail());
}

} // namespace
