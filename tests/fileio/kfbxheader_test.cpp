// The header extension, the file identity and the password lock: what a
// reader takes from each header version, which identity records a section
// needs, and how a locked section is opened.
#include "fbxfilesdk/fileio/kfbx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/fileio/fbxprojecttesting.h"
#include "tests/foundation/tempfolder.h"

using namespace fbxtest;

namespace {
// Builds every header field a reader looks for, varying only the stamp version and FlagPLE. The
// two D values are the camera width and height that the cases below expect back as 1024 and 768.
std::vector<Record> FullHeaderFields(int32_t pStampVersion, int32_t pFlagPLE)
{
    return {
        Block("CurrentCameraResolution", {Field("CameraName", {TextValue("Producer Perspective")}),
                                          Field("CameraResolutionMode", {TextValue("Window Size")}),
                                          Field("CameraResolutionW", {"D" + std::string("\0\0\0\0\0\0\x90\x40", 8)}),
                                          Field("CameraResolutionH", {"D" + std::string("\0\0\0\0\0\0\x88\x40", 8)})}),
        Block("CreationTimeStamp",
              {Field("Version", {IntValue(pStampVersion)}), Field("Year", {IntValue(2006)}),
               Field("Month", {IntValue(11)}), Field("Day", {IntValue(1)}), Field("Hour", {IntValue(9)}),
               Field("Minute", {IntValue(5)}), Field("Second", {IntValue(0)}), Field("Millisecond", {IntValue(7)})}),
        Field("Creator", {TextValue("A tool")}), Block("OtherFlags", {Field("FlagPLE", {IntValue(pFlagPLE)})})};
}

// Each test writes into its own temporary folder; Path joins a file name onto it.
class KFbxHeaderTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& pName) const { return mFolder.Path() + "/" + pName; }

    TempFolder mFolder{"kfbxheader"};
};

// Each header version adds to what the reader takes: 1001 the camera, 1002 the stamp and creator,
// 1003 the flags. A stamp below version 1000 is dropped, and FlagPLE 1 sets mPLE while 2 does not.
TEST_F(KFbxHeaderTest, EachHeaderVersionTellsWhatItHolds)
{
    struct Case
    {
        const char* mName;
        int32_t mHeaderVersion;
        int32_t mStampVersion;
        int32_t mFlagPLE;
        bool mCamera;
        bool mStamp;
        const char* mCreator;
        bool mPLE;
    };
    const Case lCases[] = {
        {"1000 reads only the versions", 1000, 1000, 1, false, false, "", false},
        {"1001 reads the camera", 1001, 1000, 1, true, false, "", false},
        {"1002 reads the stamp and creator", 1002, 1000, 1, true, true, "A tool", false},
        {"1003 reads the flags", 1003, 1000, 1, true, true, "A tool", true},
        {"a stamp of version 999 is ignored", 1003, 999, 1, true, false, "A tool", true},
        {"FlagPLE 2 is not set", 1003, 1000, 2, true, true, "A tool", false},
    };
    for (const Case& lCase : lCases)
    {
        WriteBytes(Path("header.fbx"),
                   BinaryFile(6100, {HeaderExtension(lCase.mHeaderVersion, 6100,
                                                     FullHeaderFields(lCase.mStampVersion, lCase.mFlagPLE))}));
        KFbxFileHeaderInfo lInfo;
        // Pre-filling the creator shows that from version 1002 the reader overwrites it instead of
        // keeping the old value.
        lInfo.mCreator = "left over";
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("header.fbx").c_str(), false, false, &lInfo)) << lCase.mName;
        EXPECT_EQ(lInfo.mDefaultCameraResolution.mIsOK, lCase.mCamera) << lCase.mName;
        EXPECT_EQ(lInfo.mCreationTimeStampPresent, lCase.mStamp) << lCase.mName;
        // Below 1002 the creator is not compared, so the empty creator in those rows is unused.
        if (lCase.mHeaderVersion >= 1002)
        {
            EXPECT_STREQ(lInfo.mCreator.Buffer(), lCase.mCreator) << lCase.mName;
        }
        EXPECT_EQ(lInfo.mPLE, lCase.mPLE) << lCase.mName;
        if (lCase.mCamera)
        {
            EXPECT_STREQ(lInfo.mDefaultCameraResolution.mResolutionMode.Buffer(), "Window Size");
            EXPECT_EQ(lInfo.mDefaultCameraResolution.mResolutionW, 1024.0);
            EXPECT_EQ(lInfo.mDefaultCameraResolution.mResolutionH, 768.0);
        }
        if (lCase.mStamp)
        {
            // The stamp fields written as 2006, 11, 1, 9, 5, 0 and 7 come back in text form with
            // each number padded.
            EXPECT_STREQ(FormatFbxTimeStamp(lInfo.mCreationTimeStamp).Buffer(), "2006-11-01 09:05:00:007");
        }
    }
}

