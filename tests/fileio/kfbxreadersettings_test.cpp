// The settings blocks of both FBX readers: frame rate and time mode, time
// markers, the default camera, thumbnails and scene information.
#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/scene/kfbxglobalcamerasettings.h"
#include "fbxfilesdk/scene/kfbxglobaltimesettings.h"
#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxthumbnail.h"
#include "tests/fileio/fbxreadertesting.h"

using fbxtest::ReaderTest;

namespace {

// Reads snippets through ReaderTest's two readers (mReader for the older format, mReader6 for FBX
// 6) into the fixture's mScene.
class KFbxReaderSettingsTest : public ReaderTest
{
protected:
    // Reads "Settings" with the given fields through the FBX 6 reader, or
    // through the older reader's 5.8-layout time settings.
    KFbxGlobalTimeSettings* ReadSettings(const std::string& pFields, bool pFbx6)
    {
        // Wraps the fields in a "Settings" block; the check is non-fatal, so a snippet that fails
        // to open still goes on to the read and fails there.
        EXPECT_TRUE(Open("Settings:  {\n" + pFields + "}\n"));
        // The FBX 6 reader reads the whole settings block, while the older reader is only asked
        // for its time settings; both fill the scene's global time settings.
        EXPECT_TRUE(pFbx6 ? mReader6->ReadGlobalSettings(mScene) : mReader->ReadTimeSettings(mScene));
        // The result is the scene's own settings object, so each read replaces what the previous
        // case left there.
        return mScene->GetGlobalTimeSettings();
    }
};

TEST_F(KFbxReaderSettingsTest, TheFrameRateNamesTheModeElseTheFileCodeDoes)
{
    struct Case
    {
        const char* mFields;
        int mMode;
    };
    // A named rate wins over the file's code: "24" with TimeMode 6 gives eMODE_24, while "0.0"
    // names no rate and lets TimeMode 6 give eMODE_60.
    const Case lCases[] = {
        {"FrameRate: \"0.0\"\nTimeMode: 6\n", KTime::eMODE_60},
        {"FrameRate: \"24\"\nTimeMode: 6\n", KTime::eMODE_24},
        {"FrameRate: \"PAL\"\n", KTime::eMODE_PAL},
        // Unknown rates and codes give the default mode, never one without
        // a frame length.
        {"FrameRate: \"17\"\n", KTime::eMODE_30},
        {"FrameRate: \"0.0\"\nTimeMode: 99\n", KTime::eMODE_30},
        {"FrameRate: \"0.0\"\nTimeMode: -4\n", KTime::eMODE_30},
    };
    for (const Case& lCase : lCases)
    {
        for (bool lFbx6 : {true, false})
        {
            SCOPED_TRACE(std::string(lCase.mFields) + (lFbx6 ? " FBX 6" : " older"));
            KFbxGlobalTimeSettings* lSettings = ReadSettings(lCase.mFields, lFbx6);
            EXPECT_EQ(lSettings->GetTimeMode(), lCase.mMode);
            // Whatever the input, the mode read must have a positive frame rate.
            EXPECT_GT(KTime::GetFrameRate(lSettings->GetTimeMode()), 0.0);
        }
    }
}

TEST_F(KFbxReaderSettingsTest, MarkersAreAppendedAndTheReferenceIndexIsRangeChecked)
{
    // Two markers: the first has a "Marker::" prefix and Loop 1; the second has no prefix and no
    // Loop, and its time equals KTIME_ONE_SECOND, as checked below.
    const std::string lMarkers = R"(TimeMarker: "Marker::Start" {
    Time: 0
    Loop: 1
}
TimeMarker: "End" {
    Time: 46186158000
}
TimeLineStartTime: 10
TimeLineStopTime: 20
)";
    struct Case
    {
        int mIndex;
        int mCurrent;
    };
    // Each case pairs a ReferenceTimeIndex with the current marker it must give: 1 and 0 name one
    // of the 2 markers and are kept, while 2 and -1 fall outside and give -1.
    for (const Case& lCase : {Case{1, 1}, Case{0, 0}, Case{2, -1}, Case{-1, -1}})
    {
        SCOPED_TRACE(lCase.mIndex);
        KFbxGlobalTimeSettings* lSettings =
            ReadSettings(lMarkers + "ReferenceTimeIndex: " + std::to_string(lCase.mIndex) + "\n", true);
        ASSERT_EQ(lSettings->GetTimeMarkerCount(), 2);
        // The "Marker::" prefix is stripped from the marker's name.
        EXPECT_EQ(lSettings->GetTimeMarker(0)->mName, KString("Start"));
        EXPECT_TRUE(lSettings->GetTimeMarker(0)->mLoop);
        EXPECT_EQ(lSettings->GetTimeMarker(1)->mTime, KTIME_ONE_SECOND);
        // A marker without a Loop field reads as not looping.
        EXPECT_FALSE(lSettings->GetTimeMarker(1)->mLoop);
        EXPECT_EQ(lSettings->GetCurrentTimeMarker(), lCase.mCurrent);
        KTime lStart;
        KTime lStop;
        lSettings->GetTimelineDefaultTimeSpan(lStart, lStop);
        // The timeline span keeps the raw KTime values from the file.
        EXPECT_EQ(lStart.Get(), 10);
        EXPECT_EQ(lStop.Get(), 20);
    }
}

TEST_F(KFbxReaderSettingsTest, DefaultCameraNamesLoseTheModelPrefixOfKnownCameras)
{
    // Only an exact "Model::" plus a known camera name loses the prefix: "Model::Shot" names no
    // known camera, and "Model::producer top" differs in case, so both stay whole, while a name
    // that is already bare stays as it is.
    const char* const lCases[][2] = {
        {"Model::Producer Top", "Producer Top"},
        {"Model::Camera Switcher", "Camera Switcher"},
        {"Model::Shot", "Model::Shot"},
        {"Producer Top", "Producer Top"},
        {"Model::producer top", "Model::producer top"},
    };
    for (const auto& lCase : lCases)
    {
        EXPECT_EQ(KFbxReaderFbx6::ReadDefaultCamera(lCase[0]), KString(lCase[1])) << lCase[0];
    }

    // A doubled prefix in the block still ends up as the bare known name "Producer Front".
    ASSERT_TRUE(Open("RendererSetting:  {\nDefaultCamera: \"Model::Model::Producer Front\"\n"
                     "DefaultViewingMode: 2\n}\n"));
    EXPECT_TRUE(mReader6->ReadRendererSettings(mScene));
    EXPECT_STREQ(mScene->GetGlobalCameraSettings()->GetDefaultCamera(), "Producer Front");
    EXPECT_EQ(mScene->GetGlobalCameraSettings()->GetDefaultViewingMode(), 2);
}

// Each value is i % 251 and so fits in a byte, and byte i of the image can be predicted: for
// example, byte 12287 is 12287 % 251.
std::string ImageData(int pCount)
{
    std::string lData = "ImageData: ";
    for (int i = 0; i < pCount; ++i)
    {
        // The separator is added before every value but the first, so the field ends without a
        // trailing comma.
        lData += (i ? "," : "") + std::to_string(i % 251);
    }
    return lData + "\n";
}