TEST_F(KFbxHeaderTest, VersionAndEncryptionComeFromTheExtension)
{
    KFbx lFile;
    // The extension holds only a header version and no file version. The open still succeeds and
    // GetVersion reports 0.
    WriteBytes(Path("noversion.fbx"),
               BinaryFile(6100, {Block("FBXHeaderExtension", {Field("FBXHeaderVersion", {IntValue(1003)})})}));
    ASSERT_TRUE(lFile.ProjectOpen(Path("noversion.fbx").c_str(), false, false, nullptr));
    EXPECT_EQ(lFile.GetVersion(), 0u);

    WriteBytes(Path("cipher2.fbx"),
               BinaryFile(6100, {HeaderExtension(1003, 6100, {Field("EncryptionType", {IntValue(2)})})}));
    // The same KFbx is reused across opens, so the error getters report the most recent open.
    // Encryption type 2 is refused as not supported.
    EXPECT_FALSE(lFile.ProjectOpen(Path("cipher2.fbx").c_str(), false, false, nullptr));
    EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileVersionNotSupportedYet);
    EXPECT_STREQ(lFile.GetLastErrorString(), "Encryption type is not supported");

    // A header extension that does not parse makes the file corrupted.
    std::string lBroken = BinaryFile(6100, {HeaderExtension(1003, 6100)});
    // Overwrites one byte inside the written extension so that its records no longer parse. The
    // open must then report eFileCorrupted rather than a version error.
    lBroken[27 + 13 + 18] = 'B';
    WriteBytes(Path("broken.fbx"), lBroken);
    EXPECT_FALSE(lFile.ProjectOpen(Path("broken.fbx").c_str(), false, false, nullptr));
    EXPECT_EQ(lFile.GetLastErrorID(), KFbx::eFileCorrupted);
}

// Writes a version 5800 file in memory with the given header and captures the creation time the
// writer chose. It then reads the file back with the strict identity check on.
TEST_F(KFbxHeaderTest, WrittenHeaderAndIdentityAreReadBack)
{
    KFbxFileHeaderInfo lWritten;
    lWritten.mDefaultCameraResolution.mIsOK = true;
    lWritten.mDefaultCameraResolution.mCameraName = "Camera";
    lWritten.mDefaultCameraResolution.mResolutionMode = "Fixed Resolution";
    lWritten.mDefaultCameraResolution.mResolutionW = 640.0;
    lWritten.mDefaultCameraResolution.mResolutionH = 480.0;
    lWritten.mFileVersion = 5800;
    KFbxTimeStamp lCreated{};
    const std::string lBytes =
        WriteInMemory([&](KFbx& pFile) { lCreated = pFile.GetCreationTime(); }, true, false, &lWritten);
    // Files below version 6000 carry 3000 in their header.
    EXPECT_EQ(lBytes.substr(23, 4), U32(3000));
    WriteBytes(Path("written.fbx"), lBytes);

    KFbxFileHeaderInfo lRead;
    KFbx lFile;
    lFile.SetStrictFileIdCheck(true);
    ASSERT_TRUE(lFile.ProjectOpen(Path("written.fbx").c_str(), false, true, &lRead));
    EXPECT_EQ(lFile.GetVersion(), 5800u);
    EXPECT_STREQ(lRead.mDefaultCameraResolution.mCameraName.Buffer(), "Camera");
    EXPECT_EQ(lRead.mDefaultCameraResolution.mResolutionH, 480.0);
    ASSERT_TRUE(lRead.mCreationTimeStampPresent);
    EXPECT_STREQ(FormatFbxTimeStamp(lRead.mCreationTimeStamp).Buffer(), FormatFbxTimeStamp(lCreated).Buffer());
    EXPECT_STREQ(FormatFbxTimeStamp(lFile.GetCreationTime()).Buffer(), FormatFbxTimeStamp(lCreated).Buffer());
    // lWritten never set a creator, yet the file read back carries one.
    EXPECT_FALSE(lRead.mCreator.IsEmpty());
}

// A section needs an identifier (a 16-byte FileId or the older Source text) together with
// CreationTime, or neither. Either record alone gives eFileCorrupted; a successful open leaves the
// error id at -1.
TEST_F(KFbxHeaderTest, SectionsNeedBothIdentityRecordsOrNeither)
{
    const Record lFileId = Field("FileId", {RawValue(std::string(16, 'x'))});
    const Record lSource = Field("Source", {TextValue("0123456789abcdef")});
    const Record lTime = Field("CreationTime", {TextValue("2006-11-01 09:05:00:007")});
    const Record lModel = Field("Model", {TextValue("Cube")});
    struct Case
    {
        const char* mName;
        std::vector<Record> mRecords;
        bool mOpens;
    };
    const Case lCases[] = {
        {"identifier and time", {HeaderExtension(1003, 6100), lFileId, lTime, lModel}, true},
        {"old identifier and time", {HeaderExtension(1003, 6100), lSource, lTime, lModel}, true},
        {"neither", {HeaderExtension(1003, 6100), lModel}, true},
        {"identifier only", {HeaderExtension(1003, 6100), lFileId, lModel}, false},
        {"time only", {HeaderExtension(1003, 6100), lTime, lModel}, false},
    };
    for (const Case& lCase : lCases)
    {
        WriteBytes(Path("identity.fbx"), BinaryFile(6100, lCase.mRecords));
        KFbx lFile;
        EXPECT_EQ(lFile.ProjectOpen(Path("identity.fbx").c_str(), false, true, nullptr), lCase.mOpens) << lCase.mName;
        EXPECT_EQ(lFile.GetLastErrorID(), lCase.mOpens ? -1 : int(KFbx::eFileCorrupted)) << lCase.mName;
    }
}

// With the strict check off, every case opens. With it on, a changed identifier or time fails, and
// a file without identity passes only when nothing follows its last section.
TEST_F(KFbxHeaderTest, TheStrictCheckVerifiesOurIdentity)
{
    const std::string lOurs = WriteInMemory([](KFbx&) {});
    // Past the name length, the name, the type code and the value length.
    const size_t lIdentifier = lOurs.find("\x06"
                                          "FileId") +
                               1 + 6 + 5;
    const size_t lTime = lOurs.find("\x0c"
                                    "CreationTime") +
                         1 + 12 + 5;
    ASSERT_LT(lTime, lOurs.size());
    std::string lBadIdentifier = lOurs;
    // Flipping the lowest bit always changes the first identifier byte.
    lBadIdentifier[lIdentifier] = char(lBadIdentifier[lIdentifier] ^ 1);
    std::string lBadTime = lOurs;
    // The character becomes '8' if it was '9' and '9' otherwise, so it always differs from the
    // written time.
    lBadTime[lTime + 2] = lBadTime[lTime + 2] == '9' ? '8' : '9';
    const std::string lNeither = BinaryFile(6100, {HeaderExtension(1003, 6100)});
    struct Case
    {
        const char* mName;
        std::string mBytes;
        bool mStrictOpens;
    };
    const Case lCases[] = {
        {"our own file", lOurs, true},
        {"a changed identifier", lBadIdentifier, false},
        {"a changed creation time", lBadTime, false},
        {"no identity and nothing after the section", lNeither, true},
        {"no identity and bytes after the last section", lNeither + "xyz", false},
    };
    for (const Case& lCase : lCases)
    {
        WriteBytes(Path("strict.fbx"), lCase.mBytes);
        KFbx lFile;
        // The same object first opens without the strict check, then opens again with it set, so
        // the check is the only difference between the two results.
        EXPECT_TRUE(lFile.ProjectOpen(Path("strict.fbx").c_str(), false, true, nullptr)) << lCase.mName;
        lFile.SetStrictFileIdCheck(true);
        EXPECT_EQ(lFile.ProjectOpen(Path("strict.fbx").c_str(), false, true, nullptr), lCase.mStrictOpens)
            << lCase.mName;
    }
}