TEST_F(KFbxReaderSettingsTest, ThumbnailsReadTheirBytesOnlyForAKnownLayout)
{
    struct Case
    {
        const char* mName;
        std::string mFields;
        int mSize;
        size_t mBytes;
        int mSecondByte;
        int mLastByte;
    };
    // Format 0 with size 64 takes 64 × 64 × 3 = 12288 bytes and format 1 takes 64 × 64 × 4 =
    // 16384; with ImageEncoding 1 the values are not kept as raw bytes and the buffer reads back
    // as zeros; an unknown size or format, or a missing size, leaves size 0 and no buffer.
    const Case lCases[] = {
        {"64 RGB", "Format: 0\nSize: 64\n" + ImageData(12288), 64, 12288, 1, 12287 % 251},
        {"encoded", "Format: 0\nSize: 64\nImageEncoding: 1\n" + ImageData(12288), 64, 12288, 0, 0},
        // Fewer values than the image: the rest reads as 0, nothing past them.
        {"short data", "Format: 1\nSize: 64\n" + ImageData(3), 64, 16384, 1, 0},
        {"unknown size", "Format: 0\nSize: 100\n" + ImageData(30000), 0, 0, 0, 0},
        {"unknown format", "Format: 9\nSize: 64\n" + ImageData(12288), 0, 0, 0, 0},
        {"no size", "Format: 0\n", 0, 0, 0, 0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        ASSERT_TRUE(Open("Thumbnail:  {\nVersion: 100\n" + lCase.mFields + "}\n"));
        // The static reader reads from the file's current field, which Open leaves at the
        // snippet's "Thumbnail" block.
        KFbxThumbnail* lThumbnail = KFbxReaderFbx6::ReadThumbnail(*mManager, mReader6->File());
        ASSERT_NE(lThumbnail, nullptr);
        EXPECT_EQ(lThumbnail->GetSize(), lCase.mSize);
        EXPECT_EQ(lThumbnail->GetSizeInBytes(), lCase.mBytes);
        // Bytes are looked at only when a buffer is expected, because the zero-size cases have no
        // image data to index.
        if (lCase.mBytes > 0)
        {
            const uint8_t* lImage = lThumbnail->GetImageData();
            EXPECT_EQ(lImage[1], lCase.mSecondByte);
            EXPECT_EQ(lImage[lCase.mBytes - 1], lCase.mLastByte);
        }
        // Each thumbnail is destroyed before the next case, because the loop makes a new one every
        // time.
        lThumbnail->Destroy();
    }

    // Here "Thumbnail" is a plain field, not a block, so no thumbnail is made; a second call, now
    // facing "Other" or the end of the file, gives nullptr too.
    ASSERT_TRUE(Open("Thumbnail: 1\nOther: 2\n"));
    EXPECT_EQ(KFbxReaderFbx6::ReadThumbnail(*mManager, mReader6->File()), nullptr);
    EXPECT_EQ(KFbxReaderFbx6::ReadThumbnail(*mManager, mReader6->File()), nullptr);
}

TEST_F(KFbxReaderSettingsTest, SceneInformationNeedsTheUserDataType)
{
    // The info block has type "userdata", a nested thumbnail block and a metadata block with no
    // Subject field.
    const std::string lInfo = R"(SceneInfo: "SceneInfo::GlobalInfo", "UserData" {
    Type: "userdata"
    Version: 100
    Thumbnail:  {
        Format: 0
        Size: 64
    }
    MetaData:  {
        Version: 100
        Title: "Ghost"
        Author: "Korvalen"
        Comment: "swoops"
    }
}
)";
    ASSERT_TRUE(Open(lInfo));
    KFbxSceneInfo* lSceneInfo = KFbxReaderFbx6::ReadSceneInfo(*mManager, mReader6->File());
    ASSERT_NE(lSceneInfo, nullptr);
    EXPECT_EQ(lSceneInfo->mTitle, KString("Ghost"));
    EXPECT_EQ(lSceneInfo->mAuthor, KString("Korvalen"));
    EXPECT_EQ(lSceneInfo->mComment, KString("swoops"));
    // A metadata field that is absent from the block reads as an empty string.
    EXPECT_TRUE(lSceneInfo->mSubject.IsEmpty());
    ASSERT_NE(lSceneInfo->GetSceneThumbnail(), nullptr);
    EXPECT_EQ(lSceneInfo->GetSceneThumbnail()->GetSize(), 64);

    // The same block with any other Type gives no scene info at all.
    ASSERT_TRUE(Open("SceneInfo: \"SceneInfo::GlobalInfo\", \"UserData\" {\n    Type: \"Other\"\n}\n"));
    EXPECT_EQ(KFbxReaderFbx6::ReadSceneInfo(*mManager, mReader6->File()), nullptr);
}

TEST_F(KFbxReaderSettingsTest, WrittenSceneInformationReadsBack)
{
    // The round trip is run once in binary and once in ASCII, because the writer and reader handle
    // the two encodings separately.
    for (bool lBinary : {true, false})
    {
        SCOPED_TRACE(lBinary ? "binary" : "ASCII");
        KFbxSceneInfo* lWritten = KFbxSceneInfo::Create(mManager, "");
        KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
        lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
        lThumbnail->SetSize(KFbxThumbnail::e64x64);
        // A single non-zero byte shows that the image data itself survives the round trip, not
        // just its size.
        lThumbnail->GetImageData()[5] = 200;
        lWritten->SetSceneThumbnail(lThumbnail);
        lWritten->mTitle = "Ghost";
        lWritten->mRevision = "3";
        // The scene info is written to memory through the FBX 6 writer, then saved to a file in
        // the fixture's folder and opened again for the read.
        const std::string lBytes =
            fbxtest::WriteInMemory([&](KFbx& pFile) { KFbxReaderFbx6::WriteSceneInfo(pFile, lWritten); }, lBinary);
        const std::string lPath = mFolder.Path() + (lBinary ? "/info.fbx" : "/info_ascii.fbx");
        fbxtest::WriteBytes(lPath, lBytes);
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr));
        KFbxSceneInfo* lRead = KFbxReaderFbx6::ReadSceneInfo(*mManager, lFile);
        ASSERT_NE(lRead, nullptr);
        EXPECT_EQ(lRead->mTitle, KString("Ghost"));
        EXPECT_EQ(lRead->mRevision, KString("3"));
        ASSERT_NE(lRead->GetSceneThumbnail(), nullptr);
        EXPECT_EQ(lRead->GetSceneThumbnail()->GetDataFormat(), KFbxThumbnail::eRGBA_32);
        // RGBA 32 at 64 × 64 gives 64 × 64 × 4 = 16384 bytes.
        ASSERT_EQ(lRead->GetSceneThumbnail()->GetSizeInBytes(), 64u * 64u * 4u);
        EXPECT_EQ(lRead->GetSceneThumbnail()->GetImageData()[5], 200);
    }
}

} // namespace