// A NodeId or Param2a field holding the stored form of a password locks the section.
TEST_F(KFbxHeaderTest, ALockedSectionOpensWithItsPasswordOnly)
{
    // The stored form must hold no zero byte, since it travels as a C string, and must not contain
    // the plain password.
    const std::string lStored(KFbx::PasswordToStored("Ghost42").Buffer());
    ASSERT_EQ(lStored.find('\0'), std::string::npos);
    EXPECT_EQ(lStored.find("Ghost42"), std::string::npos);
    struct Case
    {
        const char* mName;
        std::vector<Record> mRecords;
        bool mLocked;
    };
    const Case lCases[] = {
        {"NodeId", {HeaderExtension(1003, 6100), Field("NodeId", {TextValue(lStored)})}, true},
        {"Param2a", {HeaderExtension(1003, 6100), Field("Param2a", {TextValue(lStored)})}, true},
        {"no lock", {HeaderExtension(1003, 6100)}, false},
    };
    for (const Case& lCase : lCases)
    {
        WriteBytes(Path("locked.fbx"), BinaryFile(6100, lCase.mRecords));
        KFbx lFile;
        ASSERT_TRUE(lFile.ProjectOpen(Path("locked.fbx").c_str(), false, true, nullptr)) << lCase.mName;
        EXPECT_EQ(lFile.IsPasswordLocked(), lCase.mLocked) << lCase.mName;
        if (lCase.mLocked)
        {
            // The candidates are empty, a case change, one character short and one character
            // extra. Each fails and leaves the section locked.
            for (const char* lWrong : {"", "ghost42", "Ghost4", "Ghost421"})
            {
                EXPECT_FALSE(lFile.CheckPassword(lWrong)) << lWrong;
                EXPECT_TRUE(lFile.IsPasswordLocked());
            }
            // A null password is refused without recording an error, so the id stays -1.
            EXPECT_FALSE(lFile.CheckPassword(nullptr));
            EXPECT_EQ(lFile.GetLastErrorID(), -1);
        }
        // The right password unlocks a locked section and is also accepted by a section that has
        // no lock.
        EXPECT_TRUE(lFile.CheckPassword("Ghost42")) << lCase.mName;
        EXPECT_FALSE(lFile.IsPasswordLocked());
        // Closing the section forgets the lock; opening it again restores it.
        lFile.ProjectCloseSection();
        // Reopening the main section reads the lock record again.
        ASSERT_TRUE(lFile.ProjectOpenMainSection());
        EXPECT_EQ(lFile.IsPasswordLocked(), lCase.mLocked) << lCase.mName;
    }
}

TEST_F(KFbxHeaderTest, AStoredPasswordTurningBackIntoAZeroIsMatchedByNoPrefix)
{
    // The last character of a stored "Ghost42X" with 'X' taken out of it
    // turns back into a zero: the password reads "Ghost42" and one more.
    std::string lStored(KFbx::PasswordToStored("Ghost42X").Buffer());
    lStored.back() = char(lStored.back() ^ 'X');
    // The altered last character must not be a zero byte itself, so that the stored text keeps all
    // its characters.
    ASSERT_NE(lStored.back(), '\0');
    WriteBytes(Path("zero.fbx"),
               BinaryFile(6100, {HeaderExtension(1003, 6100), Field("NodeId", {TextValue(lStored)})}));
    KFbx lFile;
    ASSERT_TRUE(lFile.ProjectOpen(Path("zero.fbx").c_str(), false, true, nullptr));
    ASSERT_TRUE(lFile.IsPasswordLocked());
    // The candidate equals the password up to the character that turns back into zero. Its
    // rejection shows that the comparison covers the whole stored length.
    EXPECT_FALSE(lFile.CheckPassword("Ghost42"));
    EXPECT_TRUE(lFile.IsPasswordLocked());
}

TEST(KFbxTimeStamp, IsWrittenAndReadInItsTextForm)
{
    const KFbxTimeStamp lStamp{2006, 11, 1, 9, 5, 0, 7};
    EXPECT_STREQ(FormatFbxTimeStamp(lStamp).Buffer(), "2006-11-01 09:05:00:007");
    KFbxTimeStamp lRead{};
    ASSERT_TRUE(ParseFbxTimeStamp("2006-11-01 09:05:00:007", lRead));
    EXPECT_STREQ(FormatFbxTimeStamp(lRead).Buffer(), "2006-11-01 09:05:00:007");
    EXPECT_FALSE(ParseFbxTimeStamp("2006-11-01", lRead));
    // A failed parse leaves every field zero.
    EXPECT_STREQ(FormatFbxTimeStamp(lRead).Buffer(), "0000-00-00 00:00:00:000");
    EXPECT_FALSE(ParseFbxTimeStamp(nullptr, lRead));
    EXPECT_FALSE(ParseFbxTimeStamp("2006-11-01 09:05:00", lRead));
    EXPECT_FALSE(ParseFbxTimeStamp("2006-11-01 09-05:00:007", lRead));
    // Numbers that do not fit saturate.
    ASSERT_TRUE(ParseFbxTimeStamp("99999999999-1-1 0:0:0:-99999999999", lRead));
    EXPECT_EQ(lRead.mYear, INT32_MAX);
    EXPECT_EQ(lRead.mMillisecond, INT32_MIN);
    // Text after a complete stamp is ignored.
    ASSERT_TRUE(ParseFbxTimeStamp("2006-11-01 09:05:00:007 and more", lRead));
    EXPECT_STREQ(FormatFbxTimeStamp(lRead).Buffer(), "2006-11-01 09:05:00:007");
}

// Numbers of a stamp read from a file may be of any width and sign: each is
// padded with zeros to its width, the sign counted in it, and never cut.
TEST(KFbxTimeStamp, TextFormsPadEachNumberToItsWidthWhateverItsSignOrSize)
{
    // The digits form lists the fields in reverse with no separators, milliseconds first. So
    // 2006-11-01 09:05:00:007 gives 007 00 05 09 01 11 2006. Widths are 4 for the year, 3 for
    // milliseconds and 2 otherwise, the sign counting in the width: -5 gives -005, -12 fills its
    // 3, -1 fills its 2, and 12345 and 1000 stay whole.
    const struct
    {
        KFbxTimeStamp mStamp;
        const char* mText;
        const char* mDigits;
    } kCases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, "0000-00-00 00:00:00:000", "00000000000000000"},
        {{2006, 11, 1, 9, 5, 0, 7}, "2006-11-01 09:05:00:007", "00700050901112006"},
        {{-5, -1, 10, 100, 7, 59, -12}, "-005--1-10 100:07:59:-12", "-12590710010-1-005"},
        {{12345, 1, 1, 0, 0, 0, 1000}, "12345-01-01 00:00:00:1000", "1000000000010112345"},
        {{INT32_MIN, INT32_MAX, 1, 1, 1, 1, INT32_MIN},
         "-2147483648-2147483647-01 01:01:01:-2147483648",
         "-2147483648010101012147483647-2147483648"},
    };
    for (const auto& lCase : kCases)
    {
        EXPECT_STREQ(FormatFbxTimeStamp(lCase.mStamp).Buffer(), lCase.mText);
        EXPECT_STREQ(FormatFbxTimeStampDigits(lCase.mStamp).Buffer(), lCase.mDigits) << lCase.mText;
    }
}
} // namespace
